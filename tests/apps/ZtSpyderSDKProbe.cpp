// Drives the Spyder 2 and Spyder 4 through the vendor libraries their call
// tables bind by name from the running program's folder, for the tables'
// tests, which run it in a temporary folder. Each argument is a step; each
// step prints lines:
//   spyder2  "xyz <X> <Y> <Z>", or "error <code>"
//   spyder4  "xyz <X> <Y> <Z>", "serial <answer>" and "ambient error <code>",
//            or "error <code>"
#include <cstdio>
#include <string>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtMath/ZtVector.h"
#include "ZtMeasDeviceSpyder.h"
#include "ZtSpyder4Device.h"

namespace {

void PrintReading(ZtMeasDevice& device) {
  ZtVector reading;
  device.GetData(reading);
  std::printf("xyz %g %g %g\n", reading[0], reading[1], reading[2]);
}

void MeasureSpyder2() {
  ZtMeasDeviceSpyder device(2);
  try {
    device.Open();
    device.BlackCalibration();
    ZtVector white(3, ZtSpace::XYZ, 95.0, 100.0, 108.0);
    device.Measure(white);
    PrintReading(device);
  } catch (const ZtError& e) {
    std::printf("error %lu\n", e.GetErr());
  }
}

void MeasureSpyder4() {
  ZtSpyder4Device device;
  try {
    device.Open();
    ZtVector white(3, ZtSpace::XYZ, 95.0, 100.0, 108.0);
    device.Measure(white);
    PrintReading(device);
    char serial[32] = "untouched";
    device.ReadWrite("SerialNumber", nullptr, serial, sizeof(serial));
    std::printf("serial %s\n", serial);
    device.SetMode(ZtMeasDevice::kAmbient);
    device.Measure(white);
  } catch (const ZtError& e) {
    std::printf("%serror %lu\n", device.GetMode() == ZtMeasDevice::kAmbient ? "ambient " : "", e.GetErr());
  }
}

}  // namespace

int main(int argc, char** argv) {
  gDebugLevel = -1;
  for (int i = 1; i < argc; ++i) {
    const std::string step = argv[i];
    if (step == "spyder2") MeasureSpyder2();
    if (step == "spyder4") MeasureSpyder4();
  }
  return 0;
}
