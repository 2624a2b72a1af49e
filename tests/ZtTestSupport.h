#ifndef TESTS_ZTTESTSUPPORT_H
#define TESTS_ZTTESTSUPPORT_H

// Helpers every test folder uses.

#include <string>
#include <utility>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"

namespace zttest {

// The code of the ZtError that f raises; 0 when it raises none.
template <class F>
unsigned long ErrorCode(F&& f) {
  try {
    std::forward<F>(f)();
  } catch (const ZtError& e) {
    return e.GetErr();
  }
  return 0;
}

// The content bytes of s, NULs included.
inline std::string Bytes(const ZtString& s) { return std::string(s.c_str(), static_cast<size_t>(s.length())); }

}  // namespace zttest

#endif
