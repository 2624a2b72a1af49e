#ifndef TESTS_SUPPORT_ZTXSERVER_H
#define TESTS_SUPPORT_ZTXSERVER_H

// An X server for the tests of one program: a GoogleTest global environment
// that starts Xvfb on a free display (the server picks it and reports it
// through -displayfd), points DISPLAY at it for the whole program and stops
// it at the end. Including this header registers the environment once per
// program; test cases begin with ZT_REQUIRE_X_SERVER(), which skips them with
// a clear message only when the Xvfb program is not installed. Beside it, the
// openbox window manager for the programs that need one (StartOpenbox).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/ZtServerProcess.h"
#include "support/ZtTestKit.h"

extern char** environ;

namespace zttest {

class XServer : public ::testing::Environment {
 public:
  // The running server's display name (":N"), or empty.
  static const std::string& Display() { return State().display; }
  // Why there is no server: empty while one runs.
  static const std::string& Missing() { return State().missing; }
  // The screen the server starts with ("1024x768x24" unless a program's
  // support header sets another before the tests run).
  static void SetScreen(const std::string& screen) { State().screen = screen; }

  void SetUp() override {
    if (!HaveTool("Xvfb")) {
      State().missing = "Xvfb is not installed (scripts/install-deps.sh installs it)";
      return;
    }
    Start();
  }

  void TearDown() override {
    Server& s = State();
    if (s.pid <= 0) return;
    kill(s.pid, SIGTERM);
    if (!WaitForExit(s.pid, 5000)) {
      kill(s.pid, SIGKILL);
      waitpid(s.pid, nullptr, 0);
    }
    s.pid = -1;
    s.display.clear();
    s.env.reset();
  }

 private:
  struct Server {
    pid_t pid = -1;
    std::string display;
    std::string missing = "the X server has not started";
    std::string screen = "1024x768x24";
    std::unique_ptr<ScopedEnv> env;
  };
  static Server& State() {
    static Server server;
    return server;
  }

  static bool WaitForExit(pid_t pid, int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
      if (waitpid(pid, nullptr, WNOHANG) == pid) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  static void Start() {
    Server& s = State();
    // The server writes its display number to descriptor 3 once it accepts
    // connections. It does not reset when its last client leaves: a reset
    // refuses the clients that connect meanwhile, so a window manager
    // starting as a quick check disconnects could not open the display.
    const ReportingServer xvfb =
        SpawnReporting(DyingWithThisProgram({"Xvfb", "-displayfd", "3", "-screen", "0", s.screen, "-nolisten",
                                             "tcp", "-noreset"}),
                       60, "/dev/null", false);
    s.pid = xvfb.pid;
    if (xvfb.line.empty()) {
      ADD_FAILURE() << (!xvfb.ran ? "Xvfb could not be started" : "Xvfb did not report its display");
      return;
    }
    const std::string& number = xvfb.line;
    s.display = ":" + number;
    s.env = std::make_unique<ScopedEnv>("DISPLAY", s.display);
    s.missing.clear();
  }
};

// openbox on the current display, ready once it has named itself on the
// root window; its pid, or -1 when it did not start (why then says why).
// Polled to a deadline, not a count of tries: on a loaded machine each
// look at the root window can itself take a while.
inline pid_t StartOpenbox(std::string* why = nullptr) {
  // What it says goes to a file, read when it does not start (it keeps
  // writing to the file once the folder is gone).
  const TempFolder folder;
  const std::string log = folder.Path("openbox.log");
  pid_t pid = SpawnQuiet(DyingWithThisProgram({"openbox", "--sm-disable"}), log);
  if (pid <= 0) {
    if (why) *why = "openbox could not be run";
    return -1;
  }
  bool exited = false;
  const bool named = PollUntil(
      [&] {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return exited = true;
        const ToolResult check = RunTool({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, std::string(), 30);
        return check.out.find("window id") != std::string::npos;
      },
      120000);
  if (named && !exited) return pid;
  if (!exited) StopProcess(pid);
  if (why)
    *why = (exited ? "openbox exited before it named itself on the root window of "
                   : "openbox did not name itself within 120 s on the root window of ") +
           XServer::Display() + ", saying: " + ReadFile(log);
  return -1;
}

inline const bool kXServerRegistered = (::testing::AddGlobalTestEnvironment(new XServer()), true);

}  // namespace zttest

// Skips the test, saying why, when there is no X server.
#define ZT_REQUIRE_X_SERVER()                                          \
  do {                                                                 \
    if (::zttest::XServer::Display().empty()) {                        \
      ZT_SKIP_WITHOUT_TOOL() << "no X server: " << ::zttest::XServer::Missing(); \
    }                                                                  \
  } while (0)

#endif
