/*
 * Checks how transforms are continued beyond their input range and how colour values are squeezed
 * into a smaller range or stretched back. The extrapolation tests wrap a nonlinear model or a
 * separation, push a point past the range and compare with a formula built from the wrapped
 * transform's values at other points. Extrapolate sets the wrapped transform and the method number
 * before each call. The compression tests call Init first and then compare Transform with values
 * worked out by hand.
 */
#include "ZtGamut/ZtDeviceCompression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ZtColor/ZtColorType.h"
#include "ZtGamut/ZtColorSeparation.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztdevicecompression_test {

using namespace ZtSpace;
using zttest::TypedTrafo;
using zttest::Vec;
using zttest::VectorNear;

// A curved device model: no method is exact on it by accident.
ZtVector Curved(const ZtVector& v) {
  // Quadratic, sine and product terms make each method give its own answer. For 20, 50, 90 the
  // result is 4 + 50 = 54, about 8.41 + 90 = 98.41, and 18 + 25 = 43.
  return ZtVector(3, XYZ, v[0] * v[0] / 100 + v[1], 10 * std::sin(v[1] / 50) + v[2], v[0] * v[2] / 100 + 0.5 * v[1]);
}

// The formula ignores the colour type. The type only decides which range the extrapolation clips
// to, so one model serves CMY, RGB and Lab.
TypedTrafo CurvedModel(unsigned long type) {
  return TypedTrafo(type, 3, XYZ, 3, Curved);
}

// A fresh extrapolator per call keeps settings of one method from reaching the next. The model
// belongs to the caller, who goes on using it after t is gone.
ZtVector Extrapolate(ZtTrafo& model, int method, const ZtVector& v) {
  ZtExtrapolationTrafo t;
  t.SetTrafo(&model, false);
  t.SetMethod(method);
  return t.Transform(v);
}

TEST(ZtExtrapolationTrafoTest, InsideTheRangeEveryMethodIsTheTransform) {
  TypedTrafo model = CurvedModel(CMY);
  const ZtVector v = Vec({20, 50, 90}, CMY);
  for (int method : {0, 1, 2, 4, 5}) EXPECT_TRUE(VectorNear(Extrapolate(model, method, v), Curved(v), 0)) << method;
  // Method 3 needs more than three output channels, which the curved model does not have, so a
  // separation stands in. Its source type has to be set to CMY first.
  ZtFullUCRSeparation separation(0, CMYK);
  separation.SetSrcType(CMY);
  EXPECT_TRUE(VectorNear(Extrapolate(separation, 3, v), separation.Transform(v), 0));
}

TEST(ZtExtrapolationTrafoTest, MethodsBeyondTheRange) {
  TypedTrafo model = CurvedModel(CMY);
  const ZtVector v = Vec({120, -10, 40}, CMY);
  const ZtVector c = Vec({100, 0, 40}, CMY);
  // The overshoot is 20, -10, 0, so the mirrored point c - d is 80, 10, 40, back inside the range.
  const ZtVector d = v - c;
  // 0: the point mirrored at the clip point.
  EXPECT_TRUE(VectorNear(Extrapolate(model, 0, v), Curved(c) * 2.0 - Curved(c - d), 1e-12));
  // 1: clipped.
  EXPECT_TRUE(VectorNear(Extrapolate(model, 1, v), Curved(c), 0));
  // 2: each of the two clipped channels adds its own mirrored difference.
  const ZtVector m0 = Vec({80, 0, 40}, CMY), m1 = Vec({100, 10, 40}, CMY);
  EXPECT_TRUE(VectorNear(Extrapolate(model, 2, v), Curved(c) * 3.0 - Curved(m0) - Curved(m1), 1e-12));
  // 4: the secant through the middle and the clip point, per channel.
  const ZtVector s0 = Vec({50, 0, 40}, CMY), s1 = Vec({100, 50, 40}, CMY);
  // Each weight is the overshoot divided by the distance from the middle, 50, to the clip point:
  // 20 / 50 = 0.4 and -10 / -50 = 0.2. Both are positive because each channel moves away from the
  // middle.
  const ZtVector expected4 = Curved(c) + (Curved(c) - Curved(s0)) * (20.0 / 50) + (Curved(c) - Curved(s1)) * (-10.0 / -50);
  EXPECT_TRUE(VectorNear(Extrapolate(model, 4, v), expected4, 1e-12));
}

TEST(ZtExtrapolationTrafoTest, RadialFromGrayClampsRGBAt256) {
  TypedTrafo model = CurvedModel(RGB);
  // 256 still counts as inside the range, so this point reaches the model unchanged.
  EXPECT_TRUE(VectorNear(Extrapolate(model, 5, Vec({256, 10, 20}, RGB)), Curved(Vec({256, 10, 20}, RGB)), 0));
  const ZtVector u = Vec({256, 10, 20}, RGB), g = Vec({128, 128, 128}, RGB);
  // The red overshoot is 300 - 256 = 44 and the clip point lies 256 - 128 = 128 from gray. The
  // whole difference between clip point and gray is scaled by that one ratio.
  const ZtVector expected = Curved(u) + (Curved(u) - Curved(g)) * (44.0 / 128);
  EXPECT_TRUE(VectorNear(Extrapolate(model, 5, Vec({300, 10, 20}, RGB)), expected, 1e-12));
}

TEST(ZtExtrapolationTrafoTest, SecantSkipsAChannelClippedAtTheMiddle) {
  // Lab chroma scaled by half puts a* exactly at 50, the middle.
  TypedTrafo model = CurvedModel(Lab);
  const double bMax = ZtColorType::GetMaxValue(Lab, 2);
  const ZtVector v = Vec({60, 100, 2 * bMax}, Lab);
  const ZtVector c = Vec({60, 50, bMax}, Lab);
  const ZtVector r = Extrapolate(model, 4, v);
  // For a* the distance from the middle to the clip point is zero, so its secant would divide by
  // zero.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isfinite(r[i])) << i;
  const ZtVector atMiddle = Vec({60, 50, 50}, Lab);
  // Only b* contributes: it overshoots by 2 * bMax - bMax = bMax, over a distance of bMax - 50
  // from the middle.
  const ZtVector expected = Curved(c) + (Curved(c) - Curved(atMiddle)) * (bMax / (bMax - 50));
  EXPECT_TRUE(VectorNear(r, expected, 1e-9));
}

TEST(ZtExtrapolationTrafoTest, TooMuchLabChromaIsExtrapolated) {
  // Chroma scaled by half: a* 100 -> 50, b* 2·max -> max.
  TypedTrafo model = CurvedModel(Lab);
  const double bMax = ZtColorType::GetMaxValue(Lab, 2);
  const ZtVector v = Vec({60, 100, 2 * bMax}, Lab);
  const ZtVector c = Vec({60, 50, bMax}, Lab);
  // Both chroma channels shrink by the same factor, so a* overshoots by 50 although 100 alone
  // would not force a clip at 50. Lightness stays at 60 and adds nothing.
  const ZtVector d = v - c;
  EXPECT_TRUE(VectorNear(Extrapolate(model, 1, v), Curved(c), 1e-12));
  EXPECT_TRUE(VectorNear(Extrapolate(model, 0, v), Curved(c) * 2.0 - Curved(c - d), 1e-9));
  const ZtVector ma = Vec({60, 0, bMax}, Lab), mb = Vec({60, 50, 0}, Lab);
  EXPECT_TRUE(VectorNear(Extrapolate(model, 2, v), Curved(c) * 3.0 - Curved(ma) - Curved(mb), 1e-9));
}

TEST(ZtExtrapolationTrafoTest, SeparationOvershootSharesCommonPartWithBlack) {
  ZtFullUCRSeparation ucr(0, CMYK);
  ucr.SetSrcType(CMY);
  // All channels above: part of the common 10 goes into black.
  const ZtVector above = Extrapolate(ucr, 3, Vec({110, 110, 120}, CMY));
  const ZtVector at = ucr.Transform(Vec({100, 100, 100}, CMY));  // (0, 0, 0, 100)
  // Black is the only ink at the clip point, so f is 1 and the whole common overshoot of 10 goes
  // into it. The expected result is 0, 0, 10, 110; black may exceed 100 here.
  const double f = at[3] / (0 + at[3]);
  EXPECT_TRUE(VectorNear(above, ZtVector(4, CMYK, 10 - 10 * f, 10 - 10 * f, 20 - 10 * f, 100 + 10 * f), 1e-12));
  // Mixed signs: nothing into black.
  const ZtVector mixed = Extrapolate(ucr, 3, Vec({110, -5, 50}, CMY));
  // The clipped colour has no common part, so it separates to 100, 0, 50, 0. Adding the signed
  // overshoot gives 110, -5, 50, 0, with the negative ink kept.
  const ZtVector clipped = ucr.Transform(Vec({100, 0, 50}, CMY));
  EXPECT_TRUE(VectorNear(mixed, clipped + ZtVector(4, CMYK, 10.0, -5.0, 0.0, 0.0), 1e-12));
  // No black in the result: the whole overshoot goes to C, M, Y.
  ZtNoKSeparation nok(0, CMYK);
  nok.SetSrcType(CMY);
  EXPECT_TRUE(VectorNear(Extrapolate(nok, 3, Vec({110, 105, 120}, CMY)), ZtVector(4, CMYK, 110.0, 105.0, 120.0, 0.0),
                         1e-12));
}

TEST(ZtExtrapolationTrafoTest, Errors) {
  ZtExtrapolationTrafo empty;
  EXPECT_ZT_ERROR(empty.Transform(Vec({1, 2, 3}, CMY)), ZtErr::ArgErr);
  EXPECT_EQ(empty.GetSrcType(), 0u);
  TypedTrafo model = CurvedModel(CMY);
  // The colour lies inside the range, so an unknown method is refused even when nothing has to be
  // extrapolated.
  for (int method : {6, -1}) EXPECT_ZT_ERROR(Extrapolate(model, method, Vec({1, 2, 3}, CMY)), ZtErr::UndefProc);
  // Method 3 wants a CMY colour and more than three channels back.
  EXPECT_ZT_ERROR(Extrapolate(model, 3, Vec({1, 2, 3}, RGB)), ZtErr::WrongDataType);
  // The colour type is right this time, but the model returns three channels and leaves no place
  // for black.
  EXPECT_ZT_ERROR(Extrapolate(model, 3, Vec({1, 2, 3}, CMY)), ZtErr::WrongDataType);
}

TEST(ZtColorCompressionTrafoTest, RGBRangeCompressedAndExpanded) {
  ZtColorCompressionTrafo compress(RGB, RGB);
  // Each channel becomes x * (1 - 2a) + 255a. With a = 16 / 255, 0 goes to 16 and 255 goes to 255
  // - 32 + 16 = 239.
  compress.Init(16.0 / 255, 0);
  // The text is wrapped in std::string because comparing two character pointers would compare
  // addresses.
  EXPECT_EQ(std::string(compress.GetProperty(1).c_str()), "1");
  EXPECT_TRUE(VectorNear(compress.Transform(Vec({0, 255, 0}, RGB)), Vec({16, 239, 16}, RGB), 1e-12));
  ZtColorCompressionTrafo expand(RGB, RGB);
  // A negative amount expands. The divisor is the compressed width, 239 - 16 = 223, which makes
  // this the exact inverse of the step above.
  expand.Init(-16.0 / 223, 0);
  EXPECT_EQ(std::string(expand.GetProperty(1).c_str()), "0");
  EXPECT_TRUE(VectorNear(expand.Transform(Vec({16, 239, 16}, RGB)), Vec({0, 255, 0}, RGB), 1e-12));
}

TEST(ZtColorCompressionTrafoTest, Modes) {
  const double a = 0.1;
  ZtColorCompressionTrafo rgb(RGB, RGB);
  rgb.Init(a, 1);
  // Mode 1 on RGB: the headroom below 255 times a comes off every channel.
  const ZtVector lin = Vec({0, 100, 200}, RGB) * (1 - 2 * a) + Vec({25.5, 25.5, 25.5}, RGB);
  EXPECT_TRUE(VectorNear(rgb.Transform(Vec({0, 100, 200}, RGB)), lin - Vec({5.5, 5.5, 5.5}, RGB), 1e-12));
  ZtColorCompressionTrafo cmy(CMY, CMY);
  cmy.Init(a, 1);
  // For inks the correction goes the other way: a tenth of the smallest ink, 20, is added to every
  // channel, giving 28, 44, 60.
  const ZtVector linInk = Vec({20, 40, 60}, CMY) * (1 - 2 * a) + Vec({10, 10, 10}, CMY);
  EXPECT_TRUE(VectorNear(cmy.Transform(Vec({20, 40, 60}, CMY)), linInk + Vec({2, 2, 2}, CMY), 1e-12));
  // Mode 2 pulls C, M, Y to their mean, black untouched; two inks unchanged.
  ZtColorCompressionTrafo cmyk(CMYK, CMYK);
  cmyk.Init(0.5, 2);
  EXPECT_TRUE(VectorNear(cmyk.Transform(ZtVector(4, CMYK, 20.0, 40.0, 60.0, 80.0)),
                         ZtVector(4, CMYK, 30.0, 40.0, 50.0, 80.0), 1e-12));
  ZtColorCompressionTrafo two(MultiColor(2), MultiColor(2));
  two.Init(0.5, 2);
  EXPECT_TRUE(VectorNear(two.Transform(ZtVector(2, MultiColor(2), 10.0, 90.0)), ZtVector(2, MultiColor(2), 10.0, 90.0),
                         0));
  // CIE results are compressed in normalised form.
  ZtColorCompressionTrafo lab(Lab, Lab);
  lab.Init(16.0 / 255, 0);
  // The expected value repeats the mode 0 formula on the normalised channels, where the full range
  // is 1 and the offset is therefore a itself.
  const ZtVector n = ZtColorTrafo::Any2Norm(Vec({0, 0, 0}, Lab));
  ZtVector expected = n * (1 - 2 * 16.0 / 255);
  expected += 16.0 / 255;
  EXPECT_TRUE(VectorNear(lab.Transform(Vec({0, 0, 0}, Lab)), ZtColorTrafo::Norm2Any(expected, Lab), 1e-12));
}

TEST(ZtChannelCompressionTrafoTest, MapsOntoTheSubRange) {
  ZtChannelCompressionTrafo t(RGB, RGB);
  // The bounds are fractions of the channel range: 0 maps to 0.1 * 255 = 25.5 and 255 to 0.9 * 255
  // = 229.5.
  t.Init(Vec({0.1, 0.1, 0.1}), Vec({0.9, 0.9, 0.9}));
  EXPECT_EQ(std::string(t.GetProperty(1).c_str()), "1");
  EXPECT_TRUE(VectorNear(t.Transform(Vec({0, 255, 0}, RGB)), Vec({25.5, 229.5, 25.5}, RGB), 1e-12));
  ZtChannelCompressionTrafo shorter(RGB, RGB);
  // With a single lower bound only the first channel is mapped; the other two pass through
  // although upper bounds exist for them.
  shorter.Init(Vec({0.1}), Vec({0.9, 0.9, 0.9}));
  EXPECT_TRUE(VectorNear(shorter.Transform(Vec({0, 255, 0}, RGB)), Vec({25.5, 255, 0}, RGB), 1e-12));
  ZtChannelCompressionTrafo outside(RGB, RGB);
  // A lower bound below 0 is accepted by Init, but property 1 then reads "0" instead of "1".
  outside.Init(Vec({-0.1}), Vec({0.9}));
  EXPECT_EQ(std::string(outside.GetProperty(1).c_str()), "0");
}

}  // namespace ztdevicecompression_test
