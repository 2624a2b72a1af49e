// One million RGB colours through a 33 x 33 x 33 table of doubles: the grid
// table with multilinear (method 0) and simplex (method 1) weights, filled at
// Init (mode 1) or on first use (mode 0), beside lcms2's float CLUT stage
// (tetrahedral) holding the same nodes. Run by hand.

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <cmath>
#include <vector>

#include "ZtCurves/ZtTrafoLutTrafo.h"
#include "ZtMath/ZtRandom.h"

namespace {

// Both sides of the comparison use this node count per axis, so the table and the lcms2 stage each
// hold 33 * 33 * 33 = 35937 nodes of three values.
constexpr int kGrid = 33;
constexpr int kColours = 1000000;

// A smooth RGB-to-XYZ-like map to sample.
class SampledMap : public ZtTrafo {
 public:
  int GetSrcDim() const override { return 3; }
  int GetDstDim(int) const override { return 3; }
  ZtVector Transform(const ZtVector& v) override {
    // The channels must not be negative, since pow of a negative base with exponent 2.2 is NaN;
    // Colours() draws from 0 to 1. White (1, 1, 1) maps to (0.95, 1.00, 1.09).
    const double r = std::pow(v[0], 2.2), g = std::pow(v[1], 2.2), b = std::pow(v[2], 2.2);
    return ZtVector(3, 0, 0.41 * r + 0.36 * g + 0.18 * b, 0.21 * r + 0.72 * g + 0.07 * b,
                    0.02 * r + 0.12 * g + 0.95 * b);
  }
};

// Built on the first call and then shared. Callers reach it before their timed loop, so drawing
// the million colours is not measured, and the fixed seed gives each benchmark the same input.
const std::vector<ZtVector>& Colours() {
  static const std::vector<ZtVector> colours = [] {
    std::vector<ZtVector> c;
    c.reserve(kColours);
    ZtRandom random(1);
    for (int i = 0; i < kColours; ++i)
      c.emplace_back(3, 0, random.Uniform(0, 1), random.Uniform(0, 1), random.Uniform(0, 1));
    return c;
  }();
  return colours;
}

ZtArray<int> GridSizes() {
  ZtArray<int> sizes(3);
  for (int k = 0; k < 3; ++k) sizes[k] = kGrid;
  return sizes;
}

void BM_GridTable(benchmark::State& state) {
  const int method = static_cast<int>(state.range(0));
  const int mode = static_cast<int>(state.range(1));
  SampledMap* map = new SampledMap();
  ZtTrafoLutTrafo table(method);
  table.Init(map, GridSizes(), mode);
  // Ends this function's hold on the map. In mode 0 nodes are still computed from it during
  // Transform, so this relies on the table keeping a hold of its own after Init.
  map->Delete();
  const std::vector<ZtVector>& colours = Colours();
  // The table outlives the passes: in mode 0 the first pass pays for filling the nodes it touches,
  // and later passes find them filled.
  for (auto _ : state) {
    double sum = 0;
    for (const ZtVector& c : colours) sum += table.Transform(c).Value(1);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kColours);
}
BENCHMARK(BM_GridTable)
    ->ArgNames({"method", "mode"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond);

void BM_Lcms2FloatClut(benchmark::State& state) {
  SampledMap* map = new SampledMap();
  ZtTrafoLutTrafo table(1);
  table.Init(map, GridSizes(), 1);
  map->Delete();
  const int nodes = kGrid * kGrid * kGrid;
  std::vector<cmsFloat32Number> values(static_cast<size_t>(nodes) * 3);
  for (int n = 0; n < nodes; ++n) {
    // Node n is copied to position n unchanged, so the table's numbering has to match lcms2's,
    // where the first input channel varies slowest.
    const ZtVector v = table.GetLutVector(n);
    for (int k = 0; k < 3; ++k) values[static_cast<size_t>(n) * 3 + k] = static_cast<float>(v[k]);
  }
  cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 3, 3);
  // lcms2 copies the node values, and the pipeline owns the inserted stage, so cmsPipelineFree
  // releases both.
  cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocCLutFloat(nullptr, kGrid, 3, 3, values.data()));
  std::vector<float> colours(static_cast<size_t>(kColours) * 3);
  for (int i = 0; i < kColours; ++i) {
    // Narrowing to float happens here so that the timed loop holds only the evaluation.
    for (int k = 0; k < 3; ++k) colours[static_cast<size_t>(i) * 3 + k] = static_cast<float>(Colours()[i][k]);
  }
  for (auto _ : state) {
    double sum = 0;
    float out[3];
    for (int i = 0; i < kColours; ++i) {
      cmsPipelineEvalFloat(&colours[static_cast<size_t>(i) * 3], out, pipeline);
      sum += out[1];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kColours);
  cmsPipelineFree(pipeline);
}
BENCHMARK(BM_Lcms2FloatClut)->Unit(benchmark::kMillisecond);

}  // namespace
