// A million XYZ colours through TransformMatrix of the perceptual, absolute,
// relative and minimum compressions and the black compensation (made as the
// profile code makes them: options 1, from the black of a profile whose tone
// curves lift it to a zero black, D50 whites), beside lcms2's float relative
// transform with black-point compensation from that profile to its XYZ
// profile.
#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <vector>

#include "ZtBenchInputs.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtModels/ZtXYZTrafoBase.h"
#include "support/ZtLcmsLiftedBlack.h"

namespace {

constexpr int kColours = 1000000;
constexpr double kLift = 0.02;

// Device colours on 0..1, three per colour.
const std::vector<double>& DeviceColours() {
  static const std::vector<double> rgb = ztbench::SpreadColours(kColours, 1.0);
  return rgb;
}

// The XYZ (white Y = 100) of the device colours through the profile, one
// colour per column, and the black lcms2 detects in it.
struct Source {
  ZtMatrix xyz;
  ZtVector black;
};

const Source& SourceColours() {
  static const Source source = [] {
    cmsHPROFILE rgb = zttest::LcmsLiftedBlackProfile(kLift);
    cmsCIEXYZ black;
    cmsDetectBlackPoint(&black, rgb, INTENT_RELATIVE_COLORIMETRIC, 0);
    cmsHTRANSFORM t = zttest::LcmsRGBToXYZTransform(rgb, TYPE_RGB_DBL, TYPE_XYZ_DBL, false, true);
    cmsCloseProfile(rgb);
    std::vector<double> out(3L * kColours);
    cmsDoTransform(t, DeviceColours().data(), out.data(), kColours);
    cmsDeleteTransform(t);
    Source s{ZtMatrix(3, kColours, ZtSpace::XYZ),
             ZtVector(3, ZtSpace::XYZ, 100 * black.X, 100 * black.Y, 100 * black.Z)};
    for (long i = 0; i < kColours; ++i)
      for (int r = 0; r < 3; ++r) s.xyz.Value(r, static_cast<int>(i)) = 100 * out[3 * i + r];
    return s;
  }();
  return source;
}

void BM_Rendering(benchmark::State& state, int code) {
  const Source& source = SourceColours();
  ZtXYZTrafoBase* rendering = ZtXYZTrafoBase::New(code, 1);
  rendering->Init(source.black, D50XYZ(), ZeroXYZ(), D50XYZ());
  for (auto _ : state) benchmark::DoNotOptimize(rendering->TransformMatrix(source.xyz, nullptr));
  state.SetItemsProcessed(state.iterations() * kColours);
  rendering->Delete();
}
BENCHMARK_CAPTURE(BM_Rendering, Perceptual, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Rendering, AbsoluteCompression, 16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Rendering, RelativeCompression, 15)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Rendering, MinimumCompression, 28)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Rendering, BlackCompensation, 10)->Unit(benchmark::kMillisecond);

void BM_LcmsRelativeWithBlackPointCompensation(benchmark::State& state) {
  cmsHPROFILE rgb = zttest::LcmsLiftedBlackProfile(kLift);
  cmsHTRANSFORM t = zttest::LcmsRGBToXYZTransform(rgb, TYPE_RGB_FLT, TYPE_XYZ_FLT, true, true);
  cmsCloseProfile(rgb);
  const std::vector<double>& device = DeviceColours();
  const std::vector<float> in(device.begin(), device.end());
  std::vector<float> out(3L * kColours);
  for (auto _ : state) {
    cmsDoTransform(t, in.data(), out.data(), kColours);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kColours);
  cmsDeleteTransform(t);
}
BENCHMARK(BM_LcmsRelativeWithBlackPointCompensation)->Unit(benchmark::kMillisecond);

}  // namespace
