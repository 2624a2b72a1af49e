/*
 * Plays the part of attached USB devices in memory: each operation checks first for removal, then,
 * where it matters, for an open device, and only then writes to the log and answers. Statuses and
 * responders set by the test decide the answers, so refused calls leave no log entry. Look-ups
 * hand out the same shared objects the test holds, which lets it change the script in mid-run.
 */
#include "ZtUSBStandIn.h"

int ZtUSBStandInDevice::Open() {
  if (mRemoved) return kZtUSBNoDevice;
  if (openStatus == kZtUSBSuccess) mOpen = true;
  return openStatus;
}

int ZtUSBStandInDevice::FirstConfigurationValue(uint8_t* value) {
  if (mRemoved) return kZtUSBNoDevice;
  *value = configurationValue;
  return kZtUSBSuccess;
}

int ZtUSBStandInDevice::SetConfiguration(uint8_t value) {
  if (mRemoved) return kZtUSBNoDevice;
  if (!mOpen) return kZtUSBNotOpen;
  log.push_back("set-config " + std::to_string(value));
  activeConfiguration = value;
  return kZtUSBSuccess;
}

int ZtUSBStandInDevice::Interfaces(std::vector<ZtUSBInterfaceInfo>* out) {
  if (mRemoved) return kZtUSBNoDevice;
  *out = interfaces;
  return kZtUSBSuccess;
}

int ZtUSBStandInDevice::ClaimInterface(uint8_t number) {
  if (mRemoved) return kZtUSBNoDevice;
  // Logged before claimStatus is returned, so a scripted refusal shows as an attempt too.
  log.push_back("claim " + std::to_string(number));
  return claimStatus;
}

int ZtUSBStandInDevice::ControlRequest(ZtUSBDeviceRequest* request, unsigned) {
  request->done = 0;
  if (mRemoved) return kZtUSBNoDevice;
  if (!mOpen) return kZtUSBNotOpen;
  log.push_back("control");
  // Without a responder the request stalls, as on a device that does not know it.
  return onControl ? onControl(request) : kZtUSBPipeStalled;
}

int ZtUSBStandInDevice::BulkTransfer(uint8_t endpoint, void* data, uint32_t size, uint32_t* done, unsigned) {
  *done = 0;
  if (mRemoved) return kZtUSBNoDevice;
  if (!mOpen) return kZtUSBNotOpen;
  log.push_back(std::string(endpoint & 0x80 ? "bulk-in " : "bulk-out ") + std::to_string(size));
  return onBulk ? onBulk(endpoint, data, size, done) : kZtUSBPipeStalled;
}

int ZtUSBStandInDevice::ClearStall(uint8_t endpoint) {
  if (mRemoved) return kZtUSBNoDevice;
  log.push_back("clear-stall " + std::to_string(endpoint));
  return kZtUSBSuccess;
}

std::vector<ZtUSBDeviceRef> ZtUSBStandIn::Devices(uint16_t vendor, uint16_t product) {
  std::vector<ZtUSBDeviceRef> found;
  for (const auto& device : devices)
    if (!device->Removed() && device->VendorID() == vendor && device->ProductID() == product)
      found.push_back(device);
  return found;
}

std::shared_ptr<ZtUSBStandInDevice> ZtUSBStandIn::Attach(uint16_t vendor, uint16_t product,
                                                         uint32_t location) {
  // Uses the count before this device is added: the third one gets 0x01300000, which reads as bus
  // 1, port 3 in the packing of ZtUSBLocationOf.
  if (location == 0) location = 0x01100000 + uint32_t(devices.size()) * 0x00100000;
  devices.push_back(std::make_shared<ZtUSBStandInDevice>(vendor, product, location));
  return devices.back();
}
