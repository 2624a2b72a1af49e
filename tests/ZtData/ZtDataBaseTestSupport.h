#ifndef TESTS_ZTDATA_ZTDATABASETESTSUPPORT_H
#define TESTS_ZTDATA_ZTDATABASETESTSUPPORT_H

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "ZtData/ZtDataBase.h"
#include "ZtTestSupport.h"

namespace zttest {


inline ZtString Text(const std::string& s) {
  return ZtString(s.data(), static_cast<long>(s.size()), false);
}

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
    out += Bytes(db.GetIndexedName(i)) + "=" + Bytes(db.GetIndexedValue(i)) + ";";
    if (const ZtDataBase* sub = db.GetIndexedDB(i)) out += "{" + Dump(*sub) + "}";
  }
  return out;
}

// A fresh folder below the system's temporary folder, removed with its
// content at the end.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ztdb-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    mPath = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return mPath; }

 private:
  std::string mPath;
};

}  // namespace zttest

#endif
