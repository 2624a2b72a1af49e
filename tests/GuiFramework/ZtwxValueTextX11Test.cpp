#include "framework/ZtwxValueText.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <string>
#include <vector>

#include "framework/ZtwxItem.h"
#include "support/ZtGuiTestEnv.h"

namespace ztwxvaluetext_test {

// A shown frame: a button, then a caption and the value beside it, and a
// count of the text events the panel got.
struct Frame {
  Frame() : frame(new wxFrame(nullptr, wxID_ANY, "value text test")) {
    auto* panel = new wxPanel(frame);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    button = new wxButton(panel, wxID_ANY, "Before");
    caption = new wxStaticText(panel, wxID_ANY, "Gamma:");
    value = new ZtwxValueText(panel, 100, ".", "0.3127 0.3290");
    sizer->Add(button, 0, wxALL, 5);
    sizer->Add(caption, 0, wxALL, 5);
    sizer->Add(value, 0, wxALL, 5);
    panel->SetSizer(sizer);
    panel->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { ++textEvents; });
    frame->SetClientSize(panel->GetBestSize());
    zttest::ShowSettled(frame);
  }
  ~Frame() { frame->Destroy(); }
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  wxFrame* frame;
  wxButton* button;
  wxStaticText* caption;
  ZtwxValueText* value;
  int textEvents = 0;
};

// A value written by the program reads back as its text and its label and
// sends the page no text event (the page takes those for the user's input);
// Tab from the control before reaches it, and a reader says it with its
// caption; the user cannot change it.
TEST(ZtwxValueTextTest, ReachedWithTabSaidWithItsCaptionAndWrittenWithoutAnEvent) {
  ZT_REQUIRE_GUI();
  Frame f;
  ZtwxItem(f.frame, 100).SetText("2.2", 0);
  f.value->SetLabel("2.4");
  zttest::RunEventsUntil([] { return false; }, 200);
  EXPECT_EQ(f.value->GetValue(), "2.4");
  EXPECT_EQ(f.value->GetLabel(), "2.4");
  EXPECT_EQ(f.textEvents, 0);
  EXPECT_FALSE(f.value->IsEditable());
  EXPECT_GE(f.value->GetSize().x, f.value->GetTextExtent("0.3127 0.3290").x);
  EXPECT_EQ(zttest::AccessibleLabels(f.value), std::vector<std::string>{"Gamma:"});
  ASSERT_TRUE(zttest::ActivateForKeys(f.frame));
  f.button->SetFocus();
  ASSERT_TRUE(zttest::RunEventsUntil([&] { return zttest::FocusedWindow(f.frame) == f.button; }));
  EXPECT_EQ(zttest::FocusAfterKey(f.frame, "Tab", f.button), f.value);
}

}  // namespace ztwxvaluetext_test
