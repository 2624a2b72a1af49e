/*
 * Checks the first easy mode page: its mode buttons, preset list, delete button and login check
 * box. EasyMode builds a guide and looks up the page's controls by id. Library messages go in
 * through Deliver, and the tests then read the controls; for the check box, user clicks are fired
 * as well and the recorded messages compared. Some controls are looked up from the guide window
 * instead, because they lie outside this page.
 */
#include "wxZtOrvSetupEMDialog.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <string>
#include <vector>

#include "Orvane/ZtOrvTestGuide.h"
#include "ZtwxOrvGuideDlg.h"
#include "framework/ZtwxBook.h"
#include "support/ZtGuiTestEnv.h"

namespace wxztorvsetupemdialog_test {

struct EasyMode {
  EasyMode() { page = guide.window->Book()->GetPage(ZtwxOrvGuideDlg::kEasyModePage); }
  wxChoice* Presets() const { return dynamic_cast<wxChoice*>(page->FindWindow(10056)); }
  // Copied into a vector so that a test can compare the whole list, order included, in one step.
  std::vector<wxString> Items() const {
    std::vector<wxString> items;
    for (const wxString& s : Presets()->GetStrings()) items.push_back(s);
    return items;
  }
  wxToggleButton* Toggle(int id) const { return dynamic_cast<wxToggleButton*>(page->FindWindow(id)); }

  zttest::TestGuide guide;
  wxWindow* page = nullptr;
};

TEST(wxZtOrvSetupEMDialogTest, ShowingPressesEasyModeOneAlone) {
  ZT_REQUIRE_GUI();
  EasyMode em;
  // The buttons are first put in a wrong state, so the test fails if showing the page leaves any
  // of these changes in place.
  em.Toggle(10066)->SetValue(false);
  em.Toggle(10068)->SetValue(true);
  em.Toggle(10068)->Disable();
  em.guide.window->DoChangeSelection(ZtwxOrvGuideDlg::kEasyModePage, 0, 0, 0);
  for (int id : {10066, 10067, 10068, 10069}) {
    EXPECT_EQ(em.Toggle(id)->GetValue(), id == 10066) << id;
    EXPECT_EQ(em.Toggle(id)->IsEnabled(), id != 10066) << id;
  }
  EXPECT_EQ(dynamic_cast<wxTextCtrl*>(em.guide.window->FindWindow(10172))->GetValue(), "Easy Mode Setup");
  EXPECT_EQ(em.Toggle(10066)->GetLabel(), "Easy Mode");
}

TEST(wxZtOrvSetupEMDialogTest, ThePresetListFollowsTheLibrary) {
  ZT_REQUIRE_GUI();
  EasyMode em;
  em.guide.Deliver(MCSettingsPreset, -1);
  EXPECT_TRUE(em.Items().empty());
  // An index past the end fills the gap; the emptied list selects item 0.
  em.guide.Deliver(MCSettingsPreset, 3, "Office");
  // Index 3 in an empty list needs items 0 to 2 first; each becomes a single space, which makes
  // four items.
  EXPECT_EQ(em.Items(), (std::vector<wxString>{" ", " ", " ", "Office"}));
  EXPECT_EQ(em.Presets()->GetSelection(), 0);
  // Text for an index that exists replaces the item: the blank at 0 becomes "Custom" and the count
  // stays at 4.
  em.guide.Deliver(MCSettingsPreset, 0, "Custom");
  em.guide.Deliver(MCSettingsPreset, 3);
  EXPECT_EQ(em.Presets()->GetSelection(), 3);
  EXPECT_EQ(em.Items()[0], "Custom");
  // Other negative data change nothing.
  em.guide.Deliver(MCSettingsPreset, -2, "1");
  EXPECT_EQ(em.Items().size(), 4u);
  EXPECT_TRUE(em.guide.Sent().empty());
}

TEST(wxZtOrvSetupEMDialogTest, DeleteButtonsOfBothPagesFollowTheLibrary) {
  ZT_REQUIRE_GUI();
  EasyMode em;
  wxWindow* deleteEM = em.guide.window->FindWindow(10057);
  // Button 10215 is on the DDC page, so it is searched for from the window; one message has to
  // reach both pages.
  wxWindow* deleteDDC = em.guide.window->FindWindow(10215);
  em.guide.Deliver(MCSettingsPreset, -3, "0");
  EXPECT_FALSE(deleteEM->IsEnabled());
  EXPECT_FALSE(deleteDDC->IsEnabled());
  em.guide.Deliver(MCSettingsPreset, -3, "1");
  EXPECT_TRUE(deleteEM->IsEnabled());
  EXPECT_TRUE(deleteDDC->IsEnabled());
}

// The login loader's check box, ticked at first: the library's setting
// ticks or unticks it without a call back, and the user's click sends the
// setting to the library.
TEST(wxZtOrvSetupEMDialogTest, TheLoginLoaderBoxFollowsAndSetsTheLibrarysSetting) {
  ZT_REQUIRE_GUI();
  EasyMode em;
  auto* box = dynamic_cast<wxCheckBox*>(em.page->FindWindow(10299));
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->GetValue());
  EXPECT_EQ(box->GetLabel(), "Load the calibration at every login");
  em.guide.Deliver(MCSettingsParam, 0, "OrvLoginLoader\t0");
  EXPECT_FALSE(box->GetValue());
  em.guide.Deliver(MCSettingsParam, 0, "OrvLoginLoader\t1");
  EXPECT_TRUE(box->GetValue());
  // Another key leaves it.
  em.guide.Deliver(MCSettingsParam, 0, "OrvLoginLoaderX\t0");
  EXPECT_TRUE(box->GetValue());
  EXPECT_TRUE(em.guide.Sent().empty());
  box->SetValue(false);
  // SetValue alone emits no wxEVT_CHECKBOX, so each click is completed by Fire.
  zttest::TestGuide::Fire(em.guide.window, 10299, wxEVT_CHECKBOX);
  box->SetValue(true);
  zttest::TestGuide::Fire(em.guide.window, 10299, wxEVT_CHECKBOX);
  // The record isn't cleared between the clicks, so this also checks their order.
  EXPECT_EQ(em.guide.Sent(), (std::vector<std::string>{zttest::M(MCSettingsParam, 42, 0, "OrvLoginLoader\t0"),
                                                       zttest::M(MCSettingsParam, 42, 0, "OrvLoginLoader\t1")}));
}

}  // namespace wxztorvsetupemdialog_test
