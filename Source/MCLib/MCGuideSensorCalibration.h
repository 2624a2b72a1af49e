#ifndef MCLIB_MCGUIDESENSORCALIBRATION_H
#define MCLIB_MCGUIDESENSORCALIBRATION_H

#include "MCLib/MCGuideMeasPanelBase.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtMath/ZtVector.h"

class ZtColorLinearization;

// The measuring page of the sensor guides: 32 patches (eight levels each of
// red, green, blue and white) measured with a linear video-card table, kept
// in the display's settings, and turned into calibration curves on request.
// It takes the calibration page's open command.
class MCGuideSensorCalibration : public MCGuideMeasPanelBase {
  ZT_DECLARE_CAST(MCGuideSensorCalibration, MCGuideMeasPanelBase)

 public:
  // 0: each channel's curve from its own ramp; 1: all three from the white.
  enum eCurveAdjustment { kOwnRamps = 0, kWhiteRamp = 1 };
  static constexpr long kOpenCommand = MCCalibrationPanel;
  static constexpr long kDrawCommand = MCAutoColor;
  static constexpr int kPatches = 32;
  static constexpr int kLevels = 8;

  MCGuideSensorCalibration(MCGuide& guide, long id, int curveAdjustment = kOwnRamps);

  // Heartbeats and the start/stop button (10183), while active.
  void DoMessage(const ZtMessage& message) override;
  // "MCGuideSensor/Color%d": read until the first value that is no colour.
  void LoadSettings(ZtDataBase& db) override;
  // Only after a complete run.
  void SaveSettings(ZtDataBase& db) override;
  void Start() override;
  void Stop() override;
  // One patch per heartbeat; after the last the page stops, loads the
  // calibration and saves the settings.
  virtual void DoIdle();
  // Curves from the ramps for the target gamma; nothing before a complete
  // run. Errors ("ZtUnexpectedErr" for a target gamma not above 0,
  // "ZtIllegalMeasurementData" for a ramp that does not rise) leave the
  // curves as they were and the measurements incomplete.
  virtual void CalcCalibration(ZtColorLinearization& curves);

  // Patch i: series i / 8 (red, green, blue, white) at level i mod 8.
  static ZtVector PatchColor(int index);
  int GetCurveAdjustment() const { return mCurveAdjustment; }
  bool IsComplete() const { return mComplete; }
  int GetStep() const { return mStep; }
  int GetPatchIndex() const { return mIndex; }
  const ZtVector& GetMeasurement(int index) const { return mMeasurements[index]; }

 protected:
  // The ramp of a channel as sums X + Y + Z, from 0 to 1, bent by 1 / gamma.
  ZtVector NormalizedRamp(int channel, double gamma) const;

  int mStep = 0;
  int mIndex = 0;
  ZtVector mMeasurements[kPatches];
  ZtVector mLevels;
  bool mComplete = false;
  int mCurveAdjustment;
};

// The sensor page of the automatic sensor guides: as the sensor page with
// each channel's own ramp, and the primaries' luminances taken from the
// measurements first.
class MCGuideAutoSensorCalibration : public MCGuideSensorCalibration {
  ZT_DECLARE_CAST(MCGuideAutoSensorCalibration, MCGuideSensorCalibration)

 public:
  MCGuideAutoSensorCalibration(MCGuide& guide, long id) : MCGuideSensorCalibration(guide, id, kOwnRamps) {}

  // The full red, green and blue luminances, scaled to a sum of 100, become
  // the guide's phosphor intensities; then the sensor page's curves.
  void CalcCalibration(ZtColorLinearization& curves) override;
};

#endif
