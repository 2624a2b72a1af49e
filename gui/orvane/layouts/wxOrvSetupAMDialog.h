#ifndef GUI_ORVANE_LAYOUTS_WXORVSETUPAMDIALOG_H
#define GUI_ORVANE_LAYOUTS_WXORVSETUPAMDIALOG_H

class wxSizer;
class wxWindow;

// The Advanced Mode settings page's layout: the group "White Point" (radio
// buttons 10070, 10072, 10074, 10076 and 10078, the first starting the
// group, each beside its list or field 10071 to 10079;
// orvSettingsAMWPSizer), the groups "Luminance" (10080, 10081 with the field
// 10082; orvSettingsAMLuminanceSizer) and "Black-Luminance" (10083, 10084
// with the field 10085; orvSettingsAMBLSizer) and "Gamma" (list 10086 of
// 21 curves; orvSettingsAMGammaSizer) side by side, a line
// 10041 and the group "Save Preset" (field 10087, button 10088;
// orvSettingsAMSavePresetSizer); then the line and the mode toggles
// (orvSetupAMNavigationSizer).
wxSizer* wxOrvSetupAMDialog(wxWindow* parent, bool callFit, bool setSizer);

#endif
