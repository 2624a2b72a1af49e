#include "ZtwxOrvRangeNote.h"

#include "framework/ZtwxAnnouncer.h"
#include "framework/ZtwxItem.h"

namespace {

constexpr int kInformationLine = 10172;

}  // namespace

void ZtwxOrvRangeNote::Refuse(wxWindow* scope, const Text& range) {
  ZtwxItem line(scope, kInformationLine);
  const ZtString shown = line.GetText();
  if (!mShown) mBefore = shown;
  line.SetText(ZtString(range.text), ZtString(range.key));
  // Told once as it appears, not again for each key typed while it stays.
  if (!mShown || !(line.GetText() == shown)) ZtwxAnnouncer::Say(scope, ZtStringTowxString(line.GetText()));
  mShown = true;
}

void ZtwxOrvRangeNote::Taken(wxWindow* scope) {
  if (!mShown) return;
  mShown = false;
  ZtwxItem(scope, kInformationLine).SetText(mBefore, 0);
}
