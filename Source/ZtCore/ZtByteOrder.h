#ifndef ZTCORE_ZTBYTEORDER_H
#define ZTCORE_ZTBYTEORDER_H

#include <cstdint>

// Byte order of 16- and 32-bit units.
enum eEndian { kBigEndian = 0, kLittleEndian = 1 };

int16_t SwapShort(int16_t v);
int16_t SwapInt16(int16_t v);
uint32_t SwapLong(uint32_t v);
int32_t SwapInt32(int32_t v);

// In-place forms; nothing happens for a null array or a count <= 0.
int16_t* SwapShortPtr(int16_t* values, long count);
int16_t* SwapInt16Ptr(int16_t* values, long count);
uint32_t* SwapLongPtr(uint32_t* values, long count);
int32_t* SwapInt32Ptr(int32_t* values, long count);

// 1 on a little-endian host, 0 on a big-endian one.
int ZtGetEndian();

// Platform codes answered by ZtGetPlatform().
enum {
  kZtPlatformClassic = 0x40000,
  kZtPlatformSystem9 = 0x40001,
  kZtPlatformModern = 0x40002,
};

// The system version as a packed number (0x1068 reads 10.6.8). The system
// compares it with the packed numbers of the versions it knows, so a Linux
// host answers as the newest of them.
long ZtGetSystemVersion();
// The platform code derived from the system version.
long ZtGetPlatform();
// The platform code for a given packed version (the rule ZtGetPlatform uses).
long ZtPlatformForVersion(long version);

#endif
