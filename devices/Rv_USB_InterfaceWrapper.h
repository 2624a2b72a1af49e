#ifndef DEVICES_RV_USB_INTERFACEWRAPPER_H
#define DEVICES_RV_USB_INTERFACEWRAPPER_H

#include <cstdint>
#include <memory>
#include <vector>

#include "ZtUSB.h"

// One pipe of an interface, with the surplus of the last bulk read kept for
// the next one.
struct Rv_USB_PipeProperty {
  static constexpr uint32_t kPaddingSize = 512;
  int number = 0;
  int direction = 0;  // 0 out, 1 in
  int transferType = 0;
  uint16_t maxPacketSize = 0;
  uint8_t interval = 0;
  uint32_t paddingCount = 0;  // 0 to 511
  uint8_t paddingBuf[kPaddingSize] = {};
};

// One claimed interface of a device: its pipes and bulk transfers.
class Rv_USB_InterfaceWrapper {
 public:
  // Claims the interface; null when its endpoints cannot be described. An
  // interface that another program holds yields a wrapper without pipes.
  static std::unique_ptr<Rv_USB_InterfaceWrapper> Create(const ZtUSBDeviceRef& device,
                                                         const ZtUSBInterfaceInfo& info);
  ~Rv_USB_InterfaceWrapper();
  Rv_USB_InterfaceWrapper(const Rv_USB_InterfaceWrapper&) = delete;
  Rv_USB_InterfaceWrapper& operator=(const Rv_USB_InterfaceWrapper&) = delete;

  // Status of the transfer; -1 without a bulk output pipe.
  int WriteBulk(const void* buffer, unsigned long size, unsigned long timeout);
  // Status of the transfer; -1 without a bulk input pipe. size becomes the
  // count delivered.
  int ReadBulk(void* buffer, unsigned int* size, unsigned long timeout);
  // The padding count of the first bulk input pipe; 0 without one.
  unsigned long PaddingBufCount() const;
  // Sets the padding count of every bulk input pipe; a count above 511
  // changes nothing.
  void SetPaddingBufCount(unsigned long count);

  bool InterfaceOpen() const { return mInterfaceOpen; }
  int NumPipes() const { return mNumPipes; }
  const Rv_USB_PipeProperty& Pipe(int index) const { return mPipes[size_t(index)]; }

 private:
  Rv_USB_InterfaceWrapper(const ZtUSBDeviceRef& device, uint8_t number) : mDevice(device), mNumber(number) {}
  Rv_USB_PipeProperty* FirstBulkPipe(int direction);
  int ReadIntoPadding(Rv_USB_PipeProperty& pipe, unsigned long timeout, uint32_t* got);

  ZtUSBDeviceRef mDevice;
  uint8_t mNumber;
  bool mInterfaceOpen = false;
  int mNumPipes = 0;
  std::vector<Rv_USB_PipeProperty> mPipes;
};

#endif
