#ifndef MCLIB_MCITERCALIBRATIONSEMIHW_H
#define MCLIB_MCITERCALIBRATIONSEMIHW_H

#include "MCLib/MCIterCalibrationHWBase.h"

// Semi hardware calibration: the display takes the luminance and the white
// (brightness, backlight colour, gains); the gray balance goes into the
// video card (modes 6, 7, 8, 9, 13, 15, 18). The display's tables are not
// touched.
class MCIterCalibrationSemiHW : public MCIterCalibrationHWBase {
  ZT_DECLARE_CAST(MCIterCalibrationSemiHW, MCIterCalibrationHWBase)

 public:
  using MCIterCalibrationHWBase::MCIterCalibrationHWBase;

  // The controller's full-hardware mode mapped to its semi partner (3 to 6,
  // 4 to 7, 5 to 8, 10 to 13, 14 to 15, 17 to 18); others unchanged.
  ZtCalibrationModes GetCalibrationMode() override;
  void InitData() override;
  // Calibration mode and the start luminance; no upload.
  void DoInitHWCalibration() override;
};

#endif
