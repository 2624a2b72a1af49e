/*
 * Builds the numbered reference charts as matrices of device values, one patch per column.
 * ZtGetReference picks the builder: fixed CMYK charts are written column by column, larger ones
 * are collected patch by patch in nested loops, and others are parsed from embedded text or come
 * from the grid and random functions. The order of the loops is the order of the patches, so
 * swapping two of them changes the chart even though its colours stay the same.
 */
#include "ZtCharts/ZtReferenceCharts.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "ZtCharts/IT8FormatReader.h"
#include "ZtCharts/ZtColorGrid.h"
#include "ZtCharts/ZtEmbeddedCharts.h"
#include "ZtCharts/ZtMergeColors.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtArray.h"
#include "ZtCore/ZtError.h"
#include "ZtMath/ZtAverageData.h"
#include "ZtMath/ZtNumericTools.h"
#include "ZtMath/ZtVector.h"

namespace {

using Levels = std::vector<double>;

// Ink levels in percent.
const Levels kL9 = {0, 10, 20, 30, 40, 55, 70, 85, 100};
const Levels kL6 = {0, 10, 20, 40, 70, 100};
const Levels kL5 = {0, 20, 40, 70, 100};
const Levels kL4 = {0, 40, 70, 100};
const Levels kL3 = {0, 40, 100};
const Levels kR16 = {2, 4, 6, 8, 15, 25, 35, 45, 55, 65, 75, 85, 92, 94, 96, 98};
const Levels kR7 = {90, 80, 60, 50, 30, 10, 3};
const Levels kK6 = {90, 50, 30, 10, 7, 3};
// Near-neutral CMY of decreasing weight.
const double kN6[6][3] = {{100, 85, 85}, {80, 65, 65}, {60, 45, 45}, {40, 27, 27}, {20, 12, 12}, {10, 6, 6}};

// The entry at n - 1 names the chart that ZtGetReference builds for n, so a new chart needs a name
// and a case at the same position. The count follows from the array.
const char* const kChartNames[] = {"CMYK-500",
                                   "CMYK-224",
                                   "CMYK-Large",
                                   "RGB-756",
                                   "RGB-Large",
                                   "CMY-756",
                                   "CMY-Large",
                                   "RGB-Random",
                                   "CMYK-Random",
                                   "Lab-Random",
                                   "CMYK-ECI-Base",
                                   "ECI-2002",
                                   "IT8.7-3",
                                   "Gray-21",
                                   "ECI-Gray",
                                   "CMYK-InterpolationChart",
                                   "RGB-Surface-Grid-2",
                                   "RGB-Surface-Grid-5",
                                   "RGB-Surface-Grid-9",
                                   "RGB-Surface-Grid-17",
                                   "CMYK-256",
                                   "MediaWedge-V2",
                                   "MediaWedge-V3",
                                   "Lab-756",
                                   "Lab-2652",
                                   "RGB-Grid-17",
                                   "MultiChannel-5",
                                   "MultiChannel-6",
                                   "MultiChannel-7",
                                   "MultiChannel-8",
                                   "IT8.7-4",
                                   "5CLRTestGrid",
                                   "6CLRTestGrid",
                                   "7CLRTestGrid"};
constexpr int kChartCount = sizeof(kChartNames) / sizeof(kChartNames[0]);

// Patches collected one after another, made into a matrix at the end.
class Patches {
 public:
  explicit Patches(unsigned long type) : mType(type), mDim(ZtColorType::GetDim(type)) {}

  // The length is not checked: a list must hold exactly one value per channel, or all later
  // patches shift against their columns.
  void Add(std::initializer_list<double> values) {
    mValues.insert(mValues.end(), values.begin(), values.end());
  }
  void Add(const ZtVector& colour) {
    for (int k = 0; k < mDim; ++k) mValues.push_back(colour[k]);
  }
  int Count() const { return static_cast<int>(mValues.size()) / mDim; }
  ZtMatrix Matrix() const {
    const int count = Count();
    ZtMatrix m(mDim, count, mType);
    for (int c = 0; c < count; ++c) {
      // Values lie patch after patch, so channel k of patch c is at c * mDim + k; the cast makes
      // the product in size_t rather than int.
      for (int k = 0; k < mDim; ++k) m.Value(k, c) = mValues[static_cast<size_t>(c) * mDim + k];
    }
    return m;
  }

 private:
  unsigned long mType;
  int mDim;
  std::vector<double> mValues;
};

// A CMYK chart whose patches are set by column, 0 where none is set.
class FixedCMYK {
 public:
  // Starts as bare paper, so columns no one sets remain patches without ink.
  explicit FixedCMYK(int count) : mMatrix(4, count, ZtSpace::CMYK) { mMatrix.Fill(0); }
  void Set(int column, double c, double m, double y, double k) {
    mMatrix(0, column) = c;
    mMatrix(1, column) = m;
    mMatrix(2, column) = y;
    mMatrix(3, column) = k;
  }
  // One ink's ramp from column on, the others 0.
  void Ramp(int column, int ink, const Levels& levels) {
    // Writes only the row of this ink and leaves the others as they are, so it belongs on columns
    // not yet set.
    for (size_t i = 0; i < levels.size(); ++i) mMatrix(ink, column + static_cast<int>(i)) = levels[i];
  }
  // The first count near-neutrals from column on with black k.
  void Neutrals(int column, int count, double k) {
    // count may be at most 6, the number of rows in kN6.
    for (int i = 0; i < count; ++i) Set(column + i, kN6[i][0], kN6[i][1], kN6[i][2], k);
  }
  const ZtMatrix& Matrix() const { return mMatrix; }

 private:
  ZtMatrix mMatrix;
};

ZtMatrix CMYK500() {
  FixedCMYK chart(500);
  // Columns 0 to 249: ten blocks of 25 with constant cyan, magenta falling fastest and yellow
  // rising every five patches. Block 6, patch 7 is column 157 with (20, 40, 20, 20).
  for (int b = 0; b < 10; ++b) {
    for (int j = 0; j < 25; ++j)
      chart.Set(25 * b + j, kL5[b % 5], kL5[4 - j % 5], kL5[j / 5], b < 5 ? 0 : 20);
  }
  // Columns 250 to 449: each block has 24 patches in three black levels of eight, then one solid.
  // Blocks 0 to 3 take yellow 0 and 70, blocks 4 to 7 take 40 and 100, so together they cover the
  // four levels.
  for (int e = 0; e < 8; ++e) {
    const int start = 250 + 25 * e;
    for (int j = 0; j < 24; ++j) {
      const double k = j < 8 ? 40 : (j < 16 ? 60 : 80);
      chart.Set(start + j, kL4[e % 4], kL4[3 - j % 4], kL4[e / 4 + 2 * ((j % 8) / 4)], k);
    }
    // Over the eight blocks these run through all on/off combinations of C, M and Y under full
    // black, from (100, 100, 100, 100) to (0, 0, 0, 100).
    chart.Set(start + 24, e % 2 == 0 ? 100 : 0, (e / 2) % 2 == 0 ? 100 : 0, e < 4 ? 100 : 0, 100);
  }
  // The ramps, neutrals and single patches from here on fill columns 450 to 499 exactly once. A
  // longer level list would overwrite its neighbour.
  chart.Ramp(450, 0, kR7);
  chart.Ramp(457, 2, kR7);
  chart.Ramp(475, 1, kR7);
  chart.Neutrals(464, 6, 0);
  chart.Neutrals(470, 5, 40);
  chart.Neutrals(489, 6, 20);
  chart.Neutrals(495, 5, 60);
  chart.Set(482, 10, 40, 40, 0);
  chart.Ramp(483, 3, kK6);
  return chart.Matrix();
}

ZtMatrix CMYK224() {
  FixedCMYK chart(224);
  for (int e = 0; e < 8; ++e) {
    for (int i = 0; i < 16; ++i)
      chart.Set(16 * e + i, kL4[e % 4], kL4[3 - i % 4], kL4[i / 4], e < 4 ? 0 : 40);
  }
  // Blocks of nine start every 16 columns from 128, which leaves gaps of seven, such as 137 to
  // 143, for the patches set below.
  for (int e = 0; e < 6; ++e) {
    for (int i = 0; i < 9; ++i) {
      chart.Set(128 + 16 * e + i, kL3[e % 3], kL3[2 - i % 3], kL3[i / 3], e < 3 ? 20 : 60);
    }
  }
  for (int e = 0; e < 4; ++e) {
    const double c = e % 2 == 0 ? 0 : 100;
    const double k = e < 2 ? 80 : 100;
    // Four patches at the start of each of the first four gaps: with the two cyan values they give
    // the eight CMY corners at black 80, then at black 100.
    const int start = 137 + 16 * e;
    chart.Set(start, c, 100, 0, k);
    chart.Set(start + 1, c, 0, 0, k);
    chart.Set(start + 2, c, 100, 100, k);
    chart.Set(start + 3, c, 0, 100, k);
  }
  const int singleInkColumns[] = {141, 157, 173, 189};
  const double singleInkValues[] = {80, 60, 20, 10};
  for (int s = 0; s < 4; ++s) {
    // Fills the remaining three columns of those gaps with one ink each: column 142 is magenta 80
    // alone.
    for (int ink = 0; ink < 3; ++ink) chart.Ramp(singleInkColumns[s] + ink, ink, {singleInkValues[s]});
  }
  // Columns 201 to 207 are the fifth gap; the neutrals at 217 to 222 and the black at 223 follow
  // the last block of nine.
  chart.Set(201, 100, 85, 85, 40);
  chart.Set(202, 80, 65, 65, 40);
  chart.Set(203, 60, 45, 45, 40);
  chart.Set(204, 40, 70, 70, 20);
  chart.Set(205, 20, 70, 70, 0);
  chart.Set(206, 10, 40, 40, 0);
  chart.Set(207, 0, 0, 0, 70);
  chart.Neutrals(217, 6, 0);
  chart.Set(223, 0, 0, 0, 10);
  return chart.Matrix();
}

// Black slowest, yellow fastest, each on 0, 100/3, 200/3, 100.
ZtMatrix CMYK256() {
  ZtMatrix m(4, 256, ZtSpace::CMYK);
  for (int i = 0; i < 256; ++i) {
    // The grid runs from 0 to 1 with component 0 slowest, and assigning it to black makes black
    // change every 64 columns.
    const ZtVector g = ZtGetGridVector(i, 4, 4);
    m.Value(0, i) = 100 * g[1];
    m.Value(1, i) = 100 * g[2];
    m.Value(2, i) = 100 * g[3];
    m.Value(3, i) = 100 * g[0];
  }
  return m;
}

// For each black level, every C (slowest), M, Y (fastest) of its level list.
ZtMatrix CMYKBlackBlocks(const std::vector<std::pair<double, const Levels*>>& blocks) {
  // The patch count is the sum of the cubed list lengths. The blocks hold only pointers, so the
  // level lists have to outlive the call.
  Patches patches(ZtSpace::CMYK);
  for (const auto& [k, levels] : blocks) {
    for (double c : *levels) {
      for (double m : *levels) {
        for (double y : *levels) patches.Add({c, m, y, k});
      }
    }
  }
  return patches.Matrix();
}

// A cube of q levels per channel laid out in t x t tiles, then a gray ramp.
ZtMatrix RGBTiledCube(int q, int t, int grays) {
  // Red numbers the tiles, so q must equal t * t for red to reach each level once. With q = 9 and
  // t = 3, row 10, column 20 has red index 2 + 3 * 1 = 5, green 1 and blue 2, that is (159.375,
  // 31.875, 63.75). Both q and grays must be above 1, as each less one is a divisor.
  Patches patches(ZtSpace::RGB);
  auto level = [q](int k) { return k * 255.0 / (q - 1); };
  const int width = q * t;
  for (int j = 0; j < width; ++j) {
    for (int i = 0; i < width; ++i) patches.Add({level(i / q + t * (j / q)), level(j % q), level(i % q)});
  }
  for (int k = 0; k < grays; ++k) {
    const double v = k * 255.0 / (grays - 1);
    patches.Add({v, v, v});
  }
  return patches.Matrix();
}

ZtMatrix ReadEmbeddedChart(const char* text) {
  ZtMatrix m;
  // The reader is bound to m, so parsing the text fills the matrix that is returned.
  IT8Format2MatrixReader reader(m, ZtSpace::CMYK, nullptr);
  reader.ReadFromString(text);
  return m;
}

ZtMatrix GrayChart(const Levels& levels) {
  ZtMatrix m(1, static_cast<int>(levels.size()), ZtSpace::GRAY);
  for (size_t i = 0; i < levels.size(); ++i) m.Value(0, static_cast<int>(i)) = levels[i];
  return m;
}

ZtMatrix Gray21() {
  Levels levels;
  for (int i = 0; i <= 20; ++i) levels.push_back(5.0 * i);
  return GrayChart(levels);
}

ZtMatrix TestGrid(unsigned long type, std::initializer_list<int> levelList, int* layout) {
  ZtArray<int> levels;
  // Inserting at the current count appends, which keeps the levels in channel order.
  for (int x : levelList) levels.Insert(levels.GetCount(), x);
  int perRow = 0;
  ZtMatrix m = ZtGetColorGrid2(type, levels, &perRow);
  if (layout) *layout = perRow;
  return m;
}

}  // namespace

const char* ZtGetReferenceName(int n) {
  // Numbers start at 1. An unknown number gets a placeholder name here, while ZtGetReference
  // throws for it.
  return n >= 1 && n <= kChartCount ? kChartNames[n - 1] : "UndefinedChart";
}

ZtMatrix ZtGetReference(int n, int* layout) {
  // Cleared first, so a caller reads 0 for each chart that has no layout of its own; only charts
  // 32 to 34 set it.
  if (layout) *layout = 0;
  switch (n) {
    case 1:
      return CMYK500();
    case 2:
      return CMYK224();
    case 3:
      return ZtCMYKRefLarge();
    case 4:
      return ZtRGBRef756();
    case 5:
      return ZtRGBRefLarge();
    case 6:
      // Converted from the RGB chart column by column, so patch positions match between the two.
      return ZtColorConversionMatrix(ZtSpace::CMY, ZtRGBRef756());
    case 7:
      return ZtColorConversionMatrix(ZtSpace::CMY, ZtRGBRefLarge());
    case 8:
      return ZtGetRandomReference(ZtSpace::RGB, 1000, false);
    case 9:
      return ZtGetRandomReference(ZtSpace::CMYK, 10000, false);
    case 10:
      return ZtGetRandomReference(ZtSpace::Lab, 1000, false);
    case 11:
      return ZtCMYKECIBase();
    case 12:
      return ReadEmbeddedChart(kECI2002ChartText);
    case 13:
      return ReadEmbeddedChart(kIT873ChartText);
    case 14:
      return Gray21();
    case 15:
      return GrayChart({0, 2, 4, 7, 10, 15, 20, 25, 30, 40, 45, 50, 60, 70, 75, 80, 85, 90, 95, 98, 100});
    case 16:
      return ZtCMYKInterpolationChart();
    case 17:
      return ZtGetSurface(ZtSpace::RGB, 2);
    case 18:
      return ZtGetSurface(ZtSpace::RGB, 5);
    case 19:
      return ZtGetSurface(ZtSpace::RGB, 9);
    case 20:
      return ZtGetSurface(ZtSpace::RGB, 17);
    case 21:
      return CMYK256();
    case 22:
      return ReadEmbeddedChart(kMediaWedgeV2Text);
    case 23:
      return ReadEmbeddedChart(kMediaWedgeV3Text);
    case 24:
      return ZtLabRef(9);
    case 25:
      return ZtLabRef(17);
    case 26:
      return ZtRGBGrid17();
    case 27:
    case 28:
    case 29:
    case 30:
      // Charts 27 to 30 have 5 to 8 channels.
      return ZtMultiChannel(n - 22);
    case 31:
      // The additional columns go behind those of chart 12, whose column numbers therefore hold
      // here too.
      return MergeColVectors(ReadEmbeddedChart(kECI2002ChartText), ReadEmbeddedChart(kIT874AdditionText));
    case 32:
      return TestGrid(ZtSpace::MultiColor(5), {6, 6, 6, 5}, layout);
    case 33:
      return TestGrid(ZtSpace::MultiColor(6), {5, 5, 5, 4}, layout);
    case 34:
      return TestGrid(ZtSpace::MultiColor(7), {5, 5, 5, 4, 3}, layout);
    default:
      ZT_THROW(ZtErr::ArgErr);
  }
}

ZtMatrix ZtCMYKECIBase() {
  // 729 + 216 + 125 + 125 + 64 + 27 = 1286 patches: the darker the black, the fewer the levels.
  return CMYKBlackBlocks({{0, &kL9}, {20, &kL6}, {40, &kL5}, {60, &kL5}, {80, &kL4}, {100, &kL3}});
}

ZtMatrix ZtCMYKInterpolationChart() {
  // Differs from the base chart only under full black, where four levels instead of three give
  // 1323 patches.
  return CMYKBlackBlocks({{0, &kL9}, {20, &kL6}, {40, &kL5}, {60, &kL5}, {80, &kL4}, {100, &kL4}});
}

ZtMatrix ZtCMYKRefLarge() {
  // The cube has 9^4 = 6561 patches; four ramps of 16, the 16 corners and a final bare paper bring
  // the chart to 6642. The corners are already in the cube and appear a second time.
  Patches patches(ZtSpace::CMYK);
  for (double k : kL9) {
    for (double c : kL9) {
      for (double m : kL9) {
        for (double y : kL9) patches.Add({c, m, y, k});
      }
    }
  }
  for (int ink = 0; ink < 4; ++ink) {
    for (double v : kR16) {
      ZtVector colour(4, ZtSpace::CMYK, 0.0, 0.0, 0.0, 0.0);
      colour[ink] = v;
      patches.Add(colour);
    }
  }
  for (int i = 0; i < 16; ++i) {
    // K slowest, Y fastest.
    patches.Add({(i & 4) ? 100.0 : 0.0, (i & 2) ? 100.0 : 0.0, (i & 1) ? 100.0 : 0.0, (i & 8) ? 100.0 : 0.0});
  }
  patches.Add({0, 0, 0, 0});
  return patches.Matrix();
}

ZtMatrix ZtRGBRefLarge() {
  // 64 x 64 = 4096 cube patches and a gray ramp of one more row, 4160 in all.
  return RGBTiledCube(16, 4, 64);
}

ZtMatrix ZtRGBRef756() {
  // 27 x 27 = 729 cube patches and a gray ramp of 27 make the 756.
  return RGBTiledCube(9, 3, 27);
}

ZtMatrix ZtLabRef(int n) {
  // A single step would make n - 1 zero, which is a divisor below.
  if (n < 2) ZT_THROW(ZtErr::ArgErr);
  const long side = 3L * n;
  // Checked before the matrix is allocated. The count is nine planes of n x n and one row of 3n:
  // 756 for n = 9 and 2652 for n = 17.
  if (9L * n * n + side > kZtMaxGridPoints) ZT_THROW_DETAIL(ZtErr::ArgErr, "grid too large");
  ZtMatrix m(3, static_cast<int>(9L * n * n + side), ZtSpace::Lab);
  for (int p = 0; p < 9; ++p) {
    for (int j = 0; j < n; ++j) {
      for (int k = 0; k < n; ++k) {
        // The nine lightness planes lie as 3 x 3 tiles in rows of 3n patches. For n = 9, plane 4,
        // j = 2, k = 3 the index is 9 + 243 + 54 + 3 = 309, with L* 50.
        const long index = (p % 3) * n + (p / 3) * 3L * n * n + j * side + k;
        const int column = static_cast<int>(index);
        m.Value(0, column) = 12.5 * p;
        // The last step would reach 128, so it is capped at 127; b* runs the other way and is
        // capped at its first step.
        m.Value(1, column) = std::clamp(256.0 * j / (n - 1) - 128, -128.0, 127.0);
        m.Value(2, column) = std::clamp(128 - 256.0 * k / (n - 1), -128.0, 127.0);
      }
    }
  }
  // The row after the tiles is a neutral ramp from L* 0 to 100.
  const int first = 9 * n * n;
  for (int i = 0; i < side; ++i) {
    m.Value(0, first + i) = 100.0 * i / (side - 1);
    m.Value(1, first + i) = 0;
    m.Value(2, first + i) = 0;
  }
  return m;
}

ZtMatrix ZtRGBGrid17() {
  Patches patches(ZtSpace::RGB);
  // The steps of 16 end at 256, which is capped: 0, 16, ... 240, 255.
  auto level = [](int i) { return std::min(16.0 * i, 255.0); };
  for (int r = 0; r <= 16; ++r) {
    for (int g = 0; g <= 16; ++g) {
      for (int b = 0; b <= 16; ++b) patches.Add({level(r), level(g), level(b)});
    }
  }
  // The ramps stop at 252; their end points at 255 are already in the grid.
  for (int v = 0; v <= 252; v += 3) patches.Add({double(v), double(v), double(v)});
  // One channel varies while the other two stay at 0, then at 255. With the 4913 grid patches and
  // 85 grays, these six ramps of 85 bring the chart to 5508.
  for (double others : {0.0, 255.0}) {
    for (int channel = 0; channel < 3; ++channel) {
      for (int v = 0; v <= 252; v += 3) {
        ZtVector colour(3, ZtSpace::RGB, others, others, others);
        colour[channel] = v;
        patches.Add(colour);
      }
    }
  }
  return patches.Matrix();
}

ZtMatrix ZtMultiChannel(int n) {
  const unsigned long type = ZtColorType::Dim2InkSpace(n);
  // Type 0 means there is no ink space with this number of channels.
  if (type == 0) ZT_THROW(ZtErr::ArgErr);
  // 25 factors, so each base colour fills 25 columns, the unit the chart is padded to at the end.
  const double factors[] = {0,   0.02, 0.03, 0.05, 0.07, 0.1,  0.15, 0.2,  0.25, 0.3,  0.35, 0.4, 0.45,
                            0.5, 0.55, 0.6,  0.65, 0.7,  0.75, 0.8,  0.85, 0.9,  0.95, 0.98, 1};
  std::vector<ZtVector> bases;
  for (int i = 0; i < n; ++i) bases.push_back(GetPrimaryColor(type, i));
  // After the n single inks come two blacks and the ink versions of red, green and blue, n + 5
  // ramps in all.
  bases.push_back(GetBlack(type, 1));
  bases.push_back(GetBlack(type, 3));
  for (const ZtVector* rgb : {&RedRGB(), &GreenRGB(), &BlueRGB()})
    bases.push_back(ZtColorConversion(type, *rgb));
  Patches patches(type);
  for (const ZtVector& base : bases) {
    for (double f : factors) patches.Add(base * f);
  }
  long gridCount = 1;
  for (int k = 0; k < n; ++k) gridCount *= 3;
  for (long i = 0; i < gridCount; ++i) {
    const ZtVector g = ZtGetGridVector(i, n, 3) * 100.0;
    bool corner = true;
    for (int k = 0; k < n; ++k) corner = corner && (g[k] == 0 || g[k] == 100);
    // On the levels 0, 50 and 100 a mixture may total at most 300: (100, 100, 50, 50, 0) stays and
    // (100, 100, 100, 50, 0) goes. Corners stay at any total, even all inks at 100.
    if (corner || g.Sum() <= 300) patches.Add(g);
  }
  // Goes to the next multiple of 25 above the count, so at least one patch is added: 463 becomes
  // 475, and 475 becomes 500.
  const int padded = 25 * (patches.Count() / 25 + 1);
  const ZtVector zero(n, type, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
  while (patches.Count() < padded) patches.Add(zero);
  return patches.Matrix();
}
