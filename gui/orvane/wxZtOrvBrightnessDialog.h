#ifndef GUI_ORVANE_WXZTORVBRIGHTNESSDIALOG_H
#define GUI_ORVANE_WXZTORVBRIGHTNESSDIALOG_H

#include "ZtwxOrvMeasuring.h"
#include "wxZtOrvPanel.h"

class wxSizer;

// What tells the brightness page and the contrast page apart.
struct ZtwxOrvAdjustment {
  wxSizer* (*layout)(wxWindow* parent, bool callFit, bool setSizer);
  wxSizer** groupSizer;  // the layout's handle of the group box
  const char* title;     // the group box's text and its key
  const char* titleKey;
  int indicator;
  int ownToggle;    // pressed and disabled when the page shows
  int otherToggle;  // released then
  long startStop;   // sent by the start and stop button
  long quality;     // messages handled
  long label;
  long colour;
};

// The twin pages 5 and 6 of the guide window, brightness and contrast: the
// user sets the display's own control while the library measures the patch
// of the page's measurement pane and reports how far the display lies from
// the ideal setting on the quality indicator (centre: right). A pair of
// toggles switches between the twins.
class wxZtOrvAdjustDialog : public wxZtOrvPanel {
 public:
  static constexpr int kPane = 10181;
  static constexpr int kStartButton = 10183;
  static constexpr int kBrightnessToggle = 10184;
  static constexpr int kContrastToggle = 10185;

  wxZtOrvAdjustDialog(wxWindow* parent, long refId, const ZtwxOrvAdjustment& adjustment);

  // Showing: the page's own toggle pressed and disabled, the other
  // released. Showing and hiding a shown page send 10116.
  bool Show(bool show = true) override;
  // The start and stop button sends the page's start and stop message; the
  // toggles go to the base, which switches between the twins.
  void OnButton(wxCommandEvent& event) override;
  // A repeated quality is not painted again; every quality lets the
  // toolkit repaint the pane and labels first.
  void DoMessage(const ZtMessage& message) override;

 private:
  const ZtwxOrvAdjustment& mAdjustment;
  ZtwxOrvQuality mQuality;

  wxDECLARE_EVENT_TABLE();
};

// Page 5: the display's brightness (10124 starts and stops; 10121 to 10123).
class wxZtOrvBrightnessDialog : public wxZtOrvAdjustDialog {
 public:
  wxZtOrvBrightnessDialog(wxWindow* parent, long refId);
};

// Page 6: the display's contrast (10144 starts and stops; 10141 to 10143).
class wxZtOrvContrastDialog : public wxZtOrvAdjustDialog {
 public:
  wxZtOrvContrastDialog(wxWindow* parent, long refId);
};

#endif
