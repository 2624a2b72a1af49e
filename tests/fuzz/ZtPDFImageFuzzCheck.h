#ifndef TESTS_FUZZ_ZTPDFIMAGEFUZZCHECK_H
#define TESTS_FUZZ_ZTPDFIMAGEFUZZCHECK_H

// What the PDF image and shading fuzz target and its corpus test ask of any
// bytes: a header describes an image dictionary (size, depth, colour space,
// Decode array, image mask) or a Type 4 to 7 shading dictionary (type, bit
// widths, Decode array), the rest of the bytes is the stream's data. The
// image is read into a pixmap, the patch mesh read, completed, refined once
// and written. Each fails with a ZtError or succeeds; nothing crashes,
// hangs, throws anything else or leaves a PDF value behind.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtPDF/PDFComplexObject.h"
#include "ZtPDF/PDFName.h"
#include "ZtPDF/PDFTools.h"
#include "ZtPDF/PDFTyppe6or7Shading.h"
#include "ZtPixMap/ZtPixMap.h"

namespace ztpdfimagefuzz {

// A direct stream value over a copy of bytes with dict (adopted).
inline PDFObj NewImageStream(PDFObj dict, const uint8_t* bytes, size_t size) {
  auto* data = new ZtBuffer(bytes, static_cast<unsigned long>(size));
  return PDFObj::NewStream(data, true, 0, false, dict, PDFObj::Null, -1, false);
}

inline PDFObj Nm(PDFN::Id id) {
  return PDFObj::NewName(gNames[id], true);
}

// An array of numbers a0, a1 ... (integers).
inline PDFObj IntArray(std::initializer_list<int> values) {
  PDFObj array = PDFObj::NewArray(static_cast<int>(values.size()));
  for (int v : values) array.ArrayAppend(PDFObj::NewInteger(v));
  return array;
}

// The colour space a header byte picks; the Indexed lookup takes its bytes
// from the header too.
inline PDFObj ColorSpace(uint8_t pick, uint8_t hival, const uint8_t* lookup, size_t lookupSize) {
  switch (pick % 9) {
    case 0:
      return Nm(PDFN::DeviceGray);
    case 1:
      return Nm(PDFN::DeviceRGB);
    case 2:
      return Nm(PDFN::DeviceCMYK);
    case 3:
    case 4: {
      PDFObj cs = PDFObj::NewArray(4);
      cs.ArrayAppend(Nm(PDFN::Indexed));
      cs.ArrayAppend(pick % 9 == 3 ? Nm(PDFN::DeviceRGB) : Nm(PDFN::DeviceGray));
      cs.ArrayAppend(PDFObj::NewInteger(hival));
      cs.ArrayAppend(PDFObj::NewString(reinterpret_cast<const char*>(lookup), static_cast<int>(lookupSize)));
      return cs;
    }
    case 5: {
      PDFObj cs = PDFObj::NewArray(2);
      cs.ArrayAppend(Nm(PDFN::Lab));
      cs.ArrayAppend(PDFObj::NewDict(1));
      return cs;
    }
    case 6:
      return Nm(PDFN::CalRGB);
    case 7:
      return PDFObj::NewInteger(3);
    default: {
      PDFObj cs = PDFObj::NewArray(2);
      cs.ArrayAppend(PDFObj::NewFloat(1.5f));
      cs.ArrayAppend(Nm(PDFN::DeviceRGB));
      return cs;
    }
  }
}

// A Decode array of 2 to 8 entries from a header byte, none for 0; an entry
// may be a name instead of a number.
inline PDFObj DecodeArray(uint8_t pick) {
  if (pick % 5 == 0) return PDFObj::Null;
  PDFObj array = PDFObj::NewArray(8);
  const int count = 2 * (pick % 5);
  for (int i = 0; i < count; ++i) {
    if (pick == 0xff && i == 1) {
      array.ArrayAppend(Nm(PDFN::DeviceRGB));
    } else {
      array.ArrayAppend(PDFObj::NewFloat(((pick >> 3) + i) % 2 == 0 ? 0.0f : 1.0f));
    }
  }
  return array;
}

// Header of an image: mode, width, height, depth, colour space, hival,
// Decode, image mask; then 12 lookup bytes.
constexpr size_t kImageHeader = 8 + 12;

inline void ReadImage(const uint8_t* data, size_t size) {
  constexpr int kDepths[] = {1, 2, 4, 8, 16, 0, 3, 32};
  PDFObj dict = PDFObj::NewDict(8);
  dict.DictPut(gNames[PDFN::Width], PDFObj::NewInteger(data[1] % 33), true);
  dict.DictPut(gNames[PDFN::Height],
               data[2] == 0xff ? PDFObj::NewFloat(2.5f) : PDFObj::NewInteger(data[2] % 33), true);
  dict.DictPut(gNames[PDFN::BitsPerComponent], PDFObj::NewInteger(kDepths[data[3] % std::size(kDepths)]), true);
  dict.DictPut(gNames[PDFN::ColorSpace], ColorSpace(data[4], data[5], data + 8, 12), true);
  dict.DictPut(gNames[PDFN::Decode], DecodeArray(data[6]), true);
  if (data[7] & 1) dict.DictPut(gNames[PDFN::ImageMask], PDFObj::NewBoolean((data[7] & 2) != 0), true);
  PDFObj image = NewImageStream(dict, data + kImageHeader, size - kImageHeader);
  try {
    ZtPixMap* pixmap = PDFTools::PDFImage2PixMap(image);
    if (pixmap) pixmap->Delete();
  } catch (...) {
    image.Destroy(true);
    throw;
  }
  image.Destroy(true);
}

// Header of a shading: mode, type, flag, coordinate and component widths,
// colour type, Decode.
constexpr size_t kShadingHeader = 7;

// Returns what it is given: a mesh refined through it is split nowhere.
class SameTrafo : public ZtTrafo {
 public:
  ZtVector Transform(const ZtVector& v) override { return v; }
};

inline void ReadShading(const uint8_t* data, size_t size) {
  constexpr int kWidths[] = {1, 2, 4, 8, 12, 16, 24, 32, 0, 3, 33, -1};
  constexpr unsigned long kTypes[] = {ZtSpace::GRAY, ZtSpace::RGB, ZtSpace::CMYK, ZtSpace::Lab};
  PDFObj dict = PDFObj::NewDict(6);
  dict.DictPut(gNames[PDFN::ShadingType], PDFObj::NewInteger(4 + data[1] % 4), true);
  dict.DictPut(gNames[PDFN::BitsPerFlag], PDFObj::NewInteger(kWidths[data[2] % std::size(kWidths)]), true);
  dict.DictPut(gNames[PDFN::BitsPerCoordinate], PDFObj::NewInteger(kWidths[data[3] % std::size(kWidths)]), true);
  dict.DictPut(gNames[PDFN::BitsPerComponent], PDFObj::NewInteger(kWidths[data[4] % std::size(kWidths)]), true);
  dict.DictPut(gNames[PDFN::Decode], DecodeArray(data[6]), true);
  PDFObj shading = NewImageStream(dict, data + kShadingHeader, size - kShadingHeader);
  try {
    PDFShadingTools::PDFTyppe6or7Shading mesh;
    mesh.Read(shading, kTypes[data[5] % std::size(kTypes)]);
    mesh.Normalize(data[1] % 2 == 0 ? 6 : 7);
    SameTrafo same;
    mesh.Refine1(0, &same, &same);
    ZtBuffer out;
    out.Open(kZtWriteAccess);
    mesh.Write(&out);
  } catch (...) {
    shading.Destroy(true);
    throw;
  }
  shading.Destroy(true);
}

// The fault found for data, or "" when there is none.
inline std::string CheckImageBytes(const uint8_t* data, size_t size) {
  if (size < kImageHeader) return "";
  const int liveBefore = PDFComplexObject::gCount.load();
  try {
    if (data[0] % 2 == 0) {
      ReadImage(data, size);
    } else {
      ReadShading(data, size);
    }
  } catch (const ZtError&) {
  } catch (...) {
    return "an exception other than ZtError";
  }
  if (PDFComplexObject::gCount.load() != liveBefore) return "PDF values left alive";
  return "";
}

}  // namespace ztpdfimagefuzz

#endif
