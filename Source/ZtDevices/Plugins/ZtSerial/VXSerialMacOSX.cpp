#include "VXSerialMacOSX.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>

#include "VXSystemFramework.h"
#include "ZtSystem/ZtSystem.h"

namespace {

struct SearchRoots {
  std::string ttyClass = "/sys/class/tty";
  std::string byId = "/dev/serial/by-id";
  std::string dev = "/dev";
};

SearchRoots& Roots() {
  static SearchRoots roots;
  return roots;
}

// The termios constant of a baud rate; B0 for a rate the terminal lacks.
speed_t SpeedOf(long baud) {
  static const std::pair<long, speed_t> kSpeeds[] = {
      {50, B50},         {75, B75},         {110, B110},        {134, B134},       {150, B150},
      {200, B200},       {300, B300},       {600, B600},        {1200, B1200},     {1800, B1800},
      {2400, B2400},     {4800, B4800},     {9600, B9600},      {19200, B19200},   {38400, B38400},
      {57600, B57600},   {115200, B115200}, {230400, B230400},  {460800, B460800}, {500000, B500000},
      {576000, B576000}, {921600, B921600}, {1000000, B1000000}};
  for (const auto& [rate, speed] : kSpeeds) {
    if (rate == baud) return speed;
  }
  return B0;
}

// The sixtieths of a second as milliseconds of the tick clock, rounded up.
uint64_t TicksToMs(long ticks) {
  return ticks > 0 ? (static_cast<uint64_t>(ticks) * 1000 + 59) / 60 : 0;
}

bool HasUart(const std::filesystem::path& entry) {
  std::error_code ec;
  if (!std::filesystem::exists(entry / "device", ec)) return false;
  std::ifstream type(entry / "type");
  int value = -1;
  return !(type >> value) || value != 0;
}

}  // namespace

VXSerialMacOSX::VXSerialMacOSX(const VXSerialPortInfoRecord& options, const VXXSerialPortNameRecord& name)
    : VXXSerialCommunicator(options, name, true) {}

VXSerialMacOSX::~VXSerialMacOSX() {
  CloseSerialComm();
}

long VXSerialMacOSX::Errno() const {
  return VXSystemFramework::Instance().Myerrno();
}

long VXSerialMacOSX::InitSerialComm() {
  const VXSystemFramework& system = VXSystemFramework::Instance();
  if (mFd >= 0) return 0;
  const std::string path = VXPortFieldText(mName.openPath);
  mFd = system.open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY);
  long status = 0;
  if (mFd < 0) {
    mFd = -1;
    status = Errno();
    // A failed open that leaves errno unset still must not pass for success.
    return static_cast<short>(status != 0 ? status : EIO);
  }
  // Reads block under the terminal's timing rules (VMIN, VTIME) from here on.
  if (system.fcntl(mFd, F_SETFL, 0) == -1) status = Errno();
  if (status == 0 && system.tcgetattr(mFd, &mSaved) == -1) status = Errno();
  if (status == 0) status = SetPortOptions(&mOptions, &mName);
  if (status != 0) {
    system.close(mFd);
    mFd = -1;
  }
  return static_cast<short>(status);
}

long VXSerialMacOSX::CloseSerialComm() {
  if (mFd < 0) return 0;
  const VXSystemFramework& system = VXSystemFramework::Instance();
  long status = 0;
  if (system.tcsetattr(mFd, TCSANOW, &mSaved) == -1) status = Errno();
  system.close(mFd);
  mFd = -1;
  return status;
}

struct termios VXSerialMacOSX::RawSettings() const {
  struct termios t = mSaved;
  tcflag_t control = CREAD | CLOCAL;
  if (mOptions.parity == 1) control |= PARENB | PARODD;
  if (mOptions.parity == 2) control |= PARENB;
  if (mOptions.stopBits == 2) control |= CSTOPB;
  if (mOptions.dataBits == 6) control |= CS6;
  if (mOptions.dataBits == 7) control |= CS7;
  if (mOptions.dataBits == 8) control |= CS8;
  if (mOptions.flowControl != 0) control |= CRTSCTS;
  t.c_cflag = control;
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ISIG | ICANON);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  // Binary data passes unchanged: no CR/NL translation, no stripping, no
  // XON/XOFF characters taken out of the stream.
  t.c_iflag &=
      ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | ISTRIP | IXON | IXOFF | IXANY | BRKINT | PARMRK);
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 10;
  return t;
}

long VXSerialMacOSX::SetPortOptions(const VXSerialPortInfoRecord* options,
                                    const VXXSerialPortNameRecord* name) {
  if (!options || !name) return kNullArgument;
  if (mFd < 0) {
    // Nothing to apply yet: the next opening uses them.
    mOptions = *options;
    mName = *name;
    return 0;
  }
  if (!PortRecordsEqual(*name, mName)) {
    CloseSerialComm();
    mOptions = *options;
    mName = *name;
    return InitSerialComm();
  }
  mOptions = *options;
  struct termios t = RawSettings();
  const speed_t speed = SpeedOf(mOptions.baudRate);
  if (speed == B0) return EINVAL;
  cfsetispeed(&t, speed);
  cfsetospeed(&t, speed);
  if (VXSystemFramework::Instance().tcsetattr(mFd, TCSANOW, &t) == -1) return Errno();
  return 0;
}

long VXSerialMacOSX::SendSerialInfo(const void* buffer, unsigned long length) {
  if (!buffer || length == 0) return kNullArgument;
  if (mFd < 0) return kPortClosed;
  const VXSystemFramework& system = VXSystemFramework::Instance();
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  unsigned long sent = 0;
  // A write may take only part of the bytes; go on until all are out.
  while (sent < length) {
    const ssize_t n = system.write(mFd, bytes + sent, length - sent);
    if (n < 0) {
      const long error = Errno();
      if (error == EINTR) continue;
      return error != 0 ? error : EIO;
    }
    if (n == 0) return EIO;
    sent += static_cast<unsigned long>(n);
  }
  return 0;
}

long VXSerialMacOSX::GetSerialInfo(void* buffer, unsigned long* length, long ticks) {
  if (!buffer || !length) return kNullArgument;
  if (mFd < 0) return kPortClosed;
  const VXSystemFramework& system = VXSystemFramework::Instance();
  auto* bytes = static_cast<unsigned char*>(buffer);
  const unsigned long wanted = *length;
  const uint64_t deadline = ZtSystem::TickCount() + TicksToMs(ticks);
  unsigned long got = 0;
  long status = 0;
  // The deadline is tested after each read, so at least one read is made
  // and a silent port returns after the terminal's own 1.0 s wait.
  while (got < wanted && status == 0) {
    const ssize_t n = system.read(mFd, bytes + got, wanted - got);
    if (n < 0) {
      status = Errno();
      if (status == 0) status = EIO;
    } else {
      got += static_cast<unsigned long>(n);
    }
    if (ZtSystem::TickCount() >= deadline) break;
  }
  *length = got;
  return status;
}

void VXSerialMacOSX::SetSearchRoots(const std::string& ttyClass, const std::string& byId,
                                    const std::string& dev) {
  const SearchRoots system;
  Roots().ttyClass = ttyClass.empty() ? system.ttyClass : ttyClass;
  Roots().byId = byId.empty() ? system.byId : byId;
  Roots().dev = dev.empty() ? system.dev : dev;
}

short VXSerialMacOSX::FindReadySerialPorts(std::vector<VXXSerialPortNameRecord>& list, bool) {
  namespace fs = std::filesystem;
  const SearchRoots& roots = Roots();
  std::error_code ec;
  // Port name by device path: the by-id links first, then the tty class
  // entries that no link names.
  std::map<std::string, std::string> nameOf;
  for (fs::directory_iterator it(roots.byId, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code linkError;
    const fs::path target = fs::canonical(it->path(), linkError);
    if (linkError) continue;
    const std::string device = target.string();
    const std::string name = it->path().filename().string();
    auto found = nameOf.find(device);
    if (found == nameOf.end() || name < found->second) nameOf[device] = name;
  }
  ec.clear();
  for (fs::directory_iterator it(roots.ttyClass, ec), end; !ec && it != end; it.increment(ec)) {
    if (!HasUart(it->path())) continue;
    const std::string tty = it->path().filename().string();
    nameOf.emplace((fs::path(roots.dev) / tty).string(), tty);
  }
  std::vector<std::pair<std::string, std::string>> ports;  // name, device
  for (const auto& [device, name] : nameOf) ports.emplace_back(name, device);
  std::sort(ports.begin(), ports.end());
  short added = 0;
  for (const auto& [name, device] : ports) {
    VXXSerialPortNameRecord record;
    // The name only serves matching: cut it. A cut path would open another
    // file: skip the port.
    if (!VXSetPortField(record.devicePath, device) || !VXSetPortField(record.openPath, device)) continue;
    VXSetPortField(record.portName, name.substr(0, VXXSerialPortNameRecord::kMaxText));
    list.push_back(record);
    ++added;
  }
  return added;
}
