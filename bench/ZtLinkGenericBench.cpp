// Sampled links beside lcms2: sampling a 33^3 3 -> 3 and a 17^4 4 -> 3 grid
// from a cheap procedure (nodes per second) with our Build (curves, 8-bit
// tables and grid), with the grid alone (CalcWordCLut) and with lcms2's
// cmsStageSampleCLut16bit on the same grid; and writing plus reading the
// 33^3 link block (bytes per second) beside lcms2 saving and reopening a
// device-link profile that holds the same CLUT stage. Run by hand.

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <cstdint>
#include <vector>

#include "ZtGamut/ZtLinkGeneric.h"
#include "ZtIO/ZtBuffer.h"

namespace {

constexpr int kOut = 3;

// A cheap procedure: a mix of the inputs.
unsigned long Cheap(uint16_t* in, uint16_t* out, void* context) {
  const int n = *static_cast<const int*>(context);
  for (int k = 0; k < kOut; ++k) out[k] = static_cast<uint16_t>((in[k % n] >> 1) + (in[n - 1] >> 2) + k);
  return 0;
}

cmsInt32Number CheapSampler(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) {
  Cheap(const_cast<uint16_t*>(in), out, cargo);
  return TRUE;
}

long Nodes(int n, int grid) {
  long points = 1;
  for (int c = 0; c < n; ++c) points *= grid;
  return points;
}

void BM_OurBuild(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  const int grid = static_cast<int>(state.range(1));
  ZtLinkGeneric link;
  link.Init(n, kOut, grid);
  for (auto _ : state) {
    link.Build(nullptr, nullptr, Cheap, nullptr, nullptr, &n, nullptr);
    benchmark::DoNotOptimize(link.WordCLut().data());
  }
  state.SetItemsProcessed(state.iterations() * Nodes(n, grid));
}
BENCHMARK(BM_OurBuild)->Args({3, 33})->Args({4, 17})->Unit(benchmark::kMillisecond);

void BM_OurGridOnly(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  const int grid = static_cast<int>(state.range(1));
  ZtLinkGeneric link;
  link.Init(n, kOut, grid);
  for (auto _ : state) {
    link.CalcWordCLut(Cheap, &n, nullptr);
    benchmark::DoNotOptimize(link.WordCLut().data());
  }
  state.SetItemsProcessed(state.iterations() * Nodes(n, grid));
}
BENCHMARK(BM_OurGridOnly)->Args({3, 33})->Args({4, 17})->Unit(benchmark::kMillisecond);

void BM_LcmsSampleCLut16bit(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  const int grid = static_cast<int>(state.range(1));
  cmsStage* stage = cmsStageAllocCLut16bit(nullptr, static_cast<cmsUInt32Number>(grid),
                                           static_cast<cmsUInt32Number>(n), kOut, nullptr);
  for (auto _ : state) {
    if (!cmsStageSampleCLut16bit(stage, CheapSampler, &n, 0)) state.SkipWithError("lcms2 sampling failed");
    benchmark::DoNotOptimize(stage);
  }
  cmsStageFree(stage);
  state.SetItemsProcessed(state.iterations() * Nodes(n, grid));
}
BENCHMARK(BM_LcmsSampleCLut16bit)->Args({3, 33})->Args({4, 17})->Unit(benchmark::kMillisecond);

void BM_OurWriteRead33(benchmark::State& state) {
  int n = 3;
  ZtLinkGeneric link;
  link.Init(3, kOut, 33);
  link.Build(nullptr, nullptr, Cheap, nullptr, nullptr, &n, nullptr);
  long bytes = 0;
  for (auto _ : state) {
    ZtBuffer buffer;
    link.Write(buffer);
    buffer.SetPosition(0, kZtSeekFromStart);
    ZtLinkGeneric back;
    back.Read(buffer);
    bytes = buffer.GetPosition();
    benchmark::DoNotOptimize(back.WordCLut().data());
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["block_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_OurWriteRead33)->Unit(benchmark::kMillisecond);

// lcms2's stored form of the same table: a device-link profile whose A2B0
// pipeline holds the 33^3 CLUT stage, saved to memory and opened again with
// the tag read (which parses the table).
void BM_LcmsProfileSaveOpen33(benchmark::State& state) {
  int n = 3;
  cmsStage* stage = cmsStageAllocCLut16bit(nullptr, 33, 3, kOut, nullptr);
  cmsStageSampleCLut16bit(stage, CheapSampler, &n, 0);
  cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 3, kOut);
  cmsPipelineInsertStage(pipeline, cmsAT_END, stage);
  cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
  cmsSetDeviceClass(profile, cmsSigLinkClass);
  cmsSetColorSpace(profile, cmsSigRgbData);
  cmsSetPCS(profile, cmsSigRgbData);
  cmsSetProfileVersion(profile, 2.1);
  cmsWriteTag(profile, cmsSigAToB0Tag, pipeline);
  cmsPipelineFree(pipeline);
  long bytes = 0;
  for (auto _ : state) {
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    std::vector<char> memory(size);
    cmsSaveProfileToMem(profile, memory.data(), &size);
    cmsHPROFILE back = cmsOpenProfileFromMem(memory.data(), size);
    auto* read = static_cast<cmsPipeline*>(cmsReadTag(back, cmsSigAToB0Tag));
    if (!read) state.SkipWithError("lcms2 could not read the table back");
    benchmark::DoNotOptimize(read);
    cmsCloseProfile(back);
    bytes = size;
  }
  cmsCloseProfile(profile);
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["profile_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_LcmsProfileSaveOpen33)->Unit(benchmark::kMillisecond);

}  // namespace
