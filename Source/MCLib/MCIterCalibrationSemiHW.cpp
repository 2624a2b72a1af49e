/*
 * Builds the step list for a run in which the display makes the white and the video card the
 * grays. InitData replaces the base calibrator's steps with its own, chosen by what the attached
 * controller supports, so the controllers must be set before it runs. DoInitHWCalibration prepares
 * the display, records identity curves in place of computed ones and moves on to the next step.
 */
#include "MCLib/MCIterCalibrationSemiHW.h"

#include "ZtColor/ZtColorType.h"
#include "ZtDevices/ZtDDCDevice.h"
#include "ZtDevices/ZtGenericMonitorDevice.h"
#include "ZtDevices/ZtNECDevice.h"
#include "ZtDevices/ZtSornDevice.h"
#include "ZtModels/ZtMonitorCalibrationSettings.h"

namespace {

constexpr int kCharacteristicWeight = 11;
constexpr double kBrightnessForSearch = 0.99;

}  // namespace

// A mode without a case goes through unchanged, such as the -1 without a controller or the 13 that
// the DDC family itself answers for a display without loadable curves.
ZtCalibrationModes MCIterCalibrationSemiHW::GetCalibrationMode() {
  switch (MCIterCalibrationHWSupport::GetCalibrationMode()) {
    case kZtCalibrationFullHWNEC:
      return kZtCalibrationSemiHWNEC;
    case kZtCalibrationFullHWSorn:
      return kZtCalibrationSemiHWSorn;
    case kZtCalibrationFullHWEizo:
      return kZtCalibrationSemiHWEizo;
    case kZtCalibrationFullHWDDC:
      return kZtCalibrationSemiHWDDC;
    case kZtCalibrationFullHWRKB:
      return kZtCalibrationSemiHWRKB;
    case kZtCalibrationFullHWGeneric:
      return kZtCalibrationSemiHWGeneric;
    default:
      return MCIterCalibrationHWSupport::GetCalibrationMode();
  }
}

void MCIterCalibrationSemiHW::InitData() {
  MCIterCalibration::InitData();
  const int verification = mVerificationRGB.Width();
  ClearSteps();
  AddStep(9, 0);
  AddStep(10, 0);
  AddStep(1, kCharacteristicWeight);

  const MCHWControllers& c = mControllers;
  const bool backlight = (c.nec && c.nec->SupportsBacklight()) ||
                         (c.ddc && DDCAnswerNumber("SupportsBacklight") != 0) ||
                         (c.sorn && c.sorn->SupportsBacklight());
  const auto whiteAndSearch = [this] {
    AddStep(5, 1);
    AddStep(11, 1);
    AddStep(4, 1);
    AddStep(11, 1);
  };
  // An attached generic controller decides alone: when it supports neither brightness nor gains,
  // none of these steps is added and the branches below are not tried.
  if (c.generic) {
    const bool brightness = c.generic->SupportsBrightness(), gains = c.generic->SupportsGains();
    if (brightness && gains) {
      whiteAndSearch();
    } else if (gains) {
      mHWLuminance = 1.0;
      AddStep(4, 1);
    } else if (brightness) {
      AddStep(11, 1);
    }
  } else if (c.ddc && c.ddc->SupportsGains()) {
    whiteAndSearch();
  } else if (backlight) {
    mHWLuminance = 1.0;
    AddStep(4, 1);
  } else {
    AddStep(5, 1);
    // At a brightness of 1.0 step 5 stands alone; at 0.8 steps 11 and 4 follow it, and follow once
    // more when mSpeed is 0 or less.
    if (mSettings.GetBrightness() <= kBrightnessForSearch) {
      AddStep(11, 1);
      AddStep(4, 1);
      if (mSpeed <= 0) {
        AddStep(11, 1);
        AddStep(4, 1);
      }
    }
  }

  AddStep(2, 1);
  if (mSettings.GetBlackXYZ()[1] > 0.0) AddStep(3, 1);
  AddStep(6, mGrayCount);
  AddStep(7, 0);
  if (WantsEmulation()) AddStep(12, kColorantPasses);
  AddStep(8, verification);
}

void MCIterCalibrationSemiHW::DoInitHWCalibration() {
  PrepareHWCalibration();
  ZtColorLinearization identity(ZtSpace::RGB);
  RecordHWCalibration(identity);
  DoNextStep();
}
