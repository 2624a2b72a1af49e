// The calibration page with a scripted calibrator: starting and stopping,
// heartbeats, the end of a run in each guide type, errors of a step, the
// debug capture and the forwarders.

#include "MCLib/MCGuideCalibrationPanel.h"
#include "ZtAppClasses/ZtMessageCodes.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <map>
#include <string>
#include <vector>

#include "MCLib/MCCalibrationBase.h"
#include "MCLib/MCCalibrationRecord.h"
#include "MCLib/MCGuideTestGuide.h"
#include "MCOrvaneRig.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtFormat.h"
#include "ZtData/ZtDataBase.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCProfileCopy.h"
#include "ZtICC/ZtICCProfileMntr.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtModels/ZtMonitorCalibrationSettings.h"
#include "support/ZtDeviceHost.h"
#include "support/ZtSimulatedDisplays.h"
#include "support/ZtTestKit.h"

namespace mcguidecalibrationpanel_test {

// A display profile the activation forwards (Debian's colord package).
constexpr const char* kColordSRGB = "/usr/share/color/icc/colord/sRGB.icc";

using mcguide_test::TestGuide;
using Message = zttest::DeviceHost::Message;

// A calibrator that runs a fixed number of steps; a step can be made to
// fail the way a model or fit fails (without stopping anything itself).
class ScriptedCalibrator : public MCCalibrationBase {
 public:
  explicit ScriptedCalibrator(MonitorCalibrator& calibrator, int steps)
      : mCalibrator(calibrator), mSteps(steps) {}

  void LoadSettings(ZtDataBase& db) override { db.SetString("Loaded", "1"); }
  void SaveSettings(ZtDataBase& db) override { db.SetString("Saved", "1"); }
  void Start() override {
    ++starts;
    mState = 1;
    mCalibrator.SetValid(false);
    ZtDebugPrintfImpl(0, "scripted start %d\n", starts);
  }
  void Stop() override {
    ++stops;
    if (mState > 0) mState = 0;
    mCalibrator.SetValid(mState == -1);
  }
  void Continue() override {
    ++steps;
    if (failAt == mState) ZT_THROW(ZtErr::IllegalMeasurementData);
    mState = mState >= mSteps ? -1 : mState + 1;
    if (mState == -1) mCalibrator.SetValid(true);
  }
  int GetState() override { return mState; }
  double GetProgress() override { return mState < 0 ? 1.0 : static_cast<double>(mState) / (mSteps + 1); }
  void SetMeasPanel(MCGuideMeasPanelBase* page) override { this->page = page; }
  void SetGuideType(int type) override { guideType = type; }
  ZtCalibrationModes GetCalibrationMode() override { return kZtCalibrationIterative; }
  void CalcCalibration(ZtColorLinearization&) override {
    ++curveRequests;
    if (failCurves) ZT_THROW_MSG(ZtErr::IllegalMeasurementData, "the model of the calibrated display failed");
  }
  void SetMonitorProfile(const ZtICCProfileCopy&, ZtProgress*) override { ++profileActivations; }
  void SetProfileTrafo(ZtICCProfileMntr&, int adaptation, int) override { profileAdaptation = adaptation; }
  ZtCalibrationModes GetTargetCalibrationMode() override { return kZtCalibrationIterative; }

  MCGuideMeasPanelBase* page = nullptr;
  int guideType = 0;
  int starts = 0;
  int stops = 0;
  int steps = 0;
  int failAt = -100;
  bool failCurves = false;
  int curveRequests = 0;
  int profileActivations = 0;
  int profileAdaptation = -1;

 private:
  MonitorCalibrator& mCalibrator;
  int mSteps;
  int mState = 0;
};

// The page with a stand-in for the instrument's reading.
class TestPage : public MCGuideCalibrationPanel {
 public:
  using MCGuideCalibrationPanel::MCGuideCalibrationPanel;
  ZtVector DoMeasurement() override {
    measuredColors.push_back(zttest::Bytes(GetColor().GetString("%.0f ")));
    return ZtVector(3, ZtSpace::XYZ, 95.0, 100.0, 108.0);
  }
  std::vector<std::string> measuredColors;
};

class MCGuideCalibrationPanelTest : public zttest::QuietTest {
 protected:
  void SetUp() override {
    mGuide = new TestGuide();
    mPage = new TestPage(*mGuide, mGuide->GetRefID());
    mCalibrator = new ScriptedCalibrator(mGuide->GetCalibrator(), 3);
    mPage->SetCalibrator(mCalibrator);
    mCalibrator->Delete();  // the page holds the only reference
    mGuide->SetCalibrationPage(mPage);
  }
  void TearDown() override {
    mPage->Delete();
    mGuide->Delete();
  }

  void Send(long cmd, long data = 0) {
    mPage->DoMessage(ZtMessage(cmd, mGuide->GetRefID(), data, ZtString(), 0));
  }
  void Heartbeat() { mPage->DoMessage(ZtMessage(ZtHeartbeat, 0, 0, ZtString(), 0)); }
  // The page's messages; the guide's report of unsaved work aside.
  std::vector<long> Commands() const {
    std::vector<long> commands;
    for (const Message& m : mHost.Sent()) {
      if (m.cmd != MCUnsavedWork) commands.push_back(m.cmd);
    }
    return commands;
  }
  std::vector<std::string> TextsOf(long cmd) const {
    std::vector<std::string> texts;
    for (const Message& m : mHost.SentOf(cmd)) texts.push_back(m.text);
    return texts;
  }

  zttest::DeviceHost mHost{{}};
  zttest::SimulatedDisplays mDisplays;
  TestGuide* mGuide = nullptr;
  TestPage* mPage = nullptr;
  ScriptedCalibrator* mCalibrator = nullptr;
};

TEST_F(MCGuideCalibrationPanelTest, TheCalibratorKnowsItsPageAndGuideType) {
  EXPECT_EQ(mCalibrator->page, mPage);
  EXPECT_EQ(mCalibrator->RefCount(), 1);
  EXPECT_EQ(mPage->RefCount(), 1);  // not counted by the calibrator
  EXPECT_EQ(mPage->GetCalibrationMode(), 2);
  mPage->SetCalibrator(nullptr);
  EXPECT_EQ(mPage->GetCalibrationMode(), -1);
}

TEST_F(MCGuideCalibrationPanelTest, ActivationClearsTextAndProgress) {
  mPage->Activate();
  ASSERT_GE(mHost.Sent().size(), 3u);
  const std::vector<Message>& sent = mHost.Sent();
  EXPECT_EQ(sent[0].cmd, MCCalibrationPanel);
  EXPECT_EQ(sent[sent.size() - 2].cmd, ZtInfoBox);
  EXPECT_EQ(sent[sent.size() - 2].data, 28);
  EXPECT_EQ(sent.back().cmd, MCAutoProgress);
  EXPECT_EQ(sent.back().data, 0);
}

TEST_F(MCGuideCalibrationPanelTest, MessagesActOnlyWhileActive) {
  Send(MCAutoStartStop);
  Heartbeat();
  EXPECT_EQ(mCalibrator->starts, 0);
  mPage->Activate();
  Send(MCAutoStartStop);
  EXPECT_EQ(mCalibrator->starts, 1);
  EXPECT_TRUE(mPage->IsRunning());
  mPage->DoMessage(ZtMessage(ZtHeartbeat, 0, 1, ZtString(), 0));  // not a heartbeat
  EXPECT_EQ(mCalibrator->steps, 0);
  Heartbeat();
  EXPECT_EQ(mCalibrator->steps, 1);
}

TEST_F(MCGuideCalibrationPanelTest, StopAndStartMidRun) {
  mPage->Activate();
  mHost.ClearSent();
  Send(MCAutoStartStop);
  Heartbeat();
  EXPECT_EQ(Commands(), (std::vector<long>{MCAutoStartStopName, MCAutoProgress}));
  EXPECT_EQ(mHost.SentOf(MCAutoStartStopName)[0].data, 5);
  EXPECT_EQ(mHost.SentOf(MCAutoProgress)[0].data, 500);  // state 2 of 4

  // A second start while running changes nothing.
  mPage->Start();
  EXPECT_EQ(mCalibrator->starts, 1);

  mHost.ClearSent();
  Send(MCAutoStartStop);
  EXPECT_FALSE(mPage->IsRunning());
  EXPECT_EQ(mCalibrator->GetState(), 0);
  EXPECT_EQ(Commands(), (std::vector<long>{MCAutoStartStopName, MCAutoProgress, ZtTranslationString}));
  EXPECT_EQ(mHost.SentOf(MCAutoStartStopName)[0].text, "Start");
  EXPECT_EQ(mHost.SentOf(ZtTranslationString)[0].data, ZtInfoBox);
  EXPECT_EQ(mHost.SentOf(ZtTranslationString)[0].text, "Calibration stopped.");
  Heartbeat();
  EXPECT_EQ(mCalibrator->steps, 1);

  // Pressed again: a fresh run from state 1.
  Send(MCAutoStartStop);
  EXPECT_EQ(mCalibrator->starts, 2);
  EXPECT_EQ(mCalibrator->GetState(), 1);
  mPage->DeActivate();  // leaving the page stops the run
  EXPECT_FALSE(mPage->IsRunning());
  EXPECT_FALSE(mPage->IsActive());
}

struct EndCase {
  int guideType;
  std::vector<long> guideMessages;  // what the GUI sees after 10185
  std::string statusTexts;
};

class MCGuideCalibrationPanelEndTest : public MCGuideCalibrationPanelTest,
                                       public ::testing::WithParamInterface<int> {};

TEST_P(MCGuideCalibrationPanelEndTest, ASuccessfulRunReportsAndMovesTheGuide) {
  const int type = GetParam();
  mGuide->SetGuideType(type);
  // Pages of the guide: this one, one after it, the profile page.
  mPage->NewRef();
  mGuide->AppendPanel(mPage, true);
  mGuide->AppendPanel(new MCGuidePanel(*mGuide, mGuide->GetRefID(), 10190, 0), true);
  mGuide->AppendPanel(new MCGuidePanel(*mGuide, mGuide->GetRefID(), MCSaveProfilePanel, 0), true);
  mPage->Activate();
  mPage->Start();
  const bool halvik = type == MCGuideHvBasic || type == MCGuideHvPro;
  EXPECT_EQ(mPage->measuredColors,
            halvik ? std::vector<std::string>{"255 255 255"} : std::vector<std::string>{});
  for (int i = 0; i < 2; ++i) Heartbeat();
  mHost.ClearSent();
  Heartbeat();  // the last step
  EXPECT_FALSE(mPage->IsRunning());
  EXPECT_EQ(mCalibrator->curveRequests, 1);  // the guide loaded the curves
  ASSERT_EQ(mHost.SentOf(MCAutoSuccess).size(), 1u);
  EXPECT_EQ(mHost.SentOf(MCAutoSuccess)[0].data, 1);
  EXPECT_EQ(mHost.SentOf(ZtTranslationString).size(), 0u);  // not "stopped"
  EXPECT_EQ(TextsOf(MCAutoColor), (std::vector<std::string>{"255 255 255"}));
  const std::vector<Message> status = mHost.SentOf(ZtInfoBox);
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(status.back().data, 204);
  EXPECT_EQ(status.back().text, "The calibration was successful.");
  const int expected = type == MCGuideFendral || type == MCGuideMirtell   ? 1
                       : (type == MCGuideHvBasic || type == MCGuideHvPro) ? 2
                                                                          : 0;
  EXPECT_EQ(mGuide->GetCurrentPanel(), expected);
  mGuide->DeletePanels();
}

INSTANTIATE_TEST_SUITE_P(GuideTypes, MCGuideCalibrationPanelEndTest,
                         ::testing::Values(MCGuideFendral, MCGuideMirtell, MCGuideHvPro, MCGuideOrvane));

TEST_F(MCGuideCalibrationPanelTest, AFailingStepStopsThePageBeforeTheErrorGoesOn) {
  mPage->Activate();
  mPage->Start();
  Heartbeat();
  mCalibrator->failAt = 2;
  mHost.ClearSent();
  const ZtError error = zttest::ErrorOf([&] { Heartbeat(); });
  EXPECT_EQ(error.GetErr(), static_cast<unsigned long>(ZtErr::IllegalMeasurementData));
  EXPECT_FALSE(mPage->IsRunning());
  EXPECT_EQ(mCalibrator->GetState(), 0);
  EXPECT_EQ(TextsOf(ZtTranslationString), (std::vector<std::string>{"Calibration stopped."}));
  // Later heartbeats do nothing: no repeated step, no repeated alert.
  const int steps = mCalibrator->steps;
  Heartbeat();
  Heartbeat();
  EXPECT_EQ(mCalibrator->steps, steps);
}

// The last step ends the run, and the guide takes its curves: when they or
// the model of the calibrated display cannot be made, the run has no
// calibration to keep. It says so (the error goes on to the alert), ends
// without success and leaves the calibration invalid, never "successful".
TEST_F(MCGuideCalibrationPanelTest, ARunWhoseCalibrationCannotBeTakenEndsWithoutSuccess) {
  mPage->Activate();
  mPage->Start();
  Heartbeat();
  Heartbeat();
  mCalibrator->failCurves = true;
  mHost.ClearSent();
  const ZtError error = zttest::ErrorOf([&] { Heartbeat(); });  // the last step
  EXPECT_EQ(error.GetErr(), static_cast<unsigned long>(ZtErr::IllegalMeasurementData));
  EXPECT_FALSE(mPage->IsRunning());
  EXPECT_FALSE(mGuide->GetCalibrator().IsValid());
  ASSERT_EQ(mHost.SentOf(MCAutoSuccess).size(), 1u);
  EXPECT_EQ(mHost.SentOf(MCAutoSuccess)[0].data, 0);
  for (const Message& m : mHost.SentOf(ZtInfoBox)) EXPECT_NE(m.data, 204) << m.text;
}

TEST_F(MCGuideCalibrationPanelTest, CapturesTheDebugOutputOfARun) {
  const zttest::ScopedDebugLevel level(0);
  zttest::DebugCapture outer;  // the output in place before the run
  mPage->Activate();
  mPage->Start();
  ZtDebugWriteImpl(0, "during the run\n");
  EXPECT_EQ(outer.Text(), "");
  EXPECT_NE(zttest::Bytes(mPage->GetDebugInfo()).find("scripted start 1\nduring the run\n"),
            std::string::npos);
  mPage->Stop();
  // Copied to the earlier output, which is the output again.
  EXPECT_NE(outer.Text().find("during the run\n"), std::string::npos);
  ZtDebugWriteImpl(0, "after\n");
  EXPECT_NE(outer.Text().find("after\n"), std::string::npos);
  EXPECT_EQ(zttest::Bytes(mPage->GetDebugInfo()).find("after"), std::string::npos);

  // Each run starts an empty capture.
  mPage->Start();
  EXPECT_EQ(zttest::Bytes(mPage->GetDebugInfo()).find("during"), std::string::npos);
  mPage->Stop();
}

TEST_F(MCGuideCalibrationPanelTest, DisableDebugOutputCachingLeavesTheOutputAlone) {
  const zttest::ScopedDebugLevel level(0);
  zttest::DebugCapture outer;
  ZtGlobalData::SetBool("DisableDebugOutputCaching", true);
  mPage->Activate();
  mPage->Start();
  ZtDebugWriteImpl(0, "direct\n");
  mPage->Stop();
  ZtGlobalData::SetBool("DisableDebugOutputCaching", false);
  EXPECT_EQ(zttest::Bytes(mPage->GetDebugInfo()), "");
  EXPECT_EQ(outer.Text().rfind("scripted start 1\ndirect\n", 0), 0u);
}

TEST_F(MCGuideCalibrationPanelTest, ProfileTextsDependOnTheGuideType) {
  for (int type : {MCGuideFendral, MCGuideOrvane}) {
    mGuide->SetGuideType(type);
    mHost.ClearSent();
    mPage->SetMonitorProfile(ZtICCProfileCopy(ZtFileSpec(ZtString(kColordSRGB))), nullptr);
    const std::vector<Message> status = mHost.SentOf(ZtInfoBox);
    ASSERT_EQ(status.size(), 2u);
    if (type == MCGuideFendral) {
      EXPECT_EQ(status[0].text, "Activating Profile...");
      EXPECT_EQ(status[1].text, "Profile activated");
    } else {
      EXPECT_EQ(status[0].text, "Updating monitor...");
      EXPECT_EQ(status[1].data, 254);
      EXPECT_EQ(status[1].text, " ");
    }
  }
  EXPECT_EQ(mCalibrator->profileActivations, 2);
}

TEST_F(MCGuideCalibrationPanelTest, ForwardsSettingsCurvesAndProfile) {
  ZtDataBase db;
  mPage->LoadSettings(db);
  mPage->SaveSettings(db);
  EXPECT_EQ(db.GetCount(), 2);
  ZtColorLinearization lin(ZtSpace::RGB);
  mPage->CalcCalibration(lin);
  EXPECT_EQ(mCalibrator->curveRequests, 1);
  auto* profile = new ZtICCProfileMntr();
  mPage->SetProfileTrafo(*profile, 3, 0);
  EXPECT_EQ(mCalibrator->profileAdaptation, 3);
  profile->Delete();
}

TEST_F(MCGuideCalibrationPanelTest, WithoutCalibrator) {
  mPage->SetCalibrator(nullptr);
  mPage->Activate();
  EXPECT_ZT_ERROR(mPage->Start(), ZtErr::UndefProc);
  EXPECT_ZT_ERROR(mPage->SetMonitorProfile(ZtICCProfileCopy(ZtFileSpec(ZtString(kColordSRGB))), nullptr),
                  ZtErr::UndefProc);
  auto* profile = new ZtICCProfileMntr();
  EXPECT_ZT_ERROR(mPage->SetProfileTrafo(*profile, 0, 0), ZtErr::UndefProc);
  profile->Delete();
  EXPECT_EQ(mPage->GetCalibrationMode(), -1);
  ZtDataBase db;
  mPage->LoadSettings(db);
  mPage->SaveSettings(db);
  EXPECT_EQ(db.GetCount(), 0);
  ZtColorLinearization lin(ZtSpace::RGB);
  mPage->CalcCalibration(lin);
  Heartbeat();  // not running: nothing to do
  mPage->MCGuideMeasPanelBase::Start();
  EXPECT_ZT_ERROR(mPage->DoIdle(), ZtErr::UndefProc);
  mPage->Stop();
}

TEST(MCGuideCalibrationPageKindsTest, EachPageMakesItsCalibrator) {
  zttest::DeviceHost host{{}};
  const zttest::ScopedDebugLevel quiet(-1);
  auto* guide = new TestGuide();
  guide->SetGuideType(10022);
  auto* iterative = new MCGuideIterCalibration(*guide, guide->GetRefID());
  auto* function = new MCGuideCalibration(*guide, guide->GetRefID());
  auto* sorn = new MCGuideIterCalibrationSorn(*guide, guide->GetRefID(), nullptr);
  ASSERT_NE(iterative->GetCalibrator(), nullptr);
  ASSERT_NE(function->GetCalibrator(), nullptr);
  EXPECT_EQ(iterative->GetCalibrator()->GetTargetCalibrationMode(), 2);
  EXPECT_EQ(function->GetCalibrator()->GetTargetCalibrationMode(), 1);
  EXPECT_EQ(iterative->GetCalibrator()->RefCount(), 1);
  // The board's page runs the full hardware calibrator of mode 4.
  ASSERT_NE(sorn->GetCalibrator(), nullptr);
  EXPECT_EQ(sorn->GetCalibrator()->GetTargetCalibrationMode(), kZtCalibrationFullHWSorn);
  EXPECT_EQ(sorn->GetCalibrator()->GetTypeName(), std::string("MCIterCalibrationFullHW"));
  for (MCGuideCalibrationPanel* page :
       {static_cast<MCGuideCalibrationPanel*>(iterative), static_cast<MCGuideCalibrationPanel*>(function),
        static_cast<MCGuideCalibrationPanel*>(sorn)}) {
    page->Delete();
  }
  guide->Delete();
}

// Profiling aims at no target: the page's Information shows what the
// profile records, "-" until the display is measured, then the measured
// white, gamma and luminance and the display's own black, as the saved
// profile's record holds them; back in a calibration mode, the targets.
TEST(MCGuideCalibrationPanelProfilingTest, TheInformationShowsWhatTheProfileRecords) {
  const zttest::ScopedDebugLevel quiet(-1);
  mcorvanerig::OrvaneRig rig;
  const auto shown = [&] {
    std::map<long, std::string> values;
    for (const auto& m : rig.SentOf(MCAutoRecordedTarget)) values[m.data] = m.text;
    return values;
  };
  rig.Send(MCSettingsKelvin, 5000);
  rig.Send(MCSettingsGamma, 1800);
  rig.Send(MCUpdateCalibrationModes, 7);
  rig.Send(MCSettingsSetCalibrationMode, kZtCalibrationProfileOnly);
  rig.ClearSent();
  rig.GoTo(MCCalibrationPanel);
  EXPECT_EQ(shown(), (std::map<long, std::string>{{MCSettingsGamma, "-"},
                                                  {MCSettingsKelvin, "-"},
                                                  {MCSettingsLuminance, "-"},
                                                  {MCSettingsBlackLuminance, "-"}}));
  rig.ClearSent();
  ASSERT_TRUE(rig.Run());
  const std::map<long, std::string> measured = shown();
  ASSERT_EQ(measured.size(), 4u);
  rig.Save("Profiled");
  const std::string path = rig.ProfilePath("Profiled");
  ASSERT_FALSE(path.empty());
  ZtICCProfile profile;
  profile.ReadFile(ZtFileSpec(zttest::Text(path)), ZtICCProfileBasic::kReadAll);
  const ZtDataBase info = ZtGetProfileInfoDB(profile, nullptr);
  EXPECT_EQ(measured.at(MCSettingsKelvin), zttest::Bytes(info.GetString("Whitepoint", ZtString())));
  EXPECT_NE(measured.at(MCSettingsKelvin), "5000 K");
  EXPECT_DOUBLE_EQ(std::stod(measured.at(MCSettingsGamma)), info.GetDouble("Gamma", 0));
  EXPECT_NEAR(std::stod(measured.at(MCSettingsLuminance)), info.GetDouble("Luminance", 0), 0.005);
  EXPECT_EQ(measured.at(MCSettingsBlackLuminance), "0");
  rig.Send(MCSettingsSetCalibrationMode, kZtCalibrationIterative);
  rig.ClearSent();
  rig.GoTo(MCSaveProfilePanel);
  rig.GoTo(MCCalibrationPanel);
  EXPECT_EQ(rig.SentOf(MCAutoRecordedTarget).size(), 1u);
  EXPECT_EQ(rig.SentOf(MCAutoRecordedTarget).back().data, 0);
}

// The lowest luminance with a raised black: the run reaches both, and the
// calibration is one to keep. Its words are true (the white it reached,
// not the display's own), Save Profile has it to save, and the saved
// profile is of the display as it stands: its luminance the 20 cd/m2
// reached, its black the raised one.
TEST(MCGuideCalibrationPanelEdgeTest, TheLowestLuminanceOverARaisedBlackIsACalibrationToKeep) {
  using R = MCCalibrationRecord;
  const zttest::ScopedDebugLevel quiet(-1);
  mcorvanerig::OrvaneRig rig;
  rig.Send(MCSettingsBlackLuminance, 0, "0.5");
  rig.ClearSent();
  ASSERT_TRUE(rig.Calibrate(6500, 2200, 20));
  EXPECT_EQ(rig.LastWork(), R::kCalibration | R::kProfileToSave);
  for (const std::string& text : rig.TextsOf(ZtTranslationString))
    EXPECT_EQ(text.find("The white reaches"), std::string::npos) << text;
  EXPECT_NEAR(rig.MeasureGray(255)[1], 20, 0.6);
  EXPECT_NEAR(rig.MeasureGray(0)[1], 0.5, 0.05);

  rig.Save("Raised black");
  const std::string path = rig.ProfilePath("Raised black");
  ASSERT_FALSE(path.empty());
  cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
  ASSERT_NE(profile, nullptr);
  const auto* lumi = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, cmsSigLuminanceTag));
  ASSERT_NE(lumi, nullptr);
  EXPECT_NEAR(lumi->Y, 20, 0.6);
  // The profile's black, through lcms2's relative colorimetry and 'lumi'.
  cmsHPROFILE xyz = cmsCreateXYZProfile();
  cmsHTRANSFORM toXYZ =
      cmsCreateTransform(profile, TYPE_RGB_DBL, xyz, TYPE_XYZ_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  ASSERT_NE(toXYZ, nullptr);
  const double black[3] = {0, 0, 0};
  cmsCIEXYZ out;
  cmsDoTransform(toXYZ, black, &out, 1);
  EXPECT_NEAR(out.Y * lumi->Y, 0.5, 0.05);
  cmsDeleteTransform(toXYZ);
  cmsCloseProfile(xyz);
  cmsCloseProfile(profile);
  EXPECT_EQ(rig.LastWork(), R::kProfileToSave);
}

// A run stopped before its end (by the user, or by a check of a reading)
// leaves the earlier calibration in force and in the record: the card
// holds its table again and Save Profile still has it to save.
TEST(MCGuideCalibrationPanelEdgeTest, AStoppedRunLeavesTheEarlierCalibrationInForce) {
  using R = MCCalibrationRecord;
  const zttest::ScopedDebugLevel quiet(-1);
  mcorvanerig::OrvaneRig rig;
  ASSERT_TRUE(rig.Calibrate(5000, 1800, 100));
  const std::vector<int> earlier = rig.Card();
  ASSERT_FALSE(earlier.empty());
  ASSERT_EQ(rig.LastWork(), R::kCalibration | R::kProfileToSave);

  rig.Send(MCSettingsKelvin, 9000);
  rig.Send(MCAutoStartStop);
  for (int beat = 0; beat < 40; ++beat) zttest::GuideHost::Deliver(ZtHeartbeat, 0);
  ASSERT_GT(mcorvanerig::MostApart(rig.Card(), earlier), 1000) << "the run has its own table in the card";
  rig.ClearSent();
  rig.Send(MCAutoStartStop);
  EXPECT_EQ(rig.TextsOf(ZtTranslationString), (std::vector<std::string>{"Calibration stopped."}));
  EXPECT_LE(mcorvanerig::MostApart(rig.Card(), earlier), 1);
  EXPECT_EQ(rig.LastWork() & (R::kCalibration | R::kProfileToSave), R::kCalibration | R::kProfileToSave);
}

}  // namespace mcguidecalibrationpanel_test
