#include "ZtPDF/ImageDecoder.h"

#include "ZtColor/ZtColorType.h"
#include "ZtPDF/PDFNumber.h"

namespace {

// The table of one component: byte v stands for Dmin + v / 255 (Dmax - Dmin)
// in the component's range, brought back to 0..255.
ImageDecoder::Table MakeTable(double dmin, double dmax, double minimum, double width) {
  ImageDecoder::Table table{};
  for (int v = 0; v < 256; ++v) {
    const double g = (v * (dmax - dmin) / 255.0 + dmin - minimum) / width;
    if (g < 0) {
      table[v] = 0;
    } else if (g > 1) {
      table[v] = 255;
    } else {
      table[v] = static_cast<uint8_t>(g * 255.0);
    }
  }
  return table;
}

}  // namespace

ImageDecoder::ImageDecoder(PDFObj decode, unsigned long colorType) {
  const int n = ZtColorType::GetDim(colorType);
  const PDFObj array = decode.Resolved();
  if (n <= 0 || array.GetType() != kPDFArray || array.ArrayGetLength() != 2 * n) return;
  // Device spaces run from 0 to 1; other spaces over their own range (Lab's
  // L from 0 to 100, a and b from -128 to 128).
  const bool unitRange =
      ZtColorType::IsInkSpace(colorType) || colorType == ZtSpace::RGB || colorType == ZtSpace::GRAY;
  for (int i = 0; i < n; ++i) {
    const double dmin = PDFNumberAsFloat(array.ArrayGet(2 * i));
    const double dmax = PDFNumberAsFloat(array.ArrayGet(2 * i + 1));
    double minimum = 0;
    double width = 1;
    if (!unitRange) {
      minimum = ZtColorType::GetMinValue(colorType, i);
      width = ZtColorType::GetMaxValue(colorType, i) - minimum;
    }
    const Table table = MakeTable(dmin, dmax, minimum, width);
    for (int v = 0; v < 256; ++v) {
      if (table[v] != v) mIdentity = false;
    }
    mTables.AddBack(table);
  }
}

ImageDecoder::~ImageDecoder() = default;

void ImageDecoder::Decode(int count, unsigned char* src, unsigned char* dst) const {
  const int components = mTables.GetCount();
  for (int p = 0; p < count; ++p) {
    for (int c = 0; c < components; ++c, ++src, ++dst) *dst = mTables[c][*src];
  }
}

void ImageDecoder::DecodeComponents(long count, int components, unsigned char* pixels) const {
  const int used = components < mTables.GetCount() ? components : mTables.GetCount();
  for (long p = 0; p < count; ++p, pixels += components) {
    for (int c = 0; c < used; ++c) pixels[c] = mTables[c][pixels[c]];
  }
}
