#ifndef ZTDEVICES_PLUGINS_ZTDDCDEVICE_ZTDDCCONTROLLER_H
#define ZTDEVICES_PLUGINS_ZTDDCDEVICE_ZTDDCCONTROLLER_H

// The DDC/CI display controller: the ZtDDCDevice interface over the I2C
// channel of a display (ZtDDCInterface). Packets, VCP values and their
// fractions, the capability string, the model table of the displays with
// look-up tables of their own, and the uploads into those tables.
// Every reply is checked (source, length, checksum, the NULL "busy" message,
// then what the operation expects) before a byte of it is used; a failed
// check is a failed try.

#include <cstdint>
#include <initializer_list>

#include "ZtCore/ZtString.h"
#include "ZtData/ZtListOfLong.h"
#include "ZtDevices/ZtDDCDevice.h"

class ZtDDCInterface;

class ZtDDCController : public ZtDDCDevice {
 public:
  ZtDDCController();

  // The plug-in frame.
  static void* New(long);
  static void Delete(void* controller);

  void Delete() override;
  int GetAPIVersion() override { return kAPIVersion; }
  int ConnectMonitor(int port, int bus) override;
  void Disconnect() override;
  bool IsConnected() override;
  long ReadEDID(unsigned char* buffer) override;
  long InputSource() override;
  double GetBrightness() override;
  double GetContrast() override;
  double GetRedGain() override;
  double GetBlueGain() override;
  double GetGreenGain() override;
  void SetBrightness(double value) override;
  void SetContrast(double value) override;
  void SetRedGain(double value) override;
  void SetGreenGain(double value) override;
  void SetBlueGain(double value) override;
  bool SupportsGains() override;
  bool SupportsCurves(unsigned long word) override;
  void SetRGBCurve(double gamma, ZtProgress* progress) override;
  void SetRGBCalibration(ZtTrafo& calibration, ZtProgress* progress) override;
  void InitCalibrationMode(double brightness, ZtProgress* progress) override;
  unsigned long GetVendorProductID() override;
  const char* GetName() override;
  const char* GetSerial() override;
  const char* GetCapabilityStr() override;
  void Test() override;
  void GetVCPFeature(unsigned char code, unsigned long& current, unsigned long& maximum) override;
  void SetVCPFeature(unsigned char code, unsigned long value, long settleMs, bool force) override;
  char* ReadWrite(const char* key, const char* in, char* out, long size) override;
  ~ZtDDCController() override;
  void SetRGBCalibrationSorn(ZtTrafo& calibration, ZtProgress* progress) override;
  void SetRGBCalibrationTrq(ZtTrafo& calibration, ZtProgress* progress) override;
  void SetRGBCalibrationLacie(ZtTrafo& calibration, ZtProgress* progress) override;
  long GetMaxPorts() override { return kMaxPorts; }

  // The model type of a vendor/product word (0: the connected display's):
  // 1 to 4 for the displays of the model table, else the word itself.
  unsigned long GetModelType(unsigned long word);

  static constexpr long kMaxPorts = 12;
  // The longest reply read: a capability fragment of 32 data bytes (source,
  // length byte, opcode, offset, data, checksum).
  static constexpr long kMaxReplyBytes = 38;

 protected:
  // What a reply's payload (its n bytes from the opcode on) must hold for the
  // operation; the frame is checked before.
  struct ReplyCheck {
    long length = -1;       // n; -1: at least minLength
    long otherLength = -1;  // a second n accepted beside length; -1: none
    long minLength = 1;
    int opcode = -1;   // -1: any
    long offset = -1;  // payload bytes 1-2, high first; -1: any
    int vcpCode = -1;  // Get VCP: result 0 or 1 for this code; -1: none
    bool Matches(const unsigned char* payload, long n) const;
  };

  // A table reply of replyBytes bytes in all: 0xE4 and the offset.
  static ReplyCheck TableReplyCheck(long replyBytes, long offset);
  // Brightness code, settle time and gain scale of the connected display.
  void InitModel();
  // Sends the packet in the packet buffer (length byte and checksum filled
  // in), up to five tries, then waits settleMs.
  void SendBuf(long settleMs);
  // Sends the packet and reads replyLength bytes, up to five tries; a failed
  // transfer is a failed try, and so is a reply that fails its check unless
  // retryBadReplies is false (then such a reply ends the tries). True with a
  // checked reply in the reply buffer; false when the last try's reply
  // failed its check; the channel's error ("err") when the last try failed
  // to transfer.
  bool TrySendReadBuf(long replyLength, long waitMs, const ReplyCheck& check, bool retryBadReplies = true);
  // The same; a reply that fails its check after the last try is "ZtIOErr".
  void SendReadBuf(long replyLength, long waitMs, const ReplyCheck& check);
  void GetMatrix(double* m);
  void SetMatrix(const double* m);
  ZtString ReadCurves(ZtProgress* progress);
  ZtString ReadCurvesSorn(ZtProgress* progress);
  ZtString ReadCurvesTrq(ZtProgress* progress);
  ZtListOfLong GetLegalPortList();
  void SaveSettings();

  // Starts a packet with the payload bytes.
  void SetPacket(std::initializer_list<unsigned char> payload);
  void AppendPacket(const unsigned char* bytes, long count);
  unsigned long ModeValue() const { return mMode != 0 ? 4 : 3; }
  bool IsBrightnessOnly() const;
  double GetGain(unsigned char code);
  void SetGain(unsigned char code, const char* name, double value);
  void SetFraction(unsigned char code, const char* name, double value, long settleMs);
  // Reads a whole table of size bytes in blocks, each reply of replyBytes
  // bytes checked, with progress.
  void ReadTable(unsigned char table, unsigned char* bytes, long size, long replyBytes, long waitMs,
                 ZtProgress* progress);
  // Reports progress when more than 200 ms passed since the last report.
  void ReportProgress(ZtProgress* progress, double fraction);
  // The ReadWrite commands that need a display of a model type.
  void AnswerMatrix(char* out, long size);
  void SetBacklight(const char* in);
  void SendRaw(const char* in, char* out, long size);

  unsigned char mPacket[35] = {};
  unsigned char mReply[kMaxReplyBytes] = {};
  unsigned long mPacketLength = 0;
  long mReplyLength = 0;
  unsigned char mEDID[256] = {};
  unsigned char mBrightnessCode = 0x10;
  unsigned long mBrightnessSettleMs = 500;
  ZtDDCInterface* mDDC = nullptr;
  ZtString mNameText;
  ZtString mCapability;
  double mGainScale = 1.0;
  uint32_t mMode = 0;
  uint64_t mLastProgress = 0;

  static ZtListOfLong mLegalPorts;
};

#endif
