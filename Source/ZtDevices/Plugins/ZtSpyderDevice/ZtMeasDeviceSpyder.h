#ifndef ZTDEVICES_PLUGINS_ZTSPYDERDEVICE_ZTMEASDEVICESPYDER_H
#define ZTDEVICES_PLUGINS_ZTSPYDERDEVICE_ZTMEASDEVICESPYDER_H

#include "ZtDevices/ZtMeasDevice.h"
#include "ZtDevices/ZtPluginFrame.h"
#include "ZtMath/ZtVector.h"

// The Spyder 2 colorimeter through its vendor library (ZtSpyderSDK.h), for
// LCD or CRT displays: emission only, XYZ in cd/m². The measuring period is
// the display's refresh rate in whole hertz (60 .. 120), fixed by the first
// black calibration or measurement. A library result other than 1 raises
// that result as the code with the text "rVal"; a result of 0 raises
// "ZtMeasDeviceNotFound" (39) on opening and "ZtMeasureCommunicationError"
// (60) while measuring, with the result in the text.
class ZtMeasDeviceSpyder : public ZtMeasDevice {
 public:
  // displayType: 2 LCD, 1 CRT.
  explicit ZtMeasDeviceSpyder(int displayType);
  ~ZtMeasDeviceSpyder() override;

  int GetPort() override;
  // Starts the library, trying once more when the first start fails.
  void Open() override;
  void Close() override;
  // 2 only; "ZtUndefProc" otherwise.
  void SetMode(Modes mode) override;
  Modes GetMode() override;
  // Fixes the measuring period and selects the display type's calibration.
  void BlackCalibration() override;
  void WhiteCalibration() override;
  // One to five periods by the expected colour (data).
  void Measure(ZtVectorData& data) override;
  void GetData(ZtVectorData& data) override;
  void ReadWrite(const char* key, const char* in, char* out, long size) override;

  static void* NewLCD(long);
  static void* NewCRT(long);
  static void RegisterModules(ZtPluginRegisterFunc registerFunc);

 private:
  // The refresh rate the library reports, in whole hertz limited to
  // 60 .. 120; 60 when it reports none.
  int RefreshPeriod();

  ZtVector mLast;
  int mPeriod = -1;
  int mDisplayType;
  bool mOpen = false;
};

#endif
