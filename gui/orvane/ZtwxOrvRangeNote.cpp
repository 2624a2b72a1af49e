#include "ZtwxOrvRangeNote.h"

#include "framework/ZtwxItem.h"

namespace {

constexpr int kInformationLine = 10172;

}  // namespace

void ZtwxOrvRangeNote::Refuse(wxWindow* scope, const Text& range) {
  ZtwxItem line(scope, kInformationLine);
  if (!mShown) mBefore = line.GetText();
  mShown = true;
  line.SetText(ZtString(range.text), ZtString(range.key));
}

void ZtwxOrvRangeNote::Taken(wxWindow* scope) {
  if (!mShown) return;
  mShown = false;
  ZtwxItem(scope, kInformationLine).SetText(mBefore, 0);
}
