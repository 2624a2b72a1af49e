/*
 * Builds small TIFF files with libtiff, reads them through the TIFF module and compares the
 * samples with values worked out in the tests; in the other direction, files the module writes are
 * read back with libtiff. A TiffSpec describes a file, the fixture writes it to a temporary
 * folder, and helpers turn an image's samples into vectors. The expected values follow one form in
 * memory: gray with 0 as white, a and b offset by half the range, inks past the fourth
 * complemented, extra samples gone. Strip calls belong between BeginRead and EndRead, or
 * BeginWrite and EndWrite. Tests that touch the module registry or libtiff's process-wide handlers
 * undo that at their end.
 */
#include "ZtPixMap/ZtPixMapTiff.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtData/ZtDataBase.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtPixMap/ZtPhotoShopImageResource.h"
#include "ZtTools/ZtModuleMgr.h"
#include "support/ZtTestKit.h"
#include "support/ZtTiffTestKit.h"

namespace ztpixmaptiff_test {

using Bytes = std::vector<unsigned char>;
using Words = std::vector<unsigned short>;

ZtFileSpec Spec(const std::string& path) {
  return ZtFileSpec(ZtString(path.c_str()));
}

// Counts samples and takes each as one byte, so the image must be in kFormat8. An image without
// data gives an empty vector.
Bytes Bytes8(const ZtPixMap& map) {
  const unsigned long n = map.GetWidth() * map.GetHeight() * map.GetChannels();
  const auto* data = static_cast<const unsigned char*>(map.GetPixMapData());
  return data ? Bytes(data, data + n) : Bytes();
}

// The 16-bit counterpart: the image must be in kFormat16, since on an 8-bit image it would read
// twice the length of the data.
Words Words16(const ZtPixMap& map) {
  const unsigned long n = map.GetWidth() * map.GetHeight() * map.GetChannels();
  const auto* data = static_cast<const unsigned short*>(map.GetPixMapData());
  return data ? Words(data, data + n) : Words();
}

// Copies with memcpy because a byte vector may not simply be read through a pointer to shorts. The
// words come out in machine order, and an odd last byte is dropped.
Words AsWords(const std::vector<unsigned char>& bytes) {
  Words words(bytes.size() / 2);
  std::memcpy(words.data(), bytes.data(), words.size() * 2);
  return words;
}

// The first `keep` samples of every pixel of a file's interleaved samples.
Bytes KeepSamples(const zttest::TiffSpec& spec, unsigned keep) {
  // With 16-bit RGBA and keep = 3 a pixel takes 8 bytes, of which the first 6 are copied. The
  // samples must fill whole bytes, and the spec's data must be interleaved even when the file
  // stores separate planes.
  const size_t bps = zttest::TiffSampleBytes(spec);
  Bytes out;
  for (size_t p = 0; p < static_cast<size_t>(spec.width) * spec.height; ++p) {
    const unsigned char* pixel = spec.data.data() + p * spec.samples * bps;
    out.insert(out.end(), pixel, pixel + keep * bps);
  }
  return out;
}

// How many descriptors of this process point at the file.
int OpenDescriptors(const std::string& path) {
  int n = 0;
  // The links in /proc/self/fd show resolved paths, so the path is resolved too before the
  // comparison.
  const auto target = std::filesystem::weakly_canonical(path);
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    // The error code overload matters: a descriptor that can no longer be read gives an empty
    // path, which does not match, and not an exception.
    if (std::filesystem::read_symlink(entry.path(), ec) == target) ++n;
  }
  return n;
}

class ZtPixMapTiffTest : public zttest::QuietTest {
 protected:
  // A failed write is reported but does not end the test, as a function with a return value cannot
  // use ASSERT; the test then goes on with the path.
  std::string Write(const std::string& name, const zttest::TiffSpec& spec) {
    const std::string path = folder.Path(name);
    EXPECT_TRUE(zttest::WriteTiff(path, spec)) << name;
    return path;
  }
  zttest::TempFolder folder;
};

// --- Registration -------------------------------------------------------------------------

std::vector<std::string> gRegistered;
// Registration takes a plain function pointer, so the calls are recorded in a global list and not
// in the fixture. The class must bring a create function and no destroy function.
void Recorder(void* (*create)(long), void (*destroy)(void*), const char* name, const char* category) {
  EXPECT_NE(create, nullptr);
  EXPECT_EQ(destroy, nullptr);
  gRegistered.push_back(std::string(name) + "/" + category);
}

TEST_F(ZtPixMapTiffTest, RegistersUnderItsNameAndIsMadeForTiffFiles) {
  // The list outlives a single run of the test, so it is emptied first.
  gRegistered.clear();
  // A null callback must be accepted and do nothing: after both calls the list holds one entry.
  ZtPixMapTiff::RegisterModule(nullptr);
  ZtPixMapTiff::RegisterModule(&Recorder);
  EXPECT_EQ(gRegistered, std::vector<std::string>{"PixMapTiff/ZtPixMap"});

  ZtPixMapTiff::RegisterModule(&ZtModuleMgr::RegisterObjectFunc);
  // No file of this name was written, so the class has to be chosen without looking at any
  // content.
  ZtPixMap* map = ZtPixMap::New(Spec(folder.Path("image.tif")));
  ASSERT_NE(map, nullptr);
  EXPECT_STREQ(map->GetTypeName(), "ZtPixMapTiff");
  EXPECT_NE(ZtCastTo<ZtPixMapTiff>(map), nullptr);
  EXPECT_EQ(map->GetCompression(), COMPRESSION_LZW);
  map->Delete();
  // Takes the class out of the shared manager again, so the registration does not reach tests that
  // run later in the same process.
  ZtModuleMgr::Instance()->UnregisterObj("PixMapTiff");
}

// --- Gray -------------------------------------------------------------------------------------

struct GrayCase {
  uint16_t bits;
  uint16_t photometric;
};

class ZtPixMapTiffGrayTest : public ZtPixMapTiffTest, public ::testing::WithParamInterface<GrayCase> {};

// Plain gray has 0 = white: BlackIsZero files are complemented, WhiteIsZero
// files are read as they stand; written back, the file says WhiteIsZero and
// holds the plain samples.
TEST_P(ZtPixMapTiffGrayTest, ReadsAsPlainGrayAndWritesWhiteIsZero) {
  const GrayCase c = GetParam();
  zttest::TiffSpec spec;
  spec.width = 5;
  spec.height = 2;
  spec.photometric = c.photometric;
  spec.bits = c.bits;
  spec.samples = 1;
  zttest::FillTiffPattern(spec);
  const std::string in = Write("gray.tif", spec);

  ZtPixMapTiff map;
  map.ReadFile(Spec(in));
  ASSERT_EQ(map.GetType(), ZtSpace::GRAY);
  ASSERT_EQ(map.GetChannels(), 1u);
  const bool complement = c.photometric == PHOTOMETRIC_MINISBLACK;
  const unsigned max = c.bits == 16 ? 0xFFFF : 0xFF;
  std::vector<unsigned> plain;
  for (uint32_t y = 0; y < spec.height; ++y)
    for (uint32_t x = 0; x < spec.width; ++x) {
      const unsigned v = zttest::TiffSample(spec, spec.data, x, y, 0);
      // An 8-bit 10 in a BlackIsZero file is expected as 245, in a WhiteIsZero file as 10. With 16
      // bits the complement is taken from 0xFFFF.
      plain.push_back(complement ? max - v : v);
    }
  if (c.bits == 16) {
    ASSERT_EQ(map.GetPixMapFormat(), ZtPixMap::kFormat16);
    EXPECT_EQ(Words16(map), Words(plain.begin(), plain.end()));
  } else {
    ASSERT_EQ(map.GetPixMapFormat(), ZtPixMap::kFormat8);
    EXPECT_EQ(Bytes8(map), Bytes(plain.begin(), plain.end()));
  }

  const std::string out = folder.Path("out.tif");
  map.WriteFile(Spec(out));
  const zttest::TiffRead back = zttest::ReadTiff(out);
  // Whatever the source said, the output is WhiteIsZero. The plain samples then go into the file
  // as they are, which the comparison with plain below confirms.
  EXPECT_EQ(back.photometric, PHOTOMETRIC_MINISWHITE);
  EXPECT_EQ(back.bits, c.bits);
  if (c.bits == 16) {
    EXPECT_EQ(AsWords(back.data), Words(plain.begin(), plain.end()));
  } else {
    EXPECT_EQ(back.data, Bytes(plain.begin(), plain.end()));
  }
  // The image stays in its plain format after writing.
  EXPECT_EQ(map.GetPixMapFormat(), c.bits == 16 ? ZtPixMap::kFormat16 : ZtPixMap::kFormat8);
}

INSTANTIATE_TEST_SUITE_P(Depths, ZtPixMapTiffGrayTest,
                         ::testing::Values(GrayCase{8, PHOTOMETRIC_MINISBLACK},
                                           GrayCase{8, PHOTOMETRIC_MINISWHITE},
                                           GrayCase{16, PHOTOMETRIC_MINISBLACK},
                                           GrayCase{16, PHOTOMETRIC_MINISWHITE}));

TEST_F(ZtPixMapTiffTest, WhiteIsZeroTwinReadsLikeBlackIsZero) {
  zttest::TiffSpec black;
  black.width = 3;
  black.height = 1;
  black.photometric = PHOTOMETRIC_MINISBLACK;
  black.samples = 1;
  black.data = {0, 100, 255};
  zttest::TiffSpec white = black;
  white.photometric = PHOTOMETRIC_MINISWHITE;
  white.data = {255, 155, 0};
  ZtPixMapTiff a;
  a.ReadFile(Spec(Write("black.tif", black)));
  ZtPixMapTiff b;
  b.ReadFile(Spec(Write("white.tif", white)));
  // The literal values are checked as well as the equality, since two readings that are wrong in
  // the same way would still be equal.
  EXPECT_EQ(Bytes8(a), (Bytes{255, 155, 0}));
  EXPECT_EQ(Bytes8(a), Bytes8(b));
}

// --- Lab and separations ----------------------------------------------------------------------

TEST_F(ZtPixMapTiffTest, SixteenBitLabOffsetsAAndBBothWays) {
  zttest::TiffSpec spec;
  spec.width = 2;
  spec.height = 1;
  spec.photometric = PHOTOMETRIC_CIELAB;
  spec.bits = 16;
  spec.samples = 3;
  const Words file = {0xC000, 0x0000, 0x0000, 0x1234, 0xFF00, 0x0100};  // a, b signed
  spec.data.resize(file.size() * 2);
  std::memcpy(spec.data.data(), file.data(), spec.data.size());
  ZtPixMapTiff map;
  map.ReadFile(Spec(Write("lab16.tif", spec)));
  ASSERT_EQ(map.GetType(), ZtSpace::Lab);
  // Adding 0x8000 modulo 0x10000 turns the signed a and b into offset values: 0 becomes 0x8000,
  // 0xFF00 (-256) becomes 0x7F00 and 0x0100 becomes 0x8100. L, the first of each three, stays as
  // it is.
  EXPECT_EQ(Words16(map), (Words{0xC000, 0x8000, 0x8000, 0x1234, 0x7F00, 0x8100}));
  // The default passed in is true, so the result false shows that the option is present and set to
  // false.
  EXPECT_EQ(map.Options().GetBoolean("SupportsStreaming", true), false);

  const std::string out = folder.Path("out.tif");
  map.WriteFile(Spec(out));
  const zttest::TiffRead back = zttest::ReadTiff(out);
  EXPECT_EQ(back.photometric, PHOTOMETRIC_CIELAB);
  // Writing must take the offset off again, so the words in the file are the signed ones that went
  // in.
  EXPECT_EQ(AsWords(back.data), file);
}

// One separation file: its samples per pixel, its bit depth and the colour type it must read as.
struct InkCase {
  uint16_t samples;
  uint16_t bits;
  unsigned long type;
};

class ZtPixMapTiffInkTest : public ZtPixMapTiffTest, public ::testing::WithParamInterface<InkCase> {};

// Samples 5, 6, ... of a separation are complemented on reading and on
// writing; the four of CMYK never.
TEST_P(ZtPixMapTiffInkTest, InksPastTheFourthAreComplementedBothWays) {
  const InkCase c = GetParam();
  zttest::TiffSpec spec;
  spec.width = 3;
  spec.height = 2;
  spec.photometric = PHOTOMETRIC_SEPARATED;
  spec.samples = c.samples;
  spec.bits = c.bits;
  zttest::FillTiffPattern(spec);
  ZtPixMapTiff map;
  map.ReadFile(Spec(Write("inks.tif", spec)));
  ASSERT_EQ(map.GetType(), c.type);
  const unsigned max = c.bits == 16 ? 0xFFFF : 0xFF;
  std::vector<unsigned> plain;
  for (uint32_t y = 0; y < spec.height; ++y)
    for (uint32_t x = 0; x < spec.width; ++x)
      for (unsigned s = 0; s < c.samples; ++s) {
        const unsigned v = zttest::TiffSample(spec, spec.data, x, y, s);
        // s counts from 0, so s >= 4 means the fifth ink onwards. In a six-ink 8-bit pixel 1 2 3 4
        // 5 6 the last two become 250 and 249; with three or four inks nothing changes.
        plain.push_back(s >= 4 ? max - v : v);
      }
  if (c.bits == 16) {
    EXPECT_EQ(Words16(map), Words(plain.begin(), plain.end()));
  } else {
    EXPECT_EQ(Bytes8(map), Bytes(plain.begin(), plain.end()));
  }
  const std::string out = folder.Path("out.tif");
  map.WriteFile(Spec(out));
  const zttest::TiffRead back = zttest::ReadTiff(out);
  EXPECT_EQ(back.photometric, PHOTOMETRIC_SEPARATED);
  EXPECT_EQ(back.samples, c.samples);
  // The complement undoes itself when applied a second time, so after reading and writing the file
  // must hold the bytes it started with.
  EXPECT_EQ(back.data, spec.data);
}

INSTANTIATE_TEST_SUITE_P(Inks, ZtPixMapTiffInkTest,
                         ::testing::Values(InkCase{4, 8, ZtSpace::CMYK}, InkCase{4, 16, ZtSpace::CMYK},
                                           InkCase{3, 8, ZtSpace::CMY}, InkCase{3, 16, ZtSpace::CMY},
                                           InkCase{6, 8, ZtColorType::Dim2InkSpace(6)},
                                           InkCase{6, 16, ZtColorType::Dim2InkSpace(6)}));

// --- Extra samples, planes, tiles and orientation ----------------------------------------------

struct LayoutCase {
  const char* name;
  uint16_t photometric;
  uint16_t bits;
  // Includes the extra samples: rgba8 has 4 samples of which 1 is extra, leaving 3 colours.
  uint16_t samples;
  uint16_t extra;
  uint16_t planar;
  // 0 stands for a file in strips; any other value is the side of a square tile.
  uint32_t tileSize;
  unsigned long type;
};

class ZtPixMapTiffLayoutTest : public ZtPixMapTiffTest, public ::testing::WithParamInterface<LayoutCase> {};

// Every layout reads to the colour samples of the file, the extra samples
// dropped (never premultiplied into the colours).
TEST_P(ZtPixMapTiffLayoutTest, ReadsTheColourSamples) {
  const LayoutCase c = GetParam();
  zttest::TiffSpec spec;
  spec.width = 37;  // not a multiple of the tile size: partial tiles
  // 21 rows are no multiple of the tile size or of the 4 rows per strip. With 16 x 16 tiles the
  // image needs 3 x 2 of them, and in strips the last one holds a single row.
  spec.height = 21;
  spec.photometric = c.photometric;
  spec.bits = c.bits;
  spec.samples = c.samples;
  spec.extraSamples = c.extra;
  spec.planar = c.planar;
  spec.tileSize = c.tileSize;
  spec.rowsPerStrip = 4;
  zttest::FillTiffPattern(spec);
  ZtPixMapTiff map;
  map.ReadFile(Spec(Write(std::string(c.name) + ".tif", spec)));
  ASSERT_EQ(map.GetType(), c.type);
  // The channel count is derived from the expected type and not from the file, so an extra sample
  // that was kept would show here.
  const unsigned channels = static_cast<unsigned>(ZtColorType::GetDim(c.type));
  ASSERT_EQ(map.GetChannels(), channels);
  Bytes expected = KeepSamples(spec, channels);
  if (c.photometric == PHOTOMETRIC_CIELAB) {
    // Flipping the top bit is the same as adding 128 modulo 256: a signed -16 (0xF0) becomes 0x70.
    // This holds for samples of one byte, which the Lab case in the table has.
    for (size_t i = 0; i < expected.size() / 3; ++i) {
      expected[3 * i + 1] ^= 0x80;
      expected[3 * i + 2] ^= 0x80;
    }
  }
  // 16-bit images are compared as bytes too, so one expected vector serves both depths; the words
  // are copied out in machine order.
  const Bytes got = c.bits == 16 ? [&] {
    const Words w = Words16(map);
    Bytes b(w.size() * 2);
    std::memcpy(b.data(), w.data(), b.size());
    return b;
  }()
                                 : Bytes8(map);
  EXPECT_EQ(got, expected);
  // For tiles the option must be absent altogether. For strips it must exist, whatever its value,
  // since a type such as Lab sets it to false.
  if (c.tileSize > 0) {
    EXPECT_FALSE(map.Options().Exists("SupportsStreaming"));
  } else {
    EXPECT_TRUE(map.Options().Exists("SupportsStreaming"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ZtPixMapTiffLayoutTest,
    ::testing::Values(
        LayoutCase{"rgba8", PHOTOMETRIC_RGB, 8, 4, 1, PLANARCONFIG_CONTIG, 0, ZtSpace::RGB},
        LayoutCase{"rgba16", PHOTOMETRIC_RGB, 16, 4, 1, PLANARCONFIG_CONTIG, 0, ZtSpace::RGB},
        LayoutCase{"rgb16tiled", PHOTOMETRIC_RGB, 16, 3, 0, PLANARCONFIG_CONTIG, 16, ZtSpace::RGB},
        LayoutCase{"rgb16separate", PHOTOMETRIC_RGB, 16, 3, 0, PLANARCONFIG_SEPARATE, 0, ZtSpace::RGB},
        LayoutCase{"rgba16separatetiled", PHOTOMETRIC_RGB, 16, 4, 1, PLANARCONFIG_SEPARATE, 16, ZtSpace::RGB},
        LayoutCase{"cmyka8", PHOTOMETRIC_SEPARATED, 8, 5, 1, PLANARCONFIG_CONTIG, 0, ZtSpace::CMYK},
        LayoutCase{"cmyk8separate", PHOTOMETRIC_SEPARATED, 8, 4, 0, PLANARCONFIG_SEPARATE, 0, ZtSpace::CMYK},
        LayoutCase{"cmyk8tiled", PHOTOMETRIC_SEPARATED, 8, 4, 0, PLANARCONFIG_CONTIG, 16, ZtSpace::CMYK},
        LayoutCase{"laba8", PHOTOMETRIC_CIELAB, 8, 4, 1, PLANARCONFIG_CONTIG, 0, ZtSpace::Lab},
        LayoutCase{"graya16", PHOTOMETRIC_MINISWHITE, 16, 2, 1, PLANARCONFIG_CONTIG, 0, ZtSpace::GRAY}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST_F(ZtPixMapTiffTest, SemiTransparentPixelKeepsItsColour) {
  zttest::TiffSpec spec;
  spec.width = 1;
  spec.height = 1;
  spec.samples = 4;
  spec.extraSamples = 1;
  spec.data = {200, 100, 50, 128};
  ZtPixMapTiff map;
  map.ReadFile(Spec(Write("alpha.tif", spec)));
  // Colours multiplied by the alpha of 128 would come out near 100, 50 and 25.
  EXPECT_EQ(Bytes8(map), (Bytes{200, 100, 50}));
}

// The bit depth selects which of two readers is tested, as each has to do the turning itself.
struct OrientationCase {
  uint16_t orientation;
  uint16_t bits;  // 8: libtiff's RGBA reader, 16: the N-channel reader
};

class ZtPixMapTiffOrientationTest : public ZtPixMapTiffTest,
                                    public ::testing::WithParamInterface<OrientationCase> {};

// Both readers deliver the image top-left, whatever the stored orientation.
TEST_P(ZtPixMapTiffOrientationTest, DeliversTopLeft) {
  const OrientationCase c = GetParam();
  zttest::TiffSpec spec;
  spec.width = 3;
  spec.height = 2;
  spec.samples = 1;
  spec.photometric = PHOTOMETRIC_MINISWHITE;
  spec.bits = c.bits;
  spec.orientation = c.orientation;
  // One row per strip, so turning the image upside down has to work across strips and not just
  // within one.
  spec.rowsPerStrip = 1;
  // Stored rows: 1 2 3 / 4 5 6 (scaled to 16 bits by 257).
  const unsigned stored[2][3] = {{1, 2, 3}, {4, 5, 6}};
  spec.data.clear();
  for (auto& row : stored)
    for (unsigned v : row) {
      if (c.bits == 16) {
        const auto w = static_cast<uint16_t>(v * 257);
        // The low byte goes first, which is the machine order on a little-endian machine.
        spec.data.push_back(static_cast<unsigned char>(w & 0xFF));
        spec.data.push_back(static_cast<unsigned char>(w >> 8));
      } else {
        spec.data.push_back(static_cast<unsigned char>(v));
      }
    }
  ZtPixMapTiff map;
  map.ReadFile(Spec(Write("oriented.tif", spec)));
  // The image still reports the orientation stored in the file although its samples have been
  // turned.
  EXPECT_EQ(map.GetOrientation(), c.orientation);
  const bool flipV = c.orientation == ORIENTATION_BOTLEFT || c.orientation == ORIENTATION_BOTRIGHT;
  const bool flipH = c.orientation == ORIENTATION_TOPRIGHT || c.orientation == ORIENTATION_BOTRIGHT;
  Bytes expected;
  // For each target pixel the stored position is looked up. With ORIENTATION_BOTRIGHT both
  // directions are reversed and the rows 1 2 3 / 4 5 6 are expected as 6 5 4 / 3 2 1.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      expected.push_back(static_cast<unsigned char>(stored[flipV ? 1 - y : y][flipH ? 2 - x : x]));
  // Brings the 16-bit cases to the same form as the 8-bit ones. The stored values are multiples of
  // 257, so 5 * 257 comes back as exactly 5.
  map.ConvertPixMapFormat(ZtPixMap::kFormat8);
  EXPECT_EQ(Bytes8(map), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Orientations, ZtPixMapTiffOrientationTest,
    ::testing::Values(OrientationCase{ORIENTATION_TOPLEFT, 8}, OrientationCase{ORIENTATION_TOPRIGHT, 8},
                      OrientationCase{ORIENTATION_BOTLEFT, 8}, OrientationCase{ORIENTATION_BOTRIGHT, 8},
                      OrientationCase{ORIENTATION_TOPLEFT, 16}, OrientationCase{ORIENTATION_TOPRIGHT, 16},
                      OrientationCase{ORIENTATION_BOTLEFT, 16}, OrientationCase{ORIENTATION_BOTRIGHT, 16}));

// --- Palette and streaming ---------------------------------------------------------------------

TEST_F(ZtPixMapTiffTest, PaletteReadsAsRGBAndIsNotStreamable) {
  zttest::TiffSpec spec;
  spec.width = 4;
  spec.height = 1;
  spec.photometric = PHOTOMETRIC_PALETTE;
  spec.samples = 1;
  spec.colormap.assign(3 * 256, 0);
  // The map holds 256 reds, then 256 greens, then 256 blues. Red rises, green falls and blue runs
  // at three times the speed, so each index has its own colour and exchanged channels show.
  for (int i = 0; i < 256; ++i) {
    spec.colormap[i] = static_cast<uint16_t>(i * 257);
    spec.colormap[256 + i] = static_cast<uint16_t>((255 - i) * 257);
    spec.colormap[512 + i] = static_cast<uint16_t>(((i * 3) & 0xFF) * 257);
  }
  spec.data = {0, 1, 100, 255};
  ZtPixMapTiff map;
  map.ReadFile(Spec(Write("palette.tif", spec)));
  ASSERT_EQ(map.GetType(), ZtSpace::RGB);
  // Index 100 gives red 100, green 255 - 100 = 155 and blue 300 & 255 = 44; index 255 gives 255, 0
  // and 765 & 255 = 253.
  EXPECT_EQ(Bytes8(map), (Bytes{0, 255, 0, 1, 254, 3, 100, 155, 44, 255, 0, 253}));
  EXPECT_EQ(map.Options().GetBoolean("SupportsStreaming", true), false);

  zttest::TiffSpec wide = spec;
  wide.bits = 16;
  // Sixteen-bit indices need a map of 65536 entries for each channel, and the four pixels then
  // take 8 bytes.
  wide.colormap.assign(3 * 65536, 0);
  wide.data.assign(8, 0);
  ZtPixMapTiff refused;
  EXPECT_ZT_ERROR(refused.ReadFile(Spec(Write("palette16.tif", wide))), 16);
  EXPECT_EQ(refused.GetPixMapData(), nullptr);

  // Indices are no colours: strip by strip a palette file is refused rather
  // than spread over three samples a pixel.
  ZtPixMapTiff strips;
  // Opening the palette file succeeds; the refusal comes with the first strip. EndRead is still
  // called afterwards to close the read.
  strips.BeginRead(Spec(folder.Path("palette.tif")));
  ZtBuffer strip;
  EXPECT_ZT_ERROR(strips.ReadStrip(strip), ZtErr::WrongDataType);
  strips.EndRead();
}

TEST_F(ZtPixMapTiffTest, StripFilesOfDirectTypesStream) {
  zttest::TiffSpec spec;
  FillTiffPattern(spec);
  ZtPixMapTiff map;
  map.BeginRead(Spec(Write("rgb.tif", spec)));
  // Here the default is false, so the option must really be present and true.
  EXPECT_TRUE(map.Options().GetBoolean("SupportsStreaming", false));
  map.EndRead();
}

// --- Resolution and compression ----------------------------------------------------------------

struct ResolutionCase {
  uint16_t unit;
  float x;
  // 0 asks for a file without the YResolution tag.
  float y;
  // The dots per inch expected for the horizontal and, in v, the vertical direction.
  double h;
  double v;
};

class ZtPixMapTiffResolutionTest : public ZtPixMapTiffTest,
                                   public ::testing::WithParamInterface<ResolutionCase> {};

// The offset of the first directory entry of the tag in a little-endian
// file; 0 when there is none.
size_t EntryOf(const std::string& file, uint16_t tag) {
  // Puts the two bytes together by hand, low byte first, so the result does not depend on the
  // machine or on alignment.
  auto u16 = [&](size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(file[at]) |
                                 static_cast<unsigned char>(file[at + 1]) << 8);
  };
  // A file that does not begin with "II" is not little-endian and is not searched. 0 can mean
  // "none" because offset 0 is the file header and never an entry.
  if (file.compare(0, 2, "II") != 0) return 0;
  // Bytes 4 to 7 of the header hold the offset of the first directory, here read as two halves.
  const size_t ifd = u16(4) | static_cast<size_t>(u16(6)) << 16;
  for (uint16_t i = 0; i < u16(ifd); ++i) {
    // A directory starts with a two-byte count, followed by entries of 12 bytes. With the
    // directory at offset 8 the first entry is at 10 and the second at 22.
    const size_t at = ifd + 2 + 12 * static_cast<size_t>(i);
    if (u16(at) == tag) return at;
  }
  return 0;
}

// Overwrites bytes in place, low byte first: 65000 (0xFDE8) is stored as E8 FD. The string must
// already be long enough, as nothing is appended.
void PutLE(std::string& file, size_t at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    file[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// libtiff writes X and Y resolution together: a file without one is made by
// renaming its directory entry to a private tag that readers skip.
void DropTag(std::string& file, uint16_t tag) {
  // A failed ASSERT leaves this helper but not the calling test, which then goes on with the file
  // unchanged.
  const size_t at = EntryOf(file, tag);
  ASSERT_NE(at, 0u);
  PutLE(file, at, 65000, 2);
}

// The tag's entry becomes one LONG value.
void SetLongEntry(std::string& file, uint16_t tag, uint32_t value) {
  const size_t at = EntryOf(file, tag);
  ASSERT_NE(at, 0u);
  // The entry's fields follow its tag: the type at +2, the count at +4 and the value at +8. One
  // LONG fits into the four value bytes, so nothing else in the file has to move.
  PutLE(file, at + 2, TIFF_LONG, 2);
  PutLE(file, at + 4, 1, 4);
  PutLE(file, at + 8, value, 4);
}

TEST_P(ZtPixMapTiffResolutionTest, ReadsDotsPerInch) {
  const ResolutionCase c = GetParam();
  zttest::TiffSpec spec;
  spec.resolutionUnit = c.unit;
  spec.xResolution = c.x;
  // Both resolutions have to be written, so a case without Y gets 1 for the moment and loses the
  // tag a few lines below.
  spec.yResolution = c.y > 0 ? c.y : 1;
  FillTiffPattern(spec);
  std::string bytes = zttest::ReadFile(Write("res.tif", spec));
  if (c.y == 0) DropTag(bytes, TIFFTAG_YRESOLUTION);
  ZtPixMapTiff map;
  map.ReadFile(Spec(folder.WriteFile("res2.tif", bytes)));
  // One inch is 2.54 cm, so 100 and 50 per centimetre become 254 and 127. Without a Y tag the
  // vertical value is the X number as stored: 100 beside a horizontal 254.
  EXPECT_NEAR(map.GetHRes(), c.h, 1e-3);
  EXPECT_NEAR(map.GetVRes(), c.v, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Units, ZtPixMapTiffResolutionTest,
                         ::testing::Values(ResolutionCase{RESUNIT_CENTIMETER, 100, 0, 254, 100},
                                           ResolutionCase{RESUNIT_CENTIMETER, 100, 50, 254, 127},
                                           ResolutionCase{RESUNIT_INCH, 300, 150, 300, 150},
                                           ResolutionCase{0, 96, 0, 96, 96}, ResolutionCase{0, 0, 0, 0, 0}));

TEST_F(ZtPixMapTiffTest, WritesResolutionZeroAs72AndCompressionAsAsked) {
  ZtPixMapTiff map;
  map.Alloc(3, 2, ZtSpace::RGB, ZtPixMap::kFormat8, 0, 7);
  map.SetHRes(0);
  map.SetVRes(0);
  const std::string lzw = folder.Path("lzw.tif");
  map.WriteFile(Spec(lzw));
  zttest::TiffRead back = zttest::ReadTiff(lzw);
  EXPECT_EQ(back.compression, COMPRESSION_LZW);
  EXPECT_EQ(back.resolutionUnit, RESUNIT_INCH);
  EXPECT_EQ(back.xResolution, 72.0f);
  EXPECT_EQ(back.yResolution, 72.0f);
  // 3 x 2 pixels of 3 samples make 18 bytes, each with the 7 that Alloc filled in.
  EXPECT_EQ(back.data, Bytes(18, 7));

  // The same image is written a second time with other settings: the first write must have left
  // the samples as they were.
  map.SetCompression(COMPRESSION_NONE);
  map.SetHRes(150);
  map.SetVRes(300);
  const std::string none = folder.Path("none.tif");
  map.WriteFile(Spec(none));
  back = zttest::ReadTiff(none);
  EXPECT_EQ(back.compression, COMPRESSION_NONE);
  EXPECT_EQ(back.xResolution, 150.0f);
  EXPECT_EQ(back.yResolution, 300.0f);
  EXPECT_EQ(back.data, Bytes(18, 7));
}

// --- Strip by strip ------------------------------------------------------------------------------

// An image of 5 rows in strips of 2 rows: the last strip holds one row, both
// when written and when read; a short strip is refused with the row kept.
TEST_F(ZtPixMapTiffTest, LastShortStripBothWays) {
  ZtPixMapTiff writer;
  writer.Alloc(3, 5, ZtSpace::RGB, ZtPixMap::kFormat16, 0, 0);
  auto* words = static_cast<unsigned short*>(writer.GetPixMapData());
  for (int i = 0; i < 45; ++i) words[i] = static_cast<unsigned short>(i * 1000);
  const Words all(words, words + 45);
  const std::string path = folder.Path("strips.tif");
  writer.BeginWrite(Spec(path));
  // Set after BeginWrite and before the first strip, since it decides how many bytes WriteStrip
  // expects.
  writer.SetRowsPerStrip(2);
  EXPECT_EQ(writer.GetRowsPerStrip(), 2);
  const auto* data = static_cast<unsigned char*>(writer.GetPixMapData());
  // 2 rows of 3 pixels with 3 samples of 2 bytes: 36 bytes.
  const int stripBytes = 2 * 3 * 3 * 2;
  // One byte less than a strip is refused before the row moves on, so the same strip can be sent
  // again in full right after.
  EXPECT_ZT_ERROR(writer.WriteStrip(const_cast<unsigned char*>(data), stripBytes - 1), ZtErr::ArgErr);
  EXPECT_EQ(writer.GetCurrentRow(), 0);
  EXPECT_EQ(writer.WriteStrip(const_cast<unsigned char*>(data), stripBytes), stripBytes);
  EXPECT_EQ(writer.WriteStrip(const_cast<unsigned char*>(data) + stripBytes, stripBytes), stripBytes);
  // Rows 0 to 3 take the first 72 bytes. The fifth row alone is left, 18 bytes, and is accepted
  // because no more rows remain. This call also covers the overload that takes a ZtBuffer.
  ZtBuffer last(data + 2 * stripBytes, stripBytes / 2);
  EXPECT_EQ(writer.WriteStrip(last), stripBytes / 2);
  EXPECT_EQ(writer.GetCurrentRow(), 5);
  // Finishes the file; it must come before the reader opens the same path.
  writer.EndWrite();

  ZtPixMapTiff reader;
  reader.BeginRead(Spec(path));
  EXPECT_EQ(reader.GetRowsPerStrip(), 2);
  Words read;
  std::vector<unsigned long> sizes;
  ZtBuffer strip;
  // 5 rows in strips of 2 need three reads. The buffer is used again each time, so its size must
  // shrink to 18 for the last strip and the data must be copied out before the next read.
  for (int i = 0; i < 3; ++i) {
    reader.ReadStrip(strip);
    sizes.push_back(strip.GetSize());
    unsigned long capacity = 0;
    const auto* bytes = reinterpret_cast<const unsigned short*>(strip.GetBuffer(&capacity));
    read.insert(read.end(), bytes, bytes + strip.GetSize() / 2);
  }
  reader.EndRead();
  EXPECT_EQ(sizes, (std::vector<unsigned long>{36, 36, 18}));
  EXPECT_EQ(read, all);
}

// Strips come in plain order with only the colour samples.
TEST_F(ZtPixMapTiffTest, ReadStripDropsExtraSamplesAndComplementsBlackIsZero) {
  zttest::TiffSpec gray;
  gray.width = 2;
  gray.height = 2;
  gray.photometric = PHOTOMETRIC_MINISBLACK;
  gray.samples = 2;
  gray.extraSamples = 1;
  // Pairs of gray and extra sample. The grays 10, 20, 30, 40 are complemented to 245, 235, 225,
  // 215, and the values 1 to 4 must disappear.
  gray.data = {10, 1, 20, 2, 30, 3, 40, 4};
  ZtPixMapTiff map;
  map.BeginRead(Spec(Write("graya.tif", gray)));
  ZtBuffer strip;
  map.ReadStrip(strip);
  unsigned long capacity = 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(strip.GetBuffer(&capacity));
  EXPECT_EQ(Bytes(bytes, bytes + strip.GetSize()), (Bytes{245, 235, 225, 215}));
  // Reading on after the last strip gives an empty buffer and raises no error, so a caller can use
  // the size to end its loop.
  map.ReadStrip(strip);
  EXPECT_EQ(strip.GetSize(), 0u);
  map.EndRead();

  // Six inks: the fifth and sixth complemented, as the whole-file read has
  // them.
  zttest::TiffSpec inks;
  inks.width = 2;
  inks.height = 1;
  inks.photometric = PHOTOMETRIC_SEPARATED;
  inks.samples = 6;
  inks.data = {1, 2, 3, 4, 5, 6, 10, 20, 30, 40, 50, 60};
  ZtPixMapTiff six;
  six.BeginRead(Spec(Write("inks.tif", inks)));
  six.ReadStrip(strip);
  // The pointer is fetched again because the buffer was refilled, and its memory may have moved.
  bytes = reinterpret_cast<const unsigned char*>(strip.GetBuffer(&capacity));
  EXPECT_EQ(Bytes(bytes, bytes + strip.GetSize()), (Bytes{1, 2, 3, 4, 250, 249, 10, 20, 30, 40, 205, 195}));
  six.EndRead();
}

// --- Side data ------------------------------------------------------------------------------------

ZtBuffer* NewBuffer(const std::string& bytes) {
  // The caller owns the new buffer; the tests pass it on to the image at once.
  return new ZtBuffer(bytes.data(), bytes.size());
}

// "(none)" keeps an absent buffer apart from an empty one. The length comes from GetSize, not from
// the capacity that GetBuffer reports.
std::string BufferBytes(ZtBuffer* buffer) {
  if (!buffer) return "(none)";
  unsigned long capacity = 0;
  const char* bytes = buffer->GetBuffer(&capacity);
  return std::string(bytes, buffer->GetSize());
}

TEST_F(ZtPixMapTiffTest, MetadataProfileAndResourcesRoundTrip) {
  ZtPixMapTiff map;
  map.Alloc(2, 2, ZtSpace::RGB, ZtPixMap::kFormat8, 0, 9);
  map.SetHRes(300);
  map.SetVRes(200);
  // Goes through the module's own tag table, so a text tag added there is tested without a change
  // here. The rows that hold bytes are set by hand below.
  for (const auto& row : ZtPixMapTiff::kMetaTags) {
    if (!row.bytes)
      map.SetMetaData(row.key, ZtPixMap::MetaData(ZtString((std::string("text of ") + row.key).c_str())));
  }
  map.SetMetaData("XMP", ZtPixMap::MetaData(NewBuffer("<x:xmpmeta>metadata</x:xmpmeta>"), true));
  map.SetMetaData("RICHTIFFIPTC",
                  ZtPixMap::MetaData(NewBuffer(std::string("\x1c\x02\x00\x00\x01", 5)), true));
  // Block 0 belongs to tag 34665. The write leaves it out, so the file must show no Exif directory
  // and the image read back must have no data block.
  map.AddData(0, NewBuffer("Exif\0\0MM"), true);
  ZtICCProfile* profile = ZtICCProfile::NewFromFile(Spec("/usr/share/color/icc/sRGB.icc"));
  // The pointer is used again near the end of the test to compare tag counts, so map must stay
  // alive and keep this profile until then.
  map.SetProfile(profile, true);
  auto* list = new ZtPhotoShopImageResource();
  // Differs from the image's 300 x 200 on purpose of the check below: writing must replace these
  // values, and the image read back must report 300 and 200.
  list->SetRes(72, 72);
  const int other = list->AddBlock(1034, ZtString());
  const unsigned char flag = 1;
  list->SetData(other, 1, &flag);
  map.SetPhotoShopImageResource(list, true);

  const std::string path = folder.Path("side.tif");
  map.WriteFile(Spec(path));
  EXPECT_FALSE(zttest::ReadTiff(path).hasExifIFD);
  const std::string iptc = zttest::ReadTiffBytesTag(path, TIFFTAG_RICHTIFFIPTC);

  ZtPixMapTiff back;
  back.ReadFile(Spec(path));
  for (const auto& row : ZtPixMapTiff::kMetaTags) {
    if (!row.bytes) {
      EXPECT_STREQ(back.GetMetaData(row.key).GetString().c_str(),
                   (std::string("text of ") + row.key).c_str());
    }
  }
  EXPECT_EQ(BufferBytes(back.GetMetaData("XMP").GetBuffer()), "<x:xmpmeta>metadata</x:xmpmeta>");
  // Padded to whole 4-byte values.
  EXPECT_EQ(BufferBytes(back.GetMetaData("RICHTIFFIPTC").GetBuffer()),
            std::string("\x1c\x02\x00\x00\x01\0\0\0", 8));
  EXPECT_EQ(back.GetDataCount(), 0);
  ASSERT_NE(back.GetProfile(), nullptr);
  // A profile taken from a tag names the TIFF file as its source.
  EXPECT_STREQ(back.GetProfile()->GetDataSource().c_str(), path.c_str());
  EXPECT_EQ(back.GetProfile()->GetTagCount(), profile->GetTagCount());
  ZtPhotoShopImageResource* resources = back.GetPhotoShopImageResource();
  ASSERT_NE(resources, nullptr);
  double h = 0;
  double v = 0;
  ASSERT_TRUE(resources->GetRes(&h, &v));
  EXPECT_DOUBLE_EQ(h, 300);
  EXPECT_DOUBLE_EQ(v, 200);
  // FindBlock returns an index, so 0 is a valid find. It shows that a block other than the
  // resolution survives as well.
  EXPECT_GE(resources->FindBlock(1034), 0);
  EXPECT_EQ(Bytes8(back), Bytes(12, 9));
}

TEST_F(ZtPixMapTiffTest, XmpDataBlockReplacesXmpMetadata) {
  ZtPixMapTiff map;
  map.Alloc(1, 1, ZtSpace::RGB, ZtPixMap::kFormat8, 0, 0);
  map.SetMetaData("XMP", ZtPixMap::MetaData(NewBuffer("<old/>"), true));
  // Data block 1 belongs to tag 700, the same tag that the "XMP" metadata uses. The block has to
  // win, and the empty one added after it must not erase it.
  map.AddData(1, NewBuffer("<new/>"), true);
  map.AddData(1, NewBuffer(""), true);  // empty: nothing written
  const std::string path = folder.Path("xmp.tif");
  map.WriteFile(Spec(path));
  EXPECT_EQ(zttest::ReadTiffBytesTag(path, TIFFTAG_XMLPACKET), "<new/>");
}

TEST_F(ZtPixMapTiffTest, TagCorrespondence) {
  ZtPixMapTiff map;
  EXPECT_EQ(map.TIFFTag2Tag(700), 1);
  EXPECT_EQ(map.TIFFTag2Tag(34665), 0);
  // 270 is the image description, which is kept as text metadata and has no data block. Both
  // directions answer -1 when there is no counterpart.
  EXPECT_EQ(map.TIFFTag2Tag(270), -1);
  EXPECT_EQ(map.Tag2TIFFTag(0), 34665);
  EXPECT_EQ(map.Tag2TIFFTag(1), 700);
  EXPECT_EQ(map.Tag2TIFFTag(-1), -1);
}

// Writes a file with the tag set by libtiff directly.
std::string WriteWithTag(const std::string& path, uint32_t tag, const std::string& bytes) {
  // Goes past the module on purpose, so that a tag can hold bytes the module itself would not
  // produce.
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 2u);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 1u);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  // Passes a count and a pointer, so it suits tags that libtiff sets in that form, such as the
  // profile and the Photoshop resources. The cast gives the variable argument list the 32-bit type
  // that libtiff reads.
  TIFFSetField(tif, tag, static_cast<uint32_t>(bytes.size()), bytes.data());
  const unsigned char row[6] = {1, 2, 3, 4, 5, 6};
  TIFFWriteScanline(tif, const_cast<unsigned char*>(row), 0, 0);
  TIFFClose(tif);
  return path;
}

TEST_F(ZtPixMapTiffTest, BrokenProfileLeavesNoneAndReadsPixels) {
  ZtPixMapTiff map;
  // 200 bytes are more than an ICC header needs, but their content is no profile. The fault stays
  // with the profile: the read goes on and delivers both pixels.
  map.ReadFile(Spec(WriteWithTag(folder.Path("badicc.tif"), TIFFTAG_ICCPROFILE, std::string(200, 'x'))));
  EXPECT_EQ(map.GetProfile(), nullptr);
  EXPECT_EQ(Bytes8(map), (Bytes{1, 2, 3, 4, 5, 6}));
}

TEST_F(ZtPixMapTiffTest, PhotoshopBlockCutShortEndsTheReadWithTheFileReleased) {
  // A resolution block that announces 16 bytes and holds 4.
  const std::string cut = std::string("8BIM\x03\xed\0\0\0\0\0\x10", 12) + "abcd";
  // The 12 bytes are the signature, the number 0x03ED, an empty name padded to two bytes and the
  // big-endian length 16; just "abcd" follows. Unlike a broken profile, this ends the whole read.
  const std::string path = WriteWithTag(folder.Path("cut.tif"), TIFFTAG_PHOTOSHOP, cut);
  ZtPixMapTiff map;
  EXPECT_ZT_ERROR(map.ReadFile(Spec(path)), ZtErr::FormatErr);
  EXPECT_EQ(map.GetPixMapData(), nullptr);
  EXPECT_EQ(map.GetWidth(), 0u);
  // The error leaves ReadFile in the middle of the work, so the file must have been closed on that
  // way too.
  EXPECT_EQ(OpenDescriptors(path), 0);
}

// --- Errors ----------------------------------------------------------------------------------------

int gProcessHandlerCalls = 0;
// Stands in for the application's own libtiff handlers and counts how often libtiff reaches them.
void CountingHandler(const char*, const char*, va_list) {
  ++gProcessHandlerCalls;
}

// A missing file: the formatted libtiff message, the image cleared; the
// process-wide handlers neither replaced nor called.
TEST_F(ZtPixMapTiffTest, MissingFileRaisesTheFormattedMessageAndLeavesProcessHandlers) {
  TIFFErrorHandler previousError = TIFFSetErrorHandler(&CountingHandler);
  TIFFErrorHandler previousWarning = TIFFSetWarningHandler(&CountingHandler);
  gProcessHandlerCalls = 0;
  ZtPixMapTiff map;
  // The image holds pixels before the read, so the checks for no data and width 0 show that the
  // failure cleared it.
  map.Alloc(2, 2, ZtSpace::RGB, ZtPixMap::kFormat8, 0, 0);
  const std::string path = folder.Path("missing.tif");
  const ZtError error = zttest::ErrorOf([&] { map.ReadFile(Spec(path)); });
  EXPECT_EQ(error.GetErr(), ZtErr::IOErr);
  // libtiff's text with its arguments: the module, the file and the cause.
  EXPECT_STREQ(error.GetErrName(), ("TIFFOpen: " + path + ": No such file or directory").c_str());
  EXPECT_NE(std::string(error.GetFileName()).find("PixMapTiff"), std::string::npos) << error.GetFileName();
  EXPECT_EQ(map.GetPixMapData(), nullptr);
  EXPECT_EQ(map.GetWidth(), 0u);
  EXPECT_EQ(gProcessHandlerCalls, 0);
  // TIFFSetErrorHandler returns the handler it replaces. One call therefore puts the old one back
  // and proves that ours was still installed.
  EXPECT_EQ(TIFFSetErrorHandler(previousError), &CountingHandler);
  EXPECT_EQ(TIFFSetWarningHandler(previousWarning), &CountingHandler);
}

// A file that fails while its strips decode: the libtiff error at the next
// check, the image cleared, the file closed, the process handlers untouched.
TEST_F(ZtPixMapTiffTest, DecodeErrorRaisesTheLibtiffErrorWithTheFileClosed) {
  zttest::TiffSpec spec;
  spec.width = 64;
  spec.height = 64;
  spec.bits = 16;
  spec.compression = COMPRESSION_LZW;
  zttest::FillTiffPattern(spec);
  const std::string whole = Write("whole.tif", spec);
  std::string bytes = zttest::ReadFile(whole);
  // The strips sit between the header and the directory: damage them.
  for (size_t i = 16; i < bytes.size() / 2; ++i) bytes[i] = static_cast<char>(0xFF);
  const std::string path = folder.WriteFile("damaged.tif", bytes);

  TIFFErrorHandler previous = TIFFSetErrorHandler(&CountingHandler);
  gProcessHandlerCalls = 0;
  ZtPixMapTiff map;
  const ZtError error = zttest::ErrorOf([&] { map.ReadFile(Spec(path)); });
  EXPECT_EQ(error.GetErr(), ZtErr::IOErr) << error.what();
  // rfind with start 0 finds a match at position 0 or none, so this tests that the message begins
  // with the path.
  EXPECT_EQ(std::string(error.GetErrName()).rfind(path + ": ", 0), 0u) << error.GetErrName();
  EXPECT_EQ(map.GetPixMapData(), nullptr);
  EXPECT_EQ(OpenDescriptors(path), 0);
  EXPECT_EQ(gProcessHandlerCalls, 0);
  EXPECT_EQ(TIFFSetErrorHandler(previous), &CountingHandler);
}

// One file that must be refused: its layout and the error code that reading it has to raise.
struct RefusedCase {
  const char* name;
  uint16_t photometric;
  uint16_t bits;
  uint16_t samples;
  unsigned long code;
};

class ZtPixMapTiffRefusedTest : public ZtPixMapTiffTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(ZtPixMapTiffRefusedTest, RefusesWithCodeAndClearsTheImage) {
  const RefusedCase c = GetParam();
  zttest::TiffSpec spec;
  spec.photometric = c.photometric;
  spec.bits = c.bits;
  spec.samples = c.samples;
  if (c.photometric == PHOTOMETRIC_YCBCR) {
    // Uncompressed YCbCr without subsampling.
    spec.width = 4;
    spec.height = 4;
  }
  FillTiffPattern(spec);
  const std::string path = folder.Path(std::string(c.name) + ".tif");
  // Ends the test when libtiff could not write the file, since a refusal of a file that is not
  // there would prove nothing about its layout.
  ASSERT_TRUE(zttest::WriteTiff(path, spec));
  if (c.photometric == PHOTOMETRIC_YCBCR) {
    // libtiff writes 2 x 2 subsampling by default; say 1 x 1.
    TIFF* tif = TIFFOpen(path.c_str(), "r+");
    TIFFSetField(tif, TIFFTAG_YCBCRSUBSAMPLING, 1, 1);
    TIFFRewriteDirectory(tif);
    TIFFClose(tif);
  }
  ZtPixMapTiff map;
  // Gives the image data and a type first, so that the checks below see both being cleared.
  map.Alloc(1, 1, ZtSpace::RGB, ZtPixMap::kFormat8, 0, 0);
  const ZtError error = zttest::ErrorOf([&] { map.ReadFile(Spec(path)); });
  EXPECT_EQ(error.GetErr(), c.code) << error.what();
  EXPECT_EQ(map.GetPixMapData(), nullptr);
  EXPECT_EQ(map.GetType(), 0u);
  EXPECT_EQ(OpenDescriptors(path), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ZtPixMapTiffRefusedTest,
    ::testing::Values(RefusedCase{"ycbcr", PHOTOMETRIC_YCBCR, 8, 3, ZtErr::WrongDataType},
                      RefusedCase{"mask", PHOTOMETRIC_MASK, 1, 1, ZtErr::WrongDataType},
                      RefusedCase{"itulab", PHOTOMETRIC_ITULAB, 8, 3, ZtErr::WrongDataType},
                      RefusedCase{"icclab", PHOTOMETRIC_ICCLAB, 8, 3, 16},
                      RefusedCase{"cmyk4bit", PHOTOMETRIC_SEPARATED, 4, 4, ZtErr::MemFullErr},
                      RefusedCase{"rgb12bit", PHOTOMETRIC_RGB, 12, 3, 16}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// A 1048576 x 1048576 image of six 16-bit inks (12 TB) in one strip: the
// directory of a small file with its size entries made LONG and large.
TEST_F(ZtPixMapTiffTest, RasterThatDoesNotFitRaisesMemFull) {
  zttest::TiffSpec spec;
  spec.width = 16;
  spec.height = 16;
  spec.photometric = PHOTOMETRIC_SEPARATED;
  spec.bits = 16;
  spec.samples = 6;
  // All 16 rows lie in one strip, so the file has one strip offset. That has to fit the enlarged
  // image too, which is why the rows per strip are raised with the height.
  spec.rowsPerStrip = 16;
  zttest::FillTiffPattern(spec);
  std::string bytes = zttest::ReadFile(Write("small.tif", spec));
  // 1048576 * 1048576 pixels * 6 inks * 2 bytes is 12 * 2^40 bytes. The file itself stays small,
  // so the refusal must come from the size of the raster.
  SetLongEntry(bytes, TIFFTAG_IMAGEWIDTH, 0x100000);
  SetLongEntry(bytes, TIFFTAG_IMAGELENGTH, 0x100000);
  SetLongEntry(bytes, TIFFTAG_ROWSPERSTRIP, 0xFFFFFFFF);
  ZtPixMapTiff map;
  const ZtError error = zttest::ErrorOf([&] { map.ReadFile(Spec(folder.WriteFile("huge.tif", bytes))); });
  EXPECT_EQ(error.GetErr(), ZtErr::MemFullErr) << error.what();
  EXPECT_EQ(map.GetPixMapData(), nullptr);
  EXPECT_EQ(map.GetWidth(), 0u);
}

TEST_F(ZtPixMapTiffTest, WriteErrors) {
  ZtPixMapTiff map;
  map.Alloc(64, 64, ZtSpace::RGB, ZtPixMap::kFormat8, 0, 3);
  map.SetCompression(COMPRESSION_NONE);
  // A folder that does not exist: the file does not open.
  EXPECT_ZT_ERROR(map.WriteFile(Spec(folder.Path("no/such/folder/x.tif"))), ZtErr::FileNotOpen);
  // The failed write must leave the image in the format it had before.
  EXPECT_EQ(map.GetPixMapFormat(), ZtPixMap::kFormat8);
  // A file size limit below the strip: libtiff writes less than the strip,
  // then cannot write the directory.
  ZtError short_;
  ZtError end;
  {
    // The strip has 64 * 64 * 3 = 12288 bytes, far above the limit of 1024. The limit ends with
    // this block, before the results are checked.
    zttest::ScopedFileSizeLimit limit(1024);
    map.BeginWrite(Spec(folder.Path("limited.tif")));
    map.SetRowsPerStrip(64);
    ZtBuffer strip(map.GetPixMapData(), 64 * 64 * 3);
    short_ = zttest::ErrorOf([&] { map.WriteStrip(strip); });
    // Called inside the block, so the directory cannot be written either. EndWrite has to raise
    // its own error even though the strip has already failed.
    end = zttest::ErrorOf([&] { map.EndWrite(); });
  }
  EXPECT_EQ(short_.GetErr(), ZtErr::FileWriteFailed) << short_.what();
  // The row counter moves on only after a strip was written in full.
  EXPECT_EQ(map.GetCurrentRow(), 0);
  EXPECT_EQ(end.GetErr(), ZtErr::IOErr) << end.what();
}

}  // namespace ztpixmaptiff_test
