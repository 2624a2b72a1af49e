#ifndef TESTS_SUPPORT_ZTDDCDISPLAYPEER_H
#define TESTS_SUPPORT_ZTDDCDISPLAYPEER_H

// A DDC/CI display behind the real I2C layer (ZtDDCInterface), for tests and
// benchmarks (free of GoogleTest): an EDID EEPROM at 0xA0 and a DDC/CI
// responder at 0x6E that speaks the public DDC/CI framing. It keeps VCP
// values and maxima, a capability text read by offset in fragments of up to
// 32 data bytes (as displays send them; fewer on demand), the table memories
// of the three table families and the colour matrix, and logs every request
// with the clock's time and the reads that followed it. It ignores a request
// as a display does when its framing is wrong (source other than 0x51,
// length byte without bit 7 or not the request's length, checksum not the
// XOR with 0x6E) and then has nothing to say. Its replies are checksummed;
// a reply is ready replyDelayMs after its request (on ZtSystem::TickCount, so
// a test clock drives it); a read before that, or with nothing to say, gets
// the NULL message, as a busy display answers.
//
// Faults on demand: failed transfers, ignored table writes, and replies with
// one corrupted byte, cut short, or replaced by the NULL message, each for
// the next `times` requests of an opcode (0: any) after `after` of them
// have passed untouched.
//
// ScopedDDCPeers puts peers in place of the platform's buses (by display
// list index) until the end of the scope.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/ZtI2CBus.h"
#include "ZtSystem/ZtSystem.h"

namespace zttest {

class DDCDisplayPeer {
 public:
  enum class FaultKind {
    kFailWrite,    // the request's transfer fails (-EIO)
    kFailRead,     // the reply's transfer fails (-EIO)
    kCorrupt,      // reply byte `byte` is flipped (XOR 0x5A)
    kCut,          // only the first `byte` bytes of the reply come, then zeros
    kNull,         // the NULL message instead of the reply
    kIgnoreWrite,  // a table write is acknowledged but not stored
  };
  struct Fault {
    FaultKind kind;
    unsigned char opcode = 0;  // the request's opcode; 0 any
    int byte = 0;
    int times = 1;
    int after = 0;
  };
  struct VCP {
    unsigned long current = 0;
    unsigned long maximum = 0;
  };
  struct Request {
    uint64_t tick = 0;
    std::vector<uint8_t> payload;  // opcode on, without the checksum
    std::vector<long> reads;       // the byte counts of the reads after it
  };

  explicit DDCDisplayPeer(std::vector<uint8_t> edidBlock = {}) : edid(std::move(edidBlock)) {}

  // --- The display's state -----------------------------------------------------------
  std::vector<uint8_t> edid;
  std::map<uint8_t, VCP> vcp;
  std::string capability;
  std::vector<uint8_t> sornTable = std::vector<uint8_t>(1536, 0);
  std::vector<uint8_t> trqTable = std::vector<uint8_t>(4608, 0);
  std::vector<uint8_t> lacieTable = std::vector<uint8_t>(1536, 0);
  std::vector<uint8_t> matrix = std::vector<uint8_t>(18, 0);
  uint64_t replyDelayMs = 40;
  // Data bytes per capability fragment: 32, the most a fragment holds.
  size_t capabilityFragment = 32;
  // A type 4 table read asks for 7 entries; the peer answers all of them
  // (zeros past the channel's 256), or with this only those the table holds.
  bool lacieAnswersEntriesLeft = false;

  void SetVCP(uint8_t code, unsigned long current, unsigned long maximum) {
    vcp[code] = VCP{current, maximum};
  }
  void AddFault(const Fault& fault) { mFaults.push_back(fault); }

  // --- What happened --------------------------------------------------------------------
  std::vector<Request> requests;
  // Every write to 0x6E as sent (source byte on, checksum included).
  std::vector<std::vector<uint8_t>> written;
  int reads = 0;
  int earlyReads = 0;
  int badRequests = 0;

  // Requests whose payload starts with these bytes.
  int Count(std::vector<uint8_t> prefix) const {
    int n = 0;
    for (const Request& r : requests) {
      if (r.payload.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), r.payload.begin()))
        ++n;
    }
    return n;
  }
  // The values written to a VCP code, in order.
  std::vector<unsigned long> Writes(uint8_t code) const {
    std::vector<unsigned long> values;
    for (const Request& r : requests) {
      if (r.payload.size() == 4 && r.payload[0] == 0x03 && r.payload[1] == code)
        values.push_back((static_cast<unsigned long>(r.payload[2]) << 8) | r.payload[3]);
    }
    return values;
  }

  // The reply frame of a payload: source, length byte, payload, checksum.
  static std::vector<uint8_t> Frame(const std::vector<uint8_t>& payload) {
    // Reserved and appended byte by byte: g++ 12 warns of a range insert
    // into a two-byte vector (array-bounds), which it misreads.
    std::vector<uint8_t> frame;
    frame.reserve(payload.size() + 3);
    frame.push_back(0x6E);
    frame.push_back(static_cast<uint8_t>(0x80 | payload.size()));
    for (uint8_t b : payload) frame.push_back(b);
    uint8_t sum = 0x50;
    for (uint8_t b : frame) sum ^= b;
    frame.push_back(sum);
    return frame;
  }

  int Transfer(const ZtI2CRequest& r) {
    if (r.sendAddress == 0xA0 && r.replyType == 1) return ReadEEPROM(r);
    if (r.sendType == 1 && r.sendAddress == 0x6E && r.replyType == 0) return Write(r.sendBuffer, r.sendBytes);
    if (r.replyType == 1 && r.replyAddress == 0x6F) return Read(r.replyBuffer, r.replyBytes);
    return -EINVAL;
  }

 private:
  int ReadEEPROM(const ZtI2CRequest& r) {
    if (edid.empty()) return -EIO;
    for (long i = 0; i < r.replyBytes; ++i)
      r.replyBuffer[i] = static_cast<size_t>(i) < edid.size() ? edid[static_cast<size_t>(i)] : 0xFF;
    return 0;
  }

  // The first fault of one of the kinds for the opcode, used up once.
  bool TakeFault(std::initializer_list<FaultKind> kinds, uint8_t opcode, Fault* taken) {
    for (auto it = mFaults.begin(); it != mFaults.end(); ++it) {
      bool kindMatches = false;
      for (FaultKind k : kinds) kindMatches = kindMatches || it->kind == k;
      if (!kindMatches || (it->opcode != 0 && it->opcode != opcode)) continue;
      if (it->after > 0) {
        --it->after;
        continue;
      }
      *taken = *it;
      if (--it->times <= 0) mFaults.erase(it);
      return true;
    }
    return false;
  }

  int Write(const uint8_t* data, long count) {
    written.emplace_back(data, data + count);
    const uint8_t opcode = count > 2 ? data[2] : 0;
    Fault fault;
    if (TakeFault({FaultKind::kFailWrite}, opcode, &fault)) return -EIO;
    uint8_t sum = 0x6E;
    for (long i = 0; i < count; ++i) sum ^= data[i];
    if (count < 4 || data[0] != 0x51 || (data[1] & 0x80) == 0 || (data[1] & 0x7F) != count - 3 || sum != 0) {
      // A display ignores what it cannot read, and the reply of the request
      // before is gone.
      ++badRequests;
      mPending.clear();
      mPendingOpcode = 0;
      mReading = kNone;
      return 0;
    }
    Request request;
    request.tick = ZtSystem::TickCount();
    request.payload.assign(data + 2, data + count - 1);
    requests.push_back(request);
    mReading = requests.size() - 1;
    mPendingOpcode = opcode;
    mPending = Answer(request.payload);
    mReadyAt = request.tick + replyDelayMs;
    return 0;
  }

  int Read(uint8_t* buffer, long count) {
    ++reads;
    if (mReading < requests.size()) requests[mReading].reads.push_back(count);
    Fault fault;
    if (TakeFault({FaultKind::kFailRead}, mPendingOpcode, &fault)) return -EIO;
    std::vector<uint8_t> reply = Frame({});
    if (ZtSystem::TickCount() < mReadyAt) {
      ++earlyReads;
    } else if (!mPending.empty()) {
      reply = mPending;
      if (TakeFault({FaultKind::kCorrupt, FaultKind::kCut, FaultKind::kNull}, mPendingOpcode, &fault)) {
        if (fault.kind == FaultKind::kNull) reply = Frame({});
        if (fault.kind == FaultKind::kCorrupt && static_cast<size_t>(fault.byte) < reply.size())
          reply[static_cast<size_t>(fault.byte)] ^= 0x5A;
        if (fault.kind == FaultKind::kCut)
          reply.resize(std::min(reply.size(), static_cast<size_t>(fault.byte)));
      }
    }
    for (long i = 0; i < count && static_cast<size_t>(i) < reply.size(); ++i)
      buffer[i] = reply[static_cast<size_t>(i)];
    return 0;
  }

  static unsigned long Word(const std::vector<uint8_t>& p, size_t at) {
    return (static_cast<unsigned long>(p[at]) << 8) | p[at + 1];
  }

  // Stores a table write unless an ignore fault is due.
  void Store(std::vector<uint8_t>& table, size_t at, const uint8_t* data, size_t n) {
    Fault fault;
    if (TakeFault({FaultKind::kIgnoreWrite}, 0xE7, &fault)) return;
    if (at + n <= table.size()) std::memcpy(table.data() + at, data, n);
  }

  std::vector<uint8_t> TableReply(uint8_t table, const std::vector<uint8_t>& p) {
    std::vector<uint8_t> reply = {0xE4};
    auto append = [&reply](const std::vector<uint8_t>& from, size_t at, size_t n) {
      for (size_t i = 0; i < n; ++i) reply.push_back(at + i < from.size() ? from[at + i] : 0);
    };
    if (table == 0x75 && p.size() == 8) {
      const unsigned long channel = p[3];
      const unsigned long entry = std::min(Word(p, 6), 256UL);
      const unsigned long left = 256 - entry;
      const unsigned long asked = std::min(Word(p, 4), 7UL);
      const unsigned long count = lacieAnswersEntriesLeft ? std::min(asked, left) : asked;
      if (channel < 1 || channel > 3) return Frame({0xE4});
      append(lacieTable, 512 * (channel - 1) + 2 * entry, 2 * std::min(count, left));
      reply.resize(1 + 2 * count, 0);
      return Frame(reply);
    }
    reply.push_back(p[2]);
    reply.push_back(p[3]);
    const size_t offset = Word(p, 2);
    if (table == 0xE0) append(sornTable, offset, 16);
    if (table == 0xEB) append(trqTable, offset, 24);
    if (table == 0xEA) append(matrix, 0, 18);
    return Frame(reply);
  }

  std::vector<uint8_t> Answer(const std::vector<uint8_t>& p) {
    const uint8_t opcode = p.empty() ? 0 : p[0];
    if (opcode == 0x01 && p.size() == 2) {
      const auto it = vcp.find(p[1]);
      if (it == vcp.end()) return Frame({0x02, 0x01, p[1], 0x00, 0, 0, 0, 0});
      const VCP& v = it->second;
      return Frame({0x02, 0x00, p[1], 0x00, static_cast<uint8_t>(v.maximum >> 8),
                    static_cast<uint8_t>(v.maximum), static_cast<uint8_t>(v.current >> 8),
                    static_cast<uint8_t>(v.current)});
    }
    if (opcode == 0x03 && p.size() == 4) {
      vcp[p[1]].current = Word(p, 2);
      return {};
    }
    if (opcode == 0xF3 && p.size() == 3) {
      const size_t offset = Word(p, 1);
      std::vector<uint8_t> reply = {0xE3, p[1], p[2]};
      for (size_t i = offset; i < capability.size() && i < offset + std::min<size_t>(capabilityFragment, 32);
           ++i)
        reply.push_back(static_cast<uint8_t>(capability[i]));
      return Frame(reply);
    }
    if (opcode == 0xE7 && p.size() >= 4) {
      const uint8_t* data = p.data() + 4;
      const size_t n = p.size() - 4;
      if (p[1] == 0xE0) Store(sornTable, Word(p, 2), data, n);
      if (p[1] == 0xEB) Store(trqTable, Word(p, 2), data, n);
      if (p[1] == 0xEA) Store(matrix, 0, data, std::min<size_t>(n, 18));
      if (p[1] == 0x75 && p.size() >= 8 && p[3] >= 1 && p[3] <= 3) {
        const size_t count = std::min<size_t>(Word(p, 4), 7);
        Store(lacieTable, 512 * (p[3] - 1) + 2 * Word(p, 6), p.data() + 8, std::min(2 * count, p.size() - 8));
      }
      return {};
    }
    if (opcode == 0xE2 && (p.size() == 4 || p.size() == 8)) return TableReply(p[1], p);
    return {};
  }

  std::vector<Fault> mFaults;
  std::vector<uint8_t> mPending;
  uint8_t mPendingOpcode = 0;
  static constexpr size_t kNone = static_cast<size_t>(-1);
  size_t mReading = kNone;  // the index of the last request taken
  uint64_t mReadyAt = 0;
};

// The peers stand for the buses of the display list's entries (index); an
// entry without a peer fails to open (-ENXIO).
class ScopedDDCPeers {
 public:
  ScopedDDCPeers() {
    mPrevious = ZtSetI2CBusOpener([this](int index, unsigned long, int, std::unique_ptr<ZtI2CBus>& out) {
      const auto it = peers.find(index);
      if (it == peers.end()) return -ENXIO;
      out = std::make_unique<Bus>(*it->second);
      return 0;
    });
  }
  ~ScopedDDCPeers() { ZtSetI2CBusOpener(mPrevious); }
  ScopedDDCPeers(const ScopedDDCPeers&) = delete;
  ScopedDDCPeers& operator=(const ScopedDDCPeers&) = delete;

  std::map<int, DDCDisplayPeer*> peers;  // not owned

 private:
  class Bus : public ZtI2CBus {
   public:
    explicit Bus(DDCDisplayPeer& peer) : mPeer(peer) {}
    int Send(const ZtI2CRequest& request) override { return mPeer.Transfer(request); }

   private:
    DDCDisplayPeer& mPeer;
  };

  ZtI2CBusOpener mPrevious;
};

}  // namespace zttest

#endif
