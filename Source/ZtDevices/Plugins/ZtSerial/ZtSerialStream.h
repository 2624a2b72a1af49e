#ifndef ZTDEVICES_PLUGINS_ZTSERIAL_ZTSERIALSTREAM_H
#define ZTDEVICES_PLUGINS_ZTSERIAL_ZTSERIALSTREAM_H

// A serial port as a byte stream. Reads end after the read time-out with
// what has arrived (fewer bytes, no error); a failure of the port is a
// ZtError whose code is the port's status and whose name is "err".

#include "VXSerialPortRecords.h"
#include "ZtIO/ZtStream.h"

class VXXSerialCommunicator;

class ZtSerialStream : public ZtStream {
 public:
  static constexpr unsigned long kDefaultTimeOut = 1000;

  ZtSerialStream() = default;
  ~ZtSerialStream() override;

  // Replaces the port (closing the stream first); the port is not opened.
  virtual void SetSerialPort(const VXSerialPortInfoRecord& options, const VXXSerialPortNameRecord& name);
  virtual void GetSerialPort(VXSerialPortInfoRecord* options, VXXSerialPortNameRecord* name) const;
  virtual unsigned long GetTimeOut() const { return mTimeOut; }
  virtual void SetTimeOut(unsigned long milliseconds) { mTimeOut = milliseconds; }
  // Always for reading and writing; nothing when already open.
  virtual void Open(eZtFileAccess access);
  virtual bool IsOpen() const { return mOpen; }
  virtual void Close();

  void Read(void* dst, unsigned long count, unsigned long* got) override;
  void Write(const void* src, unsigned long count, unsigned long* written) override;
  void SetPosition(long offset, eZtFileSeekMode mode) override;
  long GetPosition() override;

  // The read time-out in sixtieths of a second, rounded up by a division by 16.
  static long TimeOutTicks(unsigned long milliseconds) { return static_cast<long>((milliseconds + 15) / 16); }

 private:
  void RequireOpen() const;

  VXXSerialCommunicator* mPort = nullptr;
  bool mOpen = false;
  unsigned long mTimeOut = kDefaultTimeOut;
};

#endif
