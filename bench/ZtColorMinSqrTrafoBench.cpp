// Least-squares colour fits: the order-choosing fit on 1,000 and 10,000
// three-channel samples beside Eigen's least-squares solve of the same
// fifth-order expansion, and a million evaluations of the tabulated fit
// beside the plain fifth-order polynomial, in one run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <eigen3/Eigen/Dense>
#include <random>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtModels/ZtColorLutMinSqrTrafo.h"
#include "ZtModels/ZtColorMinSqrTrafo.h"

namespace {

constexpr int kEvaluations = 1000000;

// The fixed seed makes each call with the same arguments return the same samples, so the two fit
// benchmarks work on identical data. Samples are columns and channels are rows, with values drawn
// from 0 up to but not including 255.
ZtMatrix RGBSamples(int count, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> value(0, 255);
  ZtMatrix m(3, count, ZtSpace::RGB);
  for (int j = 0; j < count; ++j)
    for (int i = 0; i < 3; ++i) m(i, j) = value(random);
  return m;
}

struct FitData {
  // src must stay declared before dst: members are initialised in declaration order, and dst is
  // computed from the finished src.
  explicit FitData(int count) : src(RGBSamples(count, 5)), dst(ZtColorConversionMatrix(ZtSpace::Lab, src)) {}
  ZtMatrix src;
  ZtMatrix dst;
};

void BM_ZtColorMinSqrTrafoFit(benchmark::State& state) {
  const FitData data(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ZtColorMinSqrTrafo fit;
    fit.CalcTrafo(data.src, data.dst, ZtMatrix());
    benchmark::DoNotOptimize(fit.GetSrc2ParamMatrix().Width());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ZtColorMinSqrTrafoFit)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same expansion (order 5, which both sample counts choose) solved by
// Eigen's column-pivoting QR.
void BM_EigenLeastSquaresFit(benchmark::State& state) {
  const FitData data(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // The expansion is set up inside the timed loop, so its cost counts as part of the fit, as
    // does filling the two Eigen matrices.
    ZtPolynomSrc2ParamTrafo expansion(5);
    expansion.SetSrcData(data.src);
    const int params = expansion.GetDstDim(0);
    const int n = data.src.Width();
    Eigen::MatrixXd a(n, params);
    Eigen::MatrixXd b(n, 3);
    for (int j = 0; j < n; ++j) {
      // Samples are columns in ZtMatrix but rows here: row j of a holds the expanded sample j and
      // row j of b its three targets, so solve returns one column of coefficients per target
      // channel.
      const ZtVector e = expansion.Transform(data.src.GetColVector(j));
      for (int k = 0; k < params; ++k) a(j, k) = e[k];
      for (int i = 0; i < 3; ++i) b(j, i) = data.dst(i, j);
    }
    const Eigen::MatrixXd c = a.colPivHouseholderQr().solve(b);
    benchmark::DoNotOptimize(c.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EigenLeastSquaresFit)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Seed 9 gives probe points other than the fit samples, which use seed 5. The 1,000 probes are
// cycled, so each is evaluated 1,000 times per iteration. Copying out the column is timed too,
// equally for both fits, and the sum keeps the results in use.
void Evaluate(benchmark::State& state, ZtTrafo& fit) {
  const ZtMatrix probes = RGBSamples(1000, 9);
  for (auto _ : state) {
    double sum = 0;
    for (int k = 0; k < kEvaluations; ++k) sum += fit.Transform(probes.GetColVector(k % 1000))[0];
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kEvaluations);
}

void BM_ZtColorLutMinSqrTrafoEvaluate(benchmark::State& state) {
  const FitData data(1000);
  ZtColorLutMinSqrTrafo fit;
  // The benchmark argument, 9 or 17, is the grid size, and it is set before the fit is calculated.
  // Both steps lie outside the timed loop in Evaluate.
  fit.SetGridSize(static_cast<int>(state.range(0)));
  std::fflush(stdout);
  fit.CalcTrafo(data.src, data.dst, ZtMatrix());
  Evaluate(state, fit);
}
BENCHMARK(BM_ZtColorLutMinSqrTrafoEvaluate)->Arg(9)->Arg(17)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PolynomOrder5Evaluate(benchmark::State& state) {
  const FitData data(1000);
  ZtPolynomMinSqrTrafo fit(5);
  fit.CalcTrafo(data.src, data.dst, ZtMatrix());
  Evaluate(state, fit);
}
BENCHMARK(BM_PolynomOrder5Evaluate)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
