#ifndef ZTPDF_PDFTOOLS_H
#define ZTPDF_PDFTOOLS_H

#include "ZtPDF/PDFObj.h"

class DCTEncode;
class JPXEncode;
class ZtFilter;
class ZtStream;
class ZtString;
template <class T>
class ZtArray;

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

 private:
  static ZtString ColorSpace2Text(PDFObj colorSpace, int depth);
};

// Give an image encoder the size, colour type and quality of the image
// dictionary (DCT: "_Zt_DCTQUALITY", default 90; JPX: always 90); false,
// leaving the encoder as it is, when one of them is missing.
bool PrepareDCTEncode(DCTEncode* encoder, PDFObj imageDict);
bool PrepareJPXEncode(JPXEncode* encoder, PDFObj imageDict);

#endif
