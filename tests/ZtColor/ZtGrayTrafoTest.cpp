/*
 * Checks how colours are turned into gray and back, and how a whole chain of transforms is made
 * gray at its ends. The single converters come first, then the tolerance test TrafoPreservesGray,
 * then TrafoToGrayTrafo, which edits the list it is given in place. Its result is therefore read
 * from the list itself: the size tells how many converters were put around the original transform,
 * and the source and destination types tell at which end.
 */
#include "ZtColor/ZtGrayTrafo.h"

#include <gtest/gtest.h>

#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtMath/ZtTrafoList.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztgraytrafo_test {

using namespace ZtSpace;
using zttest::TypedTrafo;
using zttest::Vec;
using zttest::VectorNear;

TEST(ZtAny2GrayTrafo, TakesTheBlackChannelOfFourChannelColours) {
  ZtAny2GrayTrafo toGray(CMYK);
  EXPECT_EQ(toGray.GetSrcType(), CMYK);
  EXPECT_EQ(toGray.GetDstType(0), GRAY);
  const ZtVector gray = toGray.Transform(Vec({10, 20, 30, 40}, CMYK));
  EXPECT_EQ(gray.GetType(), GRAY);
  // Tolerance 0 demands a plain copy of channel 3 with no arithmetic on it. The expected vector
  // has no type, which is why the type is checked separately above.
  EXPECT_TRUE(VectorNear(gray, Vec({40}), 0));
  // With six channels black is still channel 3, so 55 comes out and the two channels behind it
  // have no influence.
  EXPECT_TRUE(VectorNear(ZtAny2GrayTrafo(MultiColor(6)).Transform(Vec({1, 2, 3, 55, 5, 6}, MultiColor(6))),
                         Vec({55}), 0));
  // Fewer channels: converted.
  const ZtVector rgb = Vec({200, 100, 50}, RGB);
  EXPECT_TRUE(VectorNear(ZtAny2GrayTrafo(RGB).Transform(rgb), ZtColorConversion(GRAY, rgb), 1e-12));
}

TEST(ZtGray2AnyTrafo, PutsTheGrayIntoTheBlackChannelOfTheWhite) {
  ZtGray2AnyTrafo toCMYK(CMYK);
  EXPECT_EQ(toCMYK.GetSrcType(), GRAY);
  EXPECT_EQ(toCMYK.GetDstType(0), CMYK);
  const ZtVector cmyk = toCMYK.Transform(Vec({40}, GRAY));
  EXPECT_EQ(cmyk.GetType(), CMYK);
  // The white of CMYK is no ink at all, so the channels other than black stay 0 and the gray value
  // arrives unscaled.
  EXPECT_TRUE(VectorNear(cmyk, Vec({0, 0, 0, 40}), 0));
  // And back.
  EXPECT_TRUE(VectorNear(ZtAny2GrayTrafo(CMYK).Transform(cmyk), Vec({40}), 0));
  // With five channels the gray goes to index 3, not to the last channel, which stays 0.
  EXPECT_TRUE(
      VectorNear(ZtGray2AnyTrafo(MultiColor(5)).Transform(Vec({70}, GRAY)), Vec({0, 0, 0, 70, 0}), 0));
  const ZtVector gray = Vec({40}, GRAY);
  EXPECT_TRUE(VectorNear(ZtGray2AnyTrafo(RGB).Transform(gray), ZtColorConversion(RGB, gray), 1e-12));
}

TEST(TrafoPreservesGray, HoldsForTheIdentityAtAnyTolerance) {
  ZtDefaultColorTrafo identity(RGB, RGB);
  for (double tolerance : {0.0, 1e-9, 0.5})
    EXPECT_TRUE(TrafoPreservesGray(&identity, tolerance)) << tolerance;
  // Without a transform the answer is false, even at a tolerance as wide as 1.
  EXPECT_FALSE(TrafoPreservesGray(nullptr, 1));
}

TEST(TrafoPreservesGray, MeasuresTheDistanceFromTheDestinationAxis) {
  // Grays get 20 more red: about 4 % of the axis's length away from it.
  TypedTrafo tint(RGB, 3, RGB, 3, [](const ZtVector& v) { return Vec({v[0] + 20, v[1], v[2]}, RGB); });
  EXPECT_FALSE(TrafoPreservesGray(&tint, 0.01));
  EXPECT_TRUE(TrafoPreservesGray(&tint, 0.1));
  // Ink to Lab: the source axis runs from paper to full black ink alone.
  TypedTrafo blackInk(CMYK, 4, Lab, 3, [](const ZtVector& v) {
    // With cyan and magenta at 0 this gives (100 - black, 0, 0), which lies exactly on the Lab
    // axis. Any cyan or magenta on the source axis would change the result, and magenta would push
    // it off the axis.
    return Vec({100 - v[3] - v[0] * 0.5, v[1] * 0.3, 0}, Lab);
  });
  // Tolerance 0 can pass because a distance equal to the tolerance still counts as preserving.
  EXPECT_TRUE(TrafoPreservesGray(&blackInk, 0));
  EXPECT_EQ(blackInk.calls, 11);  // eleven steps; cyan and magenta stay 0
  // A destination axis of no length (three inks have no fourth channel to
  // be black in): true, whatever comes out.
  ASSERT_EQ(GetWhite(MultiColor(3)).Distance(GetBlack(MultiColor(3), 2)), 0);
  TypedTrafo toThreeInks(RGB, 3, MultiColor(3), 3, [](const ZtVector&) {
    return Vec({1, 2, 3}, MultiColor(3));
  });
  EXPECT_TRUE(TrafoPreservesGray(&toThreeInks, 0));
}

TEST(TrafoToGrayTrafo, PutsConvertersAroundAGrayPreservingChain) {
  ZtTrafoList chain;
  chain.AddBack(new ZtDefaultColorTrafo(RGB, RGB), true);
  TrafoToGrayTrafo(chain, false, false, 0.01);
  // The three are the converter from GRAY, the identity and the converter to GRAY. The back one is
  // added without force because the identity keeps grays within 0.01.
  ASSERT_EQ(chain.Size(), 3);
  EXPECT_EQ(chain.GetSrcType(), GRAY);
  EXPECT_EQ(chain.GetDstType(0), GRAY);
  EXPECT_TRUE(VectorNear(chain.Transform(Vec({40}, GRAY)), Vec({40}), 1e-9));
}

TEST(TrafoToGrayTrafo, AddsNoFrontConverterToAGrayChain) {
  ZtTrafoList chain;
  chain.AddBack(new ZtDefaultColorTrafo(GRAY, CMYK), true);
  TrafoToGrayTrafo(chain, true, false, 0);
  // The source is GRAY already, so only the forced converter at the back joins the one transform.
  ASSERT_EQ(chain.Size(), 2);
  EXPECT_EQ(chain.GetSrcType(), GRAY);
  EXPECT_EQ(chain.GetDstType(0), GRAY);
}

TEST(TrafoToGrayTrafo, AppendsTheGrayConverterOnlyWhenForcedOrPreserving) {
  const auto tinted = [] {
    auto* chain = new ZtTrafoList();
    // 40 more red moves a gray about 7 % of the axis's length away from it, far over the 0.01 used
    // below, so this chain never counts as preserving.
    chain->AddBack(new TypedTrafo(RGB, 3, RGB, 3,
                                  [](const ZtVector& v) {
                                    return Vec({v[0] + 40, v[1], v[2]}, RGB);
                                  }),
                   true);
    return chain;
  };
  ZtTrafoList* notPreserving = tinted();
  TrafoToGrayTrafo(*notPreserving, false, false, 0.01);
  // The front converter is added even though the chain fails the gray test; only the back one
  // depends on that test.
  EXPECT_EQ(notPreserving->Size(), 2);
  EXPECT_EQ(notPreserving->GetDstType(0), RGB);
  notPreserving->Delete();

  ZtTrafoList* forced = tinted();
  TrafoToGrayTrafo(*forced, true, false, 0.01);
  EXPECT_EQ(forced->Size(), 3);
  EXPECT_EQ(forced->GetDstType(0), GRAY);
  forced->Delete();

  ZtTrafoList* skipped = tinted();
  // The third argument wins over the second: the back converter is left out although it is forced,
  // while the front one is still added.
  TrafoToGrayTrafo(*skipped, true, true, 0.01);
  EXPECT_EQ(skipped->Size(), 2);
  EXPECT_EQ(skipped->GetSrcType(), GRAY);
  skipped->Delete();
}

}  // namespace ztgraytrafo_test
