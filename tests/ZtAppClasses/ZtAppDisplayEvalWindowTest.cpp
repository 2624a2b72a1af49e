// The display-evaluation window over the monitor simulation with the Virtual
// Device (sRGB.icc assigned to display 0): certification modes and the test
// list, the reference charts and the settings, the uniformity start, the
// gamut preview, the grading and its fourteen grades, the result section and
// the report frame as writer calls, whole runs in both modes, and saved
// reports checked by qpdf, pdftotext, pdfinfo and pdfimages.

#include "ZtAppClasses/ZtAppDisplayEvalWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <unistd.h>

#include "ZtAppClasses/ZtAppMeasMonitor.h"
#include "ZtAppClasses/ZtApplication.h"
#include "ZtAppClasses/ZtLanguage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtData/ZtDataBase.h"
#include "ZtData/ZtDate.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtDocWriters/ZtHTMLWriter.h"
#include "ZtDocWriters/ZtPDFWriter.h"
#include "ZtEval/ZtDeviceTestMgr.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtEncryption.h"
#include "ZtPixMap/ZtPixMapTiff.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "ZtTools/ZtModuleMgr.h"
#include "support/ZtAnalyzeWindowRig.h"
#include "support/ZtDeviceTestKit.h"
#include "support/ZtDocWriterTestKit.h"
#include "support/ZtPdfTools.h"
#include "support/ZtSimulatedDisplays.h"
#include "support/ZtTestKit.h"

namespace ztappdisplayevalwindow_test {

constexpr double kTwoThirds = 2.0 / 3.0;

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

// Measurements for the manager's reference colours (all D50 white): the
// grading needs them present, the stores carry the values.
void GiveMeasurements(ZtDeviceTestMgr& m) {
  m.CalcRefColors();
  ZtMatrix measured(3, m.GetRefColors().Width(), ZtSpace::XYZ);
  for (int i = 0; i < measured.Width(); ++i)
    measured.SetColVector(i, ZtVector(3, ZtSpace::XYZ, 96.42, 100.0, 82.49));
  m.SetMeasColors(measured);
}

// A display that passes everything, with measurements present.
void MakePerfect(ZtDeviceTestMgr& m) {
  GiveMeasurements(m);
  for (const char* key : {"WhiteDeltaE", "GrayChromaAvg", "GrayChromaRange", "GrayBalanceLMax",
                          "ProfiledEAvg", "ProfiledEMax", "ISOGamutdEAvg", "SoftproofAvgdE", "SoftproofMaxdE",
                          "SoftproofPrimaryMaxdE", "SoftproofCompGrayMaxdE"})
    m.SetValue(key, 0.0);
  for (const char* key : {"ISOGamutVolume", "sRGBGamutVolume", "AdobeRGBGamutVolume", "ECIRGBGamutVolume"})
    m.SetValue(key, 1.0);
  m.SetValue("ToneValues", 765.0);
  m.SetValue("ToneValuesQuality", 96.0);
}

// A small chart of the reference form: CMYK and Lab of two patches.
const std::string kChart =
    "CGATS.17\n"
    "INSTRUMENTATION \"spectro X\"\n"
    "PRINT_CONDITIONS \"paper Y\"\n"
    "NUMBER_OF_FIELDS 8\n"
    "BEGIN_DATA_FORMAT\n"
    "SAMPLE_ID CMYK_C CMYK_M CMYK_Y CMYK_K LAB_L LAB_A LAB_B\n"
    "END_DATA_FORMAT\n"
    "NUMBER_OF_SETS 2\n"
    "BEGIN_DATA\n"
    "1 0 0 0 0 95 0 -2\n"
    "2 100 0 0 0 55 -37 -50\n"
    "END_DATA\n";

// A test manager that notes the tests it is given.
class RecordingMgr : public ZtDeviceTestMgr {
 public:
  std::vector<std::string> names;
  void AddTest(ZtDeviceTest* test, bool adopt) override {
    names.push_back(test->GetTypeName());
    ZtDeviceTestMgr::AddTest(test, adopt);
  }
  void ClearTests() override {
    names.clear();
    ZtDeviceTestMgr::ClearTests();
  }
};

// The window with the instrument's name under the test's control.
class NamedInstrumentWindow : public ZtAppDisplayEvalWindow {
 public:
  NamedInstrumentWindow() { mTestMgr = std::make_unique<RecordingMgr>(); }
  const std::vector<std::string>& TestNames() const { return static_cast<RecordingMgr&>(*mTestMgr).names; }

  std::string name = "Virtual Device";
  bool noUniformityWindow = false;

  ZtAppMeasFullMonitor* CreateUniformityWindow(int mode) override {
    if (noUniformityWindow) return nullptr;
    return ZtAppDisplayEvalWindow::CreateUniformityWindow(mode);
  }

 protected:
  ZtString InstrumentName() override { return ZtString(name.c_str()); }
};

class DisplayEvalTest : public zttest::AnalyzeWindowRig {
 protected:
  DisplayEvalTest() {
    Prefs()->SetString("MeasureDeviceMgr/DeviceName", "Virtual Device");
    ForgetSettings();
  }
  // A fresh preferences file for the window's own keys.
  static void ForgetSettings() {
    ZtDataBase* own = Prefs()->GetDB("Preferences", true);
    own->Remove("LastUsedReferenceIndex");
    own->Remove("LastUsedCertIndex");
  }

  static ZtDataBase* Prefs() { return ZtApplication::Instance()->GetPreferences(); }

  template <class W = ZtAppDisplayEvalWindow>
  W* Open(int version = 3) {
    ZtGlobalData::SetInt("TAVECVersion", version);
    auto* window = new W();
    window->Init(0, 0);
    host.ClearSent();
    return window;
  }
  std::vector<zttest::GuiMessage> Sent(long cmd) const { return host.SentOf(cmd); }
  // The grades (item, text) sent, in order.
  std::vector<std::pair<long, std::string>> Grades() const {
    std::vector<std::pair<long, std::string>> grades;
    for (const auto& m : host.SentOf(ZtMntrTestQuality)) grades.emplace_back(m.data, m.text);
    return grades;
  }
  std::string GradeOf(long item) const {
    std::string grade = "-";
    for (const auto& [i, text] : Grades())
      if (i == item) grade = text;
    return grade;
  }
  // The grade items of the last grading (the short report grades too).
  std::vector<long> LastItems() const {
    const auto grades = Grades();
    std::vector<long> items;
    for (size_t i = grades.size() >= 14 ? grades.size() - 14 : 0; i < grades.size(); ++i)
      items.push_back(grades[i].first);
    return items;
  }
  int CompletionBoxes() const {
    int n = 0;
    for (const auto& m : host.SentOf(ZtInfoBox))
      n += m.text ==
                   "Measurements successfully completed. Use the Summary and Report Pages to review the "
                   "results."
               ? 1
               : 0;
    return n;
  }
};

// --- Certification modes and the test list --------------------------------------------------

TEST_F(DisplayEvalTest, TheModeTableHoldsPelmAndFogra) {
  auto* window = Open();
  const auto& modes = window->GetCertModes();
  ASSERT_EQ(modes.GetCount(), 2);
  EXPECT_EQ(modes[0].pointCount, 9);
  EXPECT_EQ(modes[0].perPoint, 3u);
  EXPECT_EQ(modes[0].method, 2);
  EXPECT_EQ(modes[1].pointCount, 25);
  EXPECT_EQ(modes[1].perPoint, 3u);
  EXPECT_EQ(modes[1].method, 8);
  window->Delete();
}

// Mode 1 disables Save, then announces itself with its 25 points; the tests
// measure by DeltaE-2000.
TEST_F(DisplayEvalTest, SelectingMode1SendsSaveOffThenTheMode) {
  auto* window = Open();
  window->UpdateCertMode(kFograCert);
  const auto& sent = host.Sent();
  std::vector<long> cmds;
  for (const auto& m : sent)
    if (m.cmd == ZtEnableControl || m.cmd == ZtMntrTestMethod) cmds.push_back(m.cmd);
  EXPECT_EQ(cmds, (std::vector<long>{ZtEnableControl, ZtMntrTestMethod}));
  EXPECT_EQ(Enabled(ZtMntrTestSave), (std::vector<std::string>{"0"}));
  ASSERT_EQ(Sent(ZtMntrTestMethod).size(), 1u);
  EXPECT_EQ(Sent(ZtMntrTestMethod)[0].data, 1);
  EXPECT_EQ(Sent(ZtMntrTestMethod)[0].data2, 25);
  EXPECT_EQ(window->GetUniformityPoints(), 25);
  EXPECT_EQ(std::string(window->GetTestMgr().GetOption("ColorDifferenceMethod", "").c_str()), "8");
  window->Delete();
}

TEST_F(DisplayEvalTest, AModeOutsideTheTableIsAnIndexErrorAndKeepsTheMode) {
  auto* window = Open();
  window->UpdateCertMode(kFograCert);
  for (const int mode : {-1, 2, 7}) {
    EXPECT_ZT_ERROR(window->UpdateCertMode(static_cast<CertModes>(mode)), ZtErr::IndexError) << mode;
    EXPECT_EQ(window->GetCertMode(), 1u) << mode;
    EXPECT_EQ(window->GetUniformityPoints(), 25) << mode;
  }
  window->Delete();
}

TEST_F(DisplayEvalTest, BelowVersion3EveryModeIsPelm) {
  auto* window = Open(2);
  window->UpdateCertMode(kFograCert);
  EXPECT_EQ(window->GetCertMode(), 0u);
  EXPECT_EQ(window->GetUniformityPoints(), 9);
  EXPECT_EQ(std::string(window->GetTestMgr().GetOption("ColorDifferenceMethod", "").c_str()), "2");
  window->Delete();
}

// The nine tests in report order; the ISO soft-proof test below version 3,
// and no gamut report page under version 1.
TEST_F(DisplayEvalTest, TheTestListFollowsTheVersion) {
  struct Case {
    int version;
    std::vector<std::string> tests;
  };
  const std::vector<std::string> head = {"ZtDeviceTestWhite",   "ZtDeviceTestBlack",
                                         "ZtDeviceTestGray",    "ZtDeviceTestVCGT",
                                         "ZtDeviceTestProfile", "ZtDeviceTestGamutVolume"};
  auto with = [&head](std::vector<std::string> tail) {
    std::vector<std::string> all = head;
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
  };
  for (const Case& c :
       {Case{3,
             with({"ZtDeviceReportGamutVolume", "ZtDeviceCustomTestGamut", "ZtDeviceTestListMeasurements"})},
        Case{2, with({"ZtDeviceReportGamutVolume", "ZtDeviceISOTestGamut", "ZtDeviceTestListMeasurements"})},
        Case{1, with({"ZtDeviceISOTestGamut", "ZtDeviceTestListMeasurements"})}}) {
    auto* window = Open<NamedInstrumentWindow>(c.version);
    EXPECT_EQ(window->TestNames(), c.tests) << c.version;
    EXPECT_EQ(window->GetTestMgr().GetTestCount(), static_cast<int>(c.tests.size()));
    window->Delete();
  }
}

// --- Reference charts and settings ----------------------------------------------------------

class ReferenceTest : public DisplayEvalTest {
 protected:
  static std::filesystem::path DataDir() {
    return (std::filesystem::path(zttest::FixtureDir()) / "../../../data").lexically_normal();
  }
  // A resources folder of its own: the shipped files but the given charts.
  void UseCharts(const std::vector<std::pair<std::string, std::string>>& charts) {
    for (const auto& entry : std::filesystem::directory_iterator(DataDir()))
      if (entry.is_regular_file())
        std::filesystem::create_symlink(entry.path(), resources.Path(entry.path().filename().string()));
    std::filesystem::create_directories(resources.Path("Reference Wedges"));
    for (const auto& [name, text] : charts) resources.WriteFile("Reference Wedges/" + name, text);
    env.Set("ZT_RESOURCES_DIR", resources.Root());
  }
  std::vector<std::string> Names(const ZtAppDisplayEvalWindow* window) const {
    std::vector<std::string> names;
    for (int i = 0; i < window->GetReferences().GetCount(); ++i)
      names.push_back(window->GetReferences()[i].name.c_str());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string Option(ZtAppDisplayEvalWindow* window) {
    return window->GetTestMgr().GetOption("CustomGamutReference", "unset").c_str();
  }
  // The selections (8037 with data 0 or more, not an appended name).
  std::vector<long> Selections() const {
    std::vector<long> out;
    for (const auto& m : host.SentOf(ZtMntrTestReference))
      if (m.data >= 0 && m.data2 != -1) out.push_back(m.data);
    return out;
  }

  zttest::TempFolder resources;
  zttest::ScopedEnv env;
};

TEST_F(ReferenceTest, TheShippedChartIsListedAndSelected) {
  auto* window = Open();
  ASSERT_GE(window->GetReferences().GetCount(), 1);
  const ZtChartDefinition& chart = window->GetReferences()[window->GetReferenceIndex()];
  EXPECT_EQ(std::string(chart.name.c_str()), "ISO Coated v2 (FOGRA39L)");
  EXPECT_EQ(chart.data.Width(), 1617);
  EXPECT_NE(std::string(chart.printConditions.c_str()).find("ISO 12647-2"), std::string::npos);
  EXPECT_EQ(Option(window), std::string(chart.file.c_str()));
  window->Delete();
}

// -4 empties the GUI's list, each chart is appended (data 0, data2 -1), -1
// ends it; a plain and a scrambled chart are listed alike, an unreadable
// file and a non-chart are left out.
TEST_F(ReferenceTest, ChartsAreListedPlainOrScrambledAndBadFilesSkipped) {
  ZtString scrambled(kChart.c_str());
  ZtEncryption::AutoEncrypt(scrambled);
  UseCharts({{"Plain.txt", kChart},
             {"Scrambled.txt", std::string(scrambled.c_str(), scrambled.length())},
             {"Broken.txt", "this is no chart\n"},
             {"Locked.txt", kChart}});
  std::filesystem::permissions(resources.Path("Reference Wedges/Locked.txt"), std::filesystem::perms::none);
  const bool canStillRead = std::filesystem::exists(resources.Path("Reference Wedges/Locked.txt")) &&
                            !zttest::ReadFile(resources.Path("Reference Wedges/Locked.txt")).empty() &&
                            geteuid() == 0;
  auto* window = new ZtAppDisplayEvalWindow();
  window->Init(0, 0);
  std::vector<std::string> expected = {"Plain", "Scrambled"};
  if (canStillRead) expected.push_back("Locked");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(window), expected);
  const auto list = host.SentOf(ZtMntrTestReference);
  ASSERT_GE(list.size(), 2u);
  EXPECT_EQ(list[0].data, -4);
  int appended = 0;
  for (const auto& m : list) appended += m.data == 0 && m.data2 == -1 ? 1 : 0;
  EXPECT_EQ(appended, static_cast<int>(expected.size()));
  for (int i = 0; i < window->GetReferences().GetCount(); ++i) {
    const ZtChartDefinition& chart = window->GetReferences()[i];
    EXPECT_EQ(chart.data.Width(), 2) << chart.name.c_str();
    EXPECT_EQ(std::string(chart.instrumentation.c_str()), "spectro X");
    EXPECT_EQ(std::string(chart.printConditions.c_str()), "paper Y");
  }
  window->Delete();
}

TEST_F(ReferenceTest, AMissingFolderListsNothingAndSelectsNothing) {
  env.Set("ZT_RESOURCES_DIR", resources.Root());
  auto* window = new ZtAppDisplayEvalWindow();
  window->Init(0, 0);
  EXPECT_EQ(window->GetReferences().GetCount(), 0);
  EXPECT_EQ(window->GetReferenceIndex(), 0);
  EXPECT_EQ(Option(window), "unset");
  EXPECT_TRUE(Selections().empty());
  const auto list = host.SentOf(ZtMntrTestReference);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].data, -4);
  EXPECT_EQ(list[1].data, -1);
  window->Delete();
}

// A fresh preferences file: the default chart in any letter case, else the
// first chart. A saved index past the list selects nothing.
TEST_F(ReferenceTest, TheSavedOrDefaultChartIsSelected) {
  struct Case {
    std::vector<std::string> files;
    int saved;  // -2: nothing saved
    int expectedIndex;
    bool selected;
  };
  for (const Case& c :
       {Case{{"a.txt", "iso coated V2 (fogra39l).txt"}, -2, -1, true}, Case{{"b.txt", "c.txt"}, -2, 0, true},
        Case{{"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"}, 7, 7, false},
        Case{{"a.txt", "b.txt"}, 1, 1, true}}) {
    zttest::TempFolder folder;
    std::filesystem::create_directories(folder.Path("Reference Wedges"));
    for (const std::string& f : c.files) folder.WriteFile("Reference Wedges/" + f, kChart);
    env.Set("ZT_RESOURCES_DIR", folder.Root());
    ForgetSettings();
    if (c.saved != -2) Prefs()->SetInt("Preferences/LastUsedReferenceIndex", c.saved);
    host.ClearSent();
    auto* window = new ZtAppDisplayEvalWindow();
    window->Init(0, 0);
    int expected = c.expectedIndex;
    if (expected == -1) {
      for (int i = 0; i < window->GetReferences().GetCount(); ++i)
        if (std::string(window->GetReferences()[i].name.c_str()) == "iso coated V2 (fogra39l)") expected = i;
    }
    EXPECT_EQ(window->GetReferenceIndex(), expected) << c.files.size();
    if (c.selected) {
      EXPECT_EQ(Selections(), (std::vector<long>{expected}));
      EXPECT_EQ(Option(window), std::string(window->GetReferences()[expected].file.c_str()));
    } else {
      EXPECT_TRUE(Selections().empty());
      EXPECT_EQ(Option(window), "unset");
    }
    window->Delete();
  }
}

// 8037 outside the list changes nothing; inside it selects the chart and
// discards the measurements.
TEST_F(ReferenceTest, Message8037SelectsOnlyExistingCharts) {
  const std::string shipped =
      zttest::ReadFile((DataDir() / "Reference Wedges/ISO Coated v2 (FOGRA39L).txt").string());
  ASSERT_FALSE(shipped.empty());
  UseCharts({{"a.txt", shipped}, {"b.txt", shipped}});
  auto* window = new ZtAppDisplayEvalWindow();
  window->Init(0, 0);
  const std::string before = Option(window);
  const int index = window->GetReferenceIndex();
  ZtDeviceTestMgr& m = window->GetTestMgr();
  GiveMeasurements(m);
  const int measured = m.GetMeasColors().Width();
  ASSERT_GT(measured, 0);
  for (const long data : {-1L, 2L}) {
    Send(window, ZtMntrTestReference, data);
    EXPECT_EQ(window->GetTestMgr().GetMeasColors().Width(), measured) << data;
    EXPECT_EQ(window->GetReferenceIndex(), index) << data;
    EXPECT_EQ(Option(window), before) << data;
  }
  const int other = 1 - index;
  Send(window, ZtMntrTestReference, other);
  EXPECT_EQ(window->GetTestMgr().GetMeasColors().Width(), 0);
  EXPECT_EQ(window->GetReferenceIndex(), other);
  EXPECT_EQ(Option(window), std::string(window->GetReferences()[other].file.c_str()));
  window->Delete();
}

// A PDF report without its verdict picture (not shipped) says the verdict
// as text.
TEST_F(ReferenceTest, AMissingVerdictPictureGivesTheVerdictAsText) {
  if (!zttest::HavePdfTools() || !zttest::HaveTool("pdfimages"))
    ZT_SKIP_WITHOUT_TOOL() << "qpdf and poppler-utils are not installed";
  if (ZtModuleMgr::Instance()->FindEntry("PixMapTiff") < 0)
    ZtPixMapTiff::RegisterModule(&ZtModuleMgr::RegisterObjectFunc);
  UseCharts({});
  std::filesystem::remove(resources.Path("ok.tif"));
  auto* window = Open();
  MakePerfect(window->GetTestMgr());
  ZtPDFWriter writer;
  writer.Begin();
  window->CheckResults(&writer);
  writer.End();
  const std::string pdf(writer.GetText().c_str(), writer.GetText().length());
  const std::string text = zttest::PdfToText(pdf).out;
  EXPECT_NE(text.find("The monitor has passed the certification according to the PelmCert specifications."),
            std::string::npos)
      << text;
  const zttest::ToolResult images = zttest::RunOnPdf("pdfimages", {"-list"}, pdf);
  // pdfimages lists its two header lines only.
  EXPECT_EQ(std::count(images.out.begin(), images.out.end(), '\n'), 2) << images.out;
  window->Delete();
}

// The mode and chart are kept from one window to the next; a stored mode
// outside the table no longer stops the window from opening.
TEST_F(ReferenceTest, SettingsAreKeptAndABadStoredModeFallsBackToPelm) {
  auto* window = Open();
  Send(window, ZtMntrTestMethod, 1);
  window->Delete();
  EXPECT_EQ(Prefs()->GetInt("Preferences/LastUsedCertIndex", -5), 1);
  auto* again = Open();
  EXPECT_EQ(again->GetCertMode(), 1u);
  again->Delete();

  Prefs()->SetInt("Preferences/LastUsedCertIndex", 7);
  auto* damaged = Open();
  EXPECT_EQ(damaged->GetCertMode(), 0u);
  damaged->Delete();
}

TEST_F(ReferenceTest, BelowVersion3NoSettingsAreReadOrWritten) {
  Prefs()->SetInt("Preferences/LastUsedCertIndex", 1);
  Prefs()->SetInt("Preferences/LastUsedReferenceIndex", 5);
  auto* window = Open(2);
  EXPECT_EQ(window->GetCertMode(), 0u);
  EXPECT_EQ(window->GetReferenceIndex(), 0);
  window->Delete();
  EXPECT_EQ(Prefs()->GetInt("Preferences/LastUsedReferenceIndex", -5), 5);
}

// The user's charts are read only under the application name
// "ZtDisplayEvaluation", after the shipped ones and marked " (Custom)".
TEST_F(ReferenceTest, UserChartsOnlyUnderTheEvaluationApplicationsName) {
  UseCharts({{"Shipped.txt", kChart}});
  const std::string documents = host.Home().Path("home/Documents/TAVEC/Reference Wedges");
  std::filesystem::create_directories(documents);
  zttest::WriteFile(documents + "/Mine.txt", kChart);
  auto* window = new ZtAppDisplayEvalWindow();
  window->Init(0, 0);
  EXPECT_EQ(Names(window), (std::vector<std::string>{"Shipped"}));
  window->Delete();

  ZtApplication::Instance()->Init("ZtDisplayEvaluation");
  ASSERT_EQ(std::string(ZtApplication::Instance()->GetName().c_str()), "ZtDisplayEvaluation");
  ZtFileSpec folder;
  auto* named = new ZtAppDisplayEvalWindow();
  named->Init(0, 0);
  ASSERT_TRUE(named->CreateDocumentsFolder("Reference Wedges", folder));
  EXPECT_TRUE(std::filesystem::is_directory(folder.GetFullName().c_str()));
  ASSERT_TRUE(std::filesystem::equivalent(folder.GetFullName().c_str(), documents))
      << folder.GetFullName().c_str();
  EXPECT_EQ(named->GetReferences().GetCount(), 2);
  EXPECT_EQ(std::string(named->GetReferences()[0].name.c_str()), "Shipped");
  EXPECT_EQ(std::string(named->GetReferences()[1].name.c_str()), "Mine (Custom)");
  named->Delete();
}

// --- Uniformity -----------------------------------------------------------------------------

TEST_F(DisplayEvalTest, TheUniformityWindowFollowsTheMode) {
  auto* window = Open<NamedInstrumentWindow>();
  Send(window, ZtMntrTestMethod, 1);
  Send(window, ZtMntrTestUniformityCheck);
  ASSERT_NE(window->GetUniformityWindow(), nullptr);
  EXPECT_EQ(window->GetUniformityWindow()->GetMeasurementCount(), 25);
  EXPECT_EQ(window->GetUniformityWindow()->GetMeasurementMethod(), kFograCert);
  window->Delete();
}

TEST_F(DisplayEvalTest, AnEizoSwingInAnyCaseGetsTheAlertAndNoMeasurement) {
  for (const char* name : {"Eizo-Swing", "EIZO-swing"}) {
    auto* window = Open<NamedInstrumentWindow>();
    window->name = name;
    host.ClearSent();
    Send(window, ZtMntrTestUniformityCheck);
    EXPECT_EQ(window->GetUniformityWindow(), nullptr) << name;
    ASSERT_EQ(Sent(ZtAlertBox).size(), 1u) << name;
    EXPECT_EQ(Sent(ZtAlertBox)[0].text,
              std::string("The ") + name + " device does not support uniformity measurements!");
    window->Delete();
  }
}

TEST_F(DisplayEvalTest, NoUniformityWindowIsError27) {
  auto* window = Open<NamedInstrumentWindow>();
  window->noUniformityWindow = true;
  EXPECT_ZT_ERROR(Send(window, ZtMntrTestUniformityCheck), ZtErr::CreateObjectErr);
  window->Delete();
}

// --- Gamut preview --------------------------------------------------------------------------

// Adobe RGB (1998) and sRGB by their published definitions (D65 matrices,
// gamma 563/256 and the sRGB curve), 0..255.
std::vector<double> AdobeToXYZ(const std::vector<double>& rgb) {
  double lin[3];
  for (int i = 0; i < 3; ++i) lin[i] = std::pow(rgb[i] / 255, 563.0 / 256);
  return {0.5767 * lin[0] + 0.1856 * lin[1] + 0.1882 * lin[2],
          0.2974 * lin[0] + 0.6273 * lin[1] + 0.0753 * lin[2],
          0.0270 * lin[0] + 0.0707 * lin[1] + 0.9911 * lin[2]};
}
std::vector<double> XYZToAdobe(const std::vector<double>& xyz) {
  const double lin[3] = {2.0414 * xyz[0] - 0.5649 * xyz[1] - 0.3447 * xyz[2],
                         -0.9693 * xyz[0] + 1.8760 * xyz[1] + 0.0416 * xyz[2],
                         0.0134 * xyz[0] - 0.1184 * xyz[1] + 1.0154 * xyz[2]};
  std::vector<double> out(3);
  for (int i = 0; i < 3; ++i) out[i] = 255 * std::pow(std::max(0.0, lin[i]), 256.0 / 563);
  return out;
}
std::vector<double> ClippedThroughSRGB(const std::vector<double>& xyz) {
  const double lin[3] = {3.2406 * xyz[0] - 1.5372 * xyz[1] - 0.4986 * xyz[2],
                         -0.9689 * xyz[0] + 1.8758 * xyz[1] + 0.0415 * xyz[2],
                         0.0557 * xyz[0] - 0.2040 * xyz[1] + 1.0570 * xyz[2]};
  double c[3];
  for (int i = 0; i < 3; ++i) c[i] = std::clamp(lin[i], 0.0, 1.0);
  return {0.4124 * c[0] + 0.3576 * c[1] + 0.1805 * c[2], 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2],
          0.0193 * c[0] + 0.1192 * c[1] + 0.9505 * c[2]};
}

std::vector<double> Numbers(const std::string& text) {
  std::vector<double> out;
  const char* p = text.c_str();
  char* end = nullptr;
  for (double v = std::strtod(p, &end); end != p; v = std::strtod(p, &end)) {
    out.push_back(v);
    p = end;
  }
  return out;
}

TEST_F(DisplayEvalTest, TheGamutPreviewShowsTheShiftHalfAsLargeAgain) {
  auto* window = Open();
  struct Case {
    long data;
    std::vector<double> input;
  };
  for (const Case& c : {Case{1, {128, 100, 90}}, Case{1, {0, 255, 0}}, Case{0, {128, 100, 90}}}) {
    host.ClearSent();
    std::string text =
        std::to_string(c.input[0]) + " " + std::to_string(c.input[1]) + " " + std::to_string(c.input[2]);
    Send(window, ZtMntrTestGamutColor, c.data, text);
    ASSERT_EQ(Sent(ZtMntrTestGamutColor).size(), 1u);
    const std::vector<double> result = Numbers(Sent(ZtMntrTestGamutColor)[0].text);
    ASSERT_EQ(result.size(), 3u) << Sent(ZtMntrTestGamutColor)[0].text;
    // The colour as it survives sRGB (or the sRGB display's profile, which
    // holds the same inside colour), shifted half as far again.
    const std::vector<double> shown = XYZToAdobe(ClippedThroughSRGB(AdobeToXYZ(c.input)));
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(result[i], shown[i] + 0.5 * (shown[i] - c.input[i]), 2.0) << c.data << " " << i;
    if (c.input[1] == 255) {
      EXPECT_GT(result[0], 100) << "less saturated: red and blue come in";
      EXPECT_GT(result[2], 40);
    } else {
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(result[i], c.input[i], 1.0) << "inside: the colour itself";
    }
  }
  window->Delete();
}

// --- Grading --------------------------------------------------------------------------------

class GradingTest : public DisplayEvalTest {
 protected:
  void Perfect(ZtAppDisplayEvalWindow* window) { MakePerfect(window->GetTestMgr()); }
  static double Limit(ZtAppDisplayEvalWindow* window, const char* key) {
    window->GetTestMgr().InitTolerances(static_cast<CertModes>(window->GetCertMode()));
    return window->GetTestMgr().GetLimit(key, -1);
  }
};

TEST_F(GradingTest, TheWhiteScoreIsPassedAboveTwoThirds) {
  auto* window = Open();
  Perfect(window);
  const double limit = Limit(window, "WhiteDeltaELimit");
  ASSERT_GT(limit, 0);
  struct Case {
    double ratio, score;
    bool passed;
  };
  for (const Case& c : {Case{0.5, 0.8333, true}, Case{1.0, 0.6667, false}, Case{4.0, 0, false}}) {
    window->GetTestMgr().SetValue("WhiteDeltaE", c.ratio * limit);
    const ZtDisplayEvalGrades g = window->Grade();
    EXPECT_NEAR(g.white, c.score, 1e-4) << c.ratio;
    EXPECT_EQ(g.passed, c.passed) << c.ratio;
  }
  // An infinite ratio clamps to 0, one that is not a number never passes.
  for (const double bad : {std::numeric_limits<double>::infinity(), std::nan("")}) {
    window->GetTestMgr().SetValue("WhiteDeltaE", bad);
    EXPECT_FALSE(window->Grade().passed) << bad;
  }
  window->Delete();
}

// The verdict is "Newspaper Printing": a gamut share of 0.80 with dE 5
// reaches it alone, dE 9 misses it (version 2: the soft proof does not
// decide the pass).
TEST_F(GradingTest, ThePrintConditionClassesFollowVolumeAndDeltaE) {
  auto* window = Open(2);
  Perfect(window);
  struct Case {
    double volume, dE;
    std::vector<double> classes;  // multi colour, offset coated, uncoated, newspaper
  };
  for (const Case& c : {Case{0.80, 5, {0, 0, 0, 1}}, Case{0.80, 9, {0, 0, 0, 0}}, Case{0.98, 3, {1, 1, 1, 1}},
                        Case{0.90, 5, {0, 0, 1, 1}}}) {
    window->GetTestMgr().SetValue("ISOGamutVolume", c.volume);
    window->GetTestMgr().SetValue("ISOGamutdEAvg", c.dE);
    const ZtDisplayEvalGrades g = window->Grade();
    ASSERT_TRUE(g.passed) << c.volume << " " << c.dE;
    EXPECT_EQ((std::vector<double>{g.multiColor, g.offsetCoated, g.offsetUncoated, g.newspaper}), c.classes)
        << c.volume << " " << c.dE;
  }
  window->Delete();
}

TEST_F(GradingTest, ASoftProofDeltaEAboveTheLimitWeighsHalf) {
  auto* window = Open();
  Perfect(window);
  const double limit = Limit(window, "GamutdEAvgLimit");
  window->GetTestMgr().SetValue("ISOGamutdEAvg", limit + 2);
  const ZtDisplayEvalGrades g = window->Grade();
  EXPECT_NEAR(g.softproof, 1.0 / 3, 1e-9);
  EXPECT_FALSE(g.passed) << "version 3: the soft proof decides too";
  window->Delete();
}

// Tone values below the minimum fail mode 1 only; below version 3 they
// weigh into the gray balance, under version 3 never.
TEST_F(GradingTest, ToneValuesDependOnModeAndVersion) {
  struct Case {
    int version;
    int mode;
    double toneValues;
    bool passed;
    double grayAtMost;
  };
  for (const Case& c :
       {Case{3, 1, 700, false, 1}, Case{3, 0, 700, true, 1}, Case{3, 1, 727, true, 1},
        Case{2, 0, 720, false, kTwoThirds + 1e-12}, Case{2, 0, 765, true, 1}, Case{3, 0, 0, true, 1}}) {
    auto* window = Open(c.version);
    window->UpdateCertMode(static_cast<CertModes>(c.mode));
    Perfect(window);
    window->GetTestMgr().SetValue("ToneValues", c.toneValues);
    const ZtDisplayEvalGrades g = window->Grade();
    EXPECT_EQ(g.passed, c.passed) << c.version << "/" << c.mode << "/" << c.toneValues;
    EXPECT_LE(g.gray, c.grayAtMost) << c.version << "/" << c.mode << "/" << c.toneValues;
    if (c.toneValues >= 765 || c.version == 3) {
      EXPECT_EQ(g.gray, 1.0);
    }
    window->Delete();
  }
}

// The gray balance's L deviation is stored with its sign: a display whose
// grays are too dark by twice the limit fails as one too light by as much.
TEST_F(GradingTest, TheLDeviationIsJudgedByItsSize) {
  auto* window = Open();
  window->UpdateCertMode(kFograCert);
  Perfect(window);
  const double limit = Limit(window, "GrayBalanceLMaxLimit");
  ASSERT_GT(limit, 0);
  for (const double sign : {1.0, -1.0}) {
    window->GetTestMgr().SetValue("GrayBalanceLMax", sign * 2 * limit);
    const ZtDisplayEvalGrades g = window->Grade();
    EXPECT_NEAR(g.gray, 1.0 / 3, 1e-9) << sign;
    EXPECT_FALSE(g.passed) << sign;
  }
  window->Delete();
}

TEST_F(GradingTest, BelowVersion3TheSoftProofDoesNotDecide) {
  auto* window = Open(2);
  Perfect(window);
  window->GetTestMgr().SetValue("ISOGamutdEAvg", 100.0);
  const ZtDisplayEvalGrades g = window->Grade();
  EXPECT_EQ(g.softproof, 0.0);
  EXPECT_TRUE(g.passed);
  window->Delete();
}

TEST_F(GradingTest, TheGradesGoOutInTheirOrder) {
  auto* window = Open();
  Perfect(window);
  window->CheckResults(nullptr);
  std::vector<long> items;
  for (const auto& [item, text] : Grades()) items.push_back(item);
  EXPECT_EQ(items, (std::vector<long>{10, 0, 1, 2, 3, 8, 7, 6, 5, 4, 11, 12, 13, 15}));
  EXPECT_EQ(GradeOf(10), "1.00");
  EXPECT_EQ(GradeOf(0), "1.00");
  EXPECT_EQ(GradeOf(15), "0.9600");
  window->Delete();

  auto* older = Open(2);
  Perfect(older);
  older->CheckResults(nullptr);
  EXPECT_EQ(Grades().size(), 13u);
  EXPECT_EQ(GradeOf(15), "-");
  older->Delete();
}

TEST_F(GradingTest, NoMeasurementsNoGrades) {
  auto* window = Open();
  zttest::ReportLog log;
  window->CheckResults(&log);
  EXPECT_TRUE(Grades().empty());
  EXPECT_TRUE(log.calls.empty());
  window->Delete();
}

// --- The result section ---------------------------------------------------------------------

class ResultSectionTest : public GradingTest {
 protected:
  static void Section(ZtAppDisplayEvalWindow* window, zttest::ReportLog& log) { window->CheckResults(&log); }
  static std::vector<std::string> Cells(const zttest::ReportLog& log) {
    std::vector<std::string> cells;
    for (const std::string& c : log.Starting("cell:")) cells.push_back(c.substr(5, c.find('|') - 5));
    return cells;
  }
  static int Count(const zttest::ReportLog& log, const std::string& call) {
    return static_cast<int>(std::count(log.calls.begin(), log.calls.end(), call));
  }
};

TEST_F(ResultSectionTest, Mode0HasThreeCalibrationRowsSevenGamutRowsAndFourBars) {
  auto* window = Open();
  Perfect(window);
  zttest::ReportLog log;
  Section(window, log);
  EXPECT_TRUE(log.Has("section:Summary"));
  EXPECT_TRUE(
      log.Has("text:The monitor has passed the certification according to the PelmCert "
              "specifications.\n\n"));
  // The gamut table shows each space's volume apart from its fitness.
  EXPECT_EQ(Cells(log), (std::vector<std::string>{"White Point",
                                                  "yes",
                                                  "Gray Balance",
                                                  "yes",
                                                  "Profile Quality",
                                                  "yes",
                                                  "Color space",
                                                  "Gamut volume (%)",
                                                  "Fit",
                                                  "MultiColor, HighBody",
                                                  "100",
                                                  "yes",
                                                  "Offset/Gravure Paper Type 1/2",
                                                  "100",
                                                  "yes",
                                                  "Offset on uncoated paper",
                                                  "100",
                                                  "yes",
                                                  "Newspaper Printing",
                                                  "100",
                                                  "yes",
                                                  "sRGB",
                                                  "100",
                                                  "yes",
                                                  "AdobeRGB",
                                                  "100",
                                                  "yes",
                                                  "ECI-RGB v2.0",
                                                  "100",
                                                  "yes"}));
  EXPECT_FALSE(log.Has("text:Why the monitor has not passed\n\n")) << "a display that passed";
  EXPECT_EQ(log.Count("drawtext:"), 4);
  ASSERT_GE(log.numbers.size(), 4u);
  EXPECT_EQ(log.numbers[1], 80) << "graphic height";
  EXPECT_EQ(log.calls.front(), "save");
  EXPECT_EQ(log.calls.back(), "restore");
  window->Delete();
}

// Mode 1: the chart's base name stands for the print conditions; the tone
// bar of quality 0.96 is 55.5 wide, of 0.85 149.1.
TEST_F(ResultSectionTest, Mode1HasFiveCalibrationRowsTheChartRowAndFiveBars) {
  auto* window = Open();
  window->UpdateCertMode(kFograCert);
  Perfect(window);
  window->GetTestMgr().SetOption("CustomGamutReference", "/some/where/My Paper.txt");
  for (const double quality : {96.0, 85.0}) {
    window->GetTestMgr().SetValue("ToneValuesQuality", quality);
    zttest::ReportLog log;
    Section(window, log);
    EXPECT_EQ(Cells(log), (std::vector<std::string>{"White Point",
                                                    "yes",
                                                    "Gray Balance",
                                                    "yes",
                                                    "Tone values",
                                                    "yes",
                                                    "Profile Quality",
                                                    "yes",
                                                    "Soft Proof Quality",
                                                    "yes",
                                                    "Color space",
                                                    "Gamut volume (%)",
                                                    "Fit",
                                                    "My Paper",
                                                    "100",
                                                    "yes",
                                                    "sRGB",
                                                    "100",
                                                    "yes",
                                                    "AdobeRGB",
                                                    "100",
                                                    "yes",
                                                    "ECI-RGB v2.0",
                                                    "100",
                                                    "yes"}));
    std::vector<std::string> labels;
    for (const std::string& c : log.Starting("drawtext:")) labels.push_back(c.substr(9, c.find(',') - 9));
    EXPECT_EQ(labels, (std::vector<std::string>{"Soft Proof Quality", "Profile Quality", "Tone values",
                                                "Gray Balance", "White Point"}));
    EXPECT_EQ(log.numbers[1], 100) << "graphic height";
    EXPECT_TRUE(
        log.Has("text:The monitor has passed the certification according to the FograCert "
                "specifications.\n\n"));
    // The third bar's deficit rectangle: FillRect(81, 43, width, 4).
    const double expected =
        quality == 96.0 ? 0.04 * 6.666666666666667 * 208 : ((0.15 * 100 / 3) + 66.66666666666667) / 100 * 208;
    bool found = false;
    for (size_t i = 0; i + 3 < log.numbers.size(); ++i) {
      if (log.numbers[i] == 81 && log.numbers[i + 1] == 43 && log.numbers[i + 3] == 4) {
        EXPECT_NEAR(log.numbers[i + 2], expected, 1e-9);
        EXPECT_NEAR(log.numbers[i + 2], quality == 96.0 ? 55.5 : 149.1, 0.05);
        found = true;
        break;
      }
    }
    EXPECT_TRUE(found) << quality;
  }
  window->Delete();
}

// The gamut rows show each space's volume and, apart from it, whether the
// display is fit for the space, saying why not: with the coverages of a
// real run (reference 92 %, sRGB 100 %, Adobe RGB 77 %, ECI-RGB 70 %) a
// display that passes the verification is fit for the reference and sRGB
// only (the others' gamut is too small), and one whose soft proof fails it
// (a largest difference of 9.6 against 4) is fit for none, whatever it
// covers, because it is not certified.
TEST_F(ResultSectionTest, Mode1GamutRowsFollowTheCoverageOnceTheVerificationPasses) {
  auto* window = Open();
  window->UpdateCertMode(kFograCert);
  Perfect(window);
  ZtDeviceTestMgr& m = window->GetTestMgr();
  m.SetOption("CustomGamutReference", "/charts/My Paper.txt");
  m.SetValue("ISOGamutVolume", 0.92);
  m.SetValue("sRGBGamutVolume", 1.0);
  m.SetValue("AdobeRGBGamutVolume", 0.77);
  m.SetValue("ECIRGBGamutVolume", 0.70);
  m.SetValue("ISOGamutdEAvg", 0.8);
  struct Case {
    double softproofMax;
    std::vector<std::string> gamutRows;
  };
  const Case cases[] = {
      {3.0,
       {"My Paper", "92", "yes", "sRGB", "100", "yes", "AdobeRGB", "77", "no: gamut too small",
        "ECI-RGB v2.0", "70", "no: gamut too small"}},
      {9.6,
       {"My Paper", "92", "no: not certified", "sRGB", "100", "no: not certified", "AdobeRGB", "77",
        "no: not certified", "ECI-RGB v2.0", "70", "no: not certified"}},
  };
  for (const Case& c : cases) {
    m.SetValue("SoftproofMaxdE", c.softproofMax);
    zttest::ReportLog log;
    Section(window, log);
    EXPECT_TRUE(
        log.Has("text:A display is fit for a color space when it passes the certification and its "
                "gamut holds enough of the space's volume (90 % of an RGB space).\n\n"));
    const std::vector<std::string> cells = Cells(log);
    ASSERT_EQ(cells.size(), 25u);
    EXPECT_EQ(cells[9], c.softproofMax < 4 ? "yes" : "no") << "Soft Proof Quality";
    EXPECT_EQ(std::vector<std::string>(cells.begin() + 13, cells.end()), c.gamutRows) << c.softproofMax;
  }
  window->Delete();
}

TEST_F(ResultSectionTest, AFailedDisplayShowsNoAndTheNotPassedSentence) {
  auto* window = Open();
  Perfect(window);
  window->GetTestMgr().SetValue("WhiteDeltaE", 1000.0);
  zttest::ReportLog log;
  Section(window, log);
  EXPECT_TRUE(
      log.Has("text:The monitor has not passed the certification according to the PelmCert "
              "specifications.\n\n"));
  EXPECT_EQ(Cells(log)[1], "no");
  // The page is told the same verdict by the grading after the run.
  window->CheckResults(nullptr);
  EXPECT_EQ(GradeOf(0), "0.00");
  window->Delete();
}

// A display that fails is told why: each criterion that failed with its
// figure against its limit, in the order of the calibration table, and the
// cause the figures show (the video card's lowered whites for the tone
// values, the soft proof's patches the display's gamut does not hold);
// below version 3 the gray balance fails on the tone values its grade
// counts, and says so although its own figures are within their limits.
TEST_F(ResultSectionTest, TheSummarySaysWhichCriteriaFailedAndWhy) {
  struct Case {
    int version;
    std::vector<std::string> reasons;
  };
  const Case cases[] = {
      {3,
       {"text:Tone values: 92.2 % of the tone values kept, at least 95 % asked: the calibration's video-card "
        "curves lower the white of the red, green and blue channels to 0.908, 0.924 and 0.952 of full "
        "output, "
        "which leaves fewer output levels for the 256 input levels.\n",
        "text:Soft Proof Quality: Maximum 9.6 dE2000 (limit 4.0), Primaries 9.6 dE2000 (limit 5.0); "
        "2 patches beyond the maximum of 4.0 lie outside the display's gamut, which cannot show them: C100 "
        "(9.6), C100 Y100 (6.4); 1 patch beyond the maximum of 4.0 lies within the display's gamut: M40 "
        "(4.5).\n"}},
      {2,
       {"text:Gray Balance: 705 of the 765 tone values kept (92.2 %), more than 720 (94.1 %) asked: the "
        "calibration's video-card curves lower the white of the red, green and blue channels to 0.908, 0.924 "
        "and 0.952 of full output, which leaves fewer output levels for the 256 input levels.\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    auto* window = Open(c.version);
    if (c.version >= 3) window->UpdateCertMode(kFograCert);
    Perfect(window);
    ZtDeviceTestMgr& m = window->GetTestMgr();
    m.SetValue("ToneValues", 705.0);
    m.SetValue("VideoCardWhiteRed", 0.908);
    m.SetValue("VideoCardWhiteGreen", 0.924);
    m.SetValue("VideoCardWhiteBlue", 0.952);
    m.SetValue("SoftproofMaxdE", 9.6);
    m.SetValue("SoftproofPrimaryMaxdE", 9.6);
    m.SetValue("SoftproofPatchLimit", 4.0);
    m.SetValue("SoftproofPatchesOutsideGamut", ZtString("C100 (9.6), C100 Y100 (6.4)"));
    m.SetValue("SoftproofPatchesInsideGamut", ZtString("M40 (4.5)"));
    zttest::ReportLog log;
    Section(window, log);
    const int heading = log.IndexOf("text:Why the monitor has not passed\n\n");
    ASSERT_GE(heading, 0) << log.All();
    EXPECT_EQ(log.calls[heading - 1], "option:Bold=1") << "a heading";
    std::vector<std::string> reasons;
    for (size_t i = static_cast<size_t>(heading) + 2; i < log.calls.size() && log.calls[i] != "text:\n"; ++i)
      reasons.push_back(log.calls[i]);
    EXPECT_EQ(reasons, c.reasons);
    window->Delete();
  }
}

TEST_F(ResultSectionTest, TheHtmlVerdictIsAParagraph) {
  auto* window = Open();
  Perfect(window);
  ZtHTMLWriter writer;
  writer.Begin();
  window->CheckResults(&writer);
  writer.End();
  const std::string page = writer.GetText().c_str();
  EXPECT_NE(page.find("The monitor has passed the certification according to the PelmCert specifications."),
            std::string::npos);
  window->Delete();
}

// The HTML summary as a browser and a screen reader take it: the section
// and the headings within it are heading elements, and the grades' chart
// names its grades in the order its bars stand, from the top (python3 reads
// the labels of the chart's SVG picture by their height).
TEST_F(ResultSectionTest, TheHtmlSummaryIsOutlinedAndItsChartNamesTheGradesInOrder) {
  ZT_REQUIRE_TOOL("python3");
  const char* barsByHeight = R"PY(
import sys, xml.etree.ElementTree as ET
ns = "{http://www.w3.org/2000/svg}"
texts = [(float(t.get("y")), t.text) for t in ET.parse(sys.argv[1]).getroot().iter(ns + "text")]
print(", ".join(text for y, text in sorted(texts)))
)PY";
  const struct {
    CertModes mode;
    const char* bars;
  } cases[] = {{kPelmCert, "White Point, Gray Balance, Profile Quality, Soft Proof Quality"},
               {kFograCert, "White Point, Gray Balance, Tone values, Profile Quality, Soft Proof Quality"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bars);
    auto* window = Open();
    window->UpdateCertMode(c.mode);
    Perfect(window);
    ZtHTMLWriter writer;
    writer.Begin();
    window->CheckResults(&writer);
    writer.End();
    window->Delete();
    const std::string page = zttest::Bytes(writer.GetText());
    const zttest::ToolResult outline =
        zttest::RunTool({"python3", "-c", zttest::kPageOutlineScript}, page, 60);
    EXPECT_EQ(outline.out, "lang=en\nh2 Summary\nh3 Calibration\nh3 Gamut Volume\nh3 Diagram\n");
    zttest::TempFolder folder;
    const zttest::ToolResult images =
        zttest::RunTool({"python3", "-c", zttest::kPageImagesScript, folder.Path("")}, page, 60);
    ASSERT_EQ(images.exitCode, 0) << images.out;
    EXPECT_EQ(images.out,
              std::string("img data:image/svg+xml alt=Diagram of the grades, a longer bar a lower "
                          "grade: ") +
                  c.bars + "\n");
    const zttest::ToolResult drawn =
        zttest::RunTool({"python3", "-c", barsByHeight, folder.Path("picture-1.svg")}, "", 60);
    EXPECT_EQ(drawn.out, std::string(c.bars) + "\n");
  }
}

// The PDF summary's headings stand on the page of what follows them
// wherever the summary falls: behind a report's first lines of any length,
// the chart's label "White Point" (its top bar's, the document's last
// "White") is on the "Diagram" heading's page, and the bold headings over
// the tables ("Calibration", "Gamut Volume") are never the last words of
// their page.
TEST_F(ResultSectionTest, TheSummarysHeadingsStandOnThePageOfWhatFollowsThem) {
  if (!zttest::HavePdfTools()) ZT_SKIP_WITHOUT_TOOL() << "qpdf and poppler-utils are needed";
  auto* window = Open();
  Perfect(window);
  const auto named = [](const char* text) {
    return [text](const zttest::PdfBox& w) { return w.text == text; };
  };
  for (int lines = 0; lines < 70; ++lines) {
    SCOPED_TRACE(lines);
    ZtPDFWriter writer;
    writer.Begin();
    for (int i = 0; i < lines; ++i) writer.Text(ZtString().printf("line %d\n", i));
    window->CheckResults(&writer);
    writer.End();
    const std::vector<zttest::PdfBox> words = zttest::PdfWords(zttest::Bytes(writer.GetText()));
    const auto heading = std::find_if(words.begin(), words.end(), named("Diagram"));
    const auto label = std::find_if(words.rbegin(), words.rend(), named("White"));
    ASSERT_NE(heading, words.end());
    ASSERT_NE(label, words.rend());
    EXPECT_EQ(heading->page, label->page);
    EXPECT_LT(heading->bottom, label->top);
    for (const char* bold : {"Calibration", "Gamut"}) {
      const auto at = std::find_if(words.begin(), words.end(), named(bold));
      ASSERT_NE(at, words.end()) << bold;
      EXPECT_TRUE(
          std::any_of(words.begin(), words.end(),
                      [&](const zttest::PdfBox& w) { return w.page == at->page && w.top > at->bottom; }))
          << bold << " is the last on page " << at->page;
    }
  }
  window->Delete();
}

TEST_F(ResultSectionTest, Version1HasNoRGBRowsAndNoModeName) {
  auto* window = Open(1);
  Perfect(window);
  zttest::ReportLog log;
  Section(window, log);
  EXPECT_TRUE(
      log.Has("text:The monitor has passed the certification according to the PELM AVEC "
              "specifications.\n\n"));
  const std::vector<std::string> cells = Cells(log);
  EXPECT_EQ(std::count(cells.begin(), cells.end(), "sRGB"), 0);
  EXPECT_TRUE(log.Has("text:Soft Proof\n"));
  window->Delete();
}

// --- The report frame -----------------------------------------------------------------------

class FrameTest : public GradingTest {};

TEST_F(FrameTest, TheTitleAndHeaderFollowTheReportModeAndVersion) {
  struct Case {
    int version;
    int reportMode;
    std::string title;
    std::string reportVersion;
    bool methodRow;
    bool newPage;
  };
  for (const Case& c : {Case{3, 1, "PELM Varnholm Report", "v2.0.0", true, false},
                        Case{3, 0, "PELM Varnholm Summary", "v2.0.0", true, false},
                        Case{2, 1, "PELM Varnholm Report", "v1.3.1", false, true}}) {
    auto* window = Open(c.version);
    Perfect(window);
    window->SetReportMode(c.reportMode);
    zttest::ReportLog log;
    window->BeginReport(log);
    EXPECT_TRUE(log.Has("option:Title=" + c.title)) << c.version;
    EXPECT_TRUE(log.Has("option:Bookmarks=1"));
    const std::string kind = c.reportMode == 1 ? "Report" : "Summary";
    EXPECT_TRUE(log.Has("cell:" + c.reportVersion)) << c.version;
    EXPECT_EQ(log.Has("cell:Evaluation method: "), c.methodRow) << c.version;
    EXPECT_EQ(log.Has("page:-1"), c.newPage) << c.version;
    EXPECT_TRUE(log.Has("cell:Monitor-Name: "));
    EXPECT_TRUE(log.Has("cell:Created: "));
    EXPECT_LT(log.IndexOf("section:Basics"), log.IndexOf("section:Summary"));
    window->Delete();
  }
}

// The page header names the report as its title does: the title is the
// one name of the report.
// The report names the language its texts are translated into, which the
// HTML report gives its page (lang).
TEST_F(FrameTest, TheReportNamesTheLanguageOfItsTexts) {
  const int before = ZtLanguage::Instance()->GetLanguage();
  for (const auto& [language, code] : {std::pair{0, "en"}, std::pair{1, "de"}, std::pair{9, "ja"},
                                       std::pair{ZtLanguage::GetTestLanguage(), "en"}}) {
    SCOPED_TRACE(code);
    ZtLanguage::Instance()->SetLanguage(language);
    auto* window = Open();
    Perfect(window);
    zttest::ReportLog log;
    window->BeginReport(log);
    EXPECT_TRUE(log.Has(std::string("option:Language=") + code)) << log.All();
    ZtHTMLWriter page;
    window->BeginReport(page);
    EXPECT_NE(zttest::Bytes(page.GetText()).find(std::string("<html lang=\"") + code + "\">"),
              std::string::npos);
    window->Delete();
  }
  ZtLanguage::Instance()->SetLanguage(before);
}

TEST_F(FrameTest, EveryPageGetsTheHeaderAndARuleOf500) {
  auto* window = Open();
  zttest::ReportLog log;
  log.SetOption("Title", "PELM Varnholm Summary");
  log.calls.clear();
  window->OnPageBegin(&log, 3);
  EXPECT_TRUE(log.Has("option:Color=RGB  0 0 0"));
  EXPECT_TRUE(log.Has("text:PELM Varnholm Summary " +
                      std::string(ZtDate(2009, 10, 23, 14, 5, 33).GetDayString().c_str())))
      << log.All();
  EXPECT_TRUE(log.Has("text:Page 3\n"));
  EXPECT_EQ(log.numbers[0], 500);
  EXPECT_EQ(log.numbers[1], 30);
  EXPECT_TRUE(log.Has("line:500,30"));
  EXPECT_EQ(log.calls.front(), "save");
  EXPECT_EQ(log.calls.back(), "restore");
  window->Delete();
}

TEST_F(FrameTest, AnUnreadableProfileStopsTheHeaderWithTheReadersError) {
  auto* window = Open();
  zttest::AssignDamagedProfile(0, host.Home().Path("bad.icc"), "not a profile");
  window->InitTrafos(0);
  zttest::ReportLog log;
  const ZtError error = zttest::ErrorOf([&] { window->ReportHeader(log); });
  EXPECT_NE(error.GetErr(), 0u);
  window->Delete();
}

// --- Whole runs and saved reports -----------------------------------------------------------

class EvalRunTest : public DisplayEvalTest {
 protected:
  template <class W = ZtAppDisplayEvalWindow>
  W* Measured(int mode) {
    auto* window = Open<W>();
    Send(window, ZtMntrTestMethod, mode);
    host.ClearSent();
    Send(window, ZtMntrTestAnalyze);
    RunToEnd(window);
    return window;
  }
  std::string SavePdf(ZtAppDisplayEvalWindow* window, long cmd, const std::string& name) {
    const std::string path = host.Home().Path(name);
    AnswerSaveWith(path);
    Send(window, cmd);
    return zttest::ReadFile(path);
  }
  static int Occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
};

TEST_F(EvalRunTest, ARunInEachModeEndsWithFourteenGradesAndTheInformationBox) {
  for (const int mode : {0, 1}) {
    auto* window = Measured(mode);
    EXPECT_EQ(window->GetPhase(), 0);
    // The run grades once; the log's short report sends no grades.
    EXPECT_EQ(Grades().size(), 14u) << mode;
    EXPECT_EQ(LastItems(), (std::vector<long>{10, 0, 1, 2, 3, 8, 7, 6, 5, 4, 11, 12, 13, 15})) << mode;
    EXPECT_EQ(CompletionBoxes(), 1) << mode;
    EXPECT_EQ(DataOf(ZtMntrTestProgress).back(), 1000);
    EXPECT_EQ(Enabled(ZtMntrTestSave).back(), "1");
    EXPECT_FALSE(Sent(ZtMntrTestReportHtml).empty());
    // The simulated sRGB display is an ideal one: white, gray and profile
    // pass; its white, D65, lies a little off the 6500 K daylight white
    // (x 0.3127 y 0.3290 against x 0.3128 y 0.3292).
    EXPECT_GE(std::atof(GradeOf(10).c_str()), 0.99) << mode;
    window->Delete();
  }
}

// The page shows one verdict a run: the log's short report is written
// before the run's tests have their figures, so its grading would show and
// tell a verdict on figures the run has not measured. Saving a report
// later changes no figure and sends none again.
TEST_F(EvalRunTest, ARunShowsOneVerdictWithItsOwnFiguresAndASaveSendsNoneAgain) {
  for (const int mode : {0, 1}) {
    auto* window = Measured(mode);
    const auto reasons = Sent(ZtMntrTestVerdictReasons);
    ASSERT_EQ(reasons.size(), 1u) << mode;
    EXPECT_EQ(Grades().size(), 14u) << mode;
    // What the page shows is what the run measured: grading again now
    // gives the same reasons.
    host.ClearSent();
    window->CheckResults(nullptr);
    ASSERT_EQ(Sent(ZtMntrTestVerdictReasons).size(), 1u);
    EXPECT_EQ(Sent(ZtMntrTestVerdictReasons)[0].text, reasons[0].text) << mode;
    host.ClearSent();
    const std::string pdf = SavePdf(window, ZtMntrTestSave, "verdict" + std::to_string(mode) + ".pdf");
    EXPECT_FALSE(pdf.empty()) << mode;
    EXPECT_TRUE(Sent(ZtMntrTestVerdictReasons).empty()) << mode;
    EXPECT_TRUE(Grades().empty()) << mode;
    window->Delete();
  }
}

TEST_F(EvalRunTest, TheGuideVariantShowsNoInformationBox) {
  auto* window = Measured<ZtAppDisplayEval4MCGuideWindow>(0);
  EXPECT_EQ(LastItems(), (std::vector<long>{10, 0, 1, 2, 3, 8, 7, 6, 5, 4, 11, 12, 13, 15}));
  EXPECT_EQ(CompletionBoxes(), 0);
  // Alerts still pass.
  window->CallUI(ZtMessage(ZtAlertBox, window->GetRefID(), 0, "alert"));
  EXPECT_EQ(Sent(ZtAlertBox).size(), 1u);
  window->Delete();
}

// In the guide a report's save is told each time, the same words twice
// included: the line is emptied (which is told nothing) before the save is
// said, so that the line changes and a screen reader hears it. Saved, then
// kept twice (the host answers No to replacing it).
TEST_F(EvalRunTest, TheGuideVariantTellsEverySaveOfAReport) {
  auto* window = Measured<ZtAppDisplayEval4MCGuideWindow>(0);
  const char* const expected[] = {"The report was saved as", "The report was not saved",
                                  "The report was not saved"};
  for (const char* words : expected) {
    host.ClearSent();
    EXPECT_FALSE(SavePdf(window, ZtMntrTestSave, "again.pdf").empty()) << words;
    const auto said = Sent(ZtInfoBox);
    ASSERT_GE(said.size(), 2u) << words;
    EXPECT_EQ(said[said.size() - 2].text, "") << words;
    EXPECT_EQ(said.back().text.rfind(words, 0), 0u) << said.back().text;
    EXPECT_NE(said.back().text.find("again.pdf"), std::string::npos) << said.back().text;
  }
  window->Delete();
}

// In the guide the uniformity's result is said once the measuring window
// closed: the page's line is its last word, not the measuring window's
// "Measuring device connected!".
TEST_F(DisplayEvalTest, TheGuideVariantSaysTheUniformitysResult) {
  auto* window = Open<ZtAppDisplayEval4MCGuideWindow>();
  Send(window, ZtMntrTestMethod, 0);
  Send(window, ZtMntrTestUniformityCheck);
  ASSERT_NE(window->GetUniformityWindow(), nullptr);
  host.ClearSent();
  MeasureUniformity(window);
  EXPECT_EQ(window->GetUniformityWindow(), nullptr);
  const auto said = Sent(ZtInfoBox);
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said.back().target, window->GetRefID());
  EXPECT_EQ(
      said.back().text.rfind("Uniformity measured at 9 places. The luminance differs from the centre's", 0),
      0u)
      << said.back().text;
  window->Delete();
}

// The guide's T-AVEC page: Uniformity clicked again while its window is
// open brings that window forward; the run goes on to one whole set of
// readings, which the result is said of.
TEST_F(DisplayEvalTest, TheGuidesUniformityAskedAgainBringsItsOpenWindowForward) {
  auto* window = Open<ZtAppDisplayEval4MCGuideWindow>();
  Send(window, ZtMntrTestMethod, 0);
  Send(window, ZtMntrTestUniformityCheck);
  ExpectAskingAgainKeepsTheOpenWindow(window, 0, "0");
  MeasureUniformity(window);
  EXPECT_EQ(window->GetUniformityWindow(), nullptr);
  EXPECT_EQ(window->GetUniformityColors().Width(), 9 * 3);
  ASSERT_FALSE(Sent(ZtInfoBox).empty());
  EXPECT_EQ(Sent(ZtInfoBox).back().text.rfind("Uniformity measured at 9 places.", 0), 0u);
  window->Delete();
}

// An instrument without uniformity measurements gets the GUI's full-screen
// measuring control at the start of a run.
TEST_F(EvalRunTest, AnEizoSwingRunTellsTheGuiAtTheStart) {
  auto* window = Open<NamedInstrumentWindow>();
  window->name = "eizo-SWING";
  Send(window, ZtMntrTestAnalyze);
  Beat();
  bool told = false;
  for (const auto& m : Sent(ZtEnableControl)) {
    if (m.data != ZtOpenFullMoniMeasure) continue;
    told = true;
    EXPECT_EQ(m.text, "0");
    EXPECT_EQ(m.data2, window->GetRefID());
  }
  EXPECT_TRUE(told);
  RunToEnd(window);
  window->Delete();
}

// A chart that has gone stops the run: idle, stopped, "Error-Stopped.",
// progress 0, and the error reaches the caller.
TEST_F(EvalRunTest, AnErrorStopsTheRun) {
  auto* window = Open();
  window->GetTestMgr().SetOption("CustomGamutReference", host.Home().Path("gone.txt").c_str());
  Send(window, ZtMntrTestAnalyze);
  host.ClearSent();
  ZtError error;
  for (int i = 0; i < 2000 && window->GetPhase() != 0 && error.GetErr() == 0; ++i)
    error = zttest::ErrorOf([&] { Beat(); });
  EXPECT_NE(error.GetErr(), 0u);
  EXPECT_EQ(window->GetPhase(), 0);
  EXPECT_EQ(DataOf(ZtMntrTestStatus), (std::vector<long>{0}));
  ASSERT_FALSE(Sent(ZtAddLog).empty());
  EXPECT_EQ(Sent(ZtAddLog).back().text, "Error-Stopped.\n");
  EXPECT_EQ(DataOf(ZtMntrTestProgress).back(), 0);
  window->Delete();
}

// The saved full and short reports pass qpdf; every page after the title
// page carries the page header (the writer's Begin asks for none); the
// summary with the verdict and the labels comes first, the test sections
// follow in list order; pdfinfo shows the title, qpdf the outline, and
// pdfimages the verdict picture.
TEST_F(EvalRunTest, SavedReportsPassTheOutsideChecks) {
  if (!zttest::HavePdfTools() || !zttest::HaveTool("pdfimages"))
    ZT_SKIP_WITHOUT_TOOL() << "qpdf and poppler-utils are not installed";
  // The verdict picture needs the TIFF module, which the application loads.
  if (ZtModuleMgr::Instance()->FindEntry("PixMapTiff") < 0)
    ZtPixMapTiff::RegisterModule(&ZtModuleMgr::RegisterObjectFunc);
  for (const int mode : {0, 1}) {
    auto* window = Measured(mode);
    const std::string modeName = mode == 0 ? "PelmCert" : "FograCert";
    for (const long cmd : {ZtMntrTestSave, ZtMntrTestSaveShortReport}) {
      window->SetReportMode(cmd == ZtMntrTestSave ? 1 : 0);
      zttest::ReportLog log;
      window->GenerateReport(log);
      const std::string pdf =
          SavePdf(window, cmd, "report" + std::to_string(mode) + std::to_string(cmd) + ".pdf");
      ASSERT_FALSE(pdf.empty()) << mode << " " << cmd;
      const zttest::ToolResult check = zttest::QpdfCheck(pdf);
      EXPECT_EQ(check.exitCode, 0) << check.out;

      const std::string info = zttest::PdfInfo(pdf).out;
      EXPECT_NE(zttest::PdfFonts(pdf).out.find(" Type 1 "), std::string::npos);
      const std::string title = cmd == ZtMntrTestSave ? "PELM Varnholm Report" : "PELM Varnholm Summary";
      const size_t titleAt = info.find("Title:");
      ASSERT_NE(titleAt, std::string::npos);
      EXPECT_EQ(info.substr(titleAt, info.find('\n', titleAt) - titleAt).find(title) != std::string::npos,
                true)
          << info;
      const size_t pagesAt = info.find("Pages:");
      ASSERT_NE(pagesAt, std::string::npos);
      const int pages = std::atoi(info.c_str() + pagesAt + 6);
      ASSERT_GE(pages, 2);

      const std::string text = zttest::PdfToText(pdf).out;
      EXPECT_EQ(Occurrences(text, title), pages - 1) << "the page headers name the report as its title";
      const std::string day = ZtDate(2009, 10, 23, 14, 5, 33).GetDayString().c_str();
      EXPECT_GE(Occurrences(text, day), pages - 1);
      for (int p = 2; p <= pages; ++p)
        EXPECT_NE(text.find("Page " + std::to_string(p)), std::string::npos) << p;
      EXPECT_NE(text.find("passed the"), std::string::npos);
      EXPECT_NE(text.find(modeName + "\n"), std::string::npos) << "the evaluation method and the verdict";
      size_t at = 0;
      std::vector<std::string> order = {"Summary",         "Calibration",  "White Point", "Gray Balance",
                                        "Profile Quality", "Gamut Volume", "sRGB",        "AdobeRGB",
                                        "ECI-RGB",         "Diagram"};
      for (const std::string& s : log.Starting("section:"))
        if (s != "section:Basics" && s != "section:Summary") order.push_back(s.substr(8));
      for (const std::string& label : order) {
        const size_t found = text.find(label, at);
        EXPECT_NE(found, std::string::npos) << label << " mode " << mode << " after " << at;
        if (found != std::string::npos) at = found;
      }
      const zttest::ToolResult outline = zttest::RunOnPdf("qpdf", {"--json=2", "--json-key=outlines"}, pdf);
      EXPECT_NE(outline.out.find("Summary"), std::string::npos) << "the outline holds the sections";
      const zttest::ToolResult images = zttest::RunOnPdf("pdfimages", {"-list"}, pdf);
      EXPECT_NE(images.out.find("48    48"), std::string::npos) << images.out;
    }
    window->Delete();
  }
}

// Test writes a whole report for the ideal display and leaves the manager
// with the display's own transforms.
TEST_F(EvalRunTest, TheIdealDisplayReportIsComplete) {
  auto* window = Open();
  zttest::ReportLog log;
  window->Test(log);
  EXPECT_TRUE(log.Has("section:Summary"));
  EXPECT_TRUE(
      log.Has("text:The monitor has passed the certification according to the PelmCert "
              "specifications.\n\n"))
      << log.All();
  EXPECT_GT(log.Count("section:"), 3);
  EXPECT_FALSE(PrintsInvalidNumber(log.All()));
  ASSERT_NE(window->GetTestMgr().GetDev2CIETrafo(), nullptr);
  // The display's transforms work again: a run can follow.
  host.ClearSent();
  Send(window, ZtMntrTestAnalyze);
  RunToEnd(window);
  EXPECT_EQ(LastItems().size(), 14u);
  EXPECT_EQ(CompletionBoxes(), 1);
  window->Delete();
}

}  // namespace ztappdisplayevalwindow_test
