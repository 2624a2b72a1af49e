#include "MCLib/MCCalibrationBase.h"

#include "MCLib/MCFuncCalibration.h"
#include "MCLib/MCIterCalibration.h"
#include "MCLib/MCProfilerOnlyCalibration.h"
#include "ZtCore/ZtError.h"

namespace {

int gSornMode = -2;
int gEDIDStates[MCCalibrationBase::kCachedDisplays] = {0, 0, 0};
int gRKBModes[MCCalibrationBase::kCachedDisplays] = {-2, -2, -2};

}  // namespace

int& MCCalibrationBase::CachedSornMode() {
  return gSornMode;
}

int* MCCalibrationBase::CachedEDIDStates() {
  return gEDIDStates;
}

int* MCCalibrationBase::CachedRKBModes() {
  return gRKBModes;
}

void MCCalibrationBase::ClearCalibrationModeCache(long mask) {
  if (mask & 1) gSornMode = -2;
  for (int i = 0; i < kCachedDisplays; ++i) {
    if (mask & 2) gEDIDStates[i] = 0;
    if (mask & 4) gRKBModes[i] = -2;
  }
}

MCCalibrationBase* NewCalibrator(ZtCalibrationModes mode, ZtMonitorCalibrationSettings& settings,
                                 MonitorCalibrator& calibrator, ZtMonitorTrafo& model, ZtSornDevice*,
                                 ZtNECDevice*, ZtEizoDevice*, ZtAppleMonitorDevice*, ZtDDCDevice*,
                                 ZtRKBDevice*, ZtGenericMonitorDevice*) {
  switch (mode) {
    case kZtCalibrationProfileOnly:
      return new MCProfilerOnlyCalibration(settings, calibrator, model, mode);
    case kZtCalibrationFunction:
      return new MCFuncCalibration(settings, calibrator, model, mode);
    case kZtCalibrationIterative:
      return new MCIterCalibration(settings, calibrator, model, mode);
    default:
      ZT_THROW(ZtErr::UndefProc);
  }
}
