#ifndef ZTDEVICES_ZTMEASDEVICETOOLS_H
#define ZTDEVICES_ZTMEASDEVICETOOLS_H

#include "ZtCore/ZtString.h"
#include "ZtMath/ZtVector.h"

class ZtMeasDevice;

namespace ZtMeasDeviceTools {

// The averaged emission reading of device for colour (handed to each
// Measure as the expected colour). count readings (skipFirst 1 drops the
// first of several); count 0 reads until the XYZ sum is bright enough, at
// most 11 times, and drops an unsettled dark first reading. Spectral
// readings average as spectra, others as XYZ.
ZtVector MeasureEmission(ZtMeasDevice* device, const ZtVector& colour, int count, int skipFirst);

// The device's answer to key (with input text in) through a reply buffer of
// size bytes that is empty before the call.
ZtString Ask(ZtMeasDevice* device, const char* key, long size, const char* in = "");

}  // namespace ZtMeasDeviceTools

#endif
