#ifndef TESTS_SUPPORT_ZTTESTKIT_H
#define TESTS_SUPPORT_ZTTESTKIT_H

// The one test kit: error checks, captured debug output, scoped overrides
// that restore themselves (so a failing test leaves nothing behind), a
// private temporary home, and outside tools run with a time limit.
// Everything lives in namespace zttest.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtDebugStreamOutput.h"
#include "ZtSystem/ZtSystem.h"
#include "support/ZtTestPaths.h"

extern char** environ;

// Expects statement to raise a ZtError with the given code (ZtErr::IndexError
// or a number). Fails when it raises nothing, another code, or another type.
// Takes a message like the other checks: EXPECT_ZT_ERROR(f(x), code) << x;
#define EXPECT_ZT_ERROR(statement, code) \
  EXPECT_TRUE(::zttest::RaisesZtError([&] { statement; }, #statement, static_cast<unsigned long>(code)))

// The same, ending the test on a mismatch.
#define ASSERT_ZT_ERROR(statement, code) \
  ASSERT_TRUE(::zttest::RaisesZtError([&] { statement; }, #statement, static_cast<unsigned long>(code)))

namespace zttest {

// How long a wait for something that must happen (a file another process
// writes, a peer that starts) may take: generous, for a machine loaded by
// other work. A test that passes never waits that long.
constexpr int kDeadlineMs = 30000;

// Polls done() every 10 ms until it holds or timeoutMs passed; whether it
// held. Never a fixed wait before a check of what must have happened.
inline bool PollUntil(const std::function<bool()>& done, int timeoutMs = kDeadlineMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// The code of the ZtError that f raises; 0 when it raises none.
template <class F>
unsigned long ErrorCode(F&& f) {
  try {
    std::forward<F>(f)();
  } catch (const ZtError& e) {
    return e.GetErr();
  }
  return 0;
}

// Whether f raises a ZtError with the given code; the failure says what it
// raised instead.
template <class F>
::testing::AssertionResult RaisesZtError(F&& f, const char* statement, unsigned long code) {
  try {
    std::forward<F>(f)();
  } catch (const ZtError& e) {
    if (e.GetErr() == code) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << statement << " raised code " << e.GetErr() << " (" << e.what() << "), expected " << code;
  }
  return ::testing::AssertionFailure() << "no error from: " << statement << " (expected code " << code << ")";
}

// The ZtError that f raises (code 0 when none), for checks of its message.
template <class F>
ZtError ErrorOf(F&& f) {
  try {
    std::forward<F>(f)();
  } catch (const ZtError& e) {
    return e;
  }
  return ZtError();
}

// The content bytes of s, NULs included.
inline std::string Bytes(const ZtString& s) {
  return std::string(s.c_str(), static_cast<size_t>(s.length()));
}

// A ZtString holding exactly the bytes of s, NULs included.
inline ZtString Text(const std::string& s) {
  return ZtString(s.data(), static_cast<long>(s.size()), false);
}
// The numbers of a text of numbers separated by blanks, up to the first
// thing that is no number.
inline std::vector<double> NumbersIn(const std::string& text) {
  std::vector<double> values;
  const char* at = text.c_str();
  for (;;) {
    char* end = nullptr;
    const double x = std::strtod(at, &end);
    if (end == at) return values;
    values.push_back(x);
    at = end;
  }
}

// Sets the debug level for the object's lifetime.
class ScopedDebugLevel {
 public:
  explicit ScopedDebugLevel(int level) : mPrevious(ZtGetDebugLevelImpl()) { ZtSetDebugLevelImpl(level); }
  ~ScopedDebugLevel() { ZtSetDebugLevelImpl(mPrevious); }
  ScopedDebugLevel(const ScopedDebugLevel&) = delete;
  ScopedDebugLevel& operator=(const ScopedDebugLevel&) = delete;

 private:
  int mPrevious;
};

// A test fixture whose errors do not reach the log (raised errors are logged
// at level 0).
class QuietTest : public ::testing::Test {
 private:
  ScopedDebugLevel mQuiet{-1};
};

// Sends the debug output to memory for the object's lifetime; afterwards the
// default output (standard error) is used again.
class DebugCapture {
 public:
  DebugCapture() : mBuffer(new ZtBuffer()) {
    mBuffer->NewRef();  // one reference for the debug output, one kept here
    ZtSetDebugOutputImpl(mBuffer);
  }
  ~DebugCapture() {
    ZtSetDebugOutputImpl(nullptr);
    mBuffer->Delete();
  }
  DebugCapture(const DebugCapture&) = delete;
  DebugCapture& operator=(const DebugCapture&) = delete;

  // Everything written so far.
  std::string Text() const {
    unsigned long size = 0;
    const char* bytes = mBuffer->GetBuffer(&size);
    return bytes ? std::string(bytes, size) : std::string();
  }

  // The same, one entry per line (line feed included).
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    const std::string text = Text();
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      end = end == std::string::npos ? text.size() : end + 1;
      lines.push_back(text.substr(start, end - start));
      start = end;
    }
    return lines;
  }

 private:
  ZtBuffer* mBuffer;
};

// Replaces the clock behind ZtSystem::TickCount for the object's lifetime.
class ScopedTickSource {
 public:
  explicit ScopedTickSource(ZtSystem::TickSource source) : mPrevious(ZtSystem::SetTickSource(source)) {}
  ~ScopedTickSource() { ZtSystem::SetTickSource(mPrevious); }
  ScopedTickSource(const ScopedTickSource&) = delete;
  ScopedTickSource& operator=(const ScopedTickSource&) = delete;

 private:
  ZtSystem::TickSource mPrevious;
};

// Replaces the clock behind ZtSystem::GetDate for the object's lifetime.
class ScopedDateSource {
 public:
  explicit ScopedDateSource(ZtSystem::DateSource source) : mPrevious(ZtSystem::SetDateSource(source)) {}
  ~ScopedDateSource() { ZtSystem::SetDateSource(mPrevious); }
  ScopedDateSource(const ScopedDateSource&) = delete;
  ScopedDateSource& operator=(const ScopedDateSource&) = delete;

 private:
  ZtSystem::DateSource mPrevious;
};

// Environment variables set (or removed) until the object ends; the previous
// values come back in reverse order.
class ScopedEnv {
 public:
  ScopedEnv() = default;
  ScopedEnv(const std::string& name, const std::string& value) { Set(name, value); }
  ~ScopedEnv() {
    for (auto it = mSaved.rbegin(); it != mSaved.rend(); ++it) {
      if (it->second) {
        setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        unsetenv(it->first.c_str());
      }
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

  void Set(const std::string& name, const std::string& value) {
    Remember(name);
    setenv(name.c_str(), value.c_str(), 1);
  }
  void Unset(const std::string& name) {
    Remember(name);
    unsetenv(name.c_str());
  }

 private:
  void Remember(const std::string& name) {
    const char* old = std::getenv(name.c_str());
    mSaved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> mSaved;
};

// Writes bytes to a file, creating its folders; answers the path.
inline std::string WriteFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// The whole content of a file; empty when it cannot be read.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// For a scope, files this process writes may grow to bytes at the most
// (RLIMIT_FSIZE), a write past it failing as on a full disk (SIGXFSZ
// ignored); the limit and the signal's handling are restored at the end.
class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(rlim_t bytes) : mPrevious(signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &mSaved);
    rlimit limited = mSaved;
    limited.rlim_cur = bytes;
    if (setrlimit(RLIMIT_FSIZE, &limited) != 0) ADD_FAILURE() << "setrlimit(RLIMIT_FSIZE) failed";
  }
  ~ScopedFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &mSaved);
    signal(SIGXFSZ, mPrevious);
  }
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

 private:
  rlimit mSaved{};
  sighandler_t mPrevious;
};

// A fresh folder below the system's temporary folder, removed with its content
// at the end.
class TempFolder {
 public:
  TempFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base == '/' ? base : "/tmp") + "/zt-test-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) ADD_FAILURE() << "mkdtemp failed for " << pattern;
    mRoot = buffer.data();
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(mRoot, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Root() const { return mRoot; }
  std::string Path(const std::string& relative) const { return mRoot + "/" + relative; }
  std::string WriteFile(const std::string& relative, const std::string& bytes) const {
    return zttest::WriteFile(Path(relative), bytes);
  }

 private:
  std::string mRoot;
};

// Keeps the inputs of a failing check in a fresh folder below TMPDIR (or
// /tmp) that outlives the test, and answers a text that says where, for the
// failure's message: `EXPECT_…(…) << KeptFiles({{"in.pdf", bytes}})`. A
// message streamed into an expectation is only made when it fails, so the
// files are only written then.
inline std::string KeptFiles(const std::vector<std::pair<std::string, std::string>>& files) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base == '/' ? base : "/tmp") + "/zt-kept-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) return "\n(the inputs could not be kept: mkdtemp failed for " + pattern + ")";
  const std::string folder = buffer.data();
  std::string said = "\ninputs kept in " + folder + ":";
  for (const auto& [name, bytes] : files) said += " " + WriteFile(folder + "/" + name, bytes);
  return said;
}

// A private temporary home: while it lives, HOME, XDG_CONFIG_HOME,
// XDG_DATA_HOME, TMPDIR and the all-users profile folder
// (ZT_LOCAL_PROFILES_DIR) point into a fresh folder, so that nothing reaches
// the real home or profile folders; the previous values come back and the
// folder is removed at the end.
class TempHome {
 public:
  TempHome() {
    mEnv.Set("HOME", mFolder.Path("home"));
    mEnv.Set("XDG_CONFIG_HOME", mFolder.Path("home/config"));
    mEnv.Set("XDG_DATA_HOME", mFolder.Path("home/data"));
    mEnv.Set("TMPDIR", mFolder.Path("tmp"));
    // The all-users profile folder, not made: tests that install there make it.
    mEnv.Set("ZT_LOCAL_PROFILES_DIR", mFolder.Path("local-profiles"));
    std::filesystem::create_directories(mFolder.Path("home"));
    std::filesystem::create_directories(mFolder.Path("tmp"));
  }

  const std::string& Root() const { return mFolder.Root(); }
  std::string Path(const std::string& relative) const { return mFolder.Path(relative); }
  std::string WriteFile(const std::string& relative, const std::string& bytes) const {
    return mFolder.WriteFile(relative, bytes);
  }
  static std::string ReadFile(const std::string& path) { return zttest::ReadFile(path); }
  // Sets an environment variable until the end of the test.
  void Set(const std::string& name, const std::string& value) { mEnv.Set(name, value); }

 private:
  TempFolder mFolder;  // made first, removed last
  ScopedEnv mEnv;
};

// What an outside tool printed and how it ended.
struct ToolResult {
  bool started = false;  // false: the program could not be run
  int exitCode = -1;     // the exit status; -1 when it died of a signal
  bool timedOut = false;
  std::string out;  // standard output
  std::string err;  // standard error, when RunTool was asked to keep it
};

// Runs an outside tool with an argument vector (no shell), feeding input on
// its standard input, and kills it after timeoutSeconds. Standard error goes
// to the test's own standard error, or into the result's err with keepErrors.
inline ToolResult RunTool(const std::vector<std::string>& argv, const std::string& input = std::string(),
                          int timeoutSeconds = 60, bool keepErrors = false) {
  ToolResult result;
  if (argv.empty()) return result;
  int toChild[2];
  int fromChild[2];
  int errFromChild[2] = {-1, -1};
  if (pipe2(toChild, O_CLOEXEC) != 0) return result;
  if (pipe2(fromChild, O_CLOEXEC) != 0) {
    close(toChild[0]);
    close(toChild[1]);
    return result;
  }
  if (keepErrors && pipe2(errFromChild, O_CLOEXEC) != 0) {
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) close(fd);
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
  posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
  if (keepErrors) posix_spawn_file_actions_adddup2(&actions, errFromChild[1], 2);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(toChild[0]);
  close(fromChild[1]);
  if (keepErrors) close(errFromChild[1]);
  if (spawned != 0) {
    close(toChild[1]);
    close(fromChild[0]);
    if (keepErrors) close(errFromChild[0]);
    return result;
  }
  result.started = true;
  signal(SIGPIPE, SIG_IGN);
  size_t written = 0;
  if (input.empty()) {
    close(toChild[1]);
    toChild[1] = -1;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  // Output and kept errors are read until the tool closes both, so that
  // neither pipe fills while the tool waits to write to the other.
  int outputs[2] = {fromChild[0], errFromChild[0]};
  std::string* texts[2] = {&result.out, &result.err};
  while (outputs[0] >= 0 || outputs[1] >= 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    pollfd fds[3] = {{outputs[0], POLLIN, 0}, {outputs[1], POLLIN, 0}, {toChild[1], POLLOUT, 0}};
    const int n = poll(fds, 3, static_cast<int>(left.count()));
    if (n < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (outputs[i] < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[65536];
      const ssize_t got = read(outputs[i], buffer, sizeof buffer);
      if (got > 0) {
        texts[i]->append(buffer, static_cast<size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        close(outputs[i]);
        outputs[i] = -1;
      }
    }
    if (toChild[1] >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t put = write(toChild[1], input.data() + written, input.size() - written);
      if (put > 0) written += static_cast<size_t>(put);
      if (put < 0 || written == input.size()) {
        close(toChild[1]);
        toChild[1] = -1;
      }
    }
  }
  if (toChild[1] >= 0) close(toChild[1]);
  for (int fd : outputs) {
    if (fd >= 0) close(fd);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

// The lines of a text, without their line ends (a last line without one
// counts too).
inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// A test whose outside tool (a program, a package's files, a locale, a
// server) is missing skips on a developer's machine; in CI (CI=true) it
// fails, so CI cannot pass without its checks. Streams a reason like
// GTEST_SKIP: ZT_SKIP_WITHOUT_TOOL() << "colord-data is not installed";
inline bool InCI() {
  const char* ci = std::getenv("CI");
  return ci && std::string(ci) == "true";
}
inline ::testing::TestPartResult::Type MissingToolResult() {
  return InCI() ? ::testing::TestPartResult::kFatalFailure : ::testing::TestPartResult::kSkip;
}
#define ZT_SKIP_WITHOUT_TOOL()                                                                         \
  return GTEST_MESSAGE_AT_(__FILE__, __LINE__, "an outside tool the test needs is missing (CI fails)", \
                           ::zttest::MissingToolResult())

// Whether a program can be found on PATH.
inline bool HaveTool(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string candidate = dirs.substr(start, end - start) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// The first of the programs that cannot be found on PATH; empty when all
// can. The tool checks name their tools as string literals (or constants
// holding one): tests/layout/test_tools_test.py reads them to check that
// scripts/test-tools.txt names a package of scripts/install-deps.sh for each.
inline std::string MissingTool(std::initializer_list<std::string> tools) {
  for (const std::string& tool : tools) {
    if (!HaveTool(tool)) return tool;
  }
  return std::string();
}

// A small fixture of the test folder: tests/<Folder>/fixtures/name.
inline std::string Fixture(const std::string& name) {
  return std::string(FixtureDir()) + "/" + name;
}

}  // namespace zttest

#endif
