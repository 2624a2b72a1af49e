/*
 * Drives the guide's gamma page with messages delivered as if from the library, and reads back its
 * labels, its quality marker and the messages it sends. Each test builds its own Gamma, so no
 * state passes from one test to the next. Marker positions are compared with the position worked
 * out for a scale value, which keeps pixel numbers out of the tests.
 */
#include "wxZtOrvGammaDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Orvane/ZtOrvTestGuide.h"
#include "Orvane/ZtOrvTestMeasuring.h"
#include "support/ZtGuiTestEnv.h"

namespace wxztorvgammadialog_test {

using zttest::M;
using Sent = std::vector<std::string>;

struct Gamma {
  Gamma() {
    page = zttest::Page(guide, ZtwxOrvGuideDlg::kGammaPage);
    indicator = zttest::IndicatorOf(guide, ZtwxOrvGuideDlg::kGammaPage, 10006);
  }
  // Where the marker stands, against where it stands for a value.
  int Marker() const { return indicator->MarkerX(); }
  int MarkerFor(int value) const { return zttest::MarkerAt(page, value); }

  // page and indicator point to windows found through this guide and are not deleted here.
  zttest::TestGuide guide;
  wxWindow* page = nullptr;
  ZtwxQualityIndicator* indicator = nullptr;
};

TEST(wxZtOrvGammaDialogTest, StartSendsTheLoopsMessage) {
  ZT_REQUIRE_GUI();
  Gamma g;
  zttest::TestGuide::Fire(g.page, 2);
  EXPECT_EQ(g.guide.Sent(), (Sent{M(MCMeasGammaStartStop, 42, 0)}));
}

TEST(wxZtOrvGammaDialogTest, QualitiesMoveTheMarkerOnTheScaleOfTwoHundredRepeatsAreNotRepainted) {
  ZT_REQUIRE_GUI();
  Gamma g;
  ASSERT_NE(g.indicator, nullptr);
  EXPECT_EQ(g.Marker(), g.MarkerFor(100));
  // The first quality 0 is what the indicator shows: not painted again (the
  // marker moved behind the page's back stays).
  g.indicator->setValue(0);
  g.guide.Deliver(MCGammaQuality, 0);
  EXPECT_EQ(g.Marker(), g.MarkerFor(0));
  // A quality q from -100 to 100 stands at q + 100 on the scale, so -35 gives 65. The second 40
  // repeats the first and must leave the marker alone.
  const struct {
    long quality;
    int shown;  // -1: the marker stays where it was put
  } cases[] = {{40, 140}, {40, -1}, {-100, 0}, {100, 200}, {0, 100}, {-35, 65}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quality);
    // No case maps to 30, so a marker still at 30 proves that nothing was repainted.
    g.indicator->setValue(30);
    g.guide.Deliver(MCGammaQuality, c.quality);
    EXPECT_EQ(g.Marker(), g.MarkerFor(c.shown < 0 ? 30 : c.shown));
  }
  // Guards the comparisons above, which would prove nothing if every value gave the same position.
  EXPECT_NE(g.MarkerFor(0), g.MarkerFor(200));
  EXPECT_TRUE(g.guide.Sent().empty());
}

TEST(wxZtOrvGammaDialogTest, TheMeasuredGammaIsShownAsSentAndTheTargetComesFromTheSettings) {
  ZT_REQUIRE_GUI();
  Gamma g;
  g.guide.Deliver(MCSetGammaStr, 0, " 2.21");
  EXPECT_EQ(g.page->FindWindow(10010)->GetLabel(), " 2.21");
  // A positive setting is the gamma times 1000, while -4 selects a named curve.
  g.guide.Deliver(MCSettingsGamma, 2400);
  EXPECT_EQ(g.page->FindWindow(10012)->GetLabel(), " 2.4");
  g.guide.Deliver(MCSettingsGamma, -4);
  EXPECT_EQ(g.page->FindWindow(10012)->GetLabel(), " sRGB");
}

}  // namespace wxztorvgammadialog_test
