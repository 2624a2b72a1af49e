// After the application road has calibrated and profiled the realistic
// display (support/ZtRoadDriver.h), a validation of guide type 10009
// against the new profile: the display measured through the video-card
// table the run loaded (the tests' own display model, as the noise-free
// Virtual Device sees it), the page's compared colour sets against lcms2's
// from the same measurements (relative-colorimetric prediction, Bradford
// adaptation to D50, the prediction moved to the profile's black point by
// the two-matrix model computed here), and the largest ΔE76.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "MCLib/MCGuide.h"
#include "MCLib/MCGuideTestBase.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorType.h"
#include "ZtDocWriters/ZtDocWriterRecorder.h"
#include "ZtSystem/ZtGamma.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "support/ZtDeviceTestKit.h"
#include "support/ZtFigures.h"
#include "support/ZtPdfTools.h"
#include "support/ZtPixMapJpegTestKit.h"
#include "support/ZtRecordingOpener.h"
#include "support/ZtRoadDisplays.h"
#include "support/ZtRoadDriver.h"
#include "support/ZtRoadFixture.h"
#include "support/ZtRoadOracle.h"
#include "support/ZtSyntheticDisplay.h"
#include "support/ZtTestKit.h"

namespace mcguidetestroad_test {

namespace fs = std::filesystem;
using Road = zttest::MonitorAppRoad;

class Guide : public MCGuide {
 public:
  explicit Guide(int type = MCGuideFendral) { mGuideType = type; }
};

class Page : public MCGuideTest {
 public:
  using MCGuideTest::MCGuideTest;
  void SetMeasured(const ZtMatrix& xyz) { mMeasuredColors = xyz; }
};

// Solves a 3 x 3 system by Cramer's rule: m (columns) x = v.
void Solve(const double m[3][3], const double v[3], double x[3]) {
  auto det = [](const double a[3][3]) {
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
           a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  };
  const double d = det(m);
  for (int c = 0; c < 3; ++c) {
    double t[3][3];
    for (int r = 0; r < 3; ++r) {
      for (int k = 0; k < 3; ++k) t[r][k] = k == c ? v[r] : m[r][k];
    }
    x[c] = det(t) / d;
  }
}

cmsCIELab Lab(const double xyz[3]) {
  const cmsCIEXYZ v = {xyz[0] / 100, xyz[1] / 100, xyz[2] / 100};
  cmsCIELab lab;
  cmsXYZ2Lab(cmsD50_XYZ(), &lab, &v);
  return lab;
}

class MCGuideTestRoadTest : public zttest::RoadTest {
 protected:
  // The realistic display calibrated and profiled by the application road;
  // the saved profile's path.
  std::string Calibrated() {
    const Road road(home.Path("road"), ZT_PRAVIK_MONITOR_APP, ZT_VIRTUAL_DEVICE_PLUGIN);
    zttest::RoadDisplays::Simulate(home.Path("home/data"), zttest::RoadDisplay::kRealistic, "");
    const Road::Run run = road.Calibrate(2, "Validation road", 2);
    EXPECT_TRUE(run.finished) << run.beats << " heartbeats";
    EXPECT_TRUE(fs::exists(run.profilePath)) << run.profilePath;
    return run.profilePath;
  }

  // The display through the card the run loaded.
  static zttest::SyntheticDisplay ThroughTheCard() {
    ZtMonitorMgr::Instance()->Init();
    ZtGamma* gamma = ZtGamma::New();
    gamma->SetMonitorIndex(0);
    gamma->Get();
    std::vector<unsigned short> card;
    for (int c = 0; c < 3; ++c) {
      for (int i = 0; i < 256; ++i) card.push_back(static_cast<unsigned short>(gamma->GetValue(c, i)));
    }
    gamma->Delete();
    zttest::SyntheticDisplay display;
    display.SetCardTable(card);
    return display;
  }

  // The page of guide, testing profile, with its test colours measured on
  // display; the measurements.
  static ZtMatrix Measure(Page& page, const std::string& profile, const zttest::SyntheticDisplay& display) {
    page.DoMessage(ZtMessage(MCTestProfile, page.GetRefID(), 0, zttest::Text(profile)));
    const ZtMatrix rgb = page.GetTestColors();
    ZtMatrix measured(3, rgb.Width(), ZtSpace::XYZ);
    for (int i = 0; i < rgb.Width(); ++i) measured.SetColVector(i, display.Measure(rgb.GetColVector(i)));
    page.SetMeasured(measured);
    return measured;
  }

  // The page's PDF report, saved as the user saves it (opened by a
  // recording xdg-open), as pdftotext lays it out.
  std::string SavedReport(Page& page) {
    zttest::RecordingOpener opener(home);
    // The report's pictures: the shipped backgrounds, through the JPEG module.
    env.Set("ZT_RESOURCES_DIR", zttest::ShippedResources());
    const zttest::ScopedJpegModule jpeg;
    const std::string path = home.Path("report.pdf");
    const ZtError error = zttest::ErrorOf(
        [&] { page.DoMessage(ZtMessage(MCTestSaveReport, page.GetRefID(), 0, zttest::Text(path))); });
    EXPECT_EQ(error.GetErr(), 0u) << error.what();
    return zttest::PdfToText(zttest::ReadFile(path)).out;
  }
};

TEST_F(MCGuideTestRoadTest, AValidationOfTheCalibratedDisplayGivesLcms2sFigures) {
  const std::string profilePath = Calibrated();
  ASSERT_FALSE(HasFailure());
  const zttest::SyntheticDisplay display = ThroughTheCard();
  Guide* guide = new Guide();
  Page* page = new Page(*guide, guide->GetRefID());
  const ZtMatrix measured = Measure(*page, profilePath, display);
  const ZtMatrix rgb = page->GetTestColors();
  const int n = rgb.Width();
  ASSERT_EQ(n, 21);
  ZtMatrix P, M, A;
  int adaptation = -1;
  double blackLuminance = 0;
  page->GetColors4deltaE(P, M, A, adaptation, blackLuminance);
  std::printf("  adaptation %d, recorded black %.2f cd/m2\n", adaptation, blackLuminance);
  ASSERT_EQ(adaptation, 2) << "the road's profile records Bradford";

  // lcms2 from the same measurements.
  cmsHPROFILE profile = cmsOpenProfileFromFile(profilePath.c_str(), "r");
  ASSERT_NE(profile, nullptr);
  cmsHPROFILE xyzProfile = cmsCreateXYZProfile();
  cmsHTRANSFORM toXYZ = cmsCreateTransform(profile, TYPE_RGB_DBL, xyzProfile, TYPE_XYZ_DBL,
                                           INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE);
  ASSERT_NE(toXYZ, nullptr);
  auto predict = [&](double r, double g, double b, double out[3]) {
    const double in[3] = {r / 255, g / 255, b / 255};
    cmsCIEXYZ xyz;
    cmsDoTransform(toXYZ, in, &xyz, 1);
    out[0] = xyz.X * 100;
    out[1] = xyz.Y * 100;
    out[2] = xyz.Z * 100;
  };
  // The two models: the transform's primaries over its own black and over
  // the profile's black point ('bkpt', zero without).
  double k[3], primaries[3][3];
  predict(0, 0, 0, k);
  for (int c = 0; c < 3; ++c) {
    double p[3];
    predict(c == 0 ? 255 : 0, c == 1 ? 255 : 0, c == 2 ? 255 : 0, p);
    for (int r = 0; r < 3; ++r) primaries[r][c] = p[r];
  }
  double kB[3] = {0, 0, 0};
  if (const auto* bkpt = static_cast<cmsCIEXYZ*>(cmsReadTag(profile, cmsSigMediaBlackPointTag))) {
    kB[0] = bkpt->X * 100;
    kB[1] = bkpt->Y * 100;
    kB[2] = bkpt->Z * 100;
  }
  double matA[3][3], matB[3][3];
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      matA[r][c] = primaries[r][c] - k[r];
      matB[r][c] = primaries[r][c] - kB[r];
    }
  }
  const int white = page->GetWhiteIndex();
  const cmsCIEXYZ measuredWhite = {measured(0, white), measured(1, white), measured(2, white)};
  const cmsCIEXYZ d50 = {cmsD50_XYZ()->X * 100, cmsD50_XYZ()->Y * 100, cmsD50_XYZ()->Z * 100};
  double largestOurs = 0, largestLcms = 0, sumOurs = 0, sumLcms = 0, largestGap = 0;
  int gapAt = -1;
  for (int i = 0; i < n; ++i) {
    double p[3], lin[3], m[3], d[3];
    predict(rgb(0, i), rgb(1, i), rgb(2, i), p);
    for (int r = 0; r < 3; ++r) d[r] = p[r] - k[r];
    Solve(matA, d, lin);
    for (int r = 0; r < 3; ++r)
      m[r] = kB[r] + matB[r][0] * lin[0] + matB[r][1] * lin[1] + matB[r][2] * lin[2];
    const cmsCIEXYZ raw = {measured(0, i), measured(1, i), measured(2, i)};
    cmsCIEXYZ adapted;
    ASSERT_TRUE(cmsAdaptToIlluminant(&adapted, &measuredWhite, &d50, &raw));
    const double a[3] = {adapted.X, adapted.Y, adapted.Z};
    const cmsCIELab labA = Lab(a), labM = Lab(m);
    const double lcms = cmsDeltaE(&labA, &labM);
    const double oursA[3] = {A(0, i), A(1, i), A(2, i)}, oursM[3] = {M(0, i), M(1, i), M(2, i)};
    const cmsCIELab ourLabA = Lab(oursA), ourLabM = Lab(oursM);
    const double ours = cmsDeltaE(&ourLabA, &ourLabM);
    if (std::fabs(ours - lcms) > largestGap) {
      largestGap = std::fabs(ours - lcms);
      gapAt = i;
    }
    for (int r = 0; r < 3; ++r) EXPECT_NEAR(oursA[r], a[r], 1e-6) << i;
    largestOurs = std::max(largestOurs, ours);
    largestLcms = std::max(largestLcms, lcms);
    sumOurs += ours;
    sumLcms += lcms;
    for (int r = 0; r < 3; ++r) EXPECT_NEAR(P(r, i), p[r], 1e-3) << i;
  }
  std::printf("  %d colours dE76: largest %.3f (lcms2 %.3f), mean %.3f (lcms2 %.3f)\n", n, largestOurs,
              largestLcms, sumOurs / n, sumLcms / n);
  // P and A equal lcms2's; M does not quite: the system's matrix model
  // blends the black in near black (black-point compensation), where the
  // model here is the plain matrix plus black offset. The gap is largest on
  // the darkest grays.
  std::printf("  largest gap at test colour %d (%s)\n", gapAt,
              gapAt >= 0 ? page->GetLongName(gapAt).c_str() : "");
  zttest::Figure("dE76 per colour, largest gap to lcms2's figure", largestGap, 0.05);
  zttest::Figure("dE76 mean, gap to lcms2's figure", std::fabs(sumOurs - sumLcms) / n, 0.05);
  zttest::Figure("validation, largest dE76", largestOurs, 2.0);
  // The report lists the shadows below 17 % beside black, each with its
  // difference: a profile that missed the display's toe would show there.
  ZtDocWriterRecorder writer;
  page->WriteReport(writer);
  std::string texts;
  for (long i = 0; i < writer.GetCount(); ++i) {
    ZtString command, args[6];
    writer.GetLog(i, command, args[0], args[1], args[2], args[3], args[4], args[5]);
    if (command == "Text") texts += std::string(args[0].c_str()) + "\n";
  }
  for (const char* row : {"0% black", "3% near black", "5% near black", "10% very dark"}) {
    EXPECT_NE(texts.find(std::string(row) + "\n"), std::string::npos) << row;
  }
  double shadows = 0;
  for (int i = 0; i < n; ++i) {
    if (rgb(0, i) < 0.177 * 255) {
      const double a[3] = {A(0, i), A(1, i), A(2, i)}, m[3] = {M(0, i), M(1, i), M(2, i)};
      const cmsCIELab la = Lab(a), lm = Lab(m);
      shadows = std::max(shadows, cmsDeltaE(&la, &lm));
    }
  }
  zttest::Figure("validation below 17 %, largest dE76", shadows, 0.5);
  cmsDeleteTransform(toXYZ);
  cmsCloseProfile(xyzProfile);
  cmsCloseProfile(profile);
  page->Delete();
  guide->Delete();
}

// The gray balance of the saved PDF report, as pdftotext lays it out: each
// gray's gamma is that of its level relative to the white's (the display
// was calibrated to gamma 2.2 between its black and its white), recomputed
// here from the measurements by its definition, ln((X + Y + Z - black's) /
// (white's - black's)) / ln(level / 255); and the average gamma is that of
// the grays from 20 % on, as the page says, where the shadows below it,
// which the display's toe and the rounding of dark readings rule, do not
// pull it down.
TEST_F(MCGuideTestRoadTest, TheReportsGrayGammasAreThoseOfTheCalibratedCurve) {
  if (!zttest::HavePdfTools()) ZT_SKIP_WITHOUT_TOOL() << "qpdf and poppler-utils are not installed";
  const std::string profilePath = Calibrated();
  ASSERT_FALSE(HasFailure());
  const zttest::SyntheticDisplay display = ThroughTheCard();
  Guide* guide = new Guide();
  Page* page = new Page(*guide, guide->GetRefID());
  const ZtMatrix measured = Measure(*page, profilePath, display);
  const std::string text = SavedReport(*page);
  ASSERT_FALSE(HasFailure());

  const ZtMatrix rgb = page->GetTestColors();
  const int black = page->GetBlackIndex(), white = page->GetWhiteIndex();
  const auto sum = [&](int i) { return measured(0, i) + measured(1, i) + measured(2, i); };
  double sumFrom20 = 0;
  int from20 = 0;
  for (int i = black + 1; i < white; ++i) {
    const std::string name = page->GetLongName(i).strip(" ").c_str();
    // "25% dark gray   6512   0.12   2.20": the name, then kelvin, chroma and gamma.
    std::string row;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line) && row.empty();) {
      const size_t at = line.find_first_not_of(' ');
      if (at != std::string::npos && line.compare(at, name.size() + 1, name + " ") == 0)
        row = line.substr(at + name.size());
    }
    std::istringstream cells(row);
    double kelvin = 0, chroma = 0, shown = 0;
    ASSERT_TRUE(cells >> kelvin >> chroma >> shown) << name << ": " << row << "\n" << text;
    const double level = rgb(0, i) / rgb(0, white);
    const double gamma = std::log((sum(i) - sum(black)) / (sum(white) - sum(black))) / std::log(level);
    EXPECT_NEAR(shown, gamma, 0.0051) << name;
    // Below 17 % the calibration leaves the display's toe.
    if (level >= 0.17) {
      EXPECT_NEAR(shown, 2.2, 0.02) << name << ": the display was calibrated to gamma 2.2";
    }
    if (level >= 0.2) {
      sumFrom20 += gamma;
      ++from20;
    }
  }
  ASSERT_EQ(from20, 3) << "25 %, 50 % and 75 %";
  std::string average;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find("Average Gamma = ");
    if (at != std::string::npos) average = line.substr(at + 16);
  }
  ASSERT_FALSE(average.empty()) << text;
  EXPECT_NEAR(std::atof(average.c_str()), sumFrom20 / from20, 0.0051) << average;
  EXPECT_NE(average.find("from 20 % on"), std::string::npos) << average;
  page->Delete();
  guide->Delete();
}

// The report's date in the one form every report and page shows a date and
// time in, zero-padded to the minute (2026-12-16 07:54), as the profile's
// creation stands on the display evaluation's report.
TEST_F(MCGuideTestRoadTest, TheReportsDateHasTheOneFormOfDates) {
  if (!zttest::HavePdfTools()) ZT_SKIP_WITHOUT_TOOL() << "qpdf and poppler-utils are not installed";
  const std::string profilePath = Calibrated();
  ASSERT_FALSE(HasFailure());
  Guide* guide = new Guide();
  Page* page = new Page(*guide, guide->GetRefID());
  Measure(*page, profilePath, ThroughTheCard());
  const std::string text = SavedReport(*page);
  std::string date;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line) && date.empty();) {
    const size_t at = line.find("Date:");
    if (at != std::string::npos) date = line.substr(line.find_first_not_of(' ', at + 5));
  }
  std::string form;
  for (char c : date.substr(0, date.find_last_not_of(' ') + 1))
    form += std::isdigit(static_cast<unsigned char>(c)) ? '9' : c;
  EXPECT_EQ(form, "9999-99-99 99:99") << date << "\n" << text;
  page->Delete();
  guide->Delete();
}

// The report measures the white against the run's own target white: the
// 6500 K white as its definition gives it (the CIE daylight locus, written
// out in the kit), by its chromaticity, and its distance is the measured
// white's ΔE76 from it at the white's luminance, recomputed here.
TEST_F(MCGuideTestRoadTest, TheReportsTargetWhiteIsTheRunsTargetWhite) {
  if (!zttest::HavePdfTools()) ZT_SKIP_WITHOUT_TOOL() << "qpdf and poppler-utils are not installed";
  const std::string profilePath = Calibrated();
  ASSERT_FALSE(HasFailure());
  const zttest::SyntheticDisplay display = ThroughTheCard();
  // The program's own guide, whose report names the white it assumed.
  Guide* guide = new Guide(MCGuideOrvane);
  Page* page = new Page(*guide, guide->GetRefID());
  const ZtMatrix measured = Measure(*page, profilePath, display);
  const std::string text = SavedReport(*page);
  double x = 0, y = 0, kelvin = 0, distance = -1;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find_first_not_of(' ');
    if (at == std::string::npos) continue;
    const std::string shown = line.substr(at);
    std::sscanf(shown.c_str(), "Assumed Target White Point (x y) %lf %lf", &x, &y);
    std::sscanf(shown.c_str(), "Assumed Target White Point %lf Kelvin", &kelvin);
    std::sscanf(shown.c_str(), "Distance to assumed Target White Point %lf DeltaE-76", &distance);
  }
  ASSERT_EQ(kelvin, zttest::RoadOracle::kTargetKelvin) << text;
  const ZtVector target = zttest::RoadOracle::TargetWhite();
  EXPECT_NEAR(x, target[0] / target.Sum(), 0.00005) << text;
  EXPECT_NEAR(y, target[1] / target.Sum(), 0.00005) << text;
  const ZtVector white = measured.GetColVector(page->GetWhiteIndex());
  const ZtVector scaled = target * (white[1] / target[1]);
  EXPECT_NEAR(distance, zttest::DeltaE76(white, scaled, scaled), 0.05 + 1e-9) << text;
  page->Delete();
  guide->Delete();
}

}  // namespace mcguidetestroad_test
