#include "ZtCore/ZtProcessRecord.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtIO/ZtDebugStreamOutput.h"

// ZtReleaseProcessRecords releases every record of the test program's copy of
// the core, so each case runs it in a child process of its own (EXPECT_EXIT):
// the child exits with 0 when all its checks hold, else with the number of
// the first failed check.
namespace ztprocessrecord_test {

std::atomic<int> gLive{0};

struct Counted {
  Counted() { ++gLive; }
  ~Counted() { --gLive; }
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;
  int value = 0;
};

constinit ZtProcessRecord<Counted> gCounted;

std::atomic<int> gDisposed{0};

void DisposeCounted(Counted* object) {
  ++gDisposed;
  delete object;
}

constinit ZtProcessRecord<Counted, DisposeCounted> gDisposedByFunc;

// A release that uses gCounted after gCounted was released: armed before
// gCounted is made, it runs after it (the latest armed goes first).
void UseCounted(ZtProcessRelease& /*release*/) {
  gCounted.Get().value = 7;
}

constinit ZtProcessRelease gUsesCounted(&UseCounted);

// A release that arms itself again each time it runs.
std::atomic<int> gRearmRuns{0};

void Rearm(ZtProcessRelease& release) {
  ++gRearmRuns;
  release.Arm();
}

constinit ZtProcessRelease gRearming(&Rearm);

void Check(bool holds, int number) {
  if (!holds) std::_Exit(number);
}

void ReleaseMakesAnew() {
  Counted& first = gCounted.Get();
  first.value = 5;
  Check(&gCounted.Get() == &first, 1);
  Check(gLive == 1, 2);
  ZtReleaseProcessRecords();
  Check(gLive == 0, 3);
  Check(gCounted.Get().value == 0, 4);  // made anew, not the freed one
  Check(gLive == 1, 5);
  ZtReleaseProcessRecords();
  Check(gLive == 0, 6);
  std::_Exit(0);
}

void ReleaseUsesDisposeFunction() {
  gDisposedByFunc.Get();
  ZtReleaseProcessRecords();
  Check(gDisposed == 1, 1);
  Check(gLive == 0, 2);
  ZtReleaseProcessRecords();  // nothing left to dispose
  Check(gDisposed == 1, 3);
  std::_Exit(0);
}

void RecordMadeAgainDuringReleaseIsReleased() {
  gUsesCounted.Arm();
  gCounted.Get();
  ZtReleaseProcessRecords();
  Check(gLive == 0, 1);
  std::_Exit(0);
}

void SelfArmingReleaseEnds() {
  gRearming.Arm();
  ZtReleaseProcessRecords();
  Check(gRearmRuns > 1, 1);
  std::_Exit(0);
}

void ConcurrentFirstUseKeepsOne() {
  std::vector<std::thread> threads;
  std::atomic<Counted*> seen[8] = {};
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&seen, i] { seen[i] = &gCounted.Get(); });
  }
  for (std::thread& thread : threads) thread.join();
  for (const std::atomic<Counted*>& one : seen) Check(one.load() == &gCounted.Get(), 1);
  Check(gLive == 1, 2);  // the losers' objects were given up
  ZtReleaseProcessRecords();
  Check(gLive == 0, 3);
  std::_Exit(0);
}

// The core's own records: the debug output, the last error and the settings
// go back to their first state and work again after a release.
void CoreRecordsWorkAfterRelease() {
  ZtStream* before = ZtGetDefaultOutputStream();
  Check(ZtGetDebugOutputImpl() == before, 1);
  ZtSetDebugLevelImpl(0);
  { const ZtError recorded(ZtErr::IndexError, "IndexError", __FILE__, __LINE__); }
  Check(ZtLastErrorCopy().GetErr() == ZtErr::IndexError, 2);
  ZtReleaseProcessRecords();
  Check(ZtLastErrorCopy().GetErr() == ZtErr::None, 3);
  Check(ZtGetDebugOutputImpl() == ZtGetDefaultOutputStream(), 4);
  ZtDebugPrintfImpl(0, "written after the release");
  std::_Exit(0);
}

}  // namespace ztprocessrecord_test

TEST(ZtProcessRecordTest, ReleaseFreesTheRecordAndTheNextUseMakesItAnew) {
  EXPECT_EXIT(ztprocessrecord_test::ReleaseMakesAnew(), ::testing::ExitedWithCode(0), "");
}

TEST(ZtProcessRecordTest, ReleaseGivesTheRecordUpThroughItsDisposeFunction) {
  EXPECT_EXIT(ztprocessrecord_test::ReleaseUsesDisposeFunction(), ::testing::ExitedWithCode(0), "");
}

TEST(ZtProcessRecordTest, RecordMadeAgainByALaterReleaseIsReleasedToo) {
  EXPECT_EXIT(ztprocessrecord_test::RecordMadeAgainDuringReleaseIsReleased(), ::testing::ExitedWithCode(0),
              "");
}

TEST(ZtProcessRecordTest, ReleaseThatKeepsArmingItselfDoesNotHoldUpTheRelease) {
  EXPECT_EXIT(ztprocessrecord_test::SelfArmingReleaseEnds(), ::testing::ExitedWithCode(0), "");
}

TEST(ZtProcessRecordTest, ConcurrentFirstUsesShareOneRecord) {
  EXPECT_EXIT(ztprocessrecord_test::ConcurrentFirstUseKeepsOne(), ::testing::ExitedWithCode(0), "");
}

TEST(ZtProcessRecordTest, CoreRecordsWorkAgainAfterRelease) {
  EXPECT_EXIT(ztprocessrecord_test::CoreRecordsWorkAfterRelease(), ::testing::ExitedWithCode(0), "");
}
