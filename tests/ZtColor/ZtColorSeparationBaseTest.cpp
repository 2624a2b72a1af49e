/*
 * Checks the model that splits CMY into CMYK and folds it back, with the black intensity t as its
 * central parameter. A new separation object takes t from a global default, so the tests that
 * depend on it set the global first and restore it afterwards. Worked colours fix the largest and
 * smallest black, and a grid then confirms that folding undoes separation. The remaining tests
 * cover relabelling to multi-colour types, the method names and the refusal of intensities outside
 * 0 to 1.
 */
#include "ZtColor/ZtColorSeparationBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtData/ZtGlobalData.h"
#include "support/ZtTestKit.h"

namespace ztcolorseparationbase_test {

using namespace ZtSpace;

// Sets gSeparationDefaultFactor for the object's lifetime.
class ScopedSeparationFactor {
 public:
  // The initialiser list runs before the body, so the old value is saved before it is overwritten.
  explicit ScopedSeparationFactor(double t) : mPrevious(gSeparationDefaultFactor) {
    gSeparationDefaultFactor = t;
  }
  // Runs on an early return from a failed ASSERT as well, so a changed factor does not leak into
  // later tests.
  ~ScopedSeparationFactor() { gSeparationDefaultFactor = mPrevious; }

 private:
  double mPrevious;
};

// A wrong dimension returns here before the loop could index past the vector. The return leaves
// only this helper; the calling test goes on. The message uses i - 1 because i has already been
// advanced.
void ExpectColor(const ZtVector& v, unsigned long type, std::initializer_list<double> values,
                 double tol = 1e-9) {
  EXPECT_EQ(v.GetType(), type);
  ASSERT_EQ(v.GetDim(), static_cast<int>(values.size()));
  int i = 0;
  for (double x : values) EXPECT_NEAR(v[i++], x, tol) << "channel " << i - 1;
}

TEST(ZtColorSeparationBaseTest, SeparationAndItsWayBack) {
  ScopedSeparationFactor factor(0.9);
  ZtColorSeparationBase* sep = new ZtColorSeparationBase(0, CMYK);
  EXPECT_EQ(sep->GetBlackIntensity(), 0.9);
  const ZtVector cmy = ZtColor(CMY, 50, 60, 70);
  // The largest black is the smallest ink divided by t: 50 / 0.9 = 55.5556. That black covers 50,
  // so the other inks become (60 - 50) / 0.5 = 20 and (70 - 50) / 0.5 = 40.
  EXPECT_NEAR(sep->MaxK(cmy), 55.5556, 5e-5);
  const ZtVector cmyk = sep->CMY2CMYK(cmy);
  ExpectColor(cmyk, CMYK, {0, 20, 40, 50 / 0.9});
  ExpectColor(sep->CMYK2CMY(cmyk), CMY, {50, 60, 70});
  // Without black, the inks come out 20 / 0.9 - 20 = 2.2222 higher than the CMY values, equally in
  // the three channels.
  ExpectColor(sep->CalcCMY2CMYK(ZtColor(CMY, 20, 30, 40), 0), CMYK, {22.2222, 32.2222, 42.2222, 0}, 5e-5);
  ExpectColor(sep->CalcCMYK2CMY(ZtColor(CMYK, 0, 0, 0, 100)), CMY, {90, 90, 90});
  ExpectColor(sep->CalcCMYK2CMY(ZtColor(CMYK, 100, 100, 100, 100)), CMY, {100, 100, 100});
  double total = 0;
  ExpectColor(sep->GetBlackPoint(total), CMYK, {100, 100, 100, 100});
  EXPECT_NEAR(total, 400, 1e-9);
  // The colour transform's own steps use the same model.
  const ZtColorTrafo trafo(0, 0);
  ExpectColor(trafo.CMY2CMYK(cmy), CMYK, {0, 20, 40, 50 / 0.9});
  ExpectColor(trafo.CMYK2CMY(cmyk), CMY, {50, 60, 70});
  sep->Delete();
}

// Checks that MinK finds the black at which the largest ink just reaches 100; here that is yellow,
// with 99 at the start. No black is needed if t covers the largest ink, as 90 does for 70, and
// none is possible if an ink is 0.
TEST(ZtColorSeparationBaseTest, SmallestBlack) {
  ScopedSeparationFactor factor(0.9);
  const ZtColorSeparationBase sep(0, CMYK);
  const ZtVector dark = ZtColor(CMY, 90, 95, 99);
  const double k = sep.MinK(dark);
  EXPECT_NEAR(k, 84.12, 5e-3);
  const ZtVector separated = sep.CalcCMY2CMYK(dark, k);
  EXPECT_NEAR(separated[2], 100, 1e-9);
  EXPECT_LT(separated[1], 100);
  EXPECT_EQ(sep.MinK(ZtColor(CMY, 50, 60, 70)), 0);  // t >= the largest ink
  EXPECT_EQ(sep.MinK(ZtColor(CMY, 0, 95, 99)), 0);
  EXPECT_EQ(sep.CalcBlack(dark), sep.MaxK(dark));
}

TEST(ZtColorSeparationBaseTest, FoldingInvertsSeparationOverAGrid) {
  for (double t : {0.3, 0.9, 0.99}) {
    ZtColorSeparationBase sep(0, CMYK);
    sep.SetBlackIntensity(t);
    for (double c = 0; c <= 100; c += 20)
      for (double m = 0; m <= 100; m += 25)
        for (double y = 0; y <= 100; y += 50)
          for (double k = 0; k <= 100; k += 10) {
            const ZtVector cmy = ZtColor(CMY, c, m, y);
            const ZtVector cmyk = sep.CalcCMY2CMYK(cmy, k);
            // Where the separation's limits did not act, folding gives cmy back.
            bool limited = false;
            // An ink at 0 or 100 may have been cut off, which loses the information needed for the
            // way back. Points that hit a limit exactly are skipped along with them.
            for (int i = 0; i < 3; ++i) limited = limited || cmyk[i] <= 0 || cmyk[i] >= 100;
            if (limited) continue;
            const ZtVector back = sep.CalcCMYK2CMY(cmyk);
            for (int i = 0; i < 3; ++i)
              EXPECT_NEAR(back[i], cmy[i], 1e-9) << t << " " << c << " " << m << " " << y << " " << k;
          }
  }
}

TEST(ZtColorSeparationBaseTest, MultiColourRelabelling) {
  ScopedSeparationFactor factor(0.9);
  const ZtColorSeparationBase sep(0, CMYK);
  ExpectColor(sep.MultiColor2MultiColor(ZtColor(CMY, 50, 60, 70), MultiColor(6)), MultiColor(6),
              {0, 20, 40, 50 / 0.9, 0, 0});
  ExpectColor(sep.MultiColor2MultiColor(ZtColor(MultiColor(2), 5, 6), MultiColor(4)), MultiColor(4),
              {5, 6, 0, 0});
  // Black alone folds to 0.9 * 100 = 90 in each channel. The result is CMY although six channels
  // were asked for, and the fifth channel's 7 has no effect.
  ExpectColor(sep.MultiColor2MultiColor(ZtVector(5, MultiColor(5), 0.0, 0.0, 0.0, 100.0, 7.0), MultiColor(6)),
              CMY, {90, 90, 90});
}

TEST(ZtColorSeparationBaseTest, Names) {
  EXPECT_EQ(std::string(ZtColorSeparationBase::Name(0)), "UCR");
  EXPECT_EQ(std::string(ZtColorSeparationBase::Name(7)), "GCRMaxSmooth");
  EXPECT_EQ(std::string(ZtColorSeparationBase::Name(13)), "FullUCR");
  EXPECT_EQ(ZtColorSeparationBase::Name(14), nullptr);
  EXPECT_EQ(ZtColorSeparationBase::Name(-1), nullptr);
}

class ZtColorSeparationBaseErrorTest : public zttest::QuietTest {};

TEST_F(ZtColorSeparationBaseErrorTest, BlackIntensityStrictlyBetweenZeroAndOne) {
  ZtColorSeparationBase sep(0, CMYK);
  // NaN compares false with everything, so rejecting only t <= 0 and t >= 1 would let it through.
  // After each refusal the former 0.9 must still stand.
  for (double bad : {0.0, 1.0, -0.5, 2.0, std::nan("")}) {
    EXPECT_ZT_ERROR(sep.SetBlackIntensity(bad), ZtErr::ArgErr);
    EXPECT_EQ(sep.GetBlackIntensity(), 0.9);
  }
  sep.SetBlackIntensity(0.5);
  EXPECT_EQ(sep.GetBlackIntensity(), 0.5);
}

TEST(ZtColorSeparationBaseTest, AGlobalIntensityOutsideTheRangeIsReplaced) {
  for (double bad : {0.0, 1.0}) {
    ScopedSeparationFactor factor(bad);
    // Declared outside the block so that both results outlive the capture, which has to be read
    // while it still exists.
    std::string log;
    ZtVector cmyk;
    {
      zttest::ScopedDebugLevel level(0);
      zttest::DebugCapture capture;
      const ZtColorSeparationBase sep(0, CMYK);
      EXPECT_EQ(sep.GetBlackIntensity(), 0.9);
      cmyk = ZtColorConversion(CMYK, ZtColor(CMY, 100, 100, 100));
      log = capture.Text();
    }
    EXPECT_NE(log.find("gSeparationDefaultFactor"), std::string::npos) << log;
    // No NaN inks.
    ExpectColor(cmyk, CMYK, {100, 100, 100, 100});
  }
}

}  // namespace ztcolorseparationbase_test
