#include "MCLib/MCGuideWhitePoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "MCLib/MCGuidePageRig.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtMath/ZtVector.h"
#include "ZtSornSimulatorDevice.h"
#include "ZtSystem/ZtMonitorSimulation.h"
#include "ZtTools/ZtModuleMgr.h"
#include "support/ZtTestKit.h"

namespace mcguidewhitepoint_test {

using mcguide_test::PageRig;

// The software page with its ratings given by the test.
class RatedWhitePoint : public MCGuideWhitePoint {
 public:
  using MCGuideWhitePoint::MCGuideWhitePoint;
  void Rate(double r, double g, double b, double luminance = 100) {
    mCount += 1;
    Evaluate(ZtVector(3, ZtSpace::XYZ, 95.0, luminance, 100.0), ZtVector(3, 0, r, g, b));
  }
};

class MCGuideWhitePointTest : public PageRig {
 protected:
  // The channel indicators of every evaluation, red, green, blue in turn.
  std::vector<long> Channels() const {
    std::vector<long> values;
    for (const Message& m : host.Sent()) {
      if (m.cmd == MCWPRedQuality || m.cmd == MCWPGreenQuality || m.cmd == MCWPBlueQuality)
        values.push_back(m.data);
    }
    return values;
  }
};

TEST_F(MCGuideWhitePointTest, TestFlagsChooseWhatIsMeasured) {
  struct Case {
    int flags;
    int beats;
    std::vector<std::string> drawn;
    int state;
  };
  const std::vector<Case> cases = {
      {0, 7, {"255 0 0", "0 255 0", "0 0 255", "128 128 128", "255 255 255", "255 255 255"}, 6},
      {1,
       8,
       {"255 0 0", "0 255 0", "0 0 255", "128 128 128", "242 242 242", "255 255 255", "242 242 242",
        "255 255 255"},
       5},
      {2, 7, {"255 255 255", "255 255 255"}, 6},
      {3, 7, {"242 242 242", "255 255 255", "242 242 242"}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    MCGuideWhitePoint& page = Show<MCGuideWhitePoint>();
    Send(MCWPTestMode, c.flags);
    Send(MCWPStartStop);
    EXPECT_EQ(TextsOf(MCWPStartStopName), std::vector<std::string>{"Stop"});
    host.ClearSent();
    Beat(c.beats);
    EXPECT_EQ(TextsOf(MCWPColor), c.drawn);
    EXPECT_EQ(page.GetState(), c.state);
    page.DeActivate();
  }
}

TEST_F(MCGuideWhitePointTest, ActivationSendsTheTestFlags) {
  MCGuideWhitePoint& page = Show<MCGuideWhitePoint>();
  page.SetTestFlags(3);
  host.ClearSent();
  page.Activate();
  EXPECT_EQ(DataOf(MCWPTestMode), std::vector<long>{3});
}

// "Fine" needs twelve white readings in a row whose largest deviation lies
// strictly inside ±0.05; the history starts at -1.
TEST_F(MCGuideWhitePointTest, TwelveReadingsInsideMakeItFine) {
  RatedWhitePoint& page = Show<RatedWhitePoint>();
  page.Start();
  host.ClearSent();
  for (int i = 0; i < 11; ++i) page.Rate(0.049, -0.049, 0.0);
  EXPECT_FALSE(page.IsSettled());
  page.Rate(-0.05, 0.0, 0.0);  // exactly on the edge: outside
  for (int i = 0; i < 11; ++i) page.Rate(0.01, 0.02, -0.03);
  EXPECT_TRUE(page.IsRunning());
  EXPECT_EQ(Statuses(), std::vector<long>(23, 27));
  page.Rate(0.01, 0.02, -0.03);
  EXPECT_TRUE(page.IsSettled());
  EXPECT_FALSE(page.IsRunning());
  EXPECT_EQ(Statuses().back(), 210);
  // The dominant deviation keeps its sign.
  EXPECT_DOUBLE_EQ(page.GetHistory()[page.GetCount() % 12], -0.03);
}

TEST_F(MCGuideWhitePointTest, FendralSaysFineAndKeepsMeasuring) {
  RatedWhitePoint& page = Show<RatedWhitePoint>(MCGuideFendral);
  page.Start();
  for (int i = 0; i < 13; ++i) page.Rate(0, 0, 0);
  EXPECT_TRUE(page.IsRunning());
  EXPECT_EQ(Statuses().back(), 210);
}

// The indicators are the mean of this and the previous rating, also across
// a restart; the history takes the rating itself.
TEST_F(MCGuideWhitePointTest, IndicatorsAverageWithThePreviousRun) {
  RatedWhitePoint& page = Show<RatedWhitePoint>();
  page.Start();
  page.Rate(0.4, -0.2, 0.1);
  page.Stop();
  page.Start();
  host.ClearSent();
  page.Rate(0.2, 0.0, -0.5);
  EXPECT_EQ(Channels(), (std::vector<long>{30, -10, -20}));
  EXPECT_DOUBLE_EQ(page.GetHistory()[1], -0.5);
}

TEST_F(MCGuideWhitePointTest, LuminanceIndicatorAndANaNRating) {
  struct Case {
    double target;
    double measured;
    long indicator;
  };
  const std::vector<Case> cases = {
      {0, 300, 0}, {100, 104, 40}, {100, 95.5, -45}, {100, 300, 100}, {100, NAN, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.measured);
    guide->GetSettings().SetLuminance(c.target);
    RatedWhitePoint& page = Show<RatedWhitePoint>();
    page.Start();
    host.ClearSent();
    page.Rate(0, 0, 0, c.measured);
    EXPECT_EQ(DataOf(MCWPLuminanceQuality), std::vector<long>{c.indicator});
    page.DeActivate();
  }
  RatedWhitePoint& page = Show<RatedWhitePoint>();
  page.Start();
  host.ClearSent();
  page.Rate(NAN, 0.01, 0.01);
  EXPECT_EQ(Channels(), (std::vector<long>{0, 1, 1}));
  EXPECT_TRUE(std::isnan(page.GetHistory()[page.GetCount() % 12]));
  for (int i = 0; i < 11; ++i) page.Rate(0, 0, 0);
  EXPECT_FALSE(page.IsSettled());
  page.Rate(0, 0, 0);
  EXPECT_TRUE(page.IsSettled());
}

// Once the white is fine the page says so, and of the luminance what its
// marker shows: nothing when it stands in the middle, else the luminance against its target and what is to be
// done.
TEST_F(MCGuideWhitePointTest, TheFineMessageSpeaksOfTheLuminanceItsMarkerShows) {
  struct Case {
    double target;
    double measured;
    long id;
    const char* said;
  };
  const Case cases[] = {
      {100, 100.2, 210, "The white point setting is fine. Please continue with the next step."},
      {100, 120, 0,
       "The white point setting is fine. The luminance is 120 cd/m2, above the target of 100 cd/m2: the "
       "calibration lowers it. Please continue with the next step."},
      {100, 80, 0,
       "The white point setting is fine, but the luminance is 80 cd/m2, below the target of 100 cd/m2, which "
       "the calibration cannot raise: turn the display's contrast up until the luminance marker stands in "
       "the "
       "middle, and measure again."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.measured);
    guide->GetSettings().SetLuminance(c.target);
    RatedWhitePoint& page = Show<RatedWhitePoint>();
    page.Start();
    for (int i = 0; i < 12; ++i) page.Rate(0, 0, 0, c.measured);
    ASSERT_TRUE(page.IsSettled());
    const auto said = host.SentOf(ZtInfoBox);
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back().data, c.id);
    EXPECT_EQ(said.back().text, c.said);
    page.DeActivate();
  }
}

// Closed loop on the simulated display: the display's own white is the
// 5000 K target; with red turned down and blue up it is bluish, and the user
// turns the gains by a fifth of each indicator per reading until the page
// says the white point is fine.
TEST_F(MCGuideWhitePointTest, TheUserReachesFineFromABluishWhite) {
  MCGuideWhitePoint& page = Show<MCGuideWhitePoint>(MCGuideColorimeter, mcguide_test::kVirtualDevice);
  double gains[3] = {0.8, 1.0, 1.2};
  const char* keys[3] = {"RedGain", "GreenGain", "BlueGain"};
  for (int c = 0; c < 3; ++c) Turn(keys[c], gains[c]);
  page.Start();
  host.ClearSent();
  int beats = 0;
  for (; beats < 300 && page.IsRunning(); ++beats) {
    const size_t before = host.SentOf(MCWPRedQuality).size();
    Beat();
    if (host.SentOf(MCWPRedQuality).size() == before) continue;
    const long indicators[3] = {host.SentOf(MCWPRedQuality).back().data,
                                host.SentOf(MCWPGreenQuality).back().data,
                                host.SentOf(MCWPBlueQuality).back().data};
    for (int c = 0; c < 3; ++c) {
      gains[c] -= 0.2 * indicators[c] / 100.0;
      Turn(keys[c], gains[c]);
    }
  }
  ASSERT_FALSE(page.IsRunning()) << beats;
  EXPECT_TRUE(page.IsSettled());
  ASSERT_FALSE(host.SentOf(ZtInfoBox).empty());
  EXPECT_EQ(host.SentOf(ZtInfoBox).back().text,
            "The white point setting is fine. Please continue with the next step.");
  // The user brought red and blue back towards each other.
  EXPECT_GT(gains[0], 0.8);
  EXPECT_LT(gains[2], 1.2);
  EXPECT_GE(beats, 12 * 2);  // twelve readings inside, light gray between
  EXPECT_FALSE(TextsOf(MCWPSetInfo).empty());
  EXPECT_EQ(TextsOf(MCWPSetInfo).back().find("Temperature "), 0u);
}

// --- Hardware page ----------------------------------------------------------------------------

// The simulated board whose red gain cannot be read.
class FailingBoard : public ZtSornSimulatorDevice {
 public:
  double GetRedGain() override { ZT_THROW(ZtErr::IOErr); }
};

class MCGuideHWCalWhitePointTest : public PageRig {
 protected:
  // The controller-board plug-in loaded and its simulator chosen.
  void UseBoardSimulator() {
    const std::string plugins = host.Home().Path("BoardPlugIns");
    std::filesystem::create_directories(plugins);
    std::filesystem::copy_file(
        ZT_SORN_DEVICE_PLUGIN,
        plugins + "/" + std::filesystem::path(ZT_SORN_DEVICE_PLUGIN).filename().string());
    ZtModuleMgr::Instance()->LoadLibraries(ZtFileSpec(ZtString((plugins + "/").c_str())), 1);
    name.Use("ZtSornSimulatorDevice");
  }
  static double Control(const char* key) {
    return ZtMonitorSimulation().GetString(ZtString(key), ZtString("1.0"), 0).atof();
  }

  struct ScopedBoardName {
    void Use(const char* board) { ZtGlobalData::SetString("SornDeviceName", board); }
    ~ScopedBoardName() { ZtGlobalData::SetString("SornDeviceName", "ZtSornDevice"); }
  } name;
};

TEST_F(MCGuideHWCalWhitePointTest, WithoutABoardItMeasuresAndRates) {
  Turn("BlueGain", 1.3);  // far from the target: the page keeps measuring
  MCGuideHWCalWhitePoint& page =
      Show<MCGuideHWCalWhitePoint>(MCGuideColorimeter, mcguide_test::kVirtualDevice);
  Send(MCWPStartStop);
  EXPECT_EQ(Statuses(), std::vector<long>{27});
  Beat(2);
  EXPECT_EQ(TextsOf(MCWPColor), (std::vector<std::string>{"255 255 255", "255 255 255"}));
  EXPECT_EQ(host.SentOf(MCWPRedQuality).size(), 2u);
  EXPECT_EQ(page.GetCount(), 2);
  EXPECT_EQ(Control("RedGain"), 1.0);
  EXPECT_EQ(Control("BlueGain"), 1.3);
  Send(MCWPStartStop);
  EXPECT_FALSE(page.IsRunning());
}

TEST_F(MCGuideHWCalWhitePointTest, ABoardFailingAtTheStartStopsThePage) {
  ZtModuleMgr::Instance()->Register(
      [](long) -> void* { return static_cast<ZtSornDevice*>(new FailingBoard()); },
      [](void* board) { static_cast<ZtSornDevice*>(board)->Delete(); }, "ZtFailingBoard", "ZtMonitorDevice");
  name.Use("ZtFailingBoard");
  MCGuideHWCalWhitePoint& page = Show<MCGuideHWCalWhitePoint>();
  EXPECT_ZT_ERROR(page.Start(), ZtErr::MonitorNotFound);
  EXPECT_FALSE(page.IsRunning());
  EXPECT_EQ(page.GetState(), 0);
  EXPECT_EQ(TextsOf(MCWPStartStopName), std::vector<std::string>{"Start"});
}

// Drive = gain × (1 + brightness). The board's calibration mode sets every
// gain to 0.5, so the drives start at (1 + brightness) × 0.5; one step moves
// each by 0.1 towards a target white of the measured one's chromaticity at
// the target luminance. Drives up to 0.5 are gains alone, beyond that the
// backlight takes over.
TEST_F(MCGuideHWCalWhitePointTest, OptimizeSplitsDrivesIntoBacklightAndGains) {
  UseBoardSimulator();
  struct Case {
    double boardBrightness;
    double targetLuminance;  // the white below is Y 100
    double drive;            // every channel's after the step
    double brightness;
  };
  const std::vector<Case> cases = {{0.0, 50, 0.4, 0.0}, {0.5, 200, 0.85, 0.7}};
  const char* keys[3] = {"RedGain", "GreenGain", "BlueGain"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.boardBrightness);
    Turn("Brightness", c.boardBrightness);
    guide->GetSettings().SetLuminance(c.targetLuminance);
    MCGuideHWCalWhitePoint& page =
        Show<MCGuideHWCalWhitePoint>(MCGuideColorimeter, mcguide_test::kVirtualDevice);
    page.Start();
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(page.GetDrive(i), (1 + c.boardBrightness) * 0.5, 1e-9);
    ZtVector white(3, ZtSpace::XYZ, 96.42, 100.0, 82.49);
    page.HWOptimize(white);
    EXPECT_NEAR(Control("Brightness"), c.brightness, 1e-6);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(page.GetDrive(i), c.drive, 1e-9) << i;
      EXPECT_NEAR(Control(keys[i]), c.drive / (1 + c.brightness), 1e-6) << i;
    }
    page.DeActivate();
  }
}

// Closed loop through the board simulator: a 4000 K target on the
// simulated display of a 5000 K white, no luminance target. The page
// settles within ±0.05 in every channel on unequal gains (red at full
// drive, green and blue down). (A target bluer than the display's white
// needs a luminance target below full drive: a drive held at its upper
// bound does not lower the others.)
TEST_F(MCGuideHWCalWhitePointTest, SettlesUnequalGainsThroughTheBoard) {
  UseBoardSimulator();
  Turn("Brightness", 1.0);
  guide->GetSettings().SetWhiteMode(4000);
  MCGuideHWCalWhitePoint& page =
      Show<MCGuideHWCalWhitePoint>(MCGuideColorimeter, mcguide_test::kVirtualDevice);
  page.Start();
  int beats = 0;
  for (; beats < 100 && page.IsRunning(); ++beats) Beat();
  ASSERT_TRUE(page.IsSettled()) << beats;
  for (long cmd : {MCWPRedQuality, MCWPGreenQuality, MCWPBlueQuality}) {
    const long last = host.SentOf(cmd).back().data;
    EXPECT_LT(std::labs(last), 5) << cmd;
  }
  EXPECT_EQ(DataOf(MCWPLuminanceQuality).back(), 0);
  EXPECT_EQ(Statuses().back(), 210);
  EXPECT_LT(Control("BlueGain"), Control("GreenGain"));
  EXPECT_LT(Control("GreenGain"), Control("RedGain"));
  std::printf("hardware white point settled after %d readings: gains %.3f %.3f %.3f, backlight %.3f\n", beats,
              Control("RedGain"), Control("GreenGain"), Control("BlueGain"), Control("Brightness"));
}

}  // namespace mcguidewhitepoint_test
