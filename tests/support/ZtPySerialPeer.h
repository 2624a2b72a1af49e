#ifndef TESTS_SUPPORT_ZTPYSERIALPEER_H
#define TESTS_SUPPORT_ZTPYSERIALPEER_H

// A serial peer as its own process: a python3 script with pyserial on one end
// of a socat pty pair, our side on the other. The script is started with the
// peer's device, its log file and the caller's arguments; it must create
// "<log>.ready" once it listens. Start() is false when socat or pyserial is
// missing or the script does not come up.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/ZtTestKit.h"

extern char** environ;

namespace zttest {

class PySerialPeer {
 public:
  PySerialPeer() = default;
  ~PySerialPeer() {
    for (pid_t pid : {mPython, mSocat}) {
      if (pid <= 0) continue;
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    if (mKeeper >= 0) close(mKeeper);
  }
  PySerialPeer(const PySerialPeer&) = delete;
  PySerialPeer& operator=(const PySerialPeer&) = delete;

  // Our side's device (a link to the pty's slave).
  std::string HostPath() const { return mFolder.Path("host"); }
  // The script's log since the last Reset.
  std::string Received() const { return ReadFile(mFolder.Path("log")); }
  void Reset() const { mFolder.WriteFile("log", ""); }

  bool Start(const char* script, const std::vector<std::string>& arguments) {
    const std::string python = Python();
    if (python.empty() || !HaveTool("socat")) return false;
    mSocat = Spawn({"socat", "pty,raw,echo=0,link=" + mFolder.Path("box"),
                    "pty,raw,echo=0,link=" + mFolder.Path("host")});
    if (mSocat <= 0 || !WaitFor(mFolder.Path("box")) || !WaitFor(mFolder.Path("host"))) return false;
    // Held open so that socat never sees our side hang up between openings.
    mKeeper = open(HostPath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    Reset();
    std::vector<std::string> argv{python, "-c", script, mFolder.Path("box"), mFolder.Path("log")};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    mPython = Spawn(argv);
    return mPython > 0 && WaitFor(mFolder.Path("log.ready"));
  }

 private:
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

  // python3 with pyserial may take seconds to start on a loaded machine.
  bool WaitFor(const std::string& path) const {
    return PollUntil([&] { return std::filesystem::exists(path); });
  }

  TempFolder mFolder;
  pid_t mSocat = -1;
  pid_t mPython = -1;
  int mKeeper = -1;
};

}  // namespace zttest

#endif
