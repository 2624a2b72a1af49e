// The TIFF module against outside tools: libtiff's tiffinfo, tiffdump,
// tiffcp, tiff2rgba and pal2rgb, lcms2's tificc, exiftool and ImageMagick.
// Our files must show our tags to them and convert through their profiles;
// their variants and files must read to the samples they hold.

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstring>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtPixMap/ZtPhotoShopImageResource.h"
#include "ZtPixMap/ZtPixMapTiff.h"
#include "support/ZtTestKit.h"
#include "support/ZtTiffTestKit.h"

namespace ztpixmaptiffpeer_test {

using Bytes = std::vector<unsigned char>;

// Embedded in the test images and also named to tificc with -i, so both conversions start from the
// same profile.
const char* const kAdobeRGB = "/usr/share/color/icc/colord/AdobeRGB1998.icc";

ZtFileSpec Spec(const std::string& path) {
  return ZtFileSpec(ZtString(path.c_str()));
}

// The image's samples as bytes (16-bit samples in machine order).
Bytes Samples(const ZtPixMap& map) {
  // A 16 x 9 RGB image with 16-bit samples gives 16 * 9 * 3 * 2 = 864 bytes. The component size
  // comes from the image's own format, so one helper serves both depths.
  const unsigned long n =
      map.GetWidth() * map.GetHeight() * map.GetChannels() *
      static_cast<unsigned long>(ZtPixMap::Format2BytesPerComponent(map.GetPixMapFormat()));
  const auto* data = static_cast<const unsigned char*>(map.GetPixMapData());
  // An image without data gives an empty vector. Two images without data would therefore compare
  // equal, which is why a reference read needs its own check for emptiness.
  return data ? Bytes(data, data + n) : Bytes();
}

// Starts from a fresh map on each call, so nothing of an earlier read (type, resolution, options)
// can reach the next comparison.
Bytes Read(const std::string& path) {
  ZtPixMapTiff map;
  map.ReadFile(Spec(path));
  return Samples(map);
}

// 16-bit samples that ImageMagick prints big-endian, in machine order.
Bytes SwapWords(const std::string& bigEndian) {
  // The output has its full size from the start and the loop fills it pair by pair: bytes 0x12
  // 0x34 become 0x34 0x12. The swap is unconditional, so the result is in machine order on a
  // little-endian machine. A last byte without a partner would stay 0.
  Bytes out(bigEndian.size());
  for (size_t i = 0; i + 1 < bigEndian.size(); i += 2) {
    out[i] = static_cast<unsigned char>(bigEndian[i + 1]);
    out[i + 1] = static_cast<unsigned char>(bigEndian[i]);
  }
  return out;
}

// A macro, so that the skip statement expands inside the test body itself and not in a helper. The
// do/while (0) makes it one statement and keeps the name missing local, so a test may use it
// twice.
#define ZT_NEED_TOOLS(...)                                                    \
  do {                                                                        \
    const std::string missing = zttest::MissingTool({__VA_ARGS__});           \
    if (!missing.empty()) ZT_SKIP_WITHOUT_TOOL() << missing << " is missing"; \
  } while (0)

// Reports a tool that did not start or ran out of time, but returns the result all the same: an
// ASSERT cannot be used in a function that returns a value. The exit code is left to the caller,
// who must test it where it matters.
zttest::ToolResult RunChecked(const std::vector<std::string>& argv) {
  zttest::ToolResult r = zttest::RunTool(argv, std::string(), 60);
  EXPECT_TRUE(r.started && !r.timedOut) << argv[0];
  return r;
}

// Gives the tests one reference image, with known pixels and known side data, as a file in a
// temporary folder. gtest builds a new fixture for each test, so file names may repeat between
// tests.
class ZtPixMapTiffPeerTest : public zttest::QuietTest {
 protected:
  // A 16 x 9 RGB image with a pattern, the AdobeRGB profile, metadata and
  // Photoshop resources, written by the module.
  std::string WriteOurs(const std::string& name, int format) {
    ZtPixMapTiff map;
    map.Alloc(16, 9, ZtSpace::RGB, format, 0, 0);
    const unsigned long n = 16 * 9 * 3;
    if (format == ZtPixMap::kFormat16) {
      auto* w = static_cast<unsigned short*>(map.GetPixMapData());
      // The products pass 65535 and wrap. The factor is odd, so no value comes twice among the 432
      // samples, and a swapped, shifted or dropped sample shows in a comparison.
      for (unsigned long i = 0; i < n; ++i) w[i] = static_cast<unsigned short>(i * 433 + 17);
    } else {
      auto* b = static_cast<unsigned char*>(map.GetPixMapData());
      // The values wrap at 256: sample 36 is 255 and sample 37 is 6. As 7 and 256 share no factor,
      // the pattern repeats only after 256 samples, so neighbouring rows differ.
      for (unsigned long i = 0; i < n; ++i) b[i] = static_cast<unsigned char>(i * 7 + 3);
    }
    // The two resolutions differ so that exchanged axes would show in the tools' output.
    map.SetHRes(300);
    map.SetVRes(200);
    map.SetProfile(ZtICCProfile::NewFromFile(Spec(kAdobeRGB)), true);
    map.SetMetaData("Artist", ZtPixMap::MetaData(ZtString("Ada Artist")));
    map.SetMetaData("Copyright", ZtPixMap::MetaData(ZtString("(c) Orvane tests")));
    map.SetMetaData("ImageDescription", ZtPixMap::MetaData(ZtString("a test pattern")));
    map.SetMetaData("Software", ZtPixMap::MetaData(ZtString("Orvane")));
    // The buffer takes its length from size() and not from a terminator. The objects made with new
    // here are handed over with true and are not deleted by the test.
    map.SetMetaData("XMP", ZtPixMap::MetaData(new ZtBuffer(kXmp.data(), kXmp.size()), true));
    map.SetMetaData("RICHTIFFIPTC", ZtPixMap::MetaData(new ZtBuffer(kIptc.data(), kIptc.size()), true));
    auto* list = new ZtPhotoShopImageResource();
    list->SetRes(72, 72);  // updated to the image's resolution when written
    const unsigned char flag = 1;
    list->SetData(list->AddBlock(ZtPhotoShopImageResource::kCopyrightFlag, ZtString()), 1, &flag);
    map.SetPhotoShopImageResource(list, true);
    // A second call with the same name in one test overwrites the file, so a caller that loops
    // over formats must finish with one file before it writes the next.
    const std::string path = folder.Path(name);
    map.WriteFile(Spec(path));
    return path;
  }

  // Its first three characters are the 0x3c 0x78 0x3a that the tiffdump test looks for, and its
  // dc:format element is the one exiftool is asked for.
  const std::string kXmp =
      "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
      "<rdf:Description rdf:about='' "
      "xmlns:dc='http://purl.org/dc/elements/1.1/'><dc:format>image/tiff</dc:format>"
      "</rdf:Description></rdf:RDF></x:xmpmeta>";
  // IPTC record 2, dataset 5 (object name) "Orvane": 11 bytes.
  const std::string kIptc = std::string("\x1c\x02\x05\x00\x06", 5) + "Orvane";
  zttest::TempFolder folder;
};

// --- Our tags as the tools show them --------------------------------------------------------------

TEST_F(ZtPixMapTiffPeerTest, TiffdumpAndTiffinfoShowOurTags) {
  ZT_NEED_TOOLS("tiffdump", "tiffinfo");
  const std::string path = WriteOurs("ours.tif", ZtPixMap::kFormat8);
  const std::string dump = RunChecked({"tiffdump", path}).out;
  // The profile's length is taken from the file and put into the expected line below, so the test
  // does not depend on a fixed profile size.
  const std::string profile = zttest::ReadTiffBytesTag(path, TIFFTAG_ICCPROFILE);
  // Each entry is a piece of a tiffdump line: tag, type, count and value. ASCII counts include the
  // closing zero, so the 14 letters of "a test pattern" count 15. Entries that stop early leave
  // open what the test does not fix, such as the rows per strip, or list just the first bytes of a
  // long value.
  const std::vector<std::string> expected = {
      "ImageWidth (256) SHORT (3) 1<16>",
      "ImageLength (257) SHORT (3) 1<9>",
      "BitsPerSample (258) SHORT (3) 3<8 8 8>",
      "Compression (259) SHORT (3) 1<5>",
      "Photometric (262) SHORT (3) 1<2>",
      "ImageDescription (270) ASCII (2) 15<a test pattern\\0>",
      "Orientation (274) SHORT (3) 1<1>",
      "SamplesPerPixel (277) SHORT (3) 1<3>",
      "RowsPerStrip (278) ",
      "XResolution (282) RATIONAL (5) 1<300>",
      "YResolution (283) RATIONAL (5) 1<200>",
      "PlanarConfig (284) SHORT (3) 1<1>",
      "ResolutionUnit (296) SHORT (3) 1<2>",
      "Software (305) ASCII (2) 7<Orvane\\0>",
      "Artist (315) ASCII (2) 11<Ada Artist\\0>",
      "700 (0x2bc) BYTE (1) " + std::to_string(kXmp.size()) + "<0x3c 0x78 0x3a",
      "Copyright (33432) ASCII (2) 17<(c) Orvane tests\\0>",
      // The IPTC bytes padded to whole 4-byte values.
      "33723 (0x83bb) UNDEFINED (7) 12<0x1c 0x2 0x5 00 0x6 0x4f 0x72 0x76 0x61 0x6e 0x65 00>",
      "34377 (0x8649) BYTE (1) ",
      "ICC Profile (34675) UNDEFINED (7) " + std::to_string(profile.size()) + "<00 00 0x48 0xcc",
  };
  for (const std::string& line : expected) {
    EXPECT_NE(dump.find(line), std::string::npos) << line << "\n" << dump;
  }
  // Three samples of RGB leave none over for ExtraSamples, and 34665 is the tag of an Exif
  // directory, which this image was never given.
  EXPECT_EQ(dump.find("ExtraSamples"), std::string::npos);
  EXPECT_EQ(dump.find("34665"), std::string::npos);

  // tiffinfo prints names where tiffdump prints numbers: compression 5 must appear as LZW and
  // photometric 2 as RGB color.
  const std::string info = RunChecked({"tiffinfo", path}).out;
  for (const char* line :
       {"Image Width: 16 Image Length: 9", "Resolution: 300, 200 pixels/inch", "Compression Scheme: LZW",
        "Photometric Interpretation: RGB color", "Artist: Ada Artist", "Copyright: (c) Orvane tests",
        "ImageDescription: a test pattern", "Software: Orvane", "Planar Configuration: single image plane"}) {
    EXPECT_NE(info.find(line), std::string::npos) << line << "\n" << info;
  }
}

TEST_F(ZtPixMapTiffPeerTest, ExiftoolReadsOurSideData) {
  ZT_NEED_TOOLS("exiftool");
  const std::string path = WriteOurs("ours.tif", ZtPixMap::kFormat8);
  // The profile bytes as libtiff reads them from the tag.
  const std::string profile = zttest::ReadTiffBytesTag(path, TIFFTAG_ICCPROFILE);
  // An ICC header alone takes 128 bytes. Without this check an empty tag and an empty answer from
  // exiftool would compare equal below.
  ASSERT_GT(profile.size(), 128u);
  // Compared inside EXPECT_TRUE, so a mismatch reports false and does not print the binary profile
  // into the log.
  EXPECT_TRUE(RunChecked({"exiftool", "-b", "-ICC_Profile", path}).out == profile);
  EXPECT_EQ(RunChecked({"exiftool", "-b", "-XMP", path}).out, kXmp);
  // With -s twice exiftool prints "Tag: value", and -G1 puts the group in front. The group matters
  // because Artist or XResolution could come from several places in the file. The Photoshop
  // resolutions must be 300 and 200 although WriteOurs put 72 into the block.
  const std::string tags =
      RunChecked({"exiftool", "-s", "-s", "-G1", "-Artist", "-Copyright", "-ImageDescription", "-Software",
                  "-IPTC:ObjectName", "-Photoshop:XResolution", "-Photoshop:YResolution",
                  "-Photoshop:CopyrightFlag", "-XMP-dc:Format", path})
          .out;
  for (const char* line :
       {"[IFD0] Artist: Ada Artist", "[IFD0] Copyright: (c) Orvane tests",
        "[IFD0] ImageDescription: a test pattern", "[IFD0] Software: Orvane", "[IPTC] ObjectName: Orvane",
        "[Photoshop] XResolution: 300", "[Photoshop] YResolution: 200", "[Photoshop] CopyrightFlag: True",
        "[XMP-dc] Format: image/tiff"}) {
    EXPECT_NE(tags.find(line), std::string::npos) << line << "\n" << tags;
  }
}

// tificc converts through the embedded profile: the same result as naming
// the profile, another one than sRGB's; its Lab file reads with white at
// L 100, a = b = 0 and the profile it saves is ours byte for byte.
TEST_F(ZtPixMapTiffPeerTest, TificcConvertsThroughOurProfile) {
  ZT_NEED_TOOLS("tificc");
  const std::string path = WriteOurs("ours.tif", ZtPixMap::kFormat8);
  const std::string embedded = folder.Path("embedded.tif");
  const std::string named = folder.Path("named.tif");
  const std::string srgb = folder.Path("srgb.tif");
  const std::string saved = folder.Path("saved.icc");
  // No input profile is named, so tificc must take the embedded one; -s saves that profile to a
  // file for the byte comparison below.
  EXPECT_EQ(RunChecked({"tificc", "-o*Lab", "-s" + saved, path, embedded}).exitCode, 0);
  // -n makes tificc ignore the embedded profile, so this result rests on the one named with -i.
  EXPECT_EQ(RunChecked({"tificc", "-n", std::string("-i") + kAdobeRGB, "-o*Lab", path, named}).exitCode, 0);
  // With the embedded profile ignored and none named, tificc falls back to sRGB as its input.
  EXPECT_EQ(RunChecked({"tificc", "-n", "-o*Lab", path, srgb}).exitCode, 0);
  EXPECT_TRUE(zttest::ReadFile(saved) == zttest::ReadTiffBytesTag(path, TIFFTAG_ICCPROFILE));
  EXPECT_EQ(zttest::ReadTiff(embedded).data, zttest::ReadTiff(named).data);
  // Without this the equality above would prove little: a profile that had no effect would also
  // give two equal files.
  EXPECT_NE(zttest::ReadTiff(embedded).data, zttest::ReadTiff(srgb).data);

  // Two pixels with all samples 255. A matrix RGB profile maps full white to its white point, so
  // the Lab value is known without a calculation.
  ZtPixMapTiff white;
  white.Alloc(2, 1, ZtSpace::RGB, ZtPixMap::kFormat8, 0, 255);
  white.SetProfile(ZtICCProfile::NewFromFile(Spec(kAdobeRGB)), true);
  white.WriteFile(Spec(folder.Path("white.tif")));
  EXPECT_EQ(RunChecked({"tificc", "-o*Lab", folder.Path("white.tif"), folder.Path("whitelab.tif")}).exitCode,
            0);
  ZtPixMapTiff lab;
  lab.ReadFile(Spec(folder.Path("whitelab.tif")));
  ASSERT_EQ(lab.GetType(), ZtSpace::Lab);
  // In memory an 8-bit L of 100 is 255, and a and b are offset by 128, so a neutral colour has 128
  // in both. The same three values stand for each of the two pixels.
  EXPECT_EQ(Samples(lab), (Bytes{255, 128, 128, 255, 128, 128}));
}

// --- tiffcp variants and libtiff's converters -------------------------------------------------------

TEST_F(ZtPixMapTiffPeerTest, TiffcpVariantsReadToTheSameSamples) {
  ZT_NEED_TOOLS("tiffcp");
  for (int format : {ZtPixMap::kFormat8, ZtPixMap::kFormat16}) {
    const std::string path = WriteOurs("ours.tif", format);
    // The reference is our own reading of the original file, so the loop tests that storage does
    // not matter; the sample values themselves are checked against other tools elsewhere.
    const Bytes ours = Read(path);
    ASSERT_FALSE(ours.empty());
    // The image is 16 x 9, so a 16 x 16 tile holds 9 rows of image and 7 of padding, which must
    // not reach the result. lzw:2 adds the horizontal predictor, and -r 1 makes nine strips of one
    // row.
    std::vector<std::vector<std::string>> variants = {{"-t", "-w", "16", "-l", "16"},
                                                      {"-c", "none"},
                                                      {"-c", "packbits"},
                                                      {"-c", "zip"},
                                                      {"-c", "lzw:2"},
                                                      {"-r", "1"}};
    // tiffcp separates planes of 8-bit samples only.
    if (format == ZtPixMap::kFormat8) {
      variants.push_back({"-p", "separate"});
      variants.push_back({"-t", "-p", "separate", "-w", "16", "-l", "16"});
    }
    for (const auto& options : variants) {
      std::vector<std::string> argv = {"tiffcp"};
      argv.insert(argv.end(), options.begin(), options.end());
      // Each variant overwrites the same copy, so it must be read before the next pass. tiffcp
      // takes the options first, then the source and the target.
      const std::string copy = folder.Path("copy.tif");
      argv.push_back(path);
      argv.push_back(copy);
      ASSERT_EQ(RunChecked(argv).exitCode, 0) << options[0] << options.back();
      EXPECT_EQ(Read(copy), ours) << "format " << format << ": " << options[0] << " " << options.back();
    }
  }
  // JPEG stores YCbCr; libtiff's RGBA reader decodes it to RGB (format 10),
  // as tiff2rgba does.
  ZT_NEED_TOOLS("tiff2rgba");
  const std::string path = WriteOurs("ours.tif", ZtPixMap::kFormat8);
  const std::string jpeg = folder.Path("jpeg.tif");
  ASSERT_EQ(RunChecked({"tiffcp", "-c", "jpeg", path, jpeg}).exitCode, 0);
  // Makes sure the copy really is YCbCr; a file stored as RGB would pass the comparison without
  // reaching the RGBA reader.
  ASSERT_EQ(zttest::ReadTiff(jpeg).photometric, PHOTOMETRIC_YCBCR);
  const std::string rgba = folder.Path("jpeg-rgba.tif");
  ASSERT_EQ(RunChecked({"tiff2rgba", "-n", "-c", "none", jpeg, rgba}).exitCode, 0);
  // JPEG loses detail, so the decoded samples cannot be compared with the original. tiff2rgba's
  // output, three samples a pixel with -n, is the reference.
  EXPECT_EQ(Read(jpeg), zttest::ReadTiff(rgba).data);
}

TEST_F(ZtPixMapTiffPeerTest, GrayRGBAndPaletteEqualTiff2rgbaAndPal2rgb) {
  ZT_NEED_TOOLS("tiff2rgba", "pal2rgb");
  zttest::TiffSpec gray;
  gray.width = 13;
  gray.height = 7;
  gray.photometric = PHOTOMETRIC_MINISBLACK;
  gray.samples = 1;
  zttest::FillTiffPattern(gray);
  // Copied after gray was filled, so it holds gray's samples until the second FillTiffPattern
  // makes data for three samples a pixel.
  zttest::TiffSpec rgb = gray;
  rgb.photometric = PHOTOMETRIC_RGB;
  rgb.samples = 3;
  zttest::FillTiffPattern(rgb);
  zttest::TiffSpec palette = gray;
  palette.photometric = PHOTOMETRIC_PALETTE;
  palette.bits = 4;
  palette.data.assign((13 * 7 + 1) / 2 + 7, 0);
  palette.colormap.assign(3 * 16, 0);
  // A TIFF colour map holds all reds, then all greens, then all blues, in 16 bits. The factor 17
  // stretches 0..15 to 0..255 and 257 stretches that to 0..65535. Index 1 becomes 0x1111, 0xEEEE,
  // 0x5555. The three curves differ, so exchanged channels would show.
  for (int i = 0; i < 16; ++i) {
    palette.colormap[i] = static_cast<uint16_t>(i * 17 * 257);
    palette.colormap[16 + i] = static_cast<uint16_t>((15 - i) * 17 * 257);
    palette.colormap[32 + i] = static_cast<uint16_t>((i * 5 % 16) * 17 * 257);
  }
  // 4-bit rows of 13 pixels take 7 bytes each.
  palette.data.assign(7 * 7, 0);
  // Each byte holds two indices, the high four bits first: byte 0 is 5 and gives indices 0 and 5,
  // byte 1 is 34 (0x22) and gives 2 and 2. The low half of a row's seventh byte is padding.
  for (size_t i = 0; i < palette.data.size(); ++i) palette.data[i] = static_cast<unsigned char>(i * 29 + 5);
  auto writePalette = [&](const std::string& path) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 13u);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 7u);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 4);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
    // libtiff derives the number of entries it takes from each of the three pointers from
    // BitsPerSample, here 16, so the bit depth has to be set before the colour map.
    TIFFSetField(tif, TIFFTAG_COLORMAP, palette.colormap.data(), palette.colormap.data() + 16,
                 palette.colormap.data() + 32);
    for (uint32_t y = 0; y < 7; ++y) TIFFWriteScanline(tif, palette.data.data() + 7 * y, y, 0);
    TIFFClose(tif);
  };
  const std::string grayPath = folder.Path("gray.tif");
  const std::string rgbPath = folder.Path("rgb.tif");
  const std::string palettePath = folder.Path("palette.tif");
  ASSERT_TRUE(zttest::WriteTiff(grayPath, gray));
  ASSERT_TRUE(zttest::WriteTiff(rgbPath, rgb));
  writePalette(palettePath);

  // tiff2rgba's RGBA samples (no alpha: -n), as RGB; ours for gray are
  // complemented (0 = white).
  auto viaTiff2rgba = [&](const std::string& path) {
    // The same file is overwritten by each call; the result stays valid because the samples are
    // returned by value.
    const std::string out = folder.Path("rgba.tif");
    EXPECT_EQ(RunChecked({"tiff2rgba", "-n", "-c", "none", path, out}).exitCode, 0);
    return zttest::ReadTiff(out);
  };
  const zttest::TiffRead grayRGB = viaTiff2rgba(grayPath);
  Bytes expected;
  // tiff2rgba repeats a gray value in red, green and blue, so one sample of three is enough. A
  // stored 10 comes back as 10, 10, 10 and is expected from us as 245.
  for (size_t i = 0; i < grayRGB.data.size(); i += 3)
    expected.push_back(static_cast<unsigned char>(255 - grayRGB.data[i]));
  EXPECT_EQ(Read(grayPath), expected);
  EXPECT_EQ(Read(rgbPath), viaTiff2rgba(rgbPath).data);
  EXPECT_EQ(Read(palettePath), viaTiff2rgba(palettePath).data);

  // pal2rgb takes 8-bit palettes only.
  zttest::TiffSpec palette8 = gray;
  palette8.photometric = PHOTOMETRIC_PALETTE;
  palette8.colormap.assign(3 * 256, 0);
  // A value k * 257 has k as its high and its low byte, so bringing it down to 8 bits gives k
  // whichever way a tool rounds.
  for (size_t i = 0; i < palette8.colormap.size(); ++i)
    palette8.colormap[i] = static_cast<uint16_t>((i * 97 % 256) * 257);
  const std::string palette8Path = folder.Path("palette8.tif");
  ASSERT_TRUE(zttest::WriteTiff(palette8Path, palette8));
  const std::string palRGB = folder.Path("palrgb.tif");
  EXPECT_EQ(RunChecked({"pal2rgb", "-c", "none", palette8Path, palRGB}).exitCode, 0);
  EXPECT_EQ(Read(palette8Path), zttest::ReadTiff(palRGB).data);
  EXPECT_EQ(Read(palette8Path), viaTiff2rgba(palette8Path).data);
}

// --- ImageMagick ------------------------------------------------------------------------------------

struct MagickCase {
  // Also the stem of the two files of the case, so it must be unique in the table.
  const char* name;
  std::vector<std::string> make;  // convert's options before the output file
  // The Lab cases have none and rest on the type check and the round trip.
  std::string raw;                // the raw form its samples are printed in, "" for none
  unsigned long type;
  // False for rgba8: the module drops the alpha samples on reading, so the file it writes cannot
  // equal the source.
  bool roundTrip;  // written by us, the file equals ImageMagick's (compare -metric AE 0)
};

TEST_F(ZtPixMapTiffPeerTest, ImageMagickFilesReadToItsSamplesAndOursOpenUnchanged) {
  ZT_NEED_TOOLS("convert", "compare");
  const std::vector<MagickCase> cases = {
      {"rgb16", {"-size", "17x5", "gradient:red-blue", "-depth", "16"}, "rgb", ZtSpace::RGB, true},
      {"lab8",
       {"-size", "17x5", "gradient:red-blue", "-colorspace", "Lab", "-depth", "8"},
       "",
       ZtSpace::Lab,
       true},
      {"lab16",
       {"-size", "17x5", "gradient:yellow-blue", "-colorspace", "Lab", "-depth", "16"},
       "",
       ZtSpace::Lab,
       true},
      {"cmyk8",
       {"-size", "17x5", "gradient:red-blue", "-colorspace", "CMYK", "-depth", "8"},
       "cmyk",
       ZtSpace::CMYK,
       true},
      {"graywhite",
       {"-size", "17x5", "gradient:white-black", "-colorspace", "Gray", "-depth", "8", "-define",
        "quantum:polarity=min-is-white"},
       "gray",
       ZtSpace::GRAY,
       true},
      {"rgba8",
       {"-size", "17x5", "gradient:red-blue", "-alpha", "set", "-channel", "A", "-fx", "0.2+0.04*i",
        "+channel", "-depth", "8"},
       "rgb",
       ZtSpace::RGB,
       false},
      {"palette",
       {"-size", "17x5", "gradient:red-blue", "-colors", "6", "-type", "Palette", "-depth", "8"},
       "rgb",
       ZtSpace::RGB,
       true},
  };
  for (const MagickCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string theirs = folder.Path(std::string(c.name) + ".tif");
    std::vector<std::string> make = {"convert"};
    make.insert(make.end(), c.make.begin(), c.make.end());
    make.push_back(theirs);
    ASSERT_EQ(RunChecked(make).exitCode, 0);
    ZtPixMapTiff map;
    map.ReadFile(Spec(theirs));
    ASSERT_EQ(map.GetType(), c.type);
    // Taken from the image that was read and not from the case, since ImageMagick decides how it
    // stores the samples. It selects the depth of the raw output to compare with.
    const bool wide = map.GetPixMapFormat() == ZtPixMap::kFormat16;
    if (!c.raw.empty()) {
      const std::string depth = wide ? "16" : "8";
      // Alpha is switched off, which leaves the colours as they are, and the samples are printed
      // to standard output. The byte order is fixed with -endian so that SwapWords knows what it
      // gets.
      const zttest::ToolResult raw =
          RunChecked({"convert", theirs, "-alpha", "off", "-depth", depth, "-endian", "MSB", c.raw + ":-"});
      Bytes expected = wide ? SwapWords(raw.out) : Bytes(raw.out.begin(), raw.out.end());
      // ImageMagick prints gray with 0 as black, while ours has 0 as white. Complementing byte by
      // byte would also be right for 16 bits, as 0xFFFF - 0x1234 is 0xEDCB.
      if (c.type == ZtSpace::GRAY) {
        for (auto& b : expected) b = static_cast<unsigned char>(255 - b);
      }
      EXPECT_EQ(Samples(map), expected);
    }
    if (c.roundTrip) {
      const std::string ours = folder.Path(std::string(c.name) + "-ours.tif");
      map.WriteFile(Spec(ours));
      // AE counts the pixels that differ; compare ends with 0 for equal images and 1 for different
      // ones. null: discards the difference picture.
      const zttest::ToolResult compared = RunChecked({"compare", "-metric", "AE", theirs, ours, "null:"});
      EXPECT_EQ(compared.exitCode, 0);
    }
  }
}

#undef ZT_NEED_TOOLS

}  // namespace ztpixmaptiffpeer_test
