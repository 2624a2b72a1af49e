// Video-card curves of 256 samples from a measured display model (targets
// 6500 K, gamma 2.2, 100 cd/m²), on a model without and with the RGB
// correction (whose inverse is a numerical search), beside lcms2 building a
// matrix/TRC profile of the same primaries and tone curves and inverting it
// for the same 256 target grays.
#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtModels/MonitorCalibrator.h"
#include "ZtModels/ZtMonitorCalibrationSettings.h"
#include "ZtModels/ZtMonitorTrafo.h"
#include "ZtModels/ZtRGBXYZBaseTrafo.h"

namespace {

constexpr int kSamples = 256;

// A display with additive channels of their own gammas over a flare black.
ZtVector Measure(const ZtVector& rgb) {
  const ZtVector primaries[3] = {ZtVector(3, ZtSpace::XYZ, 62, 32, 3), ZtVector(3, ZtSpace::XYZ, 52, 106, 17),
                                 ZtVector(3, ZtSpace::XYZ, 30, 12, 160)};
  const double gammas[3] = {2.35, 2.45, 2.25};
  ZtVector xyz(3, ZtSpace::XYZ, 0.25, 0.27, 0.33);
  for (int c = 0; c < 3; ++c) xyz += primaries[c] * std::pow(rgb[c] / 255, gammas[c]);
  return xyz;
}

// The model built from a gray ramp and a 5 x 5 x 5 grid of that display.
void BuildModel(ZtMonitorTrafo& model, bool withCorrection) {
  const double steps[] = {0, 64, 128, 191, 255};
  ZtMatrix rgb(3, 125 + 17), xyz(3, 125 + 17);
  rgb.SetType(ZtSpace::RGB);
  xyz.SetType(ZtSpace::XYZ);
  int n = 0;
  for (int i = 0; i <= 16; ++i, ++n) {
    const double v = std::min(255.0, 16.0 * i);
    rgb.SetColVector(n, ZtVector(3, ZtSpace::RGB, v, v, v));
  }
  for (double r : steps)
    for (double g : steps)
      for (double b : steps) rgb.SetColVector(n++, ZtVector(3, ZtSpace::RGB, r, g, b));
  for (int i = 0; i < rgb.Width(); ++i) xyz.SetColVector(i, Measure(rgb.GetColVector(i)));
  model.Init();
  model.SetColors(rgb, xyz);
  model.CalcCurve(rgb, xyz);
  if (withCorrection) model.CalcCorrection(rgb, xyz);
}

ZtMonitorCalibrationSettings Targets() {
  ZtMonitorCalibrationSettings s;
  s.SetWhiteMode(6500);
  s.SetCurveParam(2.2);
  s.SetLuminance(100);
  return s;
}

void BM_ZtTrafoToLinearization(benchmark::State& state) {
  ZtMonitorTrafo model;
  BuildModel(model, state.range(0) != 0);
  const ZtMonitorCalibrationSettings s = Targets();
  MonitorCalibrator calibrator;
  for (auto _ : state) {
    ZtColorLinearization lin;
    calibrator.TrafoToLinearization(model, lin, s, kSamples);
    benchmark::DoNotOptimize(lin.GetCurve(1).Linearize(0.5));
  }
  state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_ZtTrafoToLinearization)->ArgName("correction")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The matrix/TRC profile of the model without correction: its primaries'
// chromaticities and its tone curves as 256-entry tables.
cmsHPROFILE LcmsDisplayProfile(const ZtMonitorTrafo& model) {
  ZtVector r, g, b;
  model.GetMatrixTrafo()->GetXYZColorants(r, g, b);
  const ZtVector k = model.GetMatrixTrafo()->GetXYZBlack();
  auto xyY = [&](ZtVector c) {
    c -= k;
    return cmsCIExyY{c[0] / c.Sum(), c[1] / c.Sum(), 1.0};
  };
  const cmsCIExyY white = xyY(model.GetMatrixTrafo()->GetXYZWhite());
  const cmsCIExyYTRIPLE primaries = {xyY(r), xyY(g), xyY(b)};
  cmsToneCurve* curves[3];
  for (int c = 0; c < 3; ++c) {
    std::vector<cmsFloat32Number> table(kSamples);
    for (int i = 0; i < kSamples; ++i)
      table[static_cast<size_t>(i)] =
          static_cast<cmsFloat32Number>(model.GetCurveTrafo()->GetCurve(c).Linearize(i / (kSamples - 1.0)));
    curves[c] = cmsBuildTabulatedToneCurveFloat(nullptr, kSamples, table.data());
  }
  cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
  for (cmsToneCurve* curve : curves) cmsFreeToneCurve(curve);
  return profile;
}

// The same 256 target grays, relative to the target white (D50 PCS).
std::vector<double> TargetGrays(ZtMonitorTrafo& model) {
  ZtRGBXYZCurveTrafo target(0, 0);
  MonitorCalibrator().CalcTargetTrafo(target, model, Targets());
  const double whiteY = target.Convert(ZtSpace::XYZ, ZtVector(3, ZtSpace::RGB, 255, 255, 255))[1];
  std::vector<double> grays;
  for (int i = 0; i < kSamples; ++i) {
    const double level = 255.0 * i / (kSamples - 1);
    const double y = target.Convert(ZtSpace::XYZ, ZtVector(3, ZtSpace::RGB, level, level, level))[1] / whiteY;
    grays.insert(grays.end(), {0.9642 * y, y, 0.8249 * y});
  }
  return grays;
}

// The inverse transform of the model's profile, from XYZ (D50 PCS).
struct LcmsInverse {
  LcmsInverse(const ZtMonitorTrafo& model, cmsUInt32Number flags)
      : display(LcmsDisplayProfile(model)),
        xyz(cmsCreateXYZProfile()),
        transform(cmsCreateTransform(xyz, TYPE_XYZ_DBL, display, TYPE_RGB_DBL, INTENT_RELATIVE_COLORIMETRIC,
                                     flags)) {}
  ~LcmsInverse() {
    cmsDeleteTransform(transform);
    cmsCloseProfile(xyz);
    cmsCloseProfile(display);
  }
  cmsHPROFILE display;
  cmsHPROFILE xyz;
  cmsHTRANSFORM transform;
};

// Building the profile and its inverse transform (range 0: lcms2's default
// optimisation, 1: cmsFLAGS_NOOPTIMIZE) and inverting the 256 grays.
void BM_LcmsMatrixTRCInverse(benchmark::State& state) {
  ZtMonitorTrafo model;
  BuildModel(model, false);
  const std::vector<double> grays = TargetGrays(model);
  const cmsUInt32Number flags = state.range(0) ? cmsFLAGS_NOOPTIMIZE : 0;
  std::vector<double> rgb(grays.size());
  for (auto _ : state) {
    const LcmsInverse inverse(model, flags);
    cmsDoTransform(inverse.transform, grays.data(), rgb.data(), kSamples);
    benchmark::DoNotOptimize(rgb[383]);
  }
  state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_LcmsMatrixTRCInverse)->ArgName("nooptimize")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The 256 grays alone through a transform made once.
void BM_LcmsMatrixTRCInverseGraysOnly(benchmark::State& state) {
  ZtMonitorTrafo model;
  BuildModel(model, false);
  const std::vector<double> grays = TargetGrays(model);
  std::vector<double> rgb(grays.size());
  const LcmsInverse inverse(model, cmsFLAGS_NOOPTIMIZE);
  for (auto _ : state) {
    cmsDoTransform(inverse.transform, grays.data(), rgb.data(), kSamples);
    benchmark::DoNotOptimize(rgb[383]);
  }
  state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_LcmsMatrixTRCInverseGraysOnly)->Unit(benchmark::kMillisecond);

}  // namespace
