#ifndef ZTDEVICES_ZTCP2101STREAM_H
#define ZTDEVICES_ZTCP2101STREAM_H

#include "ZtIO/ZtStream.h"

class ZtLibrary;

// A stream over one CP210x USB-to-UART bridge, reached through the bridge
// library "Cp2101Bridge.framework" (bound at run time by name) instead of the
// system's serial driver. Transfer failures show as short counts, never as
// errors.
class ZtCP2101Stream : public ZtStream {
 public:
  ZtCP2101Stream() = default;
  ~ZtCP2101Stream() override;

  // Binds the bridge library once per process and creates its bridge object.
  // A missing library or name leaves it (or that function) unbound. Never
  // raises.
  static void LoadLibrary();
  // The bridge library; null when it was not bound.
  static ZtLibrary* GetLibrary();

  void Read(void* dst, unsigned long count, unsigned long* got) override;
  void Write(const void* src, unsigned long count, unsigned long* written) override;
  // Does nothing.
  void SetPosition(long offset, eZtFileSeekMode mode) override;
  // 0.
  long GetPosition() override;

  // Connects bridge index at baud; "ZtNotFound" when that bridge is not there
  // or does not open.
  virtual void Connect(int index, unsigned long baud);
  // Closes the connected bridge, if any.
  virtual void Disconnect();
  // Stores the time-out for every transfer; the previous one.
  virtual unsigned long SetTimeOut(unsigned long milliseconds);

  int BridgeIndex() const { return mIndex; }
  unsigned long BaudRate() const { return mBaud; }

 private:
  int mIndex = -1;
  unsigned long mTimeOut = 1000;
  unsigned long mBaud = 38400;
};

#endif
