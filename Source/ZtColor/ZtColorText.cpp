/*
 * Translates colours to and from text, clips them to the range of their type, names them and
 * builds test spectra. ZtString2ZtColor tries spectrum names, then white point names, and reads
 * numbers last, so the expected type and this order decide what a name in both lists means.
 * ZtColor2Name judges a colour by its JCh values, which it reaches through a replaceable
 * conversion kept in an atomic pointer.
 */
#include "ZtColor/ZtColorText.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtColor/ZtSpectralConversion.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"

namespace {

using namespace ZtSpace;

bool IsWhite(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Temperature of a daylight name: characters 2 and 3 times 100 kelvin.
double DaylightTemperature(const ZtString& text) {
  return text.substr(1, 2).atof() * 100;
}

bool IsDaylightName(const ZtString& text) {
  return text.length() == 3 && text[0] == 'D';
}

bool IsUVCutName(const ZtString& text) {
  return text.length() > 4 && text[0] == 'D' && text[3] == 'U' && text[4] == 'V';
}

// A spectrum named by the text, or an empty vector.
ZtVector NamedSpectrum(const ZtString& text) {
  if (IsDaylightName(text))
    return ZtSpectralConversion::DaylightEmission(DaylightTemperature(text), Observer2Deg());
  if (IsUVCutName(text))
    return ZtSpectralConversion::DaylightEmissionUVCut(DaylightTemperature(text), Observer2Deg());
  if (text == "A") return AEmission();
  if (text == "Equal" || text == "Uniform") return EqualEmission();
  return ZtVector();
}

// A white point named by the text, or an empty vector.
ZtVector NamedWhite(const ZtString& text) {
  if (IsDaylightName(text))
    return ZtSpectralConversion::Temperatur2XYZ(DaylightTemperature(text), Observer2Deg());
  if (text == "A") return AXYZ();
  if (text == "C") return CXYZ();
  if (text == "F2") return F2XYZ();
  if (text == "F7") return F7XYZ();
  if (text == "F11") return F11XYZ();
  return ZtVector();
}

// Reads GetDim(t) numbers (C-locale doubles) from the start of the text.
ZtVector ReadNumbers(unsigned long t, const ZtString& text) {
  // A type name in the text also sets how many numbers are needed. Parsing still starts at the
  // first character, so the numbers come first, as in "50 0 0 Lab".
  const unsigned long found = ZtColorType::GetType(text);
  if (found) t = found;
  if (!ZtColorType::IsColorSpace(t)) return ZtVector();
  const int n = ZtColorType::GetDim(t);
  ZtVector colour(n, t);
  const char* p = text.c_str();
  const char* end = p + text.length();
  for (int i = 0; i < n; ++i) {
    if (p >= end) ZT_THROW(ZtErr::BufferTooSmall);
    char* stop = nullptr;
    const double value = ZtParseDouble(p, &stop);
    if (stop == p) ZT_THROW(ZtErr::WrongDataType);
    colour[i] = value;
    p = stop;
  }
  return colour;
}

bool IsHueChannelZero(unsigned long t) {
  return t == HLS || t == HSV;
}

bool IsHueChannelTwo(unsigned long t) {
  return t == JCh || t == LCh || t == LChu || t == Lcsh;
}

bool IsCartesianChroma(unsigned long t) {
  return t == Jab || t == Lab || t == LabX || t == Lcs || t == Luv;
}

void WrapHue(ZtVector& colour, int channel) {
  // fmod keeps the sign: -30 stays -30 and needs the added 360 to become 330.
  double h = std::fmod(colour[channel], 360.0);
  if (h < 0) h += 360;
  colour[channel] = h;
}

// The factor that brings one chroma coordinate inside its range.
double ShrinkFactor(double k, double value, double min, double max) {
  // With limits on either side of 0, value and limit share their sign, so the ratio lies below 1:
  // -160 against -128 gives 0.8.
  if (value < min) return std::min(k, min / value);
  if (value > max) return std::min(k, max / value);
  return k;
}

ZtVector DefaultNameConversion(unsigned long type, const ZtVector& colour) {
  return ZtColorConversion(type, colour);
}

std::atomic<ZtColorNameConversion> gNameConversion{nullptr};

}  // namespace

ZtString ZtColor2ZtString(const ZtVector& colour, const char* format, bool withTypeName) {
  const char* f = format ? format : "%f ";
  std::string text;
  // Each value is formatted alone, so a format has to bring its own separator.
  for (int i = 0; i < colour.GetDim(); ++i) text += ZtFormat(f, colour[i]);
  if (withTypeName) {
    if (!text.empty() && !IsWhite(text.back())) text += ' ';
    text += ZtColorType::GetName(colour.GetType()).c_str();
  }
  while (!text.empty() && IsWhite(text.back())) text.pop_back();
  return ZtString(text.c_str());
}

ZtVector ZtString2ZtColor(unsigned long t, const ZtString& text) {
  // With type 0, "D65" becomes an emission spectrum; its white point is returned only when XYZ or
  // CIESpace is expected.
  if (t == 0 || t == Emission) {
    const ZtVector spectrum = NamedSpectrum(text);
    if (spectrum.GetDim() > 0) return spectrum;
  }
  if (t == 0 || t == XYZ || t == CIESpace) {
    const ZtVector white = NamedWhite(text);
    if (white.GetDim() > 0) return white;
  }
  return ReadNumbers(t, text);
}

void ClipZtColor(ZtVector& colour, double tolerance) {
  const unsigned long t = colour.GetType();
  if (!ZtColorType::IsColorSpace(t)) ZT_THROW(ZtErr::WrongDataType);
  // Wrapping comes before clipping, so that a hue of 370 turns into 10 and is not cut to the
  // maximum.
  if (IsHueChannelZero(t)) WrapHue(colour, 0);
  if (IsHueChannelTwo(t)) WrapHue(colour, 2);
  if (IsCartesianChroma(t)) {
    // One factor for both coordinates keeps the hue angle. In Lab, a = 160 and b = 64 shrink by
    // 0.8 to 128 and 51.2; clipping a alone would shift the hue.
    double k = 1;
    for (int i = 1; i <= 2; ++i)
      k = ShrinkFactor(k, colour[i], ZtColorType::GetMinValue(t, i), ZtColorType::GetMaxValue(t, i));
    if (k < 1) {
      colour[1] *= k;
      colour[2] *= k;
    }
  }
  for (int i = 0; i < colour.GetDim(); ++i) {
    const double min = ZtColorType::GetMinValue(t, i);
    const double max = ZtColorType::GetMaxValue(t, i);
    if (colour[i] < min + tolerance) {
      colour[i] = min;
    } else if (colour[i] > max - tolerance) {
      colour[i] = max;
    }
  }
}

void ZtSetColorNameConversion(ZtColorNameConversion conversion) {
  gNameConversion = conversion;
}

ZtString ZtColor2Name(const ZtVector& colour) {
  // Loaded once, so the pointer tested is the one called, even if another thread sets a new
  // conversion meanwhile.
  ZtColorNameConversion conversion = gNameConversion.load();
  if (!conversion) conversion = &DefaultNameConversion;
  const ZtVector jch = colour.GetType() == JCh ? colour : conversion(JCh, colour);
  const double J = jch[0], C = jch[1];
  double h = jch[2];
  if (h < 0) h += 360;
  // Low chroma is settled by J alone, so the hue tests see coloured values only. These rely on
  // their order: hue 30 fails the first and stops at "Red", while 280 to 315 falls through to
  // "Violet".
  if (C < 15) return J < 30 ? "Black" : J >= 70 ? "White" : "Gray";
  if (h < 20 || h > 315) return "Magenta";
  if (h < 45) return "Red";
  if (h < 80) return "Orange";
  if (h < 110) return "Yellow";
  if (h < 180) return "Green";
  if (h < 240) return "Cyan";
  if (h < 280) return "Blue";
  return "Violet";
}

ZtVector CreateSpectrum(int kind, double centre, double halfWidth) {
  if (kind < 0 || kind > 3) ZT_THROW(ZtErr::UndefProc);
  ZtVector s(36, Remission);
  for (int i = 0; i < 36; ++i) {
    // The 36 samples run from 380 to 730 nm.
    const double lambda = 380 + 10 * i;
    // Both edges are exclusive, so a half width of 0 puts no sample inside and the division by it
    // is never reached. With centre 550 and half width 40, 570 nm gets a cosine of 0.5 and 590 nm
    // gets 0.
    const bool inside = centre - halfWidth < lambda && lambda < centre + halfWidth;
    const double cosine = inside ? 0.5 + 0.5 * std::cos(M_PI * (lambda - centre) / halfWidth) : 0;
    switch (kind) {
      case 0:
        s[i] = cosine;
        break;
      case 1:
        s[i] = inside ? 1 - cosine : 1;
        break;
      case 2:
        s[i] = inside ? 1 : 0;
        break;
      default:
        s[i] = inside ? 0 : 1;
        break;
    }
  }
  s.Limit(0, 1);
  return s;
}
