#include "MCLib/MCGuideMeasGamma.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "MCLib/MCGuidePageRig.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorType.h"
#include "ZtData/ZtDataBase.h"
#include "ZtModels/ZtColorants.h"
#include "ZtModels/ZtToneCurves.h"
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

// The relative light of a level (0..1) under each tone curve, from the
// curve's own definition.
double LStarDecoding(double v) {
  const double lightness = 100 * v;
  const double kappa = 24389.0 / 27;
  return lightness > 8 ? std::pow((lightness + 16) / 116, 3) : lightness / kappa;
}
double LStarEncoding(double v) {
  const double epsilon = 216.0 / 24389;
  const double kappa = 24389.0 / 27;
  return (v > epsilon ? 116 * std::cbrt(v) - 16 : kappa * v) / 100;
}
double SRGBDecoding(double v) {
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double SRGBEncoding(double v) {
  return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
}
// Rec. 709: the inverse of the camera's transfer function.
double Rec709Decoding(double v) {
  return v < 0.081 ? v / 4.5 : std::pow((v + 0.099) / 1.099, 1 / 0.45);
}

// The DICOM grayscale display function: the luminance in cd/m² of a
// just-noticeable-difference index j (1 to 1023).
double DICOMLuminance(double j) {
  const double x = std::log(j);
  const double numerator = -1.3011877 + 8.0242636e-2 * x + 1.3646699e-1 * x * x -
                           2.5468404e-2 * std::pow(x, 3) + 1.3635334e-3 * std::pow(x, 4);
  const double denominator = 1 - 2.5840191e-2 * x - 1.0320229e-1 * x * x + 2.8745620e-2 * std::pow(x, 3) -
                             3.1978977e-3 * std::pow(x, 4) + 1.2992634e-4 * std::pow(x, 5);
  return std::pow(10, numerator / denominator);
}

// The index of a luminance within the function's range.
double DICOMIndex(double luminance) {
  double low = 1;
  double high = 1023;
  for (int i = 0; i < 100; ++i) {
    const double mid = 0.5 * (low + high);
    (DICOMLuminance(mid) < luminance ? low : high) = mid;
  }
  return 0.5 * (low + high);
}

// The level in 0..background whose light under the curve is half the
// background's (the curves rise from 0 at black).
double HalfLightLevel(const std::function<double(double)>& light, double background) {
  const double half = 0.5 * light(background);
  double low = 0;
  double high = background;
  for (int i = 0; i < 100; ++i) {
    const double mid = 0.5 * (low + high);
    (light(mid) < half ? low : high) = mid;
  }
  return 0.5 * (low + high);
}

// The first channel of a gray text (" 186 186 186").
double FirstLevel(const std::string& text) {
  return std::strtod(text.c_str(), nullptr);
}

// The patch is the level whose light under the target curve is half the
// background's: for a gamma by its power law, for a named curve by that
// curve, for the automatic gamma by the display's own gamma (the slider's,
// to one decimal within [1, 3]). The GUI gets whole levels: within half a
// step of the exact one, and strictly between black and the background.
TEST_F(MCGuideGammaManualTest, ThePatchHasHalfTheBackgroundsLightUnderTheTargetCurve) {
  MCGuideGammaManual& page = Show<MCGuideGammaManual>(MCGuideStandard);
  auto power = [](double gamma) { return [gamma](double v) { return std::pow(v, gamma); }; };
  struct Case {
    double parameter;
    bool flatPanel;
    long slider;  // gamma = slider x 0.02 + 0.25
    std::function<double(double)> light;
  };
  const Case cases[] = {
      {2.2, false, 100, power(2.2)},       // a gamma
      {1.8, true, 100, power(1.8)},        // a gamma, flat panel
      {0, false, 100, LStarDecoding},      // code 0 is L*
      {-2, false, 100, LStarDecoding},     // L*
      {-2, true, 100, LStarDecoding},      // L*, flat panel
      {-22, false, 100, LStarDecoding},    // L* of older settings
      {-3, false, 100, LStarEncoding},     // L* inverse
      {-4, false, 100, SRGBDecoding},      // sRGB
      {-4, true, 100, SRGBDecoding},       // sRGB, flat panel
      {-5, false, 100, SRGBEncoding},      // sRGB inverse
      {-14, false, 100, Rec709Decoding},   // HDTV
      {-14, true, 100, Rec709Decoding},    // HDTV, flat panel
      {-20, false, 100, Rec709Decoding},   // Rec. 709
      {-16, false, 100, power(1 / 0.45)},  // NTSC
      {-18, true, 100, power(1 / 0.45)},   // PAL/SECAM, flat panel
      {-1, false, 78, power(1.8)},         // automatic: the display's 1.81
      {-1, true, 78, power(1.8)},          // automatic, flat panel
      {-1, false, 0, power(1.0)},          // automatic: 0.25 raised to 1
      {-1, false, 140, power(3.0)},        // automatic: 3.05 lowered to 3
  };
  for (const Case& c : cases) {
    const std::string label = "parameter " + std::to_string(c.parameter) + (c.flatPanel ? " flat" : "") +
                              " slider " + std::to_string(c.slider);
    guide->GetSettings().SetCurveParam(c.parameter);
    Send(MCGammaVal, c.slider);
    Send(MCFlatPanel, c.flatPanel ? 1 : 0);
    host.ClearSent();
    page.UpdateUI();
    const std::vector<std::string> colors = TextsOf(MCGammaSetColor);
    ASSERT_EQ(colors.size(), 2u) << label;
    const double background = c.flatPanel ? 0.6 : 1.0;
    EXPECT_EQ(FirstLevel(colors[1]), std::round(255 * background)) << label;
    const double patch = FirstLevel(colors[0]);
    EXPECT_GT(patch, 0) << label;
    EXPECT_LT(patch, FirstLevel(colors[1])) << label;
    EXPECT_NEAR(patch, 255 * HalfLightLevel(c.light, background), 0.5 + 1e-6) << label;
  }
}

// DICOM's light depends on the black and white: the page's display has no
// black, so the curve runs from the function's lowest luminance to the
// white of the guide's primaries, equal steps of the index between them.
TEST_F(MCGuideGammaManualTest, UnderDICOMThePatchRunsFromTheLowestLuminanceToTheWhite) {
  MCGuideGammaManual& page = Show<MCGuideGammaManual>(MCGuideStandard);
  ZtVector red, green, blue;
  guide->GetColorants().GetColorants(red, green, blue);
  const double whiteY = red[1] + green[1] + blue[1];
  ASSERT_GT(whiteY, DICOMLuminance(1));
  const double top = DICOMIndex(whiteY);
  auto light = [top](double v) { return DICOMLuminance(1 + v * (top - 1)) - DICOMLuminance(1); };
  guide->GetSettings().SetCurveParam(-12);
  Send(MCGammaVal, 100);
  for (bool flat : {false, true}) {
    Send(MCFlatPanel, flat ? 1 : 0);
    host.ClearSent();
    page.UpdateUI();
    const std::vector<std::string> colors = TextsOf(MCGammaSetColor);
    ASSERT_EQ(colors.size(), 2u);
    const double background = flat ? 0.6 : 1.0;
    EXPECT_NEAR(FirstLevel(colors[0]), 255 * HalfLightLevel(light, background), 0.5 + 1e-6)
        << "flat " << flat << ", white " << whiteY << " cd/m²";
  }
}

// Every curve the table holds, the ones no test above defines among them
// (CIECAM02, DICOM), gives a patch darker than the background and lighter
// than black.
TEST_F(MCGuideGammaManualTest, EveryNamedCurveGivesAPatchBetweenBlackAndTheBackground) {
  MCGuideGammaManual& page = Show<MCGuideGammaManual>(MCGuideStandard);
  Send(MCGammaVal, 100);
  for (const ZtToneCurves::Curve& curve : ZtToneCurves::All()) {
    for (bool flat : {false, true}) {
      guide->GetSettings().SetCurveParam(curve.code);
      Send(MCFlatPanel, flat ? 1 : 0);
      host.ClearSent();
      page.UpdateUI();
      const std::vector<std::string> colors = TextsOf(MCGammaSetColor);
      ASSERT_EQ(colors.size(), 2u) << curve.code;
      EXPECT_GT(FirstLevel(colors[0]), 0) << curve.code << " flat " << flat;
      EXPECT_LT(FirstLevel(colors[0]), FirstLevel(colors[1])) << curve.code << " flat " << flat;
    }
  }
}

// Under the automatic gamma the target follows the slider's gamma: each
// position sends the patch anew, and only the patch and background.
TEST_F(MCGuideGammaManualTest, UnderTheAutomaticGammaTheSliderMovesThePatch) {
  Show<MCGuideGammaManual>(MCGuideStandard);
  guide->GetSettings().SetCurveParam(-1);
  struct Case {
    long slider;
    double gamma;
  };
  for (const Case& c : {Case{78, 1.8}, Case{0, 1.0}, Case{110, 2.5}}) {
    host.ClearSent();
    Send(MCGammaVal, c.slider);
    const std::vector<std::string> colors = TextsOf(MCGammaSetColor);
    ASSERT_EQ(colors.size(), 2u) << c.slider;
    EXPECT_NEAR(FirstLevel(colors[0]), 255 * std::pow(0.5, 1 / c.gamma), 0.5 + 1e-6) << c.slider;
    EXPECT_TRUE(host.SentOf(MCGammaVal).empty()) << c.slider;
  }
  // A gamma target does not depend on the slider: nothing is sent again.
  guide->GetSettings().SetCurveParam(2.2);
  host.ClearSent();
  Send(MCGammaVal, 90);
  EXPECT_TRUE(host.SentOf(MCGammaSetColor).empty());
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

// With a named target curve the card curves bring the display of the set
// gamma g to that curve: the display's light at the card's value,
// (card / 65535)^g, is the curve's light at the level (native white, no
// black). The curves are fitted through 11 points: within 0.01.
TEST_F(MCGuideGammaManualGuideTest, TheCardCurvesBringTheSetGammaToANamedCurve) {
  zttest::GuideHost host;
  auto* guide = new MCGuide();
  guide->Init(MCGuideStandard, 0);
  const long id = guide->GetRefID();
  zttest::GuideHost::Deliver(MCGoToPanel, id, MCGammaManualPanel);
  guide->GetSettings().SetWhiteMode(0);
  struct Case {
    double parameter;
    double (*light)(double);
  };
  for (const Case& c : {Case{-2, LStarDecoding}, Case{-4, SRGBDecoding}, Case{-14, Rec709Decoding}}) {
    guide->GetSettings().SetCurveParam(c.parameter);
    for (long position : {78L, 100L}) {
      zttest::LoadVideoCardTable(0, -1);
      zttest::GuideHost::Deliver(MCGammaVal, id, position);
      const double gamma = position * 0.02 + 0.25;
      const std::vector<unsigned short> card = zttest::VideoCardTable();
      for (int channel = 0; channel < 3; ++channel) {
        for (int i = 0; i < 256; i += 15) {
          const double shown = std::pow(card[channel * 256 + i] / 65535.0, gamma);
          EXPECT_NEAR(shown, c.light(i / 255.0), 0.01)
              << "curve " << c.parameter << " gamma " << gamma << " channel " << channel << " level " << i;
        }
      }
    }
  }
  guide->Delete();
}

}  // namespace mcguidemeasgamma_test
