#include "wxZtOrvWhitepointDialog.h"

#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

#include "Orvane/ZtOrvTestGuide.h"
#include "Orvane/ZtOrvTestMeasuring.h"
#include "support/ZtGuiTestEnv.h"

namespace wxztorvwhitepointdialog_test {

using zttest::M;
using Sent = std::vector<std::string>;

struct WhitePoint {
  WhitePoint() { page = zttest::Page(guide, ZtwxOrvGuideDlg::kWhitepointPage); }
  ZtwxQualityIndicator* Indicator(int id) const {
    return zttest::IndicatorOf(guide, ZtwxOrvGuideDlg::kWhitepointPage, id);
  }

  zttest::TestGuide guide;
  wxWindow* page = nullptr;
};

TEST(wxZtOrvWhitepointDialogTest, StartSendsTheLoopsMessage) {
  ZT_REQUIRE_GUI();
  WhitePoint wp;
  zttest::TestGuide::Fire(wp.page, 2);
  EXPECT_EQ(wp.guide.Sent(), (Sent{M(MCWPStartStop, 42, 0)}));
}

TEST(wxZtOrvWhitepointDialogTest, EveryQualityIsPaintedOnItsOwnIndicator) {
  ZT_REQUIRE_GUI();
  WhitePoint wp;
  const int indicators[] = {10003, 10004, 10005, 10006};
  for (int id : indicators) ASSERT_NE(wp.Indicator(id), nullptr) << id;
  const struct {
    long command;
    int indicator;
    long quality;
    int shown;
  } cases[] = {
      {MCWPRedQuality, 10003, -100, 0},       {MCWPBlueQuality, 10005, 0, 100},
      {MCWPGreenQuality, 10004, 40, 140},     {MCWPGreenQuality, 10004, 40, 140},  // a repeat is painted too
      {MCWPLuminanceQuality, 10006, 25, 125}, {MCWPRedQuality, 10003, 100, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    for (int id : indicators) wp.Indicator(id)->setValue(30);
    wp.guide.Deliver(c.command, c.quality);
    for (int id : indicators) {
      EXPECT_EQ(wp.Indicator(id)->MarkerX(), zttest::MarkerAt(wp.page, id == c.indicator ? c.shown : 30))
          << id;
    }
  }
  EXPECT_TRUE(wp.guide.Sent().empty());
}

TEST(wxZtOrvWhitepointDialogTest, TheLastResultShowsBothLinesAsSent) {
  ZT_REQUIRE_GUI();
  WhitePoint wp;
  const char* result = "Temperature  6504K\nLuminance     120cd/m2\n";
  wp.guide.Deliver(MCWPSetInfo, 0, result);
  EXPECT_EQ(dynamic_cast<wxTextCtrl*>(wp.page->FindWindow(10007))->GetValue(), result);
  EXPECT_TRUE(wp.guide.Sent().empty());
}

}  // namespace wxztorvwhitepointdialog_test
