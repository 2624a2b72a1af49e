/*
 * Checks how a profile stores and returns text, colorants, white and black points and tone curves,
 * and how it picks a transform for a rendering intent. Small helpers put tags into an in-memory
 * profile; the tests then compare either the stored bytes or the values read back, which are
 * scaled to 100 for XYZ. For the transform choice, a probe subclass replaces the lowest-level
 * builders by named dummies, so the name that comes back tells which tag or chain the code above
 * them selected. Objects are reference counted: whoever creates one, or receives a transform,
 * releases it with Delete.
 */
#include "ZtICC/ZtICCProfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtOOGTrafo.h"
#include "ZtCurves/ZtLinearization.h"
#include "ZtICC/ZtICCCurveTag.h"
#include "ZtICC/ZtICCLutTag.h"
#include "ZtICC/ZtICCTestBytes.h"
#include "ZtICC/ZtICCTextTag.h"
#include "ZtICC/ZtICCXYZTag.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtTrafoList.h"
#include "support/ZtTestKit.h"

namespace zticcprofile_test {

using zticc_test::Be32;
using zticc_test::Contents;
using zticc_test::FileData;

ZtVector XYZ(double x, double y, double z) {
  return ZtVector(3, ZtSpace::XYZ, x, y, z);
}

// Stores the value as given, so callers pass it on the tag's scale, where white has Y = 1, not
// 100. The profile keeps its own reference in AddTag; the Delete gives up only the one from new. A
// tag already stored under the signature is replaced.
void AddXYZ(ZtICCProfile& profile, const char* signature, const ZtVector& value) {
  ZtICCXYZTag* tag = new ZtICCXYZTag(zttest::Text(signature).ToSig());
  tag->SetColor(value);
  profile.AddTag(tag);
  tag->Delete();
}

// A tag of the type under the signature, as a file would carry it: a small
// consistent lut16 for 'mft2', four zero bytes for any other type.
void AddRaw(ZtICCProfile& profile, const char* signature, const char* type) {
  ZtICCTag* tag = ZtICCTag::New(zttest::Text(type).ToSig(), zttest::Text(signature).ToSig());
  tag->SetType(zttest::Text(type).ToSig());
  // Both conditions count: the cast gives access to the table functions, and the type check keeps
  // lut16 contents away from a table tag of another type.
  if (auto* lut = ZtCastTo<ZtICCLutTag>(tag); lut && tag->GetType() == ZtICCSig("mft2"))
    lut->NewLut16Data(3, 3, 2, 2, 2);
  else
    tag->SetData("\0\0\0\0", 4, kBigEndian);
  profile.AddTag(tag);
  tag->Delete();
}

void ExpectXYZ(const ZtVector& v, double x, double y, double z, double tolerance) {
  // A wrong dimension ends this helper before the components are indexed; the calling test itself
  // carries on.
  ASSERT_EQ(v.GetDim(), 3);
  EXPECT_NEAR(v[0], x, tolerance);
  EXPECT_NEAR(v[1], y, tolerance);
  EXPECT_NEAR(v[2], z, tolerance);
}

// A transform that only says which builder made it.
class MarkedTrafo : public ZtTrafoList {
 public:
  explicit MarkedTrafo(std::string name) : mName(std::move(name)) {}
  std::string mName;
};

// Uses up the caller's reference, so the transform must not be touched afterwards. The static_cast
// is valid only for transforms made by ProbeProfile's builders; anything else has to be checked in
// another way, as the gamut warning below is.
std::string NameOf(ZtTrafo* trafo) {
  std::string name = trafo ? static_cast<MarkedTrafo*>(trafo)->mName : "null";
  if (trafo) trafo->Delete();
  return name;
}

// A profile whose leaf builders (table chains, matrix/TRC chains) are
// replaced by marked transforms, to follow the choices above them.
class ProbeProfile : public ZtICCProfile {
 public:
  // Lets the RGB to XYZ builder return null, to see how the caller reports a chain that cannot be
  // built.
  bool mNullColorants = false;
  ZtTrafoList* GetColorantsRGBToXYZ(int intent) const override {
    return mNullColorants ? nullptr : new MarkedTrafo("RGBToXYZ/" + std::to_string(intent));
  }
  ZtTrafoList* GetColorantsXYZToRGB(int intent) const override {
    return new MarkedTrafo("XYZToRGB/" + std::to_string(intent));
  }
  // The name is the tag signature alone, without the intent, so a test sees which table was chosen
  // after any fallback.
  ZtTrafoList* GetLutTrafoForIntent(icTagSignature signature, int /*intent*/) const override {
    return new MarkedTrafo(zttest::Bytes(ZtString().FromSig(signature)));
  }
};

// --- Text and adders ----------------------------------------------------------------

TEST(ZtICCProfileTest, TextComesFromTextDescriptionAndMlucTags) {
  ZtICCProfile* profile = new ZtICCProfile();
  EXPECT_STREQ(profile->GetTypeName(), "ZtICCProfile");
  EXPECT_NE(profile->Cast("ZtICCProfileBasic"), nullptr);
  profile->AddTextTag(ZtICCSig("targ"), "chart");
  profile->AddDescriptionTag("Display", 0);
  profile->AddCopyrightTag("No rights", 0);
  AddXYZ(*profile, "wtpt", XYZ(0.9642, 1, 0.8249));
  // AddDescriptionTag makes an 'mluc' tag in a new profile, as checked below, so the older
  // description type is built by hand to cover that reading path too.
  ZtICCDescriptionTag* v2 = new ZtICCDescriptionTag(ZtICCSig("dmnd"));
  v2->SetText("Maker");
  profile->AddTag(v2);
  v2->Delete();

  EXPECT_EQ(zttest::Bytes(profile->GetText(ZtICCSig("targ"))), "chart");
  EXPECT_EQ(zttest::Bytes(profile->GetDescription()), "Display");
  EXPECT_EQ(profile->GetTag(ZtICCSig("desc"), true)->GetType(), ZtICCSig("mluc"));
  EXPECT_EQ(zttest::Bytes(profile->GetText(ZtICCSig("cprt"))), "No rights");
  EXPECT_EQ(zttest::Bytes(profile->GetText(ZtICCSig("dmnd"))), "Maker");
  // A tag that holds no text gives the same empty string as a missing tag; neither is an error.
  EXPECT_EQ(zttest::Bytes(profile->GetText(ZtICCSig("wtpt"))), "");
  EXPECT_EQ(zttest::Bytes(profile->GetText(ZtICCSig("none"))), "");
  profile->Delete();
}

TEST(ZtICCProfileTest, SetTextAddsATextTagOrChangesTheTextTagsOnly) {
  // The header encodes versions 2.1 and 4.2 here; the outcome has to be the same for both.
  for (uint32_t version : {0x02100000u, 0x04200000u}) {
    SCOPED_TRACE(version);
    ZtICCProfile* profile = new ZtICCProfile();
    profile->Header()->version = version;
    AddXYZ(*profile, "wtpt", XYZ(0.9642, 1, 0.8249));
    profile->AddDescriptionTag("old", 0);
    // The bytes are kept to prove that SetText leaves a tag of a non-text type exactly as it was.
    const std::string white = FileData(*profile->GetTag(ZtICCSig("wtpt"), false));

    profile->SetText(ZtICCSig("Zprv"), "new text");
    profile->SetText(ZtICCSig("desc"), "new description");
    profile->SetText(ZtICCSig("wtpt"), "ignored");
    EXPECT_EQ(profile->GetTag(ZtICCSig("Zprv"), true)->GetType(), ZtICCSig("text"));
    // The text is stored with its terminating zero.
    EXPECT_EQ(FileData(*profile->GetTag(ZtICCSig("Zprv"), true)), std::string("new text") + '\0');
    EXPECT_EQ(zttest::Bytes(profile->GetDescription()), "new description");
    EXPECT_EQ(FileData(*profile->GetTag(ZtICCSig("wtpt"), false)), white);
    // Only 'Zprv' is new: 'desc' was changed in place and 'wtpt' was left alone.
    EXPECT_EQ(profile->GetTagCount(), 3);
    profile->Delete();
  }
}

TEST(ZtICCProfileTest, ColorantAndCurveAddersStoreTheTagScale) {
  ZtICCProfile* profile = new ZtICCProfile();
  profile->AddColorantTag(ZtICCSig("rXYZ"), XYZ(43.61, 22.25, 1.39));
  profile->AddColorantTag(ZtICCSig("rXYZ"), XYZ(96.42, 100.0, 82.49));  // replaces the first
  profile->AddCurveTag(ZtICCSig("rTRC"), ZtVector(3, 0, 0.0, 0.5, 1.0));
  EXPECT_EQ(profile->GetTagCount(), 2);
  // The adder divides by 100 and stores 16.16 fixed point: 96.42 becomes 0.9642, times 65536 is
  // 63189.8, rounded to 63190 or 0xF6D6.
  EXPECT_EQ(FileData(*profile->GetTag(ZtICCSig("rXYZ"), true)),
            Be32(0x0000F6D6) + Be32(0x00010000) + Be32(0x0000D32D));
  // The entry count comes first, then the values scaled to 16 bits: 0.5 * 65535 = 32767.5 is
  // rounded up to 32768.
  EXPECT_EQ(FileData(*profile->GetTag(ZtICCSig("rTRC"), true)),
            Be32(3) + zticc_test::Be16(0) + zticc_test::Be16(32768) + zticc_test::Be16(65535));
  // The adder has released its own reference, so only the profile's is left.
  EXPECT_EQ(profile->GetTag(ZtICCSig("rXYZ"), true)->RefCount(), 1);
  profile->Delete();
}

TEST(ZtICCProfileTest, DataTagCarriesAWholeFile) {
  zttest::TempFolder folder;
  std::string content(3000, '\0');
  // Because 7 and 256 share no factor, the content runs through every byte value, zeros and line
  // ends included, so text handling or stopping at a zero would show.
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
  const std::string path = folder.WriteFile("chart.txt", content);
  ZtICCProfile* profile = new ZtICCProfile();
  profile->AddDataTag(ZtICCSig("Zdat"), ZtFileSpec(zttest::Text(path)));
  // The leading 1 is the data tag's flag for binary contents; the file follows it unchanged.
  EXPECT_EQ(FileData(*profile->GetTag(ZtICCSig("Zdat"), true)), Be32(1) + content);
  EXPECT_NE(zttest::ErrorCode([&] {
              profile->AddDataTag(ZtICCSig("Zdt2"), ZtFileSpec(zttest::Text(folder.Path("none"))));
            }),
            0u);
  // A failed read must not leave an empty or partial tag in the profile.
  EXPECT_EQ(profile->GetTag(ZtICCSig("Zdt2"), false), nullptr);
  profile->Delete();
}

// --- Points and colorants -------------------------------------------------------------

TEST(ZtICCProfileTest, ColorantsAreScaledToOneHundredOrMissing) {
  ZtICCProfile* profile = new ZtICCProfile();
  AddXYZ(*profile, "rXYZ", XYZ(0.4361, 0.2225, 0.0139));
  AddXYZ(*profile, "gXYZ", XYZ(0.3851, 0.7169, 0.0971));
  // The single 7.0 marks the vectors as untouched. With 'bXYZ' missing the call has to fail before
  // it writes, even though red and green could be read.
  ZtVector red(1, 0, 7.0), green(1, 0, 7.0), blue(1, 0, 7.0);
  EXPECT_ZT_ERROR(profile->GetColorants(red, green, blue), ZtErr::MissingICCTag);
  EXPECT_EQ(red.GetDim(), 1);
  EXPECT_EQ(red[0], 7.0);
  AddXYZ(*profile, "bXYZ", XYZ(0.1431, 0.0606, 0.7141));
  profile->GetColorants(red, green, blue);
  // One fixed-point step is 1/65536, about 0.0015 after scaling to 100, so rounding costs at most
  // about 0.0008 and stays below the tolerance.
  ExpectXYZ(red, 43.61, 22.25, 1.39, 1e-3);
  ExpectXYZ(green, 38.51, 71.69, 9.71, 1e-3);
  ExpectXYZ(blue, 14.31, 6.06, 71.41, 1e-3);
  profile->Delete();
}

TEST(ZtICCProfileTest, WhitePointIsD50ForDisplayTransforms) {
  ZtICCProfile* profile = new ZtICCProfile();  // 'mntr'
  // Without a 'wtpt' tag the white point is D50.
  ExpectXYZ(profile->GetWhitePoint(false), 96.42, 100.0, 82.49, 1e-9);
  AddXYZ(*profile, "wtpt", XYZ(0.9505, 1.0, 1.089));
  // For a display profile, true gives D50 whatever the tag says, while false returns the stored
  // white.
  ExpectXYZ(profile->GetWhitePoint(true), 96.42, 100.0, 82.49, 1e-9);
  ExpectXYZ(profile->GetWhitePoint(false), 95.05, 100.0, 108.9, 2e-3);
  // The same call with true now returns the tag's white: the D50 rule depends on the device class.
  profile->Header()->deviceClass = ZtICCSig("prtr");
  ExpectXYZ(profile->GetWhitePoint(true), 95.05, 100.0, 108.9, 2e-3);
  profile->Delete();
}

TEST(ZtICCProfileTest, AbsoluteWhiteTakesTheLuminanceTag) {
  ZtICCProfile* profile = new ZtICCProfile();
  AddXYZ(*profile, "wtpt", XYZ(0.9505, 1.0, 1.089));
  ExpectXYZ(profile->GetAbsWhitePoint(), 95.05, 100.0, 108.9, 2e-3);
  AddXYZ(*profile, "lumi", XYZ(0.0, 160.0, 0.0));
  // A luminance tag with only Y set scales the media white: the factor is 160 / 100, so 95.05
  // becomes 152.08 and 108.9 becomes 174.24.
  ExpectXYZ(profile->GetAbsWhitePoint(), 152.08, 160.0, 174.24, 4e-3);
  AddXYZ(*profile, "lumi", XYZ(150.0, 160.0, 170.0));
  // A luminance tag with all three components replaces the white altogether and is taken as it
  // stands, without the factor 100.
  ExpectXYZ(profile->GetAbsWhitePoint(), 150.0, 160.0, 170.0, 1e-4);
  profile->Delete();
}

TEST(ZtICCProfileTest, BlackPointFromTheTagOrZero) {
  ZtICCProfile* profile = new ZtICCProfile();
  ExpectXYZ(profile->GetBlackPoint(false), 0.0, 0.0, 0.0, 0.0);
  // Detection through a profile without transforms falls back to zero.
  ExpectXYZ(profile->GetBlackPoint(true), 0.0, 0.0, 0.0, 0.0);
  AddXYZ(*profile, "bkpt", XYZ(0.002, 0.0021, 0.0017));
  // A stored black point wins even when detection is asked for.
  ExpectXYZ(profile->GetBlackPoint(true), 0.2, 0.21, 0.17, 1e-3);
  profile->Delete();
}

// --- Tone curves ----------------------------------------------------------------------------

TEST(ZtICCProfileTest, CurvesComeFromCurvAndParaTags) {
  ZtICCProfile* profile = new ZtICCProfile();
  // A single value is a gamma exponent, stored in steps of 1/256: 2.2 * 256 = 563.2 becomes 563,
  // which reads back as 2.19921875. Hence the odd exponent in the expectations.
  profile->AddCurveTag(ZtICCSig("rTRC"), ZtVector(1, 0, 2.2));
  ZtICCParametricCurveTag* para = new ZtICCParametricCurveTag(ZtICCSig("gTRC"));
  // Function type 3 has two branches: a power curve from 0.04045 upwards and a straight line
  // below. The checks at 0.5 and 0.02 hit one each.
  para->SetParams(3, ZtVector(5, 0, 2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045));
  profile->AddTag(para);
  para->Delete();
  // The signature is present but the type is no curve; that has to be reported just like the
  // absent 'kTRC'.
  AddRaw(*profile, "bTRC", "XYZ ");

  ZtCurveLinearization gamma;
  profile->InitCurveLinearizationFromTag(gamma, ZtICCSig("rTRC"));
  EXPECT_NEAR(gamma.Linearize(0.5), std::pow(0.5, 2.19921875), 1e-12);
  ZtCurveLinearization srgb;
  profile->InitCurveLinearizationFromTag(srgb, ZtICCSig("gTRC"));
  EXPECT_EQ(srgb.GetKind(), 32768);
  EXPECT_NEAR(srgb.Linearize(0.5), std::pow((0.5 + 0.055) / 1.055, 2.4), 1e-4);
  EXPECT_NEAR(srgb.Linearize(0.02), 0.02 / 12.92, 1e-5);
  ZtCurveLinearization none;
  EXPECT_ZT_ERROR(profile->InitCurveLinearizationFromTag(none, ZtICCSig("bTRC")), ZtErr::MissingICCTag);
  EXPECT_ZT_ERROR(profile->InitCurveLinearizationFromTag(none, ZtICCSig("kTRC")), ZtErr::MissingICCTag);
  profile->Delete();
}

TEST(ZtICCProfileTest, RGBAndGrayLinearizationsComeFromTheirTRCTags) {
  ZtICCProfile* profile = new ZtICCProfile();
  profile->AddCurveTag(ZtICCSig("rTRC"), ZtVector(1, 0, 2.2));
  profile->AddCurveTag(ZtICCSig("gTRC"), ZtVector(1, 0, 1.8));
  ZtColorLinearization rgb(ZtSpace::RGB);
  // Two of three curves are not enough: the call fails until 'bTRC' is there too.
  EXPECT_ZT_ERROR(profile->InitRGBTRCTrafo(rgb), ZtErr::MissingICCTag);
  profile->AddCurveTag(ZtICCSig("bTRC"), ZtVector(3, 0, 0.0, 0.25, 1.0));
  profile->InitRGBTRCTrafo(rgb);
  ASSERT_EQ(rgb.GetDim(), 3);
  // RGB runs to 255, so 127.5 reads each curve at 0.5. The exponent 1.8 is stored as 461/256 =
  // 1.80078125, and the three-entry table gives its middle value, 0.25.
  const ZtVector linear = rgb.Linearize(ZtVector(3, ZtSpace::RGB, 127.5, 127.5, 127.5));
  EXPECT_NEAR(linear[0], 255.0 * std::pow(0.5, 2.19921875), 1e-9);
  EXPECT_NEAR(linear[1], 255.0 * std::pow(0.5, 1.80078125), 1e-9);
  // The stored entry is 16384/65535, which puts the result about 0.00097 above 63.75, just inside
  // the tolerance.
  EXPECT_NEAR(linear[2], 255.0 * 0.25, 1e-3);

  EXPECT_ZT_ERROR(profile->GetGrayTRCTrafo(), ZtErr::MissingICCTag);
  profile->AddCurveTag(ZtICCSig("kTRC"), ZtVector(1, 0, 2.2));
  ZtColorLinearization* gray = profile->GetGrayTRCTrafo();
  EXPECT_EQ(gray->GetDim(), 1);
  // The gray curve has no colour type and works from 0 to 1, not to 255 like the RGB one.
  EXPECT_EQ(gray->GetSrcType(), 0u);
  EXPECT_NEAR(gray->Linearize(ZtVector(1, 0, 0.5))[0], std::pow(0.5, 2.19921875), 1e-9);
  gray->Delete();
  profile->Delete();
}

// --- Table choice and transforms by intent ------------------------------------------------

TEST(ZtICCProfileTest, TableTagFollowsTheIntentAndFallsBackToA2B0) {
  struct Case {
    std::vector<const char*> tags;
    int intent;
    const char* forward;
    const char* backward;
  };
  // Intents 3 and -4 share the 'A2B1' tables with intent 1, and 11 goes to 'A2B0'. The result is
  // only a name: with no tables at all it is still 'A2B0', so it does not prove that the tag
  // exists.
  const Case cases[] = {
      {{"A2B0", "A2B1", "A2B2"}, 0, "A2B0", "B2A0"},
      {{"A2B0", "A2B1", "A2B2"}, 1, "A2B1", "B2A1"},
      {{"A2B0", "A2B1", "A2B2"}, 2, "A2B2", "B2A2"},
      {{"A2B0", "A2B1", "A2B2"}, 11, "A2B0", "B2A0"},
      {{"A2B0", "A2B1", "A2B2"}, 3, "A2B1", "B2A1"},
      {{"A2B0", "A2B1", "A2B2"}, -4, "A2B1", "B2A1"},
      {{"A2B0", "A2B1", "A2B2"}, 20, "A2B2", "B2A2"},  // the header says 2
      {{"A2B0"}, 1, "A2B0", "B2A0"},
      {{"A2B1"}, 1, "A2B1", "B2A1"},  // no 'B2A1' needed
      {{}, 1, "A2B0", "B2A0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.intent);
    ZtICCProfile* profile = new ZtICCProfile();
    profile->Header()->renderingIntent = 2;
    for (const char* tag : c.tags) AddRaw(*profile, tag, "mft2");
    EXPECT_EQ(profile->GetDCS2PCSTag(c.intent), zttest::Text(c.forward).ToSig());
    // No 'B2A' tag is ever added here, so the backward choice can follow only from the intent and
    // the 'A2B' tags.
    EXPECT_EQ(profile->GetPCS2DCSTag(c.intent), zttest::Text(c.backward).ToSig());
    profile->Delete();
  }
}

TEST(ZtICCProfileTest, MatrixTRCDisplayProfileUsesOneChainForIntentsZeroToTwo) {
  ProbeProfile* profile = new ProbeProfile();
  // With no table tags the matrix/TRC chain is used. Intent 20 takes its value from the header, so
  // it must come out as 1.
  profile->Header()->renderingIntent = 1;
  const struct {
    int intent;
    const char* forward;
    const char* backward;
  } cases[] = {
      {0, "RGBToXYZ/0", "XYZToRGB/0"},           {1, "RGBToXYZ/1", "XYZToRGB/1"},
      {2, "RGBToXYZ/2", "XYZToRGB/2"},           {20, "RGBToXYZ/1", "XYZToRGB/1"},
      {1 + 64, "RGBToXYZ/1", "(gamut warning)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.intent);
    EXPECT_EQ(NameOf(profile->GetDCS2PCSTrafo(c.intent, ZtICCProfile::kUnsampled)), c.forward);
    // Adding 64 to the intent leaves the forward transform as it is and turns the backward one
    // into a gamut warning. That is no MarkedTrafo, so it is checked by type and deleted here
    // instead of going through NameOf.
    if (c.intent & 64) {
      ZtTrafo* warning = profile->GetPCS2DCSTrafo(c.intent);
      EXPECT_NE(dynamic_cast<ZtOOGTrafo*>(warning), nullptr);
      warning->Delete();
    } else {
      EXPECT_EQ(NameOf(profile->GetPCS2DCSTrafo(c.intent)), c.backward);
    }
  }
  profile->Delete();
}

TEST(ZtICCProfileTest, TablesAreChosenPerIntentWithPerceptualFallback) {
  ProbeProfile* profile = new ProbeProfile();
  AddRaw(*profile, "A2B0", "mft2");
  AddRaw(*profile, "A2B1", "mft2");
  AddRaw(*profile, "B2A0", "mft2");
  EXPECT_EQ(NameOf(profile->GetDCS2PCSTrafo(1, -3)), "A2B1");
  // 'A2B2' is missing, so the perceptual table steps in.
  EXPECT_EQ(NameOf(profile->GetDCS2PCSTrafo(2, -3)), "A2B0");
  EXPECT_EQ(NameOf(profile->GetPCS2DCSTrafo(1)), "B2A0");  // no 'B2A1': perceptual
  EXPECT_EQ(NameOf(profile->GetPCS2DCSRelTrafo(1)), "B2A0");
  profile->Delete();
}

TEST(ZtICCProfileTest, TransformFailures) {
  ProbeProfile* profile = new ProbeProfile();
  profile->mNullColorants = true;
  // A null from the builder must surface as an error, not reach the caller as a null transform.
  EXPECT_ZT_ERROR(profile->GetDCS2PCSTrafo(0, -3), ZtErr::TrafoCreationErr);
  // The builder has to work again, so that the next error can come only from the grid selector.
  profile->mNullColorants = false;
  // -3 is the unsampled chain; the grid selectors below it are refused.
  EXPECT_ZT_ERROR(profile->GetDCS2PCSTrafo(1, -4), ZtErr::ArgErr);
  // CMYK has no matrix/TRC chain to fall back on, so without tables both directions report a
  // missing tag.
  profile->Header()->colorSpace = ZtICCSig("CMYK");
  EXPECT_ZT_ERROR(profile->GetDCS2PCSTrafo(0, -3), ZtErr::MissingICCTag);
  EXPECT_ZT_ERROR(profile->GetPCS2DCSTrafo(1), ZtErr::MissingICCTag);
  profile->Delete();
}

TEST(ZtICCProfileTest, AbsoluteEqualsRelativeWithoutADeviceToCIESide) {
  // A device link (device to device) gets the relative chain unchanged.
  ProbeProfile* profile = new ProbeProfile();
  profile->Header()->deviceClass = ZtICCSig("link");
  profile->Header()->colorSpace = ZtICCSig("CMYK");
  profile->Header()->pcs = ZtICCSig("RGB ");
  AddRaw(*profile, "A2B0", "mft2");
  // Intents 3 and 19 would need white points on a CIE side, which this link does not have. Getting
  // the marked table transform itself back shows that no absolute scaling was wrapped around it.
  EXPECT_EQ(NameOf(profile->GetDCS2PCSTrafo(3, -3)), "A2B0");
  EXPECT_EQ(NameOf(profile->GetDCS2PCSTrafo(19, -3)), "A2B0");
  profile->Delete();
}

}  // namespace zticcprofile_test
