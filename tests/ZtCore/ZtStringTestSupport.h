#ifndef TESTS_ZTCORE_ZTSTRINGTESTSUPPORT_H
#define TESTS_ZTCORE_ZTSTRINGTESTSUPPORT_H

#include <gtest/gtest.h>

#include <string>

#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"

namespace zt_string_test {

// Errors are logged when raised; the string tests keep the output quiet.
class QuietTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mPrevious = ZtGetDebugLevelImpl();
    ZtSetDebugLevelImpl(-1);
  }
  void TearDown() override { ZtSetDebugLevelImpl(mPrevious); }

 private:
  int mPrevious = 0;
};

// The code of the ZtError that f raises, 0 when it raises none.
template <class F>
unsigned long ErrorOf(F f) {
  try {
    f();
  } catch (const ZtError& e) {
    return e.GetErr();
  }
  return 0;
}

// The content bytes of s, NULs included.
inline std::string Bytes(const ZtString& s) {
  return std::string(s.c_str(), static_cast<size_t>(s.length()));
}

}  // namespace zt_string_test

#endif
