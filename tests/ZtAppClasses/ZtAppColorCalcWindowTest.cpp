// The colour calculator's library side, with the GUI recorded; lcms2 and
// python3's colorsys check the conversions it shows.

#include "ZtAppClasses/ZtAppColorCalcWindow.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <map>
#include <string>
#include <vector>

#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "support/ZtTestKit.h"
#include "support/ZtUIRecorder.h"

namespace ztappcolorcalcwindow_test {

constexpr long kGuiId = 77;

// The last text of every space, by its code.
std::map<unsigned long, std::string> Shown(const zttest::UIRecorder& gui) {
  std::map<unsigned long, std::string> shown;
  for (const auto& m : gui.SentOf(ZtColorCalculatorStr)) shown[static_cast<unsigned long>(m.data)] = m.text;
  return shown;
}

void ExpectValues(const std::string& text, const std::vector<double>& expected, double tolerance) {
  const std::vector<double> values = zttest::NumbersIn(text);
  ASSERT_GE(values.size(), expected.size()) << text;
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(values[i], expected[i], tolerance) << text << " #" << i;
}

cmsCIEXYZ White(const ZtVector& xyz) {
  return cmsCIEXYZ{xyz[0] / 100.0, xyz[1] / 100.0, xyz[2] / 100.0};
}

class ColorCalcTest : public zttest::QuietTest {
 protected:
  ColorCalcTest() : calc(new ZtAppColorCalcWindow(kGuiId)) {}
  ~ColorCalcTest() override {
    if (calc->IsRegistered()) calc->Delete();
  }
  static void Deliver(long cmd, long data, const std::string& text) {
    ZtCommObject::ProcessObjectList(ZtMessage(cmd, kGuiId, data, ZtString(text.c_str())));
  }
  zttest::UIRecorder gui;
  ZtAppColorCalcWindow* calc;
};

TEST_F(ColorCalcTest, InitOpensTheWindowOffersTheWhitesAndShowsD50) {
  calc->Init();
  const auto opens = gui.SentOf(ZtColorCalculator);
  ASSERT_EQ(opens.size(), 1u);
  EXPECT_EQ(opens[0].target, 0);
  EXPECT_EQ(opens[0].data, kGuiId);
  const auto whites = gui.SentOf(ZtColorCalculatorWhiteBase);
  ASSERT_EQ(whites.size(), 5u);
  EXPECT_EQ(whites[0].text, "D50");
  const char* names[] = {" D50", " D65", " A", " Uniform"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(whites[i + 1].data, i);
    EXPECT_TRUE(whites[i + 1].text.ends_with(names[i])) << whites[i + 1].text;
  }
  EXPECT_EQ(whites[2].text, std::string(D65XYZ().GetString("%7.2f ").c_str()) + " D65");
  EXPECT_EQ(whites[4].text, " 100.00  100.00  100.00 Uniform");
  const auto spaces = gui.SentOf(ZtColorCalculatorStr);
  ASSERT_EQ(spaces.size(), 11u);
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(static_cast<unsigned long>(spaces[i].data), ZtAppColorCalcWindow::kSpaces[i]);
    EXPECT_EQ(spaces[i].target, kGuiId);
  }
  EXPECT_EQ(spaces[1].text, "  96.42  100.00   82.49");
}

// A typed Lab colour: every other space is sent, Lab is not echoed; XYZ,
// LCh and xyY are lcms2's.
TEST_F(ColorCalcTest, TypedLabIsNotEchoedAndConvertsAsLcms2Does) {
  Deliver(ZtColorCalculatorStr, static_cast<long>(ZtSpace::Lab), "50 20 -30");
  const auto spaces = gui.SentOf(ZtColorCalculatorStr);
  ASSERT_EQ(spaces.size(), 10u);
  for (const auto& m : spaces) EXPECT_NE(static_cast<unsigned long>(m.data), ZtSpace::Lab);
  const auto shown = Shown(gui);
  const cmsCIEXYZ white = White(calc->GetColorTrafo().GetRefXYZ());
  const cmsCIELab lab{50, 20, -30};
  cmsCIEXYZ xyz;
  cmsLab2XYZ(&white, &xyz, &lab);
  ExpectValues(shown.at(ZtSpace::XYZ), {xyz.X * 100, xyz.Y * 100, xyz.Z * 100}, 0.01);
  cmsCIELCh lch;
  cmsLab2LCh(&lch, &lab);
  ExpectValues(shown.at(ZtSpace::LCh), {lch.L, lch.C, lch.h}, 0.01);
  cmsCIExyY xyY;
  cmsXYZ2xyY(&xyY, &xyz);
  ExpectValues(shown.at(ZtSpace::Yxy), {xyY.Y * 100, xyY.x, xyY.y}, 0.005);
}

// A measurement: all eleven spaces; Lab, LCh and xyY are lcms2's.
TEST_F(ColorCalcTest, AMeasuredColourShowsAllElevenSpaces) {
  calc->SetColor(ZtVector(3, ZtSpace::XYZ, 30.0, 25.0, 10.0));
  const auto spaces = gui.SentOf(ZtColorCalculatorStr);
  ASSERT_EQ(spaces.size(), 11u);
  const auto shown = Shown(gui);
  const cmsCIEXYZ white = White(calc->GetColorTrafo().GetRefXYZ());
  const cmsCIEXYZ xyz{0.30, 0.25, 0.10};
  cmsCIELab lab;
  cmsXYZ2Lab(&white, &lab, &xyz);
  ExpectValues(shown.at(ZtSpace::Lab), {lab.L, lab.a, lab.b}, 0.01);
  cmsCIELCh lch;
  cmsLab2LCh(&lch, &lab);
  ExpectValues(shown.at(ZtSpace::LCh), {lch.L, lch.C, lch.h}, 0.01);
  cmsCIExyY xyY;
  cmsXYZ2xyY(&xyY, &xyz);
  ExpectValues(shown.at(ZtSpace::Yxy), {25.0, xyY.x, xyY.y}, 0.0001);
  EXPECT_TRUE(shown.at(ZtSpace::Kelvin).ends_with(" dE)")) << shown.at(ZtSpace::Kelvin);
}

// HSV and HLS of a typed RGB colour are those of python3's colorsys (hue in
// degrees, the others in per cent).
TEST_F(ColorCalcTest, HsvAndHlsAsColorsys) {
  if (!zttest::HaveTool("python3")) ZT_SKIP_WITHOUT_TOOL() << "python3 is not installed";
  Deliver(ZtColorCalculatorStr, static_cast<long>(ZtSpace::RGB), "200 120 40");
  const auto shown = Shown(gui);
  EXPECT_EQ(shown.count(ZtSpace::RGB), 0u);
  const zttest::ToolResult py = zttest::RunTool({"python3", "-c",
                                                 "import colorsys\n"
                                                 "h,s,v=colorsys.rgb_to_hsv(200/255,120/255,40/255)\n"
                                                 "H,L,S=colorsys.rgb_to_hls(200/255,120/255,40/255)\n"
                                                 "print(h*360,s*100,v*100,H*360,L*100,S*100)\n"},
                                                "", 30);
  ASSERT_TRUE(py.started && py.exitCode == 0);
  const std::vector<double> expected = zttest::NumbersIn(py.out);
  ASSERT_EQ(expected.size(), 6u);
  ExpectValues(shown.at(ZtSpace::HSV), {expected[0], expected[1], expected[2]}, 0.01);
  ExpectValues(shown.at(ZtSpace::HLS), {expected[3], expected[4], expected[5]}, 0.01);
}

// The white choice: a choice's text as the GUI got it, three numbers, or
// anything else (D50). The white-based spaces follow the new white.
TEST_F(ColorCalcTest, WhiteChoices) {
  calc->Init();
  std::vector<std::string> choices;
  for (const auto& m : gui.SentOf(ZtColorCalculatorWhiteBase)) choices.push_back(m.text);
  const ZtVector d50 = calc->GetColorTrafo().GetRefXYZ();
  struct Case {
    std::string text;
    std::vector<double> white;
  } cases[] = {{choices[2], {D65XYZ()[0], 100, D65XYZ()[2]}},
               {choices[3], {AXYZ()[0], 100, AXYZ()[2]}},
               {choices[4], {100, 100, 100}},
               {"90 100 110", {90, 100, 110}},
               {"1 2", {d50[0], d50[1], d50[2]}},
               {"bright", {d50[0], d50[1], d50[2]}},
               {choices[1], {d50[0], d50[1], d50[2]}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Deliver(ZtColorCalculatorWhiteBase, 0, "D65");
    gui.Clear();
    Deliver(ZtColorCalculatorWhiteBase, 0, c.text);
    const ZtVector white = calc->GetColorTrafo().GetRefXYZ();
    ASSERT_EQ(white.GetDim(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(white[i], c.white[i], 0.5);
    EXPECT_EQ(gui.SentOf(ZtColorCalculatorStr).size(), 11u);
    // D50 XYZ relative to this white, as lcms2 computes it.
    const cmsCIEXYZ w = White(white);
    const cmsCIEXYZ xyz = White(calc->GetColor());
    cmsCIELab lab;
    cmsXYZ2Lab(&w, &lab, &xyz);
    ExpectValues(Shown(gui).at(ZtSpace::Lab), {lab.L, lab.a, lab.b}, 0.01);
  }
}

// A colour that cannot be converted (two values for Lab): every space is
// sent, empty; the next colour shows as usual.
TEST_F(ColorCalcTest, AnUnconvertibleColourIsSentEmpty) {
  Deliver(ZtColorCalculatorStr, static_cast<long>(ZtSpace::Lab), "50 0");
  auto spaces = gui.SentOf(ZtColorCalculatorStr);
  ASSERT_EQ(spaces.size(), 10u);
  for (const auto& m : spaces) EXPECT_EQ(m.text, "") << ZtColorType::GetName(m.data).c_str();
  gui.Clear();
  Deliver(ZtColorCalculatorStr, static_cast<long>(ZtSpace::Lab), "50 0 0");
  spaces = gui.SentOf(ZtColorCalculatorStr);
  ASSERT_EQ(spaces.size(), 10u);
  for (const auto& m : spaces) EXPECT_NE(m.text, "") << ZtColorType::GetName(m.data).c_str();
}

TEST_F(ColorCalcTest, CloseTellsTheGuiAndReleasesTheCalculator) {
  calc->NewRef();
  Deliver(ZtClose, 0, "");
  const auto closes = gui.SentOf(ZtClose);
  ASSERT_EQ(closes.size(), 1u);
  EXPECT_EQ(closes[0].target, kGuiId);
  EXPECT_EQ(calc->RefCount(), 1);
}

}  // namespace ztappcolorcalcwindow_test
