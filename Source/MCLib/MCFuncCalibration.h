#ifndef MCLIB_MCFUNCCALIBRATION_H
#define MCLIB_MCFUNCCALIBRATION_H

#include "MCLib/MCProfilerOnlyCalibration.h"

// Measures the profiling patches through linear curves and computes the
// calibration curves from the measured model and the targets.
class MCFuncCalibration : public MCProfilerOnlyCalibration {
  ZT_DECLARE_CAST(MCFuncCalibration, MCProfilerOnlyCalibration)

 public:
  using MCProfilerOnlyCalibration::MCProfilerOnlyCalibration;

  // On a display whose curves cannot be loaded the targets become what it
  // can do without them (native white, D50, brightness 1); linear curves
  // are loaded before the first patch.
  void Start() override;
  // 1 when the display's gamma table can be loaded, else 0.
  ZtCalibrationModes GetCalibrationMode() override;
  // Only after a successful run; lin stays as it is otherwise.
  void CalcCalibration(ZtColorLinearization& lin) override;

 protected:
  // Whether curves can be loaded into the display's video card.
  bool GammaTableSupported();
};

#endif
