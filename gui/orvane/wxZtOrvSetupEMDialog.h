#ifndef GUI_ORVANE_WXZTORVSETUPEMDIALOG_H
#define GUI_ORVANE_WXZTORVSETUPEMDIALOG_H

#include "wxZtOrvPanel.h"

// Page 1 of the guide window, the Easy Mode settings: a stored preset of
// targets (chosen, deleted) and the current targets as labels. It keeps the
// preset list and both pages' Delete buttons in step with the library
// (10118); the DDC Easy Mode page shows the same presets. Its check box
// turns the login loader on or off (the library's setting, 10119
// "OrvLoginLoader", which the library also sends back).
class wxZtOrvSetupEMDialog : public wxZtOrvPanel {
 public:
  wxZtOrvSetupEMDialog(wxWindow* parent, long refId);

  // Showing: the information text "Easy Mode Setup" and "Easy Mode 1"
  // pressed and disabled, the other toggles released.
  bool Show(bool show = true) override;
  void DoMessage(const ZtMessage& message) override;

 private:
  void OnLoginLoader(wxCommandEvent& event);
  wxDECLARE_EVENT_TABLE();
};

// The mode toggles' texts, set by every settings page.
void ZtwxOrvSetModeToggleTexts(wxWindow* panel);
// Showing a settings page: its information text (default, key) and its mode
// toggle pressed and disabled, the other three released and enabled.
void ZtwxOrvShowModeToggle(wxWindow* guide, wxWindow* panel, int toggleId, const char* info, const char* key);
// A preset list message (10118) into the choice listId: -1 empties it, d >= 0
// sets item d to the text or, without a text, selects it. Whether it was -3
// (which enables the Delete buttons on a text not 0); other data: nothing.
bool ZtwxOrvPresetListMessage(wxWindow* scope, int listId, long data, const ZtString& text);

#endif
