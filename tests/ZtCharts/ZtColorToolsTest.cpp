#include "ZtCharts/ZtColorTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztcolortools_test {

using Columns = zttest::ColumnList;
using zttest::ColumnsOf;

ZtMatrix Chart(unsigned long type, const Columns& columns) {
  return zttest::ColumnMatrix(type, columns);
}

std::vector<int> IntsOf(const ZtArray<int>& a) {
  std::vector<int> out;
  for (int i = 0; i < a.GetCount(); ++i) out.push_back(a[i]);
  return out;
}

// n one-channel patches holding 1 .. n, so that 0 marks an empty position.
ZtMatrix Numbered(int n) {
  ZtMatrix m(1, n, ZtSpace::GRAY);
  for (int c = 0; c < n; ++c) m(0, c) = c + 1;
  return m;
}

// The patch numbers (0-based) of a reordered Numbered chart; -1 for a hole.
std::vector<int> Patches(const ZtMatrix& m) {
  std::vector<int> out;
  for (int c = 0; c < m.Width(); ++c) out.push_back(static_cast<int>(m(0, c)) - 1);
  return out;
}

// --- ZtReorderMatrix ---

TEST(ZtReorderMatrixTest, LayoutKinds) {
  struct Case {
    int kind, n, rowLength;
    std::vector<int> patches;
    int newRowLength;
  };
  const Case cases[] = {
      {0, 6, 3, {0, 1, 2, 3, 4, 5}, 3},
      {1, 6, 3, {5, 4, 3, 2, 1, 0}, 3},
      {2, 10, 4, {0, 4, 8, 1, 5, 9, 2, 6, -1, 3, 7, -1}, 3},
      {2, 10, -4, {0, 4, 8, 1, 5, 9, 2, 6, -1, 3, 7, -1}, -3},
      {3, 6, 3, {3, 0, 4, 1, 5, 2}, 2},
      {4, 6, 3, {5, 4, 3, 2, 1, 0}, 3},
      {5, 6, 3, {2, 5, 1, 4, 0, 3}, 2},
      {6, 6, 3, {3, 4, 5, 0, 1, 2}, 3},
      {7, 6, 3, {2, 1, 0, 5, 4, 3}, 3},
      {7, 5, -3, {2, 1, 0, -1, 4, 3}, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " n " << c.n << " row " << c.rowLength);
    int rowLength = c.rowLength;
    const ZtMatrix out = ZtReorderMatrix(Numbered(c.n), rowLength, c.kind);
    EXPECT_EQ(Patches(out), c.patches);
    EXPECT_EQ(rowLength, c.newRowLength);
    EXPECT_EQ(out.GetType(), ZtSpace::GRAY);
  }
}

TEST(ZtReorderMatrixTest, SortKindsAndDuplicates) {
  const ZtMatrix rgb = Chart(ZtSpace::RGB, {{2, 1, 9}, {1, 5, 0}, {2, 1, 9}, {0, 0, 0}});
  int w = 2;
  EXPECT_EQ(ColumnsOf(ZtReorderMatrix(rgb, w, 8)), (Columns{{0, 0, 0}, {1, 5, 0}, {2, 1, 9}, {2, 1, 9}}));
  EXPECT_EQ(ColumnsOf(ZtReorderMatrix(rgb, w, 9)), (Columns{{0, 0, 0}, {1, 5, 0}, {2, 1, 9}, {2, 1, 9}}));
  EXPECT_EQ(ColumnsOf(ZtReorderMatrix(rgb, w, 12)), (Columns{{2, 1, 9}, {1, 5, 0}, {0, 0, 0}}));
  const ZtMatrix cmyk = Chart(ZtSpace::CMYK, {{50, 50, 0, 0}, {0, 0, 0, 40}, {0, 0, 0, 0}, {30, 0, 0, 0}});
  EXPECT_EQ(ColumnsOf(ZtReorderMatrix(cmyk, w, 13)),
            (Columns{{0, 0, 0, 0}, {30, 0, 0, 0}, {0, 0, 0, 40}, {50, 50, 0, 0}}));
  EXPECT_EQ(w, 2);

  // Kind 10: some permutation of the patches.
  std::vector<int> shuffled = Patches(ZtReorderMatrix(Numbered(20), w, 10));
  std::sort(shuffled.begin(), shuffled.end());
  EXPECT_EQ(shuffled, Patches(Numbered(20)));
}

TEST(ZtReorderMatrixTest, StripsFromTheSquareRootOrTheRowLength) {
  ZtMatrix lab(3, 64, ZtSpace::Lab);
  for (int c = 0; c < 64; ++c) lab(0, c) = 1 + c, lab(1, c) = 0, lab(2, c) = 0;
  int w = 0;
  const ZtMatrix strips = ZtReorderMatrix(lab, w, 11);
  EXPECT_EQ(w, 8);
  EXPECT_EQ(strips.Width(), 64);
  EXPECT_EQ(strips(0, 7), 1);  // the darkest patch closes the first strip

  ZtMatrix sixty(lab);
  sixty.SetSize(3, 60);
  w = 8;
  EXPECT_ZT_ERROR(ZtReorderMatrix(sixty, w, 11), ZtErr::ArgErr);
  EXPECT_EQ(w, 8);
}

TEST(ZtReorderMatrixTest, BadKindsAndRowLengths) {
  for (int kind : {-1, 14, 100}) {
    int w = 4;
    EXPECT_ZT_ERROR(ZtReorderMatrix(Numbered(8), w, kind), ZtErr::UndefProc);
  }
  for (int kind = 2; kind <= 7; ++kind) {
    int w = 0;
    EXPECT_ZT_ERROR(ZtReorderMatrix(Numbered(8), w, kind), ZtErr::ArgErr);
  }
  // Kinds that need no layout accept a row length of 0 and keep it.
  for (int kind : {0, 1, 8, 9, 12, 13}) {
    int w = 0;
    EXPECT_EQ(ZtReorderMatrix(Numbered(8), w, kind).Width(), 8);
    EXPECT_EQ(w, 0);
  }
  // An empty chart comes back as it is.
  int w = 5;
  EXPECT_EQ(ZtReorderMatrix(ZtMatrix(3, 0, ZtSpace::RGB), w, 2).Width(), 0);
  EXPECT_EQ(w, 5);
}

// --- ZtReorderColors ---

TEST(ZtReorderColorsTest, BringsDataIntoReferenceOrderAndRepeatsListedColours) {
  ZtMatrix device = Chart(ZtSpace::RGB, {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {255, 255, 255}});
  ZtMatrix data = Chart(ZtSpace::Lab, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
  // Green twice; red measured 0.4 away from its reference value.
  const ZtMatrix reference =
      Chart(ZtSpace::RGB, {{0, 255, 0}, {255, 255, 255}, {254.6, 0, 0}, {0, 255, 0}, {0, 0, 0}});
  ZtReorderColors(device, data, reference, 0.5);
  EXPECT_TRUE(device == reference);
  EXPECT_EQ(data.GetType(), ZtSpace::Lab);
  EXPECT_EQ(ColumnsOf(data), (Columns{{3, 0, 0}, {4, 0, 0}, {2, 0, 0}, {3, 0, 0}, {1, 0, 0}}));
}

TEST(ZtReorderColorsTest, EqualDeviceColoursAreUsedOnceEach) {
  ZtMatrix device = Chart(ZtSpace::RGB, {{9, 9, 9}, {9, 9, 9}});
  ZtMatrix data = Chart(ZtSpace::Lab, {{1, 0, 0}, {2, 0, 0}});
  ZtReorderColors(device, data, Chart(ZtSpace::RGB, {{9, 9, 9}, {9, 9, 9}}), 0);
  EXPECT_EQ(ColumnsOf(data), (Columns{{1, 0, 0}, {2, 0, 0}}));
}

TEST(ZtReorderColorsTest, UnmatchedReferenceLeavesBothMatricesAlone) {
  ZtMatrix device = Chart(ZtSpace::RGB, {{0, 0, 0}, {255, 0, 0}});
  ZtMatrix data = Chart(ZtSpace::Lab, {{1, 0, 0}, {2, 0, 0}});
  const ZtMatrix deviceBefore(device), dataBefore(data);
  // Black matches first, then blue has nothing within the tolerance.
  const ZtMatrix reference = Chart(ZtSpace::RGB, {{0, 0, 0}, {0, 0, 255}});
  EXPECT_ZT_ERROR(ZtReorderColors(device, data, reference, 1), ZtErr::ArgErr);
  EXPECT_TRUE(device == deviceBefore);
  EXPECT_TRUE(data == dataBefore);
  // The second and third black find no unused device colour within the
  // tolerance but repeat the first reference colour.
  ZtReorderColors(device, data, Chart(ZtSpace::RGB, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}), 1);
  EXPECT_EQ(ColumnsOf(data), (Columns{{1, 0, 0}, {1, 0, 0}, {1, 0, 0}}));
}

// --- ZtCompareCharts ---

TEST(ZtCompareChartsTest, ShareOfTheNarrowerChartFound) {
  const ZtMatrix chart = Chart(ZtSpace::CMYK, {{0, 0, 0, 0}, {100, 0, 0, 0}, {0, 100, 0, 0}, {50, 50, 50, 50}});
  EXPECT_DOUBLE_EQ(ZtCompareCharts(chart, chart, 0), 1.0);
  EXPECT_DOUBLE_EQ(ZtCompareCharts(chart, ZtMatrix(4, 0, ZtSpace::CMYK), 1), 0.0);
  EXPECT_DOUBLE_EQ(ZtCompareCharts(ZtMatrix(4, 0, ZtSpace::CMYK), chart, 1), 0.0);

  // Five channels against four: the fifth is not looked at.
  ZtMatrix five(5, 4, ZtSpace::MultiColor(5));
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) five(r, c) = chart(r, c);
    five(4, c) = 77;
  }
  EXPECT_DOUBLE_EQ(ZtCompareCharts(five, chart, 0), 1.0);
  // The tolerance is inclusive.
  ZtMatrix moved(chart);
  moved(0, 3) += 1;
  EXPECT_DOUBLE_EQ(ZtCompareCharts(chart, moved, 1), 1.0);
  EXPECT_DOUBLE_EQ(ZtCompareCharts(chart, moved, 0.999), 0.75);
}

TEST(ZtCompareChartsTest, BaseChartInsideALargerMeasurement) {
  // A 1286-patch chart and a 1485-patch measurement that holds `held` of its
  // patches within the tolerance; the rest lies far away.
  auto share = [](int held) {
    ZtMatrix base(4, 1286, ZtSpace::CMYK), measured(4, 1485, ZtSpace::CMYK);
    for (int c = 0; c < 1286; ++c)
      for (int r = 0; r < 4; ++r) base(r, c) = (c / static_cast<int>(std::pow(10, r))) % 10 * 10.0;
    for (int c = 0; c < 1485; ++c)
      for (int r = 0; r < 4; ++r) measured(r, c) = c < held ? base(r, c) + 0.4 : 500 + c + r;
    return ZtCompareCharts(base, measured, 1);
  };
  EXPECT_DOUBLE_EQ(share(1200), 1200.0 / 1286);
  EXPECT_GT(share(1200), 0.9);
  EXPECT_LT(share(1100), 0.9);
}

// --- ZtCompareColors ---

ZtMatrix GrayRamp(std::initializer_list<double> lightness) {
  Columns c;
  for (double l : lightness) c.push_back({l, 0, 0});
  return Chart(ZtSpace::Lab, c);
}

TEST(ZtCompareColorsTest, Cases) {
  struct Case {
    const char* name;
    ZtMatrix a, b;
    double score;
  };
  const Case cases[] = {
      {"itself", GrayRamp({20, 80, 50, 35}), GrayRamp({20, 80, 50, 35}), 1},
      {"reversed ramp", GrayRamp({20, 40, 60, 80}), GrayRamp({80, 60, 40, 20}), 0},
      {"one against one", GrayRamp({50}), GrayRamp({50}), 0},
      {"10 against 11", GrayRamp({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), GrayRamp({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), 0},
      {"not a colour space", Chart(0, {{20, 0, 0}, {80, 0, 0}}), GrayRamp({20, 80}), 0},
      {"all steps the same way", GrayRamp({10, 30, 90}), GrayRamp({20, 40, 95}), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double score = ZtCompareColors(c.a, c.b, false);
    if (c.score >= 0) {
      EXPECT_NEAR(score, c.score, 1e-9);
    } else {
      EXPECT_GT(score, 0.95);
      EXPECT_LE(score, 1.0);
    }
  }
}

TEST(ZtCompareColorsTest, StepsAgainstTheOtherCountAgainstTheScore) {
  // Same lightness profile up to the last step, which b takes the other way
  // in a*: half of a's Lab path is walked alike.
  const ZtMatrix a = Chart(ZtSpace::Lab, {{50, 0, 0}, {50, 20, 0}, {50, 40, 0}});
  const ZtMatrix b = Chart(ZtSpace::Lab, {{50, 0, 0}, {50, 20, 0}, {50, 10, 0}});
  // Gray rows are constant: the correlation is 0, and with it the score.
  EXPECT_EQ(ZtCompareColors(a, b, false), 0);
  const ZtMatrix la = GrayRamp({20, 40, 60});
  ZtMatrix lb = GrayRamp({20, 40, 60});
  lb(1, 2) = 30;  // the last step of b turns in a* as well as lightness
  const double same = ZtCompareColors(la, la, false);
  EXPECT_NEAR(same, 1, 1e-12);
  EXPECT_LT(ZtCompareColors(la, lb, false), same);
}

TEST(ZtCompareColorsTest, ShuffleDoesNotChangeTheScore) {
  ZtMatrix a(3, 12, ZtSpace::Lab), b(3, 12, ZtSpace::Lab);
  for (int c = 0; c < 12; ++c) {
    a(0, c) = 10 + (c * 37) % 80, a(1, c) = (c % 5) * 7 - 10, a(2, c) = (c % 3) * 9;
    b(0, c) = a(0, c) + (c % 4) * 3, b(1, c) = a(1, c) + 2, b(2, c) = -a(2, c);
  }
  EXPECT_NEAR(ZtCompareColors(a, b, true), ZtCompareColors(a, b, false), 1e-12);
  EXPECT_GT(ZtCompareColors(a, b, false), 0);
}

// --- GetPrimaries ---

struct Roles {
  int c = -9, m = -9, y = -9, k = -9;
  std::vector<int> All() const { return {c, m, y, k}; }
};

Roles LabRoles(const ZtMatrix& lab) {
  Roles r;
  GetPrimaries(lab, r.c, r.m, r.y, r.k);
  return r;
}

// Solid inks as a printing press measures them.
const std::vector<double> kCyanLab = {55, -37, -50}, kMagentaLab = {48, 74, -3}, kYellowLab = {89, -5, 93},
                          kBlackLab = {16, 0, 1}, kPaperLab = {95, 0, -2};

// Restores the process-wide black acceptance.
struct ScopedExtraBlack {
  explicit ScopedExtraBlack(bool on) : before(ZtGetExtraBlackAcceptance()) { ZtSetExtraBlackAcceptance(on); }
  ~ScopedExtraBlack() { ZtSetExtraBlackAcceptance(before); }
  bool before;
};

TEST(GetPrimariesTest, LabCases) {
  ScopedExtraBlack off(false);
  struct Case {
    const char* name;
    Columns lab;
    std::vector<int> roles;
  };
  const Case cases[] = {
      {"clean solids", {kPaperLab, kCyanLab, kMagentaLab, kYellowLab, kBlackLab}, {1, 2, 3, 4}},
      {"no saturated yellow", {kPaperLab, kCyanLab, kMagentaLab, {80, -2, 10}, kBlackLab}, {1, 2, -1, 4}},
      // The violet is nearest to both the cyan and the magenta reference.
      {"magenta is the cyan patch", {{55, 10, -70}, kYellowLab}, {0, -1, 1, -1}},
      {"black by lightness alone", {kCyanLab, kMagentaLab, kYellowLab, {8, 10, 14}}, {0, 1, 2, 3}},
      {"chromatic dark is no black", {kCyanLab, kMagentaLab, kYellowLab, {20, 20, 0}}, {0, 1, 2, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LabRoles(Chart(ZtSpace::Lab, c.lab)).All(), c.roles);
  }
  EXPECT_ZT_ERROR(LabRoles(ZtMatrix(3, 0, ZtSpace::Lab)), ZtErr::IndexError);
}

TEST(GetPrimariesTest, ExtraBlackAcceptanceOfTheCalibrationApplication) {
  // Chroma 20 against inks of chroma about 62, 74 and 93: a fifth of their
  // sum is about 46.
  const ZtMatrix lab = Chart(ZtSpace::Lab, {kCyanLab, kMagentaLab, kYellowLab, {20, 20, 0}});
  {
    ScopedExtraBlack off(false);
    EXPECT_EQ(LabRoles(lab).k, -1);
  }
  {
    ScopedExtraBlack on(true);
    EXPECT_EQ(LabRoles(lab).k, 3);
    // Beyond a fifth of the sum it is refused even so.
    EXPECT_EQ(LabRoles(Chart(ZtSpace::Lab, {kCyanLab, kMagentaLab, kYellowLab, {20, 48, 0}})).k, -1);
  }
  EXPECT_FALSE(ZtGetExtraBlackAcceptance());
}

TEST(GetPrimariesTest, DeviceChannelsFromAChartAndFromATransform) {
  ScopedExtraBlack off(false);
  // Paper, the four solids and one overprint, measured.
  const Columns device = {{0, 0, 0, 0}, {100, 0, 0, 0}, {0, 100, 0, 0}, {0, 0, 100, 0}, {0, 0, 0, 100}, {100, 100, 0, 0}};
  const Columns measured = {kPaperLab, kCyanLab, kMagentaLab, kYellowLab, kBlackLab, {24, 22, -46}};
  Roles r;
  GetPrimaries(Chart(ZtSpace::CMYK, device), Chart(ZtSpace::Lab, measured), r.c, r.m, r.y, r.k);
  EXPECT_EQ(r.All(), (std::vector<int>{0, 1, 2, 3}));

  // A device whose channel 0 prints yellow, 1 black, 2 cyan and 3 magenta.
  zttest::TypedTrafo trafo(ZtSpace::CMYK, 4, ZtSpace::Lab, 3, [](const ZtVector& x) {
    const std::vector<double>* inks[4] = {&kYellowLab, &kBlackLab, &kCyanLab, &kMagentaLab};
    for (int i = 0; i < 4; ++i)
      if (x[i] > 50) return ZtVector(3, ZtSpace::Lab, (*inks[i])[0], (*inks[i])[1], (*inks[i])[2]);
    return ZtVector(3, ZtSpace::Lab, kPaperLab[0], kPaperLab[1], kPaperLab[2]);
  });
  GetPrimaries(trafo, r.c, r.m, r.y, r.k);
  EXPECT_EQ(r.All(), (std::vector<int>{2, 3, 0, 1}));
  EXPECT_EQ(trafo.calls, 4);
}

// --- Ramp finders ---

TEST(ZtGetPrimaryPatchesTest, RampInValueOrder) {
  // Cyan 0, 40, 20, 40, 100; a 0.005 magenta tint and an overprint are no
  // part of the ramp.
  const ZtMatrix m = Chart(ZtSpace::CMYK, {{0, 0, 0, 0},
                                           {40, 0, 0, 0},
                                           {20, 0, 0, 0},
                                           {40, 0.005, 0, 0},
                                           {40, 0, 0, 0},
                                           {100, 0, 0, 0},
                                           {30, 30, 0, 0}});
  EXPECT_EQ(IntsOf(ZtGetPrimaryPatches(m, 0, false)), (std::vector<int>{0, 2, 1, 4, 5}));
  EXPECT_EQ(IntsOf(ZtGetPrimaryPatches(m, 0, true)), (std::vector<int>{0, 2, 1, 5}));
  // Paper belongs to every ramp.
  EXPECT_EQ(IntsOf(ZtGetPrimaryPatches(m, 2, false)), (std::vector<int>{0}));
  EXPECT_EQ(ZtGetPrimaryPatches(ZtMatrix(4, 0, ZtSpace::CMYK), 0, true).GetCount(), 0);
}

TEST(ZtGetGradationTest, PatchesOnTheSegmentAndTheirPositions) {
  const ZtVector from(3, ZtSpace::RGB, 0, 0, 0), to(3, ZtSpace::RGB, 200, 100, 0);
  const ZtMatrix device = Chart(ZtSpace::RGB, {{200, 100, 0},
                                               {100, 50, 0},  // half-way
                                               {50, 25.005, 0},  // on the line within 0.01
                                               {50, 26, 0},   // off the line
                                               {0, 0, 0},
                                               {300, 150, 0}});  // beyond the end
  EXPECT_EQ(IntsOf(ZtGetGradationPatches(device, from, to)), (std::vector<int>{0, 1, 2, 4}));
  EXPECT_EQ(ZtGetGradationPatches(device, from, from).GetCount(), 0);

  // The half-way patch measured equally far from both measured ends.
  const ZtMatrix measured = Chart(ZtSpace::Lab, {{30, 0, 0}, {55, 10, 0}, {70, 0, 0}, {0, 0, 0}, {80, 0, 0}, {0, 0, 0}});
  const ZtMatrix g = ZtGetGradation(device, measured, from, to);
  ASSERT_EQ(g.Height(), 2);
  ASSERT_EQ(g.Width(), 4);
  // Ascending x: from (0), the quarter, the half, to (1).
  EXPECT_DOUBLE_EQ(g(0, 0), 0);
  EXPECT_NEAR(g(0, 1), 0.25, 1e-4);
  EXPECT_DOUBLE_EQ(g(0, 2), 0.5);
  EXPECT_DOUBLE_EQ(g(0, 3), 1);
  const double near = std::hypot(25.0, 10.0), far = std::hypot(25.0, 10.0);
  EXPECT_DOUBLE_EQ(g(1, 2), near / (near + far));
  EXPECT_DOUBLE_EQ(g(1, 0), 0);
  EXPECT_DOUBLE_EQ(g(1, 3), 1);
  // The quarter patch carries its own measurement along: 70 from 80 and 50 from 30.
  EXPECT_DOUBLE_EQ(g(1, 1), 10.0 / (10.0 + 40.0));

  // An end that is no patch, and both ends on one patch: empty.
  EXPECT_EQ(ZtGetGradation(device, measured, from, ZtVector(3, ZtSpace::RGB, 200, 100, 1)).Width(), 0);
  EXPECT_EQ(ZtGetGradation(device, measured, from, ZtVector(3, ZtSpace::RGB, 0, 0, 0.005)).Width(), 0);
}

// --- Data filters ---

TEST(ZtExtractDataTest, ReductionsToFewerChannels) {
  const Columns cmyk = {{0, 0, 0, 0}, {50, 0, 0, 30}, {20, 40, 60, 0.01}, {0, 0, 0, 70}, {0, 0.02, 0, 100}, {0, 0, 0, 100}};
  const ZtMatrix data = Chart(ZtSpace::Lab, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0}});
  {
    SCOPED_TRACE("CMYK to CMY");
    ZtMatrix device = Chart(ZtSpace::CMYK, cmyk), d(data);
    ZtExtractData(device, d, ZtSpace::CMY);
    EXPECT_EQ(device.GetType(), ZtSpace::CMY);
    EXPECT_EQ(ColumnsOf(device), (Columns{{0, 0, 0}, {20, 40, 60}}));
    EXPECT_EQ(ColumnsOf(d), (Columns{{1, 0, 0}, {3, 0, 0}}));
  }
  {
    SCOPED_TRACE("CMYK to GRAY");
    ZtMatrix device = Chart(ZtSpace::CMYK, cmyk), d(data);
    ZtExtractData(device, d, ZtSpace::GRAY);
    EXPECT_EQ(device.GetType(), ZtSpace::GRAY);
    EXPECT_EQ(ColumnsOf(device), (Columns{{0}, {70}, {100}}));
    EXPECT_EQ(ColumnsOf(d), (Columns{{1, 0, 0}, {4, 0, 0}, {6, 0, 0}}));
  }
  {
    SCOPED_TRACE("RGB to GRAY");
    ZtMatrix device = Chart(ZtSpace::RGB, {{255, 255, 255}, {128, 128.01, 128}, {128, 128.02, 128}, {0, 0, 0}});
    ZtMatrix d = Chart(ZtSpace::Lab, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
    ZtExtractData(device, d, ZtSpace::GRAY);
    ASSERT_EQ(device.Width(), 3);
    EXPECT_EQ(device.Height(), 1);
    EXPECT_EQ(ColumnsOf(d), (Columns{{1, 0, 0}, {2, 0, 0}, {4, 0, 0}}));
    // Gray as ink coverage: white none, black full, the middle between.
    EXPECT_NEAR(device(0, 0), 0, 1e-9);
    EXPECT_NEAR(device(0, 2), 100, 1e-9);
    EXPECT_GT(device(0, 1), 0);
    EXPECT_LT(device(0, 1), 100);
  }
  {
    SCOPED_TRACE("same type");
    ZtMatrix device = Chart(ZtSpace::CMYK, cmyk), d(data);
    ZtExtractData(device, d, ZtSpace::CMYK);
    EXPECT_EQ(ColumnsOf(device), cmyk);
  }
}

TEST(ZtExtractDataTest, UnfitPairsLeaveTheMatricesAlone) {
  struct Case {
    const char* name;
    unsigned long from;
    int channels;
    unsigned long to;
    unsigned long error;
  };
  const Case cases[] = {
      {"CMY to CMYK", ZtSpace::CMY, 3, ZtSpace::CMYK, ZtErr::ArgErr},
      {"RGB to CMY", ZtSpace::RGB, 3, ZtSpace::CMY, ZtErr::ArgErr},
      {"Lab to GRAY", ZtSpace::Lab, 3, ZtSpace::GRAY, ZtErr::ArgErr},
      {"two inks to GRAY", ZtSpace::MultiColor(2), 2, ZtSpace::GRAY, ZtErr::IndexError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A white patch first, then a patch of channel 1 alone: the second is a
    // candidate for a black-only patch of a two-ink type.
    ZtMatrix device(c.channels, 2, c.from);
    device.Fill(0);
    device(1, 1) = 40;
    ZtMatrix data = Chart(ZtSpace::Lab, {{1, 0, 0}, {2, 0, 0}});
    const ZtMatrix deviceBefore(device), dataBefore(data);
    EXPECT_ZT_ERROR(ZtExtractData(device, data, c.to), c.error);
    EXPECT_TRUE(device == deviceBefore);
    EXPECT_TRUE(data == dataBefore);
  }
}

TEST(ZtFilterDataTest, KeepsPatchesFreeOfTheWeightedChannels) {
  // Five inks; keep CMYK patches without the fifth.
  const Columns five = {{0, 0, 0, 0, 0}, {10, 0, 0, 0, 50}, {20, 30, 0, 40, 0}, {0, 0, 0, 0, 100}};
  ZtMatrix device = Chart(ZtSpace::MultiColor(5), five);
  ZtMatrix data = Chart(ZtSpace::Lab, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
  ZtFilterData(device, data, ZtVector(5, 0, 0, 0, 0, 0, 1));
  EXPECT_EQ(device.GetType(), ZtSpace::CMYK);
  EXPECT_EQ(ColumnsOf(device), (Columns{{0, 0, 0, 0}, {20, 30, 0, 40}}));
  EXPECT_EQ(ColumnsOf(data), (Columns{{1, 0, 0}, {3, 0, 0}}));

  // All weights 0: everything stays, the type follows the channel count.
  ZtMatrix all = Chart(ZtSpace::MultiColor(5), five);
  ZtMatrix allData = Chart(ZtSpace::Lab, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
  ZtFilterData(all, allData, ZtVector(5, 0, 0, 0, 0, 0, 0));
  EXPECT_EQ(ColumnsOf(all), five);
  EXPECT_EQ(all.GetType(), ZtSpace::MultiColor(5));
  EXPECT_EQ(allData.Width(), 4);
}

TEST(ZtCountChartColorsTest, SingleSurfaceAndInterior) {
  struct Case {
    const char* name;
    unsigned long type;
    Columns patches;
    int single, surface, interior;
  };
  const Case cases[] = {
      {"paper", ZtSpace::CMYK, {{0, 0, 0, 0}}, 0, 1, 0},
      {"50 % cyan tint", ZtSpace::CMYK, {{50, 0, 0, 0}}, 1, 1, 0},
      {"cyan within 0.01 of paper elsewhere", ZtSpace::CMYK, {{50, 0.009, 0, 0}}, 1, 1, 0},
      {"solid overprint", ZtSpace::CMYK, {{100, 100, 40, 30}}, 0, 1, 0},
      {"interior", ZtSpace::CMYK, {{50, 50, 50, 50}}, 0, 0, 1},
      {"RGB at 255", ZtSpace::RGB, {{255, 128, 7}, {7, 128, 200}}, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int single = -1, surface = -1, interior = -1;
    ZtCountChartColors(Chart(c.type, c.patches), single, surface, interior);
    EXPECT_EQ(single, c.single);
    EXPECT_EQ(surface, c.surface);
    EXPECT_EQ(interior, c.interior);
  }
}

// The 16 CMYK corners in corner order (channel 0 most significant), with
// interior patches between them in the chart.
Columns CmykCorners() {
  Columns corners;
  for (int i = 0; i < 16; ++i)
    corners.push_back({(i & 8) ? 100.0 : 0.0, (i & 4) ? 100.0 : 0.0, (i & 2) ? 100.0 : 0.0, (i & 1) ? 100.0 : 0.0});
  return corners;
}

TEST(ColorCornersTest, AllSixteenCornersInOrder) {
  const Columns corners = CmykCorners();
  Columns chart;
  for (int i = 15; i >= 0; --i) {
    chart.push_back(corners[i]);
    chart.push_back({40.0 + i, 50, 60, 20});
  }
  ZtMatrix device = Chart(ZtSpace::CMYK, chart);
  ZtMatrix data(1, 32, ZtSpace::GRAY);
  for (int c = 0; c < 32; ++c) data(0, c) = c;
  EXPECT_TRUE(HasColorCorners(device));
  ExtractColorCorners(device, data);
  EXPECT_EQ(ColumnsOf(device), corners);
  EXPECT_EQ(device.GetType(), ZtSpace::CMYK);
  ASSERT_EQ(data.Width(), 16);
  EXPECT_EQ(data(0, 0), 30);  // white stood last but one
  EXPECT_EQ(data(0, 15), 0);  // the full overprint first
}

TEST(ColorCornersTest, ACornerAtExactlyATenthIsMissingForTheTestButKept) {
  Columns chart = CmykCorners();
  chart[5][0] = 0.1;  // exactly 0.1 from (0, 100, 0, 100)
  ZtMatrix device = Chart(ZtSpace::CMYK, chart);
  ZtMatrix data(1, 16, ZtSpace::GRAY);
  data.Fill(1);
  EXPECT_FALSE(HasColorCorners(device));
  ExtractColorCorners(device, data);
  EXPECT_EQ(device.Width(), 16);

  // A corner 0.2 away is dropped.
  Columns farther = CmykCorners();
  farther[5][0] = 0.2;
  ZtMatrix d2 = Chart(ZtSpace::CMYK, farther);
  ZtMatrix data2(1, 16, ZtSpace::GRAY);
  data2.Fill(1);
  ExtractColorCorners(d2, data2);
  EXPECT_EQ(d2.Width(), 15);
  EXPECT_EQ(data2.Width(), 15);
}

TEST(ColorCornersTest, NoPatchesAndTooManyChannels) {
  ZtMatrix device(4, 0, ZtSpace::CMYK), data(3, 0, ZtSpace::Lab);
  EXPECT_FALSE(HasColorCorners(device));
  ExtractColorCorners(device, data);
  EXPECT_EQ(device.Width(), 0);
  EXPECT_EQ(data.Width(), 0);
  EXPECT_EQ(device.GetType(), ZtSpace::CMYK);

  ZtMatrix spectral(36, 1, ZtSpace::Remission), spectralData(3, 1, ZtSpace::Lab);
  spectral.Fill(0);
  EXPECT_ZT_ERROR(HasColorCorners(spectral), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(ExtractColorCorners(spectral, spectralData), ZtErr::ArgErr);
  EXPECT_EQ(spectral.Width(), 1);
}

}  // namespace ztcolortools_test
