#ifndef TESTS_ZTICC_ZTICCNEGATIVEXYZ_H
#define TESTS_ZTICC_ZTICCNEGATIVEXYZ_H

// The ICC's reference validator refuses a profile ("NonCompliant") that
// holds a negative XYZ number in any tag of type 'XYZ ' (the colorants,
// 'wtpt', 'bkpt', 'lumi' ...): no light has one. This reads the profile
// file's own bytes, free of the library and of GoogleTest, so the road's
// tests check the profiles they save with it too.

#include <cstdint>
#include <cstdio>
#include <string>

namespace zticc_test {

inline uint32_t NegativeXYZRead32(const std::string& bytes, uint64_t at) {
  return (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) << 24) |
         (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
         (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
         static_cast<unsigned char>(bytes[at + 3]);
}

// Empty when no 'XYZ ' element of the profile holds a negative number; else
// each one that does, with its numbers ("'rXYZ' at offset 508: 0.5622
// 0.2483 -0.0003; ").
inline std::string NegativeXYZProblems(const std::string& bytes) {
  if (bytes.size() < 132) return "no profile";
  std::string problems;
  const uint64_t count = NegativeXYZRead32(bytes, 128);
  for (uint64_t i = 0; i < count && 144 + 12 * i <= bytes.size(); ++i) {
    const uint32_t signature = NegativeXYZRead32(bytes, 132 + 12 * i);
    const uint64_t offset = NegativeXYZRead32(bytes, 136 + 12 * i);
    const uint64_t size = NegativeXYZRead32(bytes, 140 + 12 * i);
    if (size < 8 || offset + size > bytes.size() || NegativeXYZRead32(bytes, offset) != 0x58595A20u) continue;
    std::string numbers;
    bool negative = false;
    for (uint64_t at = offset + 8; at + 4 <= offset + size; at += 4) {
      const double value = static_cast<int32_t>(NegativeXYZRead32(bytes, at)) / 65536.0;
      negative = negative || value < 0;
      char text[32];
      std::snprintf(text, sizeof text, " %.4f", value);
      numbers += text;
    }
    if (!negative) continue;
    const char name[5] = {static_cast<char>(signature >> 24), static_cast<char>(signature >> 16),
                          static_cast<char>(signature >> 8), static_cast<char>(signature), 0};
    problems += std::string("'") + name + "' at offset " + std::to_string(offset) + ":" + numbers + "; ";
  }
  return problems;
}

}  // namespace zticc_test

#endif
