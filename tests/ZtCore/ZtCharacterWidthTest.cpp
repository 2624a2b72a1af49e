// The columns a character takes, held against the C library's wcwidth in
// its UTF-8 locale over every code point.
#include "ZtCore/ZtCharacterWidth.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include <locale.h>

#include "support/ZtTestKit.h"

namespace ztcharacterwidth_test {

using ZtCharacterWidthTest = zttest::QuietTest;

// The C library's UTF-8 locale for this thread while it lives; the
// process's locale is left as it is.
class ThreadUTF8Locale {
 public:
  ThreadUTF8Locale() : mLocale(newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr)) {
    if (mLocale) mPrevious = uselocale(mLocale);
  }
  ~ThreadUTF8Locale() {
    if (!mLocale) return;
    uselocale(mPrevious);
    freelocale(mLocale);
  }
  ThreadUTF8Locale(const ThreadUTF8Locale&) = delete;
  ThreadUTF8Locale& operator=(const ThreadUTF8Locale&) = delete;
  bool Ready() const { return mLocale != nullptr; }

 private:
  locale_t mLocale;
  locale_t mPrevious = nullptr;
};

// Every character the C library gives a width (it gives none to controls,
// surrogates and code points not assigned) takes as many columns here.
TEST_F(ZtCharacterWidthTest, EveryCharacterAsWcwidthCountsIt) {
  const ThreadUTF8Locale utf8;
  ASSERT_TRUE(utf8.Ready()) << "the C library has no C.UTF-8 locale";
  long compared = 0;
  long differing = 0;
  std::string firstDiffering;
  for (uint32_t c = 0x20; c <= 0x10FFFF; ++c) {
    const int expected = wcwidth(static_cast<wchar_t>(c));
    if (expected < 0) continue;
    ++compared;
    const int width = ZtCharacterWidth::Of(c);
    if (width == expected) continue;
    if (differing++ == 0) {
      char text[64];
      std::snprintf(text, sizeof text, "U+%04X: %d, wcwidth %d", c, width, expected);
      firstDiffering = text;
    }
  }
  EXPECT_EQ(differing, 0) << firstDiffering;
  EXPECT_GT(compared, 280000);
}

// Text as a terminal lays it out: CJK ideographs, Hangul syllables, kana,
// fullwidth forms and wide emoji in two columns, a combining accent and a
// zero-width space in none; a byte that is not UTF-8 is its Latin-1
// character, one column.
TEST_F(ZtCharacterWidthTest, TextColumns) {
  const struct {
    const char* text;
    long columns;
  } cases[] = {
      {"", 0},
      {"Monitor", 7},
      {"\xe6\x98\xbe\xe7\xa4\xba\xe5\x99\xa8", 6},  // 显示器
      {"\xeb\xaa\xa8\xeb\x8b\x88\xed\x84\xb0", 6},  // 모니터
      {"\xe3\x83\xa2\xe3\x83\x8b\xe3\x82\xbf", 6},  // モニタ
      {"\xef\xbc\xa1\xef\xbc\x91", 4},              // fullwidth A1
      {"e\xcc\x81", 1},                             // e and a combining acute
      {"\xe1\x84\x92\xe1\x85\xa1\xe1\x86\xab", 2},  // 한 as three conjoining jamo
      {"a\xe2\x80\x8b"
       "b",
       2},                                                                         // a zero-width space
      {"\xf0\x9f\x98\x80", 2},                                                     // an emoji
      {"\xc2\xb5m \xd0\x9c\xd0\xbe\xd0\xbd\xd0\xb8\xd1\x82\xd0\xbe\xd1\x80", 10},  // µm Монитор
      {"Caf\xe9", 4},                                                              // Latin-1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ZtCharacterWidth::OfText(c.text, static_cast<long>(std::strlen(c.text))), c.columns);
  }
  EXPECT_EQ(ZtCharacterWidth::Of(0x1B), 0);
  EXPECT_EQ(ZtCharacterWidth::Of(0x9B), 0);
}

}  // namespace ztcharacterwidth_test
