// The TORVIK plug-in's class, built into the test with libTORVIK's functions
// over the FTDI stand-in and the TORVIK simulator (on the simulator's clock):
// its string commands, opening, zero adjust and measuring, through the device
// manager too; and the plug-in itself, loaded from a PlugIns folder with
// libTORVIK above it, on libftdi1 with no instrument.
#include "ZtKV027Device.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtDevices/ZtMeasDeviceMgr.h"
#include "ZtFTDIStandIn.h"
#include "ZtMath/ZtVector.h"
#include "ZtTools/ZtModuleMgr.h"
#include "support/ZtDeviceHost.h"
#include "support/ZtExportedSymbols.h"
#include "support/ZtStderrCapture.h"
#include "support/ZtTORVIKSimulator.h"
#include "support/ZtTestKit.h"

namespace ztkv027device_test {

using zttest::TORVIKFault;

// The answer to key, read into a buffer of size bytes filled with '#'.
std::string Ask(ZtMeasDevice& device, const char* key, const char* in = nullptr, long size = 4096) {
  // The filler makes an untouched buffer visible: it comes back as '#' characters. An error from
  // ReadWrite passes through to the caller.
  std::vector<char> out(size_t(size), '#');
  device.ReadWrite(key, in, out.data(), size);
  // The length is limited to the buffer, so an answer without a terminator cannot lead the read
  // past its end.
  return std::string(out.data(), strnlen(out.data(), out.size()));
}

// The debug lines of the class (those that begin with "TORVIK").
std::vector<std::string> ClassLines(const zttest::DebugCapture& debug) {
  std::vector<std::string> lines;
  // rfind with position 0 can match only at the start of the line, which makes it a test for the
  // prefix. The lines keep their newline.
  for (const std::string& line : debug.Lines())
    if (line.rfind("TORVIK", 0) == 0) lines.push_back(line);
  return lines;
}

// Runs the class against the simulator. The order of the members matters: the simulator and the
// clock are built on scoped.standIn, so scoped comes first, and device comes last so that it is
// destroyed before what it talks to.
class ZtKV027DeviceTest : public ::testing::Test {
 protected:
  ZtKV027DeviceTest() : simulator(zttest::AttachTORVIK(scoped.standIn)), clock(scoped.standIn) {}
  // The connection belongs to the whole class and not to one object, so a test that left it open
  // would pass it on to the next. Closing a closed device does nothing.
  ~ZtKV027DeviceTest() override { device.Close(); }

  void Open() {
    // A failed ASSERT here ends only this helper, and the test that called it goes on.
    device.Open();
    ASSERT_TRUE(ZtKV027Device::IsConnected());
    // Forgets the commands and the log of opening, so that a test sees only its own. The debug
    // lines are kept.
    simulator->commands.clear();
    err.Clear();
  }
  // The command keeps failing until alwaysFaults is cleared.
  void Fail(uint8_t command) { simulator->alwaysFaults[command] = TORVIKFault::ErrorF7; }

  ZtFTDIScopedStandIn scoped;
  std::shared_ptr<zttest::TORVIKSimulator> simulator;
  zttest::ScopedBrilloxClock clock;
  zttest::StderrCapture err;  // the library's log
  zttest::DebugCapture debug;
  ZtKV027Device device;
};

// --- String commands -------------------------------------------------------------

struct KeyCase {
  const char* key;
  const char* in;
  long size;  // 0 with out: no buffer at all
  bool out;
  unsigned long code;  // 0: answers
  const char* answer;
};

TEST_F(ZtKV027DeviceTest, FixedKeysCheckTheBufferFirst) {
  // The sizes lie on either side of each limit. "Name" asks for 50 bytes although "TORVIK" needs
  // 7, and the flags ask for 2, a digit and its terminator. Too small a buffer is ArgErr for
  // "SupportsDeviceCalibrations" but BufferTooSmall for the other keys. Keys must match exactly:
  // "Name " and "Nam" get an empty answer.
  const std::vector<KeyCase> cases = {
      {"Name", nullptr, 50, true, 0, "TORVIK"},
      {"Name", nullptr, 49, true, ZtErr::BufferTooSmall, nullptr},
      {"Name", nullptr, 50, false, ZtErr::ArgErr, nullptr},
      {"SupportsMode", "2", 2, true, 0, "1"},
      {"SupportsMode", "1", 2, true, 0, "0"},
      {"SupportsMode", "4", 2, true, 0, "0"},
      {"SupportsMode", "5", 2, true, 0, "0"},
      {"SupportsMode", "2", 1, true, ZtErr::BufferTooSmall, nullptr},
      {"SupportsMode", nullptr, 2, true, ZtErr::ArgErr, nullptr},
      {"SupportsMode", "2", 2, false, ZtErr::ArgErr, nullptr},
      {"NeedsBlackCalibration", nullptr, 2, true, 0, "1"},
      {"NeedsBlackCalibration", nullptr, 1, true, ZtErr::BufferTooSmall, nullptr},
      {"NeedsBlackCalibration", nullptr, 2, false, ZtErr::ArgErr, nullptr},
      {"SupportsDeviceCalibrations", nullptr, 2, true, 0, "1"},
      {"SupportsDeviceCalibrations", nullptr, 1, true, ZtErr::ArgErr, nullptr},
      {"SupportsDeviceCalibrations", nullptr, 2, false, ZtErr::ArgErr, nullptr},
      // The base answers the rest.
      {"NeedsWhiteCalibration", nullptr, 2, true, 0, "0"},
      {"Version", nullptr, 6, true, 0, "11780"},
      {"Name ", nullptr, 50, true, 0, ""},
      {"Nam", nullptr, 50, true, 0, ""},
  };
  zttest::ScopedDebugLevel quiet(-1);
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + (c.in ? c.in : "-") + " " + std::to_string(c.size));
    std::vector<char> out(64, '#');
    const ZtError e =
        zttest::ErrorOf([&] { device.ReadWrite(c.key, c.in, c.out ? out.data() : nullptr, c.size); });
    EXPECT_EQ(e.GetErr(), c.code);
    if (c.code == 0) {
      EXPECT_STREQ(out.data(), c.answer);
    } else {
      EXPECT_EQ(out[0], '#') << "nothing written";
      // The file name kept in the error shows which source refused the call.
      EXPECT_STREQ(e.GetFileName(), "KV027Device.cpp");
    }
  }
  EXPECT_ZT_ERROR(device.ReadWrite(nullptr, nullptr, nullptr, 0), ZtErr::ArgErr);
  // The device was not opened, and none of these keys tried to reach it.
  EXPECT_TRUE(simulator->commands.empty());
}

TEST_F(ZtKV027DeviceTest, DeviceKeysWithoutTheDevice) {
  // Without a connection the texts are empty, the calibration number is "0", and the two setting
  // keys do nothing, all without an error.
  EXPECT_EQ(Ask(device, "GetStatus"), "");
  EXPECT_EQ(Ask(device, "GetDeviceCalibrationName"), "");
  EXPECT_EQ(Ask(device, "GetDeviceCalibrationNames"), "");
  EXPECT_EQ(Ask(device, "GetDeviceCalibration"), "0");
  device.ReadWrite("SetDeviceCalibration", "3", nullptr, 0);
  device.ReadWrite("SetLaser", "1", nullptr, 0);
  EXPECT_TRUE(simulator->commands.empty());
  zttest::ScopedDebugLevel quiet(-1);
  // The buffer is checked even when there is no device to ask: null is ArgErr, and a size of 0 is
  // BufferTooSmall.
  for (const char* key :
       {"GetStatus", "GetDeviceCalibrationName", "GetDeviceCalibrationNames", "GetDeviceCalibration"}) {
    EXPECT_ZT_ERROR(device.ReadWrite(key, nullptr, nullptr, 100), ZtErr::ArgErr) << key;
    char out[1] = {'#'};
    EXPECT_ZT_ERROR(device.ReadWrite(key, nullptr, out, 0), ZtErr::BufferTooSmall) << key;
  }
  // Missing input is refused as well, although with input these keys would do nothing here.
  EXPECT_ZT_ERROR(device.ReadWrite("SetDeviceCalibration", nullptr, nullptr, 0), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(device.ReadWrite("SetLaser", nullptr, nullptr, 0), ZtErr::ArgErr);
}

TEST_F(ZtKV027DeviceTest, CalibrationKeysFollowTheDevice) {
  Open();
  EXPECT_EQ(Ask(device, "GetDeviceCalibration"), "0");
  EXPECT_EQ(Ask(device, "GetDeviceCalibrationName"), "Wide Gamut CCFL");
  // Calibrations 0 to 3 are built in and stand for the device's numbers 1, 4, 5 and 6, so "2"
  // selects 5. User calibrations follow from 4 on: "5" is user slot 1, which the device knows as
  // 256 + 1 = 257.
  device.ReadWrite("SetDeviceCalibration", "2", nullptr, 0);
  EXPECT_EQ(simulator->combi, 5);
  EXPECT_EQ(Ask(device, "GetDeviceCalibration"), "2");
  EXPECT_EQ(Ask(device, "GetDeviceCalibrationName"), "Wide Gamut WhiteLED");
  simulator->userNames[1] = "Studio";
  device.ReadWrite("SetDeviceCalibration", "5", nullptr, 0);
  EXPECT_EQ(simulator->combi, 257);
  EXPECT_EQ(Ask(device, "GetDeviceCalibration"), "5");
  EXPECT_EQ(Ask(device, "GetDeviceCalibrationName"), "Studio");
  // The low 16 bits of the number.
  device.ReadWrite("SetDeviceCalibration", "65537", nullptr, 0);
  // 65537 is 0x10001. Its low 16 bits give calibration 1, which is number 4 on the device.
  EXPECT_EQ(simulator->combi, 4);

  // Any number but 0 is meant to switch the laser on, so 7 serves as well as 1.
  device.ReadWrite("SetLaser", "7", nullptr, 0);
  EXPECT_TRUE(simulator->laserOn);
  device.ReadWrite("SetLaser", "0", nullptr, 0);
  EXPECT_FALSE(simulator->laserOn);
}

TEST_F(ZtKV027DeviceTest, CalibrationNamesListThirtyFour) {
  Open();
  // A user slot with an empty name appears in the list as "Unknown", so that each name keeps its
  // position.
  simulator->userNames[3] = "";
  std::vector<std::string> expected = {"Wide Gamut CCFL", "sRGB Like Gamut LCD", "Wide Gamut WhiteLED",
                                       "Wide Gamut RGB LED"};
  for (int i = 0; i < 30; ++i) expected.push_back(i == 3 ? "Unknown" : "User " + std::to_string(i));
  std::string joined;
  // The names are separated by tabs, with none before the first or after the last.
  for (const std::string& name : expected) joined += (joined.empty() ? "" : "\t") + name;
  EXPECT_EQ(Ask(device, "GetDeviceCalibrationNames"), joined);
  // Only the 30 user names are read from the device. The four built-in ones need no command.
  EXPECT_EQ(simulator->Count(0x15), 30);

  // The text and its terminator must fit.
  EXPECT_EQ(Ask(device, "GetDeviceCalibrationNames", nullptr, long(joined.size() + 1)), joined);
  zttest::ScopedDebugLevel quiet(-1);
  EXPECT_ZT_ERROR(Ask(device, "GetDeviceCalibrationNames", nullptr, long(joined.size())),
                  ZtErr::BufferTooSmall);
}

TEST_F(ZtKV027DeviceTest, StatusNamesSerialTemperatureAndCalibration) {
  Open();
  // The library keeps -273.15 as a 32-bit float.
  const std::string opened = "Serial = KV27000012345\tTemperature = -273.149994\tDeviceCalibration = 0";
  // This is the temperature before the first measurement. The tail of the number comes from
  // printing a 32-bit float with six decimals.
  EXPECT_EQ(Ask(device, "GetStatus"), opened);
  device.ReadWrite("SetDeviceCalibration", "3", nullptr, 0);
  // An empty vector measures without a hint. The measurement matters here because it brings the
  // real temperature into the status.
  ZtVector none;
  device.Measure(none);
  EXPECT_EQ(Ask(device, "GetStatus"),
            "Serial = KV27000012345\tTemperature = 27.500000\tDeviceCalibration = 3");
  zttest::ScopedDebugLevel quiet(-1);
  EXPECT_ZT_ERROR(Ask(device, "GetStatus", nullptr, 10), ZtErr::BufferTooSmall);
}

// One device command that is made to fail while a key is handled, and the error text that must
// name the library function and its result.
struct FailureCase {
  const char* key;
  const char* in;
  uint8_t command;
  const char* text;
};

// Whatever the key, the error code is the same, and only the text tells the failures apart. The
// same fault comes out as -27 from most of the functions but as -1 from TORVIKsetlaser.
TEST_F(ZtKV027DeviceTest, FailedDeviceCommandsAreError61) {
  const std::vector<FailureCase> cases = {
      {"GetDeviceCalibrationName", nullptr, 0x24, "::TORVIKgetdevicecalname() = -27\n"},
      {"GetDeviceCalibrationName", nullptr, 0x15, "::TORVIKgetdevicecalname() = -27\n"},
      {"GetDeviceCalibration", nullptr, 0x24, "::TORVIKgetcurrentdevicecal() = -27\n"},
      {"SetDeviceCalibration", "4", 0x24, "::TORVIKselectdevicecal() = -27\n"},
      {"GetDeviceCalibrationNames", nullptr, 0x15, "::TORVIKgetdevicecalname() = -27\n"},
      {"GetStatus", nullptr, 0xFD, "::TORVIKgetserial() = -27\n"},
      {"GetStatus", nullptr, 0x24, "::TORVIKgetcurrentdevicecal() = -27\n"},
      {"SetLaser", "1", 0x20, "::TORVIKsetlaser() = -1\n"},
  };
  Open();
  zttest::ScopedDebugLevel quiet(-1);
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.key);
    simulator->userNames[1] = "";  // a user name to ask the device for
    // Selects user slot 1, whose name was just blanked. This has to come before the fault is set,
    // since selecting uses command 0x24, which some of the rows make fail.
    device.ReadWrite("SetDeviceCalibration", "5", nullptr, 0);
    Fail(c.command);
    std::vector<char> out(4096, '#');
    const ZtError e = zttest::ErrorOf([&] { device.ReadWrite(c.key, c.in, out.data(), 4096); });
    EXPECT_EQ(e.GetErr(), static_cast<unsigned long>(ZtErr::MeasureUnexpectedReply));
    EXPECT_STREQ(e.GetErrName(), c.text);
    EXPECT_EQ(out[0], '#');
    // Lets the next row select its calibration again.
    simulator->alwaysFaults.clear();
  }
}

// --- Opening, zero adjust, measuring ----------------------------------------------

TEST_F(ZtKV027DeviceTest, OpensOnceForTheWholeClass) {
  device.Open();
  EXPECT_TRUE(ZtKV027Device::IsConnected());
  EXPECT_EQ(simulator->combi, 1) << "the built-in calibration 0 is selected";
  EXPECT_EQ(simulator->Count(0xFF), 1);
  {
    // The inner scope ends the second object while the first still exists, to show what its
    // destructor does to the shared connection.
    ZtKV027Device second;
    second.Open();
    EXPECT_EQ(simulator->Count(0xFF), 1) << "not opened again";
    EXPECT_EQ(Ask(second, "GetDeviceCalibration"), "0");
    // Set directly in the simulator, so that closing has a laser to switch off.
    simulator->laserOn = true;
  }
  // The second object's end closed the device for both.
  EXPECT_FALSE(ZtKV027Device::IsConnected());
  EXPECT_FALSE(simulator->device->open);
  EXPECT_FALSE(simulator->laserOn);
  // The last line comes from the destructor of the second object. The first object has not closed
  // anything yet.
  EXPECT_EQ(ClassLines(debug),
            (std::vector<std::string>{"TORVIK::Open\n", "TORVIK connected\n", "TORVIK::Open\n",
                                      "TORVIK already open\n", "TORVIK closed\n"}));
  device.Close();
  EXPECT_EQ(ClassLines(debug).size(), 5u) << "closing a closed device does nothing";
}

TEST_F(ZtKV027DeviceTest, FailedOpenIsError39WithTheLibrarysResult) {
  zttest::ScopedDebugLevel quiet(-1);
  // A description that does not match gives the library's result 1.
  simulator->device->description = "Other";
  ZtError e = zttest::ErrorOf([&] { device.Open(); });
  EXPECT_EQ(e.GetErr(), static_cast<unsigned long>(ZtErr::MeasDeviceNotFound));
  EXPECT_STREQ(e.GetErrName(), "::TORVIKopen() = 1");
  EXPECT_FALSE(ZtKV027Device::IsConnected());

  // With the description right again, opening gets as far as the model number, which is refused
  // with -59. The class must not count as connected after that either.
  simulator->device->description = "TORVIK";
  simulator->model = 0x12345;
  e = zttest::ErrorOf([&] { device.Open(); });
  EXPECT_STREQ(e.GetErrName(), "::TORVIKopen() = -59");
  EXPECT_FALSE(ZtKV027Device::IsConnected());
}

TEST_F(ZtKV027DeviceTest, BlackCalibrationIsTheZeroAdjust) {
  Open();
  // The laser is switched on by hand to show that the zero adjust turns it off.
  simulator->laserOn = true;
  // The zero adjust succeeds only in the dark. Light in a single channel is enough to make it fail
  // further down.
  simulator->light = {0.0f, 0.0f, 0.0f};
  device.BlackCalibration();
  EXPECT_FALSE(simulator->laserOn);
  EXPECT_EQ(simulator->zeroAdjusts.size(), 11u);
  zttest::ScopedDebugLevel quiet(-1);
  simulator->light = {0.0f, 1.0e4f, 0.0f};
  ZtError e = zttest::ErrorOf([&] { device.BlackCalibration(); });
  // The code is the same as for a failed open, so a caller has to read the text to tell them
  // apart.
  EXPECT_EQ(e.GetErr(), static_cast<unsigned long>(ZtErr::MeasDeviceNotFound));
  EXPECT_STREQ(e.GetErrName(), "::TORVIKcal() = -1");
  // On a closed device the result is -7, where light on the sensor gave -1.
  device.Close();
  e = zttest::ErrorOf([&] { device.BlackCalibration(); });
  EXPECT_STREQ(e.GetErrName(), "::TORVIKcal() = -7");
}

TEST_F(ZtKV027DeviceTest, MeasureHintsAColourAndKeepsTheReading) {
  Open();
  ZtVector reading;
  // Before the first measurement the reading is already an XYZ vector of three values, all zero.
  device.GetData(reading);
  EXPECT_EQ(reading.GetType(), ZtSpace::XYZ);
  EXPECT_EQ(reading.GetDim(), 3);
  EXPECT_EQ(reading[1], 0.0);

  const double rgb[3] = {255, 128, 0};
  ZtVector patch(3, ZtSpace::RGB, rgb);
  // Switched on by hand, so that measuring has a laser to switch off.
  simulator->laserOn = true;
  device.Measure(patch);
  EXPECT_FALSE(simulator->laserOn);
  EXPECT_EQ(patch[1], 128.0) << "the patch is left as it was";
  // The expected hint is worked out from the patch by the same conversion. That is possible after
  // Measure because the patch keeps its RGB values.
  const ZtVector xyz = ZtColorConversion(ZtSpace::XYZ, patch);
  char hint[100];
  // The values go through float before printing, as the library keeps them in 32 bits. Printing
  // the doubles directly could round the second decimal differently.
  std::snprintf(hint, sizeof hint, "TORVIKhint: hint.\nX: %4.2f, Y: %4.2f, Z: %4.2f\n", double(float(xyz[0])),
                double(float(xyz[1])), double(float(xyz[2])));
  // Open() emptied the log, so the hint must be the very first thing in it, ahead of the
  // measurement.
  EXPECT_EQ(err.Text().rfind(hint, 0), 0u) << err.Text();
  EXPECT_NE(err.Text().find("TORVIKautomeas: measure.\n"), std::string::npos);
  device.GetData(reading);
  EXPECT_EQ(reading.GetType(), ZtSpace::XYZ);
  // The reading is a float widened to double. 41.2f is not exactly 41.2, so the expected value
  // takes the same way.
  EXPECT_EQ(reading[0], double(41.2f));
  EXPECT_EQ(reading[1], double(43.5f));
  EXPECT_EQ(reading[2], double(38.9f));

  // A colour that cannot be converted: the hint is dropped, the measurement
  // goes on.
  const double spectrum[3] = {0.2, 0.4, 0.6};
  const ZtVector emission(3, ZtSpace::Emission, spectrum);
  // This check and the next secure the case that is wanted: a type that counts as a colour space
  // but whose conversion to XYZ fails. With any other type the hint would be missing for a
  // different reason.
  ASSERT_TRUE(ZtColorType::IsColorSpace(emission.GetType()));
  zttest::ScopedDebugLevel quiet(-1);
  ASSERT_NE(zttest::ErrorOf([&] { ZtColorConversion(ZtSpace::XYZ, emission); }).GetErr(), 0u);
  // New values show that the reading below comes from this measurement and not from the one
  // before.
  simulator->xyz = {4.5f, 5.5f, 6.5f};
  ZtVector data = emission;
  err.Clear();
  device.Measure(data);
  EXPECT_EQ(err.Text().find("TORVIKhint"), std::string::npos);
  device.GetData(reading);
  EXPECT_EQ(reading[2], 6.5);

  // Without a colour, or with values of no colour space: no hint.
  simulator->xyz = {1.5f, 2.5f, 3.5f};
  const double values[3] = {1, 2, 3};
  // Type 0 marks plain numbers that belong to no colour space, and the empty vector has no values
  // at all.
  for (ZtVector data : {ZtVector(), ZtVector(3, 0, values)}) {
    err.Clear();
    device.Measure(data);
    EXPECT_EQ(err.Text().find("TORVIKhint"), std::string::npos);
    device.GetData(reading);
    EXPECT_EQ(reading[2], 3.5);
  }
}

TEST_F(ZtKV027DeviceTest, FailedMeasurementIsError59AndKeepsTheLastReading) {
  Open();
  ZtVector none;
  // This measurement succeeds and leaves 43.5 as the reading that must survive the failures.
  device.Measure(none);
  simulator->starts = false;
  // If the failed measurement were stored, the reading would show 9.
  simulator->xyz = {9, 9, 9};
  zttest::ScopedDebugLevel quiet(-1);
  ZtError e = zttest::ErrorOf([&] { device.Measure(none); });
  EXPECT_EQ(e.GetErr(), static_cast<unsigned long>(ZtErr::NoMeasurementData));
  EXPECT_STREQ(e.GetErrName(), "::TORVIKmeas() = -52");
  ZtVector reading;
  device.GetData(reading);
  EXPECT_EQ(reading[1], double(43.5f));
  // The result changes from -52 to -7, because a closed device is refused before any measurement
  // could start.
  device.Close();
  e = zttest::ErrorOf([&] { device.Measure(none); });
  EXPECT_STREQ(e.GetErrName(), "::TORVIKmeas() = -7");
}

// --- Through the device manager ---------------------------------------------------

ZtArray<ZtMeasDevice::Modes> Wanted(ZtMeasDevice::Modes mode) {
  ZtArray<ZtMeasDevice::Modes> modes;
  modes.Insert(0, mode);
  return modes;
}

bool Listed(ZtMeasDeviceMgr& manager, const char* name) {
  // The list depends on the modes set last, so it is fetched anew on each call.
  const ZtList<ZtString> names = manager.GetDeviceNameList();
  for (int i = 0; i < names.GetCount(); ++i)
    if (names[i] == ZtString(name)) return true;
  return false;
}

TEST_F(ZtKV027DeviceTest, TheDeviceManagerOpensZeroAdjustsAndMeasures) {
  // The host loads no plug-in, so the class built into this test has to be registered by hand.
  zttest::DeviceHost host({});
  ZtModuleMgr::Instance()->Register(ZtKV027Device::New, ZtMeasDevice::Delete, "TORVIK",
                                    kZtMeasDeviceCategory);
  ZtMeasDeviceMgr& manager = *ZtMeasDeviceMgr::Instance();
  // The manager lists only devices that support the wanted modes. TORVIK measures emission but not
  // reflectance, so it appears only after the second SetModes.
  manager.SetModes(Wanted(ZtMeasDevice::kSingleReflectance));
  EXPECT_FALSE(Listed(manager, "TORVIK"));
  manager.SetModes(Wanted(ZtMeasDevice::kEmission));
  EXPECT_TRUE(Listed(manager, "TORVIK"));

  manager.SetDevice("TORVIK");
  manager.SetMode(ZtMeasDevice::kEmission);
  // It must be dark before OpenDevice, because the zero adjust already runs while the device is
  // opened.
  simulator->light = {0.0f, 0.0f, 0.0f};
  ZtMeasDevice* layer = manager.OpenDevice(true);
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(ZtKV027Device::IsConnected());
  EXPECT_EQ(simulator->zeroAdjusts.size(), 11u);
  bool prompted = false;
  // Looks through all messages, since the prompt need not be the only one sent.
  for (const auto& m : host.Sent()) prompted |= m.text == "Please set the TORVIK into calibration position.";
  EXPECT_TRUE(prompted);
  // The device's own calibrations are the corrections.
  EXPECT_EQ(manager.GetCorrectionCount(), 34);
  EXPECT_EQ(manager.GetCorrection(), ZtString("Wide Gamut CCFL"));
  manager.SetCorrection("Wide Gamut RGB LED");
  // The manager passes the name on as calibration 3, which is number 6 on the device.
  EXPECT_EQ(simulator->combi, 6);

  // The light is raised only now, after the zero adjust that needed darkness. Its strength decides
  // the gain checked below.
  simulator->light = {1000.0f, 2000.0f, 500.0f};
  const double white[3] = {255, 255, 255};
  ZtVector patch(3, ZtSpace::RGB, white);
  layer->Measure(patch);
  ZtVector reading;
  layer->GetData(reading);
  EXPECT_NEAR(reading[1], 43.5, 1e-5);
  EXPECT_EQ(simulator->measurements.back()[0], 12) << "the gain auto-ranging chose";
  // The object that OpenDevice returned still leads back to the name under which the device was
  // registered.
  EXPECT_EQ(ZtMeasDeviceMgr::Instance()->GetDeviceRealName(layer), ZtString("TORVIK"));
  // Deleting the manager also closes its device, which the next line checks. It happens while the
  // host still exists.
  ZtMeasDeviceMgr::DeleteInstance();
  EXPECT_FALSE(ZtKV027Device::IsConnected());
}

// --- The plug-in ------------------------------------------------------------------

TEST(ZtTORVIKDevicePluginTest, ExportsTheEntryFunctionsAndFindsTheLibraryAboveIt) {
  bool started = false;
  std::vector<std::string> names = zttest::OwnExportedSymbols(ZT_TORVIK_DEVICE_PLUGIN, &started);
  // If the tool did not run, the list of names would say nothing about the plug-in.
  ASSERT_TRUE(started) << "nm could not be run";
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"InitPlugin", "RegisterModules", "UnRegisterModules"}));

  const zttest::ToolResult readelf = zttest::RunTool({"readelf", "-d", ZT_TORVIK_DEVICE_PLUGIN}, "", 30);
  ASSERT_EQ(readelf.exitCode, 0);
  EXPECT_NE(readelf.out.find("Shared library: [libTORVIK.so]"), std::string::npos);
  // $ORIGIN is the folder of the plug-in itself, so the loader looks for the library one folder
  // above it, wherever both are installed.
  EXPECT_NE(readelf.out.find("Library runpath: [$ORIGIN/..]"), std::string::npos) << readelf.out;
  EXPECT_EQ(readelf.out.find("/stage/"), std::string::npos) << "no absolute run path";

  // From the build layout, with no library path: libTORVIK comes from the
  // Frameworks folder above the plug-in.
  void* plugin = dlopen(ZT_TORVIK_DEVICE_PLUGIN, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(plugin, nullptr) << dlerror();
  // RTLD_NOLOAD loads nothing and gives a handle only if the library is already in the process.
  // The handle adds a reference, so it needs a dlclose of its own.
  void* library = dlopen("libTORVIK.so", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr);
  link_map* map = nullptr;
  ASSERT_EQ(dlinfo(library, RTLD_DI_LINKMAP, &map), 0);
  // Both paths are resolved first, because one found through the run path may contain ".." or
  // links and differ as text.
  EXPECT_EQ(std::filesystem::canonical(map->l_name), std::filesystem::canonical(ZT_LIBTORVIK));
  dlclose(library);
  dlclose(plugin);
}

TEST(ZtTORVIKDevicePluginTest, WithoutAnInstrumentOpenFailsWithOne) {
  zttest::DeviceHost host({ZT_TORVIK_DEVICE_PLUGIN}, {ZT_LIBTORVIK});
  ZtModuleMgr& modules = *ZtModuleMgr::Instance();
  const int entry = modules.FindEntry(ZtString("TORVIK"));
  ASSERT_GE(entry, 0);
  EXPECT_EQ(modules.GetObjType(entry), ZtString("ZtMeasDevice"));
  // The entry belongs to a loaded library, so the class comes from the plug-in and not from the
  // copy built into this test.
  EXPECT_NE(modules.GetObjLib(entry), nullptr);
  auto* device = static_cast<ZtMeasDevice*>(modules.CreateObj(ZtString("TORVIK")));
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->GetMode(), ZtMeasDevice::kEmission);
  EXPECT_EQ(Ask(*device, "Name", nullptr, 50), "TORVIK");
  // This runs the real libftdi1, so the result 1 depends on no instrument being attached.
  const ZtError e = zttest::ErrorOf([&] { device->Open(); });
  EXPECT_EQ(e.GetErr(), static_cast<unsigned long>(ZtErr::MeasDeviceNotFound));
  EXPECT_STREQ(e.GetErrName(), "::TORVIKopen() = 1") << "a TORVIK is attached to this machine";
  // After the failed open the device answers as one that was never opened.
  EXPECT_EQ(Ask(*device, "GetStatus"), "");
  // The object's code lies in the plug-in, so it is deleted through the module manager while the
  // host still exists.
  modules.DeleteObj(ZtString("TORVIK"), device);
}

}  // namespace ztkv027device_test
