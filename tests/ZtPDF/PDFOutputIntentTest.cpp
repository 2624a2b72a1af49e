// The display profile of a CalRGB colour space, read back by lcms2: the
// colourants and gammas set, the default primaries, the fixed name and date
// (equal parameters give equal bytes), and the errors of bad parameters.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <memory>
#include <string>

#include "ZtCore/ZtError.h"
#include "ZtICC/ZtICCProfileMntr.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtFile.h"
#include "ZtPDF/PDFDoc.h"
#include "ZtPDF/PDFName.h"
#include "ZtPDF/PDFTools.h"
#include "ZtTools/ZtReport.h"
#include "support/ZtPDFTestKit.h"
#include "support/ZtTestKit.h"

namespace pdfoutputintent_test {
using zttest::N;

using ProfilePtr = std::unique_ptr<ZtICCProfileMntr, void (*)(ZtICCProfileMntr*)>;

// Converts CalRGB colour space texts into display profiles and checks the serialized bytes with
// lcms2, so the checks rest on a second ICC implementation. A test passes the text to the fixture,
// which parses it, runs the conversion and frees the parsed object; the profile is then written to
// a string that lcms2 opens from memory, and one helper pulls the tags of a channel out of it. Two
// further tests cover how a dictionary entry becomes UTF-8 text in a report, and whether a saved
// file counts as having a PDF/X output intent.
class PDFOutputIntentTest : public zttest::PDFTest {
 protected:
  ProfilePtr CalRGB(const std::string& text) {
    PDFDoc* doc = NewDoc();
    PDFObj space = doc->Text2Object(zttest::Text(text));
    // The deleter is not called while the pointer is null, so a conversion that raises leaves no
    // profile to delete.
    ProfilePtr profile(nullptr, [](ZtICCProfileMntr* p) { p->Delete(); });
    try {
      profile.reset(PDFTools::CalRGB2ICCProfile(space));
    } catch (...) {
      // The parsed object has no other owner, so it is freed on the error path too before the
      // error goes on to the test.
      space.Destroy(true);
      throw;
    }
    // The profile outlives the colour space it was made from; tests read it after this call.
    space.Destroy(true);
    return profile;
  }
  static std::string Bytes(ZtICCProfileMntr& profile) {
    ZtBuffer out;
    out.Open(kZtWriteAccess);
    // Serializes the whole profile into the write-opened buffer; equal profiles can then be
    // compared as plain strings.
    profile.WriteStream(out, 0, 0, false);
    return zttest::Bytes(out.GetString());
  }
};

// lcms2's colourant (XYZ, Y of white 1) and gamma of one channel.
struct Channel {
  cmsCIEXYZ xyz;
  double gamma;
};

Channel LcmsChannel(cmsHPROFILE profile, cmsTagSignature colorant, cmsTagSignature curve) {
  const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, colorant));
  const auto* trc = static_cast<const cmsToneCurve*>(cmsReadTag(profile, curve));
  EXPECT_NE(xyz, nullptr);
  EXPECT_NE(trc, nullptr);
  // A missing tag is recorded as a failure and yields zeros. ASSERT_NE cannot be used here,
  // because it returns without a value and this function has a result.
  if (!xyz || !trc) return {};
  // The colourant is copied out because cmsReadTag's memory belongs to the profile and goes away
  // when it is closed. cmsEstimateGamma gives -1 for a curve that is no power function within the
  // precision, which then fails the gamma comparisons.
  return {*xyz, cmsEstimateGamma(trc, 0.01)};
}

TEST_F(PDFOutputIntentTest, LcmsReadsTheColourantsAndGammasSet) {
  ProfilePtr profile = CalRGB(
      "[/CalRGB << /WhitePoint [0.9505 1 1.089] /Gamma [1.8 2.2 2.4]"
      " /Matrix [0.4497 0.2446 0.0252 0.3163 0.672 0.1412 0.1845 0.0833 1] >>]");
  const std::string bytes = Bytes(*profile);
  cmsHPROFILE lcms = cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
  ASSERT_NE(lcms, nullptr);
  EXPECT_EQ(cmsGetDeviceClass(lcms), cmsSigDisplayClass);
  EXPECT_EQ(cmsGetColorSpace(lcms), cmsSigRgbData);
  // Matrix holds three numbers per channel, X Y Z of red first, then green, then blue. Its first
  // three, 0.4497 0.2446 0.0252, are therefore the red row here, paired with the first Gamma, 1.8.
  const struct {
    cmsTagSignature colorant, curve;
    double x, y, z, gamma;
  } expected[] = {
      {cmsSigRedColorantTag, cmsSigRedTRCTag, 0.4497, 0.2446, 0.0252, 1.8},
      {cmsSigGreenColorantTag, cmsSigGreenTRCTag, 0.3163, 0.672, 0.1412, 2.2},
      {cmsSigBlueColorantTag, cmsSigBlueTRCTag, 0.1845, 0.0833, 1.0, 2.4},
  };
  for (const auto& e : expected) {
    const Channel c = LcmsChannel(lcms, e.colorant, e.curve);
    // ICC files store these numbers in steps of 1/65536, about 0.000015, so 1e-4 allows for the
    // rounding but not for a swapped or adapted value.
    EXPECT_NEAR(c.xyz.X, e.x, 1e-4);
    EXPECT_NEAR(c.xyz.Y, e.y, 1e-4);
    EXPECT_NEAR(c.xyz.Z, e.z, 1e-4);
    EXPECT_NEAR(c.gamma, e.gamma, 0.01);
  }
  const auto* white = static_cast<const cmsCIEXYZ*>(cmsReadTag(lcms, cmsSigMediaWhitePointTag));
  ASSERT_NE(white, nullptr);
  // The media white is D50, the white of the ICC connection space, and not the WhitePoint given in
  // the text (0.9505 and 1.089).
  EXPECT_NEAR(white->X, 0.9642, 1e-3);
  EXPECT_NEAR(white->Z, 0.8249, 1e-3);
  char description[64] = {};
  cmsGetProfileInfoASCII(lcms, cmsInfoDescription, "en", "US", description, sizeof description);
  EXPECT_EQ(std::string(description).rfind("CalRGB-", 0), 0u) << description;
  struct tm date = {};
  ASSERT_TRUE(cmsGetHeaderCreationDateTime(lcms, &date));
  // tm_year counts from 1900 and tm_mon from 0, so the stored fields are 110 and 1. A clock time
  // here would make the byte comparison of two equal profiles depend on when they were made.
  EXPECT_EQ(date.tm_year + 1900, 2010);
  EXPECT_EQ(date.tm_mon + 1, 2);
  EXPECT_EQ(date.tm_mday, 25);
  EXPECT_EQ(date.tm_hour, 17);
  EXPECT_EQ(date.tm_min, 47);
  cmsCloseProfile(lcms);
}

TEST_F(PDFOutputIntentTest, DefaultsAndRepeatableBytes) {
  ProfilePtr first = CalRGB("[/CalRGB << >>]");
  ProfilePtr second = CalRGB("[/CalRGB << >>]");
  const std::string bytes = Bytes(*first);
  // The two profiles come from separate conversions, so equality shows that nothing but the
  // parameters enters the bytes.
  EXPECT_EQ(bytes, Bytes(*second));
  cmsHPROFILE lcms = cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
  ASSERT_NE(lcms, nullptr);
  const Channel red = LcmsChannel(lcms, cmsSigRedColorantTag, cmsSigRedTRCTag);
  // Without Matrix the red colourant is (1, 0, 0), and without Gamma the curve is linear, 1.0.
  EXPECT_NEAR(red.xyz.X, 1.0, 1e-4);
  EXPECT_NEAR(red.xyz.Y, 0.0, 1e-4);
  EXPECT_NEAR(red.gamma, 1.0, 0.01);
  cmsCloseProfile(lcms);
  char description[64] = {};
  // Another matrix gives another name; an integer element counts as a number.
  ProfilePtr other = CalRGB("[/CalRGB << /Matrix [1 0 0 0 1 0 0 0 1] /Gamma [2.2 2.2 2.2] >>]");
  const std::string otherBytes = Bytes(*other);
  cmsHPROFILE lcmsOther =
      cmsOpenProfileFromMem(otherBytes.data(), static_cast<cmsUInt32Number>(otherBytes.size()));
  ASSERT_NE(lcmsOther, nullptr);
  EXPECT_NEAR(LcmsChannel(lcmsOther, cmsSigGreenColorantTag, cmsSigGreenTRCTag).xyz.Y, 1.0, 1e-4);
  cmsGetProfileInfoASCII(lcmsOther, cmsInfoDescription, "en", "US", description, sizeof description);
  cmsCloseProfile(lcmsOther);
  // Gamma 2.2 in place of the default 1.0 is enough to change the bytes.
  EXPECT_NE(otherBytes, bytes);
  const std::string name = description;
  EXPECT_EQ(name.rfind("CalRGB-", 0), 0u);
  // "CalRGB-" takes 7 characters, so 15 asks for at least 8 more; the next check starts at index 7
  // and allows only lower-case hexadecimal digits there.
  EXPECT_GE(name.size(), 15u);
  EXPECT_EQ(name.find_first_not_of("0123456789abcdef", 7), std::string::npos) << name;
}

TEST_F(PDFOutputIntentTest, BadParametersRaise) {
  zttest::ScopedDebugLevel quiet(-1);
  // In order: a matrix of eight numbers, two gammas, a name among the gammas, no dictionary at
  // all, and an integer in its place.
  for (const char* text : {"[/CalRGB << /Matrix [1 0 0 0 1 0 0 0] >>]", "[/CalRGB << /Gamma [2.2 2.2] >>]",
                           "[/CalRGB << /Gamma [2.2 /x 2.2] >>]", "[/CalRGB]", "[/CalRGB 5]"}) {
    EXPECT_ZT_ERROR(CalRGB(text), ZtErr::PDFErr) << text;
  }
}

TEST_F(PDFOutputIntentTest, DictEntry2ReportDecodesTextStrings) {
  PDFDoc* doc = NewDoc();
  const struct {
    const char* source;
    const char* expected;  // nullptr: no value set
  } cases[] = {
      // PDFDocEncoding: endash, quotes, bullet, euro; ISO 8859-1 above 0xA0.
      {"(a\\205b\\215q\\216 \\200 \\240 \\351)", "a\u2013b\u201cq\u201d \u2022 \u20ac \u00e9"},
      {"(\\030\\037)", "\u02d8\u02dc"},
      // UTF-16BE after the mark: a two-byte character and one beyond Latin.
      {"<FEFF00540069007400AB20AC>", "Tit\u00ab\u20ac"},
      // Only the mark, two bytes: UTF-16 of no character, as qpdf and poppler
      // read it.
      {"<FEFF>", ""},
      {"/Some#20Name", "Some Name"},
      {"42", "42"},
      {"null", nullptr},
  };
  for (const auto& c : cases) {
    PDFObj dict = doc->Text2Object(zttest::Text(std::string("<< /Title ") + c.source + " >>"));
    // A new report for each case, so that the null case cannot find a title left by the one
    // before.
    ZtReport report;
    PDFTools::DictEntry2Report(dict, N(PDFN::Title), "Info.Title", &report);
    if (c.expected) {
      // The fallback "(none)" tells an absent value from an empty one: the text with only a mark
      // must be reported, as "".
      EXPECT_EQ(std::string(report.GetValue("Info.Title", "(none)").c_str()), c.expected) << c.source;
    } else {
      EXPECT_FALSE(report.ValueExists("Info.Title")) << c.source;
    }
    // A null report is accepted: the call must return without raising.
    PDFTools::DictEntry2Report(dict, N(PDFN::Title), "Info.Title", nullptr);
    dict.Destroy(true);
  }
  ZtReport report;
  // An integer in place of the dictionary is no error either; it just adds no value.
  PDFTools::DictEntry2Report(doc->NewInteger(false, 1), N(PDFN::Title), "X", &report);
  EXPECT_EQ(report.GetValueCount(), 0);
}

// A file with a catalog whose OutputIntents is intents, and Info entries.
std::string IntentFile(PDFDoc* doc, const std::string& intents, const std::string& info) {
  // The order of the two MakeIndirect calls matters: the catalog takes number 1 and the dictionary
  // below number 2, which the intents name as 2 0 R.
  const PDFObj catalog = doc->MakeIndirect(
      doc->Text2Object(zttest::Text("<< /Type /Catalog /OutputIntents " + intents + " >>")), 0, 0);
  doc->SetRoot(catalog);
  // This is a plain dictionary without stream data, so a true answer cannot come from reading a
  // profile.
  const PDFObj profile = doc->MakeIndirect(doc->Text2Object(zttest::Text("<< /N 4 >>")), 0, 0);
  (void)profile;  // object 2: a stand-in the intents refer to
  PDFObj infoDict = doc->Text2Object(zttest::Text(info));
  // The entries are copied into the document's own Info dictionary; the parsed one stays with this
  // function and has to be destroyed.
  doc->CopyDict(infoDict, doc->GetInfo(), false);
  infoDict.Destroy(true);
  return zttest::SavedPDF(doc);
}

TEST_F(PDFOutputIntentTest, HasOutputIntent) {
  zttest::TempFolder folder;
  const std::string pdfx = "<< /GTS_PDFXVersion (PDF/X-3:2002) >>";
  const std::string a1 =
      "<< /Type /OutputIntent /S /GTS_PDFA1 /OutputConditionIdentifier (sRGB) /DestOutputProfile 2 0 R >>";
  // Left without its closing brackets, so that each case can end it with or without a
  // DestOutputProfile.
  const std::string x = "<< /Type /OutputIntent /S /GTS_PDFX /OutputConditionIdentifier (FOGRA39)";
  // Only the first case has all that is needed: a GTS_PDFX intent, here second in the list, with a
  // DestOutputProfile, and a GTS_PDFXVersion in Info. The others lack the profile, the PDF/X
  // intent or the version, or have a number where the array belongs; each answers false without an
  // error.
  const struct {
    std::string intents;
    std::string info;
    bool expected;
  } cases[] = {
      {"[" + a1 + " " + x + " /DestOutputProfile 2 0 R >>]", pdfx, true},
      {"[" + x + " >>]", pdfx, false},
      {"[" + a1 + "]", pdfx, false},
      {"[" + x + " /DestOutputProfile 2 0 R >>]", "<< /Title (no version) >>", false},
      {"5", pdfx, false},
  };
  int i = 0;
  for (const auto& c : cases) {
    const std::string path =
        folder.WriteFile("f" + std::to_string(i++) + ".pdf", IntentFile(NewDoc(), c.intents, c.info));
    EXPECT_EQ(PDFTools::HasOutputIntent(ZtFileSpec(ZtString(path.c_str()))), c.expected) << c.intents;
  }
  zttest::ScopedDebugLevel quiet(-1);
  // An identifier that is no string: the error passes on, nothing is left
  // behind (the fixture counts the values).
  const std::string bad = folder.WriteFile(
      "bad.pdf",
      IntentFile(
          NewDoc(),
          "[<< /Type /OutputIntent /S /GTS_PDFX /OutputConditionIdentifier 7 /DestOutputProfile 2 0 R >>]",
          pdfx));
  EXPECT_ZT_ERROR(PDFTools::HasOutputIntent(ZtFileSpec(ZtString(bad.c_str()))), ZtErr::PDFErr);
  // A file that does not exist raises an error too; which code it has is left open.
  EXPECT_NE(zttest::ErrorCode(
                [&] { PDFTools::HasOutputIntent(ZtFileSpec(ZtString(folder.Path("none.pdf").c_str()))); }),
            0u);
}

}  // namespace pdfoutputintent_test
