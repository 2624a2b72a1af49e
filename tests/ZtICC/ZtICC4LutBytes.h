#ifndef TESTS_ZTICC_ZTICC4LUTBYTES_H
#define TESTS_ZTICC_ZTICC4LUTBYTES_H

// Version 4 lookup-table bodies built byte by byte, big-endian as a file
// holds them, for the tag tests, the corpus and the fuzz seeds.

#include <cstdint>
#include <string>
#include <vector>

#include "ZtICC/ZtICCTestBytes.h"

namespace zticc_test {

inline std::string CurvElement(const std::vector<uint16_t>& entries) {
  std::string e = Be32(ZtICCSig("curv")) + Be32(0) + Be32(static_cast<uint32_t>(entries.size()));
  for (uint16_t v : entries) e += Be16(v);
  while (e.size() % 4) e += '\0';
  return e;
}

// Parameters as s15Fixed16 numbers.
inline std::string ParaElement(uint16_t type, const std::vector<double>& params) {
  std::string e = Be32(ZtICCSig("para")) + Be32(0) + Be16(type) + Be16(0);
  for (double p : params)
    e += Be32(static_cast<uint32_t>(static_cast<int32_t>(p * 65536.0 + (p < 0 ? -0.5 : 0.5))));
  return e;
}

// The parts of a body; an empty string leaves the element out.
struct Lut4Parts {
  int inputs = 3;
  int outputs = 3;
  std::string aCurves, bCurves, mCurves, matrix, clut;
};

// Elements in the order B, matrix, M, CLUT, A, each padded to 4 bytes.
inline std::string Lut4Body(const Lut4Parts& parts) {
  std::string header(24, '\0');
  header[0] = static_cast<char>(parts.inputs);
  header[1] = static_cast<char>(parts.outputs);
  std::string elements;
  auto place = [&](const std::string& element, size_t field) {
    if (element.empty()) return;
    Put32(header, field, static_cast<uint32_t>(8 + 24 + elements.size()));
    elements += element;
    while (elements.size() % 4) elements += '\0';
  };
  place(parts.bCurves, 4);
  place(parts.matrix, 8);
  place(parts.mCurves, 12);
  place(parts.clut, 16);
  place(parts.aCurves, 20);
  return header + elements;
}

inline std::string MatrixElement(const std::vector<double>& numbers) {
  std::string e;
  for (double v : numbers)
    e += Be32(static_cast<uint32_t>(static_cast<int32_t>(v * 65536.0 + (v < 0 ? -0.5 : 0.5))));
  return e;
}

// Grid counts, precision, and the entries (bytes or big-endian words).
inline std::string CLUTElement(const std::vector<int>& grid, int precision,
                               const std::vector<uint16_t>& entries) {
  std::string e(20, '\0');
  for (size_t k = 0; k < grid.size() && k < 16; ++k) e[k] = static_cast<char>(grid[k]);
  e[16] = static_cast<char>(precision);
  for (uint16_t v : entries) e += precision == 1 ? std::string(1, static_cast<char>(v)) : Be16(v);
  return e;
}

// A 2 x 2 x 2 table of 3 outputs whose node k holds its own corner.
inline std::vector<uint16_t> IdentityCube(int precision) {
  const uint16_t full = precision == 1 ? 255 : 65535;
  std::vector<uint16_t> entries;
  for (int node = 0; node < 8; ++node) {
    for (int c = 0; c < 3; ++c) entries.push_back(((node >> (2 - c)) & 1) ? full : 0);
  }
  return entries;
}

}  // namespace zticc_test

#endif
