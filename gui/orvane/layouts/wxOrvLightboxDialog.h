#ifndef GUI_ORVANE_LAYOUTS_WXORVLIGHTBOXDIALOG_H
#define GUI_ORVANE_LAYOUTS_WXORVLIGHTBOXDIALOG_H

class wxSizer;
class wxWindow;

// The "Lightbox" page's layout: the heading 10259; the group "Last
// Measurement" (XYZ 10261 with Apply 10262, disabled; level 10264; colour
// temperature 10266; the radio buttons "Emission" 10267, selected, and
// "Ambient" 10268; Measure 10269); the separator 10041; the group "Manual
// Adjustment" (check box 10270, the level slider 10271 from 0 to 100,
// "Save to Profile" 10272 and "Restore from Profile" 10273).
wxSizer* wxOrvLightboxDialog(wxWindow* parent, bool callFit, bool setSizer);

// The light-box floater's layout: the level slider 10271, then "Show
// fullscreen" 10274 with the radio buttons "white" 10275 (selected) and
// "gray" 10276.
wxSizer* wxOrvLightboxFloatingDialog(wxWindow* parent, bool callFit, bool setSizer);

#endif
