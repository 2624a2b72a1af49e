/*
 * Checks how much larger a printed tint appears than its nominal coverage, and the search for the
 * ink strength that best matches a target. ZtDotGain chooses its method by the type of the
 * vectors: densities go the way of ZtMurrayDavisDotGain, spectra are turned into densities first,
 * and XYZ goes the way of ZtCIEDotGain. The result is the effective coverage less the nominal one,
 * so it can be negative. ZtBestMatch returns a strength, 1 being the sample as it is, and writes
 * the matched colour to its result argument.
 */
#include "ZtModels/ZtDotGain.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ZtColor/ZtColorDifference.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtSpectralConversion.h"
#include "ZtModels/ZtMixInkTrafo.h"
#include "support/ZtTestKit.h"

namespace ztdotgain_test {

ZtVector Density(double c, double m, double y, double k) {
  return ZtVector(4, ZtSpace::DENS, c, m, y, k);
}

ZtVector XYZ(double x, double y, double z) {
  return ZtVector(3, ZtSpace::XYZ, x, y, z);
}

TEST(ZtMurrayDavisDotGain, CasesOfTheRelation) {
  // Densities count from the paper: the tint's 0.5 - 0.1 = 0.4 and the solid's 1.5 - 0.1 = 1.4
  // give a coverage of 0.6019 / 0.9602 = 0.6268, less the nominal 0.4.
  const double gain = (1 - std::pow(10.0, -0.4)) / (1 - std::pow(10.0, -1.4)) - 0.4;
  ASSERT_NEAR(gain, 0.2268, 1e-4);
  struct Case {
    const char* name;
    ZtVector paper, solid, tint;
    double nominal;
    int channel;
    double expected;
  };
  // A solid no denser than the paper would make the divisor zero, and counts as full coverage, 1 -
  // 0.4 = 0.6. In the tie each channel has a contrast of 1.4, but the tints differ: only channel 0
  // gives the expected gain, channel 1 would give 0.6 and the last two -0.4.
  const Case cases[] = {
      {"tint between paper and solid", Density(0, 0.1, 0, 0), Density(0, 1.5, 0, 0), Density(0, 0.5, 0, 0),
       0.4, 1, gain},
      {"tint as dense as the solid", Density(0, 0.1, 0, 0), Density(0, 1.5, 0, 0), Density(0, 1.5, 0, 0), 0.4,
       1, 0.6},
      {"tint as light as the paper", Density(0, 0.1, 0, 0), Density(0, 1.5, 0, 0), Density(0, 0.1, 0, 0), 0.4,
       1, -0.4},
      {"solid no denser than the paper", Density(0, 0.5, 0, 0), Density(0, 0.5, 0, 0), Density(0, 0.6, 0, 0),
       0.4, 1, 0.6},
      {"channel 7 picks the largest contrast", Density(0.1, 0.1, 0.1, 0.1), Density(0.2, 1.5, 0.3, 0.4),
       Density(0.9, 0.5, 0.9, 0.9), 0.4, 7, gain},
      {"a negative channel too", Density(0.1, 0.1, 0.1, 0.1), Density(0.2, 1.5, 0.3, 0.4),
       Density(0.9, 0.5, 0.9, 0.9), 0.4, -1, gain},
      {"ties pick the first", Density(0.1, 0.1, 0.1, 0.1), Density(1.5, 1.5, 1.5, 1.5),
       Density(0.5, 1.5, 0.1, 0.1), 0.4, 7, gain},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(ZtMurrayDavisDotGain(c.paper, c.solid, c.tint, c.nominal, c.channel), c.expected, 1e-12)
        << c.name;
    EXPECT_NEAR(ZtDotGain(c.paper, c.solid, c.tint, c.nominal, c.channel), c.expected, 1e-12) << c.name;
  }
}

TEST(ZtDotGain, SpectraAreMeasuredAsDensities) {
  // Flat reflectances: the densities are -log10 R in every channel, so the
  // effective coverage is (1 - Rt / Rp) / (1 - Rs / Rp).
  const ZtVector paper = EqualSpectrum(ZtSpace::Remission, 0.8);
  const ZtVector solid = EqualSpectrum(ZtSpace::Remission, 0.05);
  const ZtVector tint = EqualSpectrum(ZtSpace::Remission, 0.3);
  EXPECT_NEAR(ZtDotGain(paper, solid, tint, 0.2, 1), (1 - 0.3 / 0.8) / (1 - 0.05 / 0.8) - 0.2, 1e-3);
}

TEST(ZtCIEDotGain, WeightedXYZPosition) {
  const ZtVector paper = XYZ(90, 92, 75), solid = XYZ(20, 30, 60), tint = XYZ(50, 55, 70);
  // Channel 7: X + Y + Z.
  const double p = 257, s = 110, t = 175;
  // On the sums this is 82 / (65 + 82) - 0.3, about 0.258: the tint's distance from the paper as a
  // share of the way to the solid.
  EXPECT_NEAR(ZtCIEDotGain(paper, solid, tint, 0.3, 7),
              std::fabs(p - t) / (std::fabs(s - t) + std::fabs(p - t)) - 0.3, 1e-12);
  // Channel 0: X - 0.55 Z.
  const double p0 = 90 - 0.55 * 75, s0 = 20 - 0.55 * 60, t0 = 50 - 0.55 * 70;
  EXPECT_NEAR(ZtDotGain(paper, solid, tint, 0.3, 0),
              std::fabs(p0 - t0) / (std::fabs(s0 - t0) + std::fabs(p0 - t0)) - 0.3, 1e-12);
  // A negative channel takes the ink that sees paper and solid furthest
  // apart: Y here (channel 1, not the equal channel 3).
  const ZtVector yellowish = XYZ(80, 40, 75);
  EXPECT_NEAR(ZtCIEDotGain(paper, yellowish, tint, 0.3, -1), ZtCIEDotGain(paper, yellowish, tint, 0.3, 1),
              1e-12);
  // Two channels have to disagree, or the comparison above could not tell which one was picked.
  EXPECT_NE(ZtCIEDotGain(paper, yellowish, tint, 0.3, 1), ZtCIEDotGain(paper, yellowish, tint, 0.3, 2));
}

TEST(ZtCIEDotGain, PaperEqualToSolidGivesZero) {
  for (int channel : {-1, 0, 1, 2, 7})
    EXPECT_EQ(ZtDotGain(XYZ(90, 92, 75), XYZ(90, 92, 75), XYZ(50, 55, 70), 0.4, channel), 0) << channel;
}

TEST(ZtBestMatch, AnEqualTargetKeepsTheSample) {
  const ZtVector sample = XYZ(30, 40, 50), paper = XYZ(90, 92, 75);
  ZtVector result;
  EXPECT_EQ(ZtBestMatch(sample, sample, paper, result, ZtColorDifference(kZtDeltaE76)), 1.0);
  EXPECT_EQ(result, sample);
}

TEST(ZtBestMatch, FindsTheStrengthOfAThinnerOrStrongerInk) {
  const ZtVector sample = EqualSpectrum(ZtSpace::Remission, 0.09);
  const ZtVector paper = EqualSpectrum(ZtSpace::Remission, 0.81);
  // One strength on each side of 1, so that the search has to succeed both downwards and upwards.
  for (double strength : {0.8, 1.2}) {
    const ZtVector target = ZtMixInkTrafo::CalcColorDensity(sample, paper, strength);
    ZtVector result;
    EXPECT_NEAR(ZtBestMatch(target, sample, paper, result, ZtColorDifference(kZtDeltaXYZ)), strength, 1e-9);
    EXPECT_NEAR(result[10], target[10], 1e-9);
  }
}

// Counts the differences asked for: the sample itself is close to the
// target, every candidate more than twice as far.
class CountingDifference : public ZtColorDifference {
 public:
  double Delta(const ZtVector& a, const ZtVector& b) const override {
    ++mCalls;
    // The first call is the untouched sample against the target; its 0.1 is what the later
    // candidates, at 1.0, are held against.
    return a == b || mCalls == 1 ? 0.1 : 1.0;
  }
  mutable int mCalls = 0;
};

TEST(ZtBestMatch, AFarFirstTryEndsEachSearch) {
  CountingDifference difference;
  ZtVector result;
  EXPECT_EQ(ZtBestMatch(XYZ(30, 40, 50), XYZ(31, 40, 50), XYZ(90, 92, 75), result, difference), 1.0);
  // One call for the sample, then one candidate in each direction. Neither improves on the sample,
  // so the strength stays 1.
  EXPECT_EQ(difference.mCalls, 3);
}

}  // namespace ztdotgain_test
