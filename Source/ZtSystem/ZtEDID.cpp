/*
 * Decodes identification numbers, descriptor texts and colour primaries from fixed byte offsets of
 * an EDID buffer. Name and serial lookups both go through one tag search over the four
 * descriptors. Colour data is unpacked into xy pairs first, then a 3 x 3 mix is solved to give the
 * primaries luminances that match the white. The decoders do not look at the header, so whether a
 * buffer is an EDID at all is a separate question for ZtIsValidEDID.
 */
#include "ZtSystem/ZtEDID.h"

#include <cmath>
#include <cstring>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtStringTools.h"
#include "ZtMath/ZtVector.h"

namespace {

constexpr int kDescriptorStarts[4] = {54, 72, 90, 108};
constexpr int kDescriptorTextOffset = 5;
constexpr int kDescriptorTextLength = 13;
constexpr unsigned char kNameTag = 0xFC;
constexpr unsigned char kSerialTag = 0xFF;

// One chromaticity coordinate: the high byte and two low bits, in 1/1024.
double Coordinate(const unsigned char (&edid)[256], int highByte, int lowByte, int lowShift) {
  // Four coordinates share one byte of low bits, two bits each. High byte 163 with low bits 3
  // gives 163 x 4 + 3 = 655, so 655 / 1024 = 0.6396.
  const int low = (edid[lowByte] >> lowShift) & 3;
  return (edid[highByte] * 4 + low) / 1024.0;
}

ZtVector Yxy(double y, double cx, double cy) {
  return ZtVector(3, ZtSpace::Yxy, y, cx, cy);
}

}  // namespace

long ZtGetEDIDVendorID(const unsigned char (&edid)[256]) {
  return edid[8] + 256L * edid[9];
}

long ZtGetEDIDProductID(const unsigned char (&edid)[256]) {
  return edid[10] + 256L * edid[11];
}

uint32_t ZtGetEDIDVendorProduct(const unsigned char (&edid)[256]) {
  // Unsigned 32-bit arithmetic holds the largest pair exactly: 65535 x 65536 + 65535 = 4294967295.
  return static_cast<uint32_t>(ZtGetEDIDVendorID(edid)) * 65536u +
         static_cast<uint32_t>(ZtGetEDIDProductID(edid));
}

int ZtGetEDIDInputSource(const unsigned char (&edid)[256]) {
  return edid[20] >> 7;
}

bool ZtIsValidEDID(const unsigned char (&edid)[256]) {
  static const unsigned char kHeader[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
  return std::memcmp(edid, kHeader, sizeof kHeader) == 0;
}

bool ZtCompareEDID(const unsigned char (&a)[256], const unsigned char (&b)[256]) {
  return std::memcmp(a, b, 256) == 0;
}

void ZtCopyEDID(unsigned char (&dst)[256], const unsigned char (&src)[256]) {
  // memmove keeps the copy defined when both arguments are the same buffer.
  std::memmove(dst, src, 256);
}

void ZtInitEDID(unsigned char (&buf)[256]) {
  std::memset(buf, 0, 256);
}

ZtString ZtGetEDIDString(unsigned char tag, const unsigned char (&edid)[256]) {
  int start = -1;
  for (int descriptor : kDescriptorStarts) {
    // The first match wins; later descriptors with the same tag are ignored.
    if (edid[descriptor + 3] == tag) {
      start = descriptor + kDescriptorTextOffset;
      break;
    }
  }
  if (start < 0) {
    if (tag != kNameTag) return ZtString();
    // The fallback text starts at 108 + 5 = 113 and ends by byte 125, still inside the base block.
    start = kDescriptorStarts[3] + kDescriptorTextOffset;
  }
  long length = 0;
  // A NUL ends the text too: the result is a text, not a byte string.
  while (length < kDescriptorTextLength && edid[start + length] != 0x0A && edid[start + length] != 0)
    ++length;
  return ZtString(reinterpret_cast<const char*>(edid + start), length, false).ISO8859_1To7bit();
}

ZtString ZtGetEDIDSerial(const unsigned char (&edid)[256]) {
  return ZtGetEDIDString(kSerialTag, edid);
}

ZtString ZtGetEDIDName(const unsigned char (&edid)[256]) {
  return ZtGetEDIDString(kNameTag, edid);
}

ZtString ZtGetEDIDDump(const unsigned char (&edid)[256]) {
  return ZtStringTools::DumpMemory(edid, 128);
}

void ZtGetEDIDColorants(const unsigned char (&edid)[256], ZtVector& red, ZtVector& green, ZtVector& blue,
                        ZtVector& white, ZtVector& black) {
  const double rx = Coordinate(edid, 27, 25, 6);
  const double ry = Coordinate(edid, 28, 25, 4);
  const double gx = Coordinate(edid, 29, 25, 2);
  const double gy = Coordinate(edid, 30, 25, 0);
  const double bx = Coordinate(edid, 31, 26, 6);
  const double by = Coordinate(edid, 32, 26, 4);
  const double wx = Coordinate(edid, 33, 26, 2);
  const double wy = Coordinate(edid, 34, 26, 0);
  ZtEDIDxyRGBToYxy(red, green, blue, rx, ry, gx, gy, bx, by, wx, wy);
  white = Yxy(100.0, wx, wy);
  black = Yxy(0.0, wx, wy);
}

void ZtEDIDxyRGBToYxy(ZtVector& red, ZtVector& green, ZtVector& blue, double rx, double ry, double gx,
                      double gy, double bx, double by, double wx, double wy) {
  // Shares a, b, c of red, green and blue in X + Y + Z of the white: the
  // white's chromaticity is the mix a * red + b * green + c * blue.
  const double m00 = rx - bx, m01 = gx - bx, m10 = ry - by, m11 = gy - by;
  // Zero when the three primaries lie on one line, where no unique mix exists.
  const double det = m00 * m11 - m01 * m10;
  double a = 0, b = 0, c = 0;
  if (std::fabs(det) > 1e-12) {
    a = (m11 * (wx - bx) - m01 * (wy - by)) / det;
    b = (m00 * (wy - by) - m10 * (wx - bx)) / det;
    c = 1.0 - a - b;
    // The mix's y, which equals wy; scaling by 100 / t makes the three luminances add up to 100.
    const double t = ry * a + gy * b + by * c;
    if (std::fabs(t) > 1e-12) {
      a *= 100.0 / t;
      b *= 100.0 / t;
      c *= 100.0 / t;
    } else {
      a = b = c = 0;
    }
  }
  // Y is y times the primary's X + Y + Z. Primaries (0.64, 0.33), (0.30, 0.60), (0.15, 0.06) with
  // white (0.3127, 0.3290) give about 21.3, 71.5 and 7.2.
  red = Yxy(ry * a, rx, ry);
  green = Yxy(gy * b, gx, gy);
  blue = Yxy(by * c, bx, by);
}
