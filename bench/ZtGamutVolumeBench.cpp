// The gamut-volume test's four shares of colord's sRGB.icc (the display's
// profile transforms played by lcms2) and the custom soft-proof reference
// (the 1 617 points of FOGRA39L.ti3 at the 72 media-wedge patches), beside
// lcms2 walking the same Lab -> RGB -> Lab round trips itself
// (cmsDoTransform) in the same run.
#include <benchmark/benchmark.h>
#include <lcms2.h>
#include <stdlib.h>

#include <filesystem>
#include <vector>

#include "ZtCharts/ZtReferenceCharts.h"
#include "ZtColor/ZtColorType.h"
#include "ZtEval/ZtDeviceTestGamut.h"
#include "ZtEval/ZtDeviceTestGamutVolume.h"
#include "ZtEval/ZtDeviceTestMgr.h"
#include "ZtDocWriters/ZtNullWriter.h"
#include "support/ZtLcmsTrafo.h"

namespace {

// Measures how much of several reference gamuts the sRGB display reproduces, once through the Zt
// device test and once with lcms2 alone. The first benchmark gives a ZtDeviceTestMgr two lcms2
// transforms and runs the test on it. The second builds an LcmsWalker, whose Passes judges one
// colour and whose Walk searches a line with it. Both put sRGB and ISO shares in their counters,
// so results can be compared as well as times. The third benchmark times the custom reference by
// itself.
const char* const kSRGB = "/usr/share/color/icc/colord/sRGB.icc";
const char* const kAdobeRGB = "/usr/share/color/icc/colord/AdobeRGB1998.icc";
const char* const kECIRGB = "/usr/share/color/icc/colord/ECI-RGBv2.icc";
const char* const kFogra = "/usr/share/color/icc/FOGRA39L.ti3";

// The last argument of setenv makes this replace a value already in the environment. Callers run
// it before they create any test object.
void UseShippedResources() {
  setenv("ZT_RESOURCES_DIR", ZT_RESOURCES, 1);
}

void BM_ZtGamutVolumeFourShares(benchmark::State& state) {
  UseShippedResources();
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  zttest::LcmsProfilePtr display = zttest::OpenLcmsProfile(kSRGB);
  if (!display) {
    state.SkipWithError("colord-data's sRGB.icc is missing");
    return;
  }
  // The manager receives the bare addresses of these two objects. They are declared before it, so
  // they are destroyed after it.
  zttest::LcmsTrafo there(lab, display.get(), INTENT_RELATIVE_COLORIMETRIC, true);
  zttest::LcmsTrafo back(display.get(), lab, INTENT_RELATIVE_COLORIMETRIC, false);
  ZtDeviceTestMgr mgr;
  mgr.SetCIE2DevTrafo(&there);
  mgr.SetDev2CIETrafo(&back);
  ZtNullWriter writer;
  ZtDeviceTestGamutVolume test;
  for (auto _ : state) test.Run(mgr, writer, 0);
  // Read after the loop, so the counters show the shares left by the last Run.
  state.counters["sRGB"] = mgr.GetValue("sRGBGamutVolume", -1.0);
  state.counters["ISO"] = mgr.GetValue("ISOGamutVolume", -1.0);
  cmsCloseProfile(lab);
}
BENCHMARK(BM_ZtGamutVolumeFourShares)->Unit(benchmark::kMillisecond);

// lcms2's own walk: Lab -> display RGB (16 bit) -> Lab.
struct LcmsWalker {
  // Only the Lab profile belongs to the walker; display stays the caller's to close. The
  // initialiser list creates lab before the body uses it in both transforms.
  explicit LcmsWalker(cmsHPROFILE display) : lab(cmsCreateLab4Profile(nullptr)) {
    there = cmsCreateTransform(lab, TYPE_Lab_DBL, display, TYPE_RGB_16, INTENT_RELATIVE_COLORIMETRIC, 0);
    back = cmsCreateTransform(display, TYPE_RGB_16, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  }
  ~LcmsWalker() {
    cmsDeleteTransform(there);
    cmsDeleteTransform(back);
    cmsCloseProfile(lab);
  }
  // A colour the display cannot show is clipped on the way to RGB, because 16-bit values cannot
  // leave the device range, and so it comes back moved. The limit is a plain Lab distance of 5,
  // inclusive: (50, 0, 0) returning as (50, 3, 4) is exactly 5 away and passes.
  bool Passes(const cmsCIELab& p) const {
    cmsUInt16Number rgb[3];
    cmsCIELab q;
    cmsDoTransform(there, &p, rgb, 1);
    cmsDoTransform(back, rgb, &q, 1);
    return cmsDeltaE(&p, &q) <= 5;
  }
  // From a toward b, the largest per cent that passes.
  int Walk(const cmsCIELab& a, const cmsCIELab& b) const {
    // Searching down from 100 makes the first hit the largest, even if some colour nearer a fails.
    // A reachable b costs one round trip, an unreachable one up to 101. With a.L = 50 and b.L =
    // 90, g = 80 tests L = 50 + 0.8 * 40 = 82.
    for (int g = 100; g >= 0; --g) {
      const double t = g / 100.0;
      if (Passes({a.L + t * (b.L - a.L), a.a + t * (b.a - a.a), a.b + t * (b.b - a.b)})) return g;
    }
    // Nothing passed, not even a itself; the result is the same 0 as when only a passes.
    return 0;
  }
  cmsHPROFILE lab;
  cmsHTRANSFORM there, back;
};

// The cube share of an RGB space given by its profile.
double LcmsCubeShare(const LcmsWalker& walker, cmsHPROFILE space) {
  cmsHTRANSFORM toLab =
      cmsCreateTransform(space, TYPE_RGB_DBL, walker.lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  // The order matters: black and white come first because they give the centre, and the loop below
  // scores entries 2 to 7, the six coloured corners.
  const double corners[8][3] = {{0, 0, 0}, {1, 1, 1}, {0, 1, 1}, {1, 0, 1},
                                {1, 1, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  cmsCIELab lab[8];
  cmsDoTransform(toLab, corners, lab, 8);
  cmsDeleteTransform(toLab);
  // The midpoint of black and white in Lab is the common start of all six walks; L of 0 and 100
  // would give 50.
  const cmsCIELab centre{(lab[0].L + lab[1].L) / 2, (lab[0].a + lab[1].a) / 2, (lab[0].b + lab[1].b) / 2};
  int score = 0;
  for (int c = 2; c < 8; ++c) score += walker.Walk(centre, lab[c]);
  // Six walks of at most 100 each make 600 the full score. Four walks of 100, one of 80 and one of
  // 60 give 540 / 600 = 0.9.
  return score / 600.0;
}

void BM_LcmsGamutVolumeFourShares(benchmark::State& state) {
  zttest::LcmsProfilePtr display = zttest::OpenLcmsProfile(kSRGB);
  zttest::LcmsProfilePtr adobe = zttest::OpenLcmsProfile(kAdobeRGB);
  zttest::LcmsProfilePtr eci = zttest::OpenLcmsProfile(kECIRGB);
  if (!display || !adobe || !eci) {
    state.SkipWithError("colord-data's profiles are missing");
    return;
  }
  // The print reference's ramps: paper white and the ISO reference's cyan,
  // magenta and yellow of 10, 20, 40, 70 and 100 % (FOGRA39 values).
  const cmsCIELab paper{95.00, 0.00, -2.00};
  const std::vector<std::vector<cmsCIELab>> ramps = {{{91.48, -2.97, -6.96},
                                                      {87.68, -5.78, -11.80},
                                                      {79.72, -12.53, -21.75},
                                                      {66.86, -24.73, -37.10},
                                                      {55.00, -37.00, -50.00}},
                                                     {{90.67, 5.90, -3.86},
                                                      {86.18, 12.01, -5.21},
                                                      {76.42, 25.78, -6.91},
                                                      {60.84, 50.59, -6.74},
                                                      {48.00, 74.00, -3.00}},
                                                     {{94.34, -0.94, 5.42},
                                                      {93.62, -1.62, 13.27},
                                                      {92.19, -3.47, 31.15},
                                                      {90.34, -4.70, 62.56},
                                                      {89.00, -5.00, 93.00}}};
  // Entry 0 stands for the paper, so levels[k] belongs to ramp[k - 1]. The lookup below depends on
  // this shift by one.
  const double levels[] = {0, 10, 20, 40, 70, 100};
  LcmsWalker walker(display.get());
  double shares[4] = {0, 0, 0, 0};
  for (auto _ : state) {
    shares[0] = LcmsCubeShare(walker, display.get());
    shares[1] = LcmsCubeShare(walker, adobe.get());
    shares[2] = LcmsCubeShare(walker, eci.get());
    int score = 0;
    for (const auto& ramp : ramps) {
      for (int f = 100; f >= 0; --f) {
        int k = 0;
        while (k < 4 && levels[k + 1] < f) ++k;
        // The colour at f per cent is interpolated between its neighbouring steps. For f = 30, k
        // stops at 2, lo is the 20 % patch, hi the 40 % patch and t = (30 - 20) / 20 = 0.5. The
        // bound k < 4 keeps hi within the five patches at f = 100, and f = 0 gives the paper.
        const cmsCIELab& lo = k == 0 ? paper : ramp[static_cast<size_t>(k - 1)];
        const cmsCIELab& hi = ramp[static_cast<size_t>(k)];
        const double t = (f - levels[k]) / (levels[k + 1] - levels[k]);
        if (walker.Passes({lo.L + t * (hi.L - lo.L), lo.a + t * (hi.a - lo.a), lo.b + t * (hi.b - lo.b)})) {
          score += f;
          break;
        }
      }
    }
    // Each of the three ramps adds its highest passing per cent, so 300 is full coverage.
    shares[3] = score / 300.0;
    benchmark::DoNotOptimize(shares);
  }
  state.counters["sRGB"] = shares[0];
  state.counters["ISO"] = shares[3];
}
BENCHMARK(BM_LcmsGamutVolumeFourShares)->Unit(benchmark::kMillisecond);

void BM_ZtCustomReferenceAtTheWedge(benchmark::State& state) {
  UseShippedResources();
  if (!std::filesystem::exists(kFogra)) {
    state.SkipWithError("icc-profiles-free's FOGRA39L.ti3 is missing");
    return;
  }
  ZtDeviceCustomTestGamut test;
  test.SetReferenceFile(kFogra);
  for (auto _ : state) benchmark::DoNotOptimize(test.GetRefCIEData());
  // Counting 72 patches per iteration makes the reported rate one of patches, not of whole calls.
  state.SetItemsProcessed(state.iterations() * 72);
}
BENCHMARK(BM_ZtCustomReferenceAtTheWedge)->Unit(benchmark::kMillisecond);

}  // namespace
