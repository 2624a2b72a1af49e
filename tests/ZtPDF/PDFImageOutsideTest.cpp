// Image samples checked against poppler: images of every depth and the
// common colour spaces, written by our builder, give the samples that
// pdfimages extracts; images made from pixmaps render in pdftoppm to the
// pixmap's pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtPDF/PDFName.h"
#include "ZtPDF/PDFTools.h"
#include "ZtPDF/SimplePDF.h"
#include "ZtPixMap/ZtPixMap.h"
#include "support/ZtPDFTestKit.h"
#include "support/ZtPdfTools.h"
#include "support/ZtStreamTestKit.h"
#include "support/ZtTiffTestKit.h"

namespace pdfimageoutside_test {
using zttest::N;
using zttest::Name;

#define REQUIRE_POPPLER()                                                             \
  if (!zttest::HaveTool("pdfimages") || !zttest::HaveTool("pdftoppm"))                \
  ZT_SKIP_WITHOUT_TOOL() << "poppler-utils is missing"

class PDFImageOutsideTest : public zttest::PDFTest {};

// A one-page document whose page shows image at its own size, one point a
// sample.
std::string PageWithImage(SimplePDF& pdf, PDFObj image, int width, int height) {
  pdf.AddResource("XObject", "Im0", image);
  pdf.GetPageTree().DictPut(N(PDFN::MediaBox),
                            pdf.NewObj(false, ZtString().printf("[0 0 %d %d]", width, height)), true);
  pdf.AddPage(ZtString().printf("q %d 0 0 %d 0 0 cm /Im0 Do Q", width, height));
  return zttest::SavedPDF(pdf.GetDoc());
}

// The samples of the first image pdfimages finds as 8-bit values; 1-bit
// images are widened to 0 and 255. poppler hands 16-bit samples out as their
// high byte (in 8 bits, or repeated in 16), so only that can be compared.
std::vector<int> PdfImagesSamples(const std::string& pdf, std::string* why) {
  zttest::TempFolder folder;
  const std::string path = folder.WriteFile("in.pdf", pdf);
  const zttest::ToolResult run =
      zttest::RunTool({"pdfimages", "-tiff", path, folder.Path("img")}, std::string(), 60);
  const zttest::TiffRead tiff = zttest::ReadTiff(folder.Path("img-000.tif"));
  std::vector<int> samples;
  if (!tiff.opened || tiff.data.empty()) {
    *why = "pdfimages gave no TIFF: " + run.out + " (exit " + std::to_string(run.exitCode) + ")";
    return samples;
  }
  const size_t perRow = static_cast<size_t>(tiff.width) * tiff.samples;
  const size_t rowBytes = tiff.data.size() / tiff.height;
  for (uint32_t y = 0; y < tiff.height; ++y) {
    const unsigned char* row = tiff.data.data() + y * rowBytes;
    for (size_t i = 0; i < perRow; ++i) {
      if (tiff.bits == 1) {
        const bool set = (row[i / 8] >> (7 - i % 8)) & 1;
        samples.push_back(set == (tiff.photometric == 1) ? 255 : 0);
      } else if (tiff.bits == 16) {
        samples.push_back(reinterpret_cast<const uint16_t*>(row)[i] >> 8);
      } else {
        samples.push_back(row[i]);
      }
    }
  }
  return samples;
}

std::vector<int> OurSamples(ZtPixMap* pixmap) {
  std::vector<int> samples;
  const unsigned long count = pixmap->GetWidth() * pixmap->GetHeight() * pixmap->GetChannels();
  if (pixmap->GetDataFormat() == ZtPixMap::kFormat16) {
    const auto* words = static_cast<const uint16_t*>(pixmap->GetPixMapData());
    samples.assign(words, words + count);
  } else {
    const auto* bytes = static_cast<const uint8_t*>(pixmap->GetPixMapData());
    samples.assign(bytes, bytes + count);
  }
  return samples;
}

TEST_F(PDFImageOutsideTest, OurSamplesAreThoseThatPdfimagesExtracts) {
  REQUIRE_POPPLER();
  struct Case {
    const char* what;
    int bits;
    const char* colorSpace;
    int components;  // of the stored samples
    const char* decode;  // the Decode array, or ""
  };
  const Case cases[] = {
      {"1-bit grey", 1, "/DeviceGray", 1, ""},
      {"2-bit grey", 2, "/DeviceGray", 1, ""},
      {"4-bit RGB", 4, "/DeviceRGB", 3, ""},
      {"8-bit RGB", 8, "/DeviceRGB", 3, ""},
      {"8-bit CMYK", 8, "/DeviceCMYK", 4, ""},
      {"16-bit RGB", 16, "/DeviceRGB", 3, ""},
      {"16-bit grey", 16, "/DeviceGray", 1, ""},
      {"2-bit Indexed RGB", 2, "[/Indexed /DeviceRGB 3 <0a0b0c 202122 808182 f0f1f2>]", 1, ""},
      {"8-bit Indexed RGB", 8, "[/Indexed /DeviceRGB 3 <0a0b0c 202122 808182 f0f1f2>]", 1, ""},
      {"8-bit grey, Decode [1 0]", 8, "/DeviceGray", 1, "[1 0]"},
      {"4-bit CMYK, Decode [1 0 0 1 1 0 0 1]", 4, "/DeviceCMYK", 4, "[1 0 0 1 1 0 0 1]"},
  };
  const int width = 7, height = 5;  // rows of odd bit counts
  for (const Case& c : cases) {
    SimplePDF pdf;
    pdf.Init();
    const long bytes = PDFTools::CalcImageBytes(width, height, c.bits, c.components);
    std::string data;
    for (long i = 0; i < bytes; ++i) data += static_cast<char>((i * 73 + 29) % 256);
    // Indices above hival 3 are left out: viewers differ on them.
    if (c.colorSpace[0] == '[') {
      for (char& b : data) b = static_cast<char>(c.bits == 8 ? (b & 3) : b);
    }
    PDFObj image = pdf.AddData(zttest::NewSource(data), true);
    image.DictPut(N(PDFN::Type), PDFObj::NewName(N(PDFN::XObject), true), true);
    image.DictPut(N(PDFN::Subtype), PDFObj::NewName(N(PDFN::Image), true), true);
    image.DictPut(N(PDFN::Width), PDFObj::NewInteger(width), true);
    image.DictPut(N(PDFN::Height), PDFObj::NewInteger(height), true);
    image.DictPut(N(PDFN::BitsPerComponent), PDFObj::NewInteger(c.bits), true);
    image.DictPut(N(PDFN::ColorSpace), pdf.NewObj(false, c.colorSpace), true);
    if (*c.decode) image.DictPut(N(PDFN::Decode), pdf.NewObj(false, c.decode), true);
    const std::string file = PageWithImage(pdf, image, width, height);

    ZtSmartPtr<ZtPixMap> ours;
    ours.Set(PDFTools::PDFImage2PixMap(image), true);
    ASSERT_TRUE(ours) << c.what;
    std::string why;
    const std::vector<int> theirs = PdfImagesSamples(file, &why);
    ASSERT_FALSE(theirs.empty()) << c.what << ": " << why;
    const std::vector<int> mine = OurSamples(ours);
    ASSERT_EQ(mine.size(), theirs.size()) << c.what;
    // Decode tables are computed in floating point and truncated, as are
    // poppler's: the two may land on either side of an integer.
    const int bound = *c.decode ? 1 : 0;
    const int shift = c.bits == 16 ? 8 : 0;
    int worst = 0;
    for (size_t i = 0; i < mine.size(); ++i)
      worst = std::max(worst, std::abs((mine[i] >> shift) - theirs[i]));
    EXPECT_LE(worst, bound) << c.what;
  }
}

// Pages are rendered at 8 pixels a point: poppler smooths images it
// enlarges less than fourfold, so one sample a pixel would show blends.
constexpr int kScale = 8;

// The pixels pdftoppm renders of a one-page document (PPM or PGM), one per
// sample: the centre of each sample's block.
std::string Rendered(const std::string& pdf, bool gray, int width, std::string* why) {
  zttest::TempFolder folder;
  const std::string path = folder.WriteFile("in.pdf", pdf);
  std::vector<std::string> argv = {"pdftoppm", "-r", std::to_string(72 * kScale), "-singlefile"};
  if (gray) argv.push_back("-gray");
  argv.push_back(path);
  argv.push_back(folder.Path("out"));
  const zttest::ToolResult run = zttest::RunTool(argv, std::string(), 60);
  const std::string image = zttest::ReadFile(folder.Path(gray ? "out.pgm" : "out.ppm"));
  // "P6\n<w> <h>\n255\n": the pixels follow the third line feed.
  size_t at = 0;
  for (int line = 0; line < 3 && at != std::string::npos; ++line) at = image.find('\n', at) + 1;
  if (image.empty() || at == 0) {
    *why = "pdftoppm gave no image: " + run.out + " (exit " + std::to_string(run.exitCode) + ")";
    return std::string();
  }
  const std::string pixels = image.substr(at);
  const size_t channels = gray ? 1 : 3;
  const size_t stride = static_cast<size_t>(width) * kScale * channels;
  const size_t height = pixels.size() / stride / kScale;
  std::string samples;
  for (size_t y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const size_t centre = (y * kScale + kScale / 2) * stride + (x * kScale + kScale / 2) * channels;
      samples += pixels.substr(centre, channels);
    }
  }
  return samples;
}

TEST_F(PDFImageOutsideTest, ImagesFromPixmapsRenderToThePixmap) {
  REQUIRE_POPPLER();
  struct Case {
    const char* what;
    unsigned long type;
    const char* filter;
  };
  const Case cases[] = {
      {"RGB, Flate", ZtSpace::RGB, "FlateDecode"},
      {"RGB, unfiltered", ZtSpace::RGB, nullptr},
      {"grey, Flate", ZtSpace::GRAY, "FlateDecode"},
  };
  for (const Case& c : cases) {
    const int width = 9, height = 4;
    ZtSmartPtr<ZtPixMap> pixmap = zttest::PatternPixmap(c.type, width, height);
    SimplePDF pdf;
    pdf.Init();
    PDFObj image = pdf.AddData(zttest::NewSource("placeholder"), true);
    image.DictPut(N(PDFN::Type), PDFObj::NewName(N(PDFN::XObject), true), true);
    image.DictPut(N(PDFN::Subtype), PDFObj::NewName(N(PDFN::Image), true), true);
    PDFTools::PixMap2PDFImage(pixmap, image, PDFObj::Null,
                              c.filter ? PDFObj::NewName(Name(c.filter), true) : PDFObj::Null, 0);
    const std::string file = PageWithImage(pdf, image, width, height);
    std::string why;
    const std::string pixels = Rendered(file, c.type == ZtSpace::GRAY, width, &why);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(width * height * pixmap->GetChannels())) << c.what << why;
    const auto* ours = static_cast<const unsigned char*>(pixmap->GetPixMapData());
    int worst = 0;
    for (size_t i = 0; i < pixels.size(); ++i)
      worst = std::max(worst, std::abs(static_cast<unsigned char>(pixels[i]) - static_cast<int>(ours[i])));
    EXPECT_EQ(worst, 0) << c.what;
  }
}

}  // namespace pdfimageoutside_test
