#include "MCLib/MCGuideCertification.h"

#include <gtest/gtest.h>
#include <lcms2.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "MCProfilePagesRig.h"
#include "ZtAppClasses/ZtCommObject.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtIO/ZtFileLocation.h"
#include "support/ZtRecordingOpener.h"
#include "support/ZtTestKit.h"

namespace mcguidecertification_test {

namespace fs = std::filesystem;

constexpr const char* kFreeSRGB = "/usr/share/color/icc/sRGB.icc";
constexpr const char* kTR003 = "/usr/share/color/icc/TR003.ti3";

// The page with reference and measurements set by the test.
class SetPage : public MCGuideCertification {
 public:
  using MCGuideCertification::MCGuideCertification;
  void Set(const ZtMatrix& lab, const ZtMatrix& xyz) {
    mReference = lab;
    mMeasuredValues = xyz;
    mDisplayValues = ZtMatrix(3, lab.Width(), ZtSpace::RGB);
    mMeasuredWhite = D50XYZ();
  }
  const ZtVector& White() const { return mMeasuredWhite; }
};

ZtMatrix Columns(unsigned long type, const std::vector<std::array<double, 3>>& values) {
  ZtMatrix m(3, static_cast<int>(values.size()), type);
  for (size_t i = 0; i < values.size(); ++i) {
    for (int c = 0; c < 3; ++c) m.Value(c, static_cast<int>(i)) = values[i][c];
  }
  return m;
}

// The dE94 column of the report's patch lines.
std::vector<double> ReportedDeltas(const std::string& report) {
  std::vector<double> deltas;
  std::istringstream in(report);
  std::string line;
  while (std::getline(in, line)) {
    const size_t bar = line.rfind('|');
    if (line.size() < 6 || line[5] != '|' || bar == 5 || line.find("Lab") != std::string::npos) continue;
    deltas.push_back(std::stod(line.substr(bar + 1)));
  }
  return deltas;
}

class MCGuideCertificationTest : public mcprofilepages_test::ProfilePagesRig {
 protected:
  MCGuideCertificationTest() {
    zttest::GuideHost::UseDevice("Virtual Device");
    UseDisplayProfile(kFreeSRGB);
  }

  template <class Page = MCGuideCertification>
  Page& Show() {
    guide->SetGuideType(MCGuideMarqen);
    Page& page = Add(new Page(*guide, guide->GetRefID()));
    page.Activate();
    return page;
  }
  void Send(long cmd, long data = 0, const std::string& text = std::string()) {
    zttest::GuideHost::Deliver(cmd, guide->GetRefID(), data, text);
  }
  std::vector<std::string> Enabled(long control) const {
    std::vector<std::string> states;
    for (const Message& m : SentOf(ZtEnableControl)) {
      if (m.data == control) states.push_back(m.text);
    }
    return states;
  }
  std::vector<long> DataOf(long cmd) const {
    std::vector<long> data;
    for (const Message& m : SentOf(cmd)) data.push_back(m.data);
    return data;
  }
};

// The shipped reference holds TR003's Lab at its CMYK values.
TEST_F(MCGuideCertificationTest, TheShippedReferenceHoldsTR003sValues) {
  const std::string shipped = zttest::ReadFile(zttest::GuideHost::ShippedResources() + "/vonrikSWOPReference.txt");
  cmsHANDLE ours = cmsIT8LoadFromMem(nullptr, shipped.data(), static_cast<cmsUInt32Number>(shipped.size()));
  cmsHANDLE source = cmsIT8LoadFromFile(nullptr, kTR003);
  ASSERT_TRUE(ours && source);
  const int sets = static_cast<int>(cmsIT8GetPropertyDbl(ours, "NUMBER_OF_SETS"));
  const int sourceSets = static_cast<int>(cmsIT8GetPropertyDbl(source, "NUMBER_OF_SETS"));
  EXPECT_GT(sets, 20);
  const char* device[4] = {"CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K"};
  const char* lab[3] = {"LAB_L", "LAB_A", "LAB_B"};
  for (int i = 0; i < sets; ++i) {
    int found = -1;
    for (int j = 0; j < sourceSets && found < 0; ++j) {
      bool same = true;
      for (const char* f : device) same = same && cmsIT8GetDataRowColDbl(source, j, cmsIT8FindDataFormat(source, f)) ==
                                                     cmsIT8GetDataRowColDbl(ours, i, cmsIT8FindDataFormat(ours, f));
      if (same) found = j;
    }
    ASSERT_GE(found, 0) << "set " << i;
    for (const char* f : lab) {
      EXPECT_DOUBLE_EQ(cmsIT8GetDataRowColDbl(ours, i, cmsIT8FindDataFormat(ours, f)),
                       cmsIT8GetDataRowColDbl(source, found, cmsIT8FindDataFormat(source, f)))
          << i << " " << f;
    }
  }
  cmsIT8Free(ours);
  cmsIT8Free(source);
}

// White on the first start, then one patch per start; after the last the
// report, the verdict and the save button.
TEST_F(MCGuideCertificationTest, ARunMeasuresWhiteThenOnePatchPerStartAndReports) {
  mHost.ClearSent();
  MCGuideCertification& page = Show();
  EXPECT_EQ(DataOf(MCTestShowCertification), std::vector<long>{0});
  EXPECT_EQ(Enabled(MCCertificationStartStop), std::vector<std::string>{"1"});
  EXPECT_EQ(Enabled(MCCertificationSave), std::vector<std::string>{"0"});
  const int count = page.GetDisplayValues().Width();
  ASSERT_GT(count, 20);
  mHost.ClearSent();
  Send(MCCertificationStartStop);
  EXPECT_EQ(page.GetStep(), 2);
  EXPECT_GT(page.GetMeasuredValues().Width(), 0);
  ASSERT_EQ(SentOf(MCCertificationSetColorID).size(), 1u);
  EXPECT_EQ(SentOf(MCCertificationSetColorID)[0].text, std::to_string(count));
  EXPECT_EQ(DataOf(MCCertificationStartStopName), std::vector<long>{81});
  for (int i = 0; i < count; ++i) Send(MCCertificationStartStop);
  EXPECT_EQ(page.GetStep(), 0);
  EXPECT_EQ(DataOf(MCCertificationStartStopName).back(), 6);
  ASSERT_EQ(SentOf(MCCertificationSetText).size(), 1u);
  const std::string report = SentOf(MCCertificationSetText)[0].text;
  EXPECT_EQ(static_cast<int>(ReportedDeltas(report).size()), count);
  EXPECT_EQ(Enabled(MCCertificationSave).back(), "1");
  ASSERT_EQ(DataOf(MCTestShowCertification).size(), 1u);
  // The sRGB display cannot show the print cyan: it does not comply, and
  // its report does not say it passed.
  EXPECT_EQ(DataOf(MCTestShowCertification)[0], 0);
  EXPECT_EQ(report.find("passed"), std::string::npos);
  EXPECT_NE(report.find("does not comply"), std::string::npos);
  // The verdict names the limit the figures miss, with the figure the
  // report lists.
  const size_t at = report.find("Maximum deviation");
  ASSERT_NE(at, std::string::npos);
  const double maximum = std::stod(report.substr(at + 17));
  EXPECT_GE(maximum, 3.0);
  EXPECT_NE(report.find(ZtFormat("the maximum deviation %3.1f dE94 is not below 3.0", maximum)),
            std::string::npos)
      << report;
}

// The verdict of a display that does not comply names each limit it
// misses, with the figure the report lists, and no other.
TEST_F(MCGuideCertificationTest, TheVerdictNamesTheLimitsTheFiguresMiss) {
  SetPage& page = Show<SetPage>();
  const ZtMatrix lab = Columns(ZtSpace::Lab, {{50, 0, 0}, {70, 0, 0}, {30, 0, 0}});
  struct Case {
    std::array<double, 3> shifts;  // in a*, of each gray patch
    bool averageMissed, maximumMissed;
  };
  for (const Case& c : {Case{{2.8, 2.8, 2.8}, true, false}, Case{{0.2, 0.2, 4.5}, false, true},
                        Case{{5.0, 5.0, 5.0}, true, true}, Case{{0.5, 1.0, 0.5}, false, false}}) {
    SCOPED_TRACE(c.shifts[2]);
    const ZtMatrix shifted =
        Columns(ZtSpace::Lab, {{50, c.shifts[0], 0}, {70, c.shifts[1], 0}, {30, c.shifts[2], 0}});
    page.Set(lab, ZtColorConversionMatrix(ZtSpace::XYZ, shifted));
    ZtString text;
    page.GetStatus(text);
    const std::string report = text.c_str();
    const auto figure = [&](const char* label) {
      const size_t at = report.find(label);
      return at == std::string::npos ? std::string() : report.substr(at + 22, 3);
    };
    const std::string average = figure("Average deviation"), maximum = figure("Maximum deviation");
    ASSERT_EQ(std::stod(average) >= 2.0, c.averageMissed) << report;
    ASSERT_EQ(std::stod(maximum) >= 3.0, c.maximumMissed) << report;
    std::string verdict = "The system complies with the SWOP(r) standards.";
    if (c.averageMissed || c.maximumMissed) {
      std::string missed;
      if (c.averageMissed) missed = "the average deviation " + average + " dE94 is not below 2.0";
      if (c.maximumMissed)
        missed +=
            (missed.empty() ? "" : " and ") + ("the maximum deviation " + maximum + " dE94 is not below 3.0");
      verdict = "The system does not comply with the SWOP(r) standards: " + missed + ".";
    }
    EXPECT_NE(report.find(verdict), std::string::npos) << report;
  }
}

// dE94 of each patch as lcms2 computes it from the reference and the Lab
// of the measured XYZ (white D50: no adaptation).
TEST_F(MCGuideCertificationTest, TheReportsDifferencesAreCIE94) {
  SetPage& page = Show<SetPage>();
  const ZtMatrix lab = Columns(ZtSpace::Lab, {{50, 10, -20}, {70, -30, 40}, {30, 0, 0}, {90, 2, 3}});
  const ZtMatrix xyz = Columns(ZtSpace::XYZ, {{20, 18, 25}, {35, 45, 20}, {6, 6.2, 5}, {75, 78, 63}});
  page.Set(lab, xyz);
  ZtString text;
  page.GetStatus(text);
  const std::vector<double> reported = ReportedDeltas(text.c_str());
  ASSERT_EQ(reported.size(), 4u);
  double sum = 0;
  double maximum = 0;
  for (int i = 0; i < 4; ++i) {
    const cmsCIEXYZ in{xyz.Value(0, i) / 100, xyz.Value(1, i) / 100, xyz.Value(2, i) / 100};
    cmsCIELab measured;
    cmsXYZ2Lab(cmsD50_XYZ(), &measured, &in);
    const cmsCIELab reference{lab.Value(0, i), lab.Value(1, i), lab.Value(2, i)};
    // lcms2 weighs chroma and hue by 0.048 and 0.014 of the mean chroma,
    // the system's CIE94 by the CIE's 0.045 and 0.015: up to 0.12 apart at
    // a chroma of 50.
    const double expected = cmsCIE94DeltaE(&reference, &measured);
    EXPECT_NEAR(reported[i], expected, 0.15) << i;
    sum += reported[i];
    maximum = std::max(maximum, reported[i]);
  }
  const std::string report = text.c_str();
  const auto figure = [&](const char* label) {
    const size_t at = report.find(label);
    return at == std::string::npos ? -1.0 : std::stod(report.substr(at + std::string(label).size()));
  };
  EXPECT_NEAR(figure("Average deviation"), sum / 4, 0.051);
  EXPECT_DOUBLE_EQ(figure("Maximum deviation"), maximum);
}

TEST_F(MCGuideCertificationTest, ComplyingMeansAverageBelow2AndMaximumBelow3) {
  struct Case {
    double average;
    double maximum;
    bool complies;
  };
  for (const Case& c : {Case{1.99, 2.99, true}, Case{2.0, 2.5, false}, Case{1.5, 3.0, false}, Case{0, 0, true}}) {
    EXPECT_EQ(MCGuideCertification::Complies(c.average, c.maximum), c.complies) << c.average << " " << c.maximum;
  }
}

// Measurements equal to the reference comply: the report says it passed,
// start is disabled.
TEST_F(MCGuideCertificationTest, AComplyingDisplayPassesAndDisablesStart) {
  SetPage& page = Show<SetPage>();
  const ZtMatrix lab = Columns(ZtSpace::Lab, {{50, 10, -20}, {70, -30, 40}});
  page.Set(lab, ZtColorConversionMatrix(ZtSpace::XYZ, lab));
  mHost.ClearSent();
  ZtString text;
  EXPECT_TRUE(page.GetStatus(text));
  EXPECT_NE(std::string(text.c_str()).find("The system passed the SWOP(r) patches."), std::string::npos);
  EXPECT_NE(std::string(text.c_str()).find("The system complies with the SWOP(r) standards."),
            std::string::npos);
  EXPECT_EQ(DataOf(MCTestShowCertification), std::vector<long>{1});
  EXPECT_EQ(Enabled(MCCertificationStartStop), std::vector<std::string>{"0"});
}

TEST_F(MCGuideCertificationTest, ThePatchSelectorMovesTheIndexAndANegativeOneReturnsToRest) {
  MCGuideCertification& page = Show();
  Send(MCCertificationStartStop);
  Send(MCCertificationSetColorID, 3);
  EXPECT_EQ(page.GetIndex(), 3);
  Send(MCCertificationSetColorID, -2);
  EXPECT_EQ(page.GetIndex(), 1);
  EXPECT_EQ(page.GetStep(), 2);
  Send(MCCertificationSetColorID, -1);
  Send(MCCertificationSetColorID, -1);
  EXPECT_EQ(page.GetStep(), 0);
  EXPECT_EQ(page.GetIndex(), 0);
}

// A bare name goes to the documents folder, a full path stays; the file has
// LF line ends, as the platform's tools read text, and is opened.
TEST_F(MCGuideCertificationTest, TheSavedReportHasLineFeedsAndABareNameGoesToTheDocuments) {
  const zttest::RecordingOpener opener(mHost.Home());
  Show();
  const std::string documents =
      ZtFileSpec(ZtString(MCGuideCertification::kResultsFile), kZtFolderDocuments).GetFullName().c_str();
  fs::create_directories(fs::path(documents).parent_path());
  Send(MCCertificationSave, 0, MCGuideCertification::kResultsFile);
  ASSERT_TRUE(fs::exists(documents)) << documents;
  const std::string saved = zttest::ReadFile(documents);
  EXPECT_EQ(saved.find('\r'), std::string::npos);
  EXPECT_EQ(saved.rfind("\nCertification:\n", 0), 0u);
  const std::string full = folder.Path("report.txt");
  Send(MCCertificationSave, 0, full);
  EXPECT_TRUE(fs::exists(full));
  ASSERT_EQ(opener.Launches().size(), 2u);
  EXPECT_NE(opener.Launches()[1][0].find("report.txt"), std::string::npos);
  // Neither file was there before: nothing to ask about.
  EXPECT_TRUE(SentOf(ZtTranslationString).empty());
}

// The results file in the documents folder, its folder made.
std::string DocumentsResults() {
  const std::string path =
      ZtFileSpec(ZtString(MCGuideCertification::kResultsFile), kZtFolderDocuments).GetFullName().c_str();
  fs::create_directories(fs::path(path).parent_path());
  return path;
}

constexpr const char* kEarlierResults = "\nCertification:\n earlier run's results\n";

// Results already in the documents folder are replaced only after a yes to
// the question whose default is No; otherwise the file stays as it was,
// nothing is opened, Save stays enabled and the page says the results were
// not saved and where the earlier ones are.
TEST_F(MCGuideCertificationTest, EarlierResultsAreReplacedOnlyAfterAYes) {
  struct Case {
    long answer;  // -1: the dialog closed without an answer
    bool replaced;
  };
  const zttest::RecordingOpener opener(mHost.Home());
  Show();
  const std::string path = DocumentsResults();
  size_t launches = 0;
  for (const Case& c : {Case{-1, false}, Case{0, false}, Case{1, true}}) {
    SCOPED_TRACE(c.answer);
    zttest::WriteFile(path, kEarlierResults);
    mHost.ClearSent();
    mHost.Devices().Gui().onMessage = [&](const Message& m) {
      if (m.cmd == ZtTranslationString && m.data == ZtQuestionDefaultNo && c.answer >= 0) {
        ZtCommObject::ProcessObjectList(ZtMessage(ZtAnswer, m.data2, c.answer));
      }
    };
    Send(MCCertificationSave, 0, MCGuideCertification::kResultsFile);
    mHost.Devices().Gui().onMessage = nullptr;
    ASSERT_EQ(SentOf(ZtTranslationString).size(), 1u);
    EXPECT_EQ(SentOf(ZtTranslationString)[0].text, "This file already exists! Do you want to overwrite it?");
    EXPECT_EQ(SentOf(ZtTranslationString)[0].data, ZtQuestionDefaultNo);
    const std::string saved = zttest::ReadFile(path);
    if (c.replaced) launches += 1;
    ASSERT_EQ(opener.Launches().size(), launches);
    EXPECT_TRUE(Enabled(MCCertificationSave).empty());
    const std::vector<std::string> said = TextsOf(ZtInfoBox);
    if (c.replaced) {
      EXPECT_EQ(saved.rfind("\nCertification:\n", 0), 0u);
      EXPECT_NE(saved, kEarlierResults);
      EXPECT_NE(opener.Launches().back()[0].find(MCGuideCertification::kResultsFile), std::string::npos);
      EXPECT_EQ(said, std::vector<std::string>{"The results were saved as " + path + "."});
    } else {
      EXPECT_EQ(saved, kEarlierResults);
      ASSERT_EQ(said.size(), 1u);
      EXPECT_EQ(said[0], "The results were not saved: " + path + " holds earlier results.");
    }
  }
}

// After a No the user moves the earlier results away and saves again: the
// new results are written without a question.
TEST_F(MCGuideCertificationTest, AfterMovingTheEarlierResultsSaveWritesWithoutAQuestion) {
  const zttest::RecordingOpener opener(mHost.Home());
  Show();
  const std::string path = DocumentsResults();
  zttest::WriteFile(path, kEarlierResults);
  mHost.Devices().Gui().onMessage = [&](const Message& m) {
    if (m.cmd == ZtTranslationString) ZtCommObject::ProcessObjectList(ZtMessage(ZtAnswer, m.data2, 0));
  };
  Send(MCCertificationSave, 0, MCGuideCertification::kResultsFile);
  mHost.Devices().Gui().onMessage = nullptr;
  EXPECT_TRUE(opener.Launches().empty());
  fs::rename(path, path + ".old");
  mHost.ClearSent();
  Send(MCCertificationSave, 0, MCGuideCertification::kResultsFile);
  EXPECT_TRUE(SentOf(ZtTranslationString).empty());
  EXPECT_EQ(zttest::ReadFile(path).rfind("\nCertification:\n", 0), 0u);
  EXPECT_EQ(zttest::ReadFile(path + ".old"), kEarlierResults);
  ASSERT_EQ(opener.Launches().size(), 1u);
  EXPECT_NE(opener.Launches()[0][0].find(MCGuideCertification::kResultsFile), std::string::npos);
}

// A file that cannot be written is said in words on the page; nothing is
// opened and no error is left to the caller. A folder that is a file fails
// for every user; a read-only folder only for a user who is not root.
TEST_F(MCGuideCertificationTest, AWriteThatFailsIsSaidInWords) {
  const zttest::RecordingOpener opener(mHost.Home());
  Show();
  struct Case {
    const char* what;
    std::string path;
  };
  const std::string readOnly = folder.Path("read-only");
  fs::create_directories(readOnly);
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
  zttest::WriteFile(folder.Path("not-a-folder"), "a file");
  std::vector<Case> cases = {{"a folder that is a file", folder.Path("not-a-folder/results.txt")}};
  if (geteuid() != 0) cases.push_back({"a read-only folder", readOnly + "/results.txt"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mHost.ClearSent();
    Send(MCCertificationSave, 0, c.path);
    EXPECT_FALSE(fs::exists(c.path));
    EXPECT_TRUE(SentOf(ZtTranslationString).empty());
    EXPECT_EQ(TextsOf(ZtInfoBox),
              std::vector<std::string>{"The results were not saved: " + c.path + " could not be written."});
  }
  EXPECT_TRUE(opener.Launches().empty());
  fs::permissions(readOnly, fs::perms::owner_all);
}

TEST_F(MCGuideCertificationTest, ADisplayProfileWithoutInverseRaises49WithItsFileName) {
  cmsHPROFILE h = cmsCreateProfilePlaceholder(nullptr);
  cmsSetDeviceClass(h, cmsSigDisplayClass);
  cmsSetColorSpace(h, cmsSigRgbData);
  cmsSetPCS(h, cmsSigXYZData);
  cmsWriteTag(h, cmsSigMediaWhitePointTag, cmsD50_XYZ());
  const std::string path = folder.Path("bare.icc");
  cmsSaveProfileToFile(h, path.c_str());
  cmsCloseProfile(h);
  UseDisplayProfile(path);
  guide->SetGuideType(MCGuideMarqen);
  MCGuideCertification& page = Add(new MCGuideCertification(*guide, guide->GetRefID()));
  EXPECT_EQ(page.GetDisplayValues().Width(), 0);
  try {
    page.Activate();
    ADD_FAILURE() << "no error";
  } catch (const ZtError& e) {
    EXPECT_EQ(e.GetErr(), 49u);
    EXPECT_STREQ(e.GetErrName(), "display.icc");
  }
}

// An empty reference: the first start measures white, and the page then
// stays in step 2 with nothing to measure and no report.
TEST_F(MCGuideCertificationTest, AnEmptyReferenceMeasuresWhiteAndThenNothing) {
  fs::create_directories(folder.Path("resources"));
  zttest::WriteFile(folder.Path(std::string("resources/") + MCGuideCertification::kReferenceFile),
                    "CGATS.17\nNUMBER_OF_FIELDS 4\nBEGIN_DATA_FORMAT\nSAMPLE_ID LAB_L LAB_A LAB_B\n"
                    "END_DATA_FORMAT\nNUMBER_OF_SETS 0\nBEGIN_DATA\nEND_DATA\n");
  const zttest::ScopedEnv resources("ZT_RESOURCES_DIR", folder.Path("resources"));
  SetPage& page = Show<SetPage>();
  EXPECT_EQ(page.GetDisplayValues().Width(), 0);
  mHost.ClearSent();
  Send(MCCertificationStartStop);
  EXPECT_EQ(page.GetStep(), 2);
  EXPECT_NE(page.White(), D50XYZ());
  const size_t draws = SentOf(MCCertificationColor).size();
  for (int i = 0; i < 3; ++i) Send(MCCertificationStartStop);
  EXPECT_EQ(page.GetStep(), 2);
  EXPECT_EQ(page.GetIndex(), 0);
  EXPECT_EQ(SentOf(MCCertificationColor).size(), draws);
  EXPECT_TRUE(SentOf(MCCertificationSetText).empty());
  EXPECT_TRUE(SentOf(MCCertificationSetColorID).empty());
  EXPECT_EQ(Enabled(MCCertificationSetColorID).back(), "1");
}

// A failed reading stops at its patch: the index stays, the values measured
// before stay, and the next start measures that patch again.
TEST_F(MCGuideCertificationTest, AFailedReadingKeepsTheValuesAndIsRepeated) {
  constexpr const char* kMeter = "TORVIK Test Meter";
  zttest::GuideHost::UseDevice(kMeter);
  MCGuideCertification& page = Show();
  Send(MCCertificationStartStop);  // white
  Send(MCCertificationStartStop);  // patch 0
  Send(MCCertificationStartStop);  // patch 1
  ASSERT_EQ(page.GetIndex(), 2);
  const ZtMatrix before = page.GetMeasuredValues();
  // A new instrument whose first readings fail without a retry.
  guide->CloseDevice();
  mHost.Devices().Configure(kMeter, "FailMeasures", "2");
  mHost.Devices().Configure(kMeter, "FailKind", "43");
  EXPECT_ZT_ERROR(Send(MCCertificationStartStop), ZtErr::IOErr);
  EXPECT_EQ(page.GetStep(), 2);
  EXPECT_EQ(page.GetIndex(), 2);
  EXPECT_EQ(page.GetMeasuredValues().GetColVector(0), before.GetColVector(0));
  EXPECT_EQ(page.GetMeasuredValues().GetColVector(1), before.GetColVector(1));
  EXPECT_EQ(page.GetMeasuredValues().GetColVector(2), before.GetColVector(2));
  EXPECT_ZT_ERROR(Send(MCCertificationStartStop), ZtErr::IOErr);
  Send(MCCertificationStartStop);
  EXPECT_EQ(page.GetIndex(), 3);
  // The test meter reads the shown RGB (whole numbers) / 2.55.
  const ZtVector rgb = page.GetDisplayValues().GetColVector(2);
  EXPECT_NEAR(page.GetMeasuredValues().Value(1, 2), rgb[1] / 2.55, 0.5 / 2.55);
}

}  // namespace mcguidecertification_test
