#ifndef ZTDEVICES_PLUGINS_ZTVIRTUALDEVICE_ZTVIRTUALDEVICE_H
#define ZTDEVICES_PLUGINS_ZTVIRTUALDEVICE_ZTVIRTUALDEVICE_H

#include "ZtDevices/ZtMeasDevice.h"
#include "ZtDevices/ZtPluginFrame.h"
#include "ZtMath/ZtRandom.h"
#include "ZtMath/ZtVector.h"

// A colorimeter that measures a simulated display: the patch RGB it is
// shown, taken through the display's model and what the simulation files
// hold at the moment of the reading (see README.md).
class ZtVirtualDevice : public ZtMeasDevice {
 public:
  ZtVirtualDevice() = default;
  ~ZtVirtualDevice() override;

  // Checks that the display is described and its model reads; resets the
  // reading count and the noise.
  void Open() override;
  void Close() override;
  // Emission (2) only; "ZtUndefProc" for any other mode.
  void SetMode(Modes mode) override;
  Modes GetMode() override;
  // data: the patch as an RGB colour (0..255); "ZtArgErr" otherwise.
  void Measure(ZtVectorData& data) override;
  // The last reading: absolute XYZ, Y in cd/m².
  void GetData(ZtVectorData& data) override;
  void ReadWrite(const char* key, const char* in, char* out, long size) override;

  static void* New(long);
  static void RegisterModule(ZtPluginRegisterFunc registerFunc);

 private:
  int mDisplay = 0;
  long mReadings = 0;
  ZtVector mLast;
  ZtRandom mRandom{1};
  bool mOpen = false;
};

#endif
