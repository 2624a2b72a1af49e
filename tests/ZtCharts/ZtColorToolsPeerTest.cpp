// The chart tools against outside data and tools: the CMYK characterisation
// sets that Debian ships (read with our CGATS reader), a python3 scan of the
// same files, and nanoflann's nearest-neighbour search.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <nanoflann.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "ZtCharts/IT8FormatReader.h"
#include "ZtCharts/ZtChannelOrderTrafo.h"
#include "ZtCharts/ZtColorTools.h"
#include "ZtColor/ZtColorType.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtRandom.h"
#include "support/ZtTestKit.h"

namespace ztcolortoolspeer_test {

// Checks the chart tools two ways. The first two tests read CMYK and Lab matrices from the same
// file, where column i of both is the same patch, and skip if a file is missing. The last two
// build random Lab columns from fixed seeds, work out the expected answer through a nanoflann
// tree, and only then call the chart tool.
const char* const kSets[] = {"/usr/share/color/icc/FOGRA39L.ti3", "/usr/share/color/icc/TR002.ti3"};

// The reader is bound to m and fills it during ReadFromFile, so m must exist before the reader.
// The space argument selects which columns of the file come back, hence one call per space.
ZtMatrix ReadSet(const char* path, unsigned long space) {
  ZtMatrix m;
  IT8Format2MatrixReader reader(m, space, nullptr);
  reader.ReadFromFile(ZtFileSpec(ZtString(path)));
  return m;
}

// Restores the process-wide black acceptance.
struct ScopedExtraBlack {
  // The member initialiser runs before the body, so the old setting is saved before it is
  // replaced.
  explicit ScopedExtraBlack(bool on) : before(ZtGetExtraBlackAcceptance()) { ZtSetExtraBlackAcceptance(on); }
  ~ScopedExtraBlack() { ZtSetExtraBlackAcceptance(before); }
  bool before;
};

TEST(ZtColorToolsPeerTest, PrimariesOfPrintingSetsAndTheirPermutations) {
  for (const char* path : kSets) {
    SCOPED_TRACE(path);
    if (!std::filesystem::exists(path)) {
      ZT_SKIP_WITHOUT_TOOL() << path << " (icc-profiles-free) is missing";
    }
    const ZtMatrix device = ReadSet(path, ZtSpace::CMYK);
    const ZtMatrix lab = ReadSet(path, ZtSpace::Lab);
    ASSERT_EQ(device.Height(), 4);
    ASSERT_GT(device.Width(), 900);
    // Patches are paired by column index, so both readings must have the same number of columns.
    ASSERT_EQ(lab.Width(), device.Width());
    // Real solids must give the same roles whether or not extra black is accepted.
    for (bool extra : {false, true}) {
      ScopedExtraBlack scoped(extra);
      // -9 is neither a channel index nor the -1 that marks a role not found, so an output left
      // unset shows up.
      int c = -9, m = -9, y = -9, k = -9;
      GetPrimaries(device, lab, c, m, y, k);
      EXPECT_EQ((std::vector<int>{c, m, y, k}), (std::vector<int>{0, 1, 2, 3}));
    }

    // Channel i of the permuted copy is channel perm[i] of the original.
    const int perm[4] = {2, 0, 3, 1};
    ZtMatrix permuted(device);
    for (int col = 0; col < device.Width(); ++col)
      for (int i = 0; i < 4; ++i) permuted(i, col) = device(perm[i], col);
    int roles[4];
    GetPrimaries(permuted, lab, roles[0], roles[1], roles[2], roles[3]);
    // The roles are channels of the permuted copy, and perm leads back to the original. Cyan,
    // original channel 0, now sits in channel 1, so roles[0] is 1 and perm[1] is 0; black sits in
    // channel 2 and perm[2] is 3.
    for (int r = 0; r < 4; ++r) EXPECT_EQ(perm[roles[r]], r) << "role " << r;

    ZtChannelOrderTrafo order;
    order.Init(permuted, lab);
    EXPECT_TRUE(order.HasBlack());
    for (int col = 0; col < device.Width(); col += 97) {
      const ZtVector back = order.Transform(permuted.GetColVector(col));
      // The comparison is exact: the transform may move channel values but not alter them.
      for (int i = 0; i < 4; ++i) EXPECT_EQ(back[i], device(i, col)) << col;
    }
  }
}

// Lists the C, M and Y of every row whose K is at most 0.01, from the file's
// own field names.
const char* const kBlackFreeScan = R"(
import sys
fields, rows, inData, inFormat = [], [], False, False
for line in open(sys.argv[1], encoding='latin-1'):
    words = line.split()
    if not words: continue
    if words[0] == 'BEGIN_DATA_FORMAT': inFormat = True; continue
    if words[0] == 'END_DATA_FORMAT': inFormat = False; continue
    if inFormat: fields += words; continue
    if words[0] == 'BEGIN_DATA': inData = True; continue
    if words[0] == 'END_DATA': break
    if inData: rows.append(words)
c, m, y, k = (fields.index(f) for f in ('CMYK_C', 'CMYK_M', 'CMYK_Y', 'CMYK_K'))
kept = [r for r in rows if abs(float(r[k])) <= 0.01]
print(len(kept))
for r in kept: print(r[c], r[m], r[y])
)";

TEST(ZtColorToolsPeerTest, ExtractionToCmyKeepsTheBlackFreePatches) {
  if (!zttest::HaveTool("python3")) {
    ZT_SKIP_WITHOUT_TOOL() << "python3 is missing";
  }
  for (const char* path : kSets) {
    SCOPED_TRACE(path);
    if (!std::filesystem::exists(path)) {
      ZT_SKIP_WITHOUT_TOOL() << path << " (icc-profiles-free) is missing";
    }
    const zttest::ToolResult scan = zttest::RunTool({"python3", "-c", kBlackFreeScan, path}, "", 60);
    ASSERT_EQ(scan.exitCode, 0);
    std::istringstream lines(scan.out);
    // If the scan printed no number, count ends as -1 or 0, and the lower bound below stops the
    // test.
    int count = -1;
    lines >> count;
    ZtMatrix device = ReadSet(path, ZtSpace::CMYK);
    ZtMatrix lab = ReadSet(path, ZtSpace::Lab);
    // Taken before the extraction, which shrinks both matrices in place.
    const int all = device.Width();
    ZtExtractData(device, lab, ZtSpace::CMY);
    ASSERT_GT(count, 100);
    // With the bound above, this ensures that the filter has both kept and dropped patches.
    ASSERT_LT(count, all);
    ASSERT_EQ(device.Width(), count);
    EXPECT_EQ(lab.Width(), count);
    EXPECT_EQ(device.GetType(), ZtSpace::CMY);
    for (int col = 0; col < count; ++col) {
      double c, m, y;
      lines >> c >> m >> y;
      ASSERT_TRUE(lines) << col;
      // Row col of the scan is compared with column col, so the extraction must keep file order as
      // well as the right patches.
      EXPECT_EQ(device(0, col), c);
      EXPECT_EQ(device(1, col), m);
      EXPECT_EQ(device(2, col), y);
    }
  }
}

// --- Nearest columns against nanoflann ---

struct Columns {
  // Not owned: the tree reads coordinates through this pointer, so the matrix must outlive it and
  // stay unchanged while it is searched.
  const ZtMatrix* m;
  size_t kdtree_get_point_count() const { return static_cast<size_t>(m->Width()); }
  // nanoflann asks for point then dimension, while the matrix is indexed by row (channel) then
  // column (patch).
  double kdtree_get_pt(size_t index, size_t dim) const { return (*m)(static_cast<int>(dim), static_cast<int>(index)); }
  template <class Box>
  bool kdtree_get_bbox(Box&) const {
    // False tells nanoflann to compute the bounding box itself from the points.
    return false;
  }
};
using NanoTree = nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<double, Columns>, Columns, 3>;

// Advances the caller's generator, so successive calls give different charts, and the order of the
// calls decides the data for a given seed.
ZtMatrix RandomLab(int n, ZtRandom& random) {
  ZtMatrix m(3, n, ZtSpace::Lab);
  for (int c = 0; c < n; ++c) {
    m(0, c) = random.Uniform(0, 100);
    m(1, c) = random.Uniform(-60, 60);
    m(2, c) = random.Uniform(-60, 60);
  }
  return m;
}

TEST(ZtColorToolsPeerTest, CompareChartsFindsNanoflannsNearestColumns) {
  ZtRandom random(11);
  for (int round = 0; round < 4; ++round) {
    const ZtMatrix narrow = RandomLab(300, random), wide = RandomLab(2000, random);
    Columns columns{&wide};
    NanoTree tree(3, columns, nanoflann::KDTreeSingleIndexAdaptorParams(10));
    tree.buildIndex();
    // A tolerance near the typical nearest distance, so many columns lie on
    // either side of it.
    const double tolerance = 2.5 + round;
    int found = 0;
    for (int c = 0; c < narrow.Width(); ++c) {
      const ZtVector q = narrow.GetColVector(c);
      uint32_t index = 0;
      double squared = 0;
      tree.knnSearch(q.Buffer(), 1, &index, &squared);
      // nanoflann's L2 distances are squared, so the tolerance is squared too: 2.5 becomes 6.25.
      // Equality counts as found.
      found += squared <= tolerance * tolerance;
    }
    SCOPED_TRACE(tolerance);
    EXPECT_GT(found, 10);
    // Both bounds keep the round meaningful; a share near 0 or 1 would hardly depend on the
    // tolerance.
    EXPECT_LT(found, 290);
    EXPECT_DOUBLE_EQ(ZtCompareCharts(narrow, wide, tolerance), static_cast<double>(found) / 300);
    // Swapping the arguments must not change the result, because the share is always taken of the
    // narrower chart, here 300 columns.
    EXPECT_DOUBLE_EQ(ZtCompareCharts(wide, narrow, tolerance), static_cast<double>(found) / 300);
  }
}

TEST(ZtColorToolsPeerTest, ReorderColorsTakesNanoflannsNearestUnusedColumn) {
  ZtRandom random(5);
  const int n = 400;
  ZtMatrix device = RandomLab(n, random);
  const ZtMatrix reference = RandomLab(n, random);
  ZtMatrix data(1, n, ZtSpace::GRAY);
  // Each column carries its original index, so after reordering this row reads as the permutation
  // that was applied.
  for (int c = 0; c < n; ++c) data(0, c) = c;

  // Each reference colour takes the nearest device colour not taken before.
  Columns columns{&device};
  NanoTree tree(3, columns, nanoflann::KDTreeSingleIndexAdaptorParams(10));
  tree.buildIndex();
  std::vector<bool> used(n, false);
  std::vector<int> expected;
  for (int i = 0; i < n; ++i) {
    const ZtVector q = reference.GetColVector(i);
    std::vector<uint32_t> indices(n);
    std::vector<double> squared(n);
    // At step i, i columns are used, so the i + 1 nearest must include an unused one. Results come
    // sorted by distance, so the first unused is the nearest. The last step asks for all 400,
    // which the buffers just hold.
    const size_t k = tree.knnSearch(q.Buffer(), static_cast<size_t>(expected.size()) + 1, indices.data(), squared.data());
    size_t j = 0;
    while (j < k && used[indices[j]]) ++j;
    ASSERT_LT(j, k);
    used[indices[j]] = true;
    expected.push_back(static_cast<int>(indices[j]));
  }

  // The expected order is complete by now, as this call overwrites the device matrix that the tree
  // reads. Two colours in these ranges lie at most about 197 apart (100, 120 and 120 along the
  // axes), so a tolerance of 1000 rejects no match.
  ZtReorderColors(device, data, reference, 1000);
  EXPECT_TRUE(device == reference);
  for (int i = 0; i < n; ++i) EXPECT_EQ(data(0, i), expected[i]) << i;
}

}  // namespace ztcolortoolspeer_test
