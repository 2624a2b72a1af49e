#ifndef MCLIB_MCITERCALIBRATIONFULLHW_H
#define MCLIB_MCITERCALIBRATIONFULLHW_H

#include "MCLib/MCIterCalibrationHWBase.h"
#include "ZtIO/ZtProgress.h"

// The progress of one upload into the display's tables, sent to the GUI as
// the calibration page's progress (MCAutoProgress, data = fraction x 1000).
class ZtUploadHWProgress : public ZtProgress {
 public:
  void DoProgress(double fraction) override;

  long target = -1;  // the measuring page's communication id
  long command = 0;
  int active = 0;    // 1 while an upload runs
  long weight = 30;  // steps one upload counts in the calibrator's progress
};

// Full hardware calibration: the gray balance goes into the display's own
// look-up tables, and the video card stays linear wherever the connection
// lets the tables be used (modes 3, 4, 5, 10, 14, 17). After a first gray
// iteration through the video card the result is uploaded into the display
// and refined there level by level (state 14), each pass followed by a new
// upload (state 13).
class MCIterCalibrationFullHW : public MCIterCalibrationHWBase {
  ZT_DECLARE_CAST(MCIterCalibrationFullHW, MCIterCalibrationHWBase)

 public:
  MCIterCalibrationFullHW(ZtMonitorCalibrationSettings& settings, MonitorCalibrator& calibrator,
                          ZtMonitorTrafo& model, ZtCalibrationModes mode, const MCHWControllers& controllers);

  void Continue() override;
  // The controller's mode when it is a full-hardware one, else -1.
  ZtCalibrationModes GetCalibrationMode() override;
  // The iterative curves; with the display's tables in use the video card
  // gets identity curves instead.
  void CalcCalibration(ZtColorLinearization& lin) override;
  void InitData() override;
  // Identity tables into the display, in its calibration mode.
  void DoInitHWCalibration() override;

  virtual void DoUploadHWCalibration();
  virtual void DoOptimizeHWCalibration();

  ZtUploadHWProgress& GetUploadProgress() { return mUploadProgress; }

  // The guide type whose calibrations keep the iterative gray levels even on
  // a display whose tables are used.
  static constexpr int kOwnGrayLevelsGuide = 10017;

 private:
  // Loads the curves into the display with the upload's share of the
  // progress.
  void Upload(ZtColorLinearization& curves);

  ZtUploadHWProgress mUploadProgress;
};

#endif
