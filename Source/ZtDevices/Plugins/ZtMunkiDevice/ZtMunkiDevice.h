#ifndef ZTDEVICES_PLUGINS_ZTMUNKIDEVICE_ZTMUNKIDEVICE_H
#define ZTDEVICES_PLUGINS_ZTMUNKIDEVICE_ZTMUNKIDEVICE_H

#include "ZtDevices/ZtMeasDevice.h"
#include "ZtDevices/ZtPluginFrame.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"

// The ColorMunki spectrophotometer for emission (2) and ambient light (4).
// While an object has the instrument open, the device centre (a background
// service that may hold it too) is asked to let it go; it gets it back when
// the last open object closes. Without the device centre's functions those
// steps are skipped.
class ZtMunkiDevice : public ZtMeasDevice {
 public:
  enum Flags : unsigned { kEmissionCalibrated = 1, kAmbientCalibrated = 2 };

  // Sets openCnt to 0 and calls InitXRDC.
  ZtMunkiDevice();
  ~ZtMunkiDevice() override;

  void Open() override;
  // InitXRDC.
  void Close() override;
  // 2 and 4 are stored; other modes are ignored.
  void SetMode(Modes mode) override;
  Modes GetMode() override;
  void BlackCalibration() override;
  void WhiteCalibration() override;
  void Measure(ZtVectorData& data) override;
  void GetData(ZtVectorData& data) override;
  void ReadWrite(const char* key, const char* in, char* out, long size) override;

  virtual void CalibrateMode();
  // The reflective modes, which SetMode never admits: nothing.
  virtual void MeasureRemission();
  virtual void ScanRemission();
  virtual void MeasureEmission();
  virtual void DoOpen();
  virtual void CheckSensorPosition();

  // Registers with the device centre when not registered; otherwise undoes
  // the registration (and gives the instrument back when the last open
  // object goes).
  static void InitXRDC();
  static void DisableXRDC();
  static void RestoreXRDC();
  // MUNKI_SetOption("Reset", "All").
  static void ResetDevice();

  static void* New(long);
  static void RegisterModule(ZtPluginRegisterFunc registerFunc);

  static bool centerInited;
  static int openCnt;
  static bool centerEnable;

 private:
  // One calibration in a measurement mode; its result (0 success).
  int CalibrateIn(const char* measurementMode);
  static void UndoRegistration();

  ZtVector mLast;
  Modes mMode = kEmission;
  int mScanPosition = 0;
  ZtMatrix mScan;
  unsigned mFlags = 0;
};

#endif
