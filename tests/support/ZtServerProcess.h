#ifndef TESTS_SUPPORT_ZTSERVERPROCESS_H
#define TESTS_SUPPORT_ZTSERVERPROCESS_H

// The servers a test program starts (an X server, a bus, a daemon): the
// first line one writes to a pipe, its argument vector made to die with the
// program, one started with its output thrown away, one started that says
// on descriptor 3 where it serves, and one ended.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/ZtTestKit.h"

extern char** environ;

namespace zttest {

// The first line a started program writes to a pipe (a display number, a
// bus address), without its line end; empty when none came within the time.
inline std::string FirstLineFrom(int fd, int timeoutSeconds) {
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  while (text.find('\n') == std::string::npos) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ready{fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[256];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  const size_t end = text.find('\n');
  return end == std::string::npos ? std::string() : text.substr(0, end);
}

// argv run so that the kernel kills it when the thread that starts it ends
// (setpriv's parent-death signal), however that ends: a test program that
// crashes or is killed by CTest's time limit leaves no server behind, to
// hold a display and the test's output pipe open. Start servers from the
// main thread.
inline std::vector<std::string> DyingWithThisProgram(std::vector<std::string> argv) {
  if (HaveTool("setpriv")) argv.insert(argv.begin(), {"setpriv", "--pdeathsig", "KILL"});
  return argv;
}

// A program started with its output thrown away, or appended to output;
// its pid, or -1.
inline pid_t SpawnQuiet(std::vector<std::string> argv, const std::string& output = "/dev/null") {
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

// Ends a process the test started: SIGTERM, then SIGKILL after 5 s.
inline void StopProcess(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  const pid_t ended = pid;
  if (!PollUntil([ended] { return waitpid(ended, nullptr, WNOHANG) == ended; }, 5000)) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  pid = -1;
}

// A server started with a pipe as its descriptor 3, on which it writes one
// line once it serves (a display number, a bus address): whether it could
// be run, its pid and that line without its end, empty when none came
// within the time (the server is then ended and its pid -1). Its standard
// output goes to output, appended, and its standard error too unless
// errorsToo is false.
struct ReportingServer {
  bool ran = false;
  pid_t pid = -1;
  std::string line;
};
inline ReportingServer SpawnReporting(std::vector<std::string> argv, int timeoutSeconds,
                                      const std::string& output = "/dev/null", bool errorsToo = true) {
  ReportingServer server;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return server;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (errorsToo) posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  const int spawned = posix_spawnp(&server.pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    server.pid = -1;
    return server;
  }
  server.ran = true;
  server.line = FirstLineFrom(fds[0], timeoutSeconds);
  close(fds[0]);
  if (server.line.empty()) StopProcess(server.pid);
  return server;
}

}  // namespace zttest

#endif
