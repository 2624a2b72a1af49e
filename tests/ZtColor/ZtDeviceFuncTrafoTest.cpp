#include "ZtColor/ZtDeviceFuncTrafo.h"

#include <gtest/gtest.h>

#include <random>

#include "ZtColor/ZtColorType.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztdevicefunctrafo_test {

using namespace ZtSpace;
using zttest::Vec;
using zttest::VectorNear;

// An ink-to-ink function of the kind the fit models: each output ink is its
// input ink times a polynomial (of order 2 here) of all inks.
ZtVector InkGain(const ZtVector& in) {
  const double c = in[0] / 100, m = in[1] / 100, y = in[2] / 100, k = in[3] / 100;
  return Vec({in[0] * (1.3 - 0.3 * c + 0.05 * m), in[1] * (1.25 - 0.25 * m - 0.1 * c * y),
              in[2] * (1.2 - 0.2 * y * y), in[3] * (1.1 - 0.1 * k + 0.02 * c)},
             CMYK);
}

// Every combination of 0, 20, ... 100 % of each ink (six levels: enough for
// the fit's order in every ink), with the function's values.
constexpr int kSamples = 6 * 6 * 6 * 6;

void Samples(ZtMatrix& src, ZtMatrix& dst) {
  src = ZtMatrix(4, kSamples, CMYK);
  dst = ZtMatrix(4, kSamples, CMYK);
  for (int n = 0; n < kSamples; ++n) {
    const ZtVector in = Vec({n / 216 * 20.0, n / 36 % 6 * 20.0, n / 6 % 6 * 20.0, n % 6 * 20.0}, CMYK);
    src.SetColVector(n, in);
    dst.SetColVector(n, InkGain(in));
  }
}

TEST(ZtDeviceFuncTrafo, FitsInkToInkAndKeepsZeroInksAtZero) {
  ZtMatrix src, dst;
  Samples(src, dst);
  ZtDeviceFuncTrafo fit;
  fit.CalcTrafo(src, dst, ZtMatrix());
  EXPECT_EQ(fit.GetSrcType(), CMYK);
  EXPECT_EQ(fit.GetDstType(RGB), CMYK);
  EXPECT_EQ(fit.GetDstDim(4), 4);
  std::mt19937 random(7);
  std::uniform_real_distribution<double> ink(0, 100);
  for (int n = 0; n < 50; ++n) {
    ZtVector in = Vec({ink(random), ink(random), ink(random), ink(random)}, CMYK);
    // Some inks 0: their outputs are exactly 0.
    for (int c = 0; c < 4; ++c)
      if ((n >> c) & 1) in[c] = 0;
    const ZtVector out = fit.Transform(in);
    EXPECT_EQ(out.GetType(), CMYK);
    ASSERT_TRUE(VectorNear(out, InkGain(in), 1e-6)) << in.GetString().c_str();
    for (int c = 0; c < 4; ++c) {
      if (in[c] == 0) {
        EXPECT_EQ(out[c], 0) << "channel " << c << " of " << in.GetString().c_str();
      }
    }
  }
}

TEST(ZtDeviceFuncTrafo, GivesNothingBeforeAFit) {
  ZtDeviceFuncTrafo fit;
  EXPECT_EQ(fit.Transform(Vec({1, 2, 3, 4}, CMYK)).GetDim(), 0);
  EXPECT_EQ(fit.GetSrcType(), 0ul);
}

TEST(ZtDeviceFuncTrafo, TakesWeightsOfTheDestinationsShape) {
  ZtMatrix src, dst;
  Samples(src, dst);
  // Sample 5 spoilt in every channel, with weight 0 there: the fit ignores it.
  ZtMatrix spoilt = dst;
  for (int c = 0; c < 4; ++c) spoilt(c, 5) += 30;
  ZtMatrix weights(4, kSamples, 0);
  weights.Fill(1);
  for (int c = 0; c < 4; ++c) weights(c, 5) = 0;
  ZtDeviceFuncTrafo fit;
  fit.CalcTrafo(src, spoilt, weights);
  const ZtVector in = src.GetColVector(5);
  EXPECT_TRUE(VectorNear(fit.Transform(in), InkGain(in), 1e-6));
  // One row of weights serves every channel alike.
  ZtMatrix oneRowWeights(1, kSamples, 0);
  oneRowWeights.Fill(1);
  oneRowWeights(0, 5) = 0;
  ZtDeviceFuncTrafo oneRow;
  oneRow.CalcTrafo(src, spoilt, oneRowWeights);
  EXPECT_TRUE(VectorNear(oneRow.Transform(in), InkGain(in), 1e-6));
}

TEST(ZtDeviceFuncTrafo, FitsAChannelWithoutInputAsAPlainPolynomial) {
  // CMY to CMYK: black has no input ink of its own.
  ZtMatrix src(3, 216, CMY), dst(4, 216, CMYK);
  for (int n = 0; n < 216; ++n) {
    const double c = n / 36 * 20.0, m = n / 6 % 6 * 20.0, y = n % 6 * 20.0;
    src.SetColVector(n, Vec({c, m, y}, CMY));
    dst.SetColVector(n, Vec({c * 0.9, m * 0.95, y, 10 + 0.002 * c * m}, CMYK));
  }
  ZtDeviceFuncTrafo fit;
  fit.CalcTrafo(src, dst, ZtMatrix());
  EXPECT_EQ(fit.GetSrcType(), CMY);
  EXPECT_TRUE(VectorNear(fit.Transform(Vec({0, 0, 0}, CMY)), Vec({0, 0, 0, 10}), 1e-6));
  EXPECT_TRUE(VectorNear(fit.Transform(Vec({50, 20, 70}, CMY)), Vec({45, 19, 70, 12}), 1e-6));
}

class ZtDeviceFuncErrors : public zttest::QuietTest {};

TEST_F(ZtDeviceFuncErrors, PassesTheFitsErrors) {
  ZtMatrix src, dst;
  Samples(src, dst);
  ZtDeviceFuncTrafo fit;
  // Weights of neither shape.
  EXPECT_ZT_ERROR(fit.CalcTrafo(src, dst, ZtMatrix(2, kSamples, 0)), ZtErr::IndexError);
}

TEST(ZtDeviceFuncParamTrafo, MultipliesEveryTermByItsChannel) {
  ZtDeviceFuncParamTrafo withChannel(2, 1);
  ZtPolynomSrc2ParamTrafo plain(2);
  const ZtMatrix samples = zttest::Mat(2, 2, {0, 10, 0, 10});
  withChannel.SetSrcData(samples);
  plain.SetSrcData(samples);
  const ZtVector v = Vec({3, 4});
  ZtVector expected = plain.Transform(v);
  expected *= 4;
  EXPECT_TRUE(VectorNear(withChannel.Transform(v), expected, 1e-12));
  // No such channel: the plain terms.
  ZtDeviceFuncParamTrafo beyond(2, 5);
  beyond.SetSrcData(samples);
  EXPECT_TRUE(VectorNear(beyond.Transform(v), plain.Transform(v), 1e-12));
}

}  // namespace ztdevicefunctrafo_test
