#ifndef GUI_ORVANE_WXZTORVSETUPEM2DIALOG_H
#define GUI_ORVANE_WXZTORVSETUPEM2DIALOG_H

#include "wxZtOrvPanel.h"

class wxSizer;

// Page 2 of the guide window, the DDC Easy Mode settings: a stored preset or
// an individual setup of three targets from short lists, the current
// targets as labels. Every user action is followed by 10116, which makes
// the library apply the targets. Only the preset list (10118) is handled
// here; the target values reach the lists through the other pages.
class wxZtOrvSetupEM2Dialog : public wxZtOrvPanel {
 public:
  static constexpr int kPresetRadio = 10213;
  static constexpr int kCustomRadio = 10216;

  wxZtOrvSetupEM2Dialog(wxWindow* parent, long refId);

  // Showing: the information text "DDC Easy Mode Setup" and "Easy Mode 2"
  // pressed and disabled.
  bool Show(bool show = true) override;
  void DoMessage(const ZtMessage& message) override;
  void OnButton(wxCommandEvent& event) override;

  // For 10213 (preset) or 10216 (individual setup): enables that group and
  // disables the other; other ids change nothing.
  void EnableRadioBox(int id);

 private:
  // This page's group sizers (the layout's globals follow the newest page).
  wxSizer* mPresetSizer = nullptr;
  wxSizer* mCustomSizer = nullptr;

  wxDECLARE_EVENT_TABLE();
};

#endif
