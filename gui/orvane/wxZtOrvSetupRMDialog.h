#ifndef GUI_ORVANE_WXZTORVSETUPRMDIALOG_H
#define GUI_ORVANE_WXZTORVSETUPRMDIALOG_H

#include "wxZtOrvPanel.h"

// Page 4 of the guide window, the Remote Mode settings ("Reference Mode"):
// the library takes the targets from a reference ICC profile, which the
// user chooses in a file dialog or drops onto the page; the page shows the
// reference's path shortened and the resulting targets. The page does not
// look at the file: the library checks it.
class wxZtOrvSetupRMDialog : public wxZtOrvPanel {
 public:
  // Paths longer than this are shown with "..." in place of folders.
  static constexpr int kShownPathLength = 50;

  wxZtOrvSetupRMDialog(wxWindow* parent, long refId);

  // Showing: the information text "Reference Mode Setup" and "Reference Mode"
  // pressed and disabled; nothing is sent, so the library keeps its mode
  // until a reference arrives.
  bool Show(bool show = true) override;
  // The library's reference (10115 with data 1) into the label; every
  // other message is ignored here.
  void DoMessage(const ZtMessage& message) override;
  void OnButton(wxCommandEvent& event) override;
  // The open-file dialog: a chosen profile goes to the library (10115 with
  // data 1), is shown, and is sent again as the kept reference (data -1);
  // cancelling sends nothing.
  void SelectRefProfile();

 private:
  void ShowReference(const ZtString& path);

  wxDECLARE_EVENT_TABLE();
};

#endif
