#ifndef GUI_ORVANE_WXZTORVWHITEPOINTDIALOG_H
#define GUI_ORVANE_WXZTORVWHITEPOINTDIALOG_H

#include "ZtwxOrvMeasuring.h"
#include "wxZtOrvPanel.h"

// Page 8 of the guide window, the white-point check: the button starts and
// stops the library's white-point measuring loop, which measures the white
// of the page's measurement pane and reports for red, green, blue and the
// luminance how far the display lies from the target, one indicator each,
// and the last result (colour temperature and luminance). The user sets the
// display's own controls until the four markers stand in the centre.
class wxZtOrvWhitepointDialog : public wxZtOrvPanel {
 public:
  static constexpr int kStartButton = 2;
  static constexpr int kPane = 10001;
  static constexpr int kLastResult = 10007;

  wxZtOrvWhitepointDialog(wxWindow* parent, long refId);

  // The start and stop button sends 10166; other buttons go on to the
  // guide window.
  void OnButton(wxCommandEvent& event) override;
  // Every quality is painted, a repeated one too.
  void DoMessage(const ZtMessage& message) override;

 private:
  ZtwxOrvQuality mRed;
  ZtwxOrvQuality mGreen;
  ZtwxOrvQuality mBlue;
  ZtwxOrvQuality mLuminance;
};

#endif
