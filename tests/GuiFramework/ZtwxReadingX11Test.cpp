#include "framework/ZtwxReading.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <string>
#include <vector>

#include "support/ZtGuiTestEnv.h"

namespace ztwxreading_test {

// A panel of a button, a reading and a button, shown.
class ReadingFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ZT_REQUIRE_GUI();
    mFrame = new wxFrame(nullptr, wxID_ANY, "Reading", wxPoint(100, 100), wxSize(400, 200));
    auto* panel = new wxPanel(mFrame);
    mBefore = new wxButton(panel, wxID_ANY, "Before");
    mReading = new ZtwxReading(panel, wxID_ANY, "96.4 100.0 82.5 ");
    mAfter = new wxButton(panel, wxID_ANY, "After");
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    for (wxWindow* window :
         {static_cast<wxWindow*>(mBefore), static_cast<wxWindow*>(mReading), static_cast<wxWindow*>(mAfter)})
      row->Add(window, 0, wxALL, 5);
    panel->SetSizer(row);
    ASSERT_TRUE(zttest::ShowSettled(mFrame));
  }
  void TearDown() override {
    if (mFrame) mFrame->Destroy();
    zttest::RunEventsUntil([] { return true; });
  }
  wxFrame* mFrame = nullptr;
  wxButton* mBefore = nullptr;
  ZtwxReading* mReading = nullptr;
  wxButton* mAfter = nullptr;
};

// A reader reads the caption and the value, whatever is written into the
// reading later; an empty value keeps a blank (its line keeps its height)
// and leaves the caption alone.
TEST_F(ReadingFixture, ReadersReadTheCaptionAndTheValue) {
  EXPECT_EQ(zttest::AccessibleName(mReading), "96.4 100.0 82.5");
  const struct {
    const char* caption;
    const char* value;
    const char* said;
  } cases[] = {{"XYZ:", "114.0 120.0 130.6 ", "XYZ: 114.0 120.0 130.6"},
               {"Sample Lab", "50.0 20.0\n-30.0", "Sample Lab: 50.0 20.0 -30.0"},
               {"Luminance:", "", "Luminance:"},
               {"", " 1.10dE (2000)", "1.10dE (2000)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    mReading->SetCaption(c.caption);
    mReading->SetLabel(c.value);
    EXPECT_EQ(zttest::AccessibleName(mReading), c.said);
    EXPECT_EQ(mReading->Said().ToStdString(), c.said);
  }
  mReading->SetLabel("");
  EXPECT_EQ(mReading->GetLabel().ToStdString(), " ") << "an empty value keeps a blank";
  EXPECT_GT(mReading->GetBestSize().y, 0);
  // A longer value asks for more room.
  const int narrow = mReading->GetBestSize().x;
  mReading->SetLabel(std::string(40, '9'));
  EXPECT_GT(mReading->GetBestSize().x, narrow);
}

// Tab stops on the reading between the two buttons, and Shift+Tab too.
TEST_F(ReadingFixture, TabStopsOnTheReading) {
  ASSERT_TRUE(zttest::ActivateForKeys(mFrame));
  ASSERT_TRUE(zttest::RunEventsUntil([&] {
    if (zttest::FocusedWindow(mFrame) != mBefore) mBefore->SetFocus();
    return zttest::FocusedWindow(mFrame) == mBefore;
  }));
  EXPECT_EQ(zttest::FocusAfterKey(mFrame, "Tab", mBefore), mReading);
  EXPECT_EQ(zttest::FocusAfterKey(mFrame, "Tab", mReading), mAfter);
  EXPECT_EQ(zttest::FocusAfterKey(mFrame, "shift+Tab", mAfter), mReading);
}

}  // namespace ztwxreading_test
