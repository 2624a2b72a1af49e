#ifndef TESTS_FUZZ_CP210XREPLYFUZZCHECK_H
#define TESTS_FUZZ_CP210XREPLYFUZZCHECK_H

// What must hold for any replies a CP210x bridge gives the bridge class;
// shared by the libFuzzer target and the test that runs its seed corpus.
// The input is cut into replies (a status byte, a count byte below 80, then
// that many bytes) that the USB stand-in hands out in turn, to control
// requests and bulk reads alike; a status byte divisible by 7 makes that
// transfer fail, and once the replies run out the device answers nothing.
// The class reads its records, sends 100 bytes and reads 70 and then 3:
// every call ends with a status, never a crash or a hang; a read never
// reports more than it was asked for; a full read reports success; the
// padding of the bulk pipe stays below 512. Answers an empty text when all
// holds, else what went wrong.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Rv_USB_Wrapper.h"
#include "TnCp2101.h"
#include "ZtSystem/ZtSystem.h"
#include "ZtUSBStandIn.h"

namespace zttest {

struct CP210xReplyScript {
  struct Reply {
    uint8_t status;
    std::vector<uint8_t> bytes;
  };
  std::vector<Reply> replies;
  size_t next = 0;

  int Answer(void* data, uint32_t size, uint32_t* done) {
    *done = 0;
    if (next >= replies.size()) return kZtUSBSuccess;
    const Reply& reply = replies[next++];
    if (reply.status % 7 == 0) return reply.status % 2 ? kZtUSBTimeout : kZtUSBPipeStalled;
    const uint32_t n = std::min<uint32_t>(size, uint32_t(reply.bytes.size()));
    if (n) std::memcpy(data, reply.bytes.data(), n);
    *done = n;
    return kZtUSBSuccess;
  }
};

inline std::string CheckCP210xReplies(const uint8_t* data, size_t size) {
  const ZtSystem::SleepFunc sleep = ZtSystem::SetSleepFunc([](unsigned long) {});
  auto script = std::make_shared<CP210xReplyScript>();
  for (size_t at = 0; at + 1 < size;) {
    const size_t n = std::min<size_t>(data[at + 1] % 80, size - at - 2);
    script->replies.push_back({data[at], std::vector<uint8_t>(data + at + 2, data + at + 2 + n)});
    at += n + 2;
  }
  ZtUSBScopedStandIn scoped;
  auto device = scoped.standIn.Attach(0x10C4, 0xEA60);
  ZtUSBInterfaceInfo interface;
  interface.endpoints = {{0x01, kZtUSBBulk, 64, 0}, {0x81, kZtUSBBulk, 64, 0}};
  device->interfaces = {interface};
  device->onControl = [script](ZtUSBDeviceRequest* request) -> int {
    if (!(request->requestType & 0x80)) return kZtUSBSuccess;
    uint32_t done = 0;
    const int status = script->Answer(request->data, request->length, &done);
    request->done = done;
    return status;
  };
  device->onBulk = [script](uint8_t endpoint, void* bytes, uint32_t count, uint32_t* done) -> int {
    if (!(endpoint & 0x80)) {
      *done = count;
      return kZtUSBSuccess;
    }
    return script->Answer(bytes, count, done);
  };

  std::string problem;
  {
    TnCp2101 bridge;
    Communication_Properties_Response properties;
    Serial_Status_Response status;
    Flow_Control_State_Response flow;
    unsigned long baud = 0;
    bridge.F_MCCI_GET_PROPS(&properties, 0);
    bridge.F_MCCI_GET_COMM_STATUS(&status, 0);
    bridge.F_MCCI_GET_FLOW(&flow, 0);
    bridge.F_MCCI_GET_BAUDRATE(&baud, 0);
    char out[100];
    std::memset(out, 'u', sizeof out);
    const int sent = bridge.SendData(out, sizeof out, 0, 40);
    if (sent > 0) problem += "send answered " + std::to_string(sent) + "; ";
    for (unsigned long wanted : {70ul, 3ul}) {
      std::vector<char> in(wanted + 8, 0);
      unsigned long length = wanted;
      const int result = bridge.ReadData(in.data(), &length, 0, 30);
      if (length > wanted) problem += "read reported " + std::to_string(length) + " bytes; ";
      if (result == 0 && length != wanted) problem += "full read reported short; ";
      if (result != 0 && result != -4) problem += "read answered " + std::to_string(result) + "; ";
      Rv_USB_DeviceWrapper* wrapper = bridge.UsbWrapper().DeviceAtIndex(0);
      if (wrapper && wrapper->PaddingBufCountAtInterfaceIndex(0) > 511) problem += "padding overflow; ";
    }
  }
  ZtSystem::SetSleepFunc(sleep);
  return problem;
}

}  // namespace zttest

#endif
