#ifndef ZTDEVICES_PLUGINS_ZTVIRTUALDEVICE_ZTVIRTUALDEVICE_H
#define ZTDEVICES_PLUGINS_ZTVIRTUALDEVICE_ZTVIRTUALDEVICE_H

#include "ZtDevices/ZtMeasDevice.h"
#include "ZtDevices/ZtPluginFrame.h"
#include "ZtMath/ZtRandom.h"
#include "ZtMath/ZtVector.h"

// A colorimeter that measures a simulated display: the patch RGB it is
// shown, taken through the display's model and what the simulation files
// hold at the moment of the reading (see README.md). In its reflectance
// modes it measures a printed chart instead: the patch's target colour,
// answered as Lab (D50).
class ZtVirtualDevice : public ZtMeasDevice {
 public:
  ZtVirtualDevice() = default;
  ~ZtVirtualDevice() override;

  // Checks that the display is described and its model reads; resets the
  // reading count and the noise.
  void Open() override;
  void Close() override;
  // Emission (2), single (1) or scanning (5) reflectance; "ZtUndefProc"
  // for any other mode.
  void SetMode(Modes mode) override;
  Modes GetMode() override;
  // Emission: data is the patch as an RGB colour (0..255). Reflectance: the
  // patch's target colour of any type the colour conversion turns into XYZ.
  // "ZtArgErr" for a colour of neither kind.
  void Measure(ZtVectorData& data) override;
  // The last reading: emission as absolute XYZ, Y in cd/m²; reflectance as
  // Lab relative to D50.
  void GetData(ZtVectorData& data) override;
  void ReadWrite(const char* key, const char* in, char* out, long size) override;

  static void* New(long);
  static void RegisterModule(ZtPluginRegisterFunc registerFunc);

 private:
  bool Reflective() const { return mMode == kSingleReflectance || mMode == kScanReflectance; }
  // Multiplies each of X, Y and Z by its own draw of the relative noise.
  void AddNoise(ZtVector& xyz, double noise);

  Modes mMode = kEmission;
  int mDisplay = 0;
  long mReadings = 0;
  ZtVector mLast;
  ZtRandom mRandom{1};
  bool mOpen = false;
};

#endif
