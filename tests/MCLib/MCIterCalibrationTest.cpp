#include "MCLib/MCIterCalibration.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtData/ZtDataBase.h"
#include "ZtModels/ZtMonitorCalibrationSettings.h"
#include "support/ZtCalibrationRig.h"
#include "support/ZtDisplayTestKit.h"
#include "support/ZtTestKit.h"

namespace mcitercalibration_test {

using zttest::DeltaE2000;

// Reaches the state and the native black.
class Probe : public MCIterCalibration {
 public:
  using MCIterCalibration::MCIterCalibration;
  void SetState(int state) { mState = state; }
  void SetNativeBlack(double y) { mNativeBlack = ZtVector(3, ZtSpace::XYZ, y, y, y); }
};

// Every search step counts as too long to stop.
class NeverConverging : public MCIterCalibration {
 public:
  using MCIterCalibration::MCIterCalibration;
  void InitData() override {
    MCIterCalibration::InitData();
    mStopThreshold = 0.0;
  }
};

// The RGB of a debug line "<prefix>r g b".
ZtVector RGBOf(const std::string& line, const std::string& prefix) {
  ZtVector rgb;
  rgb.SetString(zttest::Text(line.substr(prefix.size())));
  return rgb;
}

std::vector<std::string> LinesWith(const zttest::DebugCapture& log, const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& line : log.Lines()) {
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  }
  return found;
}

int SkippedLevels(const zttest::DebugCapture& log) {
  int skipped = 0;
  for (const std::string& line : LinesWith(log, "GrayIteration: RGB "))
    skipped += line.find("skipped") != std::string::npos ? 1 : 0;
  return skipped;
}

class MCIterCalibrationTest : public zttest::QuietTest {
 protected:
  // A whole run at speed 2 with the debug lines captured.
  MCIterCalibration* RunLogged(zttest::CalibrationRig& rig, MCIterCalibration* calibrator = nullptr) {
    rig.Guide().GetSettings().SetSpeed(2);
    if (!calibrator) calibrator = NewIter(rig);
    calibrator->SetMeasPanel(&rig.Page());
    rig.Run(*calibrator);
    return calibrator;
  }
  zttest::ScopedDebugLevel mLevel{1};
  zttest::DebugCapture mLog;

  MCIterCalibration* NewIter(zttest::CalibrationRig& rig) {
    return dynamic_cast<MCIterCalibration*>(rig.NewCalibratorFor(kZtCalibrationIterative));
  }
  Probe* NewProbe(zttest::CalibrationRig& rig) {
    Probe* probe = new Probe(rig.Guide().GetSettings(), rig.Guide().GetCalibrator(),
                             rig.Guide().GetMonitorTrafo(), kZtCalibrationIterative);
    probe->SetMeasPanel(&rig.Page());
    return probe;
  }
};

TEST_F(MCIterCalibrationTest, RunEndsCalibratedOnBothDisplays) {
  for (const char* display : {zttest::PlainDisplay(), zttest::UnevenDisplay()}) {
    zttest::CalibrationRig rig(display);
    rig.Guide().GetSettings().SetSpeed(2);
    MCIterCalibration* calibrator = NewIter(rig);
    ASSERT_NE(calibrator, nullptr);
    const int beats = rig.Run(*calibrator);
    EXPECT_EQ(calibrator->GetState(), -1) << beats;
    EXPECT_EQ(calibrator->GetProgress(), 1.0);
    EXPECT_EQ(zttest::ScopedSleep::Total(), MCIterCalibration::kWhiteSettleMs);  // the one real wait
    EXPECT_TRUE(rig.Guide().GetCalibrator().IsValid());
    const ZtMatrix& targets = calibrator->GetGrayXYZ();
    const ZtVector white = targets.GetColVector(1);
    for (int i = 2; i < calibrator->GetGrayCount(); ++i) {
      const ZtVector measured = rig.Page().MeasureXYZ(calibrator->GetNominalGray().GetColVector(i));
      EXPECT_LT(DeltaE2000(measured, targets.GetColVector(i), white), 1.0)
          << "level " << calibrator->GetNominalGray()(0, i);
    }
    calibrator->Delete();
  }
}

TEST_F(MCIterCalibrationTest, SpeedChoosesTheGrayLevels) {
  struct Case {
    int speed, levels;
  };
  const Case cases[] = {{0, 21}, {1, 21}, {2, 15}, {3, 15}};
  zttest::CalibrationRig rig;
  for (const Case& c : cases) {
    rig.Guide().GetSettings().SetSpeed(c.speed);
    MCIterCalibration* calibrator = NewIter(rig);
    calibrator->InitData();
    EXPECT_EQ(calibrator->GetGrayCount(), c.levels) << c.speed;
    EXPECT_EQ(calibrator->GetStepsTotal(),
              static_cast<uint64_t>(11 + c.levels + zttest::CalibrationRig::ShippedPatchCount()))
        << c.speed;
    const ZtMatrix& nominal = calibrator->GetNominalGray();
    EXPECT_EQ(nominal(0, 0), 0.0);
    EXPECT_EQ(nominal(1, 1), 255.0);
    EXPECT_EQ(nominal(2, 2), 128.0);
    calibrator->Delete();
  }
}

TEST_F(MCIterCalibrationTest, NextStepFollowsTheTargets) {
  struct Case {
    int state;
    double brightness;  // 0: a luminance target instead
    double blackY;
    int next;
  };
  const double native = 0.2;
  const Case cases[] = {{0, 1.0, 0, 1},      {1, 0.99, 0, 4},  {1, 0.5, 0, 4},     {1, 1.0, 0, 5},
                        {1, 0, 0, 4},        {4, 1.0, 0, 2},   {5, 1.0, 0, 2},     {2, 1.0, 0.5, 3},
                        {2, 1.0, native, 6}, {2, 1.0, -1, 6},  {3, 1.0, 0.5, 6},   {6, 1.0, 0, 7},
                        {7, 1.0, 0, 8},      {8, 1.0, 0, 999}, {999, 1.0, 0, 1000}};
  zttest::CalibrationRig rig;
  ZtMonitorCalibrationSettings& settings = rig.Guide().GetSettings();
  Probe* probe = NewProbe(rig);
  for (const Case& c : cases) {
    if (c.brightness > 0)
      settings.SetBrightness(c.brightness);
    else
      settings.SetLuminance(100);
    settings.SetBlackXYZ(ZtVector(3, ZtSpace::XYZ, c.blackY, c.blackY, c.blackY));
    probe->SetNativeBlack(native);
    probe->SetState(c.state);
    probe->DoNextStep();
    EXPECT_EQ(probe->GetState(), c.next) << c.state << " " << c.brightness << " " << c.blackY;
    EXPECT_EQ(probe->GetStepIndex(), 0);
    EXPECT_EQ(probe->GetPass(), 0);
  }
  probe->Delete();
}

TEST_F(MCIterCalibrationTest, IdleAndFinishedStatesDoNothing) {
  zttest::CalibrationRig rig;
  Probe* probe = NewProbe(rig);
  for (int state : {0, -1, -5}) {
    probe->SetState(state);
    probe->Continue();
    EXPECT_EQ(probe->GetState(), state);
  }
  EXPECT_EQ(rig.Readings(), 0);
  probe->Delete();
}

TEST_F(MCIterCalibrationTest, WhiteTowardsABrightnessTarget) {
  zttest::CalibrationRig rig;
  rig.Guide().GetSettings().SetSpeed(2);
  rig.Guide().GetSettings().SetBrightness(0.8);
  MCIterCalibration* calibrator = NewIter(rig);
  rig.Run(*calibrator);
  ASSERT_EQ(calibrator->GetState(), -1);
  const ZtVector white = calibrator->GetGrayXYZ().GetColVector(1);
  EXPECT_LT(DeltaE2000(white, calibrator->GetTargetWhite(), calibrator->GetTargetWhite()), 1.0);
  EXPECT_LT(calibrator->GetCurrentGray().GetColVector(1).Max(), 250.0);
  calibrator->Delete();
}

// A luminance the display cannot reach: after four passes at full drive the
// search turns to the brightest white of the target chromaticity, and the
// gray targets follow the white actually reached.
TEST_F(MCIterCalibrationTest, UnreachableWhiteLowersTheGrayTargets) {
  zttest::CalibrationRig rig;
  rig.Guide().GetSettings().SetSpeed(2);
  rig.Guide().GetSettings().SetLuminance(200);
  MCIterCalibration* calibrator = RunLogged(rig);
  ASSERT_EQ(calibrator->GetState(), -1);
  EXPECT_GT(LinesWith(mLog, "WhiteIteration: 5:").size(), 0u);
  const ZtMatrix& gray = calibrator->GetGrayXYZ();
  const ZtVector white = gray.GetColVector(1);
  EXPECT_LT(white[1], 125.0);
  EXPECT_GT(calibrator->GetCurrentGray().GetColVector(1).Max(), 254.0);
  // Still the target chromaticity (D50 from the display's D65).
  EXPECT_NEAR(white[0] / white.Sum(), 0.3457, 0.003);
  EXPECT_NEAR(white[1] / white.Sum(), 0.3585, 0.003);
  for (int i = 2; i < calibrator->GetGrayCount(); ++i) EXPECT_LT(gray(1, i), white[1]) << i;
  // Gamma 2 between the measured black and the white reached.
  const double black = gray(1, 0);
  EXPECT_NEAR((gray(1, 2) - black) / (white[1] - black), std::pow(128 / 255.0, 2.0), 0.02);
  calibrator->Delete();
}

TEST_F(MCIterCalibrationTest, RaisedBlackIsSearchedAndEndsNoBrighterThanShown) {
  zttest::CalibrationRig rig;
  ZtMonitorCalibrationSettings& settings = rig.Guide().GetSettings();
  settings.SetSpeed(2);
  ZtVector black = D50XYZ();
  black *= 2.0 / 100.0;  // Y 2 against the native 0.2
  settings.SetBlackXYZ(black);
  MCIterCalibration* calibrator = RunLogged(rig);
  ASSERT_EQ(calibrator->GetState(), -1);
  EXPECT_NEAR(calibrator->GetGrayXYZ()(1, 0), 2.0, 0.2);
  const auto lines = LinesWith(mLog, "BlackIteration: RGB ");
  ASSERT_GE(lines.size(), 2u);
  const ZtVector final = RGBOf(lines.back(), "BlackIteration: RGB ");
  const ZtVector lastShown = RGBOf(lines[lines.size() - 2], "BlackIteration: RGB ");
  for (int c = 0; c < 3; ++c) EXPECT_LE(final[c], lastShown[c] + 0.01) << c;
  EXPECT_GT(final.Min(), 0.0);
  calibrator->Delete();
}

// u' v' of an XYZ.
std::array<double, 2> UV(const ZtVector& xyz) {
  const double d = xyz[0] + 15 * xyz[1] + 3 * xyz[2];
  return {4 * xyz[0] / d, 9 * xyz[1] / d};
}

// A raised black a few drive steps above black: each candidate is shown
// through the card at its fractional drive, so the black the search ends
// on is the one the uploaded table shows, at the white's chromaticity. A
// run stopped during the search and started again shows its candidates
// through the card too, not through the linear table the start loaded.
// (Patches of whole RGB values showed other colours than the table's
// fractions: 0.012 in u'v' off at 0.09 cd/m2 on an sRGB display.)
TEST_F(MCIterCalibrationTest, ARaisedBlackIsMeasuredAsTheCardWillShowIt) {
  for (const bool restarted : {false, true}) {
    SCOPED_TRACE(restarted ? "started again" : "one run");
    // sRGB's primaries and curve without a black of its own: a black of
    // 0.09 cd/m2 needs drives of 2 to 3.
    zttest::CalibrationRig rig(
        "  RedPrimary = \"0.64 0.33\"\n  GreenPrimary = \"0.30 0.60\"\n  BluePrimary = \"0.15 0.06\"\n"
        "  WhitePoint = \"0.3127 0.3290\"\n  Luminance = 120\n  Gamma = sRGB\n  Black = 0\n");
    ZtMonitorCalibrationSettings& settings = rig.Guide().GetSettings();
    settings.SetSpeed(2);
    settings.SetWhiteMode(4100);
    settings.SetWhiteXYZ(zttest::KelvinWhite(4100, 100));
    const ZtVector black = zttest::KelvinWhite(4100, 0.09);
    settings.SetBlackXYZ(black);
    MCIterCalibration* calibrator = NewIter(rig);
    calibrator->SetMeasPanel(&rig.Page());
    if (restarted) {
      calibrator->Start();
      for (int beat = 0; beat < 2000 && calibrator->GetState() != 3; ++beat) rig.Beat(*calibrator);
      ASSERT_EQ(calibrator->GetState(), 3);
      for (int beat = 0; beat < 3; ++beat) rig.Beat(*calibrator);
      calibrator->Stop();
    }
    rig.Run(*calibrator);
    ASSERT_EQ(calibrator->GetState(), -1);
    const ZtVector searched = calibrator->GetGrayXYZ().GetColVector(0);
    const ZtVector shown = rig.Page().MeasureXYZ(ZtVector(3, ZtSpace::RGB, 0.0, 0.0, 0.0));
    const ZtVector white = rig.Page().MeasureXYZ(WhiteRGB());
    EXPECT_NEAR(shown[1], searched[1], 0.01 * searched[1]) << "the black searched is the one shown";
    const std::array<double, 2> b = UV(shown), w = UV(white);
    EXPECT_LT(std::hypot(b[0] - w[0], b[1] - w[1]), 0.004);
    EXPECT_NEAR(shown[1], black[1], 0.1 * black[1]);
    calibrator->Delete();
  }
}

// The nominal levels of the skipped lines ("GrayIteration: RGB r g b ->
// skipped").
std::vector<double> SkippedNominals(const zttest::DebugCapture& log) {
  std::vector<double> levels;
  for (const std::string& line : LinesWith(log, "GrayIteration: RGB "))
    if (line.find("skipped") != std::string::npos) levels.push_back(RGBOf(line, "GrayIteration: RGB ")[0]);
  return levels;
}

// On a dark target curve the lowest levels aim too low to be read: they are
// skipped, get the RGB the display model's curves predict below the darkest
// corrected level, and still count. Which levels are skipped follows the
// white: a white of a fifth of the luminance skips the same ones, where a
// skip level in cd/m² would leave all its dark grays to the prediction.
TEST_F(MCIterCalibrationTest, DarkLevelsAreSkippedRelativeToTheWhiteAndPredicted) {
  std::vector<double> skippedAt[2];
  for (int dim = 0; dim < 2; ++dim) {
    const size_t before = SkippedNominals(mLog).size();
    // No light at black: the dark targets are the curve's alone.
    zttest::CalibrationRig rig(
        "  RedPrimary = \"0.64 0.33\"\n  GreenPrimary = \"0.30 0.60\"\n  BluePrimary = \"0.15 0.06\"\n"
        "  WhitePoint = \"0.3127 0.3290\"\n  Luminance = 120\n  Gamma = 2.2\n  Black = 0\n");
    rig.Guide().GetSettings().SetSpeed(2);
    rig.Guide().GetSettings().SetCurveParam(3.2);
    MCIterCalibration* calibrator = nullptr;
    if (dim) {
      const double bright = rig.Page().MeasureXYZ(WhiteRGB())[1];
      rig.Guide().GetSettings().SetLuminance(bright / 5);
    }
    calibrator = RunLogged(rig);
    ASSERT_EQ(calibrator->GetState(), -1);
    EXPECT_EQ(calibrator->GetProgress(), 1.0);
    const std::vector<double> all = SkippedNominals(mLog);
    skippedAt[dim].assign(all.begin() + static_cast<long>(before), all.end());
    const ZtMatrix& current = calibrator->GetCurrentGray();
    const ZtMatrix& nominal = calibrator->GetNominalGray();
    const int n = calibrator->GetGrayCount();
    // The skipped levels (the last ones corrected, falling): below the level
    // above them, each near its target through the uploaded curves.
    const ZtVector white = calibrator->GetGrayXYZ().GetColVector(1);
    for (int i = n - static_cast<int>(skippedAt[dim].size()); i < n; ++i) {
      EXPECT_LT(current(1, i), current(1, i - 1)) << i;
      const ZtVector measured = rig.Page().MeasureXYZ(nominal.GetColVector(i));
      EXPECT_LT(DeltaE2000(measured, calibrator->GetGrayXYZ().GetColVector(i), white), 1.0)
          << "skipped level " << nominal(0, i) << (dim ? " at a fifth of the luminance" : "");
    }
    calibrator->Delete();
  }
  EXPECT_GE(skippedAt[0].size(), 2u);
  EXPECT_EQ(skippedAt[0], skippedAt[1]);
}

TEST_F(MCIterCalibrationTest, SearchesThatDoNotConvergeEndAtTheirLimits) {
  zttest::CalibrationRig rig;
  rig.Guide().GetSettings().SetSpeed(2);
  MCIterCalibration* calibrator =
      RunLogged(rig, new NeverConverging(rig.Guide().GetSettings(), rig.Guide().GetCalibrator(),
                                         rig.Guide().GetMonitorTrafo(), kZtCalibrationIterative));
  EXPECT_EQ(calibrator->GetState(), -1);
  const int corrected = calibrator->GetGrayCount() - 2 - SkippedLevels(mLog);
  EXPECT_EQ(LinesWith(mLog, "WhiteIteration: 11: XYZ").size(), 1u);
  EXPECT_EQ(LinesWith(mLog, "GrayIteration: 10: RGB").size(), static_cast<size_t>(corrected));
  EXPECT_TRUE(LinesWith(mLog, "GrayIteration: 11: RGB").empty());
  // Patches, white search, native black, white again, gray levels, verification.
  EXPECT_EQ(rig.Readings(), 11 + 11 + 1 + 1 + 10 * corrected + zttest::CalibrationRig::ShippedPatchCount());
  calibrator->Delete();
}

TEST_F(MCIterCalibrationTest, ResultsOnlyAfterASuccessfulRun) {
  zttest::CalibrationRig rig;
  rig.Guide().GetSettings().SetSpeed(2);
  MCIterCalibration* calibrator = NewIter(rig);
  ZtColorLinearization curves(ZtSpace::RGB);
  const ZtVector probe(3, ZtSpace::RGB, 100, 100, 100);
  ZtDataBase db;

  calibrator->Start();
  for (int i = 0; i < 30; ++i) rig.Beat(*calibrator);
  calibrator->Stop();
  EXPECT_EQ(calibrator->GetState(), 0);
  EXPECT_FALSE(rig.Guide().GetCalibrator().IsValid());
  calibrator->CalcCalibration(curves);
  EXPECT_LT(curves.Linearize(probe).Distance(probe), 1e-9);
  calibrator->SaveSettings(db);
  EXPECT_EQ(db.GetCount(), 0);

  rig.Run(*calibrator);
  ASSERT_EQ(calibrator->GetState(), -1);
  calibrator->CalcCalibration(curves);
  EXPECT_GT(curves.Linearize(probe).Distance(probe), 1.0);
  calibrator->SaveSettings(db);
  for (const char* key :
       {"MCProfiler/XYZValues", "MCIterCalibration/RGBGrayWhite", "MCIterCalibration/RGBGray",
        "MCIterCalibration/XYZGray", "MCIterCalibration/CalXYZValues"})
    EXPECT_TRUE(db.Exists(key)) << key;
  calibrator->Delete();
}

TEST_F(MCIterCalibrationTest, StoredGrayDataLoadsAfterARunAndStopsAtAWrongShape) {
  zttest::CalibrationRig rig;
  rig.Guide().GetSettings().SetSpeed(2);
  MCIterCalibration* calibrator = NewIter(rig);
  rig.Run(*calibrator);
  ASSERT_EQ(calibrator->GetState(), -1);
  ZtDataBase db;
  calibrator->SaveSettings(db);
  const std::string gray = calibrator->GetCurrentGray().GetString().c_str();
  const std::string grayXYZ = calibrator->GetGrayXYZ().GetString().c_str();

  // A fresh calibrator reads only the characteristic patches.
  MCIterCalibration* fresh = NewIter(rig);
  fresh->LoadSettings(db);
  EXPECT_EQ(fresh->GetPatchXYZ().GetString(), calibrator->GetPatchXYZ().GetString());
  EXPECT_NE(std::string(fresh->GetCurrentGray().GetString().c_str()), gray);
  fresh->Delete();

  // After the run everything comes back.
  const std::string verification = calibrator->GetVerificationXYZ().GetString().c_str();
  calibrator->LoadSettings(db);
  EXPECT_EQ(std::string(calibrator->GetCurrentGray().GetString().c_str()), gray);
  EXPECT_EQ(std::string(calibrator->GetGrayXYZ().GetString().c_str()), grayXYZ);
  EXPECT_EQ(std::string(calibrator->GetVerificationXYZ().GetString().c_str()), verification);

  // Gray XYZ of another width: the load stops there silently; what was read
  // before stays and the verification is not read.
  db.SetString("MCIterCalibration/XYZGray", "3 2 1482250784 1 2 3 4 5 6");
  calibrator->LoadSettings(db);
  EXPECT_EQ(std::string(calibrator->GetCurrentGray().GetString().c_str()), gray);
  EXPECT_EQ(calibrator->GetVerificationXYZ().AbsMax(), 0.0);

  // A target white that is not three numbers stops the load at once: the
  // white of a fresh set-up (D50) stays.
  db.SetString("MCIterCalibration/RGBGrayWhite", "");
  calibrator->LoadSettings(db);
  EXPECT_LT(calibrator->GetTargetWhite().Distance(D50XYZ()), 1e-9);
  EXPECT_EQ(calibrator->GetVerificationXYZ().AbsMax(), 0.0);
  calibrator->Delete();
}

}  // namespace mcitercalibration_test
