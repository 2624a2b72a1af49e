// The application progress: thousandths to the GUI under the page's
// command and target, the status text with the stored value, and a cancel
// request consumed by the next report.

#include "MCLib/ZtAppProgress.h"

#include <gtest/gtest.h>

#include <vector>

#include "ZtAppClasses/ZtMessageCodes.h"
#include "support/ZtTestKit.h"
#include "support/ZtUIRecorder.h"

namespace ztappprogress_test {

using Msg = zttest::UIRecorder::Message;

TEST(ZtAppProgressTest, ProgressGoesOutInThousandthsTruncated) {
  struct Case {
    double value;
    long data;
  };
  // 0.9999 gives 999.9 and goes out as 999, where rounding would report 1000 before the work is
  // done; 0.0015 gives 1.5 and goes out as 1.
  const std::vector<Case> cases = {{0.0, 0}, {0.5, 500}, {0.9999, 999}, {0.0015, 1}, {1.0, 1000}};
  for (const Case& c : cases) {
    zttest::UIRecorder gui;
    ZtAppProgress progress(4711, MC3DLUTProgress);
    progress.DoProgress(c.value);
    ASSERT_EQ(gui.Sent().size(), 1u) << c.value;
    EXPECT_EQ(gui.Sent()[0], (Msg{MC3DLUTProgress, 4711, c.data, "", 0})) << c.value;
    // Only the message is truncated; the stored value keeps its full precision.
    EXPECT_DOUBLE_EQ(progress.GetProgress(), c.value);
  }
}

TEST(ZtAppProgressTest, StatusResendsTheStoredValueWithTheText) {
  zttest::UIRecorder gui;
  ZtAppProgress progress(12, MCSelectProfileProgress);
  // Before any progress report the stored value is 0. The text is kept as well, so the DoProgress
  // that follows repeats "Loading".
  progress.DoStatus("Loading");
  progress.DoProgress(0.25);
  progress.DoStatus("Writing");
  const std::vector<Msg> expected = {{MCSelectProfileProgress, 12, 0, "Loading", 0},
                                     {MCSelectProfileProgress, 12, 250, "Loading", 0},
                                     {MCSelectProfileProgress, 12, 250, "Writing", 0}};
  EXPECT_EQ(gui.Sent(), expected);
}

TEST(ZtAppProgressTest, ACancelRequestRaisesCancelOnceAndSendsNothing) {
  zttest::UIRecorder gui;
  ZtAppProgress progress(12, MCSelectProfileProgress);
  progress.DoProgress(0.5);
  progress.RequestCancel();
  // The request is checked before anything is stored or sent: 0.6 is lost, the value stays 0.5 and
  // the message count stays 1. Raising the error uses up the request, so the report of 0.7 passes.
  EXPECT_ZT_ERROR(progress.DoProgress(0.6), ZtErr::Cancel);
  EXPECT_EQ(gui.Sent().size(), 1u);
  EXPECT_DOUBLE_EQ(progress.GetProgress(), 0.5);
  progress.DoProgress(0.7);
  ASSERT_EQ(gui.Sent().size(), 2u);
  EXPECT_EQ(gui.Sent()[1].data, 700);

  // The report inside DoStatus consumes it too.
  progress.RequestCancel();
  EXPECT_ZT_ERROR(progress.DoStatus("x"), ZtErr::Cancel);
  EXPECT_EQ(gui.Sent().size(), 2u);
}

TEST(ZtAppProgressTest, WithoutAGuiFunctionTheAnswerIsOne) {
  // No recorder is created here, so the report has no receiver and the answer falls back to 1.
  ZtAppProgress progress(1, MC3DLUTProgress);
  progress.DoProgress(0.3);
  EXPECT_EQ(progress.GetLastAnswer(), 1);
}

}  // namespace ztappprogress_test
