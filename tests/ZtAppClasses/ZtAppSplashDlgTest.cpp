/*
 * Checks the splash window against a clock that the tests set by hand. FakeClock replaces the tick
 * source, and the window compares the time when a heartbeat arrives, so moving gNow alone does not
 * close it. The recorder holds its messages, and the diagnostic text tells whether it still
 * exists.
 */
#include "ZtAppClasses/ZtAppSplashDlg.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ZtAppClasses/ZtMessageCodes.h"
#include "support/ZtTestKit.h"
#include "support/ZtUIRecorder.h"

namespace ztappsplashdlg_test {

using Msg = zttest::UIRecorder::Message;

uint64_t gNow = 0;
uint64_t FakeClock() {
  return gNow;
}

bool Registered(const char* className) {
  return std::string(ZtCommObject::GetDiagnostic().c_str()).find(className) != std::string::npos;
}

void Heartbeat() {
  ZtCommObject::ProcessObjectList(ZtMessage(ZtHeartbeat, 0, 0));
}

class ZtAppSplashDlgTest : public zttest::QuietTest {
 protected:
  // Runs after the clock and the recorder are in place and before a splash window reads its
  // starting time.
  void SetUp() override { gNow = 10000; }
  zttest::ScopedTickSource clock{FakeClock};
  zttest::UIRecorder ui;
};

TEST_F(ZtAppSplashDlgTest, ClosesItselfOnTheFirstHeartbeatAfterItsTime) {
  auto* splash = new ZtAppSplashDlg(5000);
  const long id = splash->GetRefID();
  EXPECT_EQ(id, reinterpret_cast<long>(splash));
  splash->Init();
  EXPECT_EQ(ui.Sent(), (std::vector<Msg>{{ZtSplash, 0, id, "", 0}}));

  // The limit itself counts as reached: started at 10000 with 5000 ms, the window survives the
  // heartbeat at 14999 and closes on the one at 15000.
  for (const uint64_t elapsed : {0u, 1u, 4999u}) {
    gNow = 10000 + elapsed;
    Heartbeat();
    ASSERT_TRUE(Registered("ZtAppSplashDlg")) << elapsed << " ms";
  }
  EXPECT_EQ(ui.Sent().size(), 1u);
  gNow = 15000;
  Heartbeat();
  EXPECT_FALSE(Registered("ZtAppSplashDlg"));
  EXPECT_EQ(ui.Sent().back(), (Msg{ZtClose, id, 0, "", 0}));
}

TEST_F(ZtAppSplashDlgTest, TheCloseMessageEndsItEarly) {
  auto* splash = new ZtAppSplashDlg(5000);
  splash->Init();
  const long id = splash->GetRefID();
  // The library's shut-down closes every window with 1101 to all.
  ZtCommObject::ProcessObjectList(ZtMessage(ZtClose, 0, 0));
  EXPECT_FALSE(Registered("ZtAppSplashDlg"));
  EXPECT_EQ(ui.SentOf(ZtClose), (std::vector<Msg>{{ZtClose, id, 0, "", 0}}));
}

}  // namespace ztappsplashdlg_test
