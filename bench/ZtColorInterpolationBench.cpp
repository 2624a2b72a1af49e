// The colour interpolation model of FOGRA39L's 1617 patches (CMYK -> Lab):
// building it with methods 0, 3 and 4, and CMYK colours evaluated through
// the method-0 model and through the fast ink transform sampled from the
// chart, beside lcms2's CMYK -> Lab transform of Ghostscript's
// default_cmyk.icc (float and 16-bit). Evaluation rows convert 1 M colours
// per iteration (the full model, far slower, in one iteration of about 20
// s); the counters give colours per second.

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <filesystem>
#include <vector>

#include "ZtCharts/IT8FormatReader.h"
#include "ZtColor/ZtColorType.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtRandom.h"
#include "ZtMath/ZtTrafoList.h"
#include "ZtModels/ZtColorInterpolationTrafo.h"
#include "ZtModels/ZtFastInkTrafo.h"

namespace {

using ZtSpace::CMYK;
using ZtSpace::Lab;

// Times building an interpolation model from a measured chart, and evaluating CMYK colours through
// that model, a fast ink transform and lcms2. The chart and the random colours are created once on
// first use and then shared, and each row fetches them before its timed loop. The library rows go
// through Evaluate one colour at a time, whereas lcms2 converts the whole array in one call. A
// missing input file makes the row report an error instead of a time.
const char* const kFogra = "/usr/share/color/icc/FOGRA39L.ti3";
const char* const kDefaultCMYK = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
constexpr int kColours = 1000000;

struct Chart {
  ZtMatrix device, lab;
};

const Chart& Fogra() {
  static const Chart chart = [] {
    Chart c;
    // Leaves both matrices as constructed, which the callers recognise by a device width of 0.
    if (!std::filesystem::exists(kFogra)) return c;
    IT8Format2MatrixReader(c.device, CMYK, nullptr).ReadFromFile(ZtFileSpec(ZtString(kFogra)));
    IT8Format2MatrixReader(c.lab, Lab, nullptr).ReadFromFile(ZtFileSpec(ZtString(kFogra)));
    return c;
  }();
  return chart;
}

// Random CMYK colours (percent), a quarter of them without black.
const std::vector<float>& Colours() {
  static const std::vector<float> colours = [] {
    // Four consecutive floats form one colour, so colour i starts at index 4 * i.
    std::vector<float> v(4 * static_cast<size_t>(kColours));
    ZtRandom random(7);
    for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<float>(100 * random.Random());
    // A step of 16 floats is four colours, and offset 3 is black: v[3], v[19], v[35] and so on
    // become 0, in 250000 of the million colours.
    for (size_t i = 0; i < v.size(); i += 16) v[i + 3] = 0;
    return v;
  }();
  return colours;
}

// Converts the first count colours, so count must not exceed kColours. Adding up the first
// component of each result gives the compiler a value that depends on every conversion.
void Evaluate(benchmark::State& state, ZtTrafo& trafo, int count) {
  const std::vector<float>& colours = Colours();
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < count; ++i) {
      const float* c = &colours[4 * static_cast<size_t>(i)];
      sum += trafo.Transform(ZtVector(4, CMYK, c[0], c[1], c[2], c[3]))[0];
    }
    benchmark::DoNotOptimize(sum);
  }
  // This kind of counter is multiplied by the iterations itself, so it takes the colours of a
  // single iteration: a million in 20 s gives 50000 per second.
  state.counters["colours/s"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_BuildModel(benchmark::State& state) {
  const Chart& chart = Fogra();
  if (chart.device.Width() == 0) return state.SkipWithError("icc-profiles-free's FOGRA39L.ti3 is missing");
  for (auto _ : state) {
    ZtTrafoList* model =
        ColorInterpolationTrafo(chart.device, chart.lab, static_cast<int>(state.range(0)), nullptr);
    // Deleted inside the loop, so the time covers destroying the model as well as building it.
    model->Delete();
  }
}
BENCHMARK(BM_BuildModel)->Arg(0)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_ModelEvaluate(benchmark::State& state) {
  const Chart& chart = Fogra();
  if (chart.device.Width() == 0) return state.SkipWithError("icc-profiles-free's FOGRA39L.ti3 is missing");
  ZtSmartPtr<ZtTrafoList> model;
  model.Set(ColorInterpolationTrafo(chart.device, chart.lab, 0, nullptr), true);
  Evaluate(state, *model, kColours);
}
// Fixes the count at one pass, since the library would otherwise choose the number of iterations
// itself.
BENCHMARK(BM_ModelEvaluate)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FastInkEvaluate(benchmark::State& state) {
  const Chart& chart = Fogra();
  if (chart.device.Width() == 0) return state.SkipWithError("icc-profiles-free's FOGRA39L.ti3 is missing");
  ZtSmartPtr<ZtFastInkTrafo> fast;
  fast.Set(new ZtFastInkTrafo, true);
  // Sampling the chart happens before Evaluate starts its loop, so the row shows evaluation only.
  fast->Init(chart.device, chart.lab, nullptr);
  Evaluate(state, *fast, kColours);
}
BENCHMARK(BM_FastInkEvaluate)->Unit(benchmark::kMillisecond);

// lcms2's transform of the profile to its Lab, 1 M colours in one call.
void LcmsEvaluate(benchmark::State& state, bool floats) {
  cmsHPROFILE device =
      std::filesystem::exists(kDefaultCMYK) ? cmsOpenProfileFromFile(kDefaultCMYK, "r") : nullptr;
  if (!device) return state.SkipWithError("libgs-common's default_cmyk.icc is missing");
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  cmsHTRANSFORM t = cmsCreateTransform(device, floats ? TYPE_CMYK_FLT : TYPE_CMYK_16, lab,
                                       floats ? TYPE_Lab_FLT : TYPE_Lab_16, INTENT_RELATIVE_COLORIMETRIC, 0);
  const std::vector<float>& colours = Colours();
  std::vector<unsigned short> in16(colours.size()), out16(3 * static_cast<size_t>(kColours));
  // 655.35 is 65535 / 100, taking percent to the 16-bit ink range. The cast drops the fraction, so
  // 50 % becomes 32767. The float format takes percent directly and needs no scaling.
  for (size_t i = 0; i < colours.size(); ++i) in16[i] = static_cast<unsigned short>(colours[i] * 655.35f);
  std::vector<float> out(3 * static_cast<size_t>(kColours));
  for (auto _ : state) {
    if (floats)
      cmsDoTransform(t, colours.data(), out.data(), kColours);
    else
      cmsDoTransform(t, in16.data(), out16.data(), kColours);
    // Makes the compiler treat the output arrays as possibly read, so the stores into them count
    // as needed.
    benchmark::ClobberMemory();
  }
  state.counters["colours/s"] = benchmark::Counter(kColours, benchmark::Counter::kIsIterationInvariantRate);
  cmsDeleteTransform(t);
  cmsCloseProfile(lab);
  cmsCloseProfile(device);
}

void BM_LcmsFloat(benchmark::State& state) {
  LcmsEvaluate(state, true);
}
BENCHMARK(BM_LcmsFloat)->Unit(benchmark::kMillisecond);
void BM_Lcms16(benchmark::State& state) {
  LcmsEvaluate(state, false);
}
BENCHMARK(BM_Lcms16)->Unit(benchmark::kMillisecond);

}  // namespace
