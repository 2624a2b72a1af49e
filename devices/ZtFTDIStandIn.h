#ifndef DEVICES_ZTFTDISTANDIN_H
#define DEVICES_ZTFTDISTANDIN_H

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ZtFTDI.h"

// A scripted in-process backend of the FTDI channel layer: the caller
// attaches bridges (description, serial number) and answers the bytes written
// to one through its responder, which queues the bytes the device sends back.
// Faults on demand: a failing list or list entry, a refused open, failing or
// short writes and reads. Everything done to a bridge is logged.
class ZtFTDIStandInDevice {
 public:
  // Called with the bytes of each write that reached the device.
  using Responder = std::function<void(const uint8_t* bytes, size_t size)>;

  std::string description;
  std::string serial;
  Responder onWrite;

  // Bytes the device sends to the host.
  void SendToHost(const std::vector<uint8_t>& bytes) {
    toHost.insert(toHost.end(), bytes.begin(), bytes.end());
  }

  // The script of faults.
  bool refuseOpen = false;
  int failWrites = 0;          // the next this many write calls fail
  int shortWrites = 0;         // the next this many writes take one byte less
  int failReads = 0;           // the next this many read calls fail
  int shortReads = 0;          // the next this many reads of shortReadSize bytes
  uint32_t shortReadSize = 0;  // give one byte less
  // At most this many bytes reach the host per poll (0: all at once).
  size_t bytesPerPoll = 0;

  // What happened, in order: "open", "purge rx tx", "line 117647 8N1 dtr rts",
  // "timeouts 1 0 1 20 0", "latency 5", "write <n>", "read <n>", "close".
  std::vector<std::string> log;
  // The line set last, and the latency timer.
  ZtFTDILine line;
  int latency = 16;
  bool open = false;
  // Bytes on their way to the host, not yet polled.
  std::deque<uint8_t> toHost;
  // Bytes received by the host and not read or purged yet.
  size_t unreadAtHost = 0;
  // Writes and purges that came while a reply still waited to be read: two
  // exchanges interleaved.
  int interruptedReplies = 0;
};

class ZtFTDIStandIn : public ZtFTDIBackend {
 public:
  FT_STATUS List(std::vector<ZtFTDIDeviceInfo>* devices) override;
  std::unique_ptr<ZtFTDIPort> Open(const std::string& description, FT_STATUS* status) override;

  std::shared_ptr<ZtFTDIStandInDevice> Attach(const std::string& description, const std::string& serial = "");

  std::vector<std::shared_ptr<ZtFTDIStandInDevice>> devices;
  FT_STATUS listStatus = kFTOk;  // what building the list answers
  int failEntry = -1;            // a list entry that cannot be read
  // Called where a poll finds nothing and the real bridge would wait up to
  // that many milliseconds (tests advance their clock here); none: no wait.
  std::function<void(unsigned ms)> idleWait;
};

// Installs a stand-in as the current backend for the scope.
class ZtFTDIScopedStandIn {
 public:
  ZtFTDIScopedStandIn() : mPrevious(ZtFTDISetBackend(&standIn)) {}
  ~ZtFTDIScopedStandIn() { ZtFTDISetBackend(mPrevious); }
  ZtFTDIScopedStandIn(const ZtFTDIScopedStandIn&) = delete;
  ZtFTDIScopedStandIn& operator=(const ZtFTDIScopedStandIn&) = delete;

  ZtFTDIStandIn standIn;

 private:
  ZtFTDIBackend* mPrevious;
};

#endif
