#ifndef ZTDATA_ZTLISTOFLONG_H
#define ZTDATA_ZTLISTOFLONG_H

#include "ZtData/ZtList.h"

class ZtString;

// A list of longs with a text form: decimal numbers separated by one blank.
class ZtListOfLong : public ZtList<long> {
 public:
  // The elements from the front as "%ld", one blank between them; "" when
  // empty.
  ZtString GetString() const;
  // Empties the list as Clear does, then appends the value of every word of
  // text (words end at blank, TAB, CR, LF or NUL; a word that does not start
  // with a number gives 0).
  void SetString(const ZtString& text);
};

#endif
