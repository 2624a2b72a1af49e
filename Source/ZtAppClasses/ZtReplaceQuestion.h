#ifndef ZTAPPCLASSES_ZTREPLACEQUESTION_H
#define ZTAPPCLASSES_ZTREPLACEQUESTION_H

#include <functional>

#include "ZtCore/ZtString.h"

class ZtCommObject;
class ZtFileSpec;

// The one question asked before a file the user saved earlier (a profile, a
// report, results, support data) is replaced: "This file already exists! Do
// you want to overwrite it?", No the default, asked of the GUI by the object
// that writes. A file that does not exist is written without a question.
// The file chooser that named the file does not ask beside it.
class ZtReplaceQuestion {
 public:
  static constexpr const char* kQuestion = "This file already exists! Do you want to overwrite it?";
  // What a report's save that kept the earlier file says, its path for "%1".
  static constexpr const char* kReportKept = "The report was not saved: %1 holds an earlier file.";
  // What a report's save says once the file is written, its path for "%1".
  static constexpr const char* kReportSaved = "The report was saved as %1.";

  // true when the file does not exist or the user answered yes; a box
  // closed without an answer keeps the file.
  static bool MayReplace(ZtCommObject& asker, const ZtFileSpec& file);
  // The same where the GUI writes or asks itself: ask shows the question
  // (No the default) and says whether the answer was yes.
  static bool MayReplace(const ZtFileSpec& file, const std::function<bool(const ZtString& question)>& ask);
};

#endif
