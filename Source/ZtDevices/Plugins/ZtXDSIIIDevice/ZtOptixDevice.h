#ifndef ZTDEVICES_PLUGINS_ZTXDSIIIDEVICE_ZTOPTIXDEVICE_H
#define ZTDEVICES_PLUGINS_ZTXDSIIIDEVICE_ZTOPTIXDEVICE_H

#include "XdsConnection.h"
#include "ZtDevices/ZtMeasDevice.h"
#include "ZtDevices/ZtPluginFrame.h"
#include "ZtMath/ZtVector.h"

// The DTP94 colorimeter through the XDS framework: emission only; its
// readings are Yxy.
class ZtOptixDevice : public ZtMeasDevice {
 public:
  enum MonitorType : int { kCRT = 1, kLCD = 2 };

  ZtOptixDevice();
  ~ZtOptixDevice() override;

  // Up to three connection attempts; "ZtMeasDeviceNotFound" after three
  // failures.
  void Open() override;
  void Close() override;
  // 2 only; "ZtIllegalMeasureMode" otherwise.
  void SetMode(Modes mode) override;
  Modes GetMode() override;
  // Sends "CO"; "ZtCalibrationFailed" when the exchange fails.
  void BlackCalibration() override;
  // Reads Y, x and y from the instrument's reply; data is not changed.
  void Measure(ZtVectorData& data) override;
  void GetData(ZtVectorData& data) override;
  void ReadWrite(const char* key, const char* in, char* out, long size) override;

  // Stores the type and tells a connected instrument.
  virtual void SetMonitorType(int type);

  static void* New(long);
  static void RegisterModule(ZtPluginRegisterFunc registerFunc);

  // The Yxy value of a reply: the number right after the first 'Y', 'x' and
  // 'y'; "ZtIllegalMeasurementData" when one is missing or not a finite
  // number.
  static ZtVector ParseReading(const char* reply, int length);

 protected:
  ZtVector mLast;
  XdsConnection mConnection;
  int mMonitorType = kLCD;
  unsigned short mProduct = 0xD094;
};

// The DTP94 on a CRT.
class ZtOptixCRTDevice : public ZtOptixDevice {
 public:
  ZtOptixCRTDevice() { mMonitorType = kCRT; }
  static void* New(long);
  static void RegisterModule(ZtPluginRegisterFunc registerFunc);
};

#endif
