#ifndef ZTAPPCLASSES_ZTERRORALERT_H
#define ZTAPPCLASSES_ZTERRORALERT_H

#include "ZtCore/ZtString.h"

class ZtError;

// The text a user reads when an error becomes an alert: what went wrong in
// words (the string tables' text for the error's code), the file it concerns
// where one is known, and what the raising place said about it (its own
// message and detail). The code, the source file and the line stay in the
// debug log, which ZtError::what() serves.
class ZtErrorAlert {
 public:
  // The alert's text, lines joined by "\n". A message error (code 72) is
  // already a finished text and comes back as it is.
  static ZtString Text(const ZtError& error);
  // The same without the line that names the file: for a place that already
  // shows which file it is about.
  static ZtString Reason(const ZtError& error);

  // The string-table key and English default of the words for a code;
  // codes without words of their own share the general failure's.
  static ZtString SentenceKey(unsigned long code);
  static const char* DefaultSentence(unsigned long code);
  // The key of the line that names the file ("File: %1").
  static constexpr const char* kFileKey = "ErrorFileText";
};

#endif
