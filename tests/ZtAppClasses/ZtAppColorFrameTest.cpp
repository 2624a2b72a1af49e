// The colour frame's patch text and strip messages, with the GUI recorded;
// python3's struct packing checks the hexadecimal text.

#include "ZtAppClasses/ZtAppColorFrame.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtICC/ZtICCProfileServices.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "support/ZtSimulatedDisplays.h"
#include "support/ZtTestKit.h"
#include "support/ZtUIRecorder.h"

namespace ztappcolorframe_test {

const char kSRGB[] = "/usr/share/color/icc/colord/sRGB.icc";

// lcms2's sRGB for a D50 Lab colour, 0 to 255.
std::vector<double> LcmsSRGB(double L, double a, double b) {
  cmsHPROFILE lab = cmsCreateLab4Profile(cmsD50_xyY());
  cmsHPROFILE srgb = cmsOpenProfileFromFile(kSRGB, "r");
  cmsHTRANSFORM t =
      cmsCreateTransform(lab, TYPE_Lab_DBL, srgb, TYPE_RGB_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  const cmsCIELab in{L, a, b};
  double rgb[3];
  cmsDoTransform(t, &in, rgb, 1);
  cmsDeleteTransform(t);
  cmsCloseProfile(srgb);
  cmsCloseProfile(lab);
  return {rgb[0] * 255, rgb[1] * 255, rgb[2] * 255};
}

constexpr long kTarget = 55;
constexpr long kCommand = 3011;

// The floats of a data text, six per patch.
std::vector<float> Floats(const std::string& hex) {
  std::vector<float> values;
  for (size_t i = 0; i + 8 <= hex.size(); i += 8) {
    unsigned char bytes[4];
    for (int b = 0; b < 4; ++b)
      bytes[b] = static_cast<unsigned char>(std::stoi(hex.substr(i + 2 * b, 2), nullptr, 16));
    float f;
    std::memcpy(&f, bytes, 4);
    values.push_back(f);
  }
  return values;
}

ZtMatrix Patches(unsigned long type, const std::vector<std::vector<double>>& columns) {
  ZtMatrix m(3, static_cast<int>(columns.size()), type);
  for (int c = 0; c < m.Width(); ++c)
    for (int r = 0; r < 3; ++r) m(r, c) = columns[static_cast<size_t>(c)][static_cast<size_t>(r)];
  return m;
}

class ColorFrameTest : public zttest::QuietTest {
 protected:
  ColorFrameTest() {
    ZtInstallICCServices();
    ZtMonitorMgr::Instance()->Init();  // again, with the profile services in place
  }
  zttest::SimulatedDisplays displays;
  zttest::UIRecorder gui;
  ZtAppColorFrame frame{kTarget, kCommand};
};

// Strip size > 0 stacks columns of that height; < 0 rows of that width.
TEST_F(ColorFrameTest, WidthAndHeightFollowTheStripSize) {
  struct Case {
    long strip;
    long width, height;
  } cases[] = {{4, 3, 4}, {-4, 4, 3}, {5, 2, 5}, {-5, 5, 2}, {1, 10, 1}};
  const ZtMatrix ten(3, 10, ZtSpace::RGB);
  for (const Case& c : cases) {
    frame.SetColors(ten, c.strip, ZtMatrix());
    EXPECT_EQ(frame.GetWidth(), c.width) << c.strip;
    EXPECT_EQ(frame.GetHeight(), c.height) << c.strip;
    EXPECT_EQ(frame.GetStripLength(), c.strip < 0 ? -c.strip : c.strip);
  }
}

// The plot coordinates of a Lab patch, its RGB through display 0's sRGB
// profile as lcms2 gives it, and the whole text as python3 packs the same
// six floats.
TEST_F(ColorFrameTest, LabPatchGivesItsPlotCoordinatesAndPythonsHexText) {
  if (!std::filesystem::exists(kSRGB)) ZT_SKIP_WITHOUT_TOOL() << "colord-data is not installed";
  ZtMonitorMgr::Instance()->SetSystemProfile(0, ZtFileSpec(kSRGB));
  const ZtMatrix lab = Patches(ZtSpace::Lab, {{50, 20, -40}});
  frame.SetColors(lab, 1, ZtMatrix());
  const std::string text = frame.GetDataStr().c_str();
  ASSERT_EQ(text.size(), 48u);
  const std::vector<float> f = Floats(text);
  EXPECT_FLOAT_EQ(f[3], 0.6f);
  EXPECT_FLOAT_EQ(f[4], 0.3f);
  EXPECT_FLOAT_EQ(f[5], 0.5f);
  const std::vector<double> rgb = LcmsSRGB(50, 20, -40);
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(f[i], rgb[i], 0.5) << i;

  if (!zttest::HaveTool("python3")) ZT_SKIP_WITHOUT_TOOL() << "python3 is missing";
  char script[400];
  std::snprintf(
      script, sizeof script,
      "import struct\nprint(struct.pack('<6f', %.9g, %.9g, %.9g, %.9g, %.9g, %.9g).hex().upper())\n", f[0],
      f[1], f[2], 0.6, 0.3, 0.5);
  const zttest::ToolResult py = zttest::RunTool({"python3", "-c", script});
  ASSERT_EQ(py.exitCode, 0);
  EXPECT_EQ(text + "\n", py.out);
}

// Non-Lab colours plot by their normalised components.
TEST_F(ColorFrameTest, RGBPatchPlotsItsNormalisedComponents) {
  const ZtMatrix rgb = Patches(ZtSpace::RGB, {{255, 0, 51}});
  frame.SetColors(rgb, 1, ZtMatrix());
  const std::vector<float> f = Floats(frame.GetDataStr().c_str());
  ASSERT_EQ(f.size(), 6u);
  const ZtVector norm = ZtColorConversion(ZtSpace::NormSpace, rgb.GetColVector(0));
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(f[static_cast<size_t>(i) + 3], static_cast<float>(norm[i]));
  EXPECT_NEAR(f[3], 1.0, 1e-6);
  EXPECT_NEAR(f[4], 0.0, 1e-6);
}

// A patch marked with a negative first component shows its replacement; a
// device-space replacement is paled through Lab (L 50 + L/4, a/4, b/4).
TEST_F(ColorFrameTest, MarkedPatchShowsItsPaledReplacement) {
  const ZtMatrix colors = Patches(ZtSpace::RGB, {{-1, 0, 0}, {0, 0, 255}});
  const ZtMatrix replacements = Patches(ZtSpace::RGB, {{255, 0, 0}, {0, 255, 0}});
  frame.SetColors(colors, 1, replacements);
  const std::vector<float> f = Floats(frame.GetDataStr().c_str());
  ASSERT_EQ(f.size(), 12u);
  const ZtVector red = ZtColorConversion(ZtSpace::Lab, replacements.GetColVector(0));
  EXPECT_NEAR(f[3], 0.25 * red[1] * 0.005 + 0.5, 1e-5);
  EXPECT_NEAR(f[4], 0.25 * red[2] * 0.005 + 0.5, 1e-5);
  EXPECT_NEAR(f[5], (50 + 0.25 * red[0]) * 0.01, 1e-5);
  // The unmarked blue patch stays itself, now in Lab.
  const ZtVector blue = ZtColorConversion(ZtSpace::Lab, colors.GetColVector(1));
  EXPECT_NEAR(f[9], blue[1] * 0.005 + 0.5, 1e-4);
  EXPECT_NEAR(f[11], blue[0] * 0.01, 1e-4);
  EXPECT_EQ(frame.GetCount(), 2);
}

// Every marked patch is replaced, also those after the first replacement
// turned the copy into Lab (where the mark no longer shows).
TEST_F(ColorFrameTest, EveryMarkedPatchIsReplacedAfterTheCopyChangedType) {
  const ZtMatrix colors = Patches(ZtSpace::RGB, {{-1, 0, 0}, {-1, 0, 0}});
  const ZtMatrix replacements = Patches(ZtSpace::Lab, {{40, 0, 0}, {80, 0, 0}});
  frame.SetColors(colors, 1, replacements);
  const std::vector<float> f = Floats(frame.GetDataStr().c_str());
  ASSERT_EQ(f.size(), 12u);
  EXPECT_NEAR(f[5], 0.4, 1e-6);
  EXPECT_NEAR(f[11], 0.8, 1e-6);
}

// One message per SetColors, whether the strip size changes or not; the
// same strip size through SetStripSize sends nothing.
TEST_F(ColorFrameTest, EverySetColorsSendsExactlyOneMessage) {
  const ZtMatrix lab = Patches(ZtSpace::Lab, {{50, 0, 0}, {60, 0, 0}});
  frame.SetColors(lab, 1, ZtMatrix());
  ASSERT_EQ(gui.Sent().size(), 1u);
  frame.SetColors(lab, -2, ZtMatrix());
  ASSERT_EQ(gui.Sent().size(), 2u);
  const auto& last = gui.Sent().back();
  EXPECT_EQ(last.cmd, kCommand);
  EXPECT_EQ(last.target, kTarget);
  EXPECT_EQ(last.data, -2);
  EXPECT_EQ(last.text, frame.GetDataStr().c_str());
  frame.SetStripSize(-2);
  EXPECT_EQ(gui.Sent().size(), 2u);
}

TEST_F(ColorFrameTest, StripSizeZeroTakesTheChartToolsChoice) {
  frame.SetColors(ZtMatrix(3, 24, ZtSpace::RGB), 0, ZtMatrix());
  EXPECT_NE(frame.GetStripSize(), 0);
  ASSERT_EQ(gui.Sent().size(), 1u);
  EXPECT_EQ(gui.Sent()[0].data, frame.GetStripSize());
}

// The platform answers as the newest system: every display uses display 0's
// profile, so asking for display 1 after 0 changes nothing.
TEST_F(ColorFrameTest, SetMonitorAlwaysChoosesTheMainDisplay) {
  EXPECT_TRUE(frame.SetMonitor(1));
  EXPECT_EQ(frame.GetMonitor(), 0);
  EXPECT_FALSE(frame.SetMonitor(0));
}

TEST_F(ColorFrameTest, NonColourMatrixGivesAnEmptyTextThatIsStillSent) {
  ZtMatrix numbers(3, 2, 0);
  frame.SetColors(numbers, 1, ZtMatrix());
  EXPECT_TRUE(frame.GetDataStr().isEmpty());
  ASSERT_EQ(gui.Sent().size(), 1u);
  EXPECT_EQ(gui.Sent()[0].text, "");
}

}  // namespace ztappcolorframe_test
