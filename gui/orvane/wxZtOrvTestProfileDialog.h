#ifndef GUI_ORVANE_WXZTORVTESTPROFILEDIALOG_H
#define GUI_ORVANE_WXZTORVTESTPROFILEDIALOG_H

#include "wxZtOrvPanel.h"

class wxCommandEvent;
class wxGauge;

// Page 12 of the guide window, "Test Profile": a validation run of the
// current calibration and profile. The library shows each test colour in
// the page's measurement pane, reports the calibration and profile results
// as texts, and writes a report (PDF, HTML or text) to the file the user
// chooses. The first of the three test pages (Profiletest, T-AVEC, SWOP).
class wxZtOrvTestProfileDialog : public wxZtOrvPanel {
 public:
  static constexpr int kGaugeRange = 13;

  wxZtOrvTestProfileDialog(wxWindow* parent, long refId);

  // Showing: the information text and "Profiletest" pressed and disabled.
  bool Show(bool show = true) override;
  void DoMessage(const ZtMessage& message) override;
  void OnButton(wxCommandEvent& event) override;

  // The save-file request: no message, "CalibrationLog-<date and time>.pdf"
  // and the three report kinds.
  static ZtString ReportFileRequest();

  int ProgressCount() const { return mProgressCount; }

 private:
  void StartStopLabel(const ZtMessage& message);
  void SaveReport();

  wxGauge* mGauge = nullptr;
  int mProgressCount = 0;

  wxDECLARE_EVENT_TABLE();
};

// The three test pages' shared start: the guide's information text, the
// page's own toggle pressed and disabled and the other two released.
void ZtwxOrvShowTestToggle(wxWindow* guide, wxWindow* panel, int toggleId, const char* info, const char* key);
// Sets the guide's measuring flag, the calculator and the window on top.
void ZtwxOrvSetMeasuring(wxZtOrvPanel* panel, bool measuring);

#endif
