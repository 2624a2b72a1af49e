// The monitor measuring windows driven by heartbeats on a test clock, with
// the Virtual Device and the monitor test instruments, the GUI recorded.

#include "ZtAppClasses/ZtAppMeasMonitor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorType.h"
#include "ZtMath/ZtMatrix.h"
#include "support/ZtMeasWindowHost.h"
#include "support/ZtTestKit.h"

namespace ztappmeasmonitor_test {

using zttest::MeasWindowHost;

uint64_t& Now() {
  static uint64_t now = 0;
  return now;
}
uint64_t Clock() {
  return Now();
}

ZtMatrix Grays(int count) {
  ZtMatrix colors(3, count, ZtSpace::RGB);
  for (int c = 0; c < count; ++c) {
    for (int r = 0; r < 3; ++r) colors(r, c) = 40.0 * c;
  }
  return colors;
}

std::vector<long> Data(const std::vector<zttest::GuiMessage>& messages) {
  std::vector<long> data;
  for (const auto& m : messages) data.push_back(m.data);
  return data;
}

class MeasMonitorTest : public zttest::QuietTest {
 protected:
  MeasMonitorTest() : clock(&Clock) {
    Now() = 100000;
    MeasWindowHost::UseDevice("Virtual Device");
  }
  // The GUI's heartbeat, every 250 ms.
  void Beat(int count = 1) {
    for (int i = 0; i < count; ++i) {
      Now() += 250;
      MeasWindowHost::Deliver(ZtHeartbeat, 0);
    }
  }
  zttest::ScopedTickSource clock;
  MeasWindowHost host;
};

TEST_F(MeasMonitorTest, InitOpensTheDialogAndTellsTheInterval) {
  auto* window = new ZtAppMeasMonitor(0);
  window->Init(nullptr);
  const auto opens = host.SentOf(ZtMeasureMonitorOpen);
  ASSERT_EQ(opens.size(), 1u);
  EXPECT_EQ(opens[0].target, 0);
  EXPECT_EQ(opens[0].data, window->GetRefID());
  const auto intervals = host.SentOf(ZtMeasureMonitorInterval);
  ASSERT_EQ(intervals.size(), 1u);
  EXPECT_EQ(intervals[0].target, window->GetRefID());
  EXPECT_EQ(intervals[0].data, 0);
  window->Delete();

  auto* own = new ZtAppMeasMonitor(4242);
  own->Init(nullptr);
  EXPECT_EQ(host.SentOf(4242).size(), 1u);
  own->Delete();
}

// Interval 0: one patch per heartbeat, progress before each (per mille of
// n + 1); with no interval to wait the heartbeat that measured the last
// patch also ends the run and closes the window.
TEST_F(MeasMonitorTest, IntervalZeroMeasuresOnePatchPerHeartbeatAndCloses) {
  auto* window = new ZtAppMeasMonitor(0);
  window->NewRef();
  window->Init(nullptr);
  window->SetColors(Grays(3), 0, ZtMatrix());
  host.ClearSent();
  MeasWindowHost::Deliver(ZtMeasureMonitorStartStop, window->GetRefID());
  ASSERT_EQ(window->GetActIndex(), 0);
  EXPECT_EQ(host.SentOf(ZtMeasureMonitorStartStopName).back().text, "Stop");
  for (int i = 1; i <= 2; ++i) {
    Beat();
    EXPECT_EQ(window->GetActIndex(), i);
    EXPECT_EQ(window->GetMeasuredColors().Width(), i);
  }
  EXPECT_TRUE(host.SentOf(ZtClose).empty());
  Beat();
  EXPECT_EQ(window->GetActIndex(), -1);
  EXPECT_EQ(host.SentOf(ZtClose).size(), 1u);
  EXPECT_EQ(Data(host.SentOf(ZtMeasureMonitorProgress)), (std::vector<long>{0, 250, 500, 0}));
  EXPECT_EQ(window->GetMeasuredColors().Width(), 3);
  window->Delete();
}

// Interval 2000 ms: no measurement before the interval has passed, and the
// last patch stays for one interval before the window closes.
TEST_F(MeasMonitorTest, IntervalTwoSecondsPacesTheRunAndItsEnd) {
  auto* window = new ZtAppMeasMonitor(0);
  window->NewRef();
  window->Init(nullptr);
  MeasWindowHost::Deliver(ZtMeasureMonitorInterval, window->GetRefID(), 2000);
  EXPECT_EQ(window->GetInterval(), 2000u);
  window->SetColors(Grays(2), 0, ZtMatrix());
  window->Start();
  Beat();  // t 250: the first patch is due at once
  EXPECT_EQ(window->GetActIndex(), 1);
  Now() += 1750;
  Beat();  // t 2250: exactly the interval is not more than it
  EXPECT_EQ(window->GetActIndex(), 1);
  Beat();  // t 2500
  EXPECT_EQ(window->GetActIndex(), 2);
  Now() += 1500;
  Beat();  // t 4250: the last patch stays one interval
  EXPECT_TRUE(host.SentOf(ZtClose).empty());
  Beat();  // t 4500: the interval has passed
  EXPECT_EQ(host.SentOf(ZtClose).size(), 1u);
  const auto progress = Data(host.SentOf(ZtMeasureMonitorProgress));
  EXPECT_EQ(progress, (std::vector<long>{0, 333, 0}));
  window->Delete();
}

TEST_F(MeasMonitorTest, TheButtonStopsARunAndStartsItAgainAtTheFirstPatch) {
  auto* window = new ZtAppMeasMonitor(0);
  window->Init(nullptr);
  window->SetColors(Grays(4), 0, ZtMatrix());
  const long id = window->GetRefID();
  MeasWindowHost::Deliver(ZtMeasureMonitorStartStop, id);
  Beat(2);
  EXPECT_EQ(window->GetActIndex(), 2);
  host.ClearSent();
  MeasWindowHost::Deliver(ZtMeasureMonitorStartStop, id);
  EXPECT_EQ(window->GetActIndex(), -1);
  const auto labels = host.SentOf(ZtMeasureMonitorStartStopName);
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0].data, 6);
  EXPECT_EQ(labels[0].text, "Start");
  EXPECT_EQ(Data(host.SentOf(ZtMeasureMonitorProgress)), (std::vector<long>{0}));
  MeasWindowHost::Deliver(ZtMeasureMonitorStartStop, id);
  EXPECT_EQ(window->GetActIndex(), 0);
  window->Delete();
}

TEST_F(MeasMonitorTest, AFailingInstrumentStopsTheRunAndTheWindowStays) {
  MeasWindowHost::UseDevice("Test Button Meter");
  host.Devices().Configure("Test Button Meter", "FailMeasure", "60");
  host.Devices().Configure("Test Button Meter", "FailCount", "99");
  auto* window = new ZtAppMeasMonitor(0);
  window->Init(nullptr);
  window->SetColors(Grays(2), 0, ZtMatrix());
  window->Start();
  Beat();
  EXPECT_EQ(window->GetActIndex(), -1);
  EXPECT_TRUE(window->IsRegistered());
  EXPECT_TRUE(host.SentOf(ZtClose).empty());
  window->Delete();
}

// 3 measurements at each of 2 points: the button starts, three heartbeats
// measure a point, the window pauses on the next point; the button goes on,
// and after the last measurement the window closes and tells its owner.
TEST_F(MeasMonitorTest, FullScreenRunPausesAfterEachPointAndClosesAtTheEnd) {
  auto* window = new ZtAppMeasFullMonitor();
  window->NewRef();
  window->SetMeasurementsPerPoint(3);
  window->SetMeasurementCount(2);
  window->SetMeasurementMethod(static_cast<CertModes>(1));
  window->InitMonitor(nullptr, 1);
  const long id = window->GetRefID();
  const auto opens = host.SentOf(ZtOpenFullMoniMeasure);
  ASSERT_EQ(opens.size(), 1u);
  EXPECT_EQ(opens[0].data, id);
  EXPECT_EQ(opens[0].text, "1");
  const auto methods = host.SentOf(ZtSetMonitorMeasureMethod);
  ASSERT_EQ(methods.size(), 1u);
  EXPECT_EQ(methods[0].data, 2);
  EXPECT_EQ(methods[0].data2, 1);
  EXPECT_EQ(Data(host.SentOf(ZtSetMonitorMeasurePoint)), (std::vector<long>{0}));
  window->SetColors(Grays(6), 0, ZtMatrix());
  window->SetOption(ZtAppMeasWindowBase::kNotifyEnd, 0);

  host.ClearSent();
  Beat();
  EXPECT_EQ(window->GetActIndex(), 0) << "nothing before the button";
  MeasWindowHost::Deliver(ZtMeasureMonitorStartStop, id);
  EXPECT_TRUE(window->IsRunning());
  Beat(3);
  EXPECT_EQ(window->GetActIndex(), 3);
  EXPECT_FALSE(window->IsRunning());
  EXPECT_EQ(host.SentOf(ZtMeasureMonitorStartStopName).back().text, "Measure");
  EXPECT_EQ(Data(host.SentOf(ZtSetMonitorMeasurePoint)), (std::vector<long>{0, 0, 1}));
  Beat(2);
  EXPECT_EQ(window->GetActIndex(), 3) << "paused until the button";

  MeasWindowHost::Deliver(ZtMeasureMonitorStartStop, id);
  Beat(3);
  EXPECT_EQ(window->GetMeasuredColors().Width(), 6);
  EXPECT_EQ(host.SentOf(ZtClose).size(), 1u);
  window->Delete();
}

TEST_F(MeasMonitorTest, MethodFromTheGuiIsStoredSilently) {
  auto* window = new ZtAppMeasFullMonitor();
  window->Init(nullptr);
  host.ClearSent();
  MeasWindowHost::Deliver(ZtSetMonitorMeasureMethod, window->GetRefID(), 25, std::string(), 1);
  EXPECT_EQ(window->GetMeasurementCount(), 25);
  EXPECT_EQ(window->GetMeasurementMethod(), 1);
  EXPECT_TRUE(host.Sent().empty());
  window->Delete();
}

TEST_F(MeasMonitorTest, MeasurementsPerPointBelowOneAreRefused) {
  auto* window = new ZtAppMeasFullMonitor();
  for (const int count : {0, -3}) EXPECT_ZT_ERROR(window->SetMeasurementsPerPoint(count), ZtErr::ArgErr);
  EXPECT_EQ(window->GetMeasurementsPerPoint(), 1);
  window->Delete();
}

TEST_F(MeasMonitorTest, AFailingInstrumentStopsAFullScreenRunWithoutClosing) {
  MeasWindowHost::UseDevice("Test Button Meter");
  host.Devices().Configure("Test Button Meter", "FailMeasure", "60");
  auto* window = new ZtAppMeasFullMonitor();
  window->SetMeasurementsPerPoint(2);
  window->Init(nullptr);
  window->SetColors(Grays(4), 0, ZtMatrix());
  window->Start();
  Beat();
  EXPECT_FALSE(window->IsRunning());
  EXPECT_TRUE(window->IsRegistered());
  EXPECT_EQ(window->GetActIndex(), 0);
  // The user starts again: the instrument measures now.
  window->Start();
  Beat(2);
  EXPECT_EQ(window->GetActIndex(), 2);
  window->Delete();
}

}  // namespace ztappmeasmonitor_test
