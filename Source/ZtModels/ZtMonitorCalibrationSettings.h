#ifndef ZTMODELS_ZTMONITORCALIBRATIONSETTINGS_H
#define ZTMODELS_ZTMONITORCALIBRATIONSETTINGS_H

#include "ZtColor/ZtColorLinearization.h"
#include "ZtCore/ZtString.h"
#include "ZtData/ZtDataBase.h"
#include "ZtMath/ZtVector.h"

// The targets and options of one display calibration, copied by value: the
// target white (white mode > 0: daylight of that temperature in kelvin, 0: the
// display's native white, < 0: the explicit white XYZ), the target black
// (a negative Y: the display's native black), the tone-curve parameter (a
// gamma or a curve code), a relative brightness or an absolute luminance
// target (at most one of them set), the speed, what a hardware calibration
// put into the display, the gamut to emulate and free information.
class ZtMonitorCalibrationSettings {
 public:
  ZtMonitorCalibrationSettings();

  // Any colour type that converts to XYZ; a conversion error leaves the
  // stored value as it was.
  void SetWhiteXYZ(const ZtVector& white);
  void SetBlackXYZ(const ZtVector& black);
  ZtVector GetBlackXYZ() const { return mBlackXYZ; }

  // The target white as far as the settings alone define it: the explicit
  // white, D50 for the native white, or the daylight white scaled to the
  // luminance target when one is set. An explicit white of Y 0 throws
  // "ZtArgErr".
  ZtVector GetWhiteXYZ() const;
  // The target white at the luminance (second component) of a measured white
  // ('XYZ '); in white mode 0 the measured white itself. A colour to scale
  // of Y 0 throws "ZtArgErr".
  ZtVector AdjustWhiteXYZ(const ZtVector& measuredWhite) const;

  void SetCurveParam(double param) { mCurveParam = param; }
  double GetCurveParam() const { return mCurveParam; }
  // Above 0: clamped to 0.1..1 and the luminance target cleared; else nothing.
  void SetBrightness(double brightness);
  double GetBrightness() const { return mBrightness; }
  // Above 0: at least 10 cd/m2 and the brightness target cleared; else
  // nothing.
  void SetLuminance(double luminance);
  double GetLuminance() const { return mLuminance; }
  void SetWhiteMode(int mode) { mWhiteMode = mode; }
  int GetWhiteMode() const { return mWhiteMode; }
  void SetSpeed(int speed) { mSpeed = speed; }
  int GetSpeed() const { return mSpeed; }

  void SetHWCalibrated(bool on) { mHWCalibrated = on; }
  bool GetHWCalibrated() const { return mHWCalibrated; }
  void SetHWBrightness(double brightness) { mHWBrightness = brightness; }
  double GetHWBrightness() const { return mHWBrightness; }
  void SetHWLuminanceStabilizer(bool on) { mHWLuminanceStabilizer = on; }
  bool GetHWLuminanceStabilizer() const { return mHWLuminanceStabilizer; }
  void SetHWWhiteRGB(const ZtVector& rgb) { mHWWhiteRGB = rgb; }
  ZtVector GetHWWhiteRGB() const { return mHWWhiteRGB; }
  // Copies of all curves and settings, in and out.
  void SetHWCalibration(ZtColorLinearization& lin);
  void GetHWCalibration(ZtColorLinearization& lin) const;
  ZtDataBase& GetHWMoreSettings() { return mHWMoreSettings; }

  void SetEmulationGamut(int index, const ZtString& text);
  // The index (0: none); text receives the gamut's description.
  int GetEmulationGamut(ZtString& text) const;

  ZtDataBase& GetInfo() { return mInfo; }

 private:
  ZtVector mWhiteXYZ;
  ZtVector mBlackXYZ;
  double mCurveParam = 2.0;
  double mBrightness = 1.0;
  double mLuminance = 0.0;
  int mWhiteMode = 5000;
  int mSpeed = 0;
  bool mHWCalibrated = false;
  ZtColorLinearization mHWCalibration;
  double mHWBrightness = 1.0;
  ZtVector mHWWhiteRGB;
  bool mHWLuminanceStabilizer = true;
  ZtDataBase mHWMoreSettings;
  int mEmulationGamut = 0;
  ZtString mEmulationGamutText;
  ZtDataBase mInfo;
};

#endif
