// Gamut hulls and the CIE separation:
//   hull building (CalcGamutPoints) and GamutVolume of colord's sRGB.icc and
//   AdobeRGB1998.icc through lcms2 (relative colorimetric to Lab), and
//   10,000 CalcBorderDistance queries on the sRGB hull: no outside tool runs
//   these searches, so their figures stand alone;
//   100,000 kind-2 separations of Lab colours for Ghostscript's
//   default_cmyk.icc beside lcms2's own Lab -> CMYK transform of that
//   profile (float), the job a profile's B2A table does.

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <memory>
#include <random>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtGamut/ZtCIESeparation.h"
#include "ZtGamut/ZtGamut.h"
#include "support/ZtLcmsTrafo.h"

namespace {

const char* const kSRGB = "/usr/share/color/icc/colord/sRGB.icc";
const char* const kAdobeRGB = "/usr/share/color/icc/colord/AdobeRGB1998.icc";
const char* const kDefaultCMYK = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

// A device profile to lcms2's Lab, relative colorimetric; null when the
// profile is missing.
std::unique_ptr<zttest::LcmsTrafo> ToLab(const char* path) {
  cmsHPROFILE device = cmsOpenProfileFromFile(path, "r");
  if (!device) return nullptr;
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  auto trafo = std::make_unique<zttest::LcmsTrafo>(device, lab, INTENT_RELATIVE_COLORIMETRIC, false);
  cmsCloseProfile(lab);
  cmsCloseProfile(device);
  if (!trafo->Ready()) return nullptr;
  return trafo;
}

// Lab colours spread over the usual range, the same every run.
std::vector<ZtVector> LabColours(int n) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> L(5, 95), ab(-60, 60);
  std::vector<ZtVector> colours;
  for (int i = 0; i < n; ++i) colours.emplace_back(3, ZtSpace::Lab, L(random), ab(random), ab(random));
  return colours;
}

void BuildHull(benchmark::State& state, const char* path) {
  auto device = ToLab(path);
  if (!device) {
    state.SkipWithError("profile missing");
    return;
  }
  for (auto _ : state) {
    ZtGamut hull;
    hull.CalcGamutPoints(device.get(), 0);
    benchmark::DoNotOptimize(hull.GetMaxPoints().Width());
  }
}

void Volume(benchmark::State& state, const char* path) {
  auto device = ToLab(path);
  if (!device) {
    state.SkipWithError("profile missing");
    return;
  }
  ZtGamut hull;
  hull.CalcGamutPoints(device.get(), 0);
  for (auto _ : state) benchmark::DoNotOptimize(hull.GamutVolume(nullptr, nullptr, nullptr, nullptr));
}

void BM_CalcGamutPoints_sRGB(benchmark::State& state) {
  BuildHull(state, kSRGB);
}
void BM_CalcGamutPoints_AdobeRGB(benchmark::State& state) {
  BuildHull(state, kAdobeRGB);
}
void BM_GamutVolume_sRGB(benchmark::State& state) {
  Volume(state, kSRGB);
}
void BM_GamutVolume_AdobeRGB(benchmark::State& state) {
  Volume(state, kAdobeRGB);
}
BENCHMARK(BM_CalcGamutPoints_sRGB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalcGamutPoints_AdobeRGB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GamutVolume_sRGB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GamutVolume_AdobeRGB)->Unit(benchmark::kMillisecond);

void BM_CalcBorderDistance_10000(benchmark::State& state) {
  auto device = ToLab(kSRGB);
  if (!device) {
    state.SkipWithError("profile missing");
    return;
  }
  ZtGamut hull;
  hull.CalcGamutPoints(device.get(), 0);
  const std::vector<ZtVector> colours = LabColours(10000);
  const ZtVector centre;
  for (auto _ : state) {
    double sum = 0;
    for (const ZtVector& c : colours) sum += hull.CalcBorderDistance(c, centre, nullptr);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_CalcBorderDistance_10000)->Unit(benchmark::kMillisecond);

constexpr int kSeparations = 100000;

void BM_CIESeparation2_LabToCMYK_100000(benchmark::State& state) {
  auto printer = ToLab(kDefaultCMYK);
  if (!printer) {
    state.SkipWithError("profile missing");
    return;
  }
  ZtCIESeparation separation(2);
  separation.Setup(printer.get());
  const std::vector<ZtVector> colours = LabColours(kSeparations);
  for (auto _ : state) {
    double sum = 0;
    for (const ZtVector& c : colours) sum += separation.Transform(c)[0];
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_CIESeparation2_LabToCMYK_100000)->Unit(benchmark::kMillisecond);

void BM_Lcms2_LabToCMYK_100000(benchmark::State& state) {
  cmsHPROFILE printer = cmsOpenProfileFromFile(kDefaultCMYK, "r");
  if (!printer) {
    state.SkipWithError("profile missing");
    return;
  }
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  cmsHTRANSFORM transform =
      cmsCreateTransform(lab, TYPE_Lab_FLT, printer, TYPE_CMYK_FLT, INTENT_RELATIVE_COLORIMETRIC, 0);
  const std::vector<ZtVector> colours = LabColours(kSeparations);
  std::vector<float> in, out(4 * kSeparations);
  for (const ZtVector& c : colours)
    for (int i = 0; i < 3; ++i) in.push_back(static_cast<float>(c[i]));
  for (auto _ : state) {
    cmsDoTransform(transform, in.data(), out.data(), kSeparations);
    benchmark::DoNotOptimize(out.data());
  }
  cmsDeleteTransform(transform);
  cmsCloseProfile(lab);
  cmsCloseProfile(printer);
}
BENCHMARK(BM_Lcms2_LabToCMYK_100000)->Unit(benchmark::kMillisecond);

}  // namespace
