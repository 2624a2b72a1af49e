// The DCT filters, checked against libjpeg-turbo's own tools: cjpeg makes
// the JPEG files, djpeg decodes them for comparison and reports the markers
// of what we write.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtPDF/PDFFilter.h"
#include "support/ZtDocWriterTestKit.h"
#include "support/ZtPDFFilterTestKit.h"
#include "support/ZtStreamTestKit.h"

using namespace std::string_literals;

namespace pdffilterdct_test {
using zttest::NewSource;
using zttest::PNMSamples;
using zttest::RunTool;

// Interleaved samples of a smooth image with some detail.
std::string Samples(int width, int height, int components) {
  // Each sample is a slope in x and y plus 60 per component, raised by 20 in alternate 8 by 8
  // squares, and wraps at 256. At x = 8, y = 0, c = 1 it is 24 + 0 + 60 + 20 = 104.
  std::string bytes;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < components; ++c) bytes += static_cast<char>((x * 3 + y * 2 + c * 60 + (x / 8 + y / 8) % 2 * 20) & 0xFF);
  return bytes;
}

// Widens 8-bit samples to the unsigned values PNMFile takes. The loop variable must be unsigned
// char: through a signed char, bytes from 0x80 up would turn into huge numbers.
std::string PNM(int width, int height, int components, const std::string& samples) {
  std::vector<unsigned> values;
  for (unsigned char v : samples) values.push_back(v);
  return zttest::PNMFile(width, height, components, 8, values);
}

// Runs cjpeg on a PNM image and returns the JPEG bytes it prints. A failure is recorded with
// EXPECT because the ASSERT macros cannot be used in a function that returns a value, so the
// caller goes on with whatever came out.
std::string CJpeg(const std::vector<std::string>& options, const std::string& pnm) {
  std::vector<std::string> argv = {"cjpeg"};
  argv.insert(argv.end(), options.begin(), options.end());
  const zttest::ToolResult result = RunTool(argv, pnm, 60);
  EXPECT_EQ(result.exitCode, 0);
  return result.out;
}

// Uses a fresh decoder for each call, so no state passes from one file to the next; block sets how
// many bytes each read asks for.
std::string DecodeDCT(const std::string& jpeg, unsigned long block = 4096) {
  DCTDecode decoder;
  return zttest::DecodeAll(decoder, jpeg, block);
}

std::string EncodeDCT(int width, int height, int components, unsigned long type, const std::string& samples,
                      int quality = 90) {
  // Init must give the encoder its dimensions and colour type before EncodeAll sends the first
  // row.
  DCTEncode encoder;
  encoder.Init(width, height, components, type, quality);
  return zttest::EncodeAll(encoder, samples);
}

// The lines djpeg -verbose prints about a file's markers.
std::string DJpegVerbose(const std::string& jpeg) {
  // The folder object has to stay in scope until djpeg has run, since the script opens the file by
  // its path, handed over as sys.argv[1].
  zttest::TempFolder folder;
  const std::string path = folder.WriteFile("image.jpg", jpeg);
  // The report goes to standard error; a shell-free way to catch it is to
  // let djpeg run through python3, which hands it back on standard output.
  const zttest::ToolResult result = RunTool(
      {"python3", "-I", "-S", "-c",
       "import subprocess,sys\n"
       "r=subprocess.run(['djpeg','-verbose','-pnm','-outfile','/dev/null',sys.argv[1]],capture_output=True)\n"
       "sys.stdout.write(r.stderr.decode('latin-1'))\nsys.exit(r.returncode)",
       path},
      std::string(), 60);
  // The script exits with djpeg's own return code, so this checks djpeg and not just python3.
  EXPECT_EQ(result.exitCode, 0) << result.out;
  return result.out;
}

class DCTFilterTest : public zttest::QuietTest {};

// Makes each file with cjpeg, decodes it both with DCTDecode and with djpeg, and demands identical
// samples, not merely close ones.
TEST_F(DCTFilterTest, DecodesWhatDJpegDecodesByteForByte) {
  ZT_REQUIRE_TOOL("cjpeg");
  ZT_REQUIRE_TOOL("djpeg");
  struct Case {
    std::string name;
    int width, height, components;
    std::vector<std::string> options;
  };
  // Sizes that are no multiple of the block size leave partly filled blocks at the edges. With
  // 4:2:0 the coding unit is 16 by 16, so 61 by 37 ends 13 columns and 5 rows into its last units.
  const std::vector<Case> cases = {
      {"RGB 4:2:0", 61, 37, 3, {"-quality", "85"}},
      {"RGB progressive", 64, 33, 3, {"-progressive"}},
      {"RGB 4:4:4 restart markers", 40, 40, 3, {"-sample", "1x1", "-restart", "1"}},
      {"grey", 33, 17, 1, {}},
      {"RGB without colour transform", 19, 23, 3, {"-rgb"}},
  };
  for (const Case& c : cases) {
    const std::string jpeg = CJpeg(c.options, PNM(c.width, c.height, c.components, Samples(c.width, c.height, c.components)));
    const zttest::ToolResult reference = RunTool({"djpeg", "-pnm"}, jpeg, 60);
    // Without a reference there is nothing to compare with, so a djpeg failure ends the whole
    // test.
    ASSERT_EQ(reference.exitCode, 0) << c.name;
    // A read of 1000 bytes ends inside a row: the 61 pixel RGB image has rows of 183 bytes, so the
    // first read stops 85 bytes into the sixth row.
    const std::string decoded = DecodeDCT(jpeg, 1000);
    EXPECT_EQ(decoded.size(), static_cast<size_t>(c.width * c.height * c.components)) << c.name;
    EXPECT_TRUE(decoded == PNMSamples(reference.out)) << c.name;
  }
}

// GetImageParams is called with no Read before it, so it has to read the header itself.
TEST_F(DCTFilterTest, ImageParamsComeFromTheHeader) {
  ZT_REQUIRE_TOOL("cjpeg");
  const std::string jpeg = CJpeg({}, PNM(21, 13, 3, Samples(21, 13, 3)));
  DCTDecode decoder;
  decoder.Attach(NewSource(jpeg), true);
  int width = 0, height = 0, components = 0, bits = 0;
  unsigned long type = 0;
  decoder.GetImageParams(&width, &height, &components, &bits, &type);
  EXPECT_EQ(width, 21);
  EXPECT_EQ(height, 13);
  EXPECT_EQ(components, 3);
  EXPECT_EQ(bits, 8);
  EXPECT_EQ(type, ZtSpace::RGB);
  // Null pointers mark the values a caller does not want. Starting from -7, which no height can
  // be, shows that the 13 was really written by this call.
  int untouched = -7;
  decoder.GetImageParams(nullptr, &untouched, nullptr, nullptr, nullptr);
  EXPECT_EQ(untouched, 13);
}

// The image has 8 * 3 = 24 samples, so reads of 20 give 20, then 4, then 0: the end shows as a
// short count, not as an error.
TEST_F(DCTFilterTest, AZeroByteReadReadsTheHeaderAndTheEndGivesShortReads) {
  ZT_REQUIRE_TOOL("cjpeg");
  const std::string jpeg = CJpeg({}, PNM(8, 3, 1, Samples(8, 3, 1)));
  // Attached with false, the buffer stays the test's own, which lets it look at the position and
  // makes it responsible for the Delete at the end.
  ZtBuffer* source = NewSource(jpeg);
  DCTDecode decoder;
  decoder.Attach(source, false);
  unsigned long got = 99;
  decoder.Read(nullptr, 0, &got);
  EXPECT_EQ(got, 0u);
  // A read of no bytes still moves the source, which proves the header was taken in by it.
  EXPECT_GT(source->GetPosition(), 0);
  char rows[40];
  decoder.Read(rows, 20, &got);
  EXPECT_EQ(got, 20u);
  decoder.Read(rows, 20, &got);
  EXPECT_EQ(got, 4u);
  decoder.Read(rows, 20, &got);
  EXPECT_EQ(got, 0u);
  decoder.Detach();
  source->Delete();
}

// In a content stream the operators after an inline image share its stream, so the decoder must
// stop exactly at the end of the JPEG data. Without the inline setting it reads ahead, and the
// position ends up past them.
TEST_F(DCTFilterTest, AnInlineImageLeavesTheFollowingBytesUnread) {
  ZT_REQUIRE_TOOL("cjpeg");
  const std::string jpeg = CJpeg({}, PNM(30, 20, 3, Samples(30, 20, 3)));
  for (bool inlineData : {true, false}) {
    ZtBuffer* source = NewSource(jpeg + "\nEI Q\nBT /F1 12 Tf ET\n" + std::string(8000, '%'));
    DCTDecode decoder;
    decoder.SetInlineData(inlineData);
    decoder.Attach(source, false);
    // Asking for ten bytes more than the 1800 the image holds drives the decoder past its last row
    // to the end of the image, which is where the position is then compared.
    std::string samples(30 * 20 * 3 + 10, '\0');
    unsigned long got = 0;
    decoder.Read(samples.data(), static_cast<unsigned long>(samples.size()), &got);
    EXPECT_EQ(got, 30u * 20u * 3u);
    decoder.Detach();
    if (inlineData) {
      EXPECT_EQ(source->GetPosition(), static_cast<long>(jpeg.size()));
    } else {
      EXPECT_GT(source->GetPosition(), static_cast<long>(jpeg.size()));
    }
    source->Delete();
  }
}

TEST_F(DCTFilterTest, ADecoderReattachedMidwayReadsOnFromTheNewStream) {
  ZT_REQUIRE_TOOL("cjpeg");
  const std::string jpeg = CJpeg({}, PNM(16, 16, 1, Samples(16, 16, 1)));
  const std::string whole = DecodeDCT(jpeg);
  // The first stream holds the header and a little more; the new one the
  // rest. The first is released at the switch.
  DCTDecode decoder;
  // Inline mode keeps the source's position in step with what the decoder has used. The test
  // relies on it below, where the second stream starts at the position the first had reached.
  decoder.SetInlineData(true);
  decoder.Attach(NewSource(jpeg.substr(0, 400)), true);
  std::string decoded(16, '\0');
  // One row of 16 samples is read from the first stream, so the switch happens in the middle of
  // the image.
  decoder.Read(decoded.data(), 16, nullptr);
  ZtBuffer* rest = NewSource(jpeg);
  // The second stream is the whole file moved to where the first stopped, so the decoder gets
  // every byte once and in order. The remaining 15 rows then complete the 256 samples.
  rest->SetPosition(decoder.GetAttachedStream()->GetPosition(), kZtSeekFromStart);
  decoder.Attach(rest, true);
  std::string tail(whole.size(), '\0');
  unsigned long got = 0;
  decoder.Read(tail.data(), static_cast<unsigned long>(tail.size()), &got);
  EXPECT_EQ(decoded + tail.substr(0, got), whole);
}

// Wherever the file is cut, decoding must raise the error and not fill the missing rows with
// invented samples.
TEST_F(DCTFilterTest, TruncatedDataRaiseTheJPEGErrorAndAreNotPadded) {
  ZT_REQUIRE_TOOL("cjpeg");
  const std::string jpeg = CJpeg({}, PNM(64, 64, 3, Samples(64, 64, 3)));
  // The lengths range from a file lacking just its two byte end-of-image marker, through half a
  // file and a piece of its start, down to half a start marker and nothing at all. They are
  // written as size_t because a braced list in a range for needs one element type.
  for (size_t keep : {jpeg.size() - 2, jpeg.size() / 2, size_t{100}, size_t{1}, size_t{0}}) {
    const ZtError error = zttest::ErrorOf([&] { DecodeDCT(jpeg.substr(0, keep)); });
    EXPECT_EQ(error.GetErr(), ZtErr::FormatErr) << keep;
    EXPECT_STREQ(error.GetErrName(), "JPEG error") << keep;
  }
  const ZtError garbage = zttest::ErrorOf([&] { DecodeDCT("not a JPEG file at all"); });
  EXPECT_STREQ(garbage.GetErrName(), "JPEG error");
}

// Once a row has failed, a second read must fail in the same way and not resume from a broken
// state. Detach then clears that state, so the same object can decode another file.
TEST_F(DCTFilterTest, AfterAFailedRowEveryReadFailsAndTheEndFreesTheDecoder) {
  ZT_REQUIRE_TOOL("cjpeg");
  const std::string jpeg = CJpeg({}, PNM(64, 64, 3, Samples(64, 64, 3)));
  DCTDecode decoder;
  decoder.Attach(NewSource(jpeg.substr(0, jpeg.size() / 2)), true);
  std::string samples(64 * 64 * 3, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    // The whole image is asked for in one read, so the read is bound to reach the place where the
    // data were cut.
    EXPECT_STREQ(zttest::ErrorOf([&] { decoder.Read(samples.data(), 64 * 64 * 3, nullptr); }).GetErrName(),
                 "JPEG error")
        << attempt;
  }
  decoder.Detach();
  // Attached anew, it decodes a whole file.
  decoder.Attach(NewSource(jpeg), true);
  unsigned long got = 0;
  decoder.Read(samples.data(), 64 * 64 * 3, &got);
  EXPECT_EQ(got, 64u * 64u * 3u);
}

// The encoder is given valid dimensions first, so the absent stream is the one thing left for
// Write to object to.
TEST_F(DCTFilterTest, SetUpWithoutAStreamRaisesArgErr) {
  DCTDecode decoder;
  char byte = 0;
  EXPECT_ZT_ERROR(decoder.Read(&byte, 1, nullptr), ZtErr::ArgErr);
  DCTEncode encoder;
  encoder.Init(1, 1, 1, ZtSpace::GRAY, 90);
  EXPECT_ZT_ERROR(encoder.Write(&byte, 1, nullptr), ZtErr::ArgErr);
}

// A JPEG file with markers inserted after its start-of-image marker.
std::string WithMarkers(const std::string& jpeg, const std::vector<std::pair<int, std::string>>& markers) {
  // Each marker is 0xFF, its code, a two byte length with the high byte first, then the data. The
  // length counts its own two bytes but not the marker code: "a comment" has 9 bytes, so its
  // length is 11, written 00 0B. The data may hold at most 65533 bytes.
  std::string inserted;
  for (const auto& [code, data] : markers) {
    const size_t length = data.size() + 2;
    inserted += "\xFF"s + static_cast<char>(code) + static_cast<char>(length >> 8) + static_cast<char>(length & 0xFF) + data;
  }
  // The first two bytes are the start-of-image marker, which has to stay in front of everything
  // else.
  return jpeg.substr(0, 2) + inserted + jpeg.substr(2);
}

// Records each marker as a copy made with its explicit length, so data holding zero bytes are kept
// whole.
struct MarkerList : MarkerProcessor {
  std::vector<std::pair<int, std::string>> markers;
  void ProcessMarker(int marker, unsigned int length, const unsigned char* data) override {
    markers.emplace_back(marker, std::string(reinterpret_cast<const char*>(data), length));
  }
};

// Six markers are in the file, and the two APP15 ones must not be handed over. The rest arrive in
// file order, not sorted by code, so the APP0 that cjpeg wrote comes last, behind the inserted
// ones.
TEST_F(DCTFilterTest, EnumMarkersHandsOverCommentAndAPP0ToAPP14InFileOrder) {
  ZT_REQUIRE_TOOL("cjpeg");
  const std::string plain = CJpeg({}, PNM(16, 16, 1, Samples(16, 16, 1)));
  // The ICC data hold a zero byte, so the literal needs its s suffix: as a plain C string it would
  // end after 11 of its 13 bytes.
  const std::string jpeg = WithMarkers(plain, {{0xEF, "APP15 data"}, {0xFE, "a comment"}, {0xE2, "ICC_PROFILE\0x"s},
                                               {0xEE, "Adobe-like"}, {0xEF, "more APP15"}});
  MarkerList fresh;
  DCTDecode decoder;
  decoder.Attach(NewSource(jpeg), true);
  // This comes before any read, because markers are saved only while the header is being read.
  decoder.EnumMarkers(&fresh);
  // cjpeg's own JFIF APP0 comes first in the file.
  ASSERT_EQ(fresh.markers.size(), 4u);
  EXPECT_EQ(fresh.markers[0].first, 0xFE);
  EXPECT_EQ(fresh.markers[0].second, "a comment");
  EXPECT_EQ(fresh.markers[1].first, 0xE2);
  EXPECT_EQ(fresh.markers[1].second, "ICC_PROFILE\0x"s);
  EXPECT_EQ(fresh.markers[2].first, 0xEE);
  EXPECT_EQ(fresh.markers[3].first, 0xE0);
  // The samples still decode after the markers were read.
  std::string samples(16 * 16, '\0');
  unsigned long got = 0;
  decoder.Read(samples.data(), 256, &got);
  EXPECT_EQ(got, 256u);
}

TEST_F(DCTFilterTest, EnumMarkersAfterSetUpWithoutSavingFindsNone) {
  ZT_REQUIRE_TOOL("cjpeg");
  const std::string jpeg = WithMarkers(CJpeg({}, PNM(8, 8, 1, Samples(8, 8, 1))), {{0xFE, "c"}});
  DCTDecode decoder;
  decoder.Attach(NewSource(jpeg), true);
  // The zero byte read goes through the header without saving markers, so the later EnumMarkers
  // has nothing to hand over and must report none rather than fail.
  decoder.Read(nullptr, 0, nullptr);
  MarkerList list;
  decoder.EnumMarkers(&list);
  EXPECT_TRUE(list.markers.empty());
}

// RGB and grey files carry a JFIF marker, CMYK files an Adobe marker, and Lab files neither.
TEST_F(DCTFilterTest, EncodedImagesCarryTheMarkersOfTheirColourType) {
  ZT_REQUIRE_TOOL("djpeg");
  struct Case {
    unsigned long type;
    int components;
    bool jfif, adobe;
  };
  for (const Case& c : std::vector<Case>{{ZtSpace::RGB, 3, true, false},
                                         {ZtSpace::GRAY, 1, true, false},
                                         {ZtSpace::CMYK, 4, false, true},
                                         {ZtSpace::Lab, 3, false, false}}) {
    const std::string jpeg = EncodeDCT(24, 16, c.components, c.type, Samples(24, 16, c.components));
    const std::string report = DJpegVerbose(jpeg);
    EXPECT_EQ(report.find("JFIF APP0 marker: version 1.01, density 72x72  1") != std::string::npos, c.jfif)
        << c.components << report;
    // The check before this one looks for the exact version and density; this one makes sure that
    // no JFIF marker with other values is present where none is expected.
    EXPECT_EQ(report.find("JFIF APP0") != std::string::npos, c.jfif);
    EXPECT_EQ(report.find("Adobe APP14 marker") != std::string::npos, c.adobe) << report;
  }
}

TEST_F(DCTFilterTest, EncodedImagesDecodeCloseToTheirSamples) {
  ZT_REQUIRE_TOOL("djpeg");
  struct Case {
    unsigned long type;
    int components;
  };
  // Lab is left out: its file carries no marker, and libjpeg reads three
  // unmarked components as YCbCr and converts them to RGB.
  for (const Case& c : std::vector<Case>{{ZtSpace::RGB, 3}, {ZtSpace::GRAY, 1}, {ZtSpace::CMYK, 4}}) {
    const std::string samples = Samples(40, 24, c.components);
    const std::string jpeg = EncodeDCT(40, 24, c.components, c.type, samples);
    const std::string decoded = DecodeDCT(jpeg);
    // JPEG is lossy, so the round trip is held to a mean difference below 4 at EncodeDCT's default
    // quality of 90, not to equality.
    EXPECT_LT(zttest::MeanDifference(decoded, samples), 4.0) << c.components;
    // And libjpeg's own decoder reads the grey and RGB files to the same samples.
    if (c.components != 4) {
      // The grey and RGB forms of PNM hold one or three samples a pixel, so the four component
      // CMYK image is checked against its source alone.
      const zttest::ToolResult reference = RunTool({"djpeg", "-pnm"}, jpeg, 60);
      EXPECT_TRUE(PNMSamples(reference.out) == decoded);
    }
  }
}

TEST_F(DCTFilterTest, AnEncoderEndedInAChainCompletesItsDataFirst) {
  // DCT beneath Flate, as a stream with both filters is written: the JPEG
  // data must be whole before the Flate data end.
  ZtBuffer* out = new ZtBuffer;
  // The encoder writes into flate, which writes into out. The encoder owns flate, but flate does
  // not own out, so the finished bytes can still be read after Detach.
  FlateEncode* flate = new FlateEncode;
  flate->Attach(out, false);
  DCTEncode encoder;
  encoder.Init(16, 8, 1, ZtSpace::GRAY, 75);
  encoder.Attach(flate, true);
  const std::string samples = Samples(16, 8, 1);
  encoder.Write(samples.data(), static_cast<unsigned long>(samples.size()), nullptr);
  // End has to come before Detach: the JPEG data must be completed while the Flate encoder beneath
  // can still take them.
  encoder.End();
  encoder.Detach();
  FlateDecode* inflater = new FlateDecode;
  // The reading chain mirrors the writing one, and each decoder owns the stream below it; out
  // alone needs its own Delete.
  inflater->Attach(NewSource(zttest::Contents(*out)), true);
  DCTDecode decoder;
  decoder.Attach(inflater, true);
  std::string decoded(samples.size(), '\0');
  unsigned long got = 0;
  decoder.Read(decoded.data(), static_cast<unsigned long>(decoded.size()), &got);
  EXPECT_EQ(got, samples.size());
  out->Delete();
}

// Three of the eight rows are written. Write accepts them, as a caller may send rows in pieces, so
// the shortage can be noticed only when End is called.
TEST_F(DCTFilterTest, TooFewRowsOrAFailingStreamRaiseTheJPEGErrorAtTheEnd) {
  DCTEncode encoder;
  encoder.Init(8, 8, 1, ZtSpace::GRAY, 90);
  encoder.Attach(new ZtBuffer, true);
  encoder.Write(std::string(8 * 3, 'x').data(), 24, nullptr);
  EXPECT_STREQ(zttest::ErrorOf([&] { encoder.End(); }).GetErrName(), "JPEG error");
  // A destination that refuses every byte.
  DCTEncode refused;
  refused.Init(8, 8, 1, ZtSpace::GRAY, 90);
  ZtBuffer* readOnly = new ZtBuffer("", 0);
  refused.Attach(readOnly, true);
  // Whether the refused bytes are noticed in Write or in End depends on when the encoder passes
  // its output on, so both calls stand inside the checked block.
  const ZtError error = zttest::ErrorOf([&] {
    refused.Write(std::string(64, 'x').data(), 64, nullptr);
    refused.End();
  });
  EXPECT_STREQ(error.GetErrName(), "JPEG error");
}

}  // namespace pdffilterdct_test
