#ifndef ZTCORE_ZTFORMAT_H
#define ZTCORE_ZTFORMAT_H

#include <cstdarg>
#include <string>

// printf-style formatting and number parsing in the C locale, whatever locale
// the process has set: data files must read "0.15", never "0,15". Formatted
// text has no length limit.
std::string ZtFormatV(const char* format, va_list args);
std::string ZtFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// strtod in the C locale; end may be null.
double ZtParseDouble(const char* text, char** end);

#endif
