/*
 * Checks the calibrators that correct a display through its own hardware, from two sides. The
 * first fixture runs whole calibrations against simulated displays: a text describes the display,
 * a rig feeds its readings to the calibrator, and the result is read back both as measured colors
 * and as the keys the run wrote into the simulation. The second fixture attaches recording
 * controllers and runs no calibration; it compares step lists, step weights, mode answers and
 * progress messages with fixed values. Device names and cached answers are shared between tests,
 * so the fixtures set or clear them before a calibrator is made.
 */
#include "MCLib/MCIterCalibrationFullHW.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <eigen3/Eigen/Dense>
#include <sstream>
#include <string>
#include <vector>

#include "MCLib/MCGuideCalibrationPanel.h"
#include "MCLib/MCGuideSaveProfile.h"
#include "MCLib/MCIterCalibrationSemiHW.h"
#include "MCLib/ZtAppMCTools.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorType.h"
#include "ZtData/ZtDataBase.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtICC/ZtICCProfileCopy.h"
#include "ZtICC/ZtICCProfileMntr.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtModels/ZtMonitorCalibrationSettings.h"
#include "ZtSystem/ZtMonitorSimulation.h"
#include "support/ZtCalibrationRig.h"
#include "support/ZtDisplayTestKit.h"
#include "support/ZtEDIDBuilder.h"
#include "support/ZtScopedSleep.h"
#include "support/ZtTestKit.h"

namespace mcitercalibrationfullhw_test {

using zttest::DeltaE2000;

// The EDID is built from vendor and product alone, the rest staying at the builder's defaults, and
// returned as text for a display description. Returning a std::string copies the characters out of
// the local ZtString before that is destroyed.
std::string EDIDOf(const std::string& vendor, uint16_t product) {
  zttest::EDIDBuilder builder;
  builder.vendor = vendor;
  builder.product = product;
  const std::vector<uint8_t> bytes = builder.Build();
  ZtString hex;
  hex.Bin2Str(bytes.data(), static_cast<long>(bytes.size()));
  return hex.c_str();
}

// A display of the model behind the DDC/CI simulator.
std::string SimulatedDisplay(const std::string& vendor, uint16_t product, const char* display) {
  // The lines are appended to the description, so the display text passed in must end with a line
  // break; otherwise DDCPort would run into its last entry.
  return std::string(display) + "  DDCPort = 0\n  EDID = " + EDIDOf(vendor, product) + "\n";
}

// Reads one key of the simulated display at port 0, the port SimulatedDisplay assigns. A key that
// was not set comes back as an empty string, which Table turns into an empty vector but std::stod
// rejects with an exception.
std::string SimulatorKey(const char* key) {
  ZtMonitorSimulation simulation;
  simulation.SetPortInfo("DDCPort", 0);
  return simulation.GetString(key, "", -1).c_str();
}

// Parses the numbers of a key separated by white space and stops at the first thing that is not a
// number. A table with a broken entry therefore comes out short, and the size checks against 256
// catch it.
std::vector<double> Table(const char* key) {
  std::istringstream values(SimulatorKey(key));
  std::vector<double> table;
  for (double v = 0; values >> v;) table.push_back(v);
  return table;
}

// Writes steps as the expected lists are written: {9, 10, 1} gives "9 10 1", without a trailing
// blank, and an empty list gives an empty string.
std::string Join(const std::vector<int>& steps) {
  std::string text;
  for (int s : steps) text += (text.empty() ? "" : " ") + std::to_string(s);
  return text;
}

// Runs on the DDC/CI simulator. The device name is global, so it is set before a test asks its
// guide for the device, and the destructor puts the usual name back for later tests.
class MCIterCalibrationFullHWTest : public zttest::QuietTest {
 protected:
  MCIterCalibrationFullHWTest() {
    ZtGlobalData::SetString("DDCDeviceName", "ZtDDCSimulatorDevice");
    // Modes and EDIDs remembered from another test's display would otherwise answer for this one,
    // since the tests here use several models.
    MCCalibrationBase::ClearCalibrationModeCache(7);
    ZtAppMCTools::ClearEDIDCaches();
  }
  ~MCIterCalibrationFullHWTest() override { ZtGlobalData::SetString("DDCDeviceName", "ZtDDCDevice"); }

  // Makes the calibrator for a mode on the simulator's controller. The result is null when the
  // guide has no DDC device or the calibrator is not a hardware one, so callers assert on it
  // first. The caller ends it with Delete() while the rig still lives.
  static MCIterCalibrationHWBase* NewOnSimulator(zttest::CalibrationRig& rig, ZtCalibrationModes mode) {
    MCHWControllers c;
    c.ddc = rig.Guide().GetDDCDevice(true);
    if (!c.ddc) return nullptr;
    MCCalibrationBase* calibrator = rig.NewCalibratorFor(mode, c);
    calibrator->SetGuideType(MCGuideOrvane);
    return dynamic_cast<MCIterCalibrationHWBase*>(calibrator);
  }

  // Every corrected gray level of a finished run, shown as it is, within
  // ΔE2000 1 of its target.
  static void ExpectGraysOnTarget(zttest::CalibrationRig& rig, MCIterCalibration& calibrator) {
    // Column 1 holds the white. It is the reference white of every ΔE here and is not compared
    // itself; with 15 gray levels the loop covers columns 2 to 14.
    const ZtMatrix& targets = calibrator.GetGrayXYZ();
    const ZtVector white = targets.GetColVector(1);
    for (int i = 2; i < calibrator.GetGrayCount(); ++i) {
      const ZtVector nominal = calibrator.GetNominalGray().GetColVector(i);
      const ZtVector measured = rig.Page().MeasureXYZ(nominal);
      EXPECT_LT(DeltaE2000(measured, targets.GetColVector(i), white), 1.0) << "level " << nominal[0];
    }
  }
};

// The full calibrator has to leave the whole correction in the display: 256 entries per channel in
// its tables, grays on target, and a calibration for the video card that changes nothing.
TEST_F(MCIterCalibrationFullHWTest, FullRunOnTheLCADisplayPutsTheGrayBalanceIntoItsTables) {
  zttest::CalibrationRig rig(SimulatedDisplay("LCA", 0x24C0, zttest::UnevenDisplay()),
                             {ZT_DDC_DEVICE_PLUGIN});
  // Speed 2 keeps the run short: 15 gray levels and a single correction pass, as the step lists
  // further down show.
  rig.Guide().GetSettings().SetSpeed(2);
  MCIterCalibrationHWBase* calibrator = NewOnSimulator(rig, kZtCalibrationFullHWDDC);
  ASSERT_NE(calibrator, nullptr);
  ASSERT_EQ(calibrator->GetCalibrationMode(), kZtCalibrationFullHWDDC);
  const int beats = rig.Run(*calibrator);
  // A run counts as finished at state -1, and positive states mean it is still working. The number
  // of beats is printed on failure to tell a run that stopped early from one that went on too
  // long.
  ASSERT_EQ(calibrator->GetState(), -1) << beats;
  EXPECT_NE(calibrator->GetHWConnection(), 0);
  EXPECT_EQ(calibrator->GetProgress(), 1.0);
  // The display's tables hold the correction, the video card is linear.
  for (const char* key : {"RLUT", "GLUT", "BLUT"}) EXPECT_EQ(Table(key).size(), 256u) << key;
  ExpectGraysOnTarget(rig, *calibrator);
  // The white the run keeps is the display's white at full drive (its
  // tables hold the correction: the corrected RGB is not shown again).
  const ZtVector white = rig.Page().MeasureXYZ(ZtVector(3, ZtSpace::RGB, 255.0, 255.0, 255.0));
  EXPECT_LT(DeltaE2000(calibrator->GetGrayXYZ().GetColVector(1), white, white), 1.0);
  // Linear curves map 128 to 128 in each channel. A correction left here as well would be applied
  // on top of the one in the display's tables.
  ZtColorLinearization curves(ZtSpace::RGB);
  calibrator->CalcCalibration(curves);
  const ZtVector mid = curves.Linearize(ZtVector(3, ZtSpace::RGB, 128.0, 128.0, 128.0));
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(mid[c], 128.0, 0.01);
  calibrator->Delete();
}

// A wide-gamut display for the Tq model: its primaries beyond sRGB.
const char* WideGamutDisplay() {
  // The white point equals the white of the emulation target used below, so the primaries are what
  // the emulation has to move. The text ends with a line break, as SimulatedDisplay needs.
  return "  RedPrimary = \"0.68 0.31\"\n  GreenPrimary = \"0.21 0.71\"\n  BluePrimary = \"0.15 0.05\"\n"
         "  WhitePoint = \"0.3127 0.3290\"\n  Luminance = 140\n  Gamma = 2.2\n  Black = 0.2\n";
}

// The counterpart of the full run: the display gets brightness and gains, its tables stay empty,
// and the gray balance is left to steps 6 and 7 instead of 13 and 14.
TEST_F(MCIterCalibrationFullHWTest, SemiRunOnTheSAMDisplayPutsTheGrayBalanceIntoTheVideoCard) {
  zttest::CalibrationRig rig(SimulatedDisplay("SAM", 0x026A, zttest::UnevenDisplay()),
                             {ZT_DDC_DEVICE_PLUGIN});
  rig.Guide().GetSettings().SetSpeed(2);
  // The native white at 60 % of its light: the brightness must come down.
  rig.Guide().GetSettings().SetWhiteMode(0);
  rig.Guide().GetSettings().SetBrightness(0.6);
  MCIterCalibrationHWBase* calibrator = NewOnSimulator(rig, kZtCalibrationSemiHWDDC);
  ASSERT_NE(calibrator, nullptr);
  ASSERT_EQ(calibrator->GetCalibrationMode(), kZtCalibrationSemiHWDDC);
  const int beats = rig.Run(*calibrator);
  ASSERT_EQ(calibrator->GetState(), -1) << beats;
  // The display's tables stay untouched; brightness and gains did the white.
  EXPECT_TRUE(Table("RLUT").empty());
  // These are the steps expected for a DDC display with gains in SemiCalibratorSteps, here taken
  // from a run that was carried through to its end.
  EXPECT_EQ(Join(calibrator->GetSteps()), "9 10 1 5 11 4 11 2 6 7 8");
  EXPECT_NEAR(std::stod(SimulatorKey("Brightness")), 0.6, 0.05);
  // The brightness the run arrived at must also be in the settings, not just in the display.
  EXPECT_EQ(rig.Guide().GetSettings().GetHWBrightness(), calibrator->GetHWLuminance());
  ExpectGraysOnTarget(rig, *calibrator);
  calibrator->Delete();
}

// Checks a gamut emulation by its outcome: each primary shown alone must measure like the sRGB
// primary at the luminance it contributes to the display's own white.
TEST_F(MCIterCalibrationFullHWTest, EmulationBringsTheWideGamutPrimariesToTheTarget) {
  zttest::CalibrationRig rig(SimulatedDisplay("TQX", 0x5711, WideGamutDisplay()), {ZT_DDC_DEVICE_PLUGIN});
  ZtMonitorCalibrationSettings& settings = rig.Guide().GetSettings();
  settings.SetSpeed(2);
  settings.SetWhiteMode(0);
  // After the name and the RGBWxy tag come xy pairs for red, green, blue and white. The first
  // three must agree with the xy array below, from which the expected colors are computed.
  settings.SetEmulationGamut(1, "sRGB RGBWxy 0.64 0.33 0.30 0.60 0.15 0.06 0.3127 0.3290");
  MCIterCalibrationHWBase* calibrator = NewOnSimulator(rig, kZtCalibrationFullHWDDC);
  ASSERT_NE(calibrator, nullptr);
  const int beats = rig.Run(*calibrator);
  ASSERT_EQ(calibrator->GetState(), -1) << beats;
  const std::vector<int>& steps = calibrator->GetSteps();
  // Step 12 belongs to the emulation: the step lists further down, made without an emulation
  // gamut, do not contain it.
  EXPECT_NE(std::find(steps.begin(), steps.end(), 12), steps.end());
  EXPECT_EQ(SimulatorKey("Matrix"), settings.GetHWMoreSettings().GetString("Matrix", "").c_str());

  // The targets from their definition: the sRGB primaries' chromaticities
  // at the luminance that sums them to the measured white.
  const ZtVector white = rig.Page().MeasureXYZ(ZtVector(3, ZtSpace::RGB, 255.0, 255.0, 255.0));
  const double xy[3][2] = {{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}};
  // Each column is a primary's XYZ per unit of luminance: x/y, 1, z/y. For red that is 0.64/0.33 =
  // 1.939, 1 and 0.03/0.33 = 0.091.
  Eigen::Matrix3d chroma;
  for (int c = 0; c < 3; ++c) {
    chroma(0, c) = xy[c][0] / xy[c][1];
    chroma(1, c) = 1.0;
    chroma(2, c) = (1.0 - xy[c][0] - xy[c][1]) / xy[c][1];
  }
  const Eigen::Vector3d w(white[0], white[1], white[2]);
  // Solves chroma · y = white, which gives the luminance of each primary so that the three add up
  // to the measured white. For a white of Y 100 at 0.3127 0.3290 that is about 21, 72 and 7.
  const Eigen::Vector3d y = chroma.inverse() * w;
  for (int c = 0; c < 3; ++c) {
    ZtVector rgb(3, ZtSpace::RGB, 0.0, 0.0, 0.0);
    rgb[c] = 255.0;
    const ZtVector measured = rig.Page().MeasureXYZ(rgb);
    const ZtVector target(3, ZtSpace::XYZ, chroma(0, c) * y[c], y[c], chroma(2, c) * y[c]);
    EXPECT_LT(DeltaE2000(measured, target, white), 2.0) << "primary " << c;
  }
  calibrator->Delete();
}

// The order carries the test: run, remember the display's state, write the profile, wipe the
// display, activate the profile from its file, compare. What returns to the display can then be
// traced to the activation.
TEST_F(MCIterCalibrationFullHWTest, AProfileSavedAfterTheRunRestoresBrightnessAndTables) {
  zttest::CalibrationRig rig(SimulatedDisplay("LCA", 0x24C0, zttest::UnevenDisplay()),
                             {ZT_DDC_DEVICE_PLUGIN});
  ZtMonitorCalibrationSettings& settings = rig.Guide().GetSettings();
  settings.SetSpeed(2);
  // A brightness left at 1 would match the later reset to 1.000000 and could not show that the
  // profile restored it.
  settings.SetBrightness(0.8);
  MCIterCalibrationHWBase* calibrator = NewOnSimulator(rig, kZtCalibrationFullHWDDC);
  ASSERT_NE(calibrator, nullptr);
  rig.Run(*calibrator);
  ASSERT_EQ(calibrator->GetState(), -1);
  // Taken as copies before the reset, since the simulation keeps just its current values.
  const std::string brightness = SimulatorKey("Brightness");
  const std::vector<double> red = Table("RLUT"), blue = Table("BLUT");

  // The profile page's record of the run in the profile's 'Info'.
  MCGuideSaveProfile* page = new MCGuideSaveProfile(rig.Guide(), rig.Guide().GetRefID());
  ZtICCProfileMntr* profile = new ZtICCProfileMntr();
  profile->AddDescriptionTag(ZtString("hardware"), 0);
  calibrator->SetProfileTrafo(*profile, 0, 2);
  ZtDataBase info;
  page->SetHWCalibrationInfo(info, *profile);
  ZtSetProfileInfoDB(*profile, info, false);
  zttest::TempFolder folder;
  const std::string path = folder.Path("hardware.icc");
  // The profile goes to disk and its object is deleted, so the activation below works from what
  // the file holds.
  profile->WriteFile(ZtFileSpec(zttest::Text(path)), ZtICCProfileBasic::kFormatVersion2, 0, true);
  profile->Delete();
  page->Delete();

  // The display reset to its factory state, then the profile activated.
  ZtMonitorSimulation simulation;
  simulation.SetPortInfo("DDCPort", 0);
  // Without this reset the display would still hold the values of the run, and the comparisons
  // would pass even if the activation did nothing.
  simulation.SetString("Brightness", "1.000000", -1);
  for (const char* key : {"RLUT", "GLUT", "BLUT"}) simulation.SetString(key, "", -1);
  // The calibrator is used again after its run has finished, which is why it is deleted at the
  // very end.
  calibrator->SetMonitorProfile(ZtICCProfileCopy(ZtFileSpec(zttest::Text(path))), nullptr);
  EXPECT_NEAR(std::stod(SimulatorKey("Brightness")), std::stod(brightness), 1e-4);
  const std::vector<double> restoredRed = Table("RLUT"), restoredBlue = Table("BLUT");
  ASSERT_EQ(restoredRed.size(), 256u);
  ASSERT_EQ(restoredBlue.size(), 256u);
  // Steps of 15 take 18 entries from 0 to 255, including both ends of the table. The tolerance is
  // one and a half steps of 1/255, about 0.0059.
  for (size_t i = 0; i < 256; i += 15) {
    EXPECT_NEAR(restoredRed[i], red[i], 1.5 / 255.0) << i;
    EXPECT_NEAR(restoredBlue[i], blue[i], 1.5 / 255.0) << i;
  }
  calibrator->Delete();
}

// Here the guide page makes the calibrator itself from the board it is given, so the test covers
// how the page passes the controller on as well as the run.
TEST_F(MCIterCalibrationFullHWTest, TheBoardGuidesCalibratorRunsOnItsPage) {
  ZtGlobalData::SetString("SornDeviceName", "ZtSornSimulatorDevice");
  {
    // The inner block destroys the rig, and with it the guide, before the board's usual name is
    // put back.
    zttest::CalibrationRig rig(zttest::UnevenDisplay(), {ZT_SORN_DEVICE_PLUGIN});
    MCGuide& guide = rig.Guide();
    guide.GetSettings().SetSpeed(2);
    ZtSornDevice* board = guide.GetSornDevice(true);
    ASSERT_NE(board, nullptr);
    auto* page = new MCGuideIterCalibrationSorn(guide, guide.GetRefID(), board);
    auto* calibrator = dynamic_cast<MCIterCalibrationFullHW*>(page->GetCalibrator());
    ASSERT_NE(calibrator, nullptr);
    EXPECT_EQ(calibrator->GetControllers().sorn, board);
    calibrator->Start();
    int beats = 0;
    // Each beat moves the calibrator on and then gives the page an empty message. The limit of
    // 20000 turns a run that does not end into a failed assertion instead of a hanging test.
    for (; calibrator->GetState() > 0 && beats < 20000; ++beats) {
      calibrator->Continue();
      page->DoMessage(ZtMessage());
    }
    ASSERT_EQ(calibrator->GetState(), -1) << beats;
    // The board's tables hold the correction.
    const ZtString table = ZtMonitorSimulation().GetString(ZtString("RLUT"), ZtString(), 0);
    // 256 entries of two characters would make 512, so a longer text rules out an empty table.
    EXPECT_GT(table.length(), 256 * 2);
    ExpectGraysOnTarget(rig, *calibrator);
    // The calibrator came from the page, so unlike in the tests above it gets no Delete() of its
    // own.
    page->Delete();
  }
  ZtGlobalData::SetString("SornDeviceName", "ZtSornDevice");
}

// --- Step lists -------------------------------------------------------------------------

// Reaches the connection read at the start.
class FullProbe : public MCIterCalibrationFullHW {
 public:
  using MCIterCalibrationFullHW::MCIterCalibrationFullHW;
  // Sets what a run would have found out about the connection: 1 stands for digital and 0 for
  // analog in the cases below. It must be called before InitData(), which builds the step list.
  void SetConnection(int connection) { mHWConnection = connection; }
};
class SemiProbe : public MCIterCalibrationSemiHW {
 public:
  using MCIterCalibrationSemiHW::MCIterCalibrationSemiHW;
  void SetConnection(int connection) { mHWConnection = connection; }
};

// The recording controllers of the test plug-in behind a rig.
class MCIterCalibrationHWStepsTest : public zttest::QuietTest {
 protected:
  // The plug-in's controllers give answers that a test can configure, so a step list can be
  // checked for features such as backlight or gains without a simulated display having them.
  MCIterCalibrationHWStepsTest()
      : mRig(zttest::PlainDisplay(), {std::string(zttest::PluginDir()) + "/ZtTestControllersPlugin.so"}) {
    MCCalibrationBase::ClearCalibrationModeCache(7);
  }

  // The values index the names array in Name(), so both must keep the same order.
  enum Family { kDDC, kEizo, kSorn, kGeneric, kNEC };
  // Fills in the one controller of the given family and leaves the others unset, so the calibrator
  // sees a display with a single kind of control.
  MCHWControllers Attach(Family family) {
    MCHWControllers c;
    MCGuide& g = mRig.Guide();
    if (family == kDDC) c.ddc = g.GetDDCDevice(true);
    if (family == kEizo) c.eizo = g.GetEizoDevice(true);
    if (family == kSorn) c.sorn = g.GetSornDevice(true);
    if (family == kGeneric) c.generic = g.GetGenericMonitorDevice(true);
    if (family == kNEC) c.nec = g.GetNECDevice(true);
    return c;
  }
  static const char* Name(Family family) {
    const char* names[] = {"ZtDDCDevice", "ZtEizoDevice", "ZtSornDevice", "ZtGenericMonitorDevice",
                           "ZtNECDevice"};
    return names[family];
  }

  // One display and setting with the step list expected for it. The config pairs are answers for
  // the family's recording controller, blackY is used for X, Y and Z of the black alike, and steps
  // is written the way Join writes it.
  struct Case {
    const char* what;
    Family family;
    int connection;
    int speed;
    double brightness;
    double blackY;
    std::vector<std::pair<std::string, std::string>> config;
    const char* steps;
    int grays;
  };
  // Builds a probe for one case and compares the list InitData() makes. Controller answers,
  // settings and connection are all in place before that call, because the list depends on them.
  // The checks are EXPECTs, so the probe is deleted and the answers are reset even after a
  // mismatch.
  template <class Probe>
  void Check(const Case& c, int guideType = MCGuideStandard) {
    SCOPED_TRACE(c.what);
    for (const auto& [key, value] : c.config) mRig.Host().Configure(Name(c.family), key, value);
    ZtMonitorCalibrationSettings& settings = mRig.Guide().GetSettings();
    settings.SetSpeed(c.speed);
    settings.SetBrightness(c.brightness);
    settings.SetBlackXYZ(ZtVector(3, ZtSpace::XYZ, c.blackY, c.blackY, c.blackY));
    // The stabiliser counts only where the NEC display has its control.
    settings.SetHWLuminanceStabilizer(true);
    // The mode is the same for each family and for SemiProbe too; the cases are told apart by the
    // attached controller and its answers.
    Probe* probe = new Probe(settings, mRig.Guide().GetCalibrator(), mRig.Guide().GetMonitorTrafo(),
                             kZtCalibrationFullHWDDC, Attach(c.family));
    probe->SetGuideType(guideType);
    probe->SetConnection(c.connection);
    probe->InitData();
    EXPECT_EQ(Join(probe->GetSteps()), c.steps);
    EXPECT_EQ(probe->GetGrayCount(), c.grays);
    probe->Delete();
    // The cases of a test share one rig. Without emptying the answers, "SupportsBrightness 0" of
    // one generic case would still hold in the next, which expects brightness control.
    for (const auto& [key, value] : c.config) mRig.Host().Configure(Name(c.family), key, "");
  }

  zttest::CalibrationRig mRig;
};

// The plain list "9 10 1 5 2 6 13 11 14 13 8" is the base that the cases vary. Speeds 2, 1 and 0
// run the pair 14 13 once, twice and three times; a brightness target puts 11 4 after step 5; a
// raised black puts 3 after step 2.
TEST_F(MCIterCalibrationHWStepsTest, FullCalibratorSteps) {
  const std::vector<std::pair<std::string, std::string>> none;
  const std::vector<Case> cases = {
      {"digital, speed 2", kDDC, 1, 2, 1.0, 0.0, none, "9 10 1 5 2 6 13 11 14 13 8", 15},
      {"digital, speed 1: two passes", kDDC, 1, 1, 1.0, 0.0, none, "9 10 1 5 2 6 13 11 14 13 14 13 8", 21},
      {"digital, speed 0: 37 levels, three passes", kDDC, 1, 0, 1.0, 0.0, none,
       "9 10 1 5 2 6 13 11 14 13 14 13 14 13 8", 37},
      {"analog: the video card takes over again", kDDC, 0, 2, 1.0, 0.0, none, "9 10 1 5 2 6 13 11 4 6 7 8",
       15},
      {"brightness target: luminance search before the gray part", kDDC, 1, 2, 0.8, 0.0, none,
       "9 10 1 5 11 4 2 6 13 11 14 13 8", 15},
      {"raised black", kDDC, 1, 2, 1.0, 0.5, none, "9 10 1 5 2 3 6 13 11 14 13 8", 15},
      {"backlight white",
       kDDC,
       1,
       2,
       0.8,
       0.0,
       {{"Answer SupportsBacklight", "1"}},
       "9 10 1 4 2 6 13 14 13 8",
       15},
      {"Eizo black 1.5: gray balance by the video card", kEizo, 1, 2, 1.0, 1.5, none, "9 10 1 5 2 3 6 7 8",
       15},
      {"Sorn backlight", kSorn, 1, 2, 1.0, 0.0, {{"SupportsBacklight", "1"}}, "9 10 1 4 2 6 13 14 13 8", 15},
      {"NEC backlight under the stabiliser",
       kNEC,
       1,
       2,
       1.0,
       0.0,
       {{"SupportsBacklight", "1"}, {"SupportsControl 2 a3", "1"}},
       "9 10 1 5 2 6 13 11 14 13 8",
       15},
      {"generic, brightness and gains",
       kGeneric,
       1,
       2,
       0.8,
       0.0,
       {{"SupportsGains", "1"}},
       "9 10 1 5 11 4 2 6 13 11 14 13 8",
       15},
      {"generic, gains only",
       kGeneric,
       1,
       2,
       0.8,
       0.0,
       {{"SupportsBrightness", "0"}, {"SupportsGains", "1"}},
       "9 10 1 4 2 6 13 11 14 13 8",
       15},
      {"generic, brightness only", kGeneric, 1, 2, 0.8, 0.0, none, "9 10 1 11 2 6 13 11 14 13 8", 15},
      {"generic, neither",
       kGeneric,
       1,
       2,
       0.8,
       0.0,
       {{"SupportsBrightness", "0"}, {"SupportsGains", "0"}},
       "9 10 1 2 6 13 11 14 13 8",
       15},
  };
  for (const Case& c : cases) Check<FullProbe>(c);
}

// At speed 0 this guide type still makes three passes but stays at 21 gray levels where the
// standard type takes 37. At speed 2 both use 15.
TEST_F(MCIterCalibrationHWStepsTest, GuideTypeOrvaneKeepsTheIterativeGrayLevels) {
  const std::vector<std::pair<std::string, std::string>> none;
  Check<FullProbe>({"speed 0", kDDC, 1, 0, 1.0, 0.0, none, "9 10 1 5 2 6 13 11 14 13 14 13 14 13 8", 21},
                   MCGuideOrvane);
  Check<FullProbe>({"speed 2", kDDC, 1, 2, 1.0, 0.0, none, "9 10 1 5 2 6 13 11 14 13 8", 15}, MCGuideOrvane);
}

// The semi lists end in 6 7 8, with no 13 or 14, since the display's tables are not used. With
// gains the luminance step 11 comes before and after step 4 even at full brightness, and speed 0
// repeats 11 4 for a brightness target while staying at 21 gray levels.
TEST_F(MCIterCalibrationHWStepsTest, SemiCalibratorSteps) {
  const std::vector<std::pair<std::string, std::string>> none;
  const std::vector<Case> cases = {
      {"DDC with gains", kDDC, 1, 2, 1.0, 0.0, none, "9 10 1 5 11 4 11 2 6 7 8", 15},
      {"DDC backlight without gains",
       kDDC,
       1,
       2,
       1.0,
       0.0,
       {{"SupportsGains", "0"}, {"Answer SupportsBacklight", "1"}},
       "9 10 1 4 2 6 7 8",
       15},
      {"plain, full brightness", kEizo, 1, 2, 1.0, 0.0, none, "9 10 1 5 2 6 7 8", 15},
      {"plain, brightness target", kEizo, 1, 2, 0.8, 0.0, none, "9 10 1 5 11 4 2 6 7 8", 15},
      {"plain, brightness target, speed 0", kEizo, 1, 0, 0.8, 0.3, none, "9 10 1 5 11 4 11 4 2 3 6 7 8", 21},
      {"generic, brightness only", kGeneric, 1, 2, 1.0, 0.0, none, "9 10 1 11 2 6 7 8", 15},
      {"generic, brightness and gains",
       kGeneric,
       1,
       2,
       1.0,
       0.0,
       {{"SupportsGains", "1"}},
       "9 10 1 5 11 4 11 2 6 7 8",
       15},
  };
  for (const Case& c : cases) Check<SemiProbe>(c);
}

// The weights add up to 133 plus the patches for the full calibrator and 28 plus the patches for
// the semi one. Steps 6 and 14 weigh 15, as many as the gray levels at speed 2. Step 9 weighs 30
// in the full list and 0 in the semi one, step 2 weighs 0 and 1.
TEST_F(MCIterCalibrationHWStepsTest, StepsTotalWeighsEachStep) {
  mRig.Guide().GetSettings().SetSpeed(2);
  FullProbe* full = new FullProbe(mRig.Guide().GetSettings(), mRig.Guide().GetCalibrator(),
                                  mRig.Guide().GetMonitorTrafo(), kZtCalibrationFullHWDDC, Attach(kDDC));
  full->SetConnection(1);
  full->InitData();
  // The count comes from the rig, so the expected totals follow the shipped patch set when that
  // changes.
  const uint64_t patches = static_cast<uint64_t>(zttest::CalibrationRig::ShippedPatchCount());
  // 9, 10, 1, 5, 2, 6, 13, 11, 14, 13, 8
  EXPECT_EQ(full->GetStepsTotal(), 30u + 0 + 11 + 1 + 0 + 15 + 30 + 1 + 15 + 30 + patches);
  full->Delete();
  SemiProbe* semi = new SemiProbe(mRig.Guide().GetSettings(), mRig.Guide().GetCalibrator(),
                                  mRig.Guide().GetMonitorTrafo(), kZtCalibrationSemiHWEizo, Attach(kEizo));
  semi->InitData();
  // 9, 10, 1, 5, 2, 6, 7, 8
  EXPECT_EQ(semi->GetStepsTotal(), 0u + 0 + 11 + 1 + 1 + 15 + 0 + patches);
  semi->Delete();
}

TEST_F(MCIterCalibrationHWStepsTest, ModeAnswersOfTheFullAndSemiCalibrators) {
  // The Sorn board's cached answer stands for the controller's.
  struct Case {
    int controllerMode;
    int full;
    int semi;
  };
  // Mode 4 is taken by the full calibrator as it is, while the semi one answers 7. Modes 9, 13 and
  // 18 are refused by the full calibrator with -1 and passed through by the semi one; -1 stays -1
  // for both.
  const std::vector<Case> cases = {{4, 4, 7}, {9, -1, 9}, {13, -1, 13}, {18, -1, 18}, {-1, -1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.controllerMode);
    // The function returns a reference to the cache, so the assignment plants the answer. It has
    // to come before the calibrators are asked for their mode.
    MCCalibrationBase::CachedSornMode() = c.controllerMode;
    MCCalibrationBase* full = mRig.NewCalibratorFor(kZtCalibrationFullHWSorn, Attach(kSorn));
    MCCalibrationBase* semi = mRig.NewCalibratorFor(kZtCalibrationSemiHWSorn, Attach(kSorn));
    EXPECT_EQ(full->GetCalibrationMode(), c.full);
    EXPECT_EQ(semi->GetCalibrationMode(), c.semi);
    full->Delete();
    semi->Delete();
  }
  // The last case left -1 in the cache, which would go on answering for the board.
  MCCalibrationBase::ClearCalibrationModeCache(1);

  // An Apple display (semi only, mode 9) and a generic controller without
  // tables (18, which the full calibrator does not serve).
  MCHWControllers apple;
  apple.apple = mRig.Guide().GetAppleMonitorDevice(true);
  MCHWControllers generic = Attach(kGeneric);
  mRig.Host().Configure("ZtGenericMonitorDevice", "SupportsCalibration", "0");
  struct Made {
    ZtCalibrationModes mode;
    MCHWControllers controllers;
    int answer;
  };
  // The generic controller appears twice on purpose of comparison: the same answers give 18 for
  // the semi calibrator and -1 for the full one.
  for (const Made& m :
       {Made{kZtCalibrationSemiHWApple, apple, 9}, Made{kZtCalibrationSemiHWGeneric, generic, 18},
        Made{kZtCalibrationFullHWGeneric, generic, -1}}) {
    MCCalibrationBase* made = mRig.NewCalibratorFor(m.mode, m.controllers);
    EXPECT_EQ(made->GetCalibrationMode(), m.answer) << m.mode;
    made->Delete();
  }
}

// The fraction is sent in thousandths and cut off, not rounded: 0.4567 becomes 456.7 and then 456.
// The message goes to the target set on the progress object and carries no text.
TEST_F(MCIterCalibrationHWStepsTest, UploadProgressSendsThousandths) {
  FullProbe* full = new FullProbe(mRig.Guide().GetSettings(), mRig.Guide().GetCalibrator(),
                                  mRig.Guide().GetMonitorTrafo(), kZtCalibrationFullHWDDC, Attach(kDDC));
  ZtUploadHWProgress& progress = full->GetUploadProgress();
  EXPECT_EQ(progress.command, MCAutoProgress);
  // The same 30 that step 13 weighs in the full calibrator's total.
  EXPECT_EQ(progress.weight, 30);
  progress.target = 77;
  // Messages sent while the calibrator was being made must not count towards the single one
  // expected below.
  mRig.Host().ClearSent();
  progress.DoProgress(0.4567);
  const auto sent = mRig.Host().SentOf(MCAutoProgress);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].target, 77);
  EXPECT_EQ(sent[0].data, 456);
  EXPECT_EQ(sent[0].text, "");
  full->Delete();
}

}  // namespace mcitercalibrationfullhw_test
