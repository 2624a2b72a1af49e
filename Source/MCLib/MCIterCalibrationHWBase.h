#ifndef MCLIB_MCITERCALIBRATIONHWBASE_H
#define MCLIB_MCITERCALIBRATIONHWBASE_H

#include <vector>

#include "MCLib/MCIterCalibrationHWSupport.h"

class ZtString;

// What the full and semi hardware calibrators share: a run follows the step
// list that the derived class builds in InitData instead of the iterative
// calibrator's fixed order; the controller is opened at the start, the
// display is reset once after an aborted run, and controller failures
// become errors with the controller's own text. Three hardware steps join
// the iterative ones: setting the display's luminance (state 10), searching
// the luminance that meets the target (11) and a colour matrix that makes
// the display emulate a target gamut (12). State 9 is the derived class's
// set-up, 13 and 14 the full calibrator's; 999 ends the run.
class MCIterCalibrationHWBase : public MCIterCalibrationHWSupport {
  ZT_DECLARE_CAST(MCIterCalibrationHWBase, MCIterCalibrationHWSupport)

 public:
  MCIterCalibrationHWBase(ZtMonitorCalibrationSettings& settings, MonitorCalibrator& calibrator,
                          ZtMonitorTrafo& model, ZtCalibrationModes mode, const MCHWControllers& controllers);

  // Opens the controller, reads its connection and takes the first step of
  // the list. A controller that is not found tells the user and starts no
  // run; any other error stops and is thrown on.
  void Start() override;
  // A run that did not finish resets the display, once.
  void Stop() override;
  // One step; errors stop the run and go on, those that are no ZtError as
  // "ZtUnexpectedErr" with the controller's last-error text.
  void Continue() override;
  // The next entry of the step list; after the last one the controller
  // saves its settings and the run ends (999).
  void DoNextStep() override;

  virtual void DoInitHWCalibration() = 0;
  virtual void DoSetHWLuminance();
  virtual void DoOptimizeHWLuminance();
  virtual void DoOptimizeHWColorants();
  // The display model and its curves from the verification patches.
  virtual void CalcMeasCalibration(ZtColorLinearization& curves);

  const std::vector<int>& GetSteps() const { return mSteps; }
  double GetHWLuminance() const { return mHWLuminance; }
  int GetHWConnection() const { return mHWConnection; }
  const ZtMatrix& GetColorMatrix() const { return mColorMatrix; }
  const ZtMatrix& GetTargetPrimaries() const { return mTargetPrimaries; }
  long GetSettleTime() const { return mSettleTime; }

  // A "GetMatrix" answer of this length or less: the display has no matrix.
  static constexpr size_t kNoMatrixLength = 16;
  // Passes of the colour matrix step: five cycles of the three primaries.
  static constexpr int kColorantPasses = 15;
  // The string-table id and text of the box shown when the display's
  // controller cannot be reached.
  static constexpr long kMonitorNotFoundTextId = 243;

 protected:
  // Empties the step list and its counters.
  void ClearSteps();
  // Adds a state to the list and its weight to the steps total.
  void AddStep(int state, int weight);
  // The display has a colour matrix and the settings a gamut to emulate.
  bool WantsEmulation();
  // The controller's "LastError" text of the first attached family that
  // has one (NEC, DDC, Sorn, RKB); empty for the others.
  ZtString ControllerLastError();
  // The patch that shows the display's white: the corrected white through
  // the video card, or full drive once the display's tables are loaded.
  ZtVector ShownWhite() const;
  // The target white, at the settings' luminance when they have one.
  ZtVector LuminanceTarget() const;
  // The start of a hardware calibration: luminance search reset, the
  // display in its calibration mode, the start luminance read where the
  // settings have a luminance target.
  void PrepareHWCalibration();
  // The settings record what the display was given: calibrated, the curves,
  // the luminance, a white of full drive.
  void RecordHWCalibration(ZtColorLinearization& curves);

  std::vector<int> mSteps;
  int mStepListIndex = 0;
  double mHWLuminance = 1.0;
  double mLowerBound = 0.0;
  double mUpperBound = 1.0;
  double mSearchStep = 0.5;
  double mTolerance = 0.0;
  int mUploaded = 0;
  long mSettleTime = 1000;
  int mHWConnection = 0;
  bool mResetDone = true;
  ZtMatrix mTargetPrimaries;
  ZtMatrix mMeasuredPrimaries;
  ZtMatrix mColorMatrix;
  ZtMatrix mPrimaryPatches;

 private:
  void StartRun();
  // The colour matrix from the three measured primaries; a matrix that has
  // no usable inverse is "ZtIllegalMeasurementData" and nothing is sent.
  void UpdateColorMatrix();
  void SetUpEmulation();
};

#endif
