/*
 * Checks the objects that receive progress as a fraction from 0 to 1 and pass it on. The variants
 * map it into a share of a parent's range, replace it with a status text, hand it to a C callback,
 * or print it to a stream or the console. A recorder usually serves as the parent, so the tests
 * can compare exactly what arrived. Tests that depend on time run on a fake clock that only moves
 * when the fake sleep or the test itself moves it.
 */
#include "ZtIO/ZtProgress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtSystem/ZtSystem.h"
#include "support/ZtTestKit.h"

namespace ztprogress_test {

class Recorder : public ZtProgress {
 public:
  void DoProgress(double fraction) override { values.push_back(fraction); }
  void DoStatus(const ZtString& text) override { texts.emplace_back(text.c_str()); }
  std::vector<double> values;
  std::vector<std::string> texts;
};

// Throws either a library error or a plain int, the two cases that CallbackProc() turns into
// different return codes.
class Throwing : public ZtProgress {
 public:
  explicit Throwing(bool zt) : mZt(zt) {}
  void DoProgress(double) override {
    if (mZt) ZT_THROW(ZtErr::Cancel);
    throw 5;
  }

 private:
  bool mZt;
};

// A clock that the fake sleep moves on.
uint64_t gNow = 0;
uint64_t Clock() {
  return gNow;
}
void Sleep(unsigned long ms) {
  gNow += ms;
}

// Installs the fake sleep and puts the earlier one back at the end of the scope. Clock and sleep
// have to be replaced together: with a fake clock alone, a real sleep would pass without the clock
// moving.
class ScopedFakeTime {
 public:
  ScopedFakeTime() : mClock(Clock), mPreviousSleep(ZtSystem::SetSleepFunc(Sleep)) { gNow = 100000; }
  ~ScopedFakeTime() { ZtSystem::SetSleepFunc(mPreviousSleep); }

 private:
  zttest::ScopedTickSource mClock;
  ZtSystem::SleepFunc mPreviousSleep;
};

TEST(ZtProgressTest, CallbackProcDividesAsDoubles) {
  Recorder r;
  EXPECT_EQ(ZtProgress::CallbackProc(1, 4, &r), 0u);
  // Divided as whole numbers, both 1/4 and 3/4 would be 0.
  EXPECT_EQ(ZtProgress::CallbackProc(3, 4, &r), 0u);
  EXPECT_EQ(r.values, (std::vector<double>{0.25, 0.75}));
  // A total of 0 or less, or no receiver, is skipped and still answers 0 for success, so there is
  // no division by zero.
  EXPECT_EQ(ZtProgress::CallbackProc(5, 0, &r), 0u);
  EXPECT_EQ(ZtProgress::CallbackProc(5, -1, &r), 0u);
  EXPECT_EQ(ZtProgress::CallbackProc(5, 10, nullptr), 0u);
  EXPECT_EQ(r.values.size(), 2u);

  Throwing cancel(true);
  Throwing other(false);
  // The exception does not leave CallbackProc(): a library error comes back as its own code, 56
  // for Cancel, and the thrown int as 1.
  EXPECT_EQ(ZtProgress::CallbackProc(1, 2, &cancel), 56u);
  EXPECT_EQ(ZtProgress::CallbackProc(1, 2, &other), 1u);
}

TEST(ZtProgressTest, SubProgressMapsIntoItsShare) {
  Recorder parent;
  ZtSubProgress sub(&parent, 0.2, 0.6);
  // Half of the range from 0.2 to 0.6 is 0.2 + 0.5 * 0.4 = 0.4. GetProgress() also gives this
  // mapped value, not the 0.5 passed in.
  sub.DoProgress(0.5);
  ASSERT_EQ(parent.values.size(), 1u);
  EXPECT_DOUBLE_EQ(parent.values[0], 0.4);
  EXPECT_DOUBLE_EQ(sub.GetProgress(), 0.4);
  sub.DoStatus("busy");
  EXPECT_EQ(parent.texts, std::vector<std::string>{"busy"});

  ZtSubProgress orphan(nullptr, 0, 1);
  orphan.DoProgress(0.3);
  orphan.DoStatus("nobody");
  EXPECT_DOUBLE_EQ(orphan.GetProgress(), 0.3);
}

TEST(ZtProgressTest, WeightedStepsGiveBoundaries) {
  Recorder parent;
  ZtSubProgress sub(&parent, 0, 1);
  sub.NormalizeSteps();  // no entries: nothing
  // The weights 1, 1 and 2 add up to 4, so after normalizing the steps end at 1/4, 2/4 and 4/4.
  sub.AddStep(1);
  sub.AddStep(1);
  sub.AddStep(2);
  sub.NormalizeSteps();
  double min = -1;
  double max = -1;
  sub.SetStep(0);
  sub.GetMinMax(min, max);
  EXPECT_EQ(min, 0);
  EXPECT_EQ(max, 0.25);
  sub.NextStep();
  sub.GetMinMax(min, max);
  EXPECT_EQ(min, 0.25);
  EXPECT_EQ(max, 0.5);
  sub.SetStep(2);
  sub.GetMinMax(min, max);
  EXPECT_EQ(min, 0.5);
  EXPECT_EQ(max, 1);
  // Step 2 runs from 0.5 to 1, so its middle is 0.75 for the parent.
  sub.DoProgress(0.5);
  EXPECT_EQ(parent.values.back(), 0.75);
  sub.NextStep();  // after the last step
  sub.GetMinMax(min, max);
  EXPECT_EQ(min, 1);
  EXPECT_EQ(max, 1);
  // Three steps have the indexes 0 to 2. NextStep() may go past the last one, but asking for 3
  // directly is an error.
  EXPECT_ZT_ERROR(sub.SetStep(3), ZtErr::IndexError);
  EXPECT_ZT_ERROR(sub.SetStep(-1), ZtErr::IndexError);
  sub.ClearSteps();
  EXPECT_ZT_ERROR(sub.SetStep(0), ZtErr::IndexError);
}

TEST(ZtProgressTest, OneStepIsLeftAsItIs) {
  ZtSubProgress sub(nullptr, 0, 1);
  sub.AddStep(3);  // entries 0 and 3
  sub.NormalizeSteps();
  sub.SetStep(0);
  double min = -1;
  double max = -1;
  sub.GetMinMax(min, max);
  EXPECT_EQ(min, 0);
  // The weight of 3 does not show in the range, which still ends at 1.
  EXPECT_EQ(max, 1);
}

TEST(ZtProgressTest, SetNextMaxContinuesWhereThePartEnded) {
  Recorder parent;
  ZtSubProgress sub(&parent, 0, 0.5);
  sub.DoProgress(1);
  // The new range starts at the last value sent: 1 in the range 0 to 0.5 went out as 0.5.
  sub.SetNextMax(0.8);
  double min = -1;
  double max = -1;
  sub.GetMinMax(min, max);
  EXPECT_EQ(min, 0.5);
  EXPECT_EQ(max, 0.8);
  EXPECT_EQ(parent.values.back(), 0.5);  // the start of the new range

  ZtSubProgress fresh(&parent, 0.3, 0.5);
  fresh.SetNextMax(0.9);  // nothing reported: the stored value 0
  fresh.GetMinMax(min, max);
  // Not 0.3, because the constructor does not store its minimum as the current progress; only a
  // report does.
  EXPECT_EQ(min, 0);
  EXPECT_EQ(max, 0.9);
}

TEST(ZtProgressTest, TimedProgressMovesInFiftyMillisecondSteps) {
  ScopedFakeTime time;
  Recorder parent;
  ZtSubProgress sub(&parent, 0, 1);
  // Less than one step of 50 ms, so just the final value is sent.
  sub.DoTimedProgress(1, 49);
  EXPECT_EQ(parent.values, std::vector<double>{1});

  parent.values.clear();
  // Moves the start back to 0, since the timed move begins at the last value, which was 1. The
  // report this causes is cleared away as well.
  sub.DoProgress(0);
  parent.values.clear();
  sub.DoTimedProgress(0.8, 200);
  // Four steps of 50 ms (0.2, 0.4, 0.6, 0.8), then the final value.
  ASSERT_EQ(parent.values.size(), 5u);
  EXPECT_NEAR(parent.values[0], 0.2, 1e-9);
  EXPECT_NEAR(parent.values[1], 0.4, 1e-9);
  EXPECT_NEAR(parent.values[3], 0.8, 1e-9);
  // The target itself is sent last, so it can be compared exactly, unlike the stepped values,
  // which may carry rounding errors.
  EXPECT_EQ(parent.values[4], 0.8);
}

// The callback's answer and the record of its calls live outside the test, so the test has to
// reset both before use.
unsigned long gCallbackResult = 0;
std::vector<long> gCallbackCalls;
unsigned long RecordingCallback(long current, long total, void* data) {
  // The callback gets whole numbers in thousandths, so 0.5 arrives as 500 of 1000.
  EXPECT_EQ(total, 1000);
  EXPECT_EQ(data, &gCallbackCalls);
  gCallbackCalls.push_back(current);
  return gCallbackResult;
}

TEST(ZtProgressTest, CallBackProgressThrowsTheCallbacksAnswer) {
  gCallbackCalls.clear();
  gCallbackResult = 0;
  ZtCallBackProgress progress(RecordingCallback, &gCallbackCalls);
  progress.DoProgress(0.5);
  EXPECT_EQ(gCallbackCalls, std::vector<long>{500});
  // An answer other than 0 is thrown as an error with that code. As 56 is also what CallbackProc()
  // returns for Cancel, a cancellation survives the way through a C callback.
  gCallbackResult = 56;
  const ZtError error = zttest::ErrorOf([&] { progress.DoProgress(0.75); });
  EXPECT_EQ(error.GetErr(), 56u);
  EXPECT_STREQ(error.GetErrName(), "e");
  // The new value is kept even though the call threw.
  EXPECT_EQ(progress.GetProgress(), 0.75);
  ZtCallBackProgress none(nullptr, nullptr);
  none.DoProgress(0.1);
}

TEST(ZtProgressTest, Progress2StatusSendsItsText) {
  Recorder parent;
  ZtProgress2Status status("Measuring", &parent);
  // The fraction itself is dropped: the parent gets the text and no progress value.
  status.DoProgress(0.3);
  EXPECT_EQ(parent.texts, std::vector<std::string>{"Measuring"});
  EXPECT_TRUE(parent.values.empty());
  ZtProgress2Status orphan("x", nullptr);
  orphan.DoProgress(0.3);
}

TEST(ZtProgressTest, StreamProgressThrottlesItsOutput) {
  ScopedFakeTime time;
  ZtBuffer buffer;
  ZtStreamProgress progress(buffer);
  // Reads the buffer afresh at each call. The null check matters because a std::string must not be
  // built from a null pointer.
  const auto text = [&] {
    unsigned long size = 0;
    const char* bytes = buffer.GetBuffer(&size);
    return bytes ? std::string(bytes, size) : std::string();
  };
  progress.DoProgress(0);  // the first report, by the time rule
  // This and the next value rise too little above 0, and the clock has not moved, so neither is
  // printed.
  progress.DoProgress(0.05);
  progress.DoProgress(0.09);
  EXPECT_EQ(text(), "0%.");
  // Far enough above 0% to be printed, while 0.15 is too close to 10%. The drop to 0.05 is printed
  // at once.
  progress.DoProgress(0.10);
  progress.DoProgress(0.15);
  progress.DoProgress(0.05);  // fell
  EXPECT_EQ(text(), "0%.10%.5%.");
  // Just over 5 seconds, so that the time rule lets the next report through.
  gNow += 5001;
  progress.DoProgress(0.13);  // 5 s passed
  progress.DoProgress(1.0);
  // The same value again prints nothing.
  progress.DoProgress(1.0);
  EXPECT_EQ(text(), "0%.10%.5%.13%.100%.");
}

TEST(ZtProgressTest, ConsoleProgressPrintsThePercentage) {
  testing::internal::CaptureStdout();
  // The format receives the percentage, 0.25 * 100 = 25, as a double, so it needs a floating-point
  // placeholder.
  ZtConsoleProgress progress("done %.1f\n");
  progress.DoProgress(0.25);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "done 25.0\n");
  EXPECT_EQ(progress.GetProgress(), 0.25);
}

}  // namespace ztprogress_test
