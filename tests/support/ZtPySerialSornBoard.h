#ifndef TESTS_SUPPORT_ZTPYSERIALSORNBOARD_H
#define TESTS_SUPPORT_ZTPYSERIALSORNBOARD_H

// A Sorn controller board as its own process (python3 with pyserial on a
// socat pty pair, support/ZtPySerialPeer.h): it frames the packets it
// receives by their length byte, checks each checksum itself and logs one
// line per request, "ok <hex>" or "bad <hex>". It answers control reads from
// its controls (type byte 16, input source 1), control writes and curve
// blocks with an acknowledgement, and curve reads with eight bytes of its
// curve memory. Started on first use, once per test program, and stopped by
// a GoogleTest environment; Instance() is null without socat or pyserial.

#include <memory>
#include <string>

#include "support/ZtPySerialPeer.h"
#include "support/ZtTestKit.h"

namespace zttest {

class PySerialSornBoard {
 public:
  static PySerialSornBoard* Instance() {
    std::unique_ptr<PySerialSornBoard>& board = Slot();
    if (!board && !Tried()) {
      Tried() = true;
      auto made = std::unique_ptr<PySerialSornBoard>(new PySerialSornBoard());
      if (made->mPeer.Start(kScript, {})) board = std::move(made);
    }
    return board.get();
  }
  static void Stop() { Slot().reset(); }

  std::string HostPath() const { return mPeer.HostPath(); }
  // The board's request lines since the last Reset.
  std::string Received() const { return mPeer.Received(); }
  void Reset() const { mPeer.Reset(); }

 private:
  PySerialSornBoard() = default;

  static std::unique_ptr<PySerialSornBoard>& Slot() {
    static std::unique_ptr<PySerialSornBoard> board;
    return board;
  }
  static bool& Tried() {
    static bool tried = false;
    return tried;
  }

  static constexpr const char* kScript = R"(
import sys, serial
port = serial.Serial(sys.argv[1], 115200, timeout=0.05)
controls = bytearray(256)
controls[4] = 1
controls[29] = 16
curves = bytearray(65536)
def packet(body):
    data = bytes([len(body) + 2]) + bytes(body)
    return data + bytes([(-sum(data)) & 0xFF])
open(sys.argv[2] + '.ready', 'w').close()
pending = b''
while True:
    data = port.read(1)
    if not data:
        continue
    data += port.read(port.in_waiting)
    pending += data
    while pending:
        length = pending[0] or 256
        if len(pending) < length:
            break
        request, pending = pending[:length], pending[length:]
        good = sum(request) % 256 == 0
        with open(sys.argv[2], 'a') as log:
            log.write(('ok ' if good else 'bad ') + request.hex().upper() + '\n')
        if not good:
            continue
        command = request[1]
        if command == 3 and length == 4:
            port.write(packet([request[2], controls[request[2]]]))
        elif command == 4 and length in (5, 6):
            controls[request[2]] = request[-2]
            port.write(packet([4]))
        elif command == 2 and length == 14:
            address = request[2] << 8 | request[3]
            curves[address:address + 8] = request[5:13]
            port.write(packet([2]))
        elif command == 14 and length == 6:
            address = request[2] << 8 | request[3]
            port.write(bytes([9]) + bytes(curves[address:address + 8]))
)";

  PySerialPeer mPeer;
};

class PySerialSornBoardEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { PySerialSornBoard::Stop(); }
};

inline const bool kPySerialSornBoardRegistered =
    (::testing::AddGlobalTestEnvironment(new PySerialSornBoardEnvironment()), true);

}  // namespace zttest

#endif
