// Drives instruments of the vendor-SDK plug-ins through the frameworks
// their layer binds by name from the Frameworks folder beside the running
// program, for the layer's tests, which run it in a temporary application
// layout. Each argument is a step; each step prints lines:
//   i1d3   "xyz <X> <Y> <Z>" and "serial <answer>", or "error <code>"
//   dtp94  "framework yes|no", then "Yxy <Y> <x> <y>" or "error <code>"
#include <cstdio>
#include <string>

#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtMath/ZtVector.h"
#include "ZtOptixDevice.h"
#include "ZtXdsFramework.h"
#include "Zti1d3Device.h"

namespace {

void Measurei1d3() {
  Zti1d3Device device;
  try {
    ZtVector data;
    device.Measure(data);
    device.GetData(data);
    std::printf("xyz %g %g %g\n", data[0], data[1], data[2]);
    char serial[32] = "untouched";
    device.ReadWrite("SerialNumber", nullptr, serial, sizeof(serial));
    std::printf("serial %s\n", serial);
  } catch (const ZtError& e) {
    std::printf("error %lu\n", e.GetErr());
  }
}

void MeasureDTP94() {
  void* bundle = XdsLoadFramework();
  std::printf("framework %s\n", bundle ? "yes" : "no");
  {
    ZtOptixDevice device;
    try {
      device.Open();
      ZtVector data;
      device.Measure(data);
      device.GetData(data);
      std::printf("Yxy %g %g %g\n", data[0], data[1], data[2]);
    } catch (const ZtError& e) {
      std::printf("error %lu\n", e.GetErr());
    }
  }
  if (bundle) XdsUnLoadFramework(bundle);
}

}  // namespace

int main(int argc, char** argv) {
  gDebugLevel = -1;
  for (int i = 1; i < argc; ++i) {
    const std::string step = argv[i];
    if (step == "i1d3") Measurei1d3();
    if (step == "dtp94") MeasureDTP94();
  }
  return 0;
}
