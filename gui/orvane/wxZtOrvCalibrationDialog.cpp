/*
 * Drives one measuring run from a single button and follows it through messages. OnButton sends
 * the same command to start and to stop; the library's message with the button's next label is
 * what tells the page whether a run is on. StartStopLabel passes this state to the guide window,
 * Progress moves the gauge, and RecordedTarget lends the target labels to recorded values, keeping
 * a flag in the guide window until they are given back.
 */
#include "wxZtOrvCalibrationDialog.h"

#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtwxOrvGuideDlg.h"
#include "ZtwxOrvMeasuring.h"
#include "framework/ZtwxApp.h"
#include "framework/ZtwxItem.h"
#include "wxOrvCalibrationDialog.h"

wxZtOrvCalibrationDialog::wxZtOrvCalibrationDialog(wxWindow* parent, long refId)
    : wxZtOrvPanel(parent, refId) {
  ZtwxOrvAddMeasurePane(this, kPane);
  wxOrvCalibrationDialog(this, false, true);
}

bool wxZtOrvCalibrationDialog::Show(bool show) {
  if (show) Send(MCSettingsSend, 0, ZtString());
  return wxPanel::Show(show);
}

void wxZtOrvCalibrationDialog::OnButton(wxCommandEvent& event) {
  if (event.GetId() != kStartButton) {
    event.Skip();
    return;
  }
  Send(MCAutoStartStop, 0, ZtString());
}

void wxZtOrvCalibrationDialog::DoMessage(const ZtMessage& message) {
  switch (message.GetCmd()) {
    case MCAutoStartStopName:
      StartStopLabel(message);
      break;
    case MCAutoColor:
      ZtwxOrvShowPatch(this, kPane, message.GetStr());
      break;
    case MCAutoProgress:
      Progress(message.GetData());
      break;
    case MCAutoRecordedTarget:
      RecordedTarget(message);
      break;
    default:
      wxZtOrvPanel::DoMessage(message);
      break;
  }
}

void wxZtOrvCalibrationDialog::StartStopLabel(const ZtMessage& message) {
  // The state follows from the label's key: 5, the stop label, means a run is on, and another key
  // means it is over.
  const bool measuring = message.GetData() == kStopKey;
  if (ZtwxOrvGuideDlg* guide = GetGuide()) {
    guide->SetMeasuring(measuring);
  }
  WindowOnTop(measuring);
  ZtwxItem(this, kStartButton).SetText(message.GetStr(), static_cast<int>(message.GetData()));
}

void wxZtOrvCalibrationDialog::Progress(long progress) {
  // The pane and the labels are repainted between two patches.
  ZtwxUpdateUI();
  // Values outside the gauge's range are left out (the toolkit refuses them).
  ZtwxItem(this, kProgress).SetValue(static_cast<int>(progress));
}

void wxZtOrvCalibrationDialog::RecordedTarget(const ZtMessage& message) {
  ZtwxOrvGuideDlg* guide = GetGuide();
  if (message.GetData() == 0) {
    // The targets again: asked for, as they went past the labels meanwhile.
    const bool recorded = guide && guide->mShowsRecordedTargets;
    // The flag is cleared first, so a second message with 0 asks for nothing; without a guide
    // window there is no flag and nothing is asked for either.
    if (guide) guide->mShowsRecordedTargets = false;
    if (recorded) Send(MCSettingsSend, 0, ZtString());
    return;
  }
  constexpr struct {
    long target;
    int label;
  } kLabels[] = {{MCSettingsGamma, 10026},
                 {MCSettingsKelvin, 10028},
                 {MCSettingsLuminance, 10030},
                 {MCSettingsBlackLuminance, 10032}};
  for (const auto& shown : kLabels) {
    if (shown.target != message.GetData()) continue;
    if (guide) guide->mShowsRecordedTargets = true;
    ZtwxItem(this, shown.label).SetText(message.GetStr(), 0);
  }
}
