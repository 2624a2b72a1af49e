// The blend modes and rendering intents of PDFTools.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "ZtMath/ZtVector.h"
#include "ZtPDF/PDFName.h"
#include "ZtPDF/PDFTools.h"

namespace {

// Blends one colour text with another. CalcTransparency parses both texts, maps their channels to
// 0..1, finds the formula by the mode's name, mixes the outcome with the backdrop by the opacity
// and writes a text in the original ranges. Separable modes treat each channel alone, while the
// four from Hue to Luminosity take the first three channels together. The order of the enumerators
// matters: they index kBlendNames, and a range test picks out the non-separable ones.
// RenderingIntentToInt stands apart from all this.
enum class Blend {
  Normal,
  Multiply,
  Screen,
  Overlay,
  Darken,
  Lighten,
  ColorDodge,
  ColorBurn,
  HardLight,
  SoftLight,
  Difference,
  Exclusion,
  Hue,
  Saturation,
  Color,
  Luminosity,
  Unknown,
};

constexpr const char* kBlendNames[] = {
    "Normal",    "Multiply",  "Screen",     "Overlay",   "Darken", "Lighten",    "ColorDodge", "ColorBurn",
    "HardLight", "SoftLight", "Difference", "Exclusion", "Hue",    "Saturation", "Color",      "Luminosity",
};

// The match is exact, including case. A name that is not in the table gives Unknown, for which
// Separable delivers 0.5 in each channel.
Blend BlendOf(const ZtString& mode) {
  for (int i = 0; i < static_cast<int>(Blend::Unknown); ++i) {
    if (std::strcmp(mode.c_str(), kBlendNames[i]) == 0) return static_cast<Blend>(i);
  }
  return Blend::Unknown;
}

constexpr int kMaxChannels = 4;

// A colour text: "RGB" or "CMYK", then one number per channel (missing ones
// read as 0).
struct Colour {
  unsigned long type = 0;
  int n = 0;
  double v[kMaxChannels] = {};
};

Colour ReadColour(const ZtString& text) {
  Colour c;
  const ZtString type = text.ReadWord(0);
  if (std::strcmp(type.c_str(), "RGB") == 0) {
    c.type = ZtSpace::RGB;
    c.n = 3;
  } else if (std::strcmp(type.c_str(), "CMYK") == 0) {
    c.type = ZtSpace::CMYK;
    c.n = 4;
  } else {
    ZT_THROW(ZtErr::UndefProc);
  }
  // Word 0 is the type, so channel i is word i + 1: in "RGB 10 20 30" v[2] is read from word 3.
  // Words after the last channel are ignored.
  for (int i = 0; i < c.n; ++i) c.v[i] = text.ReadWord(i + 1).atof();
  return c;
}

// Both branches give cb at cs = 0.5, so the curve has no jump. With cb = 0.4 and cs = 0.75, s is
// 0.5 and the result 0.4 + 0.5 - 0.2 = 0.7.
double HardLight(double cb, double cs) {
  if (cs <= 0.5) return cb * 2 * cs;
  const double s = 2 * cs - 1;
  return cb + s - cb * s;
}

double SoftLight(double cb, double cs) {
  if (cs <= 0.5) return cb - (1 - 2 * cs) * cb * (1 - cb);
  // The polynomial and the square root meet at cb = 0.25, where both are 0.5.
  const double d = cb <= 0.25 ? ((16 * cb - 12) * cb + 4) * cb : std::sqrt(cb);
  return cb + (2 * cs - 1) * (d - cb);
}

double Separable(Blend mode, double cb, double cs) {
  switch (mode) {
    case Blend::Normal:
      return cs;
    case Blend::Multiply:
      return cb * cs;
    case Blend::Screen:
      return cb + cs - cb * cs;
    case Blend::Overlay:
      // The arguments are swapped: here the backdrop decides between the dark and the light
      // branch.
      return HardLight(cs, cb);
    case Blend::Darken:
      return std::min(cb, cs);
    case Blend::Lighten:
      return std::max(cb, cs);
    case Blend::ColorDodge:
      // The test keeps cs = 1 from dividing by zero; ColorBurn does the same for cs = 0.
      return cs < 1 ? std::min(1.0, cb / (1 - cs)) : 1;
    case Blend::ColorBurn:
      return cs > 0 ? 1 - std::min(1.0, (1 - cb) / cs) : 0;
    case Blend::HardLight:
      return HardLight(cb, cs);
    case Blend::SoftLight:
      return SoftLight(cb, cs);
    case Blend::Difference:
      return std::abs(cb - cs);
    case Blend::Exclusion:
      return cb + cs - 2 * cb * cs;
    default:
      return 0.5;
  }
}

// The non-separable modes work on an RGB triple.
struct Triple {
  double c[3];
};

double Lum(const Triple& t) {
  return 0.3 * t.c[0] + 0.59 * t.c[1] + 0.11 * t.c[2];
}

// Scales the channels about the luminosity l, which stays unchanged because the weights in Lum add
// up to 1. For (1.2, 0.5, 0.5) l is 0.71 and the factor 0.29 / 0.49, which gives about (1, 0.586,
// 0.586).
Triple ClipColor(Triple t) {
  const double l = Lum(t);
  const double n = std::min({t.c[0], t.c[1], t.c[2]});
  const double x = std::max({t.c[0], t.c[1], t.c[2]});
  if (n < 0 && l - n != 0) {
    for (double& c : t.c) c = l + (c - l) * l / (l - n);
  }
  if (x > 1 && x - l != 0) {
    for (double& c : t.c) c = l + (c - l) * (1 - l) / (x - l);
  }
  return t;
}

Triple SetLum(Triple t, double l) {
  const double d = l - Lum(t);
  for (double& c : t.c) c += d;
  return ClipColor(t);
}

double Sat(const Triple& t) {
  return std::max({t.c[0], t.c[1], t.c[2]}) - std::min({t.c[0], t.c[1], t.c[2]});
}

// Sorts indices rather than values, so that each result lands in its own channel. (0.2, 0.6, 0.4)
// with s = 0.8 becomes (0, 0.8, 0.4).
Triple SetSat(Triple t, double s) {
  int order[3] = {0, 1, 2};
  std::sort(order, order + 3, [&](int a, int b) { return t.c[a] < t.c[b]; });
  double& lo = t.c[order[0]];
  double& mid = t.c[order[1]];
  double& hi = t.c[order[2]];
  if (hi > lo) {
    // The middle value needs the old lowest and highest, so it must be set before they are
    // overwritten.
    mid = (mid - lo) * s / (hi - lo);
    hi = s;
  } else {
    mid = hi = 0;
  }
  lo = 0;
  return t;
}

Triple NonSeparable(Blend mode, const Triple& cb, const Triple& cs) {
  switch (mode) {
    case Blend::Hue:
      return SetLum(SetSat(cs, Sat(cb)), Lum(cb));
    case Blend::Saturation:
      return SetLum(SetSat(cb, Sat(cs)), Lum(cb));
    case Blend::Color:
      return SetLum(cs, Lum(cb));
    default:
      return SetLum(cb, Lum(cs));
  }
}

}  // namespace

ZtString PDFTools::CalcTransparency(const ZtString& mode, double opacity, const ZtString& backdrop,
                                    const ZtString& source) {
  Colour cb = ReadColour(backdrop);
  Colour cs = ReadColour(source);
  // From here on one channel count and one set of ranges serve both colours.
  if (cb.type != cs.type) ZT_THROW(ZtErr::UndefProc);
  const int n = cb.n;
  double min[kMaxChannels];
  double max[kMaxChannels];
  ZtColorType::GetMinMaxValues(cb.type, n, min, max);
  // Ink values turn into their additive complement, so that every formula
  // works as for RGB.
  const bool ink = cb.type == ZtSpace::CMYK;
  for (int i = 0; i < n; ++i) {
    cb.v[i] = (cb.v[i] - min[i]) / (max[i] - min[i]);
    cs.v[i] = (cs.v[i] - min[i]) / (max[i] - min[i]);
    if (ink) {
      cb.v[i] = 1 - cb.v[i];
      cs.v[i] = 1 - cs.v[i];
    }
  }
  const Blend blend = BlendOf(mode);
  double b[kMaxChannels];
  // Unknown lies behind Luminosity and so takes the separable branch.
  if (blend >= Blend::Hue && blend <= Blend::Luminosity) {
    const Triple t = NonSeparable(blend, {{cb.v[0], cb.v[1], cb.v[2]}}, {{cs.v[0], cs.v[1], cs.v[2]}});
    std::copy(t.c, t.c + 3, b);
    // Black of a CMYK colour: the source's for Luminosity, else the
    // backdrop's.
    if (n == 4) b[3] = blend == Blend::Luminosity ? cs.v[3] : cb.v[3];
  } else {
    for (int i = 0; i < n; ++i) b[i] = Separable(blend, cb.v[i], cs.v[i]);
  }
  ZtVector result(n, cb.type);
  for (int i = 0; i < n; ++i) {
    // Opacity 0 gives the backdrop back, 1 the pure blend. With b = 0.2, a backdrop of 0.6 and
    // opacity 0.5, r is 0.4, which for ink turns back into 0.6.
    double r = opacity * b[i] + (1 - opacity) * cb.v[i];
    if (ink) r = 1 - r;
    result[i] = min[i] + r * (max[i] - min[i]);
  }
  return backdrop.ReadWord(0) + result.GetString(" %.1f", nullptr);
}

// Compares pointers, not text, so the name must be the entry of gNames itself. Any other pointer
// counts as RelativeColorimetric.
int PDFTools::RenderingIntentToInt(char* name) {
  if (name == gNames[PDFN::Perceptual]) return 0;
  if (name == gNames[PDFN::RelativeColorimetric]) return 1;
  if (name == gNames[PDFN::Saturation]) return 2;
  if (name == gNames[PDFN::AbsoluteColorimetric]) return 3;
  return 1;
}
