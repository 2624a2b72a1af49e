#ifndef ZTDEVICES_PLUGINS_ZTTORVIKDEVICE_ZTKV027DEVICE_H
#define ZTDEVICES_PLUGINS_ZTTORVIKDEVICE_ZTKV027DEVICE_H

#include "ZtDevices/ZtMeasDevice.h"
#include "ZtDevices/ZtPluginFrame.h"
#include "ZtMath/ZtVector.h"
#include "libTORVIK.h"

// The TORVIK colorimeter as a measuring instrument for displays (emission
// only), over the functions of libTORVIK. The library drives one device per
// process, so whether it is open is one flag for all objects of the class.
// The object has no port: the library finds the device by its USB
// description.
class ZtKV027Device : public ZtMeasDevice {
 public:
  // The last measured value starts as XYZ (0, 0, 0).
  ZtKV027Device();
  ~ZtKV027Device() override;

  // Opens the library's device and selects the built-in calibration 0; a
  // class already connected is not opened again.
  void Open() override;
  // Switches the laser off and closes the library's device.
  void Close() override;
  void SetMode(Modes mode) override;
  Modes GetMode() override;
  // The zero adjust; the device must be covered.
  void BlackCalibration() override;
  // data: the colour shown at the instrument, or none; a colour is handed to
  // the library as its hint first.
  void Measure(ZtVectorData& data) override;
  // The last measured XYZ.
  void GetData(ZtVectorData& data) override;
  void ReadWrite(const char* key, const char* in, char* out, long size) override;

  static void* New(long);
  static void RegisterModule(ZtPluginRegisterFunc registerFunc);
  static bool IsConnected() { return mConnected; }

 private:
  void AnswerCalibrationName(char* out, long size);
  void AnswerCalibrationNames(char* out, long size);
  void AnswerStatus(char* out, long size);
  static uint16_t CurrentCalibration(const char* failure);

  ZtVector mLast;
  TORVIK_MEASUREMENT mRecord{};

  static bool mConnected;
};

#endif
