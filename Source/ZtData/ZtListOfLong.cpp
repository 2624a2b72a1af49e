/*
 * Turns a list of longs into blank-separated decimal text and back; reading empties the list first
 * and stops at the first empty word.
 */
#include "ZtData/ZtListOfLong.h"

#include "ZtCore/ZtString.h"

ZtString ZtListOfLong::GetString() const {
  ZtString text;
  ZtString number;
  for (int k = 0; k < GetCount(); ++k) {
    if (k > 0) text += ' ';
    text += number.ltoa((*this)[k]);
  }
  return text;
}

void ZtListOfLong::SetString(const ZtString& text) {
  Clear();
  long pos = 0;
  for (;;) {
    const ZtString word = text.ReadString(pos);
    if (word.isEmpty()) break;
    AddBack(word.atol());
  }
}
