/*
 * Runs the gray-ramp luminance calibration on a simulated display and checks both what it computes
 * and what the display then shows. Each test builds its own rig, takes a calibrator in linear mode
 * or in the mode that builds on the card's current curves, and drives it through the rig. The
 * resulting curves are loaded back into the card, and the ramp is measured again through them, so
 * the tone curve is judged by its effect. A state of -1 marks a completed run; the other cases
 * cover results before a run, stored readings, a white that is too dark and a card without
 * loadable curves.
 */
#include "MCLib/MCLumiCalibration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtData/ZtDataBase.h"
#include "ZtModels/MonitorCalibrator.h"
#include "ZtModels/ZtMonitorCalibrationSettings.h"
#include "support/ZtCalibrationRig.h"
#include "support/ZtDisplayTestKit.h"
#include "support/ZtTestKit.h"

namespace mclumicalibration_test {

using zttest::DeltaE2000;

ZtVector Gray(double v) {
  return ZtVector(3, ZtSpace::RGB, v, v, v);
}

// Curves of RGB 0 to 255 that lower each channel: the card's current
// calibration before a mode-11 run.
ZtColorLinearization LoweringCurves() {
  // The three tops differ, so a result that mixed up the channels or dropped the loaded curves
  // would not match.
  ZtColorLinearization curves(ZtSpace::RGB);
  const double tops[3] = {0.92, 0.97, 0.88};
  for (int c = 0; c < 3; ++c) curves.GetCurve(c).SetInterpolationCurve(ZtVector(2, 0, 0.0, tops[c]));
  return curves;
}

// Each gray of the ramp against its target from the definition: at the
// measured white's chromaticity, its luminance on the target gamma between
// black and white.
void ExpectRampOnTarget(const std::vector<ZtVector>& ramp, double gamma) {
  // White and black come from the measured ramp itself, so this judges the shape between them and
  // not whether the asked white was reached. With black 0, white 100 and gamma 2.2, gray 10 of 20
  // is due 100 * 0.5^2.2, about 21.8.
  const ZtVector white = ramp.back(), black = ramp.front();
  // The two darkest grays and the white are left out; the white would match by definition, being
  // its own reference.
  for (size_t i = 2; i < 20; ++i) {
    const double y = black[1] + (white[1] - black[1]) * std::pow(static_cast<double>(i) / 20.0, gamma);
    const ZtVector target(3, ZtSpace::XYZ, white[0] * y / white[1], y, white[2] * y / white[1]);
    EXPECT_LT(DeltaE2000(ramp[i], target, white), 1.0) << "gray " << 12.75 * static_cast<double>(i);
  }
}

class MCLumiCalibrationTest : public zttest::QuietTest {
 protected:
  MCLumiCalibration* NewLumi(zttest::CalibrationRig& rig, bool linear) {
    // The cast yields null if the rig makes another kind of calibrator for the mode. Callers
    // release the result with Delete().
    return dynamic_cast<MCLumiCalibration*>(
        rig.NewCalibratorFor(linear ? kZtCalibrationLumiLinear : kZtCalibrationLumi));
  }
  // Loads the curves and measures the gray ramp through them.
  static std::vector<ZtVector> MeasuredRamp(zttest::CalibrationRig& rig, ZtColorLinearization& curves) {
    // The curves stay on the card afterwards, so whatever is needed of the card's earlier state
    // must be read before this call.
    rig.Guide().GetCalibrator().ApplyCalibration(curves);
    std::vector<ZtVector> ramp;
    for (int i = 0; i <= 20; ++i) ramp.push_back(rig.Page().MeasureXYZ(Gray(12.75 * i)));
    return ramp;
  }
};

TEST_F(MCLumiCalibrationTest, TheRampHasTwentyOneGraysThenThePrimaries) {
  zttest::CalibrationRig rig;
  MCLumiCalibration* lumi = NewLumi(rig, true);
  lumi->InitData();
  const ZtMatrix& p = lumi->GetPatchRGB();
  ASSERT_EQ(p.Width(), 24);
  // 12.75 is 255 / 20 and exact in binary, so the grays can be compared for equality.
  for (int i = 0; i <= 20; ++i) EXPECT_EQ(p.GetColVector(i), Gray(12.75 * i)) << i;
  EXPECT_EQ(p.GetColVector(20), Gray(255));
  EXPECT_EQ(p.GetColVector(21), ZtVector(3, ZtSpace::RGB, 255.0, 0.0, 0.0));
  EXPECT_EQ(p.GetColVector(22), ZtVector(3, ZtSpace::RGB, 0.0, 255.0, 0.0));
  EXPECT_EQ(p.GetColVector(23), ZtVector(3, ZtSpace::RGB, 0.0, 0.0, 255.0));
  EXPECT_EQ(lumi->GetStepsTotal(), 24u);
  lumi->Delete();
}

TEST_F(MCLumiCalibrationTest, LinearRunGivesANeutralRampOnTheToneCurve) {
  // Equal channel tone curves: a meter of luminance only sees the gray
  // ramp's light, not how each channel reaches it.
  zttest::CalibrationRig rig;
  rig.Guide().GetSettings().SetWhiteMode(0);
  MCLumiCalibration* lumi = NewLumi(rig, true);
  // Counted as a difference, so that only the run's own readings enter: one for each of the 24
  // patches.
  const int before = rig.Readings();
  rig.Run(*lumi);
  ASSERT_EQ(lumi->GetState(), -1);
  EXPECT_EQ(rig.Readings() - before, 24);
  EXPECT_EQ(lumi->GetProgress(), 1.0);
  ZtColorLinearization curves(ZtSpace::RGB);
  lumi->CalcCalibration(curves);
  ExpectRampOnTarget(MeasuredRamp(rig, curves), rig.Guide().GetSettings().GetCurveParam());
  lumi->Delete();
}

TEST_F(MCLumiCalibrationTest, CurrentCurvesRunKeepsTheTargetsAndFoldsTheLoadedCurvesIn) {
  zttest::CalibrationRig rig;
  ZtColorLinearization loaded = LoweringCurves();
  // The curves must be on the card before the run starts, since the run measures through them.
  rig.Guide().GetCalibrator().ApplyCalibration(loaded);
  ZtMonitorCalibrationSettings& settings = rig.Guide().GetSettings();
  settings.SetWhiteMode(6500);
  settings.SetBlackXYZ(ZtVector(3, ZtSpace::XYZ, 0.4, 0.5, 0.6));
  // Copies taken before the run; settings is a reference and would show any change the run made.
  const int mode = settings.GetWhiteMode();
  const ZtVector whiteXYZ = settings.GetWhiteXYZ(), blackXYZ = settings.GetBlackXYZ();

  MCLumiCalibration* lumi = NewLumi(rig, false);
  rig.Run(*lumi);
  ASSERT_EQ(lumi->GetState(), -1);
  ZtColorLinearization fresh(ZtSpace::RGB);
  lumi->CalcMeasCalibration(fresh);
  EXPECT_EQ(settings.GetWhiteMode(), mode);
  EXPECT_EQ(settings.GetWhiteXYZ(), whiteXYZ);
  EXPECT_EQ(settings.GetBlackXYZ(), blackXYZ);

  ZtColorLinearization combined(ZtSpace::RGB);
  lumi->CalcCalibration(combined);
  // Read before MeasuredRamp below replaces the card's curves with the combined ones.
  ZtColorLinearization card(ZtSpace::RGB);
  rig.Guide().GetCalibrator().GetCalibration(card);
  for (double v : {0.0, 51.0, 128.0, 204.0, 255.0}) {
    // The order matters: a value passes through the new curves first, then through those already
    // loaded. The tolerance of 0.6 is in steps of the 0 to 255 scale.
    const ZtVector expected = card.Linearize(fresh.Linearize(Gray(v)));
    const ZtVector got = combined.Linearize(Gray(v));
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], expected[c], 0.6) << v << " channel " << c;
  }
  // The white and black of the loaded curves stay; the tone curve is shaped.
  ExpectRampOnTarget(MeasuredRamp(rig, combined), settings.GetCurveParam());
  lumi->Delete();
}

TEST_F(MCLumiCalibrationTest, ResultsAndStoredReadingsOnlyAfterARun) {
  zttest::CalibrationRig rig;
  MCLumiCalibration* lumi = NewLumi(rig, true);
  ZtColorLinearization untouched = LoweringCurves();
  lumi->CalcCalibration(untouched);
  EXPECT_EQ(untouched.GetString("%.3f "), LoweringCurves().GetString("%.3f "));
  ZtDataBase db;
  lumi->SaveSettings(db);
  EXPECT_TRUE(db.GetString("MCLumiCalibrator/XYZValues", "").isEmpty());
  rig.Run(*lumi);
  lumi->SaveSettings(db);
  const ZtString stored = db.GetString("MCLumiCalibrator/XYZValues", "");
  EXPECT_FALSE(stored.isEmpty());

  // This calibrator never runs, so its readings can only come from the data base.
  MCLumiCalibration* again = NewLumi(rig, true);
  again->LoadSettings(db);
  EXPECT_EQ(again->GetPatchXYZ().GetString(), stored);
  // A stored matrix of another shape is ignored.
  ZtMatrix short21(3, 21, ZtSpace::XYZ);
  // The calibrator still holds the 24 readings loaded above. A maximum of 0 therefore shows that
  // neither the sevens nor those earlier readings remain.
  short21.Fill(7.0);
  db.SetString("MCLumiCalibrator/XYZValues", short21.GetString());
  again->LoadSettings(db);
  EXPECT_EQ(again->GetPatchXYZ().Max(), 0.0);
  EXPECT_EQ(again->GetPatchXYZ().Width(), 24);
  again->Delete();
  lumi->Delete();
}

TEST_F(MCLumiCalibrationTest, ATooDarkWhiteStopsTheRun) {
  // White at 8 cd/m2: below half the dimmest white any target leaves.
  zttest::CalibrationRig rig(
      "  RedPrimary = \"0.64 0.33\"\n  GreenPrimary = \"0.30 0.60\"\n  BluePrimary = \"0.15 0.06\"\n"
      "  WhitePoint = \"0.3127 0.3290\"\n  Luminance = 8\n  Gamma = 2.2\n");
  MCLumiCalibration* lumi = NewLumi(rig, true);
  lumi->Start();
  unsigned long code = 0;
  // Ends at the first error or when the state leaves the positive range; the limit of 100 beats
  // keeps a run that does neither from hanging the test.
  for (int beat = 0; beat < 100 && lumi->GetState() > 0 && code == 0; ++beat) {
    try {
      rig.Beat(*lumi);
    } catch (const ZtError& e) {
      code = e.GetErr();
    }
  }
  EXPECT_EQ(code, static_cast<unsigned long>(ZtErr::IllegalMeasurementData));
  EXPECT_EQ(lumi->GetState(), 0);
  EXPECT_EQ(lumi->GetStepIndex(), 20);  // the white of the ramp
  lumi->Delete();
}

TEST_F(MCLumiCalibrationTest, WithoutLoadableCurvesTheTargetsBecomeNative) {
  zttest::CalibrationRig rig;
  zttest::FixedCardCalibrator fixed;
  MCGuide& g = rig.Guide();
  // Declared after the rig and the fixed card, so it is destroyed before the objects it was given.
  MCLumiCalibration lumi(g.GetSettings(), fixed, g.GetMonitorTrafo(), true, kZtCalibrationLumiLinear);
  lumi.NewRef();
  EXPECT_EQ(lumi.GetCalibrationMode(), kZtCalibrationProfileOnly);
  // Set away from 1.0 before Start, so the 1.0 expected below must come from Start.
  g.GetSettings().SetBrightness(0.5);
  lumi.SetMeasPanel(&rig.Page());
  lumi.Start();
  EXPECT_EQ(g.GetSettings().GetWhiteMode(), 0);
  EXPECT_EQ(g.GetSettings().GetBrightness(), 1.0);
  bool told = false;
  // Other info boxes may be sent as well; one carrying 10040 is enough.
  for (const auto& m : rig.Guides().SentOf(ZtInfoBox)) told |= m.data == 10040;
  EXPECT_TRUE(told);
  lumi.Stop();
  lumi.SetMeasPanel(nullptr);
}

}  // namespace mclumicalibration_test
