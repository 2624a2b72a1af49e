#ifndef GUI_ORVANE_LAYOUTS_WXORVMAINGUIDE_H
#define GUI_ORVANE_LAYOUTS_WXORVMAINGUIDE_H

class wxSizer;
class wxWindow;

// The guide window's layout, a grid of three columns: the "Profiling"
// navigation column, the book 10156 with one placeholder page ("Seite") and
// the "Tools" column; below, the logo 10171 (made by the window beforehand;
// only placed here) and, under the book and the Tools column together, the
// information text 10172 and the colour calculator in two rows of two (K
// and RGB, XYZ and Yxy). Column 1 and row 1 take the extra space. With
// setSizer the top sizer becomes the parent's (and with callFit its size
// hints apply); it is returned either way.
wxSizer* wxOrvMainGuide(wxWindow* parent, bool callFit, bool setSizer);

// The placeholder page: one 200 x 200 spacer.
wxSizer* wxOrvDummyDialog(wxWindow* parent, bool callFit, bool setSizer);

#endif
