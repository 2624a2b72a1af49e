#include "wxZtOrvPanel.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <string>
#include <vector>

#include "MCLib/MCTargets.h"
#include "Orvane/ZtOrvTestGuide.h"
#include "ZtModels/ZtToneCurves.h"
#include "ZtwxOrvGuideDlg.h"
#include "framework/ZtwxBook.h"
#include "framework/ZtwxItem.h"
#include "support/ZtGuiTestEnv.h"

namespace wxztorvpanel_test {

using zttest::M;

using Sent = std::vector<std::string>;

// A page holding the Advanced Mode controls of the targets (radio buttons,
// lists, fields and labels), its own mode and test toggles and the preset
// name field; the device list, the preset list, the DDC Easy Mode lists and
// the Easy Mode labels are the guide's own pages'. Like the settings pages,
// it hands its list and text events to the base's OnButton.
class FixturePanel : public wxZtOrvPanel {
 public:
  FixturePanel(wxWindow* parent, long refId) : wxZtOrvPanel(parent, refId) {
    for (int id : {10066, 10067, 10068, 10069, 10042, 10043, 10044, 10184, 10185})
      new wxToggleButton(this, id, std::to_string(id));
    new wxTextCtrl(this, 10087, wxString());
    new wxButton(this, 10088, "Save");
    new wxRadioButton(this, 10070, "Predefined (K)", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    for (int id : {10072, 10074, 10076, 10078}) new wxRadioButton(this, id, std::to_string(id));
    auto* kelvin = new wxChoice(this, 10071);
    for (const char* k : {"5000", "5500", "6500", "7500", "9300", "9500"}) kelvin->Append(k);
    for (int id : {10073, 10075, 10077, 10079, 10082, 10085}) new wxTextCtrl(this, id, wxString());
    auto* gamma = new wxChoice(this, 10086);
    for (int g = 16; g <= 32; ++g) gamma->Append(wxString::Format("%d.%d", g / 10, g % 10));
    for (const ZtToneCurves::Curve& curve : ZtToneCurves::All())
      if (curve.word) gamma->Append(curve.name);
    new wxRadioButton(this, 10080, "Maximum", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    new wxRadioButton(this, 10081, "Absolute (cd/m2)");
    new wxRadioButton(this, 10083, "Lowest Black", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    new wxRadioButton(this, 10084, "Most neutral");
    new wxStaticText(this, 10012, "label");
    Bind(wxEVT_CHOICE, &FixturePanel::OnButton, this);
    Bind(wxEVT_TEXT, &FixturePanel::OnButton, this);
    Bind(wxEVT_TOGGLEBUTTON, &FixturePanel::OnButton, this);
  }
};

// The guide window with the fixture page added as page 22.
struct Fixture {
  Fixture() {
    panel = new FixturePanel(guide.window->Book(), zttest::TestGuide::kId);
    guide.window->AddPanel(panel, "Fixture");
    guide.library.Clear();
  }
  // The library's preset list: "Custom" and "Office", the latter selected.
  void Presets() {
    guide.Deliver(MCSettingsPreset, -1);
    guide.Deliver(MCSettingsPreset, 0, "Custom");
    guide.Deliver(MCSettingsPreset, 1, "Office");
    guide.Deliver(MCSettingsPreset, 1);
  }
  wxChoice* Choice(int id) const { return dynamic_cast<wxChoice*>(guide.window->FindWindow(id)); }
  wxString Text(int id) const { return guide.window->FindWindow(id)->GetLabel(); }
  wxString Field(int id) const { return dynamic_cast<wxTextCtrl*>(guide.window->FindWindow(id))->GetValue(); }
  bool Checked(int id) const {
    return dynamic_cast<wxRadioButton*>(guide.window->FindWindow(id))->GetValue();
  }
  bool Enabled(int id) const { return guide.window->FindWindow(id)->IsEnabled(); }
  // The user picks an item of a list.
  void Pick(int id, const wxString& item) {
    wxChoice* choice = Choice(id);
    choice->SetSelection(choice->FindString(item, true));
    zttest::TestGuide::Fire(guide.window, id, wxEVT_CHOICE);
  }
  // The user types into a field (the text event follows) and leaves it
  // (Tab): the Advanced Mode page, whose fields these ids find first in the
  // guide window, sends a typed target when its field is left.
  void Type(int id, const wxString& text) {
    auto* field = dynamic_cast<wxTextCtrl*>(guide.window->FindWindow(id));
    field->SetValue(text);
    wxFocusEvent leave(wxEVT_KILL_FOCUS, id);
    leave.SetEventObject(field);
    field->GetEventHandler()->ProcessEvent(leave);
  }
  void Check(int id) {
    dynamic_cast<wxRadioButton*>(guide.window->FindWindow(id))->SetValue(true);
    zttest::TestGuide::Fire(guide.window, id, wxEVT_RADIOBUTTON);
  }
  Sent SentOf(long command) const {
    Sent sent;
    for (const std::string& s : guide.Sent())
      if (s.rfind(std::to_string(command) + " ", 0) == 0) sent.push_back(s);
    return sent;
  }
  std::vector<wxString> Items(int id) const {
    std::vector<wxString> items;
    for (const wxString& s : Choice(id)->GetStrings()) items.push_back(s);
    return items;
  }

  zttest::TestGuide guide;
  FixturePanel* panel = nullptr;
};

TEST(wxZtOrvPanelTest, TheModeMaskShowsTheToggles) {
  ZT_REQUIRE_GUI();
  Fixture f;
  const int toggles[] = {10066, 10067, 10068, 10069, 10042, 10043, 10044, 10184, 10185};
  const struct {
    int mask;
    std::vector<bool> shown;  // in the order of toggles
  } cases[] = {
      // 2047 shows the seven mode and test toggles, leaving the other two as they were (hidden here).
      {2047, {true, true, true, true, true, true, true, false, false}},
      {0, {false, false, false, false, false, false, false, false, false}},
      {1, {true, false, false, false, false, false, false, false, false}},
      {(1 << 9) | (1 << 3), {false, false, false, true, false, false, false, true, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    for (int id : toggles) f.panel->FindWindow(id)->Hide();
    f.guide.window->mCalibrationModeMask = c.mask;
    f.panel->Show(true);
    for (size_t i = 0; i < std::size(toggles); ++i)
      EXPECT_EQ(f.panel->FindWindow(toggles[i])->IsShown(), c.shown[i]) << toggles[i];
  }
}

TEST(wxZtOrvPanelTest, ModeAndTestTogglesAskTheLibraryThenShowTheirPage) {
  ZT_REQUIRE_GUI();
  const std::string off = M(ZtMDDeviceCommand, 0, 0, "SetLaser\n0");
  const std::string on = M(ZtMDDeviceCommand, 0, 0, "SetLaser\n1");
  const std::string settings = M(MCSettingsSend, 42, 0);
  // A settings mode is stored with the display's settings first.
  const auto mode = [](const char* name) {
    return M(MCSettingsParam, 42, 0, std::string("OrvSettingsMode\t") + name);
  };
  const struct {
    int id;
    std::string stored;  // the settings mode stored ("" none)
    std::string first;   // the first message ("" none but the laser)
    std::string laser;
    int page;
    Sent shown;  // what the page sends when it shows
  } cases[] = {
      {10066, mode("Easy"), M(MCSettingsPanel, 0, 0), off, 1, {}},
      {10067, mode("Easy"), M(MCSettingsPanel, 0, 0), off, 2, {}},
      {10068,
       mode("Advanced"),
       M(MCSettingsAdvanced, 0, 0),
       off,
       3,
       {M(MCSettingsSetRefProfile, 42, 0), settings}},
      {10069, mode("Reference"), "", off, 4, {}},  // Reference Mode sends nothing else of its own
      {10042, "", M(MCGoToPanel, 42, MCTestPanel), on, 12, {}},
      {10043, "", M(MCGoToPanel, 42, MCTavecPanel), on, 13, {}},
      {10044, "", M(MCGoToPanel, 42, MCCertificationPanel), on, 14, {}},
      {10184, "", M(MCGoToPanel, 42, MCBrightnessPanel), off, 5, {settings}},
      {10185, "", M(MCGoToPanel, 42, MCContrastPanel), off, 6, {settings}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    Fixture f;
    zttest::TestGuide::Fire(f.guide.window, c.id, wxEVT_TOGGLEBUTTON);
    Sent expected;
    if (!c.stored.empty()) expected.push_back(c.stored);
    if (!c.first.empty()) expected.push_back(c.first);
    expected.insert(expected.end(), c.shown.begin(), c.shown.end());
    expected.push_back(c.laser);
    expected.push_back(M(ZtMDDeviceCommand, 0, 0, "SetSensorActive\n") + c.laser.substr(c.laser.size() - 1));
    EXPECT_EQ(f.guide.Sent(), expected);
    EXPECT_EQ(f.guide.window->CurrentPage(), c.page);
  }
  Fixture f;
  zttest::TestGuide::Fire(f.guide.window, 10184, wxEVT_TOGGLEBUTTON);
  EXPECT_EQ(f.Field(10172), "Brightness");
}

TEST(wxZtOrvPanelTest, TheDeviceListTakesANameOnceAndSelectsByIndexOrName) {
  ZT_REQUIRE_GUI();
  Fixture f;
  // Every page runs the base's handler: the name still arrives once.
  f.guide.Deliver(ZtMDDeviceEntry, 0, "Virtual Device");
  f.guide.Deliver(ZtMDDeviceEntry, 3, "virtual device");
  f.guide.Deliver(ZtMDDeviceEntry, 1, "TORVIK");
  EXPECT_EQ(f.Items(10106), (std::vector<wxString>{"Virtual Device", "TORVIK"}));
  f.guide.Deliver(ZtMDSelectDevice, 7, "TORVIK");
  EXPECT_EQ(f.Choice(10106)->GetSelection(), 1);
  f.guide.Deliver(ZtMDSelectDevice, 0, "TORVIK");
  EXPECT_EQ(f.Choice(10106)->GetSelection(), 0);
  f.guide.Deliver(ZtMDSelectDevice, -1, "");
  EXPECT_EQ(f.Choice(10106)->GetSelection(), wxNOT_FOUND);
  EXPECT_TRUE(f.guide.Sent().empty());
  f.Pick(10106, "TORVIK");
  EXPECT_EQ(f.guide.Sent(), (Sent{M(ZtMDSelectDevice, 42, 1, "TORVIK")}));
}

TEST(wxZtOrvPanelTest, TargetValuesFromTheLibraryReachEveryControlAndEchoNothing) {
  ZT_REQUIRE_GUI();
  Fixture f;
  f.guide.Deliver(MCSettingsGamma, 2400);
  EXPECT_EQ(f.Choice(10086)->GetStringSelection(), "2.4");
  EXPECT_EQ(f.Items(10220), (std::vector<wxString>{"2.4", "---", "1.8", "2.2", "L*", "sRGB"}));
  EXPECT_EQ(f.Choice(10220)->GetSelection(), 0);
  EXPECT_EQ(f.Text(10061), "2.4");
  EXPECT_EQ(f.Text(10012), " 2.4");

  const size_t gammaItems = f.Items(10086).size();
  f.guide.Deliver(MCSettingsGamma, 1500);
  EXPECT_EQ(f.Items(10086)[0], "1.5");
  EXPECT_EQ(f.Items(10086)[1], "---");
  EXPECT_EQ(f.Choice(10086)->GetSelection(), 0);
  f.guide.Deliver(MCSettingsGamma, 1500);
  EXPECT_EQ(f.Items(10086).size(), gammaItems + 2);
  EXPECT_EQ(f.Choice(10086)->GetSelection(), 0);
  f.guide.Deliver(MCSettingsGamma, -4);
  EXPECT_EQ(f.Choice(10086)->GetStringSelection(), "sRGB");
  EXPECT_EQ(f.Choice(10220)->GetStringSelection(), "sRGB");

  f.guide.Deliver(MCSettingsKelvin, 12000);
  EXPECT_EQ(f.Text(10059), "9500 K");
  EXPECT_EQ(f.Choice(10071)->GetStringSelection(), "9500");
  f.guide.Deliver(MCSettingsKelvin, 1500);
  EXPECT_EQ(f.Items(10071)[0], "2000");
  EXPECT_TRUE(f.Checked(10072));
  EXPECT_TRUE(f.Enabled(10073));
  EXPECT_FALSE(f.Enabled(10071));
  EXPECT_EQ(f.Field(10073), "2000");
  // A colour temperature given in Custom (K) stays there.
  f.guide.Deliver(MCSettingsKelvin, 6500);
  EXPECT_EQ(f.Choice(10071)->GetStringSelection(), "6500");
  EXPECT_TRUE(f.Checked(10072));
  EXPECT_EQ(f.Field(10073), "6500");
  f.guide.Deliver(MCSettingsKelvin, -1, "0.3127 0.3290");
  EXPECT_EQ(f.Field(10075), "0.3127 0.3290");
  EXPECT_TRUE(f.Checked(10074));
  EXPECT_EQ(f.Text(10059), "0.3127 0.3290");
  f.guide.Deliver(MCSettingsKelvin, 6500);
  EXPECT_EQ(f.Choice(10071)->GetStringSelection(), "6500");
  EXPECT_EQ(f.Choice(10218)->GetStringSelection(), "6500");
  EXPECT_TRUE(f.Checked(10070));
  EXPECT_EQ(f.Text(10059), "6500 K");

  f.guide.Deliver(MCSettingsLuminance, 137);
  EXPECT_TRUE(f.Checked(10081));
  EXPECT_EQ(f.Field(10082), "137");
  EXPECT_EQ(f.Items(10222)[0], "137");
  f.guide.Deliver(MCSettingsBrightness, 100);
  EXPECT_TRUE(f.Checked(10080));
  EXPECT_EQ(f.Choice(10222)->GetStringSelection(), "Maximum");
  // Key "77" holds "Maximum" since the guide's texts added it.
  EXPECT_EQ(f.Text(10063), "Maximum");

  f.guide.Deliver(MCSettingsBlackLuminance, 0, "-1");
  EXPECT_TRUE(f.Checked(10083));
  EXPECT_FALSE(f.Enabled(10085));
  EXPECT_EQ(f.Text(10065), "Lowest Black");
  f.guide.Deliver(MCSettingsBlackLuminance, 0, "0.25");
  EXPECT_TRUE(f.Checked(10084));
  EXPECT_TRUE(f.Enabled(10085));
  EXPECT_EQ(f.Field(10085), "0.25");
  // The controls changed under the messages sent nothing back.
  EXPECT_TRUE(f.guide.Sent().empty());
}

// A tone curve shows by the one name every place gives it: a gamma by its
// digits (2.35 was "2.4" here), every curve the library knows by its name
// (-22 and -6 showed as "-0.0"), in the list and on every label; picked
// again, a gamma goes back as it came.
TEST(wxZtOrvPanelTest, EveryToneCurveShowsByItsOneName) {
  ZT_REQUIRE_GUI();
  Fixture f;
  const struct {
    long setting;
    const char* shown;
    bool listed;  // already in the list
  } cases[] = {
      {2350, "2.35", false},           {2000, "2.0", true},      {2009, "2.009", false}, {-22, "L*", true},
      {-6, "CIECAM02 average", false}, {-20, "Rec. 709", false}, {-1, "auto", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    const size_t before = f.Items(10086).size();
    f.guide.Deliver(MCSettingsGamma, c.setting);
    EXPECT_EQ(f.Choice(10086)->GetStringSelection().utf8_string(), c.shown);
    EXPECT_EQ(f.Text(10061).utf8_string(), c.shown);
    EXPECT_EQ(f.Text(10012).utf8_string(), std::string(" ") + c.shown);
    EXPECT_EQ(f.Choice(10220)->GetStringSelection().utf8_string(), c.shown);
    if (c.listed) {
      EXPECT_EQ(f.Items(10086).size(), before);
    }
  }
  f.guide.library.Clear();
  for (const long gamma : {2350L, 2009L, 3200L}) {
    f.Pick(10086, ZtToneCurves::Name(ZtToneCurves::ParameterOf(gamma)));
    EXPECT_EQ(f.guide.Sent().back(), M(MCSettingsGamma, 42, gamma));
  }
}

TEST(wxZtOrvPanelTest, TargetValuesToTheLibrary) {
  ZT_REQUIRE_GUI();
  Fixture f;
  const auto sent = [&](const std::function<void()>& act) {
    f.guide.library.Clear();
    act();
    return f.guide.Sent();
  };
  EXPECT_EQ(sent([&] { f.Pick(10086, "2.2"); }), (Sent{M(MCSettingsGamma, 42, 2200)}));
  EXPECT_EQ(sent([&] { f.Pick(10086, "L*"); }), (Sent{M(MCSettingsGamma, 42, -2)}));
  EXPECT_EQ(sent([&] { f.Pick(10086, "HDTV"); }), (Sent{M(MCSettingsGamma, 42, -14)}));
  // The DDC Easy Mode page's lists: the page applies the targets (10116).
  const std::string apply = M(MCSettingsSend, 42, 0);
  EXPECT_EQ(sent([&] { f.Pick(10220, "sRGB"); }), (Sent{M(MCSettingsGamma, 42, -4), apply}));
  EXPECT_EQ(sent([&] { f.Pick(10218, "5800"); }), (Sent{M(MCSettingsKelvin, 42, 5800), apply}));
  // Predefined without a chosen value sends nothing; a chosen one its kelvin.
  EXPECT_EQ(sent([&] { f.Check(10070); }), Sent{});
  EXPECT_FALSE(f.Enabled(10073));
  EXPECT_EQ(sent([&] { f.Pick(10071, "5500"); }), (Sent{M(MCSettingsKelvin, 42, 5500)}));
  // Choosing "Custom (K)" sends the white in effect its field shows (5500)
  // in the typed form, which changes no white and is kept as the user's
  // choice of form; the typed value goes as typed: the library takes or
  // refuses it.
  const auto typed = [](long field, const char* text) { return M(MCSettingsTyped, 42, field, text); };
  f.guide.library.Clear();
  f.Check(10072);
  std::vector<zttest::LibraryCall> form;
  for (const zttest::LibraryCall& c : f.guide.library.Calls())
    if (c.command != ZtHeartbeat) form.push_back(c);
  ASSERT_EQ(form.size(), 1u);
  EXPECT_EQ(form[0].command, MCSettingsKelvin);
  EXPECT_EQ(form[0].data, 5500);
  EXPECT_EQ(form[0].data2, MCTargets::kTypedKelvinForm);
  EXPECT_TRUE(f.Enabled(10073));
  EXPECT_EQ(sent([&] { f.Type(10073, "6200"); }), (Sent{typed(MCTargets::kKelvin, "6200")}));
  EXPECT_EQ(sent([&] { f.Type(10073, "6300"); }), (Sent{typed(MCTargets::kKelvin, "6300")}));
  EXPECT_EQ(sent([&] {
              f.Check(10074);
              f.Type(10075, "0.31 0.33");
            }).back(),
            typed(MCTargets::kWhiteXY, "0.31 0.33"));
  // Neither raised nor rounded here: 15 and 120.5 go as typed.
  EXPECT_EQ(sent([&] {
              f.Check(10081);
              f.Type(10082, "15");
            }).back(),
            typed(MCTargets::kLuminance, "15"));
  EXPECT_EQ(sent([&] { f.Type(10082, "120.5"); }), (Sent{typed(MCTargets::kLuminance, "120.5")}));
  EXPECT_EQ(sent([&] { f.Check(10080); }), (Sent{M(MCSettingsBrightness, 42, 100)}));
  EXPECT_FALSE(f.Enabled(10082));
  EXPECT_EQ(sent([&] { f.Pick(10222, "Maximum"); }), (Sent{M(MCSettingsBrightness, 42, 100), apply}));
  EXPECT_EQ(sent([&] { f.Pick(10222, "120"); }), (Sent{typed(MCTargets::kLuminance, "120"), apply}));
  EXPECT_EQ(sent([&] { f.Check(10083); }), (Sent{M(MCSettingsBlackLuminance, 42, 0, "-1")}));
  EXPECT_EQ(sent([&] {
              f.Check(10084);
              f.Type(10085, "0.3");
            }).back(),
            typed(MCTargets::kBlackLuminance, "0.3"));
}

// A list's separator is no target; a typed text goes as typed, numbers or
// not: the library's rule says what it is.
TEST(wxZtOrvPanelTest, ASeparatorSendsNoTargetAndATypedTextGoesAsTyped) {
  ZT_REQUIRE_GUI();
  Fixture f;
  // Values outside the lists put a separator into each.
  f.guide.Deliver(MCSettingsGamma, 1500);
  f.guide.Deliver(MCSettingsKelvin, 4100);
  f.guide.Deliver(MCSettingsLuminance, 137);
  const auto sent = [&](const std::function<void()>& act) {
    f.guide.library.Clear();
    act();
    return f.guide.Sent();
  };
  EXPECT_EQ(sent([&] { f.Pick(10086, "---"); }), Sent{});
  // The DDC Easy Mode lists: only the page's 10116.
  const Sent applyOnly{M(MCSettingsSend, 42, 0)};
  EXPECT_EQ(sent([&] { f.Pick(10220, "---"); }), applyOnly);
  EXPECT_EQ(sent([&] { f.Pick(10218, "---"); }), applyOnly);
  EXPECT_EQ(sent([&] { f.Pick(10222, "---"); }), applyOnly);
  f.Check(10070);
  EXPECT_EQ(sent([&] { f.Pick(10071, "---"); }), Sent{});
  f.Check(10072);
  EXPECT_EQ(sent([&] { f.Type(10073, "warm"); }), (Sent{M(MCSettingsTyped, 42, MCTargets::kKelvin, "warm")}));
  EXPECT_EQ(sent([&] { f.Type(10073, ""); }), (Sent{M(MCSettingsTyped, 42, MCTargets::kKelvin, "")}));
}

TEST(wxZtOrvPanelTest, PresetNamesThatAreEmptyOrTakenAreRefused) {
  ZT_REQUIRE_GUI();
  Fixture f;
  f.Presets();
  for (const char* name : {"", "office", "OFFICE"}) {
    SCOPED_TRACE(name);
    f.Type(10087, name);
    f.guide.library.Clear();
    zttest::DialogAnswer answer("^Error$", {"Return"});
    zttest::TestGuide::Fire(f.guide.window, 10088);
    EXPECT_TRUE(answer.Wait());
    EXPECT_TRUE(f.guide.Sent().empty());
  }
  f.Type(10087, "Home");
  f.guide.library.Clear();
  zttest::TestGuide::Fire(f.guide.window, 10088);
  EXPECT_EQ(f.guide.Sent(), (Sent{M(MCSettingsPreset, 42, -2, "Home")}));
  f.guide.library.Clear();
  f.Pick(10056, "Custom");
  EXPECT_EQ(f.guide.Sent(), (Sent{M(MCSettingsPreset, 42, 0)}));
}

TEST(wxZtOrvPanelTest, ADeletionAnsweredNoSendsNothing) {
  ZT_REQUIRE_GUI();
  Fixture f;
  f.Presets();
  zttest::DialogAnswer answer("^Question$", {"Escape"});
  zttest::TestGuide::Fire(f.guide.window, 10057);
  EXPECT_TRUE(answer.Wait());
  EXPECT_TRUE(f.guide.Sent().empty());
}

}  // namespace wxztorvpanel_test
