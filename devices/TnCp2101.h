#ifndef DEVICES_TNCP2101_H
#define DEVICES_TNCP2101_H

#include <cstdint>
#include <memory>

#include "Cp210xRecords.h"

class Rv_USB_Wrapper;
class Rv_USB_DeviceWrapper;

// The CP210x USB-to-UART bridges attached (vendor 0x10C4, product 0xEA60),
// driven over USB: vendor requests on the control pipe, data over the bulk
// pipes. Bridges are addressed by their position among those attached; a
// position without a bridge answers kZtUSBNoDevice and leaves records as they
// were.
class TnCp2101 {
 public:
  static constexpr uint16_t kVendorID = 0x10C4;
  static constexpr uint16_t kProductID = 0xEA60;

  // Watches for bridges and asks bridge 0 for its properties once.
  TnCp2101();
  ~TnCp2101();
  TnCp2101(const TnCp2101&) = delete;
  TnCp2101& operator=(const TnCp2101&) = delete;

  int F_MCCI_IFC_ENABLE(char enable, int index);
  int F_MCCI_RESETDeviceAtIndex(int index);
  int F_MCCI_PurgeQueue(int mask, int index);
  int F_MCCI_SET_BAUDRATE(unsigned long baud, int index);
  int F_MCCI_GET_BAUDRATE(unsigned long* baud, int index);
  int F_MCCI_SET_FLOW(Flow_Control_State_Response* flow, int index);
  int F_MCCI_GET_FLOW(Flow_Control_State_Response* flow, int index);
  int F_MCCI_GET_PROPS(Communication_Properties_Response* properties, int index);
  int F_MCCI_GET_COMM_STATUS(Serial_Status_Response* status, int index);

  // 0, -3 (a query failed), -4 (a write failed or the bridge did not take the
  // bytes in time) or -1 (the bridge left while its queue drained).
  int SendData(const char* buffer, int length, int index, unsigned long timeout);
  // 0, or -4 with length set to the bytes received (0 after a failed read).
  int ReadData(char* buffer, unsigned long* length, int index, unsigned long timeout);

  // Enables the bridge at 38400 baud; the status of the enable request.
  long OpenMonitor(short index);
  // Writes a diagnostic line; the bridge stays enabled.
  void CloseMonitor(short index);
  long SetBaud(unsigned long baud, short index);
  long GetBaud(unsigned long* baud, short index);
  int MonitorCount();

  Rv_USB_Wrapper& UsbWrapper() { return *usbWrapper; }

 private:
  // The status of one vendor request; a device-to-host reply of fewer than
  // needed bytes counts as a failure.
  int Request(int index, uint8_t type, uint8_t request, uint16_t value, uint16_t length, void* data,
              uint32_t needed = 0);
  int WaitForDrain(int index, unsigned long timeout);

  std::unique_ptr<Rv_USB_Wrapper> usbWrapper;
};

#endif
