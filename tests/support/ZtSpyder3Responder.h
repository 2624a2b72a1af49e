#ifndef TESTS_SUPPORT_ZTSPYDER3RESPONDER_H
#define TESTS_SUPPORT_ZTSPYDER3RESPONDER_H

// A Spyder 3 colorimeter played on the USB stand-in: its EEPROM image
// (hardware revision, calibration tables, identification), measurements
// whose counts blocks follow the pulse frequency each sensor sees over the
// requested time, the ambient-light sensor's registers, a log of the vendor
// requests, and faults on demand (failing requests, empty or short replies,
// failing bulk reads). Free of GoogleTest.

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "ZtUSBStandIn.h"

namespace zttest {

struct Spyder3Request {
  uint8_t requestType;
  uint8_t request;
  uint16_t value;
  uint16_t index;
  uint16_t length;
};

// The default tables: level 1 reads X, Y and Z from channels 1, 2 and 3
// (sensors 0, 1 and 2) at kSpyder3Set2Gain per pulse per second in set 2
// (twice that in set 1); level 2 passes them on.
constexpr float kSpyder3Set2Gain = 0.01f;

struct Spyder3Peer {
  std::shared_ptr<ZtUSBStandInDevice> device;
  std::array<uint8_t, 512> eeprom{};
  // Pulses per second each sensor (0 to 7) sees; the next measurements take
  // nextFrequencies in turn first.
  std::array<double, 8> frequencies{};
  std::deque<std::array<double, 8>> nextFrequencies;
  // Counts blocks (72 bytes) the next measurements answer as they are, before
  // any frequencies.
  std::deque<std::vector<uint8_t>> nextBlocks;
  // The light sensor: timing register (bit 4 gain, bits 0 and 1
  // integration), the two channels and the control register's writes.
  uint8_t timing = 0x02;
  uint16_t channel0 = 0;
  uint16_t channel1 = 0;
  std::vector<uint8_t> controlWrites;

  // Faults. The statuses a request code answers, in turn, before it works
  // (kZtUSBSuccess: that request works);
  // the bytes it answers in place of the length asked; the statuses of the
  // next bulk reads (no bytes); per measurement transfer (0 the first reply,
  // 1 to 9 the counts), empty reads before it and a shorter reply.
  std::map<uint8_t, std::deque<int>> requestFaults;
  std::map<uint8_t, uint16_t> replyLength;
  std::deque<int> bulkFaults;
  std::map<int, int> emptyReads;
  std::map<int, uint32_t> shortReplies;

  std::vector<Spyder3Request> requests;
  std::vector<uint32_t> measureTimes;  // microseconds, each measurement's
  // What the bulk pipe still holds: the replies of the last measurement.
  std::deque<std::vector<uint8_t>> pending;

  void SetRevision(uint16_t revision) {
    eeprom[5] = uint8_t(revision >> 8);
    eeprom[6] = uint8_t(revision);
  }
  void SetFloats(uint16_t address, const float* values, int count) {
    for (int i = 0; i < count; ++i) {
      uint32_t bits;
      std::memcpy(&bits, &values[i], 4);
      for (int b = 0; b < 4; ++b) eeprom[address + 4 * i + b] = uint8_t(bits >> (24 - 8 * b));
    }
  }
  void SetTable(uint16_t address, const std::array<float, 27>& table) {
    SetFloats(address, table.data(), 27);
  }
  // X, Y and Z (cd/m²) as the default set-2 tables read them.
  void SetXYZ(double X, double Y, double Z) {
    frequencies = {X / kSpyder3Set2Gain, Y / kSpyder3Set2Gain, Z / kSpyder3Set2Gain, 0, 0, 0, 0, 0};
  }
  std::vector<uint8_t> RequestCodes() const {
    std::vector<uint8_t> codes;
    for (const Spyder3Request& request : requests) codes.push_back(request.request);
    return codes;
  }

  // The counts block of a measurement of us microseconds: per sensor the
  // pulses counted, the time stamps (in 8/65 microseconds) of the first and
  // the last.
  static std::vector<uint8_t> CountsBlock(const std::array<double, 8>& f, uint32_t us) {
    std::vector<uint8_t> block(72, 0);
    auto put = [&](int group, int sensor, uint32_t value) {
      for (int b = 0; b < 3; ++b) block[size_t(24 * group + 3 * sensor + b)] = uint8_t(value >> (8 * b));
    };
    for (int p = 0; p < 8; ++p) {
      if (f[size_t(p)] <= 0) continue;
      const uint32_t pulses = uint32_t(std::floor(f[size_t(p)] * us / 1e6)) + 1;
      const uint32_t start = 1000 + uint32_t(p);
      const double span = (pulses - 1) / f[size_t(p)] * 1e6 * 8 / 65;
      put(0, p, start + uint32_t(std::lround(span)));
      put(1, p, start);
      put(2, p, pulses);
    }
    return block;
  }

  int Answer(ZtUSBDeviceRequest* request) {
    requests.push_back(
        {request->requestType, request->request, request->value, request->index, request->length});
    auto faults = requestFaults.find(request->request);
    if (faults != requestFaults.end() && !faults->second.empty()) {
      const int status = faults->second.front();
      faults->second.pop_front();
      if (status != kZtUSBSuccess) return status;
    }
    auto* data = static_cast<uint8_t*>(request->data);
    uint32_t done = request->length;
    switch (request->request) {
      case 0xC4:
        for (uint32_t i = 0; i < request->length; ++i)
          data[i] = request->value + i < eeprom.size() ? eeprom[request->value + i] : 0;
        break;
      case 0xF0:
      case 0xF1: {
        const uint16_t channel = request->request == 0xF0 ? channel0 : channel1;
        uint8_t bytes[2] = {uint8_t(channel >> 8), uint8_t(channel)};
        std::memcpy(data, bytes, std::min<size_t>(2, request->length));
        done = std::min<uint32_t>(2, request->length);
        break;
      }
      case 0xF4:
        if (request->length >= 1) data[0] = timing;
        done = std::min<uint32_t>(1, request->length);
        break;
      case 0xF3:
        controlWrites.push_back(uint8_t(request->value));
        done = 0;
        break;
      case 0xC1:
        StartMeasurement(uint32_t(request->value & 0xFF) << 16 | uint32_t(request->value >> 8) << 8 |
                         (request->index & 0xFF));
        break;
      default:
        return kZtUSBPipeStalled;
    }
    auto length = replyLength.find(request->request);
    request->done = length != replyLength.end() ? std::min<uint32_t>(length->second, done) : done;
    return kZtUSBSuccess;
  }

  void StartMeasurement(uint32_t us) {
    measureTimes.push_back(us);
    std::array<double, 8> f = frequencies;
    std::vector<uint8_t> block;
    if (!nextBlocks.empty()) {
      block = nextBlocks.front();
      nextBlocks.pop_front();
    } else {
      if (!nextFrequencies.empty()) {
        f = nextFrequencies.front();
        nextFrequencies.pop_front();
      }
      block = CountsBlock(f, us);
    }
    pending.clear();
    for (int transfer = 0; transfer < 10; ++transfer) {
      for (int i = 0; i < emptyReads[transfer]; ++i) pending.emplace_back();
      std::vector<uint8_t> reply(8, 0);
      if (transfer > 0) std::memcpy(reply.data(), block.data() + 8 * (transfer - 1), 8);
      if (shortReplies.count(transfer)) reply.resize(shortReplies[transfer]);
      pending.push_back(reply);
    }
  }

  int Bulk(uint8_t endpoint, void* data, uint32_t size, uint32_t* done) {
    if (!(endpoint & 0x80)) return kZtUSBPipeStalled;
    if (!bulkFaults.empty()) {
      const int status = bulkFaults.front();
      bulkFaults.pop_front();
      return status;
    }
    if (pending.empty()) return kZtUSBTimeout;
    const std::vector<uint8_t> reply = pending.front();
    pending.pop_front();
    *done = std::min<uint32_t>(size, uint32_t(reply.size()));
    std::memcpy(data, reply.data(), *done);
    return kZtUSBSuccess;
  }
};

inline std::array<float, 27> Spyder3Level1(float gain) {
  std::array<float, 27> c{};
  c[2] = gain;   // X from channel 1
  c[12] = gain;  // Y from channel 2
  c[22] = gain;  // Z from channel 3
  return c;
}

inline std::array<float, 27> Spyder3PassLevel2() {
  std::array<float, 27> d{};
  d[0] = 1;
  d[10] = 1;
  d[20] = 1;
  return d;
}

// Attaches a Spyder 3 (085C:0300, sub-class 0; its vendor interface with
// bulk-in endpoint 0x81 as pipe 1) with hardware revision 6 (both table
// sets and the further values), the default tables and identification
// "SPY30001".
inline std::shared_ptr<Spyder3Peer> AttachSpyder3(ZtUSBStandIn& standIn) {
  auto peer = std::make_shared<Spyder3Peer>();
  peer->device = standIn.Attach(0x085C, 0x0300);
  ZtUSBInterfaceInfo interface;
  interface.number = 0;
  interface.interfaceClass = 0xFF;
  interface.interfaceSubClass = 0;
  interface.endpoints = {{0x81, kZtUSBBulk, 64, 0}};
  peer->device->interfaces = {interface};
  peer->SetRevision(6);
  peer->SetTable(16, Spyder3Level1(2 * kSpyder3Set2Gain));
  peer->SetTable(128, Spyder3PassLevel2());
  peer->SetTable(256, Spyder3Level1(kSpyder3Set2Gain));
  peer->SetTable(384, Spyder3PassLevel2());
  std::memcpy(peer->eeprom.data() + 8, "SPY30001", 8);
  Spyder3Peer* state = peer.get();
  peer->device->onControl = [state](ZtUSBDeviceRequest* request) { return state->Answer(request); };
  peer->device->onBulk = [state](uint8_t endpoint, void* data, uint32_t size, uint32_t* done) {
    return state->Bulk(endpoint, data, size, done);
  };
  return peer;
}

}  // namespace zttest

#endif
