#ifndef ZTDEVICES_PLUGINS_ZTI1DEVICE_ZTI1DEVICE_H
#define ZTDEVICES_PLUGINS_ZTI1DEVICE_ZTI1DEVICE_H

#include "ZtCore/ZtString.h"
#include "ZtDevices/ZtMeasDevice.h"
#include "ZtDevices/ZtPluginFrame.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"

// The eye-one instruments through the eye-one framework: at opening the
// object learns which one is attached (pro, monitor, display, display 2).
// Each mode is calibrated once per object; a "not calibrated" answer of the
// framework clears the mode's flag and recalibrates before the error is
// reported. Scanned strips are handed out one column per GetData.
class Zti1Device : public ZtMeasDevice {
 public:
  enum Type : int { kPro = 0, kMonitor = 1, kDisplay = 2, kDisplay2 = 3 };
  enum Flags : unsigned {
    kCRT = 1,
    kEmissionCalibrated = 2,
    kAmbientCalibrated = 4,
    kReflectanceCalibrated = 8,
    kScanCalibrated = 0x10
  };

  Zti1Device();
  ~Zti1Device() override;

  void Open() override;
  // Does nothing.
  void Close() override;
  void SetMode(Modes mode) override;
  Modes GetMode() override;
  void BlackCalibration() override;
  void WhiteCalibration() override;
  void Measure(ZtVectorData& data) override;
  void GetData(ZtVectorData& data) override;
  void ReadWrite(const char* key, const char* in, char* out, long size) override;

  virtual void CalibrateMode();
  virtual void MeasureRemission();
  virtual void ScanRemission();
  virtual void MeasureEmission();

  static void* New(long);
  static void RegisterModule(ZtPluginRegisterFunc registerFunc);

 protected:
  unsigned mFlags = 0;

 private:
  // Sets a framework option; "eye-one error=%d" (38) when it fails.
  void SetOptionOrThrow(const char* name, const char* value);
  // One checked calibration: flag set only when it succeeded; "eye-one
  // error=%d" (41) when it failed.
  void Calibrate(unsigned flag);
  // Recalibrates the mode after a "not calibrated" answer, then raises 28.
  [[noreturn]] void RecalibrateAndThrow(unsigned flag, int result);
  bool Supports(int mode) const;
  const char* Name() const;

  ZtVector mLast;
  Modes mMode = kSingleReflectance;
  ZtString mAvailable;
  int mType = kPro;
  int mScanPosition = 0;
  ZtMatrix mScan;
};

// The same instrument told that the display is a CRT.
class Zti1CRTDevice : public Zti1Device {
 public:
  Zti1CRTDevice() { mFlags |= kCRT; }
  static void* New(long);
  static void RegisterModule(ZtPluginRegisterFunc registerFunc);
};

#endif
