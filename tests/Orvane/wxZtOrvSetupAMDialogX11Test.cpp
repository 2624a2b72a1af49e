#include "wxZtOrvSetupAMDialog.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <string>
#include <vector>

#include "Orvane/ZtOrvTestGuide.h"
#include "ZtwxOrvGuideDlg.h"
#include "framework/ZtwxBook.h"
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
  Sent ShowPage(unsigned index) {
    guide.library.Clear();
    guide.window->DoChangeSelection(index, 0, 0, 0);
    return guide.Sent();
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
  EXPECT_TRUE(am.guide.Sent().empty());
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

}  // namespace wxztorvsetupamdialog_test
