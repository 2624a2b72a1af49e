/*
 * Drives ZtPDFWriter from Begin to End and examines the finished file with qpdf and the poppler
 * tools. Finish ends the report, checks the bytes and returns them; Object, PageRefs and InfoValue
 * then pick single objects, page references and pdfinfo lines out of the tools' output. Many tests
 * follow object numbers from one dictionary to the next, starting from fixed ones: 1 is the
 * catalog, 2 the information dictionary and 3 the page tree with the shared resources. The
 * remaining tests cover reports that fail in End and the pixels of a rendered page.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCProfileRec.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtDocWriters/ZtPDFWriter.h"
#include "support/ZtLcmsNColorProfiles.h"
#include "support/ZtPDFTestKit.h"
#include "support/ZtPdfTools.h"
#include "support/ZtTestKit.h"

namespace ztpdfwriterend_test {

using zttest::Bytes;

// Keeps the page numbers in the order of the calls, so a test sees which pages were ended and
// whether one was reported twice. It also writes a command from inside the callback, as a page
// footer would.
class PageEndCounter : public ZtDocWriterCallback {
 public:
  void OnPageEnd(ZtDocWriter* writer, int page) override {
    ends.push_back(page);
    writer->Cmd("Comment", "footer");
  }
  std::vector<int> ends;
};

// Every file End writes is checked by qpdf first; the fixture checks that
// End freed every PDF object it made.
class PDFWriterEndTest : public zttest::PDFTest {
 protected:
  void SetUp() override {
    zttest::PDFTest::SetUp();
    if (!zttest::HavePdfTools() || !zttest::HaveTool("pdffonts") || !zttest::HaveTool("pdftoppm")) {
      ZT_SKIP_WITHOUT_TOOL() << "qpdf and poppler-utils are needed";
    }
  }

  // End, then qpdf --check of the bytes.
  static std::string Finish(ZtPDFWriter& w) {
    w.End();
    const std::string pdf = Bytes(w.GetText());
    const zttest::ToolResult check = zttest::QpdfCheck(pdf);
    EXPECT_EQ(check.exitCode, 0) << check.out;
    // An exit code of 0 is not enough here; the line reporting that no errors were found must be
    // in the output as well.
    EXPECT_NE(check.out.find("No syntax or stream encoding errors"), std::string::npos) << check.out;
    return pdf;
  }

  // Takes the bare object number, such as "3", or the part of "12 0 R" in front of the first
  // blank.
  static std::string Object(const std::string& pdf, const std::string& number) {
    return zttest::RunOnPdf("qpdf", {"--show-object=" + number}, pdf).out;
  }

  // "n 0 R" of page i (1-based) as qpdf --show-pages lists them.
  static std::vector<std::string> PageRefs(const std::string& pdf) {
    const std::string listing = zttest::RunOnPdf("qpdf", {"--show-pages"}, pdf).out;
    std::vector<std::string> refs;
    for (size_t at = listing.find("page "); at != std::string::npos; at = listing.find("page ", at + 1)) {
      // Of a line "page 1: 4 0 R" the text between the colon with its blank and the line end is
      // kept, here "4 0 R".
      const size_t colon = listing.find(": ", at);
      const size_t end = listing.find('\n', colon);
      refs.push_back(listing.substr(colon + 2, end - colon - 2));
    }
    return refs;
  }

  // The value of a line "key:   value" of pdfinfo.
  static std::string InfoValue(const std::string& info, const std::string& key) {
    // The line feed in front ties the key to the start of a line, so it is not found inside
    // another value. A key on the very first line would therefore be reported as missing.
    const size_t at = info.find("\n" + key + ":");
    if (at == std::string::npos) return "missing";
    // Skips the line feed, the key and the colon; the loop then passes the blanks that pdfinfo
    // uses to align its values.
    size_t start = at + key.size() + 2;
    while (start < info.size() && info[start] == ' ') ++start;
    return info.substr(start, info.find('\n', start) - start);
  }

  // Puts a filled square on the current page, which is enough to keep End from dropping that page
  // as empty.
  static void DrawSomething(ZtPDFWriter& w) {
    w.BeginGraphic(100, 100, 0, 0);
    w.FillRect(0, 0, 10, 10);
    w.EndGraphic(0);
  }
};

TEST_F(PDFWriterEndTest, OnePageWithDefaults) {
  ZtPDFWriter w;
  w.Begin();
  DrawSomething(w);
  const std::string pdf = Finish(w);
  EXPECT_EQ(pdf.substr(0, 8), "%PDF-1.4");

  const std::string info = zttest::PdfInfo(pdf).out;
  EXPECT_EQ(InfoValue(info, "PDF version"), "1.4") << info;
  EXPECT_EQ(InfoValue(info, "Pages"), "1") << info;
  // The compared text is 17 characters long. Anything pdfinfo adds behind the size, such as the
  // name of a paper format, is left open.
  EXPECT_EQ(InfoValue(info, "Page size").substr(0, 17), "595.22 x 842 pts ") << info;
  EXPECT_EQ(info.find("CreationDate"), std::string::npos) << info;

  const std::vector<std::string> pages = PageRefs(pdf);
  ASSERT_EQ(pages.size(), 1u);
  const std::string catalog = Object(pdf, "1");
  // The reference of the first page is taken from the listing, so the test does not depend on the
  // number that page happens to get.
  EXPECT_NE(catalog.find("/OpenAction << /D [ " + pages[0] + " /FitV -32768 ] /S /GoTo /Type /Action >>"),
            std::string::npos)
      << catalog;
  EXPECT_EQ(catalog.find("/PageMode"), std::string::npos);
  const std::string tree = Object(pdf, "3");
  EXPECT_NE(tree.find("/MediaBox [ 0 0 595.22 842 ]"), std::string::npos) << tree;
}

TEST_F(PDFWriterEndTest, InformationEntriesFollowTheOptions) {
  struct Case {
    const char* creationDate;
    bool hasDate;
  };
  for (const Case c : {Case{nullptr, false}, Case{"D:20260101120000", true}}) {
    ZtPDFWriter w;
    w.SetOption("Title", "Report (1)");
    // Without the option the entry must be absent altogether; the writer does not fill in a date
    // of its own.
    if (c.creationDate) w.SetOption("CreationDate", c.creationDate);
    w.Begin();
    DrawSomething(w);
    const std::string pdf = Finish(w);
    const std::string info = Object(pdf, "2");
    // The title is compared as qpdf prints it, with a backslash in front of each bracket.
    EXPECT_NE(info.find("/Title (Report \\(1\\))"), std::string::npos) << info;
    EXPECT_EQ(info.find("/CreationDate (D:20260101120000)") != std::string::npos, c.hasDate) << info;
    if (!c.hasDate) {
      EXPECT_EQ(info.find("/CreationDate"), std::string::npos) << info;
    }
  }
}

// Each font is one indirect object in the page tree's resources, shared by
// every page: pdffonts lists it once, by its object, without an error line.
TEST_F(PDFWriterEndTest, FontsAreStandardType1ObjectsWithWinAnsiButSymbol) {
  ZtPDFWriter w;
  w.Begin();
  for (int page = 0; page < 2; ++page) {
    // The first text opens page 1 by itself, so NewPage is needed only before the second round.
    if (page > 0) w.NewPage(-1);
    for (const char* font : {"Helvetica", "Times-Roman", "Symbol"}) {
      w.SetOption("Font", font);
      w.Text("abc\n");
    }
  }
  const std::string pdf = Finish(w);
  EXPECT_EQ(InfoValue(zttest::PdfInfo(pdf).out, "Pages"), "2");
  const std::string tree = Object(pdf, "3");
  struct Font {
    const char* id;
    const char* dictionary;
    const char* listed;
  };
  // The names F1 to F3 follow the order in which the loop uses the fonts. The keys stand in
  // alphabetical order because qpdf prints them so. Symbol has no Encoding entry, as it is shown
  // by its own codes. The last text of each row must match the column widths of pdffonts exactly.
  const Font fonts[] = {
      {"F1", "<< /BaseFont /Helvetica /Encoding /WinAnsiEncoding /Name /F1 /Subtype /Type1 /Type /Font >>",
       "Helvetica                            Type 1            WinAnsi          no  no  no "},
      {"F2", "<< /BaseFont /Times-Roman /Encoding /WinAnsiEncoding /Name /F2 /Subtype /Type1 /Type /Font >>",
       "Times-Roman                          Type 1            WinAnsi          no  no  no "},
      {"F3", "<< /BaseFont /Symbol /Name /F3 /Subtype /Type1 /Type /Font >>",
       "Symbol                               Type 1            Symbol           no  no  no "}};
  const std::string listing = zttest::PdfFonts(pdf).out;
  for (const Font& f : fonts) {
    SCOPED_TRACE(f.id);
    // "/F1 12 0 R" in the tree's Font resources.
    const size_t at = tree.find(std::string("/") + f.id + " ");
    ASSERT_NE(at, std::string::npos) << tree;
    // The font names have two characters, so the number begins 4 places after the slash: "/F1 12 0
    // R" yields "12". A name such as F10 would need another offset.
    const std::string number = tree.substr(at + 4, tree.find(' ', at + 4) - at - 4);
    EXPECT_EQ(tree.compare(at + 4 + number.size(), 4, " 0 R"), 0) << tree;
    EXPECT_NE(Object(pdf, number).find(f.dictionary), std::string::npos) << Object(pdf, number);
    // Once, with that object's number.
    const size_t line = listing.find(f.listed);
    ASSERT_NE(line, std::string::npos) << listing;
    const std::string rest = listing.substr(line + std::strlen(f.listed));
    // The object number is aligned to the right in its column. For number 12 the rest of the line
    // is five blanks, "12" and then "  0" for the generation.
    EXPECT_EQ(rest.substr(0, rest.find('\n')), std::string(7 - number.size(), ' ') + number + "  0")
        << listing;
    EXPECT_EQ(listing.find(f.listed, line + 1), std::string::npos) << listing;
  }
  // Two heading lines and one line for each of the three fonts; a font object made per page would
  // add more.
  EXPECT_EQ(zttest::SplitLines(listing).size(), 2u + 3u) << listing;
}

TEST_F(PDFWriterEndTest, AnEmptyLastPageIsDroppedAndTheCallbackEndsTheLast) {
  ZtPDFWriter w;
  PageEndCounter callback;
  w.SetCallback(&callback);
  w.Begin();
  DrawSomething(w);
  w.NewPage(-1);
  DrawSomething(w);
  w.NewPage(-1);
  const std::string pdf = Finish(w);
  EXPECT_EQ(InfoValue(zttest::PdfInfo(pdf).out, "Pages"), "2");
  // The third page stayed empty: dropped, without a callback.
  EXPECT_EQ(callback.ends, (std::vector<int>{1, 2}));
}

TEST_F(PDFWriterEndTest, LastPageGetsItsCallbackAtEnd) {
  ZtPDFWriter w;
  PageEndCounter callback;
  w.SetCallback(&callback);
  w.Begin();
  DrawSomething(w);
  // No NewPage follows the drawing, so it is left to End to finish page 1 and call back.
  const std::string pdf = Finish(w);
  EXPECT_EQ(callback.ends, (std::vector<int>{1}));
}

TEST_F(PDFWriterEndTest, AReportWithoutPagesStillOpens) {
  ZtPDFWriter w;
  w.Begin();
  const std::string pdf = Finish(w);
  // Dropping the empty last page must not leave a document without pages, because the catalog's
  // OpenAction needs a page to point to.
  EXPECT_EQ(InfoValue(zttest::PdfInfo(pdf).out, "Pages"), "1");
  const std::vector<std::string> pages = PageRefs(pdf);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NE(Object(pdf, "1").find("/D [ " + pages[0] + " /FitV"), std::string::npos);
}

TEST_F(PDFWriterEndTest, TransparencyGroupsOnEveryPage) {
  ZtPDFWriter w;
  w.SetOption("BlendingColorSpace", "RGB");
  w.SetOption("Alpha", "0.5");
  w.Begin();
  DrawSomething(w);
  w.NewPage(-1);
  DrawSomething(w);
  const std::string pdf = Finish(w);
  const std::vector<std::string> pages = PageRefs(pdf);
  ASSERT_EQ(pages.size(), 2u);
  for (const std::string& page : pages) {
    // The page reference is cut at its first blank, so "4 0 R" becomes the object number "4".
    const std::string dict = Object(pdf, page.substr(0, page.find(' ')));
    const size_t group = dict.find("/Group ");
    ASSERT_NE(group, std::string::npos) << dict;
    // The group is an object of its own. Its number starts 7 characters after the slash, behind
    // "/Group ", and ends at the next blank.
    const std::string groupObject =
        Object(pdf, dict.substr(group + 7, dict.find(' ', group + 7) - group - 7));
    EXPECT_NE(groupObject.find("/CS /DeviceRGB /S /Transparency /Type /Group"), std::string::npos)
        << groupObject;
  }
  // An Alpha of 0.5 gives a graphics state named gs0.5. It is kept in the page tree's resources,
  // where both pages find it.
  EXPECT_NE(Object(pdf, "3").find("/ExtGState << /gs0.5 << /CA "), std::string::npos) << Object(pdf, "3");
}

TEST_F(PDFWriterEndTest, TheOutputIntentGetsTheProfileStreamOfItsColourSpace) {
  const std::string profile = "/usr/share/color/icc/compatibleWithAdobeRGB1998.icc";
  if (!std::filesystem::exists(profile)) {
    ZT_SKIP_WITHOUT_TOOL() << "icc-profiles-free is not installed";
  }
  ZtPDFWriter w;
  w.AddICCColorSpace("AdobeRGB", ZtFileSpec(profile.c_str()), "RGB");
  // The intent names the profile by the colour space's name, /AdobeRGB. By the end of the report
  // this must have become a reference to the profile stream.
  w.SetOption(
      "OutputIntent",
      "<</Type /OutputIntent /S /GTS_PDFX /OutputConditionIdentifier (RGB) /DestOutputProfile /AdobeRGB>>");
  w.SetOption("FillColor", "AdobeRGB 255 0 0");
  w.Begin();
  DrawSomething(w);
  const std::string pdf = Finish(w);
  const std::string catalog = Object(pdf, "1");
  const size_t at = catalog.find("/DestOutputProfile ");
  ASSERT_NE(at, std::string::npos) << catalog;
  // The search text has 19 characters, so the number starts there and runs up to the next blank.
  const std::string number = catalog.substr(at + 19, catalog.find(' ', at + 19) - at - 19);
  const std::string stream = Object(pdf, number);
  // An RGB profile has three components, and the stream has to state that number.
  EXPECT_NE(stream.find("/N 3"), std::string::npos) << stream;
  EXPECT_NE(stream.find("/Alternate /DeviceRGB"), std::string::npos) << stream;
  // The same stream as the colour space's.
  const std::string tree = Object(pdf, "3");
  const size_t space = tree.find("/AdobeRGB ");
  ASSERT_NE(space, std::string::npos) << tree;
  // "/AdobeRGB " is 10 characters long; behind it stands the number of the colour space's own
  // object.
  const std::string spaceObject =
      Object(pdf, tree.substr(space + 10, tree.find(' ', space + 10) - space - 10));
  EXPECT_NE(spaceObject.find("[ /ICCBased " + number + " 0 R ]"), std::string::npos) << spaceObject;
  EXPECT_NE(Bytes(w.GetText()).find("%PDF-1.4"), std::string::npos);
}

TEST_F(PDFWriterEndTest, ProfilesBecomeICCBasedOrDeviceNSpaces) {
  const std::string rgb = "/usr/share/color/icc/compatibleWithAdobeRGB1998.icc";
  if (!std::filesystem::exists(rgb)) {
    ZT_SKIP_WITHOUT_TOOL() << "icc-profiles-free is not installed";
  }
  zttest::TempFolder folder;
  const std::string inks = zttest::WriteNColorProfile(folder.Path("inks.icc"), 6, {});

  ZtPDFWriter* w = new ZtPDFWriter();
  ZtICCProfile* profile = ZtICCProfileRec(ZtFileSpec(rgb.c_str())).NewProfile();
  w->AddICCColorSpace("Held", profile, false, "RGB");
  profile->Delete();  // the writer keeps its own reference
  // The writer's reference raises the count to 2 and Delete takes it back to 1, so the profile
  // still exists and can be asked.
  EXPECT_EQ(profile->RefCount(), 1);
  // An ICCBased space in PDF may have 1, 3 or 4 components. The profile with 6 inks therefore has
  // to become a DeviceN space.
  w->AddICCColorSpace("Inks", ZtFileSpec(inks.c_str()), "");
  w->AddICCColorSpace("Missing", static_cast<ZtICCProfile*>(nullptr), false, "");
  w->SetOption("FillColor", "Held 255 0 0");
  w->Begin();
  DrawSomething(*w);
  const std::string pdf = Finish(*w);
  w->Delete();

  const std::string tree = Object(pdf, "3");
  // Looks a colour space up by name in the page tree's resources and returns the object its number
  // leads to. The word null is handed back as it is, because it is no object number, and a name
  // that is not there gives "missing".
  const auto spaceOf = [&](const std::string& name) {
    const size_t at = tree.find("/" + name + " ");
    if (at == std::string::npos) return std::string("missing");
    const size_t start = at + name.size() + 2;
    const std::string value = tree.substr(start, tree.find(' ', start) - start);
    return value == "null" ? value : Object(pdf, value);
  };
  // Searching backwards from position 0 can match at the very start only, so this tests how the
  // object begins.
  EXPECT_EQ(spaceOf("Held").rfind("[ /ICCBased ", 0), 0u) << spaceOf("Held");
  const std::string deviceN = spaceOf("Inks");
  EXPECT_EQ(deviceN.rfind("[ /DeviceN [ ", 0), 0u) << deviceN;
  EXPECT_NE(deviceN.find("/Lab"), std::string::npos) << deviceN;
  EXPECT_EQ(spaceOf("Missing"), "missing") << tree;  // a null entry is no entry
}

TEST_F(PDFWriterEndTest, InvalidTextsFailWithTheParsersError) {
  struct Case {
    const char* what;
    // The lambdas capture nothing and so convert to plain function pointers, which lets the table
    // hold them directly.
    void (*set)(ZtPDFWriter&);
  };
  const Case cases[] = {
      {"colour space", [](ZtPDFWriter& w) { w.AddColorSpace("Bad", "[/CalRGB <<", ""); }},
      {"resource", [](ZtPDFWriter& w) { w.AddResource("Pattern", "P1", "<< /a"); }},
      {"output intent", [](ZtPDFWriter& w) { w.SetOption("OutputIntent", "<<"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZtPDFWriter w;
    w.Begin();
    // Setting an incomplete text raises nothing yet. It is End that must report the error, so the
    // call under test comes after a normal drawing.
    c.set(w);
    DrawSomething(w);
    EXPECT_ZT_ERROR(w.End(), 62);
    // The buffer still holds the last page's content.
    EXPECT_NE(Bytes(w.GetText()).find("re f"), std::string::npos);
  }
}

TEST_F(PDFWriterEndTest, AFontWithoutMetricsFailsEnd) {
  ZtPDFWriter w;
  w.Begin();
  w.SetOption("Font", "NoSuchFont");
  // The returned name is not needed. DrawSomething writes no text, so this call is what makes the
  // writer take up the font, whose metrics End then fails to find.
  w.GetCurrentFontName();
  DrawSomething(w);
  const ZtError e = zttest::ErrorOf([&] { w.End(); });
  EXPECT_EQ(e.GetErr(), static_cast<unsigned long>(ZtErr::NotFound));
  EXPECT_NE(std::string(e.what()).find("Font metric not found: NoSuchFont"), std::string::npos) << e.what();
}

TEST_F(PDFWriterEndTest, ShapesRenderWhereTheyWereDrawn) {
  ZtPDFWriter w;
  w.Begin();
  w.BeginGraphic(300, 300, 0, 0);  // corner at (50, 50)
  w.SetOption("FillColor", "RGB 255 0 0");
  w.FillRect(0, 0, 100, 50);  // x 50..150, y 50..100
  w.SetOption("FillColor", "CMYK 100 0 0 0");
  w.FillCircle(200, 200, 30);  // centre (250, 250)
  w.SetOption("StrokeColor", "Gray 0");
  w.SetOption("LineWidth", "4");
  w.Move(0, 300);
  w.Line(300, 300);  // y 350
  w.EndGraphic(0);
  const std::string pdf = Finish(w);
  // At 72 dots per inch one point is one pixel, so the drawing coordinates serve directly as pixel
  // positions.
  const zttest::PpmImage image = zttest::PdfToPpm(pdf, 72);
  // The page is 595.22 points wide and may be rounded up to a further pixel column, so only the
  // lower limit is fixed.
  ASSERT_GE(image.width, 595);
  ASSERT_EQ(image.height, 842);
  // Image rows count from the top: y 75 is read from row 842 - 1 - 75 = 766.
  const auto at = [&](int x, int y) { return image.At(x, 842 - 1 - y); };  // PDF y upwards
  EXPECT_EQ(at(100, 75), "255 0 0");
  // Each shape is probed inside and a little outside its edge. The rectangle ends at x 150 and y
  // 100, so the points at x 160 and y 105 must be white.
  EXPECT_EQ(at(160, 75), "255 255 255");
  EXPECT_EQ(at(100, 105), "255 255 255");
  const std::string cyan = at(250, 250);
  // Only the red part is compared, since the green and blue of a converted CMYK colour depend on
  // the renderer.
  EXPECT_EQ(cyan.substr(0, 2), "0 ") << cyan;
  // The circle reaches 30 points from its centre, up to 280, so 285 lies outside in both
  // directions.
  EXPECT_EQ(at(250, 285), "255 255 255");
  EXPECT_EQ(at(285, 250), "255 255 255");
  EXPECT_EQ(at(150, 350), "0 0 0");
  EXPECT_EQ(at(150, 356), "255 255 255");
}

}  // namespace ztpdfwriterend_test
