/*
 * Checks how one calibrator class serves seven families of monitor controllers: which calls it
 * sends, in which order, and what it makes of the answers. Most tests use recording controllers;
 * others use simulators that change a simulated display, whose values are read back. A test
 * scripts the controller, makes a calibrator with just that controller attached, runs one
 * operation and compares the journal of calls, waits and progress values with the expected lines.
 * Mode queries depend on static caches and on the EDIDs kept by the display manager, so the caches
 * have to be cleared wherever a fresh query is expected.
 */
#include "MCLib/MCIterCalibrationHWSupport.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "MCLib/ZtAppMCTools.h"
#include "ZtAppClasses/ZtApplication.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtData/ZtDataBase.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtDevices/ZtAppleMonitorDevice.h"
#include "ZtDevices/ZtDDCDevice.h"
#include "ZtDevices/ZtEizoDevice.h"
#include "ZtDevices/ZtGenericMonitorDevice.h"
#include "ZtDevices/ZtNECDevice.h"
#include "ZtDevices/ZtRKBDevice.h"
#include "ZtDevices/ZtSornDevice.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCProfileCopy.h"
#include "ZtICC/ZtICCProfileMntr.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtIO/ZtProgress.h"
#include "ZtModels/MonitorCalibrator.h"
#include "ZtModels/ZtMonitorCalibrationSettings.h"
#include "ZtSystem/ZtEDID.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "ZtSystem/ZtMonitorSimulation.h"
#include "support/ZtCalibrationRig.h"
#include "support/ZtEDIDBuilder.h"
#include "support/ZtEdidDecode.h"
#include "support/ZtScopedSleep.h"
#include "support/ZtTestKit.h"

namespace mciitercalibrationhwsupport_test {

using Lines = std::vector<std::string>;

std::string Hex(const std::vector<uint8_t>& bytes) {
  ZtString hex;
  hex.Bin2Str(bytes.data(), static_cast<long>(bytes.size()));
  return hex.c_str();
}

// Builds the EDID of a model from its three manufacturer letters and its product number. The rest
// keeps the builder's defaults, so two blocks differ just in what the mode tables look at.
std::vector<uint8_t> EDIDBlock(const std::string& vendor, uint16_t product) {
  zttest::EDIDBuilder builder;
  builder.vendor = vendor;
  builder.product = product;
  return builder.Build();
}

std::string EDIDOf(const std::string& vendor, uint16_t product) {
  return Hex(EDIDBlock(vendor, product));
}

// The vendor-product code of a model in hexadecimal, as the doubles report it.
std::string CodeOf(const std::string& vendor, uint16_t product) {
  // VendorProduct takes a terminated string, so the letters are copied with a closing zero. The
  // vendor must have at least three characters.
  const char letters[4] = {vendor[0], vendor[1], vendor[2], '\0'};
  char text[16];
  std::snprintf(text, sizeof text, "%lx",
                static_cast<unsigned long>(MCIterCalibrationHWSupport::VendorProduct(letters, product)));
  return text;
}

// The calibrator with everything public that the tests reach.
class Probe : public MCIterCalibrationHWSupport {
 public:
  using MCIterCalibrationHWSupport::MCIterCalibrationHWSupport;
};

// A monitor calibrator of another display index (no video card behind it).
class IndexedCalibrator : public MonitorCalibrator {
 public:
  // The display index decides whether a mode query may use the caches, which cover the first three
  // displays. This class lets a test choose the index without having such a display.
  explicit IndexedCalibrator(long index) : mIndex(index) {}
  long GetMonitorIndex() override { return mIndex; }
  ZtGamma* GetGammaTable() override { return nullptr; }

 private:
  long mIndex;
};

// Curves of RGB 0 to 255: straight lines to 0.5, 0.75 and 1.0 of full scale,
// so that gray 128 becomes 64, 96 and 128.
ZtColorLinearization HalvingCurves() {
  ZtColorLinearization curves(ZtSpace::RGB);
  // Three different tops make a mix-up of the channels visible: the controllers report "64.0 96.0
  // 128.0" in the order red, green, blue.
  const double tops[3] = {0.5, 0.75, 1.0};
  for (int c = 0; c < 3; ++c) curves.GetCurve(c).SetInterpolationCurve(ZtVector(2, 0, 0.0, tops[c]));
  return curves;
}

// The 'Info' record a profile page writes for a hardware calibration.
ZtDataBase HardwareRecord() {
  ZtDataBase info;
  info.SetInt("HWStatus", 1);
  // The key has to be written exactly like this. The value comes back in the calls as 0.800, for
  // example in "InitCalibrationMode 0.800".
  info.SetDouble("HWBrigthness", 0.8);
  ZtColorLinearization curves = HalvingCurves();
  info.SetString("HWLinearization", curves.GetString("%.5f "));
  // Stored on a scale of 255 but sent as fractions: 204 / 255 = 0.8 and 153 / 255 = 0.6, hence the
  // "1.000 0.800 0.600" expected by the activation tests.
  info.SetString("HWBacklightRGB", "255.0 204.0 153.0");
  info.SetString("HWMoreSettings/Mode", "1");
  info.SetString("HWMoreSettings/Matrix", "0.9000 0.0000 0.0000 0.0000 1.0000 0.0000 0.0000 0.0000 1.0000");
  info.SetString("Gamma", "2.2");
  return info;
}

// Writes a display profile with the record as its 'Info' (none: no tag),
// embedding another profile as its 'P3Dm' when one is given.
std::string WriteProfile(const zttest::TempFolder& folder, const std::string& name, const ZtDataBase* info,
                         bool scramble = false, ZtICCProfile* emulation = nullptr) {
  // Profiles are released through Delete and not by the delete operator, so the pointer needs its
  // own deleter. It also frees the profile if one of the calls below throws.
  std::unique_ptr<ZtICCProfileMntr, void (*)(ZtICCProfileMntr*)> profile(
      new ZtICCProfileMntr(), [](ZtICCProfileMntr* p) { p->Delete(); });
  profile->AddDescriptionTag(ZtString(name.c_str()), 0);
  profile->SetWhite(D50XYZ(), true);
  profile->SetColorants(ZtVector(3, ZtSpace::XYZ, 43.6, 22.2, 1.4),
                        ZtVector(3, ZtSpace::XYZ, 38.5, 71.7, 9.7),
                        ZtVector(3, ZtSpace::XYZ, 14.3, 6.1, 71.4));
  profile->SetGamma(ZtVector(3, 0, 2.2, 2.2, 2.2));
  // Without a record the tag is left out altogether, which is how the tests get a valid display
  // profile that has no hardware settings.
  if (info) ZtSetProfileInfoDB(*profile, *info, scramble);
  if (emulation) SetProfileAsTag(*profile, ZtICCSig("P3Dm"), emulation);
  const std::string path = folder.Path(name + ".icc");
  profile->WriteFile(ZtFileSpec(ZtString(path.c_str())), ZtICCProfileBasic::kFormatVersion2, 0, true);
  return path;
}

// The families, by the one controller attached.
enum Family { kNEC, kDDC, kSorn, kEizo, kRKB, kApple, kGeneric, kNone };
// Indexed by Family, so the order must follow the enum. The empty name belongs to kNone and is
// skipped when the journal is made.
const char* const kControllerNames[] = {
    "ZtNECDevice", "ZtDDCDevice",          "ZtSornDevice",           "ZtEizoDevice",
    "ZtRKBDevice", "ZtAppleMonitorDevice", "ZtGenericMonitorDevice", ""};

// Records the progress values as they change, as lines among the events.
class JournalProgress : public ZtProgress {
 public:
  explicit JournalProgress(std::function<void(const std::string&)> mark, int digits = 1)
      : mMark(std::move(mark)), mDigits(digits) {}
  // Compares the rounded text and not the number. With one digit, 0.61 and 0.64 both become
  // "progress 0.6" and leave one line, so small steps do not make the journal depend on how often
  // progress is reported.
  void DoProgress(double fraction) override {
    char text[32];
    std::snprintf(text, sizeof text, "progress %.*f", mDigits, fraction);
    if (text == mLast) return;
    mLast = text;
    mMark(text);
  }

 private:
  std::function<void(const std::string&)> mMark;
  int mDigits;
  std::string mLast;
};

// A calibration rig with the recording controllers of the test plug-in; the
// guide hands them out.
class MCIterCalibrationHWSupportTest : public zttest::QuietTest {
 protected:
  MCIterCalibrationHWSupportTest() : mRig(zttest::PlainDisplay(), {ControllersPlugin()}) { ResetCaches(); }
  // Runs before the rig is destroyed, since the calibrators refer to the guide's settings and
  // monitor transform.
  ~MCIterCalibrationHWSupportTest() override {
    for (Probe* probe : mProbes) probe->Delete();
  }

  static std::string ControllersPlugin() {
    return std::string(zttest::PluginDir()) + "/ZtTestControllersPlugin.so";
  }
  static void ResetCaches() {
    // Two caches have to go: the modes and EDID states of the calibration base, and the EDIDs that
    // the tools keep. With the first one cleared alone, the old EDID would still come back from
    // the tools.
    MCCalibrationBase::ClearCalibrationModeCache(7);
    ZtAppMCTools::ClearEDIDCaches();
  }

  // Fills the one member that belongs to the family and leaves the others as they are by default.
  // With kNone no controller is set, which is the case of a pure software calibration.
  MCHWControllers Attach(Family family) {
    MCGuide& guide = mRig.Guide();
    MCHWControllers c;
    switch (family) {
      case kNEC:
        c.nec = guide.GetNECDevice(true);
        break;
      case kDDC:
        c.ddc = guide.GetDDCDevice(true);
        break;
      case kSorn:
        c.sorn = guide.GetSornDevice(true);
        break;
      case kEizo:
        c.eizo = guide.GetEizoDevice(true);
        break;
      case kRKB:
        c.rkb = guide.GetRKBDevice(true);
        break;
      case kApple:
        c.apple = guide.GetAppleMonitorDevice(true);
        break;
      case kGeneric:
        c.generic = guide.GetGenericMonitorDevice(true);
        break;
      case kNone:
        break;
    }
    return c;
  }
  Probe* NewProbe(Family family, MonitorCalibrator* calibrator = nullptr) {
    MCGuide& guide = mRig.Guide();
    // The mode passed is the same for all families. What a calibrator does in these tests follows
    // from the controller attached to it.
    Probe* probe = new Probe(guide.GetSettings(), calibrator ? *calibrator : guide.GetCalibrator(),
                             guide.GetMonitorTrafo(), kZtCalibrationFullHWDDC, Attach(family));
    probe->SetGuideType(MCGuideOrvane);
    probe->SetMeasPanel(&mRig.Page());
    mProbes.push_back(probe);
    // Creating the controller and setting up the calibrator may leave events. Forgetting them here
    // lets a journal start with the operation under test.
    Seen();
    return probe;
  }
  // A plain key sets what a call returns, "Answer X" the text that a ReadWrite command X gives
  // back, and "Fail X" an error raised by X. An empty value removes the entry.
  void Configure(Family family, const std::string& key, const std::string& value) {
    mRig.Host().Configure(kControllerNames[family], key, value);
  }

  // Forgets what was reported so far.
  void Seen() {
    // The host's list is not emptied; the position is remembered instead. Tests that count over
    // the whole list are therefore not disturbed.
    mSeen = mRig.Host().Events().size();
    mMarks.clear();
  }
  // A line among the controller's calls (a progress value, a wait).
  void Mark(const std::string& line) { mMarks.emplace_back(mRig.Host().Events().size(), line); }
  // The calls of the controllers and the marks since the last look, in
  // order; "Create" left out.
  Lines Journal() {
    Lines lines;
    const std::vector<std::string>& events = mRig.Host().Events();
    size_t mark = 0;
    // The loop runs one round past the last event, so that marks made after the final call, such
    // as a closing "progress 1.0", are still written out.
    for (size_t i = mSeen; i <= events.size(); ++i) {
      for (; mark < mMarks.size() && mMarks[mark].first <= i; ++mark) lines.push_back(mMarks[mark].second);
      if (i == events.size()) break;
      const std::string& e = events[i];
      const size_t colon = e.find(':');
      // Keeps the events of the known controllers and drops the rest. The text up to the colon
      // must be the whole name, so a device such as ZtNECDeviceV8 does not pass for ZtNECDevice.
      for (const char* name : kControllerNames) {
        if (*name && e.compare(0, colon, name) == 0 && e.substr(colon + 1) != "Create") {
          lines.push_back(e.substr(colon + 1));
        }
      }
    }
    // Looking consumes: a second call right after this one returns an empty list.
    Seen();
    return lines;
  }
  // What an operation does: the controller's calls, then "=> " and its
  // answer, or the name of the error it raises.
  std::string Outcome(const std::function<std::string()>& op) {
    // Calls from before the operation are dropped first. The result joins the calls with "; " and
    // puts the answer last, as in "GetBrightness => 1". An operation that makes no call leaves
    // just "=> 0.5", and one without an answer just its calls.
    Seen();
    std::string answer;
    try {
      answer = op();
    } catch (const ZtError& e) {
      answer = e.GetErrName();
    }
    std::string text;
    for (const std::string& line : Journal()) text += (text.empty() ? "" : "; ") + line;
    if (!answer.empty()) text += (text.empty() ? "=> " : " => ") + answer;
    return text;
  }
  std::vector<zttest::GuiMessage> Boxes() { return mRig.Host().SentOf(ZtInfoBox); }

  zttest::CalibrationRig mRig;
  zttest::TempFolder mFolder;
  std::vector<Probe*> mProbes;
  size_t mSeen = 0;
  std::vector<std::pair<size_t, std::string>> mMarks;
};

std::string Num(double v) {
  // The default stream format drops trailing zeros, so a brightness of 1.0 reads "1" and one of
  // 0.5 reads "0.5". Modes and connection codes pass through here as well.
  std::ostringstream out;
  out << v;
  return out.str();
}

// --- Controllers and dispatch ----------------------------------------------------------

TEST_F(MCIterCalibrationHWSupportTest, TheGuideHandsOutEveryControllerOfItsVersionOnly) {
  MCGuide& guide = mRig.Guide();
  // A controller plug-in of an older interface is freed and reported.
  ZtGlobalData::SetString("NECDeviceName", "ZtNECDeviceV8");
  EXPECT_EQ(guide.GetNECDevice(true), nullptr);
  // The name is global and selects the device that the guide creates, so it is put back at once;
  // the query further down relies on it.
  ZtGlobalData::SetString("NECDeviceName", "ZtNECDevice");
  EXPECT_EQ(mRig.Host().Count("ZtNECDeviceV8", "Delete"), 1);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Version conflict: NECDevice not supported!");

  // Removes the version message, so that the empty list at the end speaks for the seven
  // controllers just handed out.
  mRig.Host().ClearSent();
  EXPECT_NE(guide.GetNECDevice(true), nullptr);
  EXPECT_NE(guide.GetDDCDevice(true), nullptr);
  EXPECT_NE(guide.GetSornDevice(true), nullptr);
  EXPECT_NE(guide.GetEizoDevice(true), nullptr);
  EXPECT_NE(guide.GetRKBDevice(true), nullptr);
  EXPECT_NE(guide.GetAppleMonitorDevice(true), nullptr);
  EXPECT_NE(guide.GetGenericMonitorDevice(true), nullptr);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(MCIterCalibrationHWSupportTest, FamilyIndependentOperationsGoToTheAttachedFamily) {
  // Columns: SetBrightness(0.25), GetBrightness, Reset, SetCalibrationMode,
  // SaveSettings, Open, Close, SetCalibration, GetConnection,
  // GetCalibrationMode.
  const std::string undef = "=> ZtUndefProc";
  // In the DDC row a reset and the setting of the calibration mode give the same calls, so one
  // text serves both columns.
  const std::string ddcMode = "ReadWrite SetMode 0; InitCalibrationMode -1.000; ReadWrite SupportsBacklight";
  // Eizo, Apple and generic controllers are opened with the monitor's ID, while NEC, DDC and RKB
  // get the display index, here 0.
  const std::string id = std::to_string(ZtMonitorMgr::Instance()->GetMonitorID(0));
  const std::string curves128 = "SetCalibration 64.0 96.0 128.0";
  struct Row {
    Family family;
    std::vector<std::string> expected;
  };
  // No EDID is scripted, so the mode queries of NEC and DDC end with -1 after the attempt to read
  // one. An empty text means that the operation makes no call and raises nothing, which differs
  // from the last row, where most operations raise ZtUndefProc.
  const std::vector<Row> rows = {
      {kNEC,
       {"SetBrightness 0.250", "GetBrightness => 1", "Reset 1",
        "InitCalibrationMode -1.000; SupportsControl 2 a3; SupportsBacklight", "SaveSettings", "Open 0 0",
        "Close", curves128, "GetConnection => 1", "Open 0 0; ReadEDID; Close; ReadEDID => -1"}},
      {kDDC,
       {"SetBrightness 0.250", "GetBrightness => 1", ddcMode, ddcMode, "ReadWrite SaveSettings",
        "ConnectMonitor 0 0", "Disconnect", "ReadWrite SetStabilizer 1; SupportsCurves 0", "InputSource => 1",
        "ConnectMonitor 0 0; ReadEDID; Disconnect => -1"}},
      {kSorn,
       {"SetBrightness 0.250", "GetBrightness => 1", "Reset",
        "GetBoardType; SetCalibrationMode; SupportsBacklight", "", "OpenStream; ReadWrite GetSettings", "",
        "SetRGBCalibration 64.0 96.0 128.0", "InputSource => 1",
        "OpenStream; ReadWrite GetSettings; InputSource; GetBoardType; CloseStream => 4"}},
      {kEizo,
       {"SetBrightness 0.250", "GetBrightness => 1", "Reset", "SetCalibrationMode; SupportsGains",
        "SaveSettings", "Open " + id, "Close", curves128, "IsConnected; SupportsCalibration => 1",
        "Open " + id + "; CheckCalibration; Close => 5"}},
      {kRKB,
       {"SetBrightness 0.250", "GetBrightness => 1", "InitCalibrationMode -1.000",
        "InitCalibrationMode -1.000", "", "Open 0", "Close", curves128, "GetConnection => 1",
        "Open 0 => 14"}},
      {kApple,
       {"SetBrightness 0.250", "GetBrightness => 1", "SetBrightness 0.500", "", "", "Open " + id, "Close", "",
        "=> 0", "Open " + id + "; Close => 9"}},
      {kGeneric,
       {"SetBrightness 0.250", "GetBrightness => 1", "SetBrightness 0.500",
        "SetCalibrationMode; SupportsGains", "SaveSettings", "Open " + id, "Close", curves128,
        "IsConnected; SupportsCalibration => 1", "Open " + id + "; SupportsCalibration; Close => 17"}},
      {kNone, {undef, "=> 0.5", undef, undef, undef, undef, undef, undef, "=> 0", "=> -1"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.family == kNone ? "no controller" : kControllerNames[row.family]);
    // The last operation of a row asks for the mode and may leave it cached, so the next family
    // has to start afresh.
    ResetCaches();
    Probe* p = NewProbe(row.family);
    ZtColorLinearization curves = HalvingCurves();
    // The comma operator runs a call without a result and hands back an empty string, so Outcome
    // lists its calls alone. The order here must match the columns described above.
    const std::vector<std::function<std::string()>> ops = {
        [&] { return p->HWSetBrightness(0.25), std::string(); },
        [&] { return Num(p->HWGetBrightness()); },
        [&] { return p->HWReset(), std::string(); },
        [&] { return p->HWSetCalibrationMode(), std::string(); },
        [&] { return p->HWSaveSettings(), std::string(); },
        [&] { return p->HWOpen(), std::string(); },
        [&] { return p->HWClose(), std::string(); },
        [&] { return p->HWSetCalibration(curves, nullptr), std::string(); },
        [&] { return Num(p->HWGetConnection()); },
        [&] { return Num(p->GetCalibrationMode()); },
    };
    for (size_t i = 0; i < ops.size(); ++i) EXPECT_EQ(Outcome(ops[i]), row.expected[i]) << "operation " << i;
  }
}

TEST_F(MCIterCalibrationHWSupportTest, FamilyOperationsWithoutTheirControllerDoNothing) {
  Probe* p = NewProbe(kNone);
  ZtColorLinearization curves = HalvingCurves();
  unsigned char edid[256] = {};
  // Starts from a mode that neither query would choose, so that the check below shows the value
  // was left alone.
  ZtCalibrationModes mode = kZtCalibrationIterative;
  p->DDCGetSupportedCalibrationMode(edid, mode);
  p->NECGetSupportedCalibrationMode(edid, mode);
  EXPECT_EQ(mode, kZtCalibrationIterative);
  EXPECT_EQ(p->DDCOpen(), 0);
  p->DDCSetCalibrationMode();
  p->DDCSetCalibration(curves, nullptr);
  EXPECT_EQ(p->SornMeasureTest(), -2);
  EXPECT_EQ(p->DDCGetConnection(), 0);
  EXPECT_EQ(p->NECGetCalibrationMode(), -1);
  EXPECT_EQ(p->DDCGetCalibrationMode(), -1);
  EXPECT_EQ(p->EizoGetCalibrationMode(), -1);
  EXPECT_EQ(p->GenericGetCalibrationMode(), -1);
  EXPECT_EQ(p->AppleMonitorGetCalibrationMode(), -1);
  EXPECT_EQ(p->RKBGetCalibrationMode(), -2);
  // Writes the cache directly. The query answers from it even without a controller, and once
  // cleared it returns -2, which here means that there is no mode yet, as opposed to -1 for none
  // found.
  MCCalibrationBase::CachedSornMode() = 7;
  EXPECT_EQ(p->SornGetCalibrationMode(), 7);
  MCCalibrationBase::ClearCalibrationModeCache(1);
  EXPECT_EQ(p->SornGetCalibrationMode(), -2);
  EXPECT_TRUE(Journal().empty());
}

// --- White ---------------------------------------------------------------------------------

TEST_F(MCIterCalibrationHWSupportTest, TheWhiteGoesToTheDisplayWhereTheControllerTakesIt) {
  const std::string fractions = "0.784 0.588 0.392";  // 200, 150, 100 of 255
  struct Case {
    const char* what;
    Family family;
    std::map<std::string, std::string> answers;
    std::string calls;
    bool display;  // the display made the white, the video card passes white
  };
  // The DDC rows show the order of choice: the backlight first, the gains if there is no
  // backlight, and the video card if neither is there. The other families have one way at most.
  const std::vector<Case> cases = {
      {"NEC backlight",
       kNEC,
       {{"SupportsBacklight", "1"}},
       "SupportsBacklight; SetBacklightRGB " + fractions,
       true},
      {"NEC without backlight", kNEC, {}, "SupportsBacklight", false},
      {"DDC backlight",
       kDDC,
       {{"Answer SupportsBacklight", "1"}},
       "ReadWrite SupportsBacklight; ReadWrite SetBacklight " + fractions,
       true},
      {"DDC gains",
       kDDC,
       {{"Answer SupportsBacklight", "0"}},
       "ReadWrite SupportsBacklight; SupportsGains; SetRedGain 0.784; SetGreenGain 0.588; SetBlueGain 0.392",
       true},
      {"DDC without backlight or gains",
       kDDC,
       {{"Answer SupportsBacklight", "0"}, {"SupportsGains", "0"}},
       "ReadWrite SupportsBacklight; SupportsGains",
       false},
      {"Eizo gains", kEizo, {{"SupportsGains", "1"}}, "SupportsGains; SetGains " + fractions, true},
      {"Eizo without gains", kEizo, {}, "SupportsGains", false},
      {"Sorn backlight",
       kSorn,
       {{"SupportsBacklight", "1"}},
       "SupportsBacklight; SetBacklight " + fractions,
       true},
      {"generic gains", kGeneric, {{"SupportsGains", "1"}}, "SupportsGains; SetGains " + fractions, true},
      {"generic without gains", kGeneric, {}, "SupportsGains", false},
      {"RKB", kRKB, {}, "", false},
      {"Apple", kApple, {}, "", false},
      {"software", kNone, {}, "", false},
  };
  const ZtVector rgb(3, ZtSpace::RGB, 200.0, 150.0, 100.0);
  const ZtVector white(3, ZtSpace::RGB, 255.0, 255.0, 255.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [key, value] : c.answers) Configure(c.family, key, value);
    Probe* p = NewProbe(c.family);
    p->InitData();
    // A value that neither outcome produces, so the check below fails if ApplyWhite leaves the
    // stored white untouched.
    mRig.Guide().GetSettings().SetHWWhiteRGB(ZtVector(3, ZtSpace::RGB, 1.0, 2.0, 3.0));
    EXPECT_EQ(Outcome([&] { return p->ApplyWhite(rgb), std::string(); }), c.calls);
    const ZtVector stored = mRig.Guide().GetSettings().GetHWWhiteRGB();
    const ZtVector card = p->GetCurrentGray().GetColVector(1);
    // The white is made in one place and never in both. If the display takes 200, 150, 100, the
    // card's white is 255, 255, 255; if not, the two are exchanged. Applying it twice would tint
    // the white twice.
    EXPECT_EQ(stored.GetString("%.1f "), (c.display ? rgb : white).GetString("%.1f "));
    EXPECT_EQ(card.GetString("%.1f "), (c.display ? white : rgb).GetString("%.1f "));
    // The rig is shared by all cases, and several of them use the same family, so an answer left
    // behind would change a later one.
    for (const auto& [key, value] : c.answers) Configure(c.family, key, "");
  }
}

// --- DDC/CI family: calibration modes --------------------------------------------------------

struct Model {
  const char* vendor;
  uint16_t product;
  bool allGuides;  // else not in the guide types 10009 and 10013
  bool supported;
};

// Every row of the supported-model table at its ends, the Tq list under both
// manufacturer ids, and neighbours that are not supported.
const std::vector<Model>& Models() {
  static const std::vector<Model> models = {
      {"LCA", 0x24B2, true, true},  {"LCA", 0x24B3, true, true},  {"LCA", 0x24C0, true, true},
      {"LCA", 0x24C3, true, true},  {"LCA", 0x2602, true, true},  {"WKC", 0x0024, true, true},
      {"JEN", 0x2401, true, true},  {"JEN", 0x50C6, true, true},  {"IOD", 0x1882, true, true},
      {"IOD", 0x18C2, true, true},  {"VNK", 0xDA52, true, true},  {"VNK", 0xDA55, true, true},
      {"VNK", 0xDA61, true, true},  {"TQX", 0x5623, true, true},  {"TQX", 0x5624, true, true},
      {"TQX", 0x5711, true, true},  {"TQX", 0x5714, true, true},  {"TQX", 0x582B, true, true},
      {"TQX", 0x582E, true, true},  {"NRV", 0x5623, true, true},  {"NRV", 0x5712, true, true},
      {"NRV", 0x582D, true, true},  {"LCA", 0x19C0, false, true}, {"LCA", 0x19C1, false, true},
      {"LCA", 0x20C1, false, true}, {"LCA", 0x21C0, false, true}, {"LCA", 0x21C1, false, true},
      {"LCA", 0x26E0, false, true}, {"LCA", 0x26E2, false, true}, {"LCA", 0x26F0, false, true},
      {"LCA", 0x26F2, false, true}, {"SAM", 0x026A, false, true}, {"SAM", 0x026B, false, true},
      {"SAM", 0x031C, false, true}, {"SAM", 0x031D, false, true}, {"SAM", 0x0338, false, true},
      {"SAM", 0x0339, false, true}, {"LCA", 0x24B4, true, false}, {"LCA", 0x24C4, true, false},
      {"LCA", 0x20C0, true, false}, {"SAM", 0x026C, true, false}, {"TQX", 0x5625, true, false},
      {"TQX", 0x5710, true, false}, {"NRV", 0x582F, true, false}, {"JEN", 0x2402, true, false},
      {"VNK", 0xDA53, true, false}, {"AAA", 0x24C0, true, false},
  };
  return models;
}

TEST_F(MCIterCalibrationHWSupportTest, SyntheticEDIDsCarryTheModelCodesAsEdidDecodeReadsThem) {
  // An outside tool reads the blocks here, so an error in the builder cannot hide behind the same
  // error in the code under test. Where the tool is missing the test is skipped.
  if (!zttest::HaveTool("edid-decode")) ZT_SKIP_WITHOUT_TOOL() << "edid-decode is not installed";
  for (const Model& m : Models()) {
    SCOPED_TRACE(std::string(m.vendor) + " " + Num(m.product));
    const std::vector<uint8_t> block = EDIDBlock(m.vendor, m.product);
    const zttest::EdidDecoded decoded = zttest::EdidDecode(mFolder, block.data());
    EXPECT_EQ(decoded.manufacturer, m.vendor);
    EXPECT_EQ(decoded.model, m.product);
    EXPECT_TRUE(decoded.checksumValid);
    // The calibrator works on buffers of 256 bytes. The block is copied to the front and the rest
    // stays zero.
    unsigned char edid[256] = {};
    std::copy(block.begin(), block.end(), edid);
    char letters[16];
    // The code read from the EDID bytes must equal the one made from letters and number, because
    // the expected journal lines are built with the latter.
    std::snprintf(letters, sizeof letters, "%lx", static_cast<unsigned long>(ZtGetEDIDVendorProduct(edid)));
    EXPECT_EQ(letters, CodeOf(m.vendor, m.product));
  }
}

TEST_F(MCIterCalibrationHWSupportTest, SupportedModelsByGuideType) {
  Probe* p = NewProbe(kDDC);
  for (const Model& m : Models()) {
    const std::vector<uint8_t> block = EDIDBlock(m.vendor, m.product);
    unsigned char edid[256] = {};
    std::copy(block.begin(), block.end(), edid);
    // One calibrator goes through the guide types, so a model's answer must follow the type set at
    // the moment and not the one set before it.
    for (const int type : {MCGuideFendral, MCGuideFendralNEC, MCGuideOrvane, MCGuideStandard}) {
      SCOPED_TRACE(std::string(m.vendor) + " " + Num(m.product) + " in " + Num(type));
      p->SetGuideType(type);
      const bool supported = m.supported && (m.allGuides || (type != 10009 && type != 10013));
      // An unsupported model leaves the mode as it was.
      ZtCalibrationModes mode = kZtCalibrationIterative;
      p->DDCGetSupportedCalibrationMode(edid, mode);
      // The controller is not scripted to support curves yet, so a supported model gets the semi
      // mode. The full mode is checked after the loop.
      EXPECT_EQ(mode, supported ? kZtCalibrationSemiHWDDC : kZtCalibrationIterative);
      // Both manufacturer ids count as Tq, but just for the listed products. The unsupported
      // neighbours, such as TQX 5625, must give false.
      const bool tq = std::string("TQX NRV").find(m.vendor) != std::string::npos && m.supported;
      EXPECT_EQ(MCIterCalibrationHWSupport::IsTqModel(ZtGetEDIDVendorProduct(edid)), tq);
    }
  }
  // The controller decides full or semi by the model's curves.
  Configure(kDDC, "SupportsCurves", "1");
  // No valid mode, so the result below has to come from the query itself.
  ZtCalibrationModes mode = static_cast<ZtCalibrationModes>(-1);
  const std::vector<uint8_t> lca = EDIDBlock("LCA", 0x24C0);
  unsigned char edid[256] = {};
  std::copy(lca.begin(), lca.end(), edid);
  // The loop above has asked the controller many times; those calls are dropped so that the
  // journal shows the one question.
  Seen();
  p->DDCGetSupportedCalibrationMode(edid, mode);
  EXPECT_EQ(mode, kZtCalibrationFullHWDDC);
  EXPECT_EQ(Journal(), Lines{"SupportsCurves " + CodeOf("LCA", 0x24C0)});
}

TEST_F(MCIterCalibrationHWSupportTest, TheSecondModeQueryTakesTheDisplayManagersEDID) {
  Configure(kDDC, "EDID", EDIDOf("SAM", 0x026A));
  Probe* p = NewProbe(kDDC);
  p->SetGuideType(MCGuideFendralNEC);
  // The model is not offered in this guide type, but the query still reads the EDID and hands it
  // to the display manager. That is why the next query connects to nothing and just asks for the
  // curves.
  EXPECT_EQ(p->GetCalibrationMode(), -1);
  p->SetGuideType(MCGuideOrvane);
  EXPECT_EQ(Outcome([&] { return Num(p->GetCalibrationMode()); }),
            "SupportsCurves " + CodeOf("SAM", 0x026A) + " => 13");
  // The value 2 marks a display whose EDID came over the DDC controller. The NEC family marks its
  // displays with 1.
  EXPECT_EQ(MCCalibrationBase::CachedEDIDStates()[0], 2);
  unsigned char kept[256] = {};
  ASSERT_TRUE(ZtMonitorMgr::Instance()->GetEDID(0, kept));
  EXPECT_EQ(ZtGetEDIDVendorProduct(kept), MCIterCalibrationHWSupport::VendorProduct("SAM", 0x026A));

  // The display manager's EDID now decides; the controller reads nothing.
  const std::vector<uint8_t> lca = EDIDBlock("LCA", 0x24C0);
  unsigned char other[256] = {};
  std::copy(lca.begin(), lca.end(), other);
  ASSERT_TRUE(ZtMonitorMgr::Instance()->SetEDID(0, other));
  // With curves the mode becomes 10, the full one, where it was 13, the semi one, without them.
  Configure(kDDC, "SupportsCurves", "1");
  EXPECT_EQ(Outcome([&] { return Num(p->GetCalibrationMode()); }),
            "SupportsCurves " + CodeOf("LCA", 0x24C0) + " => 10");

  // Cleared states read over the controller again (its tools keep the
  // first EDID).
  MCCalibrationBase::ClearCalibrationModeCache(2);
  // The SAM model is back although the display manager still held LCA, so the EDID was fetched
  // again. There is no ConnectMonitor because the tools answered from their own cache, and the 10
  // comes from the curves scripted in between.
  EXPECT_EQ(Outcome([&] { return Num(p->GetCalibrationMode()); }),
            "SupportsCurves " + CodeOf("SAM", 0x026A) + " => 10");
}

TEST_F(MCIterCalibrationHWSupportTest, DisplaysFromIndexThreeAreNotMarkedAndComeFromTheToolsCache) {
  Configure(kDDC, "EDID", EDIDOf("JEN", 0x2401));
  // The states cover the indices 0 to 2, so 3 is the first display outside them.
  IndexedCalibrator third(3);
  Probe* p = NewProbe(kDDC, &third);
  EXPECT_EQ(Outcome([&] { return Num(p->GetCalibrationMode()); }),
            "ConnectMonitor 3 0; ReadEDID; Disconnect; SupportsCurves " + CodeOf("JEN", 0x2401) + " => 13");
  for (int i = 0; i < MCCalibrationBase::kCachedDisplays; ++i)
    EXPECT_EQ(MCCalibrationBase::CachedEDIDStates()[i], 0);
  // The controller would now report a model that is not supported. The answer stays with JEN,
  // which shows that the tools' cache is used and the display is not read again.
  Configure(kDDC, "EDID", EDIDOf("AAA", 0x0001));
  EXPECT_EQ(Outcome([&] { return Num(p->GetCalibrationMode()); }),
            "SupportsCurves " + CodeOf("JEN", 0x2401) + " => 13");
}

TEST_F(MCIterCalibrationHWSupportTest, AnEDIDThatCannotBeReadGivesNoMode) {
  struct Case {
    const char* key;
    const char* value;
    std::string calls;
  };
  // After a refused connection there is nothing to close, so no Disconnect follows. Once
  // connected, the display is released whether ReadEDID returns a bad value or raises an error.
  const std::vector<Case> cases = {
      {"ConnectMonitor", "1", "ConnectMonitor 0 0 => -1"},
      {"ReadEDID", "-1", "ConnectMonitor 0 0; ReadEDID; Disconnect => -1"},
      {"Fail ReadEDID", "2", "ConnectMonitor 0 0; ReadEDID; Disconnect => -1"},
  };
  Configure(kDDC, "EDID", EDIDOf("LCA", 0x24C0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ResetCaches();
    Configure(kDDC, c.key, c.value);
    Probe* p = NewProbe(kDDC);
    EXPECT_EQ(Outcome([&] { return Num(p->GetCalibrationMode()); }), c.calls);
    // A failed read leaves the display unmarked, so a later query tries again and does not hold on
    // to the failure.
    EXPECT_EQ(MCCalibrationBase::CachedEDIDStates()[0], 0);
    Configure(kDDC, c.key, "");
  }
}

// --- DDC/CI family: open, calibration mode, curves ----------------------------------------

TEST_F(MCIterCalibrationHWSupportTest, DDCOpenLogsTheDisplayAndARefusalIsNotFound) {
  // The line is written at debug level 1, so the level is raised for this test and goes back when
  // the object leaves its scope.
  zttest::ScopedDebugLevel level(1);
  zttest::DebugCapture log;
  Probe* p = NewProbe(kDDC);
  EXPECT_EQ(p->DDCOpen(), 0);
  bool logged = false;
  for (const std::string& line : log.Lines()) logged |= line == "DDCOpen: Open device on monitor index 0\n";
  EXPECT_TRUE(logged);
  // Any nonzero answer would do here; the error raised is NotFound and does not carry the
  // controller's own number.
  Configure(kDDC, "ConnectMonitor", "-43");
  EXPECT_ZT_ERROR(p->HWOpen(), ZtErr::NotFound);
}

TEST_F(MCIterCalibrationHWSupportTest, DDCCalibrationModeAndCurves) {
  ZtMonitorCalibrationSettings& settings = mRig.Guide().GetSettings();
  Probe* p = NewProbe(kDDC);
  Configure(kDDC, "Answer SupportsBacklight", "1");
  // With this emulation the display is sent mode 1. In the dispatch test, where no gamut is set,
  // the same operation sends mode 0.
  settings.SetEmulationGamut(2, ZtString("Adobe RGB"));
  EXPECT_EQ(Outcome([&] { return p->DDCSetCalibrationMode(), std::string(); }),
            "ReadWrite SetMode 1; InitCalibrationMode -1.000; ReadWrite SupportsBacklight; "
            "ReadWrite SetBacklight 1 1 1");

  ZtColorLinearization curves = HalvingCurves();
  settings.SetHWLuminanceStabilizer(false);
  // In the dispatch test the controller has no curves and the sequence ends with the question.
  // Here the answer is yes, so the curves follow it.
  Configure(kDDC, "SupportsCurves", "1");
  EXPECT_EQ(Outcome([&] { return p->DDCSetCalibration(curves, nullptr), std::string(); }),
            "ReadWrite SetStabilizer 0; SupportsCurves 0; SetRGBCalibration 64.0 96.0 128.0");

  // Controller errors reach the caller.
  Configure(kDDC, "Fail InitCalibrationMode", "2");
  EXPECT_ZT_ERROR(p->HWSetCalibrationMode(), ZtErr::UnexpectedErr);
  Configure(kDDC, "Fail SetRGBCalibration", "3");
  EXPECT_ZT_ERROR(p->HWSetCalibration(curves, nullptr), ZtErr::ArgErr);
}

// --- Profile activation ------------------------------------------------------------------

TEST_F(MCIterCalibrationHWSupportTest, LcmsReadsTheInfoKeysOfTheFixtureProfile) {
  // Little CMS reads the file as an independent party, which shows that the record sits in an
  // ordinary ICC text tag and not just in a form that the own reader understands.
  const ZtDataBase record = HardwareRecord();
  const std::string path = WriteProfile(mFolder, "hw", &record);
  cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
  ASSERT_NE(profile, nullptr);
  const cmsTagSignature info = static_cast<cmsTagSignature>(0x496E666F);  // 'Info'
  // Called without a buffer, cmsReadRawTag returns the size of the tag, which is then used to make
  // room for the second call.
  const cmsUInt32Number size = cmsReadRawTag(profile, info, nullptr, 0);
  // A text tag begins with its four-byte type and four reserved bytes, so content needs more than
  // 8.
  ASSERT_GT(size, 8u);
  std::string raw(size, '\0');
  cmsReadRawTag(profile, info, raw.data(), size);
  cmsCloseProfile(profile);
  EXPECT_EQ(raw.substr(0, 4), "text");
  for (const char* key :
       {"HWBrigthness", "HWLinearization", "HWBacklightRGB", "HWMoreSettings", "Mode", "Matrix", "Gamma"}) {
    EXPECT_NE(raw.find(key), std::string::npos) << key;
  }
}

TEST_F(MCIterCalibrationHWSupportTest, ProfileSettingsGoToATqDisplayInOrderWithProgress) {
  const ZtDataBase record = HardwareRecord();
  const std::string path = WriteProfile(mFolder, "tq", &record);
  // This Tq model gets two additions that the LCA display in the next test does not: the VCP
  // feature fc set at the start and at the end, and waits of 2000 ms around the backlight.
  Configure(kDDC, "EDID", EDIDOf("TQX", 0x5623));
  // Nine numbers tell the calibrator that the display has a matrix, so the stored one is sent
  // after this answer.
  Configure(kDDC, "Answer GetMatrix", "1.000 0.000 0.000 0.000 1.000 0.000 0.000 0.000 1.000 ");
  Configure(kDDC, "Answer SupportsBacklight", "1");
  Configure(kDDC, "SupportsCurves", "1");
  Probe* p = NewProbe(kDDC);
  zttest::ScopedSleep sleep;
  // Turns each wait into a journal line, so that its place between the calls is checked along with
  // its length.
  zttest::ScopedSleep::OnSleep() = [this](unsigned long ms) { Mark("wait " + std::to_string(ms)); };
  JournalProgress progress([this](const std::string& line) { Mark(line); });

  p->SetMonitorProfile(ZtICCProfileCopy(ZtFileSpec(ZtString(path.c_str()))), &progress);
  // The order counts: mode and brightness come before the matrix and the backlight, and the curves
  // are loaded last, so nothing sent later can act on a display that already has its curves. The
  // values 0.800 and 1.000 0.800 0.600 are those of the record.
  EXPECT_EQ(Journal(),
            (Lines{"ConnectMonitor 0 0",
                   "GetVendorProductID",
                   "SetVCPFeature fc 0 100 forced",
                   "progress 0.1",
                   "ReadWrite SetMode 1",
                   "InitCalibrationMode 0.800",
                   "progress 0.5",
                   "ReadWrite GetMatrix",
                   "ReadWrite SetMatrix 0.9000 0.0000 0.0000 0.0000 1.0000 0.0000 0.0000 0.0000 1.0000",
                   "ReadWrite SetEmulationGamma 2.2",
                   "ReadWrite SupportsBacklight",
                   "wait 2000",
                   "progress 0.6",
                   "ReadWrite SetBacklight 1.000 0.800 0.600",
                   "progress 0.7",
                   "wait 2000",
                   "SupportsCurves 0",
                   "SetRGBCalibration 64.0 96.0 128.0",
                   "progress 1.0",
                   "SetVCPFeature fc 0 100 forced"}));
  // The file became the display's profile first.
  EXPECT_EQ(std::string(ZtMonitorMgr::GetIndexedMonitorProfile(0).GetFullName().c_str()), path);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(MCIterCalibrationHWSupportTest, WithoutModeAndMatrixTheGainsCarryTheWhite) {
  ZtDataBase record = HardwareRecord();
  // The mode is emptied while the matrix stays in the record. No SetMode is expected below, and
  // the matrix is not sent either, because the display's answer is no matrix.
  record.SetString("HWMoreSettings/Mode", "");
  const std::string path = WriteProfile(mFolder, "gains", &record);
  Configure(kDDC, "EDID", EDIDOf("LCA", 0x2602));
  Configure(kDDC, "Answer GetMatrix", "0123456789abcdef");  // 16 characters: no matrix
  Probe* p = NewProbe(kDDC);
  JournalProgress progress([this](const std::string& line) { Mark(line); });
  p->SetMonitorProfile(ZtICCProfileCopy(ZtFileSpec(ZtString(path.c_str()))), &progress);
  // Without a backlight the white goes out as three separate gains, with progress between them.
  // The controller reports no curves, so none are sent and the sequence still ends at 1.0.
  EXPECT_EQ(Journal(),
            (Lines{"ConnectMonitor 0 0", "GetVendorProductID", "progress 0.1", "InitCalibrationMode 0.800",
                   "progress 0.5", "ReadWrite GetMatrix", "ReadWrite SupportsBacklight", "SupportsGains",
                   "SetRedGain 1.000", "progress 0.6", "SetGreenGain 0.800", "progress 0.7",
                   "SetBlueGain 0.600", "SupportsCurves 0", "progress 1.0"}));
}

TEST_F(MCIterCalibrationHWSupportTest, ABacklightOfOtherThanThreeValuesIsWhite) {
  // Two, none or four values cannot be matched to the three channels. They are not padded or cut;
  // the whole entry is replaced by white, 1.000 for each channel.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"255.0 204.0 153.0", "1.000 0.800 0.600"},
      {"200 100", "1.000 1.000 1.000"},
      {"", "1.000 1.000 1.000"},
      {"10 20 30 40", "1.000 1.000 1.000"},
  };
  Configure(kDDC, "Answer SupportsBacklight", "1");
  Probe* p = NewProbe(kDDC);
  for (const auto& [stored, sent] : cases) {
    SCOPED_TRACE(stored);
    ZtDataBase record = HardwareRecord();
    record.SetString("HWBacklightRGB", ZtString(stored.c_str()));
    const std::string path = WriteProfile(mFolder, "backlight", &record);
    p->SetMonitorProfile(ZtICCProfileCopy(ZtFileSpec(ZtString(path.c_str()))), nullptr);
    Lines sentLines;
    // Just the backlight line matters here. The rest of the sequence is the subject of the tests
    // above.
    for (const std::string& line : Journal())
      if (line.rfind("ReadWrite SetBacklight", 0) == 0) sentLines.push_back(line);
    EXPECT_EQ(sentLines, Lines{"ReadWrite SetBacklight " + sent});
  }
}

TEST_F(MCIterCalibrationHWSupportTest, UnreadableSettingsAreToldAndTheDisplayKeepsItsOwn) {
  const std::string noInfo = WriteProfile(mFolder, "plain", nullptr);
  ZtDataBase broken = HardwareRecord();
  // Curves that cannot be parsed must stop the activation before the controller is opened.
  // Brightness and white are still readable in this record, but sending them alone would leave a
  // display with half of its settings.
  broken.SetString("HWLinearization", "0 nothing");
  const std::string badCurves = WriteProfile(mFolder, "badcurves", &broken);
  const std::string notAProfile = mFolder.WriteFile("text.icc", "HWBrigthness = 0.5\n");
  for (const std::string& path : {noInfo, badCurves}) {
    SCOPED_TRACE(path);
    mRig.Host().ClearSent();
    Probe* p = NewProbe(kDDC);
    p->SetMonitorProfile(ZtICCProfileCopy(ZtFileSpec(ZtString(path.c_str()))), nullptr);
    EXPECT_TRUE(Journal().empty());
    ASSERT_EQ(Boxes().size(), 1u);
    // The message carries text id 257 and no text of its own. It is the same for a missing record
    // and for an unreadable one.
    EXPECT_EQ(Boxes()[0], (zttest::GuiMessage{ZtInfoBox, 0, 257, "", 0}));
    // The profile itself was assigned.
    EXPECT_EQ(std::string(ZtMonitorMgr::GetIndexedMonitorProfile(0).GetFullName().c_str()), path);
  }
  // A file that is no profile is told about as well, but not assigned: the
  // display keeps the profile it had.
  mRig.Host().ClearSent();
  Probe* p = NewProbe(kDDC);
  EXPECT_ZT_ERROR(p->SetMonitorProfile(ZtICCProfileCopy(ZtFileSpec(ZtString(notAProfile.c_str()))), nullptr),
                  ZtErr::FormatErr);
  EXPECT_TRUE(Journal().empty());
  // The bad curves were in the last file assigned by the loop above, so its path is the one the
  // display must still have.
  EXPECT_EQ(std::string(ZtMonitorMgr::GetIndexedMonitorProfile(0).GetFullName().c_str()), badCurves);
}

TEST_F(MCIterCalibrationHWSupportTest, WithoutAControllerTheBaseAssignsTheProfile) {
  const ZtDataBase record = HardwareRecord();
  const std::string path = WriteProfile(mFolder, "base", &record);
  // With no controller to set, the record in the profile plays no part: the file is assigned and
  // the user gets no message.
  Probe* p = NewProbe(kNone);
  p->SetMonitorProfile(ZtICCProfileCopy(ZtFileSpec(ZtString(path.c_str()))), nullptr);
  EXPECT_EQ(std::string(ZtMonitorMgr::GetIndexedMonitorProfile(0).GetFullName().c_str()), path);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(MCIterCalibrationHWSupportTest, ScrambledSettingsOfTheTwoHvGuidesAreRead) {
  const ZtDataBase record = HardwareRecord();
  // The fourth argument writes the record scrambled. The two guide types below must read it
  // without being told so.
  const std::string path = WriteProfile(mFolder, "scrambled", &record, true);
  for (const int type : {MCGuideHvBasic, MCGuideHvPro}) {
    SCOPED_TRACE(type);
    Probe* p = NewProbe(kDDC);
    p->SetGuideType(type);
    p->SetMonitorProfile(ZtICCProfileCopy(ZtFileSpec(ZtString(path.c_str()))), nullptr);
    const Lines lines = Journal();
    // Two lines are enough: brightness and mode come from different places in the record, so both
    // show that it was read properly.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "InitCalibrationMode 0.800"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "ReadWrite SetMode 1"), lines.end());
  }
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(MCIterCalibrationHWSupportTest, ControllerErrorsOfTheProfileSequenceReachTheCaller) {
  const ZtDataBase record = HardwareRecord();
  const std::string path = WriteProfile(mFolder, "errors", &record);
  const std::vector<std::pair<std::string, unsigned long>> failures = {
      {"ConnectMonitor", ZtErr::NotFound},
      {"Fail InitCalibrationMode", ZtErr::UnexpectedErr},
      {"Fail ReadWrite SetMode", ZtErr::UnexpectedErr},
      {"Fail SetRGBCalibration", ZtErr::UnexpectedErr},
  };
  // Without curves the calibrator would not reach SetRGBCalibration, and the last failure in the
  // list would never strike.
  Configure(kDDC, "SupportsCurves", "1");
  for (const auto& [key, code] : failures) {
    SCOPED_TRACE(key);
    // ConnectMonitor refuses by its return value and ends as NotFound. The others raise error 2,
    // which reaches the caller as UnexpectedErr.
    Configure(kDDC, key, key == "ConnectMonitor" ? "1" : "2");
    Probe* p = NewProbe(kDDC);
    EXPECT_EQ(zttest::ErrorCode([&] {
                p->SetMonitorProfile(ZtICCProfileCopy(ZtFileSpec(ZtString(path.c_str()))), nullptr);
              }),
              code);
    Configure(kDDC, key, "");
  }
}

// --- Against the DDC/CI simulator -----------------------------------------------------------

// The display with the DDC/CI simulator on port 0 and a model's EDID.
std::string SimulatedDisplay(const std::string& vendor, uint16_t product) {
  // Adds two lines to the description of the plain display: the simulator's port and the EDID it
  // reports. The port must be the one that SimulatorKey asks for.
  return std::string(zttest::PlainDisplay()) + "  DDCPort = 0\n  EDID = " + EDIDOf(vendor, product) + "\n";
}

std::string SimulatorKey(const char* key) {
  // A fresh object is made for each question, so the value is read as it stands now. A key that
  // was never written gives "missing", which differs from an empty value.
  ZtMonitorSimulation simulation;
  simulation.SetPortInfo("DDCPort", 0);
  return simulation.GetString(key, "missing", -1).c_str();
}

class MCIterCalibrationHWSupportSimulatorTest : public zttest::QuietTest {
 protected:
  MCIterCalibrationHWSupportSimulatorTest() {
    // The device name is global, so it is set before a test builds its rig and put back by the
    // destructor; otherwise later tests would get the simulator in place of the recording
    // controller.
    ZtGlobalData::SetString("DDCDeviceName", "ZtDDCSimulatorDevice");
    MCCalibrationBase::ClearCalibrationModeCache(7);
    ZtAppMCTools::ClearEDIDCaches();
  }
  ~MCIterCalibrationHWSupportSimulatorTest() override {
    ZtGlobalData::SetString("DDCDeviceName", "ZtDDCDevice");
  }

  // A calibrator of the rig's guide with its simulated DDC/CI controller.
  static Probe* SimulatorProbe(zttest::CalibrationRig& rig, int guideType) {
    MCHWControllers c;
    c.ddc = rig.Guide().GetDDCDevice(true);
    // The plug-in may not supply a controller, and the callers check for that. The calibrator
    // returned belongs to the caller, who deletes it while the rig still exists.
    if (!c.ddc) return nullptr;
    MCGuide& g = rig.Guide();
    Probe* p = new Probe(g.GetSettings(), g.GetCalibrator(), g.GetMonitorTrafo(), kZtCalibrationFullHWDDC, c);
    p->SetGuideType(guideType);
    return p;
  }

  // A calibrator of the guide type on the simulated display of the model.
  static int ModeOf(const std::string& vendor, uint16_t product, int guideType) {
    // The simulated models all sit at display index 0, so without clearing the caches the first
    // model's EDID would answer for the next ones.
    MCCalibrationBase::ClearCalibrationModeCache(7);
    ZtAppMCTools::ClearEDIDCaches();
    zttest::CalibrationRig rig(SimulatedDisplay(vendor, product), {ZT_DDC_DEVICE_PLUGIN});
    Probe* p = SimulatorProbe(rig, guideType);
    // A value that is no mode, so a missing controller cannot be taken for -1, the answer for a
    // model that is not supported.
    if (!p) return -99;
    const int mode = p->GetCalibrationMode();
    p->Delete();
    return mode;
  }
};

TEST_F(MCIterCalibrationHWSupportSimulatorTest, ModesOfTheSimulatedModels) {
  struct Case {
    const char* vendor;
    uint16_t product;
    int guideType;
    int mode;
  };
  // The simulator decides by its model whether there are curves: 10 is the full mode with them, 13
  // the semi mode without. SAM shows the effect of the guide type, TQX and NRV that both ids lead
  // to the same result.
  const std::vector<Case> cases = {
      {"LCA", 0x24C0, MCGuideOrvane, 10},     {"LCA", 0x24C0, MCGuideFendral, 10},
      {"SAM", 0x026A, MCGuideOrvane, 13},     {"SAM", 0x026A, MCGuideFendralNEC, -1},
      {"TQX", 0x5711, MCGuideFendralNEC, 10}, {"NRV", 0x5711, MCGuideFendralNEC, 10},
      {"WKC", 0x0024, MCGuideStandard, 13},   {"ZTL", 0x1234, MCGuideOrvane, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.vendor) + " " + Num(c.product) + " in " + Num(c.guideType));
    EXPECT_EQ(ModeOf(c.vendor, c.product, c.guideType), c.mode);
  }
}

TEST_F(MCIterCalibrationHWSupportSimulatorTest, ProfileSettingsLandInTheSimulatedDisplay) {
  zttest::CalibrationRig rig(SimulatedDisplay("TQX", 0x5623), {ZT_DDC_DEVICE_PLUGIN});
  Probe* p = SimulatorProbe(rig, MCGuideOrvane);
  ASSERT_NE(p, nullptr);
  zttest::TempFolder folder;
  const ZtDataBase record = HardwareRecord();
  const std::string path = WriteProfile(folder, "simulated", &record);
  zttest::ScopedSleep sleep;
  p->SetMonitorProfile(ZtICCProfileCopy(ZtFileSpec(ZtString(path.c_str()))), nullptr);
  p->Delete();

  // Two waits of 2000 ms, as in the journal of the recorded Tq display. ScopedSleep adds them up
  // here.
  EXPECT_EQ(zttest::ScopedSleep::Total(), 4000u);
  EXPECT_EQ(SimulatorKey("Brightness"), "0.800000");
  EXPECT_EQ(SimulatorKey("VCPVAL_00f7"), "4");  // the stored mode 1
  EXPECT_EQ(SimulatorKey("VCPVAL_00fc"), "0");
  // The matrix must arrive as the same text that the record holds, not just with equal numbers.
  EXPECT_EQ(SimulatorKey("Matrix"), record.GetString("HWMoreSettings/Matrix", "").c_str());
  // The curves at gray 128, from their definition.
  const char* tables[3] = {"RLUT", "GLUT", "BLUT"};
  // The simulator keeps its tables on a scale from 0 to 1. Gray 128 maps to 64, 96 and 128 of 255,
  // and the tolerance of one step allows for rounding on the way.
  const double expected[3] = {64.0 / 255.0, 96.0 / 255.0, 128.0 / 255.0};
  for (int ch = 0; ch < 3; ++ch) {
    std::istringstream values(SimulatorKey(tables[ch]));
    std::vector<double> table;
    // Reads until no further number follows, so the size checked next is the true length of the
    // table.
    for (double v = 0; values >> v;) table.push_back(v);
    ASSERT_EQ(table.size(), 256u) << tables[ch];
    EXPECT_NEAR(table[128], expected[ch], 1.0 / 255.0) << tables[ch];
  }
  EXPECT_TRUE(rig.Host().SentOf(ZtInfoBox).empty());
}

// --- NEC family ------------------------------------------------------------------------------

struct NECModel {
  const char* vendor;
  uint16_t product;
  bool supported;
};

// The table's range boundaries on both sides.
const std::vector<NECModel>& NECModels() {
  // Each supported end has its neighbour outside the range: 678C to 678F are in, 678B and 6790 are
  // out, and 6786 stands alone. The last row has a listed number under another manufacturer, so
  // the number alone must not be enough.
  static const std::vector<NECModel> models = {
      {"NEC", 0x6786, true},  {"NEC", 0x6787, false}, {"NEC", 0x678B, false}, {"NEC", 0x678C, true},
      {"NEC", 0x678F, true},  {"NEC", 0x6790, false}, {"NEC", 0x66B0, true},  {"NEC", 0x66AF, false},
      {"NEC", 0x6811, true},  {"NEC", 0x6812, false}, {"MEL", 0x469D, true},  {"MEL", 0x469E, false},
      {"LCA", 0x26F2, true},  {"LCA", 0x26F3, false}, {"VNK", 0xDC72, true},  {"VNK", 0xDC71, false},
      {"AAA", 0x6786, false},
  };
  return models;
}

TEST_F(MCIterCalibrationHWSupportTest, EdidDecodeReadsTheNECBoundaryModels) {
  if (!zttest::HaveTool("edid-decode")) ZT_SKIP_WITHOUT_TOOL() << "edid-decode is not installed";
  for (const uint16_t product : {0x6786, 0x6787, 0x678C}) {
    SCOPED_TRACE(product);
    const std::vector<uint8_t> block = EDIDBlock("NEC", product);
    const zttest::EdidDecoded decoded = zttest::EdidDecode(mFolder, block.data());
    EXPECT_EQ(decoded.manufacturer, "NEC");
    EXPECT_EQ(decoded.model, product);
    EXPECT_TRUE(decoded.checksumValid);
  }
}

TEST_F(MCIterCalibrationHWSupportTest, NECSupportsTheModelsOfItsTableInMode3) {
  Probe* p = NewProbe(kNEC);
  for (const NECModel& m : NECModels()) {
    SCOPED_TRACE(std::string(m.vendor) + " " + CodeOf(m.vendor, m.product));
    const std::vector<uint8_t> block = EDIDBlock(m.vendor, m.product);
    unsigned char edid[256] = {};
    std::copy(block.begin(), block.end(), edid);
    // A model that is not in the table leaves the mode unchanged, so the starting value is also
    // the expected one for those rows.
    ZtCalibrationModes mode = kZtCalibrationIterative;
    p->NECGetSupportedCalibrationMode(edid, mode);
    EXPECT_EQ(mode, m.supported ? kZtCalibrationFullHWNEC : kZtCalibrationIterative);
  }
  // The NEC answer comes from the table alone. The DDC family, in contrast, asks its controller
  // about curves.
  EXPECT_TRUE(Journal().empty());
}

// What the display manager keeps of every display's EDID.
std::vector<std::string> KeptEDIDs() {
  std::vector<std::string> kept;
  ZtMonitorMgr* monitors = ZtMonitorMgr::Instance();
  for (int i = 0; i < monitors->GetCount(); ++i) {
    unsigned char edid[256] = {};
    // Compares the first 128 of the 256 bytes. A display without a kept EDID gives an empty
    // string, so gaining one would show up as well.
    kept.push_back(monitors->GetEDID(i, edid) ? Hex(std::vector<uint8_t>(edid, edid + 128)) : "");
  }
  return kept;
}

TEST_F(MCIterCalibrationHWSupportTest, NECModeQueryMarksTheEDIDOfTheFirstThreeDisplaysOnly) {
  Configure(kNEC, "EDID", EDIDOf("NEC", 0x678C));
  // A display beyond the first three: the mode, but nothing kept.
  const std::vector<std::string> before = KeptEDIDs();
  // Index 4 lies beyond the three displays that have a state. The mode is still found, but neither
  // a state nor the display manager's EDIDs may change.
  IndexedCalibrator fifth(4);
  Probe* q = NewProbe(kNEC, &fifth);
  EXPECT_EQ(Outcome([&] { return Num(q->GetCalibrationMode()); }),
            "Open 4 0; ReadEDID; Close; ReadEDID => 3");
  for (int i = 0; i < MCCalibrationBase::kCachedDisplays; ++i)
    EXPECT_EQ(MCCalibrationBase::CachedEDIDStates()[i], 0);
  EXPECT_EQ(KeptEDIDs(), before);

  // The tools may still hold an EDID from the query above. Clearing them makes the next query go
  // to the controller again.
  ResetCaches();
  Probe* p = NewProbe(kNEC);
  EXPECT_EQ(Outcome([&] { return Num(p->GetCalibrationMode()); }),
            "Open 0 0; ReadEDID; Close; ReadEDID => 3");
  EXPECT_EQ(MCCalibrationBase::CachedEDIDStates()[0], 1);
  unsigned char kept[256] = {};
  ASSERT_TRUE(ZtMonitorMgr::Instance()->GetEDID(0, kept));
  EXPECT_EQ(ZtGetEDIDVendorProduct(kept), MCIterCalibrationHWSupport::VendorProduct("NEC", 0x678C));
  // The display manager's EDID decides from now on.
  EXPECT_EQ(Outcome([&] { return Num(p->GetCalibrationMode()); }), "=> 3");
}

TEST_F(MCIterCalibrationHWSupportTest, NECUnreadableEDIDGivesNoMode) {
  Configure(kNEC, "EDID", EDIDOf("NEC", 0x678C));
  Configure(kNEC, "Fail ReadEDID", "5");
  Probe* p = NewProbe(kNEC);
  // The error from reading is swallowed and becomes -1. The state stays 0, so the failure is not
  // remembered.
  EXPECT_EQ(p->GetCalibrationMode(), -1);
  EXPECT_EQ(MCCalibrationBase::CachedEDIDStates()[0], 0);
}

TEST_F(MCIterCalibrationHWSupportTest, NECOpenLogsTheDisplayAndARefusalIsNotFound) {
  Probe* p = NewProbe(kNEC);
  {
    // The block limits the raised debug level and the capture to this one call.
    zttest::ScopedDebugLevel level(1);
    zttest::DebugCapture log;
    p->NECOpen();
    bool logged = false;
    for (const std::string& line : log.Lines())
      logged |= line == "DDC2Open: Open device on monitor index 0\n";
    EXPECT_TRUE(logged);
  }
  Configure(kNEC, "Open", "3");
  EXPECT_EQ(Outcome([&] { return p->NECOpen(), std::string(); }), "Open 0 0 => NotFound");
  Configure(kRKB, "Open", "1");
  Probe* r = NewProbe(kRKB);
  EXPECT_EQ(Outcome([&] { return r->RKBOpen(), std::string(); }), "Open 0 => NotFound");
  // RKBOpen turns a refusal into NotFound, while OpenRKB hands the controller's own code back and
  // leaves the decision to its caller.
  EXPECT_EQ(r->OpenRKB(), 1);
}

TEST_F(MCIterCalibrationHWSupportTest, NECCalibrationModeSetsTheStabiliserWhereTheDisplayHasIt) {
  struct Case {
    bool stabilizer;
    const char* control;  // SupportsControl 2 a3
    const char* backlight;
    std::string calls;
  };
  const std::string init = "InitCalibrationMode -1.000; SupportsControl 2 a3; ";
  // Control a3 is set to 3 with the stabiliser and to 2 without it, but just where the display
  // says it has the control. A display with a backlight is also set to full white, so that the
  // calibration does not start from an older white.
  const std::vector<Case> cases = {
      {true, "1", "0", init + "SetControl 2 a3 3 0; SupportsBacklight"},
      {false, "1", "1", init + "SetControl 2 a3 2 0; SupportsBacklight; SetBacklightRGB 1.000 1.000 1.000"},
      {true, "0", "0", init + "SupportsBacklight"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.calls);
    Configure(kNEC, "SupportsControl 2 a3", c.control);
    Configure(kNEC, "SupportsBacklight", c.backlight);
    Probe* p = NewProbe(kNEC);
    mRig.Guide().GetSettings().SetHWLuminanceStabilizer(c.stabilizer);
    EXPECT_EQ(Outcome([&] { return p->NECSetCalibrationMode(), std::string(); }), c.calls);
  }
}

// A profile that another embeds for the display's emulation.
ZtICCProfile* EmulationProfile() {
  ZtICCProfileMntr* profile = new ZtICCProfileMntr();
  profile->SetWhite(D50XYZ(), true);
  profile->SetColorants(ZtVector(3, ZtSpace::XYZ, 43.6, 22.2, 1.4),
                        ZtVector(3, ZtSpace::XYZ, 38.5, 71.7, 9.7),
                        ZtVector(3, ZtSpace::XYZ, 14.3, 6.1, 71.4));
  // The gamma of 1.8 differs from the 2.2 of the profile that embeds this one, so the two are
  // distinct profiles although their colorants agree.
  profile->SetGamma(ZtVector(3, 0, 1.8, 1.8, 1.8));
  return profile;
}

TEST_F(MCIterCalibrationHWSupportTest, NECProfileActivationInOrderWithProgress) {
  ZtDataBase record = HardwareRecord();
  record.SetBoolean("HWLuminanceStabilizer", true);
  ZtSmartPtr<ZtICCProfile> emulation;
  // The pointer takes the profile over and outlives the writing of the file, which needs it for
  // the embedded tag.
  emulation.Set(EmulationProfile(), true);
  const std::string path = WriteProfile(mFolder, "nec", &record, false, emulation);
  Configure(kNEC, "SupportsControl 2 a3", "1");
  Configure(kNEC, "SupportsBacklight", "1");
  Probe* p = NewProbe(kNEC);
  // Two digits are needed here: the first value, 0.02, would read 0.0 with one digit.
  JournalProgress progress([this](const std::string& line) { Mark(line); }, 2);
  p->SetMonitorProfile(ZtICCProfileCopy(ZtFileSpec(ZtString(path.c_str()))), &progress);
  // The display takes the stabiliser control, and a SetBrightness of 0.810 follows it, a little
  // above the 0.800 of the record. Neither call appears in the next test, where the control is not
  // supported.
  EXPECT_EQ(Journal(),
            (Lines{"Open 0 0", "progress 0.02", "InitCalibrationMode 0.800", "progress 0.12",
                   "SupportsControl 2 a3", "SetControl 2 a3 3 0", "SetBrightness 0.810", "SupportsBacklight",
                   "SetBacklightRGB 1.000 0.800 0.600", "SetEmulation transform", "progress 0.50",
                   "SetCalibration 64.0 96.0 128.0", "progress 1.00", "SaveSettings"}));
  EXPECT_EQ(std::string(ZtMonitorMgr::GetIndexedMonitorProfile(0).GetFullName().c_str()), path);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(MCIterCalibrationHWSupportTest, NECWithoutEmulationOrStabiliserControlStillLoadsTheCurves) {
  ZtDataBase record = HardwareRecord();
  record.SetBoolean("HWLuminanceStabilizer", true);
  const std::string path = WriteProfile(mFolder, "plain", &record);
  // The record asks for the stabiliser, but the controller does not offer the control, and the
  // profile embeds no emulation. Both parts are left out without an error, and the curves are
  // still loaded and saved.
  Probe* p = NewProbe(kNEC);
  p->SetMonitorProfile(ZtICCProfileCopy(ZtFileSpec(ZtString(path.c_str()))), nullptr);
  EXPECT_EQ(Journal(), (Lines{"Open 0 0", "InitCalibrationMode 0.800", "SupportsControl 2 a3",
                              "SupportsBacklight", "SetCalibration 64.0 96.0 128.0", "SaveSettings"}));
}

// --- Sorn, Eizo, RKB, Apple and generic families ------------------------------------------------

ZtDataBase& Preferences() {
  ZtApplication* application = ZtApplication::Instance();
  // Without an application object there are no preferences to return a reference to, so this
  // raises an error and does not go on.
  if (!application) ZT_THROW_MSG(ZtErr::PtrInvalid, "no application object");
  return *application->GetPreferences();
}

TEST_F(MCIterCalibrationHWSupportTest, TheBoardSettingsTravelBothWaysAlsoWhenOpeningFails) {
  Preferences().SetString("SornSettings", "stored=1");
  Configure(kSorn, "Answer GetSettings", "board=2");
  Probe* p = NewProbe(kSorn);
  // The settings stored last time go to the board before the stream opens, and what the board
  // holds afterwards replaces them in the preferences.
  EXPECT_EQ(Outcome([&] { return p->OpenSorn(), std::string(); }),
            "ReadWrite SetSettings stored=1; OpenStream; ReadWrite GetSettings");
  EXPECT_EQ(std::string(Preferences().GetString("SornSettings", "").c_str()), "board=2");

  Configure(kSorn, "Answer GetSettings", "board=3");
  Configure(kSorn, "Fail OpenStream", "10");
  EXPECT_EQ(
      Outcome([&] { return p->SornOpen(), std::string(); }),
      "ReadWrite SetSettings board=2; OpenStream; ReadWrite GetSettings => scripted failure of OpenStream");
  // The settings were fetched and stored although OpenStream raised an error, so what the board
  // reported is not lost with the failure.
  EXPECT_EQ(std::string(Preferences().GetString("SornSettings", "").c_str()), "board=3");

  // Nothing stored: nothing is sent before the stream opens.
  Configure(kSorn, "Fail OpenStream", "");
  Preferences().SetString("SornSettings", "");
  EXPECT_EQ(Outcome([&] { return p->OpenSorn(), std::string(); }), "OpenStream; ReadWrite GetSettings");
}

TEST_F(MCIterCalibrationHWSupportTest, AFailedFirstBoardQueryIsKeptUntilTheCacheIsCleared) {
  Configure(kSorn, "Fail OpenStream", "10");
  Probe* p = NewProbe(kSorn);
  EXPECT_EQ(Outcome([&] { return Num(p->GetCalibrationMode()); }),
            "OpenStream; ReadWrite GetSettings; CloseStream => -1");
  Configure(kSorn, "Fail OpenStream", "");
  // The cause of the failure is gone, yet no call is made: -1 was cached like any other answer.
  // This differs from the DDC and NEC families, where a failed read is tried again.
  EXPECT_EQ(Outcome([&] { return Num(p->GetCalibrationMode()); }), "=> -1");
  MCCalibrationBase::ClearCalibrationModeCache(1);
  EXPECT_EQ(Outcome([&] { return Num(p->GetCalibrationMode()); }),
            "OpenStream; ReadWrite GetSettings; InputSource; GetBoardType; CloseStream => 4");
  // An error after the mode was set keeps the mode.
  MCCalibrationBase::ClearCalibrationModeCache(1);
  // The failure now strikes after the stream was opened and the mode decided, so 4 is expected and
  // not -1.
  Configure(kSorn, "Fail GetBoardType", "2");
  EXPECT_EQ(p->GetCalibrationMode(), 4);
}

TEST_F(MCIterCalibrationHWSupportTest, RKBQueriesAreCachedForTheFirstThreeDisplaysOnly) {
  Probe* p = NewProbe(kRKB);
  EXPECT_EQ(Outcome([&] { return Num(p->GetCalibrationMode()); }), "Open 0 => 14");
  EXPECT_EQ(Outcome([&] { return Num(p->GetCalibrationMode()); }), "=> 14");
  EXPECT_EQ(MCCalibrationBase::CachedRKBModes()[0], 14);

  // Index 5 has no place in the cache, so each query opens the device again and the answer follows
  // the controller: first -1, then 14.
  IndexedCalibrator sixth(5);
  Probe* q = NewProbe(kRKB, &sixth);
  Configure(kRKB, "Open", "1");
  EXPECT_EQ(Outcome([&] { return Num(q->GetCalibrationMode()); }), "Open 5 => -1");
  Configure(kRKB, "Open", "0");
  EXPECT_EQ(Outcome([&] { return Num(q->GetCalibrationMode()); }), "Open 5 => 14");

  IndexedCalibrator second(1);
  Probe* r = NewProbe(kRKB, &second);
  // An error raised by Open counts like a refusal. Index 1 does have a place in the cache, so here
  // the -1 is kept.
  Configure(kRKB, "Fail Open", "2");
  EXPECT_EQ(Outcome([&] { return Num(r->GetCalibrationMode()); }), "Open 1 => -1");
  EXPECT_EQ(MCCalibrationBase::CachedRKBModes()[1], -1);
}

TEST_F(MCIterCalibrationHWSupportTest, ModeQueriesOfTheControllersAskedAnewEachTime) {
  const std::string id = std::to_string(ZtMonitorMgr::Instance()->GetMonitorID(0));
  struct Case {
    Family family;
    std::map<std::string, std::string> answers;
    std::string outcome;
  };
  // A generic display gets 17 if it takes curves, 18 if it has brightness or gains, and -1
  // otherwise. Once brightness is confirmed, the gains are not asked for. Close is expected even
  // after an Open that failed.
  const std::vector<Case> cases = {
      {kGeneric,
       {{"SupportsCalibration", "0"}, {"SupportsBrightness", "0"}, {"SupportsGains", "1"}},
       "Open " + id + "; SupportsCalibration; SupportsBrightness; SupportsGains; Close => 18"},
      {kGeneric,
       {{"SupportsCalibration", "0"}, {"SupportsBrightness", "1"}},
       "Open " + id + "; SupportsCalibration; SupportsBrightness; Close => 18"},
      {kGeneric,
       {{"SupportsCalibration", "0"}, {"SupportsBrightness", "0"}, {"SupportsGains", "0"}},
       "Open " + id + "; SupportsCalibration; SupportsBrightness; SupportsGains; Close => -1"},
      {kGeneric, {{"Fail Open", "2"}}, "Open " + id + "; Close => -1"},
      {kEizo, {{"Fail CheckCalibration", "2"}}, "Open " + id + "; CheckCalibration; Close => -1"},
      {kApple, {{"Fail Open", "2"}}, "Open " + id + "; Close => -1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outcome);
    for (const auto& [key, value] : c.answers) Configure(c.family, key, value);
    Probe* p = NewProbe(c.family);
    EXPECT_EQ(Outcome([&] { return Num(p->GetCalibrationMode()); }), c.outcome);
    // Not cached: the same question reaches the controller again.
    EXPECT_EQ(Outcome([&] { return Num(p->GetCalibrationMode()); }), c.outcome);
    for (const auto& [key, value] : c.answers) Configure(c.family, key, "");
  }
}

TEST_F(MCIterCalibrationHWSupportTest, EachFamilyActivatesAProfileInItsOrder) {
  const std::string id = std::to_string(ZtMonitorMgr::Instance()->GetMonitorID(0));
  const ZtDataBase record = HardwareRecord();
  ZtDataBase dark = HardwareRecord();
  // A brightness of 0 stands for a record without a usable value. For the Apple family, which has
  // nothing else to set, the expected journal is then empty.
  dark.SetDouble("HWBrigthness", 0.0);
  const std::string path = WriteProfile(mFolder, "families", &record);
  const std::string darkPath = WriteProfile(mFolder, "dark", &dark);
  const std::string white = "1.000 0.800 0.600";
  const std::string curves = "64.0 96.0 128.0";
  struct Case {
    Family family;
    std::map<std::string, std::string> answers;
    const std::string* file;
    Lines journal;
  };
  // NEC and DDC have tests of their own, so the other five families follow here. Eizo and generic
  // displays save at the end, Sorn and RKB do not. The last generic row shows that a display
  // without any of the three abilities is still asked, put in calibration mode and saved.
  const std::vector<Case> cases = {
      {kSorn,
       {{"SupportsBacklight", "1"}},
       &path,
       {"OpenStream", "ReadWrite GetSettings", "SetCalibrationMode", "SetBrightness 0.800",
        "SupportsBacklight", "SetBacklight " + white, "SetRGBCalibration " + curves, "progress 1.00"}},
      {kEizo,
       {{"SupportsGains", "1"}},
       &path,
       {"Open " + id, "SetCalibrationMode", "SetBrightness 0.800", "SupportsGains", "SetGains " + white,
        "SetCalibration " + curves, "progress 1.00", "SaveSettings"}},
      {kRKB,
       {},
       &path,
       {"Open 0", "progress 0.02", "InitCalibrationMode 0.800", "progress 0.12", "SetCalibration " + curves,
        "progress 1.00"}},
      {kApple, {}, &path, {"Open " + id, "SetBrightness 0.800"}},
      {kApple, {}, &darkPath, {}},
      {kGeneric,
       {{"SupportsGains", "1"}},
       &path,
       {"Open " + id, "SetCalibrationMode", "SupportsBrightness", "SetBrightness 0.800", "SupportsGains",
        "SetGains " + white, "SupportsCalibration", "SetCalibration " + curves, "progress 1.00",
        "SaveSettings"}},
      {kGeneric,
       {{"SupportsBrightness", "0"}, {"SupportsCalibration", "0"}},
       &path,
       {"Open " + id, "SetCalibrationMode", "SupportsBrightness", "SupportsGains", "SupportsCalibration",
        "SaveSettings"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(kControllerNames[c.family]) + " " + *c.file);
    for (const auto& [key, value] : c.answers) Configure(c.family, key, value);
    Probe* p = NewProbe(c.family);
    JournalProgress progress([this](const std::string& line) { Mark(line); }, 2);
    p->SetMonitorProfile(ZtICCProfileCopy(ZtFileSpec(ZtString(c.file->c_str()))), &progress);
    EXPECT_EQ(Journal(), c.journal);
    // The file is assigned in each case, including the dark Apple one in which the controller gets
    // no call at all.
    EXPECT_EQ(std::string(ZtMonitorMgr::GetIndexedMonitorProfile(0).GetFullName().c_str()), *c.file);
    for (const auto& [key, value] : c.answers) Configure(c.family, key, "");
  }
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(MCIterCalibrationHWSupportTest, ErrorsOfTheActivationSequencesReachTheCaller) {
  const ZtDataBase record = HardwareRecord();
  const std::string path = WriteProfile(mFolder, "failing", &record);
  // The failures strike at different points, from opening the device to saving as the last call,
  // so an error is passed on wherever in the sequence it occurs.
  const std::vector<std::pair<Family, std::string>> failures = {
      {kNEC, "Fail SetCalibration"}, {kNEC, "Fail InitCalibrationMode"}, {kSorn, "Fail OpenStream"},
      {kEizo, "Fail SaveSettings"},  {kRKB, "Fail SetCalibration"},      {kApple, "Fail SetBrightness"},
      {kGeneric, "Fail Open"},
  };
  for (const auto& [family, key] : failures) {
    SCOPED_TRACE(std::string(kControllerNames[family]) + " " + key);
    Configure(family, key, "2");
    Probe* p = NewProbe(family);
    EXPECT_EQ(zttest::ErrorCode([&] {
                p->SetMonitorProfile(ZtICCProfileCopy(ZtFileSpec(ZtString(path.c_str()))), nullptr);
              }),
              static_cast<unsigned long>(ZtErr::UnexpectedErr));
    Configure(family, key, "");
  }
}

TEST_F(MCIterCalibrationHWSupportTest, SornMeasureTestOnABoardThatDoesNotMoveTheDisplay) {
  Configure(kSorn, "GetBrightness", "0.5");
  Probe* p = NewProbe(kSorn);
  // The recording controller takes both values but has no effect on the display that is measured,
  // so the light does not follow and the result is -2. The brightness found at the start, 0.500,
  // is still put back.
  EXPECT_EQ(Outcome([&] { return Num(p->SornMeasureTest()); }),
            "GetBrightness; SetBrightness 1.000; SetBrightness 0.500 => -2");
  // If even the first reading fails, there is no value to go back to. The stream is closed and no
  // brightness is set.
  Configure(kSorn, "Fail GetBrightness", "5");
  EXPECT_EQ(Outcome([&] { return Num(p->SornMeasureTest()); }), "GetBrightness; CloseStream => -2");
}

// The board simulator writes its brightness into the simulated display that
// the Virtual Device measures.
class MCIterCalibrationHWSupportBoardTest : public zttest::QuietTest {
 protected:
  MCIterCalibrationHWSupportBoardTest() {
    // The board simulator is chosen by its global name before the test builds its rig, and the
    // destructor restores the recording controller for later tests.
    ZtGlobalData::SetString("SornDeviceName", "ZtSornSimulatorDevice");
    MCCalibrationBase::ClearCalibrationModeCache(7);
  }
  ~MCIterCalibrationHWSupportBoardTest() override {
    ZtGlobalData::SetString("SornDeviceName", "ZtSornDevice");
  }

  static double Brightness() {
    // Reads the value that the simulated display holds at this moment. If none was written it
    // counts as 1.0, so the check for 0.5 cannot pass by default.
    return ZtMonitorSimulation().GetString(ZtString("Brightness"), ZtString("1.0"), -1).atof();
  }
};

TEST_F(MCIterCalibrationHWSupportBoardTest, SornMeasureTestSeesTheDisplayFollowTheBoard) {
  zttest::CalibrationRig rig(zttest::PlainDisplay(), {ZT_SORN_DEVICE_PLUGIN});
  MCHWControllers c;
  c.sorn = rig.Guide().GetSornDevice(true);
  ASSERT_NE(c.sorn, nullptr);
  MCGuide& g = rig.Guide();
  Probe* p = new Probe(g.GetSettings(), g.GetCalibrator(), g.GetMonitorTrafo(), kZtCalibrationFullHWSorn, c);
  p->SetMeasPanel(&rig.Page());
  // Starts at half brightness, because the test raises the board to full: from 1.0 there would be
  // no change in the light to see. It also gives the last check a value to find again.
  c.sorn->SetBrightness(0.5);
  EXPECT_EQ(p->SornMeasureTest(), 0);
  // The board's brightness is back where it was.
  EXPECT_NEAR(Brightness(), 0.5, 1e-6);
  // This calibrator was not made through a fixture that would delete it, so it is deleted here,
  // before the rig goes out of scope.
  p->Delete();
}
}  // namespace mciitercalibrationhwsupport_test
