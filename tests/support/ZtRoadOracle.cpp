/*
 * Works out what a calibrated display should show and how far the display and its saved profile
 * lie from that. Measure loads the card, lets TargetOf turn the run's targets into a white, a
 * black and a tone curve, holds the grays against them and, given a profile path, goes on to the
 * profile. The profile checks bring the display's XYZ to D50 with AdaptedByProfile and compare it
 * with lcms2's prediction. RGB stays on the scale 0 to 255 until it is divided for lcms2; the
 * display's XYZ is in cd/m², connection-space colours are relative to white.
 */
#include "support/ZtRoadOracle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "MCLib/MCTargets.h"
#include "ZtCharts/IT8FormatReader.h"
#include "ZtColor/ZtColorType.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "support/ZtDisplayTestKit.h"

namespace zttest {

namespace {

ZtVector Gray(double level) {
  return ZtVector(3, ZtSpace::RGB, level, level, level);
}

ZtVector FromChromaticity(double x, double y, double Y) {
  return ZtVector(3, ZtSpace::XYZ, x / y * Y, Y, (1 - x - y) / y * Y);
}

// The patch set's RGB values, as the file holds them.
ZtMatrix ReadPatches(const std::string& file) {
  ZtMatrix rgb;
  IT8Format2MatrixReader reader(rgb, ZtSpace::RGB, nullptr);
  reader.ReadFromFile(ZtFileSpec(ZtString(file.c_str())));
  return rgb;
}

// The profile's relative colorimetry (lcms2) against the display through
// its card on the patch set, each relative to its own white.
void ProfileOnPatches(const RoadDisplayModel& display, const ZtMatrix& patches, const std::string& path,
                      RoadOracle::Figures& f) {
  // A profile that does not open leaves profileMean and profileMax at their initial 0, so these
  // two alone do not tell a missing profile from a perfect one; ProfileFigures::read does.
  cmsHPROFILE ours = cmsOpenProfileFromFile(path.c_str(), "r");
  if (!ours) return;
  cmsHPROFILE lab = cmsCreateLab4Profile(cmsD50_xyY());
  cmsHTRANSFORM t =
      cmsCreateTransform(ours, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  if (t) {
    const ZtVector white = display.ThroughCard(Gray(255));
    const int n = patches.Width();
    for (int i = 0; i < n; ++i) {
      const ZtVector rgb = patches.GetColVector(i);
      const double in[3] = {rgb[0] / 255, rgb[1] / 255, rgb[2] / 255};
      cmsCIELab predicted;
      cmsDoTransform(t, in, &predicted, 1);
      const cmsCIELab measured = RoadOracle::AdaptedByProfile(ours, display.ThroughCard(rgb), white);
      const double e = cmsCIE2000DeltaE(&predicted, &measured, 1, 1, 1);
      f.profileMean += e / n;
      f.profileMax = std::max(f.profileMax, e);
    }
    cmsDeleteTransform(t);
  }
  cmsCloseProfile(lab);
  cmsCloseProfile(ours);
}

// The lambda holds display by reference, which is sound because ProfileAgainstMeasured calls it
// only before it returns.
RoadOracle::ProfileFigures ProfileThroughCard(const RoadDisplayModel& display, const std::string& path) {
  return RoadOracle::ProfileAgainstMeasured(path,
                                            [&](const ZtVector& rgb) { return display.ThroughCard(rgb); });
}

}  // namespace

// --- Targets ------------------------------------------------------------------------------------

ZtVector RoadOracle::Target::Gray(double level) const {
  // The curve must be set: calling an empty std::function throws. Measure therefore tests
  // targetCurve before it asks for a gray.
  const double t = curve(level / 255.0);
  ZtVector xyz(3, ZtSpace::XYZ, 0.0, 0.0, 0.0);
  for (int i = 0; i < 3; ++i) xyz[i] = black[i] + (white[i] - black[i]) * t;
  return xyz;
}

std::vector<double> RoadOracle::GrayLevels() {
  std::vector<double> levels;
  // The last step, 16 x 16 = 256, is cut to 255, so there are 17 levels and the white is one of
  // them.
  for (int i = 0; i <= 16; ++i) levels.push_back(std::min(255.0, 16.0 * i));
  return levels;
}

ZtVector RoadOracle::TargetWhite() {
  return KelvinWhite(kTargetKelvin, kTargetLuminance);
}

ZtVector RoadOracle::TargetGray(double level, const ZtVector& nativeBlack) {
  const ZtVector white = TargetWhite();
  // The s that brings s x white closest to the native black in XYZ, dot(black, white) / dot(white,
  // white). A black of 0.2 0.2 0.3 under a white of 95 100 109 gives 71.7 / 30906 = 0.00232, a
  // target black of 0.232 cd/m² in the white's chromaticity.
  const double s = (nativeBlack[0] * white[0] + nativeBlack[1] * white[1] + nativeBlack[2] * white[2]) /
                   (white[0] * white[0] + white[1] * white[1] + white[2] * white[2]);
  const double t = std::pow(level / 255.0, kTargetGamma);
  ZtVector xyz(3, ZtSpace::XYZ, 0.0, 0.0, 0.0);
  for (int i = 0; i < 3; ++i) xyz[i] = s * white[i] + (white[i] - s * white[i]) * t;
  return xyz;
}

RoadOracle::Target RoadOracle::TargetOf(const RoadTargets& targets, const ZtVector& reachedWhite,
                                        const ZtVector& nativeBlack) {
  Target target;
  // The reached white's chromaticity stands unless something was asked; a typed white goes before
  // a temperature when both are set.
  double x = reachedWhite[0] / reachedWhite.Sum(), y = reachedWhite[1] / reachedWhite.Sum();
  if (targets.whiteField != 0) {
    const ZtVector typed = TypedWhite(targets);
    x = typed[0] / typed.Sum();
    y = typed[1] / typed.Sum();
  } else if (targets.kelvin > 0) {
    const std::array<double, 2> xy = KelvinXY(static_cast<double>(targets.kelvin));
    x = xy[0];
    y = xy[1];
  }
  // Only the chromaticity of a typed white counts; its own Y is replaced here, by the luminance
  // asked or, with none asked, by the one reached.
  const double luminance = targets.luminance > 0 ? targets.luminance : reachedWhite[1];
  target.white = FromChromaticity(x, y, luminance);
  const ZtVector& w = target.white;
  const double raised = targets.black.empty() ? 0.0 : std::atof(targets.black.c_str());
  // A raised black counts only above the display's own, since the display cannot go darker. With a
  // white of 100, 0.5 asked over a native 0.2 gives s = 0.005 and a black Y of exactly 0.5; over a
  // native 0.8 the least-squares level is taken instead.
  const double s = raised > nativeBlack[1]
                       ? raised / w[1]
                       : (nativeBlack[0] * w[0] + nativeBlack[1] * w[1] + nativeBlack[2] * w[2]) /
                             (w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
  target.black = ZtVector(3, ZtSpace::XYZ, s * w[0], s * w[1], s * w[2]);
  target.curve = ToneCurve(targets.tone);
  return target;
}

ZtVector RoadOracle::TypedWhite(const RoadTargets& targets) {
  // Values that the text does not supply stay 0, as the third does for a typed x y.
  double v[3] = {0, 0, 0};
  std::sscanf(targets.whiteText.c_str(), "%lf %lf %lf", &v[0], &v[1], &v[2]);
  if (targets.whiteField == MCTargets::kWhiteXY) return FromChromaticity(v[0], v[1], 1.0);
  if (targets.whiteField == MCTargets::kWhiteXYZ) return ZtVector(3, ZtSpace::XYZ, v[0], v[1], v[2]);
  // The inverse of the CIELAB formulas: L* 100 with a* and b* 0 makes all three terms 1 and
  // returns D50 itself, 0.9642 1 0.8249.
  const double fy = (v[0] + 16) / 116, fx = fy + v[1] / 500, fz = fy - v[2] / 200;
  const auto f = [](double t) {
    // The cube and the straight line meet at 6/29, which is L* 8: (8 + 16) / 116. Below it the
    // cube alone would be wrong for dark whites.
    return t > 6.0 / 29 ? t * t * t : 3 * (6.0 / 29) * (6.0 / 29) * (t - 4.0 / 29);
  };
  return ZtVector(3, ZtSpace::XYZ, 0.9642 * f(fx), f(fy), 0.8249 * f(fz));
}

std::function<double(double)> RoadOracle::ToneCurve(long tone) {
  // Positive tones are a gamma in thousandths: 2200 becomes 2.2, which puts level 0.5 at 0.218 of
  // the way.
  if (tone > 0) {
    const double gamma = tone / 1000.0;
    return [gamma](double v) { return std::pow(v, gamma); };
  }
  // Tones of 0 and below are codes, not numbers to compute with. At level 0.5 the three curves
  // give 0.184 (L*), 0.214 (sRGB) and 0.260 (Rec. 709 inverted); any other code returns an empty
  // function, which TargetOf passes on.
  switch (tone) {
    case -2:
      return [](double v) {
        const double lightness = 100.0 * v;
        return lightness > 8.0 ? std::pow((lightness + 16.0) / 116.0, 3.0) : lightness / 903.3;
      };
    case -4:
      return [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    case -14:
      return [](double v) { return v < 0.081 ? v / 4.5 : std::pow((v + 0.099) / 1.099, 1.0 / 0.45); };
    default:
      return {};
  }
}

std::array<double, 2> RoadOracle::UV(const ZtVector& xyz) {
  // For X 95.04, Y 100, Z 108.91 the divisor is 1921.8, giving u' 0.1978 and v' 0.4683. An XYZ of
  // all zeros has no chromaticity and would divide by 0.
  const double d = xyz[0] + 15 * xyz[1] + 3 * xyz[2];
  return {4 * xyz[0] / d, 9 * xyz[1] / d};
}

// --- The display against them ------------------------------------------------------------------------

RoadOracle::Figures RoadOracle::Measure(RoadDisplay which, const std::string& patches,
                                        const std::string& profilePath, const RoadTargets& targets) {
  // The display manager has to be initialised before LoadCard, which takes the card table in force
  // from it; all ThroughCard figures below depend on that table.
  ZtMonitorMgr::Instance()->Init();
  RoadDisplayModel display(which);
  display.LoadCard();
  Figures f;
  const ZtVector white = display.ThroughCard(Gray(255));
  // The black is taken past the card, unlike the white: a card that lifts level 0 would otherwise
  // lift the target with it and hide the error.
  const ZtVector nativeBlack = display.Native(Gray(0));
  const Target target = TargetOf(targets, white, nativeBlack);
  const ZtVector& targetWhite = target.white;

  const std::vector<double> levels = GrayLevels();
  const double n = static_cast<double>(levels.size());
  f.targetCurve = static_cast<bool>(target.curve);
  for (double level : levels) {
    const ZtVector m = display.ThroughCard(Gray(level));
    f.grayY.push_back(m[1]);
    // Without a curve only grayY is filled; grayDE and targetY stay empty, so the three cannot be
    // indexed together unless targetCurve is true.
    if (!f.targetCurve) continue;
    const ZtVector t = target.Gray(level);
    const double e = DeltaE2000(m, t, targetWhite);
    f.grayDE.push_back(e);
    f.targetY.push_back(t[1]);
    f.grayMax = std::max(f.grayMax, e);
    f.grayMean += e / n;
    f.grayDE76Mean += DeltaE76(m, t, targetWhite) / n;
  }
  if (f.targetCurve) {
    RoadTargets atWhite = targets;
    // The whole target is computed again, not just scaled: with 100 cd/m² asked and 92 reached,
    // the curve ends at 92 while a raised black of 0.5 keeps its 0.5.
    atWhite.luminance = white[1];
    const Target reached = TargetOf(atWhite, white, nativeBlack);
    for (double level : levels)
      f.grayMeanAtWhite +=
          DeltaE2000(display.ThroughCard(Gray(level)), reached.Gray(level), reached.white) / n;
    // Every level, as the run's words judge them.
    for (int level = 0; level <= 255; ++level) {
      const ZtVector shown = display.ThroughCard(Gray(level));
      const ZtVector aim = reached.Gray(level);
      const double e = DeltaE2000(shown, aim, reached.white);
      f.grayDEAtWhite.push_back(e);
      f.targetYAtWhite.push_back(aim[1]);
      f.grayYAtWhite.push_back(shown[1]);
      // The strict comparison keeps the darkest level when several share the largest difference.
      if (e > f.grayMaxAtWhite) {
        f.grayMaxAtWhite = e;
        f.grayMaxAtWhiteLevel = level;
      }
    }
  }
  f.whiteDE = DeltaE2000(white, targetWhite, targetWhite);
  f.whiteY = white[1];
  f.whiteXY[0] = white[0] / white.Sum();
  f.whiteXY[1] = white[1] / white.Sum();
  f.targetXY[0] = targetWhite[0] / targetWhite.Sum();
  f.targetXY[1] = targetWhite[1] / targetWhite.Sum();
  f.targetWhiteY = targetWhite[1];
  f.luminanceOff = std::fabs(white[1] - targetWhite[1]);
  ZtVector scaledTarget = targetWhite;
  // The target is brought to the measured Y, so lightness drops out and whiteDE76 shows the colour
  // error alone; whiteDE above also counts a missed luminance.
  scaledTarget *= white[1] / targetWhite[1];
  f.whiteDE76 = DeltaE76(white, scaledTarget, scaledTarget);
  const ZtVector black = display.ThroughCard(Gray(0));
  f.blackXY[0] = black[0] / black.Sum();
  f.blackXY[1] = black[1] / black.Sum();
  f.blackY = black[1];
  if (!profilePath.empty()) {
    ProfileOnPatches(display, ReadPatches(patches), profilePath, f);
    f.profile = ProfileThroughCard(display, profilePath);
  }
  return f;
}

RoadOracle::ProfileFigures RoadOracle::ProfileAgainst(RoadDisplay which, const std::string& profilePath) {
  ZtMonitorMgr::Instance()->Init();
  RoadDisplayModel display(which);
  display.LoadCard();
  return ProfileThroughCard(display, profilePath);
}

RoadOracle::ProfileFigures RoadOracle::ProfileAgainstMeasured(
    const std::string& path, const std::function<ZtVector(const ZtVector&)>& measure) {
  ProfileFigures f;
  cmsHPROFILE ours = cmsOpenProfileFromFile(path.c_str(), "r");
  if (!ours) return f;
  cmsHPROFILE lab = cmsCreateLab4Profile(cmsD50_xyY());
  cmsHPROFILE xyz = cmsCreateXYZProfile();
  cmsHTRANSFORM toLab =
      cmsCreateTransform(ours, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  cmsHTRANSFORM toXYZ =
      cmsCreateTransform(ours, TYPE_RGB_DBL, xyz, TYPE_XYZ_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  // The tag's memory belongs to the profile, so it is not freed here and must be used before ours
  // is closed. A profile without 'lumi' is returned with read still false.
  const auto* lumi = static_cast<const cmsCIEXYZ*>(cmsReadTag(ours, cmsSigLuminanceTag));
  if (toLab && toXYZ && lumi) {
    f.read = true;
    const ZtVector white = measure(Gray(255));
    const Matrix3 adapt = LcmsAdaptation(ours);
    // The white the profile names as the display's: D50 taken back
    // through the inverse of 'chad'.
    const Matrix3 unadapt = Inverse(adapt);
    const double d50[3] = {cmsD50_XYZ()->X, cmsD50_XYZ()->Y, cmsD50_XYZ()->Z};
    double named[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) named[i] += unadapt[i][k] * d50[k];
    // Dividing by the sums removes the scale, so the named white, relative to a Y near 1, can be
    // compared with a white in cd/m².
    const double namedSum = named[0] + named[1] + named[2], whiteSum = white.Sum();
    f.whiteDistance =
        std::hypot(named[0] / namedSum - white[0] / whiteSum, named[1] / namedSum - white[1] / whiteSum);
    const auto deltaE = [&](const ZtVector& rgb) {
      const double in[3] = {rgb[0] / 255, rgb[1] / 255, rgb[2] / 255};
      cmsCIELab predicted;
      cmsDoTransform(toLab, in, &predicted, 1);
      const cmsCIELab measured = AdaptedByProfile(ours, measure(rgb), white);
      return cmsCIE2000DeltaE(&predicted, &measured, 1, 1, 1);
    };
    for (int g = 0; g < 256; ++g) {
      const double e = deltaE(Gray(g));
      f.grayDE.push_back(e);
      f.grayMean += e / 256;
      if (e > f.grayMax) {
        f.grayMax = e;
        f.grayMaxAt = g;
      }
    }
    const ZtMatrix colours = ProfileColours();
    for (int i = 0; i < colours.Width(); ++i) {
      const double e = deltaE(colours.GetColVector(i));
      f.colourMean += e / colours.Width();
      if (e > f.colourMax) {
        f.colourMax = e;
        f.colourMaxAt = colours.GetColVector(i);
      }
      const cmsCIELab shown = AdaptedByProfile(ours, measure(colours.GetColVector(i)), white);
      cmsCIEXYZ encoded;
      // Lab goes back to XYZ because the encoding limits apply to X, Y and Z, with the white's Y
      // as 1.
      cmsLab2XYZ(cmsD50_XYZ(), &encoded, &shown);
      const double top = 1.0 + 32767.0 / 32768.0;
      // A saturated colour can fall below 0 once adapted. Such a colour is counted and kept out of
      // encodedColourMax, but it has already entered colourMean and colourMax.
      if (std::min({encoded.X, encoded.Y, encoded.Z}) < 0 ||
          std::max({encoded.X, encoded.Y, encoded.Z}) > top) {
        ++f.beyondEncoding;
      } else if (e > f.encodedColourMax) {
        f.encodedColourMax = e;
        f.encodedColourMaxAt = colours.GetColVector(i);
      }
    }
    // The profile's black as the display's: its relative colorimetry
    // taken back from D50 through the inverse of 'chad' (a white far
    // from D50 moves a colour's luminance too), on the scale of 'lumi'.
    const double black[3] = {0, 0, 0};
    cmsCIEXYZ relative;
    cmsDoTransform(toXYZ, black, &relative, 1);
    // Only the Y row of the inverse is needed for a luminance. Were 'chad' the identity, a
    // relative Y of 0.002 and a 'lumi' of 120 would give 0.24 cd/m².
    f.blackY =
        (unadapt[1][0] * relative.X + unadapt[1][1] * relative.Y + unadapt[1][2] * relative.Z) * lumi->Y;
    f.displayBlackY = measure(Gray(0))[1];
    f.displayWhite = white;
    f.displayGray = measure(Gray(128));
    f.displayBlack = measure(Gray(0));
  }
  if (toLab) cmsDeleteTransform(toLab);
  if (toXYZ) cmsDeleteTransform(toXYZ);
  cmsCloseProfile(xyz);
  cmsCloseProfile(lab);
  cmsCloseProfile(ours);
  return f;
}

ZtMatrix RoadOracle::ProfileColours() {
  const double levels[] = {0, 32, 64, 128, 192, 255};
  const double mixed[][3] = {{200, 100, 50}, {50, 100, 200}, {100, 200, 50}, {30, 200, 60},
                             {230, 230, 20}, {20, 60, 30},   {250, 180, 160}};
  ZtMatrix rgb(3, 216 + static_cast<int>(std::size(mixed)), ZtSpace::RGB);
  int i = 0;
  // Blue runs fastest, so a cube colour sits in column 36r + 6g + b of its level indices: 32 0 64
  // is column 38. The index i runs on, putting the mixed colours from column 216.
  for (double r : levels)
    for (double g : levels)
      for (double b : levels) rgb.SetColVector(i++, ZtVector(3, ZtSpace::RGB, r, g, b));
  for (const auto& m : mixed) rgb.SetColVector(i++, ZtVector(3, ZtSpace::RGB, m[0], m[1], m[2]));
  return rgb;
}

cmsCIELab RoadOracle::AdaptedByProfile(cmsHPROFILE profile, const ZtVector& xyz, const ZtVector& white) {
  if (!cmsIsTag(profile, cmsSigChromaticAdaptationTag)) return LabAdaptedToD50(xyz, white);
  const Matrix3 adapt = LcmsAdaptation(profile);
  double relative[3] = {0, 0, 0};
  // Dividing by the white's Y alone keeps its tint: the display's white becomes L* 100 with a* and
  // b* 0 only if 'chad' really takes it to D50, so a profile that names the wrong white shows it
  // as a difference.
  for (int i = 0; i < 3; ++i)
    relative[i] = (adapt[i][0] * xyz[0] + adapt[i][1] * xyz[1] + adapt[i][2] * xyz[2]) / white[1];
  const cmsCIEXYZ connection{relative[0], relative[1], relative[2]};
  cmsCIELab lab;
  cmsXYZ2Lab(cmsD50_XYZ(), &lab, &connection);
  return lab;
}

}  // namespace zttest
