#ifndef ZTSYSTEM_ZTDDCINTERFACE_H
#define ZTSYSTEM_ZTDDCINTERFACE_H

// The I2C channel of one display (its DDC channel): reading the 128-byte
// EDID base block from the EEPROM at 0xA0/0xA1, and sending and receiving
// DDC/CI buffers at 0x6E/0x6F. It knows nothing of the DDC/CI packet format.
// Results are 0, -43 when no connection is open, or the platform's error
// (a negative system error number); nothing is thrown.

#include <memory>

class ZtI2CBus;

class ZtDDCInterface {
 public:
  ZtDDCInterface();
  virtual ~ZtDDCInterface();
  ZtDDCInterface(const ZtDDCInterface&) = delete;
  ZtDDCInterface& operator=(const ZtDDCInterface&) = delete;

  // Opens the display's bus. Already connected to that display: 0 at once
  // (whatever the bus). Connected to another: that connection closes first.
  int ConnectMonitorID(long displayId, int bus);
  // The same for entry index of the system's display list.
  int ConnectMonitor(int index, int bus);
  void Disconnect();
  bool IsConnected() const;
  // The display id of the last connection attempt; 0 after Disconnect.
  long GetMonitorID() const { return mDisplayId; }

  // out must hold 128 bytes. On failure out gets 128 zeros.
  int ReadEDID(unsigned char* out);
  int SendI2CCommand(unsigned char* data, long length);
  // The buffer is zeroed first.
  int ReceiveI2CCommand(unsigned char* buffer, long length);

 private:
  int Connect(int index, long displayId, int bus);

  std::unique_ptr<ZtI2CBus> mBus;
  long mDisplayId = 0;
};

#endif
