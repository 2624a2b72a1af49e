#ifndef TESTS_FUZZ_ZTPHOSHORSFUZZCHECK_H
#define TESTS_FUZZ_ZTPHOSHORSFUZZCHECK_H

// What the phosphor-set fuzz target and its corpus test check for one
// "DefaultPhosphors.txt" text: the data base reads or raises a ZtError; the
// sets read from it never throw, and every set holds three Yxy primaries at
// Y 100 that write back as text.

#include <string>

#include "MCLib/ZtPhoshors.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "ZtData/ZtDataBase.h"

namespace ztphoshorsfuzz {

// False when an invariant breaks; *count, when given, is the number of sets.
inline bool Check(const std::string& bytes, int* count = nullptr) {
  if (count) *count = 0;
  ZtDataBase db;
  try {
    db.ReadFromString(ZtString(bytes.data(), static_cast<long>(bytes.size()), true));
  } catch (const ZtError&) {
    return true;
  }
  ZtPhoshors sets;
  try {
    sets.Read(db);
  } catch (...) {
    return false;  // reading the sets never throws
  }
  for (int i = 0; i < sets.Count(); ++i) {
    ZtString name;
    ZtVector primaries[3];
    sets.Get(i, name, primaries[0], primaries[1], primaries[2]);
    for (const ZtVector& p : primaries) {
      if (p.GetDim() != 3 || p.GetType() != ZtSpace::Yxy || p[0] != 100) return false;
    }
    ZtString text;
    sets.Get(i, name, text);
    if (text.isEmpty()) return false;
  }
  if (count) *count = sets.Count();
  return true;
}

}  // namespace ztphoshorsfuzz

#endif
