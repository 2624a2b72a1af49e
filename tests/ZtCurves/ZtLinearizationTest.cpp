/*
 * Checks one-channel curves that map a value forward with Linearize and back with DeLinearize. The
 * length of the stored sample vector doubles as the kind of curve: 0 is the identity, 1 an
 * exponent, larger numbers a table over 0..1, and certain negative numbers select fixed curves
 * such as L* and sRGB. The tests go through setting, inverting, resampling and composing curves,
 * then fitting them to measurements or transforms, then the text form. Parametric curves and
 * inverted tables are finally compared with lcms2.
 */
#include "ZtCurves/ZtLinearization.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <string>
#include <vector>

#include "ZtColor/ZtCIEBaseConversion.h"
#include "ZtCurves/ZtCalcICCParametricCurve.h"
#include "ZtMath/ZtTrafo.h"
#include "support/ZtTestKit.h"

namespace ztlinearization_test {

// Stores the vector as it is. Invalid kinds are accepted here and raise an error when the curve is
// used.
ZtCurveLinearization Curve(const ZtVector& samples) {
  ZtCurveLinearization c;
  c.SetInterpolationCurve(samples);
  return c;
}

// A negative dimension carries the code and the vector has no samples, so GetKind returns the same
// number.
ZtCurveLinearization Code(int code) {
  return Curve(ZtVector(code, 0));
}

ZtCurveLinearization Gamma(double g) {
  return Curve(ZtVector(1, 0, g));
}

// Needs n of at least 2, because the positions are i / (n - 1). Three samples of Square give 0,
// 0.25, 1.
ZtVector Ramp(int n, double (*f)(double)) {
  ZtVector v(n, 0);
  for (int i = 0; i < n; ++i) v[i] = f(static_cast<double>(i) / (n - 1));
  return v;
}

double Square(double u) {
  return u * u;
}
double Same(double u) {
  return u;
}

// The table row shows linear interpolation: 0.75 lies halfway between the samples 0.25 at 0.5 and
// 1 at 1, which gives 0.625. The gamma rows with negative input show that the sign is kept and the
// power applied to the magnitude, so -0.5 with exponent 2 gives -0.25.
TEST(ZtLinearizationTest, EveryKindForwardAndBack) {
  struct Case {
    const char* name;
    ZtCurveLinearization curve;
    double x, y;
  };
  // The sRGB decoding of 0.5, that is ((0.5 + 0.055) / 1.055)^2.4. It serves as the output of the
  // decoding row and the input of the encoding row.
  const double srgb = std::pow(0.555 / 1.055, 2.4);
  const Case cases[] = {
      {"identity", ZtCurveLinearization(), 0.3, 0.3},
      {"gamma 2.2", Gamma(2.2), 0.5, std::pow(0.5, 2.2)},
      {"gamma 2.2 negative", Gamma(2.2), -0.5, -std::pow(0.5, 2.2)},
      {"gamma 2", Gamma(2), -0.5, -0.25},
      {"gamma 1", Gamma(1), 0.7, 0.7},
      {"L*", Code(-2), 0.5, ZtCIEBaseConversion::L2Y(50) * 0.01},
      {"inverse L*", Code(-3), 0.5, ZtCIEBaseConversion::Y2L(50) * 0.01},
      {"sRGB decoding", Code(-4), 0.5, srgb},
      {"sRGB decoding toe", Code(-4), 0.03, 0.03 / 12.92},
      {"sRGB encoding", Code(-5), srgb, 0.5},
      {"sRGB encoding toe", Code(-5), 0.002, 0.002 * 12.92},
      {"table", Curve(Ramp(3, &Square)), 0.75, 0.625},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(c.curve.Linearize(c.x), c.y, 1e-12);
    // The tolerance is looser on the way back because both directions may round.
    EXPECT_NEAR(c.curve.DeLinearize(c.y), c.x, 1e-9);
  }
  // A table holds its end values outside [0, 1] and inverts to positions.
  const ZtCurveLinearization table = Curve(Ramp(3, &Square));
  EXPECT_EQ(table.Linearize(-1), 0);
  EXPECT_EQ(table.Linearize(2), 1);
  EXPECT_EQ(table.DeLinearize(-1), 0);
  EXPECT_EQ(table.DeLinearize(2), 1);
  // The two sRGB thresholds are not a matched pair.
  EXPECT_DOUBLE_EQ(Code(-5).DeLinearize(0.03), 0.03 / 12.92);
  // Small values take the straight part near black, so 0.003 becomes 0.03876.
  EXPECT_DOUBLE_EQ(Code(-4).DeLinearize(0.003), 0.003 * 12.92);
  // The L* scale 0..100 is mapped to 0..1 on both sides, so an input of 1 stands for L* = 100.
  EXPECT_DOUBLE_EQ(Code(-2).Linearize(1), ZtCIEBaseConversion::L2Y(100) * 0.01);
}

class ZtLinearizationErrorTest : public zttest::QuietTest {};

TEST_F(ZtLinearizationErrorTest, InvalidCodesAndExponents) {
  // The usable codes are -2 to -5. The gap at -1 is refused just like numbers below -5.
  for (int code : {-1, -6, -100}) {
    EXPECT_ZT_ERROR(Code(code).Linearize(0.5), ZtErr::ArgErr);
    EXPECT_ZT_ERROR(Code(code).DeLinearize(0.5), ZtErr::ArgErr);
    ZtCurveLinearization c = Code(code);
    EXPECT_ZT_ERROR(c.Invert(), ZtErr::ArgErr);
  }
  // NaN must be refused as well. A plain test for g <= 0 would let it through, since comparisons
  // with NaN are false.
  for (double g : {0.0, -1.0, std::nan("")}) {
    EXPECT_ZT_ERROR(Gamma(g).Linearize(0.5), ZtErr::ArgErr);
    EXPECT_ZT_ERROR(Gamma(g).DeLinearize(0.5), ZtErr::ArgErr);
    // An exponent of 0 has no inverse either (it used to give 1/0).
    ZtCurveLinearization c = Gamma(g);
    EXPECT_ZT_ERROR(c.Invert(), ZtErr::ArgErr);
    // A refused Invert leaves the curve as it was.
    EXPECT_EQ(c.GetKind(), 1);
  }
  ZtCurveLinearization c = Curve(Ramp(5, &Square));
  // A table of 5 samples cannot shrink to one, since a single sample would then be read as an
  // exponent.
  EXPECT_ZT_ERROR(c.ReSample(1), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(c.ReSample(0), ZtErr::ArgErr);
  EXPECT_EQ(c.GetKind(), 5);
  // A curve that already has the size is left alone, whatever the size.
  ZtCurveLinearization gamma = Gamma(2.2);
  gamma.ReSample(1);
  EXPECT_TRUE(gamma.IsGammaCurve());
  ZtCurveLinearization s;
  // Setting -1 raises nothing; the error comes with the first use.
  s.SetCurve(-1);
  EXPECT_ZT_ERROR(s.Linearize(0.2), ZtErr::ArgErr);
}

TEST(ZtLinearizationTest, SettingTheKind) {
  ZtCurveLinearization c;
  c.SetCurve(0);
  EXPECT_EQ(c.GetKind(), -2);
  c.SetCurve(-5);
  EXPECT_EQ(c.GetKind(), -5);
  c.SetCurve(-4.4);
  EXPECT_EQ(c.GetKind(), -4);
  c.SetCurve(-4.5);
  EXPECT_EQ(c.GetKind(), -5);
  c.SetCurve(-0.3);
  EXPECT_EQ(c.GetKind(), 0);
  c.SetCurve(2.2);
  EXPECT_TRUE(c.IsGammaCurve());
  // The argument is the output wanted at input 0.5, so the exponent is log(0.25) / log(0.5) = 2.
  c.CalcGamma(0.25);
  EXPECT_NEAR(c.GetInterpolationCurve()[0], 2, 1e-12);
  c.CalcGamma(1);  // exponent 0: the L* curve
  EXPECT_EQ(c.GetKind(), -2);
  // Holding one sample is not enough: an exponent of 0 is not a gamma curve, although the kind is
  // 1.
  EXPECT_FALSE(Gamma(0).IsGammaCurve());
  c.Init();
  EXPECT_EQ(c.GetKind(), 0);
  // Copies keep the kind, codes included.
  const ZtCurveLinearization copy = Code(-3);
  // The code lives in a negative dimension, so a copy must carry over the dimension and not just
  // the samples.
  EXPECT_EQ(ZtCurveLinearization(copy).GetKind(), -3);
}

TEST(ZtLinearizationTest, IdentityTestUsesAFixedTolerance) {
  ZtVector ramp = Ramp(256, &Same);
  EXPECT_TRUE(Curve(ramp).isUnit(-1));
  ramp[100] += 2e-8;
  EXPECT_FALSE(Curve(ramp).isUnit(1.0));
  EXPECT_TRUE(Gamma(1 + 5e-9).isUnit(0));
  EXPECT_FALSE(Gamma(1.1).isUnit(10));
  EXPECT_TRUE(Code(-4).isUnit(0));
  EXPECT_TRUE(ZtCurveLinearization().isUnit(0));
}

TEST(ZtLinearizationTest, ResampleInvertCompose) {
  ZtCurveLinearization table = Gamma(2.2);
  table.ReSample(256);
  EXPECT_EQ(table.GetKind(), 256);
  EXPECT_NEAR(table.Linearize(0.5), std::pow(0.5, 2.2), 1e-4);
  table.Invert();
  // An inverted table has 4096 samples, whatever the size it started from.
  EXPECT_EQ(table.GetKind(), 4096);
  EXPECT_NEAR(table.Linearize(std::pow(0.5, 2.2)), 0.5, 1e-3);
  ZtCurveLinearization gamma = Gamma(2.2);
  gamma.Invert();
  // An exponent inverts to its reciprocal and stays a single value, with no table in between.
  EXPECT_NEAR(gamma.GetInterpolationCurve()[0], 1 / 2.2, 1e-15);
  ZtCurveLinearization lstar = Code(-2);
  lstar.Invert();
  // L* and its inverse are a pair of codes that swap, so two inversions return to the start
  // without loss. The sRGB codes -4 and -5 are paired in the same way.
  EXPECT_EQ(lstar.GetKind(), -3);
  lstar.Invert();
  EXPECT_EQ(lstar.GetKind(), -2);
  ZtCurveLinearization srgb = Code(-4);
  srgb.Invert();
  EXPECT_EQ(srgb.GetKind(), -5);
  ZtCurveLinearization identity;
  identity.Invert();
  EXPECT_EQ(identity.GetKind(), 0);
  // Composition: identity after gamma gives a 256-sample table of the gamma.
  ZtCurveLinearization composed;
  ZtCurveLinearization other = Gamma(2.2);
  // A size of 0 leaves the choice to the method, which takes 256 here since neither curve is a
  // table.
  composed.ApplyLinearization(other, 0);
  EXPECT_EQ(composed.GetKind(), 256);
  EXPECT_NEAR(composed.Linearize(0.5), std::pow(0.5, 2.2), 1e-4);
  // The other's larger table sets the size; an explicit n wins.
  ZtCurveLinearization big = Curve(Ramp(1024, &Square));
  ZtCurveLinearization small = Gamma(0.5);
  small.ApplyLinearization(big, 0);
  EXPECT_EQ(small.GetKind(), 1024);
  // The square root followed by the square gives back the input, so 0.3 stays 0.3 within the
  // table's error.
  EXPECT_NEAR(small.Linearize(0.3), 0.3, 1e-3);
  ZtCurveLinearization sized = Gamma(2);
  sized.ApplyLinearization(big, 17);
  EXPECT_EQ(sized.GetKind(), 17);
}

// The inner point (0.5, 0.25) gives the exponent log(0.25) / log(0.5) = 2, so with the ends at 0
// and 1 the table must be u * u.
TEST(ZtLinearizationTest, GammaCurveFromMeasurements) {
  ZtCurveLinearization c;
  c.CalcGammaCurve(ZtVector(3, 0, 0.0, 0.5, 1.0), ZtVector(3, 0, 0.0, 0.25, 1.0), 256);
  ASSERT_EQ(c.GetKind(), 256);
  // Steps of 15 reach 255 exactly, so both ends of the table are checked as well.
  for (int i = 0; i < 256; i += 15) {
    const double u = i / 255.0;
    EXPECT_NEAR(c.GetInterpolationCurve()[i], u * u, 1e-12) << i;
  }
  ZtCurveLinearization equal;
  // Without positions the readings are taken as evenly spaced, here 0, 0.5 and 1, which must give
  // the same table.
  equal.CalcGammaCurve(ZtVector(3, 0, 0.0, 0.25, 1.0), 256);
  EXPECT_EQ(equal.GetInterpolationCurve(), c.GetInterpolationCurve());
  // Fewer than three points are taken as they are.
  ZtCurveLinearization one;
  // The single reading is stored unchanged, so it becomes the exponent 2.4 and the requested size
  // of 256 is not used.
  one.CalcGammaCurve(ZtVector(1, 0, 2.4), 256);
  EXPECT_TRUE(one.IsGammaCurve());
}

// The reading -0.001 at 0.1 has no logarithm and so yields no exponent. Dropping the point must
// give exactly the table of the four remaining points, with no NaN spreading through it.
TEST(ZtLinearizationTest, InnerReadingsAtOrBelowZeroAreLeftOut) {
  const ZtVector x(5, 0, 0.0, 0.1, 0.4, 0.7, 1.0);
  const ZtVector y(5, 0, 0.0, -0.001, 0.12, 0.45, 1.0);
  ZtCurveLinearization withNoise;
  std::string log;
  {
    zttest::ScopedDebugLevel level(0);
    zttest::DebugCapture capture;
    withNoise.CalcGammaCurve(x, y, 256);
    // The text is copied out while the capture is still alive; the block then ends both the
    // capture and the changed debug level.
    log = capture.Text();
  }
  ZtCurveLinearization without;
  without.CalcGammaCurve(ZtVector(4, 0, 0.0, 0.4, 0.7, 1.0), ZtVector(4, 0, 0.0, 0.12, 0.45, 1.0), 256);
  EXPECT_EQ(withNoise.GetInterpolationCurve(), without.GetInterpolationCurve());
  for (int i = 0; i < 256; ++i) EXPECT_TRUE(std::isfinite(withNoise.GetInterpolationCurve()[i])) << i;
  EXPECT_NE(log.find("CalcGammaCurve"), std::string::npos) << log;
  // One line in total, not one per sample.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

// The gamma cases fail for different reasons: a negative inner reading, readings that are all 0,
// and an inner position at 1, where the logarithm is 0 and gives no exponent.
TEST_F(ZtLinearizationErrorTest, NoUsableInnerPoint) {
  ZtCurveLinearization c = Gamma(1.8);
  EXPECT_ZT_ERROR(c.CalcGammaCurve(ZtVector(3, 0, 0.0, 0.5, 1.0), ZtVector(3, 0, 0.0, -0.1, 1.0), 256),
                  ZtErr::ArgErr);
  EXPECT_ZT_ERROR(c.CalcGammaCurve(ZtVector(3, 0, 0.0, 0.5, 1.0), ZtVector(3, 0, 0.0, 0.0, 0.0), 256),
                  ZtErr::ArgErr);
  EXPECT_ZT_ERROR(c.CalcGammaCurve(ZtVector(3, 0, 0.0, 1.0, 1.0), ZtVector(3, 0, 0.0, 0.5, 1.0), 256),
                  ZtErr::ArgErr);
  // The inner points sit at positions 0 and 1, where u - u^2 is 0, so no bending factor can be
  // found from them.
  EXPECT_ZT_ERROR(
      c.CalcToneCurve(ZtVector(4, 0, 0.0, 0.0, 1.0, 1.0), ZtVector(4, 0, 0.0, 0.1, 0.9, 1.0), 256),
      ZtErr::ArgErr);
  // With three points the mode must be 0 to 3, so 4 and -1 are refused.
  EXPECT_ZT_ERROR(c.CalcSmoothCurve(ZtVector(3, 0, 0.0, 0.5, 1.0), ZtVector(3, 0, 0.0, 0.2, 1.0), 4, 64),
                  ZtErr::ArgErr);
  EXPECT_ZT_ERROR(c.CalcSmoothCurve(ZtVector(3, 0, 0.0, 0.5, 1.0), ZtVector(3, 0, 0.0, 0.2, 1.0), -1, 64),
                  ZtErr::ArgErr);
  // Nothing changed.
  EXPECT_EQ(c.GetInterpolationCurve(), ZtVector(1, 0, 1.8));
}

TEST(ZtLinearizationTest, ToneLinearAndSmoothCurves) {
  const ZtVector x(5, 0, 0.0, 0.25, 0.5, 0.75, 1.0);
  const ZtVector y(5, 0, 0.0, 0.0625, 0.25, 0.5625, 1.0);
  ZtCurveLinearization tone;
  tone.CalcToneCurve(x, y, 101);
  // y = u^2 is u + (-1)(u - u^2): one bending factor everywhere.
  for (int i = 0; i <= 100; i += 10)
    EXPECT_NEAR(tone.GetInterpolationCurve()[i], (i / 100.0) * (i / 100.0), 1e-12);
  ZtCurveLinearization linear;
  linear.CalcLinearCurve(x, y, 5);
  // Five samples fall exactly on the five measured positions, so the readings return unchanged.
  EXPECT_EQ(linear.GetInterpolationCurve(), y);
  ZtCurveLinearization clipped;
  // The straight line from -0.5 to 1.5 has the samples -0.5, 0.5 and 1.5, which are clipped to 0,
  // 0.5 and 1.
  clipped.CalcLinearCurve(ZtVector(2, 0, 0.0, 1.0), ZtVector(2, 0, -0.5, 1.5), 3);
  EXPECT_EQ(clipped.GetInterpolationCurve(), ZtVector(3, 0, 0.0, 0.5, 1.0));
  for (int mode : {0, 1, 2, 3}) {
    ZtCurveLinearization smooth;
    smooth.CalcSmoothCurve(x, y, mode, 256);
    ASSERT_EQ(smooth.GetKind(), 256) << mode;
    EXPECT_NEAR(smooth.Linearize(0.5), 0.25, mode == 1 ? 0.03 : 1e-3) << mode;  // mode 1 only approximates
    EXPECT_EQ(smooth.Linearize(0), 0) << mode;
    EXPECT_NEAR(smooth.Linearize(1), 1, 1e-12) << mode;
  }
  // Two points: a linear curve.
  ZtCurveLinearization two;
  // Mode 7 passes here although it lies outside 0 to 3: two points lead to the linear curve,
  // whatever the mode.
  two.CalcSmoothCurve(ZtVector(2, 0, 0.0, 1.0), ZtVector(2, 0, 0.0, 1.0), 7, 11);
  EXPECT_TRUE(two.isUnit(0));
}

// A transform that squares the first coordinate of a one-channel vector.
class SquareTrafo : public ZtTrafo {
 public:
  ZtVector Transform(const ZtVector& v) override { return ZtVector(1, 0, v[0] * v[0]); }
};

// The range between the two end vectors is sampled evenly, so index 5 of 11 samples is the input
// 0.5 and gives 0.25. A null transform gives zeros in the requested length instead of an error.
TEST(ZtLinearizationTest, CurvesFromATransform) {
  SquareTrafo* trafo = new SquareTrafo;
  ZtVector from(1, 0, 0.0), to(1, 0, 1.0);
  const ZtVector curve = ZtTrafoToCurve(trafo, from, to, 11);
  ASSERT_EQ(curve.GetDim(), 11);
  EXPECT_NEAR(curve[5], 0.25, 1e-12);
  EXPECT_NEAR(curve[10], 1, 1e-12);
  EXPECT_EQ(ZtTrafoToCurve(nullptr, from, to, 5), ZtVector(5, 0, 0.0, 0.0, 0.0, 0.0, 0.0));
  EXPECT_EQ(ZtTrafoToCurve(trafo, from, to, 1), ZtVector(1, 0, 0.0));
  ZtCurveLinearization smooth;
  // The last argument is the table size, and 0 there gives 256 samples. The transform is passed by
  // reference and stays the test's to delete.
  smooth.CalcSmoothCurve(*trafo, from, to, 0, 0);
  EXPECT_EQ(smooth.GetKind(), 256);
  EXPECT_NEAR(smooth.Linearize(0.5), 0.25, 1e-3);
  trafo->Delete();
}

TEST(ZtLinearizationTest, TextForm) {
  // With a null format the number is written with six decimals.
  EXPECT_EQ(std::string(Gamma(2.2).GetString(nullptr).c_str()), "2.200000");
  EXPECT_EQ(Code(-2).GetString(nullptr).length(), 0);
  ZtCurveLinearization c;
  c.SetString("1.8");
  EXPECT_EQ(c.GetInterpolationCurve(), ZtVector(1, 0, 1.8));
  c.SetString("");
  EXPECT_EQ(c.GetKind(), 0);
  // A code has no samples and gives empty text, so reading that text back gives the identity. The
  // text form does not keep codes.
  c.SetString(Code(-2).GetString(nullptr));
  EXPECT_EQ(c.GetKind(), 0);
  // Reading stops at the first word that is not a number, so the 7 behind it is lost.
  c.SetString("0 0.5 1 junk 7");
  EXPECT_EQ(c.GetInterpolationCurve(), ZtVector(3, 0, 0.0, 0.5, 1.0));
  // The format is applied to each value, and the space left behind the last one is removed.
  EXPECT_EQ(std::string(Curve(ZtVector(2, 0, 0.0, 1.0)).GetString("%.2f ").c_str()), "0.00 1.00");
}

// --- Parametric curves and lcms2 ----------------------------------------------------

TEST_F(ZtLinearizationErrorTest, ParametricArguments) {
  const ZtVector p(7, 0, 2.2, 1.0, 0.0, 0.0, 0.0);
  // The input must lie in 0..1 and the type in 0..4. The first gives OutOfRange and the second
  // ArgErr.
  EXPECT_ZT_ERROR(ZtCalcICCParametricCurve(0, p, 1.2), ZtErr::OutOfRange);
  EXPECT_ZT_ERROR(ZtCalcICCParametricCurve(0, p, -0.1), ZtErr::OutOfRange);
  EXPECT_ZT_ERROR(ZtCalcICCParametricCurve(5, p, 0.5), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(ZtCalcICCParametricCurve(-1, p, 0.5), ZtErr::ArgErr);
  // Type 3 with a negative base above d.
  EXPECT_ZT_ERROR(ZtCalcICCParametricCurve(3, ZtVector(5, 0, 2.0, 1.0, -0.5, 1.0, 0.1), 0.2),
                  ZtErr::OutOfRange);
  // The parameters come in the order g, a, b, c, d. The input 0.03 is below d = 0.04045, so the
  // straight part c * x applies and the power is not used.
  EXPECT_NEAR(ZtCalcICCParametricCurve(3, ZtVector(5, 0, 2.4, 0.948, 0.052, 0.0774, 0.04045), 0.03),
              0.03 * 0.0774, 1e-15);
  // Too few parameters fail only on the branch that needs the missing one.
  const ZtVector six(6, 0, 2.0, 1.0, 0.0, 1.0, 0.5, 0.1);
  // With d = 0.5, the input 0.25 takes the straight part, which needs the missing seventh
  // parameter. At 0.75 the power part needs six: 0.75^2 + 0.1.
  EXPECT_ZT_ERROR(ZtCalcICCParametricCurve(4, six, 0.25), ZtErr::IndexError);
  EXPECT_DOUBLE_EQ(ZtCalcICCParametricCurve(4, six, 0.75), 0.75 * 0.75 + 0.1);
  // A table whose curve fails at a sample keeps the samples before it and
  // zeros from there on.
  const double typeFour[7] = {2.0, 1.0, -0.5, 1.0, 0.1, 0.0, 0.25};
  ZtCurveLinearization table;
  EXPECT_ZT_ERROR(table.CalcParametricCurve(4, ZtVector(7, 0, typeFour), 11), ZtErr::OutOfRange);
  ZtVector expected(11, 0);
  expected.Fill(0);
  expected[0] = 0.25;
  EXPECT_EQ(table.GetInterpolationCurve(), expected);
}

TEST(ZtLinearizationTest, ParametricCurvesAgreeWithLcms) {
  struct Case {
    int type;
    std::vector<double> params;
  };
  const Case cases[] = {
      {0, {2.2}},
      {1, {2.2, 1.2, -0.2}},
      {2, {2.0, 1.1, -0.1, 0.05}},
      {3, {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045}},
      {4, {2.2, 0.9, 0.05, 0.5, 0.1, 0.02, 0.01}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ZtVector params(static_cast<int>(c.params.size()), 0, c.params.data());
    // lcms2 numbers the same five forms from 1, hence the + 1.
    cmsToneCurve* lcms = cmsBuildParametricToneCurve(nullptr, c.type + 1, c.params.data());
    ASSERT_NE(lcms, nullptr);
    ZtCurveLinearization table;
    table.CalcParametricCurve(c.type, params, 1001);
    for (int i = 0; i <= 1000; ++i) {
      const double x = i / 1000.0;
      // Results are held to 0..1 both in the function and in the table, so lcms2's value is
      // clamped too. Type 2 at x = 1 shows the need: (1.1 - 0.1)^2 + 0.05 = 1.05. The tolerance of
      // 2e-6 allows for lcms2 being evaluated in float.
      const double expected =
          std::clamp(static_cast<double>(cmsEvalToneCurveFloat(lcms, static_cast<float>(x))), 0.0, 1.0);
      EXPECT_NEAR(ZtCalcICCParametricCurve(c.type, params, x), expected, 2e-6) << x;
      EXPECT_NEAR(table.GetInterpolationCurve()[i], expected, 2e-6) << x;
    }
    cmsFreeToneCurve(lcms);
  }
}

// An inverted table holds, sample for sample, the original's
// InterpolateIndex of i / (m - 1): rising and falling tables with flat
// stretches and ends inside 0..1 (walked in one pass), tables that turn
// back, hold a NaN or end where they start (searched per sample).
TEST(ZtLinearizationTest, InvertedTableIsInterpolateIndexOfEachSample) {
  const double nan = std::nan("");
  const std::vector<std::vector<double>> tables = {
      {0, 0.25, 0.25, 0.25, 0.5, 1},
      {0.1, 0.1, 0.3, 0.7, 0.7, 0.9},
      {1, 0.8, 0.8, 0.4, 0.4, 0},
      {0.9, 0.6, 0.2, 0.2, 0.05},
      {0, 0.6, 0.4, 1},
      {0, 0.5, nan, 1},
      {0.5, 0.2, 0.5},
      {0, 1},
  };
  for (const std::vector<double>& values : tables) {
    const ZtVector table(static_cast<int>(values.size()), 0, values.data());
    ZtCurveLinearization curve = Curve(table);
    curve.Invert();
    const ZtVector inverted = curve.GetInterpolationCurve();
    ASSERT_EQ(inverted.GetDim(), 4096);
    for (int i = 0; i < 4096; ++i) {
      // Sample i holds the position at which the table takes the value i / 4095. For the table {0,
      // 1} this is the value itself.
      const double expected = table.InterpolateIndex(static_cast<double>(i) / 4095);
      // NaN is unequal to itself, so an equality check would fail even where both sides agree.
      if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(inverted[i])) << values.size() << " values, sample " << i;
      } else {
        // Equality is exact on purpose: the single pass and the search per sample must give the
        // same bits, not merely close values.
        ASSERT_EQ(inverted[i], expected) << values.size() << " values, sample " << i;
      }
    }
  }
}

TEST(ZtLinearizationTest, InvertedTablesAgreeWithLcms) {
  ZtVector samples(256, 0);
  std::vector<float> values(256);
  for (int i = 0; i < 256; ++i) {
    const double u = i / 255.0;
    // Rises from 0.02 to about 0.977 with a slight wave. The targets 0 to 1 below therefore also
    // fall beyond both ends of the table, where the two libraries must agree as well.
    samples[i] = 0.02 + 0.96 * std::pow(u, 2.2) + 0.01 * std::sin(6 * u) * u;
    values[i] = static_cast<float>(samples[i]);
  }
  ZtCurveLinearization curve = Curve(samples);
  curve.Invert();
  EXPECT_EQ(curve.GetKind(), 4096);
  cmsToneCurve* lcms = cmsBuildTabulatedToneCurveFloat(nullptr, 256, values.data());
  cmsToneCurve* reverse = cmsReverseToneCurve(lcms);
  for (int i = 0; i <= 200; ++i) {
    const double y = i / 200.0;
    // lcms2 reverses through a 16-bit table: 1e-3 covers its steps.
    EXPECT_NEAR(curve.Linearize(y), cmsEvalToneCurveFloat(reverse, static_cast<float>(y)), 1e-3) << y;
  }
  // The reversed curve is an object of its own, so both need freeing.
  cmsFreeToneCurve(reverse);
  cmsFreeToneCurve(lcms);
}

}  // namespace ztlinearization_test
