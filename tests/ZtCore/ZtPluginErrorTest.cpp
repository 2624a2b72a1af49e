// An error raised inside a plug-in (its own copy of the core, hidden symbols)
// reaches the host's handler as a ZtError.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "ZtCore/ZtError.h"
#include "support/ZtTestKit.h"

namespace ztpluginerror_test {

class ZtPluginErrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = std::string(ZT_TEST_PLUGIN_DIR) + "/ZtThrowingPlugin.so";
    // RTLD_NOW makes an unresolved function fail here instead of at its first call. RTLD_LOCAL
    // keeps the plug-in's symbols out of the lookup for libraries loaded later.
    mHandle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(mHandle, nullptr) << dlerror();
  }
  void TearDown() override {
    // TearDown also runs after the assertion in SetUp has failed, and then there is no handle to
    // close.
    if (mHandle) dlclose(mHandle);
  }
  template <class F>
  F Symbol(const char* name) {
    // A missing name gives a null pointer, which has to be checked before the call.
    return reinterpret_cast<F>(dlsym(mHandle, name));
  }

  void* mHandle = nullptr;
};

TEST_F(ZtPluginErrorTest, ErrorFromPluginIsCaughtInHost) {
  auto raise = Symbol<void (*)(unsigned long)>("ZtTestPluginRaise");
  ASSERT_NE(raise, nullptr);
  {
    const ZtError e = zttest::ErrorOf([&] { raise(ZtErr::FormatErr); });
    EXPECT_EQ(e.GetErr(), ZtErr::FormatErr);
    EXPECT_STREQ(e.GetErrName(), "FormatErr");
    EXPECT_STREQ(e.GetFileName(), "ThrowingPlugin.cpp");
  }
}

TEST_F(ZtPluginErrorTest, PluginKeepsItsOwnLastError) {
  auto raise = Symbol<void (*)(unsigned long)>("ZtTestPluginRaise");
  auto last = Symbol<unsigned long (*)()>("ZtTestPluginLastError");
  ASSERT_NE(last, nullptr);
  // Clears the host's record first, so that the final 0 shows the raise was recorded only on the
  // plug-in's side.
  ZtLastError() = ZtError();
  EXPECT_ZT_ERROR(raise(ZtErr::DivZero), ZtErr::DivZero);
  EXPECT_EQ(last(), ZtErr::DivZero);
  EXPECT_EQ(ZtLastError().GetErr(), 0u);
}

TEST_F(ZtPluginErrorTest, OnlyEntryFunctionsAreExported) {
  EXPECT_EQ(dlsym(mHandle, "_Z11ZtErrorNamem"), nullptr);  // ZtErrorName stays hidden
}

}  // namespace ztpluginerror_test
