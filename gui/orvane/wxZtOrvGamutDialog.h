#ifndef GUI_ORVANE_WXZTORVGAMUTDIALOG_H
#define GUI_ORVANE_WXZTORVGAMUTDIALOG_H

#include "wxZtOrvPanel.h"

class ZtwxGamutPane;

// Page 17 of the guide window, the gamut projection: the display's gamut as
// one outline in the a*b* plane over the picture "ab256x256.jpg", with the
// toggles "View" and "Projection" between this page and the gamut view.
class wxZtOrvGamutDialog : public wxZtOrvPanel {
 public:
  wxZtOrvGamutDialog(wxWindow* parent, long refId);

  // Showing always leaves "View" off and "Projection" on.
  bool Show(bool show = true) override;
  // MCSetGamutabCurve replaces the outline; MCSetGamut is taken and ignored.
  void DoMessage(const ZtMessage& message) override;
  void OnButton(wxCommandEvent& event) override;

  ZtwxGamutPane* GamutPane() const { return mGamutPane; }

 private:
  ZtwxGamutPane* mGamutPane = nullptr;

  wxDECLARE_EVENT_TABLE();
};

#endif
