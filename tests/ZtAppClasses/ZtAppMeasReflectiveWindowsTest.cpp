// The reflective instrument windows and their factory, over the device
// manager: the scripted reflective instruments of the test plug-in, the
// Virtual Device, the eye-one class over its simulated SDK and a recording
// instrument of this file, with the GUI recorded.

#include "ZtAppClasses/ZtAppMeasReflectiveWindows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "ZtAppClasses/ZtAppMeasPulseReflective.h"
#include "ZtAppClasses/ZtApplication.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtFormat.h"
#include "ZtData/ZtDataBase.h"
#include "ZtDevices/ZtMeasDevice.h"
#include "ZtDevices/ZtMeasDeviceMgr.h"
#include "ZtDevices/ZtPluginFrame.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"
#include "ZtTools/ZtModuleMgr.h"
#include "Zti1Device.h"
#include "support/ZtMeasWindowHost.h"
#include "support/ZtScopedBeep.h"
#include "support/ZtTestKit.h"
#include "support/ZtVendorSDKSimulators.h"

namespace ztappmeasreflectivewindows_test {

using zttest::MeasWindowHost;

// --- A recording instrument ---------------------------------------------------------------

// What the recording instrument answers and what it was asked.
struct Script {
  // Looked up after the keys that ReadWrite handles itself, so an entry for "SupportsMode" would
  // have no effect.
  std::map<std::string, std::string> answers;  // ReadWrite answers by key
  // Serves two ways of reading: an empty Measure queues the whole list for GetData, while
  // "GetStripData" picks single values out of it by position.
  std::vector<ZtVector> scan;                  // the next scan's values; empty: the references
  bool endless = false;                        // GetData never answers empty
  bool silent = false;                         // GetData always answers empty
  std::vector<std::string> log;
};

// The device manager creates the instrument through New, where a test has no hold on the object. A
// single shared script lets the test set the answers and read the log all the same; the fixture
// resets it before each test.
Script& TheScript() {
  static Script script;
  return script;
}

// Logs "Mode <n>", "Measure" (empty) or "Measure <n values>", "GetData",
// "GetData empty" and each command. In scanning mode a colour is a
// reference; an empty Measure starts the scan. "GetStripData" j makes value
// j of the scan the next GetData's only one.
class RecordingMeter : public ZtMeasDevice {
 public:
  void Open() override { Log("Open"); }
  void Close() override { Log("Close"); }
  void SetMode(Modes mode) override {
    Log("Mode " + std::to_string(static_cast<int>(mode)));
    mMode = mode;
  }
  Modes GetMode() override { return mMode; }
  void WhiteCalibration() override { Log("WhiteCalibration"); }
  // An empty vector is the trigger. It queues the scripted scan or, without one, the collected
  // references, and clears those so the next strip starts afresh. A colour sent in another mode
  // than scanning replaces the queue, so a spot reading returns exactly the target just sent.
  void Measure(ZtVectorData& data) override {
    const ZtVector colour(data);
    if (colour.GetDim() == 0) {
      Log("Measure");
      mScan = TheScript().scan.empty() ? mReferences : TheScript().scan;
      mReferences.clear();
      mPending.assign(mScan.begin(), mScan.end());
      return;
    }
    Log("Measure " + std::to_string(colour.GetDim()));
    mMeasured.push_back(colour);
    if (mMode == kScanReflectance) {
      mReferences.push_back(colour);
    } else {
      mPending.assign(1, colour);
    }
  }
  // An empty vector is the sign that no more values follow. The silent switch is looked at before
  // the endless one, so it wins if both are set; the normal path takes values from the front and
  // thus keeps their order.
  void GetData(ZtVectorData& data) override {
    if (TheScript().silent) {
      Log("GetData empty");
      data = ZtVector();
      return;
    }
    if (TheScript().endless) {
      Log("GetData");
      data = ZtVector(3, ZtSpace::Lab, 50.0, 0.0, 0.0);
      return;
    }
    if (mPending.empty()) {
      Log("GetData empty");
      data = ZtVector();
      return;
    }
    Log("GetData");
    data = mPending.front();
    mPending.pop_front();
  }
  void ReadWrite(const char* key, const char* in, char* out, long size) override {
    const std::string k = key ? key : "";
    const std::string argument = in ? in : "";
    Log(argument.empty() ? k : k + " " + argument);
    // The queue is emptied first, so a position behind the scan leaves nothing and the following
    // GetData answers empty. With three scripted values, 0 to 2 give one value each and 3 ends the
    // strip.
    if (k == "GetStripData") {
      const size_t j = static_cast<size_t>(std::atol(argument.c_str()));
      const std::vector<ZtVector>& strip = TheScript().scan;
      mPending.clear();
      if (j < strip.size()) mPending.push_back(strip[j]);
    }
    // Every mode asked about counts as supported, so the instrument itself does not narrow down
    // the scan modes a window can offer.
    if (k == "SupportsMode") return ZtMeasDeviceAnswer("1", out, size);
    const auto answer = TheScript().answers.find(k);
    // The scripted answer is used only when there is a buffer to write it to. Otherwise, and for
    // keys not in the script, the call goes on to the base class.
    if (answer != TheScript().answers.end() && out)
      return ZtMeasDeviceAnswer(answer->second.c_str(), out, size);
    ZtMeasDevice::ReadWrite(key, in, out, size);
  }
  // The pointer travels as void*, so it has to be turned into a ZtMeasDevice* first. Whoever takes
  // it back as that type then gets the right address, whatever the layout of the derived class.
  static void* New(long) { return static_cast<ZtMeasDevice*>(new RecordingMeter()); }

  // The colours handed to Measure.
  std::vector<ZtVector> mMeasured;

 private:
  static void Log(const std::string& event) { TheScript().log.push_back(event); }
  Modes mMode = kSingleReflectance;
  std::vector<ZtVector> mReferences;
  std::vector<ZtVector> mScan;
  std::deque<ZtVector> mPending;
};

// --- Charts and helpers --------------------------------------------------------------------

std::string Values(const ZtVector& v) {
  // Puts a blank in front of each number, so the result can be joined directly to "Measure" to
  // form the text of an event, such as "Measure 50 0 0".
  std::string text;
  for (int i = 0; i < v.GetDim(); ++i) text += ZtFormat(" %g", v[i]);
  return text;
}

int MeasuredCount(ZtAppMeasReflectiveBase* window) {
  int count = 0;
  for (int i = 0; i < window->GetPatchCount(); ++i) count += window->GetMeasuredStatus(i) ? 1 : 0;
  return count;
}

class ReflectiveWindowsTest : public zttest::QuietTest {
 protected:
  // The script is static and outlives a test. Without this reset, answers, switches and log lines
  // would carry over into the next one.
  ReflectiveWindowsTest() { TheScript() = Script(); }
  ~ReflectiveWindowsTest() override {
    // Tests that release the window themselves set the pointer to null afterwards, otherwise it
    // would be released a second time here.
    if (window) window->Delete();
  }

  // The instrument's events in the test plug-in's log ("<device>:<event>"),
  // without the device's name.
  std::vector<std::string> EventsOf(const std::string& device) {
    std::vector<std::string> events;
    for (const std::string& e : host.Devices().Events()) {
      // The colon belongs to the comparison, so a device whose name merely begins with the same
      // text is not picked up. The substring then skips the name and the colon: "X:Button" becomes
      // "Button".
      if (e.rfind(device + ":", 0) == 0) events.push_back(e.substr(device.size() + 1));
    }
    return events;
  }
  void Configure(const std::string& device, const std::string& key, const std::string& value) {
    host.Devices().Configure(device, key, value);
  }
  static void StoreScanMode(const std::string& device, int mode) {
    // The window reads this preference in Init, so the mode must be stored before Start is called;
    // storing it later does not affect a running window.
    ZtApplication::Instance()->GetPreferences()->SetInt((device + "-ReflectiveScanMode").c_str(), mode);
  }
  // A window for the device, started on the chart.
  ZtAppMeasReflectiveBase* Start(const char* device, const ZtMatrix& chart, int stripSize,
                                 ZtMeasDevice* given = nullptr) {
    // The pointer is kept in the fixture before Init runs, so the window is released even if Init
    // raises an error. Without a given instrument the window gets one from the device manager. The
    // chart comes last, since loading it sets the patch the run starts at.
    window = NewReflectiveMeasWindow(device);
    window->Init(given);
    window->SetColors(chart, stripSize, ZtMatrix());
    return window;
  }
  void Heartbeat() { MeasWindowHost::Deliver(ZtHeartbeat, 0); }
  // The texts of the messages of one command to the window itself.
  std::vector<std::string> OwnTextsOf(long cmd, long data = -1) const {
    std::vector<std::string> texts;
    for (const auto& m : host.SentOf(cmd)) {
      // Messages to the window itself are told from general ones by their target. A negative data
      // value means that the data is not compared.
      if (m.target == window->GetRefID() && (data < 0 || m.data == data)) texts.push_back(m.text);
    }
    return texts;
  }
  // The scan modes offered last (after the last clearing of the list).
  std::vector<long> OfferedModes() const {
    std::vector<long> modes;
    for (const auto& m : host.SentOf(ZtEnableControl)) {
      if (m.data != ZtMeasureWinMode) continue;
      // A data2 of -1 clears the list in the GUI and each other value adds a mode. Replaying the
      // messages this way leaves just the last offer, even if the window sent several while
      // opening.
      if (m.data2 == -1) {
        modes.clear();
      } else {
        modes.push_back(m.data2);
      }
    }
    return modes;
  }

  MeasWindowHost host{{"ZtTestReflectiveDevicesPlugin"}};
  zttest::ScopedBeep beep;
  ZtAppMeasReflectiveBase* window = nullptr;
};

// --- The factory ---------------------------------------------------------------------------

TEST_F(ReflectiveWindowsTest, TheFactoryPicksTheWindowByDeviceName) {
  enum Kind { kI1, kPulse, kDataColor, kVirtual, kMunki, kKMFD, kBarbieri };
  struct Case {
    const char* name;
    Kind kind;
  } cases[] = {{"eye-one", kI1},
               {"Pulse", kPulse},
               {"datacolor 1005", kDataColor},
               {"Spyder3Print SR", kDataColor},
               {"Virtual Device", kVirtual},
               {"Profile Device", kVirtual},
               {"Profile Device (gamma)", kVirtual},
               {"File Device", kVirtual},
               {"ColorMunki", kMunki},
               {"Konica Minolta FD-7/5", kKMFD},
               {"barbieri Spectropad", kBarbieri}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZtAppMeasReflectiveBase* made = NewReflectiveMeasWindow(c.name);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->RefCount(), 1);
    EXPECT_TRUE(made->IsRegistered());
    EXPECT_STREQ(made->GetTypeName(), "ZtAppMeasReflectiveBase");
    EXPECT_NE(made->Cast("ZtAppMeasWindowBase"), nullptr);
    EXPECT_EQ(made->GetDeviceName(), ZtString(c.name));
    EXPECT_EQ(dynamic_cast<ZtAppMeasi1Reflective*>(made) != nullptr, c.kind == kI1);
    EXPECT_EQ(dynamic_cast<ZtAppMeasPulseReflective*>(made) != nullptr, c.kind == kPulse);
    EXPECT_EQ(dynamic_cast<ZtAppMeasDataColor1005Reflective*>(made) != nullptr, c.kind == kDataColor);
    EXPECT_EQ(dynamic_cast<ZtAppMeasVirtualReflective*>(made) != nullptr, c.kind == kVirtual);
    EXPECT_EQ(dynamic_cast<ZtAppMeasMunkiReflective*>(made) != nullptr, c.kind == kMunki);
    EXPECT_EQ(dynamic_cast<ZtAppMeasBarbieriSpectroReflective*>(made) != nullptr, c.kind == kBarbieri);
    // The eye-one, ColorMunki and barbieri cases are left out of this check, so a window of theirs
    // that also passes the cast to ZtAppMeasKMFDReflective does not count as a plain FD-7 window.
    const bool kmfdOnly = dynamic_cast<ZtAppMeasKMFDReflective*>(made) != nullptr && c.kind != kI1 &&
                          c.kind != kMunki && c.kind != kBarbieri;
    EXPECT_EQ(kmfdOnly, c.kind == kKMFD);
    // The scan mode is read before Init, so this is what the constructor sets. The Spectropad
    // window starts with row scans, the others with mode 0.
    if (c.kind == kBarbieri) {
      EXPECT_EQ(made->GetScanMode(), kMeasureModeScanRow);
    } else {
      EXPECT_EQ(made->GetScanMode(), kMeasureModePatchRow);
    }
    made->Delete();
  }
}

TEST_F(ReflectiveWindowsTest, TheFactoryFallsBackToTheManagersDevice) {
  // An empty name makes the factory ask the device manager, and the window takes over the name
  // found there.
  MeasWindowHost::UseDevice("Spyder3Print SR");
  window = NewReflectiveMeasWindow("");
  EXPECT_NE(dynamic_cast<ZtAppMeasDataColor1005Reflective*>(window), nullptr);
  EXPECT_EQ(window->GetDeviceName(), ZtString("Spyder3Print SR"));
  window->Delete();
  window = nullptr;

  // Here the manager's current device overrules the name passed in: a Konica Minolta name still
  // gives the virtual window while the spectral simulation is selected.
  MeasWindowHost::UseDevice("Virtual Device (spectral)");
  window = NewReflectiveMeasWindow("Konica Minolta FD-7/5");
  EXPECT_NE(dynamic_cast<ZtAppMeasVirtualReflective*>(window), nullptr)
      << "the spectral simulation takes any name";
  window->Delete();
  window = nullptr;

  // The plain virtual device has to be selected first, because the spectral one would accept the
  // names below. The first of them differs from a known name just by its small letters, so the
  // comparison respects case.
  MeasWindowHost::UseDevice("Virtual Device");
  EXPECT_ZT_ERROR(NewReflectiveMeasWindow("konica minolta FD-7/5"), ZtErr::UndefProc);
  EXPECT_ZT_ERROR(NewReflectiveMeasWindow("Unknown Meter"), ZtErr::UndefProc);
}

// --- Opening -------------------------------------------------------------------------------

TEST_F(ReflectiveWindowsTest, TheFD7AsksForTheWhiteReferenceBeforeItIsConnected) {
  const char* device = "Konica Minolta FD-7/5";
  // Together the two answers describe an instrument that needs calibrating and has not been
  // calibrated. Both must be set before Start, as the questions are asked while the device is
  // being opened.
  Configure(device, "Answer NeedsWhiteCalibration", "1");
  Configure(device, "Answer Calibrated", "0");
  Start(device, zttest::AlternatingLabChart(6), 3);
  EXPECT_EQ(OwnTextsOf(ZtInfoBox),
            (std::vector<std::string>{"Please place the device on the white reference.",
                                      "Calibration was successful!", "Measuring device connected!"}));
  // The data of each message is the number that belongs to its text. Checking the numbers next to
  // the texts also pins the order: the request first, then success, then connected.
  std::vector<long> ids;
  for (const auto& m : host.SentOf(ZtInfoBox))
    if (m.target == window->GetRefID()) ids.push_back(m.data);
  EXPECT_EQ(ids, (std::vector<long>{87, 204, 34}));
  const std::vector<std::string> events = EventsOf(device);
  EXPECT_EQ(std::count(events.begin(), events.end(), "WhiteCalibration"), 2)
      << "the manager's and the window's";
  const auto override = host.SentOf(ZtMeasureWinOverrideCheck);
  ASSERT_EQ(override.size(), 2u) << "the base's, then the window's";
  EXPECT_EQ(override[1].data, 0);
  EXPECT_EQ(override[1].data2, 1);
  EXPECT_EQ(OfferedModes(), (std::vector<long>{0, 1, 2, 3}));
  EXPECT_EQ(window->GetActIndex(), 0);
}

TEST_F(ReflectiveWindowsTest, ACalibratedFD7IsNotCalibratedAgain) {
  const char* device = "Konica Minolta FD-7/5";
  // The need for a white reference is configured, but "Calibrated" is not set to 0 as in the test
  // before. The window then goes straight to the connected message.
  Configure(device, "Answer NeedsWhiteCalibration", "1");
  Start(device, zttest::AlternatingLabChart(6), 3);
  EXPECT_EQ(OwnTextsOf(ZtInfoBox), (std::vector<std::string>{"Measuring device connected!"}));
}

// Errors while opening: which alert, and whether the error leaves Init.
TEST_F(ReflectiveWindowsTest, OpeningErrorsAlertTheUserAndStopTheRun) {
  // The same error code leads to different alerts by window: 41 gives data 410 for the FD-7 and
  // barbieri windows but 0 for the datacolor one. The datacolor faults strike while it asks for
  // scan support and are dealt with inside Init; the others are reported and then leave Init.
  struct Case {
    const char* window;
    const char* fault;
    int code;
    long cmd, data, data2;
    const char* text;
    bool passedOn;
  } cases[] = {
      {"Konica Minolta FD-7/5", "Fail Open", 41, ZtAlertBox, 410, 41, "Calibration failed!", true},
      {"Konica Minolta FD-7/5", "Fail Open", 38, ZtAlertBox, 8, 0, "No Measuring Device found!", true},
      {"barbieri Spectropad", "Fail WhiteCalibration", 41, ZtAlertBox, 410, 41, "Calibration failed!", true},
      {"datacolor 1005", "Fail ReadWrite ScanSupportEnabled", 41, ZtAlertBox, 0, 41, "Calibration failed!",
       false},
      {"datacolor 1005", "Fail ReadWrite ScanSupportEnabled", 2, ZtAlertBox, 0, 0,
       "Could not open measuring device!\n(ZtUnexpectedErr)", false},
      {"datacolor 1005", "Fail ReadWrite ScanSupportEnabled", 38, ZtAlertBox, 8, 0,
       "No Measuring Device found!", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.window) + " " + c.fault);
    // Faults stay configured until they are removed, so without this the failure of one case would
    // also hit the next one.
    host.Devices().ClearConfig();
    host.ClearSent();
    Configure(c.window, "Answer NeedsWhiteCalibration", "1");
    Configure(c.window, "Answer Calibrated", "0");
    Configure(c.window, c.fault, std::to_string(c.code));
    MeasWindowHost::UseDevice(c.window);
    auto* made = NewReflectiveMeasWindow(c.window);
    if (c.passedOn) {
      // The manager reports an instrument that cannot be opened as not found.
      const unsigned long passed =
          c.code == 41 ? 41ul : static_cast<unsigned long>(ZtErr::MeasDeviceNotFound);
      EXPECT_ZT_ERROR(made->Init(nullptr), passed);
    } else {
      made->Init(nullptr);
    }
    // Whether or not the error left Init, the window must end up the same way: no patch due and no
    // device held.
    EXPECT_EQ(made->GetActIndex(), -1);
    EXPECT_EQ(made->GetDevice(), nullptr) << "no half-opened device is kept";
    std::vector<zttest::GuiMessage> alerts;
    // Messages to the window itself carry a target other than 0. Counting just the general ones
    // shows that the user gets a single alert per failed opening.
    for (const auto& m : host.SentOf(c.cmd))
      if (m.target == 0) alerts.push_back(m);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].data, c.data);
    EXPECT_EQ(alerts[0].data2, c.data2);
    EXPECT_EQ(alerts[0].text, c.text);
    made->Delete();
  }
}

TEST_F(ReflectiveWindowsTest, AVirtualWindowWithoutItsDeviceSaysSoOnce) {
  Start("File Device", zttest::AlternatingLabChart(4), 2);
  std::vector<std::string> texts;
  for (const auto& m : host.SentOf(ZtInfoBox))
    if (m.target == 0 && m.data == 8) texts.push_back(m.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"No Measuring device found!"}));
  EXPECT_EQ(window->GetActIndex(), -1);
  Heartbeat();
  // The total number of info boxes is compared with the single text found above. A second report
  // from the heartbeat would fail this, and so would some other info box sent while opening.
  EXPECT_EQ(host.SentOf(ZtInfoBox).size(), texts.size()) << "stopped: the heartbeat does not retry";
}

TEST_F(ReflectiveWindowsTest, SpyderPrintOffersScanModesOnlyWithScanSupport) {
  const char* device = "Spyder3Print SR";
  for (const char* support : {"1", "0"}) {
    SCOPED_TRACE(support);
    host.ClearSent();
    Configure(device, "Answer ScanSupportEnabled", support);
    MeasWindowHost::UseDevice(device);
    // The same scanning mode is stored in both rounds. Without scan support it cannot be used, so
    // the window falls back to measuring single patches by row and offers modes 0 and 1.
    StoreScanMode(device, kMeasureModeScanColumn);
    Start(device, zttest::AlternatingLabChart(6), 3);
    auto* datacolor = dynamic_cast<ZtAppMeasDataColor1005Reflective*>(window);
    ASSERT_NE(datacolor, nullptr);
    const bool scans = std::string(support) == "1";
    EXPECT_EQ(datacolor->GetScanSupport(), scans);
    EXPECT_EQ(OfferedModes(), scans ? (std::vector<long>{0, 1, 2, 3}) : (std::vector<long>{0, 1}));
    EXPECT_EQ(window->GetScanMode(), scans ? kMeasureModeScanColumn : kMeasureModePatchRow);
    window->Delete();
    window = nullptr;
  }
}

// --- Measuring -----------------------------------------------------------------------------

// A strip of 6 patches: the six targets as references, the trigger, then
// GetData until it answers empty.
TEST_F(ReflectiveWindowsTest, TheColorMunkiScansAStripAgainstItsReferences) {
  // Registers the recording instrument under the name the window asks the manager for. This has to
  // come before Start, which opens the device.
  ZtModuleMgr::Instance()->Register(RecordingMeter::New, ZtMeasDevice::Delete, "ColorMunki",
                                    kZtMeasDeviceCategory);
  StoreScanMode("ColorMunki", kMeasureModeScanColumn);
  const ZtMatrix chart = zttest::AlternatingLabChart(12);
  Start("ColorMunki", chart, 6);
  EXPECT_TRUE(host.SentOf(ZtMeasureWinOverrideCheck).size() == 1u) << "no strip check switch of its own";
  // Drops what opening the device logged, so that the heartbeat's own requests start at the first
  // entry.
  TheScript().log.clear();
  TheScript().answers["Button"] = "1";
  Heartbeat();
  std::vector<std::string> expected = {"Button"};
  for (int j = 0; j < 6; ++j) expected.push_back("Measure 3");
  expected.push_back("Measure");
  for (int j = 0; j < 6; ++j) expected.push_back("GetData");
  expected.push_back("GetData empty");
  // Only the beginning of the log is compared, so later requests in the same heartbeat are
  // allowed. The length is asserted first because the copy below would otherwise read past the end
  // of the log.
  ASSERT_GE(TheScript().log.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(TheScript().log.begin(), TheScript().log.begin() + expected.size()),
            expected);
  const ZtMatrix measured = window->GetMeasuredColors();
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(window->GetMeasuredStatus(i), i < 6) << i;
    if (i < 6) {
      EXPECT_DOUBLE_EQ(measured(0, i), chart(0, i));
    }
  }
  EXPECT_EQ(window->GetActIndex(), 6);
  // Sound 0 stands for a step that succeeded and sound 1 for one that failed, here and in the
  // tests below.
  EXPECT_EQ(zttest::ScopedBeep::Sounds(), (std::vector<int>{0}));
}

TEST_F(ReflectiveWindowsTest, AScanThatNeverEndsIsGivenUpWithNothingRecorded) {
  ZtModuleMgr::Instance()->Register(RecordingMeter::New, ZtMeasDevice::Delete, "ColorMunki",
                                    kZtMeasDeviceCategory);
  StoreScanMode("ColorMunki", kMeasureModeScanColumn);
  Start("ColorMunki", zttest::AlternatingLabChart(12), 6);
  TheScript().log.clear();
  TheScript().answers["Button"] = "1";
  TheScript().endless = true;
  Heartbeat();
  // A strip has 6 patches. The window accepts up to four times as many values, 24, and gives up
  // with the 25th, so an instrument that keeps answering cannot hold the program in the loop.
  EXPECT_EQ(std::count(TheScript().log.begin(), TheScript().log.end(), "GetData"), 4 * 6 + 1);
  EXPECT_EQ(MeasuredCount(window), 0);
  EXPECT_EQ(window->GetActIndex(), 0);
  EXPECT_EQ(zttest::ScopedBeep::Sounds(), (std::vector<int>{1}));
}

// A strip scan on the short last strip (patches 8 and 9 of strips of 4)
// fails before the scan starts: nothing recorded, the index stays.
TEST_F(ReflectiveWindowsTest, AScanPastTheLastPatchRecordsNothing) {
  const char* device = "Konica Minolta FD-7/5";
  StoreScanMode(device, kMeasureModeScanColumn);
  Start(device, zttest::AlternatingLabChart(10), 4);
  // Patch 8 begins the third strip, which should hold 8 to 11 but ends at 9. The scan needs a
  // target for each position and finds none for patch 10.
  MeasWindowHost::Deliver(ZtColorClicked, window->GetRefID(), 8);
  Configure(device, "Answer Button", "1");
  const size_t before = EventsOf(device).size();
  Heartbeat();
  const std::vector<std::string> events = EventsOf(device);
  // The search is for "Measure" without values, which is the trigger. References with values may
  // have been sent before the missing patch was noticed, and they would not match.
  EXPECT_EQ(std::find(events.begin() + static_cast<long>(before), events.end(), "Measure"), events.end())
      << "the scan never started";
  EXPECT_EQ(MeasuredCount(window), 0);
  EXPECT_EQ(window->GetActIndex(), 8);
  EXPECT_EQ(zttest::ScopedBeep::Sounds(), (std::vector<int>{1}));
}

// Two values for a strip of three: the user hears the sound, reads why and
// scans the strip again.
TEST_F(ReflectiveWindowsTest, AShortScanIsRejectedAndTheStripStaysDue) {
  const char* device = "Konica Minolta FD-7/5";
  StoreScanMode(device, kMeasureModeScanRow);
  Start(device, zttest::AlternatingLabChart(6), -3);
  // Two values cannot fill a strip of three, so the strip check refuses them, and the failed step
  // then adds a sound of its own.
  Configure(device, "Scan", "50 0 0; 60 0 0");
  Configure(device, "Answer Button", "1");
  host.ClearSent();
  Heartbeat();
  EXPECT_EQ(OwnTextsOf(ZtMeasureWinShowStatus),
            (std::vector<std::string>{"Bad strip measurement! Please repeat the last measurement."}));
  EXPECT_EQ(zttest::ScopedBeep::Sounds(), (std::vector<int>{1, 1})) << "the strip check's, then the step's";
  EXPECT_EQ(MeasuredCount(window), 0);
  EXPECT_EQ(window->GetActIndex(), 0);
}

// A spot reading that answers nothing is no measurement: the step fails.
TEST_F(ReflectiveWindowsTest, ASpotWithoutAReadingIsNotRecorded) {
  ZtModuleMgr::Instance()->Register(RecordingMeter::New, ZtMeasDevice::Delete, "ColorMunki",
                                    kZtMeasDeviceCategory);
  StoreScanMode("ColorMunki", kMeasureModePatchRow);
  Start("ColorMunki", zttest::AlternatingLabChart(4), 2);
  TheScript().answers["Button"] = "1";
  // The spot mode is stored and the button counts as pressed, so the heartbeat does try to
  // measure. The empty answer must be treated as a failure, or a patch would be recorded without a
  // colour.
  TheScript().silent = true;
  Heartbeat();
  EXPECT_EQ(MeasuredCount(window), 0);
  EXPECT_EQ(window->GetActIndex(), 0);
  EXPECT_EQ(zttest::ScopedBeep::Sounds(), (std::vector<int>{1}));
}

// With the strip check overridden a scan is taken as it came, but values
// beyond the strip do not spill into the next one.
TEST_F(ReflectiveWindowsTest, AnOverriddenLongScanFillsOnlyItsStrip) {
  const char* device = "Konica Minolta FD-7/5";
  StoreScanMode(device, kMeasureModeScanRow);
  Start(device, zttest::AlternatingLabChart(6), -3);
  // The override is sent after Start because the message needs the window's id, and because Init
  // itself reports the state of this switch.
  MeasWindowHost::Deliver(ZtMeasureWinOverrideCheck, window->GetRefID(), 1);
  Configure(device, "Scan", "50 0 0; 60 0 0; 70 0 0; 80 0 0");
  Configure(device, "Answer Button", "1");
  Heartbeat();
  // The scan holds 50, 60, 70 and 80 for the three patches of row 0. The first three are stored in
  // that order, and the 80 must not turn up at patch 3, which becomes the next one due.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(window->GetMeasuredStatus(i), i < 3) << i;
  EXPECT_NEAR(window->GetMeasuredColors()(0, 2), 70.0, 1e-9) << "the values as they came";
  EXPECT_EQ(window->GetActIndex(), 3);
}

TEST_F(ReflectiveWindowsTest, AFailingSpotPlaysTheSoundAndKeepsTheIndex) {
  for (const char* device : {"Konica Minolta FD-7/5", "datacolor 1005"}) {
    SCOPED_TRACE(device);
    zttest::ScopedBeep::Sounds().clear();
    StoreScanMode(device, kMeasureModePatchRow);
    MeasWindowHost::UseDevice(device);
    Configure(device, "Answer Button", "1");
    // The fault is set before Start but strikes on GetData, so opening and sending the target
    // still work and just the reading fails.
    Configure(device, "Fail GetData", "28");
    const ZtMatrix chart = zttest::AlternatingLabChart(6);
    Start(device, chart, -3);
    Heartbeat();
    EXPECT_EQ(window->GetActIndex(), 0);
    EXPECT_EQ(MeasuredCount(window), 0);
    EXPECT_EQ(zttest::ScopedBeep::Sounds(), (std::vector<int>{1}));
    // An empty value takes the fault away. The next heartbeat then measures patch 0, the same one
    // that failed, which shows that the failed step did not move the run on.
    Configure(device, "Fail GetData", "");
    Heartbeat();
    EXPECT_EQ(window->GetActIndex(), 1);
    EXPECT_TRUE(window->GetMeasuredStatus(0));
    EXPECT_NEAR(window->GetMeasuredColors()(0, 0), chart(0, 0), 1e-6);
    EXPECT_EQ(zttest::ScopedBeep::Sounds(), (std::vector<int>{1, 0}));
    window->Delete();
    window = nullptr;
  }
}

TEST_F(ReflectiveWindowsTest, TheFD7MeasuresOnlyWhenItsButtonWasPressed) {
  const char* device = "Konica Minolta FD-7/5";
  // No button answer is configured in this test, so the heartbeat finds nothing pressed and must
  // not start a reading.
  StoreScanMode(device, kMeasureModePatchRow);
  Start(device, zttest::AlternatingLabChart(6), 3);
  host.ClearSent();
  Heartbeat();
  EXPECT_EQ(MeasuredCount(window), 0);
  EXPECT_FALSE(host.SentOf(ZtColorMarkColors).empty()) << "markers and status refreshed all the same";
  EXPECT_FALSE(host.SentOf(ZtTranslationString).empty());
}

// The spectropad takes the chart's geometry, then the rest of the chart
// from the strip of the actual patch as XYZ references, then scans.
TEST_F(ReflectiveWindowsTest, TheSpectropadGetsTheGeometryAndTheRestOfTheChart) {
  const char* device = "barbieri Spectropad";
  const ZtMatrix chart = zttest::AlternatingLabChart(7);
  Start(device, chart, 3);
  EXPECT_EQ(window->GetScanMode(), kMeasureModeScanRow);
  EXPECT_EQ(OfferedModes(), (std::vector<long>{2}));
  // Clicking patch 4 selects its strip, which in strips of 3 begins at patch 3. This Spectropad
  // test therefore expects references 3 to 6, up to the end of the chart and not just to the end
  // of the strip.
  MeasWindowHost::Deliver(ZtColorClicked, window->GetRefID(), 4);
  Configure(device, "Answer Button", "1");
  host.ClearSent();
  const size_t before = EventsOf(device).size();
  Heartbeat();
  std::vector<std::string> events = EventsOf(device);
  // Cuts off the events from opening, loading and clicking, so the comparison starts with the
  // button query of the heartbeat.
  events.erase(events.begin(), events.begin() + static_cast<long>(before));
  std::vector<std::string> expected = {"Button", "SetPatchesXY 3 3"};
  for (int k = 3; k < 7; ++k)
    expected.push_back("Measure" + Values(ZtColorConversion(ZtSpace::XYZ, zttest::TypedColumn(chart, k))));
  expected.push_back("Measure");
  ASSERT_GE(events.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + static_cast<long>(expected.size())),
            expected);
  // One scan covers the three patches of strip 1 and the single patch of strip 2. Strip 0 lies
  // before the clicked patch and stays unmeasured.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(window->GetMeasuredStatus(i), i >= 3) << i;
  EXPECT_NEAR(window->GetMeasuredColors()(0, 5), chart(0, 5), 1e-6);
  std::vector<std::pair<long, std::string>> states;
  for (const auto& m : host.SentOf(ZtMeasureWinMeasuring)) states.emplace_back(m.data, m.text);
  // The measuring state goes on before the scan and off after it. The closing message matters,
  // because the GUI would otherwise go on showing a measurement in progress.
  EXPECT_EQ(states, (std::vector<std::pair<long, std::string>>{{1, "1"}, {0, "1"}}));
}

TEST_F(ReflectiveWindowsTest, TheSpectropadFollowsTheGuisStartCancelAndChartSize) {
  const char* device = "barbieri Spectropad";
  Start(device, zttest::AlternatingLabChart(6), 3);
  const auto measuring = host.SentOf(ZtMeasureWinMeasuring);
  ASSERT_FALSE(measuring.empty());
  EXPECT_EQ(measuring.back().data, 0) << "Init ends with the measuring state off";
  host.ClearSent();
  const size_t before = EventsOf(device).size();
  // The size arrives as text with a unit; the instrument gets the two numbers without it.
  MeasWindowHost::Deliver(ZtMeasureWinChartSize, window->GetRefID(), 0, "21 14 cm");
  MeasWindowHost::Deliver(ZtMeasureWinMeasuring, window->GetRefID(), 1);
  // A value other than 1 means cancel. The mode change that follows cancels once more before it
  // sets device mode 5, which is why the instrument sees two cancels while the GUI is told of just
  // one start and one stop.
  MeasWindowHost::Deliver(ZtMeasureWinMeasuring, window->GetRefID(), 5);
  MeasWindowHost::Deliver(ZtMeasureWinMode, window->GetRefID(), kMeasureModeScanRow);
  std::vector<std::string> events = EventsOf(device);
  events.erase(events.begin(), events.begin() + static_cast<long>(before));
  EXPECT_EQ(events, (std::vector<std::string>{"SetChartSize 21 14", "StartMeasurement", "CancelMeasurement",
                                              "CancelMeasurement", "Mode 5"}));
  std::vector<long> states;
  for (const auto& m : host.SentOf(ZtMeasureWinMeasuring)) states.push_back(m.data);
  EXPECT_EQ(states, (std::vector<long>{1, 0}));
}

// A datacolor strip: value by value through "GetStripData", then the strip
// is forgotten at the instrument.
TEST_F(ReflectiveWindowsTest, TheDatacolorReadsAScannedRowValueByValue) {
  RecordingMeter meter;
  // Scan support is asked for while the window opens, so this answer has to be in the script
  // before Start. Without it the stored row scan would be replaced by a spot mode.
  TheScript().answers["ScanSupportEnabled"] = "1";
  TheScript().answers["MeasurementReady"] = "1";
  const ZtMatrix chart = zttest::AlternatingLabChart(6);
  // The scripted scan holds the targets of patches 3 to 5, the second row, which is the one the
  // click on patch 4 selects.
  for (int j = 3; j < 6; ++j) TheScript().scan.push_back(zttest::TypedColumn(chart, j));
  StoreScanMode("datacolor 1005", kMeasureModeScanRow);
  Start("datacolor 1005", chart, -3, &meter);
  ASSERT_EQ(window->GetScanMode(), kMeasureModeScanRow);
  MeasWindowHost::Deliver(ZtColorClicked, window->GetRefID(), 4);
  EXPECT_EQ(TheScript().log.back(), "ClearStripData") << "a click forgets a scanned strip";
  TheScript().log.clear();
  Heartbeat();
  // The row has three values, yet a fourth is asked for: the empty answer to position 3 is what
  // tells the window that the strip has ended. Only then is the strip cleared at the instrument,
  // since clearing it earlier would lose values not yet read.
  const std::vector<std::string> expected = {
      "MeasurementReady", "GetStripData 0", "GetData",        "GetStripData 1", "GetData",
      "GetStripData 2",   "GetData",        "GetStripData 3", "GetData empty",  "ClearStripData"};
  ASSERT_GE(TheScript().log.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(TheScript().log.begin(), TheScript().log.begin() + expected.size()),
            expected);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(window->GetMeasuredStatus(i), i >= 3) << i;
  EXPECT_EQ(window->GetActIndex(), 0) << "the next row, the first unmeasured";
  EXPECT_EQ(zttest::ScopedBeep::Sounds(), (std::vector<int>{0}));
}

// The simulated device measures on every heartbeat: one patch, or one
// strip in a strip scan, until the chart is complete.
TEST_F(ReflectiveWindowsTest, TheVirtualWindowMeasuresAChartToCompletion) {
  // One heartbeat per patch makes 24. In a column scan each one covers a strip of 6, so 24 / 6 = 4
  // are enough.
  struct Case {
    int mode;
    int heartbeats;
  } cases[] = {{kMeasureModePatchRow, 24}, {kMeasureModeScanColumn, 4}};
  const ZtMatrix chart = zttest::AlternatingLabChart(24);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    host.ClearSent();
    StoreScanMode("Virtual Device", c.mode);
    Start("Virtual Device", chart, 6);
    for (int beat = 0; beat < c.heartbeats; ++beat) {
      // Checked before each heartbeat, so a chart that reports completion one step too early fails
      // as well. For this the messages of the round before must have been cleared.
      EXPECT_FALSE(window->IsComplete());
      EXPECT_TRUE(host.SentOf(ZtMeasureWinComplete).empty());
      Heartbeat();
    }
    EXPECT_TRUE(window->IsComplete());
    EXPECT_EQ(MeasuredCount(window), 24);
    EXPECT_EQ(window->GetActIndex(), -1);
    EXPECT_FALSE(host.SentOf(ZtMeasureWinComplete).empty());
    // The simulation may answer in another colour type than the chart's, so its results are
    // converted to Lab before they are compared; the tolerance of 1.0 leaves room for the way
    // there and back.
    const ZtMatrix measured = ZtColorConversionMatrix(ZtSpace::Lab, window->GetMeasuredColors());
    for (int i = 0; i < 24; ++i) {
      for (int r = 0; r < 3; ++r) EXPECT_NEAR(measured(r, i), chart(r, i), 1.0) << "patch " << i;
    }
    EXPECT_TRUE(zttest::ScopedBeep::Sounds().empty()) << "the simulation measures silently";
    window->Delete();
    window = nullptr;
  }
}

TEST_F(ReflectiveWindowsTest, ClickingStopsTheVirtualWindowAndEditRestartsIt) {
  StoreScanMode("Virtual Device", kMeasureModePatchRow);
  Start("Virtual Device", zttest::AlternatingLabChart(12), 4);
  auto* simulated = dynamic_cast<ZtAppMeasVirtualReflective*>(window);
  ASSERT_NE(simulated, nullptr);
  Heartbeat();
  EXPECT_EQ(MeasuredCount(window), 1);
  // A click moves the run to patch 7 and switches the automatic measuring off, so the next
  // heartbeat leaves the count at 1. The edit message switches it on again, and patch 7 becomes
  // the second one measured.
  MeasWindowHost::Deliver(ZtColorClicked, window->GetRefID(), 7);
  EXPECT_FALSE(simulated->GetAutoMeasure());
  EXPECT_EQ(window->GetActIndex(), 7);
  Heartbeat();
  EXPECT_EQ(MeasuredCount(window), 1);
  MeasWindowHost::Deliver(ZtColorEdit, window->GetRefID(), 7);
  EXPECT_TRUE(simulated->GetAutoMeasure());
  Heartbeat();
  EXPECT_TRUE(window->GetMeasuredStatus(7));
  EXPECT_EQ(MeasuredCount(window), 2);
}

// The eye-one class over its simulated SDK: opened for scanning, white
// calibrated, and a strip scanned end to end.
TEST_F(ReflectiveWindowsTest, TheEyeOneScansAStripThroughItsInstrumentClass) {
  zttest::Simulatedi1C sdk;
  // The window queries the instrument while it opens, so the simulated type and modes must be set
  // before Start. Scanning has to be among the modes for the stored column scan to be usable.
  sdk.options["DeviceType"] = "EyeOnePro";
  sdk.options["AvailableMeasurementModes"] =
      "SingleReflectance;SingleEmission;SingleAmbientLight;ScanningReflectance";
  sdk.spectrumBase = 0.2;
  ZtModuleMgr::Instance()->Register(Zti1Device::New, ZtMeasDevice::Delete, "eye-one", kZtMeasDeviceCategory);
  StoreScanMode("eye-one", kMeasureModeScanColumn);
  // Lightness rising along the strip, as the simulated samples do.
  ZtMatrix chart(3, 8, ZtSpace::Lab);
  for (int c = 0; c < 8; ++c) chart(0, c) = 10.0 + 10.0 * c;
  Start("eye-one", chart, 4);
  EXPECT_GE(sdk.Count("Calibrate:ScanningReflectance"), 1);
  EXPECT_EQ(OwnTextsOf(ZtInfoBox).back(), "Measuring device connected!");
  // Four samples match the strip length of 4. They are set together with the pressed key after the
  // start, so that opening and calibrating do not already trigger a scan.
  sdk.samples = 4;
  sdk.key = 1;
  Heartbeat();
  EXPECT_EQ(sdk.Count("Trigger"), 1);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(window->GetMeasuredStatus(i), i < 4) << i;
  EXPECT_EQ(window->GetActIndex(), 4);
  // The simulated samples reflect more than white, which the strip check
  // may find questionable (a warning); the step itself succeeds.
  ASSERT_FALSE(zttest::ScopedBeep::Sounds().empty());
  EXPECT_EQ(zttest::ScopedBeep::Sounds().back(), 0);
  const ZtMatrix measured = window->GetMeasuredColors();
  EXPECT_EQ(measured.GetType(), ZtSpace::Remission);
  // The simulated spectrum starts at 0.2, and the sample with index 1 lies 1 higher, which gives
  // 1.2 at patch 1. The comparison is made in float, so rounding below that precision does not
  // matter.
  EXPECT_FLOAT_EQ(static_cast<float>(measured(0, 1)), 1.2f) << "the second sample's spectrum";
  // Patch 5 belongs to the second strip and has not been scanned. It shows the -1 mark although
  // the result is now in spectral form and not in the chart's Lab.
  EXPECT_DOUBLE_EQ(measured(0, 5), -1.0);
}

}  // namespace ztappmeasreflectivewindows_test
