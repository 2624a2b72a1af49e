/*
 * Tests two monitor calibrators: one that only measures a patch set for a profile, and the
 * function calibration, which also computes correction curves. The tests drive a calibrator with
 * the rig's Run, or with Start, Beat and Stop, and then read its state, patches, stored settings,
 * curves or profile. The guide's settings and its calibrator with the gamma table are shared
 * state, so what a test sets there before the run shapes the result. Expected values come from
 * outside the calibrators: lcms2 reads the same files, and the rig's page measures the simulated
 * display again.
 */
#include "MCLib/MCProfilerOnlyCalibration.h"

#include <gtest/gtest.h>
#include <lcms2.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "MCLib/MCFuncCalibration.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtData/ZtDataBase.h"
#include "ZtICC/ZtICCProfileMntr.h"
#include "ZtModels/ZtMonitorCalibrationSettings.h"
#include "ZtSystem/ZtGamma.h"
#include "support/ZtCalibrationRig.h"
#include "support/ZtFigures.h"
#include "support/ZtRoadOracle.h"
#include "support/ZtRoadPrinting.h"
#include "support/ZtTestKit.h"

namespace mcprofileronlycalibration_test {

// Must be the key LoadSettings reads. With another key the stored texts would never be parsed, and
// the test of ignored measurements would pass without testing anything.
constexpr const char* kXYZKey = "MCProfiler/XYZValues";

// A two-patch set, planted where a host might start.
const char kPlantedSet[] =
    "CGATS.17\nNUMBER_OF_FIELDS 4\nBEGIN_DATA_FORMAT\nSAMPLE_ID RGB_R RGB_G RGB_B\nEND_DATA_FORMAT\n"
    "NUMBER_OF_SETS 2\nBEGIN_DATA\n1 0 0 0\n2 255 255 255\nEND_DATA\n";

// Changes the working folder until the end of the scope.
class ScopedWorkingDir {
 public:
  // The old folder is saved before the change. If the change throws, the destructor does not run,
  // and the working folder is still the old one.
  explicit ScopedWorkingDir(const std::string& folder) : mSaved(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~ScopedWorkingDir() { std::filesystem::current_path(mSaved); }
  // A copy would restore the folder a second time, at the end of its own scope.
  ScopedWorkingDir(const ScopedWorkingDir&) = delete;
  ScopedWorkingDir& operator=(const ScopedWorkingDir&) = delete;

 private:
  std::filesystem::path mSaved;
};

class MCProfilerOnlyCalibrationTest : public zttest::QuietTest {
 protected:
  // The caller owns the result and releases it with Delete(). The cast yields null if the rig
  // hands out another type, and the tests use the pointer unchecked.
  MCProfilerOnlyCalibration* NewProfiler() {
    return dynamic_cast<MCProfilerOnlyCalibration*>(mRig.NewCalibratorFor(kZtCalibrationProfileOnly));
  }

  zttest::CalibrationRig mRig;
};

TEST_F(MCProfilerOnlyCalibrationTest, ShippedPatchSetReadsAlikeInLcms2) {
  const std::string path = mRig.ResourcesFolder() + "/MonitorRGB.txt";
  const ZtMatrix ours = MCProfilerOnlyCalibration::ReadMonitorRGB();
  ASSERT_GE(ours.Width(), 50);  // enough for the monitor model's correction
  cmsHANDLE it8 = cmsIT8LoadFromFile(nullptr, path.c_str());
  ASSERT_NE(it8, nullptr);
  ASSERT_EQ(cmsIT8GetPropertyDbl(it8, "NUMBER_OF_SETS"), ours.Width());
  const char* channels[3] = {"RGB_R", "RGB_G", "RGB_B"};
  // Patches are columns and channels are rows in our matrix. lcms2 looks each channel up by its
  // name, so the order of the columns in the file does not matter.
  for (int i = 0; i < ours.Width(); ++i) {
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(cmsIT8GetDataRowColDbl(it8, i, cmsIT8FindDataFormat(it8, channels[c])), ours(c, i)) << i;
  }
  cmsIT8Free(it8);
}

TEST_F(MCProfilerOnlyCalibrationTest, RunMeasuresEveryPatchOnce) {
  MCProfilerOnlyCalibration* profiler = NewProfiler();
  // The rig's counter may already have advanced, so only the difference across the run is
  // compared.
  const int readings = mRig.Readings();
  mRig.Run(*profiler);
  EXPECT_EQ(profiler->GetState(), -1);
  EXPECT_TRUE(mRig.Guide().GetCalibrator().IsValid());
  const int count = profiler->GetPatchRGB().Width();
  EXPECT_EQ(profiler->GetStepsTotal(), static_cast<uint64_t>(count));
  EXPECT_EQ(profiler->GetProgress(), 1.0);
  // Compared before the loop below measures again. Equality rules out both skipped patches and
  // repeated readings.
  EXPECT_EQ(mRig.Readings() - readings, count);
  // Each column holds the reading of its own patch.
  for (int i : {0, count / 2, count - 1}) {
    // First, middle and last column are measured afresh, so readings stored one column off would
    // show up as a distance.
    const ZtVector again = mRig.Page().MeasureXYZ(profiler->GetPatchRGB().GetColVector(i));
    EXPECT_LT(again.Distance(profiler->GetPatchXYZ().GetColVector(i)), 1e-9) << i;
  }
  profiler->Delete();
}

TEST_F(MCProfilerOnlyCalibrationTest, SettingsAreWrittenOnlyAfterASuccessfulRun) {
  MCProfilerOnlyCalibration* profiler = NewProfiler();
  ZtDataBase db;
  profiler->Start();
  // A single beat leaves the run unfinished, so Stop ends it in state 0 rather than the -1 of a
  // completed run.
  mRig.Beat(*profiler);
  profiler->Stop();
  EXPECT_EQ(profiler->GetState(), 0);
  profiler->SaveSettings(db);
  EXPECT_EQ(db.GetCount(), 0);

  mRig.Run(*profiler);
  profiler->SaveSettings(db);
  MCProfilerOnlyCalibration* loaded = NewProfiler();
  loaded->LoadSettings(db);
  // Comparing the text form covers the matrix's shape as well as its values.
  EXPECT_EQ(loaded->GetPatchXYZ().GetString(), profiler->GetPatchXYZ().GetString());
  profiler->Delete();
  loaded->Delete();
}

TEST_F(MCProfilerOnlyCalibrationTest, StoredMeasurementsOfAnotherShapeAreIgnored) {
  // The first text has 2 columns where the patch set has at least 50. The second announces 3 x 64
  // values, which is 192, but carries far fewer.
  const char* stored[] = {"3 2 1482250784 1 2 3 4 5 6", "3 64 0 1", "not a matrix", ""};
  for (const char* text : stored) {
    ZtDataBase db;
    db.SetString(kXYZKey, text);
    MCProfilerOnlyCalibration* profiler = NewProfiler();
    profiler->LoadSettings(db);
    // A rejected text still leaves one column per patch, all zero, so code that indexes both
    // matrices by patch stays in range.
    EXPECT_EQ(profiler->GetPatchXYZ().Width(), profiler->GetPatchRGB().Width()) << text;
    for (int i = 0; i < profiler->GetPatchXYZ().Width(); ++i)
      EXPECT_EQ(profiler->GetPatchXYZ().GetColVector(i).AbsSum(), 0.0) << text;
    profiler->Delete();
  }
}

// The patch set comes from the resources folder only: one planted in the
// working folder is not read, and without the installed one nothing runs.
TEST_F(MCProfilerOnlyCalibrationTest, PatchSetComesOnlyFromTheResourcesFolder) {
  zttest::TempFolder cwd;
  cwd.WriteFile("MonitorRGB.txt", kPlantedSet);
  // Declared after the temporary folder, so it is destroyed first and the process has left that
  // folder before it is cleaned up.
  const ScopedWorkingDir inside(cwd.Root());
  MCProfilerOnlyCalibration* profiler = NewProfiler();
  profiler->Start();
  EXPECT_EQ(profiler->GetPatchRGB().Width(), zttest::CalibrationRig::ShippedPatchCount());
  profiler->Stop();

  std::filesystem::remove(mRig.ResourcesFolder() + "/MonitorRGB.txt");
  // The planted set still lies in the working folder, so a fallback to it would let Start succeed
  // here.
  const unsigned long code = zttest::ErrorCode([&] { profiler->Start(); });
  EXPECT_EQ(code, static_cast<unsigned long>(ZtErr::FileNotOpen));
  ZtDataBase db;
  // The database is empty, yet loading fails with the same code: LoadSettings needs the patch set
  // even when no measurements are stored.
  EXPECT_EQ(zttest::ErrorCode([&] { profiler->LoadSettings(db); }), code);
  profiler->Delete();
}

TEST_F(MCProfilerOnlyCalibrationTest, CalibrationIsTheCardsCurrentCurves) {
  // A card with gamma 0.8 curves loaded.
  ZtGamma* card = mRig.Guide().GetCalibrator().GetGammaTable();
  card->Fill(ZtVector(3, 0, 0.0, 0.0, 0.0), ZtVector(3, 0, 255.0, 255.0, 255.0),
             ZtVector(3, 0, 0.8, 0.8, 0.8));
  card->Set();
  MCProfilerOnlyCalibration* profiler = NewProfiler();
  mRig.Run(*profiler);
  ZtColorLinearization curves(ZtSpace::RGB);
  profiler->CalcCalibration(curves);
  // Gamma 0.8 lifts the middle: 255 x (128/255)^0.8 is about 146.9, well clear of the 128 that
  // untouched curves would give.
  EXPECT_NEAR(curves.Linearize(ZtVector(3, ZtSpace::RGB, 128, 128, 128))[1], 255 * std::pow(128 / 255.0, 0.8),
              0.2);
  profiler->Delete();
}

TEST_F(MCProfilerOnlyCalibrationTest, FunctionCalibrationOnAFixedCardAimsAtWhatTheDisplayCanDo) {
  zttest::FixedCardCalibrator fixedCard;
  ZtMonitorCalibrationSettings& settings = mRig.Guide().GetSettings();
  settings.SetWhiteMode(6500);
  settings.SetBrightness(0.5);
  // Created directly rather than through the rig, so that the fixed card takes the place of the
  // guide's calibrator. The measuring page therefore has to be set by hand before Start.
  MCCalibrationBase* func =
      NewCalibrator(kZtCalibrationFunction, settings, fixedCard, mRig.Guide().GetMonitorTrafo(), nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  func->SetMeasPanel(&mRig.Page());
  func->Start();
  // The settings are held by reference, so Start's changes show here: white mode 6500 becomes 0
  // and brightness 0.5 becomes 1.0.
  EXPECT_EQ(settings.GetWhiteMode(), 0);
  EXPECT_LT(settings.GetWhiteXYZ().Distance(D50XYZ()), 1e-9);
  EXPECT_EQ(settings.GetBrightness(), 1.0);
  EXPECT_EQ(mRig.Host().SentOf(ZtInfoBox).back().data, 10040);
  func->Delete();
}

TEST_F(MCProfilerOnlyCalibrationTest, FunctionCurvesOnlyAfterASuccessfulRun) {
  MCCalibrationBase* func = mRig.NewCalibratorFor(kZtCalibrationFunction);
  ZtColorLinearization curves(ZtSpace::RGB);
  const ZtVector probe(3, ZtSpace::RGB, 100, 100, 100);
  func->CalcCalibration(curves);
  // Without a finished run the curves stay the identity: 100 comes out as 100.
  EXPECT_LT(curves.Linearize(probe).Distance(probe), 1e-9);

  mRig.Run(*func);
  ASSERT_EQ(func->GetState(), -1);
  func->CalcCalibration(curves);
  // Towards D50 from the display's D65 white: blue is cut at full drive.
  EXPECT_LT(curves.Linearize(ZtVector(3, ZtSpace::RGB, 255, 255, 255))[2], 250.0);
  EXPECT_TRUE(mRig.Guide().GetCalibrator().IsValid());
  func->Delete();
}

// The profile after a function calibration describes the display through the
// curves the guide loads into the card: lcms2 reads it, the Virtual Device
// measures the rig's display through the card at every gray and on a cube
// of colours. The uneven display's black is not at the calibrated white's
// chromaticity, and the curves lift its channels at black differently.
TEST_F(MCProfilerOnlyCalibrationTest, FunctionCalibrationProfilesDescribeTheDisplayThroughTheLoadedCurves) {
  // After the display come white point in kelvin (0 for native), tone curve (2.2 is a gamma, -4
  // the sRGB curve), luminance, black level and profile type (1 for LUT).
  const std::vector<zttest::RigTargets> cases = {
      {"gamma 2.2, native white, 120 cd-m2, LUT", zttest::UnevenDisplay(), 0, 2.2, 120, 0, 1},
      {"gamma 2.2, 6500 K, 100 cd-m2, LUT", zttest::UnevenDisplay(), 6500, 2.2, 100, 0, 1},
      {"sRGB curve, native white, 120 cd-m2", zttest::UnevenDisplay(), 0, -4, 120, 0, 0},
      {"sRGB curve, 6500 K, 100 cd-m2, LUT", zttest::PlainDisplay(), 6500, -4, 100, 0, 1},
  };
  for (const zttest::RigTargets& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own rig, so curves loaded into the card by one case cannot affect the
    // next.
    zttest::CalibrationRig rig(c.display);
    c.Apply(rig.Guide().GetSettings());
    MCCalibrationBase* func = rig.NewCalibratorFor(kZtCalibrationFunction);
    rig.Run(*func);
    ASSERT_EQ(func->GetState(), -1);
    // As the guide does: the curves go into the card, then the profile is
    // made.
    ZtColorLinearization curves(ZtSpace::RGB);
    func->CalcCalibration(curves);
    // The measurements below go through the card, so it must hold these curves. Otherwise the
    // profile would be compared with the uncorrected display.
    rig.Guide().GetCalibrator().ApplyCalibration(curves);
    ZtICCProfileMntr* profile = new ZtICCProfileMntr();
    profile->AddDescriptionTag(ZtString("function"), 0);
    // Uses the calibrator's results, so the calibrator may be deleted only afterwards.
    func->SetProfileTrafo(*profile, 2, c.profileType);
    func->Delete();
    zttest::TempFolder folder;
    const std::string path = folder.Path("function.icc");
    profile->WriteFile(ZtFileSpec(zttest::Text(path)), ZtICCProfileBasic::kFormatVersion2, 0, true);
    profile->Delete();

    const zttest::RoadOracle::ProfileFigures f = zttest::RoadOracle::ProfileAgainstMeasured(
        path, [&](const ZtVector& rgb) { return rig.Page().MeasureXYZ(rgb); });
    // Stops here if lcms2 could not read the profile, since the figures would then mean nothing.
    ASSERT_TRUE(f.read) << path;
    zttest::RoadPrinting::PrintProfileFigures(std::string("Function calibration, ") + c.name, f);
    zttest::Figure("256 grays, dE2000 largest", f.grayMax, 1.0);
    zttest::Figure("256 grays, dE2000 mean", f.grayMean, 1.0);
    zttest::Figure("223 colours, dE2000 largest", f.colourMax, 1.0);
    // The black is compared as an absolute luminance difference, so a profile black that is too
    // dark counts as much as one that is too bright.
    zttest::Figure("black, |profile - display| cd/m2", std::fabs(f.blackY - f.displayBlackY), 0.05);
  }
}

}  // namespace mcprofileronlycalibration_test
