// The colour calculator's library side, with the GUI recorded; lcms2 and
// python3's colorsys check the conversions it shows.

#include "ZtAppClasses/ZtAppColorCalcWindow.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstdio>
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

// The calculator's RGB is its own, not the display's: what it says of it
// names the primaries the calculator converts 255 0 0, 0 255 0 and 0 0 255
// into (their chromaticities as lcms2 reads the XYZ shown, relative to
// D50), and the gamma that makes half of 255 a quarter of the white.
TEST_F(ColorCalcTest, TheRGBItUsesIsNamedByItsPrimariesAndGamma) {
  const std::string said = ZtAppColorCalcWindow::RGBPrimariesText().c_str();
  const struct {
    const char* name;
    const char* rgb;
  } primaries[] = {{"red", "255 0 0"}, {"green", "0 255 0"}, {"blue", "0 0 255"}};
  for (const auto& primary : primaries) {
    gui.Clear();
    Deliver(ZtColorCalculatorStr, static_cast<long>(ZtSpace::RGB), primary.rgb);
    const std::vector<double> xyz = zttest::NumbersIn(Shown(gui).at(ZtSpace::XYZ));
    ASSERT_EQ(xyz.size(), 3u);
    const cmsCIEXYZ measured{xyz[0], xyz[1], xyz[2]};
    cmsCIExyY xyY;
    cmsXYZ2xyY(&xyY, &measured);
    char expected[64];
    std::snprintf(expected, sizeof expected, "%s x %.3f y %.3f", primary.name, xyY.x, xyY.y);
    EXPECT_NE(said.find(expected), std::string::npos) << expected << " in: " << said;
  }
  gui.Clear();
  Deliver(ZtColorCalculatorStr, static_cast<long>(ZtSpace::RGB), "127.5 127.5 127.5");
  const std::vector<double> gray = zttest::NumbersIn(Shown(gui).at(ZtSpace::XYZ));
  ASSERT_EQ(gray.size(), 3u);
  EXPECT_NEAR(gray[1], 25.0, 0.05) << "half of 255 is a quarter of the white's 100";
  EXPECT_NE(said.find("white D50, gamma 2.0"), std::string::npos) << said;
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

struct Typed {
  unsigned long space;
  const char* text;
};

// A typed text that names no colour of its space (a number missing or
// extra, a word that is no number, a value outside the space's range, a
// chromaticity outside the spectral locus): every other space is sent
// empty, no error is logged, and the next colour shows as usual.
TEST_F(ColorCalcTest, ATextThatNamesNoColourLeavesEverySpaceEmptyAndLogsNothing) {
  const Typed cases[] = {
      {ZtSpace::Lab, "50 0"},         {ZtSpace::XYZ, "1 2"},         {ZtSpace::XYZ, "abc"},
      {ZtSpace::XYZ, "1 2 3 4"},      {ZtSpace::XYZ, "-1 2 3"},      {ZtSpace::XYZ, "1e999 1 1"},
      {ZtSpace::XYZ, "0 10 0"},       {ZtSpace::Yxy, "100 0.9 0.9"}, {ZtSpace::Yxy, "-1 0.3 0.3"},
      {ZtSpace::Yxy, "100 0.1 0.1"},  {ZtSpace::RGB, "300 0 0"},     {ZtSpace::RGB, "0 -1 0"},
      {ZtSpace::RGB, "1 2 x"},        {ZtSpace::Kelvin, "999"},      {ZtSpace::Kelvin, "30001"},
      {ZtSpace::Kelvin, "6500 7000"}, {ZtSpace::Kelvin, ""},
  };
  for (const Typed& c : cases) {
    SCOPED_TRACE(std::string(ZtColorType::GetName(c.space).c_str()) + " " + c.text);
    gui.Clear();
    const zttest::DebugCapture log;
    Deliver(ZtColorCalculatorStr, static_cast<long>(c.space), c.text);
    EXPECT_EQ(ZtAppColorCalcWindow::TypedColour(c.space, c.text).GetDim(), 0);
    auto spaces = gui.SentOf(ZtColorCalculatorStr);
    ASSERT_EQ(spaces.size(), 10u);
    for (const auto& m : spaces) EXPECT_EQ(m.text, "") << ZtColorType::GetName(m.data).c_str();
    EXPECT_EQ(log.Text().find("Error"), std::string::npos) << log.Text();
    gui.Clear();
    Deliver(ZtColorCalculatorStr, static_cast<long>(ZtSpace::Lab), "50 0 0");
    spaces = gui.SentOf(ZtColorCalculatorStr);
    ASSERT_EQ(spaces.size(), 10u);
    for (const auto& m : spaces) EXPECT_NE(m.text, "") << ZtColorType::GetName(m.data).c_str();
  }
}

// The ends of each field's range and black are colours; a saturated colour
// has no colour temperature, which shows empty without an error logged.
TEST_F(ColorCalcTest, TheEndsOfEachRangeAreColours) {
  const Typed cases[] = {
      {ZtSpace::RGB, "0 0 0"},         {ZtSpace::RGB, "255 255 255"},     {ZtSpace::RGB, " 0 255  0 "},
      {ZtSpace::XYZ, "0 0 0"},         {ZtSpace::XYZ, "95.05 100 108.9"}, {ZtSpace::Yxy, "0 0.3127 0.329"},
      {ZtSpace::Yxy, "100 0.64 0.33"}, {ZtSpace::Kelvin, "1000"},         {ZtSpace::Kelvin, "30000"},
  };
  for (const Typed& c : cases) {
    SCOPED_TRACE(std::string(ZtColorType::GetName(c.space).c_str()) + " " + c.text);
    EXPECT_EQ(ZtAppColorCalcWindow::TypedColour(c.space, c.text).GetDim(), ZtColorType::GetDim(c.space));
    gui.Clear();
    const zttest::DebugCapture log;
    Deliver(ZtColorCalculatorStr, static_cast<long>(c.space), c.text);
    const auto shown = Shown(gui);
    EXPECT_NE(shown.at(ZtSpace::Lab), "");
    EXPECT_EQ(log.Text().find("Error"), std::string::npos) << log.Text();
  }
}

// A colour temperature is the white of a black body or daylight: a
// saturated colour, whose chromaticity no such white comes near, has none
// and shows none (not 0.00); a colour with one shows how far it lies from
// the temperature's own white (ΔE*ab), so that a green is not taken for a
// white of 6064 K.
TEST_F(ColorCalcTest, ASaturatedColourShowsNoColourTemperature) {
  const struct {
    unsigned long space;
    const char* text;
    bool hasKelvin;
  } cases[] = {
      {ZtSpace::RGB, "255 0 0", false},       {ZtSpace::RGB, "0 0 255", false},
      {ZtSpace::Yxy, "100 0.64 0.33", false}, {ZtSpace::Yxy, "50 0.3 0.6", true},
      {ZtSpace::RGB, "0 255 0", true},        {ZtSpace::Yxy, "100 0.3127 0.329", true},
      {ZtSpace::RGB, "255 255 255", true},    {ZtSpace::XYZ, "95.05 100 108.9", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(ZtColorType::GetName(c.space).c_str()) + " " + c.text);
    gui.Clear();
    const zttest::DebugCapture log;
    Deliver(ZtColorCalculatorStr, static_cast<long>(c.space), c.text);
    const std::string kelvin = Shown(gui).at(ZtSpace::Kelvin);
    EXPECT_EQ(log.Text().find("Error"), std::string::npos) << log.Text();
    if (!c.hasKelvin) {
      EXPECT_EQ(kelvin, "");
      continue;
    }
    ASSERT_FALSE(kelvin.empty());
    EXPECT_GT(std::stod(kelvin), 1000) << kelvin;
    const size_t note = kelvin.find(" (");
    ASSERT_NE(note, std::string::npos) << kelvin;
    EXPECT_GE(std::stod(kelvin.substr(note + 2)), 0) << kelvin;
    EXPECT_TRUE(kelvin.ends_with(" dE)")) << kelvin;
  }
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
