#include "ZtCurves/ZtInterpolationPointSet.h"

#include <gtest/gtest.h>

#include "ZtCurves/ZtGeneralInterpolation.h"
#include "ZtCurves/ZtShepardInterpolation.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztinterpolationpointset_test {

using zttest::CountingTrafo;
using zttest::Mat;
using zttest::Vec;
using zttest::VectorNear;
using ZtInterpolationPointSetTest = zttest::QuietTest;

const ZtMatrix& Square() {
  static const ZtMatrix square = Mat(2, 4, {0, 1, 0, 1, 0, 0, 1, 1}, 3);
  return square;
}

const ZtMatrix& Values() {
  static const ZtMatrix values = Mat(1, 4, {10, 20, 30, 50}, 4);
  return values;
}

TEST_F(ZtInterpolationPointSetTest, NearACornerOnlyThatCorner) {
  ZtGeneralInterpolation* interpolation = new ZtGeneralInterpolation(0.001, 100);
  ZtFindNextSectorPoints* search = new ZtFindNextSectorPoints(0.01);
  interpolation->NewRef();
  search->NewRef();
  {
    ZtInterpolationPointSet set(interpolation, search, true);
    set.SetSrcPoints(Square());
    set.SetDstPoints(Values());
    EXPECT_EQ(set.GetSrcDim(), 2);
    EXPECT_EQ(set.GetDstDim(0), 1);
    EXPECT_EQ(set.GetSrcType(), 3u);
    EXPECT_EQ(set.GetDstType(0), 4u);
    EXPECT_EQ(set.Transform(Vec({0.95, 0.05})), Vec({20}, 4));
    EXPECT_EQ(interpolation->GetSrcPoints().Width(), 1);
    // Inside, all four corners around the input: bilinear.
    EXPECT_NEAR(set.Transform(Vec({0.5, 0.5}))[0], 27.5, 1e-9);
    EXPECT_EQ(interpolation->GetSrcPoints().Width(), 4);
    EXPECT_EQ(interpolation->RefCount(), 2);
  }
  EXPECT_EQ(interpolation->RefCount(), 1);
  EXPECT_EQ(search->RefCount(), 1);
  interpolation->Delete();
  search->Delete();
}

TEST_F(ZtInterpolationPointSetTest, NullPartnersAndPassedErrors) {
  ZtShepardInterpolation* shepard = new ZtShepardInterpolation(2);
  shepard->NewRef();
  EXPECT_ZT_ERROR(ZtInterpolationPointSet(shepard, nullptr, true), ZtErr::ArgErr);
  EXPECT_EQ(shepard->RefCount(), 1);  // the adopted reference was released
  EXPECT_ZT_ERROR(ZtInterpolationPointSet(nullptr, new ZtFindNextSectorPoints(0.01), true), ZtErr::ArgErr);

  ZtKDFindNextSectorPoints* tree = new ZtKDFindNextSectorPoints();
  ZtInterpolationPointSet set(shepard, tree, true);
  EXPECT_EQ(set.GetDstDim(0), 0);
  set.SetDstPoints(Values());
  EXPECT_EQ(set.GetDstDim(0), 1);  // the destination set's rows, whatever was chosen
  set.SetSrcPoints(Square());
  set.SetDstPoints(Mat(1, 2, {1, 2}));
  EXPECT_ZT_ERROR(set.Transform(Vec({0.5, 0.5})), ZtErr::IndexError);
  set.SetDstPoints(Values());
  EXPECT_ZT_ERROR(set.Transform(Vec({0.5})), ZtErr::IndexError);
}

TEST_F(ZtInterpolationPointSetTest, CombinedSetPassesTheChosenFunctionValues) {
  auto affine = [](const ZtVector& v) { return Vec({10 + 10 * v[0] + 20 * v[1]}); };
  CountingTrafo* f = new CountingTrafo(2, 1, affine);
  ZtCombinedInterpolation* combined = new ZtCombinedInterpolation(new ZtShepardInterpolation(2), f, false);
  ZtCombinedInterpolationPointSet set(combined, new ZtFindNextSectorPoints(0.01), true);
  set.SetSrcPoints(Square());
  set.SetDstPoints(Values());
  const ZtVector x = Vec({0.3, 0.6});

  // Without function points the residuals come from f at the chosen points.
  const ZtVector computed = set.Transform(x);
  EXPECT_EQ(f->calls, 1 + 4);
  // With them, f runs only for x, and the values of the chosen points go
  // along: values 1 above f's shift the result down by 1.
  ZtMatrix values(1, 4, 0);
  for (int j = 0; j < 4; ++j) values(0, j) = affine(Square().GetColVector(j))[0] + 1;
  set.SetFuncPoints(values);
  const int before = f->calls;
  EXPECT_TRUE(VectorNear(set.Transform(x), computed - Vec({1}), 1e-12));
  EXPECT_EQ(f->calls, before + 1);
  // A chosen point without a function column.
  set.SetFuncPoints(Mat(1, 2, {1, 2}));
  EXPECT_ZT_ERROR(set.Transform(x), ZtErr::IndexError);
  f->Delete();
}

}  // namespace ztinterpolationpointset_test
