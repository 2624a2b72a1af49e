/*
 * Drives the virtual measuring device plug-in through the module manager and checks its readings
 * against known light. A test writes a text description of a simulated display into a temporary
 * home folder, creates a device by name, opens it and measures RGB patches or, in the reflectance
 * modes, target colours. The expected values come from lcms2, from the tests' own display model or
 * from closed formulas. The description and the controls are files shared by the devices of one
 * test, and the device follows changes to them between readings without being opened again.
 * Opening matters for the state it restarts: the reading count and the noise sequence.
 */
#include <gtest/gtest.h>
#include <lcms2.h>

#include <array>
#include <cmath>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtDevices/ZtApplicationStruct.h"
#include "ZtDevices/ZtMeasDevice.h"
#include "ZtIO/ZtDebugStreamOutput.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtVector.h"
#include "ZtSystem/ZtGamma.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "ZtSystem/ZtMonitorSimulation.h"
#include "ZtTools/ZtModuleMgr.h"
#include "support/ZtExportedSymbols.h"
#include "support/ZtLcmsSimulatedProfileDisplay.h"
#include "support/ZtSyntheticDisplay.h"
#include "support/ZtTestKit.h"

namespace ztvirtualdevice_test {

const char* const kSRGB = zttest::kSRGBProfile;
// The white luminance in cd/m² that the lcms2 reference is built with and by which grid errors are
// divided. It has to equal the "Luminance = 120" that ProfileDisplay writes as text.
constexpr double kLuminance = 120.0;

// Wraps the keys in the smallest complete description: display 0 points to a section called
// Screen. The closing brace follows the body directly, so the body must end with a newline.
std::string Section(const std::string& body) {
  return "Display0 = Screen\nScreen = \n{\n" + body + "}\n";
}

// Lines in extra land inside the same section, so each needs its own newline.
std::string ProfileDisplay(const std::string& extra = std::string()) {
  return Section(std::string("  Profile = \"") + kSRGB + "\"\n  Luminance = 120\n" + extra);
}

// A display of known primaries with a pure gamma response.
std::string GammaDisplay(const std::string& extra = std::string()) {
  // With gamma 2 and white at 100 cd/m² the expected light is easy to work out: a drive of 0.5
  // gives 0.25 of the light, a Y of 25. No black is set here; tests that need one add it through
  // extra.
  return Section(
      "  RedPrimary = \"0.64 0.33\"\n  GreenPrimary = \"0.30 0.60\"\n  BluePrimary = \"0.15 0.06\"\n"
      "  WhitePoint = \"0.3127 0.3290\"\n  Luminance = 100\n  Gamma = 2\n" +
      extra);
}

using LcmsReference = zttest::LcmsSimulatedProfileDisplay;

// Each test gets its own home folder, host record and loaded plug-in. The destructor body runs
// before the members are destroyed, so devices and manager are gone while the record and the
// folder still exist.
class ZtVirtualDeviceTest : public zttest::QuietTest {
 protected:
  // The order counts: the host record gets its stream and is handed to the manager before the
  // plug-in is loaded. DISPLAY is removed so that the outcome does not depend on an X server of
  // the machine running the tests.
  ZtVirtualDeviceTest() {
    mEnv.Unset("DISPLAY");
    // The plug-in's own error log goes to the captured host stream.
    mRecord.debugStream = ZtGetDebugOutputImpl();
    ZtModuleMgr::SetApplicationStruct(&mRecord);
    ZtModuleMgr::Instance()->LoadLibrary(ZtFileSpec(ZtString(ZT_VIRTUAL_DEVICE_PLUGIN)));
  }
  // Devices go back to the manager under the name that created them, before the manager itself is
  // deleted. The record pointer is cleared last, since mRecord ends with the fixture.
  ~ZtVirtualDeviceTest() override {
    for (ZtMeasDevice* d : mDevices) ZtModuleMgr::Instance()->DeleteObj("Virtual Device", d);
    ZtModuleMgr::DeleteInstance();
    ZtModuleMgr::SetApplicationStruct(nullptr);
  }

  // Replaces the whole description. It may be called while a device is open: the next reading or
  // opening then works from the new text.
  void Describe(const std::string& text) { mHome.WriteFile("home/data/Zeltra/MonitorSimulation.txt", text); }
  std::string DescriptionPath() const { return mHome.Path("home/data/Zeltra/MonitorSimulation.txt"); }
  std::string ControlsPath() const { return mHome.Path("home/data/Zeltra/MonitorSimulationControls.txt"); }
  // A control stays in force until it is written again, so a test that tries several has to put
  // each one back.
  void Control(const char* key, const std::string& value) {
    ZtMonitorSimulation().SetString(key, value.c_str(), 0);
  }

  // The device is not opened here, which lets tests query it or choose a mode first. The pointer
  // is kept for the destructor to delete; callers must not delete it themselves.
  ZtMeasDevice* NewDevice() {
    auto* device = static_cast<ZtMeasDevice*>(ZtModuleMgr::Instance()->CreateObj("Virtual Device"));
    mDevices.push_back(device);
    return device;
  }
  // One full reading in emission mode: RGB from 0 to 255 in, XYZ out, with Y in cd/m². The device
  // must be open and its description valid, or Measure throws.
  static ZtVector Read(ZtMeasDevice& device, double r, double g, double b) {
    ZtVector rgb(3, ZtSpace::RGB, r, g, b);
    device.Measure(rgb);
    ZtVector xyz;
    device.GetData(xyz);
    return xyz;
  }
  // The largest difference (relative to the white) between the device and
  // want over the 9 x 9 x 9 grid of RGBs.
  static double WorstOnGrid(ZtMeasDevice& device,
                            const std::function<std::array<double, 3>(const std::array<int, 3>&)>& want) {
    // Keeps the maximum over 729 patches and three components, so a test makes one comparison
    // instead of thousands.
    double worst = 0.0;
    for (int r = 0; r <= 8; ++r) {
      for (int g = 0; g <= 8; ++g) {
        for (int b = 0; b <= 8; ++b) {
          // Integer division keeps the levels whole: steps 0 to 8 give 0, 31, 63, 95, 127, 159,
          // 191, 223 and 255. Both ends of the range are included.
          const std::array<int, 3> rgb = {r * 255 / 8, g * 255 / 8, b * 255 / 8};
          const ZtVector xyz = Read(device, rgb[0], rgb[1], rgb[2]);
          const std::array<double, 3> expected = want(rgb);
          EXPECT_EQ(xyz.GetType(), ZtSpace::XYZ);
          for (int i = 0; i < 3; ++i)
            worst = std::max(worst, std::fabs(xyz[i] - expected[static_cast<size_t>(i)]) / kLuminance);
        }
      }
    }
    return worst;
  }
  static std::string Ask(ZtMeasDevice& device, const char* key, const char* in = nullptr) {
    // The buffer starts as an empty string, so a key that writes no answer is returned as "".
    char out[100] = "";
    device.ReadWrite(key, in, out, sizeof out);
    return out;
  }

  zttest::DebugCapture mCapture;
  // The manager is given the address of this record, so it has to outlive the loaded plug-in.
  ApplicationStruct mRecord{2, nullptr, nullptr, nullptr};
  zttest::ScopedEnv mEnv;
  zttest::TempHome mHome;
  std::vector<ZtMeasDevice*> mDevices;
};

// The queries come before Open, so name, supported modes and display index must be answered by a
// device that has not been opened.
TEST_F(ZtVirtualDeviceTest, AnswersItsKeys) {
  Describe(ProfileDisplay());
  ZtMeasDevice* device = NewDevice();
  EXPECT_EQ(Ask(*device, "Name"), "Virtual Device");
  for (const char* mode : {"1", "2", "5"}) EXPECT_EQ(Ask(*device, "SupportsMode", mode), "1") << mode;
  for (const char* mode : {"0", "3", "4", "6", "x"}) EXPECT_EQ(Ask(*device, "SupportsMode", mode), "0") << mode;
  for (const char* key : {"Lumimeter", "NeedsBlackCalibration", "NeedsWhiteCalibration"}) {
    EXPECT_EQ(Ask(*device, key), "0") << key;
  }
  EXPECT_FALSE(Ask(*device, "SerialNumber").empty());
  EXPECT_EQ(Ask(*device, "Display"), "0");
  EXPECT_EQ(Ask(*device, "Unknown"), "");
  // A new device starts in emission mode, which is why the emission tests never set one.
  EXPECT_EQ(device->GetMode(), ZtMeasDevice::kEmission);
  for (auto mode :
       {ZtMeasDevice::kSingleReflectance, ZtMeasDevice::kScanReflectance, ZtMeasDevice::kEmission}) {
    device->SetMode(mode);
    EXPECT_EQ(device->GetMode(), mode);
  }
  for (int mode : {0, 3, 4, 6}) {
    EXPECT_ZT_ERROR(device->SetMode(static_cast<ZtMeasDevice::Modes>(mode)), ZtErr::UndefProc) << mode;
  }
  // The refused modes leave the last accepted one in place.
  EXPECT_EQ(device->GetMode(), ZtMeasDevice::kEmission);
  EXPECT_ZT_ERROR(device->ReadWrite(nullptr, nullptr, nullptr, 0), ZtErr::ArgErr);

  device->Open();
  EXPECT_EQ(Ask(*device, "ReadingCount"), "0");
  Read(*device, 1, 2, 3);
  Read(*device, 4, 5, 6);
  EXPECT_EQ(Ask(*device, "ReadingCount"), "2");
  // Opening an already open device is allowed and starts the count again, from 2 back to 0.
  device->Open();
  EXPECT_EQ(Ask(*device, "ReadingCount"), "0");
}

// The sRGB profile is played without a card table, and the black of 0.5 cd/m² is passed to the
// reference as well. The limit of 1e-3 is relative to the white, so it stands for 0.12 cd/m².
TEST_F(ZtVirtualDeviceTest, MatchesLcmsOverSRGB) {
  LcmsReference lcms(kLuminance);
  ASSERT_TRUE(lcms.Ok());
  Describe(ProfileDisplay("  Black = 0.5\n"));
  ZtMeasDevice* device = NewDevice();
  device->Open();
  const double worst = WorstOnGrid(*device, [&](const std::array<int, 3>& rgb) {
    return lcms.Absolute({rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0}, 0.5);
  });
  EXPECT_LT(worst, 1e-3);
  EXPECT_NEAR(Read(*device, 255, 255, 255)[1], kLuminance + 0.5, 1e-3 * kLuminance);
}

TEST_F(ZtVirtualDeviceTest, LoadedTableMatchesLcmsAfterItsCurves) {
  LcmsReference lcms(kLuminance);
  ASSERT_TRUE(lcms.Ok());
  Describe(ProfileDisplay());
  // A table of its own per channel, written as the video card holds it.
  ZtMonitorMgr::Instance()->Init();
  ZtGamma* gamma = ZtGamma::New();
  // The arguments are the low ends, the high ends and the gammas per channel. They differ between
  // channels, so a mix-up of red, green and blue would show in the comparison.
  gamma->Fill(ZtVector(3, ZtSpace::RGB, 10.0, 0.0, 5.0), ZtVector(3, ZtSpace::RGB, 250.0, 230.0, 255.0),
              ZtVector(3, ZtSpace::RGB, 1.3, 0.8, 1.0));
  gamma->Set();
  std::vector<cmsToneCurve*> curves;
  for (int c = 0; c < 3; ++c) {
    // The entries are copied into lcms2 tone curves while the table still exists; gamma is deleted
    // right after the loop.
    std::vector<cmsUInt16Number> entries(256);
    for (int i = 0; i < 256; ++i) entries[static_cast<size_t>(i)] = gamma->GetValue(c, i);
    curves.push_back(cmsBuildTabulatedToneCurve16(nullptr, 256, entries.data()));
  }
  gamma->Delete();

  ZtMeasDevice* device = NewDevice();
  device->Open();
  const double worst = WorstOnGrid(*device, [&](const std::array<int, 3>& rgb) {
    std::array<double, 3> loaded{};
    for (size_t c = 0; c < 3; ++c) {
      // Multiplying by 257 spreads 8 bits over 16: 255 * 257 = 65535. Level i therefore falls
      // exactly on entry i of the 256, and no interpolation enters the reference.
      loaded[c] = cmsEvalToneCurve16(curves[c], static_cast<cmsUInt16Number>(rgb[c] * 257)) / 65535.0;
    }
    return lcms.Absolute(loaded);
  });
  // The lambda above evaluates these curves during the grid run, so they can be freed only once it
  // has returned.
  for (cmsToneCurve* curve : curves) cmsFreeToneCurve(curve);
  EXPECT_LT(worst, 1e-3);
}

// The sRGB tone curve over a black of its own: the road's realistic display,
// described by keys, reads as the tests' own model of it.
TEST_F(ZtVirtualDeviceTest, PlaysTheRealisticDisplay) {
  // The black adds to the luminance, so white reads 119.9 + 0.1 = 120 cd/m².
  Describe(
      Section("  RedPrimary = \"0.64 0.33\"\n  GreenPrimary = \"0.30 0.60\"\n  BluePrimary = \"0.15 0.06\"\n"
              "  WhitePoint = \"0.3200 0.3360\"\n  Gamma = sRGB\n  Luminance = 119.9\n  Black = 0.1\n"));
  ZtMeasDevice* device = NewDevice();
  device->Open();
  const zttest::SyntheticDisplay model;
  // Levels on both sides of the tone curve's linear part (below 10.3).
  const double patches[][3] = {{0, 0, 0},       {5, 5, 5},       {10, 10, 10}, {11, 11, 11},
                               {128, 128, 128}, {255, 255, 255}, {255, 0, 0},  {7, 64, 200}};
  // The tolerance has a relative and an absolute part, so it stays usable at black, where the
  // expected values are close to 0.
  for (const auto& p : patches) {
    const ZtVector expected = model.Measure(ZtVector(3, ZtSpace::RGB, p[0], p[1], p[2]));
    const ZtVector xyz = Read(*device, p[0], p[1], p[2]);
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(xyz[i], expected[i], 1e-9 * (1 + expected[i])) << p[0] << " " << p[1] << " " << p[2];
  }
  EXPECT_NEAR(Read(*device, 255, 255, 255)[1], 120.0, 1e-9);
  EXPECT_NEAR(Read(*device, 0, 0, 0)[1], 0.1, 1e-12);
}

TEST_F(ZtVirtualDeviceTest, GrayRampThroughAGamma22Table) {
  Describe(GammaDisplay());
  ZtMonitorMgr::Instance()->Init();
  ZtGamma* gamma = ZtGamma::New();
  gamma->Fill(ZtVector(3, ZtSpace::RGB, 0.0, 0.0, 0.0), ZtVector(3, ZtSpace::RGB, 255.0, 255.0, 255.0),
              ZtVector(3, ZtSpace::RGB, 2.2, 2.2, 2.2));
  gamma->Set();
  gamma->Delete();
  ZtMeasDevice* device = NewDevice();
  device->Open();
  for (int level : {0, 16, 64, 128, 200, 255}) {
    // Card: (level / 255)^2.2; display: gamma 2; white 100 cd/m² at D65.
    const double drive = std::pow(level / 255.0, 2.2);
    // The two curves multiply their exponents to 4.4. Level 128 gives a drive of about 0.2195 and
    // so a Y of about 4.82.
    const double Y = 100.0 * drive * drive;
    const ZtVector xyz = Read(*device, level, level, level);
    EXPECT_NEAR(xyz[1], Y, 0.01) << level;
    // X = Y * x / y and Z = Y * (1 - x - y) / y, because the grey keeps the chromaticity of the
    // white.
    EXPECT_NEAR(xyz[0], Y * 0.3127 / 0.3290, 0.01) << level;
    EXPECT_NEAR(xyz[2], Y * (1 - 0.3127 - 0.3290) / 0.3290, 0.02) << level;
  }
}

// A black of its own chromaticity: the black reads as that chromaticity at
// its luminance, and it adds to every colour, the white among them.
TEST_F(ZtVirtualDeviceTest, ABlackPointGivesTheBlackItsOwnChromaticity) {
  Describe(GammaDisplay("  Black = 0.4\n  BlackPoint = \"0.2600 0.2400\"\n"));
  ZtMeasDevice* device = NewDevice();
  device->Open();
  const ZtVector black = Read(*device, 0, 0, 0);
  EXPECT_NEAR(black[1], 0.4, 1e-12);
  // X / (X + Y + Z) is the chromaticity x. With Y 0.4 and y 0.24 the sum is about 1.667 and X
  // about 0.433.
  EXPECT_NEAR(black[0] / black.Sum(), 0.26, 1e-12);
  EXPECT_NEAR(black[1] / black.Sum(), 0.24, 1e-12);
  const ZtVector white = Read(*device, 255, 255, 255);
  EXPECT_NEAR(white[1], 100.4, 1e-9);
  // Taking off the measured black leaves the display's own white at 100 cd/m², still with its
  // described chromaticity.
  EXPECT_NEAR(white[0] - black[0], 100.0 * 0.3127 / 0.3290, 1e-6);
  EXPECT_NEAR(white[2] - black[2], 100.0 * (1 - 0.3127 - 0.3290) / 0.3290, 1e-6);
}

// The device is opened once; each control written afterwards has to show in the next reading.
// Without a controller key, gains and contrast scale the light itself rather than the signal.
TEST_F(ZtVirtualDeviceTest, FollowsControlsWrittenBetweenReadings) {
  Describe(GammaDisplay("  Black = 0.2\n"));
  ZtMeasDevice* device = NewDevice();
  device->Open();
  const ZtVector red = Read(*device, 255, 0, 0);
  const ZtVector white = Read(*device, 255, 255, 255);
  EXPECT_NEAR(white[1], 100.2, 1e-9);

  Control("RedGain", "0.5");
  const ZtVector halfRed = Read(*device, 255, 0, 0);
  // With no BlackPoint the black shares the white's chromaticity, so its XYZ is the white reading
  // times 0.2 / 100.2. The gain halves the red light above that black, while the black stays
  // whole.
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(halfRed[i] - 0.2 * white[i] / 100.2, (red[i] - 0.2 * white[i] / 100.2) / 2, 1e-9);

  Control("RedGain", "1.0");
  Control("Brightness", "0.8");
  Control("Contrast", "0.5");
  // Contrast acts on the light above black and brightness on the sum: 0.8 * (50 + 0.2) = 40.16.
  EXPECT_NEAR(Read(*device, 255, 255, 255)[1], 0.8 * (0.5 * 100.0 + 0.2), 1e-9);

  Control("Brightness", "1.0");
  Control("Contrast", "1.0");
  Control("Matrix", "0 1 0 1 0 0 0 0 1");  // red and green swapped
  const ZtVector swapped = Read(*device, 255, 0, 0);
  // The identity matrix is written back before green is read, so this is the plain green, and the
  // LUT step below starts without a swap.
  const ZtVector green = [&] {
    Control("Matrix", "1 0 0 0 1 0 0 0 1");
    return Read(*device, 0, 255, 0);
  }();
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(swapped[i], green[i], 1e-9);

  // The display LUTs a calibration stores: half drive, a quarter of the light.
  std::string lut;
  for (int i = 0; i < 256; ++i) lut += ZtFormat(" %f", 0.5 * i / 255.0);
  for (const char* key : {"RLUT", "GLUT", "BLUT"}) Control(key, lut);
  // Full drive ends at 0.5, gamma 2 makes that 0.25 of 100 cd/m², and the black of 0.2 comes on
  // top: 25.2. The tolerance is wider because the table is written with six decimals.
  EXPECT_NEAR(Read(*device, 255, 255, 255)[1], 25.2, 1e-4);
}

// A display behind the Sorn board: its gains and contrast scale the signal
// of the display LUTs before the gamma 2 response, neutral at 0.5, and the
// brightness is the backlight, (1 + b) / 2 of the full light for the black
// too. Unset controls leave the display as it is.
TEST_F(ZtVirtualDeviceTest, ABoardsControlsActAsTheBoardAppliesThem) {
  Describe(GammaDisplay("  Black = 0.2\n  Controller = Sorn\n"));
  ZtMeasDevice* device = NewDevice();
  device->Open();
  const ZtVector red = Read(*device, 255, 0, 0);
  EXPECT_NEAR(Read(*device, 255, 255, 255)[1], 100.2, 1e-9);
  // Writing the neutral values explicitly must read the same as leaving the controls unset, which
  // was measured just above.
  for (const char* key : {"RedGain", "GreenGain", "BlueGain", "Contrast"}) Control(key, "0.5");
  Control("Brightness", "1.0");
  EXPECT_NEAR(Read(*device, 255, 255, 255)[1], 100.2, 1e-9);

  const ZtVector black = Read(*device, 0, 0, 0);
  struct Case {
    const char* key;
    const char* value;
    double drive;  // red's signal into the gamma 2 response, at red 255
    double light;  // the backlight's share
  };
  // The drive is the control divided by its neutral 0.5: 0.4 gives 0.8, and 0.75 would give 1.5
  // but is held at 1. For brightness the share is (1 + b) / 2, so 0.6 gives 0.8.
  const Case cases[] = {{"RedGain", "0.4", 0.8, 1.0},
                        {"RedGain", "0.75", 1.0, 1.0},  // the signal stops at full drive
                        {"Contrast", "0.25", 0.5, 1.0},
                        {"Brightness", "0.0", 1.0, 0.5},
                        {"Brightness", "0.6", 1.0, 0.8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.value);
    Control(c.key, c.value);
    const ZtVector xyz = Read(*device, 255, 0, 0);
    for (int i = 0; i < 3; ++i) {
      // The drive is squared by the gamma 2 response and touches just the light above black, while
      // the backlight scales both. RedGain 0.4 leaves 0.64 of the red light plus the full black.
      const double expected = c.light * ((red[i] - black[i]) * c.drive * c.drive + black[i]);
      EXPECT_NEAR(xyz[i], expected, 1e-9) << i;
    }
    // Back to neutral, so that the cases do not add up. Brightness is neutral at 1.0, the others
    // at 0.5.
    Control(c.key, c.key == std::string("Brightness") ? "1.0" : "0.5");
  }

  // After the display LUTs: half the table's signal at gain 0.25.
  std::string lut;
  for (int i = 0; i < 256; ++i) lut += ZtFormat(" %f", i / 255.0);
  Control("RLUT", lut);
  Control("RedGain", "0.25");
  // The table passes red 255 on as 1.0, the gain of 0.25 halves it to 0.5, and gamma 2 leaves a
  // quarter of the light.
  EXPECT_NEAR(Read(*device, 255, 0, 0)[1], (red[1] - black[1]) * 0.25 + black[1], 1e-4);
}

// Two devices read in turn must agree exactly, so each keeps its own noise sequence started from
// the seed. A sequence shared between them would give the two different values.
TEST_F(ZtVirtualDeviceTest, SeededNoiseRepeatsWithTheStatedSpread) {
  Describe(GammaDisplay("  Noise = 0.01\n  NoiseSeed = 7\n"));
  ZtMeasDevice* first = NewDevice();
  ZtMeasDevice* second = NewDevice();
  first->Open();
  second->Open();
  const int n = 400;
  double sum = 0.0, sum2 = 0.0;
  for (int i = 0; i < n; ++i) {
    const ZtVector a = Read(*first, 255, 255, 255);
    const ZtVector b = Read(*second, 255, 255, 255);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(a[k], b[k]);
    const double relative = a[1] / 100.0 - 1.0;
    sum += relative;
    sum2 += relative * relative;
  }
  const double mean = sum / n;
  // The standard deviation from running sums: the root of the mean square less the squared mean.
  // For 400 normally distributed readings the limits below are about four standard errors wide.
  const double spread = std::sqrt(sum2 / n - mean * mean);
  EXPECT_NEAR(spread, 0.01, 0.0015);
  EXPECT_NEAR(mean, 0.0, 0.002);
  EXPECT_EQ(Ask(*first, "ReadingCount"), std::to_string(n));
}

TEST_F(ZtVirtualDeviceTest, BadInputIsRefusedAndNothingIsCounted) {
  // The device is created before any description exists; one is needed only from Open on.
  ZtMeasDevice* device = NewDevice();
  Describe(GammaDisplay());
  device->Open();
  // One good reading, so that the count of 1 checked after each failure shows neither an increase
  // nor a reset.
  Read(*device, 1, 1, 1);

  ZtVector lab(3, ZtSpace::Lab, 50.0, 0.0, 0.0);
  EXPECT_ZT_ERROR(device->Measure(lab), ZtErr::ArgErr);
  ZtVector empty;
  EXPECT_ZT_ERROR(device->Measure(empty), ZtErr::ArgErr);

  struct Case {
    const char* name;
    std::string description;
    const char* control;  // a control written before the reading, or none
    const char* value;
    const char* reset;  // and afterwards: no card table, the board's neutral gain
    unsigned long code;
  };
  // Each case spoils one thing and names the error it must raise. A display index that is not
  // described is an IOErr; a described display with an unusable value is a FormatErr. The "not a
  // profile" case names the description file itself, which exists but holds no profile.
  const Case cases[] = {
      {"no display 0", "Display1 = Screen\nScreen = \n{\n  Luminance = 1\n}\n", nullptr, nullptr, nullptr,
       ZtErr::IOErr},
      {"no luminance", Section("  Profile = \"" + std::string(kSRGB) + "\"\n"), nullptr, nullptr, nullptr,
       ZtErr::FormatErr},
      {"bad gamma",
       Section("  RedPrimary = \"0.64 0.33\"\n  GreenPrimary = \"0.3 0.6\"\n"
               "  BluePrimary = \"0.15 0.06\"\n  WhitePoint = \"0.31 0.33\"\n"
               "  Luminance = 100\n  Gamma = \"2 x\"\n"),
       nullptr, nullptr, nullptr, ZtErr::FormatErr},
      {"missing primary", Section("  WhitePoint = \"0.31 0.33\"\n  Luminance = 100\n  Gamma = 2\n"), nullptr,
       nullptr, nullptr, ZtErr::FormatErr},
      {"missing profile", Section("  Profile = /nonexistent/x.icc\n  Luminance = 100\n"), nullptr, nullptr,
       nullptr, ZtErr::FormatErr},
      {"not a profile", Section("  Profile = \"" + DescriptionPath() + "\"\n  Luminance = 100\n"), nullptr,
       nullptr, nullptr, ZtErr::FormatErr},
      {"card not hex", GammaDisplay(), "VideoCardGamma", "zz", "", ZtErr::FormatErr},
      {"unknown controller", GammaDisplay("  Controller = Other\n"), nullptr, nullptr, nullptr,
       ZtErr::FormatErr},
      {"card record short", GammaDisplay(), "VideoCardGamma", "0000000000030100000", "", ZtErr::FormatErr},
      {"board gain not a number", GammaDisplay("  Controller = Sorn\n"), "RedGain", "half", "0.5",
       ZtErr::FormatErr},
      {"black point of one number", GammaDisplay("  Black = 0.4\n  BlackPoint = 0.3\n"), nullptr, nullptr,
       nullptr, ZtErr::FormatErr},
      {"black point at y 0", GammaDisplay("  Black = 0.4\n  BlackPoint = \"0.3 0\"\n"), nullptr, nullptr,
       nullptr, ZtErr::FormatErr},
  };
  for (const Case& c : cases) {
    Describe(c.description);
    if (c.control) Control(c.control, c.value);
    // The copies are taken after the case has written its files and before the device reads them,
    // so a difference afterwards could come only from the device.
    const std::string description = zttest::ReadFile(DescriptionPath());
    const std::string controls = zttest::ReadFile(ControlsPath());
    ZtVector rgb(3, ZtSpace::RGB, 1.0, 2.0, 3.0);
    // Measure comes first, on the device opened before the loop: it has to notice the changed
    // files by itself. Open must then fail with the same code and leave the count alone.
    EXPECT_EQ(zttest::ErrorCode([&] { device->Measure(rgb); }), c.code) << c.name;
    EXPECT_EQ(zttest::ErrorCode([&] { device->Open(); }), c.code) << c.name;
    EXPECT_EQ(Ask(*device, "ReadingCount"), "1") << c.name;
    // The simulation files are only read.
    EXPECT_EQ(zttest::ReadFile(DescriptionPath()), description) << c.name;
    EXPECT_EQ(zttest::ReadFile(ControlsPath()), controls) << c.name;
    // The next case replaces the description but not the controls, so a bad control left here
    // would make later cases fail for the wrong reason.
    if (c.control) Control(c.control, c.reset);
  }

  // Another display index: the second described display, or none.
  Describe(GammaDisplay() + "Display1 = Screen\n");
  // A value in the input argument sets the index. Index 2 is accepted here too and fails at Open,
  // where no such display is described, while text that is no number is refused at once.
  device->ReadWrite("Display", "1", nullptr, 0);
  EXPECT_EQ(Ask(*device, "Display"), "1");
  device->Open();
  device->ReadWrite("Display", "2", nullptr, 0);
  EXPECT_ZT_ERROR(device->Open(), ZtErr::IOErr);
  EXPECT_ZT_ERROR(device->ReadWrite("Display", "x", nullptr, 0), ZtErr::ArgErr);
}

// Reflectance: the target colour read back as Lab relative to D50, checked
// against lcms2's cmsXYZ2Lab of the same colour.
ZtVector LcmsLab(const ZtVector& xyz) {
  // The device uses a scale with white at Y = 100, lcms2 one with white at Y = 1.
  const cmsCIEXYZ in{xyz[0] / 100.0, xyz[1] / 100.0, xyz[2] / 100.0};
  cmsCIELab lab;
  cmsXYZ2Lab(cmsD50_XYZ(), &lab, &in);
  return ZtVector(3, ZtSpace::Lab, lab.L, lab.a, lab.b);
}

TEST_F(ZtVirtualDeviceTest, ReflectanceAnswersTheTargetAsD50Lab) {
  Describe(GammaDisplay());
  ZtMeasDevice* device = NewDevice();
  // The D50 white itself, a strong red, a blue, a dark colour and black. In the last two each
  // component is below 0.008856 of the white, where Lab follows its straight line instead of the
  // cube root.
  const ZtVector targets[] = {
      ZtVector(3, ZtSpace::XYZ, 96.42, 100.0, 82.49), ZtVector(3, ZtSpace::XYZ, 41.24, 21.26, 1.93),
      ZtVector(3, ZtSpace::XYZ, 18.0, 25.0, 40.0),    ZtVector(3, ZtSpace::XYZ, 0.5, 0.4, 0.3),
      ZtVector(3, ZtSpace::XYZ, 0.0, 0.0, 0.0),
  };
  for (auto mode : {ZtMeasDevice::kSingleReflectance, ZtMeasDevice::kScanReflectance}) {
    device->SetMode(mode);
    device->Open();
    for (const ZtVector& target : targets) {
      // Measure gets a copy, so the target stays unchanged for the reference.
      ZtVector patch = target;
      device->Measure(patch);
      ZtVector lab;
      device->GetData(lab);
      ASSERT_EQ(lab.GetType(), ZtSpace::Lab);
      const ZtVector want = LcmsLab(target);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(lab[i], want[i], 1e-6) << mode << " " << target[1] << " " << i;
    }
  }
  // A target of another type goes through the colour conversion first; a
  // Lab target comes back as it is.
  ZtVector lab(3, ZtSpace::Lab, 62.5, -20.0, 33.0);
  device->Measure(lab);
  ZtVector read;
  device->GetData(read);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(read[i], lab[i], 1e-9) << i;
  ZtVector cmyk(4, ZtSpace::CMYK, 40.0, 0.0, 0.0, 10.0);
  device->Measure(cmyk);
  device->GetData(read);
  // The reference uses the project's own CMYK conversion, so this checks the route through XYZ and
  // not the conversion itself; the a* bounds below are the independent check.
  const ZtVector want = LcmsLab(ZtColorConversion(ZtSpace::XYZ, cmyk));
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(read[i], want[i], 1e-6) << i;
  EXPECT_GT(read[1], -60.0);
  EXPECT_LT(read[1], -5.0);  // cyan ink: negative a*
  // Opening for the second mode restarted the count, so it covers one pass over the five targets
  // plus the Lab and CMYK ones: 7.
  EXPECT_EQ(Ask(*device, "ReadingCount"), std::to_string(std::size(targets) + 2));
}

// The noise and seed of the description apply to the reflectance readings
// too, on X, Y and Z before the Lab conversion.
TEST_F(ZtVirtualDeviceTest, ReflectanceCarriesTheSeededNoise) {
  Describe(GammaDisplay("  Noise = 0.02\n  NoiseSeed = 11\n"));
  ZtMeasDevice* device = NewDevice();
  device->SetMode(ZtMeasDevice::kSingleReflectance);
  const ZtVector target(3, ZtSpace::XYZ, 30.0, 30.0, 30.0);
  const auto readings = [&] {
    // Opening again restarts the noise from the seed, which is what makes the second series equal
    // the first.
    device->Open();
    std::vector<ZtVector> values;
    for (int i = 0; i < 300; ++i) {
      ZtVector patch = target;
      device->Measure(patch);
      ZtVector lab;
      device->GetData(lab);
      values.push_back(lab);
    }
    return values;
  };
  const std::vector<ZtVector> first = readings();
  const std::vector<ZtVector> again = readings();
  double sum = 0.0, sum2 = 0.0;
  for (size_t i = 0; i < first.size(); ++i) {
    for (int k = 0; k < 3; ++k) ASSERT_EQ(first[i][k], again[i][k]) << i;
    // Y alone sets L*: the relative noise of Y, taken back from L*.
    const double y = 100.0 * std::pow((first[i][0] + 16.0) / 116.0, 3.0);
    const double relative = y / 30.0 - 1.0;
    sum += relative;
    sum2 += relative * relative;
  }
  const double n = static_cast<double>(first.size());
  EXPECT_NEAR(std::sqrt(sum2 / n - (sum / n) * (sum / n)), 0.02, 0.003);
  EXPECT_NEAR(sum / n, 0.0, 0.004);
}

// A colour with no components or with type 0 cannot be converted to XYZ, so it is refused and not
// counted.
TEST_F(ZtVirtualDeviceTest, ReflectanceRefusesColoursWithoutXYZ) {
  Describe(GammaDisplay());
  ZtMeasDevice* device = NewDevice();
  device->SetMode(ZtMeasDevice::kScanReflectance);
  device->Open();
  ZtVector empty;
  EXPECT_ZT_ERROR(device->Measure(empty), ZtErr::ArgErr);
  ZtVector untyped(3, 0, 1.0, 2.0, 3.0);
  EXPECT_ZT_ERROR(device->Measure(untyped), ZtErr::ArgErr);
  EXPECT_EQ(Ask(*device, "ReadingCount"), "0");
  // Without a described display there is nothing to open or measure.
  Describe("Display1 = Screen\nScreen = \n{\n  Luminance = 1\n}\n");
  ZtVector xyz(3, ZtSpace::XYZ, 10.0, 10.0, 10.0);
  // The device is still open from before, yet the reading fails because display 0 is no longer
  // described. As no reading has succeeded since Open, GetData has nothing to return.
  EXPECT_ZT_ERROR(device->Measure(xyz), ZtErr::IOErr);
  EXPECT_ZT_ERROR(device->GetData(xyz), ZtErr::NoMeasurementData);
}

// The whole list is compared, so one further exported symbol fails the test as surely as a missing
// one. Where the listing tool cannot be started the test is skipped.
TEST_F(ZtVirtualDeviceTest, ExportsOnlyTheEntryFunctions) {
  bool started = false;
  const std::vector<std::string> names = zttest::OwnExportedSymbols(ZT_VIRTUAL_DEVICE_PLUGIN, &started);
  if (!started) ZT_SKIP_WITHOUT_TOOL() << "nm could not be run";
  EXPECT_EQ(names, (std::vector<std::string>{"InitPlugin", "RegisterModules", "UnRegisterModules"}));
}

}  // namespace ztvirtualdevice_test
