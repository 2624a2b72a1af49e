// The pixel map on a 24-Mpixel RGB image (6000 x 4000): Copy, the 8 <-> 16-bit
// conversion, GetPixels8 of a 16-bit image and the data-base form, beside
// memcpy of the same bytes and lcms2's 8- to 16-bit null transform
// (cmsFLAGS_NULLTRANSFORM, which only widens the samples).

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <cstring>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtData/ZtDataBase.h"
#include "ZtPixMap/ZtPixMap.h"

namespace {

const unsigned long kWidth = 6000;
const unsigned long kHeight = 4000;
// The pixel count times three channels gives 72,000,000 samples, which is also the image's size in
// bytes at 8 bits.
const unsigned long kSamples = kWidth * kHeight * 3;

// A 24-Mpixel RGB image with varied samples, in the format asked for.
ZtPixMap* MakeImage(int format) {
  // The caller owns the returned map and gives it back with Delete(), as each benchmark below does
  // after its loop.
  auto* map = new ZtPixMap();
  map->Alloc(kWidth, kHeight, ZtSpace::RGB, ZtPixMap::kFormat8, 0, -1);
  auto* bytes = static_cast<unsigned char*>(map->GetPixMapData());
  // The cast keeps the value modulo 256. i * 7 alone would repeat every 256 samples; the slow term
  // i / 4093 shifts the pattern by one step each 4093 samples, so sample 4093 is 28651 + 1 =
  // 28652, stored as 236.
  for (unsigned long i = 0; i < kSamples; ++i) bytes[i] = static_cast<unsigned char>(i * 7 + i / 4093);
  // The samples are written as bytes first and converted afterwards, so a 16-bit image comes from
  // the same pattern as the 8-bit one.
  map->ConvertPixMapFormat(format);
  return map;
}

void BM_Memcpy8(benchmark::State& state) {
  std::vector<unsigned char> from(kSamples, 1);
  // Constructing the vector writes zeros to it, so its pages are already mapped before timing
  // starts and the loop measures the bare copy.
  std::vector<unsigned char> to(kSamples);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kSamples);
    benchmark::DoNotOptimize(to.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSamples));
}
BENCHMARK(BM_Memcpy8)->Unit(benchmark::kMillisecond);

// memcpy into a buffer allocated for each copy, as Copy allocates its own:
// the fresh pages' first-touch faults are part of the cost.
void BM_MemcpyIntoNewBuffer8(benchmark::State& state) {
  std::vector<unsigned char> from(kSamples, 1);
  for (auto _ : state) {
    // new[] without an initialiser leaves the bytes unwritten, so memcpy is the first to touch
    // them. Adding () would zero the buffer and count a second pass over it.
    auto* to = new unsigned char[kSamples];
    std::memcpy(to, from.data(), kSamples);
    benchmark::DoNotOptimize(to);
    delete[] to;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSamples));
}
BENCHMARK(BM_MemcpyIntoNewBuffer8)->Unit(benchmark::kMillisecond);

void BM_Copy8(benchmark::State& state) {
  ZtPixMap* source = MakeImage(ZtPixMap::kFormat8);
  ZtPixMap copy;
  for (auto _ : state) {
    copy.Copy(*source);
    benchmark::DoNotOptimize(copy.GetPixMapData());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSamples));
  source->Delete();
}
BENCHMARK(BM_Copy8)->Unit(benchmark::kMillisecond);

void BM_Convert8To16(benchmark::State& state) {
  ZtPixMap* map = MakeImage(ZtPixMap::kFormat8);
  for (auto _ : state) {
    // The conversion changes the map in place, so the untimed conversion back is what gives the
    // next iteration an 8-bit image again. Without it only the first iteration would widen
    // anything.
    map->ConvertPixMapFormat(ZtPixMap::kFormat16);
    state.PauseTiming();
    map->ConvertPixMapFormat(ZtPixMap::kFormat8);
    state.ResumeTiming();
  }
  // Items are pixels here, 24,000,000 per iteration, so the rate compares directly with the lcms2
  // row.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kWidth * kHeight));
  map->Delete();
}
BENCHMARK(BM_Convert8To16)->Unit(benchmark::kMillisecond);

void BM_LcmsNullTransform8To16(benchmark::State& state) {
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHTRANSFORM transform =
      cmsCreateTransform(srgb, TYPE_RGB_8, srgb, TYPE_RGB_16, INTENT_PERCEPTUAL, cmsFLAGS_NULLTRANSFORM);
  ZtPixMap* map = MakeImage(ZtPixMap::kFormat8);
  std::vector<unsigned short> out(kSamples);
  for (auto _ : state) {
    // The size argument counts pixels, not samples or bytes; out needs three 16-bit values for
    // each of them.
    cmsDoTransform(transform, map->GetPixMapData(), out.data(), kWidth * kHeight);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kWidth * kHeight));
  map->Delete();
  cmsDeleteTransform(transform);
  cmsCloseProfile(srgb);
}
BENCHMARK(BM_LcmsNullTransform8To16)->Unit(benchmark::kMillisecond);

void BM_Convert16To8(benchmark::State& state) {
  ZtPixMap* map = MakeImage(ZtPixMap::kFormat16);
  for (auto _ : state) {
    // This is the mirror image of BM_Convert8To16: the map starts at 16 bits and is widened again
    // with the clock stopped.
    map->ConvertPixMapFormat(ZtPixMap::kFormat8);
    state.PauseTiming();
    map->ConvertPixMapFormat(ZtPixMap::kFormat16);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kWidth * kHeight));
  map->Delete();
}
BENCHMARK(BM_Convert16To8)->Unit(benchmark::kMillisecond);

void BM_GetPixels8Of16Bit(benchmark::State& state) {
  ZtPixMap* map = MakeImage(ZtPixMap::kFormat16);
  std::vector<unsigned char> out(kSamples);
  for (auto _ : state) {
    map->GetPixels8(0, 0, kWidth, kHeight, out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kWidth * kHeight));
  map->Delete();
}
BENCHMARK(BM_GetPixels8Of16Bit)->Unit(benchmark::kMillisecond);

// encoding 0 (raw) and 1 (hexadecimal)
void BM_Save(benchmark::State& state) {
  ZtPixMap* map = MakeImage(ZtPixMap::kFormat8);
  for (auto _ : state) {
    // A new data base for each iteration keeps one save from adding to the last; its construction
    // and destruction are timed too.
    ZtDataBase db;
    map->Save(db, static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(&db);
  }
  // The rate counts the 72,000,000 image bytes for both encodings, not the length of the encoded
  // form, so the two runs compare directly.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSamples));
  map->Delete();
}
BENCHMARK(BM_Save)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state) {
  ZtPixMap* map = MakeImage(ZtPixMap::kFormat8);
  ZtDataBase db;
  // Saving happens once, outside the timing; each iteration then loads that same data base into
  // the map it came from.
  map->Save(db, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    map->Load(db);
    benchmark::DoNotOptimize(map->GetPixMapData());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSamples));
  map->Delete();
}
BENCHMARK(BM_Load)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
