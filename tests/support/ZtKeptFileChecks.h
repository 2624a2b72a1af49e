#ifndef TESTS_SUPPORT_ZTKEPTFILECHECKS_H
#define TESTS_SUPPORT_ZTKEPTFILECHECKS_H

// What a write that fails leaves of a file the user keeps: the write runs
// under a file size limit (a full disk) over an earlier file, and the test
// sees what the file then holds, what else the folder holds and the error
// the write raised, if any.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/ZtTestKit.h"

namespace zttest {

struct FailedWrite {
  std::string content;             // the file's content after the write
  std::vector<std::string> names;  // the folder's file names after it, sorted
  ZtError error;                   // what the write raised (none: code 0)
  int signal = 0;                  // the signal that ended a writing child process
  bool handlingBack = true;        // SIGXFSZ's standard handling back in the child after it
};

// The file names of path's folder, sorted.
inline std::vector<std::string> NamesBeside(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Writes earlier to path, then runs write with files limited to limit
// bytes.
inline FailedWrite WriteOverWithLimit(const std::string& path, const std::string& earlier, rlim_t limit,
                                      const std::function<void()>& write) {
  WriteFile(path, earlier);
  FailedWrite result;
  {
    ScopedFileSizeLimit limited(limit);
    result.error = ErrorOf(write);
  }
  result.content = ReadFile(path);
  result.names = NamesBeside(path);
  return result;
}

// The same, the write run in a child process in which SIGXFSZ has its
// standard handling, as in the programs users start (the test programs
// ignore it for their limited writes): a write that the signal ends shows as
// `signal`; the child's error comes back with its code, its message and the
// file it names, and whether the signal's handling is the standard one again
// after the write.
inline FailedWrite WriteOverWithLimitInChild(const std::string& path, const std::string& earlier,
                                             rlim_t limit, const std::function<void()>& write) {
  WriteFile(path, earlier);
  int channel[2];
  if (pipe(channel) != 0) {
    ADD_FAILURE() << "pipe failed";
    return {};
  }
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    signal(SIGXFSZ, SIG_DFL);
    rlimit limited{};
    getrlimit(RLIMIT_FSIZE, &limited);
    limited.rlim_cur = limit;
    if (setrlimit(RLIMIT_FSIZE, &limited) != 0) _exit(2);
    const ZtError error = ErrorOf(write);
    struct sigaction after {};
    sigaction(SIGXFSZ, nullptr, &after);
    const std::string said = std::to_string(after.sa_handler == SIG_DFL) + '\n' +
                             std::to_string(error.GetErr()) + '\n' + error.GetErrName() + '\n' +
                             error.GetConcernedFile();
    const bool sent = ::write(channel[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
    _exit(sent ? 0 : 3);
  }
  close(channel[1]);
  // A child that hangs (a lock another thread held at the fork) is ended at
  // the deadline; what it said is read once it has ended.
  int status = 0;
  const bool ended = child > 0 && PollUntil([&] { return waitpid(child, &status, WNOHANG) == child; });
  if (child > 0 && !ended) {
    ADD_FAILURE() << "the writing child process did not end";
    kill(child, SIGKILL);
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  std::string said;
  char buffer[512];
  for (ssize_t n; child > 0 && (n = read(channel[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    said.append(buffer, static_cast<size_t>(n));
  }
  close(channel[0]);
  if (child < 0) ADD_FAILURE() << "fork failed";
  FailedWrite result;
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.handlingBack = said.rfind("1\n", 0) == 0;
  said = said.substr(std::min(said.size(), size_t{2}));
  const size_t codeEnd = said.find('\n');
  const size_t nameEnd = said.find('\n', codeEnd == std::string::npos ? said.size() : codeEnd + 1);
  if (nameEnd != std::string::npos) {
    const std::string name = said.substr(codeEnd + 1, nameEnd - codeEnd - 1);
    result.error = ZtError(std::stoul(said.substr(0, codeEnd)), name.c_str(), "child process", 0);
    result.error.SetConcernedFile(said.substr(nameEnd + 1).c_str());
  } else if (!WIFSIGNALED(status)) {
    ADD_FAILURE() << "the writing child process ended with status " << status << " and said nothing";
  }
  result.content = ReadFile(path);
  result.names = NamesBeside(path);
  return result;
}

}  // namespace zttest

#endif
