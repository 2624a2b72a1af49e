/*
 * Converts colours between CIE, display, ink and normalised types by walking a chain of small
 * steps. Convert settles the target, then repeats NextStep, which looks at the current type and
 * the target and performs one hop, until the types agree. Separations override some of the ink
 * steps, so the same route picks up their black generation. Normalised values bypass the walk and
 * are only scaled by the ranges of a type. The free functions at the end run on one shared
 * transform that has no types of its own.
 */
#include "ZtColor/ZtColorTrafo.h"

#include <algorithm>
#include <cmath>

#include "ZtColor/ZtCIEBaseConversion.h"
#include "ZtColor/ZtColorSeparationBase.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtData/ZtDataBase.h"

namespace {

using namespace ZtSpace;

// Ends the walk in Convert if overridden steps keep returning types that never reach the target.
constexpr int kMaxSteps = 100;
constexpr double kRGBToInk = 0.39215686274509803;  // 100 / 255
// The most channels a known colour type has (the spectral types).
constexpr int kMaxRangeChannels = 36;

bool IsMultiColor(unsigned long t) {
  return ZtColorType::IsMultiColorSpace(t);
}

// 4CLR to FCLR.
bool IsManyColor(unsigned long t) {
  return IsMultiColor(t) && ZtColorType::GetDim(t) >= 4;
}

bool IsNormalised(unsigned long t) {
  return ZtColorType::GetColorSpaceClass(t) == NormSpace;
}

ZtVector Retyped(const ZtVector& v, unsigned long type) {
  ZtVector r = v;
  r.SetType(type);
  return r;
}

// Mixes an ink of strength s (0 to 100) into a channel value x: the uncovered
// parts multiply.
double Mix(double x, double s) {
  // 50 over 50 gives 100 - 50 * 0.5 = 75. Strengths within 0 to 100 never push the result past
  // 100, and the order of the inks does not matter.
  return 100 - (100 - x) * (1 - s / 100);
}

// The default inks of a multi-colour channel as (cyan, magenta, yellow,
// black) presence, for CMYK mixing and for CMY mixing.
void DefaultInk(int channel, bool cmyOnly, bool ink[4]) {
  ink[0] = ink[1] = ink[2] = ink[3] = false;
  switch (channel) {
    case 0:
      ink[0] = true;
      break;
    case 1:
      ink[1] = true;
      break;
    case 2:
      ink[2] = true;
      break;
    case 4:
      ink[1] = ink[2] = true;
      break;
    case 5:
      ink[0] = ink[2] = true;
      break;
    case 6:
      ink[0] = ink[1] = true;
      break;
    default:  // 3 and from 7 on: black, or all three inks without black
      if (cmyOnly) {
        ink[0] = ink[1] = ink[2] = true;
      } else {
        ink[3] = true;
      }
  }
}

// The type names that are not spelled from their code's characters.
unsigned long CodeFromName(const ZtString& name) {
  if (name.length() == 0) return 0;
  // A type whose display name differs from the characters of its code has to be listed here, or
  // Load turns its saved name into another code.
  for (unsigned long code : {NoSpace, CIESpace, DevSpace, NormSpace, OtherSpace, DENS, LChu, Yuv, Density,
                             Emission, Kelvin, Remission, Transmission})
    if (name == ZtColorType::GetName(code)) return code;
  return name.ToSig();
}

const ZtDefaultColorTrafo& DefaultColorConversion() {
  // With both types 0, the colour's own type and the requested one alone decide the route.
  static const ZtDefaultColorTrafo trafo(0, 0);
  return trafo;
}

}  // namespace

ZtColorTrafo::ZtColorTrafo(unsigned long srcType, unsigned long dstType) : ZtCIETrafo(srcType, dstType) {}

// --- Routing -----------------------------------------------------------------

ZtVector ZtColorTrafo::Convert(unsigned long type, const ZtVector& colour) const {
  // Type 0 asks for the transform's own destination, or for its source type if that is 0 too. With
  // neither set, the colour comes back unchanged.
  unsigned long target = type ? type : GetDstType(0);
  if (!target) target = GetSrcType();
  if (!target || colour.GetType() == target) return colour;
  int step = 0;
  ZtVector c;
  // A display model's own steps, the commonest conversions of all, are the
  // routes' first steps; they are taken without asking the route.
  if (colour.GetType() == RGB && target == XYZ) {
    c = RGB2XYZ(colour);
    ++step;
  } else if (colour.GetType() == XYZ && target == RGB) {
    c = XYZ2RGB(colour);
    ++step;
  } else {
    c = colour;
    // An untyped colour is taken to be in the source type; its values are not changed.
    if (ZtColorType::GetColorSpaceClass(c.GetType()) == NoSpace) c.SetType(GetSrcType());
    // Scaling replaces conversion here: normalised values are stretched to the target's ranges
    // whatever colour they came from. In the other direction the result's type follows the channel
    // count of the colour, not the target.
    if (IsNormalised(c.GetType())) return Norm2Any(c, target);
    if (IsNormalised(target)) return Any2Norm(c);
  }
  for (; step < kMaxSteps && c.GetType() != target; ++step) c = NextStep(target, c);
  // Reached with the wrong type only when the step limit ran out.
  if (c.GetType() != target) ZT_THROW(ZtErr::WrongDataType);
  return c;
}

// Makes one hop along the chain CIE, RGB, CMY, then CMYK or multi-colour. Lab to CMYK visits RGB
// and CMY; the way back visits CMY, RGB and XYZ. A new type needs a case here that leads towards
// the chain, or it ends in the throw at the bottom.
ZtVector ZtColorTrafo::NextStep(unsigned long target, const ZtVector& c) const {
  const unsigned long t = c.GetType();
  if (ZtColorType::IsCIESpace(t)) {
    // CIE types and DENS are reached without leaving the base class; any other target goes on
    // through RGB, with XYZ as a stop inside this one step.
    if (target == DENS || ZtColorType::IsCIESpace(target)) return ZtCIETrafo::Convert(target, c);
    return XYZ2RGB(ZtCIETrafo::Convert(XYZ, c));
  }
  if (t == MultiColor(1)) return Retyped(c, GRAY);
  if (t == MultiColor(2) || t == MultiColor(3)) return MultiColor2CMY(c);
  if (IsManyColor(t)) {
    if (IsMultiColor(target)) return MultiColor2MultiColor(c, target);
    if (target == CMYK) return MultiColor2CMYK(c);
    return MultiColor2CMY(c);
  }
  switch (t) {
    case CMY:
      if (target == MultiColor(1)) return Retyped(CMY2Gray(c), MultiColor(1));
      // Two inks keep cyan and magenta; yellow is lost.
      if (target == MultiColor(2)) return ZtVector(2, MultiColor(2), c[0], c[1]);
      if (target == MultiColor(3)) return Retyped(c, MultiColor(3));
      if (IsManyColor(target)) return MultiColor2MultiColor(c, target);
      if (target == CMYK) return CMY2CMYK(c);
      if (target == GRAY) return CMY2Gray(c);
      return CMY2RGB(c);
    case CMYK:
      if (IsManyColor(target)) return CMYK2MultiColor(c, target);
      return CMYK2CMY(c);
    case DENS: {
      // A density of 2 counts as full ink: 1.2 gives 60, and anything above 2 is cut to 100.
      ZtVector cmy(3, CMY, c[0] * 50, c[1] * 50, c[2] * 50);
      cmy.Limit(0, 100);
      return cmy;
    }
    case GRAY:
      return Gray2CMY(c);
    case HLS:
      return HLS2RGB(c);
    case HSV:
      return HSV2RGB(c);
    case RGB:
      // Ink and gray targets all pass through CMY, where the next hop chooses among them.
      if (IsMultiColor(target) || target == CMY || target == CMYK || target == GRAY) return RGB2CMY(c);
      if (target == HLS) return RGB2HLS(c);
      if (target == HSV) return RGB2HSV(c);
      return RGB2XYZ(c);
    default:
      ZT_THROW(ZtErr::WrongDataType);
  }
}

// --- Display model -------------------------------------------------------------

const ZtMatrix& RGBNorm2D50XYZ() {
  static const ZtMatrix m = [] {
    ZtMatrix r;
    // The rows sum to 96.42, 100 and 82.49, the D50 white, so RGB (1, 1, 1) lands on white.
    // Changed numbers must keep these sums, or neutral colours pick up a tint.
    r.SetValues(3, 3, 42.65, 36.95, 16.82, 22.61, 68.66, 8.73, 1.16, 9.51, 71.82);
    return r;
  }();
  return m;
}

const ZtMatrix& D50XYZ2RGBNorm() {
  // Inverting the forward matrix, rather than listing numbers, keeps the two directions matched.
  static const ZtMatrix m = !RGBNorm2D50XYZ();
  return m;
}

ZtVector ZtColorTrafo::RGB2XYZ(const ZtVector& rgb) const {
  ZtVector linear(3, 0);
  for (int i = 0; i < 3; ++i) {
    const double v = rgb[i] / 255;
    // The display curve is a plain square: 127.5 becomes 0.5 and then 0.25. Negative values stay
    // linear, because squaring would lose their sign and the way back could not restore them.
    linear[i] = v > 0 ? v * v : v;
  }
  // The matrix yields XYZ under D50, so the result is adapted to this transform's own reference
  // white.
  ZtVector xyz = ZtCIEBaseConversion::XYZ2XYZ(RGBNorm2D50XYZ() * linear, D50XYZ(), GetRefXYZ());
  xyz.SetType(XYZ);
  return xyz;
}

ZtVector ZtColorTrafo::XYZ2RGB(const ZtVector& xyz) const {
  const ZtVector d50 =
      ZtCIEBaseConversion::XYZ2XYZ(ZtVector(3, 0, xyz[0], xyz[1], xyz[2]), GetRefXYZ(), D50XYZ());
  ZtVector rgb = D50XYZ2RGBNorm() * d50;
  // Undoes the square, 0.25 giving 127.5, and passes negatives through, since sqrt would make them
  // NaN. Nothing is clipped: colours outside the display range leave 0..255 and survive a round
  // trip.
  for (int i = 0; i < 3; ++i) rgb[i] = 255 * (rgb[i] > 0 ? std::sqrt(rgb[i]) : rgb[i]);
  rgb.SetType(RGB);
  return rgb;
}

// --- Device steps --------------------------------------------------------------

ZtVector ZtColorTrafo::RGB2CMY(const ZtVector& rgb) const {
  // Full light means no ink: 51 becomes 100 - 20 = 80, and CMY2RGB takes 80 back to 51.
  return ZtVector(3, CMY, 100 - rgb[0] * kRGBToInk, 100 - rgb[1] * kRGBToInk, 100 - rgb[2] * kRGBToInk);
}

ZtVector ZtColorTrafo::CMY2RGB(const ZtVector& cmy) const {
  return ZtVector(3, RGB, 255 - 2.55 * cmy[0], 255 - 2.55 * cmy[1], 255 - 2.55 * cmy[2]);
}

ZtVector ZtColorTrafo::CMY2Gray(const ZtVector& cmy) const {
  // Gray counts ink, so 0 is white. The weights add up to 8, so equal inks keep their value and
  // Gray2CMY followed by this step returns the same gray.
  return ZtVector(1, GRAY, (3 * cmy[0] + 4 * cmy[1] + cmy[2]) / 8);
}

ZtVector ZtColorTrafo::Gray2CMY(const ZtVector& gray) const {
  return ZtVector(3, CMY, gray[0], gray[0], gray[0]);
}

ZtVector ZtColorTrafo::CMY2CMYK(const ZtVector& cmy) const {
  // The intensity is read on each call, so a changed global setting takes effect here at once,
  // unlike in a separation object, which keeps its own.
  const double t = ZtColorSeparationBase::DefaultBlackIntensity();
  return ZtColorSeparationBase::SeparateWithBlack(cmy, ZtColorSeparationBase::LargestBlack(cmy, t), t);
}

ZtVector ZtColorTrafo::CMYK2CMY(const ZtVector& cmyk) const {
  return ZtColorSeparationBase::FoldBlack(cmyk, ZtColorSeparationBase::DefaultBlackIntensity());
}

ZtVector ZtColorTrafo::CMYK2MultiColor(const ZtVector& cmyk, unsigned long type) const {
  // The qualified call bypasses overrides: a separation's version would fold the black into CMY,
  // while here the given inks must be kept.
  return ZtColorTrafo::MultiColor2MultiColor(cmyk, type);
}

ZtVector ZtColorTrafo::MultiColor2MultiColor(const ZtVector& colour, unsigned long type) const {
  ZtVector r = colour;
  r.SetDim(ZtColorType::GetDim(type));
  r.SetType(type);
  return r;
}

ZtVector ZtColorTrafo::MultiColor2CMYK(const ZtVector& colour) const {
  double out[4] = {0, 0, 0, 0};
  for (int i = 0; i < colour.GetDim(); ++i) {
    const double a = colour[i];
    // A channel set through SetMCColor contributes its own CMYK inks in proportion: strength 50 of
    // an ink with magenta 80 adds 40. Without one, default inks apply: magenta 40 plus channel 4
    // at 50 gives magenta 70 and yellow 50.
    if (i < 7 && mInkColors[i].GetDim() == 4) {
      for (int j = 0; j < 4; ++j) out[j] = Mix(out[j], a * mInkColors[i][j] / 100);
    } else {
      bool ink[4];
      DefaultInk(i, false, ink);
      for (int j = 0; j < 4; ++j)
        if (ink[j]) out[j] = Mix(out[j], a);
    }
  }
  return ZtVector(4, CMYK, out);
}

ZtVector ZtColorTrafo::MultiColor2CMY(const ZtVector& colour) const {
  double out[4] = {0, 0, 0, 0};
  for (int i = 0; i < colour.GetDim(); ++i) {
    const double a = colour[i];
    if (i < 7 && mInkColors[i].GetDim() == 4) {
      const ZtVector& q = mInkColors[i];
      for (int j = 0; j < 3; ++j) out[j] = Mix(out[j], a * (100 - (100 - q[j]) * (100 - q[3]) / 100) / 100);
    } else {
      bool ink[4];
      DefaultInk(i, true, ink);
      for (int j = 0; j < 3; ++j)
        if (ink[j]) out[j] = Mix(out[j], a);
    }
  }
  return ZtVector(4, CMYK, out);
}

void ZtColorTrafo::SetMCColor(int channel, const ZtVector& colour) {
  // Untyped colours and channels outside 0 to 6 are ignored without an error, leaving the earlier
  // ink in place.
  if (colour.GetType() == 0 || channel < 0 || channel > 6) return;
  // Stored as CMYK, since the mixing steps recognise a set ink by its four values. The shared
  // transform converts it, not this object.
  mInkColors[channel] = colour.GetType() == CMYK ? colour : ZtColorConversion(CMYK, colour);
}

// --- HLS and HSV ---------------------------------------------------------------

ZtVector ZtColorTrafo::RGB2HLS(const ZtVector& rgb) {
  const double r = rgb[0] / 255, g = rgb[1] / 255, b = rgb[2] / 255;
  const double max = std::max(r, std::max(g, b));
  const double min = std::min(r, std::min(g, b));
  const double L = (max + min) / 2;
  double H = 0, S = 0;
  // Greys keep hue and saturation 0; this also avoids dividing by zero for black and white.
  if (max != min) {
    const double d = max - min;
    S = L <= 0.5 ? d / (max + min) : d / (2 - max - min);
    // The largest channel picks the sector, centred on 0, 120 or 240 degrees. RGB (255, 0, 51)
    // gives -0.2, so -12 and, after the wrap, 348; with L and S the result is HLS (348, 50, 100).
    if (r == max) {
      H = (g - b) / d;
    } else if (g == max) {
      H = 2 + (b - r) / d;
    } else {
      H = 4 + (r - g) / d;
    }
    H *= 60;
    if (H < 0) H += 360;
  }
  return ZtVector(3, HLS, H, 100 * L, 100 * S);
}

double ZtColorTrafo::HLSValue2RGB(double m1, double m2, double hue) {
  // One turn is enough, as HLS2RGB shifts the hue by at most 120 degrees; this holds for hues from
  // 0 to 360.
  if (hue >= 360) {
    hue -= 360;
  } else if (hue < 0) {
    hue += 360;
  }
  // The channel rises from m1 to m2 over 60 degrees, holds for 120, falls over 60 and rests at m1.
  if (hue < 60) return m1 + (m2 - m1) * hue / 60;
  if (hue < 180) return m2;
  if (hue < 240) return m1 + (m2 - m1) * (240 - hue) / 60;
  return m1;
}

ZtVector ZtColorTrafo::HLS2RGB(const ZtVector& hls) {
  const double h = hls[0], l = hls[1] / 100, s = hls[2] / 100;
  if (s == 0) return ZtVector(3, RGB, 255 * l, 255 * l, 255 * l);
  const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
  const double m1 = 2 * l - m2;
  // One curve serves all channels, shifted by a third of a turn. For HLS (348, 50, 100), m1 = 0
  // and m2 = 1; the hues 108, 348 and 228 give 1, 0 and 0.2, so RGB (255, 0, 51).
  return ZtVector(3, RGB, 255 * HLSValue2RGB(m1, m2, h + 120), 255 * HLSValue2RGB(m1, m2, h),
                  255 * HLSValue2RGB(m1, m2, h - 120));
}

ZtVector ZtColorTrafo::RGB2HSV(const ZtVector& rgb) {
  const double r = rgb[0] / 255, g = rgb[1] / 255, b = rgb[2] / 255;
  const double max = std::max(r, std::max(g, b));
  const double min = std::min(r, std::min(g, b));
  const double V = max;
  double H = 0, S = 0;
  // Black has no saturation to compute, as it would divide by V = 0; the inner test does the same
  // for d = 0 with greys.
  if (V != 0) {
    const double d = max - min;
    S = d / V;
    if (S != 0) {
      if (r == max) {
        H = 60 * (g - b) / d;
      } else if (g == max) {
        H = 60 * (2 + (b - r) / d);
      } else {
        H = 60 * (4 + (r - g) / d);
      }
      if (H < 0) H += 360;
    }
  }
  return ZtVector(3, HSV, H, 100 * S, 100 * V);
}

ZtVector ZtColorTrafo::HSV2RGB(const ZtVector& hsv) {
  double hue = hsv[0];
  if (hue >= 360) {
    hue -= 360;
  } else if (hue < 0) {
    hue += 360;
  }
  const double s = hsv[1] / 100, v = hsv[2] / 100;
  if (s == 0) return ZtVector(3, RGB, 255 * v, 255 * v, 255 * v);
  const double h = hue / 60;
  // i is the 60-degree sector and f the position within it. Hue 348 gives i = 5 and f = 0.8, so
  // with s = v = 1 p is 0 and q is 0.2: RGB (255, 0, 51).
  const int i = static_cast<int>(h);
  const double f = h - i;
  const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  // These starting values are the colours of sector 5, which has no case of its own below.
  double r = v, g = p, b = q;
  switch (i) {
    case 0:
      r = v;
      g = t;
      b = p;
      break;
    case 1:
      r = q;
      g = v;
      b = p;
      break;
    case 2:
      r = p;
      g = v;
      b = t;
      break;
    case 3:
      r = p;
      g = q;
      b = v;
      break;
    case 4:
      r = t;
      g = p;
      b = v;
      break;
    default:
      break;
  }
  return ZtVector(3, RGB, 255 * r, 255 * g, 255 * b);
}

// --- Normalised values ---------------------------------------------------------

ZtVector ZtColorTrafo::Norm2Any(const ZtVector& colour, unsigned long type) {
  if (!ZtColorType::IsColorSpace(type) || type == NormSpace) return Retyped(colour, type);
  const int dim = ZtColorType::GetDim(type);
  ZtVector r(dim, type);
  // The ranges of every channel come from one look-up of the type; the
  // known types have at most 36 channels.
  double min[kMaxRangeChannels], max[kMaxRangeChannels];
  // Must stay ahead of the range look-up, which fills the two fixed arrays.
  if (dim > kMaxRangeChannels) ZT_THROW(ZtErr::DimMismatch);
  ZtColorType::GetMinMaxValues(type, dim, min, max);
  const int given = colour.GetDim();
  // Lab's a at 0.75 becomes -128 + 0.75 * 256 = 64. Channels the input lacks become 0, not the
  // minimum of their range.
  for (int i = 0; i < dim; ++i) r.Value(i) = i < given ? min[i] + colour[i] * (max[i] - min[i]) : 0;
  return r;
}

ZtVector ZtColorTrafo::Any2Norm(const ZtVector& colour) {
  const unsigned long type = colour.GetType();
  ZtVector r = colour;
  const int dim = colour.GetDim();
  // The type is set before the arrays below are filled, so that a refused channel count never
  // reaches them. A colour of unknown type is only retyped and keeps its values.
  r.SetType(ZtColorType::Dim2NormSpace(dim));
  if (ZtColorType::IsColorSpace(type) && !IsNormalised(type)) {
    // At most 15 channels: Dim2NormSpace refuses more.
    double min[15], max[15];
    ZtColorType::GetMinMaxValues(type, dim, min, max);
    r.Clone();
    for (int i = 0; i < dim; ++i) r.Value(i) = (colour[i] - min[i]) / (max[i] - min[i]);
  }
  return r;
}

// --- Persistence and properties ------------------------------------------------

void ZtColorTrafo::Save(ZtDataBase& db) {
  ZtCIETrafo::Save(db);
  db.SetString("SrcType", ZtColorType::GetName(GetSrcType()));
  db.SetString("DstType", ZtColorType::GetName(GetDstType(0)));
}

void ZtColorTrafo::Load(ZtDataBase& db) {
  ZtCIETrafo::Load(db);
  // The names that GetName spells out ("CMYK-Density", "Remission" …) come
  // back as their codes, not as their first four characters.
  SetSrcType(CodeFromName(db.GetString("SrcType", "")));
  SetDstType(CodeFromName(db.GetString("DstType", "")));
}

void ZtColorTrafo::InitProperties() {
  ZtCIETrafo::InitProperties();
  // Scaling to or from normalised values treats each channel on its own, which is what this
  // property announces.
  if (IsNormalised(GetSrcType()) || IsNormalised(GetDstType(0))) SetProperty(kZtTrafoPropChannelWise, "1");
}

void ZtDefaultColorTrafo::InitProperties() {
  ZtColorTrafo::InitProperties();
  // Equal types leave colours unchanged, hence channel by channel. Two zeros do not count, since
  // such a transform converts between whatever types it is given.
  if (GetSrcType() != 0 && GetSrcType() == GetDstType(0)) SetProperty(kZtTrafoPropChannelWise, "1");
}

// --- Process-wide conversion ---------------------------------------------------

ZtVector ZtColorConversion(unsigned long type, const ZtVector& colour) {
  if (colour.GetType() == type) return colour;
  return DefaultColorConversion().Convert(type, colour);
}

ZtMatrix ZtColorConversionMatrix(unsigned long type, const ZtMatrix& colours) {
  if (colours.GetType() == type) return colours;
  return DefaultColorConversion().ConvertMatrix(type, colours);
}
