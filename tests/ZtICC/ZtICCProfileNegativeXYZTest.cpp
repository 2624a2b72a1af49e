// The reference validator's rule that no tag of type 'XYZ ' holds a
// negative number ("NonCompliant! - redColorantTag::XYZ - XYZNumber:
// Negative Z value!"), held against every display profile the writer makes
// over the whites, adaptations, profile types and versions the pages offer,
// on a display of sRGB's primaries and on a wide one, each with a black of
// another colour than its white (the profiles of the other classes are
// held to it in ZtICCProfileVersionRulesTest). Adapted to D50 from a bluish white red's Z falls
// below 0, from a magenta or red one green's X, and a tinted black's
// components with them. The colorants still add up to the white, and lcms2
// reads every profile.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtICC/ZtICCNegativeXYZ.h"
#include "ZtICC/ZtICCProfileMntr.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"
#include "ZtModels/ZtMonitorTrafo.h"
#include "support/ZtTestKit.h"

namespace zticcprofilenegativexyz_test {

constexpr int kV2 = ZtICCProfileBasic::kFormatVersion2;
constexpr int kV4 = ZtICCProfileBasic::kFormatVersion4;

struct Chromaticity {
  double x;
  double y;
};

// A display: its primaries' chromaticities, and the black's light in
// cd/m² at a chromaticity of its own.
struct Display {
  const char* name;
  Chromaticity red, green, blue, black;
  double blackLuminance;
};

const Display kDisplays[] = {
    {"sRGB primaries", {0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}, {0.28, 0.27}, 0.2},
    {"wide", {0.68, 0.31}, {0.21, 0.71}, {0.15, 0.05}, {0.265, 0.25}, 0.25},
};

// The whites the targets page takes: temperatures from 2000 K to 9500 K
// and any chromaticity (the magenta, purple and red ones the issue named).
const struct {
  const char* name;
  Chromaticity white;
} kWhites[] = {
    {"9500 K", {0.2818, 0.2956}},        {"6500 K", {0.3127, 0.3290}},
    {"3000 K", {0.4369, 0.4041}},        {"2000 K", {0.5267, 0.4133}},
    {"magenta 0.42 0.30", {0.42, 0.30}}, {"magenta 0.4303 0.2680", {0.4303, 0.2680}},
    {"purple 0.35 0.22", {0.35, 0.22}},  {"red 0.50 0.33", {0.50, 0.33}},
};

ZtVector XYZOf(Chromaticity c, double luminance) {
  return ZtVector(3, ZtSpace::XYZ, c.x / c.y * luminance, luminance, (1 - c.x - c.y) / c.y * luminance);
}

// The display driven to the white at 100 cd/m²: each primary's gain solves
// primaries x gains = white less black; tone curves of gamma 2.2.
struct DisplayAt {
  ZtMatrix primaries{3, 3};
  ZtVector black;

  DisplayAt(const Display& display, Chromaticity white)
      : black(XYZOf(display.black, display.blackLuminance)) {
    ZtMatrix unit(3, 3);
    const Chromaticity chromaticities[3] = {display.red, display.green, display.blue};
    for (int c = 0; c < 3; ++c) unit.SetColVector(c, XYZOf(chromaticities[c], 1.0));
    ZtVector above = XYZOf(white, 100.0);
    for (int k = 0; k < 3; ++k) above[k] -= black[k];
    above.SetType(0);
    const ZtVector gains = unit.Inv(true) * above;
    for (int c = 0; c < 3; ++c) {
      for (int k = 0; k < 3; ++k) primaries(k, c) = unit(k, c) * gains[c];
    }
  }

  ZtVector Measure(const ZtVector& rgb) const {
    ZtVector xyz(3, ZtSpace::XYZ, black[0], black[1], black[2]);
    for (int c = 0; c < 3; ++c) {
      const double light = std::pow(std::fmax(rgb[c], 0.0) / 255.0, 2.2);
      for (int k = 0; k < 3; ++k) xyz[k] += primaries(k, c) * light;
    }
    return xyz;
  }
};

// The display model as the calibration builds it, from a cube of readings.
void Fit(const DisplayAt& display, ZtMonitorTrafo& model) {
  const int n = 5;
  ZtMatrix rgb(3, n * n * n, ZtSpace::RGB), xyz(3, n * n * n, ZtSpace::XYZ);
  for (int i = 0; i < n * n * n; ++i) {
    const ZtVector colour(3, ZtSpace::RGB, 255.0 * (i / (n * n)) / (n - 1), 255.0 * (i / n % n) / (n - 1),
                          255.0 * (i % n) / (n - 1));
    rgb.SetColVector(i, colour);
    xyz.SetColVector(i, display.Measure(colour));
  }
  model.Init();
  model.SetColors(rgb, xyz);
  model.CalcCurve(rgb, xyz);
  model.CalcCorrection(rgb, xyz);
}

double Number(const std::string& bytes, const char (&signature)[5], int index) {
  const uint32_t wanted = ZtICCSig(signature);
  const uint32_t count = zticc_test::NegativeXYZRead32(bytes, 128);
  for (uint32_t i = 0; i < count; ++i) {
    if (zticc_test::NegativeXYZRead32(bytes, 132 + 12 * i) != wanted) continue;
    const uint32_t offset = zticc_test::NegativeXYZRead32(bytes, 136 + 12 * i);
    return static_cast<int32_t>(zticc_test::NegativeXYZRead32(bytes, offset + 8 + 4 * index)) / 65536.0;
  }
  ADD_FAILURE() << "no " << signature;
  return 0;
}

void WriteDisplayProfile(ZtMonitorTrafo& model, int adaptation, bool lut, int format,
                         const std::string& path) {
  ZtICCProfileMntr* profile = new ZtICCProfileMntr();
  if (format == kV4) profile->Header()->version = ZtICCProfileBasic::kVersion4;
  profile->SetColors(model, adaptation, true);
  profile->SetGamma(ZtVector(3, ZtSpace::RGB, 2.2, 2.2, 2.2));
  if (lut) profile->FillLUTTags(model, 5, adaptation);
  profile->AddDescriptionTag("display", 0);
  profile->WriteFile(ZtFileSpec(zttest::Text(path)), format, 0, true);
  profile->Delete();
}

// The colour cube's corners as lcms2 renders a profile (relative
// colorimetric, Lab).
std::array<cmsCIELab, 8> CornersByLcms(const std::string& path) {
  std::array<cmsCIELab, 8> lab{};
  cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
  cmsHPROFILE pcs = cmsCreateLab4Profile(cmsD50_xyY());
  cmsHTRANSFORM t =
      profile ? cmsCreateTransform(profile, TYPE_RGB_DBL, pcs, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0)
              : nullptr;
  for (int node = 0; node < 8 && t; ++node) {
    const double rgb[3] = {double(node >> 2 & 1), double(node >> 1 & 1), double(node & 1)};
    cmsDoTransform(t, rgb, &lab[static_cast<size_t>(node)], 1);
  }
  if (t) cmsDeleteTransform(t);
  cmsCloseProfile(pcs);
  if (profile) cmsCloseProfile(profile);
  return lab;
}

// A version 2 matrix profile shows the colour cube's corners as the
// version 4 profile of the same display does through its float twin (the
// display's own colorants) within ΔE2000 1, whether it keeps the
// display's own colorants or the nearest non-negative ones.
TEST(ZtICCProfileNegativeXYZTest, AVersion2MatrixProfileShowsTheDisplayAsTheFloatTwinDoes) {
  const zttest::TempFolder folder;
  int index = 0;
  for (const Display& display : kDisplays) {
    for (const auto& white : kWhites) {
      const DisplayAt shown(display, white.white);
      ZtMonitorTrafo model;
      Fit(shown, model);
      for (int adaptation = 0; adaptation <= 5; ++adaptation) {
        SCOPED_TRACE(std::string(display.name) + ", " + white.name + ", adaptation " +
                     std::to_string(adaptation));
        const std::string v2 = folder.Path(std::to_string(index++) + ".icc");
        const std::string v4 = folder.Path(std::to_string(index++) + ".icc");
        WriteDisplayProfile(model, adaptation, false, kV2, v2);
        WriteDisplayProfile(model, adaptation, false, kV4, v4);
        const std::array<cmsCIELab, 8> a = CornersByLcms(v2), b = CornersByLcms(v4);
        double largest = 0;
        for (size_t node = 0; node < 8; ++node)
          largest = std::max(largest, cmsCIE2000DeltaE(&a[node], &b[node], 1, 1, 1));
        EXPECT_LE(largest, 1.0);
      }
    }
  }
}

TEST(ZtICCProfileNegativeXYZTest, NoDisplayProfileHoldsANegativeXYZNumberAndItsColorantsAddUpToTheWhite) {
  const zttest::TempFolder folder;
  int index = 0;
  int checked = 0;
  int keptTrue = 0;
  for (const Display& display : kDisplays) {
    for (const auto& white : kWhites) {
      const DisplayAt shown(display, white.white);
      ZtMonitorTrafo model;
      Fit(shown, model);
      for (int adaptation = 0; adaptation <= 5; ++adaptation) {
        for (const bool lut : {false, true}) {
          for (const int format : {kV2, kV4}) {
            const std::string what = std::string(display.name) + ", " + white.name + ", adaptation " +
                                     std::to_string(adaptation) + (lut ? ", LUT" : ", matrix") +
                                     (format == kV4 ? ", version 4" : ", version 2");
            SCOPED_TRACE(what);
            const std::string path = folder.Path(std::to_string(index++) + ".icc");
            WriteDisplayProfile(model, adaptation, lut, format, path);
            const std::string bytes = zttest::ReadFile(path);
            // A version 2 matrix profile, which can hold no float twin, keeps
            // the display's own colorants where the nearest non-negative
            // ones would show it farther than ΔE2000 1 (the profile true to
            // the display first); every other profile holds no negative
            // number.
            const std::string problems = zticc_test::NegativeXYZProblems(bytes);
            if (lut || format == kV4) {
              EXPECT_EQ(problems, "");
            } else if (!problems.empty()) {
              EXPECT_EQ(problems.find("'bkpt'"), std::string::npos) << problems;
              EXPECT_EQ(problems.find("'wtpt'"), std::string::npos) << problems;
              ++keptTrue;
            }
            // The colorants still add up to the white (D50) the profile
            // holds, within the rounding of three stored numbers.
            for (int k = 0; k < 3; ++k) {
              const double sum =
                  Number(bytes, "rXYZ", k) + Number(bytes, "gXYZ", k) + Number(bytes, "bXYZ", k);
              EXPECT_NEAR(sum, Number(bytes, "wtpt", k), 5e-5) << "component " << k;
            }
            cmsHPROFILE peer = cmsOpenProfileFromFile(path.c_str(), "r");
            EXPECT_NE(peer, nullptr) << "lcms2 does not read it";
            if (peer) cmsCloseProfile(peer);
            ++checked;
          }
        }
      }
    }
  }
  EXPECT_EQ(checked, 2 * 8 * 6 * 2 * 2);
  std::printf("  version 2 matrix profiles that keep the display's own colorants: %d of %d\n", keptTrue,
              2 * 8 * 6);
}

// Where every adapted colorant is non-negative the colorants are the
// adapted ones, unchanged; where one is not, only the components that were
// negative change, to 0, and the others of that component shrink in
// proportion.
TEST(ZtICCProfileNegativeXYZTest, ColorantsChangeOnlyInTheComponentsThatFellBelowZero) {
  const zttest::TempFolder folder;
  const ZtVector red(3, ZtSpace::XYZ, 56.216, 24.826, -0.026);
  const ZtVector green(3, ZtSpace::XYZ, 24.106, 69.534, 5.621);
  const ZtVector blue(3, ZtSpace::XYZ, 16.098, 5.640, 76.895);
  ZtICCProfileMntr* profile = new ZtICCProfileMntr();
  profile->SetColorants(red, green, blue);
  profile->SetWhite(D50XYZ(), true);
  profile->AddDescriptionTag("display", 0);
  const std::string path = folder.Path("colorants.icc");
  profile->WriteFile(ZtFileSpec(zttest::Text(path)), kV2, 0, true);
  profile->Delete();
  const std::string bytes = zttest::ReadFile(path);
  EXPECT_EQ(zticc_test::NegativeXYZProblems(bytes), "");
  const double tolerance = 2.5e-5;
  for (int k = 0; k < 2; ++k) {
    EXPECT_NEAR(Number(bytes, "rXYZ", k), red[k] / 100, tolerance);
    EXPECT_NEAR(Number(bytes, "gXYZ", k), green[k] / 100, tolerance);
    EXPECT_NEAR(Number(bytes, "bXYZ", k), blue[k] / 100, tolerance);
  }
  const double total = (red[2] + green[2] + blue[2]) / 100;
  const double positive = (green[2] + blue[2]) / 100;
  EXPECT_EQ(Number(bytes, "rXYZ", 2), 0.0);
  EXPECT_NEAR(Number(bytes, "gXYZ", 2), green[2] / 100 * total / positive, tolerance);
  EXPECT_NEAR(Number(bytes, "bXYZ", 2), blue[2] / 100 * total / positive, tolerance);
}

// lcms2's relative colorimetry of an RGB colour (0..1) through a profile
// file, XYZ on Y = 1.
std::array<double, 3> LcmsRelativeXYZ(const std::string& path, const double (&rgb)[3]) {
  cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
  cmsHPROFILE pcs = cmsCreateXYZProfile();
  cmsCIEXYZ xyz{-9, -9, -9};
  cmsHTRANSFORM t =
      profile ? cmsCreateTransform(profile, TYPE_RGB_DBL, pcs, TYPE_XYZ_DBL, INTENT_RELATIVE_COLORIMETRIC, 0)
              : nullptr;
  if (t) cmsDoTransform(t, rgb, &xyz, 1);
  if (t) cmsDeleteTransform(t);
  cmsCloseProfile(pcs);
  if (profile) cmsCloseProfile(profile);
  return {xyz.X, xyz.Y, xyz.Z};
}

// Where the tone curves already in the profile start above 0, they carry
// the display's black as shares of the colorants: the two colorants that
// take up a negative number's loan do so such that the black (and so every
// gray) stays as well as the white, as lcms2 shows them.
TEST(ZtICCProfileNegativeXYZTest, ColorantsMadeNonNegativeKeepTheBlackTheCurvesCarry) {
  const zttest::TempFolder folder;
  // Green a hair below X 0, which the nearest non-negative colorants show
  // within ΔE2000 1.
  const ZtVector red(3, ZtSpace::XYZ, 81.652, 39.180, 0.809);
  const ZtVector green(3, ZtSpace::XYZ, -0.031, 56.419, 4.030);
  const ZtVector blue(3, ZtSpace::XYZ, 14.799, 4.399, 77.652);
  const double shares[3] = {0.002, 0.02, 0.006};
  ZtICCProfileMntr* profile = new ZtICCProfileMntr();
  const char* const curves[3] = {"rTRC", "gTRC", "bTRC"};
  for (int c = 0; c < 3; ++c) {
    ZtVector samples(256);
    for (int i = 0; i < 256; ++i) samples[i] = shares[c] + (1 - shares[c]) * std::pow(i / 255.0, 2.2);
    profile->AddCurveTag(zttest::Text(curves[c]).ToSig(), samples);
  }
  profile->SetColorants(red, green, blue);
  profile->SetWhite(D50XYZ(), true);
  profile->AddDescriptionTag("display", 0);
  const std::string path = folder.Path("black.icc");
  profile->WriteFile(ZtFileSpec(zttest::Text(path)), kV2, 0, true);
  profile->Delete();
  EXPECT_EQ(zticc_test::NegativeXYZProblems(zttest::ReadFile(path)), "");
  const std::array<double, 3> black = LcmsRelativeXYZ(path, {0, 0, 0});
  const std::array<double, 3> white = LcmsRelativeXYZ(path, {1, 1, 1});
  const double d50[3] = {0.9642, 1.0, 0.8249};
  for (int k = 0; k < 3; ++k) {
    const double shown = (shares[0] * red[k] + shares[1] * green[k] + shares[2] * blue[k]) / 100;
    EXPECT_NEAR(black[k], shown, 3e-5) << k;
    EXPECT_NEAR(white[k], d50[k], 2e-4) << k;
  }
}

// A matrix profile whose green had to leave its negative X out keeps the
// display's own colorants in a float twin 'D2B1' where its version holds
// one (version 4, made 4.3), which lcms2 takes before the colorants: it
// shows green at X -0.024 as the display does. Version 2 holds no float
// table, and the nearest non-negative colorants would show green ΔE2000
// 6 away: its colorant tags keep the display's own, the negative X among
// them. White stays D50.
TEST(ZtICCProfileNegativeXYZTest, AVersion4MatrixProfileKeepsTheDisplaysOwnColorantsInAFloatTwin) {
  const zttest::TempFolder folder;
  const ZtVector red(3, ZtSpace::XYZ, 84.052, 39.180, 0.809);
  const ZtVector green(3, ZtSpace::XYZ, -2.431, 56.419, 4.030);
  const ZtVector blue(3, ZtSpace::XYZ, 14.799, 4.399, 77.652);
  for (const int format : {kV2, kV4}) {
    SCOPED_TRACE(format);
    ZtICCProfileMntr* profile = new ZtICCProfileMntr();
    profile->SetColorants(red, green, blue);
    profile->SetWhite(D50XYZ(), true);
    profile->SetGamma(ZtVector(3, ZtSpace::RGB, 2.2, 2.2, 2.2));
    profile->AddDescriptionTag("display", 0);
    const std::string path = folder.Path("matrix" + std::to_string(format) + ".icc");
    profile->WriteFile(ZtFileSpec(zttest::Text(path)), format, 0, true);
    profile->Delete();
    const std::string bytes = zttest::ReadFile(path);
    EXPECT_EQ(zticc_test::NegativeXYZProblems(bytes),
              format == kV4 ? "" : "'gXYZ' at offset 368: -0.0243 0.5642 0.0403; ");
    EXPECT_EQ(zticc_test::NegativeXYZRead32(bytes, 8), format == kV4 ? 0x04300000u : 0x02400000u);
    const std::array<double, 3> shownGreen = LcmsRelativeXYZ(path, {0, 1, 0});
    EXPECT_NEAR(shownGreen[0], -0.02431, 2e-4);
    EXPECT_NEAR(shownGreen[1], 0.56419, 2e-4);
    const std::array<double, 3> mid = LcmsRelativeXYZ(path, {0.2, 0.5, 0.7});
    {
      for (int k = 0; k < 3; ++k) {
        const double expected =
            (red[k] * std::pow(0.2, 2.2) + green[k] * std::pow(0.5, 2.2) + blue[k] * std::pow(0.7, 2.2)) /
            100;
        EXPECT_NEAR(mid[k], expected, 5e-4) << k;
      }
    }
    const std::array<double, 3> white = LcmsRelativeXYZ(path, {1, 1, 1});
    EXPECT_NEAR(white[0], 0.9642, 2e-4);
    EXPECT_NEAR(white[1], 1.0, 2e-4);
    EXPECT_NEAR(white[2], 0.8249, 2e-4);
  }
}

// A black point of a component below 0 (a tinted black adapted from a far
// white) is stored with that component 0, whoever sets it.
TEST(ZtICCProfileNegativeXYZTest, ABlackBelowZeroInAComponentIsStoredAtZero) {
  const zttest::TempFolder folder;
  ZtICCProfileMntr* profile = new ZtICCProfileMntr();
  profile->SetBlack(ZtVector(3, ZtSpace::XYZ, 0.21, 0.19, -0.004));
  profile->AddColorantTag(ZtICCSig("wtpt"), ZtVector(3, ZtSpace::XYZ, 96.42, 100.0, 82.49));
  profile->AddDescriptionTag("display", 0);
  const std::string path = folder.Path("black.icc");
  profile->WriteFile(ZtFileSpec(zttest::Text(path)), kV4, 0, true);
  profile->Delete();
  const std::string bytes = zttest::ReadFile(path);
  EXPECT_EQ(zticc_test::NegativeXYZProblems(bytes), "");
  EXPECT_NEAR(Number(bytes, "bkpt", 0), 0.0021, 2.5e-5);
  EXPECT_NEAR(Number(bytes, "bkpt", 1), 0.0019, 2.5e-5);
  EXPECT_EQ(Number(bytes, "bkpt", 2), 0.0);
}

}  // namespace zticcprofilenegativexyz_test
