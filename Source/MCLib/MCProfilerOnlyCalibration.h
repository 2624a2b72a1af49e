#ifndef MCLIB_MCPROFILERONLYCALIBRATION_H
#define MCLIB_MCPROFILERONLYCALIBRATION_H

#include "MCLib/MCBaseCalibration.h"

// Measures the profiling patches ("MonitorRGB.txt" of the resources folder)
// and leaves the video-card curves as they are.
class MCProfilerOnlyCalibration : public MCBaseCalibration {
  ZT_DECLARE_CAST(MCProfilerOnlyCalibration, MCBaseCalibration)

 public:
  using MCBaseCalibration::MCBaseCalibration;

  // InitData, then the stored patch XYZ when it has the patch set's shape.
  void LoadSettings(ZtDataBase& db) override;
  void SaveSettings(ZtDataBase& db) override;
  void Continue() override;
  ZtCalibrationModes GetCalibrationMode() override { return kZtCalibrationProfileOnly; }
  // The curves now loaded in the video card (in any state).
  void CalcCalibration(ZtColorLinearization& lin) override;
  // The patch set from the resources folder and zero measurements; a missing
  // or unreadable file raises the reader's error.
  void InitData() override;

  virtual void DoMeasureColor();
  // Curves from the measured model towards the targets; the model then
  // describes the display through them.
  virtual void CalcMeasCalibration(ZtColorLinearization& lin);

  const ZtMatrix& GetPatchRGB() const { return mPatchRGB; }
  const ZtMatrix& GetPatchXYZ() const { return mPatchXYZ; }

  // The patch set shipped in the resources folder, as RGB columns.
  static ZtMatrix ReadMonitorRGB();
  // A CGATS patch set of the resources folder (only there: a file planted
  // in the working folder of a host must not replace it), as RGB columns.
  static ZtMatrix ReadResourcePatches(const char* name);
  // The stored XYZ matrix of the key when it is 3 x columns of type XYZ;
  // anything else (missing, unreadable, another shape) leaves xyz as it is.
  static void LoadStoredXYZ(const ZtDataBase& db, const char* key, int columns, ZtMatrix& xyz);

 protected:
  // 3 x columns of zeros, type XYZ: the measurements before they are taken.
  static ZtMatrix ZeroXYZMatrix(int columns);
  // Curves from the model of the measured pairs; the model then describes
  // the display through them.
  void CalcMeasCalibrationFrom(const ZtMatrix& rgb, const ZtMatrix& xyz, ZtColorLinearization& lin);

  ZtMatrix mPatchRGB;
  ZtMatrix mPatchXYZ;
};

#endif
