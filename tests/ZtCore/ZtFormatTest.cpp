#include "ZtCore/ZtFormat.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

namespace ztformat_test {

// Sets a locale with a decimal comma for the test's lifetime (the dependency
// script generates de_DE.UTF-8); formatting must ignore it.
class CommaLocale {
 public:
  CommaLocale() : mActive(std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr) {}
  ~CommaLocale() { std::setlocale(LC_ALL, "C"); }
  bool Active() const { return mActive; }

 private:
  bool mActive;
};

TEST(ZtFormatTest, LongTextsAreNotCut) {
  std::string big(10000, 'x');
  std::string out = ZtFormat("[%s]", big.c_str());
  EXPECT_EQ(out.size(), 10002u);
  EXPECT_EQ(out.front(), '[');
  EXPECT_EQ(out.back(), ']');
}

TEST(ZtFormatTest, NumbersUseThePointWhateverTheLocale) {
  CommaLocale locale;
  ASSERT_TRUE(locale.Active()) << "the de_DE.UTF-8 locale is missing (scripts/install-deps.sh makes it)";
  char plain[32];
  std::snprintf(plain, sizeof plain, "%.2f", 1.5);
  ASSERT_STREQ(plain, "1,50");  // the locale really has a decimal comma
  EXPECT_EQ(ZtFormat("%f", 0.15), "0.150000");
  EXPECT_EQ(ZtFormat("%.2f|%d", 1.5, 7), "1.50|7");
  char* end = nullptr;
  const char* text = "2.75rest";
  EXPECT_DOUBLE_EQ(ZtParseDouble(text, &end), 2.75);
  EXPECT_STREQ(end, "rest");
}

// A value that rounds to zero at the format's precision prints as zero, with
// no minus sign and in the same width; every other value prints as printf
// prints it.
TEST(ZtFormatTest, ANumberThatRoundsToZeroHasNoSign) {
  const struct {
    const char* format;
    double value;
    const char* text;
  } cases[] = {
      {"%.1f", -0.04, "0.0"},
      {"%5.1f", -0.04, "  0.0"},
      // Zero has no sign to show, whichever side it was rounded from.
      {"%+.1f", -0.04, "0.0"},
      {"%+.1f", 0.04, "0.0"},
      {"%+5.1f", 0.0, "  0.0"},
      {"%-+6.2f|", 0.001, "0.00  |"},
      {"% .1f", 0.01, "0.0"},
      {"100%% %+.1f", 0.02, "100% 0.0"},
      {"%+.1f", 0.06, "+0.1"},
      {"%+.1f", -0.06, "-0.1"},
      {"%-6.2f|", -0.001, "0.00  |"},
      {"%.0f", -0.4, "0"},
      {"%.1f", -0.0, "0.0"},
      {"%5.1f Cd/m2", -0.01, "  0.0 Cd/m2"},
      {"%e", -0.0, "0.000000e+00"},
      {"%.1f", -0.05, "-0.1"},
      {"%.1f", -0.06, "-0.1"},
      {"%.2f", -0.004, "0.00"},
      {"%.2f", -0.006, "-0.01"},
      {"%.1f", 0.04, "0.0"},
      {"%.3g", -1e-9, "-1e-09"},
      {"%.1f", -2.5, "-2.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.value));
    EXPECT_EQ(ZtFormatNumber(c.format, c.value), c.text);
  }
}

}  // namespace ztformat_test
