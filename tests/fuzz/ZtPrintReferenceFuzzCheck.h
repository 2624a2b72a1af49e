#ifndef TESTS_FUZZ_ZTPRINTREFERENCEFUZZCHECK_H
#define TESTS_FUZZ_ZTPRINTREFERENCEFUZZCHECK_H

// What the print-reference fuzz target and its corpus test ask of any bytes:
// the reference text (plain or scrambled) reads into device and CIE values
// of the same patches or raises a ZtError; a reference that reads builds its
// scattered-point model, which answers paper white and each primary's full
// and half ink with a colour of three finite values or raises a ZtError.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtEval/ZtDeviceTestGamutVolume.h"
#include "ZtMath/ZtTrafo.h"

namespace referencefuzz {

struct Outcome {
  bool read = false;  // the reference read
  std::string fault;  // empty when nothing went wrong
};

inline Outcome CheckReferenceBytes(const uint8_t* data, size_t size) {
  Outcome outcome;
  ZtMatrix device, cie;
  try {
    ZtDeviceTestGamutVolume::ReadReferenceText(
        ZtString(reinterpret_cast<const char*>(data), static_cast<long>(size), false),
        ZtDeviceTestGamutVolume::kDeviceData, device, cie);
  } catch (const ZtError&) {
    return outcome;
  }
  outcome.read = true;
  if (device.Width() == 0 || device.Width() != cie.Width()) {
    outcome.fault = "sets of different sizes";
    return outcome;
  }
  ZtSmartPtr<ZtTrafo> model;
  try {
    model.Set(ZtDeviceTestGamutVolume::NewReferenceModel(device, cie), true);
  } catch (const ZtError&) {
    return outcome;
  }
  const unsigned long type = device.GetType();
  const ZtVector white = GetWhite(type);
  for (int i = -1; i < 3; ++i) {
    for (const double share : {0.5, 1.0}) {
      ZtVector colour = i < 0 ? white : white + (GetPrimaryColor(type, i) - white) * share;
      colour.SetType(type);
      try {
        const ZtVector answer = model->Transform(colour);
        if (answer.GetDim() != cie.Height()) outcome.fault = "an answer of another dimension";
        for (int c = 0; c < answer.GetDim(); ++c)
          if (!std::isfinite(answer[c])) outcome.fault = "a value that is not finite";
      } catch (const ZtError&) {
      }
      if (!outcome.fault.empty()) return outcome;
    }
  }
  return outcome;
}

}  // namespace referencefuzz

#endif
