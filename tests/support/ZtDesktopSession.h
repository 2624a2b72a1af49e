#ifndef TESTS_SUPPORT_ZTDESKTOPSESSION_H
#define TESTS_SUPPORT_ZTDESKTOPSESSION_H

// A desktop for a program that a test drives as a user does, once per test
// program: the program's Xvfb (support/ZtXServer.h) with the openbox window
// manager, a private D-Bus session bus (dbus-daemon --session) and through it
// the accessibility bus (at-spi2-core's launcher, started by the session bus
// on the first request), so that an outside script finds the program's
// controls by their accessible names. DBUS_SESSION_BUS_ADDRESS points at the
// private bus for the whole program and NO_AT_BRIDGE is unset, so GTK
// programs started from the test publish their controls.
//

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "support/ZtTestKit.h"
#include "support/ZtXServer.h"

namespace zttest {

class DesktopSession : public ::testing::Environment {
 public:
  // Why the desktop is missing: empty while it runs.
  static const std::string& Missing() { return State().missing; }

  void SetUp() override {
    Desktop& d = State();
    const std::string tool = MissingTool({"openbox", "xprop", "xdotool", "xwininfo", "dbus-daemon"});
    if (!tool.empty()) {
      d.missing = tool + " is not installed (scripts/install-deps.sh installs it)";
      return;
    }
    if (XServer::Display().empty()) {
      d.missing = "no X server: " + XServer::Missing();
      return;
    }
    std::string why;
    d.wm = StartOpenbox(&why);
    if (d.wm <= 0) {
      d.missing = why;
      return;
    }
    std::string said;
    const std::string address = StartBus(&said);
    if (address.empty()) {
      d.missing = "dbus-daemon did not start a session bus, saying: " + said;
      return;
    }
    d.env = std::make_unique<ScopedEnv>("DBUS_SESSION_BUS_ADDRESS", address);
    d.env->Unset("NO_AT_BRIDGE");
    d.missing.clear();
  }

  void TearDown() override {
    Desktop& d = State();
    StopProcess(d.bus);
    StopProcess(d.wm);
    d.env.reset();
  }

 private:
  struct Desktop {
    std::string missing = "the desktop session has not started";
    pid_t wm = -1;
    pid_t bus = -1;
    std::unique_ptr<ScopedEnv> env;
  };
  static Desktop& State() {
    static Desktop desktop;
    return desktop;
  }

  // dbus-daemon in the foreground, writing its address to descriptor 3 once
  // it listens; the address, or empty (said then holds what it wrote).
  static std::string StartBus(std::string* said) {
    Desktop& d = State();
    // Its output goes to a file read only when it does not start: the bus
    // and the services it starts (the accessibility bus) log to standard
    // error, into the file once its folder is gone.
    const TempFolder folder;
    const std::string log = folder.Path("session-bus.log");
    const ReportingServer bus = SpawnReporting(
        DyingWithThisProgram({"dbus-daemon", "--session", "--nofork", "--print-address=3"}), 60, log);
    d.bus = bus.pid;
    if (bus.line.empty()) *said = bus.ran ? ReadFile(log) : "dbus-daemon could not be run";
    return bus.line;
  }
};

inline const bool kDesktopSessionRegistered =
    (::testing::AddGlobalTestEnvironment(new DesktopSession()), true);

}  // namespace zttest

// Skips the test (fails it in CI) when the desktop is missing.
#define ZT_REQUIRE_DESKTOP()                                                                   \
  do {                                                                                         \
    if (!::zttest::DesktopSession::Missing().empty()) {                                        \
      ZT_SKIP_WITHOUT_TOOL() << "no desktop session: " << ::zttest::DesktopSession::Missing(); \
    }                                                                                          \
  } while (0)

#endif
