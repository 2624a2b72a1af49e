#ifndef ZTDEVICES_ZTLUMIMETER2COLORIMETERDEVICE_H
#define ZTDEVICES_ZTLUMIMETER2COLORIMETERDEVICE_H

#include "ZtDevices/ZtMeasDeviceLayer.h"
#include "ZtMath/ZtVector.h"

// Lets a meter that measures luminance only stand in for a colorimeter: the
// chromaticity comes from the colour expected at the instrument (adapted to
// the white set with the key "White"), the luminance from the meter.
class ZtLumimeter2ColorimeterDevice : public ZtMeasDeviceLayer {
 public:
  explicit ZtLumimeter2ColorimeterDevice(ZtMeasDevice* device) : ZtMeasDeviceLayer(device) {}
  ~ZtLumimeter2ColorimeterDevice() override;

  // Keeps data as the expected colour, then lets the meter measure.
  void Measure(ZtVectorData& data) override;
  // The expected colour's chromaticity with the meter's Y.
  void GetData(ZtVectorData& data) override;
  // "White" (in: a vector's text) sets the white point; other keys go to
  // the meter.
  void ReadWrite(const char* key, const char* in, char* out, long size) override;

  // expected in XYZ, adapted from D50 to white when white is XYZ, with Y
  // replaced by the reading's Y (element 1).
  static ZtVector Transform(const ZtVector& expected, const ZtVector& reading, ZtVector white);

 private:
  ZtVector mWhite;
  ZtVector mExpected;
};

#endif
