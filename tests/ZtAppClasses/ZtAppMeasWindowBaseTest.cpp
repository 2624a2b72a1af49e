// The measuring window base over the device manager: the Virtual Device on a
// simulated display, the GUI recorded.

#include "ZtAppClasses/ZtAppMeasWindowBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtSpectralConversion.h"
#include "ZtDevices/ZtMeasDevice.h"
#include "ZtDevices/ZtMeasDeviceMgr.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"
#include "support/ZtMeasWindowHost.h"
#include "support/ZtTestKit.h"

namespace ztappmeaswindowbase_test {

using zttest::MeasWindowHost;

// The base with its run index in the test's hands.
class Window : public ZtAppMeasWindowBase {
 public:
  void SetActIndex(int index) { mActIndex = index; }
};

// Records the end-of-run notices addressed to it, with the results it read.
class Owner : public ZtCommObject {
 public:
  Owner() : ZtCommObject(0, true) { SetRefID(reinterpret_cast<long>(this)); }
  void DoMessage(const ZtMessage& message) override {
    if (message.GetCmd() != ZtMeasureEnd || message.GetTarget() != GetRefID()) return;
    auto* window = reinterpret_cast<ZtAppMeasWindowBase*>(message.GetData());
    ends.push_back(window->GetMeasuredColors().Width());
  }
  std::vector<int> ends;
};

ZtMatrix Patches(int count) {
  ZtMatrix colors(3, count, ZtSpace::RGB);
  for (int c = 0; c < count; ++c) {
    for (int r = 0; r < 3; ++r) colors(r, c) = 255.0 * (c + 1) / count;
  }
  return colors;
}

class MeasWindowBaseTest : public zttest::QuietTest {
 protected:
  MeasWindowBaseTest() { MeasWindowHost::UseDevice("Virtual Device"); }
  MeasWindowHost host;
};

TEST_F(MeasWindowBaseTest, EmptyColoursNeverCloseTheWindow) {
  auto* window = new Window();
  window->Start();
  MeasWindowHost::Deliver(ZtHeartbeat, 0);
  EXPECT_TRUE(window->IsRegistered());
  EXPECT_TRUE(host.SentOf(ZtClose).empty());
  window->Delete();
}

// A heartbeat with the run past its last patch stops it (3014, index -1);
// without the embedded bit the window also closes and, when asked, tells its
// owner, which still reads the results.
TEST_F(MeasWindowBaseTest, HeartbeatAfterTheLastPatchStopsAndClosesUnlessEmbedded) {
  struct Case {
    int options;
    bool closes;
    size_t notices;
  } cases[] = {{0, true, 0},
               {ZtAppMeasWindowBase::kNotifyEnd, true, 1},
               {ZtAppMeasWindowBase::kEmbedded, false, 0},
               {ZtAppMeasWindowBase::kEmbedded | ZtAppMeasWindowBase::kNotifyEnd, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    host.ClearSent();
    Owner owner;
    auto* window = new Window();
    window->NewRef();
    const long id = window->GetRefID();
    window->SetColors(Patches(2), 0, Patches(2));
    window->SetOption(c.options, owner.GetRefID());
    window->Start();
    MeasWindowHost::Deliver(ZtHeartbeat, 0);
    EXPECT_EQ(window->GetActIndex(), 0) << "a run inside its patches goes on";
    window->SetActIndex(2);
    MeasWindowHost::Deliver(ZtHeartbeat, 0);
    EXPECT_EQ(window->GetActIndex(), -1);
    EXPECT_EQ(host.SentOf(ZtColorMarkColors).size(), 1u);
    EXPECT_EQ(host.SentOf(ZtClose).size(), c.closes ? 1u : 0u);
    if (c.closes) {
      EXPECT_EQ(host.SentOf(ZtClose)[0].target, id);
    }
    // Closing released the window's own reference; the test holds its own.
    EXPECT_EQ(window->RefCount(), c.closes ? 1 : 2);
    ASSERT_EQ(owner.ends.size(), c.notices);
    if (c.notices) {
      EXPECT_EQ(owner.ends[0], 2);
    }
    if (!c.closes) window->Delete();
    window->Delete();
  }
}

TEST_F(MeasWindowBaseTest, ClosingWithAGivenDeviceLeavesItOpen) {
  ZtMeasDevice* given = ZtMeasDeviceMgr::Instance()->OpenDevice(false);
  ASSERT_NE(given, nullptr);
  auto* window = new Window();
  window->Init(given);
  EXPECT_EQ(window->GetDevice(), given);
  EXPECT_TRUE(host.SentOf(ZtInfoBox).empty()) << "a given device is not announced";
  window->CloseDevice();
  EXPECT_EQ(window->GetDevice(), nullptr);
  // The given device is not gone: nothing says it was disconnected.
  EXPECT_TRUE(host.SentOf(ZtInfoBox).empty());
  // The given device still measures.
  ZtVector patch(3, ZtSpace::RGB, 255.0, 255.0, 255.0);
  given->Measure(patch);
  given->GetData(patch);
  EXPECT_GT(patch.GetDim(), 0);
  window->Delete();
  ZtMeasDeviceMgr::Instance()->CloseDevice(given);
}

// Measuring patch k keeps exactly k + 1 measured columns, also over a longer
// earlier result; the patch goes to the GUI as RGB and the result to the log.
TEST_F(MeasWindowBaseTest, MeasuringPatchKLeavesKPlusOneColumns) {
  auto* window = new Window();
  window->Init(nullptr);
  ASSERT_NE(window->GetDevice(), nullptr);
  EXPECT_EQ(zttest::Bytes(window->GetDeviceName()), "Virtual Device");
  window->SetColors(Patches(4), 0, Patches(6));
  window->SetActIndex(2);
  host.ClearSent();
  window->DoMeasurement();
  const ZtMatrix measured = window->GetMeasuredColors();
  EXPECT_EQ(measured.Width(), 3);
  EXPECT_EQ(measured.Height(), 3);
  EXPECT_EQ(measured.GetType(), ZtSpace::XYZ);
  EXPECT_GT(measured(1, 2), 0.0);
  const auto shown = host.SentOf(ZtMeasureMonitorColor);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "  191   191   191");
  EXPECT_EQ(shown[0].target, window->GetRefID());
  const auto logs = host.SentOf(ZtAddLog);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].text.back(), '\n');
  window->Delete();
}

TEST_F(MeasWindowBaseTest, InfoTextOfOnePatchOrTheWholeSet) {
  auto* window = new Window();
  EXPECT_EQ(zttest::Bytes(window->GetInfoStr(0, 0)), "") << "no measurement yet";
  ZtMatrix xyz(3, 2, ZtSpace::XYZ);
  xyz(0, 0) = 41.24;
  xyz(1, 0) = 21.26;
  xyz(2, 0) = 1.93;
  window->SetColors(Patches(2), 0, xyz);
  const std::string name = ZtColorType::GetName(ZtSpace::XYZ).c_str();
  EXPECT_EQ(zttest::Bytes(window->GetInfoStr(0, 0)), "\t  41.24   21.26    1.93\t" + name);
  EXPECT_EQ(zttest::Bytes(window->GetInfoStr(2, 0)), "2\t" + name);
  EXPECT_EQ(zttest::Bytes(window->GetInfoStr(-1, 0)), "2\t" + name);

  // A spectrum is told in Lab.
  ZtVector spectrum = D50Emission();
  ZtMatrix spectra(spectrum.GetDim(), 1, spectrum.GetType());
  spectra.SetColVector(0, spectrum);
  window->SetColors(Patches(1), 0, spectra);
  const std::string emission = std::string(ZtColorType::GetName(ZtSpace::Emission).c_str()) + "/Lab";
  const ZtVector lab = ZtColorConversion(ZtSpace::Lab, spectrum);
  EXPECT_EQ(zttest::Bytes(window->GetInfoStr(0, 0)),
            "\t" + std::string(lab.GetString("%7.2f ").c_str()) + "\t" + emission);
  EXPECT_NEAR(lab[0], 100.0, 0.01);
  EXPECT_EQ(zttest::Bytes(window->GetInfoStr(5, 0)), "1\t" + emission);
  window->Delete();
}

// An instrument that cannot be opened: the user is told, the run stops,
// nothing is thrown; a measurement step then does nothing.
TEST_F(MeasWindowBaseTest, AnInstrumentThatCannotBeOpenedIsToldAndStops) {
  MeasWindowHost::UseDevice("Test Broken Meter");
  auto* window = new Window();
  window->SetColors(Patches(2), 0, ZtMatrix());
  window->Start();
  EXPECT_EQ(window->OpenDevice(), nullptr);
  EXPECT_EQ(window->GetActIndex(), -1);
  const auto boxes = host.SentOf(ZtInfoBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].data, 8);
  EXPECT_EQ(boxes[0].target, 0);
  EXPECT_EQ(boxes[0].text, "No Measuring Device found!");
  EXPECT_EQ(window->ConnectDevice(), nullptr);
  window->SetActIndex(0);
  window->DoMeasurement();
  EXPECT_EQ(window->GetMeasuredColors().Width(), 0);
  window->Delete();
}

TEST_F(MeasWindowBaseTest, DeviceSelectionMessages) {
  auto* window = new Window();
  const long id = window->GetRefID();
  MeasWindowHost::Deliver(ZtMDSelectDevice, id, -3);
  ASSERT_NE(window->GetDevice(), nullptr);
  EXPECT_TRUE(host.SentOf(ZtInfoBox).empty()) << "connecting is silent";
  MeasWindowHost::Deliver(ZtMDSelectDevice, id, -1);
  EXPECT_EQ(window->GetDevice(), nullptr);
  MeasWindowHost::Deliver(ZtMDSelectDevice, id, -2);
  EXPECT_NE(window->GetDevice(), nullptr);
  host.ClearSent();
  for (const long other : {-4L, 0L, 3L}) MeasWindowHost::Deliver(ZtMDSelectDevice, id, other);
  EXPECT_NE(window->GetDevice(), nullptr);
  EXPECT_TRUE(host.Sent().empty());
  MeasWindowHost::Deliver(ZtClose, id);
  EXPECT_FALSE(ZtCommObject::IsRegistered(window));
}

// A device is said to be disconnected only when the user asks for it to be
// (7003 with -1) and the window had opened it itself; released at the
// window's end, or a given one, nothing is said.
TEST_F(MeasWindowBaseTest, OnlyTheUsersRequestSaysTheDeviceIsDisconnected) {
  const auto said = [&] {
    int count = 0;
    for (const auto& m : host.SentOf(ZtInfoBox)) count += m.text == "Measuring device disconnected!" ? 1 : 0;
    return count;
  };
  auto* window = new Window();
  ASSERT_NE(window->OpenDevice(), nullptr);
  window->DoMessage(ZtMessage(ZtMDSelectDevice, window->GetRefID(), -1, ZtString(), 0));
  EXPECT_EQ(window->GetDevice(), nullptr);
  EXPECT_EQ(said(), 1);
  ASSERT_NE(window->OpenDevice(), nullptr);
  host.ClearSent();
  window->Delete();
  EXPECT_EQ(said(), 0);
}

}  // namespace ztappmeaswindowbase_test
