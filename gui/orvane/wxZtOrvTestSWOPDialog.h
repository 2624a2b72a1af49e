#ifndef GUI_ORVANE_WXZTORVTESTSWOPDIALOG_H
#define GUI_ORVANE_WXZTORVTESTSWOPDIALOG_H

#include "wxZtOrvPanel.h"

class wxCommandEvent;
class wxGauge;
class ZtwxMeasurePane;

// Page 14 of the guide window, "Test SWOP": the library measures a SWOP
// reference chart patch by patch (Start measures the next, Back the
// previous again) and compares it with the reference; the results can be
// saved as a text file. While idle the measurement pane shows the logo.
class wxZtOrvTestSWOPDialog : public wxZtOrvPanel {
 public:
  static constexpr const char* kLogoFile = "../Resources/SWOP_logo.png";
  static constexpr const char* kResultsFile = "SWOP-CertificationResults.txt";
  static constexpr long kMeasuring = 81;

  wxZtOrvTestSWOPDialog(wxWindow* parent, long refId);

  // Showing: the information text, "SWOP" pressed and disabled.
  bool Show(bool show = true) override;
  void DoMessage(const ZtMessage& message) override;
  void OnButton(wxCommandEvent& event) override;

  // The status "patch i + 1 of n" by the string table's format: used only
  // when it holds exactly two integer conversions (the table is a file
  // beside the program), else "i / n".
  static ZtString PatchStatus(const ZtString& format, long patch, long count);

  ZtwxMeasurePane* Pane() const { return mPane; }

 private:
  void MeasuringState(long data, const ZtString& text);
  void PatchPosition(long index, const ZtString& countText);

  ZtwxMeasurePane* mPane = nullptr;
  wxGauge* mGauge = nullptr;

  wxDECLARE_EVENT_TABLE();
};

#endif
