// The owner-drawn button from the keyboard, between two of the toolkit's
// buttons in a panel: Tab and Shift+Tab stop at it in its place, Space,
// Return and the keypad's Enter click it once each, and disabled it is
// passed by. The keys go through the X server (xdotool), as a user's do.

#include "framework/ZtwxCustomButton.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <string>
#include <vector>

#include "support/ZtGuiTestEnv.h"

namespace ztwxcustombutton_test {

constexpr int kCustom = 4243;

class ZtwxCustomButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ZT_REQUIRE_GUI();
    frame = new wxFrame(nullptr, wxID_ANY, "Custom Button Keys", wxDefaultPosition, wxSize(420, 120));
    auto* panel = new wxPanel(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    before = new wxButton(panel, wxID_ANY, "Before");
    custom = static_cast<ZtwxCustomButton*>(wxCreateDynamicObject("ZtwxCustomButton"));
    ASSERT_TRUE(custom->Create(panel, kCustom, wxDefaultPosition, wxSize(120, 50)));
    custom->SetLabel("Custom");
    after = new wxButton(panel, wxID_ANY, "After");
    for (wxWindow* w :
         {static_cast<wxWindow*>(before), static_cast<wxWindow*>(custom), static_cast<wxWindow*>(after)})
      row->Add(w, 0, wxALL, 5);
    panel->SetSizer(row);
    panel->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
      if (e.GetEventObject() == custom) clicks.push_back(e.GetId());
    });
    ASSERT_TRUE(zttest::ShowSettled(frame));
    ASSERT_TRUE(zttest::ActivateForKeys(frame));
    before->SetFocus();
    ASSERT_TRUE(zttest::RunEventsUntil([this] { return zttest::FocusedWindow(frame) == before; }));
  }
  void TearDown() override {
    if (frame) frame->Destroy();
    zttest::RunEventsUntil([] { return true; });
  }

  wxFrame* frame = nullptr;
  wxButton* before = nullptr;
  ZtwxCustomButton* custom = nullptr;
  wxButton* after = nullptr;
  std::vector<int> clicks;
};

TEST_F(ZtwxCustomButtonTest, TabStopsAtItInItsPlace) {
  EXPECT_EQ(zttest::FocusAfterKey(frame, "Tab", before), custom);
  EXPECT_TRUE(custom->HasFocus());
  EXPECT_EQ(zttest::FocusAfterKey(frame, "Tab", custom), after);
  EXPECT_EQ(zttest::FocusAfterKey(frame, "shift+Tab", after), custom);
  EXPECT_TRUE(clicks.empty());
}

TEST_F(ZtwxCustomButtonTest, SpaceReturnAndEnterClickTheFocusedButtonOnceEach) {
  ASSERT_EQ(zttest::FocusAfterKey(frame, "Tab", before), custom);
  const char* const keys[] = {"space", "Return", "KP_Enter"};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(keys[i]);
    zttest::PressKey(keys[i]);
    EXPECT_TRUE(zttest::RunEventsUntil([&] { return clicks.size() == i + 1; })) << clicks.size();
    EXPECT_NE(custom->GetState(), ZtwxCustomButton::kPressed);
  }
  // Other keys do not click; the focus stays.
  zttest::PressKey("a");
  zttest::RunEventsUntil([] { return false; }, 300);
  EXPECT_EQ(clicks, (std::vector<int>{kCustom, kCustom, kCustom}));
  EXPECT_EQ(zttest::FocusedWindow(frame), custom);
}

TEST_F(ZtwxCustomButtonTest, DisabledItIsPassedBy) {
  custom->Enable(false);
  EXPECT_EQ(zttest::FocusAfterKey(frame, "Tab", before), after);
  custom->Enable(true);
  EXPECT_EQ(zttest::FocusAfterKey(frame, "shift+Tab", after), custom);
}

}  // namespace ztwxcustombutton_test
