#ifndef GUI_ORVANE_LAYOUTS_WXORVPROFILEPANELS_H
#define GUI_ORVANE_LAYOUTS_WXORVPROFILEPANELS_H

class wxSizer;
class wxWindow;

// The layouts of the profile pages (save, select, colorspace simulation)
// and the three test pages. Each builds its controls into parent; with
// setSizer the sizer becomes the parent's (with callFit also its size
// hints); the top sizer is answered. The test pages add the existing
// measurement pane 10035 of parent to their sizer.

// Profile type radios 10129 to 10131, adaptation choice 10132, name 10133,
// Save 10134.
wxSizer* wxOrvSaveDialog(wxWindow* parent, bool callFit, bool setSizer);
// Results 10036 and 10037, Save 10038, gauge 10039 (range 13), Start 10040.
wxSizer* wxOrvTestProfileDialog(wxWindow* parent, bool callFit, bool setSizer);
// Pictures 10045 and 10046, verdict 10047, Uniformity 10048, Save 10038,
// gauge 10049, Start 10050.
wxSizer* wxOrvTestTAVECDialog(wxWindow* parent, bool callFit, bool setSizer);
// Results 10051, Save 10052, Back 10053, gauge 10054, Start 10055.
wxSizer* wxOrvTestSWOPDialog(wxWindow* parent, bool callFit, bool setSizer);
// Profile choice 10109, gauge 10110, the values 10111 to 10120, the age
// note 10121 and Activate 10122.
wxSizer* wxOrvSelectProfileDialog(wxWindow* parent, bool callFit, bool setSizer);
// Current profile 10292, simulation choice 10293, gauge 10294, Activate 10295.
wxSizer* wxOrv3DLUTDialog(wxWindow* parent, bool callFit, bool setSizer);

#endif
