/*
 * Runs the measuring pages of a guide against simulated instruments and checks what they tell the
 * GUI, what they ask of the instrument and which errors they raise. The fixture selects a device,
 * builds a guide on it and clears the messages sent so far; a test then calls a page or delivers a
 * message, and reads back the host's sent messages or the instrument's event log. The device use
 * and the last display index belong to the page class rather than to one page, so several tests
 * check how they carry over from page to page. The last test uses another rig and follows the
 * video card's table through start and stop.
 */
#include "MCLib/MCGuideMeasPanelBase.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "MCLib/MCGuide.h"
#include "MCLib/MCGuideBrightness.h"
#include "MCLib/MCGuideCMYSetup.h"
#include "MCLib/MCGuideMeasGamma.h"
#include "MCLib/MCGuideMeasureCorrection.h"
#include "MCLib/MCGuidePageRig.h"
#include "MCLib/MCGuidePanel.h"
#include "MCLib/MCGuideSensorCalibration.h"
#include "MCLib/MCGuideWhitePoint.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtMath/ZtVector.h"
#include "support/ZtDeviceTestKit.h"
#include "support/ZtGuideHost.h"
#include "support/ZtLcmsSimulatedProfileDisplay.h"
#include "support/ZtTestKit.h"

namespace mcguidemeaspanelbase_test {

using Message = zttest::DeviceHost::Message;

// This name selects the instrument, addresses its settings in Configure() and is the prefix that
// Events() strips, so the three must agree.
constexpr const char* kMeter = "TORVIK Test Meter";
constexpr const char* kEmissionText = "Please turn the TORVIK into emissive measurement position.";
constexpr const char* kAmbientText = "Please turn the TORVIK into ambient measurement position.";

// Reading stops at the first token that is not a number, so "51 102 153" gives three values and an
// empty text gives an empty vector.
std::vector<double> Numbers(const std::string& text) {
  std::istringstream in(text);
  std::vector<double> values;
  for (double v; in >> v;) values.push_back(v);
  return values;
}

// A guide of type 10002: its brightness page (1, draws with 10123), its
// ambient light page (2, no patches) and its contrast page (4).
class MCGuideMeasPanelBaseTest : public zttest::QuietTest {
 protected:
  // The device is selected before the guide is created. Messages sent during set-up are cleared
  // last, so a test counts only what it causes itself.
  explicit MCGuideMeasPanelBaseTest(const char* device = kMeter, int guideType = MCGuideColorimeter) {
    zttest::GuideHost::UseDevice(device);
    mGuide = new MCGuide();
    mGuide->Init(guideType, 0);
    mHost.ClearSent();
  }
  // The guide is released through its own Delete(). This body runs before the members are
  // destroyed, so mHost still exists while the guide goes.
  ~MCGuideMeasPanelBaseTest() override { mGuide->Delete(); }

  // The index must belong to a panel derived from MCGuideMeasPanelBase, because the cast result is
  // dereferenced directly. The numbering depends on the guide type: brightness is 1 here but 2 in
  // the start guide.
  MCGuideMeasPanelBase& Page(int index) { return *ZtCastTo<MCGuideMeasPanelBase>(mGuide->GetPanel(index)); }
  MCGuideMeasPanelBase& Brightness() { return Page(1); }
  std::vector<std::string> Drawn() const {
    std::vector<std::string> texts;
    for (const Message& m : mHost.SentOf(MCBrightnessColor)) texts.push_back(m.text);
    return texts;
  }
  // The information boxes of the placement step (target 0); the light box
  // page's own report of a missing light box is not one of them.
  std::vector<std::string> Placements() const {
    std::vector<std::string> texts;
    for (const Message& m : mHost.SentOf(ZtInfoBox)) {
      if (m.target == 0 && m.text != "Lightbox not found!") texts.push_back(m.text);
    }
    return texts;
  }
  // The log mixes devices as "name:event". Only this meter's entries are kept, without name and
  // colon, so "TORVIK Test Meter:Close" becomes "Close".
  std::vector<std::string> Events() const {
    std::vector<std::string> events;
    for (const std::string& e : mHost.Devices().Events()) {
      // Searching backwards from position 0 can match only at the start, which makes this a prefix
      // test.
      if (e.rfind(std::string(kMeter) + ":", 0) == 0)
        events.push_back(e.substr(std::string(kMeter).size() + 1));
    }
    return events;
  }

  zttest::GuideHost mHost;
  MCGuide* mGuide = nullptr;
};

// Components are rounded to whole numbers, halves upwards, and limited to 0 to 255: 127.5 is sent
// as 128, 0.5 as 1, 254.49 as 254 and -3 as 0.
TEST_F(MCGuideMeasPanelBaseTest, DrawColorSendsRoundedLimitedComponents) {
  struct Case {
    double r, g, b;
    const char* text;
  };
  const Case cases[] = {
      {255.6, -3, 127.5, "255 0 128"},
      {0.49, 0.5, 254.49, "0 1 254"},
      {1e9, -1e9, 12, "255 0 12"},
  };
  for (const Case& c : cases) {
    // Clearing in each round lets the size check below prove that one call sends exactly one
    // message.
    mHost.ClearSent();
    Brightness().DrawColor(ZtVector(3, ZtSpace::RGB, c.r, c.g, c.b));
    const std::vector<Message> sent = mHost.SentOf(MCBrightnessColor);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].text, c.text);
    EXPECT_EQ(sent[0].target, mGuide->GetRefID());
    EXPECT_EQ(sent[0].data, 0);
  }
  // The page keeps the limited colour, not the one passed in: the last case gave 1e9, -1e9 and 12,
  // and 255, 0 and 12 are stored.
  const ZtVector colour = Brightness().GetColor();
  EXPECT_EQ(colour[0], 255.0);
  EXPECT_EQ(colour[1], 0.0);
  EXPECT_EQ(colour[2], 12.0);
}

// The draw message goes out for a repeated colour too, hence three texts at the end. Only the
// drawing flag depends on whether the colour differs from the one before.
TEST_F(MCGuideMeasPanelBaseTest, OnlyANewColourSetsDrawingUntilTheNextMessage) {
  MCGuideMeasPanelBase& page = Brightness();
  page.DrawColor(ZtString("255 255 255"));  // white is the colour it starts with
  EXPECT_FALSE(page.IsDrawing());
  page.DrawColor(ZtString("10 20 30"));
  EXPECT_TRUE(page.IsDrawing());
  zttest::GuideHost::Deliver(ZtHeartbeat, 0);  // the heartbeat
  EXPECT_FALSE(page.IsDrawing());
  page.DrawColor(ZtString("10 20 30"));
  EXPECT_FALSE(page.IsDrawing());
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"255 255 255", "10 20 30", "10 20 30"}));
  // Drawing opened the instrument.
  EXPECT_NE(mGuide->GetDevice(false), nullptr);
}

// With a draw command of 0 even a text that is no colour passes without an error, while the
// brightness page raises one for such text.
TEST_F(MCGuideMeasPanelBaseTest, APageWithoutDrawCommandShowsNoPatches) {
  MCGuideMeasPanelBase& ambient = Page(2);
  ASSERT_EQ(ambient.GetDrawCmd(), 0);
  ambient.DrawColor(ZtString("1 2 3"));
  ambient.DrawColor(ZtString("not a colour"));
  EXPECT_FALSE(ambient.IsDrawing());
  EXPECT_TRUE(mHost.Sent().empty());
}

// The two errors differ: words in place of numbers give WrongDataType, and two numbers where three
// are needed give BufferTooSmall. Both must come before a message is sent or the drawing flag is
// set.
TEST_F(MCGuideMeasPanelBaseTest, TextThatIsNoColourGivesTheParseError) {
  EXPECT_ZT_ERROR(Brightness().DrawColor(ZtString("red green blue")), ZtErr::WrongDataType);
  EXPECT_ZT_ERROR(Brightness().DrawColor(ZtString("12 13")), ZtErr::BufferTooSmall);
  EXPECT_TRUE(Drawn().empty());
  EXPECT_FALSE(Brightness().IsDrawing());
}

// The use is compared across pages, not within one page, so the order of activation matters: pages
// 1 and 4 share emission, pages 2 and 3 share ambient, and only the first of each pair shows a
// text.
TEST_F(MCGuideMeasPanelBaseTest, PlacementTextOnlyWhenTheDeviceUseChanges) {
  // The instrument is opened before the messages are cleared, so that nothing sent by the opening
  // mixes with the activations.
  ASSERT_NE(mGuide->GetDevice(true), nullptr);
  mHost.ClearSent();
  Page(1).Activate();  // emission
  Page(4).Activate();  // emission again: nothing
  Page(2).Activate();  // ambient
  Page(3).Activate();  // ambient again: nothing
  EXPECT_EQ(Placements(), (std::vector<std::string>{kEmissionText, kAmbientText}));
  EXPECT_EQ(MCGuideMeasPanelBase::mDeviceUse, 2);
  // The device manager asks again.
  ZtMeasDeviceMgr::Instance()->SetPlaceOnDisplayMessage(mGuide->GetDevice(false), true);
  mHost.ClearSent();
  // Page 3 was active last and the use is still ambient, so only the manager's request can bring
  // this text back.
  Page(3).Activate();
  EXPECT_EQ(Placements(), (std::vector<std::string>{kAmbientText}));
}

class MCGuideMeasPanelBaseStartGuideTest : public MCGuideMeasPanelBaseTest {
 protected:
  MCGuideMeasPanelBaseStartGuideTest() : MCGuideMeasPanelBaseTest(kMeter, MCGuideOrvane) {}
};

// The product's start guide shows the placement text only for its own
// device use, which none of these pages has.
TEST_F(MCGuideMeasPanelBaseStartGuideTest, NoPlacementTextOnThePagesOfTheStartGuide) {
  ASSERT_NE(mGuide->GetDevice(true), nullptr);
  mHost.ClearSent();
  Page(2).Activate();   // the brightness page: emission
  Page(14).Activate();  // the light box page: ambient
  EXPECT_TRUE(Placements().empty());
  // The use is recorded even though no text was shown: 2 is also the value the ambient pages leave
  // in the other guide.
  EXPECT_EQ(MCGuideMeasPanelBase::mDeviceUse, 2);
}

// Leaving the page ends the run as well as the active state, without a separate Stop().
TEST_F(MCGuideMeasPanelBaseTest, StartStopAndDeactivation) {
  MCGuideMeasPanelBase& page = Brightness();
  page.Start();
  EXPECT_TRUE(page.IsRunning());
  page.Activate();
  EXPECT_TRUE(page.IsActive());
  page.DeActivate();
  EXPECT_FALSE(page.IsRunning());
  EXPECT_FALSE(page.IsActive());
}

// A failed reading closes and reopens the instrument and measures once more. If that fails too,
// the page stops and raises MeasDeviceNotFound. Kind 43 is the exception: it is raised at once as
// IOErr, without a retry.
TEST_F(MCGuideMeasPanelBaseTest, MeasurementIsRetriedOnceAfterReopening) {
  struct Case {
    const char* failures;
    const char* kind;
    unsigned long error;  // 0: the retry succeeds
    std::vector<std::string> events;
  };
  const std::vector<std::string> retried = {"Measure", "Close", "Open", "Measure"};
  // The first field is the number of readings that fail. With "1" the second Measure succeeds and
  // no error is expected; with "2" the retry fails as well, after the same four events.
  const Case cases[] = {
      {"0", "39", 0, {"Measure"}},
      {"1", "39", 0, retried},
      {"1", "other", 0, retried},
      {"2", "39", ZtErr::MeasDeviceNotFound, retried},
      {"2", "other", ZtErr::MeasDeviceNotFound, retried},
      {"1", "43", ZtErr::IOErr, {"Measure"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.failures) + " " + c.kind);
    // The instrument is closed before the settings change, so that OpenDevice() below starts a
    // fresh one with the failure count of this case.
    mGuide->CloseDevice();
    mHost.Devices().Configure(kMeter, "FailMeasures", c.failures);
    mHost.Devices().Configure(kMeter, "FailKind", c.kind);
    MCGuideMeasPanelBase& page = Brightness();
    page.DrawColor(ZtString("51 102 153"));
    page.Start();
    ASSERT_NE(page.OpenDevice(), nullptr);
    // The log grows over the whole test and the opening has already added to it, so only the
    // entries after this position belong to the measurement.
    const size_t before = Events().size();
    if (c.error == 0) {
      const ZtVector xyz = page.DoMeasurement();
      // The test meter returns the drawn RGB divided by 2.55: 51 gives 20 and 153 gives 60.
      EXPECT_NEAR(xyz[0], 20.0, 1e-9);
      EXPECT_NEAR(xyz[2], 60.0, 1e-9);
      EXPECT_TRUE(page.IsRunning());
      EXPECT_STREQ(page.GetDeviceName().c_str(), kMeter);
    } else {
      const ZtError error = zttest::ErrorOf([&] { page.DoMeasurement(); });
      EXPECT_EQ(error.GetErr(), c.error);
      // The instrument's own message must survive in the final error, although the error number
      // has become MeasDeviceNotFound.
      if (std::string(c.kind) == "other") {
        EXPECT_NE(std::string(error.what()).find("the meter lost its cable"), std::string::npos)
            << error.what();
      }
      EXPECT_FALSE(page.IsRunning());
    }
    const std::vector<std::string> events = Events();
    EXPECT_EQ(std::vector<std::string>(events.begin() + static_cast<long>(before), events.end()), c.events);
  }
}

// An instrument that cannot be opened fails both ways of measuring with the same error, and the
// page that was started is stopped.
TEST_F(MCGuideMeasPanelBaseTest, MeasuringWithoutAnInstrumentStopsAndFails) {
  mHost.Devices().Configure(kMeter, "FailOpen", "1");
  MCGuideMeasPanelBase& page = Brightness();
  page.Start();
  EXPECT_ZT_ERROR(page.DoMeasurement(), ZtErr::MeasDeviceNotFound);
  EXPECT_FALSE(page.IsRunning());
  EXPECT_ZT_ERROR(page.MeasureXYZ(), ZtErr::MeasDeviceNotFound);
  EXPECT_EQ(mGuide->GetCurrentPanel(), 0);
}

class MCGuideMeasPanelBaseEyeOneTest : public MCGuideMeasPanelBaseTest {
 protected:
  MCGuideMeasPanelBaseEyeOneTest() : MCGuideMeasPanelBaseTest("eye-one display 2") {}
  int Blacks() const { return mHost.Devices().Count("eye-one display 2", "Black"); }
};

// The black calibration belongs to the display, not to the page or the reading: the first reading
// triggers it, two further readings on two pages do not, and moving the window to display 1 makes
// it due again.
TEST_F(MCGuideMeasPanelBaseEyeOneTest, TheInstrumentTestRunsOncePerDisplay) {
  mHost.Devices().Configure("eye-one display 2", "CRT-Mode", "1");
  Brightness().DrawColor(ZtString("1 2 3"));
  // Removes the patch's first drawing, so that the list below holds only what the calibration
  // draws.
  mHost.ClearSent();
  Brightness().MeasureXYZ();
  EXPECT_EQ(Blacks(), 1);
  // White for the black calibration, then the patch again.
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"255 255 255", "1 2 3"}));
  Page(4).MeasureXYZ();  // another page, the same display
  Brightness().MeasureXYZ();
  EXPECT_EQ(Blacks(), 1);
  zttest::GuideHost::Deliver(ZtWindowMoved, mGuide->GetRefID(), 1);
  Brightness().MeasureXYZ();
  EXPECT_EQ(Blacks(), 2);
  EXPECT_EQ(MCGuideMeasPanelBase::gLastMonitorIndex, 1);
}

// CRT-Mode is not set here, so no calibration takes place, yet the display is still recorded, as
// index 0.
TEST_F(MCGuideMeasPanelBaseEyeOneTest, NoBlackCalibrationOutsideCRTMode) {
  Brightness().MeasureXYZ();
  EXPECT_EQ(Blacks(), 0);
  EXPECT_EQ(MCGuideMeasPanelBase::gLastMonitorIndex, 0);
}

class MCGuideMeasPanelBaseVirtualTest : public MCGuideMeasPanelBaseTest {
 protected:
  MCGuideMeasPanelBaseVirtualTest() : MCGuideMeasPanelBaseTest("Virtual Device") {}
};

// Each reading is reported as six messages whose data counts from 0 to 5: the patch's RGB, its
// XYZ, two empty texts, Yxy and a single number, which for white is the colour temperature. lcms
// supplies the expected values independently of the page.
TEST_F(MCGuideMeasPanelBaseVirtualTest, ReportsWhatLcmsGivesForTheSimulatedSRGBDisplay) {
  zttest::LcmsSimulatedProfileDisplay lcms(zttest::GuideHost::kLeftLuminance);
  ASSERT_TRUE(lcms.Ok());
  const int patches[][3] = {{255, 255, 255}, {255, 0, 0},   {0, 255, 0},
                            {0, 0, 255},     {128, 64, 32}, {10, 200, 90}};
  for (const auto& p : patches) {
    SCOPED_TRACE(std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]));
    mHost.ClearSent();
    const ZtVector xyz = Brightness().MeasureXYZ(ZtVector(3, ZtSpace::RGB, p[0], p[1], p[2]));
    const std::array<double, 3> want = lcms.Absolute({p[0] / 255.0, p[1] / 255.0, p[2] / 255.0});
    const std::vector<Message> lines = mHost.SentOf(MCMeasuredValues);
    ASSERT_EQ(lines.size(), 6u);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(lines[static_cast<size_t>(i)].data, i);
      EXPECT_EQ(lines[static_cast<size_t>(i)].target, mGuide->GetRefID());
    }
    EXPECT_EQ(Numbers(lines[0].text), (std::vector<double>{double(p[0]), double(p[1]), double(p[2])}));
    const std::vector<double> reported = Numbers(lines[1].text);
    ASSERT_EQ(reported.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      // Differences are measured against the luminance constant, not against the value itself, so
      // a dark patch is not held to a tolerance smaller than the display's scale justifies.
      EXPECT_NEAR(reported[static_cast<size_t>(i)] / zttest::GuideHost::kLeftLuminance,
                  want[static_cast<size_t>(i)] / zttest::GuideHost::kLeftLuminance, 1e-3);
      EXPECT_NEAR(xyz[i], want[static_cast<size_t>(i)], 1e-3 * zttest::GuideHost::kLeftLuminance);
    }
    EXPECT_EQ(lines[2].text, "");
    EXPECT_EQ(lines[3].text, "");  // no spectrum
    const std::vector<double> yxy = Numbers(lines[4].text);
    ASSERT_EQ(yxy.size(), 3u);
    const double sum = want[0] + want[1] + want[2];
    EXPECT_NEAR(yxy[0], want[1], 0.01 + 1e-3 * zttest::GuideHost::kLeftLuminance);
    EXPECT_NEAR(yxy[1], want[0] / sum, 1e-3);
    EXPECT_NEAR(yxy[2], want[1] / sum, 1e-3);
    EXPECT_EQ(Numbers(lines[5].text).size(), 1u);
  }
  // The white's correlated colour temperature, by McCamy's approximation of
  // lcms2's white.
  mHost.ClearSent();
  Brightness().MeasureXYZ(ZtString("255 255 255"));
  const std::array<double, 3> white = lcms.Absolute({1, 1, 1});
  const double x = white[0] / (white[0] + white[1] + white[2]);
  const double y = white[1] / (white[0] + white[1] + white[2]);
  // For example, a white of x 0.3127 and y 0.3290 gives n of about 0.1348 and a temperature of
  // about 6505 K. The check below allows 10 K.
  const double n = (x - 0.3320) / (0.1858 - y);
  const double mcCamy = 449 * n * n * n + 3525 * n * n + 6823.3 * n + 5520.33;
  const std::vector<Message> lines = mHost.SentOf(MCMeasuredValues);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_NEAR(Numbers(lines[5].text).at(0), mcCamy, 10.0);
  // The page shows no placement text for the simulated instrument.
  EXPECT_TRUE(Placements().empty());
}

// A panel with open command 0 becomes active but sends nothing. With a command, Enable(true) sends
// MCEnablePanel carrying that command as data, and Activate() sends the command itself with the
// panel's last argument, 3. Enable(false) is silent.
TEST(MCGuidePanelTest, EnableAndActivateSendTheOpenCommand) {
  zttest::GuideHost host;
  auto* guide = new MCGuide();
  const long id = guide->GetRefID();
  auto* shown = new MCGuidePanel(*guide, id, MCSelectProfilePanel, 3);
  auto* hidden = new MCGuidePanel(*guide, id, 0, 3);
  host.ClearSent();
  shown->Enable(false);
  hidden->Enable(true);
  hidden->Activate();
  EXPECT_TRUE(host.Sent().empty());
  EXPECT_TRUE(hidden->IsActive());
  shown->Enable(true);
  shown->Activate();
  ASSERT_EQ(host.Sent().size(), 2u);
  EXPECT_EQ(host.Sent()[0].cmd, MCEnablePanel);
  EXPECT_EQ(host.Sent()[0].data, MCSelectProfilePanel);
  EXPECT_EQ(host.Sent()[0].target, id);
  EXPECT_EQ(host.Sent()[1].cmd, MCSelectProfilePanel);
  EXPECT_EQ(host.Sent()[1].data, 3);
  // The panels were built with a reference to the guide, so they go first.
  shown->Delete();
  hidden->Delete();
  guide->Delete();
}

// The pages that measure the display's own response unload the card's
// table while they run; a calibration loaded before comes back when the
// page stops, by its button or by leaving the page.
class MeasuringPageCardTest : public mcguide_test::PageRig {};

TEST_F(MeasuringPageCardTest, APageThatUnloadsTheCardsTableRestoresItWhenItStops) {
  // The entries are functions, so a page is shown only when its round calls for it, after the
  // calibration curves have been loaded.
  const std::vector<std::pair<const char*, std::function<MCGuideMeasPanelBase&()>>> pages = {
      {"white point", [&]() -> MCGuideMeasPanelBase& { return Show<MCGuideWhitePoint>(); }},
      {"brightness", [&]() -> MCGuideMeasPanelBase& { return Show<MCGuideBrightness>(); }},
      {"contrast", [&]() -> MCGuideMeasPanelBase& { return Show<MCGuideContrast>(); }},
      {"gamma", [&]() -> MCGuideMeasPanelBase& { return Show<MCGuideMeasGamma>(); }},
      {"CMY set-up", [&]() -> MCGuideMeasPanelBase& { return Show<MCGuideCMYSetup>(); }},
      {"sensor calibration", [&]() -> MCGuideMeasPanelBase& { return Show<MCGuideSensorCalibration>(); }},
      {"measurement correction", [&]() -> MCGuideMeasPanelBase& { return Show<MCGuideMeasureCorrection>(); }},
  };
  for (const auto& [name, show] : pages) {
    // Stop() and leaving the page are separate ways to end a run, and both must bring the table
    // back.
    for (const bool leave : {false, true}) {
      SCOPED_TRACE(std::string(name) + (leave ? ", left while running" : ", stopped"));
      zttest::LoadCalibrationCurves();
      const std::vector<unsigned short> calibrated = zttest::VideoCardTable();
      MCGuideMeasPanelBase& page = show();
      page.Start();
      Beat(2);
      const std::vector<unsigned short> running = zttest::VideoCardTable();
      // The table holds three channels of 256 entries in a row. In the first channel a linear
      // entry i is i * 257, so 128 gives 32896 and 255 gives 65535.
      ASSERT_EQ(running.size(), 768u);
      // Linear while the page reads the display itself.
      EXPECT_EQ(running[255], 65535);
      EXPECT_EQ(running[128], 128 * 257);
      if (leave) {
        page.DeActivate();
      } else {
        page.Stop();
      }
      EXPECT_FALSE(page.IsRunning());
      EXPECT_EQ(zttest::VideoCardTable(), calibrated);
      // A second stop changes nothing more.
      page.Stop();
      EXPECT_EQ(zttest::VideoCardTable(), calibrated);
    }
  }
}

}  // namespace mcguidemeaspanelbase_test
