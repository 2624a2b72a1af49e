/*
 * Checks the file, folder, date, tick-count and mutex functions of ZtSystem against direct POSIX
 * and standard library calls. The date and tick tests install a fake source through a scoped
 * object, then read again after the scope to see that the real clock is back. The fake tick clock
 * answers from the global gFakeNow, so a test sets that variable before it reads the count.
 */
#include "ZtSystem/ZtSystem.h"

#include <pthread.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <ctime>
#include <filesystem>
#include <string>

#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "ZtIO/ZtFileLocation.h"
#include "support/ZtTestKit.h"

namespace ztsystem_test {

ZtFileSpec SpecOf(const std::string& path) {
  return ZtFileSpec(ZtString(path.c_str()));
}

ZtDate LocalNow() {
  const time_t now = std::time(nullptr);
  tm local{};
  // tm_year counts from 1900 and tm_mon from 0, so October 2009 arrives as 109 and 9 and needs
  // both corrections below.
  localtime_r(&now, &local);
  return ZtDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                local.tm_sec);
}

TEST(ZtSystemTest, FileExistsWhenItCanBeRead) {
  zttest::TempHome home;
  EXPECT_TRUE(ZtSystem::FileExists(SpecOf(home.WriteFile("here.txt", "x"))));
  EXPECT_FALSE(ZtSystem::FileExists(SpecOf(home.Path("absent.txt"))));
  EXPECT_FALSE(ZtSystem::FileExists(ZtFileSpec()));
}

TEST(ZtSystemTest, SetWorkingDirChangesFolderOrFails) {
  zttest::TempHome home;
  std::filesystem::create_directories(home.Path("work"));
  // The working directory belongs to the whole process, so it is saved here and put back at the
  // end; otherwise later tests would run inside this temporary folder.
  char saved[PATH_MAX];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  ZtSystem::SetWorkingDir(SpecOf(home.Path("work/")));
  EXPECT_TRUE(std::filesystem::exists("."));
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(home.Path("work")));
  EXPECT_ZT_ERROR(ZtSystem::SetWorkingDir(SpecOf(home.Path("missing"))), ZtErr::SystemError);
  ASSERT_EQ(chdir(saved), 0);
}

TEST(ZtSystemTest, GetDateIsLocalTimeWithoutOffset) {
  // Reading the local time on both sides keeps the test valid when a second passes between the
  // calls: the date only has to lie within the two.
  const ZtDate before = LocalNow();
  const ZtDate date = ZtSystem::GetDate();
  const ZtDate after = LocalNow();
  EXPECT_LE(before.cmp(date), 0);
  EXPECT_LE(date.cmp(after), 0);
  EXPECT_EQ(date.OffsetSign(), 0);
  EXPECT_EQ(date.OffsetHour(), 0);
  EXPECT_EQ(date.OffsetMinute(), 0);
}

ZtDate FakeDate() {
  return ZtDate(2009, 10, 23, 14, 5, 33);
}

TEST(ZtSystemTest, GetDateUsesItsReplaceableSource) {
  {
    const zttest::ScopedDateSource date(FakeDate);
    EXPECT_EQ(zttest::Bytes(ZtSystem::GetDate().GetFileNameString(true)), "20091023 14-05-33");
  }
  // Restored: the local clock again (later than the fake date).
  EXPECT_EQ(ZtSystem::GetDate().cmp(FakeDate()), 1);
  // Null restores the local clock and answers the source it replaced.
  ZtSystem::SetDateSource(FakeDate);
  // FakeDate was installed just above without a scoped object, so this call is also what removes
  // it again for later tests.
  EXPECT_EQ(ZtSystem::SetDateSource(nullptr), &FakeDate);
  EXPECT_EQ(ZtSystem::GetDate().cmp(FakeDate()), 1);
}

uint64_t gFakeNow = 0;
uint64_t FakeClock() {
  return gFakeNow;
}

TEST(ZtSystemTest, TickCountUsesItsReplaceableClock) {
  const uint64_t first = ZtSystem::TickCount();
  EXPECT_LE(first, ZtSystem::TickCount());  // monotonic

  {
    const zttest::ScopedTickSource clock(FakeClock);
    gFakeNow = 5000;
    EXPECT_EQ(ZtSystem::TickCount(), 5000u);
    EXPECT_EQ(ZtSystem::TickCountSince(4800), 200u);
    // With two arguments the second stands in for the current count: 1500 - 1000 = 500, whatever
    // the clock says.
    EXPECT_EQ(ZtSystem::TickCountSince(1000, 1500), 500u);
    EXPECT_EQ(ZtSystem::TickCountSince(1500, 700), 700u);  // a wrapped count answers now
  }
  EXPECT_GE(ZtSystem::TickCount(), first);
}

TEST(ZtSystemTest, MutexLocksAndIsDestroyed) {
  void* mutex = ZtCreateMutex();
  ASSERT_NE(mutex, nullptr);
  ZtLockMutex(mutex);
  // EBUSY, though this same thread holds the lock, shows that the mutex is not recursive.
  EXPECT_EQ(pthread_mutex_trylock(static_cast<pthread_mutex_t*>(mutex)), EBUSY);
  ZtUnlockMutex(mutex);
  // A successful trylock takes the mutex, hence the second unlock: destroying a locked pthread
  // mutex is undefined.
  EXPECT_EQ(pthread_mutex_trylock(static_cast<pthread_mutex_t*>(mutex)), 0);
  ZtUnlockMutex(mutex);
  ZtDestroyMutex(mutex);
  ZtLockMutex(nullptr);
  ZtUnlockMutex(nullptr);
  ZtDestroyMutex(nullptr);
}

}  // namespace ztsystem_test
