/*
 * Marks the current entry of a navigation list by its label's font weight and colour, and gives
 * the entries' buttons spoken names. Entries hold only window ids, looked up below the parent on
 * each call, so a control that does not exist is skipped.
 */
#include "framework/ZtwxNavigation.h"

#include <wx/arrstr.h>
#include <wx/control.h>
#include <wx/font.h>
#include <wx/window.h>

#include <algorithm>

#include "framework/ZtwxItem.h"

void ZtwxNavigation::NewTrigger(const ZtwxNavigationTriggers& entry) {
  if (mCount >= kMaxEntries) return;
  mEntries[mCount++] = entry;
}

namespace {

// The width of a label's text, line by line, in a font.
int TextWidth(const wxWindow* label, const wxFont& font) {
  int widest = 0;
  // The '\0' switches off wxSplit's escape character, so a backslash in a label stays ordinary
  // text.
  for (const wxString& line : wxSplit(label->GetLabel(), '\n', '\0')) {
    int width = 0;
    int height = 0;
    label->GetTextExtent(line, &width, &height, nullptr, nullptr, &font);
    widest = std::max(widest, width);
  }
  return widest;
}

}  // namespace

void ZtwxNavigation::KeepRoomForHighlight() {
  if (!mParent) return;
  for (int i = 0; i < mCount; ++i) {
    wxWindow* label = mEntries[i].labelId != 0 ? mParent->FindWindow(mEntries[i].labelId) : nullptr;
    if (!label) continue;
    wxFont highlighted = label->GetFont();
    highlighted.SetWeight(static_cast<wxFontWeight>(mHighlightWeight));
    const wxSize least = label->GetMinSize();
    // The minimum width only grows, so repeated calls do no harm: an unset -1 with a bold text of
    // 80 gives 80, and a later text of 60 leaves it at 80.
    label->SetMinSize(wxSize(std::max(least.x, TextWidth(label, highlighted)), least.y));
  }
}

void ZtwxNavigation::SetText(int triggerId) {
  if (!mParent) return;
  KeepRoomForHighlight();
  if (mParent->FindWindow(triggerId)) {
    // Runs over unfilled slots too; their labelId of 0 skips them.
    for (const ZtwxNavigationTriggers& entry : mEntries) {
      wxWindow* label = entry.labelId != 0 ? mParent->FindWindow(entry.labelId) : nullptr;
      if (!label) continue;
      const bool current = entry.triggerId == triggerId;
      wxFont font = label->GetFont();
      // 90 and 92 are the toolkit's classic normal and bold weights.
      font.SetWeight(static_cast<wxFontWeight>(current ? mHighlightWeight : mNormalWeight));
      label->SetFont(font);
      label->SetForegroundColour(current ? mHighlightColour : mNormalColour);
    }
  }
  mParent->Layout();
}

void ZtwxNavigation::NameTriggers(const wxString& form) {
  if (!mParent) return;
  for (int i = 0; i < mCount; ++i) {
    wxWindow* button = mParent->FindWindow(mEntries[i].triggerId);
    const wxWindow* label = mEntries[i].labelId != 0 ? mParent->FindWindow(mEntries[i].labelId) : nullptr;
    if (!button || !label) continue;
    wxString words = wxControl::RemoveMnemonics(label->GetLabel());
    words.Replace("\n", " ");
    // One pass leaves blanks behind in longer runs (four become two), so it repeats until nothing
    // is replaced.
    while (words.Replace("  ", " ") > 0) {
    }
    wxString name = form;
    name.Replace("%1", words.Strip(wxString::both));
    ZtwxSetAccessibleName(button, name);
  }
}
