// The uniformity and ambient-light sections of the analysing windows, read
// back as the writer calls they make. The windows are made but not opened:
// the sections need only their measurements and the test manager.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "ZtAppClasses/ZtAppAnalyzeMntrWindow.h"
#include "ZtColor/ZtColorType.h"
#include "ZtDocWriters/ZtPDFWriter.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"
#include "support/ZtDeviceTestKit.h"
#include "support/ZtPdfTools.h"
#include "support/ZtSimulatedDisplays.h"
#include "support/ZtTestKit.h"

namespace ztappanalyzemntrreport_test {

// The report log with the boxes and the page breaks the sections make.
class BoxLog : public zttest::ReportLog {
 public:
  void BeginBox(double w, double h, double x, double y) override {
    calls.push_back("box:" + Num(w) + "," + Num(h) + "," + Num(x) + "," + Num(y));
  }
  void EndBox(int kind) override { calls.push_back("endbox:" + std::to_string(kind)); }
};

// "nan" or "inf" standing as a word of their own, as printf writes them.
bool PrintsInvalidNumber(const std::string& text) {
  const auto letter = [&text](size_t at) {
    return at < text.size() && std::isalpha(static_cast<unsigned char>(text[at]));
  };
  for (const char* bad : {"nan", "inf"}) {
    for (size_t at = text.find(bad); at != std::string::npos; at = text.find(bad, at + 1)) {
      if ((at == 0 || !letter(at - 1)) && !letter(at + 3)) return true;
    }
  }
  return false;
}

const std::string kWhiteCell = "255 255 255";
const std::string kPassed = "0 192 0";
const std::string kFailed = "192 0 0";

// A display white (D65 chromaticity) scaled to luminance Y.
ZtVector WhiteOf(double Y) {
  return ZtVector(3, ZtSpace::XYZ, 0.9505 * Y, Y, 1.089 * Y);
}

// points x 3 measurements (white 100, gray 20, dark 4 cd/m²), every point
// the same unless whiteY gives a point's own white luminance.
ZtMatrix Grid(int points, const std::vector<std::pair<int, double>>& whiteY = {}) {
  ZtMatrix m(3, points * 3, ZtSpace::XYZ);
  for (int p = 0; p < points; ++p) {
    double white = 100;
    for (const auto& [point, Y] : whiteY)
      if (point == p) white = Y;
    m.SetColVector(p * 3, WhiteOf(white));
    m.SetColVector(p * 3 + 1, WhiteOf(20));
    m.SetColVector(p * 3 + 2, WhiteOf(4));
  }
  return m;
}

class ReportSectionTest : public zttest::QuietTest {
 protected:
  ReportSectionTest() : window(new ZtAppAnalyzeMntrWindow()) {}
  ~ReportSectionTest() override { window->Delete(); }

  void Use(int points, unsigned int certMode, int reportMode, const ZtMatrix& colors) {
    window->SetCertMode(certMode, ZtAppAnalyzeMntrTestData{points, 3, 0});
    window->SetReportMode(reportMode);
    window->SetUniformityColors(colors);
  }

  ZtAppAnalyzeMntrWindow* window;
  BoxLog log;
};

TEST_F(ReportSectionTest, NineEqualPointsShowNoDeviationInThePassedColour) {
  Use(9, 0, 1, Grid(9));
  window->ReportUniformity(log);
  ASSERT_FALSE(log.calls.empty());
  EXPECT_EQ(log.calls[0], "page:-1") << "the full report starts a new page";
  EXPECT_TRUE(log.Has("section:Uniformity"));
  // A header row names the columns; each row's unit stands in its name, so
  // that the cells hold the figures alone.
  const std::vector<std::string> summary = {"cell:Deviation from the centre|255 255 255|128 128 128",
                                            "cell:Average|255 255 255|128 128 128",
                                            "cell:Max|255 255 255|128 128 128",
                                            "cell:Luminance Deviation (%)",
                                            "cell:0",
                                            "cell:0|" + kPassed + "|" + kWhiteCell,
                                            "cell:Chroma Deviation (Delta C*)",
                                            "cell:0",
                                            "cell:0"};
  const std::vector<std::string> cells = log.Starting("cell:");
  ASSERT_GE(cells.size(), summary.size());
  EXPECT_EQ(std::vector<std::string>(cells.begin(), cells.begin() + summary.size()), summary);
  EXPECT_EQ(log.Count("option:TableHeaderRow=1"), 3);
  EXPECT_DOUBLE_EQ(window->GetMaxLumDeviation(), 0);
  EXPECT_NEAR(window->GetMaxChromaDeviation(), 0, 1e-9);
  // Summary box 50 high, then white, gray and dark tables 160 high on the
  // page's width less the margins.
  EXPECT_EQ(log.Starting("box:"), (std::vector<std::string>{"box:495.22,50,-2,-4", "box:495.22,160,-2,-4",
                                                            "box:495.22,160,-2,-4", "box:495.22,160,-2,-4"}));
  EXPECT_EQ(log.Count("table:4"), 3);
  EXPECT_EQ(log.Count("cell: 20.00\n   100\n  0.00|0 0 0|192 192 192"), 9) << "gray on light gray";
  EXPECT_EQ(log.Count("cell:  4.00\n   100\n  0.00|0 0 0|128 128 128"), 9) << "dark on gray";
  EXPECT_EQ(log.Count("cell:100.00\n   100\n  0.00"), 9) << "white in plain cells";
  EXPECT_EQ(log.calls.back(), "restore");
}

// The largest deviation is rounded to whole percent and judged on the
// rounded value: 11 % fails, 10.4 % shows as 10 % and passes.
TEST_F(ReportSectionTest, ACornerDeviationIsRoundedAndJudged) {
  struct Case {
    double cornerY;
    std::string cell;
    double maxDeviation;
  };
  for (const Case& c : {Case{89, "cell:11|" + kFailed + "|" + kWhiteCell, 0.11},
                        Case{89.6, "cell:10|" + kPassed + "|" + kWhiteCell, 0.104},
                        Case{111, "cell:11|" + kFailed + "|" + kWhiteCell, 0.11}}) {
    BoxLog caseLog;
    Use(9, 0, 1, Grid(9, {{0, c.cornerY}}));
    window->ReportUniformity(caseLog);
    EXPECT_TRUE(caseLog.Has(c.cell)) << c.cornerY << "\n" << caseLog.All();
    EXPECT_NEAR(window->GetMaxLumDeviation(), c.maxDeviation, 1e-9);
    // Average over all 27 measurements, the centre's own zeros included.
    const int average = static_cast<int>(c.maxDeviation / 27 * 100 + 0.5);
    const int luminance = caseLog.IndexOf("cell:Luminance Deviation (%)");
    ASSERT_GE(luminance, 0);
    EXPECT_EQ(caseLog.calls[luminance + 1], "cell:" + std::to_string(average)) << caseLog.All();
  }
}

// XYZ of a Lab colour relative to a white (the CIE definition).
ZtVector XYZOfLab(const ZtVector& white, double L, double a, double b) {
  const auto finv = [](double t) { return t > 6.0 / 29 ? t * t * t : 3 * 36.0 / 841 * (t - 4.0 / 29); };
  const double fy = (L + 16) / 116;
  return ZtVector(3, ZtSpace::XYZ, white[0] * finv(fy + a / 500), white[1] * finv(fy),
                  white[2] * finv(fy - b / 200));
}

// The colour deviation is the a*b* distance to the centre point's own
// measurement of that level: grays and darks that share a tint with the
// centre deviate by 0 however tinted; one point's gray moved by (3, 4) in
// a*b* deviates by 5.
TEST_F(ReportSectionTest, ChromaDeviationIsTheDistanceToTheCentre) {
  const ZtVector white = WhiteOf(100);
  struct Case {
    double grayA, grayB;  // point 0's gray
    const char* grayCell;
    const char* maxCell;
    double maxDeviation;
  };
  for (const Case& c : {Case{2, 0, "cell: 18.42\n   100\n  0.00|0 0 0|192 192 192", "cell:0", 0},
                        Case{5, 4, "cell: 18.42\n   100\n  5.00|0 0 0|192 192 192", "cell:5", 5}}) {
    ZtMatrix grid = Grid(9);
    for (int p = 0; p < 9; ++p) {
      grid.SetColVector(p * 3 + 1, XYZOfLab(white, 50, 2, 0));
      grid.SetColVector(p * 3 + 2, XYZOfLab(white, 20, -1, 3));
    }
    grid.SetColVector(1, XYZOfLab(white, 50, c.grayA, c.grayB));
    BoxLog caseLog;
    Use(9, 0, 1, grid);
    window->ReportUniformity(caseLog);
    EXPECT_EQ(caseLog.Count(c.grayCell), c.maxDeviation > 0 ? 1 : 9) << caseLog.All();
    EXPECT_EQ(caseLog.Count("cell: 18.42\n   100\n  0.00|0 0 0|192 192 192"), c.maxDeviation > 0 ? 8 : 9);
    EXPECT_EQ(caseLog.Count("cell:  2.99\n   100\n  0.00|0 0 0|128 128 128"), 9) << "tinted darks";
    const int chroma = caseLog.IndexOf("cell:Chroma Deviation (Delta C*)");
    ASSERT_GE(chroma, 0);
    EXPECT_EQ(caseLog.calls[chroma + 1], "cell:0") << "the average over 27";
    EXPECT_EQ(caseLog.calls[chroma + 2], c.maxCell);
    EXPECT_NEAR(window->GetMaxChromaDeviation(), c.maxDeviation, 1e-6);
  }
}

TEST_F(ReportSectionTest, TheShortReportHasNoDetailsNoForcedPageAndNoBorders) {
  Use(9, 0, 0, Grid(9, {{8, 95}}));
  window->ReportUniformity(log);
  ASSERT_FALSE(log.calls.empty());
  EXPECT_EQ(log.calls[0], "page:226");
  EXPECT_TRUE(log.Has("option:TableBorder=0"));
  EXPECT_EQ(log.Count("box:"), 1);
  EXPECT_EQ(log.Count("table:4"), 0);
  EXPECT_TRUE(log.Has("cell:5|" + kPassed + "|" + kWhiteCell));
}

// 25 points: the reference is point 12, the tables have a legend column and
// five points a row, and the boxes are 220 high in certification mode 1.
TEST_F(ReportSectionTest, TwentyFivePointsUsePointTwelveAndSixColumns) {
  std::vector<std::pair<int, double>> whites;
  for (int p = 0; p < 25; ++p) whites.push_back({p, p == 12 ? 100.0 : 90.0});
  Use(25, 1, 1, Grid(25, whites));
  window->ReportUniformity(log);
  EXPECT_EQ(log.Count("table:6"), 3);
  EXPECT_EQ(log.Count("box:495.22,220,-2,-4"), 3);
  EXPECT_EQ(log.Count("cell: 90.00\n    90\n"), 24) << log.All();
  EXPECT_EQ(log.Count("cell:100.00\n   100\n  0.00"), 1);
  EXPECT_EQ(
      log.Count(
          "cell:Absolute Luminance (cd/m\xc2\xb2)\nLuminance to Centre (%)\nChroma Deviation (Delta C*)"),
      15)
      << "one a row in each table, with the units of the cells beside it";
  EXPECT_TRUE(log.Has("cell:10|" + kPassed + "|" + kWhiteCell));
}

TEST_F(ReportSectionTest, IncompleteMeasurementsWriteNoSection) {
  ZtMatrix partial = Grid(9);
  partial.RmvColVector(26);
  Use(9, 0, 1, partial);
  window->ReportUniformity(log);
  EXPECT_TRUE(log.calls.empty());
}

// A dark centre leaves the ratios undefined: the section is written with
// "n/a" in their place and no invalid number, and the display is not passed.
TEST_F(ReportSectionTest, ADarkCentreWritesNotAvailable) {
  ZtMatrix grid = Grid(9);
  grid.SetColVector(12, ZtVector(3, ZtSpace::XYZ, 0.0, 0.0, 0.0));
  Use(9, 0, 1, grid);
  window->ReportUniformity(log);
  EXPECT_TRUE(log.Has("cell:n/a|" + kFailed + "|" + kWhiteCell)) << log.All();
  for (const std::string& cell : log.Starting("cell:")) EXPECT_FALSE(PrintsInvalidNumber(cell)) << cell;
  EXPECT_EQ(log.Count("table:4"), 3);
}

TEST_F(ReportSectionTest, AmbientLightIsReportedWithItsTemperature) {
  // D50's chromaticity at 120 lx.
  window->SetAmbient(ZtVector(3, ZtSpace::XYZ, 96.42 * 1.2, 120.0, 82.49 * 1.2));
  window->SetReportMode(0);
  window->ReportAmbient(log);
  ASSERT_FALSE(log.calls.empty());
  EXPECT_EQ(log.calls[0], "page:141");
  EXPECT_TRUE(log.Has("section:Ambient light"));
  EXPECT_TRUE(log.Has(
      "text:According to ISO 12646 the ambient light condition should show a color temperature of 5000 K and "
      "an illumination of max. 64 lx. According to Pelm's experience 64 lx is too dark to work. But the "
      "illumination should not be higher than 200 lx.\n\n"))
      << log.All();
  EXPECT_TRUE(log.Has("option:TableBorder=0"));
  const std::vector<std::string> cells = log.Starting("cell:");
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[0], "cell:Luminance (Lux)");
  EXPECT_EQ(cells[1], "cell:  120");
  EXPECT_EQ(cells[2], "cell:Temperature (Kelvin)");
  // D50's correlated colour temperature is about 5003 K.
  EXPECT_NEAR(std::atof(cells[3].substr(5).c_str()), 5003, 10);
}

TEST_F(ReportSectionTest, AmbientSectionIsSkippedWithoutLuminance) {
  window->ReportAmbient(log);
  window->SetAmbient(ZtVector(3, ZtSpace::XYZ, 0.0, 0.0, 0.0));
  window->ReportAmbient(log);
  EXPECT_TRUE(log.calls.empty());
}

// The PDF report names the profile as its file is named, in any script:
// pdftotext reads the whole name back from the report's "Profile:" row, so
// the report never names a file that does not exist.
TEST_F(ReportSectionTest, ThePdfReportNamesTheProfileAsItsFileIsNamed) {
  if (!zttest::HavePdfTools()) ZT_SKIP_WITHOUT_TOOL() << "qpdf and poppler-utils are needed";
  if (!std::filesystem::exists("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"))
    ZT_SKIP_WITHOUT_TOOL() << "fonts-dejavu-core is needed";
  const zttest::SimulatedDisplays displays;  // display 0 has no EDID
  zttest::TempFolder folder;
  for (const char* name : {"Caf\xc3\xa9 \xe2\x80\x93 Bildschirm \xe2\x89\xa5 2 \xe2\x82\xac.icc",
                           "\xd0\x9c\xd0\xbe\xd0\xbd\xd0\xb8\xd1\x82\xd0\xbe\xd1\x80 "
                           "\xce\x9f\xce\xb8\xcf\x8c\xce\xbd\xce\xb7.icc"}) {
    SCOPED_TRACE(name);
    const std::string path = folder.Path(name);
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    ASSERT_TRUE(cmsSaveProfileToFile(srgb, path.c_str()));
    cmsCloseProfile(srgb);
    ZtPDFWriter writer;
    writer.Begin();
    writer.SetOption("CellWidths", "150 345");
    writer.BeginTable(2);
    window->ReportDisplayRows(writer, ZtFileSpec(path.c_str()));
    writer.EndTable();
    writer.End();
    const std::string pdf(writer.GetText().c_str(), static_cast<size_t>(writer.GetText().length()));
    EXPECT_EQ(zttest::QpdfCheck(pdf).exitCode, 0);
    const std::string text = zttest::PdfToText(pdf).out;
    EXPECT_NE(zttest::WithoutBlanks(text).find(zttest::WithoutBlanks(std::string("Profile:") + "/")),
              std::string::npos)
        << text;
    EXPECT_NE(zttest::WithoutBlanks(text).find(zttest::WithoutBlanks(name)), std::string::npos) << text;
  }
}

}  // namespace ztappanalyzemntrreport_test
