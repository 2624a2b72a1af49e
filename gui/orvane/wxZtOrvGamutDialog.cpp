/*
 * Shows the gamut outline that arrives by message and turns clicks on its two toggles into page
 * changes, which the base's OnButton carries out.
 */
#include "wxZtOrvGamutDialog.h"

#include <wx/tglbtn.h>

#include "ZtAppClasses/ZtMessageCodes.h"
#include "framework/ZtwxGamutPane.h"
#include "wxOrvGamutPanels.h"

namespace {

constexpr int kGamutPane = 10135;
constexpr int kViewToggle = 10136;
constexpr int kProjectionToggle = 10137;

}  // namespace

// Toggle buttons send their own event type, which the base's table (buttons and radio buttons)
// does not catch; without this entry a click on 10136 or 10137 would never reach OnButton.
wxBEGIN_EVENT_TABLE(wxZtOrvGamutDialog, wxZtOrvPanel) EVT_TOGGLEBUTTON(wxID_ANY, wxZtOrvGamutDialog::OnButton)
    wxEND_EVENT_TABLE()

        wxZtOrvGamutDialog::wxZtOrvGamutDialog(wxWindow* parent, long refId)
    : wxZtOrvPanel(parent, refId) {
  wxOrvGamutProjectionDialog(this, false, true);
  // Null when no such pane is found; the uses below test for it.
  mGamutPane = dynamic_cast<ZtwxGamutPane*>(FindWindow(kGamutPane));
  // Relative to the program's working folder, its bin/.
  if (mGamutPane) mGamutPane->LoadBackgroundImage("../Resources/ab256x256.jpg");
}

bool wxZtOrvGamutDialog::Show(bool show) {
  if (show) {
    // A click flips a toggle before the page changes, so both are set anew on each showing.
    // SetValue sends no event, so this switches no page.
    if (auto* view = dynamic_cast<wxToggleButton*>(FindWindow(kViewToggle))) view->SetValue(false);
    if (auto* projection = dynamic_cast<wxToggleButton*>(FindWindow(kProjectionToggle)))
      projection->SetValue(true);
  }
  return wxZtOrvPanel::Show(show);
}

void wxZtOrvGamutDialog::DoMessage(const ZtMessage& message) {
  switch (message.GetCmd()) {
    case MCSetGamutabCurve:
      if (mGamutPane) mGamutPane->SetGamutAB(message.GetStr());
      return;
    case MCSetGamut:
      return;
    default:
      wxZtOrvPanel::DoMessage(message);
  }
}

void wxZtOrvGamutDialog::OnButton(wxCommandEvent& event) {
  wxZtOrvPanel::OnButton(event);
}
