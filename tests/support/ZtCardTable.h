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
  std::vector<int> entries;
  for (size_t i = 0; i < 3 * 256; ++i)
    entries.push_back(std::stoi(hex.substr(header.size() + 4 * i, 4), nullptr, 16));
  return entries;
}

}  // namespace zttest

#endif
