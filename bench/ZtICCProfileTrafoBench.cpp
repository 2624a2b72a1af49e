// Profile transforms beside lcms2, one thread, in one run:
// - creation: our chain of the pair (device to PCS, PCS to device, relative
//   colorimetric) sampled into a link of 33 and 17 points, beside lcms2's
//   cmsCreateTransform (8 and 16 bits);
// - 16.8 Mpixel (2^24), random and run-heavy (runs of 1 to 64 equal
//   pixels), 8 and 16 bits, through those links and lcms2's transforms;
//   pairs: sRGB.icc -> compatibleWithAdobeRGB1998.icc (matrix/TRC) and
//   default_cmyk.icc -> sRGB.icc (tables);
// - 1 M colours through default_cmyk.icc's unsampled GetDCS2PCSTrafo(1, -3)
//   beside lcms2's double transform to Lab;
// - CalcDstBlackPointAdobe beside cmsDetectDestinationBlackPoint.
// Run by hand, pinned to one core:
//   taskset -c 2 build-release/bench/ZtICCProfileTrafoBench --benchmark_min_time=0.2

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtBenchInputs.h"
#include "ZtGamut/ZtLinkGenericTrafo.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtTrafoList.h"
#include "ZtMath/ZtVector.h"

namespace {

// 16,777,216 pixels per pass. At four channels of 16 bits, the input alone takes 128 MiB.
constexpr long kPixels = 1L << 24;
const char* const kSRGB = "/usr/share/color/icc/sRGB.icc";
const char* const kAdobe = "/usr/share/color/icc/compatibleWithAdobeRGB1998.icc";
const char* const kCMYK = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

// One conversion to measure. The input channel count selects lcms2's pixel format, the test pixels
// and the cached link; the output is taken to be three-channel RGB throughout.
struct PairFiles {
  const char* from;
  const char* to;
  int inputs;
};

const PairFiles kRGBPair = {kSRGB, kAdobe, 3};
const PairFiles kCMYKPair = {kCMYK, kSRGB, 4};

// Our link of the pair: the profiles read, chained and sampled.
ZtLinkGenericTrafo* NewLink(const PairFiles& pair, int grid) {
  ZtICCProfile* from = ZtICCProfile::NewFromFile(ZtFileSpec(ZtString(pair.from)));
  ZtICCProfile* to = ZtICCProfile::NewFromFile(ZtFileSpec(ZtString(pair.to)));
  // The device side comes from the source profile and the PCS side from the destination. Both
  // profiles are released right after, so the transforms must be able to live without them.
  auto* chain = new ZtTrafoList(from->GetDCS2PCSTrafo(1, ZtICCProfile::kUnsampled), to->GetPCS2DCSTrafo(1),
                                nullptr, nullptr, nullptr, nullptr, true);
  from->Delete();
  to->Delete();
  auto* link = new ZtLinkGenericTrafo();
  // Samples the chain at grid points per input channel, after which the chain is no longer needed.
  // The cost rises steeply with channels: 33 points mean 35,937 nodes for RGB but 1,185,921 for
  // CMYK.
  link->Init(*chain, grid, nullptr);
  chain->Delete();
  return link;
}

// Returns a link built on first use and kept for the rest of the run, so the 8-bit and 16-bit runs
// share it. The key is the channel count and the grid, not the file names: a second pair with the
// same number of inputs would get the first pair's link.
const ZtLinkGenericTrafo* Link(const PairFiles& pair, int grid) {
  static std::map<std::pair<int, int>, ZtLinkGenericTrafo*> links;
  ZtLinkGenericTrafo*& slot = links[{pair.inputs, grid}];
  if (!slot) slot = NewLink(pair, grid);
  return slot;
}

cmsHTRANSFORM NewLcms(const PairFiles& pair, bool sixteen) {
  cmsHPROFILE from = cmsOpenProfileFromFile(pair.from, "r");
  cmsHPROFILE to = cmsOpenProfileFromFile(pair.to, "r");
  // The format must match the element type the caller passes to cmsDoTransform, because lcms2 sees
  // untyped pointers there.
  const cmsUInt32Number in = pair.inputs == 4 ? (sixteen ? TYPE_CMYK_16 : TYPE_CMYK_8)
                                              : (sixteen ? TYPE_RGB_16 : TYPE_RGB_8);
  const cmsUInt32Number out = sixteen ? TYPE_RGB_16 : TYPE_RGB_8;
  cmsHTRANSFORM transform = cmsCreateTransform(from, in, to, out, INTENT_RELATIVE_COLORIMETRIC, 0);
  // An lcms2 transform doesn't need its profiles once it is created, so they can be closed before
  // it is returned.
  cmsCloseProfile(from);
  cmsCloseProfile(to);
  return transform;
}

template <class T>
const std::vector<T>& Pixels(int channels, bool runs) {
  // Being a static of a template, the map exists once per element type. Both libraries therefore
  // run over the very same pixels, and the time to generate them stays out of the loops.
  static std::map<std::pair<int, bool>, std::vector<T>> made;
  auto& pixels = made[{channels, runs}];
  if (pixels.empty()) pixels = ztbench::RandomPixels<T>(kPixels, channels, runs, 58);
  return pixels;
}

// Times the whole of NewLink, including reading both files; NewLcms also opens its files in each
// iteration, so the two creation times cover the same steps.
void CreateOurs(benchmark::State& state, PairFiles pair, int grid) {
  for (auto _ : state) {
    ZtLinkGenericTrafo* link = NewLink(pair, grid);
    benchmark::DoNotOptimize(link);
    link->Delete();
  }
}

void CreateLcms(benchmark::State& state, PairFiles pair, bool sixteen) {
  for (auto _ : state) {
    cmsHTRANSFORM transform = NewLcms(pair, sixteen);
    benchmark::DoNotOptimize(transform);
    cmsDeleteTransform(transform);
  }
}

// Measures our link on the shared pixels. Link, input and output are ready before the loop, so the
// time is that of matching alone.
template <class T>
void RunOurs(benchmark::State& state, PairFiles pair, int grid, bool runs) {
  const ZtLinkGenericTrafo* link = Link(pair, grid);
  const std::vector<T>& in = Pixels<T>(pair.inputs, runs);
  std::vector<T> out(static_cast<size_t>(kPixels) * 3);
  for (auto _ : state) {
    // The branch is chosen at compile time, so the call that doesn't fit T is never instantiated.
    // The const_cast suits the parameter type; the input is the shared cache, and later benchmarks
    // rely on it staying unchanged.
    if constexpr (sizeof(T) == 1)
      link->Match8(kPixels, const_cast<T*>(in.data()), out.data(), 0, 0, nullptr);
    else
      link->Match16(kPixels, const_cast<T*>(in.data()), out.data(), 0, 0, nullptr);
    benchmark::DoNotOptimize(out.data());
  }
  // Items are pixels, so the reported rate is pixels per second and can be compared directly
  // between 8 and 16 bits and between the libraries.
  state.SetItemsProcessed(state.iterations() * kPixels);
}

// The counterpart of RunOurs. The size of T picks the lcms2 format, which keeps the transform in
// step with the buffers, and the transform is created outside the loop.
template <class T>
void RunLcms(benchmark::State& state, PairFiles pair, bool runs) {
  cmsHTRANSFORM transform = NewLcms(pair, sizeof(T) == 2);
  const std::vector<T>& in = Pixels<T>(pair.inputs, runs);
  std::vector<T> out(static_cast<size_t>(kPixels) * 3);
  for (auto _ : state) {
    cmsDoTransform(transform, in.data(), out.data(), static_cast<cmsUInt32Number>(kPixels));
    benchmark::DoNotOptimize(out.data());
  }
  cmsDeleteTransform(transform);
  state.SetItemsProcessed(state.iterations() * kPixels);
}

constexpr long kColours = 1000000;

// Random inks from 0 to 100 percent, the range lcms2 also uses for CMYK in doubles, so both
// benchmarks can take the values as they are. The fixed seed gives both the same colours.
std::vector<double> CMYKColours() {
  std::vector<double> colours(static_cast<size_t>(kColours) * 4);
  std::mt19937 rng(58);
  std::uniform_real_distribution<double> ink(0.0, 100.0);
  for (double& v : colours) v = ink(rng);
  return colours;
}

void BM_CMYKToPCS1M_Ours(benchmark::State& state) {
  ZtICCProfile* profile = ZtICCProfile::NewFromFile(ZtFileSpec(ZtString(kCMYK)));
  ZtTrafo* trafo = profile->GetDCS2PCSTrafo(1, ZtICCProfile::kUnsampled);
  // The profile goes before the loop, while the transform stays in use until its own Delete.
  profile->Delete();
  const std::vector<double> colours = CMYKColours();
  for (auto _ : state) {
    double sum = 0.0;
    for (long i = 0; i < kColours; ++i) {
      const double* c = &colours[static_cast<size_t>(i) * 4];
      // Adding up one component of each result keeps the work from being optimised away. Building
      // the input vector is part of the measured time here, whereas lcms2 converts the whole array
      // in one call.
      sum += trafo->Transform(ZtVector(4, ZtSpace::CMYK, c[0], c[1], c[2], c[3]))[0];
    }
    benchmark::DoNotOptimize(sum);
  }
  trafo->Delete();
}
BENCHMARK(BM_CMYKToPCS1M_Ours)->Unit(benchmark::kMillisecond);

void BM_CMYKToPCS1M_Lcms2(benchmark::State& state) {
  cmsHPROFILE cmyk = cmsOpenProfileFromFile(kCMYK, "r");
  // A null white point makes lcms2 use D50, the white of the ICC connection space.
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  cmsHTRANSFORM transform =
      cmsCreateTransform(cmyk, TYPE_CMYK_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  const std::vector<double> colours = CMYKColours();
  std::vector<double> out(static_cast<size_t>(kColours) * 3);
  for (auto _ : state) {
    cmsDoTransform(transform, colours.data(), out.data(), static_cast<cmsUInt32Number>(kColours));
    benchmark::DoNotOptimize(out.data());
  }
  cmsDeleteTransform(transform);
  cmsCloseProfile(cmyk);
  cmsCloseProfile(lab);
}
BENCHMARK(BM_CMYKToPCS1M_Lcms2)->Unit(benchmark::kMillisecond);

void BM_DestinationBlack_Ours(benchmark::State& state) {
  ZtICCProfile* profile = ZtICCProfile::NewFromFile(ZtFileSpec(ZtString(kCMYK)));
  // Intent 1 is relative colorimetric, the same as in the lcms2 benchmark below. The profile is
  // opened once, so the time covers the black point search without the file access.
  for (auto _ : state) benchmark::DoNotOptimize(profile->CalcDstBlackPointAdobe(1, nullptr));
  profile->Delete();
}
BENCHMARK(BM_DestinationBlack_Ours)->Unit(benchmark::kMillisecond);

void BM_DestinationBlack_Lcms2(benchmark::State& state) {
  cmsHPROFILE cmyk = cmsOpenProfileFromFile(kCMYK, "r");
  for (auto _ : state) {
    cmsCIEXYZ black;
    benchmark::DoNotOptimize(cmsDetectDestinationBlackPoint(&black, cmyk, INTENT_RELATIVE_COLORIMETRIC, 0));
  }
  cmsCloseProfile(cmyk);
}
BENCHMARK(BM_DestinationBlack_Lcms2)->Unit(benchmark::kMillisecond);

// Registers the combinations at run time, with names such as "ours/rgb33/random/8" and
// "lcms2/cmyk/create/16". There are 32: for each pair, five per grid size for ours and six for
// lcms2. A prefix such as "ours/cmyk" can then serve as a filter.
void Register() {
  struct Named {
    PairFiles pair;
    const char* name;
  };
  for (const Named& n : {Named{kRGBPair, "rgb"}, Named{kCMYKPair, "cmyk"}}) {
    const std::string name = n.name;
    // The lambdas run long after this function has returned, so they capture by value. The copied
    // struct holds pointers to string literals, which stay valid.
    const PairFiles pair = n.pair;
    for (int grid : {33, 17}) {
      const std::string stem = "ours/" + name + std::to_string(grid) + "/";
      // The name is a temporary string, which is fine because the library keeps its own copy.
      benchmark::RegisterBenchmark((stem + "create").c_str(), [=](benchmark::State& s) {
        CreateOurs(s, pair, grid);
      })->Unit(benchmark::kMillisecond);
      for (bool runs : {false, true}) {
        const std::string data = runs ? "runs/" : "random/";
        benchmark::RegisterBenchmark((stem + data + "8").c_str(), [=](benchmark::State& s) {
          RunOurs<uint8_t>(s, pair, grid, runs);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((stem + data + "16").c_str(), [=](benchmark::State& s) {
          RunOurs<uint16_t>(s, pair, grid, runs);
        })->Unit(benchmark::kMillisecond);
      }
    }
    const std::string stem = "lcms2/" + name + "/";
    // lcms2 chooses its own table size, so its benchmarks have no grid in the name and vary in bit
    // depth even for creation.
    for (bool sixteen : {false, true}) {
      benchmark::RegisterBenchmark((stem + "create/" + (sixteen ? "16" : "8")).c_str(), [=](benchmark::State& s) {
        CreateLcms(s, pair, sixteen);
      })->Unit(benchmark::kMillisecond);
    }
    for (bool runs : {false, true}) {
      const std::string data = runs ? "runs/" : "random/";
      benchmark::RegisterBenchmark((stem + data + "8").c_str(), [=](benchmark::State& s) {
        RunLcms<uint8_t>(s, pair, runs);
      })->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark((stem + data + "16").c_str(), [=](benchmark::State& s) {
        RunLcms<uint16_t>(s, pair, runs);
      })->Unit(benchmark::kMillisecond);
    }
  }
}

// Initialising this constant runs Register before main, so the benchmarks are known when the
// library starts them. The comma expression supplies the bool, as Register returns nothing. The
// pair constants it reads are initialised at compile time, so they are ready by then.
const bool kRegistered = (Register(), true);

}  // namespace
