#ifndef MCLIB_MCGUIDECALIBRATIONPANEL_H
#define MCLIB_MCGUIDECALIBRATIONPANEL_H

#include "MCLib/MCGuideMeasPanelBase.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtCore/ZtString.h"

class MCCalibrationBase;
class MCReachedGrays;
class ZtBuffer;
class ZtColorLinearization;
class ZtICCProfileCopy;
class ZtICCProfileMntr;
class ZtMonitorCalibrationSettings;
class ZtProgress;
class ZtSornDevice;
class ZtStream;
class ZtVector;

// The calibration page: the measuring page that owns and drives a
// calibrator. The start/stop button (10183) starts or stops a run; every
// heartbeat performs one step while the page is active and running; when the
// calibrator ends, the page stops, the guide loads the curves and saves the
// measurements, and a successful run moves some guides on. While a run goes,
// the debug output can be captured in memory for the profile page.
//
// The page holds a counted reference to its calibrator; the calibrator's
// pointer back to the page is not counted, so the two form no cycle. Without
// a calibrator, running it is "ZtUndefProc", the calibration mode is -1 and
// the forwarders for settings and curves do nothing.
class MCGuideCalibrationPanel : public MCGuideMeasPanelBase {
  ZT_DECLARE_CAST(MCGuideCalibrationPanel, MCGuideMeasPanelBase)

 public:
  static constexpr long kOpenCommand = MCCalibrationPanel;
  static constexpr long kDrawCommand = MCAutoColor;

  MCGuideCalibrationPanel(MCGuide& guide, long id);
  ~MCGuideCalibrationPanel() override;

  // Heartbeats (command 0) and the start/stop button, while active.
  void DoMessage(const ZtMessage& message) override;
  void Activate() override;
  void LoadSettings(ZtDataBase& db) override;
  void SaveSettings(ZtDataBase& db) override;
  void Start() override;
  void Stop() override;

  // One step of the calibrator.
  virtual void DoIdle();
  // The calibrator's mode; -1 without one.
  virtual int GetCalibrationMode() const;
  // The calibrator's curves; lin unchanged without one.
  virtual void CalcCalibration(ZtColorLinearization& lin);
  virtual void SetMonitorProfile(const ZtICCProfileCopy& profile, ZtProgress* progress);
  virtual void SetProfileTrafo(ZtICCProfileMntr& profile, int adaptation, int flags);
  // Handed to the calibrator (MCCalibrationBase::SetTableChange).
  void SetTableChange(const ZtColorLinearization* change);
  // What the debug output said during the last run; empty without capture.
  virtual ZtString GetDebugInfo();

  // Keeps calibrator (adding a reference) in place of the current one.
  void SetCalibrator(MCCalibrationBase* calibrator);
  MCCalibrationBase* GetCalibrator() const { return mCalibrator; }

 protected:
  // The calibrator the factory makes for mode, handed to SetCalibrator; a
  // mode this library has no calibrator for leaves the page without one.
  void CreateCalibrator(int mode, ZtSornDevice* sorn);

 private:
  // What a new calibration says when the user keeps the finetuning.
  static constexpr const char* kNotCalibrated = "Nothing was calibrated: the display keeps its finetuning.";

  // Before a new run of the product's guide over a finetuning no profile
  // holds, which the run would replace: the user's yes, No the default.
  bool MayReplaceFinetuning();
  void SendStatus(long textId, const char* text);
  void StartDebugCapture();
  void EndDebugCapture();
  void ReportSuccess();
  // After a run that ended without a calibration to keep: the table in
  // force before it back into the card, the record as it was.
  void GiveBackWhatWasInForce();
  // While profiling only, what a profile made now records for the GUI
  // page's Information (MCAutoRecordedTarget), not the targets, which
  // profiling does not aim at; otherwise that the page shows the targets.
  void SendRecordedTargets();

  MCCalibrationBase* mCalibrator = nullptr;
  ZtBuffer* mDebugCapture = nullptr;
  ZtStream* mPreviousDebugOutput = nullptr;
  bool mCapturing = false;
};

// The calibration page of the software calibration guides: iterative
// calibration (mode 2).
class MCGuideIterCalibration : public MCGuideCalibrationPanel {
  ZT_DECLARE_CAST(MCGuideIterCalibration, MCGuideCalibrationPanel)

 public:
  MCGuideIterCalibration(MCGuide& guide, long id);
};

// The calibration page of the remote calibration guide: curves computed from
// the measured model (mode 1).
class MCGuideCalibration : public MCGuideCalibrationPanel {
  ZT_DECLARE_CAST(MCGuideCalibration, MCGuideCalibrationPanel)

 public:
  MCGuideCalibration(MCGuide& guide, long id);
};

// The calibration page of the Sorn controller board: full hardware
// calibration (mode 4) through the given controller.
class MCGuideIterCalibrationSorn : public MCGuideCalibrationPanel {
  ZT_DECLARE_CAST(MCGuideIterCalibrationSorn, MCGuideCalibrationPanel)

 public:
  MCGuideIterCalibrationSorn(MCGuide& guide, long id, ZtSornDevice* controller);
  ZtSornDevice* GetController() const { return mController; }

 private:
  ZtSornDevice* mController;
};

#endif
