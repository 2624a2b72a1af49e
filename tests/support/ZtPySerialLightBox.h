#ifndef TESTS_SUPPORT_ZTPYSERIALLIGHTBOX_H
#define TESTS_SUPPORT_ZTPYSERIALLIGHTBOX_H

// A light box as its own process: python3 with pyserial on one end of a
// socat pty pair, our side on the other. It answers "<S>" with 50 % and
// 100 %, 1 and 2 hours, every other command with "<!>", and appends every
// byte it receives to a log. Started on first use, once per test program,
// and stopped by a GoogleTest environment at the end; Reset() empties the log
// between cases. Instance() is null when socat or pyserial is missing.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/ZtTestKit.h"

extern char** environ;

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

  ~PySerialLightBox() {
    for (pid_t pid : {mPython, mSocat}) {
      if (pid <= 0) continue;
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    if (mKeeper >= 0) close(mKeeper);
  }

  // Our side's device (a link to the pty's slave).
  std::string HostPath() const { return mFolder.Path("host"); }
  // Every byte the box received since the last Reset.
  std::string Received() const { return ReadFile(mFolder.Path("log")); }
  void Reset() const { mFolder.WriteFile("log", ""); }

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

  // Debian's pyserial belongs to the system's python3.
  static std::string Python() {
    for (const char* python : {"python3", "/usr/bin/python3"}) {
      if (RunTool({python, "-c", "import serial"}, "", 20).exitCode == 0) return python;
    }
    return std::string();
  }

  static pid_t Spawn(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }

  bool WaitFor(const std::string& path) const {
    for (int i = 0; i < 500; ++i) {
      if (std::filesystem::exists(path)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  bool Start() {
    const std::string python = Python();
    if (python.empty() || !HaveTool("socat")) return false;
    mSocat = Spawn({"socat", "pty,raw,echo=0,link=" + mFolder.Path("box"),
                    "pty,raw,echo=0,link=" + mFolder.Path("host")});
    if (mSocat <= 0 || !WaitFor(mFolder.Path("box")) || !WaitFor(mFolder.Path("host"))) return false;
    // Held open so that socat never sees our side hang up between openings.
    mKeeper = open(HostPath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    Reset();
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
    mPython = Spawn({python, "-c", kScript, mFolder.Path("box"), mFolder.Path("log"), kStatus});
    return mPython > 0 && WaitFor(mFolder.Path("log.ready"));
  }

  TempFolder mFolder;
  pid_t mSocat = -1;
  pid_t mPython = -1;
  int mKeeper = -1;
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
