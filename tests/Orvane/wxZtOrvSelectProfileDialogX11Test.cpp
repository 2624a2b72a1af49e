#include "wxZtOrvSelectProfileDialog.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/gauge.h>

#include <string>
#include <vector>

#include "Orvane/ZtOrvPageTestKit.h"
#include "ZtAppClasses/ZtLanguage.h"
#include "ZtwxOrvGuideDlg.h"
#include "support/ZtGuiTestEnv.h"

namespace wxztorvselectprofiledialog_test {

using zttest::M;
using Sent = std::vector<std::string>;

struct Fixture {
  explicit Fixture(const std::string& table = std::string()) : tables(table) {
    page = zttest::GuidePage<wxZtOrvSelectProfileDialog>(guide, ZtwxOrvGuideDlg::kSelectProfilePage);
  }
  Sent Calls() const { return zttest::SentBut7006(guide); }
  wxChoice* Profiles() const { return dynamic_cast<wxChoice*>(page->FindWindow(10109)); }

  zttest::ScopedStringTables tables;
  zttest::TestGuide guide;
  wxZtOrvSelectProfileDialog* page = nullptr;
};

TEST(wxZtOrvSelectProfileDialogTest, TheProfilesValuesShowAsTheyCome) {
  ZT_REQUIRE_GUI();
  Fixture f(zttest::TableEntry("345", "Lowest Black") + zttest::TableEntry("77", "maximum"));
  const struct {
    long id;
    const char* text;
    int field;
    const char* shown;
  } cases[] = {
      {MCSettingsGamma, "-12 ", 10114, "DICOM"},
      {MCSettingsGamma, "1800 x", 10114, "1.8"},
      {MCSettingsGamma, "0 ", 10114, "L*"},
      {MCSettingsGamma, "-2 ", 10114, "L*"},
      {MCSettingsGamma, "-1 ", 10114, "auto"},
      {MCSettingsGamma, "-4 ", 10114, "sRGB"},
      {MCSettingsGamma, "-14 ", 10114, "HDTV"},
      {MCSettingsGamma, "2200 ", 10114, "2.2"},
      // Every curve by its name; a gamma by its digits, as every other
      // place shows it.
      {MCSettingsGamma, "2350 ", 10114, "2.35"},
      {MCSettingsGamma, "2000 ", 10114, "2.0"},
      {MCSettingsGamma, "-22 ", 10114, "L*"},
      {MCSettingsGamma, "-6 ", 10114, "CIECAM02 average"},
      {MCSettingsGamma, "-20 ", 10114, "Rec. 709"},
      // The white by its form, to its field's precision, never a mode code.
      {MCSettingsKelvin, "6500 ", 10112, "6500 K"},
      {MCSettingsKelvin, "-2 95.045593 100 108.905775", 10112, "X Y Z 95.05 100 108.91"},
      {MCSettingsKelvin, "-1 0.312700 0.329000", 10112, "x y 0.3127 0.329"},
      {MCSettingsKelvin, "-3 100 0.004 -0.5", 10112, "L*a*b* 100 0 -0.5"},
      {MCSettingsKelvin, "0 ", 10112, "native"},
      {MCSettingsBrightness, "0 ", 10116, "maximum"},
      {MCSettingsLuminance, "0 120.0", 10116, "120.0"},
      {MCSettingsBlackLuminance, "-1 0.2", 10118, "Lowest Black"},
      {MCSettingsBlackLuminance, "0 0.25", 10118, "0.25"},
      // A target the profile does not hold.
      {MCSettingsBrightness, "-", 10116, "-"},
      {MCSettingsLuminance, "0 120.0", 10116, "120.0"},
      {MCSettingsLuminance, "-", 10116, "-"},
      {MCSettingsBlackLuminance, "-", 10118, "-"},
      {MCSettingsGamma, "-", 10114, "-"},
      {MCSettingsKelvin, "-", 10112, "-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    f.guide.Deliver(MCSelectProfileSettings, c.id, c.text);
    EXPECT_EQ(zttest::Label(f.page, c.field), c.shown);
  }
  // Another wrapped message changes nothing.
  f.guide.Deliver(MCSelectProfileSettings, 10105, "7 7");
  for (int field : {10112, 10114, 10116, 10118}) EXPECT_NE(zttest::Label(f.page, field), "7");
}

TEST(wxZtOrvSelectProfileDialogTest, AnOldProfileShowsTheRedNoteUntilAYoungOneComes) {
  ZT_REQUIRE_GUI();
  Fixture f(zttest::TableEntry("352", "This profile is 30 days old or older."));
  f.guide.Deliver(MCSelectProfileDate, 0, "2026-10-01");
  EXPECT_EQ(zttest::Label(f.page, 10120), "2026-10-01");
  EXPECT_EQ(zttest::Label(f.page, 10121), "This profile is 30 days old or older.");
  EXPECT_EQ(f.page->FindWindow(10121)->GetForegroundColour(), wxColour(255, 0, 0));
  f.guide.Deliver(MCSelectProfileDate, 1, "2026-12-10");
  EXPECT_EQ(zttest::Label(f.page, 10121), "");
}

// A damaged profile chosen: none of the previous profile's values stay,
// and the note says the profile is damaged and why; the next good profile's
// date puts the note right.
TEST(wxZtOrvSelectProfileDialogTest, ADamagedProfileShowsNoValuesAndTheNoteSaysWhy) {
  ZT_REQUIRE_GUI();
  Fixture f;
  f.guide.Deliver(MCSelectProfileSettings, MCSettingsGamma, "2200 ");
  f.guide.Deliver(MCSelectProfileSettings, MCSettingsKelvin, "6500 D65");
  f.guide.Deliver(MCSelectProfileSettings, MCSettingsLuminance, "0 120.0");
  f.guide.Deliver(MCSelectProfileSettings, MCSettingsBlackLuminance, "0 0.25");
  f.guide.Deliver(MCSelectProfileDate, 1, "13.08.2004");
  f.guide.Deliver(MCSelectProfileDamaged, 0, "ICC tag element beyond the end");
  for (int field : {10112, 10114, 10116, 10118, 10120}) EXPECT_EQ(zttest::Label(f.page, field), "-") << field;
  EXPECT_EQ(zttest::Label(f.page, 10121),
            "This profile is damaged and cannot be used:\nICC tag element beyond the end");
  f.guide.Deliver(MCSelectProfileDate, 1, "10.12.2026");
  EXPECT_EQ(zttest::Label(f.page, 10120), "10.12.2026");
  EXPECT_EQ(zttest::Label(f.page, 10121), "");
}

// A profile whose file was removed: none of the values shown before stay
// (neither another profile's nor the user's targets), the note says it
// cannot be activated and why, and Activate is not offered.
TEST(wxZtOrvSelectProfileDialogTest, ARemovedProfileShowsNoValuesAndCannotBeActivated) {
  ZT_REQUIRE_GUI();
  Fixture f;
  f.guide.Deliver(MCSetProfile, 0, "A.icc");
  f.guide.Deliver(MCSetProfile, 1, "Gone.icc");
  f.guide.Deliver(MCSelectProfileSettings, MCSettingsKelvin, "-1 0.3032 0.3194");
  f.guide.Deliver(MCSelectProfileSettings, MCSettingsLuminance, "79 79.82 Cd/m2");
  f.guide.Deliver(MCSelectProfileDate, 1, "10.12.2026");
  EXPECT_EQ(zttest::Label(f.page, 10116), "79.82");
  f.guide.Deliver(
      MCSelectProfileDamaged, 1,
      "The file \"/home/u/.local/share/icc/Gone.icc\" no longer exists: it was removed or moved.");
  for (int field : {10112, 10114, 10116, 10118, 10120}) EXPECT_EQ(zttest::Label(f.page, field), "-") << field;
  EXPECT_EQ(
      zttest::Label(f.page, 10121),
      "This profile cannot be activated:\nThe file \"/home/u/.local/share/icc/Gone.icc\" no longer exists: "
      "it was removed or moved.");
  EXPECT_FALSE(f.page->FindWindow(10122)->IsEnabled());
}

TEST(wxZtOrvSelectProfileDialogTest, EveryListMessageSelectsTheFirstProfile) {
  ZT_REQUIRE_GUI();
  Fixture f;
  f.guide.Deliver(MCSetProfile, -1);
  for (int i = 0; i < 3; ++i)
    f.guide.Deliver(MCSetProfile, i, (std::string(1, static_cast<char>('A' + i)) + ".icc").c_str());
  ASSERT_EQ(f.Profiles()->GetCount(), 3u);
  f.Profiles()->SetSelection(2);
  zttest::TestGuide::Fire(f.page, 10109, wxEVT_CHOICE);
  EXPECT_EQ(f.Calls(), (Sent{M(MCSelectProfileSetProfile, 42, 2, "C.icc")}));
  f.guide.Deliver(MCSetProfile, 1, "B2.icc");
  EXPECT_EQ(f.Profiles()->GetSelection(), 0);
  EXPECT_EQ(f.Profiles()->GetString(1), "B2.icc");
}

TEST(wxZtOrvSelectProfileDialogTest, ActivateSendsTheSelectedProfileAndNothingWhenNoneIs) {
  ZT_REQUIRE_GUI();
  Fixture f;
  zttest::TestGuide::Fire(f.page, 10122);
  EXPECT_TRUE(f.Calls().empty());  // an empty list
  f.guide.Deliver(MCSetProfile, 0, "A.icc");
  f.guide.Deliver(MCSetProfile, 1, "B.icc");
  f.Profiles()->SetSelection(1);
  zttest::TestGuide::Fire(f.page, 10122);
  EXPECT_EQ(f.Calls(), (Sent{M(MCSetProfile, 42, 1, "B.icc")}));
  EXPECT_TRUE(f.Profiles()->IsEnabled());
  EXPECT_TRUE(f.page->FindWindow(10122)->IsEnabled());
}

// What an activation did is the library's line, said during the call
// (colord not told, a linear card): the page does not write over it with a
// line of its own; an activation the library refused (and showed why)
// leaves the line alone.
TEST(wxZtOrvSelectProfileDialogTest, TheLibrarysLineSaysWhatAnActivationDid) {
  ZT_REQUIRE_GUI();
  Fixture f;
  f.guide.window->DoChangeSelection(ZtwxOrvGuideDlg::kSelectProfilePage, 0, 0, 0);
  f.guide.Deliver(MCSetProfile, 0, "A.icc");
  f.guide.Deliver(ZtInfoBox, 0, "Choose a profile.");
  const char* said =
      "The display's profile is now A.icc; it holds no calibration, so the video card was made linear. The "
      "profile is in use now, but the desktop's colour manager was not told: colord is not running.";
  f.guide.library.Push(ZtInfoBox, 0, said, zttest::TestGuide::kId);
  f.guide.library.AnswerOn(MCSetProfile);
  zttest::TestGuide::Fire(f.page, 10122);
  EXPECT_EQ(zttest::Label(f.guide.window, 10172), said);
  f.guide.library.Clear();
  f.guide.Deliver(ZtInfoBox, 0, "Choose a profile.");
  f.guide.library.FailOn(MCSetProfile, 12);
  zttest::TestGuide::Fire(f.page, 10122);
  EXPECT_EQ(zttest::Label(f.guide.window, 10172), "Choose a profile.");
}

// Activate is offered only for a profile that can be used: the page's note
// that the chosen one is damaged, or the library's refusal to read it,
// disables it; a profile whose values arrive enables it again, and an
// activation leaves it as it found it.
TEST(wxZtOrvSelectProfileDialogTest, ActivateIsDisabledWhileTheChosenProfileCannotBeUsed) {
  ZT_REQUIRE_GUI();
  Fixture f;
  wxWindow* activate = f.page->FindWindow(10122);
  f.guide.Deliver(MCSetProfile, 0, "A.icc");
  f.guide.Deliver(MCSetProfile, 1, "Damaged.icc");
  f.guide.Deliver(MCSelectProfileDate, 1, "10.12.2026");
  EXPECT_TRUE(activate->IsEnabled());
  f.guide.Deliver(MCSelectProfileDamaged, 0, "ICC tag element beyond the end");
  EXPECT_FALSE(activate->IsEnabled());
  f.Profiles()->SetSelection(1);
  zttest::TestGuide::Fire(f.page, 10122);
  EXPECT_FALSE(activate->IsEnabled());
  f.guide.Deliver(MCSelectProfileDate, 0, "10.12.2020");
  EXPECT_TRUE(activate->IsEnabled());
  // The library could not read the chosen file (it has said why).
  f.guide.library.FailOn(MCSelectProfileSetProfile, 9);
  zttest::TestGuide::Fire(f.page, 10109, wxEVT_CHOICE);
  EXPECT_FALSE(activate->IsEnabled());
  f.guide.library.Clear();
}

// Files of the same name from different folders: the list's tooltip names
// the chosen entry's file with its folder.
TEST(wxZtOrvSelectProfileDialogTest, TheChosenEntrysPathIsTheListsTooltip) {
  ZT_REQUIRE_GUI();
  Fixture f;
  const char* const paths[] = {"/home/user/.local/share/icc/sRGB.icc", "/usr/share/color/icc/srgb.icc"};
  f.guide.Deliver(MCSetProfile, -1);
  f.guide.Deliver(MCSetProfile, 0, "sRGB.icc");
  f.guide.Deliver(MCSelectProfileFile, 0, paths[0]);
  f.guide.Deliver(MCSetProfile, 1, "srgb.icc");
  f.guide.Deliver(MCSelectProfileFile, 1, paths[1]);
  EXPECT_EQ(f.Profiles()->GetToolTipText(), paths[0]);
  f.Profiles()->SetSelection(1);
  zttest::TestGuide::Fire(f.page, 10109, wxEVT_CHOICE);
  EXPECT_EQ(f.Profiles()->GetToolTipText(), paths[1]);
  // A new list: no path of the old one stays.
  f.guide.Deliver(MCSetProfile, -1);
  f.guide.Deliver(MCSetProfile, 0, "other.icc");
  EXPECT_EQ(f.Profiles()->GetToolTipText(), "");
  // A path whose bytes are no UTF-8 (a Latin-1 file name) shows each such
  // byte as its Latin-1 character, as the library reads it (the link hands
  // the text on unchanged, as the program has it).
  const int encoding = ZtLanguage::Instance()->GetEncoding();
  ZtLanguage::Instance()->SetEncoding(ZtLanguage::kEncodingUTF8);
  f.guide.Deliver(MCSelectProfileFile, 0, "/home/user/Caf\xe9.icc");
  ZtLanguage::Instance()->SetEncoding(encoding);
  EXPECT_EQ(f.Profiles()->GetToolTipText().utf8_string(), "/home/user/Caf\xc3\xa9.icc");
}

TEST(wxZtOrvSelectProfileDialogTest, ProgressMovesTheGauge) {
  ZT_REQUIRE_GUI();
  Fixture f;
  f.guide.Deliver(MCSelectProfileProgress, 400);
  EXPECT_EQ(dynamic_cast<wxGauge*>(f.page->FindWindow(10110))->GetValue(), 400);
}

}  // namespace wxztorvselectprofiledialog_test
