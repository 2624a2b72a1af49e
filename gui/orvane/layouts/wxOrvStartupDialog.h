#ifndef GUI_ORVANE_LAYOUTS_WXORVSTARTUPDIALOG_H
#define GUI_ORVANE_LAYOUTS_WXORVSTARTUPDIALOG_H

class wxSizer;
class wxWindow;

// The start page's layout: the group "Measurement method" (radio buttons
// 10099 to 10104, the first starting the group, and the button 10105
// "Update"), the group "Device selection" (choice 10106) and the group
// "Correction for Wide-Gamut-Displays" (check box 10107 and choice 10108
// with one item "ChoiceItem"); the three group sizers go into
// orvStartupMethodSizer, orvStartupDeviceSizer and dStartupCorrectionSizer.
wxSizer* wxOrvStartupDialog(wxWindow* parent, bool callFit, bool setSizer);

#endif
