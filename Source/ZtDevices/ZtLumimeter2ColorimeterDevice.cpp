/*
 * Builds full colour readings from a device of which only the luminance is used. Measure remembers
 * the colour passed in, and GetData joins the chromaticity of that colour with the measured Y, so
 * Measure has to run before GetData. The white set by the "White" key, or D50 without one, adapts
 * the expected colour first.
 */
#include "ZtDevices/ZtLumimeter2ColorimeterDevice.h"

#include <cstring>

#include "ZtColor/ZtCIEBaseConversion.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"

ZtLumimeter2ColorimeterDevice::~ZtLumimeter2ColorimeterDevice() = default;

void ZtLumimeter2ColorimeterDevice::Measure(ZtVectorData& data) {
  mExpected = ZtVector(data);
  ZtMeasDeviceLayer::Measure(data);
}

void ZtLumimeter2ColorimeterDevice::GetData(ZtVectorData& data) {
  ZtVector reading;
  ZtMeasDeviceLayer::GetData(reading);
  data = Transform(mExpected, reading, mWhite.GetType() == ZtSpace::XYZ ? mWhite : D50XYZ());
}

void ZtLumimeter2ColorimeterDevice::ReadWrite(const char* key, const char* in, char* out, long size) {
  if (key && std::strcmp(key, "White") == 0) {
    if (!in) ZT_THROW(ZtErr::ArgErr);
    ZtVector white;
    white.SetString(ZtString(in));
    if (white.GetDim() != 3) ZT_THROW(ZtErr::ArgErr);
    white.SetType(ZtSpace::XYZ);
    mWhite = white;
    return;
  }
  ZtMeasDeviceLayer::ReadWrite(key, in, out, size);
}

ZtVector ZtLumimeter2ColorimeterDevice::Transform(const ZtVector& expected, const ZtVector& reading,
                                                  ZtVector white) {
  const ZtDefaultColorTrafo toXYZ(expected.GetType(), ZtSpace::XYZ);
  ZtVector xyz = toXYZ.Convert(ZtSpace::XYZ, expected);
  // Adaptation type 0: X, Y and Z scaled separately.
  if (white.GetType() == ZtSpace::XYZ) xyz = ZtCIEBaseConversion::XYZ2XYZ(xyz, D50XYZ(), white);
  xyz.SetType(ZtSpace::XYZ);
  ZtVector yxy = ZtColorConversion(ZtSpace::Yxy, xyz);
  // Only Y comes from the instrument. With a D50 white, an expected XYZ of 50, 100, 50 has x 0.25
  // and y 0.5, and a measured Y of 80 gives 40, 80, 40.
  yxy[0] = reading[1];
  return ZtColorConversion(ZtSpace::XYZ, yxy);
}
