// The factory by file kind with test modules, data blocks, metadata and the
// data-base form of ZtPixMap.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "ZtColor/ZtColorType.h"
#include "ZtData/ZtDataBase.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtPixMap/ZtPixMap.h"
#include "ZtTools/ZtModuleMgr.h"
#include "support/ZtTestKit.h"

namespace ztpixmapdata_test {

// Small format modules as the module contract has them.
class TestJpegModule : public ZtPixMap {
  ZT_DECLARE_CAST(TestJpegModule, ZtPixMap)

 public:
  // The object travels as a void pointer, which carries no type. It is converted to ZtPixMap first
  // because a void pointer made from the derived type need not be valid when it is read back as
  // the base.
  static void* New(long) { return static_cast<ZtPixMap*>(new TestJpegModule()); }
  static void RegisterModule(ZtModuleMgr::RegisterFunc reg) {
    // The first string is the key that FindEntry and UnregisterObj look for and that the file kind
    // is mapped to; the second is the type GetObjType reports.
    if (reg) reg(New, nullptr, "PixMapJpeg", "ZtPixMap");
  }
};

class TestTiffModule : public ZtPixMap {
  ZT_DECLARE_CAST(TestTiffModule, ZtPixMap)

 public:
  static void* New(long) { return static_cast<ZtPixMap*>(new TestTiffModule()); }
  static void RegisterModule(ZtModuleMgr::RegisterFunc reg) {
    if (reg) reg(New, nullptr, "PixMapTiff", "ZtPixMap");
  }
};

class ZtPixMapFactoryTest : public zttest::QuietTest {
 protected:
  void SetUp() override {
    TestJpegModule::RegisterModule(nullptr);  // nothing registered
    // This holds only if no earlier test left an entry behind, which is what TearDown takes care
    // of.
    EXPECT_EQ(ZtModuleMgr::Instance()->FindEntry("PixMapJpeg"), -1);
    TestTiffModule::RegisterModule(ZtModuleMgr::RegisterObjectFunc);
    TestJpegModule::RegisterModule(ZtModuleMgr::RegisterObjectFunc);
  }
  void TearDown() override {
    // The module manager is one shared instance, so entries would outlive the test and change what
    // later tests find.
    ZtModuleMgr::Instance()->UnregisterObj("PixMapJpeg");
    ZtModuleMgr::Instance()->UnregisterObj("PixMapTiff");
  }
};

TEST_F(ZtPixMapFactoryTest, ModulesByFileKind) {
  ZtModuleMgr* mgr = ZtModuleMgr::Instance();
  EXPECT_EQ(std::string(mgr->GetObjType(mgr->FindEntry("PixMapJpeg")).c_str()), "ZtPixMap");

  // Nothing here creates the file: the name alone picks the module. The new object has no pixels
  // yet and one reference, which belongs to the caller and is given up with Delete.
  ZtPixMap* jpeg = ZtPixMap::New(ZtFileSpec("/tmp/photo.jpg"));
  ASSERT_NE(jpeg, nullptr);
  EXPECT_STREQ(jpeg->GetTypeName(), "TestJpegModule");
  EXPECT_NE(ZtCastTo<ZtPixMap>(jpeg), nullptr);
  EXPECT_EQ(jpeg->GetPixMapData(), nullptr);
  EXPECT_EQ(jpeg->RefCount(), 1);
  jpeg->Delete();
  ZtPixMap* tiff = ZtPixMap::New(ZtFileSpec("scan.tif"));
  ASSERT_NE(tiff, nullptr);
  EXPECT_STREQ(tiff->GetTypeName(), "TestTiffModule");
  tiff->Delete();

  // Kinds with a module name that nobody registered.
  const struct {
    const char* file;
    const char* module;
  } missing[] = {{"a.png", "PixMapCoreGraphics"}, {"a.pdf", "PixMapCoreGraphics"}, {"a.psd", "PixMapPSD"}};
  for (const auto& m : missing) {
    // A kind that has a module name but no registered module is an error carrying that name,
    // whereas a kind without a module gives a null pointer below. Callers have to handle both.
    const ZtError error = zttest::ErrorOf([&] { ZtPixMap::New(ZtFileSpec(m.file)); });
    EXPECT_EQ(error.GetErr(), ZtErr::CreateObjectErr) << m.file;
    EXPECT_STREQ(error.GetErrName(), m.module);
  }
  // No module for a kind, and none for a spec without a name.
  for (const char* file : {"a.tga", "notes.txt", "a.icc"})
    EXPECT_EQ(ZtPixMap::New(ZtFileSpec(file)), nullptr) << file;
  ZtFileSpec folder;
  folder.SetPath(ZtString("/tmp"));
  EXPECT_EQ(ZtPixMap::New(folder), nullptr);
  EXPECT_EQ(ZtPixMap::New(ZtFileSpec()), nullptr);
}

TEST(ZtPixMapFileKindTest, ImageFileKinds) {
  for (unsigned long kind = 0; kind <= 27; ++kind) {
    const bool image = kind == 3 || kind == 5 || kind == 6 || kind == 7 || kind == 8 || kind == 9 ||
                       kind == 10 || kind == 11 || kind == 17 || kind == 20;
    // The whole range from 0 to 27 is compared, so a kind wrongly accepted fails as well as one
    // wrongly refused.
    EXPECT_EQ(ZtPixMap::IsPixmapFile(kind), image) << kind;
  }
}

class ZtPixMapDataTest : public zttest::QuietTest {};

TEST_F(ZtPixMapDataTest, BlockReferenceCounts) {
  auto* a = new ZtBuffer();
  auto* b = new ZtBuffer();
  {
    // The map lives in an inner scope so that its destructor has run, and dropped what it still
    // held, before the final counts are taken.
    ZtPixMap map;
    // With false the map takes a reference of its own next to the caller's, 1 + 1 = 2.
    map.AddData(5, a, false);
    EXPECT_EQ(a->RefCount(), 2);
    map.SetData(0, a, false);  // the same buffer
    EXPECT_EQ(a->RefCount(), 2);
    // An adopting call uses up one reference of the caller. Without this extra one, the map would
    // own the test's only reference and the Delete at the end would be one too many.
    b->NewRef();
    map.AddData(-1, b, true);  // takes over the caller's reference
    EXPECT_EQ(b->RefCount(), 2);
    map.AddData(7, nullptr, false);
    EXPECT_EQ(map.GetDataCount(), 3);
    EXPECT_EQ(map.GetTag(1), -1);
    // An entry may hold no buffer; it still has a tag and is counted.
    EXPECT_EQ(map.GetData(2), nullptr);
    map.SetData(2, a, false);
    EXPECT_EQ(a->RefCount(), 3);
    // Setting null gives up the buffer but keeps the entry, so two entries remain after the
    // removal below.
    map.SetData(2, nullptr, false);
    EXPECT_EQ(a->RefCount(), 2);
    map.RemoveData(0);
    EXPECT_EQ(a->RefCount(), 1);
    EXPECT_EQ(map.GetDataCount(), 2);
    // Removal moves the later entries down by one: b, with its tag -1, goes from index 1 to 0.
    // Indices kept from before are no longer valid.
    EXPECT_EQ(map.GetTag(0), -1);
    EXPECT_EQ(map.GetData(0), b);
    for (int index : {-1, 2}) {
      EXPECT_ZT_ERROR(map.GetTag(index), ZtErr::IndexError);
      EXPECT_ZT_ERROR(map.GetData(index), ZtErr::IndexError);
      EXPECT_ZT_ERROR(map.SetData(index, a, false), ZtErr::IndexError);
      EXPECT_ZT_ERROR(map.RemoveData(index), ZtErr::IndexError);
    }
    // The refused SetData calls must not have taken a reference to a before the index was checked.
    EXPECT_EQ(a->RefCount(), 1);
  }
  EXPECT_EQ(b->RefCount(), 1);
  a->Delete();
  b->Delete();
}

TEST_F(ZtPixMapDataTest, CopyDataSharesTheSourceBlocksAndMetadata) {
  auto* a = new ZtBuffer();
  auto* b = new ZtBuffer();
  auto* c = new ZtBuffer();
  ZtPixMap source;
  source.AddData(0, a, false);
  source.AddData(-1, b, false);
  source.SetMetaData("Bytes", ZtPixMap::MetaData(c, false));
  {
    ZtPixMap target;
    for (int tag : {1, 2, 3}) target.AddData(tag, c, false);
    target.SetMetaData("Old", ZtPixMap::MetaData(ZtString("x")));
    // One reference is the test's, one the source's metadata value and three the target's blocks.
    // The temporary MetaData objects have already given theirs back.
    EXPECT_EQ(c->RefCount(), 5);
    target.CopyData(source);
    ASSERT_EQ(target.GetDataCount(), 2);
    EXPECT_EQ(target.GetTag(0), 0);
    EXPECT_EQ(target.GetData(0), a);
    EXPECT_EQ(target.GetTag(1), -1);
    EXPECT_EQ(target.GetData(1), b);
    EXPECT_EQ(a->RefCount(), 3);
    // The copy dropped the target's three blocks and added one metadata value: 5 - 3 + 1 = 3.
    EXPECT_EQ(c->RefCount(), 3);  // the source's value and the copied one
    EXPECT_FALSE(target.GetMetaData("Old").Valid());
    EXPECT_EQ(target.GetMetaData("Bytes").GetBuffer(), c);
    // Copying an image onto itself must not empty its lists before they are read.
    target.CopyData(target);
    EXPECT_EQ(target.GetDataCount(), 2);
    EXPECT_EQ(a->RefCount(), 3);
  }
  EXPECT_EQ(a->RefCount(), 2);
  EXPECT_EQ(c->RefCount(), 2);
  // The source still holds a reference to each buffer here; its destructor at the end of the test
  // gives up the last one.
  a->Delete();
  b->Delete();
  c->Delete();
}

TEST_F(ZtPixMapDataTest, MetaDataValues) {
  auto* buffer = new ZtBuffer();
  {
    const ZtPixMap::MetaData none;
    EXPECT_FALSE(none.Valid());
    const ZtPixMap::MetaData text(ZtString("Copyright"));
    EXPECT_EQ(text.GetType(), 1);
    EXPECT_EQ(std::string(text.GetString().c_str()), "Copyright");
    ZtPixMap::MetaData bytes(buffer, false);
    EXPECT_EQ(bytes.GetType(), 2);
    EXPECT_EQ(buffer->RefCount(), 2);
    ZtPixMap::MetaData copy = bytes;
    EXPECT_EQ(buffer->RefCount(), 3);
    copy.SetBuffer(buffer, false);  // the same: no change
    EXPECT_EQ(buffer->RefCount(), 3);
    // The count goes to 4 and back to 3: copy ends up with a single reference even though it
    // already held this buffer.
    buffer->NewRef();
    copy.SetBuffer(buffer, true);  // the same, adopted: the caller's reference ends up held
    EXPECT_EQ(buffer->RefCount(), 3);
    copy.SetBuffer(nullptr, false);
    EXPECT_EQ(buffer->RefCount(), 2);
    copy.SetString("t");
    EXPECT_EQ(copy.GetType(), 2);  // the type stays
  }
  EXPECT_EQ(buffer->RefCount(), 1);

  ZtPixMap map;
  EXPECT_FALSE(map.GetMetaData("missing").Valid());
  map.SetMetaData("Data", ZtPixMap::MetaData(buffer, false));
  map.SetMetaData("Data", ZtPixMap::MetaData(buffer, false));
  // The second call replaces the value under the same key, so the map holds one reference and not
  // two.
  EXPECT_EQ(buffer->RefCount(), 2);
  {
    const ZtPixMap::MetaData got = map.GetMetaData("Data");
    EXPECT_EQ(buffer->RefCount(), 3);  // a reference of its own
  }
  map.SetMetaData("Data", ZtPixMap::MetaData(ZtString("now text")));
  // Replacing the buffer by text under the same key releases the buffer.
  EXPECT_EQ(buffer->RefCount(), 1);
  EXPECT_EQ(std::string(map.GetMetaData("Data").GetString().c_str()), "now text");
  buffer->Delete();

  map.Options().SetInt("Quality", 80);
  EXPECT_EQ(map.Options().GetInt("Quality", 0), 80);
}

// --- Data-base form ------------------------------------------------------------------------

// A 2 x 1 RGB image with the bytes 00 7F 80 FF 0A 01.
ZtPixMap* SmallImage() {
  auto* map = new ZtPixMap();
  map->Alloc(2, 1, ZtSpace::RGB, 1, 0, 0);
  const unsigned char bytes[6] = {0x00, 0x7F, 0x80, 0xFF, 0x0A, 0x01};
  std::memcpy(map->GetPixMapData(), bytes, 6);
  return map;
}

std::string PixelBytes(const ZtPixMap& map) {
  // Samples are taken as packed without row padding: the small image has 2 * 1 * 3 * 1 = 6 bytes,
  // and 12 after conversion to 16 bits.
  const unsigned long n = map.GetWidth() * map.GetHeight() * map.GetChannels() *
                          static_cast<unsigned long>(ZtPixMap::Format2BytesPerComponent(map.GetDataFormat()));
  return std::string(static_cast<const char*>(map.GetPixMapData()), n);
}

TEST_F(ZtPixMapDataTest, SaveAndLoadAsHexadecimalText) {
  ZtPixMap* map = SmallImage();
  ZtDataBase db;
  map->Save(db, ZtPixMap::kEncodingHex);
  EXPECT_EQ(std::string(db.GetString("Type", "").c_str()), "PixMap");
  EXPECT_EQ(std::string(db.GetString("ColorType", "").c_str()), "RGB");
  EXPECT_EQ(db.GetInt("Width", 0), 2);
  EXPECT_EQ(db.GetInt("Height", 0), 1);
  EXPECT_EQ(db.GetInt("Format", 0), 1);
  // The encoding passed to Save is stored under this key, and Load uses it to decide how to decode
  // the data.
  EXPECT_EQ(db.GetInt("Compression", -1), 1);
  EXPECT_EQ(std::string(db.GetString("Data", "").c_str()), "007F80FF0A01");
  // Through the data base's text form into another image.
  ZtDataBase read;
  read.ReadFromString(db.WriteToString());
  ZtPixMap back;
  back.Load(read);
  EXPECT_EQ(back.GetType(), ZtSpace::RGB);
  EXPECT_EQ(back.GetChannels(), 3u);
  EXPECT_EQ(back.GetPixMapFormat(), 1);
  EXPECT_EQ(PixelBytes(back), PixelBytes(*map));
  map->Delete();
}

TEST_F(ZtPixMapDataTest, SaveAndLoadRawSixteenBitSamples) {
  ZtPixMap* map = SmallImage();
  map->ConvertPixMapFormat(2);
  ZtDataBase db;
  map->Save(db, ZtPixMap::kEncodingRaw);
  // Six samples of two bytes, stored as they are. The length must count the NUL bytes among them,
  // so the string cannot be handled as a C string.
  EXPECT_EQ(db.GetString("Data", "").length(), 12);
  // In memory: raw bytes with NULs have no data-base text form.
  ZtPixMap back;
  back.Load(db);
  EXPECT_EQ(back.GetPixMapFormat(), 2);
  EXPECT_EQ(PixelBytes(back), PixelBytes(*map));
  map->Delete();
}

TEST_F(ZtPixMapDataTest, SaveOfAnEmptyImageAndOtherEncodings) {
  ZtPixMap empty;
  ZtDataBase db;
  // A new image has format 0, which has no sample size; a cleared one has 1.
  EXPECT_ZT_ERROR(empty.Save(db, ZtPixMap::kEncodingHex), ZtErr::UndefProc);
  empty.ClearData();
  empty.Save(db, ZtPixMap::kEncodingHex);
  EXPECT_EQ(db.GetInt("Format", -1), 1);
  ZtPixMap back;
  back.Load(db);
  EXPECT_EQ(back.GetPixMapData(), nullptr);

  ZtPixMap* map = SmallImage();
  // Save accepts an encoding it has no form for and stores it with an empty Data value; Load is
  // the one that refuses it. The default "x" in the check below tells an empty value from an
  // absent one.
  map->Save(db, 2);
  EXPECT_TRUE(db.Exists("Data"));
  EXPECT_EQ(db.GetString("Data", "x").length(), 0);
  EXPECT_EQ(db.GetInt("Compression", 0), 2);
  EXPECT_ZT_ERROR(back.Load(db), ZtErr::UndefProc);
  // A format with no sample size writes nothing; a sized image without data
  // has nothing to write.
  ZtDataBase untouched;
  map->SetPixMapData(map->GetPixMapData(), 7);
  EXPECT_ZT_ERROR(map->Save(untouched, 1), ZtErr::UndefProc);
  map->SetParams(2, 1, ZtSpace::RGB, 1);
  EXPECT_ZT_ERROR(map->Save(untouched, 1), ZtErr::BufferError);
  // Both refusals come before the first key is written, so a failed Save leaves no partial record
  // in the data base.
  EXPECT_EQ(untouched.GetCount(), 0);
  map->Delete();
}

TEST_F(ZtPixMapDataTest, BadDataBasesLeaveTheImageAsItWas) {
  // The 2 x 1 RGB image needs exactly 6 bytes, or 12 digits; shorter and longer data are both
  // refused. The NUL case has 12 characters, so its length is right and only the digit check can
  // catch it. A width of 1073741824 asks for 3221225472 bytes while 6 are there.
  const struct {
    const char* what;
    const char* key;
    std::string value;
    unsigned long error;
  } cases[] = {
      {"one byte short", "Data", "007F80FF0A", ZtErr::FormatErr},
      {"one byte long", "Data", "007F80FF0A0102", ZtErr::FormatErr},
      {"odd digit count", "Data", "007F80FF0A010", ZtErr::FormatErr},
      {"bad digit", "Data", "007F80FG0A01", ZtErr::FormatErr},
      {"NUL in the digits", "Data",
       std::string("007F80FF0A\0"
                   "1",
                   12),
       ZtErr::FormatErr},
      {"no data", "Data", "", ZtErr::FormatErr},
      {"compression 2", "Compression", "2", ZtErr::UndefProc},
      {"compression -1", "Compression", "-1", ZtErr::UndefProc},
      {"format 0", "Format", "0", ZtErr::UndefProc},
      {"format 5", "Format", "5", ZtErr::UndefProc},
      {"negative width", "Width", "-2", ZtErr::FormatErr},
      {"negative height", "Height", "-1", ZtErr::FormatErr},
      {"huge image, short data", "Width", "1073741824", ZtErr::FormatErr},
      {"size that overflows", "Height", "2147483647", ZtErr::FormatErr},
  };
  ZtPixMap* source = SmallImage();
  ZtDataBase good;
  source->Save(good, ZtPixMap::kEncodingHex);
  for (const auto& c : cases) {
    // Every case starts from a copy of the good data base and spoils one key, so the error can be
    // traced to that key.
    ZtDataBase db(good);
    db.SetString(c.key, zttest::Text(c.value));
    if (std::string(c.what) == "size that overflows") {
      // The product has to exceed 64 bits. 2147483647 squared times 4 channels times 2 bytes is
      // about 3.7e19, above the limit of about 1.8e19; with RGB and one-byte samples it would be
      // about 1.4e19 and still fit.
      db.SetString("Width", "2147483647");
      db.SetString("ColorType", "CMYK");
      db.SetString("Format", "2");
    }
    ZtPixMap* map = SmallImage();
    // The saved image has format 1, so a Load that changes the format before it finds the error
    // shows up in the checks below.
    map->ConvertPixMapFormat(2);
    map->SetHRes(300);
    const std::string before = PixelBytes(*map);
    EXPECT_ZT_ERROR(map->Load(db), c.error) << c.what;
    EXPECT_EQ(map->GetWidth(), 2u) << c.what;
    EXPECT_EQ(map->GetHeight(), 1u) << c.what;
    EXPECT_EQ(map->GetType(), ZtSpace::RGB) << c.what;
    EXPECT_EQ(map->GetPixMapFormat(), 2) << c.what;
    EXPECT_EQ(PixelBytes(*map), before) << c.what;
    map->Delete();
  }
  source->Delete();
}

TEST_F(ZtPixMapDataTest, ColourTypeNamesPackedToFourCharacters) {
  ZtDataBase db;
  db.SetString("ColorType", "CMYK");
  db.SetInt("Width", 1);
  db.SetInt("Height", 1);
  db.SetInt("Format", 1);
  db.SetInt("Compression", 1);
  // One pixel of four channels with one byte each takes 8 digits.
  db.SetString("Data", "00112233");
  ZtPixMap map;
  map.Load(db);
  EXPECT_EQ(map.GetType(), ZtSpace::CMYK);
  EXPECT_EQ(map.GetChannels(), 4u);
  db.SetString("ColorType", "Lab");
  // Lab has three channels, so the data must shrink to 6 digits along with the type; the old 8
  // would be one byte too long. The second Load replaces the CMYK image in the same object.
  db.SetString("Data", "001122");
  map.Load(db);
  EXPECT_EQ(map.GetType(), ZtSpace::Lab);
}

}  // namespace ztpixmapdata_test
