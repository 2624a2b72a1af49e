#ifndef TESTS_SUPPORT_ZTSCRIPTEDSORNBOARD_H
#define TESTS_SUPPORT_ZTSCRIPTEDSORNBOARD_H

// A Sorn controller board on a pty's master side (support/ZtSornBoard.h
// plays the board), answering in a thread of its own at the line speed our
// side set on the terminal. Change or read its state through With().

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "support/ZtSerialTestKit.h"
#include "support/ZtSornBoard.h"

namespace zttest {

class ScriptedSornBoard {
 public:
  ScriptedSornBoard() {
    mPty.MakeRaw();
    mThread = std::thread([this] { Serve(); });
  }
  ~ScriptedSornBoard() {
    mStop = true;
    mThread.join();
  }
  ScriptedSornBoard(const ScriptedSornBoard&) = delete;
  ScriptedSornBoard& operator=(const ScriptedSornBoard&) = delete;

  const std::string& SlavePath() const { return mPty.SlavePath(); }

  // Runs f on the board's state while the board waits.
  template <class F>
  auto With(F f) {
    std::lock_guard<std::mutex> lock(mMutex);
    return f(mBoard);
  }
  std::string Log() {
    return With([](SornBoard& b) { return b.Log(); });
  }
  void ClearLog() {
    With([](SornBoard& b) { b.requests.clear(); });
  }

  // The terminal's speed as a number of baud.
  static unsigned long LineBaud(int fd) {
    termios t{};
    if (tcgetattr(fd, &t) != 0) return 0;
    switch (cfgetospeed(&t)) {
      case B9600:
        return 9600;
      case B19200:
        return 19200;
      case B38400:
        return 38400;
      case B57600:
        return 57600;
      case B115200:
        return 115200;
      default:
        return 1;
    }
  }

 private:
  void Serve() {
    while (!mStop) {
      pollfd p{mPty.Master(), POLLIN, 0};
      if (poll(&p, 1, 10) <= 0 || !(p.revents & POLLIN)) continue;
      uint8_t buffer[512];
      const ssize_t n = read(mPty.Master(), buffer, sizeof buffer);
      if (n <= 0) continue;
      std::string reply;
      {
        std::lock_guard<std::mutex> lock(mMutex);
        reply = mBoard.Feed(buffer, size_t(n), LineBaud(mPty.Master()));
      }
      if (!reply.empty()) mPty.Send(reply);
    }
  }

  PtyPair mPty;
  std::mutex mMutex;
  SornBoard mBoard;
  std::atomic<bool> mStop{false};
  std::thread mThread;
};

}  // namespace zttest

#endif
