// The JPEG 2000 filters, checked against OpenJPEG's own tools: opj_compress
// makes JP2 files of 8, 12 and 16 bits from PNM files, opj_decompress reads
// every file we write.

#include "ZtPDF/JPXDecode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "support/ZtDocWriterTestKit.h"
#include "support/ZtPDFFilterTestKit.h"
#include "support/ZtStreamTestKit.h"

using namespace std::string_literals;

namespace jpxdecode_test {
using zttest::NewSource;
using zttest::RunTool;

// Samples of one component of a smooth image, below 2^bits.
std::vector<unsigned> ComponentSamples(int width, int height, int components, int bits) {
  // Components are interleaved pixel by pixel, row after row, and values wrap at 2^bits. With 8
  // bits, x = 1, y = 2 and c = 1 give 37 + 22 + 1000 + 2 = 1061, which wraps to 37.
  const unsigned max = (1u << bits) - 1u;
  std::vector<unsigned> samples;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < components; ++c)
        samples.push_back(static_cast<unsigned>((x * 37 + y * 11 + c * 1000 + x * y) % (max + 1)));
  return samples;
}

// A file opj_compress writes (losslessly, its default) from a PNM file.
std::string OpjCompress(const std::string& pnm, int components, const std::string& extension) {
  zttest::TempFolder folder;
  // The tool chooses its formats by file extension: pgm for one component, ppm for three, and the
  // caller's extension for the output.
  const std::string in = folder.WriteFile(components == 1 ? "in.pgm" : "in.ppm", pnm);
  const std::string out = folder.Path("out." + extension);
  const zttest::ToolResult result = RunTool({"opj_compress", "-i", in, "-o", out}, std::string(), 120);
  // A fatal assertion is not possible in a function that returns a value, so a failed run is
  // reported and the function goes on.
  EXPECT_EQ(result.exitCode, 0) << result.out;
  return zttest::ReadFile(out);
}

std::string Decode(const std::string& file) {
  // Each call uses a new decoder, so no state carries over from one file to the next.
  JPXDecode decoder;
  return zttest::DecodeAll(decoder, file, 777);
}

std::string Encode(int width, int height, int components, unsigned long type, const std::string& samples) {
  JPXEncode encoder;
  // The encoders in these tests all use 90 here, so the limits on file size and sample difference
  // below apply to that setting.
  encoder.Init(width, height, components, type, 90);
  return zttest::EncodeAll(encoder, samples);
}

// Smooth 8-bit samples, which a lossy coder keeps close.
std::string EightBitSamples(int width, int height, int components) {
  // Values wrap at 256. In a 48 x 40 image the first component reaches only 94 + 117 = 211, but
  // the fourth reaches 331, which becomes 75.
  std::string bytes;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < components; ++c) bytes += static_cast<char>((x * 2 + y * 3 + c * 40) & 0xFF);
  return bytes;
}

// The enumerated colour space of a JP2 file's first 'colr' box of method 1,
// found by its bytes; -1 when there is none.
long EnumeratedColourSpace(const std::string& file) {
  const size_t at = file.find("colr");
  // The search result must be tested first, because adding 11 to npos would wrap to a small number
  // and pass the size check. After the four letters come the method, two further bytes and then
  // the four-byte number, so the last byte read is at + 10.
  if (at == std::string::npos || at + 11 > file.size() || file[at + 4] != 1) return -1;
  long value = 0;
  // The number is stored most significant byte first. The cast keeps a byte above 127 from
  // becoming negative and setting all higher bits.
  for (int i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(file[at + 7 + i]);
  return value;
}

class JPXFilterTest : public zttest::QuietTest {};

TEST_F(JPXFilterTest, DecodesOpjCompressFilesToTheirSamples) {
  ZT_REQUIRE_TOOL("opj_compress");
  struct Case {
    int components, bits;
    std::string extension;
  };
  // The j2k row is a bare code stream without the JP2 boxes; three components must still be
  // reported as RGB.
  for (const Case& c : std::vector<Case>{{1, 8, "jp2"},
                                         {3, 8, "jp2"},
                                         {1, 12, "jp2"},
                                         {3, 12, "j2k"},
                                         {1, 16, "jp2"},
                                         {3, 16, "jp2"}}) {
    const int width = 67, height = 33;
    const std::vector<unsigned> samples = ComponentSamples(width, height, c.components, c.bits);
    const std::string file = OpjCompress(zttest::PNMFile(width, height, c.components, c.bits, samples), c.components, c.extension);
    // The target, from the format's definition: 16 bits as two bytes, most
    // significant first; 8 bits as they are; any other precision p scaled to
    // 8 bits, v x 255 / (2^p - 1) rounded to the nearest.
    std::string expected;
    const double max = std::ldexp(1.0, c.bits) - 1.0;
    for (unsigned v : samples) {
      // A 16-bit sample of 6906 (0x1AFA) becomes the bytes 1A FA.
      if (c.bits == 16) {
        expected += static_cast<char>(v >> 8);
        expected += static_cast<char>(v & 0xFF);
      } else if (c.bits == 8) {
        expected += static_cast<char>(v);
      } else {
        // For 12 bits a sample of 2048 gives 2048 x 255 / 4095 = 127.53, which rounds to 128.
        expected += static_cast<char>(static_cast<int>(std::floor(v * 255.0 / max + 0.5)));
      }
    }
    const std::string decoded = Decode(file);
    EXPECT_EQ(decoded.size(), expected.size()) << c.components << "x" << c.bits;
    // Comparing inside EXPECT_TRUE keeps a failure from printing both binary strings; the size
    // check above gives the first hint instead.
    EXPECT_TRUE(decoded == expected) << c.components << "x" << c.bits << " " << c.extension;

    // A second decoder is asked for the parameters before anything has been read from it.
    JPXDecode decoder;
    decoder.Attach(NewSource(file), true);
    int w = 0, h = 0, n = 0, bits = 0;
    unsigned long type = 0;
    decoder.GetImageParams(&w, &h, &n, &bits, &type);
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    EXPECT_EQ(n, c.components);
    // The depth describes the decoded bytes, not the file: 12-bit images are delivered scaled and
    // so report 8.
    EXPECT_EQ(bits, c.bits == 16 ? 16 : 8);
    EXPECT_EQ(type, c.components == 1 ? ZtSpace::GRAY : ZtSpace::RGB) << c.components << "x" << c.bits;
  }
}

TEST_F(JPXFilterTest, WritesJP2FilesOfTheFourColourTypesThatOpenJPEGReads) {
  ZT_REQUIRE_TOOL("opj_decompress");
  struct Case {
    unsigned long type;
    int components;
    // The number the JP2 colour box must hold for this type.
    long enumeratedSpace;
  };
  for (const Case& c : std::vector<Case>{{ZtSpace::RGB, 3, 16}, {ZtSpace::GRAY, 1, 17}, {ZtSpace::Lab, 3, 14},
                                         {ZtSpace::CMYK, 4, 12}}) {
    const int width = 48, height = 40;
    const std::string samples = EightBitSamples(width, height, c.components);
    // Three components make 5760 samples, so the file may have at most 576 + 400 = 976 bytes; the
    // fixed part leaves room for headers that do not shrink with the image.
    const std::string file = Encode(width, height, c.components, c.type, samples);
    // The first four bytes are the length of the signature box, so the comparison starts at its
    // type.
    EXPECT_EQ(file.substr(4, 8), "jP  \r\n\x87\n"s);
    EXPECT_EQ(EnumeratedColourSpace(file), c.enumeratedSpace);
    // Rate 0.1: about a tenth of the samples' size.
    EXPECT_LE(file.size(), samples.size() / 10 + 400) << c.components;

    zttest::TempFolder folder;
    const std::string in = folder.WriteFile("image.jp2", file);
    const zttest::ToolResult result =
        RunTool({"opj_decompress", "-i", in, "-o", folder.Path("out.raw")}, std::string(), 120);
    EXPECT_EQ(result.exitCode, 0) << c.components << result.out;
    // (It converts CMYK and Lab to RGB on the way.)
    EXPECT_GE(zttest::ReadFile(folder.Path("out.raw")).size(), static_cast<size_t>(width * height)) << c.components;

    JPXDecode decoder;
    decoder.Attach(NewSource(file), true);
    int w = 0, h = 0, n = 0, bits = 0;
    unsigned long type = 0;
    decoder.GetImageParams(&w, &h, &n, &bits, &type);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(n, c.components);
    EXPECT_EQ(bits, 8);
    // The buffer is five bytes too long on purpose: the count returned must stop at the end of the
    // image. The read also follows GetImageParams on the same decoder, which must not use up
    // samples.
    std::string decoded(samples.size() + 5, '\0');
    unsigned long got = 0;
    decoder.Read(decoded.data(), static_cast<unsigned long>(decoded.size()), &got);
    // Fatal, because the comparison below needs two strings of equal length.
    ASSERT_EQ(got, samples.size());
    EXPECT_LT(zttest::MeanDifference(decoded.substr(0, got), samples), 6.0) << c.components;
  }
}

TEST_F(JPXFilterTest, ImagesSmallerThanTheResolutionLevelsEncode) {
  // The smallest image is 1 x 2 pixels. Only the decoded size is compared, as the coding is lossy.
  for (int size : {1, 2, 7, 31}) {
    const std::string samples = EightBitSamples(size, size + 1, 3);
    const std::string decoded = Decode(Encode(size, size + 1, 3, ZtSpace::RGB, samples));
    EXPECT_EQ(decoded.size(), samples.size()) << size;
  }
}

TEST_F(JPXFilterTest, ASecondWholeImageReplacesTheFirst) {
  // The encoder gets 128 samples for an image of 64: a flat one, followed by a gradient that
  // cannot be mistaken for it.
  const std::string first(8 * 8, '\x10');
  const std::string second = EightBitSamples(8, 8, 1);
  JPXEncode encoder;
  encoder.Init(8, 8, 1, ZtSpace::GRAY, 90);
  const std::string file = zttest::EncodeAll(encoder, first + second);
  EXPECT_NE(Decode(file), first);
}

TEST_F(JPXFilterTest, GetImageParamsLeavesSkippedValuesUntouched) {
  const std::string file = Encode(5, 4, 1, ZtSpace::GRAY, std::string(20, '\x40'));
  JPXDecode decoder;
  decoder.Attach(NewSource(file), true);
  // The -1 values show which variables a call has written. Null pointers are skipped, and a second
  // call on the same decoder can fetch the rest.
  int width = -1, height = -1, components = -1, bits = -1;
  decoder.GetImageParams(nullptr, &height, nullptr, nullptr, nullptr);
  EXPECT_EQ(height, 4);
  EXPECT_EQ(width, -1);
  decoder.GetImageParams(&width, nullptr, &components, &bits, nullptr);
  EXPECT_EQ(width, 5);
  EXPECT_EQ(components, 1);
  EXPECT_EQ(bits, 8);
}

TEST_F(JPXFilterTest, BadInputRaisesClearErrors) {
  const std::string good = Encode(16, 16, 3, ZtSpace::RGB, EightBitSamples(16, 16, 3));
  struct Case {
    std::string name;
    std::string bytes;
    unsigned long code;
  };
  // Our file's code stream with a size header that declares an image of
  // (2^32 - 1) x (2^32 - 1) samples in one tile: OpenJPEG takes the header,
  // no sample buffer holds the image.
  std::string huge = good.substr(good.find("\xFF\x4F\xFF\x51"s));
  // Offsets count from the start of the code stream: 8 and 12 hold the image's width and height,
  // 24 and 28 those of a tile. Each replacement has the length of the field, so nothing behind it
  // moves.
  for (size_t field : {8u, 12u, 24u, 28u}) huge.replace(field, 4, "\xFF\xFF\xFF\xFF"s);
  // The error tells two situations apart: data that does not begin like a JP2 file or a code
  // stream gives GeneralErr, while data that begins correctly but cannot be decoded gives ArgErr.
  const std::vector<Case> cases = {
      {"empty", "", ZtErr::GeneralErr},
      {"PNG", "\x89PNG\r\n\x1A\n"s + std::string(100, '\0'), ZtErr::GeneralErr},
      {"JPEG", "\xFF\xD8\xFF\xE0"s + std::string(100, '\0'), ZtErr::GeneralErr},
      {"JP2 signature only", good.substr(0, 12), ZtErr::ArgErr},
      {"JP2 cut in half", good.substr(0, good.size() / 2), ZtErr::ArgErr},
      {"code stream start only", "\xFF\x4F\xFF\x51"s, ZtErr::ArgErr},
      {"huge code stream", huge, ZtErr::ArgErr},
  };
  for (const Case& c : cases) {
    EXPECT_ZT_ERROR(Decode(c.bytes), c.code) << c.name;
  }
}

TEST_F(JPXFilterTest, MisuseRaisesArgErr) {
  JPXDecode decoder;
  char byte = 0;
  // Without an attached source both calls must fail, even the one that asks for no value at all.
  EXPECT_ZT_ERROR(decoder.Read(&byte, 1, nullptr), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(decoder.GetImageParams(nullptr, nullptr, nullptr, nullptr, nullptr), ZtErr::ArgErr);
  struct Case {
    unsigned long type;
    int components, width, height;
  };
  // In turn: a type that cannot be written, a multicolour space of five components, a component
  // count that does not fit the type, a width of zero and a negative height.
  for (const Case& c : std::vector<Case>{{ZtSpace::XYZ, 3, 4, 4},
                                         {ZtColorType::Dim2MultiColorSpace(5), 5, 4, 4},
                                         {ZtSpace::RGB, 1, 4, 4},
                                         {ZtSpace::GRAY, 1, 0, 4},
                                         {ZtSpace::GRAY, 1, 4, -1}}) {
    JPXEncode encoder;
    // Init takes the unusable values without raising an error; it appears with the first Write.
    encoder.Init(c.width, c.height, c.components, c.type, 90);
    // A target is attached so that the error can only come from the parameters. The encoder after
    // the loop is the reverse: its parameters are valid and only the target is missing.
    encoder.Attach(new ZtBuffer, true);
    EXPECT_ZT_ERROR(encoder.Write(&byte, 1, nullptr), ZtErr::ArgErr) << c.components;
  }
  JPXEncode unattached;
  unattached.Init(4, 4, 1, ZtSpace::GRAY, 90);
  EXPECT_ZT_ERROR(unattached.Write(&byte, 1, nullptr), ZtErr::ArgErr);
}

TEST_F(JPXFilterTest, AnEncoderAnswersAsAPlainFilter) {
  JPXEncode encoder;
  // The encoder has no type name of its own and answers with that of the filter base, whereas the
  // decoder can be recognised by name and by cast.
  EXPECT_STREQ(encoder.GetTypeName(), "ZtFilter");
  JPXDecode decoder;
  EXPECT_STREQ(decoder.GetTypeName(), "JPXDecode");
  EXPECT_EQ(ZtCastTo<JPXDecode>(&decoder), &decoder);
}

}  // namespace jpxdecode_test
