/*
 * Drives the device manager singleton against simulated instruments and checks how it lists,
 * opens, calibrates, corrects, searches and remembers devices. A test usually sets the wanted
 * modes or a device name, opens the device, and works on the returned correction layer until it is
 * closed. The host records instrument events and application messages, and most expectations are
 * counts or texts taken from these records. Events pile up during a test, so some checks compare
 * against a count taken earlier. The corrections come from a second singleton, which the fixture
 * fills through AddCorrection.
 */
#include "ZtDevices/ZtMeasDeviceMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZtAppClasses/ZtApplication.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorType.h"
#include "ZtData/ZtDataBase.h"
#include "ZtDevices/ZtCorrectedMeasDevice.h"
#include "ZtDevices/ZtLumimeter2ColorimeterDevice.h"
#include "ZtDevices/ZtMeasureCorrection.h"
#include "ZtMath/ZtVector.h"
#include "support/ZtDeviceHost.h"
#include "support/ZtTestKit.h"

namespace ztmeasdevicemgr_test {

using Modes = std::vector<int>;

// Inserting at the current count appends, so the order of the wanted modes is kept; the manager
// takes the first one as its default mode.
ZtArray<ZtMeasDevice::Modes> ModeList(const Modes& modes) {
  ZtArray<ZtMeasDevice::Modes> list;
  for (int m : modes) list.Insert(list.GetCount(), static_cast<ZtMeasDevice::Modes>(m));
  return list;
}

std::vector<std::string> Strings(const ZtList<ZtString>& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.GetCount(); ++i) out.emplace_back(list[i].c_str());
  return out;
}

// An in-process instrument with a given name that asks for both
// calibrations (the white one unless "Calibrated").
class StandIn : public ZtMeasDevice {
 public:
  // Only the pointer to the name is stored, so the text must outlive the object; the tests pass
  // string literals.
  StandIn(const char* name, bool calibrated) : mName(name), mCalibrated(calibrated) {}
  void Open() override {}
  void Close() override { ++closed; }
  Modes GetMode() override { return kEmission; }
  void BlackCalibration() override { ++black; }
  void WhiteCalibration() override { ++white; }
  void Measure(ZtVectorData&) override {}
  void GetData(ZtVectorData& data) override { data = ZtVector(3, ZtSpace::XYZ, 1, 1, 1); }
  void ReadWrite(const char* key, const char* in, char* out, long size) override {
    const std::string k = key;
    if (k == "Name") return ZtMeasDeviceAnswer(mName, out, size);
    // Both calibrations are asked for in every case, so "Calibrated" alone decides whether the
    // white one is run.
    if (k == "NeedsBlackCalibration" || k == "NeedsWhiteCalibration")
      return ZtMeasDeviceAnswer("1", out, size);
    if (k == "Calibrated") return ZtMeasDeviceAnswer(mCalibrated ? "1" : "0", out, size);
    ZtMeasDevice::ReadWrite(key, in, out, size);
  }
  int black = 0, white = 0, closed = 0;

 private:
  const char* mName;
  bool mCalibrated;
};

constexpr const char* kMeter = "Test Calibrating Meter";

class ZtMeasDeviceMgrTest : public zttest::QuietTest {
 protected:
  ZtMeasDeviceMgrTest() {
    // mHost is built before this body runs, so its home directory is there to take the file. The
    // simulated screen has a luminance of 100, which is why full white on the Virtual Device later
    // reads Y near 100.
    mHost.Home().WriteFile("home/data/Zeltra/MonitorSimulation.txt",
                           "Display0 = Screen\nScreen = \n{\n  RedPrimary = \"0.64 0.33\"\n"
                           "  GreenPrimary = \"0.30 0.60\"\n  BluePrimary = \"0.15 0.06\"\n"
                           "  WhitePoint = \"0.3127 0.3290\"\n  Luminance = 100\n  Gamma = 2\n}\n");
  }

  // Asks for the instance on each call instead of keeping a pointer, because the settings test
  // deletes the manager and goes on with a new one.
  ZtMeasDeviceMgr& Mgr() { return *ZtMeasDeviceMgr::Instance(); }
  ZtMeasureCorrection& Corrections() { return *ZtMeasureCorrection::Instance(); }
  // A software correction entry.
  int AddCorrection(const char* device, const char* display, const char* serial = "") {
    // Device, display and serial are joined into the entry's name, so that entries for the same
    // display stay apart: "eye-one pro-Lab123" and "eye-one-Lab".
    const int i = Corrections().NewCorrection(ZtString(device) + "-" + display + serial);
    Corrections().SetValue(i, "Device", device);
    Corrections().SetValue(i, "Display", display);
    if (*serial) Corrections().SetValue(i, "DeviceSerial", serial);
    return i;
  }
  // Shows XYZ 50, 50, 50 and returns the X read back. The tests rely on an uncorrected kMeter
  // giving 50 here, so a matrix that doubles X gives 100.
  static double X(ZtMeasDevice* device) {
    ZtVector v(3, ZtSpace::XYZ, 50, 50, 50);
    device->Measure(v);
    device->GetData(v);
    return v[0];
  }
  // Keeps the order of sending, so one comparison checks the number, the wording and the sequence
  // of the prompts.
  std::vector<std::pair<long, std::string>> Boxes() const {
    std::vector<std::pair<long, std::string>> boxes;
    for (const auto& m : mHost.SentOf(ZtInfoBox)) boxes.emplace_back(m.data, m.text);
    return boxes;
  }

  zttest::DeviceHost mHost{{zttest::DeviceHost::TestInstrumentsPlugin(), ZT_VIRTUAL_DEVICE_PLUGIN}};
};

// --- The device list ----------------------------------------------------------------------

TEST_F(ZtMeasDeviceMgrTest, ListsTheDevicesThatSupportAWantedMode) {
  // Limits this meter to mode 4, so that it drops out of the list for {2} and is the only one left
  // for {4}.
  mHost.Configure("Test Lumimeter", "Modes", "4");
  struct Case {
    Modes wanted;
    std::vector<std::string> listed;
  };
  const std::vector<std::string> all = {"eye-one display 3", "Spyder 4",      "Test Broken Meter", kMeter,
                                        "Test Lumimeter",    "Virtual Device"};
  // One supported mode out of the wanted ones is enough: {4, 2} lists all six, although the
  // lumimeter lacks 2 and the Virtual Device lacks 4. An empty list filters nothing.
  const Case cases[] = {
      {{}, all},
      {{2}, {"eye-one display 3", "Spyder 4", "Test Broken Meter", kMeter, "Virtual Device"}},
      {{4}, {"Test Lumimeter"}},
      {{4, 2}, all},
      {{5}, {"Virtual Device"}},
  };
  for (const Case& c : cases) {
    Mgr().SetModes(ModeList(c.wanted));
    EXPECT_EQ(Strings(Mgr().GetDeviceNameList()), c.listed) << c.wanted.size();
    EXPECT_EQ(Mgr().GetDeviceCount(), static_cast<int>(c.listed.size()));
  }
  // Starts with a text, so the check shows that an index out of range empties the string instead
  // of leaving it untouched.
  ZtString name = "x";
  Mgr().GetDeviceInfo(99, name);
  EXPECT_EQ(name, ZtString());
  Mgr().GetDeviceInfo(-1, name);
  EXPECT_EQ(name, ZtString());
}

TEST_F(ZtMeasDeviceMgrTest, NoWantedModesCreateNoObject) {
  // Without a filter the six names can be counted without creating an instrument, so no event may
  // be recorded.
  Mgr().SetModes(ModeList({}));
  EXPECT_EQ(Mgr().GetDeviceCount(), 6);
  EXPECT_TRUE(mHost.Events().empty());
  Mgr().SetModes(ModeList({2}));
  // Filtering needs an answer from the instruments themselves, so an object is created for the
  // question; the single "Delete" shows that it is freed afterwards.
  Mgr().GetDeviceCount();
  EXPECT_EQ(mHost.Count(kMeter, "Delete"), 1);
}

// --- Opening ------------------------------------------------------------------------------

TEST_F(ZtMeasDeviceMgrTest, TwoOpeningsShareOneLayerAndNeedTwoCloses) {
  Mgr().SetDevice(kMeter);
  ZtMeasDevice* first = Mgr().OpenDevice(false);
  ZtMeasDevice* second = Mgr().OpenDevice(false);
  EXPECT_EQ(first, second);
  EXPECT_NE(dynamic_cast<ZtCorrectedMeasDevice*>(first), nullptr);
  // The layer is shared, yet each opening is passed on to the instrument.
  EXPECT_EQ(mHost.Count(kMeter, "Open"), 2);
  EXPECT_EQ(Mgr().GetDeviceModuleName(first), ZtString(kMeter));
  EXPECT_FALSE(Mgr().IsCalibrated(first));

  Mgr().CloseDevice(first);
  // The first close only gives back one of the two openings; the instrument must stay open for the
  // other holder.
  EXPECT_EQ(mHost.Count(kMeter, "Close"), 0);
  Mgr().CloseDevice(second);
  // At least one close is asked for, not exactly one, whereas the object must be deleted exactly
  // once.
  EXPECT_GE(mHost.Count(kMeter, "Close"), 1);
  EXPECT_EQ(mHost.Count(kMeter, "Delete"), 1);
  // The pointer serves only as a search key here; with its entry gone the name is empty.
  EXPECT_EQ(Mgr().GetDeviceModuleName(first), ZtString());
  Mgr().CloseDevice(nullptr);
}

TEST_F(ZtMeasDeviceMgrTest, ALaterCalibratedOpeningCalibratesOnce) {
  Mgr().SetDevice(kMeter);
  ZtMeasDevice* device = Mgr().OpenDevice(false);
  EXPECT_EQ(mHost.Count(kMeter, "Black"), 0);
  // The device was opened uncalibrated, so this opening calibrates it. The next one finds it
  // calibrated and must neither calibrate nor prompt again.
  Mgr().OpenDevice(true);
  Mgr().OpenDevice(true);
  EXPECT_EQ(mHost.Count(kMeter, "Black"), 1);
  EXPECT_EQ(mHost.Count(kMeter, "White"), 1);
  EXPECT_TRUE(Mgr().IsCalibrated(device));
  // The black prompt has to come before the white one, each exactly once despite the three
  // openings.
  const std::vector<std::pair<long, std::string>> prompts = {
      {86, "Please place the device on an opaque surface."},
      {87, "Please place the device on the white reference."}};
  EXPECT_EQ(Boxes(), prompts);
}

TEST_F(ZtMeasDeviceMgrTest, CalibrationPromptsFollowTheDeviceName) {
  struct Case {
    const char* name;
    bool calibrated;
    std::vector<std::pair<long, std::string>> prompts;
  };
  const char* const opaque = "Please place the device on an opaque surface.";
  const char* const whiteRef = "Please place the device on the white reference.";
  // The name selects one prompt at a time and the rest stay general: ColorMunki changes only the
  // white prompt, the first three only the black one. Special texts carry 0 instead of 86 or 87.
  // Plain "datacolor" does not get the text of "datacolor 1005", and being calibrated it skips the
  // white step altogether.
  const Case cases[] = {
      {"datacolor 1005", false, {{0, "Please place the device on the black reference."}, {87, whiteRef}}},
      {"Display Color Analyzer CA-210",
       false,
       {{0, "Please set the pointing ring to the \"0-CAL\" position."}, {87, whiteRef}}},
      {"TORVIK", false, {{0, "Please set the TORVIK into calibration position."}, {87, whiteRef}}},
      {"ColorMunki", false, {{86, opaque}, {0, "Please turn the device dialer into calibration position."}}},
      {"datacolor", true, {{86, opaque}}},
  };
  for (const Case& c : cases) {
    // Messages add up over the loop, so the prompts of the previous case must go before the next
    // comparison.
    mHost.ClearSent();
    auto* device = new StandIn(c.name, c.calibrated);
    // The layer is built by hand and never opened through the manager; CalibrateDevice works on it
    // all the same. The counters are read before the layer is deleted.
    auto* layer = new ZtMeasDeviceLayer(device);
    Mgr().CalibrateDevice(layer);
    EXPECT_EQ(Boxes(), c.prompts) << c.name;
    EXPECT_EQ(device->black, 1) << c.name;
    EXPECT_EQ(device->white, c.calibrated ? 0 : 1) << c.name;
    layer->Delete();
  }
  Mgr().CalibrateDevice(nullptr);
}

TEST_F(ZtMeasDeviceMgrTest, ALuminanceMeterIsWrapped) {
  Mgr().SetDevice("Test Lumimeter");
  auto* layer = dynamic_cast<ZtCorrectedMeasDevice*>(Mgr().OpenDevice(false));
  ASSERT_NE(layer, nullptr);
  // The order of wrapping is correction layer outside, luminance adapter inside it, so that
  // corrections act on full XYZ values.
  EXPECT_NE(dynamic_cast<ZtLumimeter2ColorimeterDevice*>(layer->GetDevice()), nullptr);
  ZtVector v(3, ZtSpace::XYZ, 96.42, 100, 82.49);
  layer->Measure(v);
  layer->GetData(v);
  EXPECT_NEAR(v[1], 40.0, 1e-9);
  // The meter supplies only Y = 40; X comes from the colour shown, 96.42/100 of Y, which is
  // 38.568.
  EXPECT_NEAR(v[0], 40 * 0.9642, 1e-3);
}

TEST_F(ZtMeasDeviceMgrTest, TheModeIsTheFirstWantedOneWhenUnset) {
  Mgr().SetModes(ModeList({4, 2}));
  Mgr().SetDevice(kMeter);
  Mgr().OpenDevice(false);
  // SetMode was never called, so the opening uses the first wanted mode, 4, although 2 is wanted
  // as well.
  EXPECT_EQ(mHost.Count(kMeter, "Mode4"), 1);
}

// An empty key marks a device that is not configured because it does not exist; no object is
// created for it, so no "Delete" is expected either.
struct FailureCase {
  const char* what;
  const char* device;
  const char* key;
  const char* value;
  unsigned long code;
};

// No entry remains and the instrument is freed.
TEST_F(ZtMeasDeviceMgrTest, OpeningFailuresFreeTheDevice) {
  // The instrument's own open error decides the code: 43 becomes MeasDeviceNotFound, while 2
  // becomes UnexpectedErr and keeps the instrument's text. The settings of a case stay in force
  // afterwards, and the GetDevice checks below build on that.
  const FailureCase cases[] = {
      {"open fails", "Test Broken Meter", "OpenError", "43", ZtErr::MeasDeviceNotFound},
      {"open fails with code 2", "Test Broken Meter", "OpenError", "2", ZtErr::UnexpectedErr},
      {"not registered", "No Such Meter", "", "", ZtErr::MeasDeviceNotFound},
      {"calibration fails", kMeter, "FailBlack", "1", ZtErr::CalibrationFailed},
  };
  for (const FailureCase& c : cases) {
    if (*c.key) mHost.Configure(c.device, c.key, c.value);
    Mgr().SetDevice(c.device);
    // The broken meter occurs in two cases and its events add up, so only the difference to this
    // count belongs to the current case.
    const int deleted = mHost.Count(c.device, "Delete");
    const ZtError error = zttest::ErrorOf([&] { Mgr().OpenDevice(true); });
    EXPECT_EQ(error.GetErr(), c.code) << c.what;
    EXPECT_EQ(mHost.Count(c.device, "Delete") - deleted, *c.key ? 1 : 0) << c.what;
    if (c.code == ZtErr::UnexpectedErr) {
      EXPECT_NE(std::string(error.what()).find("Instrument unplugged"), std::string::npos);
    }
  }
  EXPECT_GE(mHost.Count(kMeter, "Close"), 1);  // by the failed calibration

  // GetDevice turns the failure into null, or passes it on.
  zttest::ScopedDebugLevel debug(1);
  // Catches the debug text, which is the only trace of the reason when GetDevice returns null.
  zttest::DebugCapture capture;
  Mgr().SetDevice(kMeter);
  EXPECT_EQ(Mgr().GetDevice("Test Broken Meter", false, false), nullptr);
  EXPECT_NE(capture.Text().find("ZtMeasDeviceMgr: GetDevice failed ("), std::string::npos);
  // UnexpectedErr follows from the "OpenError" of 2 left by the second case above; changing the
  // order of the cases changes this code.
  EXPECT_ZT_ERROR(Mgr().GetDevice("Test Broken Meter", false, true), ZtErr::UnexpectedErr);
  // Asking for another device by name must not change the chosen one, even when that fails.
  EXPECT_EQ(Mgr().GetDeviceName(), ZtString(kMeter));
}

// A calibration failing on an open device closes it; its entry stays.
TEST_F(ZtMeasDeviceMgrTest, ACalibrationFailureOnAnOpenDeviceClosesIt) {
  Mgr().SetDevice(kMeter);
  ZtMeasDevice* device = Mgr().OpenDevice(false);
  // Set only after the first opening, so that the failure hits a device that already has an entry.
  mHost.Configure(kMeter, "FailBlack", "1");
  EXPECT_ZT_ERROR(Mgr().OpenDevice(true), ZtErr::CalibrationFailed);
  EXPECT_EQ(mHost.Count(kMeter, "Close"), 1);
  // Unlike a failed first opening, the entry survives, so the holder's pointer can still be looked
  // up; it just does not count as calibrated.
  EXPECT_EQ(Mgr().GetDeviceModuleName(device), ZtString(kMeter));
  EXPECT_FALSE(Mgr().IsCalibrated(device));
}

TEST_F(ZtMeasDeviceMgrTest, ThePlacementPromptIsDueOncePerOpening) {
  Mgr().SetDevice(kMeter);
  ZtMeasDevice* device = Mgr().OpenDevice(false);
  EXPECT_TRUE(Mgr().ShowPlaceOnDisplayMessage(device));
  Mgr().SetPlaceOnDisplayMessage(device, false);
  EXPECT_FALSE(Mgr().ShowPlaceOnDisplayMessage(device));
  // The device is already open and the same layer is handed out, yet the new opening makes the
  // prompt due again.
  Mgr().OpenDevice(false);
  EXPECT_TRUE(Mgr().ShowPlaceOnDisplayMessage(device));
  // A device the manager did not open has no entry, and then no prompt is due.
  StandIn stranger("x", false);
  EXPECT_FALSE(Mgr().ShowPlaceOnDisplayMessage(&stranger));
}

// --- Corrections ------------------------------------------------------------------------------

TEST_F(ZtMeasDeviceMgrTest, OffersTheCorrectionsOfTheDevice) {
  AddCorrection("eye-one pro", "Lab", "123");
  AddCorrection("eye-one", "Lab");
  AddCorrection(kMeter, "Office");
  AddCorrection("eye-one display 2", "Studio");
  struct Case {
    const char* device;
    std::vector<std::string> offered;
  };
  // The match runs from the shorter name to the longer: "eye-one" is offered the entries of
  // "eye-one pro" and "eye-one display 2" too, but "eye-one pro" only its own. A serial is added
  // to the display after a slash. The last device brings its own list, which has no "No
  // Correction" and leaves the software entries out.
  const Case cases[] = {
      {"eye-one", {"No Correction", "Lab/123", "Lab", "Studio"}},
      {"eye-one pro", {"No Correction", "Lab/123"}},
      {kMeter, {"No Correction", "Office"}},
      {"eye-one display 3", {"Factory", "CCFL", "LED"}},
  };
  for (const Case& c : cases) {
    Mgr().SetDevice(c.device);
    std::vector<std::string> offered;
    for (int i = 0; i < Mgr().GetCorrectionCount(); ++i)
      offered.emplace_back(Mgr().GetCorrectionName(i).c_str());
    EXPECT_EQ(offered, c.offered) << c.device;
  }
  EXPECT_EQ(Mgr().GetCorrectionName(-1), ZtString());
  // The last case left a list of three, so 3 is the first index past its end.
  EXPECT_EQ(Mgr().GetCorrectionName(3), ZtString());
}

TEST_F(ZtMeasDeviceMgrTest, ASoftwareCorrectionIsAppliedAndRemoved) {
  const int i = AddCorrection(kMeter, "Office");
  // The last nine numbers are the matrix by rows; the 2 on its diagonal doubles X and leaves Y and
  // Z alone.
  Corrections().SetValue(i, "MatrixXYZ", "3 3 0 2 0 0 0 1 0 0 0 1");
  Mgr().SetDevice(kMeter);
  ZtMeasDevice* device = Mgr().OpenDevice(false);
  // An existing entry changes nothing until it is selected.
  EXPECT_EQ(X(device), 50.0);
  // Takes effect on the layer that is already open; the device need not be opened again.
  Mgr().SetCorrection("Office");
  EXPECT_EQ(X(device), 100.0);
  EXPECT_EQ(Mgr().GetState(), ZtString("ok, software"));
  ASSERT_FALSE(mHost.SentOf(ZtAddLog).empty());
  EXPECT_EQ(mHost.SentOf(ZtAddLog).back().text,
            "ZtMeasDeviceMgr: Using device 'Test Calibrating Meter' with correction 'Office'\n");

  Mgr().SetCorrection("No Correction");
  EXPECT_EQ(X(device), 50.0);
  EXPECT_EQ(Mgr().GetState(), ZtString());
  // An unknown name is not an error: it only shows in the state, unlike the deliberate "No
  // Correction", which leaves the state empty.
  Mgr().SetCorrection("Elsewhere");
  EXPECT_EQ(Mgr().GetState(), ZtString("correction not used, software"));

  // A device opened later gets the current correction.
  Mgr().SetCorrection("Office");
  // The choice belongs to the manager and not to the layer, so it outlives this close and reaches
  // the next opening.
  Mgr().CloseDevice(device);
  EXPECT_EQ(X(Mgr().OpenDevice(false)), 100.0);
  EXPECT_ZT_ERROR(Mgr().ChangeCorrection(nullptr), ZtErr::ArgErr);
}

TEST_F(ZtMeasDeviceMgrTest, InternalCorrectionsAreSelectedInTheDevice) {
  struct Case {
    const char* current;
    const char* selected;
  };
  // The instrument reports a position in the list Factory, CCFL, LED, counted from 0: 2 gives LED,
  // and 7 lies outside and falls back to Factory. SetDevice reads it anew in each round.
  for (const Case& c : {Case{"", "CCFL"}, Case{"2", "LED"}, Case{"7", "Factory"}}) {
    mHost.Configure("Spyder 4", "Current", c.current);
    Mgr().SetDevice("Spyder 4");
    EXPECT_EQ(Mgr().GetCorrection(), ZtString(c.selected)) << c.current;
  }
  ZtMeasDevice* device = Mgr().OpenDevice(false);
  Mgr().SetCorrection("LED");
  // This instrument is told the position, so LED is sent as 2.
  EXPECT_EQ(mHost.Count("Spyder 4", "SetDeviceCalibration=2"), 1);
  EXPECT_EQ(Mgr().GetState(), ZtString("ok, internal"));
  const int placed = mHost.Count("Spyder 4", "SetDeviceCalibration=1");
  // A number is taken as a position too, so "1" selects CCFL.
  Mgr().SetCorrection("1");
  EXPECT_EQ(Mgr().GetCorrection(), ZtString("CCFL"));
  // Not a position of the list: the correction stays.
  Mgr().SetCorrection("9");
  EXPECT_EQ(Mgr().GetCorrection(), ZtString("CCFL"));
  // Two more than before: one for selecting "1", and one because the rejected "9" sends the
  // remaining correction again.
  EXPECT_EQ(mHost.Count("Spyder 4", "SetDeviceCalibration=1"), placed + 2);
  Mgr().CloseDevice(device);

  Mgr().SetDevice("eye-one display 3");
  EXPECT_EQ(Mgr().GetCorrection(), ZtString("LED"));
  Mgr().OpenDevice(false);
  // This instrument takes the name of the calibration where the Spyder 4 takes its position.
  EXPECT_EQ(mHost.Count("eye-one display 3", "SetDeviceCalibration=LED"), 1);

  // A reported name that is not in the list raises an error; there is no fallback to the first
  // entry as with the position 7 above.
  mHost.Configure("eye-one display 3", "Current", "Unknown");
  const ZtError error = zttest::ErrorOf([&] { Mgr().UpdateCorrections("eye-one display 3"); });
  EXPECT_EQ(error.GetErr(), static_cast<unsigned long>(ZtErr::IOErr));
  EXPECT_NE(std::string(error.what()).find("Could not find calibration from device"), std::string::npos);
}

TEST_F(ZtMeasDeviceMgrTest, SetsTheMeasurementCondition) {
  // The device is named in the call, so none has to be chosen or opened beforehand.
  Mgr().SetMeasurementCondition(2, kMeter);
  EXPECT_EQ(mHost.Count(kMeter, "Condition=2"), 1);
  EXPECT_EQ(Mgr().GetMeasurementCondition(), 2);
}

// --- Searching ------------------------------------------------------------------------------

TEST_F(ZtMeasDeviceMgrTest, SearchPrefersAConnectedInstrument) {
  Mgr().SetModes(ModeList({2}));
  Mgr().SetDevice("Virtual Device");
  // The search is restarted and does not stop at the Virtual Device, although that is the current
  // choice and supports the wanted mode.
  EXPECT_TRUE(Mgr().SearchDevice(true));
  EXPECT_EQ(Mgr().GetDeviceName(), ZtString("Test Lumimeter"));

  // A second search without restart creates nothing.
  const size_t events = mHost.Events().size();
  EXPECT_TRUE(Mgr().SearchDevice(false));
  EXPECT_EQ(mHost.Events().size(), events);
}

TEST_F(ZtMeasDeviceMgrTest, SearchFallsBackToTheVirtualDevice) {
  // Every other device is moved to mode 5, so that none of them can serve the wanted mode 2.
  for (const char* device : {"Test Lumimeter", kMeter, "Spyder 4", "eye-one display 3", "Test Broken Meter"})
    mHost.Configure(device, "Modes", "5");
  Mgr().SetModes(ModeList({2}));
  Mgr().SetDevice(ZtString());
  EXPECT_TRUE(Mgr().SearchDevice(true));
  EXPECT_EQ(Mgr().GetDeviceName(), ZtString("Virtual Device"));
}

// With the mode list {2} the Virtual Device is listed, opened behind the
// correction layer and measured through the manager.
TEST_F(ZtMeasDeviceMgrTest, MeasuresTheVirtualDeviceThroughTheManager) {
  Mgr().SetModes(ModeList({2}));
  EXPECT_GE(Mgr().GetDeviceNameList().Find("Virtual Device"), 0);
  const int i = AddCorrection("Virtual Device", "Sim");
  // The middle 0.5 halves Y, so full white on the simulated screen reads about 50 instead of 100.
  Corrections().SetValue(i, "MatrixXYZ", "3 3 0 1 0 0 0 0.5 0 0 0 1");
  Mgr().SetDevice("Virtual Device");
  // Chosen before the opening, so the new layer starts with the correction in place.
  Mgr().SetCorrection("Sim");
  auto* layer = dynamic_cast<ZtCorrectedMeasDevice*>(Mgr().OpenDevice(true));
  ASSERT_NE(layer, nullptr);
  EXPECT_FALSE(ZtMeasDeviceMgr::IsRealDevice(layer));
  ZtVector v(3, ZtSpace::RGB, 255, 255, 255);
  layer->Measure(v);
  layer->GetData(v);
  EXPECT_EQ(v.GetType(), ZtSpace::XYZ);
  EXPECT_NEAR(v[1], 50.0, 0.5);
  // There is no new Measure after this: the same measurement now reads uncorrected, so the layer
  // applies the matrix on reading and not on measuring.
  layer->ReadWrite("SetCorrectionActive", "0", nullptr, 0);
  layer->GetData(v);
  EXPECT_NEAR(v[1], 100.0, 1.0);
  Mgr().CloseDevice(layer);
}

// --- Names and prompts ------------------------------------------------------------------------

TEST_F(ZtMeasDeviceMgrTest, TellsRealDevicesAndTheirPlacementPrompts) {
  EXPECT_FALSE(ZtMeasDeviceMgr::IsRealDevice(nullptr));
  // Simulated devices are told from real ones by their name alone, as both objects are of the same
  // class.
  StandIn real("Spyder 4", false), simulated("Profile Device (gamma)", false);
  EXPECT_TRUE(ZtMeasDeviceMgr::IsRealDevice(&real));
  EXPECT_FALSE(ZtMeasDeviceMgr::IsRealDevice(&simulated));

  struct Case {
    const char* name;
    int type;
    const char* prompt;
  };
  const char* const plain = "Please place the device on the monitor.";
  // The prompt depends on name and type together. A type without a text of its own, such as 3 for
  // TORVIK, gets the plain prompt, and the first case shows that the known part may stand inside a
  // longer name.
  const Case cases[] = {
      {"Konica Display Color Analyzer CA-210", 2,
       "Please set the pointing ring to the \"MEAS\" position and place the device on the monitor."},
      {"TORVIK", 1, "Please turn the TORVIK into emissive measurement position."},
      {"TORVIK", 2, "Please turn the TORVIK into ambient measurement position."},
      {"TORVIK", 3, plain},
      {"ColorMunki", 2, "Please turn the colormunki into ambient measurement position."},
      {"eye-one display 3", 2, "Please turn the diffuser on for ambient measuring."},
      {"eye-one display 3", 1, plain},
      {"Spyder 4", 1, plain},
  };
  // A real device must be the current choice here, because a simulated one silences the prompt
  // whatever device is passed, as the last loop checks.
  Mgr().SetDevice(kMeter);
  for (const Case& c : cases) {
    StandIn device(c.name, false);
    EXPECT_EQ(ZtMeasDeviceMgr::GetDeviceOnMonitorMessage(&device, c.type), ZtString(c.prompt))
        << c.name << c.type;
  }
  EXPECT_EQ(ZtMeasDeviceMgr::GetDeviceOnMonitorMessage(nullptr, 1), ZtString(plain));
  for (const char* simulatedName : {"Virtual Device", "Eizo-Swing"}) {
    Mgr().SetDevice(simulatedName);
    EXPECT_EQ(ZtMeasDeviceMgr::GetDeviceOnMonitorMessage(&real, 1), ZtString()) << simulatedName;
  }
}

// --- Settings ------------------------------------------------------------------------------------

TEST_F(ZtMeasDeviceMgrTest, KeepsItsChoiceInThePreferences) {
  // Created with new but freed through DeleteInstance at the end, since it acts as the application
  // singleton whose preferences the manager uses.
  auto* application = new ZtApplication();
  application->SetPreferencesMode(2);
  ZtDataBase* prefs = application->GetPreferences();
  Mgr().SetDevice(kMeter);
  Mgr().SetCorrection("Office");
  Mgr().SetMode(ZtMeasDevice::kAmbient);
  Mgr().SetPort(3);
  // The choices are expected in the preferences once the manager is gone; the Mgr() calls further
  // down create a new one that reads them back.
  ZtMeasDeviceMgr::DeleteInstance();
  EXPECT_EQ(prefs->GetString("MeasureDeviceMgr/DeviceName", ""), ZtString(kMeter));
  EXPECT_EQ(prefs->GetString("MeasureDeviceMgr/CorrectionName", ""), ZtString("Office"));
  EXPECT_EQ(prefs->GetInt("MeasureDeviceMgr/DeviceMode", 0), 4);
  EXPECT_EQ(prefs->GetInt("MeasureDeviceMgr/DevicePort", 0), 3);
  EXPECT_EQ(Mgr().GetDeviceName(), ZtString(kMeter));
  EXPECT_EQ(Mgr().GetCorrection(), ZtString("Office"));

  // A device that is no longer registered gives way to the first listed.
  ZtMeasDeviceMgr::DeleteInstance();
  // Changed while no manager exists, so that the next one has to read the new name when it is
  // created.
  prefs->SetString("MeasureDeviceMgr/DeviceName", "Gone Meter");
  EXPECT_EQ(Mgr().GetDeviceName(), ZtString("eye-one display 3"));
  // The manager goes before the application, whose preferences it uses to keep its settings.
  ZtMeasDeviceMgr::DeleteInstance();
  ZtApplication::DeleteInstance();
}

}  // namespace ztmeasdevicemgr_test
