#include "ZtModels/ZtRealColorTrafo.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtMath/ZtNumericTools.h"
#include "support/ZtTestKit.h"

namespace ztrealcolortrafo_test {

ZtVector XYZ(double x, double y, double z) {
  return ZtVector(3, ZtSpace::XYZ, x, y, z);
}
ZtVector Lab(double L, double a, double b) {
  return ZtVector(3, ZtSpace::Lab, L, a, b);
}

// XYZ of a chromaticity at a luminance.
ZtVector FromYxy(double Y, double x, double y) {
  return XYZ(x / y * Y, Y, (1 - x - y) / y * Y);
}

ZtVector AsLab(const ZtVector& c) {
  return ZtColorConversion(ZtSpace::Lab, c);
}

// Turns the display-evaluation shrink on for one test.
class ScopedDisplayEvaluationShrink {
 public:
  ScopedDisplayEvaluationShrink() : mOld(ZtRealColorTrafo::GetDisplayEvaluationShrink()) {
    ZtRealColorTrafo::SetDisplayEvaluationShrink(true);
  }
  ~ScopedDisplayEvaluationShrink() { ZtRealColorTrafo::SetDisplayEvaluationShrink(mOld); }

 private:
  bool mOld;
};

const char kCIE1931[] = "/usr/share/colord/cmf/CIE1931-2deg-XYZ.cmf";

// colord's 5 nm CIE 1931 colour-matching functions, read with lcms2's CGATS
// reader: the chromaticity at a wavelength.
class ColordObserver {
 public:
  ColordObserver() : mIT8(cmsIT8LoadFromFile(nullptr, kCIE1931)) {}
  ~ColordObserver() {
    if (mIT8) cmsIT8Free(mIT8);
  }
  bool Loaded() const { return mIT8 != nullptr; }
  void Chromaticity(int nm, double& x, double& y) const {
    const int column = (nm - static_cast<int>(cmsIT8GetPropertyDbl(mIT8, "SPECTRAL_START_NM"))) / 5;
    const double X = cmsIT8GetDataRowColDbl(mIT8, 0, column);
    const double Y = cmsIT8GetDataRowColDbl(mIT8, 1, column);
    const double Z = cmsIT8GetDataRowColDbl(mIT8, 2, column);
    x = X / (X + Y + Z);
    y = Y / (X + Y + Z);
  }

 private:
  cmsHANDLE mIT8;
};

TEST(ZtRealColorTrafoTest, LocusVerticesLieOnColordsSpectralLocusInWavelengthOrder) {
  if (!std::filesystem::exists(kCIE1931)) ZT_SKIP_WITHOUT_TOOL() << "colord-data is not installed";
  const ColordObserver observer;
  ASSERT_TRUE(observer.Loaded());
  const ZtRealColorTrafo real;
  const ZtMatrix& locus = real.GetLocus();
  ASSERT_EQ(locus.Height(), 2);
  ASSERT_GE(locus.Width(), 20);
  EXPECT_EQ(locus(0, 0), locus(0, locus.Width() - 1));
  EXPECT_EQ(locus(1, 0), locus(1, locus.Width() - 1));

  // Our observer is a 10 nm table weighted from the 5 nm one, and the
  // published table is rounded: 0.002 in x and y allows for both. Each
  // vertex is matched to the first longer wavelength than the previous
  // vertex's (the short and the long ends crowd into a few thousandths).
  constexpr double kTolerance = 0.002;
  int lastNm = 370;
  for (int j = 0; j + 1 < locus.Width(); ++j) {
    int matched = 0;
    for (int nm = lastNm + 10; nm <= 730 && !matched; nm += 10) {
      double x, y;
      observer.Chromaticity(nm, x, y);
      if (std::fabs(x - locus(0, j)) <= kTolerance && std::fabs(y - locus(1, j)) <= kTolerance) matched = nm;
    }
    ASSERT_NE(matched, 0) << "vertex " << j << " (" << locus(0, j) << ", " << locus(1, j) << ")";
    lastNm = matched;
    // Every kept vertex turns clockwise around the neutral point.
    if (j > 0) {
      EXPECT_EQ(Ztccw(0.33, 0.33, locus(0, j - 1), locus(1, j - 1), locus(0, j), locus(1, j)), -1) << j;
    }
  }
}

TEST(ZtRealColorTrafoTest, IsRealColorCases) {
  struct Case {
    const char* what;
    ZtVector colour;
    bool real;
  };
  const Case cases[] = {
      {"the D50 white", D50XYZ(), true},
      {"zero", ZeroXYZ(), true},
      {"mid gray as Lab", Lab(50, 0, 0), true},
      {"Y just above the white", XYZ(50, 100.01, 40), false},
      {"X just above the white", XYZ(96.43, 90, 40), false},
      {"Z just above the white", XYZ(50, 60, 82.5), false},
      {"X slightly negative", XYZ(-0.001, 10, 10), false},
      {"Z slightly negative, zero chromaticity elsewhere", XYZ(0, 0, -0.001), false},
      {"a green beyond the locus", FromYxy(20, 0.05, 0.85), false},
      {"a violet beyond the purple line", FromYxy(5, 0.3, 0.05), false},
      {"a green just inside the locus", FromYxy(20, 0.15, 0.7), true},
      {"a saturated red inside", FromYxy(10, 0.65, 0.32), true},
  };
  const ZtRealColorTrafo real;
  for (const Case& c : cases) EXPECT_EQ(real.IsRealColor(c.colour), c.real) << c.what;
}

// Just inside an edge of the outline (a millionth towards neutral, so that
// rounding cannot push it over) is real; 1 % outside is not. The edges from
// blue-green (490 nm) to yellow-green (570 nm), where the outline is clearly
// convex: from there to red, and at the violet end, it is nearly straight,
// and the test of every edge's side cuts off slivers where it bends inwards.
TEST(ZtRealColorTrafoTest, EdgesOfTheLocusSeparateRealFromNotReal) {
  const ZtRealColorTrafo real;
  const ZtMatrix& locus = real.GetLocus();
  for (int j = 11; j <= 18; ++j) {
    const double x = (locus(0, j) + locus(0, j + 1)) / 2, y = (locus(1, j) + locus(1, j + 1)) / 2;
    EXPECT_TRUE(real.IsRealColor(FromYxy(1, x - (x - 0.33) * 1e-6, y - (y - 0.33) * 1e-6))) << "edge " << j;
    EXPECT_FALSE(real.IsRealColor(FromYxy(1, x + (x - 0.33) * 0.01, y + (y - 0.33) * 0.01))) << "edge " << j;
  }
}

TEST(ZtRealColorTrafoTest, RealColoursComeBackUnchangedInTheirOwnType) {
  const ZtRealColorTrafo real;
  for (const ZtVector& c : {D50XYZ(), Lab(40, 20, -10), XYZ(20, 21, 18)}) {
    const ZtVector result = real.ShrinkToRealColor(c);
    EXPECT_EQ(result.GetType(), c.GetType());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(result[i], c[i]);
  }
}

// Colours that are not real, in several types; each comes back real, in its
// own type, with a* and b* shrunk along their own hue, and close to the
// boundary: 2 % less of the shrink is not real any more.
TEST(ZtRealColorTrafoTest, ShrinkGivesARealColourNearTheBoundary) {
  struct Case {
    const char* what;
    ZtVector colour;
    double minL, maxL;  // where the result's lightness must lie
  };
  const Case cases[] = {
      {"saturated blue-green, L 50", Lab(50, -150, -60), 49.99, 50.01},
      {"saturated purple, L 25", Lab(25, 120, -140), 24.99, 25.01},
      {"green beyond the locus as XYZ", FromYxy(20, 0.05, 0.85), AsLab(FromYxy(20, 0.05, 0.85))[0] - 0.01,
       AsLab(FromYxy(20, 0.05, 0.85))[0] + 0.01},
      {"too light, L 90, moves towards 60", Lab(90, 80, 0), 60, 89.99},
      {"too dark, L 10, moves towards 20", Lab(10, 80, -120), 10.01, 20},
      {"just outside the locus", FromYxy(20, 0.05, 0.81), 0, 100},
  };
  const ZtRealColorTrafo real;
  for (const Case& c : cases) {
    ASSERT_FALSE(real.IsRealColor(c.colour)) << c.what;
    const ZtVector result = real.ShrinkToRealColor(c.colour);
    EXPECT_EQ(result.GetType(), c.colour.GetType()) << c.what;
    EXPECT_TRUE(real.IsRealColor(result)) << c.what;
    const ZtVector from = AsLab(c.colour), to = AsLab(result);
    EXPECT_GE(to[0], c.minL) << c.what;
    EXPECT_LE(to[0], c.maxL) << c.what;
    // a* and b* shrink along their own hue by the amount t.
    EXPECT_NEAR(to[1] * from[2], to[2] * from[1], 1e-6) << c.what;
    const double t = 1 - std::hypot(to[1], to[2]) / std::hypot(from[1], from[2]);
    EXPECT_GT(t, 0) << c.what;
    // Two bisection steps less of the shrink lands outside again.
    const double less = t - 2.0 / 1024;
    const double Lt = std::clamp(from[0], 20.0, 60.0);
    EXPECT_FALSE(real.IsRealColor(
        Lab(from[0] + less * less * (Lt - from[0]), from[1] * (1 - less), from[2] * (1 - less))))
        << c.what;
  }
}

TEST(ZtRealColorTrafoTest, DisplayEvaluationShrinkMovesLightnessTowards50AndStillEndsReal) {
  const ScopedDisplayEvaluationShrink displayEvaluation;
  const ZtRealColorTrafo real;
  for (const ZtVector& c : {Lab(30, -150, -60), Lab(70, 0, 150), Lab(50, 120, -140)}) {
    const ZtVector result = real.ShrinkToRealColor(c);
    EXPECT_TRUE(real.IsRealColor(result)) << c[0];
    const double towards50 = (result[0] - c[0]) * (50 - c[0]);
    EXPECT_GE(towards50, 0) << c[0];
    EXPECT_LE(std::fabs(result[0] - 50), std::fabs(c[0] - 50)) << c[0];
  }
}

TEST(ZtRealColorTrafoTest, TransformIsTheShrink) {
  ZtRealColorTrafo real;
  const ZtVector c = Lab(50, -150, -60);
  const ZtVector a = real.Transform(c), b = real.ShrinkToRealColor(c);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(a[i], b[i]);
}

using ZtRealColorTrafoQuietTest = zttest::QuietTest;

TEST_F(ZtRealColorTrafoQuietTest, UntypedColourIsRefused) {
  const ZtRealColorTrafo real;
  EXPECT_ZT_ERROR(real.IsRealColor(ZtVector(3, 0, 1.0, 2.0, 3.0)), ZtErr::WrongDataType);
  EXPECT_ZT_ERROR(real.ShrinkToRealColor(ZtVector(3, 0, 1.0, 2.0, 3.0)), ZtErr::WrongDataType);
}

}  // namespace ztrealcolortrafo_test
