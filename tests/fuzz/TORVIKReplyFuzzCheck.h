#ifndef TESTS_FUZZ_TORVIKREPLYFUZZCHECK_H
#define TESTS_FUZZ_TORVIKREPLYFUZZCHECK_H

// What must hold for any bytes a TORVIK colorimeter sends the device class;
// shared by the libFuzzer target and the test that runs its seed corpus.
// The input is cut into replies (a count byte, then that many bytes), handed
// out in turn, one for each request the class writes; once they run out the
// device is silent. The class opens the device (identification, extended
// identification, serial number) and sends one request of each kind: every
// call ends with a status of the protocol, never a crash or a hang, and every
// text it decodes ends within its field. Answers an empty text when all
// holds, else what went wrong.

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "CBrillox.h"
#include "ZtFTDIStandIn.h"
#include "support/ZtTORVIKSimulator.h"

namespace zttest {

inline std::string CheckTORVIKReplies(const uint8_t* data, size_t size) {
  ZtFTDIScopedStandIn scoped;
  ScopedBrilloxClock clock(scoped.standIn);
  // A silent device costs the class its whole time-out in idle polls; longer
  // steps of the clock keep those few.
  scoped.standIn.idleWait = [](unsigned ms) { ScopedBrilloxClock::Now() += 100 * ms; };
  auto device = scoped.standIn.Attach("TORVIK");
  size_t at = 0;
  device->onWrite = [&](const uint8_t*, size_t) {
    if (at >= size) return;
    const size_t n = std::min<size_t>(data[at], size - at - 1);
    device->SendToHost(std::vector<uint8_t>(data + at + 1, data + at + 1 + n));
    at += n + 1;
  };

  static const std::set<int> kStatuses = {0,   -7,  -11, -12, -13, -16, -17, -19,
                                          -23, -24, -26, -27, -28, -59, -62, -63};
  std::string problem;
  auto check = [&](const char* what, int status) {
    if (!kStatuses.count(status)) problem += std::string(what) + " answered " + std::to_string(status) + "; ";
  };
  auto ends = [&](const char* what, const char* text, size_t capacity) {
    if (!std::memchr(text, 0, capacity)) problem += std::string(what) + " has no end; ";
  };

  CBrillox brillox;
  check("open", brillox.iKV27OpenUSBPort("TORVIK"));
  ends("serial", brillox.SerialNumber(), 14);
  KV27_INTERNAL_STATE state{};
  check("results", brillox.iGetAllResults(&state));
  KV27_ACTIVE_CALIBRATION calibration{};
  check("active", brillox.iKV27GetActiveCalibration(&calibration, 1));
  ends("active name", calibration.name, 20);
  check("name", brillox.iGetCalibName(1, 3, &calibration));
  ends("name", calibration.name, 20);
  KV27_USER_CALIBRATION user{};
  check("user", brillox.iKV27RetrieveUserCalibration(&user, 8));
  ends("user name", user.name, 20);
  KV27_EXTENDED_USER_CALIBRATION extended{};
  check("extended", brillox.iChangeExtendedUserCalibration(&extended, 9, 1));
  ends("extended name", extended.name, 20);
  KV27_CHANGE_ACTIVE_COMBICAL combi{0, 0};
  check("combi", brillox.iKV27ChangeActiveCombiCal(&combi));
  unsigned int laser = 0;
  check("laser", brillox.iKV27TestLASERAvailable(&laser));
  KV27_GAIN_RELATIONS relations{};
  check("gains", brillox.iKV27ReadGainRelations(&relations));
  int ready = 0;
  check("ready", brillox.iKV27TestReadyZeroAdjustSingleSetting(&ready));
  char serial[14];
  const int status = brillox.iKV27GetSerialNumber(serial);
  check("serial", status);
  if (status == 0) ends("serial", serial, 14);
  return problem;
}

}  // namespace zttest

#endif
