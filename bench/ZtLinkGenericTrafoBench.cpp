// Pixels through sampled links beside lcms2's optimised transforms of the
// same profile pairs, one thread, 16.8 Mpixel (2^24) per run:
// - RGB -> RGB links of 17 and 33 points sampled from our matrix/TRC chain
//   sRGB.icc -> compatibleWithAdobeRGB1998.icc (icc-profiles-free);
// - CMYK -> RGB links of 9 and 17 points sampled through the lcms2 adaptor
//   from default_cmyk.icc (libgs-common) -> sRGB.icc;
// 8, 8 -> 16 and 16 bits, interleaved and planar, on random pixels and on
// run-heavy ones (runs of 1 to 64 equal pixels). lcms2 runs cmsDoTransform
// (default flags: its optimised 8- and 16-bit paths) on the same data. Run
// by hand, pinned to one core:
//   taskset -c 2 build-release/bench/ZtLinkGenericTrafoBench --benchmark_min_time=0.2
// Our links run in the widest kernel form the processor has (scalar, sse2,
// avx2, avx512), named in the output's head and in each of our rows' label;
// ZT_LINK_KERNEL caps it, for instance to the SSE2 baseline:
//   ZT_LINK_KERNEL=sse2 taskset -c 2 build-release/bench/ZtLinkGenericTrafoBench

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ZtBenchInputs.h"
#include "ZtGamut/ZtLinkGenericTrafo.h"
#include "ZtGamut/ZtLinkKernelChoice.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtTrafoList.h"
#include "support/ZtLcmsTrafo.h"

namespace {

constexpr long kPixels = 1L << 24;
const char* const kSRGB = "/usr/share/color/icc/sRGB.icc";
const char* const kAdobe = "/usr/share/color/icc/compatibleWithAdobeRGB1998.icc";
const char* const kCMYK = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

enum class Pair { kRGB, kCMYK };
enum class Bits { k8, k816, k16 };

int Inputs(Pair p) {
  return p == Pair::kRGB ? 3 : 4;
}

// Our links, built once each.
const ZtLinkGenericTrafo* Link(Pair pair, int grid) {
  static std::map<std::pair<int, int>, std::unique_ptr<ZtLinkGenericTrafo>> links;
  auto& slot = links[{static_cast<int>(pair), grid}];
  if (slot) return slot.get();
  slot = std::make_unique<ZtLinkGenericTrafo>();
  if (pair == Pair::kRGB) {
    ZtICCProfile* from = ZtICCProfile::NewFromFile(ZtFileSpec(ZtString(kSRGB)));
    ZtICCProfile* to = ZtICCProfile::NewFromFile(ZtFileSpec(ZtString(kAdobe)));
    ZtTrafoList chain(from->GetDCS2PCSTrafo(1, ZtICCProfile::kUnsampled), to->GetPCS2DCSTrafo(1), nullptr,
                      nullptr, nullptr, nullptr, true);
    from->Delete();
    to->Delete();
    slot->Init(chain, grid, nullptr);
  } else {
    cmsHPROFILE cmyk = cmsOpenProfileFromFile(kCMYK, "r");
    cmsHPROFILE srgb = cmsOpenProfileFromFile(kSRGB, "r");
    zttest::LcmsTrafo adaptor(cmyk, srgb, INTENT_RELATIVE_COLORIMETRIC, true);
    slot->Init(adaptor, grid, nullptr);
    cmsCloseProfile(cmyk);
    cmsCloseProfile(srgb);
  }
  return slot.get();
}

// The pixels of one run, made once per kind: random, or runs of equal pixels.
template <class T>
const std::vector<T>& Pixels(int channels, bool runs) {
  static std::map<std::pair<int, bool>, std::vector<T>> made;
  auto& pixels = made[{channels, runs}];
  if (pixels.empty()) pixels = ztbench::RandomPixels<T>(kPixels, channels, runs, 44);
  return pixels;
}

// The same pixels as planes: channel c from element c * kPixels on.
template <class T>
const std::vector<T>& Planar(int channels, bool runs) {
  static std::map<std::pair<int, bool>, std::vector<T>> made;
  auto& planes = made[{channels, runs}];
  if (!planes.empty()) return planes;
  const std::vector<T>& pixels = Pixels<T>(channels, runs);
  planes.resize(pixels.size());
  for (long p = 0; p < kPixels; ++p)
    for (int c = 0; c < channels; ++c) planes[c * kPixels + p] = pixels[p * channels + c];
  return planes;
}

template <class TIn, class TOut>
void RunOurs(benchmark::State& state, Pair pair, int grid, Bits bits, bool planar, bool runs) {
  const ZtLinkGenericTrafo* link = Link(pair, grid);
  const int n = Inputs(pair);
  const std::vector<TIn>& in = planar ? Planar<TIn>(n, runs) : Pixels<TIn>(n, runs);
  std::vector<TOut> out(static_cast<size_t>(kPixels) * 3);
  const TIn* inPlanes[4];
  TOut* outPlanes[3];
  long inSteps[4] = {1, 1, 1, 1};
  long outSteps[3] = {1, 1, 1};
  for (int c = 0; c < n; ++c) inPlanes[c] = in.data() + c * kPixels;
  for (int c = 0; c < 3; ++c) outPlanes[c] = out.data() + c * kPixels;
  for (auto _ : state) {
    if (bits == Bits::k8) {
      if constexpr (sizeof(TIn) == 1 && sizeof(TOut) == 1) {
        if (planar) {
          link->MatchPlanes8(kPixels, inPlanes, outPlanes, inSteps, outSteps, nullptr);
        } else {
          link->Match8(kPixels, const_cast<TIn*>(in.data()), out.data(), 0, 0, nullptr);
        }
      }
    } else if (bits == Bits::k816) {
      if constexpr (sizeof(TIn) == 1 && sizeof(TOut) == 2) {
        if (planar) {
          link->MatchPlanes8To16(kPixels, inPlanes, outPlanes, inSteps, outSteps, nullptr);
        } else {
          link->Match8To16(kPixels, in.data(), out.data(), 0, 0, nullptr);
        }
      }
    } else if constexpr (sizeof(TIn) == 2 && sizeof(TOut) == 2) {
      if (planar) {
        link->MatchPlanes16(kPixels, inPlanes, outPlanes, inSteps, outSteps, nullptr);
      } else {
        link->Match16(kPixels, const_cast<TIn*>(in.data()), out.data(), 0, 0, nullptr);
      }
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kPixels);
  state.SetLabel(ZtLinkKernelChoice::Name(ZtLinkKernelChoice::Current()));
}

cmsUInt32Number LcmsFormat(Pair pair, bool sixteen, bool planar, bool input) {
  if (input && pair == Pair::kCMYK) {
    if (sixteen) return planar ? TYPE_CMYK_16_PLANAR : TYPE_CMYK_16;
    return planar ? TYPE_CMYK_8_PLANAR : TYPE_CMYK_8;
  }
  if (sixteen) return planar ? TYPE_RGB_16_PLANAR : TYPE_RGB_16;
  return planar ? TYPE_RGB_8_PLANAR : TYPE_RGB_8;
}

template <class T>
void RunLcms(benchmark::State& state, Pair pair, bool planar, bool runs) {
  const bool sixteen = sizeof(T) == 2;
  cmsHPROFILE from = cmsOpenProfileFromFile(pair == Pair::kRGB ? kSRGB : kCMYK, "r");
  cmsHPROFILE to = cmsOpenProfileFromFile(pair == Pair::kRGB ? kAdobe : kSRGB, "r");
  cmsHTRANSFORM transform =
      cmsCreateTransform(from, LcmsFormat(pair, sixteen, planar, true), to,
                         LcmsFormat(pair, sixteen, planar, false), INTENT_RELATIVE_COLORIMETRIC, 0);
  cmsCloseProfile(from);
  cmsCloseProfile(to);
  if (!transform) {
    state.SkipWithError("lcms2 refused the pair");
    return;
  }
  const int n = Inputs(pair);
  const std::vector<T>& in = planar ? Planar<T>(n, runs) : Pixels<T>(n, runs);
  std::vector<T> out(static_cast<size_t>(kPixels) * 3);
  for (auto _ : state) {
    cmsDoTransform(transform, in.data(), out.data(), static_cast<cmsUInt32Number>(kPixels));
    benchmark::DoNotOptimize(out.data());
  }
  cmsDeleteTransform(transform);
  state.SetItemsProcessed(state.iterations() * kPixels);
}

void Register() {
  // The kernel form in use heads the output; ZT_LINK_KERNEL caps it.
  benchmark::AddCustomContext("link kernel", ZtLinkKernelChoice::Name(ZtLinkKernelChoice::Current()));
  for (bool runs : {false, true}) {
    const std::string data = runs ? "runs" : "random";
    for (bool planar : {false, true}) {
      const std::string layout = planar ? "planar" : "interleaved";
      struct Ours {
        Pair pair;
        int grid;
        const char* name;
      };
      for (const Ours& o : {Ours{Pair::kRGB, 17, "rgb17"}, Ours{Pair::kRGB, 33, "rgb33"},
                            Ours{Pair::kCMYK, 9, "cmyk9"}, Ours{Pair::kCMYK, 17, "cmyk17"}}) {
        const std::string stem = std::string("ours/") + o.name + "/" + data + "/" + layout + "/";
        benchmark::RegisterBenchmark((stem + "8").c_str(), [=](benchmark::State& s) {
          RunOurs<uint8_t, uint8_t>(s, o.pair, o.grid, Bits::k8, planar, runs);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((stem + "8to16").c_str(), [=](benchmark::State& s) {
          RunOurs<uint8_t, uint16_t>(s, o.pair, o.grid, Bits::k816, planar, runs);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((stem + "16").c_str(), [=](benchmark::State& s) {
          RunOurs<uint16_t, uint16_t>(s, o.pair, o.grid, Bits::k16, planar, runs);
        })->Unit(benchmark::kMillisecond);
      }
      for (Pair pair : {Pair::kRGB, Pair::kCMYK}) {
        const std::string stem =
            std::string("lcms2/") + (pair == Pair::kRGB ? "rgb" : "cmyk") + "/" + data + "/" + layout + "/";
        benchmark::RegisterBenchmark((stem + "8").c_str(), [=](benchmark::State& s) {
          RunLcms<uint8_t>(s, pair, planar, runs);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((stem + "16").c_str(), [=](benchmark::State& s) {
          RunLcms<uint16_t>(s, pair, planar, runs);
        })->Unit(benchmark::kMillisecond);
      }
    }
  }
}

const bool kRegistered = (Register(), true);

}  // namespace
