#ifndef DEVICES_ZTUSBSTANDIN_H
#define DEVICES_ZTUSBSTANDIN_H

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ZtUSB.h"

// A scripted in-process USB backend: the caller attaches devices (ids,
// location, interfaces with endpoints) and answers their traffic through
// responders. A removed device drops out of the look-ups, and every operation
// on it answers kZtUSBNoDevice.
class ZtUSBStandInDevice : public ZtUSBDevice {
 public:
  // Answers a control request: fills request->data (device to host) and
  // request->done; returns the status.
  using ControlResponder = std::function<int(ZtUSBDeviceRequest* request)>;
  // Answers a bulk transfer on an endpoint: for an input endpoint fills data;
  // *done gets the bytes moved; returns the status.
  using BulkResponder = std::function<int(uint8_t endpoint, void* data, uint32_t size, uint32_t* done)>;

  ZtUSBStandInDevice(uint16_t vendor, uint16_t product, uint32_t location)
      : mVendor(vendor), mProduct(product), mLocation(location) {}

  uint16_t VendorID() override { return mVendor; }
  uint16_t ProductID() override { return mProduct; }
  uint8_t DeviceSubClass() override { return deviceSubClass; }
  uint32_t Location() override { return mLocation; }
  int Open() override;
  void Close() override { mOpen = false; }
  int ConfigurationCount() override { return mRemoved ? 0 : configurationCount; }
  int FirstConfigurationValue(uint8_t* value) override;
  int SetConfiguration(uint8_t value) override;
  int Interfaces(std::vector<ZtUSBInterfaceInfo>* interfaces) override;
  int ClaimInterface(uint8_t number) override;
  void ReleaseInterface(uint8_t) override {}
  int ControlRequest(ZtUSBDeviceRequest* request, unsigned timeoutMs) override;
  int BulkTransfer(uint8_t endpoint, void* data, uint32_t size, uint32_t* done, unsigned timeoutMs) override;
  int ClearStall(uint8_t endpoint) override;
  bool IsAlive() override { return !mRemoved; }

  void Remove() { mRemoved = true; }
  bool Removed() const { return mRemoved; }
  bool IsOpen() const { return mOpen; }

  // The script.
  std::vector<ZtUSBInterfaceInfo> interfaces;
  uint8_t deviceSubClass = 0;
  int configurationCount = 1;
  uint8_t configurationValue = 1;
  int openStatus = kZtUSBSuccess;
  int claimStatus = kZtUSBSuccess;  // kZtUSBExclusiveAccess: held elsewhere
  ControlResponder onControl;
  BulkResponder onBulk;
  // What happened, in order: "control", "bulk-out <n>", "bulk-in <n>",
  // "clear-stall <ep>", "set-config <v>", "claim <i>".
  std::vector<std::string> log;
  uint8_t activeConfiguration = 0;

 private:
  uint16_t mVendor;
  uint16_t mProduct;
  uint32_t mLocation;
  bool mOpen = false;
  bool mRemoved = false;
};

class ZtUSBStandIn : public ZtUSBBackend {
 public:
  std::vector<ZtUSBDeviceRef> Devices(uint16_t vendor, uint16_t product) override;
  // Attaches a device; the location defaults to the attach order.
  std::shared_ptr<ZtUSBStandInDevice> Attach(uint16_t vendor, uint16_t product, uint32_t location = 0);

  std::vector<std::shared_ptr<ZtUSBStandInDevice>> devices;
};

// Installs a stand-in as the current backend for the scope.
class ZtUSBScopedStandIn {
 public:
  ZtUSBScopedStandIn() : mPrevious(ZtUSBSetBackend(&standIn)) {}
  ~ZtUSBScopedStandIn() { ZtUSBSetBackend(mPrevious); }
  ZtUSBScopedStandIn(const ZtUSBScopedStandIn&) = delete;
  ZtUSBScopedStandIn& operator=(const ZtUSBScopedStandIn&) = delete;

  ZtUSBStandIn standIn;

 private:
  ZtUSBBackend* mPrevious;
};

#endif
