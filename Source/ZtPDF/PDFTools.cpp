#include "ZtPDF/PDFTools.h"

#include <utility>

#include "ZtCore/ZtString.h"
#include "ZtIO/ZtASCII85Filter.h"
#include "ZtIO/ZtASCIIHexFilter.h"
#include "ZtIO/ZtFilter.h"
#include "ZtIO/ZtRunLengthFilter.h"
#include "ZtPDF/JPXDecode.h"
#include "ZtPDF/PDFFilter.h"
#include "ZtPDF/PDFName.h"
#include "ZtPDF/PDFStreamHold.h"

namespace {

// The abbreviated key and value names of inline images, first match wins.
// The slots are read on each use (PDFClearNameList may empty them).
constexpr std::pair<PDFN::Id, PDFN::Id> kInlineAbbreviations[] = {
    {PDFN::FlateDecode, PDFN::Fl},     {PDFN::BitsPerComponent, PDFN::BPC},
    {PDFN::ColorSpace, PDFN::CS},      {PDFN::Decode, PDFN::D},
    {PDFN::DecodeParms, PDFN::DP},     {PDFN::Filter, PDFN::F},
    {PDFN::Height, PDFN::H},           {PDFN::ImageMask, PDFN::IM},
    {PDFN::Interpolate, PDFN::I},      {PDFN::Width, PDFN::W},
    {PDFN::DeviceGray, PDFN::G},       {PDFN::DeviceRGB, PDFN::RGB},
    {PDFN::DeviceCMYK, PDFN::CMYK},    {PDFN::Indexed, PDFN::I},
    {PDFN::ASCIIHexDecode, PDFN::AHx}, {PDFN::ASCII85Decode, PDFN::A85},
    {PDFN::LZWDecode, PDFN::LZW},      {PDFN::RunLengthDecode, PDFN::RL},
    {PDFN::CCITTFaxDecode, PDFN::CCF}, {PDFN::DCTDecode, PDFN::DCT},
};

// The abbreviation of a key, or null.
char* AbbreviationOf(char* key) {
  for (const auto& [full, abbreviation] : kInlineAbbreviations) {
    if (gNames[full] == key) return gNames[abbreviation];
  }
  return nullptr;
}

// The full form of a name value; "I" reads as Indexed (as a key it is
// Interpolate).
char* ExpandedValue(char* name) {
  if (name == gNames[PDFN::I]) return gNames[PDFN::Indexed];
  for (const auto& [full, abbreviation] : kInlineAbbreviations) {
    if (gNames[abbreviation] == name) return gNames[full];
  }
  return name;
}

[[noreturn]] void ThrowFilterNotAvailable(char* name) {
  ThrowPDF(17, ZtString("Filter not available: ") + PDFName2String(name), nullptr, 0);
}

// An integer entry of a parameter dictionary: only an integer counts.
int IntParameter(PDFObj parameters, PDFN::Id key, int fallback) {
  const PDFObj value = parameters.DictGet(gNames[key]).Resolved();
  return value.GetType() == kPDFInt ? value.GetInt() : fallback;
}

bool HasEntries(PDFObj parameters) {
  return parameters.GetType() == kPDFDict && parameters.DictGetLength() > 0;
}

// The parameters of filter i of count under DecodeParms: element i of an
// array, else the dictionary itself when there is one filter.
PDFObj ParametersOf(PDFObj decodeParms, int i, int count) {
  const PDFObj parameters = decodeParms.Resolved();
  if (parameters.GetType() == kPDFArray) return parameters.ArrayGet(i);
  return count == 1 ? decodeParms : PDFObj::Null;
}

// Builds a chain over bottom by calling add(name, current) for each filter
// name of filter; add hands current's reference to what it returns, or on an
// error leaves it with current. The caller's reference to bottom passes to
// the chain only when all went well.
template <class Add>
ZtStream* BuildChain(ZtStream* bottom, PDFObj filter, Add add) {
  if (bottom) bottom->NewRef();
  ZtStream* current = bottom;
  try {
    const PDFObj f = filter.Resolved();
    switch (f.GetType()) {
      case kPDFNull:
        break;
      case kPDFName:
        current = add(f.GetName(), 0, 1, current);
        break;
      case kPDFArray: {
        const int n = f.ArrayGetLength();
        for (int i = 0; i < n; ++i) current = add(f.ArrayGet(i).GetName(), i, n, current);
        break;
      }
      default:
        PDF_THROW(14, "pdfErrBadFilterName");
    }
  } catch (...) {
    // A partial chain holds the caller's reference: releasing it leaves the
    // caller with the one taken above.
    if (current != bottom) {
      current->Delete();
    } else if (bottom) {
      bottom->Delete();
    }
    throw;
  }
  if (bottom) bottom->Delete();
  return current;
}

// Width, height and colour space of an image dictionary for the image
// encoders; false when one is missing.
struct ImageParams {
  int width = 0;
  int height = 0;
  int components = 0;
  unsigned long colorType = 0;
};

bool ReadImageParams(PDFObj imageDict, ImageParams& image) {
  const PDFObj width = PDFTools::DictGetInline(imageDict, gNames[PDFN::Width], true).Resolved();
  const PDFObj height = PDFTools::DictGetInline(imageDict, gNames[PDFN::Height], true).Resolved();
  image.width = width.GetType() == kPDFInt ? width.GetInt() : 0;
  image.height = height.GetType() == kPDFInt ? height.GetInt() : 0;
  const PDFObj colorSpace = PDFTools::DictGetInline(imageDict, gNames[PDFN::ColorSpace], true);
  image.colorType = PDFTools::Obj2ColorSpace(colorSpace, 0);
  image.components = image.colorType == 0 ? 0 : PDFTools::ChannelsOfCS(colorSpace);
  return image.width != 0 && image.height != 0 && image.colorType != 0 && image.components != 0;
}

}  // namespace

ZtString PDFTools::GetTypeName(int type) {
  switch (type) {
    case kPDFNull:
    case kPDFInt:
    case kPDFReal:
    case kPDFBool:
    case kPDFName:
    case kPDFString:
    case kPDFDict:
    case kPDFArray:
    case kPDFStream:
    case kPDFRef:
      return PDFObj::TypeName(type);
    default:
      return "unknown";
  }
}

PDFObj PDFTools::DictGetInline(PDFObj dict, char* key, bool inlineKeys) {
  PDFObj result = dict.DictGet(key);
  if (inlineKeys && result.Resolved().GetType() == kPDFNull) {
    char* abbreviation = AbbreviationOf(key);
    result = dict.DictGet(abbreviation ? abbreviation : key);
  }
  if (result.GetType() == kPDFName) {
    if (!result.GetSolidus()) return result;
    char* full = ExpandedValue(result.GetName());
    return full == result.GetName() ? result : PDFObj::NewName(full, true);
  }
  if (key == gNames[PDFN::Filter]) {
    const PDFObj filters = result.Resolved();
    if (filters.GetType() == kPDFArray) {
      for (int i = 0; i < filters.ArrayGetLength(); ++i) {
        char* name = filters.ArrayGet(i).GetName();
        char* full = ExpandedValue(name);
        if (full != name) result.ArrayPut(i, PDFObj::NewName(full, true), false);
      }
    }
  }
  return result;
}

void PDFTools::DictPutInline(PDFObj dict, char* key, PDFObj value, bool destroyOld) {
  char* abbreviation = AbbreviationOf(key);
  dict.DictPut(abbreviation && dict.DictKnown(abbreviation) ? abbreviation : key, value, destroyOld);
}

ZtFilter* PDFTools::GetDecoder(char* name, bool throwIfMissing) {
  if (name == gNames[PDFN::ASCIIHexDecode]) return new ASCIIHexDecode;
  if (name == gNames[PDFN::ASCII85Decode]) return new ASCII85Decode;
  if (name == gNames[PDFN::FlateDecode]) return new FlateDecode;
  if (name == gNames[PDFN::LZWDecode]) return new LZWDecode;
  if (name == gNames[PDFN::DCTDecode]) return new DCTDecode;
  if (name == gNames[PDFN::RunLengthDecode]) return new RunLengthDecode;
  if (name == gNames[PDFN::JPXDecode]) return new JPXDecode;
  if (throwIfMissing) ThrowFilterNotAvailable(name);
  return nullptr;
}

ZtFilter* PDFTools::GetEncoder(char* name, bool throwIfMissing) {
  if (name == gNames[PDFN::ASCIIHexDecode]) return new ASCIIHexEncode;
  if (name == gNames[PDFN::FlateDecode]) return new FlateEncode;
  if (name == gNames[PDFN::DCTDecode]) return new DCTEncode;
  if (name == gNames[PDFN::JPXDecode]) return new JPXEncode;
  if (throwIfMissing) ThrowFilterNotAvailable(name);
  return nullptr;
}

ZtFilter* PDFTools::GetDecoder(char* name, PDFObj decodeParms, ZtStream* source, bool adopt,
                               bool throwIfMissing, bool inlineData) {
  ZtFilter* decoder = GetDecoder(name, throwIfMissing);
  if (!decoder) return nullptr;
  PDFStreamHold made(decoder);
  if (inlineData) {
    if (auto* flate = ZtCastTo<FlateDecode>(decoder)) flate->SetInlineData(true);
    if (auto* dct = ZtCastTo<DCTDecode>(decoder)) dct->SetInlineData(true);
  }
  // The decoder takes a reference of its own; an adopted one is given up
  // only when all went well, so that an error leaves the caller's in place.
  if (source) decoder->Attach(source, false);
  ZtFilter* top = decoder;
  const PDFObj parameters = decodeParms.Resolved();
  const bool lzw = ZtCastTo<LZWDecode>(decoder) != nullptr;
  if ((lzw || ZtCastTo<FlateDecode>(decoder)) && HasEntries(parameters)) {
    if (lzw) {
      const PDFObj earlyChange = parameters.DictGet(gNames[PDFN::EarlyChange]).Resolved();
      if (earlyChange.GetType() == kPDFInt && earlyChange.GetInt() != 1) {
        static_cast<LZWDecode*>(decoder)->SetEarlyChange(earlyChange.GetInt());
      }
    }
    auto* predictor = new PredictorDecode(
        IntParameter(parameters, PDFN::Predictor, 1), IntParameter(parameters, PDFN::Colors, 1),
        IntParameter(parameters, PDFN::Columns, 1), IntParameter(parameters, PDFN::BitsPerComponent, 8));
    PDFStreamHold madeTop(predictor);
    predictor->Attach(decoder, true);
    made.Release();
    top = predictor;
    madeTop.Release();
  } else {
    made.Release();
  }
  if (source && adopt) source->Delete();
  return top;
}

ZtStream* PDFTools::BuildDecodingStream(ZtStream* source, PDFObj filter, PDFObj decodeParms,
                                        bool inlineData) {
  return BuildChain(source, filter, [&](char* name, int i, int count, ZtStream* current) -> ZtStream* {
    // A single name takes element 0 of a parameter array, or the parameters.
    const PDFObj parameters = filter.Resolved().GetType() == kPDFName ? ParametersOf(decodeParms, 0, 1)
                                                                      : ParametersOf(decodeParms, i, count);
    return GetDecoder(name, parameters, current, true, true, inlineData);
  });
}

ZtStream* PDFTools::BuildEncodingStream(ZtStream* destination, PDFObj filter, PDFObj streamDict) {
  return BuildChain(destination, filter, [&](char* name, int, int, ZtStream* current) -> ZtStream* {
    ZtFilter* encoder = GetEncoder(name, true);
    PDFStreamHold made(encoder);
    if (name == gNames[PDFN::DCTDecode]) PrepareDCTEncode(static_cast<DCTEncode*>(encoder), streamDict);
    if (name == gNames[PDFN::JPXDecode]) PrepareJPXEncode(static_cast<JPXEncode*>(encoder), streamDict);
    if (current) {
      encoder->Attach(current, false);
      current->Delete();
    }
    return made.Release();
  });
}

bool PrepareDCTEncode(DCTEncode* encoder, PDFObj imageDict) {
  ImageParams image;
  if (!ReadImageParams(imageDict, image)) return false;
  const int quality = imageDict.DictGetInt(gNames[PDFN::Zt_DCTQUALITY], 90);
  encoder->Init(image.width, image.height, image.components, image.colorType, quality);
  return true;
}

bool PrepareJPXEncode(JPXEncode* encoder, PDFObj imageDict) {
  ImageParams image;
  if (!ReadImageParams(imageDict, image)) return false;
  encoder->Init(image.width, image.height, image.components, image.colorType, 90);
  return true;
}
