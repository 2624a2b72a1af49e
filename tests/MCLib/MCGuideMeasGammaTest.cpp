#include "MCLib/MCGuideMeasGamma.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <string>
#include <vector>

#include "MCLib/MCGuidePageRig.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorType.h"
#include "ZtData/ZtDataBase.h"
#include "support/ZtDeviceTestKit.h"
#include "support/ZtTestKit.h"

namespace mcguidemeasgamma_test {

using mcguide_test::PageRig;

// The gamma page with its last measurements set by the test.
class SetGamma : public MCGuideMeasGamma {
 public:
  using MCGuideMeasGamma::MCGuideMeasGamma;
  void Rate(double black, double gray, double white) {
    mBlack = ZtVector(3, ZtSpace::XYZ, black, black, black);
    mGray = ZtVector(3, ZtSpace::XYZ, gray, gray, gray);
    mWhite = ZtVector(3, ZtSpace::XYZ, white, white, white);
    DoStatus();
  }
};

class MCGuideMeasGammaTest : public PageRig {};

// The test meter reads a patch as RGB / 2.55: a display of gamma 1. The
// first gamma comes after black, gray and white; then one per three beats.
TEST_F(MCGuideMeasGammaTest, MeasuresBlackGrayWhiteAndShowsTheGammaAfterEachWhite) {
  zttest::LoadCalibrationCurves();
  MCGuideMeasGamma& page = Show<MCGuideMeasGamma>();
  Send(MCMeasGammaStartStop);
  EXPECT_EQ(TextsOf(MCMeasGammaStartStopName), std::vector<std::string>{"Stop"});
  EXPECT_EQ(zttest::VideoCardTable()[255], 255 * 257);  // linear while measuring
  Beat(2);
  EXPECT_TRUE(host.SentOf(MCSetGammaStr).empty());
  Beat(1);
  EXPECT_EQ(TextsOf(MCSetGammaStr), std::vector<std::string>{" 1.00"});
  Beat(5);
  EXPECT_EQ(TextsOf(MCSetGammaStr).size(), 2u);
  EXPECT_EQ(TextsOf(MCMeasGammaColor),
            (std::vector<std::string>{"0 0 0", "128 128 128", "255 255 255", "0 0 0", "128 128 128",
                                      "255 255 255", "0 0 0", "128 128 128"}));
  EXPECT_EQ(page.GetState(), 3);
  Send(MCMeasGammaStartStop);
  EXPECT_EQ(page.GetState(), 0);
  EXPECT_EQ(TextsOf(MCMeasGammaStartStopName), (std::vector<std::string>{"Stop", "Start"}));
}

// The indicator is 5 x the gamma's distance from the target's, clamped to
// ±1, sent × 100: ±100 at a difference of 0.2.
TEST_F(MCGuideMeasGammaTest, TheIndicatorReachesItsEndsAtADifferenceOf02) {
  SetGamma& page = Show<SetGamma>();
  // The target of the model without black: a pure power law.
  const double target = 2.2;
  guide->GetSettings().SetCurveParam(target);
  guide->GetSettings().SetBlackXYZ(ZtVector(3, ZtSpace::XYZ, 0.0, 0.0, 0.0));
  struct Case {
    double gamma;
    long indicator;
  };
  for (const Case& c : {Case{2.2, 0}, Case{2.3, 50}, Case{2.4, 100}, Case{2.7, 100}, Case{2.1, -50},
                        Case{2.0, -100}, Case{1.0, -100}}) {
    host.ClearSent();
    // S(gray) / S(white) = (128 / 255) ^ gamma.
    page.Rate(0, std::pow(128.0 / 255, c.gamma), 1);
    ASSERT_EQ(DataOf(MCGammaQuality).size(), 1u);
    EXPECT_NEAR(DataOf(MCGammaQuality)[0], c.indicator, 1) << c.gamma;
    EXPECT_EQ(TextsOf(MCSetGammaStr)[0], [&] {
      char text[16];
      std::snprintf(text, sizeof text, "%5.2f", c.gamma);
      return std::string(text);
    }()) << c.gamma;
  }
}

// A gray not brighter than black has no gamma: "-" and a centred indicator,
// never a truncated NaN.
TEST_F(MCGuideMeasGammaTest, AGammaThatIsNoNumberShowsADash) {
  SetGamma& page = Show<SetGamma>();
  for (double gray : {0.0, -1.0}) {
    host.ClearSent();
    page.Rate(0, gray, 1);
    EXPECT_EQ(TextsOf(MCSetGammaStr), std::vector<std::string>{"-"}) << gray;
    EXPECT_EQ(DataOf(MCGammaQuality), std::vector<long>{0}) << gray;
  }
  host.ClearSent();
  page.Rate(1, 1, 1);  // white no brighter than black
  EXPECT_EQ(TextsOf(MCSetGammaStr), std::vector<std::string>{"-"});
}

class MCGuideGammaManualTest : public PageRig {};

TEST_F(MCGuideGammaManualTest, TheSliderStepsTheGammaBy002From025) {
  MCGuideGammaManual& page = Show<MCGuideGammaManual>(MCGuideStandard);
  struct Case {
    long position;
    double gamma;
  };
  for (const Case& c : {Case{0, 0.25}, Case{100, 2.25}, Case{50, 1.25}, Case{78, 1.81}}) {
    Send(MCGammaVal, c.position);
    EXPECT_NEAR(page.GetGamma(), c.gamma, 1e-12) << c.position;
    host.ClearSent();
    page.UpdateUI();
    EXPECT_EQ(DataOf(MCGammaVal), std::vector<long>{c.position}) << c.position;
  }
}

// The patch's light under a power law of the target gamma is half the
// background's.
TEST_F(MCGuideGammaManualTest, PatchAndBackgroundForTheTargetGamma) {
  MCGuideGammaManual& page = Show<MCGuideGammaManual>(MCGuideStandard);
  guide->GetSettings().SetCurveParam(2.2);
  page.Activate();
  EXPECT_EQ(TextsOf(MCGammaSetColor), (std::vector<std::string>{" 186 186 186", " 255 255 255"}));
  EXPECT_EQ(DataOf(MCGammaSetColor), (std::vector<long>{0, 1}));
  EXPECT_EQ(DataOf(MCFlatPanel), std::vector<long>{0});
  host.ClearSent();
  Send(MCFlatPanel, 3);
  EXPECT_TRUE(page.IsFlatPanel());
  EXPECT_EQ(TextsOf(MCGammaSetColor), (std::vector<std::string>{" 112 112 112", " 153 153 153"}));
  EXPECT_EQ(DataOf(MCFlatPanel), std::vector<long>{1});
}

TEST_F(MCGuideGammaManualTest, SettingsKeepGammaAndFlatPanel) {
  MCGuideGammaManual& page = Show<MCGuideGammaManual>(MCGuideStandard);
  ZtDataBase db;
  page.LoadSettings(db);
  EXPECT_EQ(db.GetDouble("MCGuideGammaManual/Gamma", 0), 1.0);
  EXPECT_EQ(db.GetInt("MCGuideGammaManual/IsFlatPanel", -1), 0);
  Send(MCGammaVal, 90);
  Send(MCFlatPanel, 1);
  page.SaveSettings(db);
  MCGuideGammaManual other(*guide, guide->GetRefID());
  db.SetInt("MCGuideGammaManual/IsFlatPanel", 7);
  other.LoadSettings(db);
  EXPECT_NEAR(other.GetGamma(), 2.05, 1e-9);
  EXPECT_TRUE(other.IsFlatPanel());
}

// A guide of type 10000 loads the manual gamma's curves: a display of
// gamma g brought to a target of 2.2 (native white, no black) needs card
// curves of gamma 2.2 / g, as lcms2 estimates them.
class MCGuideGammaManualGuideTest : public zttest::QuietTest {};

TEST_F(MCGuideGammaManualGuideTest, AGuideOfType10000LoadsTheManualGammasCurves) {
  zttest::GuideHost host;
  auto* guide = new MCGuide();
  guide->Init(MCGuideStandard, 0);
  const long id = guide->GetRefID();
  zttest::GuideHost::Deliver(MCGoToPanel, id, MCGammaManualPanel);
  ASSERT_EQ(guide->GetPanel(guide->GetCurrentPanel())->GetOpenCmd(), MCGammaManualPanel);
  guide->GetSettings().SetCurveParam(2.2);
  guide->GetSettings().SetWhiteMode(0);
  // Positions 77 and 78: gamma 1.79 and 1.81 about the 1.8 of the check.
  for (long position : {77L, 78L}) {
    zttest::LoadVideoCardTable(0, -1);
    zttest::GuideHost::Deliver(MCGammaVal, id, position);
    EXPECT_TRUE(guide->GetCalibrator().IsValid());
    const double gamma = position * 0.02 + 0.25;
    const std::vector<unsigned short> card = zttest::VideoCardTable();
    for (int c = 0; c < 3; ++c) {
      cmsToneCurve* curve = cmsBuildTabulatedToneCurve16(nullptr, 256, card.data() + c * 256);
      ASSERT_NE(curve, nullptr);
      const double estimated = cmsEstimateGamma(curve, 0.01);
      cmsFreeToneCurve(curve);
      EXPECT_NEAR(estimated, 2.2 / gamma, 0.02) << "gamma " << gamma << " channel " << c;
    }
  }
  guide->Delete();
}

}  // namespace mcguidemeasgamma_test
