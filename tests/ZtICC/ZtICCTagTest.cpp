/*
 * Checks how a single ICC tag element is read, held, duplicated, byte-swapped and written, and how
 * the tag factory picks a class. Most tests build an element as a byte string, turn it into a tag
 * with ReadRaw, and compare the bytes that Written gives back. Tags from ReadRaw, Duplicate or the
 * factory live on the heap and are released with Delete(), while tags declared locally just go out
 * of scope. The factory's registrations are static, so they are the one state that tests in the
 * same process share.
 */
#include "ZtICC/ZtICCTag.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ZtICC/ZtICCTestBytes.h"
#include "ZtIO/ZtBuffer.h"
#include "support/ZtTestKit.h"

namespace zticctag_test {

using zticc_test::Be32;
using zticc_test::Contents;

// A tag read from bytes with a recorded size, as the profile reader does it.
ZtICCTag* ReadRaw(const std::string& element, unsigned long size, long* consumed = nullptr) {
  // The caller owns the result and must call Delete() on it. 'Ztes' is the signature that
  // WriteReference and Duplicate are later expected to carry.
  ZtICCTag* tag = new ZtICCTag(ZtICCSig("Ztes"));
  // The size must be recorded before Read, because Read takes from it, not from the stream's
  // length, how many bytes belong to the element.
  tag->SetTagSize(size);
  ZtBuffer stream(element.data(), static_cast<unsigned long>(element.size()));
  tag->Read(stream, 0);
  if (consumed) *consumed = stream.GetPosition();
  return tag;
}

std::string Written(ZtICCTag& tag) {
  ZtBuffer out;
  out.Open(kZtWriteAccess);
  tag.Write(out, 0);
  return Contents(out);
}

TEST(ZtICCTagTest, ARawElementIsWrittenBackExactlyWithItsPadding) {
  // 'sig ' element of 13 bytes: type, reserved, 5 data bytes.
  const std::string element = Be32(ZtICCSig("sig ")) + std::string(4, '\0') + "abcde";
  // 4 type bytes, 4 reserved bytes and 5 data bytes make 13, which pads up to 16, so Written ends
  // in three zero bytes.
  ZtICCTag* tag = ReadRaw(element, 13);
  EXPECT_EQ(tag->GetType(), ZtICCSig("sig "));
  EXPECT_EQ(tag->GetSize(), 16u);
  EXPECT_EQ(Written(*tag), element + std::string(3, '\0'));

  tag->SetOffset(300);
  ZtBuffer reference;
  reference.Open(kZtWriteAccess);
  tag->WriteReference(reference);
  // A table entry is signature, offset, size. The size is the unpadded 13, although GetSize
  // reports the padded 16.
  EXPECT_EQ(Contents(reference), Be32(ZtICCSig("Ztes")) + Be32(300) + Be32(13));
  tag->Delete();
}

TEST(ZtICCTagTest, TheRecordedSizeDecidesWhatIsRead) {
  const std::string element = Be32(ZtICCSig("sig ")) + "RSVD" + "wxyz";
  struct Case {
    unsigned long size;
    uint32_t type;
    long consumed;
    unsigned long dataLength;
  };
  // Fields are read whole or not at all. Below 4 bytes the tag keeps its initial type 'bina' and
  // consumes nothing; size 7 yields the type but leaves the three odd bytes unread; size 12 leaves
  // 12 - 8 = 4 data bytes.
  const Case cases[] = {
      {0, ZtICCSig("bina"), 0, 0}, {3, ZtICCSig("bina"), 0, 0}, {4, ZtICCSig("sig "), 4, 0},
      {7, ZtICCSig("sig "), 4, 0}, {8, ZtICCSig("sig "), 8, 0}, {12, ZtICCSig("sig "), 12, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    // Starts at a value no case expects, as does the length of 99 below, so an output that is
    // never set fails the test.
    long consumed = -1;
    ZtICCTag* tag = ReadRaw(element, c.size, &consumed);
    unsigned long length = 99;
    const void* data = tag->GetData(length, kBigEndian);
    EXPECT_EQ(tag->GetType(), c.type);
    EXPECT_EQ(consumed, c.consumed);
    EXPECT_EQ(length, c.dataLength);
    if (c.size >= 8) {
      EXPECT_NE(data, nullptr);  // an empty block, not none
    }
    // The string is built only when data is expected, since the pointer is not checked for the
    // sizes below 8.
    if (c.dataLength) {
      EXPECT_EQ(std::string(static_cast<const char*>(data), length), "wxyz");
    }
    tag->Delete();
  }
}

TEST(ZtICCTagTest, SetDataCopiesAndSizesTheElement) {
  ZtICCTag tag(ZtICCSig("priv"));
  EXPECT_EQ(tag.GetType(), ZtICCSig("bina"));
  EXPECT_EQ(tag.GetSize(), 8u);
  char bytes[5] = {'h', 'e', 'l', 'l', 'o'};
  tag.SetData(bytes, 5, kBigEndian);
  // Changing the source after SetData shows that the tag holds its own copy: the text read below
  // is still "hello".
  bytes[0] = 'X';
  EXPECT_EQ(tag.GetSize(), 16u);  // 13 padded
  unsigned long length = 0;
  const char* data = static_cast<const char*>(tag.GetData(length, kBigEndian));
  EXPECT_EQ(std::string(data, length), "hello");
  // The base class knows no numbers: asking for the other order changes the
  // recorded order, not the bytes.
  tag.GetData(length, kLittleEndian);
  EXPECT_EQ(tag.GetDataOrder(), kLittleEndian);
  data = static_cast<const char*>(tag.GetData(length, kBigEndian));
  EXPECT_EQ(std::string(data, length), "hello");
}

TEST(ZtICCTagTest, DuplicateKeepsClassTypeDataAndOrder) {
  // The data is 4 bytes, so the element is 12 bytes and needs no padding.
  ZtICCTag* raw = ReadRaw(Be32(ZtICCSig("sig ")) + std::string(4, '\0') + "CRT ", 12);
  ZtICCTag* copy = raw->Duplicate();
  EXPECT_STREQ(copy->GetTypeName(), "ZtICCTag");
  EXPECT_EQ(copy->GetType(), ZtICCSig("sig "));
  EXPECT_EQ(copy->GetSignature(), ZtICCSig("Ztes"));
  EXPECT_EQ(Written(*copy), Written(*raw));
  // The original goes first, so the check that follows shows the copy has a reference count of its
  // own.
  raw->Delete();
  EXPECT_EQ(copy->RefCount(), 1);
  copy->Delete();
}

// Only the type and signature decide the class; types whose classes are not
// built yet stay raw tags and pass through unchanged.
TEST(ZtICCTagTest, TheFactoryChoosesTheClassByTypeAndSignature) {
  struct Case {
    const char* type;
    const char* signature;
    const char* className;
    const char* heldType;
  };
  // Where no special class exists, the new tag starts as 'bina' even though another type was asked
  // for, as with 'sf32'. The real type arrives when the element is read.
  const Case cases[] = {
      {"desc", "desc", "ZtICCDescriptionTag", "desc"},
      {"mluc", "cprt", "ZtICCMLUCTag", "mluc"},
      {"text", "targ", "ZtICCTextTag", "text"},
      {"sf32", "rXYZ", "ZtICCTag", "bina"},
      {"pseq", "pseq", "ZtICCTag", "bina"},
      {"sig ", "tech", "ZtICCTag", "bina"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ZtICCTag* tag = ZtICCTag::New(zttest::Text(c.type).ToSig(), zttest::Text(c.signature).ToSig());
    EXPECT_STREQ(tag->GetTypeName(), c.className);
    EXPECT_EQ(tag->GetType(), zttest::Text(c.heldType).ToSig());
    EXPECT_EQ(tag->GetSignature(), zttest::Text(c.signature).ToSig());
    EXPECT_EQ(tag->RefCount(), 1);
    EXPECT_NE(tag->Cast("ZtICCTag"), nullptr);
    tag->Delete();
  }
}

// A minimal subclass for the registration test. The base constructor takes only a signature and
// starts at 'bina', so the type has to be set here.
class ProbeTag : public ZtICCTag {
  ZT_DECLARE_CAST(ProbeTag, ZtICCTag)

 public:
  ProbeTag(icTagSignature signature, icTagTypeSignature type) : ZtICCTag(signature) { SetType(type); }
};

TEST(ZtICCTagTest, RegisteredClassesPlugIntoTheFactorySignatureRulesFirst) {
  // Nothing here takes a registration back, so use made-up signatures that no other test relies
  // on.
  ZtICCTag::RegisterType(ZtICCSig("Zty1"),
                         [](icTagTypeSignature type, icTagSignature signature) -> ZtICCTag* {
                           return new ProbeTag(signature, type);
                         });
  // This creator ignores the type it is asked for and sets 'Zsg1', so the resulting type shows
  // which rule was applied.
  ZtICCTag::RegisterSignature(ZtICCSig("Zsg1"),
                              [](icTagTypeSignature, icTagSignature signature) -> ZtICCTag* {
                                return new ProbeTag(signature, ZtICCSig("Zsg1"));
                              });
  ZtICCTag* byType = ZtICCTag::New(ZtICCSig("Zty1"), ZtICCSig("abcd"));
  // 'desc' under its own signature gives ZtICCDescriptionTag in the test above; here the rule for
  // 'Zsg1' wins.
  ZtICCTag* bySignature = ZtICCTag::New(ZtICCSig("desc"), ZtICCSig("Zsg1"));
  EXPECT_STREQ(byType->GetTypeName(), "ProbeTag");
  EXPECT_EQ(byType->GetType(), ZtICCSig("Zty1"));
  EXPECT_STREQ(bySignature->GetTypeName(), "ProbeTag");
  EXPECT_EQ(bySignature->GetType(), ZtICCSig("Zsg1"));
  byType->Delete();
  bySignature->Delete();
}

TEST(ZtICCTagTest, CheckTypeFollowsTheTableOfAllowedTypes) {
  struct Case {
    uint32_t type;
    uint32_t signature;
    bool allowed;
  };
  // A zero type or signature is refused, and a signature outside the table, such as 'priv',
  // accepts an unknown type. For listed signatures the type must match: 'cprt' takes 'mluc' but
  // not 'desc'.
  const Case cases[] = {
      {ZtICCSig("desc"), 0, false},
      {0, ZtICCSig("priv"), false},
      {ZtICCSig("anyt"), ZtICCSig("priv"), true},
      {ZtICCSig("mBA "), ZtICCSig("A2B0"), true},
      {ZtICCSig("mAB "), ZtICCSig("B2A2"), true},
      {ZtICCSig("mAB "), ZtICCSig("gamt"), false},
      {ZtICCSig("mBA "), ZtICCSig("pre1"), true},
      {ZtICCSig("para"), ZtICCSig("kTRC"), true},
      {ZtICCSig("XYZ "), ZtICCSig("rTRC"), false},
      {ZtICCSig("XYZ "), ZtICCSig("lumi"), true},
      {ZtICCSig("sf32"), ZtICCSig("chad"), true},
      {ZtICCSig("XYZ "), ZtICCSig("chad"), false},
      {ZtICCSig("mluc"), ZtICCSig("cprt"), true},
      {ZtICCSig("desc"), ZtICCSig("cprt"), false},
      {ZtICCSig("mluc"), ZtICCSig("vued"), true},
      {ZtICCSig("mluc"), ZtICCSig("scrd"), false},
      {ZtICCSig("clrt"), ZtICCSig("clot"), true},
      {ZtICCSig("data"), ZtICCSig("psd3"), true},
      {ZtICCSig("mluc"), ZtICCSig("targ"), false},
      {ZtICCSig("sig "), ZtICCSig("tech"), true},
      {ZtICCSig("dtim"), ZtICCSig("calt"), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZtICCTag::CheckType(c.type, c.signature), c.allowed)
        << ZtString().FromSig(c.type).c_str() << " under " << ZtString().FromSig(c.signature).c_str();
  }
  // Check() judges the tag's current type, so the same tag goes from refused to allowed once its
  // type changes.
  ZtICCTag tag(ZtICCSig("rTRC"));
  tag.SetType(ZtICCSig("XYZ "));
  EXPECT_FALSE(tag.Check());
  tag.SetType(ZtICCSig("curv"));
  EXPECT_TRUE(tag.Check());
}

TEST(ZtICCTagTest, SwapHelpersReverseEachFieldAndAcceptNull) {
  icTag entry{0x64657363, 0x00000100, 0x0000005A};
  // The swap works in place and returns the pointer it was given.
  EXPECT_EQ(ZtICCTag::Swap_icTag(&entry), &entry);
  EXPECT_EQ(entry.sig, 0x63736564u);
  EXPECT_EQ(entry.offset, 0x00010000u);
  EXPECT_EQ(entry.size, 0x5A000000u);
  // 63190 is 0x0000F6D6, which reverses to 0xD6F60000; -2 is 0xFFFFFFFE, which reverses to
  // 0xFEFFFFFF. The casts below compare bit patterns without regard to sign.
  icXYZNumber xyz{63190, 65536, -2};
  ZtICCTag::Swap_icXYZNumber(&xyz);
  EXPECT_EQ(static_cast<uint32_t>(xyz.X), 0xD6F60000u);
  EXPECT_EQ(static_cast<uint32_t>(xyz.Y), 0x00000100u);
  EXPECT_EQ(static_cast<uint32_t>(xyz.Z), 0xFEFFFFFFu);
  EXPECT_EQ(ZtICCTag::Swap_icTag(nullptr), nullptr);
  EXPECT_EQ(ZtICCTag::Swap_icXYZNumber(nullptr), nullptr);
}

TEST(ZtICCTagTest, CopyTagDataCopiesTheElementOnlyWhenItFits) {
  ZtICCTag tag(ZtICCSig("priv"));
  tag.SetType(ZtICCSig("sig "));
  tag.SetData("abcde", 5, kBigEndian);
  const std::string element = Be32(ZtICCSig("sig ")) + std::string(4, '\0') + "abcde" + std::string(3, '\0');

  char destination[20];
  // The filler shows which bytes were written: byte 16, just past the element, must still be '#'.
  std::memset(destination, '#', sizeof destination);
  unsigned long length = 0;
  CopyTagData(tag, destination, length, sizeof destination);
  EXPECT_EQ(length, 16u);
  EXPECT_EQ(std::string(destination, 16), element);
  EXPECT_EQ(destination[16], '#');

  std::memset(destination, '#', sizeof destination);
  // 15 bytes would hold the 13 real bytes but not the padded 16, so the call fails and must leave
  // the destination untouched.
  EXPECT_ZT_ERROR(CopyTagData(tag, destination, length, 15), ZtErr::ArgErr);
  EXPECT_EQ(std::string(destination, 20), std::string(20, '#'));
}

}  // namespace zticctag_test
