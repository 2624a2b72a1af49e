// The colour road end to end, headless, on a noiseless synthetic display
// (sRGB primaries and tone curve, white x, y = 0.3200, 0.3360 at 120 cd/m²,
// a black of 0.1 cd/m² at the white's chromaticity on every patch) seen
// through the table loaded in the monitor simulation's video card:
//
// 1. the 128 patches of colord-data's display-normal.ti1 are measured and a
//    monitor model is built from them;
// 2. the monitor calibrator computes curves for 6500 K, gamma 2.2 and
//    100 cd/m² and loads them into the card;
// 3. the patches and a 17-step gray ramp are measured again through the
//    card, a second model is built, and the grays are held against the
//    target model;
// 4. a display profile is filled from the second model, its curves and the
//    card's table, written as version 2 and 4, and evaluated by lcms2, by
//    the monitor profile test and by our own transform;
// 5. the profile's 'vcgt' brings the curves back into a card reset to linear.
//
// Every figure is printed beside its target; a missed target fails.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ZtCharts/IT8FormatReader.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtData/ZtDataBase.h"
#include "ZtICC/ZtICCGammaEntries.h"
#include "ZtICC/ZtICCProfileMntr.h"
#include "ZtICC/ZtICCProfileServices.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtMath/ZtVector.h"
#include "ZtModels/MonitorCalibrator.h"
#include "ZtModels/ZtMonitorCalibrationSettings.h"
#include "ZtModels/ZtMonitorProfileTest.h"
#include "ZtModels/ZtMonitorTrafo.h"
#include "ZtModels/ZtRGBXYZBaseTrafo.h"
#include "ZtSystem/ZtGamma.h"
#include "support/ZtDisplayTestKit.h"
#include "support/ZtFigures.h"
#include "support/ZtSimulatedDisplays.h"
#include "support/ZtSyntheticDisplay.h"
#include "support/ZtTestKit.h"

namespace zticcprofilemntrroad_test {

using zticc_test::CardEntries;
using zticc_test::Entries;
using zticc_test::GammaPtr;
using zttest::SyntheticDisplay;

const char kChart[] = "/usr/share/colord/ti1/display-normal.ti1";
constexpr int kDisplay = 0;

ZtVector Gray(double level) {
  return ZtVector(3, ZtSpace::RGB, level, level, level);
}

using zttest::Figure;
using zttest::FigureBeyondReach;
using zttest::FigureNear;

ZtMatrix Columns(const std::vector<ZtVector>& colours, unsigned long type) {
  ZtMatrix m(3, static_cast<int>(colours.size()));
  m.SetType(type);
  for (size_t i = 0; i < colours.size(); ++i) m.SetColVector(static_cast<int>(i), colours[i]);
  return m;
}

ZtMatrix ChartPatches() {
  ZtMatrix rgb;
  IT8Format2MatrixReader reader(rgb, ZtSpace::RGB, nullptr);
  reader.ReadFromFile(ZtFileSpec(ZtString(kChart)));
  return rgb;
}

ZtMatrix GrayRamp() {
  std::vector<ZtVector> grays;
  for (int i = 0; i <= 16; ++i) grays.push_back(Gray(std::min(255.0, 16.0 * i)));
  return Columns(grays, ZtSpace::RGB);
}

ZtMatrix Joined(const ZtMatrix& a, const ZtMatrix& b) {
  std::vector<ZtVector> all;
  for (int i = 0; i < a.Width(); ++i) all.push_back(a.GetColVector(i));
  for (int i = 0; i < b.Width(); ++i) all.push_back(b.GetColVector(i));
  return Columns(all, a.GetType());
}

// The display measured through the table now in its video card.
ZtMatrix Measure(SyntheticDisplay& display, const ZtMatrix& rgb) {
  display.SetCardTable(CardEntries(kDisplay));
  std::vector<ZtVector> xyz;
  for (int i = 0; i < rgb.Width(); ++i) xyz.push_back(display.Measure(rgb.GetColVector(i)));
  return Columns(xyz, ZtSpace::XYZ);
}

void BuildModel(ZtMonitorTrafo& model, const ZtMatrix& rgb, const ZtMatrix& xyz) {
  model.Init();
  model.SetColors(rgb, xyz);
  model.CalcCurve(rgb, xyz);
  model.OptimizeColorants(rgb, xyz, false);
  model.CalcCorrection(rgb, xyz);
}

using zttest::DeltaE2000;

struct Stats {
  double mean = 0;
  double max = 0;
};

template <class F>
Stats Over(int n, F deltaE) {
  Stats s;
  for (int i = 0; i < n; ++i) {
    const double e = deltaE(i);
    s.mean += e / n;
    s.max = std::max(s.max, e);
  }
  return s;
}

ZtVector Chromaticity(const ZtVector& xyz) {
  const double sum = xyz[0] + xyz[1] + xyz[2];
  return ZtVector(2, 0, xyz[0] / sum, xyz[1] / sum);
}

class ZtICCProfileMntrRoadTest : public zttest::QuietTest {
 protected:
  zttest::SimulatedDisplays mDisplays;
};

TEST_F(ZtICCProfileMntrRoadTest, DisplayIsCalibratedProfiledAndTheProfileHoldsIt) {
  if (!std::filesystem::exists(kChart)) ZT_SKIP_WITHOUT_TOOL() << "colord-data is not installed";
  ZtInstallICCServices();
  SyntheticDisplay display;
  MonitorCalibrator calibrator;
  calibrator.SetMonitorIndex(kDisplay);
  calibrator.SetLinearGammaTable();

  // 1. The native display.
  const ZtMatrix patches = ChartPatches();
  ASSERT_EQ(patches.Width(), 128);
  ASSERT_NEAR(patches.GetRowVector(0).Max(), 255.0, 1e-9);  // percent read as 0..255
  ZtMonitorTrafo native;
  BuildModel(native, patches, Measure(display, patches));

  // 2. Calibration to 6500 K, gamma 2.2, 100 cd/m².
  ZtMonitorCalibrationSettings settings;
  settings.SetWhiteMode(6500);
  settings.SetCurveParam(2.2);
  settings.SetLuminance(100);
  ZtColorLinearization curves;
  calibrator.TrafoToLinearization(native, curves, settings, 256);
  calibrator.ApplyCalibration(curves);
  const std::vector<unsigned short> loaded = CardEntries(kDisplay);

  // 3. Measured again through the card.
  const ZtMatrix ramp = GrayRamp();
  const ZtMatrix rampXYZ = Measure(display, ramp);
  const ZtMatrix patchXYZ = Measure(display, patches);
  const ZtMatrix allRGB = Joined(patches, ramp);
  const ZtMatrix allXYZ = Joined(patchXYZ, rampXYZ);
  ZtMonitorTrafo calibrated;
  BuildModel(calibrated, allRGB, allXYZ);

  ZtRGBXYZCurveTrafo target(0, 0);
  calibrator.CalcTargetTrafo(target, native, settings);
  const ZtVector targetWhite = target.Convert(ZtSpace::XYZ, Gray(255));
  std::printf("Calibrated display against the target model:\n");
  const Stats grays = Over(ramp.Width(), [&](int i) {
    return DeltaE2000(rampXYZ.GetColVector(i), target.Convert(ZtSpace::XYZ, ramp.GetColVector(i)),
                      targetWhite);
  });
  Figure("gray ramp dE2000, largest", grays.max, 0.5);
  Figure("gray ramp dE2000, mean", grays.mean, 0.2);
  const ZtVector white = rampXYZ.GetColVector(ramp.Width() - 1);
  Figure("white dE2000 to the 6500 K target",
         DeltaE2000(white, settings.GetWhiteXYZ(), settings.GetWhiteXYZ()), 0.3);
  Figure("white luminance off 100 cd/m2, %", std::fabs(white[1] - 100), 1.0);

  // 4. The display profile, version 2 and 4.
  ZtDataBase info;
  info.SetString("Whitepoint", "6500");
  info.SetString("Luminance", "100");
  info.SetString("Gamma", "2.2");
  info.SetString("ChromaticAdaptation", "2");
  const zttest::TempHome& home = mDisplays.Home();
  const struct {
    const char* name;
    uint32_t version;
  } files[] = {{"display-v2.icc", 0x02100000}, {"display-v4.icc", 0x04200000}};
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    std::printf("Profile %s:\n", file.name);
    const std::string path = home.Path(file.name);
    {
      ZtICCProfileMntr* profile = new ZtICCProfileMntr();
      profile->Header()->version = file.version;
      profile->AddDescriptionTag(ZtString("Synthetic display, calibrated"), 0);
      profile->AddCopyrightTag(ZtString("No copyright, use freely"), 0);
      profile->SetColors(calibrated, 2, true);
      ASSERT_NE(calibrated.GetCurveTrafo(), nullptr);
      profile->SetGamma(*calibrated.GetCurveTrafo());
      profile->SetGammaTable(kDisplay);
      ZtSetProfileInfoDB(*profile, info, false);
      profile->WriteFile(ZtFileSpec(zttest::Text(path)), ZtICCProfileBasic::kFormatKeep, 0, true);
      profile->Delete();
    }
    std::unique_ptr<ZtICCProfile, void (*)(ZtICCProfile*)> ours(new ZtICCProfile(),
                                                                [](ZtICCProfile* p) { p->Delete(); });
    ours->ReadFile(ZtFileSpec(zttest::Text(path)), ZtICCProfileBasic::kReadAll);
    EXPECT_EQ(ours->Header()->version, file.version);
    EXPECT_EQ(zttest::Bytes(ZtGetProfileInfoDB(*ours, nullptr).WriteToString()),
              zttest::Bytes(info.WriteToString()));

    // lcms2: the patches through the file against the re-measured colours,
    // Bradford-adapted from the measured white to D50.
    cmsHPROFILE peer = cmsOpenProfileFromFile(path.c_str(), "r");
    ASSERT_NE(peer, nullptr);
    cmsHPROFILE lab = cmsCreateLab4Profile(cmsD50_xyY());
    cmsHPROFILE xyzProfile = cmsCreateXYZProfile();
    cmsHTRANSFORM toLab =
        cmsCreateTransform(peer, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    cmsHTRANSFORM toXYZ =
        cmsCreateTransform(peer, TYPE_RGB_DBL, xyzProfile, TYPE_XYZ_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    ASSERT_NE(toLab, nullptr);
    ASSERT_NE(toXYZ, nullptr);
    std::vector<double> deltaE;
    for (int i = 0; i < patches.Width(); ++i) {
      const ZtVector rgb = patches.GetColVector(i);
      const double in[3] = {rgb[0] / 255, rgb[1] / 255, rgb[2] / 255};
      cmsCIELab predicted;
      cmsDoTransform(toLab, in, &predicted, 1);
      const cmsCIELab measuredLab = zttest::LabAdaptedToD50(patchXYZ.GetColVector(i), white);
      deltaE.push_back(cmsCIE2000DeltaE(&predicted, &measuredLab, 1, 1, 1));
    }
    const Stats peerStats = Over(static_cast<int>(deltaE.size()), [&](int i) { return deltaE[i]; });
    Figure("lcms2 relative colorimetric, dE2000 mean", peerStats.mean, 0.3);
    Figure("lcms2 relative colorimetric, dE2000 largest", peerStats.max, 1.3);

    // Our transform beside lcms2's.
    ZtTrafo* toPCS = ours->GetDCS2PCSTrafo(1, ZtICCProfile::kUnsampled);
    ASSERT_NE(toPCS, nullptr);
    double largest = 0;
    for (int i = 0; i < patches.Width(); ++i) {
      const ZtVector rgb = patches.GetColVector(i);
      const ZtVector mine = ZtColorConversion(ZtSpace::XYZ, toPCS->Transform(rgb));
      // lcms2's XYZ doubles are on the scale Y = 1 (its XYZ profile's encoding).
      const double in[3] = {rgb[0] / 255, rgb[1] / 255, rgb[2] / 255};
      cmsCIEXYZ theirs;
      cmsDoTransform(toXYZ, in, &theirs, 1);
      const double diff[3] = {mine[0] / 100 - theirs.X, mine[1] / 100 - theirs.Y, mine[2] / 100 - theirs.Z};
      for (double d : diff) largest = std::max(largest, std::fabs(d));
    }
    toPCS->Delete();
    Figure("our relative transform against lcms2, largest XYZ difference", largest, 1e-3);
    cmsDeleteTransform(toLab);
    cmsDeleteTransform(toXYZ);
    cmsCloseProfile(lab);
    cmsCloseProfile(xyzProfile);
    cmsCloseProfile(peer);

    // The monitor profile test on the file.
    ZtDataBase result;
    ZtMonitorProfileTest(ours.get(), patches, patchXYZ, result);
    Figure("monitor profile test AverageDeltaE", result.GetDouble("AverageDeltaE", 99), 0.5);
    // The largest dE*ab is a dark blue (0, 0, 127.5): the matrix/TRC profile
    // cannot hold the display's black offset there; lcms2 finds the same
    // dE*ab (1.59) for that patch from the same file.
    FigureBeyondReach("monitor profile test MaximumDeltaE", result.GetDouble("MaximumDeltaE", 99), 1.5, 1.65);
    Figure("monitor profile test AverageGrayDeltaE", result.GetDouble("AverageGrayDeltaE", 99), 0.3);
    ZtVector recordedWhite, recordedBlack;
    double gamma = 0;
    int adaptation = 0;
    ZtGetMntrTargetValues(*ours, recordedWhite, recordedBlack, gamma, adaptation);
    const ZtVector xy = Chromaticity(recordedWhite);
    const cmsCIExyY recordedXY = {xy[0], xy[1], 1};
    double kelvin = 0;
    cmsTempFromWhitePoint(&kelvin, &recordedXY);
    FigureNear("recorded white temperature, K", kelvin, 6500, 10);
    FigureNear("recorded white luminance, cd/m2", recordedWhite[1], 100, 1e-9);
    FigureNear("recorded gamma", gamma, 2.2, 1e-9);
    FigureNear("recorded chromatic adaptation", adaptation, 2, 0);
  }

  // 5. Linear card, then the profile's 'vcgt' brings the curves back whole.
  calibrator.SetLinearGammaTable();
  EXPECT_NE(CardEntries(kDisplay), loaded);
  for (const auto& file : files) {
    calibrator.SetLinearGammaTable();
    const ZtFileSpec spec(zttest::Text(home.Path(file.name)));
    ZtSetIndexedICCVideoCardTag(&spec, kDisplay);
    EXPECT_EQ(CardEntries(kDisplay), loaded) << file.name;
  }
}

// The display's own profile with the four lookup tables at 9 points, as the
// profile page writes it with tables: lcms2 evaluates its relative
// colorimetric path (A2B1) against the same profile's matrix/TRC on a 17^3
// grid and against the 128 measured patches, and goes back through B2A1.
TEST_F(ZtICCProfileMntrRoadTest, TableProfileMeetsItsMatrixAndTheMeasurements) {
  if (!std::filesystem::exists(kChart)) ZT_SKIP_WITHOUT_TOOL() << "colord-data is not installed";
  SyntheticDisplay display;
  const ZtMatrix patches = ChartPatches();
  ASSERT_EQ(patches.Width(), 128);
  std::vector<ZtVector> measured;
  for (int i = 0; i < patches.Width(); ++i) measured.push_back(display.Measure(patches.GetColVector(i)));
  const ZtMatrix patchXYZ = Columns(measured, ZtSpace::XYZ);
  ZtMonitorTrafo model;
  BuildModel(model, patches, patchXYZ);
  const ZtVector white = display.Measure(Gray(255));
  const zttest::TempHome& home = mDisplays.Home();
  for (const uint32_t version : {0x02100000u, 0x04200000u}) {
    SCOPED_TRACE(testing::Message() << std::hex << version);
    std::printf("Table profile, version %x:\n", version >> 24);
    const std::string matrixPath = home.Path("matrix.icc"), tablePath = home.Path("table.icc");
    for (const bool tables : {false, true}) {
      ZtICCProfileMntr* profile = new ZtICCProfileMntr();
      profile->Header()->version = version;
      profile->AddDescriptionTag(ZtString("Synthetic display"), 0);
      profile->SetColors(model, 2, true);
      profile->SetGamma(*model.GetCurveTrafo());
      if (tables) profile->FillLUTTags(model, 9, 2);
      profile->WriteFile(ZtFileSpec(zttest::Text(tables ? tablePath : matrixPath)),
                         ZtICCProfileBasic::kFormatKeep, 0, true);
      profile->Delete();
    }
    cmsHPROFILE withTables = cmsOpenProfileFromFile(tablePath.c_str(), "r");
    cmsHPROFILE matrixOnly = cmsOpenProfileFromFile(matrixPath.c_str(), "r");
    ASSERT_NE(withTables, nullptr);
    ASSERT_NE(matrixOnly, nullptr);
    ASSERT_TRUE(cmsIsTag(withTables, cmsSigAToB1Tag));
    cmsHPROFILE lab = cmsCreateLab4Profile(cmsD50_xyY());
    cmsHTRANSFORM tableToLab = cmsCreateTransform(withTables, TYPE_RGB_DBL, lab, TYPE_Lab_DBL,
                                                  INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE);
    cmsHTRANSFORM matrixToLab = cmsCreateTransform(matrixOnly, TYPE_RGB_DBL, lab, TYPE_Lab_DBL,
                                                   INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE);
    cmsHTRANSFORM labToTable = cmsCreateTransform(lab, TYPE_Lab_DBL, withTables, TYPE_RGB_DBL,
                                                  INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE);
    ASSERT_NE(tableToLab, nullptr);
    ASSERT_NE(matrixToLab, nullptr);
    ASSERT_NE(labToTable, nullptr);

    std::vector<double> gridDeltaE, displayDeltaE;
    double roundTrip = 0;
    for (int i = 0; i < 17 * 17 * 17; ++i) {
      const double in[3] = {std::min(1.0, (i / 289) / 16.0), std::min(1.0, (i / 17 % 17) / 16.0),
                            std::min(1.0, (i % 17) / 16.0)};
      cmsCIELab a, b;
      cmsDoTransform(tableToLab, in, &a, 1);
      cmsDoTransform(matrixToLab, in, &b, 1);
      gridDeltaE.push_back(cmsCIE2000DeltaE(&a, &b, 1, 1, 1));
      const ZtVector rgb(3, ZtSpace::RGB, in[0] * 255, in[1] * 255, in[2] * 255);
      const cmsCIELab shown = zttest::LabAdaptedToD50(display.Measure(rgb), white);
      displayDeltaE.push_back(cmsCIE2000DeltaE(&a, &shown, 1, 1, 1));
      // Back through B2A1, away from the darkest steps of the inverse
      // curves (the black offset sits between their first entries).
      double out[3];
      cmsDoTransform(labToTable, &a, out, 1);
      for (int k = 0; k < 3; ++k) {
        if (in[k] >= 2 / 16.0) roundTrip = std::max(roundTrip, std::fabs(out[k] - in[k]) * 255);
      }
    }
    const Stats grid = Over(static_cast<int>(gridDeltaE.size()), [&](int i) { return gridDeltaE[i]; });
    // The matrix/TRC cannot hold the display's black offset: in the dark
    // blues and near black it is itself 0.4 to 0.63 off the display, where
    // the table stays within 0.07 (the figure below); the two differ by up
    // to 0.67 there.
    FigureBeyondReach("A2B1 against the matrix/TRC, 17^3 grid, dE2000 largest", grid.max, 0.5, 0.72);
    const Stats shown = Over(static_cast<int>(displayDeltaE.size()), [&](int i) { return displayDeltaE[i]; });
    Figure("A2B1 against the display itself, 17^3 grid, dE2000 largest", shown.max, 0.5);

    std::vector<double> patchDeltaE;
    for (int i = 0; i < patches.Width(); ++i) {
      const ZtVector rgb = patches.GetColVector(i);
      const double in[3] = {rgb[0] / 255, rgb[1] / 255, rgb[2] / 255};
      cmsCIELab predicted;
      cmsDoTransform(tableToLab, in, &predicted, 1);
      const cmsCIELab measuredLab = zttest::LabAdaptedToD50(patchXYZ.GetColVector(i), white);
      patchDeltaE.push_back(cmsCIE2000DeltaE(&predicted, &measuredLab, 1, 1, 1));
    }
    const Stats self = Over(static_cast<int>(patchDeltaE.size()), [&](int i) { return patchDeltaE[i]; });
    Figure("A2B1 against the 128 measured patches, dE2000 largest", self.max, 0.97);
    Figure("A2B1 against the 128 measured patches, dE2000 mean", self.mean, 0.23);
    Figure("A2B1 then B2A1, channels from 32 up, largest difference of 255", roundTrip, 0.5);

    cmsDeleteTransform(tableToLab);
    cmsDeleteTransform(matrixToLab);
    cmsDeleteTransform(labToTable);
    cmsCloseProfile(lab);
    cmsCloseProfile(withTables);
    cmsCloseProfile(matrixOnly);
  }
}

}  // namespace zticcprofilemntrroad_test
