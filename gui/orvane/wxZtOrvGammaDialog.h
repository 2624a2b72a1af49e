#ifndef GUI_ORVANE_WXZTORVGAMMADIALOG_H
#define GUI_ORVANE_WXZTORVGAMMADIALOG_H

#include "ZtwxOrvMeasuring.h"
#include "wxZtOrvPanel.h"

// Page 7 of the guide window, the gamma check: the button starts and stops
// the library's gamma measuring loop, which paints its test colours into
// the page's measurement pane and reports the measured gamma and how far it
// lies from the target (a marker on the quality indicator, centre on
// target). The target gamma comes through the base's gamma setter.
class wxZtOrvGammaDialog : public wxZtOrvPanel {
 public:
  static constexpr int kStartButton = 2;
  static constexpr int kPane = 10008;
  static constexpr int kIndicator = 10006;
  static constexpr int kMeasuredGamma = 10010;

  wxZtOrvGammaDialog(wxWindow* parent, long refId);

  // The start and stop button sends 10361; other buttons go on to the
  // guide window.
  void OnButton(wxCommandEvent& event) override;
  void DoMessage(const ZtMessage& message) override;

 private:
  ZtwxOrvQuality mQuality;
};

#endif
