#include "wxZtOrvSetupAMDialog.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include "ZtAppClasses/ZtMessageCodes.h"
#include "framework/ZtwxItem.h"
#include "wxOrvSetupAMDialog.h"
#include "wxZtOrvSetupEMDialog.h"

namespace {

// The fields where targets are typed: colour temperature, x y, X Y Z,
// L* a* b*, luminance and black luminance.
constexpr int kTypedTargetFields[] = {10073, 10075, 10077, 10079, 10082, 10085};

}  // namespace

// Choices, texts, check boxes and toggles go to the base's handler, as its
// own table sends buttons and radio buttons.
wxBEGIN_EVENT_TABLE(wxZtOrvSetupAMDialog, wxZtOrvPanel) EVT_CHOICE(wxID_ANY, wxZtOrvPanel::OnButton)
    EVT_TEXT(wxID_ANY, wxZtOrvPanel::OnButton) EVT_CHECKBOX(wxID_ANY, wxZtOrvPanel::OnButton)
        EVT_TOGGLEBUTTON(wxID_ANY, wxZtOrvPanel::OnButton) wxEND_EVENT_TABLE()

            wxZtOrvSetupAMDialog::wxZtOrvSetupAMDialog(wxWindow* parent, long refId)
    : wxZtOrvPanel(parent, refId) {
  wxOrvSetupAMDialog(this, false, true);
  ZtwxOrvSetModeToggleTexts(this);
  // A typed target that was refused or raised gives way to the one in
  // effect when the user leaves its field.
  for (int id : kTypedTargetFields) {
    if (wxWindow* field = FindWindow(id))
      field->Bind(wxEVT_KILL_FOCUS, &wxZtOrvSetupAMDialog::OnFieldLeft, this);
  }
  // A book page starts hidden: hiding it before it was ever shown is no
  // change of page and tells the library nothing.
  wxPanel::Show(false);
}

bool wxZtOrvSetupAMDialog::Show(bool show) {
  const bool wasShown = IsShown();
  ForgetRefusedTarget();
  if (show) {
    ZtwxOrvShowModeToggle(Scope(), this, 10068, "Advanced Mode Setup", "AMInfo");
    Send(MCSettingsSetRefProfile, 0, ZtString());
    EnableItems();
  }
  if (show || wasShown) Send(MCSettingsSend, 0, ZtString());
  return wxZtOrvPanel::Show(show);
}

void wxZtOrvSetupAMDialog::EnableItems() {
  wxWindow* scope = Scope();
  for (int radio = 10070; radio <= 10078; radio += 2) {
    ZtwxItem(scope, radio + 1).Enable(ZtwxItem(scope, radio).GetValue() > 0);
  }
  ZtwxItem(scope, 10083).Enable(true);
  ZtwxItem(scope, 10084).Enable(true);
  ZtwxItem(scope, 10085).Enable(ZtwxItem(scope, 10084).GetValue() > 0);
}

void wxZtOrvSetupAMDialog::DoMessage(const ZtMessage&) {}

void wxZtOrvSetupAMDialog::OnFieldLeft(wxFocusEvent& event) {
  event.Skip();
  ShowTargetsInEffect();
}
