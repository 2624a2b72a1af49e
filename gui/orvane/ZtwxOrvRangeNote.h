#ifndef GUI_ORVANE_ZTWXORVRANGENOTE_H
#define GUI_ORVANE_ZTWXORVRANGENOTE_H

#include "ZtCore/ZtString.h"

class wxWindow;

// The guide window's information line while a typed value is refused: it
// names the range the field takes (told to screen readers too), and once a
// value is taken it gets back what it said before the first refusal.
class ZtwxOrvRangeNote {
 public:
  // A range's text: its string-table key and its default wording.
  struct Text {
    const char* key;
    const char* text;
  };

  // scope: the guide window or a window inside it (the line is found there).
  void Refuse(wxWindow* scope, const Text& range);
  void Taken(wxWindow* scope);
  bool Shown() const { return mShown; }

 private:
  bool mShown = false;
  ZtString mBefore;
};

#endif
