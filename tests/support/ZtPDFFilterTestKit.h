#ifndef TESTS_SUPPORT_ZTPDFFILTERTESTKIT_H
#define TESTS_SUPPORT_ZTPDFFILTERTESTKIT_H

// Helpers of the PDF filter tests: generated data, image files for the
// outside coders, and how far decoded samples lie from their source.

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace zttest {

// Bytes of mixed kinds: runs, text and noise, so that every compressor has
// something to find and something it cannot; the same for the same seed.
inline std::string MixedBytes(size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes;
  while (bytes.size() < n) {
    switch (random() % 3) {
      case 0:
        bytes.append(random() % 300 + 1, static_cast<char>(random()));
        break;
      case 1:
        bytes += "BT /F1 12 Tf 72 720 Td (Gamma 2.2) Tj ET\n";
        break;
      default:
        for (int i = 0; i < 17; ++i) bytes += static_cast<char>(random());
    }
  }
  bytes.resize(n);
  return bytes;
}

// A binary PGM (one component) or PPM (three) file of samples below 2^bits,
// two bytes each (most significant first) above 8 bits.
inline std::string PNMFile(int width, int height, int components, int bits, const std::vector<unsigned>& samples) {
  const unsigned max = (1u << bits) - 1u;
  std::string file = (components == 1 ? "P5\n" : "P6\n") + std::to_string(width) + " " + std::to_string(height) +
                     "\n" + std::to_string(max) + "\n";
  for (unsigned v : samples) {
    if (max > 255) file += static_cast<char>(v >> 8);
    file += static_cast<char>(v & 0xFF);
  }
  return file;
}

// The samples of a binary PNM file, its header skipped.
inline std::string PNMSamples(const std::string& pnm) {
  size_t at = 0;
  for (int fields = 0; fields < 4; ++fields) {
    while (at < pnm.size() && isspace(static_cast<unsigned char>(pnm[at]))) ++at;
    while (at < pnm.size() && !isspace(static_cast<unsigned char>(pnm[at]))) ++at;
  }
  return pnm.substr(at + 1);
}

// The mean absolute difference of two byte strings of the same length.
inline double MeanDifference(const std::string& a, const std::string& b) {
  if (a.size() != b.size() || a.empty()) return 1e9;
  double total = 0;
  for (size_t i = 0; i < a.size(); ++i) total += std::abs(static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]));
  return total / static_cast<double>(a.size());
}

}  // namespace zttest

#endif
