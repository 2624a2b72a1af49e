#include "ZtCharts/ZtExtractColors.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztextractcolors_test {

using Colors = zttest::ColumnList;

ZtMatrix Chart(unsigned long type, const Colors& colors) {
  return zttest::ColumnMatrix(type, colors);
}

Colors ColorsOf(const ZtMatrix& m) {
  return zttest::ColumnsOf(m);
}

ZtMatrix Readings(int n) {
  ZtMatrix m(3, n, ZtSpace::XYZ);
  m.Fill(50);
  return m;
}

// Distinct, strongly different XYZ patches: a 3 x 3 x 3 grid walked so that
// neighbours differ in at least one component by 40.
Colors GridPatches(int n) {
  Colors out;
  for (int i = 0; i < n; ++i) out.push_back({5.0 + 40 * (i % 3), 5.0 + 40 * ((i / 3) % 3), 5.0 + 40 * ((i / 9) % 3)});
  return out;
}

TEST(ZtExtractColorsTest, SamplesPerPatch) {
  ZtExtractColors ex;
  EXPECT_EQ(ex.GetSamplesPerPatch(), 1);
  EXPECT_EQ(ex.SetData(Readings(10), Readings(30)), 1);
  EXPECT_EQ(ex.SetData(Readings(10), Readings(31)), 2);
  EXPECT_EQ(ex.GetSamplesPerPatch(), 2);
}

TEST(ZtExtractColorsTest, NoiseThreshold) {
  ZtExtractColors ex;
  // One reading per patch: no more readings than patches answers 1.
  ex.SetData(Readings(3), Readings(3));
  EXPECT_EQ(ex.CalcMaxNoise(Chart(ZtSpace::XYZ, {{0, 0, 0}, {3, 4, 0}, {3, 4, 12}}), 3), 1);
  // Four readings for three patches: twice the smallest step plus 1. The
  // steps are 5, 13 and 2 (Euclidean in XYZ).
  const ZtMatrix four = Chart(ZtSpace::XYZ, {{0, 0, 0}, {3, 4, 0}, {3, 4, 12}, {3, 4, 10}});
  EXPECT_DOUBLE_EQ(ex.CalcMaxNoise(four, 3), 2 * 2 + 1);
  // Two readings per patch: the (n+1)-th smallest step.
  ex.SetData(Readings(1), Readings(4));
  ASSERT_EQ(ex.GetSamplesPerPatch(), 2);
  const ZtMatrix five = Chart(ZtSpace::XYZ, {{0, 0, 0}, {3, 4, 0}, {3, 4, 12}, {3, 4, 10}, {3, 4, 3}});
  // Steps 5, 12, 2, 7 sorted 2, 5, 7, 12; n = 2 gives position 2.
  EXPECT_DOUBLE_EQ(ex.CalcMaxNoise(five, 2), 2 * 7 + 1);
}

TEST(ZtExtractColorsTest, CleanupDropsShortRunsOnly) {
  ZtExtractColors ex;
  ex.SetData(Readings(2), Readings(7));  // two readings per patch
  ASSERT_EQ(ex.GetSamplesPerPatch(), 2);
  // Runs: three near 10, a lone 50, two near 90, a lone 20 at the end.
  const ZtMatrix samples = Chart(
      ZtSpace::XYZ, {{10, 10, 10}, {10, 11, 10}, {11, 10, 10}, {50, 50, 50}, {90, 90, 90}, {90, 91, 90}, {20, 20, 20}});
  const ZtMatrix kept = ex.CleanupSampleData(samples, 5);
  EXPECT_EQ(ColorsOf(kept), (Colors{{10, 10, 10}, {10, 11, 10}, {11, 10, 10}, {90, 90, 90}, {90, 91, 90}}));
  EXPECT_EQ(kept.GetType(), ZtSpace::XYZ);
  // One reading per patch keeps everything.
  ex.SetData(Readings(7), Readings(7));
  EXPECT_EQ(ex.CleanupSampleData(samples, 5).Width(), 7);
}

TEST(ZtExtractColorsTest, CleanStripGivesItsReadingsInOrder) {
  const ZtMatrix strip = Chart(ZtSpace::XYZ, GridPatches(12));
  ZtExtractColors ex;
  ex.SetData(strip, strip);
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(ColorsOf(ex.ExtractData(mode)), GridPatches(12));
  }
  // Two readings per patch and stray readings at some borders, where the
  // aperture sees half of each patch.
  Colors readings;
  const Colors patches = GridPatches(12);
  for (size_t i = 0; i < patches.size(); ++i) {
    readings.push_back(patches[i]);
    readings.push_back({patches[i][0] + 0.3, patches[i][1], patches[i][2]});
    readings.push_back({patches[i][0], patches[i][1] + 0.2, patches[i][2]});
    readings.push_back(patches[i]);
    if (i % 4 == 1) {
      const std::vector<double>& next = patches[i + 1];
      readings.push_back({(patches[i][0] + next[0]) / 2, (patches[i][1] + next[1]) / 2, (patches[i][2] + next[2]) / 2});
    }
  }
  ex.SetData(strip, Chart(ZtSpace::XYZ, readings));
  ASSERT_EQ(ex.GetSamplesPerPatch(), 2);
  const ZtMatrix found = ex.ExtractData(0);
  ASSERT_EQ(found.Width(), 12);
  for (int c = 0; c < 12; ++c)
    for (int r = 0; r < 3; ++r) EXPECT_NEAR(found(r, c), patches[c][r], 0.31) << c;
}

// Dark and white patches in turn, each a little different; patch `between`
// lies half-way between dark and white, so no reading ever pairs with it
// clearly better than crosswise.
Colors Alternating(int n, int between) {
  Colors out;
  for (int i = 0; i < n; ++i) {
    const double v = 0.1 * (i % 5);
    out.push_back(i % 2 ? std::vector<double>{96.42 - v, 100 - v, 82.49 - v} : std::vector<double>{1 + v, 1 + v, 1 + v});
  }
  if (between >= 0) out[between] = {48.71, 50.5, 41.745};
  return out;
}

TEST(ZtExtractColorsTest, MissingPatch) {
  const Colors patches = Alternating(12, 5);
  Colors readings = patches;
  readings.erase(readings.begin() + 5);
  ZtExtractColors ex;
  ex.SetData(Chart(ZtSpace::XYZ, patches), Chart(ZtSpace::XYZ, readings));
  EXPECT_ZT_ERROR(ex.ExtractData(0), ZtErr::NotFound);
  EXPECT_EQ(ColorsOf(ex.ExtractData(1)), Colors(patches.begin(), patches.begin() + 5));
}

TEST(ZtExtractColorsTest, BadInput) {
  ZtExtractColors ex;
  ex.SetData(Chart(ZtSpace::XYZ, GridPatches(4)), Chart(ZtSpace::XYZ, GridPatches(4)));
  for (int mode : {-1, 2, 7}) EXPECT_ZT_ERROR(ex.ExtractData(mode), ZtErr::ArgErr);
  ex.SetData(Chart(ZtSpace::XYZ, GridPatches(1)), Chart(ZtSpace::XYZ, GridPatches(3)));
  EXPECT_ZT_ERROR(ex.ExtractData(0), ZtErr::IndexError);
  EXPECT_ZT_ERROR(ex.ExtractData(1), ZtErr::IndexError);
}

TEST(ZtExtractColorsTest, ReferenceIsAdaptedToTheInstrumentsWhite) {
  // The instrument sees everything at 80 % of the reference's XYZ: the
  // reference's white is scaled to the readings' white before pairing.
  Colors reference = GridPatches(9);
  reference.push_back({96.42, 100, 82.49});
  reference.push_back({1, 1, 1});
  Colors readings;
  for (const auto& c : reference) readings.push_back({0.8 * c[0], 0.8 * c[1], 0.8 * c[2]});
  ZtExtractColors ex;
  ex.SetData(Chart(ZtSpace::XYZ, reference), Chart(ZtSpace::XYZ, readings));
  EXPECT_EQ(ColorsOf(ex.ExtractData(0)), readings);
}

// Plain backtracking as the search is defined, on the cleaned readings;
// nullopt when no assignment exists.
std::optional<std::vector<int>> PlainSearch(const ZtExtractColors& ex, const ZtMatrix& ref, const ZtMatrix& samples) {
  const int n = ref.Width(), m = samples.Width(), f = ex.GetSamplesPerPatch();
  std::vector<int> pos(n, -1);
  int p = 0, s = 0;
  while (p < n) {
    const int e = m - (n - p - 1) * f;
    int found = -1;
    for (int t = s; t <= e && found < 0; ++t)
      if (ex.RefPosMatchesSamplePos(p, t, ref, samples) > 5) found = t;
    if (found >= 0 && found + f <= e) {
      pos[p++] = found;
      s = found + f;
      continue;
    }
    if (p == 0) return std::nullopt;
    --p;
    s = pos[p] + 1;
  }
  return pos;
}

TEST(ZtExtractColorsTest, SameAnswersAsPlainBacktracking) {
  // Strips from a few colours with noise, so that patches have many
  // candidate readings and the search often backtracks or fails.
  std::mt19937 random(7);
  const Colors palette = {{5, 5, 5}, {80, 85, 70}, {40, 20, 5}, {10, 30, 60}};
  int solved = 0, failed = 0;
  for (int round = 0; round < 300; ++round) {
    const int n = 3 + static_cast<int>(random() % 6);
    Colors ref, readings;
    // Neighbouring patches differ, as on a real strip.
    for (int i = 0, last = -1; i < n; ++i) {
      int pick = static_cast<int>(random() % 3);
      if (pick >= last && last >= 0) ++pick;
      ref.push_back(palette[pick]);
      last = pick;
    }
    // Each patch read 0 to 3 times with a little noise, now and then a stray.
    for (int i = 0; i < n; ++i) {
      const int times = static_cast<int>(random() % 8) == 0 ? 0 : 1 + static_cast<int>(random() % 3);
      for (int k = 0; k < times; ++k) {
        std::vector<double> c = ref[i];
        c[0] += (random() % 100) / 50.0;
        readings.push_back(c);
      }
      if (random() % 5 == 0) readings.push_back(palette[random() % 4]);
    }
    const ZtMatrix refM(Chart(ZtSpace::RGB, ref)), samplesM(Chart(ZtSpace::RGB, readings));
    ZtExtractColors ex;
    ex.SetData(refM, samplesM);
    const ZtMatrix cleaned = ex.CleanupSampleData(samplesM, ex.CalcMaxNoise(samplesM, n));
    const std::optional<std::vector<int>> plain = PlainSearch(ex, refM, cleaned);
    SCOPED_TRACE(round);
    if (!plain) {
      ++failed;
      EXPECT_ZT_ERROR(ex.ExtractData(0), ZtErr::NotFound);
      continue;
    }
    ++solved;
    const ZtMatrix got = ex.ExtractData(0);
    ASSERT_EQ(got.Width(), n);
    for (int i = 0; i < n; ++i)
      for (int r = 0; r < 3; ++r) EXPECT_EQ(got(r, i), cleaned(r, (*plain)[i]));
  }
  // Both outcomes occur often enough to mean something.
  EXPECT_GT(solved, 20);
  EXPECT_GT(failed, 20);
}

// 1617 patches alternating dark and white, the last one a colour exactly
// between them that no reading pairs with, over 1677 alternating readings:
// every patch has dozens of candidate readings, and plain backtracking tries
// every way of spending the 60 spare readings before it gives up.
void AdversarialStrip(ZtMatrix& reference, ZtMatrix& samples) {
  reference = Chart(ZtSpace::XYZ, Alternating(1617, 1616));
  samples = Chart(ZtSpace::XYZ, Alternating(1677, -1));
}

TEST(ZtExtractColorsTest, AdversarialStripFinishesWithThePlainAnswer) {
  ZtMatrix reference, samples;
  AdversarialStrip(reference, samples);
  ZtExtractColors ex;
  ASSERT_EQ(ex.SetData(reference, samples), 1);
  EXPECT_ZT_ERROR(ex.ExtractData(0), ZtErr::NotFound);
  // Mode 1 stops at the patch that pairs with nothing.
  EXPECT_EQ(ex.ExtractData(1).Width(), 1616);
}

}  // namespace ztextractcolors_test
