/*
 * Turns an (index, text) pair into one change of a list. Choices, list boxes and, for indexes from
 * 0 up, combo boxes share SelectItems; list controls follow their own branch, since their rows are
 * handled through other calls. Negative indexes are dealt with first, then an empty text selects
 * and any other text replaces or adds an entry.
 */
#include "framework/ZtwxSelect.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>

#include "ZtCore/ZtDebug.h"
#include "framework/ZtwxItem.h"

namespace {

// Keeps the first k items; nothing for a negative k or one beyond the list.
template <class Items>
void CutTo(Items* items, int count, long k, void (*remove)(Items*, int)) {
  // A k equal to the count is turned away too, as there is nothing to cut. With 5 items and k 2,
  // items 4, 3 and 2 go in that order; working from the end keeps the indexes still to be removed
  // valid.
  if (k < 0 || k > count - 1) return;
  for (int i = count - 1; i >= k; --i) remove(items, i);
}

bool FillRefused(int index, int count) {
  // With 5 items, index 10005 is still accepted and 10006 refused. An index inside the list gives
  // a negative difference and passes.
  if (index - count <= kZtwxMaxFill) return false;
  ZtDebugPrintfImpl(0, "List index %d lies more than %d items past the end (%d items): ignored\n", index,
                    kZtwxMaxFill, count);
  return true;
}

// The choice and list box rules, on the toolkit's common item container.
void SelectItems(wxControlWithItems* items, int index, const ZtString& text) {
  const int n = static_cast<int>(items->GetCount());
  if (index == -2) {
    CutTo<wxControlWithItems>(items, n, text.atol(), [](wxControlWithItems* c, int i) { c->Delete(static_cast<unsigned>(i)); });
    return;
  }
  if (index == -1) {
    items->Clear();
    return;
  }
  if (index < 0 || FillRefused(index, n)) return;
  while (static_cast<int>(items->GetCount()) < index) items->Append(" ");
  const wxString wanted = ZtStringTowxString(text);
  if (text.isEmpty()) {
    if (index < static_cast<int>(items->GetCount())) items->SetSelection(index);
  } else if (index < n) {
    if (items->GetString(static_cast<unsigned>(index)) != wanted) {
      // Noted before the text is replaced, so that a selected entry can be selected again and
      // redrawn with its new words.
      const bool selected = items->GetSelection() == index;
      items->SetString(static_cast<unsigned>(index), wanted);
      if (selected) {
        items->SetSelection(index);
        items->Refresh();
      }
    }
  } else {
    // The filling loop has brought the count up to index, so the text lands exactly there: with 2
    // items and index 4, blanks become items 2 and 3 and the text item 4.
    items->Append(wanted);
  }
  // n is the count from before the call, so a list that already had items keeps its selection.
  if (n == 0 && items->GetCount() > 0) items->SetSelection(0);
}

}  // namespace

void ZtwxSelectChoice(wxChoice* choice, int index, const ZtString& text) {
  if (choice) SelectItems(choice, index, text);
}

void ZtwxSelectListBox(wxListBox* list, int index, const ZtString& text) {
  if (list) SelectItems(list, index, text);
}

void ZtwxSelectComboBox(wxComboBox* combo, int index, const ZtString& text) {
  if (!combo) return;
  if (index < 0) {
    combo->Clear();
    return;
  }
  SelectItems(combo, index, text);
}

void ZtwxSelectListCtrl(wxListCtrl* list, int index, const ZtString& text) {
  if (!list) return;
  const int n = list->GetItemCount();
  if (index == -2) {
    CutTo<wxListCtrl>(list, n, text.atol(), [](wxListCtrl* c, int i) { c->DeleteItem(i); });
    return;
  }
  if (index == -1) {
    list->DeleteAllItems();
    return;
  }
  if (index < 0) return;
  if (text.isEmpty()) {
    ZtwxListCtrlSetSelection(list, index);
  } else if (index < n) {
    list->SetItem(index, 0, ZtStringTowxString(text));
  } else {
    const long at = list->InsertItem(index, ZtStringTowxString(text));
    if (at >= 0) list->SetItemData(at, index);
  }
}

void ZtwxListCtrlSetSelection(wxListCtrl* list, int index) {
  if (!list) return;
  const int count = list->GetItemCount();
  for (int i = 0; i < count; ++i) {
    const bool wanted = i == index;
    const bool selected = list->GetItemState(i, wxLIST_STATE_SELECTED) != 0;
    if (selected == wanted) continue;
    // The mask names both states but the value sets at most the selected one, which clears the
    // focus mark on each row changed.
    list->SetItemState(i, wanted ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    if (wanted) list->EnsureVisible(i);
  }
}
