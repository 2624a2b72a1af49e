#ifndef TESTS_SUPPORT_ZTINSTRUMENTTESTKIT_H
#define TESTS_SUPPORT_ZTINSTRUMENTTESTKIT_H

// Helpers of the instrument plug-ins' tests: ReadWrite answers as text and
// tables of ReadWrite calls that must fail.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZtDevices/ZtMeasDevice.h"
#include "support/ZtTestKit.h"

namespace zttest {

// The answer to key in a buffer of size bytes (at most 100); "untouched"
// when the device wrote nothing.
inline std::string InstrumentAnswer(ZtMeasDevice& device, const char* key, const char* in = nullptr,
                                    long size = 100) {
  char out[100] = "untouched";
  device.ReadWrite(key, in, out, size);
  return out;
}

// One ReadWrite call and the error it must raise; out is a buffer of 100
// bytes unless noOut.
struct ReadWriteFailure {
  const char* key;
  const char* in;
  long size;
  unsigned long code;
  bool noOut = false;
};

inline void ExpectReadWriteFailures(ZtMeasDevice& device, const std::vector<ReadWriteFailure>& cases) {
  for (const ReadWriteFailure& c : cases) {
    SCOPED_TRACE(std::string(c.key ? c.key : "(null key)") + (c.noOut ? " without out" : ""));
    char out[100] = {};
    EXPECT_ZT_ERROR(device.ReadWrite(c.key, c.in, c.noOut ? nullptr : out, c.size), c.code);
  }
}

}  // namespace zttest

#endif
