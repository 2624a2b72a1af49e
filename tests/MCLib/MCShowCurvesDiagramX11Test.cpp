// The curves pages on a real X server (Xorg with the dummy video driver, see
// tests/support/ZtXorgDummy.h): an output switched off has no CRTC and so no
// video-card table; the pages then send no curves and keep their base.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "MCLib/MCGuideTestGuide.h"
#include "MCLib/MCShowCurvesDiagram.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "support/ZtCrtcGamma.h"
#include "support/ZtTestKit.h"
#include "support/ZtUIRecorder.h"
#include "support/ZtXorgDummy.h"

namespace mcshowcurvesdiagramx11_test {

std::vector<unsigned short> Ramp(double gamma) {
  std::vector<unsigned short> ramp;
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < 256; ++i)
      ramp.push_back(static_cast<unsigned short>(65535 * std::pow(i / 255.0, gamma)));
  }
  return ramp;
}

class MCShowCurvesDiagramX11Test : public zttest::QuietTest {
 protected:
  MCShowCurvesDiagramX11Test() {
    ZtGlobalData::SetBool("MonitorSimulation", false);
    ZtMonitorMgr::Instance()->Init();
    TurnOn();
    guide = new mcguide_test::TestGuide();
    guide->GetCalibrator().SetMonitorIndex(1);
  }
  ~MCShowCurvesDiagramX11Test() override {
    guide->Delete();
    TurnOn();
  }
  static void TurnOn() {
    zttest::RunTool(
        {"xrandr", "--output", zttest::XorgDummy::kRightOutput, "--mode", "1280x1024", "--pos", "1920x0"}, "",
        30);
  }

  zttest::XorgDummy::Use display;  // made first, ended last
  zttest::TempHome home;
  zttest::UIRecorder gui;
  mcguide_test::TestGuide* guide = nullptr;
};

TEST_F(MCShowCurvesDiagramX11Test, WithoutAVideoCardTableNoCurvesAndTheBaseStays) {
  auto* page = new MCEditCurvesDiagram(*guide, guide->GetRefID());
  guide->AppendPanel(page, true);
  ASSERT_TRUE(zttest::SetCrtcGamma(zttest::XorgDummy::kRightOutput, Ramp(1.5)));
  page->Activate();
  EXPECT_EQ(gui.SentOf(MCSetCurve).size(), 3u);
  EXPECT_NEAR(page->GetBaseCurves().GetCurve(1).Linearize(0.5), std::pow(0.5, 1.5), 1e-3);
  page->DeActivate();

  ASSERT_EQ(
      zttest::RunTool({"xrandr", "--output", zttest::XorgDummy::kRightOutput, "--off"}, "", 30).exitCode, 0);
  gui.Clear();
  page->Activate();
  EXPECT_TRUE(gui.SentOf(MCSetCurve).empty());
  EXPECT_EQ(gui.SentOf(MCCurvesEditValue).size(), 5u);
  EXPECT_NEAR(page->GetBaseCurves().GetCurve(1).Linearize(0.5), std::pow(0.5, 1.5), 1e-3);

  // The show page likewise sends nothing.
  auto* show = new MCShowCurvesDiagram(*guide, guide->GetRefID());
  guide->AppendPanel(show, true);
  gui.Clear();
  show->Activate();
  EXPECT_TRUE(gui.SentOf(MCSetCurve).empty());
  EXPECT_EQ(gui.SentOf(MCCurvesPanel).size(), 1u);
}

}  // namespace mcshowcurvesdiagramx11_test
