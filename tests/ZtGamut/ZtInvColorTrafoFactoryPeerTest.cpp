// The inverse transform factories with lcms2 as the device: icc-profiles-free's
// sRGB.icc (RGB -> Lab) and Ghostscript's default_cmyk.icc (CMYK -> Lab) with
// a GCR separation, relative colorimetric to lcms2's Lab (D50). Targets are
// the device's own colours, so every target lies in the gamut; what the
// inverse found goes back through lcms2 and is compared with the target by
// lcms2's ΔE2000, and for sRGB also with lcms2's own Lab -> RGB transform.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "ZtColor/ZtColorSeparationBase.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtGamut/ZtInvColorTrafoEx.h"
#include "ZtGamut/ZtInvColorTrafoFactory.h"
#include "ZtMath/ZtTrafoList.h"
#include "support/ZtFigures.h"
#include "support/ZtGamutTestKit.h"
#include "support/ZtLcmsTrafo.h"
#include "support/ZtTestKit.h"

namespace ztinvcolortrafofactorypeer_test {

using namespace ZtSpace;
using zttest::LcmsProfilePtr;
using zttest::OpenLcmsProfile;

const char* const kSRGB = "/usr/share/color/icc/sRGB.icc";
const char* const kDefaultCMYK = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

// A profile's device to lcms2's Lab or back, relative colorimetric, as a
// counted transform (null when the profile is missing).
zttest::LcmsTrafo* NewLcms(const char* path, bool toLab) {
  LcmsProfilePtr device = OpenLcmsProfile(path);
  if (!device) return nullptr;
  LcmsProfilePtr lab(cmsCreateLab4Profile(nullptr));
  auto* trafo = toLab ? new zttest::LcmsTrafo(device.get(), lab.get(), INTENT_RELATIVE_COLORIMETRIC, false)
                      : new zttest::LcmsTrafo(lab.get(), device.get(), INTENT_RELATIVE_COLORIMETRIC, false);
  if (!trafo->Ready()) {
    trafo->Delete();
    return nullptr;
  }
  return trafo;
}

double DeltaE2000(const ZtVector& a, const ZtVector& b) {
  const cmsCIELab x{a[0], a[1], a[2]}, y{b[0], b[1], b[2]};
  return cmsCIE2000DeltaE(&x, &y, 1, 1, 1);
}

using ZtInvColorTrafoFactoryPeerTest = zttest::QuietTest;

TEST_F(ZtInvColorTrafoFactoryPeerTest, SRGBTargetsComeBackAsLcmsInvertsThem) {
  auto forward = zttest::Adopted(NewLcms(kSRGB, true));
  auto lcmsInverse = zttest::Adopted(NewLcms(kSRGB, false));
  if (!forward || !lcmsInverse) ZT_SKIP_WITHOUT_TOOL() << "icc-profiles-free's sRGB.icc";
  auto inverse = zttest::Adopted(NewInvColorTrafo(forward, nullptr, kZtDeltaAuto, nullptr));
  auto* search = ZtCastTo<ZtInvColorTrafoEx>(ZtCastTo<ZtTrafoList>(inverse)->GetTrafo(1));
  ASSERT_NE(search, nullptr);

  std::mt19937 random(53);
  std::uniform_real_distribution<double> channel(0, 255);
  double worstError = 0, worstFromLcms = 0, worstE2000 = 0;
  for (int i = 0; i < 1000; ++i) {
    const ZtVector device(3, RGB, channel(random), channel(random), channel(random));
    const ZtVector target = forward->Transform(device);
    const ZtVector found = inverse->Transform(target);
    worstError = std::max(worstError, search->GetError());
    const ZtVector theirs = lcmsInverse->Transform(target);
    for (int c = 0; c < 3; ++c) worstFromLcms = std::max(worstFromLcms, std::fabs(found[c] - theirs[c]));
    worstE2000 = std::max(worstE2000, DeltaE2000(forward->Transform(found), target));
  }
  std::printf("sRGB.icc, 1000 targets\n");
  // The search runs over the sampled link (17 points per channel): a few
  // dark targets end a little above the error limit, and where a small
  // channel sits beside large ones the error hardly changes along it, so the
  // search ends inside the limit with that channel up to 3 units from
  // lcms2's exact answer, which on the link often lies farther from the
  // target than ours.
  zttest::FigureBeyondReach("largest search error (in the sampled link)", worstError, search->GetMaxError(),
                            0.105);
  zttest::FigureBeyondReach("largest RGB distance from lcms2's Lab -> RGB", worstFromLcms, 1.0, 3.2);
  std::printf("  %-58s %10.5g\n", "largest dE2000 through lcms2", worstE2000);
}

TEST_F(ZtInvColorTrafoFactoryPeerTest, DefaultCMYKWithAGCRSeparationRoundTrips) {
  auto forward = zttest::Adopted(NewLcms(kDefaultCMYK, true));
  if (!forward) ZT_SKIP_WITHOUT_TOOL() << "Ghostscript's default_cmyk.icc (libgs-common)";
  auto separation = zttest::Adopted(ZtColorSeparationBase::New("GCR", ZtVector(), 0, 100, 400));
  auto inverse = zttest::Adopted(NewInvColorTrafo(forward, separation, kZtDeltaAuto, nullptr));
  ASSERT_NE(ZtCastTo<ZtTrafoList>(inverse), nullptr);

  std::mt19937 random(5300);
  std::uniform_real_distribution<double> ink(0, 100);
  double worst = 0;
  for (int i = 0; i < 500; ++i) {
    const ZtVector cmy(3, CMY, ink(random), ink(random), ink(random));
    const ZtVector target = forward->Transform(separation->Convert(CMYK, cmy));
    const ZtVector found = inverse->Transform(target);
    ASSERT_EQ(found.GetType(), CMYK);
    worst = std::max(worst, DeltaE2000(forward->Transform(found), target));
  }
  std::printf("default_cmyk.icc with GCR, 500 targets\n");
  zttest::Figure("largest dE2000 of the round trip (lcms2)", worst, 1.0);

  // Darker than the separation's black and close to it in a and b: the
  // separation's own black.
  const ZtVector black = separation->Convert(CMYK, GetBlack(CMY));
  const ZtVector blackLab = forward->Transform(black);
  for (double below : {0.0, 0.5, 3.0}) {
    ZtVector darker = blackLab;
    darker[0] -= below;
    darker[1] += 0.2;
    EXPECT_EQ(inverse->Transform(darker), black) << below;
  }
}

}  // namespace ztinvcolortrafofactorypeer_test
