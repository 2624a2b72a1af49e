// The analysis report of a built document: pages, a form shared by two
// pages counted once, an image and its soft mask, spot colours (Gold
// through Indexed), DeviceN texts, shading types in order, Info titles in
// UTF-16 and PDFDocEncoding; and the PDF/X output intent: the second intent
// of a list, an installed CMYK profile found by its characterization name
// (Ghostscript's CMYK profile given a 'targ' text by lcms2), the open-file
// flag, the second URL and an embedded profile copied byte for byte.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCProfileRec.h"
#include "ZtICC/ZtProfileList.h"
#include "ZtICC/ZtProfileListMgr.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtPDF/PDFDoc.h"
#include "ZtPDF/PDFName.h"
#include "ZtPDF/PDFReport.h"
#include "ZtPDF/PDFTools.h"
#include "ZtTools/ZtReport.h"
#include "support/ZtPDFTestKit.h"
#include "support/ZtPdfTools.h"
#include "support/ZtTestKit.h"

namespace pdfreport_test {
using zttest::N;
using zttest::Name;

// Builds small PDF documents in memory, runs the analysis or the output intent search over them,
// and compares what ends up in a ZtReport, a profile record or an output buffer. Ghostscript's
// installed profiles supply the ICC data; copies tagged with a characterization name are written
// below a temporary home for the search by name. That search uses lists kept for the whole
// process, so they have to be cleared after the home changes and before the lookup. lcms2 and,
// where installed, poppler act as independent readers.
const char* const kGhostscriptCMYK = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
// The counterexample: a profile that carries a matching name but must not be chosen, because it is
// not CMYK.
const char* const kGhostscriptRGB = "/usr/share/color/icc/ghostscript/default_rgb.icc";

// A copy of profile with a 'targ' text ("ICCHDAT" and the characterization
// name), written by lcms2 to path.
bool WriteWithTarget(const char* profile, const std::string& target, const std::string& path) {
  // Fails when the profile is not installed; the caller's ASSERT_TRUE then stops the test.
  cmsHPROFILE p = cmsOpenProfileFromFile(profile, "r");
  if (!p) return false;
  cmsMLU* text = cmsMLUalloc(nullptr, 1);
  cmsMLUsetASCII(text, "en", "US", target.c_str());
  // The file is saved only if the tag could be written. Text and profile are released below in
  // either case.
  const bool ok = cmsWriteTag(p, cmsSigCharTargetTag, text) && cmsSaveProfileToFile(p, path.c_str());
  cmsMLUfree(text);
  cmsCloseProfile(p);
  return ok;
}

class PDFReportTest : public zttest::PDFTest {
 protected:
  // The profile folders are found once per process: forgotten around each
  // test, so that the temporary home's folder is searched.
  void SetUp() override {
    // The base fixture is set up first and torn down last, so the profile lists are emptied while
    // it is still in place.
    PDFTest::SetUp();
    ForgetProfiles();
  }
  void TearDown() override {
    ForgetProfiles();
    PDFTest::TearDown();
  }
  // Both the manager and the folder list are kept between tests, and both have to go: the folders
  // found under an earlier home would otherwise be searched again.
  static void ForgetProfiles() {
    ZtProfileListMgr::DeleteInstance();
    ZtProfileList::ProfileFolders().Clear();
  }
  // Gives a direct object that still has to be put into a container or destroyed by the caller.
  PDFObj Obj(PDFDoc* doc, const std::string& text) { return doc->Text2Object(zttest::Text(text)); }
  // Gives a reference, so code that changes the object goes through Resolved() first.
  PDFObj Indirect(PDFDoc* doc, const std::string& text) { return doc->MakeIndirect(Obj(doc, text), 0, 0); }
  PDFObj Stream(PDFDoc* doc, const std::string& dict, const std::string& data) {
    const PDFObj stream =
        PDFTools::NewStreamFromMemory(doc, data.data(), static_cast<int>(data.size()), false);
    PDFObj extra = Obj(doc, dict);
    // The new stream already has a dictionary of its own; the entries of the text are added to it,
    // and the parsed source is destroyed because CopyDict leaves it with the caller.
    doc->CopyDict(extra, stream.Resolved(), false);
    extra.Destroy(true);
    return stream;
  }
  // Two pages that share one form; the form holds an image with a soft mask
  // and a graphics state whose soft mask group is a second form.
  PDFDoc* Sample() {
    PDFDoc* doc = NewDoc();
    const PDFObj catalog = Indirect(doc, "<< /Type /Catalog >>");
    doc->SetRoot(catalog);
    const PDFObj pages = Indirect(doc, "<< /Type /Pages /Count 2 >>");
    catalog.Resolved().DictPut(N(PDFN::Pages), pages, true);
    const PDFObj mask = Stream(doc,
                               "<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 "
                               "/ColorSpace /DeviceGray >>",
                               "x");
    const PDFObj image =
        Stream(doc, "<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 >>", "xyzw");
    image.Resolved().DictPut(N(PDFN::SMask), mask, true);
    // Gold is the base of an Indexed space, so it is found only by looking through the palette.
    // The highest index is 1 and the base has one component, hence a table of 2 * 1 = 2 bytes.
    image.Resolved().DictPut(N(PDFN::ColorSpace),
                             Obj(doc,
                                 "[/Indexed [/Separation /Gold /DeviceCMYK << /FunctionType 2 /Domain [0 1] "
                                 "/C0 [0 0 0 0] /C1 [0 0.2 1 0] /N 1 >>] 1 <0000>]"),
                             true);
    // No content stream draws this form; it is reached only through the soft mask of the graphics
    // state G1.
    const PDFObj group = Stream(doc, "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] >>", "");
    const PDFObj form = Stream(doc, "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] >>", "/Im1 Do");
    PDFObj formResources =
        Obj(doc, "<< /XObject << >> /ExtGState << /G1 << /SMask << /S /Luminosity >> >> >> >>");
    // References cannot be known while the text is written, so they are put into the parsed
    // dictionaries here, before the whole is attached to the form.
    formResources.DictGet(N(PDFN::XObject)).DictPut(Name("Im1"), image, true);
    formResources.DictGet(N(PDFN::ExtGState))
        .DictGet(Name("G1"))
        .DictGet(N(PDFN::SMask))
        .DictPut(N(PDFN::G), group, true);
    form.Resolved().DictPut(N(PDFN::Resources), formResources, true);
    // Made indirect once and used by both pages, so that the report can be checked to list the
    // embedded profile a single time.
    const PDFObj iccBased = doc->MakeIndirect(doc->NewArray(false, 2), 0, 0);
    iccBased.Resolved().ArrayAppend(doc->NewName(false, N(PDFN::ICCBased), true));
    iccBased.Resolved().ArrayAppend(Stream(doc, "<< /N 4 >>", zttest::ReadFile(kGhostscriptCMYK)));
    PDFObj kids = doc->NewArray(false, 2);
    for (int i = 0; i < 2; ++i) {
      const PDFObj page = Indirect(doc, "<< /Type /Page /MediaBox [0 0 10 10] >>");
      page.Resolved().DictPut(N(PDFN::Parent), pages, true);
      // Parsed anew for each page, so every spot name and shading type occurs twice in the
      // document though the report lists it once. "#20" in a PDF name is a space, giving "Spot
      // One". Sh4 stands before Sh2 to show that the report sorts the types.
      PDFObj resources =
          Obj(doc,
              "<< /XObject << >> /ColorSpace << /CS0 [/DeviceN [/Cyan /Spot#20One] /DeviceCMYK << "
              "/FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 0.2 1 0] /N 1 >>]"
              " /CS1 [/Separation /All /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 0.2 "
              "1 0] /N 1 >>] /CS2 [/Separation /Black /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 "
              "0 0] /C1 [0 0.2 1 0] /N 1 >>] >>"
              " /Shading << /Sh4 << /ShadingType 4 /ColorSpace /DeviceRGB >>"
              " /Sh2 << /ShadingType 2 /ColorSpace [/Separation /Aqua /DeviceCMYK << /FunctionType 2 /Domain "
              "[0 1] /C0 [0 0 0 0] /C1 [0 0.2 1 0] /N 1 >>] >> >> >>");
      resources.DictGet(N(PDFN::XObject)).DictPut(Name("Fm1"), form, true);
      resources.DictGet(N(PDFN::ColorSpace)).DictPut(Name("CS3"), iccBased, true);
      page.Resolved().DictPut(N(PDFN::Resources), resources, true);
      // Each page has its own content stream, but both draw the same form Fm1.
      page.Resolved().DictPut(N(PDFN::Contents), Stream(doc, "<< >>", "q /Fm1 Do Q"), true);
      kids.ArrayAppend(page);
    }
    // Kids is attached last, when it holds both pages; the pages already point back to this node
    // through Parent.
    pages.Resolved().DictPut(N(PDFN::Kids), kids, true);
    // "\xfe\xff" then UTF-16: Title; PDFDocEncoding dash and euro: Subject.
    doc->GetInfo().DictPut(N(PDFN::Title), doc->NewString(false, "\xfe\xff\x00T\x00\xe9\x20\xac", 8), true);
    // In PDFDocEncoding 85 is an en dash and A0 the euro sign. The literal is split after \x85
    // because b is itself a hexadecimal digit and would be read as part of the escape.
    doc->GetInfo().DictPut(Name("Subject"),
                           doc->NewString(false,
                                          "a\x85"
                                          "b\xa0",
                                          4),
                           true);
    return doc;
  }
  // Keeps the report's own order, so comparing the vectors checks the sorting and the absence of
  // duplicates as well as the names.
  std::vector<std::string> Events(ZtReport& report, const char* category) {
    std::vector<std::string> events;
    for (int i = 0; i < report.GetEventCount(category); ++i)
      events.push_back(report.GetEvent(category, i).c_str());
    return events;
  }
};

TEST_F(PDFReportTest, CountsAndColourUse) {
  PDFDoc* doc = Sample();
  ZtReport report;
  PDFReport analysis;
  // The prefix is put before every name looked up below, values and event categories alike.
  analysis.Analyze(doc, &report, "R.");
  EXPECT_EQ(report.GetValue("R.NumberOfPages", "").c_str(), std::string("2"));
  EXPECT_EQ(report.GetValue("R.NumberOfForms", "").c_str(), std::string("2"));  // shared form once, the group
  EXPECT_EQ(report.GetValue("R.NumberOfImages", "").c_str(), std::string("2"));  // the soft mask counts
  EXPECT_EQ(report.GetValue("R.PDFVersion", "").c_str(), std::string("1.4"));
  EXPECT_EQ(report.GetValue("R.Title", "").c_str(), std::string("T\u00e9\u20ac"));
  EXPECT_EQ(report.GetValue("R.Subject", "").c_str(), std::string("a\u2013b\u20ac"));
  // Aqua comes from a shading and Gold from the image inside the form. Cyan, Black and All are
  // used as colourant names too but are not spot colours.
  EXPECT_EQ(Events(report, "R.SpotColors"), (std::vector<std::string>{"Aqua", "Gold", "Spot One"}));
  // Separations are listed here along with the one true DeviceN space, whose colourants are joined
  // by " + ". All and Black do appear in this list.
  EXPECT_EQ(Events(report, "R.DeviceN"),
            (std::vector<std::string>{"All", "Aqua", "Black", "Cyan + Spot One", "Gold"}));
  EXPECT_EQ(Events(report, "R.Shading"), (std::vector<std::string>{"ShadingType 2", "ShadingType 4"}));
  EXPECT_FALSE(report.ValueExists("R.PDFX.DestOutputProfile"));  // no output intent
  // The embedded profile once, by lcms2's description and its colour space.
  cmsHPROFILE lcms = cmsOpenProfileFromFile(kGhostscriptCMYK, "r");
  ASSERT_NE(lcms, nullptr);
  char description[256] = {};
  cmsGetProfileInfoASCII(lcms, cmsInfoDescription, "en", "US", description, sizeof description);
  cmsCloseProfile(lcms);
  // The entry is the profile's description followed by its colour space in brackets.
  EXPECT_EQ(Events(report, "R.EmbeddedProfiles"),
            (std::vector<std::string>{std::string(description) + " (CMYK)"}));
}

TEST_F(PDFReportTest, ArgumentErrorsAndTheDocumentReadBack) {
  zttest::ScopedDebugLevel quiet(-1);
  PDFReport analysis;
  ZtReport report;
  // The document and the report are both required; leaving out either is an argument error.
  EXPECT_ZT_ERROR(analysis.Analyze(nullptr, &report, ""), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(analysis.Analyze(NewDoc(), nullptr, ""), ZtErr::ArgErr);
  // The same counts from the document read back from its file.
  const std::string pdf = zttest::SavedPDF(Sample());
  PDFDoc* read = NewDoc();
  read->Open(new ZtBuffer(pdf.data(), static_cast<unsigned long>(pdf.size())), true, false, false);
  PDFReport again;
  // With an empty prefix the names stand alone, as in the lookups that follow.
  again.Analyze(read, &report, "");
  EXPECT_EQ(report.GetValue("NumberOfImages", "").c_str(), std::string("2"));
  EXPECT_EQ(report.GetValue("NumberOfForms", "").c_str(), std::string("2"));
  EXPECT_EQ(report.GetValue("NumberOfPages", "").c_str(), std::string("2"));

  // poppler: the pages, and the distinct images and soft masks pdfimages
  // lists (drawn on both pages through the shared form).
  if (!zttest::HavePdfTools()) ZT_SKIP_WITHOUT_TOOL() << "poppler-utils is missing";
  // The run of blanks is pdfinfo's own column layout, and the line end keeps a count such as 20
  // from matching.
  EXPECT_NE(zttest::PdfInfo(pdf).out.find("Pages:           2\n"), std::string::npos);
  const std::vector<std::string> lines =
      zttest::SplitLines(zttest::RunOnPdf("pdfimages", {"-list"}, pdf).out);
  std::set<std::string> objects;
  int rows = 0;
  // The first two lines of the list are the column titles and a rule.
  for (size_t i = 2; i < lines.size(); ++i) {
    std::istringstream row(lines[i]);
    std::vector<std::string> fields;
    for (std::string field; row >> field;) fields.push_back(field);
    // Guards the access to column 10 against blank or short lines.
    if (fields.size() < 12) continue;
    ++rows;
    // Column 2 is the kind, image or smask, and column 10 the object number. The kind has to be
    // part of the key, since the number alone would merge the image with its mask.
    objects.insert(fields[2] + " " + fields[10]);  // a soft mask shows its image's object
  }
  // Two pages times an image and its mask make 4 rows, but only 2 distinct entries.
  EXPECT_EQ(rows, 4);
  EXPECT_EQ(objects.size(), 2u) << zttest::RunOnPdf("pdfimages", {"-list"}, pdf).out;
}

// Takes over the clearing of the profile lists around each test. Its documents have a catalog and
// no pages, which is enough for the output intent search.
class PDFOutputIntentReportTest : public PDFReportTest {
 protected:
  // A document whose output intents are intents (text with 9 0 R for an
  // embedded profile stream of bytes when given).
  PDFDoc* WithIntents(const std::string& intents, const std::string& profileBytes = "") {
    PDFDoc* doc = NewDoc();
    const PDFObj catalog = Indirect(doc, "<< /Type /Catalog >>");
    doc->SetRoot(catalog);
    PDFObj list = Obj(doc, intents);
    if (!profileBytes.empty()) {
      const PDFObj profile = Stream(doc, "<< /N 4 >>", profileBytes);
      // The embedded profile goes to the last intent of the list, so a test that puts the PDF/A
      // intent first gets it on the PDF/X one.
      list.ArrayGet(list.ArrayGetLength() - 1).DictPut(Name("DestOutputProfile"), profile, true);
    }
    catalog.Resolved().DictPut(Name("OutputIntents"), list, true);
    return doc;
  }
};

// Placed ahead of the PDF/X intent, so that a search taking simply the first entry would fail.
const char* const kA1 = "<< /Type /OutputIntent /S /GTS_PDFA1 /OutputConditionIdentifier (sRGB) >>";

TEST_F(PDFOutputIntentReportTest, InstalledProfileFoundOnlyAsCMYK) {
  zttest::TempHome home;
  std::filesystem::create_directories(home.Path("local-profiles"));
  // The tag holds "ICCHDAT" and the name, while the intent gives the name alone, so the lookup
  // must match within the text.
  ASSERT_TRUE(WriteWithTarget(kGhostscriptCMYK, "ICCHDAT TestPress7", home.Path("local-profiles/press.icc")));
  ASSERT_TRUE(
      WriteWithTarget(kGhostscriptRGB, "ICCHDAT TestScreen3", home.Path("local-profiles/screen.icc")));
  // The clearing in SetUp came before the temporary home existed; this one makes the next lookup
  // search the folder just filled.
  ForgetProfiles();
  // Ends at the key, so that each use supplies its own identifier and the closing brackets.
  const std::string x =
      "<< /Type /OutputIntent /S /GTS_PDFX /OutputCondition (Press) /OutputConditionIdentifier ";
  for (const bool open : {true, false}) {
    PDFDoc* doc = WithIntents(std::string("[") + kA1 + " " + x + "(TestPress7) >>]");
    ZtICCProfileRec record;
    ZtReport report;
    // The open flag decides only whether the profile is loaded. In both rounds the record gets the
    // path of press.icc, but with false GetProfile() stays null.
    PDFTools::GetOutputIntent(doc, record, nullptr, open, &report, "");
    EXPECT_EQ(std::string(record.GetSpec().GetFullName().c_str()), home.Path("local-profiles/press.icc"));
    EXPECT_EQ(record.GetProfile() != nullptr, open);
    EXPECT_EQ(report.GetValue("PDFX.OutputConditionIdentifier", "").c_str(), std::string("TestPress7"));
    EXPECT_EQ(report.GetValue("PDFX.OutputCondition", "").c_str(), std::string("Press"));
    // Without loading there is no description to report, so the value reads "(not found)" even
    // though the file was located; the absence of a warning tells this case from a real miss.
    EXPECT_EQ(report.GetValue("PDFX.DestOutputProfile", "").c_str(),
              open ? std::string(record.GetProfile()->GetDescription().c_str()) : std::string("(not found)"));
    EXPECT_EQ(report.GetEventCount("Warnings"), 0);
  }
  // The RGB profile's name finds nothing: a warning.
  PDFDoc* doc = WithIntents("[" + x + "(TestScreen3) >>]");
  ZtICCProfileRec record;
  ZtReport report;
  // The name exists in screen.icc, but that profile is RGB. A miss raises nothing: the record
  // stays empty, and the warning is filed under the given prefix.
  PDFTools::GetOutputIntent(doc, record, nullptr, true, &report, "P.");
  EXPECT_EQ(record.GetProfile(), nullptr);
  EXPECT_EQ(Events(report, "P.Warnings"),
            (std::vector<std::string>{"Profile for Output Condition \"TestScreen3\" not found"}));
  EXPECT_EQ(report.GetValue("P.PDFX.DestOutputProfile", "").c_str(), std::string("(not found)"));
}

TEST_F(PDFOutputIntentReportTest, EmbeddedProfileCopiedByteForByte) {
  const std::string bytes = zttest::ReadFile(kGhostscriptCMYK);
  PDFDoc* doc = WithIntents(
      std::string("[") + kA1 + " << /Type /OutputIntent /S /GTS_PDFX /OutputConditionIdentifier (X) >>]",
      bytes);
  ZtICCProfileRec record;
  ZtBuffer out;
  out.Open(kZtWriteAccess);
  // The open flag is false and the report null, yet an embedded profile is still loaded into the
  // record and its data written to the buffer.
  PDFTools::GetOutputIntent(doc, record, &out, false, nullptr, "");
  // Compared with the file as read from disk, so a profile parsed and written out again with any
  // change would fail.
  EXPECT_EQ(zttest::Bytes(out.GetString()), bytes);
  ASSERT_NE(record.GetProfile(), nullptr);
  EXPECT_EQ(record.GetProfile()->GetDCS(), static_cast<unsigned long>(cmsSigCmykData));
}

TEST_F(PDFOutputIntentReportTest, SecondURLWhenTheFirstGivesNothing) {
  zttest::TempFolder folder;
  const std::string path = folder.WriteFile("p.icc", zttest::ReadFile(kGhostscriptCMYK));
  // The first URL names a file that is never written, the second a real copy; failing on the first
  // must not end the search.
  const std::string intents =
      "[<< /Type /OutputIntent /S /GTS_PDFX /OutputConditionIdentifier (X)"
      " /DestOutputProfileRef << /URLs [<< /FS /URL /F (" +
      folder.Path("missing.icc") + ") >> << /FS /URL /F (" + path + ") >>] >> >>]";
  PDFDoc* doc = WithIntents(intents);
  // Paths outside the document are followed only with this flag set.
  doc->SetExternalFilesAllowed(true);
  ZtICCProfileRec record;
  PDFTools::GetOutputIntent(doc, record, nullptr, false, nullptr, "");
  EXPECT_NE(record.GetProfile(), nullptr);

  // Read from a file, the document does not follow the path.
  const std::string pdf = zttest::SavedPDF(doc);
  PDFDoc* read = NewDoc();
  // The flag is not saved with the document, and this reader does not set it, so the same URLs now
  // lead to an empty record without an error.
  read->Open(new ZtBuffer(pdf.data(), static_cast<unsigned long>(pdf.size())), true, false, false);
  ZtICCProfileRec fromFile;
  PDFTools::GetOutputIntent(read, fromFile, nullptr, false, nullptr, "");
  EXPECT_EQ(fromFile.GetProfile(), nullptr);
}

}  // namespace pdfreport_test
