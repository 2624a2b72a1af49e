/*
 * Checks the numbered reference charts, which are matrices with one patch per column and one
 * channel per row. A table gives the expected name, colour type, patch count and end patches for
 * numbers 1 to 34, and numbers outside that range must fail. Further tests look inside the charts:
 * levels per channel, equality with measurement files on the system, and single patches at
 * positions where a generator's rule can be worked out by hand. The random charts are checked for
 * range and repeatability instead of fixed values.
 */
#include "ZtCharts/ZtReferenceCharts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztreferencecharts_test {

using zttest::VectorNear;

// NaN serves as the marker because no chart value equals it; it must be found with isnan, since
// NaN compares unequal even to itself.
constexpr double kAny = std::numeric_limits<double>::quiet_NaN();

// One expected chart. The lengths of first and last also state the channel count, which
// ExpectPatch compares with the matrix height.
struct ChartCase {
  int n;
  const char* name;
  unsigned long type;
  int count;
  std::vector<double> first;  // kAny where the value is drawn at random
  std::vector<double> last;
};

// Names, types and counts as published; first and last patches from each
// chart's rule (the printing charts from their files' first and last rows).
const ChartCase kCharts[] = {
    {1, "CMYK-500", ZtSpace::CMYK, 500, {0, 100, 0, 0}, {20, 12, 12, 60}},
    {2, "CMYK-224", ZtSpace::CMYK, 224, {0, 100, 0, 0}, {0, 0, 0, 10}},
    {3, "CMYK-Large", ZtSpace::CMYK, 6642, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {4, "RGB-756", ZtSpace::RGB, 756, {0, 0, 0}, {255, 255, 255}},
    {5, "RGB-Large", ZtSpace::RGB, 4160, {0, 0, 0}, {255, 255, 255}},
    {6, "CMY-756", ZtSpace::CMY, 756, {100, 100, 100}, {0, 0, 0}},
    {7, "CMY-Large", ZtSpace::CMY, 4160, {100, 100, 100}, {0, 0, 0}},
    {8, "RGB-Random", ZtSpace::RGB, 1000, {kAny, kAny, kAny}, {kAny, kAny, kAny}},
    {9, "CMYK-Random", ZtSpace::CMYK, 10000, {kAny, kAny, kAny, kAny}, {kAny, kAny, kAny, kAny}},
    {10, "Lab-Random", ZtSpace::Lab, 1000, {kAny, kAny, kAny}, {kAny, kAny, kAny}},
    {11, "CMYK-ECI-Base", ZtSpace::CMYK, 1286, {0, 0, 0, 0}, {100, 100, 100, 100}},
    {12, "ECI-2002", ZtSpace::CMYK, 1485, {0, 0, 0, 0}, {3, 40, 40, 40}},
    {13, "IT8.7-3", ZtSpace::CMYK, 928, {100, 0, 0, 0}, {100, 100, 100, 80}},
    {14, "Gray-21", ZtSpace::GRAY, 21, {0}, {100}},
    {15, "ECI-Gray", ZtSpace::GRAY, 21, {0}, {100}},
    {16, "CMYK-InterpolationChart", ZtSpace::CMYK, 1323, {0, 0, 0, 0}, {100, 100, 100, 100}},
    {17, "RGB-Surface-Grid-2", ZtSpace::RGB, 8, {0, 0, 0}, {255, 255, 255}},
    {18, "RGB-Surface-Grid-5", ZtSpace::RGB, 98, {0, 0, 0}, {255, 255, 255}},
    {19, "RGB-Surface-Grid-9", ZtSpace::RGB, 386, {0, 0, 0}, {255, 255, 255}},
    {20, "RGB-Surface-Grid-17", ZtSpace::RGB, 1538, {0, 0, 0}, {255, 255, 255}},
    {21, "CMYK-256", ZtSpace::CMYK, 256, {0, 0, 0, 0}, {100, 100, 100, 100}},
    {22, "MediaWedge-V2", ZtSpace::CMYK, 46, {100, 0, 0, 0}, {100, 85, 85, 0}},
    {23, "MediaWedge-V3", ZtSpace::CMYK, 72, {100, 0, 0, 0}, {70, 0, 0, 80}},
    {24, "Lab-756", ZtSpace::Lab, 756, {0, -128, 127}, {100, 0, 0}},
    {25, "Lab-2652", ZtSpace::Lab, 2652, {0, -128, 127}, {100, 0, 0}},
    {26, "RGB-Grid-17", ZtSpace::RGB, 5508, {0, 0, 0}, {255, 255, 252}},
    {27, "MultiChannel-5", ZtSpace::MultiColor(5), 450, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
    {28, "MultiChannel-6", ZtSpace::MultiColor(6), 750, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
    {29, "MultiChannel-7", ZtSpace::MultiColor(7), 1275, std::vector<double>(7, 0),
     std::vector<double>(7, 0)},
    {30, "MultiChannel-8", ZtSpace::MultiColor(8), 2200, std::vector<double>(8, 0),
     std::vector<double>(8, 0)},
    {31, "IT8.7-4", ZtSpace::CMYK, 1617, {0, 0, 0, 0}, {100, 100, 0, 10}},
    {32, "5CLRTestGrid", ZtSpace::MultiColor(5), 7776, std::vector<double>(5, 0),
     std::vector<double>(5, 100)},
    {33, "6CLRTestGrid", ZtSpace::MultiColor(6), 9600, std::vector<double>(6, 0),
     std::vector<double>(6, 100)},
    {34, "7CLRTestGrid", ZtSpace::MultiColor(7), 16200, std::vector<double>(7, 0),
     std::vector<double>(7, 100)},
};

// Compares one column with the expected values; a kAny entry only has to lie within the channel's
// range for the colour type. The height is asserted first because the loop indexes expected by
// matrix row. A failed ASSERT leaves only this helper, so the calling test goes on.
void ExpectPatch(const ZtMatrix& m, int column, const std::vector<double>& expected, unsigned long type) {
  ASSERT_EQ(m.Height(), static_cast<int>(expected.size()));
  for (int k = 0; k < m.Height(); ++k) {
    const double v = m.Value(k, column);
    if (std::isnan(expected[k])) {
      EXPECT_GE(v, ZtColorType::GetMinValue(type, k)) << "column " << column << " channel " << k;
      EXPECT_LE(v, ZtColorType::GetMaxValue(type, k)) << "column " << column << " channel " << k;
    } else {
      EXPECT_NEAR(v, expected[k], 1e-9) << "column " << column << " channel " << k;
    }
  }
}

TEST(ZtReferenceChartsTest, EveryChartHasItsNameTypeCountAndEnds) {
  for (const ChartCase& c : kCharts) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(ZtGetReferenceName(c.n), c.name);
    // Starting at -1 shows that the call writes the layout even where the result is 0.
    int layout = -1;
    const ZtMatrix m = ZtGetReference(c.n, &layout);
    EXPECT_EQ(m.GetType(), c.type);
    // The width must hold before the last patch is read at count - 1.
    ASSERT_EQ(m.Width(), c.count);
    ExpectPatch(m, 0, c.first, c.type);
    ExpectPatch(m, c.count - 1, c.last, c.type);
    // Only the three test grids report a layout, and their patch counts are multiples of it: 7776
    // = 162 * 48, 9600 = 120 * 80 and 16200 = 270 * 60.
    const int expectedLayout = c.n == 32 ? 48 : (c.n == 33 ? 80 : (c.n == 34 ? 60 : 0));
    EXPECT_EQ(layout, expectedLayout);
  }
}

TEST(ZtReferenceChartsTest, NumbersOutsideTheRangeFailAfterTheLayoutIsCleared) {
  // 0 and 35 are the direct neighbours of the valid range 1 to 34.
  for (int n : {0, -1, 35, 1000}) {
    SCOPED_TRACE(n);
    EXPECT_STREQ(ZtGetReferenceName(n), "UndefinedChart");
    // A nonzero start value makes the clearing visible, although the call ends in an error.
    int layout = 7;
    EXPECT_ZT_ERROR(ZtGetReference(n, &layout), ZtErr::ArgErr);
    EXPECT_EQ(layout, 0);
  }
  // Without a layout pointer the same error must come out, so the clearing has to allow for null.
  EXPECT_ZT_ERROR(ZtGetReference(0, nullptr), ZtErr::ArgErr);
}

TEST(ZtReferenceChartsTest, RandomChartsRepeatFromCallToCall) {
  for (int n : {8, 9, 10}) {
    SCOPED_TRACE(n);
    const ZtMatrix a = ZtGetReference(n, nullptr);
    const ZtMatrix b = ZtGetReference(n, nullptr);
    ASSERT_EQ(a.Width(), b.Width());
    // Every 97th column is enough of a sample: 11 columns of a 1000-patch chart, 104 of the
    // 10000-patch one.
    for (int c = 0; c < a.Width(); c += 97) {
      for (int k = 0; k < a.Height(); ++k) ASSERT_EQ(a.Value(k, c), b.Value(k, c));
    }
  }
}

// Counts the distinct values per channel over count columns starting at first. Values are compared
// exactly, so two levels that differ only by rounding would count as two.
std::vector<int> LevelCounts(const ZtMatrix& m, int first, int count) {
  std::vector<int> counts;
  for (int k = 0; k < m.Height(); ++k) {
    std::set<double> levels;
    for (int c = first; c < first + count; ++c) levels.insert(m.Value(k, c));
    counts.push_back(static_cast<int>(levels.size()));
  }
  return counts;
}

// Collects the distinct values of one channel from column first to the end of the chart.
std::set<double> Levels(const ZtMatrix& m, int channel, int first) {
  std::set<double> levels;
  for (int c = first; c < m.Width(); ++c) levels.insert(m.Value(channel, c));
  return levels;
}

// The published charts carry the level counts of their designs.
TEST(ZtReferenceChartsTest, PrintingChartsCarryTheirLevelCounts) {
  // The level counts are in channel order C, M, Y, K.
  const struct {
    int n;
    std::vector<int> levels;
  } cases[] = {
      {12, {22, 27, 27, 21}},
      {13, {16, 21, 21, 15}},
      {22, {8, 10, 10, 7}},
      {23, {8, 12, 12, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    const ZtMatrix m = ZtGetReference(c.n, nullptr);
    EXPECT_EQ(LevelCounts(m, 0, m.Width()), c.levels);
    EXPECT_GE(m.Min(), 0);
    EXPECT_LE(m.Max(), 100);
  }
  const ZtMatrix it874 = ZtGetReference(31, nullptr);
  // Chart 31 begins with the 1485 patches of chart 12, so these sets cover only its remaining 132
  // patches. The 50 occurs there in cyan alone.
  EXPECT_EQ(Levels(it874, 0, 1485), (std::set<double>{0, 10, 20, 40, 50, 70, 100}));
  EXPECT_EQ(Levels(it874, 1, 1485), (std::set<double>{0, 10, 20, 40, 70, 100}));
  EXPECT_EQ(Levels(it874, 2, 1485), (std::set<double>{0, 10, 20, 40, 70, 100}));
  EXPECT_EQ(Levels(it874, 3, 1485), (std::set<double>{0, 10}));
  const ZtMatrix eci = ZtGetReference(12, nullptr);
  // Exact equality, patch by patch, ties the first part of chart 31 to chart 12; a change to one
  // of them must be made in both.
  for (int c = 0; c < eci.Width(); ++c) {
    for (int k = 0; k < 4; ++k) ASSERT_EQ(it874.Value(k, c), eci.Value(k, c)) << c;
  }
}

// python3 reads the device columns of the files the charts come from; the
// charts hold them in file order (IT8.7/4 is FOGRA39L's whole table).
TEST(ZtReferenceChartsTest, PrintingChartsEqualTheirFilesAsPythonReadsThem) {
  if (!zttest::HaveTool("python3")) {
    ZT_SKIP_WITHOUT_TOOL() << "python3";
  }
  // The script finds the ink columns by name in the format line, so their place in the file does
  // not matter. It prints the row count first and then four values per row, which is the order in
  // which the stream below reads them. Latin-1 can decode any byte, so unusual characters in a
  // header do not stop it.
  const std::string script =
      "import sys\n"
      "for path in sys.argv[1:]:\n"
      "    lines = open(path, encoding='latin-1').read().split('\\n')\n"
      "    fmt = lines[[l.strip() for l in lines].index('BEGIN_DATA_FORMAT') + 1].split()\n"
      "    cols = [fmt.index(n) for n in ('CMYK_C', 'CMYK_M', 'CMYK_Y', 'CMYK_K')]\n"
      "    start = [l.strip() for l in lines].index('BEGIN_DATA') + 1\n"
      "    rows = []\n"
      "    for l in lines[start:]:\n"
      "        if l.strip() == 'END_DATA': break\n"
      "        if l.strip(): rows.append(l.split())\n"
      "    print(len(rows))\n"
      "    for r in rows: print(' '.join(r[c] for c in cols))\n";
  const struct {
    int n;
    const char* file;
  } cases[] = {{12, "FOGRA28L.ti3"}, {13, "TR002.ti3"}, {31, "FOGRA39L.ti3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = std::string("/usr/share/color/icc/") + c.file;
    // A file that reads as empty is treated as not installed.
    if (zttest::ReadFile(path).empty()) {
      ZT_SKIP_WITHOUT_TOOL() << "icc-profiles-free";
    }
    const zttest::ToolResult result = zttest::RunTool({"python3", "-c", script, path}, "", 60);
    ASSERT_EQ(result.exitCode, 0);
    std::istringstream in(result.out);
    int rows = 0;
    in >> rows;
    const ZtMatrix m = ZtGetReference(c.n, nullptr);
    // The equal row count keeps the loop below within the chart's columns.
    ASSERT_EQ(m.Width(), rows);
    for (int r = 0; r < rows; ++r) {
      for (int k = 0; k < 4; ++k) {
        double v = 0;
        in >> v;
        // The comparison has no tolerance: the chart must hold the same double that the file's
        // decimal text gives.
        ASSERT_EQ(m.Value(k, r), v) << "row " << r << " channel " << k;
      }
    }
  }
}

// The generated charts' own rules at points the edge patches above do not
// reach.
TEST(ZtReferenceChartsTest, GeneratedChartsFollowTheirRules) {
  // Nine planes of 9 by 9 patches make 729; the chart has 27 more, 756 in all. With three tiles
  // side by side a row is 27 wide, so the last plane starts at row 18, column 18, which is 18 * 27
  // + 18 = 504.
  const ZtMatrix lab = ZtLabRef(9);
  ASSERT_EQ(lab.Width(), 756);
  // The last plane (L* 100) sits at tile row 2, tile column 2.
  EXPECT_TRUE(VectorNear(lab.GetColVector(2 * 9 + 2 * 3 * 81),
                         ZtVector(3, ZtSpace::Lab, 100.0, -128.0, 127.0), 1e-12));

  const ZtMatrix multi = ZtMultiChannel(5);
  ASSERT_EQ(multi.Width(), 450);
  // 250 ramp patches and 198 grid patches, then two patches of padding.
  EXPECT_EQ(multi.GetColVector(447).Sum(), 500);  // the grid's last corner
  EXPECT_EQ(multi.GetColVector(448).Sum(), 0);
  // The first channel's ramp reaches full ink at column 24, with the other four channels at zero.
  EXPECT_TRUE(VectorNear(multi.GetColVector(24), ZtVector(5, 0, 100.0, 0.0, 0.0, 0.0, 0.0), 1e-12));

  const ZtMatrix cmyk500 = ZtGetReference(1, nullptr);
  EXPECT_TRUE(VectorNear(cmyk500.GetColVector(274), ZtVector(4, 0, 100.0, 100.0, 100.0, 100.0), 1e-12));
  // Columns 482 and 483 are neighbours on either side of a change from a mixed patch to black
  // alone, so a section that is one patch too long or too short shows up here.
  EXPECT_TRUE(VectorNear(cmyk500.GetColVector(482), ZtVector(4, 0, 10.0, 40.0, 40.0, 0.0), 1e-12));
  EXPECT_TRUE(VectorNear(cmyk500.GetColVector(483), ZtVector(4, 0, 0.0, 0.0, 0.0, 90.0), 1e-12));

  const ZtMatrix cmyk224 = ZtGetReference(2, nullptr);
  EXPECT_TRUE(VectorNear(cmyk224.GetColVector(153), ZtVector(4, 0, 100.0, 100.0, 0.0, 80.0), 1e-12));
  EXPECT_TRUE(VectorNear(cmyk224.GetColVector(158), ZtVector(4, 0, 0.0, 60.0, 0.0, 0.0), 1e-12));

  // Four levels in four inks give 4^4 = 256 patches. Yellow changes fastest, with its first step
  // at column 1, and black slowest, with its first step at column 4^3 = 64.
  const ZtMatrix cmyk256 = ZtGetReference(21, nullptr);
  EXPECT_TRUE(VectorNear(cmyk256.GetColVector(1), ZtVector(4, 0, 0.0, 0.0, 100.0 / 3, 0.0), 1e-12));
  EXPECT_TRUE(VectorNear(cmyk256.GetColVector(64), ZtVector(4, 0, 0.0, 0.0, 0.0, 100.0 / 3), 1e-12));

  // Row 9 is the first row of the second tile row and column 10 the second column of the second
  // tile. With levels 255 / 8 apart, R is level 4, or 127.5, and B level 1, or 31.875.
  const ZtMatrix rgb756 = ZtRGBRef756();
  // Row 9, column 10: R = level[1 + 3], G = level[0], B = level[1].
  EXPECT_TRUE(
      VectorNear(rgb756.GetColVector(27 * 9 + 10), ZtVector(3, 0, 4 * 255.0 / 8, 0.0, 255.0 / 8), 1e-12));

  const ZtMatrix chart14 = ZtGetReference(14, nullptr);
  // Twenty-one even steps from 0 to 100 are 5 apart, so column 7 holds 35.
  EXPECT_EQ(chart14.Value(0, 7), 35);
}

}  // namespace ztreferencecharts_test
