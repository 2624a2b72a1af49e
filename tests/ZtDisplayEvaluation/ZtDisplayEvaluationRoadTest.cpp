// The display evaluation's road end to end, headless, through the
// evaluation library's six entry functions (support/ZtDisplayEvalRoad.h):
// display 0 (sRGB.icc at 120 cd/m², sRGB.icc assigned) evaluated in both
// certification modes with the Virtual Device and the FOGRA39L wedge, the
// uniformity measured, the four reports saved and checked by qpdf,
// pdftotext, xmllint and python3, each opened through a recording
// xdg-open; an Adobe RGB display that passes, a bluish one that fails; and a
// display calibrated and profiled by the application road, then evaluated
// with its installed profile, its profile figures held against lcms2's from
// the same readings; and the main job run as its user runs it (the two
// drivers of scripts/run.sh --headless), its four reports read for the soft
// proof's criteria and the gray balance's gamma and range, recomputed from
// the figures the reports list, and its summary for every grade and what
// failed.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "support/ZtDisplayEvalRoad.h"
#include "support/ZtDocWriterTestKit.h"
#include "support/ZtFigures.h"
#include "support/ZtPdfTools.h"
#include "support/ZtRecordingOpener.h"
#include "support/ZtRoadDisplays.h"
#include "support/ZtRoadDriver.h"
#include "support/ZtRoadOracle.h"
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

// The lines of tidy's report other than the warnings a plain table carries
// on purpose: no summary, and the border colour older browsers draw.
std::vector<std::string> UnexpectedTidyLines(const std::string& report) {
  std::vector<std::string> unexpected;
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("Warning: <table> lacks \"summary\" attribute") == std::string::npos &&
        line.find("Warning: <table> proprietary attribute \"bordercolor\"") == std::string::npos)
      unexpected.push_back(line);
  }
  return unexpected;
}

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
  if (!zttest::HavePdfTools() || !zttest::HaveTool("xmllint") || !zttest::HaveTool("python3") ||
      !zttest::HaveTool("tidy") || !zttest::HaveTool("iconv"))
    ZT_SKIP_WITHOUT_TOOL()
        << "qpdf, poppler-utils, xmllint (libxml2-utils), python3, tidy or iconv is missing";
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

    // The text: UTF-8 with LF line ends, which the platform's tools read
    // line by line (iconv takes it as UTF-8, wc counts every line, grep
    // finds the verdict as a line of its own); every section, the verdict
    // and the profile figures.
    const std::string text = zttest::ReadFile(reports[2]);
    const std::string verdict = std::string("The monitor ") + c.verdict +
                                " the certification according to the " + c.method + " specifications.";
    const zttest::ToolResult decoded =
        zttest::RunTool({"iconv", "-f", "UTF-8", "-t", "UTF-8", reports[2]}, "", 60);
    EXPECT_EQ(decoded.exitCode, 0) << "iconv could not read it as UTF-8";
    EXPECT_EQ(text.find('\r'), std::string::npos);
    const int lines = std::atoi(zttest::RunTool({"wc", "-l", reports[2]}, "", 60).out.c_str());
    EXPECT_GT(lines, 100);
    EXPECT_EQ(lines, std::count(text.begin(), text.end(), '\n'));
    EXPECT_EQ(zttest::RunTool({"grep", "-cxF", verdict, reports[2]}, "", 60).out, "1\n");
    const std::vector<std::string> sections = {"Summary",         "Calibration",        "White Point",
                                               "Gray Balance",    "Profile Quality",    "Gamut Volume",
                                               "White Point",     "Black Point",        "Tone values",
                                               "Profile Quality", "Soft Proof Quality", "Measurement Data",
                                               "Uniformity"};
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
    EXPECT_NE(zttest::PdfFonts(pdf).out.find(" Type 1 "), std::string::npos);
    const size_t pagesAt = info.find("Pages:");
    ASSERT_NE(pagesAt, std::string::npos);
    const int pages = std::atoi(info.c_str() + pagesAt + 6);
    ASSERT_GE(pages, 3);
    const std::string pdfText = zttest::PdfToText(pdf).out;
    EXPECT_EQ(Occurrences(pdfText, "PELM Varnholm Report"), pages - 1) << "the page headers name the title";
    for (const std::string& s : sections) EXPECT_NE(pdfText.find(s), std::string::npos) << s;
    // The verdict stands in a column beside the summary's table: read in
    // pdftotext's reading order, not its layout.
    const std::string readingOrder = zttest::PdfToText(pdf, false).out;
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
    // The HTML declares its document type, so browsers show it in standards
    // mode; tidy checks it against that type and finds no error, only the
    // warnings of what the plain tables carry on purpose.
    const std::string tidied = base + "-tidy.txt";
    const zttest::ToolResult tidy = zttest::RunTool({"tidy", "-q", "-e", "-f", tidied, reports[1]}, "", 60);
    EXPECT_LT(tidy.exitCode, 2) << zttest::ReadFile(tidied);
    EXPECT_EQ(UnexpectedTidyLines(zttest::ReadFile(tidied)), std::vector<std::string>{});
    // The XML names no style sheet: browsers show its data as it is, not an
    // error for a sheet that is not there.
    const zttest::ToolResult sheets = zttest::RunTool(
        {"xmllint", "--xpath", "count(/processing-instruction('xml-stylesheet'))", reports[3]}, "", 60);
    EXPECT_EQ(sheets.out, "0\n");
    const std::string page = zttest::ReadFile(reports[1]);
    for (const std::string& s : sections) EXPECT_NE(page.find(s), std::string::npos) << s;
    const zttest::ToolResult method = zttest::RunTool(
        {"xmllint", "--xpath", "string(//Entry[@key='Evaluation method']/@val)", reports[3]}, "", 60);
    EXPECT_EQ(method.out, std::string(c.method) + "\n");
    const zttest::ToolResult white = zttest::RunTool(
        {"xmllint", "--xpath", "count(//Entry[normalize-space(@key)='255 255 255'])", reports[3]}, "", 60);
    EXPECT_EQ(white.out, "2\n") << "the white in the profile test and among the readings";
  }
  // Every text file the run wrote into the home (preferences, presets, the
  // display-profile record, logs) has LF line ends.
  for (const auto& entry : fs::recursive_directory_iterator(home.Path("home"))) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".txt" && extension != ".prefs")) continue;
    EXPECT_EQ(zttest::ReadFile(entry.path().string()).find('\r'), std::string::npos) << entry.path();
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
  // What failed, as the main job's summary reads it from the report: the
  // white's distance and the profile's figures beyond their limits.
  const std::vector<Road::Failure> failures = Road::FailuresOf(bluishText);
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures[0].grade, "White Point");
  EXPECT_EQ(failures[1].grade, "Profile Quality");
  for (const Road::Failure& f : failures) {
    EXPECT_FALSE(f.criteria.empty()) << f.grade;
    for (const std::string& c : f.criteria) std::printf("  %s: %s\n", f.grade.c_str(), c.c_str());
  }
}

// python3's parsers: the profile's name as the XML (the Basics' row) and
// the HTML (the cell after "Profile:") give it, each read as UTF-8 and
// written back as UTF-8; an HTML page that is not UTF-8 fails the decoding.
const char* const kProfileNameOfXml = R"PY(
import sys, xml.etree.ElementTree as ET
for row in ET.parse(sys.argv[1]).getroot().iter("Entry"):
    if row.get("key") == "Profile":
        sys.stdout.buffer.write(row.get("val").encode())
)PY";
const char* const kProfileNameOfHtml = R"PY(
import sys
from html.parser import HTMLParser
class P(HTMLParser):
    def __init__(s):
        super().__init__(convert_charrefs=True)
        s.cells, s.cell = [], None
    def handle_starttag(s, tag, attrs):
        if tag in ("td", "th"): s.cell = ""
    def handle_endtag(s, tag):
        if tag in ("td", "th") and s.cell is not None:
            s.cells.append(s.cell.strip())
            s.cell = None
    def handle_data(s, d):
        if s.cell is not None: s.cell += d
p = P()
p.feed(open(sys.argv[1], encoding="utf-8", errors="strict").read())
p.close()
at = p.cells.index("Profile:")
sys.stdout.buffer.write(p.cells[at + 1].encode())
)PY";

// The bytes below the blank that are no line end or tab: what a terminal
// would take as a control sequence.
std::string ControlBytes(const std::string& text) {
  std::string found;
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t') found += c;
  return found;
}

// Profile names outside ASCII, as an older system wrote them (a Latin-1
// "é" beside control characters) and as UTF-8 with characters the PDF's
// WinAnsiEncoding has (the dash, the euro sign) and others it lacks (≥, a
// Cyrillic and a CJK word): every report shows the whole name. The text and
// HTML reports are
// UTF-8 (`file`, python3's strict decoding) with the Latin-1 byte read as
// "é", each control character as U+FFFD and no control byte reaching a
// terminal; the XML reads the same (xmllint, python3); the PDF's standard
// fonts stay WinAnsi and the characters beyond them (≥, Cyrillic, CJK, the
// control characters' U+FFFD) are set in an embedded DejaVu subset
// (pdffonts), so that pdftotext reads the whole name back as the other
// reports show it.
TEST_F(DisplayEvaluationRoadTest, ProfileNamesOutsideASCIIReadBackInEveryReport) {
  if (!zttest::HaveTool("xmllint") || !zttest::HaveTool("python3") || !zttest::HaveTool("file"))
    ZT_SKIP_WITHOUT_TOOL() << "xmllint (libxml2-utils), python3 or file is missing";
  if (!zttest::HavePdfTools()) ZT_SKIP_WITHOUT_TOOL() << "qpdf or poppler-utils is missing";
  const struct {
    const char* file;   // the profile's file name, as the file system holds it
    const char* shown;  // as every report shows it, pdftotext reading the PDF
  } cases[] = {
      {"Caf\xe9 display \x01\x1b[0m.icc", "Caf\xc3\xa9 display \xef\xbf\xbd\xef\xbf\xbd[0m.icc"},
      {"Caf\xc3\xa9 \xe2\x80\x93 Bildschirm \xe2\x89\xa5 2 \xe2\x82\xac.icc",
       "Caf\xc3\xa9 \xe2\x80\x93 Bildschirm \xe2\x89\xa5 2 \xe2\x82\xac.icc"},
      {"\xd0\x9c\xd0\xbe\xd0\xbd\xd0\xb8\xd1\x82\xd0\xbe\xd1\x80 \xe6\x98\xbe\xe7\xa4\xba\xe5\x99\xa8.icc",
       "\xd0\x9c\xd0\xbe\xd0\xbd\xd0\xb8\xd1\x82\xd0\xbe\xd1\x80 \xe6\x98\xbe\xe7\xa4\xba\xe5\x99\xa8.icc"},
  };
  const Road road(home.Path("road"), ZT_DISPLAY_EVALUATION_APP, ZT_VIRTUAL_DEVICE_PLUGIN);
  fs::create_directories(home.Path("profiles"));
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EvalRoadDisplay display = EvalRoadDisplay::SRGB();
    display.profile = home.Path("profiles/") + c.file;
    fs::copy_file(zttest::LcmsSRGBDisplay::kProfile, display.profile);
    Simulate(display);
    const std::string base = Out("name" + std::to_string(n++));
    const std::vector<std::string> reports = {base + ".pdf", base + ".html", base + ".txt", base + ".xml"};
    const Road::Run run = road.Evaluate(0, 0, reports, "");
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.saved, reports);
    const std::string shown = home.Path("profiles/") + c.shown;

    // The text: UTF-8, the name as written, no control byte.
    const std::string text = zttest::ReadFile(reports[2]);
    EXPECT_EQ(zttest::RunTool({"file", "-b", "--mime-encoding", reports[2]}, "", 60).out, "utf-8\n");
    EXPECT_NE(text.find("Profile:"), std::string::npos);
    EXPECT_NE(text.find(shown), std::string::npos) << text.substr(0, 800);
    EXPECT_EQ(ControlBytes(text), "");

    // The HTML: UTF-8 to python3's strict decoding, the name in its cell.
    const std::string page = zttest::ReadFile(reports[1]);
    EXPECT_EQ(zttest::RunTool({"file", "-b", "--mime-encoding", reports[1]}, "", 60).out, "utf-8\n");
    const zttest::ToolResult html =
        zttest::RunTool({"python3", "-c", kProfileNameOfHtml, reports[1]}, "", 60);
    EXPECT_EQ(html.exitCode, 0) << html.out;
    EXPECT_EQ(html.out, shown);
    EXPECT_EQ(ControlBytes(page), "");

    // The XML: xmllint reads it, python3's parser reads the name back.
    EXPECT_EQ(zttest::RunTool({"xmllint", "--noout", reports[3]}, "", 60).exitCode, 0);
    const zttest::ToolResult xml = zttest::RunTool({"python3", "-c", kProfileNameOfXml, reports[3]}, "", 60);
    EXPECT_EQ(xml.exitCode, 0) << xml.out;
    EXPECT_EQ(xml.out, shown);

    // The PDF: WinAnsi fonts and, for the characters beyond them, a
    // DejaVu subset; the file name whole (the folders before it may be
    // shortened to fit the cell).
    const std::string pdf = zttest::ReadFile(reports[0]);
    bool embedded = false;
    for (const std::string& line : zttest::SplitLines(zttest::PdfFonts(pdf).out)) {
      if (line.find(" Type 1 ") != std::string::npos) {
        EXPECT_NE(line.find(" WinAnsi "), std::string::npos) << line;
      }
      if (line.find("+DejaVu") != std::string::npos && line.find(" CID TrueType ") != std::string::npos)
        embedded = true;
    }
    EXPECT_TRUE(embedded);
    const std::string pdfText = zttest::PdfToText(pdf).out;
    EXPECT_NE(pdfText.find(c.shown), std::string::npos) << pdfText.substr(0, 1500);
  }
}

// How far the rounding of listed readings (XYZ to two decimals) can move
// each one's ΔE2000 against its own Lab (relative to the white reading,
// moved to D50 as the report's are): mean and largest over the readings.
std::pair<double, double> RoundingOfListedReadings(const Road::Readings& readings) {
  const auto white = readings.find({255, 255, 255});
  if (white == readings.end() || readings.empty()) return {0, 0};
  double sum = 0, largest = 0;
  for (const auto& [rgb, xyz] : readings) {
    const cmsCIELab listed = zttest::LabAdaptedToD50(xyz, white->second);
    // Each of X, Y and Z rounds on its own: the eight corners of the box
    // they may have come from.
    double bound = 0;
    for (int corner = 0; corner < 8; ++corner) {
      ZtVector moved = xyz;
      for (int k = 0; k < 3; ++k) moved[k] += (corner >> k & 1) ? 0.005 : -0.005;
      const cmsCIELab other = zttest::LabAdaptedToD50(moved, white->second);
      bound = std::max(bound, cmsCIE2000DeltaE(&listed, &other, 1, 1, 1));
    }
    sum += bound;
    largest = std::max(largest, bound);
  }
  return {sum / static_cast<double>(readings.size()), largest};
}

// The application road calibrates and profiles display 0 (sRGB.icc at
// 120 cd/m²) at speed 2 and installs the profile; the evaluation then
// measures it in mode 1. The profile test's ΔE2000 mean and maximum over
// the verification chart are lcms2's from the readings the report lists
// and the installed profile, within 0.05 (the report prints them to one
// decimal, which takes up to 0.05 of it alone) and what the rounding of
// the listed readings can move them by (XYZ to two decimals: up to a few
// tenths on the darkest grays, the report itself working from the
// unrounded readings).
TEST_F(DisplayEvaluationRoadTest, ACalibratedDisplayValidatesAsLcms2Computes) {
  using Calibration = zttest::MonitorAppRoad;
  const Calibration calibration(home.Path("calibration"), ZT_PRAVIK_MONITOR_APP, ZT_VIRTUAL_DEVICE_PLUGIN);
  zttest::RoadDisplays::Simulate(home.Path("home/data"), zttest::RoadDisplay::kSRGBProfile, "");
  const Calibration::Run calibrated = calibration.Calibrate(2, "Validated display", 2);
  ASSERT_TRUE(calibrated.finished);
  ASSERT_EQ(calibrated.success, 1);
  ASSERT_FALSE(calibrated.profilePath.empty());
  const zttest::RoadOracle::Figures cf = zttest::RoadOracle::Measure(
      zttest::RoadDisplay::kSRGBProfile, calibration.Patches(), calibrated.profilePath);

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
  const auto [roundingMean, roundingMax] = RoundingOfListedReadings(readings);
  std::printf("  rounding of the listed readings moves dE2000 by up to %.3f (mean %.3f)\n", roundingMax,
              roundingMean);
  zttest::FigureNear("verification chart dE2000 mean (report against lcms2)", mean, lcmsMean,
                     0.05 + roundingMean);
  zttest::FigureNear("verification chart dE2000 maximum (report against lcms2)", maximum, lcmsMaximum,
                     0.05 + roundingMax);
  EXPECT_LT(lcmsMaximum, 1.5);
}

// --- Every report of one run, parsed ----------------------------------------------------------

// The numbers of a line when every word of it is one; empty otherwise.
std::vector<double> NumbersOfLine(const std::string& line) {
  std::vector<double> numbers;
  std::istringstream words(line);
  for (std::string word; words >> word;) {
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    if (end != word.c_str() + word.size()) return {};
    numbers.push_back(value);
  }
  return numbers;
}

struct Reading {
  std::vector<double> rgb, xyz;
};

// Groups of six numbers (RGB, XYZ) from the lines of a text or of
// pdftotext's layout: lines of 6 or 12 numbers and nothing else.
std::vector<Reading> ReadingsOfLines(const std::vector<std::string>& lines) {
  std::vector<Reading> readings;
  for (const std::string& line : lines) {
    const std::vector<double> v = NumbersOfLine(line);
    if (v.size() != 6 && v.size() != 12) continue;
    for (size_t at = 0; at < v.size(); at += 6)
      readings.push_back({{v[at], v[at + 1], v[at + 2]}, {v[at + 3], v[at + 4], v[at + 5]}});
  }
  return readings;
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\r' || c == '\n' || c == '\f') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  lines.push_back(line);
  return lines;
}

// The lines from the one that is heading to the one that is until.
std::vector<std::string> Between(const std::vector<std::string>& lines, const std::string& heading,
                                 const std::string& until) {
  const auto trimmed = [](const std::string& s) {
    const size_t a = s.find_first_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, s.find_last_not_of(' ') - a + 1);
  };
  std::vector<std::string> out;
  bool in = false;
  for (const std::string& line : lines) {
    if (trimmed(line) == heading) in = true;
    if (in && trimmed(line) == until) break;
    if (in) out.push_back(line);
  }
  return out;
}

// The rows of the table whose first row is the measurement list's header,
// from "TABLE" and "ROW a|b|c" lines (as the HTML and XML scripts print
// them): each row's cells as one line of blank-separated words.
std::vector<std::string> ListRows(const std::string& printed) {
  std::vector<std::string> rows;
  bool first = false, list = false;
  for (const std::string& line : LinesOf(printed)) {
    if (line == "TABLE") {
      first = true;
      list = false;
      continue;
    }
    if (line.rfind("ROW ", 0) != 0) continue;
    std::string row = line.substr(4);
    // Two halves side by side (HTML), or one reading a row (XML).
    const bool header = row == "RGB|XYZ||RGB|XYZ" || row == "RGB|XYZ|||";
    if (first) list = header;
    first = false;
    if (!list || header) continue;
    for (char& c : row)
      if (c == '|') c = ' ';
    rows.push_back(row);
  }
  return rows;
}

bool SameReading(const Reading& a, const Reading& b) {
  for (int i = 0; i < 3; ++i)
    if (a.rgb[i] != b.rgb[i] || std::fabs(a.xyz[i] - b.xyz[i]) > 0.006) return false;
  return true;
}

// Every reading of the run in a report's list; what is missing.
std::vector<std::string> Missing(const Road::Run& run, const std::vector<Reading>& listed) {
  std::vector<std::string> missing;
  for (const auto& [rgb, xyz] : run.readings) {
    const Reading r{NumbersOfLine(rgb), NumbersOfLine(xyz)};
    const bool found =
        std::any_of(listed.begin(), listed.end(), [&](const Reading& l) { return SameReading(l, r); });
    if (!found) missing.push_back(rgb + "/" + xyz);
  }
  return missing;
}

// python3's HTML parser: "TABLE" at each table, "ROW" and the cells of each
// row that is closed, "IMG" and the source of each image, "TEXT" and each
// text outside cells.
const char* const kHtmlRows = R"PY(
import sys
from html.parser import HTMLParser
class P(HTMLParser):
    def __init__(s):
        super().__init__(convert_charrefs=True)
        s.row = None
        s.cell = None
    def handle_starttag(s, tag, attrs):
        if tag == "table": print("TABLE")
        if tag == "tr": s.row = []
        if tag in ("td", "th"): s.cell = ""
        if tag == "img": print("IMG " + dict(attrs).get("src", ""))
    def handle_endtag(s, tag):
        if tag in ("td", "th") and s.row is not None and s.cell is not None:
            s.row.append(" ".join(s.cell.split()))
            s.cell = None
        if tag == "tr" and s.row is not None:
            print("ROW " + "|".join(s.row))
            s.row = None
    def handle_data(s, d):
        if s.cell is not None: s.cell += d
        elif d.strip(): print("TEXT " + " ".join(d.split()))
p = P()
p.feed(open(sys.argv[1], encoding="utf-8").read())
p.close()
)PY";

// python3's XML parser: the same lines for the XML report's tables and texts.
const char* const kXmlRows = R"PY(
import sys, xml.etree.ElementTree as ET
for e in ET.parse(sys.argv[1]).getroot():
    if e.tag == "Text":
        print("TEXT " + e.get("val"))
        continue
    print("TABLE")
    for r in e:
        print("ROW " + "|".join(" ".join(r.get(k, "").split()) for k in ("key", "val", "val2", "val3", "val4")))
)PY";

// --- The main job as its user runs it ---------------------------------------------------------

// python3's XML parser for tables of any width: "TEXT" and each text, "ROW"
// and every attribute of each row, in order.
const char* const kXmlAllCells = R"PY(
import sys, xml.etree.ElementTree as ET
for e in ET.parse(sys.argv[1]).getroot():
    if e.tag in ("Text", "Title"):
        print("TEXT " + " ".join(e.get("val", "").split()))
        continue
    for r in e:
        print("ROW " + "|".join(" ".join(v.split()) for v in r.attrib.values()))
)PY";

// The words of a line or of a parser's "ROW a|b" or "TEXT t" line.
std::vector<std::string> WordsOf(const std::string& line) {
  std::string text = line;
  for (const char* prefix : {"ROW ", "TEXT "})
    if (text.rfind(prefix, 0) == 0) text = text.substr(std::strlen(prefix));
  for (char& c : text)
    if (c == '|') c = ' ';
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

bool IsNumber(const std::string& word) {
  char* end = nullptr;
  std::strtod(word.c_str(), &end);
  return !word.empty() && end == word.c_str() + word.size();
}

// The lines after the first that holds from, up to the first after it
// that begins with until (its words).
std::vector<std::vector<std::string>> WordsBetween(const std::vector<std::string>& lines,
                                                   const std::string& from, const std::string& until) {
  std::vector<std::vector<std::string>> out;
  bool in = false;
  for (const std::string& line : lines) {
    if (!in) {
      in = line.find(from) != std::string::npos;
      continue;
    }
    const std::vector<std::string> words = WordsOf(line);
    std::string joined;
    for (const std::string& w : words) joined += (joined.empty() ? "" : " ") + w;
    if (joined.rfind(until, 0) == 0) break;
    out.push_back(words);
  }
  return out;
}

// A row of the soft proof's patch table as a report lists it: the patch's
// name, then its reference and its measurement (Lab).
struct SoftproofRow {
  std::string name;
  cmsCIELab ref, meas;
};

// The rows of the patch table in a report's lines (any format): a name of
// one or more words, then eight figures (two Lab, dE76 and dE2000).
std::vector<SoftproofRow> SoftproofRows(const std::vector<std::string>& lines) {
  std::vector<SoftproofRow> rows;
  for (const std::vector<std::string>& w :
       WordsBetween(lines, "compares them with the selected reference", "Measurement Data")) {
    if (w.size() < 9 || IsNumber(w[0]) || !std::all_of(w.end() - 8, w.end(), IsNumber)) continue;
    const size_t first = w.size() - 8;
    std::string name;
    for (size_t i = 0; i < first; ++i) name += (i ? " " : "") + w[i];
    const auto d = [&](size_t i) { return std::atof(w[first + i].c_str()); };
    rows.push_back({name, cmsCIELab{d(0), d(1), d(2)}, cmsCIELab{d(3), d(4), d(5)}});
  }
  return rows;
}

// The soft proof's judged criteria, from their definition: each patch's
// ΔE2000 (lcms2) between the reference and the measurement the report
// lists; the average and the largest over all patches, the largest over
// the patches of one ink (primaries) and over the three-ink grays whose cyan
// exceeds magenta and yellow, stays below their sum and whose magenta and
// yellow are within 2 of each other (composite gray).
struct SoftproofCriterion {
  std::string name;
  double limit;
  double value;
};

class MainJobTest : public ::testing::Test {
 protected:
  // scripts/run.sh --headless, once for the suite: the application road's
  // driver calibrates and profiles display 0 in a folder, the evaluation's
  // driver evaluates it there in mode 1 (FograCert), writes the four
  // reports and prints its summary.
  struct Job {
    zttest::TempFolder folder;
    zttest::ToolResult calibration, evaluation;
    std::string text;  // the text report
    // Each report's lines: the text's, pdftotext's layout, python3's rows
    // and texts of the HTML and the XML.
    std::map<std::string, std::vector<std::string>> lines;
  };

  static void SetUpTestSuite() {
    job = std::make_unique<Job>();
    const std::string root = job->folder.Path("road");
    job->calibration = zttest::RunTool({ZT_CALIBRATION_ROAD_DRIVER, root}, "", 600);
    if (job->calibration.exitCode != 0) return;
    job->evaluation = zttest::RunTool({ZT_EVALUATION_ROAD_DRIVER, root}, "", 600);
    if (job->evaluation.exitCode != 0) return;
    const std::string base = root + "/reports/Evaluation";
    job->text = zttest::ReadFile(base + ".txt");
    job->lines["text"] = LinesOf(job->text);
    if (zttest::HavePdfTools())
      job->lines["PDF"] = LinesOf(zttest::PdfToText(zttest::ReadFile(base + ".pdf")).out);
    if (zttest::HaveTool("python3")) {
      job->lines["HTML"] = LinesOf(zttest::RunTool({"python3", "-c", kHtmlRows, base + ".html"}, "", 60).out);
      job->lines["XML"] =
          LinesOf(zttest::RunTool({"python3", "-c", kXmlAllCells, base + ".xml"}, "", 60).out);
    }
  }
  static void TearDownTestSuite() { job.reset(); }

  void SetUp() override {
    if (!fs::exists(zttest::LcmsSRGBDisplay::kProfile))
      ZT_SKIP_WITHOUT_TOOL() << zttest::LcmsSRGBDisplay::kProfile << " is missing (colord-data)";
    if (!zttest::HavePdfTools() || !zttest::HaveTool("python3"))
      ZT_SKIP_WITHOUT_TOOL() << "qpdf, poppler-utils or python3 is missing";
    ASSERT_EQ(job->calibration.exitCode, 0) << job->calibration.out;
    ASSERT_EQ(job->evaluation.exitCode, 0) << job->evaluation.out;
    ASSERT_EQ(job->lines.size(), 4u);
  }

  static std::string Resource(const std::string& name) {
    return job->folder.Path("road/evaluation/App/Resources/" + name);
  }

  // The text report's readings, by RGB.
  static Road::Readings Readings() { return Road::ReadingsOf(job->text); }

  // The four judged criteria of the evaluation, recomputed.
  static std::vector<SoftproofCriterion> SoftproofCriteria() {
    // Each patch's reference and measurement as the text report lists them.
    std::vector<std::array<cmsCIELab, 2>> patches;
    for (const SoftproofRow& row : SoftproofRows(LinesOf(job->text))) patches.push_back({row.ref, row.meas});
    // The wedge's inks, by its Lab, from the chart the library ships.
    cmsHANDLE chart = cmsIT8LoadFromFile(nullptr, Resource("MonitorGamutTest.txt").c_str());
    if (!chart) return {};
    const int n = static_cast<int>(cmsIT8GetPropertyDbl(chart, "NUMBER_OF_SETS"));
    double sum = 0, maximum = 0, primaries = 0, grays = 0;
    int found = 0;
    for (const auto& [ref, meas] : patches) {
      int best = -1;
      double bestDistance = 0.15;
      for (int i = 0; i < n; ++i) {
        const double distance =
            std::max({std::fabs(cmsIT8GetDataDbl(chart, std::to_string(i + 1).c_str(), "LAB_L") - ref.L),
                      std::fabs(cmsIT8GetDataDbl(chart, std::to_string(i + 1).c_str(), "LAB_A") - ref.a),
                      std::fabs(cmsIT8GetDataDbl(chart, std::to_string(i + 1).c_str(), "LAB_B") - ref.b)});
        if (distance <= bestDistance) {
          best = i;
          bestDistance = distance;
        }
      }
      if (best < 0) continue;
      ++found;
      const std::string id = std::to_string(best + 1);
      const double c = cmsIT8GetDataDbl(chart, id.c_str(), "CMYK_C"),
                   m = cmsIT8GetDataDbl(chart, id.c_str(), "CMYK_M"),
                   y = cmsIT8GetDataDbl(chart, id.c_str(), "CMYK_Y"),
                   k = cmsIT8GetDataDbl(chart, id.c_str(), "CMYK_K");
      const int inks = (c > 0) + (m > 0) + (y > 0) + (k > 0);
      const double e = cmsCIE2000DeltaE(&ref, &meas, 1, 1, 1);
      sum += e;
      maximum = std::max(maximum, e);
      if (inks == 1) primaries = std::max(primaries, e);
      if (inks == 3 && k == 0 && c > m && c > y && c < m + y && std::fabs(m - y) < 2)
        grays = std::max(grays, e);
    }
    cmsIT8Free(chart);
    if (patches.size() != 72 || found != 72) return {};
    return {{"Average", 2.0, sum / 72},
            {"Maximum", 4.0, maximum},
            {"Primaries", 5.0, primaries},
            {"Composite Gray Max", 3.0, grays}};
  }

  // Each gray step's level as the display was sent it and the XYZ of its
  // reading (j = 0 .. 20).
  static std::vector<std::pair<int, ZtVector>> GraySteps() {
    const Road::Readings readings = Readings();
    std::vector<std::pair<int, ZtVector>> steps;
    for (int j = 0; j <= 20; ++j) {
      const int d = 255 * j / 20;
      const auto reading = readings.find({d, d, d});
      if (reading == readings.end()) return {};
      steps.emplace_back(d, reading->second);
    }
    return steps;
  }

  // The display's profile, as the text report's Basics name it.
  static std::string InstalledProfile() {
    std::string profile;
    for (const std::string& line : Road::Section(job->text, "Basics"))
      if (line.rfind("Profile:", 0) == 0) profile = line.substr(line.find_first_not_of(' ', 8));
    return profile;
  }

  // The calibration's video-card curves of a profile's 'vcgt', as lcms2
  // reads them: the tone values they keep (the 8-bit levels at which a
  // channel's output, rounded to 8 bits, rises, of 3 x 255) and what each
  // channel makes of its full level.
  struct CardCurves {
    bool read = false;
    int kept = 0;
    std::array<double, 3> white{};
  };
  static CardCurves CardCurvesOf(const std::string& profile) {
    CardCurves card;
    cmsHPROFILE icc = cmsOpenProfileFromFile(profile.c_str(), "r");
    if (!icc) return card;
    const auto* curves = static_cast<cmsToneCurve* const*>(cmsReadTag(icc, cmsSigVcgtTag));
    if (curves) {
      card.read = true;
      for (int c = 0; c < 3; ++c) {
        const auto level = [&](int at) {
          return static_cast<long>(cmsEvalToneCurveFloat(curves[c], static_cast<float>(at / 255.0)) * 255 +
                                   0.5);
        };
        for (int j = 0; j < 255; ++j) card.kept += level(j) != level(j + 1) ? 1 : 0;
        card.white[static_cast<size_t>(c)] = cmsEvalToneCurveFloat(curves[c], 1.0f);
      }
    }
    cmsCloseProfile(icc);
    return card;
  }

  static inline std::unique_ptr<Job> job;
};

// Each format shows the evaluation's four judged criteria, each with its
// limit and its result (recomputed from the reference and measurement
// the report lists), and the explanation names each with its limit: the
// soft proof fails on its maximum and its primaries, and the report says so.
TEST_F(MainJobTest, TheSoftProofShowsEachCriterionWithItsLimitAndResultInEveryFormat) {
  const std::vector<SoftproofCriterion> expected = SoftproofCriteria();
  ASSERT_EQ(expected.size(), 4u) << "72 patches listed and found in the chart";
  for (const auto& [format, lines] : job->lines) {
    SCOPED_TRACE(format);
    const std::vector<std::vector<std::string>> section =
        WordsBetween(lines, "compares them with the selected reference", "Reference (Lab)");
    for (const SoftproofCriterion& c : expected) {
      SCOPED_TRACE(c.name);
      const std::vector<std::string> name = WordsOf(c.name);
      const auto row =
          std::find_if(section.begin(), section.end(), [&name](const std::vector<std::string>& w) {
            return w.size() == name.size() + 2 && std::equal(name.begin(), name.end(), w.begin()) &&
                   IsNumber(w[name.size()]) && IsNumber(w.back());
          });
      ASSERT_NE(row, section.end());
      EXPECT_DOUBLE_EQ(std::atof((*row)[name.size()].c_str()), c.limit);
      EXPECT_NEAR(std::atof(row->back().c_str()), c.value, 0.15);
    }
    // The explanation: from its first words to the criteria.
    std::string explanation;
    bool in = false;
    for (const std::string& line : lines) {
      in = in || line.find("This test displays and measures Lab values") != std::string::npos;
      if (in && WordsOf(line) != std::vector<std::string>{} && WordsOf(line)[0] == "Criterion") break;
      if (in && line.find("Limit") != std::string::npos) break;
      if (in) explanation += line + " ";
    }
    explanation = zttest::WithoutBlanks(explanation);
    for (const SoftproofCriterion& c : expected) {
      char named[64];
      std::snprintf(named, sizeof named, "%s%.1f", c.name.c_str(), c.limit);
      EXPECT_NE(explanation.find(zttest::WithoutBlanks(named)), std::string::npos) << named << "\n"
                                                                                   << explanation;
    }
  }
  // The run fails on two of them.
  EXPECT_GT(expected[1].value, expected[1].limit);
  EXPECT_GT(expected[2].value, expected[2].limit);
}

// The gray balance's rows in a report's lines: each step's (by its
// percentage) and the summary's, as words.
std::map<std::string, std::vector<std::string>> GrayRows(const std::vector<std::string>& lines) {
  std::map<std::string, std::vector<std::string>> rows;
  for (const std::vector<std::string>& w :
       WordsBetween(lines, "The L-deviation (delta-L) is the measured L minus", "Tone values")) {
    if (!w.empty() && rows.count(w[0]) == 0) rows[w[0]] = w;
  }
  return rows;
}

// Each step's gamma is that of the level the display was sent,
// log((S - S0) / (Sw - S0)) / log(level / 255) with S = X + Y + Z of the
// readings the report lists (S0 the black's, Sw the white's), and the
// average follows the section's own rule, "Average and maximum calculation
// will respect only measurements from 20% gray on with at least 1% of the
// white's luminance": the mean of the steps from 20 % to 95 % (on this
// display 2.20, where all 19 steps give 2.18): in every format.
TEST_F(MainJobTest, TheGrayBalancesGammaIsThatOfTheLevelShown) {
  const auto steps = GraySteps();
  ASSERT_EQ(steps.size(), 21u) << "every gray step among the readings";
  const double black = steps[0].second.Sum(), white = steps[20].second.Sum();
  std::vector<double> gammas;
  double sum = 0;
  int counted = 0;
  for (int j = 1; j < 20; ++j) {
    const auto& [level, xyz] = steps[static_cast<size_t>(j)];
    gammas.push_back(std::log((xyz.Sum() - black) / (white - black)) / std::log(level / 255.0));
    if (j >= 4 && xyz[1] >= 0.01 * steps[20].second[1]) {
      sum += gammas.back();
      ++counted;
    }
  }
  ASSERT_EQ(counted, 16);
  const double average = sum / counted;
  // XYZ printed to two decimals: below 0.01 of gamma even at the darkest step.
  constexpr double kTolerance = 0.012;
  for (const auto& [format, lines] : job->lines) {
    SCOPED_TRACE(format);
    const auto rows = GrayRows(lines);
    for (int j = 1; j < 20; ++j) {
      const auto row = rows.find(std::to_string(5 * j));
      ASSERT_NE(row, rows.end()) << 5 * j << " %";
      // %, Kelvin, cd/m², L, Chroma, Gamma, delta-L.
      ASSERT_EQ(row->second.size(), 7u) << 5 * j << " %";
      EXPECT_NEAR(std::atof(row->second[5].c_str()), gammas[static_cast<size_t>(j - 1)], kTolerance)
          << 5 * j << " %";
    }
    // Average: Kelvin, Chroma, Gamma, delta-L.
    const auto row = rows.find("Average");
    ASSERT_NE(row, rows.end());
    ASSERT_EQ(row->second.size(), 5u);
    EXPECT_NEAR(std::atof(row->second[3].c_str()), average, kTolerance);
  }
}

// The chroma range counts the steps the text says count, from 20 % gray on
// with at least 1 % of the white's luminance: the largest of their chromas
// and of the a*b* distances between any two, Lab relative to the measured
// white (lcms2), in every format.
TEST_F(MainJobTest, TheGrayBalancesRangeCountsTheStepsFrom20PercentOn) {
  const auto steps = GraySteps();
  ASSERT_EQ(steps.size(), 21u) << "every gray step among the readings";
  const ZtVector& w = steps[20].second;
  const cmsCIEXYZ white{w[0] / w[1], 1, w[2] / w[1]};
  std::vector<cmsCIELab> counted;
  // How far the rounding of a listed reading (XYZ to two decimals, each
  // component on its own) can move a step's a* b*.
  double rounding = 0;
  const auto labOf = [&](const ZtVector& xyz) {
    const cmsCIEXYZ relative{xyz[0] / w[1], xyz[1] / w[1], xyz[2] / w[1]};
    cmsCIELab lab;
    cmsXYZ2Lab(&white, &lab, &relative);
    return lab;
  };
  for (int j = 4; j <= 20; ++j) {
    const ZtVector& xyz = steps[static_cast<size_t>(j)].second;
    if (xyz[1] < 0.01 * w[1]) continue;
    const cmsCIELab lab = labOf(xyz);
    counted.push_back(lab);
    for (int corner = 0; corner < 8; ++corner) {
      ZtVector moved = xyz;
      for (int k = 0; k < 3; ++k) moved[k] += (corner >> k & 1) ? 0.005 : -0.005;
      const cmsCIELab other = labOf(moved);
      rounding = std::max(rounding, std::hypot(other.a - lab.a, other.b - lab.b));
    }
  }
  double range = 0;
  for (size_t k = 0; k < counted.size(); ++k) {
    range = std::max(range, std::hypot(counted[k].a, counted[k].b));
    for (size_t n = k + 1; n < counted.size(); ++n)
      range = std::max(range, std::hypot(counted[k].a - counted[n].a, counted[k].b - counted[n].b));
  }
  std::printf("gray balance: chroma range from 20 %% on %.3f over %zu steps\n", range, counted.size());
  for (const auto& [format, lines] : job->lines) {
    SCOPED_TRACE(format);
    const auto rows = GrayRows(lines);
    const auto row = rows.find("Range");
    ASSERT_NE(row, rows.end());
    ASSERT_EQ(row->second.size(), 2u);
    // Readings to two decimals move a* and b* of the dark steps by a few
    // hundredths, and a distance between two steps by twice that.
    EXPECT_NEAR(std::atof(row->second[1].c_str()), range, 0.05 + 2 * rounding);
  }
}

// The run's summary names every grade the verdict takes, tone values among
// them, and each grade that failed with the criteria beyond their limits:
// the tone values the calibration's curves keep (counted from the
// profile's 'vcgt' by lcms2: the 8-bit levels at which a channel's output,
// rounded to 8 bits, rises, of 3 x 255) against the 95 % the report asks
// for, and the soft proof's criteria as recomputed.
TEST_F(MainJobTest, TheSummaryNamesEveryGradeAndEachCriterionThatFailed) {
  const std::vector<std::string> out = LinesOf(job->evaluation.out);
  std::string grades;
  std::vector<std::string> failed;
  for (const std::string& line : out) {
    if (line.rfind("  grades: ", 0) == 0) grades = line;
    if (line.rfind("  failed: ", 0) == 0) failed.push_back(line.substr(10));
  }
  for (const char* grade :
       {"White Point ", "Gray Balance ", "Profile Quality ", "Soft Proof Quality ", "Tone values "})
    EXPECT_NE(grades.find(grade), std::string::npos) << grade << " in " << grades;

  // The tone values, from the installed profile's 'vcgt'.
  const CardCurves card = CardCurvesOf(InstalledProfile());
  ASSERT_TRUE(card.read) << "the profile holds the calibration";
  const int kept = card.kept;
  const double share = kept / 765.0 * 100;
  std::printf("tone values: %d of 765 kept, %.2f %%\n", kept, share);
  char tone[64];
  std::snprintf(tone, sizeof tone, "Tone values %.1f %%", share);
  EXPECT_NE(grades.find(tone), std::string::npos) << tone << " in " << grades;

  // What failed: the tone values when fewer than 95 % are kept, the soft
  // proof by each criterion at or above its limit (its result within the
  // rounding of the listed Lab values); white, gray balance and profile
  // pass on this display.
  std::vector<std::string> grade;
  for (const std::string& line : failed) grade.push_back(line.substr(0, line.find(':')));
  EXPECT_EQ(grade, (std::vector<std::string>{"Tone values", "Soft Proof Quality"})) << job->evaluation.out;
  ASSERT_EQ(failed.size(), 2u);
  std::snprintf(tone, sizeof tone, "Tone values: %.1f %% of the tone values kept (at least 95 %%)", share);
  EXPECT_LT(share, 95);
  EXPECT_EQ(failed[0], tone);

  std::vector<SoftproofCriterion> expected;
  for (const SoftproofCriterion& c : SoftproofCriteria())
    if (c.value >= c.limit) expected.push_back(c);
  std::vector<SoftproofCriterion> shown;
  std::istringstream items(failed[1].substr(failed[1].find(':') + 1));
  for (std::string item; std::getline(items, item, ',');) {
    // "Name value (limit limit)"
    const std::vector<std::string> w = WordsOf(item);
    ASSERT_GE(w.size(), 4u) << item;
    std::string name;
    for (size_t i = 0; i + 3 < w.size(); ++i) name += (name.empty() ? "" : " ") + w[i];
    shown.push_back({name, std::atof(w.back().c_str()), std::atof(w[w.size() - 3].c_str())});
  }
  ASSERT_EQ(shown.size(), expected.size()) << failed[1];
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i].name, expected[i].name);
    EXPECT_DOUBLE_EQ(shown[i].limit, expected[i].limit);
    EXPECT_NEAR(shown[i].value, expected[i].value, 0.15) << shown[i].name;
  }
}

// python3's XML parser: each row's element name and its attributes' values
// as Python writes them (line breaks kept as \n).
const char* const kXmlRowsAsParsed = R"PY(
import sys, xml.etree.ElementTree as ET
for e in ET.parse(sys.argv[1]).getroot():
    for r in e:
        print(r.tag + " " + repr(list(r.attrib.values())))
)PY";

// The XML as a parser reads it: a uniformity cell's three lines stay three
// lines, and the header rows (the soft proof's criteria, the measurement
// list's) are "Header" elements while the rows of figures are "Entry" ones.
TEST_F(MainJobTest, TheXmlKeepsACellsLinesAndMarksItsHeaderRows) {
  const zttest::ToolResult parsed = zttest::RunTool(
      {"python3", "-c", kXmlRowsAsParsed, job->folder.Path("road/reports/Evaluation.xml")}, "", 60);
  ASSERT_EQ(parsed.exitCode, 0) << parsed.out;
  const std::vector<std::string> rows = LinesOf(parsed.out);
  const auto count = [&rows](const std::string& piece) {
    return std::count_if(rows.begin(), rows.end(),
                         [&piece](const std::string& row) { return row.find(piece) != std::string::npos; });
  };
  // 25 points on three levels, five to a row, each row led by the legend
  // that holds the units of the figures.
  EXPECT_EQ(count("Header ['Criterion', 'Limit', 'dE2000']"), 1);
  EXPECT_EQ(count("Header ['RGB', 'XYZ']"), 1);
  EXPECT_EQ(count("Entry ['Criterion'"), 0);
  EXPECT_EQ(count("Entry ['Average', '2.0'"), 1) << "the criteria's rows are data";
  EXPECT_EQ(count("Header ['%', 'Kelvin', 'cd/m\xc2\xb2', 'L', 'Delta C*', 'Gamma', 'delta-L']"), 1);
}

// No format prints a sign before a figure that rounds to zero: neither
// "-0.0" nor the gray balance's "+0.0".
TEST_F(MainJobTest, NoFigureOfZeroHasASign) {
  for (const auto& [format, lines] : job->lines) {
    SCOPED_TRACE(format);
    std::vector<std::string> signed_zeros;
    for (const std::string& line : lines) {
      for (const std::string& word : WordsOf(line))
        if (word.size() > 1 && (word[0] == '-' || word[0] == '+') && IsNumber(word) &&
            std::atof(word.c_str()) == 0)
          signed_zeros.push_back(line);
    }
    EXPECT_EQ(signed_zeros, std::vector<std::string>{});
  }
}

// lcms2's Lab (D50, relative colorimetric) of a display RGB through a
// profile.
cmsCIELab LcmsProfileLab(const std::string& profile, double r, double g, double b) {
  cmsHPROFILE rgb = cmsOpenProfileFromFile(profile.c_str(), "r");
  cmsHPROFILE lab = cmsCreateLab4Profile(cmsD50_xyY());
  cmsCIELab out{-1, 0, 0};
  cmsHTRANSFORM t =
      rgb ? cmsCreateTransform(rgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC,
                               cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE)
          : nullptr;
  const double in[3] = {r / 255, g / 255, b / 255};
  if (t) cmsDoTransform(t, in, &out, 1);
  if (t) cmsDeleteTransform(t);
  cmsCloseProfile(lab);
  if (rgb) cmsCloseProfile(rgb);
  return out;
}

// The deviations go one way, measurement minus profile, and both sections
// say so: on the bluish display with a raised black that sRGB.icc
// describes, the profile quality's deltaLab is the listed (measured) Lab
// minus lcms2's Lab of the patch through sRGB.icc, and the gray balance's
// delta-L the listed L minus lcms2's L of the gray, wherever they are large
// enough for their sign to tell.
TEST_F(DisplayEvaluationRoadTest, DeviationsAreMeasurementMinusProfileAndSaySo) {
  Simulate(EvalRoadDisplay::Bluish());
  const Road road(home.Path("road"), ZT_DISPLAY_EVALUATION_APP, ZT_VIRTUAL_DEVICE_PLUGIN);
  const Road::Run run = road.Evaluate(0, 0, {Out("bluish.txt")}, "");
  ASSERT_TRUE(run.finished);
  const std::string text = zttest::ReadFile(Out("bluish.txt"));
  const std::string profile = zttest::LcmsSRGBDisplay::kProfile;
  const std::vector<std::string> lines = LinesOf(text);
  int judged = 0;
  for (const std::string& line : Between(lines, "Profile Quality", "Gamut Volume")) {
    // Mode 0: RGB, Lab, deltaLab, dE76.
    const std::vector<double> v = NumbersOfLine(line);
    if (v.size() != 10) continue;
    const cmsCIELab predicted = LcmsProfileLab(profile, v[0], v[1], v[2]);
    const double listed[3] = {v[3], v[4], v[5]}, lcms[3] = {predicted.L, predicted.a, predicted.b};
    for (int c = 0; c < 3; ++c) {
      if (std::fabs(v[6 + c]) < 1) continue;
      ++judged;
      EXPECT_NEAR(v[6 + c], listed[c] - lcms[c], 0.5) << line;
      EXPECT_EQ(v[6 + c] > 0, listed[c] > lcms[c]) << line;
    }
  }
  EXPECT_GE(judged, 10);
  judged = 0;
  for (const auto& [step, words] : GrayRows(lines)) {
    // %, Kelvin, cd/m², L, Chroma, Gamma, delta-L.
    if (words.size() != 7 || !IsNumber(words[0]) || std::fabs(std::atof(words[6].c_str())) < 1) continue;
    const int level = 255 * std::atoi(step.c_str()) / 100;
    const double dL = std::atof(words[6].c_str()), L = std::atof(words[3].c_str());
    const double lcmsL = LcmsProfileLab(profile, level, level, level).L;
    ++judged;
    EXPECT_EQ(dL > 0, L > lcmsL) << step << " %: " << L << " against lcms2's " << lcmsL;
    EXPECT_NEAR(dL, L - lcmsL, 0.5) << step << " %";
  }
  EXPECT_GE(judged, 2);
  // Every deviation that does not round to zero shows its sign: deltaLab
  // and delta-L as printed.
  std::vector<std::string> unsigned_;
  for (const std::string& line : Between(lines, "Profile Quality", "Gamut Volume")) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    if (NumbersOfLine(line).size() != 10) continue;
    for (int c = 6; c < 9; ++c)
      if (std::atof(words[c].c_str()) != 0 && words[c][0] != '+' && words[c][0] != '-')
        unsigned_.push_back(line);
  }
  for (const auto& [step, words] : GrayRows(lines))
    if (words.size() == 7 && std::atof(words[6].c_str()) != 0 && words[6][0] != '+' && words[6][0] != '-')
      unsigned_.push_back(step + " %: " + words[6]);
  EXPECT_EQ(unsigned_, std::vector<std::string>{});
  const std::string all = zttest::WithoutBlanks(text);
  EXPECT_NE(all.find("TheL-deviation(delta-L)isthemeasuredLminustheprofile'sL."), std::string::npos);
  EXPECT_NE(all.find("ThedeltaLabisthemeasuredLabminustheprofile'sLab."), std::string::npos);
}

// lcms2's view of whether a display cannot show a colour: the colour taken
// to the display's RGB through its profile, limited to 0..1, comes back
// more than 1 DeltaE-76 away.
bool LcmsOutsideGamut(const std::string& profile, const cmsCIELab& colour) {
  cmsHPROFILE rgb = cmsOpenProfileFromFile(profile.c_str(), "r");
  cmsHPROFILE lab = cmsCreateLab4Profile(cmsD50_xyY());
  bool outside = false;
  if (rgb) {
    cmsHTRANSFORM in = cmsCreateTransform(lab, TYPE_Lab_DBL, rgb, TYPE_RGB_16, INTENT_RELATIVE_COLORIMETRIC,
                                          cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
    cmsHTRANSFORM back = cmsCreateTransform(rgb, TYPE_RGB_16, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC,
                                            cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
    cmsUInt16Number device[3];
    cmsCIELab shown;
    cmsDoTransform(in, &colour, device, 1);
    cmsDoTransform(back, device, &shown, 1);
    outside = cmsDeltaE(&colour, &shown) > 1.0;
    cmsDeleteTransform(in);
    cmsDeleteTransform(back);
    cmsCloseProfile(rgb);
  }
  cmsCloseProfile(lab);
  return outside;
}

// The reasons below the summary's heading "Why the monitor has not
// passed", up to the blank line that ends them.
std::vector<std::string> Reasons(const std::vector<std::string>& lines) {
  std::vector<std::string> reasons;
  bool in = false;
  for (const std::string& line : lines) {
    if (in && line.empty() && !reasons.empty()) break;
    if (in && !line.empty()) reasons.push_back(line);
    if (line == "Why the monitor has not passed") in = true;
  }
  return reasons;
}

// The summary says why the display failed, from its figures: the tone
// values the calibration keeps (lcms2 counts them from the installed
// profile's 'vcgt') against the 95 % asked, because the video card's curves
// lower the white of each channel (to what lcms2 reads at the curves' end),
// and the soft proof's criteria beyond their limits with the patches beyond
// the maximum, named by their inks in the reference chart, each with its
// DeltaE-2000 (lcms2, from the reference and measurement the report lists)
// and each outside the display's gamut (lcms2 through the installed
// profile). The gamut table shows sRGB's full volume apart from its
// fitness, which the failed certification denies. Every format says it.
TEST_F(MainJobTest, TheSummarySaysWhyTheDisplayFailedFromItsFigures) {
  const std::string profile = InstalledProfile();
  const std::vector<std::string> reasons = Reasons(LinesOf(job->text));
  ASSERT_EQ(reasons.size(), 2u) << job->text.substr(0, 3000);

  const CardCurves card = CardCurvesOf(profile);
  ASSERT_TRUE(card.read);
  double share = 0, least = 0, white[3] = {};
  ASSERT_EQ(
      std::sscanf(reasons[0].c_str(),
                  "Tone values: %lf %% of the tone values kept, at least %lf %% asked: the calibration's "
                  "video-card curves lower the white of the red, green and blue channels to %lf, %lf and "
                  "%lf of full output",
                  &share, &least, &white[0], &white[1], &white[2]),
      5)
      << reasons[0];
  EXPECT_NEAR(share, card.kept / 7.65, 0.051);
  EXPECT_EQ(least, 95);
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(white[c], card.white[static_cast<size_t>(c)], 0.0015) << c;
    EXPECT_LT(white[c], 0.99) << "a lowered white";
  }

  // The soft proof's patches: each reference and measurement the section
  // lists, its DeltaE-2000 by lcms2.
  struct Patch {
    cmsCIELab ref;
    double dE;
  };
  std::vector<Patch> patches;
  for (const SoftproofRow& row : SoftproofRows(LinesOf(job->text)))
    patches.push_back({row.ref, cmsCIE2000DeltaE(&row.ref, &row.meas, 1, 1, 1)});
  ASSERT_EQ(patches.size(), 72u);
  // The chart's patches by their inks, as the report names them ("C100 Y40").
  cmsHANDLE chart = cmsIT8LoadFromFile(nullptr, Resource("MonitorGamutTest.txt").c_str());
  ASSERT_NE(chart, nullptr);
  const int sets = static_cast<int>(cmsIT8GetPropertyDbl(chart, "NUMBER_OF_SETS"));
  const auto nameOf = [&](int i) {
    std::string name;
    const std::string id = std::to_string(i + 1);
    for (const char* ink : {"C", "M", "Y", "K"}) {
      const double v = cmsIT8GetDataDbl(chart, id.c_str(), (std::string("CMYK_") + ink).c_str());
      if (std::lround(v) != 0)
        name += (name.empty() ? "" : " ") + std::string(ink) + std::to_string(std::lround(v));
    }
    return name.empty() ? std::string("paper") : name;
  };
  const auto chartLab = [&](int i) {
    const std::string id = std::to_string(i + 1);
    return cmsCIELab{cmsIT8GetDataDbl(chart, id.c_str(), "LAB_L"),
                     cmsIT8GetDataDbl(chart, id.c_str(), "LAB_A"),
                     cmsIT8GetDataDbl(chart, id.c_str(), "LAB_B")};
  };

  const std::string& softproof = reasons[1];
  const std::string marker = "lie outside the display's gamut, which cannot show them: ";
  ASSERT_EQ(softproof.rfind("Soft Proof Quality: ", 0), 0u) << softproof;
  const size_t listed = softproof.find(marker);
  ASSERT_NE(listed, std::string::npos) << softproof;
  EXPECT_EQ(softproof.find("within the display's gamut"), std::string::npos) << softproof;
  // "name (dE), name (dE)."
  std::vector<std::pair<std::string, double>> named;
  std::istringstream items(softproof.substr(listed + marker.size()));
  for (std::string item; std::getline(items, item, ',');) {
    const size_t open = item.find('(');
    ASSERT_NE(open, std::string::npos) << item;
    named.push_back(
        {std::string(item.substr(item.find_first_not_of(' '), open - 1 - item.find_first_not_of(' '))),
         std::atof(item.c_str() + open + 1)});
  }
  int beyond = 0;
  for (const Patch& p : patches) beyond += p.dE > 4.15 ? 1 : 0;
  EXPECT_GE(static_cast<int>(named.size()), beyond);
  EXPECT_EQ(softproof.find(std::to_string(named.size()) + " patches beyond the maximum of 4.0"),
            softproof.find(" patches beyond") - std::to_string(named.size()).size());
  for (const auto& [name, dE] : named) {
    SCOPED_TRACE(name);
    int found = -1;
    for (int i = 0; i < sets && found < 0; ++i)
      if (nameOf(i) == name) found = i;
    ASSERT_GE(found, 0) << "a patch of the chart by its inks";
    const cmsCIELab ref = chartLab(found);
    const auto patch = std::find_if(patches.begin(), patches.end(), [&](const Patch& p) {
      return std::fabs(p.ref.L - ref.L) <= 0.15 && std::fabs(p.ref.a - ref.a) <= 0.15 &&
             std::fabs(p.ref.b - ref.b) <= 0.15;
    });
    ASSERT_NE(patch, patches.end()) << "listed in the section";
    EXPECT_NEAR(dE, patch->dE, 0.15);
    EXPECT_GT(patch->dE, 3.85) << "beyond the maximum of 4.0";
    EXPECT_TRUE(LcmsOutsideGamut(profile, patch->ref)) << "outside the display's gamut";
  }
  cmsIT8Free(chart);

  // The summary's gamut table: sRGB's volume beside its fitness.
  bool srgb = false;
  for (const std::string& line :
       Between(LinesOf(job->text), "Gamut Volume", "Why the monitor has not passed"))
    if (WordsOf(line) == std::vector<std::string>{"sRGB", "100", "no:", "not", "certified"}) srgb = true;
  EXPECT_TRUE(srgb) << "sRGB's full volume and why the display is not fit for it";

  for (const auto& [format, lines] : job->lines) {
    SCOPED_TRACE(format);
    std::string all;
    for (const std::string& line : lines) all += line + " ";
    all = zttest::WithoutBlanks(all);
    EXPECT_NE(all.find("Whythemonitorhasnotpassed"), std::string::npos);
    EXPECT_NE(all.find(zttest::WithoutBlanks(reasons[0].substr(0, 60))), std::string::npos);
    EXPECT_NE(all.find(zttest::WithoutBlanks(softproof.substr(listed))), std::string::npos);
  }
}

// python3's XML parser on what a program reads of the report: every row
// is a data row (Entry) with a key or a header row (Header); no value keeps
// the blanks that lay columns out for a reader, no key the colon of a
// label; under a colour difference's header stand figures only; the
// white's and the black's luminance are figures with their unit in an
// attribute of its own; every section's title is a title, not a text.
// Prints each thing found otherwise.
const char* const kXmlDataProblems = R"PY(
import sys, re, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
sections = sys.argv[2].split("|")
problems, titles = [], []
for e in root:
    if e.tag == "Title":
        titles.append((e.get("level"), e.get("val")))
        continue
    if e.tag == "Text":
        if e.get("val") in sections:
            problems.append("a section written as text: " + e.get("val"))
        continue
    rows = list(e)
    for r in rows:
        values = list(r.attrib.values())
        if r.tag not in ("Entry", "Header"):
            problems.append("a row element " + r.tag)
        for v in values:
            if any(line != line.strip(" ") or "  " in line for line in v.split("\n")):
                problems.append("padded %r" % v)
        if r.tag == "Entry" and not r.get("key"):
            problems.append("a row without a key %r" % values)
        if r.tag == "Entry" and r.get("key", "").endswith(":"):
            problems.append("a key ending in a colon %r" % r.get("key"))
    if rows and rows[0].tag == "Header":
        heads = list(rows[0].attrib.values())
        for r in rows[1:]:
            for head, v in zip(heads, r.attrib.values()):
                if head.startswith("dE") and v and not re.fullmatch(r"-?[0-9]+\.[0-9]", v):
                    problems.append("%r under %s" % (v, head))
luminance = [r for e in root for r in e if r.get("key") == "Luminance"]
if [(r.get("unit"), bool(re.fullmatch(r"[0-9.]+", r.get("val", "")))) for r in luminance] != [("cd/m²", True)] * 2:
    problems.append("the luminances %r" % [r.attrib for r in luminance])
for s in sections:
    if ("2", s) not in titles:
        problems.append("no title " + s)
print("\n".join(problems))
)PY";

// The XML is data a program reads (kXmlDataProblems finds nothing): header
// rows marked, values trimmed, units apart, every row keyed, titles marked;
// the soft proof's gamut volume is no longer a row under its dE2000
// header. xmllint reads it too.
TEST_F(MainJobTest, TheXmlIsDataAProgramReads) {
  const std::string path = job->folder.Path("road/reports/Evaluation.xml");
  const zttest::ToolResult problems = zttest::RunTool(
      {"python3", "-c", kXmlDataProblems, path,
       "White Point|Black Point|Gray Balance|Tone values|Profile Quality|Gamut Volume|Soft Proof "
       "Quality|Measurement Data|Uniformity|Summary|Basics"},
      "", 60);
  ASSERT_EQ(problems.exitCode, 0) << problems.out;
  EXPECT_EQ(problems.out, "\n");
  if (!zttest::HaveTool("xmllint")) ZT_SKIP_WITHOUT_TOOL() << "xmllint is missing (libxml2-utils)";
  EXPECT_EQ(zttest::RunTool({"xmllint", "--noout", path}, "", 60).exitCode, 0);
}

// python3's HTML parser on the page's tables: the rows of each table, each
// cell as its element (th or td) and its text, and each cell that keeps its
// text on one line however narrow the window or the page ("white-space:
// nowrap") or whose text touches its border (no padding).
const char* const kHtmlCells = R"PY(
import sys
from html.parser import HTMLParser
class P(HTMLParser):
    def __init__(s):
        super().__init__(convert_charrefs=True)
        s.cell = None
    def handle_starttag(s, tag, attrs):
        if tag == "table": print("TABLE")
        if tag == "tr": s.row = []
        if tag in ("td", "th"):
            style = dict(attrs).get("style", "")
            if "nowrap" in style or "nowrap" in dict(attrs) or "padding" not in style: print("LOOSE " + style)
            s.cell = [tag, ""]
    def handle_endtag(s, tag):
        if tag in ("td", "th") and s.cell:
            s.row.append(s.cell[0] + ":" + " ".join(s.cell[1].split()))
            s.cell = None
        if tag == "tr": print("ROW " + "|".join(s.row))
    def handle_data(s, d):
        if s.cell: s.cell[1] += d
p = P()
p.feed(open(sys.argv[1], encoding="utf-8").read())
)PY";

// The HTML's header rows are header cells (th) and its data rows data
// cells; every cell wraps where the window or the printed page is too
// narrow (a long path would otherwise widen the page past them) and keeps
// its text off its borders.
TEST_F(MainJobTest, TheHtmlHeadsItsTablesAndWrapsItsCells) {
  const zttest::ToolResult cells = zttest::RunTool(
      {"python3", "-c", kHtmlCells, job->folder.Path("road/reports/Evaluation.html")}, "", 60);
  ASSERT_EQ(cells.exitCode, 0) << cells.out;
  const std::vector<std::string> lines = LinesOf(cells.out);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.rfind("LOOSE", 0) == 0; }),
            0);
  const auto has = [&lines](const std::string& row) {
    return std::find(lines.begin(), lines.end(), "ROW " + row) != lines.end();
  };
  EXPECT_TRUE(has("th:%|th:Kelvin|th:cd/m\xc2\xb2|th:L|th:Delta C*|th:Gamma|th:delta-L"));
  EXPECT_TRUE(has("th:Criterion|th:Limit|th:dE2000"));
  EXPECT_TRUE(has("th:Deviation from the centre|th:Average|th:Max"));
  EXPECT_TRUE(has("th:Color space|th:Gamut volume (%)|th:Fit"));
  // A data row of figures.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.rfind("ROW td:Average|td:2.0|td:", 0) == 0; }),
            1);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) {
                            return l.rfind("ROW th:", 0) == 0 && l.find("|td:") != std::string::npos;
                          }),
            0)
      << "no row mixes header and data cells";
}

// The text report reads cleanly: never two blank lines in a row, no line
// that ends in a blank, the soft proof's explanation apart from its table,
// and where the PDF has a chart, a line that says where it is.
TEST_F(MainJobTest, TheTextReportHasNoHolesNoTrailingBlanksAndSaysWhereItsChartsAre) {
  const std::vector<std::string> lines = LinesOf(job->text);
  std::vector<std::string> trailing;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].empty() && lines[i].back() == ' ') trailing.push_back(lines[i]);
    if (i > 0 && lines[i].empty() && lines[i - 1].empty() && i + 1 < lines.size())
      ADD_FAILURE() << "two blank lines before line " << i + 1 << ": " << lines[i + 1];
  }
  EXPECT_EQ(trailing, std::vector<std::string>{});
  const auto at = [&lines](const std::string& start) {
    return std::find_if(lines.begin(), lines.end(),
                        [&](const std::string& l) { return l.rfind(start, 0) == 0; });
  };
  const auto criteria = at("Criterion ");
  ASSERT_NE(criteria, lines.end());
  EXPECT_EQ(*(criteria - 1), "") << "the soft proof's explanation, then a blank line, then its table";
  EXPECT_NE(at("The chart of the video card's curves is in the PDF and HTML reports."), lines.end());
  EXPECT_NE(at("The chart of the gamuts in the a*b* plane is in the PDF and HTML reports."), lines.end());
}

// The tone values' chart has its scale and legend: on the PDF's page, the
// levels 0, 64, 128, 192 and 255 once in a row under the plot, left to
// right, and once in a column beside it, bottom to top, with both axis
// titles, and the channels' names right of the plot; the HTML's picture
// holds the same texts.
TEST_F(MainJobTest, TheToneValuesChartHasItsScaleAndLegend) {
  const zttest::ToolResult boxes =
      zttest::RunPoppler({"pdftotext", "-bbox", job->folder.Path("road/reports/Evaluation.pdf"), "-"});
  ASSERT_EQ(boxes.exitCode, 0);
  struct Word {
    std::string text;
    double left, top, right;
  };
  std::vector<std::vector<Word>> pages;
  std::istringstream in(boxes.out);
  for (std::string line; std::getline(in, line);) {
    if (line.find("<page ") != std::string::npos) pages.emplace_back();
    Word w{};
    double bottom = 0;
    const size_t open = line.find('>'), close = line.find("</word>");
    if (pages.empty() || open == std::string::npos || close == std::string::npos ||
        std::sscanf(line.c_str(), " <word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &w.left,
                    &w.top, &w.right, &bottom) != 4)
      continue;
    w.text = line.substr(open + 1, close - open - 1);
    pages.back().push_back(w);
  }
  const auto page = std::find_if(pages.begin(), pages.end(), [](const std::vector<Word>& words) {
    return std::any_of(words.begin(), words.end(), [](const Word& w) { return w.text == "Input"; });
  });
  ASSERT_NE(page, pages.end()) << "the chart's page";
  const auto find = [&page](const std::string& text) {
    std::vector<Word> found;
    for (const Word& w : *page)
      if (w.text == text) found.push_back(w);
    return found;
  };
  const Word input = find("Input").at(0), output = find("Output").at(0);
  std::vector<Word> below, beside;
  for (const char* level : {"0", "64", "128", "192", "255"}) {
    std::vector<Word> found;
    for (const Word& w : find(level))
      if (w.top > output.top && w.top < input.top) found.push_back(w);
    ASSERT_EQ(found.size(), 2u) << level;
    // The one lower on the page is the row under the plot.
    if (found[0].top < found[1].top) std::swap(found[0], found[1]);
    below.push_back(found[0]);
    beside.push_back(found[1]);
  }
  for (size_t i = 1; i < below.size(); ++i) {
    EXPECT_NEAR(below[i].top, below[0].top, 1) << "one row";
    EXPECT_GT(below[i].left, below[i - 1].right) << "left to right";
    EXPECT_NEAR(beside[i].right, beside[0].right, 1) << "one column";
    EXPECT_LT(beside[i].top, beside[i - 1].top) << "bottom to top";
  }
  EXPECT_LT(beside[0].right, below[0].left + 1) << "the column at the plot's left";
  for (const char* channel : {"Red", "Green", "Blue"}) {
    const std::vector<Word> found = find(channel);
    ASSERT_EQ(found.size(), 1u) << channel;
    EXPECT_GT(found[0].left, below.back().right) << channel << " right of the plot";
  }
  EXPECT_EQ(find("level").size(), 2u) << "Input level, Output level of the video card";

  // The HTML's picture of the chart, which the page holds.
  zttest::TempFolder pictures;
  const zttest::ToolResult images =
      zttest::RunTool({"python3", "-c", zttest::kPageImagesScript, pictures.Path("")},
                      zttest::ReadFile(job->folder.Path("road/reports/Evaluation.html")), 60);
  ASSERT_EQ(images.exitCode, 0) << images.out;
  std::string svg;
  for (const auto& entry : fs::directory_iterator(pictures.Path(""))) {
    const std::string text = zttest::ReadFile(entry.path().string());
    if (text.find(">Input level<") != std::string::npos) svg = text;
  }
  ASSERT_FALSE(svg.empty()) << "an SVG picture with the chart";
  for (const char* label : {">0<", ">64<", ">128<", ">192<", ">255<", ">Output level of the video card<",
                            ">Red<", ">Green<", ">Blue<"})
    EXPECT_NE(svg.find(label), std::string::npos) << label;
}

// One name for each thing and the SI symbol of the luminance's unit, in
// every format: White Point, Black Point, Gamut Volume, ECI-RGB v2.0,
// cd/m², the evaluation's method by the name its verdict gives it.
TEST_F(MainJobTest, EachThingHasOneNameAndTheLuminanceItsSymbol) {
  for (const auto& [format, lines] : job->lines) {
    SCOPED_TRACE(format);
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    for (const char* other : {"Whitepoint", "White-Point", "Blackpoint", "Gamut-Volume", "Cd/m2", "TAVEC"})
      EXPECT_EQ(all.find(other), std::string::npos) << other;
    for (size_t at = all.find("ECI-RGB"); at != std::string::npos; at = all.find("ECI-RGB", at + 1))
      EXPECT_EQ(all.compare(at, 12, "ECI-RGB v2.0"), 0) << all.substr(at, 20);
    EXPECT_NE(all.find("cd/m\xc2\xb2"), std::string::npos);
  }
}

// The report's date and the profile's creation in one form in every format,
// "2026-12-16 07:54", as the page header's day "2026-12-16" and every other
// report and page show a date: zero-padded, to the minute.
TEST_F(MainJobTest, EveryDateHasOneFormInEveryFormat) {
  const auto shape = [](const std::string& text) {
    std::string form;
    for (char c : text) form += std::isdigit(static_cast<unsigned char>(c)) ? '9' : c;
    return form;
  };
  for (const auto& [format, lines] : job->lines) {
    SCOPED_TRACE(format);
    std::map<std::string, std::string> dates;
    for (const std::string& line : lines) {
      const std::vector<std::string> words = WordsOf(line);
      if (words.empty()) continue;
      std::string label = words[0];
      if (!label.empty() && label.back() == ':') label.pop_back();
      if (label != "Date" && label != "Created") continue;
      std::string value;
      for (size_t i = 1; i < words.size(); ++i) value += (i > 1 ? " " : "") + words[i];
      dates[label] = value;
    }
    ASSERT_EQ(dates.size(), 2u) << "the report's date and the profile's creation";
    for (const auto& [label, value] : dates)
      EXPECT_EQ(shape(value), "9999-99-99 99:99") << label << ": " << value;
  }
}

// The text report: the target white in whole Kelvin in the column of the
// other whites' figures, its unit in the column of theirs, and on a row of
// its own the chromaticity its distance is measured against (the 6500 K
// daylight white as lcms2 computes it); each section after a blank line;
// the tone values without a padding blank.
TEST_F(MainJobTest, TheTextReportsWhiteSectionsAndToneValuesReadCleanly) {
  const std::vector<std::string> lines = LinesOf(job->text);
  std::string next, assumed, chromaticity;
  for (const std::string& line : lines) {
    if (line.rfind("Correlated Color Temperature:", 0) == 0) next = line;
    if (line.rfind("Assumed Target White Point:", 0) == 0) assumed = line;
    if (line.rfind("Assumed Target White Point (x y):", 0) == 0) chromaticity = line;
  }
  ASSERT_FALSE(next.empty());
  ASSERT_FALSE(assumed.empty());
  ASSERT_FALSE(chromaticity.empty());
  EXPECT_EQ(assumed.find_first_of("0123456789"), next.find_first_of("0123456789")) << assumed << "\n" << next;
  EXPECT_EQ(assumed.find("Kelvin"), next.find("Kelvin")) << assumed << "\n" << next;
  double kelvin = 0, x = 0, y = 0;
  ASSERT_EQ(std::sscanf(assumed.c_str() + assumed.find_first_of("0123456789"), "%lf Kelvin", &kelvin), 1)
      << assumed;
  ASSERT_EQ(std::sscanf(chromaticity.c_str() + chromaticity.find(':') + 1, "%lf %lf", &x, &y), 2)
      << chromaticity;
  EXPECT_EQ(assumed.find(".0 "), std::string::npos) << assumed;
  cmsCIExyY daylight;
  cmsWhitePointFromTemp(&daylight, kelvin);
  EXPECT_NEAR(x, daylight.x, 0.0005) << assumed;
  EXPECT_NEAR(y, daylight.y, 0.0005) << assumed;

  for (const char* section : {"White Point", "Black Point", "Gray Balance", "Tone values", "Profile Quality",
                              "Gamut Volume", "Soft Proof Quality", "Measurement Data", "Uniformity"}) {
    const auto at = std::find(lines.begin(), lines.end(), section);
    ASSERT_NE(at, lines.end()) << section;
    ASSERT_NE(at, lines.begin());
    EXPECT_EQ(*(at - 1), "") << section << " after: " << *(at - 1);
  }
  // The figure itself is held by the tone values' own test.
  const size_t toneValues = job->text.find("\nTone values = ");
  ASSERT_NE(toneValues, std::string::npos);
  EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(job->text[toneValues + 15])))
      << job->text.substr(toneValues);
  EXPECT_EQ(job->text.find("=  "), std::string::npos);
}

// The run's profile figures beside lcms2's are of the same readings: the
// report's ΔE2000 mean and maximum over the verification chart (one
// decimal) are lcms2's from the readings the evaluation took, within the
// report's rounding and the two engines' small difference; the report's
// list of readings, rounded to two decimals, would move the dark patches'
// figure by up to 0.3.
TEST_F(MainJobTest, TheRunsProfileFiguresAndLcms2sAreOfTheSameReadings) {
  std::vector<double> figures;
  for (const std::string& l : LinesOf(job->evaluation.out)) {
    if (l.find("dE2000 mean / maximum") == std::string::npos) continue;
    std::string line = l;
    for (char& c : line)
      if (c == '/' || c == '(' || c == ')' || c == ':' || c == ',') c = ' ';
    for (const std::string& word : WordsOf(line))
      if (IsNumber(word)) figures.push_back(std::atof(word.c_str()));
  }
  ASSERT_EQ(figures.size(), 4u) << job->evaluation.out;
  // The report's mean and maximum, then lcms2's.
  EXPECT_NEAR(figures[0], figures[2], 0.05 + 0.01) << "mean\n" << job->evaluation.out;
  EXPECT_NEAR(figures[1], figures[3], 0.05 + 0.01) << "maximum\n" << job->evaluation.out;
}

// One 6500 K white: the calibration's run prints its white's ΔE2000
// against the target white as the kit computes it from its definition (the
// CIE daylight locus), and every format of the evaluation's report assesses
// the white against that same white, by the same chromaticity, at the same
// distance (one decimal there; the two differ only by the white's
// lightness, which the report's distance leaves out).
TEST_F(MainJobTest, TheRunAndTheReportsMeasureTheWhiteAgainstOneWhite) {
  double x = 0, y = 0, tx = 0, ty = 0, e = -1;
  for (const std::string& l : LinesOf(job->calibration.out))
    std::sscanf(l.c_str(), " white x %lf y %lf to the target white x %lf y %lf, dE2000 %lf", &x, &y, &tx, &ty,
                &e);
  ASSERT_GE(e, 0) << job->calibration.out;
  for (const auto& [format, lines] : job->lines) {
    SCOPED_TRACE(format);
    std::vector<double> chromaticity;
    for (const std::string& line : lines) {
      if (line.find("Assumed Target White Point (x y)") == std::string::npos) continue;
      for (const std::string& word : WordsOf(line.substr(line.find("(x y)") + 5)))
        if (IsNumber(word)) chromaticity.push_back(std::atof(word.c_str()));
    }
    ASSERT_EQ(chromaticity.size(), 2u);
    EXPECT_NEAR(chromaticity[0], tx, 0.00005);
    EXPECT_NEAR(chromaticity[1], ty, 0.00005);
  }
  double distance = -1;
  for (const std::string& line : LinesOf(job->text))
    if (line.rfind("Distance to assumed Target White Point (dE2000):", 0) == 0)
      std::sscanf(line.c_str() + line.find(':') + 1, "%lf", &distance);
  ASSERT_GE(distance, 0) << job->text;
  EXPECT_NEAR(distance, e, 0.05 + 0.03) << "the report's distance and the run's dE2000";
}

// The calibration's run names the whites of the white's ΔE2000: the
// measured white's chromaticity (as the evaluation's report lists its XYZ)
// and the target's (6500 K daylight, lcms2).
TEST_F(MainJobTest, TheRunSaysWhichWhitesTheWhitesFigureIsMeasuredAgainst) {
  std::string line;
  for (const std::string& l : LinesOf(job->calibration.out))
    if (l.find("to the target white") != std::string::npos) line = l;
  double x = 0, y = 0, tx = 0, ty = 0, e = 0;
  ASSERT_EQ(std::sscanf(line.c_str(), " white x %lf y %lf to the target white x %lf y %lf, dE2000 %lf", &x,
                        &y, &tx, &ty, &e),
            5)
      << line;
  cmsCIExyY daylight;
  cmsWhitePointFromTemp(&daylight, 6500);
  EXPECT_NEAR(tx, daylight.x, 0.00005);
  EXPECT_NEAR(ty, daylight.y, 0.00005);
  std::string xyz;
  for (const std::string& l : LinesOf(job->text))
    if (l.rfind("XYZ:", 0) == 0) xyz = l.substr(4);
  double X = 0, Y = 0, Z = 0;
  ASSERT_EQ(std::sscanf(xyz.c_str(), "%lf %lf %lf", &X, &Y, &Z), 3) << xyz;
  EXPECT_NEAR(x, X / (X + Y + Z), 0.0005);
  EXPECT_NEAR(y, Y / (X + Y + Z), 0.0005);
}

// The figures for the headless road that the README's "What does not work
// yet" gives in detail (docs/not-yet.md) name the display and the road
// they belong to, and quote the readings this run takes.
TEST_F(MainJobTest, TheReadmeQuotesTheRunsReadingsWithItsDisplayAndRoad) {
  int readings = 0;
  for (const std::string& l : LinesOf(job->calibration.out))
    if (l.rfind("  readings ", 0) == 0) readings = std::atoi(l.substr(11).c_str());
  ASSERT_GT(readings, 0) << job->calibration.out;
  const std::string readme = zttest::ReadFile(
      (fs::path(zttest::FixtureDir()).parent_path().parent_path().parent_path() / "docs" / "not-yet.md")
          .string());
  // The bullet of "What does not work yet" on the GUI's and the headless
  // road's times, joined into one line.
  std::string bullet;
  bool in = false;
  for (const std::string& l : LinesOf(readme)) {
    if (l.rfind("- ", 0) == 0) {
      if (in) break;
      in = l.find("Through the GUI") != std::string::npos;
    } else if (in && l.empty()) {
      break;
    }
    if (in) bullet += (bullet.empty() ? "" : " ") + l.substr(l.find_first_not_of(' '));
  }
  ASSERT_FALSE(bullet.empty()) << "the bullet on the GUI's time";
  EXPECT_NE(bullet.find("run.sh --headless"), std::string::npos) << bullet;
  EXPECT_NE(bullet.find("realistic display"), std::string::npos) << bullet;
  EXPECT_NE(bullet.find(std::to_string(readings) + " readings"), std::string::npos) << bullet;
}

// The evaluation that the main job runs (scripts/run.sh --headless): a
// display calibrated and profiled by the application road, evaluated in
// mode 1 with the uniformity measured, its four reports saved. Every
// reading the window showed the GUI while measuring stands in the
// measurement list of each report: the text and pdftotext's layout read as
// lines of numbers, the HTML and XML by python3's parsers (an odd number of
// readings: the last row has only its left half). The reports also hold what
// the run's user read them for: the gray balance's largest L deviation is a
// deviation of an assessed row; a uniform display shows no colour deviation
// from the centre; the summary and the result lines reach the HTML and XML
// reports, the HTML's pictures stand in the page itself; sentences
// are separated; the PDF repeats a table's header on each page it is carried
// on to and keeps the profile test's summary with its last row.
TEST_F(DisplayEvaluationRoadTest, EveryReadingOfTheRunStandsInEveryReport) {
  if (!zttest::HavePdfTools() || !zttest::HaveTool("python3"))
    ZT_SKIP_WITHOUT_TOOL() << "qpdf, poppler-utils or python3 is missing";
  using Calibration = zttest::MonitorAppRoad;
  const Calibration calibration(home.Path("calibration"), ZT_PRAVIK_MONITOR_APP, ZT_VIRTUAL_DEVICE_PLUGIN);
  zttest::RoadDisplays::Simulate(home.Path("home/data"), zttest::RoadDisplay::kSRGBProfile, "");
  const Calibration::Run calibrated = calibration.Calibrate(2, "Evaluated display", 2);
  ASSERT_TRUE(calibrated.finished);
  ASSERT_EQ(calibrated.success, 1);

  const Road road(home.Path("road"), ZT_DISPLAY_EVALUATION_APP, ZT_VIRTUAL_DEVICE_PLUGIN);
  fs::create_directories(Out("reports"));
  const std::string base = Out("reports/Evaluation");
  const std::vector<std::string> reports = {base + ".pdf", base + ".html", base + ".txt", base + ".xml"};
  const Road::Run run = road.Evaluate(0, 1, reports, "");
  ASSERT_TRUE(run.finished);
  ASSERT_EQ(run.saved, reports);
  ASSERT_GT(run.readings.size(), 100u);

  // The measurement list in each format.
  const std::string text = zttest::ReadFile(reports[2]);
  const std::vector<std::string> textLines = LinesOf(text);
  const std::vector<Reading> inText = ReadingsOfLines(Between(textLines, "Measurement Data", "Uniformity"));
  const std::string pdfText = zttest::PdfToText(zttest::ReadFile(reports[0])).out;
  const std::vector<std::string> pdfLines = LinesOf(pdfText);
  const std::vector<Reading> inPdf = ReadingsOfLines(Between(pdfLines, "Measurement Data", "Uniformity"));
  const zttest::ToolResult html = zttest::RunTool({"python3", "-c", kHtmlRows, reports[1]}, "", 60);
  ASSERT_EQ(html.exitCode, 0) << html.out;
  const std::vector<Reading> inHtml = ReadingsOfLines(ListRows(html.out));
  const zttest::ToolResult xml = zttest::RunTool({"python3", "-c", kXmlRows, reports[3]}, "", 60);
  ASSERT_EQ(xml.exitCode, 0) << xml.out;
  const std::vector<Reading> inXml = ReadingsOfLines(ListRows(xml.out));
  EXPECT_EQ(inText.size() % 2, 1u) << "an odd number of listed measurements: the last row is half full";
  for (const auto& [format, listed] : {std::pair{"text", &inText}, std::pair{"PDF", &inPdf},
                                       std::pair{"HTML", &inHtml}, std::pair{"XML", &inXml}}) {
    SCOPED_TRACE(format);
    EXPECT_EQ(listed->size(), inText.size());
    EXPECT_EQ(Missing(run, *listed), std::vector<std::string>{});
  }

  // Gray balance: "Max" shows the assessed row (20 % to 95 %) of largest
  // deviation, with its sign.
  const std::vector<std::string> gray = Between(textLines, "Gray Balance", "Tone values");
  std::vector<double> deviations;
  double shownMax = 1000;
  for (const std::string& line : gray) {
    const std::vector<double> v = NumbersOfLine(line);
    if (v.size() == 7 && v[0] >= 20 && v[0] <= 95) deviations.push_back(v[6]);
    if (line.rfind("Max ", 0) == 0) shownMax = NumbersOfLine(line.substr(4)).back();
  }
  ASSERT_EQ(deviations.size(), 16u);
  double largest = 0;
  for (double d : deviations)
    if (std::fabs(d) > std::fabs(largest)) largest = d;
  EXPECT_EQ(shownMax, largest);

  // Uniformity of a uniform display: every colour deviation from the
  // centre is 0, in the text and in the PDF.
  for (const auto& lines : {textLines, pdfLines}) {
    std::vector<double> chroma;
    for (const std::string& line : lines) {
      static constexpr char kLegend[] = "Chroma Deviation (Delta C*)";
      const size_t at = line.find(kLegend);
      if (at == std::string::npos || line.find(" Average ") != std::string::npos) continue;
      const std::vector<double> values = NumbersOfLine(line.substr(at + sizeof kLegend - 1));
      if (values.size() != 5) continue;  // the summary's row: its average and maximum
      for (double v : values) chroma.push_back(v);
    }
    EXPECT_EQ(chroma, std::vector<double>(75, 0.0)) << "25 points, three levels";
  }

  // The summary's verdict and the tone values reach the XML; the text's
  // summary has no empty diagram heading.
  EXPECT_NE(xml.out.find("TEXT The monitor has not passed the certification according to the FograCert "
                         "specifications."),
            std::string::npos);
  EXPECT_NE(xml.out.find("TEXT Tone values = "), std::string::npos);
  EXPECT_EQ(std::count(textLines.begin(), textLines.end(), "Diagram"), 0);

  // The HTML's pictures are in the page itself (data URIs): the bar
  // diagram and the gamut drawing with its outlines' labels and background.
  zttest::TempFolder held;
  const zttest::ToolResult images = zttest::RunTool(
      {"python3", "-c", zttest::kPageImagesScript, held.Path("")}, zttest::ReadFile(reports[1]), 60);
  ASSERT_EQ(images.exitCode, 0) << images.out;
  std::vector<std::string> pictures;
  for (const auto& entry : fs::directory_iterator(held.Path(""))) pictures.push_back(entry.path().string());
  std::sort(pictures.begin(), pictures.end());
  ASSERT_GE(pictures.size(), 2u) << images.out;
  for (const std::string& line : LinesOf(images.out))
    if (!line.empty()) {
      EXPECT_EQ(line.rfind("img data:image/svg+xml alt=", 0), 0u) << line;
    }
  const std::string diagram = zttest::ReadFile(held.Path("picture-1.svg"));
  for (const char* label :
       {"White Point", "Gray Balance", "Tone values", "Profile Quality", "Soft Proof Quality"})
    EXPECT_NE(diagram.find(std::string(">") + label + "<"), std::string::npos) << label;
  bool gamut = false;
  for (const std::string& path : pictures) {
    const std::string svg = zttest::ReadFile(path);
    // The legend stands beside the 256-point plane, at 266: the picture is
    // wide enough to show it.
    const size_t width = svg.find(" width=\"");
    gamut =
        gamut || (svg.find(">sRGB<") != std::string::npos && svg.find(">AdobeRGB<") != std::string::npos &&
                  svg.find(">Monitor<") != std::string::npos &&
                  svg.find(">ISO Coated v2 (FOGRA39L)<") != std::string::npos &&
                  svg.find("data:image/jpeg;base64,") != std::string::npos && width != std::string::npos &&
                  std::atof(svg.c_str() + width + 8) > 400);
  }
  EXPECT_TRUE(gamut) << "a gamut drawing with its outlines' labels and its background";

  // Sentences are separated, in every text of ours.
  std::vector<std::string> joined;
  for (size_t i = 1; i + 1 < text.size(); ++i) {
    if (text[i] == '.' && std::islower(static_cast<unsigned char>(text[i - 1])) &&
        std::isupper(static_cast<unsigned char>(text[i + 1])))
      joined.push_back(text.substr(i > 20 ? i - 20 : 0, 40));
  }
  EXPECT_EQ(joined, std::vector<std::string>{});
  EXPECT_EQ(text.find("This tests checks"), std::string::npos);

  // PDF pages: each page that carries on the measurement list starts it
  // with its header row; the profile test's summary is not alone on its
  // page.
  std::vector<std::string> pages;
  size_t start = 0;
  for (size_t end = pdfText.find('\f'); end != std::string::npos; end = pdfText.find('\f', start)) {
    pages.push_back(pdfText.substr(start, end - start));
    start = end + 1;
  }
  int listPages = 0;
  for (const std::string& page : pages) {
    const std::vector<std::string> lines = LinesOf(page);
    // Only the measurement list has lines of six or twelve numbers.
    if (ReadingsOfLines(lines).empty()) continue;
    ++listPages;
    const bool header = std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
      std::istringstream words(l);
      std::string all, w;
      while (words >> w) all += w + " ";
      return all == "RGB XYZ RGB XYZ ";
    });
    EXPECT_TRUE(header) << page;
  }
  EXPECT_GE(listPages, 2) << "the list is carried on to a second page";
  for (const std::string& page : pages) {
    const std::vector<std::string> lines = LinesOf(page);
    const bool summary = page.find("Maximum") != std::string::npos &&
                         page.find("Average") != std::string::npos &&
                         page.find("Soft Proof Quality") == std::string::npos &&
                         page.find("Gamut Volume") != std::string::npos;
    if (!summary) continue;
    // Rows of a patch: RGB, Lab, ΔLab, ΔE76 and ΔE2000, eleven numbers.
    const bool patch = std::any_of(lines.begin(), lines.end(),
                                   [](const std::string& l) { return NumbersOfLine(l).size() == 11; });
    EXPECT_TRUE(patch) << page;
  }
}

// python3's XML parser on how the XML's tables are keyed: within a table a
// key that stands on more than one data row, a value of more than one line
// (several quantities in one value), and in the measurement list a row
// that holds more than one reading; then the number of the uniformity's
// rows, each a point with its three figures. Prints each thing found.
const char* const kXmlKeysAndValues = R"PY(
import sys, re, xml.etree.ElementTree as ET
problems, title, uniformity = [], "", 0
for e in ET.parse(sys.argv[1]).getroot():
    if e.tag == "Title":
        title = e.get("val")
        continue
    if e.tag == "Text":
        continue
    keys = {}
    for r in e:
        if r.tag != "Entry":
            continue
        keys[r.get("key")] = keys.get(r.get("key"), 0) + 1
        for name, v in r.attrib.items():
            if "\n" in v:
                problems.append("%s: %s holds %r" % (title, name, v))
        if title == "Measurement Data" and list(r.attrib) != ["key", "val"]:
            problems.append("Measurement Data: a row of %r" % r.attrib)
        if title.startswith("Results of the"):
            values = [r.get(k, "") for k in ("val", "val2", "val3")]
            if len(r.attrib) == 4 and all(re.fullmatch(r"[0-9.]+", v) for v in values):
                uniformity += 1
            else:
                problems.append("%s: a row of %r" % (title, r.attrib))
    problems += ["%s: the key %r on %d rows" % (title, k, n) for k, n in keys.items() if n > 1]
print("\n".join(problems))
print("uniformity rows %d" % uniformity)
)PY";

// The XML has one row per thing, one quantity per value and keys of their
// own within each table: the uniformity a row per point and level (25
// points, three levels) with its three figures, the measurement list a row
// per reading, the white's two distances and the profile test's colours
// (the chart holds 160 160 160 twice) each under a key of its own.
TEST_F(MainJobTest, TheXmlHasOneRowPerThingOneQuantityPerValueAndKeysOfTheirOwn) {
  const zttest::ToolResult found = zttest::RunTool(
      {"python3", "-c", kXmlKeysAndValues, job->folder.Path("road/reports/Evaluation.xml")}, "", 60);
  ASSERT_EQ(found.exitCode, 0) << found.out;
  EXPECT_EQ(found.out, "\nuniformity rows 75\n");
}

// The chart's patches by their inks, as the reports name them ("C100 Y40",
// "paper" without ink), with their Lab; empty without the chart.
std::vector<SoftproofRow> ChartPatches(const std::string& chartPath) {
  std::vector<SoftproofRow> patches;
  cmsHANDLE chart = cmsIT8LoadFromFile(nullptr, chartPath.c_str());
  if (!chart) return patches;
  const int sets = static_cast<int>(cmsIT8GetPropertyDbl(chart, "NUMBER_OF_SETS"));
  for (int i = 0; i < sets; ++i) {
    const std::string id = std::to_string(i + 1);
    std::string name;
    for (const char* ink : {"C", "M", "Y", "K"}) {
      const long v = std::lround(cmsIT8GetDataDbl(chart, id.c_str(), (std::string("CMYK_") + ink).c_str()));
      if (v != 0) name += (name.empty() ? "" : " ") + std::string(ink) + std::to_string(v);
    }
    patches.push_back(
        {name.empty() ? "paper" : name,
         cmsCIELab{cmsIT8GetDataDbl(chart, id.c_str(), "LAB_L"), cmsIT8GetDataDbl(chart, id.c_str(), "LAB_A"),
                   cmsIT8GetDataDbl(chart, id.c_str(), "LAB_B")},
         {}});
  }
  cmsIT8Free(chart);
  return patches;
}

// The soft proof's table names each patch as the summary does, by its
// inks in the reference chart (found there by the reference Lab the row
// lists), in every format; the patches the summary names beyond the
// maximum are rows of it.
TEST_F(MainJobTest, TheSoftProofTableNamesEachPatchAsTheSummaryDoes) {
  const std::vector<SoftproofRow> chart = ChartPatches(Resource("MonitorGamutTest.txt"));
  ASSERT_EQ(chart.size(), 72u);
  for (const auto& [format, lines] : job->lines) {
    SCOPED_TRACE(format);
    const std::vector<SoftproofRow> rows = SoftproofRows(lines);
    ASSERT_EQ(rows.size(), 72u);
    std::vector<std::string> misnamed;
    for (const SoftproofRow& row : rows) {
      const auto patch = std::find_if(chart.begin(), chart.end(), [&row](const SoftproofRow& p) {
        return std::fabs(p.ref.L - row.ref.L) <= 0.06 && std::fabs(p.ref.a - row.ref.a) <= 0.06 &&
               std::fabs(p.ref.b - row.ref.b) <= 0.06;
      });
      if (patch == chart.end() || patch->name != row.name) misnamed.push_back(row.name);
    }
    EXPECT_EQ(misnamed, std::vector<std::string>{});
  }
  const std::vector<std::string> reasons = Reasons(LinesOf(job->text));
  ASSERT_EQ(reasons.size(), 2u);
  const std::vector<SoftproofRow> rows = SoftproofRows(LinesOf(job->text));
  for (const char* named : {"C100 (", "C100 Y100 (", "C100 Y40 (", "C100 M40 ("}) {
    const std::string name = std::string(named).substr(0, std::strlen(named) - 2);
    EXPECT_NE(reasons[1].find(named), std::string::npos) << reasons[1];
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const SoftproofRow& r) { return r.name == name; }))
        << name;
  }
}

// One name for each thing in the reports and the run's lines: Gray Balance,
// Soft Proof Quality, dE2000 and dE76 (as the profile test's report names
// its differences), Delta C*, cd/m², a blank between a figure and its
// "%"; and the gamut volumes' section says what they count for instead of
// calling them informative beside the soft proof's 90 %.
TEST_F(MainJobTest, TheReportsAndTheRunsLinesGiveEachThingOneName) {
  std::map<std::string, std::vector<std::string>> all = job->lines;
  all["the run's lines"] = LinesOf(job->evaluation.out);
  for (const auto& [format, lines] : all) {
    SCOPED_TRACE(format);
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    for (const char* other : {"Gray balance", "Graybalance", "Softproof", "Soft proof quality", "soft proof ",
                              "gray balance", "DeltaE", "DeltaC", "cd/m2", "These measurements are only"})
      EXPECT_EQ(text.find(other), std::string::npos) << other << " in " << text.substr(text.find(other), 80);
    for (size_t i = 1; i < text.size(); ++i)
      if (text[i] == '%' && std::isdigit(static_cast<unsigned char>(text[i - 1])))
        ADD_FAILURE() << "a figure without its blank before %: " << text.substr(i > 30 ? i - 30 : 0, 40);
    for (const char* name : {"Gray Balance", "Soft Proof Quality", "dE2000"})
      EXPECT_NE(text.find(name), std::string::npos) << name;
  }
  for (const auto& [format, lines] : job->lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    EXPECT_NE(text.find("Delta C*"), std::string::npos) << format;
    EXPECT_NE(text.find("dE76"), std::string::npos) << format;
  }
}

// The text report lines its figures up: the white's chromaticity begins
// where the white's other figures begin (XYZ, luminance), and each
// uniformity point's three figures end in the same column.
TEST_F(MainJobTest, TheTextReportLinesUpTheWhitesAndTheUniformitysFigures) {
  const std::vector<std::string> lines = LinesOf(job->text);
  const auto firstDigit = [&lines](const std::string& label) {
    for (const std::string& line : lines)
      if (line.rfind(label, 0) == 0) return line.find_first_of("0123456789", label.size());
    return std::string::npos;
  };
  const size_t xyz = firstDigit("XYZ:"), luminance = firstDigit("Luminance:"),
               chromaticity = firstDigit("Assumed Target White Point (x y):");
  ASSERT_NE(xyz, std::string::npos);
  EXPECT_EQ(luminance, xyz);
  EXPECT_EQ(chromaticity, xyz);
  // The end column of each figure of a line, in characters (the legend's
  // "²" is two bytes, one column).
  const auto ends = [](const std::string& line, size_t from) {
    std::vector<size_t> out;
    size_t column = 0;
    for (size_t i = 0; i < line.size(); ++i) {
      if ((static_cast<unsigned char>(line[i]) & 0xC0) == 0x80) continue;
      if (i >= from && line[i] != ' ' && (i + 1 == line.size() || line[i + 1] == ' ')) out.push_back(column);
      ++column;
    }
    return out;
  };
  int points = 0;
  for (size_t i = 0; i + 2 < lines.size(); ++i) {
    if (lines[i].rfind("Absolute Luminance (cd/m\xc2\xb2)", 0) != 0) continue;
    ASSERT_EQ(lines[i + 1].rfind("Luminance to Centre (%)", 0), 0u) << lines[i + 1];
    ASSERT_EQ(lines[i + 2].rfind("Chroma Deviation (Delta C*)", 0), 0u) << lines[i + 2];
    // Past the legend, the longest of whose lines is the first.
    const size_t from = std::strlen("Absolute Luminance (cd/m\xc2\xb2)");
    const std::vector<size_t> first = ends(lines[i], from);
    EXPECT_EQ(first.size(), 5u) << lines[i];
    EXPECT_EQ(ends(lines[i + 1], from), first) << lines[i] << "\n" << lines[i + 1];
    EXPECT_EQ(ends(lines[i + 2], from), first) << lines[i] << "\n" << lines[i + 2];
    ++points;
  }
  EXPECT_EQ(points, 15) << "five rows on three levels";
}

// No text of the PDF's tables touches its cell's left or right border
// (poppler's word boxes against the frames in the page's content as qpdf
// shows it): the uniformity's legend stands inside its cells.
TEST_F(MainJobTest, NoTableTextOfThePdfTouchesItsCellsBorders) {
  const std::string pdf = zttest::ReadFile(job->folder.Path("road/reports/Evaluation.pdf"));
  const std::string text = zttest::PdfToText(pdf).out;
  size_t legends = 0;
  for (size_t at = text.find("Chroma Deviation (Delta C*)"); at != std::string::npos;
       at = text.find("Chroma Deviation (Delta C*)", at + 1))
    ++legends;
  EXPECT_EQ(legends, 16u) << "the summary's row and the legend of every uniformity row, each on one line";
  EXPECT_EQ(zttest::WordsTouchingFrames(pdf, 2.5), std::vector<std::string>{});
}

// The HTML report is one file that shows its charts wherever it goes: the
// run writes the four reports and nothing beside them, every picture of the
// page is held in it (a data URI; each SVG picture parses, xmllint reads it)
// with a text alternative that names the chart, and tidy finds no error.
TEST_F(MainJobTest, TheHtmlReportIsWholeOnItsOwn) {
  ZT_REQUIRE_TOOL("xmllint");
  ZT_REQUIRE_TOOL("tidy");
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(job->folder.Path("road/reports")))
    files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"Evaluation.html", "Evaluation.pdf", "Evaluation.txt",
                                             "Evaluation.xml"}));
  const std::string path = job->folder.Path("road/reports/Evaluation.html");
  zttest::TempFolder pictures;
  const zttest::ToolResult images = zttest::RunTool(
      {"python3", "-c", zttest::kPageImagesScript, pictures.Path("")}, zttest::ReadFile(path), 60);
  ASSERT_EQ(images.exitCode, 0) << images.out;
  const std::vector<std::string> lines = LinesOf(images.out);
  ASSERT_GE(lines.size(), 3u) << "the tone values', the gamut volume's and the soft proof's charts";
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    EXPECT_EQ(line.rfind("img data:image/", 0), 0u) << line << "\n" << images.out;
    const size_t alt = line.find(" alt=");
    ASSERT_NE(alt, std::string::npos) << line;
    EXPECT_NE(line.substr(alt), " alt=None") << line;
    EXPECT_NE(line.substr(alt), " alt=Chart") << "a generic alternative: " << line;
    EXPECT_GT(line.size() - alt, 15u) << line;
  }
  EXPECT_NE(images.out.find("alt=Chart of the video card's curves"), std::string::npos) << images.out;
  for (const auto& entry : fs::directory_iterator(pictures.Path(""))) {
    const zttest::ToolResult lint = zttest::RunTool({"xmllint", "--noout", entry.path().string()}, "", 60);
    EXPECT_EQ(lint.exitCode, 0) << entry.path() << lint.out;
  }
  const zttest::ToolResult tidy =
      zttest::RunTool({"python3", "-c", zttest::kStderrOfScript, "tidy", "-q", "-e", path}, "", 60);
  EXPECT_LT(tidy.exitCode, 2) << tidy.out;
  EXPECT_EQ(tidy.out.find("Error:"), std::string::npos) << tidy.out;
  EXPECT_EQ(tidy.out.find("<img>"), std::string::npos) << tidy.out;
}

// The chroma deviation has one name in every format: "Delta C*" where a
// column names it (the gray balance), "Chroma Deviation (Delta C*)" in the
// uniformity's summary and legend, and the black point's chroma under the
// same name; no "Chroma" of another meaning, no "Lab-Chroma", no
// "Chromaticity" for a chroma.
TEST_F(MainJobTest, TheChromaDeviationHasOneNameInEveryFormat) {
  for (const auto& [format, lines] : job->lines) {
    SCOPED_TRACE(format);
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    for (const char* other : {"Lab-Chroma", "Chroma (Lab)", "Chromaticity", "color deviation"})
      EXPECT_EQ(all.find(other), std::string::npos) << other;
    // Every "Chroma" begins "Chroma Deviation" or "Chroma Range".
    for (size_t at = all.find("Chroma"); at != std::string::npos; at = all.find("Chroma", at + 1))
      EXPECT_TRUE(all.compare(at, 16, "Chroma Deviation") == 0 || all.compare(at, 12, "Chroma Range") == 0)
          << all.substr(at, 40);
    if (format == "XML") continue;  // the XML holds the uniformity's figures by point
    EXPECT_NE(all.find("Chroma Deviation (Delta C*)"), std::string::npos);
  }
  bool grayHeader = false, black = false;
  for (const std::string& line : LinesOf(job->text)) {
    if (line.rfind("%", 0) == 0 && line.find("Kelvin") != std::string::npos)
      grayHeader = line.find(" Delta C* ") != std::string::npos;
    if (line.rfind("Chroma Deviation:", 0) == 0) black = line.find(" Delta C*") != std::string::npos;
  }
  EXPECT_TRUE(grayHeader) << "the gray balance's column";
  EXPECT_TRUE(black) << "the black point's chroma";
}

// The text report's column headers end where their figures end: in the
// gray balance, the soft proof's criteria and the uniformity's summary,
// each header above a column of figures ends in the column its figures end
// in (characters, a "²" counted once).
TEST_F(MainJobTest, TheTextReportsHeadersEndWhereTheirFiguresEnd) {
  const std::vector<std::string> lines = LinesOf(job->text);
  // The columns (in characters) where the words of a line end; a header's
  // words parted by one blank ("Delta C*") end once.
  const auto ends = [](const std::string& line) {
    std::vector<bool> blank;  // one entry per character
    for (size_t i = 0; i < line.size(); ++i)
      if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) blank.push_back(line[i] == ' ');
    std::vector<size_t> out;
    for (size_t c = 0; c < blank.size(); ++c) {
      const bool last = c + 1 == blank.size();
      if (!blank[c] && (last || (blank[c + 1] && (c + 2 >= blank.size() || blank[c + 2])))) out.push_back(c);
    }
    return out;
  };
  struct Table {
    const char* header;  // the header line's start
    const char* row;     // a row of figures below it, by its start
    size_t columns;      // of figures, counted from the right
  };
  const Table tables[] = {
      {"%  ", "5  ", 6}, {"Criterion ", "Average ", 2}, {"Deviation from the centre", "Luminance ", 2}};
  for (const Table& t : tables) {
    SCOPED_TRACE(t.header);
    const auto header = std::find_if(lines.begin(), lines.end(),
                                     [&t](const std::string& l) { return l.rfind(t.header, 0) == 0; });
    ASSERT_NE(header, lines.end());
    const auto row =
        std::find_if(header + 1, lines.end(), [&t](const std::string& l) { return l.rfind(t.row, 0) == 0; });
    ASSERT_NE(row, lines.end());
    const std::vector<size_t> above = ends(*header), below = ends(*row);
    ASSERT_GE(above.size(), t.columns) << *header;
    ASSERT_GE(below.size(), t.columns) << *row;
    EXPECT_EQ(std::vector<size_t>(above.end() - t.columns, above.end()),
              std::vector<size_t>(below.end() - t.columns, below.end()))
        << *header << "\n"
        << *row;
  }
  // The columns of three figures (the profile's, the soft proof's and the
  // readings'): each header ends over its figures' last digit.
  const std::string& text = job->text;
  EXPECT_EQ(zttest::HeadersOffTheirFigures(text, {"Lab", "deltaLab", "dE76", "dE2000"}),
            std::vector<std::string>{});
  EXPECT_EQ(zttest::HeadersOffTheirFigures(text, {"Reference (Lab)", "Measurement (Lab)", "dE76", "dE2000"}),
            std::vector<std::string>{});
  EXPECT_EQ(zttest::HeadersOffTheirFigures(text.substr(text.rfind("Measurement Data")), {"RGB", "XYZ"}),
            std::vector<std::string>{});
}

// The HTML report as a browser and a screen reader take it: its language
// named, the headline, the sections and the headings within them heading
// elements in the order of the page.
TEST_F(MainJobTest, TheHtmlIsOutlinedByHeadingsAndNamesItsLanguage) {
  const zttest::ToolResult outline =
      zttest::RunTool({"python3", "-c", zttest::kPageOutlineScript},
                      zttest::ReadFile(job->folder.Path("road/reports/Evaluation.html")), 60);
  ASSERT_EQ(outline.exitCode, 0) << outline.out;
  EXPECT_EQ(outline.out.rfind("lang=en\nh1 PELM Varnholm Report\nh2 Basics\nh2 Summary\nh3 Calibration\n", 0),
            0u)
      << outline.out;
  EXPECT_EQ(zttest::MissingInOrder(
                outline.out, {"h3 Gamut Volume\n", "h3 Diagram\n", "h2 White Point\n", "h2 Profile Quality\n",
                              "h2 Soft Proof Quality\n", "h2 Measurement Data\n", "h2 Uniformity\n"}),
            std::vector<std::string>{})
      << outline.out;
}

// No text of the PDF report stands below the bottom margin (50 points) or
// past the right one, as poppler finds its words: rows that do not fit a
// page go on to the next. A word's box reaches below its baseline by the
// font's descent.
TEST_F(MainJobTest, NoTextOfThePdfBelowTheBottomMarginOrPastTheRightEdge) {
  const std::string pdf = zttest::ReadFile(job->folder.Path("road/reports/Evaluation.pdf"));
  constexpr double kDescent = 0.25 * 10;
  std::vector<std::string> outside;
  for (const zttest::PdfBox& word : zttest::PdfWords(pdf)) {
    if (word.bottom - kDescent > 842 - 50 || word.right > 545.5 || word.left < 49.5)
      outside.push_back(word.text + " on page " + std::to_string(word.page) + " at " +
                        std::to_string(word.left) + ", " + std::to_string(word.bottom));
  }
  EXPECT_EQ(outside, std::vector<std::string>{});
}

}  // namespace ztdisplayevaluationroad_test
