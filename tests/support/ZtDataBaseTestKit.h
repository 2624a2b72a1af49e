#ifndef TESTS_SUPPORT_ZTDATABASETESTKIT_H
#define TESTS_SUPPORT_ZTDATABASETESTKIT_H

// Helpers of the data base tests: building a base entry by entry and showing
// one as a line of text.

#include <string>

#include "ZtCore/ZtString.h"
#include "ZtData/ZtDataBase.h"
#include "support/ZtTestKit.h"

namespace zttest {

// Appends an entry at the end of the top level, also when the key is there
// already or holds "/".
inline void Append(ZtDataBase& db, const ZtString& key, const ZtString& value) {
  db.SetString("\x01append", value);
  db.SetIndexedName(db.GetCount() - 1, key);
}

// A base as one line: key=value; per entry, a sub-base in braces after its
// entry.
inline std::string Dump(const ZtDataBase& db) {
  std::string out;
  for (int i = 0; i < db.GetCount(); ++i) {
    out += Bytes(db.GetIndexedName(i));
    out += '=';
    out += Bytes(db.GetIndexedValue(i));
    out += ';';
    if (const ZtDataBase* sub = db.GetIndexedDB(i)) out += "{" + Dump(*sub) + "}";
  }
  return out;
}

}  // namespace zttest

#endif
