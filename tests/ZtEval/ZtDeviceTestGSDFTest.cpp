/*
 * Runs the gray-scale test ZtDeviceTestGSDF against computed displays and checks the report calls
 * it makes and the text it stores. A display is a function from RGB to XYZ; GSDFRig hands it to
 * the manager, runs the test in its constructor and keeps the calls in its log, so a case can
 * build a rig and then read the log or the value store. The run mode decides what there is to
 * read: 0 writes a summary, 1 adds the table of shades, and 2 also stores the semicolon-separated
 * text.
 */
#include "ZtEval/ZtDeviceTestGSDF.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtModels/ZtDICOMConversion.h"
#include "support/ZtDeviceTestKit.h"
#include "support/ZtSimulatedDisplays.h"
#include "support/ZtTestKit.h"

namespace ztdevicetestgsdf_test {

using zttest::RGB;
using zttest::XYZ;

// A gray display: luminance from black to white along a gamma 2.2 curve.
std::function<ZtVector(const ZtVector&)> GrayDisplay(double black, double white) {
  // Black and white are captured by value because the function outlives this call. Only red is
  // read, which is enough for gray shades; red 0 gives exactly black and 255 exactly white.
  return [=](const ZtVector& rgb) {
    const double y = black + (white - black) * std::pow(rgb[0] / 255, 2.2);
    return XYZ(0.95 * y, y, 1.09 * y);
  };
}

// The members are built in their order before the constructor's body, so the simulated displays
// already stand when Run needs the video-card table. A table loaded later shows only after another
// Run.
struct GSDFRig {
  GSDFRig(const std::function<ZtVector(const ZtVector&)>& measure, int mode, const char* shades = nullptr) {
    if (shades) mgr.SetOption("DicomGrayShades", shades);
    mgr.AddTest(new ZtDeviceTestGSDF, true);
    zttest::MeasureWith(mgr, measure);
    mgr.Run(log, mode);
  }
  zttest::SimulatedDisplays displays;  // an identity video-card table
  ZtDeviceTestMgr mgr;
  zttest::ReportLog log;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(ZtDeviceTestGSDFTest, RampOf21WithDecimalCommas) {
  GSDFRig rig(GrayDisplay(0.5, 150), 2);
  const ZtMatrix ref = rig.mgr.GetRefColors();
  ASSERT_EQ(ref.Width(), 21);
  // The levels are j / 20 of 255 cut to whole numbers, not rounded: shade 1 is 12.75 and becomes
  // 12, shade 2 is 25.5 and becomes 25.
  const int levels[] = {0, 12, 25, 38, 51};
  for (int j = 0; j < 5; ++j) EXPECT_EQ(ref(0, j), levels[j]);
  EXPECT_EQ(ref(0, 20), 255);
  // First two columns: per cent and DDL, on the shade itself.
  EXPECT_TRUE(rig.log.Has("cell:5|-|12 12 12"));
  EXPECT_TRUE(rig.log.Has("cell:12|-|12 12 12"));
  EXPECT_TRUE(rig.log.Has("cell:100|-|255 255 255"));
  EXPECT_TRUE(rig.log.Has("cell:38|-|38 38 38"));
  EXPECT_TRUE(rig.log.Has("table:8"));

  const std::string csv = zttest::Bytes(rig.mgr.GetValue("DicomExportCsv", ZtString()));
  const std::vector<std::string> lines = Lines(csv);
  ASSERT_EQ(lines.size(), 22u) << csv;
  EXPECT_EQ(lines[0],
            "%;DDL;Calculated Luminance (cd/m2);Measured Luminance (cd/m2);Luminance Deviation (cd/m2);"
            "Calculated JND;Measured JND;JND Deviation;");
  EXPECT_EQ(lines[1].substr(0, 7), "0,00;0;");
  EXPECT_EQ(lines[2].substr(0, 8), "5,00;12;");
  EXPECT_EQ(lines[21].substr(0, 11), "100,00;255;");
  EXPECT_EQ(csv.find('.'), std::string::npos);
  // Eight fields, each closed by the separator.
  for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), ';'), 8);
  // The white: measured 150.00 and calculated the same at the ramp's end.
  EXPECT_NE(lines[21].find("150,00"), std::string::npos) << lines[21];
}

// The class follows from white / black, and both bounds are exclusive: 101 is type A but exactly
// 100 only B, 41 is B but exactly 40 neither. A black of 0 has no such ratio and complies with
// neither type.
TEST(ZtDeviceTestGSDFTest, ContrastClasses) {
  const struct {
    double black, white;
    const char* sentence;
  } cases[] = {
      {1, 101, "The maximum contrast of this monitor complies with the requirements for a type A device."},
      {1, 100, "The maximum contrast of this monitor complies with the requirements for a type B device."},
      {1, 41, "The maximum contrast of this monitor complies with the requirements for a type B device."},
      {1, 40,
       "The maximum contrast of this monitor does not comply with the requirements for a type A or B "
       "device."},
      {0, 100,
       "The maximum contrast of this monitor does not comply with the requirements for a type A or B "
       "device."},
  };
  for (const auto& c : cases) {
    GSDFRig rig(GrayDisplay(c.black, c.white), 0);
    EXPECT_TRUE(rig.log.Has(std::string("text:") + c.sentence + "\n\n")) << c.white << "\n" << rig.log.All();
    // The summary writes no table of shades and stores no text.
    EXPECT_EQ(rig.log.Count("table:8"), 0);
    EXPECT_EQ(rig.mgr.GetValue("DicomExportCsv", ZtString("none")), ZtString("none"));
  }
  GSDFRig full(GrayDisplay(1, 100), 1);
  EXPECT_TRUE(full.log.Has("cell:100.00"));  // Lmax
  EXPECT_TRUE(full.log.Has("cell:Kmax > 100"));
  EXPECT_EQ(full.log.Count("table:8"), 1);
  EXPECT_EQ(full.mgr.GetValue("DicomExportCsv", ZtString("none")), ZtString("none"));
}

// A tick stands at each power of ten between black and white: 0.2 to 90 holds only 1 and 10. A
// black of 0 has no logarithm, yet must give the same labels as 0.005, from 0.01 up.
TEST(ZtDeviceTestGSDFTest, LuminanceTicks) {
  const struct {
    double black, white;
    std::vector<std::string> labels;
  } cases[] = {
      {0.005, 150, {"0.01", "0.1", "1", "10", "100"}},
      {0.2, 90, {"1", "10"}},
      {0, 150, {"0.01", "0.1", "1", "10", "100"}},
  };
  for (const auto& c : cases) {
    GSDFRig rig(GrayDisplay(c.black, c.white), 0);
    std::vector<std::string> labels;
    for (const std::string& call : rig.log.Starting("drawtext:")) {
      const std::string label = call.substr(9, call.find(',') - 9);
      if (label != "0" && label != "128" && label != "256" && label != "Luminance (log.)" && label != "DDL")
        labels.push_back(label);
    }
    EXPECT_EQ(labels, c.labels) << c.black;
    EXPECT_TRUE(rig.log.Has("drawtext:128,67,-10"));
    EXPECT_TRUE(rig.log.Has("drawtext:Luminance (log.),-100,71"));
    for (double v : rig.log.numbers) EXPECT_TRUE(std::isfinite(v));
  }
  // The tick of 1 cd/m2 sits where log10(1) lies between the ends.
  GSDFRig rig(GrayDisplay(0.1, 100), 0);
  // With log10 running from -1 to 2, the value 0 lies a third of the way up the 150 high axis, at
  // 50; the label is drawn 4 below that, at 46.
  const double y = (0 - std::log10(0.1)) / (std::log10(100) - std::log10(0.1)) * 150;
  EXPECT_TRUE(rig.log.Has("drawtext:1,-10," + zttest::ReportLog::Num(y - 4)));
}

// Equal ends leave a logarithmic range of zero to divide by, a white below the black makes it
// negative, and 0 has no logarithm. None of these may reach the drawing as infinity or NaN.
TEST(ZtDeviceTestGSDFTest, WhiteNotBrighterThanBlackDrawsNothingInvalid) {
  for (const auto& display : {GrayDisplay(5, 5), GrayDisplay(10, 2), GrayDisplay(0, 0)}) {
    GSDFRig rig(display, 1);
    ASSERT_FALSE(rig.log.numbers.empty());
    for (double v : rig.log.numbers) EXPECT_TRUE(std::isfinite(v));
    EXPECT_FALSE(rig.log.PrintsInvalidNumber()) << rig.log.All();
  }
}

TEST(ZtDeviceTestGSDFTest, ShadeCountOutsideTwoTo1024IsRejected) {
  for (const char* shades : {"1", "0", "-3", "1025", "many"}) {
    // The rig is not used here because it would run the test in its constructor; the count is
    // already refused when the reference colors are collected.
    ZtDeviceTestMgr mgr;
    mgr.SetOption("DicomGrayShades", shades);
    mgr.AddTest(new ZtDeviceTestGSDF, true);
    EXPECT_ZT_ERROR(mgr.CalcRefColors(), ZtErr::ArgErr) << shades;
  }
  GSDFRig two(GrayDisplay(0.5, 100), 2, "2");
  EXPECT_EQ(two.mgr.GetRefColors().Width(), 2);
  EXPECT_EQ(Lines(zttest::Bytes(two.mgr.GetValue("DicomExportCsv", ZtString()))).size(), 3u);
}

TEST(ZtDeviceTestGSDFTest, ShadeNeverCollectedIsTheConversionsError) {
  ZtDeviceTestMgr mgr;
  ZtDeviceTestGSDF test;
  zttest::ReportLog log;
  // Run is called directly on a test the manager was never given, so no shades were collected or
  // measured for it.
  EXPECT_ZT_ERROR(test.Run(mgr, log, 1), ZtErr::WrongDataType);
}

TEST(ZtDeviceTestGSDFTest, DisplayOnTheStandardCurveHasNoDeviation) {
  // Luminances on the standard curve: every deviation is the same (0), and
  // the standard deviation of equal deviations is 0.00, not NaN.
  const double jndMin = ZtCdm2ToDICOMJND(0.5), jndMax = ZtCdm2ToDICOMJND(200);
  GSDFRig rig(
      [&](const ZtVector& rgb) {
        // The level was truncated, so the shade's index is recovered by rounding: 12 / 255 * 20 is
        // 0.94 and gives 1. Using the level itself would put the shade off the equal JND steps and
        // leave a deviation.
        const int j = static_cast<int>(std::lround(rgb[0] / 255 * 20));
        const double y = ZtDICOMJNDToCdm2(jndMin + j / 20.0 * (jndMax - jndMin));
        return XYZ(0.95 * y, y, 1.09 * y);
      },
      1);
  const int std = rig.log.IndexOf("cell:Std-dev");
  ASSERT_GE(std, 0);
  // The label fills the first of the eight columns, so +4 is the luminance deviation and +7 the
  // JND deviation.
  EXPECT_EQ(rig.log.calls[std + 4], "cell: 0.00");
  EXPECT_EQ(rig.log.calls[std + 7], "cell: 0.00");
  EXPECT_EQ(rig.log.calls[rig.log.IndexOf("cell:Average") + 4], "cell: 0.00");
}

TEST(ZtDeviceTestGSDFTest, StandardDeviationOfUnequalDeviations) {
  // Measured shades off the curve: the average and the population standard
  // deviation of the absolute deviations, computed here from the table.
  GSDFRig rig(GrayDisplay(0.5, 150), 1);
  std::vector<double> dL;
  const auto cells = rig.log.calls;
  for (size_t i = 0; i + 7 < cells.size(); ++i) {
    // A row of shades is known by two shaded cells side by side, the per cent and the DDL. Its
    // luminance deviation is four cells after the first; adding 7, and the loop's own 1, then
    // moves past all eight cells.
    if (cells[i].rfind("cell:", 0) != 0 || cells[i].find("|-|") == std::string::npos) continue;
    if (cells[i + 1].find("|-|") == std::string::npos) continue;
    dL.push_back(std::fabs(std::atof(cells[i + 4].substr(5).c_str())));
    i += 7;
  }
  ASSERT_EQ(dL.size(), 21u);
  double sum = 0, squares = 0;
  for (double d : dL) {
    sum += d;
    squares += d * d;
  }
  // The population formula divides by 21, not 20: the mean of the squares less the square of the
  // mean.
  const double mean = sum / 21, sigma = std::sqrt(squares / 21 - mean * mean);
  const int std = rig.log.IndexOf("cell:Std-dev");
  EXPECT_NEAR(std::atof(rig.log.calls[std + 4].substr(5).c_str()), sigma, 0.01);
  EXPECT_NEAR(std::atof(rig.log.calls[rig.log.IndexOf("cell:Average") + 4].substr(5).c_str()), mean, 0.01);
}

TEST(ZtDeviceTestGSDFTest, ToneValueLine) {
  {
    GSDFRig rig(GrayDisplay(0.5, 100), 0);
    EXPECT_TRUE(rig.log.Has("text:Tone values = 100.0 %\n\n"));
  }
  GSDFRig rig(GrayDisplay(0.5, 100), 0);
  // The shades are already measured, so only the table changes: a flat one has no tone values, and
  // the line must be absent from the second run, which writes to a fresh log.
  zttest::LoadVideoCardTable(0, 0, true);
  zttest::ReportLog log;
  rig.mgr.Run(log, 0);
  EXPECT_EQ(log.Count("text:Tone values"), 0);
  EXPECT_EQ(log.calls[log.calls.size() - 2], "text:\n");
}

// dcmtk's dcmdspfn exports the standard's target luminances for N levels
// between a minimum and a maximum luminance: the calculated column.
TEST(ZtDeviceTestGSDFTest, CalculatedLuminancesAgreeWithDcmtk) {
  if (!zttest::HaveTool("dcmdspfn")) ZT_SKIP_WITHOUT_TOOL() << "dcmdspfn (dcmtk) is missing (scripts/install-deps.sh)";
  const struct {
    double black, white;
    int shades;
  } cases[] = {{0.5, 150, 21}, {0.2, 350, 11}, {1.1, 90, 32}};
  for (const auto& c : cases) {
    GSDFRig rig(GrayDisplay(c.black, c.white), 2, std::to_string(c.shades).c_str());
    zttest::TempFolder folder;
    const std::string out = folder.Path("gsdf.txt");
    const zttest::ToolResult tool =
        zttest::RunTool({"dcmdspfn", "+Il", std::to_string(c.black), std::to_string(c.white), "+Cd",
                         std::to_string(c.shades), "+Og", out},
                        "", 30);
    ASSERT_EQ(tool.exitCode, 0);
    std::vector<double> targets;
    std::istringstream in(zttest::ReadFile(out));
    for (std::string line; std::getline(in, line);) {
      int ddl = 0;
      double luminance = 0;
      if (std::sscanf(line.c_str(), "%d %lf", &ddl, &luminance) == 2) targets.push_back(luminance);
    }
    ASSERT_EQ(static_cast<int>(targets.size()), c.shades);
    const std::vector<std::string> lines =
        Lines(zttest::Bytes(rig.mgr.GetValue("DicomExportCsv", ZtString())));
    ASSERT_EQ(static_cast<int>(lines.size()), c.shades + 1);
    for (int j = 0; j < c.shades; ++j) {
      std::string fields = lines[j + 1];
      // sscanf wants points and blanks, so 5,00;12; is turned into 5.00 12 before reading.
      for (char& ch : fields) ch = ch == ',' ? '.' : ch == ';' ? ' ' : ch;
      double percent = 0, ddl = 0, calculated = 0;
      ASSERT_EQ(std::sscanf(fields.c_str(), "%lf %lf %lf", &percent, &ddl, &calculated), 3);
      // Two decimals in the text; our table is linear between whole indices.
      EXPECT_NEAR(calculated, targets[j], 0.006 + 0.002 * targets[j]) << c.shades << " shade " << j;
    }
  }
}

}  // namespace ztdevicetestgsdf_test
