/*
 * Turns changes of the spin controls, check boxes and reset button into messages for the library,
 * and writes the library's answers back into the same controls and the diagram. Controls are
 * addressed by index, as a first id plus a point or channel number, so each group's ids must be
 * consecutive. OnButton handles the events and DoMessage the way back, and both write points
 * through SetPointQuietly, whose flag keeps these writes from being sent out as changes.
 */
#include "wxZtOrvFinetuningDialog.h"

#include <wx/checkbox.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtCore/ZtFormat.h"
#include "framework/ZtwxCurvesPane.h"
#include "framework/ZtwxItem.h"
#include "wxOrvFinetuningDialog.h"

// Buttons reach OnButton through the base's table.
wxBEGIN_EVENT_TABLE(wxZtOrvFinetuningDialog, wxZtOrvPanel)
    EVT_TEXT(wxID_ANY, wxZtOrvFinetuningDialog::OnButton)
        EVT_CHECKBOX(wxID_ANY, wxZtOrvFinetuningDialog::OnButton) wxEND_EVENT_TABLE()

            wxZtOrvFinetuningDialog::wxZtOrvFinetuningDialog(wxWindow* parent, long refId)
    : wxZtOrvPanel(parent, refId) {
  wxOrvFinetuningDialog(this, false, true);
  mCurves = dynamic_cast<ZtwxFinetuneCurvesPane*>(FindWindow(kCurvesPane));
  NamePoints();
}

void wxZtOrvFinetuningDialog::NamePoints() {
  for (int point = 0; point < kPointCount; ++point) {
    if (wxWindow* spin = FindWindow(kFirstPoint + point))
      ZtwxNameAfterLabel(spin, FindWindow(kFirstPointLabel + point));
  }
}

void wxZtOrvFinetuningDialog::OnButton(wxCommandEvent& event) {
  const int id = event.GetId();
  // Id 10017, for example, is point 10017 - 10015 = 2.
  if (id >= kFirstPoint && id < kFirstPoint + kPointCount) {
    // A value the library's message or a reset writes is no user's change.
    if (mSettingPoints || IsProcessing()) return;
    if (auto* spin = dynamic_cast<wxSpinCtrl*>(FindWindow(id)))
      DoSpinChange(id - kFirstPoint, spin->GetValue());
  } else if (id >= kFirstChannel && id < kFirstChannel + kChannelCount) {
    const int ticked = ZtwxItem(this, id).GetValue() > 0 ? 1 : 0;
    Send(MCCurvesEditChannel, id - kFirstChannel, ZtString(ZtFormat("%d", ticked).c_str()));
  } else if (id == kResetButton) {
    Send(MCCurvesEditReset, kResetButton, ZtString());
    // The reset is one message; the five points are then zeroed on the page alone, without a
    // message for each.
    for (int point = 0; point < kPointCount; ++point) SetPointQuietly(point, 0);
  } else {
    event.Skip();
  }
}

void wxZtOrvFinetuningDialog::DoSpinChange(int point, long value) {
  Send(MCCurvesEditValue, point, ZtString(ZtFormat("%ld", value).c_str()));
}

void wxZtOrvFinetuningDialog::SetPointQuietly(int point, int value) {
  // Setting a spin control can raise a text event at once, which OnButton drops while the flag is
  // up.
  mSettingPoints = true;
  ZtwxItem(this, kFirstPoint + point).SetValue(value);
  mSettingPoints = false;
}

void wxZtOrvFinetuningDialog::SetCurve(int channel, const ZtString& text) {
  // A curve for an unticked channel is dropped, and a missing pane is passed over; the check of
  // the range comes first, because the check box's id is derived from the channel.
  if (channel >= 0 && channel < kChannelCount && mCurves &&
      ZtwxItem(this, kFirstChannel + channel).GetValue() > 0) {
    mCurves->SetCurve(channel, text);
  }
  Refresh(true);
}

void wxZtOrvFinetuningDialog::DoMessage(const ZtMessage& message) {
  const long index = message.GetData();
  switch (message.GetCmd()) {
    case MCSetCurve:
      SetCurve(static_cast<int>(index), message.GetStr());
      break;
    case MCCurvesEditChannel:
      if (index >= 0 && index < kChannelCount) {
        ZtwxItem(this, kFirstChannel + static_cast<int>(index))
            .SetValue(static_cast<int>(message.GetStr().atol()));
      }
      break;
    case MCCurvesEditValue:
      if (index >= 0 && index < kPointCount)
        SetPointQuietly(static_cast<int>(index), static_cast<int>(message.GetStr().atol()));
      break;
    default:
      wxZtOrvPanel::DoMessage(message);
      break;
  }
}
