/*
 * Checks an inverse colour search that can start from precomputed grids of device colours. Targets
 * are made by sending known RGB colours through a forward transform to Lab. CalcStartColor or
 * Transform then picks the best grid colour, weighs it against the surface grid when it lies on
 * the boundary of the device range, and leaves a matching step in GetMaxDelta. Setting a forward
 * transform discards the grids, so CalcStartPointGrid has to follow SetRefTrafo. Without grids the
 * results must equal those of the base class.
 */
#include "ZtGamut/ZtInvColorTrafoEx.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "support/ZtGamutTestKit.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztinvcolortrafoex_test {

using namespace ZtSpace;
using zttest::TypedTrafo;

// A grid-start inverse over its own forward transform.
struct Inverse {
  // False leaves the caller's reference with the caller, so the destructor gives it back with
  // Delete. That happens before the member inverse is destroyed, which therefore must not depend
  // on the fixture's reference.
  explicit Inverse(TypedTrafo* f) : forward(f) { inverse.SetRefTrafo(forward, false); }
  ~Inverse() { forward->Delete(); }
  ZtVector Image(double r, double g, double b) const { return forward->Transform(ZtVector(3, RGB, r, g, b)); }
  TypedTrafo* forward;
  ZtInvColorTrafoEx inverse;
};

using ZtInvColorTrafoExTest = zttest::QuietTest;

TEST_F(ZtInvColorTrafoExTest, WithoutGridsTheSearchIsThatOfTheBase) {
  Inverse ex(zttest::NewCurvedRGBToLab());
  ZtInvColorTrafo plain;
  plain.SetRefTrafo(ex.forward, false);
  const ZtVector target = ex.Image(200, 40, 90);
  // The plain inverse keeps its derived step, so a search that really used 40 here could end in a
  // different colour.
  ex.inverse.SetMaxDelta(40);
  ex.inverse.SetTargetColor(target);
  plain.SetTargetColor(target);
  EXPECT_EQ(ex.inverse.CalcStartColor(), plain.CalcStartColor());
  // The step goes back to the derived default: half of channel 0's range.
  EXPECT_EQ(ex.inverse.GetMaxDelta(), 127.5);
  ex.inverse.SetMaxDelta(40);
  EXPECT_EQ(ex.inverse.Transform(target), plain.Transform(target));
  EXPECT_EQ(ex.inverse.GetMaxDelta(), 127.5);
}

TEST_F(ZtInvColorTrafoExTest, GridSpacingsFollowTheGridsAndSetRefTrafoDiscardsThem) {
  Inverse ex(zttest::NewLinearRGBToLab());
  ex.inverse.CalcStartPointGrid(0);
  // RGB: 17 points at the standard level, the surface at the coarse 9.
  EXPECT_EQ(ex.inverse.GetGridSearch().GetGridSize(), 17);
  EXPECT_EQ(ex.inverse.GetSurfaceSearch().GetGridSize(), 9);
  EXPECT_DOUBLE_EQ(ex.inverse.GetGridSpacing(), 255.0 / 16);
  EXPECT_DOUBLE_EQ(ex.inverse.GetSurfaceGridSpacing(), 255.0 / 8);
  EXPECT_DOUBLE_EQ(ex.inverse.GetMaxDelta(), 255.0 / 16);
  // A grid of two points has no spacing.
  ex.inverse.CalcStartPointGrid(2);
  EXPECT_EQ(ex.inverse.GetGridSpacing(), 0.0);

  ex.inverse.SetRefTrafo(ex.forward, false);
  EXPECT_EQ(ex.inverse.GetGridSearch().GetGridSize(), 0);
  EXPECT_EQ(ex.inverse.GetSurfaceSearch().GetGridSize(), 0);
  EXPECT_EQ(ex.inverse.GetSurfaceGridSpacing(), 0.0);
  EXPECT_EQ(ex.inverse.GetMaxDelta(), 127.5);
}

TEST_F(ZtInvColorTrafoExTest, AnInteriorGridStartSkipsTheSurfaceSearch) {
  Inverse ex(zttest::NewLinearRGBToLab());
  // Five points per channel lie 255 / 4 = 63.75 apart. The target's 130.5, 66 and 190 are nearest
  // to 127.5, 63.75 and 191.25, none of them an end of the range, and the step becomes 0.75 *
  // 63.75 = 47.8125 in place of 99.
  ex.inverse.CalcStartPointGrid(5);
  ex.inverse.SetMaxDelta(99);
  ex.inverse.SetTargetColor(ex.Image(130.5, 66.0, 190.0));
  EXPECT_EQ(ex.inverse.CalcStartColor(), ZtVector(3, RGB, 127.5, 63.75, 191.25));
  EXPECT_DOUBLE_EQ(ex.inverse.GetMaxDelta(), 0.75 * 63.75);
  EXPECT_EQ(ex.inverse.GetSurfaceSearch().GetLastVector().GetDim(), 0);
}

TEST_F(ZtInvColorTrafoExTest, ABoundaryStartIsWeighedAgainstTheSurface) {
  struct Case {
    const char* what;
    int selector;
    ZtVector device;
    ZtVector start;
    double step;
  };
  // Corners only: the edge's middle lies on the surface grid, which wins.
  // A corner found by both: equal differences keep the grid colour and its
  // step.
  const Case cases[] = {
      {"surface closer", 2, ZtVector(3, RGB, 255.0, 127.5, 0.0), ZtVector(3, RGB, 255.0, 127.5, 0.0),
       0.75 * 255 / 8},
      {"equal", 5, ZtVector(3, RGB, 255.0, 0.0, 0.0), ZtVector(3, RGB, 255.0, 0.0, 0.0), 0.75 * 63.75},
  };
  // With selector 2 a channel is 0 or 255, so 127.5 falls halfway between two corners, while the
  // surface grid holds it as 4 * 31.875 and sets the step to 0.75 * 31.875 = 23.90625. With
  // selector 5 the corner is in both grids and the step stays 47.8125.
  for (const Case& c : cases) {
    Inverse ex(zttest::NewLinearRGBToLab());
    ex.inverse.CalcStartPointGrid(c.selector);
    ex.inverse.SetTargetColor(ex.forward->Transform(c.device));
    EXPECT_EQ(ex.inverse.CalcStartColor(), c.start) << c.what;
    EXPECT_DOUBLE_EQ(ex.inverse.GetMaxDelta(), c.step) << c.what;
    EXPECT_NEAR(ex.inverse.GetSurfaceSearch().GetLastDelta(), 0.0, 1e-9) << c.what;
    EXPECT_EQ(ex.inverse.GetSurfaceSearch().GetLastVector().GetDim(), 3) << c.what;
  }
}

TEST_F(ZtInvColorTrafoExTest, TheSurfaceSearchTakesTheInversesModeAndTheGridKeepsItsOwn) {
  Inverse ex(zttest::NewLinearRGBToLab());
  ex.inverse.SetColorDifference(kZtDeltaE2000);
  ex.inverse.CalcStartPointGrid(3);
  // Close to the corner (255, 0, 0) of the three-point grid, so the start lies on the boundary and
  // the surface search runs.
  ex.inverse.SetTargetColor(ex.Image(250, 10, 5));
  ex.inverse.CalcStartColor();
  EXPECT_EQ(ex.inverse.GetSurfaceSearch().GetColorDifference(), kZtDeltaE2000);
  EXPECT_EQ(ex.inverse.GetGridSearch().GetColorDifference(), kZtDeltaAuto);
}

TEST_F(ZtInvColorTrafoExTest, AResultDoesNotDependOnTheColourBefore) {
  Inverse ex(zttest::NewCurvedRGBToLab());
  ex.inverse.CalcStartPointGrid(2);
  const ZtVector targets[] = {ex.Image(255, 127.5, 0), ex.Image(120, 130, 140), ex.Image(0, 200, 255),
                              ex.Image(30, 60, 10)};
  ZtVector alone[4];
  for (int i = 0; i < 4; ++i) {
    Inverse fresh(zttest::NewCurvedRGBToLab());
    fresh.inverse.CalcStartPointGrid(2);
    alone[i] = fresh.inverse.Transform(targets[i]);
  }
  // Each target comes up twice, after different predecessors: target 1 follows 0 and then 2,
  // target 3 follows 2 and then 1. Exact equality shows that no step or last result carried over
  // changes the outcome.
  for (int i : {0, 1, 2, 3, 0, 2, 1, 3}) EXPECT_EQ(ex.inverse.Transform(targets[i]), alone[i]) << i;
}

TEST_F(ZtInvColorTrafoExTest, TheGridStartFindsTheColour) {
  Inverse ex(zttest::NewCurvedRGBToLab());
  ex.inverse.CalcStartPointGrid(0);
  for (const ZtVector& device : {ZtVector(3, RGB, 200.0, 40.0, 90.0), ZtVector(3, RGB, 255.0, 12.0, 0.0),
                                 ZtVector(3, RGB, 17.0, 240.0, 133.0)}) {
    const ZtVector found = ex.inverse.Transform(ex.forward->Transform(device));
    EXPECT_LT(ex.inverse.GetError(), ex.inverse.GetMaxError());
    EXPECT_LT(found.Distance(device), 1.0) << found[0] << " " << found[1] << " " << found[2];
  }
}

TEST_F(ZtInvColorTrafoExTest, WithoutAForwardTransformTheSearchFails) {
  ZtInvColorTrafoEx inverse;
  // With nothing to sample, this call leaves the grid empty and raises no error; the error comes
  // from Transform.
  inverse.CalcStartPointGrid(0);
  EXPECT_EQ(inverse.GetGridSearch().GetGridSize(), 0);
  EXPECT_ZT_ERROR(inverse.Transform(ZtVector(3, Lab, 50.0, 0.0, 0.0)), ZtErr::InvalidTrafo);
}

TEST_F(ZtInvColorTrafoExTest, CastAnswersForItselfAndTheInverse) {
  ZtInvColorTrafoEx inverse;
  EXPECT_EQ(ZtCastTo<ZtInvColorTrafoEx>(&inverse), &inverse);
  EXPECT_EQ(ZtCastTo<ZtInvColorTrafo>(&inverse), &inverse);
  EXPECT_NE(inverse.Cast("ZtInvTrafo"), nullptr);
  EXPECT_STREQ(inverse.GetTypeName(), "ZtInvColorTrafoEx");
}

}  // namespace ztinvcolortrafoex_test
