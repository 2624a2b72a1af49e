// The calibration page of a whole guide of type 10009 over the Virtual
// Device: the start button and heartbeats run the iterative calibration to
// its end, the video card holds the uploaded curves and the guide moves on
// to the profile page.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "MCLib/MCGuide.h"
#include "MCLib/MCGuideCalibrationPanel.h"
#include "MCLib/MCGuideSettings.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtSystem/ZtGamma.h"
#include "support/ZtGuideHost.h"
#include "support/ZtTestKit.h"

namespace mcguideitercalibration_test {

std::vector<unsigned short> CardEntries(int display) {
  ZtGamma* card = ZtGamma::New();
  card->SetMonitorIndex(display);
  card->Get();
  std::vector<unsigned short> entries;
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < card->ValueCount(); ++i) entries.push_back(card->GetValue(c, i));
  }
  card->Delete();
  return entries;
}

TEST(MCGuideIterCalibrationTest, AGuideOfType10009CalibratesTheVirtualDisplay) {
  zttest::GuideHost host;
  // The calibrator's own lines (level 1) are written; what is not captured
  // by the page goes to memory here.
  const zttest::ScopedDebugLevel level(1);
  zttest::DebugCapture outside;
  zttest::GuideHost::UseDevice("Virtual Device");
  auto* guide = new MCGuide();
  guide->Init(MCGuideFendral, 0);
  const long id = guide->GetRefID();
  ASSERT_NE(guide->GetCalibrationPanel(), nullptr);
  ASSERT_NE(guide->GetSettingsPanel(), nullptr);
  EXPECT_EQ(guide->GetCalibrationMode(), 2);
  const std::vector<unsigned short> before = CardEntries(0);

  // Fast targets: gamma 2.2, D65, the quickest speed.
  zttest::GuideHost::Deliver(MCSettingsGamma, id, 2200);
  zttest::GuideHost::Deliver(MCSettingsKelvin, id, 6500);
  zttest::GuideHost::Deliver(MCSettingsSpecialOptions, id, 2, "", 2);
  zttest::GuideHost::Deliver(MCGoToPanel, id, MCCalibrationPanel);
  ASSERT_EQ(guide->GetPanel(guide->GetCurrentPanel())->GetOpenCmd(), MCCalibrationPanel);
  host.ClearSent();
  zttest::GuideHost::Deliver(MCAutoStartStop, id);
  ASSERT_EQ(host.SentOf(MCAutoStartStopName).size(), 1u);
  int beats = 0;
  while (host.SentOf(MCAutoSuccess).empty() && beats < 20000) {
    zttest::GuideHost::Deliver(ZtHeartbeat, 0);
    ++beats;
  }
  ASSERT_EQ(host.SentOf(MCAutoSuccess).size(), 1u) << beats << " heartbeats";
  EXPECT_EQ(host.SentOf(MCAutoSuccess)[0].data, 1);
  EXPECT_TRUE(guide->GetCalibrator().IsValid());
  // The display's own white is D50's: at 6500 K it gives 88 of the 120
  // cd/m2 asked, and the run says so instead of "successful".
  ASSERT_EQ(host.SentOf(ZtTranslationString).size(), 1u);
  const std::string missed = host.SentOf(ZtTranslationString)[0].text;
  EXPECT_EQ(
      missed.rfind("The calibration has ended without reaching its targets: The white reaches %1 cd/m2, "
                   "%2 cd/m2 were asked.\t8",
                   0),
      0u)
      << missed;
  EXPECT_NE(missed.find("\t120.0"), std::string::npos) << missed;
  EXPECT_TRUE(host.SentOf(ZtInfoBox).empty() || host.SentOf(ZtInfoBox).back().data != 204);
  EXPECT_EQ(guide->GetPanel(guide->GetCurrentPanel())->GetOpenCmd(), MCSaveProfilePanel);

  // The card holds the run's curves, kept in the simulation's controls.
  const std::vector<unsigned short> after = CardEntries(0);
  EXPECT_NE(after, before);
  const std::string controls =
      zttest::ReadFile(host.Home().Path("home/data/Zeltra/MonitorSimulationControls.txt"));
  EXPECT_NE(controls.find("VideoCardGamma"), std::string::npos);
  ZtGamma* expected = guide->GetCalibrator().GetGammaTable();
  ASSERT_NE(expected, nullptr);
  std::vector<unsigned short> uploaded;
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < expected->ValueCount(); ++i) uploaded.push_back(expected->GetValue(c, i));
  }
  EXPECT_EQ(after, uploaded);
  // Dark to bright in every channel.
  const size_t n = after.size() / 3;
  for (size_t c = 0; c < 3; ++c) EXPECT_LT(after[c * n], after[c * n + n - 1]);

  // The run's debug output was captured for the profile page.
  const std::string captured = zttest::Bytes(guide->GetCalibrationPanel()->GetDebugInfo());
  EXPECT_NE(captured.find("Start Calibration"), std::string::npos);
  EXPECT_NE(outside.Text().find("Start Calibration"), std::string::npos);  // copied back at the end
  guide->Close();
}

}  // namespace mcguideitercalibration_test
