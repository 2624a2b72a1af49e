// Every profile the library writes, of every class and in each version it
// writes, keeps the rules of its own version (ZtICCVersionRules.h: only the
// tag types that version defines, every tag and every element inside one on
// a 4-byte boundary) and lcms2 reads every tag of it.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "ZtCharts/ZtColorChart.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtICC/ZtICCLcmsChecks.h"
#include "ZtICC/ZtICCNegativeXYZ.h"
#include "ZtICC/ZtICCProfileAuto.h"
#include "ZtICC/ZtICCProfileLink.h"
#include "ZtICC/ZtICCProfileMntr.h"
#include "ZtICC/ZtICCProfilePrtr.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtICC/ZtICCVersionRules.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtModels/ZtMonitorTrafo.h"
#include "ZtSystem/ZtGamma.h"
#include "support/ZtTestKit.h"

namespace zticcprofileversionrules_test {

constexpr const char* kSRGB = "/usr/share/color/icc/sRGB.icc";
constexpr int kV2 = ZtICCProfileBasic::kFormatVersion2;
constexpr int kV4 = ZtICCProfileBasic::kFormatVersion4;

template <class T>
struct Owned {
  T* p;
  ~Owned() {
    if (p) p->Delete();
  }
  T* operator->() const { return p; }
};

void Write(ZtICCProfileBasic& profile, const std::string& path, int format) {
  profile.WriteFile(ZtFileSpec(zttest::Text(path)), format, 0, true);
}

void Name(ZtICCProfile& profile) {
  profile.AddDescriptionTag("Écran – Монитор 显示器", 0);
  profile.AddCopyrightTag("No copyright", 0);
}

void MatrixDisplay(const std::string& path, int format) {
  Owned<ZtICCProfileMntr> profile{new ZtICCProfileMntr()};
  profile->SetColorants(ZtVector(3, ZtSpace::XYZ, 43.6, 22.2, 1.4),
                        ZtVector(3, ZtSpace::XYZ, 38.5, 71.7, 9.7),
                        ZtVector(3, ZtSpace::XYZ, 14.3, 6.1, 71.4));
  profile->SetWhite(D50XYZ(), true);
  profile->SetBlack(ZtVector(3, ZtSpace::XYZ, 0, 0, 0));
  profile->SetGamma(ZtVector(3, ZtSpace::RGB, 2.2, 2.2, 2.2));
  profile->AddChromaticAdaptationTag(D50XYZ(), 2);
  ZtGamma* table = ZtGamma::New();
  profile->SetGammaTable(*table);
  table->Delete();
  Name(*profile.p);
  Write(*profile.p, path, format);
}

// sRGB's primaries with green held back to 0.05 and blue to 0.5: a magenta
// white whose green falls below an X of 0 once adapted to D50, beyond the
// 16-bit XYZ encoding.
ZtVector MagentaMeasure(const ZtVector& rgb) {
  const double gain[3] = {1.0, 0.05, 0.5};
  const double p[3][3] = {{41.24, 35.76, 18.05}, {21.26, 71.52, 7.22}, {1.93, 11.92, 95.05}};
  ZtVector xyz(3, ZtSpace::XYZ, 0.0, 0.0, 0.0);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) xyz[r] += p[r][c] * gain[c] * std::pow(std::fmax(rgb[c], 0.0) / 255.0, 2.2);
  }
  return xyz;
}

// A LUT display profile of the magenta display, its version set before the
// tables are filled as the save page sets it.
void LutDisplay(const std::string& path, int format) {
  const int n = 5;
  ZtMatrix rgb(3, n * n * n, ZtSpace::RGB), xyz(3, n * n * n, ZtSpace::XYZ);
  for (int i = 0; i < n * n * n; ++i) {
    const ZtVector colour(3, ZtSpace::RGB, 255.0 * (i / (n * n)) / (n - 1), 255.0 * (i / n % n) / (n - 1),
                          255.0 * (i % n) / (n - 1));
    rgb.SetColVector(i, colour);
    xyz.SetColVector(i, MagentaMeasure(colour));
  }
  ZtMonitorTrafo model;
  model.Init();
  model.SetColors(rgb, xyz);
  model.CalcCurve(rgb, xyz);
  model.CalcCorrection(rgb, xyz);
  Owned<ZtICCProfileMntr> profile{new ZtICCProfileMntr()};
  if (format == kV4) profile->Header()->version = 0x04200000;
  profile->SetColors(model, 4, true);
  profile->SetGamma(*model.GetCurveTrafo());
  profile->FillLUTTags(model, 9, 4);
  Name(*profile.p);
  Write(*profile.p, path, format);
}

// A link from CMYK colour pairs: its 'pseq' names two devices known by no
// profile, "CMYK device" and "Lab device".
void LinkFromPairs(const std::string& path, int format) {
  ZtMatrix cmyk(4, 16, ZtSpace::CMYK), lab(3, 16, ZtSpace::Lab);
  for (int i = 0; i < 16; ++i) {
    for (int c = 0; c < 4; ++c) cmyk.Value(c, i) = (i >> c & 1) * 100.0;
    lab.Value(0, i) = 95 - 5.0 * i;
  }
  Owned<ZtICCDeviceProfileLink> link{new ZtICCDeviceProfileLink()};
  link->Fill(cmyk, lab, nullptr, 5, false, nullptr);
  Name(*link.p);
  Write(*link.p, path, format);
}

void LinkFromTrafo(const std::string& path, int format) {
  Owned<ZtICCProfileLink> link{new ZtICCProfileLink()};
  ZtDefaultColorTrafo trafo(ZtSpace::RGB, ZtSpace::CMYK);
  link->Fill(trafo, 16, 16, 5, nullptr);
  Name(*link.p);
  Write(*link.p, path, format);
}

void FilledProfile(const std::string& path, int format, unsigned long from, unsigned long to) {
  Owned<ZtICCProfileAuto> profile{new ZtICCProfileAuto()};
  ZtDefaultColorTrafo trafo(from, to);
  profile->Fill(trafo, 5, 16, 16, nullptr);
  Name(*profile.p);
  Write(*profile.p, path, format);
}

void NamedColours(const std::string& path, int /*format*/) {
  ZtColorChart chart;
  ZtMatrix rgb(3, 2, ZtSpace::RGB), lab(3, 2, ZtSpace::Lab);
  rgb.Value(0, 1) = 255;
  lab.Value(0, 1) = 54;
  lab.Value(1, 1) = 80;
  chart.SetMatrix(rgb, false);
  chart.SetMatrix(lab, false);
  chart.WriteToFile(ZtFileSpec(zttest::Text(path)));
}

void PreviewProfile(const std::string& path, int format) {
  Owned<ZtICCProfile> source{ZtICCProfile::NewFromFile(ZtFileSpec(kSRGB))};
  Owned<ZtICCProfilePrtr> preview{ZtCalcPreviewProfile(*source.p, nullptr)};
  Write(*preview.p, path, format);
}

void DefaultPrinterProfile(const std::string& path, int /*format*/) {
  const ZtFileSpec made = GetTempDefaultPrinterProfile(ZtSpace::CMYK);
  std::filesystem::copy_file(made.GetFullName().c_str(), path);
}

TEST(ZtICCProfileVersionRulesTest, EveryClassAndVersionKeepsItsVersionsRules) {
  if (!std::filesystem::exists(kSRGB)) ZT_SKIP_WITHOUT_TOOL() << "icc-profiles-free is not installed";
  const zttest::TempHome home;
  const struct {
    const char* name;
    std::function<void(const std::string&, int)> write;
    int format;
  } cases[] = {
      {"matrix display, version 2", MatrixDisplay, kV2},
      {"matrix display, version 4", MatrixDisplay, kV4},
      {"LUT display beyond the encoding, version 2", LutDisplay, kV2},
      {"LUT display beyond the encoding, version 4", LutDisplay, kV4},
      {"device link from colour pairs, version 2", LinkFromPairs, kV2},
      {"device link from colour pairs, version 4", LinkFromPairs, kV4},
      {"device link from a transform, version 2", LinkFromTrafo, kV2},
      {"device link from a transform, version 4", LinkFromTrafo, kV4},
      {"abstract profile, version 2",
       [](const std::string& p, int f) { FilledProfile(p, f, ZtSpace::Lab, ZtSpace::Lab); }, kV2},
      {"abstract profile, version 4",
       [](const std::string& p, int f) { FilledProfile(p, f, ZtSpace::Lab, ZtSpace::Lab); }, kV4},
      {"filled device link, version 4",
       [](const std::string& p, int f) { FilledProfile(p, f, ZtSpace::RGB, ZtSpace::CMYK); }, kV4},
      {"named colours", NamedColours, 0},
      {"preview, version 2", PreviewProfile, kV2},
      {"preview, version 4", PreviewProfile, kV4},
      {"default printer profile", DefaultPrinterProfile, 0},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = home.Path(std::to_string(index++) + ".icc");
    c.write(path, c.format);
    const std::string bytes = zttest::ReadFile(path);
    EXPECT_EQ(zticc_test::VersionRuleProblems(bytes), "");
    EXPECT_EQ(zticc_test::NegativeXYZProblems(bytes), "");
    EXPECT_EQ(zticc_test::LcmsTagProblems(path), "");
    if (c.format != 0) {
      EXPECT_EQ(zticc_test::Read32(bytes, 8) >= 0x04000000u, c.format == kV4);
    }
  }
}

// The texts of a device link's 'pseq' ('desc' in version 2, 'mluc' in
// version 4) each start on a 4-byte boundary (the validator's
// "profileSequenceDescTag: Contains non-aligned deviceMfgDesc text tag"
// for "CMYK device" in version 4), with the padding inside the elements,
// where lcms2, which reads one record right behind the other, finds the
// next record; it reads the devices' names back.
TEST(ZtICCProfileVersionRulesTest, SequenceTextsStartOnFourByteBoundariesAndLcms2ReadsThem) {
  zttest::TempFolder folder;
  for (const int format : {kV2, kV4}) {
    SCOPED_TRACE(format);
    const std::string path = folder.Path("link" + std::to_string(format) + ".icc");
    LinkFromPairs(path, format);
    const std::string bytes = zttest::ReadFile(path);
    EXPECT_EQ(zticc_test::VersionRuleProblems(bytes), "");
    cmsHPROFILE peer = cmsOpenProfileFromFile(path.c_str(), "r");
    ASSERT_NE(peer, nullptr);
    const auto* sequence = static_cast<const cmsSEQ*>(cmsReadTag(peer, cmsSigProfileSequenceDescTag));
    ASSERT_NE(sequence, nullptr) << "lcms2 reads no 'pseq'";
    ASSERT_EQ(sequence->n, 2u);
    const char* const models[2] = {"CMYK device", "Lab device"};
    for (cmsUInt32Number i = 0; i < sequence->n; ++i) {
      char text[64] = {};
      ASSERT_NE(sequence->seq[i].Model, nullptr);
      cmsMLUgetASCII(sequence->seq[i].Model, "en", "US", text, sizeof text);
      EXPECT_STREQ(text, models[i]);
      char maker[64] = {};
      ASSERT_NE(sequence->seq[i].Manufacturer, nullptr);
      cmsMLUgetASCII(sequence->seq[i].Manufacturer, "en", "US", maker, sizeof maker);
      EXPECT_STREQ(maker, "");
    }
    cmsCloseProfile(peer);
  }
}

}  // namespace zticcprofileversionrules_test
