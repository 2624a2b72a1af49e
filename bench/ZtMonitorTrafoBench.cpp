// The measured display model: a million colours RGB to XYZ, and XYZ to RGB of
// 256 grays and a 9 x 9 x 9 grid through the correction's numerical inverse,
// each beside lcms2 on the matrix/TRC profile of the same primaries and tone
// curves (whose analytic inverse shows what the correction costs). The model
// is built from the 9 x 9 x 9 grid "measured" on a gamma-2.2 display that
// lcms2 plays, with some crosstalk between the channels.
#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <vector>

#include "../tests/support/ZtDisplayTestKit.h"
#include "ZtBenchInputs.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCurves/ZtLinearization.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtModels/ZtMonitorTrafo.h"
#include "ZtModels/ZtRGBXYZBaseTrafo.h"

namespace {

constexpr int kColours = 1000000;
constexpr int kGridSteps = 9;

cmsHPROFILE XYZProfile() {
  static cmsHPROFILE profile = cmsCreateXYZProfile();
  return profile;
}

ZtMatrix Grid() {
  ZtMatrix rgb(3, kGridSteps * kGridSteps * kGridSteps, ZtSpace::RGB);
  int i = 0;
  for (int r = 0; r < kGridSteps; ++r)
    for (int g = 0; g < kGridSteps; ++g)
      for (int b = 0; b < kGridSteps; ++b) {
        const double step = 255.0 / (kGridSteps - 1);
        rgb.SetColVector(i++, ZtVector(3, ZtSpace::RGB, r * step, g * step, b * step));
      }
  return rgb;
}

ZtMonitorTrafo& Model() {
  static ZtMonitorTrafo* model = [] {
    auto* m = new ZtMonitorTrafo;
    cmsHPROFILE profile = zttest::LcmsGammaProfile(2.2);
    const zttest::LcmsRGBToXYZ display(profile);
    cmsCloseProfile(profile);
    const ZtMatrix rgb = Grid();
    ZtMatrix xyz(3, rgb.Width(), ZtSpace::XYZ);
    for (int i = 0; i < rgb.Width(); ++i) {
      // Channel crosstalk off the gray axis, which the correction takes up,
      // so that its inverse has to search.
      const ZtVector device = rgb.GetColVector(i);
      ZtVector measured = display(device, 100);
      measured[0] *= 1 + 0.04 * (device.Max() - device.Min()) / 255;
      xyz.SetColVector(i, measured);
    }
    m->SetColors(rgb, xyz);
    m->CalcCurve(rgb, xyz);
    m->CalcCorrection(rgb, xyz);
    return m;
  }();
  return *model;
}

// The model's primaries and tone curves as an lcms2 matrix/TRC profile,
// transformed both ways.
struct PeerTransforms {
  cmsHTRANSFORM toXYZ;
  cmsHTRANSFORM toRGB;
};

PeerTransforms& Peer() {
  static PeerTransforms peer = [] {
    ZtMonitorTrafo& model = Model();
    ZtVector colorants[3], curves[3];
    model.GetMatrixTrafo()->GetXYZColorants(colorants[0], colorants[1], colorants[2]);
    for (int c = 0; c < 3; ++c) {
      colorants[c] *= 0.01;
      curves[c] = model.GetCurveTrafo()->GetCurve(c).GetInterpolationCurve();
    }
    cmsHPROFILE profile = zttest::LcmsMatrixTRCProfile(colorants, curves);
    PeerTransforms t{
        cmsCreateTransform(profile, TYPE_RGB_DBL, XYZProfile(), TYPE_XYZ_DBL, INTENT_RELATIVE_COLORIMETRIC,
                           cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE),
        cmsCreateTransform(XYZProfile(), TYPE_XYZ_DBL, profile, TYPE_RGB_DBL, INTENT_RELATIVE_COLORIMETRIC,
                           cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE)};
    cmsCloseProfile(profile);
    return t;
  }();
  return peer;
}

std::vector<double> RandomRGB(double scale) {
  return ztbench::SpreadColours(kColours, scale);
}

// The XYZ targets of the inverse: 256 grays and the 9 x 9 x 9 grid, as the
// model gives them.
std::vector<ZtVector> InverseTargets() {
  ZtMonitorTrafo& model = Model();
  std::vector<ZtVector> targets;
  for (int v = 0; v < 256; ++v) targets.push_back(model.RGB2XYZ(ZtVector(3, ZtSpace::RGB, v, v, v)));
  const ZtMatrix grid = Grid();
  for (int i = 0; i < grid.Width(); ++i) targets.push_back(model.RGB2XYZ(grid.GetColVector(i)));
  return targets;
}

void BM_ZtMonitorTrafoRGB2XYZ(benchmark::State& state) {
  const std::vector<double> in = RandomRGB(255);
  const ZtMonitorTrafo& model = Model();
  for (auto _ : state) benchmark::DoNotOptimize(ztbench::SumOfRGB2XYZ(model, in, kColours));
  state.SetItemsProcessed(state.iterations() * kColours);
}
BENCHMARK(BM_ZtMonitorTrafoRGB2XYZ)->Unit(benchmark::kMillisecond);

void BM_LcmsMatrixTRCRGB2XYZ(benchmark::State& state) {
  const std::vector<double> in = RandomRGB(1);
  std::vector<double> out(3L * kColours);
  const cmsHTRANSFORM t = Peer().toXYZ;
  for (auto _ : state) {
    cmsDoTransform(t, in.data(), out.data(), kColours);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kColours);
}
BENCHMARK(BM_LcmsMatrixTRCRGB2XYZ)->Unit(benchmark::kMillisecond);

void BM_ZtMonitorTrafoXYZ2RGBThroughCorrection(benchmark::State& state) {
  const std::vector<ZtVector> targets = InverseTargets();
  const ZtMonitorTrafo& model = Model();
  for (auto _ : state) {
    double sum = 0;
    for (const ZtVector& xyz : targets) sum += model.XYZ2RGB(xyz)[0];
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(targets.size()));
}
BENCHMARK(BM_ZtMonitorTrafoXYZ2RGBThroughCorrection)->Unit(benchmark::kMillisecond);

void BM_LcmsMatrixTRCXYZ2RGB(benchmark::State& state) {
  const std::vector<ZtVector> targets = InverseTargets();
  std::vector<double> in;
  for (const ZtVector& xyz : targets)
    for (int c = 0; c < 3; ++c) in.push_back(xyz[c] / 100);
  std::vector<double> out(in.size());
  const cmsHTRANSFORM t = Peer().toRGB;
  const auto count = static_cast<cmsUInt32Number>(targets.size());
  for (auto _ : state) {
    cmsDoTransform(t, in.data(), out.data(), count);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(targets.size()));
}
BENCHMARK(BM_LcmsMatrixTRCXYZ2RGB)->Unit(benchmark::kMillisecond);

}  // namespace
