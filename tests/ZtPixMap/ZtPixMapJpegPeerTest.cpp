// The JPEG module against outside tools: files from cjpeg, ImageMagick and
// libjpeg called here read to the samples that djpeg and ImageMagick decode;
// our files decode there to the samples we read; exiftool lists our segments
// in their order and extracts our profile; profiles exiftool embeds read
// back whole; jpgicc converts our files through their embedded profiles; and
// the segment file swaps a profile without touching the scan.

#include <gtest/gtest.h>

#include <cstdio>
// clang-format off
#include <jpeglib.h>
// clang-format on

#include <sstream>
#include <string>
#include <vector>

#include "ZtICC/ZtICCProfile.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtPixMap/ZtJPEGFile.h"
#include "ZtPixMap/ZtPhotoShopImageResource.h"
#include "ZtPixMap/ZtPixMapJpeg.h"
#include "support/ZtPixMapJpegTestKit.h"
#include "support/ZtTestKit.h"

namespace ztpixmapjpegpeer_test {

using zttest::RunTool;
using zttest::Samples;

// ImageMagick 6 under its own name: "convert" may be something else on PATH.
const char* const kMagick = "convert-im6.q16";
const char* const kDefaultCMYK = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
const char* const kSRGB = "/usr/share/color/icc/sRGB.icc";

// The samples of a binary PGM or PPM.
std::string PnmSamples(const std::string& pnm) {
  std::istringstream in(pnm);
  std::string magic;
  int width = 0;
  int height = 0;
  int maxValue = 0;
  in >> magic >> width >> height >> maxValue;
  in.get();
  if ((magic != "P5" && magic != "P6") || maxValue != 255) return std::string();
  return pnm.substr(static_cast<size_t>(in.tellg()));
}

// A smooth test picture as a PGM (channels 1) or PPM (channels 3).
std::string Pnm(int channels, int width, int height) {
  std::string pnm =
      (channels == 1 ? "P5\n" : "P6\n") + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < channels; ++c) pnm += static_cast<char>((x * 7 + y * 3 + c * 80) % 256);
  return pnm;
}

// Samples as ImageMagick decodes the file, in the colour layout asked
// ("gray", "rgb", "cmyk"; CMYK as ink).
std::string MagickSamples(const std::string& path, const std::string& layout) {
  const auto result = RunTool({kMagick, path, "-depth", "8", layout + ":-"});
  return result.exitCode == 0 ? result.out : std::string("(ImageMagick failed)");
}

// The image's samples as a decoder gives them: GRAY is ink coverage here,
// luminance in a JPEG file (RGB and CMYK ink are the same in both).
std::string DecoderOrder(ZtPixMapJpeg& image) {
  if (image.GetType() != ZtSpace::GRAY) return Samples(image);
  image.ConvertPixMapFormat(ZtPixMap::kFormatJpeg8);
  const std::string luminance = Samples(image);
  image.ConvertPixMapFormat(ZtPixMap::kFormat8);
  return luminance;
}

std::string DjpegSamples(const std::string& path) {
  const auto result = RunTool({"djpeg", "-pnm", path});
  return result.exitCode == 0 ? PnmSamples(result.out) : std::string("(djpeg failed)");
}

ZtSmartPtr<ZtICCProfile> ProfileFile(const char* path) {
  ZtSmartPtr<ZtICCProfile> profile;
  profile.Set(ZtICCProfile::NewFromFile(ZtFileSpec(ZtString(path))), true);
  return profile;
}

// A YCCK file written by libjpeg directly: CMYK samples (stored
// complemented, as Adobe files are) turned into YCCK by the library.
void WriteYCCK(const std::string& path, int width, int height) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  jpeg_stdio_dest(&cinfo, file);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&cinfo);
  jpeg_set_colorspace(&cinfo, JCS_YCCK);
  jpeg_set_quality(&cinfo, 95, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<unsigned char> row(static_cast<size_t>(width) * 4);
  while (cinfo.next_scanline < cinfo.image_height) {
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 4; ++c)
        row[static_cast<size_t>(x * 4 + c)] =
            static_cast<unsigned char>(255 - (x * 5 + cinfo.next_scanline * 3 + c * 60) % 256);
    JSAMPROW rows = row.data();
    jpeg_write_scanlines(&cinfo, &rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::fclose(file);
}

class ZtPixMapJpegPeerTest : public zttest::QuietTest {
 protected:
  std::string Path(const std::string& name) const { return mFolder.Path(name); }
  ZtFileSpec Spec(const std::string& name) const { return ZtFileSpec(ZtString(Path(name).c_str())); }
  ZtSmartPtr<ZtPixMapJpeg> Read(const std::string& name) {
    ZtSmartPtr<ZtPixMapJpeg> image;
    image.Set(new ZtPixMapJpeg(), true);
    image->ReadFile(Spec(name));
    return image;
  }

  zttest::TempFolder mFolder;
};

TEST_F(ZtPixMapJpegPeerTest, OtherWritersFilesReadToTheDecodersSamples) {
  const std::string missing = zttest::MissingTool({"cjpeg", "djpeg", kMagick});
  if (!missing.empty()) ZT_SKIP_WITHOUT_TOOL() << missing << " is not installed";
  // cjpeg: gray and RGB (YCbCr in the file, subsampled chroma), and RGB
  // with restart markers.
  const struct {
    const char* name;
    int channels;
    std::vector<std::string> options;
    unsigned long type;
  } cjpegCases[] = {
      {"gray.jpg", 1, {}, ZtSpace::GRAY},
      {"rgb.jpg", 3, {"-quality", "85"}, ZtSpace::RGB},
      {"rgb-restart.jpg", 3, {"-restart", "1", "-optimize"}, ZtSpace::RGB},
  };
  for (const auto& c : cjpegCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> argv = {"cjpeg"};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    const auto made = RunTool(argv, Pnm(c.channels, 61, 37));
    ASSERT_EQ(made.exitCode, 0);
    mFolder.WriteFile(c.name, made.out);
    auto image = Read(c.name);
    EXPECT_EQ(image->GetType(), c.type);
    EXPECT_EQ(image->GetWidth(), 61u);
    EXPECT_EQ(DecoderOrder(*image), DjpegSamples(Path(c.name)));
  }

  // ImageMagick's Adobe CMYK and a YCCK file from libjpeg, against
  // ImageMagick's ink values.
  const auto made = RunTool({kMagick, "-size", "45x30", "gradient:red-blue", "-colorspace", "CMYK",
                             "-quality", "92", Path("adobe-cmyk.jpg")});
  ASSERT_EQ(made.exitCode, 0);
  WriteYCCK(Path("ycck.jpg"), 45, 30);
  for (const char* name : {"adobe-cmyk.jpg", "ycck.jpg"}) {
    SCOPED_TRACE(name);
    auto image = Read(name);
    EXPECT_EQ(image->GetType(), ZtSpace::CMYK);
    EXPECT_EQ(Samples(*image), MagickSamples(Path(name), "cmyk"));
  }
}

TEST_F(ZtPixMapJpegPeerTest, OurFilesDecodeElsewhereToOurSamples) {
  const std::string missing = zttest::MissingTool({"djpeg", kMagick});
  if (!missing.empty()) ZT_SKIP_WITHOUT_TOOL() << missing << " is not installed";
  const struct {
    unsigned long type;
    const char* layout;
    int quality;
  } cases[] = {{ZtSpace::GRAY, "gray", 100},
               {ZtSpace::RGB, "rgb", 90},
               {ZtSpace::CMYK, "cmyk", 100},
               {ZtSpace::CMYK, "cmyk", 75}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.layout << " quality " << c.quality);
    auto image = zttest::BlockImage(c.type, 48, 32);
    image->SetQuality(c.quality);
    image->WriteFile(Spec("ours.jpg"));
    auto back = Read("ours.jpg");
    if (c.quality == 100) {
      EXPECT_EQ(Samples(*back), Samples(*image));
    }
    const std::string read = DecoderOrder(*back);
    EXPECT_EQ(MagickSamples(Path("ours.jpg"), c.layout), read);
    if (c.type != ZtSpace::CMYK) {
      EXPECT_EQ(DjpegSamples(Path("ours.jpg")), read);
    }
  }
}

// Every APP1, resources, a three-chunk profile: exiftool lists the segments
// in the writer's order and extracts the profile as it was serialised.
TEST_F(ZtPixMapJpegPeerTest, ExiftoolSeesOurSegmentsInOrder) {
  if (!zttest::HaveTool("exiftool")) ZT_SKIP_WITHOUT_TOOL() << "exiftool is not installed";
  auto profile = ProfileFile(kDefaultCMYK);
  if (!profile) ZT_SKIP_WITHOUT_TOOL() << "libgs-common's default_cmyk.icc is missing";
  auto image = zttest::BlockImage(ZtSpace::CMYK, 40, 24);
  image->SetProfile(profile, false);
  const char xmpBytes[] = "http://ns.adobe.com/xap/1.0/\0<x:xmpmeta xmlns:x='adobe:ns:meta/'/>";
  const std::string xmp(xmpBytes, sizeof xmpBytes - 1);
  image->AddData(0, new ZtBuffer(xmp.data(), xmp.size()), true);
  image->WriteFile(Spec("ours.jpg"));

  const auto listed = RunTool({"exiftool", "-v3", Path("ours.jpg")});
  ASSERT_EQ(listed.exitCode, 0);
  std::vector<std::string> order;
  std::vector<std::string> chunks;
  for (const std::string& line : zttest::SplitLines(listed.out)) {
    if (line.rfind("JPEG ", 0) == 0) order.push_back(line.substr(5, line.find(' ', 5) - 5));
    if (line.find("ICC_Profile chunk") != std::string::npos)
      chunks.push_back(line.substr(line.find("chunk")));
  }
  // The profile writer gives every tag its own data, so this profile takes
  // more chunks here than in libgs-common's file, which shares tag data.
  const size_t count = (zttest::SerialisedProfile(*profile).size() + 65518) / 65519;
  std::vector<std::string> expected = {"APP0", "APP14"};
  std::vector<std::string> expectedChunks;
  for (size_t i = 1; i <= count; ++i) {
    expected.push_back("APP2");
    expectedChunks.push_back("chunk " + std::to_string(i) + " of " + std::to_string(count));
  }
  for (const char* marker : {"APP13", "APP1", "DQT"}) expected.push_back(marker);
  ASSERT_GE(order.size(), expected.size()) << listed.out;
  EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + static_cast<long>(expected.size())),
            expected);
  EXPECT_EQ(chunks, expectedChunks);
  EXPECT_NE(listed.out.find("Tag 0x040a, Name=\"Copyright Flag\" (1 bytes)"), std::string::npos);

  const auto extracted = RunTool({"exiftool", "-icc_profile", "-b", Path("ours.jpg")});
  EXPECT_EQ(extracted.out, zttest::SerialisedProfile(*profile));
}

// Profiles that exiftool puts into files (of every size up to three
// chunks) are reassembled to exactly the bytes it was given.
TEST_F(ZtPixMapJpegPeerTest, ProfilesEmbeddedByExiftoolReadBackWhole) {
  const std::string missing = zttest::MissingTool({"exiftool", "cjpeg", "jpgicc", kMagick});
  if (!missing.empty()) ZT_SKIP_WITHOUT_TOOL() << missing << " is not installed";
  const auto rgb = RunTool({"cjpeg"}, Pnm(3, 20, 20));
  mFolder.WriteFile("rgb.jpg", rgb.out);
  RunTool({kMagick, "-size", "20x20", "xc:orange", "-colorspace", "CMYK", Path("cmyk.jpg")});
  const struct {
    const char* profile;
    const char* file;
  } cases[] = {{kSRGB, "rgb.jpg"},
               {"/usr/share/color/icc/ghostscript/a98.icc", "rgb.jpg"},
               {kDefaultCMYK, "cmyk.jpg"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profile);
    const std::string given = zttest::ReadFile(c.profile);
    if (given.empty()) ZT_SKIP_WITHOUT_TOOL() << c.profile << " is missing";
    std::remove(Path("tagged.jpg").c_str());
    const auto tagged = RunTool(
        {"exiftool", std::string("-icc_profile<=") + c.profile, "-o", Path("tagged.jpg"), Path(c.file)});
    ASSERT_EQ(tagged.exitCode, 0);
    auto image = Read("tagged.jpg");
    ASSERT_NE(image->GetProfile(), nullptr);
    // The profile object holds what the file held: written again it gives
    // the bytes a profile reader would (jpgicc's -s saves the embedded
    // profile of our copy of the file).
    const std::string ours = zttest::SerialisedProfile(*image->GetProfile());
    ZtSmartPtr<ZtICCProfile> direct = ProfileFile(c.profile);
    EXPECT_EQ(ours, zttest::SerialisedProfile(*direct));
    image->WriteFile(Spec("rewritten.jpg"));
    std::remove(Path("saved.icc").c_str());
    const auto saved =
        RunTool({"jpgicc", "-s" + Path("saved.icc"), Path("rewritten.jpg"), Path("converted.jpg")});
    EXPECT_EQ(saved.exitCode, 0);
    EXPECT_EQ(zttest::ReadFile(Path("saved.icc")), ours);
    // The segment file passes the chunks through untouched.
    ZtJPEGFile segments;
    testing::internal::CaptureStdout();
    segments.ReadFile(Spec("tagged.jpg"));
    testing::internal::GetCapturedStdout();
    segments.WriteFile(Spec("copy.jpg"));
    const auto copied = RunTool({"exiftool", "-icc_profile", "-b", Path("copy.jpg")});
    EXPECT_EQ(copied.out, given);
  }
}

// jpgicc converts our files through the profile they carry: the same result
// as when it is handed that profile for a file without one.
TEST_F(ZtPixMapJpegPeerTest, JpgiccConvertsThroughOurEmbeddedProfile) {
  if (!zttest::HaveTool("jpgicc")) ZT_SKIP_WITHOUT_TOOL() << "jpgicc is not installed";
  const struct {
    unsigned long type;
    const char* profile;
  } cases[] = {{ZtSpace::CMYK, kDefaultCMYK}, {ZtSpace::RGB, "/usr/share/color/icc/ghostscript/a98.icc"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profile);
    auto profile = ProfileFile(c.profile);
    if (!profile) ZT_SKIP_WITHOUT_TOOL() << c.profile << " is missing";
    auto image = zttest::BlockImage(c.type, 32, 32);
    image->WriteFile(Spec("bare.jpg"));
    image->SetProfile(profile, false);
    image->WriteFile(Spec("tagged.jpg"));
    profile->WriteFile(ZtFileSpec(ZtString(Path("given.icc").c_str())), ZtICCProfileBasic::kFormatKeep, 0,
                       true);
    const auto embedded = RunTool({"jpgicc", Path("tagged.jpg"), Path("embedded.jpg")});
    const auto given = RunTool({"jpgicc", "-i" + Path("given.icc"), Path("bare.jpg"), Path("given.jpg")});
    const auto ignored = RunTool({"jpgicc", "-n", Path("tagged.jpg"), Path("ignored.jpg")});
    ASSERT_EQ(embedded.exitCode, 0);
    ASSERT_EQ(given.exitCode, 0);
    EXPECT_EQ(zttest::ReadFile(Path("embedded.jpg")), zttest::ReadFile(Path("given.jpg")));
    if (c.type == ZtSpace::RGB) {
      // Without the profile jpgicc takes sRGB, which converts differently.
      EXPECT_EQ(ignored.exitCode, 0);
      EXPECT_NE(zttest::ReadFile(Path("ignored.jpg")), zttest::ReadFile(Path("embedded.jpg")));
    }
  }
}

// A profile is taken out of a cjpeg file and another put in: the scan
// decodes as before and exiftool finds the new profile.
TEST_F(ZtPixMapJpegPeerTest, SegmentFileSwapsTheProfileAndKeepsTheScan) {
  const std::string missing = zttest::MissingTool({"cjpeg", "djpeg", "exiftool"});
  if (!missing.empty()) ZT_SKIP_WITHOUT_TOOL() << missing << " is not installed";
  const auto made = RunTool({"cjpeg", "-restart", "2", "-progressive"}, Pnm(3, 90, 70));
  ASSERT_EQ(made.exitCode, 0);
  mFolder.WriteFile("plain.jpg", made.out);
  const auto tagged =
      RunTool({"exiftool", std::string("-icc_profile<=") + kSRGB, "-o", Path("old.jpg"), Path("plain.jpg")});
  ASSERT_EQ(tagged.exitCode, 0);
  auto newProfile = ProfileFile("/usr/share/color/icc/ghostscript/a98.icc");
  if (!newProfile) ZT_SKIP_WITHOUT_TOOL() << "libgs-common's a98.icc is missing";

  ZtJPEGFile file;
  testing::internal::CaptureStdout();
  file.ReadFile(Spec("old.jpg"));
  testing::internal::GetCapturedStdout();
  file.RemoveICCProfile();
  file.AddICCProfile(newProfile);
  file.WriteFile(Spec("new.jpg"));

  EXPECT_EQ(DjpegSamples(Path("new.jpg")), DjpegSamples(Path("old.jpg")));
  EXPECT_FALSE(DjpegSamples(Path("new.jpg")).empty());
  const auto extracted = RunTool({"exiftool", "-icc_profile", "-b", Path("new.jpg")});
  EXPECT_EQ(extracted.out, zttest::SerialisedProfile(*newProfile));
  const auto description = RunTool({"exiftool", "-s3", "-ProfileDescription", Path("new.jpg")});
  EXPECT_NE(description.out.find("A98"), std::string::npos) << description.out;
}

}  // namespace ztpixmapjpegpeer_test
