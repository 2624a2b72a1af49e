#ifndef TESTS_ZTICC_ZTICCLUTBYTES_H
#define TESTS_ZTICC_ZTICCLUTBYTES_H

// Lookup-table tag blocks as a file holds them (big-endian), built from
// their parts so that tests can lay out, or damage, every field.

#include <cstdint>
#include <string>
#include <vector>

#include "ZtICC/ZtICCLutTag.h"
#include "ZtICC/ZtICCTestBytes.h"

namespace zticc_test {

struct LutParts {
  int inputs = 1;
  int outputs = 1;
  int grid = 2;
  int inEntries = 2;   // lut16 only; a lut8 has 256
  int outEntries = 2;  // lut16 only
  std::vector<int32_t> matrix = {65536, 0, 0, 0, 65536, 0, 0, 0, 65536};
  std::vector<uint16_t> in;    // entries, channel after channel
  std::vector<uint16_t> clut;  // node values
  std::vector<uint16_t> out;
};

// The lut16 block (the element after its 8-byte header).
inline std::string Lut16Block(const LutParts& p) {
  std::string block{static_cast<char>(p.inputs), static_cast<char>(p.outputs), static_cast<char>(p.grid), 0};
  for (int32_t e : p.matrix) block += Be32(static_cast<uint32_t>(e));
  block += Be16(static_cast<uint16_t>(p.inEntries)) + Be16(static_cast<uint16_t>(p.outEntries));
  for (const auto* part : {&p.in, &p.clut, &p.out}) {
    for (uint16_t v : *part) block += Be16(v);
  }
  return block;
}

// The lut8 block: entries are bytes.
inline std::string Lut8Block(const LutParts& p) {
  std::string block{static_cast<char>(p.inputs), static_cast<char>(p.outputs), static_cast<char>(p.grid), 0};
  for (int32_t e : p.matrix) block += Be32(static_cast<uint32_t>(e));
  for (const auto* part : {&p.in, &p.clut, &p.out}) {
    for (uint16_t v : *part) block += static_cast<char>(v);
  }
  return block;
}

// n entries rising from 0 to top.
inline std::vector<uint16_t> Ramp(int n, int top) {
  std::vector<uint16_t> r;
  for (int k = 0; k < n; ++k)
    r.push_back(static_cast<uint16_t>((static_cast<long>(top) * k + (n - 1) / 2) / (n - 1)));
  return r;
}

// The signature of the first four characters of text.
inline uint32_t Sig(const char* text) {
  const auto* c = reinterpret_cast<const unsigned char*>(text);
  return (static_cast<uint32_t>(c[0]) << 24) | (static_cast<uint32_t>(c[1]) << 16) |
         (static_cast<uint32_t>(c[2]) << 8) | c[3];
}

// A tag holding the big-endian block, as the profile reader leaves it.
inline ZtICCLutTag* LutTagFromBlock(const std::string& block, const char* type = "mft2",
                                    const char* signature = "A2B0") {
  auto* tag = new ZtICCLutTag(Sig(type), Sig(signature));
  tag->SetData(block.data(), static_cast<unsigned long>(block.size()), kBigEndian);
  return tag;
}

}  // namespace zticc_test

#endif
