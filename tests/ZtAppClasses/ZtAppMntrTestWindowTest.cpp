// The monitor test window over the monitor simulation (sRGB.icc assigned to
// display 0, which has an EDID; display 1 has none) with the Virtual
// Device and the monitor test instruments, the GUI recorded. lcms2 and
// edid-decode check what it shows.

#include "ZtAppClasses/ZtAppMntrTestWindow.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ZtAppClasses/ZtAppColorCalcWindow.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtDevices/ZtMeasDevice.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "support/ZtEdidDecode.h"
#include "support/ZtMeasWindowHost.h"
#include "support/ZtSimulatedDisplays.h"
#include "support/ZtTestKit.h"

namespace ztappmntrtestwindow_test {

using zttest::MeasWindowHost;

// lcms2's relative transform of sRGB.icc to Lab (D50).
std::vector<double> LcmsSRGBLab(double r, double g, double b) {
  // INTENT_RELATIVE_COLORIMETRIC maps the profile's white to L 100 with a and b 0, so 255 255 255
  // gives about 100 0 0, and the patch tests can compare with the window's Lab directly.
  cmsHPROFILE srgb = cmsOpenProfileFromFile(zttest::kSRGBProfile, "r");
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  cmsHTRANSFORM t =
      cmsCreateTransform(srgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  // lcms2 takes RGB doubles from 0 to 1, while the window works from 0 to 255; 128 becomes about
  // 0.502.
  const double in[3] = {r / 255, g / 255, b / 255};
  cmsCIELab out{};
  cmsDoTransform(t, in, &out, 1);
  cmsDeleteTransform(t);
  cmsCloseProfile(lab);
  cmsCloseProfile(srgb);
  return {out.L, out.a, out.b};
}

// Lab of a measured XYZ relative to a given white, computed by lcms2 alone. The vectors are scaled
// to Y 100 and lcms2 wants Y 1, hence the division: D50 white 96.42 100 82.49 becomes 0.9642 1
// 0.8249. A sample with Y 42 against a white with Y 100 gives L = 116 * cbrt(0.42) - 16, about
// 70.9.
std::vector<double> LcmsLab(const ZtVector& white, const ZtVector& xyz) {
  const cmsCIEXYZ w{white[0] / 100, white[1] / 100, white[2] / 100};
  const cmsCIEXYZ c{xyz[0] / 100, xyz[1] / 100, xyz[2] / 100};
  cmsCIELab lab;
  cmsXYZ2Lab(&w, &lab, &c);
  return {lab.L, lab.a, lab.b};
}

// Compares component by component; a tolerance of 0 demands equal values. The ASSERT leaves this
// helper on a wrong dimension, before an index can run past the shorter side, but the calling test
// goes on with its next line.
void ExpectNear(const ZtVector& v, const std::vector<double>& expected, double tolerance) {
  ASSERT_EQ(v.GetDim(), static_cast<int>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(v[static_cast<int>(i)], expected[i], tolerance) << i;
}

// The fields in the order in which the window sends them. The tests compare whole vectors, so a
// field sent twice, left out or moved makes them fail.
const std::vector<long> kAllFields = {ZtMntrTestRGBStr,     ZtMntrTestShowColor,     ZtMntrTestLabStr,
                                      ZtMntrTestMeasLabStr, ZtMntrTestRefXYZStr,     ZtMntrTestXYZStr,
                                      ZtMntrTestMeasXYZStr, ZtMntrTestMeasureEnable, ZtMntrTestDeltaStr};

// Keeps the sending order and drops one field: the one whose text the GUI has just delivered,
// which the window does not send back.
std::vector<long> Without(long skipped) {
  std::vector<long> fields;
  for (long f : kAllFields) {
    if (f != skipped) fields.push_back(f);
  }
  return fields;
}

// Works on one window at a time: Open creates it, Send plays the GUI, and the host records what
// the window answers. The window is a bare heap pointer, so a test ends it with Delete, or with a
// ZtClose message, after which the pointer must not be used.
class MntrTestWindowTest : public zttest::QuietTest {
 protected:
  // The host member is built before this body runs, so the device is chosen with the host in
  // place. A test that wants another instrument calls UseDevice again before it asks the window
  // for one.
  MntrTestWindowTest() { MeasWindowHost::UseDevice("Virtual Device"); }
  // A window on display, initialised, with the GUI's record cleared.
  template <class Window = ZtAppMntrTestWindow>
  Window* Open(int display = 0) {
    auto* window = new Window();
    window->Init(display, 0);
    // Init sends the opening message and all fields. Without clearing them, the tests that compare
    // the whole record would see them in front of the answer they check.
    host.ClearSent();
    return window;
  }
  void Send(ZtAppMntrTestWindow* window, long cmd, long data = 0, const std::string& text = std::string(),
            long data2 = 0) {
    // The window's RefID is the target. The optional data2 comes last here although it is a tag or
    // a switch in some commands, so a caller that needs it must also pass data and text.
    MeasWindowHost::Deliver(cmd, window->GetRefID(), data, text, data2);
  }
  // Display 1's profile: a file that is no profile.
  void UnusableProfileOnDisplay1() {
    zttest::AssignDamagedProfile(1, host.Home().Path("junk.icc"), "no profile at all");
  }
  MeasWindowHost host;
};

// Calls Init itself instead of Open, because Open clears the very messages that are checked here
// and passes 0 as the second argument.
TEST_F(MntrTestWindowTest, InitOpensTheWindowAndShowsEveryField) {
  auto* window = new ZtAppMntrTestWindow();
  window->Init(0, 555);
  ASSERT_FALSE(host.Sent().empty());
  // The opening message comes first: its target is the second argument of Init, its data the RefID
  // under which the GUI will address the window, and its text the display index.
  const auto& open = host.Sent()[0];
  EXPECT_EQ(open.cmd, ZtOpenMntrTestWindow);
  EXPECT_EQ(open.target, 555);
  EXPECT_EQ(open.data, window->GetRefID());
  EXPECT_EQ(open.text, "0");
  const std::vector<long> commands = host.Commands();
  // Leaves out the opening message. The record is known to hold at least one entry from the
  // assertion above, so begin() + 1 is a valid position.
  const std::vector<long> rest(commands.begin() + 1, commands.end());
  EXPECT_EQ(rest, kAllFields);
  // The white is D50 until the user changes it. Each number is padded to six characters with two
  // decimals, so 96.42 gets a leading blank and 100.00 fills its place.
  EXPECT_EQ(host.SentOf(ZtMntrTestRefXYZStr)[0].text, " 96.42 100.00  82.49");
  EXPECT_EQ(host.SentOf(ZtMntrTestShowColor)[0].text, "255 255 255");
  EXPECT_EQ(host.SentOf(ZtMntrTestMeasureEnable)[0].data, 1);
  EXPECT_TRUE(host.SentOf(ZtAlertBox).empty());
  EXPECT_FALSE(window->IsLutProfile());
  window->Delete();
}

// 8004 with three values moves the patch; the Lab follows sRGB.icc as lcms2
// computes it, and every field but the edited one is sent.
TEST_F(MntrTestWindowTest, RGBTextMovesThePatchAndTheLabFollowsTheProfile) {
  auto* window = Open();
  Send(window, ZtMntrTestRGBStr, 0, "128 128 128");
  EXPECT_EQ(host.Commands(), Without(ZtMntrTestRGBStr));
  ExpectNear(window->GetRGB(), {128, 128, 128}, 1e-9);
  const std::vector<double> lab = LcmsSRGBLab(128, 128, 128);
  ExpectNear(window->GetLab(), lab, 0.05);
  // The text holds the Lab in printed form, so it gets 0.001 more room than the value itself. The
  // temporary from NumbersIn lives to the end of this statement, which keeps the data() pointer
  // valid for the comparison.
  ExpectNear(ZtVector(3, 0, zttest::NumbersIn(host.SentOf(ZtMntrTestLabStr)[0].text).data()), lab, 0.051);
  for (const auto& rgb : {std::vector<double>{200, 100, 50}, {10, 240, 30}, {0, 0, 255}}) {
    // std::to_string prints a double with six decimals, so the window receives "200.000000
    // 100.000000 50.000000" and has to read fractions as well as whole numbers.
    Send(window, ZtMntrTestRGBStr, 0,
         std::to_string(rgb[0]) + " " + std::to_string(rgb[1]) + " " + std::to_string(rgb[2]));
    ExpectNear(window->GetLab(), LcmsSRGBLab(rgb[0], rgb[1], rgb[2]), 0.05);
  }
  window->Delete();
}

TEST_F(MntrTestWindowTest, LabAndWhiteTextsSkipTheirOwnField) {
  auto* window = Open();
  const std::vector<double> gray = LcmsSRGBLab(128, 128, 128);
  // Goes the other way, from Lab to RGB. The L of gray 128 with a and b set to 0 must lead back to
  // 128 128 128; half a step is allowed for the rounding of the text and for the inverse
  // transform.
  Send(window, ZtMntrTestLabStr, 0, std::to_string(gray[0]) + " 0 0");
  EXPECT_EQ(host.Commands(), Without(ZtMntrTestLabStr));
  ExpectNear(window->GetRGB(), {128, 128, 128}, 0.5);
  // Commands() returns everything since the last clearing, so the fields sent for the Lab text
  // must go before the white text is checked.
  host.ClearSent();
  Send(window, ZtMntrTestRefXYZStr, 0, "95.05 100 108.9");
  EXPECT_EQ(host.Commands(), Without(ZtMntrTestRefXYZStr));
  ExpectNear(window->GetWhiteRef(), {95.05, 100, 108.9}, 1e-9);
  window->Delete();
}

TEST_F(MntrTestWindowTest, ValueTextsWithoutExactlyThreeValuesChangeNothing) {
  auto* window = Open();
  // Too few numbers, too many, none at all, an empty text, and three numbers behind a word. The
  // last one shows that the window does not pick the usable numbers out of a longer text.
  const struct {
    long cmd;
    const char* text;
  } cases[] = {{ZtMntrTestRGBStr, "128 128"}, {ZtMntrTestRGBStr, "1 2 3 4"},
               {ZtMntrTestLabStr, "abc"},     {ZtMntrTestLabStr, ""},
               {ZtMntrTestRefXYZStr, "1 2"},  {ZtMntrTestRefXYZStr, "x 1 2 3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Send(window, c.cmd, 0, c.text);
    // The record is not cleared between the cases: since no case may send anything, it has to stay
    // empty through the whole loop. The comparisons with tolerance 0 show that patch and white
    // keep their starting values.
    EXPECT_TRUE(host.Sent().empty());
    ExpectNear(window->GetRGB(), {255, 255, 255}, 0);
    ExpectNear(window->GetWhiteRef(), {D50XYZ()[0], D50XYZ()[1], D50XYZ()[2]}, 0);
  }
  window->Delete();
}

// SetMeasurement hands in a reading without an instrument. When the white changes, the Lab has to
// be computed anew from the stored XYZ: with Y 100 in both whites L stays at about 70.9, while b
// goes from about -0.5 against D50 to about 12.8 against the new white.
TEST_F(MntrTestWindowTest, ANewWhiteMovesTheMeasuredLabWithoutMeasuring) {
  auto* window = Open();
  const ZtVector measured(3, ZtSpace::XYZ, 40.0, 42.0, 35.0);
  window->SetMeasurement(measured);
  ExpectNear(window->GetMeasLab(), LcmsLab(D50XYZ(), measured), 0.01);
  const ZtVector white(3, ZtSpace::XYZ, 95.05, 100.0, 108.9);
  window->SetWhiteRef(white);
  ExpectNear(window->GetMeasLab(), LcmsLab(white, measured), 0.01);
  // An empty list of device events shows that changing the white did not ask a test instrument for
  // a new reading.
  EXPECT_EQ(host.Devices().Events().size(), 0u);
  window->Delete();
}

// 8002 measures white with the Virtual Device and makes it the reference;
// the shown patch and the last measurement stay, now relative to it.
TEST_F(MntrTestWindowTest, MeasuringTheWhiteKeepsThePatchAndTheMeasurement) {
  auto* window = Open();
  Send(window, ZtMntrTestRGBStr, 0, "100 150 200");
  const ZtVector measured(3, ZtSpace::XYZ, 30.0, 32.0, 40.0);
  window->SetMeasurement(measured);
  Send(window, ZtMntrTestInit);
  ExpectNear(window->GetRGB(), {100, 150, 200}, 1e-9);
  ExpectNear(window->GetMeasurement(), {30, 32, 40}, 1e-9);
  const ZtVector white = window->GetWhiteRef();
  // The dimension is asserted before white[1] is read. The exact white depends on the simulated
  // display, so only a lower bound for Y is checked, and the expected Lab is computed from the
  // white the window reports.
  ASSERT_EQ(white.GetDim(), 3);
  EXPECT_GT(white[1], 50.0) << "the display's measured white";
  ExpectNear(window->GetMeasLab(), LcmsLab(white, measured), 0.01);
  EXPECT_EQ(host.SentOf(ZtMntrDeviceConnected).back().data, 1);
  window->Delete();
}

// 8003 measures the patch: the instrument is announced in the log, then one
// line per measurement.
TEST_F(MntrTestWindowTest, MeasuringThePatchLogsTheInstrumentAndTheMeasurement) {
  auto* window = Open();
  Send(window, ZtMntrTestRGBStr, 0, "128 128 128");
  host.ClearSent();
  Send(window, ZtMntrTestMeasure);
  const auto logs = host.SentOf(ZtAddLog);
  // Guards the index size() - 3 below, which would wrap round to a huge number with fewer entries.
  // The last three entries are the announcement, a line feed and the measurement.
  ASSERT_GE(logs.size(), 3u);
  const std::string announce = "Measurement device: Virtual Device";
  EXPECT_EQ(logs[logs.size() - 3].text.substr(0, announce.size()), announce);
  EXPECT_EQ(logs[logs.size() - 2].text, "\n");
  const std::string line = logs.back().text;
  // The first 22 characters run up to the blank after XYZ. The numbers behind them come from the
  // measurement, so from here on only the labels and the closing line feed are checked.
  EXPECT_EQ(line.substr(0, 22), "RGB 128 128 128-> XYZ ");
  EXPECT_NE(line.find("/ Lab "), std::string::npos);
  EXPECT_NE(line.find(" -> Profile-DeltaE "), std::string::npos);
  EXPECT_EQ(line.back(), '\n');
  EXPECT_EQ(window->GetMeasurement().GetType(), ZtSpace::XYZ);
  window->Delete();
}

// With an instrument that cannot be opened, GetDevice and DoMeasurement raise the error, but
// GetDeviceInfo answers "None" and does not throw, so it can be called at any time for display.
TEST_F(MntrTestWindowTest, NoInstrumentIsError39) {
  MeasWindowHost::UseDevice("Test Broken Meter");
  auto* window = Open();
  EXPECT_ZT_ERROR(window->GetDevice(false), ZtErr::MeasDeviceNotFound);
  EXPECT_ZT_ERROR(window->DoMeasurement(ZtVector(3, ZtSpace::RGB, 1.0, 2.0, 3.0)), ZtErr::MeasDeviceNotFound);
  EXPECT_EQ(zttest::Bytes(window->GetDeviceInfo()), "None");
  window->Delete();
}

// An instrument that loses its connection (39) is closed, opened and asked
// once more; a second 39 is passed on.
TEST_F(MntrTestWindowTest, AnInstrumentFailingWith39IsReopenedOnce) {
  MeasWindowHost::UseDevice("Test Button Meter");
  host.Devices().Configure("Test Button Meter", "FailMeasure", "39");
  auto* window = Open();
  const ZtVector result = window->DoMeasurement(ZtVector(3, ZtSpace::RGB, 255.0, 255.0, 255.0));
  ExpectNear(result, {96.42, 100, 82.49}, 1e-9);
  // Two calls of Measure are the failed one and its repetition; the single Close lies between
  // them. The caller sees just the good reading.
  EXPECT_EQ(host.Devices().Count("Test Button Meter", "Measure"), 2);
  EXPECT_EQ(host.Devices().Count("Test Button Meter", "Close"), 1);
  window->Delete();

  // Three failures outlast the single retry: the first request and the repeated one both end with
  // 39, so this time the error reaches the caller.
  host.Devices().Configure("Test Button Meter", "FailCount", "3");
  MeasWindowHost::UseDevice("Test Ambientless Meter");
  MeasWindowHost::UseDevice("Test Button Meter");
  window = Open();
  EXPECT_ZT_ERROR(window->DoMeasurement(ZtVector(3, ZtSpace::RGB, 255.0, 255.0, 255.0)),
                  ZtErr::MeasDeviceNotFound);
  window->Delete();
}

TEST_F(MntrTestWindowTest, AmbientLightOfAnInstrumentWithoutItIsToldAndTheModeRestored) {
  MeasWindowHost::UseDevice("Test Ambientless Meter");
  auto* window = Open();
  Send(window, ZtMntrTestAmbientMeasure);
  const auto boxes = host.SentOf(ZtInfoBox);
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().data, 267);
  EXPECT_EQ(boxes.back().text, "Ambient light measurement is not supported by this device!");
  // The ambient mode is not entered when the instrument lacks it, yet the last event sets mode 2
  // again. No ambient field is sent, so the GUI does not show a made-up reading.
  EXPECT_EQ(host.Devices().Count("Test Ambientless Meter", "Mode4"), 0);
  EXPECT_EQ(host.Devices().Events().back(), "Test Ambientless Meter:Mode2");
  EXPECT_TRUE(host.SentOf(ZtMntrTestAmbientLightKelvin).empty());
  window->Delete();
}

// An ambient reading that is no spectrum: an empty spectrum text, then the
// temperature (lcms2's from the reading's chromaticity), the illuminance
// and the XYZ; the mode is set back afterwards.
TEST_F(MntrTestWindowTest, AmbientLightIsMeasuredInItsModeAndShown) {
  MeasWindowHost::UseDevice("Test Button Meter");
  auto* window = Open();
  Send(window, ZtMntrTestAmbientMeasure);
  std::vector<long> ambient;
  for (long cmd : host.Commands()) {
    // Picks the ambient messages by their range of codes, which leaves out others such as the
    // connection message. The vector keeps the order of sending, so the spectrum stands first
    // although its code is the upper end of the range.
    if (cmd >= ZtMntrTestAmbientLightKelvin && cmd <= ZtMntrTestAmbientLightSpectrum) ambient.push_back(cmd);
  }
  EXPECT_EQ(ambient, (std::vector<long>{ZtMntrTestAmbientLightSpectrum, ZtMntrTestAmbientLightKelvin,
                                        ZtMntrTestAmbientLightLuminance, ZtMntrTestAmbientLightXYZ}));
  EXPECT_EQ(host.SentOf(ZtMntrTestAmbientLightSpectrum)[0].text, "");
  // x = X / (X + Y + Z) and y = Y / (X + Y + Z). The sum is 911.80, which gives about 0.3127 and
  // 0.3290, a daylight white near 6500 K. The 30 K of tolerance allows for a different
  // approximation in the window.
  const double sum = 285.14 + 300.0 + 326.66;
  const cmsCIExyY xy{285.14 / sum, 300.0 / sum, 1};
  double kelvin = 0;
  ASSERT_TRUE(cmsTempFromWhitePoint(&kelvin, &xy));
  EXPECT_NEAR(host.SentOf(ZtMntrTestAmbientLightKelvin)[0].data, kelvin, 30.0);
  // The Y of the reading is the illuminance: 300.0 goes out as the whole number 300 and as text
  // padded to five places.
  EXPECT_EQ(host.SentOf(ZtMntrTestAmbientLightLuminance)[0].data, 300);
  EXPECT_EQ(host.SentOf(ZtMntrTestAmbientLightLuminance)[0].text, "  300 Lux");
  EXPECT_EQ(host.SentOf(ZtMntrTestAmbientLightXYZ)[0].text, "285.14 300.00 326.66");
  const auto& events = host.Devices().Events();
  EXPECT_EQ(events.back(), "Test Button Meter:Mode2");
  EXPECT_EQ(host.Devices().Count("Test Button Meter", "Mode4"), 1);
  EXPECT_EQ(window->GetAmbient().GetDim(), 3);
  window->Delete();
}

// With polling on (control 8018) every heartbeat asks the button; "1"
// measures ambient light. A failing poll switches polling off.
TEST_F(MntrTestWindowTest, HeartbeatPollsTheButton) {
  MeasWindowHost::UseDevice("Test Button Meter");
  auto* window = Open();
  // Sent to target 0, so it is not aimed at this window alone. Polling must not open an instrument
  // by itself, so nothing is measured yet.
  MeasWindowHost::Deliver(ZtHeartbeat, 0);
  EXPECT_TRUE(host.SentOf(ZtMntrTestAmbientLightKelvin).empty()) << "no instrument open, no poll";
  window->GetDevice(false);
  // The data names the control, and data2 together with the text switches it on or off.
  // GetPollControl then returns the control that is polled, or 0 when there is none.
  Send(window, ZtEnableControl, ZtMntrTestAmbientMeasure, "1", 1);
  EXPECT_EQ(window->GetPollControl(), ZtMntrTestAmbientMeasure);
  MeasWindowHost::Deliver(ZtHeartbeat, 0);
  MeasWindowHost::Deliver(ZtHeartbeat, 0);
  // Two heartbeats give two measurements. After switching off, the count has to remain at 2.
  EXPECT_EQ(host.SentOf(ZtMntrTestAmbientLightKelvin).size(), 2u);
  Send(window, ZtEnableControl, ZtMntrTestAmbientMeasure, "0", 0);
  MeasWindowHost::Deliver(ZtHeartbeat, 0);
  EXPECT_EQ(host.SentOf(ZtMntrTestAmbientLightKelvin).size(), 2u);

  Send(window, ZtEnableControl, ZtMntrTestAmbientMeasure, "1", 1);
  host.Devices().Configure("Test Button Meter", "FailButton", "1");
  // The error leaves the heartbeat once. Polling is off afterwards, so the next heartbeat must
  // pass without an exception; otherwise a broken connection would raise an alert on every beat.
  EXPECT_ZT_ERROR(MeasWindowHost::Deliver(ZtHeartbeat, 0), ZtErr::MeasureCommunicationError);
  EXPECT_EQ(window->GetPollControl(), 0);
  MeasWindowHost::Deliver(ZtHeartbeat, 0);
  window->Delete();
}

// 7006 passes a key and a value to the instrument and answers the caller's
// target with the answer and its tag; without an instrument, -1 and nothing.
TEST_F(MntrTestWindowTest, DeviceCommandsPassThroughToTheInstrument) {
  MeasWindowHost::UseDevice("Test Button Meter");
  auto* window = Open();
  const long id = window->GetRefID();
  Send(window, ZtMDDeviceCommand, 0, "Echo\nabc", 9);
  auto answers = host.SentOf(ZtMDDeviceCommand);
  ASSERT_EQ(answers.size(), 1u);
  // Without an instrument the answer still comes, with data -1, an empty text and the caller's tag
  // 9, so the caller can match it to the request.
  EXPECT_EQ(answers[0], (zttest::GuiMessage{ZtMDDeviceCommand, id, -1, "", 9}));
  window->GetDevice(false);
  const struct {
    const char* text;
    const char* answer;
  } cases[] = {{"Echo\nabc", "echo:abc"},   {"Echo", "echo:"}, {"Echo\n", "echo:"},
               {"Echo\nx\ny", "echo:x\ny"}, {"\nabc", ""},     {"Nothing\n1", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    host.ClearSent();
    Send(window, ZtMDDeviceCommand, 0, c.text, 17);
    answers = host.SentOf(ZtMDDeviceCommand);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], (zttest::GuiMessage{ZtMDDeviceCommand, id, 0, c.answer, 17}));
  }
  window->Delete();
}

// The device choice under the window's id reaches its connector; the GUI's
// release of the device menu (7003) does not free the window's connector.
TEST_F(MntrTestWindowTest, TheDeviceChoiceReachesTheConnector) {
  MeasWindowHost::UseDevice("Test Button Meter");
  auto* window = Open();
  Send(window, ZtCloseMeasDeviceMenu);
  // Selecting -2 leaves the window with an instrument connected, and -1 leaves it with none. The
  // connection message goes to the window's own id, so the GUI knows which window it concerns.
  Send(window, ZtMDSelectDevice, -2);
  ASSERT_NE(window->GetInstrument(), nullptr);
  EXPECT_EQ(host.SentOf(ZtMntrDeviceConnected).back().data, 1);
  EXPECT_EQ(host.SentOf(ZtMntrDeviceConnected).back().target, window->GetRefID());
  Send(window, ZtMDSelectDevice, -1);
  EXPECT_EQ(window->GetInstrument(), nullptr);
  window->Delete();
}

// The EDID dump names the monitor and serial that edid-decode reads from
// the same EDID; a display without one gets nothing.
TEST_F(MntrTestWindowTest, DumpEDIDNamesTheMonitorAsEdidDecodeDoes) {
  auto* window = Open(0);
  Send(window, ZtMntrTestDumpEDID);
  // The log is announced before the text is added. The text goes to target 0 and not to the
  // window.
  ASSERT_EQ(host.Commands(), (std::vector<long>{ZtAnnounceLog, ZtAddLog}));
  const std::string text = host.Sent()[1].text;
  EXPECT_EQ(host.Sent()[1].target, 0);
  // The monitor's id is asked from the manager because it is not a constant, while name and serial
  // are those the host wrote into the simulated EDID.
  const std::string head =
      "Monitorname (No=0, ID=" + std::to_string(ZtMonitorMgr::Instance()->GetMonitorID(0)) +
      ") : " + MeasWindowHost::kMonitorName + "\nSerial: " + MeasWindowHost::kMonitorSerial +
      "\nVendorProductID: ";
  EXPECT_EQ(text.substr(0, head.size()), head);
  EXPECT_NE(text.find("\n\nEDID:\n"), std::string::npos);
  if (!zttest::HaveTool("edid-decode")) {
    ZT_SKIP_WITHOUT_TOOL() << "edid-decode is not installed";
  } else {
    // EDID blocks are 128 bytes long, so the buffer holds the base block and one extension; unused
    // bytes stay zero.
    unsigned char edid[256] = {};
    ASSERT_TRUE(ZtMonitorMgr::Instance()->GetEDID(0, edid));
    zttest::TempFolder folder;
    const zttest::EdidDecoded decoded = zttest::EdidDecode(folder, edid);
    // Name and serial are searched as one piece, so they must stand on neighbouring lines, not
    // just somewhere in the hexadecimal dump or the text.
    EXPECT_NE(text.find(": " + decoded.name + "\nSerial: " + decoded.serial + "\n"), std::string::npos)
        << decoded.name << " / " << decoded.serial;
  }
  window->Delete();

  window = Open(1);
  Send(window, ZtMntrTestDumpEDID);
  // Not even the announcement of the log is sent when the display has no EDID to dump.
  EXPECT_TRUE(host.Sent().empty());
  window->Delete();
}

TEST_F(MntrTestWindowTest, DeviceInfoDescribesTheInstrument) {
  MeasWindowHost::UseDevice("Test Button Meter");
  auto* window = Open();
  EXPECT_EQ(zttest::Bytes(window->GetDeviceInfo()), "None");
  window->GetDevice(false);
  EXPECT_EQ(zttest::Bytes(window->GetDeviceInfo()), "Test Button Meter, Rev. 2.1, Serial: MT-0042");
  // A correction is named once the manager's state says it is in order.
  ZtMeasDeviceMgr::Instance()->SetCorrection("Test LED");
  EXPECT_EQ(zttest::Bytes(window->GetDeviceInfo()), "Test Button Meter, Rev. 2.1, Serial: MT-0042");
  ZtMeasDeviceMgr::Instance()->SetState("Correction ok");
  EXPECT_EQ(zttest::Bytes(window->GetDeviceInfo()),
            "Test Button Meter, Rev. 2.1, Serial: MT-0042, Correction: Test LED");
  window->Delete();
}

// A display whose profile cannot be read: the alert, and default transforms that still
// predict a Lab for every RGB.
TEST_F(MntrTestWindowTest, AnUnusableProfileFallsBackToTheDefaultTransforms) {
  UnusableProfileOnDisplay1();
  // Not created through Open, which would clear the alert that Init sends. The damaged profile is
  // assigned before, because Init is what reads it.
  auto* window = new ZtAppMntrTestWindow();
  window->Init(1, 0);
  const auto alerts = host.SentOf(ZtAlertBox);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].text, "Invalid Monitor profile!");
  Send(window, ZtMntrTestRGBStr, 0, "128 128 128");
  EXPECT_EQ(window->GetLab().GetDim(), 3);
  // The default transforms are not compared with a reference. The wide bounds just make sure that
  // a middle gray comes out neither near black nor near white.
  EXPECT_GT(window->GetLab()[0], 20.0);
  EXPECT_LT(window->GetLab()[0], 80.0);
  window->Delete();
}

TEST_F(MntrTestWindowTest, MovingToAnotherDisplayTakesItsProfile) {
  UnusableProfileOnDisplay1();
  auto* window = Open(0);
  Send(window, ZtWindowMoved, 0);
  EXPECT_TRUE(host.Sent().empty()) << "the same display";
  // The monitor message moves the window as ZtWindowMoved does. The one alert shows that the
  // profile of display 1 was really read, and the RGB field shows that the fields were sent again.
  Send(window, ZtMntrTestMonitorID, 1);
  EXPECT_EQ(window->GetMonitorIndex(), 1);
  EXPECT_EQ(host.SentOf(ZtAlertBox).size(), 1u);
  EXPECT_EQ(host.SentOf(ZtMntrTestRGBStr).size(), 1u);
  host.ClearSent();
  Send(window, ZtWindowMoved, 0);
  EXPECT_TRUE(host.SentOf(ZtAlertBox).empty());
  // Back on display 0 the patch is still white, and its Lab must come from sRGB.icc again and not
  // from the default transforms used in between.
  ExpectNear(window->GetLab(), LcmsSRGBLab(255, 255, 255), 0.05);
  window->Delete();
}

// 8014 attaches one calculator, which follows every measurement; 1101 to
// the calculator releases it and leaves the window alone.
TEST_F(MntrTestWindowTest, TheAttachedCalculatorFollowsMeasurements) {
  auto* window = Open<ZtAppMntrTestWindowEx>();
  Send(window, ZtMntrAttachCalculator);
  // The second request must find the calculator that is already attached; a second one would send
  // another ZtColorCalculator message.
  Send(window, ZtMntrAttachCalculator);
  ASSERT_EQ(host.SentOf(ZtColorCalculator).size(), 1u);
  ZtAppColorCalcWindow* calc = window->GetCalculator();
  ASSERT_NE(calc, nullptr);
  const long calcID = calc->GetRefID();
  EXPECT_EQ(host.SentOf(ZtColorCalculator)[0].data, calcID);
  host.ClearSent();
  window->SetMeasurement(ZtVector(3, ZtSpace::XYZ, 20.0, 21.0, 18.0));
  const auto spaces = host.SentOf(ZtColorCalculatorStr);
  ASSERT_EQ(spaces.size(), 11u);
  for (const auto& m : spaces) EXPECT_EQ(m.target, calcID);
  host.ClearSent();
  MeasWindowHost::Deliver(ZtClose, calcID);
  // The window has to forget the calculator when that closes itself. A pointer left behind would
  // lead the next measurement to a deleted object.
  EXPECT_EQ(window->GetCalculator(), nullptr);
  EXPECT_TRUE(window->IsRegistered());
  const auto closes = host.SentOf(ZtClose);
  ASSERT_EQ(closes.size(), 1u);
  EXPECT_EQ(closes[0].target, calcID);

  // Closing the window closes an attached calculator too.
  Send(window, ZtMntrAttachCalculator);
  // The id is read before ZtClose, since the window and its calculator can no longer be asked
  // afterwards. This is also why the test ends without Delete.
  const long second = window->GetCalculator()->GetRefID();
  host.ClearSent();
  Send(window, ZtClose);
  std::vector<long> targets;
  for (const auto& m : host.SentOf(ZtClose)) targets.push_back(m.target);
  EXPECT_NE(std::find(targets.begin(), targets.end(), second), targets.end());
  MeasWindowHost::Deliver(ZtClose, second);
}

}  // namespace ztappmntrtestwindow_test
