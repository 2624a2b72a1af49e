/*
 * Plays USB serial bridges in memory, so that code above ZtFTDIPort can run without hardware. Open
 * hands out a port that shares its device record with the caller, who scripts faults there and
 * reads the log. Written bytes go to the device's onWrite callback and replies wait in toHost;
 * Receive moves them to the host side and Read takes them off the unreadAtHost count. A write or
 * purge that comes before a reply is fully read counts as an interrupted reply.
 */
#include "ZtFTDIStandIn.h"

#include <algorithm>

namespace {

// The parity is clamped to index 4, so larger values print as S. A stopBits value of 1 (one and a
// half) prints as 1, just as one stop bit does.
std::string LineText(const ZtFTDILine& line) {
  static const char kParity[] = "NOEMS";
  std::string text = "line " + std::to_string(line.baud) + " " + std::to_string(line.byteSize) +
                     kParity[std::min<int>(line.parity, 4)] + std::to_string(line.stopBits == 2 ? 2 : 1);
  if (line.dtr) text += " dtr";
  if (line.rts) text += " rts";
  if (line.ctsFlow || line.dsrFlow || line.xonXoff) text += " flow";
  return text;
}

class StandInPort : public ZtFTDIPort {
 public:
  StandInPort(std::shared_ptr<ZtFTDIStandInDevice> device, ZtFTDIStandIn* standIn)
      : mDevice(std::move(device)), mStandIn(standIn) {
    // Makes a second Open of this device fail until the port is destroyed.
    mDevice->open = true;
    mDevice->log.push_back("open");
  }
  ~StandInPort() override {
    mDevice->open = false;
    mDevice->log.push_back("close");
  }

  FT_STATUS Read(void* buffer, uint32_t size, uint32_t* read) override {
    *read = 0;
    // A scripted failure returns before the base class is asked, so queued bytes stay for the next
    // read.
    if (mDevice->failReads > 0) {
      --mDevice->failReads;
      mDevice->log.push_back("read failed");
      return kFTIOError;
    }
    uint32_t wanted = size;
    // Only a request of exactly shortReadSize is cut: with 8 set, a read of 8 asks for 7 and a
    // read of 4 passes whole.
    if (mDevice->shortReads > 0 && wanted > 0 && wanted == mDevice->shortReadSize) {
      --mDevice->shortReads;
      --wanted;
    }
    const FT_STATUS status = ZtFTDIPort::Read(buffer, wanted, read);
    mDevice->unreadAtHost -= std::min<size_t>(mDevice->unreadAtHost, *read);
    mDevice->log.push_back("read " + std::to_string(*read));
    return status;
  }

  FT_STATUS SetTimeouts(const FTTIMEOUTS& settings) override {
    mDevice->log.push_back("timeouts " + std::to_string(settings.ReadIntervalTimeout) + " " +
                           std::to_string(settings.ReadTotalTimeoutMultiplier) + " " +
                           std::to_string(settings.ReadTotalTimeoutConstant) + " " +
                           std::to_string(settings.WriteTotalTimeoutMultiplier) + " " +
                           std::to_string(settings.WriteTotalTimeoutConstant));
    return ZtFTDIPort::SetTimeouts(settings);
  }

 protected:
  FT_STATUS Receive(std::vector<uint8_t>* arrived, unsigned waitMs) override {
    std::deque<uint8_t>& pending = mDevice->toHost;
    if (pending.empty()) {
      // Bytes that the callback queues wait for the next poll, since this one returns with
      // nothing.
      if (waitMs && mStandIn->idleWait) mStandIn->idleWait(waitMs);
      return kFTOk;
    }
    const size_t n = mDevice->bytesPerPoll ? std::min(mDevice->bytesPerPoll, pending.size()) : pending.size();
    arrived->insert(arrived->end(), pending.begin(), pending.begin() + n);
    pending.erase(pending.begin(), pending.begin() + n);
    mDevice->unreadAtHost += n;
    return kFTOk;
  }

  FT_STATUS Send(const uint8_t* bytes, uint32_t size, uint32_t* sent, unsigned) override {
    // Comes before the fault check, so that a write scripted to fail counts as an interruption
    // too.
    NoteReplyPending();
    if (mDevice->failWrites > 0) {
      --mDevice->failWrites;
      mDevice->log.push_back("write failed");
      return kFTIOError;
    }
    uint32_t n = size;
    if (mDevice->shortWrites > 0 && n > 0) {
      --mDevice->shortWrites;
      --n;
    }
    *sent = n;
    mDevice->log.push_back("write " + std::to_string(n));
    // The responder sees the shortened size, and the log entry precedes whatever it does.
    if (mDevice->onWrite) mDevice->onWrite(bytes, n);
    return kFTOk;
  }

  FT_STATUS Flush(bool receive, bool transmit) override {
    NoteReplyPending();
    // Only the receive side holds anything to drop: written bytes went to the responder at once.
    if (receive) {
      mDevice->toHost.clear();
      mDevice->unreadAtHost = 0;
    }
    mDevice->log.push_back(std::string("purge") + (receive ? " rx" : "") + (transmit ? " tx" : ""));
    return kFTOk;
  }

  FT_STATUS ApplyLine(const ZtFTDILine& line) override {
    mDevice->line = line;
    mDevice->log.push_back(LineText(line));
    return kFTOk;
  }

  FT_STATUS ApplyLatency(uint8_t milliseconds) override {
    mDevice->latency = milliseconds;
    mDevice->log.push_back("latency " + std::to_string(milliseconds));
    return kFTOk;
  }

 private:
  void NoteReplyPending() {
    if (mDevice->unreadAtHost > 0 || !mDevice->toHost.empty()) ++mDevice->interruptedReplies;
  }

  std::shared_ptr<ZtFTDIStandInDevice> mDevice;
  ZtFTDIStandIn* mStandIn;
};

}  // namespace

FT_STATUS ZtFTDIStandIn::List(std::vector<ZtFTDIDeviceInfo>* out) {
  if (listStatus != kFTOk) return listStatus;
  uint32_t location = 0x01100000;
  for (const auto& device : devices) {
    ZtFTDIDeviceInfo info;
    info.id = 0x04036001;
    info.location = location;
    location += 0x00100000;
    info.serial = device->serial;
    info.description = device->description;
    if (device->open) info.flags |= 1;
    // failEntry is an index into out, and its default of -1 matches no entry.
    info.readable = int(out->size()) != failEntry;
    out->push_back(info);
  }
  return kFTOk;
}

std::unique_ptr<ZtFTDIPort> ZtFTDIStandIn::Open(const std::string& description, FT_STATUS* status) {
  for (const auto& device : devices) {
    // The first device with this description decides; if it is refused, a later one of the same
    // description is not tried.
    if (device->description != description) continue;
    if (device->refuseOpen || device->open) {
      *status = kFTDeviceNotOpened;
      return nullptr;
    }
    *status = kFTOk;
    return std::make_unique<StandInPort>(device, this);
  }
  *status = kFTDeviceNotFound;
  return nullptr;
}

std::shared_ptr<ZtFTDIStandInDevice> ZtFTDIStandIn::Attach(const std::string& description,
                                                           const std::string& serial) {
  devices.push_back(std::make_shared<ZtFTDIStandInDevice>());
  devices.back()->description = description;
  devices.back()->serial = serial;
  return devices.back();
}
