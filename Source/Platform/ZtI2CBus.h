#ifndef PLATFORM_ZTI2CBUS_H
#define PLATFORM_ZTI2CBUS_H

// The I2C channel of a display connection (the DDC channel), as the display
// services use it: one request at a time, each with an optional write part
// and an optional read part, addresses in their 8-bit form (0xA0 for the
// EDID EEPROM, 0x6E for DDC/CI). Results are 0 or a negative system error
// number.
//
// Backends: the connector's i2c-dev bus (I2C_RDWR), and a simulated bus for
// tests and for displays without a bus, whose EDID the monitor simulation
// describes.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// One request. A part whose type is 0 (none) is left out.
struct ZtI2CRequest {
  int sendType = 0;  // 0 none, 1 simple
  uint8_t sendAddress = 0;
  const uint8_t* sendBuffer = nullptr;
  long sendBytes = 0;
  int replyType = 0;  // 0 none, 1 simple
  uint8_t replyAddress = 0;
  uint8_t* replyBuffer = nullptr;
  long replyBytes = 0;
};

class ZtI2CBus {
 public:
  virtual ~ZtI2CBus() = default;
  // Performs the request; 0 or a negative system error number.
  virtual int Send(const ZtI2CRequest& request) = 0;
};

// A bus of the kernel's i2c-dev driver (/dev/i2c-N).
class ZtLinuxI2CBus : public ZtI2CBus {
 public:
  ~ZtLinuxI2CBus() override;
  // Opens the device file; 0 or -errno.
  int Open(const std::string& devicePath);
  int Send(const ZtI2CRequest& request) override;

 private:
  int mFd = -1;
};

// A bus without hardware: an EDID EEPROM at 0xA0 and a DDC/CI responder at
// 0x6E that answers reads with scripted replies (the next one of the list,
// else silence: -EIO) and records every write.
class ZtSimulatedI2CBus : public ZtI2CBus {
 public:
  // eeprom: the EEPROM content (reads past its end give 0xFF); empty means no
  // EEPROM answers (-EIO).
  explicit ZtSimulatedI2CBus(std::vector<uint8_t> eeprom = {});

  void AddReply(std::vector<uint8_t> reply) { mReplies.push_back(std::move(reply)); }
  // Payloads written to the DDC/CI address, in order.
  const std::vector<std::vector<uint8_t>>& Written() const { return mWritten; }
  // Every request's addresses and lengths, in order, as text
  // ("W6E:5 R6F:0"), for tests of the transport.
  const std::vector<std::string>& Log() const { return mLog; }

  int Send(const ZtI2CRequest& request) override;

 private:
  std::vector<uint8_t> mEeprom;
  unsigned mEepromOffset = 0;
  std::vector<std::vector<uint8_t>> mReplies;
  std::vector<std::vector<uint8_t>> mWritten;
  std::vector<std::string> mLog;
};

// Where the kernel's device tree is read: "/sys" unless tests point it at a
// tree of their own ("" restores the default). Answers the previous root.
std::string ZtSetSysfsRoot(const std::string& root);
std::string ZtGetSysfsRoot();
// Where /dev/i2c-N lives: "/dev" unless set ("" restores).
std::string ZtSetDeviceRoot(const std::string& root);

// The connector's folder (<sysfs root>/class/drm/card*-<connector>), the
// kernel's "HDMI-A-1" matching X's "HDMI-1"; empty when there is none.
std::string ZtFindConnectorFolder(const std::string& connector);
// The i2c-dev bus number of a DRM connector (card*-<connector>): the
// connector's "ddc" link or its i2c-N sub-folder. -1 when there is none.
int ZtFindConnectorI2CBus(const std::string& connector);

// How a display's bus is opened: display list index, display id and bus
// number in; the bus or a negative error out. Tests put their simulated
// buses in place with ZtSetI2CBusOpener (an empty function restores the
// platform's way).
using ZtI2CBusOpener =
    std::function<int(int displayIndex, unsigned long displayId, int bus, std::unique_ptr<ZtI2CBus>& out)>;
ZtI2CBusOpener ZtSetI2CBusOpener(ZtI2CBusOpener opener);
int ZtOpenDisplayI2CBus(int displayIndex, unsigned long displayId, int bus, std::unique_ptr<ZtI2CBus>& out);

#endif
