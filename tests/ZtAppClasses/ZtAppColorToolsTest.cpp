// The colour requests of the GUI, answered for a simulated display with and
// without a profile; the profiled answers checked against lcms2.

#include "ZtAppClasses/ZtAppColorTools.h"
#include "ZtAppClasses/ZtMessageCodes.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtICC/ZtICCProfileServices.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "support/ZtSimulatedDisplays.h"
#include "support/ZtTestKit.h"
#include "support/ZtUIRecorder.h"

namespace ztappcolortools_test {

// Sends colour requests through the shared message list and checks the one answer that comes back,
// both its numbers and its routing fields. The fixture installs the profile services and gives
// display 0 a profile, then Ask posts a request and hands back what the recorder caught. The
// expected figures come from lcms2 opened on the same profile file, so both sides start from the
// same data. The last test covers requests that raise an error and one that draws no answer.
const char kSRGB[] = "/usr/share/color/icc/colord/sRGB.icc";

// The vector is filled with -1e9 first, so a text that parses short still gives three elements and
// the absent ones miss any later tolerance check instead of being read out of range.
std::vector<double> Numbers(const std::string& text) {
  std::vector<double> values(3, -1e9);
  EXPECT_EQ(std::sscanf(text.c_str(), "%lf %lf %lf", &values[0], &values[1], &values[2]), 3) << text;
  return values;
}

// lcms2's relative colorimetric conversion between D50 Lab and sRGB.icc
// (RGB scaled to 0..255).
std::vector<double> LcmsLabToRGB(const std::vector<double>& lab) {
  cmsHPROFILE labProfile = cmsCreateLab4Profile(cmsD50_xyY());
  cmsHPROFILE srgb = cmsOpenProfileFromFile(kSRGB, "r");
  cmsHTRANSFORM t =
      cmsCreateTransform(labProfile, TYPE_Lab_DBL, srgb, TYPE_RGB_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  cmsCIELab in{lab[0], lab[1], lab[2]};
  double rgb[3];
  cmsDoTransform(t, &in, rgb, 1);
  cmsDeleteTransform(t);
  cmsCloseProfile(srgb);
  cmsCloseProfile(labProfile);
  // lcms2 gives RGB doubles in 0..1 while the tools answer in 0..255, so 0.5 becomes 127.5 here.
  return {rgb[0] * 255, rgb[1] * 255, rgb[2] * 255};
}

std::vector<double> LcmsRGBToLab(const std::vector<double>& rgb) {
  cmsHPROFILE labProfile = cmsCreateLab4Profile(cmsD50_xyY());
  cmsHPROFILE srgb = cmsOpenProfileFromFile(kSRGB, "r");
  cmsHTRANSFORM t =
      cmsCreateTransform(srgb, TYPE_RGB_DBL, labProfile, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  // The reverse scaling: 128 goes in as about 0.502.
  const double in[3] = {rgb[0] / 255, rgb[1] / 255, rgb[2] / 255};
  cmsCIELab lab;
  cmsDoTransform(t, in, &lab, 1);
  cmsDeleteTransform(t);
  cmsCloseProfile(srgb);
  cmsCloseProfile(labProfile);
  return {lab.L, lab.a, lab.b};
}

// Two simulated displays, the first with sRGB.icc as its profile.
class ZtAppColorToolsTest : public zttest::QuietTest {
 protected:
  void SetUp() override {
    // Both the display's profile and the lcms2 reference are opened from this file, so its
    // presence is checked before either use.
    if (!std::filesystem::exists(kSRGB)) ZT_SKIP_WITHOUT_TOOL() << "colord-data is not installed";
    ZtInstallICCServices();
    ZtMonitorMgr::Instance()->Init();  // again, with the profile services in place
    ZtMonitorMgr::Instance()->SetSystemProfile(0, ZtFileSpec(kSRGB));
  }

  // The one answer to a request sent to target.
  zttest::UIRecorder::Message Ask(long cmd, long type, long display, const char* text, long target) {
    // Ask is called repeatedly within a test, and without clearing, the count below would include
    // earlier answers.
    ui.Clear();
    ZtCommObject::ProcessObjectList(ZtMessage(cmd, target, type, text, display));
    EXPECT_EQ(ui.Sent().size(), 1u);
    // The expectation above does not end the function, so an empty list must not be indexed; the
    // blank message then fails the caller's own checks.
    return ui.Sent().empty() ? zttest::UIRecorder::Message{} : ui.Sent()[0];
  }

  // Members are built in this order and destroyed in reverse, so the simulated displays exist
  // before the tools are constructed and outlive them.
  zttest::SimulatedDisplays displays;
  zttest::UIRecorder ui;
  ZtAppColorTools tools;
};

TEST_F(ZtAppColorToolsTest, ToDisplayRGBThroughTheProfileMatchesLcms) {
  for (const std::vector<double>& lab : {std::vector<double>{50, 20, -10}, {90, -5, 30}, {25, 10, 10}}) {
    const std::string text =
        std::to_string(lab[0]) + " " + std::to_string(lab[1]) + " " + std::to_string(lab[2]);
    // Addressed to some other object: the tools answer anyway, to that target.
    const auto answer = Ask(ZtConvertToMonitorColor, static_cast<long>(ZtSpace::Lab), 0, text.c_str(), 4242);
    EXPECT_EQ(answer.cmd, ZtConvertToMonitorColor);
    EXPECT_EQ(answer.target, 4242);
    // The data field names the space of the answer, so a Lab request comes back marked as RGB.
    EXPECT_EQ(answer.data, static_cast<long>(ZtSig("RGB ")));
    EXPECT_EQ(answer.data2, 0);
    const std::vector<double> ours = Numbers(answer.text);
    const std::vector<double> theirs = LcmsLabToRGB(lab);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(ours[k], theirs[k], 0.5) << text << " channel " << k;
  }
}

TEST_F(ZtAppColorToolsTest, FromDisplayRGBThroughTheProfileMatchesLcms) {
  const std::vector<double> rgb = {128, 64, 200};
  // In this direction the text holds display RGB and the type names the space wanted back, which
  // the answer repeats.
  const auto answer = Ask(ZtConvertMonitorColor, static_cast<long>(ZtSpace::Lab), 0, "128 64 200", 0);
  EXPECT_EQ(answer.data, static_cast<long>(ZtSpace::Lab));
  const std::vector<double> ours = Numbers(answer.text);
  const std::vector<double> theirs = LcmsRGBToLab(rgb);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(ours[k], theirs[k], 0.1) << k;
}

TEST_F(ZtAppColorToolsTest, BadRequestsRaiseAndOthersAreIgnored) {
  // Text that is not a number and an unknown colour space give the same error, while too few
  // numbers and a display index beyond the two simulated ones each have their own.
  EXPECT_ZT_ERROR(ZtCommObject::ProcessObjectList(
                      ZtMessage(ZtConvertToMonitorColor, 0, static_cast<long>(ZtSpace::Lab), "fifty", 0)),
                  ZtErr::WrongDataType);
  EXPECT_ZT_ERROR(ZtCommObject::ProcessObjectList(
                      ZtMessage(ZtConvertToMonitorColor, 0, static_cast<long>(ZtSig("????")), "1 2 3", 0)),
                  ZtErr::WrongDataType);
  EXPECT_ZT_ERROR(ZtCommObject::ProcessObjectList(
                      ZtMessage(ZtConvertMonitorColor, 0, static_cast<long>(ZtSpace::Lab), "1 2", 0)),
                  ZtErr::BufferTooSmall);
  EXPECT_ZT_ERROR(ZtCommObject::ProcessObjectList(
                      ZtMessage(ZtConvertMonitorColor, 0, static_cast<long>(ZtSpace::Lab), "1 2 3", 7)),
                  ZtErr::IndexError);
  // Emptied so that the check below concerns this last command alone, which must neither answer
  // nor raise.
  ui.Clear();
  ZtCommObject::ProcessObjectList(ZtMessage(2003, 0, 0, "1 2 3", 0));
  EXPECT_TRUE(ui.Sent().empty());
}

}  // namespace ztappcolortools_test
