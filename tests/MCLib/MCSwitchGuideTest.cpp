// The switch guide and the edition guides over the recording controller
// doubles: which modes each edition offers and hides on one and two
// displays, the selected mode, message 10064, the editions' own messages,
// and the client edition's NEC guide's page skipping and GUI state.

#include "MCLib/MCSwitchGuide.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MCLib/MCGuideCalibrationPanel.h"
#include "MCLib/MCGuidePanel.h"
#include "MCLib/MCIterCalibrationHWSupport.h"
#include "MCLib/ZtAppMCTools.h"
#include "ZtAppClasses/ZtApplication.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtData/ZtDataBase.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "ZtSystem/ZtRect.h"
#include "support/ZtEDIDBuilder.h"
#include "support/ZtGuideHost.h"
#include "support/ZtTestKit.h"
#include "support/ZtTestPaths.h"

namespace mcswitchguide_test {

using Message = zttest::DeviceHost::Message;

// The controllers a scenario lets answer; the others fail or read no
// supported display.
enum Working : unsigned {
  // Each value is one bit, so a scenario joins controllers with | and takes one out with & ~, as
  // kAll & ~kDDC does. kAll is the sum of the seven bits, 1 + 2 + 4 + 8 + 16 + 32 + 64 = 127, and
  // has to grow with any new controller.
  kNEC = 1,
  kDDC = 2,
  kSorn = 4,
  kEizo = 8,
  kApple = 16,
  kGeneric = 32,
  kRKB = 64,
  kAll = 127,
};

// The vendor is the three-letter EDID code. A controller double given this text reports that model
// whatever EDID the host's display description holds.
std::string EDIDOf(const std::string& vendor, uint16_t product) {
  zttest::EDIDBuilder builder;
  builder.vendor = vendor;
  builder.product = product;
  return builder.BuildHex();
}

// A host description with a single display, used when Start is asked for one. It matters because
// some modes hide others by different rules on one display than on two.
std::string OneDisplay() {
  return "Display0 = Left\nLeft = \n{\n  Rect = \"0 0 1920 1080\"\n  Profile = \"" +
         std::string(zttest::kSRGBProfile) + "\"\n  Luminance = 120\n  EDID = " +
         zttest::GuideHost::Edid(zttest::GuideHost::LeftName(), "L-0001", 0x1001) + "\n}\n";
}

// A type without a case here gives a null pointer, and Open calls Init on the result without a
// check, so an edition added to the tests needs its case first. MCGuideHvInfo has none: its test
// makes the guide itself.
MCSwitchGuide* MakeGuide(int type) {
  switch (type) {
    case MCGuideAuto:
      return new MCAutoGuide();
    case MCGuideHvPro:
      return new MCHvGuide();
    case MCGuideOrvane:
      return new MCOrvaneGuide();
    case MCGuideMirtell:
      return new MCMirtellGuide();
    case MCGuideDicomDisplay:
      return new MCDicomGuide();
    case MCGuideTrqCalibrator:
      return new MCTrqCalibratorGuide();
    case MCGuideTessmo:
      return new MCTessmoGuide();
    case MCGuideXJReminder:
      return new MCFendralReminderGuide();
    case MCGuideFendralNEC:
      return new MCFendralProGuide();
    default:
      return nullptr;
  }
}

// A guide that offers only the Sorn board's full hardware calibration.
class SornOnlyGuide : public MCSwitchGuide {
 public:
  // Mode 4 is the sole entry, so when the board fails there is no mode left to select. The Orvane
  // list cannot show this, because its modes 2 and 0 stay offered without any controller.
  SornOnlyGuide() {
    GetSornDevice(true);
    AddCalibrators({4});
  }
};

class MCSwitchGuideTest : public zttest::QuietTest {
 protected:
  // The guides are closed while the host still exists, then the host goes. The RKB flag is global
  // data that one test sets to true, so it is put back here or it would reach the tests that
  // follow.
  ~MCSwitchGuideTest() override {
    for (MCGuide* guide : mGuides) guide->Close();
    mHost.reset();
    ZtGlobalData::SetBool("DisableRKBCalibration", false);
  }

  // The host over one or two displays, the controllers of the working set
  // answering.
  void Start(int displays, unsigned working) {
    // The old host is destroyed before the new one is built. With the assignment below alone, the
    // new host would be constructed while the old one was still alive.
    mHost.reset();
    mHost = std::make_unique<zttest::GuideHost>(
        std::vector<std::string>{ZT_VIRTUAL_DEVICE_PLUGIN,
                                 std::string(zttest::PluginDir()) + "/ZtTestControllersPlugin.so"},
        displays == 1 ? OneDisplay() : zttest::GuideHost::Description());
    // The controllers' answers are cached in static data that outlives a host and a guide. Without
    // clearing all of them (mask 7) and the EDID caches, a scenario would compute its modes from
    // the answers of the one before.
    MCCalibrationBase::ClearCalibrationModeCache(7);
    ZtAppMCTools::ClearEDIDCaches();
    zttest::GuideHost::UseDevice("Virtual Device");
    // The set works in two directions. NEC and DDC get a supported EDID when their bit is set,
    // while the controllers below answer by default and are made to fail when their bit is
    // missing. So Start(1, 0) configures five failures and no EDID.
    if (working & kNEC) Configure("ZtNECDevice", "EDID", EDIDOf("NEC", 0x662C));
    if (working & kDDC) {
      Configure("ZtDDCDevice", "EDID", EDIDOf("LCA", 0x24C0));
      Configure("ZtDDCDevice", "SupportsCurves", "1");
    }
    if (!(working & kSorn)) Configure("ZtSornDevice", "Fail OpenStream", "2");
    if (!(working & kEizo)) Configure("ZtEizoDevice", "Fail Open", "2");
    if (!(working & kApple)) Configure("ZtAppleMonitorDevice", "Fail Open", "2");
    if (!(working & kGeneric)) Configure("ZtGenericMonitorDevice", "Fail Open", "2");
    if (!(working & kRKB)) Configure("ZtRKBDevice", "Open", "-1");
  }
  // Needs a host, so Start comes first. It can also be called with a guide open, to change what a
  // controller answers from then on; answers already cached stay as they are until cleared.
  void Configure(const std::string& device, const std::string& key, const std::string& value) {
    mHost->Devices().Configure(device, key, value);
  }

  // Takes charge of the guide: it is listed before Init runs, and the destructor closes whatever
  // is still listed. The cast is unchecked, so the template argument must be the class the guide
  // was really created as.
  template <class Guide = MCSwitchGuide>
  Guide* Open(MCSwitchGuide* guide, int type, long display = 0) {
    mGuides.push_back(guide);
    guide->Init(type, display);
    return static_cast<Guide*>(guide);
  }
  // With two arguments the inner call picks the template above, so this does not call itself.
  MCSwitchGuide* Open(int type) { return Open(MakeGuide(type), type); }

  // The list as offered: a hidden mode reads -1 but keeps its place, so index i here and in
  // Targets means the same calibrator.
  static std::vector<int> Entries(MCSwitchGuide& guide) {
    std::vector<int> entries;
    for (int i = 0; i < guide.GetCalibratorCount(); ++i) entries.push_back(guide.GetModeAt(i));
    return entries;
  }
  // The list as built, hidden modes included, since each calibrator is asked for its own mode and
  // not whether it is offered.
  static std::vector<int> Targets(MCSwitchGuide& guide) {
    std::vector<int> targets;
    for (int i = 0; i < guide.GetCalibratorCount(); ++i)
      targets.push_back(guide.GetCalibratorAt(i)->GetTargetCalibrationMode());
    return targets;
  }
  // The mode the calibration page's calibrator was made for.
  static int PageTarget(MCGuide& guide) {
    MCCalibrationBase* calibrator = guide.GetCalibrationPanel()->GetCalibrator();
    // -100 stands for a page without a calibrator; it is neither a mode in these tests nor the -1
    // of a hidden entry.
    return calibrator ? calibrator->GetTargetCalibrationMode() : -100;
  }

  // The calls a controller double reported since the last look, "Create"
  // left out.
  std::vector<std::string> Calls(const std::string& device) {
    // The mark mSeen is shared by all devices: asking for one device's calls also passes over the
    // others' events up to now. Start does not reset it, so a test calls this once and drops the
    // result before the step whose calls it checks.
    std::vector<std::string> calls;
    const std::vector<std::string>& events = mHost->Devices().Events();
    const std::string prefix = device + ":";
    for (size_t i = mSeen; i < events.size(); ++i) {
      // rfind with position 0 is a starts-with test. The colon belongs to the prefix, so a device
      // whose name merely begins with this one does not match, and substr then leaves the bare
      // call, such as "ConnectMonitor 0 0".
      if (events[i].rfind(prefix, 0) == 0 && events[i] != prefix + "Create")
        calls.push_back(events[i].substr(prefix.size()));
    }
    mSeen = events.size();
    return calls;
  }
  void Seen() {
    mSeen = mHost->Devices().Events().size();
    mHost->ClearSent();
  }
  // In the order sent, so back() is the latest state the GUI was told.
  std::vector<long> DataOf(long cmd) const {
    std::vector<long> data;
    for (const Message& m : mHost->SentOf(cmd)) data.push_back(m.data);
    return data;
  }
  // The message is addressed by the guide's reference ID, as one from its own window would be;
  // text is what tells the named device commands apart.
  void Send(MCGuide& guide, long cmd, long data = 0, const std::string& text = std::string()) {
    zttest::GuideHost::Deliver(cmd, guide.GetRefID(), data, text);
  }

  std::unique_ptr<zttest::GuideHost> mHost;
  // The guides still to be closed. A test that closes or deletes its guide itself must also clear
  // this list, or the destructor would use the guide again.
  std::vector<MCGuide*> mGuides;
  size_t mSeen = 0;
};

// --- Modes offered and hidden -----------------------------------------------------------------

struct HidingCase {
  const char* name;
  int type;
  int displays;
  // A set of Working bits.
  unsigned working;
  // The edition's full list in its order, before hiding.
  std::vector<int> targets;
  // As long as targets, with -1 at each hidden place.
  std::vector<int> entries;
  // In each case below this is the first entry that is not -1: {-1, -1, 10, 13, 2, 0} gives 10.
  int selected;
};

class MCSwitchGuideHidingTest : public MCSwitchGuideTest, public ::testing::WithParamInterface<HidingCase> {};

TEST_P(MCSwitchGuideHidingTest, OffersHidesAndSelects) {
  const HidingCase& c = GetParam();
  Start(c.displays, c.working);
  MCSwitchGuide& guide = *Open(c.type);
  EXPECT_EQ(Targets(guide), c.targets);
  EXPECT_EQ(Entries(guide), c.entries);
  EXPECT_EQ(guide.GetCalibrationMode(), c.selected);
  // The guide's own answer is not enough: the calibrator on the page must have been exchanged for
  // the selected mode too.
  EXPECT_EQ(PageTarget(guide), c.selected);
  for (int mode : c.entries) {
    if (mode >= 0) {
      EXPECT_TRUE(guide.TestCalibrationMode(mode)) << mode;
    }
  }
  // -2 is in none of the lists, so it must be refused even though hidden places hold a negative
  // number as well.
  EXPECT_FALSE(guide.TestCalibrationMode(-2));
}

// The order counts, because the first offered mode gets selected. With 3 and 10 hidden and both
// boards answering on two displays, this list selects 4 as it stands before 5; the Hv list below
// has those two the other way round.
const std::vector<int> kAutoList = {3, 10, 4, 5, 17, 14, 6, 13, 7, 9, 8, 18, 15, 2, 1, 0, 11, 12, 16};
const std::vector<int> kHvList = {3, 10, 5, 4, 17, 9, 6, 13, 8, 7, 18, 2, 1, 0};
const std::vector<int> kOrvaneList = {4, 3, 10, 13, 2, 0};
const std::vector<int> kMirtellList = {3, 4, 5, 2, 0};
const std::vector<int> kDicomList = {3, 4, 9, 5, 2, 1, 0, 11, 12};

// The first field becomes the end of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Editions, MCSwitchGuideHidingTest,
    ::testing::Values(
        // A working Sorn board on one display hides nothing of this list.
        HidingCase{"OrvaneSornOneDisplay", MCGuideOrvane, 1, kSorn, kOrvaneList, {4, -1, -1, -1, 2, 0}, 4},
        // The NEC mode hides the Sorn mode, not the other way round.
        HidingCase{"OrvaneSornNECTwoDisplays", MCGuideOrvane, 2, kSorn | kNEC, kOrvaneList,
                   {-1, 3, -1, -1, 2, 0}, 3},
        HidingCase{"OrvaneSornDDCTwoDisplays", MCGuideOrvane, 2, kSorn | kDDC, kOrvaneList,
                   {-1, -1, 10, 13, 2, 0}, 10},
        HidingCase{"OrvaneNothingTwoDisplays", MCGuideOrvane, 2, 0, kOrvaneList, {-1, -1, -1, -1, 2, 0}, 2},
        // One display has one EDID: the NEC model here, so no DDC mode.
        HidingCase{"AutoAllOneDisplay", MCGuideAuto, 1, kAll & ~kDDC, kAutoList,
                   {3, -1, -1, -1, 17, -1, 6, -1, -1, 9, -1, 18, -1, 2, 1, 0, 11, 12, 16}, 3},
        // On one display a full generic calibration hides the Sorn, Eizo and
        // RKB modes also before it in the list; on two it does not.
        HidingCase{"AutoBoardsOneDisplay", MCGuideAuto, 1, kSorn | kEizo | kGeneric | kRKB, kAutoList,
                   {-1, -1, -1, -1, 17, -1, -1, -1, -1, -1, -1, 18, -1, 2, 1, 0, 11, 12, 16}, 17},
        HidingCase{"AutoBoardsTwoDisplays", MCGuideAuto, 2, kSorn | kEizo | kGeneric | kRKB, kAutoList,
                   {-1, -1, 4, 5, 17, 14, -1, -1, 7, -1, 8, 18, 15, 2, 1, 0, 11, 12, 16}, 4},
        // Apple's semi hardware mode hides Sorn and Eizo also on two displays.
        HidingCase{"HvAppleTwoDisplays", MCGuideHvPro, 2, kApple | kSorn | kEizo, kHvList,
                   {-1, -1, -1, -1, -1, 9, -1, -1, -1, -1, -1, 2, 1, 0}, 9},
        HidingCase{"HvAllOneDisplay", MCGuideHvPro, 1, kAll & ~kDDC, kHvList,
                   {3, -1, -1, -1, 17, 9, 6, -1, -1, -1, 18, 2, 1, 0}, 3},
        HidingCase{"MirtellOneDisplay", MCGuideMirtell, 1, kSorn | kEizo, kMirtellList, {-1, 4, -1, 2, 0}, 4},
        HidingCase{"MirtellTwoDisplays", MCGuideMirtell, 2, kSorn | kEizo, kMirtellList, {-1, 4, 5, 2, 0}, 4},
        HidingCase{"DicomOneDisplay", MCGuideDicomDisplay, 1, kSorn | kEizo | kApple, kDicomList,
                   {-1, -1, 9, -1, 2, 1, 0, 11, 12}, 9},
        HidingCase{"DicomTwoDisplays", MCGuideDicomDisplay, 2, kSorn | kEizo, kDicomList,
                   {-1, 4, -1, 5, 2, 1, 0, 11, 12}, 4},
        HidingCase{"TrqDDCOneDisplay", MCGuideTrqCalibrator, 1, kDDC, {10, 13, 2, 0}, {10, 13, 2, 0}, 10},
        HidingCase{"TrqNothingTwoDisplays", MCGuideTrqCalibrator, 2, 0, {10, 13, 2, 0}, {-1, -1, 2, 0}, 2},
        HidingCase{"TessmoOneDisplay", MCGuideTessmo, 1, 0, {16}, {16}, 16},
        HidingCase{"ReminderTwoDisplays", MCGuideXJReminder, 2, kNEC, {3, 13, 2, 0}, {3, -1, 2, 0}, 3},
        HidingCase{"ReminderOneDisplay", MCGuideXJReminder, 1, kDDC, {3, 13, 2, 0}, {-1, 13, 2, 0}, 13},
        // No RKB display: no RKB calibrator.
        HidingCase{"FendralProNEC", MCGuideFendralNEC, 2, kNEC, {3, 10, 13, 2, 0}, {3, -1, -1, 2, 0}, 3},
        HidingCase{"FendralProDDC", MCGuideFendralNEC, 2, kDDC, {3, 10, 13, 2, 0}, {-1, 10, 13, 2, 0}, 10},
        HidingCase{"FendralProOneDisplay", MCGuideFendralNEC, 1, 0, {3, 10, 13, 2, 0}, {-1, -1, -1, 2, 0}, 2}),
    [](const ::testing::TestParamInfo<HidingCase>& info) { return std::string(info.param.name); });

// --- Selection ---------------------------------------------------------------------------------

TEST_F(MCSwitchGuideTest, SetCalibrationModeTakesOnlyOfferedModes) {
  // The DDC controller answers as well, but this edition's list has no DDC mode, so nothing of it
  // shows. Entry 4 is hidden by the NEC mode and entry 5 because the Eizo controller fails.
  Start(2, kSorn | kDDC | kNEC);
  MCSwitchGuide& guide = *Open(MCGuideMirtell);
  ASSERT_EQ(Entries(guide), (std::vector<int>{3, -1, -1, 2, 0}));
  guide.SetCalibrationMode(0);
  EXPECT_EQ(PageTarget(guide), 0);
  EXPECT_EQ(guide.GetCalibrationMode(), 0);
  // A hidden or unknown mode changes nothing.
  for (int mode : {4, 5, 7, 99}) {
    // 4 and 5 are in this edition's list but hidden; 7 and 99 are not in it at all. Both kinds
    // must leave the page on 0.
    guide.SetCalibrationMode(mode);
    EXPECT_EQ(PageTarget(guide), 0) << mode;
  }
  // Selects afresh from the top of the list, whatever was chosen before, so the page goes from 0
  // back to 3.
  guide.SetCalibrationMode(MCGuide::kFirstAvailableMode);
  EXPECT_EQ(PageTarget(guide), 3);
  EXPECT_EQ(guide.GetCalibrationMode(), 3);
  EXPECT_TRUE(guide.TestCalibrationMode(2));
  EXPECT_FALSE(guide.TestCalibrationMode(4));
}

TEST_F(MCSwitchGuideTest, NoAvailableCalibratorLeavesThePageItsCalibrator) {
  Start(1, 0);
  MCSwitchGuide& guide = *Open(new SornOnlyGuide(), MCGuideOrvane);
  EXPECT_EQ(Entries(guide), std::vector<int>{-1});
  // The iterative calibrator the page was built with.
  EXPECT_EQ(PageTarget(guide), 2);
  // Asking for the first available mode when there is none must not leave the page without a
  // calibrator.
  guide.SetCalibrationMode(MCGuide::kFirstAvailableMode);
  EXPECT_EQ(PageTarget(guide), 2);
}

TEST_F(MCSwitchGuideTest, UpdateMessageClearsTheCachesOfItsMask) {
  Start(1, kSorn);
  MCSwitchGuide& guide = *Open(MCGuideOrvane);
  ASSERT_EQ(Entries(guide), (std::vector<int>{4, -1, -1, -1, 2, 0}));
  // From now on the board does not answer. Display 2 is not read by this
  // guide: its cached answers show what a mask clears.
  Configure("ZtSornDevice", "Fail OpenStream", "2");
  // Planted values that differ from what clearing leaves behind, which is 0 for an EDID state and
  // -2 for an RKB mode, so the checks below can tell kept from cleared.
  MCCalibrationBase::CachedEDIDStates()[2] = 1;
  MCCalibrationBase::CachedRKBModes()[2] = 14;

  // -1: nothing cleared, the modes recomputed from the cached answers.
  Send(guide, MCUpdateCalibrationModes, -1);
  EXPECT_EQ(Entries(guide), (std::vector<int>{4, -1, -1, -1, 2, 0}));
  EXPECT_EQ(MCCalibrationBase::CachedEDIDStates()[2], 1);
  EXPECT_EQ(MCCalibrationBase::CachedRKBModes()[2], 14);
  // 0: the Sorn board and the RKB modes (mask 5) asked again, the EDID
  // states kept.
  Send(guide, MCUpdateCalibrationModes, 0);
  EXPECT_EQ(Entries(guide), (std::vector<int>{-1, -1, -1, -1, 2, 0}));
  // With entry 4 gone, the selection moves on to the first mode still offered, 2.
  EXPECT_EQ(guide.GetCalibrationMode(), 2);
  EXPECT_EQ(MCCalibrationBase::CachedEDIDStates()[2], 1);
  EXPECT_EQ(MCCalibrationBase::CachedRKBModes()[2], -2);
  // 7, as the GUI sends it: the EDID states too.
  Send(guide, MCUpdateCalibrationModes, 7);
  // 7 is mask 5 plus the bit 2, and that bit is the one that clears the EDID states.
  EXPECT_EQ(MCCalibrationBase::CachedEDIDStates()[2], 0);
}

TEST_F(MCSwitchGuideTest, ADisplayChangeRecomputesTheModes) {
  Start(2, kNEC);
  MCSwitchGuide& guide = *Open(MCGuideOrvane);
  ASSERT_EQ(guide.GetCalibrationMode(), 3);
  // Display 1's EDID read over the NEC controller is another model.
  Configure("ZtNECDevice", "EDID", EDIDOf("AAA", 0x0001));
  // Display 0 had answered as a supported NEC model when the guide opened. Moving to display 1
  // must ask again for that display, which drops mode 3 and with it the selection.
  Send(guide, MCMonitorID, 1);
  EXPECT_EQ(guide.GetMonitorIndex(), 1);
  EXPECT_EQ(Entries(guide), (std::vector<int>{-1, -1, -1, -1, 2, 0}));
  EXPECT_EQ(guide.GetCalibrationMode(), 2);
}

TEST_F(MCSwitchGuideTest, CorrectionNameComesFromTheConnectedController) {
  struct Case {
    unsigned working;
    const char* necOpen;
    const char* ddcConnected;
    std::string expected;
  };
  // In the first case both controllers count as connected, and the NEC one gives the name. The DDC
  // name appears once NEC is not open, and with neither the name is empty.
  const std::vector<Case> cases = {
      {kNEC, "1", "1", "Test NEC Display"},
      {kDDC, "0", "1", "Test Display"},
      {0, "0", "0", ""},
  };
  for (const Case& c : cases) {
    Start(1, c.working);
    Configure("ZtNECDevice", "IsOpen", c.necOpen);
    Configure("ZtDDCDevice", "IsConnected", c.ddcConnected);
    MCSwitchGuide& guide = *Open(MCGuideOrvane);
    EXPECT_EQ(std::string(guide.GetCorrectionName().c_str()), c.expected) << c.working;
    // Closed here because the next round's Start destroys the host, and unlisted below so that the
    // destructor does not close it a second time.
    guide.Close();
    mGuides.clear();
  }
}

// --- Editions' messages -----------------------------------------------------------------------

TEST_F(MCSwitchGuideTest, OrvaneGuideTellsTheBoardType) {
  struct Case {
    unsigned working;
    std::vector<long> data;
  };
  // A 0 is sent first in each case, then the type if a controller was found. The 7 is the Sorn
  // double's configured answer, while 100 and 6 are the guide's own numbers for NEC and DDC. With
  // no controller the 0 stays the last word.
  const std::vector<Case> cases = {
      {kSorn, {0, 7}}, {kNEC, {0, 100}}, {kDDC, {0, 6}}, {0, {0}}};
  for (const Case& c : cases) {
    Start(1, c.working);
    Configure("ZtSornDevice", "GetBoardType", "7");
    // The board type is sent while the guide opens, so the record is emptied before Open and not
    // after it.
    mHost->ClearSent();
    MCSwitchGuide& guide = *Open(MCGuideOrvane);
    std::vector<long> data;
    for (const Message& m : mHost->SentOf(ZtNamedDeviceCommand)) {
      EXPECT_EQ(m.text, "VonrikBoardType");
      EXPECT_EQ(m.target, 0);
      data.push_back(m.data);
    }
    EXPECT_EQ(data, c.data) << c.working;
    guide.Close();
    mGuides.clear();
  }
}

TEST_F(MCSwitchGuideTest, TessmoGuideLoadsALinearCurveIntoTheBoard) {
  Start(1, kSorn);
  MCSwitchGuide& guide = *Open(MCGuideTessmo);
  // Drops the calls made while opening, so the two checks below see what each message caused.
  Calls("ZtSornDevice");
  Send(guide, ZtNamedDeviceCommand, 0, "SomethingElse");
  EXPECT_TRUE(Calls("ZtSornDevice").empty());
  Send(guide, ZtNamedDeviceCommand, 0, "InitVideoCalibrationMonitor");
  // The order is part of the check: the stream is opened first, then the mode is set, then the
  // curve loaded. An exponent of 1.000 makes the curve linear.
  EXPECT_EQ(Calls("ZtSornDevice"), (std::vector<std::string>{"OpenStream", "SetCalibrationMode", "SetRGBCurve 1.000"}));
  // The board's progress went to the GUI under the select-profile command.
  EXPECT_FALSE(mHost->SentOf(MCSelectProfileProgress).empty());
}

TEST_F(MCSwitchGuideTest, TrqGuideWritesTheAlarmHours) {
  struct Case {
    const char* connected;
    long hours;
    std::vector<std::string> calls;
  };
  // 65535 is the largest value that fits (2^16 - 1) and is still written; 65536 and -1 are turned
  // away before the controller is even asked whether it is connected, hence the empty lists. After
  // a failed connection the guide disconnects again, while a display found connected is left so.
  const std::vector<Case> cases = {
      {"1", 120, {"IsConnected", "IsConnected", "SetVCPFeature fb 120 500 forced"}},
      {"1", 65535, {"IsConnected", "IsConnected", "SetVCPFeature fb 65535 500 forced"}},
      // Not connected and the connection fails: nothing written.
      {"0", 120, {"IsConnected", "ConnectMonitor 0 0", "IsConnected", "Disconnect"}},
      // A VCP value has 16 bits.
      {"1", 65536, {}},
      {"1", -1, {}},
  };
  // One host and one guide serve all the cases, so each round first drops the calls of the round
  // before.
  Start(1, kDDC);
  MCSwitchGuide& guide = *Open(MCGuideTrqCalibrator);
  for (const Case& c : cases) {
    Configure("ZtDDCDevice", "IsConnected", c.connected);
    Calls("ZtDDCDevice");
    Send(guide, ZtNamedDeviceCommand, c.hours, "SetTqAlarmHours");
    EXPECT_EQ(Calls("ZtDDCDevice"), c.calls) << c.hours;
  }
}

TEST_F(MCSwitchGuideTest, ReminderGuideSavesOnItsMessage) {
  Start(1, 0);
  MCSwitchGuide& guide = *Open(MCGuideXJReminder);
  ZtDataBase* preferences = ZtApplication::Instance()->GetPreferences();
  const std::string key = "MCMonitor" + std::to_string(ZtMonitorMgr::Instance()->GetMonitorID(0));
  // Removed first, so that finding the key afterwards proves that the message wrote it. The
  // section is named by the monitor's ID, not by its index 0.
  preferences->GetDB(key.c_str(), true)->Remove("MonitorID");
  Send(guide, MCFendralReminderSavePreferences);
  EXPECT_TRUE(preferences->GetDB(key.c_str(), true)->Exists("MonitorID"));
}

TEST_F(MCSwitchGuideTest, HvInfoGuideAnnouncesItselfBeforeItsWindow) {
  Start(2, 0);
  mHost->ClearSent();
  MCHvInfoGuide* guide = Open<MCHvInfoGuide>(new MCHvInfoGuide(), MCGuideHvInfo, 1);
  const std::vector<Message>& sent = mHost->Sent();
  // Stops the test here if fewer than two messages came, since the lines below index the first
  // two.
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(sent[0].cmd, MCGuideHvInfo);
  EXPECT_EQ(sent[0].target, 0);
  EXPECT_EQ(sent[0].data, guide->GetRefID());
  // The text carries the display number the guide was opened for, the 1 given to Open above.
  EXPECT_EQ(sent[0].text, "1");
  EXPECT_EQ(sent[1].cmd, MCCreateGuideWindow);
}

// --- The client edition's NEC guide ------------------------------------------------------------

TEST_F(MCSwitchGuideTest, FendralProLooksUpTheRKBControllerForItsDisplays) {
  // The upper half is the vendor and the lower half the product. The letters S, A, M are 19, 1, 13
  // in an EDID, five bits each, which makes 0x4C2D; with its two bytes swapped it is 0x2D4C,
  // followed by product 0x026A.
  EXPECT_TRUE(MCFendralProGuide::IsRKBDisplay(0x2D4C026A));
  EXPECT_TRUE(MCFendralProGuide::IsRKBDisplay(MCIterCalibrationHWSupport::VendorProduct("SAM", 0x0338)));
  EXPECT_FALSE(MCFendralProGuide::IsRKBDisplay(MCIterCalibrationHWSupport::VendorProduct("LCA", 0x24C0)));

  struct Case {
    std::string edid;
    const char* connect;
    std::vector<int> targets;
    bool rkbEnabled;
  };
  const std::vector<Case> cases = {
      {EDIDOf("SAM", 0x026A), "0", {3, 10, 14, 13, 2, 0}, true},
      {EDIDOf("LCA", 0x24C0), "0", {3, 10, 13, 2, 0}, false},
      // Displays that cannot be connected are skipped.
      {EDIDOf("SAM", 0x026A), "-1", {3, 10, 13, 2, 0}, false},
  };
  for (const Case& c : cases) {
    Start(2, kAll);
    // Starts out disabled, so an enabled state below can only come from the guide finding an RKB
    // display.
    ZtGlobalData::SetBool("DisableRKBCalibration", true);
    Configure("ZtDDCDevice", "EDID", c.edid);
    Configure("ZtDDCDevice", "ConnectMonitor", c.connect);
    Calls("ZtDDCDevice");
    // Made without Open, as the search runs in the constructor: the calibrator list and the flag
    // are checked before any Init. On a match mode 14 joins the list between 10 and 13.
    auto* guide = new MCFendralProGuide();
    mGuides.push_back(guide);
    EXPECT_EQ(Targets(*guide), c.targets) << c.edid;
    EXPECT_EQ(!ZtGlobalData::GetBool("DisableRKBCalibration", true), c.rkbEnabled);
    const std::vector<std::string> calls = Calls("ZtDDCDevice");
    if (c.rkbEnabled) {
      // The first display matched: the search stops there.
      EXPECT_EQ(calls, (std::vector<std::string>{"ConnectMonitor 0 0", "GetVendorProductID", "Disconnect"}));
    } else if (std::string(c.connect) == "-1") {
      // Both displays are tried, and as neither connects there is no product ID to read and
      // nothing to disconnect.
      EXPECT_EQ(calls, (std::vector<std::string>{"ConnectMonitor 0 0", "ConnectMonitor 1 0"}));
    }
    guide->Delete();
    mGuides.clear();
  }
}

TEST_F(MCSwitchGuideTest, FendralProSkipsTheAdjustmentPagesInHardwareModes) {
  Start(1, kDDC);
  // No NEC controller: a controller of another interface version.
  Configure("ZtNECDevice", "Version", "1");
  Configure("ZtDDCDevice", "Answer GetStabilizer", "1");
  mHost->ClearSent();
  MCSwitchGuide& guide = *Open(MCGuideFendralNEC);
  ASSERT_EQ(guide.GetCalibrationMode(), 10);
  // The GUI learnt of the hardware mode and of the stabiliser.
  EXPECT_EQ(DataOf(MCGuideMode).back(), 1);
  // The last message counts, as the state may be sent more than once while the guide opens.
  const Message stabilizer = mHost->SentOf(ZtEnableControl).back();
  EXPECT_EQ(stabilizer.data, MCSettingsStabilizer);
  EXPECT_EQ(stabilizer.text, "1");
  const std::vector<Message> about = mHost->SentOf(MCSetMonitorInfo);
  ASSERT_FALSE(about.empty());
  EXPECT_EQ(about.back().target, 0);
  EXPECT_EQ(about.back().data, static_cast<long>(ZtMonitorMgr::Instance()->GetMonitorID(0)));
  const std::string info = about.back().text;
  ZtRect rect;
  ZtMonitorMgr::Instance()->GetRect(0, rect);
  const std::string resolution =
      "Resolution: " + std::to_string(rect.Width()) + "x" + std::to_string(rect.Height()) + "\n";
  EXPECT_NE(info.find("\nSerial number: SN0001\nDDC Detect: yes\nConnection Mode: Digital\n" + resolution),
            std::string::npos)
      << info;
  // A position of 0 means that the text begins with the model line.
  EXPECT_EQ(info.rfind("Display Model: Test Display\n", 0), 0u) << info;
  EXPECT_NE(info.find("Current Profile: sRGB.icc\nCreated: 2004-08-13 12:18"), std::string::npos) << info;

  // Looks up the current page at each call, so the same lambda serves after every page change.
  auto openCommand = [&] { return guide.GetPanel(guide.GetCurrentPanel())->GetOpenCmd(); };
  // From here the way on and the way back must match: settings, calibration, save profile, with
  // the pages between them left out in both directions.
  ASSERT_EQ(openCommand(), MCSettingsPanel);
  Send(guide, MCNextPanel);
  EXPECT_EQ(openCommand(), MCCalibrationPanel);
  Send(guide, MCNextPanel);
  EXPECT_EQ(openCommand(), MCSaveProfilePanel);
  Send(guide, MCPrevPanel);
  EXPECT_EQ(openCommand(), MCCalibrationPanel);
  Send(guide, MCPrevPanel);
  EXPECT_EQ(openCommand(), MCSettingsPanel);

  // In software mode the pages follow in order and the GUI hears of it.
  mHost->ClearSent();
  guide.SetCalibrationMode(2);
  // Comparing the whole list also shows that the change of mode is told once, not repeated.
  EXPECT_EQ(DataOf(MCGuideMode), std::vector<long>{0});
  EXPECT_EQ(mHost->SentOf(ZtEnableControl).back().text, "0");
  Send(guide, MCNextPanel);
  EXPECT_EQ(openCommand(), MCBrightnessPanel);
}

TEST_F(MCSwitchGuideTest, FendralProStabilizerStateByController) {
  struct Case {
    const char* necVersion;
    const char* necSupports;
    const char* ddcAnswer;
    const char* expected;
  };
  // Version 9 makes the NEC controller usable and its answer decides alone, against a DDC answer
  // of -1 in the first row and of 1 in the second. With version 1 it is ignored although it says
  // "1", and the DDC answer decides: -1 means no stabiliser, while 0 is an answer and means there
  // is one.
  const std::vector<Case> cases = {
      {"9", "1", "-1", "1"},  // the NEC controller's capability query
      {"9", "0", "1", "0"},
      {"1", "1", "-1", "0"},  // the DDC controller's answer
      {"1", "1", "0", "1"},
  };
  for (const Case& c : cases) {
    Start(1, kDDC);
    Configure("ZtNECDevice", "Version", c.necVersion);
    Configure("ZtNECDevice", "SupportsControl 2 a3", c.necSupports);
    Configure("ZtDDCDevice", "Answer GetStabilizer", c.ddcAnswer);
    MCSwitchGuide& guide = *Open(MCGuideFendralNEC);
    // Emptied after opening, so the state read below was sent by this SetCalibrationMode and is
    // not left over from Init.
    mHost->ClearSent();
    guide.SetCalibrationMode(10);
    EXPECT_EQ(mHost->SentOf(ZtEnableControl).back().text, c.expected) << c.necVersion << " " << c.ddcAnswer;
    guide.Close();
    mGuides.clear();
  }
}

}  // namespace mcswitchguide_test
