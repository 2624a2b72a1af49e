// Reading FOGRA39L.ti3 (1617 patches, 11 fields; icc-profiles-free) beside
// lcms2's CGATS parser, in one run: ours reads every colour space the file
// names (CMYK, XYZ, Lab) with its keywords and sample ids, as a colour chart
// does, and also one set alone; lcms2 parses the whole table once
// (cmsIT8LoadFromMem) and reads every cell as a number.

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <fstream>
#include <iterator>
#include <string>

#include "ZtCharts/IT8FormatReader.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtString.h"
#include "ZtData/ZtDataBase.h"

namespace {

// The file is read once, on the first call, and the benchmarks make that call before their timed
// loops, so disk time stays out of the figures. A file that cannot be opened gives an empty text.
const std::string& Fogra39() {
  static const std::string text = [] {
    std::ifstream in("/usr/share/color/icc/FOGRA39L.ti3", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }();
  return text;
}

// Call it after the timed loop, with the amounts of one iteration. The totals are multiplied up
// here and kIsRate divides by the time: 100 iterations of 1617 patches count as 161700 patches.
void SetCounters(benchmark::State& state, long bytes, long patches) {
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["patches/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * patches), benchmark::Counter::kIsRate);
}

void BM_Ours_FOGRA39_AllSets(benchmark::State& state) {
  const ZtString text(Fogra39().data(), static_cast<long>(Fogra39().size()), false);
  long patches = 0;
  for (auto _ : state) {
    ZtDataBase info;
    // This pass only finds out which colour spaces the text holds; each one found then costs
    // another full read, so three sets make four reads per iteration.
    IT8FormatInfoReader header(nullptr);
    header.ReadFromString(text);
    const ZtArray<unsigned long> found = header.GetFoundTypes();
    for (int i = 0; i < found.GetCount(); ++i) {
      ZtMatrix m;
      // Only the first reader gets info, so the later sets do not fill it again.
      IT8Format2MatrixReader reader(m, found[i], i == 0 ? &info : nullptr);
      reader.ReadFromString(text);
      // Assigned rather than summed: each set describes the same patches, so three sets of 1617
      // columns still count as 1617.
      patches = m.Width();
      benchmark::DoNotOptimize(m.Buffer());
    }
  }
  SetCounters(state, static_cast<long>(Fogra39().size()), patches);
}

void BM_Ours_FOGRA39_LabOnly(benchmark::State& state) {
  const ZtString text(Fogra39().data(), static_cast<long>(Fogra39().size()), false);
  long patches = 0;
  for (auto _ : state) {
    ZtMatrix m;
    // The space is given outright, so no header pass is needed and the text is read once per
    // iteration.
    IT8Format2MatrixReader reader(m, ZtSpace::Lab, nullptr);
    reader.ReadFromString(text);
    patches = m.Width();
    benchmark::DoNotOptimize(m.Buffer());
  }
  SetCounters(state, static_cast<long>(Fogra39().size()), patches);
}

void BM_Lcms2_FOGRA39_LoadAndReadAll(benchmark::State& state) {
  const std::string& text = Fogra39();
  // Null puts back lcms2's default handler, which discards messages.
  cmsSetLogErrorHandler(nullptr);
  long patches = 0;
  for (auto _ : state) {
    cmsHANDLE it8 = cmsIT8LoadFromMem(nullptr, text.data(), static_cast<cmsUInt32Number>(text.size()));
    char** names = nullptr;
    const int fields = cmsIT8EnumDataFormat(it8, &names);
    int row = 0;
    double sum = 0;
    // lcms2 answers null for a row past the table, which ends the walk and leaves row as the patch
    // count.
    for (; cmsIT8GetDataRowCol(it8, row, 0); ++row) {
      for (int c = 0; c < fields; ++c) sum += cmsIT8GetDataRowColDbl(it8, row, c);
    }
    patches = row;
    // Keeps the compiler from dropping the cell reads, whose sum is otherwise unused.
    benchmark::DoNotOptimize(sum);
    cmsIT8Free(it8);
  }
  SetCounters(state, static_cast<long>(text.size()), patches);
}

void BM_Lcms2_FOGRA39_LoadOnly(benchmark::State& state) {
  const std::string& text = Fogra39();
  cmsSetLogErrorHandler(nullptr);
  for (auto _ : state) {
    cmsHANDLE it8 = cmsIT8LoadFromMem(nullptr, text.data(), static_cast<cmsUInt32Number>(text.size()));
    benchmark::DoNotOptimize(it8);
    cmsIT8Free(it8);
  }
  // No rows are walked here, so the patch count is a constant that has to match the file.
  SetCounters(state, static_cast<long>(text.size()), 1617);
}

}  // namespace

BENCHMARK(BM_Ours_FOGRA39_AllSets)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ours_FOGRA39_LabOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Lcms2_FOGRA39_LoadAndReadAll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Lcms2_FOGRA39_LoadOnly)->Unit(benchmark::kMicrosecond);
