// The one conversion between UTF-8 and the other encodings, held against the
// C library's converter over every byte and every code point.
#include "ZtCore/ZtTextEncoding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "support/ZtIconv.h"
#include "support/ZtTestKit.h"

namespace zttextencoding_test {

using ZtTextEncodingTest = zttest::QuietTest;

using zttest::Iconv;

std::string UTF32LE(uint32_t c) {
  const char bytes[4] = {static_cast<char>(c & 0xFF), static_cast<char>((c >> 8) & 0xFF),
                         static_cast<char>((c >> 16) & 0xFF), static_cast<char>(c >> 24)};
  return std::string(bytes, 4);
}

uint32_t FromUTF32LE(const char* bytes) {
  return static_cast<uint32_t>(static_cast<unsigned char>(bytes[0])) |
         static_cast<uint32_t>(static_cast<unsigned char>(bytes[1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(bytes[2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(bytes[3])) << 24;
}

// Every code point from U+0001 to U+10FFFF but the surrogates, as UTF-32LE
// and as UTF-8 (the C library's).
struct AllCodePoints {
  std::string utf32;
  std::string utf8;
};
const AllCodePoints& EveryCodePoint() {
  static const AllCodePoints all = [] {
    AllCodePoints made;
    for (uint32_t c = 1; c <= 0x10FFFF; ++c) {
      if (c < 0xD800 || c > 0xDFFF) made.utf32 += UTF32LE(c);
    }
    made.utf8 = Iconv("UTF-32LE", "UTF-8", made.utf32).value();
    return made;
  }();
  return all;
}

struct SingleByteSet {
  ZtEncoding encoding;
  const char* iconvName;
};
const SingleByteSet kSets[] = {
    {ZtEncoding::kISO8859_1, "ISO-8859-1"},
    {ZtEncoding::kMacRoman, "MACINTOSH"},
    {ZtEncoding::kWinAnsi, "CP1252"},
};

// Every byte of each set reads as the C library reads it (Windows-1252's
// five unused codes, which it refuses, as the C1 controls of their value),
// and every byte's character is written back as that byte with nothing
// replaced.
TEST_F(ZtTextEncodingTest, EveryByteOfEachSetReadsAsTheCLibraryReadsItAndWritesBack) {
  for (const SingleByteSet& set : kSets) {
    SCOPED_TRACE(set.iconvName);
    for (int b = 1; b < 256; ++b) {
      SCOPED_TRACE(b);
      const std::string byte(1, static_cast<char>(b));
      const std::optional<std::string> utf32 = Iconv(set.iconvName, "UTF-32LE", byte);
      if (utf32) {
        EXPECT_EQ(ZtTextEncoding::CharacterOf(set.encoding, static_cast<unsigned char>(b)),
                  FromUTF32LE(utf32->data()));
      } else {
        EXPECT_EQ(set.encoding, ZtEncoding::kWinAnsi);
        EXPECT_TRUE(b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D);
        EXPECT_EQ(ZtTextEncoding::CharacterOf(set.encoding, static_cast<unsigned char>(b)), uint32_t(b));
      }
      const std::string utf8 = ZtTextEncoding::ToUTF8(byte.data(), 1, set.encoding);
      if (utf32) {
        EXPECT_EQ(utf8, Iconv(set.iconvName, "UTF-8", byte).value());
      }
      const ZtEncodedText back =
          ZtTextEncoding::FromUTF8(utf8.data(), static_cast<long>(utf8.size()), set.encoding);
      EXPECT_EQ(back.bytes, byte);
      EXPECT_TRUE(back.Whole());
    }
  }
}

// Every code point from U+0001 to U+10FFFF (the surrogates aside): a set
// writes exactly the characters of its 256 bytes, each as its byte, and
// replaces every other one, the Greek capital delta with "d" and the rest
// with "?", and says how many it replaced.
TEST_F(ZtTextEncodingTest, EveryCodePointIsWrittenAsItsByteOrReplacedAndCounted) {
  const std::string& utf32 = EveryCodePoint().utf32;
  const std::string& utf8 = EveryCodePoint().utf8;
  for (const SingleByteSet& set : kSets) {
    SCOPED_TRACE(set.iconvName);
    // The set's repertoire, from its bytes as the C library reads them.
    std::map<uint32_t, char> repertoire;
    for (int b = 1; b < 256; ++b) {
      const std::optional<std::string> read =
          Iconv(set.iconvName, "UTF-32LE", std::string(1, static_cast<char>(b)));
      repertoire[read ? FromUTF32LE(read->data()) : static_cast<uint32_t>(b)] = static_cast<char>(b);
    }
    ASSERT_EQ(repertoire.size(), 255u);
    std::string expected;
    long lacking = 0;
    for (size_t k = 0; k < utf32.size(); k += 4) {
      const uint32_t c = FromUTF32LE(utf32.data() + k);
      const auto found = repertoire.find(c);
      if (found != repertoire.end()) {
        expected += found->second;
        EXPECT_EQ(ZtTextEncoding::ByteOf(set.encoding, c), static_cast<unsigned char>(found->second));
      } else {
        expected += c == 0x394 ? 'd' : '?';
        ++lacking;
        if (ZtTextEncoding::ByteOf(set.encoding, c) != -1)
          ADD_FAILURE() << "U+" << std::hex << c << " has a byte";
      }
    }
    const ZtEncodedText encoded =
        ZtTextEncoding::FromUTF8(utf8.data(), static_cast<long>(utf8.size()), set.encoding);
    EXPECT_TRUE(encoded.bytes == expected);
    EXPECT_EQ(encoded.replaced, lacking);
    EXPECT_EQ(encoded.malformed, 0);
    EXPECT_FALSE(encoded.Whole());
  }
}

// UTF-16 holds every character: the whole range reads and writes as the C
// library converts it, in either order, with nothing replaced.
TEST_F(ZtTextEncodingTest, EveryCodePointGoesToUTF16AndBack) {
  const std::string& utf8 = EveryCodePoint().utf8;
  for (const auto& [encoding, name] : {std::pair{ZtEncoding::kUTF16BigEndian, "UTF-16BE"},
                                       std::pair{ZtEncoding::kUTF16LittleEndian, "UTF-16LE"}}) {
    SCOPED_TRACE(name);
    const ZtEncodedText units =
        ZtTextEncoding::FromUTF8(utf8.data(), static_cast<long>(utf8.size()), encoding);
    EXPECT_TRUE(units.bytes == Iconv("UTF-8", name, utf8).value());
    EXPECT_TRUE(units.Whole());
    EXPECT_TRUE(ZtTextEncoding::ToUTF8(units.bytes.data(), static_cast<long>(units.bytes.size()), encoding) ==
                utf8);
  }
}

// A text that begins with U+FEFF or U+FFFE (a name typed so) reads back
// whole: UTF-16BE and UTF-16LE read every unit as a character's, as the C
// library reads them; where a format lets a byte-order mark lead, the text
// is written with a mark before it and the mark alone is taken away.
TEST_F(ZtTextEncodingTest, ATextThatBeginsLikeAByteOrderMarkReadsBackWhole) {
  const std::string texts[] = {
      "\xef\xbb\xbf"
      "Display",
      "\xef\xbf\xbe"
      "Display",
      "\xef\xbb\xbf", "\xef\xbf\xbe", "\xef\xbb\xbf\xef\xbf\xbe\xd0\x9c"};
  for (const auto& [order, name] : {std::pair{ZtEncoding::kUTF16BigEndian, "UTF-16BE"},
                                    std::pair{ZtEncoding::kUTF16LittleEndian, "UTF-16LE"}}) {
    for (const std::string& text : texts) {
      SCOPED_TRACE(std::string(name) + " " + text);
      const std::string units =
          ZtTextEncoding::FromUTF8(text.data(), static_cast<long>(text.size()), order).bytes;
      EXPECT_EQ(Iconv(name, "UTF-8", units).value(), text);
      EXPECT_EQ(ZtTextEncoding::ToUTF8(units.data(), static_cast<long>(units.size()), order), text);
      const std::string mark = order == ZtEncoding::kUTF16BigEndian ? "\xfe\xff" : "\xff\xfe";
      const std::string marked = mark + units;
      EXPECT_EQ(Iconv("UTF-16", "UTF-8", marked).value(), text);
      EXPECT_EQ(ZtTextEncoding::MarkedUTF16ToUTF8(marked.data(), static_cast<long>(marked.size()), order),
                text);
      // A mark of the other order turns it.
      const ZtEncoding other =
          order == ZtEncoding::kUTF16BigEndian ? ZtEncoding::kUTF16LittleEndian : ZtEncoding::kUTF16BigEndian;
      EXPECT_EQ(ZtTextEncoding::MarkedUTF16ToUTF8(marked.data(), static_cast<long>(marked.size()), other),
                text);
    }
  }
  // Without a mark the marked reader reads in the order given.
  EXPECT_EQ(ZtTextEncoding::MarkedUTF16ToUTF8("\x00\x41", 2, ZtEncoding::kUTF16BigEndian), "A");
  EXPECT_EQ(ZtTextEncoding::MarkedUTF16ToUTF8("\x41\x00", 2, ZtEncoding::kUTF16LittleEndian), "A");
  EXPECT_EQ(ZtTextEncoding::MarkedUTF16ToUTF8("\xfe\xff", 2, ZtEncoding::kUTF16LittleEndian), "");
  EXPECT_EQ(ZtTextEncoding::MarkedUTF16ToUTF8("\xfe", 1, ZtEncoding::kUTF16BigEndian), "");
}

// Bytes that are no UTF-8 are read as Latin-1, then written as the target
// has that character; the count says so.
TEST_F(ZtTextEncodingTest, BytesThatAreNoUTF8AreReadAsLatin1AndCounted) {
  const struct {
    ZtEncoding encoding;
    std::string text;
    std::string bytes;
    long replaced;
    long malformed;
  } cases[] = {
      {ZtEncoding::kISO8859_1, "Caf\xe9 \xc3\xa9", "Caf\xe9 \xe9", 0, 1},
      {ZtEncoding::kMacRoman, "Caf\xe9 \xc3\xa9", "Caf\x8e \x8e", 0, 1},
      // The Latin-1 0x80 is a C1 control, which WinAnsi lacks: its 0x80 is
      // the euro sign.
      {ZtEncoding::kWinAnsi, "\x80 \xe2\x82\xac", "? \x80", 1, 1},
      {ZtEncoding::kWinAnsi, "\xed\xa0\x80", "\xed\xa0?", 1, 3},
      {ZtEncoding::kMacRoman, "\xce\x94 \xe2\x82\xac \xf0\x9f\x98\x80", "\xc6 \xdb ?", 1, 0},
      {ZtEncoding::kISO8859_1,
       "\xce\x94"
       "E \xe4\xb8\xad",
       "dE ?", 2, 0},
      {ZtEncoding::kWinAnsi,
       "\xce\x94"
       "E \xe2\x80\x94",
       "dE \x97", 1, 0},
      {ZtEncoding::kUTF16BigEndian, "\xe9", std::string("\x00\xe9", 2), 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const ZtEncodedText encoded =
        ZtTextEncoding::FromUTF8(c.text.data(), static_cast<long>(c.text.size()), c.encoding);
    EXPECT_EQ(encoded.bytes, c.bytes);
    EXPECT_EQ(encoded.replaced, c.replaced);
    EXPECT_EQ(encoded.malformed, c.malformed);
  }
}

// PDFDocEncoding: Latin-1 but for the diacritics at 0x18 to 0x1F and the
// characters at 0x80 to 0xA0 (as poppler reads them, SimplePDFOutsideTest);
// every defined byte writes back, and no character is written as an
// undefined code (the controls but tab and the line ends, 0x7F, 0x9F, 0xAD).
TEST_F(ZtTextEncodingTest, PDFDocEncodingWritesEachDefinedByteAndNoUndefinedOne) {
  const std::map<int, uint32_t> special = {{0x18, 0x02D8}, {0x1F, 0x02DC}, {0x80, 0x2022}, {0x85, 0x2013},
                                           {0x8A, 0x2212}, {0x93, 0xFB01}, {0x9E, 0x017E}, {0x9F, 0xFFFD},
                                           {0xA0, 0x20AC}, {0xAD, 0xFFFD}, {0x7F, 0xFFFD}, {0x01, 0x0001},
                                           {0x09, 0x0009}, {0xE9, 0x00E9}, {0xFF, 0x00FF}};
  for (const auto& [byte, character] : special)
    EXPECT_EQ(ZtTextEncoding::CharacterOf(ZtEncoding::kPDFDoc, static_cast<unsigned char>(byte)), character)
        << byte;
  int written = 0;
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const uint32_t c = ZtTextEncoding::CharacterOf(ZtEncoding::kPDFDoc, static_cast<unsigned char>(b));
    const bool undefined = (b < 0x20 && b != 0x09 && b != 0x0A && b != 0x0D && (b < 0x18 || b > 0x1F)) ||
                           b == 0x7F || b == 0x9F || b == 0xAD;
    EXPECT_EQ(ZtTextEncoding::ByteOf(ZtEncoding::kPDFDoc, c), undefined ? -1 : b);
    if (!undefined) ++written;
  }
  EXPECT_EQ(written, 256 - 21 - 3);
  // Characters Latin-1 has but PDFDocEncoding does not: replaced, counted.
  const std::string lacking = "\xC2\xA0\xC2\xAD\xC2\x80\x1B\xEF\xBF\xBD";
  const ZtEncodedText encoded =
      ZtTextEncoding::FromUTF8(lacking.data(), static_cast<long>(lacking.size()), ZtEncoding::kPDFDoc);
  EXPECT_EQ(encoded.bytes, "?????");
  EXPECT_EQ(encoded.replaced, 5);
  const std::string all = "\xCB\x98\xE2\x80\xA2\xE2\x82\xAC\xC3\xA9\t";
  const ZtEncodedText back =
      ZtTextEncoding::FromUTF8(all.data(), static_cast<long>(all.size()), ZtEncoding::kPDFDoc);
  EXPECT_EQ(back.bytes, "\x18\x80\xA0\xE9\t");
  EXPECT_TRUE(back.Whole());
  EXPECT_EQ(ZtTextEncoding::ToUTF8(back.bytes.data(), 5, ZtEncoding::kPDFDoc), all);
}

}  // namespace zttextencoding_test
