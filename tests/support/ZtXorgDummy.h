#ifndef TESTS_SUPPORT_ZTXORGDUMMY_H
#define TESTS_SUPPORT_ZTXORGDUMMY_H

// An Xorg server with the dummy video driver for the tests of one program,
// started once before the first test and stopped after the last (a
// GoogleTest global environment). Unlike Xvfb it has XRandR outputs with
// CRTC gamma tables. The server gets a free display number (-displayfd), a
// configuration written into a temporary folder and no configuration of the
// machine; it shares the virtual terminals (-sharevts, -novtswitch) and never
// switches one. Two outputs are set up side by side: DUMMY0 (1920 x 1080 at
// 0, 0, primary) and DUMMY1 (1280 x 1024 at 1920, 0). While the server runs,
// DISPLAY names it. When the server cannot start, the environment fails
// with the server's log: the tests do not run. Beside it, a root window
// property read with xprop (RootPropertyBytes).
//
// Include this header in the *X11Test.cpp files of a test program; the
// environment registers itself once per program.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/ZtTestKit.h"

namespace zttest {

class XorgDummy : public ::testing::Environment {
 public:
  // The display name (":N") while the server runs; empty before.
  static const std::string& Display() { return DisplayName(); }
  // Points DISPLAY at the server while it lives.
  class Use {
   public:
    Use() : mEnv("DISPLAY", DisplayName()) {}

   private:
    ScopedEnv mEnv;
  };

  // A fresh server in place of the running one, as after a logout and a
  // new login: linear gamma tables, no root window properties. DISPLAY
  // names the new server for a Use made afterwards.
  static void Restart() {
    Self()->TearDown();
    Self()->SetUp();
  }

  // The outputs as set up.
  static constexpr const char* kLeftOutput = "DUMMY0";
  static constexpr const char* kRightOutput = "DUMMY1";

  XorgDummy() { Self() = this; }

  void SetUp() override {
    mFolder = std::make_unique<TempFolder>();
    const std::string config = mFolder->WriteFile("xorg.conf", Configuration());
    const std::string configDir = mFolder->Path("xorg.conf.d");
    std::filesystem::create_directories(configDir);
    mLog = mFolder->Path("Xorg.log");
    const std::string errors = mFolder->Path("Xorg.stderr");

    int ready[2];
    ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ready[1], kReadyFd);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // A process group of its own: no signal from the terminal reaches it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    const std::vector<std::string> argv = {
        "Xorg", "-noreset", "-nolisten", "tcp",        "-novtswitch", "-sharevts",  "-logfile",
        mLog,   "-config",  config,      "-configdir", configDir,     "-displayfd", std::to_string(kReadyFd)};
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const int spawned = posix_spawnp(&mPid, args[0], &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(ready[1]);
    if (spawned != 0) {
      close(ready[0]);
      mPid = 0;
      FAIL() << "Xorg could not be run (xserver-xorg-core and xserver-xorg-video-dummy are needed)";
    }
    const std::string number = ReadDisplayNumber(ready[0], 30);
    close(ready[0]);
    if (number.empty()) {
      Stop();
      FAIL() << "Xorg with the dummy driver did not start.\n--- standard error ---\n"
             << ReadFile(errors) << "\n--- log ---\n"
             << ReadFile(mLog);
    }
    DisplayName() = ":" + number;
    const Use use;
    ConfigureOutputs();
  }

  void TearDown() override {
    Stop();
    DisplayName().clear();
  }

 private:
  static constexpr int kReadyFd = 3;

  static std::string& DisplayName() {
    static std::string name;
    return name;
  }
  static XorgDummy*& Self() {
    static XorgDummy* self = nullptr;
    return self;
  }

  static std::string Configuration() {
    return "Section \"ServerFlags\"\n"
           "  Option \"DontVTSwitch\" \"true\"\n"
           "  Option \"AutoAddDevices\" \"false\"\n"
           "  Option \"AutoEnableDevices\" \"false\"\n"
           "  Option \"AllowMouseOpenFail\" \"true\"\n"
           "EndSection\n"
           "Section \"Device\"\n"
           "  Identifier \"dummy\"\n"
           "  Driver \"dummy\"\n"
           "  VideoRam 65536\n"
           "EndSection\n"
           "Section \"Monitor\"\n"
           "  Identifier \"monitor\"\n"
           "  HorizSync 5.0-1000.0\n"
           "  VertRefresh 5.0-200.0\n"
           "EndSection\n"
           "Section \"Screen\"\n"
           "  Identifier \"screen\"\n"
           "  Device \"dummy\"\n"
           "  Monitor \"monitor\"\n"
           "  DefaultDepth 24\n"
           "  SubSection \"Display\"\n"
           "    Depth 24\n"
           "    Virtual 4096 2048\n"
           "  EndSubSection\n"
           "EndSection\n";
  }

  // The number the server writes when it accepts connections; empty when it
  // ends or does not answer in time.
  std::string ReadDisplayNumber(int fd, int timeoutSeconds) {
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p = {fd, POLLIN, 0};
      if (poll(&p, 1, 200) <= 0) continue;
      char buffer[32];
      const ssize_t got = read(fd, buffer, sizeof buffer);
      if (got <= 0) break;
      number.append(buffer, static_cast<size_t>(got));
      if (number.find('\n') != std::string::npos) break;
    }
    while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
    return number;
  }

  void ConfigureOutputs() {
    const std::vector<std::vector<std::string>> steps = {
        {"xrandr", "--addmode", kRightOutput, "1280x1024"},
        {"xrandr", "--output", kLeftOutput, "--mode", "1920x1080", "--pos", "0x0", "--primary", "--output",
         kRightOutput, "--mode", "1280x1024", "--pos", "1920x0"},
    };
    for (const auto& step : steps) {
      const ToolResult result = RunTool(step, "", 30);
      ASSERT_TRUE(result.started) << "xrandr (x11-xserver-utils) is needed";
      ASSERT_EQ(result.exitCode, 0) << step[1] << " failed; server log:\n" << ReadFile(mLog);
    }
  }

  void Stop() {
    if (mPid <= 0) return;
    kill(mPid, SIGTERM);
    int status = 0;
    for (int k = 0; k < 100; ++k) {
      if (waitpid(mPid, &status, WNOHANG) == mPid) {
        mPid = 0;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(mPid, SIGKILL);
    waitpid(mPid, &status, 0);
    mPid = 0;
  }

  std::unique_ptr<TempFolder> mFolder;
  std::string mLog;
  pid_t mPid = 0;
};

// A root window property's bytes as xprop prints them
// ("_ICC_PROFILE(CARDINAL) = 0, 0, 12, ...") on the display DISPLAY names;
// empty when it is not set.
inline std::vector<unsigned char> RootPropertyBytes(const std::string& atom) {
  const ToolResult tool = RunTool({"xprop", "-root", atom}, "", 30);
  std::vector<unsigned char> bytes;
  const size_t equals = tool.out.find(" = ");
  if (equals == std::string::npos) return bytes;
  std::istringstream values(tool.out.substr(equals + 3));
  for (std::string value; std::getline(values, value, ',');) bytes.push_back(static_cast<unsigned char>(std::stoi(value)));
  return bytes;
}

// One server for the whole program, however many test files include this.
inline ::testing::Environment* const kXorgDummyEnvironment =
    ::testing::AddGlobalTestEnvironment(new XorgDummy);

}  // namespace zttest

#endif
