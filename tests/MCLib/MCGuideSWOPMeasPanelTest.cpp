/*
 * Tests the control strip page from its shipped data to the finished report. The fixture puts the
 * strip file into a temporary resources folder; the reference profile is added separately, because
 * loading the strip fails without it. A measured strip comes from loading it, starting the
 * measurement and delivering heartbeats, after which the tests read the values or send a save
 * message with a path. Here lcms2 is the independent reference for the strip's Lab values and the
 * CIEDE2000 figures. Dialogs are answered from a callback on the recorded messages, and a
 * recording opener counts the reports that would be opened.
 */
#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "MCLib/MCGuideMeasPanel.h"
#include "MCProfilePagesRig.h"
#include "ZtAppClasses/ZtCommObject.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtData/ZtDate.h"
#include "ZtDocWriters/ZtTextWriter.h"
#include "ZtICC/ZtICCLcmsChecks.h"
#include "support/ZtLcmsTrafo.h"
#include "support/ZtPdfTools.h"
#include "support/ZtRecordingOpener.h"
#include "support/ZtTestKit.h"

namespace mcguideswopmeaspanel_test {

namespace fs = std::filesystem;

// The fixture's constructor uses this profile for the display, so each test here depends on it,
// while the TR006 data serves just the comparison with the shipped strip.
constexpr const char* kFreeSRGB = "/usr/share/color/icc/sRGB.icc";
constexpr const char* kTR006 = "/usr/share/color/icc/TR006.ti3";

using Page = MCGuideSWOPMeasPanel;

// A text writer that also keeps every coloured cell.
class CellRecorder : public ZtTextWriter {
 public:
  struct Cell {
    std::string text;
    ZtVector colour;
  };
  // Keeps the text and the cell's colour, then hands the call on so that the report is still
  // written as usual.
  void ColoredTableCell(const ZtString& text, const ZtVector& textColor, const ZtVector& cellColor) override {
    cells.push_back({text.c_str(), cellColor});
    ZtTextWriter::ColoredTableCell(text, textColor, cellColor);
  }
  std::vector<Cell> cells;
};

// The page with measured values set by the test.
class SetPage : public MCGuideSWOPMeasPanel {
 public:
  using MCGuideSWOPMeasPanel::MCGuideSWOPMeasPanel;
  void SetMeasured(const ZtMatrix& xyz, const ZtVector& white) {
    mMeasuredValues = xyz;
    mMeasuredWhite = white;
  }
};

// Sets up the device, the display profile and a resources folder with the strip but without its
// reference profile, so a test can check the failing load first.
class MCGuideSWOPMeasPanelTest : public mcprofilepages_test::ProfilePagesRig {
 protected:
  // The folder belongs to the base class and so exists before mResources is built from it. The
  // directory itself is made before the copy, which would otherwise fail.
  MCGuideSWOPMeasPanelTest() : mResources("ZT_RESOURCES_DIR", folder.Path("resources")) {
    zttest::GuideHost::UseDevice("Virtual Device");
    UseDisplayProfile(kFreeSRGB);
    fs::create_directories(folder.Path("resources"));
    fs::copy_file(fs::path(zttest::GuideHost::ShippedResources()) / Page::kStripFile,
                  folder.Path(std::string("resources/") + Page::kStripFile));
  }
  // The reference profile the build made beside the stage's strip.
  void InstallStripProfile() {
    // copy_file throws when the target exists, so this may run once per test; MeasuredStrip
    // already calls it.
    fs::copy_file(ZT_STRIP_PROFILE, folder.Path(std::string("resources/") + Page::kProfileFile));
  }
  // The guide's type is set before the page is built on it. The template parameter lets a test
  // show a class derived from the page.
  template <class P = Page>
  P& Show() {
    guide->SetGuideType(MCGuideHvPro);
    P& page = Add(new P(*guide, guide->GetRefID()));
    page.Activate();
    return page;
  }
  void Beat(int count = 1) {
    for (int i = 0; i < count; ++i) zttest::GuideHost::Deliver(ZtHeartbeat, 0);
  }
  // Gives the code of a ZtError, or 0 when the message went through. Other exceptions pass on and
  // fail the test.
  long ErrorOf(long cmd, long data, const std::string& text, long data2 = 0) {
    try {
      Send(cmd, data, text, data2);
    } catch (const ZtError& e) {
      return static_cast<long>(e.GetErr());
    }
    return 0;
  }
  // The strip measured on the simulated display.
  Page& MeasuredStrip() {
    InstallStripProfile();
    Page& page = Show();
    Send(MCMeasureChartLoad, 0, Page::kStripRequest);
    Send(MCMeasureStartStop);
    // The measurement advances by heartbeats, and one more is delivered than the strip has
    // patches.
    Beat(Page::kStripPatches + 1);
    return page;
  }

  zttest::ScopedEnv mResources;
};

// The shipped strip holds TR006's Lab at its CMYK values, the roles'
// patches where the evaluation looks for them.
TEST_F(MCGuideSWOPMeasPanelTest, TheShippedStripHoldsTR006sValuesInRoleOrder) {
  const std::string shipped =
      zttest::ReadFile((fs::path(zttest::GuideHost::ShippedResources()) / Page::kStripFile).string());
  cmsHANDLE ours = cmsIT8LoadFromMem(nullptr, shipped.data(), static_cast<cmsUInt32Number>(shipped.size()));
  cmsHANDLE source = cmsIT8LoadFromFile(nullptr, kTR006);
  ASSERT_TRUE(ours && source);
  ASSERT_EQ(cmsIT8GetPropertyDbl(ours, "NUMBER_OF_SETS"), 54.0);
  const int sourceSets = static_cast<int>(cmsIT8GetPropertyDbl(source, "NUMBER_OF_SETS"));
  const char* device[4] = {"CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K"};
  // Columns are found by name in each file, so the two may order them differently.
  const auto cmyk = [&](cmsHANDLE h, int set) {
    std::array<double, 4> v{};
    for (int c = 0; c < 4; ++c) v[c] = cmsIT8GetDataRowColDbl(h, set, cmsIT8FindDataFormat(h, device[c]));
    return v;
  };
  for (int i = 0; i < 54; ++i) {
    int found = -1;
    // The four values are compared exactly, which works when both files give the same numbers. The
    // search stops at the first match, and -1 means that the source has no such patch.
    for (int j = 0; j < sourceSets && found < 0; ++j) found = cmyk(source, j) == cmyk(ours, i) ? j : -1;
    ASSERT_GE(found, 0) << i;
    for (const char* f : {"LAB_L", "LAB_A", "LAB_B"}) {
      EXPECT_DOUBLE_EQ(cmsIT8GetDataRowColDbl(ours, i, cmsIT8FindDataFormat(ours, f)),
                       cmsIT8GetDataRowColDbl(source, found, cmsIT8FindDataFormat(source, f)));
    }
  }
  struct Role {
    int patch;
    std::array<double, 4> cmyk;
  };
  // Patch numbers count from 0: the solid inks are at 2, 10, 18 and 52, the unprinted paper at 39
  // and the gray of 50, 40, 40 at 47. Reordering the strip file would make the evaluation judge
  // the wrong patches.
  for (const Role& r : {Role{2, {100, 0, 0, 0}}, Role{10, {0, 100, 0, 0}}, Role{18, {0, 0, 100, 0}},
                        Role{52, {0, 0, 0, 100}}, Role{39, {0, 0, 0, 0}}, Role{47, {50, 40, 40, 0}}}) {
    EXPECT_EQ(cmyk(ours, r.patch), r.cmyk) << r.patch;
  }
  cmsIT8Free(ours);
  cmsIT8Free(source);
}

// The reference profile the build made is a CMYK table that lcms2 reads,
// every tag of it and those its class (a device link) needs, giving the
// strip's own Lab at its CMYK values.
TEST_F(MCGuideSWOPMeasPanelTest, TheBuiltReferenceProfileGivesTheStripsLab) {
  // The page looks for the profile under this fixed name, so the build's output has to carry it.
  EXPECT_EQ(fs::path(ZT_STRIP_PROFILE).filename(), Page::kProfileFile);
  EXPECT_EQ(zticc_test::LcmsTagProblems(ZT_STRIP_PROFILE), "");
  EXPECT_EQ(zticc_test::MissingRequiredTags(ZT_STRIP_PROFILE), "");
  zttest::LcmsProfilePtr profile = zttest::OpenLcmsProfile(ZT_STRIP_PROFILE);
  ASSERT_TRUE(profile);
  EXPECT_EQ(cmsGetColorSpace(profile.get()), cmsSigCmykData);
  EXPECT_EQ(cmsGetPCS(profile.get()), cmsSigLabData);
  // A device link holds its own output side, so no second profile is given. Without optimization
  // lcms2 evaluates the profile's own table and not a resampled one, whose error would count
  // against the 0.01 below.
  cmsHTRANSFORM lab = cmsCreateTransform(profile.get(), TYPE_CMYK_DBL, nullptr, TYPE_Lab_DBL,
                                         INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE);
  ASSERT_TRUE(lab);
  const std::string shipped =
      zttest::ReadFile((fs::path(zttest::GuideHost::ShippedResources()) / Page::kStripFile).string());
  cmsHANDLE strip = cmsIT8LoadFromMem(nullptr, shipped.data(), static_cast<cmsUInt32Number>(shipped.size()));
  ASSERT_TRUE(strip);
  const auto value = [&](int set, const char* field) {
    return cmsIT8GetDataRowColDbl(strip, set, cmsIT8FindDataFormat(strip, field));
  };
  for (int i = 0; i < Page::kStripPatches; ++i) {
    const double cmyk[4] = {value(i, "CMYK_C"), value(i, "CMYK_M"), value(i, "CMYK_Y"), value(i, "CMYK_K")};
    cmsCIELab out;
    cmsDoTransform(lab, cmyk, &out, 1);
    const cmsCIELab reference{value(i, "LAB_L"), value(i, "LAB_A"), value(i, "LAB_B")};
    EXPECT_LT(cmsCIE2000DeltaE(&out, &reference, 1, 1, 1), 0.01) << "patch " << i;
  }
  cmsIT8Free(strip);
  cmsDeleteTransform(lab);
}

TEST_F(MCGuideSWOPMeasPanelTest, TheStripNeedsItsReferenceProfile) {
  Page& page = Show();
  EXPECT_EQ(ErrorOf(MCMeasureChartLoad, 0, Page::kStripRequest), ZtErr::NotFound);
  // The failed load has still switched the page to strip mode, but left no display values.
  EXPECT_TRUE(page.IsControlStripMode());
  EXPECT_EQ(page.GetDisplayValues().Width(), 0);
  InstallStripProfile();
  // The same page loads the strip once the profile is there; the earlier failure doesn't stick.
  Send(MCMeasureChartLoad, 0, Page::kStripRequest);
  EXPECT_EQ(page.GetChartDeviceValues().Width(), 54);
  EXPECT_EQ(page.GetChartDeviceValues().GetType(), ZtSpace::CMYK);
  EXPECT_EQ(page.GetDisplayValues().GetType(), ZtSpace::RGB);
}

// CIEDE2000 of each patch as lcms2 computes it from the strip's Lab and the
// measured XYZ relative to the measured white.
TEST_F(MCGuideSWOPMeasPanelTest, TheDifferencesAreCIEDE2000RelativeToTheMeasuredWhite) {
  Page& page = MeasuredStrip();
  const ZtVector differences = page.Differences();
  const ZtVector white = page.GetMeasuredWhite();
  const cmsCIEXYZ whiteXYZ{white[0], white[1], white[2]};
  for (int i = 0; i < 54; ++i) {
    const ZtMatrix& xyz = page.GetMeasuredValues();
    // The matrix has X, Y and Z as its rows and one column per patch.
    const cmsCIEXYZ measured{xyz.Value(0, i), xyz.Value(1, i), xyz.Value(2, i)};
    cmsCIELab lab;
    // With the measured white as the white point, a patch that measures like the white gets Lab
    // 100, 0, 0, however bright the display is.
    cmsXYZ2Lab(&whiteXYZ, &lab, &measured);
    const ZtMatrix& reference = page.GetChartColorValues();
    const cmsCIELab ref{reference.Value(0, i), reference.Value(1, i), reference.Value(2, i)};
    EXPECT_NEAR(differences[i], cmsCIE2000DeltaE(&ref, &lab, 1, 1, 1), 1e-3) << i;
  }
}

TEST_F(MCGuideSWOPMeasPanelTest, TolerancesPassAtTheirLimit) {
  struct Case {
    int test;
    double figure;
    bool passes;
  };
  // The limits themselves pass: 2.0 for the average, 7.0 for the solids and overprints, 3.0 for
  // the paper white. Just above the limit fails, as 2.05, 7.1 and 3.01 for the gray show.
  for (const Case& c : {Case{0, 2.0, true}, Case{0, 2.05, false}, Case{1, 7.0, true}, Case{1, 7.1, false},
                        Case{2, 3.0, true}, Case{3, 3.01, false}}) {
    // The conditional yields the chosen field itself, so the assignment after it sets one figure.
    // The share, which test 4 judges, is held at 100.
    MCGuideSWOPMeasPanel::Figures f;
    (c.test == 0 ? f.average : c.test == 1 ? f.solidOverprint : c.test == 2 ? f.paperWhite : f.gray) = c.figure;
    f.share = 100;
    EXPECT_EQ(MCGuideSWOPMeasPanel::Passes(c.test, f), c.passes) << c.test << " " << c.figure;
  }
  // 52 of 54 below 6.0 are 96 percent, 51 only 94.
  for (int below : {52, 51}) {
    ZtVector d(54);
    // Values of 1.0 and 8.0 lie clearly on either side of 6.0. 52 / 54 is 96.3 and 51 / 54 is
    // 94.4, which the cast below cuts to 96 and 94, and the pass mark lies between them.
    for (int i = 0; i < 54; ++i) d[i] = i < below ? 1.0 : 8.0;
    const auto f = MCGuideSWOPMeasPanel::Evaluate(d);
    EXPECT_EQ(static_cast<int>(f.share), below == 52 ? 96 : 94);
    EXPECT_EQ(MCGuideSWOPMeasPanel::Passes(4, f), below == 52);
  }
}

TEST_F(MCGuideSWOPMeasPanelTest, ADifferenceOf30GetsABlackCell) {
  Page& page = MeasuredStrip();
  ZtVector d(54);
  d[0] = 30.0;
  d[1] = 0.0;
  d[2] = 12.0;
  auto* writer = new CellRecorder;
  page.WriteReport(*writer, d);
  // The cells belong to the writer, so they are copied before it is deleted.
  const std::vector<CellRecorder::Cell> cells = writer->cells;
  writer->Delete();
  std::vector<CellRecorder::Cell> shades;
  for (const auto& c : cells) {
    // Cells are picked by their text, padded to five characters, and the first three found must be
    // the first three patches in order.
    if (c.text == " 30.0" || c.text == "  0.0" || c.text == " 12.0") shades.push_back(c);
  }
  ASSERT_GE(shades.size(), 3u);
  // The shades fit 255 less ten times the difference, held at 0: a difference of 12 gives 255 -
  // 120 = 135, and 30 would give -45 and so is black.
  EXPECT_EQ(shades[0].colour[0], 0.0);
  EXPECT_EQ(shades[1].colour[0], 255.0);
  EXPECT_EQ(shades[2].colour[0], 135.0);
}

TEST_F(MCGuideSWOPMeasPanelTest, AStripNot54WideRaises28) {
  Page& page = MeasuredStrip();
  // With -2 the text is the chart itself and not a name. Its single RGB patch replaces the
  // measured strip while strip mode stays on, so the save meets a width other than 54.
  Send(MCMeasureChartLoad, -2, "CGATS.17\nBEGIN_DATA_FORMAT\nRGB_R RGB_G RGB_B\nEND_DATA_FORMAT\n"
                               "NUMBER_OF_SETS 1\nBEGIN_DATA\n1 2 3\nEND_DATA\n");
  EXPECT_TRUE(page.IsControlStripMode());
  EXPECT_EQ(ErrorOf(MCMeasureChartSave, 0, folder.Path("r.txt")), ZtErr::IllegalMeasurementData);
  // The width has to be checked before the output is opened, or an empty file would be left
  // behind.
  EXPECT_FALSE(fs::exists(folder.Path("r.txt")));
}

// Asked where to save, the report proposes the dated name every report
// gets (the date's month, day, hour and minute with their leading zeros);
// it is written where the answer says and opened, and without an answer
// nothing is written.
TEST_F(MCGuideSWOPMeasPanelTest, TheSaveDialogProposesTheDatedReportName) {
  // A fixed clock makes the proposed name predictable; the 5 seconds don't appear in it.
  const zttest::ScopedDateSource date([] { return ZtDate(2026, 1, 2, 3, 4, 5); });
  const zttest::RecordingOpener opener(mHost.Home());
  MeasuredStrip();
  const std::string chosen = folder.Path("Report-20260102-03-04.pdf");
  // The unanswered round comes first, since the check that no file was written would fail once the
  // other round had made it.
  for (const std::string& answer : {std::string(), chosen}) {
    // The reply goes out while the dialog's message is being handled, to the object whose number
    // that message carries in data. In the unanswered round nothing is sent back.
    mHost.Devices().Gui().onMessage = [answer](const Message& m) {
      if (m.cmd == ZtSaveFileDialog && !answer.empty())
        ZtCommObject::ProcessObjectList(ZtMessage(ZtAnswer, m.data, 1, ZtString(answer.c_str())));
    };
    mHost.ClearSent();
    // A path that ends in a slash names no file, which makes the page ask for one.
    Send(MCMeasureChartSave, 0, folder.Path("") + "/");
    const std::vector<Message> asked = SentOf(ZtSaveFileDialog);
    ASSERT_EQ(asked.size(), 1u);
    // Tabs part the title, the proposed name and the list of file types.
    EXPECT_EQ(asked[0].text,
              "Select a file\tReport-20260102-03-04.pdf\t"
              "PDF Files (*.pdf)|*.pdf|HTML Files (*.html)|*.html|Text Files (*.txt)|*.txt");
    EXPECT_EQ(fs::exists(chosen), !answer.empty()) << answer;
    EXPECT_EQ(opener.Launches().size(), answer.empty() ? 0u : 1u) << answer;
  }
  EXPECT_EQ(zttest::ReadFile(chosen).rfind("%PDF-", 0), 0u);
}

// A report saved before is replaced only after a yes to the one question,
// No the default: a No, or a box closed without an answer, keeps the
// earlier file byte for byte, opens nothing and says so; a yes writes the
// report and the line names the file written.
TEST_F(MCGuideSWOPMeasPanelTest, AnExistingReportIsReplacedOnlyAfterAYes) {
  const zttest::RecordingOpener opener(mHost.Home());
  MeasuredStrip();
  const std::string path = folder.Path("report.txt");
  size_t opened = 0;
  // -1 stands for a box closed without an answer, 0 for No and 1 for yes.
  for (const long answer : {-1L, 0L, 1L}) {
    SCOPED_TRACE(answer);
    zttest::WriteFile(path, "earlier");
    std::vector<std::string> asked;
    // Other translated texts are let through; just the question that defaults to No is noted and
    // answered, to the object given in its data2.
    mHost.Devices().Gui().onMessage = [&asked, answer](const Message& m) {
      if (m.cmd != ZtTranslationString || m.data != ZtQuestionDefaultNo) return;
      asked.push_back(m.text);
      if (answer >= 0) ZtCommObject::ProcessObjectList(ZtMessage(ZtAnswer, m.data2, answer));
    };
    mHost.ClearSent();
    Send(MCMeasureChartSave, 0, path);
    // The callback holds a reference to this round's list, so it is removed before the list goes
    // out of scope.
    mHost.Devices().Gui().onMessage = nullptr;
    EXPECT_EQ(asked, std::vector<std::string>{"This file already exists! Do you want to overwrite it?"});
    if (answer == 1) {
      EXPECT_NE(zttest::ReadFile(path).find("Helmsway GRACoL-Test Report"), std::string::npos);
      // The opener counts over the rounds, so the expected number rises with a yes and stays as it
      // was otherwise.
      EXPECT_EQ(opener.Launches().size(), ++opened);
      const std::vector<Message> said = SentOf(ZtInfoBox);
      ASSERT_FALSE(said.empty());
      EXPECT_EQ(said.back().text, "The report was saved as " + path + ".");
    } else {
      EXPECT_EQ(zttest::ReadFile(path), "earlier");
      EXPECT_EQ(opener.Launches().size(), opened);
      const std::vector<Message> said = SentOf(ZtInfoBox);
      ASSERT_FALSE(said.empty());
      EXPECT_EQ(said.back().text, "The report was not saved: " + path + " holds an earlier file.");
    }
  }
}

// The PDF and HTML reports: outside tools read them; the report opens.
TEST_F(MCGuideSWOPMeasPanelTest, ReportsAsPDFAndHTMLAreReadableAndOpened) {
  const std::string missing = zttest::MissingTool({"pdftotext", "qpdf", "tidy"});
  if (!missing.empty()) ZT_SKIP_WITHOUT_TOOL() << missing;
  const zttest::RecordingOpener opener(mHost.Home());
  MeasuredStrip();
  const std::string pdf = folder.Path("report.pdf");
  Send(MCMeasureChartSave, 0, pdf);
  ASSERT_TRUE(fs::exists(pdf));
  // qpdf exits with 0 when it finds neither errors nor warnings.
  EXPECT_EQ(zttest::RunTool({"qpdf", "--check", pdf}).exitCode, 0);
  const std::string text = zttest::RunPoppler({"pdftotext", pdf, "-"}).out;
  EXPECT_NE(zttest::RunPoppler({"pdffonts", pdf}).out.find(" Type 1 "), std::string::npos);
  for (const char* expected : {"Helmsway GRACoL-Test Report", "GRACoL2006_Coated1v2.icc", "Average",
                               "95th percentile", "Measurements:", "dE-2000", "display.icc"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }
  const std::string html = folder.Path("report.html");
  Send(MCMeasureChartSave, 0, html);
  const zttest::ToolResult tidy = zttest::RunTool({"tidy", "-e", "-q", html});
  // tidy exits with 1 for warnings and 2 for errors, so warnings are accepted.
  EXPECT_LT(tidy.exitCode, 2);
  EXPECT_NE(zttest::ReadFile(html).find("Helmsway GRACoL-Test Report"), std::string::npos);
  ASSERT_EQ(opener.Launches().size(), 2u);
  // The ending chooses the format, and one that the page doesn't know raises an error.
  EXPECT_EQ(ErrorOf(MCMeasureChartSave, 0, folder.Path("report.xyz")), ZtErr::GeneralErr);
}

}  // namespace mcguideswopmeaspanel_test
