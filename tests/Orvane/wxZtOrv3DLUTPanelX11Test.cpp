/*
 * Plays the library's part to the 3D LUT page and checks both directions: delivered messages must
 * change the list, button, label or gauge, and events fired on the controls must send the right
 * messages. A fixture lives for one test, within which each delivery starts from the state the
 * previous one left.
 */
#include "wxZtOrv3DLUTPanel.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/gauge.h>

#include <string>
#include <vector>

#include "Orvane/ZtOrvPageTestKit.h"
#include "ZtwxOrvGuideDlg.h"
#include "support/ZtGuiTestEnv.h"

namespace wxztorv3dlutpanel_test {

using zttest::M;
using Sent = std::vector<std::string>;

struct Fixture {
  Fixture() {
    page = zttest::GuidePage<wxZtOrv3DLUTPanel>(guide, ZtwxOrvGuideDlg::kColorspaceSimulationPage);
  }
  Sent Calls() const { return zttest::SentBut7006(guide); }
  wxChoice* List() const { return dynamic_cast<wxChoice*>(page->FindWindow(10293)); }
  std::vector<std::string> Items() const {
    std::vector<std::string> items;
    for (unsigned i = 0; i < List()->GetCount(); ++i) items.push_back(List()->GetString(i).ToStdString());
    return items;
  }

  // Members are built in this order before the constructor's body runs, so the guide exists when
  // the body looks up its page.
  zttest::ScopedStringTables tables;
  zttest::TestGuide guide;
  wxZtOrv3DLUTPanel* page = nullptr;
};

TEST(wxZtOrv3DLUTPanelTest, TheListFollowsTheLibrary) {
  ZT_REQUIRE_GUI();
  Fixture f;
  f.guide.Deliver(MC3DLUTProfileEntry, 0, "None");
  EXPECT_EQ(f.List()->GetSelection(), 0);  // added to an empty list: selected
  // Row 3 of a one-row list: rows 1 and 2 are filled with a single blank so that the entry lands
  // at its own index.
  f.guide.Deliver(MC3DLUTProfileEntry, 3, "Printer.icc");
  EXPECT_EQ(f.Items(), (std::vector<std::string>{"None", " ", " ", "Printer.icc"}));
  // Moves the selection from 0 to 3 and leaves the row's name alone, as the next item check shows.
  f.guide.Deliver(MC3DLUTProfileEntry, 3, "");
  EXPECT_EQ(f.List()->GetSelection(), 3);
  f.guide.Deliver(MC3DLUTProfileEntry, -3, "None");
  EXPECT_EQ(f.Items(), (std::vector<std::string>{"None", " ", " ", "Printer.icc"}));
  EXPECT_EQ(f.List()->GetSelection(), 3);
  f.guide.Deliver(MC3DLUTProfileEntry, -1);
  EXPECT_EQ(f.List()->GetCount(), 0u);
}

TEST(wxZtOrv3DLUTPanelTest, ActivateAloneSendsTheChosenIndex) {
  ZT_REQUIRE_GUI();
  Fixture f;
  for (int i = 0; i < 3; ++i) f.guide.Deliver(MC3DLUTProfileEntry, i, ("P" + std::to_string(i)).c_str());
  f.List()->SetSelection(2);
  zttest::TestGuide::Fire(f.page, 10293, wxEVT_CHOICE);
  EXPECT_TRUE(f.Calls().empty());
  zttest::TestGuide::Fire(f.page, 10295);
  EXPECT_EQ(f.Calls(), (Sent{M(MC3DLUTActivate, 42, 2)}));
}

TEST(wxZtOrv3DLUTPanelTest, EnablingProfileNameAndProgress) {
  ZT_REQUIRE_GUI();
  Fixture f;
  // The rows share one page, so their order matters: "x" has to disable a button that "1" enabled,
  // and the second "1" enables it again so that a "0" for another control can be seen to change
  // nothing.
  const struct {
    long control;
    const char* text;
    bool enabled;
  } cases[] = {{MC3DLUTActivate, "0", false},
               {MC3DLUTActivate, "1", true},
               {MC3DLUTActivate, "x", false},
               {MC3DLUTActivate, "1", true},
               {10038, "0", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    f.guide.Deliver(ZtEnableControl, c.control, c.text);
    EXPECT_EQ(f.page->FindWindow(10295)->IsEnabled(), c.enabled);
  }
  f.guide.Deliver(MCInfoMonitorProfile, 0, "Display.icc");
  f.guide.Deliver(MCInfoMonitorProfile, 1, "/home/user/icc/Display.icc");
  EXPECT_EQ(zttest::Label(f.page, 10292), "Display.icc");
  f.guide.Deliver(MC3DLUTProgress, 250);
  EXPECT_EQ(dynamic_cast<wxGauge*>(f.page->FindWindow(10294))->GetValue(), 250);
}

}  // namespace wxztorv3dlutpanel_test
