#include "MCLib/MCBaseCalibration.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "MCLib/MCIterCalibration.h"
#include "MCLib/MCProfilerOnlyCalibration.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtAppClasses/ZtScaledProgress.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtFormat.h"
#include "ZtICC/ZtICCLutTag.h"
#include "ZtICC/ZtICCProfileMntr.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtModels/ZtMonitorCalibrationSettings.h"
#include "support/ZtCalibrationRig.h"
#include "support/ZtDisplayTestKit.h"
#include "support/ZtTestKit.h"

namespace mcbasecalibration_test {

// Reaches the step counters.
class Probe : public MCProfilerOnlyCalibration {
 public:
  using MCProfilerOnlyCalibration::MCProfilerOnlyCalibration;
  void SetSteps(uint64_t done, uint64_t total) {
    mStepsDone = done;
    mStepsTotal = total;
  }
};

class Recorder : public ZtProgress {
 public:
  void DoProgress(double fraction) override { values.push_back(fraction); }
  std::vector<double> values;
};

class MCBaseCalibrationTest : public zttest::QuietTest {
 protected:
  Probe* NewProbe() {
    Probe* probe = new Probe(mRig.Guide().GetSettings(), mRig.Guide().GetCalibrator(),
                             mRig.Guide().GetMonitorTrafo(), kZtCalibrationProfileOnly);
    return probe;
  }

  zttest::CalibrationRig mRig;
};

TEST_F(MCBaseCalibrationTest, ProgressIsDoneOverTotalUntilTheEnd) {
  struct Case {
    uint64_t done, total;
    double progress;
  };
  const Case cases[] = {{0, 0, 1.0}, {5, 0, 1.0}, {0, 4, 0.0}, {1, 4, 0.25}, {4, 4, 1.0}, {9, 4, 1.0}};
  Probe* probe = NewProbe();
  for (const Case& c : cases) {
    probe->SetSteps(c.done, c.total);
    EXPECT_DOUBLE_EQ(probe->GetProgress(), c.progress) << c.done << "/" << c.total;
  }
  probe->Delete();
}

TEST_F(MCBaseCalibrationTest, MeasuringPageIsKeptWithoutReference) {
  // The page owns its calibrator; a counted pointer back would be a cycle.
  MCGuideMeasPanel& page = mRig.Page();
  const long before = page.RefCount();
  Probe* probe = NewProbe();
  probe->SetMeasPanel(&page);
  EXPECT_EQ(page.RefCount(), before);
  probe->SetMeasPanel(nullptr);
  EXPECT_EQ(page.RefCount(), before);
  probe->SetMeasPanel(&page);
  probe->Delete();
  EXPECT_EQ(page.RefCount(), before);
}

TEST_F(MCBaseCalibrationTest, WithoutAPageNothingIsDrawnOrMeasured) {
  Probe* probe = NewProbe();
  EXPECT_ZT_ERROR(probe->DrawColor(ZtVector(3, ZtSpace::RGB, 1, 2, 3)), ZtErr::UndefProc);
  EXPECT_ZT_ERROR(probe->DrawColor(ZtString("1 2 3")), ZtErr::UndefProc);
  EXPECT_FALSE(probe->IsDrawing());
  probe->Start();
  ASSERT_EQ(probe->GetState(), 1);
  EXPECT_ZT_ERROR(probe->MeasureXYZ(), ZtErr::UndefProc);
  EXPECT_EQ(probe->GetState(), 0);
  probe->Delete();
}

TEST_F(MCBaseCalibrationTest, MeasuresThroughThePageAndReportsStatus) {
  MCCalibrationBase* calibrator = mRig.NewCalibratorFor(kZtCalibrationProfileOnly);
  auto* base = dynamic_cast<MCBaseCalibration*>(calibrator);
  base->DrawColor(ZtString("0 0 0"));
  EXPECT_TRUE(base->IsDrawing());
  mRig.Page().DoMessage(ZtMessage());
  EXPECT_FALSE(base->IsDrawing());
  EXPECT_NEAR(base->MeasureXYZ()[1], 0.2, 1e-3);
  base->DrawColor(ZtVector(3, ZtSpace::RGB, 255, 255, 255));
  EXPECT_NEAR(base->MeasureXYZ()[1], 120.2, 1e-3);  // 120 cd/m2 and the black of 0.2

  base->SendStatus(253, "Measuring colors for profiling...");
  const auto status = mRig.Host().SentOf(ZtInfoBox);
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(status.back().target, mRig.Guide().GetRefID());
  EXPECT_EQ(status.back().data, 253);
  EXPECT_EQ(status.back().text, "Measuring colors for profiling...");
  calibrator->Delete();
}

TEST_F(MCBaseCalibrationTest, ScaledProgressMapsOntoItsShare) {
  Recorder target;
  ZtScaledProgress scaled(0.25, 0.75, target);
  for (double p : {0.0, 0.5, 1.0}) scaled.DoProgress(p);
  EXPECT_EQ(target.values, (std::vector<double>{0.25, 0.5, 0.75}));
}

// The eleven characteristic patches of a calibration.
ZtMatrix CharacteristicPatches() {
  const double columns[11][3] = {{255, 255, 255}, {204, 204, 204}, {128, 128, 128}, {51, 51, 51},
                                 {0, 0, 0},       {255, 0, 0},     {0, 255, 0},     {0, 0, 255},
                                 {0, 255, 255},   {255, 0, 255},   {255, 255, 0}};
  ZtMatrix rgb(3, 11, ZtSpace::RGB);
  for (int i = 0; i < 11; ++i)
    rgb.SetColVector(i, ZtVector(3, ZtSpace::RGB, columns[i][0], columns[i][1], columns[i][2]));
  return rgb;
}

// Readings of a display of sRGB's primaries and gamma 2.2 whose white is
// D50 (5000 K, the white that sums least for its luminance) of whiteY over a
// black of blackY at the same chromaticity, cd/m2.
ZtMatrix ReadingsOf(const ZtMatrix& rgb, double whiteY, double blackY) {
  const double primaries[3][3] = {
      {0.4361, 0.2225, 0.0139}, {0.3851, 0.7169, 0.0971}, {0.1431, 0.0606, 0.7141}};
  const double d50[3] = {0.9642, 1.0, 0.8249};
  ZtMatrix xyz(3, rgb.Width(), ZtSpace::XYZ);
  for (int i = 0; i < rgb.Width(); ++i) {
    ZtVector v(3, ZtSpace::XYZ, 0.0, 0.0, 0.0);
    for (int k = 0; k < 3; ++k) {
      v[k] = blackY * d50[k];
      for (int c = 0; c < 3; ++c)
        v[k] += (whiteY - blackY) * primaries[c][k] * std::pow(rgb.GetColVector(i)[c] / 255, 2.2);
    }
    xyz.SetColVector(i, v);
  }
  return xyz;
}

// The display model takes a white that stands above the black by what the
// targets make plausible: half of what separates the dimmest white they can
// leave (the luminance asked, down to the lowest a target may ask, 20
// cd/m2; a relative brightness of that) from the black they ask. X + Y + Z
// are no measure: a fixed least sum of 60 refused a white of 20 cd/m2 over a
// raised black of 0.3 cd/m2, which the calibration had reached.
TEST_F(MCBaseCalibrationTest, TheModelHoldsWhiteAboveBlackByWhatTheTargetsMakePlausible) {
  struct Case {
    const char* name;
    double luminance;   // cd/m2; 0: a relative brightness
    double brightness;  // of a relative target
    double black;       // the black asked, cd/m2; 0: the display's own
    double whiteY, blackY;
    bool taken;
  };
  const Case cases[] = {
      {"20 cd/m2 over a raised black of 0.5", 20, 0, 0.5, 19.98, 0.488, true},
      {"20 cd/m2 over the highest black, 10", 20, 0, 10, 20.0, 10.0, true},
      {"a white 4 cd/m2 above a black of 10", 20, 0, 10, 14.0, 10.0, false},
      {"a display dimmer than the 100 asked", 100, 0, 0, 15.0, 0.1, true},
      {"a white 8.9 cd/m2 above its own black", 100, 0, 0, 9.0, 0.1, false},
      {"half the display's white, 6 cd/m2 above its black", 0, 0.5, 0, 6.1, 0.1, true},
      {"a tenth of it, all but equal to the black", 0, 0.1, 0, 0.15, 0.1, false},
  };
  for (const Case& c : cases) {
    ZtMonitorCalibrationSettings& settings = mRig.Guide().GetSettings();
    if (c.luminance > 0) {
      settings.SetLuminance(c.luminance);
    } else {
      settings.SetBrightness(c.brightness);
    }
    const ZtVector white = settings.GetWhiteXYZ();
    settings.SetBlackXYZ(white * (c.black / white[1]));
    Probe* probe = NewProbe();
    const ZtMatrix rgb = CharacteristicPatches();
    const ZtMatrix xyz = ReadingsOf(rgb, c.whiteY, c.blackY);
    if (c.taken) {
      probe->CalcMonitorTrafo(rgb, xyz, false, false);
    } else {
      const ZtError error = zttest::ErrorOf([&] { probe->CalcMonitorTrafo(rgb, xyz, false, false); });
      EXPECT_EQ(error.GetErr(), static_cast<unsigned long>(ZtErr::IllegalMeasurementData)) << c.name;
      // The words give the readings and what the targets make plausible.
      const std::string words = error.GetErrName();
      EXPECT_NE(words.find(ZtFormat(c.whiteY < 1 ? "%.3f" : "%.1f", c.whiteY)), std::string::npos)
          << c.name << ": " << words;
      EXPECT_NE(words.find("plausible"), std::string::npos) << c.name << ": " << words;
    }
    probe->Delete();
  }
}

// A white patch is held to what the targets make plausible of it: no
// dimmer than half the dimmest white they can leave. A white of 20 cd/m2 at
// 5000 K (X + Y + Z 56) is a target met, not a reading "too dark"; a display
// dimmer than the luminance asked is calibrated to its own white.
struct WhiteCase {
  const char* name;
  const char* whitePoint;  // the display's white, x y
  double displayLuminance;
  double luminance;  // the target, cd/m2; 0: Maximum
  bool taken;
};

void PrintTo(const WhiteCase& c, std::ostream* out) {
  *out << c.name;
}

class MCBaseCalibrationWhiteTest : public ::testing::TestWithParam<WhiteCase> {};

TEST_P(MCBaseCalibrationWhiteTest, TheWhitePatchIsHeldToWhatTheTargetsMakePlausible) {
  const WhiteCase& c = GetParam();
  const zttest::ScopedDebugLevel quiet(-1);
  zttest::CalibrationRig rig(std::string("  RedPrimary = \"0.64 0.33\"\n  GreenPrimary = \"0.30 0.60\"\n"
                                         "  BluePrimary = \"0.15 0.06\"\n  WhitePoint = \"") +
                             c.whitePoint + "\"\n  Luminance = " + std::to_string(c.displayLuminance) +
                             "\n  Gamma = 2.2\n");
  ZtMonitorCalibrationSettings& settings = rig.Guide().GetSettings();
  if (c.luminance > 0) {
    settings.SetLuminance(c.luminance);
  } else {
    settings.SetBrightness(1.0);
  }
  MCCalibrationBase* calibrator = rig.NewCalibratorFor(kZtCalibrationIterative);
  calibrator->Start();
  rig.Page().Start();
  ASSERT_TRUE(rig.Page().IsRunning());
  // The first patch is white, which the page already shows: measured at once.
  if (c.taken) {
    calibrator->Continue();
    EXPECT_EQ(calibrator->GetState(), 1) << c.name;
    EXPECT_TRUE(rig.Page().IsRunning()) << c.name;
  } else {
    // Refused: the run and the page stop before the error goes on.
    const ZtError error = zttest::ErrorOf([&] { calibrator->Continue(); });
    EXPECT_EQ(error.GetErr(), static_cast<unsigned long>(ZtErr::IllegalMeasurementData)) << c.name;
    EXPECT_NE(std::string(error.GetErrName()).find("and the targets make no white below 10.0 cd/m"),
              std::string::npos)
        << error.GetErrName();
    EXPECT_EQ(calibrator->GetState(), 0);
    EXPECT_FALSE(rig.Page().IsRunning());
    EXPECT_FALSE(rig.Guide().GetCalibrator().IsValid());
  }
  calibrator->Delete();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MCBaseCalibrationWhiteTest,
    ::testing::Values(WhiteCase{"5000 K at the 20 cd/m2 asked", "0.3457 0.3585", 20, 20, true},
                      WhiteCase{"a display of 15 cd/m2 asked 120", "0.3127 0.3290", 15, 120, true},
                      WhiteCase{"a display of 12 cd/m2 at Maximum", "0.3127 0.3290", 12, 0, true},
                      WhiteCase{"a display of 8 cd/m2 asked 20", "0.3127 0.3290", 8, 20, false},
                      WhiteCase{"a display of 8 cd/m2 at Maximum", "0.3457 0.3585", 8, 0, false}),
    [](const ::testing::TestParamInfo<WhiteCase>& info) { return "Case" + std::to_string(info.index); });

// --- The display profile, read back by lcms2 ------------------------------------------------

class MCProfileTrafoTest : public zttest::QuietTest {
 protected:
  void SetUp() override {
    mCalibrator = mRig.NewCalibratorFor(kZtCalibrationProfileOnly);
    mRig.Run(*mCalibrator);
    ASSERT_EQ(mCalibrator->GetState(), -1);
    // The guide takes the curves before the profile page fills the profile.
    ZtColorLinearization curves(ZtSpace::RGB);
    mCalibrator->CalcCalibration(curves);
  }
  void TearDown() override { mCalibrator->Delete(); }

  // The profile of flags written to a file and opened by lcms2.
  cmsHPROFILE Written(int flags) {
    ZtICCProfileMntr* profile = new ZtICCProfileMntr();
    mCalibrator->SetProfileTrafo(*profile, 2, flags);
    const std::string path = mFolder.Path("display.icc");
    profile->WriteFile(ZtFileSpec(zttest::Text(path)), ZtICCProfileBasic::kFormatKeep, 0, true);
    profile->Delete();
    return cmsOpenProfileFromFile(path.c_str(), "r");
  }

  zttest::CalibrationRig mRig;
  zttest::TempFolder mFolder;
  MCCalibrationBase* mCalibrator = nullptr;
};

TEST_F(MCProfileTrafoTest, MatrixProfilesCarryTheMeasurementsAndTheDisplay) {
  const auto* calibrator = dynamic_cast<MCProfilerOnlyCalibration*>(mCalibrator);
  const ZtMatrix& xyz = calibrator->GetPatchXYZ();
  const int count = xyz.Width();
  for (int flags : {0, 2}) {
    cmsHPROFILE profile = Written(flags);
    ASSERT_NE(profile, nullptr) << flags;
    EXPECT_FALSE(cmsIsTag(profile, cmsSigAToB0Tag)) << flags;
    EXPECT_TRUE(cmsIsTag(profile, cmsSigVcgtTag)) << flags;

    // 'targ': the measured pairs as CGATS text that lcms2's parser reads.
    auto* targ = static_cast<cmsMLU*>(cmsReadTag(profile, cmsSigCharTargetTag));
    ASSERT_NE(targ, nullptr);
    std::string text(cmsMLUgetASCII(targ, "en", "US", nullptr, 0), '\0');
    cmsMLUgetASCII(targ, "en", "US", text.data(), static_cast<cmsUInt32Number>(text.size()));
    text.resize(text.find('\0'));
    cmsHANDLE it8 = cmsIT8LoadFromMem(nullptr, text.data(), static_cast<cmsUInt32Number>(text.size()));
    ASSERT_NE(it8, nullptr);
    EXPECT_EQ(cmsIT8GetPropertyDbl(it8, "NUMBER_OF_SETS"), count);
    EXPECT_NEAR(cmsIT8GetDataRowColDbl(it8, count - 1, cmsIT8FindDataFormat(it8, "XYZ_Y")), xyz(1, count - 1),
                1e-4);
    EXPECT_EQ(cmsIT8GetDataRowColDbl(it8, count - 1, cmsIT8FindDataFormat(it8, "RGB_B")), 255.0);
    cmsIT8Free(it8);

    // White at D50, the black point adapted as the profile is, a mid gray at
    // the measured share of the white.
    cmsHPROFILE xyzProfile = cmsCreateXYZProfile();
    cmsHTRANSFORM toXYZ = cmsCreateTransform(profile, TYPE_RGB_DBL, xyzProfile, TYPE_XYZ_DBL,
                                             INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE);
    ASSERT_NE(toXYZ, nullptr);
    const double white[3] = {1, 1, 1};
    cmsCIEXYZ out;
    cmsDoTransform(toXYZ, white, &out, 1);
    EXPECT_NEAR(out.X, 0.9642, 0.002);
    EXPECT_NEAR(out.Y, 1.0, 0.002);
    EXPECT_NEAR(out.Z, 0.8249, 0.002);
    const double gray[3] = {170 / 255.0, 170 / 255.0, 170 / 255.0};
    cmsDoTransform(toXYZ, gray, &out, 1);
    const ZtVector measuredGray = mRig.Page().MeasureXYZ(ZtVector(3, ZtSpace::RGB, 170, 170, 170));
    EXPECT_NEAR(out.Y, measuredGray[1] / xyz(1, count - 1), 0.01) << flags;
    auto* black = static_cast<cmsCIEXYZ*>(cmsReadTag(profile, cmsSigMediaBlackPointTag));
    ASSERT_NE(black, nullptr);
    EXPECT_NEAR(black->Y, 0.2 / 120.2, 2e-4);
    cmsDeleteTransform(toXYZ);
    cmsCloseProfile(xyzProfile);
    cmsCloseProfile(profile);
  }
}

// The display has a black of its own (0.2 of 120.2 cd/m2): a matrix profile
// carries it in its tone curves, so that lcms2 gives the display's black at
// RGB 0 and its shadows above it, with or without optimised primaries.
TEST_F(MCProfileTrafoTest, MatrixProfilesShowTheDisplaysBlackAndShadows) {
  const auto* calibrator = dynamic_cast<MCProfilerOnlyCalibration*>(mCalibrator);
  const ZtMatrix& xyz = calibrator->GetPatchXYZ();
  const double whiteY = xyz(1, xyz.Width() - 1);
  for (int flags : {0, 2}) {
    cmsHPROFILE profile = Written(flags);
    ASSERT_NE(profile, nullptr) << flags;
    cmsHPROFILE xyzProfile = cmsCreateXYZProfile();
    cmsHTRANSFORM toXYZ = cmsCreateTransform(profile, TYPE_RGB_DBL, xyzProfile, TYPE_XYZ_DBL,
                                             INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE);
    ASSERT_NE(toXYZ, nullptr);
    for (double level : {0.0, 4.0, 8.0, 16.0, 40.0}) {
      const double rgb[3] = {level / 255, level / 255, level / 255};
      cmsCIEXYZ out;
      cmsDoTransform(toXYZ, rgb, &out, 1);
      const double measured = mRig.Page().MeasureXYZ(ZtVector(3, ZtSpace::RGB, level, level, level))[1];
      EXPECT_NEAR(out.Y, measured / whiteY, 0.02 * measured / whiteY) << flags << " at " << level;
    }
    cmsDeleteTransform(toXYZ);
    cmsCloseProfile(xyzProfile);
    cmsCloseProfile(profile);
  }
}

// A display whose white lies all but on its red-blue edge (as a
// calibration to a magenta white leaves it): its green adds a sliver of
// light at full drive, and most of a neutral black must be carried by the
// green curve, hundreds of times green's own light. The matrix profile
// shows the black and the shadows as the display does (lcms2's relative
// colorimetry taken back through the profile's 'chad'), not the part of
// the black the green curve could carry at most once its light.
TEST(MCProfileTrafoMagentaTest, MatrixProfilesCarryABlackFarBeyondAChannelsLight) {
  const zttest::ScopedDebugLevel quiet(-1);
  zttest::CalibrationRig rig(
      "  RedPrimary = \"0.64 0.33\"\n  GreenPrimary = \"0.30 0.60\"\n  BluePrimary = \"0.15 0.06\"\n"
      "  WhitePoint = \"0.3990 0.1973\"\n  Luminance = 40\n  Gamma = 2.2\n  Black = 0.1\n"
      "  BlackPoint = \"0.3127 0.3290\"\n");
  MCCalibrationBase* calibrator = rig.NewCalibratorFor(kZtCalibrationProfileOnly);
  rig.Run(*calibrator);
  ASSERT_EQ(calibrator->GetState(), -1);
  ZtColorLinearization curves(ZtSpace::RGB);
  calibrator->CalcCalibration(curves);
  zttest::TempFolder folder;
  const std::string path = folder.Path("magenta.icc");
  ZtICCProfileMntr* built = new ZtICCProfileMntr();
  calibrator->SetProfileTrafo(*built, 2, 0);
  built->WriteFile(ZtFileSpec(zttest::Text(path)), ZtICCProfileBasic::kFormatKeep, 0, true);
  built->Delete();
  calibrator->Delete();

  cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
  ASSERT_NE(profile, nullptr);
  cmsHPROFILE xyzProfile = cmsCreateXYZProfile();
  cmsHTRANSFORM toXYZ = cmsCreateTransform(profile, TYPE_RGB_DBL, xyzProfile, TYPE_XYZ_DBL,
                                           INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE);
  ASSERT_NE(toXYZ, nullptr);
  const zttest::Matrix3 unadapt = zttest::Inverse(zttest::LcmsAdaptation(profile));
  const ZtVector white = rig.Page().MeasureXYZ(ZtVector(3, ZtSpace::RGB, 255, 255, 255));
  const double colours[][3] = {{0, 0, 0},  {8, 8, 8},  {32, 32, 32},   {0, 0, 32},
                               {32, 0, 0}, {0, 64, 0}, {128, 128, 128}};
  for (const auto& c : colours) {
    const double in[3] = {c[0] / 255, c[1] / 255, c[2] / 255};
    cmsCIEXYZ out;
    cmsDoTransform(toXYZ, in, &out, 1);
    const double pcs[3] = {out.X, out.Y, out.Z};
    ZtVector shown(3, ZtSpace::XYZ, 0.0, 0.0, 0.0);
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) shown[i] += unadapt[i][k] * pcs[k] * white[1];
    const ZtVector measured = rig.Page().MeasureXYZ(ZtVector(3, ZtSpace::RGB, c[0], c[1], c[2]));
    EXPECT_LT(zttest::DeltaE2000(shown, measured, white), 1.0)
        << c[0] << " " << c[1] << " " << c[2] << ": the profile shows Y " << shown[1] << ", the display "
        << measured[1];
  }
  cmsDeleteTransform(toXYZ);
  cmsCloseProfile(xyzProfile);
  cmsCloseProfile(profile);
}

// A card that takes no curves: the profile's 'vcgt' is linear, so that
// loading the profile changes nothing, and its TRCs still describe the
// display.
TEST(MCProfileTRCFixedCardTest, FixedCardGetsALinearVcgt) {
  const zttest::ScopedDebugLevel quiet(-1);
  zttest::CalibrationRig rig;
  zttest::FixedCardCalibrator fixedCard;
  MCCalibrationBase* calibrator = NewCalibrator(kZtCalibrationProfileOnly, rig.Guide().GetSettings(),
                                                fixedCard, rig.Guide().GetMonitorTrafo(), nullptr, nullptr,
                                                nullptr, nullptr, nullptr, nullptr, nullptr);
  calibrator->SetMeasPanel(&rig.Page());
  rig.Run(*calibrator);
  ZtColorLinearization curves(ZtSpace::RGB);
  calibrator->CalcCalibration(curves);
  ZtICCProfileMntr* written = new ZtICCProfileMntr();
  calibrator->SetProfileTrafo(*written, 2, 2);
  zttest::TempFolder folder;
  const std::string path = folder.Path("fixed.icc");
  written->WriteFile(ZtFileSpec(zttest::Text(path)), ZtICCProfileBasic::kFormatKeep, 0, true);
  written->Delete();

  cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
  ASSERT_NE(profile, nullptr);
  auto** vcgt = static_cast<cmsToneCurve**>(cmsReadTag(profile, cmsSigVcgtTag));
  ASSERT_NE(vcgt, nullptr);
  for (int c = 0; c < 3; ++c) {
    for (float x : {0.1f, 0.5f, 0.9f}) EXPECT_NEAR(cmsEvalToneCurveFloat(vcgt[c], x), x, 1e-3) << c;
  }
  auto* red = static_cast<cmsToneCurve*>(cmsReadTag(profile, cmsSigRedTRCTag));
  ASSERT_NE(red, nullptr);
  EXPECT_NEAR(cmsEstimateGamma(red, 0.2), 2.2, 0.1);  // the display's own
  cmsCloseProfile(profile);
  calibrator->Delete();
}

// Flag 1 adds the four lookup tables at 9 points; lcms2 reads them and its
// relative colorimetric path (now through A2B1) keeps the display's white
// at D50 and a mid gray at the matrix/TRC profile's colour.
TEST_F(MCProfileTrafoTest, FlagOneAddsTheFourLookupTables) {
  cmsHPROFILE matrix = Written(2);
  ASSERT_NE(matrix, nullptr);
  ZtICCProfileMntr* profile = new ZtICCProfileMntr();
  mCalibrator->SetProfileTrafo(*profile, 2, 1);
  for (const char* name : {"A2B1", "B2A1", "A2B0", "B2A0"}) {
    auto* tag = ZtCastTo<ZtICCLutTag>(profile->GetTag(zttest::Text(name).ToSig(), true));
    ASSERT_NE(tag, nullptr) << name;
    EXPECT_EQ(tag->GetGridSize(), 9) << name;
  }
  const std::string path = mFolder.Path("tables.icc");
  profile->WriteFile(ZtFileSpec(zttest::Text(path)), ZtICCProfileBasic::kFormatKeep, 0, true);
  profile->Delete();
  cmsHPROFILE tables = cmsOpenProfileFromFile(path.c_str(), "r");
  ASSERT_NE(tables, nullptr);
  EXPECT_TRUE(cmsIsTag(tables, cmsSigAToB1Tag));
  cmsHPROFILE xyzProfile = cmsCreateXYZProfile();
  cmsHTRANSFORM throughTables = cmsCreateTransform(tables, TYPE_RGB_DBL, xyzProfile, TYPE_XYZ_DBL,
                                                   INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE);
  cmsHTRANSFORM throughMatrix = cmsCreateTransform(matrix, TYPE_RGB_DBL, xyzProfile, TYPE_XYZ_DBL,
                                                   INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE);
  ASSERT_NE(throughTables, nullptr);
  ASSERT_NE(throughMatrix, nullptr);
  for (const double v : {1.0, 0.5}) {
    const double rgb[3] = {v, v, v};
    cmsCIEXYZ a, b;
    cmsDoTransform(throughTables, rgb, &a, 1);
    cmsDoTransform(throughMatrix, rgb, &b, 1);
    EXPECT_NEAR(a.X, b.X, 0.005) << v;
    EXPECT_NEAR(a.Y, b.Y, 0.005) << v;
    EXPECT_NEAR(a.Z, b.Z, 0.005) << v;
  }
  cmsDeleteTransform(throughTables);
  cmsDeleteTransform(throughMatrix);
  cmsCloseProfile(xyzProfile);
  cmsCloseProfile(tables);
  cmsCloseProfile(matrix);
}

}  // namespace mcbasecalibration_test
