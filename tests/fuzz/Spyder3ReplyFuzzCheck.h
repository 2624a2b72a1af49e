#ifndef TESTS_FUZZ_SPYDER3REPLYFUZZCHECK_H
#define TESTS_FUZZ_SPYDER3REPLYFUZZCHECK_H

// What must hold for any replies a Spyder 3 gives its driver; shared by the
// libFuzzer target and the test that runs its seed corpus. The input is cut
// into replies (a count byte, then that many bytes, at most what was asked),
// handed out in turn, one for each device-to-host request and each bulk
// read; a count byte of 0xFF stalls that transfer instead. Once they run out
// the device stalls. The driver starts up (revision, tables,
// identification, test measurement), measures with and without the level-2
// correction, reads the ambient light and shuts down: every entry point
// answers 0 or 1, a failure with one of the driver's errors or a masked USB
// status, never a crash or a hang. Answers an empty text when all holds,
// else what went wrong.

#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "ZtSpyder3Driver.h"
#include "ZtUSBStandIn.h"

namespace zttest {

inline std::string CheckSpyder3Replies(const uint8_t* data, size_t size) {
  ZtUSBScopedStandIn scoped;
  auto device = scoped.standIn.Attach(0x085C, 0x0300);
  ZtUSBInterfaceInfo interface;
  interface.endpoints = {{0x81, kZtUSBBulk, 64, 0}};
  device->interfaces = {interface};
  size_t at = 0;
  // The next reply into buffer (at most capacity bytes); false: stall.
  auto next = [&](void* buffer, uint32_t capacity, uint32_t* done) {
    if (at >= size || data[at] == 0xFF) {
      ++at;
      return false;
    }
    const size_t n = std::min<size_t>({data[at], size - at - 1, capacity});
    if (n) std::memcpy(buffer, data + at + 1, n);
    at += size_t(data[at]) + 1;
    *done = uint32_t(n);
    return true;
  };
  device->onControl = [&](ZtUSBDeviceRequest* request) {
    if (!(request->requestType & 0x80)) return kZtUSBSuccess;
    return next(request->data, request->length, &request->done) ? kZtUSBSuccess : kZtUSBPipeStalled;
  };
  device->onBulk = [&](uint8_t, void* buffer, uint32_t capacity, uint32_t* done) {
    return next(buffer, capacity, done) ? kZtUSBSuccess : kZtUSBPipeStalled;
  };
  const S3BeepHook beep = S3_SetBeepHook(nullptr);
  const S3SleepHook sleep = S3_SetSleepHook([](unsigned) {});

  static const std::set<int> kErrors = {kS3NotInitialized,  kS3BadArgument,       kS3LightSensorFailed,
                                        kS3DeviceNotOpened, kS3FirstReplyMissing, kS3ReplyShort,
                                        kS3CountsMissing};
  std::string problem;
  auto check = [&](const char* what, int result) {
    if (result == 1) return;
    int sysError = 0;
    const int error = S3_GetLastError(&sysError);
    const bool known =
        result == 0 && (kErrors.count(error) || (sysError == 1 && error > 0 && error <= 0x3FFF));
    if (!known)
      problem +=
          std::string(what) + " answered " + std::to_string(result) + " with " + std::to_string(error) + "; ";
  };
  S3Info info{};
  check("startup", S3_Startup(&info));
  int X = 0, Y = 0, Z = 0;
  check("xyz", S3_GetXYZ(60, &X, &Y, &Z));
  check("level 1", S3_GetXYZEx(1, &X, &Y, &Z, 0));
  unsigned short lux = 0;
  check("lux", S3_ReadAmbientLightLevel(&lux));
  check("sensor off", S3_WriteAmbientLightControlRegVal(0));
  check("shutdown", S3_Shutdown());
  S3_SetBeepHook(beep);
  S3_SetSleepHook(sleep);
  return problem;
}

}  // namespace zttest

#endif
