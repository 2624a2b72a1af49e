#include "MCLib/MCGuideCMYSetup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "MCLib/MCGuidePageRig.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtMath/ZtVector.h"
#include "support/ZtTestKit.h"

namespace mcguidecmysetup_test {

using mcguide_test::PageRig;

const std::string kRed = "255 0 0";
const std::string kGreen = "0 255 0";
const std::string kBlue = "0 0 255";
const std::string kCyan = "0 255 255";
const std::string kMagenta = "255 0 255";
const std::string kYellow = "255 255 0";

// The page with readings given by the test for each patch; a patch without
// one reads as the test meter would.
class ScriptedCMYSetup : public MCGuideCMYSetup {
 public:
  using MCGuideCMYSetup::MCGuideCMYSetup;
  ZtVector MeasureXYZ(const ZtString& text) override {
    const auto found = readings.find(text.c_str());
    if (found == readings.end()) return MCGuideCMYSetup::MeasureXYZ(text);
    DrawColor(text);
    return found->second;
  }
  using MCGuideCMYSetup::MeasureXYZ;
  std::map<std::string, ZtVector> readings;
};

class MCGuideCMYSetupTest : public PageRig {};

TEST_F(MCGuideCMYSetupTest, ResetHintOncePerPageObject) {
  for (int object = 0; object < 2; ++object) {
    MCGuideCMYSetup& page = Show<MCGuideCMYSetup>();
    for (int start = 0; start < 2; ++start) {
      Send(MCCMYSetupStartStop);
      Send(MCCMYSetupStartStop);
    }
    std::vector<Message> hints;
    for (const Message& m : host.SentOf(ZtInfoBox)) {
      if (m.data == 73) hints.push_back(m);
    }
    ASSERT_EQ(hints.size(), 1u) << object;
    EXPECT_EQ(hints[0].target, 0);
    EXPECT_EQ(hints[0].text, "Please reset the hue and saturation settings of red, green and blue.");
    EXPECT_EQ(TextsOf(MCCMYSetupStartStopName), (std::vector<std::string>{"Stop", "Start", "Stop", "Start"}));
    page.DeActivate();
  }
}

// The channel chosen before the start or while the primaries are measured
// picks the secondary that follows; during a secondary it switches at once;
// a channel outside 0 to 2 measures nothing until another is chosen.
TEST_F(MCGuideCMYSetupTest, ChannelsChooseTheSecondary) {
  struct Case {
    std::vector<long> channels;  // chosen before the start, then before beats 2, 5 and 7
    std::vector<std::string> drawn;
  };
  const std::vector<Case> cases = {
      {{1, -1, -1, -1}, {kRed, kGreen, kBlue, kMagenta, kMagenta, kMagenta, kMagenta, kMagenta}},
      {{1, 2, -1, -1}, {kRed, kGreen, kBlue, kYellow, kYellow, kYellow, kYellow, kYellow}},
      {{0, -1, 2, 1}, {kRed, kGreen, kBlue, kCyan, kYellow, kYellow, kMagenta, kMagenta}},
      // Channel 3: nothing until channel 0.
      {{3, -1, -1, 0}, {kRed, kGreen, kBlue, kCyan, kCyan}},
      {{0, -1, -3, 2}, {kRed, kGreen, kBlue, kCyan, kYellow, kYellow}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.channels));
    MCGuideCMYSetup& page = Show<MCGuideCMYSetup>();
    Send(MCCMYSetupSetChannel, c.channels[0]);
    page.Start();
    host.ClearSent();
    for (int beat = 1; beat <= 8; ++beat) {
      const int index = beat == 2 ? 1 : beat == 5 ? 2 : beat == 7 ? 3 : 0;
      if (index > 0 && c.channels[static_cast<size_t>(index)] != -1) {
        Send(MCCMYSetupSetChannel, c.channels[static_cast<size_t>(index)]);
      }
      Beat();
    }
    EXPECT_EQ(TextsOf(MCCMYSetupColor), c.drawn);
    EXPECT_EQ(host.SentOf(MCCMYSetupHueQuality).size(), c.drawn.size() - 3);
    page.DeActivate();
  }
}

// A secondary whose hue lies d degrees from its primaries' sum: d / 10,
// limited to ±1, after wrapping into ±180 degrees; a reading that is no
// number gives 0.
TEST_F(MCGuideCMYSetupTest, HueIndicator) {
  const ZtVector red(3, ZtSpace::XYZ, 41.2, 21.3, 1.9);
  const ZtVector blue(3, ZtSpace::XYZ, 18.0, 7.2, 95.0);
  const ZtVector reference = ZtColorConversion(ZtSpace::LCh, red + blue);
  struct Case {
    double hue;  // degrees from the reference
    long indicator;
  };
  const std::vector<Case> cases = {{0, 0},      {5, 50},     {-5, -50}, {10.001, 100},
                                   {200, -100}, {-200, 100}, {NAN, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hue);
    ScriptedCMYSetup& page = Show<ScriptedCMYSetup>();
    page.readings[kRed] = red;
    page.readings[kBlue] = blue;
    ZtVector lch = reference;
    lch[2] = std::fmod(lch[2] + c.hue + 360.0, 360.0);
    page.readings[kMagenta] = ZtColorConversion(ZtSpace::XYZ, lch);
    Send(MCCMYSetupSetChannel, 1);
    page.Start();
    host.ClearSent();
    Beat(4);
    EXPECT_EQ(DataOf(MCCMYSetupHueQuality), std::vector<long>{c.indicator});
    ASSERT_EQ(DataOf(MCCMYSetupChromaQuality).size(), 1u);
    if (std::isfinite(c.hue)) {
      EXPECT_EQ(DataOf(MCCMYSetupChromaQuality)[0], 0);
    }
    page.DeActivate();
  }
}

TEST_F(MCGuideCMYSetupTest, StartStopOnlyWhileActive) {
  MCGuideCMYSetup& page = Show<MCGuideCMYSetup>();
  page.DeActivate();
  host.ClearSent();
  Send(MCCMYSetupStartStop);
  Send(MCCMYSetupSetChannel, 2);
  Beat();
  EXPECT_EQ(page.GetState(), 0);
  EXPECT_EQ(page.GetChannel(), 0);
  page.Stop();
  EXPECT_TRUE(host.Sent().empty());
}

}  // namespace mcguidecmysetup_test
