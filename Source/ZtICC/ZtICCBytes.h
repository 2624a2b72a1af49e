#ifndef ZTICC_ZTICCBYTES_H
#define ZTICC_ZTICCBYTES_H

#include <cstdint>
#include <cstring>

#include "ZtCore/ZtByteOrder.h"

// Unaligned reads and writes of the numbers inside tag data, shared by the
// tag classes. Tag data is a byte block without alignment guarantees, so every
// access goes through memcpy.
namespace ZtICCBytes {

inline eEndian HostOrder() {
  return static_cast<eEndian>(ZtGetEndian());
}

inline uint32_t Load32(const unsigned char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

inline uint16_t Load16(const unsigned char* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

inline void Store32(unsigned char* p, uint32_t v) {
  std::memcpy(p, &v, 4);
}

inline void Store16(unsigned char* p, uint16_t v) {
  std::memcpy(p, &v, 2);
}

// A 32-bit number held in the given order.
inline uint32_t Number32(const unsigned char* p, eEndian order) {
  const uint32_t v = Load32(p);
  return order == HostOrder() ? v : SwapLong(v);
}

// A 16-bit number held in the given order.
inline uint16_t Number16(const unsigned char* p, eEndian order) {
  const uint16_t v = Load16(p);
  return order == HostOrder() ? v : static_cast<uint16_t>((v >> 8) | (v << 8));
}

inline void Swap32At(unsigned char* p) {
  Store32(p, SwapLong(Load32(p)));
}

inline void Swap16At(unsigned char* p) {
  const uint16_t v = Load16(p);
  Store16(p, static_cast<uint16_t>((v >> 8) | (v << 8)));
}

// Reverses count 32-bit numbers from p on.
inline void Swap32Run(unsigned char* p, unsigned long count) {
  for (unsigned long i = 0; i < count; ++i) Swap32At(p + 4 * i);
}

inline void Swap16Run(unsigned char* p, unsigned long count) {
  for (unsigned long i = 0; i < count; ++i) Swap16At(p + 2 * i);
}

}  // namespace ZtICCBytes

#endif
