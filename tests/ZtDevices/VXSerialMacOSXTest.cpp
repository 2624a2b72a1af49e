// The termios communicator's line settings (read back with tcgetattr and
// checked with coreutils' stty) and the port search over a test tree.
#include <gtest/gtest.h>
#include <termios.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "VXSerialMacOSX.h"
#include "support/ZtSerialTestKit.h"
#include "support/ZtTestKit.h"

namespace vxserialmacosx_test {

// Parity 0 gives none, 1 odd and 2 even, and the cases below show 3 acting as none. Stop bits 2
// gives two, while 1 and 3 give one. The four small codes are cut to uint8_t, so arguments must
// stay below 256.
VXSerialPortInfoRecord Options(long baud, int data, int parity, int stop, int flow = 0) {
  VXSerialPortInfoRecord options;
  options.baudRate = baud;
  options.dataBits = static_cast<uint8_t>(data);
  options.parity = static_cast<uint8_t>(parity);
  options.stopBits = static_cast<uint8_t>(stop);
  options.flowControl = static_cast<uint8_t>(flow);
  return options;
}

// The terminal settings of a device as another opener sees them.
termios SettingsOf(const std::string& path) {
  termios t{};
  // Terminal settings belong to the device, not to a descriptor, so a second open sees what the
  // port has set. O_NOCTTY keeps the device from becoming the controlling terminal, and O_NONBLOCK
  // keeps open from waiting for a carrier.
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  // An ASSERT cannot be used in a function that returns a value. After a failed open the test is
  // marked as failed and the all-zero settings are returned.
  EXPECT_GE(fd, 0) << path;
  EXPECT_EQ(tcgetattr(fd, &t), 0);
  close(fd);
  return t;
}

// Keeps its value from test to test, so a test that counts opens sets it to 0 first.
int gOpens = 0;
termios gApplied{};

// The settings asked of the terminal: a pty keeps 8 bits without parity
// whatever it is asked, so the character size and parity are checked here.
int RecordingSetAttr(int fd, int when, const termios* t) {
  // Stored before the real call, so the request is kept whatever the terminal makes of it.
  gApplied = *t;
  return tcsetattr(fd, when, t);
}

int CountingOpen(const char* path, int flags) {
  ++gOpens;
  return open(path, flags);
}

class VXSerialMacOSXTest : public zttest::QuietTest {
 protected:
  // GoogleTest builds a new fixture for each test, so each test gets its own PtyPair, whose slave
  // path plays the serial port.
  zttest::PtyPair mPty;
};

TEST_F(VXSerialMacOSXTest, OptionsBecomeTheLineSettings) {
  const struct {
    VXSerialPortInfoRecord options;
    tcflag_t size;
    tcflag_t parity;  // PARENB, PARODD
    bool twoStops;
    bool handshake;
    speed_t speed;
  } cases[] = {
      {Options(19200, 8, 0, 1), CS8, 0, false, false, B19200},
      {Options(9600, 5, 3, 1), CS5, 0, false, false, B9600},
      {Options(19200, 7, 1, 2), CS7, PARENB | PARODD, true, false, B19200},
      {Options(115200, 6, 2, 3, 1), CS6, PARENB, false, true, B115200},
  };
  VXSystemCalls calls = VXSystemFramework::SystemCalls();
  // Only this entry is exchanged; the rest of the table keeps what SystemCalls() returned, so the
  // port still works on the pty.
  calls.tcsetattr = RecordingSetAttr;
  zttest::ScopedSerialCalls replaced(calls);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options.baudRate);
    VXSerialMacOSX port(c.options, zttest::SerialPortRecord(mPty.SlavePath()));
    ASSERT_EQ(port.InitSerialComm(), 0);
    EXPECT_EQ(gApplied.c_cflag & CSIZE, c.size);
    EXPECT_EQ(gApplied.c_cflag & (PARENB | PARODD), c.parity);
    // Masks out the fields checked on their own, including the speed bits, which Linux keeps in
    // c_cflag. Nothing but the enabled receiver and the ignored modem lines may be left.
    EXPECT_EQ(gApplied.c_cflag & ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | CBAUD | CBAUDEX),
              static_cast<tcflag_t>(CREAD | CLOCAL));
    // What the terminal itself holds.
    const termios t = SettingsOf(mPty.SlavePath());
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.twoStops);
    EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, c.handshake);
    EXPECT_NE(t.c_cflag & CREAD, 0u);
    EXPECT_NE(t.c_cflag & CLOCAL, 0u);
    EXPECT_EQ(cfgetispeed(&t), c.speed);
    EXPECT_EQ(cfgetospeed(&t), c.speed);
    // Raw input: bytes arrive without waiting for a line end, are not echoed, and a byte such as 3
    // (Ctrl-C) raises no signal.
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ECHOE | ISIG), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    // Any of these flags could alter or swallow binary data. ICRNL turns a carriage return into a
    // newline, and IXON takes bytes 17 and 19 as start and stop.
    EXPECT_EQ(t.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP | IXON | IXOFF | IXANY | BRKINT | PARMRK), 0u);
    EXPECT_EQ(t.c_cc[VMIN], 0);
    // VTIME counts tenths of a second. Together with VMIN 0, a read with no data returns 0 bytes
    // after one second instead of blocking.
    EXPECT_EQ(t.c_cc[VTIME], 10);
  }
}

TEST_F(VXSerialMacOSXTest, CloseRestoresTheSavedSettings) {
  const termios before = SettingsOf(mPty.SlavePath());
  VXSerialMacOSX port(Options(19200, 8, 0, 1), zttest::SerialPortRecord(mPty.SlavePath()));
  ASSERT_EQ(port.InitSerialComm(), 0);
  EXPECT_EQ(port.CloseSerialComm(), 0);
  // Closing a port that is already closed counts as success.
  EXPECT_EQ(port.CloseSerialComm(), 0);
  const termios after = SettingsOf(mPty.SlavePath());
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
  EXPECT_NE(after.c_iflag & ICRNL, 0u);  // the pty's default, back again
}

// An equal name record only changes the settings; another closes the port
// and opens the new one.
TEST_F(VXSerialMacOSXTest, SetPortOptionsReopensOnlyForAnotherPort) {
  zttest::PtyPair other;
  VXSystemCalls calls = VXSystemFramework::SystemCalls();
  calls.open = CountingOpen;
  zttest::ScopedSerialCalls replaced(calls);
  gOpens = 0;
  VXSerialMacOSX port(Options(19200, 8, 0, 1), zttest::SerialPortRecord(mPty.SlavePath()));
  ASSERT_EQ(port.InitSerialComm(), 0);
  const VXSerialPortInfoRecord slower = Options(9600, 7, 0, 1);
  // Only the display name differs, and that does not make it another port.
  const VXXSerialPortNameRecord same = zttest::SerialPortRecord(mPty.SlavePath(), "another name");
  EXPECT_EQ(port.SetPortOptions(&slower, &same), 0);
  EXPECT_EQ(gOpens, 1);
  // SettingsOf calls open directly and not through the replaced table, so looking at the line does
  // not raise gOpens.
  const termios changed = SettingsOf(mPty.SlavePath());
  EXPECT_EQ(cfgetospeed(&changed), B9600);
  // The new settings must keep the line raw, not just change the speed.
  EXPECT_EQ(changed.c_lflag & ICANON, 0u);

  const VXXSerialPortNameRecord another = zttest::SerialPortRecord(other.SlavePath());
  EXPECT_EQ(port.SetPortOptions(&slower, &another), 0);
  EXPECT_EQ(gOpens, 2);
  const termios moved = SettingsOf(other.SlavePath());
  EXPECT_EQ(cfgetospeed(&moved), B9600);
  // The first port got its settings back when it was closed.
  EXPECT_NE(SettingsOf(mPty.SlavePath()).c_iflag & ICRNL, 0u);
  VXXSerialPortNameRecord name;
  // A null first argument leaves out the options and asks for the name record alone.
  port.GetPortOptions(nullptr, &name);
  EXPECT_EQ(VXPortFieldText(name.openPath), other.SlavePath());
}

TEST_F(VXSerialMacOSXTest, StatusesOfMisuse) {
  VXSerialMacOSX port(Options(19200, 8, 0, 1), zttest::SerialPortRecord(mPty.SlavePath()));
  char buffer[4] = {};
  unsigned long length = 4;
  EXPECT_EQ(port.SendSerialInfo(buffer, 4), VXXSerialCommunicator::kPortClosed);
  EXPECT_EQ(port.GetSerialInfo(buffer, &length, 10), VXXSerialCommunicator::kPortClosed);
  // The port is still closed here, so this status shows that the arguments are checked before the
  // port state. A length of 0 gets the same status as a null buffer.
  EXPECT_EQ(port.SendSerialInfo(nullptr, 4), VXXSerialCommunicator::kNullArgument);
  EXPECT_EQ(port.SendSerialInfo(buffer, 0), VXXSerialCommunicator::kNullArgument);
  EXPECT_EQ(port.GetSerialInfo(buffer, nullptr, 10), VXXSerialCommunicator::kNullArgument);
  EXPECT_EQ(port.GetSerialInfo(nullptr, &length, 10), VXXSerialCommunicator::kNullArgument);
  // The path is valid and 12345 is no termios speed, so the baud rate alone causes the failure. It
  // is reported by InitSerialComm, not by the constructor.
  VXSerialMacOSX odd(Options(12345, 8, 0, 1), zttest::SerialPortRecord(mPty.SlavePath()));
  EXPECT_EQ(odd.InitSerialComm(), EINVAL);
}

// coreutils' stty reads the line back after opening (a pty holds no parity
// and always 8 bits, so parity 1 and 2 show as their odd/even flag only).
TEST_F(VXSerialMacOSXTest, SttyAgrees) {
  if (!zttest::HaveTool("stty")) {
    ZT_SKIP_WITHOUT_TOOL() << "stty (coreutils) is missing";
  }
  const struct {
    VXSerialPortInfoRecord options;
    std::vector<std::string> flags;
  } cases[] = {
      {Options(19200, 8, 0, 1),
       {"speed 19200 baud", " cs8", "-parenb", "-cstopb", "-crtscts", "-icanon", "-echo ", "-isig", "-opost",
        "-icrnl", "-ixon", "min = 0", "time = 10"}},
      {Options(19200, 8, 1, 1), {" parodd", "-cstopb"}},
      {Options(19200, 8, 2, 1), {"-parodd", "-cstopb"}},
      {Options(19200, 8, 0, 2), {" cstopb", "-parenb"}},
  };
  for (const auto& c : cases) {
    VXSerialMacOSX port(c.options, zttest::SerialPortRecord(mPty.SlavePath()));
    ASSERT_EQ(port.InitSerialComm(), 0);
    const zttest::ToolResult r = zttest::RunTool({"stty", "-F", mPty.SlavePath(), "-a"}, "", 20);
    ASSERT_EQ(r.exitCode, 0);
    // The spaces in the flags matter: " parodd" must not match inside "-parodd", and "-echo " must
    // not match "-echoe". The space added in front lets a flag match at the very start of the
    // output too.
    const std::string text = " " + r.out;
    for (const std::string& flag : c.flags)
      EXPECT_NE(text.find(flag), std::string::npos) << flag << "\n" << text;
  }
}

// The port search over a test tree: by-id links name their tty, tty class
// entries without a link keep their own name, sorted by name.
TEST_F(VXSerialMacOSXTest, FindsPortsByIdAndTtyClass) {
  zttest::SerialPortTree tree;
  tree.Tty("ttyUSB0");
  tree.Tty("ttyACM0");
  tree.Tty("ttyS0", "0");  // no UART behind it
  tree.Tty("ttyS1", "4");
  std::filesystem::create_directories(tree.TtyClass() + "/tty0");  // a console: no device
  tree.Link("usb-FTDI_FT232R_USB_UART_A4000xyz-if00-port0", tree.Dev() + "/ttyUSB0");
  tree.Link("Bluetooth-usbserial-1", mPty.SlavePath());
  // Longer than the 63 characters a field holds. A name is cut to fit, unlike a path, which makes
  // the search skip the port.
  const std::string longName(70, 'n');
  tree.Link(longName, tree.Dev() + "/ttyACM0");

  std::vector<VXXSerialPortNameRecord> list;
  // Three links and ttyS1. The two ttys that have links appear only under their link names, not a
  // second time from the tty class.
  EXPECT_EQ(VXSerialMacOSX::FindReadySerialPorts(list, false), 4);
  std::vector<std::string> names;
  std::vector<std::string> paths;
  for (const auto& record : list) {
    names.push_back(VXPortFieldText(record.portName));
    paths.push_back(VXPortFieldText(record.devicePath));
    EXPECT_TRUE(PortRecordsEqual(record, record));
    EXPECT_EQ(VXPortFieldText(record.openPath), VXPortFieldText(record.devicePath));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Bluetooth-usbserial-1", std::string(63, 'n'), "ttyS1",
                                             "usb-FTDI_FT232R_USB_UART_A4000xyz-if00-port0"}));
  // Links are resolved to their real target, so the expected paths need the canonical folder in
  // case the test folder is itself reached through a link. ttyS1 has no link, and its path is
  // built from the device root as given.
  const std::string dev = std::filesystem::canonical(tree.Dev()).string();
  EXPECT_EQ(paths, (std::vector<std::string>{mPty.SlavePath(), dev + "/ttyACM0", tree.Dev() + "/ttyS1",
                                             dev + "/ttyUSB0"}));
}

TEST_F(VXSerialMacOSXTest, PathThatDoesNotFitSkipsThePort) {
  zttest::SerialPortTree tree;
  const std::string deep = tree.Folder().Path(std::string(70, 'd'));
  // The target has to exist, so that the length of its path and not a dangling link makes the
  // search skip it.
  zttest::WriteFile(deep, "");
  tree.Link("usbserial-long", deep);
  tree.Link("usbserial-pty", mPty.SlavePath());
  std::vector<VXXSerialPortNameRecord> list;
  EXPECT_EQ(VXSerialMacOSX::FindReadySerialPorts(list, false), 1);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(VXPortFieldText(list[0].portName), "usbserial-pty");
}

TEST_F(VXSerialMacOSXTest, NoSerialDevicesLeaveTheListAsItWas) {
  zttest::SerialPortTree tree;
  // An entry from before the search shows that finding nothing does not clear the list.
  std::vector<VXXSerialPortNameRecord> list{zttest::SerialPortRecord("/dev/ttyX", "kept")};
  EXPECT_EQ(VXSerialMacOSX::FindReadySerialPorts(list, false), 0);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(VXPortFieldText(list[0].portName), "kept");
  // Roots that do not exist at all are no serial devices either.
  VXSerialMacOSX::SetSearchRoots(tree.Folder().Path("none"), tree.Folder().Path("none"), "/dev");
  EXPECT_EQ(VXSerialMacOSX::FindReadySerialPorts(list, false), 0);
  EXPECT_EQ(list.size(), 1u);
}

TEST(VXSerialPortRecordsTest, EqualWhenBothPathsAreEqual) {
  EXPECT_TRUE(
      PortRecordsEqual(zttest::SerialPortRecord("/dev/a", "x"), zttest::SerialPortRecord("/dev/a", "y")));
  VXXSerialPortNameRecord other = zttest::SerialPortRecord("/dev/a");
  VXSetPortField(other.openPath, "/dev/b");
  EXPECT_FALSE(PortRecordsEqual(zttest::SerialPortRecord("/dev/a"), other));
  // The whole text is compared, so a path that is only the beginning of another is not equal to
  // it.
  EXPECT_FALSE(PortRecordsEqual(zttest::SerialPortRecord("/dev/a"), zttest::SerialPortRecord("/dev/ab")));
  // A text beyond 63 characters is not stored.
  VXXSerialPortNameRecord record = zttest::SerialPortRecord("/dev/a");
  // 64 characters are one too many. The call returns false and leaves the old text in place
  // instead of storing a shortened path.
  EXPECT_FALSE(VXSetPortField(record.devicePath, std::string(64, 'p')));
  EXPECT_EQ(VXPortFieldText(record.devicePath), "/dev/a");
}

}  // namespace vxserialmacosx_test
