/*
 * Drives the process-wide monitor manager against two simulated displays that are described by a
 * text file in a temporary home. The fixture writes that description and the profile files first
 * and then calls Init, because enumeration reads them at that point. Tests reach the manager
 * through Mgr() and check its list, EDID cache, profile records, transforms and gamma tables.
 * State outlives a single test: the manager, the recorded sleeps, the profile services and the bus
 * opener are global, so whatever a test replaces has to be put back.
 */
#include "ZtSystem/ZtMonitorMgr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Platform/ZtI2CBus.h"
#include "ZtData/ZtDataBase.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtSystem/ZtEDID.h"
#include "ZtSystem/ZtGamma.h"
#include "ZtSystem/ZtICCServices.h"
#include "ZtSystem/ZtMonitorSimulation.h"
#include "ZtSystem/ZtSystem.h"
#include "support/ZtSimulatedDisplays.h"
#include "support/ZtTestKit.h"

namespace ztmonitormgr_test {

// Stands in for the profile layer: counts the transforms it makes and
// answers each profile's 'vcgt' from a table (by file name).
class FakeICC : public ZtICCServices {
 public:
  // Registers itself as the profile layer for as long as it lives and keeps the one it replaced.
  // The destructor puts that one back, so fakes must end in reverse order of creation, as scoped
  // locals do.
  FakeICC() : mPrevious(ZtSetICCServices(this)) {}
  ~FakeICC() override { ZtSetICCServices(mPrevious); }

  // Logs file name and direction, so a test can tell a cached transform from a newly made one. The
  // fake keeps no pointer to the result; releasing it is up to the caller.
  ZtTrafo* NewDisplayTrafo(const ZtFileSpec& profile, bool inverse) override {
    made.push_back(std::string(profile.GetName().c_str()) + (inverse ? " inverse" : " forward"));
    return new ZtTrafo();
  }
  // The request is logged before the lookup, so profiles without a table entry show up in the list
  // too. On false the caller's body stays untouched.
  bool ReadVideoCardTag(const ZtFileSpec& profile, std::vector<uint8_t>& body) override {
    loaded.push_back(profile.GetName().c_str());
    const auto it = tags.find(profile.GetName().c_str());
    if (it == tags.end()) return false;
    body = it->second;
    return true;
  }

  std::vector<std::string> made;
  std::vector<std::string> loaded;
  std::map<std::string, std::vector<uint8_t>> tags;

 private:
  ZtICCServices* mPrevious;
};

// A function-local static, because the sleep hook is a plain function and can't reach fixture
// members. It is shared by all tests here, hence the clear in the fixture's constructor.
std::vector<unsigned long>& Sleeps() {
  static std::vector<unsigned long> sleeps;
  return sleeps;
}
// Returns at once, so waits of several seconds cost the tests no time but can still be checked.
void RecordSleep(unsigned long ms) {
  Sleeps().push_back(ms);
}

// Two simulated displays side by side: the left one described with the
// simulator's EDID, the right one without. System profiles live in a folder
// of the test's own.
class ZtMonitorMgrTest : public zttest::QuietTest {
 protected:
  // The environment and files must be in place before Init. With DISPLAY unset, the list comes
  // from the description even though the MonitorSimulation setting is off.
  ZtMonitorMgrTest() {
    mHome.Set("XDG_DATA_DIRS", mHome.Path("system"));
    mEnv.Unset("DISPLAY");
    mHome.WriteFile("system/color/icc/sRGB.icc", zttest::HeaderOnlyProfile("srgb profile"));
    mHome.WriteFile("system/color/icc/Office.icc", zttest::HeaderOnlyProfile("office profile"));
    mHome.WriteFile("home/data/icc/Mine.icc", zttest::HeaderOnlyProfile("my profile"));
    // Rect holds x, y, width and height, while ZtRect takes edges: "1920 0 1280 1024" becomes
    // right edge 1920 + 1280 = 3200 and bottom 1024.
    Describe(std::string("Display0 = Left\nDisplay1 = Right\nRect0 = Left/Rect\nRect1 = Right/Rect\n") +
             "Left = \n{\n  Rect = \"0 0 1920 1080\"\n  EDID = " + kZtSimulatorEDID + "\n}\n" +
             "Right = \n{\n  Rect = \"1920 0 1280 1024\"\n}\n");
    ZtGlobalData::SetBool("MonitorSimulation", false);
    // The manager may still hold the list of an earlier test, so it is made to enumerate again.
    ZtMonitorMgr::Instance()->Init();
    mPreviousSleep = ZtSystem::SetSleepFunc(RecordSleep);
    Sleeps().clear();
  }
  ~ZtMonitorMgrTest() override {
    ZtSystem::SetSleepFunc(mPreviousSleep);
    mEnv.Unset("DISPLAY");
  }

  // Writes the file only. A manager that has already enumerated shows the change after its next
  // Init.
  void Describe(const std::string& text) { mHome.WriteFile("home/data/Zeltra/MonitorSimulation.txt", text); }
  ZtMonitorMgr& Mgr() { return *ZtMonitorMgr::Instance(); }
  std::string ProfileOf(int index) {
    ZtFileSpec spec;
    Mgr().GetSystemProfile(index, spec);
    return spec.GetName().c_str();
  }

  zttest::ScopedEnv mEnv;
  zttest::TempHome mHome;
  ZtSystem::SleepFunc mPreviousSleep = nullptr;
};

}  // namespace ztmonitormgr_test

using ztmonitormgr_test::FakeICC;
using ztmonitormgr_test::ZtMonitorMgrTest;

TEST_F(ZtMonitorMgrTest, ListsTheSimulatedDisplaysPrimaryFirst) {
  ASSERT_EQ(Mgr().GetCount(), 2);
  EXPECT_EQ(Mgr().GetMonitorID(0), 1u);
  EXPECT_EQ(Mgr().GetMonitorID(1), 2u);
  EXPECT_TRUE(Mgr().IsPrimaryDisplay(0));
  EXPECT_FALSE(Mgr().IsPrimaryDisplay(1));
  ZtString name;
  Mgr().GetName(0, name);
  // The left display is named from its EDID. The right one has none and gets "Monitor-" plus its
  // index.
  EXPECT_STREQ(name.c_str(), "LCD2180UX");
  Mgr().GetName(1, name);
  EXPECT_STREQ(name.c_str(), "Monitor-1");
  ZtRect rect;
  Mgr().GetRect(1, rect);
  EXPECT_EQ(rect, ZtRect(1920, 0, 3200, 1024));
  EXPECT_EQ(Mgr().GetMonitorIndex(2), 1);
  // IDs start at 1, so 0 belongs to no display, yet it maps to the first index. Other unknown IDs
  // give -1.
  EXPECT_EQ(Mgr().GetMonitorIndex(0), 0);
  EXPECT_EQ(Mgr().GetMonitorIndex(77), -1);
}

// Rectangles include their left and top edges but not their right and bottom ones: x = 1919 is
// still left, 1920 is right, and 3199, 1023 is the right display's last pixel. A point that hits
// nothing gives index 0, not an error.
TEST_F(ZtMonitorMgrTest, TheSharedEdgesPixelBelongsToTheRightHandDisplay) {
  EXPECT_EQ(Mgr().FindMonitorFromPoint(ZtPoint(1919, 500)), 0);
  EXPECT_EQ(Mgr().FindMonitorFromPoint(ZtPoint(1920, 500)), 1);
  EXPECT_EQ(Mgr().FindMonitorFromPoint(ZtPoint(3199, 1023)), 1);
  EXPECT_EQ(Mgr().FindMonitorFromPoint(ZtPoint(3200, 10)), 0);  // outside every display
  EXPECT_EQ(Mgr().FindMonitorFromPoint(ZtPoint(100, 1050)), 0);
}

TEST_F(ZtMonitorMgrTest, EveryIndexedOperationChecksTheIndex) {
  ZtString name;
  ZtRect rect;
  ZtFileSpec spec;
  unsigned char edid[256];
  const std::vector<std::function<void(int)>> operations = {
      [&](int i) { Mgr().GetMonitorID(i); },
      [&](int i) { Mgr().GetName(i, name); },
      [&](int i) { Mgr().GetRect(i, rect); },
      [&](int i) { Mgr().IsPrimaryDisplay(i); },
      [&](int i) { Mgr().GetEDID(i, edid); },
      [&](int i) { Mgr().SetEDID(i, edid); },
      [&](int i) { Mgr().GetSystemProfile(i, spec); },
      [&](int i) { Mgr().SetSystemProfile(i, ZtFileSpec("Office.icc")); },
      [&](int i) { Mgr().GetMonitorTrafo(i, false); },
      [&](int i) { Mgr().EnableSystemColorManagement(i, false); },
  };
  // Index 2 is the first one past the end. The last operation is not tried with -1, so
  // EnableSystemColorManagement has to stay at the end of the list and new entries go before it.
  for (size_t k = 0; k < operations.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_ZT_ERROR(operations[k](2), ZtErr::IndexError);
    if (k + 1 < operations.size()) {
      EXPECT_ZT_ERROR(operations[k](-1), ZtErr::IndexError);
    }
  }
}

TEST_F(ZtMonitorMgrTest, NoDescribedDisplayMeansAnEmptyList) {
  Describe("");
  Mgr().Init();
  EXPECT_EQ(Mgr().GetCount(), 0);
  // Index 0 comes back here, and from the point lookup below, even though no display exists.
  // Neither result proves that the index can be used; GetCount does.
  EXPECT_EQ(Mgr().GetMonitorIndex(0), 0);
  ZtString name;
  EXPECT_ZT_ERROR(Mgr().GetName(0, name), ZtErr::IndexError);
  EXPECT_EQ(Mgr().FindMonitorFromPoint(ZtPoint(0, 0)), 0);
}

// Instance() itself notices the changed setting and enumerates again without a call to Init, which
// is why the manager is fetched anew after each switch. Only with the setting on does
// GetSimulation give an object.
TEST_F(ZtMonitorMgrTest, SwitchingTheSimulationSettingEnumeratesAgain) {
  ZtGlobalData::SetBool("MonitorSimulation", true);
  ZtMonitorMgr* mgr = ZtMonitorMgr::Instance();
  EXPECT_NE(mgr->GetSimulation(), nullptr);
  EXPECT_EQ(mgr->GetCount(), 2);
  ZtGlobalData::SetBool("MonitorSimulation", false);
  EXPECT_EQ(ZtMonitorMgr::Instance()->GetSimulation(), nullptr);
  EXPECT_EQ(ZtMonitorMgr::Instance()->GetCount(), 2);
}

TEST_F(ZtMonitorMgrTest, EDIDIsReadOnceAndFailuresAreRetried) {
  unsigned char edid[256];
  // The 0x55 filling tells bytes that were set to zero from bytes that were never written.
  std::fill(std::begin(edid), std::end(edid), 0x55);
  ASSERT_TRUE(Mgr().GetEDID(0, edid));
  EXPECT_EQ(ZtGetEDIDVendorID(edid), 0xA338);
  EXPECT_EQ(edid[200], 0);  // beyond the base block
  std::fill(std::begin(edid), std::end(edid), 0x55);
  // A failed read clears the whole buffer, so a caller never sees stale bytes.
  EXPECT_FALSE(Mgr().GetEDID(1, edid));
  for (unsigned char b : edid) ASSERT_EQ(b, 0);

  int opens = 0;
  // The opener captures a local counter by reference, so the previous one must be restored before
  // the test ends.
  const ZtI2CBusOpener previous =
      ZtSetI2CBusOpener([&](int, unsigned long, int, std::unique_ptr<ZtI2CBus>& out) {
        ++opens;
        out = std::make_unique<ZtSimulatedI2CBus>();  // an EEPROM that does not answer
        return 0;
      });
  // A null buffer just asks whether an EDID can be had. Failures are not remembered: two calls
  // open the bus twice, while display 0 is answered from the read above, which makes 2 opens in
  // all.
  EXPECT_FALSE(Mgr().GetEDID(1, nullptr));
  EXPECT_FALSE(Mgr().GetEDID(1, nullptr));
  EXPECT_TRUE(Mgr().GetEDID(0, nullptr));  // cached: no bus opened
  ZtSetI2CBusOpener(previous);
  EXPECT_EQ(opens, 2);
}

TEST_F(ZtMonitorMgrTest, SetEDIDNeedsTheHeader) {
  unsigned char cached[256];
  ASSERT_TRUE(Mgr().GetEDID(0, cached));
  unsigned char other[256] = {};
  // One byte of the eight-byte header is right, which is not enough. The refusal must leave the
  // cached EDID as it was.
  other[1] = 0xFF;
  EXPECT_FALSE(Mgr().SetEDID(0, other));
  unsigned char now[256];
  Mgr().GetEDID(0, now);
  EXPECT_TRUE(ZtCompareEDID(now, cached));
  const unsigned char header[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
  std::copy(std::begin(header), std::end(header), other);
  // The last byte of the buffer is marked to show that all 256 bytes are kept, not just the base
  // block.
  other[255] = 9;
  EXPECT_TRUE(Mgr().SetEDID(1, other));
  EXPECT_TRUE(Mgr().GetEDID(1, now));
  EXPECT_EQ(now[255], 9);
}

TEST_F(ZtMonitorMgrTest, ProfilesDefaultToSRGBAndFollowAssignments) {
  EXPECT_EQ(ProfileOf(0), "sRGB.icc");
  Mgr().SetSystemProfile(1, ZtFileSpec("Office.icc"));
  EXPECT_EQ(ProfileOf(1), "Office.icc");
  EXPECT_EQ(ProfileOf(0), "sRGB.icc");
  Mgr().SetSystemProfile(0, ZtFileSpec("Mine.icc"));  // found in the user's folder
  EXPECT_EQ(ProfileOf(0), "Mine.icc");
  EXPECT_EQ(ZtMonitorMgr::GetIndexedMonitorProfile(0).GetName(), ZtString("Mine.icc"));
  // Records are keyed by EDID vendor, product and serial, else by display.
  ZtDataBase records;
  records.ReadFromString(ZtString(zttest::ReadFile(mHome.Path("home/config/ZtDisplayProfiles.txt")).c_str()));
  // The record's value holds more than is compared here, or may do so; the test only asks that the
  // file name occurs in it, as Find gives -1 when it doesn't.
  EXPECT_NE(records.GetString("A338-662C-44100983YB", "").find("Mine.icc", 0, false), -1);
  EXPECT_TRUE(records.Exists("Display-2"));
}

TEST_F(ZtMonitorMgrTest, UnknownProfileNamesAreRefused) {
  EXPECT_ZT_ERROR(Mgr().SetSystemProfile(0, ZtFileSpec("Nowhere.icc")), ZtErr::FileNotOpen);
  EXPECT_ZT_ERROR(ZtMonitorMgr::SetIndexedMonitorProfile(ZtFileSpec(mHome.Path("missing.icc").c_str()), 0),
                  ZtErr::FileNotOpen);
  EXPECT_EQ(ProfileOf(0), "sRGB.icc");
}

// A file that is no whole profile is refused with its defect, before the
// display's record changes.
TEST_F(ZtMonitorMgrTest, ProfilesThatAreNotWholeAreRefused) {
  // A profile other than the default is assigned first. Otherwise a record lost during a refusal
  // would look the same as one left alone.
  Mgr().SetSystemProfile(0, ZtFileSpec("Mine.icc"));
  const std::string whole = zttest::HeaderOnlyProfile("whole");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Text.icc", "no profile at all"}, {"Cut.icc", whole.substr(0, 100)}, {"Longer.icc", whole + "x"}};
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    const std::string path = mHome.WriteFile("home/data/icc/" + name, bytes);
    const ZtError error = zttest::ErrorOf([&] { Mgr().SetSystemProfile(0, ZtFileSpec(path.c_str())); });
    EXPECT_EQ(error.GetErr(), static_cast<unsigned long>(ZtErr::FormatErr));
    EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
    EXPECT_EQ(ProfileOf(0), "Mine.icc");
  }
}

TEST_F(ZtMonitorMgrTest, TransformsNeedTheProfileLayer) {
  // Has to run before the fake exists, since its constructor supplies the missing layer.
  EXPECT_ZT_ERROR(Mgr().GetMonitorTrafo(0, false), ZtErr::UndefProc);
  FakeICC icc;
  ZtTrafo* forward = Mgr().GetMonitorTrafo(0, false);
  // Transforms are cached per display and direction: three calls make two transforms. Assigning
  // another profile drops the cached one, so the next call builds from Office.icc.
  EXPECT_EQ(Mgr().GetMonitorTrafo(0, false), forward);
  Mgr().GetMonitorTrafo(0, true);
  EXPECT_EQ(icc.made, (std::vector<std::string>{"sRGB.icc forward", "sRGB.icc inverse"}));
  Mgr().SetSystemProfile(0, ZtFileSpec("Office.icc"));
  Mgr().GetMonitorTrafo(0, false);
  EXPECT_EQ(icc.made.back(), "Office.icc forward");
  Mgr().Init();  // the transforms of the old list are released
}

TEST_F(ZtMonitorMgrTest, ColorManagementOffAndOnKeepsTheDisplaysOwnProfile) {
  FakeICC icc;
  Mgr().SetSystemProfile(1, ZtFileSpec("Office.icc"));
  Mgr().EnableSystemColorManagement(0, false);  // the primary display: nothing
  EXPECT_EQ(ProfileOf(0), "sRGB.icc");
  // Switching off gives display 1 the primary's profile, remembers Office.icc as its own, waits
  // once for 4000 ms and asks for the video card table of Office.icc.
  Mgr().EnableSystemColorManagement(1, false);
  EXPECT_EQ(ProfileOf(1), "sRGB.icc");
  EXPECT_EQ(ztmonitormgr_test::Sleeps(), std::vector<unsigned long>{4000});
  EXPECT_EQ(icc.loaded, std::vector<std::string>{"Office.icc"});
  // A second switch-off must not take the primary's profile for the display's own.
  Mgr().EnableSystemColorManagement(1, false);
  EXPECT_EQ(icc.loaded.back(), "Office.icc");
  Mgr().EnableSystemColorManagement(1, true);
  EXPECT_EQ(ProfileOf(1), "Office.icc");
  // Switched on again: nothing is remembered any more.
  Mgr().SetSystemProfile(1, ZtFileSpec("Mine.icc"));
  Mgr().EnableSystemColorManagement(1, true);
  EXPECT_EQ(ProfileOf(1), "Mine.icc");
}

TEST_F(ZtMonitorMgrTest, UpdateLoadsEachDisplaysTableAndLogsFailures) {
  // Without a profile layer no table can be read, so both displays are reported.
  EXPECT_STREQ(ZtMonitorMgr::Update().c_str(),
               "Updating video card graphic tables.\n\t0: failed\n\t1: failed\n");
  FakeICC icc;
  ZtGamma* gamma = ZtGamma::New();
  gamma->Fill(nullptr);
  // A calibration whose green rises to 40000 only.
  for (int i = 0; i < 256; ++i) gamma->SetValue(1, i, static_cast<unsigned short>(i * 40000 / 255));
  long length = 0;
  const auto* data = static_cast<const uint8_t*>(gamma->GetData(length));
  icc.tags["Office.icc"] = std::vector<uint8_t>(data, data + length);
  icc.tags["sRGB.icc"] = std::vector<uint8_t>(5, 0);  // a broken tag
  Mgr().SetSystemProfile(1, ZtFileSpec("Office.icc"));
  // Only failures get a line. Display 0 uses sRGB.icc with the five-byte tag; display 1 loads its
  // table and isn't mentioned.
  EXPECT_STREQ(ZtMonitorMgr::Update().c_str(), "Updating video card graphic tables.\n\t0: failed\n");
  ZtGamma* loaded = ZtGamma::New();
  loaded->SetMonitorIndex(1);
  loaded->Get();
  EXPECT_EQ(loaded->GetValue(1, 255), 40000);
  loaded->Delete();
  gamma->Delete();
}

TEST_F(ZtMonitorMgrTest, GammaRoundTripsThroughTheSimulationControls) {
  ZtGamma* gamma = ZtGamma::New();
  gamma->SetMonitorIndex(1);
  gamma->Get();  // nothing stored yet: the identity
  // The identity maps 8 to 16 bits by i * 257: 128 gives 32896 and 255 gives 65535.
  EXPECT_EQ(gamma->GetValue(2, 128), 128 * 257);
  gamma->Fill(nullptr);
  gamma->SetValue(0, 0, 1234);
  gamma->Set();
  long length = 0;
  const void* data = gamma->GetData(length);
  ZtString hex;
  hex.Bin2Str(data, length);
  EXPECT_STREQ(ZtMonitorSimulation().GetString("VideoCardGamma", "", 1).c_str(), hex.c_str());

  // A second object shows that the value comes from the store, not from the first object's memory.
  ZtGamma* other = ZtGamma::New();
  other->SetMonitorIndex(1);
  other->Get();
  EXPECT_EQ(other->GetValue(0, 0), 1234);
  other->SetMonitorIndex(0);
  other->Get();
  EXPECT_EQ(other->GetValue(0, 0), 0);
  // The index is checked when the table is read, not when it is set.
  other->SetMonitorIndex(2);
  EXPECT_ZT_ERROR(other->Get(), ZtErr::IndexError);
  other->Delete();
  gamma->Delete();
}

TEST_F(ZtMonitorMgrTest, BadStoredGammaIsAFormatError) {
  ZtMonitorSimulation().SetString("VideoCardGamma", "0000000000030100000", 0);
  ZtGamma* gamma = ZtGamma::New();
  EXPECT_ZT_ERROR(gamma->Get(), ZtErr::FormatErr);
  // After the failure the object holds the identity, here 2570, rather than half-read values.
  EXPECT_EQ(gamma->GetValue(0, 10), 10 * 257);
  gamma->Delete();
}
