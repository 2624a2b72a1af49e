#ifndef GUI_ORVANE_WXZTORVTESTTAVECDIALOG_H
#define GUI_ORVANE_WXZTORVTESTTAVECDIALOG_H

#include "wxZtOrvPanel.h"

class wxCommandEvent;

// Page 13 of the guide window, "Test TAVEC": the display's certification by
// the TAVEC rules. The library's evaluation window drives it (the colour,
// progress, measuring state and results) and opens the full-screen
// measuring dialog for the uniformity measurement (4920); the verdict shows
// in large green or red letters, and the information line says why a
// display has not passed (each criterion that failed with its figure).
class wxZtOrvTestTAVECDialog : public wxZtOrvPanel {
 public:
  wxZtOrvTestTAVECDialog(wxWindow* parent, long refId);

  // Showing: the information text, "T-AVEC" pressed and disabled, Save
  // disabled, Start and Uniformity enabled.
  bool Show(bool show = true) override;
  void DoMessage(const ZtMessage& message) override;
  void OnButton(wxCommandEvent& event) override;

 private:
  void MeasuringState(long data);
  void Result(long criterion, const ZtString& text);
  void ShowReasons(const ZtString& reasons);
  void OpenFullScreenMeasuring(long commId, const ZtString& display);

  // A verdict shown whose reasons screen readers have not been told yet.
  bool mVerdictToTell = false;

  wxDECLARE_EVENT_TABLE();
};

#endif
