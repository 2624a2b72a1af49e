#ifndef ZTMODELS_ZTTARGETLIMITS_H
#define ZTMODELS_ZTTARGETLIMITS_H

#include <string>

class ZtVector;

// The ranges of a display calibration's targets: what the GUI's fields and
// the targets page take from the user (a value outside is refused where it
// is typed) and what values from elsewhere (stored settings, presets,
// reference profiles) are clamped into. A target white must be a colour
// (its chromaticity inside the spectral locus) and have a luminance; the
// colour temperature covers the range the GUI shows; a luminance beyond
// 1000 cd/m2 is no display's white; a black above 10 cd/m2 would leave no
// contrast worth calibrating, and stays below the darkest white (20 cd/m2).
class ZtTargetLimits {
 public:
  static constexpr long kMinKelvin = 2000;
  static constexpr long kMaxKelvin = 9500;
  // cd/m2
  static constexpr double kMinLuminance = 20.0;
  static constexpr double kMaxLuminance = 1000.0;
  static constexpr double kMaxBlackLuminance = 10.0;
  // The lightness of a white given as L*a*b* (relative to D50).
  static constexpr double kMaxLightness = 100.0;

  static bool IsKelvin(long kelvin) { return kelvin >= kMinKelvin && kelvin <= kMaxKelvin; }
  static long ClampKelvin(long kelvin);
  static bool IsLuminance(double luminance) {
    return luminance >= kMinLuminance && luminance <= kMaxLuminance;
  }
  static double ClampLuminance(double luminance);
  // Negative: the display's lowest black; 0: its native black; else up to
  // kMaxBlackLuminance. Not a number is none.
  static bool IsBlackLuminance(double black) { return black <= kMaxBlackLuminance; }
  static double ClampBlackLuminance(double black);
  // A luminance (cd/m2) as the user reads it: as stored, to the hundredth
  // (finer than any instrument repeats), without trailing zeros: "80",
  // "79.82", "20.5"; never cut to a whole number. "-" for one that is not
  // finite.
  static std::string LuminanceText(double luminance);
  // A black luminance (cd/m2) as a profile holds it, to the thousandth (a
  // measured black is 0.488, not 0.4880236564204097), without trailing
  // zeros.
  static std::string BlackLuminanceText(double black);

  // Whether the chromaticity lies inside the spectral locus (closed by the
  // purple line); a point on it is light of one wavelength, no white.
  static bool InsideSpectralLocus(double x, double y);
  // The XYZ (on the scale of the definition) of a white of white mode -1
  // (x y), -2 (X Y Z) or -3 (L* a* b* relative to D50); an empty vector when
  // the definition has another size, a value that is not finite, no
  // luminance (Y or L* 0 or below, L* above 100) or a chromaticity outside
  // the spectral locus.
  static ZtVector WhiteOf(int mode, const ZtVector& definition);
};

#endif
