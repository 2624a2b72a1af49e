#include "MCLib/MCShowCurvesDiagram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "MCCalibratedGuide.h"
#include "MCLib/MCGuide.h"
#include "MCLib/MCGuideCalibrationPanel.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorType.h"
#include "ZtData/ZtDataBase.h"
#include "ZtSystem/ZtGamma.h"
#include "support/ZtDeviceTestKit.h"
#include "support/ZtGuideHost.h"
#include "support/ZtTestKit.h"

namespace mcshowcurvesdiagram_test {

using Message = zttest::DeviceHost::Message;

// A calibration page whose curves are a gamma of 2 on every channel, from
// its black (0 to 1) up to 1.
class SquarePage : public MCGuideCalibrationPanel {
 public:
  SquarePage(MCGuide& guide, double black)
      : MCGuideCalibrationPanel(guide, guide.GetRefID()), mBlack(black) {}
  int GetCalibrationMode() const override { return 2; }
  void CalcCalibration(ZtColorLinearization& lin) override {
    ZtVector samples(256, 0);
    for (int i = 0; i < 256; ++i) samples[i] = mBlack + (1 - mBlack) * (i / 255.0) * (i / 255.0);
    for (int c = 0; c < 3; ++c) lin.GetCurve(c).SetInterpolationCurve(samples);
  }

 private:
  double mBlack;
};

// A guide with a curves page of the test's class and, when asked, a
// calibration page whose curves the guide loads.
class CurvesGuide : public MCGuide {
 public:
  void Build(int guideType, bool withCalibration, bool edit, double black = 0) {
    mGuideType = guideType;
    if (withCalibration) {
      mCalibrationPanel = new SquarePage(*this, black);
      AppendPanel(mCalibrationPanel, true);
    }
    if (edit) {
      mCurvesPanel = new MCEditCurvesDiagram(*this, GetRefID());
      AppendPanel(mCurvesPanel, true);
    } else {
      AppendPanel(new MCShowCurvesDiagram(*this, GetRefID()), true);
    }
  }
};

class MCShowCurvesDiagramTest : public zttest::QuietTest {
 protected:
  MCShowCurvesDiagramTest() { guide = new CurvesGuide(); }
  ~MCShowCurvesDiagramTest() override {
    if (guide) guide->Delete();
  }

  MCEditCurvesDiagram& EditPage(bool withCalibration = false) {
    guide->Build(MCGuideColorimeter, withCalibration, true);
    return *guide->GetCurvesPanel();
  }
  void Send(long cmd, long data = 0, const std::string& text = std::string()) {
    zttest::GuideHost::Deliver(cmd, guide->GetRefID(), data, text);
  }
  std::vector<std::string> TextsOf(long cmd) const {
    std::vector<std::string> texts;
    for (const Message& m : host.SentOf(cmd)) texts.push_back(m.text);
    return texts;
  }
  // The sent curve of a channel as numbers.
  std::vector<double> SentCurve(int channel) const {
    std::vector<double> values;
    for (const Message& m : host.SentOf(MCSetCurve)) {
      if (m.data != channel) continue;
      values.clear();
      std::istringstream in(m.text);
      double v = 0;
      while (in >> v) values.push_back(v);
    }
    return values;
  }
  // Entry i of a channel of the card, 0 to 1.
  static double Card(int channel, int i) {
    return zttest::VideoCardTable()[static_cast<size_t>(channel * 256 + i)] / 65535.0;
  }

  zttest::GuideHost host;
  CurvesGuide* guide = nullptr;
};

TEST_F(MCShowCurvesDiagramTest, TheShowPageSendsTheCardsThreeCurvesOf52Values) {
  zttest::LoadCalibrationCurves();
  guide->Build(MCGuideFendral, false, false);
  host.ClearSent();
  guide->GetPanel(0)->Activate();
  const std::vector<Message> curves = host.SentOf(MCSetCurve);
  ASSERT_EQ(curves.size(), 3u);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(curves[static_cast<size_t>(c)].data, c);
    const std::string& text = curves[static_cast<size_t>(c)].text;
    // 52 values "%.5f " each: "0.00000 " opens it, a blank ends it.
    EXPECT_EQ(text.rfind("0.00000 ", 0), 0u) << text;
    EXPECT_EQ(text.back(), ' ');
    ASSERT_EQ(SentCurve(c).size(), 52u);
  }
  // Red ends at 250 / 255, blue at 1; the middle follows gamma 1.8 for red.
  EXPECT_NEAR(SentCurve(0).back(), 250.0 / 255, 1e-4);
  EXPECT_NEAR(SentCurve(2).back(), 1.0, 1e-5);
  EXPECT_NEAR(SentCurve(0)[17], 250.0 / 255 * std::pow(17.0 / 51, 1.8), 2e-3);
  EXPECT_TRUE(host.SentOf(MCCurvesEditValue).empty());
  EXPECT_TRUE(host.SentOf(MCCurvesEditChannel).empty());
}

TEST_F(MCShowCurvesDiagramTest, TheEditPageShowsCurvesChannelsAndFields) {
  MCEditCurvesDiagram& page = EditPage();
  host.ClearSent();
  page.Activate();
  EXPECT_EQ(host.SentOf(MCCurvesPanel).size(), 1u);
  EXPECT_EQ(host.SentOf(MCSetCurve).size(), 3u);
  EXPECT_EQ(TextsOf(MCCurvesEditChannel), (std::vector<std::string>{"1", "1", "1"}));
  EXPECT_EQ(TextsOf(MCCurvesEditValue), (std::vector<std::string>(5, "  0")));
}

// A field shows the value its ticked channels share; where they differ,
// the one furthest from 0, so that no field reads 0 while a ticked channel
// is corrected there.
TEST_F(MCShowCurvesDiagramTest, FieldsShowTheSharedValueOrTheOneFurthestFromZero) {
  struct Case {
    int red, green;
    const char* field;
  };
  for (const Case& c : {Case{10, 10, " 10"}, Case{10, 4, " 10"}, Case{4, -10, "-10"}, Case{0, 30, " 30"},
                        Case{-10, 10, "-10"}}) {
    guide->Delete();
    guide = new CurvesGuide();
    MCEditCurvesDiagram& page = EditPage();
    page.Activate();
    Send(MCCurvesEditChannel, 2, "0");  // blue off
    Send(MCCurvesEditChannel, 1, "0");  // red alone
    Send(MCCurvesEditValue, 2, std::to_string(c.red));
    Send(MCCurvesEditChannel, 0, "0");
    Send(MCCurvesEditChannel, 1, "1");  // green alone
    Send(MCCurvesEditValue, 2, std::to_string(c.green));
    host.ClearSent();
    Send(MCCurvesEditChannel, 0, "1");  // red and green
    ASSERT_EQ(TextsOf(MCCurvesEditValue).size(), 5u);
    EXPECT_EQ(TextsOf(MCCurvesEditValue)[2], c.field) << c.red << " " << c.green;
    EXPECT_EQ(page.GetOffsets()(0, 2), c.red);
    EXPECT_EQ(page.GetOffsets()(1, 2), c.green);
    EXPECT_EQ(page.GetOffsets()(2, 2), 0);
  }
}

// A typed value is what every ticked channel takes at the point: after
// blue alone at 20, red and blue ticked show 20, and 25 sets both to 25;
// 0 then leaves no correction behind, whatever was ticked before.
TEST_F(MCShowCurvesDiagramTest, ATypedValueIsWhatEveryTickedChannelTakes) {
  MCEditCurvesDiagram& page = EditPage();
  page.Activate();
  const std::vector<unsigned short> activation = zttest::VideoCardTable();
  Send(MCCurvesEditChannel, 0, "0");
  Send(MCCurvesEditChannel, 1, "0");
  Send(MCCurvesEditValue, 1, "20");
  host.ClearSent();
  Send(MCCurvesEditChannel, 0, "1");
  EXPECT_EQ(TextsOf(MCCurvesEditValue)[1], " 20");
  Send(MCCurvesEditValue, 1, "25");
  EXPECT_EQ(page.GetOffsets()(2, 1), 25);
  EXPECT_EQ(page.GetOffsets()(0, 1), 25);
  EXPECT_EQ(page.GetOffsets()(1, 1), 0);
  Send(MCCurvesEditChannel, 1, "1");
  Send(MCCurvesEditValue, 1, "0");
  EXPECT_FALSE(page.HasCorrection());
  EXPECT_EQ(zttest::VideoCardTable(), activation);
}

// With no channel ticked a value changes nothing: the field gets 0 back.
TEST_F(MCShowCurvesDiagramTest, AValueWithNoChannelTickedChangesNothing) {
  MCEditCurvesDiagram& page = EditPage();
  page.Activate();
  for (int c = 0; c < 3; ++c) Send(MCCurvesEditChannel, c, "0");
  host.ClearSent();
  Send(MCCurvesEditValue, 0, "30");
  EXPECT_FALSE(page.HasCorrection());
  EXPECT_EQ(TextsOf(MCCurvesEditValue), (std::vector<std::string>(5, "  0")));
  // A value that is no whole number of -100 to 100 changes nothing either.
  for (int c = 0; c < 3; ++c) Send(MCCurvesEditChannel, c, "1");
  for (const char* refused : {"25.5", "101", "-101", "abc", ""}) {
    Send(MCCurvesEditValue, 0, refused);
    EXPECT_FALSE(page.HasCorrection()) << refused;
  }
}

TEST_F(MCShowCurvesDiagramTest, MaskMessagesOutsideTheChannelsChangeNothingButResendTheFields) {
  MCEditCurvesDiagram& page = EditPage();
  page.Activate();
  host.ClearSent();
  Send(MCCurvesEditChannel, 3, "0");
  Send(MCCurvesEditChannel, -1, "0");
  EXPECT_EQ(page.GetChannelMask(), 7u);
  EXPECT_EQ(host.SentOf(MCCurvesEditValue).size(), 10u);
  Send(MCCurvesEditChannel, 1, "abc");  // no number: removed
  EXPECT_EQ(page.GetChannelMask(), 5u);
  Send(MCCurvesEditChannel, 1, "2");
  EXPECT_EQ(page.GetChannelMask(), 7u);
}

TEST_F(MCShowCurvesDiagramTest, AnEditPointOutsideTheFiveDoesNothing) {
  MCEditCurvesDiagram& page = EditPage();
  page.Activate();
  const std::vector<unsigned short> before = zttest::VideoCardTable();
  host.ClearSent();
  Send(MCCurvesEditValue, 5, "40");
  Send(MCCurvesEditValue, -1, "40");
  EXPECT_TRUE(host.Sent().empty());
  EXPECT_EQ(zttest::VideoCardTable(), before);
  for (int c = 0; c < 3; ++c) {
    for (int p = 0; p < 5; ++p) EXPECT_EQ(page.GetOffsets()(c, p), 0);
  }
}

// Offsets in 255ths of the tone axis: +26 at the third point (3/5 along
// it) gives the tone there what the table gives 26 steps further on; on the
// linear card that lifts it by 26 / 255. The other channels and the ends
// stay.
TEST_F(MCShowCurvesDiagramTest, AnEditPreviewsTheBentCurvesInTheCard) {
  MCEditCurvesDiagram& page = EditPage();
  page.Activate();
  Send(MCCurvesEditChannel, 1, "0");
  Send(MCCurvesEditChannel, 2, "0");
  host.ClearSent();
  Send(MCCurvesEditValue, 2, "26");
  EXPECT_NEAR(Card(0, 0), 0, 1e-6);
  EXPECT_NEAR(Card(0, 255), 1, 1e-6);
  EXPECT_NEAR(Card(0, 153), (153 + 26) / 255.0, 1e-4);
  EXPECT_NEAR(Card(1, 128), 128 / 255.0, 1e-4);
  EXPECT_NEAR(Card(2, 64), 64 / 255.0, 1e-4);
  // The page resends the curves as they are now in the card.
  ASSERT_EQ(SentCurve(0).size(), 52u);
  EXPECT_GT(SentCurve(0)[31], SentCurve(1)[31] + 0.09);
  EXPECT_EQ(page.GetOffsets()(0, 2), 26);
}

// White +50 makes the lightest tones one level in the card: the line says
// which, once; a change elsewhere that leaves them so says nothing again, a
// larger raise names the wider range, and a lowering nothing.
TEST_F(MCShowCurvesDiagramTest, AFinetuningThatFlattensTonesSaysWhich) {
  MCEditCurvesDiagram& page = EditPage();
  page.Activate();
  const auto said = [&](long point, const char* value) {
    host.ClearSent();
    Send(MCCurvesEditValue, point, value);
    return TextsOf(ZtInfoBox);
  };
  const std::vector<std::string> white50 = said(4, "50");
  ASSERT_EQ(white50.size(), 1u);
  EXPECT_NE(white50[0].find("tones 230 to 255 (of 0 to 255) one level"), std::string::npos) << white50[0];
  EXPECT_NEAR(Card(0, 230), Card(0, 255), 1e-9);
  EXPECT_TRUE(said(1, "5").empty());
  const std::vector<std::string> white100 = said(4, "100");
  ASSERT_EQ(white100.size(), 1u);
  EXPECT_NE(white100[0].find("tones 222 to 255"), std::string::npos) << white100[0];
  EXPECT_TRUE(said(4, "-10").empty());
  EXPECT_TRUE(said(1, "0").empty());
}

TEST_F(MCShowCurvesDiagramTest, ResetClearsTheFieldsAndLoadsTheActivationTableExactly) {
  zttest::LoadCalibrationCurves();
  MCEditCurvesDiagram& page = EditPage();
  page.Activate();
  const std::vector<unsigned short> activation = zttest::VideoCardTable();
  Send(MCCurvesEditValue, 0, "10");
  Send(MCCurvesEditValue, 3, "-30");
  EXPECT_NE(zttest::VideoCardTable(), activation);
  host.ClearSent();
  Send(MCCurvesEditReset);
  EXPECT_EQ(TextsOf(MCCurvesEditValue), (std::vector<std::string>(5, "  0")));
  EXPECT_EQ(host.SentOf(MCSetCurve).size(), 3u);
  EXPECT_EQ(zttest::VideoCardTable(), activation);
  // Edits start again from 0.
  Send(MCCurvesEditValue, 0, "10");
  EXPECT_EQ(page.GetOffsets()(0, 0), 10);
}

// One channel of a card table.
std::vector<unsigned short> ChannelOf(const std::vector<unsigned short>& table, int channel) {
  const auto first = table.begin() + channel * 256;
  return std::vector<unsigned short>(first, first + 256);
}

// Where a card table falls: "channel c: entry i-1 → entry i" for the first
// entry below its predecessor, empty when every channel is non-decreasing.
std::string FirstFall(const std::vector<unsigned short>& table) {
  for (int c = 0; c < 3; ++c) {
    const std::vector<unsigned short> curve = ChannelOf(table, c);
    for (size_t i = 1; i < curve.size(); ++i) {
      if (curve[i] < curve[i - 1]) {
        return "channel " + std::to_string(c) + ": " + std::to_string(curve[i - 1]) + " at " +
               std::to_string(i - 1) + ", " + std::to_string(curve[i]) + " at " + std::to_string(i);
      }
    }
  }
  return std::string();
}

// After a calibration (black at 0, or lifted), any shift of the five points
// on any choice of channels leaves in the card: each channel's black as the
// table found at activation had it, every channel non-decreasing, the
// channels not ticked untouched; and the points set back to 0 load the
// activation table again.
TEST_F(MCShowCurvesDiagramTest, EveryShiftKeepsBlackAndEveryChannelNonDecreasingInTheCard) {
  struct Case {
    std::vector<std::string> points;  // the five fields' values
    bool bends;                       // the ticked channels change
  };
  std::vector<Case> cases;
  for (int p = 0; p < 5; ++p) {
    for (const char* shift : {"50", "10", "-50", "-100", "100"}) {
      std::vector<std::string> points(5, "0");
      points[static_cast<size_t>(p)] = shift;
      // A raise at the white end moves the highlights below white up.
      cases.push_back({points, true});
    }
  }
  cases.push_back({{"100", "-100", "100", "-100", "100"}, true});
  cases.push_back({{"-100", "100", "-100", "100", "-100"}, true});
  cases.push_back({{"100", "0", "0", "0", "-100"}, true});
  for (const double black : {0.0, 0.06}) {
    for (const unsigned mask : {7u, 1u, 6u}) {
      guide->Delete();
      guide = new CurvesGuide();
      guide->Build(MCGuideColorimeter, true, true, black);
      guide->GetCalibrator().SetValid(true);
      guide->DoCalibration();
      MCEditCurvesDiagram& page = *guide->GetCurvesPanel();
      page.Activate();
      for (int c = 0; c < 3; ++c) Send(MCCurvesEditChannel, c, (mask >> c) & 1 ? "1" : "0");
      const std::vector<unsigned short> activation = zttest::VideoCardTable();
      ASSERT_EQ(activation[0], static_cast<unsigned short>(std::lround(black * 65535)));
      for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "black " << black << ", channels " << mask << ", points " << k.points[0] << " "
                     << k.points[1] << " " << k.points[2] << " " << k.points[3] << " " << k.points[4]);
        for (int p = 0; p < 5; ++p) Send(MCCurvesEditValue, p, k.points[static_cast<size_t>(p)]);
        const std::vector<unsigned short> card = zttest::VideoCardTable();
        for (int c = 0; c < 3; ++c) {
          EXPECT_EQ(card[static_cast<size_t>(c * 256)], activation[static_cast<size_t>(c * 256)])
              << "channel " << c;
          if (!((mask >> c) & 1)) {
            EXPECT_EQ(ChannelOf(card, c), ChannelOf(activation, c)) << "channel " << c;
          } else if (k.bends) {
            EXPECT_NE(ChannelOf(card, c), ChannelOf(activation, c)) << "channel " << c;
          }
        }
        EXPECT_EQ(FirstFall(card), "");
        for (int p = 0; p < 5; ++p) Send(MCCurvesEditValue, p, "0");
        EXPECT_EQ(zttest::VideoCardTable(), activation);
      }
    }
  }
}

// A lowering at a point gives the tone there what the table gives that many
// steps below: on the linear card, the shift in 255ths of full output.
TEST_F(MCShowCurvesDiagramTest, AShiftLiftsItsPointByItsValue) {
  zttest::LoadVideoCardTable(0, -1);
  MCEditCurvesDiagram& page = EditPage();
  page.Activate();
  for (int p = 0; p < 5; ++p) {
    Send(MCCurvesEditValue, p, "-26");
    const int entry = 51 * (p + 1);
    EXPECT_NEAR(Card(1, entry), (entry - 26) / 255.0, 1e-4) << p;
    Send(MCCurvesEditValue, p, "0");
  }
}

// A shift at one point moves the tones between its two neighbouring points
// (black for the first) in its own direction, by its value at the point,
// and no tone anywhere the other way; tones beyond the neighbours keep
// their entries. The card starts linear, as a calibration of a display near
// its target leaves it, so no shift here needs the table flattened to keep
// it rising.
TEST_F(MCShowCurvesDiagramTest, AShiftMovesOnlyTheTonesUpToItsNeighboursInItsOwnDirection) {
  zttest::LoadVideoCardTable(0, -1);
  MCEditCurvesDiagram& page = EditPage();
  page.Activate();
  const std::vector<unsigned short> calibrated = zttest::VideoCardTable();
  for (int p = 0; p < 5; ++p) {
    for (const int shift : {50, 30, 5, -30, -50}) {
      SCOPED_TRACE(::testing::Message() << "point " << p << ", shift " << shift);
      Send(MCCurvesEditValue, p, std::to_string(shift));
      const std::vector<unsigned short> card = zttest::VideoCardTable();
      const int point = 51 * (p + 1);
      for (int c = 0; c < 3; ++c) {
        for (int i = 0; i < 256; ++i) {
          const size_t at = static_cast<size_t>(c * 256 + i);
          const int moved = card[at] - calibrated[at];
          if (i <= point - 51 || i >= point + 51) {
            ASSERT_EQ(moved, 0) << "channel " << c << ", entry " << i;
          } else {
            ASSERT_GE(moved * shift, 0) << "channel " << c << ", entry " << i << " moved " << moved;
          }
        }
        // At the point itself the tone moves by the shift, within full
        // output and black.
        const size_t at = static_cast<size_t>(c * 256 + point);
        const double expected = std::clamp(calibrated[at] + shift * 257.0, 0.0, 65535.0) - calibrated[at];
        EXPECT_NEAR(card[at] - calibrated[at], expected, 2) << "channel " << c;
      }
      Send(MCCurvesEditValue, p, "0");
    }
  }
}

// Without a calibration of the guide the card's table is the base. The
// preview stays in the card when the page is left; the next visit starts
// from the same base, so the correction is never added twice. A table that
// something else loaded meanwhile is the next base.
TEST_F(MCShowCurvesDiagramTest, WithoutACalibrationASecondVisitDoesNotAddTheCorrectionTwice) {
  zttest::LoadCalibrationCurves();
  MCEditCurvesDiagram& page = EditPage();
  page.Activate();
  const std::vector<unsigned short> activation = zttest::VideoCardTable();
  Send(MCCurvesEditValue, 2, "26");
  const std::vector<unsigned short> previewed = zttest::VideoCardTable();
  ASSERT_NE(previewed, activation);
  page.DeActivate();
  EXPECT_EQ(zttest::VideoCardTable(), previewed);
  page.Activate();
  Send(MCCurvesEditValue, 2, "26");
  EXPECT_EQ(zttest::VideoCardTable(), previewed);
  Send(MCCurvesEditReset);
  EXPECT_EQ(zttest::VideoCardTable(), activation);

  Send(MCCurvesEditValue, 2, "26");
  page.DeActivate();
  zttest::LoadVideoCardTable(0, -1);
  const std::vector<unsigned short> identity = zttest::VideoCardTable();
  page.Activate();
  Send(MCCurvesEditValue, 2, "0");
  EXPECT_EQ(zttest::VideoCardTable(), identity);
}

TEST_F(MCShowCurvesDiagramTest, EditCalibrationWithoutOffsetsLeavesTheCurvesAsGiven) {
  MCEditCurvesDiagram& page = EditPage();
  ZtColorLinearization curves(ZtSpace::RGB);
  curves.GetCurve(1).SetCurve(2.2);
  const ZtString before = curves.GetString("%.9f");
  page.EditCalibration(curves);
  EXPECT_EQ(std::string(curves.GetString("%.9f").c_str()), std::string(before.c_str()));
}

TEST_F(MCShowCurvesDiagramTest, EditCalibrationMovesAlongTheResampledCurves) {
  MCEditCurvesDiagram& page = EditPage();
  page.Activate();
  Send(MCCurvesEditChannel, 0, "0");
  Send(MCCurvesEditChannel, 2, "0");
  Send(MCCurvesEditValue, 4, "-51");  // green's white takes the curve's value at 0.8
  ZtColorLinearization curves(ZtSpace::RGB);
  curves.GetCurve(1).SetCurve(2.0);
  page.EditCalibration(curves);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(curves.GetCurve(c).GetInterpolationCurve().GetDim(), 256);
  EXPECT_NEAR(curves.GetCurve(1).Linearize(1.0), 0.64, 1e-4);
  EXPECT_NEAR(curves.GetCurve(1).Linearize(0.0), 0.0, 1e-9);
  EXPECT_NEAR(curves.GetCurve(0).Linearize(0.5), 0.5, 1e-9);
}

// The guide keeps the correction: every calibration it loads carries it,
// and the base is the guide's calibration without it, so a second visit
// does not add the offsets twice.
TEST_F(MCShowCurvesDiagramTest, TheGuidesCalibrationCarriesTheCorrectionOnceAcrossVisits) {
  MCEditCurvesDiagram& page = EditPage(true);
  guide->GetCalibrator().SetValid(true);
  guide->DoCalibration();
  page.Activate();
  // The base is the guide's square curves, not the card's identity.
  EXPECT_NEAR(page.GetBaseCurves().GetCurve(0).Linearize(0.5), 0.25, 1e-3);
  Send(MCCurvesEditValue, 2, "26");
  const double previewed = Card(1, 153);
  EXPECT_NEAR(previewed, std::pow((153 + 26) / 255.0, 2), 2e-3);
  page.DeActivate();
  EXPECT_NEAR(Card(1, 153), previewed, 1e-6);
  // Second visit: the same preview, not the offsets twice.
  page.Activate();
  Send(MCCurvesEditValue, 2, "26");
  EXPECT_NEAR(Card(1, 153), previewed, 1e-6);
  Send(MCCurvesEditValue, 2, "0");
  EXPECT_NEAR(Card(1, 153), 0.36, 1e-4);
  // Any later load of the guide's calibration carries the correction.
  Send(MCCurvesEditValue, 2, "26");
  zttest::LoadVideoCardTable(0, -1);
  guide->DoCalibration();
  EXPECT_NEAR(Card(1, 153), previewed, 1e-6);
}

// A guide of type 10002 runs its iterative calibration on the Virtual
// Device, then the curves page bends it: the guide loads the calibration with
// the correction when the page is left, and a second visit adds nothing.
TEST_F(MCShowCurvesDiagramTest, AGuideOfType10002LoadsItsCalibrationWithTheCorrection) {
  guide->Delete();
  guide = nullptr;
  MCGuide* real = mcguide_test::CalibratedGuide(host);
  ASSERT_NE(real, nullptr);  // one successful run, with a valid calibrator
  const long id = real->GetRefID();
  ASSERT_NE(real->GetCurvesPanel(), nullptr);
  const std::vector<unsigned short> calibrated = zttest::VideoCardTable();
  // The guide's calibration loads without the placeholder's "ZtUndefProc".
  EXPECT_NO_THROW(real->DoCalibration());
  const std::vector<unsigned short> reloaded = zttest::VideoCardTable();
  int most = 0;
  for (size_t i = 0; i < reloaded.size(); ++i) most = std::max(most, std::abs(reloaded[i] - calibrated[i]));
  EXPECT_LE(most, 1);  // the upload and the reload round alike, within one step

  zttest::GuideHost::Deliver(MCGoToPanel, id, MCCurvesPanel);
  ASSERT_EQ(real->GetPanel(real->GetCurrentPanel())->GetOpenCmd(), MCCurvesPanel);
  zttest::GuideHost::Deliver(MCCurvesEditValue, id, 2, "26");
  const std::vector<unsigned short> previewed = zttest::VideoCardTable();
  // The third point lies 3/5 along the tone axis, at entry 153: it takes
  // what the calibration gives at entry 179.
  const auto entry = [](const std::vector<unsigned short>& t, int c, int i) {
    return t[static_cast<size_t>(c * 256 + i)] / 65535.0;
  };
  const auto third = [&](const std::vector<unsigned short>& t, int c) { return entry(t, c, 153); };
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(third(previewed, c), entry(calibrated, c, 179), 2e-4) << c;
  // Leaving: the guide's calibration with the correction, as previewed.
  zttest::GuideHost::Deliver(MCNextPanel, id);
  ASSERT_NE(real->GetPanel(real->GetCurrentPanel())->GetOpenCmd(), MCCurvesPanel);
  for (size_t i = 0; i < previewed.size(); ++i)
    ASSERT_NEAR(zttest::VideoCardTable()[i], previewed[i], 1) << i;
  // A second visit and the same edit: still one correction.
  zttest::GuideHost::Deliver(MCGoToPanel, id, MCCurvesPanel);
  zttest::GuideHost::Deliver(MCCurvesEditValue, id, 2, "26");
  zttest::GuideHost::Deliver(MCNextPanel, id);
  const std::vector<unsigned short> again = zttest::VideoCardTable();
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(third(again, c), third(previewed, c), 2e-5) << c;
  // +50 at the first point: black stays where the calibration put it and
  // every channel still rises.
  zttest::GuideHost::Deliver(MCGoToPanel, id, MCCurvesPanel);
  zttest::GuideHost::Deliver(MCCurvesEditValue, id, 0, "50");
  const std::vector<unsigned short> raised = zttest::VideoCardTable();
  for (int c = 0; c < 3; ++c)
    EXPECT_EQ(raised[static_cast<size_t>(c * 256)], calibrated[static_cast<size_t>(c * 256)]);
  EXPECT_EQ(FirstFall(raised), "");
  // It raises the shadows and nothing else: no tone falls below the table
  // before it, and from the second point (entry 102) on every entry stays,
  // mid-greys and highlights alike.
  for (int c = 0; c < 3; ++c) {
    for (int i = 1; i < 256; ++i) {
      const size_t at = static_cast<size_t>(c * 256 + i);
      if (i >= 102) {
        ASSERT_NEAR(raised[at], again[at], 1) << "channel " << c << ", entry " << i;
      } else {
        ASSERT_GE(raised[at] + 1, again[at]) << "channel " << c << ", entry " << i;
      }
    }
  }
  real->Close();
}

}  // namespace mcshowcurvesdiagram_test
