// The inverse transform factories over lcms2 device models: icc-profiles-free's
// sRGB.icc (RGB -> Lab) and Ghostscript's default_cmyk.icc (CMYK -> Lab) with
// a GCR separation, relative colorimetric. Building NewInvColorTrafo (forward
// evaluations per build), then inverting a 33 x 33 x 33 Lab grid through each
// (colours per second, evaluations of the sampled forward copy per colour).
// Beside them, in the same run, lcms2's Lab -> device transforms of the same
// profiles and its cmsPipelineEvalReverseFloat: on sRGB's matrix-shaper
// (curves and matrix, to XYZ) and on default_cmyk.icc's A2B1 table with the
// black our inverse chose.

#include <benchmark/benchmark.h>
#include <lcms2.h>
#include <lcms2_plugin.h>

#include <vector>

#include "ZtColor/ZtColorSeparationBase.h"
#include "ZtColor/ZtColorType.h"
#include "ZtGamut/ZtInvColorTrafoEx.h"
#include "ZtGamut/ZtInvColorTrafoFactory.h"
#include "ZtMath/ZtTrafoList.h"
#include "support/ZtLcmsTrafo.h"

namespace {

using namespace ZtSpace;

// Times how Lab colours are turned back into device values on an RGB and a CMYK profile, and
// counts the forward evaluations this takes. Each profile is opened once into a static Device that
// the benchmarks share, and a benchmark skips itself when Ready() is false. Build times
// construction, while the inversion benchmarks pass the whole Lab grid through one converter per
// iteration. Evaluations are counted by wrappers around the forward transform or by a stage
// appended to an lcms2 pipeline. These counters outlive a single loop, so each is set to zero just
// before the work it is meant to measure.
const char* const kSRGB = "/usr/share/color/icc/sRGB.icc";
const char* const kDefaultCMYK = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
constexpr int kSteps = 33;

// A device profile to lcms2's Lab, counting its evaluations.
class CountedLcms : public zttest::LcmsTrafo {
 public:
  CountedLcms(cmsHPROFILE device, cmsHPROFILE lab)
      : LcmsTrafo(device, lab, INTENT_RELATIVE_COLORIMETRIC, false) {}
  ZtVector Transform(const ZtVector& v) override {
    ++evaluations;
    return LcmsTrafo::Transform(v);
  }
  long evaluations = 0;
};

// Passes on to the transform it holds, counting the calls.
class Counting : public ZtRefTrafo {
 public:
  explicit Counting(ZtTrafo* t) : ZtRefTrafo(t, false) {}
  // The dimension and type queries answer exactly as the held transform does, so this object can
  // take its place inside a search; only Transform adds to the count.
  int GetSrcDim() const override { return GetRefTrafo()->GetSrcDim(); }
  int GetDstDim(int n) const override { return GetRefTrafo()->GetDstDim(n); }
  unsigned long GetSrcType() const override { return GetRefTrafo()->GetSrcType(); }
  unsigned long GetDstType(unsigned long t) const override { return GetRefTrafo()->GetDstType(t); }
  ZtVector Transform(const ZtVector& v) override {
    ++calls;
    return GetRefTrafo()->Transform(v);
  }
  long calls = 0;
};

// Holds one profile with both directions: forward for our factories to invert, toDevice as lcms2's
// ready-made counterpart.
struct Device {
  explicit Device(const char* path) {
    zttest::LcmsProfilePtr lab(cmsCreateLab4Profile(nullptr));
    profile = zttest::OpenLcmsProfile(path);
    // The default member initialisers have already set forward and toDevice to null, so after this
    // return Ready() is false and the destructor has nothing to release.
    if (!profile) return;
    forward = new CountedLcms(profile.get(), lab.get());
    // A CMYK profile gets four doubles per colour and any other is treated as RGB with three. The
    // flag tells lcms2 not to reuse the previous pixel's result. The Lab profile may close when
    // the constructor ends, as an lcms2 transform does not need its profiles after creation.
    toDevice =
        cmsCreateTransform(lab.get(), TYPE_Lab_DBL, profile.get(),
                           cmsGetColorSpace(profile.get()) == cmsSigCmykData ? TYPE_CMYK_DBL : TYPE_RGB_DBL,
                           INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
  }
  ~Device() {
    if (forward) forward->Delete();
    if (toDevice) cmsDeleteTransform(toDevice);
  }
  bool Ready() const { return forward && forward->Ready() && toDevice; }
  // Kept open because the EvalReverseFloat benchmarks read tags from it, and those tags belong to
  // the profile.
  zttest::LcmsProfilePtr profile;
  CountedLcms* forward = nullptr;
  cmsHTRANSFORM toDevice = nullptr;
};

Device& SRGB() {
  // Opened on first use and kept until the program ends, so the evaluation count in forward
  // carries over from one benchmark run to the next unless it is reset.
  static Device d(kSRGB);
  return d;
}

Device& DefaultCMYK() {
  static Device d(kDefaultCMYK);
  return d;
}

// The caller owns the result and deletes it after the inverse that was built with it.
ZtColorSeparationBase* NewGCR() {
  return ZtColorSeparationBase::New("GCR", ZtVector(), 0, 100, 400);
}

// The Lab grid: L 0..100, a and b -100..100.
const std::vector<ZtVector>& LabGrid() {
  static const std::vector<ZtVector> grid = [] {
    std::vector<ZtVector> g;
    // L varies slowest and b fastest, giving 33 * 33 * 33 = 35937 colours. Index 16 is the middle
    // of each axis: L = 100 * 16 / 32 = 50 and a = -100 + 200 * 16 / 32 = 0. Corners such as L 0,
    // a 100, b 100 are outside what a device can reach, so the inverses are measured on
    // unreachable targets too.
    for (int i = 0; i < kSteps; ++i)
      for (int j = 0; j < kSteps; ++j)
        for (int k = 0; k < kSteps; ++k)
          g.emplace_back(3, Lab, 100.0 * i / (kSteps - 1), -100 + 200.0 * j / (kSteps - 1),
                         -100 + 200.0 * k / (kSteps - 1));
    return g;
  }();
  return grid;
}

void Build(benchmark::State& state, Device& device, bool withSeparation) {
  if (!device.Ready()) {
    state.SkipWithError("profile missing");
    return;
  }
  ZtColorSeparationBase* separation = withSeparation ? NewGCR() : nullptr;
  // The counter lives in the shared Device, so evaluations from earlier runs must be cleared here.
  device.forward->evaluations = 0;
  long builds = 0;
  for (auto _ : state) {
    ZtTrafo* inverse = NewInvColorTrafo(device.forward, separation, kZtDeltaAuto, nullptr);
    benchmark::DoNotOptimize(inverse);
    // Releasing the inverse is part of the timed work. The separation is reused by all the builds
    // and goes only after the loop.
    inverse->Delete();
    ++builds;
  }
  if (separation) separation->Delete();
  state.counters["evals/build"] = double(device.forward->evaluations) / double(builds);
}

void BM_Build_SRGB(benchmark::State& state) {
  Build(state, SRGB(), false);
}

void BM_Build_DefaultCMYK_GCR(benchmark::State& state) {
  Build(state, DefaultCMYK(), true);
}

// Our inverse over the grid; its search's forward (the sampled copy) counted.
void Invert(benchmark::State& state, Device& device, bool withSeparation, int member) {
  if (!device.Ready()) {
    state.SkipWithError("profile missing");
    return;
  }
  ZtColorSeparationBase* separation = withSeparation ? NewGCR() : nullptr;
  ZtTrafo* inverse = NewInvColorTrafo(device.forward, separation, kZtDeltaAuto, nullptr);
  // The factory's result is used as a list, and member is the position of the search in it: 1 for
  // the sRGB caller, 2 for CMYK with a separation. If the factory changes the order of its list,
  // both callers must change with it.
  auto* search = ZtCastTo<ZtInvColorTrafoEx>(ZtCastTo<ZtTrafoList>(inverse)->GetTrafo(member));
  // Wraps the forward transform the search already uses, so its evaluations go through the counter
  // while the values stay the same.
  auto* counting = new Counting(search->GetRefTrafo());
  search->SetRefTrafo(counting, false);
  search->CalcStartPointGrid(0);
  // The start point grid is computed after the swap, so whatever it evaluates has gone through the
  // counter as well. Clearing here leaves only the evaluations spent on inverting colours.
  counting->calls = 0;
  const std::vector<ZtVector>& grid = LabGrid();
  long colours = 0;
  for (auto _ : state) {
    for (const ZtVector& lab : grid) benchmark::DoNotOptimize(inverse->Transform(lab));
    colours += static_cast<long>(grid.size());
  }
  state.counters["colours/s"] = benchmark::Counter(double(colours), benchmark::Counter::kIsRate);
  // Calls and colours both add up over all iterations, so the quotient is a mean per colour
  // however often the loop ran.
  state.counters["evals/colour"] = double(counting->calls) / double(colours);
  counting->Delete();
  inverse->Delete();
  if (separation) separation->Delete();
}

void BM_Invert33_SRGB(benchmark::State& state) {
  Invert(state, SRGB(), false, 1);
}

void BM_Invert33_DefaultCMYK_GCR(benchmark::State& state) {
  Invert(state, DefaultCMYK(), true, 2);
}

// lcms2's own Lab -> device transform of the same grid.
void LcmsToDevice(benchmark::State& state, Device& device) {
  if (!device.Ready()) {
    state.SkipWithError("profile missing");
    return;
  }
  const std::vector<ZtVector>& grid = LabGrid();
  long colours = 0;
  for (auto _ : state) {
    for (const ZtVector& lab : grid) {
      const cmsCIELab in{lab[0], lab[1], lab[2]};
      // Four doubles make room for CMYK; an RGB transform fills only the first three.
      double out[4];
      // One pixel per call, like our Transform, so the call overhead is part of both figures.
      cmsDoTransform(device.toDevice, &in, out, 1);
      benchmark::DoNotOptimize(out);
    }
    colours += static_cast<long>(grid.size());
  }
  state.counters["colours/s"] = benchmark::Counter(double(colours), benchmark::Counter::kIsRate);
}

void BM_Lcms2_LabToSRGB33(benchmark::State& state) {
  LcmsToDevice(state, SRGB());
}

void BM_Lcms2_LabToDefaultCMYK33(benchmark::State& state) {
  LcmsToDevice(state, DefaultCMYK());
}

// A plain global without locking, so a counting pass must run on a single thread.
long gStageEvaluations = 0;

void CountingStage(const cmsFloat32Number in[], cmsFloat32Number out[], const cmsStage* stage) {
  ++gStageEvaluations;
  // Copies the values through unchanged, so the added stage does not alter what the pipeline
  // yields. Looping over the output channels is enough because AppendCounter gives the stage as
  // many inputs as outputs.
  for (cmsUInt32Number i = 0; i < cmsStageOutputChannels(stage); ++i) out[i] = in[i];
}

void AppendCounter(cmsPipeline* lut, int channels) {
  // At the end of the pipeline the stage runs once per full evaluation. channels must therefore
  // equal the pipeline's output count, and the pipeline frees the stage with itself.
  cmsPipelineInsertStage(lut, cmsAT_END,
                         _cmsStageAllocPlaceholder(nullptr, cmsSigIdentityElemType, channels, channels,
                                                   CountingStage, nullptr, nullptr, nullptr));
}

// sRGB's matrix-shaper as a pipeline: its tone curves, then the colorant
// matrix to D50 XYZ (0..1).
cmsPipeline* SRGBPipeline(cmsHPROFILE profile) {
  // cmsReadTag returns pointers that the profile owns, so neither curves nor colorants are freed
  // here.
  cmsToneCurve* curves[3] = {static_cast<cmsToneCurve*>(cmsReadTag(profile, cmsSigRedTRCTag)),
                             static_cast<cmsToneCurve*>(cmsReadTag(profile, cmsSigGreenTRCTag)),
                             static_cast<cmsToneCurve*>(cmsReadTag(profile, cmsSigBlueTRCTag))};
  const cmsCIEXYZ* r = static_cast<cmsCIEXYZ*>(cmsReadTag(profile, cmsSigRedColorantTag));
  const cmsCIEXYZ* g = static_cast<cmsCIEXYZ*>(cmsReadTag(profile, cmsSigGreenColorantTag));
  const cmsCIEXYZ* b = static_cast<cmsCIEXYZ*>(cmsReadTag(profile, cmsSigBlueColorantTag));
  if (!curves[0] || !curves[1] || !curves[2] || !r || !g || !b) return nullptr;
  // Stored row by row with one colorant per column, so device (1, 0, 0) gives the red colorant and
  // (1, 1, 1) the sum of all three, the white.
  const cmsFloat64Number m[9] = {r->X, g->X, b->X, r->Y, g->Y, b->Y, r->Z, g->Z, b->Z};
  cmsPipeline* lut = cmsPipelineAlloc(nullptr, 3, 3);
  cmsPipelineInsertStage(lut, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, curves));
  cmsPipelineInsertStage(lut, cmsAT_END, cmsStageAllocMatrix(nullptr, 3, 3, m, nullptr));
  return lut;
}

void BM_Lcms2_EvalReverseFloat_SRGB33(benchmark::State& state) {
  Device& device = SRGB();
  cmsPipeline* lut = device.Ready() ? SRGBPipeline(device.profile.get()) : nullptr;
  if (!lut) {
    state.SkipWithError("profile missing");
    return;
  }
  std::vector<cmsCIEXYZ> targets;
  for (const ZtVector& lab : LabGrid()) {
    const cmsCIELab in{lab[0], lab[1], lab[2]};
    cmsCIEXYZ xyz;
    // Relative to D50, Lab (100, 0, 0) becomes about (0.964, 1, 0.825), the same scale as the
    // matrix output. Converting up front keeps this step out of the timing.
    cmsLab2XYZ(cmsD50_XYZ(), &xyz, &in);
    targets.push_back(xyz);
  }
  long colours = 0;
  for (auto _ : state) {
    for (const cmsCIEXYZ& xyz : targets) {
      cmsFloat32Number wanted[3] = {float(xyz.X), float(xyz.Y), float(xyz.Z)};
      cmsFloat32Number result[3];
      cmsPipelineEvalReverseFloat(wanted, result, nullptr, lut);
      benchmark::DoNotOptimize(result);
    }
    colours += static_cast<long>(targets.size());
  }
  // The counter goes in only after the timed loop, so its cost is not measured; a second, untimed
  // pass does the counting. Nothing may be timed on lut after this point.
  AppendCounter(lut, 3);
  gStageEvaluations = 0;
  for (const cmsCIEXYZ& xyz : targets) {
    cmsFloat32Number wanted[3] = {float(xyz.X), float(xyz.Y), float(xyz.Z)};
    cmsFloat32Number result[3];
    cmsPipelineEvalReverseFloat(wanted, result, nullptr, lut);
  }
  state.counters["colours/s"] = benchmark::Counter(double(colours), benchmark::Counter::kIsRate);
  // The counting pass covers the grid once, so the divisor is the number of targets and not
  // colours, which grows with the iterations.
  state.counters["evals/colour"] = double(gStageEvaluations) / double(targets.size());
  cmsPipelineFree(lut);
}

// default_cmyk.icc's A2B1 table reversed for CMY with the black our inverse
// chose for the same target.
void BM_Lcms2_EvalReverseFloat_DefaultCMYK33(benchmark::State& state) {
  Device& device = DefaultCMYK();
  auto* table =
      device.Ready() ? static_cast<cmsPipeline*>(cmsReadTag(device.profile.get(), cmsSigAToB1Tag)) : nullptr;
  if (!table) {
    state.SkipWithError("profile missing");
    return;
  }
  constexpr double kV2 = 65535.0 / 65280.0;  // Lab in the version 2 encoding
  ZtColorSeparationBase* separation = NewGCR();
  ZtTrafo* inverse = NewInvColorTrafo(device.forward, separation, kZtDeltaAuto, nullptr);
  // For a table with four inputs lcms2 keeps the fourth fixed at wanted[3] and searches the other
  // three, so the black travels with the Lab target. The hint is the starting point, mid-scale for
  // CMY.
  struct Job {
    cmsFloat32Number wanted[4];
    cmsFloat32Number hint[4];
  };
  std::vector<Job> jobs;
  for (const ZtVector& lab : LabGrid()) {
    const ZtVector ours = inverse->Transform(lab);
    // Our inverse gives black in percent while the pipeline takes 0..1, so 50 becomes 0.5.
    const float k = float(ours[3] / 100);
    // Dividing by kV2 scales by 65280 / 65535. L 100 becomes 65280 / 65535, about 0.996, and a 0
    // becomes 128 / 255 * 65280 / 65535 = 32768 / 65535, about 0.5.
    jobs.push_back(
        {{float(lab[0] / 100 / kV2), float((lab[1] + 128) / 255 / kV2), float((lab[2] + 128) / 255 / kV2), k},
         {0.5f, 0.5f, 0.5f, k}});
  }
  // The inverse was needed only to choose the black values, which the jobs now hold.
  inverse->Delete();
  separation->Delete();
  long colours = 0;
  for (auto _ : state) {
    for (Job& job : jobs) {
      cmsFloat32Number result[4];
      cmsPipelineEvalReverseFloat(job.wanted, result, job.hint, table);
      benchmark::DoNotOptimize(result);
    }
    colours += static_cast<long>(jobs.size());
  }
  // The table belongs to the profile in the shared Device, so the counter is appended to a copy;
  // otherwise it would stay in the table for later runs.
  cmsPipeline* counted = cmsPipelineDup(table);
  AppendCounter(counted, 3);
  gStageEvaluations = 0;
  for (Job& job : jobs) {
    cmsFloat32Number result[4];
    cmsPipelineEvalReverseFloat(job.wanted, result, job.hint, counted);
  }
  cmsPipelineFree(counted);
  state.counters["colours/s"] = benchmark::Counter(double(colours), benchmark::Counter::kIsRate);
  state.counters["evals/colour"] = double(gStageEvaluations) / double(jobs.size());
}

BENCHMARK(BM_Build_SRGB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Build_DefaultCMYK_GCR)->Unit(benchmark::kMillisecond);
// Fixes the run at a single pass over the 35937 colours, where the library would otherwise choose
// the number of iterations itself.
BENCHMARK(BM_Invert33_SRGB)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Invert33_DefaultCMYK_GCR)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Lcms2_LabToSRGB33)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lcms2_LabToDefaultCMYK33)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lcms2_EvalReverseFloat_SRGB33)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lcms2_EvalReverseFloat_DefaultCMYK33)->Unit(benchmark::kMillisecond);

}  // namespace
