/*
 * Computes the signed difference of two colours, component by component, and its size as one
 * number, by a formula the current mode selects. Difference dispatches to a virtual formula
 * method, which as a rule converts both colours to the space it measures in; Delta reduces that
 * vector to a number. The matrix methods repeat this column by column, except for a direct loop
 * over Lab matrices in CIEDE2000. Hue parts are distances in the colour plane rather than angles.
 * The Lcs formulas read a process-wide tuning flag, and DifferenceLcsV2 also stores its parameter
 * set, so a result in mode 27 depends on the calls made before it.
 */
#include "ZtColor/ZtColorDifference.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <numbers>
#include <typeinfo>

#include "ZtColor/ZtCIEBaseConversion.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtSpectralConversion.h"
#include "ZtCore/ZtError.h"
#include "ZtMath/ZtMathTools.h"

namespace {

using namespace ZtSpace;

constexpr double kDeg = std::numbers::pi / 180.0;

// Indexed directly by the mode value, so the order must match eZtColorDifference. A new mode needs
// its name at the same position here and a higher kModeCount, which bounds both the name search
// and IsMode.
const char* const kModeNames[] = {
    "Delta-Auto",
    "Delta-Raw",
    "DeltaE-76",
    "Delta-LCh",
    "Delta-Luv",
    "Delta-JCh",
    "Delta-Jab",
    "DeltaE-94",
    "DeltaE-2000",
    "DeltaE-DIN99",
    "DeltaE-DIN99d",
    "DeltaE-94-Kuehni",
    "Delta-XYZ",
    "Delta-ab",
    "Delta-LC",
    "Delta-Lh",
    "Delta-L",
    "Delta-C",
    "Delta-H",
    "Delta-LcsV1",
    "Delta-LcsV2",
    "Delta-Perceptual",
    "Delta-Colorimetric",
    "Delta-Saturation",
    "Delta-RGB",
    "Delta-Density",
    "Delta-Sort",
    "Delta-Test",
    "Metamerism (D65/A)",
};
constexpr int kModeCount = 29;

bool IsMode(int mode) {
  // The unsigned cast lets one comparison check both ends: -1 becomes the largest unsigned value
  // and fails just as 29 does.
  return static_cast<unsigned>(mode) < static_cast<unsigned>(kModeCount);
}

// The parameters of the LcsV2 chroma formula.
struct LcsV2Params {
  // Each Lo/Hi pair bounds a weight that is Hi for neutral colours and falls towards Lo; the
  // negative Range values set how fast, and the Offs values how large a difference must be before
  // the weight bites.
  double chromaLo, chromaHi, chromaRange, chromaOffs;
  double chromaLightLo, chromaLightHi, chromaLightRangeL, chromaLightRangeC, chromaLightOffs;
};

constexpr LcsV2Params kPerceptual{0.25, 0.65, -0.0005, 1.0, 0.0, 1.0, -0.0003, -0.002, 1.0};
constexpr LcsV2Params kColorimetric{0.25, 0.75, -0.0005, 1.0, 0.0, 1.0, -0.0003, -0.002, 1.0};
constexpr LcsV2Params kSaturation{0.5, 1.0, -0.0005, 5.0, 0.25, 1.0, -0.0004, -0.001, 5.0};
constexpr LcsV2Params kOlderPerceptual{0.25, 0.75, -0.0005, 1.0, 0.2, 1.0, -0.0004, -0.001, 1.0};
constexpr LcsV2Params kOlderOther{0.25, 1.0, -0.0005, 5.0, 0.2, 0.75, -0.0004, -0.001, 5.0};

std::atomic<bool> gOlderLcsTuning{false};

// The set the last LcsV2 call of modes 20 to 23 chose; mode 27 reuses it.
LcsV2Params& CurrentLcsV2Params() {
  static LcsV2Params params = kPerceptual;
  return params;
}

const LcsV2Params& LcsV2ParamsFor(eZtColorDifference mode) {
  // Read on each call, so a switch of tuning takes effect with the next LcsV2 difference. Mode 20
  // has no case of its own and shares the default with Perceptual; in the older tuning
  // Colorimetric and Saturation share one set.
  const bool older = gOlderLcsTuning.load(std::memory_order_relaxed);
  switch (mode) {
    case kZtDeltaColorimetric:
      return older ? kOlderOther : kColorimetric;
    case kZtDeltaSaturation:
      return older ? kOlderOther : kSaturation;
    default:
      return older ? kOlderPerceptual : kPerceptual;
  }
}

double Chroma(double a, double b) {
  return std::sqrt(a * a + b * b);
}

double Pow7(double x) {
  const double x2 = x * x;
  return x2 * x2 * x2 * x;
}

// The hue difference of two points of a plane from the squared distance and
// the chroma difference; negative when the first lies clockwise of the second.
double SignedHue(double a1, double b1, double a2, double b2, double dC) {
  const double da = a1 - a2, db = b1 - b2;
  // What remains of the squared distance once the chroma part is taken out. It is never negative
  // in exact arithmetic; fabs keeps a rounding error below zero from turning into a NaN. For (1,
  // 0) against (0, 1) with dC = 0 this gives sqrt(2), returned as -1.414.
  const double h = std::sqrt(std::fabs(da * da + db * db - dC * dC));
  return a1 * b2 > b1 * a2 ? -h : h;
}

// (L1 - L2, C1 - C2, H) of two colours in a Lab-like space.
ZtVector LChSplit(const ZtVector& p, const ZtVector& q) {
  // Since the hue part is the remainder of the plane distance, the squares of the three components
  // add up to the squared Lab distance. The vector therefore has the same length as the plain Lab
  // difference, only split differently.
  const double c1 = Chroma(p[1], p[2]), c2 = Chroma(q[1], q[2]);
  return ZtVector(3, 0, p[0] - q[0], c1 - c2, SignedHue(p[1], p[2], q[1], q[2], c1 - c2));
}

ZtVector ToLab(const ZtVector& c) {
  return ZtColorConversion(Lab, c);
}
ZtVector XYZOf(const ZtVector& c) {
  return ZtColorConversion(XYZ, c);
}

// A colour in Lcs, reshaped for the Lcs formulas.
struct LcsPoint {
  double L, x, y, C;
};

LcsPoint CorrectLcs(const ZtVector& colour) {
  const ZtVector lcs = ZtColorConversion(Lcs, colour);
  LcsPoint p{lcs[0], 1.3 * lcs[1], 0.8 * lcs[2], 0.0};
  if (p.y < 0) {
    // With y negative, m can only be negative if x is negative too, so this stretch and the one
    // for positive x never both apply. For x = -20, y = -10: m = max(-15, -20) = -15, the factor
    // is 1.18 and y becomes -11.8.
    const double m = std::max(p.x - p.y / 2, p.x / 2 + p.y);
    if (m < 0) p.y *= 1 - 0.012 * m;
  }
  if (p.x > 0) p.y *= 1 + 0.005 * p.x;
  // Must come last, because the chroma has to belong to the reshaped x and y.
  p.C = Chroma(p.x, p.y);
  return p;
}

// The signed result of an Lcs formula from its three magnitudes.
ZtVector SignLcs(const LcsPoint& p, const LcsPoint& q, double dL, double dC, double h) {
  // Same convention as SignedHue and LChSplit: positive where the first colour is lighter or more
  // colourful, negative hue where it lies clockwise of the second.
  if (p.L < q.L) dL = -dL;
  if (p.C < q.C) dC = -dC;
  if (p.x * q.y > p.y * q.x) h = -h;
  return ZtVector(3, 0, dL, dC, h);
}

double LcsHue(const LcsPoint& p, const LcsPoint& q) {
  const double dx = p.x - q.x, dy = p.y - q.y, w = std::fabs(p.C - q.C);
  return std::sqrt(std::fabs(dx * dx + dy * dy - w * w));
}

// The chroma difference of the LcsV1 formula from w, B and the weight k.
double LcsV1Chroma(double w, double B, double k, double offs, double wOffs) {
  // Small differences pass nearly unchanged, while large ones approach w / (1 + 0.01 * B). The
  // positive offsets keep the divisors above zero when w is 0.
  const double wp = w * (w / (1 + 0.01 * B) + wOffs) / (w + wOffs);
  if (B > 30) return (k * wp + offs) / (offs + wp) * wp;
  if (B > 10) {
    // A smooth step from 0 at B = 10 to 1 at B = 30 fades the weight k in, so the result has no
    // jump at either limit. At B = 20, s is 0.5 and the effective weight is halfway between 1 and
    // k.
    const double t = (B - 10) / 20, s = 3 * t * t - 2 * t * t * t;
    return ((s * k + 1 - s) * wp + offs) / (offs + wp) * wp;
  }
  return wp;
}

// X replaced by f * X - g * Z, as the DIN99d and Kuehni formulas do.
ZtVector ModifyX(const ZtVector& xyz, double f, double g) {
  ZtVector r = xyz;
  r[0] = f * xyz[0] - g * xyz[2];
  return r;
}

const ZtVector& D50White() {
  static const ZtVector white(3, XYZ, 96.42, 100.0, 82.49);
  return white;
}

ZtVector LabUnder(const ZtVector& emission, const ZtVector& colour) {
  ZtDefaultColorTrafo trafo(0, 0);
  // The white has to be set before Convert, since the Lab values are taken relative to this light.
  trafo.SetWhiteBase(emission, 0);
  return trafo.Convert(Lab, colour);
}

}  // namespace

const char* ZtColorDifference::Name(int mode) {
  // Tested before IsMode, which would otherwise report -1 as "Unknown".
  if (mode == kZtDeltaUndefined) return "Undefined";
  return IsMode(mode) ? kModeNames[mode] : "Unknown";
}

eZtColorDifference ZtColorDifference::NameToMode(const char* name) {
  // strcmp must not see a null pointer. The comparison is case-sensitive, and "Undefined" is not
  // in the table, so it falls through to -1, which is its mode anyway.
  if (!name) return kZtDeltaUndefined;
  for (int m = 0; m < kModeCount; ++m)
    if (std::strcmp(name, kModeNames[m]) == 0) return static_cast<eZtColorDifference>(m);
  return kZtDeltaUndefined;
}

unsigned long ZtColorDifference::BestColorSpace(unsigned long type) const {
  switch (mMode) {
    case kZtDeltaE76:
    case kZtDeltaE94:
    case kZtDeltaE2000:
    case kZtDeltaE99:
    case kZtDeltaE99d:
    case kZtDeltaE94Kuehni:
    case kZtDeltaab:
      return Lab;
    case kZtDeltaLCh:
    case kZtDeltaLC:
    case kZtDeltaLh:
      return LCh;
    case kZtDeltaL:
    case kZtDeltaC:
    case kZtDeltaH:
      // These single components can be read from either space, so a colour already in LCh is left
      // there.
      return type == LCh ? LCh : Lab;
    case kZtDeltaLuv:
      return Luv;
    case kZtDeltaJCh:
      return JCh;
    case kZtDeltaJab:
      return Jab;
    case kZtDeltaXYZ:
      return XYZ;
    case kZtDeltaLcsV1:
    case kZtDeltaLcsV2:
    case kZtDeltaPerceptual:
    case kZtDeltaColorimetric:
    case kZtDeltaSaturation:
    case kZtDeltaTest:
      return Lcs;
    case kZtDeltaRGB:
      return RGB;
    case kZtDeltaDensity:
      return Density;
    case kZtDeltaMetamerism:
      // Spectral data is needed because the formula evaluates the same colour under two different
      // lights.
      return Remission;
    default:
      // Auto, Raw and Sort also end here, as they prescribe no space of their own.
      return type;
  }
}

ZtVector ZtColorDifference::Difference(const ZtVector& a, const ZtVector& b) const {
  // The formula methods are virtual, so a subclass that overrides one of them is reached from
  // here, and through here from Delta and DifferenceMatrix.
  switch (mMode) {
    case kZtDeltaAuto:
      return DifferenceAuto(a, b);
    case kZtDeltaRaw:
      return DifferenceRaw(a, b);
    case kZtDeltaE76:
      return DifferenceLab(a, b);
    case kZtDeltaLCh:
      return DifferenceLCh(a, b);
    case kZtDeltaLuv:
      return DifferenceLuv(a, b);
    case kZtDeltaJCh:
      return DifferenceJCh(a, b);
    case kZtDeltaJab:
      return DifferenceJab(a, b);
    case kZtDeltaE94:
      return DifferenceDeltaE94(a, b);
    case kZtDeltaE2000:
      return DifferenceDeltaE2000(a, b);
    case kZtDeltaE99:
      return DifferenceDeltaE99(a, b);
    case kZtDeltaE99d:
      return DifferenceDeltaE99d(a, b);
    case kZtDeltaE94Kuehni:
      return DifferenceDeltaE94Kuehni(a, b);
    case kZtDeltaXYZ:
      return DifferenceXYZ(a, b);
    case kZtDeltaab:
      return Differenceab(a, b);
    case kZtDeltaLC:
      return DifferenceLC(a, b);
    case kZtDeltaLh:
      return DifferenceLh(a, b);
    case kZtDeltaL:
      return DifferenceL(a, b);
    case kZtDeltaC:
      return DifferenceC(a, b);
    case kZtDeltaH:
      return DifferenceH(a, b);
    case kZtDeltaLcsV1:
      return DifferenceLcsV1(a, b);
    case kZtDeltaLcsV2:
    case kZtDeltaPerceptual:
    case kZtDeltaColorimetric:
    case kZtDeltaSaturation:
    case kZtDeltaTest:
      // Mode 27 comes here too, not to DifferenceDeltaTest.
      return DifferenceLcsV2(a, b);
    case kZtDeltaRGB:
      return DifferenceRGB(a, b);
    case kZtDeltaDensity:
      return DifferenceDensityCMYK(a, b);
    case kZtDeltaSort:
      return DifferenceDeltaSort(a, b);
    case kZtDeltaMetamerism:
      return DifferenceMetamerism(a, b);
    default:
      ZT_THROW(ZtErr::ArgErr);
  }
}

double ZtColorDifference::Delta(const ZtVector& a, const ZtVector& b) const {
  const ZtVector d = Difference(a, b);
  if (mMode == kZtDeltaDensity) return std::fabs(d.AbsMax());
  // The sign is lost here: a one-component mode such as Delta-L yields the absolute value.
  return d.Length();
}

ZtMatrix ZtColorDifference::DifferenceMatrix(const ZtMatrix& a, const ZtMatrix& b) const {
  // The first column is computed ahead of the loop because the mode decides the height and type of
  // the result: 1 row for Delta-L, 2 for Delta-ab, 4 for Delta-Density.
  const ZtVector first = Difference(a.GetColVector(0), b.GetColVector(0));
  ZtMatrix result(first.GetDim(), a.Width(), first.GetType());
  result.SetColVector(0, first);
  for (int i = 1; i < a.Width(); ++i)
    result.SetColVector(i, Difference(a.GetColVector(i), b.GetColVector(i)));
  return result;
}

ZtVector ZtColorDifference::DeltaMatrix(const ZtMatrix& a, const ZtMatrix& b) const {
  // The shortcut uses the same DeltaE2000Of as the column loop, but without building vectors and
  // converting them for each column.
  if (IsPlainDeltaE2000OfLab(a, b)) return DeltaE2000Matrix(a, b);
  ZtVector result(a.Width());
  for (int i = 0; i < a.Width(); ++i) result[i] = Delta(a.GetColVector(i), b.GetColVector(i));
  return result;
}

ZtVector ZtColorDifference::DifferenceAuto(const ZtVector& a, const ZtVector& b) const {
  // Only the type of a decides this branch. Otherwise the colour with fewer components is
  // converted to the type of the other, and with equal counts b follows a.
  if (ZtColorType::IsCIESpace(a.GetType())) return DifferenceLCh(a, b);
  if (a.GetDim() < b.GetDim()) return DifferenceRaw(ZtColorConversion(b.GetType(), a), b);
  return DifferenceRaw(a, ZtColorConversion(a.GetType(), b));
}

ZtVector ZtColorDifference::DifferenceRaw(const ZtVector& a, const ZtVector& b) const {
  return a - b;
}

namespace {
ZtVector DifferenceIn(unsigned long type, const ZtVector& a, const ZtVector& b) {
  ZtVector d = ZtColorConversion(type, a) - ZtColorConversion(type, b);
  d.SetDim(3);
  return d;
}
}  // namespace

ZtVector ZtColorDifference::DifferenceXYZ(const ZtVector& a, const ZtVector& b) const {
  return DifferenceIn(XYZ, a, b);
}
ZtVector ZtColorDifference::DifferenceLuv(const ZtVector& a, const ZtVector& b) const {
  return DifferenceIn(Luv, a, b);
}
ZtVector ZtColorDifference::DifferenceLab(const ZtVector& a, const ZtVector& b) const {
  return DifferenceIn(Lab, a, b);
}
ZtVector ZtColorDifference::DifferenceJab(const ZtVector& a, const ZtVector& b) const {
  return DifferenceIn(Jab, a, b);
}
ZtVector ZtColorDifference::DifferenceRGB(const ZtVector& a, const ZtVector& b) const {
  return DifferenceIn(RGB, a, b);
}

ZtVector ZtColorDifference::Differenceab(const ZtVector& a, const ZtVector& b) const {
  const ZtVector p = ToLab(a), q = ToLab(b);
  return ZtVector(2, 0, p[1] - q[1], p[2] - q[2]);
}

ZtVector ZtColorDifference::DifferenceL(const ZtVector& a, const ZtVector& b) const {
  return ZtVector(1, 0, ToLab(a)[0] - ToLab(b)[0]);
}

ZtVector ZtColorDifference::DifferenceLCh(const ZtVector& a, const ZtVector& b) const {
  // Works from Lab, so there is no hue angle that could wrap at 360 degrees. DifferenceLC,
  // DifferenceLh, DifferenceC and DifferenceH pick their components from this result, so
  // overriding this method changes them as well.
  return LChSplit(ToLab(a), ToLab(b));
}
ZtVector ZtColorDifference::DifferenceLC(const ZtVector& a, const ZtVector& b) const {
  const ZtVector d = DifferenceLCh(a, b);
  return ZtVector(2, 0, d[0], d[1]);
}
ZtVector ZtColorDifference::DifferenceLh(const ZtVector& a, const ZtVector& b) const {
  const ZtVector d = DifferenceLCh(a, b);
  return ZtVector(2, 0, d[0], d[2]);
}
ZtVector ZtColorDifference::DifferenceC(const ZtVector& a, const ZtVector& b) const {
  return ZtVector(1, 0, DifferenceLCh(a, b)[1]);
}
ZtVector ZtColorDifference::DifferenceH(const ZtVector& a, const ZtVector& b) const {
  return ZtVector(1, 0, DifferenceLCh(a, b)[2]);
}

ZtVector ZtColorDifference::DifferenceJCh(const ZtVector& a, const ZtVector& b) const {
  // The second conversion gives plane coordinates, from which the hue part can be taken as a
  // distance, as in LChSplit.
  const ZtVector p = ZtColorConversion(Jab, ZtColorConversion(JCh, a));
  const ZtVector q = ZtColorConversion(Jab, ZtColorConversion(JCh, b));
  const double c1 = Chroma(p[1], p[2]), c2 = Chroma(q[1], q[2]);
  return ZtVector(3, 0, p[0] - q[0], c1 - c2, SignedHue(p[1], p[2], q[1], q[2], c1 - c2));
}

ZtVector ZtColorDifference::DifferenceDeltaE94(const ZtVector& a, const ZtVector& b) const {
  const ZtVector p = ToLab(a), q = ToLab(b);
  const ZtVector d = LChSplit(p, q);
  // Weighted by the geometric mean chroma, so the formula is symmetric.
  const double cg = std::sqrt(Chroma(p[1], p[2]) * Chroma(q[1], q[2]));
  // For chromas 20 and 45, cg is 30 and the divisors are 2.35 and 1.45. If either colour is
  // neutral, cg is 0 and the plain Lab split remains.
  return ZtVector(3, 0, d[0], d[1] / (1 + 0.045 * cg), d[2] / (1 + 0.015 * cg));
}

ZtVector ZtColorDifference::DifferenceDeltaE94Kuehni(const ZtVector& a, const ZtVector& b) const {
  // The white must undergo the same change of X as the colours, or a neutral colour would no
  // longer land on a = b = 0. Here its X becomes 1.06 * 96.42 - 0.1 * 82.49 = 93.956.
  const ZtVector white = ModifyX(D50White(), 1.06, 0.1);
  const ZtVector p = ZtCIEBaseConversion::XYZ2Lab(ModifyX(XYZOf(a), 1.06, 0.1), white);
  const ZtVector q = ZtCIEBaseConversion::XYZ2Lab(ModifyX(XYZOf(b), 1.06, 0.1), white);
  return DifferenceDeltaE94(p, q);
}

namespace {
// The weighted CIEDE2000 components (lightness, chroma, hue) of two Lab
// colours, the vector's length carrying the rotation term.
struct DeltaE2000Terms {
  double rL, rC, rH;
};

// The textbook route through both hue angles; used only where the hues are
// exactly opposite, so that the mean hue follows the formula's own rule.
void OppositeHueMean(double a1p, double b1, double a2p, double b2, double& hm, double& dhp) {
  const double pi = std::numbers::pi;
  double h1p = std::atan2(b1, a1p), h2p = std::atan2(b2, a2p);
  if (h1p < 0) h1p += 2 * pi;
  if (h2p < 0) h2p += 2 * pi;
  // For hues of 10 and 190 degrees the mean is 100 and the difference 180; neither wrap applies,
  // as both need more than 180 degrees.
  hm = (h1p + h2p) / 2;
  if (std::fabs(h1p - h2p) > pi) hm += (h1p + h2p < 2 * pi) ? pi : -pi;
  dhp = h2p - h1p;
  if (std::fabs(dhp) > pi) dhp += dhp > 0 ? -2 * pi : 2 * pi;
}

// The hue angles are never formed: with u1, u2 the unit hue vectors, the
// mean hue lies along u1 + u2 (the bisector of the shorter arc, as the
// formula's wrap rule gives) and 2 sin(dh/2) is the chord |u2 - u1|, signed
// by the turn from u1 to u2. The chord has no cancellation, so equal colours
// give exactly 0. One atan2 remains, for the blue-region rotation term.
inline DeltaE2000Terms DeltaE2000Of(double L1, double a1, double b1, double L2, double a2, double b2) {
  constexpr double k25pow7 = 6103515625.0;
  const double Lm = (L1 + L2) / 2;
  const double Cm = (Chroma(a1, b1) + Chroma(a2, b2)) / 2;
  const double Cm7 = Pow7(Cm);
  // Stretches a near the neutral axis: G is 0.5 at chroma 0, about 0.146 at 25 and nears 0 for
  // vivid colours. It comes from the mean chroma, so both colours are stretched alike.
  const double G = 0.5 * (1 - std::sqrt(Cm7 / (Cm7 + k25pow7)));
  const double a1p = (1 + G) * a1, a2p = (1 + G) * a2;
  const double C1p = Chroma(a1p, b1), C2p = Chroma(a2p, b2);
  const double Cmp = (C1p + C2p) / 2;

  // Cosine and sine of the mean hue, its offset from 275 degrees, and the
  // hue difference term dH'.
  double c1 = 1, s1 = 0, fromBlue = -275 * kDeg, dHp = 0;
  if (C1p > 0 && C2p > 0) {
    const double r1 = 1 / C1p, r2 = 1 / C2p;
    const double u1x = a1p * r1, u1y = b1 * r1, u2x = a2p * r2, u2y = b2 * r2;
    const double mx = u1x + u2x, my = u1y + u2y;
    const double m = Chroma(mx, my);
    const double cross = u1x * u2y - u1y * u2x;
    // Exactly opposite hues have no usable bisector, since u1 + u2 vanishes or is mere rounding
    // noise. Equal hues also have cross == 0, but their dot product is positive, so they stay in
    // this branch.
    if (m > 0 && !(cross == 0 && u1x * u2x + u1y * u2y < 0)) {
      const double rm = 1 / m;
      c1 = mx * rm;
      s1 = my * rm;
      // For hues 90 degrees apart the chord is 1.414, which is 2 sin(45 degrees); with both
      // chromas at 10, dHp is 14.14.
      const double chord = Chroma(u2x - u1x, u2y - u1y);
      dHp = std::sqrt(C1p * C2p) * (cross < 0 ? -chord : chord);
    } else {
      double hm, dhp;
      OppositeHueMean(a1p, b1, a2p, b2, hm, dhp);
      c1 = std::cos(hm);
      s1 = std::sin(hm);
      dHp = 2 * std::sqrt(C1p * C2p) * std::sin(dhp / 2);
    }
    // Angle of the mean hue from 275 degrees, in [-275, 85) degrees as the
    // formula has it for a hue in [0, 360). Beyond 150 degrees the rotation
    // term's exp(-(angle / 25)^2) is below 2.4e-16, so the angle is not needed.
    const double c275 = std::cos(275 * kDeg), s275 = std::sin(275 * kDeg);
    const double towardsBlue = c1 * c275 + s1 * s275;
    // towardsBlue is the cosine of the offset from 275 degrees. If the test fails, fromBlue keeps
    // its start value of -275 degrees and the rotation term below is skipped.
    if (towardsBlue > std::cos(150 * kDeg)) {
      fromBlue = ZtFastAtan2(s1 * c275 - c1 * s275, towardsBlue);
      // A mean hue of 10 degrees comes out of the arctangent as 95 and is moved to -265, while 355
      // gives 80 and stays.
      if (fromBlue >= 85 * kDeg) fromBlue -= 2 * std::numbers::pi;
    }
  }

  // The four cosines of T from one sine and cosine by the multiple-angle
  // formulas: this formula runs over whole measurement sets.
  const double c2 = 2 * c1 * c1 - 1, s2 = 2 * s1 * c1;
  const double c3 = c1 * (4 * c1 * c1 - 3), s3 = s1 * (3 - 4 * s1 * s1);
  const double c4 = 2 * c2 * c2 - 1, s4 = 2 * s2 * c2;
  // The brackets are cos(h - 30), cos(3h + 6) and cos(4h - 63) in degrees, expanded by the
  // addition theorem. For a mean hue of 0, T is about 1.32.
  const double T = 1 - 0.17 * (c1 * std::cos(30 * kDeg) + s1 * std::sin(30 * kDeg)) + 0.24 * c2 +
                   0.32 * (c3 * std::cos(6 * kDeg) - s3 * std::sin(6 * kDeg)) -
                   0.20 * (c4 * std::cos(63 * kDeg) + s4 * std::sin(63 * kDeg));
  const double Lm50 = (Lm - 50) * (Lm - 50);
  // Lightness differences count fully at a mean of 50 and less towards either end: the divisor is
  // about 1.14 at 60 and 1.75 at 100.
  const double SL = 1 + 0.015 * Lm50 / std::sqrt(20 + Lm50);
  const double SC = 1 + 0.045 * Cmp;
  const double SH = 1 + 0.015 * Cmp * T;

  double RT = 0;
  if (fromBlue > -150 * kDeg) {
    const double x = fromBlue / (25 * kDeg);
    const double dTheta = 30 * kDeg * std::exp(-x * x);
    const double Cmp7 = Pow7(Cmp);
    const double RC = 2 * std::sqrt(Cmp7 / (Cmp7 + k25pow7));
    RT = -std::sin(2 * dTheta) * RC;
  }

  // dHp runs from the first colour to the second, so it is negated to match the first-minus-second
  // order of the other two components.
  DeltaE2000Terms r{(L1 - L2) / SL, (C1p - C2p) / SC, -dHp / SH};
  // Two equal colours give 0 here, and the test below then avoids dividing 0 by 0.
  const double len2 = r.rL * r.rL + r.rC * r.rC + r.rH * r.rH;
  if (len2 > 0) {
    // Scale the vector so that its length carries the rotation term.
    const double f = std::sqrt(std::fabs((len2 + RT * r.rC * r.rH) / len2));
    r.rL *= f;
    r.rC *= f;
    r.rH *= f;
  }
  return r;
}
}  // namespace

ZtVector ZtColorDifference::DifferenceDeltaE2000(const ZtVector& a, const ZtVector& b) const {
  const ZtVector p = ToLab(a), q = ToLab(b);
  const DeltaE2000Terms r = DeltaE2000Of(p[0], p[1], p[2], q[0], q[1], q[2]);
  return ZtVector(3, 0, r.rL, r.rC, r.rH);
}

bool ZtColorDifference::IsPlainDeltaE2000OfLab(const ZtMatrix& a, const ZtMatrix& b) const {
  // Guarantees what DeltaE2000Matrix relies on without checking: three rows, a column of b for
  // each one of a, and real buffers unless a is empty. A b that is too short goes to the column
  // loop instead, which reports the error.
  return mMode == kZtDeltaE2000 && typeid(*this) == typeid(ZtColorDifference) && a.GetType() == Lab &&
         b.GetType() == Lab && a.Height() == 3 && b.Height() == 3 && b.Width() >= a.Width() &&
         (a.Width() == 0 || (a.Buffer() && b.Buffer()));
}

ZtVector ZtColorDifference::DeltaE2000Matrix(const ZtMatrix& a, const ZtMatrix& b) {
  const int n = a.Width(), m = b.Width();
  ZtVector result(n);
  if (n == 0) return result;
  // Row-major storage: row k of a starts at k * n, of b at k * m.
  const double* p = a.Buffer();
  const double* q = b.Buffer();
  for (int i = 0; i < n; ++i) {
    const DeltaE2000Terms r = DeltaE2000Of(p[i], p[n + i], p[2 * n + i], q[i], q[m + i], q[2 * m + i]);
    result[i] = std::sqrt(r.rL * r.rL + r.rC * r.rC + r.rH * r.rH);
  }
  return result;
}

ZtVector Lab2Lab99(const ZtVector& lab) {
  const double L = lab[0], a = lab[1], b = lab[2];
  const double c16 = std::cos(16 * kDeg), s16 = std::sin(16 * kDeg);
  const double e = a * c16 + b * s16;
  const double f = 0.7 * (b * c16 - a * s16);
  const double G = Chroma(e, f);
  // Scaling e and f by one factor compresses the chroma and keeps their angle, with no arctangent.
  // At G = 100 the factor is about 0.379; at G = 0 the quotient would be 0 / 0, so its limit 1 is
  // used.
  const double k = G > 0 ? std::log(1 + 0.045 * G) / (0.045 * G) : 1.0;
  // The logarithm maps 0 to 0 and 100 to about 100. Values of 0 or less pass unchanged, which
  // keeps its argument positive.
  const double L99 = L > 0 ? 105.51 * std::log(1 + 0.0158 * L) : L;
  return ZtVector(3, lab.GetType(), L99, k * e, k * f);
}

ZtVector XYZ2Lab99d(const ZtVector& xyz, const ZtVector& white) {
  const ZtVector labd =
      ZtCIEBaseConversion::XYZ2Lab(ModifyX(XYZOf(xyz), 1.12, 0.12), ModifyX(XYZOf(white), 1.12, 0.12));
  const double L = labd[0], a = labd[1], b = labd[2];
  const double c50 = std::cos(50 * kDeg), s50 = std::sin(50 * kDeg);
  const double e = a * c50 + b * s50;
  const double f = 1.14 * (b * c50 - a * s50);
  const double C = 22.5 * std::log(1 + 0.06 * Chroma(e, f));
  // Adding the 50 degrees back undoes the rotation of the axes above, so the hue again refers to
  // the original directions. For a neutral colour atan2(0, 0) is 0 and C is 0, so a and b come out
  // as 0.
  const double h = std::atan2(f, e) + 50 * kDeg;
  const double L99 = L > 0 ? (100 / std::log(1.36)) * std::log(1 + 0.0036 * L) : L;
  return ZtVector(3, Lab, L99, C * std::cos(h), C * std::sin(h));
}

ZtVector ZtColorDifference::DifferenceDeltaE99(const ZtVector& a, const ZtVector& b) const {
  return LChSplit(Lab2Lab99(ToLab(a)), Lab2Lab99(ToLab(b)));
}

ZtVector ZtColorDifference::DifferenceDeltaE99d(const ZtVector& a, const ZtVector& b) const {
  return LChSplit(XYZ2Lab99d(a, D50White()), XYZ2Lab99d(b, D50White()));
}

ZtVector ZtColorDifference::DifferenceLcsV1(const ZtVector& a, const ZtVector& b) const {
  const LcsPoint p = CorrectLcs(a), q = CorrectLcs(b);
  const bool older = gOlderLcsTuning.load(std::memory_order_relaxed);
  const double dL0 = std::fabs(p.L - q.L);
  const double w = std::fabs(p.C - q.C);
  double A = (p.L + q.L) / 2, dL = dL0;
  if (p.C != q.C) {
    // Lightness seen against the more colourful colour, pulled towards 50.
    const LcsPoint& hi = p.C > q.C ? p : q;
    const LcsPoint& lo = p.C > q.C ? q : p;
    // hi.C is greater than lo.C, which is at least 0, so the divisions by hi.C are well defined.
    const double f = std::min(hi.C / 100, 0.5);
    A = hi.L - (1 - lo.C / hi.C) * f * (hi.L - 50);
    // For hi with L 80, C 40 and lo with L 60, C 10, A is 80 - 0.75 * 0.4 * 30 = 71. That gives
    // 0.6 * 20 + 0.4 * (11 - 9) = 12.8, or 11 in the older tuning. The newer form stays between
    // 0.2 and 1 times dL0, so it is still a magnitude for SignLcs.
    dL = older ? std::fabs(A - lo.L) : 0.6 * dL0 + 0.4 * (std::fabs(A - lo.L) - std::fabs(A - hi.L));
  }
  const double B = std::sqrt(std::fabs(p.C * q.C));
  // Large chroma differences count less in the dark: the weight is 0.6 at A = 60 and never drops
  // below 0.2.
  const double k = std::max(A / 100, 0.2);
  const double dC = older ? LcsV1Chroma(w, B, k, 5, 3) : LcsV1Chroma(w, B, k, 1, 1);
  return SignLcs(p, q, dL, dC, LcsHue(p, q));
}

ZtVector ZtColorDifference::DifferenceLcsV2(const ZtVector& a, const ZtVector& b) const {
  LcsV2Params& k = CurrentLcsV2Params();
  // Copies the chosen set into the shared one, where it stays for mode 27. A direct call under an
  // unrelated mode takes the Perceptual set and stores that as well.
  if (mMode != kZtDeltaTest) k = LcsV2ParamsFor(mMode);
  const LcsPoint p = CorrectLcs(a), q = CorrectLcs(b);
  const double w = std::fabs(p.C - q.C);
  const double cmin2 = std::min(p.C * p.C, q.C * q.C);
  // With the Perceptual set the weight is 0.65 if one colour is neutral and about 0.43 when the
  // smaller chroma is 40.
  const double gC = k.chromaLo + (k.chromaHi - k.chromaLo) * std::exp(k.chromaRange * cmin2);
  // Differences well below the offset pass almost whole, larger ones approach gC * w: w = 9 with
  // gC = 0.65 and an offset of 1 gives 6.165.
  const double dCw = w * (gC * w + k.chromaOffs) / (k.chromaOffs + w);
  const double gL =
      k.chromaLightLo + (k.chromaLightHi - k.chromaLightLo) * std::exp(k.chromaLightRangeC * cmin2);
  // The mean lightness leans towards the more colourful colour: L 80 at C 39 with L 40 at C 0
  // gives 79.0. The added 1 makes it the plain mean for two neutral colours and keeps the divisor
  // at 2 or more.
  const double Lw = ((p.C + 1) * p.L + (q.C + 1) * q.L) / (p.C + q.C + 2);
  // Reaches chromaLightHi at Lw = 100 and falls towards gL as the pair gets darker; the next step
  // applies it in the same compressing form as gC.
  const double kL = gL + (k.chromaLightHi - gL) * std::exp(k.chromaLightRangeL * (100 - Lw) * (100 - Lw));
  const double dC = dCw * (kL * dCw + k.chromaLightOffs) / (k.chromaLightOffs + dCw);
  return SignLcs(p, q, std::fabs(p.L - q.L), dC, LcsHue(p, q));
}

ZtVector ZtColorDifference::DifferenceDeltaTest(const ZtVector& a, const ZtVector& b) const {
  const LcsPoint p = CorrectLcs(a), q = CorrectLcs(b);
  const double w = std::fabs(p.C - q.C);
  // The lightness weight drops from 1 to 0.5 as the chroma gap widens, and the chroma weight below
  // from 1 to 0.2 as the colours get more vivid.
  const double dL = (0.5 + 0.5 * std::exp(-0.002 * w * w)) * std::fabs(p.L - q.L);
  const double dC = (0.2 + 0.8 * std::exp(-0.02 * std::sqrt(p.C * q.C))) * w;
  return SignLcs(p, q, dL, dC, LcsHue(p, q));
}

ZtVector ZtColorDifference::DifferenceDensityCMYK(const ZtVector& a, const ZtVector& b) const {
  const ZtVector p = ZtColorConversion(DENS, a), q = ZtColorConversion(DENS, b);
  ZtVector d(4);
  // Compares the light shares 10^-D instead of the densities, so a step in the dark range counts
  // little: densities 0 and 1 differ by 0.9, but 1 and 2 by only 0.09. A denser first colour gives
  // a negative value.
  for (int i = 0; i < 4; ++i) d[i] = std::pow(10.0, -p[i]) - std::pow(10.0, -q[i]);
  return d;
}

ZtVector ZtColorDifference::DifferenceDeltaSort(const ZtVector& a, const ZtVector& b) const {
  ZtVector d = XYZOf(a) - XYZOf(b);
  d.SetDim(3);
  // Adds the spread of the components to the length, so an uneven shift ranks above an even one of
  // equal length: (3, 0, -4) gives 5 + 7 = 12. The result carries no sign.
  return ZtVector(1, 0, d.Length() + (d.Max() - d.Min()));
}

ZtVector ZtColorDifference::DifferenceMetamerism(const ZtVector& a, const ZtVector& b) const {
  ZtVector d = LabUnder(D65Emission(), a) - LabUnder(D65Emission(), b);
  // What remains is the change of the difference between the two lights: a pair that differs by
  // the same Lab amounts under both gives 0, however large those amounts are.
  d -= LabUnder(AEmission(), a) - LabUnder(AEmission(), b);
  d.SetDim(3);
  // The vector is a difference and no longer a Lab colour, so it must not carry that type.
  d.SetType(0);
  return d;
}

void ZtColorDifference::SetOlderLcsTuning(bool on) {
  gOlderLcsTuning.store(on, std::memory_order_relaxed);
  // Without this, mode 27 would keep computing with a set from the other tuning until the next
  // call in modes 20 to 23.
  CurrentLcsV2Params() = on ? kOlderPerceptual : kPerceptual;
}

bool ZtColorDifference::GetOlderLcsTuning() {
  return gOlderLcsTuning.load(std::memory_order_relaxed);
}
