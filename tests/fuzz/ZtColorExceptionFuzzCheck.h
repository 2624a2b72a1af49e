#ifndef TESTS_FUZZ_ZTCOLOREXCEPTIONFUZZCHECK_H
#define TESTS_FUZZ_ZTCOLOREXCEPTIONFUZZCHECK_H

// What the colour-exception rule-text fuzz target and its corpus test ask of
// any bytes: the rule text is read without any exception; every box has a
// lower and an upper corner of one channel count; the custom factor of a few
// colours lies in 0..1; and a conversion with every flag gives a colour of
// the destination's channel count.

#include <cstddef>
#include <cstdint>
#include <string>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtString.h"
#include "ZtGamut/ZtColorException.h"

namespace colorexceptionfuzz {

struct Outcome {
  int ranges = 0;
  std::string fault;
};

inline Outcome CheckRuleText(const uint8_t* data, size_t size) {
  Outcome outcome;
  const std::string text(reinterpret_cast<const char*>(data), size);
  ZtColorException rules(ZtSpace::RGB, ZtSpace::CMYK);
  rules.SetExceptions(0x7FFFFFFFL & ~ZtColorException::eFilterExceptions);
  try {
    rules.SetExceptionColors(ZtString(text.c_str()));
  } catch (...) {
    outcome.fault = "the rule text raised an exception";
    return outcome;
  }
  outcome.ranges = rules.GetRanges().GetCount();
  for (int i = 0; i < outcome.ranges; ++i) {
    const ZtColorException::RangeDefintion& r = rules.GetRanges()[i];
    if (r.min.GetDim() != r.max.GetDim() || r.min.GetDim() < 1) outcome.fault = "a box of unequal corners";
  }
  const ZtVector colours[] = {ZtVector(4, ZtSpace::CMYK, 100.0, 0.0, 0.0, 0.0),
                              ZtVector(4, ZtSpace::CMYK, 50.0, 50.0, 50.0, 50.0),
                              ZtVector(3, ZtSpace::RGB, 0.0, 128.0, 255.0), ZtVector(1, ZtSpace::GRAY, 40.0)};
  for (const ZtVector& c : colours) {
    bool ink = true;
    const double f = rules.CalcCustomMergeFactor(c, ink);
    if (!(f >= 0 && f <= 1)) outcome.fault = "a custom factor outside 0..1";
  }
  try {
    const ZtVector out = rules.Convert(colours[2], colours[1]);
    if (out.GetDim() != 4) outcome.fault = "a converted colour of another channel count";
  } catch (...) {
    outcome.fault = "a conversion raised an exception";
  }
  return outcome;
}

}  // namespace colorexceptionfuzz

#endif
