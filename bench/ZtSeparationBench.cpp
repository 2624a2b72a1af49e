// Separations and ink limits, 1 M colours per iteration:
//   CMY -> CMYK through the GCR, smooth GCR and learned-black separations
//   (the learned black from Ghostscript's default_cmyk.icc through lcms2),
//   no outside tool separating the same way, so their figures stand alone;
//   ink limiting to a total of 300 by ZtInkLimitTrafo beside lcms2's
//   ink-limiting device link (cmsDoTransform, 16-bit CMYK).

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtGamut/ZtColorSeparation.h"
#include "ZtGamut/ZtInkLimitTrafo.h"
#include "support/ZtLcmsTrafo.h"

namespace {

constexpr int kColours = 1 << 20;
// Must stay a power of two, because the loops pick colours with i & (kDistinct - 1): index 4097
// becomes 1. Each colour is used 256 times in an iteration.
constexpr int kDistinct = 4096;

std::vector<ZtVector> RandomColours(unsigned long type, int dim) {
  // The fixed seed repeats the same colours in every run, so the separations are compared on equal
  // input.
  std::mt19937 random(52);
  std::uniform_real_distribution<double> ink(0, 100);
  std::vector<ZtVector> colours;
  for (int i = 0; i < kDistinct; ++i) {
    ZtVector v(dim, type);
    for (int c = 0; c < dim; ++c) v[c] = ink(random);
    colours.push_back(v);
  }
  return colours;
}

// The timed loop shared by the three separations. Each caller finishes its setup first, so only
// the calls to CMY2CMYK and the colour lookup are measured.
void Separate(benchmark::State& state, ZtColorSeparationBase& separation) {
  const std::vector<ZtVector> colours = RandomColours(ZtSpace::CMY, 3);
  for (auto _ : state) {
    for (int i = 0; i < kColours; ++i) benchmark::DoNotOptimize(separation.CMY2CMYK(colours[i & (kDistinct - 1)]));
  }
  state.SetItemsProcessed(state.iterations() * kColours);
}

void GCRSeparation(benchmark::State& state) {
  ZtGCRSeparation s(ZtVector(4, ZtSpace::CMYK, 85.0, 80.0, 80.0, 95.0), 2, 10, 100, 300);
  Separate(state, s);
}

void SmoothSeparation(benchmark::State& state) {
  // The same arguments as for GCRSeparation, so the two figures differ by the method alone.
  ZtSmoothSeparation s(ZtVector(4, ZtSpace::CMYK, 85.0, 80.0, 80.0, 95.0), 2, 10, 100, 300);
  Separate(state, s);
}

void CustomSeparation(benchmark::State& state) {
  zttest::LcmsProfilePtr cmyk = zttest::OpenLcmsProfile("/usr/share/color/icc/ghostscript/default_cmyk.icc");
  if (!cmyk) {
    state.SkipWithError("default_cmyk.icc (libgs-common) is missing");
    // Returns before the loop, since no transform can be built without the profile.
    return;
  }
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  zttest::LcmsTrafo printer(lab, cmyk.get(), INTENT_RELATIVE_COLORIMETRIC, true);
  cmsCloseProfile(lab);
  ZtCustomSeparation s(ZtVector(), 300);
  // The separation is given a pointer to the printer transform. That object is declared before s
  // and so is destroyed after it.
  s.Init(&printer, ZtVector(), 300);
  Separate(state, s);
}

void InkLimit(benchmark::State& state) {
  ZtInkLimitTrafo t;
  t.SetTotalInk(300, 0);
  // Four inks drawn evenly from 0 to 100 exceed a sum of 300 in about one case of 24, so most of
  // these colours are already under the limit.
  const std::vector<ZtVector> colours = RandomColours(ZtSpace::CMYK, 4);
  for (auto _ : state) {
    for (int i = 0; i < kColours; ++i) benchmark::DoNotOptimize(t.Transform(colours[i & (kDistinct - 1)]));
  }
  state.SetItemsProcessed(state.iterations() * kColours);
}

void LcmsInkLimit(benchmark::State& state) {
  cmsHPROFILE link = cmsCreateInkLimitingDeviceLink(cmsSigCmykData, 300);
  // A device link holds both ends of the conversion, CMYK to CMYK here, so there is no output
  // profile to pass.
  cmsHTRANSFORM xf = cmsCreateTransform(link, TYPE_CMYK_16, nullptr, TYPE_CMYK_16, INTENT_PERCEPTUAL, 0);
  std::vector<uint16_t> in(4 * kDistinct), out(4 * kDistinct);
  std::mt19937 random(52);
  // The full 16-bit range stands for 0 to 100 percent ink. The spread is that of InkLimit's
  // colours, though the individual colours differ.
  std::uniform_int_distribution<int> ink(0, 65535);
  for (auto& v : in) v = static_cast<uint16_t>(ink(random));
  for (auto _ : state) {
    // One colour per call, as ours limits one colour per call.
    for (int i = 0; i < kColours; ++i) {
      const int j = i & (kDistinct - 1);
      // Colours lie one after another with four values each, so j = 1 reads and writes elements 4
      // to 7.
      cmsDoTransform(xf, &in[4 * j], &out[4 * j], 1);
    }
    // Makes the compiler treat the results in memory as used, since nothing here reads them.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kColours);
  cmsDeleteTransform(xf);
  cmsCloseProfile(link);
}

}  // namespace

BENCHMARK(GCRSeparation)->Unit(benchmark::kMillisecond);
BENCHMARK(SmoothSeparation)->Unit(benchmark::kMillisecond);
BENCHMARK(CustomSeparation)->Unit(benchmark::kMillisecond);
BENCHMARK(InkLimit)->Unit(benchmark::kMillisecond);
BENCHMARK(LcmsInkLimit)->Unit(benchmark::kMillisecond);
