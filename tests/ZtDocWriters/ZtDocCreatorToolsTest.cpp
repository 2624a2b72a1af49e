// One script that uses every document command, run into the PDF, HTML and
// XML writers and checked by outside tools.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ZtColor/ZtColorType.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtPixMap/ZtPixMapTiff.h"
#include "ZtDocWriters/ZtDocCreator.h"
#include "ZtDocWriters/ZtHTMLWriter.h"
#include "ZtTools/ZtModuleMgr.h"
#include "ZtDocWriters/ZtPDFWriter.h"
#include "ZtDocWriters/ZtXMLWriter.h"
#include "support/ZtDocWriterTestKit.h"
#include "support/ZtPDFTestKit.h"
#include "support/ZtPdfTools.h"
#include "support/ZtTestKit.h"

namespace ztdoccreatortools_test {

using zttest::Bytes;

const char* const kSRGB = "/usr/share/color/icc/colord/sRGB.icc";

// Every document command; the texts "Text 1" to "Text 10" in reading order.
const char* const kScript = R"(# every document command
set title "Script report"
define para {Text "$1"   # a procedure
NewLine}
Option Title $title
Begin
SaveState
Option Bold 1
para "Text 1"
RestoreState
AddColorSpace Gray22 "[/CalGray << /WhitePoint [0.9642 1 0.8250] /Gamma 2.2 >>]"
AddICCColorSpace sRGB sRGB.icc
AddResource ExtGState Half "<< /ca 0.5 >>"
AddPageObject Group "<< /S /Transparency /CS /DeviceRGB >>"
BeginTable 2
BeginTableCell
Text "Text 2"
EndTableCell
BeginTableCell
Text {Text 3}
EndTableCell
EndTable
BeginGraphic 200 100
DrawRect 0 0 200 100
FillRect 10 10 20 20
Move 0 0
Line 200 100
DrawText "Text 4" 20 50
EndGraphic 0
Image photo.tif 100 -1 -1 -1
ShortenPath /data/reports/Text5.txt
NewLine
Cmd Separator
SaveXY
RestoreXY
BeginBox 300 60
Text "Text 6"
EndBox
NewLine
BeginLayer Grid
Text 'Text 7'
EndLayer Grid
NewLine
BeginForm box
Text "Text 8"
EndForm
PlaceForm box
NewLine
blend Multiply 1 "RGB 255 255 255" "RGB 255 0 0"
Option Color $?
Text "Text 9"
NewPage -1
Text "Text 10"
End
)";

class ZtDocCreatorToolsTest : public zttest::PDFTest {
 protected:
  void SetUp() override {
    zttest::PDFTest::SetUp();
    ZtPixMapTiff::RegisterModule(&ZtModuleMgr::RegisterObjectFunc);
    ZtPixMapTiff map;
    map.Alloc(30, 20, ZtSpace::RGB, ZtPixMap::kFormatTiff8, 0, 0);
    auto* bytes = static_cast<unsigned char*>(map.GetPixMapData());
    for (int i = 0; i < 30 * 20 * 3; ++i) bytes[i] = static_cast<unsigned char>(i % 200);
    map.WriteFile(ZtFileSpec(mFolder.Path("photo.tif").c_str()));
    if (std::filesystem::exists(kSRGB)) std::filesystem::copy_file(kSRGB, mFolder.Path("sRGB.icc"));
  }
  void TearDown() override {
    ZtModuleMgr::Instance()->UnregisterObj("PixMapTiff");
    zttest::PDFTest::TearDown();
  }

  // The script's document from writer, with its files found in the folder.
  std::string Run(ZtDocWriter& writer) {
    ZtSmartPtr<ZtDocCreator> creator;
    creator.Set(new ZtDocCreator, true);
    creator->Process(("set INCLUDE \"/nowhere;" + mFolder.Root() + "\"\n").c_str());
    creator->WriteDoc(kScript, &writer);
    return Bytes(writer.GetText());
  }

  zttest::TempFolder mFolder;
};

TEST_F(ZtDocCreatorToolsTest, PDFPassesQpdfWithTheTextsInOrder) {
  if (!zttest::HavePdfTools()) ZT_SKIP_WITHOUT_TOOL() << "qpdf and poppler-utils are missing";
  if (!std::filesystem::exists(kSRGB)) ZT_SKIP_WITHOUT_TOOL() << "colord-data is missing";
  std::string pdf;
  {
    ZtPDFWriter w;
    pdf = Run(w);
  }
  const zttest::ToolResult check = zttest::QpdfCheck(pdf);
  EXPECT_EQ(check.exitCode, 0) << check.out;
  EXPECT_NE(check.out.find("No syntax or stream encoding errors"), std::string::npos) << check.out;
  const std::string text = zttest::PdfToText(pdf).out;
  size_t at = 0;
  for (int i = 1; i <= 10; ++i) {
    const std::string piece = i == 5 ? "Text5.txt" : "Text " + std::to_string(i);
    const size_t found = text.find(piece, at);
    ASSERT_NE(found, std::string::npos) << piece << " after " << at << " in\n" << text;
    at = found + piece.size();
  }
  const std::string json = zttest::QpdfJson(pdf).out;
  for (const char* piece : {"/Gray22", "/sRGB", "/ICCBased", "/Half", "/Transparency", "/Image0"})
    EXPECT_NE(json.find(piece), std::string::npos) << piece;
  EXPECT_NE(zttest::PdfInfo(pdf).out.find("Pages:           2"), std::string::npos);
}

TEST_F(ZtDocCreatorToolsTest, HTMLAndXMLPassXmllint) {
  ZT_REQUIRE_TOOL("xmllint");
  ZT_REQUIRE_TOOL("python3");
  ZtHTMLWriter html;
  const std::string page = Run(html);
  for (int i : {1, 2, 3, 6, 7, 9, 10})
    EXPECT_NE(page.find("Text " + std::to_string(i)), std::string::npos) << i;
  const std::string htmlPath = mFolder.WriteFile("script.html", page);
  // xmllint's HTML parser ends with 0 even after errors: its messages are
  // the verdict.
  const zttest::ToolResult htmlLint = zttest::RunTool(
      {"python3", "-c", zttest::kStderrOfScript, "xmllint", "--html", "--noout", htmlPath}, "", 60);
  EXPECT_EQ(htmlLint.exitCode, 0);
  EXPECT_EQ(htmlLint.out, "");

  ZtXMLWriter xml;
  const std::string xmlPath = mFolder.WriteFile("script.xml", Run(xml));
  const zttest::ToolResult xmlLint = zttest::RunTool({"xmllint", "--noout", xmlPath}, "", 60);
  EXPECT_TRUE(xmlLint.started);
  EXPECT_EQ(xmlLint.exitCode, 0) << zttest::ReadFile(xmlPath);
}

}  // namespace ztdoccreatortools_test
