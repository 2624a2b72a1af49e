// Gamut hulls, the device boundary search and the CIE separation with lcms2
// as the device model: colord's sRGB and Adobe RGB profiles and
// Ghostscript's default CMYK profile, each to lcms2's Lab (D50), relative
// colorimetric.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtGamut/ZtCIESeparation.h"
#include "ZtGamut/ZtGamut.h"
#include "ZtGamut/ZtGamutMapping.h"
#include "support/ZtFigures.h"
#include "support/ZtLcmsTrafo.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztgamutpeer_test {

const char* const kSRGB = "/usr/share/color/icc/colord/sRGB.icc";
const char* const kAdobeRGB = "/usr/share/color/icc/colord/AdobeRGB1998.icc";
const char* const kDefaultCMYK = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

struct ProfileCloser {
  void operator()(void* p) const { cmsCloseProfile(p); }
};
using ProfilePtr = std::unique_ptr<void, ProfileCloser>;

ProfilePtr OpenProfile(const char* path) {
  if (!std::filesystem::exists(path)) return ProfilePtr();
  return ProfilePtr(cmsOpenProfileFromFile(path, "r"));
}

// A device profile to Lab (D50), relative colorimetric, as our transform.
std::unique_ptr<zttest::LcmsTrafo> ToLab(const char* path) {
  ProfilePtr device = OpenProfile(path);
  if (!device) return nullptr;
  ProfilePtr lab(cmsCreateLab4Profile(nullptr));
  auto trafo =
      std::make_unique<zttest::LcmsTrafo>(device.get(), lab.get(), INTENT_RELATIVE_COLORIMETRIC, false);
  if (!trafo->Ready()) return nullptr;
  return trafo;
}

// The exact volume (cubic Lab units) enclosed by the image of the RGB cube's
// surface: each face cut into n x n squares of two triangles, oriented
// outwards in RGB, and the signed tetrahedra from the origin summed.
double EnclosedVolume(zttest::LcmsTrafo& device, int n) {
  auto lab = [&](int axis, double w, double u, double v) {
    double rgb[3];
    rgb[axis] = w;
    rgb[(axis + 1) % 3] = u;
    rgb[(axis + 2) % 3] = v;
    return device.Transform(ZtVector(3, ZtSpace::RGB, 255 * rgb[0], 255 * rgb[1], 255 * rgb[2]));
  };
  auto tetrahedron = [](const ZtVector& a, const ZtVector& b, const ZtVector& c) {
    return (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
            a[2] * (b[0] * c[1] - b[1] * c[0])) /
           6.0;
  };
  double volume = 0;
  for (int axis = 0; axis < 3; ++axis) {
    for (int side = 0; side < 2; ++side) {
      // (u, v, axis) is right-handed: the outward normal of the face at 1
      // goes with (u, v), that of the face at 0 against it.
      const double sign = side == 1 ? 1.0 : -1.0;
      for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
          const double u0 = double(i) / n, u1 = double(i + 1) / n, v0 = double(j) / n, v1 = double(j + 1) / n;
          const ZtVector p00 = lab(axis, side, u0, v0), p10 = lab(axis, side, u1, v0);
          const ZtVector p11 = lab(axis, side, u1, v1), p01 = lab(axis, side, u0, v1);
          volume += sign * (tetrahedron(p00, p10, p11) + tetrahedron(p00, p11, p01));
        }
      }
    }
  }
  return std::fabs(volume);
}

TEST(ZtGamutPeerTest, VolumesAgreeWithTheEnclosedVolumeOfLcms2sDevices) {
  auto srgb = ToLab(kSRGB);
  auto adobe = ToLab(kAdobeRGB);
  if (!srgb || !adobe) ZT_SKIP_WITHOUT_TOOL() << "colord-data's sRGB.icc and AdobeRGB1998.icc are needed";
  const double exactSRGB = EnclosedVolume(*srgb, 48);
  const double exactAdobe = EnclosedVolume(*adobe, 48);

  ZtGamut srgbHull, adobeHull;
  srgbHull.CalcGamutPoints(srgb.get(), 0);
  adobeHull.CalcGamutPoints(adobe.get(), 0);
  double adobeVolume = 0, intersection = 0, unionVolume = 0;
  const double srgbVolume = srgbHull.GamutVolume(&adobeHull, &adobeVolume, &intersection, &unionVolume);

  std::printf("  enclosed volume: sRGB %.0f, Adobe RGB %.0f\n", exactSRGB, exactAdobe);
  zttest::FigureNear("GamutVolume sRGB.icc / enclosed", srgbVolume / exactSRGB, 1.0, 0.03);
  zttest::FigureNear("GamutVolume AdobeRGB1998.icc / enclosed", adobeVolume / exactAdobe, 1.0, 0.03);
  zttest::FigureNear("intersection / sRGB volume", intersection / srgbVolume, 1.0, 0.01);
  zttest::FigureNear("union / Adobe RGB volume", unionVolume / adobeVolume, 1.0, 0.01);
  // The same hull asked alone.
  EXPECT_DOUBLE_EQ(adobeHull.GamutVolume(nullptr, nullptr, nullptr, nullptr), adobeVolume);
}

TEST(ZtGamutPeerTest, BoundarySearchAlongTheWhiteEndsAtFullRGB) {
  ProfilePtr srgbProfile = OpenProfile(kSRGB);
  if (!srgbProfile) ZT_SKIP_WITHOUT_TOOL() << "colord-data's sRGB.icc is needed";
  ProfilePtr xyz(cmsCreateXYZProfile());
  zttest::LcmsTrafo toRGB(xyz.get(), srgbProfile.get(), INTENT_RELATIVE_COLORIMETRIC, true);
  ASSERT_TRUE(toRGB.Ready());
  const ZtVector white = D50XYZ();
  for (double tolerance : {0.02, 0.0}) {
    ZtVector point = white, device;
    const double t = FindDCSBoundary(toRGB, white, white, point, device, tolerance);
    const double margin = 255 * (tolerance > 0 ? tolerance : 1.0 / 255);
    EXPECT_NEAR(device.Max(), 255 - margin, 0.01) << tolerance;
    EXPECT_LE(255 - device.Max(), margin + 0.01) << tolerance;
    // The line runs through (1 + t) white: t = 0 is the profile's own white
    // (RGB 255), so the edge lies just below it.
    EXPECT_GT(t, -0.1) << tolerance;
    EXPECT_LT(t, 0.0) << tolerance;
    EXPECT_TRUE(zttest::VectorNear(point, white * (1 + t), 1e-9)) << tolerance;
  }
}

TEST(ZtGamutPeerTest, KindTwoSeparatesForLcms2sCMYKPrinter) {
  auto printer = ToLab(kDefaultCMYK);
  if (!printer) ZT_SKIP_WITHOUT_TOOL() << "libgs-common's default_cmyk.icc is needed";
  ZtCIESeparation separation(2);
  separation.Setup(printer.get());
  const ZtCIESeparationBase& base = *separation.GetSeparation();
  EXPECT_EQ(base.GetBlackChannel(), 3);

  // Each chromatic primary's own colour gives that ink alone (black aside),
  // before the curves.
  for (int i = 0; i < 3; ++i) {
    const ZtVector target = printer->Transform(GetPrimaryColor(ZtSpace::CMYK, i));
    const ZtVector reached = printer->Transform(separation.Transform(target));
    const cmsCIELab a{target[0], target[1], target[2]}, b{reached[0], reached[1], reached[2]};
    zttest::Figure("kind 2 on default_cmyk.icc: dE2000 of primary " + std::to_string(i),
                   cmsCIE2000DeltaE(&a, &b, 1, 1, 1), 6);
    const ZtVector raw = base.GetCurves().DeLinearize(
        separation.Transform(printer->Transform(GetPrimaryColor(ZtSpace::CMYK, i))));
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(raw[j], i == j ? 100 : 0, 1e-6) << i << " " << j;
  }

  // In-gamut targets: the printer's own colours of a CMY grid; the
  // separation's CMYK back through lcms2 measured by ΔE2000.
  double sum = 0, worst = 0;
  int count = 0;
  for (double c : {0.0, 50.0, 100.0})
    for (double m : {0.0, 50.0, 100.0})
      for (double y : {0.0, 50.0, 100.0}) {
        const ZtVector target = printer->Transform(ZtVector(4, ZtSpace::CMYK, c, m, y, 0.0));
        const ZtVector reached = printer->Transform(separation.Transform(target));
        const cmsCIELab a{target[0], target[1], target[2]}, b{reached[0], reached[1], reached[2]};
        const double dE = cmsCIE2000DeltaE(&a, &b, 1, 1, 1);
        sum += dE;
        worst = std::max(worst, dE);
        ++count;
      }
  // Kind 2 weighs each ink by hue nearness to the ink's own colour alone and
  // adds black by lightness: the primaries land within a few units, mixtures
  // between two primaries' hues (red, blue) get too little of both inks.
  // Measured: mean 16.1, largest 35.3 (CMY 100 100 0).
  zttest::Figure("kind 2 on default_cmyk.icc: mean dE2000 of 27 CMY targets", sum / count, 17);
  zttest::Figure("kind 2 on default_cmyk.icc: largest dE2000", worst, 37);
}

}  // namespace ztgamutpeer_test
