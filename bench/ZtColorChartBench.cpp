// The colour chart reading FOGRA39L.ti3 (1617 patches, CMYK, XYZ and Lab;
// icc-profiles-free) from its file beside lcms2's cmsIT8LoadFromFile of the
// same file (every cell then read as a number), and the generation of the
// predefined charts 3 (CMYK-Large, 6642 patches) and 34 (7CLRTestGrid, 16200
// patches), in one run.

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include "ZtCharts/ZtColorChart.h"
#include "ZtCharts/ZtReferenceCharts.h"
#include "ZtCore/ZtDebug.h"

namespace {

// Measures reading a chart file through the library and through lcms2, and generating predefined
// charts, as patches per second. Each row does the complete job in every iteration, including
// releasing what it built, and remembers the patch count for the rate computed after the loop.
constexpr const char* kFogra39 = "/usr/share/color/icc/FOGRA39L.ti3";

// kIsRate divides the value by the elapsed time, so the total over all iterations goes in: 100
// iterations of 1617 patches in 0.5 s give 323400 patches/s.
void SetPatchRate(benchmark::State& state, long patches) {
  state.counters["patches/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * patches), benchmark::Counter::kIsRate);
}

void BM_Ours_ReadFromFile_FOGRA39(benchmark::State& state) {
  const ZtFileSpec spec(kFogra39);
  long patches = 0;
  for (auto _ : state) {
    ZtColorChart* chart = new ZtColorChart();
    chart->ReadFromFile(spec);
    patches = chart->GetMatrixCount() ? chart->GetIndexedMatrix(0).Width() : 0;
    benchmark::DoNotOptimize(chart->GetIndexedMatrix(0).Buffer());
    chart->Delete();
  }
  // A wrong count marks the row as failed, so a partial read cannot pass for a fast one.
  if (patches != 1617) state.SkipWithError("FOGRA39L.ti3 did not read");
  SetPatchRate(state, patches);
}

void BM_Lcms2_IT8LoadFromFile_FOGRA39(benchmark::State& state) {
  cmsSetLogErrorHandler(nullptr);
  long patches = 0;
  for (auto _ : state) {
    cmsHANDLE it8 = cmsIT8LoadFromFile(nullptr, kFogra39);
    if (!it8) {
      state.SkipWithError("lcms2 did not load FOGRA39L.ti3");
      // SkipWithError does not leave the loop by itself.
      break;
    }
    char** names = nullptr;
    const int fields = cmsIT8EnumDataFormat(it8, &names);
    int row = 0;
    double sum = 0;
    // The row count is found by probing column 0 until lcms2 has no cell there, so row ends up as
    // the number of rows read.
    for (; cmsIT8GetDataRowCol(it8, row, 0); ++row) {
      for (int c = 0; c < fields; ++c) sum += cmsIT8GetDataRowColDbl(it8, row, c);
    }
    patches = row;
    benchmark::DoNotOptimize(sum);
    cmsIT8Free(it8);
  }
  SetPatchRate(state, patches);
}

void BM_Ours_GenerateChart(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  long patches = 0;
  for (auto _ : state) {
    int layout = 0;
    const ZtMatrix m = ZtGetReference(n, &layout);
    patches = m.Width();
    benchmark::DoNotOptimize(m.Buffer());
  }
  SetPatchRate(state, patches);
}

}  // namespace

BENCHMARK(BM_Ours_ReadFromFile_FOGRA39)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Lcms2_IT8LoadFromFile_FOGRA39)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ours_GenerateChart)->Arg(3)->Arg(34)->Unit(benchmark::kMicrosecond);
