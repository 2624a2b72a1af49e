/*
 * Checks three ICC text tags from both sides: text put in with SetText or Parse must come out as
 * the exact file bytes, and hand-built bytes must read back as the right text. FileData and
 * Element give the bytes of a tag made on the stack, while ReadTag makes a tag from bytes that the
 * test must Delete. The description and 'mluc' tests often chain the two, feeding written bytes to
 * a second tag. Damaged data passes ReadTag, and the error is expected later, from GetText or
 * GetData.
 */
#include "ZtICC/ZtICCTextTag.h"

#include <gtest/gtest.h>

#include <string>

#include "ZtICC/ZtICCTestBytes.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtXStream.h"
#include "support/ZtTestKit.h"

namespace zticctexttag_test {

using zticc_test::Be32;
using zticc_test::Contents;

using zticc_test::Element;
using zticc_test::FileData;
using zticc_test::ReadTag;

TEST(ZtICCTextTagTest, TextTagHoldsTheTextAndItsZeroByte) {
  ZtICCTextTag tag(ZtICCSig("cprt"));
  EXPECT_EQ(tag.GetType(), ZtICCSig("text"));
  // A fresh tag must be readable before a text is set, and gives the empty text.
  EXPECT_EQ(zttest::Bytes(tag.GetText()), "");
  tag.SetText("Copyright (c) Äx");
  // The non-ASCII letter is written in the same bytes as in the literal, so this type makes no
  // 7-bit fallback. The zero byte belongs to the data, but GetText leaves it off.
  EXPECT_EQ(FileData(tag), std::string("Copyright (c) Äx") + '\0');
  EXPECT_EQ(zttest::Bytes(tag.GetText()), "Copyright (c) Äx");
  tag.Parse("parsed");
  EXPECT_EQ(zttest::Bytes(tag.GetText()), "parsed");
}

// The data is seven bytes with nothing after them, so the text has to end by the data's length; a
// search for a zero byte would run past it.
TEST(ZtICCTextTagTest, TextWithoutItsZeroByteEndsWithTheData) {
  ZtICCTextTag* tag = ReadTag<ZtICCTextTag>(ZtICCSig("text"), "no zero");
  EXPECT_EQ(zttest::Bytes(tag->GetText()), "no zero");
  tag->Delete();
}

TEST(ZtICCTextTagTest, InfoIsTheFirstLineCutAt255Bytes) {
  struct Case {
    std::string text;
    std::string info;
  };
  // A cut text gets " ..." behind it, so 300 bytes become 255 + 4 = 259, while 254 bytes come back
  // unmarked. A carriage return alone ends the line just as the pair with a line feed does.
  const Case cases[] = {
      {"one line", "one line"},
      {"first\r\nsecond", "first ..."},
      {"first\rsecond", "first ..."},
      {std::string(300, 'x'), std::string(255, 'x') + " ..."},
      {std::string(254, 'y'), std::string(254, 'y')},
  };
  for (const Case& c : cases) {
    ZtICCTextTag tag(ZtICCSig("targ"));
    tag.SetText(zttest::Text(c.text));
    EXPECT_EQ(zttest::Bytes(tag.GetInfo()), c.info) << c.text.substr(0, 20);
  }
}

TEST(ZtICCTextTagTest, DescriptionOfDisplayIsLaidOutByteForByte) {
  ZtICCDescriptionTag tag(ZtICCSig("desc"));
  tag.SetText("Display");
  // The sum is 4 + 7 + 1 for the ASCII part, 10 zero bytes for language code, Unicode count and
  // script code, then the count byte 8 (seven letters and the zero) and 7 + 60 = 67 bytes of text:
  // 90. The count stands in a literal of its own because "\x08D" would take the D as a hex digit.
  const std::string expected =
      Be32(8) + "Display" + '\0' + std::string(4 + 4 + 2, '\0') + '\x08' + "Display" + std::string(60, '\0');
  ASSERT_EQ(expected.size(), 90u);
  EXPECT_EQ(FileData(tag), expected);
  // The element adds 8 bytes in front of the data, the type signature and four zero bytes, so 90
  // becomes 98; padding to a multiple of four gives 100.
  EXPECT_EQ(tag.GetSize(), 100u);  // 98 padded
  EXPECT_EQ(Element(tag).size(), 100u);
  EXPECT_EQ(zttest::Bytes(tag.GetText()), "Display");
  EXPECT_EQ(zttest::Bytes(tag.GetInfo()), "Display");
}

// The big-endian UTF-16 bytes of a text written as a u"" literal.
std::string Utf16BE(const std::u16string& text) {
  std::string bytes;
  // Be16 puts the high byte first whatever the host's byte order, which copying the string's
  // memory would not do.
  for (char16_t unit : text) bytes += zticc_test::Be16(static_cast<uint16_t>(unit));
  return bytes;
}

// A version 2 description as a reader of ICC.1:2001-04 takes it apart: a
// NUL-terminated 7-bit ASCII part of its count; a Unicode part whose count
// holds the UTF-16 characters with the terminating zero; a ScriptCode part
// of 67 bytes whose count (at most 67) takes in its terminating zero; and
// nothing behind it.
TEST(ZtICCTextTagTest, DescriptionPartsAreWellFormedForAnyName) {
  struct Case {
    std::string name;          // UTF-8
    std::u16string utf16;      // empty: no Unicode part needed
    std::string ascii;         // the 7-bit fallback
    std::string macRoman;      // the ScriptCode text; empty: none
  };
  // The ASCII fallback drops accents and puts one "?" for a character it cannot show. The
  // ScriptCode text is all or nothing in its characters: one letter outside Mac Roman empties it,
  // while mere length cuts it, as 100 letters to 66. Literals are split after an escape such as
  // "\x83" because a following c or D would be read as another hex digit.
  const Case cases[] = {
      {"Display", u"", "Display", "Display"},
      {std::string(100, 'd'), u"", std::string(100, 'd'), std::string(66, 'd')},
      {"Café – Bildschirm ≥ 2 €", u"Café – Bildschirm ≥ 2 €", "Cafe ? Bildschirm ? 2 ?",
       "Caf\x8e \xd0 Bildschirm \xb3 2 \xdb"},
      {"Монитор 显示器", u"Монитор 显示器", "??????? ???", ""},
      // Longer than the 66 bytes a ScriptCode text holds.
      {"Écran très large à gauche – Bildschirm links, kalibriert für Druckvorstufe",
       u"Écran très large à gauche – Bildschirm links, kalibriert für Druckvorstufe",
       "Ecran tres large a gauche ? Bildschirm links, kalibriert fur Druckvorstufe",
       "\x83"
       "cran tr\x8fs large \x88 gauche \xd0 Bildschirm links, kalibriert f\x9fr Druck"},
      {"Монитор слева – 显示器 左边的宽屏幕 – Bildschirm links (ΔE ≤ 1)",
       u"Монитор слева – 显示器 左边的宽屏幕 – Bildschirm links (ΔE ≤ 1)",
       "??????? ????? ? ??? ?????? ? Bildschirm links (dE ? 1)", ""},
      // A name that begins as a byte-order mark would: the Unicode part
      // begins with the mark FE FF, then the name's own first unit.
      {"\xef\xbb\xbf"
       "Display",
       u"\uFEFF\uFEFFDisplay", "?Display", ""},
      {"\xef\xbf\xbe"
       "Display",
       u"\uFEFF\uFFFEDisplay", "?Display", ""},
      {"\xef\xbb\xbf", u"\uFEFF\uFEFF", "?", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZtICCDescriptionTag tag(ZtICCSig("desc"));
    tag.SetText(zttest::Text(c.name));
    const std::string data = FileData(tag);

    // The offsets below come from the counts in the data itself, as a reader would find them. For
    // "Display" the Unicode part starts at 4 + 8 = 12, the ScriptCode part at 12 + 8 + 0 = 20, and
    // the data ends at 20 + 3 + 67 = 90.
    const uint32_t asciiCount = zticc_test::Read32(data, 0);
    // A wrong count has to stop the test here, before the substr and Read32 calls that use it as a
    // position.
    ASSERT_LE(4 + asciiCount + 8, data.size());
    EXPECT_EQ(data.substr(4, asciiCount), c.ascii + '\0');
    // Without the cast, a byte of 0x80 or more would be negative where char is signed, and would
    // pass as less than 0x80.
    for (char ch : data.substr(4, asciiCount)) EXPECT_LT(static_cast<unsigned char>(ch), 0x80);

    const size_t unicode = 4 + asciiCount;
    EXPECT_EQ(zticc_test::Read32(data, unicode), 0u);  // language code
    const uint32_t unicodeCount = zticc_test::Read32(data, unicode + 4);
    // The count is in UTF-16 units, not bytes, and takes in the zero: the 23 units of the "Café"
    // name give 24, which fill 48 bytes.
    EXPECT_EQ(unicodeCount, c.utf16.empty() ? 0u : c.utf16.size() + 1);
    ASSERT_LE(unicode + 8 + 2 * unicodeCount + 3 + 67, data.size());
    if (unicodeCount > 0) {
      EXPECT_EQ(data.substr(unicode + 8, 2 * unicodeCount), Utf16BE(c.utf16) + std::string(2, '\0'));
    }

    const size_t script = unicode + 8 + 2 * unicodeCount;
    EXPECT_EQ(data.substr(script, 2), std::string(2, '\0'));  // Roman
    const unsigned scriptCount = static_cast<unsigned char>(data[script + 2]);
    EXPECT_LE(scriptCount, 67u);
    const std::string scriptText = data.substr(script + 3, 67);
    if (c.macRoman.empty()) {
      EXPECT_EQ(scriptCount, 0u);
    } else {
      EXPECT_EQ(scriptCount, c.macRoman.size() + 1);
      EXPECT_EQ(scriptText.substr(0, scriptCount), c.macRoman + '\0');
    }
    // The 67 bytes are there whatever the count says, and those behind the text must be zero; with
    // a count of 0 that is the whole field.
    EXPECT_EQ(scriptText.substr(scriptCount), std::string(67 - scriptCount, '\0'));
    EXPECT_EQ(data.size(), script + 3 + 67);

    // The whole name must return although the ASCII part is lossy and the ScriptCode text may be
    // cut, so it has to come from the Unicode part where there is one. A byte-order mark added in
    // front of that part must be taken off again, but not the name's own first character.
    EXPECT_EQ(zttest::Bytes(tag.GetText()), c.name);
    // From a file, in the file's byte order, the same name.
    ZtICCDescriptionTag* read = ReadTag<ZtICCDescriptionTag>(ZtICCSig("desc"), data);
    EXPECT_EQ(zttest::Bytes(read->GetText()), c.name);
    read->Delete();
  }
}

TEST(ZtICCTextTagTest, DescriptionReadsOnlyWithinItsData) {
  struct Case {
    std::string data;
    std::string text;  // "!" for ZtInvalidICCTag
  };
  // The Unicode text wins only if its count is above zero and fits the data; otherwise the ASCII
  // part answers, so a count of 99 gives "Caf?". With an ASCII count of 0xFFFFFFF0 the place of
  // the Unicode part lies far outside the data, and the ASCII text is still returned.
  const Case cases[] = {
      {zticc_test::DescData("sRGB"), "sRGB"},
      {Be32(5) + "abcd", "abcd"},             // 8 bytes are enough ...
      {Be32(9) + "ab", "ab"},                 // ... and the text ends with the data
      {Be32(1), "!"},                         // under 5 bytes
      {Be32(99) + std::string(1, '\0'), ""},  // the count is not consulted
      {Be32(3) + "\x8A" + '\0', "ä"},         // Mac Roman
      // The Unicode part, when it holds a text, before the ASCII part.
      {Be32(5) + "Caf?" + '\0' + Be32(0) + Be32(5) + Utf16BE(u"Café") + std::string(2 + 3 + 67, '\0'), "Café"},
      {Be32(5) + "Caf?" + '\0' + Be32(0) + Be32(2) + Utf16BE(u"é") + std::string(2, '\0'), "é"},
      {Be32(5) + "Caf?" + '\0' + Be32(0) + Be32(0) + std::string(3 + 67, '\0'), "Caf?"},
      {Be32(5) + "Caf?" + '\0' + Be32(0) + Be32(99) + Utf16BE(u"Café"), "Caf?"},  // beyond the data
      {Be32(5) + "Caf?" + '\0' + Be32(0) + Be32(3), "Caf?"},                        // count without text
      {Be32(0xFFFFFFF0u) + "Caf?" + '\0' + Be32(0) + Be32(3), "Caf?"},              // ASCII count beyond
  };
  for (const Case& c : cases) {
    ZtICCDescriptionTag* tag = ReadTag<ZtICCDescriptionTag>(ZtICCSig("desc"), c.data);
    if (c.text == "!") {
      EXPECT_ZT_ERROR(tag->GetText(), ZtErr::InvalidICCTag);
    } else {
      EXPECT_EQ(zttest::Bytes(tag->GetText()), c.text);
    }
    tag->Delete();
  }
}

// The 26 bytes are the record count (4), the record size (4), one record of 12 and three UTF-16
// units. The record's offset 28 is measured from the start of the element, so it includes the 8
// bytes in front of the data: 8 + 20. Language 0 stands for enUS.
TEST(ZtICCTextTagTest, MlucOfAbcIs26BytesWithEnUS) {
  ZtICCMLUCTag tag(ZtICCSig("desc"));
  tag.SetText("abc", 0);
  // In memory the numbers are in host order, yet the bytes checked below are big-endian on any
  // host.
  EXPECT_EQ(tag.GetDataOrder(), static_cast<eEndian>(ZtGetEndian()));
  const std::string data = FileData(tag);
  ASSERT_EQ(data.size(), 26u);
  EXPECT_EQ(data.substr(0, 8), Be32(1) + Be32(12));
  EXPECT_EQ(data.substr(8, 4), "enUS");
  EXPECT_EQ(data.substr(12, 8), Be32(6) + Be32(28));
  // The explicit length is needed because the literal begins with a zero byte, at which a plain C
  // string would end.
  EXPECT_EQ(data.substr(20), std::string("\0a\0b\0c", 6));
  EXPECT_EQ(zttest::Bytes(tag.GetText()), "abc");

  tag.SetText("x", ZtICCSig("deDE"));
  EXPECT_EQ(FileData(tag).substr(8, 4), "deDE");
}

// 'mluc' holds UTF-16BE as the format says: a name that begins with U+FEFF
// or U+FFFE is written unit for unit, with no mark, and reads back whole.
TEST(ZtICCTextTagTest, MlucKeepsANameThatBeginsAsAByteOrderMarkWould) {
  const struct {
    std::string name;
    std::u16string units;
  } cases[] = {
      {"\xef\xbb\xbf"
       "Display",
       u"\uFEFFDisplay"},
      {"\xef\xbf\xbe"
       "Display",
       u"\uFFFEDisplay"},
      {"\xef\xbf\xbe", u"\uFFFE"},
      {"\xef\xbb\xbf\xef\xbb\xbf"
       "a",
       u"\uFEFF\uFEFFa"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZtICCMLUCTag tag(ZtICCSig("desc"));
    tag.SetText(zttest::Text(c.name), 0);
    const std::string data = FileData(tag);
    // Comparing all that follows byte 20 also shows that no terminating zero is written; the
    // record's length alone ends the text.
    EXPECT_EQ(data.substr(20), Utf16BE(c.units));
    EXPECT_EQ(zttest::Bytes(tag.GetText()), c.name);
    ZtICCMLUCTag* read = ReadTag<ZtICCMLUCTag>(ZtICCSig("mluc"), data);
    EXPECT_EQ(zttest::Bytes(read->GetText()), c.name);
    read->Delete();
  }
}

TEST(ZtICCTextTagTest, BothDescriptionTypesKeepTextsThatMacRomanCannotHold) {
  // The Greek letters fit neither the ASCII nor the ScriptCode part, so the description tag can
  // keep them only in its Unicode part.
  const ZtString text = "Ελληνικά €";
  ZtICCMLUCTag mluc(ZtICCSig("desc"));
  mluc.SetText(text, 0);
  EXPECT_EQ(mluc.GetText(), text);
  ZtICCDescriptionTag desc(ZtICCSig("desc"));
  desc.SetText(text);
  EXPECT_EQ(desc.GetText(), text);
}

TEST(ZtICCTextTagTest, MlucOfTheEmptyTextReadsBackEmpty) {
  ZtICCMLUCTag tag(ZtICCSig("desc"));
  tag.SetText("", 0);
  // An empty text still has its record, 8 + 12 bytes with no text behind them. It has to, since
  // data with no record is refused as damaged.
  EXPECT_EQ(FileData(tag).size(), 20u);
  EXPECT_EQ(zttest::Bytes(tag.GetText()), "");
}

TEST(ZtICCTextTagTest, MlucUsesTheFirstRecordWhateverItsLanguage) {
  const std::string german("\0G\0u\0t", 6);
  const std::string english("\0G\0o\0o\0d", 8);
  ZtICCMLUCTag* tag =
      ReadTag<ZtICCMLUCTag>(ZtICCSig("mluc"), zticc_test::MlucData({{"deDE", german}, {"enUS", english}}));
  EXPECT_EQ(zttest::Bytes(tag->GetText()), "Gut");
  // Read in host order, written back in file order, the bytes are the same.
  const std::string element = Be32(ZtICCSig("mluc")) + std::string(4, '\0') +
                              zticc_test::MlucData({{"deDE", german}, {"enUS", english}});
  // Padding fills up to a multiple of four: a remainder of 2 adds 2 bytes, and the outer % 4 turns
  // the 4 of an aligned size into 0.
  EXPECT_EQ(Element(*tag), element + std::string((4 - element.size() % 4) % 4, '\0'));
  tag->Delete();
}

TEST(ZtICCTextTagTest, DamagedMlucRaisesInvalidTagWithoutReadingOutside) {
  const std::string ab("\0a\0b", 4);
  struct Case {
    const char* what;
    std::string data;
  };
  // A sound element has 8 + 24 = 32 bytes here, and a text of 4 at offset 28 just fits. The huge
  // values would pass a careless 32-bit check: 0xFFFFFFF0 + 28 wraps to 12, and 0x40000000 records
  // of 12 bytes wrap to 0.
  const Case cases[] = {
      {"under one record", Be32(1) + Be32(12) + "enUS" + Be32(0)},
      {"no record", Be32(0) + Be32(12) + "enUS" + Be32(4) + Be32(28) + ab},
      {"more records than data", Be32(3) + Be32(12) + "enUS" + Be32(4) + Be32(28) + ab},
      {"offset below 8", Be32(1) + Be32(12) + "enUS" + Be32(4) + Be32(4) + ab},
      {"text past the element", Be32(1) + Be32(12) + "enUS" + Be32(6) + Be32(28) + ab},
      {"huge length", Be32(1) + Be32(12) + "enUS" + Be32(0xFFFFFFF0u) + Be32(28) + ab},
      {"huge count", Be32(0x40000000u) + Be32(12) + "enUS" + Be32(4) + Be32(28) + ab},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZtICCMLUCTag* tag = ReadTag<ZtICCMLUCTag>(ZtICCSig("mluc"), c.data);
    EXPECT_ZT_ERROR(tag->GetText(), ZtErr::InvalidICCTag);
    tag->Delete();
  }
}

TEST(ZtICCTextTagTest, MlucDataThatCannotBeConvertedStaysAsItWas) {
  // Three records are announced but the 20 bytes hold one, so a change of byte order cannot reach
  // them all.
  const std::string data = Be32(3) + Be32(12) + "enUS" + Be32(0) + Be32(28);
  ZtICCMLUCTag* tag = ReadTag<ZtICCMLUCTag>(ZtICCSig("mluc"), data);
  unsigned long length = 0;
  EXPECT_ZT_ERROR(tag->GetData(length, kLittleEndian), ZtErr::InvalidICCTag);
  // The failed call must not leave the data half swapped: both the order mark and the bytes are as
  // they were read.
  EXPECT_EQ(tag->GetDataOrder(), kBigEndian);
  EXPECT_EQ(FileData(*tag), data);
  tag->Delete();
}

TEST(ZtICCTextTagTest, DumpWritesTheText) {
  ZtBuffer* out = new ZtBuffer();
  out->Open(kZtWriteAccess);
  // The buffer is read and Deleted after the stream's block has ended, so the test needs a
  // reference that outlives the stream.
  out->NewRef();
  {
    ZtXStream stream(out, true);
    ZtICCDescriptionTag desc(ZtICCSig("desc"));
    desc.SetText("D");
    desc.Dump(stream);
    ZtICCMLUCTag mluc(ZtICCSig("cprt"));
    mluc.Parse("M");
    mluc.Dump(stream);
    ZtICCTextTag text(ZtICCSig("targ"));
    text.SetText("T");
    text.Dump(stream);
  }
  // The line break comes from the description tag alone; the other two write their text and
  // nothing more.
  EXPECT_EQ(Contents(*out), "D\nMT");
  out->Delete();
}

}  // namespace zticctexttag_test
