#ifndef ZTDEVICES_PLUGINS_ZTSPYDER4DEVICE_ZTSPYDER4DEVICE_H
#define ZTDEVICES_PLUGINS_ZTSPYDER4DEVICE_ZTSPYDER4DEVICE_H

#include "ZtCore/ZtString.h"
#include "ZtDevices/ZtMeasDevice.h"
#include "ZtDevices/ZtPluginFrame.h"
#include "ZtMath/ZtVector.h"

// The Spyder 4 colorimeter through its vendor library (ZtDccmtrSDK.h):
// emission (2) and ambient light (4), one of the instrument's seven display
// calibrations, and its LED. XYZ in cd/m² (ambient: Y in lux).
class ZtSpyder4Device : public ZtMeasDevice {
 public:
  ZtSpyder4Device();
  ~ZtSpyder4Device() override;

  // Starts the library ("ZtMeasDeviceNotFound" when it cannot), sends the
  // LED state and applies the selected calibration; nothing when open.
  void Open() override;
  // Switches the LED off and shuts the library down.
  void Close() override;
  // 2 and 4; "ZtIllegalMeasureMode" otherwise.
  void SetMode(Modes mode) override;
  Modes GetMode() override;
  void BlackCalibration() override;
  void Measure(ZtVectorData& data) override;
  void GetData(ZtVectorData& data) override;
  void ReadWrite(const char* key, const char* in, char* out, long size) override;

  // Applies the selected calibration once while open; "ZtCalibrationFailed"
  // when the library refuses it.
  virtual void Calibration();
  // One to three seconds by the expected colour (data); a reading with an
  // empty component of a colour brighter than black is taken once more
  // after a second. Failures: "ZtMeasureCommunicationError".
  virtual void MeasureEmission(ZtVectorData& data);
  // The sensor powered for a second, read, and powered down: (0, lux, 0).
  // Failures: "ZtMeasureCommunicationError" with GetErrorStr as text.
  virtual void MeasureAmbient(ZtVectorData& data);
  // Sent only while open: mode 0 off, 1 on with the value, 2 on with 0.
  virtual void SetLED(bool on, unsigned short value);
  // The calibration's name; empty outside 0 to 6.
  virtual ZtString GetDeviceCalibrationName(int index);
  // The library's detailed error: "err 0x%08X, sysErr %d".
  virtual ZtString GetErrorStr();

  static void* New(long);
  static void RegisterModule(ZtPluginRegisterFunc registerFunc);

 private:
  void SelectCalibration(const char* in);
  void StoreLED(const char* in);

  int mCalibration = 1;
  bool mCalibrationApplied = false;
  ZtVector mLast;
  int mBase = 60;  // sixtieths of a second: the shortest measuring time
  bool mOpen = false;
  bool mLEDOn = false;
  unsigned short mLEDValue = 0;
  Modes mMode = kEmission;
  unsigned char mInfo[12] = {};
};

#endif
