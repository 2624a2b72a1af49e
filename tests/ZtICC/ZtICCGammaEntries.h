#ifndef TESTS_ZTICC_ZTICCGAMMAENTRIES_H
#define TESTS_ZTICC_ZTICCGAMMAENTRIES_H

// Video-card tables for the profile tests: gamma objects that free
// themselves and the entries of a table or of a display's card.

#include <memory>
#include <vector>

#include "ZtSystem/ZtGamma.h"

namespace zticc_test {

struct GammaDeleter {
  void operator()(ZtGamma* g) const { g->Delete(); }
};
using GammaPtr = std::unique_ptr<ZtGamma, GammaDeleter>;

// Every entry of the three channels, channel after channel.
inline std::vector<unsigned short> Entries(const ZtGamma& gamma) {
  std::vector<unsigned short> all;
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < gamma.ValueCount(); ++i) all.push_back(gamma.GetValue(c, i));
  }
  return all;
}

// The table loaded in a display's video card.
inline std::vector<unsigned short> CardEntries(int display) {
  GammaPtr card(ZtGamma::New());
  card->SetMonitorIndex(display);
  card->Get();
  return Entries(*card);
}

}  // namespace zticc_test

#endif
