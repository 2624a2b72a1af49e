/*
 * Checks how a display profile yields the targets of its calibration and how measured patches are
 * judged against it. Small profiles are made with lcms2, saved, and read back by the project's own
 * reader, so the two libraries control each other. The target tests put recorded values into an
 * 'Info' text and look at which entry wins over the profile's own tags. The measurement tests take
 * patches from the same gamma 2.2 display, so the expected difference is near zero until a value
 * is altered on purpose.
 */
#include "ZtModels/ZtMonitorProfileTest.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <string>

#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtColor/ZtSpectralConversion.h"
#include "ZtData/ZtDataBase.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCTypes.h"
#include "ZtICC/ZtICCXYZTag.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtMatrix.h"
#include "support/ZtDisplayTestKit.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztmonitorprofiletest_test {

using zttest::RGB;
using zttest::VectorNear;
using zttest::XYZ;

// System profiles that may be missing; the test that reads them skips the absent ones but requires
// at least one.
const char* const kColordFolder = "/usr/share/color/icc/colord/";

// A gamma-2.2 display profile of sRGB primaries and a D50 white made by
// lcms2, with a 'lumi' tag when luminance > 0, read back into ours.
class GammaProfile {
 public:
  explicit GammaProfile(double luminance) {
    cmsHPROFILE lcms = zttest::LcmsGammaProfile(2.2);
    if (luminance > 0) {
      // The luminance tag is an XYZ value of which just Y carries the cd/m2, so X and Z stay 0.
      cmsCIEXYZ lumi{0, luminance, 0};
      cmsWriteTag(lcms, cmsSigLuminanceTag, &lumi);
    }
    // A real file is the bridge between the two libraries: lcms2 writes it, and after the handle
    // is closed ReadFile loads it into `profile`.
    const std::string path = mFolder.Path("gamma.icc");
    cmsSaveProfileToFile(lcms, path.c_str());
    cmsCloseProfile(lcms);
    profile.ReadFile(ZtFileSpec(zttest::Text(path)), 2);
  }

  // An 'Info' text of the given keys.
  void SetInfo(std::initializer_list<std::pair<const char*, const char*>> entries) {
    ZtDataBase info;
    for (const auto& [key, value] : entries) info.SetString(key, value);
    // The entries travel as one serialized data base inside a text tag, the form in which the
    // target reader finds them.
    profile.AddTextTag(ZtICCSig("Info"), info.WriteToString());
  }

  ZtICCProfile profile;

 private:
  zttest::TempFolder mFolder;
};

// Gathers the four output arguments of the target query, so that a test can hold them as one
// value.
struct Targets {
  ZtVector white, black;
  double gamma = 0;
  int adaptation = 0;
};

Targets TargetsOf(const ZtICCProfile& profile) {
  Targets t;
  ZtGetMntrTargetValues(profile, t.white, t.black, t.gamma, t.adaptation);
  return t;
}

// A colour temperature's white by its definition (the CIE daylight locus).
ZtVector Daylight(double kelvin, double y) {
  return zttest::KelvinWhite(kelvin, y);
}

TEST(ZtGetMntrTargetValuesTest, WithoutInfoTheProfileDecides) {
  GammaProfile p(0);
  // With neither 'lumi' nor 'Info' the white stays at the Y = 100 scale, and the adaptation falls
  // back to 2.
  const Targets t = TargetsOf(p.profile);
  EXPECT_TRUE(VectorNear(t.white, D50XYZ(), 0.01));
  EXPECT_TRUE(VectorNear(t.black, ZeroXYZ(), 1e-12));
  EXPECT_NEAR(t.gamma, 2.2, 1e-3);
  EXPECT_EQ(t.adaptation, 2);
}

TEST(ZtGetMntrTargetValuesTest, RecordedTargets) {
  const ZtVector absWhite = D50XYZ() * 1.2;  // the 'lumi' of 120 cd/m2 at the D50 media white
  struct Case {
    const char* name;
    std::initializer_list<std::pair<const char*, const char*>> info;
    ZtVector white;
    double gamma;
    int adaptation;
  };
  // A recorded temperature or XYZ white is scaled to the recorded luminance, or to the profile's
  // 120 where none is given. MntrLuminance counts only beside Luminance, and then it wins: 90
  // gives D50 * 0.9. A curve code such as -22 is passed through unchanged. A white with Y = 0, or
  // one that is no number, is dropped in favour of the profile's own.
  const Case cases[] = {
      {"temperature and luminance",
       {{"Whitepoint", "6500"}, {"Luminance", "100"}},
       Daylight(6500, 100),
       2.2,
       2},
      {"only MntrLuminance: the profile's luminance", {{"MntrLuminance", "80"}}, absWhite, 2.2, 2},
      {"MntrLuminance beside Luminance",
       {{"Luminance", "100"}, {"MntrLuminance", "90"}},
       D50XYZ() * 0.9,
       2.2,
       2},
      {"curve code", {{"Gamma", "-22"}}, absWhite, -22, 2},
      {"MntrWhite and MntrCurve", {{"MntrWhite", "5000"}, {"MntrCurve", "1.8"}}, Daylight(5000, 120), 1.8, 2},
      {"XYZ white", {{"Whitepoint", "95 100 108"}, {"Luminance", "150"}}, XYZ(95, 100, 108) * 1.5, 2.2, 2},
      {"XYZ white without luminance", {{"Whitepoint", "95 0 108"}}, absWhite, 2.2, 2},
      {"adaptation", {{"ChromaticAdaptation", "1"}}, absWhite, 2.2, 1},
      {"white that is no number", {{"Whitepoint", "warm"}}, absWhite, 2.2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The profile's 120 cd/m2 differs from the recorded luminances, so the resulting white shows
    // which source was used.
    GammaProfile p(120);
    p.SetInfo(c.info);
    const Targets t = TargetsOf(p.profile);
    EXPECT_TRUE(VectorNear(t.white, c.white, 0.02));
    EXPECT_NEAR(t.gamma, c.gamma, 1e-3);
    EXPECT_EQ(t.adaptation, c.adaptation);
  }
}

TEST(ZtGetMntrTargetValuesTest, InfoIsReadBackFromAWrittenProfile) {
  GammaProfile p(120);
  p.SetInfo({{"Whitepoint", "6500"}, {"Luminance", "100"}, {"Gamma", "2.4"}, {"ChromaticAdaptation", "3"}});
  zttest::TempFolder folder;
  const ZtFileSpec file(zttest::Text(folder.Path("written.icc")));
  p.profile.WriteFile(file, 0, 0, false);
  ZtICCProfile back;
  // Read into a new object, so the targets can come from nowhere but the written file.
  back.ReadFile(file, 2);
  const Targets t = TargetsOf(back);
  EXPECT_TRUE(VectorNear(t.white, Daylight(6500, 100), 0.02));
  EXPECT_NEAR(t.gamma, 2.4, 1e-12);
  EXPECT_EQ(t.adaptation, 3);
  // lcms2 reads the same file, private tag and all.
  cmsHPROFILE lcms = cmsOpenProfileFromFile(folder.Path("written.icc").c_str(), "r");
  ASSERT_NE(lcms, nullptr);
  EXPECT_TRUE(cmsIsTag(lcms, static_cast<cmsTagSignature>(ZtICCSig("Info"))));
  cmsCloseProfile(lcms);
}

// A display profile keeps its black adapted to D50 as its other colours,
// with the adaptation of its 'chad' (here Bradford from a 2000 K white,
// worked out by lcms2): the target black is that black taken back, at the
// target luminance. Scaling the adapted black channel by channel put a
// bluish black at 0.39 cd/m² for 0.25.
TEST(ZtGetMntrTargetValuesTest, TheBlackIsTakenBackThroughChad) {
  GammaProfile p(72.8);
  p.SetInfo({{"Whitepoint", "2000"}, {"Luminance", "72.8"}});
  const ZtVector white = Daylight(2000, 1.0);
  // Bradford is linear: its matrix's columns are the unit colours adapted.
  const cmsCIEXYZ source{white[0] / white[1], 1.0, white[2] / white[1]};
  ZtMatrix chad(3, 3);
  for (int c = 0; c < 3; ++c) {
    const cmsCIEXYZ unit{c == 0 ? 1.0 : 0.0, c == 1 ? 1.0 : 0.0, c == 2 ? 1.0 : 0.0};
    cmsCIEXYZ column;
    ASSERT_TRUE(cmsAdaptToIlluminant(&column, &source, cmsD50_XYZ(), &unit));
    // The adapted unit colour c fills column c, so that chad times a colour gives the adapted
    // colour.
    chad(0, c) = column.X;
    chad(1, c) = column.Y;
    chad(2, c) = column.Z;
  }
  ZtSmartPtr<ZtChromaticAdaptationTag> tag;
  tag.Set(new ZtChromaticAdaptationTag(ZtICCSig("chad")), true);
  tag->SetMatrix(chad);
  // The tag has to be in the profile before the targets are asked for, since the black is taken
  // back through its matrix.
  p.profile.AddTag(tag);
  // The display's black, 0.25 cd/m² at x 0.265 y 0.25, relative to its
  // white (Y 100), adapted by the same matrix.
  const double x = 0.265, y = 0.25, blackY = 0.25 / 72.8 * 100;
  const double black[3] = {x / y * blackY, blackY, (1 - x - y) / y * blackY};
  ZtVector adapted(3, ZtSpace::XYZ, 0.0, 0.0, 0.0);
  for (int r = 0; r < 3; ++r) {
    // Plain matrix times vector: the forward adaptation that the target query has to undo.
    for (int c = 0; c < 3; ++c) adapted[r] += chad(r, c) * black[c];
  }
  p.profile.AddColorantTag(ZtICCSig("bkpt"), adapted);
  const Targets t = TargetsOf(p.profile);
  // Back at the target luminance 0.343 * 72.8 / 100 gives 0.25 again. The chromaticity is compared
  // too, because a wrong inverse could still hit the right Y.
  EXPECT_NEAR(t.black[1], 0.25, 0.002);
  EXPECT_NEAR(t.black[0] / t.black.Sum(), x, 0.002);
  EXPECT_NEAR(t.black[1] / t.black.Sum(), y, 0.002);
}

TEST(ZtGetMntrTargetValuesTest, InfoThatDoesNotParseFallsBack) {
  GammaProfile p(0);
  // Broken text must not throw or spoil the result; the values are those of a profile without the
  // tag.
  p.profile.AddTextTag(ZtICCSig("Info"), "{{{ not a data base");
  const Targets t = TargetsOf(p.profile);
  EXPECT_TRUE(VectorNear(t.white, D50XYZ(), 0.01));
  EXPECT_NEAR(t.gamma, 2.2, 1e-3);
  EXPECT_EQ(t.adaptation, 2);
}

TEST(ZtGetMntrTargetValuesTest, ColordDisplayProfilesGiveTheirWhiteAndRedCurve) {
  // Opening a profile that is not installed is expected here, so lcms2's error messages are
  // swallowed.
  cmsSetLogErrorHandler([](cmsContext, cmsUInt32Number, const char*) {});
  int checked = 0;
  for (const char* name : {"sRGB.icc", "AdobeRGB1998.icc", "Rec709.icc", "ProPhotoRGB.icc"}) {
    SCOPED_TRACE(name);
    const std::string path = std::string(kColordFolder) + name;
    cmsHPROFILE lcms = cmsOpenProfileFromFile(path.c_str(), "r");
    // An absent profile is no failure, and it is not counted either.
    if (!lcms) continue;
    ZtICCProfile profile;
    profile.ReadFile(ZtFileSpec(zttest::Text(path)), 2);
    const Targets t = TargetsOf(profile);
    const auto* red = static_cast<const cmsToneCurve*>(cmsReadTag(lcms, cmsSigRedTRCTag));
    ASSERT_TRUE(cmsIsTag(lcms, cmsSigMediaWhitePointTag));
    ASSERT_NE(red, nullptr);
    // colord's profiles are version 4: the media white is 'wtpt' (D50)
    // through the inverse of 'chad'.
    EXPECT_TRUE(VectorNear(t.white, zttest::LcmsMediaWhite(lcms), 0.01));
    // The gamma expected is the exponent that passes through the red curve at half level: a curve
    // value of 0.25 there would give log(0.25) / log(0.5) = 2.
    EXPECT_NEAR(t.gamma, std::log(cmsEvalToneCurveFloat(red, 0.5f)) / std::log(0.5), 2e-3);
    EXPECT_EQ(t.adaptation, 2);
    cmsCloseProfile(lcms);
    ++checked;
  }
  // Without this the test would pass on a system where not one profile was compared.
  EXPECT_GT(checked, 0) << "no colord profiles in " << kColordFolder;
}

// Patches of the gamma-2.2 display measured exactly as its profile says, at
// 120 cd/m2 (Y = 100 on the profile's scale).
struct Measurements {
  // Column i of both matrices belongs to the same patch, device colour in one and measured XYZ in
  // the other.
  ZtMatrix rgb, xyz;
};

Measurements Measure(const std::vector<ZtVector>& devices) {
  cmsHPROFILE profile = zttest::LcmsGammaProfile(2.2);
  // The transform is created while the profile is open and keeps working after the handle is
  // closed.
  const zttest::LcmsRGBToXYZ display(profile);
  cmsCloseProfile(profile);
  Measurements m{ZtMatrix(3, static_cast<int>(devices.size()), ZtSpace::RGB),
                 ZtMatrix(3, static_cast<int>(devices.size()), ZtSpace::XYZ)};
  for (int i = 0; i < m.rgb.Width(); ++i) {
    m.rgb.SetColVector(i, devices[i]);
    // The second argument puts white at 120 cd/m2, matching the 'lumi' of the profiles the
    // readings are tested against.
    m.xyz.SetColVector(i, display(devices[i], 120));
  }
  return m;
}

TEST(ZtMonitorProfileTestTest, ProfileThatFitsTheMeasurements) {
  GammaProfile p(120);
  p.SetInfo({{"Whitepoint", "5000"}, {"Luminance", "120"}, {"Gamma", "2.2"}});
  const Measurements m = Measure({RGB(0, 0, 0), RGB(255, 255, 255), RGB(128, 128, 128), RGB(64, 64, 64),
                                  RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(200, 100, 50)});
  ZtDataBase result;
  ZtMonitorProfileTest(&p.profile, m.rgb, m.xyz, result);

  const char* const keys[] = {
      "Date",          "ReferenceLuminance",      "Luminance",         "ReferenceTemperature",
      "Temperature",   "ReferenceBlackLuminance", "BlackLuminance",    "DeltaXYZ",
      "DeltaE",        "AverageDeltaXYZ",         "MaximumDeltaXYZ",   "AverageDeltaE",
      "MaximumDeltaE", "AverageGrayDeltaE",       "MaximumGrayDeltaE", "Data"};
  // The fatal check on the count comes first; the loop then holds the result to this exact order
  // of keys, not merely to their presence.
  ASSERT_EQ(result.GetCount(), static_cast<int>(std::size(keys)));
  for (int i = 0; i < result.GetCount(); ++i) EXPECT_TRUE(result.GetIndexedName(i) == keys[i]) << keys[i];

  EXPECT_NEAR(result.GetDouble("ReferenceLuminance", 0), 120, 1e-6);
  EXPECT_NEAR(result.GetDouble("Luminance", 0), 120, 1e-6);
  EXPECT_NEAR(result.GetDouble("Temperature", 0), result.GetDouble("ReferenceTemperature", 1), 100);
  // The fallbacks of GetDouble here and below lie outside the accepted range, so a missing key
  // fails instead of passing as a good value.
  EXPECT_NEAR(result.GetDouble("BlackLuminance", 1), 0, 1e-9);
  // The profile's prediction against the measurements adapted to D50.
  EXPECT_LT(result.GetDouble("MaximumDeltaE", 99), 0.05);
  EXPECT_LT(result.GetDouble("AverageGrayDeltaE", 99), 0.05);
  // The list of differences is a single line of text, while "Data" holds a table with a BEGIN_DATA
  // mark.
  EXPECT_EQ(zttest::SplitLines(zttest::Bytes(result.GetString("DeltaE", ""))).size(), 1u);
  EXPECT_NE(result.GetString("Data", "").find("BEGIN_DATA", 0, false), -1);
}

TEST(ZtMonitorProfileTestTest, DifferencesAreReported) {
  GammaProfile p(120);
  Measurements m = Measure({RGB(0, 0, 0), RGB(255, 255, 255), RGB(128, 128, 128), RGB(200, 100, 50)});
  // The last patch measured redder than the profile predicts.
  m.xyz(0, 3) *= 1.1;
  ZtDataBase result;
  ZtMonitorProfileTest(&p.profile, m.rgb, m.xyz, result);
  EXPECT_GT(result.GetDouble("MaximumDeltaE", 0), 1.0);
  // One patch of four is off and the other three are close to 0, so the average is about a quarter
  // of the maximum.
  EXPECT_NEAR(result.GetDouble("AverageDeltaE", 0), result.GetDouble("MaximumDeltaE", 0) / 4, 0.05);
  // The altered patch is not gray, so the gray figures must stay small.
  EXPECT_LT(result.GetDouble("MaximumGrayDeltaE", 99), 0.05);
  EXPECT_TRUE(result.GetString("DeltaE", "").hiCase().length() > 0);
}

TEST(ZtMonitorProfileTestTest, NoGrayPatchGivesZeroForTheGrayKeys) {
  GammaProfile p(120);
  // Black (red below 32) and a gray of spread 0.2 are not gray by the rule.
  const Measurements m = Measure({RGB(0, 0, 0), RGB(255, 0, 0), RGB(100, 100, 100.2), RGB(20, 20, 20)});
  ZtDataBase result;
  ZtMonitorProfileTest(&p.profile, m.rgb, m.xyz, result);
  // The fallback -1 tells a written 0 from a key that is missing.
  EXPECT_EQ(result.GetDouble("AverageGrayDeltaE", -1), 0.0);
  EXPECT_EQ(result.GetDouble("MaximumGrayDeltaE", -1), 0.0);
}

TEST(ZtMonitorProfileTestTest, NullProfileWritesNothingAndNoTransformIsAnError) {
  const Measurements m = Measure({RGB(0, 0, 0), RGB(255, 255, 255)});
  ZtDataBase result;
  // A null profile is a quiet no-op, unlike the empty profile below, which exists but offers no
  // transform and throws.
  ZtMonitorProfileTest(nullptr, m.rgb, m.xyz, result);
  EXPECT_EQ(result.GetCount(), 0);

  zttest::ScopedDebugLevel quiet(-1);
  ZtICCProfile empty;
  EXPECT_ZT_ERROR(ZtMonitorProfileTest(&empty, m.rgb, m.xyz, result), ZtErr::PtrInvalid);
  // The error must come before the first key is written, so the result stays empty.
  EXPECT_EQ(result.GetCount(), 0);
}

}  // namespace ztmonitorprofiletest_test
