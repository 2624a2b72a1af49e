// The JPEG module: round trips, the file's side data (ICC chunks, Photoshop
// resources, APP1 blocks, density), format 20, the image left as it was by
// writing and by a failed read, and the errors.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtPixMap/ZtPhotoShopImageResource.h"
#include "ZtPixMap/ZtPixMapJpeg.h"
#include "ZtTools/ZtModuleMgr.h"
#include "support/ZtPixMapJpegTestKit.h"
#include "support/ZtTestKit.h"

namespace ztpixmapjpeg_test {

using zttest::BlockImage;
using zttest::JpegSegments;
using zttest::PayloadsOf;
using zttest::Samples;

constexpr int kSOI = 0xD8;
constexpr int kAPP0 = 0xE0;
constexpr int kAPP1 = 0xE1;
constexpr int kAPP2 = 0xE2;
constexpr int kAPP13 = 0xED;
constexpr int kAPP14 = 0xEE;
const std::string kPhotoshopHeader("Photoshop 3.0\0", 14);

class ZtPixMapJpegTest : public zttest::QuietTest {
 protected:
  // Writes the image and answers the file's bytes.
  std::string Written(ZtPixMapJpeg& image, const std::string& name = "out.jpg") {
    image.WriteFile(ZtFileSpec(ZtString(mFolder.Path(name).c_str())));
    return zttest::ReadFile(mFolder.Path(name));
  }
  ZtSmartPtr<ZtPixMapJpeg> ReadBytes(const std::string& bytes, const std::string& name = "in.jpg") {
    mFolder.WriteFile(name, bytes);
    ZtSmartPtr<ZtPixMapJpeg> image;
    image.Set(new ZtPixMapJpeg(), true);
    image->ReadFile(Spec(name));
    return image;
  }
  ZtFileSpec Spec(const std::string& name) const { return ZtFileSpec(ZtString(mFolder.Path(name).c_str())); }
  // A small RGB file of our own without side data but its resource list.
  std::string PlainJpeg() {
    auto image = BlockImage(ZtSpace::RGB, 32, 16);
    return Written(*image, "plain.jpg");
  }

  zttest::TempFolder mFolder;
};

TEST_F(ZtPixMapJpegTest, QualityIsClampedAndStartsAt90) {
  ZtPixMapJpeg image;
  EXPECT_EQ(image.GetQuality(), 90);
  const struct {
    int set;
    int stored;
  } cases[] = {{-5, 0}, {0, 0}, {55, 55}, {100, 100}, {250, 100}};
  for (const auto& c : cases) {
    image.SetQuality(c.set);
    EXPECT_EQ(image.GetQuality(), c.stored) << c.set;
  }
}

TEST_F(ZtPixMapJpegTest, MarkersAndTagsMapOnlyAPP1) {
  ZtPixMapJpeg image;
  const struct {
    int tag;
    int marker;
  } cases[] = {{0, 225}, {-1, -1}, {1, -1}, {225, -1}};
  for (const auto& c : cases) EXPECT_EQ(image.Tag2JPEGMarker(c.tag), c.marker) << c.tag;
  const struct {
    int marker;
    int tag;
  } back[] = {{225, 0}, {237, -1}, {226, -1}, {0, -1}};
  for (const auto& c : back) EXPECT_EQ(image.JPEGMarker2Tag(c.marker), c.tag) << c.marker;
}

struct Registration {
  ZtModuleMgr::CreateFunc create = nullptr;
  ZtModuleMgr::DestroyFunc destroy = nullptr;
  std::string name;
  std::string category;
  int calls = 0;
};
Registration gRegistration;
void RecordRegistration(ZtModuleMgr::CreateFunc create, ZtModuleMgr::DestroyFunc destroy, const char* name,
                        const char* category) {
  gRegistration = {create, destroy, name, category, gRegistration.calls + 1};
}

TEST_F(ZtPixMapJpegTest, RegistersItsFactoryUnderPixMapJpeg) {
  gRegistration = Registration();
  ZtPixMapJpeg::RegisterModule(nullptr);
  ZtPixMapJpeg::RegisterModule(RecordRegistration);
  ASSERT_EQ(gRegistration.calls, 1);
  EXPECT_EQ(gRegistration.name, "PixMapJpeg");
  EXPECT_EQ(gRegistration.category, "ZtPixMap");
  EXPECT_EQ(gRegistration.destroy, nullptr);
  auto* made = static_cast<ZtPixMap*>(gRegistration.create(7));
  ASSERT_NE(ZtCastTo<ZtPixMapJpeg>(made), nullptr);
  EXPECT_STREQ(made->GetTypeName(), "ZtPixMapJpeg");
  EXPECT_EQ(made->GetPixMapData(), nullptr);
  made->Delete();

  // Through the real module manager, the factory makes it for a .jpg file.
  ZtPixMapJpeg::RegisterModule(ZtModuleMgr::RegisterObjectFunc);
  ZtPixMap* byName = ZtPixMap::New(Spec("photo.jpg"));
  EXPECT_NE(ZtCastTo<ZtPixMapJpeg>(byName), nullptr);
  if (byName) byName->Delete();
  ZtModuleMgr::UnRegisterObjectFunc(gRegistration.create, nullptr, "PixMapJpeg", "ZtPixMap");
  EXPECT_ZT_ERROR(ZtPixMap::New(Spec("photo.jpg")), ZtErr::CreateObjectErr);
}

// GRAY and CMYK go into the file complemented (0 = black or full ink) and
// come back as written; CMYK files start SOI, APP0, APP14.
TEST_F(ZtPixMapJpegTest, RoundTripsKeepSamplesAndComplementGrayAndCMYKInTheFile) {
  const struct {
    unsigned long type;
    std::vector<int> leading;
    bool complemented;
  } cases[] = {
      {ZtSpace::GRAY, {kSOI, kAPP0, kAPP13}, true},
      {ZtSpace::RGB, {kSOI, kAPP0, kAPP13}, false},
      {ZtSpace::CMYK, {kSOI, kAPP0, kAPP14, kAPP13}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ZtColorType::GetName(c.type).c_str());
    auto image = BlockImage(c.type, 48, 32);
    image->SetQuality(100);
    const std::string original = Samples(*image);
    const std::string bytes = Written(*image);
    const auto segments = JpegSegments(bytes);
    ASSERT_GE(segments.size(), c.leading.size());
    for (size_t i = 0; i < c.leading.size(); ++i) EXPECT_EQ(segments[i].marker, c.leading[i]) << i;
    if (c.type == ZtSpace::CMYK) {
      EXPECT_EQ(segments[2].payload.substr(0, 5), "Adobe");
    }

    auto back = ReadBytes(bytes);
    EXPECT_EQ(back->GetType(), c.type);
    EXPECT_EQ(back->GetChannels(), image->GetChannels());
    EXPECT_EQ(back->GetWidth(), 48u);
    EXPECT_EQ(back->GetHeight(), 32u);
    EXPECT_EQ(back->GetPixMapFormat(), ZtPixMap::kFormat8);
    const std::string read = Samples(*back);
    ASSERT_EQ(read.size(), original.size());
    int worst = 0;
    for (size_t i = 0; i < read.size(); ++i)
      worst = std::max(
          worst, std::abs(static_cast<unsigned char>(read[i]) - static_cast<unsigned char>(original[i])));
    // RGB passes through YCbCr, which rounds by one step at most.
    EXPECT_LE(worst, c.type == ZtSpace::RGB ? 1 : 0);

    // The file's own samples: format 20 as the reader saw them.
    back->ConvertPixMapFormat(ZtPixMap::kFormatJpeg8);
    const std::string stored = Samples(*back);
    const unsigned char first = static_cast<unsigned char>(read[0]);
    EXPECT_EQ(static_cast<unsigned char>(stored[0]), c.complemented ? 255 - first : first);
  }
}

// The image is not changed by being written: its format, samples and
// sample width stay (a 16-bit image was once turned into 8-bit data).
TEST_F(ZtPixMapJpegTest, WritingLeavesTheImageAsItWas) {
  const struct {
    unsigned long type;
    int format;
  } cases[] = {{ZtSpace::CMYK, ZtPixMap::kFormat8},
               {ZtSpace::GRAY, ZtPixMap::kFormat8},
               {ZtSpace::RGB, ZtPixMap::kFormat16},
               {ZtSpace::GRAY, ZtPixMap::kFormat16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << ZtColorType::GetName(c.type).c_str() << " format " << c.format);
    auto image = BlockImage(c.type, 32, 16);
    image->SetQuality(100);
    const std::string eightBit = Samples(*image);
    image->ConvertPixMapFormat(c.format);
    const std::string before = Samples(*image);
    const std::string bytes = Written(*image);
    EXPECT_EQ(image->GetPixMapFormat(), c.format);
    EXPECT_EQ(Samples(*image), before);
    // The 16-bit image is written from its 8-bit samples.
    auto back = ReadBytes(bytes);
    EXPECT_EQ(Samples(*back).size(), eightBit.size());
    if (c.type != ZtSpace::RGB) {
      EXPECT_EQ(Samples(*back), eightBit);
    }
  }
}

TEST_F(ZtPixMapJpegTest, FormatTwentyComplementsAllButRGBAndLab) {
  const struct {
    unsigned long type;
    bool complemented;
  } cases[] = {{ZtSpace::RGB, false}, {ZtSpace::Lab, false}, {ZtSpace::GRAY, true}, {ZtSpace::CMYK, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(ZtColorType::GetName(c.type).c_str());
    ZtPixMapJpeg image;
    image.Alloc(2, 1, c.type, ZtPixMap::kFormat8, 0, 10);
    image.ConvertPixMapFormat(ZtPixMap::kFormatJpeg8);
    EXPECT_EQ(image.GetPixMapFormat(), ZtPixMap::kFormatJpeg8);
    EXPECT_EQ(static_cast<unsigned char*>(image.GetPixMapData())[0], c.complemented ? 245 : 10);
    image.ConvertPixMapFormat(ZtPixMap::kFormat16);
    EXPECT_EQ(image.GetPixMapFormat(), ZtPixMap::kFormat16);
    EXPECT_EQ(static_cast<unsigned short*>(image.GetPixMapData())[0], 10 * 257);
    image.ConvertPixMapFormat(ZtPixMap::kFormatJpeg8);
    image.ConvertPixMapFormat(ZtPixMap::kFormatPlain);
    EXPECT_EQ(image.GetPixMapFormat(), ZtPixMap::kFormat8);
    EXPECT_EQ(static_cast<unsigned char*>(image.GetPixMapData())[0], 10);
  }
}

TEST_F(ZtPixMapJpegTest, DensityFollowsTheResolution) {
  auto image = BlockImage(ZtSpace::RGB, 16, 16);
  image->SetHRes(0);
  image->SetVRes(0);
  std::string bytes = Written(*image);
  std::string jfif = PayloadsOf(JpegSegments(bytes), kAPP0).at(0);
  EXPECT_EQ(jfif[7], 0) << "density unit";
  EXPECT_EQ(jfif.substr(8, 4), std::string("\0\1\0\1", 4));
  auto back = ReadBytes(bytes);
  EXPECT_EQ(back->GetHRes(), 72);
  EXPECT_EQ(back->GetVRes(), 72);

  image->SetHRes(300.7);
  image->SetVRes(150);
  bytes = Written(*image);
  jfif = PayloadsOf(JpegSegments(bytes), kAPP0).at(0);
  EXPECT_EQ(jfif[7], 1);
  EXPECT_EQ(jfif.substr(8, 4), std::string("\x01\x2C\0\x96", 4));
  back = ReadBytes(bytes);
  EXPECT_EQ(back->GetHRes(), 300);
  EXPECT_EQ(back->GetVRes(), 150);

  // Dots per centimetre: unit 2, density 100 reads as 254 dots per inch.
  const size_t app0 = bytes.find("JFIF");
  bytes[app0 + 7] = 2;
  bytes.replace(app0 + 8, 4, std::string("\0\x64\0\x64", 4));
  back = ReadBytes(bytes);
  EXPECT_DOUBLE_EQ(back->GetHRes(), 254);
  EXPECT_DOUBLE_EQ(back->GetVRes(), 254);
}

TEST_F(ZtPixMapJpegTest, PhotoshopResolutionWinsOverTheDensity) {
  auto image = BlockImage(ZtSpace::GRAY, 16, 16);
  auto* list = new ZtPhotoShopImageResource();
  list->SetRes(200, 200);
  image->SetPhotoShopImageResource(list, true);
  image->SetHRes(96);
  image->SetVRes(120);
  const std::string bytes = Written(*image);
  // The list's resolution was brought to the image's before writing.
  double h = 0;
  double v = 0;
  ASSERT_TRUE(image->GetPhotoShopImageResource()->GetRes(&h, &v));
  EXPECT_EQ(h, 96);
  EXPECT_EQ(v, 120);
  // A file whose JFIF density says 72 but whose resources say 96 x 120.
  std::string edited = bytes;
  const size_t app0 = edited.find("JFIF");
  edited.replace(app0 + 7, 5, std::string("\1\0\x48\0\x48", 5));
  auto back = ReadBytes(edited);
  EXPECT_EQ(back->GetHRes(), 96);
  EXPECT_EQ(back->GetVRes(), 120);
}

TEST_F(ZtPixMapJpegTest, EmbeddedProfileComesBackWhole) {
  ZtSmartPtr<ZtICCProfile> srgb;
  srgb.Set(ZtICCProfile::NewFromFile(ZtFileSpec(ZtString("/usr/share/color/icc/sRGB.icc"))), true);
  ASSERT_TRUE(srgb);
  auto image = BlockImage(ZtSpace::RGB, 16, 16);
  image->SetProfile(srgb, false);
  const std::string bytes = Written(*image);
  const auto chunks = PayloadsOf(JpegSegments(bytes), kAPP2);
  ASSERT_EQ(chunks.size(), 1u);
  EXPECT_EQ(chunks[0].substr(0, 14), std::string("ICC_PROFILE\0\1\1", 14));
  EXPECT_EQ(chunks[0].substr(14), zttest::SerialisedProfile(*srgb));

  auto back = ReadBytes(bytes, "with-profile.jpg");
  ZtICCProfile* read = back->GetProfile();
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(zttest::SerialisedProfile(*read), zttest::SerialisedProfile(*srgb));
  EXPECT_EQ(std::string(read->GetDataSource().c_str()), mFolder.Path("with-profile.jpg"));
}

// A chunk holds 65519 bytes; one byte more needs a second chunk. (Profiles
// are serialised in whole 4-byte words, so 65516 stands for "one chunk".)
TEST_F(ZtPixMapJpegTest, ProfilesAreCutIntoChunksOf65519Bytes) {
  const struct {
    unsigned long size;
    std::vector<size_t> chunkBytes;
  } cases[] = {{65516, {65516}}, {65520, {65519, 1}}, {140000, {65519, 65519, 8962}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    auto profile = zttest::ProfileOfSize(c.size);
    const std::string serialised = zttest::SerialisedProfile(*profile);
    ASSERT_EQ(serialised.size(), c.size);
    auto image = BlockImage(ZtSpace::RGB, 16, 16);
    image->SetProfile(profile, false);
    const std::string bytes = Written(*image);
    const auto segments = JpegSegments(bytes);
    const auto chunks = PayloadsOf(segments, kAPP2);
    ASSERT_EQ(chunks.size(), c.chunkBytes.size());
    std::string joined;
    for (size_t i = 0; i < chunks.size(); ++i) {
      EXPECT_EQ(chunks[i][12], static_cast<char>(i + 1));
      EXPECT_EQ(chunks[i][13], static_cast<char>(chunks.size()));
      EXPECT_EQ(chunks[i].size() - 14, c.chunkBytes[i]);
      joined += chunks[i].substr(14);
    }
    EXPECT_EQ(joined, serialised);
    // The chunks follow APP0 directly, before the resources.
    EXPECT_EQ(segments[2].marker, kAPP2);
    EXPECT_EQ(segments[2 + chunks.size()].marker, kAPP13);
    auto back = ReadBytes(bytes);
    ASSERT_NE(back->GetProfile(), nullptr);
    EXPECT_EQ(zttest::SerialisedProfile(*back->GetProfile()), serialised);
  }
}

// A profile of more than 255 chunks cannot be embedded (the count is one
// byte): the image is written without it rather than with a wrapped count.
TEST_F(ZtPixMapJpegTest, ProfilesBeyond255ChunksAreLeftOut) {
  auto image = BlockImage(ZtSpace::RGB, 16, 16);
  image->SetProfile(zttest::ProfileOfSize(255 * 65519 + 4), false);
  const std::string bytes = Written(*image);
  EXPECT_TRUE(PayloadsOf(JpegSegments(bytes), kAPP2).empty());
  auto back = ReadBytes(bytes);
  EXPECT_EQ(back->GetProfile(), nullptr);
  EXPECT_EQ(back->GetWidth(), 16u);
}

// Chunks are put together by sequence number; any inconsistency leaves the
// image without a profile, and the pixels are read all the same.
TEST_F(ZtPixMapJpegTest, ChunksAreCheckedBeforeTheyAreJoined) {
  ZtSmartPtr<ZtICCProfile> srgb;
  srgb.Set(ZtICCProfile::NewFromFile(ZtFileSpec(ZtString("/usr/share/color/icc/sRGB.icc"))), true);
  ASSERT_TRUE(srgb);
  const std::string profile = zttest::SerialisedProfile(*srgb);
  const std::string a = profile.substr(0, 1000);
  const std::string b = profile.substr(1000, 1000);
  const std::string c = profile.substr(2000);
  using zttest::ICCChunk;
  const struct {
    const char* what;
    std::string chunks;
    bool profile;
  } cases[] = {
      {"in order", ICCChunk(1, 3, a) + ICCChunk(2, 3, b) + ICCChunk(3, 3, c), true},
      {"out of order", ICCChunk(3, 3, c) + ICCChunk(1, 3, a) + ICCChunk(2, 3, b), true},
      {"a chunk twice", ICCChunk(1, 3, a) + ICCChunk(2, 3, b) + ICCChunk(2, 3, b) + ICCChunk(3, 3, c), false},
      {"a chunk missing", ICCChunk(1, 3, a) + ICCChunk(3, 3, c), false},
      {"counts differ", ICCChunk(1, 3, a) + ICCChunk(2, 4, b) + ICCChunk(3, 3, c), false},
      {"sequence 0", ICCChunk(0, 3, a) + ICCChunk(1, 3, b) + ICCChunk(2, 3, c), false},
      {"sequence beyond the count", ICCChunk(1, 2, a) + ICCChunk(3, 2, b), false},
      {"count 0", ICCChunk(1, 0, profile), false},
      {"no data", ICCChunk(1, 1, ""), false},
      {"not a profile", ICCChunk(1, 1, std::string(300, '\x11')), false},
      {"a header cut short", zttest::Segment(0xE2, "ICC_PROFILE\0\1"), false},
  };
  const std::string plain = PlainJpeg();
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    auto image = ReadBytes(zttest::WithSegmentsAfterSOI(plain, k.chunks));
    EXPECT_EQ(image->GetWidth(), 32u);
    ASSERT_NE(image->GetPixMapData(), nullptr);
    if (k.profile) {
      ASSERT_NE(image->GetProfile(), nullptr);
      EXPECT_EQ(zttest::SerialisedProfile(*image->GetProfile()), profile);
    } else {
      EXPECT_EQ(image->GetProfile(), nullptr);
    }
  }
}

TEST_F(ZtPixMapJpegTest, ImagesWithoutResourcesGetTheCopyrightFlag) {
  auto image = BlockImage(ZtSpace::RGB, 16, 16);
  const std::string bytes = Written(*image);
  const auto app13 = PayloadsOf(JpegSegments(bytes), kAPP13);
  ASSERT_EQ(app13.size(), 1u);
  ASSERT_EQ(app13[0].substr(0, 14), kPhotoshopHeader);
  ZtPhotoShopImageResource list;
  ZtSmartPtr<ZtBuffer> in;
  in.Set(new ZtBuffer(app13[0].data() + 14, app13[0].size() - 14), true);
  list.Read(in);
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetID(0), 1034);
  EXPECT_EQ(std::string(list.GetName(0).c_str()), "Copyright Flag");
  ASSERT_EQ(list.GetSize(0), 1u);
  EXPECT_EQ(list.GetData(0)[0], 1);
}

// A resource list longer than 32000 bytes travels in consecutive APP13
// segments, each with the 14-byte header, and reads back as one list. The
// serialised list is always of even length (blocks are padded), so 32002
// bytes stand in for "one byte over".
TEST_F(ZtPixMapJpegTest, LongResourceListsSpanSegments) {
  auto* list = new ZtPhotoShopImageResource();
  const std::vector<unsigned char> big(31990, 0x42);  // 12 bytes of block header
  list->SetData(list->AddBlock(2000, ZtString("")), big.size(), big.data());
  auto image = BlockImage(ZtSpace::RGB, 16, 16);
  image->SetPhotoShopImageResource(list, true);
  ZtSmartPtr<ZtBuffer> serialised;
  serialised.Set(new ZtBuffer(), true);
  serialised->Open(kZtReadWriteAccess);
  list->Write(serialised);
  const ZtString listBytes = serialised->GetString();
  ASSERT_EQ(listBytes.length(), 32002);

  const std::string bytes = Written(*image);
  const auto app13 = PayloadsOf(JpegSegments(bytes), kAPP13);
  ASSERT_EQ(app13.size(), 2u);
  EXPECT_EQ(app13[0].size(), 14u + 32000u);
  EXPECT_EQ(app13[1].size(), 14u + 2u);
  EXPECT_EQ(app13[0].substr(0, 14), kPhotoshopHeader);
  EXPECT_EQ(app13[1].substr(0, 14), kPhotoshopHeader);
  EXPECT_EQ(app13[0].substr(14) + app13[1].substr(14), std::string(listBytes.c_str(), 32002));

  auto back = ReadBytes(bytes);
  ZtPhotoShopImageResource* read = back->GetPhotoShopImageResource();
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->GetCount(), 1);
  EXPECT_EQ(read->GetID(0), 2000);
  EXPECT_EQ(read->GetSize(0), big.size());
  // The raw APP13 payloads are kept as tag -1 blocks but not written again:
  // a second write carries the list once.
  EXPECT_EQ(back->GetDataCount(), 2);
  EXPECT_EQ(back->GetTag(0), -1);
  const auto again = PayloadsOf(JpegSegments(Written(*back, "again.jpg")), kAPP13);
  EXPECT_EQ(again, app13);
}

// APP1 payloads come back in their order; APP13 is written once, from the
// resource list; blocks that fit no segment are left out.
TEST_F(ZtPixMapJpegTest, APP1BlocksKeepTheirOrderAndOversizedBlocksAreLeftOut) {
  const std::string plain = PlainJpeg();
  const std::string withApp1 =
      zttest::WithSegmentsAfterSOI(plain, zttest::Segment(kAPP1, std::string("Exif\0\0first", 11)) +
                                              zttest::Segment(kAPP1, "http://ns.adobe.com/xap/1.0/\0<x/>"));
  auto image = ReadBytes(withApp1);
  ASSERT_EQ(image->GetDataCount(), 3);  // the APP13 of PlainJpeg, then the two APP1
  EXPECT_EQ(image->GetTag(0), -1);
  EXPECT_EQ(image->GetTag(1), 0);
  EXPECT_EQ(image->GetTag(2), 0);
  const struct {
    unsigned long size;
    bool written;
  } extra[] = {{0, false}, {65533, true}, {65534, false}};
  for (const auto& e : extra) {
    auto* block = new ZtBuffer(std::string(e.size, 'e').data(), e.size);
    image->AddData(0, block, true);
  }
  const auto segments = JpegSegments(Written(*image));
  const auto app1 = PayloadsOf(segments, kAPP1);
  ASSERT_EQ(app1.size(), 3u);
  EXPECT_EQ(app1[0], std::string("Exif\0\0first", 11));
  EXPECT_EQ(app1[1], "http://ns.adobe.com/xap/1.0/\0<x/>");
  EXPECT_EQ(app1[2].size(), 65533u);
  EXPECT_EQ(PayloadsOf(segments, kAPP13).size(), 1u);
  // Order: APP13 before the APP1 segments.
  size_t app13At = 0;
  size_t app1At = 0;
  for (size_t i = 0; i < segments.size(); ++i) {
    if (segments[i].marker == kAPP13) app13At = i;
    if (segments[i].marker == kAPP1 && app1At == 0) app1At = i;
  }
  EXPECT_LT(app13At, app1At);
}

// Bad files: the read fails with a clear error and the image keeps its
// previous pixels; a file that ends inside the scan is refused rather than
// filled with gray.
TEST_F(ZtPixMapJpegTest, BadFilesRaiseAndKeepThePreviousImage) {
  const std::string plain = PlainJpeg();
  std::string badTables = plain;
  const size_t dht = badTables.find("\xFF\xC4");
  ASSERT_NE(dht, std::string::npos);
  badTables.replace(dht + 5, 16, std::string(16, '\xFF'));  // code counts that overflow
  // Frames that claim 65500 x 65500 pixels over the scan of a small file.
  std::string hugeClaim = plain;
  const size_t sof = hugeClaim.find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  hugeClaim.replace(sof + 5, 4, "\xFF\xDC\xFF\xDC");
  std::string hugeProgressive = hugeClaim;
  hugeProgressive[sof + 1] = '\xC2';
  const std::string shortResource =
      zttest::Segment(kAPP13, kPhotoshopHeader + std::string("8BIM\x03\xED\0\0\0\0\0\x64"
                                                             "abcd",
                                                             16));
  const struct {
    const char* what;
    std::string bytes;
    unsigned long code;
    const char* name;
  } cases[] = {
      {"empty file", "", ZtErr::FormatErr, "JPEG error"},
      {"not a JPEG", "P5\n1 1\n255\n\x80", ZtErr::FormatErr, "JPEG error"},
      {"header only", plain.substr(0, 20), ZtErr::FormatErr, "JPEG error"},
      {"cut inside the scan", plain.substr(0, plain.size() - 40), ZtErr::FormatErr, "JPEG error"},
      {"broken Huffman table", badTables, ZtErr::FormatErr, "JPEG error"},
      {"scan far shorter than the frame", hugeClaim, ZtErr::FormatErr, "JPEG error"},
      {"progressive frame beyond the work memory", hugeProgressive, ZtErr::FormatErr, "JPEG error"},
      {"resource block cut short", zttest::WithSegmentsAfterSOI(plain, shortResource), ZtErr::FormatErr,
       "FormatErr"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto image = BlockImage(ZtSpace::GRAY, 8, 4);
    const std::string before = Samples(*image);
    mFolder.WriteFile("bad.jpg", c.bytes);
    const ZtError error = zttest::ErrorOf([&] { image->ReadFile(Spec("bad.jpg")); });
    EXPECT_EQ(error.GetErr(), c.code);
    EXPECT_STREQ(error.GetErrName(), c.name);
    EXPECT_EQ(image->GetWidth(), 8u);
    EXPECT_EQ(image->GetType(), ZtSpace::GRAY);
    EXPECT_EQ(Samples(*image), before);
  }
  ZtPixMapJpeg image;
  EXPECT_ZT_ERROR(image.ReadFile(Spec("missing.jpg")), ZtErr::FileNotOpen);
  EXPECT_ZT_ERROR(image.ReadFile(ZtFileSpec(ZtString(mFolder.Root().c_str()))), ZtErr::FormatErr);
}

TEST_F(ZtPixMapJpegTest, WritingOtherColourTypesFailsBeforeAnyFileIsMade) {
  for (unsigned long type : {ZtSpace::Lab, ZtSpace::XYZ, ZtColorType::Dim2InkSpace(6)}) {
    SCOPED_TRACE(ZtColorType::GetName(type).c_str());
    ZtPixMapJpeg image;
    image.Alloc(4, 4, type, ZtPixMap::kFormat8, 0, 0);
    EXPECT_ZT_ERROR(image.WriteFile(Spec("never.jpg")), ZtErr::WrongDataType);
    EXPECT_FALSE(std::filesystem::exists(mFolder.Path("never.jpg")));
  }
  auto image = BlockImage(ZtSpace::RGB, 16, 16);
  EXPECT_ZT_ERROR(image->WriteFile(Spec("no-such-folder/out.jpg")), ZtErr::FileNotOpen);
}

// libjpeg's errors while writing come back as "JPEG error" and the target
// keeps its old content; nothing is left beside it.
TEST_F(ZtPixMapJpegTest, FailedWritesLeaveTheTargetAsItWas) {
  ZtPixMapJpeg tooWide;
  tooWide.Alloc(70000, 1, ZtSpace::GRAY, ZtPixMap::kFormat8, 0, 0);
  ZtPixMapJpeg empty;
  empty.Alloc(0, 0, ZtSpace::RGB, ZtPixMap::kFormat8, 0, 0);
  for (ZtPixMapJpeg* image : {&tooWide, &empty}) {
    mFolder.WriteFile("target.jpg", "old content");
    const ZtError error = zttest::ErrorOf([&] { image->WriteFile(Spec("target.jpg")); });
    EXPECT_EQ(error.GetErr(), ZtErr::FormatErr);
    EXPECT_STREQ(error.GetErrName(), "JPEG error");
    EXPECT_EQ(zttest::ReadFile(mFolder.Path("target.jpg")), "old content");
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(mFolder.Root())) ++files;
    EXPECT_EQ(files, 1);
  }
}

}  // namespace ztpixmapjpeg_test
