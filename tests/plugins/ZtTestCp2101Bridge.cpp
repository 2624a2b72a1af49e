// The stand-in bridge library of the CP2101 stream's tests: the bridge
// library's functions over the USB stand-in with CP210x responders, installed
// when the library loads. ZT_TEST_CP210X_BRIDGES sets how many bridges are
// attached (1 by default); ZT_TEST_CP210X_FAULT=bulk-out makes the bulk
// writes fail, ZT_TEST_CP210X_FAULT=enable the enable request. Waits return at once. "ZtTestCp2101BridgeLog"
// answers the requests the bridges received, one line per bridge ("<bridge>: <request code>[=<baud>] ..."),
// and the bytes they were sent.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ZtSystem/ZtSystem.h"
#include "ZtUSBStandIn.h"
#include "support/ZtCP210xResponder.h"

namespace {

struct StandIn {
  StandIn() {
    const char* count = std::getenv("ZT_TEST_CP210X_BRIDGES");
    const int bridges = count ? std::atoi(count) : 1;
    const char* fault = std::getenv("ZT_TEST_CP210X_FAULT");
    for (int i = 0; i < bridges; ++i) {
      attached.push_back(zttest::AttachCP210x(standIn));
      if (fault && std::strcmp(fault, "bulk-out") == 0) attached.back()->bulkOutStatus = kZtUSBTimeout;
      if (fault && std::strcmp(fault, "enable") == 0) attached.back()->failRequest[0x00] = kZtUSBPipeStalled;
      attached.back()->toHost = {{'O', 'K', '\r'}};
    }
    ZtUSBSetBackend(&standIn);
    ZtSystem::SetSleepFunc([](unsigned long) {});
  }
  ~StandIn() { ZtUSBSetBackend(nullptr); }

  ZtUSBStandIn standIn;
  std::vector<std::shared_ptr<zttest::CP210xBridge>> attached;
  std::string log;
};

StandIn& Bridges() {
  static StandIn standIn;
  return standIn;
}

[[maybe_unused]] const bool kInstalled = (Bridges(), true);

}  // namespace

extern "C" __attribute__((visibility("default"))) const char* ZtTestCp2101BridgeLog() {
  StandIn& s = Bridges();
  s.log.clear();
  for (size_t i = 0; i < s.attached.size(); ++i) {
    const zttest::CP210xBridge& bridge = *s.attached[i];
    s.log += std::to_string(i) + ":";
    for (const zttest::CP210xRequest& request : bridge.requests) {
      char code[32];
      if (request.request == 0x1E && request.data.size() == 4)
        snprintf(
            code, sizeof code, " %02x=%u", request.request,
            unsigned(request.data[0] | request.data[1] << 8 | request.data[2] << 16 | request.data[3] << 24));
      else
        snprintf(code, sizeof code, " %02x", request.request);
      s.log += code;
    }
    s.log += " sent=" + std::string(bridge.received.begin(), bridge.received.end()) + "\n";
  }
  return s.log.c_str();
}
