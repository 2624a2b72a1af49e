// Targets taken from a reference profile: the information record, the tone
// curve and media white of profiles without one, measured luminance and
// black, the emulation gamut text, message 10115 and the reference list of
// the page's activation; checked against lcms2 on Debian's display profiles.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "MCLib/MCGuideSettings.h"
#include "MCLib/MCGuideTestGuide.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtColor/ZtSpectralConversion.h"
#include "ZtColor/ZtSpectralTables.h"
#include "ZtData/ZtDataBase.h"
#include "ZtICC/ZtICCProfileMntr.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtICC/ZtProfileList.h"
#include "ZtICC/ZtProfileListMgr.h"
#include "support/ZtDeviceHost.h"
#include "support/ZtDisplayTestKit.h"
#include "support/ZtSimulatedDisplays.h"
#include "support/ZtTestKit.h"

namespace mcguidesettingsprofile_test {

namespace fs = std::filesystem;
using mcguide_test::TestGuide;

struct DisplayProfile {
  double gamma = 2.2;
  ZtVector white = D50XYZ();
  const ZtDataBase* info = nullptr;
  double luminance = 0;    // 'lumi' when above 0
  double blackRatio = -1;  // 'bkpt' Y relative to the white when not negative
  icSignature creator = ZtICCSig("Vrtq");
  // When set: the display's white (Y 100) and black, 'chad' the Bradford
  // adaptation from that white to D50 and 'bkpt' the black adapted with it
  // (lcms2's Bradford), as a display profile keeps them.
  ZtVector displayWhite = ZtVector();
  ZtVector displayBlack = ZtVector();
};

// A colour Bradford-adapted from a white (both Y = 100) to D50 by lcms2.
ZtVector BradfordToD50(const ZtVector& colour, const ZtVector& white) {
  const cmsCIEXYZ source = {white[0] / white[1], 1.0, white[2] / white[1]};
  const cmsCIEXYZ in = {colour[0] / 100, colour[1] / 100, colour[2] / 100};
  cmsCIEXYZ out{};
  EXPECT_TRUE(cmsAdaptToIlluminant(&out, &source, cmsD50_XYZ(), &in));
  return ZtVector(3, ZtSpace::XYZ, out.X * 100, out.Y * 100, out.Z * 100);
}

std::string WriteDisplayProfile(const std::string& path, const DisplayProfile& spec) {
  fs::create_directories(fs::path(path).parent_path());
  auto* profile = new ZtICCProfileMntr();
  profile->Header()->creator = spec.creator;
  profile->AddDescriptionTag(ZtString("Reference"), 0);
  profile->SetWhite(spec.white, true);
  profile->SetColorants(ZtVector(3, ZtSpace::XYZ, 43.6, 22.2, 1.4),
                        ZtVector(3, ZtSpace::XYZ, 38.5, 71.7, 9.7),
                        ZtVector(3, ZtSpace::XYZ, 14.3, 6.1, 71.4));
  profile->SetGamma(ZtVector(3, 0, spec.gamma, spec.gamma, spec.gamma));
  if (spec.luminance > 0) profile->SetLumiTag(ZtVector(3, ZtSpace::XYZ, 0.0, spec.luminance, 0.0));
  if (spec.blackRatio >= 0) {
    const double y = spec.blackRatio * 100;
    profile->SetBlack(ZtVector(3, ZtSpace::XYZ, y, y, y));
  }
  if (spec.displayWhite.GetDim() == 3) {
    profile->AddChromaticAdaptationTag(spec.displayWhite, 2);
    profile->SetBlack(BradfordToD50(spec.displayBlack, spec.displayWhite));
  }
  if (spec.info) ZtSetProfileInfoDB(*profile, *spec.info, false);
  profile->WriteFile(ZtFileSpec(ZtString(path.c_str())), 2, 0, false);
  profile->Delete();
  return path;
}

class MCGuideSettingsProfileTest : public zttest::QuietTest {
 protected:
  void SetUp() override {
    mGuide = new TestGuide();
    mPage = new MCGuideSettings(*mGuide, mGuide->GetRefID());
  }
  void TearDown() override {
    mPage->Delete();
    mGuide->Delete();
  }
  // The page takes its targets from the profile file at path.
  void TakeFrom(const std::string& path, int takeMeasured) {
    mPage->DoMessage(
        ZtMessage(MCSettingsSetRefProfile, mGuide->GetRefID(), 3, zttest::Text(path), 0));  // the name only
    mPage->SettingsFromProfile(takeMeasured);
  }
  std::string Path(const std::string& name) const { return mFolder.Path(name); }

  zttest::DeviceHost mHost{{}};
  zttest::SimulatedDisplays mDisplays;
  zttest::TempFolder mFolder;
  TestGuide* mGuide = nullptr;
  MCGuideSettings* mPage = nullptr;
};

TEST_F(MCGuideSettingsProfileTest, TheInformationRecordGivesTheTargets) {
  ZtDataBase info;
  info.SetString("Whitepoint", "6500 K");
  info.SetString("Gamma", "2.4");
  info.SetString("Brightness", "0.9");
  info.SetString("Luminance", "140");
  info.SetString("ChromaticAdaptation", "3");
  info.SetString("BlackLuminance", "0.4");
  info.SetString("EmulationGamutMode", "2");
  info.SetString("EmulationGamut", "RGBWxy\tsaved");
  TakeFrom(WriteDisplayProfile(Path("info.icc"), {.info = &info, .luminance = 90, .blackRatio = 0.002}), 0);
  EXPECT_EQ(mPage->GetWhiteMode(), 6500);
  EXPECT_EQ(mPage->GetToneCurve(), 2400);  // not 2399
  EXPECT_DOUBLE_EQ(mPage->GetBrightness(), 0.9);
  EXPECT_DOUBLE_EQ(mPage->GetLuminance(), 140.0);  // measured tags not taken
  EXPECT_EQ(mPage->GetChromaticAdaptation(), 3);
  EXPECT_DOUBLE_EQ(mPage->GetBlackLuminance(), 0.4);
  EXPECT_EQ(mPage->GetEmulationGamutMode(), 2);
  EXPECT_EQ(zttest::Bytes(mPage->GetEmulationGamut()), "RGBWxy\tsaved");
  EXPECT_FALSE(mPage->GetRelativeBrightness());

  // With takeMeasured 1 the measured tags win.
  TakeFrom(Path("info.icc"), 1);
  EXPECT_DOUBLE_EQ(mPage->GetLuminance(), 90.0);
  EXPECT_NEAR(mPage->GetBlackLuminance(), 0.18, 1e-3);
}

// A display profile adapts its black to D50 as its other colours, with the
// adaptation 'chad' holds: the black's luminance taken from it is the
// measured black's, not the adapted 'bkpt' Y times the luminance (a bluish
// black beside a 2000 K white: 0.39 cd/m² for 0.25).
TEST_F(MCGuideSettingsProfileTest, TheMeasuredBlackIsTheAdaptedBlackTakenBack) {
  const double luminance = 72.8;
  const ZtVector white = zttest::KelvinWhite(2000, 100);
  const double x = 0.265, y = 0.25, blackY = 0.25 / luminance * 100;
  const ZtVector black(3, ZtSpace::XYZ, x / y * blackY, blackY, (1 - x - y) / y * blackY);
  ASSERT_GT(BradfordToD50(black, white)[1] * luminance / 100, 0.3) << "the adapted Y is not the black's";
  TakeFrom(WriteDisplayProfile(Path("adapted.icc"),
                               {.luminance = luminance, .displayWhite = white, .displayBlack = black}),
           1);
  EXPECT_NEAR(mPage->GetBlackLuminance(), 0.25, 0.001);
}

TEST_F(MCGuideSettingsProfileTest, AnXYZWhitepointAndAZeroLuminance) {
  ZtDataBase info;
  info.SetString("Whitepoint", "0.9505 1.0 1.089");
  info.SetString("Luminance", "0");
  info.SetString("Brightness", "0.75");
  TakeFrom(WriteDisplayProfile(Path("xyz.icc"), {.info = &info}), 0);
  EXPECT_EQ(mPage->GetWhiteMode(), -2);
  ASSERT_EQ(mPage->GetWhiteDef().GetDim(), 3);
  EXPECT_DOUBLE_EQ(mPage->GetWhiteDef()[2], 1.089);
  EXPECT_TRUE(mPage->GetRelativeBrightness());
  EXPECT_DOUBLE_EQ(mPage->GetBrightness(), 0.75);
  EXPECT_EQ(mPage->GetToneCurve(), 1800);  // no Gamma: the current one
  // The emulated gamut comes from the primaries when the record has none.
  EXPECT_EQ(zttest::Bytes(mPage->GetEmulationGamut()).rfind("RGBWxy\t", 0), 0u);
  EXPECT_NE(zttest::Bytes(mPage->GetEmulationGamut()).find("\tName\t" + Path("xyz.icc")), std::string::npos);
}

struct GammaCase {
  double gamma;
  int toneCurve;
};

class MCGuideSettingsGammaTest : public MCGuideSettingsProfileTest,
                                 public ::testing::WithParamInterface<GammaCase> {};

TEST_P(MCGuideSettingsGammaTest, TheRedCurveGivesTheToneCurveInTenths) {
  TakeFrom(WriteDisplayProfile(Path("gamma.icc"), {.gamma = GetParam().gamma}), 0);
  EXPECT_EQ(mPage->GetToneCurve(), GetParam().toneCurve);
  EXPECT_TRUE(mPage->GetProfileTargets().toneCurve);
}

INSTANTIATE_TEST_SUITE_P(Gammas, MCGuideSettingsGammaTest,
                         ::testing::Values(GammaCase{2.2, 2200}, GammaCase{2.24, 2200}, GammaCase{2.26, 2300},
                                           GammaCase{1.8, 1800}));

class MCGuideSettingsMediaWhiteTest : public MCGuideSettingsProfileTest,
                                      public ::testing::WithParamInterface<double> {};

TEST_P(MCGuideSettingsMediaWhiteTest, TheMediaWhiteGivesTheWhiteInHundredKelvin) {
  const double kelvin = GetParam();
  const ZtVector white = ZtSpectralConversion::Temperatur2XYZ(kelvin, Observer2Deg());
  const int measured = static_cast<int>(ZtSpectralConversion::XYZ2Temperature(white, Observer2Deg()));
  ASSERT_EQ(measured, static_cast<int>(kelvin));  // the white is where the case says
  TakeFrom(WriteDisplayProfile(Path("white.icc"), {.white = white}), 0);
  EXPECT_EQ(mPage->GetWhiteMode(), (measured + 50) / 100 * 100);
}

INSTANTIATE_TEST_SUITE_P(Kelvin, MCGuideSettingsMediaWhiteTest, ::testing::Values(6504.0, 5049.5, 5050.5));

// A profile without an information record holds its media white and tone
// curve, and a measured luminance and black only where it has their tags:
// what it does not hold stays the user's target (an absolute luminance, the
// maximum brightness, the black, the chromatic adaptation).
TEST_F(MCGuideSettingsProfileTest, WhatAProfileDoesNotHoldStaysTheUsersTarget) {
  const long id = mGuide->GetRefID();
  const std::string plain = WriteDisplayProfile(Path("plain.icc"), {.gamma = 2.4});
  const std::string measured = WriteDisplayProfile(Path("measured.icc"), {.luminance = 200});
  mPage->DoMessage(ZtMessage(MCSetChromaticAdaptation, id, 3, ZtString(), 0));
  mPage->DoMessage(ZtMessage(MCSettingsBlackLuminance, id, 0, ZtString("0.5"), 0));
  mPage->DoMessage(ZtMessage(MCSettingsLuminance, id, 90, ZtString(), 0));
  for (int takeMeasured : {0, 1}) {
    SCOPED_TRACE(takeMeasured);
    TakeFrom(plain, takeMeasured);
    EXPECT_EQ(mPage->GetToneCurve(), 2400);
    EXPECT_EQ(mPage->GetWhiteMode(), 5000);  // D50's media white, 5003 K
    EXPECT_DOUBLE_EQ(mPage->GetLuminance(), 90.0);
    EXPECT_FALSE(mPage->GetRelativeBrightness());
    EXPECT_DOUBLE_EQ(mPage->GetBlackLuminance(), 0.5);
    EXPECT_EQ(mPage->GetChromaticAdaptation(), 3);
    const MCGuideSettings::ProfileTargets held = mPage->GetProfileTargets();
    EXPECT_TRUE(held.white && held.toneCurve);
    EXPECT_FALSE(held.luminance || held.black);
  }
  // The maximum brightness stays too; a measured luminance replaces it.
  mPage->DoMessage(ZtMessage(MCSettingsBrightness, id, 100, ZtString(), 0));
  TakeFrom(plain, 0);
  EXPECT_TRUE(mPage->GetRelativeBrightness());
  EXPECT_DOUBLE_EQ(mPage->GetBrightness(), 1.0);
  TakeFrom(measured, 0);
  EXPECT_FALSE(mPage->GetRelativeBrightness());
  EXPECT_DOUBLE_EQ(mPage->GetLuminance(), 200.0);
  EXPECT_TRUE(mPage->GetProfileTargets().luminance);
  EXPECT_FALSE(mPage->GetProfileTargets().black);
}

TEST_F(MCGuideSettingsProfileTest, MeasuredLuminanceAndBlackWithoutRecord) {
  TakeFrom(WriteDisplayProfile(Path("lumi.icc"), {.luminance = 200, .blackRatio = 0.001}), 0);
  EXPECT_DOUBLE_EQ(mPage->GetLuminance(), 200.0);
  EXPECT_NEAR(mPage->GetBlackLuminance(), 0.2, 5e-3);
  EXPECT_FALSE(mPage->GetRelativeBrightness());
}

// A saved profile opened in Reference Mode gives its measured luminance and
// black as targets: every page shows them as a user types them, to the
// hundredth and the thousandth (lcms2 reads the tags), not with every
// digit of the tags' numbers (100.19721984863281).
TEST_F(MCGuideSettingsProfileTest, MeasuredTargetsAreShownAsAUserTypesThem) {
  const double lumi = 6566525.0 / 65536;  // 100.19721984863281, as a tag holds it
  const std::string path =
      WriteDisplayProfile(Path("saved.icc"), {.luminance = lumi, .blackRatio = 0.0048702});
  double black = 0;
  {
    cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
    ASSERT_NE(profile, nullptr);
    const auto* luminance = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, cmsSigLuminanceTag));
    const auto* point = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, cmsSigMediaBlackPointTag));
    ASSERT_TRUE(luminance && point);
    ASSERT_EQ(luminance->Y, lumi);
    black = point->Y * luminance->Y;
    cmsCloseProfile(profile);
  }
  char blackText[32];
  std::snprintf(blackText, sizeof blackText, "%.3f", black);
  mHost.ClearSent();
  mPage->DoMessage(ZtMessage(MCSettingsSetRefProfile, mGuide->GetRefID(), 1, zttest::Text(path), 0));
  const auto luminances = mHost.SentOf(MCSettingsLuminance);
  ASSERT_FALSE(luminances.empty());
  EXPECT_EQ(luminances.back().text, "100.2");
  const auto blacks = mHost.SentOf(MCSettingsBlackLuminance);
  ASSERT_FALSE(blacks.empty());
  EXPECT_EQ(blacks.back().text, blackText);
  // What the calibration aims at is what is shown.
  EXPECT_EQ(mGuide->GetSettings().GetLuminance(), 100.2);
  EXPECT_EQ(mPage->GetBlackLuminance(), std::stod(blackText));
}

TEST_F(MCGuideSettingsProfileTest, ACurveWithoutAGammaKeepsTheToneCurve) {
  auto* profile = new ZtICCProfileMntr();
  profile->SetWhite(D50XYZ(), true);
  profile->SetColorants(ZtVector(3, ZtSpace::XYZ, 43.6, 22.2, 1.4),
                        ZtVector(3, ZtSpace::XYZ, 38.5, 71.7, 9.7),
                        ZtVector(3, ZtSpace::XYZ, 14.3, 6.1, 71.4));
  ZtVector flat(16, 0);
  for (int i = 0; i < 16; ++i) flat[i] = 1.0;
  profile->AddCurveTag(ZtICCSig("rTRC"), flat);
  profile->WriteFile(ZtFileSpec(zttest::Text(Path("flat.icc"))), 2, 0, false);
  profile->Delete();
  mPage->DoMessage(ZtMessage(MCSettingsGamma, mGuide->GetRefID(), 2000, ZtString(), 0));
  TakeFrom(Path("flat.icc"), 0);
  EXPECT_EQ(mPage->GetToneCurve(), 2000);
  EXPECT_EQ(mPage->GetWhiteMode(), 5000);  // D50 media white
}

TEST_F(MCGuideSettingsProfileTest, MissingAndUnreadableReferences) {
  mPage->DoMessage(ZtMessage(MCSettingsGamma, mGuide->GetRefID(), 2000, ZtString(), 0));
  TakeFrom(Path("missing.icc"), 0);
  EXPECT_EQ(mPage->GetToneCurve(), 2000);
  EXPECT_DOUBLE_EQ(mPage->GetLuminance(), 120.0);
  mFolder.WriteFile("broken.icc", "not a profile at all");
  EXPECT_NE(zttest::ErrorCode([&] { TakeFrom(Path("broken.icc"), 0); }), 0u);
  EXPECT_EQ(mPage->GetToneCurve(), 2000);
  EXPECT_DOUBLE_EQ(mPage->GetLuminance(), 120.0);
}

TEST_F(MCGuideSettingsProfileTest, TheReferenceMessageEnablesAndDisables) {
  ZtDataBase info;
  info.SetString("Whitepoint", "6500 K");
  info.SetString("BlackLuminance", "0.5");
  const std::string path = WriteDisplayProfile(Path("ref.icc"), {.info = &info});
  mHost.ClearSent();
  mPage->DoMessage(ZtMessage(MCSettingsSetRefProfile, mGuide->GetRefID(), 1, zttest::Text(path), 0));
  EXPECT_TRUE(mPage->GetRefProfileEnabled());
  EXPECT_EQ(mPage->GetWhiteMode(), 6500);
  EXPECT_EQ(mGuide->GetSettings().GetWhiteMode(), 6500);        // pushed
  EXPECT_FALSE(mHost.SentOf(MCSettingsAddRefProfile).empty());  // with the reference list
  EXPECT_EQ(mHost.SentOf(MCSettingsSetRefProfile).back().text, path);

  mHost.ClearSent();
  mPage->DoMessage(ZtMessage(MCSettingsSetRefProfile, mGuide->GetRefID(), 2, ZtString(), 0));
  EXPECT_FALSE(mPage->GetRefProfileEnabled());
  EXPECT_TRUE(mHost.SentOf(MCSettingsAddRefProfile).empty());
  // Leaving the reference keeps the targets in effect, the black among them.
  mPage->DoMessage(ZtMessage(MCSettingsSetRefProfile, mGuide->GetRefID(), 0, ZtString(), 0));
  EXPECT_FALSE(mPage->GetRefProfileEnabled());
  EXPECT_DOUBLE_EQ(mPage->GetBlackLuminance(), 0.5);
  EXPECT_DOUBLE_EQ(mGuide->GetSettings().GetBlackXYZ()[1], 0.5);
  EXPECT_EQ(zttest::Bytes(mPage->GetRefProfileName()), path);
}

// A profile's record beyond the ranges: clamped, as the GUI shows it.
TEST_F(MCGuideSettingsProfileTest, TargetsBeyondTheRangesAreClamped) {
  ZtDataBase info;
  info.SetString("Whitepoint", "12000 K");
  info.SetString("Luminance", "5000");
  info.SetString("BlackLuminance", "40");
  TakeFrom(WriteDisplayProfile(Path("beyond.icc"), {.info = &info}), 0);
  EXPECT_EQ(mPage->GetWhiteMode(), 9500);
  EXPECT_DOUBLE_EQ(mPage->GetLuminance(), 1000.0);
  EXPECT_DOUBLE_EQ(mPage->GetBlackLuminance(), 10.0);
}

// colord's Adobe RGB is a version 4 profile: its 'wtpt' is D50, its D65
// white is in 'chad'. Reference Mode takes the D65 white, as the white
// target and as the white of the emulated gamut, whose primaries are Adobe
// RGB's own.
TEST_F(MCGuideSettingsProfileTest, AVersion4ReferenceGivesItsMediaWhite) {
  const std::string path = "/usr/share/color/icc/colord/AdobeRGB1998.icc";
  if (!fs::exists(path)) ZT_SKIP_WITHOUT_TOOL() << path << " (colord-data)";
  mPage->DoMessage(ZtMessage(MCSettingsSetRefProfile, mGuide->GetRefID(), 1, zttest::Text(path), 0));
  EXPECT_EQ(mPage->GetWhiteMode(), 6500);
  EXPECT_EQ(mGuide->GetSettings().GetWhiteMode(), 6500);
  const ZtString gamut = mPage->GetEmulationGamut();
  ASSERT_EQ(zttest::Bytes(gamut.ReadWord(0)), "RGBWxy");
  const double xy[] = {0.64, 0.33, 0.21, 0.71, 0.15, 0.06, 0.3127, 0.3290};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(gamut.ReadWord(i + 1).atof(), xy[i], 2e-4) << i;
}

// A file that is no profile, chosen as the reference (data 1, as the file
// chooser and a dropped file send it): its error reaches the caller and the
// page keeps its reference, its mode and its targets, also in what it
// stores for the next start.
TEST_F(MCGuideSettingsProfileTest, ARejectedReferenceIsNotKept) {
  ZtDataBase info;
  info.SetString("Whitepoint", "6500 K");
  const std::string good = WriteDisplayProfile(Path("good.icc"), {.info = &info});
  mPage->DoMessage(ZtMessage(MCSettingsSetRefProfile, mGuide->GetRefID(), 1, zttest::Text(good), 0));
  ASSERT_TRUE(mPage->GetRefProfileEnabled());
  const std::vector<std::pair<std::string, std::string>> rejected = {
      {"empty.icc", ""}, {"text.icc", "a text file named .icc\n"}};
  for (const auto& [name, bytes] : rejected) {
    SCOPED_TRACE(name);
    const std::string path = mFolder.WriteFile(name, bytes);
    mHost.ClearSent();
    for (const long action : {1L, 2L}) {
      EXPECT_NE(zttest::ErrorCode([&] {
                  mPage->DoMessage(
                      ZtMessage(MCSettingsSetRefProfile, mGuide->GetRefID(), action, zttest::Text(path), 0));
                }),
                0u);
      EXPECT_EQ(zttest::Bytes(mPage->GetRefProfileName()), good);
      EXPECT_TRUE(mPage->GetRefProfileEnabled());
      EXPECT_EQ(mPage->GetWhiteMode(), 6500);
    }
    // Nothing of the rejected file reached the GUI.
    for (const auto& m : mHost.SentOf(MCSettingsSetRefProfile)) EXPECT_NE(m.text, path);
    ZtDataBase stored;
    mPage->SaveSettings(stored);
    EXPECT_EQ(zttest::Bytes(stored.GetString("RefProfileName", "")), good);
  }
}

// A reference the user chose that cannot be read names its file in the
// error that becomes the user's alert.
TEST_F(MCGuideSettingsProfileTest, ARejectedReferenceNamesItsFile) {
  const std::string whole = WriteDisplayProfile(Path("whole.icc"), {});
  const std::string cases[] = {
      mFolder.WriteFile("cut.icc", zttest::ReadFile(whole).substr(0, 400)),
      mFolder.WriteFile("text.icc", "a text file named .icc\n"),
  };
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    const ZtError error = zttest::ErrorOf([&] {
      mPage->DoMessage(ZtMessage(MCSettingsSetRefProfile, mGuide->GetRefID(), 1, zttest::Text(path), 0));
    });
    EXPECT_NE(error.GetErr(), 0u);
    EXPECT_EQ(std::string(error.GetConcernedFile()), path);
  }
}

// The page's reference list comes from the registry: display profiles, of
// the guide's creator for types 10009 and 10018.
TEST_F(MCGuideSettingsProfileTest, ActivationListsTheInstalledDisplayProfiles) {
  ZtProfileList::ProfileFolders().Clear();
  zttest::ScopedEnv env("XDG_DATA_DIRS", mFolder.Path("none"));
  ZtProfileListMgr::DeleteInstance();
  ZtList<ZtFileSpec> folders;
  ZtFileSpec folder;
  folder.SetPath(zttest::Text(Path("profiles")));
  folders.AddBack(folder);
  ZtProfileListMgr::Instance()->SetProfileFolders(folders);
  WriteDisplayProfile(Path("profiles/b-simple.icc"), {.creator = ZtICCSig("XJT ")});
  WriteDisplayProfile(Path("profiles/a-other.icc"), {});
  WriteDisplayProfile(Path("profiles/c-simple.icc"), {.creator = ZtICCSig("XJT ")});

  mGuide->SetGuideType(10009);
  mHost.ClearSent();
  mPage->Activate();
  ASSERT_EQ(mPage->GetProfileList().GetCount(), 2);
  EXPECT_EQ(zttest::Bytes(mPage->GetRefProfileName()), "b-simple.icc");
  const std::vector<zttest::DeviceHost::Message> list = mHost.SentOf(MCSettingsAddRefProfile);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1].text, "b-simple.icc");
  EXPECT_EQ(mHost.SentOf(MCSettingsSetRefProfile).back().data2, 0);
  EXPECT_EQ(mHost.Sent().front().cmd, MCSettingsPanel);

  mGuide->SetGuideType(10017);
  mPage->Activate();
  EXPECT_EQ(mPage->GetProfileList().GetCount(), 3);
  EXPECT_EQ(zttest::Bytes(mPage->GetRefProfileName()), "b-simple.icc");  // kept
  ZtProfileListMgr::DeleteInstance();
  ZtProfileList::ProfileFolders().Clear();
}

// lcms2's view of Debian's display profiles without information record:
// the white is lcms2's colour temperature of the media white (version 4:
// 'wtpt' through the inverse of 'chad'; colord's profiles are version 4), the tone curve
// lcms2's estimated gamma of the red curve, each within one step of the
// rounding (100 K, 0.1).
TEST_F(MCGuideSettingsProfileTest, DebianDisplayProfilesAgreeWithLcms2) {
  int checked = 0;
  for (const auto& entry : fs::recursive_directory_iterator("/usr/share/color/icc")) {
    if (!entry.is_regular_file()) continue;
    const std::string path = entry.path().string();
    cmsHPROFILE peer = cmsOpenProfileFromFile(path.c_str(), "r");
    if (!peer) continue;
    const bool display =
        cmsGetDeviceClass(peer) == cmsSigDisplayClass && cmsGetColorSpace(peer) == cmsSigRgbData;
    auto* red = static_cast<cmsToneCurve*>(cmsReadTag(peer, cmsSigRedTRCTag));
    const bool hasWhite = cmsIsTag(peer, cmsSigMediaWhitePointTag);
    const bool hasInfo = cmsIsTag(peer, static_cast<cmsTagSignature>(ZtICCSig("Info")));
    if (!display || !red || !hasWhite || hasInfo) {
      cmsCloseProfile(peer);
      continue;
    }
    const ZtVector media = zttest::LcmsMediaWhite(peer);
    const cmsCIEXYZ white = {media[0], media[1], media[2]};
    cmsCIExyY xyY;
    cmsXYZ2xyY(&xyY, &white);
    double kelvin = 0;
    const bool haveKelvin = cmsTempFromWhitePoint(&kelvin, &xyY);
    const double gamma = cmsEstimateGamma(red, 0.01);
    cmsCloseProfile(peer);
    if (!haveKelvin || gamma <= 0) continue;

    mPage->DoMessage(ZtMessage(MCSettingsGamma, mGuide->GetRefID(), 1000, ZtString(), 0));
    TakeFrom(path, 0);
    SCOPED_TRACE(path);
    EXPECT_NEAR(mPage->GetWhiteMode(), std::round(kelvin / 100) * 100, 100.0);
    EXPECT_NEAR(mPage->GetToneCurve(), std::round(gamma * 10) * 100, 100.0);
    ++checked;
  }
  EXPECT_GT(checked, 10);
}

}  // namespace mcguidesettingsprofile_test
