#ifndef ZTMODELS_MONITORCALIBRATOR_H
#define ZTMODELS_MONITORCALIBRATOR_H

#include "ZtCore/ZtTemplates.h"
#include "ZtMath/ZtErrorFunc.h"
#include "ZtMath/ZtVector.h"

class ZtColorLinearization;
class ZtColorTrafo;
class ZtCurveLinearization;
class ZtGamma;
class ZtMatrix;
class ZtMonitorCalibrationSettings;
class ZtMonitorTrafo;
class ZtRGBXYZCurveTrafo;

// The calibration targets of one display and its video-card curves: the
// target white and black, the target model with its tone curve (a gamma or
// a curve's code, as the table of tone curves, ZtToneCurves, says) and
// emulated primaries, per-channel curves from a measured model or from
// measured gray points, and their upload to and read-back from the
// display's video-card gamma table. Luminances are absolute (Y in cd/m²).
class MonitorCalibrator {
 public:
  MonitorCalibrator();
  MonitorCalibrator(const MonitorCalibrator&) = delete;
  MonitorCalibrator& operator=(const MonitorCalibrator&) = delete;
  virtual ~MonitorCalibrator();

  // The settings' white for a display whose native white is given (the
  // native white itself in white mode 0), at the brightness or luminance
  // target.
  virtual ZtVector GetTargetWhite(const ZtVector& nativeWhite, const ZtMonitorCalibrationSettings& s);
  // The settings' black, or one of its (or the white's) chromaticity at the
  // native black's level when the display cannot go that dark; the native
  // black when the settings' black has a negative Y.
  virtual ZtVector GetTargetBlack(const ZtVector& nativeBlack, const ZtMonitorCalibrationSettings& s) const;
  // The target black of a calibration that knows its target white, what
  // the calibrators aim at (GetTargetBlack reads the white from the
  // settings alone): the black keeps that white's chromaticity, however the
  // white was given (the display's own white among them, which the
  // settings cannot name), at the settings' luminance when it lies above
  // the native black, else at the native black's level; the settings'
  // black as it is when it is the native black's luminance, and the native
  // black when it has a negative Y. A white without luminance: what
  // GetTargetBlack gives.
  ZtVector GetTargetBlackAtWhite(const ZtVector& nativeBlack, const ZtMonitorCalibrationSettings& s,
                                 const ZtVector& targetWhite) const;
  // The brightest white of the model with the target white's chromaticity
  // (the native white in white mode 0), scaled down to the brightness or
  // luminance target; never scaled up.
  virtual ZtVector CalcTargetWhite(ZtColorTrafo& model, const ZtMonitorCalibrationSettings& s);
  // Curves of count samples per channel (count >= 2, else "ZtArgErr" with lin
  // unchanged) that make the measured model show the target model's grays.
  virtual void TrafoToLinearization(ZtMonitorTrafo& model, ZtColorLinearization& lin,
                                    const ZtMonitorCalibrationSettings& s, int count);
  // Curves from measured gray points: per channel, the levels (row c of
  // levels) against the device values found for them (row c of rgb, 0 to
  // 255). A level row whose largest value is not above 0 or matrices of
  // different widths give "ZtArgErr" with lin unchanged. With apply, rgb
  // becomes the curves' values at the levels.
  virtual void PointsToLinearization(const ZtMatrix& levels, ZtMatrix& rgb, ZtColorLinearization& lin,
                                     bool apply);
  // Fills target with the target curve, primaries, white and black. A curve
  // parameter that is no number or a code no curve has, and the DICOM curve
  // with a black as bright as the white, give "ZtArgErr" with target
  // unchanged.
  virtual void CalcTargetTrafo(ZtRGBXYZCurveTrafo& target, ZtColorTrafo& model,
                               const ZtMonitorCalibrationSettings& s);
  // Loads the identity into the selected display; a display without a gamma
  // table is no error.
  virtual void SetLinearGammaTable();
  // The gamma table of the selected display, made on first use; owned.
  virtual ZtGamma* GetGammaTable();
  virtual void SetMonitorIndex(long index);
  virtual long GetMonitorIndex();
  // Writes the curves into the display's video card.
  virtual void ApplyCalibration(ZtColorLinearization& lin);
  // Reads the display's video-card curves into lin (three channels).
  virtual void GetCalibration(ZtColorLinearization& lin);
  // One channel's curve from sample pairs (x, y in 0..1): a smoothing spline
  // above 9 samples, else a fitted gamma (straight lines through the points
  // when none between the ends is above 0); steps kept within 0.1/n .. 10/n,
  // or even where the curve rises less than that.
  virtual void CalcCurve(ZtCurveLinearization& curve, const ZtVector& x, const ZtVector& y);

  bool IsValid() const { return mValid; }
  void SetValid(bool valid) { mValid = valid; }

 private:
  ZtGamma* mGamma = nullptr;
  bool mValid = false;
};

// The error of the white search: how far the model's colour of an RGB with
// its largest channel at 255 is from the target white's chromaticity.
class ZtWhiteRGBErrorFunc : public ZtErrorFunc {
 public:
  // The model is held with a reference of its own; it may be null.
  ZtWhiteRGBErrorFunc(ZtColorTrafo* model, const ZtVector& targetWhite);
  ~ZtWhiteRGBErrorFunc() override;

  // Shifts rgb in place so that its largest channel is 255 (clamped to 0 to
  // 255); err is the target minus the model's XYZ scaled to the target's Y.
  // Without a model: "ZtPtrInvalid".
  double CalcError(ZtVector& err, ZtVector& rgb) const override;

 private:
  ZtSmartPtr<ZtColorTrafo> mModel;
  ZtVector mTarget;
};

#endif
