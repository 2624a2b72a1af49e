/*
 * Builds a PDF document piece by piece: pages, images, forms, links, bookmarks and objects parsed
 * from text. Init supplies the catalog on which the page tree and the outline are hung, so it
 * belongs before the methods that add to them. The page tree is made on first use and AddPage
 * keeps it flat; named resources go on the tree, where pages can inherit them. The last functions
 * turn bytes into hexadecimal text and pixels into a buffer.
 */
#include "ZtPDF/SimplePDF.h"

#include <string>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "ZtData/ZtDate.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtFile.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtPDF/PDFDoc.h"
#include "ZtPDF/PDFName.h"
#include "ZtPDF/PDFStreamHold.h"
#include "ZtPDF/PDFTools.h"
#include "ZtPixMap/ZtPixMap.h"
#include "ZtSystem/ZtSystem.h"

namespace {

// Keys without a predefined slot, interned once for the process.
char* Key(const char* text) {
  return PDFString2Name(text, true);
}

// Resolves first, so a reference to a null object counts as null too.
bool IsNull(PDFObj value) {
  return value.Resolved().GetType() == kPDFNull;
}

bool IsDeviceType(unsigned long type) {
  return type == ZtSpace::GRAY || type == ZtSpace::RGB || type == ZtSpace::CMYK;
}

// Images up to this many pixels stay lossless in mode 0.
constexpr unsigned long kMaxFlatePixels = 65536;

// kDCT compresses the pixels of the pixmap; kJPEGFile takes the bytes of the file as they are.
enum class ImageEncoding { kFlate, kDCT, kJPEGFile };

// The order of the tests matters: mode 3 overrides even a JPEG file, while in the other modes a
// JPEG file of a device type is taken over unchanged. Mode 0 goes by size: 256 x 256 is 65536
// pixels and stays Flate, 257 x 256 takes DCT. Types other than gray, RGB and CMYK end as Flate.
ImageEncoding ChooseEncoding(int mode, bool jpegFile, unsigned long type, unsigned long pixels) {
  const bool device = IsDeviceType(type);
  if (mode == 3) return ImageEncoding::kFlate;
  if (jpegFile) return device ? ImageEncoding::kJPEGFile : ImageEncoding::kFlate;
  if (mode == 1) return ImageEncoding::kFlate;
  if (mode == 0 && pixels <= kMaxFlatePixels) return ImageEncoding::kFlate;
  return device ? ImageEncoding::kDCT : ImageEncoding::kFlate;
}

// [page /XYZ left top null]: the page at that position, zoom unchanged.
PDFObj Destination(PDFDocInterface* doc, PDFObj page, int left, int top) {
  PDFObj dest = doc->NewArray(false, 5);
  dest.ArrayAppend(page);
  dest.ArrayAppend(doc->NewName(false, Key("XYZ"), true));
  dest.ArrayAppend(doc->NewInteger(false, left));
  dest.ArrayAppend(doc->NewInteger(false, top));
  dest.ArrayAppend(doc->NewNull());
  return dest;
}

PDFObj Name(PDFDocInterface* doc, PDFN::Id id) {
  return doc->NewName(false, gNames[id], true);
}

}  // namespace

SimplePDF::SimplePDF() : mDoc(NewPDFDoc()) {
  mDoc->SetPDFVersion("1.4");
}

SimplePDF::~SimplePDF() {
  mDoc->Close();
  mDoc->Delete();
}

PDFObj SimplePDF::Catalog() {
  return mDoc->GetRoot();
}

void SimplePDF::Init() {
  const PDFObj catalog = mDoc->NewDict(true, 1);
  catalog.DictPut(gNames[PDFN::Type], Name(mDoc, PDFN::Catalog), true);
  mDoc->SetRoot(catalog);
  const ZtDate now = ZtSystem::GetDate();
  ZtString date;
  date.printf("D:%04d%02d%02d%02d%02d%02d", now.Year(), now.Month(), now.Day(), now.Hour(), now.Minute(),
              now.Second());
  SetInfo("CreationDate", date);
}

void SimplePDF::SetInfo(const ZtString& key, const ZtString& value) {
  const PDFObj info = mDoc->GetInfo();
  char* name = PDFString2Name(key, false);
  if (value.isEmpty()) {
    info.DictRemove(name, true);
  } else {
    info.DictPut(name, mDoc->NewString(false, PDFTools::TextString(value)), true);
  }
}

// Makes a missing tree and hangs it in the catalog, so even callers that just ask, such as
// GetPageCount, leave one behind. The tree is made indirect because the pages refer back to it as
// their Parent.
PDFObj SimplePDF::GetPageTree() {
  const PDFObj catalog = Catalog();
  PDFObj tree = catalog.DictGet(gNames[PDFN::Pages]);
  if (IsNull(tree)) {
    tree = mDoc->NewDict(true, 2);
    tree.DictPut(gNames[PDFN::Type], Name(mDoc, PDFN::Pages), true);
    catalog.DictPut(gNames[PDFN::Pages], tree, true);
  }
  return tree;
}

PDFObj SimplePDF::NewTextStream(const ZtString& text, PDFObj dict) {
  auto* data = new ZtBuffer(text.c_str(), static_cast<unsigned long>(text.length()));
  // Guards the buffer in case NewStream throws; once that returns, the stream has taken the buffer
  // over and the hold must let go.
  PDFStreamHold hold(data);
  const PDFObj stream =
      mDoc->NewStream(true, data, true, 0, false, dict, false, PDFObj::Null, text.length(), false);
  hold.Release();
  return stream;
}

PDFObj SimplePDF::AddPage(const ZtString& content) {
  const PDFObj tree = GetPageTree();
  char* kidsKey = gNames[PDFN::Kids];
  if (IsNull(tree.DictGet(kidsKey))) tree.DictPut(kidsKey, mDoc->NewArray(false, 0), true);

  PDFObj dict = mDoc->NewDict(false, 2);
  dict.DictPut(gNames[PDFN::Length], mDoc->NewInteger(false, -1), true);
  dict.DictPut(gNames[PDFN::Filter], Name(mDoc, PDFN::FlateDecode), true);
  const PDFObj contents = NewTextStream(content, dict);

  const PDFObj page = mDoc->NewDict(true, 5);
  page.DictPut(gNames[PDFN::Type], Name(mDoc, PDFN::Page), true);
  page.DictPut(gNames[PDFN::Parent], tree, true);
  page.DictPut(gNames[PDFN::Contents], contents, true);

  const PDFObj kids = tree.DictGet(kidsKey);
  kids.ArrayAppend(page);
  // In a flat tree the number of pages is the length of Kids, so Count is taken afresh from the
  // array and not counted up.
  tree.DictPut(gNames[PDFN::Count], mDoc->NewInteger(false, kids.ArrayGetLength()), true);
  return page;
}

// Goes through the catalog directly and makes no page tree, unlike GetPage. The index is a page
// number, from 0, as long as the tree is flat.
PDFObj SimplePDF::Kid(int i) {
  const PDFObj kids = Catalog().DictGet(gNames[PDFN::Pages]).DictGet(gNames[PDFN::Kids]);
  return IsNull(kids) ? PDFObj::Null : kids.ArrayGet(i);
}

PDFObj SimplePDF::GetPage(int i) {
  const PDFObj kids = GetPageTree().DictGet(gNames[PDFN::Kids]);
  return IsNull(kids) ? PDFObj::Null : kids.ArrayGet(i);
}

int SimplePDF::GetPageCount() {
  const PDFObj count = GetPageTree().DictGet(gNames[PDFN::Count]);
  return IsNull(count) ? 0 : count.GetInt();
}

// Puts the object in the resources of the page tree, so one call can serve all pages that inherit
// them. The last argument makes a missing dictionary here; GetResource passes false and returns
// null instead.
void SimplePDF::AddResource(const ZtString& category, const ZtString& name, PDFObj object) {
  const PDFObj dict = PDFTools::FindResourceDict(GetPageTree(), PDFString2Name(category, false), true);
  dict.DictPut(PDFString2Name(name, false), object, true);
}

PDFObj SimplePDF::GetResource(const ZtString& category, const ZtString& name) {
  const PDFObj dict = PDFTools::FindResourceDict(GetPageTree(), PDFString2Name(category, false), false);
  if (IsNull(dict)) return PDFObj::Null;
  return dict.DictGet(PDFString2Name(name, false));
}

PDFObj SimplePDF::AddImage(const ZtFileSpec& file, ZtPixMap* pixmap, const ZtString& colorSpaceName,
                           int mode) {
  if (!pixmap) ZT_THROW(ZtErr::ArgErr);
  const unsigned long type = pixmap->GetType();

  // The colour space is settled first, so that a refusal leaves nothing made.
  PDFObj colorSpace;
  bool lab = false;
  // A given name wins over the pixmap's type, but that type still steers the choice of encoding
  // below.
  if (!colorSpaceName.isEmpty()) {
    const PDFObj spaces = PDFTools::FindResourceDict(GetPageTree(), gNames[PDFN::ColorSpace], false);
    colorSpace = spaces.DictGet(PDFString2Name(colorSpaceName, false));
  } else if (IsDeviceType(type)) {
    colorSpace = PDFTools::ColorSpace2Obj(type);
  } else if (type == ZtSpace::Lab) {
    lab = true;
  } else {
    ZT_THROW(ZtErr::UndefProc);
  }

  const ImageEncoding encoding =
      ChooseEncoding(mode, file.GetType() == kZtFileTypeJPEG, type, pixmap->GetWidth() * pixmap->GetHeight());
  PDFStreamHold data(nullptr);
  if (encoding == ImageEncoding::kJPEGFile) {
    // The file goes in as it is, while width and height still come from pixmap, so both must show
    // the same picture.
    data.Reset(new ZtFile(file, kZtReadAccess));
  } else {
    auto* buffer = new ZtBuffer();
    data.Reset(buffer);
    Image2Buffer(*pixmap, buffer);
    buffer->SetPosition(0, kZtSeekFromStart);
  }

  const char* filter = encoding == ImageEncoding::kFlate ? "/Filter [/FlateDecode]" : "/Filter [/DCTDecode]";
  PDFObj dict =
      NewObj(false, ZtString("<< /Type /XObject /Subtype /Image ") + filter + " /BitsPerComponent 8>>");
  dict.DictPut(gNames[PDFN::Length], mDoc->NewInteger(false, -1), true);
  dict.DictPut(gNames[PDFN::Width], mDoc->NewInteger(false, static_cast<int>(pixmap->GetWidth())), true);
  dict.DictPut(gNames[PDFN::Height], mDoc->NewInteger(false, static_cast<int>(pixmap->GetHeight())), true);
  if (lab) {
    // Lab is no device type, so these images are Flate coded. With this Range a byte of 128 in a
    // or b means 0.
    colorSpace = NewObj(false, "[/Lab << /WhitePoint [0.9642 1 0.8250] /Range [-128 127 -128 127]>>]");
  } else if (colorSpace.GetType() == kPDFDict || colorSpace.GetType() == kPDFArray) {
    // A direct value has one holder: the image gets its own copy.
    colorSpace = mDoc->CopyObject(colorSpace, false, true, false);
  }
  dict.DictPut(gNames[PDFN::ColorSpace], colorSpace, true);

  // The flag after the 0 is true for the JPEG file alone, whose bytes already match /DCTDecode;
  // the buffer holds raw pixels.
  const PDFObj image = mDoc->NewStream(true, data.Get(), true, 0, encoding == ImageEncoding::kJPEGFile, dict,
                                       false, PDFObj::Null, -1, false);
  data.Release();
  return image;
}

PDFObj SimplePDF::AddForm(const ZtString& name, const ZtString& content, double width, double height) {
  PDFObj dict = mDoc->NewDict(false, 5);
  dict.DictPut(gNames[PDFN::Length], mDoc->NewInteger(false, -1), true);
  dict.DictPut(gNames[PDFN::Filter], Name(mDoc, PDFN::FlateDecode), true);
  dict.DictPut(gNames[PDFN::Type], Name(mDoc, PDFN::XObject), true);
  dict.DictPut(gNames[PDFN::Subtype], Name(mDoc, PDFN::Form), true);
  ZtString box;
  // Adding 0.5 before the cast rounds positive sizes to whole units: 594.6 becomes 595, 841.4
  // becomes 841.
  box.printf("[0 0 %d %d]", static_cast<int>(width + 0.5), static_cast<int>(height + 0.5));
  dict.DictPut(gNames[PDFN::BBox], NewObj(false, box), true);
  const PDFObj form = NewTextStream(content, dict);
  AddResource("XObject", name, form);
  return form;
}

// Takes the document from the page, so page must belong to one. The two are joined both ways: the
// link names its page under P, and the page lists the link in Annots.
void AddLink(PDFObj page, int x1, int y1, int x2, int y2, PDFObj destination, int left, int top) {
  PDFDocInterface* doc = page.GetDocument();
  if (!doc) ZT_THROW(ZtErr::ArgErr);
  const PDFObj link = doc->NewDict(true, 10);
  link.DictPut(Key("P"), page, true);
  link.DictPut(gNames[PDFN::Subtype], doc->NewName(false, Key("Link"), true), true);
  link.DictPut(gNames[PDFN::Type], doc->NewName(false, Key("Annot"), true), true);
  PDFObj rect = doc->NewArray(false, 4);
  for (int value : {x1, y1, x2, y2}) rect.ArrayAppend(doc->NewInteger(false, value));
  link.DictPut(Key("Rect"), rect, true);
  link.DictPut(Key("Border"), doc->Text2Object("[0 0 0]"), true);
  link.DictPut(gNames[PDFN::Dest], Destination(doc, destination, left, top), true);

  char* annotsKey = Key("Annots");
  // An existing array is extended in place, so annotations already on the page stay.
  const PDFObj annots = page.DictGet(annotsKey);
  if (!IsNull(annots)) {
    annots.ArrayAppend(link);
  } else {
    PDFObj list = doc->NewArray(false, 1);
    list.ArrayAppend(link);
    page.DictPut(annotsKey, list, true);
  }
}

// Both page numbers index Kids; a source that is null is refused before anything is made.
void SimplePDF::AddLink(int sourcePage, int x1, int y1, int x2, int y2, int destination, int left, int top) {
  const PDFObj source = Kid(sourcePage);
  if (IsNull(source)) ZT_THROW(ZtErr::ArgErr);
  ::AddLink(source, x1, y1, x2, y2, Kid(destination), left, top);
}

// Keeps the bookmarks on one level, as a doubly linked list under the outline root. After A, B and
// C, First is A, Last is C, Count is 3, and B has A as Prev and C as Next.
void SimplePDF::AddBookmark(const ZtString& title, int page, int left, int top) {
  const PDFObj catalog = Catalog();
  char* outlinesKey = gNames[PDFN::Outlines];
  PDFObj root = catalog.DictGet(outlinesKey);
  if (IsNull(root)) {
    root = mDoc->NewDict(true, 5);
    root.DictPut(gNames[PDFN::Count], mDoc->NewInteger(false, 0), true);
    root.DictPut(gNames[PDFN::Type], Name(mDoc, PDFN::Outlines), true);
    catalog.DictPut(outlinesKey, root, true);
  }
  const PDFObj dest = Destination(mDoc, Kid(page), left, top);
  // Read before Last is overwritten below; it is null for the first bookmark, which then gets no
  // Prev.
  const PDFObj last = root.DictGet(gNames[PDFN::Last]);

  const PDFObj item = mDoc->NewDict(true, 5);
  item.DictPut(gNames[PDFN::Title], mDoc->NewString(false, PDFTools::TextString(title)), true);
  item.DictPut(gNames[PDFN::Dest], dest, true);
  item.DictPut(gNames[PDFN::Parent], root, true);
  if (!IsNull(last)) {
    item.DictPut(gNames[PDFN::Prev], last, true);
    last.DictPut(gNames[PDFN::Next], item, true);
  }
  root.DictPut(gNames[PDFN::Last], item, true);
  if (IsNull(root.DictGet(gNames[PDFN::First]))) root.DictPut(gNames[PDFN::First], item, true);
  root.DictPut(gNames[PDFN::Count], mDoc->NewInteger(false, root.DictGetInt(gNames[PDFN::Count], 0) + 1),
               true);
}

// Takes two kinds of text: a single object in PDF syntax, or a whole file starting with %PDF,
// whose object 1 is copied into this document. In the second case indirect has no effect.
PDFObj SimplePDF::NewObj(bool indirect, const ZtString& text) {
  long position = 0;
  const ZtString word = text.ReadString(position);
  if (word.length() >= 4 && std::string(word.c_str(), 4) == "%PDF") {
    PDFDocInterface* file = NewPDFDoc();
    try {
      auto* data = new ZtBuffer(text.c_str(), static_cast<unsigned long>(text.length()));
      // Not released: the buffer stays with the hold until the block is left, by which time the
      // copy is made.
      PDFStreamHold hold(data);
      file->ReadEasy(data);
      // The copy takes each indirect object once, so the Parent links of a
      // page tree lead back to copies already made instead of round again.
      const PDFObj copy = mDoc->CopyObject(file->FindObject(1), true, false, true);
      file->Delete();
      return copy;
    } catch (...) {
      file->Delete();
      throw;
    }
  }
  const PDFObj object = mDoc->Text2Object(text);
  return indirect ? mDoc->MakeIndirect(object, 0, 0) : object;
}

PDFObj SimplePDF::AddData(ZtStream* stream, bool adopt) {
  PDFObj dict = NewObj(false, "<< /Filter [/FlateDecode] >>");
  dict.DictPut(gNames[PDFN::Length], mDoc->NewInteger(false, -1), true);
  return mDoc->NewStream(true, stream, adopt, 0, false, dict, false, PDFObj::Null, -1, false);
}

// Writes two digits per byte, high half first, with a line break after each 40 bytes. 100 bytes
// give 200 digits and 2 breaks, just the 202 characters reserved. A count of 0 or less gives an
// empty string, but a null pointer is refused even then.
ZtString SimplePDF::Data2String(const unsigned char* bytes, int count) {
  if (!bytes) ZT_THROW(ZtErr::MemFullErr);
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  if (count > 0) text.reserve(static_cast<size_t>(count) * 2 + static_cast<size_t>(count) / 40);
  for (int i = 0; i < count; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0x0F];
    if ((i + 1) % 40 == 0) text += '\n';
  }
  return ZtString(text.data(), static_cast<long>(text.size()), false);
}

ZtString SimplePDF::String2String(const ZtString& text) {
  return Data2String(reinterpret_cast<const unsigned char*>(text.c_str()), static_cast<int>(text.length()));
}

ZtString SimplePDF::File2String(ZtFileSpec& file) {
  ZtFile stream(file, kZtReadAccess);
  const long length = stream.Length();
  std::string bytes(static_cast<size_t>(length > 0 ? length : 0), '\0');
  unsigned long got = 0;
  // The count read, not the file length, decides how much is converted, so a short read gives
  // shorter text. An empty file skips the read and gives an empty string.
  if (!bytes.empty()) stream.Read(bytes.data(), bytes.size(), &got);
  return Data2String(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(got));
}

void SimplePDF::Image2Buffer(ZtPixMap& pixmap, ZtBuffer* buffer) {
  const unsigned long width = pixmap.GetWidth();
  const unsigned long height = pixmap.GetHeight();
  const auto channels = static_cast<unsigned long>(ZtColorType::GetDim(pixmap.GetType()));
  // Leaves no room for padding between rows: RGB at 100 x 50 gives 3 * 100 * 50 = 15000 bytes.
  const unsigned long size = channels * width * height;
  buffer->ReSizeBuffer(size);
  unsigned long capacity = 0;
  // The block is the buffer's own storage, sized just above.
  auto* block = reinterpret_cast<unsigned char*>(const_cast<char*>(buffer->GetBuffer(&capacity)));
  if (size > 0) pixmap.GetPixels8(0, 0, static_cast<long>(width), static_cast<long>(height), block);
  // The pixels went straight into the block and not through the buffer's own writing, so its size
  // is set by hand.
  buffer->SetSize(size);
}
