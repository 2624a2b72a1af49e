#ifndef GUI_FRAMEWORK_ZTWXSELECT_H
#define GUI_FRAMEWORK_ZTWXSELECT_H

#include "ZtCore/ZtString.h"

class wxChoice;
class wxComboBox;
class wxListBox;
class wxListCtrl;

// One convention for the (index, text) pair by which the library fills and
// selects lists: index -2 keeps the first k items (k the text's leading
// integer), -1 empties the list, 0 or more selects (empty text), replaces
// or appends (filling the gap with one-blank items; a choice or list box
// that was empty gets item 0 selected). A combo box empties on every
// negative index; a list control inserts without filling and selects
// nothing. Null controls, out-of-range selections, a negative k and a fill
// of more than kMaxFill items are ignored.
inline constexpr int kZtwxMaxFill = 10000;

void ZtwxSelectChoice(wxChoice* choice, int index, const ZtString& text);
void ZtwxSelectListBox(wxListBox* list, int index, const ZtString& text);
void ZtwxSelectComboBox(wxComboBox* combo, int index, const ZtString& text);
void ZtwxSelectListCtrl(wxListCtrl* list, int index, const ZtString& text);
// Row index selected alone (focus marks cleared) and scrolled into view; an
// index outside the list deselects every row.
void ZtwxListCtrlSetSelection(wxListCtrl* list, int index);

#endif
