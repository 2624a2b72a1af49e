#ifndef GUI_ORVANE_LAYOUTS_WXORVBRIGHTNESSDIALOG_H
#define GUI_ORVANE_LAYOUTS_WXORVBRIGHTNESSDIALOG_H

class wxSizer;
class wxWindow;

// The brightness page's layout: the page's measurement pane 10181 on the
// left and growing; on the right the group "Brightness" with the row "-",
// indicator 10182, "+" (orvBrightnessQualitySizer) and below it the button
// 10183 "Start"; under everything the line 10041 and the toggles 10184
// "Brightness" and 10185 "Contrast" in two growing columns
// (orvBrightnessQualityNavigationSizer).
wxSizer* wxOrvBrightnessDialog(wxWindow* parent, bool callFit, bool setSizer);

// The contrast page's layout: as the brightness page's with the group
// "Contrast", indicator 10186 and the handles orvContrastQualitySizer and
// orvContrastQualityNavigationSizer.
wxSizer* wxOrvContrastDialog(wxWindow* parent, bool callFit, bool setSizer);

#endif
