/*
 * Drives a guide through its messages and checks which page it shows, what it sends and which
 * devices it opens or deletes. A ScriptedGuide gets its pages from a callback that runs during
 * Init, so a test picks the page classes and open commands while navigation, settings and device
 * handling stay the guide's own. Tests deliver commands to the guide's reference id and read the
 * answers from mHost, which is cleared just before the step under test so that earlier traffic
 * does not count. A test that closes or deletes the fixture's guide must also reset mGuide,
 * because the fixture's destructor deletes whatever is still there.
 */
#include "MCLib/MCGuide.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MCLib/MCGuideCalibrationPanel.h"
#include "MCLib/MCGuideMeasPanelBase.h"
#include "MCLib/MCGuidePanel.h"
#include "MCLib/MCGuideSaveProfile.h"
#include "MCLib/MCGuideSensorCalibration.h"
#include "ZtAppClasses/ZtApplication.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtData/ZtDataBase.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtDevices/ZtDDCDevice.h"
#include "ZtDevices/ZtMeasDeviceMgr.h"
#include "ZtDevices/ZtRKBDevice.h"
#include "ZtMath/ZtVector.h"
#include "support/ZtGuideHost.h"
#include "support/ZtTestKit.h"

namespace mcguide_test {

using Message = zttest::DeviceHost::Message;

// A page that keeps one key in the display's settings and counts its
// activations.
class RecordingPage : public MCGuidePanel {
 public:
  // The 7 is the page parameter; it comes back as the data of the open command when the page is
  // shown, which the Init test checks.
  RecordingPage(MCGuide& guide, long openCommand) : MCGuidePanel(guide, guide.GetRefID(), openCommand, 7) {}
  void Activate() override {
    // Showing the same page again counts too, so a refresh is visible as a higher number.
    ++activations;
    MCGuidePanel::Activate();
  }
  // "none" means that loading ran and found no entry, while an empty string means that it has not
  // run yet.
  void LoadSettings(ZtDataBase& db) override { loaded = db.GetString(Key(), "none").c_str(); }
  // Writes value and not what was loaded, so a test has to set value before the step that triggers
  // the save.
  void SaveSettings(ZtDataBase& db) override { db.SetString(Key(), value.c_str()); }
  // Each page's own key.
  ZtString Key() const { return ZtString(("Test/" + std::to_string(GetOpenCmd())).c_str()); }

  int activations = 0;
  std::string loaded;
  std::string value = "kept";
};

// A measuring page on the base's behaviour.
class MeasuringPage : public MCGuideMeasPanelBase {
 public:
  MeasuringPage(MCGuide& guide, long openCommand)
      : MCGuideMeasPanelBase(guide, guide.GetRefID(), openCommand, 0) {}
};

// A calibration page whose calibrator is of the given mode and whose curves
// are a gamma of 2.
class ModePage : public MCGuideCalibrationPanel {
 public:
  ModePage(MCGuide& guide, int mode) : MCGuideCalibrationPanel(guide, guide.GetRefID()), mode(mode) {}
  int GetCalibrationMode() const override {
    // Counting the calls shows whether the guide asked again or used the mode it had kept.
    ++asked;
    return mode;
  }
  // Fills the three curves with the square of the input on a 0 to 1 scale. Level 128 gives
  // (128/255)² = 0.252, about 64 of 255, which is far enough from a linear 128 to tell which table
  // is loaded.
  void CalcCalibration(ZtColorLinearization& lin) override {
    ZtVector samples(256, 0);
    for (int i = 0; i < 256; ++i) samples[i] = (i / 255.0) * (i / 255.0);
    for (int c = 0; c < 3; ++c) lin.GetCurve(c).SetInterpolationCurve(samples);
  }

  int mode;
  // Mutable because the const GetCalibrationMode increments it.
  mutable int asked = 0;
};

// A guide whose pages the test builds.
class ScriptedGuide : public MCGuide {
 public:
  // Stores the callback without running it: the pages take a reference to the guide and its id, so
  // they are built later, from CreatePanels.
  explicit ScriptedGuide(std::function<void(ScriptedGuide&)> build) : mBuild(std::move(build)) {}
  void CreatePanels(int guideType) override {
    // This override does not call the base version, so it records the type itself, and does so
    // before the pages are built.
    mGuideType = guideType;
    mBuild(*this);
  }
  // Gives the guide the page it asks for the calibration mode; a guide without one reports mode
  // -1.
  void SetCalibrationPage(MCGuideCalibrationPanel* page) { mCalibrationPanel = page; }

 private:
  std::function<void(ScriptedGuide&)> mBuild;
};

// Holds one guide at a time. The pointers in mPages and mModePage are not deleted here, and Start
// appends to mPages without clearing it, so a test that starts a second guide must clear the list
// or index 0 still means a page of the first.
class MCGuideTest : public zttest::QuietTest {
 protected:
  // The body runs before the members are destroyed, so the guide is deleted while mHost still
  // exists. A guide that is already gone must have left mGuide null, or it would be deleted twice.
  ~MCGuideTest() override {
    if (mGuide) mGuide->Delete();
  }

  // A guide on display 0 with recording pages of the given open commands;
  // a negative command makes a measuring page.
  ScriptedGuide& Start(const std::vector<long>& commands, int guideType = MCGuideColorimeter) {
    // The list is captured by value because the guide keeps the callback after Start returns, when
    // the caller's temporary vector no longer exists.
    mGuide = new ScriptedGuide([this, commands](ScriptedGuide& guide) {
      for (long command : commands) {
        MCGuidePanel* page = nullptr;
        // For example, -MCBrightnessPanel makes a measuring page that opens with
        // MCBrightnessPanel. Such a page is not put in mPages, so indexes there match the guide's
        // page numbers just up to the first measuring page.
        if (command < 0) {
          page = new MeasuringPage(guide, -command);
        } else {
          auto* recording = new RecordingPage(guide, command);
          mPages.push_back(recording);
          page = recording;
        }
        guide.AppendPanel(page, true);
      }
    });
    mGuide->Init(guideType, 0);
    return *mGuide;
  }
  // Builds a ModePage where the list holds the calibration page's open command and recording pages
  // elsewhere. The recording pages are not kept in mPages, so tests using this look at
  // GetCurrentPanel instead.
  ScriptedGuide& StartWithMode(int mode, int guideType, const std::vector<long>& commands) {
    mGuide = new ScriptedGuide([this, mode, commands](ScriptedGuide& guide) {
      for (long command : commands) {
        if (command == MCGuideCalibrationPanel::kOpenCommand) {
          mModePage = new ModePage(guide, mode);
          guide.AppendPanel(mModePage, true);
          guide.SetCalibrationPage(mModePage);
        } else {
          guide.AppendPanel(new RecordingPage(guide, command), true);
        }
      }
    });
    mGuide->Init(guideType, 0);
    return *mGuide;
  }
  long Id() const { return mGuide->GetRefID(); }
  ZtDataBase* Preferences() { return ZtApplication::Instance()->GetPreferences(); }
  // Reduces the traffic to command numbers in the order sent, for checks of the sequence or of the
  // closing button messages.
  std::vector<long> Commands() const {
    std::vector<long> cmds;
    for (const Message& m : mHost.Sent()) cmds.push_back(m.cmd);
    return cmds;
  }

  zttest::GuideHost mHost;
  ScriptedGuide* mGuide = nullptr;
  std::vector<RecordingPage*> mPages;
  ModePage* mModePage = nullptr;
};

TEST_F(MCGuideTest, InitAsksForTheWindowShowsTheFirstPageAndTheButtons) {
  ScriptedGuide& guide = Start({MCSettingsPanel, MCBrightnessPanel, MCContrastPanel});
  const std::vector<Message> window = mHost.SentOf(MCCreateGuideWindow);
  ASSERT_EQ(window.size(), 1u);
  // The request goes to target 0, which stands for every window, and names the guide by its id in
  // the data.
  EXPECT_EQ(window[0].target, 0);
  EXPECT_EQ(window[0].data, Id());
  EXPECT_EQ(window[0].text, "0");
  EXPECT_EQ(mPages[0]->activations, 1);
  EXPECT_TRUE(mPages[0]->IsActive());
  EXPECT_EQ(mPages[1]->activations, 0);
  const std::vector<Message> details = mHost.SentOf(MCInfoMonitorDetails);
  ASSERT_EQ(details.size(), 1u);
  EXPECT_EQ(details[0].text, zttest::GuideHost::LeftName());
  EXPECT_EQ(details[0].data, 1);
  // Every page enabled, the first one shown with its parameter, the device
  // choice announced, then the buttons.
  EXPECT_EQ(mHost.SentOf(MCEnablePanel).size(), 3u);
  // at() throws if the page was not shown, which fails the test, where [] would read past the end.
  EXPECT_EQ(mHost.SentOf(MCSettingsPanel).at(0).data, 7);
  EXPECT_EQ(mHost.SentOf(ZtMDSetUp).size(), 1u);
  const std::vector<long> cmds = Commands();
  // The size is unsigned, so with fewer than two messages size() - 2 would wrap to a huge index.
  ASSERT_GE(cmds.size(), 2u);
  EXPECT_EQ(cmds[cmds.size() - 2], MCPrevDisable);
  EXPECT_EQ(cmds.back(), MCNextEnable);
  EXPECT_EQ(guide.GetCurrentPanel(), 0);
}

// The steps share one guide and each starts from the page the previous one left: 0, 1, 2, 2, 1, 2,
// 0, 0. Reordering them changes the expected pages.
TEST_F(MCGuideTest, NavigationMovesWithinThePagesAndUpdatesTheButtons) {
  ScriptedGuide& guide = Start({MCSettingsPanel, MCBrightnessPanel, MCContrastPanel});
  struct Step {
    long cmd;
    long data;
    int page;
    long prev;
    long next;
  };
  const Step steps[] = {
      {MCNextPanel, 0, 1, MCPrevEnable, MCNextEnable},                 // next
      {MCNextPanel, 0, 2, MCPrevEnable, MCNextDisable},                // next to the last
      {MCNextPanel, 0, 2, MCPrevEnable, MCNextDisable},                // next stays on the last
      {MCPrevPanel, 0, 1, MCPrevEnable, MCNextEnable},                 // previous
      {MCGoToPanel, MCContrastPanel, 2, MCPrevEnable, MCNextDisable},  // by open command
      {MCGoToPanel, 10999, 0, MCPrevDisable, MCNextEnable},  // a command no page has: the first page
      {MCPrevPanel, 0, 0, MCPrevDisable, MCNextEnable},      // previous stays on the first
  };
  for (const Step& s : steps) {
    // Cleared per step, so that the last two messages are the button states this step caused,
    // previous first and then next.
    mHost.ClearSent();
    zttest::GuideHost::Deliver(s.cmd, Id(), s.data);
    EXPECT_EQ(guide.GetCurrentPanel(), s.page) << s.cmd << " " << s.data;
    const std::vector<long> cmds = Commands();
    ASSERT_GE(cmds.size(), 2u);
    EXPECT_EQ(cmds[cmds.size() - 2], s.prev) << s.cmd;
    EXPECT_EQ(cmds.back(), s.next) << s.cmd;
    // Exactly one page may be active after a step; leaving a page without deactivating it would
    // show here.
    for (size_t i = 0; i < mPages.size(); ++i) EXPECT_EQ(mPages[i]->IsActive(), int(i) == s.page);
  }
  // Messages for another guide's id are not this guide's.
  zttest::GuideHost::Deliver(MCNextPanel, Id() + 1);
  EXPECT_EQ(guide.GetCurrentPanel(), 0);
}

TEST_F(MCGuideTest, OnePageDisablesBothButtonsAndRefreshesItself) {
  ScriptedGuide& guide = Start({MCSettingsPanel});
  for (long cmd : {10056L, 10057L}) {
    mHost.ClearSent();
    zttest::GuideHost::Deliver(cmd, Id());
    EXPECT_EQ(guide.GetCurrentPanel(), 0);
    // The full sequence is compared: the page's open command is sent again although the page did
    // not change, then both buttons are disabled.
    EXPECT_EQ(Commands(), (std::vector<long>{MCSettingsPanel, MCPrevDisable, MCNextDisable})) << cmd;
  }
  // One activation from Init and one for each of the two commands.
  EXPECT_EQ(mPages[0]->activations, 3);
}

TEST_F(MCGuideTest, SwitchOutsideThePagesDoesNothing) {
  ScriptedGuide& guide = Start({MCSettingsPanel, MCBrightnessPanel});
  mHost.ClearSent();
  // With two pages the valid indexes are 0 and 1, so this tries one below, one just past the end
  // and one far outside.
  for (int index : {-1, 2, 100}) guide.Switch2Panel(index);
  EXPECT_TRUE(mHost.Sent().empty());
  EXPECT_EQ(mPages[0]->activations, 1);

  // With no pages even index 0 is outside the range. This guide is not held in mGuide, so the test
  // deletes it itself.
  ScriptedGuide* empty = new ScriptedGuide([](ScriptedGuide&) {});
  empty->Init(MCGuideColorimeter, 0);
  mHost.ClearSent();
  empty->Switch2Panel(0);
  zttest::GuideHost::Deliver(MCNextPanel, empty->GetRefID());
  EXPECT_TRUE(mHost.Sent().empty());
  empty->Delete();
}

TEST_F(MCGuideTest, AMeasuringPageWithoutAnInstrumentKeepsTheCurrentPage) {
  zttest::GuideHost::UseDevice("TORVIK Test Meter");
  // The device is registered but refuses to open, and this has to be set up before the measuring
  // page tries it.
  mHost.Devices().Configure("TORVIK Test Meter", "FailOpen", "1");
  ScriptedGuide& guide = Start({MCSettingsPanel, -MCBrightnessPanel});
  mHost.ClearSent();
  zttest::GuideHost::Deliver(MCNextPanel, Id());
  EXPECT_EQ(guide.GetCurrentPanel(), 0);
  EXPECT_EQ(mPages[0]->activations, 2);  // deactivated and shown again
  // With false, GetDevice reports the open instrument or null and opens nothing; with true it
  // opens one.
  EXPECT_EQ(guide.GetDevice(false), nullptr);
  bool told = false;
  // Other boxes, such as the search notice, may be sent as well, so one box matching text, data
  // and target is enough.
  for (const Message& m : mHost.SentOf(ZtInfoBox)) {
    told |= m.text == "No Measuring Device found!" && m.data == 8 && m.target == 0;
  }
  EXPECT_TRUE(told);
  // The buttons are sent again after the failed move, and Next stays enabled because the second
  // page still exists.
  EXPECT_EQ(Commands().back(), MCNextEnable);
}

TEST_F(MCGuideTest, AMeasuringPageOpensTheInstrument) {
  zttest::GuideHost::UseDevice("Virtual Device");
  ScriptedGuide& guide = Start({MCSettingsPanel, -MCBrightnessPanel});
  mHost.ClearSent();
  zttest::GuideHost::Deliver(MCNextPanel, Id());
  EXPECT_EQ(guide.GetCurrentPanel(), 1);
  ASSERT_NE(guide.GetDevice(false), nullptr);
  const std::vector<Message> boxes = mHost.SentOf(ZtInfoBox);
  // Guards the indexes 0 to 2 below, which follow the order searching, placing, connected.
  ASSERT_GE(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].data, 33);
  EXPECT_EQ(boxes[0].text, "Searching for measuring device...");
  EXPECT_EQ(boxes[0].target, Id());
  EXPECT_EQ(boxes[1].text, "");  // the simulated device needs no placing
  EXPECT_EQ(boxes[2].data, 34);
  EXPECT_EQ(boxes[2].text, "Measuring device connected!");
  ASSERT_EQ(mHost.SentOf(ZtAddLog).size(), 1u);
  EXPECT_EQ(mHost.SentOf(ZtAddLog)[0].text, "Measuring device: Virtual Device\n");
}

TEST_F(MCGuideTest, MovingToAnotherDisplaySavesReloadsAndReturnsToTheFirstPage) {
  ScriptedGuide& guide = Start({MCSettingsPanel, MCBrightnessPanel});
  // Nothing was stored for the display yet, so the load during Init found no entry.
  EXPECT_EQ(mPages[0]->loaded, "none");
  zttest::GuideHost::Deliver(MCNextPanel, Id());

  mHost.ClearSent();
  zttest::GuideHost::Deliver(ZtWindowMoved, Id(), 0);  // the same display: nothing
  EXPECT_TRUE(mHost.Sent().empty());
  EXPECT_EQ(guide.GetCurrentPanel(), 1);

  // Set before the move because leaving a display saves the pages under that display first.
  mPages[0]->value = "left value";
  zttest::GuideHost::Deliver(ZtWindowMoved, Id(), 1);
  EXPECT_EQ(guide.GetMonitorIndex(), 1);
  EXPECT_EQ(guide.GetCurrentPanel(), 0);
  // Still "none" after "left value" was saved, which shows that the load read the new display's
  // data and not the old one's.
  EXPECT_EQ(mPages[0]->loaded, "none");
  ASSERT_EQ(mHost.SentOf(MCInfoMonitorDetails).size(), 1u);
  EXPECT_EQ(mHost.SentOf(MCInfoMonitorDetails)[0].text, zttest::GuideHost::RightName());
  // Records are named from 1 while display indexes start at 0: display 0 is MCMonitor1 with
  // MonitorID "1", and display 1 is MCMonitor2.
  ZtDataBase* left = Preferences()->GetDB("MCMonitor1");
  ASSERT_NE(left, nullptr);
  EXPECT_STREQ(left->GetString("MonitorID", "").c_str(), "1");
  EXPECT_STREQ(left->GetString("Test/10100", "").c_str(), "left value");

  // 10058 moves as 1102 does; each display keeps its own data.
  mPages[0]->value = "right value";
  // Going back saves "right value" for display 1 and then loads what display 0 kept, so both
  // directions are covered.
  zttest::GuideHost::Deliver(MCMonitorID, Id(), 0);
  EXPECT_EQ(mPages[0]->loaded, "left value");
  ZtDataBase* right = Preferences()->GetDB("MCMonitor2");
  ASSERT_NE(right, nullptr);
  EXPECT_STREQ(right->GetString("MonitorID", "").c_str(), "2");
  EXPECT_STREQ(right->GetString("Test/10100", "").c_str(), "right value");
  EXPECT_STREQ(left->GetString("Test/10100", "").c_str(), "left value");
}

TEST_F(MCGuideTest, SettingsOfADisplayOutsideTheListAreAnIndexError) {
  ScriptedGuide& guide = Start({MCSettingsPanel});
  // Puts a real record in the preferences, so that the comparison at the end has content that a
  // failed save could damage.
  guide.SaveSettings();
  const ZtString before = Preferences()->WriteToString();
  guide.GetCalibrator().SetMonitorIndex(5);
  EXPECT_ZT_ERROR(guide.LoadSettings(), ZtErr::IndexError);
  EXPECT_ZT_ERROR(guide.SaveSettings(), ZtErr::IndexError);
  // The index is rejected before anything is written: a failed save leaves no partial record.
  EXPECT_EQ(Preferences()->WriteToString(), before);
}

TEST_F(MCGuideTest, MeasuringStartGoesToTheCalibrationOrTheBrightnessPage) {
  const std::vector<long> pages = {MCSettingsPanel, MCBrightnessPanel, MCCalibrationPanel};
  struct Case {
    int mode;
    int guideType;
    int page;
  };
  // Page 2 is the calibration page and page 1 the brightness page. In the colorimeter guide modes
  // 3 to 8, 10 and 13 to 15 go straight to calibration, while -1, 2, 9 and 16 to 18 go to
  // brightness first. In the Mirtell guide modes 2 and 9 go to calibration too, so the guide type
  // overrides the mode.
  const Case cases[] = {
      {3, MCGuideColorimeter, 2},  {4, MCGuideColorimeter, 2},  {5, MCGuideColorimeter, 2},
      {6, MCGuideColorimeter, 2},  {7, MCGuideColorimeter, 2},  {8, MCGuideColorimeter, 2},
      {10, MCGuideColorimeter, 2}, {13, MCGuideColorimeter, 2}, {14, MCGuideColorimeter, 2},
      {15, MCGuideColorimeter, 2}, {-1, MCGuideColorimeter, 1}, {2, MCGuideColorimeter, 1},
      {9, MCGuideColorimeter, 1},  {16, MCGuideColorimeter, 1}, {17, MCGuideColorimeter, 1},
      {18, MCGuideColorimeter, 1}, {2, MCGuideMirtell, 2},      {9, MCGuideMirtell, 2},
  };
  for (const Case& c : cases) {
    // A guide keeps the mode it was first told, so each case needs a new one.
    ScriptedGuide& guide = StartWithMode(c.mode, c.guideType, pages);
    zttest::GuideHost::Deliver(MCMeasuringStart, Id());
    EXPECT_EQ(guide.GetCurrentPanel(), c.page) << c.mode << " in " << c.guideType;
    guide.Delete();
    mGuide = nullptr;
  }
}

TEST_F(MCGuideTest, MeasuringStartWithoutACalibrationPage) {
  ScriptedGuide& guide = Start({MCSettingsPanel, MCBrightnessPanel, MCContrastPanel}, MCGuideMirtell);
  zttest::GuideHost::Deliver(MCMeasuringStart, Id());
  EXPECT_EQ(guide.GetCurrentPanel(), 0);  // no page 10180
  guide.Delete();
  mGuide = nullptr;
  // The pointers belong to the guide just deleted and must not be mixed with the pages of the
  // next.
  mPages.clear();
  ScriptedGuide& other = Start({MCSettingsPanel, MCContrastPanel, MCBrightnessPanel}, MCGuideColorimeter);
  zttest::GuideHost::Deliver(MCMeasuringStart, Id());
  // Brightness is last in this list, so reaching index 2 shows that the page is found by its open
  // command and not by a fixed position.
  EXPECT_EQ(other.GetCurrentPanel(), 2);
  EXPECT_EQ(other.GetCalibrationMode(), -1);
}

TEST_F(MCGuideTest, CalibrationModeIsAskedOnceAndOnlyTheCurrentOneIsAccepted) {
  ScriptedGuide& guide = StartWithMode(2, MCGuideColorimeter, {MCSettingsPanel, MCCalibrationPanel});
  EXPECT_EQ(guide.GetCalibrationMode(), 2);
  EXPECT_EQ(guide.GetCalibrationMode(), 2);
  // Two reads but one question: the second answer came from the guide's kept mode.
  EXPECT_EQ(mModePage->asked, 1);
  // Drops the kept mode, so the next read asks the page again and picks up the change to 3.
  guide.ResetCalibrationMode();
  mModePage->mode = 3;
  EXPECT_EQ(guide.GetCalibrationMode(), 3);
  EXPECT_EQ(mModePage->asked, 2);
  EXPECT_TRUE(guide.TestCalibrationMode(3));
  EXPECT_FALSE(guide.TestCalibrationMode(2));
  guide.SetCalibrationMode(3);
  EXPECT_ZT_ERROR(guide.SetCalibrationMode(2), ZtErr::UndefProc);
  // The guide window asks for the first available mode whenever it opens:
  // the mode stays, without an error (no alert reaches the user).
  EXPECT_NO_THROW(guide.SetCalibrationMode(MCGuide::kFirstAvailableMode));
  EXPECT_EQ(guide.GetCalibrationMode(), 3);
  // Testing and setting the mode used the kept value; the count is the same as after the reset.
  EXPECT_EQ(mModePage->asked, 2);
}

TEST_F(MCGuideTest, DoCalibrationLoadsTheCurvesUnlessTheModeIsRemote) {
  struct Case {
    int mode;
    bool valid;
    bool loaded;
  };
  for (const Case c : {Case{2, true, true}, Case{16, true, false}, Case{2, false, false}}) {
    ScriptedGuide& guide = StartWithMode(c.mode, MCGuideColorimeter, {MCSettingsPanel, MCCalibrationPanel});
    // Starts from a linear table, so a skipped load is visible as 128 staying 128.
    guide.GetCalibrator().SetLinearGammaTable();
    guide.GetCalibrator().SetValid(c.valid);
    guide.DoCalibration();
    ZtColorLinearization loaded(ZtSpace::RGB);
    guide.GetCalibrator().GetCalibration(loaded);
    const double mid = loaded.Linearize(ZtVector(3, ZtSpace::RGB, 128.0, 128.0, 128.0))[1];
    // A loaded curve gives about 64.3 and a skipped one 128; the tolerance of 1 leaves room for
    // rounding in the table.
    EXPECT_NEAR(mid, c.loaded ? 255.0 * (128 / 255.0) * (128 / 255.0) : 128.0, 1.0) << c.mode << c.valid;
    guide.Delete();
    mGuide = nullptr;
  }
}

TEST_F(MCGuideTest, SupportHalvikForTheOEMGuideTypes) {
  for (int type : {MCGuideHvInfo, MCGuideHvBasic, MCGuideHvPro}) {
    // A plain MCGuide, because ScriptedGuide replaces CreatePanels and stores the type just as it
    // is given. It is not held by the fixture, so it is deleted by hand.
    auto* guide = new MCGuide();
    guide->Init(type, 0);
    EXPECT_TRUE(guide->SupportHalvik()) << type;
    guide->Delete();
  }
  auto* guide = new MCGuide();
  guide->Init(MCGuideFendralNEC, 0);
  // The type read back differs from the one passed in: Init turns MCGuideFendralNEC into
  // MCGuideFendral.
  EXPECT_EQ(guide->GetGuideType(), MCGuideFendral);
  EXPECT_FALSE(guide->SupportHalvik());
  guide->Delete();
}

TEST_F(MCGuideTest, CloseSavesClosesTheInstrumentAndTheWindow) {
  zttest::GuideHost::UseDevice("Virtual Device");
  ScriptedGuide& guide = Start({MCSettingsPanel, -MCBrightnessPanel});
  mPages[0]->value = "closed";
  ASSERT_NE(guide.GetDevice(true), nullptr);
  mHost.ClearSent();
  // The guide destroys itself while handling this message, so the reference guide must not be used
  // after it.
  zttest::GuideHost::Deliver(ZtClose, Id());
  mGuide = nullptr;  // released
  // The slashes form a path: the MCMonitor1 record, then the page's own key inside it.
  EXPECT_STREQ(Preferences()->GetString("MCMonitor1/Test/10100", "").c_str(), "closed");
  // The pages are removed from the window before it closes; nothing is sent
  // to every window (target 0) when the guide is destroyed.
  EXPECT_EQ(Commands(), (std::vector<long>{MCRemovePanel, ZtClose}));
  EXPECT_EQ(mHost.SentOf(MCRemovePanel)[0].target, mHost.SentOf(ZtClose)[0].target);
  EXPECT_NE(mHost.SentOf(ZtClose)[0].target, 0);
  // The instrument was released: the manager opens it afresh.
  EXPECT_EQ(ZtCommObject::GetDiagnostic().find(ZtString("ScriptedGuide")), -1);
}

// The data of the choice selects the action: an index from 0 up selects that device, -1 closes the
// instrument, -2 opens the selected one, and another negative value such as -5 is ignored.
TEST_F(MCGuideTest, DeviceChoiceClosesOpensAndSelects) {
  zttest::GuideHost::UseDevice("Virtual Device");
  ScriptedGuide& guide = Start({MCSettingsPanel});
  ZtMeasDeviceMgr* manager = ZtMeasDeviceMgr::Instance();
  int torvik = -1;
  int virtualDevice = -1;
  // Finds the indexes by name, so the test does not depend on the order of the list; -1 remains if
  // a device is missing and the checks below stop the test.
  for (int i = 0; i < manager->GetDeviceCount(); ++i) {
    ZtString name;
    manager->GetDeviceInfo(i, name);
    if (name == ZtString("TORVIK Test Meter")) torvik = i;
    if (name == ZtString("Virtual Device")) virtualDevice = i;
  }
  ASSERT_GE(torvik, 0);
  ASSERT_GE(virtualDevice, 0);

  zttest::GuideHost::Deliver(ZtMDSelectDevice, Id(), -2);
  ZtMeasDevice* opened = guide.GetDevice(false);
  ASSERT_NE(opened, nullptr);
  zttest::GuideHost::Deliver(ZtMDSelectDevice, Id(), -5);  // other negative data: nothing
  EXPECT_EQ(guide.GetDevice(false), opened);

  // The current device again: no close, but the answer.
  mHost.ClearSent();
  zttest::GuideHost::Deliver(ZtMDSelectDevice, Id(), virtualDevice);
  EXPECT_EQ(guide.GetDevice(false), opened);
  bool answered = false;
  for (const Message& m : mHost.SentOf(ZtMDSelectDevice)) {
    // Id, index and name must match in the same message, not spread over several.
    answered |= m.target == Id() && m.data == virtualDevice && m.text == "Virtual Device";
  }
  EXPECT_TRUE(answered);

  zttest::GuideHost::Deliver(ZtMDSelectDevice, Id(), torvik);
  // Selecting a different device closes the open one but does not open the new one; that takes the
  // -2 sent next.
  EXPECT_EQ(guide.GetDevice(false), nullptr);
  EXPECT_STREQ(manager->GetDeviceName().c_str(), "TORVIK Test Meter");

  zttest::GuideHost::Deliver(ZtMDSelectDevice, Id(), -2);
  ASSERT_NE(guide.GetDevice(false), nullptr);
  zttest::GuideHost::Deliver(ZtMDSelectDevice, Id(), -1);
  EXPECT_EQ(guide.GetDevice(false), nullptr);
  // Closing deletes the instrument object, once.
  EXPECT_EQ(mHost.Devices().Count("TORVIK Test Meter", "Delete"), 1);
}

TEST_F(MCGuideTest, DeviceCommandsPassTheParameterAfterTheFirstLineFeed) {
  zttest::GuideHost::UseDevice("TORVIK Test Meter");
  ScriptedGuide& guide = Start({MCSettingsPanel});
  mHost.ClearSent();
  zttest::GuideHost::Deliver(ZtMDDeviceCommand, Id(), 0, "Echo\n1", 42);
  ASSERT_EQ(mHost.SentOf(ZtMDDeviceCommand).size(), 1u);
  // Without an open instrument the command is still answered, with -1 and no text, where a handled
  // command answers 0.
  EXPECT_EQ(mHost.SentOf(ZtMDDeviceCommand)[0].data, -1);  // no instrument open
  EXPECT_EQ(mHost.SentOf(ZtMDDeviceCommand)[0].text, "");

  ASSERT_NE(guide.GetDevice(true), nullptr);
  struct Case {
    const char* text;
    const char* reply;
  };
  const Case cases[] = {
      {"Echo\n1", "echo 1"},
      {"Echo", "echo "},            // no line feed: the whole text is the command
      {"Echo\n", "echo "},          // nothing after it
      {"Echo\nA\nB", "echo A\nB"},  // only the first line feed splits
      {"\nEcho", ""},               // a leading line feed: an empty command
  };
  for (const Case& c : cases) {
    mHost.ClearSent();
    zttest::GuideHost::Deliver(ZtMDDeviceCommand, Id(), 0, c.text, 42);
    const std::vector<Message> replies = mHost.SentOf(ZtMDDeviceCommand);
    // Each command gets exactly one answer, the empty command included.
    ASSERT_EQ(replies.size(), 1u) << c.text;
    EXPECT_EQ(replies[0].data, 0);
    EXPECT_EQ(replies[0].target, Id());
    EXPECT_EQ(replies[0].text, c.reply) << c.text;
  }
}

TEST_F(MCGuideTest, ControllersOfTheWrongVersionAreDeletedAndReported) {
  ScriptedGuide& guide = Start({MCSettingsPanel});
  mHost.Devices().Configure("ZtDDCDevice", "Version", "6");
  mHost.ClearSent();
  // The controller has to be created before its version can be read, so the mismatch costs one
  // creation and one deletion.
  EXPECT_EQ(guide.GetDDCDevice(true), nullptr);
  EXPECT_EQ(mHost.Devices().Count("ZtDDCDevice", "Create"), 1);
  EXPECT_EQ(mHost.Devices().Count("ZtDDCDevice", "Delete"), 1);
  const std::vector<Message> boxes = mHost.SentOf(ZtInfoBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].target, 0);
  EXPECT_EQ(boxes[0].data, MCMeasuringStart);
  EXPECT_EQ(boxes[0].text, "Version conflict: DDCDevice not supported!");

  // Each look-up tries again.
  EXPECT_EQ(guide.GetDDCDevice(true), nullptr);
  EXPECT_EQ(mHost.Devices().Count("ZtDDCDevice", "Create"), 2);

  mHost.Devices().Configure("ZtDDCDevice", "Version", "5");
  ZtDDCDevice* ddc = guide.GetDDCDevice(true);
  ASSERT_NE(ddc, nullptr);
  EXPECT_EQ(guide.GetDDCDevice(true), ddc);
  // Two attempts failed with version 6 and the third was kept; the second look-up with version 5
  // returned the same object without creating a fourth.
  EXPECT_EQ(mHost.Devices().Count("ZtDDCDevice", "Create"), 3);
}

TEST_F(MCGuideTest, ControllersAreLookedUpByTheConfiguredName) {
  ScriptedGuide& guide = Start({MCSettingsPanel});
  mHost.ClearSent();
  // Not registered: none, silently.
  EXPECT_EQ(guide.GetNECDevice(true), nullptr);
  EXPECT_EQ(guide.GetEizoDevice(true), nullptr);
  EXPECT_EQ(guide.GetSornDevice(true), nullptr);
  EXPECT_EQ(guide.GetAppleMonitorDevice(true), nullptr);
  EXPECT_EQ(guide.GetGenericMonitorDevice(true), nullptr);
  // An unregistered class gives null without a box, unlike a version conflict, which is reported.
  EXPECT_TRUE(mHost.SentOf(ZtInfoBox).empty());

  // Another class name from the global settings: the registered RKB class
  // stands in for the DDC/CI controller and answers the wrong version.
  ZtGlobalData::SetString("DDCDeviceName", "ZtRKBDevice");
  EXPECT_EQ(guide.GetDDCDevice(true), nullptr);
  EXPECT_EQ(mHost.Devices().Count("ZtRKBDevice", "Delete"), 1);
  // Puts the usual class name back, so that later look-ups do not get the RKB class.
  ZtGlobalData::SetString("DDCDeviceName", "ZtDDCDevice");
}

TEST_F(MCGuideTest, DisabledRKBCalibrationLooksNothingUp) {
  ScriptedGuide& guide = Start({MCSettingsPanel});
  ZtGlobalData::SetBool("DisableRKBCalibration", true);
  EXPECT_EQ(guide.GetRKBDevice(true), nullptr);
  // The setting is checked before the class is looked up, so no object is created and thrown away.
  EXPECT_EQ(mHost.Devices().Count("ZtRKBDevice", "Create"), 0);
  ZtGlobalData::SetBool("DisableRKBCalibration", false);
  ZtRKBDevice* rkb = guide.GetRKBDevice(true);
  ASSERT_NE(rkb, nullptr);
  // An object made earlier stays in its pointer, but is not handed out.
  ZtGlobalData::SetBool("DisableRKBCalibration", true);
  EXPECT_EQ(guide.GetRKBDevice(true), nullptr);
  ZtGlobalData::SetBool("DisableRKBCalibration", false);
  // Enabling it again hands out the earlier object instead of making a second one.
  EXPECT_EQ(guide.GetRKBDevice(true), rkb);
}

TEST_F(MCGuideTest, TheGuideDeletesItsControllersWhenDestroyed) {
  ScriptedGuide& guide = Start({MCSettingsPanel});
  ASSERT_NE(guide.GetDDCDevice(true), nullptr);
  ASSERT_NE(guide.GetRKBDevice(true), nullptr);
  // Close destroys the guide, so mGuide is reset next and the deletions are counted from the host,
  // which outlives it.
  guide.Close();
  mGuide = nullptr;
  EXPECT_EQ(mHost.Devices().Count("ZtDDCDevice", "Delete"), 1);
  EXPECT_EQ(mHost.Devices().Count("ZtRKBDevice", "Delete"), 1);
}

}  // namespace mcguide_test
