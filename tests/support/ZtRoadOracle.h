#ifndef TESTS_SUPPORT_ZTROADORACLE_H
#define TESTS_SUPPORT_ZTROADORACLE_H

// The application road's oracle: the targets of a run computed from their
// definition, and the display as a run left it held against them and
// against the profile the run saved, all here and through lcms2, never
// through the library that is tested (it only reads the patch set's
// values and the card in force, as any program reads them).
//
// The targets: the white of the temperature asked (CIE daylight, or a black
// body below 4000 K: KelvinXY of support/ZtDisplayTestKit.h), of the
// chromaticity typed, or the display's own, at the luminance asked; the
// black at that white's chromaticity, at a raised black's luminance or at
// the display's own black's level (least squares); between them the tone
// curve, XYZ(g) = black + (white - black) x curve(g / 255), with the
// curves' own definitions here (a gamma, CIE L*, IEC 61966-2-1's sRGB,
// Rec. 709 inverted); Lab relative to the target white, ΔE2000 by lcms2.
// The automatic gamma is the calibrator's choice for the display: it has no
// curve here.

#include <lcms2.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"
#include "support/ZtRoadDisplays.h"
#include "support/ZtRoadTargets.h"

namespace zttest {

class RoadOracle {
 public:
  // The road's default targets (RoadTargets{}).
  static constexpr double kTargetKelvin = 6500;
  static constexpr double kTargetGamma = 2.2;
  static constexpr double kTargetLuminance = 100;

  // The saved profile against the display it describes (the display's own
  // model through the card the run left), each relative to its own white:
  // lcms2's relative colorimetry of the profile against the display adapted
  // to D50 by the profile's own 'chad' (Bradford without one), ΔE2000; the
  // white the profile names as the display's; the black in cd/m² (the
  // profile's through its 'lumi').
  struct ProfileFigures {
    bool read = false;
    double grayMean = 0, grayMax = 0;  // all 256 grays
    int grayMaxAt = 0;
    double colourMean = 0, colourMax = 0;  // the colours of ProfileColours
    ZtVector colourMaxAt;
    // The same over the colours that the 16-bit XYZ encoding of a
    // version 2 profile holds (the display's colour adapted by the
    // profile's 'chad', each of X, Y and Z from 0 up to 1 + 32767/32768 of
    // the white's Y), and how many it does not hold.
    double encodedColourMax = 0;
    ZtVector encodedColourMaxAt;
    int beyondEncoding = 0;
    // The distance in x y of the white the profile names as the display's
    // (D50 through the inverse of its 'chad') from the display's white.
    double whiteDistance = 0;
    double blackY = 0;         // the profile's black, cd/m²
    double displayBlackY = 0;  // the display's
    std::vector<double> grayDE;
    ZtVector displayWhite;  // the display's white, 50 % gray (128) and black, XYZ in cd/m²
    ZtVector displayGray;
    ZtVector displayBlack;
  };

  // The display as a run left it against the run's targets.
  struct Figures {
    double grayMax = 0;           // ΔE2000 of the 17 grays to the target curve, largest
    double grayMean = 0;          // and mean
    double whiteDE = 0;           // ΔE2000 of the white to the target white
    double whiteY = 0;            // the white's luminance, cd/m²
    double whiteXY[2] = {0, 0};   // the white's chromaticity x, y
    double targetXY[2] = {0, 0};  // the target white's chromaticity x, y
    double targetWhiteY = 0;      // and luminance, cd/m²
    double blackXY[2] = {0, 0};   // the black's chromaticity x, y
    double blackY = 0;            // and luminance, cd/m²
    bool targetCurve = true;      // whether the tone curve has a definition (not the automatic gamma)
    double luminanceOff = 0;      // |Y - target| of the white, cd/m²
    double grayDE76Mean = 0;      // ΔE*ab of the 17 grays, mean
    double whiteDE76 = 0;         // ΔE*ab of the white to the target white at the measured Y
    double profileMean = 0;       // the written profile against the display on the patch set, ΔE2000
    double profileMax = 0;
    ProfileFigures profile;      // the same at 256 grays and the colours
    std::vector<double> grayDE;  // per gray
    std::vector<double> grayY;   // measured and target luminance per gray
    std::vector<double> targetY;
    // Every gray (0 to 255) against the same curve ending at the white
    // reached (its luminance, the target's chromaticity): the tone curve
    // alone, apart from a luminance the display could not reach (the mean
    // over the 17 grays). Each level's figure and target luminance too, as
    // the run's words judge the grays.
    double grayMaxAtWhite = 0;
    double grayMeanAtWhite = 0;
    int grayMaxAtWhiteLevel = 0;
    std::vector<double> grayDEAtWhite;   // per level 0 to 255
    std::vector<double> targetYAtWhite;  // per level 0 to 255
    std::vector<double> grayYAtWhite;    // the display's, per level 0 to 255
  };

  // A run's target on the display it left.
  struct Target {
    ZtVector white;
    ZtVector black;
    std::function<double(double)> curve;  // none for the automatic gamma

    ZtVector Gray(double level) const;
  };

  // The gray levels of the figures: 0, 16, ..., 240, 255.
  static std::vector<double> GrayLevels();
  // The default target white: the 6500 K white at 100 cd/m².
  static ZtVector TargetWhite();
  // The default target of a gray level on a display of that native black:
  // the black at the target white's chromaticity at the native black's
  // level (least squares), the gamma 2.2 curve from there to the white.
  static ZtVector TargetGray(double level, const ZtVector& nativeBlack);
  // A run's target from its definition, on a display whose white reached
  // (Maximum: the luminance it reached) and own black are given.
  static Target TargetOf(const RoadTargets& targets, const ZtVector& reachedWhite,
                         const ZtVector& nativeBlack);
  // The XYZ (on the scale of its definition) of a typed white: x y at
  // Y = 1, X Y Z as they are, L*a*b* relative to D50 (CIE's formulas).
  static ZtVector TypedWhite(const RoadTargets& targets);
  // The part of the way from black to white a gray level (0..1) lies at:
  // a gamma, L* (CIE lightness proportional to the level), the sRGB curve,
  // or HDTV's (the inverse of the Rec. 709 camera curve); none for the
  // automatic gamma and the curves the targets page does not offer.
  static std::function<double(double)> ToneCurve(long tone);
  // u' v' of an XYZ.
  static std::array<double, 2> UV(const ZtVector& xyz);

  // The figures of the display as the run left it (its card table read
  // through this process's own display manager), against the run's targets
  // and the profile saved (none: no profile figures); patches is the patch
  // set's file.
  static Figures Measure(RoadDisplay display, const std::string& patches, const std::string& profilePath,
                         const RoadTargets& targets = {});
  // The profile against the display as the run left it.
  static ProfileFigures ProfileAgainst(RoadDisplay display, const std::string& profilePath);
  // The profile's relative colorimetry (lcms2) against a display at every
  // gray and the colours of ProfileColours, and the two blacks; measure
  // gives the display's XYZ in cd/m² of an RGB colour (0 to 255) as it is
  // shown.
  static ProfileFigures ProfileAgainstMeasured(const std::string& path,
                                               const std::function<ZtVector(const ZtVector&)>& measure);
  // The colours the profile is checked on besides the grays: the cube of
  // the levels 0, 32, 64, 128, 192 and 255 (216 colours, dark ones,
  // primaries and secondaries among them) and mixed colours off its grid.
  static ZtMatrix ProfileColours();
  // A display's colour in a profile's connection space as the profile says
  // it adapted the display's colours: relative to the display's white,
  // through the profile's 'chad' (Bradford without one), as CIELAB (D50).
  static cmsCIELab AdaptedByProfile(cmsHPROFILE profile, const ZtVector& xyz, const ZtVector& white);
};

}  // namespace zttest

#endif
