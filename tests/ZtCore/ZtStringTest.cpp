/*
 * Checks ZtString through its public interface, from construction and indexing to appending,
 * comparing, number conversion and changes of case. Contents are compared as std::string values
 * made by Bytes, so bytes behind an embedded NUL count too, and refused calls are checked by their
 * error code. Many tests copy a string before changing it and then read the copy, because copies
 * may share one block and a write must leave the other holder alone.
 */
#include "ZtCore/ZtString.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

#include "support/ZtTestKit.h"

namespace ztstring_test {
using zttest::Bytes;
using zttest::ErrorCode;

using ZtStringTest = zttest::QuietTest;

// Capacity is not public: it shows as the first index operator[] refuses.
long CapacityOf(const ZtString& s) {
  // Reads through a const reference, so probing neither copies a shared block nor changes the
  // string. With room for 5 bytes, indexes 0 to 4 pass and 5 raises, which leaves i at 5; a string
  // without a block gives 0.
  long i = 0;
  while (ErrorCode([&] { (void)static_cast<const ZtString&>(s)[i]; }) == 0) ++i;
  return i;
}

// --- Construction, access ------------------------------------------------------

TEST_F(ZtStringTest, StringsWithoutBlockReadAsEmpty) {
  ZtString none(0, false);
  ZtString null(static_cast<const char*>(nullptr));
  ZtString dflt;
  for (const ZtString* s : {&none, &null, &dflt}) {
    EXPECT_STREQ(s->c_str(), "");
    EXPECT_EQ(s->length(), 0);
    EXPECT_TRUE(s->isEmpty());
    EXPECT_TRUE(*s == ZtString(""));
    EXPECT_TRUE(*s == static_cast<const char*>(nullptr));
    EXPECT_ZT_ERROR((void)(*s)[0], ZtErr::IndexError);
  }
  EXPECT_TRUE(none == null);
}

TEST_F(ZtStringTest, CapacityConstructorMakesTextRoomOrBinaryBytes) {
  // The flag decides what the size means. Binary bytes count as content at once, so the length is
  // 5, while text has room for 5 characters and none written yet.
  ZtString binary(5, true);
  ZtString text(5, false);
  EXPECT_EQ(binary.length(), 5);
  EXPECT_EQ(text.length(), 0);
  EXPECT_EQ(CapacityOf(text), 5);
  EXPECT_ZT_ERROR(ZtString s(-1L), ZtErr::ArgErr);
}

TEST_F(ZtStringTest, ConstructorsCopyTheirSource) {
  char text[] = "abc";
  ZtString s(text);
  text[0] = 'x';
  EXPECT_EQ(Bytes(s), "abc");

  // The first byte is the count: 3 takes x, y and z and leaves q out, and no terminating NUL is
  // needed.
  const unsigned char counted[] = {3, 'x', 'y', 'z', 'q'};
  EXPECT_EQ(Bytes(ZtString(counted)), "xyz");
  EXPECT_TRUE(ZtString(static_cast<const unsigned char*>(nullptr)).isEmpty());

  ZtString bin("a\0b", 3, true);
  EXPECT_EQ(bin.length(), 3);
  EXPECT_EQ(Bytes(bin), std::string("a\0b", 3));
  EXPECT_TRUE(ZtString("xyz", 0, true).isEmpty());
  EXPECT_ZT_ERROR(ZtString s("xyz", -2, false), ZtErr::ArgErr);
}

TEST_F(ZtStringTest, CharacterMakesOneByteText) {
  ZtString c = 'c';
  EXPECT_EQ(Bytes(c), "c");
  // The length is 1 because the character is stored as given, not measured up to a NUL. The same
  // holds for the NUL on the left of + below, which gives 1 + 2 = 3 bytes.
  ZtString nul('\0');
  EXPECT_EQ(nul.length(), 1);
  EXPECT_TRUE(ZtString('x') == "x");
  ZtString joined = '\0' + ZtString("ab");
  EXPECT_EQ(joined.length(), 3);
  EXPECT_EQ(Bytes(joined), std::string("\0ab", 3));
}

TEST_F(ZtStringTest, IndexValidUpToCapacityNotLength) {
  ZtString s(10L);
  s += "abc";
  const ZtString& cs = s;
  EXPECT_EQ(cs[3], '\0');  // the terminating NUL inside the capacity
  EXPECT_EQ(ErrorCode([&] { (void)cs[9L]; }), 0u);
  EXPECT_ZT_ERROR((void)cs[10], ZtErr::IndexError);
  EXPECT_ZT_ERROR((void)cs[-1], ZtErr::IndexError);
  EXPECT_ZT_ERROR(s[10] = 'x', ZtErr::IndexError);
  EXPECT_EQ(Bytes(s), "abc");
}

TEST_F(ZtStringTest, WritingThroughIndexCopiesASharedBlock) {
  ZtString a(10L);
  a += "hello";
  ZtString b = a;
  // The first write gives b a block of its own, sized to the 5 bytes of content and not to the
  // room for 10 that a has. That is why index 7 is refused for c below, though it lies inside a's
  // capacity.
  b[0] = 'j';
  EXPECT_EQ(Bytes(a), "hello");
  EXPECT_EQ(Bytes(b), "jello");
  EXPECT_EQ(CapacityOf(b), 5);
  // Past the content of a shared block: the copy would have no such byte.
  ZtString c = a;
  EXPECT_ZT_ERROR(c[7] = 'x', ZtErr::IndexError);
  EXPECT_EQ(Bytes(a), "hello");
}

TEST_F(ZtStringTest, NulWrittenIntoTextShortensLength) {
  ZtString s("abcdef");
  s[2] = '\0';
  EXPECT_EQ(s.length(), 2);
  EXPECT_EQ(Bytes(s), "ab");
}

TEST_F(ZtStringTest, GetAndSetLengthDeclareWrittenBytes) {
  ZtString s(8L);
  long n = -5;
  char* bytes = static_cast<char*>(s.Get(&n));
  EXPECT_EQ(n, 0);
  std::memcpy(bytes, "a\0cd", 4);
  // The declared length of 4 spans the NUL at index 1 instead of stopping there. Its limit is the
  // capacity of 8, so 9 raises IndexError, and a string without a block refuses even 0.
  s.SetLength(4);
  EXPECT_EQ(s.length(), 4);
  EXPECT_ZT_ERROR(s.SetLength(9), ZtErr::IndexError);
  EXPECT_ZT_ERROR(s.SetLength(-2), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(ZtString().SetLength(0), ZtErr::IndexError);
  EXPECT_EQ(ZtString().Get(nullptr), nullptr);

  // Writing through Get copies a shared block first.
  ZtString shared("abc");
  ZtString writer = shared;
  static_cast<char*>(writer.Get(&n))[0] = 'x';
  EXPECT_EQ(n, 3);
  EXPECT_EQ(Bytes(writer), "xbc");
  EXPECT_EQ(Bytes(shared), "abc");

  // A shared block keeps its length for the other holders.
  ZtString t("hello");
  ZtString u = t;
  u.SetLength(2);
  EXPECT_EQ(Bytes(u), "he");
  EXPECT_EQ(Bytes(t), "hello");
}

TEST_F(ZtStringTest, PascalStringIsCutToMax) {
  unsigned char buffer[8] = {};
  ZtString s("abcdef");
  EXPECT_EQ(s.p_str(buffer, 4), buffer);
  EXPECT_EQ(buffer[0], 4);
  EXPECT_EQ(std::memcmp(buffer + 1, "abcd", 4), 0);
  EXPECT_EQ(s.p_str(nullptr, 4), nullptr);
  EXPECT_ZT_ERROR(s.p_str(buffer, 256), ZtErr::ArgErr);
}

// --- Assignment ------------------------------------------------------------------

TEST_F(ZtStringTest, AssignmentFormsReplaceTheContent) {
  ZtString s("old");
  ZtString copy = s;
  s = "new";
  EXPECT_EQ(Bytes(copy), "old");
  s = 'c';
  EXPECT_EQ(Bytes(s), "c");
  const unsigned char counted[] = {2, 'h', 'i'};
  s = counted;
  EXPECT_EQ(Bytes(s), "hi");
  s = static_cast<const char*>(nullptr);
  EXPECT_TRUE(s.isEmpty());
  s = copy;
  s = s;
  EXPECT_EQ(Bytes(s), "old");
  // Assigning a part of its own text.
  s = ZtString("prefix-rest");
  // Offset 7 skips "prefix-" and points into the very block that the assignment replaces. The
  // bytes must be copied before that block goes, or the source would dangle.
  s = s.c_str() + 7;
  EXPECT_EQ(Bytes(s), "rest");
}

TEST_F(ZtStringTest, SetCopiesBytesOrMakesRoom) {
  ZtString s;
  s.Set("abc", 3);
  EXPECT_EQ(Bytes(s), "abc");
  s.Set(nullptr, 6);
  EXPECT_EQ(s.length(), 0);
  EXPECT_EQ(CapacityOf(s), 6);
  s.Set("abc", 0);
  EXPECT_EQ(CapacityOf(s), 0);
  EXPECT_ZT_ERROR(s.Set("abc", -1), ZtErr::ArgErr);
}

// --- Appending ------------------------------------------------------------------

TEST_F(ZtStringTest, AppendGrowsCapacityByHalfAtLeastTen) {
  // The expected capacity is the largest of the length needed, one and a half times the old
  // capacity, and 10. For 20 + 3 that is max(23, 30, 10) = 30, for 20 + 40 the needed 60 wins, and
  // for 4 + 3 the floor of 10.
  struct Case {
    long start;
    long append;
    long capacity;
  } cases[] = {{0, 3, 10}, {0, 12, 12}, {4, 3, 10}, {20, 3, 30}, {20, 40, 60}};
  for (const Case& c : cases) {
    ZtString s(std::string(static_cast<size_t>(c.start), 'x').c_str());
    s += std::string(static_cast<size_t>(c.append), 'y').c_str();
    EXPECT_EQ(CapacityOf(s), c.capacity) << c.start << " + " << c.append;
    EXPECT_EQ(s.length(), c.start + c.append);
  }
  ZtString single;
  long expected[] = {10, 10, 15, 22, 33, 49, 73};
  // From 11 on, each length is the first that no longer fits the capacity before it. Halves round
  // down: 15 + 7 = 22, 22 + 11 = 33, 33 + 16 = 49, 49 + 24 = 73.
  long lengths[] = {1, 10, 11, 16, 23, 34, 50};
  for (int k = 0; k < 7; ++k) {
    while (single.length() < lengths[k]) single += 'z';
    EXPECT_EQ(CapacityOf(single), expected[k]);
  }
}

TEST_F(ZtStringTest, AppendFormsAndSelfAppend) {
  ZtString s("ab");
  ZtString shared = s;
  s += "cd";
  s += ZtString("e");
  s += '\0';
  const unsigned char counted[] = {2, 'f', 'g'};
  s += counted;
  EXPECT_EQ(Bytes(s), "abcdefg");
  EXPECT_EQ(Bytes(shared), "ab");
  // The source is the string being grown, so its 7 bytes must stay readable until they are copied,
  // and their count must be taken before the length changes.
  s += s;
  EXPECT_EQ(Bytes(s), "abcdefgabcdefg");
  ZtString t("xy");
  t += t.c_str();
  EXPECT_EQ(Bytes(t), "xyxy");
  ZtString alias = t;
  t += alias;
  EXPECT_EQ(Bytes(t), "xyxyxyxy");
  EXPECT_EQ(Bytes(alias), "xyxy");
}

TEST_F(ZtStringTest, BinaryAppendKeepsNulBytes) {
  ZtString s("a\0b", 3, true);
  s += ZtString("\0c", 2, true);
  EXPECT_EQ(Bytes(s), std::string("a\0b\0c", 5));
}

TEST_F(ZtStringTest, StreamOperatorsFormatNumbers) {
  struct Case {
    // Lambdas without captures convert to this plain function pointer, so a row can build its own
    // string with its own operand type. The type matters: 4294967295u would print as -1 if it went
    // through a signed 32-bit conversion.
    ZtString (*append)();
    const char* expected;
  } cases[] = {
      {[] {
         ZtString s("v=");
         return s << 1.5;
       },
       "v=1.500000"},
      {[] {
         ZtString s;
         return s << -1;
       },
       "-1"},
      {[] {
         ZtString s;
         return s << 4294967295u;
       },
       "4294967295"},
      {[] {
         ZtString s;
         return s << -9000000000L;
       },
       "-9000000000"},
      {[] {
         ZtString s;
         return s << 18446744073709551615ul;
       },
       "18446744073709551615"},
      {[] {
         ZtString s("a");
         return s << "b" << ZtString("c");
       },
       "abc"},
  };
  for (const Case& c : cases) EXPECT_EQ(Bytes(c.append()), c.expected);
  // Numbers longer than any fixed buffer are formatted whole.
  ZtString big;
  big << 1e300;
  // 1e300 has 301 digits before the point, then come the point itself and six decimals.
  EXPECT_EQ(big.length(), 301 + 7);
}

TEST_F(ZtStringTest, PlusMakesNewStrings) {
  ZtString a("ab");
  EXPECT_EQ(Bytes(a + ZtString("cd")), "abcd");
  EXPECT_EQ(Bytes(a + 'c'), "abc");
  EXPECT_EQ(Bytes(a + '\0'), "ab");
  EXPECT_EQ(Bytes('x' + a), "xab");
  EXPECT_EQ(Bytes(a), "ab");
}

// --- Comparison -------------------------------------------------------------------

TEST_F(ZtStringTest, EqualityOfTextAndBinaryBlocks) {
  ZtString binA("a\0b", 3, true), binC("a\0c", 3, true);
  ZtString txtA("a\0b", 3, false), txtC("a\0c", 3, false);
  // Binary blocks compare over their whole length and differ here in the third byte. Text stops at
  // the NUL, so both text blocks read as "a" and are equal.
  EXPECT_FALSE(binA == binC);
  EXPECT_TRUE(txtA == txtC);
  EXPECT_TRUE(binA == ZtString("a\0b", 3, true));
  EXPECT_FALSE(binA == ZtString("a\0b\0", 4, true));
  EXPECT_TRUE(ZtString("abc") == "abc");
  EXPECT_TRUE("abc" == ZtString("abc"));
  EXPECT_TRUE(ZtString("abc") != "abd");
  EXPECT_FALSE(ZtString("x") == static_cast<const char*>(nullptr));
  EXPECT_TRUE(ZtString("a") < ZtString("b"));
  EXPECT_TRUE(ZtString("b") >= ZtString("b"));
  EXPECT_TRUE(ZtString("ab") > ZtString("a"));
  EXPECT_TRUE(ZtString("") <= ZtString());
}

TEST_F(ZtStringTest, CompareAndCompareIgnoringCase) {
  ZtString abc("abc");
  EXPECT_EQ(abc.cmpIgnoreCase("ABC"), 0);
  EXPECT_GT(ZtString("abd").cmpIgnoreCase("ABC"), 0);
  EXPECT_LT(abc.cmpIgnoreCase(ZtString("ABD")), 0);
  // Only ASCII letters fold; other bytes count as signed 8-bit values.
  EXPECT_NE(ZtString("\xc3\xa9").cmpIgnoreCase("\xc3\x89"), 0);
  // As a signed byte 0xc3 is -61 and sorts below 'a' at 97; unsigned it would be 195 and sort
  // above.
  EXPECT_LT(ZtString("\xc3").cmpIgnoreCase("a"), 0);
  EXPECT_EQ(abc.cmp("abc"), 0);
  EXPECT_LT(abc.cmp(ZtString("abd")), 0);
  EXPECT_ZT_ERROR(abc.cmp(static_cast<const char*>(nullptr)), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(abc.cmpIgnoreCase(static_cast<const char*>(nullptr)), ZtErr::ArgErr);
}

// --- Numbers ----------------------------------------------------------------------

TEST_F(ZtStringTest, NumberParsing) {
  // A comma works as a decimal point: atof reads "1,5,6" as 1.5 and stops at the second comma,
  // while atol stops at the first. atob accepts words such as TRUE only as a whole, so "truex" is
  // false.
  struct Case {
    const char* text;
    long l;
    double f;
    bool b;
  } cases[] = {
      {"1", 1, 1.0, true},   {"-3", -3, -3.0, true},  {"TRUE", 0, 0.0, true},  {"Yes", 0, 0.0, true},
      {"0", 0, 0.0, false},  {"no", 0, 0.0, false},   {"", 0, 0.0, false},     {"truex", 0, 0.0, false},
      {"1,5", 1, 1.5, true}, {"1,5,6", 1, 1.5, true}, {"2.25", 2, 2.25, true},
  };
  for (const Case& c : cases) {
    ZtString s(c.text);
    EXPECT_EQ(s.atol(), c.l) << c.text;
    EXPECT_DOUBLE_EQ(s.atof(), c.f) << c.text;
    EXPECT_EQ(s.atob(), c.b) << c.text;
  }
}

TEST_F(ZtStringTest, NumbersIgnoreTheProcessLocale) {
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // The name is copied because the next setlocale call may overwrite the buffer behind the
  // pointer.
  std::string saved = previous ? previous : "C";
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) {
    ZT_SKIP_WITHOUT_TOOL() << "no locale with a decimal comma installed";
  }
  ZtString s;
  EXPECT_EQ(Bytes(s.ftoa(0.5, nullptr)), "0.500000");
  EXPECT_DOUBLE_EQ(ZtString("2.5").atof(), 2.5);
  EXPECT_DOUBLE_EQ(ZtString("1,5").atof(), 1.5);
  ZtString t;
  t << 1.25;
  EXPECT_EQ(Bytes(t), "1.250000");
  // The locale belongs to the whole process, so later tests would see the decimal comma. The
  // checks above are EXPECT ones, which carry on after a failure and still reach this line.
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST_F(ZtStringTest, NumberFormattingReplacesContent) {
  ZtString s("old");
  ZtString copy = s;
  EXPECT_EQ(Bytes(s.ltoa(-42)), "-42");
  EXPECT_EQ(Bytes(s), "-42");
  EXPECT_EQ(Bytes(s.ftoa(0.5, nullptr)), "0.500000");
  EXPECT_EQ(Bytes(s.ftoa(0.5, "%.2f")), "0.50");
  EXPECT_EQ(Bytes(s.btoa(false)), "0");
  EXPECT_EQ(Bytes(s.btoa(true)), "1");
  EXPECT_EQ(Bytes(copy), "old");
}

TEST_F(ZtStringTest, PrintfReplacesAndGrowsWithoutLimit) {
  ZtString s("before");
  ZtString copy = s;
  s.printf("%s-%d", "x", 7);
  EXPECT_EQ(Bytes(s), "x-7");
  EXPECT_EQ(CapacityOf(s), 3);
  EXPECT_EQ(Bytes(copy), "before");
  // Longer than the 4 KB that a fixed buffer would hold.
  std::string longText(10000, 'q');
  s.printf("<%s>", longText.c_str());
  EXPECT_EQ(s.length(), 10002);
  // The string's own text as an argument.
  s = "me";
  // Both arguments point into the text that printf replaces, so the result must be complete before
  // the old block is released.
  s.printf("%s+%s", s.c_str(), s.c_str());
  EXPECT_EQ(Bytes(s), "me+me");
  const char* noFormat = nullptr;
  EXPECT_ZT_ERROR(s.printf(noFormat), ZtErr::ArgErr);
}

// --- Case and order -----------------------------------------------------------------

TEST_F(ZtStringTest, CaseAndReverseChangeCopiesOnly) {
  // The literal is split because e is a hex digit and would otherwise be read as part of the \x9f
  // escape.
  ZtString s(
      "Gr\xc3\xbc\xc3\x9f"
      "e aZ");
  EXPECT_EQ(Bytes(s.hiCase()),
            "GR\xc3\xbc\xc3\x9f"
            "E AZ");
  EXPECT_EQ(Bytes(s.loCase()),
            "gr\xc3\xbc\xc3\x9f"
            "e az");
  EXPECT_EQ(Bytes(s),
            "Gr\xc3\xbc\xc3\x9f"
            "e aZ");
  // Reversal goes by bytes, not characters: c3 a9 comes out as a9 c3, which is no longer valid
  // UTF-8.
  EXPECT_EQ(Bytes(ZtString("ab\xc3\xa9").reverse()),
            "\xa9\xc3"
            "ba");
  EXPECT_TRUE(ZtString().hiCase().isEmpty());
  EXPECT_TRUE(ZtString("").reverse().isEmpty());
  ZtString bin("A\0b", 3, true);
  EXPECT_EQ(Bytes(bin.loCase()), std::string("a\0b", 3));
}

}  // namespace ztstring_test
