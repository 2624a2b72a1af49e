#ifndef TESTS_SUPPORT_ZTTORVIKSIMULATOR_H
#define TESTS_SUPPORT_ZTTORVIKSIMULATOR_H

// The TORVIK colorimeter played behind the FTDI stand-in (devices/
// ZtFTDIStandIn.h): identification, extended identification, serial number,
// 8 internal and 30 user calibration names, the combined-calibration number,
// user and extended calibration slots, the laser (status bits 8 and 10),
// measurements and zero adjusts that are ready after a number of polls, and
// results whose channel signals follow gain, sensitivity and averaging.
// Faults on demand, per command: bytes before the start byte, a wrong
// checksum, echo or length, the error codes 0xF6 to 0xF8, silence, a header
// or payload cut short, bytes after the reply. Also a clock for the class's
// Sleep and GetTickCount that the stand-in's idle polls advance. Free of
// GoogleTest, so the colorimeter library's tests use it too.

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BrilloxWin32.h"
#include "ZtFTDIStandIn.h"

namespace zttest {

// A packet as the device's protocol frames it: 02 00 FE, the command, the
// checksum that makes all bytes sum to 0 modulo 256, the length, the payload.
inline std::vector<uint8_t> TORVIKFrame(uint8_t command, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> frame = {0x02, 0x00, 0xFE, command, 0, uint8_t(payload.size())};
  frame.insert(frame.end(), payload.begin(), payload.end());
  uint8_t sum = 0;
  for (uint8_t byte : frame) sum += byte;
  frame[4] = uint8_t(-sum);
  return frame;
}

enum class TORVIKFault {
  NoiseBeforeStart,  // bytes before the start byte, then the reply
  WrongChecksum,
  WrongEcho,
  WrongLength,  // one payload byte more than the command's reply has
  ErrorF6,
  ErrorF7,  // also with a wrong echo: the code comes first
  ErrorF8,
  Silence,
  ShortHeader,   // the start byte and two header bytes, then nothing
  ShortPayload,  // the payload one byte short
  TrailingBytes  // the reply, then bytes that belong to no reply
};

inline void PutLE32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(value >> (8 * i)));
}
inline void PutLEFloat(std::vector<uint8_t>& out, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  PutLE32(out, bits);
}

struct TORVIKSimulator {
  struct Settings {
    uint8_t gain, averaging, sensitivity;
  };

  std::shared_ptr<ZtFTDIStandInDevice> device;

  // Identity.
  uint32_t model = 0x50054;
  uint32_t version = 5;
  uint32_t subVersion = 0x0203;
  std::string serial = "KV27000012345";  // 13 characters
  size_t serialReplyLength = 14;
  std::array<std::string, 8> internalNames;
  std::array<std::string, 30> userNames;
  uint8_t activeInternal = 0;
  uint8_t activeUser = 0;
  uint16_t combi = 1;
  // Slot -> the record bytes after direction and slot (60 or 61 bytes).
  std::map<uint8_t, std::vector<uint8_t>> userSlots;
  std::map<uint8_t, std::vector<uint8_t>> extendedSlots;
  bool hasLaser = true;
  bool laserOn = false;

  // Measuring: the signal of each channel at high sensitivity and gain 7;
  // each gain step doubles it, low sensitivity takes a sixteenth, and a dark
  // signal adds darkSignal / averaging. Signals above overloadLevel set the
  // channel's overload bit.
  std::array<float, 3> light = {1000.0f, 2000.0f, 500.0f};
  float darkSignal = 0.0f;
  float overloadLevel = 4.0e6f;
  std::array<float, 3> xyz = {41.2f, 43.5f, 38.9f};
  float temperature = 27.5f;
  std::array<float, 3> values789 = {3.5f, -1.25f, 7.75f};
  uint32_t statusHigh = 0x11223344;  // payload bytes 4 to 7
  std::array<uint8_t, 5> statusBytes = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4};
  int readyAfterPolls = 2;  // the poll that first answers ready; -1: never
  bool starts = true;       // false: a start is answered "not started"

  // What came in.
  std::vector<uint8_t> commands;
  std::vector<std::vector<uint8_t>> requests;        // whole packets
  int badRequests = 0;                               // frames that were not right
  std::vector<std::array<uint8_t, 3>> measurements;  // gain, averaging, sensitivity
  std::vector<std::array<uint8_t, 3>> zeroAdjusts;
  int zeroResets = 0;

  // Faults: command -> faults to play on its next replies, in order.
  std::map<uint8_t, std::vector<TORVIKFault>> faults;
  // A fault for every reply to the command.
  std::map<uint8_t, TORVIKFault> alwaysFaults;
  void FaultNext(uint8_t command, TORVIKFault fault, int times = 1) {
    for (int i = 0; i < times; ++i) faults[command].push_back(fault);
  }

  int pollsLeft = 0;
  Settings lastParams{7, 2, 1};  // of the last start

  float Signal(int channel) const {
    const float gain = std::ldexp(1.0f, int(lastParams.gain) - 7);
    const float sensitivity = lastParams.sensitivity ? 1.0f : 1.0f / 16;
    return light[size_t(channel)] * gain * sensitivity +
           darkSignal / float(std::max<int>(lastParams.averaging, 1));
  }

  uint32_t StatusWord() const {
    uint32_t status = 0;
    for (int c = 0; c < 3; ++c)
      if (Signal(c) > overloadLevel) status |= 1u << c;
    if (laserOn) status |= 1u << 8;
    if (hasLaser) status |= 1u << 10;
    return status;
  }

  std::vector<uint8_t> Results() const {
    std::vector<uint8_t> out;
    PutLE32(out, StatusWord());
    PutLE32(out, statusHigh);
    out.insert(out.end(), statusBytes.begin(), statusBytes.end());
    for (int i = 0; i < 21; ++i) {
      float value = float(i) + 0.25f;
      if (i == 0) value = temperature;
      if (i >= 1 && i <= 3) value = Signal(i - 1);
      if (i == 4) value = lastParams.gain;
      if (i == 5) value = lastParams.averaging;
      if (i == 6) value = lastParams.sensitivity;
      if (i >= 7 && i <= 9) value = values789[size_t(i - 7)];
      if (i >= 16 && i <= 18) value = xyz[size_t(i - 16)];
      PutLEFloat(out, value);
    }
    return out;
  }

  static std::vector<uint8_t> Calibration(uint8_t number, const std::string& name) {
    std::vector<uint8_t> out = {number};
    for (size_t i = 0; i < 20; ++i) out.push_back(i < name.size() ? uint8_t(name[i]) : 0);
    return out;
  }

  std::vector<uint8_t> Slot(std::map<uint8_t, std::vector<uint8_t>>& slots,
                            const std::vector<uint8_t>& request, size_t size) {
    const uint8_t slot = request[1];
    if (request[0] == 1) slots[slot].assign(request.begin() + 2, request.end());
    std::vector<uint8_t> stored = slots.count(slot) ? slots[slot] : std::vector<uint8_t>(size - 2, 0);
    std::vector<uint8_t> out = {request[0], slot};
    out.insert(out.end(), stored.begin(), stored.end());
    return out;
  }

  // The payload answering a request; false: the device answers 0xF8.
  bool Answer(uint8_t command, const std::vector<uint8_t>& request, std::vector<uint8_t>* out) {
    switch (command) {
      case 0x06: {
        const bool ready = readyAfterPolls >= 0 && --pollsLeft <= 0;
        *out = {uint8_t(ready ? 1 : 0)};
        return true;
      }
      case 0x07:
        *out = Results();
        return true;
      case 0x08:
        *out = Calibration(activeInternal, internalNames[activeInternal % 8]);
        return true;
      case 0x09:
        activeInternal = request.at(0);
        return true;
      case 0x0A:
        ++zeroResets;
        return true;
      case 0x0D:
      case 0x13:
        lastParams = {request.at(0), request.at(1), request.at(2)};
        (command == 0x0D ? measurements : zeroAdjusts).push_back({request[0], request[1], request[2]});
        pollsLeft = readyAfterPolls;
        *out = {uint8_t(starts ? 1 : 0)};
        return true;
      case 0x14:
        for (int i = 0; i < 36; ++i) PutLEFloat(*out, 1.0f + 0.5f * float(i));
        return true;
      case 0x15: {
        const uint8_t kind = request.at(0), index = request.at(1);
        if (kind == 0 && index < 8)
          *out = Calibration(index, internalNames[index]);
        else if (kind == 1 && index < 30)
          *out = Calibration(index, userNames[index]);
        else
          return false;
        return true;
      }
      case 0x17:
        *out = Calibration(activeUser, userNames[activeUser % 30]);
        return true;
      case 0x18:
        if (request.size() != 62) return false;
        *out = Slot(userSlots, request, 62);
        return true;
      case 0x19:
        activeUser = request.at(0);
        return true;
      case 0x20:
        if (request.at(0) == 1) laserOn = request.at(1) != 0;
        *out = {request[0], uint8_t(laserOn ? 1 : 0)};
        return true;
      case 0x24:
        if (request.at(0) == 1) combi = uint16_t(request.at(1) | request.at(2) << 8);
        *out = {request[0], uint8_t(combi), uint8_t(combi >> 8)};
        return true;
      case 0x27:
        if (request.size() != 63) return false;
        *out = Slot(extendedSlots, request, 63);
        return true;
      case 0xF1:
        PutLE32(*out, model << 4 | version);
        PutLE32(*out, 0xAAAAAAAA);
        PutLE32(*out, 0xABCD0000 | subVersion);
        PutLE32(*out, 0xBBBBBBBB);
        return true;
      case 0xFD:
        for (size_t i = 0; i < serialReplyLength; ++i)
          out->push_back(i < serial.size() ? uint8_t(serial[i]) : 0);
        return true;
      case 0xFF:
        PutLE32(*out, model << 4 | version);
        return true;
      default:
        return false;
    }
  }

  std::vector<uint8_t> Reply(uint8_t command, const std::vector<uint8_t>& payload, bool known) {
    TORVIKFault fault{};
    bool faulty = false;
    if (auto always = alwaysFaults.find(command); always != alwaysFaults.end()) {
      fault = always->second;
      faulty = true;
    } else if (auto next = faults.find(command); next != faults.end() && !next->second.empty()) {
      fault = next->second.front();
      next->second.erase(next->second.begin());
      faulty = true;
    }
    if (!known) return TORVIKFrame(0xF8, {});
    if (!faulty) return TORVIKFrame(command, payload);
    std::vector<uint8_t> frame;
    switch (fault) {
      case TORVIKFault::NoiseBeforeStart:
        frame = {0x55, 0x00, 0xFE, command, 0x13};
        for (uint8_t byte : TORVIKFrame(command, payload)) frame.push_back(byte);
        return frame;
      case TORVIKFault::WrongChecksum:
        frame = TORVIKFrame(command, payload);
        frame[4] ^= 0x01;
        return frame;
      case TORVIKFault::WrongEcho:
        return TORVIKFrame(command ^ 0x40, payload);
      case TORVIKFault::WrongLength: {
        std::vector<uint8_t> longer = payload;
        longer.push_back(0);
        return TORVIKFrame(command, longer);
      }
      case TORVIKFault::ErrorF6:
        return TORVIKFrame(0xF6, {});
      case TORVIKFault::ErrorF7:
        return TORVIKFrame(0xF7, {});
      case TORVIKFault::ErrorF8:
        return TORVIKFrame(0xF8, {});
      case TORVIKFault::Silence:
        return {};
      case TORVIKFault::ShortHeader:
        return {0x02, 0x00, 0xFE};
      case TORVIKFault::ShortPayload:
        frame = TORVIKFrame(command, payload);
        frame.pop_back();
        return frame;
      case TORVIKFault::TrailingBytes:
        frame = TORVIKFrame(command, payload);
        frame.insert(frame.end(), {0x02, 0x00, 0xFE, 0x07});
        return frame;
    }
    return {};
  }

  void OnWrite(const uint8_t* bytes, size_t size) {
    // Each request comes in one write; a write cut short is no request.
    if (size < 6 || bytes[0] != 0x02 || size != size_t(bytes[5]) + 6) {
      ++badRequests;
      return;
    }
    uint8_t sum = 0;
    for (size_t i = 0; i < size; ++i) sum += bytes[i];
    if (sum != 0 || bytes[1] != 0x00 || bytes[2] != 0xFE) {
      ++badRequests;
      return;
    }
    const uint8_t command = bytes[3];
    commands.push_back(command);
    requests.emplace_back(bytes, bytes + size);
    const std::vector<uint8_t> request(bytes + 6, bytes + size);
    std::vector<uint8_t> payload;
    const bool known = Answer(command, request, &payload);
    device->SendToHost(Reply(command, payload, known));
  }

  int Count(uint8_t command) const { return int(std::count(commands.begin(), commands.end(), command)); }
};

// Attaches a TORVIK (USB description "TORVIK") to the stand-in.
inline std::shared_ptr<TORVIKSimulator> AttachTORVIK(ZtFTDIStandIn& standIn,
                                                     const std::string& description = "TORVIK") {
  auto simulator = std::make_shared<TORVIKSimulator>();
  for (int i = 0; i < 8; ++i) simulator->internalNames[size_t(i)] = "Internal " + std::to_string(i);
  for (int i = 0; i < 30; ++i) simulator->userNames[size_t(i)] = "User " + std::to_string(i);
  simulator->device = standIn.Attach(description, "FT0TORVIK");
  TORVIKSimulator* state = simulator.get();
  simulator->device->onWrite = [state](const uint8_t* bytes, size_t size) { state->OnWrite(bytes, size); };
  return simulator;
}

// The class's Sleep and GetTickCount on a clock of the test's own, which the
// stand-in's idle polls advance by the time a real bridge would wait.
class ScopedBrilloxClock {
 public:
  explicit ScopedBrilloxClock(ZtFTDIStandIn& standIn) : mStandIn(standIn) {
    Now() = 1000000;
    Slept() = 0;
    mPrevious = SetBrilloxClock({&SleepFor, &Tick});
    standIn.idleWait = [](unsigned ms) { Now() += ms; };
  }
  ~ScopedBrilloxClock() {
    SetBrilloxClock(mPrevious);
    mStandIn.idleWait = nullptr;
  }
  ScopedBrilloxClock(const ScopedBrilloxClock&) = delete;
  ScopedBrilloxClock& operator=(const ScopedBrilloxClock&) = delete;

  static std::atomic<unsigned long>& Now() {
    static std::atomic<unsigned long> now{0};
    return now;
  }
  // Milliseconds asked of Sleep.
  static std::atomic<unsigned long>& Slept() {
    static std::atomic<unsigned long> slept{0};
    return slept;
  }

 private:
  static void SleepFor(unsigned long ms) {
    Now() += ms;
    Slept() += ms;
  }
  static unsigned long Tick() { return Now().load(); }

  ZtFTDIStandIn& mStandIn;
  BrilloxClock mPrevious;
};

}  // namespace zttest

#endif
