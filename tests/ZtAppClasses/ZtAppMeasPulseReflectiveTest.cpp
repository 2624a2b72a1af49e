// The Pulse chart window over the Pulse class and its simulated framework,
// opened through the device manager, driven by heartbeats, the GUI
// recorded.

#include "ZtAppClasses/ZtAppMeasPulseReflective.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ZtAppClasses/ZtMessage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtPulseDevice.h"
#include "ZtTools/ZtModuleMgr.h"
#include "support/ZtMeasWindowHost.h"
#include "support/ZtTestKit.h"
#include "support/ZtVendorSDKSimulators.h"

namespace ztappmeaspulsereflective_test {

using zttest::GuiMessage;
using zttest::MeasWindowHost;

// A stored spectral record: 31 big-endian values of one level; the Pulse
// reads 0x8000 as reflectance 1.
std::string Record(unsigned level) {
  std::string bytes;
  for (int i = 0; i < 31; ++i) {
    bytes += static_cast<char>(level >> 8);
    bytes += static_cast<char>(level & 0xFF);
  }
  return bytes;
}

// The reflectance a record of level k * 0x400 reads as.
double Level(int k) {
  return k * 0x400 / 65536.0 * 2.0;
}

std::string Records(const std::vector<int>& levels) {
  std::string bytes;
  for (int k : levels) bytes += Record(static_cast<unsigned>(k * 0x400));
  return bytes;
}

ZtMatrix Chart(int count) {
  ZtMatrix colors(4, count, ZtSpace::CMYK);
  for (int c = 0; c < count; ++c) {
    colors(0, c) = 100.0 * c / count;
    for (int r = 1; r < 4; ++r) colors(r, c) = 0.0;
  }
  return colors;
}

std::vector<std::string> Texts(const std::vector<GuiMessage>& messages) {
  std::vector<std::string> texts;
  for (const GuiMessage& m : messages) texts.push_back(m.text);
  return texts;
}

class PulseWindowTest : public zttest::QuietTest {
 protected:
  PulseWindowTest() {
    ZtPulseDevice::RegisterModule(&ZtModuleMgr::RegisterObjectFunc);
    xds.Answer("06BA", "3");
  }
  ~PulseWindowTest() override {
    if (window) window->Delete();
  }

  // A window on a chart of count patches, strip size s, opened and given
  // its colours.
  ZtAppMeasPulseReflective& Open(int count, int stripSize) {
    window = new ZtAppMeasPulseReflective();
    window->Init(nullptr);
    window->SetColors(Chart(count), stripSize, ZtMatrix());
    return *window;
  }
  void Beat() { MeasWindowHost::Deliver(ZtHeartbeat, 0); }
  void Send(long cmd, long data) { MeasWindowHost::Deliver(cmd, window->GetRefID(), data); }
  // Answers every question with yes or no.
  void AnswerQuestions(bool yes) {
    host.AnswerWith([yes](const GuiMessage& m) {
      if (m.cmd == ZtQuestion) MeasWindowHost::Deliver(ZtAnswer, m.data, yes ? 1 : 0);
    });
  }
  int Count(const std::string& command) {
    int count = 0;
    for (const std::string& sent : xds.Sent()) count += sent == command;
    return count;
  }
  // The statuses sent as translation templates (3004).
  std::vector<std::string> Statuses() { return Texts(host.SentOf(ZtTranslationString)); }
  double Measured(int patch) const { return window->GetMeasuredColors()(10, patch); }

  zttest::SimulatedXds xds;
  MeasWindowHost host;
  ZtAppMeasPulseReflective* window = nullptr;
};

TEST_F(PulseWindowTest, OpensReportsAndOffersThreeScanModes) {
  xds.Answer("06BA", "1");
  ZtAppMeasPulseReflective& w = Open(12, 4);
  ASSERT_NE(w.GetDevice(), nullptr);
  const std::vector<GuiMessage> alerts = host.SentOf(ZtAlertBox);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0], (GuiMessage{ZtAlertBox, 0, 0, "Battery charge low! (<= 25%)", 0}));
  // Opened all the same.
  EXPECT_EQ(Texts(host.SentOf(ZtInfoBox)).back(), "Measuring device connected!");
  const long id = w.GetRefID();
  std::vector<GuiMessage> offered;
  for (const GuiMessage& m : host.SentOf(ZtEnableControl)) {
    if (m.data == ZtMeasureWinMode) offered.push_back(m);
  }
  ASSERT_GE(offered.size(), 4u);
  const std::vector<GuiMessage> last(offered.end() - 4, offered.end());
  EXPECT_EQ(last,
            (std::vector<GuiMessage>{{ZtEnableControl, id, ZtMeasureWinMode, "", -1},
                                     {ZtEnableControl, id, ZtMeasureWinMode, "MeasureModePatchRow", 0},
                                     {ZtEnableControl, id, ZtMeasureWinMode, "MeasureModePatchColumn", 1},
                                     {ZtEnableControl, id, ZtMeasureWinMode, "MeasureModeScanRow", 2}}));
  EXPECT_EQ(host.SentOf(ZtMeasureWinShowStatus).front().text, "Initializing...");
  EXPECT_EQ(host.SentOf(ZtMeasureWinIgnoreTID).back(), (GuiMessage{ZtMeasureWinIgnoreTID, id, 1, "", 0}));
  EXPECT_TRUE(w.IsIgnoringTID());
  EXPECT_EQ(w.GetActIndex(), 0);
  // The default scan mode reads strips; with the ignore flag the
  // instrument learns the strip's patch count (W = 3).
  EXPECT_EQ(w.GetScanMode(), kMeasureModeScanRow);
  EXPECT_EQ(Count("0003 DS"), 1);
}

TEST_F(PulseWindowTest, ChargeAboveOneIsNoAlert) {
  Open(12, 4);
  EXPECT_TRUE(host.SentOf(ZtAlertBox).empty());
}

TEST_F(PulseWindowTest, OpeningFailuresStopTheRunAndAreNotPassedOn) {
  struct Case {
    const char* name;
    bool present;
    unsigned long calibrationStatus;
    int batteryLost;
    GuiMessage alert;
  };
  const Case cases[] = {
      {"no instrument", false, 0, 0, {ZtAlertBox, 0, 8, "No Measuring Device found!", 0}},
      {"calibration fails", true, 2, 0, {ZtAlertBox, 0, 0, "Calibration failed!", ZtErr::CalibrationFailed}},
      // Opened, then lost for good: the device goes back to the manager.
      {"lost after opening", true, 0, 2, {ZtAlertBox, 0, 8, "No Measuring Device found!", 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    xds.present = c.present;
    xds.Answer("CR", "", c.calibrationStatus);
    xds.lost["06BA"] = c.batteryLost;
    const int disconnects = xds.disconnects;
    host.ClearSent();
    auto* w = new ZtAppMeasPulseReflective();
    w->Init(nullptr);
    EXPECT_EQ(w->GetDevice(), nullptr);
    EXPECT_EQ(w->GetActIndex(), -1);
    ASSERT_EQ(host.SentOf(ZtAlertBox).size(), 1u);
    EXPECT_EQ(host.SentOf(ZtAlertBox)[0], c.alert);
    if (c.batteryLost) {
      EXPECT_EQ(Count("06BA"), 2);                  // the lost one and its repeat
      EXPECT_GT(xds.disconnects, disconnects + 1);  // the reconnect and the return
    }
    w->Delete();
  }
}

// Ignore flag set: " 1 2" reads the instrument's strips 1 and 2 into frame
// rows 0 and 1 of a vertically counted chart, moving on after each.
TEST_F(PulseWindowTest, StoredStripsGoIntoTheirRowsWithTheIgnoreFlag) {
  ZtAppMeasPulseReflective& w = Open(12, 4);
  xds.Answer("01TT", "1 2");
  xds.Answer("00101TS", Records({1, 2, 3}));
  xds.Answer("00201TS", Records({4, 5, 6}));
  host.ClearSent();
  Beat();
  EXPECT_EQ(Count("00101TS"), 1);
  EXPECT_EQ(Count("00201TS"), 1);
  // Row 0 holds patches 0, 4, 8; row 1 patches 1, 5, 9 (H = 4).
  const int patches[] = {0, 4, 8, 1, 5, 9};
  for (int k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(Measured(patches[k]), Level(k + 1)) << patches[k];
  for (int patch : {2, 3, 6, 7, 10, 11}) EXPECT_FALSE(w.GetMeasuredStatus(patch)) << patch;
  std::vector<GuiMessage> receiving;
  for (const GuiMessage& m : host.SentOf(ZtTranslationString)) {
    if (m.text.rfind("Receiving strip", 0) == 0) receiving.push_back(m);
  }
  const long id = w.GetRefID();
  EXPECT_EQ(receiving, (std::vector<GuiMessage>{
                           {ZtTranslationString, id, ZtMeasureWinShowStatus, "Receiving strip %1\t1", 0},
                           {ZtTranslationString, id, ZtMeasureWinShowStatus, "Receiving strip %1\t2", 0}}));
  EXPECT_EQ(w.GetActIndex(), 2);
  EXPECT_EQ(w.GetLastStrip(), 1);
  EXPECT_TRUE(w.IsInitialised());
  // Read strips are no longer listed: the next heartbeat reads nothing.
  Beat();
  EXPECT_EQ(Count("00101TS"), 1);
}

// With the ignore flag a strip goes into the row of the actual index the
// user picked; counting horizontally that row is the strip itself.
TEST_F(PulseWindowTest, PickedRowReceivesTheNextStrip) {
  struct Case {
    int stripSize;
    int picked;
    std::vector<int> patches;
  };
  const Case cases[] = {
      {4, 6, {2, 6, 10}},  // vertical: row 6 mod 4 = 2
      {-3, 7, {6, 7, 8}},  // horizontal: row 7 div 3 = 2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stripSize);
    xds.Answer("01TT", "");
    ZtAppMeasPulseReflective& w = Open(12, c.stripSize);
    Beat();  // synchronised, nothing stored
    Send(ZtColorClicked, c.picked);
    ASSERT_EQ(w.GetActIndex(), c.picked);
    xds.Answer("00501TS", Records({1, 2, 3}));
    xds.SendEvents({"TS5"});
    host.ClearSent();
    Beat();
    for (size_t k = 0; k < c.patches.size(); ++k)
      EXPECT_DOUBLE_EQ(Measured(c.patches[k]), Level(static_cast<int>(k) + 1)) << c.patches[k];
    const std::vector<std::string> statuses = Statuses();
    const int row = c.stripSize > 0 ? c.picked % 4 : c.picked / 3;
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), ZtFormat("Receiving strip %%1\t%d\t5", row + 1)),
              statuses.end());
    window->Delete();
    window = nullptr;
  }
}

TEST_F(PulseWindowTest, WithoutTheIgnoreFlagStripsWaitForAFittingDefinition) {
  ZtAppMeasPulseReflective& w = Open(10, 4);
  Send(ZtMeasureWinIgnoreTID, 0);
  ASSERT_FALSE(w.IsIgnoringTID());
  xds.Answer("01TT", "1");
  xds.Answer("ST", "", 4);  // no definition stored
  host.ClearSent();
  Beat();
  EXPECT_EQ(host.SentOf(ZtTranslationString).back(),
            (GuiMessage{ZtTranslationString, 0, ZtMeasureWinShowStatus, "Please measure TID", 0}));
  EXPECT_EQ(Count("00101TS"), 0);
  EXPECT_EQ(w.GetUnmeasuredStripNr(), 0);
  // The user cannot pick patches or strips now.
  Send(ZtColorClicked, 5);
  Send(ZtMeasureWinSelectedStrip, 5);
  EXPECT_EQ(w.GetActIndex(), 0);
  EXPECT_EQ(w.GetSelectedIndex(), -1);

  // q = 10 div 4 = 2: a strip length of 3 is the wrong chart.
  xds.Answer("01CD", "");
  xds.SendEvents({"STStrip Length: 3\nTotal Patches: 8\n"});
  host.ClearSent();
  Beat();
  EXPECT_EQ(Statuses().back(), "Wrong TID!");
  EXPECT_EQ(Count("01CD"), 1);
  EXPECT_FALSE(w.IsAccepted());

  // A fitting one: the listed strip is read into row (strip - 1).
  xds.SendEvents({"STStrip Length: 2\nTotal Patches: 8\n", "TS2"});
  xds.Answer("00201TS", Records({7, 8, 9}));
  Beat();
  EXPECT_TRUE(w.IsAccepted());
  EXPECT_DOUBLE_EQ(Measured(1), Level(7));
  EXPECT_DOUBLE_EQ(Measured(5), Level(8));
  EXPECT_DOUBLE_EQ(Measured(9), Level(9));
  EXPECT_EQ(w.GetActIndex(), 0);  // the first unmeasured patch
}

// A chart of 10 patches in strips of 4 (vertical): q = 2.
TEST_F(PulseWindowTest, TargetDefinitionFitsTheChart) {
  ZtAppMeasPulseReflective& w = Open(10, 4);
  struct Case {
    int total, length;
    bool fits;
  };
  const Case cases[] = {{7, 2, true},  {8, 2, true},  {6, 2, false},
                        {9, 2, false}, {8, 3, false}, {8, 4, false}};
  for (const Case& c : cases)
    EXPECT_EQ(w.CheckTargetDefinition(c.total, c.length), c.fits) << c.total << "/" << c.length;
  // Strips of one patch: the whole chart as one strip of the instrument.
  ZtAppMeasPulseReflective& single = Open(5, 1);
  EXPECT_TRUE(single.CheckTargetDefinition(5, 6));
  EXPECT_TRUE(single.CheckTargetDefinition(5, 5));
  EXPECT_FALSE(single.CheckTargetDefinition(5, 4));
  EXPECT_FALSE(single.CheckTargetDefinition(4, 6));
  w.Delete();
}

TEST_F(PulseWindowTest, DefinitionWithoutItsNumbersIsAnUnexpectedReply) {
  ZtAppMeasPulseReflective& w = Open(10, 4);
  int total = 0, length = 0;
  xds.SendEvents({"STStrip Length: 2\r\nTotal Patches:  8"});
  ASSERT_TRUE(w.QueryTargetDefinition(&total, &length));
  EXPECT_EQ(total, 8);
  EXPECT_EQ(length, 2);
  for (const char* definition : {"STTotal Patches: 8", "STStrip Length: 2"}) {
    SCOPED_TRACE(definition);
    xds.SendEvents({definition});
    EXPECT_ZT_ERROR(w.QueryTargetDefinition(&total, &length), ZtErr::MeasureUnexpectedReply);
  }
  xds.Answer("ST", "", 4);
  xds.Answer("01CD", "");
  w.ReadWrite("ClearStripData", "");
  EXPECT_FALSE(w.QueryTargetDefinition(&total, &length));
}

// The first heartbeat offers to take over strips stored before the window
// opened (a fitting definition) and to throw away stored spots.
TEST_F(PulseWindowTest, FirstHeartbeatOffersToSynchroniseStoredData) {
  for (const bool yes : {true, false}) {
    SCOPED_TRACE(yes);
    xds.sent.clear();
    ZtAppMeasPulseReflective& w = Open(10, 4);
    Send(ZtMeasureWinIgnoreTID, 0);
    xds.Answer("ST", "Strip Length: 2\nTotal Patches: 8");
    xds.Answer("01TT", "3");
    xds.Answer("00GM", "2");
    xds.Answer("00301TS", Records({1, 2, 3}));
    AnswerQuestions(yes);
    host.ClearSent();
    Beat();
    const std::vector<std::string> questions = Texts(host.SentOf(ZtQuestion));
    EXPECT_EQ(
        questions,
        (std::vector<std::string>{
            "The instrument contains strip data from a previous measurement. Synchronize measurement data?",
            "The instrument contains spot data from a previous measurement. Throw Away?"}));
    EXPECT_EQ(Count("02CD"), yes ? 1 : 0);
    if (yes) {
      // Strip 3 into row 2; the index goes back to the start afterwards.
      EXPECT_DOUBLE_EQ(Measured(2), Level(1));
      EXPECT_DOUBLE_EQ(Measured(6), Level(2));
      const std::vector<std::string> statuses = Statuses();
      EXPECT_NE(std::find(statuses.begin(), statuses.end(), "Synchronizing strip %1\t1"), statuses.end());
      EXPECT_EQ(w.GetActIndex(), 0);
      EXPECT_EQ(Count("01CD"), 0);
    } else {
      EXPECT_EQ(Count("01CD"), 1);
      EXPECT_FALSE(w.GetMeasuredStatus(2));
    }
    EXPECT_FALSE(w.IsSyncing());
    window->Delete();
    window = nullptr;
  }
}

TEST_F(PulseWindowTest, StoredSpotsAreReadOneAfterTheOther) {
  ZtAppMeasPulseReflective& w = Open(12, -4);
  Send(ZtMeasureWinMode, kMeasureModePatchRow);
  Beat();  // synchronised, nothing stored
  xds.Answer("00101GM", Record(1 * 0x400));
  xds.Answer("00201GM", Record(2 * 0x400));
  xds.Answer("00301GM", Record(3 * 0x400));
  xds.SendEvents({"GM3"});
  host.ClearSent();
  Beat();
  for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(Measured(k), Level(k + 1)) << k;
  EXPECT_EQ(w.GetActIndex(), 3);
  const std::vector<std::string> statuses = Statuses();
  EXPECT_NE(std::find(statuses.begin(), statuses.end(), "Receiving %1 spot measurements\t3"), statuses.end());
  EXPECT_EQ(host.SentOf(ZtMeasureWinShowStatus).back().text, "");

  xds.Answer("00401GM", Record(4 * 0x400));
  xds.SendEvents({"GM4"});
  host.ClearSent();
  Beat();
  EXPECT_DOUBLE_EQ(Measured(3), Level(4));
  EXPECT_EQ(Statuses().front(), "Receiving spot measurement");
}

// Only the last frame row, or a cell past the chart's last patch, may come
// without a value; any other missing value is error 59.
TEST_F(PulseWindowTest, ShortStripsOnlyWhereTheChartIsShort) {
  ZtAppMeasPulseReflective& w = Open(10, 4);  // H = 4, W = 3; patches 10, 11 missing
  Beat();
  struct Case {
    int strip;
    int values;
    bool taken;
  };
  const Case cases[] = {{4, 2, true}, {3, 2, true}, {2, 2, false}, {1, 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strip);
    std::vector<int> levels;
    for (int k = 0; k < c.values; ++k) levels.push_back(k + 1);
    xds.Answer(ZtFormat("%03d01TS", c.strip), Records(levels));
    xds.SendEvents({"TS" + std::to_string(c.strip)});
    Send(ZtColorClicked, c.strip - 1);
    if (c.taken) {
      Beat();
      EXPECT_DOUBLE_EQ(Measured(c.strip - 1 + 4), Level(2));
    } else {
      EXPECT_ZT_ERROR(Beat(), ZtErr::NoMeasurementData);
      EXPECT_EQ(w.GetActIndex(), c.strip - 1);
    }
  }
}

// The instrument's strip command holds at most 99 patches; more are
// refused before anything is sent.
TEST_F(PulseWindowTest, StripCommandTakesAtMost99Patches) {
  struct Case {
    int patches;
    const char* command;
  };
  const Case cases[] = {{5, "0005 DS"}, {99, "00099DS"}, {100, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.patches);
    xds.sent.clear();
    window = new ZtAppMeasPulseReflective();
    window->Init(nullptr);
    // Strips of one patch: as many strips as patches.
    if (c.command) {
      window->SetColors(Chart(c.patches), 1, ZtMatrix());
      EXPECT_EQ(Count(c.command), 1);
    } else {
      EXPECT_ZT_ERROR(window->SetColors(Chart(c.patches), 1, ZtMatrix()), ZtErr::ArgErr);
      for (const std::string& sent : xds.Sent()) EXPECT_EQ(sent.find("DS"), std::string::npos) << sent;
    }
    window->Delete();
    window = nullptr;
  }
}

// A lost connection reopens the device and sends the command once more.
// Inside the heartbeat's step the step ends initialised; outside it the
// next heartbeat synchronises again.
TEST_F(PulseWindowTest, OneReconnectOnALostConnection) {
  ZtAppMeasPulseReflective& w = Open(12, 4);
  size_t attempts = xds.attempts.size();
  xds.lost["01TT"] = 1;
  Beat();
  EXPECT_EQ(xds.attempts.size(), attempts + 1);
  EXPECT_EQ(Count("01TT"), 2);
  EXPECT_TRUE(w.IsInitialised());

  attempts = xds.attempts.size();
  const int commands = Count("0003 DS");
  xds.lost["0003 DS"] = 1;
  Send(ZtMeasureWinIgnoreTID, 1);
  EXPECT_EQ(Count("0003 DS"), commands + 2);  // the lost one and its repeat
  EXPECT_EQ(xds.attempts.size(), attempts + 1);
  EXPECT_FALSE(w.IsInitialised());
  Beat();
  EXPECT_EQ(Count("01TT"), 3);
  EXPECT_TRUE(w.IsInitialised());

  // A connection that stays lost: one reconnect, then the error.
  attempts = xds.attempts.size();
  xds.lost["0003 DS"] = 5;
  EXPECT_ZT_ERROR(Send(ZtMeasureWinIgnoreTID, 1), ZtErr::MeasDeviceNotFound);
  EXPECT_EQ(xds.attempts.size(), attempts + 1);
  EXPECT_EQ(xds.lost["0003 DS"], 3);
}

TEST_F(PulseWindowTest, ReadWriteWithoutADeviceAnswersNothing) {
  xds.present = false;
  auto* w = new ZtAppMeasPulseReflective();
  w->Init(nullptr);
  EXPECT_EQ(std::string(w->ReadWrite("Spots", "").c_str()), "");
  EXPECT_TRUE(xds.Sent().empty());
  w->Delete();
}

}  // namespace ztappmeaspulsereflective_test
