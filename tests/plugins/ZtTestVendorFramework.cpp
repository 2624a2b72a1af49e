// A stand-in vendor framework for the vendor-SDK layer's binding tests:
// copied into a temporary application layout as "i1d3SDK.framework" and as
// "XDSIII.framework", it exports part of each call table by its plain name:
// an i1Display 3 that measures (1, 2, 3) and has no serial-number call, and
// a DTP94 that answers its reading command and has no listener calls. It
// prints the support folder it is given.
#include <cstdio>
#include <cstring>

#include "ZtCore/ZtExport.h"
#include "ZtXdsFramework.h"
#include "Zti1d3SDK.h"

namespace {

char gInstrument;

}  // namespace

extern "C" {

ZT_EXPORT int i1d3GetDeviceHandle(unsigned int, i1d3Handle* handle) {
  *handle = &gInstrument;
  return 0;
}

ZT_EXPORT int i1d3DeviceOpen(i1d3Handle handle) {
  return handle == &gInstrument ? 0 : 1;
}

ZT_EXPORT int i1d3SetSupportFilePath(i1d3Handle, const char* folder) {
  std::printf("sdk support %s\n", folder);
  return 0;
}

ZT_EXPORT int i1d3GetCalibrationList(i1d3Handle, int* count, i1d3CALIBRATION_ENTRY*** list) {
  *count = 0;
  *list = nullptr;
  return 0;
}

ZT_EXPORT int i1d3ReadDiffuserPosition(i1d3Handle, unsigned char* position) {
  *position = 0;
  return 0;
}

ZT_EXPORT int i1d3MeasureXYZ(i1d3Handle, double xyz[3]) {
  xyz[0] = 1;
  xyz[1] = 2;
  xyz[2] = 3;
  return 0;
}

ZT_EXPORT XdsHandle CreateUSBConnection(unsigned short product, const char*, int, int) {
  return product == 0xD094 ? &gInstrument : nullptr;
}

ZT_EXPORT bool Connect(XdsHandle handle) {
  return handle == &gInstrument;
}

ZT_EXPORT bool Disconnect(XdsHandle) {
  return true;
}

ZT_EXPORT void DestroyConnection(XdsHandle) {}

ZT_EXPORT bool SetMsgTimeout(XdsHandle, int) {
  return true;
}

ZT_EXPORT bool SendAndReceive(XdsHandle, const char* command, int length, int, int, char* reply, int capacity,
                              int, int* replyLength, unsigned long* status) {
  const char* answer =
      std::strncmp(command, "0301RM", static_cast<size_t>(length)) == 0 ? "Y12.5 x0.3127 y0.3290" : "";
  const int n = static_cast<int>(std::strlen(answer));
  if (n > capacity) return false;
  std::memcpy(reply, answer, static_cast<size_t>(n));
  *replyLength = n;
  *status = 0;
  return true;
}

}  // extern "C"
