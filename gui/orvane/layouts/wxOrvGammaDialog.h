#ifndef GUI_ORVANE_LAYOUTS_WXORVGAMMADIALOG_H
#define GUI_ORVANE_LAYOUTS_WXORVGAMMADIALOG_H

class wxSizer;
class wxWindow;

// The gamma page's layout: the page's measurement pane 10008 on the left
// and growing; on the right, between two growing spaces, the group "Gamma"
// (orvGammaQualitySizer) with the row "-", indicator 10006, "+" and below
// it the captions 10009 "actual value" and 10011 "target value" beside the
// values 10010 "-.-" and 10012 " ."; under everything the button 2
// "Start".
wxSizer* wxOrvGammaDialog(wxWindow* parent, bool callFit, bool setSizer);

#endif
