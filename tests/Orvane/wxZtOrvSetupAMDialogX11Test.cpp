#include "wxZtOrvSetupAMDialog.h"

#include <gtest/gtest.h>
#include <lcms2.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "MCLib/MCTargets.h"
#include "Orvane/ZtOrvPageTestKit.h"
#include "Orvane/ZtOrvTestGuide.h"
#include "ZtModels/ZtTargetLimits.h"
#include "ZtwxOrvGuideDlg.h"
#include "framework/ZtwxAnnouncer.h"
#include "framework/ZtwxBook.h"
#include "framework/ZtwxToolkit.h"
#include "support/ZtGuiTestEnv.h"

namespace wxztorvsetupamdialog_test {

using zttest::M;
using Sent = std::vector<std::string>;

const Sent kLaserOff = {M(ZtMDDeviceCommand, 0, 0, "SetLaser\n0"),
                        M(ZtMDDeviceCommand, 0, 0, "SetSensorActive\n0")};

Sent Then(Sent first, const Sent& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

struct AdvancedMode {
  AdvancedMode() {
    page = dynamic_cast<wxZtOrvSetupAMDialog*>(
        guide.window->Book()->GetPage(ZtwxOrvGuideDlg::kAdvancedModePage));
  }
  // The user's selection of a radio button, without its event.
  void Select(int radio) const { dynamic_cast<wxRadioButton*>(page->FindWindow(radio))->SetValue(true); }
  bool Enabled(int id) const { return page->FindWindow(id)->IsEnabled(); }
  wxTextCtrl* Field(int id) const { return dynamic_cast<wxTextCtrl*>(page->FindWindow(id)); }
  // The user chooses a radio button, or types into a field (its text event
  // follows), or leaves a field.
  void Choose(int radio) {
    Select(radio);
    zttest::TestGuide::Fire(page, radio, wxEVT_RADIOBUTTON);
  }
  void Type(int id, const char* text) const { Field(id)->SetValue(text); }
  // Typed key by key: the field reads each beginning of the text in turn.
  void TypeKeys(int id, const std::string& text) const {
    for (size_t n = 1; n <= text.size(); ++n) Field(id)->SetValue(text.substr(0, n));
  }
  void Leave(int id) const {
    wxFocusEvent leave(wxEVT_KILL_FOCUS, id);
    leave.SetEventObject(Field(id));
    Field(id)->GetEventHandler()->ProcessEvent(leave);
  }
  // Typed, then the field left (Tab).
  void Enter(int id, const char* text) const {
    Type(id, text);
    Leave(id);
  }
  std::string Text(int id) const { return std::string(Field(id)->GetValue().utf8_str()); }
  bool Checked(int radio) const { return dynamic_cast<wxRadioButton*>(page->FindWindow(radio))->GetValue(); }
  std::string Info() const {
    return std::string(dynamic_cast<wxTextCtrl*>(guide.window->FindWindow(10172))->GetValue().utf8_str());
  }
  Sent ShowPage(unsigned index) {
    guide.library.Clear();
    guide.window->DoChangeSelection(index, 0, 0, 0);
    return guide.Sent();
  }
  // The library's answer to the next typed target, inside its call: a
  // refusal (its words and what was typed), then the target in effect.
  void Refuse(long field, const std::string& words, const std::string& typed, long command, long data,
              const char* text = "") {
    guide.library.Push(MCSettingsRefused, field, (words + "\t" + typed).c_str(), zttest::TestGuide::kId);
    Take(command, data, text);
  }
  // The library's answer to the next typed target: the target in effect.
  void Take(long command, long data, const char* text = "") {
    guide.library.Push(command, data, text, zttest::TestGuide::kId);
    guide.library.AnswerOn(MCSettingsTyped);
  }

  zttest::TestGuide guide;
  wxZtOrvSetupAMDialog* page = nullptr;
};

TEST(wxZtOrvSetupAMDialogTest, ShowingLeavesRemoteModeAndPressesAdvancedModeHidingTellsTheLibraryOnly) {
  ZT_REQUIRE_GUI();
  AdvancedMode am;
  ASSERT_NE(am.page, nullptr);
  // Never shown yet: leaving the start page for another tells nothing.
  EXPECT_EQ(am.ShowPage(ZtwxOrvGuideDlg::kEasyModePage), kLaserOff);
  EXPECT_EQ(am.ShowPage(ZtwxOrvGuideDlg::kAdvancedModePage),
            Then({M(MCSettingsSetRefProfile, 42, 0), M(MCSettingsSend, 42, 0)}, kLaserOff));
  for (int id : {10066, 10067, 10068, 10069}) {
    auto* toggle = dynamic_cast<wxToggleButton*>(am.page->FindWindow(id));
    EXPECT_EQ(toggle->GetValue(), id == 10068) << id;
    EXPECT_EQ(toggle->IsEnabled(), id != 10068) << id;
  }
  EXPECT_EQ(dynamic_cast<wxTextCtrl*>(am.guide.window->FindWindow(10172))->GetValue(), "Advanced Mode Setup");
  EXPECT_EQ(am.page->FindWindow(10068)->GetLabel(), "Advanced Mode");
  EXPECT_EQ(am.ShowPage(ZtwxOrvGuideDlg::kRemoteModePage), Then({M(MCSettingsSend, 42, 0)}, kLaserOff));
}

TEST(wxZtOrvSetupAMDialogTest, EachValueFieldFollowsItsRadioButton) {
  ZT_REQUIRE_GUI();
  AdvancedMode am;
  const int fields[] = {10071, 10073, 10075, 10077, 10079};
  for (int radio : {10070, 10072, 10074, 10076, 10078}) {
    SCOPED_TRACE(radio);
    am.Select(radio);
    am.page->EnableItems();
    for (int field : fields) EXPECT_EQ(am.Enabled(field), field == radio + 1) << field;
  }
  const struct {
    int radio;
    bool blackField;
  } black[] = {{10083, false}, {10084, true}};
  for (const auto& c : black) {
    SCOPED_TRACE(c.radio);
    am.page->FindWindow(10083)->Disable();
    am.Select(c.radio);
    am.page->EnableItems();
    EXPECT_EQ(am.Enabled(10085), c.blackField);
    EXPECT_TRUE(am.Enabled(10083));
    EXPECT_TRUE(am.Enabled(10084));
  }
  // Showing applies the same rules.
  am.Select(10074);
  am.ShowPage(ZtwxOrvGuideDlg::kAdvancedModePage);
  for (int field : fields) EXPECT_EQ(am.Enabled(field), field == 10075) << field;
}

TEST(wxZtOrvSetupAMDialogTest, ItsOwnHandlerChangesNothingTheOtherPagesSetItsControls) {
  ZT_REQUIRE_GUI();
  AdvancedMode am;
  auto* gamma = dynamic_cast<wxChoice*>(am.page->FindWindow(10086));
  gamma->SetSelection(0);
  am.page->DoMessage(ZtMessage(MCSettingsGamma, 42, 2400));
  EXPECT_EQ(gamma->GetStringSelection(), "1.6");
  am.guide.Deliver(MCSettingsGamma, 2400);
  EXPECT_EQ(gamma->GetStringSelection(), "2.4");
  EXPECT_EQ(am.guide.Sent(), Sent{});
}

// The white point fields show whole values as the library sends them
// ("%6.2f " per XYZ or Lab component, "%6.4f " per chromaticity).
TEST(wxZtOrvSetupAMDialogTest, TheWhitePointFieldsShowTheirWholeValues) {
  ZT_REQUIRE_GUI();
  AdvancedMode am;
  am.guide.window->DoChangeSelection(ZtwxOrvGuideDlg::kAdvancedModePage, 0, 0, 0);
  ASSERT_TRUE(zttest::ShowSettled(am.guide.window));
  const struct {
    long mode;
    int field;
    const char* text;
  } cases[] = {{-1, 10075, "0.3457 0.3585 "},
               {-2, 10077, " 96.42 100.00  82.49 "},
               {-3, 10079, "100.00 -100.00 -100.00 "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    am.guide.Deliver(MCSettingsKelvin, c.mode, c.text);
    auto* field = dynamic_cast<wxTextCtrl*>(am.page->FindWindow(c.field));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetValue(), c.text);
    const int needed = field->GetSizeFromTextSize(field->GetTextExtent(c.text)).x;
    EXPECT_GE(field->GetSize().x, needed);
  }
}

// The white point's value fields start with one white, D50: the L*a*b*
// field's values are relative to the D50 white (as its label says and as
// the library reads them), so D50 is 100 0 0 there; lcms2 converts.
TEST(wxZtOrvSetupAMDialogTest, TheWhitePointFieldsStartWithTheSameWhite) {
  ZT_REQUIRE_GUI();
  AdvancedMode am;
  const auto words = [&](int id) {
    std::vector<double> v(3, 0.0);
    std::sscanf(std::string(am.Field(id)->GetValue().utf8_str()).c_str(), "%lf %lf %lf", &v[0], &v[1], &v[2]);
    return v;
  };
  const std::vector<double> xy = words(10075);
  const std::vector<double> xyz = words(10077);
  const std::vector<double> lab = words(10079);
  const cmsCIELab labValue = {lab[0], lab[1], lab[2]};
  cmsCIEXYZ fromLab;
  cmsLab2XYZ(cmsD50_XYZ(), &fromLab, &labValue);
  const double fromXYZ[2] = {xyz[0] / (xyz[0] + xyz[1] + xyz[2]), xyz[1] / (xyz[0] + xyz[1] + xyz[2])};
  const double sum = fromLab.X + fromLab.Y + fromLab.Z;
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(fromXYZ[i], xy[i], 1e-4) << i;
    EXPECT_NEAR((i == 0 ? fromLab.X : fromLab.Y) / sum, xy[i], 1e-4) << i;
  }
}

// Choosing the form a white is typed in (Custom (K), x y, X Y Z, L*a*b*)
// opens its field on the white in effect and sends no white: the field's
// text is that white rounded to its form, and taking it would move the
// white (5000 K read back from its L*a*b* "100.00 0.02 -0.02" is another
// white). Custom (K) sends only the form of the white in effect (its
// colour temperature with the typed form as second data), which the
// library keeps. Also after a refused x y. What is typed there goes as
// typed.
TEST(wxZtOrvSetupAMDialogTest, ChoosingAWhitesFormKeepsTheWhiteInEffect) {
  ZT_REQUIRE_GUI();
  AdvancedMode am;
  am.guide.window->DoChangeSelection(ZtwxOrvGuideDlg::kAdvancedModePage, 0, 0, 0);
  am.guide.Deliver(MCSettingsKelvin, 5000);
  const struct {
    int radio;
    long typedField;
    const char* typed;
  } forms[] = {{10072, MCTargets::kKelvin, "5200"},
               {10074, MCTargets::kWhiteXY, "0.3457 0.3585"},
               {10076, MCTargets::kWhiteXYZ, "96.42 100 82.49"},
               {10078, MCTargets::kWhiteLab, "100 0 0"}};
  for (const auto& form : forms) {
    SCOPED_TRACE(form.radio);
    am.guide.Deliver(MCSettingsKelvin, 5000);
    am.guide.library.Clear();
    am.Choose(form.radio);
    std::vector<zttest::LibraryCall> sent;
    for (const zttest::LibraryCall& c : am.guide.library.Calls())
      if (c.command != ZtHeartbeat) sent.push_back(c);
    if (form.radio == 10072) {
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(M(sent[0].command, sent[0].target, sent[0].data, sent[0].text),
                M(MCSettingsKelvin, 42, 5000));
      EXPECT_EQ(sent[0].data2, MCTargets::kTypedKelvinForm);
    } else {
      EXPECT_EQ(am.guide.Sent(), Sent{});
    }
    for (int radio = 10070; radio <= 10078; radio += 2)
      EXPECT_EQ(am.Enabled(radio + 1), radio == form.radio) << radio + 1;
    // The field shows 5000 K in its form.
    EXPECT_FALSE(am.Text(form.radio + 1).empty());
    am.guide.library.Clear();
    am.Take(MCSettingsKelvin, 5000);
    am.Enter(form.radio + 1, form.typed);
    EXPECT_EQ(am.guide.Sent(), (Sent{M(MCSettingsTyped, 42, form.typedField, form.typed)}));
  }
  // A refused x y: the library's 5000 K comes back; choosing L*a*b* then
  // sends nothing either.
  am.guide.Deliver(MCSettingsKelvin, 5000);
  am.Choose(10074);
  am.guide.library.Clear();
  am.Refuse(MCTargets::kWhiteXY, "%1 is refused", "0.9 0.9", MCSettingsKelvin, 5000);
  am.Enter(10075, "0.9 0.9");
  am.guide.library.Clear();
  am.Choose(10078);
  EXPECT_EQ(am.guide.Sent(), Sent{});
  EXPECT_TRUE(am.Enabled(10079));
}

// A typed target goes to the library as typed, whatever it is: the library
// takes it or refuses it. Its refusal's words, naming what was typed and
// the range, stand on the information line, and the field shows the target
// in effect the library sends; a target taken next gives the line its text
// back.
TEST(wxZtOrvSetupAMDialogTest, ATypedTargetGoesAsTypedAndARefusalIsShownWithItsRange) {
  ZT_REQUIRE_GUI();
  AdvancedMode am;
  am.guide.window->DoChangeSelection(ZtwxOrvGuideDlg::kAdvancedModePage, 0, 0, 0);
  const struct {
    int radio;
    int field;
    long typedField;
    const char* refused;
    long command;
    long inEffect;
    const char* inEffectText;
    const char* taken;
  } cases[] = {
      {10072, 10073, MCTargets::kKelvin, "99999", MCSettingsKelvin, 6500, "", "6500"},
      {10072, 10073, MCTargets::kKelvin, "abc", MCSettingsKelvin, 6500, "", "2000"},
      {10074, 10075, MCTargets::kWhiteXY, "0.9 0.9", MCSettingsKelvin, -1, "0.3127 0.329", "0.3127 0.329"},
      {10081, 10082, MCTargets::kLuminance, "2000", MCSettingsLuminance, 120, "120", "20.5"},
      {10081, 10082, MCTargets::kLuminance, "-5", MCSettingsLuminance, 120, "120", "120"},
      {10084, 10085, MCTargets::kBlackLuminance, "50", MCSettingsBlackLuminance, 0, "0.05", "0.05"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refused);
    am.Choose(c.radio);
    am.guide.library.Clear();
    am.Refuse(c.typedField, "%1 is refused: it must be from A to B.", c.refused, c.command, c.inEffect,
              c.inEffectText);
    am.Enter(c.field, c.refused);
    EXPECT_EQ(am.guide.Sent(), (Sent{M(MCSettingsTyped, 42, c.typedField, c.refused)}));
    EXPECT_EQ(am.Info(), std::string(c.refused) + " is refused: it must be from A to B.");
    const std::string inEffect = c.inEffectText[0] ? c.inEffectText : std::to_string(c.inEffect);
    EXPECT_EQ(am.Text(c.field), inEffect);
    // The cursor stands at the end of the restored text: the next keys go
    // on from it, not in front of it.
    EXPECT_EQ(am.Field(c.field)->GetInsertionPoint(), am.Field(c.field)->GetLastPosition());
    am.guide.library.Clear();
    am.Take(c.command, c.inEffect, c.taken);
    am.Enter(c.field, c.taken);
    EXPECT_EQ(am.guide.Sent(), (Sent{M(MCSettingsTyped, 42, c.typedField, c.taken)}));
    EXPECT_EQ(am.Info(), "Advanced Mode Setup");
  }
}

// Return in a field takes its target, as leaving it does; the page's default
// button (Save Preset) is not pressed.
TEST(wxZtOrvSetupAMDialogTest, ReturnInAFieldTakesItsTarget) {
  ZT_REQUIRE_GUI();
  AdvancedMode am;
  am.guide.window->DoChangeSelection(ZtwxOrvGuideDlg::kAdvancedModePage, 0, 0, 0);
  const struct {
    int radio;
    int field;
    long typedField;
    const char* text;
  } cases[] = {{10081, 10082, MCTargets::kLuminance, "20.5"},
               {10084, 10085, MCTargets::kBlackLuminance, "0.05"},
               {10072, 10073, MCTargets::kKelvin, "5800"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    am.Choose(c.radio);
    EXPECT_TRUE(am.Field(c.field)->HasFlag(wxTE_PROCESS_ENTER));
    am.TypeKeys(c.field, c.text);
    am.guide.library.Clear();
    wxCommandEvent enter(wxEVT_TEXT_ENTER, c.field);
    enter.SetEventObject(am.Field(c.field));
    am.Field(c.field)->GetEventHandler()->ProcessEvent(enter);
    EXPECT_EQ(am.guide.Sent(), (Sent{M(MCSettingsTyped, 42, c.typedField, c.text)}));
  }
}

// A target typed and not yet sent when a navigation entry is clicked is
// taken first; its refusal then comes in a box, which the user sees, as
// the information line goes to the next page.
TEST(wxZtOrvSetupAMDialogTest, ARefusalWhileLeavingThePageComesInABox) {
  ZT_REQUIRE_GUI();
  AdvancedMode am;
  am.guide.window->DoChangeSelection(ZtwxOrvGuideDlg::kAdvancedModePage, 0, 0, 0);
  am.Choose(10081);
  am.TypeKeys(10082, "2000");
  am.guide.library.Clear();
  am.Refuse(MCTargets::kLuminance, "%1 cd/m2 is refused: the luminance must be from 20 to 1000 cd/m2.",
            "2000", MCSettingsLuminance, 120, "120");
  {
    zttest::DialogAnswer box("^Alert", {"Return"});
    zttest::TestGuide::Fire(am.guide.window, 10150);  // the Calibration entry
    EXPECT_TRUE(box.Wait());
  }
  const Sent sent = am.guide.Sent();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent[0], M(MCSettingsTyped, 42, MCTargets::kLuminance, "2000"));
  EXPECT_EQ(am.Text(10082), "120");
}

// A click on a navigation entry takes the focus first: the field is left,
// the library refuses what it held, and the refusal, seen on the
// information line only until the page goes, comes again in a box once
// the focus is on the entry.
TEST(wxZtOrvSetupAMDialogTest, ARefusalAsTheFocusGoesToANavigationEntryComesInABox) {
  ZT_REQUIRE_GUI();
  AdvancedMode am;
  ZtwxOrvGuideDlg* window = am.guide.window;
  ASSERT_TRUE(zttest::ShowSettled(window));
  ASSERT_TRUE(zttest::ActivateForKeys(window));
  window->DoChangeSelection(ZtwxOrvGuideDlg::kAdvancedModePage, 0, 0, 0);
  am.Choose(10081);
  const auto focusOn = [&](wxWindow* target) {
    return zttest::RunEventsUntil([&] {
      if (zttest::FocusedWindow(window) != target) target->SetFocus();
      return zttest::FocusedWindow(window) == target;
    });
  };
  wxWindow* entry = window->FindWindow(10150);  // the Calibration entry
  ASSERT_NE(entry, nullptr);
  ASSERT_TRUE(focusOn(am.Field(10082)));
  am.TypeKeys(10082, "2000");
  am.guide.library.Clear();
  am.Refuse(MCTargets::kLuminance, "%1 cd/m2 is refused: the luminance must be from 20 to 1000 cd/m2.",
            "2000", MCSettingsLuminance, 120, "120");
  // What a reader was told from now on: the box is read as an alert, and
  // its words are not told a second time as a notification.
  std::vector<std::string> told;
  int tellings = 0;
  const auto listen = [&] {
    const ZtwxAnnouncer* announcer = ZtwxAnnouncer::Of(window);
    if (!announcer || announcer->TellCount() == tellings) return;
    tellings = announcer->TellCount();
    told.push_back(announcer->Told().utf8_string());
  };
  zttest::RunEventsUntil([] { return false; }, 800);
  listen();
  const size_t before = told.size();
  {
    zttest::DialogAnswer box("^Alert", {"Return"});
    ASSERT_TRUE(focusOn(entry));
    EXPECT_TRUE(zttest::RunEventsUntil([&] {
      listen();
      return box.Done();
    }));
    EXPECT_TRUE(box.Wait());
  }
  zttest::RunEventsUntil(
      [&] {
        listen();
        return false;
      },
      800);
  for (size_t i = before; i < told.size(); ++i)
    EXPECT_EQ(told[i].find("is refused"), std::string::npos) << told[i];
  EXPECT_EQ(am.guide.Sent(), (Sent{M(MCSettingsTyped, 42, MCTargets::kLuminance, "2000")}));
  EXPECT_EQ(am.Text(10082), "120");
  // Left for another field of the page: the refusal is on the information
  // line alone (the window active again after the box).
  ASSERT_TRUE(zttest::ActivateForKeys(window));
  ASSERT_TRUE(focusOn(am.Field(10082)));
  am.TypeKeys(10082, "abc");
  am.Refuse(MCTargets::kLuminance, "\"%1\" is not a number.", "abc", MCSettingsLuminance, 120, "120");
  {
    zttest::DialogAnswer none("^Alert", {"Return"}, 300, 3);
    ASSERT_TRUE(focusOn(am.Field(10085)));
    EXPECT_TRUE(zttest::RunEventsUntil([&] { return none.Done(); }));
    EXPECT_FALSE(none.Wait());
  }
  EXPECT_EQ(am.Info(), "\"abc\" is not a number.");
}

// The field left with a click on its own radio button ("Custom (cd/m²)",
// already chosen, whose click the toolkit reports all the same): the click
// takes the focus, so the library refuses what was typed, and then sends
// the field's value in effect again. The refusal stays on the information
// line and is told to screen readers, as after Tab (its words were taken
// back by the click's resend of the value in effect, and nothing was said).
TEST(wxZtOrvSetupAMDialogTest, ARefusalStaysSaidWhenTheFieldIsLeftWithAClick) {
  ZT_REQUIRE_GUI();
  const struct {
    int radio;
    int field;
    long typedField;
    const char* typed;
    long command;
    long inEffect;
    const char* shown;
    const char* words;
  } cases[] = {
      {10081, 10082, MCTargets::kLuminance, "0", MCSettingsLuminance, 100, "100",
       "%1 cd/m2 is refused: the luminance must be from 20 to 1000 cd/m2."},
      {10084, 10085, MCTargets::kBlackLuminance, "12", MCSettingsBlackLuminance, 0, "0.5",
       "%1 cd/m2 is refused: the black must be from 0 to 10 cd/m2."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    AdvancedMode am;
    ZtwxOrvGuideDlg* window = am.guide.window;
    ASSERT_TRUE(zttest::ShowSettled(window));
    ASSERT_TRUE(zttest::ActivateForKeys(window));
    window->DoChangeSelection(ZtwxOrvGuideDlg::kAdvancedModePage, 0, 0, 0);
    am.Choose(c.radio);
    const auto focusOn = [&](wxWindow* target) {
      return zttest::RunEventsUntil([&] {
        if (zttest::FocusedWindow(window) != target) target->SetFocus();
        return zttest::FocusedWindow(window) == target;
      });
    };
    ASSERT_TRUE(focusOn(am.Field(c.field)));
    am.TypeKeys(c.field, c.typed);
    am.guide.library.Clear();
    am.Refuse(c.typedField, c.words, c.typed, c.command, c.inEffect, c.shown);
    // The click: the focus first, then the radio button's own event.
    ASSERT_TRUE(focusOn(am.page->FindWindow(c.radio)));
    zttest::TestGuide::Fire(am.page, c.radio, wxEVT_RADIOBUTTON);
    std::string said = c.words;
    said.replace(said.find("%1"), 2, c.typed);
    const Sent sent = am.guide.Sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0], M(MCSettingsTyped, 42, c.typedField, c.typed));
    EXPECT_EQ(am.Info(), said);
    EXPECT_TRUE(zttest::RunEventsUntil([&] {
      const ZtwxAnnouncer* announcer = ZtwxAnnouncer::Of(window);
      return announcer && announcer->Told().ToStdString(wxConvUTF8).find(said) != std::string::npos;
    }));
  }
}

// Typing changes the field's text with each key: on the way to 2000 it
// reads 2, 20 and 200. Nothing is sent before the user leaves the field;
// then the whole value is the target, or refused with the range named, and
// the field shows the target in effect, never a beginning of what was
// typed. Leaving the page sends a target typed last too.
TEST(wxZtOrvSetupAMDialogTest, ATypedTargetIsSentWhenItsFieldIsLeftNeverTheTextOnTheWay) {
  ZT_REQUIRE_GUI();
  AdvancedMode am;
  am.guide.window->DoChangeSelection(ZtwxOrvGuideDlg::kAdvancedModePage, 0, 0, 0);
  const struct {
    int radio;
    int field;
    const char* typed;
    const char* range;
    const char* inEffect;  // what the library answers 10116 with
  } typedCases[] = {
      {10081, 10082, "2000", "1000 cd/m2", "120"},
      {10081, 10082, "20.5", "", "20.5"},
      {10084, 10085, "50", "10 cd/m2", "0"},
      {10084, 10085, "0.35", "", "0.35"},
  };
  for (const auto& c : typedCases) {
    SCOPED_TRACE(c.typed);
    am.Choose(c.radio);
    am.guide.library.Clear();
    const long field = c.field == 10082 ? MCTargets::kLuminance : MCTargets::kBlackLuminance;
    const long command = c.field == 10082 ? MCSettingsLuminance : MCSettingsBlackLuminance;
    if (c.range[0]) {
      am.Refuse(field, std::string("%1 is refused: from 0 to ") + c.range, c.typed, command,
                c.field == 10082 ? 120 : 0, c.inEffect);
    } else {
      am.Take(command, 0, c.inEffect);
    }
    am.TypeKeys(c.field, c.typed);
    EXPECT_EQ(am.guide.Sent(), Sent{});
    EXPECT_EQ(am.Text(c.field), c.typed);
    am.Leave(c.field);
    EXPECT_EQ(am.guide.Sent(), (Sent{M(MCSettingsTyped, 42, field, c.typed)}));
    if (c.range[0]) {
      EXPECT_NE(am.Info().find(c.range), std::string::npos) << am.Info();
    }
    EXPECT_EQ(am.Text(c.field), c.inEffect);
  }
  // Leaving the page for another takes the target typed last.
  am.Choose(10081);
  am.TypeKeys(10082, "90");
  const Sent sent = am.ShowPage(ZtwxOrvGuideDlg::kSelectProfilePage);
  const auto typed = std::find(sent.begin(), sent.end(), M(MCSettingsTyped, 42, MCTargets::kLuminance, "90"));

  ASSERT_NE(typed, sent.end()) << ::testing::PrintToString(sent);
  // Before the page asks the library for its targets.
  EXPECT_LT(typed - sent.begin(),
            std::find(sent.begin(), sent.end(), M(MCSettingsSend, 42, 0)) - sent.begin());
}

// The chromaticity a white field shows, read as its form says (x y; X Y Z;
// L*a*b* relative to D50, converted by lcms2).
cmsCIExyY ChromaticityOf(int field, const std::string& text) {
  double v[3] = {0, 0, 0};
  std::sscanf(text.c_str(), "%lf %lf %lf", &v[0], &v[1], &v[2]);
  cmsCIExyY xyY = {v[0], v[1], 1.0};
  if (field == 10075) return xyY;
  cmsCIEXYZ xyz = {v[0], v[1], v[2]};
  if (field == 10079) {
    const cmsCIELab lab = {v[0], v[1], v[2]};
    cmsLab2XYZ(cmsD50_XYZ(), &xyz, &lab);
  }
  cmsXYZ2xyY(&xyY, &xyz);
  return xyY;
}

// lcms2's correlated colour temperature of a chromaticity.
double KelvinOf(const cmsCIExyY& xyY) {
  double kelvin = 0;
  cmsTempFromWhitePoint(&kelvin, &xyY);
  return kelvin;
}

// A colour temperature the library says was typed (second data 1) is shown
// in Custom (K), as the user gave it, also in a window that starts afresh
// (after a restart); one chosen from the list in Predefined (K).
TEST(wxZtOrvSetupAMDialogTest, TheWhitesFormIsTheOneTheLibrarySays) {
  ZT_REQUIRE_GUI();
  const struct {
    long typed;
    int radio;
    int field;
  } cases[] = {{1, 10072, 10073}, {0, 10070, 10071}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    AdvancedMode am;
    am.guide.window->DoChangeSelection(ZtwxOrvGuideDlg::kAdvancedModePage, 0, 0, 0);
    am.guide.library.Push(MCSettingsKelvin, 6500, "", zttest::TestGuide::kId, c.typed);
    am.guide.library.Run();
    am.guide.library.Clear();
    EXPECT_TRUE(am.Checked(c.radio));
    EXPECT_TRUE(am.Enabled(c.field));
    EXPECT_EQ(am.Text(10073), "6500");
  }
}

// Every white field shows the white in effect, whichever way it was given
// last, so that choosing a radio button shows the white in effect there:
// a predefined 6500 K shows as 6500 in Custom (K) and as its x y, X Y Z and
// L*a*b* (not D50's, which the fields start with); a white given as L*a*b*
// shows its correlated colour temperature. A refused colour temperature
// leaves Custom (K) chosen, with the white in effect.
TEST(wxZtOrvSetupAMDialogTest, EveryWhiteFieldShowsTheWhiteInEffect) {
  ZT_REQUIRE_GUI();
  AdvancedMode am;
  am.guide.window->DoChangeSelection(ZtwxOrvGuideDlg::kAdvancedModePage, 0, 0, 0);
  am.guide.Deliver(MCSettingsKelvin, 5000);
  auto* predefined = dynamic_cast<wxChoice*>(am.page->FindWindow(10071));
  am.Choose(10070);
  am.guide.library.Clear();
  predefined->SetSelection(predefined->FindString("6500"));
  zttest::TestGuide::Fire(am.page, 10071, wxEVT_CHOICE);
  EXPECT_EQ(am.guide.Sent(), (Sent{M(MCSettingsKelvin, 42, 6500)}));
  EXPECT_EQ(am.Text(10073), "6500");
  for (int field : {10075, 10077, 10079}) {
    SCOPED_TRACE(field);
    EXPECT_NEAR(KelvinOf(ChromaticityOf(field, am.Text(field))), 6500, 15) << am.Text(field);
  }
  // Choosing L*a*b* shows 6500 K there and keeps it in effect.
  am.guide.library.Clear();
  am.Choose(10078);
  EXPECT_EQ(am.guide.Sent(), Sent{});
  EXPECT_NEAR(KelvinOf(ChromaticityOf(10079, am.Text(10079))), 6500, 15) << am.Text(10079);

  // A white typed as L*a*b*: the other fields follow when the library takes
  // it and sends it back.
  am.guide.library.Clear();
  am.Take(MCSettingsKelvin, -3, "100 0 0");
  am.Enter(10079, "100 0 0");
  EXPECT_EQ(am.guide.Sent(), (Sent{M(MCSettingsTyped, 42, MCTargets::kWhiteLab, "100 0 0")}));
  EXPECT_EQ(am.Text(10079), "100 0 0");
  const double d50 = KelvinOf(ChromaticityOf(10079, "100 0 0"));
  EXPECT_NEAR(std::stod(am.Text(10073)), d50, 2);
  for (int field : {10075, 10077}) EXPECT_NEAR(KelvinOf(ChromaticityOf(field, am.Text(field))), d50, 5);
  // The predefined list shows its correlated colour temperature too.
  EXPECT_EQ(std::string(predefined->GetStringSelection().utf8_str()), am.Text(10073));
  // The library's white as x y reaches every field as well.
  am.guide.Deliver(MCSettingsKelvin, -1, "0.3127 0.3290 ");
  EXPECT_TRUE(am.Checked(10074));
  EXPECT_NEAR(std::stod(am.Text(10073)), KelvinOf({0.3127, 0.3290, 1.0}), 2);
  EXPECT_NEAR(KelvinOf(ChromaticityOf(10079, am.Text(10079))), KelvinOf({0.3127, 0.3290, 1.0}), 5);

  // Custom (K) 6500, then a refused 99999: the library's 6500 stays in
  // Custom (K), which stays chosen.
  am.Choose(10072);
  am.guide.library.Clear();
  am.Take(MCSettingsKelvin, 6500);
  am.Enter(10073, "6500");
  am.guide.library.Clear();
  am.Refuse(MCTargets::kKelvin, "%1 K is refused", "99999", MCSettingsKelvin, 6500);
  am.Enter(10073, "99999");
  EXPECT_TRUE(am.Checked(10072));
  EXPECT_FALSE(am.Checked(10070));
  EXPECT_EQ(am.Text(10073), "6500");
  EXPECT_EQ(predefined->GetStringSelection(), "6500");
}

// A white refused where it was typed (x y outside the spectral locus, an
// X Y Z too faint to scale the black from, an L* above 100) leaves the
// user there: Return in the field, the refusal on the information line,
// and the form stays chosen, its field open with the keyboard focus in it,
// showing the white in effect in its form; the next keys go there, not to
// the luminance field.
TEST(wxZtOrvSetupAMDialogTest, ARefusedWhiteLeavesTheUserWhereTheyTypedIt) {
  ZT_REQUIRE_GUI();
  AdvancedMode am;
  ZtwxOrvGuideDlg* window = am.guide.window;
  ASSERT_TRUE(zttest::ShowSettled(window));
  ASSERT_TRUE(zttest::ActivateForKeys(window));
  window->DoChangeSelection(ZtwxOrvGuideDlg::kAdvancedModePage, 0, 0, 0);
  const struct {
    int radio;
    long typedField;
    const char* typed;
  } forms[] = {{10074, MCTargets::kWhiteXY, "0.9 0.9"},
               {10076, MCTargets::kWhiteXYZ, "1e-310 1e-310 1e-310"},
               {10078, MCTargets::kWhiteLab, "120 0 0"}};
  for (const auto& form : forms) {
    SCOPED_TRACE(form.typed);
    const int id = form.radio + 1;
    am.guide.Deliver(MCSettingsKelvin, 5000);
    am.Choose(form.radio);
    const std::string inEffect = am.Text(id);  // 5000 K in the form
    const std::string luminance = am.Text(10082);
    ASSERT_TRUE(zttest::RunEventsUntil([&] {
      if (zttest::FocusedWindow(window) != am.Field(id)) am.Field(id)->SetFocus();
      return zttest::FocusedWindow(window) == am.Field(id);
    }));
    am.TypeKeys(id, form.typed);
    am.guide.library.Clear();
    am.Refuse(form.typedField, "%1 is refused: it must lie in its range.", form.typed, MCSettingsKelvin,
              5000);
    const long refusals = window->Refusals();
    zttest::PressKey("Return");
    ASSERT_TRUE(zttest::RunEventsUntil([&] { return window->Refusals() > refusals; }));
    EXPECT_EQ(am.guide.Sent(), (Sent{M(MCSettingsTyped, 42, form.typedField, form.typed)}));
    EXPECT_EQ(am.Info(), std::string(form.typed) + " is refused: it must lie in its range.");
    EXPECT_TRUE(am.Checked(form.radio));
    EXPECT_FALSE(am.Checked(10070));
    EXPECT_TRUE(am.Enabled(id));
    EXPECT_EQ(am.Text(id), inEffect);
    EXPECT_EQ(zttest::FocusedWindow(window), am.Field(id));
    // The next key goes into the field.
    zttest::PressKey("End");
    zttest::PressKey("7");
    EXPECT_TRUE(zttest::RunEventsUntil([&] { return am.Text(id) != inEffect; })) << am.Text(id);
    EXPECT_EQ(am.Text(10082), luminance);
    EXPECT_EQ(zttest::FocusedWindow(window), am.Field(id));
  }
}

// After a white given as x y (a calibration to it), the predefined list
// shows its correlated colour temperature, as Custom (K) does, and a
// screen reader reads that, not the item the list showed before (6500);
// choosing Predefined (K) then takes it.
TEST(wxZtOrvSetupAMDialogTest, AfterAnXYWhiteThePredefinedListShowsItsColourTemperature) {
  ZT_REQUIRE_GUI();
  AdvancedMode am;
  am.guide.window->DoChangeSelection(ZtwxOrvGuideDlg::kAdvancedModePage, 0, 0, 0);
  auto* predefined = dynamic_cast<wxChoice*>(am.page->FindWindow(10071));
  ASSERT_NE(predefined, nullptr);
  am.guide.Deliver(MCSettingsKelvin, 6500);
  EXPECT_EQ(zttest::AccessibleName(predefined), "6500");
  am.guide.Deliver(MCSettingsKelvin, -1, "0.3127 0.329");
  // D65's correlated colour temperature (lcms2), 6504 K.
  const std::string shown = std::string(predefined->GetStringSelection().utf8_str());
  ASSERT_FALSE(shown.empty());
  EXPECT_NEAR(std::stod(shown), KelvinOf({0.3127, 0.329, 1.0}), 2);
  EXPECT_NE(shown, "6500");
  EXPECT_EQ(am.Text(10073), shown);
  EXPECT_EQ(zttest::AccessibleName(predefined), shown);
  // A reader says the list's label, the radio button beside it, before the
  // entry: "Predefined (K) 6504", never the figure alone.
  EXPECT_EQ(zttest::AccessibleLabels(predefined), (std::vector<std::string>{"Predefined (K)"}));
  am.guide.library.Clear();
  am.Choose(10070);
  EXPECT_EQ(am.guide.Sent(), (Sent{M(MCSettingsKelvin, 42, std::stol(shown))}));
}

// The X windows the server shows at the top (children of the root window
// that are viewable): the window manager's frames, and the lists and menus
// a program opens above them.
std::set<std::string> ShownAtTheTop() {
  std::set<std::string> shown;
  const std::string children = zttest::RunTool({"xwininfo", "-root", "-children"}, "", 10).out;
  for (size_t at = children.find("\n     0x"); at != std::string::npos;
       at = children.find("\n     0x", at + 1)) {
    const std::string id = children.substr(at + 6, children.find(' ', at + 6) - at - 6);
    if (zttest::RunTool({"xwininfo", "-id", id}, "", 10).out.find("Map State: IsViewable") !=
        std::string::npos)
      shown.insert(id);
  }
  return shown;
}

// The gamma list opened by a click, as a user opens it: its 21 entries open
// within half a screen of 1024 x 768, the smallest the guide window is laid
// out for. One entry to a row, the list opened 617 pixels tall on the test
// server's theme (29 to an entry), and a desktop's larger font made it
// taller than the screen.
TEST(wxZtOrvSetupAMDialogTest, TheOpenGammaListFitsASmallScreen) {
  ZT_REQUIRE_GUI();
  AdvancedMode am;
  am.ShowPage(ZtwxOrvGuideDlg::kAdvancedModePage);
  ASSERT_TRUE(zttest::ShowSettled(am.guide.window));
  ASSERT_TRUE(zttest::ActivateForKeys(am.guide.window));
  auto* gamma = dynamic_cast<wxChoice*>(am.page->FindWindow(10086));
  ASSERT_NE(gamma, nullptr);
  ASSERT_EQ(gamma->GetCount(), 21u);
  const std::set<std::string> before = ShownAtTheTop();
  // A click in the list, as a user opens it.
  const wxPoint middle = gamma->GetScreenRect().GetPosition() + gamma->GetSize() / 2;
  zttest::RunTool({"xdotool", "mousemove", std::to_string(middle.x), std::to_string(middle.y), "click", "1"},
                  "", 10);
  std::string opened;
  ASSERT_TRUE(zttest::RunEventsUntil([&] {
    for (const std::string& id : ShownAtTheTop())
      if (!before.count(id)) opened = id;
    return !opened.empty();
  })) << "the gamma list did not open";
  const wxRect list = zttest::XWindowRect(opened);
  zttest::PressKey("Escape");
  std::printf("  the open gamma list: %d x %d\n", list.width, list.height);
  EXPECT_GT(list.height, 0);
  EXPECT_LE(list.height, 768 / 2) << "the list opens " << list.height << " pixels tall";
}

}  // namespace wxztorvsetupamdialog_test
