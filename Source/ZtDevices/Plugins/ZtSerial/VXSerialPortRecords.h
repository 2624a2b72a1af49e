#ifndef ZTDEVICES_PLUGINS_ZTSERIAL_VXSERIALPORTRECORDS_H
#define ZTDEVICES_PLUGINS_ZTSERIAL_VXSERIALPORTRECORDS_H

// The plain records of the serial layer: a port's line options and its
// names, both copied by value.

#include <cstdint>
#include <string>

struct VXSerialPortInfoRecord {
  long baudRate = 0;        // bits per second, input and output
  uint8_t dataBits = 8;     // 6, 7 or 8; any other value: 5-bit characters
  uint8_t parity = 0;       // 0 none, 1 odd, 2 even; other values: none
  uint8_t stopBits = 1;     // 2: two stop bits; any other value: one
  uint8_t flowControl = 0;  // nonzero: RTS/CTS handshake
};

// Three length-prefixed strings of 64 bytes each (a length byte, then up to
// 63 characters, no terminator): the port's name, its device path and the
// path that is opened (the device path again).
struct VXXSerialPortNameRecord {
  static constexpr int kFieldSize = 64;
  static constexpr int kMaxText = kFieldSize - 1;

  unsigned char portName[kFieldSize] = {};
  unsigned char devicePath[kFieldSize] = {};
  unsigned char openPath[kFieldSize] = {};
};

// Stores text in a field; false (field unchanged) when it does not fit.
bool VXSetPortField(unsigned char (&field)[VXXSerialPortNameRecord::kFieldSize], const std::string& text);
// The text of a field; a length byte beyond the field counts as its maximum.
std::string VXPortFieldText(const unsigned char (&field)[VXXSerialPortNameRecord::kFieldSize]);

// True when the device paths and the open paths hold the same texts; the
// port names are not compared.
bool PortRecordsEqual(const VXXSerialPortNameRecord& a, const VXXSerialPortNameRecord& b);

#endif
