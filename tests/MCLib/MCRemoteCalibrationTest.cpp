#include "MCLib/MCRemoteCalibration.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MCLib/MCGuideSaveProfile.h"
#include "MCLib/MCGuideSelectProfile.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtCharts/ZtColorChart.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtData/ZtDataBase.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtDevices/ZtSornDevice.h"
#include "ZtICC/ZtICCProfileMntr.h"
#include "ZtICC/ZtICCProfileServices.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtModels/ZtMonitorCalibrationSettings.h"
#include "ZtSystem/ZtGamma.h"
#include "support/ZtCalibrationRig.h"
#include "support/ZtDisplayTestKit.h"
#include "support/ZtFigures.h"
#include "support/ZtLcmsTrafo.h"
#include "support/ZtRoadOracle.h"
#include "support/ZtRoadPrinting.h"
#include "support/ZtTestKit.h"

namespace mcremotecalibration_test {

ZtVector XYZ(double x, double y, double z) {
  return ZtVector(3, ZtSpace::XYZ, x, y, z);
}

// The floats of a colour frame's data text, six per patch (display RGB,
// then the plot coordinates).
std::vector<float> Floats(const std::string& hex) {
  const ZtString text(hex.c_str());
  std::vector<float> values(static_cast<size_t>(text.BinSize()) / sizeof(float));
  long n = 0;
  text.Str2Bin(values.data(), &n);
  return values;
}

// The shipped strip copied into a resources folder.
void InstallShippedStrip(const std::string& folder) {
  namespace fs = std::filesystem;
  fs::copy_file(fs::path(zttest::GuideHost::ShippedResources()) / "MonitorRGBStrip.txt",
                fs::path(folder) / "MonitorRGBStrip.txt", fs::copy_options::overwrite_existing);
}

// A remote display that plays the strip on its own, each patch for a number
// of heartbeats, starting some heartbeats late (white until then); the
// instrument reads it once per heartbeat, through the Virtual Device's model
// of the rig's display. Other players replace what it shows.
class Probe : public MCRemoteCalibration {
 public:
  Probe(zttest::CalibrationRig& rig, int late, int hold)
      : MCRemoteCalibration(rig.Guide().GetSettings(), rig.Guide().GetCalibrator(),
                            rig.Guide().GetMonitorTrafo(), kZtCalibrationRemote),
        mRig(rig),
        mLate(late),
        mHold(hold) {
    SetMeasPanel(&rig.Page());
  }
  // What the remote display shows at each reading, when set.
  std::function<ZtVector(int)> showing;

  ZtVector MeasureXYZ() override {
    const int beat = mBeat++;
    if (showing) return showing(beat);
    const int n = GetPatchRGB().Width();
    const int patch = std::clamp(beat < mLate ? 0 : (beat - mLate) / mHold, 0, n - 1);
    return mRig.Page().MeasureXYZ(GetPatchRGB().GetColVector(patch));
  }

 private:
  zttest::CalibrationRig& mRig;
  int mLate;
  int mHold;
  int mBeat = 0;
};

// Beats until the run ends or the beats run out.
int RunStrip(Probe& probe, int beats) {
  probe.Start();
  int beat = 0;
  for (; beat < beats && probe.GetState() > 0; ++beat) probe.Continue();
  return beat;
}

class MCRemoteCalibrationTest : public zttest::QuietTest {
 protected:
  MCRemoteCalibrationTest() {
    // As the application's start does: the frames show colours through the
    // display's profile.
    ZtInstallICCServices();
    InstallShippedStrip(mRig.ResourcesFolder());
  }

  zttest::CalibrationRig mRig;
};

TEST_F(MCRemoteCalibrationTest, TheShippedStripStartsWhiteEndsBlackAndItsNeighboursDifferClearly) {
  const ZtMatrix strip = MCRemoteCalibration::ReadStrip();
  ASSERT_GE(strip.Width(), 20);
  EXPECT_EQ(strip.GetColVector(0), WhiteRGB());
  EXPECT_EQ(strip.GetColVector(strip.Width() - 1), BlackRGB());
  // Neighbours as the plain display shows them: steady readings of one
  // patch never pass for the next.
  for (int i = 1; i < strip.Width(); ++i) {
    const ZtVector a = mRig.Page().MeasureXYZ(strip.GetColVector(i - 1));
    const ZtVector b = mRig.Page().MeasureXYZ(strip.GetColVector(i));
    EXPECT_GT(ZtColorDifference(kZtDeltaXYZ).Delta(a, b), 2 * MCRemoteCalibration::kSteadyLimit) << i;
    EXPECT_GT(ZtColorDifference(kZtDeltaE94).Delta(a, b), 5.0) << i;
  }
}

TEST_F(MCRemoteCalibrationTest, ColorsMatchingPrefersTheStraightPairing) {
  const ZtVector white = XYZ(96.4, 100, 82.5), red = XYZ(43.6, 22.2, 1.4);
  struct Case {
    const char* what;
    ZtVector measA, measB;
    bool matching;
  };
  const std::vector<Case> cases = {
      {"as expected", white, red, true},
      {"slightly off", XYZ(95, 99, 83), XYZ(44, 23, 2), true},
      {"crossed", red, white, false},
      {"still the previous patch", white, XYZ(95, 99, 82), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MCRemoteCalibration::ColorsMatching(white, red, c.measA, c.measB), c.matching) << c.what;
}

TEST_F(MCRemoteCalibrationTest, ALaggingDisplayIsFollowedAndEachPatchKeptOnce) {
  for (int late = 0; late <= 5; ++late) {
    SCOPED_TRACE("late " + std::to_string(late));
    Probe* probe = new Probe(mRig, late, 3);
    const int beats = RunStrip(*probe, 2000);
    // State 2 after the last patch, then the run ends.
    ASSERT_EQ(probe->GetState(), -1) << beats;
    EXPECT_EQ(probe->GetProgress(), 1.0);
    const ZtMatrix& strip = probe->GetPatchRGB();
    for (int i = 0; i < strip.Width(); ++i) {
      const ZtVector shown = mRig.Page().MeasureXYZ(strip.GetColVector(i));
      EXPECT_LT(ZtColorDifference(kZtDeltaXYZ).Delta(probe->GetPatchXYZ().GetColVector(i), shown), 1e-9) << i;
    }
    EXPECT_LE(probe->GetReadingLog().Width(), MCRemoteCalibration::kKeptReadings);
    probe->Delete();
  }
}

TEST_F(MCRemoteCalibrationTest, TheFirstTwoPatchesComeFromOneSequenceAndTheThirdReadingCounts) {
  Probe* probe = new Probe(mRig, 0, 3);
  probe->Start();
  for (int beat = 0; beat < 3; ++beat) probe->Continue();
  EXPECT_EQ(probe->GetStepsDone(), 1u);  // the third reading
  EXPECT_EQ(probe->GetStepIndex(), 0);
  // Readings 3 and 4 show patch 1: with white at 0 and 1 both are kept.
  probe->Continue();
  EXPECT_EQ(probe->GetStepIndex(), 0);
  probe->Continue();
  EXPECT_EQ(probe->GetStepIndex(), 2);
  EXPECT_EQ(probe->GetStepsDone(), 2u);
  probe->Delete();
}

TEST_F(MCRemoteCalibrationTest, UnsteadyOrUnchangingReadingsKeepNothingAndTheLogStaysShort) {
  const ZtVector white = mRig.Page().MeasureXYZ(WhiteRGB());
  struct Case {
    const char* what;
    std::function<ZtVector(int)> showing;
  };
  const std::vector<Case> cases = {
      {"the display is off", [&](int) { return white; }},
      {"readings still moving", [&](int beat) { return beat % 2 ? white : white * 0.9; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Probe* probe = new Probe(mRig, 0, 3);
    probe->showing = c.showing;
    RunStrip(*probe, 500);
    EXPECT_EQ(probe->GetState(), 1);
    EXPECT_EQ(probe->GetStepIndex(), 0);
    EXPECT_EQ(probe->GetReadingCount(), 500);
    EXPECT_EQ(probe->GetReadingLog().Width(), MCRemoteCalibration::kKeptReadings);
    EXPECT_EQ(probe->GetReadingLog().GetColVector(4), c.showing(499));
    probe->Delete();
  }
}

TEST_F(MCRemoteCalibrationTest, TheStripComesFromTheResourcesFolderOnly) {
  // A strip planted in the working folder does not replace the installed one.
  zttest::TempFolder work;
  zttest::WriteFile(work.Path("MonitorRGBStrip.txt"),
                    "CGATS.17\nNUMBER_OF_FIELDS 4\nBEGIN_DATA_FORMAT\nSAMPLE_ID RGB_R RGB_G RGB_B\n"
                    "END_DATA_FORMAT\nNUMBER_OF_SETS 2\nBEGIN_DATA\n1 10 10 10\n2 20 20 20\nEND_DATA\n");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(work.Path(""));
  const int width = MCRemoteCalibration::ReadStrip().Width();
  std::filesystem::current_path(before);
  EXPECT_GE(width, 20);

  std::filesystem::remove(std::filesystem::path(mRig.ResourcesFolder()) / "MonitorRGBStrip.txt");
  Probe* probe = new Probe(mRig, 0, 3);
  const ZtError error = zttest::ErrorOf([&] { probe->Start(); });
  EXPECT_NE(error.GetErr(), 0u);
  probe->Delete();
}

TEST_F(MCRemoteCalibrationTest, TheCurvesGoIntoTheProfilesVcgtAsLcmsReadsThem) {
  Probe* probe = new Probe(mRig, 2, 3);
  RunStrip(*probe, 2000);
  ASSERT_EQ(probe->GetState(), -1);
  ZtColorLinearization curves(ZtSpace::RGB);
  probe->CalcCalibration(curves);

  ZtICCProfileMntr* profile = new ZtICCProfileMntr();
  profile->AddDescriptionTag(ZtString("remote"), 0);
  probe->SetProfileTrafo(*profile, 0, 2);
  zttest::TempFolder folder;
  const std::string path = folder.Path("remote.icc");
  profile->WriteFile(ZtFileSpec(zttest::Text(path)), ZtICCProfileBasic::kFormatVersion2, 0, true);
  profile->Delete();

  zttest::LcmsProfilePtr peer = zttest::OpenLcmsProfile(path.c_str());
  ASSERT_TRUE(peer);
  auto** vcgt = static_cast<cmsToneCurve**>(cmsReadTag(peer.get(), cmsSigVcgtTag));
  ASSERT_NE(vcgt, nullptr);
  for (int v : {0, 32, 64, 128, 192, 255}) {
    const ZtVector rgb = curves.Linearize(ZtVector(3, ZtSpace::RGB, v, v, v));
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(cmsEvalToneCurveFloat(vcgt[c], static_cast<float>(v / 255.0)), rgb[c] / 255.0, 2.0 / 255.0)
          << v << " channel " << c;
  }
  // The calibrated display: the curves make the gray ramp neutral.
  const ZtVector white = mRig.Page().MeasureXYZ(curves.Linearize(WhiteRGB()));
  for (int v : {64, 128, 192}) {
    const ZtVector xyz = mRig.Page().MeasureXYZ(curves.Linearize(ZtVector(3, ZtSpace::RGB, v, v, v)));
    const ZtVector neutral(3, ZtSpace::XYZ, white[0] * xyz[1] / white[1], xyz[1],
                           white[2] * xyz[1] / white[1]);
    EXPECT_LT(zttest::DeltaE2000(xyz, neutral, white), 1.0) << v;
  }
  probe->Delete();
}

// The page shows the strip in its patch frame (3011) once, and the kept
// readings in its measured frame (3021): the starting readings, then again
// after every patch kept, both sent to the page's id.
TEST_F(MCRemoteCalibrationTest, ThePageShowsTheStripAndTheReadingsKeptSoFar) {
  Probe* probe = new Probe(mRig, 1, 3);
  mRig.Guides().ClearSent();
  RunStrip(*probe, 2000);
  ASSERT_EQ(probe->GetState(), -1);
  const ZtMatrix& strip = probe->GetPatchRGB();
  const int n = strip.Width();
  const long page = mRig.Page().GetRefID();

  const auto patches = mRig.Guides().SentOf(ZtColorSetData);
  ASSERT_EQ(patches.size(), 1u);
  EXPECT_EQ(patches[0].target, page);
  EXPECT_EQ(patches[0].data, ZtColorChart::GetStripSize(n));
  const std::vector<float> shown = Floats(patches[0].text);
  ASSERT_EQ(shown.size(), static_cast<size_t>(6 * n));
  for (int i = 0; i < n; ++i)
    for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(shown[6 * i + c], strip(c, i)) << "patch " << i;

  // Patches 0 and 1 are kept together, then one at a time.
  const auto readings = mRig.Guides().SentOf(ZtColorSetCmpData);
  ASSERT_EQ(readings.size(), static_cast<size_t>(n));
  for (const auto& m : readings) {
    EXPECT_EQ(m.target, page);
    EXPECT_EQ(Floats(m.text).size(), static_cast<size_t>(6 * n));
  }
  // Before anything is kept every patch shows the start value; at the end
  // each shows its own reading, white first and black last.
  const std::vector<float> start = Floats(readings.front().text), end = Floats(readings.back().text);
  for (int i = 1; i < n; ++i)
    for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(start[6 * i + c], start[c]) << i;
  const float whiteSum = end[0] + end[1] + end[2],
              blackSum = end[6 * (n - 1)] + end[6 * (n - 1) + 1] + end[6 * (n - 1) + 2];
  EXPECT_GT(whiteSum, 3 * 250.0f);
  EXPECT_LT(blackSum, 3 * 10.0f);
  // The second message came with patches 0 and 1, the third with patch 2.
  const std::vector<float> second = Floats(readings[1].text), third = Floats(readings[2].text);
  EXPECT_NE(second[0], start[0]);
  EXPECT_NE(second[6], start[6]);
  EXPECT_EQ(second[12], start[12]);
  EXPECT_NE(third[12], start[12]);
  probe->Delete();
}

// Without a page there is nowhere to show the frames: nothing is sent.
TEST_F(MCRemoteCalibrationTest, WithoutAPageTheFramesSendNothing) {
  Probe* probe = new Probe(mRig, 0, 3);
  probe->SetMeasPanel(nullptr);
  mRig.Guides().ClearSent();
  probe->InitData();
  EXPECT_GT(probe->GetPatchRGB().Width(), 0);
  EXPECT_TRUE(mRig.Guides().SentOf(ZtColorSetData).empty());
  EXPECT_TRUE(mRig.Guides().SentOf(ZtColorSetCmpData).empty());
  probe->Delete();
}

// --- The profile against the display it describes ----------------------------------------------

// Display 0's video card loaded with a profile's 'vcgt' as lcms2 reads it:
// the remote display shown through the curves its profile carries.
void LoadVcgt(const std::string& path) {
  zttest::LcmsProfilePtr peer = zttest::OpenLcmsProfile(path.c_str());
  ASSERT_TRUE(peer) << path;
  auto** vcgt = static_cast<cmsToneCurve**>(cmsReadTag(peer.get(), cmsSigVcgtTag));
  ASSERT_NE(vcgt, nullptr) << path;
  std::unique_ptr<ZtGamma, void (*)(ZtGamma*)> card(ZtGamma::New(), [](ZtGamma* g) { g->Delete(); });
  card->SetMonitorIndex(0);
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < 256; ++i) {
      const double v = std::clamp(cmsEvalToneCurveFloat(vcgt[c], static_cast<float>(i / 255.0)), 0.0f, 1.0f);
      card->SetValue(c, i, static_cast<unsigned short>(std::lround(v * 65535)));
    }
  }
  card->Set();
}

class MCRemoteCalibrationProfileTest : public zttest::QuietTest {
 protected:
  MCRemoteCalibrationProfileTest() { ZtInstallICCServices(); }

  // The strip read from the rig's display for the targets, and the profile
  // of that run (the caller deletes it).
  static ZtICCProfileMntr* RemoteProfile(zttest::CalibrationRig& rig, const zttest::RigTargets& targets) {
    InstallShippedStrip(rig.ResourcesFolder());
    targets.Apply(rig.Guide().GetSettings());
    Probe* probe = new Probe(rig, 2, 3);
    RunStrip(*probe, 2000);
    EXPECT_EQ(probe->GetState(), -1);
    ZtColorLinearization curves(ZtSpace::RGB);
    probe->CalcCalibration(curves);
    ZtICCProfileMntr* profile = new ZtICCProfileMntr();
    profile->AddDescriptionTag(ZtString("remote"), 0);
    probe->SetProfileTrafo(*profile, 2, targets.profileType);
    probe->Delete();
    return profile;
  }
  static void Write(ZtICCProfileMntr& profile, const std::string& path) {
    profile.WriteFile(ZtFileSpec(zttest::Text(path)), ZtICCProfileBasic::kFormatVersion2, 0, true);
  }
  // The profile against the rig's display as it shows colours now, with
  // the figures printed and held to the goal.
  static void ExpectTheDisplay(zttest::CalibrationRig& rig, const std::string& path,
                               const std::string& title) {
    const zttest::RoadOracle::ProfileFigures f = zttest::RoadOracle::ProfileAgainstMeasured(
        path, [&](const ZtVector& rgb) { return rig.Page().MeasureXYZ(rgb); });
    ASSERT_TRUE(f.read) << path;
    zttest::RoadPrinting::PrintProfileFigures(title, f);
    zttest::Figure("256 grays, dE2000 largest", f.grayMax, 1.0);
    zttest::Figure("256 grays, dE2000 mean", f.grayMean, 1.0);
    zttest::Figure("223 colours, dE2000 largest", f.colourMax, 1.0);
    zttest::Figure("black, |profile - display| cd/m2", std::fabs(f.blackY - f.displayBlackY), 0.05);
  }
};

// The saved profile describes the remote display as it will be shown:
// through the curves of its 'vcgt'. The strip is read from the display as it
// is, so the profile's tone curves are that response seen through the
// curves, with the display's black, not the target curve the curves aim
// at. lcms2 reads the profile; the Virtual Device measures the rig's display
// with the 'vcgt' in its card at every gray and on a cube of colours.
TEST_F(MCRemoteCalibrationProfileTest, TheProfileDescribesTheDisplayThroughItsVcgt) {
  const std::vector<zttest::RigTargets> cases = {
      {"gamma 2.2, 6500 K, 100 cd-m2", zttest::PlainDisplay(), 6500, 2.2, 100, 0, 0},
      {"gamma 2.4, 5000 K, 80 cd-m2", zttest::UnevenDisplay(), 5000, 2.4, 80, 0, 0},
      {"L-star, 6500 K, 100 cd-m2, black 0.5", zttest::PlainDisplay(), 6500, -2, 100, 0.5, 0},
      {"sRGB curve, native white, 120 cd-m2", zttest::UnevenDisplay(), 0, -4, 120, 0, 0},
      {"sRGB curve, 6500 K, 100 cd-m2, LUT", zttest::PlainDisplay(), 6500, -4, 100, 0, 1},
      // The uneven display's black is not at its calibrated white's
      // chromaticity: the tables show it in the shadows above black too.
      {"gamma 2.2, native white, 120 cd-m2, LUT", zttest::UnevenDisplay(), 0, 2.2, 120, 0, 1},
      {"sRGB curve, native white, 120 cd-m2, LUT", zttest::UnevenDisplay(), 0, -4, 120, 0, 1},
      {"gamma 2.2, 6500 K, 100 cd-m2, LUT", zttest::UnevenDisplay(), 6500, 2.2, 100, 0, 1},
      {"gamma 2.2, 6500 K, 100 cd-m2, uneven display", zttest::UnevenDisplay(), 6500, 2.2, 100, 0, 0},
  };
  for (const zttest::RigTargets& c : cases) {
    SCOPED_TRACE(c.name);
    zttest::CalibrationRig rig(c.display);
    ZtICCProfileMntr* profile = RemoteProfile(rig, c);
    zttest::TempFolder folder;
    const std::string path = folder.Path("remote.icc");
    Write(*profile, path);
    profile->Delete();
    LoadVcgt(path);
    ExpectTheDisplay(rig, path, std::string("Remote ") + c.name);
  }
}

// The remote guide with the Sorn board: the hardware white point leaves the
// board's gains g and backlight b (drive = gain x (1 + brightness)), the
// strip is read through them, the saved profile moves its 'vcgt' into the
// board as 2 x g x curves and carries a linear table, and selecting the
// profile puts the board back into calibration mode (gains 0.5), restores
// its backlight and loads those curves. The board's simulator drives the
// rig's display (the Virtual Device applying the board's controls as the
// board does); the profile describes the display as the board now drives
// it.
TEST_F(MCRemoteCalibrationProfileTest, TheSornBoardDrivesTheDisplayAsItsProfileDescribes) {
  struct BoardCase {
    const char* name;
    double gains[3];
    double brightness;
  };
  const std::vector<BoardCase> boards = {{"gains at calibration mode", {0.5, 0.5, 0.5}, 1.0},
                                         {"green and blue held back", {0.5, 0.42, 0.33}, 0.6},
                                         {"red held back, backlight low", {0.38, 0.5, 0.45}, 0.0}};
  const zttest::RigTargets targets = {"gamma 2.2, 6500 K, 100 cd-m2", nullptr, 6500, 2.2, 100, 0, 0};
  const std::string display = std::string(zttest::UnevenDisplay()) + "  Controller = Sorn\n";
  ZtGlobalData::SetString("SornDeviceName", "ZtSornSimulatorDevice");
  for (const BoardCase& b : boards) {
    for (int profileType : {0, 1}) {
      const std::string name = std::string(b.name) + (profileType ? ", LUT" : ", matrix");
      SCOPED_TRACE(name);
      zttest::CalibrationRig rig(display, {ZT_SORN_DEVICE_PLUGIN});
      ZtSornDevice* board = rig.Guide().GetSornDevice(true);
      ASSERT_NE(board, nullptr);
      board->OpenStream();
      board->SetCalibrationMode();
      board->SetBrightness(b.brightness);
      board->SetRedGain(b.gains[0]);
      board->SetGreenGain(b.gains[1]);
      board->SetBlueGain(b.gains[2]);

      zttest::RigTargets run = targets;
      run.profileType = profileType;
      ZtICCProfileMntr* profile = RemoteProfile(rig, run);
      MCGuideSaveRemoteProfile* save = new MCGuideSaveRemoteProfile(rig.Guide(), rig.Guide().GetRefID());
      ZtDataBase info;
      save->SetProfileInfo(info, *profile);
      save->Delete();
      ZtSetProfileInfoDB(*profile, info, false);
      zttest::TempFolder folder;
      const std::string path = folder.Path("board.icc");
      Write(*profile, path);
      profile->Delete();
      EXPECT_EQ(info.GetInt("HWStatus", 0), 1);

      MCGuideRemoteSelectProfile* select =
          new MCGuideRemoteSelectProfile(rig.Guide(), rig.Guide().GetRefID());
      select->SelectProfile(-1, zttest::Text(path));
      select->Delete();
      EXPECT_EQ(board->GetRedGain(), 0.5);
      EXPECT_EQ(board->GetBlueGain(), 0.5);
      EXPECT_NEAR(board->GetBrightness(), b.brightness, 1e-6);
      ExpectTheDisplay(rig, path, "Remote with the board, " + name);
    }
  }
  ZtGlobalData::SetString("SornDeviceName", "ZtSornDevice");
}

}  // namespace mcremotecalibration_test
