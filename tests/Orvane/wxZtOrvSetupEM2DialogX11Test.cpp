/*
 * Drives one page of the guide window as a user and as the library would, and compares the
 * messages it sends with expected lists. DDCEasyMode builds a guide and takes the page from its
 * book. Its helpers set a control, clear the recorded messages and then fire the event, so Sent
 * holds only what that event caused. Clear must therefore come before Fire. Messages from the
 * library enter through guide.Deliver.
 */
#include "wxZtOrvSetupEM2Dialog.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <string>
#include <vector>

#include "MCLib/MCTargets.h"
#include "OrvLayoutShared.h"
#include "Orvane/ZtOrvTestGuide.h"
#include "ZtwxOrvGuideDlg.h"
#include "framework/ZtwxBook.h"
#include "support/ZtGuiTestEnv.h"

namespace wxztorvsetupem2dialog_test {

using zttest::M;
using Sent = std::vector<std::string>;

struct DDCEasyMode {
  DDCEasyMode() {
    page = dynamic_cast<wxZtOrvSetupEM2Dialog*>(
        guide.window->Book()->GetPage(ZtwxOrvGuideDlg::kDDCEasyModePage));
  }
  bool Enabled(int id) const { return page->FindWindow(id)->IsEnabled(); }
  // The sizer must be a wxStaticBoxSizer: the cast gives null for any other kind and is
  // dereferenced at once.
  bool BoxEnabled(wxSizer* sizer) const {
    return dynamic_cast<wxStaticBoxSizer*>(sizer)->GetStaticBox()->IsEnabled();
  }
  // The preset group enabled and the individual group disabled, or the
  // other way round.
  void ExpectPresetMode(bool preset) const {
    EXPECT_EQ(BoxEnabled(orvSetupEM2PresetSizer), preset);
    EXPECT_EQ(Enabled(10214), preset);
    EXPECT_EQ(Enabled(10215), preset);
    EXPECT_EQ(BoxEnabled(orvSettingsEM2CustomSizer), !preset);
    // Id 10216 lies between the two ranges and is not checked here.
    for (int id = 10217; id <= 10222; ++id) EXPECT_EQ(Enabled(id), !preset) << id;
  }
  void Click(int radio) {
    // SetValue emits no wxEVT_RADIOBUTTON in wxWidgets, so the event is fired by hand below.
    dynamic_cast<wxRadioButton*>(page->FindWindow(radio))->SetValue(true);
    guide.library.Clear();
    zttest::TestGuide::Fire(page, radio, wxEVT_RADIOBUTTON);
  }
  Sent Pick(int id, const wxString& item) {
    auto* list = dynamic_cast<wxChoice*>(page->FindWindow(id));
    // The search is case-sensitive. A label missing from the list gives wxNOT_FOUND, which leaves
    // nothing selected.
    list->SetSelection(list->FindString(item, true));
    guide.library.Clear();
    zttest::TestGuide::Fire(page, id, wxEVT_CHOICE);
    return guide.Sent();
  }

  zttest::TestGuide guide;
  wxZtOrvSetupEM2Dialog* page = nullptr;
};

TEST(wxZtOrvSetupEM2DialogTest, StartsInPresetModeAndTheRadioButtonsSwitchTheGroups) {
  ZT_REQUIRE_GUI();
  DDCEasyMode ddc;
  ddc.ExpectPresetMode(true);
  ddc.Click(wxZtOrvSetupEM2Dialog::kCustomRadio);
  ddc.ExpectPresetMode(false);
  EXPECT_EQ(ddc.guide.Sent(), (Sent{M(MCSettingsSend, 42, 0)}));
  ddc.Click(wxZtOrvSetupEM2Dialog::kPresetRadio);
  ddc.ExpectPresetMode(true);
  EXPECT_EQ(ddc.guide.Sent(), (Sent{M(MCSettingsSend, 42, 0)}));
  // Other ids leave the groups as they are.
  ddc.page->EnableRadioBox(10214);
  ddc.ExpectPresetMode(true);
}

TEST(wxZtOrvSetupEM2DialogTest, EveryListSendsItsValueThenApplies) {
  ZT_REQUIRE_GUI();
  DDCEasyMode ddc;
  const std::string apply = M(MCSettingsSend, 42, 0);
  const struct {
    int id;
    const char* item;
    Sent sent;
  } cases[] = {
      {10222, "Maximum", {M(MCSettingsBrightness, 42, 100), apply}},
      // As the list shows it (20.5 stays 20.5): the library's rule applies.
      {10222, "85", {M(MCSettingsTyped, 42, MCTargets::kLuminance, "85"), apply}},
      {10220, "L*", {M(MCSettingsGamma, 42, -2), apply}},
      {10220, "sRGB", {M(MCSettingsGamma, 42, -4), apply}},
      {10220, "1.8", {M(MCSettingsGamma, 42, 1800), apply}},
      {10218, "5800", {M(MCSettingsKelvin, 42, 5800), apply}},
  };
  // One page serves every row; Pick clears the record first, so messages of an earlier row can't
  // leak into the next. Gamma "1.8" is expected as 1800, a thousand times the shown value, while
  // the named curves use negative codes.
  for (const auto& c : cases) EXPECT_EQ(ddc.Pick(c.id, c.item), c.sent) << c.id << " " << c.item;
}

TEST(wxZtOrvSetupEM2DialogTest, ShowingPressesEasyModeTwoAndThePresetListIsItsOwn) {
  ZT_REQUIRE_GUI();
  DDCEasyMode ddc;
  ddc.guide.window->DoChangeSelection(ZtwxOrvGuideDlg::kDDCEasyModePage, 0, 0, 0);
  for (int id : {10066, 10067, 10068, 10069}) {
    auto* toggle = dynamic_cast<wxToggleButton*>(ddc.page->FindWindow(id));
    EXPECT_EQ(toggle->GetValue(), id == 10067) << id;
    EXPECT_EQ(toggle->IsEnabled(), id != 10067) << id;
  }
  EXPECT_EQ(dynamic_cast<wxTextCtrl*>(ddc.guide.window->FindWindow(10172))->GetValue(),
            "DDC Easy Mode Setup");
  // Data -1 empties the list, an index with text sets that item, and an index without text selects
  // it. The last message thus selects "Studio" and the count stays at 2.
  ddc.guide.Deliver(MCSettingsPreset, -1);
  ddc.guide.Deliver(MCSettingsPreset, 0, "Custom");
  ddc.guide.Deliver(MCSettingsPreset, 1, "Studio");
  ddc.guide.Deliver(MCSettingsPreset, 1);
  auto* presets = dynamic_cast<wxChoice*>(ddc.page->FindWindow(10214));
  EXPECT_EQ(presets->GetCount(), 2u);
  EXPECT_EQ(presets->GetStringSelection(), "Studio");
  // The user's choice goes to the library, then the page applies it.
  ddc.guide.library.Clear();
  // "Custom" is item 0, hence data 0 in the first message.
  EXPECT_EQ(ddc.Pick(10214, "Custom"), (Sent{M(MCSettingsPreset, 42, 0), M(MCSettingsSend, 42, 0)}));
}

}  // namespace wxztorvsetupem2dialog_test
