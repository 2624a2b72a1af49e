/*
 * Checks the ready-made colours and the functions that build a colour for a given space: white,
 * black, primary, minimum, maximum and typed vectors from plain numbers. Nearly all results go
 * through one helper that compares type, dimension and channel values, exactly unless a tolerance
 * is given. The named colours are shared vectors that live on between calls, so a test that
 * changes one has to leave it filled again for the others.
 */
#include "ZtColor/ZtColors.h"

#include <gtest/gtest.h>

#include "ZtColor/ZtColorType.h"
#include "support/ZtTestKit.h"

namespace ztcolors_test {

using namespace ZtSpace;

// With the default tolerance of 0 the values must match exactly. The dimension is asserted before
// the loop so that v[i] stays inside the vector; a failure there leaves only this helper, and the
// calling test goes on.
void ExpectColor(const ZtVector& v, unsigned long type, std::initializer_list<double> values,
                 double tol = 0) {
  EXPECT_EQ(v.GetType(), type);
  ASSERT_EQ(v.GetDim(), static_cast<int>(values.size()));
  int i = 0;
  for (double x : values) {
    EXPECT_NEAR(v[i], x, tol) << "channel " << i;
    ++i;
  }
}

TEST(ZtColorsTest, NamedColoursHaveTheirTypesAndValues) {
  ExpectColor(D50XYZ(), XYZ, {96.42, 100, 82.49});
  ExpectColor(D65XYZ(), XYZ, {95.04, 100, 108.89});
  ExpectColor(AXYZ(), XYZ, {109.85, 100, 35.58});
  ExpectColor(F11XYZ(), XYZ, {100.97, 100, 64.37});
  ExpectColor(ICC4PerceptualBlackPointXYZ(), XYZ, {0.336, 0.34731, 0.287});
  ExpectColor(GrayLab(), Lab, {50, 0, 0});
  ExpectColor(LightGrayRGB(), RGB, {192, 192, 192});
  ExpectColor(MagentaRGB(), RGB, {255, 0, 255});
  ExpectColor(GrayCMYK(), CMYK, {0, 0, 0, 50});
  // One shared vector per name.
  EXPECT_EQ(&D50XYZ(), &D50XYZ());
}

// Emptying the vector changes the shared object itself. The next BlackCMYK() call has to notice
// the missing channels and refill them, which also restores the colour for later tests.
TEST(ZtColorsTest, AColourEmptiedThroughACastIsFilledAgain) {
  const_cast<ZtVector&>(BlackCMYK()).SetDim(0);
  ExpectColor(BlackCMYK(), CMYK, {0, 0, 0, 100});
}

// The white channel depends on the space: lightness is channel 1 in HLS, value is channel 2 in
// HSV.
TEST(ZtColorsTest, Whites) {
  ExpectColor(GetWhite(HLS), HLS, {0, 100, 0});
  ExpectColor(GetWhite(HSV), HSV, {0, 0, 100});
  ExpectColor(GetWhite(JCh), JCh, {100, 0, 0});
  ExpectColor(GetWhite(LabX), LabX, {100, 0, 0, 0});
  ExpectColor(GetWhite(RGB), RGB, {255, 255, 255});
  ExpectColor(GetWhite(XYZ), XYZ, {96.42, 100, 82.49});
  // Derived from the XYZ white above: x = 96.42 / (96.42 + 100 + 82.49) = 0.345703 and y = 100 /
  // 278.91 = 0.358539. The tolerance is half a unit of the sixth decimal.
  ExpectColor(GetWhite(Yxy), Yxy, {100, 0.345703, 0.358539}, 5e-7);
  ExpectColor(GetWhite(Yuv), Yuv, {100, 0.209166, 0.488099}, 5e-7);
  ExpectColor(GetWhite(XYZN), XYZN, {0, 0, 0});
  ExpectColor(GetWhite(Norm(3)), Norm(3), {0, 0, 0});
  ExpectColor(GetWhite(Kelvin), Kelvin, {1000});
  ExpectColor(GetWhite(CMYK), CMYK, {0, 0, 0, 0});
  const ZtVector remission = GetWhite(Remission);
  EXPECT_EQ(remission.GetDim(), 36);
  // Minimum and maximum both 1 prove that all 36 channels are 1, which is half of the range's
  // upper end of 2.
  EXPECT_EQ(remission.Min(), 1);
  EXPECT_EQ(remission.Max(), 1);
  EXPECT_EQ(GetWhite(Density).Max(), 0);
}

TEST(ZtColorsTest, Blacks) {
  struct Case {
    unsigned long type;
    int kind;
    // An initializer_list only refers to its numbers. They live as long as cases because the array
    // is initialised in place; rows copied into a container that outlives them would refer to
    // numbers that are gone.
    std::initializer_list<double> values;
  };
  // For CMYK, kind 2 is black ink alone, kind 3 the other three inks without it, and 0, 1 and the
  // unlisted 7 all four. 6CLR follows the same pattern in its first four channels and leaves the
  // rest at 0. CMY and GRAY stay full even for kind 2.
  const Case cases[] = {
      {CMY, 0, {100, 100, 100}},
      {CMY, 2, {100, 100, 100}},
      {GRAY, 2, {100}},
      {RGB, 0, {0, 0, 0}},
      {LChu, 0, {0, 0, 0}},
      {LabX, 0, {0, 0, 0, 100}},
      {Yxy, 0, {0, 0.33, 0.33}},
      {Yuv, 1, {0, 0.33, 0.33}},
      {CMYK, 0, {100, 100, 100, 100}},
      {CMYK, 1, {100, 100, 100, 100}},
      {CMYK, 2, {0, 0, 0, 100}},
      {CMYK, 3, {100, 100, 100, 0}},
      {CMYK, 7, {100, 100, 100, 100}},
      {MultiColor(6), 1, {100, 100, 100, 100, 0, 0}},
      {MultiColor(6), 3, {100, 100, 100, 0, 0, 0}},
      {MultiColor(3), 2, {0, 0, 0}},
      {Kelvin, 0, {30000}},
      {Kelvin, 1, {30000}},
      {Kelvin, 3, {30000}},
      {Kelvin, 2, {0}},
      {DENS, 0, {10, 10, 10, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << ZtColorType::GetName(c.type).c_str() << " kind " << c.kind);
    ExpectColor(GetBlack(c.type, c.kind), c.type, c.values);
  }
  const ZtVector emission = GetBlack(Emission, 0);
  EXPECT_EQ(emission.GetDim(), 36);
  EXPECT_EQ(emission.Max(), 0);
}

TEST(ZtColorsTest, PrimaryColours) {
  ExpectColor(GetPrimaryColor(RGB, 1), RGB, {0, 255, 0});
  ExpectColor(GetPrimaryColor(GRAY, 5), GRAY, {100});
  // For Lab the answer comes as an RGB colour, so a caller must read the type of the result and
  // not assume the one it asked for.
  ExpectColor(GetPrimaryColor(Lab, 0), RGB, {127.5, 127.5, 127.5});
  ExpectColor(GetPrimaryColor(Lab, 1), RGB, {224, 0, 224});
  ExpectColor(GetPrimaryColor(Lab, 2), RGB, {224, 224, 0});
  ExpectColor(GetPrimaryColor(1, 2), RGB, {224, 224, 0});
  // LabX has four channels: the general rule.
  ExpectColor(GetPrimaryColor(LabX, 1), LabX, {0, 128, -128, 0});
  // The general rule puts the chosen channel at its maximum and the others at their minimum.
  ExpectColor(GetPrimaryColor(HLS, 0), HLS, {360, 0, 0});
  ExpectColor(GetPrimaryColor(CMYK, 3), CMYK, {0, 0, 0, 100});
  // An index past the channels selects none, so all stay at their minimum and no error is raised.
  ExpectColor(GetPrimaryColor(CMYK, 9), CMYK, {0, 0, 0, 0});
}

class ZtColorsErrorTest : public zttest::QuietTest {};

// RGB checks its index at both ends, whereas GRAY and CMYK accept one that is too large.
TEST_F(ZtColorsErrorTest, RGBPrimaryOutsideTheChannelsIsAnIndexError) {
  EXPECT_ZT_ERROR(GetPrimaryColor(RGB, 3), ZtErr::IndexError);
  EXPECT_ZT_ERROR(GetPrimaryColor(RGB, -1), ZtErr::IndexError);
}

TEST(ZtColorsTest, MinAndMaxColours) {
  ExpectColor(GetMinColor(Lab), Lab, {0, -128, -128});
  ExpectColor(GetMaxColor(Lcs), Lcs, {100, 150, 150});
}

TEST(ZtColorsTest, TypedVectorsFromNumbers) {
  ExpectColor(ZtColor(Kelvin, 6500), Kelvin, {6500});
  // The count is not compared with the type's dimension.
  ExpectColor(ZtColor(RGB, 1, 2), RGB, {1, 2});
  ExpectColor(ZtColor(CMYK, 1, 2, 3, 4), CMYK, {1, 2, 3, 4});
  ExpectColor(SetZtColor(CMYK, 10.0, 20.0, 30.0, 40.0), CMYK, {10, 20, 30, 40});
  ExpectColor(SetZtColor(GRAY, 42.0), GRAY, {42});
  // Six values, more than the four of CMYK, checked by the count and the last entry.
  const ZtVector six = SetZtColor(MultiColor(6), 1.0, 2.0, 3.0, 4.0, 5.0, 6.0);
  EXPECT_EQ(six.GetDim(), 6);
  EXPECT_EQ(six[5], 6);
}

}  // namespace ztcolors_test
