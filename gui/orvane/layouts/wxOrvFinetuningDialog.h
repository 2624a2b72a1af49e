#ifndef GUI_ORVANE_LAYOUTS_WXORVFINETUNINGDIALOG_H
#define GUI_ORVANE_LAYOUTS_WXORVFINETUNINGDIALOG_H

class wxSizer;
class wxWindow;

// The finetuning page's layout: the grey ladder 10013 (25 x 200) beside the
// curves diagram 10014 (200 x 200, growing); under them the spin controls
// 10015 to 10019 (-100 to 100, value 0, as wide as "-100" needs), each
// under its label 10310 to 10314 (the input level of its point,
// "Shadows (20 %)" to "White (100 %)"), spread evenly so that they stand
// under five points of the diagram where the page is wide enough for one
// row, wrapped into more on a narrower page; below, the check boxes 10020
// "Red", 10021 "Green" and 10022 "Blue" (ticked) and the button 10023
// "Reset", the page's default.
wxSizer* wxOrvFinetuningDialog(wxWindow* parent, bool callFit, bool setSizer);

// The page's least width with its five points in one row (0 for a page
// without them).
int wxOrvFinetuningOneRowWidth(wxWindow* page);

#endif
