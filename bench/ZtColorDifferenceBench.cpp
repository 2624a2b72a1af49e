// A million CIEDE2000 pairs through DeltaMatrix beside lcms2's
// cmsCIE2000DeltaE, and 10 000 inversions of lcms2's sRGB forward transform
// by the inverse colour transform beside lcms2's analytic inverse, in the
// same run.
#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <random>
#include <vector>

#include "ZtColor/ZtColorDifference.h"
#include "ZtColor/ZtColorType.h"
#include "ZtGamut/ZtInvColorTrafo.h"
#include "ZtMath/ZtMatrix.h"

namespace {

// Compares colour difference and colour inversion with lcms2, on inputs prepared before timing
// from fixed seeds. The difference rows take the same two Lab sets, one as whole matrices and the
// other pair by pair. The inversion rows share targets made by SRGBForward, which wraps lcms2 as a
// transform and counts its calls, so the iterative cost of the inverse can be reported as
// evaluations per colour.
constexpr int kPairs = 1000000;
constexpr int kInversions = 10000;
const char* const kSRGBProfile = "/usr/share/color/icc/sRGB.icc";

ZtMatrix RandomLab(unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> L(0, 100), ab(-100, 100);
  // One colour per column, so column i of one matrix is paired with column i of the other.
  ZtMatrix m(3, kPairs, ZtSpace::Lab);
  for (int i = 0; i < kPairs; ++i) {
    m(0, i) = L(random);
    m(1, i) = ab(random);
    m(2, i) = ab(random);
  }
  return m;
}

void BM_ZtDeltaE2000Matrix(benchmark::State& state) {
  const ZtMatrix a = RandomLab(1), b = RandomLab(2);
  const ZtColorDifference diff(kZtDeltaE2000);
  for (auto _ : state) benchmark::DoNotOptimize(diff.DeltaMatrix(a, b));
  state.SetItemsProcessed(state.iterations() * kPairs);
}
BENCHMARK(BM_ZtDeltaE2000Matrix)->Unit(benchmark::kMillisecond);

void BM_LcmsDeltaE2000(benchmark::State& state) {
  const ZtMatrix a = RandomLab(1), b = RandomLab(2);
  std::vector<cmsCIELab> la(kPairs), lb(kPairs);
  for (int i = 0; i < kPairs; ++i) {
    la[i] = cmsCIELab{a(0, i), a(1, i), a(2, i)};
    lb[i] = cmsCIELab{b(0, i), b(1, i), b(2, i)};
  }
  // Allocated once, so that the loop does not time the allocation of the results.
  std::vector<double> out(kPairs);
  for (auto _ : state) {
    for (int i = 0; i < kPairs; ++i) out[i] = cmsCIE2000DeltaE(&la[i], &lb[i], 1, 1, 1);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kPairs);
}
BENCHMARK(BM_LcmsDeltaE2000)->Unit(benchmark::kMillisecond);

// RGB 0..255 to Lab through lcms2 and sRGB, counting its evaluations.
class SRGBForward : public ZtTrafo {
 public:
  // A finished lcms2 transform no longer needs its profiles, so they can be closed here while the
  // two transforms live until the destructor.
  SRGBForward() {
    cmsHPROFILE rgb = cmsOpenProfileFromFile(kSRGBProfile, "r");
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    mToLab = cmsCreateTransform(rgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    mToRGB = cmsCreateTransform(lab, TYPE_Lab_DBL, rgb, TYPE_RGB_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    cmsCloseProfile(rgb);
    cmsCloseProfile(lab);
  }
  ~SRGBForward() override {
    cmsDeleteTransform(mToLab);
    cmsDeleteTransform(mToRGB);
  }
  int GetSrcDim() const override { return 3; }
  int GetDstDim(int) const override { return 3; }
  unsigned long GetSrcType() const override { return ZtSpace::RGB; }
  unsigned long GetDstType(unsigned long) const override { return ZtSpace::Lab; }
  ZtVector Transform(const ZtVector& v) override {
    ++mEvaluations;
    // lcms2's double RGB format runs from 0 to 1, so 255 becomes 1 and 127.5 becomes 0.5.
    const double in[3] = {v[0] / 255, v[1] / 255, v[2] / 255};
    cmsCIELab out;
    cmsDoTransform(mToLab, in, &out, 1);
    return ZtVector(3, ZtSpace::Lab, out.L, out.a, out.b);
  }
  // Public because the lcms2 row calls this inverse directly, without going through Transform or
  // its counter.
  cmsHTRANSFORM mToRGB;
  long mEvaluations = 0;

 private:
  cmsHTRANSFORM mToLab;
};

// Runs RGB colours through the forward transform, so that each target has a known RGB origin.
// Channels stay between 8 and 247, which keeps those origins off the faces of the RGB cube.
std::vector<ZtVector> Targets(SRGBForward& forward) {
  std::mt19937 random(3);
  std::uniform_real_distribution<double> channel(8, 247);
  std::vector<ZtVector> targets;
  for (int i = 0; i < kInversions; ++i)
    targets.push_back(
        forward.Transform(ZtVector(3, ZtSpace::RGB, channel(random), channel(random), channel(random))));
  // Making the targets has already counted 10000 evaluations, which would otherwise inflate the
  // figure per inversion.
  forward.mEvaluations = 0;
  return targets;
}

void BM_ZtInvColorTrafoSRGB(benchmark::State& state) {
  auto* forward = new SRGBForward;
  const std::vector<ZtVector> targets = Targets(*forward);
  ZtInvColorTrafo inv;
  // The counter was reset before this call, so any evaluations made while setting up are included
  // in the average.
  inv.SetRefTrafo(forward, true);
  for (auto _ : state)
    for (const ZtVector& t : targets) benchmark::DoNotOptimize(inv.Transform(t));
  state.SetItemsProcessed(state.iterations() * kInversions);
  // Averages over every inversion done: 600000 evaluations in 3 iterations of 10000 colours would
  // give 20. The forward transform must still exist here.
  state.counters["evals/colour"] =
      static_cast<double>(forward->mEvaluations) / (static_cast<double>(state.iterations()) * kInversions);
}
BENCHMARK(BM_ZtInvColorTrafoSRGB)->Unit(benchmark::kMillisecond);

void BM_LcmsInverseSRGB(benchmark::State& state) {
  SRGBForward forward;
  const std::vector<ZtVector> targets = Targets(forward);
  for (auto _ : state)
    for (const ZtVector& t : targets) {
      const cmsCIELab in{t[0], t[1], t[2]};
      double out[3];
      // One colour per call, to match the other row, which also inverts colour by colour.
      cmsDoTransform(forward.mToRGB, &in, out, 1);
      benchmark::DoNotOptimize(out);
    }
  state.SetItemsProcessed(state.iterations() * kInversions);
}
BENCHMARK(BM_LcmsInverseSRGB)->Unit(benchmark::kMillisecond);

}  // namespace
