/*
 * Checks wildcard matching, comparison without regard to case, memory dumps and path shortening.
 * Matching is tested with a fixed table and then with random inputs against two independent
 * answers: the C library's fnmatch for the unlimited matcher, and the recursion in StepRules for
 * the one with a budget. The generators use fixed seeds, so a failing round comes back on the next
 * run. Shortened paths are compared with expected texts and, for other scripts, also measured in
 * screen columns by the C library.
 */
#include "ZtCore/ZtStringTools.h"

#include <fnmatch.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <cwchar>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <locale.h>

#include "ZtCore/ZtString.h"
#include "support/ZtTestKit.h"

namespace ztstringtools_test {
using zttest::Bytes;
using zttest::ErrorCode;

using ZtStringToolsTest = zttest::QuietTest;

// --- Wildcard matching -----------------------------------------------------------

TEST_F(ZtStringToolsTest, WildcardCases) {
  struct Case {
    const char* pattern;
    const char* text;
    bool match;
  } cases[] = {
      {"*.dylib", "x.dylib", true},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"*", "", true},
      {"", "a", false},
      {"a*", "a*", true},
      {"*a*b", "xaxb", true},
      {"*ab", "aab", true},
      {"", "", true},
      {"**", "", true},
      {"?", "", false},
      {"a*", "b", false},
      {"*b", "abc", false},
      {"*?*", "x", true},
      {"ABC", "abc", false},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},
      {"*.so", "lib.so.1", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StrMatch(c.pattern, c.text), c.match) << c.pattern << " / " << c.text;
  }
  const char* same = "a?[";
  EXPECT_TRUE(StrMatch(same, same));
  EXPECT_FALSE(StrMatch(nullptr, "a"));
  EXPECT_FALSE(StrMatch("*", nullptr));
  // Two null pointers are equal, yet they do not match, so the null check must win over any
  // shortcut for identical pointers.
  EXPECT_FALSE(StrMatch(nullptr, nullptr));
}

// The step rules written as recursion, to check the iterative matcher on
// small inputs with any budget.
bool StepRules(const char* p, const char* t, long budget) {
  if (p == t) return true;
  // The ends of pattern and text are settled before the budget is looked at. So even a negative
  // budget lets "**" match "", while a budget below 0 fails once both sides still have bytes.
  if (*p == '\0') return *t == '\0';
  if (*t == '\0') return *p == '*' && StepRules(p + 1, t, budget);
  if (budget < 0) return false;
  if (std::strcmp(p, t) == 0) return true;
  // A star either covers nothing, which is free, or takes one byte and costs 1. For "*" and "a"
  // with budget 0, taking the byte leaves -1, but the text is at its end, so it matches. For "*"
  // and "ab" the b is still left at -1, so it fails.
  if (*p == '*') return StepRules(p + 1, t, budget) || StepRules(p, t + 1, budget - 1);
  if (*p == '?' || *p == *t) return StepRules(p + 1, t + 1, budget);
  return false;
}

std::string RandomText(std::mt19937& rng, const char* alphabet, int maxLength) {
  const int n = std::uniform_int_distribution<int>(0, maxLength)(rng);
  const int size = static_cast<int>(std::strlen(alphabet));
  std::string s;
  for (int k = 0; k < n; ++k) s += alphabet[std::uniform_int_distribution<int>(0, size - 1)(rng)];
  return s;
}

// A pattern made from text: runs replaced by '*', bytes by '?', and now and
// then a byte changed, so that about half of the patterns match.
std::string PatternFrom(std::mt19937& rng, const std::string& text) {
  std::uniform_int_distribution<int> pick(0, 9);
  std::string pattern;
  for (size_t k = 0; k < text.size(); ++k) {
    int choice = pick(rng);
    if (choice == 0) {
      pattern += '*';
      // The star already stands for text[k]; skipping 0 to 2 more bytes makes it cover a run of 1
      // to 3. The index may pass the end of the text, which the loop condition catches.
      k += static_cast<size_t>(pick(rng) % 3);  // the star covers a run
    } else if (choice == 1) {
      pattern += '?';
    } else if (choice == 2 && pick(rng) < 3) {
      pattern += 'b';
    } else {
      pattern += text[k];
    }
  }
  if (pick(rng) < 3) pattern += '*';
  return pattern;
}

// fnmatch agrees where its pattern language and ours coincide: without '['
// (a bracket expression there) and with FNM_NOESCAPE (no backslash escape).
TEST_F(ZtStringToolsTest, StrMatchAgreesWithFnmatch) {
  std::mt19937 rng(20261214);
  int matches = 0;
  const int rounds = 5000;
  for (int round = 0; round < rounds; ++round) {
    std::string text = RandomText(rng, "ab.\\/]*?", 14);
    // Odd rounds derive the pattern from the text, because independent random pairs seldom match
    // at length. Slashes and leading dots may occur in both, since fnmatch treats them specially
    // only under flags not passed here.
    std::string pattern = round % 2 ? PatternFrom(rng, text) : RandomText(rng, "ab*?.\\/]", 8);
    bool expected = fnmatch(pattern.c_str(), text.c_str(), FNM_NOESCAPE) == 0;
    matches += expected;
    ASSERT_EQ(StrMatch(pattern.c_str(), text.c_str()), expected) << pattern << " / " << text;
  }
  // The generator reaches both answers often.
  EXPECT_GT(matches, rounds / 5);
  EXPECT_LT(matches, rounds - rounds / 5);
}

TEST_F(ZtStringToolsTest, StrMatchMaxFollowsTheStepRules) {
  std::mt19937 rng(99);
  for (int round = 0; round < 3000; ++round) {
    std::string text = RandomText(rng, "ab*", 7);
    std::string pattern = RandomText(rng, "ab*?", 6);
    long budget = std::uniform_int_distribution<long>(-2, 6)(rng);
    ASSERT_EQ(StrMatchMax(pattern.c_str(), text.c_str(), budget),
              StepRules(pattern.c_str(), text.c_str(), budget))
        << pattern << " / " << text << " budget " << budget;
  }
  EXPECT_TRUE(StrMatchMax("*", "a", 0));  // the last byte may overdraw the budget
  EXPECT_FALSE(StrMatchMax("*", "ab", 0));
  EXPECT_FALSE(StrMatchMax(nullptr, "", 5));
}

TEST_F(ZtStringToolsTest, ManyStarsDoNotBacktrackExponentially) {
  std::string pattern;
  for (int k = 0; k < 40; ++k) pattern += "*a";
  pattern += "b";
  std::string text(400, 'a');
  EXPECT_FALSE(StrMatch(pattern.c_str(), text.c_str()));
  // The pattern has 41 bytes that are not stars, which leaves 400 - 41 = 359 bytes for the stars
  // to take. The text has no b, so every placement fails, and a matcher that tried them all would
  // not finish in reasonable time.
  const long budget = static_cast<long>(text.size()) - 41;
  EXPECT_FALSE(StrMatchMax(pattern.c_str(), text.c_str(), budget));
  text += 'b';
  EXPECT_TRUE(StrMatch(pattern.c_str(), text.c_str()));
}

// --- Comparison -------------------------------------------------------------------

TEST_F(ZtStringToolsTest, CaseInsensitiveComparison) {
  EXPECT_EQ(Ztstricmp("ABC", "abc"), 0);
  EXPECT_LT(Ztstricmp("abc", "ABD"), 0);
  EXPECT_GT(Ztstricmp("abcd", "ABC"), 0);
  EXPECT_EQ(Ztstricmp("a[", "A["), 0);
  // '[' is 0x5b and '{' is 0x7b, 0x20 apart just like 'A' and 'a', so folding by that bit alone
  // would make them equal.
  EXPECT_NE(Ztstricmp("[", "{"), 0);     // only letters fold
  EXPECT_LT(Ztstricmp("\xe9", "e"), 0);  // signed 8-bit difference
  EXPECT_EQ(Ztstrincmp("abcX", "ABCy", 3), 0);
  EXPECT_NE(Ztstrincmp("abcX", "ABCy", 4), 0);
  EXPECT_EQ(Ztstrincmp("ab", "AB", 10), 0);  // stops at the shared NUL
  EXPECT_EQ(Ztstrincmp("x", "y", 0), 0);
  EXPECT_EQ(Ztstrincmp("x", "y", -3), 0);
  EXPECT_NE(Ztstricmp(nullptr, "a"), 0);
  EXPECT_NE(Ztstricmp("a", nullptr), 0);
}

// --- Memory dump --------------------------------------------------------------------

TEST_F(ZtStringToolsTest, DumpOfFiveBytes) {
  const unsigned char bytes[] = {0x41, 0x42, 0x00, 0x7f, 0x80};
  // The hex part is padded to a full line of 16 bytes: 6 blanks for the three bytes missing from
  // the second group, then 9 for each of two empty groups, a separator and 8 digits. In the text
  // column 0x00 and 0x80 show as dots, while 0x7f stays as it is.
  std::string expected =
      "0x00: 4142007F 80" + std::string(6 + 9 + 9, ' ') + " AB.\x7f." + std::string(11, ' ');
  EXPECT_EQ(Bytes(ZtStringTools::DumpMemory(bytes, 5)), expected);
  EXPECT_TRUE(ZtStringTools::DumpMemory(nullptr, 5).isEmpty());
  EXPECT_TRUE(ZtStringTools::DumpMemory(bytes, 0).isEmpty());
}

TEST_F(ZtStringToolsTest, DumpLabelsAndLineWidthFollowTheSize) {
  struct Case {
    // A line's length is label, hex digits, blanks between groups of four bytes, one blank and the
    // text column. Lines hold 16 bytes for sizes 16 and 300, and 32 for the larger two, so 300 /
    // 16 rounds up to 19 lines and 70000 / 32 to 2188.
    unsigned long n;
    const char* firstLabel;
    const char* secondLabel;
    size_t lines;
    size_t lineLength;
  } cases[] = {
      {16, "0x00: ", nullptr, 1, 6 + 32 + 3 + 1 + 16},
      {300, "0x0000: ", "0x0010: ", 19, 8 + 32 + 3 + 1 + 16},
      {2000, "0x0000: ", "0x0020: ", 63, 8 + 64 + 7 + 1 + 32},
      {70000, "0x00000000: ", "0x00000020: ", 2188, 12 + 64 + 7 + 1 + 32},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> bytes(c.n, 'z');
    std::string dump = Bytes(ZtStringTools::DumpMemory(bytes.data(), c.n));
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t lf; (lf = dump.find('\n', start)) != std::string::npos; start = lf + 1) {
      lines.push_back(dump.substr(start, lf - start));
    }
    // The dump has no newline after its last line, so the loop leaves that line over.
    lines.push_back(dump.substr(start));
    ASSERT_EQ(lines.size(), c.lines) << c.n;
    EXPECT_EQ(lines[0].rfind(c.firstLabel, 0), 0u) << c.n;
    if (c.secondLabel) {
      EXPECT_EQ(lines[1].rfind(c.secondLabel, 0), 0u) << c.n;
    }
    for (const std::string& line : lines) EXPECT_EQ(line.size(), c.lineLength) << c.n;
  }
}

// --- Path shortening ------------------------------------------------------------------

TEST_F(ZtStringToolsTest, ShortenPath) {
  // When even the file name is too wide, each side of the dots gets (max - 4) / 2 columns, rounded
  // down: 10 gives 3 and "lon...txt", 7 gives 1 and "f...t", 5 gives 0 and bare dots. At 2 there
  // is no room for dots, and the name is simply cut.
  struct Case {
    const char* path;
    int max;
    const char* expected;
  } cases[] = {
      {"/a/b/c/d/file.txt", 40, "/a/b/c/d/file.txt"},
      {"/a/b/c/d/file.txt", 17, "/a/b/c/d/file.txt"},
      {"/a/b/c/d/file.txt", 15, "/a/.../file.txt"},
      {"/a/b/c/d/file.txt", 8, "file.txt"},
      {"/a/b/c/d/file.txt", 7, "f...t"},
      {"/a/b/c/d/file.txt", 5, "..."},
      {"/a/b/c/d/file.txt", 2, "fi"},
      {"/a/b/c/d/file.txt", 0, ""},
      {"/a/b/c/d/file.txt", 13, "file.txt"},
      {"/aa/bb/cc/dd/f", 12, "/aa/.../dd/f"},
      {"longfilename.txt", 10, "lon...txt"},
      {"/verylongname", 9, "ve...me"},
  };
  for (const Case& c : cases) {
    ZtString shortened = ZtStringTools::ShortenPathStr(c.path, c.max);
    EXPECT_EQ(Bytes(shortened), c.expected) << c.path << " max " << c.max;
    EXPECT_LE(shortened.length(), c.max) << c.path << " max " << c.max;
  }
  EXPECT_ZT_ERROR(ZtStringTools::ShortenPathStr("/a/b", -1), ZtErr::ArgErr);
}

// The columns a text takes as the C library counts them (wcwidth in its
// UTF-8 locale, for this thread); -1 for text that is not UTF-8.
long LibraryColumns(const std::string& text) {
  const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  // Without this locale nothing can be measured; -2 also fails the caller's check for at least 0.
  if (!utf8) return -2;
  const locale_t previous = uselocale(utf8);
  long columns = 0;
  std::mbstate_t state{};
  for (size_t at = 0; at < text.size() && columns >= 0;) {
    wchar_t c = 0;
    const size_t n = std::mbrtowc(&c, text.data() + at, text.size() - at, &state);
    if (n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2) || n == 0) {
      columns = -1;
    } else {
      // wcwidth gives -1 for characters that cannot be printed, which must not reduce the sum.
      columns += std::max(0, wcwidth(c));
      at += n;
    }
  }
  // The thread has to leave the locale before it is freed, since freeing one in use is undefined.
  uselocale(previous);
  freelocale(utf8);
  return columns;
}

// A path of other scripts is shortened by the columns it takes on the
// screen (a Chinese character two, a mark none), never inside a character
// nor between a letter and its marks: each result is UTF-8 and no wider
// than asked, as the C library counts it.
TEST_F(ZtStringToolsTest, ShortenPathCountsColumnsAndCutsBetweenCharacters) {
  // Widths here differ from both byte and character counts. The Arabic file name takes 46 columns
  // but 64 bytes, so it fits whole into 50. With max 6 each side has one column: the last
  // character of the abcde row needs two, so nothing follows the dots.
  struct Case {
    const char* path;
    int max;
    const char* expected;
  } cases[] = {
      {"/ab/\u753b\u9762\u753b\u9762\u753b\u9762.icc", 12, "\u753b\u9762....icc"},
      {"/\u30c7\u30fc\u30bf/\u753b\u9762/x.icc", 17, "/\u30c7\u30fc\u30bf/.../x.icc"},
      {"/\u30c7\u30fc\u30bf/\u753b\u9762/x.icc", 16, "x.icc"},
      {"/x/e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301.txt", 9, "e\u0301e\u0301...xt"},
      {"/x/abcdefge\u0301", 6, "a...e\u0301"},
      {"/x/abcde\u753b\u0301", 6, "a..."},
      {"/home/user/Documents/\u0634\u0627\u0634\u0629 \u0627\u0644\u0645\u0643\u062a\u0628 "
       "\u0627\u0644\u0631\u0626\u064a\u0633\u064a\u0629 (calibrated Dec 2026).icc",
       50,
       "\u0634\u0627\u0634\u0629 \u0627\u0644\u0645\u0643\u062a\u0628 "
       "\u0627\u0644\u0631\u0626\u064a\u0633\u064a\u0629 (calibrated Dec 2026).icc"},
      {"/home/user/\u0634\u0627\u0634\u0629 \u0627\u0644\u0645\u0643\u062a\u0628 "
       "\u0627\u0644\u0631\u0626\u064a\u0633\u064a\u0629 (calibrated Dec 2026).icc",
       30, "\u0634\u0627\u0634\u0629 \u0627\u0644\u0645\u0643\u062a\u0628 \u0627...Dec 2026).icc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string shortened = Bytes(ZtStringTools::ShortenPathStr(c.path, c.max));
    EXPECT_EQ(shortened, c.expected);
    const long columns = LibraryColumns(shortened);
    EXPECT_GE(columns, 0) << "not UTF-8";
    EXPECT_LE(columns, c.max);
  }
}

}  // namespace ztstringtools_test
