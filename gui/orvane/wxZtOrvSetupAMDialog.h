#ifndef GUI_ORVANE_WXZTORVSETUPAMDIALOG_H
#define GUI_ORVANE_WXZTORVSETUPAMDIALOG_H

#include "wxZtOrvPanel.h"

class wxCommandEvent;
class wxFocusEvent;

// Page 3 of the guide window, the Advanced Mode settings: every target by
// hand (white point as a colour temperature, chromaticity, XYZ or Lab;
// luminance; black luminance; tone curve) and a preset saved under a name.
// The base sends the user's targets and sets the library's into the
// controls; this page lays them out, keeps the value fields enabled beside
// their selected radio buttons and sends a typed target once, when the user
// leaves its field, presses Return in it or leaves the page, not the texts
// on the way to it.
class wxZtOrvSetupAMDialog : public wxZtOrvPanel {
 public:
  wxZtOrvSetupAMDialog(wxWindow* parent, long refId);

  // Showing: the information text "Advanced Mode Setup", the library leaves
  // remote mode (10115 with data 0), "Advanced Mode" pressed and disabled
  // and the fields enabled by their radio buttons. Showing and hiding a
  // shown page then send 10116.
  bool Show(bool show = true) override;
  // Each white-point field follows its radio button; the black-luminance
  // field follows "Most neutral".
  void EnableItems();
  // The page's own handler ignores messages: the other pages run the
  // base's setters over the whole guide window, this page's controls
  // included.
  void DoMessage(const ZtMessage& message) override;
  // The target typed into a field and not sent yet, through the base's
  // senders; the library takes it or refuses it. Nothing when none is.
  void SendTypedTarget();

 private:
  void OnText(wxCommandEvent& event);
  void OnFieldLeft(wxFocusEvent& event);
  void OnReturn(wxCommandEvent& event);

  // The typed-target field whose text the user changed and that was not
  // sent yet; 0 for none.
  int mTypedField = 0;

  wxDECLARE_EVENT_TABLE();
};

#endif
