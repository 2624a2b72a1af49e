#ifndef ZTDEVICES_PLUGINS_ZTJUSTDEVICE_ZTJUSTCONTROLLER_H
#define ZTDEVICES_PLUGINS_ZTJUSTDEVICE_ZTJUSTCONTROLLER_H

// The light box over a serial line (registered as "ZtJustDevice"): ASCII
// commands in angle brackets, sent without a terminator, and short ASCII
// replies. The port is found by trying the serial ports whose names look
// like the box's adapters with "<T>", which the box answers with "<!>".

#include <string>

#include "ZtCore/ZtString.h"
#include "ZtDevices/ZtJustDevice.h"

class ZtSerialStream;

class ZtJustController final : public ZtJustDevice {
 public:
  static constexpr unsigned long kBufferSize = 256;
  static constexpr unsigned long kTimeOut = 3000;  // ms per reply
  static constexpr int kTries = 3;

  ZtJustController() = default;
  ~ZtJustController();

  // The plug-in frame.
  static void* New(long);
  static void Delete(void* device);

  void Delete() override;
  long GetAPIVersion() override { return kAPIVersion; }
  void OpenStream() override;
  void CloseStream() override;
  void CheckConnection() override;
  void Test() override;
  void ReadWrite(const char* key, const char* in, char* out, long size) override;
  void SetBrightness(double first, double second) override;
  void GetBrightness(double* first, double* second) override;
  void SetMode(int mode) override;
  void GetOperationHours(int* first, int* second) override;

 private:
  void Send();
  // Reads length bytes ("ZtIOErr" when fewer come), or up to 256 whatever
  // arrives when length is 0.
  void Receive(unsigned long length);
  // The command buffer, up to tries attempts; "ZtIOErr" after the last.
  void SendReceive(unsigned long length);
  ZtString SendReceiveStr(const ZtString& command, unsigned long length);
  void SetCommand(const char* text, unsigned long length);
  // Drops what the box has sent and nobody read.
  void DiscardPending();
  void FindSerialPort();
  std::string Status();

  int mTries = kTries;
  char mCommand[kBufferSize + 1] = {};
  unsigned long mCommandLength = 0;
  char mReply[kBufferSize] = {};
  unsigned long mReplyLength = 0;
  ZtSerialStream* mStream = nullptr;
  long mBaud = 0;
};

#endif
