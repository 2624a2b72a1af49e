/*
 * Carries messages between the page's controls and the library. DoMessage writes what the library
 * reports into the controls, looked up by id, and hands commands it does not know to the base.
 * OnDialog is the way back: a press of the button reads the list's current value and sends it,
 * while a new choice alone sends nothing.
 */
#include "wxZtOrv3DLUTPanel.h"

#include "ZtAppClasses/ZtMessageCodes.h"
#include "framework/ZtwxApp.h"
#include "framework/ZtwxItem.h"
#include "wxOrvProfilePanels.h"

namespace {

constexpr int kCurrentProfile = 10292;
constexpr int kSimulationChoice = 10293;
constexpr int kGauge = 10294;
constexpr int kActivateButton = 10295;

}  // namespace

wxBEGIN_EVENT_TABLE(wxZtOrv3DLUTPanel, wxZtOrvPanel) EVT_BUTTON(wxID_ANY, wxZtOrv3DLUTPanel::OnDialog)
    EVT_CHOICE(wxID_ANY, wxZtOrv3DLUTPanel::OnDialog) wxEND_EVENT_TABLE()

        wxZtOrv3DLUTPanel::wxZtOrv3DLUTPanel(wxWindow* parent, long refId)
    : wxZtOrvPanel(parent, refId) {
  wxOrv3DLUTDialog(this, false, true);
}

void wxZtOrv3DLUTPanel::DoMessage(const ZtMessage& message) {
  const long data = message.GetData();
  switch (message.GetCmd()) {
    case ZtEnableControl:
      // Zero in the text disables the button, another number enables it. The same message for
      // another control ends here too and does not reach the base.
      if (data == MC3DLUTActivate) ZtwxItem(this, kActivateButton).Enable(message.GetStr().atol() != 0);
      return;
    case MCInfoMonitorProfile:
      if (data == 0) ZtwxItem(this, kCurrentProfile).SetText(message.GetStr(), 0);
      return;
    case MC3DLUTProfileEntry:
      // -1 empties the list and -2 cuts it; other negative indexes (the
      // library's -3, the current simulation's name) change nothing.
      if (data >= -2)
        ZtwxItem(this, kSimulationChoice).SetIndexedText(static_cast<int>(data), message.GetStr(), 0);
      return;
    case MC3DLUTProgress:
      ZtwxItem(this, kGauge).SetValue(static_cast<int>(data));
      ZtwxUpdateUI();
      return;
    default:
      wxZtOrvPanel::DoMessage(message);
  }
}

void wxZtOrv3DLUTPanel::OnDialog(wxCommandEvent& event) {
  if (event.GetId() == kActivateButton)
    Send(MC3DLUTActivate, ZtwxItem(this, kSimulationChoice).GetValue(), ZtString());
}
