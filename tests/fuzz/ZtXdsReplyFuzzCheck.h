#ifndef TESTS_FUZZ_ZTXDSREPLYFUZZCHECK_H
#define TESTS_FUZZ_ZTXDSREPLYFUZZCHECK_H

// What must hold for any bytes the DTP94 or the Pulse answer with, or send
// as an event; shared by the libFuzzer target and the test that runs its
// seed corpus. A DTP94 reading is three finite numbers or
// "ZtIllegalMeasurementData"; a Pulse record gives 36 reflectances from 0
// to 2 or that error when it is short; a strip list for "Sync" either flags
// strips inside 0 to 999 only, or raises "ZtIndexError" ("ZtBufferTooSmall"
// for a reply the buffer cannot hold); an event returns 1 and raises
// nothing. Answers an empty text when all holds, else what went wrong.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "ZtMath/ZtVector.h"
#include "ZtOptixDevice.h"
#include "ZtPulseDevice.h"
#include "support/ZtVendorSDKSimulators.h"

namespace zttest {

inline std::string CheckXdsReply(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::string problem;
  try {
    const ZtVector Yxy = ZtOptixDevice::ParseReading(bytes.data(), static_cast<int>(bytes.size()));
    for (int i = 0; i < 3; ++i) {
      if (!std::isfinite(Yxy[i])) problem = "a reading that is not finite";
    }
  } catch (const ZtError& e) {
    if (e.GetErr() != ZtErr::IllegalMeasurementData) problem = "reading: an error other than 28";
  }
  SimulatedXds xds;
  ZtPulseDevice pulse;
  try {
    const ZtVector spectrum =
        pulse.String2Vector(ZtString(bytes.data(), static_cast<long>(bytes.size()), true));
    if (size < 62 || spectrum.GetDim() != 36) problem = "a spectrum from a short record";
    for (int i = 0; i < spectrum.GetDim(); ++i) {
      if (!(spectrum[i] >= 0 && spectrum[i] < 2)) problem = "a reflectance outside 0 to 2";
    }
  } catch (const ZtError& e) {
    if (e.GetErr() != ZtErr::IllegalMeasurementData || size >= 62) problem = "record: unexpected error";
  }
  try {
    pulse.Open();
    xds.Answer("01TT", bytes);
    xds.Answer("00GM", bytes);
    char out[8192];
    pulse.ReadWrite("Sync", nullptr, out, sizeof(out));
    pulse.ReadWrite("Strips", nullptr, out, sizeof(out));
    const std::string strips(out);
    size_t start = 0;
    while (start < strips.size()) {
      const long strip = std::strtol(strips.c_str() + start + 1, nullptr, 10);
      if (strips[start] != ' ' || strip < 0 || strip > 999) problem = "a strip outside 0 to 999";
      const size_t next = strips.find(' ', start + 1);
      start = next == std::string::npos ? strips.size() : next;
    }
  } catch (const ZtError& e) {
    if (e.GetErr() != ZtErr::IndexError && e.GetErr() != ZtErr::BufferTooSmall)
      problem = "sync: unexpected error";
  }
  const _tagEventstruct event{2, bytes.data(), static_cast<unsigned long>(bytes.size())};
  try {
    if (pulse.OnEvent(&event) != 1) problem = "an event answered other than 1";
  } catch (...) {
    problem = "an event raised";
  }
  return problem;
}

}  // namespace zttest

#endif
