#ifndef TESTS_ZTCORE_ZTSTRINGTESTSUPPORT_H
#define TESTS_ZTCORE_ZTSTRINGTESTSUPPORT_H

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "ZtTestSupport.h"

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

using zttest::Bytes;

// The code of the ZtError that f raises, 0 when it raises none.
template <class F>
unsigned long ErrorOf(F&& f) {
  return zttest::ErrorCode(std::forward<F>(f));
}

}  // namespace zt_string_test

#endif
