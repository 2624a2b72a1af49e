/*
 * Takes averaged light readings from a measuring device and passes text commands to it. Each
 * reading is one Measure followed by GetData, and is converted to XYZ so that its brightness can
 * be judged. The running XYZ sum decides when to stop, while the result is averaged from the
 * stored readings.
 */
#include "ZtDevices/ZtMeasDeviceTools.h"

#include <algorithm>
#include <vector>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtDevices/ZtMeasDevice.h"

namespace {

// Below this XYZ component a reading counts as dark.
constexpr double kBrightEnough = 3.0;
constexpr int kMaxFurtherReadings = 10;

ZtVector ReadOnce(ZtMeasDevice& device, const ZtVector& colour) {
  ZtVector expected(colour);
  device.Measure(expected);
  ZtVector reading;
  device.GetData(reading);
  return reading;
}

ZtVector ToXYZ(const ZtVector& reading) {
  const ZtDefaultColorTrafo toXYZ(reading.GetType(), ZtSpace::XYZ);
  ZtVector xyz = toXYZ.Convert(ZtSpace::XYZ, reading);
  xyz.SetType(ZtSpace::XYZ);
  return xyz;
}

double SmallestOf3(const ZtVector& xyz) {
  return std::min({xyz[0], xyz[1], xyz[2]});
}

}  // namespace

ZtVector ZtMeasDeviceTools::MeasureEmission(ZtMeasDevice* device, const ZtVector& colour, int count,
                                            int skipFirst) {
  if (!device) ZT_THROW(ZtErr::ArgErr);
  std::vector<ZtVector> readings{ReadOnce(*device, colour)};
  const bool spectral = ZtColorType::IsSpectralSpace(readings.front().GetType());
  ZtVector sum = ToXYZ(readings.front());
  const double firstSmallest = SmallestOf3(sum);

  const int further = count != 0 ? count - 1 : kMaxFurtherReadings;
  for (int i = 0; i < further; ++i) {
    // The test looks at the smallest component of the sum, not of one reading. If each reading has
    // 0.5 there, the sum reaches 3.5 after seven; the first is then dropped as dark and six are
    // averaged.
    if (count == 0 && SmallestOf3(sum) > kBrightEnough) break;
    readings.push_back(ReadOnce(*device, colour));
    sum = sum + ToXYZ(readings.back());
  }

  size_t first = 0;
  if ((count > 1 && skipFirst == 1) ||
      (count == 0 && firstSmallest < kBrightEnough && readings.size() >= 2)) {
    first = 1;
  }
  ZtVector mean;
  for (size_t i = first; i < readings.size(); ++i) {
    const ZtVector value = spectral ? readings[i] : ToXYZ(readings[i]);
    mean = i == first ? value : mean + value;
  }
  return mean / static_cast<double>(readings.size() - first);
}

ZtString ZtMeasDeviceTools::Ask(ZtMeasDevice* device, const char* key, long size, const char* in) {
  std::vector<char> out(static_cast<size_t>(size), '\0');
  device->ReadWrite(key, in, out.data(), size);
  // A reply that fills the buffer loses its last character here: with size 4, ABCD comes back as
  // ABC.
  out.back() = '\0';
  return ZtString(out.data());
}
