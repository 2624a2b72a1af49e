/*
 * Checks interpolation inside a unit hypercube, where a numbered method turns a point into one
 * weight per corner and the output is the weighted sum of the corner vectors. Using the corners as
 * their own values makes the expected output equal to the input. Hand-computed weights test the
 * static functions and CalcWeights against each other, and RecordingCube logs which corners
 * Transform asks for. The final tests cover the pyramid building blocks and the normalising and
 * clipping of weights.
 */
#include "ZtCurves/ZtHyperSquareTrafo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "ZtMath/ZtRandom.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace zthypersquaretrafo_test {

using zttest::Vec;
using zttest::VectorNear;
using ZtHyperSquareTrafoTest = zttest::QuietTest;

// The unit cube's corners as their own output, recording every fetch.
class RecordingCube : public ZtHyperSquareTrafo {
 public:
  RecordingCube(int method, int dim) : ZtHyperSquareTrafo(method), mDim(dim) {}
  ZtVector GetVector(int corner) const override {
    fetched.push_back(corner);
    ZtVector v(mDim, 0);
    // The first coordinate is the highest bit: in three dimensions corner 3, binary 011, is (0, 1,
    // 1).
    for (int k = 0; k < mDim; ++k) v[k] = (corner >> (mDim - 1 - k)) & 1;
    return v;
  }
  // Mutable because GetVector is const and still has to log the fetch.
  mutable std::vector<int> fetched;

 private:
  int mDim;
};

// The corners of the unit n-cube as columns, in corner order.
ZtMatrix CornerMatrix(int n) {
  ZtMatrix m(n, 1 << n, 0);
  for (int c = 0; c < (1 << n); ++c) {
    for (int k = 0; k < n; ++k) m(k, c) = (c >> (n - 1 - k)) & 1;
  }
  return m;
}

struct WeightCase {
  int method;
  ZtVector point;
  ZtVector weights;
};

// The numbers must match those the ZtHyperSquareTrafo constructor takes, since the same expected
// weights are compared with both.
ZtVector Weights(int method, const ZtVector& v) {
  switch (method) {
    case 0:
      return ZtHyperSquareTrafo::NormVector2NeugebauerWeights(v);
    case 1:
      return ZtHyperSquareTrafo::NormVector2TriangleWeights(v);
    case 2:
      return ZtHyperSquareTrafo::NormVector2TriangleLinearForBlackWeights(v);
    case 3:
      return ZtHyperSquareTrafo::NormVector2LinearToBorder(v);
    default:
      return ZtHyperSquareTrafo::NormVector2PyramidWeights(v);
  }
}

TEST_F(ZtHyperSquareTrafoTest, WeightsOfEachMethod) {
  // Method 1 walks from corner 0 to the last corner, adding coordinates from largest to smallest:
  // (0.2, 0.5, 0.9) gives 1 - 0.9 = 0.1 at corner 0, 0.9 - 0.5 = 0.4 at 1, 0.5 - 0.2 = 0.3 at 3
  // and 0.2 at 7. Method 2 does so with the first three coordinates and splits each weight
  // linearly by the fourth. Method 3 extends the line from corner 0 to the border: (0.5, 0.25)
  // meets it at (1, 0.5), so corner 0 keeps 0.5 and corners 2 and 3 share the rest.
  const WeightCase cases[] = {
      {0, Vec({0.25, 0.5}), Vec({0.375, 0.375, 0.125, 0.125})},
      {1, Vec({0.2, 0.5, 0.9}), Vec({0.1, 0.4, 0, 0.3, 0, 0, 0, 0.2})},
      {1, Vec({0.5, 0.5, 0.5}), Vec({0.5, 0, 0, 0, 0, 0, 0, 0.5})},
      {2, Vec({0.2, 0.6, 0.4, 0.5}), Vec({0.2, 0.2, 0, 0, 0.1, 0.1, 0.1, 0.1, 0, 0, 0, 0, 0, 0, 0.1, 0.1})},
      {3, Vec({0.5, 0.25}), Vec({0.5, 0, 0.25, 0.25})},
      {3, Vec({0, 0}), Vec({1, 0, 0, 0})},
      {4, Vec({0.5, 0.5, 0.5}), Vec({0.5, 0, 0, 0, 0, 0, 0, 0.5})},
      {4, Vec({0.2, 0.5, 0.5}), Vec({0.35, 0.15, 0.15, 0.15, 0, 0, 0, 0.2})},
  };
  for (const WeightCase& c : cases) {
    EXPECT_TRUE(VectorNear(Weights(c.method, c.point), c.weights, 1e-15)) << "method " << c.method;
    RecordingCube cube(c.method, c.point.GetDim());
    EXPECT_TRUE(VectorNear(cube.CalcWeights(c.point), c.weights, 1e-15)) << "method " << c.method;
  }
}

// Methods that fall back on another for few coordinates give its weights.
TEST_F(ZtHyperSquareTrafoTest, FallbacksForFewCoordinates) {
  ZtRandom random(7);
  for (int i = 0; i < 20; ++i) {
    const ZtVector v3 = Vec({random.Uniform(0, 1), random.Uniform(0, 1), random.Uniform(0, 1)});
    // With three coordinates method 2 has no fourth one to split by, and its weights are exactly
    // those of method 1.
    EXPECT_EQ(Weights(2, v3), Weights(1, v3));
    const ZtVector v2 = Vec({random.Uniform(0, 1), random.Uniform(0, 1)});
    EXPECT_TRUE(VectorNear(Weights(4, v2), Weights(0, v2), 1e-15));
  }
}

// Every method interpolates linear data exactly: with the corners as their
// own values the output is the input, and the weights sum to 1.
TEST_F(ZtHyperSquareTrafoTest, EveryMethodReproducesLinearData) {
  ZtRandom random(11);
  for (int n = 1; n <= 5; ++n) {
    for (int method = 0; method <= 4; ++method) {
      ZtHyperSquareTrafo2 cube(method, CornerMatrix(n));
      for (int i = 0; i < 25; ++i) {
        ZtVector v(n, 0);
        for (int k = 0; k < n; ++k) v[k] = random.Uniform(0, 1);
        ASSERT_TRUE(VectorNear(cube.Transform(v), v, 1e-12)) << "n " << n << " method " << method;
        EXPECT_NEAR(cube.CalcWeights(v).Sum(), 1, 1e-12);
      }
    }
  }
}

TEST_F(ZtHyperSquareTrafoTest, FetchesOnlyCornersOfNonZeroWeight) {
  // Comparing the whole list fixes the order and rules out repeated fetches. Method 0 is the
  // exception to skipping: it fetches all eight corners even at (0, 0, 0), where seven weights are
  // zero.
  struct Case {
    int method;
    ZtVector point;
    std::vector<int> fetched;
  } cases[] = {
      {1, Vec({0.5, 0.5, 0.5}), {0, 7}},
      {1, Vec({0.2, 0.5, 0.9}), {0, 1, 3, 7}},
      {4, Vec({0.5, 0.5, 0.5}), {0, 7}},
      {3, Vec({0, 0, 0}), {0}},
      {0, Vec({0.5, 0.5, 0.5}), {0, 1, 2, 3, 4, 5, 6, 7}},
      {0, Vec({0, 0, 0}), {0, 1, 2, 3, 4, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    RecordingCube cube(c.method, 3);
    const ZtVector out = cube.Transform(c.point);
    EXPECT_EQ(cube.fetched, c.fetched) << "method " << c.method;
    EXPECT_TRUE(VectorNear(out, c.point, 1e-15));
  }
}

TEST_F(ZtHyperSquareTrafoTest, CornerMatrixKeepsItsType) {
  ZtMatrix corners = CornerMatrix(2);
  corners.SetType(42);
  ZtHyperSquareTrafo2 cube(0, corners);
  // The input has one coordinate while the cube has two: the stored corners come back whatever is
  // passed.
  EXPECT_EQ(cube.GetVectorSet(Vec({0.1})), corners);
  // The output takes its type from the corner matrix, whichever method is set.
  EXPECT_EQ(cube.Transform(Vec({0.25, 0.5})).GetType(), 42u);
  cube.SetInterpolationMethod(1);
  EXPECT_EQ(cube.GetInterpolationMethod(), 1);
  EXPECT_EQ(cube.Transform(Vec({0.25, 0.5})).GetType(), 42u);
}

TEST_F(ZtHyperSquareTrafoTest, BadMethodOrDimension) {
  // The constructor and the setter accept any number; an unknown method is reported when the trafo
  // is used.
  RecordingCube cube(5, 3);
  EXPECT_ZT_ERROR(cube.Transform(Vec({0.1, 0.2, 0.3})), ZtErr::UndefProc);
  EXPECT_ZT_ERROR(cube.CalcWeights(Vec({0.1, 0.2, 0.3})), ZtErr::UndefProc);
  cube.SetInterpolationMethod(-1);
  EXPECT_ZT_ERROR(cube.Transform(Vec({0.1, 0.2, 0.3})), ZtErr::UndefProc);
  // The method is checked before any corner is fetched.
  EXPECT_TRUE(cube.fetched.empty());
  EXPECT_EQ(cube.GetInterpolationMethod(), -1);

  cube.SetInterpolationMethod(1);
  EXPECT_ZT_ERROR(cube.Transform(ZtVector(0, 0)), ZtErr::ArgErr);
  ZtVector tooLong(ZtHyperSquareTrafo::kMaxDim + 1, 0);
  tooLong.Fill(0.5);
  EXPECT_ZT_ERROR(cube.Transform(tooLong), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(ZtHyperSquareTrafo::NormVector2TriangleWeights(tooLong), ZtErr::ArgErr);
  // The bound itself is taken.
  ZtVector longest(ZtHyperSquareTrafo::kMaxDim, 0);
  longest.Fill(0.5);
  // Equal coordinates leave just the first and the last corner, with 0.5 each.
  EXPECT_NEAR(ZtHyperSquareTrafo::NormVector2TriangleWeights(longest).Sum(), 1, 1e-12);
}

TEST_F(ZtHyperSquareTrafoTest, PyramidWeights) {
  double w[5];
  // The first four weights belong to the base corners and the fifth to the apex in the middle of
  // the cube. At height 0.25, half way to the apex, the apex gets 0.5 and the base corners share
  // the rest equally.
  ZtHyperSquareTrafo::ZtPyramidInterpolationWeights(0.5, 0.5, 0.25, w);
  EXPECT_TRUE(VectorNear(ZtVector(5, 0, w), Vec({0.125, 0.125, 0.125, 0.125, 0.5}), 1e-15));
  ZtHyperSquareTrafo::ZtPyramidInterpolationWeights(0.5, 0.5, 0.5, w);
  EXPECT_TRUE(VectorNear(ZtVector(5, 0, w), Vec({0, 0, 0, 0, 1}), 1e-15));
  ZtHyperSquareTrafo::ZtPyramidInterpolationWeights(1, 0, 0, w);
  EXPECT_TRUE(VectorNear(ZtVector(5, 0, w), Vec({0, 0, 1, 0, 0}), 1e-15));

  double cube[8];
  // Exactly on a corner, every face rule gives that corner alone.
  for (int c = 0; c < 8; ++c) {
    ZtHyperSquareTrafo::ZtCubePyramidInterpolationWeights(c >> 2, (c >> 1) & 1, c & 1, cube);
    for (int k = 0; k < 8; ++k) EXPECT_DOUBLE_EQ(cube[k], k == c ? 1 : 0) << c << " " << k;
  }
}

TEST_F(ZtHyperSquareTrafoTest, WeightNormalisation) {
  ZtVector w = Vec({0, 0, 0, 0});
  ZtWeightInterpolation::NormWeights(w);
  // A zero sum cannot be divided by, so the weight is spread evenly.
  EXPECT_EQ(w, Vec({0.25, 0.25, 0.25, 0.25}));
  w = Vec({1, 1, 2});
  ZtWeightInterpolation::NormWeights(w);
  EXPECT_EQ(w, Vec({0.25, 0.25, 0.5}));
  // Overflowed weights share the whole weight instead of giving NaN.
  const double inf = std::numeric_limits<double>::infinity();
  w = Vec({inf, 1, inf});
  ZtWeightInterpolation::NormWeights(w);
  EXPECT_EQ(w, Vec({0.5, 0, 0.5}));

  w = Vec({-0.5, 0.5, 2});
  RecordingCube(0, 1).AdjustWeights(w);
  // Clipping to 0 and 1 comes before normalising: (0, 0.5, 1) divided by 1.5. Without the upper
  // clip the result would be (0, 0.2, 0.8).
  EXPECT_TRUE(VectorNear(w, Vec({0, 1.0 / 3, 2.0 / 3}), 1e-15));
  w = Vec({-0.5, 0.5, 2});
  ZtWeightInterpolation::ClipWeights(w);
  EXPECT_EQ(w, Vec({0, 0.5, 1}));
  w = Vec({-0.5, 0.5, 2});
  ZtWeightInterpolation::ClipNegativeWeights(w);
  // This variant cuts off at 0 only, so the 2 stays.
  EXPECT_EQ(w, Vec({0, 0.5, 2}));
}

}  // namespace zthypersquaretrafo_test
