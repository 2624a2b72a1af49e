#ifndef TESTS_SUPPORT_ZTICONV_H
#define TESTS_SUPPORT_ZTICONV_H

// The C library's converter (iconv) as the reference of the text
// conversions, free of GoogleTest.

#include <iconv.h>

#include <optional>
#include <string>

namespace zttest {

// The input converted from one encoding to another (iconv's names: "UTF-8",
// "UTF-32LE", "MACINTOSH", "CP1252" ...); nullopt when the converter
// refuses the input or does not know an encoding.
inline std::optional<std::string> Iconv(const char* from, const char* to, const std::string& input) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out(input.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(input.data());
  size_t inLeft = input.size();
  char* dst = out.data();
  size_t outLeft = out.size();
  const size_t rc = iconv(cd, &in, &inLeft, &dst, &outLeft);
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1)) return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace zttest

#endif
