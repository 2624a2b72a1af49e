// The DICOM window over the monitor simulation with the Virtual Device: its
// folder setting in the preferences, the gray-shade run with the CSV shade
// table (read back by python3's csv module), the five-region uniformity and
// its report section, and saved reports opened through a recording xdg-open.

#include "ZtAppClasses/ZtAppDicomMntrTestWindow.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "ZtAppClasses/ZtAppMeasMonitor.h"
#include "ZtAppClasses/ZtApplication.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtData/ZtDataBase.h"
#include "ZtData/ZtDate.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtEval/ZtDeviceTestMgr.h"
#include "ZtSystem/ZtSystem.h"
#include "support/ZtAnalyzeWindowRig.h"
#include "support/ZtDeviceTestKit.h"
#include "support/ZtKeptFileChecks.h"
#include "support/ZtMeasWindowHost.h"
#include "support/ZtPdfTools.h"
#include "support/ZtRecordingOpener.h"
#include "support/ZtTestKit.h"
#include "support/ZtTestPaths.h"

namespace ztappdicommntrtestwindow_test {

using zttest::MeasWindowHost;

// Drives the DICOM window by messages and checks what it sends back, keeps in the preferences and
// leaves on disk. A test opens a window, sends it settings, and lets a measuring run go on beat by
// beat to its end. The folder setting lives in the application's preferences, so one window stores
// it and the next one reads it. The uniformity tests either work through the measuring window or
// hand in made-up colours and read the report as a list of writer calls. The dated file name can
// be a constant because the clock stands at a fixed time in these tests.
const char* const kCsvName = "Report-20091023-14-05-33.csv";

class DicomWindowTest : public zttest::AnalyzeWindowRig {
 protected:
  // The caller owns the window and ends it with Delete(). Messages sent by the constructor and
  // Init are dropped, so a test sees only what its own actions cause.
  ZtAppDicomMntrTestWindow* Open(int display = 0) {
    auto* window = new ZtAppDicomMntrTestWindow();
    window->Init(display, 0);
    host.ClearSent();
    return window;
  }
  // The analyze message only starts the run; the measuring happens on later beats, which RunToEnd
  // supplies.
  void Run(ZtAppDicomMntrTestWindow* window) {
    Send(window, ZtMntrTestAnalyze);
    RunToEnd(window);
  }
  static ZtString StoredFolder() {
    // The default tells a key that was never stored from a stored empty folder, which is a valid
    // setting of its own.
    return ZtApplication::Instance()->GetPreferences()->GetString("DicomSettings/csvSaveDirectory", "<none>");
  }
  std::string Documents() const { return host.Home().Path("home/Documents/"); }
};

// --- Settings ----------------------------------------------------------------------------------

// On first use the folder is the user's documents folder (the program's own
// folder is not writable), stored and told to the page; later windows read it.
TEST_F(DicomWindowTest, TheCsvFolderDefaultsToDocumentsAndIsStored) {
  // Built directly rather than through Open(), because the constructor itself announces the folder
  // and Open() would clear that message.
  auto* window = new ZtAppDicomMntrTestWindow();
  const auto told = host.SentOf(ZtDicomSettingsExportDir);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].target, 0);
  EXPECT_EQ(told[0].data, 0);
  // Normalised on both sides so that doubled separators in the joined path do not count as a
  // difference; the stored text below must match the announced one byte for byte.
  EXPECT_EQ(std::filesystem::path(told[0].text).lexically_normal(),
            std::filesystem::path(Documents()).lexically_normal());
  EXPECT_EQ(zttest::Bytes(StoredFolder()), told[0].text);
  window->Delete();

  // A folder other than the default shows that the second window reads the stored value instead of
  // working out the documents folder again.
  ZtApplication::Instance()->GetPreferences()->SetString("DicomSettings/csvSaveDirectory", "/srv/shades");
  host.ClearSent();
  window = new ZtAppDicomMntrTestWindow();
  EXPECT_EQ(host.SentOf(ZtDicomSettingsExportDir).at(0).text, "/srv/shades");
  EXPECT_EQ(zttest::Bytes(window->GetCsvDirectory()), "/srv/shades");
  window->Delete();
}

TEST_F(DicomWindowTest, SettingsTextStoresTheFolderOrFailsWith7) {
  auto* window = Open();
  Send(window, ZtDicomSettingsExportDir, 0, "csvSaveDirectory\t/data/dicom");
  EXPECT_EQ(zttest::Bytes(StoredFolder()), "/data/dicom");
  EXPECT_EQ(zttest::Bytes(window->GetCsvDirectory()), "/data/dicom");
  // A well-formed line with a different key is passed over without an error, unlike the malformed
  // ones below.
  Send(window, ZtDicomSettingsExportDir, 0, "otherKey\t/elsewhere");
  EXPECT_EQ(zttest::Bytes(StoredFolder()), "/data/dicom");
  // In turn: nothing at all, a key without a tab, a key with an empty value, and a value with an
  // empty key. Each must raise and leave the folder stored before it.
  for (const char* bad : {"", "csvSaveDirectory", "csvSaveDirectory\t", "\t/x"}) {
    EXPECT_ZT_ERROR(Send(window, ZtDicomSettingsExportDir, 0, bad), ZtErr::IndexError) << bad;
    EXPECT_EQ(zttest::Bytes(StoredFolder()), "/data/dicom") << bad;
  }
  window->Delete();
}

TEST_F(DicomWindowTest, InitTestsAddsTheGrayscaleTestOnce) {
  auto* window = Open();
  window->InitTests();
  // The second call must find the test already there; otherwise the grayscale test would be listed
  // twice.
  window->InitTests();
  EXPECT_EQ(window->GetTestMgr().GetTestCount(), 1);
  window->Delete();
}

// --- The run and the shade table -------------------------------------------------------------

// 5032 with 33 makes the run measure 33 shades; the run ends with Save
// enabled, progress 1000, the HTML report and 8034; the CSV lands in the
// stored folder under the dated name and python's csv module reads back the
// measured luminances (decimal commas, a trailing empty field).
TEST_F(DicomWindowTest, ARunOf33ShadesWritesTheDatedShadeTable) {
  if (!zttest::HaveTool("python3")) ZT_SKIP_WITHOUT_TOOL() << "python3 is missing";
  auto* window = Open();
  const std::string folder = host.Home().Path("shades");
  std::filesystem::create_directories(folder);
  Send(window, ZtDicomSettingsExportDir, 0, "csvSaveDirectory\t" + folder);
  Send(window, ZtDicomGrayShades, 33);
  // The settings are sent before this point, so the counts of one report and one finish message
  // below belong to the run alone.
  host.ClearSent();
  Run(window);
  ASSERT_EQ(window->GetTestMgr().GetRefColors().Width(), 33);
  EXPECT_EQ(host.SentOf(ZtMntrTestProgress).back().data, 1000);
  EXPECT_EQ(Enabled(ZtMntrTestSave).back(), "1");
  ASSERT_EQ(host.SentOf(ZtMntrTestReportHtml).size(), 1u);
  ASSERT_EQ(host.SentOf(ZtMntrTestFinished).size(), 1u);
  EXPECT_EQ(host.SentOf(ZtMntrTestFinished)[0].target, 0);

  const std::string csv = folder + "/" + kCsvName;
  ASSERT_TRUE(std::filesystem::exists(csv));
  // The script skips the heading row, insists that each row ends in an empty field, and prints the
  // second and fourth fields with the decimal comma turned into a point.
  const char* script =
      "import csv, sys\n"
      "rows = list(csv.reader(open(sys.argv[1], newline=''), delimiter=';'))\n"
      "for r in rows[1:]:\n"
      "    assert r[-1] == '', r\n"
      "    print(r[1], float(r[3].replace(',', '.')))\n";
  const zttest::ToolResult read = zttest::RunTool({"python3", "-c", script, csv}, "", 60);
  ASSERT_EQ(read.exitCode, 0) << read.out;
  const std::vector<double> numbers = zttest::NumbersIn(read.out);
  // Two numbers for each of the 33 rows.
  ASSERT_EQ(numbers.size(), 66u);
  // Each row: the shade's drive level and its measured luminance, which the
  // window's store holds for that gray.
  for (int j = 0; j < 33; ++j) {
    // Drive levels are cut to whole numbers, not rounded: shade 1 is 7.97 and becomes 7, shade 16
    // is 127.5 and becomes 127, shade 32 is 255. The integer division below gives the same values.
    const double level = std::trunc(255.0 * j / 32);
    EXPECT_EQ(numbers[2 * j], static_cast<double>(j * 255 / 32)) << j;
    int column = -1;
    for (int c = 0; c < window->GetStoreRGB().Width(); ++c) {
      // The shades are gray, so the first channel is enough to find the column. The loop does not
      // stop at a match, so if a level occurs more than once the last column counts.
      if (std::fabs(window->GetStoreRGB()(0, c) - level) < 1e-9) column = c;
    }
    ASSERT_GE(column, 0) << j;
    // Row 1 is the luminance Y. The tolerance is half a unit of the second decimal, which allows
    // for a value rounded to two places, plus a little for floating-point error.
    EXPECT_NEAR(numbers[2 * j + 1], window->GetStoreValues()(1, column), 0.005 + 1e-9) << j;
  }
  window->Delete();
}

// A folder that cannot be written is told to the log and the run still
// finishes (no "Error-Stopped.").
TEST_F(DicomWindowTest, AnUnwritableFolderIsLoggedAndTheRunFinishes) {
  auto* window = Open();
  // This folder is never created, so opening the table in it fails.
  Send(window, ZtDicomSettingsExportDir, 0, "csvSaveDirectory\t" + host.Home().Path("missing/folder"));
  Send(window, ZtDicomGrayShades, 3);
  host.ClearSent();
  Run(window);
  EXPECT_EQ(window->GetPhase(), 0);
  EXPECT_EQ(host.SentOf(ZtMntrTestFinished).size(), 1u);
  bool told = false;
  for (const auto& m : host.SentOf(ZtAddLog)) {
    // The failed table must not be handled as a failed run, which would log this line.
    EXPECT_NE(m.text, "Error-Stopped.\n");
    told = told || m.text.find("missing/folder") != std::string::npos;
  }
  EXPECT_TRUE(told);
  window->Delete();
}

// A shade table that cannot be written whole (a file size limit stands for
// a full disk) leaves the earlier table of that name as it was and nothing
// beside it; the log says so and the run finishes.
TEST_F(DicomWindowTest, ATableThatCannotBeWrittenWholeLeavesTheEarlierOne) {
  auto* window = Open();
  const std::string folder = host.Home().Path("shades");
  std::filesystem::create_directories(folder);
  Send(window, ZtDicomSettingsExportDir, 0, "csvSaveDirectory\t" + folder);
  Send(window, ZtDicomGrayShades, 33);
  host.ClearSent();
  const std::string csv = folder + "/" + kCsvName;
  // The earlier table is put in place first and the run then takes place under a limit of 300
  // bytes, which is too small for 33 rows of levels and luminances, so the write breaks off
  // partway.
  const zttest::FailedWrite failed =
      zttest::WriteOverWithLimit(csv, "the earlier table\n", 300, [&] { Run(window); });
  // The failed write must stay inside the run and not reach the caller.
  EXPECT_EQ(failed.error.GetErr(), 0u) << failed.error.what();
  EXPECT_EQ(failed.content, "the earlier table\n");
  // Only the table's own name may remain, so a partly written helper file beside it would fail
  // here.
  EXPECT_EQ(failed.names, std::vector<std::string>{kCsvName});
  EXPECT_EQ(host.SentOf(ZtMntrTestFinished).size(), 1u);
  bool told = false;
  for (const auto& m : host.SentOf(ZtAddLog))
    told = told || m.text.find("The shade table could not be written: " + csv) != std::string::npos;
  EXPECT_TRUE(told);
  window->Delete();
}

TEST_F(DicomWindowTest, AnEmptyFolderWritesIntoTheWorkingFolder) {
  auto* window = Open();
  Send(window, ZtDicomGrayShades, 3);
  // Set in the preferences directly, because the settings message refuses an empty value. The
  // window is already open, so the run has to pick up the folder as it stands now.
  ZtApplication::Instance()->GetPreferences()->SetString("DicomSettings/csvSaveDirectory", "");
  const std::string work = host.Home().Path("work");
  std::filesystem::create_directories(work);
  const std::filesystem::path before = std::filesystem::current_path();
  // The bare file name resolves against the process's working folder, which is shared by all tests
  // and is therefore put back right after the run.
  std::filesystem::current_path(work);
  Run(window);
  std::filesystem::current_path(before);
  EXPECT_TRUE(std::filesystem::exists(work + "/" + kCsvName));
  window->Delete();
}

TEST_F(DicomWindowTest, AnErrorStopsTheRunWithErrorStopped) {
  MeasWindowHost::UseDevice("Test Broken Meter");
  auto* window = Open();
  // Starting the run does not touch the missing device yet; the error comes out of the first beat.
  Send(window, ZtMntrTestAnalyze);
  EXPECT_ZT_ERROR(Beat(), ZtErr::MeasDeviceNotFound);
  // Although the error reaches the caller, the window must be idle again, with the log, progress
  // and status messages telling the page so.
  EXPECT_EQ(window->GetPhase(), 0);
  EXPECT_EQ(host.SentOf(ZtAddLog).back().text, "Error-Stopped.\n");
  EXPECT_EQ(host.SentOf(ZtMntrTestProgress).back().data, 0);
  EXPECT_EQ(host.SentOf(ZtMntrTestStatus).back().data, 0);
  window->Delete();
}

// --- Uniformity --------------------------------------------------------------------------------

TEST_F(DicomWindowTest, FiveGrayRegionsAreMeasuredAndReported) {
  auto* window = Open();
  Send(window, ZtMntrTestUniformityCheck, 1);
  EXPECT_EQ(window->GetMonitorIndex(), 1) << "the message names the display";
  ZtAppMeasFullMonitor* measuring = window->GetUniformityWindow();
  ASSERT_NE(measuring, nullptr);
  EXPECT_EQ(measuring->GetMeasurementsPerPoint(), 1);
  const long id = measuring->GetRefID();
  // The measuring window closes itself after its last region, which ends the loop; the guard stops
  // a run that never finishes. The condition is tested before each use of the measuring pointer,
  // which must not be touched once the window has gone.
  for (int guard = 0; guard < 100 && window->GetUniformityWindow(); ++guard) {
    // Start is sent only while it is not running, since the same message would also stop it.
    if (!measuring->IsRunning()) MeasWindowHost::Deliver(ZtMeasureMonitorStartStop, id);
    Beat();
  }
  EXPECT_EQ(window->GetUniformityColors().Width(), 5);
  EXPECT_EQ(Enabled(ZtMntrTestSave).back(), "1");
  EXPECT_EQ(Enabled(ZtMntrTestUniformityCheck).back(), "1");
  const auto reports = host.SentOf(ZtMntrTestReportHtml);
  ASSERT_EQ(reports.size(), 1u);
  // Region labels count from LE0, so LE4 stands for the fifth and last region.
  EXPECT_NE(reports[0].text.find("LE4"), std::string::npos);
  ASSERT_EQ(host.SentOf(ZtMntrTestUniformityFinished).size(), 1u);
  EXPECT_EQ(host.SentOf(ZtMntrTestUniformityFinished)[0].target, 0);
  window->Delete();
}

// Asked again (for any display) while its window is open, the uniformity
// brings that window forward; the five regions come from the one window.
TEST_F(DicomWindowTest, AskedAgainWhileItsWindowIsOpenTheUniformityKeepsThatWindow) {
  auto* window = Open();
  Send(window, ZtMntrTestUniformityCheck, 1);
  ExpectAskingAgainKeepsTheOpenWindow(window, 0, "1");
  EXPECT_EQ(window->GetMonitorIndex(), 1) << "the open window's display stays the window's";
  MeasureUniformity(window);
  // Five and not ten: the second request must not have added a set of readings.
  EXPECT_EQ(window->GetUniformityColors().Width(), 5);
  EXPECT_EQ(host.SentOf(ZtMntrTestUniformityFinished).size(), 1u);
  window->Delete();
}

TEST_F(DicomWindowTest, AnEarlyClosedUniformityWindowOnlyFinishes) {
  auto* window = Open();
  // A display of -1 names none, and the window stays on display 0, where it was opened.
  Send(window, ZtMntrTestUniformityCheck, -1);
  EXPECT_EQ(window->GetMonitorIndex(), 0);
  // Closed before any reading, the measurement leaves no colours and sends no report, but the page
  // still gets its finish message so that it does not wait on.
  MeasWindowHost::Deliver(ZtClose, window->GetUniformityWindow()->GetRefID());
  EXPECT_EQ(window->GetUniformityWindow(), nullptr);
  EXPECT_EQ(window->GetUniformityColors().Width(), 0);
  EXPECT_TRUE(host.SentOf(ZtMntrTestReportHtml).empty());
  EXPECT_EQ(host.SentOf(ZtMntrTestUniformityFinished).size(), 1u);
  window->Delete();
}

// Builds one XYZ column per region from its luminance. X and Z keep a fixed ratio to Y, so the
// regions differ in luminance only. The first entry is the reference the others are compared with.
ZtMatrix Regions(const std::vector<double>& luminances) {
  ZtMatrix m(3, static_cast<int>(luminances.size()), ZtSpace::XYZ);
  for (int i = 0; i < m.Width(); ++i) {
    const double Y = luminances[static_cast<size_t>(i)];
    m.SetColVector(i, ZtVector(3, ZtSpace::XYZ, 0.9505 * Y, Y, 1.089 * Y));
  }
  return m;
}

// Report modes: 1 the tolerances, the region table and the summary; 0 the
// summary only; 2 the title only.
TEST_F(DicomWindowTest, TheUniformitySectionFollowsTheReportMode) {
  auto* window = new ZtAppDicomMntrTestWindow();
  window->SetUniformityColors(Regions({120, 96, 126, 120, 120}));
  zttest::ReportLog full;
  window->SetReportMode(1);
  window->ReportUniformity(full);
  // The cells of a row are the label, the luminance, its share of the reference region and the
  // signed deviation: 96 / 120 is 80 %, so -20 %. The next row has 126 / 120, which is 105 % and 5
  // %.
  const std::vector<std::string> second = {"cell:LE1", "cell: 96.00", "cell:80%", "cell:-20%"};
  const std::vector<std::string> third = {"cell:LE2", "cell:126.00", "cell:105%", "cell:5%"};
  const int at = full.IndexOf("cell:LE1");
  ASSERT_GE(at, 0) << full.All();
  EXPECT_EQ(std::vector<std::string>(full.calls.begin() + at, full.calls.begin() + at + 4), second);
  EXPECT_EQ(std::vector<std::string>(full.calls.begin() + at + 4, full.calls.begin() + at + 8), third);
  EXPECT_TRUE(full.Has("cell:Type A"));
  // The luminance column carries the unit's SI symbol.
  const int head = full.IndexOf("cell:Region");
  ASSERT_GE(head, 0) << full.All();
  // The two escaped bytes are the UTF-8 form of the superscript two.
  EXPECT_EQ(full.calls[head + 1], "cell:cd/m\xc2\xb2");
  // Summary: (0 + 20 + 5 + 0 + 0) / 5 = 5 % on average, 20 % at most.
  const int summary = full.IndexOf("cell:Luminance Deviation (in %)");
  ASSERT_GE(summary, 0);
  EXPECT_EQ(full.calls[summary + 1], "cell:5%");
  EXPECT_EQ(full.calls[summary + 2], "cell:20%");
  // Kept as a fraction and by size: the largest deviation is the region 20 % below the reference,
  // yet the value is positive.
  EXPECT_NEAR(window->GetMaxLumDeviation(), 0.2, 1e-9);

  zttest::ReportLog brief;
  window->SetReportMode(0);
  window->ReportUniformity(brief);
  EXPECT_EQ(brief.Count("table:"), 1);
  EXPECT_TRUE(brief.Has("cell:Avg"));
  EXPECT_FALSE(brief.Has("cell:Type A"));

  zttest::ReportLog titleOnly;
  window->SetReportMode(2);
  window->ReportUniformity(titleOnly);
  EXPECT_EQ(titleOnly.Count("table:"), 0);
  EXPECT_TRUE(titleOnly.Has("section:Uniformity"));
  window->Delete();
}

TEST_F(DicomWindowTest, ADarkReferenceRegionWritesNotAvailable) {
  auto* window = new ZtAppDicomMntrTestWindow();
  // With a reference of 0 the shares have no value: 0 / 0 is not a number and 96 / 0 is infinite,
  // so the report has to write n/a in their place.
  window->SetUniformityColors(Regions({0, 96, 126, 120, 120}));
  zttest::ReportLog log;
  window->ReportUniformity(log);
  EXPECT_TRUE(log.Has("cell:n/a"));
  EXPECT_FALSE(log.Has("cell:nan%"));
  window->Delete();
}

// --- Saved reports -----------------------------------------------------------------------------

TEST_F(DicomWindowTest, ATextReportIsSavedWithTheHeaderAndOpened) {
  if (!zttest::HaveTool("iconv")) ZT_SKIP_WITHOUT_TOOL() << "iconv is missing";
  auto* window = Open();
  const std::string folder = host.Home().Path("shades");
  std::filesystem::create_directories(folder);
  Send(window, ZtDicomSettingsExportDir, 0, "csvSaveDirectory\t" + folder);
  Send(window, ZtDicomGrayShades, 5);
  Run(window);
  const std::string txt = host.Home().Path("dicom.txt");
  // The answer to the save dialog is arranged beforehand, because the save request asks for the
  // file name while it is being handled.
  AnswerSaveWith(txt);
  host.ClearSent();
  Send(window, ZtMntrTestSave);
  const auto asks = host.SentOf(ZtSaveFileDialog);
  ASSERT_EQ(asks.size(), 1u);
  EXPECT_EQ(asks[0].target, 0);
  // Only the prompt and the proposed name are compared, up to the list of file types. The proposed
  // name stops at the minutes, whereas the shade table's name includes the seconds.
  EXPECT_EQ(asks[0].text.substr(0, asks[0].text.find("PDF Files")),
            "Select the destination file\tReport-20091023-14-05.pdf\t");
  // The text report is written in the Macintosh character set, so it is converted to UTF-8 before
  // its words are looked for.
  const zttest::ToolResult decoded =
      zttest::RunTool({"iconv", "-f", "MACINTOSH", "-t", "UTF-8", txt}, "", 60);
  ASSERT_EQ(decoded.exitCode, 0);
  for (const char* expected : {"DICOM Standard", "Report-Version: ", "v2.0.0", "EDID-Name: ", "Test Monitor",
                               "EDID-Serial: ", "TM-0042", "Measurement device: ", "2009-10-23 14:05"})
    EXPECT_NE(decoded.out.find(expected), std::string::npos) << expected << "\n" << decoded.out;
  // Exactly one launch, with the file's URL as its single argument.
  EXPECT_EQ(opener.Launches(), (std::vector<std::vector<std::string>>{{"file://" + txt}}));
  window->Delete();
}

// A ".pdf" answer writes a PDF report that qpdf finds sound, with the
// uniformity section, and opens it.
TEST_F(DicomWindowTest, APdfReportIsSoundAndOpened) {
  if (!zttest::HavePdfTools()) ZT_SKIP_WITHOUT_TOOL() << "qpdf and poppler-utils are not installed";
  auto* window = Open();
  // The colours are handed in without a measuring run, so the section has to come from them alone.
  window->SetUniformityColors(Regions({120, 96, 126, 120, 120}));
  const std::string pdf = host.Home().Path("dicom.pdf");
  AnswerSaveWith(pdf);
  // The error is caught as a value so that this one code can be told from other failures; in that
  // case neither a file nor a launch may be left behind.
  const ZtError error = zttest::ErrorOf([&] { Send(window, ZtMntrTestSave); });
  if (error.GetErr() == static_cast<unsigned long>(ZtErr::UndefProc)) {
    EXPECT_FALSE(std::filesystem::exists(pdf));
    EXPECT_TRUE(opener.Launches().empty());
    window->Delete();
    GTEST_SKIP() << "the PDF writer's text output has not landed: " << error.what();
  }
  ASSERT_EQ(error.GetErr(), 0u) << error.what();
  const std::string bytes = zttest::ReadFile(pdf);
  const zttest::ToolResult check = zttest::QpdfCheck(bytes);
  EXPECT_EQ(check.exitCode, 0) << check.out;
  EXPECT_NE(zttest::PdfToText(bytes).out.find("Uniformity"), std::string::npos);
  EXPECT_NE(zttest::PdfFonts(bytes).out.find(" Type 1 "), std::string::npos);
  EXPECT_EQ(opener.Launches(), (std::vector<std::vector<std::string>>{{"file://" + pdf}}));
  window->Delete();
}

TEST_F(DicomWindowTest, TheReportVersionFollowsTheTAVECVersion) {
  struct Case {
    int tavec;
    std::string version;
  };
  // The last case lies outside the known versions: the header must say so in the version's place
  // and not fail.
  for (const Case& c :
       {Case{1, "v1.2.2"}, Case{2, "v1.3.1"}, Case{3, "v2.0.0"}, Case{7, "undefined TAVEC version"}}) {
    // Set before the window is opened, so that its construction, Init and header all see the same
    // version.
    ZtGlobalData::SetInt("TAVECVersion", c.tavec);
    auto* window = Open();
    zttest::ReportLog log;
    window->ReportHeader(log);
    const int at = log.IndexOf("cell:Report-Version: ");
    ASSERT_GE(at, 0);
    // The value is the cell written directly after its label.
    EXPECT_EQ(log.calls[at + 1], "cell:" + c.version);
    window->Delete();
  }
}

}  // namespace ztappdicommntrtestwindow_test
