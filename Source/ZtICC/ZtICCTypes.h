#ifndef ZTICC_ZTICCTYPES_H
#define ZTICC_ZTICCTYPES_H

#include <cstdint>

// The binary structures of an ICC profile (ICC.1, versions 2 and 4) under
// their published names. Four-character signatures are 32-bit numbers whose
// big-endian bytes are the characters.

typedef uint32_t icSignature;
typedef uint32_t icTagSignature;
typedef uint32_t icTagTypeSignature;
typedef uint32_t icRenderingIntent;

// The signature of four characters ("desc", "XYZ " with its blank).
constexpr uint32_t ZtICCSig(const char (&text)[5]) {
  return (static_cast<uint32_t>(static_cast<unsigned char>(text[0])) << 24) |
         (static_cast<uint32_t>(static_cast<unsigned char>(text[1])) << 16) |
         (static_cast<uint32_t>(static_cast<unsigned char>(text[2])) << 8) |
         static_cast<uint32_t>(static_cast<unsigned char>(text[3]));
}

struct icDateTimeNumber {
  uint16_t year;
  uint16_t month;
  uint16_t day;
  uint16_t hours;
  uint16_t minutes;
  uint16_t seconds;
};

// Three s15Fixed16 numbers.
struct icXYZNumber {
  int32_t X;
  int32_t Y;
  int32_t Z;
};

// The 128-byte profile header.
struct icHeader {
  uint32_t size;             // 0: profile size in bytes
  icSignature cmmId;         // 4: preferred CMM
  uint32_t version;          // 8
  icSignature deviceClass;   // 12
  icSignature colorSpace;    // 16: colour space of the data
  icSignature pcs;           // 20: profile connection space
  icDateTimeNumber date;     // 24
  icSignature magic;         // 36: 'acsp'
  icSignature platform;      // 40
  uint32_t flags;            // 44
  icSignature manufacturer;  // 48
  uint32_t model;            // 52
  uint32_t attributes[2];    // 56: device attributes, two words
  uint32_t renderingIntent;  // 64
  icXYZNumber illuminant;    // 68
  icSignature creator;       // 80
  uint8_t profileID[16];     // 84: MD5 of the profile (version 4)
  uint8_t reserved[28];      // 100
};
static_assert(sizeof(icHeader) == 128, "the profile header is 128 bytes");

// One entry of the tag table.
struct icTag {
  icTagSignature sig;
  uint32_t offset;
  uint32_t size;
};
static_assert(sizeof(icTag) == 12, "a tag-table entry is 12 bytes");

#endif
