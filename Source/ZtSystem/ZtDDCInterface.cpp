/*
 * Talks to a display over its I2C bus: reads the EDID block and passes raw command bytes in either
 * direction. Connecting stores the opened bus in mBus, which the transfers require; without it
 * they return kNotConnected and leave the caller's buffer untouched.
 */
#include "ZtSystem/ZtDDCInterface.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "Platform/ZtDisplayList.h"
#include "Platform/ZtI2CBus.h"

namespace {

constexpr int kNotConnected = -43;
constexpr int kMaxDisplays = 10;
constexpr long kEDIDBytes = 128;

}  // namespace

ZtDDCInterface::ZtDDCInterface() = default;

ZtDDCInterface::~ZtDDCInterface() {
  Disconnect();
}

int ZtDDCInterface::ConnectMonitorID(long displayId, int bus) {
  return Connect(-1, displayId, bus);
}

int ZtDDCInterface::ConnectMonitor(int index, int bus) {
  const std::vector<ZtDisplayInfo> displays = ZtListDisplays(kMaxDisplays);
  // Only an entry the system filled is used.
  if (index < 0 || index >= static_cast<int>(displays.size())) return -ENODEV;
  return Connect(index, static_cast<long>(displays[static_cast<size_t>(index)].id), bus);
}

int ZtDDCInterface::Connect(int index, long displayId, int bus) {
  if (mBus) {
    if (displayId == mDisplayId) return 0;
    // The old bus is released before the new one is opened, so a failed switch leaves the object
    // disconnected.
    Disconnect();
  }
  std::unique_ptr<ZtI2CBus> opened;
  const int result = ZtOpenDisplayI2CBus(index, static_cast<unsigned long>(displayId), bus, opened);
  if (result == -ENOENT) return result;  // no interface for that bus: nothing remembered
  mDisplayId = displayId;
  if (result == 0) mBus = std::move(opened);
  return result;
}

void ZtDDCInterface::Disconnect() {
  mBus.reset();
  mDisplayId = 0;
}

bool ZtDDCInterface::IsConnected() const {
  return mBus != nullptr;
}

int ZtDDCInterface::ReadEDID(unsigned char* out) {
  if (!mBus) return kNotConnected;
  const uint8_t offset = 0x00;
  uint8_t block[kEDIDBytes] = {};
  ZtI2CRequest request;
  request.sendType = 1;
  // I2C address bytes carry the direction in the lowest bit: device 0x50 shifted left gives 0xA0
  // for writing the offset and 0xA1 for reading back.
  request.sendAddress = 0xA0;
  request.sendBuffer = &offset;
  request.sendBytes = 1;
  request.replyType = 1;
  request.replyAddress = 0xA1;
  request.replyBuffer = block;
  request.replyBytes = kEDIDBytes;
  const int result = mBus->Send(request);
  if (result != 0) std::memset(block, 0, sizeof block);  // no stale data for the caller
  // Copies 128 bytes whatever the result, so out must have room for them; after a failed transfer
  // they are zeros.
  std::memcpy(out, block, sizeof block);
  return result;
}

int ZtDDCInterface::SendI2CCommand(unsigned char* data, long length) {
  if (!mBus) return kNotConnected;
  ZtI2CRequest request;
  request.sendType = 1;
  request.sendAddress = 0x6E;
  request.sendBuffer = data;
  // The bytes go out as given, so the caller supplies the complete message.
  request.sendBytes = length;
  request.replyAddress = 0x6F;
  return mBus->Send(request);
}

int ZtDDCInterface::ReceiveI2CCommand(unsigned char* buffer, long length) {
  if (!mBus) return kNotConnected;
  // The check also keeps a negative length from turning into a huge size_t count.
  if (length > 0) std::memset(buffer, 0, static_cast<size_t>(length));
  ZtI2CRequest request;
  request.sendAddress = 0x6E;
  request.replyType = 1;
  request.replyAddress = 0x6F;
  request.replyBuffer = buffer;
  request.replyBytes = length;
  return mBus->Send(request);
}
