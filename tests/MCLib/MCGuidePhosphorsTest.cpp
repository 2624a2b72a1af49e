/*
 * Drives the phosphor page by the messages a user's choices would send and checks what it sends
 * back, what it keeps and which primaries the guide ends up with. A test first writes a sets file
 * into a temporary resources folder and shows the page, then sends a menu number, a custom text, a
 * profile path or a white temperature. The replies are read from the host's list of sent messages,
 * which some tests clear first so that earlier traffic doesn't count. The primaries are compared
 * as chromaticities.
 */
#include "MCLib/MCGuidePhosphors.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "MCLib/MCGuidePageRig.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtData/ZtDataBase.h"
#include "support/ZtTestKit.h"

namespace mcguidephosphors_test {

using mcguide_test::PageRig;

// Each set is x and y of red, green and blue in that order, so First has its red at 0.64, 0.33.
// The two sets share their blue and differ in red and green. The misspelt key is the one the page
// reads.
constexpr const char* kTwoSets =
    "Phophors = \n{\n  First = \"0.64 0.33 0.30 0.60 0.15 0.06\"\n"
    "  Second = \"0.68 0.32 0.265 0.69 0.15 0.06\"\n}\n";

class MCGuidePhosphorsTest : public PageRig {
 protected:
  // The page with the sets file of the text in the resources folder (none
  // for a null text).
  MCGuidePhosphors& ShowWith(const char* setsFile) {
    // The variable has to name the temporary folder before the page is shown. A null text writes
    // nothing and also removes nothing, so a file from an earlier call would stay.
    env.Set("ZT_RESOURCES_DIR", resources.Root());
    if (setsFile) resources.WriteFile("DefaultPhosphors.txt", setsFile);
    return Show<MCGuidePhosphors>(MCGuideStandard);
  }
  // The guide's primaries as x, y of red, green and blue.
  std::vector<double> Chromaticities() {
    ZtVector r, g, b;
    guide->GetColorants().GetColorants(r, g, b);
    std::vector<double> xy;
    for (const ZtVector* v : {&r, &g, &b}) {
      // Element 0 is the luminance Y and is dropped, so the result doesn't depend on how the white
      // scales the primaries.
      const ZtVector yxy = ZtCIEConversion(ZtSpace::Yxy, *v);
      xy.push_back(yxy[1]);
      xy.push_back(yxy[2]);
    }
    return xy;
  }
  static void ExpectNear(const std::vector<double>& got, const std::vector<double>& want, double tolerance) {
    // The size check guards the indexing below; when it fails it leaves this helper, not the
    // calling test.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tolerance) << i;
  }

  // Members are destroyed in reverse order, so env goes before the folder its variable names.
  zttest::TempFolder resources;
  zttest::ScopedEnv env;
};

TEST_F(MCGuidePhosphorsTest, TheShippedFileOffersItsSetsAfterGenericCRT) {
  MCGuidePhosphors& page = Show<MCGuidePhosphors>(MCGuideStandard);
  ASSERT_EQ(page.GetSets().Count(), 4);
  page.Activate();
  // The count is the four sets plus "Generic CRT" and the separator, which puts the last set at
  // index 5.
  EXPECT_EQ(DataOf(MCPhosphorCount), std::vector<long>{6});
  const std::vector<std::string> menu = TextsOf(MCSetPhosphors);
  ASSERT_GE(menu.size(), 6u);
  EXPECT_EQ(menu[0], "Generic CRT");
  EXPECT_EQ(menu[1], "");
  EXPECT_EQ(menu[2], "Rec. 709 / sRGB");
  EXPECT_EQ(menu[5], "Adobe RGB (1998)");
}

TEST_F(MCGuidePhosphorsTest, TwoSetsMakeAMenuOfFourAndSelection4TakesTheSecond) {
  MCGuidePhosphors& page = ShowWith(kTwoSets);
  page.Activate();
  // Entry 1 is "Generic CRT", 2 the separator, and set n has number n + 2, so Second is 4. The
  // closing 0 stands for the custom primaries and isn't part of the count of 4.
  EXPECT_EQ(DataOf(MCSetPhosphors), (std::vector<long>{1, 2, 3, 4, 0}));
  EXPECT_EQ(DataOf(MCPhosphorCount), std::vector<long>{4});
  EXPECT_EQ(DataOf(MCSelectPhosphors), std::vector<long>{1});
  EXPECT_EQ(DataOf(MCSettingsKelvinPreset), std::vector<long>{5000});
  Send(MCSetPhosphors, 4);
  EXPECT_EQ(page.GetSelection(), 4);
  ExpectNear(Chromaticities(), {0.68, 0.32, 0.265, 0.69, 0.15, 0.06}, 1e-9);
}

TEST_F(MCGuidePhosphorsTest, NoOrADamagedFileOffersOnlyGenericCRT) {
  for (const char* file :
       {static_cast<const char*>(nullptr), "Phophors = \n{\n  A = \"0.6 0.3\"\n}\n", "{{{ not a data base"}) {
    // The rounds share one folder, so the file of the round before must go, or the null case would
    // still find it.
    std::filesystem::remove(resources.Path("DefaultPhosphors.txt"));
    MCGuidePhosphors& page = ShowWith(file);
    EXPECT_EQ(page.GetSets().Count(), 0);
    host.ClearSent();
    page.ReBuildMonitorMenu();
    EXPECT_EQ(DataOf(MCSetPhosphors), std::vector<long>{1}) << (file ? file : "no file");
    EXPECT_EQ(DataOf(MCPhosphorCount), std::vector<long>{2});
  }
}

// The separator and the entries below the sets all stand for "Generic CRT":
// the nominal primaries.
TEST_F(MCGuidePhosphorsTest, TheSeparatorActsAsGenericCRT) {
  MCGuidePhosphors& page = ShowWith(kTwoSets);
  Send(MCSetPhosphors, 4);
  const std::vector<double> second = Chromaticities();
  Send(MCSetPhosphors, 1);
  const std::vector<double> generic = Chromaticities();
  EXPECT_NE(generic, second);
  // Going back to the second set first gives entry 2 something to change; from "Generic CRT" the
  // comparison would pass even if the message did nothing.
  Send(MCSetPhosphors, 4);
  Send(MCSetPhosphors, 2);
  EXPECT_EQ(page.GetSelection(), 1);
  ExpectNear(Chromaticities(), generic, 1e-12);
}

TEST_F(MCGuidePhosphorsTest, TheDefaultCustomPrimariesAndBadOnes) {
  MCGuidePhosphors& page = ShowWith(kTwoSets);
  EXPECT_STREQ(page.GetCustomText().c_str(), "0.614 0.347 0.294 0.601 0.156 0.088");
  Send(MCSetPhosphors, 0, "0.614 0.347 0.294 0.601 0.156 0.088");
  EXPECT_EQ(page.GetSelection(), 0);
  ExpectNear(Chromaticities(), {0.614, 0.347, 0.294, 0.601, 0.156, 0.088}, 1e-9);
  // Not six numbers: "ZtFormatErr", and nothing changes.
  Send(MCSetPhosphors, 3);
  // Taken with the first set selected, so a bad text that slipped through would show as a change
  // of selection, text or primaries.
  const std::vector<double> before = Chromaticities();
  for (const char* bad : {"0.6 0.3 0.3 0.6 0.1", "", "a b c d e f"}) {
    EXPECT_ZT_ERROR(Send(MCSetPhosphors, 0, bad), ZtErr::FormatErr) << bad;
    EXPECT_EQ(page.GetSelection(), 3);
    EXPECT_STREQ(page.GetCustomText().c_str(), "0.614 0.347 0.294 0.601 0.156 0.088");
    EXPECT_EQ(Chromaticities(), before);
  }
}

// lcms2 reads the colorant tags of colord's profiles; the import writes their
// chromaticities and leaves the selection.
TEST_F(MCGuidePhosphorsTest, ImportTakesTheProfilesColorantsAsLcms2ReadsThem) {
  MCGuidePhosphors& page = ShowWith(kTwoSets);
  Send(MCSetPhosphors, 3);
  for (const char* path :
       {"/usr/share/color/icc/colord/AdobeRGB1998.icc", "/usr/share/color/icc/colord/sRGB.icc"}) {
    if (!std::filesystem::exists(path)) {
      ZT_SKIP_WITHOUT_TOOL() << "colord-data is not installed: " << path;
    }
    cmsHPROFILE profile = cmsOpenProfileFromFile(path, "r");
    ASSERT_NE(profile, nullptr);
    std::vector<double> want;
    for (cmsTagSignature tag : {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag}) {
      cmsCIExyY xyY;
      // The tag's data belongs to the profile, so it is converted before the profile is closed.
      cmsXYZ2xyY(&xyY, static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, tag)));
      want.push_back(xyY.x);
      want.push_back(xyY.y);
    }
    cmsCloseProfile(profile);
    host.ClearSent();
    Send(MCImportPhosphors, 0, path);
    EXPECT_EQ(page.GetSelection(), 3);
    double got[6] = {};
    ASSERT_EQ(std::sscanf(page.GetCustomText().c_str(), "%lf%lf%lf%lf%lf%lf", &got[0], &got[1], &got[2],
                          &got[3], &got[4], &got[5]),
              6);
    // Half a unit of the third decimal is allowed for rounding in the text: 0.6484 written as
    // 0.648 is off by 0.0004.
    ExpectNear(std::vector<double>(got, got + 6), want, 0.0005 + 1e-9);
    EXPECT_EQ(TextsOf(MCSetPhosphors), std::vector<std::string>{page.GetCustomText().c_str()});
    EXPECT_EQ(DataOf(MCSelectPhosphors), std::vector<long>{3});
  }
}

TEST_F(MCGuidePhosphorsTest, AnUnreadableImportKeepsTheCustomText) {
  MCGuidePhosphors& page = ShowWith(kTwoSets);
  // One path exists but holds no profile, the other doesn't exist; either must raise some error.
  const std::string junk = resources.WriteFile("junk.icc", "not a profile at all");
  for (const std::string& path : {junk, resources.Path("missing.icc")}) {
    EXPECT_NE(zttest::ErrorCode([&] { Send(MCImportPhosphors, 0, path); }), 0u) << path;
    EXPECT_STREQ(page.GetCustomText().c_str(), "0.614 0.347 0.294 0.601 0.156 0.088");
  }
}

TEST_F(MCGuidePhosphorsTest, TheWhiteNormalisesThePrimariesAndTheSettingsKeepAll) {
  MCGuidePhosphors& page = ShowWith(kTwoSets);
  Send(MCSetPhosphors, 0, "0.64 0.33 0.30 0.60 0.15 0.06");
  Send(MCSettingsKelvinPreset, 6500);
  EXPECT_EQ(page.GetWhiteTemperature(), 6500);
  // The primaries add up to the white of 6500 K.
  ZtVector r, g, b;
  guide->GetColorants().GetColorants(r, g, b);
  const ZtVector white = ZtCIEConversion(ZtSpace::Yxy, r + g + b);
  EXPECT_NEAR(white[1], 0.3130, 0.002);
  EXPECT_NEAR(white[2], 0.3290, 0.002);
  ZtDataBase db;
  page.SaveSettings(db);
  // Custom primaries are stored as type 0, and the default of -1 would give away a missing key.
  EXPECT_EQ(db.GetInt("MonitorType", -1), 0);
  EXPECT_EQ(db.GetDouble("KelvinPreset", 0), 6500);
  EXPECT_STREQ(db.GetString("CustomPhoshpors", ZtString()).c_str(), "0.64 0.33 0.30 0.60 0.15 0.06");
  // A second page that has seen none of the messages shows that the data base alone carries the
  // state.
  MCGuidePhosphors other(*guide, guide->GetRefID());
  other.LoadSettings(db);
  EXPECT_EQ(other.GetSelection(), 0);
  EXPECT_EQ(other.GetWhiteTemperature(), 6500);
  EXPECT_STREQ(other.GetCustomText().c_str(), "0.64 0.33 0.30 0.60 0.15 0.06");
}

}  // namespace mcguidephosphors_test
