#include "MCLib/MCGuideSensorCalibration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "MCLib/MCGuide.h"
#include "MCLib/MCGuidePageRig.h"
#include "ZtAppClasses/ZtApplication.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtData/ZtDataBase.h"
#include "support/ZtDeviceTestKit.h"
#include "support/ZtGuideHost.h"
#include "support/ZtTestKit.h"

namespace mcguidesensorcalibration_test {

using mcguide_test::PageRig;

// The sensor page whose run the test can mark complete again.
class SensorPage : public MCGuideSensorCalibration {
 public:
  SensorPage(MCGuide& guide, long id, int adjustment = 0) : MCGuideSensorCalibration(guide, id, adjustment) {}
  void MarkComplete() { mComplete = true; }
};

class MCGuideSensorCalibrationTest : public PageRig {
 protected:
  // A complete run of the page: start and 33 heartbeats.
  template <class Page>
  Page& Run(int adjustment = 0, const char* device = mcguide_test::kTestMeter) {
    Page& page = ShowSensor<Page>(adjustment, device);
    Send(MCAutoStartStop);
    Beat(MCGuideSensorCalibration::kPatches + 1);
    return page;
  }
  template <class Page>
  Page& ShowSensor(int adjustment, const char* device) {
    guide->CloseDevice();
    zttest::GuideHost::UseDevice(device);
    guide->SetGuideType(MCGuideManualSensor);
    Page* page = nullptr;
    if constexpr (!std::is_same_v<Page, MCGuideAutoSensorCalibration>) {
      page = new Page(*guide, guide->GetRefID(), adjustment);
    } else {
      page = new Page(*guide, guide->GetRefID());
    }
    guide->AppendPanel(page, true);
    page->Activate();
    guide->GetDevice(true);
    host.ClearSent();
    return *page;
  }
};

TEST_F(MCGuideSensorCalibrationTest, MeasuresTheFourRampsOnePatchPerBeat) {
  zttest::LoadCalibrationCurves();
  MCGuideSensorCalibration& page = ShowSensor<MCGuideSensorCalibration>(0, mcguide_test::kTestMeter);
  Send(MCAutoStartStop);
  EXPECT_EQ(TextsOf(MCAutoStartStopName), std::vector<std::string>{"Stop"});
  EXPECT_EQ(zttest::VideoCardTable()[255], 255 * 257);  // linear while measuring
  Beat(32);
  const std::vector<std::string> drawn = TextsOf(MCAutoColor);
  ASSERT_EQ(drawn.size(), 32u);
  EXPECT_EQ(std::vector<std::string>(drawn.begin(), drawn.begin() + 8),
            (std::vector<std::string>{"0 0 0", "51 0 0", "102 0 0", "153 0 0", "204 0 0", "221 0 0",
                                      "238 0 0", "255 0 0"}));
  EXPECT_EQ(drawn[9], "0 51 0");
  EXPECT_EQ(drawn[23], "0 0 255");
  EXPECT_EQ(drawn[29], "221 221 221");
  EXPECT_FALSE(page.IsComplete());
  EXPECT_TRUE(host.SentOf(ZtInfoBox).empty());
  Beat(1);
  EXPECT_TRUE(page.IsComplete());
  EXPECT_EQ(page.GetStep(), 0);
  EXPECT_EQ(TextsOf(MCAutoStartStopName), (std::vector<std::string>{"Stop", "Start"}));
  ASSERT_EQ(host.SentOf(ZtInfoBox).size(), 1u);
  EXPECT_EQ(host.SentOf(ZtInfoBox)[0].data, 204);
  EXPECT_EQ(host.SentOf(ZtInfoBox)[0].text, "The calibration was successful.");
  // The calibration went into the card (no longer linear) and its model is valid.
  EXPECT_TRUE(guide->GetCalibrator().IsValid());
  EXPECT_NE(zttest::VideoCardTable()[128], 128 * 257);
}

TEST_F(MCGuideSensorCalibrationTest, StoppingDuringARunLeavesItIncomplete) {
  MCGuideSensorCalibration& page = ShowSensor<MCGuideSensorCalibration>(0, mcguide_test::kTestMeter);
  Send(MCAutoStartStop);
  Beat(5);
  Send(MCAutoStartStop);
  EXPECT_FALSE(page.IsComplete());
  EXPECT_EQ(page.GetStep(), 0);
  EXPECT_TRUE(host.SentOf(ZtInfoBox).empty());
  ZtColorLinearization curves(ZtSpace::RGB);
  curves.GetCurve(0).SetCurve(2.5);
  const ZtString before = curves.GetString("%.9f");
  page.CalcCalibration(curves);
  EXPECT_STREQ(curves.GetString("%.9f").c_str(), before.c_str());
}

TEST_F(MCGuideSensorCalibrationTest, TheWhiteRampGivesThreeEqualCurves) {
  guide->GetSettings().SetCurveParam(2.2);
  // The display's own white, the colorants' (D50): no white to move to.
  guide->GetSettings().SetWhiteMode(0);
  for (int adjustment : {0, 1}) {
    MCGuideSensorCalibration& page = Run<MCGuideSensorCalibration>(adjustment);
    ASSERT_TRUE(page.IsComplete());
    ZtColorLinearization curves(ZtSpace::RGB);
    page.CalcCalibration(curves);
    bool equal = true;
    for (int i = 0; i <= 20; ++i) {
      const double x = i / 20.0;
      const double red = curves.GetCurve(0).Linearize(x);
      EXPECT_TRUE(std::isfinite(red));
      equal = equal && std::fabs(red - curves.GetCurve(1).Linearize(x)) < 1e-9 &&
              std::fabs(red - curves.GetCurve(2).Linearize(x)) < 1e-9;
    }
    // The test meter's ramps differ by channel only in X, Y and Z sharing,
    // which the sums even out: adjustment 1 must make them exactly equal.
    if (adjustment == 1) {
      EXPECT_TRUE(equal);
    }
  }
}

TEST_F(MCGuideSensorCalibrationTest, SettingsKeepThe32MeasurementsToTwoDecimals) {
  MCGuideSensorCalibration& page = Run<MCGuideSensorCalibration>();
  ZtDataBase db;
  page.SaveSettings(db);
  EXPECT_STREQ(db.GetString("MCGuideSensor/Color7", ZtString()).c_str(), " 100.00   0.00   0.00");
  MCGuideSensorCalibration other(*guide, guide->GetRefID(), 0);
  other.LoadSettings(db);
  EXPECT_FALSE(other.IsComplete());
  for (int i = 0; i < MCGuideSensorCalibration::kPatches; ++i) {
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(other.GetMeasurement(i)[k], page.GetMeasurement(i)[k], 0.005) << i;
  }
  // Nothing is written before a complete run.
  ZtDataBase empty;
  other.SaveSettings(empty);
  EXPECT_EQ(empty.GetCount(), 0);
}

TEST_F(MCGuideSensorCalibrationTest, AnUnreadableStoredValueEndsTheLoading) {
  MCGuideSensorCalibration& page = ShowSensor<MCGuideSensorCalibration>(0, mcguide_test::kTestMeter);
  ZtDataBase db;
  db.SetString("MCGuideSensor/Color0", "1 2 3");
  db.SetString("MCGuideSensor/Color1", "4 5 6");
  db.SetString("MCGuideSensor/Color2", "7 x 9");
  db.SetString("MCGuideSensor/Color3", "10 11 12");
  page.LoadSettings(db);
  EXPECT_EQ(page.GetMeasurement(1)[2], 6);
  EXPECT_EQ(page.GetMeasurement(2)[0], 0);
  EXPECT_EQ(page.GetMeasurement(3)[0], 0);
}

// A sensor that saw nothing gives flat ramps: no NaN curves reach the card.
// A target gamma not above 0 is refused. Either way the curves stay and the
// run no longer counts as complete.
TEST_F(MCGuideSensorCalibrationTest, FlatRampsAndBadTargetsLeaveTheCurves) {
  struct Case {
    const char* device;
    double gamma;
    long error;
  };
  host.Devices().Configure(mcguide_test::kAmbientMeter, "XYZ", "5 5 5");
  const long flat = static_cast<long>(ZtErr::IllegalMeasurementData);
  const long badTarget = static_cast<long>(ZtErr::UnexpectedErr);
  for (const Case& c :
       {Case{mcguide_test::kAmbientMeter, 2.2, flat}, Case{mcguide_test::kTestMeter, 0, badTarget},
        Case{mcguide_test::kTestMeter, -2, badTarget}}) {
    guide->GetSettings().SetCurveParam(c.gamma);
    zttest::LoadCalibrationCurves();
    const std::vector<unsigned short> card = zttest::VideoCardTable();
    SensorPage& page = ShowSensor<SensorPage>(0, c.device);
    Send(MCAutoStartStop);
    zttest::LoadCalibrationCurves();               // as the card was before the run
    Beat(MCGuideSensorCalibration::kPatches + 1);  // the last beat's error is swallowed
    EXPECT_FALSE(page.IsComplete()) << c.device;
    EXPECT_EQ(zttest::VideoCardTable(), card) << c.device;
    ZtColorLinearization curves(ZtSpace::RGB);
    const ZtString before = curves.GetString("%.9f");
    page.MarkComplete();
    EXPECT_ZT_ERROR(page.CalcCalibration(curves), c.error) << c.device;
    EXPECT_FALSE(page.IsComplete());
    EXPECT_STREQ(curves.GetString("%.9f").c_str(), before.c_str());
    guide->DeletePanels();
  }
}

// The automatic sensor page hands the primaries' luminances, scaled to a sum
// of 100, to the guide's primaries before computing the curves (on the
// Virtual Device's display, whose primaries all have a luminance).
TEST_F(MCGuideSensorCalibrationTest, TheAutomaticPageSetsThePhosphorIntensities) {
  guide->GetSettings().SetCurveParam(2.2);
  MCGuideAutoSensorCalibration& page = Run<MCGuideAutoSensorCalibration>(0, mcguide_test::kVirtualDevice);
  ASSERT_TRUE(page.IsComplete());
  EXPECT_TRUE(guide->GetCalibrator().IsValid());
  ZtVector r, g, b;
  guide->GetColorants().GetColorants(r, g, b);
  const ZtVector scaling = guide->GetColorants().GetIntensity2YScaling();
  const double yr = page.GetMeasurement(7)[1];
  const double yg = page.GetMeasurement(15)[1];
  const double yb = page.GetMeasurement(23)[1];
  const double sum = yr + yg + yb;
  EXPECT_NEAR(r[1], yr * 100 / sum * scaling[0], 1e-6);
  EXPECT_NEAR(g[1], yg * 100 / sum * scaling[1], 1e-6);
  EXPECT_NEAR(b[1], yb * 100 / sum * scaling[2], 1e-6);
  // The sRGB display's green carries most of the light.
  EXPECT_GT(yg, yr);
  EXPECT_GT(yr, yb);
}

// Whole sensor guides: the run's last beat loads the page's curves into the
// card (the guide has no calibration page of its own); with the white ramp
// (type 10008) and the display's own white the three channels are equal.
class MCGuideSensorGuideTest : public zttest::QuietTest {};

TEST_F(MCGuideSensorGuideTest, SensorGuidesLoadTheirCurvesIntoTheCard) {
  for (int type : {MCGuideManualSensor, MCGuideManualSensorAdjusted}) {
    zttest::GuideHost host;
    zttest::GuideHost::UseDevice(mcguide_test::kTestMeter);
    auto* guide = new MCGuide();
    guide->Init(type, 0);
    const long id = guide->GetRefID();
    guide->GetSettings().SetCurveParam(2.2);
    guide->GetSettings().SetWhiteMode(0);
    zttest::GuideHost::Deliver(MCGoToPanel, id, MCCalibrationPanel);
    ASSERT_EQ(guide->GetPanel(guide->GetCurrentPanel())->GetOpenCmd(), MCCalibrationPanel);
    zttest::GuideHost::Deliver(MCAutoStartStop, id);
    for (int i = 0; i <= MCGuideSensorCalibration::kPatches; ++i) zttest::GuideHost::Deliver(ZtHeartbeat, 0);
    EXPECT_TRUE(guide->GetCalibrator().IsValid()) << type;
    const std::vector<unsigned short> card = zttest::VideoCardTable();
    EXPECT_NE(card[128], 128 * 257) << type;
    for (int c = 0; c < 3; ++c)
      EXPECT_LT(card[static_cast<size_t>(c * 256 + 10)], card[static_cast<size_t>(c * 256 + 250)]);
    if (type == MCGuideManualSensorAdjusted) {
      for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(card[static_cast<size_t>(i)], card[static_cast<size_t>(256 + i)]) << i;
        EXPECT_EQ(card[static_cast<size_t>(i)], card[static_cast<size_t>(512 + i)]) << i;
      }
    }
    // The run was saved with the display's settings.
    ZtDataBase* prefs = ZtApplication::Instance()->GetPreferences();
    bool stored = false;
    for (int i = 0; i < prefs->GetCount(); ++i) {
      ZtDataBase* db = prefs->GetDB(prefs->GetIndexedName(i));
      stored = stored || (db && db->Exists("MCGuideSensor/Color31"));
    }
    EXPECT_TRUE(stored) << type;
    guide->Delete();
  }
}

}  // namespace mcguidesensorcalibration_test
