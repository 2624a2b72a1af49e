// Curve evaluations (tables, gamma, L*, sRGB) forward and back beside lcms2's
// tone curves, and XYZ to JCh through the CIE conversion transform beside
// lcms2's CIECAM02, in the same run.
#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <cmath>
#include <vector>

#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCurves/ZtLinearization.h"

namespace {

constexpr int kEvaluations = 10000000;
constexpr int kColours = 100000;

// The curve is set first and then resampled, since ReSample works on the curve already present; n
// is the requested table size.
ZtCurveLinearization GammaTable(int n) {
  ZtCurveLinearization c;
  c.SetCurve(2.2);
  c.ReSample(n);
  return c;
}

ZtCurveLinearization CodeCurve(double code) {
  ZtCurveLinearization c;
  c.SetCurve(code);
  return c;
}

// Inputs spread over [0, 1] in an order that defeats branch prediction a little.
double Input(int i) {
  // The product needs 64 bits: the last index, 9,999,999, times 7919 is 79,189,992,081. The
  // remainder runs from 0 to 10006, so dividing by 10006 reaches both 0 and 1. The first inputs
  // are 0, about 0.791 and about 0.583, and 10007 steps visit each remainder once.
  return static_cast<double>((static_cast<long long>(i) * 7919) % 10007) / 10006.0;
}

// Computing the input is part of the timed loop here and in RunLcms, so both sides carry the same
// extra cost. The benchmark argument arrives as backward: 0 is false, 1 is true.
void RunOurs(benchmark::State& state, const ZtCurveLinearization& curve, bool backward) {
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < kEvaluations; ++i)
      sum += backward ? curve.DeLinearize(Input(i)) : curve.Linearize(Input(i));
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kEvaluations);
}

void BM_ZtTable256(benchmark::State& state) {
  // The curve is built before RunOurs starts its loop, so making the table is not timed. The
  // temporary lives until the call returns, which keeps the reference valid.
  RunOurs(state, GammaTable(256), state.range(0));
}
BENCHMARK(BM_ZtTable256)->Arg(0)->Arg(1)->ArgName("backward")->Unit(benchmark::kMillisecond);

void BM_ZtTable4096(benchmark::State& state) {
  RunOurs(state, GammaTable(4096), state.range(0));
}
BENCHMARK(BM_ZtTable4096)->Arg(0)->Arg(1)->ArgName("backward")->Unit(benchmark::kMillisecond);

void BM_ZtGamma(benchmark::State& state) {
  RunOurs(state, CodeCurve(2.2), state.range(0));
}
BENCHMARK(BM_ZtGamma)->Arg(0)->Arg(1)->ArgName("backward")->Unit(benchmark::kMillisecond);

void BM_ZtLStar(benchmark::State& state) {
  RunOurs(state, CodeCurve(0), state.range(0));
}
BENCHMARK(BM_ZtLStar)->Arg(0)->Arg(1)->ArgName("backward")->Unit(benchmark::kMillisecond);

void BM_ZtSRGB(benchmark::State& state) {
  RunOurs(state, CodeCurve(-4), state.range(0));
}
BENCHMARK(BM_ZtSRGB)->Arg(0)->Arg(1)->ArgName("backward")->Unit(benchmark::kMillisecond);

// lcms2: a tabulated curve (forward) and its reverse (backward).
void RunLcms(benchmark::State& state, cmsToneCurve* forward) {
  // RunLcms takes over forward and frees it at the end. Only argument 1 creates a second curve;
  // with 0 both pointers are equal, and the comparison below prevents freeing the same curve
  // twice.
  cmsToneCurve* curve = state.range(0) ? cmsReverseToneCurve(forward) : forward;
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < kEvaluations; ++i) sum += cmsEvalToneCurveFloat(curve, static_cast<float>(Input(i)));
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kEvaluations);
  if (curve != forward) cmsFreeToneCurve(curve);
  cmsFreeToneCurve(forward);
}

cmsToneCurve* LcmsTable(int n) {
  std::vector<float> values(n);
  // Dividing by n - 1 puts the last entry at exactly 1, so n must be at least 2. With n = 256,
  // entry 128 is (128 / 255) to the power 2.2, about 0.22.
  for (int i = 0; i < n; ++i) values[i] = static_cast<float>(std::pow(static_cast<double>(i) / (n - 1), 2.2));
  // lcms2 copies the values into the curve, so the local vector may go away on return.
  return cmsBuildTabulatedToneCurveFloat(nullptr, n, values.data());
}

void BM_LcmsTable256(benchmark::State& state) {
  RunLcms(state, LcmsTable(256));
}
BENCHMARK(BM_LcmsTable256)->Arg(0)->Arg(1)->ArgName("backward")->Unit(benchmark::kMillisecond);

void BM_LcmsTable4096(benchmark::State& state) {
  RunLcms(state, LcmsTable(4096));
}
BENCHMARK(BM_LcmsTable4096)->Arg(0)->Arg(1)->ArgName("backward")->Unit(benchmark::kMillisecond);

void BM_LcmsGamma(benchmark::State& state) {
  RunLcms(state, cmsBuildGamma(nullptr, 2.2));
}
BENCHMARK(BM_LcmsGamma)->Arg(0)->Arg(1)->ArgName("backward")->Unit(benchmark::kMillisecond);

void BM_LcmsSRGB(benchmark::State& state) {
  // Type 4 takes the exponent, a, b, c and d in this order: (a * x + b) to the exponent from d
  // upwards, and c * x below it. At x = 1 the bracket is (1 + 0.055) / 1.055 = 1, so the curve
  // ends at 1.
  const double params[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
  RunLcms(state, cmsBuildParametricToneCurve(nullptr, 4, params));
}
BENCHMARK(BM_LcmsSRGB)->Arg(0)->Arg(1)->ArgName("backward")->Unit(benchmark::kMillisecond);

// X and Y lie between 5 and 85 and Z between 5 and 75, which keeps all colours away from black.
// The offsets 3 and 7 stop the channels from moving together. Both JCh benchmarks use this same
// list.
std::vector<ZtVector> Colours() {
  std::vector<ZtVector> colours;
  colours.reserve(kColours);
  for (int i = 0; i < kColours; ++i)
    colours.emplace_back(3, ZtSpace::XYZ, 5 + 80 * Input(i), 5 + 80 * Input(i + 3), 5 + 70 * Input(i + 7));
  return colours;
}

void BM_ZtXYZ2JCh(benchmark::State& state) {
  const std::vector<ZtVector> colours = Colours();
  ZtCIETrafo trafo(ZtSpace::XYZ, ZtSpace::JCh);
  for (auto _ : state)
    for (const ZtVector& c : colours) benchmark::DoNotOptimize(trafo.Transform(c));
  state.SetItemsProcessed(state.iterations() * kColours);
}
BENCHMARK(BM_ZtXYZ2JCh)->Unit(benchmark::kMillisecond);

void BM_LcmsCIECAM02Forward(benchmark::State& state) {
  std::vector<cmsCIEXYZ> colours;
  // The colours are converted to the lcms2 structure beforehand, so the loop times the model
  // alone.
  for (const ZtVector& c : Colours()) colours.push_back({c[0], c[1], c[2]});
  cmsViewingConditions conditions;
  // The white is on the same scale as the colours, with Y = 100.
  conditions.whitePoint = {96.42, 100, 82.49};
  conditions.Yb = 20;
  conditions.La = 4;
  conditions.surround = AVG_SURROUND;
  // lcms2 then derives the degree of adaptation from the surround and La instead of taking a fixed
  // value.
  conditions.D_value = D_CALCULATE;
  cmsHANDLE model = cmsCIECAM02Init(nullptr, &conditions);
  for (auto _ : state) {
    for (const cmsCIEXYZ& c : colours) {
      cmsJCh jch;
      cmsCIECAM02Forward(model, &c, &jch);
      benchmark::DoNotOptimize(jch);
    }
  }
  state.SetItemsProcessed(state.iterations() * kColours);
  cmsCIECAM02Done(model);
}
BENCHMARK(BM_LcmsCIECAM02Forward)->Unit(benchmark::kMillisecond);

}  // namespace
