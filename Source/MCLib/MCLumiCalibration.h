#ifndef MCLIB_MCLUMICALIBRATION_H
#define MCLIB_MCLUMICALIBRATION_H

#include "MCLib/MCBaseCalibration.h"

// Calibration with a meter that reads luminance only: a gray ramp of 21
// steps and the three primaries are measured, each reading is turned into
// XYZ with the patch's expected chromaticity, and the video-card curves
// come from the model built from them, without iterating. With the linear
// flag (mode 12) the run starts from linear curves; without it (mode 11)
// it measures through the loaded curves, keeps the display's white and
// black, and the new curves are combined with the loaded ones.
class MCLumiCalibration : public MCBaseCalibration {
  ZT_DECLARE_CAST(MCLumiCalibration, MCBaseCalibration)

 public:
  MCLumiCalibration(ZtMonitorCalibrationSettings& settings, MonitorCalibrator& calibrator,
                    ZtMonitorTrafo& model, bool linear, ZtCalibrationModes mode);

  // InitData, then the stored XYZ when it is 3 x 24 of type XYZ.
  void LoadSettings(ZtDataBase& db) override;
  void SaveSettings(ZtDataBase& db) override;
  void Start() override;
  void Continue() override;
  // 12 with the linear flag, 11 without, where the video card takes curves;
  // else 0.
  ZtCalibrationModes GetCalibrationMode() override;
  // Only after a successful run; the loaded curves folded in without the
  // linear flag.
  void CalcCalibration(ZtColorLinearization& lin) override;
  void InitData() override;

  virtual void CalcMeasCalibration(ZtColorLinearization& lin);

  const ZtMatrix& GetPatchRGB() const { return mPatchRGB; }
  const ZtMatrix& GetPatchXYZ() const { return mPatchXYZ; }
  bool IsLinear() const { return mLinear; }

  static constexpr int kRampSteps = 21;
  static constexpr int kPatchCount = kRampSteps + 3;

 private:
  bool GammaTableSupported();

  ZtMatrix mPatchRGB;
  ZtMatrix mPatchXYZ;
  bool mLinear;
};

#endif
