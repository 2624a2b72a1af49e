#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "ZtCore/ZtByteOrder.h"
#include "ZtCore/ZtString.h"
#include "support/ZtIconv.h"
#include "support/ZtTestKit.h"

namespace ztstringencoding_test {
using zttest::Bytes;
using zttest::ErrorCode;

using ZtStringEncodingTest = zttest::QuietTest;

const eEndian kHost = static_cast<eEndian>(ZtGetEndian());
const eEndian kOther = kHost == kBigEndian ? kLittleEndian : kBigEndian;

using zttest::Iconv;

std::string Utf8Of(uint32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

// Well-formed UTF-8 text of random characters from every plane region.
std::string RandomUtf8(std::mt19937& rng, int count) {
  std::uniform_int_distribution<int> region(0, 3);
  std::string s;
  for (int k = 0; k < count; ++k) {
    uint32_t c;
    switch (region(rng)) {
      case 0:
        c = std::uniform_int_distribution<uint32_t>(1, 0x7F)(rng);
        break;
      case 1:
        c = std::uniform_int_distribution<uint32_t>(0x80, 0x7FF)(rng);
        break;
      case 2:
        c = std::uniform_int_distribution<uint32_t>(0x800, 0xFFFD)(rng);
        break;
      default:
        c = std::uniform_int_distribution<uint32_t>(0x10000, 0x10FFFF)(rng);
        break;
    }
    if (c >= 0xD800 && c <= 0xDFFF) c = 0x4E2D;
    s += Utf8Of(c);
  }
  return s;
}

std::string HexOf(const std::string& bytes) {
  std::string hex;
  static const char kDigits[] = "0123456789ABCDEF";
  for (const char b : bytes) {
    hex += kDigits[static_cast<unsigned char>(b) >> 4];
    hex += kDigits[static_cast<unsigned char>(b) & 0xF];
    hex += ' ';
  }
  return hex;
}

ZtString Bin(const std::string& bytes) {
  return ZtString(bytes.data(), static_cast<long>(bytes.size()), true);
}

// --- UTF-8 checks and wide characters ------------------------------------------------

// One character appended as UTF-8, as iconv encodes it from UTF-32.
TEST_F(ZtStringEncodingTest, AppendUTF8CharAsIconvEncodesIt) {
  for (const uint32_t c : {0x41u, 0xE9u, 0x7FFu, 0x20ACu, 0xFFFDu, 0x1F5A5u}) {
    SCOPED_TRACE(c);
    ZtString text("a");
    text.AppendUTF8Char(c);
    const std::string utf32(reinterpret_cast<const char*>(&c), 4);
    const std::optional<std::string> expected =
        Iconv(kHost == kBigEndian ? "UTF-32BE" : "UTF-32LE", "UTF-8", utf32);
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(Bytes(text), "a" + *expected);
  }
}

// What the decoder refuses as a character (an encoded surrogate, a value
// past U+10FFFF) the encoder never writes: such a value is written as
// U+FFFD, which reads back as one character, by the wide-character
// conversion too.
TEST_F(ZtStringEncodingTest, AValueThatIsNoCharacterIsWrittenAsTheReplacementCharacter) {
  const std::string replacement = "\xef\xbf\xbd";
  for (const uint32_t c :
       {0xD800u, 0xDBFFu, 0xDC00u, 0xDFFFu, 0x110000u, 0x1FFFFFu, 0x200000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(c);
    ZtString text("a");
    text.AppendUTF8Char(c);
    EXPECT_EQ(Bytes(text), "a" + replacement);
    EXPECT_EQ(text.CheckUTF8(), 0);
    const wchar_t wide[] = {static_cast<wchar_t>(c), L'b', 0};
    EXPECT_EQ(Bytes(ZtString(wide, -1).WCHARToUTF8()), replacement + "b");
  }
  // The edges of the characters stay themselves.
  for (const uint32_t c : {0xD7FFu, 0xE000u, 0xFFFEu, 0x10FFFFu}) {
    ZtString text;
    text.AppendUTF8Char(c);
    EXPECT_EQ(text.CheckUTF8(), 0) << c;
    EXPECT_NE(Bytes(text), replacement) << c;
  }
}

// The count of bytes that begin no well-formed character (RFC 3629):
// overlong forms, encoded surrogates, values past U+10FFFF, forms of five and
// six bytes and sequences cut short count byte by byte.
TEST_F(ZtStringEncodingTest, CheckUTF8CountsMalformedBytes) {
  struct Case {
    const char* what;
    std::string text;
    int bad;
  } cases[] = {
      {"ASCII", "plain ascii", 0},
      {"one of each length", "gr\xc3\xbc\xc3\x9f \xe4\xb8\xad \xf0\x9f\x98\x80", 0},
      {"the edges of the ranges",
       "\xc2\x80\xdf\xbf\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xef\xbf\xbf\xf0\x90\x80\x80\xf4\x8f\xbf\xbf", 0},
      {"Latin-1 e acute and t", "\xe9t", 1},
      {"Latin-1 e acute and tt", "\xe9tt", 1},
      {"a lone continuation byte", "\x80", 1},
      {"two of them", "\x80\x80x", 2},
      {"cut by the end", "\xc3", 1},
      {"three bytes cut by the end", "\xe4\xb8", 2},
      {"a surrogate", "\xed\xa0\x80", 3},
      {"the last surrogate", "\xed\xbf\xbf", 3},
      {"an overlong slash", "\xc0\xaf", 2},
      {"an overlong of three bytes", "\xe0\x80\xaf", 3},
      {"an overlong of four bytes", "\xf0\x8f\xbf\xbf", 4},
      {"past U+10FFFF", "\xf4\x90\x80\x80", 4},
      {"a lead byte F5", "\xf5\x80\x80\x80", 4},
      {"a form of five bytes", "\xf8\x88\x80\x80\x80", 5},
      {"a form of six bytes", "\xfc\x84\x80\x80\x80\x80", 6},
      {"up to a NUL only", std::string("a\0\x80", 3), 0},
      {"empty", "", 0},
  };
  for (const Case& c : cases) {
    const ZtString text(c.text.data(), static_cast<long>(c.text.size()), false);
    EXPECT_EQ(text.CheckUTF8(), c.bad) << c.what;
  }
}

// UTF-8 as the C library reads it: a text of one to four bytes is valid
// exactly when iconv takes it, for every text of two bytes and for every
// lead and second byte of the longer forms (their last bytes at the edges
// of the continuation range and outside it).
TEST_F(ZtStringEncodingTest, CheckUTF8AgreesWithTheCLibraryOnEveryShortForm) {
  std::vector<std::string> texts;
  for (int a = 1; a < 256; ++a) {
    for (int b = 1; b < 256; ++b) texts.push_back({static_cast<char>(a), static_cast<char>(b)});
  }
  const int ends[] = {0x41, 0x7F, 0x80, 0xBF, 0xC0};
  for (int a = 0xE0; a < 256; ++a) {
    for (int b = 1; b < 256; ++b) {
      for (const int c : ends) {
        texts.push_back({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)});
        for (const int d : ends)
          texts.push_back(
              {static_cast<char>(a), static_cast<char>(b), static_cast<char>(c), static_cast<char>(d)});
      }
    }
  }
  int mismatches = 0;
  for (const std::string& text : texts) {
    const bool valid = Iconv("UTF-8", "UTF-32LE", text).has_value();
    if ((ZtString(text.c_str()).CheckUTF8() == 0) != valid && ++mismatches <= 10)
      ADD_FAILURE() << "bytes " << HexOf(text) << (valid ? " are UTF-8" : " are no UTF-8");
  }
  EXPECT_EQ(mismatches, 0);
}

TEST_F(ZtStringEncodingTest, WideCharactersMatchTheCLibraryAndRoundTrip) {
  std::mt19937 rng(11);
  for (int round = 0; round < 200; ++round) {
    std::string text = RandomUtf8(rng, 1 + round % 17);
    ZtString wide = ZtString(text.c_str()).UTF8ToWCHAR();
    EXPECT_EQ(Bytes(wide), Iconv("UTF-8", "WCHAR_T", text).value());
    EXPECT_EQ(Bytes(wide.WCHARToUTF8()), text);
  }
  ZtString smile = ZtString("\xf0\x9f\x98\x80").UTF8ToWCHAR();
  ASSERT_EQ(smile.length(), 4);
  EXPECT_EQ(reinterpret_cast<const uint32_t*>(smile.c_str())[0], 0x1F600u);
  EXPECT_EQ(reinterpret_cast<const uint32_t*>(smile.c_str())[1], 0u);  // zero unit after the content
}

TEST_F(ZtStringEncodingTest, WideStringConstructorAndOddValues) {
  const wchar_t wide[] = {L'a', 0x1FFFFF, 0x200000, -5, L'b', 0};
  ZtString all(wide, -1);
  EXPECT_EQ(all.length(), 20);
  // Values that are no character (past U+10FFFF, negative) are U+FFFD.
  EXPECT_EQ(Bytes(all.WCHARToUTF8()),
            "a\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"
            "b");
  EXPECT_EQ(ZtString(wide, 2).length(), 8);
  EXPECT_TRUE(ZtString(wide, 0).isEmpty());
  EXPECT_TRUE(ZtString(L"", -1).isEmpty());
  EXPECT_TRUE(ZtString(static_cast<const wchar_t*>(nullptr), 3).isEmpty());
  EXPECT_EQ(Bytes(Bin(std::string("a\0\0\0b", 5)).WCHARToUTF8()), (kHost ? "a" : ""));
}

// A byte that begins no UTF-8 character is the Latin-1 character of its
// value, one character per byte, as the report writers show it; nothing is
// read past the end.
TEST_F(ZtStringEncodingTest, BytesThatAreNoUTF8ReadAsLatin1) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<uint32_t> characters;
  } cases[] = {
      {"cut by the end", "\xe4\xb8", {0xE4, 0xB8}},
      {"stray and cut between ASCII",
       "\x80"
       "A\xc3"
       "B",
       {0x80, 'A', 0xC3, 'B'}},
      {"a surrogate", "\xed\xa0\x80", {0xED, 0xA0, 0x80}},
      {"an overlong NUL", "\xc0\x80", {0xC0, 0x80}},
      {"five bytes", "\xf8\x88\x80\x80\x80", {0xF8, 0x88, 0x80, 0x80, 0x80}},
      {"well-formed beside", "\xe9\xc3\xa9", {0xE9, 0xE9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ZtString wide = ZtString(c.bytes.c_str()).UTF8ToWCHAR();
    ASSERT_EQ(wide.length(), static_cast<long>(4 * c.characters.size()));
    const auto* units = reinterpret_cast<const uint32_t*>(wide.c_str());
    for (size_t k = 0; k < c.characters.size(); ++k) EXPECT_EQ(units[k], c.characters[k]) << k;
    EXPECT_EQ(units[c.characters.size()], 0u);
  }
  // A binary source is read only up to its length.
  ZtString cut("\xe4\xb8\xad", 2, true);
  EXPECT_EQ(cut.UTF8ToWCHAR().length(), 8);
}

// Arbitrary bytes: every decoder takes the same characters, one per step, and
// none of them is NUL (a NUL would cut the text or the unit string short).
TEST_F(ZtStringEncodingTest, DecodersAgreeOnArbitraryBytes) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 500; ++round) {
    std::string bytes;
    for (int k = 1 + round % 12; k > 0; --k) bytes += static_cast<char>(byte(rng));
    // A binary source: a NUL inside it ends the text, as it ends a text string.
    ZtString source = Bin(bytes);
    ZtString wide = source.UTF8ToWCHAR();
    if (wide.isEmpty()) continue;  // a NUL first: no block to look into
    const long count = wide.length() / 4;
    const auto* units = reinterpret_cast<const uint32_t*>(wide.c_str());
    long utf16Units = 0;
    for (long k = 0; k < count; ++k) {
      ASSERT_NE(units[k], 0u);
      utf16Units += units[k] >= 0x10000 && units[k] <= 0x10FFFF ? 2 : 1;
    }
    EXPECT_EQ(units[count], 0u);
    EXPECT_EQ(source.UTF8ToUTF16(kBigEndian, false, nullptr).length(), 2 * utf16Units);
    EXPECT_EQ(source.UTF8ToISO8859_1().length(), count);
    EXPECT_EQ(source.UTF8ToMacRoman().length(), count);
    const std::string text = bytes.substr(0, bytes.find('\0'));
    // Text is well-formed exactly when the C library accepts it as UTF-8.
    EXPECT_EQ(source.CheckUTF8() == 0, Iconv("UTF-8", "WCHAR_T", text).has_value()) << round;
  }
}

// --- UTF-16 -----------------------------------------------------------------------------

TEST_F(ZtStringEncodingTest, Utf16MatchesTheCLibrary) {
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    std::string text = RandomUtf8(rng, 1 + round % 23);
    ZtString s(text.c_str());
    std::string be = Iconv("UTF-8", "UTF-16BE", text).value();
    std::string le = Iconv("UTF-8", "UTF-16LE", text).value();
    ZtString problems("stale");
    EXPECT_EQ(Bytes(s.UTF8ToUTF16(kBigEndian, false, &problems)), be);
    EXPECT_TRUE(problems.isEmpty());
    EXPECT_EQ(Bytes(s.UTF8ToUTF16(kLittleEndian, false, nullptr)), le);
    EXPECT_EQ(Bytes(Bin(be).UTF16ToUTF8(kBigEndian)), text);
    EXPECT_EQ(Bytes(Bin(le).UTF16ToUTF8(kLittleEndian)), text);
  }
}

TEST_F(ZtStringEncodingTest, ByteOrderMarkDecides) {
  struct Case {
    std::string bytes;
    eEndian order;
    const char* text;
  } cases[] = {
      {std::string("\xff\xfe\x41\x00", 4), kLittleEndian, "A"},
      {std::string("\xff\xfe\x41\x00", 4), kBigEndian, "A"},
      {std::string("\xfe\xff\x00\x41", 4), kLittleEndian, "A"},
      {std::string("\x00\x41", 2), kBigEndian, "A"},
      {std::string("\x41\x00\x42", 3), kLittleEndian, "A"},               // an odd byte is ignored
      {std::string("\x00\x41\xfe\xff", 4), kBigEndian, "A\xef\xbb\xbf"},  // a later mark is a character
  };
  for (const Case& c : cases) EXPECT_EQ(Bytes(Bin(c.bytes).UTF16ToUTF8(c.order)), c.text);
  // Read without a mark, a first FE FF or FF FE is the character of the
  // order given (as UTF-16BE and UTF-16LE have it).
  const Case unmarked[] = {
      {std::string("\xfe\xff\x00\x41", 4), kBigEndian,
       "\xef\xbb\xbf"
       "A"},
      {std::string("\xff\xfe\x00\x41", 4), kBigEndian,
       "\xef\xbf\xbe"
       "A"},
      {std::string("\xff\xfe\x41\x00", 4), kLittleEndian,
       "\xef\xbb\xbf"
       "A"},
  };
  for (const Case& c : unmarked) EXPECT_EQ(Bytes(Bin(c.bytes).UTF16ToUTF8(c.order, false)), c.text);
  // The unit 0x4E2D written in the order that is not the host's.
  std::string other = kOther == kBigEndian ? "\x4e\x2d" : "\x2d\x4e";
  EXPECT_EQ(Bytes(Bin(other).UTF16ToUTF8(kOther)), "\xe4\xb8\xad");
}

TEST_F(ZtStringEncodingTest, SurrogatePairsAndLoneSurrogates) {
  const std::string pair("\xd8\x3d\xde\x00", 4);
  EXPECT_EQ(Bytes(ZtString("\xf0\x9f\x98\x80").UTF8ToUTF16(kBigEndian, false, nullptr)), pair);
  EXPECT_EQ(Bytes(Bin(pair).UTF16ToUTF8(kBigEndian)), "\xf0\x9f\x98\x80");
  const char* replacement = "\xef\xbf\xbd";
  EXPECT_EQ(Bytes(Bin(std::string("\xd8\x3d\x00\x41", 4)).UTF16ToUTF8(kBigEndian)),
            std::string(replacement) + "A");
  EXPECT_EQ(Bytes(Bin(std::string("\xde\x00", 2)).UTF16ToUTF8(kBigEndian)), replacement);
  EXPECT_EQ(Bytes(Bin("\xd8\x3d").UTF16ToUTF8(kBigEndian)), replacement);
  // Encoded surrogates and forms past U+10FFFF are no UTF-8: each byte is
  // its Latin-1 character.
  EXPECT_EQ(Bytes(ZtString("\xed\xa0\x80").UTF8ToUTF16(kBigEndian, false, nullptr)),
            std::string("\x00\xed\x00\xa0\x00\x80", 6));
  EXPECT_EQ(Bytes(ZtString("\xf4\x90\x80\x80").UTF8ToUTF16(kBigEndian, false, nullptr)),
            std::string("\x00\xf4\x00\x90\x00\x80\x00\x80", 8));
}

TEST_F(ZtStringEncodingTest, Utf16MarkAndProblemReport) {
  ZtString problems;
  ZtString be = ZtString("A").UTF8ToUTF16(kBigEndian, true, &problems);
  EXPECT_EQ(Bytes(be), std::string("\xfe\xff\x00\x41", 4));
  EXPECT_EQ(be.c_str()[4], 0);
  EXPECT_EQ(be.c_str()[5], 0);  // a zero unit follows the content
  EXPECT_TRUE(problems.isEmpty());
  EXPECT_EQ(Bytes(ZtString("A").UTF8ToUTF16(kLittleEndian, true, nullptr)),
            std::string("\xff\xfe\x41\x00", 4));

  // One line for each byte that begins no character.
  const struct {
    std::string bytes;
    const char* report;
  } cases[] = {
      {"\x80"
       "A",
       "Bad UTF8 start character at 0\n"},
      {"ab\xe4"
       "c",
       "Unexpected UTF8 start character at 3\n"},
      {"\xe4\xb8"
       "c",
       "Unexpected UTF8 start character at 2\nBad UTF8 start character at 1\n"},
      {"\xe4\xb8", "Bad UTF8 sequence at 0\nBad UTF8 start character at 1\n"},
      {"\xed\xa0\x80",
       "Bad UTF8 sequence at 0\nBad UTF8 start character at 1\nBad UTF8 start character at 2\n"},
      {"\xc0\xaf", "Bad UTF8 start character at 0\nBad UTF8 start character at 1\n"},
  };
  for (const auto& c : cases) {
    const ZtString units = ZtString(c.bytes.c_str()).UTF8ToUTF16(kBigEndian, false, &problems);
    // Every byte here is a character of its own.
    EXPECT_EQ(units.length(), static_cast<long>(2 * c.bytes.size()));
    EXPECT_EQ(Bytes(problems), c.report) << HexOf(c.bytes);
  }
  EXPECT_TRUE(ZtString().UTF8ToUTF16(kBigEndian, true, &problems).isEmpty());
}

// --- Single-byte sets ---------------------------------------------------------------

std::string AllHighAndLowBytes() {
  std::string bytes;
  for (int b = 1; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

TEST_F(ZtStringEncodingTest, Iso8859MatchesTheCLibrary) {
  std::string all = AllHighAndLowBytes();
  std::string utf8 = Iconv("ISO-8859-1", "UTF-8", all).value();
  EXPECT_EQ(Bytes(ZtString(all.c_str()).ISO8859_1ToUTF8()), utf8);
  EXPECT_EQ(Bytes(ZtString(utf8.c_str()).UTF8ToISO8859_1()), all);
  EXPECT_EQ(Bytes(ZtString("\xe9").ISO8859_1ToUTF8()), "\xc3\xa9");
  // Characters past U+00FF: the Greek capital delta becomes 'd', others '?'.
  EXPECT_EQ(Bytes(ZtString("\xce\x94"
                           "E \xe2\x82\xac \xf0\x9f\x98\x80")
                      .UTF8ToISO8859_1()),
            "dE ? ?");
  // A byte that is no UTF-8 is its Latin-1 character already.
  EXPECT_EQ(Bytes(ZtString("\x80x\xe9").UTF8ToISO8859_1()), "\x80x\xe9");
}

TEST_F(ZtStringEncodingTest, MacRomanMatchesTheCLibrary) {
  std::string all = AllHighAndLowBytes();
  std::string utf8 = Iconv("MACINTOSH", "UTF-8", all).value();
  EXPECT_EQ(Bytes(ZtString(all.c_str()).MacRomanToUTF8()), utf8);
  EXPECT_EQ(Bytes(ZtString(utf8.c_str()).UTF8ToMacRoman()), all);
  // Bullet and trade mark sign convert directly, not through ISO 8859-1.
  EXPECT_EQ(Bytes(ZtString("\xa5\xaa").MacRomanToUTF8()), "\xe2\x80\xa2\xe2\x84\xa2");
  // Characters that Mac Roman lacks become '?', as the C library refuses them.
  for (const char* missing : {"\xc2\xa4", "\xc2\xa6", "\xe4\xb8\xad", "\xf0\x9f\x98\x80"}) {
    EXPECT_FALSE(Iconv("UTF-8", "MACINTOSH", missing).has_value());
    EXPECT_EQ(Bytes(ZtString(missing).UTF8ToMacRoman()), "?");
  }
}

TEST_F(ZtStringEncodingTest, MacRomanAndIsoPermutationUndoEachOther) {
  std::string all = AllHighAndLowBytes();
  ZtString iso = ZtString(all.c_str()).MacRomanToISO8859_1();
  EXPECT_EQ(Bytes(iso.ISO8859_1ToMacRoman()), all);
  EXPECT_EQ(Bytes(ZtString(all.c_str()).ISO8859_1ToMacRoman().MacRomanToISO8859_1()), all);
  std::string sorted = Bytes(iso);
  std::sort(sorted.begin(), sorted.end(), [](char a, char b) { return uint8_t(a) < uint8_t(b); });
  EXPECT_EQ(sorted, all);  // a permutation
  EXPECT_EQ(Bytes(ZtString("\x8e").MacRomanToISO8859_1()), "\xe9");
  EXPECT_EQ(Bytes(ZtString("\xcd").MacRomanToISO8859_1()), "\x90");
}

TEST_F(ZtStringEncodingTest, SevenBitLookAlikes) {
  EXPECT_EQ(Bytes(ZtString("Caf\xe9 \xd7 \xa9 \xff \x80").ISO8859_1To7bit()), "Cafe x c y ?");
  std::string all = AllHighAndLowBytes();
  for (char c : Bytes(ZtString(all.c_str()).ISO8859_1To7bit())) EXPECT_LT(uint8_t(c), 0x80);
}

TEST_F(ZtStringEncodingTest, SourceWithoutBlockGivesNoBlock) {
  ZtString none;
  for (const ZtString& r : {none.UTF8ToWCHAR(), none.WCHARToUTF8(), none.UTF16ToUTF8(kBigEndian),
                            none.ISO8859_1ToUTF8(), none.UTF8ToISO8859_1(), none.MacRomanToUTF8(),
                            none.UTF8ToMacRoman(), none.UTF8_7bitEncode(), none.URIEncode()}) {
    EXPECT_TRUE(r.isEmpty());
  }
}

// --- Escapes ------------------------------------------------------------------------------

TEST_F(ZtStringEncodingTest, PercentEscapes) {
  EXPECT_EQ(Bytes(ZtString("a%b&c").UTF8_7bitEncode()), "a%25b%26c");
  EXPECT_EQ(Bytes(ZtString("\xc3\xa9").UTF8_7bitEncode()), "%C3%A9");
  const char* uri[][2] = {
      {"a b/c", "a%20b%2fc"}, {"x\r\ny", "x%0ay"},
      {"a\tb", "a%20b"},      {"$&+,/:;=?@", "%24%26%2b%2c%2f%3a%3b%3d%3f%40"},
      {"100%", "100%25"},     {"\xc3\xa9", "%C3%A9"},
  };
  for (const auto& c : uri) EXPECT_EQ(Bytes(ZtString(c[0]).URIEncode()), c[1]) << c[0];
}

// --- Hexadecimal text ------------------------------------------------------------------

TEST_F(ZtStringEncodingTest, HexadecimalRoundTrip) {
  const unsigned char bytes[] = {0x00, 0xAB, 0xFF};
  ZtString hex;
  hex.Bin2Str(bytes, 3);
  EXPECT_EQ(Bytes(hex), "00ABFF");
  ZtString bin = ZtString("00abff").Str2BinStr();
  EXPECT_EQ(bin.length(), 3);
  EXPECT_EQ(Bytes(bin), std::string("\x00\xab\xff", 3));
  EXPECT_EQ(Bytes(bin.BinStr2Str()), "00ABFF");
  EXPECT_TRUE(ZtString("").Str2BinStr().isEmpty());
  EXPECT_TRUE(hex.Bin2Str(nullptr, 3).isEmpty());
  EXPECT_TRUE(hex.Bin2Str(bytes, 0).isEmpty());
  // Its own bytes as the source.
  ZtString self("AB");
  self.Bin2Str(self.c_str(), self.length());
  EXPECT_EQ(Bytes(self), "4142");

  unsigned char out[4] = {9, 9, 9, 9};
  long n = 0;
  ZtString("0aF1").Str2Bin(out, &n);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(out[0], 0x0A);
  EXPECT_EQ(out[1], 0xF1);
  EXPECT_EQ(out[2], 9);
  ZtString("123456").Str2Bin(nullptr, &n);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(ZtString().BinSize(), 0);
}

TEST_F(ZtStringEncodingTest, MalformedHexIsAFormatError) {
  unsigned char out[4] = {7, 7, 7, 7};
  EXPECT_ZT_ERROR(ZtString("ABC").BinSize(), ZtErr::FormatErr);
  EXPECT_ZT_ERROR(ZtString("0G").Str2Bin(out, nullptr), ZtErr::FormatErr);
  EXPECT_ZT_ERROR(ZtString("00 1").Str2Bin(out, nullptr), ZtErr::FormatErr);
  EXPECT_ZT_ERROR(ZtString("ABC").Str2Bin(out, nullptr), ZtErr::FormatErr);
  EXPECT_ZT_ERROR(ZtString("zz").Str2BinStr(), ZtErr::FormatErr);
  EXPECT_EQ(out[0], 7);  // nothing written before the check
}

// --- Signatures ------------------------------------------------------------------------

TEST_F(ZtStringEncodingTest, Signatures) {
  EXPECT_EQ(ZtString("").ToSig(), 0u);
  EXPECT_EQ(ZtString("RGB").ToSig(), 0x52474220u);
  EXPECT_EQ(ZtString("mntr").ToSig(), 0x6d6e7472u);
  EXPECT_EQ(ZtString("ab").ToSig(), 0x61622020u);
  EXPECT_EQ(ZtString("abcdef").ToSig(), 0x61626364u);
  ZtString s("old");
  EXPECT_EQ(Bytes(s.FromSig(0x61620000ul)), "ab  ");
  EXPECT_EQ(Bytes(s), "ab  ");
  EXPECT_EQ(Bytes(s.FromSig(0)), "    ");
  EXPECT_EQ(Bytes(s.FromSig(0xFFFFFFFF6d6e7472ul)), "mntr");
  EXPECT_EQ(ZtString().FromSig(0x58595A20ul).ToSig(), 0x58595A20u);
}

}  // namespace ztstringencoding_test
