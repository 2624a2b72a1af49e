/*
 * Checks the store behind simulated displays, which joins two text files: a description that the
 * tests write and a controls file that the simulation writes. A read looks in the description
 * first, then in the controls, and then falls back to the caller's default; a write goes to the
 * controls. Displays are addressed by index, or by -1 for the one whose section matches the port
 * set with SetPortInfo. Each test works in its own temporary home, so nothing is carried over.
 */
#include "ZtSystem/ZtMonitorSimulation.h"

#include <gtest/gtest.h>

#include <string>

#include "ZtData/ZtDataBase.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtMath/ZtVector.h"
#include "support/ZtTestKit.h"

namespace ztmonitorsimulation_test {

// Display 0's entry names a missing section; display 1 is described with a
// port, an EDID and a rectangle; display 2 has a section and nothing else.
const char* const kDescription =
    "Display0 = Missing\n"
    "Display1 = Sim/Right\n"
    "Display2 = Third\n"
    "Rect1 = Sim/Right/Rect\n"
    "Sim = \n"
    "{\n"
    "  Right = \n"
    "  {\n"
    "    DDCPort = 7\n"
    "    Brightness = 0.5\n"
    "    Rect = \"1920 0 1280 1024\"\n"
    "    EDID = 00FFFFFFFFFFFF00AB\n"
    "  }\n"
    "}\n"
    "Third = \n"
    "{\n"
    "  Name = x\n"
    "}\n";

class ZtMonitorSimulationTest : public zttest::QuietTest {
 protected:
  // May be called again while a simulation object is alive: later calls on that object see the new
  // text.
  void Describe(const std::string& text) { mHome.WriteFile("home/data/Zeltra/MonitorSimulation.txt", text); }
  // Gives empty text as long as nothing has been written, which the tests use to show that a read
  // leaves no trace.
  std::string Controls() const {
    return zttest::ReadFile(mHome.Path("home/data/Zeltra/MonitorSimulationControls.txt"));
  }

  zttest::TempHome mHome;
};

// A transform whose output tops out at 0.5, to tell its curves from those of the identity. The
// copy gives dst its dimension before the components are halved.
class Halve : public ZtTrafo {
 public:
  void TransformVectorData(const ZtVectorData& src, ZtVectorData& dst) override {
    dst = src;
    for (int i = 0; i < dst.GetDim(); ++i) dst(i) = src(i) / 2;
  }
};

}  // namespace ztmonitorsimulation_test

using ztmonitorsimulation_test::ZtMonitorSimulationTest;

TEST_F(ZtMonitorSimulationTest, PortLookupSkipsMissingSections) {
  Describe(ztmonitorsimulation_test::kDescription);
  ZtMonitorSimulation sim;
  // Display -1 now means the section with DDCPort = 7. The search passes over display 0, whose
  // section is missing, and finds display 1.
  sim.SetPortInfo("DDCPort", 7);
  EXPECT_STREQ(sim.GetString("Brightness", "1.0", -1).c_str(), "0.5");
  sim.SetPortInfo("DDCPort", 3);
  // Once a port is set, a port without a match is an error; the default is not used. The same
  // holds for an index whose section is missing.
  EXPECT_ZT_ERROR(sim.GetString("Brightness", "1.0", -1), ZtErr::IOErr);
  EXPECT_ZT_ERROR(sim.GetString("Brightness", "1.0", 0), ZtErr::IOErr);
}

TEST_F(ZtMonitorSimulationTest, DescriptionWinsOverControls) {
  Describe(ztmonitorsimulation_test::kDescription);
  ZtMonitorSimulation sim;
  // The write raises no error, but the value stays hidden for as long as the description has the
  // same key.
  sim.SetString("Brightness", "0.9", 1);
  EXPECT_STREQ(sim.GetString("Brightness", "1.0", 1).c_str(), "0.5");
  sim.SetString("Contrast", "0.8", 1);
  EXPECT_STREQ(sim.GetString("Contrast", "1.0", 1).c_str(), "0.8");
  // The controls file holds the section under the description's key path.
  ZtDataBase controls;
  controls.ReadFromString(ZtString(Controls().c_str()));
  EXPECT_STREQ(controls.GetString("Sim/Right/Contrast", "").c_str(), "0.8");
}

TEST_F(ZtMonitorSimulationTest, MissingKeysGiveTheDefaultAndWriteNothing) {
  Describe(ztmonitorsimulation_test::kDescription);
  ZtMonitorSimulation sim;
  // Display 2 has a section without this key, so the default applies. Only a missing section is an
  // error.
  EXPECT_STREQ(sim.GetString("Hue", "1.0", 2).c_str(), "1.0");
  EXPECT_EQ(Controls(), "");
}

TEST_F(ZtMonitorSimulationTest, NoDescriptionMeansNoDisplay) {
  ZtMonitorSimulation sim;
  EXPECT_EQ(sim.GetMonitorCount(), 0);
  EXPECT_ZT_ERROR(sim.GetString("EDID", "", 0), ZtErr::IOErr);
  EXPECT_ZT_ERROR(sim.SetString("Hue", "1", 0), ZtErr::IOErr);
}

TEST_F(ZtMonitorSimulationTest, CountStopsAtTheFirstMissingDisplay) {
  Describe(ztmonitorsimulation_test::kDescription);
  EXPECT_EQ(ZtMonitorSimulation().GetMonitorCount(), 0);  // display 0's section is missing
  // Counting ends at the gap at 1, so Display2 is never reached although its section exists.
  Describe("Display0 = A\nDisplay2 = C\nA = \n{\n  k = 1\n}\nC = \n{\n  k = 1\n}\n");
  EXPECT_EQ(ZtMonitorSimulation().GetMonitorCount(), 1);
}

TEST_F(ZtMonitorSimulationTest, RectanglesComeFromTheEntryOrTheDefault) {
  Describe(ztmonitorsimulation_test::kDescription);
  ZtMonitorSimulation sim;
  EXPECT_EQ(sim.GetMonitorRect(1), ZtRect(1920, 0, 3200, 1024));
  // Without a Rect entry display i starts at x = 1280 * i and is 960 wide and 1024 high: 2 * 1280
  // = 2560, and 2560 + 960 = 3520.
  EXPECT_EQ(sim.GetMonitorRect(2), ZtRect(2560, 0, 3520, 1024));
  Describe("Display0 = A\nA = \n{\n  k = 1\n}\n");
  // The default needs no described display: index 1 isn't listed in this text and still gets a
  // rectangle.
  EXPECT_EQ(sim.GetMonitorRect(1), ZtRect(1280, 0, 2240, 1024));
}

TEST_F(ZtMonitorSimulationTest, EDIDHexDecodesIntoTheBuffer) {
  Describe(ztmonitorsimulation_test::kDescription);
  ZtMonitorSimulation sim;
  unsigned char edid[256];
  std::fill(std::begin(edid), std::end(edid), 0x55);
  sim.GetMonitorEDID(1, edid);
  EXPECT_EQ(edid[0], 0x00);
  EXPECT_EQ(edid[1], 0xFF);
  // The text has 18 hex digits, so nine bytes are written and index 8 is the last. A caller who
  // wants zeros after them must clear the buffer first.
  EXPECT_EQ(edid[8], 0xAB);
  EXPECT_EQ(edid[9], 0x55);  // beyond the text: untouched
}

TEST_F(ZtMonitorSimulationTest, BadOrOversizedEDIDIsAFormatError) {
  ZtMonitorSimulation sim;
  unsigned char edid[256] = {};
  // Three ways to fail: a character that is no hex digit, an odd number of digits, and 514 digits,
  // which make 257 bytes for a buffer of 256. The 512 digits further down fill it exactly and are
  // accepted.
  for (const std::string& hex : {std::string("00FG"), std::string("0FF"), std::string(514, 'A')}) {
    Describe("Display0 = A\nA = \n{\n  EDID = " + hex + "\n}\n");
    SCOPED_TRACE(hex.size());
    EXPECT_ZT_ERROR(sim.GetMonitorEDID(0, edid), ZtErr::FormatErr);
  }
  Describe("Display0 = A\nA = \n{\n  EDID = " + std::string(512, 'A') + "\n}\n");
  sim.GetMonitorEDID(0, edid);
  EXPECT_EQ(edid[255], 0xAA);
}

TEST_F(ZtMonitorSimulationTest, RGBCalibrationStoresNonFallingCurves) {
  Describe(ztmonitorsimulation_test::kDescription);
  ZtMonitorSimulation sim;
  sim.SetPortInfo("DDCPort", 7);
  ZtTrafo identity;
  sim.SetRGBCalibration(identity, nullptr);
  ZtVector red;
  red.SetString(sim.GetString("RLUT", "", -1));
  ASSERT_EQ(red.GetDim(), 256);
  EXPECT_DOUBLE_EQ(red[0], 0.0);
  // The identity is sampled at i / 255 for 256 entries. Curves are stored as text, so inner values
  // are compared with a tolerance.
  EXPECT_NEAR(red[128], 128.0 / 255.0, 1e-6);
  EXPECT_DOUBLE_EQ(red[255], 1.0);
  EXPECT_EQ(sim.GetString("BLUT", "", -1).c_str()[0], ' ');

  ztmonitorsimulation_test::Halve halve;
  sim.SetRGBCalibration(halve, nullptr);
  ZtVector green;
  green.SetString(sim.GetString("GLUT", "", -1));
  // The second calibration replaces the first one's curves, and the curve is stored as it is, not
  // stretched to end at 1.
  EXPECT_NEAR(green[255], 0.5, 1e-6);
}

TEST_F(ZtMonitorSimulationTest, DeviceDataBaseIsACopyOfTheSection) {
  Describe(ztmonitorsimulation_test::kDescription);
  ZtMonitorSimulation sim;
  // The caller owns the copy and frees it with Delete(). For a missing section the result is null,
  // where GetString would raise an error.
  ZtDataBase* db = sim.GetDeviceDB(1);
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(db->GetInt("DDCPort", 0), 7);
  db->Delete();
  EXPECT_EQ(sim.GetDeviceDB(0), nullptr);
}

// The controller-board simulator sets no port key: display -1 is then the
// first described display, for reading and writing alike.
TEST_F(ZtMonitorSimulationTest, WithoutPortKeyTheFirstDisplayIsMeant) {
  Describe(ztmonitorsimulation_test::kDescription);
  ZtMonitorSimulation sim;
  // Display 0's section is missing, so display 1 is the first.
  EXPECT_STREQ(sim.GetString("Brightness", "1.0", -1).c_str(), "0.5");
  // The write through -1 lands in display 1's section, so reading by index 1 and by -1 gives the
  // same value.
  sim.SetString("Hue", "0.250000", -1);
  EXPECT_STREQ(sim.GetString("Hue", "1.0", 1).c_str(), "0.250000");
  EXPECT_STREQ(sim.GetString("Hue", "1.0", -1).c_str(), "0.250000");
}
