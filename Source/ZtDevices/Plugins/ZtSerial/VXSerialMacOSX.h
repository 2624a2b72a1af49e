#ifndef ZTDEVICES_PLUGINS_ZTSERIAL_VXSERIALMACOSX_H
#define ZTDEVICES_PLUGINS_ZTSERIAL_VXSERIALMACOSX_H

// A serial port over the POSIX terminal interface, in raw mode: no input
// translation, no software flow control, no echo or signals, reads that
// return as soon as a byte is there or after 1.0 s of silence. The system
// calls go through VXSystemFramework.

#include <termios.h>

#include <string>
#include <vector>

#include "VXXSerialCommunicator.h"

class VXSerialMacOSX : public VXXSerialCommunicator {
 public:
  VXSerialMacOSX(const VXSerialPortInfoRecord& options, const VXXSerialPortNameRecord& name);
  ~VXSerialMacOSX() override;

  long InitSerialComm() override;
  long CloseSerialComm() override;
  long SetPortOptions(const VXSerialPortInfoRecord* options, const VXXSerialPortNameRecord* name) override;
  long SendSerialInfo(const void* buffer, unsigned long length) override;
  long GetSerialInfo(void* buffer, unsigned long* length, long ticks) override;

  // Appends a record for each serial port of the system, sorted by port
  // name, and answers how many were added. The ports are the kernel's tty
  // class entries with a device (those whose "type" reads 0 have no UART
  // behind them) and the links of the by-id folder: port name = the by-id
  // link's name, else the tty's name; device and open path = the tty device.
  // A name beyond 63 characters is cut; a path that does not fit skips the
  // port. No ports: the list stays as it was.
  static short FindReadySerialPorts(std::vector<VXXSerialPortNameRecord>& list, bool unused = false);
  // The folders the search reads ("/sys/class/tty", "/dev/serial/by-id" and
  // "/dev", where the tty devices are); tests point them at a tree of their
  // own. Empty texts restore the system's.
  static void SetSearchRoots(const std::string& ttyClass, const std::string& byId, const std::string& dev);

 private:
  // The terminal settings for the current options, from the saved ones.
  struct termios RawSettings() const;
  long Errno() const;

  struct termios mSaved {};
  int mFd = -1;
};

#endif
