#include "MCLib/MCGuideBrightness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "MCLib/MCGuidePageRig.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtCore/ZtError.h"
#include "support/ZtDeviceTestKit.h"
#include "support/ZtTestKit.h"

namespace mcguidebrightness_test {

using mcguide_test::PageRig;

// The brightness page with its ratings set by the test, for the evaluation
// at the tolerance's edges.
class RatedBrightness : public MCGuideBrightness {
 public:
  using MCGuideBrightness::MCGuideBrightness;
  void Rate(const std::vector<double>& history, int count) {
    for (int i = 0; i < kHistory; ++i) mHistory[i] = history[static_cast<size_t>(i)];
    mCount = count;
    Evaluate();
  }
};

class MCGuideBrightnessTest : public PageRig {};

// The test meter reads a patch as RGB / 2.55: white, the 25 % gray, black,
// the dark gray of a gamma-1 display (8, the lowest), then black and dark
// gray in turn. The first indicator comes after the dark gray.
TEST_F(MCGuideBrightnessTest, MeasuresWhiteGrayBlackThenBlackAndDarkGrayInTurn) {
  zttest::LoadCalibrationCurves();
  MCGuideBrightness& page = Show<MCGuideBrightness>();
  Send(MCBrightnessStartStop);
  EXPECT_EQ(TextsOf(MCBrightnessStartStopName), std::vector<std::string>{"Stop"});
  EXPECT_EQ(Statuses(), std::vector<long>{26});
  // Measured without the calibration in the card.
  EXPECT_EQ(zttest::VideoCardTable()[255], 255 * 257);
  host.ClearSent();
  Beat(3);
  EXPECT_TRUE(host.SentOf(MCBrightnessQuality).empty());
  Beat(3);
  EXPECT_EQ(TextsOf(MCBrightnessColor),
            (std::vector<std::string>{"255 255 255", "64 64 64", "0 0 0", "8 8 8", "0 0 0", "8 8 8"}));
  // Dark gray 5.4 above black: far too bright, at every evaluation.
  EXPECT_EQ(DataOf(MCBrightnessQuality), (std::vector<long>{100, 100, 100}));
  EXPECT_EQ(Statuses(), (std::vector<long>{241, 241, 241}));
  EXPECT_EQ(page.GetCount(), 4);
  EXPECT_EQ(page.GetState(), 3);
}

TEST_F(MCGuideBrightnessTest, EvaluationAtTheTolerancesEdges) {
  struct Case {
    std::vector<double> history;  // index count mod 4 holds the latest
    int guideType;
    long indicator;
    std::vector<long> statuses;
    bool settled;
    bool stops;
  };
  const double nan = std::nan("");
  const std::vector<Case> cases = {
      {{-0.2, -0.2, -0.2, -0.2}, MCGuideColorimeter, -20, {}, false, false},
      {{0.2, 0.2, 0.2, 0.2}, MCGuideColorimeter, 20, {}, false, false},
      {{0, 0, -0.2001, 0}, MCGuideColorimeter, -20, {240}, false, false},
      {{0, 0, 0.2001, 0}, MCGuideColorimeter, 20, {241}, false, false},
      {{0.1, -0.19, 0.1, 0.19}, MCGuideColorimeter, 10, {3}, true, true},
      // One good value after bad ones.
      {{-1, -1, 0.1, -1}, MCGuideColorimeter, 10, {}, false, false},
      {{0.1, 0.1, 0.1, 0.1}, MCGuideFendral, 10, {242}, true, false},
      // A rating that is not a number: sent as 0, never settled.
      {{0.1, 0.1, nan, 0.1}, MCGuideColorimeter, 0, {}, false, false},
      {{0.1, 0.1, nan, 0.1}, MCGuideFendral, 0, {}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.history));
    RatedBrightness& page = Show<RatedBrightness>(c.guideType);
    page.Start();
    host.ClearSent();
    page.Rate(c.history, 2);
    EXPECT_EQ(DataOf(MCBrightnessQuality), std::vector<long>{c.indicator});
    EXPECT_EQ(Statuses(), c.statuses);
    EXPECT_EQ(page.IsSettled(), c.settled);
    EXPECT_EQ(page.IsRunning(), !c.stops);
    EXPECT_EQ(TextsOf(MCBrightnessStartStopName).size(), c.stops ? 1u : 0u);
    page.DeActivate();
  }
}

// Guide type 10009: "not critical" while inside, and the page keeps going.
TEST_F(MCGuideBrightnessTest, FendralNeverStopsByItself) {
  RatedBrightness& page = Show<RatedBrightness>(MCGuideFendral);
  page.Start();
  host.ClearSent();
  for (int i = 0; i < 6; ++i) page.Rate({0, 0, 0, 0}, 2 + i);
  EXPECT_TRUE(page.IsRunning());
  EXPECT_EQ(Statuses(), (std::vector<long>(6, 242)));
}

TEST_F(MCGuideBrightnessTest, ActivationShowsBlackAndStartStopNeedsTheActivePage) {
  MCGuideBrightness& page = Show<MCGuideBrightness>();
  page.DeActivate();
  host.ClearSent();
  page.Activate();
  ASSERT_FALSE(host.SentOf(MCBrightnessColor).empty());
  EXPECT_EQ(host.SentOf(MCBrightnessColor).back().text, "0 0 0");
  page.DeActivate();
  host.ClearSent();
  Send(MCBrightnessStartStop);
  Beat();
  EXPECT_FALSE(page.IsRunning());
  EXPECT_TRUE(host.Sent().empty());
  // Stopping a page that does not run sends nothing.
  page.Stop();
  EXPECT_TRUE(host.Sent().empty());
}

// A reading that fails twice stops the page (the base's rule) and is
// thrown; the state does not move on and nothing is rated.
TEST_F(MCGuideBrightnessTest, AFailedReadingIsThrownWithoutAStep) {
  host.Devices().Configure(mcguide_test::kTestMeter, "FailMeasures", "2");
  host.Devices().Configure(mcguide_test::kTestMeter, "FailKind", "12");
  MCGuideBrightness& page = Show<MCGuideBrightness>();
  page.Start();
  EXPECT_ZT_ERROR(page.DoIdle(), 12);
  EXPECT_EQ(page.GetState(), 0);
  EXPECT_FALSE(page.IsRunning());
  page.Start();
  EXPECT_ZT_ERROR(page.DoIdle(), 12);
  page.Start();
  page.DoIdle();
  EXPECT_EQ(page.GetState(), 2);
  EXPECT_TRUE(host.SentOf(MCBrightnessQuality).empty());
}

class MCGuideContrastTest : public PageRig {};

// The test meter's 242 gray is 95 % of white: rated 0 at once, "fine" from
// the second rating on (the history starts at -1).
TEST_F(MCGuideContrastTest, SettlesAfterTwoRatingsAndStops) {
  struct Case {
    int guideType;
    const char* gray;
    bool stops;
  };
  const std::vector<Case> cases = {
      {MCGuideColorimeter, "242 242 242", true},
      {MCGuideAutoSensor, "230 230 230", true},
      {MCGuideFendral, "242 242 242", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.guideType);
    MCGuideContrast& page = Show<MCGuideContrast>(c.guideType);
    Send(MCContrastStartStop);
    EXPECT_EQ(Statuses(), std::vector<long>{25});
    host.ClearSent();
    Beat(3);
    EXPECT_TRUE(host.SentOf(MCContrastQuality).empty());
    Beat();
    EXPECT_EQ(TextsOf(MCContrastColor),
              (std::vector<std::string>{"255 255 255", c.gray, "255 255 255", c.gray}));
    EXPECT_EQ(DataOf(MCContrastQuality), std::vector<long>{0});
    EXPECT_EQ(Statuses(), std::vector<long>{2});
    EXPECT_EQ(page.IsRunning(), !c.stops);
    Beat();
    EXPECT_EQ(DataOf(MCContrastQuality).size(), c.stops ? 1u : 2u);
    page.DeActivate();
  }
}

// A white that moved between readings rates 1: not settled, the hint again.
TEST_F(MCGuideContrastTest, MovingWhiteIsNotSettled) {
  MCGuideContrast& page = Show<MCGuideContrast>(MCGuideColorimeter, mcguide_test::kVirtualDevice);
  page.Start();
  host.ClearSent();
  Beat(2);
  Turn("Contrast", 0.5);
  Beat(2);
  EXPECT_EQ(DataOf(MCContrastQuality), std::vector<long>{100});
  EXPECT_EQ(Statuses(), std::vector<long>{25});
  EXPECT_TRUE(page.IsRunning());
}

TEST_F(MCGuideContrastTest, PicturePagesShowTheDisplayWithoutCalibration) {
  for (int which = 0; which < 2; ++which) {
    zttest::LoadCalibrationCurves();
    const std::vector<unsigned short> calibrated = zttest::VideoCardTable();
    MCGuidePanel& page = which == 0 ? static_cast<MCGuidePanel&>(Show<MCGuideBrightnessPict>())
                                    : static_cast<MCGuidePanel&>(Show<MCGuideContrastPict>());
    EXPECT_EQ(zttest::VideoCardTable()[255], 255 * 257) << which;
    // Leaving the page gives the display its calibration back.
    page.DeActivate();
    EXPECT_EQ(zttest::VideoCardTable(), calibrated) << which;
  }
}

}  // namespace mcguidebrightness_test
