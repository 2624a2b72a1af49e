/*
 * Checks an inverse that finds ink values for a Lab colour and picks its path by the extra ink in
 * the colour's split. With too little extra ink, the CMYK-only inverse answers directly. Otherwise
 * a search through the forward transform runs, with cyan, magenta and yellow bounded from that
 * answer. When no separation is set there is no CMYK-only inverse, and the search runs without
 * those bounds. Setup must follow SetSeparation, because it builds the CMYK-only inverse that
 * Transform uses.
 */
#include "ZtGamut/ZtInvColorTrafoCIESeparation.h"

#include <gtest/gtest.h>

#include "ZtColor/ZtColorType.h"
#include "ZtGamut/ZtCIESeparation.h"
#include "ZtGamut/ZtColorSeparation.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztinvcolortrafociesep_test {

using namespace ZtSpace;
using zttest::TypedTrafo;

const unsigned long k5CLR = MultiColor(5);

// Five inks that darken Lab linearly: cyan, magenta, yellow, black and an
// orange.
TypedTrafo* NewFiveInks() {
  return new TypedTrafo(k5CLR, 5, Lab, 3, [](const ZtVector& v) {
    // Each row holds the L, a and b that one percent of an ink takes away, so negative entries
    // raise a or b. For example, 20 percent black gives L = 100 - 0.6 * 20 = 88 and leaves a and b
    // at 0.
    static const double kInk[5][3] = {
        {0.25, 0.5, 0.3}, {0.3, -0.6, 0.1}, {0.1, 0.1, -0.7}, {0.6, 0.0, 0.0}, {0.15, -0.5, -0.6}};
    ZtVector lab(3, Lab, 100.0, 0.0, 0.0);
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 3; ++j) lab[j] -= kInk[i][j] * v[i];
    return lab;
  });
}

// Opens the held members, so that a test can stand in for the CMYK-only
// inverse.
class Probe : public ZtInvColorTrafoCIESeparation {
 public:
  // Call this after Setup, which rebuilds the member and leaves it null when no separation is set.
  void SetCMYKInverse(ZtTrafo* t) { mCMYKInverse = t; }
};

// The CMYK-only inverse's stand-in: always the same answer.
TypedTrafo* NewFixedCMYK(const ZtVector& cmyk) {
  return new TypedTrafo(Lab, 3, CMYK, 4, [cmyk](const ZtVector&) { return cmyk; });
}

// Pairs the inverse with a separate split on the same forward transform, so that a test can work
// out for itself the split the inverse starts from.
struct Fixture {
  Fixture() : forward(NewFiveInks()), split(0) {
    inverse.SetRefTrafo(forward, false);
    inverse.Setup();
    split.Setup(forward);
  }
  ~Fixture() { forward->Delete(); }
  // Gives the Lab colour of known inks, so the target is one the forward transform can reach. The
  // list may hold at most five values.
  ZtVector Image(std::initializer_list<double> inks) const {
    ZtVector v(5, k5CLR);
    int i = 0;
    for (double x : inks) v[i++] = x;
    return forward->Transform(v);
  }
  TypedTrafo* forward;
  Probe inverse;
  ZtCIESeparation split;
};

using ZtInvColorTrafoCIESeparationTest = zttest::QuietTest;

TEST_F(ZtInvColorTrafoCIESeparationTest, ExtraInkCountsFromOneOn) {
  struct Case {
    ZtVector split;
    bool used;
  };
  // Only channels from index 4 on count, and the limit of 1 is inclusive: 0.99 is too little,
  // while 30 in the sixth channel is enough beside 0.5 in the fifth.
  const Case cases[] = {
      {ZtVector(5, k5CLR, 50.0, 50.0, 50.0, 90.0, 0.99), false},
      {ZtVector(5, k5CLR, 0.0, 0.0, 0.0, 0.0, 1.0), true},
      {ZtVector(6, MultiColor(6), 0.0, 0.0, 0.0, 0.0, 0.5, 30.0), true},
      {ZtVector(4, CMYK, 100.0, 100.0, 100.0, 100.0), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ZtInvColorTrafoCIESeparation::UsesExtraInk(c.split), c.used) << c.split[4];
}

TEST_F(ZtInvColorTrafoCIESeparationTest, WithoutExtraInkTheCMYKOnlyAnswerComesUnsearched) {
  Fixture f;
  const ZtVector target = f.Image({0, 0, 0, 20, 0});
  ASSERT_FALSE(ZtInvColorTrafoCIESeparation::UsesExtraInk(f.split.Transform(target)));
  const ZtVector answer(4, CMYK, 12.0, 13.0, 14.0, 15.0);
  TypedTrafo* cmykOnly = NewFixedCMYK(answer);
  f.inverse.SetCMYKInverse(cmykOnly);
  // This reference colour is a marker: a search would replace it with the split, so finding it
  // unchanged shows that none was started.
  f.inverse.SetRefColor(ZtVector(5, k5CLR, 1.0, 2.0, 3.0, 4.0, 5.0));
  const int before = f.forward->calls;
  EXPECT_EQ(f.inverse.Transform(target), answer);
  EXPECT_EQ(f.forward->calls, before);
  EXPECT_EQ(f.inverse.GetRefColor(), ZtVector(5, k5CLR, 1.0, 2.0, 3.0, 4.0, 5.0));
  EXPECT_EQ(f.inverse.GetMaxCMY().GetDim(), 0);
  cmykOnly->Delete();
}

TEST_F(ZtInvColorTrafoCIESeparationTest, WithExtraInkTheSearchIsBoundedAboveTheCMYKOnlyAnswer) {
  Fixture f;
  const ZtVector target = f.Image({10, 0, 30, 10, 70});
  const ZtVector split = f.split.Transform(target);
  ASSERT_TRUE(ZtInvColorTrafoCIESeparation::UsesExtraInk(split));
  // The upper bounds are these values plus 10, so 20 becomes 30, 0 becomes 10 and 40 becomes 50.
  TypedTrafo* cmykOnly = NewFixedCMYK(ZtVector(4, CMYK, 95.0, 20.0, 0.0, 40.0));
  f.inverse.SetCMYKInverse(cmykOnly);
  const ZtVector found = f.inverse.Transform(target);
  // Cyan 95 + 10 is held at the ink maximum; the lower bounds are 0.
  EXPECT_EQ(f.inverse.GetMaxCMY(), ZtVector(4, CMYK, 100.0, 30.0, 10.0, 50.0));
  EXPECT_EQ(f.inverse.GetMinCMY(), ZtVector(4, CMYK, 0.0, 0.0, 0.0, 0.0));
  // Black from the CMYK-only answer, the extra ink as split.
  EXPECT_EQ(found[3], 40.0);
  EXPECT_EQ(found[4], f.inverse.GetClippedRefColor()[4]);
  EXPECT_LE(found[1], 30.0);
  EXPECT_LE(found[2], 10.0);
  // The bounds hold for a clip from outside until the next Transform.
  const ZtVector clipped = f.inverse.ClipColor(ZtVector(5, k5CLR, 100.0, 100.0, 100.0, 100.0, 100.0));
  // Black stays at 100 although its entry in the bounds is 50, because this clip holds only cyan,
  // magenta and yellow to them.
  EXPECT_EQ(clipped, ZtVector(5, k5CLR, 100.0, 30.0, 10.0, 100.0, 100.0));

  const ZtVector white = f.Image({0, 0, 0, 0, 0});
  ASSERT_FALSE(ZtInvColorTrafoCIESeparation::UsesExtraInk(f.split.Transform(white)));
  // White needs no extra ink, so this call drops the bounds and magenta may reach 100 again.
  f.inverse.Transform(white);
  EXPECT_EQ(f.inverse.GetMaxCMY().GetDim(), 0);
  EXPECT_EQ(f.inverse.ClipColor(ZtVector(5, k5CLR, 100.0, 100.0, 100.0, 100.0, 100.0))[1], 100.0);
  cmykOnly->Delete();
}

TEST_F(ZtInvColorTrafoCIESeparationTest, WithoutASeparationEveryTargetIsSearchedFromItsSplit) {
  Fixture f;
  EXPECT_EQ(f.inverse.GetCMYKInverse(), nullptr);
  // The first target takes the shortcut when a CMYK-only inverse exists; here it must be searched
  // like the second.
  for (const ZtVector& target : {f.Image({0, 0, 0, 20, 0}), f.Image({10, 40, 30, 10, 50})}) {
    const int before = f.forward->calls;
    const ZtVector found = f.inverse.Transform(target);
    EXPECT_GT(f.forward->calls, before);
    const ZtVector split = f.split.Transform(target);
    EXPECT_EQ(f.inverse.GetRefColor(), split);
    EXPECT_EQ(f.inverse.GetMaxCMY().GetDim(), 0);
    // Black and the extra ink stay as split; cyan, magenta and yellow match.
    EXPECT_EQ(found[3], f.inverse.GetClippedRefColor()[3]);
    EXPECT_EQ(found[4], f.inverse.GetClippedRefColor()[4]);
    EXPECT_LT(f.inverse.GetError(), 1.0);
  }
}

TEST_F(ZtInvColorTrafoCIESeparationTest, SetupBuildsTheCMYKOnlyInverseFromTheSeparation) {
  Fixture f;
  auto* separation = new ZtGCRSeparation(ZtVector(), 2, 0, 100, 400);
  f.inverse.SetSeparation(separation, false);
  // One reference belongs to the test and one to the inverse. Storing the separation builds
  // nothing until Setup runs.
  EXPECT_EQ(separation->RefCount(), 2);
  EXPECT_EQ(f.inverse.GetCMYKInverse(), nullptr);
  f.inverse.Setup();
  ASSERT_NE(f.inverse.GetCMYKInverse(), nullptr);
  EXPECT_EQ(f.inverse.GetCMYKInverse()->GetDstType(0), k5CLR);
  // Its answer for a target without extra ink is what the inverse returns.
  const ZtVector target = f.Image({0, 0, 0, 30, 0});
  EXPECT_EQ(f.inverse.Transform(target), f.inverse.GetCMYKInverse()->Transform(target));
  // The CMYK-only inverse holds the separation until the next Setup.
  f.inverse.SetSeparation(nullptr, false);
  EXPECT_GT(separation->RefCount(), 1);
  f.inverse.Setup();
  EXPECT_EQ(f.inverse.GetCMYKInverse(), nullptr);
  EXPECT_EQ(separation->RefCount(), 1);
  separation->Delete();
}

TEST_F(ZtInvColorTrafoCIESeparationTest, WithoutAForwardTransformTheSearchFails) {
  ZtInvColorTrafoCIESeparation inverse;
  inverse.Setup();
  // Setup accepts a missing forward transform; the error comes only when Transform needs it.
  EXPECT_ZT_ERROR(inverse.Transform(ZtVector(3, Lab, 50.0, 0.0, 0.0)), ZtErr::InvalidTrafo);
}

TEST_F(ZtInvColorTrafoCIESeparationTest, CastAnswersForTheFamily) {
  ZtInvColorTrafoCIESeparation inverse;
  for (const char* name : {"ZtInvColorTrafoCIESeparation", "ZtInvColorTrafoOptimizeCMY",
                           "ZtParametricInvColorTrafo", "ZtInvColorTrafo", "ZtInvTrafo"})
    EXPECT_NE(inverse.Cast(name), nullptr) << name;
  EXPECT_STREQ(inverse.GetTypeName(), "ZtInvColorTrafoCIESeparation");
}

}  // namespace ztinvcolortrafociesep_test
