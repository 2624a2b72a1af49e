#ifndef MCLIB_MCGUIDESENSORCALIBRATION_H
#define MCLIB_MCGUIDESENSORCALIBRATION_H

#include "MCLib/MCGuideMeasPanelBase.h"
#include "ZtAppClasses/ZtMessageCodes.h"

// The measuring pages of the sensor guides; they take the calibration page's
// open command.
// Pages without the operations of their own yet: the page base's behaviour
// with their open and draw commands.
class MCGuideSensorCalibration : public MCGuideMeasPanelBase {
  ZT_DECLARE_CAST(MCGuideSensorCalibration, MCGuideMeasPanelBase)

 public:
  static constexpr long kOpenCommand = MCCalibrationPanel;
  static constexpr long kDrawCommand = MCAutoColor;
  MCGuideSensorCalibration(MCGuide& guide, long id, int curveAdjustment = 0)
      : MCGuideMeasPanelBase(guide, id, kOpenCommand, kDrawCommand), mCurveAdjustment(curveAdjustment) {}
  int GetCurveAdjustment() const { return mCurveAdjustment; }

 private:
  int mCurveAdjustment;
};

class MCGuideAutoSensorCalibration : public MCGuideMeasPanelBase {
  ZT_DECLARE_CAST(MCGuideAutoSensorCalibration, MCGuideMeasPanelBase)

 public:
  static constexpr long kOpenCommand = MCCalibrationPanel;
  static constexpr long kDrawCommand = MCAutoColor;
  MCGuideAutoSensorCalibration(MCGuide& guide, long id)
      : MCGuideMeasPanelBase(guide, id, kOpenCommand, kDrawCommand) {}
};

#endif
