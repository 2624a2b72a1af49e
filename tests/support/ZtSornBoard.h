#ifndef TESTS_SUPPORT_ZTSORNBOARD_H
#define TESTS_SUPPORT_ZTSORNBOARD_H

// A Sorn controller board's side of the packet protocol, free of GoogleTest
// and of any transport, so that the pty board of the tests and the stand-in
// bridge library both use it. Bytes go in as they arrive (Feed, with the line
// speed they came at); replies come out. It keeps 256 controls, the curve
// memory (64 KB, addressed as the board does), the type byte (control 29)
// and a log of every request with whether its checksum was right, and it
// answers only at its own baud rate. The checksums are computed here from
// their definition, not by the code under test.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace zttest {

struct SornRequest {
  std::vector<uint8_t> bytes;
  unsigned long baud = 0;
  bool checksumOK = false;
};

class SornBoard {
 public:
  enum class Fault {
    kNone,
    kSilent,         // answers nothing
    kBadChecksum,    // the reply's checksum is off by one
    kWrongLength,    // one byte more than the protocol's reply
    kShortReply,     // the reply's last byte is missing
    kOtherAddress,   // control reads answer the address below
    kLengthByte,     // the reply's length byte is faultLengthByte
    kJunkThenReply,  // a bad reply followed by junk bytes
  };

  SornBoard() {
    controls[4] = 2;
    controls[29] = 16;
  }

  // The two's complement of the sum.
  static uint8_t Checksum(const std::vector<uint8_t>& bytes, size_t count) {
    unsigned sum = 0;
    for (size_t i = 0; i < count; ++i) sum += bytes[i];
    return static_cast<uint8_t>(-sum);
  }

  uint8_t controls[256] = {};
  unsigned words[256] = {};  // values of the two-byte writes
  std::vector<uint8_t> curves = std::vector<uint8_t>(65536, 0);
  unsigned long baud = 115200;  // 0: answers at any rate
  Fault fault = Fault::kNone;
  int faultCount = -1;  // faulty replies left; -1: every reply
  uint8_t faultLengthByte = 0;
  bool ignoreTypeReads = false;  // no reply to reads of control 29
  std::vector<SornRequest> requests;

  // The bytes to send back for what arrived.
  std::string Feed(const uint8_t* data, size_t size, unsigned long lineBaud) {
    mPending.insert(mPending.end(), data, data + size);
    std::string out;
    while (!mPending.empty()) {
      const size_t length = mPending[0] == 0 ? 256 : mPending[0];
      if (mPending.size() < length) break;
      std::vector<uint8_t> packet(mPending.begin(), mPending.begin() + long(length));
      mPending.erase(mPending.begin(), mPending.begin() + long(length));
      out += Answer(packet, lineBaud);
    }
    return out;
  }
  void ClearPending() { mPending.clear(); }

  // The log in readable form: one "<baud>:<hex bytes>" per request, with
  // " BAD" after one whose checksum was wrong.
  std::string Log() const {
    std::string text;
    for (const SornRequest& r : requests) text += Line(r) + "\n";
    return text;
  }
  static std::string Line(const SornRequest& r) {
    std::string text = std::to_string(r.baud) + ":";
    for (uint8_t b : r.bytes) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02X", b);
      text += hex;
    }
    if (!r.checksumOK) text += " BAD";
    return text;
  }

 private:
  static std::string Packet(std::vector<uint8_t> body) {
    std::vector<uint8_t> bytes;
    bytes.push_back(static_cast<uint8_t>(body.size() + 2));
    bytes.insert(bytes.end(), body.begin(), body.end());
    bytes.push_back(Checksum(bytes, bytes.size()));
    return std::string(bytes.begin(), bytes.end());
  }

  std::string Answer(const std::vector<uint8_t>& packet, unsigned long lineBaud) {
    SornRequest logged{packet, lineBaud, packet.back() == Checksum(packet, packet.size() - 1)};
    requests.push_back(logged);
    // Bytes at another rate arrive garbled: nothing is answered.
    if (!logged.checksumOK || (baud != 0 && lineBaud != baud) || packet.size() < 3) return std::string();
    const uint8_t command = packet[1];
    std::string reply;
    if (command == 3 && packet.size() == 4) {
      const uint8_t address = packet[2];
      if (address == 29 && ignoreTypeReads) return std::string();
      const bool other = Faulty(Fault::kOtherAddress);
      reply = Packet({other ? uint8_t(address - 1) : address, controls[address]});
    } else if (command == 4 && packet.size() == 5) {
      controls[packet[2]] = packet[3];
      reply = Packet({4});
    } else if (command == 4 && packet.size() == 6) {
      words[packet[2]] = unsigned(packet[3]) << 8 | packet[4];
      reply = Packet({4});
    } else if (command == 2 && packet.size() == 14) {
      const size_t address = size_t(packet[2]) << 8 | packet[3];
      for (size_t i = 0; i < 8; ++i) curves[(address + i) & 0xFFFF] = packet[5 + i];
      reply = Packet({2});
      // Type 1 boards acknowledge a block four times.
      if (controls[29] == 1) reply = reply + reply + reply + reply;
    } else if (command == 14 && packet.size() == 6) {
      const size_t address = size_t(packet[2]) << 8 | packet[3];
      reply.push_back(9);  // eight bytes of memory and no checksum
      for (size_t i = 0; i < 8; ++i) reply.push_back(char(curves[(address + i) & 0xFFFF]));
    } else {
      return std::string();
    }
    return Spoil(reply);
  }

  // Whether this reply carries the fault; counts it.
  bool Faulty(Fault which) {
    if (fault != which || faultCount == 0) return false;
    if (faultCount > 0) --faultCount;
    return true;
  }

  std::string Spoil(std::string reply) {
    if (fault == Fault::kOtherAddress || fault == Fault::kNone) return reply;
    if (!Faulty(fault)) return reply;
    switch (fault) {
      case Fault::kSilent:
        return std::string();
      case Fault::kBadChecksum:
        reply.back() = char(reply.back() + 1);
        return reply;
      case Fault::kWrongLength: {
        std::vector<uint8_t> bytes(reply.begin(), reply.end() - 1);
        bytes.push_back(0x55);
        bytes[0] = uint8_t(bytes.size() + 1);
        bytes.push_back(Checksum(bytes, bytes.size()));
        return std::string(bytes.begin(), bytes.end());
      }
      case Fault::kShortReply:
        reply.pop_back();
        return reply;
      case Fault::kLengthByte:
        reply[0] = char(faultLengthByte);
        return reply;
      case Fault::kJunkThenReply:
        reply.back() = char(reply.back() + 1);
        return reply + std::string("\x07\x07\x07\x07\x07\x07", 6);
      default:
        return reply;
    }
  }

  std::vector<uint8_t> mPending;
};

}  // namespace zttest

#endif
