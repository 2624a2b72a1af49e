// Parametric inverse colour searches of the gray balances, 10,000 targets
// each, through the A2B1 table of Ghostscript's default_cmyk.icc (lut16,
// CMYK -> Lab) evaluated by lcms2's pipeline: magenta and yellow with cyan
// and black given (Channels), CMY with black 0 (NoBlack), black alone
// (OptimizeBlack), the first two colorants at a fixed C + M + Y
// (BalanceColorants). Beside them lcms2's cmsPipelineEvalReverseFloat on the
// same table, CMY with the black given as its fourth target value (the job
// of NoBlack and Channels with black). Targets are the table's own colours
// of device values each search can reach; the counters give colours per
// second and forward evaluations per colour (lcms2's counted by a stage
// appended to a copy of the table, in a run outside the timing).

#include <benchmark/benchmark.h>
#include <lcms2.h>
#include <lcms2_plugin.h>

#include <functional>
#include <random>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtGamut/ZtParametricInvColorTrafo.h"

namespace {

using ZtSpace::CMYK;
using ZtSpace::Lab;

const char* const kDefaultCMYK = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
constexpr int kColours = 10000;
constexpr double kV2 = 65535.0 / 65280.0;  // Lab in the version 2 encoding

ZtVector DecodeLab(const cmsFloat32Number* e) {
  return ZtVector(3, Lab, e[0] * kV2 * 100, e[1] * kV2 * 255 - 128, e[2] * kV2 * 255 - 128);
}

void EncodeLab(const ZtVector& lab, cmsFloat32Number* e) {
  e[0] = float(lab[0] / 100 / kV2);
  e[1] = float((lab[1] + 128) / 255 / kV2);
  e[2] = float((lab[2] + 128) / 255 / kV2);
}

// The table as our device model, counting its evaluations.
class TableForward : public ZtTrafo {
 public:
  explicit TableForward(const cmsPipeline* lut) : mLut(lut) {}
  int GetSrcDim() const override { return 4; }
  int GetDstDim(int) const override { return 3; }
  unsigned long GetSrcType() const override { return CMYK; }
  unsigned long GetDstType(unsigned long) const override { return Lab; }
  ZtVector Transform(const ZtVector& v) override {
    ++evaluations;
    const cmsFloat32Number in[4] = {float(v[0] / 100), float(v[1] / 100), float(v[2] / 100),
                                    float(v[3] / 100)};
    cmsFloat32Number out[3];
    cmsPipelineEvalFloat(in, out, mLut);
    return DecodeLab(out);
  }
  long evaluations = 0;

 private:
  const cmsPipeline* mLut;
};

// The profile's table, kept open for the whole run.
struct Table {
  cmsHPROFILE profile = cmsOpenProfileFromFile(kDefaultCMYK, "r");
  cmsPipeline* lut = profile ? static_cast<cmsPipeline*>(cmsReadTag(profile, cmsSigAToB1Tag)) : nullptr;
  ~Table() {
    if (profile) cmsCloseProfile(profile);
  }
};

const Table& TheTable() {
  static Table table;
  return table;
}

struct Job {
  ZtVector reference;
  ZtVector target;
  double black;
};

// Device colours each search reaches: its reference and the table's Lab.
std::vector<Job> Jobs(TableForward& forward,
                      const std::function<void(std::mt19937&, ZtVector&, ZtVector&)>& make) {
  std::mt19937 random(17);
  std::vector<Job> jobs;
  for (int i = 0; i < kColours; ++i) {
    ZtVector reference, device;
    make(random, reference, device);
    jobs.push_back({reference, forward.Transform(device), device[3]});
  }
  return jobs;
}

double Ink(std::mt19937& r) {
  return std::uniform_real_distribution<double>(5, 95)(r);
}

void RunSearches(benchmark::State& state, ZtParametricInvColorTrafo& inv,
                 const std::function<void(std::mt19937&, ZtVector&, ZtVector&)>& make) {
  const Table& table = TheTable();
  if (!table.lut) {
    state.SkipWithError("default_cmyk.icc missing");
    return;
  }
  auto* forward = new TableForward(table.lut);
  const std::vector<Job> jobs = Jobs(*forward, make);
  forward->evaluations = 0;
  inv.SetRefTrafo(forward, true);
  long colours = 0, missed = 0;
  for (auto _ : state) {
    for (const Job& job : jobs) {
      inv.SetRefColor(job.reference);
      benchmark::DoNotOptimize(inv.Transform(job.target));
      missed += inv.GetError() > inv.GetMaxError();
    }
    colours += kColours;
  }
  state.counters["colours/s"] = benchmark::Counter(double(colours), benchmark::Counter::kIsRate);
  state.counters["evals/colour"] = double(forward->evaluations) / double(colours);
  state.counters["missed"] = double(missed) / double(colours);
}

ZtVector CMYKv(double c, double m, double y, double k) {
  return ZtVector(4, CMYK, c, m, y, k);
}

void BM_Channels_MagentaYellow_10000(benchmark::State& state) {
  ZtInvColorTrafoChannels inv;
  inv.AddVariableChannel(1);
  inv.AddVariableChannel(2);
  RunSearches(state, inv, [](std::mt19937& r, ZtVector& ref, ZtVector& device) {
    ref = CMYKv(Ink(r), 50, 50, 0.5 * Ink(r));
    device = CMYKv(ref[0], Ink(r), Ink(r), ref[3]);
  });
}

void BM_NoBlack_10000(benchmark::State& state) {
  ZtInvColorTrafoNoBlack inv;
  RunSearches(state, inv, [](std::mt19937& r, ZtVector& ref, ZtVector& device) {
    ref = CMYKv(50, 50, 50, 0);
    device = CMYKv(Ink(r), Ink(r), Ink(r), 0);
  });
}

void BM_OptimizeBlack_10000(benchmark::State& state) {
  ZtInvColorTrafoOptimizeBlack inv;
  RunSearches(state, inv, [](std::mt19937& r, ZtVector& ref, ZtVector& device) {
    ref = CMYKv(Ink(r), Ink(r), Ink(r), 50);
    device = CMYKv(ref[0], ref[1], ref[2], Ink(r));
  });
}

void BM_BalanceColorants_10000(benchmark::State& state) {
  ZtInvColorTrafoBalanceColorants inv(false);
  RunSearches(state, inv, [](std::mt19937& r, ZtVector& ref, ZtVector& device) {
    const double k = 0.3 * Ink(r), top = 100 - k;
    const double c = Ink(r) * top / 100, m = Ink(r) * top / 100, y = Ink(r) * top / 100;
    ref = CMYKv(y, c, m, k);
    device = CMYKv(c, m, y, k);
  });
}

// The job lcms2 does too: CMY for a target and a given black, the reference
// holding that black.
void MakeCMYWithBlack(std::mt19937& r, ZtVector& ref, ZtVector& device) {
  const double k = 0.5 * Ink(r);
  ref = CMYKv(50, 50, 50, k);
  device = CMYKv(Ink(r), Ink(r), Ink(r), k);
}

long gStageEvaluations = 0;

void CountingStage(const cmsFloat32Number in[], cmsFloat32Number out[], const cmsStage* stage) {
  ++gStageEvaluations;
  for (cmsUInt32Number i = 0; i < cmsStageOutputChannels(stage); ++i) out[i] = in[i];
}

// The table's evaluations per reverse search, from a copy with a counting
// stage at its end.
double LcmsEvaluationsPerColour(const cmsPipeline* lut, const std::vector<Job>& jobs) {
  cmsPipeline* counted = cmsPipelineDup(lut);
  cmsStage* stage = _cmsStageAllocPlaceholder(nullptr, cmsSigIdentityElemType, 3, 3, CountingStage, nullptr,
                                              nullptr, nullptr);
  cmsPipelineInsertStage(counted, cmsAT_END, stage);
  gStageEvaluations = 0;
  for (const Job& job : jobs) {
    cmsFloat32Number wanted[4], result[4], hint[4] = {0.5f, 0.5f, 0.5f, float(job.black / 100)};
    EncodeLab(job.target, wanted);
    wanted[3] = float(job.black / 100);
    cmsPipelineEvalReverseFloat(wanted, result, hint, counted);
  }
  cmsPipelineFree(counted);
  return double(gStageEvaluations) / double(jobs.size());
}

void BM_Lcms2_EvalReverseFloat_CMYWithBlack_10000(benchmark::State& state) {
  const Table& table = TheTable();
  if (!table.lut) {
    state.SkipWithError("default_cmyk.icc missing");
    return;
  }
  TableForward forward(table.lut);
  const std::vector<Job> jobs = Jobs(forward, MakeCMYWithBlack);
  long colours = 0, missed = 0;
  for (auto _ : state) {
    for (const Job& job : jobs) {
      cmsFloat32Number wanted[4], result[4], hint[4] = {0.5f, 0.5f, 0.5f, float(job.black / 100)};
      EncodeLab(job.target, wanted);
      wanted[3] = float(job.black / 100);
      cmsPipelineEvalReverseFloat(wanted, result, hint, table.lut);
      benchmark::DoNotOptimize(result);
      // Outside the limit of our searches (dE 0.1) counts as missed.
      const ZtVector reached =
          forward.Transform(CMYKv(result[0] * 100.0, result[1] * 100.0, result[2] * 100.0, job.black));
      missed += reached.Distance(job.target) > 0.1;
    }
    colours += kColours;
  }
  state.counters["colours/s"] = benchmark::Counter(double(colours), benchmark::Counter::kIsRate);
  state.counters["evals/colour"] = LcmsEvaluationsPerColour(table.lut, jobs);
  state.counters["missed"] = double(missed) / double(colours);
}

// Our search on lcms2's jobs.
void BM_OptimizeCMY_SameJobsAsLcms2_10000(benchmark::State& state) {
  ZtInvColorTrafoOptimizeCMY inv;
  RunSearches(state, inv, MakeCMYWithBlack);
}

BENCHMARK(BM_Channels_MagentaYellow_10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoBlack_10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OptimizeBlack_10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BalanceColorants_10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OptimizeCMY_SameJobsAsLcms2_10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lcms2_EvalReverseFloat_CMYWithBlack_10000)->Unit(benchmark::kMillisecond);

}  // namespace
