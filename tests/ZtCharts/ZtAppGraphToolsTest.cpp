/*
 * Checks functions that turn colour data into small drawing scripts, text with one command per
 * line. Short scripts are compared word for word, while longer ones are searched for telling
 * fragments. Some are also played through ZtGraphScriptPlayer into a recording sink, which shows
 * that the text can be executed and lets the tests count the points, lines, texts and rectangles
 * it yields.
 */
#include "ZtCharts/ZtAppGraphTools.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZtCharts/ZtGraphScriptPlayer.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtMath/ZtMatrix.h"
#include "support/ZtGraphRecordingSink.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztappgraphtools_test {

// Passes the length explicitly, so the comparison covers the whole script and not just the part
// before a null character.
std::string Str(const ZtString& s) {
  return std::string(s.c_str(), static_cast<size_t>(s.length()));
}

// The script played into a recording sink.
zttest::RecordingGraphSink Replayed(const ZtString& script) {
  ZtGraphScriptPlayer player;
  player.Receive(script);
  // The size matters to tests that compare device coordinates: a third of 400 is recorded as 133.
  zttest::RecordingGraphSink sink(400, 300);
  player.Play(sink);
  return sink;
}

// Expected even when there is nothing to plot. The vertical axis squeezes a CMY sum of 0..300 %
// into 0..100, so a point's height is the sum divided by three.
const char* const kKtoCMYHeader =
    "o 255\nbc 242 242 242\nr -20 -10 105 105\ngrid on\ngridrange 0 0 100 100\nclear\n"
    "t K 49 -9\nt 0% 0 -9\nt 100% 95 -9\nt TAC(CMY) -19 49\nt 0% -19 0\nt 300% -19 98\n";

TEST(ZtAppGraphToolsTest, ArrowsWithAndWithoutHeads) {
  const std::string shaft = "m 0.000000 0.000000\nl 10.000000 0.000000\n";
  // The last two arguments are the head sizes at the start and at the end; 0 leaves that head out.
  EXPECT_EQ(Str(ZtAppGraphTools::DrawArrow(0, 0, 10, 0, 0, 0)), shaft);
  // Coinciding ends give the arrow no direction, so no barbs are drawn although both sizes are 2.
  EXPECT_EQ(Str(ZtAppGraphTools::DrawArrow(3, 4, 3, 4, 2, 2)), "m 3.000000 4.000000\nl 3.000000 4.000000\n");
  // Barbs of length s * sqrt(2) at 45 degrees.
  EXPECT_EQ(Str(ZtAppGraphTools::DrawArrow(0, 0, 10, 0, 0, 2)),
            shaft +
                "m 10.000000 0.000000\nl 8.000000 2.000000\nm 10.000000 0.000000\nl 8.000000 -2.000000\n"
                "m 10.000000 0.000000\n");
  // After a head at the start the pen still goes back to the end point, so a following line
  // continues from the same place as without heads.
  EXPECT_EQ(Str(ZtAppGraphTools::DrawArrow(0, 0, 10, 0, 1, 0)),
            shaft +
                "m 0.000000 0.000000\nl 1.000000 1.000000\nm 0.000000 0.000000\nl 1.000000 -1.000000\n"
                "m 10.000000 0.000000\n");
}

TEST(ZtAppGraphToolsTest, CurvesOfOneAndOfSeveralPairs) {
  // A single pair gives a marker but no line. Input in 0..1 is written in percent, so 0.5 becomes
  // 50.0.
  EXPECT_EQ(Str(ZtAppGraphTools::DrawCurve(zttest::Vec({0.5}), zttest::Vec({0.25}), 0)),
            "o 128\nps 3\np 50.0 25.0\no 255\n");
  const std::string curve =
      Str(ZtAppGraphTools::DrawCurve(zttest::Vec({0, 0.5, 1}), zttest::Vec({0, 0.5, 1}), 0));
  // The 18 characters reach up to the first line command; the number of steps between the given
  // pairs is left open.
  EXPECT_EQ(curve.substr(0, 18), "o 255\nm 0.0 0.0\nl ");
  EXPECT_NE(curve.find("l 50.0 50.0\n"), std::string::npos);
  EXPECT_NE(curve.find("l 100.0 100.0\no 128\nps 3\np 0.0 0.0\np 50.0 50.0\np 100.0 100.0\no 255\n"),
            std::string::npos);
  const zttest::RecordingGraphSink sink = Replayed(ZtString(curve.c_str()));
  EXPECT_EQ(sink.Of("point").size(), 3u);
}

TEST(ZtAppGraphToolsTest, LinearizationGraphOfAGammaCurve) {
  ZtColorLinearization gamma(ZtSpace::GRAY);
  // Squaring makes the middle of the three steps 0.5 * 0.5 = 0.25, which is the "l 50.0 25.0"
  // expected below.
  gamma.GetCurve(0).SetCurve(2.0);
  EXPECT_EQ(Str(ZtAppGraphTools::DrawLinearizationGraph(gamma, 3)),
            "bc 242 242 242\nr -10 -10 101 101\ngridrange 0 0 100 100\nclear\n"
            "al 0 4\nt 0 0 -1\nal 2 4\nt (GRAY) 50 -1\nal 1 4\nt 100 99 -1\n"
            "al 1 3\nt 0 -1 1\nal 1 2\nt (GRAY) -1 50\nal 1 4\nt 100 -1 99\nal 0 3\n"
            "c   0   0   0\nm 0   0.0\nl 0.0 0.0\nl 50.0 25.0\nl 100.0 100.0\n");
  ZtColorLinearization rgb(ZtSpace::RGB);
  const std::string script = Str(ZtAppGraphTools::DrawLinearizationGraph(rgb, 2));
  // The RGB axis is labelled up to 255, yet the curve itself is still plotted in 0..100.
  EXPECT_NE(script.find("t 255 99 -1\n"), std::string::npos);
  EXPECT_NE(script.find("c 255   0   0\nm 0   0.0\nl 0.0 0.0\nl 100.0 100.0\nc   0 255   0\n"),
            std::string::npos);
  // One step would divide zero by zero.
  EXPECT_ZT_ERROR(ZtAppGraphTools::DrawLinearizationGraph(rgb, 1), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(ZtAppGraphTools::DrawLinearizationGraph(rgb, 0), ZtErr::ArgErr);
}

TEST(ZtAppGraphToolsTest, ColourPatchesOfAColourSet) {
  // Four colours in strips of three: two strips, three cells a side; the
  // last colour limited to 0..255 and truncated.
  const ZtMatrix colours =
      zttest::ColumnMatrix(ZtSpace::RGB, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {300, -5, 127.9}});
  const ZtString script = ZtAppGraphTools::DrawColors(colours, 3);
  EXPECT_EQ(Str(script),
            "c 255 0 0\nf 0.000000 0.666667 0.333333 1.000000\n"
            "c 0 255 0\nf 0.000000 0.333333 0.333333 0.666667\n"
            "c 0 0 255\nf 0.000000 0.000000 0.333333 0.333333\n"
            "c 255 0 127\nf 0.333333 0.666667 0.666667 1.000000\n");
  const zttest::RecordingGraphSink sink = Replayed(script);
  // Script y grows upwards and sink y downwards: the first cell, 0.667 to 1 in the script, covers
  // rows 100 to 0 of 300.
  EXPECT_EQ(sink.Of("rect"), (std::vector<std::string>{"rect 0 100 133 0", "rect 0 200 133 100",
                                                       "rect 0 300 133 200", "rect 133 100 267 0"}));
  // Without colours the strip length is not needed, so even 0 is accepted.
  EXPECT_EQ(Str(ZtAppGraphTools::DrawColors(ZtMatrix(3, 0, ZtSpace::RGB), 0)), "");
}

TEST(ZtAppGraphToolsTest, BlackAgainstCMY) {
  // Neither a space without black nor a CMYK matrix without columns has anything to plot, and both
  // end after the header.
  EXPECT_EQ(Str(ZtAppGraphTools::DrawKtoCMYGraph(ZtMatrix(3, 5, ZtSpace::CMY))), kKtoCMYHeader);
  EXPECT_EQ(Str(ZtAppGraphTools::DrawKtoCMYGraph(ZtMatrix(4, 0, ZtSpace::CMYK))), kKtoCMYHeader);
  // Duplicates drawn once; a colour with a noticeable fifth ink left out.
  const ZtMatrix cmyk =
      zttest::ColumnMatrix(ZtSpace::CMYK, {{30, 60, 90, 40}, {30, 60, 90, 40}, {0, 0, 0, 100}});
  const std::string script = Str(ZtAppGraphTools::DrawKtoCMYGraph(cmyk));
  ASSERT_EQ(script.substr(0, std::string(kKtoCMYHeader).size()), kKtoCMYHeader);
  EXPECT_NE(script.find("o 128\nps 4\n"), std::string::npos);
  // K is 40 and (30 + 60 + 90) / 3 = 60.
  EXPECT_NE(script.find("p 40.000000 60.000000\n"), std::string::npos);
  EXPECT_NE(script.find("p 100.000000 0.000000\n"), std::string::npos);
  EXPECT_EQ(Replayed(ZtString(script.c_str())).Of("point").size(), 2u);
  const ZtMatrix five =
      zttest::ColumnMatrix(ZtSpace::MultiColor(5), {{10, 10, 10, 50, 0}, {10, 10, 10, 60, 0.2}});
  // A fifth ink of 0.2 is enough to drop the second colour; the first, with 0, stays.
  EXPECT_EQ(Replayed(ZtAppGraphTools::DrawKtoCMYGraph(five)).Of("point").size(), 1u);
}

TEST(ZtAppGraphToolsTest, SpiderGraphOfAnRGBChart) {
  // A chart of the RGB cube's corners and mid points measured through the
  // default conversion.
  zttest::ColumnList rgb;
  for (double r : {0.0, 127.5, 255.0})
    for (double g : {0.0, 127.5, 255.0})
      for (double b : {0.0, 127.5, 255.0}) rgb.push_back({r, g, b});
  const ZtMatrix device = zttest::ColumnMatrix(ZtSpace::RGB, rgb);
  const ZtMatrix lab = ZtColorConversionMatrix(ZtSpace::Lab, device);
  const ZtString script = ZtAppGraphTools::DrawSpiderGraph(device, lab);
  const std::string text = Str(script);
  const std::string header =
      "o 255\nbc 242 242 242\nr -140 -130 121 121\ngrid on\ngridrange -120 -120 120 120\nclear\n"
      "clip -120 -120 121 121\nc 150 112 75\nm 0.000000 0.000000\n";
  EXPECT_EQ(text.substr(0, header.size()), header);
  // A polyline of n points is recorded as n - 1 lines, so the spokes give 6 * 11 = 66 and the
  // rings 4 * 36 = 144.
  const zttest::RecordingGraphSink sink = Replayed(script);
  // The grids of the opening and of the script's clear, then six spokes of
  // 12 points and four rings of 37.
  EXPECT_EQ(sink.Of("line").size(), (9u + 9 + 4) + (23 + 23 + 4) + 6 * 11 + 4 * 36);
  // Full value, hue on a spoke or saturation on a ring: the primaries,
  // secondaries and white's neighbours at 50 %.
  EXPECT_GE(sink.Of("point").size(), 6u);
  EXPECT_EQ(sink.Of("text").size(), 2u + 11 + 11);
  // The label sits one unit below the grid, which ends at -120.
  EXPECT_NE(text.find("al 2 4\nt -100 -100 -121\n"), std::string::npos);
  // Without patches only the header; pairs that make no model fail.
  EXPECT_EQ(Str(ZtAppGraphTools::DrawSpiderGraph(ZtMatrix(3, 0, ZtSpace::RGB), ZtMatrix(3, 0, ZtSpace::Lab))),
            "o 255\nbc 242 242 242\nr -140 -130 121 121\ngrid on\ngridrange -120 -120 120 120\nclear\n");
  ZtMatrix shorter = lab;
  // Leaves 26 measurements for 27 patches, so the columns no longer pair up.
  shorter.RmvColVector(0);
  EXPECT_ZT_ERROR(ZtAppGraphTools::DrawSpiderGraph(device, shorter), ZtErr::PtrInvalid);
}

}  // namespace ztappgraphtools_test
