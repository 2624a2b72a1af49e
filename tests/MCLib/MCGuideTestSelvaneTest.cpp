// The proof validation page: the reference files it lists and chooses, the
// reference patches shown through the tested profile (against lcms2), the
// shipped 46-patch reference against its source data, and the report's
// tables (recorded calls, and a PDF checked by qpdf and pdftotext).

#include <gtest/gtest.h>
#include <lcms2.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "MCLib/MCGuideTestBase.h"
#include "MCProfilePagesRig.h"
#include "ZtColor/ZtColorType.h"
#include "ZtData/ZtDataBase.h"
#include "ZtDocWriters/ZtDocWriterRecorder.h"
#include "ZtICC/ZtICCProfileMntr.h"
#include "ZtICC/ZtICCTools.h"
#include "support/ZtPdfTools.h"
#include "support/ZtTestKit.h"

namespace mcguidetestselvane_test {

namespace fs = std::filesystem;
using mcprofilepages_test::kColordSRGB;
using zttest::Bytes;

// Both the name the page lists and the name it puts in brackets after the description are compared
// with this, so renaming the shipped file means changing it here too.
constexpr const char* kShippedWedge = "Media wedge 46 (FOGRA39L).txt";
constexpr const char* kFogra = "/usr/share/color/icc/FOGRA39L.ti3";

// A page whose measurements a test can set.
class Probe : public MCGuideTestSelvane {
 public:
  using MCGuideTestSelvane::MCGuideTestSelvane;
  // Replaces the whole matrix, so pass one XYZ column for each column of GetTestColors, in the
  // same order. A later Start sizes the measurements anew, so the tests that run a Start call this
  // after it.
  void SetMeasured(const ZtMatrix& xyz) { mMeasuredColors = xyz; }
};

// A CGATS reference of n patches: CMYK from a simple walk, Lab of a ramp.
std::string Reference(int n, const std::string& descriptor = "Test wedge",
                      const std::string& conditions = "Test press") {
  // The two strings come back from the page's description as two lines, with the file name in
  // brackets after the first: "Test wedge (a.txt)", then "Test press".
  std::ostringstream out;
  out << "CGATS.17\nDESCRIPTOR \"" << descriptor << "\"\nPRINT_CONDITIONS \"" << conditions
      << "\"\nNUMBER_OF_FIELDS 9\nBEGIN_DATA_FORMAT\n"
         "SAMPLE_ID CMYK_C CMYK_M CMYK_Y CMYK_K LAB_L LAB_A LAB_B\nEND_DATA_FORMAT\n"
      << "NUMBER_OF_SETS " << n << "\nBEGIN_DATA\n";
  // The steps 7, 13 and 29 share no factor with 101, so the CMYK values do not repeat within the
  // sizes used here. Patch 10 gets CMYK 70 29 88 0 and Lab 87 0 0, since 3 * 5 - 15 and 1 * 10 -
  // 10 are both 0; the measurement table test relies on this neutral patch. L* falls by 0.8 a
  // patch and is still 38.2 at the last of 72; beyond 119 patches it would drop below 0.
  for (int i = 0; i < n; ++i) {
    out << i + 1 << " " << (i * 7) % 101 << " " << (i * 13) % 101 << " " << (i * 29) % 101 << " "
        << (i % 5) * 20 << " " << 95.0 - i * 0.8 << " " << (i % 7) * 5.0 - 15 << " " << (i % 3) * 10.0 - 10
        << "\n";
  }
  out << "END_DATA\n";
  return out.str();
}

// lcms2's display RGB (0..255, relative colorimetric) of a Lab value, and
// its XYZ (Y = 100) of a display RGB, through a display profile.
class Lcms {
 public:
  // The object owns the three profiles and both transforms until its destructor runs. The tests
  // keep it as a const local.
  explicit Lcms(const std::string& profile) {
    mDisplay = cmsOpenProfileFromFile(profile.c_str(), "r");
    mLab = cmsCreateLab4Profile(nullptr);
    mXYZ = cmsCreateXYZProfile();
    // Without NOOPTIMIZE lcms2 may replace the chain of profile steps with a faster approximation;
    // the flag keeps the result precise enough to serve as the expected value.
    mToRGB = cmsCreateTransform(mLab, TYPE_Lab_DBL, mDisplay, TYPE_RGB_DBL, INTENT_RELATIVE_COLORIMETRIC,
                                cmsFLAGS_NOOPTIMIZE);
    mToXYZ = cmsCreateTransform(mDisplay, TYPE_RGB_DBL, mXYZ, TYPE_XYZ_DBL, INTENT_RELATIVE_COLORIMETRIC,
                                cmsFLAGS_NOOPTIMIZE);
  }
  ~Lcms() {
    cmsDeleteTransform(mToRGB);
    cmsDeleteTransform(mToXYZ);
    cmsCloseProfile(mXYZ);
    cmsCloseProfile(mLab);
    cmsCloseProfile(mDisplay);
  }
  std::vector<double> RGB(double L, double a, double b) const {
    const cmsCIELab lab = {L, a, b};
    double rgb[3];
    cmsDoTransform(mToRGB, &lab, rgb, 1);
    std::vector<double> out(3);
    // In floating point the transform can return values outside 0..1 for a Lab colour the display
    // cannot show. For example 1.04 * 255 = 265.2 becomes 255, and a negative value becomes 0.
    for (int c = 0; c < 3; ++c) out[c] = std::clamp(rgb[c] * 255.0, 0.0, 255.0);
    return out;
  }
  ZtVector XYZ(const ZtVector& rgb) const {
    // lcms2 takes floating point RGB as 0..1 and returns XYZ with white at Y = 1, hence the
    // division by 255 here and the factor 100 below: 255 255 255 goes in as 1 1 1 and comes out
    // with Y = 100.
    const double in[3] = {rgb[0] / 255, rgb[1] / 255, rgb[2] / 255};
    cmsCIEXYZ xyz;
    cmsDoTransform(mToXYZ, in, &xyz, 1);
    return ZtVector(3, ZtSpace::XYZ, xyz.X * 100, xyz.Y * 100, xyz.Z * 100);
  }

 private:
  cmsHPROFILE mDisplay, mLab, mXYZ;
  cmsHTRANSFORM mToRGB, mToXYZ;
};

// The calls of a recorder, one "Command|a1|...|a6" line each.
std::vector<std::string> Calls(ZtDocWriterRecorder& r) {
  // Arguments a call does not use stay as empty fields, so a Text call with one argument ends in
  // five bars: "Text|2.2|||||". A line break inside an argument stays inside its entry.
  std::vector<std::string> lines;
  for (long i = 0; i < r.GetCount(); ++i) {
    ZtString command;
    ZtString args[6];
    r.GetLog(i, command, args[0], args[1], args[2], args[3], args[4], args[5]);
    std::string line = Bytes(command);
    for (const ZtString& a : args) line += "|" + Bytes(a);
    lines.push_back(line);
  }
  return lines;
}

// The texts of the table cells after the first call that starts with from,
// up to the first that starts with to.
std::vector<std::string> TextsBetween(const std::vector<std::string>& calls, const std::string& from,
                                      const std::string& to) {
  // If from is not found the result is empty; if to is not found the search runs to the end of the
  // log. The tests index the result by cell number, which works only while each cell has a Text
  // call, even an empty one, because a cell without one adds no entry.
  std::vector<std::string> texts;
  bool in = false;
  bool cell = false;
  for (const std::string& line : calls) {
    if (!in) {
      in = line.rfind(from, 0) == 0;
      // The line that matches from only opens the range; its own text is not collected.
      continue;
    }
    if (line.rfind(to, 0) == 0) break;
    if (line.rfind("BeginTableCell|", 0) == 0) {
      cell = true;
    } else if (cell && line.rfind("Text|", 0) == 0) {
      // Takes the first argument alone: in "Text|2.2|||||" the next bar is at 8, so 8 - 5 = 3
      // characters are kept. "Text||||||" gives an empty string, which still counts as a cell. A
      // bar inside the text would cut it short.
      texts.push_back(line.substr(5, line.find('|', 5) - 5));
      // Only the first Text call of a cell is taken; further ones are passed over until the next
      // BeginTableCell.
      cell = false;
    }
  }
  return texts;
}

class SelvaneTest : public mcprofilepages_test::ProfilePagesRig {
 protected:
  // Device, display profile and guide type are set before a page exists, so the page made by Show
  // finds them in place.
  SelvaneTest() {
    zttest::GuideHost::UseDevice("Virtual Device");
    UseDisplayProfile(kColordSRGB);
    guide->SetGuideType(MCGuideMirtell);
  }
  // Activation lists the reference folder, so UseReferences has to run before this. A test that
  // does not call it gets the shipped resources.
  Probe& Show() {
    Probe& page = Add(new Probe(*guide, guide->GetRefID()));
    page.Activate();
    return page;
  }
  // Resources of the test with a "Reference" folder of these files.
  void UseReferences(const std::map<std::string, std::string>& files) {
    // The folder is made even for an empty map, which is how a test gets an empty folder as
    // opposed to none. Files already there are kept, so the tests that loop over cases remove
    // "resources" at the end of a round.
    fs::create_directories(folder.Path("resources/Reference"));
    for (const auto& [name, text] : files) folder.WriteFile("resources/Reference/" + name, text);
    mResources.Set("ZT_RESOURCES_DIR", folder.Path("resources"));
  }
  // Every test colour measured as the display profile predicts it.
  void MeasureAsTheProfile(Probe& page) {
    // Reads the colours the page holds at this moment. The reference patches join them only at a
    // Start, so call this after the Start, or only the page's own colours get a measurement.
    const Lcms lcms(kColordSRGB);
    const ZtMatrix& rgb = page.GetTestColors();
    ZtMatrix xyz(3, rgb.Width(), ZtSpace::XYZ);
    for (int i = 0; i < rgb.Width(); ++i) xyz.SetColVector(i, lcms.XYZ(rgb.GetColVector(i)));
    page.SetMeasured(xyz);
  }
  std::vector<std::string> Report(Probe& page) {
    ZtDocWriterRecorder writer;
    page.WriteReport(writer);
    return Calls(writer);
  }
  std::vector<std::pair<long, std::string>> Listed() const {
    std::vector<std::pair<long, std::string>> listed;
    // data2 carries the position in the list and text the file name. The result covers the
    // messages since the last ClearSent, not just those of the latest page.
    for (const Message& m : SentOf(ZtNamedDeviceCommand)) {
      EXPECT_EQ(m.data, MCGuideTestSelvane::kReferenceFileData);
      listed.emplace_back(m.data2, m.text);
    }
    return listed;
  }

  zttest::ScopedEnv mResources;
};

// --- The reference files ---------------------------------------------------------------------

TEST_F(SelvaneTest, ActivationListsTheReferenceFolderAndAStartLoadsTheChoice) {
  // The sizes differ so that the width of the colour matrix tells which file was read. The order
  // of the listing is not assumed: the names are sorted before they are compared, and since 46 +
  // 72 = 118, the other file's count is 118 - firstCount.
  UseReferences({{"a.txt", Reference(46)}, {"b.txt", Reference(72)}});
  Probe& page = Show();
  // Construction comes before any list: only the page's own colours.
  const int own = page.GetTestColorCount();
  EXPECT_EQ(page.GetTestColors().Width(), own);
  const auto listed = Listed();
  ASSERT_EQ(listed.size(), 2u);
  std::vector<std::string> names;
  for (size_t i = 0; i < listed.size(); ++i) {
    EXPECT_EQ(listed[i].first, static_cast<long>(i));
    names.push_back(listed[i].second);
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.txt"}));

  Send(MCTestStartStop);
  const std::string first = Bytes(page.GetReferenceFiles()[0].GetName());
  const int firstCount = first == "a.txt" ? 46 : 72;
  EXPECT_EQ(page.GetTestColors().Width(), own + firstCount);
  EXPECT_EQ(page.GetMeasuredColors().Width(), own + firstCount);
  EXPECT_EQ(Bytes(page.GetReferenceDescription()), "Test wedge (" + first + ")\nTest press");
  // The same message starts and stops: this one ends the run, so that the next can start a new one
  // with the new choice.
  Send(MCTestStartStop);

  // The other file, chosen now, counts only from the next Start.
  Send(ZtNamedDeviceCommand, MCGuideTestSelvane::kReferenceFileData, "", 1);
  EXPECT_EQ(page.GetTestColors().Width(), own + firstCount);
  Send(MCTestStartStop);
  EXPECT_EQ(page.GetTestColors().Width(), own + (118 - firstCount));
  Send(MCTestStartStop);

  // A negative choice keeps the reference read before.
  Send(ZtNamedDeviceCommand, MCGuideTestSelvane::kReferenceFileData, "", -1);
  Send(MCTestStartStop);
  EXPECT_EQ(page.GetTestColors().Width(), own + (118 - firstCount));
  EXPECT_EQ(page.GetChosenReference(), -1);
}

TEST_F(SelvaneTest, WithoutAUsableReferenceOnlyTheOwnColoursAreMeasured) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> files;
    bool folder;
    long choice;
    bool unreadableProfile;
  };
  const std::vector<Case> cases = {
      {"no folder", {}, false, 0, false},
      {"an empty folder", {}, true, 0, false},
      {"an index outside the list", {{"a.txt", Reference(46)}}, true, 3, false},
      {"a file that is no chart", {{"a.txt", "not a chart\n"}}, true, 0, false},
      {"a profile that cannot be read", {{"a.txt", Reference(46)}}, true, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.folder) {
      UseReferences(c.files);
    } else {
      mResources.Set("ZT_RESOURCES_DIR", folder.Path("none"));
    }
    // The host outlives the pages of earlier rounds, so their listings have to be dropped before
    // Listed is asked about this one.
    mHost.ClearSent();
    Probe& page = Show();
    // Only the case without a folder is checked here; for the others the condition is already true
    // and Listed is not called.
    EXPECT_TRUE(c.folder || Listed().empty());
    // The file is not created anywhere in the test, so reading it has to fail. It is chosen before
    // the Start because the patches are converted through the tested profile then.
    if (c.unreadableProfile) Send(MCTestProfile, 0, folder.Path("missing.icc"));
    Send(ZtNamedDeviceCommand, MCGuideTestSelvane::kReferenceFileData, "", c.choice);
    EXPECT_NO_THROW(Send(MCTestStartStop));
    EXPECT_EQ(page.GetTestColors().Width(), page.GetTestColorCount());
    EXPECT_EQ(page.GetMeasuredColors().Width(), page.GetTestColorCount());
    Send(MCTestStartStop);
    guide->DeletePanels();
    fs::remove_all(folder.Path("resources"));
  }
}

// --- The shipped reference and the patches' display values --------------------------------

TEST_F(SelvaneTest, TheShippedReferenceIsTheSourceDataAtItsDeviceValues) {
  // FOGRA39L.ti3: SAMPLE_ID, CMYK, XYZ, Lab; the first of repeated patches.
  std::ifstream source(kFogra);
  if (!source) ZT_SKIP_WITHOUT_TOOL() << kFogra << " (icc-profiles-free) is missing";
  std::map<std::vector<double>, std::vector<double>> fogra;
  for (std::string line; std::getline(source, line);) {
    std::istringstream in(line);
    std::vector<std::string> p;
    for (std::string word; in >> word;) p.push_back(word);
    // A patch line has 1 + 4 + 3 + 3 = 11 words and starts with a digit; this drops the header and
    // keyword lines. Words 5 to 7 are XYZ and are not used.
    if (p.size() != 11 || !std::isdigit(static_cast<unsigned char>(p[0][0]))) continue;
    const std::vector<double> cmyk = {std::stod(p[1]), std::stod(p[2]), std::stod(p[3]), std::stod(p[4])};
    // emplace leaves an existing key alone, which is what keeps the first of repeated patches.
    fogra.emplace(cmyk, std::vector<double>{std::stod(p[8]), std::stod(p[9]), std::stod(p[10])});
  }
  ASSERT_GT(fogra.size(), 1000u);

  Probe& page = Show();  // the shipped resources
  ASSERT_GE(page.GetReferenceFiles().GetCount(), 1);
  EXPECT_EQ(Bytes(page.GetReferenceFiles()[0].GetName()), kShippedWedge);
  Send(MCTestStartStop);
  const ZtMatrix& cmyk = page.GetReferenceCMYK();
  const ZtMatrix& lab = page.GetReferenceLab();
  ASSERT_EQ(cmyk.Width(), 46);
  for (int i = 0; i < 46; ++i) {
    // The key is compared as exact doubles, so a device value rounded in the shipped file would
    // not be found at all.
    const auto found = fogra.find({cmyk(0, i), cmyk(1, i), cmyk(2, i), cmyk(3, i)});
    ASSERT_NE(found, fogra.end()) << i;
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(lab(c, i), found->second[c], 1e-9) << i;
  }
  const std::string description = Bytes(page.GetReferenceDescription());
  EXPECT_EQ(description.substr(0, description.find('\n')),
            std::string("Media wedge 46 of FOGRA39L (") + kShippedWedge + ")");
  EXPECT_NE(description.find("\nOffset printing"), std::string::npos);
}

TEST_F(SelvaneTest, ReferencePatchesAreShownInDisplayRGBAsLcms2ComputesThem) {
  UseReferences({{"a.txt", Reference(46)}});
  Probe& page = Show();
  Send(MCTestStartStop);
  const Lcms lcms(kColordSRGB);
  const int own = page.GetTestColorCount();
  // The page's own colours come first, so reference patch i is column own + i.
  ASSERT_EQ(page.GetTestColors().Width(), own + 46);
  for (int i = 0; i < 46; ++i) {
    const ZtVector lab = page.GetReferenceLab().GetColVector(i);
    const std::vector<double> expected = lcms.RGB(lab[0], lab[1], lab[2]);
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(page.GetTestColors()(c, own + i), expected[c], 0.5) << i << " " << c;
  }
}

// --- The report ------------------------------------------------------------------------------

TEST_F(SelvaneTest, PatchNamesAreGivenOnlyToA46PatchReference) {
  struct Case {
    int index, count;
    const char* name;
  };
  // A row holds 23 patches: index 22 is the last of row A, 23 opens row B, and 45 = 23 + 22 is
  // B23. The counts 45 and 72 show that only exactly 46 gives names.
  for (const Case& c : {Case{0, 46, "A1"}, Case{22, 46, "A23"}, Case{23, 46, "B1"}, Case{45, 46, "B23"},
                        Case{0, 72, ""}, Case{23, 72, ""}, Case{0, 45, ""}}) {
    EXPECT_EQ(Bytes(MCGuideTestSelvane::PatchName(c.index, c.count)), c.name) << c.index << " of " << c.count;
  }
}

TEST_F(SelvaneTest, TheMeasurementTableNamesAndComparesEveryReferencePatch) {
  for (int n : {46, 72}) {
    SCOPED_TRACE(n);
    UseReferences({{"a.txt", Reference(n)}});
    Probe& page = Show();
    // The first message loads the reference, the second stops the run before the measurements are
    // replaced by computed ones.
    Send(MCTestStartStop);
    Send(MCTestStartStop);
    MeasureAsTheProfile(page);
    const std::vector<std::string> calls = Report(page);
    const std::vector<std::string> texts = TextsBetween(calls, "Label|Measurement Data|", "End|");
    // The header, then five cells a patch.
    ASSERT_EQ(texts.size(), 5u + 5u * n);
    const int first = 5;
    EXPECT_EQ(texts[first], n == 46 ? "A1" : "");
    // Patch i starts at cell 5 + 5 * i, so patch 23 has its name at 120. Within a row, cell 2 is
    // the reference Lab, 3 the measured Lab and 4 the deltaE.
    EXPECT_EQ(texts[first + 5 * 23], n == 46 ? "B1" : "");
    EXPECT_EQ(texts[first + 5 * 45], n == 46 ? "B23" : "");
    // The display is its profile: a neutral patch (10: L* 87, a* = b* = 0)
    // comes back within the rounding of the display values; every deltaE
    // cell is CIE76 between the two Lab cells beside it.
    const ZtVector lab = page.GetReferenceLab().GetColVector(10);
    char expected[64];
    // Width 6 and the trailing blank belong to the comparison: patch 10 has to read " 87.00   0.00
    // 0.00 ".
    std::snprintf(expected, sizeof expected, "%6.2f %6.2f %6.2f ", lab[0], lab[1], lab[2]);
    EXPECT_EQ(texts[first + 5 * 10 + 2], expected);
    EXPECT_LT(std::stod(texts[first + 5 * 10 + 4]), 1.0);
    for (int i = 0; i < n; ++i) {
      std::istringstream reference(texts[first + 5 * i + 2]), measured(texts[first + 5 * i + 3]);
      double sum = 0;
      for (int c = 0; c < 3; ++c) {
        double r = 0, m = 0;
        reference >> r;
        measured >> m;
        sum += (r - m) * (r - m);
      }
      // The distance is worked out from the printed, rounded Lab cells, so it can differ a little
      // from one taken on the full values; hence 0.02.
      EXPECT_NEAR(std::stod(texts[first + 5 * i + 4]), std::sqrt(sum), 0.02) << i;
    }
    guide->DeletePanels();
    fs::remove_all(folder.Path("resources"));
  }
}

TEST_F(SelvaneTest, TheMediaTableLeavesOutCriteriaWithoutLimit) {
  UseReferences({{"a.txt", Reference(46)}});
  Probe& page = Show();
  Send(MCTestStartStop);
  Send(MCTestStartStop);
  MeasureAsTheProfile(page);
  const std::vector<std::string> calls = Report(page);
  const std::vector<std::string> texts = TextsBetween(calls, "Label|Media Report:|", "Label|Gray Balance:|");
  EXPECT_NE(std::find(calls.begin(), calls.end(), "Text|Test wedge (a.txt)\nTest press|||||"), calls.end());
  // Rows 0 to 4 of the default tolerance set are judged; the secondary
  // colours (limit -1) are not.
  std::vector<std::string> rows;
  // Names are compared whole, so "Primaries" does not also match "Primaries (Tone)". "Secondary
  // Colors" is in the search list so that such a row, if written, would make the comparison below
  // fail.
  for (size_t i = 0; i < texts.size(); ++i) {
    for (const char* name :
         {"Paper", "Average", "Maximum", "Primaries", "Primaries (Tone)", "Secondary Colors"}) {
      if (texts[i] == name) rows.push_back(name);
    }
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"Paper", "Average", "Maximum", "Primaries", "Primaries (Tone)"}));
  const auto paper = std::find(texts.begin(), texts.end(), "Paper");
  ASSERT_LT(paper + 3, texts.end());
  EXPECT_EQ(paper[1], " 4.2");
  // Either verdict is accepted, as the test is about which rows appear and not about how the sRGB
  // profile scores.
  EXPECT_TRUE(paper[3] == "OK" || paper[3] == "Not OK") << paper[3];
}

TEST_F(SelvaneTest, TheCalibrationTableKeepsItsColumnsForEveryTarget) {
  // The targets come from the tested profile's record; a luminance of 0
  // is none (Maximum), a gamma of 0 or below a tone curve's code, named.
  struct Case {
    double gamma, luminance;
    std::vector<std::string> gammaRow;
    std::vector<std::string> luminanceRow;
  };
  for (const Case& c :
       {Case{2.2, 120, {"Gamma", "2.2"}, {"cd/m\xc2\xb2", "120", "120", "0 %", ""}},
        Case{0, 0, {"Gamma", "L*", "2.2", "-", ""}, {"cd/m\xc2\xb2", "Max", "120", "", ""}},
        Case{-4, 0, {"Gamma", "sRGB", "2.2", "-", ""}, {"cd/m\xc2\xb2", "Max", "120", "", ""}}}) {
    SCOPED_TRACE(c.gamma);
    const std::string profile = folder.Path("tested.icc");
    // Each round starts again from a plain copy, so the record written for the previous target
    // does not carry over.
    fs::copy_file(kColordSRGB, profile, fs::copy_options::overwrite_existing);
    {
      ZtICCProfileMntr tested;
      const ZtFileSpec file(zttest::Text(profile));
      tested.ReadFile(file, ZtICCProfileBasic::kReadAll);
      ZtDataBase info;
      info.SetDouble("Gamma", c.gamma);
      info.SetDouble("Luminance", c.luminance);
      ZtSetProfileInfoDB(tested, info, false);
      tested.WriteFile(file, 0, 0, true);
    }
    UseReferences({});
    Probe& page = Show();
    Send(MCTestProfile, 0, profile);
    Send(MCTestStartStop);
    Send(MCTestStartStop);
    MeasureAsTheProfile(page);
    ZtMatrix xyz = page.GetMeasuredColors();
    // The computed white has Y = 100, and 100 * 1.2 = 120 meets the first case's target, which
    // gives the "0 %" cell.
    for (int i = 0; i < xyz.Width(); ++i) xyz.SetColVector(i, xyz.GetColVector(i) * 1.2);  // 120 cd/m2
    page.SetMeasured(xyz);
    const std::vector<std::string> calls = Report(page);
    const std::vector<std::string> texts = TextsBetween(calls, "Label|Calibration:|", "EndTable|");
    ASSERT_EQ(texts.size(), 25u);  // five rows of five cells
    // Cells 0 to 4 are the header, so the gamma row starts at 5, the white point at 10, luminance
    // at 15 and black point at 20. Only the cells given in the case are compared; the first case
    // leaves the measured gamma open.
    for (size_t i = 0; i < c.gammaRow.size(); ++i) EXPECT_EQ(texts[5 + i], c.gammaRow[i]) << i;
    EXPECT_EQ(texts[10], "White Point");
    for (size_t i = 0; i < c.luminanceRow.size(); ++i) EXPECT_EQ(texts[15 + i], c.luminanceRow[i]) << i;
    EXPECT_EQ(texts[20], "Black Point");
    // With the folder empty the last table has only its header.
    EXPECT_EQ(TextsBetween(calls, "Label|Measurement Data|", "End|").size(), 5u);
    guide->DeletePanels();
    fs::remove_all(folder.Path("resources"));
  }
}

TEST_F(SelvaneTest, AGrayNoBrighterThanBlackHasAnEmptyGammaCell) {
  UseReferences({});
  Probe& page = Show();
  // No Start is needed: the page has its own colours from construction, and the empty folder adds
  // none.
  MeasureAsTheProfile(page);
  ZtMatrix xyz = page.GetMeasuredColors();
  const int black = page.GetBlackIndex();
  // The gray after black gets black's own reading, so its brightness above black is 0 and the
  // logarithm a gamma needs has no finite value.
  xyz.SetColVector(black + 1, xyz.GetColVector(black));
  page.SetMeasured(xyz);
  const std::vector<std::string> calls = Report(page);
  const std::vector<std::string> texts = TextsBetween(calls, "Label|Gray Balance:|", "EndTable|");
  // Header, then four cells a row: black, the darkened gray, ...
  ASSERT_GE(texts.size(), 16u);
  // The last cell of a row of four is the gamma: 7 for black, 11 for the first gray, 15 for the
  // second.
  EXPECT_EQ(texts[7], "");   // black
  EXPECT_EQ(texts[11], "");  // no brighter than black: no number, no NaN
  EXPECT_NE(texts[15], "");  // the next gray
  const auto average = std::find_if(calls.begin(), calls.end(), [](const std::string& c) {
    return c.rfind("Text|\nAverage Gamma = ", 0) == 0;
  });
  ASSERT_NE(average, calls.end());
  // A single NaN among the grays would carry through the sum into the average, so this shows that
  // the blank row is left out of it.
  EXPECT_EQ(average->find("nan"), std::string::npos) << *average;
}

TEST_F(SelvaneTest, PdfAndHtmlReportsAreSoundHoldTheTablesAndAreOpened) {
  const std::string missing = zttest::MissingTool({"qpdf", "pdftotext", "tidy"});
  if (!missing.empty()) ZT_SKIP_WITHOUT_TOOL() << missing << " is missing";
  // A recording opener instead of the desktop's.
  folder.WriteFile("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$ZT_LAUNCH_RECORD\"\n");
  // The script must be executable, or the search along PATH passes it over.
  chmod(folder.Path("bin/xdg-open").c_str(), 0755);
  const char* path = std::getenv("PATH");
  zttest::ScopedEnv env;
  // Put in front, the script is found before the desktop's xdg-open, while qpdf, pdftotext and
  // tidy are still found in the rest of PATH.
  env.Set("PATH", folder.Path("bin") + ":" + (path ? path : "/usr/bin:/bin"));
  env.Set("ZT_LAUNCH_RECORD", folder.Path("launches"));

  Probe& page = Show();  // the shipped 46-patch reference
  Send(MCTestStartStop);
  Send(MCTestStartStop);
  MeasureAsTheProfile(page);
  const std::string report = folder.Path("report.pdf");
  Send(MCTestSaveReport, 0, report);
  ASSERT_TRUE(fs::exists(report));
  EXPECT_EQ(zttest::RunTool({"qpdf", "--check", report}).exitCode, 0);
  const zttest::ToolResult text = zttest::RunPoppler({"pdftotext", "-layout", report, "-"});
  EXPECT_NE(zttest::RunPoppler({"pdffonts", report}).out.find(" Type 1 "), std::string::npos);
  ASSERT_EQ(text.exitCode, 0);
  for (const char* expected : {"Selvane Calibration Report", "Calibration:", "Media Report:", "Gray Balance:",
                               "Measurement Data", "Media wedge 46 of FOGRA39L", "A23", "B23"}) {
    EXPECT_NE(text.out.find(expected), std::string::npos) << expected;
  }
  const std::string html = folder.Path("report.html");
  Send(MCTestSaveReport, 0, html);
  const zttest::ToolResult tidy = zttest::RunTool({"tidy", "-e", "-q", html});
  EXPECT_TRUE(tidy.started);
  // tidy exits with 1 for warnings and 2 for errors, so warnings are let through.
  EXPECT_LT(tidy.exitCode, 2) << tidy.out;
  EXPECT_NE(zttest::ReadFile(html).find("B23"), std::string::npos);
  // Both files were handed to the opener, in order.
  std::string launches;
  // The opener is a process of its own and may write its line after Send has returned, so the
  // record is read again until it holds two lines. If they do not come, the comparison below shows
  // what was recorded.
  zttest::PollUntil([&] {
    launches = fs::exists(folder.Path("launches")) ? zttest::ReadFile(folder.Path("launches")) : "";
    return std::count(launches.begin(), launches.end(), '\n') >= 2;
  });
  EXPECT_EQ(launches, "file://" + report + "\n" + "file://" + html + "\n");
}

}  // namespace mcguidetestselvane_test
