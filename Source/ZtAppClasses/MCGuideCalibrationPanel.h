#ifndef ZTAPPCLASSES_MCGUIDECALIBRATIONPANEL_H
#define ZTAPPCLASSES_MCGUIDECALIBRATIONPANEL_H

#include "ZtAppClasses/MCGuideMeasPanelBase.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"

class ZtColorLinearization;
class ZtFileSpec;
class ZtICCProfileMntr;
class ZtProgress;
class ZtSornDevice;

// The calibration page: the measuring page that owns and drives a
// calibrator. Built here without one: running it is "ZtUndefProc", the
// calibration mode is -1 and the curves stay as they are.
class MCGuideCalibrationPanel : public MCGuideMeasPanelBase {
  ZT_DECLARE_CAST(MCGuideCalibrationPanel, MCGuideMeasPanelBase)

 public:
  static constexpr long kOpenCommand = 10180;
  static constexpr long kDrawCommand = 10182;

  MCGuideCalibrationPanel(MCGuide& guide, long id)
      : MCGuideMeasPanelBase(guide, id, kOpenCommand, kDrawCommand) {}

  // One step of the calibrator.
  virtual void DoIdle() { ZT_THROW(ZtErr::UndefProc); }
  // The calibrator's mode; -1 without one.
  virtual int GetCalibrationMode() const { return -1; }
  // The calibrator's curves; lin unchanged without one.
  virtual void CalcCalibration(ZtColorLinearization&) {}
  virtual void SetMonitorProfile(const ZtFileSpec&, ZtProgress*) { ZT_THROW(ZtErr::UndefProc); }
  virtual void SetProfileTrafo(ZtICCProfileMntr&, int, int) { ZT_THROW(ZtErr::UndefProc); }
  virtual ZtString GetDebugInfo() { return ZtString(); }
};

// The calibration page of the software calibration guides.
class MCGuideIterCalibration : public MCGuideCalibrationPanel {
  ZT_DECLARE_CAST(MCGuideIterCalibration, MCGuideCalibrationPanel)

 public:
  MCGuideIterCalibration(MCGuide& guide, long id) : MCGuideCalibrationPanel(guide, id) {}
};

// The calibration page of the remote calibration guide.
class MCGuideCalibration : public MCGuideCalibrationPanel {
  ZT_DECLARE_CAST(MCGuideCalibration, MCGuideCalibrationPanel)

 public:
  MCGuideCalibration(MCGuide& guide, long id) : MCGuideCalibrationPanel(guide, id) {}
};

// The calibration page of the Sorn controller board.
class MCGuideIterCalibrationSorn : public MCGuideCalibrationPanel {
  ZT_DECLARE_CAST(MCGuideIterCalibrationSorn, MCGuideCalibrationPanel)

 public:
  MCGuideIterCalibrationSorn(MCGuide& guide, long id, ZtSornDevice* controller)
      : MCGuideCalibrationPanel(guide, id), mController(controller) {}
  ZtSornDevice* GetController() const { return mController; }

 private:
  ZtSornDevice* mController;
};

#endif
