#ifndef MCLIB_MCCALIBRATIONBASE_H
#define MCLIB_MCCALIBRATIONBASE_H

#include "ZtCore/ZtObject.h"

class MCGuideMeasPanelBase;
class MCReachedGrays;
class MonitorCalibrator;
class ZtAppleMonitorDevice;
class ZtColorLinearization;
class ZtDDCDevice;
class ZtDataBase;
class ZtEizoDevice;
class ZtGenericMonitorDevice;
class ZtICCProfileCopy;
class ZtICCProfileMntr;
class ZtMonitorCalibrationSettings;
class ZtMonitorTrafo;
class ZtNECDevice;
class ZtProgress;
class ZtRKBDevice;
class ZtSornDevice;
class ZtVector;

// The calibration methods a calibrator can run (the controller each
// hardware method works through in brackets).
enum ZtCalibrationModes : int {
  kZtCalibrationProfileOnly = 0,     // profiling only, the current curves stay
  kZtCalibrationFunction = 1,        // curves computed from the measured model
  kZtCalibrationIterative = 2,       // iterative software calibration
  kZtCalibrationFullHWNEC = 3,       // full hardware (NEC)
  kZtCalibrationFullHWSorn = 4,      // full hardware (Sorn)
  kZtCalibrationFullHWEizo = 5,      // full hardware (Eizo)
  kZtCalibrationSemiHWNEC = 6,       // semi hardware (NEC)
  kZtCalibrationSemiHWSorn = 7,      // semi hardware (Sorn)
  kZtCalibrationSemiHWEizo = 8,      // semi hardware (Eizo)
  kZtCalibrationSemiHWApple = 9,     // semi hardware (Apple)
  kZtCalibrationFullHWDDC = 10,      // full hardware (DDC/CI)
  kZtCalibrationLumi = 11,           // luminance meter on the current curves
  kZtCalibrationLumiLinear = 12,     // luminance meter from linear curves
  kZtCalibrationSemiHWDDC = 13,      // semi hardware (DDC/CI)
  kZtCalibrationFullHWRKB = 14,      // full hardware (RKB)
  kZtCalibrationSemiHWRKB = 15,      // semi hardware (RKB)
  kZtCalibrationRemote = 16,         // remote calibration of a patch strip
  kZtCalibrationFullHWGeneric = 17,  // full hardware (generic controller)
  kZtCalibrationSemiHWGeneric = 18,  // semi hardware (generic controller)
};

// The interface of every calibrator: one calibration method for one display.
// A calibration page starts it, calls Continue on every heartbeat while the
// state is above 0 and stops it; the guide then takes the curves, stores the
// measurements and fills the display profile. State 0 is idle or stopped,
// above 0 the current step, -1 finished successfully; results and stored
// settings exist only after -1.
class MCCalibrationBase : public ZtObject {
  ZT_DECLARE_CAST(MCCalibrationBase, ZtObject)

 public:
  virtual void LoadSettings(ZtDataBase& db) = 0;
  // Writes only after a successful run (state -1).
  virtual void SaveSettings(ZtDataBase& db) = 0;
  virtual void Start() = 0;
  // A running state becomes 0, -1 stays; the monitor calibrator is valid
  // exactly when the state is -1.
  virtual void Stop() = 0;
  virtual void Continue() = 0;
  virtual int GetState() = 0;
  virtual double GetProgress() = 0;
  virtual void SetMeasPanel(MCGuideMeasPanelBase* page) = 0;
  virtual void SetGuideType(int type) = 0;
  // The mode this calibrator can serve on its display now.
  virtual ZtCalibrationModes GetCalibrationMode() = 0;
  virtual void CalcCalibration(ZtColorLinearization& lin) = 0;
  // Makes a profile the display's profile, from the copy read once (what
  // the activation checked), with what its controllers store of it.
  virtual void SetMonitorProfile(const ZtICCProfileCopy& profile, ZtProgress* progress) = 0;
  // flags: 0 matrix/TRC with optimised primaries, 1 with lookup tables too,
  // 2 matrix/TRC without optimisation.
  virtual void SetProfileTrafo(ZtICCProfileMntr& profile, int adaptation, int flags) = 0;
  // How the table the profile carries differs from the calibration's own
  // curves: per channel, the calibration input that gives what the table
  // gives at each input (null: the table is the calibration's). The
  // profiles made while it is set describe the display through that table.
  virtual void SetTableChange(const ZtColorLinearization* change) { (void)change; }
  // The mode the calibrator was made for.
  virtual ZtCalibrationModes GetTargetCalibrationMode() = 0;
  // The white (absolute XYZ) the display measured last through the
  // calibration; false when the calibrator has measured none.
  virtual bool GetReachedWhite(ZtVector& xyz) {
    (void)xyz;
    return false;
  }
  // The same of the black.
  virtual bool GetReachedBlack(ZtVector& xyz) {
    (void)xyz;
    return false;
  }
  // The grays measured last through the calibration, each beside its target
  // on the tone curve asked for; false when there are none.
  virtual bool GetReachedGrays(MCReachedGrays& grays) {
    (void)grays;
    return false;
  }

  // The process-wide caches of the controllers' calibration-mode answers:
  // bit 1 resets the Sorn board's mode to -2, bit 2 the three EDID states to
  // 0, bit 4 the three RKB modes to -2; other bits are ignored.
  static void ClearCalibrationModeCache(long mask);
  static int& CachedSornMode();
  static int* CachedEDIDStates();
  static int* CachedRKBModes();
  static constexpr int kCachedDisplays = 3;
};

// A new calibrator for the mode (reference count 1, owned by the caller).
// The settings, the monitor calibrator and the display model are the
// guide's and must outlive it. A hardware calibrator keeps only the
// controller of its mode. Modes outside 0 to 18: "ZtUndefProc".
MCCalibrationBase* NewCalibrator(ZtCalibrationModes mode, ZtMonitorCalibrationSettings& settings,
                                 MonitorCalibrator& calibrator, ZtMonitorTrafo& model, ZtSornDevice* sorn,
                                 ZtNECDevice* nec, ZtEizoDevice* eizo, ZtAppleMonitorDevice* apple,
                                 ZtDDCDevice* ddc, ZtRKBDevice* rkb, ZtGenericMonitorDevice* generic);

#endif
