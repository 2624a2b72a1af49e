// The display evaluation's road end to end, headless, through the
// evaluation library's six entry functions (support/ZtDisplayEvalRoad.h):
// display 0 (sRGB.icc at 120 cd/m², sRGB.icc assigned) evaluated in both
// certification modes with the Virtual Device and the FOGRA39L wedge, the
// uniformity measured, the four reports saved and checked by qpdf,
// pdftotext, xmllint and python3, each opened through a recording
// xdg-open; an Adobe RGB display that passes, a bluish one that fails; and a
// display calibrated and profiled by the application road, then evaluated
// with its installed profile, its profile figures held against lcms2's from
// the same readings.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ZtDisplayEvalRoad.h"
#include "support/ZtFigures.h"
#include "support/ZtMonitorAppRoad.h"
#include "support/ZtPdfTools.h"
#include "support/ZtRecordingOpener.h"
#include "support/ZtTestKit.h"

namespace ztdisplayevaluationroad_test {

namespace fs = std::filesystem;
using Road = zttest::DisplayEvalRoad;
using zttest::EvalRoadDisplay;

// The grades' items in the order the window sends them.
const std::vector<long> kGradeOrder = {10, 0, 1, 2, 3, 8, 7, 6, 5, 4, 11, 12, 13, 15};
constexpr long kWhiteGrade = 10;
constexpr long kGrayGrade = 1;
constexpr long kProfileGrade = 2;
constexpr long kAdobeRGBGrade = 12;

class DisplayEvaluationRoadTest : public zttest::QuietTest {
 protected:
  void SetUp() override {
    for (const char* profile : {zttest::LcmsSRGBDisplay::kProfile, EvalRoadDisplay::kAdobeRGB})
      if (!fs::exists(profile)) ZT_SKIP_WITHOUT_TOOL() << profile << " is missing (colord-data)";
    env.Unset("DISPLAY");
    env.Unset("ZT_RESOURCES_DIR");
    fs::create_directories(home.Path("out"));
  }

  // Display 0 and a second display; the profiles assigned.
  void Simulate(const EvalRoadDisplay& first) {
    const std::vector<EvalRoadDisplay> displays = {first, EvalRoadDisplay::SRGB()};
    Road::Simulate(home.Path("home/data"), displays);
    Road::AssignProfiles(displays);
  }

  std::string Out(const std::string& name) const { return home.Path("out/" + name); }

  static double Grade(const Road::Run& run, long item) { return std::atof(run.Grade(item).c_str()); }

  zttest::ScopedEnv env;
  zttest::TempHome home;
  zttest::RecordingOpener opener{home};
};

int Occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Both modes on display 0: a window per display and the splash, the
// fourteen grades after the information box, one button press per
// uniformity point, each report through one save dialog, written, checked
// by its outside tool and opened.
TEST_F(DisplayEvaluationRoadTest, BothModesMeasureGradeAndWriteTheFourReports) {
  if (!zttest::HavePdfTools() || !zttest::HaveTool("xmllint") || !zttest::HaveTool("python3"))
    ZT_SKIP_WITHOUT_TOOL() << "qpdf, poppler-utils, xmllint (libxml2-utils) or python3 is missing";
  Simulate(EvalRoadDisplay::SRGB());
  const Road road(home.Path("road"), ZT_DISPLAY_EVALUATION_APP, ZT_VIRTUAL_DEVICE_PLUGIN);
  const struct {
    int mode;
    int points;
    const char* method;
    const char* verdict;
  } cases[] = {{0, 9, "PelmCert", "has passed"},
               // sRGB's gamut does not hold the FOGRA39L wedge: the soft proof fails.
               {1, 25, "FograCert", "has not passed"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    const std::string base = Out("mode" + std::to_string(c.mode));
    const std::vector<std::string> reports = {base + ".pdf", base + ".html", base + ".txt", base + ".xml"};
    const size_t launchesBefore = opener.Launches().size();
    const Road::Run run = road.Evaluate(0, c.mode, reports, base + "-short.pdf");
    EXPECT_TRUE(run.alerts.empty()) << ::testing::PrintToString(run.alerts);
    EXPECT_EQ(run.windows, (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(run.splashes, 1);
    ASSERT_TRUE(run.finished) << run.beats << " heartbeats";
    EXPECT_EQ(run.gradeItems, kGradeOrder);
    EXPECT_EQ(run.uniformityPresses, c.points);
    EXPECT_TRUE(run.uniformityClosed);
    EXPECT_EQ(run.saveDialogs, (std::vector<int>{1, 1, 1, 1, 1}));
    std::vector<std::string> written = reports;
    written.push_back(base + "-short.pdf");
    ASSERT_EQ(run.saved, written);

    // The recording xdg-open saw each file, in turn.
    const auto launches = opener.Launches();
    ASSERT_EQ(launches.size(), launchesBefore + written.size());
    for (size_t i = 0; i < written.size(); ++i)
      EXPECT_EQ(launches[launchesBefore + i], (std::vector<std::string>{"file://" + written[i]}));

    // The text: Mac Roman with CR line ends, every section, the verdict and
    // the profile figures.
    const zttest::ToolResult decoded =
        zttest::RunTool({"python3", "-c",
                         "import sys\nb = open(sys.argv[1], 'rb').read()\nt = b.decode('mac_roman')\n"
                         "assert '\\n' not in t and t.count('\\r') > 100, 'line "
                         "ends'\nsys.stdout.write(t.replace('\\r', '\\n'))",
                         reports[2]},
                        "", 60);
    ASSERT_EQ(decoded.exitCode, 0) << "python3 could not decode it: see its output above";
    const std::string text = decoded.out;
    const std::string verdict = std::string("The monitor ") + c.verdict +
                                " the certification according to the " + c.method + " specifications.";
    const std::vector<std::string> sections = {
        "Summary",           "Calibration",      "White Point", "Gray balance", "Profile quality",
        "Gamut Volume",      "Whitepoint",       "Blackpoint",  "Tone values",  "Profile Quality",
        "Softproof Quality", "Measurement Data", "Uniformity"};
    EXPECT_NE(text.find(verdict), std::string::npos);
    for (const std::string& s : sections) EXPECT_NE(text.find(s), std::string::npos) << s;
    const auto [average, maximum] = Road::ProfileFiguresOf(zttest::ReadFile(reports[2]));
    EXPECT_GE(average, 0);
    EXPECT_GE(maximum, average);
    char figures[64];
    std::snprintf(figures, sizeof figures, "%.1f", maximum);

    // The PDF: qpdf accepts it; every page after the title page carries the
    // page header; the summary, the verdict, every section and the profile
    // figures are in it.
    const std::string pdf = zttest::ReadFile(reports[0]);
    const zttest::ToolResult check = zttest::QpdfCheck(pdf);
    EXPECT_EQ(check.exitCode, 0) << check.out;
    const std::string info = zttest::PdfInfo(pdf).out;
    const size_t pagesAt = info.find("Pages:");
    ASSERT_NE(pagesAt, std::string::npos);
    const int pages = std::atoi(info.c_str() + pagesAt + 6);
    ASSERT_GE(pages, 3);
    const std::string pdfText = zttest::PdfToText(pdf).out;
    EXPECT_EQ(Occurrences(pdfText, "PELM Varnholm Report"), pages - 1) << "the page headers name the title";
    for (const std::string& s : sections) EXPECT_NE(pdfText.find(s), std::string::npos) << s;
    // The verdict stands in a column beside the summary's table: read in
    // pdftotext's reading order, not its layout.
    const std::string readingOrder = zttest::RunTool({"pdftotext", reports[0], "-"}, "", 60).out;
    EXPECT_EQ(zttest::MissingInOrder(readingOrder, {"Summary", verdict}), std::vector<std::string>{});
    EXPECT_EQ(zttest::MissingInOrder(pdfText, {"Profile Quality", "Average", "Maximum", figures}),
              std::vector<std::string>{})
        << "the profile's maximum " << figures;
    const zttest::ToolResult shortCheck = zttest::QpdfCheck(zttest::ReadFile(written[4]));
    EXPECT_EQ(shortCheck.exitCode, 0) << shortCheck.out;

    // XML and HTML: xmllint reads both; the HTML holds the sections, the
    // XML the tables with the method and the readings.
    for (const auto& [path, html] : {std::pair{reports[3], false}, std::pair{reports[1], true}}) {
      std::vector<std::string> argv = {"xmllint", "--noout", path};
      if (html) argv.insert(argv.begin() + 1, "--html");
      const zttest::ToolResult parsed = zttest::RunTool(argv, "", 60);
      EXPECT_EQ(parsed.exitCode, 0) << path;
    }
    const std::string page = zttest::ReadFile(reports[1]);
    for (const std::string& s : sections) EXPECT_NE(page.find(s), std::string::npos) << s;
    const zttest::ToolResult method = zttest::RunTool(
        {"xmllint", "--xpath", "string(//Entry[@key='Evaluation method: ']/@val)", reports[3]}, "", 60);
    EXPECT_EQ(method.out, std::string(c.method) + "\n");
    const zttest::ToolResult white = zttest::RunTool(
        {"xmllint", "--xpath", "count(//Entry[normalize-space(@key)='255 255 255'])", reports[3]}, "", 60);
    EXPECT_EQ(white.out, "2\n") << "the white in the profile test and among the readings";
  }
}

// A display that its profile describes exactly passes whatever its gamut;
// a bluish white over a raised black under the sRGB profile misses both
// the white and the profile.
TEST_F(DisplayEvaluationRoadTest, AdobeRGBDisplayPassesAndABluishOneFails) {
  const Road road(home.Path("road"), ZT_DISPLAY_EVALUATION_APP, ZT_VIRTUAL_DEVICE_PLUGIN);
  const double passed = 2.0 / 3.0;

  Simulate(EvalRoadDisplay::AdobeRGB());
  const Road::Run adobe = road.Evaluate(0, 0, {Out("adobe.txt")}, "");
  ASSERT_TRUE(adobe.finished);
  const std::string adobeText = zttest::ReadFile(Out("adobe.txt"));
  EXPECT_NE(adobeText.find("has passed the certification according to the PelmCert"), std::string::npos);
  EXPECT_GT(Grade(adobe, kWhiteGrade), passed);
  EXPECT_GT(Grade(adobe, kGrayGrade), passed);
  EXPECT_GT(Grade(adobe, kProfileGrade), passed);
  EXPECT_EQ(adobe.Grade(kAdobeRGBGrade), "1.00") << "the Adobe RGB gamut is covered";

  Simulate(EvalRoadDisplay::Bluish());
  const Road::Run bluish = road.Evaluate(0, 0, {Out("bluish.txt")}, "");
  ASSERT_TRUE(bluish.finished);
  const std::string bluishText = zttest::ReadFile(Out("bluish.txt"));
  EXPECT_EQ(bluishText.find("has passed the certification"), std::string::npos);
  EXPECT_LE(Grade(bluish, kWhiteGrade), passed) << bluish.Grade(kWhiteGrade);
  EXPECT_LE(Grade(bluish, kProfileGrade), passed) << bluish.Grade(kProfileGrade);
  EXPECT_EQ(bluish.Grade(kAdobeRGBGrade), "0.00");
}

// The application road calibrates and profiles display 0 (sRGB.icc at
// 120 cd/m²) at speed 2 and installs the profile; the evaluation then
// measures it in mode 1. The profile test's ΔE2000 mean and maximum over
// the verification chart are lcms2's from the readings the report lists
// and the installed profile, within 0.05 (the report prints them to one
// decimal, which takes up to 0.05 of it alone).
TEST_F(DisplayEvaluationRoadTest, ACalibratedDisplayValidatesAsLcms2Computes) {
  using Calibration = zttest::MonitorAppRoad;
  const Calibration calibration(home.Path("calibration"), ZT_PRAVIK_MONITOR_APP, ZT_VIRTUAL_DEVICE_PLUGIN);
  Calibration::Simulate(home.Path("home/data"), zttest::RoadDisplay::kSRGBProfile, "");
  const Calibration::Run calibrated = calibration.Calibrate(2, "Validated display", 2);
  ASSERT_TRUE(calibrated.finished);
  ASSERT_EQ(calibrated.success, 1);
  ASSERT_FALSE(calibrated.profilePath.empty());
  const Calibration::Figures cf =
      calibration.Measure(zttest::RoadDisplay::kSRGBProfile, calibrated.profilePath);

  const Road road(home.Path("road"), ZT_DISPLAY_EVALUATION_APP, ZT_VIRTUAL_DEVICE_PLUGIN);
  const Road::Run run = road.Evaluate(0, 1, {Out("validation.txt")}, "");
  ASSERT_TRUE(run.finished);
  EXPECT_TRUE(run.alerts.empty()) << ::testing::PrintToString(run.alerts);
  const std::string report = zttest::ReadFile(Out("validation.txt"));
  EXPECT_NE(report.find("Profile:              " + calibrated.profilePath), std::string::npos)
      << "evaluated with the installed profile";
  EXPECT_NE(report.find("The assumed chromatic adaptation is: Bradford"), std::string::npos);
  const Road::Readings readings = Road::ReadingsOf(report);
  const auto [mean, maximum] = Road::ProfileFiguresOf(report);
  const auto [lcmsMean, lcmsMaximum] =
      Road::Lcms2ProfileDeltaE2000(readings, calibrated.profilePath, road.Chart());
  ASSERT_GE(lcmsMean, 0) << "every chart patch has a reading";

  std::printf("Calibrated at speed 2 (%d readings), evaluated in mode 1 (%zu readings):\n",
              calibrated.readings, readings.size());
  std::printf(
      "  calibration: 17 grays dE2000 largest %.3f, mean %.3f; white %.3f; profile mean %.3f, max %.3f\n",
      cf.grayMax, cf.grayMean, cf.whiteDE, cf.profileMean, cf.profileMax);
  zttest::FigureNear("verification chart dE2000 mean (report against lcms2)", mean, lcmsMean, 0.05);
  zttest::FigureNear("verification chart dE2000 maximum (report against lcms2)", maximum, lcmsMaximum, 0.05);
  EXPECT_LT(lcmsMaximum, 1.5);
}

}  // namespace ztdisplayevaluationroad_test
