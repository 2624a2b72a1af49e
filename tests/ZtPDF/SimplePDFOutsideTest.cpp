// A report-shaped document built with the builder, saved into memory and
// checked by qpdf and poppler; the ICCBased stream's profile checked by
// zlib-flate and lcms2, an image's pixels by pdftoppm.

#include <lcms2.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtICC/ZtICCProfileRec.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtPDF/PDFDoc.h"
#include "ZtPDF/PDFTools.h"
#include "ZtPDF/SimplePDF.h"
#include "ZtPixMap/ZtPixMap.h"
#include "ZtPixMap/ZtPixMapJpeg.h"
#include "support/ZtPDFTestKit.h"
#include "support/ZtPdfTools.h"

namespace simplepdfoutside_test {
using zttest::N;

// icc-profiles-free's RGB profile: canonical (tags in order, none sharing
// data), so our writer gives back its bytes unchanged.
const char* const kSRGB = "/usr/share/color/icc/compatibleWithAdobeRGB1998.icc";

#define REQUIRE_POPPLER_AND_QPDF()                                                                  \
  if (!zttest::HavePdfTools() || !zttest::HaveTool("pdfimages") || !zttest::HaveTool("pdftoppm") || \
      !zttest::HaveTool("zlib-flate") || !std::filesystem::exists(kSRGB))                           \
  ZT_SKIP_WITHOUT_TOOL() << "qpdf, poppler-utils or icc-profiles-free is missing"

class SimplePDFOutsideTest : public zttest::PDFTest {};

// The value of one of pdfinfo's "Key: value" lines.
std::string InfoField(const std::string& out, const std::string& key) {
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(key + ":", 0) != 0) continue;
    const size_t start = line.find_first_not_of(' ', key.size() + 1);
    return start == std::string::npos ? std::string() : line.substr(start);
  }
  return std::string();
}

// pdfimages -list: the encoding ("image", "jpeg" ...) of each image object.
std::map<int, std::string> ImageEncodings(const std::string& pdf) {
  const zttest::ToolResult list = zttest::RunOnPdf("pdfimages", {"-list"}, pdf);
  std::map<int, std::string> encodings;
  std::istringstream lines(list.out);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::vector<std::string> row;
    for (std::string field; fields >> field;) row.push_back(field);
    // page num type width height color comp bpc enc interp object ID ...
    if (row.size() < 11 || row[0] == "page" || row[0][0] == '-') continue;
    encodings[std::stoi(row[10])] = row[8];
  }
  return encodings;
}

TEST_F(SimplePDFOutsideTest, ReportShapedDocumentPassesQpdfAndPoppler) {
  REQUIRE_POPPLER_AND_QPDF();
  zttest::TempFolder folder;
  const std::string jpegPath = folder.Path("photo.jpg");
  {
    ZtPixMapJpeg jpeg;
    jpeg.Alloc(16, 16, ZtSpace::RGB, ZtPixMap::kFormat8, 0, 120);
    jpeg.WriteFile(ZtFileSpec(ZtString(jpegPath.c_str())));
  }
  const ZtFileSpec jpegFile(ZtString(jpegPath.c_str()));
  const ZtFileSpec tiffFile(ZtString(folder.Path("scan.tif").c_str()));

  SimplePDF pdf;
  pdf.Init();
  PDFDocInterface* doc = pdf.GetDoc();
  const std::string title =
      "Pr\xC3\xBC"
      "fbericht \xE2\x80\x93 Monitor \xCE\xA9";
  pdf.SetInfo("Title", title.c_str());
  pdf.SetInfo("Author", "Zo\xC3\xAB");
  pdf.SetInfo("Creator", "Orvane");
  pdf.GetPageTree().DictPut(N(PDFN::MediaBox), pdf.NewObj(false, "[0 0 300 300]"), true);
  pdf.AddResource("Font", "F1", pdf.NewObj(true, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
  pdf.AddResource("Font", "F2", pdf.NewObj(true, "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>"));
  ZtICCProfileRec srgb{ZtFileSpec(ZtString(kSRGB))};
  const PDFObj iccSpace = PDFTools::MakeICCBased(doc, srgb, 0);
  ASSERT_TRUE(iccSpace.IsReference());
  pdf.AddResource("ColorSpace", "CS0", iccSpace);

  struct Image {
    bool jpeg;
    unsigned long type;
    unsigned long size;
    int mode;
    const char* colorSpace;
    const char* encoding;
  };
  const Image images[] = {
      {false, ZtSpace::RGB, 16, 0, "", "image"},   {true, ZtSpace::RGB, 16, 1, "", "jpeg"},
      {false, ZtSpace::CMYK, 8, 3, "", "image"},   {false, ZtSpace::CMYK, 8, 2, "", "jpeg"},
      {false, ZtSpace::RGB, 8, 0, "CS0", "image"}, {false, ZtSpace::Lab, 8, 2, "", "image"},
  };
  std::map<int, std::string> expected;
  for (size_t i = 0; i < std::size(images); ++i) {
    const Image& c = images[i];
    ZtSmartPtr<ZtPixMap> pixmap = zttest::PatternPixmap(c.type, c.size, c.size);
    const PDFObj image =
        pdf.AddImage(c.jpeg ? jpegFile : tiffFile, static_cast<ZtPixMap*>(pixmap), c.colorSpace, c.mode);
    pdf.AddResource("XObject", ("Image" + std::to_string(i)).c_str(), image);
    expected[image.GetObjNum()] = c.encoding;
  }
  pdf.AddForm("Fm1", "0 0 1 rg 0 0 100 20 re f", 100, 20);
  for (int page = 0; page < 3; ++page) {
    std::string content = "BT /F1 12 Tf 20 270 Td (Page " + std::to_string(page + 1) + ") Tj ET\n";
    content += "BT /F2 10 Tf 20 250 Td (Report) Tj ET\nq 1 0 0 1 20 200 cm /Fm1 Do Q\n";
    for (int i = page * 2; i < page * 2 + 2; ++i) {
      content += "q 40 0 0 40 " + std::to_string(20 + 50 * (i % 2)) + " 100 cm /Image" + std::to_string(i) +
                 " Do Q\n";
    }
    pdf.AddPage(content.c_str());
  }
  pdf.AddLink(0, 20, 200, 120, 220, 2, 0, 300);
  pdf.AddLink(0, 20, 100, 60, 140, 1, 0, 300);
  // Titles in ISO 8859-1 and, where that does not hold them, in UTF-16.
  const std::string bookmarks[] = {"Seite 1", "Seite 2 \xC3\xBC", "\xD0\xA1\xD1\x82\xD1\x80. 3 \xE6\x98\xBE"};
  for (int page = 0; page < 3; ++page) pdf.AddBookmark(bookmarks[page].c_str(), page, 0, 300);
  doc->GetRoot().DictPut(zttest::Name("PageMode"), pdf.NewObj(false, "/UseOutlines"), true);
  const std::string file = zttest::SavedPDF(pdf.GetDoc());

  const zttest::ToolResult check = zttest::QpdfCheck(file);
  EXPECT_EQ(check.exitCode, 0) << check.out;
  EXPECT_NE(check.out.find("No syntax or stream encoding errors"), std::string::npos) << check.out;
  const zttest::ToolResult info = zttest::PdfInfo(file);
  EXPECT_EQ(InfoField(info.out, "Pages"), "3") << info.out;
  EXPECT_EQ(InfoField(info.out, "Title"), title);
  EXPECT_EQ(InfoField(info.out, "Author"), "Zo\xC3\xAB");
  const zttest::ToolResult text = zttest::PdfToText(file);
  EXPECT_NE(text.out.find("Page 3"), std::string::npos) << text.out;
  EXPECT_NE(zttest::PdfFonts(file).out.find(" Type 1 "), std::string::npos);
  EXPECT_EQ(ImageEncodings(file), expected);
  // qpdf reads each bookmark's title back as written.
  const zttest::ToolResult outlines = zttest::RunOnPdf("qpdf", {"--json", "--json-key=outlines"}, file);
  for (const std::string& title : bookmarks)
    EXPECT_NE(outlines.out.find("\"title\": \"" + title + "\""), std::string::npos) << outlines.out;

  // The ICCBased stream holds the profile file as it is, and lcms2 opens it.
  const int number = iccSpace.ArrayGet(1).GetObjNum();
  const zttest::ToolResult raw =
      zttest::RunOnPdf("qpdf", {"--show-object=" + std::to_string(number), "--raw-stream-data"}, file);
  const zttest::ToolResult profile = zttest::RunTool({"zlib-flate", "-uncompress"}, raw.out);
  ASSERT_EQ(profile.exitCode, 0);
  EXPECT_TRUE(profile.out == zttest::ReadFile(kSRGB)) << "profile of " << profile.out.size() << " bytes";
  cmsHPROFILE opened =
      cmsOpenProfileFromMem(profile.out.data(), static_cast<cmsUInt32Number>(profile.out.size()));
  EXPECT_NE(opened, nullptr);
  if (opened) cmsCloseProfile(opened);
}

// Every text string is written by one rule, as poppler (pdfinfo's Title)
// and qpdf (the outline's titles) read it back: control characters, a NUL
// among them, as U+FFFD and never raw; PDFDocEncoding where it holds the
// text (its bytes shown), else UTF-16 with the byte-order mark; a text
// whose PDFDocEncoding bytes would begin as a byte-order mark (Latin-1
// "\u00fe\u00ff" first) in UTF-16 too, so that it reads as written.
TEST_F(SimplePDFOutsideTest, TextStringsFollowOneRuleAndReadBackAsWritten) {
  REQUIRE_POPPLER_AND_QPDF();
  struct Case {
    std::string text;
    std::string read;
    std::string bytes;  // the string's bytes; empty: UTF-16 with the mark
  };
  const std::string kFFFD = "\xEF\xBF\xBD";
  const Case cases[] = {
      {"Report \x1B[31m red", "Report " + kFFFD + "[31m red", ""},
      {std::string("A\0B\x7F"
                   "C",
                   5),
       "A" + kFFFD + "B" + kFFFD + "C", ""},
      {"\xC2\x9B"
       "Tab\there",
       kFFFD + "Tab\there", ""},
      {"\xFE\xFFReport", "\xC3\xBE\xC3\xBFReport", ""},
      {"\xC3\xBE\xC3\xBFReport", "\xC3\xBE\xC3\xBFReport", ""},
      // A name that begins with U+FEFF keeps it behind the mark.
      {"\xEF\xBB\xBFName", "\xEF\xBB\xBFName", ""},
      {"\xC3\xAF\xC2\xBB\xC2\xBF"
       "BOM",
       "\xC3\xAF\xC2\xBB\xC2\xBF"
       "BOM",
       ""},
      {"x\xC3\xBE\xC3\xBF", "x\xC3\xBE\xC3\xBF", "x\xFE\xFF"},
      {"Caf\xC3\xA9 \xE2\x80\xA2 \xE2\x82\xAC \xE2\x80\x93 \xCB\x98",
       "Caf\xC3\xA9 \xE2\x80\xA2 \xE2\x82\xAC \xE2\x80\x93 \xCB\x98", "Caf\xE9 \x80 \xA0 \x85 \x18"},
      {"\xD8\xB4\xD8\xA7\xD8\xB4\xD8\xA9 \xD7\x9E\xD7\xA1\xD7\x9A",
       "\xD8\xB4\xD8\xA7\xD8\xB4\xD8\xA9 \xD7\x9E\xD7\xA1\xD7\x9A", ""},
      {"Soft\xC2\xAD"
       "hyphen \xC2\xA0",
       "Soft\xC2\xAD"
       "hyphen \xC2\xA0",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.read);
    const ZtString text(c.text.data(), static_cast<long>(c.text.size()), false);
    const ZtString bytes = PDFTools::TextString(text);
    const std::string written(bytes.c_str(), static_cast<size_t>(bytes.length()));
    if (c.bytes.empty()) {
      EXPECT_EQ(written.substr(0, 2), "\xFE\xFF");
    } else {
      EXPECT_EQ(written, c.bytes);
    }
    EXPECT_EQ(std::string(PDFTools::TextStringToUTF8(bytes).c_str()), c.read);

    SimplePDF pdf;
    pdf.Init();
    pdf.SetInfo("Title", text);
    pdf.GetPageTree().DictPut(N(PDFN::MediaBox), pdf.NewObj(false, "[0 0 100 100]"), true);
    pdf.AddPage("");
    pdf.AddBookmark(text, 0, 0, 100);
    const std::string file = zttest::SavedPDF(pdf.GetDoc());
    EXPECT_EQ(zttest::QpdfCheck(file).exitCode, 0);
    const zttest::ToolResult info = zttest::PdfInfo(file);
    const std::string title = InfoField(info.out, "Title");
    EXPECT_EQ(title, c.read.substr(0, c.read.find('\n'))) << info.out;
    const zttest::ToolResult outlines = zttest::RunOnPdf("qpdf", {"--json", "--json-key=outlines"}, file);
    std::string quoted = c.read;
    for (size_t at = quoted.find('\t'); at != std::string::npos; at = quoted.find('\t'))
      quoted.replace(at, 1, "\\t");
    EXPECT_NE(outlines.out.find("\"title\": \"" + quoted + "\""), std::string::npos) << outlines.out;
  }
}

// PDFDocEncoding as the core's one conversion reads it is poppler's: a
// title of every byte but the line ends reads the same through pdfinfo.
TEST_F(SimplePDFOutsideTest, PDFDocEncodingReadsAsPopplerReadsIt) {
  REQUIRE_POPPLER_AND_QPDF();
  std::string bytes = "x";
  for (int b = 1; b < 256; ++b)
    if (b != '\n' && b != '\r') bytes += static_cast<char>(b);
  SimplePDF pdf;
  pdf.Init();
  PDFDocInterface* doc = pdf.GetDoc();
  const ZtString raw(bytes.data(), static_cast<long>(bytes.size()), false);
  doc->GetInfo().DictPut(N(PDFN::Title), doc->NewString(false, raw), true);
  pdf.GetPageTree().DictPut(N(PDFN::MediaBox), pdf.NewObj(false, "[0 0 100 100]"), true);
  pdf.AddPage("");
  const zttest::ToolResult info = zttest::PdfInfo(zttest::SavedPDF(doc));
  EXPECT_EQ(InfoField(info.out, "Title"), std::string(PDFTools::TextStringToUTF8(raw).c_str()));
}

// A Flate RGB image of 8 x 8 blocks, drawn one pixel per pixel: qpdf
// decodes the samples exactly, and pdftoppm paints each block's colour in
// its inside (poppler's image scaling blends the pixels along block edges).
TEST_F(SimplePDFOutsideTest, FlateImagePixelsComeBackFromQpdfAndPdftoppm) {
  REQUIRE_POPPLER_AND_QPDF();
  const unsigned long size = 32;
  ZtSmartPtr<ZtPixMap> pixmap;
  pixmap.Set(new ZtPixMap(), true);
  pixmap->Alloc(size, size, ZtSpace::RGB, ZtPixMap::kFormat8, 0, 0);
  auto* samples = static_cast<unsigned char*>(pixmap->GetPixMapData());
  for (unsigned long y = 0; y < size; ++y) {
    for (unsigned long x = 0; x < size; ++x) {
      const unsigned long block = (y / 8) * 4 + x / 8;
      for (unsigned long c = 0; c < 3; ++c)
        samples[(y * size + x) * 3 + c] = static_cast<unsigned char>((block * 53 + c * 91) % 256);
    }
  }
  SimplePDF pdf;
  pdf.Init();
  pdf.GetPageTree().DictPut(N(PDFN::MediaBox), pdf.NewObj(false, "[0 0 32 32]"), true);
  const PDFObj image = pdf.AddImage(ZtFileSpec(ZtString("image.tif")), static_cast<ZtPixMap*>(pixmap), "", 0);
  pdf.AddResource("XObject", "Image0", image);
  pdf.AddPage("q 32 0 0 32 0 0 cm /Image0 Do Q");
  const std::string file = zttest::SavedPDF(pdf.GetDoc());
  const std::string expected(reinterpret_cast<const char*>(samples), size * size * 3);

  const zttest::ToolResult decoded = zttest::RunOnPdf(
      "qpdf", {"--show-object=" + std::to_string(image.GetObjNum()), "--filtered-stream-data"}, file);
  EXPECT_TRUE(decoded.out == expected) << decoded.out.size() << " bytes";

  const zttest::ToolResult ppm = zttest::RunOnPdf("pdftoppm", {"-r", "72"}, file);
  const std::string header = "P6\n32 32\n255\n";
  ASSERT_EQ(ppm.out.substr(0, header.size()), header);
  const std::string pixels = ppm.out.substr(header.size());
  ASSERT_EQ(pixels.size(), expected.size());
  for (unsigned long y = 2; y < size; y += 8) {
    for (unsigned long x = 2; x < size; x += 8) {
      for (unsigned long dy = 0; dy < 4; ++dy) {
        for (unsigned long dx = 0; dx < 4; ++dx) {
          const size_t at = ((y + dy) * size + x + dx) * 3;
          EXPECT_EQ(pixels.substr(at, 3), expected.substr(at, 3)) << "pixel " << x + dx << ", " << y + dy;
        }
      }
    }
  }
}

}  // namespace simplepdfoutside_test
