/*
 * Finds the I2C bus behind a display's connector and carries requests over it, or over an
 * in-memory substitute. ZtOpenDisplayI2CBus hands the call to the installed opener, else to
 * OpenPlatformBus, which picks the display, looks up its connector below the sysfs root and opens
 * the numbered device file. If that yields no bus, a known EDID becomes a simulated EEPROM. The
 * two roots and the opener are process-wide and have no lock, so change them only while no other
 * thread uses them.
 */
#include "Platform/ZtI2CBus.h"

#include <fcntl.h>
#include <linux/i2c-dev.h>
#include <linux/i2c.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "Platform/ZtDisplayList.h"

namespace {

// Both are write addresses with the low bit clear; reads use the same value with that bit set,
// 0xA1 and 0x6F.
constexpr uint8_t kEEPROMAddress = 0xA0;
constexpr uint8_t kDDCCIAddress = 0x6E;

std::string& SysfsRoot() {
  static std::string root = "/sys";
  return root;
}

std::string& DeviceRoot() {
  static std::string root = "/dev";
  return root;
}

// An empty function, the initial state, selects OpenPlatformBus.
ZtI2CBusOpener& Opener() {
  static ZtI2CBusOpener opener;
  return opener;
}

std::string Hex2(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X", value & 0xFF);
  return text;
}

// RandR and DRM name connectors alike but not always the same way:
// "HDMI-1" in X may be "HDMI-A-1" in the kernel. Compare without dashes and
// without the "-A" of HDMI.
std::string ConnectorKey(std::string name) {
  const std::string hdmiA = "HDMI-A-";
  // "HDMI-A-1" becomes "HDMI-1" here and "HDMI1" below, the same key that "HDMI-1" gives.
  if (name.rfind(hdmiA, 0) == 0) name = "HDMI-" + name.substr(hdmiA.size());
  name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
  return name;
}

// The number behind "i2c-" in a file name; -1 when it is not one.
int I2CNumber(const std::string& name) {
  // A bare "i2c-" must be refused here: strtol finds no digits, returns 0 and leaves end at the
  // terminator, so it would pass as bus 0.
  if (name.rfind("i2c-", 0) != 0 || name.size() == 4) return -1;
  char* end = nullptr;
  const long n = std::strtol(name.c_str() + 4, &end, 10);
  return *end == '\0' && n >= 0 ? static_cast<int>(n) : -1;
}

// The platform's way: the connector's i2c-dev bus; where there is none (or it
// cannot be opened), an EEPROM that holds the EDID the system knows of the
// display (the X output's, the connector's or the simulation's).
int OpenPlatformBus(int displayIndex, unsigned long displayId, int bus, std::unique_ptr<ZtI2CBus>& out) {
  const std::vector<ZtDisplayInfo> displays = ZtListDisplays(10);
  const ZtDisplayInfo* display = nullptr;
  for (const ZtDisplayInfo& d : displays) {
    if (d.id == displayId) display = &d;
  }
  // The index counts only when no display has the id, so a list that was reordered still gives the
  // right display.
  if (!display && displayIndex >= 0 && displayIndex < static_cast<int>(displays.size())) {
    display = &displays[static_cast<size_t>(displayIndex)];
  }
  if (!display || bus != 0) return -ENOENT;  // a display has one DDC channel: bus 0
  // Keeps the reason for the failure: without an EDID the caller gets the error of Open, or
  // -ENOENT when no bus number was found.
  int result = -ENOENT;
  if (!display->output.empty()) {
    const int number = ZtFindConnectorI2CBus(display->output);
    if (number >= 0) {
      auto real = std::make_unique<ZtLinuxI2CBus>();
      result = real->Open(DeviceRoot() + "/i2c-" + std::to_string(number));
      if (result == 0) {
        out = std::move(real);
        return 0;
      }
    }
  }
  if (display->edid.empty()) return result;
  out = std::make_unique<ZtSimulatedI2CBus>(display->edid);
  return 0;
}

}  // namespace

// --- The kernel's i2c-dev bus ----------------------------------------------------------

ZtLinuxI2CBus::~ZtLinuxI2CBus() {
  if (mFd >= 0) close(mFd);
}

int ZtLinuxI2CBus::Open(const std::string& devicePath) {
  // Reopening drops the old descriptor first; if the new open fails, mFd is -1 and Send answers
  // -EBADF.
  if (mFd >= 0) close(mFd);
  mFd = open(devicePath.c_str(), O_RDWR | O_CLOEXEC);
  return mFd >= 0 ? 0 : -errno;
}

// Both parts go to the kernel in one I2C_RDWR call, write first, so they run as one combined
// transfer with no stop condition between them.
int ZtLinuxI2CBus::Send(const ZtI2CRequest& request) {
  if (mFd < 0) return -EBADF;
  i2c_msg messages[2];
  int count = 0;
  if (request.sendType != 0) {
    // The kernel wants the 7-bit address: 0x6E and 0x6F both become 0x37, and the direction
    // travels in flags instead.
    messages[count].addr = static_cast<__u16>(request.sendAddress >> 1);
    messages[count].flags = 0;
    messages[count].len = static_cast<__u16>(request.sendBytes);
    // The cast is sound because a message without I2C_M_RD is only read from.
    messages[count].buf = const_cast<__u8*>(request.sendBuffer);
    ++count;
  }
  if (request.replyType != 0) {
    messages[count].addr = static_cast<__u16>(request.replyAddress >> 1);
    messages[count].flags = I2C_M_RD;
    messages[count].len = static_cast<__u16>(request.replyBytes);
    messages[count].buf = request.replyBuffer;
    ++count;
  }
  if (count == 0) return 0;
  i2c_rdwr_ioctl_data transfer{messages, static_cast<__u32>(count)};
  // On success the ioctl returns the number of messages done, which is turned into 0 here.
  return ioctl(mFd, I2C_RDWR, &transfer) < 0 ? -errno : 0;
}

// --- The simulated bus -----------------------------------------------------------------

ZtSimulatedI2CBus::ZtSimulatedI2CBus(std::vector<uint8_t> eeprom) : mEeprom(std::move(eeprom)) {}

int ZtSimulatedI2CBus::Send(const ZtI2CRequest& request) {
  // Built by appends: g++ 12 at -O3 reports a false overlap (-Wrestrict) for
  // the same text made of temporary concatenations.
  std::string entry;
  if (request.sendType != 0) {
    entry.append("W").append(Hex2(request.sendAddress)).append(":").append(std::to_string(request.sendBytes));
  }
  if (request.replyType != 0) {
    if (!entry.empty()) entry.append(" ");
    entry.append("R").append(Hex2(request.replyAddress)).append(":").append(std::to_string(request.replyBytes));
  }
  // Logged before any address check, so requests that end in -EIO appear too.
  mLog.push_back(entry);

  if (request.sendType != 0) {
    if (request.sendAddress == kEEPROMAddress) {
      if (mEeprom.empty()) return -EIO;
      // Only the first byte written counts, as the start of later reads. It stays until the next
      // EEPROM write and reads don't advance it, so repeating a read gives the same bytes.
      mEepromOffset = request.sendBytes > 0 ? request.sendBuffer[0] : 0;
    } else if (request.sendAddress == kDDCCIAddress) {
      mWritten.emplace_back(request.sendBuffer, request.sendBuffer + request.sendBytes);
    } else {
      return -EIO;  // nobody answers at that address
    }
  }
  if (request.replyType != 0) {
    if (request.replyAddress == (kEEPROMAddress | 1)) {
      if (mEeprom.empty()) return -EIO;
      for (long k = 0; k < request.replyBytes; ++k) {
        // With 128 bytes of content and offset 126, a read of 4 gives the last two bytes, then
        // 0xFF twice.
        const size_t at = mEepromOffset + static_cast<size_t>(k);
        request.replyBuffer[k] = at < mEeprom.size() ? mEeprom[at] : 0xFF;
      }
    } else if (request.replyAddress == (kDDCCIAddress | 1)) {
      if (mReplies.empty()) return -EIO;
      // Each read uses up one whole reply whatever its length: surplus bytes are dropped and a
      // short reply is padded with zeros.
      const std::vector<uint8_t> reply = std::move(mReplies.front());
      mReplies.erase(mReplies.begin());
      for (long k = 0; k < request.replyBytes; ++k) {
        request.replyBuffer[k] = static_cast<size_t>(k) < reply.size() ? reply[static_cast<size_t>(k)] : 0;
      }
    } else {
      return -EIO;
    }
  }
  return 0;
}

// --- Finding and opening a display's bus -----------------------------------------------

std::string ZtSetSysfsRoot(const std::string& root) {
  std::string previous = SysfsRoot();
  SysfsRoot() = root.empty() ? "/sys" : root;
  return previous;
}

std::string ZtGetSysfsRoot() {
  return SysfsRoot();
}

std::string ZtSetDeviceRoot(const std::string& root) {
  std::string previous = DeviceRoot();
  DeviceRoot() = root.empty() ? "/dev" : root;
  return previous;
}

std::string ZtFindConnectorFolder(const std::string& connector) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path drm = fs::path(SysfsRoot()) / "class" / "drm";
  const std::string wanted = ConnectorKey(connector);
  // With the error code overload a missing drm folder gives an empty loop, not an exception, and
  // so the empty result.
  for (const auto& entry : fs::directory_iterator(drm, error)) {
    const std::string name = entry.path().filename().string();
    // Only the first dash separates card and connector: "card0-HDMI-A-1" leaves "HDMI-A-1".
    // Entries such as "card0" have no connector part and are skipped.
    const size_t dash = name.find('-');
    if (name.rfind("card", 0) != 0 || dash == std::string::npos) continue;
    if (ConnectorKey(name.substr(dash + 1)) == wanted) return entry.path().string();
  }
  return std::string();
}

int ZtFindConnectorI2CBus(const std::string& connector) {
  namespace fs = std::filesystem;
  const std::string folder = ZtFindConnectorFolder(connector);
  if (folder.empty()) return -1;
  std::error_code error;
  const fs::path ddc = fs::path(folder) / "ddc";
  if (fs::is_symlink(ddc, error)) {
    // The number comes from the last part of the link's target; a target not named i2c-N falls
    // through to the sub-folder search.
    const int n = I2CNumber(fs::read_symlink(ddc, error).filename().string());
    if (n >= 0) return n;
  }
  for (const auto& sub : fs::directory_iterator(folder, error)) {
    const int n = I2CNumber(sub.path().filename().string());
    if (n >= 0) return n;
  }
  return -1;
}

ZtI2CBusOpener ZtSetI2CBusOpener(ZtI2CBusOpener opener) {
  ZtI2CBusOpener previous = std::move(Opener());
  Opener() = std::move(opener);
  return previous;
}

int ZtOpenDisplayI2CBus(int displayIndex, unsigned long displayId, int bus, std::unique_ptr<ZtI2CBus>& out) {
  // Cleared first, so that a caller's earlier bus is closed before the same device may be opened
  // again.
  out.reset();
  if (Opener()) return Opener()(displayIndex, displayId, bus, out);
  return OpenPlatformBus(displayIndex, displayId, bus, out);
}
