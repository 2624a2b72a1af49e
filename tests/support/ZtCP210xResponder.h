#ifndef TESTS_SUPPORT_ZTCP210XRESPONDER_H
#define TESTS_SUPPORT_ZTCP210XRESPONDER_H

// A CP210x USB-to-UART bridge played on the USB stand-in: its vendor
// requests, baud state, a properties record with a settable transmit queue,
// a comm status whose output queue drains as it is polled, and bulk data both
// ways. Free of GoogleTest, so the stand-in bridge library uses it too.

#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "ZtUSBStandIn.h"

namespace zttest {

struct CP210xRequest {
  uint8_t requestType;
  uint8_t request;
  uint16_t value;
  uint16_t index;
  std::vector<uint8_t> data;  // host-to-device data
};

struct CP210xBridge {
  std::shared_ptr<ZtUSBStandInDevice> device;
  uint32_t baud = 9600;
  bool enabled = false;
  uint32_t maxTxQueue = 64;
  uint32_t outQueue = 0;          // bytes the bridge has not passed on yet
  uint32_t drainPerPoll = 4096;   // bytes it passes on per comm-status query
  std::vector<uint8_t> received;  // bytes of the bulk writes
  std::vector<uint32_t> writes;   // size of each bulk write
  // What each bulk read returns, in turn; when none is left a read answers
  // emptyReadStatus with no bytes.
  std::deque<std::vector<uint8_t>> toHost;
  int emptyReadStatus = kZtUSBSuccess;
  int bulkOutStatus = kZtUSBSuccess;
  std::map<uint8_t, int> failRequest;  // request code -> status it answers
  // The device is removed at this comm-status query (1 = the first); 0: never.
  int removeAtStatusQuery = 0;
  int statusQueries = 0;
  std::vector<CP210xRequest> requests;

  std::vector<uint8_t> RequestCodes() const {
    std::vector<uint8_t> codes;
    for (const CP210xRequest& request : requests) codes.push_back(request.request);
    return codes;
  }
};

inline void PutLE32(uint32_t value, uint8_t* wire) {
  for (int i = 0; i < 4; ++i) wire[i] = uint8_t(value >> (8 * i));
}

inline int CP210xAnswer(CP210xBridge& bridge, ZtUSBDeviceRequest* request) {
  CP210xRequest logged{request->requestType, request->request, request->value, request->index, {}};
  auto* data = static_cast<uint8_t*>(request->data);
  if (!(request->requestType & 0x80) && data) logged.data.assign(data, data + request->length);
  bridge.requests.push_back(logged);
  if (request->request == 0x10 && ++bridge.statusQueries == bridge.removeAtStatusQuery) {
    bridge.device->Remove();
    return kZtUSBNoDevice;
  }
  if (auto fail = bridge.failRequest.find(request->request); fail != bridge.failRequest.end())
    return fail->second;
  switch (request->request) {
    case 0x00:
      bridge.enabled = request->value == 1;
      return kZtUSBSuccess;
    case 0x11:
    case 0x12:
    case 0x13:
      return kZtUSBSuccess;
    case 0x1E:
      bridge.baud = data[0] | (data[1] << 8) | (data[2] << 16) | (uint32_t(data[3]) << 24);
      return kZtUSBSuccess;
    case 0x1D:
      PutLE32(bridge.baud, data);
      request->done = 4;
      return kZtUSBSuccess;
    case 0x14:
      std::memset(data, 0, 16);
      request->done = 16;
      return kZtUSBSuccess;
    case 0x0F: {
      // The real chip answers its 66-byte record, not the 256 asked for.
      std::memset(data, 0, request->length);
      data[0] = 66;
      PutLE32(bridge.maxTxQueue, data + 12);
      PutLE32(bridge.maxTxQueue, data + 16);
      PutLE32(921600, data + 20);
      request->done = 66;
      return kZtUSBSuccess;
    }
    case 0x10: {
      std::memset(data, 0, 19);
      PutLE32(bridge.outQueue, data + 12);
      bridge.outQueue -= std::min(bridge.outQueue, bridge.drainPerPoll);
      request->done = 19;
      return kZtUSBSuccess;
    }
    default:
      return kZtUSBPipeStalled;
  }
}

inline int CP210xBulk(CP210xBridge& bridge, uint8_t endpoint, void* data, uint32_t size, uint32_t* done) {
  if (!(endpoint & 0x80)) {
    if (bridge.bulkOutStatus != kZtUSBSuccess) return bridge.bulkOutStatus;
    auto* bytes = static_cast<uint8_t*>(data);
    bridge.received.insert(bridge.received.end(), bytes, bytes + size);
    bridge.writes.push_back(size);
    bridge.outQueue += size;
    *done = size;
    return kZtUSBSuccess;
  }
  if (size == 0) return kZtUSBSuccess;
  if (bridge.toHost.empty()) return bridge.emptyReadStatus;
  std::vector<uint8_t>& chunk = bridge.toHost.front();
  const uint32_t n = std::min<uint32_t>(size, uint32_t(chunk.size()));
  std::memcpy(data, chunk.data(), n);
  chunk.erase(chunk.begin(), chunk.begin() + n);
  if (chunk.empty()) bridge.toHost.pop_front();
  *done = n;
  return kZtUSBSuccess;
}

// Attaches a CP210x bridge (10c4:ea60, one interface with bulk endpoints
// 0x01 out and 0x81 in of 64 bytes) to the stand-in.
inline std::shared_ptr<CP210xBridge> AttachCP210x(ZtUSBStandIn& standIn) {
  auto bridge = std::make_shared<CP210xBridge>();
  bridge->device = standIn.Attach(0x10C4, 0xEA60);
  ZtUSBInterfaceInfo interface;
  interface.number = 0;
  interface.endpoints = {{0x01, kZtUSBBulk, 64, 0}, {0x81, kZtUSBBulk, 64, 0}};
  bridge->device->interfaces = {interface};
  CP210xBridge* state = bridge.get();
  bridge->device->onControl = [state](ZtUSBDeviceRequest* request) { return CP210xAnswer(*state, request); };
  bridge->device->onBulk = [state](uint8_t endpoint, void* data, uint32_t size, uint32_t* done) {
    return CP210xBulk(*state, endpoint, data, size, done);
  };
  return bridge;
}

}  // namespace zttest

#endif
