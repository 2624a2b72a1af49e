/*
 * Calibrates a display through its own tables: InitData picks the order of the states from what
 * the controllers support, and Continue runs states 13 and 14 here and hands the others to the
 * base class. The gray matrices are tied together by column: mNominalGray holds the patch,
 * mCurrentGray the RGB found for it, mGrayXYZ its target, with black in column 0 and white in
 * column 1. State 13 turns nominal and current levels into curves and loads them. State 14
 * measures the nominal patches through them and corrects mCurrentGray, which reaches the display
 * only with the next state 13.
 */
#include "MCLib/MCIterCalibrationFullHW.h"

#include <algorithm>

#include "MCLib/MCGuideMeasPanelBase.h"
#include "ZtAppClasses/ZtCommObject.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtAppClasses/ZtScaledProgress.h"
#include "ZtColor/ZtColorDifference.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtFormat.h"
#include "ZtDevices/ZtGenericMonitorDevice.h"
#include "ZtDevices/ZtNECDevice.h"
#include "ZtDevices/ZtSornDevice.h"
#include "ZtModels/MonitorCalibrator.h"
#include "ZtModels/ZtMonitorCalibrationSettings.h"
#include "ZtModels/ZtMonitorTrafo.h"
#include "ZtSystem/ZtSystem.h"

namespace {

constexpr int kCharacteristicWeight = 11;
// The NEC displays' luminance stabiliser control.
constexpr int kStabilizerPage = 2;
constexpr int kStabilizerCode = 0xA3;
// Compared with the brightness setting in InitData: 0.99 or less adds the extra steps 11 and 4 on
// some displays, a higher setting leaves them out.
constexpr double kBrightnessForSearch = 0.99;
// The gray levels of a run through the display's tables at speed 0: black,
// white, the upper levels rising, the lower ones falling.
constexpr int kTableLevelCount = 37;
constexpr long kWhiteSettleMs = 2000;
// The largest value a level's next RGB may reach before the white counts as
// too dark for its targets.
constexpr double kWhiteOverdrive = 260.0;

ZtVector RGB(double v) {
  return ZtVector(3, ZtSpace::RGB, v, v, v);
}

std::string Text(const ZtVector& v, const char* format) {
  return v.GetString(format).c_str();
}

}  // namespace

// The fraction is sent in whole thousandths, cut off rather than rounded: 0.2567 goes out as 256.
void ZtUploadHWProgress::DoProgress(double fraction) {
  ZtCommObject sender(0, false);
  sender.CallUI(ZtMessage(command, target, static_cast<long>(fraction * 1000.0), ZtString(), 0));
}

MCIterCalibrationFullHW::MCIterCalibrationFullHW(ZtMonitorCalibrationSettings& settings,
                                                 MonitorCalibrator& calibrator, ZtMonitorTrafo& model,
                                                 ZtCalibrationModes mode, const MCHWControllers& controllers)
    : MCIterCalibrationHWBase(settings, calibrator, model, mode, controllers) {
  mUploadProgress.command = MCAutoProgress;
}

// Modes other than the full hardware ones become -1, which is no named mode, so a caller has to
// test for it.
ZtCalibrationModes MCIterCalibrationFullHW::GetCalibrationMode() {
  const ZtCalibrationModes mode = MCIterCalibrationHWSupport::GetCalibrationMode();
  switch (mode) {
    case kZtCalibrationFullHWNEC:
    case kZtCalibrationFullHWSorn:
    case kZtCalibrationFullHWEizo:
    case kZtCalibrationFullHWDDC:
    case kZtCalibrationFullHWRKB:
    case kZtCalibrationFullHWGeneric:
      return mode;
    default:
      return static_cast<ZtCalibrationModes>(-1);
  }
}

void MCIterCalibrationFullHW::InitData() {
  MCIterCalibration::InitData();
  // Speeds of 1 and above, a guide with its own gray levels or a run without connection keep the
  // levels the base class has set up.
  if (mHWConnection != 0 && mSpeed < 1 && mGuideType != kOwnGrayLevelsGuide) {
    // Black and white come first because other methods address them as columns 0 and 1. The count
    // must match kTableLevelCount: 2 + 15 levels from 105 to 245 + 20 from 100 down to 5 = 37.
    std::vector<int> levels = {0, 255};
    for (int v = 105; v <= 245; v += 10) levels.push_back(v);
    for (int v = 100; v >= 5; v -= 5) levels.push_back(v);
    mGrayCount = kTableLevelCount;
    mIterators.assign(static_cast<size_t>(mGrayCount), ZtIterateRGB());
    mNominalGray = ZtMatrix(3, mGrayCount, ZtSpace::RGB);
    for (int i = 0; i < mGrayCount; ++i) mNominalGray.SetColVector(i, RGB(levels[static_cast<size_t>(i)]));
    mCurrentGray = ZtMatrix(3, mGrayCount, ZtSpace::RGB);
    mGrayXYZ = ZtMatrix(3, mGrayCount, ZtSpace::XYZ);
    mSettleTime = 1000;
  } else {
    mSettleTime = 2000;
  }
  const int upload = static_cast<int>(mUploadProgress.weight);
  const int verification = mVerificationRGB.Width();
  ClearSteps();
  // The second argument is the step's share of the progress total. For an upload it has to be the
  // weight that Upload adds to mStepsDone, or the display of progress drifts.
  AddStep(9, upload);
  AddStep(10, 0);
  AddStep(1, kCharacteristicWeight);

  const MCHWControllers& c = mControllers;
  // A NEC display with its stabiliser in use counts as having no adjustable backlight, so it takes
  // the white steps of the last branch below unless another controller offers one.
  const bool stabilized = c.nec && c.nec->SupportsControl(kStabilizerPage, kStabilizerCode) &&
                          mSettings.GetHWLuminanceStabilizer();
  const bool backlight = (c.nec && c.nec->SupportsBacklight() && !stabilized) ||
                         (c.ddc && DDCAnswerNumber("SupportsBacklight") != 0) ||
                         (c.sorn && c.sorn->SupportsBacklight());
  const bool search = mSettings.GetBrightness() <= kBrightnessForSearch;
  if (backlight) {
    mHWLuminance = 1.0;
    AddStep(4, 1);
  } else if (c.generic) {
    // A display with neither brightness nor gains gets no white step at all.
    const bool brightness = c.generic->SupportsBrightness(), gains = c.generic->SupportsGains();
    if (brightness && gains) {
      AddStep(5, 1);
      if (search) {
        AddStep(11, 1);
        AddStep(4, 1);
      }
    } else if (gains) {
      mHWLuminance = 1.0;
      AddStep(4, 1);
    } else if (brightness) {
      AddStep(11, 1);
    }
  } else {
    AddStep(5, 1);
    if (search) {
      AddStep(11, 1);
      AddStep(4, 1);
    }
  }

  AddStep(2, 0);
  const double blackY = mSettings.GetBlackXYZ()[1];
  if (blackY > 0.0) AddStep(3, 1);

  // Here the gray search is followed by state 7 alone, so the correction goes to the video card
  // and the display's tables get no upload from state 13.
  if (c.eizo && blackY > 1.0) {
    AddStep(6, mGrayCount);
    AddStep(7, 0);
  } else if (mHWConnection != 0) {
    AddStep(6, mGrayCount);
    AddStep(13, upload);
    if (!backlight) AddStep(11, 1);
    // Speed 0 gives three passes, speed 1 two, higher speeds one. Each ends with its own upload,
    // so speed 0 runs state 13 four times in all.
    const int passes = 1 + (mSpeed <= 1 ? 1 : 0) + (mSpeed <= 0 ? 1 : 0);
    for (int i = 0; i < passes; ++i) {
      AddStep(14, mGrayCount);
      AddStep(13, upload);
    }
  } else {
    // Without a connection the white and the grays are searched a second time after state 13, and
    // state 7 puts what is still to be corrected into the video card.
    AddStep(6, mGrayCount);
    AddStep(13, upload);
    if (!backlight) AddStep(11, 1);
    AddStep(4, 1);
    AddStep(6, mGrayCount);
    AddStep(7, 0);
  }
  if (WantsEmulation()) AddStep(12, kColorantPasses);
  AddStep(8, verification);
}

void MCIterCalibrationFullHW::Upload(ZtColorLinearization& curves) {
  // At least 1, so that an empty step list cannot cause a division by zero.
  const double total = static_cast<double>(std::max<uint64_t>(mStepsTotal, 1));
  const double done = static_cast<double>(mStepsDone);
  // The upload's own 0 to 1 is mapped onto its part of the whole run: with 30 of 200 steps done
  // and a weight of 10 it moves from 0.15 to 0.20.
  ZtScaledProgress scaled(done / total,
                          std::min(1.0, (done + static_cast<double>(mUploadProgress.weight)) / total),
                          mUploadProgress);
  SendStatus(245, "Updating monitor...");
  mUploadProgress.target = mPage ? mPage->GetRefID() : -1;
  mUploadProgress.active = 1;
  try {
    HWSetCalibration(curves, &scaled);
  } catch (...) {
    // The flag is cleared on failure too, and mStepsDone stays as it was because the exception
    // leaves before the addition.
    mUploadProgress.active = 0;
    throw;
  }
  mUploadProgress.active = 0;
  mStepsDone += static_cast<uint64_t>(mUploadProgress.weight);
  SendStatus(0, " ");
}

void MCIterCalibrationFullHW::DoInitHWCalibration() {
  ZtColorLinearization curves(ZtSpace::RGB);
  PrepareHWCalibration();
  Upload(curves);
  RecordHWCalibration(curves);
  if (mControllers.nec)
    mControllers.nec->ReadWrite("TargetCurve", ZtFormat("%g", mSettings.GetCurveParam()).c_str(), nullptr, 0);
  DoNextStep();
}

void MCIterCalibrationFullHW::DoUploadHWCalibration() {
  ZtColorLinearization curves(ZtSpace::RGB);
  MonitorCalibrator fresh;
  fresh.PointsToLinearization(mNominalGray, mCurrentGray, curves, true);
  Upload(curves);
  // The tables now carry the whole correction; curves left in the video card would be applied on
  // top of it. A failed Upload throws before this point, so the settings are not marked as
  // calibrated.
  mCalibrator.SetLinearGammaTable();
  mSettings.SetHWCalibrated(true);
  mSettings.SetHWCalibration(curves);
  mUploaded = 1;
  mModel.SetWhite(mGrayXYZ.GetColVector(1));
  mModel.SetBlack(mGrayXYZ.GetColVector(0));
  DoNextStep();
}

// Each call handles one level with a single measurement and correction; repeated passes, not a
// loop here, bring the level closer.
void MCIterCalibrationFullHW::DoOptimizeHWCalibration() {
  if (mStepIndex == 0) {
    SendStatus(250, "Optimizing the gray balance!");
    mStepIndex = 1;  // black is not corrected here
  }
  if (mStepIndex >= mGrayCount) {
    DoNextStep();
    return;
  }
  const int level = mStepIndex;
  const ZtVector target = mGrayXYZ.GetColVector(level);
  const ZtVector rgb = mCurrentGray.GetColVector(level);
  if (BelowSkipLevel(target)) {
    ZtDebugPrintfImpl(1, "OptimizeHWCalibration: RGB %s -> skipped\n",
                      Text(mNominalGray.GetColVector(level), "%4.1f ").c_str());
    // A skipped level is still counted, since the step's weight is mGrayCount.
    CountStep();
    ++mStepIndex;
    mPass = 0;
    return;
  }
  ZtIterateRGB& search = mIterators[static_cast<size_t>(level)];
  if (mPass == 0) {
    // The search starts from the RGB the tables put out for this level, not from the patch value,
    // because that is the drive the reading belongs to.
    search.SetStartRGB(rgb);
    search.GetTrafo() = mIterators[0].GetTrafo();
  }
  // The display's tables carry the correction: the level is shown as it is
  // and the tables turn it into the current RGB.
  DrawColor(mNominalGray.GetColVector(level));
  // mStepIndex has not moved yet, so the next call takes up the same level again.
  if (IsDrawing()) return;
  CountStep();
  if (level == 1) ZtSystem::Delay(kWhiteSettleMs);
  const ZtVector xyz = MeasureXYZ();
  ZtVector next = search.GetNextRGB(xyz, kZtDeltaRGB);
  next.SetType(ZtSpace::RGB);
  const double deltaRGB = next.Distance(rgb);
  const double deltaXYZ = ZtColorDifference(kZtDeltaXYZ).Delta(xyz, search.GetTargetColor());
  mCurrentGray.SetColVector(level, next);
  ZtDebugPrintfImpl(1, "OptimizeHWCalibration: RGB: %s, deltaXYZ=%3.1f, deltaRGB=%3.1f\n",
                    Text(next, "%4.1f ").c_str(), deltaXYZ, deltaRGB);
  // A next RGB of 258 is tolerated, 263 is not: the white just measured is then stored and the
  // targets recalculated. White is the first level of a pass, so this happens before the other
  // grays are corrected.
  if (level == 1 && next.Max() > kWhiteOverdrive) {
    mGrayXYZ.SetColVector(1, xyz);
    CalcGrayTargetValues();
  }
  ++mStepIndex;
}

void MCIterCalibrationFullHW::Continue() {
  try {
    switch (mState) {
      case 13:
        DoUploadHWCalibration();
        return;
      case 14:
        DoOptimizeHWCalibration();
        return;
      default:
        break;
    }
  } catch (...) {
    // A failure in states 13 and 14 stops the run before the caller sees the exception; the base
    // class call below lies outside this handler.
    Stop();
    throw;
  }
  MCIterCalibrationHWBase::Continue();
}

void MCIterCalibrationFullHW::CalcCalibration(ZtColorLinearization& lin) {
  MCIterCalibration::CalcCalibration(lin);
  // Before the run has ended, or without a connection, the curves from the base class stand.
  if (mState != -1 || mHWConnection == 0) return;
  for (int c = 0; c < 3; ++c) lin.GetCurve(c).SetCurve(1.0);
  ZtDebugPrintfImpl(1, "Linear calibration curve used\n");
  // The display's own tables hold the calibration and the video card stays
  // linear: the verification measured the display as it is used.
  SetResponse(mVerificationRGB, mVerificationXYZ, nullptr);
  CalcMonitorTrafo(mVerificationRGB, mVerificationXYZ, true, false);
}
