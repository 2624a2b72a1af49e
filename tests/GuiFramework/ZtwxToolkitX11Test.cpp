#include "framework/ZtwxToolkit.h"

#include <gtest/gtest.h>
#include <wx/font.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/ZtGuiTestEnv.h"

namespace ztwxtoolkit_test {

// The X window of a window is the one the X server knows by the window's
// title (xdotool asks the server); a window the toolkit has not realized yet
// has none, and no window has none.
TEST(ZtwxToolkitTest, TheXWindowOfAWindowIsTheOneTheServerKnowsByItsTitle) {
  ZT_REQUIRE_GUI();
  EXPECT_EQ(ZtwxToolkit::XWindowOf(nullptr).id, 0UL);
  EXPECT_EQ(ZtwxToolkit::XWindowOf(nullptr).display, nullptr);
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Toolkit Door Probe", wxPoint(100, 100), wxSize(300, 200));
  EXPECT_EQ(ZtwxToolkit::XWindowOf(frame).id, 0UL);
  ASSERT_TRUE(zttest::ShowSettled(frame));
  const ZtwxToolkit::XWindow window = ZtwxToolkit::XWindowOf(frame);
  EXPECT_EQ(window.display, ZtwxToolkit::ToolkitDisplay());
  EXPECT_NE(window.display, nullptr);
  const std::vector<std::string> found = zttest::SearchWindows({"--name", "^Toolkit Door Probe$"});
  ASSERT_EQ(found.size(), 1U);
  EXPECT_EQ(found[0], std::to_string(window.id));
  frame->Destroy();
  zttest::RunEventsUntil([] { return true; });
}

// A hidden window realized with its styles gives its controls the sizes
// they are shown with: an entry with a large font set asks for the height
// it asks for once shown, where before the styles were applied it asked for
// the theme's usual height.
TEST(ZtwxToolkitTest, AHiddenWindowRealizedWithItsStylesMeasuresAsShown) {
  ZT_REQUIRE_GUI();
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Styles Probe");
  auto* entry = new wxTextCtrl(new wxPanel(frame), wxID_ANY, "Entry");
  entry->SetFont(wxFont(wxFontInfo(40)));
  const wxSize unstyled = ZtwxToolkit::NaturalSize(entry);
  ZtwxToolkit::RealizeWithStyles(frame);
  const wxSize hidden = ZtwxToolkit::NaturalSize(entry);
  ASSERT_TRUE(zttest::ShowSettled(frame));
  const wxSize shown = ZtwxToolkit::NaturalSize(entry);
  std::printf("unstyled %d x %d, realized hidden %d x %d, shown %d x %d\n", unstyled.x, unstyled.y, hidden.x,
              hidden.y, shown.x, shown.y);
  EXPECT_EQ(hidden, shown);
  EXPECT_GT(shown.y, unstyled.y);
  frame->Destroy();
  zttest::RunEventsUntil([] { return true; });
}

// A theme rule holds for the screen's widgets for its scope only: a shown
// entry asks for the height the rule sets while the rule holds and for its
// theme's height again after (the toolkit takes a change of the rules up
// through its events).
TEST(ZtwxToolkitTest, AThemeRuleHoldsForItsScopeOnly) {
  ZT_REQUIRE_GUI();
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Theme Probe");
  auto* entry = new wxTextCtrl(new wxPanel(frame), wxID_ANY, "Entry");
  ASSERT_TRUE(zttest::ShowSettled(frame));
  const auto height = [&] { return ZtwxToolkit::NaturalSize(entry).y; };
  const int themed = height();
  ASSERT_GT(themed, 0);
  ASSERT_LT(themed, 90) << "the theme's own entries are already as tall as the rule's";
  {
    const ZtwxToolkit::ThemeRule rule("entry { min-height: 90px; }");
    EXPECT_TRUE(zttest::RunEventsUntil([&] { return height() >= 90; })) << height();
  }
  EXPECT_TRUE(zttest::RunEventsUntil([&] { return height() == themed; })) << height();
  frame->Destroy();
  zttest::RunEventsUntil([] { return true; });
}

// Two fields, one after the other, on a shown frame.
struct TwoFields {
  TwoFields() : frame(new wxFrame(nullptr, wxID_ANY, "Fields Probe")) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    first = new wxTextCtrl(frame, wxID_ANY, "first field");
    second = new wxTextCtrl(frame, wxID_ANY, "second field");
    sizer->Add(first, 0, wxEXPAND | wxALL, 5);
    sizer->Add(second, 0, wxEXPAND | wxALL, 5);
    frame->SetSizerAndFit(sizer);
    zttest::ShowSettled(frame);
  }
  ~TwoFields() {
    frame->Destroy();
    zttest::RunEventsUntil([] { return true; });
  }
  TwoFields(const TwoFields&) = delete;
  TwoFields& operator=(const TwoFields&) = delete;

  wxFrame* frame;
  wxTextCtrl* first;
  wxTextCtrl* second;
};

// A field the keyboard comes to with Tab has its text selected, as the
// toolkit selects it (the selection now follows the toolkit's telling
// screen readers of the focus).
TEST(ZtwxToolkitTest, AFieldReachedWithTabHasItsTextSelected) {
  ZT_REQUIRE_GUI();
  ZtwxToolkit::SelectFieldsAfterTheirFocusIsTold();
  TwoFields f;
  ASSERT_TRUE(zttest::ActivateForKeys(f.frame));
  f.first->SetFocus();
  ASSERT_TRUE(zttest::RunEventsUntil([&] { return zttest::FocusedWindow(f.frame) == f.first; }));
  EXPECT_EQ(zttest::FocusAfterKey(f.frame, "Tab", f.first), f.second);
  EXPECT_TRUE(zttest::RunEventsUntil([&] {
    long from = 0;
    long to = 0;
    f.second->GetSelection(&from, &to);
    return from == 0 && to == f.second->GetLastPosition();
  }));
}

// A spin box reached with Tab has its text selected with the caret at its
// start, and a step (Up) leaves the caret there: a step rewrites the text
// and puts the caret at the start, and a caret that moved then is read by
// a screen reader as a line moved to, the new value said twice. A text
// field reached with Shift+Tab keeps the caret at the end.
TEST(ZtwxToolkitTest, ASpinBoxReachedWithTabKeepsItsCaretThroughAStep) {
  ZT_REQUIRE_GUI();
  ZtwxToolkit::SelectFieldsAfterTheirFocusIsTold();
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Spin Probe");
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* text = new wxTextCtrl(frame, wxID_ANY, "a field");
  auto* spin =
      new wxSpinCtrl(frame, wxID_ANY, "17", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 100, 17);
  sizer->Add(text, 0, wxEXPAND | wxALL, 5);
  sizer->Add(spin, 0, wxEXPAND | wxALL, 5);
  frame->SetSizerAndFit(sizer);
  ASSERT_TRUE(zttest::ShowSettled(frame));
  ASSERT_TRUE(zttest::ActivateForKeys(frame));
  text->SetFocus();
  ASSERT_TRUE(zttest::RunEventsUntil([&] { return zttest::FocusedWindow(frame) == text; }));
  EXPECT_EQ(zttest::FocusAfterKey(frame, "Tab", text), spin);
  auto selectedWithCaretAtStart = [&] {
    const ZtwxToolkit::FieldCaret where = ZtwxToolkit::CaretOf(spin);
    return where.caret == 0 && where.from == 0 && where.to == 2;
  };
  EXPECT_TRUE(zttest::RunEventsUntil(selectedWithCaretAtStart)) << ZtwxToolkit::CaretOf(spin).caret;
  zttest::PressKey("Up");
  EXPECT_TRUE(zttest::RunEventsUntil([&] { return spin->GetValue() == 18; })) << spin->GetValue();
  EXPECT_EQ(ZtwxToolkit::CaretOf(spin).caret, 0);
  EXPECT_EQ(zttest::FocusAfterKey(frame, "shift+Tab", spin), text);
  EXPECT_TRUE(zttest::RunEventsUntil([&] {
    const ZtwxToolkit::FieldCaret where = ZtwxToolkit::CaretOf(text);
    return where.caret == 7 && where.from == 0 && where.to == 7;
  })) << ZtwxToolkit::CaretOf(text).caret;
  EXPECT_EQ(ZtwxToolkit::CaretOf(frame).caret, -1);
  frame->Destroy();
  zttest::RunEventsUntil([] { return true; });
}

// A slider that draws its value gives a screen reader that value once, as
// its value: not again as its description, which the reader says after the
// value. A description given to it is still its description.
TEST(ZtwxToolkitTest, ASliderDrawingItsValueIsNotDescribedByIt) {
  ZT_REQUIRE_GUI();
  ZtwxToolkit::SayScaleValuesOnce();
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Slider Probe");
  auto* slider = new wxSlider(frame, wxID_ANY, 37, 0, 100, wxDefaultPosition, wxSize(200, -1),
                              wxSL_HORIZONTAL | wxSL_VALUE_LABEL);
  ASSERT_TRUE(zttest::ShowSettled(frame));
  EXPECT_EQ(ZtwxToolkit::AccessibleDescription(slider), "");
  ASSERT_TRUE(ZtwxToolkit::SetAccessibleDescription(slider, "Where the gamut is cut"));
  EXPECT_EQ(ZtwxToolkit::AccessibleDescription(slider), "Where the gamut is cut");
  frame->Destroy();
  zttest::RunEventsUntil([] { return true; });
}

// The height a multi-line text control needs for a text grows with the
// lines the text wraps into at the width given: a long text in a narrow
// control takes several lines, the same text in a wide one and a short
// text one line each; a one-line control has no such height.
TEST(ZtwxToolkitTest, AWrappedTextIsAsHighAsItsLines) {
  ZT_REQUIRE_GUI();
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Wrap Probe");
  auto* text =
      new wxTextCtrl(frame, wxID_ANY, wxString(), wxDefaultPosition, wxSize(200, 100), wxTE_MULTILINE);
  auto* line = new wxTextCtrl(frame, wxID_ANY, "one line");
  ASSERT_TRUE(zttest::ShowSettled(frame));
  const wxString longText =
      "Place the instrument on the measurement field and press Start. The calibration measures the display "
      "and sets the video card's tables; it ends on its own.";
  const int one = ZtwxToolkit::WrappedTextHeight(text, "Start", 200);
  const int narrow = ZtwxToolkit::WrappedTextHeight(text, longText, 200);
  const int wide = ZtwxToolkit::WrappedTextHeight(text, longText, 5000);
  std::printf("one line %d, the long text at 200 px %d, at 5000 px %d\n", one, narrow, wide);
  EXPECT_GT(one, 0);
  EXPECT_EQ(wide, one);
  EXPECT_GE(narrow, 4 * one);
  EXPECT_EQ(ZtwxToolkit::WrappedTextHeight(line, longText, 200), -1);
  frame->Destroy();
  zttest::RunEventsUntil([] { return true; });
}

// A read-only multi-line result is read whole as the keyboard comes to it:
// its accessible name holds every line, in one line, and follows its text;
// an editable or one-line field is left as it is (a reader reads its text).
TEST(ZtwxToolkitTest, AReadOnlyMultiLineResultIsReadWhole) {
  ZT_REQUIRE_GUI();
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Result Probe");
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* result = new wxTextCtrl(frame, wxID_ANY, "   dE   dE94\n 1.20  0.80\n", wxDefaultPosition, wxSize(200, 60),
                                wxTE_MULTILINE | wxTE_READONLY);
  auto* editable = new wxTextCtrl(frame, wxID_ANY, "a\nb", wxDefaultPosition, wxSize(200, 60), wxTE_MULTILINE);
  auto* line = new wxTextCtrl(frame, wxID_ANY, "one line", wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
  for (wxWindow* w : {static_cast<wxWindow*>(result), static_cast<wxWindow*>(editable), static_cast<wxWindow*>(line)})
    sizer->Add(w, 0, wxEXPAND);
  frame->SetSizerAndFit(sizer);
  ASSERT_TRUE(zttest::ShowSettled(frame));
  ASSERT_TRUE(ZtwxToolkit::ReadWholeWhenReached(result));
  EXPECT_EQ(zttest::AccessibleName(result), "dE dE94 1.20 0.80");
  result->ChangeValue(wxString::FromUTF8("Temperature 6502K\nLuminance 120 cd/m\xc2\xb2"));
  EXPECT_EQ(zttest::AccessibleName(result), "Temperature 6502K Luminance 120 cd/m\xc2\xb2");
  result->AppendText("\ndE 0.4");
  EXPECT_EQ(zttest::AccessibleName(result), "Temperature 6502K Luminance 120 cd/m\xc2\xb2 dE 0.4");
  // Written while frozen (the control shows a buffer of its own meanwhile).
  result->Freeze();
  result->ChangeValue("Passed!\nUniformity 2.1");
  result->Thaw();
  EXPECT_EQ(zttest::AccessibleName(result), "Passed! Uniformity 2.1");
  result->Clear();
  EXPECT_EQ(zttest::AccessibleName(result), "");
  EXPECT_TRUE(ZtwxToolkit::ReadWholeWhenReached(result)) << "a second call changes nothing";
  EXPECT_FALSE(ZtwxToolkit::ReadWholeWhenReached(editable));
  EXPECT_FALSE(ZtwxToolkit::ReadWholeWhenReached(line));
  EXPECT_FALSE(ZtwxToolkit::ReadWholeWhenReached(nullptr));
  frame->Destroy();
  zttest::RunEventsUntil([] { return true; });
}

}  // namespace ztwxtoolkit_test
