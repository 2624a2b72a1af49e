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

std::string ZtFormatNumber(const char* format, double value) {
  std::string text = ZtFormat(format, value);
  // Negative values whose text is that of -0 round to zero.
  if (std::signbit(value) && text == ZtFormat(format, -0.0)) text = ZtFormat(format, 0.0);
  return text;
}

double ZtParseDouble(const char* text, char** end) {
  return strtod_l(text, end, CLocale());
}
