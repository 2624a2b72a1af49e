#ifndef TESTS_SUPPORT_ZTCARDTABLE_H
#define TESTS_SUPPORT_ZTCARDTABLE_H

// A simulated display's video-card table as the simulation's controls keep
// it ("VideoCardGamma") and the GUI walk notes it: the exchange form in
// hexadecimal, a header and 3 channels of 256 two-byte entries, padding after.

#include <string>
#include <vector>

namespace zttest {

// The table's entries, channel after channel; empty for anything else.
inline std::vector<int> CardTableEntries(const std::string& hex) {
  const std::string header = "00000000000301000002";
  if (hex.rfind(header, 0) != 0 || hex.size() < header.size() + 3 * 256 * 4) return {};
  // Read digit by digit: the state tests read the table after every step.
  const auto digit = [](char c) {
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : -1;
  };
  std::vector<int> entries(3 * 256);
  const char* at = hex.data() + header.size();
  for (int& entry : entries) {
    entry = 0;
    for (int i = 0; i < 4; ++i, ++at) {
      const int d = digit(*at);
      if (d < 0) return {};
      entry = entry * 16 + d;
    }
  }
  return entries;
}

}  // namespace zttest

#endif
