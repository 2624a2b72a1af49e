// A million colours RGB to Lab and Lab to CMYK through the default colour
// converter, beside lcms2's cmsDoTransform over an equivalent matrix-shaper
// profile (gamma 2.0, the same D50 primaries), in the same run.
#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <vector>

#include "ZtBenchInputs.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtMath/ZtMatrix.h"

namespace {

constexpr int kColours = 1000000;

// The inputs come from a function of index and channel, so repeated calls give the same matrix.
// The factor 255 brings them to this library's RGB scale, while the lcms2 benchmark asks for its
// colours with a scale of 1.0.
ZtMatrix RandomRGB() {
  ZtMatrix m(3, kColours, ZtSpace::RGB);
  for (long i = 0; i < kColours; ++i)
    for (int c = 0; c < 3; ++c) m.Value(c, static_cast<int>(i)) = 255 * ztbench::SpreadInput(i, c);
  return m;
}

void BM_ZtRGB2Lab(benchmark::State& state) {
  const ZtMatrix rgb = RandomRGB();
  for (auto _ : state) benchmark::DoNotOptimize(ZtColorConversionMatrix(ZtSpace::Lab, rgb));
  state.SetItemsProcessed(state.iterations() * kColours);
}
BENCHMARK(BM_ZtRGB2Lab)->Unit(benchmark::kMillisecond);

void BM_ZtLab2CMYK(benchmark::State& state) {
  // The Lab input is prepared before the loop, so only the step to CMYK is timed.
  const ZtMatrix lab = ZtColorConversionMatrix(ZtSpace::Lab, RandomRGB());
  for (auto _ : state) benchmark::DoNotOptimize(ZtColorConversionMatrix(ZtSpace::CMYK, lab));
  state.SetItemsProcessed(state.iterations() * kColours);
}
BENCHMARK(BM_ZtLab2CMYK)->Unit(benchmark::kMillisecond);

// The built-in display model as an ICC matrix-shaper profile.
cmsHPROFILE ModelProfile() {
  // Each column of the matrix is the XYZ of one primary. Dividing X and Y by X + Y + Z gives the
  // chromaticity x and y, and dividing Y by 100 moves the luminance from a scale of 100 to a scale
  // of 1.
  const ZtMatrix& m = RGBNorm2D50XYZ();
  cmsCIExyYTRIPLE primaries;
  cmsCIExyY* p[3] = {&primaries.Red, &primaries.Green, &primaries.Blue};
  for (int c = 0; c < 3; ++c) {
    const double sum = m(0, c) + m(1, c) + m(2, c);
    *p[c] = {m(0, c) / sum, m(1, c) / sum, m(1, c) / 100};
  }
  cmsCIExyY white = {96.42 / 279.91, 100 / 279.91, 1.0};
  cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.0);
  // All three channels share one curve object. The profile stores its own copies, so the curve is
  // freed exactly once, after the profile has been created.
  cmsToneCurve* curves[3] = {gamma, gamma, gamma};
  cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
  cmsFreeToneCurve(gamma);
  return profile;
}

void BM_LcmsRGB2Lab(benchmark::State& state) {
  const std::vector<double> rgb = ztbench::SpreadColours(kColours, 1.0);
  std::vector<double> lab(3 * kColours);
  cmsHPROFILE source = ModelProfile();
  cmsHPROFILE destination = cmsCreateLab4Profile(nullptr);
  // TYPE_RGB_DBL and TYPE_Lab_DBL describe interleaved doubles, three per colour, which is why the
  // output buffer holds 3 * kColours values. The flag turns off the cache of the last converted
  // pixel, so repeated colours would gain nothing.
  cmsHTRANSFORM transform = cmsCreateTransform(source, TYPE_RGB_DBL, destination, TYPE_Lab_DBL,
                                               INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
  for (auto _ : state) {
    cmsDoTransform(transform, rgb.data(), lab.data(), kColours);
    benchmark::DoNotOptimize(lab.data());
  }
  state.SetItemsProcessed(state.iterations() * kColours);
  cmsDeleteTransform(transform);
  cmsCloseProfile(source);
  cmsCloseProfile(destination);
}
BENCHMARK(BM_LcmsRGB2Lab)->Unit(benchmark::kMillisecond);

}  // namespace
