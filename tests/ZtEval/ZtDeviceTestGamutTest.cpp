#include "ZtEval/ZtDeviceTestGamut.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtDocWriters/ZtHTMLWriter.h"
#include "ZtDocWriters/ZtPDFWriter.h"
#include "ZtDocWriters/ZtTextWriter.h"
#include "ZtEval/ZtDeviceTestReport.h"
#include "ZtMath/ZtEncryption.h"
#include "support/ZtDeviceTestKit.h"
#include "support/ZtDocWriterTestKit.h"
#include "support/ZtLcmsTrafo.h"
#include "support/ZtPdfTools.h"
#include "support/ZtTestKit.h"
#include "support/ZtTestPaths.h"

namespace ztdevicetestgamut_test {

using zttest::RGB;

// Leaves a gamut share in the value store, as the gamut-volume test does
// before the soft-proof test runs.
class ShareSetter : public ZtDeviceTest {
 public:
  explicit ShareSetter(double share) : mShare(share) {}
  void Run(ZtDeviceTestMgr& mgr, ZtDocWriter&, int) override {
    if (mShare >= 0) mgr.SetValue("ISOGamutVolume", mShare);
  }

 private:
  double mShare;
};

// A 6500 K display of sRGB primaries and gamma 2.2 that lcms2 plays; its
// profile (D50) and the profile's inverse by lcms2 (Lab to RGB, clipped).
struct GamutRig {
  GamutRig(ZtDeviceTest* test, int mode, CertModes cert = kPelmCert, double share = -1, double avgLimit = 3.0)
      : display(6500, 100),
        lab(cmsCreateLab4Profile(nullptr)),
        gamma(zttest::LcmsGammaProfile(2.2)),
        inverse(lab, gamma, INTENT_RELATIVE_COLORIMETRIC, true) {
    env.Set("ZT_RESOURCES_DIR", zttest::ShippedResources());
    profile = display.NewProfile();
    mgr.InitTolerances(cert);
    mgr.SetOption("ColorDifferenceMethod", "8");
    mgr.SetLimit("GamutdEAvgLimit", avgLimit);
    mgr.SetDev2CIETrafo(profile);
    mgr.SetCIE2DevTrafo(&inverse);
    mgr.AddTest(new ShareSetter(share), true);
    test->NewRef();
    mgr.AddTest(test, true);
    this->test = test;
    zttest::MeasureWith(mgr, [&](const ZtVector& rgb) { return display.Measure(rgb); });
    mgr.Run(log, mode);
  }
  ~GamutRig() {
    mgr.ClearTests();
    test->Delete();
    profile->Delete();
    cmsCloseProfile(lab);
    cmsCloseProfile(gamma);
  }
  zttest::ScopedEnv env;
  zttest::ModelDisplay display;
  cmsHPROFILE lab;
  cmsHPROFILE gamma;
  zttest::LcmsTrafo inverse;
  ZtTrafo* profile = nullptr;
  ZtDeviceTest* test = nullptr;
  ZtDeviceTestMgr mgr;
  zttest::ReportLog log;
};

// The index of the last call equal to call, or -1.
int LastIndexOf(const zttest::ReportLog& log, const std::string& call) {
  for (size_t i = log.calls.size(); i-- > 0;)
    if (log.calls[i] == call) return static_cast<int>(i);
  return -1;
}

// The shipped chart's Lab values, read straight from the file.
std::vector<cmsCIELab> ChartLab() {
  std::ifstream in(zttest::ShippedResources() + "/MonitorGamutTest.txt");
  std::vector<cmsCIELab> labs;
  std::string line;
  bool data = false;
  while (std::getline(in, line)) {
    if (line == "END_DATA") break;
    if (data) {
      std::istringstream fields(line);
      double id, c, m, y, k;
      cmsCIELab lab;
      fields >> id >> c >> m >> y >> k >> lab.L >> lab.a >> lab.b;
      labs.push_back(lab);
    }
    data = data || line == "BEGIN_DATA";
  }
  return labs;
}

TEST(ZtDeviceTestGamutTest, DifferencesMatchLcmsAfterBradfordToD50) {
  for (const bool strict : {false, true}) {
    SCOPED_TRACE(strict);
    GamutRig rig(new ZtDeviceISOTestGamut, 1, strict ? kFograCert : kPelmCert);
    // Independently: lcms2 chooses the display colour, the display shows it,
    // the measurement is adapted from the measured white to D50 by Bradford.
    const std::vector<cmsCIELab> labs = ChartLab();
    ASSERT_EQ(labs.size(), 72u);
    const ZtVector w = rig.display.White();
    const cmsCIEXYZ white{w[0] / 100, w[1] / 100, w[2] / 100};
    cmsHTRANSFORM toRGB = cmsCreateTransform(rig.lab, TYPE_Lab_DBL, rig.gamma, TYPE_RGB_DBL,
                                             INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
    double sum2000 = 0, sum76 = 0;
    for (const cmsCIELab& ref : labs) {
      double rgb[3];
      cmsDoTransform(toRGB, &ref, rgb, 1);
      for (double& v : rgb) v = std::clamp(v, 0.0, 1.0) * 255;
      const ZtVector m = rig.display.Measure(RGB(rgb[0], rgb[1], rgb[2]));
      const cmsCIEXYZ measured{m[0] / w[1], m[1] / w[1], m[2] / w[1]};
      cmsCIEXYZ adapted;
      cmsAdaptToIlluminant(&adapted, &white, cmsD50_XYZ(), &measured);
      cmsCIELab meas;
      cmsXYZ2Lab(cmsD50_XYZ(), &meas, &adapted);
      sum2000 += cmsCIE2000DeltaE(&ref, &meas, 1, 1, 1);
      sum76 += cmsDeltaE(&ref, &meas);
    }
    cmsDeleteTransform(toRGB);
    const double avg2000 = sum2000 / 72, avg76 = sum76 / 72;
    std::printf("soft proof: DeltaE-2000 %.3f (lcms2 %.3f), DeltaE-76 lcms2 %.3f\n",
                rig.mgr.GetValue("ISOGamutdEAvg", -1.0), avg2000, avg76);
    EXPECT_NEAR(rig.mgr.GetValue("ISOGamutdEAvg", -1.0), avg2000, 0.02);
    // The table's average row: DeltaE-76 (certification mode 1), then the
    // chosen difference in its verdict colour.
    const char* green = "0 192 0|255 255 255";
    const char* red = "192 0 0|255 255 255";
    const std::vector<std::string> cells = rig.log.Starting("cell:");
    // The table's average row, after the evaluation's criteria (mode 1).
    const int at = LastIndexOf(rig.log, "cell:Average");
    ASSERT_GE(at, 0);
    char text[64];
    // Average, the patch's column and the reference's empty.
    if (strict) {
      std::snprintf(text, sizeof text, "cell:%5.1f", avg76);
      EXPECT_EQ(rig.log.calls[static_cast<size_t>(at + 3)], text);
    }
    std::snprintf(text, sizeof text, "cell:%5.1f|%s", avg2000, avg2000 <= 3.0 ? green : red);
    EXPECT_EQ(rig.log.calls[static_cast<size_t>(at + (strict ? 4 : 3))], text);
    // One row per patch (its name first), a blank row, the average; no
    // gamut row without a share. Certification mode 1 puts the four
    // criteria's table before it.
    EXPECT_EQ(rig.log.Count("cell:"), (strict ? 5 : 4) * (1 + 72 + 1 + 1) + (strict ? 3 * (1 + 4) : 0));
    EXPECT_FALSE(rig.log.Has("cell:Gamut Volume"));
    EXPECT_TRUE(rig.log.Has("page:283"));
    EXPECT_TRUE(rig.log.Has("page:-1"));
    EXPECT_FALSE(rig.log.PrintsInvalidNumber());
  }
}

TEST(ZtDeviceTestGamutTest, SummaryVerdictsOfShareAndAverage) {
  const char* green = "|0 192 0|255 255 255";
  const char* red = "|192 0 0|255 255 255";
  const struct {
    double share;
    const char* row;  // the gamut row's cell, or none
  } cases[] = {{0.895, "90 %"}, {0.894, "89 %"}, {0, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.share);
    GamutRig rig(new ZtDeviceISOTestGamut, 0, kPelmCert, c.share);
    EXPECT_EQ(rig.log.Has("cell:Gamut Volume"), c.row != nullptr);
    if (c.row) {
      EXPECT_TRUE(rig.log.Has(std::string("cell:") + c.row + (c.share > 0.8945 ? green : red)));
    }
    EXPECT_TRUE(rig.log.Has("option:TableBorder=0"));
    EXPECT_TRUE(rig.log.Has("table:2"));
    EXPECT_TRUE(rig.log.Has("section:Soft Proof Quality"));
  }
  // The average exactly at the limit passes; an unset limit fails it.
  double average = 0;
  {
    GamutRig rig(new ZtDeviceISOTestGamut, 0);
    average = rig.mgr.GetValue("ISOGamutdEAvg", -1.0);
  }
  char text[64];
  std::snprintf(text, sizeof text, "cell:%5.1f dE2000", average);
  GamutRig atLimit(new ZtDeviceISOTestGamut, 0, kPelmCert, -1, average);
  EXPECT_TRUE(atLimit.log.Has(text + std::string(green))) << atLimit.log.All();
  GamutRig unset(new ZtDeviceISOTestGamut, 0, kPelmCert, -1, -1);
  EXPECT_TRUE(unset.log.Has(text + std::string(red)));
}

TEST(ZtDeviceTestGamutTest, DifferenceShadesAndRounding) {
  const struct { double delta, level; } shades[] = {{0, 255}, {2.0, 235}, {25.5, 0}, {30.0, 0}, {-1, 255}};
  for (const auto& s : shades) EXPECT_EQ(ZtEvalDifferenceShade(s.delta)[1], s.level) << s.delta;

  ZtDeviceISOTestGamut test;
  EXPECT_EQ(test.GetRoundedResult(2.349, 1), 2.3);
  EXPECT_EQ(test.GetRoundedResult(2.351, 1), 2.4);
  EXPECT_EQ(test.GetRoundedResult(3.04, 1), 3.0);
  EXPECT_EQ(test.GetRoundedResult(2.5, 0), 2.0);  // as printf rounds the stored double

  double value = 3.0;
  EXPECT_EQ(test.AdjustResults(1.004, 3.0, &value), 101);
  EXPECT_DOUBLE_EQ(value, 3.01);
  value = -3.0;
  EXPECT_EQ(test.AdjustResults(1.004, 3.0, &value), 101);
  EXPECT_DOUBLE_EQ(value, -3.01);
  value = 3.1;
  EXPECT_EQ(test.AdjustResults(1.004, 3.0, &value), 101);
  EXPECT_EQ(value, 3.1);
  value = 2.7;
  EXPECT_EQ(test.AdjustResults(0.9, 3.0, &value), 90);
  EXPECT_EQ(value, 2.7);
  EXPECT_EQ(test.AdjustResults(1.02, 3.0, &value), 102);
  EXPECT_EQ(test.AdjustResults(1.0, 3.0, nullptr), -1);
}

// A PDF writer that logs the chart's drawing calls instead of drawing.
class PDFDrawLog : public ZtPDFWriter {
 public:
  zttest::ReportLog log;
  void SetOption(const ZtString& name, const ZtString& value) override { log.SetOption(name, value); }
  void SaveState() override {}
  void RestoreState() override {}
  void Text(const ZtString& text) override { log.Text(text); }
  void BeginGraphic(double w, double h, double x, double y) override { log.BeginGraphic(w, h, x, y); }
  void EndGraphic(int kind) override { log.EndGraphic(kind); }
  void DrawText(const ZtString& t, double x, double y) override { log.DrawText(t, x, y); }
  void DrawRect(double x, double y, double w, double h) override { log.DrawRect(x, y, w, h); }
  void FillRect(double x, double y, double w, double h) override { log.FillRect(x, y, w, h); }
  void Move(double x, double y) override { log.Move(x, y); }
  void Line(double x, double y) override { log.Line(x, y); }
};

TEST(ZtDeviceTestGamutTest, CertificationModeOneChartHasTheFourJudgedRows) {
  auto* test = new ZtDeviceISOTestGamut;
  GamutRig rig(test, 1, kFograCert);
  ZtEvaluateMeasurements& em = test->GetEvaluator();
  EXPECT_EQ(em.GetMode(), 3);
  const char* const keys[] = {"SoftproofAvgdE", "SoftproofMaxdE", "SoftproofPrimaryMaxdE",
                              "SoftproofCompGrayMaxdE"};
  const int rows[] = {1, 2, 3, 8};
  // The value store keeps six significant digits.
  for (int k = 0; k < 4; ++k)
    EXPECT_NEAR(rig.mgr.GetValue(keys[k], -1.0), em.GetResult(rows[k]),
                1e-5 * std::fmax(1, em.GetResult(rows[k])))
        << keys[k];
  // Not into the plain writer of the report.
  EXPECT_EQ(rig.log.Count("graphic"), 0);

  PDFDrawLog pdf;
  test->DrawSoftproofEvaluation(pdf, 1, rig.mgr);
  ASSERT_EQ(pdf.log.Count("graphic"), 1);
  EXPECT_EQ(pdf.log.numbers[1], 80);  // height: four rows of 20
  const std::vector<std::string> names = {"drawtext:Average,0,62", "drawtext:Maximum,0,42",
                                          "drawtext:Primaries,0,22", "drawtext:Composite Gray Max,0,2"};
  for (const std::string& name : names) EXPECT_TRUE(pdf.log.Has(name)) << pdf.log.All();
  EXPECT_EQ(pdf.log.Count("drawtext:"), 2 + 4 * 3);
  EXPECT_TRUE(pdf.log.Has("drawtext:  2.0,330,62"));  // the average's limit
  EXPECT_TRUE(pdf.log.Has("option:Color=RGB  255 0 0"));
  // Each result in the verdict colour against its limit.
  for (int k = 0; k < 4; ++k) {
    const double r = test->GetRoundedResult(em.GetResult(rows[k]), 1);
    char text[64];
    std::snprintf(text, sizeof text, "drawtext:% 5.1f,380,%g", r, 60.0 - 20 * k + 2);
    const int at = pdf.log.IndexOf(text);
    ASSERT_GE(at, 1) << text << "\n" << pdf.log.All();
    EXPECT_EQ(pdf.log.calls[static_cast<size_t>(at - 1)],
              em.GetLimit(rows[k]) < r ? "option:Color=RGB 192 0 0" : "option:Color=RGB 0 192 0");
  }

  // A PDF in any mode but 1 gets the table, not the chart.
  PDFDrawLog mode0;
  test->DrawSoftproofEvaluation(mode0, 0, rig.mgr);
  EXPECT_EQ(mode0.log.Count("graphic"), 0);
}

// Every other writer, and a PDF's short report, shows the evaluation as a
// table: each judged row's name, its limit and its result in the verdict
// colour (a result just above its limit in red even where it prints as
// the limit). The explanation names each of them with its limit.
TEST(ZtDeviceTestGamutTest, EveryWriterShowsEachJudgedRowWithItsLimitAndResult) {
  auto* test = new ZtDeviceISOTestGamut;
  GamutRig rig(test, 1, kFograCert);
  ZtEvaluateMeasurements& em = test->GetEvaluator();
  const int rows[] = {1, 2, 3, 8};
  const char* const names[] = {"Average", "Maximum", "Primaries", "Composite Gray Max"};
  const double limits[] = {2.0, 4.0, 5.0, 3.0};
  std::vector<std::string> expected = {"cell:Criterion|255 255 255|128 128 128",
                                       "cell:Limit|255 255 255|128 128 128",
                                       "cell:dE2000|255 255 255|128 128 128"};
  std::string explained;
  for (int k = 0; k < 4; ++k) {
    // The result rounded to one decimal; just above the limit it reads 0.01 above.
    double shown = std::round(em.GetResult(rows[k]) * 10) / 10;
    if (em.GetResult(rows[k]) > limits[k] && shown == limits[k]) shown += 0.01;
    char value[64];
    std::snprintf(value, sizeof value, "cell:%5.1f|%s|255 255 255", shown,
                  shown > limits[k] ? "192 0 0" : "0 192 0");
    char limit[32];
    std::snprintf(limit, sizeof limit, "cell:%5.1f", limits[k]);
    expected.insert(expected.end(), {std::string("cell:") + names[k], limit, value});
    char named[64];
    std::snprintf(named, sizeof named, "%s%s %.1f", k ? ", " : "", names[k], limits[k]);
    explained += named;
  }
  expected.push_back("endtable");
  // The cells of the table that begins with the criteria's header, to its end.
  const auto tableOf = [&expected](const zttest::ReportLog& log) {
    const int header = log.IndexOf(expected[0]);
    std::vector<std::string> table;
    for (size_t i = static_cast<size_t>(std::max(header, 0)); header >= 0 && i < log.calls.size(); ++i) {
      const std::string& call = log.calls[i];
      if (call.rfind("cell:", 0) == 0 || call == "endtable") table.push_back(call);
      if (call == "endtable") break;
    }
    return table;
  };
  EXPECT_EQ(tableOf(rig.log), expected) << rig.log.All();
  EXPECT_NE(rig.log.All().find(
                "The maximum allowed deviations (dE2000) to comply with this test are: " + explained +
                ". The gamut volume does not count for this test: a display that passes is fit "
                "for MonitorGamutTest when it also holds at least 90 % of its gamut volume"),
            std::string::npos)
      << rig.log.All();
  GamutRig summary(new ZtDeviceISOTestGamut, 0, kFograCert);
  EXPECT_EQ(tableOf(summary.log), expected) << summary.log.All();

  // The text and HTML writers hold each row's name, limit and result in order.
  ZtTextWriter text;
  ZtHTMLWriter html;
  for (ZtDocWriter* writer : {static_cast<ZtDocWriter*>(&text), static_cast<ZtDocWriter*>(&html)}) {
    writer->Begin();
    test->DrawSoftproofEvaluation(*writer, 1, rig.mgr);
    std::vector<std::string> texts;
    for (const std::string& call : expected) {
      if (call.rfind("cell:", 0) == 0) texts.push_back(call.substr(5, call.find('|') - 5));
    }
    EXPECT_EQ(zttest::MissingInOrder(zttest::Bytes(writer->GetText()), texts), std::vector<std::string>());
  }
}

// In the text report the soft proof's Lab columns stand right-aligned, each
// header ending over its figures' last digit.
TEST(ZtDeviceTestGamutTest, TheTextReportsLabHeadersStandOverTheirFigures) {
  for (const CertModes cert : {kPelmCert, kFograCert}) {
    SCOPED_TRACE(cert);
    GamutRig rig(new ZtDeviceISOTestGamut, 1, cert);
    ZtTextWriter text;
    text.Begin();
    rig.mgr.Run(text, 1);
    text.End();
    const std::string report = zttest::Bytes(text.GetText());
    EXPECT_EQ(zttest::HeadersOffTheirFigures(report, {"Reference (Lab)", "Measurement (Lab)", "dE2000"}),
              std::vector<std::string>())
        << report;
  }
}

// Without the evaluation the explanation names the limit the average's
// verdict takes, the soft proof's own, and that the gamut volume does not
// count for it.
TEST(ZtDeviceTestGamutTest, TheExplanationQuotesTheLimitTheVerdictTakes) {
  GamutRig rig(new ZtDeviceISOTestGamut, 1, kPelmCert, -1, 3.5);
  EXPECT_NE(rig.log.All().find("is an average of 3.5 dE2000. The gamut volume does not count for this test"),
            std::string::npos)
      << rig.log.All();
}

// The soft-proof section through the PDF writer itself, in the detailed mode
// with the evaluation chart and in the short mode: qpdf finds the file
// sound, and pdftotext holds every text of the section in order and each
// chart row's name, limit and result on one line.
TEST(ZtDeviceTestGamutTest, PdfOfTheSectionHoldsItsTextsAndTheChart) {
  if (!zttest::HavePdfTools()) ZT_SKIP_WITHOUT_TOOL() << "qpdf and poppler-utils are not installed";
  for (const int mode : {1, 0}) {
    SCOPED_TRACE(mode);
    auto* test = new ZtDeviceISOTestGamut;
    GamutRig rig(test, mode, kFograCert, 0.899);
    // The texts the section writes, as the plain writer got them; the
    // chart of the detailed mode titles its names' column with nothing.
    std::vector<std::string> texts;
    for (const std::string& call : rig.log.calls) {
      if (mode == 1 && call.rfind("cell:Criterion", 0) == 0) continue;
      for (const char* prefix : {"text:", "cell:", "section:"}) {
        if (call.rfind(prefix, 0) == 0)
          texts.push_back(call.substr(std::strlen(prefix), call.find('|') - std::strlen(prefix)));
      }
    }
    ZtPDFWriter pdf;
    pdf.Begin();
    rig.mgr.Run(pdf, mode);
    pdf.End();
    const std::string bytes = zttest::Bytes(pdf.GetText());
    const zttest::ToolResult check = zttest::QpdfCheck(bytes);
    EXPECT_EQ(check.exitCode, 0) << check.out;
    const zttest::ToolResult text = zttest::PdfToText(bytes);
    ASSERT_EQ(text.exitCode, 0);
    EXPECT_GT(texts.size(), mode == 1 ? 72u * 4 : 5u);
    EXPECT_EQ(zttest::MissingInOrder(text.out, texts), std::vector<std::string>());
    // The gamut share: in the detailed mode in a table of its own beside its
    // minimum, in the short one with its unit.
    if (mode == 1) {
      EXPECT_NE(
          zttest::WithoutBlanks(text.out).find("ColorspaceMinimum(%)Gamutvolume(%)MonitorGamutTest9090"),
          std::string::npos)
          << text.out;
    } else {
      EXPECT_NE(text.out.find("90 %"), std::string::npos) << "the gamut share";
    }

    // The chart in the detailed mode, the table in the short one.
    ZtEvaluateMeasurements& em = test->GetEvaluator();
    const std::string shown = zttest::WithoutBlanks(text.out);
    for (const int row : {1, 2, 3, 8}) {
      double result = test->GetRoundedResult(em.GetResult(row), 1);
      test->AdjustResults(em.GetQuality(row), em.GetLimit(row), &result);
      char line[128];
      std::snprintf(line, sizeof line, "%s%.1f%.1f", ZtEvaluateMeasurements::GetName(row).c_str(),
                    em.GetLimit(row), result);
      EXPECT_NE(shown.find(zttest::WithoutBlanks(line)), std::string::npos) << line;
    }
  }
}

TEST(ZtDeviceTestGamutTest, OlderRulesAndCertificationModeOneUnderVersion2) {
  zttest::ScopedTAVEC tavec(2);
  {
    GamutRig rig(new ZtDeviceISOTestGamut, 0);
    EXPECT_TRUE(rig.log.Has("section:ISO-Gamut"));
    EXPECT_EQ(rig.log.Count("page:"), 0);
    char text[64];
    std::snprintf(text, sizeof text, "cell:%5.1f|0 192 0|255 255 255",
                  rig.mgr.GetValue("ISOGamutdEAvg", -1.0));
    EXPECT_TRUE(rig.log.Has(text)) << rig.log.All();
  }
  GamutRig rig(new ZtDeviceISOTestGamut, 1, kFograCert);
  EXPECT_TRUE(rig.log.Has("section:Soft Proof Quality"));
  EXPECT_EQ(rig.mgr.GetValue("SoftproofAvgdE", -1.0), -1.0);  // no evaluation below version 3
  // The dE76 cells hold numbers, the measurements are plain cells.
  const int at = rig.log.IndexOf("cell:Average");
  ASSERT_GE(at, 0);
  EXPECT_NE(rig.log.calls[static_cast<size_t>(at + 3)], "cell:");
  EXPECT_EQ(rig.log.calls[static_cast<size_t>(at + 3)].find('|'), std::string::npos);
}

TEST(ZtDeviceTestGamutTest, MissingTransformAndReferences) {
  zttest::ScopedEnv env;
  env.Set("ZT_RESOURCES_DIR", zttest::ShippedResources());
  {
    // Nothing is written, also while collecting.
    ZtDeviceTestMgr mgr;
    mgr.AddTest(new ZtDeviceISOTestGamut, true);
    EXPECT_ZT_ERROR(mgr.CalcRefColors(), ZtErr::ArgErr);
    zttest::ReportLog log;
    EXPECT_ZT_ERROR(mgr.Run(log, 0), ZtErr::ArgErr);
    EXPECT_TRUE(log.calls.empty());
  }
  zttest::TempFolder temp;
  {
    // The ISO chart only from the resources folder: missing there, the
    // reader's error.
    zttest::ScopedEnv empty;
    empty.Set("ZT_RESOURCES_DIR", temp.Root());
    ZtDeviceISOTestGamut iso;
    EXPECT_ZT_ERROR(iso.GetRefCIEData(), ZtErr::FileNotOpen);
  }
  ZtDeviceCustomTestGamut custom;
  const std::string missing = temp.Path("Gone.txt");
  custom.SetReferenceFile(missing.c_str());
  const ZtError error = zttest::ErrorOf([&] { custom.GetRefCIEData(); });
  EXPECT_EQ(error.GetErr(), ZtErr::FileNotOpen);
  EXPECT_NE(std::string(error.what()).find("Could not open reference file! " + missing), std::string::npos);
}

TEST(ZtDeviceTestGamutTest, CustomReferenceAtTheWedgePatches) {
  zttest::ScopedEnv env;
  env.Set("ZT_RESOURCES_DIR", zttest::ShippedResources());
  ZtDeviceISOTestGamut iso;
  ZtDeviceCustomTestGamut custom;
  // The default custom reference is the shipped wedge itself: the wedge's
  // own values come back.
  const ZtMatrix expected = iso.GetRefCIEData();
  const ZtMatrix plain = custom.GetRefCIEData();
  ASSERT_EQ(plain.Width(), 72);
  EXPECT_EQ(custom.GetRefDevData().Width(), 72);
  for (int i = 0; i < 72; ++i)
    for (int r = 0; r < 3; ++r) ASSERT_NEAR(plain.Value(r, i), expected.Value(r, i), 1e-6) << i;
  // A scrambled copy reads the same.
  ZtString text(zttest::ReadFile(zttest::ShippedResources() + "/MonitorGamutTest.txt").c_str());
  ZtEncryption::AutoEncrypt(text);
  zttest::TempFolder temp;
  custom.SetReferenceFile(temp.WriteFile("Scrambled.txt", zttest::Bytes(text)).c_str());
  const ZtMatrix scrambled = custom.GetRefCIEData();
  for (int i = 0; i < 72; ++i)
    for (int r = 0; r < 3; ++r) ASSERT_EQ(scrambled.Value(r, i), plain.Value(r, i));
  // Run takes the option.
  GamutRig rig(new ZtDeviceCustomTestGamut, 0);
  GamutRig isoRig(new ZtDeviceISOTestGamut, 0);
  EXPECT_NEAR(rig.mgr.GetValue("ISOGamutdEAvg", -1.0), isoRig.mgr.GetValue("ISOGamutdEAvg", -2.0), 1e-6);
}

}  // namespace ztdevicetestgamut_test
