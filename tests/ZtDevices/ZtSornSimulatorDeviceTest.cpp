// The controller-board simulator over the monitor simulation files of a
// private home: its keys, its controls as decimal text and what it inherits
// from the board.
#include "ZtSornSimulatorDevice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtMath/ZtVector.h"
#include "ZtSystem/ZtMonitorSimulation.h"
#include "support/ZtScopedSleep.h"
#include "support/ZtTestKit.h"

namespace ztsornsimulatordevice_test {

// Display 0 is missing, so the first described display is 1.
constexpr const char* kDescription =
    "Display0 = Missing\n"
    "Display1 = Board\n"
    "Board = \n"
    "{\n"
    "  Rect = \"0 0 1920 1080\"\n"
    "}\n";

// Scales the three components by 0.25, 0.5 and 0.75, so that each channel gets a curve of its own
// height and a mix-up of channels can be told from the values.
class RGBTrafo : public ZtTrafo {
 public:
  unsigned long GetSrcType() const override { return ZtSpace::RGB; }
  void TransformVectorData(const ZtVectorData& src, ZtVectorData& dst) override {
    // Gives dst its dimension before the loop asks for it.
    dst = src;
    // The product comes first: (c + 1) / 4 alone would be an integer division and 0 for components
    // 0 to 2.
    for (int c = 0; c < dst.GetDim(); ++c) dst(c) = src(c) * (c + 1) / 4;
  }
};

// Puts a device and a second, independent view of the simulation files side by side: what the
// device sets is checked through Stored, and what it should read is planted through Store. The
// description is written in the constructor's body, when mDevice already exists, so the device
// must look at the files when it is used and not when it is built.
class ZtSornSimulatorDeviceTest : public zttest::QuietTest {
 protected:
  ZtSornSimulatorDeviceTest() { mHome.WriteFile("home/data/Zeltra/MonitorSimulation.txt", kDescription); }
  // Runs before the members are destroyed, so the private home still exists while the device goes.
  ~ZtSornSimulatorDeviceTest() override { mDevice->Delete(); }

  std::string ControlsPath() const { return mHome.Path("home/data/Zeltra/MonitorSimulationControls.txt"); }
  // A value of the first described display as stored.
  std::string Stored(const char* key) const { return mSimulation.GetString(key, "(none)", 1).c_str(); }
  // Bypasses the device, so the device sees the value only if it reads the files again. The
  // display is named here by its number 1, while the device has to find it by itself.
  void Store(const char* key, const char* value) const { mSimulation.SetString(key, value, 1); }

  zttest::TempHome mHome;
  zttest::ScopedSleep mSleep;
  ZtMonitorSimulation mSimulation;
  ZtSornSimulatorDevice* mDevice = new ZtSornSimulatorDevice();
};

TEST_F(ZtSornSimulatorDeviceTest, FreshValuesAreFull) {
  EXPECT_EQ(mDevice->GetAPIVersion(), 8);
  // With no controls file yet, an absent value reads as 1.0, whereas an absent control reads as 0.
  EXPECT_DOUBLE_EQ(mDevice->GetBrightness(), 1.0);
  EXPECT_DOUBLE_EQ(mDevice->GetContrast(), 1.0);
  EXPECT_DOUBLE_EQ(mDevice->GetRedGain(), 1.0);
  EXPECT_DOUBLE_EQ(mDevice->GetGreenGain(), 1.0);
  EXPECT_DOUBLE_EQ(mDevice->GetBlueGain(), 1.0);
  EXPECT_DOUBLE_EQ(mDevice->GetHue(), 1.0);
  EXPECT_DOUBLE_EQ(mDevice->GetSaturation(), 1.0);
  EXPECT_EQ(mDevice->InputSource(), 0);  // Control_04 absent
  // Reading must not create the file; only a setter does.
  EXPECT_FALSE(std::filesystem::exists(ControlsPath()));
}

TEST_F(ZtSornSimulatorDeviceTest, SettersStoreFixedNotation) {
  const struct {
    const char* key;
    void (ZtSornSimulatorDevice::*set)(double);
    double (ZtSornSimulatorDevice::*get)();
    double value;
    const char* text;
  } cases[] = {
      {"Hue", &ZtSornSimulatorDevice::SetHue, &ZtSornSimulatorDevice::GetHue, 0.25, "0.250000"},
      {"Contrast", &ZtSornSimulatorDevice::SetContrast, &ZtSornSimulatorDevice::GetContrast, 0.5, "0.500000"},
      {"Brightness", &ZtSornSimulatorDevice::SetBrightness, &ZtSornSimulatorDevice::GetBrightness, 0.75,
       "0.750000"},
      {"Saturation", &ZtSornSimulatorDevice::SetSaturation, &ZtSornSimulatorDevice::GetSaturation, 0.1,
       "0.100000"},
      {"RedGain", &ZtSornSimulatorDevice::SetRedGain, &ZtSornSimulatorDevice::GetRedGain, 0.2, "0.200000"},
      {"GreenGain", &ZtSornSimulatorDevice::SetGreenGain, &ZtSornSimulatorDevice::GetGreenGain, 0.3,
       "0.300000"},
      {"BlueGain", &ZtSornSimulatorDevice::SetBlueGain, &ZtSornSimulatorDevice::GetBlueGain, 0.4, "0.400000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    (mDevice->*c.set)(c.value);
    // The text has six decimals. The values in the table need no more than two, so reading them
    // back gives the same number.
    EXPECT_EQ(Stored(c.key), c.text);
    EXPECT_DOUBLE_EQ((mDevice->*c.get)(), c.value);
  }
  EXPECT_EQ(zttest::ScopedSleep::Total(), 0u);  // the simulator never waits
  // A hand-written decimal comma reads as a point.
  Store("Hue", "0,5");
  EXPECT_DOUBLE_EQ(mDevice->GetHue(), 0.5);
}

TEST_F(ZtSornSimulatorDeviceTest, ControlsAreDecimalKeys) {
  mDevice->WriteControl(3, 3);
  // The key has two lower-case hexadecimal digits while the value is decimal: control 0xAB set to
  // 200 becomes Control_ab = 200.
  EXPECT_EQ(Stored("Control_03"), "3");
  EXPECT_EQ(mDevice->ReadControl(3), 3);
  // Neutral and user RGB are two values of control 3, namely 1 and 3.
  mDevice->SetNeutralRGB();
  EXPECT_EQ(Stored("Control_03"), "1");
  mDevice->SetUserRGB();
  EXPECT_EQ(Stored("Control_03"), "3");
  mDevice->WriteControl(0xAB, 200);
  EXPECT_EQ(Stored("Control_ab"), "200");
  const struct {
    const char* text;
    unsigned char value;
  } reads[] = {{"?", 0}, {"abc", 0}, {"300", 44}, {"17x", 17}, {"", 0}};
  for (const auto& r : reads) {
    Store("Control_05", r.text);
    EXPECT_EQ(mDevice->ReadControl(5), r.value) << r.text;
  }
}

// The board type comes from Control_1d and is cached per object.
TEST_F(ZtSornSimulatorDeviceTest, BoardTypeFromControl29) {
  EXPECT_EQ(mDevice->GetBoardType(), 2);  // absent: the fallback
  mDevice->WriteControl(29, 16);
  EXPECT_EQ(Stored("Control_1d"), "16");
  EXPECT_EQ(mDevice->GetBoardType(), 2);  // cached
  // Only a new object sees the 16 written above, since mDevice keeps the type it worked out first.
  ZtSornSimulatorDevice* fresh = new ZtSornSimulatorDevice();
  EXPECT_EQ(fresh->GetBoardType(), 5);
  EXPECT_TRUE(fresh->SupportsBacklight());
  fresh->Delete();
  Store("Control_1d", "");
  ZtSornSimulatorDevice* slow = new ZtSornSimulatorDevice();
  // With control 29 left empty the type falls back on the serial settings: 38400 gives 1, where
  // the untouched device at the start gave 2.
  slow->ReadWrite("SetSettings", "38400", nullptr, 0);
  EXPECT_EQ(slow->GetBoardType(), 1);
  slow->Delete();
}

TEST_F(ZtSornSimulatorDeviceTest, ModesAndBacklightOfType4) {
  // Must precede the first call that needs the board type, which is then kept for the object's
  // life.
  Store("Control_1d", "18");
  mDevice->SetCalibrationMode();
  EXPECT_EQ(Stored("Control_01"), "1");
  for (const char* key : {"Contrast", "RedGain", "GreenGain", "BlueGain"}) EXPECT_EQ(Stored(key), "0.500000");
  mDevice->SetBacklight(1.0, 0.5, 0.0);
  // Each level is scaled to 4095, cut to a whole number and split into a low and a high byte in
  // neighbouring controls. 1.0 gives 4095 = 15 * 256 + 255; 0.5 gives 2047 = 7 * 256 + 255, where
  // rounding up would have given 0 and 8.
  const struct {
    const char* key;
    const char* value;
  } backlight[] = {{"Control_26", "255"}, {"Control_27", "15"}, {"Control_28", "255"},
                   {"Control_29", "7"},   {"Control_2a", "0"},  {"Control_2b", "0"}};
  for (const auto& b : backlight) EXPECT_EQ(Stored(b.key), b.value) << b.key;
  // SetCalibrationMode has already left a 1 here, so another value is needed to see Reset write
  // it.
  Store("Control_01", "9");
  mDevice->Reset();
  EXPECT_EQ(Stored("Control_01"), "1");
}

// A board of no usable type takes no mode; packets of its own go nowhere.
TEST_F(ZtSornSimulatorDeviceTest, WhatTheSimulatorCannotDo) {
  Store("Control_1d", "5");
  EXPECT_ZT_ERROR(mDevice->SetCalibrationMode(), ZtErr::UndefProc);
  EXPECT_ZT_ERROR(mDevice->SetNormalMode(), ZtErr::UndefProc);
  EXPECT_ZT_ERROR(mDevice->ReadRGBCurves(nullptr), ZtErr::IOErr);
  ZtSornSimulatorDevice* type5 = new ZtSornSimulatorDevice();
  // Storing this after the object is built still works, because the type is read at first use.
  Store("Control_1d", "16");
  EXPECT_ZT_ERROR(type5->SetBacklight(1, 1, 1), ZtErr::IOErr);
  // The failed call is not undone: the brightness it set first stays at full.
  EXPECT_EQ(Stored("Brightness"), "1.000000");  // set before the packets
  type5->Delete();
}

TEST_F(ZtSornSimulatorDeviceTest, CalibrationGoesToTheSimulatedCurves) {
  RGBTrafo trafo;
  mDevice->SetRGBCalibration(trafo, nullptr);
  ZtVector blue;
  blue.SetString(ZtString(Stored("BLUT").c_str()));
  ASSERT_EQ(blue.GetDim(), 256);
  // The last entry stands for input 1.0, which the transformation turns into 1 * 3 / 4 in blue.
  EXPECT_NEAR(blue[255], 0.75, 1e-6);
  mDevice->SetRGBCurve(1.0, nullptr);
  ZtVector red;
  red.SetString(ZtString(Stored("RLUT").c_str()));
  ASSERT_EQ(red.GetDim(), 256);
  // An exponent of 1.0 gives a straight line. Entry 128 is about 0.502; the calibration's red
  // curve would have about 0.125 there, so this also shows that the old curve was replaced.
  EXPECT_NEAR(red[128], 128.0 / 255.0, 1e-6);
}

TEST_F(ZtSornSimulatorDeviceTest, OpenAndCloseLeaveTheFiles) {
  mDevice->OpenStream();
  EXPECT_TRUE(mDevice->IsOpen());
  mDevice->CloseStream();
  EXPECT_FALSE(mDevice->IsOpen());
  // Has to be checked before Test, which stores brightness values and so creates the file.
  EXPECT_FALSE(std::filesystem::exists(ControlsPath()));
  mDevice->Test();
  EXPECT_FALSE(mDevice->IsOpen());
  EXPECT_EQ(Stored("Brightness"), "1.000000");  // the last of its four
  char name[16] = {};
  mDevice->ReadWrite("Name", nullptr, name, sizeof name);
  EXPECT_STREQ(name, "ZtSornDevice");
}

TEST_F(ZtSornSimulatorDeviceTest, NoSimulatedDisplayIsAnIOError) {
  // Emptied after the device was built; the accesses below still fail, since the display is looked
  // up again when a value is used.
  mHome.WriteFile("home/data/Zeltra/MonitorSimulation.txt", "");
  EXPECT_ZT_ERROR(mDevice->GetBrightness(), ZtErr::IOErr);
  EXPECT_ZT_ERROR(mDevice->WriteControl(3, 3), ZtErr::IOErr);
  mDevice->OpenStream();  // needs nothing
}

}  // namespace ztsornsimulatordevice_test
