#include "wxZtOrvSetupAMDialog.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtwxOrvGuideDlg.h"
#include "framework/ZtwxItem.h"
#include "framework/ZtwxToolkit.h"
#include "wxOrvSetupAMDialog.h"
#include "wxZtOrvSetupEMDialog.h"

namespace {

// The fields where targets are typed: colour temperature, x y, X Y Z,
// L* a* b*, luminance and black luminance.
constexpr int kTypedTargetFields[] = {10073, 10075, 10077, 10079, 10082, 10085};

bool IsTypedTargetField(int id) {
  for (int field : kTypedTargetFields)
    if (field == id) return true;
  return false;
}

}  // namespace

// Choices, check boxes and toggles go to the base's handler, as its own
// table sends buttons and radio buttons; texts go there through OnText.
wxBEGIN_EVENT_TABLE(wxZtOrvSetupAMDialog, wxZtOrvPanel) EVT_CHOICE(wxID_ANY, wxZtOrvPanel::OnButton)
    EVT_TEXT(wxID_ANY, wxZtOrvSetupAMDialog::OnText) EVT_CHECKBOX(wxID_ANY, wxZtOrvPanel::OnButton)
        EVT_TOGGLEBUTTON(wxID_ANY, wxZtOrvPanel::OnButton) wxEND_EVENT_TABLE()

            wxZtOrvSetupAMDialog::wxZtOrvSetupAMDialog(wxWindow* parent, long refId)
    : wxZtOrvPanel(parent, refId) {
  wxOrvSetupAMDialog(this, false, true);
  ZtwxOrvSetModeToggleTexts(this);
  // The predefined temperatures' list is named by the entry it shows; the
  // radio button beside it says what the figure is.
  ZtwxToolkit::RelateAsLabel(FindWindow(10070), FindWindow(10071));
  // A typed target is sent when the user leaves its field or presses
  // Return in it.
  for (int id : kTypedTargetFields) {
    wxWindow* field = FindWindow(id);
    if (!field) continue;
    field->SetWindowStyleFlag(field->GetWindowStyleFlag() | wxTE_PROCESS_ENTER);
    field->Bind(wxEVT_KILL_FOCUS, &wxZtOrvSetupAMDialog::OnFieldLeft, this);
    field->Bind(wxEVT_TEXT_ENTER, &wxZtOrvSetupAMDialog::OnReturn, this);
  }
  // A book page starts hidden: hiding it before it was ever shown is no
  // change of page and tells the library nothing.
  wxPanel::Show(false);
}

bool wxZtOrvSetupAMDialog::Show(bool show) {
  const bool wasShown = IsShown();
  // A page left with a target still in its field takes it first, as
  // leaving the field would; a refusal then is shown in a box, as the
  // information line goes to the next page.
  if (!show && wasShown) {
    ZtwxOrvGuideDlg* guide = GetGuide();
    if (guide) guide->mLeavingWithTypedTarget = true;
    SendTypedTarget();
    if (guide) guide->mLeavingWithTypedTarget = false;
  }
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

void wxZtOrvSetupAMDialog::OnText(wxCommandEvent& event) {
  const int id = event.GetId();
  if (!IsTypedTargetField(id)) {
    wxZtOrvPanel::OnButton(event);
    return;
  }
  // Each key typed changes the text: on the way to 2000 it reads 2, 20 and
  // 200, which are no targets. The field's target is sent when the user
  // leaves it. A text the library sets is its target, nothing to send.
  if (!IsProcessing()) {
    mTypedField = id;
  } else if (mTypedField == id) {
    mTypedField = 0;
  }
}

void wxZtOrvSetupAMDialog::SendTypedTarget() {
  if (mTypedField == 0) return;
  wxCommandEvent typed(wxEVT_TEXT, mTypedField);
  mTypedField = 0;
  wxZtOrvPanel::OnButton(typed);
}

void wxZtOrvSetupAMDialog::OnFieldLeft(wxFocusEvent& event) {
  event.Skip();
  ZtwxOrvGuideDlg* guide = GetGuide();
  if (!guide) {
    SendTypedTarget();
    return;
  }
  const long refusals = guide->Refusals();
  // A click on a navigation entry takes the focus before the click itself
  // arrives, and the toolkit names no window gaining the focus while this
  // one loses it: once it has moved, a refusal seen only on the information
  // line, which goes with the page, is shown again in a box. Asked before
  // the refusal is sent, so that it comes before the line's telling does,
  // which the box then takes back.
  CallAfter([guide, refusals] {
    if (guide->Refusals() == refusals) return;
    const wxWindow* focus = wxWindow::FindFocus();
    if (focus && ZtwxOrvGuideDlg::IsNavigationEntry(focus->GetId())) guide->ShowLastRefusalInBox();
  });
  SendTypedTarget();
}

void wxZtOrvSetupAMDialog::OnReturn(wxCommandEvent& event) {
  // Return takes the field's target as it stands.
  mTypedField = event.GetId();
  SendTypedTarget();
}
