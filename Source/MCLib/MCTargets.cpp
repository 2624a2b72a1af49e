#include "MCLib/MCTargets.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ZtColor/ZtColors.h"
#include "ZtData/ZtDataBase.h"
#include "ZtModels/ZtMonitorCalibrationSettings.h"
#include "ZtModels/ZtTargetLimits.h"
#include "ZtModels/ZtToneCurves.h"

namespace {

// A plain decimal number, the whole text but blanks around it: an optional
// sign, digits with at most one decimal point, an optional exponent. Hex,
// "inf", "nan", a decimal comma and a unit behind the number are none.
bool ReadNumber(const std::string& text, double* value) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  const size_t start = i;
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    size_t exponent = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++exponent;
    if (exponent == 0) return false;
  }
  const size_t end = i;
  while (i < n && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  if (i != n) return false;
  *value = std::strtod(text.substr(start, end - start).c_str(), nullptr);
  return std::isfinite(*value);
}

// The blank-separated numbers of the text; false when a word is none.
bool ReadNumbers(const std::string& text, std::vector<double>* values) {
  values->clear();
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i == text.size()) break;
    const size_t start = i;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    double value = 0;
    if (!ReadNumber(text.substr(start, i - start), &value)) return false;
    values->push_back(value);
  }
  return true;
}

ZtVector VectorOf(const std::vector<double>& values) {
  ZtVector v(static_cast<int>(values.size()));
  for (size_t i = 0; i < values.size(); ++i) v[static_cast<int>(i)] = values[i];
  return v;
}

ZtVector VectorFromText(const ZtString& text) {
  ZtVector values;
  values.SetString(text);
  return values;
}

bool SameVector(const ZtVector& a, const ZtVector& b) {
  if (a.GetDim() != b.GetDim()) return false;
  for (int i = 0; i < a.GetDim(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// What is said of a refused value: the template names the range; "%1" is
// what was typed.
struct FieldRule {
  long field;
  long whiteMode;  // the white mode of a white's definition; 0 for none
  int size;        // how many numbers it takes
  const char* notNumber;
  const char* outside;
};

constexpr FieldRule kRules[] = {
    {MCTargets::kKelvin, 0, 1,
     "\"%1\" is not a number. The colour temperature must be a whole number of kelvin from 2000 to 9500.",
     "%1 K is refused: the colour temperature must be a whole number of kelvin from 2000 to 9500."},
    {MCTargets::kWhiteXY, -1, 2,
     "\"%1\" is not two numbers. The white's x y must be two numbers inside the spectral locus, such as "
     "0.3127 0.3290 (D65).",
     "%1 is refused: the white's x y must lie inside the spectral locus, such as 0.3127 0.3290 (D65)."},
    {MCTargets::kWhiteXYZ, -2, 3,
     "\"%1\" is not three numbers. The white's X Y Z must be three numbers, Y of 0.000001 or more, whose "
     "chromaticity lies inside the spectral locus, such as 95.05 100 108.88 (D65).",
     "%1 is refused: the white's X Y Z must have Y of 0.000001 or more and a chromaticity inside the "
     "spectral locus, such as 95.05 100 108.88 (D65)."},
    {MCTargets::kWhiteLab, -3, 3,
     "\"%1\" is not three numbers. The white's L* a* b* are relative to D50 (100 0 0 is D50): L* from "
     "0.00001 to 100, the chromaticity inside the spectral locus.",
     "%1 is refused: the white's L* a* b* are relative to D50 (100 0 0 is D50): L* from 0.00001 to 100, the "
     "chromaticity inside the spectral locus."},
    {MCTargets::kLuminance, 0, 1,
     "\"%1\" is not a number. The luminance must be a number from 20 to 1000 cd/m\xc2\xb2.",
     "%1 cd/m\xc2\xb2 is refused: the luminance must be from 20 to 1000 cd/m\xc2\xb2."},
    {MCTargets::kBlackLuminance, 0, 1,
     "\"%1\" is not a number. The black luminance must be a number from 0 to 10 cd/m\xc2\xb2 (0: the "
     "display's own black).",
     "%1 cd/m\xc2\xb2 is refused: the black luminance must be from 0 to 10 cd/m\xc2\xb2 (0: the display's "
     "own black)."},
};

// The faintest white kept, given as X Y Z (its Y) or as L*a*b* (its L*):
// the black target is that white scaled to the black's luminance, which
// for a white near the smallest double is no number (1e-310 gives an
// infinite black). Far above that, no white anyone measures is fainter.
constexpr double kMinWhiteY = 0.000001;
constexpr double kMinWhiteLightness = 0.00001;

// Whether a white's definition can be kept: a colour with a luminance
// (ZtTargetLimits::WhiteOf) that is not too faint to scale a black from.
bool IsKeptWhite(long mode, const ZtVector& definition) {
  if (ZtTargetLimits::WhiteOf(static_cast<int>(mode), definition).GetDim() != 3) return false;
  if (mode == -2) return definition[1] >= kMinWhiteY;
  if (mode == -3) return definition[0] >= kMinWhiteLightness;
  return true;
}

const FieldRule* RuleOf(long field) {
  for (const FieldRule& rule : kRules) {
    if (rule.field == field) return &rule;
  }
  return nullptr;
}

// The typed text as the refusal names it: blanks around it gone, runs of
// blanks one blank.
ZtString Shown(const std::string& text) {
  std::string shown;
  bool blank = false;
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      blank = !shown.empty();
      continue;
    }
    if (blank) shown += ' ';
    blank = false;
    shown += c;
  }
  return ZtString(shown.c_str());
}

MCTargets::Refusal Refuse(const char* text, const std::string& typed) {
  return ZtString(text) + ZtString("\t") + Shown(typed);
}

}  // namespace

// --- Typed values ---------------------------------------------------------------------------------

MCTargets::Refusal MCTargets::Type(long field, const ZtString& text) {
  const FieldRule* rule = RuleOf(field);
  const std::string typed = text.c_str();
  if (!rule) return Refuse("\"%1\" is no target.", typed);
  std::vector<double> values;
  if (!ReadNumbers(typed, &values) || static_cast<int>(values.size()) != rule->size)
    return Refuse(rule->notNumber, typed);
  const double value = values[0];
  switch (field) {
    case kKelvin:
      if (value != std::floor(value) || value < ZtTargetLimits::kMinKelvin ||
          value > ZtTargetLimits::kMaxKelvin)
        return Refuse(rule->outside, typed);
      SetKelvin(static_cast<long>(value));
      kelvinTyped = true;
      return Refusal();
    case kLuminance:
      if (!ZtTargetLimits::IsLuminance(value)) return Refuse(rule->outside, typed);
      SetLuminance(value);
      return Refusal();
    case kBlackLuminance:
      if (!(value >= 0) || !ZtTargetLimits::IsBlackLuminance(value)) return Refuse(rule->outside, typed);
      SetBlackLuminance(value);
      return Refusal();
    default: {
      const ZtVector definition = VectorOf(values);
      if (!IsKeptWhite(rule->whiteMode, definition)) return Refuse(rule->outside, typed);
      whiteMode = static_cast<int>(rule->whiteMode);
      whiteDef = definition;
      return Refusal();
    }
  }
}

// --- Chosen values --------------------------------------------------------------------------------

bool MCTargets::SetKelvin(long kelvin) {
  if (!ZtTargetLimits::IsKelvin(kelvin)) return false;
  if (whiteMode == kelvin && whiteDef.GetDim() == 0) return false;
  whiteMode = static_cast<int>(kelvin);
  whiteDef = ZtVector();
  return true;
}

bool MCTargets::SetWhite(long mode, const ZtString& definition) {
  if (mode > 0) {
    // Chosen from a list: the form is the list's.
    const bool wasTyped = kelvinTyped && ZtTargetLimits::IsKelvin(mode);
    if (wasTyped) kelvinTyped = false;
    return SetKelvin(mode) || wasTyped;
  }
  ZtVector def;
  if (mode < 0) {
    def = VectorFromText(definition);
    // A definition of the wrong size, one whose white has no luminance or
    // too little (which would make the black target NaN or infinite) or is
    // no colour, is not taken.
    if (!IsKeptWhite(mode, def)) return false;
  }
  if (mode == whiteMode && SameVector(def, whiteDef)) return false;
  whiteMode = static_cast<int>(mode);
  whiteDef = def;
  return true;
}

bool MCTargets::ChooseTypedKelvin(long kelvin) {
  if (kelvinTyped || whiteMode <= 0 || whiteMode != kelvin || whiteDef.GetDim() != 0) return false;
  kelvinTyped = true;
  return true;
}

bool MCTargets::SetLuminance(double value) {
  if (!ZtTargetLimits::IsLuminance(value)) return false;
  if (value == luminance && !relative) return false;
  luminance = value;
  relative = false;
  return true;
}

bool MCTargets::SetBrightness(double value) {
  if (!std::isfinite(value)) return false;
  if (value == brightness && relative) return false;
  brightness = value;
  relative = true;
  return true;
}

bool MCTargets::SetBlackLuminance(double black) {
  if (!std::isfinite(black) || !ZtTargetLimits::IsBlackLuminance(black)) return false;
  // Every negative value is the lowest black, kept as -1.
  if (black < 0) black = -1;
  if (black == blackLuminance) return false;
  blackLuminance = black;
  return true;
}

bool MCTargets::SetToneCurve(long value) {
  if (value == toneCurve) return false;
  toneCurve = static_cast<int>(value);
  return true;
}

bool MCTargets::SetAdaptation(int value) {
  if (value == adaptation) return false;
  adaptation = value;
  return true;
}

bool MCTargets::SetEmulationGamut(int mode, const ZtString& gamut) {
  const ZtString text = gamut.isEmpty() ? emulationGamut : gamut;
  if (mode == emulationMode && text.cmp(emulationGamut) == 0) return false;
  emulationMode = mode;
  emulationGamut = text;
  return true;
}

// --- Stored settings ------------------------------------------------------------------------------

void MCTargets::Write(ZtDataBase& db) const {
  db.SetInt("Kelvin", whiteMode);
  db.SetString("WhiteDef", WhiteDefText());
  db.SetInt("KelvinTyped", kelvinTyped ? 1 : 0);
  db.SetInt("Gamma", toneCurve);
  db.SetString("Brightness", NumberText(brightness));
  db.SetString("Luminance", NumberText(luminance));
  db.SetString("BlackLuminance", NumberText(blackLuminance));
  db.SetInt("RelativeBrightness", relative ? 1 : 0);
  db.SetInt("ChromaticAdaptation", adaptation);
  db.SetInt("EmulationGamutMode", emulationMode);
  db.SetString("EmulationGamut", emulationGamut);
}

void MCTargets::Read(ZtDataBase& db) {
  const int previousMode = whiteMode;
  const ZtVector previousDef = whiteDef;
  whiteMode = db.GetInt("Kelvin", whiteMode, true);
  whiteDef = VectorFromText(db.GetString("WhiteDef", WhiteDefText(), true));
  kelvinTyped = db.GetInt("KelvinTyped", kelvinTyped ? 1 : 0, true) != 0;
  toneCurve = db.GetInt("Gamma", toneCurve, true);
  brightness = db.GetDouble("Brightness", brightness, true);
  luminance = db.GetDouble("Luminance", luminance, true);
  blackLuminance = db.GetDouble("BlackLuminance", blackLuminance, true);
  relative = db.GetInt("RelativeBrightness", relative ? 1 : 0, true) != 0;
  // The older key first; it is read, never written.
  adaptation = db.GetInt("ChromaticAdaption", adaptation);
  adaptation = db.GetInt("ChromaticAdaptation", adaptation, true);
  emulationMode = db.GetInt("EmulationGamutMode", emulationMode);
  emulationGamut = db.GetString("EmulationGamut", emulationGamut);
  KeepInRange(previousMode, previousDef);
}

void MCTargets::KeepInRange(int previousMode, const ZtVector& previousDef) {
  if (whiteMode > 0) {
    whiteMode = static_cast<int>(ZtTargetLimits::ClampKelvin(whiteMode));
    whiteDef = ZtVector();
  } else if (whiteMode == 0) {
    // The display's native white has no definition: one read with it (that
    // may be no number) would be written again as if it were.
    whiteDef = ZtVector();
  } else if (!IsKeptWhite(whiteMode, whiteDef)) {
    whiteMode = previousMode;
    whiteDef = previousDef;
  }
  // A luminance of 0 or below stands for the relative brightness; one that
  // is no number, the default.
  if (!std::isfinite(luminance)) luminance = MCTargets().luminance;
  if (luminance > 0) luminance = ZtTargetLimits::ClampLuminance(luminance);
  if (!std::isfinite(brightness)) brightness = 1.0;
  if (!std::isfinite(blackLuminance)) blackLuminance = 0.0;
  blackLuminance = ZtTargetLimits::ClampBlackLuminance(blackLuminance);
  if (blackLuminance < 0) blackLuminance = -1;
}

// --- The calibration's record ---------------------------------------------------------------------

ZtVector MCTargets::WhiteXYZ() const {
  const ZtVector white = ZtTargetLimits::WhiteOf(whiteMode, whiteDef);
  return white.GetDim() == 3 ? white : D50XYZ();
}

void MCTargets::Push(ZtMonitorCalibrationSettings& settings) const {
  const ZtVector white = WhiteXYZ();
  settings.SetWhiteMode(whiteMode);
  settings.SetWhiteXYZ(white);
  settings.SetCurveParam(ZtToneCurves::ParameterOf(toneCurve));
  settings.SetEmulationGamut(emulationMode, emulationGamut);
  if (relative) {
    settings.SetBrightness(brightness);
  } else {
    settings.SetLuminance(luminance);
  }
  // The black at the white's chromaticity, that of the settings' white,
  // which names a white given in kelvin too; its luminance as it was set.
  ZtVector black = settings.GetWhiteXYZ();
  black *= blackLuminance / black[1];
  black[1] = blackLuminance;
  settings.SetBlackXYZ(black);
}

// --- Measured values ------------------------------------------------------------------------------

double MCTargets::MeasuredLuminance(double luminance) {
  return std::isfinite(luminance) ? std::round(luminance * 100) / 100 : luminance;
}

double MCTargets::MeasuredBlack(double black) {
  return std::isfinite(black) ? std::round(black * 1000) / 1000 : black;
}

// --- Shown forms ----------------------------------------------------------------------------------

ZtString MCTargets::NumberText(double value) {
  if (!std::isfinite(value)) return ZtString("0");
  if (value == 0) return ZtString("0");
  char text[40];
  // The fewest significant digits that read back as the same number: what
  // was typed as 0.05 is shown as 0.05, 20.5 as 20.5.
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    if (std::strtod(text, nullptr) == value) break;
  }
  // Plain decimals where the number has few digits (1e+02 is 100).
  if (std::strchr(text, 'e') && std::fabs(value) >= 1e-9 && std::fabs(value) < 1e15) {
    char plain[64];
    std::snprintf(plain, sizeof plain, "%.17f", value);
    std::string trimmed = plain;
    while (!trimmed.empty() && trimmed.back() == '0') trimmed.pop_back();
    if (!trimmed.empty() && trimmed.back() == '.') trimmed.pop_back();
    if (std::strtod(trimmed.c_str(), nullptr) == value) return ZtString(trimmed.c_str());
  }
  return ZtString(text);
}

ZtString MCTargets::WhiteDefText() const {
  std::string text;
  for (int i = 0; i < whiteDef.GetDim(); ++i) {
    if (i > 0) text += ' ';
    text += NumberText(whiteDef[i]).c_str();
  }
  return ZtString(text.c_str());
}

ZtString MCTargets::BlackText() const {
  return blackLuminance < 0 ? ZtString("-1") : NumberText(blackLuminance);
}

namespace {

std::string ShownWhite(const MCTargets& t) {
  if (t.whiteMode > 0) return std::to_string(t.whiteMode) + " K";
  if (t.whiteMode == 0) return "the display's own";
  const char* form = t.whiteMode == -1 ? "x y " : t.whiteMode == -2 ? "X Y Z " : "L* a* b* ";
  return form + std::string(t.WhiteDefText().c_str());
}

std::string ShownLuminance(const MCTargets& t) {
  if (t.relative) return MCTargets::NumberText(t.brightness * 100).c_str() + std::string(" % of the maximum");
  return ZtTargetLimits::LuminanceText(t.luminance) + " cd/m\xc2\xb2";
}

std::string ShownBlack(const MCTargets& t) {
  if (t.blackLuminance < 0) return "the display's lowest";
  return ZtTargetLimits::BlackLuminanceText(t.blackLuminance) + " cd/m\xc2\xb2";
}

std::string ExactLuminance(const MCTargets& t) {
  if (t.relative) return ShownLuminance(t);
  return MCTargets::NumberText(t.luminance).c_str() + std::string(" cd/m\xc2\xb2");
}

std::string ExactBlack(const MCTargets& t) {
  if (t.blackLuminance < 0) return ShownBlack(t);
  return MCTargets::NumberText(t.blackLuminance).c_str() + std::string(" cd/m\xc2\xb2");
}

}  // namespace

ZtString MCTargets::ChangesFrom(const MCTargets& before) const {
  // Each target as the pages show it, and with every digit where that
  // shows two values alike: a black of 0.0000004 replaced by 0 is a change
  // the line names.
  const struct {
    const char* name;
    std::string (*shown)(const MCTargets&);
    std::string (*exact)(const MCTargets&);
  } kShown[] = {{"gamma", [](const MCTargets& t) { return ZtToneCurves::SettingName(t.toneCurve); },
                 [](const MCTargets& t) { return ZtToneCurves::SettingName(t.toneCurve); }},
                {"white", ShownWhite, ShownWhite},
                {"luminance", ShownLuminance, ExactLuminance},
                {"black", ShownBlack, ExactBlack}};
  std::string changes;
  for (const auto& target : kShown) {
    std::string now = target.shown(*this);
    std::string was = target.shown(before);
    if (now == was) {
      now = target.exact(*this);
      was = target.exact(before);
      if (now == was) continue;
    }
    if (!changes.empty()) changes += ", ";
    changes += std::string(target.name) + " " + now + " (was " + was + ")";
  }
  return ZtString(changes.c_str());
}

bool MCTargets::operator==(const MCTargets& other) const {
  return whiteMode == other.whiteMode && SameVector(whiteDef, other.whiteDef) &&
         toneCurve == other.toneCurve && brightness == other.brightness && luminance == other.luminance &&
         blackLuminance == other.blackLuminance && relative == other.relative &&
         adaptation == other.adaptation && emulationMode == other.emulationMode &&
         emulationGamut.cmp(other.emulationGamut) == 0;
}
