/*
 * Holds the process-wide answers about which calibration modes the controllers offer, and builds
 * the calibrator object for a chosen mode. The caches live in file-local variables that callers
 * read and write directly through the accessors, so a stored answer stays until it is overwritten
 * or its mask bit clears it. The factory neither reads nor changes these caches: it trusts the
 * mode it is given and starts nothing.
 */
#include "MCLib/MCCalibrationBase.h"

#include "MCLib/MCFuncCalibration.h"
#include "MCLib/MCIterCalibration.h"
#include "MCLib/MCIterCalibrationFullHW.h"
#include "MCLib/MCIterCalibrationSemiHW.h"
#include "MCLib/MCLumiCalibration.h"
#include "MCLib/MCProfilerOnlyCalibration.h"
#include "MCLib/MCRemoteCalibration.h"
#include "ZtCore/ZtError.h"

namespace {

int gSornMode = -2;
int gEDIDStates[MCCalibrationBase::kCachedDisplays] = {0, 0, 0};
// Each entry is spelled out because -2 is the cleared value: if kCachedDisplays grew, unlisted
// entries would start at 0, which the reset below never writes here.
int gRKBModes[MCCalibrationBase::kCachedDisplays] = {-2, -2, -2};

}  // namespace

int& MCCalibrationBase::CachedSornMode() {
  return gSornMode;
}

// Points at the first of kCachedDisplays entries with no bounds check, so the caller must keep its
// index within 0 to 2.
int* MCCalibrationBase::CachedEDIDStates() {
  return gEDIDStates;
}

int* MCCalibrationBase::CachedRKBModes() {
  return gRKBModes;
}

// The bits combine: a mask of 5 (1 + 4) resets the Sorn mode and all RKB modes but leaves the EDID
// states. The values written equal the initial ones, so a cleared cache looks like that of a fresh
// process.
void MCCalibrationBase::ClearCalibrationModeCache(long mask) {
  if (mask & 1) gSornMode = -2;
  for (int i = 0; i < kCachedDisplays; ++i) {
    if (mask & 2) gEDIDStates[i] = 0;
    if (mask & 4) gRKBModes[i] = -2;
  }
}

MCCalibrationBase* NewCalibrator(ZtCalibrationModes mode, ZtMonitorCalibrationSettings& settings,
                                 MonitorCalibrator& calibrator, ZtMonitorTrafo& model, ZtSornDevice* sorn,
                                 ZtNECDevice* nec, ZtEizoDevice* eizo, ZtAppleMonitorDevice* apple,
                                 ZtDDCDevice* ddc, ZtRKBDevice* rkb, ZtGenericMonitorDevice* generic) {
  // A hardware calibrator keeps only the controller its mode works through.
  MCHWControllers only;
  // The controllers are copied at the call, so a case must fill in its pointer before calling
  // this.
  const auto full = [&](MCHWControllers c) {
    return new MCIterCalibrationFullHW(settings, calibrator, model, mode, c);
  };
  const auto semi = [&](MCHWControllers c) {
    return new MCIterCalibrationSemiHW(settings, calibrator, model, mode, c);
  };
  switch (mode) {
    case kZtCalibrationProfileOnly:
      return new MCProfilerOnlyCalibration(settings, calibrator, model, mode);
    case kZtCalibrationFunction:
      return new MCFuncCalibration(settings, calibrator, model, mode);
    case kZtCalibrationIterative:
      return new MCIterCalibration(settings, calibrator, model, mode);
    case kZtCalibrationFullHWNEC:
    case kZtCalibrationSemiHWNEC:
      only.nec = nec;
      // The two branches yield different pointer types; the cast gives the conditional the base
      // class as its common type.
      return mode == kZtCalibrationFullHWNEC ? static_cast<MCCalibrationBase*>(full(only)) : semi(only);
    case kZtCalibrationFullHWSorn:
    case kZtCalibrationSemiHWSorn:
      only.sorn = sorn;
      return mode == kZtCalibrationFullHWSorn ? static_cast<MCCalibrationBase*>(full(only)) : semi(only);
    case kZtCalibrationFullHWEizo:
    case kZtCalibrationSemiHWEizo:
      only.eizo = eizo;
      return mode == kZtCalibrationFullHWEizo ? static_cast<MCCalibrationBase*>(full(only)) : semi(only);
    case kZtCalibrationSemiHWApple:
      only.apple = apple;
      return semi(only);
    case kZtCalibrationFullHWDDC:
    case kZtCalibrationSemiHWDDC:
      only.ddc = ddc;
      return mode == kZtCalibrationFullHWDDC ? static_cast<MCCalibrationBase*>(full(only)) : semi(only);
    case kZtCalibrationFullHWRKB:
    case kZtCalibrationSemiHWRKB:
      only.rkb = rkb;
      return mode == kZtCalibrationFullHWRKB ? static_cast<MCCalibrationBase*>(full(only)) : semi(only);
    case kZtCalibrationFullHWGeneric:
    case kZtCalibrationSemiHWGeneric:
      only.generic = generic;
      return mode == kZtCalibrationFullHWGeneric ? static_cast<MCCalibrationBase*>(full(only)) : semi(only);
    case kZtCalibrationLumi:
      return new MCLumiCalibration(settings, calibrator, model, false, mode);
    case kZtCalibrationLumiLinear:
      return new MCLumiCalibration(settings, calibrator, model, true, mode);
    case kZtCalibrationRemote:
      return new MCRemoteCalibration(settings, calibrator, model, mode);
    default:
      ZT_THROW(ZtErr::UndefProc);
  }
}
