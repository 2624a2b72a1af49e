#ifndef ZTCORE_ZTFORMAT_H
#define ZTCORE_ZTFORMAT_H

#include <cstdarg>
#include <string>

// printf-style formatting and number parsing in the C locale, whatever locale
// the process has set: data files must read "0.15", never "0,15". Formatted
// text has no length limit.
std::string ZtFormatV(const char* format, va_list args);
std::string ZtFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// One number by a printf format holding one floating-point conversion (text
// around it allowed), for reports: a value that rounds to zero at the
// format's precision prints as zero does, without a sign and in the same
// width ("0.0", never "-0.0" or, with the flag '+', "+0.0"); every other
// value as ZtFormat prints it.
std::string ZtFormatNumber(const char* format, double value);

// strtod in the C locale; end may be null.
double ZtParseDouble(const char* text, char** end);

#endif
