// A million colours RGB to XYZ and back through a curve display model (black
// point compensated matrix, gamma 2.2 curves), beside lcms2's matrix-shaper
// transform of the same primaries; and a million colours through the
// chromatic adaptation, beside cmsAdaptToIlluminant plus a 3 x 3 apply.
#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <vector>

#include "ZtBenchInputs.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCurves/ZtLinearization.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtModels/ZtRGBXYZBaseTrafo.h"
#include "ZtModels/ZtWhiteXYZTrafo.h"

namespace {

constexpr int kColours = 1000000;

// The primaries are on a scale where white has Y = 100. Together they give (96.4, 100.0, 82.5),
// close to the D50 white, so changing one of them also moves the white that LcmsRGBProfile
// derives.
const ZtVector kRed(3, ZtSpace::XYZ, 43.6, 22.2, 1.4);
const ZtVector kGreen(3, ZtSpace::XYZ, 38.5, 71.7, 9.7);
const ZtVector kBlue(3, ZtSpace::XYZ, 14.3, 6.1, 71.4);

// Built on the first call and shared by both directions. The benchmarks fetch it before their
// loops, so the set-up is not timed.
ZtRGBXYZCurveTrafo& Model() {
  static ZtRGBXYZCurveTrafo model = [] {
    ZtRGBXYZCurveTrafo m(ZtSpace::RGB, ZtSpace::XYZ);
    ZtCurveLinearization curve;
    curve.SetCurve(2.2);
    m.SetCurve(curve);
    m.SetColorants(kRed, kGreen, kBlue);
    m.SetBlack(ZtVector(3, ZtSpace::XYZ, 0.3, 0.31, 0.27));
    return m;
  }();
  return model;
}

// The result is a flat list of triples: colour i sits at 3 * i, 3 * i + 1 and 3 * i + 2. The scale
// fits the values to the range the callee expects.
std::vector<double> Inputs(double scale) {
  return ztbench::SpreadColours(kColours, scale);
}

void BM_ZtCurveModelRGB2XYZ(benchmark::State& state) {
  const std::vector<double> in = Inputs(255);
  const ZtRGBXYZCurveTrafo& model = Model();
  for (auto _ : state) benchmark::DoNotOptimize(ztbench::SumOfRGB2XYZ(model, in, kColours));
  state.SetItemsProcessed(state.iterations() * kColours);
}
BENCHMARK(BM_ZtCurveModelRGB2XYZ)->Unit(benchmark::kMillisecond);

void BM_ZtCurveModelXYZ2RGB(benchmark::State& state) {
  const std::vector<double> in = Inputs(90);
  const ZtRGBXYZCurveTrafo& model = Model();
  for (auto _ : state) {
    double sum = 0;
    // The index is long so that 3 * i is computed in the wider type where long has 64 bits.
    // Summing one channel keeps the conversions from being optimised away.
    for (long i = 0; i < kColours; ++i)
      sum += model.XYZ2RGB(ZtVector(3, ZtSpace::XYZ, in[3 * i], in[3 * i + 1], in[3 * i + 2]))[1];
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kColours);
}
BENCHMARK(BM_ZtCurveModelXYZ2RGB)->Unit(benchmark::kMillisecond);

cmsHPROFILE LcmsRGBProfile() {
  // White is the sum of the three primaries, as full drive on all channels gives.
  ZtVector r = kRed, g = kGreen, b = kBlue, w = kRed;
  w += kGreen;
  w += kBlue;
  // Only the chromaticities matter, since lcms2 works out the primaries' luminances from the white
  // point; Y is therefore just 1. Red sums to 67.2, so x = 43.6 / 67.2 = 0.649 and y = 22.2 / 67.2
  // = 0.330. A colour summing to zero would divide by zero.
  auto xyY = [](const ZtVector& c) { return cmsCIExyY{c[0] / c.Sum(), c[1] / c.Sum(), 1.0}; };
  const cmsCIExyY white = xyY(w);
  const cmsCIExyYTRIPLE primaries = {xyY(r), xyY(g), xyY(b)};
  cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
  // All three channels point to one curve. The profile takes copies, so the curve is freed once,
  // after the profile has been made.
  cmsToneCurve* curves[3] = {gamma, gamma, gamma};
  cmsHPROFILE p = cmsCreateRGBProfile(&white, &primaries, curves);
  cmsFreeToneCurve(gamma);
  return p;
}

void RunLcms(benchmark::State& state, bool toXYZ) {
  cmsHPROFILE rgb = LcmsRGBProfile();
  cmsHPROFILE xyz = cmsCreateXYZProfile();
  cmsHTRANSFORM t =
      toXYZ ? cmsCreateTransform(rgb, TYPE_RGB_DBL, xyz, TYPE_XYZ_DBL, INTENT_RELATIVE_COLORIMETRIC, 0)
            : cmsCreateTransform(xyz, TYPE_XYZ_DBL, rgb, TYPE_RGB_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  // The double formats of lcms2 take RGB from 0 to 1 and XYZ with white at Y = 1, so 1.0 and 0.9
  // correspond to the 255 and 90 given to the curve model.
  const std::vector<double> in = Inputs(toXYZ ? 1.0 : 0.9);
  std::vector<double> out(in.size());
  for (auto _ : state) {
    // One call converts the whole buffer, while the curve model is called colour by colour; the
    // measured times include that difference.
    cmsDoTransform(t, in.data(), out.data(), kColours);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kColours);
  cmsDeleteTransform(t);
  cmsCloseProfile(xyz);
  cmsCloseProfile(rgb);
}

void BM_LcmsMatrixShaperRGB2XYZ(benchmark::State& state) {
  RunLcms(state, true);
}
BENCHMARK(BM_LcmsMatrixShaperRGB2XYZ)->Unit(benchmark::kMillisecond);

void BM_LcmsMatrixShaperXYZ2RGB(benchmark::State& state) {
  RunLcms(state, false);
}
BENCHMARK(BM_LcmsMatrixShaperXYZ2RGB)->Unit(benchmark::kMillisecond);

void BM_ZtWhiteXYZTransformMatrix(benchmark::State& state) {
  // One colour per column, the layout TransformMatrix is given here.
  ZtMatrix colours(3, kColours, ZtSpace::XYZ);
  for (long i = 0; i < kColours; ++i)
    for (int c = 0; c < 3; ++c) colours.Value(c, static_cast<int>(i)) = 100 * ztbench::SpreadInput(i, c);
  // Adapts from D65 to D50 with Bradford, the method cmsAdaptToIlluminant uses as well, so both
  // benchmarks do the same adaptation.
  ZtWhiteXYZTrafo adapt(ZtVector(3, ZtSpace::XYZ, 95.047, 100, 108.883), D50XYZ(),
                        ZtWhiteXYZTrafo::kBradford);
  for (auto _ : state) benchmark::DoNotOptimize(adapt.TransformMatrix(colours, nullptr));
  state.SetItemsProcessed(state.iterations() * kColours);
}
BENCHMARK(BM_ZtWhiteXYZTransformMatrix)->Unit(benchmark::kMillisecond);

void BM_LcmsAdaptToIlluminant(benchmark::State& state) {
  const std::vector<double> in = Inputs(1.0);
  std::vector<double> out(in.size());
  // The same two white points as above, divided by 100.
  const cmsCIEXYZ d65{0.95047, 1.0, 1.08883}, d50{0.9642, 1.0, 0.8249};
  for (auto _ : state) {
    // The adaptation is linear: its matrix columns are the adapted unit vectors.
    double m[3][3];
    const cmsCIEXYZ units[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Unit vector c fills column c: the adapted (0, 1, 0) becomes m[0][1], m[1][1] and m[2][1].
    // This is done in each pass, so the time includes deriving the matrix, at three calls per
    // million colours.
    for (int c = 0; c < 3; ++c) {
      cmsCIEXYZ r;
      cmsAdaptToIlluminant(&r, &d65, &d50, &units[c]);
      m[0][c] = r.X;
      m[1][c] = r.Y;
      m[2][c] = r.Z;
    }
    for (long i = 0; i < kColours; ++i) {
      const double* x = &in[3 * i];
      // Input and output are separate buffers, so writing one component cannot disturb the values
      // the next ones still need.
      for (int r = 0; r < 3; ++r) out[3 * i + r] = m[r][0] * x[0] + m[r][1] * x[1] + m[r][2] * x[2];
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kColours);
}
BENCHMARK(BM_LcmsAdaptToIlluminant)->Unit(benchmark::kMillisecond);

}  // namespace
