// The guide window as a screen reader names it: every control on every page
// of the book (so every settings and test mode, each its page) and in the
// navigation columns and the calculator is named by its own words, or by
// its tooltip where it has none, and no control is labelled by another
// control's words, which a reader says before the name.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Orvane/ZtOrvTestGuide.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtwxOrvGuideDlg.h"
#include "framework/ZtwxAnnouncer.h"
#include "framework/ZtwxBook.h"
#include "framework/ZtwxItem.h"
#include "support/ZtGuiTestEnv.h"

namespace ztwxorvguidedlgreader_test {

std::string OneLine(const wxString& text) {
  std::string line;
  for (const char c : std::string(wxControl::RemoveMnemonics(text).utf8_str())) {
    const bool blank = c == ' ' || c == '\n' || c == '\t';
    if (blank && (line.empty() || line.back() == ' ')) continue;
    line += blank ? ' ' : c;
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// A control with words of its own on it (a button's, a box's).
bool HasOwnWords(wxWindow* window) {
  return dynamic_cast<wxButton*>(window) || dynamic_cast<wxToggleButton*>(window) ||
         dynamic_cast<wxCheckBox*>(window) || dynamic_cast<wxRadioButton*>(window);
}

// A control a reader announces: one with words, or a field, list or slider.
bool IsControl(wxWindow* window) {
  return HasOwnWords(window) || dynamic_cast<wxTextCtrl*>(window) || dynamic_cast<wxChoice*>(window) ||
         dynamic_cast<wxComboBox*>(window) || dynamic_cast<wxSlider*>(window) ||
         dynamic_cast<wxSpinCtrl*>(window) || dynamic_cast<wxSpinCtrlDouble*>(window) ||
         dynamic_cast<wxListBox*>(window);
}

void ControlsBelow(wxWindow* window, std::vector<wxWindow*>& controls) {
  for (wxWindow* child : window->GetChildren()) {
    if (child->IsTopLevel()) continue;
    if (IsControl(child)) controls.push_back(child);
    ControlsBelow(child, controls);
  }
}

// What a reader says of a control before its role: its labels, then its name
// where it differs from them.
std::string Spoken(wxWindow* control) {
  std::string spoken;
  for (const std::string& label : zttest::AccessibleLabels(control))
    spoken += (spoken.empty() ? "" : " ") + label;
  const std::string name = OneLine(wxString::FromUTF8(zttest::AccessibleName(control)));
  if (name != spoken) spoken += (spoken.empty() ? "" : " ") + name;
  return spoken;
}

std::string Describe(wxWindow* control) {
  return std::to_string(control->GetId()) + " " +
         std::string(wxString(control->GetClassInfo()->GetClassName()).utf8_str()) + " '" +
         OneLine(control->GetLabel()) + "'";
}

// Buttons that share their words on a page, named apart by what they act
// on: the caption above or the group around them.
const std::map<int, std::string> kNamedApart = {
    {10244, "Measure White XYZ"}, {10253, "Measure Reference"}, {10254, "Measure Sample"}};

// Every button, box and radio of the window and of every page is named by
// its own words and labelled by nothing else, but that a radio button is
// labelled by its group's words; every field and slider is named or
// labelled by its caption.
TEST(ZtwxOrvGuideDlgReaderTest, EveryControlIsNamedByItsOwnWords) {
  ZT_REQUIRE_GUI();
  const zttest::ScopedStringTables tables(
      zttest::ReadFile(std::string(ZT_ORVANE_DATA_DIR) + "/OrvaneStrings-UTF8.txt"));
  zttest::TestGuide guide;
  // Shown, with its pages: the toolkit gives labels their controls as it
  // orders the keyboard's way through the window, once it is shown.
  guide.window->Show();
  ZtwxBook* book = guide.window->Book();
  ASSERT_NE(book, nullptr);
  for (size_t page = 0; page < book->GetPageCount(); ++page) {
    book->SetSelection(page);
    zttest::RunEventsUntil([] { return false; }, 50);
  }
  std::vector<wxWindow*> controls;
  ControlsBelow(guide.window, controls);
  EXPECT_GT(controls.size(), 150u);
  int labelled = 0;
  for (wxWindow* control : controls) {
    const std::string own = HasOwnWords(control) ? OneLine(control->GetLabel()) : std::string();
    const std::string spoken = Spoken(control);
    SCOPED_TRACE(Describe(control));
    // A reader says a label before the name: a button or box (its words on
    // it, or its name given for a picture) has none; a radio button with
    // words has one, its group's ("Profile Type"), said before them.
    const std::vector<std::string> labels = zttest::AccessibleLabels(control);
    const bool groupLabelled = dynamic_cast<wxRadioButton*>(control) && !own.empty();
    if (groupLabelled) {
      ASSERT_EQ(labels.size(), 1u);
      EXPECT_NE(labels[0], "");
      EXPECT_NE(labels[0], own);
    } else if (HasOwnWords(control)) {
      EXPECT_EQ(labels, std::vector<std::string>());
    }
    // Buttons of one page with the same words are named by them and by
    // what each acts on (Spot Color's three Measure buttons).
    const auto apart = kNamedApart.find(control->GetId());
    if (apart != kNamedApart.end() && control->GetLabel() == "Measure") {
      EXPECT_EQ(spoken, apart->second);
    } else if (groupLabelled && !labels.empty()) {
      EXPECT_EQ(spoken, labels[0] + " " + own);
    } else if (!own.empty()) {
      EXPECT_EQ(spoken, own);
    }
    // A drop-down list is named by the entry it shows.
    if (!dynamic_cast<wxChoice*>(control) && !dynamic_cast<wxComboBox*>(control)) {
      EXPECT_NE(spoken, "");
    }
    labelled += zttest::AccessibleLabels(control).empty() ? 0 : 1;
  }
  // Fields and lists after their captions keep them as their labels.
  EXPECT_GT(labelled, 5);
  // Controls whose words stand beside them, by the words a user sees.
  const std::pair<int, const char*> cases[] = {
      // Navigation buttons, once said with the entry above, named as the
      // pages they show: told apart from a page's own "Start".
      {10140, "Start page"},
      {10142, "Settings page"},
      {10150, "Calibration page"},
      {10158, "Test Profile page"},
      // Easy Mode's check box, once said as "0".
      {10299, "Load the calibration at every login"},
      // The Calibration and Brightness / Contrast pages' Start, once said
      // with the figures beside them.
      {10034, "Start"},
      {10183, "Start"},
      // The gamut view's and the Lightbox page's sliders, once nameless;
      // Edit Whitepoint's, once said as the marks at their ends.
      {10278, "Lightness (L*)"},
      {10271, "Manual Adjustment"},
      {10191, "Kelvin"},
      {10196, "Luminance"},
      {10201, "Color Tone"},
      // The information line and Easy Mode 2's radios, in titled boxes.
      {10172, "Information"},
      {10213, "Preset"},
      {10216, "Individual Setup"},
      // The gamut view's lists without captions.
      {10282, "Profile of gamut 1"},
      {10291, "Rendering intent of gamut 3"},
  };
  for (const auto& [id, name] : cases) EXPECT_EQ(Spoken(guide.window->FindWindow(id)), name) << id;
}

// The targets a page shows, Easy Mode's preferences and the Calibration
// page's "Information", take the keyboard (Tab stops at them) and are
// labelled by their captions: a reader says "Gamma 2.2" as Tab reaches them,
// as it does a field.
TEST(ZtwxOrvGuideDlgReaderTest, TheTargetsAPageShowsAreReachedWithTabAndSaidWithTheirCaptions) {
  ZT_REQUIRE_GUI();
  const zttest::ScopedStringTables tables(
      zttest::ReadFile(std::string(ZT_ORVANE_DATA_DIR) + "/OrvaneStrings-UTF8.txt"));
  zttest::TestGuide guide;
  guide.window->Show();
  ZtwxBook* book = guide.window->Book();
  ASSERT_NE(book, nullptr);
  const struct {
    unsigned page;
    std::vector<std::pair<int, int>> values;  // the value's window and its caption's
  } pages[] = {
      {ZtwxOrvGuideDlg::kEasyModePage, {{10059, 10058}, {10061, 10060}, {10063, 10062}, {10065, 10064}}},
      {ZtwxOrvGuideDlg::kCalibrationPage, {{10026, 10025}, {10028, 10027}, {10030, 10029}, {10032, 10031}}},
  };
  for (const auto& page : pages) {
    book->SetSelection(page.page);
    // The toolkit gives texts their controls as it orders the keyboard's
    // way through the page, while it idles.
    zttest::RunEventsUntil([] { return false; }, 200);
    for (const auto& [id, captionId] : page.values) {
      wxWindow* value = guide.window->FindWindow(id);
      wxWindow* caption = guide.window->FindWindow(captionId);
      ASSERT_NE(value, nullptr) << id;
      ASSERT_NE(caption, nullptr) << captionId;
      EXPECT_TRUE(value->CanAcceptFocusFromKeyboard()) << id;
      EXPECT_EQ(zttest::AccessibleLabels(value), std::vector<std::string>{OneLine(caption->GetLabel())})
          << id;
    }
  }
}

// A page opened is told to screen readers by its instruction: what the
// information line shows once the page's messages are in, told once as a
// notification; the page sent again while it shows is not told again.
TEST(ZtwxOrvGuideDlgReaderTest, APageOpenedIsToldByItsInstruction) {
  ZT_REQUIRE_GUI();
  const zttest::ScopedStringTables tables(
      zttest::ReadFile(std::string(ZT_ORVANE_DATA_DIR) + "/OrvaneStrings-UTF8.txt"));
  zttest::TestGuide guide;
  ASSERT_TRUE(zttest::ShowSettled(guide.window));
  int told = 0;
  const auto tellings = [&] {
    const ZtwxAnnouncer* announcer = ZtwxAnnouncer::Of(guide.window);
    return announcer ? announcer->TellCount() : 0;
  };
  for (const long page : {MCSaveProfilePanel, MCTestPanel, MCSelectProfilePanel}) {
    SCOPED_TRACE(page);
    guide.Deliver(page, 0, "");
    // Told once the page change's own events are past, not at once.
    const auto line = [&] { return OneLine(ZtStringTowxString(ZtwxItem(guide.window, 10172).GetText())); };
    ASSERT_TRUE(zttest::RunEventsUntil([&] {
      return tellings() > told && ZtwxAnnouncer::Of(guide.window)->Told().utf8_string() == line();
    })) << line();
    told = tellings();
    EXPECT_NE(line(), "");
    guide.Deliver(page, 0, "");
    zttest::RunEventsUntil([] { return false; }, 300);
    EXPECT_EQ(tellings(), told);
  }
}

// The page the program starts on is told by its instruction as the window
// first becomes active (a reader says the window as it does, and would pass
// by a text told before), once: the window active again tells nothing.
TEST(ZtwxOrvGuideDlgReaderTest, TheStartPagesInstructionIsToldAtStart) {
  ZT_REQUIRE_GUI();
  const zttest::ScopedStringTables tables(
      zttest::ReadFile(std::string(ZT_ORVANE_DATA_DIR) + "/OrvaneStrings-UTF8.txt"));
  zttest::TestGuide guide;
  guide.Deliver(MCSettingsPanel, 0, "");  // the start page, before the window shows
  const auto line = [&] { return OneLine(ZtStringTowxString(ZtwxItem(guide.window, 10172).GetText())); };
  const auto tellings = [&] {
    const ZtwxAnnouncer* announcer = ZtwxAnnouncer::Of(guide.window);
    return announcer ? announcer->TellCount() : 0;
  };
  const auto activate = [&] {
    wxActivateEvent event(wxEVT_ACTIVATE, true, guide.window->GetId());
    event.SetEventObject(guide.window);
    guide.window->ProcessWindowEvent(event);
  };
  ASSERT_TRUE(zttest::ShowSettled(guide.window));
  activate();
  ASSERT_TRUE(zttest::RunEventsUntil([&] { return tellings() > 0; })) << line();
  EXPECT_NE(line(), "");
  EXPECT_EQ(ZtwxAnnouncer::Of(guide.window)->Told().utf8_string(), line());
  const int told = tellings();
  activate();
  zttest::RunEventsUntil([] { return false; }, 800);
  EXPECT_EQ(tellings(), told);
}

// A list is named by the entry it shows; emptied, it bears no entry's name
// (the toolkit kept the last one's).
TEST(ZtwxOrvGuideDlgReaderTest, AnEmptiedListBearsNoEntrysName) {
  ZT_REQUIRE_GUI();
  const zttest::ScopedStringTables tables;
  zttest::TestGuide guide;
  wxWindow* list = guide.window->FindWindow(10109);
  ASSERT_NE(list, nullptr);
  guide.Deliver(MCSetProfile, -1, "");
  guide.Deliver(MCSetProfile, 0, "GB Cal1.icc");
  guide.Deliver(MCSetProfile, 1, "Base.icc");
  EXPECT_EQ(zttest::AccessibleName(list), "GB Cal1.icc");
  dynamic_cast<wxChoice*>(list)->SetSelection(1);
  EXPECT_EQ(zttest::AccessibleName(list), "Base.icc");
  guide.Deliver(MCSetProfile, -1, "");
  EXPECT_EQ(zttest::AccessibleName(list), "");
}

}  // namespace ztwxorvguidedlgreader_test
