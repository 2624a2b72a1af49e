#ifndef GUI_ORVANE_LAYOUTS_WXORVSETUPEMDIALOG_H
#define GUI_ORVANE_LAYOUTS_WXORVSETUPEMDIALOG_H

class wxSizer;
class wxWindow;

// The Easy Mode settings page's layout: the group "Preset" (choice 10056,
// button 10057 "Delete"; orvSetupEMPresetSizer), the group "Preferences"
// with the captions and current targets 10058 to 10065 in two columns
// (orvSetupPreferenceSizer), the login loader's check box 10299 (ticked),
// the line 10041 and the four mode toggles (orvSetupEMNavigationSizer).
wxSizer* wxOrvSetupEMDialog(wxWindow* parent, bool callFit, bool setSizer);

// The targets as read-only labels, caption and value in two columns, in a
// group "Preferences": the captions 10058, 10060, 10062 and 10064 beside
// the values whose ids valueIds gives. The group's sizer is answered.
wxSizer* OrvPreferencesGroup(wxWindow* parent, const int (&valueIds)[4]);

#endif
