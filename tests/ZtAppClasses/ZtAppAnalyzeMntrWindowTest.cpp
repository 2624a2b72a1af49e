// The analysing window and its base over the monitor simulation with the
// Virtual Device: the measurement store, the run on the heartbeat, the
// uniformity measurement through the full-screen measuring window driven as
// the GUI drives it, colour matching, and saved reports checked by qpdf,
// pdftotext, xmllint and iconv, opened through a recording xdg-open.

#include "ZtAppClasses/ZtAppAnalyzeMntrWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "ZtAppClasses/ZtAppMeasMonitor.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtData/ZtDate.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtEval/ZtDeviceTestMgr.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "ZtSystem/ZtSystem.h"
#include "support/ZtAnalyzeWindowRig.h"
#include "support/ZtDeviceTestKit.h"
#include "support/ZtMeasWindowHost.h"
#include "support/ZtPdfTools.h"
#include "support/ZtRecordingOpener.h"
#include "support/ZtSimulatedDisplays.h"
#include "support/ZtTestKit.h"
#include "support/ZtTestPaths.h"

namespace ztappanalyzemntrwindow_test {

using zttest::MeasWindowHost;

ZtVector RGB(double r, double g, double b) {
  return ZtVector(3, ZtSpace::RGB, r, g, b);
}

class AnalyzeWindowTest : public zttest::AnalyzeWindowRig {
 protected:
  ZtAppAnalyzeMntrWindow* Open(int display = 0) {
    auto* window = new ZtAppAnalyzeMntrWindow();
    window->Init(display, 0);
    host.ClearSent();
    return window;
  }
  std::vector<std::string> SaveControl() const { return Enabled(ZtMntrTestSave); }
};

// --- The measurement store ------------------------------------------------------------------

TEST_F(AnalyzeWindowTest, TheStoreAnswersPatchesNearerThanOneTenth) {
  auto* window = Open();
  const ZtVector first = window->GetMeasurement(RGB(0, 128, 128));
  ASSERT_EQ(window->GetStoreRGB().Width(), 1);
  struct Case {
    double red;
    int storeWidth;
  };
  // 0.1 itself is not nearer than 0.1: measured and stored.
  for (const Case& c : {Case{0.09, 1}, Case{0.0999, 1}, Case{0.1, 2}, Case{200, 3}}) {
    const ZtVector value = window->GetMeasurement(RGB(c.red, 128, 128));
    EXPECT_EQ(window->GetStoreRGB().Width(), c.storeWidth) << c.red;
    if (c.storeWidth == 1) {
      EXPECT_NEAR(value[1], first[1], 1e-12) << c.red;
      EXPECT_NEAR(window->GetMeasurement()[1], first[1], 1e-12) << "the window shows the stored value";
    }
  }
  window->ClearMeasurements();
  EXPECT_EQ(window->GetStoreRGB().Width(), 0);
  EXPECT_EQ(window->GetMaxLumDeviation(), 1000000.0);
  window->Delete();
}

// The store keeps the colour type of its first value: a later XYZ is kept
// as Lab (D50 white at half luminance: L = 116 x cbrt(0.5) - 16, neutral).
TEST_F(AnalyzeWindowTest, TheStoreConvertsLaterValuesToItsFirstType) {
  auto* window = Open();
  window->StoreMeasurement(RGB(1, 2, 3), ZtVector(3, ZtSpace::Lab, 50.0, 10.0, -10.0));
  window->StoreMeasurement(RGB(4, 5, 6), ZtVector(3, ZtSpace::XYZ, 96.42 / 2, 50.0, 82.49 / 2));
  const ZtMatrix& values = window->GetStoreValues();
  ASSERT_EQ(values.Width(), 2);
  EXPECT_EQ(values.GetType(), ZtSpace::Lab);
  EXPECT_NEAR(values(0, 1), 116 * std::cbrt(0.5) - 16, 0.01);
  EXPECT_NEAR(values(1, 1), 0, 0.01);
  EXPECT_NEAR(values(2, 1), 0, 0.01);
  window->Delete();
}

// --- Progress ----------------------------------------------------------------------------------

TEST_F(AnalyzeWindowTest, ProgressFollowsPhaseStepAndMarks) {
  auto* window = Open();
  struct Case {
    std::vector<double> marks;
    int phase, step, stepCount;
    long expected;
  };
  for (const Case& c :
       {Case{{0, 0.01, 1.0}, 2, 50, 100, 505}, Case{{0, 0.01, 1.0}, 1, 0, 0, 0},
        Case{{0, 0.01, 1.0}, 2, 0, 0, 10}, Case{{}, 2, 50, 100, 0}, Case{{0, 0.01, 1.0}, 3, 1, 1, 0}}) {
    host.ClearSent();
    window->SetProgress(ZtVector(static_cast<int>(c.marks.size()), 0, c.marks.data()), c.stepCount);
    window->SetPhase(c.phase, c.step);
    window->UpdateUI(0);
    ASSERT_FALSE(host.SentOf(ZtMntrTestProgress).empty());
    EXPECT_EQ(host.SentOf(ZtMntrTestProgress).back().data, c.expected) << c.phase << " " << c.step;
  }
  window->SetPhase(0, 0);
  window->Delete();
}

// --- The run -------------------------------------------------------------------------------

// n reference colours take n + 3 heartbeats: the set-up, n measurements, the
// hand-over and the end, which reports 1000 and enables Save.
TEST_F(AnalyzeWindowTest, ARunTakesNPlusThreeHeartbeatsAndEndsAt1000) {
  auto* window = Open();
  Send(window, ZtMntrTestAnalyze);
  EXPECT_EQ(window->GetPhase(), 1);
  EXPECT_EQ(DataOf(ZtMntrTestStatus), (std::vector<long>{1}));
  EXPECT_EQ(SaveControl(), (std::vector<std::string>{"0"}));
  const int beats = RunToEnd(window);
  const int n = window->GetTestMgr().GetRefColors().Width();
  ASSERT_GT(n, 10);
  EXPECT_EQ(beats, n + 3);
  EXPECT_EQ(window->GetTestMgr().GetMeasColors().Width(), n);
  EXPECT_EQ(DataOf(ZtMntrTestProgress).back(), 1000);
  EXPECT_EQ(DataOf(ZtMntrTestStatus), (std::vector<long>{1, 0}));
  EXPECT_EQ(SaveControl().back(), "1");
  // Each patch measured once: the store holds every reference colour.
  EXPECT_EQ(window->GetStoreRGB().Width(), n);
  window->Delete();
}

// On display 1 the run switches the display's colour management off (its
// profile becomes the primary's) and the stop switches it on again.
TEST_F(AnalyzeWindowTest, StartAndStopSwitchColourManagement) {
  auto* window = Open(1);
  ZtFileSpec own;
  ZtMonitorMgr::Instance()->GetSystemProfile(1, own);
  Send(window, ZtMntrTestAnalyze);
  ZtFileSpec during;
  ZtMonitorMgr::Instance()->GetSystemProfile(1, during);
  EXPECT_EQ(zttest::Bytes(during.GetFullName()), zttest::kSRGBProfile);
  Beat(3);
  Send(window, ZtMntrTestAnalyze);
  EXPECT_EQ(window->GetPhase(), 0);
  ZtFileSpec after;
  ZtMonitorMgr::Instance()->GetSystemProfile(1, after);
  EXPECT_EQ(after, own);
  const auto logs = host.SentOf(ZtAddLog);
  ASSERT_FALSE(logs.empty());
  EXPECT_EQ(logs.back().text, "\nStopped.\n");
  EXPECT_EQ(logs.back().target, 0);
  EXPECT_EQ(DataOf(ZtMntrTestStatus), (std::vector<long>{1, 0}));
  window->Delete();
}

// A failing instrument stops the run: phase 0, status 0, "Error-Stopped.",
// and the error reaches the dispatcher.
TEST_F(AnalyzeWindowTest, AnErrorDuringTheRunStopsItAndIsPassedOn) {
  MeasWindowHost::UseDevice("Test Button Meter");
  host.Devices().Configure("Test Button Meter", "FailMeasure", "42");
  host.Devices().Configure("Test Button Meter", "FailCount", "1000");
  auto* window = Open();
  Send(window, ZtMntrTestAnalyze);
  Beat();
  EXPECT_ZT_ERROR(Beat(), ZtErr::GeneralErr);
  EXPECT_EQ(window->GetPhase(), 0);
  EXPECT_EQ(DataOf(ZtMntrTestStatus).back(), 0);
  EXPECT_EQ(host.SentOf(ZtAddLog).back().text, "Error-Stopped.\n");
  window->Delete();
}

// --- Uniformity --------------------------------------------------------------------------------

// The full-screen window's line says what to do at each place, and once
// the window closed the result is said.
TEST_F(AnalyzeWindowTest, ACompleteUniformityMeasurementIsTakenAndEnablesSave) {
  auto* window = Open();
  Send(window, ZtMntrTestUniformityCheck);
  ZtAppMeasFullMonitor* measuring = window->GetUniformityWindow();
  ASSERT_NE(measuring, nullptr);
  const long measuringId = measuring->GetRefID();
  EXPECT_EQ(measuring->GetMeasurementsPerPoint(), 3);
  EXPECT_EQ(measuring->GetMeasurementCount(), 9);
  MeasureUniformity(window);
  std::vector<std::string> said;
  std::vector<std::string> result;
  for (const auto& m : host.SentOf(ZtInfoBox)) {
    if (m.target == measuringId) said.push_back(m.text);
    if (m.target == window->GetRefID()) result.push_back(m.text);
  }
  for (int place = 1; place <= 9; ++place) {
    const std::string what =
        "Place the instrument on the circle and press Measure: place " + std::to_string(place) + " of 9.";
    EXPECT_NE(std::find(said.begin(), said.end(), what), said.end()) << what;
    const std::string measuringPlace = "Measuring place " + std::to_string(place) + " of 9 ...";
    EXPECT_NE(std::find(said.begin(), said.end(), measuringPlace), said.end()) << measuringPlace;
  }
  // The simulated display is the same everywhere.
  ASSERT_FALSE(result.empty());
  EXPECT_EQ(
      result.back(),
      "Uniformity measured at 9 places. The luminance differs from the centre's by up to 0 % (passed: "
      "at most 10 % passes), the colour by up to 0.0 Delta C*. Save writes the report with every place.");
  EXPECT_EQ(window->GetUniformityWindow(), nullptr);
  EXPECT_EQ(window->GetUniformityColors().Width(), 27);
  EXPECT_EQ(SaveControl().back(), "1");
  // White, gray and dark gray per point: the centre's luminances fall.
  const ZtMatrix& u = window->GetUniformityColors();
  EXPECT_GT(ZtCIEConversion(ZtSpace::XYZ, u.GetColVector(12))[1], 0);
  window->Delete();
}

TEST_F(AnalyzeWindowTest, AnIncompleteUniformityMeasurementIsDropped) {
  auto* window = Open();
  Send(window, ZtMntrTestUniformityCheck);
  MeasureUniformity(window, 26);
  ZtAppMeasFullMonitor* measuring = window->GetUniformityWindow();
  ASSERT_NE(measuring, nullptr);
  EXPECT_EQ(measuring->GetMeasuredColors().Width(), 26);
  host.ClearSent();
  MeasWindowHost::Deliver(ZtClose, measuring->GetRefID());
  EXPECT_EQ(window->GetUniformityWindow(), nullptr);
  EXPECT_EQ(window->GetUniformityColors().Width(), 0);
  EXPECT_TRUE(SaveControl().empty());
  // Nothing measured whole: no result is said.
  for (const auto& m : host.SentOf(ZtInfoBox))
    EXPECT_EQ(m.text.find("Uniformity measured"), std::string::npos) << m.text;
  window->Delete();
}

// Asked again while its window is open, the uniformity brings that window
// forward and goes on where it stood: one window, one set of readings.
// Once the window has closed, asking again starts a new measurement.
TEST_F(AnalyzeWindowTest, AskedAgainWhileItsWindowIsOpenTheUniformityKeepsOneWindowAndOneSetOfReadings) {
  auto* window = Open();
  Send(window, ZtMntrTestUniformityCheck);
  ExpectAskingAgainKeepsTheOpenWindow(window, 0, "0");
  MeasureUniformity(window);
  EXPECT_EQ(window->GetUniformityWindow(), nullptr);
  EXPECT_EQ(window->GetUniformityColors().Width(), 27);
  EXPECT_EQ(SaveControl().back(), "1");
  host.ClearSent();
  Send(window, ZtMntrTestUniformityCheck);
  ZtAppMeasFullMonitor* next = window->GetUniformityWindow();
  ASSERT_NE(next, nullptr);
  ASSERT_EQ(host.SentOf(ZtOpenFullMoniMeasure).size(), 1u);
  EXPECT_EQ(host.SentOf(ZtOpenFullMoniMeasure)[0].data, next->GetRefID());
  EXPECT_EQ(host.SentOf(ZtSetMonitorMeasurePoint).size(), 1u);
  EXPECT_EQ(next->GetMeasuredColors().Width(), 0);
  MeasWindowHost::Deliver(ZtClose, next->GetRefID());
  EXPECT_EQ(window->GetUniformityWindow(), nullptr);
  window->Delete();
}

class NoUniformityWindow : public ZtAppAnalyzeMntrWindow {
 public:
  ZtAppMeasFullMonitor* CreateUniformityWindow(int) override { return nullptr; }
};

TEST_F(AnalyzeWindowTest, UniformityWithoutWindowIs27AndWithoutInstrument39) {
  auto* window = new NoUniformityWindow();
  window->Init(0, 0);
  EXPECT_ZT_ERROR(Send(window, ZtMntrTestUniformityCheck), ZtErr::CreateObjectErr);
  window->Delete();
  MeasWindowHost::UseDevice("Test Broken Meter");
  auto* plain = Open();
  EXPECT_ZT_ERROR(Send(plain, ZtMntrTestUniformityCheck), ZtErr::MeasDeviceNotFound);
  EXPECT_EQ(plain->GetUniformityWindow(), nullptr);
  plain->Delete();
}

// --- Matching ----------------------------------------------------------------------------------

TEST_F(AnalyzeWindowTest, TargetColourNeedsThreeValues) {
  auto* window = Open();
  Send(window, ZtMntrTestSetTargetColor, 0, "30 40 20");
  ASSERT_EQ(window->GetTargetColor().GetDim(), 3);
  EXPECT_EQ(window->GetTargetColor().GetType(), ZtSpace::XYZ);
  for (const char* bad : {"1 2", "1 2 3 4", ""}) {
    Send(window, ZtMntrTestSetTargetColor, 0, bad);
    EXPECT_DOUBLE_EQ(window->GetTargetColor()[1], 40) << bad;
  }
  window->Delete();
}

// Matching measures six patches, then measures again and again towards the
// target; the measured XYZ comes near the target of sRGB (180, 120, 60).
TEST_F(AnalyzeWindowTest, MatchingMovesTowardsTheTarget) {
  auto* window = Open();
  const ZtVector target = window->GetMeasurement(RGB(180, 120, 60));
  window->ClearMeasurements();
  Send(window, ZtMntrTestSetTargetColor, 0, target.GetString("%.4f ").c_str());
  Send(window, ZtMntrTestMatchColor);
  EXPECT_EQ(window->GetPhase(), ZtAppAnalyzeMntrWindow::kMatchingPhase);
  Beat(6);
  EXPECT_EQ(window->GetStep(), 6);
  Beat(15);
  EXPECT_EQ(window->GetPhase(), ZtAppAnalyzeMntrWindow::kMatchingPhase) << "matching runs until stopped";
  const ZtVector next = window->GetNextRGB();
  EXPECT_NEAR(next[0], 180, 3);
  EXPECT_NEAR(next[1], 120, 3);
  EXPECT_NEAR(next[2], 60, 3);
  host.ClearSent();
  Send(window, ZtMntrTestMatchColor);
  EXPECT_EQ(window->GetPhase(), 0);
  ASSERT_FALSE(host.SentOf(ZtMntrTestShowColor).empty());
  EXPECT_EQ(host.SentOf(ZtMntrTestShowColor).back().text, "255 255 255") << "8031 resets the fields";
  EXPECT_EQ(host.SentOf(ZtAddLog).back().text, "\nStopped.\n");
  window->Delete();
}

TEST_F(AnalyzeWindowTest, AnalyzeStopsMatchingWithoutResettingFields) {
  auto* window = Open();
  Send(window, ZtMntrTestSetTargetColor, 0, "30 30 30");
  Send(window, ZtMntrTestMatchColor);
  Beat(2);
  host.ClearSent();
  Send(window, ZtMntrTestAnalyze);
  EXPECT_EQ(window->GetPhase(), 0);
  EXPECT_TRUE(host.SentOf(ZtMntrTestShowColor).empty());
  EXPECT_EQ(DataOf(ZtMntrTestStatus), (std::vector<long>{0}));
  window->Delete();
}

TEST_F(AnalyzeWindowTest, MatchColorStopsAnAnalysisInsteadOfMatching) {
  auto* window = Open();
  Send(window, ZtMntrTestAnalyze);
  Beat(3);
  Send(window, ZtMntrTestMatchColor);
  EXPECT_EQ(window->GetPhase(), 0);
  Beat(2);
  EXPECT_EQ(window->GetPhase(), 0);
  window->Delete();
}

TEST_F(AnalyzeWindowTest, TheTargetWhiteTextBecomesTheReferenceWhiteOption) {
  auto* window = Open();
  Send(window, ZtMntrTestTargetWhiteStr, 0, "6500");
  EXPECT_EQ(zttest::Bytes(window->GetTestMgr().GetOption("ReferenceWhite", "0")), "6500");
  window->Delete();
}

// --- Monitor information -----------------------------------------------------------------------

TEST_F(AnalyzeWindowTest, MonitorInformationNamesDisplayProfileAndEDID) {
  auto* window = new ZtAppAnalyzeMntrWindow();
  window->Init(0, 0);
  const auto infos = host.SentOf(ZtMntrTestMonitorInfo);
  ASSERT_EQ(infos.size(), 1u);
  const std::string& text = infos[0].text;
  // The profile's creation in the form the reports give it.
  EXPECT_EQ(
      text.rfind("MonitorName: Test Monitor\n\nMonitorProfile: sRGB.icc\nCreated: 2004-08-13 12:18\n", 0), 0u)
      << text;
  EXPECT_NE(text.find("\n\nTest Monitor\nEDID-Serial: TM-0042"), std::string::npos) << text;
  EXPECT_EQ(DataOf(ZtMntrDeviceConnected), (std::vector<long>{0}));
  window->Delete();
}

TEST_F(AnalyzeWindowTest, AnUnreadableProfileFailsTheMonitorInformation) {
  zttest::AssignDamagedProfile(1, host.Home().Path("junk.icc"), "no profile at all");
  auto* window = new ZtAppAnalyzeMntrWindow();
  const ZtError error = zttest::ErrorOf([&] { window->Init(1, 0); });
  EXPECT_NE(error.GetErr(), 0u) << "the reader's error";
  EXPECT_TRUE(host.SentOf(ZtMntrTestMonitorInfo).empty());
  window->Delete();
}

// --- Reports -------------------------------------------------------------------------------

class AnalyzeReportTest : public AnalyzeWindowTest {
 protected:
  // A window that has run once and measured its uniformity.
  ZtAppAnalyzeMntrWindow* Measured() {
    auto* window = Open();
    Send(window, ZtMntrTestAnalyze);
    RunToEnd(window);
    Send(window, ZtMntrTestUniformityCheck);
    MeasureUniformity(window);
    window->SetAmbient(ZtVector(3, ZtSpace::XYZ, 96.42, 100.0, 82.49));
    host.ClearSent();
    return window;
  }
  // The section titles the report writes, in order.
  static std::vector<std::string> Sections(ZtAppAnalyzeMntrWindow* window, int mode) {
    zttest::ReportLog log;
    window->SetReportMode(mode);
    window->GenerateReport(log);
    std::vector<std::string> titles;
    for (const std::string& s : log.Starting("section:")) titles.push_back(s.substr(8));
    return titles;
  }
  std::vector<std::vector<std::string>> Launches() const { return opener.Launches(); }
};

TEST_F(AnalyzeReportTest, TheSaveDialogProposesADatedName) {
  auto* window = Open();
  struct Case {
    long cmd;
    int tavec;
    std::string name;
  };
  // One form for every proposed name, with no blank (as the profile test's
  // "CalibrationLog-20091023-14-05.pdf").
  for (const Case& c : {Case{ZtMntrTestSave, 3, "\tReport-20091023-14-05-full.pdf\t"},
                        Case{ZtMntrTestSaveShortReport, 3, "\tReport-20091023-14-05.pdf\t"},
                        Case{ZtMntrTestSave, 2, "\tReport-20091023-14-05.pdf\t"}}) {
    ZtGlobalData::SetInt("TAVECVersion", c.tavec);
    window->Init(0, 0);
    host.ClearSent();
    Send(window, c.cmd);
    const auto asks = host.SentOf(ZtSaveFileDialog);
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0].text,
              "Select the destination file" + c.name +
                  "PDF Files (*.pdf)|*.pdf|HTML Files (*.html)|*.html|Text Files (*.txt)|*.txt");
    EXPECT_EQ(asks[0].target, window->GetRefID());
  }
  EXPECT_TRUE(Launches().empty()) << "no answer: nothing written";
  window->Delete();
}

TEST_F(AnalyzeReportTest, ACancelledDialogOrAnUnknownTypeWritesNothing) {
  auto* window = Open();
  const std::string path = host.Home().Path("report.pdf");
  AnswerSaveWith(path, 0);
  Send(window, ZtMntrTestSave);
  EXPECT_FALSE(std::filesystem::exists(path));
  const std::string image = host.Home().Path("report.png");
  AnswerSaveWith(image);
  EXPECT_ZT_ERROR(Send(window, ZtMntrTestSave), ZtErr::GeneralErr);
  EXPECT_FALSE(std::filesystem::exists(image));
  EXPECT_TRUE(Launches().empty());
  window->Delete();
}

// A report saved before (a T-AVEC report where the certification's is saved
// now) is replaced only after a yes to the one question, No the default: a
// No, or a box closed without an answer, keeps the earlier file byte for
// byte, opens nothing and says so; a yes writes the report and the line
// names the file written.
TEST_F(AnalyzeReportTest, AnExistingReportIsReplacedOnlyAfterAYes) {
  auto* window = Open();
  const std::string path = host.Home().Path("tavec-report.txt");
  for (const long answer : {-1L, 0L, 1L}) {
    SCOPED_TRACE(answer);
    zttest::WriteFile(path, "earlier");
    std::vector<std::string> asked;
    host.AnswerWith([&asked, answer, path](const zttest::GuiMessage& m) {
      if (m.cmd == ZtSaveFileDialog) MeasWindowHost::Deliver(ZtAnswer, m.data, 1, path);
      if (m.cmd != ZtTranslationString || m.data != ZtQuestionDefaultNo) return;
      asked.push_back(m.text);
      if (answer >= 0) MeasWindowHost::Deliver(ZtAnswer, m.data2, answer);
    });
    host.ClearSent();
    Send(window, ZtMntrTestSaveShortReport);
    host.AnswerWith(nullptr);
    EXPECT_EQ(asked, std::vector<std::string>{"This file already exists! Do you want to overwrite it?"});
    const std::string now = zttest::ReadFile(path);
    if (answer == 1) {
      EXPECT_NE(now, "earlier");
      EXPECT_EQ(Launches().size(), 1u);
      const auto said = host.SentOf(ZtInfoBox);
      ASSERT_FALSE(said.empty());
      EXPECT_EQ(said.back().text, "The report was saved as " + path + ".");
    } else {
      EXPECT_EQ(now, "earlier");
      EXPECT_TRUE(Launches().empty());
      const auto said = host.SentOf(ZtInfoBox);
      ASSERT_FALSE(said.empty());
      EXPECT_EQ(said.back().text, "The report was not saved: " + path + " holds an earlier file.");
    }
  }
  window->Delete();
}

// The full list (8013 with any other data) holds the gamut volume, its page
// and the ISO gamut test after the profile test; the quick list (data 1)
// leaves out the ISO test only, so its report has no soft-proof section.
TEST_F(AnalyzeReportTest, TheQuickListLeavesOutOnlyTheISOGamutTest) {
  struct Case {
    long data;
    int tests;
    bool iso;
  };
  for (const Case& c : {Case{0, 11, true}, Case{1, 10, false}, Case{2, 11, true}}) {
    auto* window = Open();
    Send(window, ZtMntrTestAnalyze, c.data);
    EXPECT_EQ(window->GetTestMgr().GetTestCount(), c.tests) << c.data;
    RunToEnd(window);
    const std::vector<std::string> sections = Sections(window, 1);
    const auto at = [&](const std::string& title) {
      return std::find(sections.begin(), sections.end(), title) - sections.begin();
    };
    const long volume = at("Gamut Volume"), iso = at("Soft Proof Quality");
    ASSERT_LT(volume, static_cast<long>(sections.size())) << c.data;
    EXPECT_GT(volume, at("Profile Quality")) << c.data;
    EXPECT_EQ(iso < static_cast<long>(sections.size()), c.iso) << c.data;
    if (c.iso) {
      EXPECT_EQ(iso, volume + 1) << "the ISO test follows the volume page";
    }
    // The volume test left its shares for the page and the ISO test.
    EXPECT_GT(window->GetTestMgr().GetValue("sRGBGamutVolume", 0.0), 0.5) << c.data;
    window->Delete();
  }
}

// The full report as PDF: qpdf finds it sound, and its text holds the
// sections in the order the report writes them, uniformity and ambient light
// after the tests; the file is opened.
TEST_F(AnalyzeReportTest, AFullPdfReportIsSoundAndHoldsEverySection) {
  if (!zttest::HavePdfTools()) ZT_SKIP_WITHOUT_TOOL() << "qpdf and poppler-utils are not installed";
  auto* window = Measured();
  const std::vector<std::string> sections = Sections(window, 1);
  ASSERT_GE(sections.size(), 3u);
  EXPECT_EQ(sections[sections.size() - 2], "Uniformity");
  EXPECT_EQ(sections.back(), "Ambient light");
  const std::string path = host.Home().Path("report.pdf");
  AnswerSaveWith(path);
  const ZtError error = zttest::ErrorOf([&] { Send(window, ZtMntrTestSave); });
  ASSERT_EQ(error.GetErr(), 0u) << error.what();
  EXPECT_EQ(window->GetReportMode(), 1);
  const std::string pdf = zttest::ReadFile(path);
  const zttest::ToolResult check = zttest::QpdfCheck(pdf);
  EXPECT_EQ(check.exitCode, 0) << check.out;
  EXPECT_NE(zttest::PdfFonts(pdf).out.find(" Type 1 "), std::string::npos);
  const std::string text = zttest::PdfToText(pdf).out;
  size_t at = 0;
  for (const std::string& section : sections) {
    const size_t found = text.find(section, at);
    EXPECT_NE(found, std::string::npos) << section << " after " << at;
    if (found != std::string::npos) at = found + section.size();
  }
  EXPECT_NE(text.find("Zeltra Monitor Analysis"), std::string::npos);
  EXPECT_EQ(Launches(), (std::vector<std::vector<std::string>>{{"file://" + path}}));
  window->Delete();
}

// 8025 with an .html answer writes the short report as HTML, which xmllint
// reads; a .txt answer writes Mac Roman text that iconv decodes.
TEST_F(AnalyzeReportTest, ShortHtmlAndTextReportsAreWrittenAndOpened) {
  if (!zttest::HaveTool("xmllint") || !zttest::HaveTool("iconv"))
    ZT_SKIP_WITHOUT_TOOL() << "xmllint (libxml2-utils) or iconv is missing";
  auto* window = Measured();
  const std::string html = host.Home().Path("short.html");
  AnswerSaveWith(html);
  Send(window, ZtMntrTestSaveShortReport);
  EXPECT_EQ(window->GetReportMode(), 0);
  const zttest::ToolResult parsed = zttest::RunTool({"xmllint", "--html", "--noout", html}, "", 60);
  EXPECT_EQ(parsed.exitCode, 0);
  const std::string page = zttest::ReadFile(html);
  EXPECT_NE(page.find("Uniformity"), std::string::npos);
  EXPECT_NE(page.find("Ambient light"), std::string::npos);
  EXPECT_EQ(page.find("Results of the white measurements:"), std::string::npos)
      << "no details in the short report";

  const std::string txt = host.Home().Path("full.txt");
  AnswerSaveWith(txt);
  Send(window, ZtMntrTestSave);
  const zttest::ToolResult decoded =
      zttest::RunTool({"iconv", "-f", "MACINTOSH", "-t", "UTF-8", txt}, "", 60);
  EXPECT_EQ(decoded.exitCode, 0);
  EXPECT_NE(decoded.out.find("Results of the white measurements:"), std::string::npos);
  EXPECT_EQ(Launches(), (std::vector<std::vector<std::string>>{{"file://" + html}, {"file://" + txt}}));
  // The full report's save, after the verdict it sends again, ends with the
  // line naming the file written.
  const auto said = host.SentOf(ZtInfoBox);
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said.back().text, "The report was saved as " + txt + ".");
  window->Delete();
}

// 8017 sends the short report as HTML.
TEST_F(AnalyzeReportTest, TheLoggedReportIsShortHtml) {
  auto* window = Measured();
  Send(window, ZtMntrTestReportHtml);
  EXPECT_EQ(window->GetReportMode(), 0);
  const auto reports = host.SentOf(ZtMntrTestReportHtml);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].text.find("<html"), std::string::npos);
  EXPECT_NE(reports[0].text.find("Uniformity"), std::string::npos);
  window->Delete();
}

}  // namespace ztappanalyzemntrwindow_test
