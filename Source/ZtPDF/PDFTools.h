#ifndef ZTPDF_PDFTOOLS_H
#define ZTPDF_PDFTOOLS_H

#include "ZtPDF/PDFObj.h"

class DCTEncode;
class InkColorSpace;
class JPXEncode;
class PDFDocInterface;
class ZtDate;
class ZtICCProfile;
class ZtICCProfileMntr;
class ZtICCProfileRec;
class ZtPixMap;
class ZtReport;
class ZtTrafo;
class ZtVector;
class ZtFileSpec;
class ZtFilter;
class ZtStream;
class ZtString;
template <class T>
class ZtArray;
template <class T>
class ZtList;

// Tools over PDF values: the filter chains of stream dictionaries (with the
// abbreviated names of inline images), what a colour space is, and the
// colours of blend modes. Static operations only.
class PDFTools {
 public:
  PDFTools() = delete;

  // --- Filter chains ----------------------------------------------------------

  // "null", "int", "real", "bool", "name", "string", "dict", "array",
  // "stream", "ref"; "unknown" for any other code.
  static ZtString GetTypeName(int type);
  // The entry under key. With inlineKeys a missing entry is looked up again
  // under the key's inline abbreviation ("W" for "Width"). An abbreviated
  // name value comes back as a new name of its full form; the names of a
  // Filter array are expanded in place in the array.
  static PDFObj DictGetInline(PDFObj dict, char* key, bool inlineKeys);
  // Stores under key's abbreviation when the dictionary already has an entry
  // there, else under key.
  static void DictPutInline(PDFObj dict, char* key, PDFObj value, bool destroyOld);

  // A new filter (one reference, nothing attached) for a filter name; an
  // unknown name gives null, or with throwIfMissing PDF error 17 "Filter not
  // available: " and the name.
  static ZtFilter* GetDecoder(char* name, bool throwIfMissing);
  static ZtFilter* GetEncoder(char* name, bool throwIfMissing);
  // The decoder of one filter entry, set up from its parameter dictionary
  // and attached to source when not null (adopt as for ZtFilter::Attach);
  // Flate and LZW get a predictor filter on top whenever the dictionary has
  // an entry. On an error the caller keeps its reference to source.
  static ZtFilter* GetDecoder(char* name, PDFObj decodeParms, ZtStream* source, bool adopt,
                              bool throwIfMissing, bool inlineData);
  // The top of the decoding chain of a Filter entry (null, a name or an
  // array, the first name applied first) over source. The caller's reference
  // to source passes to the chain and one reference to the top comes back
  // (source itself without filters). On an error everything made is
  // released and the caller keeps its reference.
  static ZtStream* BuildDecodingStream(ZtStream* source, PDFObj filter, PDFObj decodeParms, bool inlineData);
  // The top of the encoding chain in front of destination, the same way
  // round: data written to the top leave the first filter's encoder last.
  // The image encoders take their parameters from streamDict.
  static ZtStream* BuildEncodingStream(ZtStream* destination, PDFObj filter, PDFObj streamDict);

  // --- Colour spaces ----------------------------------------------------------

  // The colour-type code of a colour space, 0 when it has none; depth is the
  // nesting level (0 for the caller; above 100: PDF error 18).
  static unsigned long Obj2ColorSpace(PDFObj colorSpace, int depth);
  // The number of components; PDF error 1 "ZtUndefProc" for a space that is
  // not listed.
  static int ChannelsOfCS(PDFObj colorSpace);
  // The colourant names of CMYK, Separation and DeviceN; the null object
  // empties names, other spaces leave them as they are.
  static void GetChannelNames(PDFObj colorSpace, ZtArray<ZtString>& names);
  // The ink list of the colourant names (empty for a space without).
  static InkColorSpace ColorSpace2InkColorSpace(PDFObj colorSpace);
  // The index of the colourant name, or -1.
  static int FindChannel(PDFObj colorSpace, char* name);
  // positions[0..3]: where Cyan, Magenta, Yellow and Black stand (-1 when
  // absent); returns how many colourants are process colourants.
  static int GetCMYKChannels(PDFObj colorSpace, int* positions);
  static bool IsCIEBased(PDFObj colorSpace);
  static bool IsInkSpace(PDFObj colorSpace);
  // DeviceGray, DeviceRGB or DeviceCMYK (also as a one-element array), else
  // null.
  static char* GetSimpleCS(PDFObj colorSpace);
  // The family name: element 0 of an array, or the name itself.
  static char* GetCSName(PDFObj colorSpace);
  // A one-element array holding a name reduced to that name.
  static PDFObj StripCSArray(PDFObj colorSpace);
  // The lookup bytes of an Indexed space (empty when the lookup is neither
  // string nor stream); PDF error 18 when they are too few or hival lies
  // outside 0 to 255.
  static ZtString GetIndexedLookupStr(PDFObj colorSpace);
  // A one-line description, e.g. "ICCBased (4 channels, DeviceCMYK)".
  static ZtString ColorSpace2Text(PDFObj colorSpace);

  // --- Colour-space objects ---------------------------------------------------

  // /DeviceGray, /DeviceRGB or /DeviceCMYK for 'GRAY', 'RGB ', 'CMYK'; null
  // for every other type.
  static PDFObj ColorSpace2Obj(unsigned long colorType);
  // [/ICCBased stream] (indirect) holding a copy of the profile, with N,
  // Alternate and Filter /FlateDecode; null without profile, for a device
  // link, for a data colour space other than GRAY, RGB and CMYK, or one
  // that differs from expectedType (0 accepts any).
  static PDFObj MakeICCBased(PDFDocInterface* doc, ZtICCProfileRec& profile, unsigned long expectedType);
  // [/DeviceN names alternate function] (indirect; /Separation for one
  // input and a single name) whose tint transform samples trafo (may be
  // null: the default conversion alone; only used) from srcType to dstType
  // on a grid of gridPoints per input (0: 3 below ten inputs, else 2), the
  // first input varying fastest, one byte per output. The alternate is
  // dstType's device space or Lab. "ZtArgErr", before anything is made, for
  // a grid whose samples would pass 16 MB.
  static PDFObj MakeDeviceN(ZtTrafo* trafo, unsigned long srcType, unsigned long dstType,
                            PDFDocInterface* doc, PDFObj names, int gridPoints);
  // The DeviceN space of an N-colour (or 'CMY ') profile, named by its
  // colorant table ("Channel 1" ... without one), sampled into Lab; null
  // without profile. A device link maps through its colorants: the
  // default conversion when the first four are process colours, ink mixing
  // otherwise; without table the report (may be null) gets a warning.
  // "ZtIndexError" for a colorant table shorter than the channels.
  static PDFObj MakeDeviceN(ZtICCProfileRec& profile, unsigned long colorType, PDFDocInterface* doc,
                            ZtReport* report);
  // A display profile of a [/CalRGB dict] colour space: Matrix's three XYZ
  // triples (times 100) as colourants, Gamma's three values as tone curves
  // (defaults: the unit primaries and gamma 1), a D50 white, and "CalRGB-"
  // and a hash of the parameters as description and data source. The header
  // date is fixed, so that equal parameters give equal bytes. The caller
  // releases the profile with Delete. Short or non-numeric Matrix or Gamma:
  // PDF error 2.
  static ZtICCProfileMntr* CalRGB2ICCProfile(PDFObj colorSpace);
  // Files the entry key of dict as the report value valueName: a text
  // string as UTF-8 (as TextStringToUTF8 reads it), a name as
  // its text, anything else but null as its PDF text. Nothing without a
  // report or a dictionary.
  static void DictEntry2Report(PDFObj dict, char* key, const ZtString& valueName, ZtReport* report);
  // Whether the PDF file declares a PDF/X version and a GTS_PDFX output
  // intent with a destination profile. Errors of reading pass on.
  static bool HasOutputIntent(const ZtFileSpec& file);
  // The destination profile of the document's first GTS_PDFX output intent
  // into profile (cleared first): embedded, from the first URL of
  // DestOutputProfileRef that gives data, or the installed CMYK profile whose
  // characterization name is the OutputConditionIdentifier (read only with
  // openFile). out (when given) receives the profile's bytes; report (when
  // given) the intent's entries under prefix + "PDFX." and a "Warnings"
  // event when no installed profile matched.
  // A profile read whole (header, tags and data) from all of source, which
  // is released; out (when given) receives source's bytes. The caller
  // releases the profile with Delete.
  static ZtICCProfile* ReadProfileFromStream(ZtStream* source, ZtStream* out);
  static void GetOutputIntent(PDFDocInterface* doc, ZtICCProfileRec& profile, ZtStream* out, bool openFile,
                              ZtReport* report, const ZtString& prefix);

  // --- Transparency -----------------------------------------------------------

  // The colour of source painted with a blend mode and opacity over an
  // opaque backdrop; colours are texts "RGB r g b" (0..255) or "CMYK c m y k"
  // (0..100), the result has the backdrop's form with one decimal. An
  // unknown mode blends to 0.5. "ZtUndefProc" for another colour type or two
  // different ones.
  static ZtString CalcTransparency(const ZtString& mode, double opacity, const ZtString& backdrop,
                                   const ZtString& source);
  // The ICC number of a rendering-intent name; 1 for any other name.
  static int RenderingIntentToInt(char* name);

  // --- Image samples ----------------------------------------------------------

  // The size of PDF sample data whose rows each begin on a byte boundary.
  static long CalcImageBytes(int width, int height, int bitsPerComponent, int components);
  // A new pixmap (one reference for the caller) of an image stream's samples
  // with its Decode array applied and an Indexed space expanded into its
  // base; null for an image mask or a colour space without colour type.
  // Samples are 8-bit, or 16-bit in machine order. "ZtFormatErr" for a depth
  // other than 1, 2, 4, 8, 16, more than 2^31 samples or short 8- and 16-bit
  // data (short sub-byte data leave 0 behind); "ZtUndefProc" for a Decode
  // array that changes 16-bit samples; "ZtGeneralErr" without data.
  static ZtPixMap* PDFImage2PixMap(PDFObj image);
  // Makes the image stream hold the pixmap's samples (not yet encoded, so
  // filter applies on writing) and describes them in its dictionary; a null
  // colorSpace keeps an existing ColorSpace of the pixmap's type. quality is
  // the JPEG quality for a DCTDecode filter.
  static void PixMap2PDFImage(ZtPixMap* pixmap, PDFObj image, PDFObj colorSpace, PDFObj filter, int quality);

  // --- Dictionaries, resources and pages --------------------------------------

  // The one rule for PDF text strings (the document information, bookmark
  // titles, annotations): a UTF-8 text (a byte that is no UTF-8 taken as
  // its Latin-1 character) with each control character and non-character
  // as U+FFFD, as the reports write them, in PDFDocEncoding where that
  // holds every character, else as UTF-16BE with the byte-order mark. Bytes
  // that would begin as a byte-order mark (a Latin-1 text beginning with
  // "þÿ") are written as UTF-16 too, so that no reader takes them
  // for one.
  static ZtString TextString(const ZtString& text);
  // A PDF text string's bytes as UTF-8, in each form writers use: UTF-16BE
  // or UTF-16LE after its byte-order mark, UTF-8 after its mark (PDF 2.0),
  // else PDFDocEncoding; the mark and, in the Unicode forms, the language
  // escapes (ESC, a language code, ESC) are no part of the text.
  static ZtString TextStringToUTF8(const ZtString& bytes);

  // The entry under key as stored, when it resolves to type; else PDF error
  // 10 naming the key, the type found and the type expected.
  static PDFObj DictGetCheck(PDFObj dict, char* key, int type);
  // The entry of dict or of its nearest ancestor along Parent that has the
  // key; null when none has. The walk takes at most the document's object
  // count of steps, so a Parent loop ends. "ZtArgErr" without a document.
  static PDFObj DictGetInherited(PDFObj dict, char* key);
  // The resource dictionary of one category (Font, XObject ...) that applies
  // to a page or page-tree node; with create, missing dictionaries are made
  // (Resources in the node itself).
  static PDFObj FindResourceDict(PDFObj node, char* category, bool create);
  // The Resources dictionary that applies to a node (the last Resources
  // value met when none is a dictionary).
  static PDFObj FindResourceDict(PDFObj node);
  // Appends the document's pages in page order. "ZtArgErr" without a
  // document.
  static void GetPages(PDFDocInterface* doc, ZtList<PDFObj>& pages);
  // Appends the pages below one page-tree node, depth first; at most the
  // document's object count of nodes is visited, so a Kids loop ends.
  static void CollectPagesRecursive(PDFObj node, ZtList<PDFObj>& pages);
  // A new indirect stream holding a copy of the bytes ("Length" -1 until it
  // is written); with flate its Filter is FlateDecode. "ZtArgErr" without a
  // document.
  static PDFObj NewStreamFromMemory(PDFDocInterface* doc, const void* bytes, int count, bool flate);
  // A readable stream (one reference for the caller) of a file
  // specification: its embedded file's data, or, while the document allows
  // external files, the local file that F, Mac or Unix names; null when there
  // is none. A plain string raises the dictionary type error.
  static ZtStream* StreamFromURL(PDFObj fileSpec);
  // True when word occurs in the stream from its position on; the stream
  // then stands just after it.
  static bool FindWordInStream(ZtStream* stream, const ZtString& word);
  // A date from "D:YYYYMMDDHHmmSS" with an optional zone (Z, +HH'mm',
  // -HH'mm'); the fields present are read, the rest stay at 0-1-1 00:00:00.
  static ZtDate PDFDate2Date(const ZtString& text);
  // A colour from "RGB r g b" or "CMYK c m y k" (missing values 0);
  // "ZtUndefProc" for another first word.
  static ZtVector Str2Vector(const ZtString& text);
  // A text annotation with its popup on a page at x, y: author, text and
  // colour. Texts that are not ASCII are stored as UTF-16BE with a byte
  // order mark.
  static void AddAnnotation(PDFObj page, double x, double y, const ZtString& author, const ZtString& text,
                            const ZtVector& colour);

 private:
  static ZtString ColorSpace2Text(PDFObj colorSpace, int depth);
};

// Give an image encoder the size, colour type and quality of the image
// dictionary (DCT: "_Zt_DCTQUALITY", default 90; JPX: always 90); false,
// leaving the encoder as it is, when one of them is missing.
bool PrepareDCTEncode(DCTEncode* encoder, PDFObj imageDict);
bool PrepareJPXEncode(JPXEncode* encoder, PDFObj imageDict);

#endif
