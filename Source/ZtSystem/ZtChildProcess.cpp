/*
 * Starts a program through posix_spawnp, exchanges bytes with it over pipes and collects its wait
 * status. Start leaves our pipe ends in mInput and mOutput and a process descriptor in mPidFd; the
 * wait functions then share mEnded and mStatus, so a status reaped by one is still there for the
 * next. Closing our input end is what lets the child see end of file. Capture runs the whole
 * sequence under a deadline.
 */
#include "ZtSystem/ZtChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <thread>

extern char** environ;

namespace {

// Resets the caller's variable to -1, so closing twice cannot hit a descriptor number that has
// been reused since.
void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// A descriptor that becomes readable when the process ends; -1 where the
// kernel has none (the caller then polls).
int OpenPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
  const long fd = ::syscall(SYS_pidfd_open, pid, 0);
  if (fd >= 0) {
    ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    return static_cast<int>(fd);
  }
#endif
  (void)pid;
  return -1;
}

// Gives the child one end of a pipe (or /dev/null) on descriptor target; our
// end goes to ours.
int AddChannel(posix_spawn_file_actions_t& actions, ZtChildProcess::Channel channel, int target,
               bool childReads, int& ours, int& theirs) {
  switch (channel) {
    case ZtChildProcess::Channel::kInherit:
      return 0;
    case ZtChildProcess::Channel::kNull:
      return posix_spawn_file_actions_addopen(&actions, target, "/dev/null", childReads ? O_RDONLY : O_WRONLY,
                                              0);
    case ZtChildProcess::Channel::kPipe: {
      int fds[2];
      // O_CLOEXEC keeps both original ends out of the spawned program, while the copy made by dup2
      // on target stays open there. Without it the child would hold the write end of its own input
      // and never read end of file.
      if (::pipe2(fds, O_CLOEXEC) != 0) return errno;
      ours = childReads ? fds[1] : fds[0];
      theirs = childReads ? fds[0] : fds[1];
      return posix_spawn_file_actions_adddup2(&actions, theirs, target);
    }
  }
  return 0;
}

}  // namespace

ZtChildProcess::~ZtChildProcess() {
  CloseFd(mInput);
  CloseFd(mOutput);
  CloseFd(mPidFd);
  if (mPid > 0 && !mEnded) {
    // Nobody waits for it any more: a thread of its own reaps it when it ends.
    const pid_t pid = mPid;
    std::thread([pid] {
      int status = 0;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  }
}

int ZtChildProcess::Start(const std::vector<std::string>& argv, Channel input, Channel output,
                          Channel errors) {
  // mPid stays set after the child has ended, so an object runs one child at most; a failed start
  // resets it and may be tried again.
  if (argv.empty() || mPid > 0) return EINVAL;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int childIn = -1;
  int childOut = -1;
  int result = AddChannel(actions, input, 0, true, mInput, childIn);
  if (result == 0) result = AddChannel(actions, output, 1, false, mOutput, childOut);
  if (result == 0 && errors == Channel::kNull) {
    result = posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  if (result == 0) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // The pointers in args lead into the strings of argv, which outlive this call, and the null
    // entry ends the list.
    result = posix_spawnp(&mPid, args[0], &actions, nullptr, args.data(), environ);
  }
  posix_spawn_file_actions_destroy(&actions);
  // The child's ends must be closed here too: while we held the write end of its output, reading
  // would never reach end of file.
  CloseFd(childIn);
  CloseFd(childOut);
  if (result != 0) {
    mPid = -1;
    CloseFd(mInput);
    CloseFd(mOutput);
    return result;
  }
  mPidFd = OpenPidFd(mPid);
  return 0;
}

bool ZtChildProcess::WriteInput(const std::string& bytes) {
  if (mInput < 0) return false;
  // A child that stops reading must not end this process with SIGPIPE: the
  // signal is blocked in this thread while writing, and one that the write
  // raised is taken off again.
  sigset_t pipeOnly;
  sigset_t previous;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeOnly, &previous);
  sigset_t pending;
  sigpending(&pending);
  // A SIGPIPE that was pending before the write belongs to someone else and must stay pending.
  const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
  size_t done = 0;
  bool ok = true;
  while (done < bytes.size()) {
    const ssize_t n = ::write(mInput, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (!ok && errno == EPIPE && !alreadyPending) {
    const timespec none{0, 0};
    sigtimedwait(&pipeOnly, nullptr, &none);
  }
  // The mask is restored after the pending signal has been consumed; in the other order SIGPIPE
  // would be delivered here.
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return ok;
}

void ZtChildProcess::CloseInput() {
  CloseFd(mInput);
}

void ZtChildProcess::CloseOutput() {
  CloseFd(mOutput);
}

bool ZtChildProcess::HasEnded() {
  if (mEnded || mPid <= 0) return true;
  int status = 0;
  pid_t got;
  // With WNOHANG, 0 means still running. Any other result is final and recorded, because a reaped
  // child cannot be waited for again; a failed wait counts as ended with status -1.
  while ((got = ::waitpid(mPid, &status, WNOHANG)) < 0 && errno == EINTR) {
  }
  if (got == 0) return false;
  mEnded = true;
  mStatus = got == mPid ? status : -1;
  return true;
}

int ZtChildProcess::Wait() {
  if (mPid <= 0) return -1;
  if (!mEnded) {
    int status = 0;
    pid_t got;
    while ((got = ::waitpid(mPid, &status, 0)) < 0 && errno == EINTR) {
    }
    mEnded = true;
    mStatus = got == mPid ? status : -1;
  }
  CloseFd(mPidFd);
  return mStatus;
}

bool ZtChildProcess::PollEnd(int ms) {
  if (mPidFd >= 0) {
    pollfd fd{mPidFd, POLLIN, 0};
    while (::poll(&fd, 1, ms) < 0 && errno == EINTR) {
    }
    // Readability tells that the child ended but does not reap it, so HasEnded fetches the status.
    // After a timeout it answers false.
    return HasEnded();
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!HasEnded()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // The wait can overrun by about one sleep: with ms = 12 the checks fall near 0, 5, 10 and 15,
    // and the last one gives up.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

bool ZtChildProcess::WaitFor(int ms) {
  return HasEnded() || PollEnd(ms);
}

void ZtChildProcess::Kill() {
  // A child not yet reaped keeps its process id, so checking first avoids signalling an unrelated
  // process that took the number over.
  if (mPid > 0 && !HasEnded()) ::kill(mPid, SIGKILL);
}

std::string ZtChildProcess::Capture(const std::vector<std::string>& argv, const std::string& input,
                                    int timeoutMs, int* status) {
  if (status) *status = -1;
  ZtChildProcess child;
  if (child.Start(argv, input.empty() ? Channel::kNull : Channel::kPipe, Channel::kPipe) != 0)
    return std::string();
  if (!input.empty()) {
    child.WriteInput(input);
    child.CloseInput();
  }
  std::string output;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  bool timedOut = false;
  while (child.OutputFd() >= 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
            .count();
    if (left <= 0) {
      timedOut = true;
      break;
    }
    pollfd fd{child.OutputFd(), POLLIN, 0};
    // Timeout and interruption both go back to the top, where the remaining time is computed
    // afresh. The cast drops fractions, so 0.4 ms left counts as 0 and ends the loop.
    if (::poll(&fd, 1, static_cast<int>(left)) <= 0) continue;
    char buffer[4096];
    const ssize_t n = ::read(child.OutputFd(), buffer, sizeof buffer);
    if (n > 0) {
      output.append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      // End of file or a read error sets the descriptor to -1, which ends the loop.
      child.CloseOutput();
    }
  }
  if (timedOut) child.Kill();
  // A killed child still has to be reaped; what it wrote before the timeout is returned.
  const int ended = child.Wait();
  if (status && !timedOut) *status = ended;
  return output;
}
