// Every class of profile the library writes, as lcms2 and colord take it:
// each tag reads, the tags ICC.1 requires of the class are there, the
// header names no CMM or platform of another system, and colord registers
// the file.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <filesystem>
#include <functional>
#include <string>

#include "ZtCharts/ZtColorChart.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtICC/ZtICCLcmsChecks.h"
#include "ZtICC/ZtICCProfileAuto.h"
#include "ZtICC/ZtICCProfileLink.h"
#include "ZtICC/ZtICCProfileMntr.h"
#include "ZtICC/ZtICCProfilePrtr.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtSystem/ZtGamma.h"
#include "support/ZtColordBus.h"
#include "support/ZtTestKit.h"

namespace zticcprofileclassespeer_test {

// Source of the preview case; without this file the whole class test is skipped.
constexpr const char* kSRGB = "/usr/share/color/icc/sRGB.icc";

// Calls Delete() at the end of the scope, also when an exception leaves it. A copy would call
// Delete() twice on one pointer, so each stays a local of the function that made it.
template <class T>
struct Owned {
  T* p;
  ~Owned() {
    if (p) p->Delete();
  }
  T* operator->() const { return p; }
};

void Write(ZtICCProfileBasic& profile, const std::string& path) {
  profile.WriteFile(ZtFileSpec(zttest::Text(path)), ZtICCProfileBasic::kFormatKeep, 0, true);
}

// A matrix display profile with a video-card table, as the display writer
// fills one.
void DisplayProfile(const std::string& path) {
  Owned<ZtICCProfileMntr> profile{new ZtICCProfileMntr()};
  // The three colorants add up to 96.4, 100.0, 82.5, the D50 white in per cent, so full RGB lands
  // on the white point.
  profile->SetColorants(ZtVector(3, ZtSpace::XYZ, 43.6, 22.2, 1.4), ZtVector(3, ZtSpace::XYZ, 38.5, 71.7, 9.7),
                        ZtVector(3, ZtSpace::XYZ, 14.3, 6.1, 71.4));
  profile->SetWhite(D50XYZ(), true);
  profile->SetBlack(ZtVector(3, ZtSpace::XYZ, 0, 0, 0));
  profile->SetGamma(ZtVector(3, ZtSpace::RGB, 2.2, 2.2, 2.2));
  profile->AddChromaticAdaptationTag(D50XYZ(), 2);
  ZtGamma* table = ZtGamma::New();
  profile->SetGammaTable(*table);
  table->Delete();
  profile->AddDescriptionTag("Display", 0);
  profile->AddCopyrightTag("No copyright", 0);
  Write(*profile.p, path);
}

void LinkFromPairs(const std::string& path) {
  ZtMatrix cmyk(4, 16, ZtSpace::CMYK), lab(3, 16, ZtSpace::Lab);
  for (int i = 0; i < 16; ++i) {
    // Bit c of i switches ink c, so the 16 columns are all the on/off combinations of four inks: i
    // = 5 gives 100, 0, 100, 0.
    for (int c = 0; c < 4; ++c) cmyk.Value(c, i) = (i >> c & 1) * 100.0;
    // L* falls in steps of 5, from 95 in the first column to 20 in the last.
    lab.Value(0, i) = 95 - 5.0 * i;
  }
  Owned<ZtICCDeviceProfileLink> link{new ZtICCDeviceProfileLink()};
  link->Fill(cmyk, lab, nullptr, 5, false, nullptr);
  link->AddDescriptionTag("Strip", 0);
  link->AddCopyrightTag("No copyright", 0);
  Write(*link.p, path);
}

// The pair of colour spaces is what varies the class: the test expects a link from RGB to CMYK and
// an abstract profile from Lab to Lab.
void FilledProfile(const std::string& path, unsigned long from, unsigned long to) {
  Owned<ZtICCProfileAuto> profile{new ZtICCProfileAuto()};
  ZtDefaultColorTrafo trafo(from, to);
  profile->Fill(trafo, 5, 16, 16, nullptr);
  profile->AddDescriptionTag("Filled", 0);
  profile->AddCopyrightTag("No copyright", 0);
  Write(*profile.p, path);
}

void NamedColours(const std::string& path) {
  ZtColorChart chart;
  ZtMatrix rgb(3, 2, ZtSpace::RGB), lab(3, 2, ZtSpace::Lab);
  // Column 1 pairs full red with its Lab colour; a column stands for the same patch in both
  // matrices.
  rgb.Value(0, 1) = 255;
  lab.Value(0, 1) = 54;
  lab.Value(1, 1) = 80;
  chart.SetMatrix(rgb, false);
  chart.SetMatrix(lab, false);
  // The chart writes the file itself, without Write(), and the test expects a named-colour profile
  // at that path.
  chart.WriteToFile(ZtFileSpec(zttest::Text(path)));
}

void PreviewProfile(const std::string& path) {
  Owned<ZtICCProfile> source{ZtICCProfile::NewFromFile(ZtFileSpec(kSRGB))};
  // Locals end in reverse order, so the preview is deleted before the source it was calculated
  // from.
  Owned<ZtICCProfilePrtr> preview{ZtCalcPreviewProfile(*source.p, nullptr)};
  Write(*preview.p, path);
}

void DefaultPrinterProfile(const std::string& path) {
  const ZtFileSpec made = GetTempDefaultPrinterProfile(ZtSpace::CMYK);
  // The library picks its own file name, so the result is copied to the path under test. copy_file
  // throws if the target exists, which is why each case needs a fresh path.
  std::filesystem::copy_file(made.GetFullName().c_str(), path);
}

TEST(ZtICCProfileClassesPeerTest, EveryClassCarriesWhatItNeedsAndRegistersInColord) {
  if (!std::filesystem::exists(kSRGB)) ZT_SKIP_WITHOUT_TOOL() << "icc-profiles-free is not installed";
  ZT_REQUIRE_COLORD();
  const zttest::TempHome home;
  const struct {
    const char* name;
    cmsProfileClassSignature kind;
    std::function<void(const std::string&)> write;
  } cases[] = {
      {"display", cmsSigDisplayClass, DisplayProfile},
      {"device link from colour pairs", cmsSigLinkClass, LinkFromPairs},
      {"device link filled from a transform", cmsSigLinkClass,
       [](const std::string& p) { FilledProfile(p, ZtSpace::RGB, ZtSpace::CMYK); }},
      {"abstract profile", cmsSigAbstractClass, [](const std::string& p) { FilledProfile(p, ZtSpace::Lab, ZtSpace::Lab); }},
      {"named colours", cmsSigNamedColorClass, NamedColours},
      {"preview", cmsSigOutputClass, PreviewProfile},
      {"default printer profile", cmsSigOutputClass, DefaultPrinterProfile},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The index rises here, before its second use below: the first case writes 0.icc but registers
    // as zt-classes-1.
    const std::string path = home.Path(std::to_string(index++) + ".icc");
    c.write(path);
    cmsHPROFILE peer = cmsOpenProfileFromFile(path.c_str(), "r");
    // A file lcms2 cannot open ends the whole test, so later cases do not run; the EXPECT checks
    // let the loop go on.
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(cmsGetDeviceClass(peer), c.kind);
    cmsCloseProfile(peer);
    EXPECT_EQ(zticc_test::LcmsTagProblems(path), "");
    EXPECT_EQ(zticc_test::MissingRequiredTags(path), "");
    const std::string bytes = zttest::ReadFile(path);
    // The ICC header takes 128 bytes. A shorter file must stop here, because substr throws when
    // its start lies past the end.
    ASSERT_GE(bytes.size(), 128u);
    // Bytes 4 to 7 hold the preferred CMM and bytes 40 to 43 the platform; four zero bytes name
    // none.
    EXPECT_EQ(bytes.substr(4, 4), std::string(4, '\0')) << "CMM";
    EXPECT_EQ(bytes.substr(40, 4), std::string(4, '\0')) << "platform";
    // The file name travels inside a single-quoted GVariant string, so the path must hold no
    // apostrophe. gdbus exits with a non-zero code when colord answers with an error, which makes
    // the exit code the verdict.
    const zttest::ToolResult made = zttest::RunTool(
        {"gdbus", "call", "--system", "--dest", "org.freedesktop.ColorManager", "--object-path",
         "/org/freedesktop/ColorManager", "--method", "org.freedesktop.ColorManager.CreateProfile",
         "zt-classes-" + std::to_string(index), "temp", "{'Filename': '" + path + "'}"},
        "", 30, true);
    EXPECT_EQ(made.exitCode, 0) << made.err << zttest::ColordBus::Log();
  }
}

// The video-card table's tag is declared as long as its table: header and
// 3 x 256 two-byte entries, nothing behind them.
TEST(ZtICCProfileClassesPeerTest, GammaTableTagIsAsLongAsItsTable) {
  zttest::TempFolder folder;
  const std::string path = folder.Path("display.icc");
  DisplayProfile(path);
  cmsHPROFILE peer = cmsOpenProfileFromFile(path.c_str(), "r");
  ASSERT_NE(peer, nullptr);
  // With a null buffer and size 0, lcms2 copies nothing and returns the length of the tag.
  const cmsUInt32Number size = cmsReadRawTag(peer, static_cast<cmsTagSignature>(ZtICCSig("vcgt")), nullptr, 0);
  // The sum is 8 bytes of type signature and reserved space, 4 for the kind of table, 2 each for
  // channels, entries and entry size, then 1536 of data: 1554 in all. Padding to a multiple of
  // four counted into the tag would give 1556 and fail.
  EXPECT_EQ(size, 8u + 4 + 2 + 2 + 2 + 3 * 256 * 2);
  cmsCloseProfile(peer);
}

}  // namespace zticcprofileclassespeer_test
