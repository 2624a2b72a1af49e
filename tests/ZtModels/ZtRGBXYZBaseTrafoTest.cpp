/*
 * Tests display models that turn RGB into XYZ and back: a plain matrix, one with a gamma and one
 * with tone curves, on a common base with an exchangeable inner mapping. Primaries are loaded
 * first, then white, black or curves are changed, and the tests look at where device white, device
 * black and mid colours land. The order of those calls matters: SetBlack leaves the white in
 * place, whereas Scale2White scales the black along with it. The closing tests load the colorants
 * of ICC profiles into the models and compare both directions with lcms2 on a grid.
 */
#include "ZtModels/ZtRGBXYZBaseTrafo.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <functional>
#include <memory>

#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCurves/ZtLinearization.h"
#include "support/ZtTestKit.h"

namespace ztrgbxyzbasetrafo_test {

ZtVector XYZ(double x, double y, double z) {
  return ZtVector(3, ZtSpace::XYZ, x, y, z);
}
ZtVector RGB(double r, double g, double b) {
  return ZtVector(3, ZtSpace::RGB, r, g, b);
}

void ExpectNear(const ZtVector& a, const ZtVector& b, double tol) {
  ASSERT_EQ(a.GetDim(), b.GetDim());
  for (int i = 0; i < a.GetDim(); ++i) EXPECT_NEAR(a[i], b[i], tol) << "component " << i;
}

// The model's objects are counted: released with Delete.
template <class T>
struct Released {
  void operator()(T* p) const { p->Delete(); }
};
template <class T>
using Owned = std::unique_ptr<T, Released<T>>;

const ZtVector kRed = XYZ(43.6, 22.2, 1.4), kGreen = XYZ(38.5, 71.7, 9.7), kBlue = XYZ(14.3, 6.1, 71.4);

// Adds the colours and blackFactor times the black. A factor of -2 gives the white of primaries
// that each contain the black: their sum holds it three times, the white only once.
ZtVector Sum(std::initializer_list<ZtVector> vs, const ZtVector& black, double blackFactor) {
  ZtVector s = XYZ(0, 0, 0);
  for (const ZtVector& v : vs) s += v;
  ZtVector k = black;
  k *= blackFactor;
  s += k;
  return s;
}

using Factory = std::function<ZtRGBXYZMatrixTrafo*()>;

// The factory makes a new object on every call, so no state carries over between tests; the caller
// has to release it.
struct Model {
  const char* name;
  Factory make;
};

const Model kModels[] = {
    {"matrix", [] { return new ZtRGBXYZMatrixTrafo(ZtSpace::RGB, ZtSpace::XYZ); }},
    {"gamma",
     [] {
       auto* m = new ZtRGBXYZGammaTrafo(ZtSpace::RGB, ZtSpace::XYZ);
       m->SetGamma(2.4);
       // The offset is given in device units, so 10 stands for 10/255 of the range.
       m->SetRGBOffset(ZtVector(3, 0, 10.0, 20.0, 5.0));
       return m;
     }},
    {"curve",
     [] {
       auto* m = new ZtRGBXYZCurveTrafo(ZtSpace::RGB, ZtSpace::XYZ);
       ZtCurveLinearization srgb;
       // The same selector is compared with colord's sRGB profile at the end of the file.
       srgb.SetCurve(-4);
       m->SetCurve(srgb);
       return m;
     }},
};

TEST(ZtRGBXYZBaseTrafoTest, WhiteIsThePrimariesLessTwiceTheBlackOnEveryModel) {
  const ZtVector black = XYZ(0.5, 0.55, 0.6);
  for (const Model& model : kModels) {
    SCOPED_TRACE(model.name);
    Owned<ZtRGBXYZMatrixTrafo> m(model.make());
    m->SetColorants(kRed, kGreen, kBlue);
    // Without a black the white is the plain sum of the primaries, (96.4, 100, 82.5).
    ExpectNear(m->RGB2XYZ(WhiteRGB()), Sum({kRed, kGreen, kBlue}, ZeroXYZ(), 0), 1e-9);
    ExpectNear(m->RGB2XYZ(BlackRGB()), ZeroXYZ(), 1e-9);
    // SetBlack keeps the white and makes device black the black.
    m->SetBlack(black);
    // The white has to stay at the plain sum although each primary now contains the black, so
    // SetBlack must adjust the primaries as well.
    ExpectNear(m->RGB2XYZ(WhiteRGB()), Sum({kRed, kGreen, kBlue}, ZeroXYZ(), 0), 1e-9);
    ExpectNear(m->RGB2XYZ(BlackRGB()), black, 1e-9);
    ExpectNear(m->GetXYZBlack(), black, 1e-12);
    ExpectNear(m->GetXYZWhite(), Sum({kRed, kGreen, kBlue}, ZeroXYZ(), 0), 1e-9);
    // The round trip holds for a mid colour.
    ExpectNear(m->XYZ2RGB(m->RGB2XYZ(RGB(200, 100, 50))), RGB(200, 100, 50), 1e-6);
  }
}

TEST(ZtRGBXYZBaseTrafoTest, Scale2WhiteThenSetBlackKeepsTheWhite) {
  const ZtVector d65 = XYZ(95.047, 100, 108.883), black = XYZ(0.3, 0.31, 0.35);
  Owned<ZtRGBXYZMatrixTrafo> m(new ZtRGBXYZMatrixTrafo(ZtSpace::RGB, ZtSpace::XYZ));
  m->SetColorants(kRed, kGreen, kBlue);
  m->Scale2White(d65);
  ExpectNear(m->RGB2XYZ(WhiteRGB()), d65, 1e-9);
  m->SetBlack(black);
  ExpectNear(m->RGB2XYZ(WhiteRGB()), d65, 1e-9);
  ExpectNear(m->RGB2XYZ(BlackRGB()), black, 1e-9);
  // A later white keeps the black's size relative to the white.
  m->Scale2White(D50XYZ());
  ExpectNear(m->RGB2XYZ(WhiteRGB()), D50XYZ(), 1e-9);
  // Only the X+Y+Z sums are compared: the ratio 0.96 / 303.93, about 0.00316, must survive the
  // change of white.
  EXPECT_NEAR(m->GetXYZBlack().Sum() / D50XYZ().Sum(), black.Sum() / d65.Sum(), 1e-12);
}

TEST(ZtRGBXYZBaseTrafoTest, Scale2WhiteByTemperatureAndSetWhiteRef) {
  Owned<ZtRGBXYZMatrixTrafo> m(new ZtRGBXYZMatrixTrafo(ZtSpace::RGB, ZtSpace::XYZ));
  m->SetColorants(kRed, kGreen, kBlue);
  // A single number selects the overload that takes a colour temperature in kelvin; a vector is
  // taken as the white itself.
  m->Scale2White(6500.0);
  const ZtVector white = m->RGB2XYZ(WhiteRGB());
  EXPECT_NEAR(white[1], 100, 1e-6);
  EXPECT_NEAR(white[0] / white.Sum(), 0.3135, 2e-3);  // x of 6500 K daylight
  m->SetWhiteRef(D50XYZ(), 2);
  ExpectNear(m->RGB2XYZ(WhiteRGB()), D50XYZ(), 1e-9);
}

TEST(ZtRGBXYZBaseTrafoTest, SetColorsFromMeasuredPairs) {
  const ZtVector black = XYZ(0.5, 0.5, 0.6);
  // The primaries here include the black, so the white is (95.4, 99, 81.3) and not their plain
  // sum.
  const ZtVector white = Sum({kRed, kGreen, kBlue}, black, -2);
  // The order is mixed and a grey is added, so the model has to find each primary by its device
  // value and not by its column.
  const ZtVector devices[] = {GrayRGB(), BlueRGB(), WhiteRGB(), BlackRGB(), RedRGB(), GreenRGB()};
  const ZtVector colours[] = {XYZ(20, 21, 22), kBlue, white, black, kRed, kGreen};
  ZtMatrix rgb(3, 6, ZtSpace::RGB), xyz(3, 6, ZtSpace::XYZ);
  for (int i = 0; i < 6; ++i) {
    rgb.SetColVector(i, devices[i]);
    xyz.SetColVector(i, colours[i]);
  }
  Owned<ZtRGBXYZGammaTrafo> m(new ZtRGBXYZGammaTrafo(ZtSpace::RGB, ZtSpace::XYZ));
  m->SetColors(rgb, xyz);
  // The white is taken exactly; the black is set before the white and then
  // keeps its size relative to the white, so it is scaled by the ratio of the
  // measured white to the primaries' sum.
  ExpectNear(m->RGB2XYZ(WhiteRGB()), white, 1e-9);
  ZtVector scaledBlack = black;
  // The sums are 275.7 and 278.9, so the black shrinks by a factor of about 0.9885 and its Y drops
  // from 0.5 to about 0.494.
  scaledBlack *= white.Sum() / Sum({kRed, kGreen, kBlue}, ZeroXYZ(), 0).Sum();
  ExpectNear(m->RGB2XYZ(BlackRGB()), scaledBlack, 1e-9);
  // The tolerance is wide because fitting the white exactly moves the primaries a little.
  ExpectNear(m->RGB2XYZ(RedRGB()), kRed, 0.2);
  // Kept for the exact comparison after the two refused calls: a model changed before the error
  // was raised would show up there.
  const ZtVector red = m->RGB2XYZ(RedRGB());

  // Missing columns: the model stays as it was.
  EXPECT_ZT_ERROR(m->SetColors(ZtMatrix(), xyz), ZtErr::IndexError);
  // Three columns cannot cover the six device colours.
  ZtMatrix shortXYZ(3, 3, ZtSpace::XYZ);
  EXPECT_ZT_ERROR(m->SetColors(rgb, shortXYZ), ZtErr::IndexError);
  ExpectNear(m->RGB2XYZ(RedRGB()), red, 0.0);
}

TEST(ZtRGBXYZBaseTrafoTest, SetColorsFromAnotherTransform) {
  Owned<ZtRGBXYZMatrixTrafo> source(new ZtRGBXYZMatrixTrafo(ZtSpace::RGB, ZtSpace::XYZ));
  source->SetColorants(kRed, kGreen, kBlue);
  source->SetBlack(XYZ(0.4, 0.4, 0.5));
  Owned<ZtRGBXYZMatrixTrafo> m(new ZtRGBXYZMatrixTrafo(ZtSpace::RGB, ZtSpace::XYZ));
  m->SetColors(*source);
  // Only the white is held to 1e-9; the other colours may move by up to 0.05.
  ExpectNear(m->RGB2XYZ(WhiteRGB()), source->RGB2XYZ(WhiteRGB()), 1e-9);
  for (const ZtVector& c : {RedRGB(), BlackRGB(), RGB(30, 60, 90)})
    ExpectNear(m->RGB2XYZ(c), source->RGB2XYZ(c), 0.05);
}

TEST(ZtRGBXYZBaseTrafoTest, BareBaseModelHasNoMappingUntilSetTrafo) {
  Owned<ZtRGBXYZBaseTrafo> m(new ZtRGBXYZBaseTrafo(ZtSpace::RGB, ZtSpace::XYZ));
  EXPECT_ZT_ERROR(m->RGB2XYZ(RedRGB()), ZtErr::UndefProc);
  EXPECT_ZT_ERROR(m->XYZ2RGB(D50XYZ()), ZtErr::UndefProc);
  m->Setup();  // does nothing
  // The primaries are set before any mapping exists, so the base has to keep them and apply them
  // once SetTrafo supplies one.
  m->SetColorants(kRed, kGreen, kBlue);
  m->SetTrafo(new ZtRGBXYZMatrixOffsetTrafo, true);
  ExpectNear(m->RGB2XYZ(WhiteRGB()), Sum({kRed, kGreen, kBlue}, ZeroXYZ(), 0), 1e-9);
}

TEST(ZtRGBXYZBaseTrafoTest, ACopyHasItsOwnInnerMapping) {
  ZtRGBXYZMatrixTrafo original(ZtSpace::RGB, ZtSpace::XYZ);
  original.SetColorants(kRed, kGreen, kBlue);
  // If the copy shared the inner mapping, rescaling its white would move the original's white too.
  // The assignment below is checked the same way through the black.
  ZtRGBXYZMatrixTrafo copy(original);
  copy.Scale2White(XYZ(95.047, 100, 108.883));
  ExpectNear(original.RGB2XYZ(WhiteRGB()), Sum({kRed, kGreen, kBlue}, ZeroXYZ(), 0), 1e-9);

  ZtRGBXYZMatrixTrafo assigned(ZtSpace::RGB, ZtSpace::XYZ);
  assigned = original;
  assigned.SetBlack(XYZ(1, 1, 1));
  ExpectNear(original.RGB2XYZ(BlackRGB()), ZeroXYZ(), 1e-9);
  ExpectNear(assigned.RGB2XYZ(BlackRGB()), XYZ(1, 1, 1), 1e-9);
}

TEST(ZtRGBXYZBaseTrafoTest, ClippingOnTheWayInAndOut) {
  ZtRGBXYZMatrixTrafo m(ZtSpace::RGB, ZtSpace::XYZ);
  m.SetColorants(kRed, kGreen, kBlue);
  ExpectNear(m.XYZ2RGB(XYZ(250, 0, 0)), m.XYZ2RGB(XYZ(250, 0, 0)), 0);
  m.SetXYZClipping(true);
  // X = 250 and X = 200 can give the same RGB only if both are cut to a common limit of 200 or
  // less before the conversion.
  ExpectNear(m.XYZ2RGB(XYZ(250, 10, 10)), m.XYZ2RGB(XYZ(200, 10, 10)), 1e-12);
  m.SetRGBClipping(true);
  m.SetRGBClipping(false);
  // Taken with RGB clipping off, so that the result keeps its negative component. The assertion
  // makes sure there is something to clip; limiting the result by hand then gives the value
  // expected with clipping on.
  ZtVector outOfGamut = m.XYZ2RGB(XYZ(0, 50, 0));
  ASSERT_LT(outOfGamut.Min(), 0.0);
  outOfGamut.Limit(0, 255);
  m.SetRGBClipping(true);
  ExpectNear(m.XYZ2RGB(XYZ(0, 50, 0)), outOfGamut, 1e-12);
  // RGB clipping works on the input as well: 300 becomes 255 and -3 becomes 0.
  ExpectNear(m.RGB2XYZ(RGB(300, -3, 0)), m.RGB2XYZ(RGB(255, 0, 0)), 1e-12);
}

TEST(ZtRGBXYZBaseTrafoTest, ConvertWithTypeZeroPicksTheOtherSide) {
  ZtRGBXYZCurveTrafo m(ZtSpace::RGB, 0);
  m.SetColorants(kRed, kGreen, kBlue);
  // With a target type of 0 the input decides the direction: RGB goes to XYZ, any other colour
  // goes to RGB.
  const ZtVector xyz = m.Convert(0, RGB(100, 150, 200));
  EXPECT_EQ(xyz.GetType(), ZtSpace::XYZ);
  ExpectNear(xyz, m.RGB2XYZ(RGB(100, 150, 200)), 1e-9);
  // Lab is neither side of the model, so it has to pass through XYZ on its way to RGB.
  const ZtVector lab(3, ZtSpace::Lab, 50, 10, -10);
  const ZtVector rgb = m.Convert(0, lab);
  EXPECT_EQ(rgb.GetType(), ZtSpace::RGB);
  ExpectNear(rgb, m.XYZ2RGB(ZtCIEConversion(ZtSpace::XYZ, lab)), 1e-9);
  ExpectNear(m.Transform(RGB(100, 150, 200)), xyz, 1e-9);
}

TEST(ZtRGBXYZBaseTrafoTest, GammaFuncCases) {
  struct Case {
    double x, e, expected;
  };
  // The sign is carried over, so -0.5 squared gives -0.25. Exponents of 0 and below return x
  // unchanged: 0.5 with exponent 0 stays 0.5, where a plain power would give 1.
  const Case cases[] = {
      {0.5, 2, 0.25}, {-0.5, 2, -0.25}, {0.5, 1, 0.5},      {0.5, 0, 0.5},
      {0.5, -2, 0.5}, {0.25, 0.5, 0.5}, {-0.25, 0.5, -0.5}, {0.5, 2.2, std::pow(0.5, 2.2)},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(ZtRGBXYZGammaTrafo::GammaFunc(c.x, c.e), c.expected) << c.x << " ^ " << c.e;
}

TEST(ZtRGBXYZBaseTrafoTest, GammaModelOffsetIsStoredAsAFractionAndKeepsTheEnds) {
  ZtRGBXYZGammaTrafo m(ZtSpace::RGB, ZtSpace::XYZ);
  m.SetColorants(kRed, kGreen, kBlue);
  m.SetRGBOffset(ZtVector(3, 0, 25.5, 25.5, 25.5));
  ExpectNear(m.GetRGBOffset(), ZtVector(3, 0, 25.5, 25.5, 25.5), 1e-12);
  ExpectNear(m.RGB2XYZ(BlackRGB()), ZeroXYZ(), 1e-9);
  ExpectNear(m.RGB2XYZ(WhiteRGB()), Sum({kRed, kGreen, kBlue}, ZeroXYZ(), 0), 1e-9);
  // Mid grey with offset 0.1 and exponent 2: ((0.6^2 - 0.01) / (1.1^2 - 0.01)) of the white.
  const double level = (0.6 * 0.6 - 0.01) / (1.1 * 1.1 - 0.01);
  ZtVector expected = Sum({kRed, kGreen, kBlue}, ZeroXYZ(), 0);
  expected *= level;
  ExpectNear(m.RGB2XYZ(RGB(127.5, 127.5, 127.5)), expected, 1e-9);
  ExpectNear(m.XYZ2RGB(expected), RGB(127.5, 127.5, 127.5), 1e-9);
  // SetGamma was not called, so this is the exponent a new model starts with, and the level above
  // relies on it.
  EXPECT_EQ(m.GetGamma()[0], 2.0);
}

TEST(ZtRGBXYZBaseTrafoTest, SetGammaByGray50AtHalfLinearGivesExponentOne) {
  ZtRGBXYZGammaTrafo gamma(ZtSpace::RGB, ZtSpace::XYZ);
  gamma.SetColorants(kRed, kGreen, kBlue);
  ZtVector half = Sum({kRed, kGreen, kBlue}, ZeroXYZ(), 0);
  half *= 0.5;
  // The exponent follows from the level that mid grey should reach: log(level) / log(0.5), which
  // is 1 for a half and 2 for a quarter.
  gamma.SetGammaByGray50(half);
  ExpectNear(gamma.GetGamma(), ZtVector(3, 0, 1.0, 1.0, 1.0), 1e-9);
  ZtVector quarter = Sum({kRed, kGreen, kBlue}, ZeroXYZ(), 0);
  quarter *= 0.25;
  gamma.SetGammaByGray50(quarter);
  ExpectNear(gamma.GetGamma(), ZtVector(3, 0, 2.0, 2.0, 2.0), 1e-9);

  ZtRGBXYZCurveTrafo curve(ZtSpace::RGB, ZtSpace::XYZ);
  curve.SetColorants(kRed, kGreen, kBlue);
  curve.SetGammaByGray50(quarter);
  ExpectNear(curve.RGB2XYZ(RGB(127.5, 127.5, 127.5)), quarter, 1e-9);
}

TEST(ZtRGBXYZBaseTrafoTest, CurveModelSetGammaTakesTheLevelAtHalfInput) {
  ZtRGBXYZCurveTrafo m(ZtSpace::RGB, ZtSpace::XYZ);
  m.SetColorants(kRed, kGreen, kBlue);
  // Unlike the gamma model, which takes the exponent, this one takes the output level at half
  // input: 0.25 = 0.5^2 means exponent 2.
  m.SetGamma(0.25);
  // GetLinearization hands out an object that the caller has to release, hence the owner.
  Owned<ZtColorLinearization> lin(m.GetLinearization());
  for (int c = 0; c < 3; ++c) {
    ASSERT_TRUE(lin->GetCurve(c).IsGammaCurve());
    // For a gamma curve the first interpolation value is the exponent.
    EXPECT_NEAR(lin->GetCurve(c).GetInterpolationCurve()[0], 2.0, 1e-12);
  }
  m.SetGamma(0.5);
  ZtVector half = Sum({kRed, kGreen, kBlue}, ZeroXYZ(), 0);
  half *= 0.5;
  ExpectNear(m.RGB2XYZ(RGB(127.5, 127.5, 127.5)), half, 1e-9);
}

TEST(ZtRGBXYZBaseTrafoTest, SetLinearizationNeedsThreeRGBCurves) {
  ZtRGBXYZCurveTrafo m(ZtSpace::RGB, ZtSpace::XYZ);
  m.SetColorants(kRed, kGreen, kBlue);
  const ZtVector before = m.RGB2XYZ(RGB(100, 100, 100));
  // CMYK has the wrong number of curves. Lab has three but the wrong type, so counting the curves
  // would not be enough to refuse it.
  ZtColorLinearization cmyk(ZtSpace::CMYK);
  EXPECT_ZT_ERROR(m.SetLinearization(cmyk), ZtErr::ArgErr);
  ZtColorLinearization lab(ZtSpace::Lab);
  EXPECT_ZT_ERROR(m.SetLinearization(lab), ZtErr::ArgErr);
  ExpectNear(m.RGB2XYZ(RGB(100, 100, 100)), before, 0.0);

  ZtColorLinearization rgb(ZtSpace::RGB);
  // Exponents 1, 2 and 3 differ per channel, so swapped curves would be noticed.
  for (int c = 0; c < 3; ++c) rgb.GetCurve(c).SetCurve(1.0 + c);
  m.SetLinearization(rgb);
  Owned<ZtColorLinearization> back(m.GetLinearization());
  for (int c = 0; c < 3; ++c) EXPECT_DOUBLE_EQ(back->GetCurve(c).GetInterpolationCurve()[0], 1.0 + c);
}

TEST(ZtRGBXYZBaseTrafoTest, CalcCurvesFollowsMeasuredGrays) {
  ZtRGBXYZCurveTrafo m(ZtSpace::RGB, ZtSpace::XYZ);
  m.SetColorants(kRed, kGreen, kBlue);
  const ZtVector white = Sum({kRed, kGreen, kBlue}, ZeroXYZ(), 0);
  const int n = 9;
  ZtMatrix rgb(3, n, ZtSpace::RGB), xyz(3, n, ZtSpace::XYZ);
  for (int i = 0; i < n; ++i) {
    const double u = i / double(n - 1);
    rgb.SetColVector(i, RGB(255 * u, 255 * u, 255 * u));
    ZtVector c = white;
    // The greys follow a pure 2.2 power of the white, with device steps of 1/8 of the range.
    c *= std::pow(u, 2.2);
    xyz.SetColVector(i, c);
  }
  m.CalcCurves(rgb, xyz);
  ZtVector expected = white;
  // Mid grey is the fifth sample, with a level of about 0.218; its Y of about 21.8 has to be met
  // within 0.3.
  expected *= std::pow(0.5, 2.2);
  ExpectNear(m.RGB2XYZ(RGB(127.5, 127.5, 127.5)), expected, 0.3);
}

// ---- Comparisons with lcms2 -------------------------------------------------

struct LcmsRGB {
  // Set by the test before it calls Open; from then on this struct closes it.
  cmsHPROFILE profile = nullptr;
  cmsHPROFILE xyz = nullptr;
  cmsHTRANSFORM toXYZ = nullptr;
  cmsHTRANSFORM toRGB = nullptr;
  ~LcmsRGB() {
    // Each handle is checked, so a test that stops early, with some or all of them still null, can
    // leave the scope. The transforms go before the profiles they were made from.
    if (toXYZ) cmsDeleteTransform(toXYZ);
    if (toRGB) cmsDeleteTransform(toRGB);
    if (xyz) cmsCloseProfile(xyz);
    if (profile) cmsCloseProfile(profile);
  }
  void Open() {
    xyz = cmsCreateXYZProfile();
    toXYZ = cmsCreateTransform(profile, TYPE_RGB_DBL, xyz, TYPE_XYZ_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    toRGB = cmsCreateTransform(xyz, TYPE_XYZ_DBL, profile, TYPE_RGB_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  }
  ZtVector Colorant(cmsTagSignature sig) const {
    // The tag's memory belongs to the profile, so it is not freed here. Its values have white at Y
    // = 1, hence the factor 100. A missing tag gives an empty vector, which CompareOnGrid catches
    // by its dimension.
    const auto* c = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, sig));
    return c ? XYZ(c->X * 100, c->Y * 100, c->Z * 100) : ZtVector();
  }
};

// Our model from the profile's D50 colorants, compared on a 9^3 grid both ways.
void CompareOnGrid(LcmsRGB& lcms, ZtRGBXYZMatrixTrafo& model, double tolXYZ, double tolRGB) {
  // A failed assertion returns from this helper only; the calling test goes on.
  ASSERT_TRUE(lcms.toXYZ && lcms.toRGB);
  const ZtVector r = lcms.Colorant(cmsSigRedColorantTag), g = lcms.Colorant(cmsSigGreenColorantTag),
                 b = lcms.Colorant(cmsSigBlueColorantTag);
  ASSERT_EQ(r.GetDim(), 3);
  // Replaces the model's primaries, so a caller has to prepare just its gamma or curve.
  model.SetColorants(r, g, b);
  double worstXYZ = 0, worstRGB = 0;
  for (int i = 0; i < 9; ++i)
    for (int j = 0; j < 9; ++j)
      for (int k = 0; k < 9; ++k) {
        const double in[3] = {i / 8.0, j / 8.0, k / 8.0};
        double out[3];
        cmsDoTransform(lcms.toXYZ, in, out, 1);
        const ZtVector ours = model.RGB2XYZ(RGB(255 * in[0], 255 * in[1], 255 * in[2]));
        for (int c = 0; c < 3; ++c) worstXYZ = std::max(worstXYZ, std::fabs(ours[c] - 100 * out[c]));
        const ZtVector back = model.XYZ2RGB(ours);
        double theirs[3];
        // Both inverses start from the model's own XYZ, so the forward difference does not leak
        // into the RGB comparison.
        const double xyzIn[3] = {ours[0] / 100, ours[1] / 100, ours[2] / 100};
        cmsDoTransform(lcms.toRGB, xyzIn, theirs, 1);
        for (int c = 0; c < 3; ++c) worstRGB = std::max(worstRGB, std::fabs(back[c] - 255 * theirs[c]));
      }
  // The XYZ limit is on the Y = 100 scale, the RGB limit in device units of 0..255.
  EXPECT_LT(worstXYZ, tolXYZ);
  EXPECT_LT(worstRGB, tolRGB);
}

TEST(ZtRGBXYZBaseTrafoTest, GammaAndCurveModelsEqualLcmsRGBProfiles) {
  const cmsCIExyY d50 = {0.3457, 0.3585, 1.0};
  const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
  cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
  // One curve serves all three channels, so it must be freed once and not per entry.
  cmsToneCurve* curves[3] = {gamma, gamma, gamma};
  {
    // The inner scope ends the transforms and the profile before the shared curve is freed.
    LcmsRGB lcms;
    lcms.profile = cmsCreateRGBProfile(&d50, &primaries, curves);
    lcms.Open();
    ZtRGBXYZGammaTrafo gammaModel(ZtSpace::RGB, ZtSpace::XYZ);
    gammaModel.SetGamma(2.2);
    CompareOnGrid(lcms, gammaModel, 1e-3, 0.2);
    ZtRGBXYZCurveTrafo curveModel(ZtSpace::RGB, ZtSpace::XYZ);
    ZtCurveLinearization curve;
    curve.SetCurve(2.2);
    curveModel.SetCurve(curve);
    CompareOnGrid(lcms, curveModel, 1e-3, 0.2);
  }
  cmsFreeToneCurve(gamma);
}

TEST(ZtRGBXYZBaseTrafoTest, CurveModelReproducesColordProfiles) {
  struct Case {
    const char* file;
    double curve;
  };
  // Each profile is paired with the curve setting that should reproduce its tone curves; 563/256
  // is an exponent of about 2.1992.
  for (const Case& c : {Case{"/usr/share/color/icc/colord/sRGB.icc", -4},
                        Case{"/usr/share/color/icc/colord/AdobeRGB1998.icc", 563.0 / 256.0}}) {
    SCOPED_TRACE(c.file);
    LcmsRGB lcms;
    lcms.profile = cmsOpenProfileFromFile(c.file, "r");
    // Checked before Open, which would otherwise build transforms from a null profile.
    if (!lcms.profile) ZT_SKIP_WITHOUT_TOOL() << "colord-data is not installed";
    lcms.Open();
    ZtRGBXYZCurveTrafo model(ZtSpace::RGB, ZtSpace::XYZ);
    ZtCurveLinearization curve;
    curve.SetCurve(c.curve);
    model.SetCurve(curve);
    CompareOnGrid(lcms, model, 1e-3, 0.2);
  }
}

}  // namespace ztrgbxyzbasetrafo_test
