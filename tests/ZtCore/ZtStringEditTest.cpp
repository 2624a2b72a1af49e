/*
 * Exercises searching, cutting, replacing, quoting and word reading on ZtString, mostly through
 * tables whose rows pair an input with its expected result. Results pass through Bytes into
 * std::string, so embedded NULs count in the comparison. Items and Words do the same for a whole
 * array and for a run of ReadString calls. Strings built with a length and true are the binary
 * ones, which may hold a NUL inside.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZtCore/ZtArray.h"
#include "ZtCore/ZtString.h"
#include "support/ZtTestKit.h"

namespace ztstringedit_test {
using zttest::Bytes;
using zttest::ErrorCode;

using ZtStringEditTest = zttest::QuietTest;

std::vector<std::string> Items(const ZtArray<ZtString>& array) {
  std::vector<std::string> items;
  for (int k = 0; k < array.GetCount(); ++k) items.push_back(Bytes(array[k]));
  return items;
}

// Collects words by calling ReadString repeatedly, with pos as the cursor that each call moves on.
// An empty word is the end signal, so this helper cannot show empty pieces.
std::vector<std::string> Words(const ZtString& text, bool quotes, const char* delimiters) {
  std::vector<std::string> words;
  long pos = 0;
  for (;;) {
    ZtString word = text.ReadString(pos, quotes, delimiters);
    if (word.isEmpty()) return words;
    words.push_back(Bytes(word));
  }
}

// --- Searching -------------------------------------------------------------------

TEST_F(ZtStringEditTest, FindSubstrings) {
  // An empty needle is found at the start position itself up to and including the text's length:
  // in the six-byte text 3 gives 3 and 6 gives 6, but 7 gives -1. For other needles the start is
  // the lowest index at which a match may begin, so "ab" in "abab" from 1 is found at 2.
  struct Case {
    const char* text;
    const char* needle;
    long first;
    bool ignoreCase;
    long expected;
  } cases[] = {
      {"abcdef", "", 3, false, 3},
      {"abcdef", "", 6, false, 6},
      {"abcdef", "", 7, false, -1},
      {"abcdef", "cd", 4, false, -1},
      {"abcdef", "CD", 0, true, 2},
      {"abcdef", "CD", 0, false, -1},
      {"abcdef", "ef", 0, false, 4},
      {"abcdef", "efg", 0, false, -1},
      {"abab", "ab", 1, false, 2},
      {"", "a", 0, false, -1},
      {"abc", "abc", 0, false, 0},
      // Candidates that share the first byte before the match.
      {"aaab", "ab", 0, false, 2},
      {"abcabd", "abd", 0, false, 3},
      {"abcabd", "abd", 4, false, -1},
      {"abcabd", "ABD", 1, true, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZtString(c.text).find(c.needle, c.first, c.ignoreCase), c.expected)
        << c.text << " / " << c.needle << " from " << c.first;
  }
  // A negative start is an error, while a start past the end just finds nothing.
  EXPECT_ZT_ERROR(ZtString("abc").find("b", -1, false), ZtErr::IndexError);
}

TEST_F(ZtStringEditTest, FindStopsAtASharedNul) {
  // Compared as strncmp does: a NUL on both sides ends the comparison.
  ZtString hay("xa\0b", 4, true);
  // At index 1 the 'a' matches, then both sides have a NUL and the comparison ends, so the
  // differing 'b' and 'c' are never reached.
  EXPECT_EQ(hay.find(ZtString("a\0c", 3, true), 0, false), 1);
  EXPECT_EQ(hay.find(ZtString("a\0", 2, true), 0, false), 1);
  // A NUL in the text alone ends no comparison; one in the needle's first
  // byte is found as a byte.
  EXPECT_EQ(ZtString("a\0ab", 4, true).find(ZtString("ab"), 0, false), 2);
  EXPECT_EQ(ZtString("ab\0", 3, true).find(ZtString("\0", 1, true), 0, false), 2);
  // The NUL at index 2 matches the needle's first byte and ends the comparison there, so 'x' is
  // not compared with 'c'.
  EXPECT_EQ(ZtString("ab\0c", 4, true).find(ZtString("\0x", 2, true), 0, false), 2);
}

TEST_F(ZtStringEditTest, FindReverseAndBytes) {
  ZtString abab("abab");
  // The result is the index where the last match begins, counted from the front. An empty needle
  // matches at the very end, hence 4 for "abab" below.
  EXPECT_EQ(abab.findreverse("ab", false), 2);
  EXPECT_EQ(abab.findreverse("AB", true), 2);
  EXPECT_EQ(abab.findreverse("", false), 4);
  EXPECT_EQ(abab.findreverse("abc", false), -1);
  EXPECT_EQ(ZtString("abc").findreverse('x'), -1);
  EXPECT_EQ(abab.findreverse('a'), 2);
  EXPECT_EQ(abab.find('b', 2), 3);
  EXPECT_EQ(abab.find('b', 4), -1);
  EXPECT_EQ(ZtString().find('a', 0), -1);
  // Gives the first index in the text that holds one of the listed bytes. Their order in the list
  // does not matter: '-' at 1 wins although '+' is named first.
  EXPECT_EQ(ZtString("a-b+c").containsChar("+-"), 1);
  EXPECT_EQ(ZtString("abc").containsChar(""), -1);
  EXPECT_EQ(ZtString("abc").containsChar("xyz"), -1);
}

TEST_F(ZtStringEditTest, WhiteSpaceIsTheSetOrTheDefaultBytes) {
  ZtString s;
  for (char c : {'\0', '\t', '\n', '\r', ' '}) EXPECT_TRUE(s.IsWhiteSpace(c, "")) << int(c);
  EXPECT_FALSE(s.IsWhiteSpace('a', ""));
  // A set that is not empty replaces the default bytes instead of adding to them, so the blank no
  // longer counts below.
  EXPECT_TRUE(s.IsWhiteSpace(',', ",;"));
  EXPECT_FALSE(s.IsWhiteSpace(' ', ",;"));
}

// --- Cutting and replacing -----------------------------------------------------------

TEST_F(ZtStringEditTest, Substrings) {
  // A count of -1 means up to the end, and a count that is too large is cut to what is there. A
  // negative position is moved to 0 without shortening the count, so -3 with 2 gives "ab". Other
  // negative counts, such as -2, are an argument error.
  struct Case {
    long pos;
    long n;
    const char* expected;
  } cases[] = {{2, -1, "cdef"}, {2, 100, "cdef"}, {6, 2, ""}, {2, 0, ""}, {-3, 2, "ab"}, {0, 6, "abcdef"}};
  ZtString s("abcdef");
  for (const Case& c : cases) EXPECT_EQ(Bytes(s.substr(c.pos, c.n)), c.expected) << c.pos << "," << c.n;
  EXPECT_ZT_ERROR(s.substr(0, -2), ZtErr::ArgErr);
  ZtString bin("a\0b\0", 4, true);
  EXPECT_EQ(Bytes(bin.substr(1, 2)), std::string("\0b", 2));
}

TEST_F(ZtStringEditTest, ReplaceSubstrings) {
  // Replaced text is not searched again, so "a" to "aa" ends after two replacements. Matches do
  // not overlap: in "aaa" the forward pass takes "aa" at 0 and leaves "ba", while replace_last
  // takes it at 1 and leaves "ab". An empty search text changes nothing.
  struct Case {
    const char* text;
    const char* from;
    const char* to;
    bool ignoreCase;
    const char* all;
    const char* last;
  } cases[] = {
      {"aXa", "a", "aa", false, "aaXaa", "aXaa"},
      {"a.b.c", ".", "", false, "abc", "a.bc"},
      {"Hello hello", "HELLO", "bye", true, "bye bye", "Hello bye"},
      {"Hello hello", "HELLO", "bye", false, "Hello hello", "Hello hello"},
      {"abc", "", "x", false, "abc", "abc"},
      {"aaa", "aa", "b", false, "ba", "ab"},
  };
  for (const Case& c : cases) {
    ZtString s(c.text);
    EXPECT_EQ(Bytes(s.replace(c.from, c.to, c.ignoreCase)), c.all) << c.text;
    EXPECT_EQ(Bytes(s.replace_last(c.from, c.to, c.ignoreCase)), c.last) << c.text;
    // Both calls return a new string, so the source must still hold its old bytes.
    EXPECT_EQ(Bytes(s), c.text);
  }
}

TEST_F(ZtStringEditTest, ReplaceBytes) {
  EXPECT_EQ(Bytes(ZtString("a-b-c").replace('-', '+')), "a+b+c");
  // In a text string a NUL put in by replace ends the content, so the length drops to 2. The
  // binary string below keeps all three bytes.
  ZtString cut = ZtString("ab-cd-e").replace('-', '\0');
  EXPECT_EQ(cut.length(), 2);
  EXPECT_EQ(Bytes(cut), "ab");
  ZtString bin("a-b", 3, true);
  EXPECT_EQ(Bytes(bin.replace('-', '\0')), std::string("a\0b", 3));
}

TEST_F(ZtStringEditTest, RemoveFrontAndBack) {
  EXPECT_EQ(Bytes(ZtString("a.txt").RmvBack(".txt", false)), "a");
  // RmvBack leaves a text that consists of the suffix alone, whereas RmvFront below does reduce
  // "ab" to nothing.
  EXPECT_EQ(Bytes(ZtString(".txt").RmvBack(".txt", false)), ".txt");
  EXPECT_EQ(Bytes(ZtString("a.TXT").RmvBack(".txt", true)), "a");
  EXPECT_EQ(Bytes(ZtString("a.TXT").RmvBack(".txt", false)), "a.TXT");
  EXPECT_EQ(Bytes(ZtString("ab").RmvFront("ab", false)), "");
  EXPECT_EQ(Bytes(ZtString("abc").RmvFront("AB", true)), "c");
  EXPECT_EQ(Bytes(ZtString("abc").RmvFront("abcd", false)), "abc");
  EXPECT_EQ(Bytes(ZtString("abc").RmvFront("x", false)), "abc");
}

TEST_F(ZtStringEditTest, StripAndFilter) {
  EXPECT_EQ(Bytes(ZtString("  a b  ").strip(" ", true, true)), "a b");
  EXPECT_EQ(Bytes(ZtString("  a b  ").strip(" ", true, false)), "a b  ");
  EXPECT_EQ(Bytes(ZtString("  a b  ").strip(" ", false, true)), "  a b");
  EXPECT_EQ(Bytes(ZtString("   ").strip(" ", true, true)), "");
  // An empty set strips nothing here; it does not stand for the default white space as it does in
  // IsWhiteSpace.
  EXPECT_EQ(Bytes(ZtString(" x ").strip("", true, true)), " x ");
  EXPECT_EQ(Bytes(ZtString("\t\nx\r").strip("\t\r\n", true, true)), "x");

  EXPECT_EQ(Bytes(ZtString("a1b2").Filter("0123456789", false)), "12");
  // With true the listed bytes are dropped instead of kept, so an empty list keeps everything with
  // true and nothing with false.
  EXPECT_EQ(Bytes(ZtString("a1b2").Filter("0123456789", true)), "ab");
  EXPECT_EQ(Bytes(ZtString("a1b2").Filter("", true)), "a1b2");
  EXPECT_EQ(Bytes(ZtString("a1b2").Filter("", false)), "");
  // Filtering ends at the NUL even in a binary string, so "b2" is lost.
  EXPECT_EQ(Bytes(ZtString("a1\0b2", 5, true).Filter("", true)), "a1");
}

// Runs of blanks made one, none left at either end; only the characters
// named are blanks.
TEST_F(ZtStringEditTest, CollapsedBlanks) {
  const struct {
    const char* text;
    const char* blanks;
    const char* collapsed;
  } cases[] = {
      {"  a   b  ", " ", "a b"},
      {"a\tb  c", " ", "a\tb c"},
      {"\n Gamma:\t 2.2 \n", " \t\n", "Gamma: 2.2"},
      {" \t\n", " \t\n", ""},
      {"", " ", ""},
      {"caf\xc3\xa9  au\xc2\xa0lait", " ", "caf\xc3\xa9 au\xc2\xa0lait"},
  };
  for (const auto& c : cases) EXPECT_EQ(Bytes(ZtString(c.text).CollapsedBlanks(c.blanks)), c.collapsed) << c.text;
  EXPECT_EQ(Bytes(ZtString(" x  y ").CollapsedBlanks()), "x y");
}

TEST_F(ZtStringEditTest, StripTrailingZeros) {
  // Zeros are dropped only where the text has a decimal point, so "100" stays. A point left at the
  // end goes too, and ".000" becomes "0" instead of an empty text.
  const char* cases[][2] = {{"1.500000", "1.5"}, {"3.000", "3"},      {".000", "0"}, {"100", "100"},
                            {"2.0e10", "2.0e1"}, {"-0.250", "-0.25"}, {"10.", "10"}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(Bytes(ZtString(c[0]).stripTrailingZeros()), c[1]) << c[0];
}

TEST_F(ZtStringEditTest, LineEnds) {
  EXPECT_EQ(Bytes(ZtString("a\r\nb\rc\n").adjustLineFeed("\n")), "a\nb\nc\n");
  // CR LF is one line end, but LF CR is two, so this text gains an empty line.
  EXPECT_EQ(Bytes(ZtString("a\n\rb").adjustLineFeed("\r\n")), "a\r\n\r\nb");
  EXPECT_EQ(Bytes(ZtString("a\0b", 3, true).adjustLineFeed("\n")), "ab");
  EXPECT_TRUE(ZtString().adjustLineFeed("\n").isEmpty());
  // The first line end in the text decides, even if later ones differ. A text without one answers
  // "\r".
  const char* cases[][2] = {
      {"a\nb\r\n", "\n"}, {"abc", "\r"}, {"a\r\nb", "\r\n"}, {"a\rb\n", "\r"}, {"\r", "\r"}};
  for (const auto& c : cases) EXPECT_EQ(Bytes(ZtString(c[0]).getLineFeed()), c[1]);
}

// --- Quoting ---------------------------------------------------------------------------

TEST_F(ZtStringEditTest, QuoteAndUnquoteRoundTrip) {
  ZtString text("a\"b\\c");
  ZtString quoted = text.QuoteString();
  // Quotes and backslashes each get a backslash in front, and a pair of quotes goes around it all:
  // the five bytes become nine.
  EXPECT_EQ(Bytes(quoted), "\"a\\\"b\\\\c\"");
  EXPECT_EQ(Bytes(quoted.UnQuoteString()), "a\"b\\c");
  EXPECT_EQ(Bytes(ZtString().QuoteString()), "\"\"");
  EXPECT_EQ(Bytes(ZtString("\"\"").UnQuoteString()), "");
}

TEST_F(ZtStringEditTest, UnquoteKeepsOtherBackslashesAndOtherTexts) {
  const char* cases[][2] = {
      {"\"a\\nb\"", "a\\nb"},  // an unknown escape stays as it is
      {"\"ab\\\"", "ab\\"},    // a backslash before the closing quote is kept
      {"\"abc", "\"abc"},      // no closing quote: unchanged
      {"\"", "\""},            // a single quote is too short
      {"abc", "abc"},
  };
  for (const auto& c : cases) EXPECT_EQ(Bytes(ZtString(c[0]).UnQuoteString()), c[1]) << c[0];
}

// --- Words -----------------------------------------------------------------------------

TEST_F(ZtStringEditTest, ReadStringWithAndWithoutQuotes) {
  ZtString text("x \"y z\"");
  // With quotes on, a quoted part is one word and keeps its quote marks. With quotes off they are
  // ordinary bytes and the blank inside separates.
  EXPECT_EQ(Words(text, true, ""), (std::vector<std::string>{"x", "\"y z\""}));
  EXPECT_EQ(Words(text, false, ""), (std::vector<std::string>{"x", "\"y", "z\""}));
  EXPECT_EQ(Words("a b,c", false, ","), (std::vector<std::string>{"a b", "c"}));
  // A backslash keeps the quote after it from closing the word. In the next case the backslash is
  // itself escaped, so the quote does close.
  EXPECT_EQ(Words("\"a\\\" b\" c", true, ""), (std::vector<std::string>{"\"a\\\" b\"", "c"}));
  EXPECT_EQ(Words("\"a\\\\\" b", true, ""), (std::vector<std::string>{"\"a\\\\\"", "b"}));
  EXPECT_EQ(Words("\"open end", true, ""), (std::vector<std::string>{"\"open end"}));
  EXPECT_EQ(Words("  \t\r\n ", false, ""), std::vector<std::string>{});
}

TEST_F(ZtStringEditTest, ReadStringMovesPastTheSeparator) {
  ZtString text("ab  cd");
  long pos = 0;
  EXPECT_EQ(Bytes(text.ReadString(pos, false, "")), "ab");
  // Only one separator is passed: the word ends at 2 and pos becomes 3, on the second blank, which
  // the next call skips.
  EXPECT_EQ(pos, 3);
  EXPECT_EQ(Bytes(text.ReadString(pos, false, "")), "cd");
  EXPECT_EQ(pos, 6);
  EXPECT_TRUE(text.ReadString(pos, false, "").isEmpty());
  // A position past the end gives an empty word, but a negative one is an error.
  pos = 100;
  EXPECT_TRUE(text.ReadString(pos, false, "").isEmpty());
  pos = -1;
  EXPECT_ZT_ERROR(text.ReadString(pos, false, ""), ZtErr::IndexError);
}

TEST_F(ZtStringEditTest, WordIndexSearchAndCount) {
  ZtString text(" alpha  beta \"g h\" delta");
  EXPECT_EQ(Bytes(text.ReadWord(1, false, "")), "beta");
  EXPECT_EQ(Bytes(text.ReadWord(2, true, "")), "\"g h\"");
  EXPECT_TRUE(text.ReadWord(9, false, "").isEmpty());
  // Word indexes count from 0, and an index out of range on either side gives an empty word
  // without an error.
  EXPECT_TRUE(text.ReadWord(-1, false, "").isEmpty());
  EXPECT_EQ(text.FindWord("delta", true, ""), 3);
  // FindWord compares the word as ReadWord returns it, so the needle must include the quote marks;
  // the bare text below is not found.
  EXPECT_EQ(text.FindWord("\"g h\"", true, ""), 2);
  EXPECT_EQ(text.FindWord("g h", true, ""), -1);
  EXPECT_EQ(text.CountWords(true, ""), 4);
  // Without quote handling "g h" falls into two words, hence 5 instead of 4.
  EXPECT_EQ(text.CountWords(false, ""), 5);
  EXPECT_EQ(ZtString(" a b ").CountWords(false, ""), 2);
  EXPECT_EQ(ZtString().CountWords(false, ""), 0);
}

TEST_F(ZtStringEditTest, SplitKeepsEmptyPiecesButNoTrailingOne) {
  // Every delimiter closes a piece, even an empty one, and what follows the last delimiter counts
  // only if it is not empty. So "," gives one empty piece and "a," gives just "a".
  struct Case {
    const char* text;
    std::vector<std::string> pieces;
  } cases[] = {
      {"a,,b", {"a", "", "b"}}, {",a", {"", "a"}}, {"a,", {"a"}}, {"a,b,", {"a", "b"}}, {"", {}}, {",", {""}},
  };
  // Shared by all the cases, so each Split has to replace the pieces of the one before.
  ZtArray<ZtString> pieces;
  for (const Case& c : cases) {
    ZtString(c.text).Split(pieces, ',');
    EXPECT_EQ(Items(pieces), c.pieces) << c.text;
  }
}

TEST_F(ZtStringEditTest, MergeQuotesPiecesAndReadStringsReadsThemBack) {
  ZtArray<ZtString> pieces(3);
  pieces[0] = "a";
  pieces[1] = "b,c";
  pieces[2] = "q\"uote";
  ZtString merged;
  merged.MergeStrings(pieces, ",");
  // Only the piece that contains the delimiter is quoted; a quote mark inside a piece does not
  // cause quoting by itself.
  EXPECT_EQ(Bytes(merged), "a,\"b,c\",q\"uote");

  // Starts with more elements than the texts have words, so any left over would show up in Items.
  ZtArray<ZtString> words(5);
  ZtString("a,\"b,c\"").ReadStrings(words, ",");
  EXPECT_EQ(Items(words), (std::vector<std::string>{"a", "b,c"}));
  // Without a delimiter argument the words are split at blanks. The outer quotes are removed and
  // the escaped ones inside become plain.
  ZtString("one \"two \\\"2\\\"\" three").ReadStrings(words);
  EXPECT_EQ(Items(words), (std::vector<std::string>{"one", "two \"2\"", "three"}));

  ZtArray<ZtString> none;
  // merged still holds the earlier result, so this shows that merging no pieces clears it.
  merged.MergeStrings(none, ",");
  EXPECT_TRUE(merged.isEmpty());
}

}  // namespace ztstringedit_test
