#ifndef GUI_ORVANE_LAYOUTS_WXORVSETUPRMDIALOG_H
#define GUI_ORVANE_LAYOUTS_WXORVSETUPRMDIALOG_H

class wxSizer;
class wxWindow;

// The Remote Mode settings page's layout, between two growing spaces: the
// group "Reference Profile" (the chosen reference 10089, 240 wide and
// stretching, and the button 10090 "Open"; orvRemoteReferenceSizer), the
// group "Preferences" (captions 10091, 10093, 10095 and 10097 beside the
// targets 10092 to 10098; orvSetupRMPreferenceSizer); then the line and
// the mode toggles (orvSetupRMNavigationSizer).
wxSizer* wxOrvSetupRMDialog(wxWindow* parent, bool callFit, bool setSizer);

#endif
