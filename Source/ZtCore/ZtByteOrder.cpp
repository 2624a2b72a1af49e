/*
 * Reverses the bytes of 16- and 32-bit values, singly or over arrays in place, and answers the
 * host's byte order and platform code. The signed and array forms come down to SwapShort and
 * SwapLong. The swaps never look at ZtGetEndian, so the caller decides whether one is due.
 */
#include "ZtCore/ZtByteOrder.h"

#include <cstring>

namespace {

// The newest packed system version the rest of the system knows about.
constexpr long kNewestKnownVersion = 0x1068;

}  // namespace

int16_t SwapShort(int16_t v) {
  // Working unsigned keeps the right shift from spreading the sign bit: 0x8001 becomes 0x0180,
  // where a signed shift would give 0xFF80.
  const uint16_t u = static_cast<uint16_t>(v);
  return static_cast<int16_t>(static_cast<uint16_t>((u >> 8) | (u << 8)));
}

int16_t SwapInt16(int16_t v) { return SwapShort(v); }

uint32_t SwapLong(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0x0000ff00u) | ((v << 8) & 0x00ff0000u) | (v << 24);
}

int32_t SwapInt32(int32_t v) { return static_cast<int32_t>(SwapLong(static_cast<uint32_t>(v))); }

int16_t* SwapShortPtr(int16_t* values, long count) {
  if (values) {
    for (long i = 0; i < count; ++i) values[i] = SwapShort(values[i]);
  }
  return values;
}

int16_t* SwapInt16Ptr(int16_t* values, long count) { return SwapShortPtr(values, count); }

uint32_t* SwapLongPtr(uint32_t* values, long count) {
  if (values) {
    for (long i = 0; i < count; ++i) values[i] = SwapLong(values[i]);
  }
  return values;
}

int32_t* SwapInt32Ptr(int32_t* values, long count) {
  if (values) {
    for (long i = 0; i < count; ++i) values[i] = SwapInt32(values[i]);
  }
  return values;
}

int ZtGetEndian() {
  static const int endian = [] {
    const uint16_t one = 1;
    unsigned char first;
    std::memcpy(&first, &one, 1);
    return first == 1 ? kLittleEndian : kBigEndian;
  }();
  return endian;
}

long ZtGetSystemVersion() { return kNewestKnownVersion; }

long ZtPlatformForVersion(long version) {
  // Tested from the newest down: 0x1068 is Modern, 0x922 is System9, 0x8FF falls through to
  // Classic.
  if (version >= 0x1000) return kZtPlatformModern;
  if (version >= 0x900) return kZtPlatformSystem9;
  return kZtPlatformClassic;
}

long ZtGetPlatform() {
  static const long platform = ZtPlatformForVersion(ZtGetSystemVersion());
  return platform;
}
