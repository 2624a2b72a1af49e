/*
 * Checks three display tests, for gamma, channel additivity and the video card's table, against
 * displays whose right answers follow from arithmetic. Rig registers one test, gives the manager a
 * measuring function and runs it at once, so that a case reads its results from the recorded
 * report calls, the manager's reference colors or its stored values. The table cases depend on
 * state outside the Rig: the simulated displays, the loaded table and the version override must be
 * in place before a Rig is built.
 */
#include "ZtEval/ZtDeviceTestGamma.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ZtColor/ZtColorType.h"
#include "support/ZtDeviceTestKit.h"
#include "support/ZtSimulatedDisplays.h"
#include "support/ZtTestKit.h"

namespace ztdevicetestgamma_test {

using zttest::RGB;
using zttest::XYZ;

struct Rig {
  Rig(ZtDeviceTest* test, const std::function<ZtVector(const ZtVector&)>& measure, int mode = 1) {
    mgr.AddTest(test, true);
    zttest::MeasureWith(mgr, measure);
    mgr.Run(log, mode);
  }
  ZtDeviceTestMgr mgr;
  zttest::ReportLog log;
};

TEST(ZtDeviceTestGammaTest, GammaOfGrayAndPrimaries) {
  // A half level shows 0.5 ^ 2.2 = 0.218 of the full luminance, and log(0.218) / log(0.5) gives
  // back 2.2. The gray is 128 rather than 127.5, so its ratio needs its own level.
  zttest::ModelDisplay display(6500, 100, 0, 2.2);
  Rig rig(new ZtDeviceTestGamma, [&](const ZtVector& rgb) { return display.Measure(rgb); });
  for (const char* row : {"Gray", "Red", "Green", "Blue"}) {
    // The row's first cell carries the color it stands for: the gray of 128, but each primary at
    // full level. The gamma is in the cell after it.
    const int at = rig.log.IndexOf(std::string("cell:") + row + "|-|" +
                                   (std::string(row) == "Gray"    ? "128 128 128"
                                    : std::string(row) == "Red"   ? "255 0 0"
                                    : std::string(row) == "Green" ? "0 255 0"
                                                                  : "0 0 255"));
    ASSERT_GE(at, 0) << row << "\n" << rig.log.All();
    EXPECT_EQ(rig.log.calls[at + 1], "cell: 2.20") << row;
  }
  // Requested in the order white, black, gray, then full and half of each primary.
  const ZtMatrix ref = rig.mgr.GetRefColors();
  const double order[][3] = {{255, 255, 255}, {0, 0, 0},     {128, 128, 128}, {255, 0, 0},  {127.5, 0, 0},
                             {0, 255, 0},     {0, 127.5, 0}, {0, 0, 255},     {0, 0, 127.5}};
  ASSERT_EQ(ref.Width(), 9);
  for (int i = 0; i < 9; ++i)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(ref(c, i), order[i][c]) << i;
}

TEST(ZtDeviceTestGammaTest, HalfLevelsThatDoNotRiseAboveBlackLeaveTheCellEmpty) {
  // Blue's half level and the gray measure as the black: no logarithm.
  zttest::ModelDisplay display(6500, 100, 0.2, 2.2);
  Rig rig(new ZtDeviceTestGamma, [&](const ZtVector& rgb) {
    // The exact comparisons hold because 127.5 has an exact binary form. The light above black is
    // then 0, which has no logarithm; red and green are measured as usual.
    if (rgb[2] == 127.5 || rgb[0] == 128) return display.Measure(RGB(0, 0, 0));
    return display.Measure(rgb);
  });
  const int gray = rig.log.IndexOf("cell:Gray|-|128 128 128");
  const int blue = rig.log.IndexOf("cell:Blue|-|0 0 255");
  ASSERT_GE(gray, 0);
  ASSERT_GE(blue, 0);
  EXPECT_EQ(rig.log.calls[gray + 1], "cell:");
  EXPECT_EQ(rig.log.calls[blue + 1], "cell:");
  EXPECT_FALSE(rig.log.PrintsInvalidNumber());
}

TEST(ZtDeviceTestLinearityTest, AdditiveDisplayMatchesAndCrosstalkShows) {
  zttest::ModelDisplay display(6500, 100, 0, 2.2);
  Rig rig(new ZtDeviceTestLinearity, [&](const ZtVector& rgb) { return display.Measure(rgb); });
  const auto cells = rig.log.Starting("cell:");
  // A header of two cells and eleven rows of two, a color and its difference. The names are at
  // even indexes from 2 and the differences at odd ones from 3, up to the last row at 22 and 23.
  ASSERT_EQ(cells.size(), 2u + 22u);
  EXPECT_EQ(cells[1], "cell:dE76|255 255 255|128 128 128");
  for (size_t i = 3; i < cells.size(); i += 2) EXPECT_EQ(cells[i], "cell:  0.0") << cells[i - 1];
  EXPECT_EQ(cells[2], "cell:White|-|255 255 255");
  EXPECT_EQ(cells[22], "cell:Light Yellow|-|255 255 127.5");
  // Requested: W, R, G, B, C, M, Y, then the halves and their mixtures.
  const ZtMatrix ref = rig.mgr.GetRefColors();
  ASSERT_EQ(ref.Width(), 17);
  EXPECT_EQ(ref(1, 4), 255);  // cyan
  EXPECT_EQ(ref(2, 4), 255);
  EXPECT_EQ(ref(0, 7), 127.5);  // R2

  // A white brighter than the sum of its channels.
  Rig crosstalk(new ZtDeviceTestLinearity, [&](const ZtVector& rgb) {
    // Only the full white is raised, by a tenth, so its own row must show the difference while the
    // next row stays at 0.0.
    return rgb[0] == 255 && rgb[1] == 255 && rgb[2] == 255 ? display.Measure(rgb) * 1.1
                                                           : display.Measure(rgb);
  });
  const auto c2 = crosstalk.log.Starting("cell:");
  EXPECT_GT(std::atof(c2[3].substr(5).c_str()), 2.0);
  EXPECT_EQ(c2[5], "cell:  0.0");
}

void LoadTable(int lostRed, bool flat = false) {
  zttest::LoadVideoCardTable(0, lostRed, flat);
}

TEST(ZtDeviceTestVCGTTest, ToneValuesOfTheLoadedTable) {
  zttest::SimulatedDisplays displays;
  const struct {
    int lost;
    bool flat;
    double count;
    const char* quality;
    const char* color;
  } cases[] = {
      {0, false, 765, "100.0", "RGB 0 192 0"},   {1, false, 764, "99.9", "RGB 0 192 0"},
      {25, false, 740, "96.7", "RGB 255 192 0"}, {65, false, 700, "91.5", "RGB 192 0 0"},
      {0, true, 0, "0.0", "RGB 192 0 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    LoadTable(c.lost, c.flat);
    Rig rig(new ZtDeviceTestVCGT, [](const ZtVector& rgb) { return XYZ(rgb[0], rgb[1], rgb[2]); });
    // 765 is 3 * 255, and each lost value takes one from it. The default -1 keeps a missing value
    // apart from the flat table's real 0.
    EXPECT_EQ(rig.mgr.GetValue("ToneValues", -1.0), c.count);
    EXPECT_NEAR(rig.mgr.GetValue("ToneValuesQuality", -1.0), c.count / 765 * 100, 5e-4);
    const int line = rig.log.IndexOf(std::string("text:Tone values = ") + c.quality + " %\n");
    ASSERT_GT(line, 0) << rig.log.All();
    // The verdict color is set just before the line and put back to black just after, so that
    // later text does not take it on.
    EXPECT_EQ(rig.log.calls[line - 1], std::string("option:Color=") + c.color);
    EXPECT_EQ(rig.log.calls[line + 1], "option:Color=RGB 0 0 0");
  }
  // 764 is stored as 99.869 to three places.
  LoadTable(1);
  Rig rig(new ZtDeviceTestVCGT, [](const ZtVector& rgb) { return XYZ(rgb[0], rgb[1], rgb[2]); });
  EXPECT_NEAR(rig.mgr.GetValue("ToneValuesQuality", -1.0), 99.869, 5e-4);
}

TEST(ZtDeviceTestVCGTTest, DiagramOnlyInTheFullReport) {
  zttest::SimulatedDisplays displays;
  LoadTable(0);
  auto measure = [](const ZtVector& rgb) { return XYZ(rgb[0], rgb[1], rgb[2]); };
  Rig full(new ZtDeviceTestVCGT, measure, 1);
  EXPECT_TRUE(full.log.Has("page:566"));
  EXPECT_EQ(full.log.Count("graphic"), 1);
  // Identity curves are drawn in gray, 255 segments each, after 6 grid
  // lines, with one gray legend line; the plot (36 from the graphic's left,
  // 30 from its bottom, 256 wide) ends at the top right corner.
  EXPECT_EQ(full.log.Count("line:"), 6 + 3 * 255 + 1);
  EXPECT_EQ(full.log.Count("option:Color=RGB 128 128 128"), 4);
  EXPECT_TRUE(full.log.Has("line:292,286"));
  // Its scale on both axes, the axis titles and the legend.
  for (const char* label : {"0", "64", "128", "192", "255"}) {
    EXPECT_EQ(full.log.Count(std::string("drawtext:") + label + ","), 2) << label;
  }
  EXPECT_EQ(full.log.Count("drawtext:Input level,"), 1);
  EXPECT_EQ(full.log.Count("drawtext:Output level of the video card,"), 1);
  EXPECT_EQ(full.log.Count("drawtext:Red, Green, Blue: unchanged,"), 1);
  Rig summary(new ZtDeviceTestVCGT, measure, 0);
  EXPECT_EQ(summary.log.Count("graphic"), 0);
  EXPECT_EQ(summary.log.Count("page:"), 0);

  // A table that is not the identity draws red, green and blue.
  LoadTable(10);
  // Ten values lost in red alone are enough to end the joint gray drawing: blue, too, is drawn in
  // its own color, and each channel gets a legend entry.
  Rig colored(new ZtDeviceTestVCGT, measure, 1);
  EXPECT_TRUE(colored.log.Has("option:Color=RGB 255 0 0"));
  EXPECT_TRUE(colored.log.Has("option:Color=RGB 0 0 255"));
  for (const char* channel : {"Red", "Green", "Blue"}) {
    EXPECT_EQ(colored.log.Count(std::string("drawtext:") + channel + ","), 1) << channel;
  }
}

TEST(ZtDeviceTestVCGTTest, OlderVersions) {
  zttest::SimulatedDisplays displays;
  LoadTable(25);  // 740 tone values
  auto measure = [](const ZtVector& rgb) { return XYZ(rgb[0], rgb[1], rgb[2]); };
  {
    // The limit stored under version 2 is 0.95 * 765 = 726.75, so 740 is green here, though the
    // current rules above give it 255 192 0.
    zttest::ScopedTAVEC tavec(2);
    Rig rig(new ZtDeviceTestVCGT, measure, 0);
    EXPECT_TRUE(rig.log.Has("option:Color=RGB 0 192 0"));
    EXPECT_EQ(rig.mgr.GetValue("ToneValuesMinLimit", -1.0), 726.75);
  }
  // The first override ended with its scope. Version 1 sets neither of these verdict colors and
  // stores no limit, so the default -1 comes back.
  zttest::ScopedTAVEC tavec(1);
  Rig rig(new ZtDeviceTestVCGT, measure, 0);
  EXPECT_EQ(rig.log.Count("option:Color=RGB 0 192 0") + rig.log.Count("option:Color=RGB 255 192 0"), 0);
  EXPECT_EQ(rig.mgr.GetValue("ToneValuesMinLimit", -1.0), -1.0);
}

}  // namespace ztdevicetestgamma_test
