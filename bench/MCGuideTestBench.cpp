// The profile validation page's evaluation of an 18-colour run (guide type
// 10009) against colord's sRGB.icc: the compared colour sets alone, and the
// whole evaluation (targets, colour sets, differences, gray balance, gamut
// quality, coverage). Beside them lcms2 computing the same predictions
// (relative colorimetric), the Bradford adaptation of the measurements to
// D50 and the ΔE76, ΔE94 and ΔE2000 of the 18 pairs.
#include <benchmark/benchmark.h>
#include <lcms2.h>

#include "MCLib/MCGuide.h"
#include "MCLib/MCGuideTestBase.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorType.h"

namespace {

constexpr const char* kSRGB = "/usr/share/color/icc/colord/sRGB.icc";

class Guide : public MCGuide {
 public:
  Guide() { mGuideType = MCGuideFendral; }
};

// The page with measurements of a display a little off its profile.
class Page : public MCGuideTest {
 public:
  explicit Page(MCGuide& guide) : MCGuideTest(guide, guide.GetRefID()) {
    DoMessage(ZtMessage(MCTestProfile, GetRefID(), 0, ZtString(kSRGB)));
    cmsHPROFILE profile = cmsOpenProfileFromFile(kSRGB, "r");
    cmsHPROFILE xyz = cmsCreateXYZProfile();
    cmsHTRANSFORM t =
        cmsCreateTransform(profile, TYPE_RGB_DBL, xyz, TYPE_XYZ_DBL, INTENT_ABSOLUTE_COLORIMETRIC, 0);
    for (int i = 0; i < mTestColors.Width(); ++i) {
      const double rgb[3] = {mTestColors(0, i) / 255, mTestColors(1, i) / 255, mTestColors(2, i) / 255};
      double out[3];
      cmsDoTransform(t, rgb, out, 1);
      mMeasuredColors.SetColVector(i,
                                   ZtVector(3, ZtSpace::XYZ, out[0] * 118, out[1] * 120, out[2] * 124 + 0.2));
    }
    cmsDeleteTransform(t);
    cmsCloseProfile(xyz);
    cmsCloseProfile(profile);
  }
};

void OursColourSets(benchmark::State& state) {
  Guide* guide = new Guide();
  Page* page = new Page(*guide);
  for (auto _ : state) {
    ZtMatrix p, m, a;
    int adaptation = 0;
    double black = 0;
    page->GetColors4deltaE(p, m, a, adaptation, black);
    benchmark::DoNotOptimize(a);
  }
  page->Delete();
  guide->Delete();
}
BENCHMARK(OursColourSets)->Unit(benchmark::kMicrosecond);

void OursEvaluation(benchmark::State& state) {
  Guide* guide = new Guide();
  Page* page = new Page(*guide);
  for (auto _ : state) page->DoStatus();
  page->Delete();
  guide->Delete();
}
BENCHMARK(OursEvaluation)->Unit(benchmark::kMicrosecond);

void Lcms2SameSets(benchmark::State& state) {
  Guide* guide = new Guide();
  Page* page = new Page(*guide);
  const ZtMatrix rgb = page->GetTestColors();
  const ZtMatrix measured = page->GetMeasuredColors();
  const int n = rgb.Width();
  for (auto _ : state) {
    cmsHPROFILE profile = cmsOpenProfileFromFile(kSRGB, "r");
    cmsHPROFILE xyz = cmsCreateXYZProfile();
    cmsHTRANSFORM t =
        cmsCreateTransform(profile, TYPE_RGB_DBL, xyz, TYPE_XYZ_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    const cmsCIEXYZ white = {measured(0, 5), measured(1, 5), measured(2, 5)};
    double sum = 0;
    for (int i = 0; i < n; ++i) {
      const double in[3] = {rgb(0, i) / 255, rgb(1, i) / 255, rgb(2, i) / 255};
      cmsCIEXYZ p, a;
      cmsDoTransform(t, in, &p, 1);
      const cmsCIEXYZ m = {measured(0, i), measured(1, i), measured(2, i)};
      cmsAdaptToIlluminant(&a, &white, cmsD50_XYZ(), &m);
      cmsCIELab la, lp;
      cmsXYZ2Lab(nullptr, &la, &a);
      cmsXYZ2Lab(nullptr, &lp, &p);
      sum += cmsDeltaE(&la, &lp) + cmsCIE94DeltaE(&la, &lp) + cmsCIE2000DeltaE(&la, &lp, 1, 1, 1);
    }
    benchmark::DoNotOptimize(sum);
    cmsDeleteTransform(t);
    cmsCloseProfile(xyz);
    cmsCloseProfile(profile);
  }
  page->Delete();
  guide->Delete();
}
BENCHMARK(Lcms2SameSets)->Unit(benchmark::kMicrosecond);

}  // namespace
