/*
 * Acts as a thin front end to a measuring loop run elsewhere: a click only sends a command, and
 * the button's label, the pane's colour, the gamma text and the quality marker change when
 * messages come back through DoMessage.
 */
#include "wxZtOrvGammaDialog.h"

#include "ZtAppClasses/ZtMessageCodes.h"
#include "framework/ZtwxApp.h"
#include "framework/ZtwxItem.h"
#include "wxOrvGammaDialog.h"

wxZtOrvGammaDialog::wxZtOrvGammaDialog(wxWindow* parent, long refId) : wxZtOrvPanel(parent, refId) {
  ZtwxOrvAddMeasurePane(this, kPane);
  wxOrvGammaDialog(this, false, true);
  mQuality.Attach(this, kIndicator, ZtwxOrvQuality::kGreyMarker);
}

void wxZtOrvGammaDialog::OnButton(wxCommandEvent& event) {
  // The base's OnButton is not called here, so the ids it handles get no action from this page.
  if (event.GetId() != kStartButton) {
    event.Skip();
    return;
  }
  // Start and stop send the same command with data 0; the page keeps no running state.
  Send(MCMeasGammaStartStop, 0, ZtString());
}

void wxZtOrvGammaDialog::DoMessage(const ZtMessage& message) {
  switch (message.GetCmd()) {
    case MCMeasGammaStartStopName:
      ZtwxOrvStartStopLabel(this, kStartButton, message);
      break;
    case MCMeasGammaColor:
      ZtwxOrvShowPatch(this, kPane, message.GetStr());
      break;
    case MCSetGammaStr:
      ZtwxItem(this, kMeasuredGamma).SetText(message.GetStr(), 0);
      break;
    case MCGammaQuality:
      // The pane and the labels are repainted between two measurements.
      ZtwxUpdateUI();
      mQuality.ShowChanged(static_cast<int>(message.GetData()));
      break;
    default:
      wxZtOrvPanel::DoMessage(message);
      break;
  }
}
