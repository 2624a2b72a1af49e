/*
 * Checks two inverse transforms that answer a colour with the device sample whose forward image
 * lies nearest, one by a tree search and one by a search over the grid's surface. Init runs a
 * device grid through a forward transform and stores both device values and colour images;
 * Transform then looks up a query among the images and returns the device value at the same
 * column. GetLastVector and GetLastDelta describe the latest match, so the tests read them after
 * Transform. The forward transforms are small synthetic functions, which lets the expected
 * samples, ties and errors be worked out by hand.
 */
#include "ZtGamut/ZtFindNextColorTrafo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ZtColor/ZtColorType.h"
#include "ZtMath/ZtRandom.h"
#include "support/ZtGamutTestKit.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtNanoflannColumns.h"
#include "support/ZtTestKit.h"

namespace ztfindnextcolortrafo_test {

using namespace ZtSpace;
using zttest::TypedTrafo;

ZtVector Column(const ZtMatrix& m, int j) {
  return m.GetColVector(j);
}

using Columns = zttest::NanoflannColumns;
using NanoTree = zttest::NanoflannTree;

using ZtFindNextColorTrafoTest = zttest::QuietTest;

TEST_F(ZtFindNextColorTrafoTest, GridOfThreeOnRGBSamplesEveryPointInGridOrder) {
  auto forward = zttest::Adopted(zttest::NewLinearRGBToLab());
  ZtFindNextColorTrafo grid;
  grid.Init(forward, 3);
  EXPECT_EQ(grid.GetGridSize(), 3);
  const ZtMatrix& devices = grid.GetDeviceSamples();
  ASSERT_EQ(devices.Width(), 27);
  EXPECT_EQ(devices.GetType(), RGB);
  // Three levels per channel are 0, 127.5 and 255, and the last channel runs fastest: column = 9 r
  // + 3 g + b in level numbers. So column 1 steps blue, column 3 steps green and column 26 is
  // white.
  EXPECT_EQ(Column(devices, 0), ZtVector(3, RGB, 0.0, 0.0, 0.0));
  EXPECT_EQ(Column(devices, 1), ZtVector(3, RGB, 0.0, 0.0, 127.5));
  EXPECT_EQ(Column(devices, 3), ZtVector(3, RGB, 0.0, 127.5, 0.0));
  EXPECT_EQ(Column(devices, 26), ZtVector(3, RGB, 255.0, 255.0, 255.0));
  // The colour samples are the forward images, column by column.
  EXPECT_EQ(grid.GetColorSamples().GetType(), Lab);
  for (int j = 0; j < 27; ++j)
    EXPECT_EQ(Column(grid.GetColorSamples(), j), forward->Transform(Column(devices, j)));
  // As a transform: from the sampled colours to the device.
  EXPECT_EQ(grid.GetSrcType(), Lab);
  EXPECT_EQ(grid.GetDstType(0), RGB);
  EXPECT_EQ(grid.GetSrcDim(), 3);
  EXPECT_EQ(grid.GetDstDim(3), 3);

  ZtFindNextColorOnSurfaceTrafo surface;
  surface.Init(forward, 3);
  // With three levels, only the centre has no channel at 0 or 255, so 27 - 1 = 26 samples remain.
  ASSERT_EQ(surface.GetDeviceSamples().Width(), 26);
  for (int j = 0; j < 26; ++j)
    EXPECT_NE(Column(surface.GetDeviceSamples(), j), ZtVector(3, RGB, 127.5, 127.5, 127.5)) << j;
  // Grid order kept: the centre (index 13) is skipped.
  EXPECT_EQ(Column(surface.GetDeviceSamples(), 12), ZtVector(3, RGB, 127.5, 127.5, 0.0));
  // Columns after the centre move down by one: (127.5, 127.5, 255) is column 14 of the full grid
  // and 13 here.
  EXPECT_EQ(Column(surface.GetDeviceSamples(), 13), ZtVector(3, RGB, 127.5, 127.5, 255.0));
}

TEST_F(ZtFindNextColorTrafoTest, GridSizesAndScaleFollowTheDevice) {
  struct Case {
    unsigned long type;
    int dim;
    // Second argument of Init. It is not simply the grid size: -1 gives 5 levels for CMYK but 9
    // for RGB, and 0 gives 17 for RGB.
    int selector;
    int grid;
    double top;
  };
  // CMYK runs from 0 to 100; the selectors are those of the sampled tables.
  const Case cases[] = {
      {CMYK, 4, 3, 3, 100.0}, {CMYK, 4, -1, 5, 100.0}, {RGB, 3, 0, 17, 255.0}, {RGB, 3, -1, 9, 255.0}};
  for (const Case& c : cases) {
    // Reads channels 0 to 2 only, so one function serves both the three-channel and the
    // four-channel cases.
    auto forward = zttest::Adopted(new TypedTrafo(c.type, c.dim, Lab, 3, [](const ZtVector& v) {
      return ZtVector(3, Lab, 100 - v[0] / 3, v[1] / 4, v[2] / 5);
    }));
    ZtFindNextColorTrafo grid;
    grid.Init(forward, c.selector);
    EXPECT_EQ(grid.GetGridSize(), c.grid);
    const ZtMatrix& d = grid.GetDeviceSamples();
    // Levels to the power of channels: 3^4 = 81 and 5^4 = 625 for CMYK, 17^3 = 4913 and 9^3 = 729
    // for RGB.
    EXPECT_EQ(d.Width(), static_cast<int>(std::pow(c.grid, c.dim)));
    EXPECT_EQ(d.Height(), c.dim);
    EXPECT_EQ(d.Min(), 0.0);
    EXPECT_EQ(d.Max(), c.top);
    for (int i = 0; i < c.dim; ++i) EXPECT_EQ(d(i, d.Width() - 1), c.top);
    // One forward call for all samples.
    EXPECT_EQ(forward->calls, d.Width());
  }
}

TEST_F(ZtFindNextColorTrafoTest, EveryChannelIsScaledByChannelZerosMaximum) {
  // HLS: hue to 360, lightness and saturation to 1; every channel to 360.
  auto forward = zttest::Adopted(
      new TypedTrafo(HLS, 3, Lab, 3, [](const ZtVector& v) { return ZtVector(3, Lab, v[1], v[2], v[0]); }));
  ZtFindNextColorTrafo grid;
  grid.Init(forward, 2);
  // Two levels on three channels give 8 samples, so column 7 is the corner with every channel at
  // its top level.
  EXPECT_EQ(Column(grid.GetDeviceSamples(), 7), ZtVector(3, HLS, 360.0, 360.0, 360.0));
}

TEST_F(ZtFindNextColorTrafoTest, TreeSearchAgreesWithNanoflann) {
  auto forward = zttest::Adopted(zttest::NewCurvedRGBToLab());
  ZtFindNextColorTrafo grid;
  grid.Init(forward, 9);
  const ZtMatrix& colours = grid.GetColorSamples();
  // The adaptor points at the grid's own matrix and the nanoflann tree refers to the adaptor, so
  // the grid must not be initialised again while nano is in use.
  Columns columns{&colours};
  NanoTree nano(3, columns, nanoflann::KDTreeSingleIndexAdaptorParams(10));
  ZtRandom random(53);
  for (int trial = 0; trial < 300; ++trial) {
    // Lightness runs past both ends of 0 to 100, so queries beyond the sampled colours are tried
    // too.
    const ZtVector q(3, Lab, random.Uniform(-5, 105), random.Uniform(-90, 90), random.Uniform(-70, 90));
    const ZtVector device = grid.Transform(q);
    uint32_t theirs = 0;
    double theirDistance = 0;
    nano.knnSearch(q.Buffer(), 1, &theirs, &theirDistance);
    // Ties aside the same sample; the distance always agrees.
    EXPECT_NEAR(q.DistanceSqr(grid.GetLastVector()), theirDistance, 1e-9);
    if (q.DistanceSqr(grid.GetLastVector()) == q.DistanceSqr(Column(colours, static_cast<int>(theirs))))
      continue;
    EXPECT_EQ(device, Column(grid.GetDeviceSamples(), static_cast<int>(theirs)));
  }
}

TEST_F(ZtFindNextColorTrafoTest, TreeReportsTheModesDifferenceOfTheEuclideanMatch) {
  auto forward = zttest::Adopted(zttest::NewCurvedRGBToLab());
  ZtFindNextColorTrafo grid;
  grid.Init(forward, 5);
  const ZtVector q(3, Lab, 47.0, 31.0, -12.0);
  const ZtVector device = grid.Transform(q);
  const ZtVector matched = grid.GetLastVector();
  // The last vector is the stored image of the returned sample, not the query, so sending the
  // device value forward again gives it exactly.
  EXPECT_EQ(forward->Transform(device), matched);
  EXPECT_DOUBLE_EQ(grid.GetLastDelta(), ZtColorDifference(kZtDeltaAuto).Delta(q, matched));

  grid.SetColorDifference(kZtDeltaE2000);
  // Changing the mode leaves the chosen sample alone; only the reported difference changes.
  EXPECT_EQ(grid.Transform(q), device);
  const double e2000 = ZtColorDifference(kZtDeltaE2000).Delta(q, matched);
  EXPECT_DOUBLE_EQ(grid.GetLastDelta(), e2000);
  // Makes sure the two measures really differ for this query; otherwise a plain Euclidean distance
  // could pass the check above.
  EXPECT_GT(std::fabs(e2000 - q.Distance(matched)), 0.1);
  // A negative mode keeps the one set.
  grid.SetColorDifference(kZtDeltaUndefined);
  EXPECT_EQ(grid.GetColorDifference(), kZtDeltaE2000);
}

TEST_F(ZtFindNextColorTrafoTest, SurfaceRanksByTheColourDifferenceAndKeepsTheEarlierOnTies) {
  auto forward = zttest::Adopted(zttest::NewLinearRGBToLab());
  ZtFindNextColorOnSurfaceTrafo surface;
  surface.Init(forward, 3);
  // Nearest to the red corner's image.
  const ZtVector red = forward->Transform(ZtVector(3, RGB, 255.0, 0.0, 0.0));
  ZtVector q = red;
  // A shift of 2 in lightness keeps red the nearest sample but makes the difference nonzero, so
  // the delta check below compares a real value.
  q[0] -= 2;
  EXPECT_EQ(surface.Transform(q), ZtVector(3, RGB, 255.0, 0.0, 0.0));
  EXPECT_EQ(surface.GetLastVector(), red);
  EXPECT_DOUBLE_EQ(surface.GetLastDelta(), ZtColorDifference().Delta(q, red));

  // Every device colour looks the same: the first sample wins.
  auto flat = zttest::Adopted(
      new TypedTrafo(RGB, 3, Lab, 3, [](const ZtVector&) { return ZtVector(3, Lab, 50.0, 0.0, 0.0); }));
  // A second Init on the same object replaces the samples. All images are now equal, so the winner
  // is column 0, black.
  surface.Init(flat, 3);
  EXPECT_EQ(surface.Transform(ZtVector(3, Lab, 40.0, 5.0, 5.0)), ZtVector(3, RGB, 0.0, 0.0, 0.0));
  // Blue 0 and blue 255 lie at the same difference from the query: the
  // first of them in grid order is returned.
  auto mirrored = zttest::Adopted(new TypedTrafo(RGB, 3, Lab, 3, [](const ZtVector& v) {
    // Blue levels 0, 127.5 and 255 map to a = 10, 40 and -10. Seen from a = 0 the outer two tie at
    // 10, while 40 keeps the middle level out of the contest.
    return ZtVector(3, Lab, 50.0, v[2] == 0 ? 10.0 : (v[2] == 255 ? -10.0 : 40.0), 0.0);
  }));
  surface.Init(mirrored, 3);
  EXPECT_EQ(surface.Transform(ZtVector(3, Lab, 50.0, 0.0, 0.0)), ZtVector(3, RGB, 0.0, 0.0, 0.0));
  EXPECT_DOUBLE_EQ(surface.GetLastDelta(), 10.0);
}

TEST_F(ZtFindNextColorTrafoTest, SurfaceWithoutAComparableDifferenceAnswersNothing) {
  auto broken = zttest::Adopted(new TypedTrafo(RGB, 3, Lab, 3, [](const ZtVector&) {
    // Ordered comparisons with NaN are false, so no sample can count as nearer than another.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return ZtVector(3, Lab, nan, nan, nan);
  }));
  ZtFindNextColorOnSurfaceTrafo surface;
  surface.Init(broken, 3);
  EXPECT_EQ(surface.Transform(ZtVector(3, Lab, 50.0, 0.0, 0.0)).GetDim(), 0);
  EXPECT_EQ(surface.GetLastDelta(), ZtFindNextColorOnSurfaceTrafo::kNoMatchDelta);
  // This object has had no earlier match, so its last vector is still empty.
  EXPECT_EQ(surface.GetLastVector().GetDim(), 0);
}

TEST_F(ZtFindNextColorTrafoTest, WithoutSamplesTheTreeAnswersNothingAndTheSurfaceFails) {
  auto forward = zttest::Adopted(zttest::NewLinearRGBToLab());
  const ZtVector q(3, Lab, 50.0, 0.0, 0.0);
  ZtFindNextColorTrafo grid;
  ZtFindNextColorOnSurfaceTrafo surface;
  grid.Init(forward, 3);
  surface.Init(forward, 3);
  // Makes a first match, whose delta and vector are saved to compare after the samples are gone.
  grid.Transform(q);
  const double lastDelta = grid.GetLastDelta();
  const ZtVector lastVector = grid.GetLastVector();

  grid.Init(nullptr, 3);
  surface.Init(nullptr, 3);
  EXPECT_EQ(grid.GetGridSize(), 0);
  EXPECT_EQ(grid.GetSrcType(), 0u);
  // The same call gives 3 while samples exist, so the result does not merely echo the argument.
  EXPECT_EQ(grid.GetDstDim(3), 0);
  EXPECT_EQ(grid.Transform(q).GetDim(), 0);
  // The last match survives until a search finds one.
  EXPECT_EQ(grid.GetLastDelta(), lastDelta);
  EXPECT_EQ(grid.GetLastVector(), lastVector);
  // Callers must treat the two differently: the tree returns an empty vector, the surface search
  // raises an error.
  EXPECT_ZT_ERROR(surface.Transform(q), ZtErr::IndexError);

  // Clear after sampling: the same; a new Init samples again.
  grid.Init(forward, 3);
  grid.Clear();
  EXPECT_EQ(grid.GetGridSize(), 0);
  EXPECT_EQ(grid.GetDeviceSamples().Width(), 0);
  EXPECT_EQ(grid.Transform(q).GetDim(), 0);
  grid.Init(forward, 2);
  // A grid of two holds just the eight cube corners, and the query lies nearest to the image of
  // (255, 255, 0).
  EXPECT_EQ(grid.Transform(ZtVector(3, Lab, 99.0, 48.0, -49.0)), ZtVector(3, RGB, 255.0, 255.0, 0.0));
}

TEST_F(ZtFindNextColorTrafoTest, ErrorsOfTheForwardTransformPassOn) {
  // The lambda has no return statement, so its return type is spelled out; deduced, it would be
  // void.
  auto failing = zttest::Adopted(
      new TypedTrafo(RGB, 3, Lab, 3, [](const ZtVector&) -> ZtVector { ZT_THROW(ZtErr::WrongDataType); }));
  ZtFindNextColorTrafo grid;
  // The error already surfaces in Init, because that is where the forward transform is sampled.
  EXPECT_ZT_ERROR(grid.Init(failing, 3), ZtErr::WrongDataType);
  ZtFindNextColorOnSurfaceTrafo surface;
  EXPECT_ZT_ERROR(surface.Init(failing, 3), ZtErr::WrongDataType);
}

TEST_F(ZtFindNextColorTrafoTest, CastAnswersForTheOwnName) {
  ZtFindNextColorTrafo grid;
  ZtFindNextColorOnSurfaceTrafo surface;
  EXPECT_EQ(ZtCastTo<ZtFindNextColorTrafo>(&grid), &grid);
  // The surface search is no kind of tree search for the cast: a mismatch gives nullptr, while the
  // common base ZtTrafo is accepted.
  EXPECT_EQ(ZtCastTo<ZtFindNextColorTrafo>(&surface), nullptr);
  EXPECT_EQ(ZtCastTo<ZtTrafo>(&surface), &surface);
  EXPECT_STREQ(surface.GetTypeName(), "ZtFindNextColorOnSurfaceTrafo");
}

}  // namespace ztfindnextcolortrafo_test
