#include "ZtCore/ZtFormat.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace {

locale_t CLocale() {
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

// Switches this thread to the C locale for the lifetime of the guard.
class CLocaleGuard {
 public:
  CLocaleGuard() : mPrevious(uselocale(CLocale())) {}
  ~CLocaleGuard() { uselocale(mPrevious); }
  CLocaleGuard(const CLocaleGuard&) = delete;
  CLocaleGuard& operator=(const CLocaleGuard&) = delete;

 private:
  locale_t mPrevious;
};

}  // namespace

std::string ZtFormatV(const char* format, va_list args) {
  if (!format) return std::string();
  CLocaleGuard guard;
  char small[256];
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return std::string();
  if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
  std::string out(static_cast<size_t>(n), '\0');
  va_copy(copy, args);
  std::vsnprintf(out.data(), out.size() + 1, format, copy);
  va_end(copy);
  return out;
}

std::string ZtFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out = ZtFormatV(format, args);
  va_end(args);
  return out;
}

namespace {

// The format without the flags that sign a number ('+' and ' '), so that
// zero prints unsigned in the same width and alignment.
std::string WithoutSignFlags(const char* format) {
  std::string out;
  for (const char* p = format; *p; ++p) {
    out += *p;
    if (*p != '%') continue;
    if (p[1] == '%') {
      out += *++p;
      continue;
    }
    while (p[1] == '-' || p[1] == '+' || p[1] == ' ' || p[1] == '#' || p[1] == '0') {
      ++p;
      if (*p != '+' && *p != ' ') out += *p;
    }
  }
  return out;
}

}  // namespace

std::string ZtFormatNumber(const char* format, double value) {
  const std::string text = ZtFormat(format, value);
  // A value whose text is that of zero, of either sign, rounds to zero: it
  // has no sign to show.
  if (text == ZtFormat(format, 0.0) || text == ZtFormat(format, -0.0))
    return ZtFormat(WithoutSignFlags(format).c_str(), 0.0);
  return text;
}

double ZtParseDouble(const char* text, char** end) {
  return strtod_l(text, end, CLocale());
}
