// 10 000 queries through an interpolation point set (k-d sector search,
// general interpolation) over 1 000 and 5 000 scattered 3-D points, beside
// Eigen solving the same local least-squares systems (the affine weights of
// each query over the points the search chose, by complete orthogonal
// decomposition). Run by hand.

#include <benchmark/benchmark.h>

#include <eigen3/Eigen/Dense>
#include <vector>

#include "ZtCurves/ZtGeneralInterpolation.h"
#include "ZtCurves/ZtInterpolationPointSet.h"
#include "ZtMath/ZtRandom.h"

namespace {

constexpr int kQueries = 10000;

ZtMatrix Points(int n) {
  // The fixed seed gives both benchmarks the same points for the same n. Each column of the matrix
  // is one point.
  ZtRandom random(3);
  ZtMatrix m(3, n, 0);
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < 3; ++i) m(i, j) = random.Uniform(0, 1);
  }
  return m;
}

const std::vector<ZtVector>& Queries() {
  static const std::vector<ZtVector> queries = [] {
    // Drawn from a narrower range than the points, which keeps the queries off the faces of the
    // unit cube.
    ZtRandom random(7);
    std::vector<ZtVector> q;
    for (int k = 0; k < kQueries; ++k)
      q.emplace_back(3, 0, random.Uniform(0.05, 0.95), random.Uniform(0.05, 0.95),
                     random.Uniform(0.05, 0.95));
    return q;
  }();
  return queries;
}

void BM_PointSet(benchmark::State& state) {
  const ZtMatrix points = Points(static_cast<int>(state.range(0)));
  ZtInterpolationPointSet set(new ZtGeneralInterpolation(0.001, 100), new ZtKDFindNextSectorPoints(), true);
  set.SetSrcPoints(points);
  // Source and destination are the same points, so the mapping to be interpolated is the identity.
  set.SetDstPoints(points);
  for (auto _ : state) {
    double sum = 0;
    for (const ZtVector& q : Queries()) sum += set.Transform(q).Value(0);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_PointSet)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_EigenLocalSystems(benchmark::State& state) {
  const ZtMatrix points = Points(static_cast<int>(state.range(0)));
  ZtKDFindNextSectorPoints search;
  search.SetSrcPointSet(points);
  std::vector<Eigen::MatrixXd> systems;
  std::vector<Eigen::VectorXd> targets;
  for (const ZtVector& q : Queries()) {
    // The search runs here, outside the timed loop, whereas BM_PointSet times it together with the
    // interpolation.
    search.FindInterpolationPoints(q);
    const ZtMatrix chosen = search.GetSrcPoints();
    const int n = chosen.Width();
    Eigen::MatrixXd a(3, n - 1);
    Eigen::VectorXd b(3);
    for (int i = 0; i < 3; ++i) {
      // Subtracting the last chosen point builds the rule that the weights sum to one into the
      // system, leaving n - 1 unknowns. In one dimension, points 0.2 and 0.6 with query 0.3 give
      // -0.4 w = -0.3, so w = 0.75 and the last point gets 0.25.
      for (int j = 0; j < n - 1; ++j) a(i, j) = chosen(i, j) - chosen(i, n - 1);
      b(i) = q[i] - chosen(i, n - 1);
    }
    systems.push_back(a);
    targets.push_back(b);
  }
  for (auto _ : state) {
    double sum = 0;
    // This decomposition also copes with more unknowns than the three equations, or with dependent
    // columns, by giving the solution of least norm.
    for (size_t k = 0; k < systems.size(); ++k)
      sum += systems[k].completeOrthogonalDecomposition().solve(targets[k]).sum();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_EigenLocalSystems)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
