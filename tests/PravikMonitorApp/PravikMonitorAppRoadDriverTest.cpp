// The road's driver (tests/apps/PravikMonitorAppRoad.cpp) at the edges of
// what it takes: the ranges of the targets page, each value outside them
// refused before anything is calibrated (exit 2, the option, the value as
// typed and its range in words); the edges inside them calibrated, with
// figures that come from the saved profile read by lcms2 against the
// display, never a blank figure for a profile that is not of the display.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ZtRoadDisplays.h"
#include "support/ZtRoadFixture.h"
#include "support/ZtTestKit.h"

namespace pravikmonitorapproaddriver_test {

namespace fs = std::filesystem;

// Whether the text holds a number with more than seven decimals.
bool HasLongDecimals(const std::string& text) {
  for (size_t dot = text.find('.'); dot != std::string::npos; dot = text.find('.', dot + 1)) {
    if (dot == 0 || !std::isdigit(static_cast<unsigned char>(text[dot - 1]))) continue;
    size_t digits = 0;
    while (dot + 1 + digits < text.size() && std::isdigit(static_cast<unsigned char>(text[dot + 1 + digits])))
      ++digits;
    if (digits > 7) return true;
  }
  return false;
}

// The largest of the line "profile against the display at 256 grays";
// negative without the line.
double LargestAtGrays(const std::string& out) {
  const std::string label = "at 256 grays, dE2000 mean / largest";
  const size_t at = out.find(label);
  double mean = -1, largest = -1;
  if (at == std::string::npos ||
      std::sscanf(out.c_str() + at + label.size(), " %lf / %lf", &mean, &largest) != 2)
    return -1;
  return largest;
}

class PravikMonitorAppRoadDriverTest : public zttest::RoadTest {
 protected:
  // The driver on a folder of its own; its standard error kept.
  zttest::ToolResult Drive(const std::string& name, const std::vector<std::string>& options) {
    std::vector<std::string> argv = {ZT_CALIBRATION_ROAD_DRIVER, folder.Path(name), "2"};
    argv.insert(argv.end(), options.begin(), options.end());
    return zttest::RunTool(argv, "", 300, true);
  }

  zttest::TempFolder folder;
};

struct RefusedCase {
  std::vector<std::string> options;
  std::string words;  // what the refusal must say of the range
};

TEST_F(PravikMonitorAppRoadDriverTest, ValuesOutsideThePagesRangesAreRefusedBeforeAnythingIsCalibrated) {
  const RefusedCase cases[] = {
      // Outside the spectral locus, in each form of a white.
      {{"--white", "0.9,0.09"}, "0.9 0.09 is refused: the white's x y must lie inside the spectral locus"},
      {{"--white", "950.5,100,108.88"}, "950.5 100 108.88 is refused: the white's X Y Z must have"},
      {{"--white", "lab:5,10,102"}, "5 10 102 is refused: the white's L* a* b* are relative to D50"},
      {{"--white", "1999K"},
       "1999 K is refused: the colour temperature must be a whole number of kelvin from "
       "2000 to 9500"},
      {{"--white", "0.3,0.3,0.3,0.3"}, "a white is a temperature such as 3000K (2000 to 9500)"},
      // The gammas the page offers, and no others.
      {{"--gamma", "1.5"}, "a gamma is a number from 1.6 to 3.2"},
      {{"--gamma", "3.3"}, "a gamma is a number from 1.6 to 3.2"},
      {{"--gamma", "nan"}, "a gamma is a number from 1.6 to 3.2"},
      // A curve the page does not offer.
      {{"--gamma", "dicom"}, "or one of its curves: auto, lstar, srgb, hdtv"},
      {{"--luminance", "19.9"},
       "19.9 cd/m\xc2\xb2 is refused: the luminance must be from 20 to 1000 cd/m\xc2\xb2"},
      {{"--black", "10.5"}, "10.5 cd/m\xc2\xb2 is refused: the black luminance must be from 0 to 10"},
      {{"--black", "-1"}, "Or lowest: the display's lowest black."},
  };
  for (const RefusedCase& c : cases) {
    const std::string name = "refused-" + std::to_string(&c - cases);
    const zttest::ToolResult run = Drive(name, c.options);
    const std::string shown = c.options[0] + " " + c.options[1];
    EXPECT_EQ(run.exitCode, 2) << shown << "\n" << run.out << run.err;
    EXPECT_NE(run.err.find("PravikMonitorAppRoad: " + shown + ": "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.words), std::string::npos) << run.err;
    // Every place filled, no number in more digits than were typed.
    EXPECT_EQ(run.err.find("%1"), std::string::npos) << run.err;
    EXPECT_FALSE(HasLongDecimals(run.err)) << run.err;
    EXPECT_EQ(run.out, "") << shown;
    EXPECT_FALSE(fs::exists(folder.Path(name))) << shown << ": nothing is laid out for a refused run";
  }
}

// The edges inside the ranges calibrate and give figures of the saved
// profile: a black the display does not have is said to have no light,
// never "x -nan"; the 256 grays are the profile's against the display.
// At the purple white the wide display's black, adapted to D50, lies below
// an X of 0 (its green, a sliver of the white's light, carries much of the
// black): no profile of non-negative XYZ numbers shows it (the reference
// validator refuses a negative one), so the black is ΔE2000 3.25 off there
// (0.32 the mean of the 256 grays).
TEST_F(PravikMonitorAppRoadDriverTest, TheEdgesOfTheRangesCalibrateWithFiguresOfTheProfile) {
  const struct {
    std::vector<std::string> options;
    double grays;
  } cases[] = {
      {{"--display", "srgb", "--white", "6500K", "--gamma", "2.2", "--luminance", "20", "--black", "0.5"},
       1.0},
      {{"--display", "srgb", "--gamma", "3.2", "--black", "lowest"}, 1.0},
      {{"--display", "wide", "--white", "0.4203,0.2006", "--gamma", "1.6", "--luminance", "170.8"}, 3.4},
  };
  for (const auto& c : cases) {
    const std::vector<std::string>& options = c.options;
    const int index = static_cast<int>(&c - cases);
    const zttest::ToolResult run = Drive("edge-" + std::to_string(index), options);
    std::string shown;
    for (const std::string& o : options) shown += o + " ";
    EXPECT_EQ(run.exitCode, 0) << shown << "\n" << run.out << run.err;
    for (const char* blank : {" nan", "-nan", " inf"})
      EXPECT_EQ(run.out.find(blank), std::string::npos) << shown << "\n" << run.out;
    EXPECT_NE(run.out.find("Profile written and assigned to display 0"), std::string::npos) << run.out;
    // A profile of the display: within the sweep's limit at every gray, and
    // lcms2 read it (a profile it cannot read gives no figures at all).
    const double largest = LargestAtGrays(run.out);
    EXPECT_GT(largest, 0.0) << shown << "\n" << run.out;
    EXPECT_LT(largest, c.grays) << shown << "\n" << run.out;
  }
}

}  // namespace pravikmonitorapproaddriver_test
