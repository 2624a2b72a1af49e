#ifndef ZTDEVICES_PLUGINS_ZTSPYDERDEVICE_ZTMEASDEVICESPYDER3_H
#define ZTDEVICES_PLUGINS_ZTSPYDERDEVICE_ZTMEASDEVICESPYDER3_H

#include "ZtDevices/ZtMeasDevice.h"
#include "ZtDevices/ZtPluginFrame.h"
#include "ZtMath/ZtVector.h"

// The Spyder 3 colorimeter through its USB driver (ZtSpyder3Driver.h):
// emission (2) and ambient light (4), XYZ in cd/m² (ambient: Y in lux).
// A driver failure on opening raises "ZtMeasDeviceNotFound" (39), one while
// measuring "ZtMeasureCommunicationError" (60), each with the driver's
// result, last error and system-error flag in its text.
class ZtMeasDeviceSpyder3 : public ZtMeasDevice {
 public:
  ZtMeasDeviceSpyder3();
  ~ZtMeasDeviceSpyder3() override;

  int GetPort() override;
  // Starts the driver; nothing when open.
  void Open() override;
  void Close() override;
  // 2 and 4; "ZtIllegalMeasureMode" otherwise.
  void SetMode(Modes mode) override;
  Modes GetMode() override;
  void BlackCalibration() override;
  void WhiteCalibration() override;
  // By the mode: MeasureEmission or MeasureAmbient.
  void Measure(ZtVectorData& data) override;
  void GetData(ZtVectorData& data) override;
  void ReadWrite(const char* key, const char* in, char* out, long size) override;

  // One to three seconds by the expected colour (data); a reading with an
  // empty component of a colour brighter than black is taken once more
  // after a second.
  virtual void MeasureEmission(ZtVectorData& data);
  // The sensor powered for a second, read, and powered down: (0, lux, 0).
  virtual void MeasureAmbient(ZtVectorData& data);

  static void* New(long);
  static void RegisterModule(ZtPluginRegisterFunc registerFunc);

 private:
  ZtVector mLast;
  int mBase = 60;  // sixtieths of a second: the shortest measuring time
  bool mOpen = false;
  Modes mMode = kEmission;
};

#endif
