#ifndef TESTS_FUZZ_ZTJUSTREPLYFUZZCHECK_H
#define TESTS_FUZZ_ZTJUSTREPLYFUZZCHECK_H

// What must hold for any bytes the light box answers its status command
// with; shared by the libFuzzer target and the test that runs its seed
// corpus. Both fields are read from the reply: each ends with values or
// "ZtIOErr", never another error or a crash; a level is a whole percent from
// 0 to 999 (over 100), hours a count from 0 to 99999; a field is read only
// when its marker and one character beyond its digits are there.
// Answers an empty text when all holds, else what went wrong.

#include <cmath>
#include <cstdint>
#include <string>

#include "ZtCore/ZtError.h"
#include "ZtJustReply.h"

namespace zttest {

inline std::string CheckJustReply(const uint8_t* data, size_t size) {
  const std::string reply(reinterpret_cast<const char*>(data), size);
  auto fits = [&](const char* marker, size_t digits) {
    const size_t at = reply.find(marker);
    return at != std::string::npos && reply.size() - at > 2 + 2 * digits;
  };
  std::string problem;
  try {
    double levels[2] = {-1, -1};
    ZtJustReadLevels(reply, &levels[0], &levels[1]);
    if (!fits("<h", 3)) problem = "levels read from a reply too short";
    for (double level : levels) {
      if (level < 0 || level > 9.99 || std::fabs(level * 100 - std::round(level * 100)) > 1e-9) {
        problem = "level out of range";
      }
    }
  } catch (const ZtError& e) {
    if (e.GetErr() != ZtErr::IOErr) problem = "levels: an error other than ZtIOErr";
  }
  try {
    int hours[2] = {-1, -1};
    ZtJustReadHours(reply, &hours[0], &hours[1]);
    if (!fits("<b", 5)) problem = "hours read from a reply too short";
    for (int h : hours) {
      if (h < 0 || h > 99999) problem = "hours out of range";
    }
  } catch (const ZtError& e) {
    if (e.GetErr() != ZtErr::IOErr) problem = "hours: an error other than ZtIOErr";
  }
  return problem;
}

}  // namespace zttest

#endif
