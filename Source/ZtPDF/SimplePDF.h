#ifndef ZTPDF_SIMPLEPDF_H
#define ZTPDF_SIMPLEPDF_H

#include "ZtPDF/PDFObj.h"

class PDFDocInterface;
class ZtBuffer;
class ZtFileSpec;
class ZtPixMap;
class ZtStream;
class ZtString;

// Builds a new PDF document in memory page by page, for the PDF report
// writer: a catalog, the document information, a flat page tree whose pages
// carry one content stream each, resources on the page tree shared by every
// page, image and form XObjects, link annotations, a flat outline, and
// objects given as PDF source text. The builder owns its document; the
// caller saves it through GetDoc()->Save before the builder goes.
//
// Objects are numbered in the order they are made: Init makes the catalog
// and the information dictionary, the page tree follows at the first call
// that needs it, a page's content stream comes before the page, a link
// before it joins Annots and the outline root before its first item. Page
// content, form content and image samples are held unencoded until the
// document is saved; JPEG files are passed through as they are.
class SimplePDF {
 public:
  // Both make the document, PDF version "1.4".
  SimplePDF();
  SimplePDF(const SimplePDF&) = delete;
  SimplePDF& operator=(const SimplePDF&) = delete;
  // Closes and frees the document.
  ~SimplePDF();

  PDFDocInterface* GetDoc() const { return mDoc; }

  // The catalog and CreationDate ("D:YYYYMMDDHHmmSS", local time, no zone);
  // once, first.
  void Init();
  // One entry of the information dictionary, a text string
  // (PDFTools::TextString); an empty value removes it.
  void SetInfo(const ZtString& key, const ZtString& value);
  // The page-tree dictionary, made on first call.
  PDFObj GetPageTree();
  // Appends a page whose content stream holds content; a reference.
  PDFObj AddPage(const ZtString& content);
  // Page i counted from 0; null outside the pages.
  PDFObj GetPage(int i);
  // The page tree's Count (0 when missing or null); PDF error 2 for another
  // type.
  int GetPageCount();
  // Stores object under name in a category (Font, XObject ...) of the page
  // tree's Resources.
  void AddResource(const ZtString& category, const ZtString& name, PDFObj object);
  // Null when the category or the name is missing.
  PDFObj GetResource(const ZtString& category, const ZtString& name);
  // An image XObject (not registered as a resource). colorSpaceName names a
  // ColorSpace resource (empty: the pixmap's device space or Lab). Modes:
  //   0: JPEG file of a device type passed through, else Flate up to
  //      65536 pixels, DCT above for device types;
  //   1: JPEG pass-through as in 0, else Flate;
  //   3: always Flate;
  //   other: JPEG pass-through as in 0, DCT for device types, else Flate.
  // "ZtArgErr" without pixmap; "ZtUndefProc" for a colour type without a
  // PDF space when no name is given; with a name and no ColorSpace
  // resources the dictionary type error.
  PDFObj AddImage(const ZtFileSpec& file, ZtPixMap* pixmap, const ZtString& colorSpaceName, int mode);
  // A form XObject of content with BBox [0 0 width height] (rounded),
  // registered as XObject resource name.
  PDFObj AddForm(const ZtString& name, const ZtString& content, double width, double height);
  // A link on page sourcePage to page destination at (left, top);
  // "ZtArgErr", nothing made, for a source page outside the pages. A
  // destination outside them gives a null page in Dest.
  void AddLink(int sourcePage, int x1, int y1, int x2, int y2, int destination, int left, int top);
  // A top-level outline item titled title (a text string,
  // PDFTools::TextString) to page (null outside the pages) at (left, top).
  void AddBookmark(const ZtString& title, int page, int left, int top);
  // An object from PDF source text (a reference when indirect). A text whose
  // first word begins with "%PDF" is a whole file: its object 1 is copied
  // with everything it refers to (each object once), indirect or not.
  PDFObj NewObj(bool indirect, const ZtString& text);
  // An indirect Flate stream over plain data; adopt hands over the caller's
  // reference to stream.
  PDFObj AddData(ZtStream* stream, bool adopt);

  // Bytes as upper-case hexadecimal digits, a line feed after every 40th
  // byte. "ZtMemFullErr" for null bytes.
  static ZtString Data2String(const unsigned char* bytes, int count);
  static ZtString String2String(const ZtString& text);
  // The whole file; its errors pass on.
  static ZtString File2String(ZtFileSpec& file);
  // The 8-bit samples of pixmap into buffer, interleaved, rows from the top.
  static void Image2Buffer(ZtPixMap& pixmap, ZtBuffer* buffer);

 private:
  PDFObj Catalog();
  // An indirect stream over a copy of text with Length -1 and Filter
  // /FlateDecode, its dictionary ending in extra entries added by the caller.
  PDFObj NewTextStream(const ZtString& text, PDFObj dict);
  // Element i of the page tree's Kids; null outside.
  PDFObj Kid(int i);

  PDFDocInterface* mDoc;
};

// A link annotation on page, rectangle (x1, y1, x2, y2), to destination at
// (left, top), zoom unchanged; made in page's document ("ZtArgErr" for a
// page without one).
void AddLink(PDFObj page, int x1, int y1, int x2, int y2, PDFObj destination, int left, int top);

#endif
