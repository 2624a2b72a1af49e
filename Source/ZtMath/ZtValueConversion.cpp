/*
 * Converts doubles to integer and fixed-point codes and back, and handles 32-bit sets held in a
 * long. The scaled conversions go through ScaledPosition and then RoundToCode, the fixed-point
 * ones through RoundToFixed; the way back is plain arithmetic without clamping. The functions keep
 * no state, so they can be called in any order.
 */
#include "ZtMath/ZtValueConversion.h"

#include <cmath>
#include <cstdint>

#include "ZtCore/ZtError.h"

namespace {

// t = (x - min) * scale / (max - min), in that order.
double ScaledPosition(double x, double min, double max, double scale) {
  // Only equality is refused: a reversed range, min above max, still maps min to 0 and max to the
  // largest code.
  if (max == min) ZT_THROW(ZtErr::DivZero);
  return (x - min) * scale / (max - min);
}

// Rounds t (already in units of the code) to the nearest code in [0, top].
template <class Code>
Code RoundToCode(double t, double top) {
  // Both ends are settled before the cast, because converting a double outside the target type's
  // range is undefined. For bytes, 127.5 gives 128, and 254.5 and above give 255.
  if (std::isnan(t) || t < 0) return 0;
  if (t >= top - 0.5) return static_cast<Code>(top);
  return static_cast<Code>(t + 0.5);
}

// Rounds x * scale to nearest and saturates to [low, high]; NaN gives 0.
long RoundToFixed(double x, double scale, double low, double high) {
  if (std::isnan(x)) return 0;
  // Exact halves go towards positive infinity: a scaled 2.5 gives 3 and -2.5 gives -2.
  const double code = std::floor(x * scale + 0.5);
  if (code < low) return static_cast<long>(low);
  if (code > high) return static_cast<long>(high);
  return static_cast<long>(code);
}

uint32_t BitOf(int n) {
  // The remainder of a negative n is negative in C++, so 32 is added before the second remainder:
  // -1 selects bit 31.
  return 1u << (((n % 32) + 32) % 32);
}

long SignExtend32(uint32_t bits) {
  return static_cast<long>(static_cast<int32_t>(bits));
}

}  // namespace

unsigned char double2uchar(double x, double min, double max) {
  return RoundToCode<unsigned char>(ScaledPosition(x, min, max, 255.0), 255.0);
}

double uchar2double(unsigned char c, double min, double max) {
  return c / 255.0 * (max - min) + min;
}

unsigned short double2ushort(double x, double min, double max) {
  return RoundToCode<unsigned short>(ScaledPosition(x, min, max, 65535.0), 65535.0);
}

double ushort2double(unsigned short u, double min, double max) {
  return u / 65535.0 * (max - min) + min;
}

unsigned long double2ulong(double x, double min, double max) {
  return RoundToCode<unsigned long>(ScaledPosition(x, min, max, 4294967295.0), 4294967295.0);
}

double ulong2double(unsigned long u, double min, double max) {
  return static_cast<double>(u) / 4294967295.0 * (max - min) + min;
}

unsigned char ushort2uchar(unsigned short u) {
  if (u > 65397) return 255;
  // Adding 128 rounds to nearest: 128 gives 0 and 129 gives 1.
  return static_cast<unsigned char>((u + 128) / 257);
}

unsigned short uchar2ushort(unsigned char c) {
  // Multiplying by 257 repeats the byte, 0x12 becoming 0x1212, so 255 reaches 65535 exactly and
  // ushort2uchar gets c back.
  return static_cast<unsigned short>(c * 257);
}

long double2fixedlong(double x) {
  return RoundToFixed(x, 65536.0, INT32_MIN, INT32_MAX);
}

double fixedlong2double(long f) {
  return static_cast<double>(f) / 65536.0;
}

short double2fixedshort(double x) {
  return static_cast<short>(RoundToFixed(x, 256.0, INT16_MIN, INT16_MAX));
}

double fixedshort2double(short s) {
  return s / 256.0;
}

double InterpolateLinear(double x0, double y0, double x1, double y1, double x) {
  if (std::fabs(x1 - x0) > 1e-8) return (y1 - y0) * ((x - x0) / (x1 - x0)) + y0;
  return (y0 + y1) * 0.5;
}

bool ZtGetBit(long set, int n) {
  return (static_cast<uint32_t>(set) & BitOf(n)) != 0;
}

long ZtSetBit(long set, int n, bool on) {
  const uint32_t bits = static_cast<uint32_t>(set);
  return SignExtend32(on ? (bits | BitOf(n)) : (bits & ~BitOf(n)));
}

long ZtToggleBit(long set, int n) {
  return SignExtend32(static_cast<uint32_t>(set) ^ BitOf(n));
}

int ZtBitCmp(long set, long mask) {
  const uint32_t m = static_cast<uint32_t>(mask);
  const uint32_t common = static_cast<uint32_t>(set) & m;
  if (common == m) return 1;
  return common ? 2 : 3;
}

long ZtMaskBits(long a, long b, long mask) {
  const uint32_t m = static_cast<uint32_t>(mask);
  return SignExtend32((static_cast<uint32_t>(b) & m) | (static_cast<uint32_t>(a) & ~m));
}
