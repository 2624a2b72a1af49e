#ifndef TESTS_SUPPORT_ZTPYSERIALLIGHTBOX_H
#define TESTS_SUPPORT_ZTPYSERIALLIGHTBOX_H

// A light box as its own process: python3 with pyserial on one end of a
// socat pty pair, our side on the other. It answers "<S>" with 50 % and
// 100 %, 1 and 2 hours, every other command with "<!>", and appends every
// byte it receives to a log. Started on first use, once per test program,
// and stopped by a GoogleTest environment at the end; Reset() empties the log
// between cases. Instance() is null when socat or pyserial is missing.

#include <memory>
#include <string>

#include "support/ZtPySerialPeer.h"
#include "support/ZtTestKit.h"

namespace zttest {

class PySerialLightBox {
 public:
  static constexpr const char* kStatus = "<h050100><b0000100002>";

  // The running box, started on first use; null without its tools.
  static PySerialLightBox* Instance() {
    std::unique_ptr<PySerialLightBox>& box = Slot();
    if (!box && !Tried()) {
      Tried() = true;
      auto made = std::unique_ptr<PySerialLightBox>(new PySerialLightBox());
      if (made->Start()) box = std::move(made);
    }
    return box.get();
  }
  static void Stop() { Slot().reset(); }

  // Our side's device (a link to the pty's slave).
  std::string HostPath() const { return mPeer.HostPath(); }
  // Every byte the box received since the last Reset.
  std::string Received() const { return mPeer.Received(); }
  void Reset() const { mPeer.Reset(); }

 private:
  PySerialLightBox() = default;

  static std::unique_ptr<PySerialLightBox>& Slot() {
    static std::unique_ptr<PySerialLightBox> box;
    return box;
  }
  static bool& Tried() {
    static bool tried = false;
    return tried;
  }

  bool Start() {
    static const char* const kScript = R"(
import sys, serial
port = serial.Serial(sys.argv[1], 19200, timeout=0.05)
status = sys.argv[3].encode()
open(sys.argv[2] + '.ready', 'w').close()
pending = b''
while True:
    data = port.read(64)
    if not data:
        continue
    with open(sys.argv[2], 'ab') as log:
        log.write(data)
    pending += data
    while b'>' in pending:
        end = pending.index(b'>') + 1
        command, pending = pending[:end], pending[end:]
        port.write(status if command == b'<S>' else b'<!>')
)";
    return mPeer.Start(kScript, {kStatus});
  }

  PySerialPeer mPeer;
};

// Stops the box at the end of the program.
class PySerialLightBoxEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { PySerialLightBox::Stop(); }
};

inline const bool kPySerialLightBoxRegistered =
    (::testing::AddGlobalTestEnvironment(new PySerialLightBoxEnvironment()), true);

}  // namespace zttest

#endif
