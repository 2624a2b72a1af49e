// The Flate, LZW and predictor filters against data that outside tools
// write and read: qpdf's zlib-flate, and the strips of TIFF files that
// libtiff's tiffcp compresses with LZW and deflate, with and without the
// horizontal predictor.

#include <gtest/gtest.h>
#include <tiffio.h>

#include <random>
#include <string>
#include <vector>

#include "ZtPDF/PDFFilter.h"
#include "support/ZtDocWriterTestKit.h"
#include "support/ZtPDFFilterTestKit.h"
#include "support/ZtStreamTestKit.h"

namespace pdffiltertools_test {
using zttest::DecodeAll;
using zttest::EncodeAll;
using zttest::RunTool;

// Each codec is checked against an independent implementation, so an error that our encoder and
// decoder share cannot cancel itself out. The first test pipes bytes through a child process, once
// after our encoder and once ahead of our decoder. The second writes known samples to a plain
// TIFF, has them recompressed, pulls the strips out still packed and runs each through a fresh
// filter chain. The decoded strips, joined in order, must equal the samples.
class PDFFilterToolsTest : public zttest::QuietTest {};

TEST_F(PDFFilterToolsTest, ZlibFlateReadsWhatFlateEncodeWritesAndTheOtherWayRound) {
  ZT_REQUIRE_TOOL("zlib-flate");
  // The sizes run from empty input through both sides of 1024 to a long run; the seed follows the
  // size, so a failure can be repeated.
  for (size_t size : {size_t{0}, size_t{1}, size_t{1023}, size_t{1024}, size_t{250000}}) {
    const std::string data = zttest::MixedBytes(size, static_cast<unsigned>(size) + 1);
    FlateEncode encoder;
    const zttest::ToolResult decoded = RunTool({"zlib-flate", "-uncompress"}, EncodeAll(encoder, data), 60);
    EXPECT_EQ(decoded.exitCode, 0) << size;
    EXPECT_TRUE(decoded.out == data) << size;

    const zttest::ToolResult compressed = RunTool({"zlib-flate", "-compress"}, data, 60);
    // Fatal, unlike the check above: without a successful run there is nothing meaningful to
    // decode.
    ASSERT_EQ(compressed.exitCode, 0) << size;
    FlateDecode decoder;
    EXPECT_TRUE(DecodeAll(decoder, compressed.out, 4096) == data) << size;
  }
}

// A TIFF file of the samples, uncompressed, big-endian (so that 16-bit
// samples are stored most significant byte first, as PDF has them).
void WriteTIFF(const std::string& path, int width, int height, int samplesPerPixel, int bits,
               const std::string& samples) {
  // In libtiff's mode string the b means big-endian, not binary.
  TIFF* tiff = TIFFOpen(path.c_str(), "wb");
  ASSERT_NE(tiff, nullptr);
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samplesPerPixel);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, bits);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, samplesPerPixel == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
  // Forty rows make five strips of 7 and a last one of 5, so a short strip is covered too.
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 7);
  const size_t rowBytes = static_cast<size_t>(width) * samplesPerPixel * bits / 8;
  for (int row = 0; row < height; ++row) {
    std::string line = samples.substr(row * rowBytes, rowBytes);
    // libtiff takes 16-bit samples in the host's order and swaps them.
    if (bits == 16)
      for (size_t i = 0; i + 1 < line.size(); i += 2) std::swap(line[i], line[i + 1]);
    ASSERT_EQ(TIFFWriteScanline(tiff, line.data(), static_cast<uint32_t>(row), 0), 1);
  }
  // Closing writes out the directory, so it must come before another program opens the file.
  TIFFClose(tiff);
}

// The bytes are still compressed; rows is how many image rows they decode to.
struct Strip {
  std::string bytes;
  uint32_t rows;
};

std::vector<Strip> RawStrips(const std::string& path, int height) {
  std::vector<Strip> strips;
  TIFF* tiff = TIFFOpen(path.c_str(), "r");
  // ASSERT_NE would not compile in a function that returns a value, hence the explicit return
  // below.
  EXPECT_NE(tiff, nullptr);
  if (!tiff) return strips;
  uint32_t rowsPerStrip = 0;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
  // libtiff owns this array, which is valid only until TIFFClose.
  const uint64_t* sizes = nullptr;
  TIFFGetField(tiff, TIFFTAG_STRIPBYTECOUNTS, &sizes);
  for (tstrip_t s = 0; s < TIFFNumberOfStrips(tiff); ++s) {
    std::string bytes(sizes[s], '\0');
    const tmsize_t got = TIFFReadRawStrip(tiff, s, bytes.data(), static_cast<tmsize_t>(bytes.size()));
    EXPECT_EQ(got, static_cast<tmsize_t>(bytes.size()));
    const uint32_t first = s * rowsPerStrip;
    // For 40 rows in strips of 7, strip 5 starts at row 35 and holds min(7, 5) = 5 rows.
    strips.push_back({bytes, std::min<uint32_t>(rowsPerStrip, static_cast<uint32_t>(height) - first)});
  }
  TIFFClose(tiff);
  return strips;
}

TEST_F(PDFFilterToolsTest, StripsOfTIFFFilesDecodeToTheImageSamples) {
  ZT_REQUIRE_TOOL("tiffcp");
  struct Case {
    std::string compression;
    int samplesPerPixel, bits;
  };
  // The suffix :2 asks tiffcp for the horizontal predictor.
  const std::vector<Case> cases = {{"lzw", 3, 8},   {"lzw", 1, 16},  {"lzw:2", 3, 8}, {"lzw:2", 1, 8},
                                   {"lzw:2", 3, 16}, {"lzw:2", 1, 16}, {"zip:2", 3, 8}, {"zip:2", 1, 16},
                                   {"zip", 3, 16}};
  const int width = 83, height = 40;
  for (const Case& c : cases) {
    std::mt19937 random(static_cast<unsigned>(c.bits * 10 + c.samplesPerPixel));
    std::string samples;
    const size_t rowBytes = static_cast<size_t>(width) * c.samplesPerPixel * c.bits / 8;
    // Every fifth row is noise and the others are ramps with slight jitter, so the codecs meet
    // data that packs badly and data that packs well.
    for (int y = 0; y < height; ++y)
      for (size_t i = 0; i < rowBytes; ++i)
        samples += static_cast<char>(y % 5 == 0 ? random() : i * 3 + y + (i % 7 == 0 ? random() % 4 : 0));
    zttest::TempFolder folder;
    const std::string plain = folder.Path("plain.tif");
    const std::string packed = folder.Path("packed.tif");
    WriteTIFF(plain, width, height, c.samplesPerPixel, c.bits, samples);
    // -B keeps the output big-endian like samples; little-endian strips would decode with the
    // bytes of each 16-bit value swapped.
    const zttest::ToolResult result = RunTool({"tiffcp", "-B", "-c", c.compression, plain, packed}, std::string(), 60);
    ASSERT_EQ(result.exitCode, 0) << c.compression;
    const bool predicted = c.compression.find(":2") != std::string::npos;
    std::string decoded;
    for (const Strip& strip : RawStrips(packed, height)) {
      ZtFilter* codec = nullptr;
      if (c.compression.rfind("lzw", 0) == 0)
        codec = new LZWDecode;
      else
        codec = new FlateDecode;
      codec->Attach(zttest::NewSource(strip.bytes), true);
      std::string out;
      if (predicted) {
        PredictorDecode predictor(2, c.samplesPerPixel, width, c.bits);
        predictor.Attach(codec, true);
        // The 100 spare bytes let surplus output show up in got instead of being cut off at the
        // expected size.
        std::string rows(rowBytes * strip.rows + 100, '\0');
        unsigned long got = 0;
        // Nothing loops on a short read, so this one call has to deliver the whole strip.
        predictor.Read(rows.data(), static_cast<unsigned long>(rows.size()), &got);
        out = rows.substr(0, got);
      } else {
        std::string rows(rowBytes * strip.rows + 100, '\0');
        unsigned long got = 0;
        codec->Read(rows.data(), static_cast<unsigned long>(rows.size()), &got);
        out = rows.substr(0, got);
        // Only this branch deletes the codec; in the other it was attached to the predictor with
        // true.
        codec->Delete();
      }
      EXPECT_EQ(out.size(), rowBytes * strip.rows) << c.compression << " " << c.bits;
      decoded += out;
    }
    EXPECT_TRUE(decoded == samples) << c.compression << " " << c.samplesPerPixel << "x" << c.bits;
  }
}

}  // namespace pdffiltertools_test
