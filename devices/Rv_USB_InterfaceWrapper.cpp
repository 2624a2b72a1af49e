/*
 * Claims one USB interface, records its endpoints as pipes and runs bulk transfers over them.
 * Create fills the pipe table once; the transfer methods then look up the first bulk pipe for
 * their direction. Reads can leave bytes in the pipe's padding buffer, which carries what the
 * device sent beyond the request into the next read. That buffer is changed without a lock, so
 * reads on one wrapper must not overlap.
 */
#include "Rv_USB_InterfaceWrapper.h"

#include <algorithm>
#include <cstring>

std::unique_ptr<Rv_USB_InterfaceWrapper> Rv_USB_InterfaceWrapper::Create(const ZtUSBDeviceRef& device,
                                                                         const ZtUSBInterfaceInfo& info) {
  std::unique_ptr<Rv_USB_InterfaceWrapper> wrapper(new Rv_USB_InterfaceWrapper(device, info.number));
  const int status = device->ClaimInterface(info.number);
  if (status == kZtUSBExclusiveAccess) {
    ZtUSBLog("The device is already open with exclusive access (%08x)", unsigned(status));
    // mInterfaceOpen stays false and there are no pipes, so bulk calls return -1 and the
    // destructor releases nothing.
    return wrapper;
  }
  if (status != kZtUSBSuccess) ZtUSBLog("Unable to open interface (%08x)", unsigned(status));
  wrapper->mInterfaceOpen = true;
  const size_t endpoints = info.endpoints.size();
  ZtUSBLog("Interface has %d endpoints", int(endpoints));
  // Pipe 0 is the default control pipe, then one pipe per endpoint.
  wrapper->mPipes.resize(endpoints + 1);
  wrapper->mPipes[0].transferType = kZtUSBControl;
  wrapper->mPipes[0].maxPacketSize = 64;
  wrapper->mNumPipes = 1;
  for (size_t p = 1; p <= endpoints; ++p) {
    const ZtUSBEndpoint& endpoint = info.endpoints[p - 1];
    Rv_USB_PipeProperty& pipe = wrapper->mPipes[size_t(wrapper->mNumPipes)];
    // The low four bits of the address are the endpoint number and bit 7 is the direction: 0x81
    // gives number 1, direction 1.
    pipe.number = endpoint.address & 0x0f;
    pipe.direction = (endpoint.address & 0x80) ? 1 : 0;
    pipe.transferType = endpoint.transferType;
    pipe.maxPacketSize = endpoint.maxPacketSize;
    pipe.interval = endpoint.interval;
    pipe.paddingCount = 0;
    device->ClearStall(endpoint.address);
    ++wrapper->mNumPipes;
  }
  return wrapper;
}

Rv_USB_InterfaceWrapper::~Rv_USB_InterfaceWrapper() {
  if (mInterfaceOpen) mDevice->ReleaseInterface(mNumber);
}

// Pipe 0 is the control pipe, so it never matches. The pointer goes into mPipes and stays good
// because the vector is not resized after Create.
Rv_USB_PipeProperty* Rv_USB_InterfaceWrapper::FirstBulkPipe(int direction) {
  for (int p = 0; p < mNumPipes; ++p) {
    Rv_USB_PipeProperty& pipe = mPipes[size_t(p)];
    if (pipe.transferType == kZtUSBBulk && pipe.direction == direction) return &pipe;
  }
  return nullptr;
}

int Rv_USB_InterfaceWrapper::WriteBulk(const void* buffer, unsigned long size, unsigned long timeout) {
  Rv_USB_PipeProperty* pipe = FirstBulkPipe(0);
  if (!pipe) return -1;
  uint32_t done = 0;
  // BulkTransfer takes one non-const pointer for both directions, hence the cast. Leaving bit 7 of
  // the address clear selects the output endpoint.
  return mDevice->BulkTransfer(uint8_t(pipe->number), const_cast<void*>(buffer), uint32_t(size), &done,
                               unsigned(timeout));
}

// Overwrites the padding from its start, so leftovers must be taken out first. Asking for 512
// bytes leaves room for a full packet when the caller needs only part of one.
int Rv_USB_InterfaceWrapper::ReadIntoPadding(Rv_USB_PipeProperty& pipe, unsigned long timeout,
                                             uint32_t* got) {
  return mDevice->BulkTransfer(uint8_t(pipe.number | 0x80), pipe.paddingBuf,
                               Rv_USB_PipeProperty::kPaddingSize, got, unsigned(timeout));
}

int Rv_USB_InterfaceWrapper::ReadBulk(void* buffer, unsigned int* size, unsigned long timeout) {
  Rv_USB_PipeProperty* pipe = FirstBulkPipe(1);
  if (!pipe) return -1;
  auto* destination = static_cast<uint8_t*>(buffer);
  uint32_t wanted = *size;
  uint32_t delivered = 0;

  // Bytes left over from the last read come first.
  if (pipe->paddingCount > 0) {
    if (pipe->paddingCount >= wanted) {
      // With 28 bytes left over and 10 wanted, 10 are copied, the other 18 move to the front and
      // the device is not asked. size already equals the count delivered.
      std::memcpy(destination, pipe->paddingBuf, wanted);
      std::memmove(pipe->paddingBuf, pipe->paddingBuf + wanted, pipe->paddingCount - wanted);
      pipe->paddingCount -= wanted;
      return kZtUSBSuccess;
    }
    std::memcpy(destination, pipe->paddingBuf, pipe->paddingCount);
    delivered = pipe->paddingCount;
    wanted -= pipe->paddingCount;
    pipe->paddingCount = 0;
  }

  // Whole packets go straight to the destination; the rest of a packet is
  // read into the padding buffer, since the device may send a full packet.
  const uint32_t packet = pipe->maxPacketSize ? pipe->maxPacketSize : 64;
  // For 100 bytes and a packet of 64, whole is 64 and rest is 36. If the device then sends 64
  // bytes for the rest, 36 are delivered and 28 stay as padding.
  const uint32_t whole = wanted / packet * packet;
  const uint32_t rest = wanted - whole;
  if (whole != 0) {
    uint32_t got = 0;
    const int status = mDevice->BulkTransfer(uint8_t(pipe->number | 0x80), destination + delivered, whole,
                                             &got, unsigned(timeout));
    // A short transfer counts as success whatever its status, so the bytes that did arrive are
    // delivered; the rest is not asked for.
    if (got > 0 && got < whole) {
      uint32_t none = 0;
      mDevice->BulkTransfer(uint8_t(pipe->number | 0x80), destination + delivered + got, 0, &none, 1);
      *size = delivered + got;
      return kZtUSBSuccess;
    }
    if (status != kZtUSBSuccess) {
      pipe->paddingCount = 0;
      *size = 0;
      return status;
    }
    delivered += got;
  }
  if (rest != 0) {
    uint32_t got = 0;
    const int status = ReadIntoPadding(*pipe, timeout, &got);
    if (status != kZtUSBSuccess) {
      pipe->paddingCount = 0;
      *size = 0;
      return status;
    }
    const uint32_t take = std::min(got, rest);
    std::memcpy(destination + delivered, pipe->paddingBuf, take);
    delivered += take;
    const uint32_t surplus = got - take;
    std::memmove(pipe->paddingBuf, pipe->paddingBuf + take, surplus);
    pipe->paddingCount = surplus;
  }
  *size = delivered;
  return kZtUSBSuccess;
}

unsigned long Rv_USB_InterfaceWrapper::PaddingBufCount() const {
  for (int p = 0; p < mNumPipes; ++p) {
    const Rv_USB_PipeProperty& pipe = mPipes[size_t(p)];
    if (pipe.transferType == kZtUSBBulk && pipe.direction == 1) return pipe.paddingCount;
  }
  return 0;
}

// Only the count changes, not the bytes, so 0 discards the leftovers.
void Rv_USB_InterfaceWrapper::SetPaddingBufCount(unsigned long count) {
  if (count >= Rv_USB_PipeProperty::kPaddingSize) return;
  for (int p = 0; p < mNumPipes; ++p) {
    Rv_USB_PipeProperty& pipe = mPipes[size_t(p)];
    if (pipe.transferType == kZtUSBBulk && pipe.direction == 1) pipe.paddingCount = uint32_t(count);
  }
}
