#include "MCLib/MCGuideAmbientLight.h"
#include "MCLightBoxRecords.h"
#include "MCRecordingLightBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "MCLib/MCGuidePageRig.h"
#include "ZtAppClasses/ZtApplication.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtCore/ZtError.h"
#include "ZtData/ZtDataBase.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtDevices/ZtJustDevice.h"
#include "ZtDevices/ZtMeasDevice.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtVector.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "ZtSystem/ZtSystem.h"
#include "ZtTools/ZtModuleMgr.h"
#include "support/ZtDataBaseTestKit.h"
#include "support/ZtScopedSleep.h"
#include "support/ZtTestKit.h"

namespace mcguideambientlight_test {

namespace fs = std::filesystem;
using mcguide_test::kAmbientMeter;
using mcguide_test::PageRig;

// A test clock: TickCount answers gNow.
uint64_t gNow = 5000;
uint64_t Now() {
  return gNow;
}

class MCGuideAmbientLightTest : public PageRig {
 protected:
  MCGuideAmbientLightTest() : clock(&Now) { gNow = 5000; }
  std::vector<std::string> MeterEvents() const {
    std::vector<std::string> events;
    const std::string prefix = std::string(kAmbientMeter) + ":";
    for (const std::string& e : host.Devices().Events()) {
      if (e.rfind(prefix, 0) == 0) events.push_back(e.substr(prefix.size()));
    }
    return events;
  }
  zttest::ScopedTickSource clock;
};

TEST_F(MCGuideAmbientLightTest, LuxIndicator) {
  struct Case {
    double lux;
    long indicator;
  };
  const std::vector<Case> cases = {{0, -100}, {15, -55},  {30, -10},  {55, 0},
                                   {80, 10},  {305, 100}, {306, 100}, {500, 178}};
  for (const Case& c : cases) {
    EXPECT_EQ(MCGuideMeasPanelBase::MessageValue(MCGuideAmbientLight::LuxQuality(c.lux) * 100), c.indicator)
        << c.lux;
  }
  EXPECT_GT(MCGuideAmbientLight::LuxQuality(306), 1.0);
}

// One reading: in ambient mode, the instrument's mode restored after, the
// seven messages in order.
TEST_F(MCGuideAmbientLightTest, AReadingInAmbientModeWithItsIndicators) {
  host.Devices().Configure(kAmbientMeter, "XYZ", "96.42 100 82.49");
  Show<MCGuideAmbientLight>(MCGuideColorimeter, kAmbientMeter);
  Send(MCAmbientLightStartStop);
  EXPECT_EQ(TextsOf(MCAmbientLightStartStopName), std::vector<std::string>{"Stop"});
  EXPECT_EQ(Statuses(), std::vector<long>{263});
  host.ClearSent();
  const size_t eventsBefore = MeterEvents().size();
  Beat();
  std::vector<long> commands;
  for (const Message& m : host.Sent()) {
    if (m.cmd != ZtHeartbeat) commands.push_back(m.cmd);
  }
  EXPECT_EQ(commands,
            (std::vector<long>{MCAmbientLightSpectrum, MCAmbientLightKelvin, MCAmbientLightKelvinQuality,
                               MCAmbientLightLuminance, MCAmbientLightLuminanceQuality, MCAmbientLightXYZ}));
  EXPECT_EQ(TextsOf(MCAmbientLightSpectrum), std::vector<std::string>{""});
  // D50 is about 5000 K.
  const long kelvin = DataOf(MCAmbientLightKelvin)[0];
  EXPECT_NEAR(kelvin, 5000, 10);
  const std::string kelvinText = TextsOf(MCAmbientLightKelvin)[0];
  EXPECT_NEAR(std::atof(kelvinText.c_str()), kelvin, 1.0) << kelvinText;
  EXPECT_EQ(kelvinText.size(), 7u);
  EXPECT_EQ(kelvinText.substr(5), " K");
  EXPECT_NEAR(DataOf(MCAmbientLightKelvinQuality)[0], (kelvin - 5000) / 25, 1);
  EXPECT_EQ(DataOf(MCAmbientLightLuminance), std::vector<long>{100});
  EXPECT_EQ(TextsOf(MCAmbientLightLuminance), std::vector<std::string>{"  100 Lux"});
  EXPECT_EQ(DataOf(MCAmbientLightLuminanceQuality), std::vector<long>{18});
  EXPECT_EQ(TextsOf(MCAmbientLightXYZ), std::vector<std::string>{"96.42 100.00 82.49 "});
  const std::vector<std::string> events = MeterEvents();
  EXPECT_EQ(std::vector<std::string>(events.begin() + static_cast<long>(eventsBefore), events.end()),
            (std::vector<std::string>{"SetMode 4", "Measure 4", "SetMode 2"}));
}

// No temperature (0, also for a reading that is no number): "-" and the
// indicator of 0 K; a reading that is no number sends 0 for every value.
TEST_F(MCGuideAmbientLightTest, DarkAndNaNReadings) {
  struct Case {
    const char* xyz;
    long kelvinQuality;
  };
  const std::vector<Case> cases = {{"0 0 0", -200}, {"nan nan nan", -200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xyz);
    host.Devices().Configure(kAmbientMeter, "XYZ", c.xyz);
    MCGuideAmbientLight& page = Show<MCGuideAmbientLight>(MCGuideColorimeter, kAmbientMeter);
    page.Start();
    host.ClearSent();
    gNow += 5000;
    Beat();
    EXPECT_EQ(TextsOf(MCAmbientLightKelvin), std::vector<std::string>{"-"});
    EXPECT_EQ(DataOf(MCAmbientLightKelvin), std::vector<long>{0});
    EXPECT_EQ(DataOf(MCAmbientLightKelvinQuality), std::vector<long>{c.kelvinQuality});
    EXPECT_EQ(DataOf(MCAmbientLightLuminance), std::vector<long>{0});
    page.DeActivate();
  }
  EXPECT_EQ(DataOf(MCAmbientLightLuminanceQuality), std::vector<long>{0});
  EXPECT_EQ(TextsOf(MCAmbientLightXYZ), std::vector<std::string>{"  nan   nan   nan "});
}

// About one reading a second: the first at once, then only after more than
// 1000 ms.
TEST_F(MCGuideAmbientLightTest, ReadsAboutOnceASecond) {
  MCGuideAmbientLight& page = Show<MCGuideAmbientLight>(MCGuideColorimeter, kAmbientMeter);
  page.Start();
  Beat();
  gNow += 1000;
  Beat();
  gNow += 1;
  Beat();
  Beat();
  EXPECT_EQ(DataOf(MCAmbientLightLuminance).size(), 2u);
  page.Stop();
  EXPECT_FALSE(page.IsRunning());
  host.ClearSent();
  gNow += 5000;
  Beat();
  page.Stop();
  EXPECT_TRUE(host.Sent().empty());
}

TEST_F(MCGuideAmbientLightTest, WithoutAnInstrumentNothingIsRead) {
  MCGuideAmbientLight& page = Show<MCGuideAmbientLight>(MCGuideColorimeter, "No Such Meter");
  page.Start();
  Beat();
  EXPECT_TRUE(host.SentOf(MCAmbientLightLuminance).empty());
  EXPECT_TRUE(MeterEvents().empty());
}

// The Virtual Device measures the simulated display only: it has no
// ambient mode. The page says so in words once, stops, and the instrument
// keeps its own mode.
TEST_F(MCGuideAmbientLightTest, AnInstrumentWithoutAmbientModeIsSaidToHaveNone) {
  MCGuideAmbientLight& page = Show<MCGuideAmbientLight>(MCGuideColorimeter, mcguide_test::kVirtualDevice);
  Send(MCAmbientLightStartStop);
  host.ClearSent();
  Beat();
  EXPECT_FALSE(page.IsRunning());
  EXPECT_EQ(Statuses(), std::vector<long>{267});
  EXPECT_EQ(TextsOf(ZtInfoBox),
            std::vector<std::string>{"Ambient light measurement is not supported by this device!"});
  EXPECT_EQ(TextsOf(MCAmbientLightStartStopName), std::vector<std::string>{"Start"});
  EXPECT_TRUE(host.SentOf(MCAmbientLightLuminance).empty());
  ZtMeasDevice* device = guide->GetDevice(false);
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->GetMode(), ZtMeasDevice::kEmission);
  host.ClearSent();
  gNow += 5000;
  Beat();
  EXPECT_TRUE(host.Sent().empty());
}

// --- Light box ---------------------------------------------------------------------------------

using mcrecordinglightbox::RecordingBox;

class MCGuideLightBoxTest : public MCGuideAmbientLightTest {
 protected:
  MCGuideLightBoxTest() {
    RecordingBox::Register("ZtRecordingBox");
    UseBox("ZtRecordingBox");
  }
  ~MCGuideLightBoxTest() override { ZtGlobalData::SetString("JustDeviceName", "ZtJustDevice"); }
  static void UseBox(const char* name) { ZtGlobalData::SetString("JustDeviceName", name); }

  // A display profile for display 0 in the user's profile folder, holding
  // the 'Info' record as plain text (or text as it stands).
  std::string AssignProfile(const std::string& infoText) {
    const std::string path = host.Home().Path("home/data/icc/Display.icc");
    fs::create_directories(fs::path(path).parent_path());
    ZtICCProfile profile;
    profile.AddDescriptionTag("Display", 0);
    if (!infoText.empty()) profile.AddTextTag(kZtInfoTagSignature, ZtString(infoText.c_str()));
    profile.WriteFile(ZtFileSpec(path.c_str()), ZtICCProfileBasic::kFormatVersion2, 0, true);
    ZtMonitorMgr::Instance()->SetSystemProfile(0, ZtFileSpec(path.c_str()));
    return path;
  }
  static std::string InfoText(double brightness) {
    ZtDataBase info;
    info.SetString("Owner", "Design studio");
    info.SetInt("HWStatus", 1);
    info.GetDB("Targets", true)->SetDouble("Gamma", 2.2);
    if (brightness >= 0) info.SetDouble("LightBoxBrightness", brightness);
    return info.WriteToString().c_str();
  }
  // A display profile for display 0 in the user's profile folder holding
  // the record, scrambled as the hardware guides store it or plain.
  std::string AssignProfileRecord(const ZtDataBase& record, bool scrambled) {
    const std::string path = host.Home().Path("home/data/icc/Display.icc");
    fs::create_directories(fs::path(path).parent_path());
    ZtICCProfile profile;
    profile.AddDescriptionTag("Display", 0);
    ZtSetProfileInfoDB(profile, record, scrambled);
    profile.WriteFile(ZtFileSpec(path.c_str()), ZtICCProfileBasic::kFormatVersion2, 0, true);
    ZtMonitorMgr::Instance()->SetSystemProfile(0, ZtFileSpec(path.c_str()));
    return path;
  }
  // The record as the system reads it, and whether it was stored scrambled.
  static ZtDataBase ReadRecord(const std::string& path, bool* scrambled) {
    ZtICCProfile profile;
    profile.ReadFile(ZtFileSpec(path.c_str()), ZtICCProfileBasic::kReadAll);
    return ZtGetProfileInfoDB(profile, scrambled);
  }
  // What the page said last in its text line.
  std::string PageSaid() const {
    const std::vector<Message> said = host.SentOf(ZtInfoBox);
    return said.empty() ? std::string() : said.back().text;
  }
  static ZtDataBase ReadInfo(const std::string& path) {
    ZtICCProfile profile;
    profile.ReadFile(ZtFileSpec(path.c_str()), ZtICCProfileBasic::kReadAll);
    ZtDataBase info;
    info.ReadFromString(profile.GetText(kZtInfoTagSignature));
    return info;
  }

  // Moving, saving and restoring the level with no light box that answers.
  void WithoutALightBox();

  zttest::ScopedSleep sleep;
};

TEST_F(MCGuideLightBoxTest, BrightnessFromLuminance) {
  MCGuideLightBox& page = Show<MCGuideLightBox>();
  struct Case {
    double luminance;
    double brightness;
  };
  for (const Case& c : std::vector<Case>{{65, 0.0}, {735, 0.1}, {0, -65 / 6700.0}, {6765, 1.0}}) {
    EXPECT_NEAR(page.GetBrightnessFromLuminance(c.luminance), c.brightness, 1e-12) << c.luminance;
  }
}

// Activation opens a new box: connection, mode 1, the stored brightness or
// 0.5 without one, three seconds to warm up, then its operating hours.
TEST_F(MCGuideLightBoxTest, ActivationOpensTheBoxAndFallsBackToHalfBrightness) {
  MCGuideLightBox& page = Show<MCGuideLightBox>();
  EXPECT_EQ(RecordingBox::calls,
            (std::vector<std::string>{"OpenStream", "CheckConnection", "SetMode 1",
                                      "SetBrightness 0.500000 0.500000", "GetOperationHours"}));
  EXPECT_EQ(zttest::ScopedSleep::Log(), std::vector<unsigned long>{3000});
  EXPECT_DOUBLE_EQ(page.GetBrightness(), 0.5);
  host.ClearSent();
  RecordingBox::calls.clear();
  Send(MCLightboxInfo);
  EXPECT_EQ(RecordingBox::calls, (std::vector<std::string>{"OpenStream", "GetOperationHours"}));
  EXPECT_EQ(TextsOf(MCLightboxInfo), std::vector<std::string>{"1234"});
  // Closing: normal mode, unless the prototype fix is on.
  RecordingBox::calls.clear();
  page.DeActivate();
  EXPECT_EQ(RecordingBox::calls, (std::vector<std::string>{"SetMode 0", "CloseStream", "Delete"}));
  EXPECT_FALSE(page.HasLightBox());
  ZtApplication::Instance()->GetPreferences()->SetInt("LightboxPrototypeFix", 1);
  page.Activate();
  RecordingBox::calls.clear();
  page.DeActivate();
  EXPECT_EQ(RecordingBox::calls, (std::vector<std::string>{"CloseStream", "Delete"}));
}

TEST_F(MCGuideLightBoxTest, DestroyingThePageClosesTheBox) {
  Show<MCGuideLightBox>();
  RecordingBox::calls.clear();
  guide->DeletePanels();
  EXPECT_EQ(RecordingBox::calls, (std::vector<std::string>{"SetMode 0", "CloseStream", "Delete"}));
}

// A light-box reading that is no number: the values are sent as 0.
TEST_F(MCGuideLightBoxTest, ANaNReadingSendsZero) {
  host.Devices().Configure(kAmbientMeter, "XYZ", "nan nan nan");
  MCGuideLightBox& page = Show<MCGuideLightBox>(MCGuideColorimeter, kAmbientMeter);
  Send(MCLightBoxMeasure);
  EXPECT_EQ(DataOf(MCLightBoxKelvin), std::vector<long>{0});
  EXPECT_EQ(TextsOf(MCLightBoxKelvin), std::vector<std::string>{"-"});
  EXPECT_EQ(DataOf(MCLightBoxLuminance), std::vector<long>{0});
  EXPECT_EQ(TextsOf(MCLightBoxLuminance), std::vector<std::string>{"  nan Lux"});
  page.DeActivate();
  host.ClearSent();
  Send(MCLightBoxMeasure);  // only while active
  EXPECT_TRUE(host.SentOf(MCLightBoxLuminance).empty());
}

// A box of interface version 1 keeps no hours: nothing is asked or sent,
// and it is no failure.
TEST_F(MCGuideLightBoxTest, VersionOneBoxHasNoHours) {
  RecordingBox::version = 1;
  MCGuideLightBox& page = Show<MCGuideLightBox>();
  EXPECT_TRUE(page.HasLightBox());
  EXPECT_EQ(std::count(RecordingBox::calls.begin(), RecordingBox::calls.end(), "GetOperationHours"), 0);
  Send(MCLightboxInfo);
  EXPECT_TRUE(host.SentOf(MCLightboxInfo).empty());
  EXPECT_TRUE(host.SentOf(ZtInfoBox).empty());
}

// No box at activation: the page says so once, in its own text line (no
// box), with what would connect one; the page stays.
TEST_F(MCGuideLightBoxTest, NoBoxAtActivationIsSaidOnThePageAndThePageStays) {
  struct Case {
    const char* name;
    bool fails;
    const char* said;  // a part of what the page says
  };
  const std::vector<Case> cases = {{"NoSuchBox", false, "plug-in \"NoSuchBox\" is not installed"},
                                   {"ZtRecordingBox", true, "connect the light box to this computer by USB"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseBox(c.name);
    RecordingBox::fails = c.fails;
    MCGuideLightBox& page = *new MCGuideLightBox(*guide, guide->GetRefID());
    guide->AppendPanel(&page, true);
    host.ClearSent();
    page.Activate();
    std::vector<Message> said;
    for (const Message& m : host.SentOf(ZtInfoBox)) {
      if (m.text.find("light box") != std::string::npos) said.push_back(m);
    }
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].target, guide->GetRefID());
    EXPECT_EQ(said[0].text.rfind("No light box is connected", 0), 0u) << said[0].text;
    EXPECT_NE(said[0].text.find(c.said), std::string::npos) << said[0].text;
    for (const Message& m : host.SentOf(ZtInfoBox)) {
      EXPECT_FALSE(m.target == 0 && m.text.find("ightbox") != std::string::npos) << m.text;
    }
    EXPECT_TRUE(page.IsActive());
    page.DeActivate();
  }
  UseBox("NoSuchBox");
  MCGuideLightBox& page = Show<MCGuideLightBox>();
  EXPECT_ZT_ERROR(page.OpenLightBox(), ZtErr::UndefProc);
  EXPECT_ZT_ERROR(page.SetLBBrightness(0.5), ZtErr::UnexpectedErr);
}

// An absent light box (no plug-in, or a box that does not answer) is an
// optional device looked for: showing the page, moving its slider, asking
// for the box's hours, saving and restoring the level write no error into
// the program's log, the log the information line sends users to.
TEST_F(MCGuideLightBoxTest, AnAbsentLightBoxIsLookedForWithoutAnErrorInTheLog) {
  for (const char* box : {"NoSuchBox", "ZtRecordingBox"}) {
    SCOPED_TRACE(box);
    UseBox(box);
    RecordingBox::fails = true;
    AssignProfile(InfoText(0.5));
    const zttest::ScopedDebugLevel level(0);
    const zttest::DebugCapture log;
    MCGuideLightBox& page = Show<MCGuideLightBox>();
    for (const char* level : {"0.370000", "0.380000", "0.950000"}) {
      Send(MCLightBoxSetBrightness, 0, level);
      gNow += 3000;
      Beat();
    }
    Send(MCLightBoxSave, 1);
    Send(MCLightBoxLoad, 1);
    page.DeActivate();
    page.Activate();
    EXPECT_FALSE(page.HasLightBox());
    EXPECT_EQ(log.Text().find("Error"), std::string::npos) << log.Text();
    guide->DeletePanels();
  }
}

// Without a light box the slider still sets the page's level: moving it
// says at once that no light box shows it (no error, also when the pause
// of a request has passed), Save to Profile stores what the slider shows,
// and Restore brings the stored level back onto the sliders, saying so.
TEST_F(MCGuideLightBoxTest, WithoutALightBoxTheSlidersLevelIsSavedAndRestored) {
  // No light box's plug-in, or a light box that does not answer.
  for (const char* box : {"NoSuchBox", "ZtRecordingBox"}) {
    SCOPED_TRACE(box);
    UseBox(box);
    RecordingBox::fails = true;
    WithoutALightBox();
    guide->DeletePanels();
  }
}

void MCGuideLightBoxTest::WithoutALightBox() {
  const std::string path = AssignProfile(InfoText(0.022802));
  MCGuideLightBox& page = Show<MCGuideLightBox>();
  ASSERT_FALSE(page.HasLightBox());
  Send(MCLightBoxSetBrightness, 0, "0.370000");
  EXPECT_EQ(PageSaid(),
            "No light box is connected: no light box shows the light level 37 %. Save to Profile keeps it "
            "for the display's profile.");
  gNow += 3000;
  const ZtError beat = zttest::ErrorOf([&] { Beat(); });
  EXPECT_EQ(beat.GetErr(), 0u) << beat.what();
  EXPECT_DOUBLE_EQ(page.GetLevel().Get(), 0.37);

  Send(MCLightBoxSave, 1);
  const ZtDataBase saved = ReadInfo(path);
  EXPECT_DOUBLE_EQ(saved.GetDouble("LightBoxBrightness", -1), 0.37);
  EXPECT_EQ(std::string(saved.GetString("Owner", "").c_str()), "Design studio");
  EXPECT_EQ(PageSaid(), "The light level 37 % is saved in the profile \"Display.icc\".");

  Send(MCLightBoxSetBrightness, 0, "0.800000");
  host.ClearSent();
  Send(MCLightBoxLoad, 1);
  EXPECT_DOUBLE_EQ(page.GetLevel().Get(), 0.37);
  EXPECT_EQ(TextsOf(MCLightBoxSetBrightness), std::vector<std::string>{"0.370000"});
  EXPECT_EQ(PageSaid(),
            "The light level 37 % stored for the profile \"Display.icc\" is restored. No light box is "
            "connected to show it.");
  EXPECT_FALSE(page.HasLightBox());
}

// With a light box: Restore sets the box and the sliders to the stored
// level, also when the box has it already, and a slider request still
// waiting for its pause does not overrule it; Save to Profile stores the
// level the slider shows, before the box has taken it.
TEST_F(MCGuideLightBoxTest, RestoreMovesTheSlidersAndOverrulesAWaitingRequest) {
  const std::string path = AssignProfile(InfoText(0.3));
  MCGuideLightBox& page = Show<MCGuideLightBox>();
  ASSERT_DOUBLE_EQ(page.GetBrightness(), 0.3);
  Send(MCLightBoxSetBrightness, 0, "0.570000");
  Send(MCLightBoxSave, 1);
  EXPECT_DOUBLE_EQ(ReadInfo(path).GetDouble("LightBoxBrightness", -1), 0.57);
  EXPECT_EQ(PageSaid(), "The light level 57 % is saved in the profile \"Display.icc\".");
  gNow += 3000;
  Beat();
  ASSERT_DOUBLE_EQ(page.GetBrightness(), 0.57);

  AssignProfile(InfoText(0.3));
  Send(MCLightBoxSetBrightness, 0, "0.800000");
  RecordingBox::brightness.clear();
  host.ClearSent();
  Send(MCLightBoxLoad, 1);
  EXPECT_EQ(RecordingBox::brightness, std::vector<double>{0.3});
  EXPECT_EQ(TextsOf(MCLightBoxSetBrightness), std::vector<std::string>{"0.300000"});
  EXPECT_EQ(PageSaid(), "The light level 30 % stored for the profile \"Display.icc\" is restored.");
  gNow += 3000;
  Beat();
  EXPECT_DOUBLE_EQ(page.GetBrightness(), 0.3);
  EXPECT_DOUBLE_EQ(page.GetLevel().Get(), 0.3);

  // The box at the stored level already, the sliders elsewhere: they follow.
  Send(MCLightBoxSetBrightness, 0, "0.650000");
  host.ClearSent();
  Send(MCLightBoxLoad, 1);
  EXPECT_EQ(TextsOf(MCLightBoxSetBrightness), std::vector<std::string>{"0.300000"});
  EXPECT_DOUBLE_EQ(page.GetLevel().Get(), 0.3);
}

// Records as the guides store them, scrambled by the hardware guides and
// plain by the others: Save to Profile keeps every key of the record and
// its form, and the stored level reads back through Restore.
TEST_F(MCGuideLightBoxTest, SavesIntoScrambledAndPlainRecordsKeepingThem) {
  std::mt19937 random(7);
  MCGuideLightBox& page = Show<MCGuideLightBox>();
  // Each record goes through the files; MCLightBoxLevelTest takes 20,000
  // through the record itself.
  for (int i = 0; i < 60; ++i) {
    const bool scramble = i % 2 == 0;
    const ZtDataBase record = mclightboxrecords::Generate(random);
    const std::string path = AssignProfileRecord(record, scramble);
    const double level = (10 + i % 80) / 100.0;
    page.SetLBBrightness(level);
    const ZtError saving = zttest::ErrorOf([&] { Send(MCLightBoxSave, 1); });
    ASSERT_EQ(saving.GetErr(), 0u) << i << " " << saving.what();
    bool scrambled = !scramble;
    const ZtDataBase stored = ReadRecord(path, &scrambled);
    ZtDataBase expected = record;
    expected.SetDouble("LightBoxBrightness", level);
    ASSERT_EQ(scrambled, scramble) << i;
    ASSERT_EQ(zttest::Dump(stored), zttest::Dump(expected)) << i;
    page.SetLBBrightness(0.05);
    Send(MCLightBoxLoad, 1);
    ASSERT_DOUBLE_EQ(page.GetBrightness(), level) << i << " " << PageSaid();
  }
}

// GUI brightness requests wait until 2 s have passed since the last one;
// a luminance request (data -1) is turned into a brightness; the box gets
// 0 … 1 only.
TEST_F(MCGuideLightBoxTest, RequestsAreDelayedAndLimited) {
  MCGuideLightBox& page = Show<MCGuideLightBox>();
  // A level outside 0 … 1 (a luminance below the box's range, 20 cd/m2,
  // gives -45 / 6700) is the nearest the box takes, at once the page's.
  struct Case {
    long data;
    const char* text;
    double sent;
  };
  const std::vector<Case> cases = {
      {-1, "735", 0.1}, {-1, "65", 0.0}, {0, "1.7", 1.0}, {-1, "20", 0.0}, {0, "0.25", 0.25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    page.SetLBBrightness(0.5);
    RecordingBox::brightness.clear();
    host.ClearSent();
    Send(MCLightBoxSetBrightness, c.data, c.text);
    EXPECT_NEAR(page.GetRequestedBrightness(), c.sent, 1e-12);
    EXPECT_NEAR(page.GetLevel().Get(), c.sent, 1e-12);
    gNow += 1000;
    Beat();
    Send(MCLightBoxSetBrightness, c.data, c.text);  // the slider moved again
    gNow += 2000;
    Beat();
    EXPECT_TRUE(RecordingBox::brightness.empty());
    gNow += 1;
    Beat();
    Beat();
    EXPECT_EQ(RecordingBox::brightness, std::vector<double>{c.sent});
    EXPECT_EQ(TextsOf(MCLightBoxSetBrightness), std::vector<std::string>{std::to_string(c.sent)});
  }
  // Not a number: no request.
  page.SetLBBrightness(0.5);
  RecordingBox::brightness.clear();
  Send(MCLightBoxSetBrightness, 0, "bright");
  gNow += 5000;
  Beat();
  EXPECT_TRUE(RecordingBox::brightness.empty());
}

// The bisection against a scripted ambient meter: a target above every
// reading raises the brightness from 0.5, one below lowers it (never under
// 0.01); eleven steps, the last brightness stays, then the page stops.
TEST_F(MCGuideLightBoxTest, BisectionTriesHalfFirstAndKeepsTheLastValue) {
  host.Devices().Configure(kAmbientMeter, "XYZ", "90 100 80");
  struct Case {
    long target;
    bool up;
  };
  for (const Case& c : std::vector<Case>{{1000, true}, {0, false}}) {
    SCOPED_TRACE(c.target);
    MCGuideLightBox& page = Show<MCGuideLightBox>(MCGuideColorimeter, kAmbientMeter);
    Send(MCLightBoxTargetLuminance, c.target, "Lux");
    EXPECT_EQ(page.GetMeasuringMode(), 4);
    page.SetLBBrightness(0.2);  // not the first value tried
    RecordingBox::brightness.clear();
    zttest::ScopedSleep::Clear();
    Send(MCLightBoxStartStop);
    Beat(11);
    EXPECT_FALSE(page.IsRunning());
    // Eleven readings; a value equal to the last one is not sent again.
    EXPECT_EQ(TextsOf(MCLightBoxLuminance).size(), 11u);
    const std::vector<double>& tried = RecordingBox::brightness;
    ASSERT_GE(tried.size(), 2u);
    EXPECT_EQ(tried.size() == 11u, c.up);
    EXPECT_DOUBLE_EQ(tried[0], 0.5);
    for (size_t i = 1; i < tried.size(); ++i) {
      EXPECT_EQ(tried[i] > tried[i - 1], c.up) << i;
      EXPECT_GE(tried[i], 0.01);
    }
    if (!c.up) {
      EXPECT_DOUBLE_EQ(tried.back(), 0.01);
    }
    EXPECT_DOUBLE_EQ(page.GetBrightness(), tried.back());
    std::vector<long> progress = DataOf(MCLightboxProgress);
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(progress[1], 50);
    EXPECT_EQ(progress[11], 1050);
    EXPECT_EQ(progress.back(), 0);
    EXPECT_EQ(zttest::ScopedSleep::Log(), std::vector<unsigned long>(12, 1000));
    EXPECT_EQ(Statuses().back(), 0);
    EXPECT_EQ(TextsOf(MCLightBoxLuminance).back(), "  100 Lux");
    page.DeActivate();
  }
}

TEST_F(MCGuideLightBoxTest, TargetUnitSelectsTheMode) {
  MCGuideLightBox& page = Show<MCGuideLightBox>();
  EXPECT_NEAR(page.GetTargetLuminance(), 314.159265, 1e-6);
  struct Case {
    const char* unit;
    int mode;
  };
  for (const Case& c : std::vector<Case>{{"Cd/m2", 2}, {"", 4}, {"cd/m2", 4}, {"Lux", 4}}) {
    Send(MCLightBoxTargetLuminance, 80, c.unit);
    EXPECT_EQ(page.GetMeasuringMode(), c.mode) << c.unit;
    EXPECT_EQ(page.GetTargetLuminance(), 80);
  }
  // Without an instrument a light-box reading is an error.
  host.ClearSent();
  MCGuideLightBox& other = Show<MCGuideLightBox>(MCGuideColorimeter, "No Such Meter");
  EXPECT_ZT_ERROR(other.MeasureAmbientXYZ(), ZtErr::MeasDeviceNotFound);
}

// Closed loop on the simulated display: the light-box simulator dims the
// card of display 0, so the Virtual Device's readings of white in emission
// mode follow the brightness. The bisection ends within the last bracket
// of the brightness that gives the target on an sRGB tone curve at
// 120 cd/m².
TEST_F(MCGuideLightBoxTest, ReachesATargetLuminanceOnTheSimulatedDisplay) {
  const std::string plugins = host.Home().Path("BoxPlugIns");
  fs::create_directories(plugins);
  fs::copy_file(ZT_JUST_DEVICE_PLUGIN, plugins + "/" + fs::path(ZT_JUST_DEVICE_PLUGIN).filename().string());
  ZtModuleMgr::Instance()->LoadLibraries(ZtFileSpec(ZtString((plugins + "/").c_str())), 1);
  UseBox("ZtJustSimulatorDevice");
  MCGuideLightBox& page = Show<MCGuideLightBox>(MCGuideColorimeter, mcguide_test::kVirtualDevice);
  ASSERT_TRUE(page.HasLightBox());
  const double target = 50;
  Send(MCLightBoxTargetLuminance, static_cast<long>(target), "Cd/m2");
  Send(MCLightBoxStartStop);
  Beat(11);
  ASSERT_FALSE(page.IsRunning());
  // The brightness b of 50 cd/m²: 120 × sRGB(b) = 50.
  const double linear = target / zttest::GuideHost::kLeftLuminance;
  const double expected = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
  // The bracket narrows to 0.6 of its width per step: 0.6^10 at the last.
  const double lastBracket = std::pow(0.6, 10);
  EXPECT_NEAR(page.GetBrightness(), expected, lastBracket);
  const std::string last = TextsOf(MCLightBoxLuminance).back();
  EXPECT_NEAR(std::atof(last.c_str()), target, 1.0) << last;
  EXPECT_NE(last.find("cd/m\xc2\xb2"), std::string::npos);
  std::printf("light box: brightness %.4f for %.0f cd/m2 (from the tone curve %.4f), reading \"%s\"\n",
              page.GetBrightness(), target, expected, last.c_str());
  page.DeActivate();
}

// Lux with the Virtual Device, which has no ambient mode: a reading, and
// the optimisation at its first step, say so in words instead of failing,
// and the optimisation stops. Cd/m2 measures the display.
TEST_F(MCGuideLightBoxTest, AmbientReadingsWithoutTheModeSaySo) {
  const struct {
    const char* unit;
    bool optimise;
  } cases[] = {{"Lux", false}, {"Lux", true}, {"Cd/m2", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.unit) + (c.optimise ? " optimising" : " measuring"));
    MCGuideLightBox& page = Show<MCGuideLightBox>(MCGuideColorimeter, mcguide_test::kVirtualDevice);
    Send(MCLightBoxTargetLuminance, 100, c.unit);
    if (c.optimise) {
      Send(MCLightBoxStartStop);
      Beat();
    } else {
      Send(MCLightBoxMeasure);
    }
    EXPECT_FALSE(page.IsRunning());
    const bool ambient = std::string(c.unit) == "Lux";
    std::vector<std::string> said;
    for (const Message& m : host.SentOf(ZtInfoBox)) {
      if (m.data == 267) said.push_back(m.text);
    }
    EXPECT_EQ(said,
              ambient ? std::vector<std::string>{"Ambient light measurement is not supported by this device!"}
                      : std::vector<std::string>{});
    EXPECT_EQ(host.SentOf(MCLightBoxLuminance).empty(), ambient);
    EXPECT_EQ(guide->GetDevice(false)->GetMode(), ZtMeasDevice::kEmission);
    page.DeActivate();
  }
}

TEST_F(MCGuideLightBoxTest, LoadsTheStoredBrightness) {
  struct Case {
    std::string info;
    long error;  // 0: loaded
    double brightness;
  };
  const std::vector<Case> cases = {
      {InfoText(0.3), 0, 0.3}, {InfoText(-1), ZtErr::NotFound, 0}, {"", ZtErr::NotFound, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.info);
    AssignProfile(c.info);
    MCGuideLightBox& page = Show<MCGuideLightBox>();
    EXPECT_DOUBLE_EQ(page.GetBrightness(), c.error == 0 ? c.brightness : 0.5);  // at the first opening
    page.SetLBBrightness(0.7);
    if (c.error == 0) {
      page.LoadFromProfile();
      EXPECT_DOUBLE_EQ(page.GetBrightness(), c.brightness);
    } else {
      EXPECT_ZT_ERROR(page.LoadFromProfile(), c.error);
    }
    page.SetLBBrightness(0.7);
    Send(MCLightBoxLoad, 2);
    Send(MCLightBoxLoad, 0);
    EXPECT_DOUBLE_EQ(page.GetBrightness(), 0.7);
    page.DeActivate();
  }
}

// Saving keeps every other key of the 'Info' record; a record that does not
// parse is the reader's error and the file stays as it was.
TEST_F(MCGuideLightBoxTest, SavesTheBrightnessKeepingTheOtherKeys) {
  const std::string path = AssignProfile(InfoText(0.9));
  MCGuideLightBox& page = Show<MCGuideLightBox>();
  page.SetLBBrightness(0.25);
  Send(MCLightBoxSave, 0);
  EXPECT_DOUBLE_EQ(ReadInfo(path).GetDouble("LightBoxBrightness", -1), 0.9);
  Send(MCLightBoxSave, 1);
  const ZtDataBase info = ReadInfo(path);
  EXPECT_DOUBLE_EQ(info.GetDouble("LightBoxBrightness", -1), 0.25);
  EXPECT_EQ(std::string(info.GetString("Owner", "").c_str()), "Design studio");
  EXPECT_EQ(info.GetInt("HWStatus", 0), 1);
  EXPECT_DOUBLE_EQ(info.GetDouble("Targets/Gamma", 0), 2.2);
  ZtICCProfile profile;
  profile.ReadFile(ZtFileSpec(path.c_str()), ZtICCProfileBasic::kReadAll);
  EXPECT_EQ(std::string(profile.GetDescription().c_str()), "Display");

  // A profile without the record gets one.
  const std::string bare = AssignProfile("");
  page.SaveToProfile();
  EXPECT_DOUBLE_EQ(ReadInfo(bare).GetDouble("LightBoxBrightness", -1), 0.25);

  const std::string broken = AssignProfile("Owner studio\r");
  const std::string before = zttest::ReadFile(broken);
  EXPECT_ZT_ERROR(page.SaveToProfile(), ZtErr::FormatErr);
  EXPECT_EQ(zttest::ReadFile(broken), before);
}

// Debian's profiles: icc-profiles-free's sRGB (version 2, no ID) and
// colord's (version 4 with its ID).
constexpr const char* kDebianSRGB = "/usr/share/color/icc/sRGB.icc";
constexpr const char* kColordSRGB = "/usr/share/color/icc/colord/sRGB.icc";

// What the page said last in its text line.
std::string LastSaid(const std::vector<zttest::DeviceHost::Message>& said) {
  return said.empty() ? std::string() : said.back().text;
}

// The profile ID of the file as the ICC defines it (the MD5 of the whole
// profile with the flags, the rendering intent and the ID itself taken as
// zero), computed by python3, and the ID its header holds, as hex.
struct ProfileIDs {
  std::string stored;
  std::string computed;
};
ProfileIDs IccProfileIDs(const std::string& path) {
  const zttest::ToolResult run =
      zttest::RunTool({"python3", "-c",
                       "import hashlib, sys\n"
                       "d = bytearray(open(sys.argv[1], 'rb').read())\n"
                       "stored = d[84:100].hex()\n"
                       "d[44:48] = bytes(4); d[64:68] = bytes(4); d[84:100] = bytes(16)\n"
                       "print(stored, hashlib.md5(d).hexdigest())\n",
                       path},
                      std::string(), 60);
  ProfileIDs ids;
  const size_t blank = run.out.find(' ');
  if (run.exitCode != 0 || blank == std::string::npos) return ids;
  ids.stored = run.out.substr(0, blank);
  ids.computed = run.out.substr(blank + 1, 32);
  return ids;
}

// Save to Profile writes only into profiles in the user's own profile
// folder, keeps them valid (a profile ID made anew where there was one, as
// the ICC defines it) and says so; the system's profile (a copy of Debian's
// sRGB.icc in a system folder of the test home), and a link in the user's
// folder to it, stay byte for byte: the level is kept with the display's
// settings instead, restored from there, and read back by a new guide page.
TEST_F(MCGuideLightBoxTest, SavesOnlyIntoTheUsersOwnProfilesAndKeepsThemValid) {
  if (!fs::exists(kDebianSRGB) || !fs::exists(kColordSRGB)) {
    ZT_SKIP_WITHOUT_TOOL() << "icc-profiles-free and colord-data are needed";
  }
  const std::string user = host.Home().Path("home/data/icc");
  const std::string system = host.Home().Path("usr/share/color/icc");
  fs::create_directories(user);
  fs::create_directories(system);
  const std::string systemSRGB = system + "/sRGB.icc";
  fs::copy_file(kDebianSRGB, systemSRGB);
  const std::string linked = user + "/Linked.icc";
  fs::create_symlink(systemSRGB, linked);
  const std::string ownV4 = user + "/Own v4.icc";
  fs::copy_file(kColordSRGB, ownV4);
  const std::string ownV2WithID = AssignProfile(InfoText(-1));
  ZtICCProfileBasic::UpdateProfileID(ZtFileSpec(ownV2WithID.c_str()));
  ASSERT_NE(IccProfileIDs(ownV2WithID).stored, std::string(32, '0'));

  struct Case {
    std::string path;
    bool own;
  };
  const std::vector<Case> cases = {{ownV4, true}, {ownV2WithID, true}, {systemSRGB, false}, {linked, false}};
  MCGuideLightBox& page = Show<MCGuideLightBox>();
  double level = 0.2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    level += 0.05;
    ZtMonitorMgr::Instance()->SetSystemProfile(0, ZtFileSpec(c.path.c_str()));
    const std::string before = zttest::ReadFile(c.path);
    page.SetLBBrightness(level);
    host.ClearSent();
    Send(MCLightBoxSave, 1);
    const std::string said = LastSaid(host.SentOf(ZtInfoBox));
    const std::string shown = std::to_string(static_cast<int>(std::lround(level * 100))) + " %";
    EXPECT_NE(said.find(shown), std::string::npos) << said;
    EXPECT_NE(said.find(fs::path(c.path).filename().string()), std::string::npos) << said;
    if (c.own) {
      EXPECT_EQ(said.rfind("The light level", 0), 0u) << said;
      EXPECT_DOUBLE_EQ(ReadInfo(c.path).GetDouble("LightBoxBrightness", -1), level);
      const ProfileIDs ids = IccProfileIDs(c.path);
      EXPECT_EQ(ids.stored, ids.computed);
      EXPECT_NE(ids.stored, std::string(32, '0'));
    } else {
      EXPECT_NE(said.find("cannot be changed"), std::string::npos) << said;
      EXPECT_EQ(zttest::ReadFile(c.path), before);
      EXPECT_DOUBLE_EQ(page.GetKeptBrightness(), level);
    }
    // Restored: from the profile, or from the display's settings.
    page.SetLBBrightness(0.9);
    host.ClearSent();
    Send(MCLightBoxLoad, 1);
    EXPECT_DOUBLE_EQ(page.GetBrightness(), level);
    const std::string restored = LastSaid(host.SentOf(ZtInfoBox));
    EXPECT_EQ(restored.rfind("The light level " + shown, 0), 0u) << restored;
  }
  EXPECT_EQ(zttest::ReadFile(systemSRGB), zttest::ReadFile(kDebianSRGB));
  // The display's settings keep the level for the next start.
  MCGuideLightBox& next = *new MCGuideLightBox(*guide, guide->GetRefID());
  guide->AppendPanel(&next, true);
  guide->LoadSettings();
  EXPECT_DOUBLE_EQ(next.GetKeptBrightness(), page.GetKeptBrightness());
}

// Restore with nothing stored says so on the page instead of failing.
TEST_F(MCGuideLightBoxTest, RestoringWithNothingStoredSaysSo) {
  AssignProfile(InfoText(-1));
  MCGuideLightBox& page = Show<MCGuideLightBox>();
  page.SetLBBrightness(0.7);
  host.ClearSent();
  Send(MCLightBoxLoad, 1);
  EXPECT_DOUBLE_EQ(page.GetBrightness(), 0.7);
  const std::string said = LastSaid(host.SentOf(ZtInfoBox));
  EXPECT_EQ(said, "No light level is stored for the profile \"Display.icc\": nothing was restored.");
}

}  // namespace mcguideambientlight_test
