// The k-d vector tree beside nanoflann: building over 100 000 random and
// 20 000 sorted 3-D points (the tree is never balanced, so sorted input builds
// a chain in quadratic time), 100 000 nearest-point queries, and 100 000
// sector queries beside a brute-force orthant scan. Run by hand.

#include <benchmark/benchmark.h>

#include <cfloat>
#include <nanoflann.hpp>
#include <vector>

#include "ZtCurves/ZtKDVectorTree.h"
#include "ZtMath/ZtRandom.h"

namespace {

// Times building and searching the k-d vector tree against nanoflann, and its sector search
// against a linear scan. Points are matrix columns with one coordinate per row, and the generators
// start from fixed values so that competing benchmarks work on the same data. Queries() supplies
// one shared set of query points. The search loops add up a number from each query and hand the
// sum to DoNotOptimize, so the work cannot be dropped. Rates count points for the builds and
// queries for the searches.
constexpr int kDim = 3;
constexpr int kQueries = 100000;

ZtMatrix RandomPoints(int n) {
  // A fresh generator with the same start value on each call, so our tree and nanoflann receive
  // identical points for the same n.
  ZtRandom random(5);
  ZtMatrix m(kDim, n, 0);
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < kDim; ++i) m(i, j) = random.Uniform(0, 1);
  }
  return m;
}

ZtMatrix SortedPoints(int n) {
  ZtMatrix m(kDim, n, 0);
  for (int j = 0; j < n; ++j) {
    // All three coordinates of point j are j / n, so each point exceeds every earlier one on all
    // axes. With n = 20000, point 1 is 0.00005 in each coordinate.
    for (int i = 0; i < kDim; ++i) m(i, j) = static_cast<double>(j) / n;
  }
  return m;
}

const std::vector<ZtVector>& Queries() {
  static const std::vector<ZtVector> queries = [] {
    // Starts from a different value than RandomPoints, so the queries do not simply repeat the
    // stored points.
    ZtRandom random(9);
    std::vector<ZtVector> q;
    for (int k = 0; k < kQueries; ++k)
      q.emplace_back(kDim, 0, random.Uniform(0, 1), random.Uniform(0, 1), random.Uniform(0, 1));
    return q;
  }();
  return queries;
}

// Lets nanoflann read the matrix in place through the method names it expects. Only a pointer is
// held, so the matrix must outlive both this object and the index built on it.
struct Columns {
  const ZtMatrix* m;
  size_t kdtree_get_point_count() const { return static_cast<size_t>(m->Width()); }
  double kdtree_get_pt(size_t index, size_t dim) const {
    // nanoflann asks by point and then dimension, while the matrix takes the row, here the
    // dimension, first.
    return m->Value(static_cast<int>(dim), static_cast<int>(index));
  }
  template <class Box>
  bool kdtree_get_bbox(Box&) const {
    // Returning false tells nanoflann to work out the bounding box from the points itself.
    return false;
  }
};
using NanoTree =
    nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<double, Columns>, Columns, kDim>;

// The points of a build benchmark: range(0) points, sorted when range(1).
ZtMatrix BuildPoints(const benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  return state.range(1) ? SortedPoints(n) : RandomPoints(n);
}

void BM_TreeBuild(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const ZtMatrix points = BuildPoints(state);
  for (auto _ : state) {
    ZtKDVectorTree* tree = new ZtKDVectorTree();
    // Each iteration starts from a new tree, so the time covers creating it, inserting the points
    // and releasing it.
    tree->SetData(points);
    tree->Delete();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TreeBuild)
    ->ArgNames({"points", "sorted"})
    ->Args({100000, 0})
    ->Args({20000, 1})
    ->Unit(benchmark::kMillisecond);

void BM_NanoflannBuild(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const ZtMatrix points = BuildPoints(state);
  Columns columns{&points};
  for (auto _ : state) {
    // The constructor builds the index, so no separate build call follows. The 10 is the largest
    // number of points in a leaf.
    NanoTree tree(kDim, columns, nanoflann::KDTreeSingleIndexAdaptorParams(10));
    benchmark::DoNotOptimize(&tree);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_NanoflannBuild)
    ->ArgNames({"points", "sorted"})
    ->Args({100000, 0})
    ->Args({20000, 1})
    ->Unit(benchmark::kMillisecond);

// Runs query(tree, q) for every query over a tree of 100 000 random points;
// query returns a number to keep.
template <class Query>
void RunTreeQueries(benchmark::State& state, Query query) {
  const ZtMatrix points = RandomPoints(100000);
  ZtKDVectorTree* tree = new ZtKDVectorTree();
  // Built once before the loop, so only the searches are timed.
  tree->SetData(points);
  for (auto _ : state) {
    long sum = 0;
    for (const ZtVector& q : Queries()) sum += query(*tree, q);
    benchmark::DoNotOptimize(sum);
  }
  tree->Delete();
  state.SetItemsProcessed(state.iterations() * kQueries);
}

void BM_TreeNearest(benchmark::State& state) {
  RunTreeQueries(state, [](ZtKDVectorTree& tree, const ZtVector& q) {
    // SearchNext leaves its outcome in the tree, and GetSearchInfo reads it back, so the two must
    // stay in this order with no other search between them.
    tree.SearchNext(q);
    int count, visited, found;
    double distance;
    tree.GetSearchInfo(count, visited, found, distance);
    return found;
  });
}
BENCHMARK(BM_TreeNearest)->Unit(benchmark::kMillisecond);

void BM_NanoflannNearest(benchmark::State& state) {
  const ZtMatrix points = RandomPoints(100000);
  Columns columns{&points};
  NanoTree tree(kDim, columns, nanoflann::KDTreeSingleIndexAdaptorParams(10));
  for (auto _ : state) {
    long sum = 0;
    for (const ZtVector& q : Queries()) {
      uint32_t index = 0;
      double distance = 0;
      // Asks for one neighbour, so a single index and a single distance are enough room. The
      // distance is squared under this metric.
      tree.knnSearch(q.Buffer(), 1, &index, &distance);
      sum += index;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_NanoflannNearest)->Unit(benchmark::kMillisecond);

void BM_TreeSectors(benchmark::State& state) {
  RunTreeQueries(state, [](ZtKDVectorTree& tree, const ZtVector& q) {
    tree.SearchSectors(q);
    return tree.GetSectorPointIDs().GetCount();
  });
}
BENCHMARK(BM_TreeSectors)->Unit(benchmark::kMillisecond);

// The nearest point per orthant by scanning all points: 1 000 queries (a full
// run of 100 000 would take minutes); compare the rates.
void BM_BruteForceSectors(benchmark::State& state) {
  const ZtMatrix points = RandomPoints(100000);
  const double* p = points.Buffer();
  const int n = points.Width();
  // Takes the first 1000 points of the shared query set.
  const int queries = 1000;
  for (auto _ : state) {
    long sum = 0;
    for (int k = 0; k < queries; ++k) {
      const double* q = Queries()[k].Buffer();
      int best[1 << kDim];
      double dist[1 << kDim];
      for (int s = 0; s < (1 << kDim); ++s) {
        // An orthant without any point keeps -1, and DBL_MAX lets the first point found there win.
        best[s] = -1;
        dist[s] = DBL_MAX;
      }
      for (int j = 0; j < n; ++j) {
        int sector = 0;
        double d = 0;
        for (int i = 0; i < kDim; ++i) {
          // The buffer is read row by row, with all values of coordinate i together: for n =
          // 100000, coordinate 2 of point 5 is p[200005].
          const double diff = p[i * n + j] - q[i];
          // Bit i is set when the point lies below the query on axis i, and an equal coordinate
          // counts as above. Differences (-0.1, 0.2, -0.3) set bits 0 and 2, giving sector 5 with
          // d = 0.01 + 0.04 + 0.09 = 0.14.
          if (diff < 0) sector |= 1 << i;
          d += diff * diff;
        }
        // The strict comparison keeps the lowest index when two points are equally near.
        if (d < dist[sector]) {
          dist[sector] = d;
          best[sector] = j;
        }
      }
      sum += best[0];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * queries);
}
BENCHMARK(BM_BruteForceSectors)->Unit(benchmark::kMillisecond);

}  // namespace
