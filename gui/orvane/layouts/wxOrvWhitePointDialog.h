#ifndef GUI_ORVANE_LAYOUTS_WXORVWHITEPOINTDIALOG_H
#define GUI_ORVANE_LAYOUTS_WXORVWHITEPOINTDIALOG_H

class wxSizer;
class wxWindow;

// The white point page's layout: the page's measurement pane 10001 on the
// left and growing; on the right the group "RGB-Quality" with the rows
// "-", indicator, "+" for 10003 (red), 10004 (green) and 10005 (blue)
// (orvWPRGBQualitySizer), the group "Luminance-Quality" with indicator 10006
// (orvWPLuminanceQualitySizer) and the group "Last result" with the
// read-only field 10007 (orvWPLastResultSizer); under everything the button
// 2 "Start".
wxSizer* wxOrvWhitePointDialog(wxWindow* parent, bool callFit, bool setSizer);

#endif
