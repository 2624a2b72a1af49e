#include "wxZtOrvWhitepointDialog.h"

#include "ZtAppClasses/ZtMessageCodes.h"
#include "framework/ZtwxItem.h"
#include "wxOrvWhitePointDialog.h"

namespace {

// A half is said as such, a whole number without decimals.
wxString Halves(int halves) {
  return halves % 2 == 0 ? wxString::Format("%d", halves / 2) : wxString::Format("%d.5", halves / 2);
}

// A channel's quality is its distance from the target's in RGB steps times
// 2 (50 steps at either end).
wxString ChannelMeaning(int quality) {
  if (quality == 0) return "on target";
  const int size = quality > 0 ? quality : -quality;
  const wxString amount =
      size >= ZtwxOrvQuality::kCentre ? wxString("50 steps or more") : Halves(size) + " steps";
  return amount + (quality > 0 ? " too high" : " too low");
}

// The luminance's quality is its distance from the target in cd/m2 times 10
// (10 cd/m2 at either end).
wxString LuminanceMeaning(int quality) {
  if (quality == 0) return "on the target luminance";
  const int size = quality > 0 ? quality : -quality;
  const wxString amount = size >= ZtwxOrvQuality::kCentre ? wxString::FromUTF8("10 cd/m\xc2\xb2 or more")
                                                          : wxString::Format("%d.%d", size / 10, size % 10) +
                                                                wxString::FromUTF8(" cd/m\xc2\xb2");
  return amount + (quality > 0 ? " above the target" : " below the target");
}

}  // namespace

wxZtOrvWhitepointDialog::wxZtOrvWhitepointDialog(wxWindow* parent, long refId) : wxZtOrvPanel(parent, refId) {
  ZtwxOrvAddMeasurePane(this, kPane);
  wxOrvWhitePointDialog(this, false, true);
  mRed.Attach(this, 10003, ZtwxOrvQuality::kRedMarker);
  mGreen.Attach(this, 10004, ZtwxOrvQuality::kGreenMarker);
  mBlue.Attach(this, 10005, ZtwxOrvQuality::kBlueMarker);
  mLuminance.Attach(this, 10006, ZtwxOrvQuality::kGreyMarker);
  // Each marker is reached with Tab and read by where it stands and what
  // that means, as the page draws it.
  mRed.Name("Red", &ChannelMeaning);
  mGreen.Name("Green", &ChannelMeaning);
  mBlue.Name("Blue", &ChannelMeaning);
  mLuminance.Name("Luminance", &LuminanceMeaning);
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
