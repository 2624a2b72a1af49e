#include "ZtModels/MonitorCalibrator.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCurves/ZtLinearization.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtModels/ZtMonitorCalibrationSettings.h"
#include "ZtModels/ZtMonitorTrafo.h"
#include "ZtModels/ZtRGBXYZBaseTrafo.h"
#include "ZtSystem/ZtGamma.h"
#include "support/ZtDisplayTestKit.h"
#include "support/ZtSimulatedDisplays.h"
#include "support/ZtTestKit.h"

namespace monitorcalibrator_test {

ZtVector XYZ(double x, double y, double z) {
  return ZtVector(3, ZtSpace::XYZ, x, y, z);
}

ZtVector Gray(double level) {
  return ZtVector(3, ZtSpace::RGB, level, level, level);
}

ZtVector Chromaticity(const ZtVector& xyz) {
  const double sum = xyz[0] + xyz[1] + xyz[2];
  return ZtVector(2, 0, xyz[0] / sum, xyz[1] / sum);
}

// A display with additive channels over a flare black, each channel with a
// gamma of its own: bluish native white of 150 cd/m² (x 0.303, y 0.316).
struct SyntheticDisplay {
  ZtVector primaries[3] = {XYZ(62, 32, 3), XYZ(52, 106, 17), XYZ(30, 12, 160)};
  double gammas[3] = {2.35, 2.45, 2.25};
  ZtVector black = XYZ(0.25, 0.27, 0.33);

  ZtVector Measure(const ZtVector& rgb) const {
    ZtVector xyz = black;
    for (int c = 0; c < 3; ++c) xyz += primaries[c] * std::pow(rgb[c] / 255, gammas[c]);
    return xyz;
  }
};

// A gray ramp of 17 levels and a 5 x 5 x 5 grid, as a calibration measures.
ZtMatrix Patches() {
  std::vector<ZtVector> colours;
  for (int i = 0; i <= 16; ++i) colours.push_back(Gray(std::min(255.0, 16.0 * i)));
  const double steps[] = {0, 64, 128, 191, 255};
  for (double r : steps) {
    for (double g : steps) {
      for (double b : steps) colours.push_back(ZtVector(3, ZtSpace::RGB, r, g, b));
    }
  }
  ZtMatrix m(3, static_cast<int>(colours.size()));
  m.SetType(ZtSpace::RGB);
  for (size_t i = 0; i < colours.size(); ++i) m.SetColVector(static_cast<int>(i), colours[i]);
  return m;
}

// The measured model of the synthetic display, built as a calibration run
// builds it.
void BuildModelFrom(ZtMonitorTrafo& model, const ZtMatrix& rgb, const ZtMatrix& xyz, bool withCorrection) {
  model.Init();
  model.SetColors(rgb, xyz);
  model.CalcCurve(rgb, xyz);
  if (withCorrection) model.CalcCorrection(rgb, xyz);
}

void BuildModel(ZtMonitorTrafo& model, bool withCorrection) {
  const SyntheticDisplay display;
  const ZtMatrix rgb = Patches();
  ZtMatrix xyz(3, rgb.Width());
  xyz.SetType(ZtSpace::XYZ);
  for (int i = 0; i < rgb.Width(); ++i) xyz.SetColVector(i, display.Measure(rgb.GetColVector(i)));
  BuildModelFrom(model, rgb, xyz, withCorrection);
}

// The monitor model's own test display: sRGB played by lcms2 at 120 cd/m²,
// measured on colord's display chart.
bool BuildModelOfLcmsDisplay(ZtMonitorTrafo& model, bool withCorrection) {
  const zttest::LcmsSRGBDisplay display;
  const ZtMatrix rgb = zttest::DisplayChart();
  if (!display.Ready() || rgb.Width() == 0) return false;
  BuildModelFrom(model, rgb, display.MeasureAll(rgb), withCorrection);
  return true;
}

// The road test's targets: 6500 K, gamma 2.2, 100 cd/m².
ZtMonitorCalibrationSettings RoadTestSettings() {
  ZtMonitorCalibrationSettings s;
  s.SetWhiteMode(6500);
  s.SetCurveParam(2.2);
  s.SetLuminance(100);
  return s;
}

using zttest::DeltaE2000;

// The tone curve of a target model (all three channels carry it).
ZtCurveLinearization TargetCurve(const ZtRGBXYZCurveTrafo& target) {
  ZtSmartPtr<ZtColorLinearization> lin;
  lin.Set(target.GetLinearization(), true);
  return lin->GetCurve(0);
}

// A model whose tone curves are gamma curves of one exponent, D50 white of
// Y 100 and no black: its gray gamma is that exponent.
struct GammaModel {
  explicit GammaModel(double gamma) { model.SetCurve(gamma); }
  ZtMonitorTrafo model;
};

ZtCurveLinearization TargetCurveOf(double parameter, ZtColorTrafo& model) {
  ZtMonitorCalibrationSettings s;
  s.SetCurveParam(parameter);
  ZtRGBXYZCurveTrafo target(0, 0);
  MonitorCalibrator calibrator;
  calibrator.CalcTargetTrafo(target, model, s);
  return TargetCurve(target);
}

double LStar(double x) {
  const double l = 100 * x;
  return l > 8 ? std::pow((l + 16) / 116, 3) : l / 903.2963;
}

double Rec709(double v) {
  return v < 0.081 ? v / 4.5 : std::pow((v + 0.099) / 1.099, 1 / 0.45);
}

std::function<double(double)> Gamma(double g) {
  return [g](double x) { return std::pow(x, g); };
}

// IEC 61966-2-1's decoding curve.
double SRGB(double v) {
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// lcms2's CIECAM02 in reverse along the neutral axis (La 4, Yb 20, white
// 100, 100, 100): the relative position of each lightness's XYZ between
// those of J 0 and J 100, as the curve of a lightness run is defined.
std::vector<double> LcmsLightnessRun(int surround) {
  cmsViewingConditions vc;
  vc.whitePoint = {100, 100, 100};
  vc.Yb = 20;
  vc.La = 4;
  vc.surround = surround;
  vc.D_value = D_CALCULATE;
  cmsHANDLE cam = cmsCIECAM02Init(nullptr, &vc);
  std::vector<cmsCIEXYZ> xyz(256);
  // J 0 is black; lcms2 answers it with NaN (a power of 0 in its inverse).
  xyz[0] = {0, 0, 0};
  for (int i = 1; i < 256; ++i) {
    const cmsJCh jch = {100.0 * i / 255, 0, 0};
    cmsCIECAM02Reverse(cam, &jch, &xyz[static_cast<size_t>(i)]);
  }
  cmsCIECAM02Done(cam);
  auto distance = [](const cmsCIEXYZ& a, const cmsCIEXYZ& b) {
    return std::sqrt((a.X - b.X) * (a.X - b.X) + (a.Y - b.Y) * (a.Y - b.Y) + (a.Z - b.Z) * (a.Z - b.Z));
  };
  std::vector<double> run(256);
  for (size_t i = 0; i < 256; ++i) {
    const double from = distance(xyz[0], xyz[i]), to = distance(xyz[255], xyz[i]);
    run[i] = from + to > 0 ? from / (from + to) : i / 255.0;
  }
  return run;
}

ZtMatrix Rows(const std::vector<double>& levels) {
  ZtMatrix m(3, static_cast<int>(levels.size()));
  m.SetType(ZtSpace::RGB);
  for (size_t i = 0; i < levels.size(); ++i) m.SetColVector(static_cast<int>(i), Gray(levels[i]));
  return m;
}

const char* const kSRGBEmulation =
    "RGBWxy\t0.6400\t0.3300\t0.3000\t0.6000\t0.1500\t0.0600\t0.3127\t0.3290\tName\tsRGB";

// The target primaries' chromaticities for an emulation text (index 1) on
// the synthetic display's model, targets 6500 K and gamma 2.2.
std::vector<ZtVector> EmulatedPrimaries(const std::string& text, int index = 1) {
  ZtMonitorTrafo model;
  BuildModel(model, false);
  ZtMonitorCalibrationSettings s = RoadTestSettings();
  s.SetEmulationGamut(index, text.c_str());
  ZtRGBXYZCurveTrafo target(0, 0);
  MonitorCalibrator().CalcTargetTrafo(target, model, s);
  ZtVector r, g, b;
  target.GetXYZColorants(r, g, b);
  return {Chromaticity(r - target.GetXYZBlack()), Chromaticity(g - target.GetXYZBlack()),
          Chromaticity(b - target.GetXYZBlack())};
}

// Two simulated displays (no X display): the video-card tables live in the
// simulation's controls.
class MonitorCalibratorSimulationTest : public zttest::QuietTest {
 protected:
  zttest::SimulatedDisplays mDisplays;
};

// Curves that differ per channel and are not gamma curves.
ZtColorLinearization UnevenCurves() {
  ZtColorLinearization lin(ZtSpace::RGB);
  for (int c = 0; c < 3; ++c) {
    ZtVector table(256);
    for (int i = 0; i < 256; ++i) table[i] = 0.02 * c + (0.9 - 0.05 * c) * std::pow(i / 255.0, 0.8 + 0.3 * c);
    lin.GetCurve(c).SetInterpolationCurve(table);
  }
  return lin;
}

// --- Tone curves -------------------------------------------------------------------

TEST(MonitorCalibratorTest, CurveParametersGiveTheirCurves) {
  using monitorcalibrator_test::Gamma;
  const struct {
    double parameter;
    std::function<double(double)> expected;
  } cases[] = {
      {2.2, Gamma(2.2)},
      {0.3, Gamma(0.3)},  // code 0, but a gamma
      {-22, monitorcalibrator_test::LStar},
      {-21.6, monitorcalibrator_test::LStar},  // truncated to -22
      {-2, monitorcalibrator_test::LStar},
      {0, monitorcalibrator_test::LStar},
      {-4, monitorcalibrator_test::SRGB},
      {-20, monitorcalibrator_test::Rec709},
      {-14, monitorcalibrator_test::Rec709},
      {-18, Gamma(2.2222222222222223)},
      {-16, Gamma(2.2222222222222223)},
  };
  monitorcalibrator_test::GammaModel display(2.0);
  for (const auto& c : cases) {
    const ZtCurveLinearization curve = TargetCurveOf(c.parameter, display.model);
    for (int i : {0, 1, 20, 21, 51, 128, 200, 254, 255}) {
      const double x = i / 255.0;
      EXPECT_NEAR(curve.Linearize(x), c.expected(x), 2e-6) << "parameter " << c.parameter << " at " << i;
    }
  }
}

// Code -1: the display's own gray gamma to one decimal, within [1, 3].
TEST(MonitorCalibratorTest, AutomaticGammaIsTheDisplaysRoundedAndClamped) {
  const struct {
    double displayGamma;
    double parameter;
    double expected;
  } cases[] = {
      {2.46, -1, 2.5}, {0.7, -1, 1.0}, {3.4, -1, 3.0}, {2.46, -1.2, 2.5},  // -1.2 truncates to -1
  };
  for (const auto& c : cases) {
    monitorcalibrator_test::GammaModel display(c.displayGamma);
    const ZtCurveLinearization curve = TargetCurveOf(c.parameter, display.model);
    EXPECT_NEAR(curve.Linearize(0.5), std::pow(0.5, c.expected), 1e-9) << c.displayGamma;
  }
}

TEST(MonitorCalibratorTest, Rec709TableEndsAndLcmsParametricCurve) {
  monitorcalibrator_test::GammaModel display(2.0);
  const ZtVector table = TargetCurveOf(-20, display.model).GetInterpolationCurve();
  ASSERT_EQ(table.GetDim(), 256);
  EXPECT_EQ(table[0], 0);
  EXPECT_DOUBLE_EQ(table[1], 1 / (255 * 4.5));
  EXPECT_DOUBLE_EQ(table[255], 1.0);
  // lcms2's type 4: Y = (aX + b)^g for X >= d, else cX.
  const cmsFloat64Number params[] = {1 / 0.45, 1 / 1.099, 0.099 / 1.099, 1 / 4.5, 0.081};
  cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, params);
  ASSERT_NE(curve, nullptr);
  for (int i = 0; i < 256; ++i) EXPECT_NEAR(table[i], cmsEvalToneCurveFloat(curve, i / 255.0f), 1e-6) << i;
  cmsFreeToneCurve(curve);
}

TEST(MonitorCalibratorTest, CIECAM02CurvesAreLcmsLightnessRuns) {
  const struct {
    double parameter;
    int surround;
  } cases[] = {{-6, AVG_SURROUND}, {-8, DIM_SURROUND}, {-10, DARK_SURROUND}};
  monitorcalibrator_test::GammaModel display(2.0);
  std::vector<ZtVector> tables;
  for (const auto& c : cases) {
    const ZtVector table = TargetCurveOf(c.parameter, display.model).GetInterpolationCurve();
    ASSERT_EQ(table.GetDim(), 256);
    const std::vector<double> run = monitorcalibrator_test::LcmsLightnessRun(c.surround);
    double worst = 0;
    for (int i = 0; i < 256; ++i) worst = std::max(worst, std::fabs(table[i] - run[static_cast<size_t>(i)]));
    EXPECT_LT(worst, 1e-4) << c.parameter;
    tables.push_back(table);
  }
  // Each code its own surround.
  EXPECT_GT(std::fabs(tables[0][128] - tables[1][128]), 1e-3);
  EXPECT_GT(std::fabs(tables[1][128] - tables[2][128]), 1e-3);
}

// dcmtk's dcmdspfn exports the display function over 256 driving levels
// for a luminance range; the DICOM curve between a black of 0.5 and a white
// of 250 cd/m² is the same curve, normalised.
TEST(MonitorCalibratorTest, DICOMCurveAgreesWithDcmtk) {
  if (!zttest::HaveTool("dcmdspfn")) ZT_SKIP_WITHOUT_TOOL() << "dcmdspfn (dcmtk) is not installed";
  zttest::TempFolder folder;
  const std::string out = folder.Path("gsdf.txt");
  ASSERT_EQ(zttest::RunTool({"dcmdspfn", "+Il", "0.5", "250", "+Og", out}, "", 30).exitCode, 0);
  std::istringstream lines(zttest::ReadFile(out));
  std::vector<double> gsdf;
  std::string line;
  while (std::getline(lines, line)) {
    int level = 0;
    double luminance = 0;
    if (line.empty() || line[0] == '#') continue;
    if (std::sscanf(line.c_str(), "%d %lf", &level, &luminance) == 2) gsdf.push_back(luminance);
  }
  ASSERT_EQ(gsdf.size(), 256u);

  ZtRGBXYZCurveTrafo display(0, 0);
  display.Scale2White(D50XYZ() * 2.5);
  display.SetBlack(D50XYZ() * 0.005);
  ZtMonitorCalibrationSettings s;
  s.SetWhiteMode(0);
  s.SetCurveParam(-12);
  ZtRGBXYZCurveTrafo target(0, 0);
  MonitorCalibrator().CalcTargetTrafo(target, display, s);
  const ZtVector table = TargetCurve(target).GetInterpolationCurve();
  ASSERT_EQ(table.GetDim(), 256);
  for (size_t i = 0; i < 256; ++i) {
    const double expected = (gsdf[i] - gsdf[0]) / (gsdf[255] - gsdf[0]);
    EXPECT_NEAR(table[static_cast<int>(i)], expected, 2e-4 + 2e-3 * expected) << i;
  }
  // The target's own black and white are the display's.
  EXPECT_NEAR(target.GetXYZBlack()[1], 0.5, 1e-9);
  EXPECT_NEAR(target.GetXYZWhite()[1], 250, 1e-9);
}

// --- Emulated gamut --------------------------------------------------------------

TEST(MonitorCalibratorTest, EmulationTextsGiveThePrimariesOrLeaveTheTargetsOwn) {
  const std::vector<ZtVector> own = EmulatedPrimaries("", 0);
  const std::vector<ZtVector> srgb = EmulatedPrimaries(kSRGBEmulation);
  // Adapted from D65 to 6500 K daylight: hardly moved.
  EXPECT_NEAR(srgb[0][0], 0.64, 0.005);
  EXPECT_NEAR(srgb[0][1], 0.33, 0.005);
  EXPECT_NEAR(srgb[2][0], 0.15, 0.005);
  EXPECT_NEAR(srgb[2][1], 0.06, 0.005);
  EXPECT_GT(own[0].Distance(srgb[0]), 0.01);

  const struct {
    const char* text;
    int index;
    bool emulated;
  } cases[] = {
      {"Name\tsRGB\tRGBWxy\t0.6400\t0.3300\t0.3000\t0.6000\t0.1500\t0.0600\t0.3127\t0.3290", 1, true},
      {"RGBWxy 0.6400 0.3300 0.3000 0.6000 0.1500 0.0600 0.3127 0.3290", 1, true},   // blanks
      {"RGBWxy\t0.6400\t0.3300\t0.3000\t0.6000\t0.1500\t0.0600\t0.3127", 1, false},  // 7 numbers
      {"rgbwxy\t0.6400\t0.3300\t0.3000\t0.6000\t0.1500\t0.0600\t0.3127\t0.3290", 1, false},
      {kSRGBEmulation, 0, false},  // no gamut chosen
  };
  for (const auto& c : cases) {
    const std::vector<ZtVector> got = EmulatedPrimaries(c.text, c.index);
    const std::vector<ZtVector>& expected = c.emulated ? srgb : own;
    for (int p = 0; p < 3; ++p)
      EXPECT_LT(got[static_cast<size_t>(p)].Distance(expected[static_cast<size_t>(p)]), 1e-9) << c.text;
  }
}

// --- Target white and black ------------------------------------------------------

TEST(MonitorCalibratorTest, TargetBlack) {
  ZtMonitorCalibrationSettings s;
  s.SetWhiteMode(6500);
  const ZtVector white = s.GetWhiteXYZ();
  const ZtVector native = XYZ(0.3, 0.35, 0.5);
  MonitorCalibrator calibrator;

  // The default black (0, 0, 0): the target white's chromaticity at the
  // native black's level (least squares).
  ZtVector black = calibrator.GetTargetBlack(native, s);
  EXPECT_LT(Chromaticity(black).Distance(Chromaticity(white)), 1e-12);
  EXPECT_NEAR(black[1], white[1] * (native * white) / (white * white), 1e-12);
  // A reachable target black stays.
  s.SetBlackXYZ(XYZ(0.5, 0.52, 0.6));
  EXPECT_LT(calibrator.GetTargetBlack(native, s).Distance(XYZ(0.5, 0.52, 0.6)), 1e-12);
  // A darker one keeps its chromaticity at the native level.
  s.SetBlackXYZ(XYZ(0.1, 0.1, 0.1));
  black = calibrator.GetTargetBlack(native, s);
  EXPECT_LT(Chromaticity(black).Distance(Chromaticity(XYZ(1, 1, 1))), 1e-12);
  EXPECT_NEAR(black[0], 0.38333333333333336, 1e-12);  // (0.3 + 0.35 + 0.5) / 3
  // A negative Y: the native black.
  s.SetBlackXYZ(XYZ(0.1, -1, 0.1));
  EXPECT_LT(calibrator.GetTargetBlack(native, s).Distance(native), 1e-12);
}

TEST(MonitorCalibratorTest, TargetWhiteFromSettingsScalesUpAndDown) {
  const ZtVector native = XYZ(140, 150, 170);
  const struct {
    int whiteMode;
    double luminance;
    double brightness;
    double expectedY;
    bool nativeChromaticity;
  } cases[] = {
      {0, 100, 0, 100, true},    // native white scaled down
      {0, 200, 0, 200, true},    // and up
      {0, 0, 0.5, 75, true},     // half the brightness
      {6500, 0, 1, 150, false},  // daylight at the native level
      {6500, 120, 0, 120, false},
  };
  ZtMonitorCalibrationSettings daylight;
  daylight.SetWhiteMode(6500);
  for (const auto& c : cases) {
    ZtMonitorCalibrationSettings s;
    s.SetWhiteMode(c.whiteMode);
    s.SetLuminance(c.luminance);
    s.SetBrightness(c.brightness);
    const ZtVector white = MonitorCalibrator().GetTargetWhite(native, s);
    EXPECT_NEAR(white[1], c.expectedY, 1e-9) << c.whiteMode << " " << c.luminance;
    const ZtVector expected = Chromaticity(c.nativeChromaticity ? native : daylight.GetWhiteXYZ());
    EXPECT_LT(Chromaticity(white).Distance(expected), 1e-12);
  }
}

// The search finds the brightest white of the target chromaticity; a
// luminance target only ever lowers it.
TEST(MonitorCalibratorTest, CalcTargetWhiteNeverScalesUp) {
  ZtMonitorCalibrationSettings daylight;
  daylight.SetWhiteMode(6500);
  ZtRGBXYZCurveTrafo display(0, 0);
  display.Scale2White(daylight.GetWhiteXYZ() * 1.5);  // 6500 K at 150 cd/m²
  const struct {
    double luminance;
    double expectedY;
  } cases[] = {{200, 150}, {100, 100}, {0, 150}};
  for (const auto& c : cases) {
    ZtMonitorCalibrationSettings s = daylight;
    s.SetLuminance(c.luminance);
    s.SetBrightness(c.luminance > 0 ? 0 : 1);
    const ZtVector white = MonitorCalibrator().CalcTargetWhite(display, s);
    EXPECT_NEAR(white[1], c.expectedY, 0.01) << c.luminance;
    EXPECT_LT(Chromaticity(white).Distance(Chromaticity(daylight.GetWhiteXYZ())), 1e-4);
  }
}

TEST(MonitorCalibratorTest, CalcTargetWhiteMovesABluishDisplayToDaylight) {
  ZtMonitorTrafo model;
  BuildModel(model, false);
  const ZtMonitorCalibrationSettings s = RoadTestSettings();
  const ZtVector white = MonitorCalibrator().CalcTargetWhite(model, s);
  EXPECT_NEAR(white[1], 100, 1e-9);
  EXPECT_LT(Chromaticity(white).Distance(Chromaticity(s.GetWhiteXYZ())), 3e-4);
  // At full drive: the largest channel of its RGB is 255.
  const ZtVector rgb = model.Convert(ZtSpace::RGB, white * (150 / 100.0));
  EXPECT_GT(std::max({rgb[0], rgb[1], rgb[2]}), 200);
}

// --- Curves from a model and from points ------------------------------------------

// The road test: the model with the curves installed shows the target's grays
// and white.
TEST(MonitorCalibratorTest, TrafoToLinearizationMakesTheModelShowTheTarget) {
  for (int run = 0; run < 4; ++run) {
    const bool withCorrection = run % 2 == 1, lcmsDisplay = run >= 2;
    SCOPED_TRACE(std::string(lcmsDisplay ? "sRGB display" : "synthetic display") +
                 (withCorrection ? " with correction" : " without correction"));
    ZtMonitorTrafo model;
    if (lcmsDisplay) {
      ASSERT_TRUE(monitorcalibrator_test::BuildModelOfLcmsDisplay(model, withCorrection))
          << "colord-data's sRGB profile and display chart are needed";
    } else {
      BuildModel(model, withCorrection);
    }
    const ZtMonitorCalibrationSettings s = RoadTestSettings();
    MonitorCalibrator calibrator;
    ZtRGBXYZCurveTrafo target(0, 0);
    calibrator.CalcTargetTrafo(target, model, s);
    ZtColorLinearization lin;
    calibrator.TrafoToLinearization(model, lin, s, 256);
    ASSERT_EQ(lin.GetDim(), 3);
    EXPECT_EQ(lin.GetSrcType(), ZtSpace::RGB);
    model.SetCalibration(lin);

    const ZtVector white = target.Convert(ZtSpace::XYZ, Gray(255));
    double worst = 0, sum = 0;
    for (int i = 0; i <= 255; ++i) {
      const double e = monitorcalibrator_test::DeltaE2000(model.Convert(ZtSpace::XYZ, Gray(i)),
                                                          target.Convert(ZtSpace::XYZ, Gray(i)), white);
      worst = std::max(worst, e);
      sum += e;
    }
    EXPECT_LT(worst, 0.5);
    EXPECT_LT(sum / 256, 0.2);
    EXPECT_LT(monitorcalibrator_test::DeltaE2000(model.Convert(ZtSpace::XYZ, Gray(255)), s.GetWhiteXYZ(),
                                                 s.GetWhiteXYZ()),
              0.3);
  }
}

// An iterative calibration's 21 gray points give back the model's curves.
TEST(MonitorCalibratorTest, PointsToLinearizationFollowsTheGrayPoints) {
  ZtMonitorTrafo model;
  BuildModel(model, true);
  MonitorCalibrator calibrator;
  ZtColorLinearization fromModel;
  calibrator.TrafoToLinearization(model, fromModel, RoadTestSettings(), 256);

  std::vector<double> grays;
  for (int i = 0; i <= 20; ++i) grays.push_back(255.0 * i / 20);
  const ZtMatrix levels = monitorcalibrator_test::Rows(grays);
  ZtMatrix rgb = levels;
  for (int i = 0; i < levels.Width(); ++i) rgb.SetColVector(i, fromModel.Linearize(levels.GetColVector(i)));
  const ZtMatrix found = rgb;

  ZtColorLinearization fromPoints;
  calibrator.PointsToLinearization(levels, rgb, fromPoints, true);
  ASSERT_EQ(fromPoints.GetDim(), 3);
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i <= 255; ++i) {
      // Below the first gray point above 0 (12.75) the spline has the least
      // to go by.
      const double tolerance = i < 26 ? 0.015 : 0.003;
      EXPECT_NEAR(fromPoints.GetCurve(c).Linearize(i / 255.0), fromModel.GetCurve(c).Linearize(i / 255.0),
                  tolerance)
          << "channel " << c << " at " << i;
    }
  }
  // With apply, the RGB values are the smoothed curves' values.
  for (int i = 0; i < rgb.Width(); ++i) {
    EXPECT_LT(rgb.GetColVector(i).Distance(fromPoints.Linearize(levels.GetColVector(i))), 1e-9);
    EXPECT_LT(rgb.GetColVector(i).Distance(found.GetColVector(i)), 1.0);
  }
}

// A white far from the display's own (magenta, outside its red-blue edge)
// drives green at its least for the white and at 0 for every gray below
// it: a few such points (the gray search's first levels) give a curve
// through them, not a refusal that ended the calibration.
TEST(MonitorCalibratorTest, PointsToLinearizationTakesAChannelLitOnlyAtItsTop) {
  MonitorCalibrator calibrator;
  const ZtMatrix levels = monitorcalibrator_test::Rows({0, 255, 128, 153, 179});
  ZtMatrix rgb = levels;
  const double red[] = {0, 255, 140, 165, 189}, blue[] = {0, 177, 90, 107, 124};
  for (int i = 0; i < levels.Width(); ++i)
    rgb.SetColVector(i, ZtVector(3, ZtSpace::RGB, red[i], i == 1 ? 1.0 : 0.0, blue[i]));
  ZtColorLinearization lin;
  calibrator.PointsToLinearization(levels, rgb, lin, false);
  const ZtCurveLinearization& green = lin.GetCurve(1);
  EXPECT_NEAR(green.Linearize(0.0), 0.0, 1e-12);
  EXPECT_NEAR(green.Linearize(1.0), 1 / 255.0, 1e-12);
  for (int i = 0; i <= 255; ++i) {
    const double g = green.Linearize(i / 255.0);
    EXPECT_TRUE(g >= 0 && g <= 1 / 255.0 + 1e-12) << i << ": " << g;
  }
  // The lit channels keep their fitted curves.
  EXPECT_NEAR(lin.GetCurve(0).Linearize(128 / 255.0), 140 / 255.0, 0.02);
  EXPECT_NEAR(lin.GetCurve(2).Linearize(128 / 255.0), 90 / 255.0, 0.02);
}

// Few samples: a fitted gamma; the steps of every curve stay within limits.
TEST(MonitorCalibratorTest, CalcCurveFitsAGammaToFewSamplesAndLimitsSteps) {
  MonitorCalibrator calibrator;
  ZtVector x(5), y(5);
  for (int i = 0; i < 5; ++i) {
    x[i] = i / 4.0;
    y[i] = std::pow(x[i], 1.8);
  }
  ZtCurveLinearization curve;
  calibrator.CalcCurve(curve, x, y);
  const ZtVector table = curve.GetInterpolationCurve();
  ASSERT_EQ(table.GetDim(), 256);
  EXPECT_NEAR(curve.Linearize(0.5), std::pow(0.5, 1.8), 0.01);
  for (int i = 1; i < 256; ++i) {
    EXPECT_GE(table[i] - table[i - 1], 0.02 / 255 - 1e-12) << i;
    EXPECT_LE(table[i] - table[i - 1], 10.0 / 256 + 1e-12) << i;
  }
}

// A channel keeps its toe: a dim or warm white drives a channel far below
// the identity's slope, and a steep tone curve (gamma 2.9 on a display whose
// own curve starts straight) drives every channel's dark grays at a small
// power of the level. The least step is a fiftieth of the channel's own mean
// step; a larger one lifted those grays off their gray, lightening and
// tinting them.
TEST(MonitorCalibratorTest, CalcCurveKeepsTheToeOfADimChannel) {
  const struct { double scale, exponent; } channels[] = {{0.2, 2.4}, {1.0, 2.9}, {0.3, 2.9}};
  for (const auto& c : channels) {
    SCOPED_TRACE(testing::Message() << c.scale << " x^" << c.exponent);
    MonitorCalibrator calibrator;
    ZtVector x(15), y(15);
    for (int i = 0; i < 15; ++i) {
      x[i] = i / 14.0;
      y[i] = c.scale * std::pow(x[i], c.exponent);
    }
    ZtCurveLinearization curve;
    calibrator.CalcCurve(curve, x, y);
    const ZtVector table = curve.GetInterpolationCurve();
    ASSERT_EQ(table.GetDim(), 256);
    for (int i : {8, 16, 32}) {
      const double truth = c.scale * std::pow(i / 255.0, c.exponent);
      // Within a third of an 8-bit step of the channel's range.
      EXPECT_NEAR(table[i], truth, 0.3 * c.scale / 255) << "entry " << i;
    }
    for (int i = 1; i < 256; ++i) EXPECT_GT(table[i], table[i - 1]) << i;
  }
}

// --- Bad input -------------------------------------------------------------------

TEST(MonitorCalibratorTest, BadInputIsRefusedBeforeAnythingChanges) {
  ZtMonitorTrafo model;
  BuildModel(model, false);
  MonitorCalibrator calibrator;
  const ZtColorLinearization before = monitorcalibrator_test::UnevenCurves();
  const ZtString curvesBefore = before.GetString(nullptr);
  ZtColorLinearization lin = before;

  EXPECT_ZT_ERROR(calibrator.TrafoToLinearization(model, lin, RoadTestSettings(), 1), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(calibrator.TrafoToLinearization(model, lin, RoadTestSettings(), 0), ZtErr::ArgErr);

  const ZtMatrix dark = monitorcalibrator_test::Rows({0, 0, 0});
  ZtMatrix rgb = monitorcalibrator_test::Rows({0, 100, 255});
  EXPECT_ZT_ERROR(calibrator.PointsToLinearization(dark, rgb, lin, true), ZtErr::ArgErr);
  const ZtMatrix two = monitorcalibrator_test::Rows({0, 255});
  EXPECT_ZT_ERROR(calibrator.PointsToLinearization(two, rgb, lin, true), ZtErr::DimMismatch);
  EXPECT_LT(rgb.GetColVector(1).Distance(Gray(100)), 1e-12);
  EXPECT_STREQ(lin.GetString(nullptr).c_str(), curvesBefore.c_str());

  ZtWhiteRGBErrorFunc noModel(nullptr, XYZ(95, 100, 108));
  ZtVector err, white = Gray(255);
  EXPECT_ZT_ERROR(noModel.CalcError(err, white), ZtErr::PtrInvalid);
}

TEST(MonitorCalibratorTest, BadTargetsLeaveTheTargetModelUnchanged) {
  ZtMonitorTrafo model;
  BuildModel(model, false);
  const struct {
    const char* what;
    std::function<void(ZtMonitorCalibrationSettings&)> set;
  } cases[] = {
      // A black as bright as the white has no DICOM curve between them.
      {"DICOM without range",
       [](ZtMonitorCalibrationSettings& s) {
         s.SetCurveParam(-12);
         s.SetBlackXYZ(XYZ(95, 100, 108));
       }},
      {"curve parameter NaN", [](ZtMonitorCalibrationSettings& s) { s.SetCurveParam(NAN); }},
      // A code no curve has.
      {"curve code -7", [](ZtMonitorCalibrationSettings& s) { s.SetCurveParam(-7); }},
      {"curve code -30", [](ZtMonitorCalibrationSettings& s) { s.SetCurveParam(-30); }},
      // Numbers that do not parse read as 0: a white with a zero component.
      {"emulation white x 0",
       [](ZtMonitorCalibrationSettings& s) {
         s.SetEmulationGamut(1, "RGBWxy\t0.64\t0.33\t0.30\t0.60\t0.15\t0.06\tnone\tnone\tName");
       }},
  };
  for (const auto& c : cases) {
    ZtMonitorCalibrationSettings s = RoadTestSettings();
    c.set(s);
    ZtRGBXYZCurveTrafo target(0, 0);
    const ZtVector whiteBefore = target.GetXYZWhite();
    EXPECT_ZT_ERROR(MonitorCalibrator().CalcTargetTrafo(target, model, s), ZtErr::ArgErr) << c.what;
    EXPECT_LT(target.GetXYZWhite().Distance(whiteBefore), 1e-12) << c.what;
  }
}

// --- Video-card tables on the simulated displays ----------------------------------

TEST_F(MonitorCalibratorSimulationTest, ApplyThenGetReturnsTheCurvesTo16Bits) {
  MonitorCalibrator calibrator;
  calibrator.SetMonitorIndex(1);
  EXPECT_EQ(calibrator.GetMonitorIndex(), 1);
  ZtColorLinearization applied = monitorcalibrator_test::UnevenCurves();
  calibrator.ApplyCalibration(applied);

  ZtColorLinearization back;
  MonitorCalibrator reader;
  reader.SetMonitorIndex(1);
  reader.GetCalibration(back);
  ASSERT_EQ(back.GetDim(), 3);
  for (int c = 0; c < 3; ++c) {
    const ZtVector table = back.GetCurve(c).GetInterpolationCurve();
    ASSERT_EQ(table.GetDim(), 256);
    for (int i = 0; i < 256; ++i) {
      EXPECT_NEAR(table[i], applied.GetCurve(c).Linearize(i / 255.0), 0.5 / 65535) << c << " " << i;
    }
  }
  // The other display keeps the identity.
  reader.SetMonitorIndex(0);
  reader.GetCalibration(back);
  EXPECT_NEAR(back.GetCurve(2).Linearize(0.5), 0.5, 1e-4);
}

TEST_F(MonitorCalibratorSimulationTest, LinearTableAndTableErrors) {
  MonitorCalibrator calibrator;
  calibrator.SetMonitorIndex(1);
  ZtColorLinearization lin = monitorcalibrator_test::UnevenCurves();
  calibrator.ApplyCalibration(lin);
  calibrator.SetLinearGammaTable();
  calibrator.GetCalibration(lin);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(lin.GetCurve(c).Linearize(0.3), 0.3, 1e-4);

  // A flat table is refused before it reaches the display.
  ZtColorLinearization flat(ZtSpace::RGB);
  for (int c = 0; c < 3; ++c) flat.GetCurve(c).SetInterpolationCurve(ZtVector(2, 0, 0.5, 0.5));
  EXPECT_ZT_ERROR(calibrator.ApplyCalibration(flat), ZtErr::InvalidGammaTable);
  calibrator.GetCalibration(lin);
  EXPECT_NEAR(lin.GetCurve(0).Linearize(0.3), 0.3, 1e-4);
  // A display that does not exist.
  calibrator.SetMonitorIndex(5);
  EXPECT_ZT_ERROR(calibrator.GetCalibration(lin), ZtErr::IndexError);
}

}  // namespace monitorcalibrator_test
