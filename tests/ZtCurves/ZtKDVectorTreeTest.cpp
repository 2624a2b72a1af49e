/*
 * Checks a k-d tree over the columns of a matrix with three queries: nearest point, box range, and
 * nearest point per sector around the query. A subclass records the column indices the tree
 * reports through its hook, and the search counters are read back after a query. Small hand-made
 * sets pin down ties, faces, empty trees and refused input. Random, clustered and sorted sets are
 * then compared with nanoflann and with brute force. A last test runs a very deep tree on a thread
 * with a small stack.
 */
#include "ZtCurves/ZtKDVectorTree.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "ZtMath/ZtRandom.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtNanoflannColumns.h"
#include "support/ZtTestKit.h"

namespace ztkdvectortree_test {

using zttest::Mat;
using zttest::Vec;
using ZtKDVectorTreeTest = zttest::QuietTest;

// A tree that shows its root and records the points reported to the hook.
class RecordingTree : public ZtKDVectorTree {
 public:
  // Keeps the order of the reports. Nothing clears the list between searches, so a test that runs
  // several queries must clear it itself.
  void ProcessNode(int index) override { reported.push_back(index); }
  ZtTree<int>* Root() const { return GetRoot(); }
  std::vector<int> reported;
};

// The meaning of found depends on the last query: the index of the point after SearchNext, but the
// number of points after SearchRange and SearchSectors.
struct Info {
  int points, visited, found;
  double distance;
};

Info SearchInfo(const ZtKDVectorTree& tree) {
  Info i{};
  tree.GetSearchInfo(i.points, i.visited, i.found, i.distance);
  return i;
}

// Copies the indices in the tree's own order, because the sector order is part of what the tests
// compare.
std::vector<int> Ids(const ZtKDVectorTree& tree) {
  const ZtArray<int> ids = tree.GetSectorPointIDs();
  std::vector<int> v;
  for (int k = 0; k < ids.GetCount(); ++k) v.push_back(ids[k]);
  return v;
}

// Points go in by column order and nodes hold column indices. Point 1 has the same x = 1 as the
// root and must go right, which gives the chain 0, 1, 2 with no left children.
TEST_F(ZtKDVectorTreeTest, EqualCoordinatesGoRight) {
  RecordingTree tree;
  tree.SetData(Mat(2, 3, {1, 1, 1, 0, 1, 2}));
  ZtTree<int>* root = tree.Root();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->value, 0);
  EXPECT_EQ(root->left, nullptr);
  ASSERT_NE(root->right, nullptr);
  EXPECT_EQ(root->right->value, 1);
  EXPECT_EQ(root->right->left, nullptr);
  ASSERT_NE(root->right->right, nullptr);
  EXPECT_EQ(root->right->right->value, 2);
  EXPECT_EQ(tree.GetData(), Mat(2, 3, {1, 1, 1, 0, 1, 2}));
}

TEST_F(ZtKDVectorTreeTest, NearestPointAndTies) {
  // Below the root (0, 5): (1, 0) on the near (right) side of the origin,
  // (-1, 0) on the far side, at equal distance. The near side is visited
  // first and keeps the tie, in either insertion order.
  for (bool swapped : {false, true}) {
    RecordingTree tree;
    tree.SetData(swapped ? Mat(2, 3, {0, -1, 1, 5, 0, 0}) : Mat(2, 3, {0, 1, -1, 5, 0, 0}));
    tree.SearchNext(Vec({0, 0}));
    const Info info = SearchInfo(tree);
    const int nearSide = swapped ? 2 : 1;
    EXPECT_EQ(info.found, nearSide);
    // The distance is reported as a plain length, not squared.
    EXPECT_EQ(info.distance, 1);
    EXPECT_EQ(info.points, 3);
    EXPECT_EQ(tree.reported, std::vector<int>{nearSide});
  }
  // An empty tree reports index 0 at the root of the largest double.
  RecordingTree empty;
  // An empty tree has no dimension to compare with, so a query of three values is accepted.
  empty.SearchNext(Vec({1, 2, 3}));
  const Info info = SearchInfo(empty);
  EXPECT_EQ(info.found, 0);
  EXPECT_EQ(info.points, 0);
  EXPECT_EQ(info.distance, std::sqrt(DBL_MAX));
  // The hook runs even though there is no point, so an override cannot take a reported index as
  // proof that the column exists.
  EXPECT_EQ(empty.reported, std::vector<int>{0});
}

TEST_F(ZtKDVectorTreeTest, RangeIncludesTheFaces) {
  RecordingTree tree;
  tree.SetData(Mat(2, 5, {0, 1, 2, 1, 3, 0, 1, 2, 3, 1}));
  // The box is 1..2 by 1..3. Points (1, 1), (2, 2) and (1, 3) touch its faces and count as inside;
  // (0, 0) and (3, 1) lie outside on x.
  tree.SearchRange(Vec({1, 1}), Vec({2, 3}));
  std::vector<int> found = tree.reported;
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(SearchInfo(tree).found, 3);
  // A range search has no single distance, so the field reads 0.
  EXPECT_EQ(SearchInfo(tree).distance, 0);
  tree.reported.clear();
  tree.SearchRange(Vec({2, 0}), Vec({1, 5}));  // low above high on axis 0
  EXPECT_TRUE(tree.reported.empty());
  EXPECT_EQ(SearchInfo(tree).found, 0);
}

TEST_F(ZtKDVectorTreeTest, SectorsTakeTheFarSideWhenNearer) {
  RecordingTree tree;
  tree.SetData(Mat(2, 5, {1, -0.1, -0.1, 0.5, 2, 10, 0.1, -0.1, -1, 0.5}));
  tree.SearchSectors(Vec({0, 0}));
  // The sector number has bit 0 set for x below the query and bit 1 for y below it, giving the
  // order (+,+), (-,+), (+,-), (-,-). In (+,+), point 4 at (2, 0.5) has squared distance 4.25 and
  // beats the root (1, 10) with 101, although it lies beyond the root's split at x = 1.
  EXPECT_EQ(Ids(tree), (std::vector<int>{4, 1, 3, 2}));
  EXPECT_EQ(tree.reported, (std::vector<int>{4, 1, 3, 2}));
  const Info info = SearchInfo(tree);
  EXPECT_EQ(info.found, 4);
  EXPECT_EQ(info.distance, 0);

  RecordingTree one;
  one.SetData(Mat(2, 1, {-1, 2}));
  one.SearchSectors(Vec({0, 0}));
  // Sectors without a point are left out of the list, so a position in the list is not a sector
  // number.
  EXPECT_EQ(Ids(one), std::vector<int>{0});
  RecordingTree empty;
  empty.SearchSectors(Vec({0, 0}));
  EXPECT_TRUE(Ids(empty).empty());
}

// A query that is too short gives IndexError and one that is too long gives DimMismatch. Both must
// be raised before any counter, sector list or hook call changes.
TEST_F(ZtKDVectorTreeTest, RefusedQueriesChangeNothing) {
  RecordingTree tree;
  tree.SetData(Mat(3, 2, {0, 1, 0, 1, 0, 1}));
  tree.SearchSectors(Vec({0.5, 0.5, 0.5}));
  const std::vector<int> before = Ids(tree);
  const Info info = SearchInfo(tree);
  EXPECT_ZT_ERROR(tree.SearchSectors(Vec({0.5, 0.5})), ZtErr::IndexError);
  EXPECT_ZT_ERROR(tree.SearchNext(Vec({0.5, 0.5})), ZtErr::IndexError);
  EXPECT_ZT_ERROR(tree.SearchRange(Vec({0, 0}), Vec({1, 1, 1})), ZtErr::IndexError);
  EXPECT_ZT_ERROR(tree.SearchNext(Vec({0.5, 0.5, 0.5, 0.5})), ZtErr::DimMismatch);
  EXPECT_EQ(Ids(tree), before);
  EXPECT_EQ(SearchInfo(tree).visited, info.visited);
  EXPECT_EQ(SearchInfo(tree).found, info.found);
  // The two entries come from the first sector search, one for the corner below the query and one
  // for the corner above.
  EXPECT_EQ(tree.reported.size(), 2u);

  ZtMatrix wide(ZtKDVectorTree::kMaxSectorDim + 1, 1, 0);
  wide.Fill(0);
  RecordingTree many;
  many.SetData(wide);
  EXPECT_ZT_ERROR(many.SearchSectors(wide.GetColVector(0)), ZtErr::ArgErr);
  many.SearchNext(wide.GetColVector(0));  // the nearest search has no tables
  EXPECT_EQ(SearchInfo(many).distance, 0);
  EXPECT_ZT_ERROR(many.SetData(ZtMatrix(0, 3, 0)), ZtErr::DimMismatch);
  // The refused SetData must leave the earlier points in place.
  EXPECT_EQ(many.GetData(), wide);
}

// --- Against nanoflann and brute force ----------------------------------------

using Columns = zttest::NanoflannColumns;
using NanoTree = zttest::NanoflannTree;

enum class Layout { Uniform, Clustered, Sorted };

// Clustered points share one centre on every axis: a draw of 2.7 gives 2 * 0.25 = 0.5, plus up to
// 0.02 per coordinate. Sorted points grow in every coordinate with j, so each new point goes right
// and the tree becomes a chain.
ZtMatrix MakePoints(Layout layout, int d, int n, ZtRandom& random) {
  ZtMatrix m(d, n, 0);
  for (int j = 0; j < n; ++j) {
    const double centre = layout == Layout::Clustered ? std::floor(random.Uniform(0, 4)) * 0.25 : 0;
    for (int i = 0; i < d; ++i) {
      switch (layout) {
        case Layout::Uniform:
          m(i, j) = random.Uniform(0, 1);
          break;
        case Layout::Clustered:
          m(i, j) = centre + random.Uniform(0, 0.02);
          break;
        case Layout::Sorted:
          m(i, j) = static_cast<double>(j) / n + 0.1 * i;
          break;
      }
    }
  }
  return m;
}

double DistanceSqr(const ZtMatrix& m, int j, const ZtVector& q) {
  double s = 0;
  for (int i = 0; i < m.Height(); ++i) s += (m(i, j) - q[i]) * (m(i, j) - q[i]);
  return s;
}

TEST_F(ZtKDVectorTreeTest, SearchesAgreeWithNanoflannAndBruteForce) {
  ZtRandom random(41);
  for (Layout layout : {Layout::Uniform, Layout::Clustered, Layout::Sorted}) {
    for (int d : {2, 3}) {
      const ZtMatrix points = MakePoints(layout, d, 600, random);
      RecordingTree tree;
      tree.SetData(points);
      // nanoflann keeps a reference to its data source, which in turn points at points, so both
      // must outlive nano.
      Columns columns{&points};
      NanoTree nano(d, columns, nanoflann::KDTreeSingleIndexAdaptorParams(10));
      for (int trial = 0; trial < 100; ++trial) {
        ZtVector q(d, 0);
        // Drawing from -0.1 to 1.1 also places queries outside the cloud.
        for (int i = 0; i < d; ++i) q[i] = random.Uniform(-0.1, 1.1);
        tree.SearchNext(q);
        const Info info = SearchInfo(tree);
        uint32_t theirs = 0;
        double theirDistance = 0;
        nano.knnSearch(q.Buffer(), 1, &theirs, &theirDistance);
        // Ties aside, the same point; the distance always agrees.
        EXPECT_DOUBLE_EQ(info.distance * info.distance, theirDistance);
        // Both distances come from the same function here, so two different indices pass when
        // their points are exactly equally far.
        if (DistanceSqr(points, info.found, q) != DistanceSqr(points, static_cast<int>(theirs), q)) {
          ADD_FAILURE() << "nearest " << info.found << " against " << theirs;
        }
        tree.SearchSectors(q);
        EXPECT_EQ(Ids(tree), zttest::NearestPerOrthant(points, q));

        ZtVector low(d, 0), high(d, 0);
        for (int i = 0; i < d; ++i) {
          low[i] = q[i] - 0.1;
          high[i] = q[i] + 0.1;
        }
        // The nearest and sector searches above also reported to the hook.
        tree.reported.clear();
        tree.SearchRange(low, high);
        std::vector<int> inside;
        for (int j = 0; j < points.Width(); ++j) {
          bool in = true;
          for (int i = 0; i < d; ++i) in = in && points(i, j) >= low[i] && points(i, j) <= high[i];
          if (in) inside.push_back(j);
        }
        // The tree reports in visiting order, while the brute-force list is ascending.
        std::sort(tree.reported.begin(), tree.reported.end());
        EXPECT_EQ(tree.reported, inside);
      }
    }
  }
}

// A sorted set makes a chain 20 000 nodes deep: built, searched and released
// on a thread whose stack (256 KB) a recursive walk would overflow.
void* DeepTreeWork(void* result) {
  const int n = 20000;
  ZtMatrix points(3, n, 0);
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < 3; ++i) points(i, j) = j;
  }
  ZtKDVectorTree* tree = new ZtKDVectorTree();
  tree->SetData(points);
  // Beyond the last point, so the nearest one is n - 1 at the far end of the chain.
  tree->SearchNext(Vec({n + 5.0, n + 5.0, n + 5.0}));
  int count = 0, visited = 0, found = 0;
  double distance = 0;
  tree->GetSearchInfo(count, visited, found, distance);
  // On the diagonal the other points are below or above the query in all three coordinates at
  // once, so just two of the eight sectors are filled.
  tree->SearchSectors(Vec({n / 2.0, n / 2.0, n / 2.0}));
  const ZtArray<int> ids = tree->GetSectorPointIDs();
  tree->SearchRange(Vec({0, 0, 0}), Vec({n, n, n}));
  int rangeFound = 0;
  // Writes to rangeFound so that found keeps the index from the nearest search.
  tree->GetSearchInfo(count, visited, rangeFound, distance);
  tree->Delete();
  *static_cast<bool*>(result) = found == n - 1 && ids.GetCount() == 2 && rangeFound == n;
  return nullptr;
}

TEST_F(ZtKDVectorTreeTest, DeepChainOnASmallStack) {
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, 256 * 1024), 0);
  bool ok = false;
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attributes, DeepTreeWork, &ok), 0);
  // The thread writes through the pointer to ok, so ok may be read only after the join.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  EXPECT_TRUE(ok);
}

}  // namespace ztkdvectortree_test
