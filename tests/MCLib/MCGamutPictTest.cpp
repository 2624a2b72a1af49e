#include "MCLib/MCGamutPict.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "MCLib/MCGuidePageRig.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "support/ZtDeviceTestKit.h"
#include "support/ZtGuideHost.h"
#include "support/ZtSimulatedDisplays.h"
#include "support/ZtTestKit.h"

namespace mcgamutpict_test {

using mcguide_test::PageRig;

std::vector<double> Numbers(const std::string& text) {
  std::istringstream in(text);
  std::vector<double> values;
  double v = 0;
  while (in >> v) values.push_back(v);
  return values;
}

class MCGamutPictTest : public PageRig {};

// The display's primaries as lcms2 sees them through the assigned profile
// (relative colorimetric, D50 connection space), x and y times 1000.
TEST_F(MCGamutPictTest, ThePrimariesAreThoseOfTheDisplaysProfileAsLcms2GivesThem) {
  if (!std::filesystem::exists(zttest::kSRGBProfile)) {
    ZT_SKIP_WITHOUT_TOOL() << "icc-profiles-free is not installed: " << zttest::kSRGBProfile;
  }
  Show<MCGamutPict>().Activate();
  cmsHPROFILE rgb = cmsOpenProfileFromFile(zttest::kSRGBProfile, "r");
  ASSERT_NE(rgb, nullptr);
  cmsHPROFILE xyz = cmsCreateXYZProfile();
  cmsHTRANSFORM t = cmsCreateTransform(rgb, TYPE_RGB_DBL, xyz, TYPE_XYZ_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  ASSERT_NE(t, nullptr);
  char want[200] = "";
  double xy[6] = {};
  for (int c = 0; c < 3; ++c) {
    double in[3] = {0, 0, 0};
    in[c] = 1;
    cmsCIEXYZ out;
    cmsDoTransform(t, in, &out, 1);
    cmsCIExyY xyY;
    cmsXYZ2xyY(&xyY, &out);
    xy[2 * c] = xyY.x * 1000;
    xy[2 * c + 1] = xyY.y * 1000;
  }
  std::snprintf(want, sizeof want, "%4.0f %4.0f %4.0f %4.0f %4.0f %4.0f Untitled", xy[0], xy[1], xy[2], xy[3],
                xy[4], xy[5]);
  cmsDeleteTransform(t);
  cmsCloseProfile(xyz);
  cmsCloseProfile(rgb);
  ASSERT_EQ(TextsOf(MCSetGamut).size(), 1u);
  const std::string got = TextsOf(MCSetGamut)[0];
  // Same format; the numbers may differ by one in the last place where the
  // two readings of the profile round differently.
  EXPECT_EQ(got.size(), std::string(want).size()) << got << " / " << want;
  EXPECT_EQ(got.substr(got.size() - 9), " Untitled");
  const std::vector<double> gotValues = Numbers(got.substr(0, got.size() - 9));
  ASSERT_EQ(gotValues.size(), 6u);
  for (int i = 0; i < 6; ++i)
    EXPECT_NEAR(gotValues[static_cast<size_t>(i)], xy[i], 1.0) << got << " / " << want;
  EXPECT_EQ(DataOf(MCSetGamut), std::vector<long>{0});
}

TEST_F(MCGamutPictTest, TheRingHolds36NumbersAndCloses) {
  MCGamutPict& page = Show<MCGamutPict>();
  page.Activate();
  ASSERT_EQ(TextsOf(MCSetGamutabCurve).size(), 1u);
  const std::string text = TextsOf(MCSetGamutabCurve)[0];
  const std::vector<double> ring = Numbers(text);
  ASSERT_EQ(ring.size(), 36u) << text;
  EXPECT_EQ(ring[0], ring[34]);
  EXPECT_EQ(ring[1], ring[35]);
  // Hue 0 is red: a* well above 0; hue 120 (k = 6, 126 degrees) green: a* below 0.
  EXPECT_GT(ring[0], 40);
  EXPECT_LT(ring[12], -40);
  // Each number "%4.0f " : the text is 36 fields of at least five characters.
  EXPECT_GE(text.size(), 36u * 5);
  EXPECT_EQ(text.back(), ' ');
}

TEST_F(MCGamutPictTest, BeforeAnyCalculationThePrimariesAreTheD50White) {
  auto* page = new MCGamutPict(*guide, guide->GetRefID());
  guide->AppendPanel(page, true);
  host.ClearSent();
  page->UpdateUI();
  EXPECT_EQ(TextsOf(MCSetGamut), std::vector<std::string>{" 346  359  346  359  346  359 Untitled"});
  EXPECT_EQ(TextsOf(MCSetGamutabCurve), std::vector<std::string>{""});
}

// An unreadable display profile ends the activation with its error before
// anything is sent; the values of the previous calculation stay.
TEST_F(MCGamutPictTest, AnUnreadableProfileKeepsThePreviousValues) {
  MCGamutPict& page = Show<MCGamutPict>();
  const ZtVector red = page.GetRed();
  const ZtVector ring = page.GetHueRing();
  zttest::TempFolder folder;
  zttest::AssignDamagedProfile(0, folder.Path("junk.icc"), "this is no profile");
  host.ClearSent();
  EXPECT_NE(zttest::ErrorCode([&] { page.Activate(); }), 0u);
  EXPECT_TRUE(host.SentOf(MCSetGamut).empty());
  EXPECT_EQ(page.GetRed()[1], red[1]);
  EXPECT_EQ(page.GetHueRing()[5], ring[5]);
  EXPECT_NEAR(red[1], 0.648, 0.01);
}

// Three 10321 in guide type 10009 only (10013 runs as 10009).
TEST_F(MCGamutPictTest, TheCurvesPictureSendsTheCardsCurvesInType10009Only) {
  for (int type : {MCGuideFendral, MCGuideColorimeter, MCGuideMarqen}) {
    MCGamutCurvesPict& page = Show<MCGamutCurvesPict>(type);
    page.Activate();
    const std::vector<std::string> curves = TextsOf(MCSetCurve);
    if (type != MCGuideFendral) {
      EXPECT_TRUE(curves.empty()) << type;
      continue;
    }
    ASSERT_EQ(curves.size(), 3u);
    EXPECT_EQ(DataOf(MCSetCurve), (std::vector<long>{0, 1, 2}));
    EXPECT_EQ(Numbers(curves[0]).size(), 52u);
    EXPECT_EQ(curves[0].rfind("0.000 ", 0), 0u) << curves[0];
  }
}

// A whole guide of type 10009: its curves page only shows the card, and its
// gamut picture sends the card's curves too; type 10002's picture does not.
class MCGamutPictGuideTest : public zttest::QuietTest {};

TEST_F(MCGamutPictGuideTest, TheClientGuidesPagesSendTheCardsCurves) {
  for (int type : {MCGuideFendral, MCGuideFendralNEC, MCGuideColorimeter}) {
    zttest::GuideHost host;
    zttest::LoadCalibrationCurves();
    auto* guide = new MCGuide();
    guide->Init(type, 0);
    const long id = guide->GetRefID();
    host.ClearSent();
    zttest::GuideHost::Deliver(MCGoToPanel, id, MCGamutPanel);
    ASSERT_EQ(guide->GetPanel(guide->GetCurrentPanel())->GetOpenCmd(), MCGamutPanel);
    EXPECT_EQ(host.SentOf(MCSetGamut).size(), 1u);
    const std::vector<zttest::DeviceHost::Message> curves = host.SentOf(MCSetCurve);
    if (type == MCGuideColorimeter) {
      EXPECT_TRUE(curves.empty());
    } else {
      ASSERT_EQ(curves.size(), 3u) << type;
      // The card holds red up to 250: the red curve ends at 0.980.
      EXPECT_NE(curves[0].text.find("0.980 "), std::string::npos) << curves[0].text;
    }
    host.ClearSent();
    zttest::GuideHost::Deliver(MCGoToPanel, id, MCCurvesPanel);
    EXPECT_EQ(host.SentOf(MCSetCurve).size(), 3u) << type;
    EXPECT_EQ(host.SentOf(MCCurvesEditValue).size(), type == MCGuideColorimeter ? 5u : 0u) << type;
    guide->Delete();
  }
}

}  // namespace mcgamutpict_test
