#ifndef GUI_ORVANE_LAYOUTS_WXORVGAMUTPANELS_H
#define GUI_ORVANE_LAYOUTS_WXORVGAMUTPANELS_H

class wxSizer;
class wxWindow;

// The layouts of the two gamut pages. Each builds its controls into parent;
// with setSizer the sizer becomes the parent's (with callFit also its size
// hints); the top sizer is answered.

// Gamut view: the graph pane 10277 (made by the page beforehand; only
// placed here), the lightness slider 10278 (0 to 100), "Projection" 10279
// and, for slot k = 0, 1, 2, the check box 10280 + 4k, the colour button
// 10281 + 4k, the profile choice 10282 + 4k (one item "ChoiceItem") and the
// intent choice 10283 + 4k.
wxSizer* wxOrvGamutViewDialog(wxWindow* parent, bool callFit, bool setSizer);
// Gamut projection: the gamut pane 10135 and the toggles "View" 10136 and
// "Projection" 10137.
wxSizer* wxOrvGamutProjectionDialog(wxWindow* parent, bool callFit, bool setSizer);

#endif
