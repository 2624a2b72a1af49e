#include "ZtModels/ZtOptimizeColorants.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtModels/ZtRGBXYZBaseTrafo.h"
#include "ZtModels/ZtRealColorTrafo.h"
#include "support/ZtTestKit.h"

namespace ztoptimizecolorants_test {

ZtVector XYZ(double x, double y, double z) {
  return ZtVector(3, ZtSpace::XYZ, x, y, z);
}
ZtVector RGB(double r, double g, double b) {
  return ZtVector(3, ZtSpace::RGB, r, g, b);
}

void ExpectNear(const ZtVector& a, const ZtVector& b, double tol, const std::string& what) {
  ASSERT_EQ(a.GetDim(), b.GetDim()) << what;
  for (int i = 0; i < a.GetDim(); ++i) EXPECT_NEAR(a[i], b[i], tol) << what << " component " << i;
}

struct Primaries {
  ZtVector red, green, blue, black;
};

// sRGB-like primaries, each with the light of a small black (or none) in it.
Primaries Display(double blackY = 0.5) {
  const ZtVector black = XYZ(0.9642, 1, 0.85) * blackY;
  return {XYZ(43.6, 22.2, 1.4) + black, XYZ(38.5, 71.7, 9.7) + black, XYZ(14.3, 6.1, 71.4) + black, black};
}

// A linear display with those primaries and that black.
void Load(ZtRGBXYZBaseTrafo& model, const Primaries& p) {
  model.SetBlack(p.black);
  model.SetColorants(p.red, p.green, p.blue);
}

// Device colours on a grid of steps per channel.
ZtMatrix Grid(int steps) {
  ZtMatrix rgb(3, steps * steps * steps, ZtSpace::RGB);
  int column = 0;
  for (int r = 0; r < steps; ++r)
    for (int g = 0; g < steps; ++g)
      for (int b = 0; b < steps; ++b)
        rgb.SetColVector(column++,
                         RGB(255.0 * r / (steps - 1), 255.0 * g / (steps - 1), 255.0 * b / (steps - 1)));
  return rgb;
}

ZtMatrix Measure(const ZtRGBXYZBaseTrafo& model, const ZtMatrix& rgb) {
  ZtMatrix xyz(3, rgb.Width(), ZtSpace::XYZ);
  for (int i = 0; i < rgb.Width(); ++i) xyz.SetColVector(i, model.RGB2XYZ(rgb.GetColVector(i)));
  return xyz;
}

// Each measured colour lighter than the model's by the given DeltaE (in L*
// relative to the model's white), so that every sample's error is known.
ZtMatrix MeasureWithErrors(const ZtRGBXYZBaseTrafo& model, const ZtMatrix& rgb,
                           const std::vector<double>& errors) {
  ZtCIETrafo cie(0, 0);
  cie.SetRefXYZ(model.RGB2XYZ(WhiteRGB()), true);
  ZtMatrix xyz(3, rgb.Width(), ZtSpace::XYZ);
  for (int i = 0; i < rgb.Width(); ++i) {
    ZtVector lab = cie.Convert(ZtSpace::Lab, model.RGB2XYZ(rgb.GetColVector(i)));
    lab[0] += errors[i];
    xyz.SetColVector(i, cie.Convert(ZtSpace::XYZ, lab));
  }
  return xyz;
}

using ZtOptimizeColorantsQuietTest = zttest::QuietTest;

// The score is mean + 2 x maximum; with more than three samples one outlier
// above the sum of the next two counts as the second largest.
TEST(ZtOptimizeColorantsTest, CalcErrorScoresMeanPlusTwiceTheMaximumWithOneOutlierDamped) {
  struct Case {
    std::vector<double> errors;
    double mean, max;
  };
  const Case cases[] = {
      {{1, 1, 2, 10}, 1.5, 2},             // 10 > 1 + 2: damped to 2
      {{10, 2, 1, 1}, 1.5, 2},             // the same, in another order
      {{1, 2, 3, 4}, 2.5, 4},              // 4 <= 2 + 3: kept
      {{2, 3, 3, 5.9}, 3.475, 5.9},        // below the sum: kept
      {{1, 1, 10}, 4, 10},                 // three samples: never damped
      {{0.5, 9, 1, 1, 1, 1}, 5.5 / 6, 1},  // only the largest is damped
      {{0, 0, 0, 0}, 0, 0},
  };
  const Primaries p = Display();
  for (const Case& c : cases) {
    ZtRGBXYZMatrixTrafo model(ZtSpace::RGB, ZtSpace::XYZ);
    Load(model, p);
    const int n = static_cast<int>(c.errors.size());
    ZtMatrix rgb(3, n, ZtSpace::RGB);
    for (int i = 0; i < n; ++i) rgb.SetColVector(i, RGB(30.0 * i + 20, 200 - 25.0 * i, 90));
    ZtOptimizeColorants fit;
    fit.SetData(model, rgb, MeasureWithErrors(model, rgb, c.errors), false);
    ZtVector params = fit.TrafoToParam(), errors;
    const double total = fit.CalcError(errors, params);
    const std::string what =
        "errors " + std::to_string(c.errors[0]) + ", " + std::to_string(c.errors[1]) + " ...";
    EXPECT_NEAR(total, c.mean + 2 * c.max, 1e-5) << what;
    ExpectNear(errors, ZtVector(2, 0, c.mean, 2 * c.max), 1e-5, what);
  }
}

TEST_F(ZtOptimizeColorantsQuietTest, WithoutAModelCalcErrorFailsAndTheOthersDoNothing) {
  ZtOptimizeColorants fit;
  ZtVector errors, params(9, 0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0);
  EXPECT_ZT_ERROR(fit.CalcError(errors, params), ZtErr::UndefProc);
  EXPECT_EQ(fit.TrafoToParam().GetDim(), 0);
  fit.ParamToTrafo(params);
}

TEST_F(ZtOptimizeColorantsQuietTest, SampleSetsOfDifferentSizesLeaveTheModelUnchanged) {
  const Primaries p = Display();
  ZtRGBXYZMatrixTrafo model(ZtSpace::RGB, ZtSpace::XYZ);
  Load(model, p);
  ZtMatrix xyz = Measure(model, Grid(2));
  xyz.RmvColVector(7);
  ZtOptimizeColorants fit;
  EXPECT_ZT_ERROR(fit.OptimizeColorants(model, Grid(2), xyz, false), ZtErr::DimMismatch);
  ZtVector red, green, blue;
  model.GetXYZColorants(red, green, blue);
  ExpectNear(red, p.red, 0, "red");
  ExpectNear(blue, p.blue, 0, "blue");
}

// The parameters are the model's primaries as it converts them: with a zero
// black those are the stored ones.
TEST(ZtOptimizeColorantsTest, ParametersAreThePrimariesAndLoadingKeepsWhiteAndBlack) {
  ZtRGBXYZMatrixTrafo model(ZtSpace::RGB, ZtSpace::XYZ);
  const Primaries clean = Display(0);
  Load(model, clean);
  ZtOptimizeColorants fit;
  fit.SetData(model, Grid(2), Measure(model, Grid(2)), false);
  ExpectNear(fit.TrafoToParam(), clean.red.Append(clean.green).Append(clean.blue), 1e-9, "parameters");

  // Other primaries come in rescaled to the kept white, with the kept black.
  const Primaries p = Display();
  Load(model, p);
  const ZtVector white = model.RGB2XYZ(WhiteRGB());
  fit.SetData(model, Grid(2), Measure(model, Grid(2)), false);
  fit.ParamToTrafo(ZtVector(6, 0, 50.0, 25.0, 2.0, 30.0, 60.0, 10.0).Append(XYZ(15, 5, 60)));
  ExpectNear(model.RGB2XYZ(WhiteRGB()), white, 1e-9, "white");
  ExpectNear(model.RGB2XYZ(BlackRGB()), p.black, 1e-9, "black");
  ZtVector red, green, blue;
  model.GetXYZColorants(red, green, blue);
  EXPECT_NEAR(red[0] / red[1], 2.0, 0.05) << "the red's chromaticity is about the candidate's";
}

// A model that already reproduces every sample stays where it is.
TEST(ZtOptimizeColorantsTest, APerfectModelScoresZeroAndKeepsItsPrimaries) {
  const Primaries p = Display(0);
  ZtRGBXYZMatrixTrafo model(ZtSpace::RGB, ZtSpace::XYZ);
  Load(model, p);
  const ZtMatrix rgb = Grid(3);
  const ZtMatrix xyz = Measure(model, rgb);
  ZtOptimizeColorants fit;
  fit.SetData(model, rgb, xyz, false);
  ZtVector params = fit.TrafoToParam(), errors;
  EXPECT_NEAR(fit.CalcError(errors, params), 0, 1e-9);
  fit.OptimizeColorants(model, rgb, xyz, false);
  ZtVector red, green, blue;
  model.GetXYZColorants(red, green, blue);
  ExpectNear(red, p.red, 1e-9, "red");
  ExpectNear(green, p.green, 1e-9, "green");
  ExpectNear(blue, p.blue, 1e-9, "blue");
}

// From primaries several units off, the fit finds the display's own again and
// keeps the white and black the model started with (or a zero black).
TEST(ZtOptimizeColorantsTest, FitRecoversPerturbedPrimariesAndKeepsWhiteAndBlack) {
  const Primaries truth = Display();
  ZtRGBXYZMatrixTrafo display(ZtSpace::RGB, ZtSpace::XYZ);
  Load(display, truth);
  const ZtVector white = display.RGB2XYZ(WhiteRGB());
  const ZtMatrix rgb = Grid(3);
  const ZtMatrix xyz = Measure(display, rgb);

  for (bool zeroBlack : {false, true}) {
    ZtRGBXYZMatrixTrafo model(ZtSpace::RGB, ZtSpace::XYZ);
    Load(model,
         {truth.red + XYZ(3, -2, 1), truth.green + XYZ(-2, 1, 2), truth.blue + XYZ(2, 1, -3), truth.black});
    model.Scale2White(white);
    model.SetBlack(truth.black);
    ZtOptimizeColorants fit;
    fit.OptimizeColorants(model, rgb, xyz, zeroBlack);

    const std::string what = zeroBlack ? "zero black" : "kept black";
    ExpectNear(model.RGB2XYZ(WhiteRGB()), white, 1e-9, what + ": white");
    ExpectNear(model.RGB2XYZ(BlackRGB()), zeroBlack ? ZeroXYZ() : truth.black, 1e-9, what + ": black");
    if (zeroBlack) continue;  // without its black the display is not quite reachable
    ZtVector red, green, blue;
    model.GetXYZColorants(red, green, blue);
    ExpectNear(red, truth.red, 0.01, what + ": red");
    ExpectNear(green, truth.green, 0.01, what + ": green");
    ExpectNear(blue, truth.blue, 0.01, what + ": blue");
  }
}

// lcms2 measures RGB patches through colord's matrix-shaper profiles; the fit
// of a linear model to the linearised patches, started from primaries a few
// per cent off, finds the profiles' colorant tags again.
TEST(ZtOptimizeColorantsTest, FitRecoversTheColorantsOfColordsProfilesMeasuredByLcms2) {
  for (const char* path :
       {"/usr/share/color/icc/colord/sRGB.icc", "/usr/share/color/icc/colord/AdobeRGB1998.icc"}) {
    if (!std::filesystem::exists(path)) ZT_SKIP_WITHOUT_TOOL() << "colord-data is not installed";
    cmsHPROFILE profile = cmsOpenProfileFromFile(path, "r");
    ASSERT_NE(profile, nullptr) << path;
    cmsHPROFILE xyzProfile = cmsCreateXYZProfile();
    cmsHTRANSFORM toXYZ = cmsCreateTransform(profile, TYPE_RGB_DBL, xyzProfile, TYPE_XYZ_DBL,
                                             INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE);
    ASSERT_NE(toXYZ, nullptr) << path;
    const cmsTagSignature colorantTags[] = {cmsSigRedColorantTag, cmsSigGreenColorantTag,
                                            cmsSigBlueColorantTag};
    const cmsTagSignature curveTags[] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
    ZtVector colorants[3];
    const cmsToneCurve* curves[3];
    for (int c = 0; c < 3; ++c) {
      const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, colorantTags[c]));
      curves[c] = static_cast<const cmsToneCurve*>(cmsReadTag(profile, curveTags[c]));
      ASSERT_TRUE(xyz && curves[c]) << path;
      colorants[c] = XYZ(100 * xyz->X, 100 * xyz->Y, 100 * xyz->Z);
    }

    // Device patches through lcms2; the RGB the fit sees is linearised by
    // the profile's own tone curves, as a display model's caller does.
    const ZtMatrix device = Grid(4);
    ZtMatrix linear(3, device.Width(), ZtSpace::RGB), measured(3, device.Width(), ZtSpace::XYZ);
    for (int i = 0; i < device.Width(); ++i) {
      const double in[3] = {device(0, i) / 255, device(1, i) / 255, device(2, i) / 255};
      double out[3];
      cmsDoTransform(toXYZ, in, out, 1);
      measured.SetColVector(i, XYZ(100 * out[0], 100 * out[1], 100 * out[2]));
      for (int c = 0; c < 3; ++c)
        linear(c, i) = 255 * cmsEvalToneCurveFloat(curves[c], static_cast<cmsFloat32Number>(in[c]));
    }
    cmsDeleteTransform(toXYZ);
    cmsCloseProfile(xyzProfile);
    cmsCloseProfile(profile);

    ZtRGBXYZMatrixTrafo model(ZtSpace::RGB, ZtSpace::XYZ);
    const ZtVector white = colorants[0] + colorants[1] + colorants[2];
    model.SetColorants(colorants[0] * 1.04, colorants[1] * 0.97 + XYZ(1, 0, 0),
                       colorants[2] * 1.03 + XYZ(0, 0.5, 0));
    model.Scale2White(white);
    ZtOptimizeColorants fit;
    fit.OptimizeColorants(model, linear, measured, true);

    // lcms2 evaluates the tone curves in float: 0.01 on the Y = 100 scale.
    ZtVector fitted[3];
    model.GetXYZColorants(fitted[0], fitted[1], fitted[2]);
    for (int c = 0; c < 3; ++c)
      ExpectNear(fitted[c], colorants[c], 0.01, std::string(path) + " primary " + "RGB"[c]);
  }
}

TEST(ZtFindBlackWhiteTest, BrightestAndDarkestColumnsWithTiesKeepingTheFirst) {
  struct Case {
    const char* what;
    std::vector<ZtVector> colours;
    int black, white;
  };
  const ZtVector gray = XYZ(19.28, 20, 16.5), light = XYZ(86.8, 90, 74.2), dark = XYZ(1.93, 2, 1.65);
  // A dark saturated blue (L* about 10, C* about 40) against a slightly
  // lighter neutral (L* about 15): lightness plus chroma picks the neutral.
  const ZtVector darkBlue = XYZ(1.4, 1.1, 6.2), darkNeutral = XYZ(1.77, 1.84, 1.52);
  const Case cases[] = {
      {"two equal whites", {gray, light, dark, light}, 2, 1},
      {"two equal blacks", {dark, gray, light, dark}, 0, 2},
      {"a single colour", {gray}, 0, 0},
      {"dark blue against a lighter neutral", {gray, darkBlue, light, darkNeutral}, 3, 2},
  };
  for (const Case& c : cases) {
    ZtMatrix colours(3, static_cast<int>(c.colours.size()), ZtSpace::XYZ);
    for (int i = 0; i < colours.Width(); ++i) colours.SetColVector(i, c.colours[i]);
    ZtVector black, white;
    FindBlackWhite(colours, black, white);
    ExpectNear(black, c.colours[c.black], 0, std::string(c.what) + ": black");
    ExpectNear(white, c.colours[c.white], 0, std::string(c.what) + ": white");
  }
}

TEST(ZtFindBlackWhiteTest, ColumnsComeBackInTheirOwnType) {
  ZtMatrix colours(3, 3, ZtSpace::Lab);
  colours.SetColVector(0, ZtVector(3, ZtSpace::Lab, 50.0, 10.0, 0.0));
  colours.SetColVector(1, ZtVector(3, ZtSpace::Lab, 95.0, 0.0, 2.0));
  colours.SetColVector(2, ZtVector(3, ZtSpace::Lab, 5.0, 1.0, 1.0));
  ZtVector black, white;
  FindBlackWhite(colours, black, white);
  EXPECT_EQ(white.GetType(), ZtSpace::Lab);
  EXPECT_EQ(white[0], 95.0);
  EXPECT_EQ(black.GetType(), ZtSpace::Lab);
  EXPECT_EQ(black[0], 5.0);
}

TEST_F(ZtOptimizeColorantsQuietTest, FindBlackWhiteOfNoColumnsFails) {
  ZtVector black = XYZ(1, 2, 3), white = XYZ(4, 5, 6);
  EXPECT_ZT_ERROR(FindBlackWhite(ZtMatrix(3, 0, ZtSpace::XYZ), black, white), ZtErr::IndexError);
  EXPECT_EQ(black[0], 1);
  EXPECT_EQ(white[0], 4);
}

// Real primaries whose scaled copies more than fill the white: each comes
// back scaled so that its largest share of the white is exactly 1.
TEST(ZtAdjustColorantsTest, RealPrimariesAreScaledToTouchTheWhite) {
  const ZtVector in[3] = {XYZ(43.61, 22.25, 1.39), XYZ(38.51, 71.69, 9.71), XYZ(14.31, 6.06, 71.41)};
  ZtVector out[3] = {in[0], in[1], in[2]};
  AdjustColorants(out[0], out[1], out[2], D50XYZ());
  for (int c = 0; c < 3; ++c) {
    double largest = 0;
    for (int k = 0; k < 3; ++k) largest = std::max(largest, in[c][k] / D50XYZ()[k]);
    ExpectNear(out[c], in[c] * (1 / largest), 1e-9, std::string("primary ") + "RGB"[c]);
  }
}

// Bluish primaries all touch the white in Z once scaled; X and Y then fall
// short of it, and each primary is raised to what the other two leave.
TEST(ZtAdjustColorantsTest, PrimariesAreRaisedToWhatTheWhiteStillNeeds) {
  const ZtVector& w = D50XYZ();
  const double f = w[2] / 40;
  const ZtVector copies[3] = {XYZ(10, 5, 40) * f, XYZ(5, 10, 40) * f, XYZ(6, 5, 40) * f};
  ZtVector out[3] = {XYZ(10, 5, 40), XYZ(5, 10, 40), XYZ(6, 5, 40)};
  AdjustColorants(out[0], out[1], out[2], w);
  for (int c = 0; c < 3; ++c) {
    const ZtVector& a = copies[(c + 1) % 3];
    const ZtVector& b = copies[(c + 2) % 3];
    ExpectNear(out[c], XYZ(w[0] - a[0] - b[0], w[1] - a[1] - b[1], copies[c][2]), 1e-9,
               std::string("primary ") + "RGB"[c]);
  }
}

// A primary beyond the locus is judged by its real-colour version: the
// scale that makes that version touch the white applies to the primary.
TEST(ZtAdjustColorantsTest, APrimaryBeyondTheLocusIsScaledByItsRealVersion) {
  const ZtVector in = XYZ(70, 20, -3);
  const ZtRealColorTrafo real;
  ASSERT_FALSE(real.IsRealColor(in));
  const ZtVector shrunk = ZtColorConversion(ZtSpace::XYZ, real.ShrinkToRealColor(in));
  ASSERT_TRUE(real.IsRealColor(shrunk));
  double largest = 0;
  for (int k = 0; k < 3; ++k) largest = std::max(largest, shrunk[k] / D50XYZ()[k]);

  ZtVector red = in, green = XYZ(38.51, 71.69, 9.71), blue = XYZ(14.31, 6.06, 71.41);
  AdjustColorants(red, green, blue, D50XYZ());
  ExpectNear(red, in * (1 / largest), 1e-9, "red");
  EXPECT_GT(std::fabs(1 / largest - 96.42 / 70), 0.1) << "not the unreal primary's own scale";
}

TEST(ZtAdjustColorantsTest, EachPrimaryComesBackInItsOwnType) {
  ZtVector red = ZtColorConversion(ZtSpace::Lab, XYZ(43.61, 22.25, 1.39));
  ZtVector green = XYZ(38.51, 71.69, 9.71), blue = ZtColorConversion(ZtSpace::Yxy, XYZ(14.31, 6.06, 71.41));
  AdjustColorants(red, green, blue, ZtColorConversion(ZtSpace::Lab, D50XYZ()));
  EXPECT_EQ(red.GetType(), ZtSpace::Lab);
  EXPECT_EQ(green.GetType(), ZtSpace::XYZ);
  EXPECT_EQ(blue.GetType(), ZtSpace::Yxy);
  EXPECT_NEAR(ZtColorConversion(ZtSpace::XYZ, red)[0], 96.42, 1e-6);
}

TEST_F(ZtOptimizeColorantsQuietTest, AdjustColorantsRefusesAWhiteWithAZeroComponent) {
  const ZtVector in[3] = {XYZ(43.61, 22.25, 1.39), XYZ(38.51, 71.69, 9.71), XYZ(14.31, 6.06, 71.41)};
  for (const ZtVector& white : {XYZ(96.42, 100, 0), XYZ(0, 100, 82.49)}) {
    ZtVector red = in[0], green = in[1], blue = in[2];
    EXPECT_ZT_ERROR(AdjustColorants(red, green, blue, white), ZtErr::ArgErr);
    ExpectNear(red, in[0], 0, "red");
    ExpectNear(green, in[1], 0, "green");
    ExpectNear(blue, in[2], 0, "blue");
  }
}

}  // namespace ztoptimizecolorants_test
