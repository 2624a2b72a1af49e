#ifndef GUI_ORVANE_WXZTORVCALIBRATIONDIALOG_H
#define GUI_ORVANE_WXZTORVCALIBRATIONDIALOG_H

#include "wxZtOrvPanel.h"

// Page 9 of the guide window, the calibration run: the button starts and
// stops the library's run, which paints each patch into the page's
// measurement pane and reports its progress on the gauge; the targets show
// beside it (the base's setters write them), while profiling what the
// profile records. While the run lasts the guide
// window stays on top, its colour calculator is disabled and it counts as
// measuring; a run that produced a valid calibration leaves a created, not
// yet saved profile, which closing the window asks about.
class wxZtOrvCalibrationDialog : public wxZtOrvPanel {
 public:
  static constexpr int kPane = 10024;
  static constexpr int kProgress = 10033;
  static constexpr int kStartButton = 10034;
  // The label's language keys: "Stop" while the run lasts, "Start" after.
  static constexpr long kStopKey = 5;

  wxZtOrvCalibrationDialog(wxWindow* parent, long refId);

  // Showing sends 10116 first; the page has none of the mode toggles, so
  // the toolkit shows and hides it directly.
  bool Show(bool show = true) override;
  // The start and stop button sends 10183; other buttons go on to the
  // guide window.
  void OnButton(wxCommandEvent& event) override;
  void DoMessage(const ZtMessage& message) override;

 private:
  void StartStopLabel(const ZtMessage& message);
  void Progress(long progress);
  // While profiling the Information shows what a profile records, not the
  // targets, which profiling does not aim at; data 0 gives it back to them.
  void RecordedTarget(const ZtMessage& message);
};

#endif
