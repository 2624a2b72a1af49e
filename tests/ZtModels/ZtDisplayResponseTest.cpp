#include "ZtModels/ZtDisplayResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorType.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"
#include "support/ZtSyntheticDisplay.h"
#include "support/ZtTestKit.h"

namespace ztdisplayresponse_test {

using zttest::PowerDisplay;

// CIE lightness of a relative luminance.
double LStar(double y) {
  return y > 216.0 / 24389 ? 116 * std::cbrt(y) - 16 : 24389.0 / 27 * y;
}

ZtVector Gray(double r, double g, double b) {
  return ZtVector(3, ZtSpace::RGB, r, g, b);
}

// The pairs a profiling run gives: full red, green, blue, black and white,
// and grays at the levels, each through the table's drive factors.
template <class Display>
void Readings(const Display& display, const std::vector<double>& levels, const double (&factor)[3],
              ZtMatrix& rgb, ZtMatrix& xyz) {
  std::vector<ZtVector> drives = {Gray(255, 0, 0), Gray(0, 255, 0), Gray(0, 0, 255)};
  for (double level : levels) drives.push_back(Gray(level * factor[0], level * factor[1], level * factor[2]));
  rgb = ZtMatrix(3, static_cast<int>(drives.size()), ZtSpace::RGB);
  xyz = ZtMatrix(3, rgb.Width(), ZtSpace::XYZ);
  for (int i = 0; i < rgb.Width(); ++i) {
    rgb.SetColVector(i, drives[static_cast<size_t>(i)]);
    xyz.SetColVector(i, display.Measure(drives[static_cast<size_t>(i)]));
  }
}

class ZtDisplayResponseTest : public zttest::QuietTest {};

// The levels of the profiling patch set's grays.
const std::vector<double> kPatchGrays = {0, 8, 16, 24, 32, 48, 64, 85, 96, 128, 170, 255};

// Sparse grays of a display with a linear toe (the sRGB curve over a black
// of 0.1 cd/m2) are followed at every drive value between them: the light
// above black, relative to the white's, is the sRGB decoding.
TEST_F(ZtDisplayResponseTest, FollowsADisplaysCurveBetweenSparseGrays) {
  const zttest::SyntheticDisplay display;
  ZtMatrix rgb, xyz;
  Readings(display, kPatchGrays, {1, 1, 1}, rgb, xyz);
  ZtDisplayResponse response;
  response.Fit(rgb, xyz);
  double largest = 0;
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(response.Light(c, 0), 0);
    EXPECT_NEAR(response.Light(c, 255), 1.0, 1e-9);
    for (int d = 1; d <= 255; ++d) {
      const double expected = zttest::SyntheticDisplay::SRGBDecode(d / 255.0);
      // In lightness, as a profile's error shows.
      const double error = std::fabs(LStar(response.Light(c, d)) - LStar(expected));
      largest = std::fmax(largest, error);
    }
  }
  std::printf("  largest lightness error between the grays: %.3f\n", largest);
  EXPECT_LT(largest, 0.15);
}

// Each channel keeps its own curve, and grays shown through a table (the
// drives of a calibrated white, blue held back) sample them where the
// table puts them; the white's drive is the curve's 1.
TEST_F(ZtDisplayResponseTest, EachChannelItsOwnCurveWhereTheTableDrivesIt) {
  const PowerDisplay display{{2.0, 2.2, 2.5}, 0.3};
  const double factor[3] = {1.0, 0.96, 0.85};
  ZtMatrix rgb, xyz;
  Readings(display, kPatchGrays, factor, rgb, xyz);
  ZtDisplayResponse response;
  response.Fit(rgb, xyz);
  for (int c = 0; c < 3; ++c) {
    const double white = 255 * factor[c];
    EXPECT_NEAR(response.Light(c, white), 1.0, 1e-6) << c;
    for (double d : {4.0, 20.0, 100.0, 150.0, 200.0, white}) {
      const double expected = std::pow(d / white, display.exponent[c]);
      EXPECT_NEAR(response.Light(c, d) / expected, 1.0, 0.01) << c << " at " << d;
    }
  }
}

// Through a table the curves run from the table's black to its white: a
// raised black (the table's 0 at 20) and a white held back, each level the
// light the display gives at the table's output.
TEST_F(ZtDisplayResponseTest, ThroughATableFromItsBlackToItsWhite) {
  const PowerDisplay display{{2.2, 2.2, 2.2}, 0.0};
  std::vector<double> levels;
  for (int i = 0; i <= 255; i += 15) levels.push_back(i);
  ZtMatrix rgb, xyz;
  Readings(display, levels, {1, 1, 1}, rgb, xyz);
  ZtDisplayResponse response;
  response.Fit(rgb, xyz);

  ZtColorLinearization table(ZtSpace::RGB);
  const auto drive = [](double x) { return (20 + 220 * x) / 255; };
  for (int c = 0; c < 3; ++c) {
    ZtVector samples(256, 0);
    for (int i = 0; i < 256; ++i) samples[i] = drive(i / 255.0);
    table.GetCurve(c).SetInterpolationCurve(samples);
  }
  ZtColorLinearization curves(ZtSpace::RGB);
  response.Through(&table, 256, curves);
  const double low = std::pow(drive(0), 2.2), high = std::pow(drive(1), 2.2);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(curves.GetCurve(c).Linearize(0), 0);
    EXPECT_NEAR(curves.GetCurve(c).Linearize(1), 1, 1e-12);
    for (double x : {0.1, 0.5, 0.9}) {
      EXPECT_NEAR(curves.GetCurve(c).Linearize(x), (std::pow(drive(x), 2.2) - low) / (high - low), 2e-3) << x;
    }
  }
  // Without a table the drive is the level itself.
  response.Through(nullptr, 256, curves);
  EXPECT_NEAR(curves.GetCurve(1).Linearize(0.5), std::pow(0.5, 2.2), 2e-3);
}

// A warm white's table drives blue at most to 0.43 and green to 0.72, so
// its grays are no colour whose channels are driven alike: each still
// samples every channel, split by the primaries, at the low drives the
// table gives it, where the display's toe lies. Beside them only the
// display's own grays at 51, 128, 204 and 255 (a calibration's first
// readings), which leave the toe unsampled.
TEST_F(ZtDisplayResponseTest, AWarmWhitesGraysSampleEveryChannelInTheToe) {
  const zttest::SyntheticDisplay display;
  const double factor[3] = {1.0, 0.72, 0.428};
  std::vector<ZtVector> drives = {Gray(255, 0, 0), Gray(0, 255, 0), Gray(0, 0, 255), Gray(0, 0, 0)};
  for (double level : {51.0, 128.0, 204.0, 255.0}) drives.push_back(Gray(level, level, level));
  for (double level : kPatchGrays)
    drives.push_back(Gray(level * factor[0], level * factor[1], level * factor[2]));
  ZtMatrix rgb(3, static_cast<int>(drives.size()), ZtSpace::RGB), xyz(3, rgb.Width(), ZtSpace::XYZ);
  for (int i = 0; i < rgb.Width(); ++i) {
    rgb.SetColVector(i, drives[static_cast<size_t>(i)]);
    xyz.SetColVector(i, display.Measure(drives[static_cast<size_t>(i)]));
  }
  ZtDisplayResponse response;
  response.Fit(rgb, xyz);
  for (int c = 0; c < 3; ++c) {
    double largest = 0;
    for (double level = 8; level <= 255; level += 1) {
      const double d = level * factor[c];
      const double expected = zttest::SyntheticDisplay::SRGBDecode(d / 255.0);
      largest = std::fmax(largest, std::fabs(LStar(response.Light(c, d)) - LStar(expected)));
    }
    std::printf("  channel %d: largest lightness error from gray 8 on: %.3f\n", c, largest);
    EXPECT_LT(largest, 0.15) << c;
  }
}

// One level's drive, worked out through a table for two readings, differs
// in its last digits (127.9997 for what the display showed at 128): the
// two are one sample, not a flat step that bends the curve between the
// grays around them.
TEST_F(ZtDisplayResponseTest, DrivesThatDifferInTheirLastDigitsAreOneSample) {
  const zttest::SyntheticDisplay display;
  std::vector<double> levels = kPatchGrays;
  levels.push_back(128);
  levels.push_back(170);
  ZtMatrix rgb, xyz;
  Readings(display, levels, {1, 1, 1}, rgb, xyz);
  rgb.SetColVector(rgb.Width() - 2, Gray(127.9997, 127.9997, 127.9997));
  rgb.SetColVector(rgb.Width() - 1, Gray(170.0004, 170.0004, 170.0004));
  ZtDisplayResponse response;
  response.Fit(rgb, xyz);
  double largest = 0;
  for (double d = 96; d <= 170; d += 0.5) {
    const double expected = zttest::SyntheticDisplay::SRGBDecode(d / 255.0);
    largest = std::fmax(largest, std::fabs(LStar(response.Light(1, d)) - LStar(expected)));
  }
  std::printf("  largest lightness error from 96 to 170: %.3f\n", largest);
  EXPECT_LT(largest, 0.15);
}

// The colour at any drive, as the display shows it: its measured black
// (here warmer than its white) plus each primary above black times its
// channel's light, also for colours no reading was taken of.
TEST_F(ZtDisplayResponseTest, ColoursOfTheDisplayAtAnyDrive) {
  const PowerDisplay display{{1.9, 2.3, 2.7}, 1.5, {1.3, 1.0, 0.7}};
  ZtMatrix rgb, xyz;
  Readings(display, kPatchGrays, {1, 1, 1}, rgb, xyz);
  ZtDisplayResponse response;
  response.Fit(rgb, xyz);
  for (const ZtVector& drive : {Gray(0, 0, 0), Gray(255, 255, 255), Gray(40, 40, 40), Gray(200, 40, 10),
                                Gray(0, 0, 90), Gray(13, 250, 128), Gray(300, -5, 64)}) {
    ZtVector clamped = drive;
    clamped.Limit(0.0, 255.0);
    const ZtVector expected = display.Measure(clamped);
    const ZtVector got = response.XYZ(drive);
    EXPECT_EQ(got.GetType(), ZtSpace::XYZ);
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(got[k], expected[k], 1e-3 * expected[k] + 1e-9) << drive.GetString().c_str();
  }
}

// The way back from a colour: the channels' lights that give it and the
// drives that give those lights, back to the drives that showed it; a
// colour the display cannot show (a light below none or beyond full drive)
// comes back at the edge of what it shows, one it shows as it is.
TEST_F(ZtDisplayResponseTest, FromAColourBackToItsDrives) {
  const PowerDisplay display{{1.9, 2.3, 2.7}, 1.5, {1.3, 1.0, 0.7}};
  ZtMatrix rgb, xyz;
  Readings(display, kPatchGrays, {1, 1, 1}, rgb, xyz);
  ZtDisplayResponse response;
  response.Fit(rgb, xyz);
  for (const ZtVector& drive : {Gray(0, 0, 0), Gray(255, 255, 255), Gray(40, 40, 40), Gray(200, 40, 10),
                                Gray(0, 0, 90), Gray(13, 250, 128), Gray(3, 2, 1)}) {
    const ZtVector shown = display.Measure(drive);
    const ZtVector lights = response.Lights(shown);
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(lights[c], response.Light(c, drive[c]), 1e-6) << drive.GetString().c_str();
      EXPECT_NEAR(response.Drive(c, lights[c]), drive[c], 1e-3) << drive.GetString().c_str();
    }
    const ZtVector nearest = response.NearestShown(shown);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(nearest[k], shown[k], 1e-6 + 1e-9 * shown[k]);
  }
  // Lights beyond the range: the ends of the drive and of what is shown.
  EXPECT_EQ(response.Drive(0, -0.5), 0.0);
  EXPECT_EQ(response.Drive(2, 1e6), 255.0);
  const ZtVector red = display.Measure(Gray(255, 0, 0));
  const ZtVector black = display.Measure(Gray(0, 0, 0));
  ZtVector beyond = red;  // more red than full drive, less than no green
  for (int k = 0; k < 3; ++k) beyond[k] = black[k] + 2 * (red[k] - black[k]);
  beyond[1] -= 0.5;
  const ZtVector edge = response.NearestShown(beyond);
  const ZtVector edgeLights = response.Lights(edge);
  EXPECT_NEAR(edgeLights[0], response.Light(0, 255), 1e-6);
  EXPECT_GE(edgeLights[1], -1e-9);
  EXPECT_LE(edgeLights[1], response.Light(1, 255) + 1e-9);
}

// Readings that scatter (a reading brighter than the next level's) still
// give a rising curve, and a saturated colour adds no sample to the
// channels it barely drives.
TEST_F(ZtDisplayResponseTest, ScatteredReadingsGiveARisingCurve) {
  const PowerDisplay display{{2.2, 2.2, 2.2}, 0.1};
  ZtMatrix rgb, xyz;
  Readings(display, kPatchGrays, {1, 1, 1}, rgb, xyz);
  // The 96 gray read 8 % too bright, above the 128 gray's neighbourhood.
  for (int i = 0; i < rgb.Width(); ++i) {
    if (rgb(0, i) == 96 && rgb(1, i) == 96) {
      for (int k = 0; k < 3; ++k) xyz(k, i) *= 1.08;
    }
  }
  ZtDisplayResponse response;
  response.Fit(rgb, xyz);
  for (int c = 0; c < 3; ++c) {
    for (int d = 1; d <= 255; ++d) EXPECT_GE(response.Light(c, d), response.Light(c, d - 1)) << c << " " << d;
  }
}

// Readings the fit cannot take, each refused with the response's own error
// in words before anything changes: a drive or a reading that is no finite
// number (a NaN drive once sorted last and made the curve read past its
// samples) or one beyond any display's light, and primaries that do not span XYZ (equal, or equal to a part
// in 10^9, which a plain inverse still takes).
TEST_F(ZtDisplayResponseTest, RefusesReadingsThatAreNoNumbersAndPrimariesThatSpanNothing) {
  const PowerDisplay display{{2.2, 2.2, 2.2}, 0.1};
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    int column;  // the reading changed (a gray's, not a primary's)
    bool drive;  // its drive, else its XYZ
    int component;
    double value;
    unsigned long code;
    const char* words;
  };
  // Columns: 0..2 the primaries, then the grays of kPatchGrays (3 is black,
  // 8 the gray 48).
  const Case cases[] = {
      {"a NaN drive", 8, true, 1, nan, ZtErr::IllegalMeasurementData, "not a finite number"},
      {"a drive of +inf", 8, true, 0, inf, ZtErr::IllegalMeasurementData, "not a finite number"},
      {"a drive of -inf", 8, true, 2, -inf, ZtErr::IllegalMeasurementData, "not a finite number"},
      {"every drive of a reading +inf", 9, true, -1, inf, ZtErr::IllegalMeasurementData,
       "not a finite number"},
      {"a NaN reading", 8, false, 1, nan, ZtErr::IllegalMeasurementData, "not a finite number"},
      {"an X of +inf", 8, false, 0, inf, ZtErr::IllegalMeasurementData, "not a finite number"},
      {"a black of -inf", 3, false, 2, -inf, ZtErr::IllegalMeasurementData, "not a finite number"},
      // Finite, but beyond what any curve through it can hold.
      {"a reading of 1e295", 8, false, -1, 1e295, ZtErr::IllegalMeasurementData,
       "times as bright as the white"},
  };
  for (const Case& c : cases) {
    ZtMatrix rgb, xyz;
    Readings(display, kPatchGrays, {1, 1, 1}, rgb, xyz);
    ZtDisplayResponse response;
    response.Fit(rgb, xyz);
    const double before = response.Light(1, 100);
    ZtMatrix& changed = c.drive ? rgb : xyz;
    for (int k = 0; k < 3; ++k) {
      if (c.component < 0 || k == c.component) changed(k, c.column) = c.value;
    }
    const ZtError error = zttest::ErrorOf([&] { response.Fit(rgb, xyz); });
    EXPECT_EQ(error.GetErr(), c.code) << c.what << ": " << error.what();
    EXPECT_NE(std::string(error.what()).find(c.words), std::string::npos) << c.what << ": " << error.what();
    EXPECT_EQ(response.Light(1, 100), before) << c.what << ": a refused fit changes nothing";
  }

  // Green equal to red, exactly and to a part in 10^9.
  for (double apart : {0.0, 1e-9}) {
    ZtMatrix rgb, xyz;
    Readings(display, kPatchGrays, {1, 1, 1}, rgb, xyz);
    for (int k = 0; k < 3; ++k) xyz(k, 1) = xyz(k, 0);
    xyz(0, 1) *= 1 + apart;
    const ZtError error = zttest::ErrorOf([&] {
      ZtDisplayResponse response;
      response.Fit(rgb, xyz);
    });
    EXPECT_EQ(error.GetErr(), ZtErr::SingularMatrixErr) << apart << ": " << error.what();
    EXPECT_NE(std::string(error.what()).find("primaries"), std::string::npos) << error.what();
  }
}

TEST_F(ZtDisplayResponseTest, ReadingsThatCannotMakeACurve) {
  const PowerDisplay display{{2.2, 2.2, 2.2}, 0.1};
  ZtMatrix rgb, xyz;
  Readings(display, kPatchGrays, {1, 1, 1}, rgb, xyz);
  ZtDisplayResponse response;
  EXPECT_ZT_ERROR(response.Fit(rgb, ZtMatrix(3, rgb.Width() - 1, ZtSpace::XYZ)), ZtErr::DimMismatch);
  EXPECT_ZT_ERROR(response.Fit(ZtMatrix(3, 0, ZtSpace::RGB), ZtMatrix(3, 0, ZtSpace::XYZ)),
                  ZtErr::DimMismatch);
  // Primaries, black and white alone: each channel is lit at its full
  // drive only, which makes no curve.
  Readings(display, {0, 255}, {1, 1, 1}, rgb, xyz);
  EXPECT_ZT_ERROR(response.Fit(rgb, xyz), ZtErr::IllegalMeasurementData);
  // A response not yet fitted has no light; a curve needs two samples.
  EXPECT_ZT_ERROR(response.Light(0, 128), ZtErr::UndefProc);
  EXPECT_ZT_ERROR(response.XYZ(Gray(128, 128, 128)), ZtErr::UndefProc);
  EXPECT_ZT_ERROR(response.Light(3, 128), ZtErr::IndexError);
  Readings(display, kPatchGrays, {1, 1, 1}, rgb, xyz);
  response.Fit(rgb, xyz);
  ZtColorLinearization curves(ZtSpace::RGB);
  EXPECT_ZT_ERROR(response.Through(nullptr, 1, curves), ZtErr::ArgErr);
}

}  // namespace ztdisplayresponse_test
