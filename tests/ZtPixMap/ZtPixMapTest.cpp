/*
 * Tests the base image class from allocation through format changes, pixel and block access to
 * copying and shared ownership of profiles. Many tests start from Ramp, whose bytes count up from
 * 0, so a value read back tells which component it came from; Bytes8, Words16 and StoredBytes then
 * show what the image holds. Formats 1 and 2 are the plain 8-bit and 16-bit layouts, while 10, 11,
 * 20 and 30 can be set as tags but have no pixel access here. Several tests of refused calls also
 * check that the image kept its former state. Images made with new are given up through Delete,
 * those on the stack end with their scope.
 */
#include "ZtPixMap/ZtPixMap.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtData/ZtDataBase.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCTypes.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtPixMap/ZtPhotoShopImageResource.h"
#include "support/ZtTestKit.h"

namespace ztpixmap_test {

using Bytes = std::vector<unsigned char>;
using Words = std::vector<unsigned short>;

// The bytes the image holds, through its raw data-base form.
std::string StoredBytes(ZtPixMap& map) {
  // This form does not depend on the component size, so the same comparison serves 8-bit and
  // 16-bit images.
  ZtDataBase db;
  map.Save(db, ZtPixMap::kEncodingRaw);
  return zttest::Bytes(db.GetString("Data", ZtString()));
}

// Counts one byte per component, so it shows a whole image only in the one-byte formats. The
// result is a copy and stays valid when the image later changes or frees its buffer.
Bytes Bytes8(const ZtPixMap& map) {
  const unsigned long n = map.GetWidth() * map.GetHeight() * map.GetChannels();
  const auto* data = static_cast<const unsigned char*>(map.GetPixMapData());
  return Bytes(data, data + n);
}

// Needs two bytes per component: on an 8-bit image it would read twice the length of the buffer.
Words Words16(const ZtPixMap& map) {
  const unsigned long n = map.GetWidth() * map.GetHeight() * map.GetChannels();
  const auto* data = static_cast<const unsigned short*>(map.GetPixMapData());
  return Words(data, data + n);
}

// A w x h RGB image in format 1 holding the bytes 0, 1, 2, ...
ZtPixMap* Ramp(unsigned long w, unsigned long h) {
  auto* map = new ZtPixMap();
  map->Alloc(w, h, ZtSpace::RGB, ZtPixMap::kFormat8, 0, 0);
  auto* data = static_cast<unsigned char*>(map->GetPixMapData());
  // Channel c of pixel (x, y) holds (y * w + x) * 3 + c, modulo 256. The caller owns the image and
  // ends it with Delete.
  for (unsigned long i = 0; i < w * h * 3; ++i) data[i] = static_cast<unsigned char>(i);
  return map;
}

class ZtPixMapTest : public zttest::QuietTest {};

TEST_F(ZtPixMapTest, NewPixMapIsEmpty) {
  ZtPixMap map;
  EXPECT_EQ(map.GetWidth(), 0u);
  EXPECT_EQ(map.GetHeight(), 0u);
  EXPECT_EQ(map.GetChannels(), 0u);
  EXPECT_EQ(map.GetType(), 0u);
  EXPECT_EQ(map.GetPixMapFormat(), 0);
  EXPECT_EQ(map.GetHRes(), 72);
  EXPECT_EQ(map.GetVRes(), 72);
  EXPECT_EQ(map.GetPixMapData(), nullptr);
  EXPECT_EQ(map.GetProfile(), nullptr);
  EXPECT_EQ(map.GetPhotoShopImageResource(), nullptr);
  EXPECT_EQ(map.GetDataCount(), 0);
  EXPECT_STREQ(map.GetTypeName(), "ZtPixMap");
  EXPECT_EQ(ZtCastTo<ZtPixMap>(&map), &map);
  // Without a buffer the error is BufferError, even though (0, 0) is also outside an image of no
  // size.
  EXPECT_ZT_ERROR(map.GetPixel(0, 0), ZtErr::BufferError);
  EXPECT_ZT_ERROR(map.SetPixel(0, 0, ZtVector(3, ZtSpace::RGB)), ZtErr::BufferError);
  EXPECT_ZT_ERROR(map.ReadFile(ZtFileSpec("a.jpg")), ZtErr::UndefProc);
  EXPECT_ZT_ERROR(map.WriteFile(ZtFileSpec("a.jpg")), ZtErr::UndefProc);
}

TEST_F(ZtPixMapTest, BytesPerComponent) {
  const struct {
    int format;
    int bytes;  // 0: "ZtUndefProc"
  } cases[] = {{1, 1}, {10, 1}, {20, 1}, {30, 1}, {2, 2}, {11, 2}, {0, 0}, {3, 0}, {12, 0}, {-1, 0}};
  // Format 0 is refused here, although Alloc, SetParams and SetPixMapData accept it and store 1.
  for (const auto& c : cases) {
    if (c.bytes == 0) {
      EXPECT_ZT_ERROR(ZtPixMap::Format2BytesPerComponent(c.format), ZtErr::UndefProc) << c.format;
    } else {
      EXPECT_EQ(ZtPixMap::Format2BytesPerComponent(c.format), c.bytes) << c.format;
    }
  }
  // A size of 0 gives no buffer, and the null pointer that results may be handed to
  // FreePixMapData.
  EXPECT_EQ(ZtPixMap::AllocPixMapData(0), nullptr);
  ZtPixMap::FreePixMapData(nullptr);
}

TEST_F(ZtPixMapTest, AllocInFormats) {
  const struct {
    int format;
    int stored;
    size_t bytes;
  } cases[] = {{1, 1, 18}, {2, 2, 36}, {0, 1, 18}};
  // 3 x 2 pixels of three channels make 18 components, so 18 bytes in format 1 and 36 in format 2.
  for (const auto& c : cases) {
    ZtPixMap map;
    map.Alloc(3, 2, ZtSpace::RGB, c.format, 0, 0);
    EXPECT_EQ(map.GetChannels(), 3u);
    EXPECT_EQ(map.GetPixMapFormat(), c.stored);
    EXPECT_EQ(StoredBytes(map), std::string(c.bytes, '\0')) << c.format;
  }
  ZtPixMap filled;
  // The last argument is the byte the buffer is filled with.
  filled.Alloc(2, 1, ZtSpace::GRAY, 1, 0, 0xAB);
  EXPECT_EQ(Bytes8(filled), (Bytes{0xAB, 0xAB}));
  // An explicit size, and no buffer for an empty image.
  filled.Alloc(0, 5, ZtSpace::GRAY, 1, 0, 0);
  EXPECT_EQ(filled.GetPixMapData(), nullptr);
}

TEST_F(ZtPixMapTest, AllocWhoseSizeOverflowsIsRefusedBeforeTheOldDataGoes) {
  ZtPixMap* map = Ramp(2, 2);
  const Bytes before = Bytes8(*map);
  const struct {
    unsigned long width, height;
    int format;
  } cases[] = {{ULONG_MAX / 2, 2, 1},        // width x height wraps
               {1ul << 62, 1, 1},            // x channels wraps
               {1ul << 62, 1, 2},            // x 2 wraps
               {1ul << 32, 1ul << 31, 11}};  // every step wraps
  // For example, 2^62 pixels of four channels make 2^64 bytes, which a 64-bit unsigned long holds
  // as 0. Without the check a huge width would go with a tiny buffer. The calls ask for CMYK, so a
  // type stored before the check would show up against the RGB of the ramp.
  for (const auto& c : cases) {
    EXPECT_ZT_ERROR(map->Alloc(c.width, c.height, ZtSpace::CMYK, c.format, 0, 0), ZtErr::ArgErr) << c.width;
    EXPECT_EQ(map->GetWidth(), 2u);
    EXPECT_EQ(map->GetType(), ZtSpace::RGB);
    EXPECT_EQ(Bytes8(*map), before);
  }
  map->Delete();
}

TEST_F(ZtPixMapTest, SetParamsFreesTheData) {
  ZtPixMap* map = Ramp(2, 2);
  // The old 12 bytes would not fit the new 4 x 1 x 4 layout. After SetParams the image has a size
  // but no pixels until a buffer is allocated or set.
  map->SetParams(4, 1, ZtSpace::CMYK, 0);
  EXPECT_EQ(map->GetPixMapData(), nullptr);
  EXPECT_EQ(map->GetChannels(), 4u);
  EXPECT_EQ(map->GetWidth(), 4u);
  EXPECT_EQ(map->GetPixMapFormat(), 1);
  map->Delete();
}

TEST_F(ZtPixMapTest, SetPixMapDataWithTheHeldBufferChangesOnlyTheFormat) {
  ZtPixMap* map = Ramp(2, 1);
  void* held = map->GetPixMapData();
  // Handing back the held pointer must not free it. Other tests rely on this to give an image a
  // different format tag without touching its bytes.
  map->SetPixMapData(held, ZtPixMap::kFormatJpeg8);
  EXPECT_EQ(map->GetPixMapData(), held);
  EXPECT_EQ(map->GetPixMapFormat(), 20);
  EXPECT_EQ(Bytes8(*map), (Bytes{0, 1, 2, 3, 4, 5}));
  map->SetPixMapData(held, 0);
  EXPECT_EQ(map->GetPixMapFormat(), 1);
  // Another buffer replaces the held one.
  auto* other = static_cast<unsigned char*>(ZtPixMap::AllocPixMapData(6));
  // Six bytes are what 2 x 1 pixels of three channels need. The map owns the buffer from the next
  // call on, so the test does not free it.
  std::memset(other, 7, 6);
  map->SetPixMapData(other, 1);
  EXPECT_EQ(Bytes8(*map), Bytes(6, 7));
  map->Delete();
}

TEST_F(ZtPixMapTest, ClearDataKeepsTheChannelCount) {
  ZtPixMap* map = Ramp(2, 1);
  map->SetProfile(new ZtICCProfile(), true);
  // Only the tag becomes 2 here, so that the return to format 1 after ClearData can be seen.
  map->SetPixMapData(map->GetPixMapData(), 2);
  map->ClearData();
  EXPECT_EQ(map->GetPixMapData(), nullptr);
  EXPECT_EQ(map->GetWidth(), 0u);
  EXPECT_EQ(map->GetHeight(), 0u);
  EXPECT_EQ(map->GetType(), 0u);
  EXPECT_EQ(map->GetChannels(), 3u);
  EXPECT_EQ(map->GetPixMapFormat(), 1);
  // With a size and an RGB type set again, a profile that had survived ClearData would have no
  // reason to be missing.
  map->SetParams(1, 1, ZtSpace::RGB, 1);
  EXPECT_EQ(map->GetProfile(), nullptr);
  map->Delete();
}

TEST_F(ZtPixMapTest, ConvertBetweenEightAndSixteenBits) {
  ZtPixMap map;
  map.Alloc(4, 1, ZtSpace::GRAY, 1, 0, 0);
  const Bytes bytes = {0, 1, 128, 255};
  std::memcpy(map.GetPixMapData(), bytes.data(), 4);
  map.ConvertPixMapFormat(2);
  EXPECT_EQ(map.GetPixMapFormat(), 2);
  // Widening multiplies by 257, which repeats the byte in both halves: 128 is 0x80 and becomes
  // 0x8080, or 32896. Taking the high byte then gives back the exact value.
  EXPECT_EQ(Words16(map), (Words{0, 257, 32896, 65535}));
  // Format 0 asks for a plain layout of either depth, so a 16-bit image stays as it is.
  map.ConvertPixMapFormat(0);  // already plain
  EXPECT_EQ(map.GetPixMapFormat(), 2);
  map.ConvertPixMapFormat(1);
  EXPECT_EQ(Bytes8(map), bytes);
  // The high byte, not rounded.
  map.ConvertPixMapFormat(2);
  // 0x01FF is 511, and 511 / 257 is about 1.99. Rounding would give 2, the high byte gives 1.
  static_cast<unsigned short*>(map.GetPixMapData())[0] = 0x01FF;
  static_cast<unsigned short*>(map.GetPixMapData())[1] = 0x80FF;
  map.ConvertPixMapFormat(1);
  EXPECT_EQ(Bytes8(map)[0], 1);
  EXPECT_EQ(Bytes8(map)[1], 0x80);
}

TEST_F(ZtPixMapTest, PairsTheBaseCannotConvert) {
  const struct {
    int from, to;
  } cases[] = {{11, 0}, {11, 2}, {10, 1}, {20, 0}, {30, 1}, {1, 10}, {2, 11}, {1, 20}, {1, 99}};
  for (const auto& c : cases) {
    ZtPixMap* map = Ramp(2, 1);
    // Sets the tag alone; the bytes are still those of the 8-bit ramp. The pairs cover both
    // leaving and entering the formats above 2, and 99, a target that no format uses.
    map->SetPixMapData(map->GetPixMapData(), c.from);
    EXPECT_ZT_ERROR(map->ConvertPixMapFormat(c.to), ZtErr::FormatErr) << c.from << " -> " << c.to;
    EXPECT_EQ(map->GetPixMapFormat(), c.from);
    map->Delete();
  }
  // Without data nothing changes, not even the format.
  ZtPixMap empty;
  empty.SetParams(2, 2, ZtSpace::RGB, 11);
  empty.ConvertPixMapFormat(1);
  EXPECT_EQ(empty.GetPixMapFormat(), 11);
}

TEST_F(ZtPixMapTest, PositionsInsideAndOutside) {
  ZtPixMap* map = Ramp(3, 2);
  // Pixel (2, 1) is number 1 * 3 + 2 = 5 in row order, and its last channel is byte 5 * 3 + 2 =
  // 17.
  EXPECT_EQ(map->GetPixel(2, 1)[2], 17);
  EXPECT_EQ(map->GetPixel(0, 0)[0], 0);
  const struct {
    long x, y;
  } outside[] = {{3, 0}, {0, 2}, {-1, 0}, {0, -1}, {LONG_MAX, 0}, {LONG_MIN, LONG_MIN}};
  // Valid positions run from 0 to width - 1 and height - 1. The extreme values would overflow an
  // offset worked out before the range check.
  for (const auto& p : outside) {
    EXPECT_ZT_ERROR(map->GetPixel(p.x, p.y), ZtErr::IndexError) << p.x << "," << p.y;
    EXPECT_ZT_ERROR(map->SetPixel(p.x, p.y, ZtVector(3, ZtSpace::RGB)), ZtErr::IndexError)
        << p.x << "," << p.y;
  }
  map->Delete();
}

TEST_F(ZtPixMapTest, SetPixelRoundsAndClipsInEightBits) {
  ZtPixMap* map = Ramp(2, 1);
  // 12.4 goes down to 12, the half in 12.5 goes up to 13, and 300 is clipped to 255 instead of
  // wrapping to 44. Pixel 1 starts at byte 3, so the first three bytes must stay 0, 1, 2.
  map->SetPixel(1, 0, ZtVector(3, ZtSpace::RGB, 12.4, 12.5, 300));
  const ZtVector pixel = map->GetPixel(1, 0);
  EXPECT_EQ(pixel.GetType(), ZtSpace::RGB);
  EXPECT_EQ(pixel[0], 12);
  EXPECT_EQ(pixel[1], 13);
  EXPECT_EQ(pixel[2], 255);
  EXPECT_EQ(Bytes8(*map), (Bytes{0, 1, 2, 12, 13, 255}));
  // The vector must have as many components as the image has channels, even when its type matches.
  EXPECT_ZT_ERROR(map->SetPixel(0, 0, ZtVector(2, ZtSpace::RGB, 1, 2)), ZtErr::ArgErr);
  map->Delete();
}

TEST_F(ZtPixMapTest, SetPixelInSixteenBits) {
  ZtPixMap map;
  map.Alloc(1, 1, ZtSpace::RGB, 2, 0, 0);
  map.SetPixel(0, 0, ZtVector(3, ZtSpace::RGB, 12.4, 255, 128));
  // round(v x 65535 / 255)
  EXPECT_EQ(Words16(map), (Words{3187, 65535, 32896}));
  // 3187 / 257 is about 12.4008. The tolerance is about half a 16-bit step, which is 1 / 514.
  EXPECT_NEAR(map.GetPixel(0, 0)[0], 12.4, 0.002);
}

TEST_F(ZtPixMapTest, ModuleFormatsHaveNoPixelAccessInTheBase) {
  for (int format : {10, 11, 20, 30}) {
    ZtPixMap* map = Ramp(1, 1);
    // Retagging is enough here, because each of the calls below must refuse the format whatever
    // the buffer holds.
    map->SetPixMapData(map->GetPixMapData(), format);
    EXPECT_ZT_ERROR(map->GetPixel(0, 0), ZtErr::FormatErr) << format;
    EXPECT_ZT_ERROR(map->SetPixel(0, 0, ZtVector(3, ZtSpace::RGB)), ZtErr::FormatErr) << format;
    unsigned char dst[3];
    EXPECT_ZT_ERROR(map->GetPixels8(0, 0, 1, 1, dst), ZtErr::FormatErr) << format;
    map->Delete();
  }
}

TEST_F(ZtPixMapTest, BlockCallsInBothFormats) {
  ZtPixMap* map = Ramp(3, 2);
  Bytes cut(6);
  // One column of two rows is written without gaps. A row is 9 bytes long, so the pixels come from
  // bytes 3 to 5 and 12 to 14.
  map->GetPixels8(1, 0, 1, 2, cut.data());
  EXPECT_EQ(cut, (Bytes{3, 4, 5, 12, 13, 14}));
  map->ConvertPixMapFormat(2);
  // Component 3 was 0x0303. With 0x03FF its high byte is still 3, while rounding would give 4.
  static_cast<unsigned short*>(map->GetPixMapData())[3] = 0x03FF;
  map->GetPixels8(1, 0, 1, 2, cut.data());
  EXPECT_EQ(cut, (Bytes{3, 4, 5, 12, 13, 14}));  // the high bytes
  const Bytes in = {200, 0, 255, 1, 2, 3};
  map->SetPixels8(0, 1, 2, 1, in.data());
  const Words words = Words16(*map);
  // Row 1 starts at component 9, and two pixels cover components 9 to 14. Each byte is widened by
  // 257.
  EXPECT_EQ(Words(words.begin() + 9, words.begin() + 15), (Words{200 * 257, 0, 65535, 257, 514, 771}));
  map->ConvertPixMapFormat(1);
  map->SetPixels8(2, 0, 1, 1, in.data());
  // Pixel (2, 0) took the first three input bytes at components 6 to 8, and components 9 to 14
  // hold the earlier write. Component 3 is back at 3 because narrowing drops the 0xFF.
  EXPECT_EQ(Bytes8(*map), (Bytes{0, 1, 2, 3, 4, 5, 200, 0, 255, 200, 0, 255, 1, 2, 3, 15, 16, 17}));
  map->Delete();
}

TEST_F(ZtPixMapTest, LabInSixteenBitsDoesNotScaleByteValuesBy257) {
  ZtPixMap map;
  map.Alloc(1, 1, ZtSpace::Lab, 2, 0, 0);
  const Bytes in = {255, 255, 0};
  map.SetPixels8(0, 0, 1, 1, in.data());
  const Words words = Words16(map);
  EXPECT_EQ(words[0], 65535);
  // This channel tells the two scales apart: times 257 would give 65535 here, while the ends of
  // the other channels come out the same either way.
  EXPECT_LT(words[1], 65535);  // a* 127 of a word range that ends at 127.996
  EXPECT_EQ(words[2], 0);
}

TEST_F(ZtPixMapTest, BlockCallsRefuseRectanglesOutsideBeforeCopying) {
  const struct {
    long x, y, w, h;
  } cases[] = {{2, 0, 2, 1},        {0, 1, 1, 2},
               {-1, 0, 1, 1},       {0, -1, 1, 1},
               {0, 0, -1, 1},       {0, 0, 1, -1},
               {0, 0, 4, 1},        {LONG_MAX, 0, 1, 1},
               {1, 0, LONG_MAX, 1}, {0, 0, 1, LONG_MAX},
               {3, 0, 1, 1},        {0, 2, 1, 1},
               {LONG_MIN, 0, 2, 1}, {0, 0, LONG_MIN, LONG_MIN}};
  // A rectangle must start at 0 or above, have no negative side and end within 3 x 2. For x = 1
  // and w = LONG_MAX the sum x + w overflows, so a plain comparison of that sum with the width
  // would not do.
  for (int format : {1, 2}) {
    ZtPixMap* map = Ramp(3, 2);
    map->ConvertPixMapFormat(format);
    const std::string before = StoredBytes(*map);
    for (const auto& c : cases) {
      // The buffers are larger than the 12 bytes of a 4 x 1 block, so a small copy that should not
      // happen shows as changed bytes instead of running past the end.
      Bytes dst(64, 0xEE);
      const Bytes src(64, 0x11);
      EXPECT_ZT_ERROR(map->GetPixels8(c.x, c.y, c.w, c.h, dst.data()), ZtErr::IndexError)
          << format << ": " << c.x << "," << c.y << " " << c.w << "x" << c.h;
      EXPECT_EQ(dst, Bytes(64, 0xEE));
      EXPECT_ZT_ERROR(map->SetPixels8(c.x, c.y, c.w, c.h, src.data()), ZtErr::IndexError)
          << format << ": " << c.x << "," << c.y << " " << c.w << "x" << c.h;
      EXPECT_EQ(StoredBytes(*map), before);
    }
    // An empty rectangle at the edge copies nothing and is no error.
    Bytes dst(4, 0xEE);
    map->GetPixels8(3, 2, 0, 0, dst.data());
    EXPECT_EQ(dst, Bytes(4, 0xEE));
    map->Delete();
  }
  ZtPixMap empty;
  empty.SetParams(2, 2, ZtSpace::RGB, 1);
  unsigned char dst[12];
  // The rectangle lies inside the 2 x 2 size, so only the lack of a buffer can cause the error.
  EXPECT_ZT_ERROR(empty.GetPixels8(0, 0, 1, 1, dst), ZtErr::BufferError);
  EXPECT_ZT_ERROR(empty.SetPixels8(0, 0, 1, 1, dst), ZtErr::BufferError);
}

TEST_F(ZtPixMapTest, CopyTakesDataResolutionSideDataAndAMatchingProfile) {
  ZtPixMap* source = Ramp(2, 2);
  source->ConvertPixMapFormat(2);
  source->SetHRes(300);
  source->SetVRes(150);
  source->SetCompression(5);
  source->Options().SetString("key", "value");
  auto* profile = new ZtICCProfile();  // an RGB display profile
  // With false the map adds a reference of its own and the test keeps the one from new. The counts
  // of 3 further down are the test, the source and the copy.
  source->SetProfile(profile, false);
  auto* resources = new ZtPhotoShopImageResource();
  source->SetPhotoShopImageResource(resources, false);
  auto* block = new ZtBuffer("exif", 4);
  source->AddData(0, block, false);
  source->SetMetaData("Artist", ZtPixMap::MetaData(ZtString("me")));

  ZtPixMap copy;
  copy.Copy(*source);
  EXPECT_EQ(copy.GetPixMapFormat(), 2);
  EXPECT_EQ(Words16(copy), Words16(*source));
  EXPECT_EQ(copy.GetHRes(), 300);
  EXPECT_EQ(copy.GetVRes(), 150);
  // Compression and options stay behind, unlike the resolution and the metadata.
  EXPECT_EQ(copy.GetCompression(), 0);
  EXPECT_FALSE(copy.Options().Exists("key"));
  EXPECT_EQ(copy.GetProfile(), profile);
  EXPECT_EQ(profile->RefCount(), 3);
  EXPECT_EQ(copy.GetPhotoShopImageResource(), resources);
  EXPECT_EQ(resources->RefCount(), 3);
  ASSERT_EQ(copy.GetDataCount(), 1);
  EXPECT_EQ(copy.GetData(0), block);
  EXPECT_EQ(std::string(copy.GetMetaData("Artist").GetString().c_str()), "me");

  // A profile of another colour space stays behind.
  profile->Header()->colorSpace = ZtICCSig("GRAY");
  ZtPixMap second;
  second.Copy(*source);
  EXPECT_EQ(second.GetProfile(), nullptr);
  EXPECT_EQ(profile->RefCount(), 3);

  // An eight-bit copy of a sixteen-bit image goes through the high bytes.
  ZtPixMap* eight = Ramp(2, 1);
  // The target gives up its 2 x 2 size and its 16-bit format and takes those of the ramp.
  source->Copy(*eight);
  EXPECT_EQ(source->GetPixMapFormat(), 1);
  EXPECT_EQ(Bytes8(*source), Bytes8(*eight));
  // Copying an image onto itself must keep the pixels; freeing the target's buffer first would
  // destroy the source too.
  source->Copy(*source);
  EXPECT_EQ(Bytes8(*source), Bytes8(*eight));

  eight->Delete();
  // Each Delete gives up the test's own reference. The images that still hold these objects
  // release theirs when they end.
  block->Delete();
  resources->Delete();
  profile->Delete();
  source->Delete();
}

TEST_F(ZtPixMapTest, CopyOfAnImageWithoutPixels) {
  ZtPixMap source;
  source.SetHRes(300);
  source.SetProfile(new ZtICCProfile(), true);
  ZtPixMap* copy = Ramp(2, 2);
  // The target starts with pixels, so it can be seen to be emptied. Its resolution stays 72
  // instead of the source's 300, and the profile is not taken either.
  copy->Copy(source);
  EXPECT_EQ(copy->GetWidth(), 0u);
  EXPECT_EQ(copy->GetPixMapData(), nullptr);
  EXPECT_EQ(copy->GetHRes(), 72);
  EXPECT_EQ(copy->GetProfile(), nullptr);
  // A sized image without a buffer has nothing to copy from.
  source.SetParams(2, 2, ZtSpace::RGB, 1);
  EXPECT_ZT_ERROR(copy->Copy(source), ZtErr::BufferError);
  copy->Delete();
}

TEST_F(ZtPixMapTest, ProfileReferences) {
  auto* profile = new ZtICCProfile();
  {
    ZtPixMap map;
    map.SetParams(1, 1, ZtSpace::RGB, 1);
    map.SetProfile(profile, false);
    // Setting the held profile again must not count twice: the 2 below are the test and the map.
    map.SetProfile(profile, false);
    EXPECT_EQ(profile->RefCount(), 2);
    EXPECT_EQ(map.GetProfile(), profile);
    map.SetProfile(nullptr, false);
    EXPECT_EQ(profile->RefCount(), 1);
    // The extra reference is the one given away in the next call. Without it the map would take
    // the test's own, and the last Delete would release a profile already gone.
    profile->NewRef();
    map.SetProfile(profile, true);  // takes over the caller's reference
    EXPECT_EQ(profile->RefCount(), 2);
  }
  // The map's destructor has released its reference at the end of the block, which leaves the
  // test's.
  EXPECT_EQ(profile->RefCount(), 1);
  profile->Delete();
}

}  // namespace ztpixmap_test
