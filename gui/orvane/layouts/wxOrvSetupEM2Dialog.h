#ifndef GUI_ORVANE_LAYOUTS_WXORVSETUPEM2DIALOG_H
#define GUI_ORVANE_LAYOUTS_WXORVSETUPEM2DIALOG_H

class wxSizer;
class wxWindow;

// The DDC Easy Mode settings page's layout: the radio button 10213 (starts
// the group) before the group "Preset" (choice 10214, button 10215
// "Delete"; orvSetupEM2PresetSizer), the radio button 10216 before the group
// "Individual Setup" (captions and lists 10217 to 10222 in two columns;
// orvSettingsEM2CustomSizer), the group "Preferences" with the current
// targets 10223 to 10226 (orvSetupEM2PreferenceSizer), the line 10041 and
// the mode toggles (orvSetupEM2NavigationSizer).
wxSizer* wxOrvSetupEM2Dialog(wxWindow* parent, bool callFit, bool setSizer);

#endif
