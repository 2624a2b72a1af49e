#ifndef TESTS_SUPPORT_ZTANALYZEWINDOWRIG_H
#define TESTS_SUPPORT_ZTANALYZEWINDOWRIG_H

// The analysing windows' test fixture: the measuring windows' host with the
// Virtual Device, a test clock that each heartbeat moves on by 250 ms, the
// date fixed at 2009-10-23 14:05:33, the shipped resources (the profile
// test's chart) and a recording xdg-open; helpers that drive a window as the
// GUI does (heartbeats, the save dialog's answer, the uniformity measuring
// window's button) and read what it sent.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ZtAppClasses/ZtAppAnalyzeMntrBase.h"
#include "ZtAppClasses/ZtAppMeasMonitor.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtData/ZtDate.h"
#include "ZtData/ZtGlobalData.h"
#include "support/ZtMeasWindowHost.h"
#include "support/ZtRecordingOpener.h"
#include "support/ZtTestKit.h"
#include "support/ZtTestPaths.h"

namespace zttest {

class AnalyzeWindowRig : public QuietTest {
 protected:
  AnalyzeWindowRig() : mClock(&Clock), mDate(&FakeDate) {
    Now() = 100000;
    mEnv.Set("ZT_RESOURCES_DIR",
             (std::filesystem::path(FixtureDir()) / "../../../data").lexically_normal().string());
    MeasWindowHost::UseDevice("Virtual Device");
  }
  ~AnalyzeWindowRig() override { ZtGlobalData::SetInt("TAVECVersion", 3); }

  static ZtDate FakeDate() { return ZtDate(2009, 10, 23, 14, 5, 33); }

  // A message of the GUI to the window.
  static void Send(ZtAppAnalyzeMntrBase* window, long cmd, long data = 0,
                   const std::string& text = std::string()) {
    MeasWindowHost::Deliver(cmd, window->GetRefID(), data, text);
  }
  void Beat(int count = 1) {
    for (int i = 0; i < count; ++i) {
      Now() += 250;
      MeasWindowHost::Deliver(ZtHeartbeat, 0);
    }
  }
  // Heartbeats until the run ends; answers how many it took.
  int RunToEnd(ZtAppAnalyzeMntrBase* window) {
    int beats = 0;
    while (window->GetPhase() != 0 && beats < 1000) {
      Beat();
      ++beats;
    }
    return beats;
  }
  // The GUI's save dialog answers with path (or cancels with data 0).
  void AnswerSaveWith(const std::string& path, long data = 1) {
    host.AnswerWith([path, data](const GuiMessage& m) {
      if (m.cmd == ZtSaveFileDialog) MeasWindowHost::Deliver(ZtAnswer, m.data, data, path);
    });
  }
  // The user presses the measuring window's button point after point, the
  // heartbeat measuring, until the window has closed or (with stopAt) has
  // measured that many patches.
  void MeasureUniformity(ZtAppAnalyzeMntrBase* window, int stopAt = -1) {
    ZtAppMeasFullMonitor* measuring = window->GetUniformityWindow();
    ASSERT_NE(measuring, nullptr);
    const long id = measuring->GetRefID();
    for (int guard = 0; guard < 200 && window->GetUniformityWindow(); ++guard) {
      if (stopAt >= 0 && measuring->GetMeasuredColors().Width() >= stopAt) break;
      if (!measuring->IsRunning()) MeasWindowHost::Deliver(ZtMeasureMonitorStartStop, id);
      Beat();
    }
  }
  // The user asks for the uniformity again (8028 with data) while its
  // measuring window is open, two places measured: the same window stays,
  // with what it measured, and the GUI is asked to open that one window
  // (4920 with its id and display, which brings an open one forward) and is
  // told again what to do there; nothing of a new run (no second window, no
  // patch placed or shown again).
  void ExpectAskingAgainKeepsTheOpenWindow(ZtAppAnalyzeMntrBase* window, long data,
                                           const std::string& display) {
    ZtAppMeasFullMonitor* measuring = window->GetUniformityWindow();
    ASSERT_NE(measuring, nullptr);
    const long id = measuring->GetRefID();
    const int measured = 2 * measuring->GetMeasurementsPerPoint();
    MeasureUniformity(window, measured);
    ASSERT_EQ(measuring->GetMeasuredColors().Width(), measured);
    const auto lineOfWindow = [&] {
      std::vector<std::string> said;
      for (const auto& m : host.SentOf(ZtInfoBox))
        if (m.target == id) said.push_back(m.text);
      return said;
    };
    const std::vector<std::string> before = lineOfWindow();
    ASSERT_FALSE(before.empty());
    EXPECT_NE(before.back().find("place 3 of"), std::string::npos) << before.back();
    host.ClearSent();
    Send(window, ZtMntrTestUniformityCheck, data);
    EXPECT_EQ(window->GetUniformityWindow(), measuring);
    EXPECT_EQ(measuring->GetMeasuredColors().Width(), measured);
    const auto opened = host.SentOf(ZtOpenFullMoniMeasure);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].data, id);
    EXPECT_EQ(opened[0].text, display);
    EXPECT_EQ(lineOfWindow(), std::vector<std::string>{before.back()});
    for (const long cmd : {ZtSetMonitorMeasurePoint, ZtSetMonitorMeasureMethod, ZtMeasureMonitorColor})
      EXPECT_TRUE(host.SentOf(cmd).empty()) << cmd;
  }
  std::vector<long> DataOf(long cmd) const {
    std::vector<long> data;
    for (const auto& m : host.SentOf(cmd)) data.push_back(m.data);
    return data;
  }
  // The states (text "1" or "0") the window gave the control, in order.
  std::vector<std::string> Enabled(long control) const {
    std::vector<std::string> states;
    for (const auto& m : host.SentOf(ZtEnableControl))
      if (m.data == control) states.push_back(m.text);
    return states;
  }

 private:
  static uint64_t& Now() {
    static uint64_t now = 0;
    return now;
  }
  static uint64_t Clock() { return Now(); }

  ScopedTickSource mClock;
  ScopedDateSource mDate;
  ScopedEnv mEnv;

 protected:
  MeasWindowHost host;
  RecordingOpener opener{host.Home()};
};

}  // namespace zttest

#endif
