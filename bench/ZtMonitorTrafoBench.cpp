// The measured display model: a million colours RGB to XYZ, and XYZ to RGB of
// 256 grays and a 9 x 9 x 9 grid through the correction's numerical inverse,
// each beside lcms2 on the matrix/TRC profile of the same primaries and tone
// curves (whose analytic inverse shows what the correction costs). The model
// is built from the 9 x 9 x 9 grid "measured" on a gamma-2.2 display that
// lcms2 plays.
#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <vector>

#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCurves/ZtLinearization.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtModels/ZtMonitorTrafo.h"
#include "ZtModels/ZtRGBXYZBaseTrafo.h"

namespace {

constexpr int kColours = 1000000;
constexpr int kGridSteps = 9;

double Input(long i, int channel) {
  return static_cast<double>((i * 7919 + channel * 104729) % 10007) / 10006.0;
}

cmsHPROFILE XYZProfile() {
  static cmsHPROFILE profile = cmsCreateXYZProfile();
  return profile;
}

// Device RGB to XYZ (Y = 100 white) of a gamma-2.2 display of sRGB
// primaries, in lcms2.
class Display {
 public:
  Display() {
    cmsCIExyY d50;
    cmsXYZ2xyY(&d50, cmsD50_XYZ());
    const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    cmsToneCurve* curves[3] = {gamma, gamma, gamma};
    cmsHPROFILE rgb = cmsCreateRGBProfile(&d50, &primaries, curves);
    mTransform = cmsCreateTransform(rgb, TYPE_RGB_DBL, XYZProfile(), TYPE_XYZ_DBL,
                                    INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE);
    cmsCloseProfile(rgb);
    cmsFreeToneCurve(gamma);
  }
  ZtVector Measure(const ZtVector& rgb) const {
    const double in[3] = {rgb[0] / 255, rgb[1] / 255, rgb[2] / 255};
    cmsCIEXYZ out;
    cmsDoTransform(mTransform, in, &out, 1);
    return ZtVector(3, ZtSpace::XYZ, 100 * out.X, 100 * out.Y, 100 * out.Z);
  }

 private:
  cmsHTRANSFORM mTransform;
};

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
    const Display display;
    const ZtMatrix rgb = Grid();
    ZtMatrix xyz(3, rgb.Width(), ZtSpace::XYZ);
    for (int i = 0; i < rgb.Width(); ++i) xyz.SetColVector(i, display.Measure(rgb.GetColVector(i)));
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
    ZtVector colorants[3];
    model.GetMatrixTrafo()->GetXYZColorants(colorants[0], colorants[1], colorants[2]);
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(profile, 4.3);
    cmsSetDeviceClass(profile, cmsSigDisplayClass);
    cmsSetColorSpace(profile, cmsSigRgbData);
    cmsSetPCS(profile, cmsSigXYZData);
    const cmsTagSignature colorantTags[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag,
                                             cmsSigBlueColorantTag};
    const cmsTagSignature curveTags[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
    for (int c = 0; c < 3; ++c) {
      cmsCIEXYZ xyz{colorants[c][0] / 100, colorants[c][1] / 100, colorants[c][2] / 100};
      cmsWriteTag(profile, colorantTags[c], &xyz);
      const ZtVector samples = model.GetCurveTrafo()->GetCurve(c).GetInterpolationCurve();
      std::vector<float> values(samples.GetDim());
      for (int k = 0; k < samples.GetDim(); ++k) values[k] = static_cast<float>(samples[k]);
      cmsToneCurve* curve = cmsBuildTabulatedToneCurveFloat(nullptr, samples.GetDim(), values.data());
      cmsWriteTag(profile, curveTags[c], curve);
      cmsFreeToneCurve(curve);
    }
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
  std::vector<double> v(3L * kColours);
  for (long i = 0; i < kColours; ++i)
    for (int c = 0; c < 3; ++c) v[3 * i + c] = scale * Input(i, c);
  return v;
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
  for (auto _ : state) {
    double sum = 0;
    for (long i = 0; i < kColours; ++i)
      sum += model.RGB2XYZ(ZtVector(3, ZtSpace::RGB, in[3 * i], in[3 * i + 1], in[3 * i + 2]))[1];
    benchmark::DoNotOptimize(sum);
  }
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
