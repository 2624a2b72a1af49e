#ifndef ZTDEVICES_PLUGINS_ZTSORNDEVICE_ZTSORNCONTROLLER_H
#define ZTDEVICES_PLUGINS_ZTSORNDEVICE_ZTSORNCONTROLLER_H

// The Sorn controller board (registered as "ZtSornDevice"): one-byte
// controls and a calibration table of three 256-entry curves, reached over a
// CP210x USB-to-UART bridge, either through the bridge library
// (ZtCP2101Stream) or through the bridge's serial port (ZtSerialStream), in
// checksummed packets (ZtSornPacket.h). Every exchange is retried up to
// three times, emptying what the board sent in between.

#include <cstdint>
#include <initializer_list>

#include "ZtDevices/ZtSornDevice.h"
#include "ZtSornPacket.h"

class ZtCP2101Stream;
class ZtSerialStream;

class ZtSornController : public ZtSornDevice {
 public:
  static constexpr int kTries = 3;
  static constexpr unsigned short kDefaultBaseAddr = 0x200;
  static constexpr unsigned long kFastBaud = 115200;
  static constexpr unsigned long kSlowBaud = 38400;
  // Bytes of the calibration table: three curves of 256 two-byte values.
  static constexpr unsigned long kTableSize = 1536;

  ZtSornController() = default;

  // The plug-in frame.
  static void* New(long);
  static void Delete(void* device);

  void Delete() override;
  int GetAPIVersion() override { return kAPIVersion; }
  void OpenStream() override;
  void CloseStream() override;
  void Reset() override;
  int GetBoardType() override;
  int InputSource() override;
  void SetCalibrationMode() override;
  void SetNormalMode() override;
  void SetBrightness(double value) override;
  double GetBrightness() override;
  void SetContrast(double value) override;
  double GetContrast() override;
  void SetRedGain(double value) override;
  void SetGreenGain(double value) override;
  void SetBlueGain(double value) override;
  double GetRedGain() override;
  double GetGreenGain() override;
  double GetBlueGain() override;
  void SetUserRGB() override;
  void SetNeutralRGB() override;
  bool SupportsBacklight() override;
  void SetBacklight(double red, double green, double blue) override;
  void SetSaturation(double value) override;
  double GetSaturation() override;
  void SetHue(double value) override;
  double GetHue() override;
  void SetBaseAddr(unsigned short address) override { mBaseAddr = address; }
  void ReadRGBCurves(ZtProgress* progress) override;
  void SetRGBCurve(double value, ZtProgress* progress) override;
  void SetRGBCalibration(ZtTrafo& calibration, ZtProgress* progress) override;
  void Test() override;
  void ReadWrite(const char* key, const char* in, char* out, long outLength) override;
  unsigned char ReadControl(unsigned char address) override;
  void WriteControl(unsigned char address, unsigned char value) override;
  ~ZtSornController() override;

  // Searches the serial ports for the board; "ZtNotFound" when none answers.
  void FindSerialPort();
  // Sends the request buffer (length and checksum filled in).
  void Send();
  // Reads one reply into the reply buffer; expected 0 takes any length.
  void Receive(unsigned long expected);
  // Send and Receive, up to tries attempts.
  void SendReceive(unsigned long expected);
  bool TestCKByte(unsigned long length, const unsigned char* data) const {
    return ZtSornTestCKByte(length, data);
  }

  // The board type of a control-29 byte: 0 for a board the system cannot
  // use; the fallback (1 at 38400 baud, else 2) for a byte of no type.
  static int BoardTypeOfByte(int byte, unsigned long linkSetting);
  static int FallbackBoardType(unsigned long linkSetting) { return linkSetting == kSlowBaud ? 1 : 2; }

 protected:
  // The baud rates to try, in order, and the setting a failed open leaves.
  struct BaudOrder {
    unsigned long rates[2];
    unsigned long fallback;
  };
  BaudOrder OrderBaudRates() const;
  // Opens over the bridge library at the rates in turn; true when a board
  // of a usable type answered.
  bool OpenCP2101(const BaudOrder& order);
  // Reads the input source and the board type over the stream just set,
  // with the probing time-out; the board type.
  int ProbeBoard();
  // Starts a request with its body (the bytes between length and checksum).
  void SetRequest(std::initializer_list<unsigned char> body);
  // Empties the receive side after a failed attempt.
  void Drain();
  void WriteFraction(unsigned char address, double value, double scale, bool rounded);
  void WriteTwoBytes(unsigned char address, unsigned int value);
  void ReportProgress(ZtProgress* progress, double fraction, uint64_t& last) const;

  int mTries = kTries;
  unsigned char mSend[kZtSornPacketSize] = {};
  unsigned long mSendLength = 0;
  unsigned char mReply[kZtSornPacketSize] = {};
  unsigned long mReplyLength = 0;
  bool mChecksumTest = true;
  unsigned short mBaseAddr = kDefaultBaseAddr;
  int mBoardType = 0;
  unsigned long mLinkSetting = 0;
  ZtSerialStream* mSerial = nullptr;
  ZtCP2101Stream* mCP2101 = nullptr;
};

#endif
