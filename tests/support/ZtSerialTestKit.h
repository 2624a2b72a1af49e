#ifndef TESTS_SUPPORT_ZTSERIALTESTKIT_H
#define TESTS_SUPPORT_ZTSERIALTESTKIT_H

// Serial peers for the serial layer and the light box:
// - PtyPair: a pseudo-terminal (posix_openpt); its slave is a real serial
//   device for our side, its master the far end a test drives.
// - ScriptedLightBox: a light box on a pty's master side, answering in a
//   thread of its own: "<T>" with "<!>", "<S>" with a status text, every
//   other command with "<!>"; faults on demand (silence, short or wrong
//   replies). It logs every command it received.
// - ScopedSerialCalls: the serial layer's system calls replaced for a scope.
// - SerialPortTree: a tty class folder and a by-id folder of links, the
//   roots of the port search for a scope.

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "VXSerialMacOSX.h"
#include "VXSystemFramework.h"
#include "support/ZtTestKit.h"

namespace zttest {

// A name record whose device and open path are path.
inline VXXSerialPortNameRecord SerialPortRecord(const std::string& path, const std::string& name = "port") {
  VXXSerialPortNameRecord record;
  VXSetPortField(record.portName, name);
  VXSetPortField(record.devicePath, path);
  VXSetPortField(record.openPath, path);
  return record;
}

class PtyPair {
 public:
  PtyPair() {
    mMaster = posix_openpt(O_RDWR | O_NOCTTY);
    if (mMaster < 0 || grantpt(mMaster) != 0 || unlockpt(mMaster) != 0) {
      ADD_FAILURE() << "no pseudo-terminal";
      return;
    }
    mSlavePath = ptsname(mMaster);
    // Held open so that the master never sees a hang-up between our openings.
    mSlaveKeeper = open(mSlavePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  }
  ~PtyPair() {
    if (mSlaveKeeper >= 0) close(mSlaveKeeper);
    if (mMaster >= 0) close(mMaster);
  }
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  int Master() const { return mMaster; }
  // Raw mode on the terminal itself, so that nothing sent to our side is
  // echoed back to the master while our side has it closed.
  void MakeRaw() const {
    termios t{};
    if (tcgetattr(mSlaveKeeper, &t) != 0) return;
    cfmakeraw(&t);
    tcsetattr(mSlaveKeeper, TCSANOW, &t);
  }
  const std::string& SlavePath() const { return mSlavePath; }
  // Writes bytes for our side to read.
  void Send(const std::string& bytes) const {
    if (write(mMaster, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      ADD_FAILURE() << "pty write failed";
    }
  }
  // What our side wrote, waiting up to ms for the first byte.
  std::string Receive(int ms) const {
    std::string bytes;
    pollfd p{mMaster, POLLIN, 0};
    while (poll(&p, 1, bytes.empty() ? ms : 50) > 0 && (p.revents & POLLIN)) {
      char buffer[256];
      const ssize_t n = read(mMaster, buffer, sizeof buffer);
      if (n <= 0) break;
      bytes.append(buffer, static_cast<size_t>(n));
    }
    return bytes;
  }

 private:
  int mMaster = -1;
  int mSlaveKeeper = -1;
  std::string mSlavePath;
};

class ScriptedLightBox {
 public:
  enum class Fault { kNone, kSilent, kShortReply, kWrongReply };

  // A status reply of 22 bytes: 75 % and 100 %, 1234 and 56 hours.
  static constexpr const char* kStatus = "<h075100><b0123400056>";

  ScriptedLightBox() {
    mPty.MakeRaw();
    mThread = std::thread([this] { Serve(); });
  }
  ~ScriptedLightBox() {
    mStop = true;
    mThread.join();
  }
  ScriptedLightBox(const ScriptedLightBox&) = delete;
  ScriptedLightBox& operator=(const ScriptedLightBox&) = delete;

  const std::string& SlavePath() const { return mPty.SlavePath(); }
  void SetFault(Fault fault) { mFault = fault; }
  void SetStatus(const std::string& status) {
    std::lock_guard<std::mutex> lock(mMutex);
    mStatus = status;
  }
  std::vector<std::string> Commands() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mCommands;
  }
  void ClearCommands() {
    std::lock_guard<std::mutex> lock(mMutex);
    mCommands.clear();
  }

 private:
  void Serve() {
    std::string pending;
    while (!mStop) {
      pollfd p{mPty.Master(), POLLIN, 0};
      if (poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN)) continue;
      char buffer[256];
      const ssize_t n = read(mPty.Master(), buffer, sizeof buffer);
      if (n <= 0) continue;
      pending.append(buffer, static_cast<size_t>(n));
      for (size_t end = pending.find('>'); end != std::string::npos; end = pending.find('>')) {
        const std::string command = pending.substr(0, end + 1);
        pending.erase(0, end + 1);
        Answer(command);
      }
    }
  }
  void Answer(const std::string& command) {
    std::string reply = "<!>";
    {
      std::lock_guard<std::mutex> lock(mMutex);
      mCommands.push_back(command);
      if (command == "<S>") reply = mStatus;
    }
    switch (mFault.load()) {
      case Fault::kSilent:
        return;
      case Fault::kShortReply:
        reply.resize(reply.size() / 2);
        break;
      case Fault::kWrongReply:
        reply = "<?>";
        break;
      case Fault::kNone:
        break;
    }
    mPty.Send(reply);
  }

  PtyPair mPty;
  std::atomic<bool> mStop{false};
  std::atomic<Fault> mFault{Fault::kNone};
  mutable std::mutex mMutex;
  std::string mStatus = kStatus;
  std::vector<std::string> mCommands;
  std::thread mThread;
};

class ScopedSerialCalls {
 public:
  explicit ScopedSerialCalls(const VXSystemCalls& calls)
      : mPrevious(VXSystemFramework::Instance().Replace(calls)) {}
  ~ScopedSerialCalls() { VXSystemFramework::Instance().Replace(mPrevious); }
  ScopedSerialCalls(const ScopedSerialCalls&) = delete;
  ScopedSerialCalls& operator=(const ScopedSerialCalls&) = delete;

 private:
  VXSystemCalls mPrevious;
};

class SerialPortTree {
 public:
  SerialPortTree() {
    std::filesystem::create_directories(TtyClass());
    std::filesystem::create_directories(ById());
    std::filesystem::create_directories(Dev());
    VXSerialMacOSX::SetSearchRoots(TtyClass(), ById(), Dev());
  }
  ~SerialPortTree() { VXSerialMacOSX::SetSearchRoots("", "", ""); }
  SerialPortTree(const SerialPortTree&) = delete;
  SerialPortTree& operator=(const SerialPortTree&) = delete;

  std::string TtyClass() const { return mFolder.Path("sys/class/tty"); }
  std::string ById() const { return mFolder.Path("by-id"); }
  std::string Dev() const { return mFolder.Path("dev"); }
  const TempFolder& Folder() const { return mFolder; }

  // A by-id link to target.
  void Link(const std::string& name, const std::string& target) const {
    std::filesystem::create_symlink(target, ById() + "/" + name);
  }
  // A tty class entry with a device behind it (type: the "type" file's
  // text, none when empty) and its device file.
  void Tty(const std::string& name, const std::string& type = std::string()) const {
    std::filesystem::create_directories(TtyClass() + "/" + name + "/device");
    if (!type.empty()) mFolder.WriteFile("sys/class/tty/" + name + "/type", type + "\n");
    mFolder.WriteFile("dev/" + name, "");
  }

 private:
  TempFolder mFolder;
};

}  // namespace zttest

#endif
