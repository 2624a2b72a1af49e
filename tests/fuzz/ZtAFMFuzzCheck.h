#ifndef TESTS_FUZZ_ZTAFMFUZZCHECK_H
#define TESTS_FUZZ_ZTAFMFUZZCHECK_H

// What the AFM fuzz target and its corpus test ask of any bytes given to the
// AFM reader: it fills the metric or raises a ZtError; a filled metric keeps
// only pairs of encoded characters, measures every byte and byte pair, and
// writes its tables as source.

#include <cstddef>
#include <cstdint>
#include <string>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtDocWriters/ZtPDFFontMetric.h"

namespace afmfuzz {

struct Outcome {
  bool read = false;
  std::string fault;
};

inline Outcome CheckAFMBytes(const uint8_t* data, size_t size) {
  Outcome outcome;
  ZtSmartPtr<ZtFontMetric> metric;
  metric.Set(new ZtFontMetric(nullptr, 0, nullptr, 0), true);
  try {
    metric->ReadAFM(ZtString(data, static_cast<long>(size), false));
  } catch (const ZtError&) {
    return outcome;
  }
  outcome.read = true;
  const ZtFontMetric& m = *metric;
  for (int i = 0; i < m.KernPairs().GetCount(); ++i) {
    if (m.KernPairs()[i].first == -1 || m.KernPairs()[i].second == -1)
      outcome.fault = "kept a pair with code -1";
  }
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  m.CalcTextWidth(ZtString(all.c_str()));
  for (int b = 1; b < 256; ++b) {
    const char pair[3] = {static_cast<char>(b), static_cast<char>(b), 0};
    m.CalcTextWidth(pair);
  }
  for (int i = 0; i < m.Chars().GetCount(); ++i) m.Name2Code(m.Chars()[i].name);
  if (m.MakeC("Fuzz-Font").isEmpty()) outcome.fault = "MakeC wrote nothing";
  return outcome;
}

}  // namespace afmfuzz

#endif
