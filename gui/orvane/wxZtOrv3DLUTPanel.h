#ifndef GUI_ORVANE_WXZTORV3DLUTPANEL_H
#define GUI_ORVANE_WXZTORV3DLUTPANEL_H

#include "wxZtOrvPanel.h"

class wxCommandEvent;

// Page 21 of the guide window, "Colorspace Simulation": the display's
// current profile and a list of profiles (none, display and printer
// profiles) whose colour space the display is to simulate; Activate hands
// the chosen entry to the library, which computes and loads the simulation.
class wxZtOrv3DLUTPanel : public wxZtOrvPanel {
 public:
  wxZtOrv3DLUTPanel(wxWindow* parent, long refId);

  void DoMessage(const ZtMessage& message) override;
  // Only Activate sends; every other click of the page ends here.
  void OnDialog(wxCommandEvent& event);

 private:
  wxDECLARE_EVENT_TABLE();
};

#endif
