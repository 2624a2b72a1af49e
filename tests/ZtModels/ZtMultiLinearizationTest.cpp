#include "ZtModels/ZtMultiLinearization.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "support/ZtTestKit.h"

namespace ztmultilinearization_test {

ZtVector RGB(double r, double g, double b) {
  return ZtVector(3, ZtSpace::RGB, r, g, b);
}

// RGB to Lab through the built-in gamma-2.0 display, counting its calls; with
// blindBlue the blue channel has no effect.
class CountingDisplay : public ZtTrafo {
 public:
  explicit CountingDisplay(bool blindBlue = false) : mBlindBlue(blindBlue) {}
  int GetSrcDim() const override { return 3; }
  unsigned long GetSrcType() const override { return ZtSpace::RGB; }
  unsigned long GetDstType(unsigned long) const override { return ZtSpace::Lab; }
  ZtVector Transform(const ZtVector& v) override {
    ++calls;
    ZtVector seen = v;
    if (mBlindBlue) seen[2] = 0;
    return ZtColorConversion(ZtSpace::Lab, seen);
  }
  int calls = 0;

 private:
  bool mBlindBlue;
};

struct Linearizations {
  explicit Linearizations(bool blindBlue = false) : display(new CountingDisplay(blindBlue)) {
    forward.SetTrafo(display, false);
    inverse.SetTrafo(display, false);
  }
  ~Linearizations() { display->Delete(); }
  CountingDisplay* display;
  ZtMultiLinearization forward{true};
  ZtMultiLinearization inverse{false};
};

TEST(ZtMultiLinearizationTest, ChannelsAtTheirEndsMapToThemselves) {
  Linearizations lin;
  EXPECT_EQ(lin.forward.GetSrcDim(), 3);
  EXPECT_EQ(lin.forward.GetDstDim(3), 3);
  EXPECT_EQ(lin.forward.GetSrcType(), ZtSpace::RGB);
  EXPECT_EQ(lin.forward.GetDstType(0), ZtSpace::RGB);
  const ZtVector cases[] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 255, 0), RGB(255, 0, 128),
                            RGB(0, 90, 255)};
  for (const ZtVector& c : cases) {
    const ZtVector out = lin.forward.Transform(c);
    EXPECT_EQ(out.GetType(), ZtSpace::RGB);
    for (int i = 0; i < 3; ++i) {
      if (c[i] != 0 && c[i] != 255) continue;
      EXPECT_NEAR(out[i], c[i], 1e-9) << c[0] << ' ' << c[1] << ' ' << c[2] << ' ' << i;
    }
  }
  // A gamma-2.0 display: a channel at half its value is measured nearer its
  // dark end than half way, so the linearized value is below the input.
  EXPECT_LT(lin.forward.Transform(RGB(128, 128, 128))[0], 128);
}

TEST(ZtMultiLinearizationTest, ChannelWithoutEffectKeepsItsValue) {
  Linearizations lin(true);
  for (double blue : {0.0, 37.0, 200.0, 255.0}) {
    const ZtVector in = RGB(90, 160, blue);
    EXPECT_EQ(lin.forward.Transform(in)[2], blue);
    // The inverse keeps the trial value as well, never 0 / 0.
    EXPECT_EQ(lin.inverse.Transform(in)[2], blue);
  }
}

// Each channel's response on its own, squared: the measured position of a
// channel does not depend on the other channels.
class SeparableDevice : public ZtTrafo {
 public:
  int GetSrcDim() const override { return 3; }
  unsigned long GetSrcType() const override { return ZtSpace::RGB; }
  ZtVector Transform(const ZtVector& v) override {
    ZtVector out(3, 0);
    for (int i = 0; i < 3; ++i) out[i] = 100 * (v[i] / 255) * (v[i] / 255);
    return out;
  }
};

double LargestRoundTripError(ZtTrafo* reference) {
  ZtMultiLinearization forward(true);
  ZtMultiLinearization inverse(false);
  forward.SetTrafo(reference, false);
  inverse.SetTrafo(reference, false);
  std::mt19937 random(11);
  std::uniform_real_distribution<double> value(0, 255);
  double worst = 0;
  for (int n = 0; n < 300; ++n) {
    const ZtVector colour = RGB(value(random), value(random), value(random));
    const ZtVector back = inverse.Transform(forward.Transform(colour));
    for (int i = 0; i < 3; ++i) worst = std::max(worst, std::fabs(back[i] - colour[i]));
  }
  return worst;
}

// Where a channel's measured position does not depend on the others, the
// inverse undoes the forward mapping to the bisection's resolution: the last
// of ten halvings of the channel's range brackets 255 / 2^9.
TEST(ZtMultiLinearizationTest, InverseUndoesForwardOnRandomColours) {
  SeparableDevice* separable = new SeparableDevice();
  const double separableError = LargestRoundTripError(separable);
  separable->Delete();
  EXPECT_LT(separableError, 255.0 / 512);

  // Through a display measured in Lab the channels interact: forward sets
  // every channel with the others at their input values, the inverse sees
  // the others at their linearized values, so a round trip is off by what
  // that change of context moves the measured position.
  CountingDisplay* display = new CountingDisplay();
  const double coupledError = LargestRoundTripError(display);
  display->Delete();
  EXPECT_LT(coupledError, 10.0);
  std::printf(
      "inverse after forward, largest error of 255: separable %.4f (bound %.4f), Lab display %.4f (bound "
      "10)\n",
      separableError, 255.0 / 512, coupledError);
}

TEST(ZtMultiLinearizationTest, InverseTakesAtMostTenStepsAndStopsAtASolution) {
  Linearizations lin;
  // Per channel: two end colours and one measurement per step; one
  // measurement of the whole colour first.
  const struct {
    ZtVector colour;
    int mostCalls;
    int leastCalls;
  } cases[] = {
      {RGB(0, 0, 0), 1 + 3 * (2 + 1), 1 + 3 * (2 + 1)},  // every channel already at its solution
      {RGB(77.7, 140.3, 201.9), 1 + 3 * (2 + ZtMultiLinearization::kMostBisectionSteps), 1 + 3 * 3},
  };
  for (const auto& c : cases) {
    lin.display->calls = 0;
    lin.inverse.Transform(c.colour);
    EXPECT_LE(lin.display->calls, c.mostCalls) << c.colour[0];
    EXPECT_GE(lin.display->calls, c.leastCalls) << c.colour[0];
  }
}

TEST(ZtMultiLinearizationTest, WithoutAReferenceIsAnArgumentError) {
  ZtMultiLinearization lin(true);
  EXPECT_EQ(lin.GetSrcDim(), 0);
  EXPECT_EQ(lin.GetDstDim(3), 0);
  EXPECT_EQ(lin.GetSrcType(), 0u);
  EXPECT_ZT_ERROR(lin.Transform(RGB(1, 2, 3)), ZtErr::ArgErr);
  ZtMultiLinearization inverse(false);
  EXPECT_ZT_ERROR(inverse.Transform(RGB(1, 2, 3)), ZtErr::ArgErr);
}

TEST(ZtMultiLinearizationTest, NegativeColourDifferenceModeChangesNothing) {
  Linearizations lin;
  const ZtVector probe = RGB(100, 150, 50);
  const ZtVector before = lin.forward.Transform(probe);
  lin.forward.SetColorDifference(static_cast<eZtColorDifference>(-1));
  const ZtVector after = lin.forward.Transform(probe);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(after[i], before[i]);
}

}  // namespace ztmultilinearization_test
