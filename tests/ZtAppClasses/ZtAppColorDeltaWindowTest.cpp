// The colour-difference windows with the GUI recorded: the differences they
// show are lcms2's; the measuring window measures the simulated display with
// the Virtual Device.

#include "ZtAppClasses/ZtAppColorDeltaWindow.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorDifference.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtSpectralConversion.h"
#include "ZtCore/ZtError.h"
#include "ZtDevices/ZtMeasDevice.h"
#include "support/ZtDisplayTestKit.h"
#include "support/ZtLcmsSimulatedProfileDisplay.h"
#include "support/ZtMeasWindowHost.h"
#include "support/ZtTestKit.h"

namespace ztappcolordeltawindow_test {

using zttest::MeasWindowHost;

class ColorDeltaTest : public zttest::QuietTest {
 protected:
  // mainProfile: the profile of the display measured.
  explicit ColorDeltaTest(const char* mainProfile = zttest::kSRGBProfile) : host({}, mainProfile) {}
  template <class Window = ZtAppColorDeltaWindow>
  Window* Open() {
    auto* window = new Window();
    opened.push_back(window);
    return window;
  }
  ~ColorDeltaTest() override {
    for (ZtAppColorDeltaWindow* window : opened)
      if (window->IsRegistered()) window->Delete();
  }
  static void Send(ZtAppColorDeltaWindow* window, long cmd, long data, const std::string& text) {
    MeasWindowHost::Deliver(cmd, window->GetRefID(), data, text);
  }
  // The last short result of the mode (1 raw, 2 76, 7 94, 8 2000).
  double Short(long mode) const {
    double value = -1;
    for (const auto& m : host.SentOf(ZtColorDeltaDifference))
      if (m.data == mode) value = zttest::NumbersIn(m.text).at(0);
    return value;
  }
  std::string LastText() const {
    std::string text;
    for (const auto& m : host.SentOf(ZtColorDeltaDifference))
      if (m.data == 0) text = m.text;
    return text;
  }
  MeasWindowHost host;
  std::vector<ZtAppColorDeltaWindow*> opened;
};

// Two Lab colours against the D50 white base: no conversion; raw is the
// Euclidean distance and 76 and 2000 are lcms2's. 94 is the CIE 1994
// graphic-arts formula (SC = 1 + 0.045 C, SH = 1 + 0.015 C) computed here:
// lcms2's cmsCIE94DeltaE weighs with 0.048 and 0.014 instead, so it is only
// printed beside it. The pairs have equal chroma, so no mean chroma enters.
TEST_F(ColorDeltaTest, LabDifferencesAreLcmsDifferences) {
  const cmsCIELab pairs[][2] = {
      {{50, 20, -40}, {52, 40, -20}}, {{90, 3, 4}, {88, 0, 5}}, {{30, -50, 40}, {35, -40, 50}}};
  auto* window = Open();
  for (const auto& pair : pairs) {
    char ref[80], sample[80];
    std::snprintf(ref, sizeof ref, "%g %g %g", pair[0].L, pair[0].a, pair[0].b);
    std::snprintf(sample, sizeof sample, "%g %g %g", pair[1].L, pair[1].a, pair[1].b);
    Send(window, ZtColorDeltaRefColor, ZtSpace::Lab, ref);
    Send(window, ZtColorDeltaSampleColor, ZtSpace::Lab, sample);
    const double dL = pair[0].L - pair[1].L, da = pair[0].a - pair[1].a, db = pair[0].b - pair[1].b;
    EXPECT_NEAR(Short(kZtDeltaRaw), std::sqrt(dL * dL + da * da + db * db), 0.006) << ref;
    EXPECT_NEAR(Short(kZtDeltaE76), cmsDeltaE(&pair[0], &pair[1]), 0.006) << ref;
    const double c = std::hypot(pair[0].a, pair[0].b);
    const double dH2 = da * da + db * db;  // no chroma difference: all of it is hue
    const double cie94 = std::sqrt(dL * dL + dH2 / std::pow(1 + 0.015 * c, 2));
    EXPECT_NEAR(Short(kZtDeltaE94), cie94, 0.006)
        << ref << " (lcms2's own weights give " << cmsCIE94DeltaE(&pair[0], &pair[1]) << ")";
    EXPECT_NEAR(Short(kZtDeltaE2000), cmsCIE2000DeltaE(&pair[0], &pair[1], 1, 1, 1), 0.006) << ref;
    const std::string text = LastText();
    EXPECT_NE(text.find("Reference:\t"), std::string::npos) << text;
    EXPECT_NE(text.find(" (Lcs)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("DeltaE-DIN99:\t"), std::string::npos) << text;
    EXPECT_EQ(text.find("Metamerism"), std::string::npos) << text;
  }
}

// An XYZ reference against a Lab sample: both become Lab relative to the
// white base (here a typed D50 XYZ) before they are compared.
TEST_F(ColorDeltaTest, XYZReferenceIsComparedAsLabOfTheWhiteBase) {
  auto* window = Open();
  Send(window, ZtColorDeltaWhiteBase, ZtSpace::XYZ, "96.42 100 82.49");
  Send(window, ZtColorDeltaRefColor, ZtSpace::XYZ, "20 25 30");
  Send(window, ZtColorDeltaSampleColor, ZtSpace::Lab, "55 -10 -10");
  const cmsCIEXYZ white{0.9642, 1.0, 0.8249};
  const cmsCIEXYZ xyz{0.20, 0.25, 0.30};
  cmsCIELab ref;
  cmsXYZ2Lab(&white, &ref, &xyz);
  const cmsCIELab sample{55, -10, -10};
  EXPECT_NEAR(Short(kZtDeltaE76), cmsDeltaE(&ref, &sample), 0.01);
  EXPECT_NEAR(Short(kZtDeltaE2000), cmsCIE2000DeltaE(&ref, &sample, 1, 1, 1), 0.01);
}

TEST_F(ColorDeltaTest, TwoSpectraShowMetamerism) {
  auto* window = Open();
  window->SetRefColor(D65Emission(), false);
  window->SetSampleColor(AEmission(), false);
  EXPECT_NE(LastText().find("\nMetamerism:\t"), std::string::npos) << LastText();
}

// No white base: only the raw line, the formulas 0, the control disabled.
TEST_F(ColorDeltaTest, EmptyWhiteBaseLeavesOnlyTheRawDistance) {
  auto* window = Open();
  Send(window, ZtColorDeltaRefColor, ZtSpace::Lab, "50 0 0");
  Send(window, ZtColorDeltaSampleColor, ZtSpace::Lab, "53 4 0");
  host.ClearSent();
  Send(window, ZtColorDeltaWhiteBase, 0, "");
  EXPECT_EQ(window->GetWhiteBase().GetDim(), 0);
  const auto enable = host.SentOf(ZtEnableControl);
  ASSERT_EQ(enable.size(), 1u);
  EXPECT_EQ(enable[0].data, ZtColorDeltaWhiteBase);
  EXPECT_EQ(enable[0].text, "0");
  EXPECT_EQ(LastText(), "Delta-Raw:\t 5.00\n");
  EXPECT_NEAR(Short(kZtDeltaRaw), 5.0, 1e-9);
  for (long mode : {kZtDeltaE76, kZtDeltaE94, kZtDeltaE2000}) EXPECT_EQ(Short(mode), 0.0) << mode;
}

// Without a white base colours of different sizes have no distance: the
// error reaches the dispatcher and no result is sent.
TEST_F(ColorDeltaTest, DifferentSizesWithoutWhiteBaseAreADimMismatch) {
  auto* window = Open();
  Send(window, ZtColorDeltaWhiteBase, 0, "");
  Send(window, ZtColorDeltaRefColor, 0, "1 2 3");
  host.ClearSent();
  EXPECT_ZT_ERROR(Send(window, ZtColorDeltaSampleColor, 0, "1 2 3 4"), ZtErr::DimMismatch);
  EXPECT_TRUE(host.SentOf(ZtColorDeltaDifference).empty());
}

// The named whites match exactly; anything else is read as a colour.
TEST_F(ColorDeltaTest, WhiteBaseChoices) {
  auto* window = Open();
  struct Case {
    const char* text;
    const ZtVector* expected;
  } cases[] = {{"A", &AEmission()},
               {"D50", &D50Emission()},
               {"D65", &D65Emission()},
               {"Equal energy", &EqualEmission()},
               {"Uniform", &EqualEmission()}};
  for (const Case& c : cases) {
    Send(window, ZtColorDeltaWhiteBase, ZtSpace::XYZ, c.text);
    EXPECT_TRUE(window->GetWhiteBase() == *c.expected) << c.text;
  }
  Send(window, ZtColorDeltaWhiteBase, ZtSpace::XYZ, "a");
  EXPECT_FALSE(window->GetWhiteBase() == AEmission());
  Send(window, ZtColorDeltaWhiteBase, ZtSpace::XYZ, "95 100 108");
  EXPECT_EQ(window->GetWhiteBase().GetType(), ZtSpace::XYZ);
  EXPECT_DOUBLE_EQ(window->GetWhiteBase()[2], 108);
}

TEST_F(ColorDeltaTest, InitOpensTheWindowWithItsValues) {
  auto* window = Open();
  window->Init();
  const auto& sent = host.Sent();
  ASSERT_GE(sent.size(), 4u);
  EXPECT_EQ(sent[0].cmd, ZtColorDeltaMeasuring);
  EXPECT_EQ(sent[0].target, 0);
  EXPECT_EQ(sent[0].data, window->GetRefID());
  EXPECT_EQ(sent[1].text, "100.0  0.0  0.0");
  EXPECT_EQ(sent[3].cmd, ZtColorDeltaWhiteBase);
  EXPECT_EQ(sent[3].text, "D50");
  EXPECT_EQ(host.SentOf(ZtColorDeltaDifference).size(), 5u);
}

// --- Measuring window ---------------------------------------------------------

TEST_F(ColorDeltaTest, MeasuringWithoutInstrumentIsMeasDeviceNotFound) {
  MeasWindowHost::UseDevice("No Such Instrument");
  auto* window = Open<ZtAppColorDeltaMeasWindow>();
  EXPECT_ZT_ERROR(Send(window, ZtColorDeltaDoMeasure, ZtColorDeltaSampleColor, ""),
                  ZtErr::MeasDeviceNotFound);
}

// The white base from white, the sample from black: their XYZ go to the GUI
// and the sample also as Lab and RGB.
TEST_F(ColorDeltaTest, MeasuringFillsWhiteBaseAndSample) {
  MeasWindowHost::UseDevice("Virtual Device");
  auto* window = Open<ZtAppColorDeltaMeasWindow>();
  window->Init();
  ASSERT_EQ(host.Sent().size(), 1u);
  Send(window, ZtColorDeltaDoMeasure, ZtColorDeltaWhiteBase, "");
  ASSERT_NE(window->GetDevice(), nullptr);
  EXPECT_EQ(window->GetWhiteBase().GetType(), ZtSpace::XYZ);
  EXPECT_GT(window->GetWhiteBase()[1], 50);
  host.ClearSent();
  Send(window, ZtColorDeltaDoMeasure, ZtColorDeltaSampleColor, "");
  const auto sample = host.SentOf(ZtColorDeltaSampleColor);
  ASSERT_EQ(sample.size(), 3u);
  EXPECT_EQ(static_cast<unsigned long>(sample[0].data), ZtSpace::Lab);
  EXPECT_EQ(static_cast<unsigned long>(sample[1].data), ZtSpace::RGB);
  EXPECT_EQ(static_cast<unsigned long>(sample[2].data), ZtSpace::XYZ);
  EXPECT_LT(window->GetSampleColor()[1], window->GetWhiteBase()[1] * 0.05);
  // Black against the measured white is far apart.
  EXPECT_GT(Short(kZtDeltaE2000), 50);
}

// The reference and the sample are measured on the patch the GUI names:
// the Virtual Device reads what lcms2 says the sRGB display at 120 cd/m²
// shows for it, and the colour sent back for the pane is that patch again.
// A text that names no display colour leaves the black patch.
TEST_F(ColorDeltaTest, MeasuringTakesThePatchTheGUINames) {
  MeasWindowHost::UseDevice("Virtual Device");
  const zttest::LcmsSimulatedProfileDisplay display(120);
  ASSERT_TRUE(display.Ok());
  auto* window = Open<ZtAppColorDeltaMeasWindow>();
  Send(window, ZtColorDeltaDoMeasure, ZtColorDeltaWhiteBase, "");
  const struct {
    long target;
    const char* text;
    std::array<double, 3> rgb;  // the patch measured
  } cases[] = {
      {ZtColorDeltaRefColor, "200 50 50", {200, 50, 50}},
      {ZtColorDeltaSampleColor, "30 120 220", {30, 120, 220}},
      {ZtColorDeltaSampleColor, "", {0, 0, 0}},
      {ZtColorDeltaRefColor, "300 0 0", {0, 0, 0}},
      {ZtColorDeltaRefColor, "red", {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    host.ClearSent();
    Send(window, ZtColorDeltaDoMeasure, c.target, c.text);
    const ZtVector& measured =
        c.target == ZtColorDeltaRefColor ? window->GetRefColor() : window->GetSampleColor();
    const std::array<double, 3> expected = display.Absolute({c.rgb[0] / 255, c.rgb[1] / 255, c.rgb[2] / 255});
    ASSERT_EQ(measured.GetDim(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(measured[i], expected[i], 0.01 * 120) << i;
    const auto sent = host.SentOf(c.target);
    ASSERT_EQ(sent.size(), 3u);
    const std::vector<double> rgb = zttest::NumbersIn(sent[1].text);
    ASSERT_EQ(rgb.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(rgb[i], c.rgb[i], 2) << sent[1].text;
  }
}

// lcms2's L*a*b* of an RGB colour of a profile (0..255), relative
// colorimetric: relative to D50, as the profile's colours are.
cmsCIELab LcmsProfileLab(const char* profilePath, const std::array<double, 3>& rgb) {
  cmsHPROFILE lab = cmsCreateLab4Profile(cmsD50_xyY());
  cmsHPROFILE display = cmsOpenProfileFromFile(profilePath, "r");
  cmsCIELab out{-1, 0, 0};
  if (display) {
    cmsHTRANSFORM t =
        cmsCreateTransform(display, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    const double in[3] = {rgb[0] / 255, rgb[1] / 255, rgb[2] / 255};
    cmsDoTransform(t, in, &out, 1);
    cmsDeleteTransform(t);
    cmsCloseProfile(display);
  }
  cmsCloseProfile(lab);
  return out;
}

// A measured colour's L*a*b* is relative to D50: the reading relative to
// the measured white, adapted from it to D50 with Bradford's transform, as
// lcms2 computes it; on colord's sRGB display (a D65 white) it is what the
// display's profile gives the patch, so that a measured colour matches the
// same colour typed, and the colour sent for the pane is the patch measured
// (pure blue too, which unadapted came back as 91 0 255). The reference and
// the sample compare as those L*a*b*.
class ColorDeltaOnD65Test : public ColorDeltaTest {
 protected:
  ColorDeltaOnD65Test() : ColorDeltaTest(zttest::LcmsSRGBDisplay::kProfile) {}
};

TEST_F(ColorDeltaOnD65Test, AMeasuredColourIsLabRelativeToD50AsTheProfileGivesIt) {
  MeasWindowHost::UseDevice("Virtual Device");
  const zttest::LcmsSRGBDisplay display(0.0);
  ASSERT_TRUE(display.Ready());
  auto* window = Open<ZtAppColorDeltaMeasWindow>();
  Send(window, ZtColorDeltaDoMeasure, ZtColorDeltaWhiteBase, "");
  const ZtVector white = display.Measure(ZtVector(3, ZtSpace::RGB, 255.0, 255.0, 255.0));
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(window->GetWhiteBase()[i], white[i], 0.01 * white[1]) << i;
  const std::array<double, 3> patches[] = {{0, 0, 255}, {30, 200, 60}, {255, 0, 0}, {128, 128, 128}};
  for (const auto& rgb : patches) {
    const std::string patch =
        std::to_string(int(rgb[0])) + " " + std::to_string(int(rgb[1])) + " " + std::to_string(int(rgb[2]));
    SCOPED_TRACE(patch);
    host.ClearSent();
    Send(window, ZtColorDeltaDoMeasure, ZtColorDeltaSampleColor, patch);
    const auto sent = host.SentOf(ZtColorDeltaSampleColor);
    ASSERT_EQ(sent.size(), 3u);
    const std::vector<double> lab = zttest::NumbersIn(sent[0].text);
    ASSERT_EQ(lab.size(), 3u) << sent[0].text;
    const cmsCIELab adapted =
        zttest::LabAdaptedToD50(display.Measure(ZtVector(3, ZtSpace::RGB, rgb[0], rgb[1], rgb[2])), white);
    const cmsCIELab typed = LcmsProfileLab(zttest::LcmsSRGBDisplay::kProfile, rgb);
    for (const cmsCIELab& e : {adapted, typed}) {
      EXPECT_NEAR(lab[0], e.L, 0.3) << sent[0].text;
      EXPECT_NEAR(lab[1], e.a, 0.3) << sent[0].text;
      EXPECT_NEAR(lab[2], e.b, 0.3) << sent[0].text;
    }
    const std::vector<double> shown = zttest::NumbersIn(sent[1].text);
    ASSERT_EQ(shown.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(shown[i], rgb[i], 1.5) << sent[1].text;
  }
  // Blue measured as the reference against its typed L*a*b* as the sample:
  // the same colour.
  Send(window, ZtColorDeltaDoMeasure, ZtColorDeltaRefColor, "0 0 255");
  const cmsCIELab blue = LcmsProfileLab(zttest::LcmsSRGBDisplay::kProfile, {0, 0, 255});
  Send(window, ZtColorDeltaSampleColor, ZtSpace::Lab,
       std::to_string(blue.L) + " " + std::to_string(blue.a) + " " + std::to_string(blue.b));
  EXPECT_LT(Short(kZtDeltaE2000), 0.3);
}

// A heartbeat polls the button only for a field last edited or measured.
TEST_F(ColorDeltaTest, HeartbeatWithoutMeasureTargetMeasuresNothing) {
  MeasWindowHost::UseDevice("Virtual Device");
  auto* window = Open<ZtAppColorDeltaMeasWindow>();
  Send(window, ZtNamedDeviceCommand, 2, "InitOpenDevice");
  ASSERT_NE(window->GetDevice(), nullptr);
  host.ClearSent();
  Send(window, ZtHeartbeat, 0, "");
  EXPECT_TRUE(host.Sent().empty());
  Send(window, ZtColorDeltaSampleColor, ZtSpace::Lab, "50 0 0");
  EXPECT_EQ(window->GetMeasureTarget(), ZtColorDeltaSampleColor);
}

// A pressed button measures the field last edited; a failing button query
// stops the polling until a field is edited again.
TEST_F(ColorDeltaTest, ButtonPressMeasuresTheLastEditedFieldAndAFailingPollStops) {
  MeasWindowHost::UseDevice("Test Button Meter");
  auto* window = Open<ZtAppColorDeltaMeasWindow>();
  Send(window, ZtNamedDeviceCommand, 2, "InitOpenDevice");
  ASSERT_NE(window->GetDevice(), nullptr);
  Send(window, ZtColorDeltaSampleColor, ZtSpace::Lab, "50 0 0");
  host.ClearSent();
  Send(window, ZtHeartbeat, 0, "");
  EXPECT_EQ(host.SentOf(ZtColorDeltaSampleColor).size(), 3u);
  EXPECT_EQ(window->GetSampleColor().GetType(), ZtSpace::XYZ);

  host.Devices().Configure("Test Button Meter", "FailButton", "1");
  EXPECT_ZT_ERROR(Send(window, ZtHeartbeat, 0, ""), ZtErr::MeasureCommunicationError);
  EXPECT_EQ(window->GetMeasureTarget(), 0);
  Send(window, ZtHeartbeat, 0, "");  // no longer polled: no error
}

TEST_F(ColorDeltaTest, SetMeasureModeTakesExplicitModesAndAsksOtherwise) {
  MeasWindowHost::UseDevice("Virtual Device");
  auto* window = Open<ZtAppColorDeltaMeasWindow>();
  EXPECT_TRUE(window->SetMeasureMode(ZtMeasDevice::kSingleReflectance));
  EXPECT_EQ(window->GetMeasureMode(), ZtMeasDevice::kSingleReflectance);
  EXPECT_TRUE(window->SetMeasureMode(ZtMeasDevice::kEmission));
  EXPECT_EQ(window->GetMeasureMode(), ZtMeasDevice::kEmission);
  // Asked, reflectance comes first: the Virtual Device measures charts too;
  // an instrument without reflectance measures emission.
  const std::pair<const char*, int> asked[] = {{"Virtual Device", ZtMeasDevice::kSingleReflectance},
                                               {"Test Button Meter", ZtMeasDevice::kEmission}};
  for (const auto& [name, mode] : asked) {
    MeasWindowHost::UseDevice(name);
    auto* fresh = Open<ZtAppColorDeltaMeasWindow>();
    EXPECT_TRUE(fresh->SetMeasureMode(0)) << name;
    EXPECT_EQ(fresh->GetMeasureMode(), mode) << name;
  }
}

// Mode 0 asks the instrument: reflectance where it measures it, else
// emission; an instrument that measures neither leaves the mode as it was.
TEST_F(ColorDeltaTest, SetMeasureModeZeroAsksTheInstrumentReflectanceFirst) {
  const int reflectance = ZtMeasDevice::kSingleReflectance;
  const int emission = ZtMeasDevice::kEmission;
  const struct {
    const char* modes;  // what the instrument answers "1" to
    int before;
    int chosen;
  } cases[] = {{"12", emission, reflectance},
               {"1", emission, reflectance},
               {"2", reflectance, emission},
               {"4", reflectance, reflectance},
               {"4", emission, emission}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.modes) + " from " + std::to_string(c.before));
    host.Devices().Configure("Test Lumimeter", "Modes", c.modes);
    MeasWindowHost::UseDevice("Test Lumimeter");
    auto* window = Open<ZtAppColorDeltaMeasWindow>();
    ASSERT_TRUE(window->SetMeasureMode(c.before));
    EXPECT_TRUE(window->SetMeasureMode(0));
    EXPECT_EQ(window->GetMeasureMode(), c.chosen);
    window->Delete();
  }
}

TEST_F(ColorDeltaTest, CloseCommandClosesTheInstrumentAndKeepsTheWindow) {
  MeasWindowHost::UseDevice("Virtual Device");
  auto* window = Open<ZtAppColorDeltaMeasWindow>();
  Send(window, ZtNamedDeviceCommand, 2, "InitOpenDevice");
  ASSERT_NE(window->GetDevice(), nullptr);
  Send(window, ZtNamedDeviceCommand, 0, "CloseDevice");
  EXPECT_EQ(window->GetDevice(), nullptr);
  EXPECT_TRUE(window->IsRegistered());
  opened.clear();  // the window releases itself on 1101
  const long id = window->GetRefID();
  Send(window, ZtClose, 0, "");
  const auto closed = host.SentOf(ZtClose);
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0].target, id);
  EXPECT_EQ(std::string(ZtCommObject::GetDiagnostic().c_str()).find("ZtAppColorDeltaMeasWindow"),
            std::string::npos);
}

}  // namespace ztappcolordeltawindow_test
