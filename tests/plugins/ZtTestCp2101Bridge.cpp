// The stand-in bridge library of the CP2101 stream's tests: the bridge
// library's functions over the USB stand-in with CP210x responders, installed
// when the library loads. ZT_TEST_CP210X_BRIDGES sets how many bridges are
// attached (1 by default); ZT_TEST_CP210X_FAULT=bulk-out makes the bulk
// writes fail, ZT_TEST_CP210X_FAULT=enable the enable request. Waits return at once. "ZtTestCp2101BridgeLog"
// answers the requests the bridges received, one line per bridge ("<bridge>: <request code>[=<baud>] ..."),
// and the bytes they were sent. ZT_TEST_CP210X_PEER=sorn puts a Sorn
// controller board (support/ZtSornBoard.h) behind each bridge instead of the
// fixed "OK\r": its rate ZT_TEST_SORN_BAUD (115200 by default),
// ZT_TEST_SORN_FAULT=silent keeps it quiet, =junk-once spoils its first reply
// and sends junk after it; "ZtTestSornBoardLog" answers the
// requests the boards received.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ZtSystem/ZtSystem.h"
#include "ZtUSBStandIn.h"
#include "support/ZtCP210xResponder.h"
#include "support/ZtSornBoard.h"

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
      const char* peer = std::getenv("ZT_TEST_CP210X_PEER");
      if (peer && std::strcmp(peer, "sorn") == 0) AttachBoard(*attached.back());
    }
    ZtUSBSetBackend(&standIn);
    ZtSystem::SetSleepFunc([](unsigned long) {});
  }
  ~StandIn() { ZtUSBSetBackend(nullptr); }

  // The board answers what the bridge passes on, at the bridge's rate.
  void AttachBoard(zttest::CP210xBridge& bridge) {
    auto board = std::make_shared<zttest::SornBoard>();
    const char* baud = std::getenv("ZT_TEST_SORN_BAUD");
    board->baud = baud ? std::strtoul(baud, nullptr, 10) : 115200;
    const char* fault = std::getenv("ZT_TEST_SORN_FAULT");
    if (fault && std::strcmp(fault, "silent") == 0) board->fault = zttest::SornBoard::Fault::kSilent;
    if (fault && std::strcmp(fault, "junk-once") == 0) {
      board->fault = zttest::SornBoard::Fault::kJunkThenReply;
      board->faultCount = 1;
    }
    boards.push_back(board);
    bridge.toHost.clear();
    zttest::CP210xBridge* state = &bridge;
    auto bulk = bridge.device->onBulk;
    bridge.device->onBulk = [bulk, board, state](uint8_t endpoint, void* data, uint32_t size,
                                                 uint32_t* done) {
      const int status = bulk(endpoint, data, size, done);
      if (!(endpoint & 0x80) && status == kZtUSBSuccess) {
        const std::string reply = board->Feed(static_cast<uint8_t*>(data), *done, state->baud);
        if (!reply.empty()) state->toHost.emplace_back(reply.begin(), reply.end());
      }
      return status;
    };
  }

  ZtUSBStandIn standIn;
  std::vector<std::shared_ptr<zttest::CP210xBridge>> attached;
  std::vector<std::shared_ptr<zttest::SornBoard>> boards;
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

extern "C" __attribute__((visibility("default"))) const char* ZtTestSornBoardLog() {
  StandIn& s = Bridges();
  s.log.clear();
  for (const auto& board : s.boards) s.log += board->Log();
  return s.log.c_str();
}
