#ifndef TESTS_SUPPORT_ZTEDIDBUILDER_H
#define TESTS_SUPPORT_ZTEDIDBUILDER_H

// Builds EDID base blocks for tests: vendor letters, product code, text
// descriptors and chromaticity coordinates (10-bit codes), with the header
// and a correct checksum, so that outside EDID tools accept them.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zttest {

struct EDIDBuilder {
  std::string vendor = "ZTL";  // three letters A-Z
  uint16_t product = 0x1234;
  uint32_t serialNumber = 0;  // bytes 12 to 15
  bool digital = true;
  // Descriptor tags and texts for the four descriptor slots; tag 0 leaves a
  // slot as a dummy descriptor (tag 0x10).
  std::array<uint8_t, 4> tags = {0xFC, 0xFF, 0x10, 0x10};
  std::array<std::string, 4> texts = {"Test Display", "SN0001", "", ""};
  // Red x, y, green x, y, blue x, y, white x, y as 10-bit codes (value / 1024).
  std::array<int, 8> chroma = {655, 338, 307, 614, 154, 61, 320, 337};

  // The block as upper-case hex digits, the form of the monitor simulation's
  // "EDID" entries.
  std::string BuildHex() const {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (uint8_t b : Build()) {
      text += digits[b >> 4];
      text += digits[b & 15];
    }
    return text;
  }

  std::vector<uint8_t> Build() const {
    std::vector<uint8_t> e(128, 0);
    const uint8_t header[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    for (int i = 0; i < 8; ++i) e[i] = header[i];
    const int code = ((vendor[0] - 'A' + 1) << 10) | ((vendor[1] - 'A' + 1) << 5) | (vendor[2] - 'A' + 1);
    e[8] = static_cast<uint8_t>(code >> 8);
    e[9] = static_cast<uint8_t>(code);
    e[10] = static_cast<uint8_t>(product);
    e[11] = static_cast<uint8_t>(product >> 8);
    for (int i = 0; i < 4; ++i) e[12 + i] = static_cast<uint8_t>(serialNumber >> (8 * i));
    e[16] = 1;   // week
    e[17] = 30;  // year 2020
    e[18] = 1;
    e[19] = 3;  // version 1.3
    e[20] = digital ? 0x80 : 0x00;
    e[21] = 52;
    e[22] = 32;
    e[23] = 120;  // gamma 2.2
    e[24] = 0x0A;
    e[25] = static_cast<uint8_t>(((chroma[0] & 3) << 6) | ((chroma[1] & 3) << 4) | ((chroma[2] & 3) << 2) |
                                 (chroma[3] & 3));
    e[26] = static_cast<uint8_t>(((chroma[4] & 3) << 6) | ((chroma[5] & 3) << 4) | ((chroma[6] & 3) << 2) |
                                 (chroma[7] & 3));
    for (int i = 0; i < 8; ++i) e[27 + i] = static_cast<uint8_t>(chroma[i] >> 2);
    for (int i = 35; i < 54; ++i) e[i] = i < 38 ? 0 : 1;  // no established, unused standard timings
    const int starts[4] = {54, 72, 90, 108};
    for (int d = 0; d < 4; ++d) {
      uint8_t* p = e.data() + starts[d];
      p[3] = tags[d] ? tags[d] : 0x10;
      if (!tags[d] || tags[d] == 0x10) continue;
      const std::string& text = texts[d];
      for (int k = 0; k < 13; ++k) {
        if (k < static_cast<int>(text.size())) {
          p[5 + k] = static_cast<uint8_t>(text[static_cast<size_t>(k)]);
        } else {
          p[5 + k] = k == static_cast<int>(text.size()) ? 0x0A : 0x20;
        }
      }
    }
    int sum = 0;
    for (int i = 0; i < 127; ++i) sum += e[i];
    e[127] = static_cast<uint8_t>((256 - sum % 256) % 256);
    return e;
  }
};

}  // namespace zttest

#endif
