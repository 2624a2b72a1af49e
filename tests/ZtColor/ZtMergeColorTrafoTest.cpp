/*
 * Checks a transform that runs two models on the same input and blends their answers, with the
 * factor as the share of the second. The models here answer constant colours, so each expected
 * blend can be worked out by hand. The cases go from the plain blend to one in another colour
 * space, missing models, an overridden factor and finally the reference counts that decide who
 * frees the models.
 */
#include "ZtColor/ZtMergeColorTrafo.h"

#include <gtest/gtest.h>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztmergecolortrafo_test {

using namespace ZtSpace;
using zttest::TypedTrafo;
using zttest::Vec;
using zttest::VectorNear;

// Two models from RGB to Lab that answer fixed colours.
const ZtVector kFirst = Vec({60, 40, -20}, Lab);
const ZtVector kSecond = Vec({40, -10, 30}, Lab);

// The answer is captured by value, so the model does not depend on the argument's lifetime. The
// new object starts with one reference, which the caller must hand to a merge with true or drop
// with Delete.
TypedTrafo* Fixed(const ZtVector& answer) {
  return new TypedTrafo(RGB, 3, Lab, 3, [answer](const ZtVector&) { return answer; });
}

TEST(ZtMergeColorTrafo, BlendsAQuarterOfTheSecond) {
  ZtMergeColorTrafo merge(Fixed(kFirst), Fixed(kSecond), true, 0.25, 0);
  const ZtVector out = merge.Transform(Vec({1, 2, 3}, RGB));
  EXPECT_EQ(out.GetType(), Lab);
  // 0.75 * 60 + 0.25 * 40 = 55, 0.75 * 40 - 0.25 * 10 = 27.5 and -0.75 * 20 + 0.25 * 30 = -7.5.
  // Merge space 0 leaves the blend in the models' own Lab.
  EXPECT_TRUE(VectorNear(out, Vec({55, 27.5, -7.5}), 1e-12));
  EXPECT_EQ(merge.GetDstType(0), Lab);
  EXPECT_EQ(merge.GetDstDim(3), 3);
}

TEST(ZtMergeColorTrafo, BlendsInTheMergeDestinationSpace) {
  ZtMergeColorTrafo merge(Fixed(kFirst), Fixed(kSecond), true, 0.25, Lcs);
  EXPECT_EQ(merge.GetDstType(0), Lcs);
  EXPECT_EQ(merge.GetDstDim(3), 3);
  const ZtVector out = merge.Transform(Vec({1, 2, 3}, RGB));
  // Both results in Lcs, then 0.75 of the first and 0.25 of the second.
  const ZtVector a = ZtColorConversion(Lcs, kFirst);
  const ZtVector b = ZtColorConversion(Lcs, kSecond);
  EXPECT_EQ(out.GetType(), Lcs);
  EXPECT_TRUE(VectorNear(
      out, Vec({0.75 * a[0] + 0.25 * b[0], 0.75 * a[1] + 0.25 * b[1], 0.75 * a[2] + 0.25 * b[2]}), 1e-9));
  // Blending in Lcs is not blending in Lab.
  EXPECT_FALSE(VectorNear(ZtColorConversion(Lab, out), Vec({55, 27.5, -7.5}), 0.1));
  // Set later, the same.
  ZtMergeColorTrafo later(Fixed(kFirst), Fixed(kSecond), true, 0.25, 0);
  // The space is looked up when transforming, so setting it after construction has the same effect
  // as passing it to the constructor.
  later.SetMergeDstSpace(Lcs);
  EXPECT_TRUE(VectorNear(later.Transform(Vec({1, 2, 3}, RGB)), out, 1e-12));
}

TEST(ZtMergeColorTrafo, UsesWhicheverTransformIsThere) {
  ZtMergeColorTrafo none;
  EXPECT_EQ(none.GetFactor(), 0.5);
  // With no model at all the result is an empty vector, not the input and not an error.
  EXPECT_EQ(none.Transform(Vec({1, 2, 3}, RGB)).GetDim(), 0);
  ZtMergeColorTrafo onlySecond(nullptr, Fixed(kSecond), true, 0.25, 0);
  // A single model counts in full: the factor 0.25 is not applied, and the colour comes back
  // unchanged.
  EXPECT_TRUE(VectorNear(onlySecond.Transform(Vec({1, 2, 3}, RGB)), kSecond, 0));
  ZtMergeColorTrafo onlyFirst(Fixed(kFirst), nullptr, true, 0.25, Lcs);
  // The merge space still holds with one model, so its Lab answer is converted to Lcs.
  EXPECT_TRUE(VectorNear(onlyFirst.Transform(Vec({1, 2, 3}, RGB)), ZtColorConversion(Lcs, kFirst), 1e-12));
}

// A merge whose factor follows the input's first channel.
class InputFactorMerge : public ZtMergeColorTrafo {
 public:
  using ZtMergeColorTrafo::ZtMergeColorTrafo;
  // Maps the RGB range 0..255 to a factor of 0..1, calculated anew from the input of each
  // Transform.
  double CalcMergeFactor(const ZtVector& v) override { return v[0] / 255; }
};

TEST(ZtMergeColorTrafo, AsksTheVirtualFactor) {
  InputFactorMerge merge(Fixed(kFirst), Fixed(kSecond), true, 0.25, 0);
  // The input 255 gives factor 1 and thus the second model alone; the 0.25 from the constructor
  // would have given (55, 27.5, -7.5).
  EXPECT_TRUE(VectorNear(merge.Transform(Vec({255, 0, 0}, RGB)), kSecond, 1e-12));
  EXPECT_TRUE(VectorNear(merge.Transform(Vec({0, 0, 0}, RGB)), kFirst, 1e-12));
}

TEST(ZtMergeColorTrafo, TakesReferencesUnderTheAdoptRule) {
  TypedTrafo* first = Fixed(kFirst);
  TypedTrafo* second = Fixed(kSecond);
  {
    // With false the merge adds its own reference to each model, so the counts go from 1 to 2 and
    // the caller keeps its own.
    ZtMergeColorTrafo merge(first, second, false, 0.5, 0);
    EXPECT_EQ(first->RefCount(), 2);
    EXPECT_EQ(second->RefCount(), 2);
  }
  // The merge's destructor ran at the end of the inner block and gave back only what it had taken.
  // The last reference is still the test's, to be dropped with Delete.
  EXPECT_EQ(first->RefCount(), 1);
  EXPECT_EQ(second->RefCount(), 1);
  first->Delete();
  second->Delete();
}

}  // namespace ztmergecolortrafo_test
