#include "framework/ZtwxNavigation.h"

#include <wx/font.h>
#include <wx/window.h>

#include "framework/ZtwxItem.h"

void ZtwxNavigation::NewTrigger(const ZtwxNavigationTriggers& entry) {
  if (mCount >= kMaxEntries) return;
  mEntries[mCount++] = entry;
}

void ZtwxNavigation::SetText(int triggerId) {
  if (!mParent) return;
  if (mParent->FindWindow(triggerId)) {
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

void ZtwxNavigation::NameTriggers() {
  if (!mParent) return;
  for (int i = 0; i < mCount; ++i) {
    wxWindow* button = mParent->FindWindow(mEntries[i].triggerId);
    const wxWindow* label = mEntries[i].labelId != 0 ? mParent->FindWindow(mEntries[i].labelId) : nullptr;
    if (button) ZtwxNameAfterLabel(button, label);
  }
}
