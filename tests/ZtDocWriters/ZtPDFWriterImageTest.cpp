/*
 * Checks how the PDF writer registers colour spaces and places images, first in its page operators
 * and at the end in a finished PDF. GetText returns the current page's content until End and the
 * whole document after it, so the tests compare operators before End and file bytes after. Placed
 * images go into one list and are drawn by their number there, as Image0, Image1 and so on; a
 * repeated image reuses its entry. Image files are written through the same TIFF and JPEG modules
 * that the fixture registers for reading, and the last test lets outside tools judge the result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>
#include <string>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCProfileRec.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtVector.h"
#include "ZtModels/ZtRGBXYZBaseTrafo.h"
#include "ZtPixMap/ZtPixMapJpeg.h"
#include "ZtPixMap/ZtPixMapTiff.h"
#include "ZtTools/ZtModuleMgr.h"
#include "ZtDocWriters/ZtPDFWriter.h"
#include "support/ZtPDFTestKit.h"
#include "support/ZtPdfTools.h"
#include "support/ZtTestKit.h"

namespace ztpdfwriterimage_test {

using zttest::Bytes;

// Derives from the writer to reach its protected lists, so a test can tell an image that was
// stored again from one that was merely drawn again. ColorSpace returns an empty string for a name
// that is not registered, so a missing space fails a comparison instead of stopping the test.
class Probe : public ZtPDFWriter {
 public:
  std::string Content() { return Bytes(GetText()); }
  int ImageCount() const { return mImages.GetCount(); }
  std::string ColorSpace(const char* name) const { return Bytes(mColorSpaces.GetString(name, "")); }
};

// Moves on by one character after a match, so overlapping matches count too: "aa" is found twice
// in "aaa".
size_t Count(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

ZtFileSpec Spec(const std::string& path) {
  return ZtFileSpec(ZtString(path.c_str()));
}

ZtVector XYZ(double x, double y, double z) {
  return ZtVector(3, ZtSpace::XYZ, x, y, z);
}

// The image modules registered for the program's PDF tests, images written
// by them into a temporary folder.
class PDFWriterImageTest : public zttest::PDFTest {
 protected:
  // The base fixture is set up first and torn down last. The module manager is a single shared
  // instance, so TearDown takes both modules out again; otherwise they would still be registered
  // in tests that run later.
  void SetUp() override {
    zttest::PDFTest::SetUp();
    ZtPixMapTiff::RegisterModule(&ZtModuleMgr::RegisterObjectFunc);
    ZtPixMapJpeg::RegisterModule(&ZtModuleMgr::RegisterObjectFunc);
  }
  void TearDown() override {
    ZtModuleMgr::Instance()->UnregisterObj("PixMapTiff");
    ZtModuleMgr::Instance()->UnregisterObj("PixMapJpeg");
    zttest::PDFTest::TearDown();
  }

  std::string WriteImage(const char* name, unsigned long width, unsigned long height) {
    ZtPixMapTiff map;
    map.Alloc(width, height, ZtSpace::RGB, ZtPixMap::kFormatTiff8, 0, 0);
    auto* bytes = static_cast<unsigned char*>(map.GetPixMapData());
    // Fills the pixmap as one packed block of three bytes per pixel, 180000 for 300 by 200. The
    // values repeat from 0 to 199, so each run writes the same image.
    for (unsigned long i = 0; i < width * height * 3; ++i) bytes[i] = static_cast<unsigned char>(i % 200);
    const std::string path = folder.Path(name);
    map.WriteFile(Spec(path));
    return path;
  }

  // Writes a 16 by 8 JPEG file. Its caller checks how the file is embedded and not what the
  // picture shows.
  std::string WriteJpeg(const char* name) {
    ZtPixMapJpeg map;
    map.Alloc(16, 8, ZtSpace::RGB, ZtPixMap::kFormat8, 0, 0);
    const std::string path = folder.Path(name);
    map.WriteFile(Spec(path));
    return path;
  }

  zttest::TempFolder folder;
};

TEST(ZtPDFWriterCalRGBTest, PowerCurveGivesItsGammaAndThePrimaries) {
  ZtRGBXYZCurveTrafo model(ZtSpace::RGB, ZtSpace::XYZ);
  model.SetColorants(XYZ(43.6, 22.2, 1.4), XYZ(38.5, 71.7, 9.7), XYZ(14.3, 6.1, 71.4));
  // The curve is given by its value at one half: 0.5 to the power 2.2 is about 0.2176, and the
  // writer has to find the exponent 2.2 from it again.
  model.SetGamma(std::pow(0.5, 2.2));
  Probe w;
  w.AddCalRGB("Display", model);
  // The colorants are on a scale of 100 and the PDF matrix on a scale of 1, so 43.6 becomes
  // 0.4360. The nine numbers run primary by primary, X Y Z of red, then green, then blue; grouping
  // them by X, Y and Z instead would give a wrong matrix.
  EXPECT_EQ(w.ColorSpace("Display"),
            "[/CalRGB <<\n/WhitePoint [0.9642 1 0.8250]\n/Gamma [2.2 2.2 2.2]\n/Matrix [0.4360 0.2220 0.0140 "
            "0.3850 0.7170 0.0970 0.1430 0.0610 0.7140]\n>>]");
  EXPECT_TRUE(w.HasColorSpace("Display"));
}

// A primary without luminance would give NaN gammas in the file.
TEST(ZtPDFWriterCalRGBTest, PrimaryWithoutLuminanceIsRefused) {
  ZtRGBXYZCurveTrafo model(ZtSpace::RGB, ZtSpace::XYZ);
  model.SetColorants(XYZ(43.6, 0, 1.4), XYZ(38.5, 71.7, 9.7), XYZ(14.3, 6.1, 71.4));
  model.SetGamma(std::pow(0.5, 2.2));
  Probe w;
  EXPECT_ZT_ERROR(w.AddCalRGB("Display", model), ZtErr::ArgErr);
  // The refusal must come before the space is stored, or a later image could still name it.
  EXPECT_FALSE(w.HasColorSpace("Display"));
}

TEST(ZtPDFWriterColorSpaceTest, RegisteredTwiceKeepsItsPlaceAndTheNewDefinition) {
  Probe w;
  w.Begin();
  w.AddColorSpace("Gray22", "[/CalGray << /WhitePoint [0.9642 1 0.8250] /Gamma 2.2 >>]", "");
  w.AddColorSpace("Other", "/DeviceRGB", "RGB");
  w.AddColorSpace("Gray22", "[/CalGray << /WhitePoint [0.9642 1 0.8250] /Gamma 1.8 >>]", "");
  EXPECT_NE(w.ColorSpace("Gray22").find("1.8"), std::string::npos);
  // Lab is not added by this test, so the writer has to bring it along itself.
  EXPECT_TRUE(w.HasColorSpace("Lab"));
  EXPECT_FALSE(w.HasColorSpace("Missing"));
}

TEST_F(PDFWriterImageTest, SamePixmapAndEncodingIsEmbeddedOnce) {
  Probe w;
  w.Begin();
  ZtSmartPtr<ZtPixMap> image = zttest::PatternPixmap(ZtSpace::RGB, 20, 10);
  // The four numbers are width, height, x and y, and -1 leaves the value to the writer.
  w.Image(image, -1, -1, -1, -1, "");
  w.Image(image, -1, -1, -1, -1, "");
  EXPECT_EQ(Count(w.Content(), "/Image0 Do\n"), 2u);
  EXPECT_EQ(w.ImageCount(), 1);
  // The encoding is part of what identifies a stored image: the same pixmap under a new setting
  // gets a second entry, Image1, while the two earlier draws keep sharing Image0.
  w.SetOption("ImageEncoding", "3");
  w.Image(image, -1, -1, -1, -1, "");
  EXPECT_EQ(Count(w.Content(), "/Image1 Do\n"), 1u);
  EXPECT_EQ(w.ImageCount(), 2);
}

// The same pixels asked for in another colour space are another image.
TEST_F(PDFWriterImageTest, AnotherColourSpaceIsAnotherImage) {
  Probe w;
  w.Begin();
  w.AddColorSpace("Cal", "[/CalRGB << /WhitePoint [0.9642 1 0.8250] >>]", "");
  ZtSmartPtr<ZtPixMap> image = zttest::PatternPixmap(ZtSpace::RGB, 4, 4);
  w.Image(image, -1, -1, -1, -1, "");
  w.Image(image, -1, -1, -1, -1, "Cal");
  EXPECT_NE(w.Content().find("/Image1 Do\n"), std::string::npos) << w.Content();
  EXPECT_EQ(w.ImageCount(), 2);
  EXPECT_ZT_ERROR(w.Image(nullptr, -1, -1, -1, -1, ""), ZtErr::ArgErr);
}

TEST_F(PDFWriterImageTest, ImageFileInTheFlowIsCentredBelowThePosition) {
  const std::string path = WriteImage("photo.tif", 300, 200);
  Probe w;
  w.Begin();
  w.SetY(700);
  w.ImageFile(Spec(path), -1, -1, -1, -1, "");
  // Centred on the page width of 595: (595 - 300) / 2 = 147.5. The lower edge is 700 - 200 = 500,
  // and the position then drops one line of 12 below it, to 488.
  EXPECT_EQ(w.Content(), " q 300.00 0 0 200.00 147.50 500.00 cm /Image0 Do\nQ\n");
  EXPECT_EQ(w.GetY(), 488);
  w.ImageFile(Spec(path), -1, -1, -1, -1, "");  // read once, shown twice
  EXPECT_EQ(w.ImageCount(), 1);
}

TEST_F(PDFWriterImageTest, ImageFileInsideAGraphicBox) {
  const std::string path = WriteImage("photo.tif", 300, 200);
  Probe w;
  w.Begin();
  w.BeginGraphic(200, 100, 0, 250);  // lower left corner at (50, 300)
  const double y = w.GetY();
  w.ImageFile(Spec(path), 100, -1, 0, 0, "");
  // With the width given and the height left at -1 the proportions are kept: 100 * 200 / 300 =
  // 66.67. The position 0, 0 counts from the box's lower left corner, and the flow position
  // outside stays where it was.
  EXPECT_NE(w.Content().find(" q 100.00 0 0 66.67 50.00 300.00 cm /Image0 Do\nQ\n"), std::string::npos)
      << w.Content();
  EXPECT_EQ(w.GetY(), y);
}

// A file no image module reads is refused at the call and leaves nothing
// behind, so the report can still be finished.
TEST_F(PDFWriterImageTest, FileWithoutImageModule) {
  const std::string notes = folder.WriteFile("notes.txt", "not an image");
  Probe w;
  w.Begin();
  w.Text("text before");
  EXPECT_ZT_ERROR(w.ImageFile(Spec(notes), -1, -1, -1, -1, ""), ZtErr::UndefProc);
  const std::string broken = folder.WriteFile("broken.tif", "II*\0garbage");
  // These bytes start with the TIFF mark II*, unlike the plain text above. Any error code will do
  // here, as long as the call does not succeed.
  EXPECT_FALSE(zttest::ErrorOf([&] { w.ImageFile(Spec(broken), -1, -1, -1, -1, ""); }).GetErr() == 0);
  EXPECT_EQ(w.ImageCount(), 0);
  w.End();
  // A search with rfind from position 0 can match just at the start, so this means "begins with".
  EXPECT_EQ(Bytes(w.GetText()).rfind("%PDF-1.4", 0), 0u);
}

TEST_F(PDFWriterImageTest, ToolsSeeTheImagesAndTheProfile) {
  if (!zttest::HavePdfTools() || !zttest::HaveTool("pdfimages"))
    ZT_SKIP_WITHOUT_TOOL() << "qpdf and poppler-utils are needed";
  const std::string srgb = "/usr/share/color/icc/colord/sRGB.icc";
  if (!std::filesystem::exists(srgb)) ZT_SKIP_WITHOUT_TOOL() << "colord-data is needed";
  const std::string tiff = WriteImage("photo.tif", 300, 200);
  const std::string jpeg = WriteJpeg("photo.jpg");

  ZtPDFWriter w;
  w.Begin();
  w.AddICCColorSpace("sRGB", Spec(srgb), "RGB");
  ZtSmartPtr<ZtPixMap> small = zttest::PatternPixmap(ZtSpace::RGB, 20, 10);
  w.Image(small, 40, -1, -1, -1, "");                 // Image0, Flate (small)
  w.ImageFile(Spec(tiff), 150, -1, -1, -1, "sRGB");  // Image1, Flate in sRGB
  // From here on images are embedded as JPEG. The small pixmap is already stored as Flate, so
  // drawing it again adds a third image instead of reusing Image0.
  w.SetOption("ImageEncoding", "2");
  w.Image(small, 40, -1, -1, -1, "");               // Image2, JPEG
  w.ImageFile(Spec(jpeg), 40, -1, -1, -1, "");      // Image3, the file's bytes
  w.End();
  const std::string pdf = Bytes(w.GetText());
  const zttest::ToolResult check = zttest::QpdfCheck(pdf);
  EXPECT_EQ(check.exitCode, 0) << check.out;

  const std::string list = zttest::RunOnPdf("pdfimages", {"-list"}, pdf).out;
  std::vector<std::string> encodings;
  // Rows of the listing begin with the page number, right-aligned in four columns, so this finds
  // the images of page 1 and passes over the heading lines. A row counts if all nine fields are
  // read; %31s leaves room for the closing zero in the 32-byte arrays.
  for (size_t at = list.find("\n   1 "); at != std::string::npos; at = list.find("\n   1 ", at + 1)) {
    char enc[32] = {};
    int page = 0, num = 0, width = 0, height = 0;
    char type[32] = {}, color[32] = {};
    int comp = 0, bpc = 0;
    if (std::sscanf(list.c_str() + at + 1, "%d %d %31s %d %d %31s %d %d %31s", &page, &num, type, &width, &height,
                    color, &comp, &bpc, enc) == 9)
      encodings.push_back(enc);
  }
  EXPECT_EQ(encodings, (std::vector<std::string>{"image", "image", "jpeg", "jpeg"})) << list;
  EXPECT_NE(list.find("icc"), std::string::npos) << list;  // the TIFF in the ICC space

  // The ICCBased stream, inflated by qpdf, holds the profile file's header
  // fields and every tag of it with the same bytes. The PDF tools write the
  // profile anew (tags in their own order, shared curves unshared, the
  // profile ID recomputed), so the file itself is not the stream byte for
  // byte.
  const std::string tree = zttest::RunOnPdf("qpdf", {"--show-object=3"}, pdf).out;
  const size_t at = tree.find("/sRGB ");
  ASSERT_NE(at, std::string::npos) << tree;
  // Follows the reference by its text: 6 is the length of "/sRGB ", and the digits up to the next
  // blank are the object number, so "/sRGB 12 0 R" gives 12. In the same way 12 below is the
  // length of "[ /ICCBased ", after which atoi reads the stream's number.
  const std::string space = zttest::RunOnPdf("qpdf", {"--show-object=" + tree.substr(at + 6, tree.find(' ', at + 6) - at - 6)}, pdf).out;
  ASSERT_EQ(space.rfind("[ /ICCBased ", 0), 0u) << space;
  const int stream = std::atoi(space.c_str() + 12);
  const zttest::ToolResult inflated = zttest::QpdfShowObject(pdf, stream, true);
  ASSERT_EQ(inflated.exitCode, 0);
  const std::string embedded = folder.WriteFile("embedded.icc", inflated.out);
  // Compares header bytes 4 to 83, which leaves out the profile size before them and the profile
  // ID after them, as both may change when the profile is rewritten. Tags are read from the table
  // after the 128-byte header, a count and then 12 bytes per entry, and are kept by signature, so
  // their order and offsets do not matter. On a difference the printed list names the tags that
  // just one of the profiles has.
  const char* script = R"(
import struct, sys
def tags(path):
    d = open(path, 'rb').read()
    n = struct.unpack('>I', d[128:132])[0]
    out = {}
    for i in range(n):
        sig, off, size = struct.unpack('>4sII', d[132 + 12 * i:144 + 12 * i])
        out[sig] = d[off:off + size]
    return d[4:84], out
a, b = tags(sys.argv[1]), tags(sys.argv[2])
print('header' if a[0] == b[0] else 'header differs')
print('tags' if a[1] == b[1] else 'tags differ: ' + str(sorted(set(a[1]) ^ set(b[1]))))
)";
  const zttest::ToolResult compared = zttest::RunTool({"python3", "-c", script, srgb, embedded}, "", 60);
  EXPECT_EQ(compared.out, "header\ntags\n");
}

}  // namespace ztpdfwriterimage_test
