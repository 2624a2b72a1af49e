/*
 * Checks the scaling of colours to normalised values and back, first with single transforms and
 * then with whole chains. Each type maps its channel ranges linearly to 0 to 1, and the backward
 * transform must undo the forward one. Types that have no normalised form are refused, and a
 * failed change keeps the earlier setting. The chain function puts converters at the ends that
 * carry a colour type, so the chain takes and gives normalised values.
 */
#include "ZtColor/ZtColor2NormTrafo.h"

#include <gtest/gtest.h>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtMath/ZtTrafoList.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztcolor2normtrafo_test {

using namespace ZtSpace;
using zttest::Vec;
using zttest::VectorNear;

// A colour, its normalised form, and back.
struct Case {
  const char* name;
  unsigned long type;
  ZtVector colour;
  // Built without a type, since only its numbers are compared. The type of the result is checked
  // separately against the one worked out from the channel count.
  ZtVector normalised;
};

class ZtColor2NormCases : public ::testing::TestWithParam<Case> {};

TEST_P(ZtColor2NormCases, MapsToNormalisedAndBack) {
  const Case& c = GetParam();
  ZtColor2NormTrafo forward(c.type);
  ZtNorm2ColorTrafo backward(c.type);
  const unsigned long norm = Norm(ZtColorType::GetDim(c.type));
  EXPECT_EQ(forward.GetSrcType(), c.type);
  // The argument is a type other than the expected one on purpose: the destination depends on the
  // transform's own type and not on what the caller asks for.
  EXPECT_EQ(forward.GetDstType(ZtSpace::RGB), norm);
  EXPECT_EQ(backward.GetSrcType(), norm);
  EXPECT_EQ(backward.GetDstType(0), c.type);
  EXPECT_EQ(forward.GetSrcDim(), ZtColorType::GetDim(c.type));

  const ZtVector n = forward.Transform(c.colour);
  EXPECT_EQ(n.GetType(), norm);
  EXPECT_TRUE(VectorNear(n, c.normalised, 1e-12));
  const ZtVector back = backward.Transform(n);
  EXPECT_EQ(back.GetType(), c.type);
  EXPECT_TRUE(VectorNear(back, c.colour, 1e-12));
}

// The a and b channels run from -128 to 128, so a neutral 0 becomes (0 + 128) / 256 = 0.5 and not
// 0. RGB divides by 255, so 127.5 also gives 0.5.
INSTANTIATE_TEST_SUITE_P(
    Types, ZtColor2NormCases,
    ::testing::Values(Case{"RGB", RGB, Vec({255, 127.5, 0}, RGB), Vec({1, 0.5, 0})},
                      Case{"LabGray", Lab, Vec({50, 0, 0}, Lab), Vec({0.5, 0.5, 0.5})},
                      Case{"LabEnds", Lab, Vec({100, -128, 128}, Lab), Vec({1, 0, 1})},
                      Case{"CMYK", CMYK, Vec({10, 20, 30, 100}, CMYK), Vec({0.1, 0.2, 0.3, 1})},
                      Case{"GRAY", GRAY, Vec({40}, GRAY), Vec({0.4})},
                      // Nothing is clipped: out of range stays out of range.
                      Case{"OutOfRange", RGB, Vec({510, -25.5, 0}, RGB), Vec({2, -0.1, 0})},
                      // A colour shorter than its type maps what it has.
                      Case{"Shorter", CMYK, Vec({50, 100}, CMYK), Vec({0.5, 1})}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(ZtColor2NormTrafo, WorksChannelByChannel) {
  ZtColor2NormTrafo t(RGB);
  EXPECT_EQ(std::string(t.GetProperty(kZtTrafoPropChannelWise).c_str()), "1");
}

TEST(ZtColor2NormTrafo, AgreesWithTheSingleCallScaling) {
  ZtColor2NormTrafo forward(Luv);
  ZtNorm2ColorTrafo backward(Luv);
  const ZtVector luv = Vec({37, -40, 90}, Luv);
  EXPECT_TRUE(VectorNear(forward.Transform(luv), ZtColorTrafo::Any2Norm(luv), 1e-12));
  const ZtVector n = Vec({0.2, 0.7, 0.1}, Norm(3));
  EXPECT_TRUE(VectorNear(backward.Transform(n), ZtColorTrafo::Norm2Any(n, Luv), 1e-12));
}

class ZtColor2NormErrors : public zttest::QuietTest {};

TEST_F(ZtColor2NormErrors, SpectralTypeHasNoNormalisedCounterpart) {
  EXPECT_ZT_ERROR(ZtColor2NormTrafo t(Remission), ZtErr::DimMismatch);
  EXPECT_ZT_ERROR(ZtNorm2ColorTrafo t(Emission), ZtErr::DimMismatch);
  // A failed change leaves the transform as it was.
  ZtColor2NormTrafo t(RGB);
  // Constructing with such a type fails, and so does changing to it later. The checks that follow
  // show type, destination and ranges still those of RGB: 51 / 255 = 0.2.
  EXPECT_ZT_ERROR(t.SetColorType(Remission), ZtErr::DimMismatch);
  EXPECT_EQ(t.GetSrcType(), RGB);
  EXPECT_EQ(t.GetDstType(0), Norm(3));
  EXPECT_TRUE(VectorNear(t.Transform(Vec({51, 102, 255}, RGB)), Vec({0.2, 0.4, 1}), 1e-12));
}

TEST_F(ZtColor2NormErrors, MoreValuesThanChannelsIsAnIndexError) {
  ZtColor2NormTrafo forward(RGB);
  // A colour may have fewer values than its type has channels, but a fourth value has no range to
  // be scaled with.
  EXPECT_ZT_ERROR(forward.Transform(Vec({1, 2, 3, 4}, RGB)), ZtErr::IndexError);
  ZtNorm2ColorTrafo backward(GRAY);
  EXPECT_ZT_ERROR(backward.Transform(Vec({0.1, 0.2})), ZtErr::IndexError);
}

TEST_F(ZtColor2NormErrors, TypeZeroKeepsEmptyRanges) {
  ZtColor2NormTrafo t(0);
  EXPECT_EQ(t.GetSrcType(), 0ul);
  // Type 0 has no channel ranges, so an empty colour is the one input that still fits.
  EXPECT_EQ(t.Transform(ZtVector()).GetDim(), 0);
  EXPECT_ZT_ERROR(t.Transform(Vec({1, 2, 3})), ZtErr::IndexError);
  // Back to no type after a real one: empty again.
  ZtNorm2ColorTrafo back(RGB);
  back.SetColorType(0);
  EXPECT_ZT_ERROR(back.Transform(Vec({0.5})), ZtErr::IndexError);
}

// A chain whose members are plain colour conversions.
ZtTrafoList* Chain(unsigned long from, unsigned long to) {
  // The list is made on the heap, and the tests that use it end it with Delete.
  auto* chain = new ZtTrafoList();
  chain->AddBack(new ZtDefaultColorTrafo(from, to), true);
  return chain;
}

TEST(ZtColor2NormTrafoList, WrapsAnRGBToLabChainInNormalisedValues) {
  ZtTrafoList* chain = Chain(RGB, Lab);
  ZtColor2NormTrafoList(*chain);
  // The single conversion gets a converter on either side: Norm(3) to RGB in front and Lab to
  // Norm(3) behind.
  EXPECT_EQ(chain->Size(), 3);
  EXPECT_EQ(chain->GetSrcType(), Norm(3));
  EXPECT_EQ(chain->GetDstType(0), Norm(3));
  // Normalised white in, normalised Lab white out.
  const ZtVector out = chain->Transform(Vec({1, 1, 1}, Norm(3)));
  EXPECT_EQ(out.GetType(), Norm(3));
  // White is Lab 100, 0, 0, which normalises to 1, 0.5, 0.5. The tolerance is wider than elsewhere
  // because a real colour conversion lies in between.
  EXPECT_TRUE(VectorNear(out, Vec({1, 0.5, 0.5}), 1e-4));
  chain->Delete();
}

TEST(ZtColor2NormTrafoList, LeavesNormalisedAndUntypedEnds) {
  ZtTrafoList* normalised = Chain(Norm(3), Norm(4));
  ZtColor2NormTrafoList(*normalised);
  EXPECT_EQ(normalised->Size(), 1);
  normalised->Delete();

  // Only the typed end gets a converter.
  ZtTrafoList* halfTyped = Chain(Norm(4), CMYK);
  ZtColor2NormTrafoList(*halfTyped);
  // The source is normalised already, so just one converter is added, behind the CMYK end.
  // ASSERT_EQ stops the test before the destination of a wrongly built chain is read.
  ASSERT_EQ(halfTyped->Size(), 2);
  EXPECT_EQ(halfTyped->GetDstType(0), Norm(4));
  halfTyped->Delete();

  ZtTrafoList empty;
  ZtColor2NormTrafoList(empty);
  EXPECT_EQ(empty.Size(), 0);
}

}  // namespace ztcolor2normtrafo_test
