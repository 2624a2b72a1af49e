// The profile selection pages: the list (current profile, registry read
// again on each visit, display filter), a profile's targets and age, activation through the
// calibration page with the light-box step, the remote board restore and
// the reminder page's settings and messages.

#include "MCLib/MCGuideSelectProfile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "MCLib/MCCalibrationBase.h"
#include "MCLib/MCGuideCalibrationPanel.h"
#include "MCLib/MCGuideSettings.h"
#include "MCProfilePagesRig.h"
#include "MCRecordingLightBox.h"
#include "Platform/ZtAutostartEntry.h"
#include "ZtAppClasses/ZtErrorAlert.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtData/ZtDataBase.h"
#include "ZtData/ZtDate.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtDevices/ZtJustDevice.h"
#include "ZtICC/ZtICCProfileMntr.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtVector.h"
#include "ZtSystem/ZtGamma.h"
#include "ZtSystem/ZtSystem.h"
#include "ZtTools/ZtModuleMgr.h"
#include "support/ZtColordBus.h"
#include "support/ZtDeviceTestKit.h"

namespace mcguideselectprofile_test {

using mcprofilepages_test::kAdobeRGB;
using Message = zttest::DeviceHost::Message;

// What a test profile carries beyond the display profile it is made from.
struct ProfileSpec {
  int ageDays = 100;  // below 0: a header without a date (every field 0)
  unsigned long creator = 0;
  bool leftDisplay = false;  // header manufacturer and model of display 0's EDID
  bool bentTable = false;    // a 'vcgt' whose green ends at 240, blue at 220
  double lumi = 0;           // a measured white of this luminance ('lumi'), when above 0
  std::vector<std::pair<std::string, std::string>> info = {};
};

// Today minus the days, as the system's clock has it.
ZtDate DaysAgo(int days) {
  const ZtDate today = ZtSystem::GetDate();
  using namespace std::chrono;
  const sys_days then =
      sys_days(year_month_day(year(today.Year()), month(static_cast<unsigned>(today.Month())),
                              day(static_cast<unsigned>(today.Day())))) -
      std::chrono::days(days);
  const year_month_day ymd(then);
  return ZtDate(static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
                static_cast<int>(static_cast<unsigned>(ymd.day())), 12, 0, 0);
}

void WriteProfile(const std::string& path, const ProfileSpec& spec) {
  ZtICCProfileMntr profile;
  profile.ReadFile(ZtFileSpec(ZtString(kAdobeRGB)), ZtICCProfileBasic::kReadAll);
  profile.SetDate(DaysAgo(spec.ageDays));
  if (spec.ageDays < 0) profile.Header()->date = icDateTimeNumber{};
  if (spec.creator) profile.Header()->creator = static_cast<icSignature>(spec.creator);
  if (spec.leftDisplay) {
    profile.Header()->manufacturer =
        static_cast<icSignature>(('Z' - 'A' + 1) << 10 | ('T' - 'A' + 1) << 5 | ('L' - 'A' + 1));
    // As stored in the EDID's bytes 8 and 9 (byte 8 first, low).
    const unsigned long code = profile.Header()->manufacturer;
    profile.Header()->manufacturer = static_cast<icSignature>(((code >> 8) & 0xFF) | ((code & 0xFF) << 8));
    profile.Header()->model = 0x1001;
  }
  if (spec.bentTable) {
    ZtGamma* table = ZtGamma::New();
    table->Fill(ZtVector(3, ZtSpace::RGB, 0.0, 0.0, 0.0), ZtVector(3, ZtSpace::RGB, 255.0, 240.0, 220.0),
                ZtVector(3, 0, 1.0, 1.0, 1.0));
    profile.SetGammaTable(*table);
    table->Delete();
  }
  if (spec.lumi > 0)
    profile.SetLumiTag(ZtVector(3, ZtSpace::XYZ, 0.9642 * spec.lumi, spec.lumi, 0.8249 * spec.lumi));
  if (!spec.info.empty()) {
    ZtDataBase info;
    for (const auto& [key, value] : spec.info) info.SetString(ZtString(key.c_str()), ZtString(value.c_str()));
    ZtSetProfileInfoDB(profile, info, false);
  }
  profile.WriteFile(ZtFileSpec(zttest::Text(path)), 0, 0, true);
}

class MCGuideSelectProfileTest : public mcprofilepages_test::ProfilePagesRig {
 protected:
  MCGuideSelectProfileTest() { UseDisplayProfile(kAdobeRGB); }

  std::string Profile(const std::string& name, const ProfileSpec& spec) {
    const std::string path = folder.Path("profiles/" + name);
    WriteProfile(path, spec);
    ZtProfileListMgr::Instance()->SetDirty(true);
    return path;
  }
  std::vector<std::string> Names(const MCGuideSelectProfile& page) const {
    std::vector<std::string> names;
    for (int i = 0; i < page.GetProfileList().GetCount(); ++i) {
      names.push_back(zttest::Bytes(page.GetProfileList().GetProfile(i).GetName()));
    }
    return names;
  }
};

// The current profile comes first, with no blank entry after it (a blank
// could be chosen and named no file).
TEST_F(MCGuideSelectProfileTest, TheCurrentProfileComesFirstEvenWhenFilteredOut) {
  Profile("left.icc", {.leftDisplay = true});
  Profile("other.icc", {});
  auto& page = Add(new MCGuideSelectProfile(*guide, guide->GetRefID()));
  page.Activate();
  EXPECT_EQ(Names(page), (std::vector<std::string>{"display.icc", "left.icc", "other.icc"}));
  const std::vector<Message> lines = SentOf(MCSetProfile);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].data, -1);
  EXPECT_EQ(lines[0].text, "");
  EXPECT_EQ(lines[1].text, "display.icc");
  EXPECT_EQ(lines[3].data, 2);
  // Entry 0's targets and date come before its line.
  EXPECT_EQ(SentOf(MCSelectProfileDate).size(), 1u);
  EXPECT_EQ(mHost.Sent().back().cmd, MCSelectProfileOption);
  EXPECT_EQ(mHost.Sent().back().data, 1);
  EXPECT_EQ(mHost.Sent().back().data2, 0);

  // The filter on: only the registry's profiles of this display.
  mHost.ClearSent();
  Send(MCSelectProfileOption, 1, "", 1);
  EXPECT_EQ(Names(page), (std::vector<std::string>{"display.icc", "left.icc"}));
  EXPECT_EQ(mHost.Sent().back().data2, 1);
  EXPECT_EQ(SentOf(MCSetProfile).size(), 3u);

  // The same filter again, or other data: nothing.
  mHost.ClearSent();
  Send(MCSelectProfileOption, 1, "", 1);
  Send(MCSelectProfileOption, 2, "", 0);
  EXPECT_TRUE(mHost.Sent().empty());
  EXPECT_EQ(page.GetDisplayFilter(), 1);
}

// Display-class profiles of other colour spaces (Debian's gray, Lab and XYZ
// identities) cannot be a display's profile and are not offered.
TEST_F(MCGuideSelectProfileTest, OnlyRGBDisplayProfilesAreOffered) {
  const std::vector<std::pair<std::string, std::string>> others = {
      {"/usr/share/color/icc/Gray.icc", "gray.icc"},
      {"/usr/share/color/icc/LCMSLABI.ICM", "lab.icm"},
      {"/usr/share/color/icc/LCMSXYZI.ICM", "xyz.icm"}};
  for (const auto& [source, name] : others) {
    if (!std::filesystem::exists(source)) ZT_SKIP_WITHOUT_TOOL() << source << " is missing (icc-profiles-free)";
    Register(source, name);
  }
  Register(mcprofilepages_test::kColordSRGB, "rgb.icc");
  auto& page = Add(new MCGuideSelectProfile(*guide, guide->GetRefID()));
  page.UpdateProfileList();
  EXPECT_EQ(Names(page), (std::vector<std::string>{"display.icc", "rgb.icc"}));
}

TEST_F(MCGuideSelectProfileTest, ClientGuidesListOnlyTheirOwnProfiles) {
  Profile("own.icc", {.creator = ZtICCSig("XJT ")});
  Profile("other.icc", {});
  auto& page = Add(new MCGuideSelectProfile(*guide, guide->GetRefID()));
  guide->SetGuideType(MCGuideFendral);
  page.UpdateProfileList();
  EXPECT_EQ(Names(page), (std::vector<std::string>{"display.icc", "own.icc"}));
  guide->SetGuideType(MCGuideOrvane);
  page.UpdateProfileList();
  EXPECT_EQ(Names(page), (std::vector<std::string>{"display.icc", "other.icc", "own.icc"}));
}

// Profiles copied into or removed from the profile folder while the
// program runs are listed as they are at the next visit.
TEST_F(MCGuideSelectProfileTest, TheListIsReadAgainOnEachVisit) {
  Profile("first.icc", {});
  const std::string gone = Profile("gone.icc", {});
  auto& page = Add(new MCGuideSelectProfile(*guide, guide->GetRefID()));
  page.Activate();
  EXPECT_EQ(Names(page), (std::vector<std::string>{"display.icc", "first.icc", "gone.icc"}));
  page.DeActivate();
  // Copied and removed as a user does, without telling the program.
  WriteProfile(folder.Path("profiles/later.icc"), {});
  std::filesystem::remove(gone);
  page.Activate();
  EXPECT_EQ(Names(page), (std::vector<std::string>{"display.icc", "first.icc", "later.icc"}));
}

TEST_F(MCGuideSelectProfileTest, AProfileYoungerThan30DaysIsRecent) {
  auto& page = Add(new MCGuideSelectProfile(*guide, guide->GetRefID()));
  for (const auto& [days, recent] : std::vector<std::pair<int, long>>{{0, 1}, {29, 1}, {30, 0}, {400, 0}}) {
    const std::string path = Profile("dated.icc", {.ageDays = days, .info = {{"Gamma", "2.2"}}});
    mHost.ClearSent();
    Send(MCSelectProfileSetProfile, -1, path);
    const std::vector<Message> date = SentOf(MCSelectProfileDate);
    ASSERT_EQ(date.size(), 1u) << days;
    EXPECT_EQ(date[0].data, recent) << days;
    // The date in the form of every report and page, 2026-12-16 12:00.
    const ZtDate made = DaysAgo(days);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d 12:00", made.Year(), made.Month(), made.Day());
    EXPECT_EQ(date[0].text, text);
  }
  (void)page;
}

// A profile whose header holds no date (every field 0) shows none, where it
// showed "01.01.0", and, having no age, no reminder that it is old.
TEST_F(MCGuideSelectProfileTest, AProfileWithoutADateShowsNoneAndNoAge) {
  auto& page = Add(new MCGuideSelectProfile(*guide, guide->GetRefID()));
  const std::string path = Profile("undated.icc", {.ageDays = -1, .info = {{"Gamma", "2.2"}}});
  Send(MCSelectProfileSetProfile, -1, path);
  const std::vector<Message> date = SentOf(MCSelectProfileDate);
  ASSERT_EQ(date.size(), 1u);
  EXPECT_EQ(date[0].text, "");
  EXPECT_EQ(date[0].data, 1) << "no age, no reminder";
  (void)page;
}

// The reminder to calibrate again is for profiles made by measuring a
// display; a colour-space profile describes no display that could drift,
// however old it is.
TEST_F(MCGuideSelectProfileTest, OnlyAMeasuredDisplaysProfileIsCalledOld) {
  Add(new MCGuideSelectProfile(*guide, guide->GetRefID()));
  const std::string colordSRGB = mcprofilepages_test::kColordSRGB;
  const std::string debianSRGB = "/usr/share/color/icc/sRGB.icc";
  for (const std::string& standard : {colordSRGB, std::string(kAdobeRGB), debianSRGB}) {
    if (!std::filesystem::exists(standard)) ZT_SKIP_WITHOUT_TOOL() << standard << " is missing";
  }
  const struct {
    const char* what;
    std::string path;
    long recent;
  } cases[] = {
      {"colord's sRGB", colordSRGB, 1},
      {"colord's Adobe RGB", kAdobeRGB, 1},
      {"Debian's sRGB", debianSRGB, 1},
      {"a colour space, 400 days old", Profile("space.icc", {.ageDays = 400}), 1},
      {"our calibration record", Profile("record.icc", {.ageDays = 400, .info = {{"Gamma", "2.2"}}}), 0},
      {"a video-card calibration", Profile("card.icc", {.ageDays = 400, .bentTable = true}), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mHost.ClearSent();
    Send(MCSelectProfileSetProfile, -1, c.path);
    const std::vector<Message> date = SentOf(MCSelectProfileDate);
    ASSERT_EQ(date.size(), 1u);
    EXPECT_EQ(date[0].data, c.recent);
  }
}

// Ages count calendar days: a profile of 29 days made in a month shorter
// than 31 days is still recent.
TEST(MCGuideSelectProfileAgeTest, AgesCountCalendarDays) {
  struct Case {
    ZtDate created;
    ZtDate today;
    long days;
  };
  const std::vector<Case> cases = {
      {ZtDate(2026, 11, 15, 9, 0, 0), ZtDate(2026, 12, 14, 8, 0, 0), 29},
      {ZtDate(2026, 11, 14, 9, 0, 0), ZtDate(2026, 12, 14, 8, 0, 0), 30},
      {ZtDate(2024, 1, 31), ZtDate(2024, 3, 1), 30},
      {ZtDate(2023, 2, 28), ZtDate(2023, 3, 29), 29},
      {ZtDate(2025, 12, 31), ZtDate(2026, 1, 1), 1},
      {ZtDate(2026, 5, 5), ZtDate(2026, 5, 5), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MCGuideSelectProfile::AgeInDays(c.created, c.today), c.days)
        << zttest::Bytes(c.created.GetString()) << " to " << zttest::Bytes(c.today.GetString());
  }
}

// A chosen profile's targets are shown, as lines; the guide's targets, and
// so what a calibration aims at, stay the user's until the profile is
// activated.
TEST_F(MCGuideSelectProfileTest, AChosenProfilesTargetsArriveAsLinesAndLeaveTheGuidesTargets) {
  const std::string path = Profile("gamma24.icc", {.info = {{"Gamma", "2.4"}, {"Luminance", "90"}}});
  Add(new MCGuideSelectProfile(*guide, guide->GetRefID()));
  const double before = guide->GetSettings().GetCurveParam();
  mHost.ClearSent();
  Send(MCSelectProfileSetProfile, -1, path);
  EXPECT_DOUBLE_EQ(guide->GetSettings().GetCurveParam(), before);
  EXPECT_EQ(guide->GetRecord().Targets().toneCurve, 1800);
  bool gammaLine = false;
  for (const Message& m : SentOf(MCSelectProfileSettings)) {
    if (m.data == MCSettingsGamma && m.text.rfind("2400", 0) == 0) gammaLine = true;
  }
  EXPECT_TRUE(gammaLine);
  // Nothing but 10444 lines and the date reach the GUI.
  for (const Message& m : mHost.Sent()) {
    if (m.cmd != ZtInfoBox) {
      EXPECT_TRUE(m.cmd == MCSelectProfileSettings || m.cmd == MCSelectProfileDate) << m.cmd;
    }
  }
}

// The information of colord's Adobe RGB, a version 4 profile whose 'wtpt'
// is D50: the white shown is its media white, D65.
TEST_F(MCGuideSelectProfileTest, AVersion4ProfileShowsItsMediaWhite) {
  if (!std::filesystem::exists(kAdobeRGB)) ZT_SKIP_WITHOUT_TOOL() << kAdobeRGB << " (colord-data)";
  Add(new MCGuideSelectProfile(*guide, guide->GetRefID()));
  mHost.ClearSent();
  Send(MCSelectProfileSetProfile, -1, kAdobeRGB);
  std::vector<std::string> whites;
  for (const Message& m : SentOf(MCSelectProfileSettings)) {
    if (m.data == MCSettingsKelvin) whites.push_back(m.text);
  }
  ASSERT_FALSE(whites.empty());
  EXPECT_EQ(whites.back().rfind("6500 ", 0), 0u) << whites.back();
}

// A chosen profile that does not read whole shows no targets: the panel
// hears only what is wrong, and the guide keeps the targets it had.
TEST_F(MCGuideSelectProfileTest, AChosenDamagedProfileSaysSoAndKeepsTheTargets) {
  const std::string good = Profile("gamma18.icc", {.info = {{"Gamma", "1.8"}}});
  const std::string whole = zttest::ReadFile(good);
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"cut after its tag table", whole.substr(0, 700)},
      {"cut inside its header", whole.substr(0, 100)},
      {"a text file", "no profile at all, only some text\n"},
  };
  Add(new MCGuideSelectProfile(*guide, guide->GetRefID()));
  Send(MCSelectProfileSetProfile, -1, good);
  const double toneCurve = guide->GetSettings().GetCurveParam();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string damaged = folder.Path("profiles/damaged.icc");
    zttest::WriteFile(damaged, c.bytes);
    mHost.ClearSent();
    EXPECT_NO_THROW(Send(MCSelectProfileSetProfile, -1, damaged));
    const std::vector<Message> notes = SentOf(MCSelectProfileDamaged);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_FALSE(notes[0].text.empty());
    EXPECT_EQ(notes[0].text.find("Error="), std::string::npos) << notes[0].text;
    EXPECT_TRUE(SentOf(MCSelectProfileSettings).empty());
    EXPECT_TRUE(SentOf(MCSelectProfileDate).empty());
    EXPECT_DOUBLE_EQ(guide->GetSettings().GetCurveParam(), toneCurve);
  }
}

// Files with a profile's name that are no profile at all (empty, plain
// text) are listed like a profile cut short, and choosing one says it is
// damaged; a list of this display's profiles only cannot tell whose they
// are and leaves them out.
TEST_F(MCGuideSelectProfileTest, AFileThatIsNoProfileIsListedAsDamaged) {
  Profile("good.icc", {});
  zttest::WriteFile(folder.Path("profiles/empty.icc"), "");
  zttest::WriteFile(folder.Path("profiles/text.icc"), std::string(300, 'x') + "\nno profile, only text\n");
  zttest::WriteFile(folder.Path("profiles/notes.txt"), "not named as a profile\n");
  ZtProfileListMgr::Instance()->SetDirty(true);
  auto& page = Add(new MCGuideSelectProfile(*guide, guide->GetRefID()));
  page.Activate();
  const std::vector<std::string> names = Names(page);
  EXPECT_EQ(names, (std::vector<std::string>{"display.icc", "good.icc", "empty.icc", "text.icc"}));
  for (const char* name : {"empty.icc", "text.icc"}) {
    SCOPED_TRACE(name);
    const int entry = page.GetProfileList().FindName(name);
    ASSERT_GE(entry, 0);
    mHost.ClearSent();
    EXPECT_NO_THROW(Send(MCSelectProfileSetProfile, entry, name));
    const std::vector<Message> notes = SentOf(MCSelectProfileDamaged);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_FALSE(notes[0].text.empty());
    EXPECT_TRUE(SentOf(MCSelectProfileDate).empty());
  }
  Send(MCSelectProfileOption, 1, "", 1);
  for (const std::string& name : Names(page)) EXPECT_TRUE(name != "empty.icc" && name != "text.icc") << name;
}

// Every entry's line is followed by its file's full path, so that files of
// the same name in different folders can be told apart.
TEST_F(MCGuideSelectProfileTest, EveryEntryNamesItsFolder) {
  const std::string other = Profile("other.icc", {});
  auto& page = Add(new MCGuideSelectProfile(*guide, guide->GetRefID()));
  page.Activate();
  std::vector<std::pair<long, std::string>> lines;
  for (const Message& m : mHost.Sent()) {
    if (m.cmd == MCSetProfile || m.cmd == MCSelectProfileFile) lines.emplace_back(m.cmd, m.text);
  }
  const std::vector<std::pair<long, std::string>> expected = {
      {MCSetProfile, ""},          {MCSetProfile, "display.icc"}, {MCSelectProfileFile, DisplayProfile()},
      {MCSetProfile, "other.icc"}, {MCSelectProfileFile, other},
  };
  EXPECT_EQ(lines, expected);
  const std::vector<Message> files = SentOf(MCSelectProfileFile);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[1].data, 1);
}

// A luminance is shown as the profile stores it, never cut to a whole
// number: a measured white of 79.82 cd/m2 is 79.82, not 79; one of 80 is 80.
TEST_F(MCGuideSelectProfileTest, TheLuminanceIsShownAsStored) {
  Add(new MCGuideSelectProfile(*guide, guide->GetRefID()));
  const struct {
    double lumi;
    const char* shown;
  } cases[] = {{79.82, "79.82"}, {119.51, "119.51"}, {80, "80"}, {120.5, "120.5"}, {250.004, "250"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    const std::string path = Profile("measured.icc", {.lumi = c.lumi, .info = {{"Luminance", "80"}}});
    mHost.ClearSent();
    Send(MCSelectProfileSetProfile, -1, path);
    std::vector<std::string> lines;
    for (const Message& m : SentOf(MCSelectProfileSettings)) {
      if (m.data == MCSettingsLuminance) lines.push_back(m.text);
    }
    ASSERT_EQ(lines.size(), 1u);
    // "<data> <text>": the panel shows the text's first word.
    const std::string line = lines[0];
    const size_t first = line.find(' ');
    ASSERT_NE(first, std::string::npos) << line;
    EXPECT_EQ(line.substr(first + 1, line.find(' ', first + 1) - first - 1), c.shown) << line;
  }
}

// A profile's black is shown to the thousandth, as a measured black comes
// (bkpt times lumi: 0.4880236564204097), not with every digit of a double.
TEST_F(MCGuideSelectProfileTest, TheBlackIsShownToTheThousandth) {
  Add(new MCGuideSelectProfile(*guide, guide->GetRefID()));
  const struct {
    const char* stored;
    const char* shown;
  } cases[] = {
      {"0.4880236564204097", "0.488"}, {"0.5", "0.5"}, {"0", "0"}, {"2.25", "2.25"}, {"0.0004", "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    const std::string path = Profile("black.icc", {.info = {{"BlackLuminance", c.stored}}});
    mHost.ClearSent();
    Send(MCSelectProfileSetProfile, -1, path);
    std::vector<std::string> lines;
    for (const Message& m : SentOf(MCSelectProfileSettings)) {
      if (m.data == MCSettingsBlackLuminance) lines.push_back(m.text);
    }
    ASSERT_EQ(lines.size(), 1u);
    // "<data> <text>": the panel shows the text.
    EXPECT_EQ(lines[0], std::string("0 ") + c.shown);
  }
}

// The display's profile went bad after it was assigned: the page reports it
// once, however often it is shown, and lists the registry's profiles.
TEST_F(MCGuideSelectProfileTest, ADamagedDisplayProfileIsReportedOnceAndTheGoodOnesListed) {
  Profile("left.icc", {.leftDisplay = true});
  Profile("other.icc", {});
  zttest::WriteFile(DisplayProfile(), zttest::ReadFile(kAdobeRGB).substr(0, 300));
  auto& page = Add(new MCGuideSelectProfile(*guide, guide->GetRefID()));
  std::vector<Message> alerts;
  for (int visit = 0; visit < 3; ++visit) {
    SCOPED_TRACE(visit);
    mHost.ClearSent();
    EXPECT_NO_THROW(page.Activate());
    EXPECT_EQ(Names(page), (std::vector<std::string>{"left.icc", "other.icc"}));
    EXPECT_EQ(TextsOf(MCSetProfile), (std::vector<std::string>{"", "left.icc", "other.icc"}));
    page.DeActivate();
    for (const Message& m : SentOf(ZtAlertBox)) alerts.push_back(m);
  }
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_NE(alerts[0].text.find(DisplayProfile()), std::string::npos) << alerts[0].text;
  EXPECT_NE(alerts[0].text.find("damaged"), std::string::npos) << alerts[0].text;
}

// --- Activation -------------------------------------------------------------------------------

// A calibration page with the iterative calibrator, so that activation
// runs the calibrator's own profile assignment.
class ActivationTest : public MCGuideSelectProfileTest {
 protected:
  ActivationTest() {
    calibration = &Add(new MCGuideCalibrationPanel(*guide, guide->GetRefID()));
    MCCalibrationBase* calibrator = NewCalibrator(kZtCalibrationIterative, guide->GetSettings(),
                                                  guide->GetCalibrator(), guide->GetMonitorTrafo(), nullptr,
                                                  nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    calibration->SetCalibrator(calibrator);
    calibrator->Delete();
    guide->SetCalibrationPage(calibration);
    targets = &Add(new MCGuideSettings(*guide, guide->GetRefID()));
    page = &Add(new MCGuideSelectProfile(*guide, guide->GetRefID()));
  }
  MCGuideCalibrationPanel* calibration = nullptr;
  MCGuideSettings* targets = nullptr;
  MCGuideSelectProfile* page = nullptr;
};

TEST_F(ActivationTest, ActivationLoadsTheTableAndTheTargetsPageTakesTheTargets) {
  const std::string path = Profile("bent.icc", {.bentTable = true, .info = {{"Gamma", "1.8"}}});
  zttest::LoadVideoCardTable(0, 0, true);
  page->UpdateProfileList();
  const int entry = page->GetProfileList().FindName("bent.icc");
  ASSERT_GE(entry, 0);
  mHost.ClearSent();
  Send(MCSetProfile, entry, "bent.icc");
  EXPECT_EQ(zttest::Bytes(ZtMonitorMgr::GetIndexedMonitorProfile(0).GetFullName()), path);
  const std::vector<unsigned short> card = zttest::VideoCardTable(0);
  ASSERT_EQ(card.size(), 768u);
  EXPECT_NEAR(card[255], 65535, 300);
  EXPECT_NEAR(card[256 + 255], 240 * 257, 300);
  EXPECT_NEAR(card[512 + 255], 220 * 257, 300);
  EXPECT_EQ(targets->GetToneCurve(), 1800);
  EXPECT_FALSE(targets->GetRefProfileEnabled());
  // The calibration page reported through the page's progress.
  const std::vector<Message> progress = SentOf(MCSelectProfileProgress);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back().target, guide->GetRefID());
}

// Activating a profile makes it the display's default at colord as well
// (as colormgr reads it), and activating another moves the default; colord
// told, nothing is said of it.
TEST_F(ActivationTest, ActivationMovesColordsDefault) {
  ZT_REQUIRE_COLORD();
  const std::string first = Profile("first.icc", {.bentTable = true});
  const std::string second = Profile("second.icc", {});
  const std::string device = zttest::ColordBus::DeviceOf(0);
  Send(MCSetProfile, -1, first);
  EXPECT_EQ(zttest::ColordBus::DefaultFile(device), first) << zttest::ColordBus::Log();
  Send(MCSetProfile, -1, second);
  EXPECT_EQ(zttest::ColordBus::DefaultFile(device), second);
  EXPECT_EQ(zttest::Bytes(ZtMonitorMgr::Instance()->GetRecordedProfile(0)), second);
  for (const std::string& said : TextsOf(ZtInfoBox)) EXPECT_EQ(said.find("colour manager"), std::string::npos);
}

// The desktop's colour settings made another profile the display's default
// at colord: the page lists it first, as the display's profile.
TEST_F(ActivationTest, TheListStartsWithColordsDefault) {
  ZT_REQUIRE_COLORD();
  if (!zttest::HaveTool("gdbus")) ZT_SKIP_WITHOUT_TOOL() << "gdbus (libglib2.0-bin) is not installed";
  const std::string ours = Profile("ours.icc", {.ageDays = 100});
  const std::string chosen = Profile("chosen.icc", {.ageDays = 50});
  Send(MCSetProfile, -1, ours);
  const std::string device = zttest::ColordBus::DeviceOf(0);
  const std::string path = zttest::ColordBus::MakeDefaultAsTheDesktop(device, "select-test-chosen", chosen);
  ASSERT_FALSE(path.empty());
  mHost.ClearSent();
  page->Activate();
  ASSERT_FALSE(Names(*page).empty());
  EXPECT_EQ(Names(*page)[0], "chosen.icc");
  const std::vector<std::string> lines = TextsOf(MCSetProfile);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1], "chosen.icc");
  zttest::RunTool({"colormgr", "delete-profile", path}, "", 30);
}

// Without colord the profile is activated all the same, and the
// information line says why colord was not told.
TEST_F(ActivationTest, ActivationWithoutColordSaysWhy) {
  zttest::ScopedEnv loader("ZT_PROFILE_LOADER", ZT_PROFILE_LOADER);
  ZT_REQUIRE_COLORD();
  const std::string path = Profile("unheard.icc", {});
  zttest::ColordBus::StopColord();
  mHost.ClearSent();
  Send(MCSetProfile, -1, path);
  ASSERT_EQ(zttest::ColordBus::Restart(), "");
  EXPECT_EQ(zttest::Bytes(ZtMonitorMgr::Instance()->GetRecordedProfile(0)), path);
  // The activation's one line says it, not only what the activation did.
  const std::vector<std::string> said = TextsOf(ZtInfoBox);
  ASSERT_FALSE(said.empty());
  EXPECT_NE(
      said.back().find(
          "The profile is in use now, but the desktop's colour manager was not told: colord is not running."),
      std::string::npos)
      << said.back();
  EXPECT_TRUE(std::filesystem::exists(ZtAutostartEntry::Path()));
}

// A profile holds no luminance target (no information record, no 'lumi'):
// choosing it shows "-" for the luminance and the black, and neither choosing
// nor activating it changes the user's luminance (in the targets page and in
// the calibration settings); the white and tone curve it holds are taken.
TEST_F(ActivationTest, WhatAProfileDoesNotHoldStaysTheUsersTargetAndShowsAsADash) {
  const std::string path = Profile("plain.icc", {});
  targets->DoMessage(ZtMessage(MCSettingsLuminance, guide->GetRefID(), 90, ZtString(), 0));
  targets->DoMessage(ZtMessage(MCSettingsGamma, guide->GetRefID(), 2400, ZtString(), 0));
  page->UpdateProfileList();
  mHost.ClearSent();
  Send(MCSelectProfileSetProfile, -1, path);
  std::vector<std::pair<long, std::string>> lines;
  for (const Message& m : SentOf(MCSelectProfileSettings)) lines.emplace_back(m.data, m.text);
  const auto lineOf = [&](long command) {
    std::string text = "(none)";
    for (const auto& [data, line] : lines)
      if (data == command) text = line;
    return text;
  };
  EXPECT_EQ(lineOf(MCSettingsLuminance), "-");
  EXPECT_EQ(lineOf(MCSettingsBlackLuminance), "-");
  EXPECT_EQ(lineOf(MCSettingsKelvin).rfind("6500 ", 0), 0u) << lineOf(MCSettingsKelvin);
  EXPECT_EQ(lineOf(MCSettingsGamma).rfind("2200 ", 0), 0u) << lineOf(MCSettingsGamma);
  EXPECT_DOUBLE_EQ(guide->GetSettings().GetLuminance(), 90.0);
  EXPECT_DOUBLE_EQ(targets->GetLuminance(), 90.0);

  Send(MCSetProfile, -1, path);
  EXPECT_DOUBLE_EQ(targets->GetLuminance(), 90.0);
  EXPECT_FALSE(targets->GetRelativeBrightness());
  EXPECT_EQ(targets->GetToneCurve(), 2200);
  ZtDataBase stored;
  targets->SaveSettings(stored);
  EXPECT_DOUBLE_EQ(stored.GetDouble("Luminance", 0), 90.0);
}

// A profile without a calibration ('vcgt') describes the display with a
// linear card: activating it after a calibration loads a linear table, not
// leaving the previous one, and the line says so (not that a calibration
// is in the card).
TEST_F(ActivationTest, AProfileWithoutACalibrationLeavesTheCardLinear) {
  const std::string path = Profile("plain.icc", {});
  zttest::LoadVideoCardTable(0, 0, true);
  page->UpdateProfileList();
  const int entry = page->GetProfileList().FindName("plain.icc");
  ASSERT_GE(entry, 0);
  mHost.ClearSent();
  Send(MCSetProfile, entry, "plain.icc");
  EXPECT_EQ(zttest::Bytes(ZtMonitorMgr::GetIndexedMonitorProfile(0).GetFullName()), path);
  const std::vector<unsigned short> card = zttest::VideoCardTable(0);
  ASSERT_EQ(card.size(), 768u);
  for (size_t i = 0; i < card.size(); ++i) ASSERT_EQ(card[i], (i % 256) * 257) << i;
  const std::vector<std::string> said = TextsOf(ZtInfoBox);
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said.back().rfind("The display's profile is now plain.icc; it holds no calibration, so the video "
                              "card was made linear.",
                              0),
            0u)
      << said.back();
  EXPECT_EQ(said.back().find("calibration in the video card"), std::string::npos) << said.back();
}

// A listed profile whose file was removed since the list was read (as a
// user deletes it in a file manager) shows none of the user's targets as
// its own: chosen by list position or by path, the panel hears only that
// its file is gone; activating it says so and changes nothing.
TEST_F(ActivationTest, ARemovedProfileShowsNoTargetsAndActivatesNothing) {
  Profile("first.icc", {.info = {{"Gamma", "1.8"}}});
  const std::string gone = Profile("gone.icc", {.info = {{"Gamma", "2.4"}, {"Luminance", "100"}}});
  targets->DoMessage(ZtMessage(MCSettingsLuminance, guide->GetRefID(), 90, ZtString(), 0));
  page->UpdateProfileList();
  const int entry = page->GetProfileList().FindName("gone.icc");
  ASSERT_GE(entry, 0);
  zttest::LoadVideoCardTable(0, 0, true);
  const std::vector<unsigned short> card = zttest::VideoCardTable(0);
  const double luminance = guide->GetSettings().GetLuminance();
  const int tone = targets->GetToneCurve();
  std::filesystem::remove(gone);
  const std::string said = "The file \"" + gone + "\" no longer exists: it was removed or moved.";
  for (const auto& [index, name] :
       std::vector<std::pair<long, std::string>>{{entry, "gone.icc"}, {-1, gone}}) {
    SCOPED_TRACE(index);
    mHost.ClearSent();
    const ZtError error = zttest::ErrorOf([&] { Send(MCSelectProfileSetProfile, index, name); });
    EXPECT_EQ(error.GetErr(), 0u) << error.what();
    const std::vector<Message> notes = SentOf(MCSelectProfileDamaged);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].data, MCGuideSelectProfile::kProfileRemoved);
    EXPECT_EQ(notes[0].text, said);
    EXPECT_TRUE(SentOf(MCSelectProfileSettings).empty());
    EXPECT_TRUE(SentOf(MCSelectProfileDate).empty());
    EXPECT_DOUBLE_EQ(guide->GetSettings().GetLuminance(), luminance);
  }
  const ZtError error = zttest::ErrorOf([&] { Send(MCSetProfile, entry, "gone.icc"); });
  EXPECT_EQ(error.GetErr(), ZtErr::FileNotOpen);
  const std::string alert = zttest::Bytes(ZtErrorAlert::Text(error));
  EXPECT_NE(alert.find(gone), std::string::npos) << alert;
  EXPECT_NE(alert.find("removed or moved"), std::string::npos) << alert;
  EXPECT_NE(alert.find("nothing was activated"), std::string::npos) << alert;
  EXPECT_EQ(zttest::Bytes(ZtMonitorMgr::GetIndexedMonitorProfile(0).GetFullName()), DisplayProfile());
  EXPECT_EQ(zttest::VideoCardTable(0), card);
  EXPECT_EQ(targets->GetToneCurve(), tone);
  EXPECT_DOUBLE_EQ(guide->GetSettings().GetLuminance(), luminance);
}

// A damaged profile in the list: its activation raises the reader's error
// and changes nothing, neither the display's record nor its card nor the
// targets.
TEST_F(ActivationTest, ADamagedProfileIsReadWholeFirstAndChangesNothing) {
  const std::string good = Profile("bent.icc", {.bentTable = true, .info = {{"Gamma", "1.8"}}});
  const std::string damaged = folder.Path("profiles/damaged.icc");
  zttest::WriteFile(damaged, zttest::ReadFile(good).substr(0, 700));
  ZtProfileListMgr::Instance()->SetDirty(true);
  zttest::LoadVideoCardTable(0, 0, true);
  const std::vector<unsigned short> card = zttest::VideoCardTable(0);
  const int tone = targets->GetToneCurve();
  page->UpdateProfileList();
  const int entry = page->GetProfileList().FindName("damaged.icc");
  ASSERT_GE(entry, 0);
  const ZtError error = zttest::ErrorOf([&] { Send(MCSetProfile, entry, "damaged.icc"); });
  EXPECT_NE(error.GetErr(), 0u);
  EXPECT_NE(std::string(error.what()).find(damaged), std::string::npos) << error.what();
  EXPECT_EQ(zttest::Bytes(ZtMonitorMgr::GetIndexedMonitorProfile(0).GetFullName()), DisplayProfile());
  EXPECT_EQ(zttest::VideoCardTable(0), card);
  EXPECT_EQ(targets->GetToneCurve(), tone);
  EXPECT_EQ(zttest::ReadFile(DisplayProfile()), zttest::ReadFile(kAdobeRGB));
}

// A profile whose 'vcgt' table is no calibration (every entry 0, a channel
// that falls) would turn the display black or its ramp over: activating it
// is refused in words naming the file, and nothing changes, neither the
// display's record nor its card nor the targets.
TEST_F(ActivationTest, AProfileWhoseTableIsNoCalibrationIsRefusedInWords) {
  const struct {
    const char* name;
    unsigned short (*entry)(int channel, int index);
    const char* why;
  } cases[] = {
      {"zero.icc", [](int, int) -> unsigned short { return 0; }, "every entry is 0"},
      {"falling.icc", [](int, int i) { return static_cast<unsigned short>((255 - i) * 257); },
       "its red channel falls, from 65535 at entry 0 to 65278 at entry 1"},
      {"green-falls.icc",
       [](int c, int i) { return static_cast<unsigned short>((c == 1 ? 255 - i : i) * 257); },
       "its green channel falls, from 65535 at entry 0 to 65278 at entry 1"},
      {"blue-flat.icc", [](int c, int i) { return static_cast<unsigned short>(c == 2 ? 0 : i * 257); },
       "its blue channel rises by 0 only, from 0 to 0; a calibration's rises by 257 or more"},
      {"red-hump.icc",
       [](int c, int i) {
         return static_cast<unsigned short>((c == 0 && i > 128 && i < 160 ? 256 - i : i) * 257);
       },
       "its red channel falls, from 32896 at entry 128 to 32639 at entry 129"},
  };
  zttest::LoadVideoCardTable(0, 0, true);
  const std::vector<unsigned short> card = zttest::VideoCardTable(0);
  const int tone = targets->GetToneCurve();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Profile(c.name, {.info = {{"Gamma", "2.4"}}});
    {
      ZtICCProfileMntr profile;
      profile.ReadFile(ZtFileSpec(zttest::Text(path)), ZtICCProfileBasic::kReadAll);
      ZtGamma* table = ZtGamma::New();
      for (int channel = 0; channel < 3; ++channel) {
        for (int i = 0; i < 256; ++i) table->SetValue(channel, i, c.entry(channel, i));
      }
      profile.SetGammaTable(*table);
      table->Delete();
      profile.WriteFile(ZtFileSpec(zttest::Text(path)), 0, 0, true);
    }
    page->UpdateProfileList();
    const int entry = page->GetProfileList().FindName(c.name);
    ASSERT_GE(entry, 0);
    const ZtError error = zttest::ErrorOf([&] { Send(MCSetProfile, entry, c.name); });
    EXPECT_EQ(error.GetErr(), ZtErr::InvalidGammaTable) << error.what();
    const std::string alert = zttest::Bytes(ZtErrorAlert::Text(error));
    EXPECT_NE(alert.find(path), std::string::npos) << alert;
    EXPECT_NE(alert.find(std::string("The profile's calibration (its 'vcgt' table) is damaged: ") + c.why),
              std::string::npos)
        << alert;
    EXPECT_NE(alert.find("Nothing was activated."), std::string::npos) << alert;
    EXPECT_EQ(zttest::Bytes(ZtMonitorMgr::GetIndexedMonitorProfile(0).GetFullName()), DisplayProfile());
    EXPECT_EQ(zttest::VideoCardTable(0), card);
    EXPECT_EQ(targets->GetToneCurve(), tone);
  }
}

// Activate reads the chosen profile once: what it checked is what it
// installs. A file changed on disk between the check and the install (here
// while the question about the calibration no profile holds is open) cannot
// get past the check: the card takes the table that was checked, and the
// line says so, whether the file now holds a table that is no calibration
// or another profile's table.
TEST_F(ActivationTest, AFileChangedBetweenTheCheckAndTheInstallCannotGetPastTheCheck) {
  const struct {
    const char* what;
    unsigned short (*entry)(int channel, int index);
  } changes[] = {
      {"a table that is no calibration", [](int, int) -> unsigned short { return 0; }},
      {"another profile's table",
       [](int c, int i) { return static_cast<unsigned short>(c == 1 ? i * 200 : i * 257); }},
  };
  for (const auto& change : changes) {
    SCOPED_TRACE(change.what);
    const std::string path = Profile("bent.icc", {.bentTable = true});
    zttest::LoadVideoCardTable(0, 0, true);
    // A calibration of this run that no profile holds (a linear one):
    // activating asks.
    ZtColorLinearization linear(ZtSpace::RGB);
    ZtVector ramp(256);
    for (int i = 0; i < 256; ++i) ramp[i] = i / 255.0;
    for (int c = 0; c < 3; ++c) linear.GetCurve(c).SetInterpolationCurve(ramp);
    guide->GetRecord().SetCalibrationBase(linear, true);
    page->UpdateProfileList();
    const int entry = page->GetProfileList().FindName("bent.icc");
    ASSERT_GE(entry, 0);
    int asked = 0;
    mHost.Devices().Gui().onMessage = [&](const zttest::GuiMessage& m) {
      if (m.cmd != ZtQuestionDefaultNo) return;
      ++asked;
      // The file changes while the user reads the question.
      ZtICCProfileMntr changed;
      changed.ReadFile(ZtFileSpec(zttest::Text(path)), ZtICCProfileBasic::kReadAll);
      ZtGamma* table = ZtGamma::New();
      for (int channel = 0; channel < 3; ++channel) {
        for (int i = 0; i < 256; ++i) table->SetValue(channel, i, change.entry(channel, i));
      }
      changed.SetGammaTable(*table);
      table->Delete();
      changed.WriteFile(ZtFileSpec(zttest::Text(path)), 0, 0, true);
      ZtCommObject::ProcessObjectList(ZtMessage(ZtAnswer, m.data, 1));
    };
    mHost.ClearSent();
    Send(MCSetProfile, entry, "bent.icc");
    mHost.Devices().Gui().onMessage = nullptr;
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(zttest::Bytes(ZtMonitorMgr::GetIndexedMonitorProfile(0).GetFullName()), path);
    const std::vector<unsigned short> card = zttest::VideoCardTable(0);
    ASSERT_EQ(card.size(), 768u);
    EXPECT_NEAR(card[255], 65535, 300);
    EXPECT_NEAR(card[256 + 255], 240 * 257, 300);
    EXPECT_NEAR(card[512 + 255], 220 * 257, 300);
    const std::vector<std::string> said = TextsOf(ZtInfoBox);
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back().rfind("The display's profile is now bent.icc, with its calibration in the video card.", 0),
              0u)
        << said.back();
  }
}

TEST_F(ActivationTest, AnEmptyNameOnlyReloadsTheCurrentProfilesTable) {
  WriteProfile(DisplayProfile(), {.bentTable = true});
  zttest::LoadVideoCardTable(0, 0, true);
  page->UpdateProfileList();
  Send(MCSetProfile, 1, "");
  EXPECT_EQ(zttest::Bytes(ZtMonitorMgr::GetIndexedMonitorProfile(0).GetFullName()), DisplayProfile());
  EXPECT_NEAR(zttest::VideoCardTable(0)[256 + 255], 240 * 257, 300);
}

using mcrecordinglightbox::RecordingBox;

TEST_F(ActivationTest, TheLightBoxFollowsTheProfileOnlyInGuideType10017) {
  RecordingBox::Register("ZtJustSelectionBox");
  ZtGlobalData::SetString("JustDeviceName", "ZtJustSelectionBox");
  struct Case {
    const char* what;
    int guideType;
    const char* brightness;  // null: no key
    bool fails;
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      {"half",
       MCGuideOrvane,
       "0.5",
       false,
       {"OpenStream", "CheckConnection", "SetMode 1", "SetBrightness 0.500000 0.500000", "CloseStream",
        "Delete"}},
      {"above full is full",
       MCGuideOrvane,
       "1.7",
       false,
       {"OpenStream", "CheckConnection", "SetMode 1", "SetBrightness 1.000000 1.000000", "CloseStream",
        "Delete"}},
      {"negative: no box", MCGuideOrvane, "-1", false, {}},
      {"no key: no box", MCGuideOrvane, nullptr, false, {}},
      {"another guide: no box", MCGuideColorimeter, "0.5", false, {}},
      {"a failing box is released", MCGuideOrvane, "0.5", true, {"OpenStream", "CheckConnection", "Delete"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProfileSpec spec;
    if (c.brightness) spec.info = {{"LightBoxBrightness", c.brightness}};
    const std::string path = Profile("box.icc", spec);
    guide->SetGuideType(c.guideType);
    RecordingBox::calls.clear();
    RecordingBox::fails = c.fails;
    page->SelectProfile(-1, zttest::Text(path));
    EXPECT_EQ(RecordingBox::calls, c.calls);
  }
  RecordingBox::fails = false;

  // An unknown light box is passed over, and leaves no error in the log:
  // the light box is optional.
  ZtGlobalData::SetString("JustDeviceName", "NoSuchBox");
  guide->SetGuideType(MCGuideOrvane);
  const std::string boxed = Profile("box.icc", {.info = {{"LightBoxBrightness", "0.5"}}});
  {
    const zttest::ScopedDebugLevel level(0);
    const zttest::DebugCapture log;
    page->SelectProfile(-1, zttest::Text(boxed));
    EXPECT_EQ(log.Text().find("Error"), std::string::npos) << log.Text();
  }
  ZtGlobalData::SetString("JustDeviceName", "ZtJustDevice");
}

// --- Remote selection ------------------------------------------------------------------------

class RemoteSelectionTest : public MCGuideSelectProfileTest {
 protected:
  std::vector<std::string> BoardCalls() const {
    std::vector<std::string> calls;
    for (const std::string& e : mHost.Devices().Events()) {
      if (e.rfind("ZtSornDevice:", 0) == 0) calls.push_back(e.substr(13));
    }
    return calls;
  }
};

TEST_F(RemoteSelectionTest, TheBoardGetsTheStoredBrightnessAndCurves) {
  const std::string path = Profile("board.icc", {.info = {{"HWBrigthness", "0.7"}}});
  auto& page = Add(new MCGuideRemoteSelectProfile(*guide, guide->GetRefID()));
  const auto card = zttest::VideoCardTable(0);
  page.SelectProfile(-1, zttest::Text(path));
  const std::vector<std::string> calls = BoardCalls();
  ASSERT_GE(calls.size(), 4u);
  const std::vector<std::string> tail(calls.end() - 4, calls.end());
  EXPECT_EQ(tail[0], "OpenStream");
  EXPECT_EQ(tail[1], "SetCalibrationMode");
  EXPECT_EQ(tail[2], "SetBrightness 0.700");
  EXPECT_EQ(tail[3].rfind("SetRGBCalibration", 0), 0u);
  // The card and the display's profile stay.
  EXPECT_EQ(zttest::VideoCardTable(0), card);
  EXPECT_EQ(zttest::Bytes(ZtMonitorMgr::GetIndexedMonitorProfile(0).GetFullName()), DisplayProfile());
}

TEST_F(RemoteSelectionTest, WithoutABoardOnlyTheFileIsRead) {
  ZtGlobalData::SetString("SornDeviceName", "NoSuchBoard");
  auto& page = Add(new MCGuideRemoteSelectProfile(*guide, guide->GetRefID()));
  page.SelectProfile(-1, zttest::Text(Profile("board.icc", {.info = {{"HWBrigthness", "0.7"}}})));
  EXPECT_TRUE(BoardCalls().empty());
  EXPECT_ZT_ERROR(page.SelectProfile(-1, zttest::Text(folder.Path("missing.icc"))), ZtErr::FileNotOpen);
  ZtGlobalData::SetString("SornDeviceName", "ZtSornDevice");
}

// --- Reminder page ---------------------------------------------------------------------------

TEST_F(MCGuideSelectProfileTest, TheReminderKeepsItsSixKeys) {
  auto& page = Add(new MCFendralReminder(*guide, guide->GetRefID()));
  ZtDataBase empty;
  page.LoadSettings(empty);
  EXPECT_EQ(page.GetInterval(), 30);
  EXPECT_EQ(empty.GetCount(), 0);  // no defaults written back

  ZtDataBase db;
  db.SetString("FirstProfile", "a.icc");
  db.SetString("SecondProfile", "b.icc");
  db.SetString("LastCalibratedDate", "2026-01-02");
  db.SetString("PathToXJTBinary", "/opt/remind");
  db.SetInt("RecalibrationInterval", 14);
  db.SetInt("LastSelectedProfileIndex", 3);
  page.LoadSettings(db);
  ZtDataBase saved;
  page.SaveSettings(saved);
  EXPECT_EQ(saved.GetCount(), 6);
  for (const char* key : {"FirstProfile", "SecondProfile", "LastCalibratedDate", "PathToXJTBinary",
                          "RecalibrationInterval", "LastSelectedProfileIndex"}) {
    EXPECT_EQ(zttest::Bytes(saved.GetString(key, "-")), zttest::Bytes(db.GetString(key, "+"))) << key;
  }
}

TEST_F(MCGuideSelectProfileTest, TheReminderStoresWhatTheGuiSendsAndShowsItInOrder) {
  auto& page = Add(new MCFendralReminder(*guide, guide->GetRefID()));
  Send(MCFendralReminderSetCalibrationInterval, 14);
  Send(MCFendralReminderLastProfileIndex, 2);
  Send(MCFendralReminderSelectedProfiles, 0, "first.icc");
  Send(MCFendralReminderSelectedProfiles, 1, "second.icc");
  Send(MCFendralReminderSelectedProfiles, 2, "third.icc");
  mHost.ClearSent();
  Send(MCFendralReminderPathToBinary, 0, "/opt/remind");
  ASSERT_EQ(SentOf(MCFendralReminderPathToBinary).size(), 1u);
  EXPECT_EQ(SentOf(MCFendralReminderPathToBinary)[0].text, "/opt/remind");
  EXPECT_EQ(zttest::Bytes(page.GetFirstProfile()), "first.icc");
  EXPECT_EQ(zttest::Bytes(page.GetSecondProfile()), "second.icc");

  mHost.ClearSent();
  Send(MCFendralReminderUpdate);
  std::vector<std::pair<long, long>> order;
  for (const Message& m : mHost.Sent()) {
    if (m.cmd == MCInfoMonitorProfile || m.cmd == MCInfoProfileDate || (m.cmd >= 10592 && m.cmd <= 10595) ||
        m.cmd == MCSetProfile) {
      order.emplace_back(m.cmd, m.data);
    }
  }
  ASSERT_GE(order.size(), 9u);
  const std::vector<std::pair<long, long>> head(order.begin(), order.begin() + 9);
  const std::vector<std::pair<long, long>> expected = {
      {MCInfoMonitorProfile, 0},
      {MCInfoMonitorProfile, 1},
      {MCInfoProfileDate, 0},
      {MCFendralReminderSetCalibrationInterval, 14},
      {MCFendralReminderSelectedProfiles, 0},
      {MCFendralReminderSelectedProfiles, 1},
      {MCFendralReminderPathToBinary, 0},
      {MCFendralReminderLastProfileIndex, 2},
      {MCSetProfile, -1},
  };
  EXPECT_EQ(head, expected);
  EXPECT_EQ(SentOf(MCFendralReminderSelectedProfiles)[1].text, "second.icc");
  EXPECT_EQ(mHost.Sent().back().cmd, MCSelectProfileOption);
}

}  // namespace mcguideselectprofile_test
