/*
 * Runs a semi-hardware calibrator against controllers that record their calls, so no real monitor
 * is needed. A test scripts the host by device name and key, makes a calibrator for one
 * controller, and drives it with Start and Continue or enters a step directly by setting its
 * state. It then compares the state, the recorded calls, the messages to the user, the waits and
 * the settings. Readings come from the rig's display unless a test queues its own. An answer has
 * to be scripted before the call it is meant for, and the recorded events add up over a whole
 * test.
 */
#include "MCLib/MCIterCalibrationHWBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <eigen3/Eigen/Dense>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "MCLib/MCIterCalibrationFullHW.h"
#include "MCLib/MCIterCalibrationSemiHW.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtData/ZtDataBase.h"
#include "ZtModels/ZtMonitorCalibrationSettings.h"
#include "support/ZtCalibrationRig.h"
#include "support/ZtScopedSleep.h"
#include "support/ZtTestKit.h"

namespace mcitercalibrationhwbase_test {

// The semi calibrator with its state and readings in reach.
class Probe : public MCIterCalibrationSemiHW {
 public:
  using MCIterCalibrationSemiHW::MCIterCalibrationSemiHW;
  // Jumps straight to a step, without running the ones before it. Whatever those would have
  // prepared, such as the white or the display model, the test has to supply itself.
  void SetState(int state) { mState = state; }
  // Fills column 1 of the gray readings and the target white with the same value, so that a step
  // entered through SetState finds both.
  void SetWhite(const ZtVector& xyz) {
    mGrayXYZ.SetColVector(1, xyz);
    mTargetWhite = xyz;
  }
  ZtVector Target() const { return LuminanceTarget(); }
  const ZtMatrix& MeasuredPrimaries() const { return mMeasuredPrimaries; }
  int Pass() const { return mPass; }
  // Readings replaced when set: the next ones come from the list.
  std::vector<ZtVector> readings;
  // Takes queued readings from the front and goes over to the real measurement once the list is
  // empty. A list shorter than a step needs is therefore no error: the remaining readings come
  // from the rig's display.
  ZtVector MeasureXYZ() override {
    if (readings.empty()) return MCIterCalibrationSemiHW::MeasureXYZ();
    const ZtVector xyz = readings.front();
    readings.erase(readings.begin());
    return xyz;
  }
};

ZtVector XYZ(double x, double y, double z) {
  return ZtVector(3, ZtSpace::XYZ, x, y, z);
}

class MCIterCalibrationHWBaseTest : public zttest::QuietTest {
 protected:
  MCIterCalibrationHWBaseTest()
      : mRig(zttest::PlainDisplay(), {std::string(zttest::PluginDir()) + "/ZtTestControllersPlugin.so"}) {
    // The cached modes are static and outlive a test, so a mode found by an earlier test would
    // otherwise answer here.
    MCCalibrationBase::ClearCalibrationModeCache(7);
  }
  ~MCIterCalibrationHWBaseTest() override {
    // The destructor's body runs before the members are destroyed, so the calibrators go while the
    // rig, whose settings and calibrator they were built on, still exists.
    for (MCCalibrationBase* c : mMade) c->Delete();
  }

  // Makes a calibrator that the fixture owns and deletes. The mode passed is the Eizo one for DDC
  // and NEC too; the controller set in the argument is what makes the families differ. Panel and
  // guide type are set before InitData.
  Probe* NewProbe(const MCHWControllers& c) {
    MCGuide& g = mRig.Guide();
    Probe* probe =
        new Probe(g.GetSettings(), g.GetCalibrator(), g.GetMonitorTrafo(), kZtCalibrationSemiHWEizo, c);
    probe->SetMeasPanel(&mRig.Page());
    probe->SetGuideType(MCGuideStandard);
    probe->InitData();
    mMade.push_back(probe);
    return probe;
  }
  MCHWControllers Eizo() {
    MCHWControllers c;
    c.eizo = mRig.Guide().GetEizoDevice(true);
    return c;
  }
  MCHWControllers DDC() {
    MCHWControllers c;
    c.ddc = mRig.Guide().GetDDCDevice(true);
    return c;
  }
  MCHWControllers NEC() {
    MCHWControllers c;
    c.nec = mRig.Guide().GetNECDevice(true);
    return c;
  }
  int Count(const char* device, const std::string& call) { return mRig.Host().Count(device, call); }
  // Returns what follows the prefix in the matching events since the rig was made. With
  // "ZtEizoDevice:SetBrightness " as the prefix, blank included, the event
  // "ZtEizoDevice:SetBrightness 1.000" gives "1.000".
  std::vector<std::string> Calls(const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& e : mRig.Host().Events())
      if (e.rfind(prefix, 0) == 0) found.push_back(e.substr(prefix.size()));
    return found;
  }

  zttest::CalibrationRig mRig;
  std::vector<MCCalibrationBase*> mMade;
};

// --- Start, Stop and errors ---------------------------------------------------------------

TEST_F(MCIterCalibrationHWBaseTest, AControllerNotFoundTellsTheUserAndStartsNoRun) {
  // A plain key scripts the value a call returns, and a nonzero Open is a refusal. Keys that begin
  // with "Fail" raise an error instead, as in the next test.
  mRig.Host().Configure("ZtNECDevice", "Open", "1");
  Probe* probe = NewProbe(NEC());
  probe->Start();
  EXPECT_EQ(probe->GetState(), 0);
  const auto alerts = mRig.Host().SentOf(ZtAlertBox);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].target, 0);
  EXPECT_EQ(alerts[0].data, MCIterCalibrationHWBase::kMonitorNotFoundTextId);
  EXPECT_EQ(alerts[0].text, "The monitor was not found!");
  EXPECT_EQ(Count("ZtNECDevice", "Reset"), 0);  // nothing was changed yet
}

TEST_F(MCIterCalibrationHWBaseTest, AnyOtherStartErrorStopsAndIsThrown) {
  mRig.Host().Configure("ZtNECDevice", "Fail GetConnection", "5");
  Probe* probe = NewProbe(NEC());
  // Unlike the refusal above, this error leaves Start as an exception and no alert is sent, so the
  // caller is the one to report it.
  EXPECT_ZT_ERROR(probe->Start(), 5);
  EXPECT_EQ(probe->GetState(), 0);
  EXPECT_TRUE(mRig.Host().SentOf(ZtAlertBox).empty());
}

TEST_F(MCIterCalibrationHWBaseTest, StartOpensReadsTheConnectionAndTakesTheFirstStep) {
  Probe* probe = NewProbe(Eizo());
  probe->Start();
  EXPECT_EQ(probe->GetState(), 9);
  EXPECT_EQ(probe->GetHWConnection(), 1);
  EXPECT_EQ(Calls("ZtEizoDevice:Open").size(), 1u);
  const auto status = mRig.Host().SentOf(ZtInfoBox);
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(status[0].data, 244);
  EXPECT_EQ(status[0].text, "Connecting to monitor...");
}

TEST_F(MCIterCalibrationHWBaseTest, AFailingStepStopsWithOneResetAndIsThrown) {
  Probe* probe = NewProbe(Eizo());
  probe->Start();
  // Start leaves the run in state 9 and this call takes it to 10, the step that sets the
  // brightness. The failure is scripted after that, so it strikes in exactly this step.
  probe->Continue();  // 9
  ASSERT_EQ(probe->GetState(), 10);
  mRig.Host().Configure("ZtEizoDevice", "Fail SetBrightness", "17");
  EXPECT_ZT_ERROR(probe->Continue(), 17);
  EXPECT_EQ(probe->GetState(), 0);
  EXPECT_EQ(Count("ZtEizoDevice", "Reset"), 1);
  // The failing step has already stopped the run and reset the display. A further Stop finds state
  // 0 and must not reset a second time.
  probe->Stop();
  EXPECT_EQ(Count("ZtEizoDevice", "Reset"), 1);
}

TEST_F(MCIterCalibrationHWBaseTest, ForeignFailuresBecomeUnexpectedErrorsWithTheControllersText) {
  struct Case {
    const char* what;
    bool ddc;
    std::string text;
  };
  for (const Case& c : {Case{"Eizo: no text", false, ""}, Case{"DDC: its last error", true, "bus timeout"}}) {
    SCOPED_TRACE(c.what);
    const char* name = c.ddc ? "ZtDDCDevice" : "ZtEizoDevice";
    mRig.Host().Configure("ZtDDCDevice", "Answer LastError", c.text);
    Probe* probe = NewProbe(c.ddc ? DDC() : Eizo());
    probe->Start();
    probe->Continue();
    ASSERT_EQ(probe->GetState(), 10);
    // A number after "Fail" gives an error of that code, as 17 does above. The word "foreign"
    // gives a failure of another kind, which Continue has to turn into a ZtError.
    mRig.Host().Configure(name, "Fail SetBrightness", "foreign");
    const ZtError error = zttest::ErrorOf([&] { probe->Continue(); });
    EXPECT_EQ(error.GetErr(), static_cast<unsigned long>(ZtErr::UnexpectedErr));
    EXPECT_STREQ(error.GetErrName(), c.text.c_str());
    EXPECT_EQ(probe->GetState(), 0);
    // An empty value takes the scripted failure back, since the host keeps its script for the rest
    // of the test.
    mRig.Host().Configure(name, "Fail SetBrightness", "");
  }
}

TEST_F(MCIterCalibrationHWBaseTest, AnErrorOfCodeZeroCountsAsADoneStep) {
  Probe* probe = NewProbe(Eizo());
  probe->Start();
  probe->Continue();
  // An error is raised here as well, but its code is 0. The run must go on to a later state and
  // leave the display without a Reset.
  mRig.Host().Configure("ZtEizoDevice", "Fail SetBrightness", "0");
  probe->Continue();
  EXPECT_GT(probe->GetState(), 0);
  EXPECT_EQ(Count("ZtEizoDevice", "Reset"), 0);
}

TEST_F(MCIterCalibrationHWBaseTest, AFinishedRunKeepsTheDisplaysNewSettings) {
  mRig.Guide().GetSettings().SetSpeed(2);
  Probe* probe = NewProbe(Eizo());
  mRig.Run(*probe);
  ASSERT_EQ(probe->GetState(), -1);
  // State -1 marks a finished run. Stop must then leave the display as it is, whereas stopping
  // after an error sends a Reset, which would throw away the result just saved.
  probe->Stop();
  EXPECT_EQ(Count("ZtEizoDevice", "Reset"), 0);
  EXPECT_EQ(Count("ZtEizoDevice", "SaveSettings"), 1);
}

// --- Luminance -----------------------------------------------------------------------------

TEST_F(MCIterCalibrationHWBaseTest, SetLuminanceWaitsASecond) {
  Probe* probe = NewProbe(Eizo());
  probe->Start();
  probe->Continue();
  // Drops the waits of the earlier steps, so that the log compared below holds those of state 10
  // alone.
  zttest::ScopedSleep::Clear();
  probe->Continue();  // 10
  EXPECT_EQ(Calls("ZtEizoDevice:SetBrightness ").back(), "1.000");
  EXPECT_EQ(zttest::ScopedSleep::Log(), std::vector<unsigned long>{1000});
  EXPECT_EQ(probe->GetState(), 1);
}

TEST_F(MCIterCalibrationHWBaseTest, TheLuminanceTargetScalesTheWhiteOnlyWithALuminance) {
  Probe* probe = NewProbe(Eizo());
  probe->SetWhite(XYZ(95.0, 100.0, 108.0));
  EXPECT_EQ(probe->Target(), XYZ(95.0, 100.0, 108.0));  // luminance 0: unchanged
  mRig.Guide().GetSettings().SetLuminance(80.0);
  // The factor is the wanted luminance over the Y of the white, 80 / 100 = 0.8. That turns 95 into
  // 76 and 108 into 86.4, so the colour of the white stays the same.
  const ZtVector scaled = probe->Target();
  EXPECT_NEAR(scaled[0], 76.0, 1e-9);
  EXPECT_NEAR(scaled[1], 80.0, 1e-9);
  EXPECT_NEAR(scaled[2], 86.4, 1e-9);
}

// The search run on readings of constant light until it ends.
double SearchEnd(Probe& probe, zttest::CalibrationRig& rig, double luminance, int* calls) {
  // The light stays at Y 120 whatever brightness is set. A target of 500 is never reached and one
  // of 10 is always exceeded, so the search has to end at its own limits.
  rig.Guide().GetSettings().SetLuminance(luminance);
  probe.SetWhite(XYZ(115.0, 120.0, 130.0));
  probe.SetState(11);
  *calls = 0;
  while (probe.GetState() == 11 && *calls < 100) {
    // Refills the list before each call, so that up to two readings per call come from it and none
    // left over from the last call piles up.
    probe.readings.assign(2, XYZ(115.0, 120.0, 130.0));
    probe.Continue();
    ++*calls;
  }
  return probe.GetHWLuminance();
}

TEST_F(MCIterCalibrationHWBaseTest, ATooDarkDisplayEndsTheSearchAtFullBrightness) {
  Probe* probe = NewProbe(Eizo());
  int calls = 0;
  EXPECT_EQ(SearchEnd(*probe, mRig, 500.0, &calls), 1.0);
  EXPECT_EQ(mRig.Guide().GetSettings().GetHWBrightness(), 1.0);
  EXPECT_GT(calls, 1);
  // A count of 100 would mean that the guard of the loop ended the search and not the calibrator.
  EXPECT_LT(calls, 100);
  EXPECT_EQ(Calls("ZtEizoDevice:SetBrightness ").back(), "1.000");
}

TEST_F(MCIterCalibrationHWBaseTest, ATooBrightDisplayEndsTheSearchNearZero) {
  Probe* probe = NewProbe(Eizo());
  int calls = 0;
  const double end = SearchEnd(*probe, mRig, 10.0, &calls);
  EXPECT_LT(end, 0.03);
  EXPECT_EQ(mRig.Guide().GetSettings().GetHWBrightness(), end);
  EXPECT_LT(calls, 100);
}

TEST_F(MCIterCalibrationHWBaseTest, TheSearchEndsWithinThreeHundredthsOfTheDisplaysBrightness) {
  // A display whose light follows the brightness (the readings depend on
  // the value last set), target at 0.62 of its full light.
  Probe* probe = NewProbe(Eizo());
  // The target is 0.62 * 120 = 74.4. A brightness of 0.5 reads 60 and is too dark, 0.75 reads 90
  // and is too bright, so the search has to close in on 0.62.
  mRig.Guide().GetSettings().SetLuminance(0.62 * 120.0);
  probe->SetWhite(XYZ(115.0, 120.0, 130.0));
  probe->SetState(11);
  int calls = 0;
  while (probe->GetState() == 11 && calls < 100) {
    // The calibrator sets the brightness before it measures: the reading
    // follows the value it holds.
    const double h = probe->GetHWLuminance();
    probe->readings.assign(2, XYZ(115.0 * h, 120.0 * h, 130.0 * h));
    probe->Continue();
    ++calls;
  }
  EXPECT_NEAR(probe->GetHWLuminance(), 0.62, 0.03);
  EXPECT_LT(calls, 100);
}

// --- Colorants -----------------------------------------------------------------------------

TEST_F(MCIterCalibrationHWBaseTest, AShortMatrixAnswerCostsOneCallAndNoReading) {
  mRig.Host().Configure("ZtDDCDevice", "Answer GetMatrix", "1 0 0 0 1 0");
  mRig.Guide().GetSettings().SetEmulationGamut(1, "sRGB");
  Probe* probe = NewProbe(DDC());
  probe->SetState(12);
  // Both counts are taken before the step, as the checks below compare differences and not totals.
  const int readings = mRig.Readings();
  const size_t asked = Calls("ZtDDCDevice:ReadWrite GetMatrix").size();
  probe->Continue();
  EXPECT_NE(probe->GetState(), 12);
  EXPECT_EQ(Calls("ZtDDCDevice:ReadWrite GetMatrix").size(), asked + 1);
  EXPECT_EQ(mRig.Readings(), readings);
  EXPECT_TRUE(Calls("ZtDDCDevice:ReadWrite SetMatrix").empty());
}

const char* const kLongMatrix = "1.0000 0.0000 0.0000 0.0000 1.0000 0.0000 0.0000 0.0000 1.0000";

// The nine numbers of a "SetMatrix" text, row by row.
Eigen::Matrix3d MatrixOf(const std::string& text) {
  std::istringstream in(text);
  Eigen::Matrix3d m;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) in >> m(r, c);
  return m;
}

Eigen::Matrix3d ToEigen(const ZtMatrix& m) {
  Eigen::Matrix3d e;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) e(r, c) = m(r, c);
  return e;
}

TEST_F(MCIterCalibrationHWBaseTest, FifteenPrimaryReadingsEndTheStepAndEigenAgreesOnTheFirstMatrix) {
  mRig.Host().Configure("ZtDDCDevice", "Answer GetMatrix", kLongMatrix);
  ZtMonitorCalibrationSettings& settings = mRig.Guide().GetSettings();
  settings.SetEmulationGamut(1, "sRGB");
  settings.SetWhiteMode(0);
  Probe* probe = NewProbe(DDC());
  probe->Start();  // the display model and the steps
  // The white comes from the same display as the primaries measured later, so the two are on one
  // scale.
  probe->SetWhite(mRig.Page().MeasureXYZ(ZtVector(3, ZtSpace::RGB, 255.0, 255.0, 255.0)));
  probe->SetState(12);
  // Taken after the white was measured, so that the difference below holds the readings of the
  // step alone.
  const int before = mRig.Readings();
  Eigen::Matrix3d target;
  int beats = 0;
  while (probe->GetState() == 12 && beats < 200) {
    mRig.Beat(*probe);
    // The target is kept after the first reading, before a cycle is complete, because the matrix
    // of the first cycle is what the check below rebuilds.
    if (probe->Pass() == 1 && beats == 0) target = ToEigen(probe->GetTargetPrimaries());
    ++beats;
  }
  EXPECT_NE(probe->GetState(), 12);
  EXPECT_EQ(mRig.Readings() - before, MCIterCalibrationHWBase::kColorantPasses);
  const std::vector<std::string> sent = Calls("ZtDDCDevice:ReadWrite SetMatrix ");
  // Three primaries make one cycle and each cycle sends one matrix, so 15 readings give 5. The
  // last one sent is the one kept in the settings.
  ASSERT_EQ(sent.size(), 5u);
  EXPECT_EQ(Calls("ZtDDCDevice:ReadWrite SetEmulationGamma ").size(), 1u);
  EXPECT_EQ(settings.GetHWMoreSettings().GetString("Mode", ""), ZtString("1"));
  EXPECT_EQ(settings.GetHWMoreSettings().GetString("Matrix", ""), ZtString(sent.back().c_str()));

  // The first cycle from its definition: A = M^-1 T clamped to [0, 1], then
  // balanced so that it keeps (1, 1, 1).
  Eigen::Matrix3d measured;
  for (int c = 0; c < 3; ++c) {
    ZtVector rgb(3, ZtSpace::RGB, 0.0, 0.0, 0.0);
    rgb[c] = 255.0;
    const ZtVector xyz = mRig.Page().MeasureXYZ(rgb);
    for (int r = 0; r < 3; ++r) measured(r, c) = xyz[r];
  }
  Eigen::Matrix3d a = (measured.inverse() * target).cwiseMax(0.0).cwiseMin(1.0);
  // With v = A^-1 (1, 1, 1), scaling the columns of A by v gives a matrix that maps (1, 1, 1) to A
  // v = (1, 1, 1). Full white thus stays full white.
  const Eigen::Vector3d v = a.inverse() * Eigen::Vector3d::Ones();
  a = a * v.asDiagonal();
  EXPECT_TRUE(MatrixOf(sent[0]).isApprox(a, 1e-3)) << sent[0] << "\n" << a;
  // Each text "%5.4f" nine times.
  EXPECT_EQ(std::count(sent[0].begin(), sent[0].end(), ' '), 8);
}

TEST_F(MCIterCalibrationHWBaseTest, PrimariesThatDoNotSpanXYZSendNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<ZtVector> readings;
  };
  // A zero column and three equal columns both give a matrix without an inverse, and a NaN spoils
  // any result computed from it. None of them may reach the display.
  const std::vector<Case> cases = {
      {"a dark channel", {XYZ(41, 21, 2), XYZ(36, 72, 12), XYZ(0, 0, 0)}},
      {"three alike", {XYZ(41, 21, 2), XYZ(41, 21, 2), XYZ(41, 21, 2)}},
      {"a failed reading", {XYZ(41, 21, 2), XYZ(nan, 72, 12), XYZ(18, 7, 95)}},
  };
  mRig.Host().Configure("ZtDDCDevice", "Answer GetMatrix", kLongMatrix);
  mRig.Guide().GetSettings().SetEmulationGamut(1, "sRGB");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Probe* probe = NewProbe(DDC());
    probe->Start();
    probe->SetWhite(XYZ(95, 100, 108));
    probe->SetState(12);
    // Queued after Start, so that the list is still whole when the step begins.
    probe->readings = c.readings;
    unsigned long code = 0;
    for (int beat = 0; beat < 20 && probe->GetState() == 12 && code == 0; ++beat) {
      try {
        mRig.Beat(*probe);
      } catch (const ZtError& e) {
        code = e.GetErr();
      }
    }
    EXPECT_EQ(code, static_cast<unsigned long>(ZtErr::IllegalMeasurementData));
    // The events of the earlier cases are still in the list, so this also shows that none of those
    // sent a matrix.
    EXPECT_TRUE(Calls("ZtDDCDevice:ReadWrite SetMatrix ").empty());
    EXPECT_TRUE(probe->GetColorMatrix().IsUnit(0.0));
    EXPECT_EQ(mRig.Guide().GetSettings().GetHWMoreSettings().GetString("Matrix", ""), ZtString());
    EXPECT_EQ(probe->GetState(), 0);
  }
}

}  // namespace mcitercalibrationhwbase_test
