/*
 * These tests drive the device, correction and condition choice from both ends: directly through
 * its methods, and with messages handed to it as the GUI would send them. The host records what
 * the object sends back, and a test compares that record, in order, with an expected list, then
 * checks the state left in the device manager or the object. The manager and the correction table
 * are reached through shared instances, so a test sets the manager's device before it builds the
 * object and lets InitUI or Init read it. Clearing the record between steps keeps one step's
 * messages out of the next comparison.
 */
#include "ZtAppClasses/ZtAppMeasDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ZtAppClasses/ZtCommObject.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtDevices/ZtMeasDeviceMgr.h"
#include "ZtDevices/ZtMeasureCorrection.h"
#include "support/ZtDeviceHost.h"
#include "support/ZtTestKit.h"

namespace ztappmeasdevice_test {

constexpr const char* kMeter = "Test Calibrating Meter";

// Leaves out the target, because SentTo has already selected by it. The defaulted equality is what
// lets whole vectors be compared in one expectation.
struct Sent {
  long cmd;
  long data;
  std::string text;
  bool operator==(const Sent&) const = default;
};

// Lets GoogleTest print readable messages when vectors differ; it must stay in the namespace of
// Sent to be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const Sent& s) {
  return out << "{" << s.cmd << ", " << s.data << ", \"" << s.text << "\"}";
}

class ZtAppMeasDeviceTest : public zttest::QuietTest {
 protected:
  ZtMeasDeviceMgr& Mgr() { return *ZtMeasDeviceMgr::Instance(); }
  // What was sent to the GUI, without the log lines (3001).
  std::vector<Sent> SentTo(long target) const {
    // Builds copies in sending order, so a result stays valid after the host's record is cleared.
    std::vector<Sent> out;
    for (const auto& m : mHost.Sent()) {
      if (m.target == target && m.cmd != ZtAddLog) out.push_back({m.cmd, m.data, m.text});
    }
    return out;
  }
  // Goes through the object list with the object's reference ID as target, so the dispatch by ID
  // is exercised as well as the handler.
  static void Deliver(const ZtAppMeasDevice& to, long cmd, long data, const char* text = "") {
    ZtCommObject::ProcessObjectList(ZtMessage(cmd, to.GetRefID(), data, text));
  }

  zttest::DeviceHost mHost{{zttest::DeviceHost::TestInstrumentsPlugin()}};
};

TEST_F(ZtAppMeasDeviceTest, InitShowsTheListsAndTheManagersChoice) {
  Mgr().SetDevice(kMeter);
  ZtAppMeasDevice choice;
  // The ID is the object's own address, so two living objects cannot share one.
  EXPECT_EQ(choice.GetRefID(), reinterpret_cast<long>(&choice));
  // The 5 comes back as the data of the first message, ZtMDSetUp; the tests that call InitUI
  // directly expect no such message.
  choice.Init(5);
  // The order is part of the check: the selection follows its own entry at once, so entry 4
  // arrives after device 3 is selected. An entry with index -1 and no text precedes the
  // corrections.
  const std::vector<Sent> expected = {
      {ZtMDSetUp, 5, ""},
      {ZtMDDeviceEntry, 0, "eye-one display 3"},
      {ZtMDDeviceEntry, 1, "Spyder 4"},
      {ZtMDDeviceEntry, 2, "Test Broken Meter"},
      {ZtMDDeviceEntry, 3, kMeter},
      {ZtMDSelectDevice, 3, kMeter},
      {ZtMDConditionEntry, -1, ""},
      {ZtMDDeviceEntry, 4, "Test Lumimeter"},
      {ZtMDCorrectionEntry, -1, ""},
      {ZtMDCorrectionEntry, 0, "No Correction"},
      {ZtMDSelectCorrection, 0, "No Correction"},
  };
  EXPECT_EQ(SentTo(choice.GetRefID()), expected);
  EXPECT_EQ(choice.GetDeviceName(), ZtString(kMeter));
  // The search ignores case: the lower-case name finds "Test Lumimeter" at index 4. A name not in
  // the list gives -1.
  EXPECT_EQ(choice.FindDevice("test lumimeter"), 4);
  EXPECT_EQ(choice.FindDevice("missing"), -1);
}

// The manager's device is not listed: entry 0 is selected and the manager
// told; its correction is not offered: the first one is selected.
TEST_F(ZtAppMeasDeviceTest, InitFallsBackToTheFirstEntries) {
  const int i = ZtMeasureCorrection::Instance()->NewCorrection("Office");
  ZtMeasureCorrection::Instance()->SetValue(i, "Device", "Test Lumimeter");
  ZtMeasureCorrection::Instance()->SetValue(i, "Display", "Office");
  Mgr().SetModes(ZtArray<ZtMeasDevice::Modes>());
  Mgr().SetDevice("Gone Meter");
  Mgr().SetCorrection("Gone");
  // With these modes the two devices drop out once the manager is limited to emission below. The
  // list shrinks from five entries to three, and "Test Broken Meter" moves from index 2 to 0.
  mHost.Configure("eye-one display 3", "Modes", "4");
  mHost.Configure("Spyder 4", "Modes", "4");
  ZtArray<ZtMeasDevice::Modes> emission;
  emission.Insert(0, ZtMeasDevice::kEmission);
  Mgr().SetModes(emission);
  mHost.ClearSent();

  ZtAppMeasDevice choice;
  choice.InitUI();
  const std::vector<Sent> expected = {
      {ZtMDDeviceEntry, 0, "Test Broken Meter"},
      {ZtMDDeviceEntry, 1, kMeter},
      {ZtMDDeviceEntry, 2, "Test Lumimeter"},
      {ZtMDSelectDevice, 0, "Test Broken Meter"},
      {ZtMDCorrectionEntry, -1, ""},
      {ZtMDCorrectionEntry, 0, "No Correction"},
      {ZtMDSelectCorrection, 0, "No Correction"},
  };
  EXPECT_EQ(SentTo(choice.GetRefID()), expected);
  EXPECT_EQ(Mgr().GetDeviceName(), ZtString("Test Broken Meter"));
  EXPECT_EQ(Mgr().GetCorrection(), ZtString("No Correction"));

  // Selecting another device offers its corrections.
  mHost.ClearSent();
  // Indexes count in the filtered list: 2 is "Test Lumimeter" here, which is 4 when all devices
  // are shown.
  Deliver(choice, ZtMDSelectDevice, 2);
  EXPECT_EQ(Mgr().GetDeviceName(), ZtString("Test Lumimeter"));
  const std::vector<Sent> selected = {
      {ZtMDSelectDevice, 2, "Test Lumimeter"},    {ZtMDCorrectionEntry, -1, ""},
      {ZtMDCorrectionEntry, 0, "No Correction"},  {ZtMDCorrectionEntry, 1, "Office"},
      {ZtMDSelectCorrection, 0, "No Correction"}, {ZtMDConditionEntry, -1, ""}};
  EXPECT_EQ(SentTo(choice.GetRefID()), selected);
  Deliver(choice, ZtMDSelectCorrection, 1);
  EXPECT_EQ(Mgr().GetCorrection(), ZtString("Office"));
  EXPECT_EQ(choice.GetCorrectionName(), ZtString("Office"));
  // With index -1 the text is taken as the name, even though "Typed" is not among the corrections
  // offered.
  Deliver(choice, ZtMDSelectCorrection, -1, "Typed");
  EXPECT_EQ(Mgr().GetCorrection(), ZtString("Typed"));
}

TEST_F(ZtAppMeasDeviceTest, IndexesOutOfRangeAreIgnored) {
  Mgr().SetDevice(kMeter);
  ZtAppMeasDevice choice;
  choice.InitUI();
  mHost.ClearSent();
  // Five devices have indexes 0 to 4, so 5 is the first one past the end. The values -1 and -2 are
  // left out because they close and open the device in a later test.
  for (long data : {5L, 99L, -4L}) Deliver(choice, ZtMDSelectDevice, data);
  Deliver(choice, ZtMDSelectCorrection, 99);
  // Index -1 needs a text to name the correction; with an empty one the current correction stays.
  Deliver(choice, ZtMDSelectCorrection, -1, "");
  EXPECT_TRUE(mHost.Sent().empty());
  EXPECT_EQ(Mgr().GetDeviceName(), ZtString(kMeter));
  EXPECT_EQ(Mgr().GetCorrection(), ZtString("No Correction"));
}

TEST_F(ZtAppMeasDeviceTest, OpensCalibratesAndReportsTheDevice) {
  Mgr().SetDevice(kMeter);
  ZtAppMeasDeviceEx choice;
  choice.InitUI();
  mHost.ClearSent();
  // Data -2 opens the device already selected and calibrates it, which the single "Black" call
  // below shows.
  Deliver(choice, ZtMDSelectDevice, -2);
  ASSERT_NE(choice.GetDevice(), nullptr);
  EXPECT_EQ(mHost.Count(kMeter, "Black"), 1);
  const std::vector<Sent> reported = {
      {MCDeviceSerial, 0, "SN-Test Calibrating Meter"},
      {MCDeviceUVFilter, 0, "UV"},
      {ZtMntrDeviceConnected, 1, kMeter},
      {ZtInfoBox, 34, "Measuring device connected!"},
  };
  std::vector<Sent> sent = SentTo(choice.GetRefID());
  // Opening may send other messages first, so only the last four are compared. The size must be
  // asserted beforehand, since stepping back past the beginning of the vector is undefined.
  ASSERT_GE(sent.size(), reported.size());
  EXPECT_EQ(std::vector<Sent>(sent.end() - 4, sent.end()), reported);
  ASSERT_FALSE(mHost.SentOf(ZtAddLog).empty());
  EXPECT_EQ(mHost.SentOf(ZtAddLog).back().text, "Measuring device: Test Calibrating Meter\n");
  EXPECT_EQ(mHost.SentOf(ZtAddLog).back().target, 0);

  // Selecting the device already selected sends nothing and keeps it open.
  mHost.ClearSent();
  Deliver(choice, ZtMDSelectDevice, 3);
  EXPECT_TRUE(mHost.Sent().empty());
  EXPECT_EQ(mHost.Count(kMeter, "Close"), 0);

  // -1 releases the manager's opening.
  Deliver(choice, ZtMDSelectDevice, -1);
  EXPECT_EQ(choice.GetDevice(), nullptr);
  const std::vector<Sent> closed = {{ZtInfoBox, 403, "Measuring device disconnected!"},
                                    {ZtMntrDeviceConnected, 0, ""}};
  EXPECT_EQ(SentTo(choice.GetRefID()), closed);
}

TEST_F(ZtAppMeasDeviceTest, AFailedOpeningIsReportedNotPassedOn) {
  Mgr().SetDevice("Test Broken Meter");
  ZtAppMeasDeviceEx choice;
  choice.InitUI();
  mHost.ClearSent();
  EXPECT_FALSE(choice.OpenDevice());
  EXPECT_EQ(choice.GetDevice(), nullptr);
  const std::vector<Sent> own = {
      {MCDeviceSerial, 0, ""}, {MCDeviceUVFilter, 0, ""}, {ZtMntrDeviceConnected, 0, ""}};
  std::vector<Sent> sent = SentTo(choice.GetRefID());
  ASSERT_GE(sent.size(), own.size());
  EXPECT_EQ(std::vector<Sent>(sent.end() - 3, sent.end()), own);
  // OpenDevice sends this box to target 0, not to the object's own ID, whereas ConnectDevice below
  // sends the same box to the object's ID.
  const std::vector<Sent> box = {{ZtInfoBox, 8, "No Measuring device found!"}};
  EXPECT_EQ(SentTo(0), box);

  mHost.ClearSent();
  EXPECT_FALSE(choice.ConnectDevice());
  sent = SentTo(choice.GetRefID());
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back(), (Sent{ZtInfoBox, 8, "No Measuring device found!"}));
}

TEST_F(ZtAppMeasDeviceTest, ConnectingDoesNotCalibrate) {
  Mgr().SetDevice(kMeter);
  // Kept outside the block because the messages are still looked up by this ID after the object is
  // destroyed.
  long id = 0;
  {
    ZtAppMeasDeviceEx choice;
    id = choice.GetRefID();
    choice.InitUI();
    mHost.ClearSent();
    EXPECT_TRUE(choice.ConnectDevice());
    EXPECT_EQ(mHost.Count(kMeter, "Black"), 0);
    EXPECT_TRUE(mHost.SentOf(ZtMntrDeviceConnected).empty());
    EXPECT_EQ(SentTo(id).back(), (Sent{ZtInfoBox, 409, "Device attached"}));
  }
  // Its end released its opening: the device is still there, and nothing
  // says it was disconnected.
  for (const Sent& sent : SentTo(id)) EXPECT_NE(sent.text, "Measuring device disconnected!");
}

TEST_F(ZtAppMeasDeviceTest, ShowsAndSetsTheMeasurementConditions) {
  Mgr().SetDevice(kMeter);
  ZtAppMeasDeviceEx choice;
  choice.InitUI();
  mHost.ClearSent();
  choice.UpdateMeasurementConditions();
  const std::vector<Sent> conditions = {{ZtMDConditionEntry, -1, ""},
                                        {ZtMDConditionEntry, 0, "M0"},
                                        {ZtMDConditionEntry, 1, "M1"},
                                        {ZtMDConditionEntry, 2, "M2"},
                                        {ZtMDSelectCondition, 1, ""}};
  EXPECT_EQ(SentTo(choice.GetRefID()), conditions);
  // The data is the index of the entry, so 2 picks "M2" in place of the 1 selected before, and the
  // device itself receives the change.
  Deliver(choice, ZtMDSelectCondition, 2);
  EXPECT_EQ(mHost.Count(kMeter, "Condition=2"), 1);
  EXPECT_EQ(choice.GetMeasurementCondition(), 2);
}

// 7003 releases the shared object; the next one made takes its place.
TEST_F(ZtAppMeasDeviceTest, CloseMenuReleasesTheSharedObject) {
  ZtAppMeasDevice* shared = ZtAppMeasDevice::Instance();
  EXPECT_EQ(ZtAppMeasDevice::Instance(), shared);
  // The pointer must not be used after this call, as the object it refers to has been released.
  Deliver(*shared, ZtCloseMeasDeviceMenu, 0);
  ZtAppMeasDevice next;
  EXPECT_EQ(ZtAppMeasDevice::Instance(), &next);
}

}  // namespace ztappmeasdevice_test
