// Vector arithmetic, a 3 x 3 matrix applied to a million colours, and singular
// value decompositions, each side by side with Eigen in the same run.
#include <benchmark/benchmark.h>

#include <eigen3/Eigen/Dense>
#include <random>

#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"

namespace {

// Colours are stored as matrix columns, so a set is 3 x 1000000. Each Zt benchmark and its Eigen
// partner draw their operands with the same seeds (1 for the matrix, 2 for the colours, 3 for the
// decompositions) and so work on equal numbers.
constexpr int kColours = 1000000;

// Values are drawn row by row from a freshly seeded generator, so equal sizes and seed give an
// equal matrix on each call. That is what keeps the paired benchmarks comparable.
ZtMatrix RandomMatrix(int rows, int columns, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> value(0, 1);
  ZtMatrix m(rows, columns, 0);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) m.Value(r, c) = value(random);
  return m;
}

// Copies by row and column index, so the result does not depend on how either library orders its
// storage. Width is the column count.
Eigen::MatrixXd ToEigen(const ZtMatrix& m) {
  Eigen::MatrixXd e(m.Height(), m.Width());
  for (int r = 0; r < m.Height(); ++r)
    for (int c = 0; c < m.Width(); ++c) e(r, c) = m.Value(r, c);
  return e;
}

// --- 3-value vector arithmetic ----------------------------------------------------

void BM_ZtVector3Arithmetic(benchmark::State& state) {
  ZtVector a(3, 0, 0.2, 0.3, 0.4);
  const ZtVector b(3, 0, 0.9642, 1.0, 0.8249);
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      // Each step computes a / 2 + b / 4, which draws a towards b / 2, so the values stay bounded
      // however long the run. The first component goes from 0.2 to (0.2 + 0.9642) * 0.5 - 0.9642 *
      // 0.25 = 0.34105, on its way to 0.4821.
      a = (a + b) * 0.5 - b * 0.25;
      // The product of two vectors is the counterpart of a.dot(b) in the Eigen version; handing it
      // over keeps the compiler from dropping it.
      benchmark::DoNotOptimize(a * b);
    }
    benchmark::DoNotOptimize(a);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ZtVector3Arithmetic);

// The same steps for Eigen's fixed-size and dynamic-size vectors (the latter,
// like ZtVector, sized at run time with its values on the heap).
template <class V>
void EigenArithmetic(benchmark::State& state, V a, const V& b) {
  // The vector a comes by value, so the updates stay in this call. Both arguments must have the
  // same type V, as it is deduced from each of them.
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      a = (a + b) * 0.5 - b * 0.25;
      benchmark::DoNotOptimize(a.dot(b));
    }
    benchmark::DoNotOptimize(a);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}

void BM_EigenVector3Arithmetic(benchmark::State& state) {
  EigenArithmetic(state, Eigen::Vector3d(0.2, 0.3, 0.4), Eigen::Vector3d(0.9642, 1.0, 0.8249));
}
BENCHMARK(BM_EigenVector3Arithmetic);

void BM_EigenVectorXdArithmetic(benchmark::State& state) {
  Eigen::VectorXd a(3);
  // The comma initializer fills a vector that already has its size, hence the explicit 3 at
  // construction.
  a << 0.2, 0.3, 0.4;
  Eigen::VectorXd b(3);
  b << 0.9642, 1.0, 0.8249;
  EigenArithmetic(state, a, b);
}
BENCHMARK(BM_EigenVectorXdArithmetic);

// --- A 3 x 3 matrix applied to a million colours -----------------------------------

void BM_ZtMatrix3x3TimesColours(benchmark::State& state) {
  const ZtMatrix m = RandomMatrix(3, 3, 1);
  const ZtMatrix colours = RandomMatrix(3, kColours, 2);
  for (auto _ : state) {
    // The result is made anew in each pass, so the time includes obtaining and releasing its
    // memory.
    ZtMatrix result = m * colours;
    benchmark::DoNotOptimize(result.Buffer());
  }
  state.SetItemsProcessed(state.iterations() * kColours);
}
BENCHMARK(BM_ZtMatrix3x3TimesColours)->Unit(benchmark::kMillisecond);

void BM_EigenMatrix3x3TimesColours(benchmark::State& state) {
  const Eigen::Matrix3d m = ToEigen(RandomMatrix(3, 3, 1));
  // Fixing the row count at 3 in the type lets Eigen unroll the product; only the column count is
  // known at run time.
  const Eigen::Matrix<double, 3, Eigen::Dynamic> colours = ToEigen(RandomMatrix(3, kColours, 2));
  for (auto _ : state) {
    // The concrete type forces the evaluation. With auto, Eigen would keep an unevaluated product
    // expression and the loop would time almost nothing.
    Eigen::Matrix<double, 3, Eigen::Dynamic> result = m * colours;
    benchmark::DoNotOptimize(result.data());
  }
  state.SetItemsProcessed(state.iterations() * kColours);
}
BENCHMARK(BM_EigenMatrix3x3TimesColours)->Unit(benchmark::kMillisecond);

// Eigen writing into a result made once, as the pooled block is reused above.
void BM_EigenMatrix3x3TimesColoursInto(benchmark::State& state) {
  const Eigen::Matrix3d m = ToEigen(RandomMatrix(3, 3, 1));
  const Eigen::Matrix<double, 3, Eigen::Dynamic> colours = ToEigen(RandomMatrix(3, kColours, 2));
  Eigen::Matrix<double, 3, Eigen::Dynamic> result(3, kColours);
  for (auto _ : state) {
    // noalias lets Eigen write straight into the result instead of through a temporary. This holds
    // only while result shares no memory with m or colours.
    result.noalias() = m * colours;
    benchmark::DoNotOptimize(result.data());
  }
  state.SetItemsProcessed(state.iterations() * kColours);
}
BENCHMARK(BM_EigenMatrix3x3TimesColoursInto)->Unit(benchmark::kMillisecond);

// The same work colour by colour, as a transform converts a set of colours.
void BM_ZtMatrix3x3TimesEachColour(benchmark::State& state) {
  const ZtMatrix m = RandomMatrix(3, 3, 1);
  const ZtMatrix colours = RandomMatrix(3, kColours, 2);
  // Made once, so the loop times the small vectors and products and not the allocation of the
  // large result.
  ZtMatrix result(3, kColours, 0);
  for (auto _ : state) {
    for (int c = 0; c < kColours; ++c) {
      const ZtVector v(3, 0, colours.Value(0, c), colours.Value(1, c), colours.Value(2, c));
      const ZtVector out = m * v;
      result.Value(0, c) = out.Value(0);
      result.Value(1, c) = out.Value(1);
      result.Value(2, c) = out.Value(2);
    }
    benchmark::DoNotOptimize(result.Buffer());
  }
  state.SetItemsProcessed(state.iterations() * kColours);
}
BENCHMARK(BM_ZtMatrix3x3TimesEachColour)->Unit(benchmark::kMillisecond);

void BM_EigenMatrix3x3TimesEachColour(benchmark::State& state) {
  const Eigen::Matrix3d m = ToEigen(RandomMatrix(3, 3, 1));
  const Eigen::Matrix<double, 3, Eigen::Dynamic> colours = ToEigen(RandomMatrix(3, kColours, 2));
  Eigen::Matrix<double, 3, Eigen::Dynamic> result(3, kColours);
  for (auto _ : state) {
    for (int c = 0; c < kColours; ++c) {
      // col(c) is a view into the matrix; the assignment copies its three values into a fixed-size
      // vector on the stack.
      const Eigen::Vector3d v = colours.col(c);
      result.col(c) = m * v;
    }
    benchmark::DoNotOptimize(result.data());
  }
  state.SetItemsProcessed(state.iterations() * kColours);
}
BENCHMARK(BM_EigenMatrix3x3TimesEachColour)->Unit(benchmark::kMillisecond);

// --- Singular value decomposition ----------------------------------------------------

void SvdSizes(benchmark::internal::Benchmark* b) {
  // Each pair is rows, then columns, read back as range(0) and range(1). No entry has more columns
  // than rows, and the three benchmarks share the list so that their results line up size by size.
  b->Args({3, 3})->Args({10, 10})->Args({50, 20})->Args({100, 50})->Args({200, 50});
}

void BM_ZtSVD(benchmark::State& state) {
  const ZtMatrix a = RandomMatrix(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 3);
  // The outputs live outside the loop and are handed to each pass again, while the const input
  // stays the same for all of them.
  ZtMatrix U, W, V;
  for (auto _ : state) {
    a.SVD(U, W, V);
    benchmark::DoNotOptimize(W.Buffer());
  }
}
BENCHMARK(BM_ZtSVD)->Apply(SvdSizes);

void BM_EigenJacobiSVD(benchmark::State& state) {
  const Eigen::MatrixXd a =
      ToEigen(RandomMatrix(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 3));
  for (auto _ : state) {
    // Constructing the object also runs the decomposition, so its workspace is part of the time.
    // Thin factors limit U to as many columns as a has: 50 x 20 instead of 50 x 50 for the third
    // size.
    Eigen::JacobiSVD<Eigen::MatrixXd> svd(a, Eigen::ComputeThinU | Eigen::ComputeThinV);
    benchmark::DoNotOptimize(svd.singularValues().data());
  }
}
BENCHMARK(BM_EigenJacobiSVD)->Apply(SvdSizes);

void BM_EigenBDCSVD(benchmark::State& state) {
  const Eigen::MatrixXd a =
      ToEigen(RandomMatrix(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 3));
  for (auto _ : state) {
    // For matrices with few columns BDCSVD hands the work to the Jacobi method (below 16 by
    // default), so the 3 x 3 and 10 x 10 rows should come close to the benchmark above.
    Eigen::BDCSVD<Eigen::MatrixXd> svd(a, Eigen::ComputeThinU | Eigen::ComputeThinV);
    benchmark::DoNotOptimize(svd.singularValues().data());
  }
}
BENCHMARK(BM_EigenBDCSVD)->Apply(SvdSizes);

}  // namespace
