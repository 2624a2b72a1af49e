#ifndef TESTS_SUPPORT_ZTCOLORDBUS_H
#define TESTS_SUPPORT_ZTCOLORDBUS_H

// colord, the desktop's colour manager, on a private system bus for the
// tests of one program: a dbus-daemon of its own (with this header's bus
// configuration: a system bus on which any name may be owned and called)
// and Debian's colord (/usr/libexec/colord) started in a mount namespace of
// its own, where a temporary folder stands in for /var/lib/colord (colord
// has no option for where its databases go), so that the machine's colord
// and its records are never touched. Both start on the first test that asks
// (ColordBus::Start), once per program, and stop after the last test (a
// GoogleTest environment); each runs with the parent-death signal, and their
// output goes to log files in the temporary folder (ColordBus::Log).
// DBUS_SYSTEM_BUS_ADDRESS names the private bus while a ColordBus::Use lives
// (ZT_REQUIRE_COLORD makes one for the rest of the test): other tests of the
// program see no colord, and the device this program's connection made goes
// with the connection when the address changes back. colord keeps what it
// was told for the whole program: a test removes the devices it made under
// fixed ids, or uses ids of its own.
//
// Needs root: the namespace needs it, and colord answers a caller other
// than root only after polkit granted the call, which needs a desktop
// session. Without root, or without colord, Start says why and the test
// skips (fails in CI) with ZT_REQUIRE_COLORD().
//
// The test programs' main points DBUS_SYSTEM_BUS_ADDRESS at no bus at all,
// so that no test reaches the machine's colord.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/ZtColord.h"
#include "Platform/ZtDisplayList.h"
#include "support/ZtServerProcess.h"
#include "support/ZtTestKit.h"

namespace zttest {

class ColordBus : public ::testing::Environment {
 public:
  static constexpr const char* kColord = "/usr/libexec/colord";
  static constexpr const char* kDatabaseFolder = "/var/lib/colord";

  // Starts the bus and colord unless they run; why they cannot, or empty.
  static std::string Start() {
    State& s = Get();
    if (s.colord > 0) return std::string();
    if (!s.missing.empty()) return s.missing;
    s.missing = Missing();
    if (!s.missing.empty()) return s.missing;
    if (s.bus <= 0) StartBus();
    if (s.bus > 0) StartColord();
    return s.missing;
  }

  // Ends colord alone, the bus staying: a system where colord does not run.
  static void StopColord() { StopProcess(Get().colord); }
  // colord again after StopColord, with the records it kept.
  static std::string Restart() {
    Get().missing.clear();
    return Start();
  }

  static const std::string& Address() { return Get().address; }

  // The file colord names as the device's default profile (colormgr's
  // answer); empty when it names none.
  static std::string DefaultFile(const std::string& device) {
    const ToolResult tool = RunTool({"colormgr", "device-get-default-profile", device}, "", 30, true);
    for (const std::string& line : SplitLines(tool.out)) {
      if (line.rfind("Filename:", 0) == 0) return line.substr(std::min(line.find_first_not_of(' ', 9), line.size()));
    }
    return std::string();
  }
  // The desktop's colour settings choosing a profile for the device: the
  // file registered under the test's id (until colord restarts), joined to
  // the device and made its default. The profile's object path, or empty.
  static std::string MakeDefaultAsTheDesktop(const std::string& device, const std::string& id,
                                             const std::string& file) {
    const ToolResult made = RunTool({"gdbus", "call", "--system", "--dest", "org.freedesktop.ColorManager",
                                     "--object-path", "/org/freedesktop/ColorManager", "--method",
                                     "org.freedesktop.ColorManager.CreateProfile", id, "normal",
                                     "{'Filename': '" + file + "'}"},
                                    "", 30);
    const size_t open = made.out.find('\'');
    const size_t close = made.out.rfind('\'');
    if (made.exitCode != 0 || open == std::string::npos || close <= open) return std::string();
    const std::string path = made.out.substr(open + 1, close - open - 1);
    if (RunTool({"colormgr", "device-add-profile", device, path}, "", 30).exitCode != 0 ||
        RunTool({"colormgr", "device-make-profile-default", device, path}, "", 30).exitCode != 0)
      return std::string();
    return path;
  }
  // What the desktop finds at the next login after a restart: colord starts
  // afresh with what it kept on disk, the desktop's profile store registers
  // the profile file under the id the desktops give it, and its colour
  // daemon makes the display's device again; the file colord then names as
  // the device's default. Empty when colord does not start again.
  static std::string DefaultAtNextLogin(const std::string& device, const std::string& profile) {
    StopColord();
    if (!Restart().empty()) return std::string();
    const std::string bytes = ReadFile(profile);
    const std::string id = ZtColord::ProfileId(std::vector<unsigned char>(bytes.begin(), bytes.end()));
    RunTool({"gdbus", "call", "--system", "--dest", "org.freedesktop.ColorManager", "--object-path",
             "/org/freedesktop/ColorManager", "--method", "org.freedesktop.ColorManager.CreateProfile", id, "normal",
             "{'Filename': '" + profile + "'}"},
            "", 30, true);
    RunTool({"colormgr", "create-device", device, "normal", "display"}, "", 30, true);
    return DefaultFile(device);
  }
  // The id of display index's device as the desktops name it, from the
  // display list's EDID and output.
  static std::string DeviceOf(int index) {
    const std::vector<ZtDisplayInfo> displays = ZtListDisplays(10);
    const ZtDisplayInfo& display = displays.at(static_cast<size_t>(index));
    return ZtColord::Display(display.edid, display.output, "Display-" + std::to_string(display.id)).id;
  }
  // DBUS_SYSTEM_BUS_ADDRESS names the private bus while this lives.
  class Use {
   public:
    Use() : mEnv("DBUS_SYSTEM_BUS_ADDRESS", Address()) {}

   private:
    ScopedEnv mEnv;
  };
  // colord's output so far.
  static std::string Log() { return ReadFile(Get().folder.Path("colord.log")); }

  // The folder is made while the program's own TMPDIR holds (a test's
  // temporary home would take it along when it ends).
  void SetUp() override { Get(); }

  void TearDown() override {
    State& s = Get();
    StopProcess(s.colord);
    StopProcess(s.bus);
  }

 private:
  struct State {
    TempFolder folder;
    pid_t bus = -1;
    pid_t colord = -1;
    std::string address;
    std::string missing;
  };
  static State& Get() {
    static State state;
    return state;
  }

  static std::string Missing() {
    if (!std::filesystem::exists(kColord))
      return "colord is not installed (scripts/install-deps.sh installs it)";
    const std::string tool = MissingTool({"dbus-daemon", "colormgr"});
    if (!tool.empty()) return tool + " is not installed (scripts/install-deps.sh installs it)";
    if (geteuid() != 0)
      return "colord on a private bus needs root (its own mount namespace, and no polkit for its callers)";
    if (!std::filesystem::is_directory(kDatabaseFolder)) return std::string(kDatabaseFolder) + " is missing";
    return std::string();
  }

  static std::string BusConfiguration(const std::string& socket) {
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n"
           "  <type>system</type>\n"
           "  <listen>unix:path=" +
           socket +
           "</listen>\n"
           "  <auth>EXTERNAL</auth>\n"
           "  <policy context=\"default\">\n"
           "    <allow user=\"*\"/>\n"
           "    <allow own=\"*\"/>\n"
           "    <allow send_destination=\"*\"/>\n"
           "    <allow receive_sender=\"*\"/>\n"
           "  </policy>\n"
           "</busconfig>\n";
  }

  static void StartBus() {
    State& s = Get();
    const std::string config = s.folder.WriteFile("bus.conf", BusConfiguration(s.folder.Path("bus")));
    const std::string log = s.folder.Path("bus.log");
    const ReportingServer bus = SpawnReporting(
        DyingWithThisProgram({"dbus-daemon", "--config-file=" + config, "--nofork", "--print-address=3"}), 30,
        log);
    s.bus = bus.pid;
    s.address = bus.line;
    if (s.address.empty())
      s.missing =
          bus.ran ? "dbus-daemon did not start a bus: " + ReadFile(log) : "dbus-daemon could not be run";
  }

  // colord in a mount namespace of its own, the test's folder over its
  // database folder. Only system calls between fork and exec.
  static void StartColord() {
    State& s = Get();
    const std::string databases = s.folder.Path("var-lib-colord");
    std::filesystem::create_directories(databases + "/icc");
    const std::string log = s.folder.Path("colord.log");
    char* const argv[] = {const_cast<char*>("colord"), const_cast<char*>("--verbose"), nullptr};
    const Use use;  // colord's bus
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent) _exit(125);
      const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
      const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
      if (out < 0 || in < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) _exit(126);
      if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          mount(databases.c_str(), kDatabaseFolder, nullptr, MS_BIND, nullptr) != 0) {
        static constexpr char kNoNamespace[] = "no mount namespace for colord\n";
        (void)!write(2, kNoNamespace, sizeof kNoNamespace - 1);
        _exit(126);
      }
      execv(kColord, argv);
      _exit(127);
    }
    if (pid < 0) {
      s.missing = "colord could not be started";
      return;
    }
    s.colord = pid;
    // Ready once it answers on the bus.
    const bool answers = PollUntil([&] {
      if (waitpid(s.colord, nullptr, WNOHANG) == s.colord) {
        s.colord = -1;
        return true;
      }
      return RunTool({"colormgr", "get-devices"}, "", 10).exitCode == 0;
    });
    if (s.colord <= 0 || !answers) {
      StopProcess(s.colord);
      const std::string log = Log();
      s.missing = std::string(answers ? "colord ended at once" : "colord did not answer on the private bus") +
                  (log.empty() ? std::string() : "; its log:\n" + log);
    }
  }
};

inline const bool kColordBusRegistered = (::testing::AddGlobalTestEnvironment(new ColordBus()), true);

}  // namespace zttest

// Starts colord on the private bus and points DBUS_SYSTEM_BUS_ADDRESS at it
// for the rest of the test; skips the test (fails it in CI) when it cannot
// run. A statement of the test's own block, not of a sub-block.
#define ZT_REQUIRE_COLORD()                                                             \
  const std::string colordMissing = ::zttest::ColordBus::Start();                       \
  if (!colordMissing.empty()) ZT_SKIP_WITHOUT_TOOL() << "no colord: " << colordMissing; \
  const ::zttest::ColordBus::Use colordInUse

#endif
