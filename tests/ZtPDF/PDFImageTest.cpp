// PDF image samples: the size of sample data, Decode tables, image streams
// of every depth read into pixmaps (Decode applied, Indexed expanded), the
// refusals of bad input, and pixmaps written back into image streams.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtPDF/ImageDecoder.h"
#include "ZtPDF/PDFStreamHold.h"
#include "ZtPDF/PDFTools.h"
#include "ZtPixMap/ZtPixMap.h"
#include "support/ZtPDFTestKit.h"
#include "support/ZtStreamTestKit.h"

namespace pdfimage_test {
using zttest::N;

std::string Message(const ZtError& error) {
  return error.GetErrName() ? error.GetErrName() : "(no error)";
}

class PDFImageTest : public zttest::PDFTest {
 protected:
  void SetUp() override {
    PDFTest::SetUp();
    doc = NewDoc();
  }

  // An image stream of the dictionary text holding bytes.
  PDFObj Image(const std::string& dictText, const std::string& bytes) {
    const PDFObj dict = doc->Text2Object(dictText.c_str());
    return doc->NewStream(true, zttest::NewSource(bytes), true, 0, false, dict, false, PDFObj::Null, -1, false);
  }

  // The samples of the pixmap read from the image, one per byte (8-bit) or
  // per word (16-bit); empty for a null pixmap.
  std::vector<int> Samples(PDFObj image, unsigned long* type = nullptr) {
    ZtSmartPtr<ZtPixMap> pixmap;
    pixmap.Set(PDFTools::PDFImage2PixMap(image), true);
    std::vector<int> samples;
    if (!pixmap) return samples;
    if (type) *type = pixmap->GetType();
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

  // A Decode array that the document frees with itself.
  PDFObj Array(const char* text) {
    PDFObj holder = doc->NewArray(true, 1);
    holder.ArrayAppend(doc->Text2Object(text));
    return holder.ArrayGet(0);
  }

  PDFDoc* doc = nullptr;
};

TEST_F(PDFImageTest, SampleDataRowsBeginOnAByteBoundary) {
  struct Case {
    int width, height, bits, components;
    long bytes;
  };
  const Case cases[] = {
      {3, 2, 1, 1, 2}, {8, 2, 1, 1, 2}, {9, 1, 1, 1, 2}, {3, 1, 4, 3, 5}, {2, 3, 16, 3, 36}, {0, 5, 8, 1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PDFTools::CalcImageBytes(c.width, c.height, c.bits, c.components), c.bytes)
        << c.width << "x" << c.height << " at " << c.bits;
  }
}

TEST_F(PDFImageTest, DecodeTablesOfDeviceAndLabSpaces) {
  ZtSmartPtr<ImageDecoder> inverted;
  inverted.Set(new ImageDecoder(Array("[1 0]"), ZtSpace::GRAY), true);
  EXPECT_FALSE(inverted->IsIdentity());
  unsigned char src[3] = {0, 128, 255};
  unsigned char dst[3] = {};
  inverted->Decode(3, src, dst);
  EXPECT_EQ(dst[0], 255);
  EXPECT_EQ(dst[1], 127);
  EXPECT_EQ(dst[2], 0);

  ZtSmartPtr<ImageDecoder> plain;
  plain.Set(new ImageDecoder(Array("[0 1]"), ZtSpace::GRAY), true);
  EXPECT_TRUE(plain->IsIdentity());
  EXPECT_EQ(plain->GetTableCount(), 1);

  // Two entries for three components: no tables at all.
  ZtSmartPtr<ImageDecoder> mismatched;
  mismatched.Set(new ImageDecoder(Array("[1 0]"), ZtSpace::RGB), true);
  EXPECT_TRUE(mismatched->IsIdentity());
  EXPECT_EQ(mismatched->GetTableCount(), 0);

  // Lab's L over 0..100: Decode [0 50] maps the full byte range onto the
  // lower half.
  ZtSmartPtr<ImageDecoder> lab;
  lab.Set(new ImageDecoder(Array("[0 50 -128 128 -128 128]"), ZtSpace::Lab), true);
  EXPECT_FALSE(lab->IsIdentity());
  unsigned char labSrc[3] = {255, 0, 255};
  unsigned char labDst[3] = {};
  lab->Decode(1, labSrc, labDst);
  EXPECT_EQ(labDst[0], 127);
  EXPECT_EQ(labDst[1], 0);
  EXPECT_EQ(labDst[2], 255);

  EXPECT_EQ(Message(zttest::ErrorOf([&] {
              ZtSmartPtr<ImageDecoder> bad;
              bad.Set(new ImageDecoder(Array("[0 /One]"), ZtSpace::GRAY), true);
            })),
            "pdfErrExpectedNumber");
}

TEST_F(PDFImageTest, SubByteRowsSkipTheirLastBitsAndScaleTo255) {
  // 1-bit grey, 3 pixels a row: 101 then 010, five bits of each byte unused
  // (set here, so a reader that used them would show it).
  const PDFObj gray1 = Image("<< /Width 3 /Height 2 /BitsPerComponent 1 /ColorSpace /DeviceGray >>", "\xBF\x5F");
  EXPECT_EQ(Samples(gray1), (std::vector<int>{255, 0, 255, 0, 255, 0}));

  // 4-bit RGB, one pixel: 15, 8, 0.
  const PDFObj rgb4 = Image("<< /Width 1 /Height 1 /BitsPerComponent 4 /ColorSpace /DeviceRGB >>", "\xF8\x0F");
  EXPECT_EQ(Samples(rgb4), (std::vector<int>{255, 136, 0}));

  // 2-bit grey: 0, 1, 2, 3.
  const PDFObj gray2 = Image("<< /Width 4 /Height 1 /BitsPerComponent 2 /ColorSpace /DeviceGray >>", "\x1B");
  EXPECT_EQ(Samples(gray2), (std::vector<int>{0, 85, 170, 255}));
}

TEST_F(PDFImageTest, ShortSubByteDataLeaveZerosBehind) {
  // Two rows of 9 one-bit samples take four bytes; three arrive, so the
  // second row ends after its first 8 samples.
  const PDFObj image =
      Image("<< /Width 9 /Height 3 /BitsPerComponent 1 /ColorSpace /DeviceGray >>", std::string("\xFF\xFF\xFF", 3));
  const std::vector<int> samples = Samples(image);
  ASSERT_EQ(samples.size(), 27u);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(samples[i], 255) << i;
  for (int i = 9; i < 17; ++i) EXPECT_EQ(samples[i], 255) << i;
  for (int i = 17; i < 27; ++i) EXPECT_EQ(samples[i], 0) << i;
}

TEST_F(PDFImageTest, DecodeArraysApplyWhenTheyMatchTheComponents) {
  const std::string bytes("\x00\x40\xFF", 3);
  struct Case {
    const char* decode;
    std::vector<int> samples;
  };
  const Case cases[] = {
      {"", {0, 64, 255}},
      {"/Decode [0 1]", {0, 64, 255}},
      {"/Decode [1 0]", {255, 191, 0}},
      {"/Decode [1 0 1 0]", {0, 64, 255}},  // two pairs for one component: ignored
      {"/Decode null", {0, 64, 255}},
  };
  for (const Case& c : cases) {
    const PDFObj image = Image(
        std::string("<< /Width 3 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray ") + c.decode + " >>", bytes);
    EXPECT_EQ(Samples(image), c.samples) << c.decode;
  }
}

TEST_F(PDFImageTest, IndexedImagesTakeTheirColoursFromTheLookup) {
  // Lookup of 4 RGB entries, bytes 0..11; then an index of 5 above hival 3.
  std::string lookup;
  for (int i = 0; i < 12; ++i) lookup += static_cast<char>(10 + i);
  PDFObj image = Image("<< /Width 4 /Height 1 /BitsPerComponent 2 >>", "\xE4");  // 3 2 1 0
  PDFObj cs = doc->Text2Object("[/Indexed /DeviceRGB 3 ()]");
  cs.ArrayPut(3, PDFObj::NewString(lookup.data(), 12), true);
  image.DictPut(N(PDFN::ColorSpace), cs, true);
  unsigned long type = 0;
  EXPECT_EQ(Samples(image, &type), (std::vector<int>{19, 20, 21, 16, 17, 18, 13, 14, 15, 10, 11, 12}));
  EXPECT_EQ(type, ZtSpace::RGB);

  // Indices 3 and 200 over hival 3: both take the last entry, never bytes
  // past the lookup.
  PDFObj over = Image("<< /Width 2 /Height 1 /BitsPerComponent 8 >>", std::string("\x03\xC8", 2));
  PDFObj cs2 = doc->Text2Object("[/Indexed /DeviceRGB 3 ()]");
  cs2.ArrayPut(3, PDFObj::NewString(lookup.data(), 12), true);
  over.DictPut(N(PDFN::ColorSpace), cs2, true);
  EXPECT_EQ(Samples(over), (std::vector<int>{19, 20, 21, 19, 20, 21}));

  // 16-bit indices (which PDF does not allow) are read whole: 1 is entry 1,
  // 256 lies past the lookup and takes the last entry.
  PDFObj wide = Image("<< /Width 2 /Height 1 /BitsPerComponent 16 >>", std::string("\x00\x01\x01\x00", 4));
  PDFObj cs4 = doc->Text2Object("[/Indexed /DeviceRGB 3 ()]");
  cs4.ArrayPut(3, PDFObj::NewString(lookup.data(), 12), true);
  wide.DictPut(N(PDFN::ColorSpace), cs4, true);
  EXPECT_EQ(Samples(wide), (std::vector<int>{13, 14, 15, 19, 20, 21}));

  // The usual two-entry Decode of an Indexed image changes nothing; six
  // entries make three tables for one component, of which one applies.
  PDFObj decoded = Image("<< /Width 1 /Height 1 /BitsPerComponent 8 /Decode [0 255] >>", std::string("\x01", 1));
  PDFObj cs3 = doc->Text2Object("[/Indexed /DeviceRGB 3 ()]");
  cs3.ArrayPut(3, PDFObj::NewString(lookup.data(), 12), true);
  decoded.DictPut(N(PDFN::ColorSpace), cs3, true);
  EXPECT_EQ(Samples(decoded), (std::vector<int>{13, 14, 15}));
  decoded.DictPut(N(PDFN::Decode), doc->Text2Object("[1 0 0 1 0 1]"), true);
  const std::vector<int> entry = Samples(decoded);
  ASSERT_EQ(entry.size(), 3u);
  EXPECT_EQ((entry[0] - 10) % 3, 0);
  EXPECT_EQ(entry[1], entry[0] + 1);
  EXPECT_EQ(entry[2], entry[0] + 2);
}

TEST_F(PDFImageTest, SixteenBitSamplesArriveInMachineOrder) {
  const std::string bytes("\x12\x34\x00\x01\xFF\xFE", 6);
  const PDFObj plain = Image("<< /Width 1 /Height 1 /BitsPerComponent 16 /ColorSpace /DeviceRGB >>", bytes);
  EXPECT_EQ(Samples(plain), (std::vector<int>{0x1234, 0x0001, 0xFFFE}));
  const PDFObj identity =
      Image("<< /Width 1 /Height 1 /BitsPerComponent 16 /ColorSpace /DeviceRGB /Decode [0 1 0 1 0 1] >>", bytes);
  EXPECT_EQ(Samples(identity), (std::vector<int>{0x1234, 0x0001, 0xFFFE}));
  const PDFObj inverted =
      Image("<< /Width 1 /Height 1 /BitsPerComponent 16 /ColorSpace /DeviceRGB /Decode [1 0 1 0 1 0] >>", bytes);
  EXPECT_ZT_ERROR(Samples(inverted), ZtErr::UndefProc);
}

TEST_F(PDFImageTest, ImagesThatAreNotConvertibleGiveNull) {
  const char* const dicts[] = {
      "<< /Width 1 /Height 1 /BitsPerComponent 1 /ImageMask true >>",
      "<< /Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace /CalRGB >>",
      "<< /Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace [/CalRGB << >>] >>",
      "<< /Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace [/Indexed [/CalRGB << >>] 0 (abc)] >>",
      "<< /Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace /Pattern >>",
  };
  for (const char* dict : dicts) {
    ZtPixMap* pixmap = PDFTools::PDFImage2PixMap(Image(dict, "abc"));
    EXPECT_EQ(pixmap, nullptr) << dict;
    if (pixmap) pixmap->Delete();
  }
}

TEST_F(PDFImageTest, BadImagesRaiseClearErrors) {
  struct Case {
    const char* dict;
    std::string bytes;
    std::string error;
  };
  const Case cases[] = {
      {"<< /Width /W /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray >>", "a", "pdfErrExpectedNumber"},
      {"<< /Width 1 /BitsPerComponent 8 /ColorSpace /DeviceGray >>", "a", "pdfErrExpectedNumber"},
      {"<< /Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace [7] >>", "a", "pdfErrExpectedName"},
      {"<< /Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray /Decode [0 (x)] >>", "a",
       "pdfErrExpectedNumber"},
      {"<< /Width 2 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceGray >>", "abc", "FormatErr"},
      {"<< /Width 1 /Height 1 /BitsPerComponent 16 /ColorSpace /DeviceRGB >>", "abcde", "FormatErr"},
      {"<< /Width 1 /Height 1 /BitsPerComponent 0 /ColorSpace /DeviceGray >>", "a", "FormatErr"},
      {"<< /Width 1 /Height 1 /BitsPerComponent 3 /ColorSpace /DeviceGray >>", "a", "FormatErr"},
      {"<< /Width 1 /Height 1 /BitsPerComponent 32 /ColorSpace /DeviceGray >>", "abcd", "FormatErr"},
      {"<< /Width -1 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray >>", "a", "FormatErr"},
      // 2^31 samples and more are refused before anything is allocated.
      {"<< /Width 65536 /Height 65536 /BitsPerComponent 1 /ColorSpace /DeviceCMYK >>", "a", "FormatErr"},
  };
  for (const Case& c : cases) {
    const PDFObj image = Image(c.dict, c.bytes);
    EXPECT_EQ(Message(zttest::ErrorOf([&] { Samples(image); })), c.error) << c.dict;
  }
}

TEST_F(PDFImageTest, PixmapsBecomeUnencodedImageStreams) {
  ZtSmartPtr<ZtPixMap> pixmap = zttest::PatternPixmap(ZtSpace::RGB, 3, 2);
  PDFObj image = Image("<< /ColorSpace /DeviceRGB /Decode [1 0 1 0 1 0] /DecodeParms << >> /BitsPerComponent 4 >>",
                       "old");
  const PDFObj kept = image.DictGet(N(PDFN::ColorSpace));
  PDFTools::PixMap2PDFImage(pixmap, image, PDFObj::Null, PDFObj::NewName(N(PDFN::DCTDecode), true), 75);
  // The colour space already named the pixmap's: the same entry stays.
  EXPECT_TRUE(image.DictGet(N(PDFN::ColorSpace)) == kept);
  EXPECT_EQ(image.DictGetInt(N(PDFN::Width), 0), 3);
  EXPECT_EQ(image.DictGetInt(N(PDFN::Height), 0), 2);
  EXPECT_EQ(image.DictGetInt(N(PDFN::BitsPerComponent), 0), 8);
  EXPECT_EQ(image.DictGetInt(N(PDFN::Length), 0), -1);
  EXPECT_EQ(image.DictGetInt(N(PDFN::Zt_DCTQUALITY), 0), 75);
  EXPECT_TRUE(image.DictGet(N(PDFN::Filter)).IsName(N(PDFN::DCTDecode)));
  EXPECT_FALSE(image.DictKnown(N(PDFN::Decode)));
  EXPECT_FALSE(image.DictKnown(N(PDFN::DecodeParms)));
  PDFStreamHold data(image.StreamOpenStream(PDFStreamOpenAsHeld));
  const std::string held = zttest::ReadToEnd(*data.Get(), 100);
  EXPECT_EQ(held, std::string(static_cast<const char*>(pixmap->GetPixMapData()), 18));

  // Another space: the entry follows the pixmap; a given space is put as is.
  ZtSmartPtr<ZtPixMap> gray = zttest::PatternPixmap(ZtSpace::GRAY, 2, 2);
  PDFTools::PixMap2PDFImage(gray, image, PDFObj::Null, PDFObj::Null, 0);
  EXPECT_TRUE(image.DictGet(N(PDFN::ColorSpace)).IsName(N(PDFN::DeviceGray)));
  EXPECT_FALSE(image.DictKnown(N(PDFN::Filter)));
  PDFTools::PixMap2PDFImage(gray, image, doc->Text2Object("[/ICCBased 5 0 R]"), PDFObj::Null, 0);
  EXPECT_EQ(image.DictGet(N(PDFN::ColorSpace)).ArrayGetLength(), 2);
}

TEST_F(PDFImageTest, SixteenBitPixmapsRoundTripThroughImageStreams) {
  ZtSmartPtr<ZtPixMap> pixmap;
  pixmap.Set(new ZtPixMap(), true);
  pixmap->Alloc(2, 1, ZtSpace::GRAY, ZtPixMap::kFormat16, 0, 0);
  auto* words = static_cast<uint16_t*>(pixmap->GetPixMapData());
  words[0] = 0x1234;
  words[1] = 0xFF01;
  PDFObj image = Image("<< >>", "");
  PDFTools::PixMap2PDFImage(pixmap, image, PDFObj::Null, PDFObj::Null, 0);
  EXPECT_EQ(image.DictGetInt(N(PDFN::BitsPerComponent), 0), 16);
  PDFStreamHold data(image.StreamOpenStream(PDFStreamOpenAsHeld));
  EXPECT_EQ(zttest::ReadToEnd(*data.Get(), 100), std::string("\x12\x34\xFF\x01", 4));  // big-endian in PDF
  EXPECT_EQ(Samples(image), (std::vector<int>{0x1234, 0xFF01}));
}

}  // namespace pdfimage_test
