#include "wxZtOrvWhitepointDialog.h"

#include "ZtAppClasses/ZtMessageCodes.h"
#include "framework/ZtwxItem.h"
#include "wxOrvWhitePointDialog.h"

wxZtOrvWhitepointDialog::wxZtOrvWhitepointDialog(wxWindow* parent, long refId) : wxZtOrvPanel(parent, refId) {
  ZtwxOrvAddMeasurePane(this, kPane);
  wxOrvWhitePointDialog(this, false, true);
  mRed.Attach(this, 10003, ZtwxOrvQuality::kRedMarker);
  mGreen.Attach(this, 10004, ZtwxOrvQuality::kGreenMarker);
  mBlue.Attach(this, 10005, ZtwxOrvQuality::kBlueMarker);
  mLuminance.Attach(this, 10006, ZtwxOrvQuality::kGreyMarker);
}

void wxZtOrvWhitepointDialog::OnButton(wxCommandEvent& event) {
  if (event.GetId() != kStartButton) {
    event.Skip();
    return;
  }
  Send(MCWPStartStop, 0, ZtString());
}

void wxZtOrvWhitepointDialog::DoMessage(const ZtMessage& message) {
  const int quality = static_cast<int>(message.GetData());
  switch (message.GetCmd()) {
    case MCWPRedQuality:
      mRed.Show(quality);
      break;
    case MCWPGreenQuality:
      mGreen.Show(quality);
      break;
    case MCWPBlueQuality:
      mBlue.Show(quality);
      break;
    case MCWPLuminanceQuality:
      mLuminance.Show(quality);
      break;
    case MCWPStartStopName:
      ZtwxOrvStartStopLabel(this, kStartButton, message);
      break;
    case MCWPColor:
      ZtwxOrvShowPatch(this, kPane, message.GetStr());
      break;
    case MCWPSetInfo:
      // Data is the text's language key (0: shown as it stands).
      ZtwxItem(this, kLastResult).SetText(message.GetStr(), static_cast<int>(message.GetData()));
      break;
    default:
      wxZtOrvPanel::DoMessage(message);
      break;
  }
}
