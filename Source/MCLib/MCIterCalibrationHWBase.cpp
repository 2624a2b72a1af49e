/*
 * Runs a hardware calibration as a list of states that the derived class fills through AddStep.
 * Start opens the display's controller and hands over to the iterative calibrator; from then on
 * repeated calls of Continue carry out the current state until DoNextStep takes the next entry or,
 * after the last one, saves and sets 999. The luminance and colorant steps measure a little per
 * call and keep their place in mPass, which DoNextStep zeroes. mHWLuminance, mUploaded and the
 * gray matrices carry results from step to step. Errors lead to Stop, which resets the display of
 * an unfinished run.
 */
#include "MCLib/MCIterCalibrationHWBase.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "MCLib/MCGuideMeasPanelBase.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtData/ZtDataBase.h"
#include "ZtDevices/ZtDDCDevice.h"
#include "ZtDevices/ZtNECDevice.h"
#include "ZtDevices/ZtRKBDevice.h"
#include "ZtDevices/ZtSornDevice.h"
#include "ZtModels/MonitorCalibrator.h"
#include "ZtModels/ZtMonitorCalibrationSettings.h"
#include "ZtModels/ZtMonitorTrafo.h"
#include "ZtModels/ZtRGBXYZBaseTrafo.h"
#include "ZtSystem/ZtSystem.h"

namespace {

// The handshake code of the Tq models around a run, and the code that lets
// the display's look-up tables be used on an analog connection.
constexpr unsigned char kTqHandshake = 0xFC;
constexpr long kTqHandshakeSettleMs = 500;
constexpr unsigned char kTqAnalogTables = 0xEB;
constexpr long kTqAnalogTablesSettleMs = 2000;
constexpr long kLuminanceSettleMs = 1000;
// Luminance is a fraction from 0 to 1, so the first move of a search is at most 0.05; each later
// move may be up to twice the one before it.
constexpr double kSearchStartStep = 0.05;
// The search ends when its bounds are closer than this.
constexpr double kSearchWidth = 0.03;
// The next search starts this close around the luminance found.
constexpr double kSearchMargin = 0.1;
constexpr long kLastErrorSize = 1000;
constexpr long kAnswerSize = 100;
// A matrix whose determinant is this small relative to its scale has no
// inverse worth sending to a display.
constexpr double kSingularRatio = 1e-9;

ZtVector RGB(double r, double g, double b) {
  return ZtVector(3, ZtSpace::RGB, r, g, b);
}

bool AllFinite(const ZtMatrix& m) {
  for (int r = 0; r < m.Height(); ++r) {
    for (int c = 0; c < m.Width(); ++c) {
      if (!std::isfinite(m(r, c))) return false;
    }
  }
  return true;
}

// The inverse of a 3 x 3 matrix; a singular or non-finite one (primaries
// that do not span XYZ, a failed reading) is "ZtIllegalMeasurementData".
ZtMatrix CheckedInverse(const ZtMatrix& m) {
  const double scale = m.AbsMax();
  // The finite check is needed beside the determinant test because a NaN determinant compares
  // false and would pass. The determinant of a 3 x 3 matrix grows with the cube of its scale,
  // hence the three factors: at a scale of 100 the limit is 1e-9 x 1e6 = 0.001.
  if (!AllFinite(m) || scale <= 0 || std::fabs(m.Det()) <= kSingularRatio * scale * scale * scale)
    ZT_THROW_MSG(ZtErr::IllegalMeasurementData, "the colour matrix has no inverse");
  ZtMatrix inverse = m.Inv(false);
  // The result is checked as well, so callers can multiply by it without a test of their own.
  if (inverse.Height() != 3 || !AllFinite(inverse))
    ZT_THROW_MSG(ZtErr::IllegalMeasurementData, "the colour matrix has no inverse");
  return inverse;
}

// Multiplying a matrix by this from the right scales its column i by v[i], which is how the
// callers weight one primary without touching the others.
ZtMatrix Diagonal(const ZtVector& v) {
  ZtMatrix d(3, 3, 0);
  d.Fill(0.0);
  for (int i = 0; i < 3; ++i) d(i, i) = v[i];
  return d;
}

ZtMatrix UnitMatrix() {
  ZtMatrix unit(3, 3, 0);
  unit.Unit();
  return unit;
}

}  // namespace

MCIterCalibrationHWBase::MCIterCalibrationHWBase(ZtMonitorCalibrationSettings& settings,
                                                 MonitorCalibrator& calibrator, ZtMonitorTrafo& model,
                                                 ZtCalibrationModes mode, const MCHWControllers& controllers)
    : MCIterCalibrationHWSupport(settings, calibrator, model, mode, controllers) {
  mSteps.reserve(10);
}

void MCIterCalibrationHWBase::ClearSteps() {
  mSteps.clear();
  mStepListIndex = 0;
  mStepsTotal = 0;
}

void MCIterCalibrationHWBase::AddStep(int state, int weight) {
  mSteps.push_back(state);
  // The total is unsigned, so weights must not be negative: one would wrap to a huge sum.
  mStepsTotal += static_cast<uint64_t>(weight);
}

void MCIterCalibrationHWBase::DoNextStep() {
  // Both counters are zeroed before the state changes, because the luminance and colorant steps
  // recognise their first call by mPass being 0.
  mStepIndex = 0;
  mPass = 0;
  if (mStepListIndex < static_cast<int>(mSteps.size())) {
    mState = mSteps[static_cast<size_t>(mStepListIndex++)];
    return;
  }
  // With the list {9, 10} the first two calls give states 9 and 10 and the third arrives here. The
  // save runs before 999 is set, so when it throws the state is still that of the last step.
  HWSaveSettings();
  mState = 999;
}

void MCIterCalibrationHWBase::Start() {
  try {
    StartRun();
  } catch (const ZtError& e) {
    // Stop runs before the error is looked at, so each ZtError cleans up in the same way; NotFound
    // then ends in a message box, and the others go on to the caller.
    Stop();
    if (mPage) mPage->Stop();
    if (e.GetErr() != ZtErr::NotFound) throw;
    CallUI(ZtMessage(ZtAlertBox, 0, kMonitorNotFoundTextId, ZtString("The monitor was not found!")));
  }
}

void MCIterCalibrationHWBase::StartRun() {
  SendStatus(244, "Connecting to monitor...");
  HWOpen();
  mHWConnection = HWGetConnection();
  if (mHWConnection == 0) DrawColor(ZtString("-1 -1 -1"));
  ZtDebugPrintfImpl(1, "HWConnection = %d\n", mHWConnection);
  const bool tq = IsDDCTqModel();
  // The handshake value 0 opens a run and Stop sends 1 to end it. It has to follow HWOpen, since
  // it goes through the opened controller.
  if (tq) mControllers.ddc->SetVCPFeature(kTqHandshake, 0, kTqHandshakeSettleMs, true);
  MCIterCalibration::Start();
  // Sent for connection 0 alone and after the base class has started. A ZtError from it is
  // swallowed here and so does not reach the handler in Start that would stop the run.
  if (tq && mHWConnection == 0) {
    try {
      mControllers.ddc->SetVCPFeature(kTqAnalogTables, 1, kTqAnalogTablesSettleMs, true);
    } catch (const ZtError&) {
      // The display keeps its tables unused; the run goes on through the
      // video card.
    }
  }
  // Cleared last: as long as the flag is still true, a failure further up makes Stop skip HWReset
  // for a run that never got going.
  mResetDone = false;
}

void MCIterCalibrationHWBase::Stop() {
  if (IsDDCTqModel()) {
    mControllers.ddc->SetVCPFeature(kTqHandshake, 1, kTqHandshakeSettleMs, true);
    if (mState != -1) {
      // Setting the flag here keeps the general reset below from running on top of the
      // controller's own.
      mResetDone = true;
      mControllers.ddc->ReadWrite("ResetOnError", nullptr, nullptr, 0);
    }
  }
  if (mState != -1 && !mResetDone) {
    // The flag is set before the reset, so a reset that throws is not tried again by a later Stop.
    mResetDone = true;
    HWReset();
  }
  MCIterCalibration::Stop();
}

// Called from inside a handler in Continue, so it must not throw itself: a second exception would
// skip the Stop that follows there. The buffer starts zeroed and its last byte is forced to zero,
// so the text is terminated whatever the controller writes.
ZtString MCIterCalibrationHWBase::ControllerLastError() {
  char text[kLastErrorSize] = {};
  const MCHWControllers& c = mControllers;
  try {
    if (c.nec) {
      c.nec->ReadWrite("LastError", "", text, kLastErrorSize);
    } else if (c.ddc) {
      c.ddc->ReadWrite("LastError", "", text, kLastErrorSize);
    } else if (c.sorn) {
      c.sorn->ReadWrite("LastError", "", text, kLastErrorSize);
    } else if (c.rkb) {
      c.rkb->ReadWrite("LastError", "", text, kLastErrorSize);
    }
  } catch (...) {
    text[0] = '\0';  // the controller cannot say more than that it failed
  }
  text[kLastErrorSize - 1] = '\0';
  return ZtString(text);
}

void MCIterCalibrationHWBase::Continue() {
  try {
    // States 9 to 12 are handled here; the others go to the iterative calibrator, unless a derived
    // class takes them first.
    switch (mState) {
      case 9:
        DoInitHWCalibration();
        break;
      case 10:
        DoSetHWLuminance();
        break;
      case 11:
        DoOptimizeHWLuminance();
        break;
      case 12:
        DoOptimizeHWColorants();
        break;
      default:
        MCIterCalibration::Continue();
    }
  } catch (const ZtError& e) {
    // An error with the code None ends this call but not the run: nothing is stopped or reset, and
    // the next Continue can carry on.
    if (e.GetErr() == ZtErr::None) return;
    Stop();
    throw;
  } catch (...) {
    // The text is fetched before Stop, because Stop may send further commands to the same
    // controller.
    const ZtString text = ControllerLastError();
    Stop();
    ZT_THROW_MSG(ZtErr::UnexpectedErr, text.c_str());
  }
}

void MCIterCalibrationHWBase::DoSetHWLuminance() {
  HWSetBrightness(mHWLuminance);
  ZtDebugPrintfImpl(1, "HWLuminance = %5.2f\n", mHWLuminance);
  ZtSystem::Delay(kLuminanceSettleMs);
  DoNextStep();
}

ZtVector MCIterCalibrationHWBase::LuminanceTarget() const {
  ZtVector target = mTargetWhite;
  const double luminance = mSettings.GetLuminance();
  // X, Y and Z get the same factor, so the colour of the white stays and its luminance changes. A
  // white of (95, 100, 108) with a luminance setting of 120 is scaled by 1.2 to (114, 120, 129.6).
  // The test of Y avoids a division by zero; without a luminance setting the white is returned as
  // it is.
  if (luminance > 0 && target[1] > 0) target *= luminance / target[1];
  return target;
}

ZtVector MCIterCalibrationHWBase::ShownWhite() const {
  // Once the display's tables hold the correction, full drive is the
  // corrected white: its corrected RGB would pass through the tables twice.
  return mUploaded == 1 ? RGB(255, 255, 255) : mCurrentGray.GetColVector(1);
}

// Looks for the lowest luminance at which X, Y and Z all reach the target. One call tries one
// value, narrows the bounds and returns with the state unchanged, so Continue comes back here
// until the bounds are close enough.
void MCIterCalibrationHWBase::DoOptimizeHWLuminance() {
  if (mPass == 0) {
    SendStatus(249, "Optimizing the luminance...");
    mSearchStep = kSearchStartStep;
    mLowerBound = 0.0;
    mUpperBound = 1.0;
  }
  HWSetBrightness(mHWLuminance);
  ZtDebugPrintfImpl(1, "HWLuminance = %5.2f\n", mHWLuminance);
  ZtSystem::Delay(kLuminanceSettleMs);
  const ZtVector target = LuminanceTarget();
  DrawColor(ShownWhite());
  const ZtVector xyz = MeasureXYZ();
  ZtVector difference = xyz;
  for (int i = 0; i < 3; ++i) difference[i] = xyz[i] - target[i];
  double change = 0;
  // The smallest of the three differences decides, so a white that is bright enough in Y but short
  // in Z still counts as too dark.
  if (difference.Min() >= mTolerance) {
    // The bound stops a tenth of the gap short of the tried value, which therefore stays inside
    // the interval. From 0.8 with bounds 0 and 1, a bright enough reading gives an upper bound of
    // 0.82, a change of min(0.4, 0.05) = 0.05 and a next try at 0.75, with steps of up to 0.1
    // allowed.
    mUpperBound = mHWLuminance + 0.1 * (mUpperBound - mHWLuminance);
    change = std::min(0.5 * (mHWLuminance - mLowerBound), mSearchStep);
    mHWLuminance -= change;
  } else {
    mLowerBound = mHWLuminance - 0.1 * (mHWLuminance - mLowerBound);
    change = std::min(0.5 * (mUpperBound - mHWLuminance), mSearchStep);
    mHWLuminance += change;
  }
  mSearchStep = 2 * change;
  ++mPass;
  if (mUpperBound >= mLowerBound + kSearchWidth) return;

  // The upper bound is taken because it lies on the side where the target was met; it is still 1.0
  // when no try was bright enough.
  mHWLuminance = mUpperBound;
  mSettings.SetHWBrightness(mHWLuminance);
  HWSetBrightness(mHWLuminance);
  ZtDebugPrintfImpl(1, "HWLuminance (final) = %5.2f\n", mHWLuminance);
  ZtSystem::Delay(mSettleTime);
  DrawColor(ShownWhite());
  // The final luminance differs from the last one tried, so the white is measured again. Column 1
  // holds the white, and SetUpEmulation later scales its primaries to it.
  const ZtVector white = MeasureXYZ();
  mGrayXYZ.SetColVector(1, white);
  mModel.SetWhite(white);
  mLowerBound = std::max(0.0, mHWLuminance - kSearchMargin);
  mUpperBound = std::min(1.0, mHWLuminance + kSearchMargin);
  DoNextStep();
}

bool MCIterCalibrationHWBase::WantsEmulation() {
  ZtString gamut;
  // The settings are asked first, so a run without a gamut to emulate sends the display no matrix
  // query.
  if (!mControllers.ddc || mSettings.GetEmulationGamut(gamut) == 0) return false;
  char answer[kAnswerSize] = {};
  mControllers.ddc->ReadWrite("GetMatrix", "", answer, kAnswerSize);
  answer[kAnswerSize - 1] = '\0';
  return std::strlen(answer) > kNoMatrixLength;
}

void MCIterCalibrationHWBase::SetUpEmulation() {
  mTargetPrimaries = ZtMatrix(3, 3, ZtSpace::XYZ);
  mMeasuredPrimaries = ZtMatrix(3, 3, ZtSpace::XYZ);
  mMeasuredPrimaries.Fill(0.0);
  // Starts as the unit matrix because UpdateColorMatrix multiplies its corrections into it.
  mColorMatrix = UnitMatrix();
  mPrimaryPatches = ZtMatrix(3, 3, ZtSpace::RGB);
  mPrimaryPatches.Fill(0.0);
  for (int i = 0; i < 3; ++i) mPrimaryPatches(i, i) = 255.0;

  ZtRGBXYZCurveTrafo emulation(ZtSpace::RGB, ZtSpace::XYZ);
  mCalibrator.CalcTargetTrafo(emulation, mModel, mSettings);
  ZtMatrix primaries(3, 3, ZtSpace::XYZ);
  for (int i = 0; i < 3; ++i) primaries.SetColVector(i, emulation.RGB2XYZ(mPrimaryPatches.GetColVector(i)));
  // Each primary scaled so that the three add up to the white the display
  // is calibrated to.
  const ZtVector white = mSettings.AdjustWhiteXYZ(mGrayXYZ.GetColVector(1));
  // Solves primaries x weights = white. Weights of (1, 1, 1) would mean that the primaries already
  // add up to the white.
  const ZtVector weights = CheckedInverse(primaries) * white;
  mTargetPrimaries = primaries * Diagonal(weights);
  mTargetPrimaries.SetType(ZtSpace::XYZ);
  mControllers.ddc->ReadWrite("SetEmulationGamma", ZtFormat("%g", mSettings.GetCurveParam()).c_str(), nullptr,
                              0);
  SendStatus(408, "Optimizing the colorants...");
}

void MCIterCalibrationHWBase::DoOptimizeHWColorants() {
  if (!mControllers.ddc || mPass > kColorantPasses) {
    DoNextStep();
    return;
  }
  if (mPass == 0) {
    if (!WantsEmulation()) {
      ++mPass;
      DoNextStep();
      return;
    }
    SetUpEmulation();
    ++mPass;
  }
  // Passes 1, 2 and 3 show full red, green and blue, pass 4 is red again. The matrix is updated
  // after passes 3, 6, 9, 12 and 15, and pass 16 leaves the step.
  const int primary = (mPass - 1) % 3;
  DrawColor(mPrimaryPatches.GetColVector(primary));
  // Returns before mPass advances, so the next call draws the same primary again and no pass goes
  // unmeasured.
  if (IsDrawing()) return;
  CountStep();
  mMeasuredPrimaries.SetColVector(primary, MeasureXYZ());
  if (mPass % 3 == 0) UpdateColorMatrix();
  ++mPass;
}

void MCIterCalibrationHWBase::UpdateColorMatrix() {
  // Column i tells how much of each measured primary makes up target primary i; a perfect match
  // gives the unit matrix.
  ZtMatrix a = CheckedInverse(mMeasuredPrimaries) * mTargetPrimaries;
  // From the second cycle on half of the correction is applied, which damps measuring noise: a
  // factor of 1.10 becomes 1.05.
  if (mPass > 3) a = 0.5 * (a + UnitMatrix());
  a = a * mColorMatrix;
  a.Limit(0.0, 1.0);
  // The balance that keeps white white: A maps (1, 1, 1) to itself.
  const ZtVector v = CheckedInverse(a) * ZtVector(3, 0, 1.0, 1.0, 1.0);
  ZtMatrix balanced = a * Diagonal(v);
  if (!AllFinite(balanced)) ZT_THROW_MSG(ZtErr::IllegalMeasurementData, "the colour matrix is not finite");
  if (mPass == 3) {
    // The limit to 0..1 may have cut off what the display cannot reach, so the later cycles aim at
    // the primaries this first matrix should really produce.
    mTargetPrimaries = mMeasuredPrimaries * a;
    mTargetPrimaries.SetType(ZtSpace::XYZ);
  }
  mColorMatrix = balanced;
  const ZtMatrix& m = mColorMatrix;
  const std::string text = ZtFormat("%5.4f %5.4f %5.4f %5.4f %5.4f %5.4f %5.4f %5.4f %5.4f", m(0, 0), m(0, 1),
                                    m(0, 2), m(1, 0), m(1, 1), m(1, 2), m(2, 0), m(2, 1), m(2, 2));
  ZtDebugPrintfImpl(1, "%s\n", text.c_str());
  mControllers.ddc->ReadWrite("SetMatrix", text.c_str(), nullptr, 0);
  // The settings get the same rounded text as the display, so the two cannot differ in the last
  // digits.
  ZtDataBase& more = mSettings.GetHWMoreSettings();
  more.SetString("Mode", "1");
  more.SetString("Matrix", text.c_str());
}

void MCIterCalibrationHWBase::CalcMeasCalibration(ZtColorLinearization& curves) {
  CalcMeasCalibrationFrom(mVerificationRGB, mVerificationXYZ, curves);
}

void MCIterCalibrationHWBase::PrepareHWCalibration() {
  mHWLuminance = 1.0;
  mLowerBound = 0.0;
  mUpperBound = 1.0;
  mUploaded = 0;
  HWSetCalibrationMode();
  // Read after the switch to calibration mode, so that the search starts from the luminance valid
  // in that mode. Without a luminance target the start value stays at full, 1.0.
  if (mSettings.GetLuminance() > 0) mHWLuminance = std::clamp(HWGetBrightness(), mLowerBound, mUpperBound);
}

void MCIterCalibrationHWBase::RecordHWCalibration(ZtColorLinearization& curves) {
  mSettings.SetHWCalibrated(true);
  mSettings.SetHWCalibration(curves);
  mSettings.SetHWBrightness(mHWLuminance);
  mSettings.SetHWWhiteRGB(ZtVector(3, ZtSpace::RGB, 255.0, 255.0, 255.0));
}
