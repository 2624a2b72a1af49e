/*
 * Checks how the fine tuning page turns slider messages into channel gains, a scaled video card
 * table or a brightness for a display controller, and what it reports back. A test sets the
 * guide's mode, shows the page and delivers edits as messages, then reads the page's gains, the
 * card's table, the messages sent out and the events recorded by the device doubles. The order
 * matters: mode, device replies and card table are set before the page is activated, because the
 * page takes its starting state from them. Channel and luminance sliders count tenths of a per
 * cent, the temperature slider kelvins. The later tests judge the result by measuring a simulated
 * display instead of reading the gains.
 */
#include "MCLib/MCGuideFineTune.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "MCLib/MCGuidePageRig.h"
#include "MCLib/MCGuideTestGuide.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtSystem/ZtGamma.h"
#include "support/ZtDeviceTestKit.h"
#include "support/ZtGuideHost.h"
#include "support/ZtTestKit.h"
#include "support/ZtTestPaths.h"

namespace mcguidefinetune_test {

using mcguide_test::PageRig;

// What the targets page of the guide would hear from the fine tuning page.
class TargetsEar : public MCGuidePanel {
 public:
  explicit TargetsEar(MCGuide& guide) : MCGuidePanel(guide, guide.GetRefID(), 0, 0) {}
  void DoMessage(const ZtMessage& message) override {
    // Other messages are dropped, so a test can count what it heard and rely on the order.
    if (message.GetCmd() == MCSettingsKelvin || message.GetCmd() == MCSettingsLuminance)
      heard.push_back(message);
  }
  std::vector<ZtMessage> heard;
};

// Keeps the events that start with the prefix, in their order, and returns what follows it:
// "ZtDDCDevice:SetBrightness 0.700" becomes "0.700". The prefix must include its trailing space
// for the values to compare equal.
std::vector<std::string> Only(const std::vector<std::string>& events, const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& e : events) {
    if (e.rfind(prefix, 0) == 0) found.push_back(e.substr(prefix.size()));
  }
  return found;
}

class MCGuideFineTuneTest : public PageRig {
 protected:
  // The reset is static and acts across pages, so it runs before each test to keep one test's
  // brightness from reaching the next.
  MCGuideFineTuneTest() { MCGuideFineTune::ResetSentBrightness(); }
  // The mode must be set before the page is made, as it decides where brightness goes: in mode 2
  // into the gains, in mode 10 to the DDC/CI controller.
  MCGuideFineTune& ShowInMode(int mode) {
    guide->SetMode(mode);
    return Show<MCGuideFineTune>(MCGuideColorimeter);
  }
  static void ExpectGains(const ZtVector& gains, double r, double g, double b, const std::string& what) {
    EXPECT_NEAR(gains[0], r, 1e-9) << what;
    EXPECT_NEAR(gains[1], g, 1e-9) << what;
    EXPECT_NEAR(gains[2], b, 1e-9) << what;
  }
  // The brightness values sent to the controller so far, oldest first, as text with three
  // decimals. Events are not cleared between cases, so the tests look at the last one.
  std::vector<std::string> DDCBrightness() const {
    return Only(host.Devices().Events(), "ZtDDCDevice:SetBrightness ");
  }
};

// The luminance slider's -10 % (data -100) dims the white's light to 0.9 of
// itself: the drive to 0.9 to the power 1 / 2.2 through the display's tone
// response. Without a calibration (an identity card) the white is at full
// drive and cannot be raised.
TEST_F(MCGuideFineTuneTest, GainsOfTheSlidersWithoutAController) {
  struct Case {
    long red, green, blue, brightness;
    double r, g, b;
  };
  const double dim = std::pow(0.9, 1 / 2.2);
  // The channel sliders shift their gains, then all three move by the same amount so that the
  // largest is 1: -20, 30 and 10 give 0.98, 1.03 and 1.01, and less 0.03 that is 0.95, 1 and 0.98.
  // The luminance factor then multiplies all three.
  const std::vector<Case> cases = {
      {0, 0, 0, 0, 1, 1, 1},           {100, 0, 0, 0, 1, 0.9, 0.9},
      {0, 0, -50, 0, 1, 1, 0.95},      {0, 0, 0, 100, 1, 1, 1},
      {0, 0, 0, -100, dim, dim, dim},  {100, 0, 0, -100, dim, 0.9 * dim, 0.9 * dim},
      {-20, 30, 10, 0, 0.95, 1, 0.98},
  };
  MCGuideFineTune& page = ShowInMode(2);
  for (const Case& c : cases) {
    // One page serves all cases, so the sliders of the case before must go back to 0 first.
    Send(MCFinetuneRevert);
    Send(MCFinetuneRedEdit, c.red);
    Send(MCFinetuneGreenEdit, c.green);
    Send(MCFinetuneBlueEdit, c.blue);
    Send(MCFinetuneBrightnessEdit, c.brightness);
    const std::string what = std::to_string(c.red) + " " + std::to_string(c.green) + " " +
                             std::to_string(c.blue) + " " + std::to_string(c.brightness);
    ExpectGains(page.Gains(), c.r, c.g, c.b, what);
    // The identity card scaled by the gains.
    const std::vector<unsigned short> card = zttest::VideoCardTable();
    // The table holds 256 red entries, then 256 green, then 256 blue, each of 16 bits. Entry i of
    // an identity card is i * 257, so blue's entry 128 is 32896, and a gain of 0.95 makes it about
    // 31251.
    EXPECT_NEAR(card[255], c.r * 65535, 1.5) << what;
    EXPECT_NEAR(card[256 + 255], c.g * 65535, 1.5) << what;
    EXPECT_NEAR(card[512 + 128], c.b * 128 * 257, 1.5) << what;
  }
}

TEST_F(MCGuideFineTuneTest, ZeroAdjustmentsLoadTheActivationTableExactly) {
  zttest::LoadCalibrationCurves();
  const std::vector<unsigned short> activation = zttest::VideoCardTable();
  ShowInMode(2);
  // Showing the page must not change the card by itself.
  EXPECT_EQ(zttest::VideoCardTable(), activation);
  Send(MCFinetuneRedEdit, 100);
  Send(MCFinetuneKelvinEdit, 500);
  EXPECT_NE(zttest::VideoCardTable(), activation);
  // Going back to 0 must give the very same table, not one rounded on the way, so the page has to
  // scale the activation table and not the one loaded last.
  Send(MCFinetuneRedEdit, 0);
  Send(MCFinetuneKelvinEdit, 0);
  EXPECT_EQ(zttest::VideoCardTable(), activation);
  Send(MCFinetuneBlueEdit, -30);
  host.ClearSent();
  Send(MCFinetuneRevert);
  EXPECT_EQ(zttest::VideoCardTable(), activation);
  // The fields go to 0, Apply and Revert off.
  EXPECT_EQ(DataOf(MCFinetuneBlueEdit), (std::vector<long>{0, 0}));
  const std::vector<Message> enables = host.SentOf(ZtEnableControl);
  // Stops the test before the two indexed reads below if fewer messages came.
  ASSERT_GE(enables.size(), 2u);
  EXPECT_EQ(enables[0].data, MCFinetuneApply);
  EXPECT_EQ(enables[0].text, "0");
  EXPECT_EQ(enables[1].data, MCFinetuneRevert);
  EXPECT_EQ(enables[1].text, "0");
}

TEST_F(MCGuideFineTuneTest, APreviewSendsItsValuesAndEnablesRevert) {
  ShowInMode(2);
  Send(MCFinetuneGreenEdit, -42);
  EXPECT_EQ(DataOf(MCFinetuneGreenEdit), std::vector<long>{-42});
  EXPECT_EQ(TextsOf(ZtEnableControl), std::vector<std::string>{"1"});
  host.ClearSent();
  Send(MCFinetuneKelvinEdit, 750);
  EXPECT_EQ(DataOf(MCFinetuneKelvinEdit), std::vector<long>{750});
  // An edit of one slider sends the luminance field too, here still at its 0.
  EXPECT_EQ(DataOf(MCFinetuneBrightnessEdit), std::vector<long>{0});
}

// A warmer or cooler white: the colour-temperature shift moves the gains,
// the largest stays 1.
TEST_F(MCGuideFineTuneTest, TheTemperatureShiftTiltsTheGains) {
  MCGuideFineTune& page = ShowInMode(2);
  Send(MCFinetuneKelvinEdit, 1500);
  const ZtVector cooler = page.Gains();
  // Only the ratio of the channels may carry the colour; with the largest at 1 no light is lost
  // beyond what the tint needs.
  EXPECT_NEAR(std::max({cooler[0], cooler[1], cooler[2]}), 1, 1e-12);
  EXPECT_LT(cooler[0], cooler[2]);
  Send(MCFinetuneKelvinEdit, -1500);
  const ZtVector warmer = page.Gains();
  EXPECT_NEAR(std::max({warmer[0], warmer[1], warmer[2]}), 1, 1e-12);
  EXPECT_GT(warmer[0], warmer[2]);
}

// With a DDC/CI controller the brightness goes to the display, within 0 and
// 1, and the card's gains stay 1.
TEST_F(MCGuideFineTuneTest, BrightnessThroughTheDDCController) {
  struct Case {
    const char* base;
    long slider;
    const char* sent;
  };
  // A slider data of 100 moves the controller by 0.2 of its range: 0.5 becomes 0.7 or 0.3, while
  // 0.9 and 0.1 would leave the range and stop at 1 and 0.
  for (const Case& c : {Case{"0.5", 100, "0.700"}, Case{"0.5", -100, "0.300"}, Case{"0.9", 100, "1.000"},
                        Case{"0.1", -100, "0.000"}}) {
    MCGuideFineTune::ResetSentBrightness();
    host.Devices().Configure("ZtDDCDevice", "GetBrightness", c.base);
    MCGuideFineTune& page = ShowInMode(10);
    ASSERT_TRUE(page.HasController());
    EXPECT_NEAR(page.GetBaseBrightness(), std::atof(c.base), 1e-9);
    Send(MCFinetuneBrightnessEdit, c.slider);
    ASSERT_FALSE(DDCBrightness().empty());
    EXPECT_EQ(DDCBrightness().back(), c.sent) << c.base << " " << c.slider;
    ExpectGains(page.Gains(), 1, 1, 1, c.base);
    page.DeActivate();
    // Leaving the page puts the base brightness back; the two zeros bring "0.5" to the three
    // decimals of the event.
    EXPECT_EQ(DDCBrightness().back(), std::string(c.base) + "00");
    // Removes the page so that the next case starts with a new one that reads its own base
    // brightness. The reference to the page must not be used after this.
    guide->DeletePanels();
  }
}

TEST_F(MCGuideFineTuneTest, AControllerThatDoesNotConnectIsDropped) {
  host.Devices().Configure("ZtDDCDevice", "ConnectMonitor", "5");
  MCGuideFineTune& page = ShowInMode(13);
  EXPECT_FALSE(page.HasController());
  // Without a controller the luminance slider falls back to the gains, as in mode 2.
  Send(MCFinetuneBrightnessEdit, -100);
  const double dim = std::pow(0.9, 1 / 2.2);
  ExpectGains(page.Gains(), dim, dim, dim, "dropped");
  EXPECT_TRUE(DDCBrightness().empty());
}

TEST_F(MCGuideFineTuneTest, MeasureThenApplyHandsTheWhiteToTheTargets) {
  // The listener joins the guide before the page is shown, so it is there when Apply hands over
  // the values.
  auto* ear = new TargetsEar(*guide);
  guide->AppendPanel(ear, false);
  ShowInMode(2);
  Send(MCFinetuneMeasure);
  // The test meter reads white as XYZ (100, 100, 100).
  EXPECT_EQ(TextsOf(MCFinetuneMeasureData)[0], "100.0 100.0 100.0 ");
  // The results come as three texts: XYZ, colour temperature, luminance. The numbers of the last
  // two are padded to five characters, which is why the unit starts at position 5.
  EXPECT_EQ(TextsOf(MCFinetuneMeasureData)[2], "  100 Cd/m2");
  EXPECT_EQ(TextsOf(MCFinetuneMeasureData)[1].substr(5), " K");
  EXPECT_EQ(host.SentOf(ZtEnableControl).back().data, MCFinetuneApply);
  EXPECT_EQ(host.SentOf(ZtEnableControl).back().text, "1");
  Send(MCFinetuneApply);
  ASSERT_EQ(ear->heard.size(), 2u);
  EXPECT_EQ(ear->heard[0].GetCmd(), MCSettingsKelvin);
  // The white is handed over as chromaticity in the text, with -1 in place of a kelvin figure: x
  // and y are both 100 / 300, so 0.3333.
  EXPECT_EQ(ear->heard[0].GetData(), -1);
  EXPECT_STREQ(ear->heard[0].GetStr().c_str(), "0.3333 0.3333 ");
  EXPECT_EQ(ear->heard[1].GetCmd(), MCSettingsLuminance);
  EXPECT_EQ(ear->heard[1].GetData(), 100);
}

// The NEC controller and the controller board, from the controller doubles.
class MCGuideFineTuneControllersTest : public zttest::QuietTest {
 protected:
  MCGuideFineTuneControllersTest()
      : host({ZT_VIRTUAL_DEVICE_PLUGIN, std::string(zttest::PluginDir()) + "/ZtTestControllersPlugin.so"},
             "Display0 = Only\nOnly = \n{\n  Rect = \"0 0 1920 1080\"\n  Profile = \"" +
                 std::string(zttest::kSRGBProfile) + "\"\n  Luminance = 120\n}\n") {
    MCGuideFineTune::ResetSentBrightness();
    guide = new mcguide_test::TestGuide();
  }
  // The guide is deleted in the destructor's body, while the host still exists; members are
  // destroyed only afterwards.
  ~MCGuideFineTuneControllersTest() override { guide->Delete(); }
  MCGuideFineTune& Show(int mode) {
    guide->SetMode(mode);
    auto* page = new MCGuideFineTune(*guide, guide->GetRefID());
    guide->AppendPanel(page, true);
    page->Activate();
    return *page;
  }

  zttest::GuideHost host;
  mcguide_test::TestGuide* guide = nullptr;
};

// A simulated display of sRGB's primaries and tone curve with a D65 white
// at 120 cd/m2, measured by the Virtual Device.
class MCGuideFineTuneWhiteTest : public zttest::QuietTest {
 protected:
  MCGuideFineTuneWhiteTest()
      : host({ZT_VIRTUAL_DEVICE_PLUGIN},
             "Display0 = Only\nOnly = \n{\n  Rect = \"0 0 1920 1080\"\n"
             "  RedPrimary = \"0.64 0.33\"\n  GreenPrimary = \"0.30 0.60\"\n  BluePrimary = \"0.15 0.06\"\n"
             "  WhitePoint = \"0.3127 0.3290\"\n  Gamma = sRGB\n  Luminance = 120\n}\n") {
    guide = new mcguide_test::TestGuide();
  }
  ~MCGuideFineTuneWhiteTest() override { guide->Delete(); }

  zttest::GuideHost host;
  mcguide_test::TestGuide* guide = nullptr;
};

// Calibrated to 6500 K, the display's white moves by the kelvin slider's
// figure, as the Virtual Device measures it (a shift counted from 5000 K
// moved it by 1625 K for 640).
TEST_F(MCGuideFineTuneWhiteTest, TheKelvinSliderMovesTheMeasuredWhiteByItsKelvin) {
  zttest::GuideHost::UseDevice(mcguide_test::kVirtualDevice);
  guide->SetMode(2);
  // The white mode is set before activation, so that the page counts its shift from 6500 K.
  guide->GetSettings().SetWhiteMode(6500);
  auto* page = new MCGuideFineTune(*guide, guide->GetRefID());
  guide->AppendPanel(page, true);
  page->Activate();
  ASSERT_NE(guide->GetDevice(true), nullptr);
  // Returns the number at the start of the second result text, or 0 when there is none, which
  // fails the check of the starting white.
  const auto measuredKelvin = [&] {
    host.ClearSent();
    page->Measure();
    const std::vector<zttest::DeviceHost::Message> data = host.SentOf(MCFinetuneMeasureData);
    return data.size() > 1 ? std::stod(data[1].text) : 0.0;
  };
  const double start = measuredKelvin();
  ASSERT_NEAR(start, 6504, 60);
  for (long shift : {640L, -640L, 300L, 1000L}) {
    SCOPED_TRACE(shift);
    page->DoMessage(ZtMessage(MCFinetuneKelvinEdit, guide->GetRefID(), shift, ZtString(), 0));
    // Every shift is compared with the starting white, as slider positions do not add up. The
    // tolerance grows with the shift: 84 K for 640, 120 K for 1000.
    EXPECT_NEAR(measuredKelvin() - start, static_cast<double>(shift), 0.1 * std::abs(shift) + 20);
  }
}

// The luminance slider changes the white's luminance by its per cent, as
// the Virtual Device measures it (-5 % dimmed it by 21 %, -10 % by 39 %):
// calibrated with headroom (the card's white at 92 % of full drive, as a
// calibration to 100 of this 120 cd/m2 display leaves), +10 % raises it by
// 10 %. A white at 98 % rises by at most 4 %, which the page says and the
// slider shows; a card at full drive cannot raise it at all.
TEST_F(MCGuideFineTuneWhiteTest, TheLuminanceSliderChangesTheMeasuredWhiteByItsPerCent) {
  zttest::GuideHost::UseDevice(mcguide_test::kVirtualDevice);
  guide->SetMode(2);
  auto* page = new MCGuideFineTune(*guide, guide->GetRefID());
  guide->AppendPanel(page, true);
  ASSERT_NE(guide->GetDevice(true), nullptr);
  // Loads a straight ramp whose top is the given part of full drive, 234.6 of 255 for 0.92. The
  // page is inactive while the card changes and is activated afterwards, because it takes the
  // table found at activation as its base.
  const auto calibrate = [&](double whiteDrive) {
    page->DeActivate();
    std::unique_ptr<ZtGamma, void (*)(ZtGamma*)> card(ZtGamma::New(), [](ZtGamma* g) { g->Delete(); });
    card->Get();
    const double white = 255.0 * whiteDrive;
    card->Fill(ZtVector(3, 0, 0.0, 0.0, 0.0), ZtVector(3, 0, white, white, white),
               ZtVector(3, 0, 1.0, 1.0, 1.0));
    card->Set();
    page->Activate();
  };
  // Returns Y, the second of the three numbers in the first result text, which is the luminance in
  // cd/m2; 0 if no result came.
  const auto measuredY = [&] {
    host.ClearSent();
    page->Measure();
    const std::vector<zttest::DeviceHost::Message> data = host.SentOf(MCFinetuneMeasureData);
    double x = 0, y = 0, z = 0;
    if (!data.empty()) std::sscanf(data[0].text.c_str(), "%lf %lf %lf", &x, &y, &z);
    return y;
  };
  // Returns the slider position the page sent back last and the last notice it gave. -9999 stands
  // for no position sent, an empty text for no notice.
  const auto slide = [&](long data) {
    host.ClearSent();
    page->DoMessage(ZtMessage(MCFinetuneBrightnessEdit, guide->GetRefID(), data, ZtString(), 0));
    const std::vector<zttest::DeviceHost::Message> shown = host.SentOf(MCFinetuneBrightnessEdit);
    const std::vector<zttest::DeviceHost::Message> said = host.SentOf(ZtInfoBox);
    return std::make_pair(shown.empty() ? -9999L : shown.back().data,
                          said.empty() ? std::string() : said.back().text);
  };

  calibrate(0.92);
  const double white = measuredY();
  ASSERT_NEAR(white, 120 * std::pow(0.92, 2.2), 8);
  const struct {
    long data;
    // At a drive of 0.92 even +10 % fits: 0.92 * 1.1^(1 / 2.2) is about 0.961, below full drive.
    // So no step is cut short or gives a notice, and the final 0 must bring the first white back.
    double factor;
  } steps[] = {{-50, 0.95}, {-100, 0.90}, {100, 1.10}, {30, 1.03}, {0, 1.0}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.data);
    const auto [shown, said] = slide(step.data);
    EXPECT_EQ(shown, step.data);
    EXPECT_EQ(said, "");
    const double y = measuredY();
    // The ratio is taken against the white before any step, so an error that builds up from step
    // to step would show.
    EXPECT_NEAR(y / white, step.factor, 0.006) << y << " against " << white;
    std::printf("luminance slider %+ld %%: white %.1f -> %.1f cd/m2 (%+.1f %%)\n", step.data / 10, white, y,
                (y / white - 1) * 100);
  }

  calibrate(0.98);
  const double nearFull = measuredY();
  auto [shown, said] = slide(100);
  // (1 / 0.98)^2.2 is 1.0455: 4 whole per cent.
  EXPECT_EQ(shown, 40);
  EXPECT_EQ(
      said,
      "The white can be at most 4 % brighter: the calibration drives the display's brightest channel at 98 % "
      "of its full level.");
  // The light must follow the limited position of 4 %, not the 10 % asked for.
  EXPECT_NEAR(measuredY() / nearFull, 1.04, 0.006);

  calibrate(1.0);
  const double full = measuredY();
  // Assigns into the two variables bound above, so they now hold the answer for the card at full
  // drive.
  std::tie(shown, said) = slide(100);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(said.rfind("The white cannot be brighter", 0), 0u) << said;
  EXPECT_NEAR(measuredY(), full, 0.15);
  // Full drive blocks only the way up; dimming still works from there.
  std::tie(shown, said) = slide(-50);
  EXPECT_EQ(shown, -50);
  EXPECT_NEAR(measuredY() / full, 0.95, 0.006);
}

TEST_F(MCGuideFineTuneControllersTest, NECBrightnessFromItsControl) {
  host.Devices().Configure("ZtNECDevice", "Control 0 10", "60");
  host.Devices().Configure("ZtNECDevice", "Maximum 0 10", "100");
  MCGuideFineTune& page = Show(3);
  ASSERT_TRUE(page.HasController());
  // The base is the control's value over its maximum, 60 / 100; the slider then adds 0.2, as with
  // DDC/CI.
  EXPECT_NEAR(page.GetBaseBrightness(), 0.6, 1e-12);
  zttest::GuideHost::Deliver(MCFinetuneBrightnessEdit, guide->GetRefID(), 100);
  EXPECT_EQ(Only(host.Devices().Events(), "ZtNECDevice:SetBrightness ").back(), "0.800");
}

TEST_F(MCGuideFineTuneControllersTest, BoardBrightnessThroughControl0x10) {
  host.Devices().Configure("ZtSornDevice", "ReadControl 10", "50");
  MCGuideFineTune& page = Show(7);
  ASSERT_TRUE(page.HasController());
  EXPECT_NEAR(page.GetBaseBrightness(), 0.5, 1e-12);
  zttest::GuideHost::Deliver(MCFinetuneBrightnessEdit, guide->GetRefID(), 100);
  EXPECT_EQ(Only(host.Devices().Events(), "ZtSornDevice:WriteControl ").back(), "10 70");
  // 0.5 plus 0.6 would be 1.1, so the value written stops at 100.
  zttest::GuideHost::Deliver(MCFinetuneBrightnessEdit, guide->GetRefID(), 300);
  EXPECT_EQ(Only(host.Devices().Events(), "ZtSornDevice:WriteControl ").back(), "10 100");
  page.DeActivate();
  // The base goes back through the board's own brightness call, not through the control that the
  // slider writes.
  EXPECT_EQ(Only(host.Devices().Events(), "ZtSornDevice:SetBrightness ").back(), "0.500");
}

}  // namespace mcguidefinetune_test
