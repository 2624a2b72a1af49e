// The tone-value counts of the display tests where the video-card table
// cannot be read: on Xorg with the dummy driver (tests/support/ZtXorgDummy.h)
// an output switched off has no CRTC, so reading its table raises
// "ZtVideocardHasNoGammaTable" (Xvfb here keeps gamma tables).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ZtData/ZtGlobalData.h"
#include "ZtEval/ZtDeviceTestGSDF.h"
#include "ZtEval/ZtDeviceTestGamma.h"
#include "ZtEval/ZtDeviceTestMgr.h"
#include "ZtSystem/ZtGamma.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "support/ZtCrtcGamma.h"
#include "support/ZtDeviceTestKit.h"
#include "support/ZtTestKit.h"
#include "support/ZtXorgDummy.h"

namespace ztdevicetestx11_test {

// Display 1 (the right output) listed, then switched off.
class UnreadableTable : public zttest::QuietTest {
 protected:
  void SetUp() override {
    ZtGlobalData::SetBool("MonitorSimulation", false);
    ZtMonitorMgr::Instance()->Init();
    // The left output keeps the identity (its 256 entries i x 257).
    std::vector<unsigned short> identity;
    for (int c = 0; c < 3; ++c)
      for (int i = 0; i < 256; ++i) identity.push_back(static_cast<unsigned short>(i * 257));
    ASSERT_TRUE(zttest::SetCrtcGamma(zttest::XorgDummy::kLeftOutput, identity));
    ASSERT_EQ(
        zttest::RunTool({"xrandr", "--output", zttest::XorgDummy::kRightOutput, "--off"}, "", 30).exitCode,
        0);
    std::unique_ptr<ZtGamma, void (*)(ZtGamma*)> gamma(ZtGamma::New(), [](ZtGamma* g) { g->Delete(); });
    gamma->SetMonitorIndex(1);
    ASSERT_ZT_ERROR(gamma->Get(), ZtErr::VideocardHasNoGammaTable);
  }
  void TearDown() override {
    zttest::RunTool(
        {"xrandr", "--output", zttest::XorgDummy::kRightOutput, "--mode", "1280x1024", "--pos", "1920x0"}, "",
        30);
    ZtMonitorMgr::Instance()->Init();
  }

  zttest::XorgDummy::Use mDisplay;  // made first, ended last
  zttest::TempHome mHome;
};

TEST_F(UnreadableTable, VideoCardTestCountsNoToneValueAndSaysWhy) {
  EXPECT_EQ(ZtEvalToneValues(1, nullptr), -1);
  EXPECT_EQ(ZtEvalToneValues(0, nullptr), 765);
  for (int mode : {0, 1}) {
    ZtDeviceTestMgr mgr;
    mgr.SetMonitorIndex(1);
    mgr.AddTest(new ZtDeviceTestVCGT, true);
    zttest::MeasureWith(mgr, [](const ZtVector& rgb) { return rgb; });
    zttest::ReportLog log;
    mgr.Run(log, mode);
    EXPECT_EQ(mgr.GetValue("ToneValues", -1.0), 0);
    EXPECT_EQ(mgr.GetValue("ToneValuesQuality", -1.0), 0);
    EXPECT_TRUE(log.Has("text:The video card's gamma table could not be read."));
    const int line = log.IndexOf("text:Tone values = 0.0 %\n");
    ASSERT_GT(line, 0) << log.All();
    EXPECT_EQ(log.calls[line - 1], "option:Color=RGB 192 0 0");
    EXPECT_EQ(log.Count("graphic"), 0);
  }
  // Certification mode 1's tone criterion is not met.
  zttest::ScopedTAVEC tavec(2);
  ZtDeviceTestMgr mgr;
  mgr.SetMonitorIndex(1);
  mgr.AddTest(new ZtDeviceTestVCGT, true);
  zttest::ReportLog log;
  mgr.Run(log, 0);
  EXPECT_LT(mgr.GetValue("ToneValues", -1.0), mgr.GetValue("ToneValuesMinLimit", 0.0));
  EXPECT_TRUE(log.Has("option:Color=RGB 192 0 0"));
}

TEST_F(UnreadableTable, GrayscaleTestLeavesOutTheToneLine) {
  ZtDeviceTestMgr mgr;
  mgr.SetMonitorIndex(1);
  mgr.AddTest(new ZtDeviceTestGSDF, true);
  zttest::MeasureWith(mgr, [](const ZtVector& rgb) { return zttest::XYZ(rgb[0], rgb[0] + 0.5, rgb[0]); });
  zttest::ReportLog log;
  mgr.Run(log, 0);
  EXPECT_EQ(log.Count("text:Tone values"), 0);
  EXPECT_EQ(log.calls[log.calls.size() - 2], "text:\n");
}

}  // namespace ztdevicetestx11_test
