// The chart tools beside nanoflann's nearest search for the same queries:
// comparing a 1485-patch chart with a 6642-patch one, reordering and thinning
// 6642 patches, and extracting the readings of an adversarial 1617-patch
// strip (every patch has dozens of candidate readings, and the last pairs
// with none). Run by hand.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <nanoflann.hpp>
#include <vector>

#include "ZtCharts/ZtColorTools.h"
#include "ZtCharts/ZtExtractColors.h"
#include "ZtCharts/ZtFilterColors.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtMath/ZtRandom.h"

namespace {

constexpr int kLarge = 6642;
constexpr int kSmall = 1485;

// CMYK patches on a 5 % grid, so that charts share patches exactly.
ZtMatrix RandomCmyk(int n, int seed) {
  ZtRandom random(seed);
  ZtMatrix m(4, n, ZtSpace::CMYK);
  for (int c = 0; c < n; ++c)
    for (int r = 0; r < 4; ++r) m(r, c) = 5.0 * static_cast<int>(random.Uniform(0, 21));
  return m;
}

// 1200 patches of the large chart and 285 others.
ZtMatrix SmallChart(const ZtMatrix& large) {
  ZtMatrix m = RandomCmyk(kSmall, 3);
  for (int c = 0; c < 1200; ++c)
    for (int r = 0; r < 4; ++r) m(r, c) = large(r, (c * 5) % kLarge);
  return m;
}

ZtMatrix Shuffled(const ZtMatrix& m) {
  ZtMatrix out(m);
  ZtRandom random(17);
  for (int c = out.Width() - 1; c > 0; --c) {
    const int j = static_cast<int>(random.Uniform(0, c + 1)) % (c + 1);
    for (int r = 0; r < out.Height(); ++r) std::swap(out(r, c), out(r, j));
  }
  return out;
}

struct Columns {
  const ZtMatrix* m;
  size_t kdtree_get_point_count() const { return static_cast<size_t>(m->Width()); }
  double kdtree_get_pt(size_t index, size_t dim) const { return m->Value(static_cast<int>(dim), static_cast<int>(index)); }
  template <class Box>
  bool kdtree_get_bbox(Box&) const {
    return false;
  }
};
template <int D>
using NanoTree = nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<double, Columns>, Columns, D>;

// nanoflann: build over `points`, then the nearest point of every column of
// `queries`; answers how many lie within the tolerance.
template <int D>
int NanoNearest(const ZtMatrix& points, const ZtMatrix& queries, double tolerance) {
  Columns columns{&points};
  NanoTree<D> tree(D, columns, nanoflann::KDTreeSingleIndexAdaptorParams(10));
  tree.buildIndex();
  int found = 0;
  std::vector<double> q(D);
  for (int c = 0; c < queries.Width(); ++c) {
    for (int r = 0; r < D; ++r) q[r] = queries.Value(r, c);
    uint32_t index = 0;
    double squared = 0;
    tree.knnSearch(q.data(), 1, &index, &squared);
    found += squared <= tolerance * tolerance;
  }
  return found;
}

void BM_CompareCharts_Ours(benchmark::State& state) {
  const ZtMatrix large = RandomCmyk(kLarge, 1), small = SmallChart(large);
  for (auto _ : state) benchmark::DoNotOptimize(ZtCompareCharts(small, large, 1));
}
BENCHMARK(BM_CompareCharts_Ours)->Unit(benchmark::kMillisecond);

void BM_CompareCharts_Nanoflann(benchmark::State& state) {
  const ZtMatrix large = RandomCmyk(kLarge, 1), small = SmallChart(large);
  for (auto _ : state) benchmark::DoNotOptimize(NanoNearest<4>(large, small, 1));
}
BENCHMARK(BM_CompareCharts_Nanoflann)->Unit(benchmark::kMillisecond);

void BM_ReorderColors_Ours(benchmark::State& state) {
  const ZtMatrix reference = RandomCmyk(kLarge, 1), device = Shuffled(reference);
  ZtMatrix data(3, kLarge, ZtSpace::Lab);
  data.Fill(1);
  for (auto _ : state) {
    ZtMatrix d(device), m(data);
    ZtReorderColors(d, m, reference, 0.01);
    benchmark::DoNotOptimize(m);
  }
}
BENCHMARK(BM_ReorderColors_Ours)->Unit(benchmark::kMillisecond);

void BM_ReorderColors_Nanoflann(benchmark::State& state) {
  const ZtMatrix reference = RandomCmyk(kLarge, 1), device = Shuffled(reference);
  for (auto _ : state) benchmark::DoNotOptimize(NanoNearest<4>(device, reference, 0.01));
}
BENCHMARK(BM_ReorderColors_Nanoflann)->Unit(benchmark::kMillisecond);

// Device values and "measurements" (here the device values scaled, as Lab).
void ThinningPair(ZtMatrix& device, ZtMatrix& data) {
  device = RandomCmyk(kLarge, 1);
  data = ZtMatrix(3, kLarge, ZtSpace::Lab);
  for (int c = 0; c < kLarge; ++c) {
    data(0, c) = 100 - device(3, c);
    data(1, c) = device(1, c) - device(0, c);
    data(2, c) = device(2, c) - device(1, c);
  }
}

void BM_FilterColorMinDelta_Ours(benchmark::State& state) {
  ZtMatrix device, data;
  ThinningPair(device, data);
  for (auto _ : state) {
    ZtMatrix d(device), m(data);
    ZtFilterColors(d, m).FilterColorMinDelta(10, 1, kZtDeltaRaw, kZtDeltaE76);
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK(BM_FilterColorMinDelta_Ours)->Unit(benchmark::kMillisecond);

// The same patches: a radius search of 10 around each in device values.
void BM_FilterColorMinDelta_Nanoflann(benchmark::State& state) {
  ZtMatrix device, data;
  ThinningPair(device, data);
  for (auto _ : state) {
    Columns columns{&device};
    NanoTree<4> tree(4, columns, nanoflann::KDTreeSingleIndexAdaptorParams(10));
    tree.buildIndex();
    size_t neighbours = 0;
    std::vector<std::pair<uint32_t, double>> found;
    nanoflann::SearchParams params;
    std::vector<double> q(4);
    for (int c = 0; c < kLarge; ++c) {
      for (int r = 0; r < 4; ++r) q[r] = device.Value(r, c);
      neighbours += tree.radiusSearch(q.data(), 100.0, found, params);
    }
    benchmark::DoNotOptimize(neighbours);
  }
}
BENCHMARK(BM_FilterColorMinDelta_Nanoflann)->Unit(benchmark::kMillisecond);

// Dark and white patches in turn, the last one half-way between them.
void AdversarialStrip(ZtMatrix& reference, ZtMatrix& samples) {
  auto alternating = [](int n, int between) {
    ZtMatrix m(3, n, ZtSpace::XYZ);
    for (int c = 0; c < n; ++c) {
      const double v = 0.1 * (c % 5);
      const bool white = c % 2;
      m(0, c) = white ? 96.42 - v : 1 + v;
      m(1, c) = white ? 100 - v : 1 + v;
      m(2, c) = white ? 82.49 - v : 1 + v;
    }
    if (between >= 0) m(0, between) = 48.71, m(1, between) = 50.5, m(2, between) = 41.745;
    return m;
  };
  reference = alternating(1617, 1616);
  samples = alternating(1677, -1);
}

void BM_ExtractData_AdversarialStrip_Ours(benchmark::State& state) {
  ZtMatrix reference, samples;
  AdversarialStrip(reference, samples);
  ZtExtractColors ex;
  ex.SetData(reference, samples);
  for (auto _ : state) {
    try {
      benchmark::DoNotOptimize(ex.ExtractData(0));
    } catch (const ZtError&) {
      // No assignment exists: the expected answer.
    }
  }
}
BENCHMARK(BM_ExtractData_AdversarialStrip_Ours)->Unit(benchmark::kMillisecond);

// The nearest reading of every reference patch.
void BM_ExtractData_AdversarialStrip_Nanoflann(benchmark::State& state) {
  ZtMatrix reference, samples;
  AdversarialStrip(reference, samples);
  for (auto _ : state) benchmark::DoNotOptimize(NanoNearest<3>(samples, reference, 5));
}
BENCHMARK(BM_ExtractData_AdversarialStrip_Nanoflann)->Unit(benchmark::kMillisecond);

}  // namespace
