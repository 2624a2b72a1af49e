#include "MCLib/MCGuideTestFendral.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "MCLib/MCGuidePageRig.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtICC/ZtICCProfileServices.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "support/ZtTestKit.h"

namespace mcguidetestfendral_test {

using mcguide_test::kTestMeter;
using mcguide_test::PageRig;

// The page with its measurements set by the test.
class SetPage : public MCGuideTestFendral {
 public:
  using MCGuideTestFendral::MCGuideTestFendral;
  void Set(double black, double gray, double white, const ZtVector& red) {
    mBlack = ZtVector(3, ZtSpace::XYZ, black * 0.9505, black, black * 1.089);
    mGray = ZtVector(3, ZtSpace::XYZ, gray * 0.9505, gray, gray * 1.089);
    mWhite = ZtVector(3, ZtSpace::XYZ, white * 0.9505, white, white * 1.089);
    mRed = red;
    mGreen = ZtVector(3, ZtSpace::XYZ, 30.0, 60.0, 10.0);
    mBlue = ZtVector(3, ZtSpace::XYZ, 15.0, 6.0, 79.0);
    DoStatus();
  }
};

class MCGuideTestFendralTest : public PageRig {
 protected:
  // The file name of the profile the system assigns to the display.
  static std::string ProfileOf(int display) {
    ZtFileSpec spec;
    ZtMonitorMgr::Instance()->GetSystemProfile(display, spec);
    return spec.GetName().c_str();
  }
};

// Nine colours, one per heartbeat with the progress (step x 1000 / 9)
// before each; the tenth
// heartbeat stops and reports. The test meter reads RGB / 2.55: gamma 1.
TEST_F(MCGuideTestFendralTest, NineColoursThenTheFigures) {
  MCGuideTestFendral& page = Show<MCGuideTestFendral>(MCGuideFendral);
  Send(MCTestFendralStartStop);
  EXPECT_EQ(TextsOf(MCTestFendralStartStopName), std::vector<std::string>{"Stop"});
  Beat(9);
  EXPECT_EQ(page.GetStep(), 10);
  EXPECT_TRUE(host.SentOf(MCInfoFendralSetText).empty());
  Beat();
  EXPECT_EQ(page.GetStep(), 0);
  EXPECT_EQ(DataOf(MCTestProgress), (std::vector<long>{111, 222, 333, 444, 555, 666, 777, 888, 1000, 1111}));
  const std::vector<std::string> draws = TextsOf(MCTestFendralColor);
  const std::vector<std::string> expected = {"0 0 0",     "128 128 128", "255 255 255", "255 0 0",   "0 255 0",
                                             "0 0 255",   "0 255 255",   "255 0 255",   "255 255 0", "255 255 255"};
  EXPECT_EQ(draws, expected);
  EXPECT_EQ(TextsOf(MCTestFendralStartStopName), (std::vector<std::string>{"Stop", "Start"}));
  ASSERT_EQ(TextsOf(MCInfoFendralSetText).size(), 1u);
  EXPECT_EQ(TextsOf(MCInfoFendralSetText)[0].substr(0, 21), "Gamma            1.0\n");
  EXPECT_NE(TextsOf(MCInfoFendralSetText)[0].find("cd/m\xc2\xb2            100\n"), std::string::npos);
  // Red reads (100, 0, 0): x 1, y 0.
  EXPECT_EQ(TextsOf(MCInfoFendralGamut)[0].substr(0, 10), "1000    0 ");
}

TEST_F(MCGuideTestFendralTest, StoppingDuringARunSendsNoFigures) {
  MCGuideTestFendral& page = Show<MCGuideTestFendral>(MCGuideFendral);
  Send(MCTestFendralStartStop);
  Beat(4);
  Send(MCTestFendralStartStop);
  EXPECT_EQ(page.GetStep(), 0);
  Beat(8);
  EXPECT_TRUE(host.SentOf(MCInfoFendralSetText).empty());
  EXPECT_EQ(TextsOf(MCTestFendralColor).back(), "255 255 255");
}

// Gray 0.2 of the way from black to white: ln 0.2 / ln(384 / 765), shown
// as 2.3; red at x 0.640, y 0.330 opens the gamut text with 640 and 330.
TEST_F(MCGuideTestFendralTest, FiguresAndGamutText) {
  SetPage& page = Show<SetPage>(MCGuideFendral);
  const double gamma = std::log(0.2) / std::log(384.0 / 765.0);
  char expected[32];
  std::snprintf(expected, sizeof expected, "Gamma            %3.1f\n", gamma);
  ASSERT_STREQ(expected, "Gamma            2.3\n");
  page.Set(1.0, 1.0 + 0.2 * 99.0, 100.0, ZtVector(3, ZtSpace::XYZ, 64.0, 33.0, 3.0));
  const std::string figures = TextsOf(MCInfoFendralSetText)[0];
  EXPECT_EQ(figures.substr(0, 21), expected);
  // A D65-like white: about 6500 K.
  const double kelvin = std::stod(figures.substr(figures.find("Kelvin") + 6));
  EXPECT_NEAR(kelvin, 6500, 100);
  EXPECT_EQ(TextsOf(MCInfoFendralGamut)[0].substr(0, 10), " 640  330 ");
  EXPECT_EQ(TextsOf(MCInfoFendralGamut)[0].substr(30), "Untitled");
}

// At the end of a run a guide of type 10009 moves on to its next page (the
// figures still follow); a guide of another type stays.
TEST_F(MCGuideTestFendralTest, AFinishedRunMovesAClientGuideToItsNextPage) {
  struct Case {
    int guideType;
    int pageAfter;
  };
  for (const Case& c : {Case{MCGuideFendral, 1}, Case{MCGuideColorimeter, 0}}) {
    SCOPED_TRACE(c.guideType);
    guide->Delete();
    guide = new mcguide_test::TestGuide();
    MCGuideTestFendral& page = Show<MCGuideTestFendral>(c.guideType);
    guide->AppendPanel(new MCGuideTestFendral(*guide, guide->GetRefID()), true);
    ASSERT_EQ(guide->GetCurrentPanel(), 0);
    Send(MCTestFendralStartStop);
    Beat(MCGuideTestFendral::kColorCount);
    EXPECT_EQ(guide->GetCurrentPanel(), 0);
    Beat();
    EXPECT_EQ(page.GetStep(), 0);
    EXPECT_EQ(guide->GetCurrentPanel(), c.pageAfter);
    EXPECT_EQ(TextsOf(MCInfoFendralSetText).size(), 1u);
    EXPECT_EQ(TextsOf(MCInfoFendralGamut).size(), 1u);
  }
}

// The run switches the system's colour management off for the measured
// display and on again when it stops, whether finished, stopped by the user
// or by a failed reading. Switching it off gives a display other than the
// first the first display's profile; the first display keeps its own.
TEST_F(MCGuideTestFendralTest, ColourManagementIsOffOnlyWhileRunning) {
  ZtInstallICCServices();
  ZtMonitorMgr::Instance()->SetSystemProfile(
      1, ZtFileSpec(ZtString("/usr/share/color/icc/colord/AdobeRGB1998.icc")));
  const std::string first = ProfileOf(0), own = ProfileOf(1);
  ASSERT_NE(first, own);
  struct Case {
    const char* what;
    int display;
    int beatsBeforeStop;  // -1: the run ends by itself
    bool failingReading;
  };
  const Case cases[] = {
      {"second display, finished", 1, -1, false},
      {"second display, stopped", 1, 4, false},
      {"second display, failed reading", 1, 0, true},
      {"first display, finished", 0, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    guide->DeletePanels();
    guide->GetCalibrator().SetMonitorIndex(c.display);
    MCGuideTestFendral& page = Show<MCGuideTestFendral>(MCGuideColorimeter);
    const std::string before = ProfileOf(c.display);
    if (c.failingReading) {
      guide->CloseDevice();
      host.Devices().Configure(kTestMeter, "FailMeasures", "2");
      host.Devices().Configure(kTestMeter, "FailKind", "43");
    }
    Send(MCTestFendralStartStop);
    EXPECT_EQ(ProfileOf(c.display), c.display == 0 ? before : first);
    if (c.failingReading) {
      EXPECT_ZT_ERROR(Beat(), ZtErr::IOErr);
    } else if (c.beatsBeforeStop >= 0) {
      Beat(c.beatsBeforeStop);
      EXPECT_EQ(ProfileOf(c.display), c.display == 0 ? before : first);
      Send(MCTestFendralStartStop);
    } else {
      Beat(MCGuideTestFendral::kColorCount + 1);
    }
    EXPECT_EQ(page.GetStep(), 0);
    EXPECT_EQ(TextsOf(MCTestFendralStartStopName).back(), "Start");
    EXPECT_EQ(ProfileOf(c.display), before);
    EXPECT_EQ(ProfileOf(1), own);
    EXPECT_EQ(TextsOf(MCInfoFendralSetText).size(), c.beatsBeforeStop < 0 && !c.failingReading ? 1u : 0u);
    if (c.failingReading) {
      guide->CloseDevice();
      host.Devices().Configure(kTestMeter, "FailMeasures", "0");
    }
  }
}

}  // namespace mcguidetestfendral_test
