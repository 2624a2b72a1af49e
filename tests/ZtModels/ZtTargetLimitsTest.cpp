// The targets' ranges: white definitions that name a colour (inside the
// spectral locus, with a luminance) against those that name none, and the
// ranges of colour temperature, luminance and black at their ends.

#include "ZtModels/ZtTargetLimits.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <limits>
#include <string>

#include "ZtColor/ZtColorType.h"
#include "ZtMath/ZtVector.h"
#include "support/ZtTestKit.h"

namespace zttargetlimits_test {

struct WhiteCase {
  int mode;
  const char* definition;
  bool white;
};

ZtVector Definition(const char* text) {
  ZtVector v;
  v.SetString(ZtString(text));
  return v;
}

// Near the locus the cases keep a margin of 0.01 or more in x or y from the
// outline of the CIE 1931 observer (sampled every 5 nm, the purple line
// from 380 to 780 nm).
TEST(ZtTargetLimitsTest, AWhiteIsAColourWithALuminance) {
  const WhiteCase cases[] = {
      {-1, "0.3127 0.3290", true},  // D65
      {-1, "0.4476 0.4074", true},  // illuminant A
      {-1, "0.9 0.9", false},         {-1, "-0.1 0.3", false},
      {-1, "0.3 0.08", true},   // above the purple line (y 0.064 at x 0.3)
      {-1, "0.3 0.05", false},  // below it
      {-1, "0.2 0.76", true},   // inside the green edge (y 0.775 at x 0.2)
      {-1, "0.2 0.79", false},        {-1, "0.3 0", false},
      {-1, "0.3127", false},          {-1, "0.3127 0.3290 0.5", false},
      {-2, "95.05 100 108.88", true}, {-2, "1e9 1 1", false},
      {-2, "-1 100 100", false},      {-2, "95.05 0 108.88", false},
      {-2, "nan 100 100", false},     {-3, "100 0 0", true},  // D50
      {-3, "50 0 0", true},                                   // D50, darker
      {-3, "100 0 -300", false},                              // beyond the blue end
      {-3, "120 0 0", false},         {-3, "0 0 0", false},
      {-4, "1 2 3", false},           {6500, "", false},
  };
  for (const WhiteCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + c.definition);
    const ZtVector white = ZtTargetLimits::WhiteOf(c.mode, Definition(c.definition));
    EXPECT_EQ(white.GetDim() == 3, c.white);
  }
}

// The white of an L*a*b* definition is its XYZ relative to D50, as lcms2
// converts it.
TEST(ZtTargetLimitsTest, LabIsRelativeToD50) {
  for (const cmsCIELab lab : {cmsCIELab{100, 0, 0}, cmsCIELab{100, -2.39, -19.43}, cmsCIELab{80, 10, 20}}) {
    cmsCIEXYZ xyz;
    cmsLab2XYZ(cmsD50_XYZ(), &xyz, &lab);
    const ZtVector white = ZtTargetLimits::WhiteOf(-3, ZtVector(3, 0, lab.L, lab.a, lab.b));
    ASSERT_EQ(white.GetDim(), 3);
    EXPECT_NEAR(white[0], xyz.X * 100, 1e-6);
    EXPECT_NEAR(white[1], xyz.Y * 100, 1e-6);
    EXPECT_NEAR(white[2], xyz.Z * 100, 1e-6);
  }
}

TEST(ZtTargetLimitsTest, TheRangesEndsAndTheirClamps) {
  using L = ZtTargetLimits;
  EXPECT_FALSE(L::IsKelvin(1999));
  EXPECT_TRUE(L::IsKelvin(2000));
  EXPECT_TRUE(L::IsKelvin(9500));
  EXPECT_FALSE(L::IsKelvin(9501));
  EXPECT_EQ(L::ClampKelvin(99999), 9500);
  EXPECT_EQ(L::ClampKelvin(1500), 2000);
  EXPECT_FALSE(L::IsLuminance(19.9));
  EXPECT_TRUE(L::IsLuminance(20));
  EXPECT_TRUE(L::IsLuminance(1000));
  EXPECT_FALSE(L::IsLuminance(100000));
  EXPECT_FALSE(L::IsLuminance(std::nan("")));
  EXPECT_DOUBLE_EQ(L::ClampLuminance(100000), 1000);
  EXPECT_DOUBLE_EQ(L::ClampLuminance(5), 20);
  // Negative: the lowest black; 0: the native black.
  EXPECT_TRUE(L::IsBlackLuminance(-1));
  EXPECT_TRUE(L::IsBlackLuminance(0));
  EXPECT_TRUE(L::IsBlackLuminance(10));
  EXPECT_FALSE(L::IsBlackLuminance(50));
  EXPECT_FALSE(L::IsBlackLuminance(std::nan("")));
  EXPECT_DOUBLE_EQ(L::ClampBlackLuminance(50), 10);
  // The darkest white stays above the brightest black.
  EXPECT_GT(L::kMinLuminance, L::kMaxBlackLuminance);
}

// A luminance is shown as stored, to the hundredth, never cut to a whole
// number.
TEST(ZtTargetLimitsTest, ALuminanceIsShownAsStored) {
  const struct {
    double luminance;
    const char* shown;
  } cases[] = {{79.82, "79.82"}, {79.8199768, "79.82"}, {119.51, "119.51"}, {80, "80"},
               {20.5, "20.5"},   {120.004, "120"},      {99.999, "100"},    {0.05, "0.05"},
               {-0.001, "0"},    {1000, "1000"},        {std::nan(""), "-"}};
  for (const auto& c : cases) EXPECT_EQ(ZtTargetLimits::LuminanceText(c.luminance), c.shown) << c.luminance;
}

}  // namespace zttargetlimits_test
