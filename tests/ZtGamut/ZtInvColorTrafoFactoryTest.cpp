/*
 * Checks what the inverse transform factories build and that the results bring colours back. For a
 * forward transform to Lab they return either a chain, whose members convert the target, search
 * over a sampled copy of the forward transform and finish the device colour, or, for four inks
 * without a separation, a single CIE inverse. The tests look up chain members by position, then
 * send colours forward and back. Reference counts matter throughout: the factories share the
 * transforms they are given and must release them when the chain goes or when sampling fails.
 */
#include "ZtGamut/ZtInvColorTrafoFactory.h"

#include <gtest/gtest.h>

#include "ZtColor/ZtClipBlackTrafo.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtGamut/ZtColorSeparation.h"
#include "ZtGamut/ZtInvColorTrafoCIESeparation.h"
#include "ZtGamut/ZtInvColorTrafoEx.h"
#include "ZtGamut/ZtLinkGenericTrafo.h"
#include "ZtGamut/ZtOptimizeWithInvColorTrafo.h"
#include "ZtMath/ZtTrafoList.h"
#include "ZtModels/ZtFastInkTrafo.h"
#include "support/ZtGamutTestKit.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztinvcolortrafofactory_test {

using namespace ZtSpace;
using zttest::TypedTrafo;

// Inks that darken Lab linearly: cyan, magenta, yellow, black.
TypedTrafo* NewCMYKToLab() {
  // Four inks meet in three Lab values, so different mixes can give one colour and an inverse
  // needs a rule for black. Black moves L alone: (10, 0, 0, 50) gives L = 100 - 2.5 - 30 = 67.5, a
  // = -5 and b = -3.
  return new TypedTrafo(CMYK, 4, Lab, 3, [](const ZtVector& v) {
    static const double kInk[4][3] = {{0.25, 0.5, 0.3}, {0.3, -0.6, 0.1}, {0.1, 0.1, -0.7}, {0.6, 0.0, 0.0}};
    ZtVector lab(3, Lab, 100.0, 0.0, 0.0);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 3; ++j) lab[j] -= kInk[i][j] * v[i];
    return lab;
  });
}

ZtTrafoList* AsList(ZtTrafo* t) {
  return ZtCastTo<ZtTrafoList>(t);
}

// The grid-start inverse of an unconstrained chain.
ZtInvColorTrafoEx* ExOf(ZtTrafoList* chain, int member) {
  // The position depends on the chain: 1 without a separation, 2 with one, where a
  // ZtSetRefVectorTrafo comes first.
  return ZtCastTo<ZtInvColorTrafoEx>(chain->GetTrafo(member));
}

using ZtInvColorTrafoFactoryTest = zttest::QuietTest;

TEST_F(ZtInvColorTrafoFactoryTest, ANullForwardGivesNoInverse) {
  ZtGCRSeparation separation(ZtVector(), 2, 0, 100, 400);
  EXPECT_EQ(NewInvColorTrafo(nullptr, &separation, kZtDeltaAuto, nullptr), nullptr);
  EXPECT_EQ(NewSeparationInvColorTrafo(nullptr, &separation, kZtDeltaAuto, nullptr), nullptr);
  EXPECT_EQ(NewUnconstrainedInvColorTrafo(nullptr, kZtDeltaAuto, nullptr), nullptr);
}

TEST_F(ZtInvColorTrafoFactoryTest, AnRGBDeviceGetsAGridStartInverseOverASampledLinkInLcs) {
  auto forward = zttest::Adopted(zttest::NewCurvedRGBToLab());
  auto inverse = zttest::Adopted(NewInvColorTrafo(forward, nullptr, kZtDeltaUndefined, nullptr));
  ZtTrafoList* chain = AsList(inverse);
  ASSERT_NE(chain, nullptr);
  ASSERT_EQ(chain->Size(), 3);
  EXPECT_EQ(chain->GetTrafo(0)->GetSrcType(), Lab);
  EXPECT_EQ(chain->GetTrafo(0)->GetDstType(Lab), Lcs);
  ZtInvColorTrafoEx* ex = ExOf(chain, 1);
  ASSERT_NE(ex, nullptr);
  auto* link = ZtCastTo<ZtLinkGenericTrafo>(ex->GetRefTrafo());
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->GetSrcType(), RGB);
  EXPECT_EQ(link->GetDstType(0), Lcs);
  EXPECT_EQ(ex->GetGridSearch().GetGridSize(), 17);
  EXPECT_EQ(ex->GetColorDifference(), kZtDeltaAuto);
  EXPECT_EQ(chain->GetTrafo(2)->GetDstType(RGB), RGB);
  EXPECT_EQ(inverse->GetDstType(Lab), RGB);

  // The sampled forward transform is searched: the colours come back.
  for (const ZtVector& device : {ZtVector(3, RGB, 200.0, 40.0, 90.0), ZtVector(3, RGB, 10.0, 250.0, 128.0)}) {
    const ZtVector found = inverse->Transform(forward->Transform(device));
    EXPECT_EQ(found.GetType(), RGB);
    // The search runs on the sampled link while the target comes from the real forward transform,
    // so the sampling error adds to the search error and the match is close, not exact.
    EXPECT_LT(found.Distance(device), 1.5);
  }
}

TEST_F(ZtInvColorTrafoFactoryTest, TheModeReachesTheInverseOnEveryPath) {
  auto rgb = zttest::Adopted(zttest::NewCurvedRGBToLab());
  auto cmyk = zttest::Adopted(NewCMYKToLab());
  ZtGCRSeparation separation(ZtVector(), 2, 0, 100, 400);
  for (eZtColorDifference mode : {kZtDeltaUndefined, kZtDeltaab}) {
    // An undefined mode is negative and is replaced by kZtDeltaAuto; kZtDeltaab passes through
    // unchanged. The CIE path below returns the inverse itself and not a chain, so it is cast
    // directly.
    const eZtColorDifference expected = mode < 0 ? kZtDeltaAuto : mode;
    auto unconstrained = zttest::Adopted(NewInvColorTrafo(rgb, nullptr, mode, nullptr));
    EXPECT_EQ(ExOf(AsList(unconstrained), 1)->GetColorDifference(), expected);
    auto separated = zttest::Adopted(NewInvColorTrafo(cmyk, &separation, mode, nullptr));
    EXPECT_EQ(ExOf(AsList(separated), 2)->GetColorDifference(), expected);
    auto cie = zttest::Adopted(NewInvColorTrafo(cmyk, nullptr, mode, nullptr));
    EXPECT_EQ(ZtCastTo<ZtInvColorTrafo>(cie)->GetColorDifference(), expected);
  }
}

TEST_F(ZtInvColorTrafoFactoryTest, ACMYKDeviceWithASeparationSearchesCMYThroughIt) {
  auto forward = zttest::Adopted(NewCMYKToLab());
  auto* separation = new ZtGCRSeparation(ZtVector(), 1.5, 10, 80, 320);
  auto adjust = zttest::Adopted(new TypedTrafo(CMYK, 4, CMYK, 4, [](const ZtVector& v) { return v; }));
  {
    // The inner block destroys the chain before the counts are read again. Its eight members
    // include the separation at 5 and, last, the adjustment at 7; without an adjustment the chain
    // has seven.
    auto inverse = zttest::Adopted(NewInvColorTrafo(forward, separation, kZtDeltaAuto, adjust));
    ZtTrafoList* chain = AsList(inverse);
    ASSERT_NE(chain, nullptr);
    ASSERT_EQ(chain->Size(), 8);
    EXPECT_NE(dynamic_cast<ZtSetRefVectorTrafo*>(chain->GetTrafo(0)), nullptr);
    ZtInvColorTrafoEx* ex = ExOf(chain, 2);
    ASSERT_NE(ex, nullptr);
    EXPECT_EQ(ex->GetDstType(0), CMY);
    EXPECT_NE(dynamic_cast<ZtClipBlackTrafo*>(chain->GetTrafo(4)), nullptr);
    EXPECT_EQ(chain->GetTrafo(5), separation);
    EXPECT_EQ(chain->GetTrafo(7), static_cast<ZtTrafo*>(adjust));
    // Not adopted: the chain holds references of its own.
    EXPECT_GT(separation->RefCount(), 1);
    EXPECT_GT(adjust->RefCount(), 1);

    // A colour the separation reaches comes back within the error limit.
    const ZtVector target = forward->Transform(separation->Convert(CMYK, ZtVector(3, CMY, 40.0, 20.0, 10.0)));
    const ZtVector found = inverse->Transform(target);
    EXPECT_EQ(found.GetType(), CMYK);
    EXPECT_LT(ZtColorDifference().Delta(forward->Transform(found), target), 1.0);
  }
  EXPECT_EQ(separation->RefCount(), 1);
  EXPECT_EQ(adjust->RefCount(), 1);
  EXPECT_EQ(forward->RefCount(), 1);
  // Held by a plain pointer, so the test has to give back the last reference itself; the chain has
  // dropped its own by now.
  separation->Delete();
}

TEST_F(ZtInvColorTrafoFactoryTest, TargetsDarkerThanTheSeparationsBlackGetItsCMYBlack) {
  auto forward = zttest::Adopted(NewCMYKToLab());
  ZtGCRSeparation separation(ZtVector(), 2, 0, 100, 400);
  auto inverse = zttest::Adopted(NewInvColorTrafo(forward, &separation, kZtDeltaAuto, nullptr));
  const ZtVector separationsBlack = separation.Convert(CMYK, GetBlack(CMY));
  const ZtVector black = forward->Transform(separationsBlack);
  // L is lowered while a and b stay as they are, so the chain answers with the separation's black
  // itself. The comparison is exact, which a search that ends within an error limit would not
  // guarantee.
  ZtVector darker = black;
  darker[0] -= 3;
  EXPECT_EQ(inverse->Transform(darker), separationsBlack);
  // Off in a and b by more than the margin: searched instead.
  ZtVector aside = black;
  aside[0] -= 3;
  aside[1] += 5;
  EXPECT_NE(inverse->Transform(aside), separationsBlack);
}

TEST_F(ZtInvColorTrafoFactoryTest, WithoutASeparationFourInksGetTheCIEInverseOrTheDefaultGCR) {
  auto forward = zttest::Adopted(NewCMYKToLab());
  auto cie = zttest::Adopted(NewInvColorTrafo(forward, nullptr, kZtDeltaAuto, nullptr));
  auto* inverse = ZtCastTo<ZtInvColorTrafoCIESeparation>(cie);
  ASSERT_NE(inverse, nullptr);
  EXPECT_NE(ZtCastTo<ZtFastInkTrafo>(inverse->GetRefTrafo()), nullptr);
  EXPECT_EQ(inverse->GetRefTrafo()->GetDstType(CMYK), Lcs);
  EXPECT_EQ(inverse->GetCMYKInverse(), nullptr);
  const ZtVector device(4, CMYK, 30.0, 50.0, 20.0, 10.0);
  const ZtVector found = cie->Transform(forward->Transform(device));
  // The inks found may differ from (30, 50, 20, 10), as several mixes share a colour, so both are
  // compared after going forward.
  EXPECT_LT(ZtColorDifference().Delta(forward->Transform(found), forward->Transform(device)), 1.0);

  auto gcr = zttest::Adopted(NewSeparationInvColorTrafo(forward, nullptr, kZtDeltaAuto, nullptr));
  // Seven members, since no adjustment is given. The separation keeps position 5, and its settings
  // are those of ZtGCRSeparation(ZtVector(), 2, 0, 100, 400).
  ASSERT_EQ(gcr->Size(), 7);
  auto* separation = dynamic_cast<ZtGCRSeparation*>(gcr->GetTrafo(5));
  ASSERT_NE(separation, nullptr);
  EXPECT_EQ(separation->GetGCR(), 2.0);
  EXPECT_EQ(separation->GetBlackStart(), 0.0);
  EXPECT_EQ(separation->GetBlackWidth(), 100.0);
  // Total ink 400 sets no limit; the black point is the full one.
  EXPECT_FALSE(separation->HasInkLimit());
  EXPECT_EQ(separation->GetBlackPointCMY(), ZtGCRSeparation(ZtVector(), 2, 0, 100, 400).GetBlackPointCMY());
}

TEST_F(ZtInvColorTrafoFactoryTest, ThreeChannelsWithoutASeparationFallBackToTheUnconstrainedInverse) {
  auto forward = zttest::Adopted(zttest::NewCurvedRGBToLab());
  auto chain = zttest::Adopted(NewSeparationInvColorTrafo(forward, nullptr, kZtDeltaE2000, nullptr));
  // Three members with the search at position 1 mark the unconstrained chain: no default
  // separation is built for three channels.
  ASSERT_EQ(chain->Size(), 3);
  ASSERT_NE(ExOf(chain, 1), nullptr);
  EXPECT_EQ(ExOf(chain, 1)->GetColorDifference(), kZtDeltaE2000);
}

TEST_F(ZtInvColorTrafoFactoryTest, ErrorsWhileSamplingPassOnAndLeaveTheReferencesAsTheyWere) {
  // Throws in the upper part of channel 0, which sampling up to 255 reaches. The caller sees code
  // 45 and not WrongDataType, because the table reports a failed step by its own code.
  auto rgb = zttest::Adopted(new TypedTrafo(RGB, 3, Lab, 3, [](const ZtVector& v) -> ZtVector {
    if (v[0] > 200) ZT_THROW(ZtErr::WrongDataType);
    return ZtVector(3, Lab, v[0] / 2.55, 0.0, 0.0);
  }));
  auto cmyk = zttest::Adopted(new TypedTrafo(CMYK, 4, Lab, 3, [](const ZtVector& v) -> ZtVector {
    if (v[3] > 90) ZT_THROW(ZtErr::WrongDataType);
    return ZtVector(3, Lab, 100 - v[3], 0.0, 0.0);
  }));
  ZtGCRSeparation separation(ZtVector(), 2, 0, 100, 400);
  auto adjust = zttest::Adopted(new TypedTrafo(RGB, 3, RGB, 3, [](const ZtVector& v) { return v; }));
  // The sampled tables answer a failed sampling step with their code 45.
  constexpr unsigned long kSamplingFailed = 45;
  EXPECT_EQ(zttest::ErrorOf([&] { NewInvColorTrafo(rgb, nullptr, kZtDeltaAuto, adjust); }).GetErr(),
            kSamplingFailed);
  EXPECT_EQ(zttest::ErrorOf([&] { NewInvColorTrafo(cmyk, &separation, kZtDeltaAuto, nullptr); }).GetErr(),
            kSamplingFailed);
  EXPECT_EQ(zttest::ErrorOf([&] { NewInvColorTrafo(cmyk, nullptr, kZtDeltaAuto, nullptr); }).GetErr(),
            kSamplingFailed);
  // Building was broken off on three paths: unconstrained, separated and CIE. Counts of 1 show
  // that the references taken until then were released.
  EXPECT_EQ(rgb->RefCount(), 1);
  EXPECT_EQ(cmyk->RefCount(), 1);
  EXPECT_EQ(adjust->RefCount(), 1);
  EXPECT_EQ(separation.RefCount(), 1);
}

TEST_F(ZtInvColorTrafoFactoryTest, TheWrapperFindsTheTargetAroundEachDeviceColour) {
  const ZtVector colour(4, CMYK, 12.0, 34.0, 56.0, 40.0);
  ZtOptimizeWithInvColorTrafo empty(nullptr, false);
  EXPECT_EQ(empty.Transform(colour), colour);

  auto forward = zttest::Adopted(NewCMYKToLab());
  // Handed to the wrapper with true, so the wrapper owns the one reference and the pointer stays
  // usable while the wrapper lives.
  auto* search = new ZtInvColorTrafoOptimizeCMY();
  search->SetRefTrafo(forward, false);
  ZtOptimizeWithInvColorTrafo wrapper(search, true);
  // Forward gives Lab (56.5, 0, 9). Its black equals the 40 of the given colour, so the target can
  // be reached with black held: cyan, magenta and yellow move from (12, 34, 56) towards (30, 30,
  // 30).
  const ZtVector target = forward->Transform(ZtVector(4, CMYK, 30.0, 30.0, 30.0, 40.0));
  wrapper.SetRefVector(target);
  const ZtVector found = wrapper.Transform(colour);
  // Black stays that of the given colour; cyan, magenta, yellow match.
  EXPECT_EQ(found[3], 40.0);
  EXPECT_LT(ZtColorDifference().Delta(forward->Transform(found), target), 0.5);
  EXPECT_EQ(search->GetRefColor(), colour);
  EXPECT_EQ(search->RefCount(), 1);
}

}  // namespace ztinvcolortrafofactory_test
