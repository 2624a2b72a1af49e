/*
 * Runs the Easy Mode page and holds the helpers the settings pages share for their mode toggles
 * and for the preset list. DoMessage sorts what the library sends: the login loader's setting goes
 * to its check box, preset messages to the list and the Delete buttons, and the rest to the base.
 * OnLoginLoader sends the check box back in the same form, the setting's name, a tab and the
 * value.
 */
#include "wxZtOrvSetupEMDialog.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include "ZtAppClasses/ZtMessageCodes.h"
#include "framework/ZtwxItem.h"
#include "wxOrvSetupEMDialog.h"

namespace {

constexpr int kPresetList = 10056;
constexpr int kModeToggles[] = {10066, 10067, 10068, 10069};
constexpr int kLoginLoaderCheck = 10299;
// The library's setting of the login loader, "0" or "1".
constexpr const char* kLoginLoaderSetting = "OrvLoginLoader";

}  // namespace

void ZtwxOrvSetModeToggleTexts(wxWindow* panel) {
  ZtwxItem(panel, 10066).SetText("Easy Mode", "336");
  ZtwxItem(panel, 10067).SetText("Easy Mode 2", "orvSetupEM2Button");
  ZtwxItem(panel, 10068).SetText("Advanced Mode", "337");
  ZtwxItem(panel, 10069).SetText("Reference Mode", "338");
}

// The information line is looked up in the guide but the toggles in the panel, since each settings
// page has its own set under the same four ids. With 10067, that toggle is pressed and locked, so
// a click cannot release it, while 10066, 10068 and 10069 are released and can be clicked.
void ZtwxOrvShowModeToggle(wxWindow* guide, wxWindow* panel, int toggleId, const char* info,
                           const char* key) {
  ZtwxItem(guide, 10172).SetText(info, key);
  for (int id : kModeToggles) {
    ZtwxItem toggle(panel, id);
    toggle.SetValue(id == toggleId ? 1 : 0);
    toggle.Enable(id != toggleId);
  }
}

bool ZtwxOrvPresetListMessage(wxWindow* scope, int listId, long data, const ZtString& text) {
  if (data == -3) return true;
  // Other negative data, such as -2, leaves the list as it was.
  if (data == -1 || data >= 0) ZtwxItem(scope, listId).SetIndexedText(static_cast<int>(data), text, 0);
  return false;
}

// Choices, texts, check boxes and toggles go to the base's handler, as its
// own table sends buttons and radio buttons; the login loader's check box
// to its own.
wxBEGIN_EVENT_TABLE(wxZtOrvSetupEMDialog, wxZtOrvPanel)
    EVT_CHECKBOX(kLoginLoaderCheck, wxZtOrvSetupEMDialog::OnLoginLoader) EVT_CHOICE(wxID_ANY, wxZtOrvPanel::OnButton)
    EVT_TEXT(wxID_ANY, wxZtOrvPanel::OnButton) EVT_CHECKBOX(wxID_ANY, wxZtOrvPanel::OnButton)
        EVT_TOGGLEBUTTON(wxID_ANY, wxZtOrvPanel::OnButton) wxEND_EVENT_TABLE()

            wxZtOrvSetupEMDialog::wxZtOrvSetupEMDialog(wxWindow* parent, long refId)
    : wxZtOrvPanel(parent, refId) {
  wxOrvSetupEMDialog(this, false, true);
  ZtwxOrvSetModeToggleTexts(this);
  ZtwxItem(this, kLoginLoaderCheck).SetText("Load the calibration at every login", "orvLoginLoader");
}

bool wxZtOrvSetupEMDialog::Show(bool show) {
  if (show) ZtwxOrvShowModeToggle(Scope(), this, 10066, "Easy Mode Setup", "EMInfo");
  return wxZtOrvPanel::Show(show);
}

void wxZtOrvSetupEMDialog::OnLoginLoader(wxCommandEvent&) {
  const bool on = ZtwxItem(this, kLoginLoaderCheck).GetValue() > 0;
  Send(MCSettingsParam, 0, ZtString(kLoginLoaderSetting) + (on ? "\t1" : "\t0"));
}

void wxZtOrvSetupEMDialog::DoMessage(const ZtMessage& message) {
  // The tab belongs to the prefix, so a setting whose longer name merely begins the same way does
  // not match.
  const ZtString setting = ZtString(kLoginLoaderSetting) + "\t";
  if (message.GetCmd() == MCSettingsParam && message.GetStr().substr(0, setting.length()) == setting) {
    // "OrvLoginLoader\t0" leaves "0" and clears the box; a different value, even an empty one,
    // ticks it.
    ZtwxItem(this, kLoginLoaderCheck).SetValue(message.GetStr().substr(setting.length()) != "0" ? 1 : 0);
    return;
  }
  if (message.GetCmd() != MCSettingsPreset) {
    wxZtOrvPanel::DoMessage(message);
    return;
  }
  if (ZtwxOrvPresetListMessage(this, kPresetList, message.GetData(), message.GetStr())) {
    const bool enable = message.GetStr().atol() != 0;
    // Searched from Scope() and not from this page, because one of the two Delete buttons sits on
    // another page.
    ZtwxItem(Scope(), 10057).Enable(enable);
    ZtwxItem(Scope(), 10215).Enable(enable);
  }
}
