/*
 * Runs a calibration that loads a linear gamma table at its start, and falls back to fixed targets
 * and the profile-only mode when the display has no usable table.
 */
#include "MCLib/MCFuncCalibration.h"

#include "ZtColor/ZtColors.h"
#include "ZtModels/MonitorCalibrator.h"
#include "ZtModels/ZtMonitorCalibrationSettings.h"
#include "ZtSystem/ZtGamma.h"

bool MCFuncCalibration::GammaTableSupported() {
  ZtGamma* table = mCalibrator.GetGammaTable();
  return table && table->Supported();
}

void MCFuncCalibration::Start() {
  const bool supported = GammaTableSupported();
  MCProfilerOnlyCalibration::Start();
  if (!supported) {
    // These follow the base class's Start, so nothing it does can overwrite the fallback targets.
    mSettings.SetWhiteMode(0);
    mSettings.SetWhiteXYZ(D50XYZ());
    mSettings.SetBrightness(1.0);
    SendStatus(10040, "Gamma correction is not supported.");
  }
  mCalibrator.SetLinearGammaTable();
}

ZtCalibrationModes MCFuncCalibration::GetCalibrationMode() {
  return GammaTableSupported() ? kZtCalibrationFunction : kZtCalibrationProfileOnly;
}

void MCFuncCalibration::CalcCalibration(ZtColorLinearization& lin) {
  if (mState != -1) return;
  mCalibrator.SetValid(true);
  CalcMeasCalibration(lin);
  mCalibrator.SetValid(true);
}
