#ifndef TESTS_SUPPORT_ZTROADTARGETS_H
#define TESTS_SUPPORT_ZTROADTARGETS_H

// A run's targets on the application road, as the targets page takes them;
// the driver (support/ZtRoadDriver.h) sends them, the oracle
// (support/ZtRoadOracle.h) computes what they define. Written with
// designated initializers, naming only what differs from 6500 K, gamma 2.2,
// 100 cd/m² and the display's own black:
//
//     {.kelvin = 3000, .tone = -2, .luminance = 0, .black = "0.5"}
//     {.whiteField = MCTargets::kWhiteXY, .whiteText = "0.4369 0.4041"}

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ZtAppClasses/ZtMessageCodes.h"

namespace zttest {

struct RoadTargets {
  // MCSettingsKelvin: a temperature, or 0 for the display's own white.
  long kelvin = 6500;
  // A white typed in the kelvin's place: its field (MCTargets::kWhiteXY,
  // kWhiteXYZ or kWhiteLab, L*a*b* relative to D50) and its text, such as
  // "0.4369 0.4041"; 0: none.
  long whiteField = 0;
  std::string whiteText{};
  // MCSettingsGamma: a gamma in thousandths, or a curve's code
  // (ZtToneCurves).
  long tone = 2200;
  // cd/m², typed as the luminance field takes it; 0: Maximum, the display's
  // brightest white (MCSettingsBrightness 100).
  double luminance = 100;
  // MCSettingsBlackLuminance, cd/m² ("0": the native black, "-1" the lowest);
  // empty: not sent.
  std::string black = "0";
  // MCSettingsSetCalibrationMode: 2 iterative, 0 profiling only.
  int mode = 2;
  // MCSetProfileType (0 matrix, 1 LUT, 2 plain matrix); < 0: not sent.
  int profileType = -1;
  // MCSetChromaticAdaptation (0 none, 1 von Kries, 2 Bradford, 3 LMS,
  // 4 CAT02); < 0: not sent.
  int adaptation = -1;
  // The guide opened; 0: the one the targets need (Guide()).
  long guide = 0;

  // Whether the white is the display's own.
  bool NativeWhite() const { return kelvin == 0 && whiteField == 0; }
  // The guide opened: the one named, else the product's guide (10017) for
  // the display's own white (its Select Profile page reads the white back
  // for the record) and for profiling only (which it alone offers), and
  // 10009, which calibrates only, for the rest.
  long Guide() const {
    if (guide != 0) return guide;
    return NativeWhite() || mode == 0 ? MCGuideOrvane : MCGuideFendral;
  }
};

// A number as a field takes it typed: the fewest decimals that read back as
// the number ("100", "83.2").
inline std::string RoadNumber(double value) {
  char text[400];
  for (int decimals = 0; decimals <= 17; ++decimals) {
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    if (std::strtod(text, nullptr) == value) break;
  }
  return text;
}

}  // namespace zttest

#endif
