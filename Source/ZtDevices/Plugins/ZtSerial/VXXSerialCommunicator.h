#ifndef ZTDEVICES_PLUGINS_ZTSERIAL_VXXSERIALCOMMUNICATOR_H
#define ZTDEVICES_PLUGINS_ZTSERIAL_VXXSERIALCOMMUNICATOR_H

// A serial port behind a byte interface. Every operation answers a status:
// 0 success, the errno of a failed system call, kNullArgument for a null
// buffer or length, kPortClosed on a port that is not open.

#include "VXSerialPortRecords.h"

class VXXSerialCommunicator {
 public:
  static constexpr long kNullArgument = -50;
  static constexpr long kPortClosed = -38;

  VXXSerialCommunicator(const VXSerialPortInfoRecord& options, const VXXSerialPortNameRecord& name,
                        bool flag);
  VXXSerialCommunicator(const VXXSerialCommunicator&) = delete;
  VXXSerialCommunicator& operator=(const VXXSerialCommunicator&) = delete;

  // Opens the port of the current name record with the current options.
  virtual long InitSerialComm() = 0;
  virtual long CloseSerialComm() = 0;
  // Applies the options; another name record changes the port.
  virtual long SetPortOptions(const VXSerialPortInfoRecord* options, const VXXSerialPortNameRecord* name) = 0;
  // Copies the current options and name record into the pointers not null.
  virtual long GetPortOptions(VXSerialPortInfoRecord* options, VXXSerialPortNameRecord* name);
  virtual long SendSerialInfo(const void* buffer, unsigned long length) = 0;
  // Reads up to *length bytes, waiting at most ticks sixtieths of a second;
  // *length becomes the number read.
  virtual long GetSerialInfo(void* buffer, unsigned long* length, long ticks) = 0;
  virtual ~VXXSerialCommunicator();

 protected:
  VXSerialPortInfoRecord mOptions;
  VXXSerialPortNameRecord mName;
  bool mFlag;  // kept as given; nothing reads it
};

#endif
