#ifndef GUI_ORVANE_LAYOUTS_WXORVABOUTDIALOG_H
#define GUI_ORVANE_LAYOUTS_WXORVABOUTDIALOG_H

class wxSizer;
class wxWindow;

// The About window's layout: the picture button 10123 (made by the window
// beforehand) on the left; on the right the name line 10124, the separator
// 10041 and the Close button 10128.
wxSizer* wxOrvAboutDialog(wxWindow* parent, bool callFit, bool setSizer);

// The splash window's layout: the picture 10000 (made by the window
// beforehand), centred.
wxSizer* wxOrvSplashDialog(wxWindow* parent, bool callFit, bool setSizer);

#endif
