#ifndef TESTS_MCLIB_MCLIGHTBOXRECORDS_H
#define TESTS_MCLIB_MCLIGHTBOXRECORDS_H

// Generated profile information records, as the guides and the user's own
// tools may have stored them: the calibration's keys in their usual order
// with values of their usual forms (some left out), the hardware keys with a
// sub-record, a light-box level or none, and free keys with values of every
// printable kind (blanks, quotes, separators, braces, comment marks,
// non-ASCII text), some holding sub-records of their own. Every record reads
// back from its own text form as it is.

#include <cstdio>
#include <random>
#include <string>

#include "ZtCore/ZtString.h"
#include "ZtData/ZtDataBase.h"

namespace mclightboxrecords {

inline int Pick(std::mt19937& random, int count) {
  return std::uniform_int_distribution<int>(0, count - 1)(random);
}

inline std::string Number(std::mt19937& random, double low, double high, int decimals) {
  const double value = std::uniform_real_distribution<double>(low, high)(random);
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

inline std::string Word(std::mt19937& random, int length, bool anyPrintable) {
  static const std::string kPlain = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-.";
  static const std::string kPrintable = kPlain + " =\"{};#/:,[]()%'\\+*";
  static const char* const kNonAscii[] = {"\xc3\xbc", "\xc3\x9f", "\xe2\x80\x93", "\xc2\xb0", "\xe6\x97\xa5"};
  const std::string& alphabet = anyPrintable ? kPrintable : kPlain;
  std::string word;
  for (int i = 0; i < length; ++i) {
    if (anyPrintable && Pick(random, 12) == 0) {
      word += kNonAscii[Pick(random, 5)];
    } else {
      word += alphabet[static_cast<size_t>(Pick(random, static_cast<int>(alphabet.size())))];
    }
  }
  return word;
}

inline void Set(ZtDataBase& record, const std::string& key, const std::string& value) {
  record.SetString(ZtString(key.c_str()), ZtString(value.c_str()));
}

// Free keys (letters first, no "/", which addresses a path) with values of
// every printable kind, and now and then a sub-record.
inline void AddFreeKeys(std::mt19937& random, ZtDataBase& record, int depth) {
  const int count = Pick(random, 6);
  for (int i = 0; i < count; ++i) {
    const std::string key = "K" + Word(random, 1 + Pick(random, 10), false);
    if (record.Exists(ZtString(key.c_str()))) continue;
    Set(record, key, Word(random, Pick(random, 40), true));
    if (depth < 3 && Pick(random, 5) == 0) {
      AddFreeKeys(random, *record.GetDB(ZtString(key.c_str()), true), depth + 1);
    }
  }
}

inline ZtDataBase Generate(std::mt19937& random) {
  ZtDataBase record;
  const auto maybe = [&](const char* key, const std::string& value) {
    if (Pick(random, 8) != 0) Set(record, key, value);
  };
  maybe("Version", "Orvane " + Number(random, 1, 9, 1));
  maybe("VersionNumber", std::to_string(Pick(random, 5000)));
  maybe("BuildNr", "11804");
  maybe("MonitorID", std::to_string(Pick(random, 4)));
  maybe("CalibrationMode", std::to_string(Pick(random, 14)));
  maybe("CalibrationSpeed", std::to_string(Pick(random, 4)));
  maybe("Brightness", Number(random, 0, 1, 6));
  maybe("Luminance", Number(random, 20, 400, Pick(random, 7)));
  maybe("Gamma", Pick(random, 3) == 0 ? std::to_string(-Pick(random, 23)) : Number(random, 1, 3, 6));
  maybe("Whitepoint", Pick(random, 2) == 0
                          ? std::to_string(4000 + 100 * Pick(random, 60)) + " K"
                          : Number(random, 80, 100, 4) + " 100.0000 " + Number(random, 60, 110, 4));
  maybe("ChromaticAdaptation", std::to_string(Pick(random, 5)));
  maybe("BlackLuminance", Number(random, 0, 2, 6));
  maybe("MeasureInfo", "Device = " + Word(random, 12, false) + ", Correction = " + Word(random, 6, false) +
                           " [" + Word(random, 8, true) + "]");
  if (Pick(random, 2) == 0) {
    Set(record, "HWStatus", "1");
    Set(record, "HWBrigthness", Number(random, 0, 1, 6));
    std::string curves;
    for (int i = 0; i < 3 * 17; ++i) curves += Number(random, 0, 1, 5) + " ";
    Set(record, "HWLinearization", curves);
    Set(record, "HWBacklightRGB",
        Number(random, 0, 255, 1) + " " + Number(random, 0, 255, 1) + " " + Number(random, 0, 255, 1) + " ");
    Set(record, "HWLuminanceStabilizer", Pick(random, 2) == 0 ? "true" : "false");
    ZtDataBase* more = record.GetDB("HWMoreSettings", true);
    Set(*more, "Gain", Number(random, 0, 2, 3));
    AddFreeKeys(random, *more, 2);
  }
  if (Pick(random, 3) != 0) Set(record, "LightBoxBrightness", Number(random, 0.02, 1, 6));
  AddFreeKeys(random, record, 1);
  return record;
}

}  // namespace mclightboxrecords

#endif
