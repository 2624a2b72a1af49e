#ifndef DEVICES_ZTUSB_H
#define DEVICES_ZTUSB_H

#include <cstdint>
#include <memory>
#include <vector>

// A small USB access layer: the devices of one vendor and product, opened,
// configured and claimed, with control requests, bulk transfers, pipe
// properties and stall clearing. Two backends: libusb-1.0 (the default) and a
// scripted in-process stand-in (ZtUSBStandIn.h) that tests install.

// Status of a layer operation: 0 is success.
enum ZtUSBStatus : int {
  kZtUSBSuccess = 0,
  kZtUSBError = -0x2bc,            // a general failure
  kZtUSBNoDevice = -0x2c0,         // the device is gone
  kZtUSBExclusiveAccess = -0x2c5,  // another program holds it
  kZtUSBTimeout = -0x2d6,          // the transfer did not complete in time
  kZtUSBPipeStalled = -0x2ed,      // the endpoint answered with a stall
  kZtUSBNotOpen = -0x2cd,          // the device or interface is not open
};

// Transfer type codes of an endpoint (the low two bits of its attributes).
enum ZtUSBTransferType : int {
  kZtUSBControl = 0,
  kZtUSBIsochronous = 1,
  kZtUSBBulk = 2,
  kZtUSBInterrupt = 3
};

struct ZtUSBEndpoint {
  uint8_t address = 0;  // bit 7 set for an input endpoint
  int transferType = kZtUSBBulk;
  uint16_t maxPacketSize = 64;
  uint8_t interval = 0;
};

struct ZtUSBInterfaceInfo {
  uint8_t number = 0;
  uint8_t interfaceClass = 0xff;
  uint8_t interfaceSubClass = 0;
  std::vector<ZtUSBEndpoint> endpoints;
};

// A request on the default control pipe.
struct ZtUSBDeviceRequest {
  uint8_t requestType = 0;
  uint8_t request = 0;
  uint16_t value = 0;
  uint16_t index = 0;
  uint16_t length = 0;
  void* data = nullptr;
  uint32_t done = 0;  // bytes moved
};

// One attached device as the backend sees it.
class ZtUSBDevice {
 public:
  virtual ~ZtUSBDevice() = default;
  virtual uint16_t VendorID() = 0;
  virtual uint16_t ProductID() = 0;
  // The device descriptor's sub-class.
  virtual uint8_t DeviceSubClass() = 0;
  // Bus number and port path packed into one number, as it was when the device
  // was found.
  virtual uint32_t Location() = 0;
  virtual int Open() = 0;
  virtual void Close() = 0;
  virtual int ConfigurationCount() = 0;
  // The configuration value of the first configuration; status on failure.
  virtual int FirstConfigurationValue(uint8_t* value) = 0;
  virtual int SetConfiguration(uint8_t value) = 0;
  virtual int Interfaces(std::vector<ZtUSBInterfaceInfo>* interfaces) = 0;
  // Claims the interface, detaching a kernel driver that holds it;
  // kZtUSBExclusiveAccess when another program has it.
  virtual int ClaimInterface(uint8_t number) = 0;
  virtual void ReleaseInterface(uint8_t number) = 0;
  virtual int ControlRequest(ZtUSBDeviceRequest* request, unsigned timeoutMs) = 0;
  // done receives the bytes moved, also when the status is a failure.
  virtual int BulkTransfer(uint8_t endpoint, void* data, uint32_t size, uint32_t* done,
                           unsigned timeoutMs) = 0;
  virtual int ClearStall(uint8_t endpoint) = 0;
  // True while the device still answers on its bus.
  virtual bool IsAlive() = 0;
};

using ZtUSBDeviceRef = std::shared_ptr<ZtUSBDevice>;

// The platform's USB access.
class ZtUSBBackend {
 public:
  virtual ~ZtUSBBackend() = default;
  // The devices attached now with that vendor and product id; none on a
  // machine without USB access.
  virtual std::vector<ZtUSBDeviceRef> Devices(uint16_t vendor, uint16_t product) = 0;
};

// The backend in use: the one installed by ZtUSBSetBackend, else libusb.
ZtUSBBackend& ZtUSBCurrentBackend();
// Installs a backend (not owned; null returns to libusb); returns the previous
// one installed.
ZtUSBBackend* ZtUSBSetBackend(ZtUSBBackend* backend);

// A diagnostic line to the system log (and to the sink, when one is set).
void ZtUSBLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
using ZtUSBLogSink = void (*)(const char* line);
ZtUSBLogSink ZtUSBSetLogSink(ZtUSBLogSink sink);

#endif
