/*
 * Controls serial bridges through vendor requests and moves their data over bulk pipes. The F_MCCI
 * methods go through Request, which looks the bridge up by position every time, so a bridge that
 * left is noticed at the next request. SendData and ReadData add polling loops bounded by a
 * time-out. The Cp210x functions convert between wire bytes and host records.
 */
#include "TnCp2101.h"

#include <algorithm>

#include "Rv_USB_Wrapper.h"
#include "ZtSystem/ZtSystem.h"
#include "ZtUSB.h"

namespace {
// Bit 7 gives the direction; the other bits are the same in both values and mean a vendor request
// to an interface.
constexpr uint8_t kHostToDevice = 0x41;
constexpr uint8_t kDeviceToHost = 0xC1;
enum : uint8_t {
  kIfcEnable = 0x00,
  kGetProps = 0x0F,
  kGetCommStatus = 0x10,
  kReset = 0x11,
  kPurge = 0x12,
  kSetFlow = 0x13,
  kGetFlow = 0x14,
  kGetBaudRate = 0x1D,
  kSetBaudRate = 0x1E,
};
constexpr unsigned long kOpenSettleMs = 500;

// Waits between two polls of the bridge. ZtSystem::Delay sleeps whole ticks
// of 1/60 s, so the shortest wait lasts one tick; the patience of a transfer
// counts the milliseconds that passed, so that a time-out stays a time.
unsigned long PollWait(unsigned long patience) {
  // This is 17 in whole numbers, so a patience of 100 goes 83, 66, 49, 32, 15, 0: six waits.
  // Stopping at 0 keeps the unsigned value from wrapping round.
  constexpr unsigned long kTickMs = (1000 + 59) / 60;
  ZtSystem::Delay(1);
  return patience > kTickMs ? patience - kTickMs : 0;
}
}  // namespace

// Building the wrapper already takes in the bridges present. With none attached the query fails,
// but its status is dropped and construction goes on.
TnCp2101::TnCp2101() : usbWrapper(std::make_unique<Rv_USB_Wrapper>(kVendorID, kProductID)) {
  Communication_Properties_Response properties;
  F_MCCI_GET_PROPS(&properties, 0);
}

// Defined here because the header only forward-declares Rv_USB_Wrapper, and unique_ptr needs the
// full type to delete it.
TnCp2101::~TnCp2101() = default;

int TnCp2101::Request(int index, uint8_t type, uint8_t request, uint16_t value, uint16_t length, void* data,
                      uint32_t needed) {
  // The sign is tested first because the cast would turn -1 into a huge position. The lookup also
  // takes in arrivals and removals.
  Rv_USB_DeviceWrapper* device = index < 0 ? nullptr : usbWrapper->DeviceAtIndex(unsigned(index));
  if (!device) return kZtUSBNoDevice;
  ZtUSBDeviceRequest setup;
  setup.requestType = type;
  setup.request = request;
  setup.value = value;
  setup.index = 0;
  setup.length = length;
  setup.data = data;
  const int status = device->DeviceRequest(&setup);
  // A reply short of the record's numbers is no answer: nothing to convert.
  if (status == kZtUSBSuccess && setup.done < needed) return kZtUSBError;
  return status;
}

int TnCp2101::F_MCCI_IFC_ENABLE(char enable, int index) {
  // Only 1 enables; other values send 0.
  return Request(index, kHostToDevice, kIfcEnable, enable == 1 ? 1 : 0, 0, nullptr);
}

int TnCp2101::F_MCCI_RESETDeviceAtIndex(int index) {
  // Bytes received before the reset must not be delivered after it.
  if (Rv_USB_DeviceWrapper* device = index < 0 ? nullptr : usbWrapper->DeviceAtIndex(unsigned(index)))
    device->SetPaddingBufCountAtInterfaceIndex(0, 0);
  return Request(index, kHostToDevice, kReset, 0, 0, nullptr);
}

int TnCp2101::F_MCCI_PurgeQueue(int mask, int index) {
  if (Rv_USB_DeviceWrapper* device = index < 0 ? nullptr : usbWrapper->DeviceAtIndex(unsigned(index)))
    device->SetPaddingBufCountAtInterfaceIndex(0, 0);
  return Request(index, kHostToDevice, kPurge, uint16_t(mask & 0xFFFF), 0, nullptr);
}

int TnCp2101::F_MCCI_SET_BAUDRATE(unsigned long baud, int index) {
  uint8_t wire[4];
  Cp210xPut32(uint32_t(baud), wire);
  return Request(index, kHostToDevice, kSetBaudRate, 0, sizeof wire, wire);
}

int TnCp2101::F_MCCI_GET_BAUDRATE(unsigned long* baud, int index) {
  uint8_t wire[4] = {};
  const int status = Request(index, kDeviceToHost, kGetBaudRate, 0, sizeof wire, wire, sizeof wire);
  // On failure the caller's value stays as it was.
  if (status == kZtUSBSuccess && baud) *baud = Cp210xGet32(wire);
  return status;
}

int TnCp2101::F_MCCI_SET_FLOW(Flow_Control_State_Response* flow, int index) {
  uint8_t wire[kCp210xFlowLength];
  Cp210xEncodeFlow(*flow, wire);
  return Request(index, kHostToDevice, kSetFlow, 0, kCp210xFlowLength, wire);
}

int TnCp2101::F_MCCI_GET_FLOW(Flow_Control_State_Response* flow, int index) {
  uint8_t wire[kCp210xFlowLength] = {};
  const int status = Request(index, kDeviceToHost, kGetFlow, 0, kCp210xFlowLength, wire, kCp210xFlowLength);
  if (status == kZtUSBSuccess) Cp210xDecodeFlow(wire, sizeof wire, flow);
  return status;
}

int TnCp2101::F_MCCI_GET_PROPS(Communication_Properties_Response* properties, int index) {
  // Zeroed so that whatever the bridge leaves out of its reply decodes from zeros, not from stray
  // stack bytes.
  uint8_t wire[kCp210xPropsRequestLength] = {};
  // The bridge may answer fewer bytes than asked: its numbers are enough.
  const int status =
      Request(index, kDeviceToHost, kGetProps, 0, kCp210xPropsRequestLength, wire, kCp210xPropsNumericBytes);
  if (status == kZtUSBSuccess) Cp210xDecodeProperties(wire, sizeof wire, properties);
  return status;
}

int TnCp2101::F_MCCI_GET_COMM_STATUS(Serial_Status_Response* status, int index) {
  uint8_t wire[kCp210xStatusLength] = {};
  const int result =
      Request(index, kDeviceToHost, kGetCommStatus, 0, kCp210xStatusLength, wire, kCp210xStatusLength);
  if (result == kZtUSBSuccess) Cp210xDecodeStatus(wire, sizeof wire, status);
  return result;
}

// Sends chunks of at most ulMaxTxQueue bytes, each written only once the bridge reports an empty
// output queue. With a queue of 64, 150 bytes go as 64, 64 and 22. The time-out starts afresh for
// each chunk and again for the final drain, so the whole call may take longer. With bytes to send,
// a time-out of 0 gives -4.
int TnCp2101::SendData(const char* buffer, int length, int index, unsigned long timeout) {
  ZtUSBLog("Entered sendData, length %d", length);
  Communication_Properties_Response properties;
  // A negative index also ends here, before the cast to unsigned below.
  if (F_MCCI_GET_PROPS(&properties, index) != kZtUSBSuccess) return -3;
  Rv_USB_DeviceWrapper* device = usbWrapper->DeviceAtIndex(unsigned(index));
  // A bridge that takes no bytes at a time can never be sent to.
  if (!device || (length > 0 && properties.ulMaxTxQueue == 0)) return -4;
  unsigned long remaining = length > 0 ? static_cast<unsigned long>(length) : 0;
  unsigned long sent = 0;
  unsigned long patience = timeout;
  while (remaining > 0 && patience != 0) {
    Serial_Status_Response status;
    if (F_MCCI_GET_COMM_STATUS(&status, index) != kZtUSBSuccess) return -3;
    if (status.ulAmountInOutQueue != 0) {
      patience = PollWait(patience);
      continue;
    }
    const unsigned long chunk = std::min<unsigned long>(properties.ulMaxTxQueue, remaining);
    if (device->WriteBulk(buffer + sent, chunk, timeout) != kZtUSBSuccess) return -4;
    sent += chunk;
    remaining -= chunk;
    patience = timeout;
  }
  if (remaining > 0) return -4;
  return WaitForDrain(index, timeout);
}

int TnCp2101::WaitForDrain(int index, unsigned long timeout) {
  // The wait is bounded by the time-out: a bridge whose queue never empties
  // ends it with -4.
  unsigned long patience = timeout;
  for (;;) {
    Serial_Status_Response status;
    const int result = F_MCCI_GET_COMM_STATUS(&status, index);
    if (result == kZtUSBNoDevice) {
      ZtUSBLog("no Device Error");
      return -1;
    }
    if (result != kZtUSBSuccess || status.ulAmountInOutQueue == 0) return result;
    // Tested after the queue has been looked at, so even a time-out of 0 gets one look.
    if (patience == 0) return -4;
    patience = PollWait(patience);
  }
}

// Repeats bulk reads until all the bytes wanted have come or polls without data use up the
// patience. length is the count wanted on entry; it is left alone on success and rewritten on -4.
// With bytes wanted and a time-out of 0, nothing is read and the result is -4.
int TnCp2101::ReadData(char* buffer, unsigned long* length, int index, unsigned long timeout) {
  Rv_USB_DeviceWrapper* device = index < 0 ? nullptr : usbWrapper->DeviceAtIndex(unsigned(index));
  unsigned long wanted = *length;
  unsigned long got = 0;
  unsigned long patience = timeout;
  while (wanted != 0 && patience != 0) {
    // n goes in as the count still wanted and comes back as the count delivered.
    unsigned int n = unsigned(wanted);
    if (!device || device->ReadBulk(buffer + got, &n, timeout) != kZtUSBSuccess) {
      *length = 0;
      return -4;
    }
    if (n > 0) {
      got += n;
      wanted -= n;
      patience = timeout - 1;
    } else {
      // A successful read of no bytes is no failure; it only costs patience.
      patience = PollWait(patience);
    }
  }
  if (wanted != 0) {
    *length = got;
    return -4;
  }
  return 0;
}

// Only the enable request decides the result; the statuses of the two baud rate requests are
// dropped.
long TnCp2101::OpenMonitor(short index) {
  ZtUSBLog("Entered OpenMonitor");
  F_MCCI_SET_BAUDRATE(38400, index);
  unsigned long baud = 0;
  F_MCCI_GET_BAUDRATE(&baud, index);
  const int status = F_MCCI_IFC_ENABLE(1, index);
  ZtSystem::Delay(long(kOpenSettleMs));
  return status;
}

void TnCp2101::CloseMonitor(short index) {
  ZtUSBLog("Entered CloseMonitor, index %d", index);
}

long TnCp2101::SetBaud(unsigned long baud, short index) {
  return F_MCCI_SET_BAUDRATE(baud, index);
}

long TnCp2101::GetBaud(unsigned long* baud, short index) {
  return F_MCCI_GET_BAUDRATE(baud, index);
}

int TnCp2101::MonitorCount() {
  ZtUSBLog("Entered monitorCount");
  return usbWrapper->DeviceCount();
}
