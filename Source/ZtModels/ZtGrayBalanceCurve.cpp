/*
 * Supplies target colours for gray and black ramps from a tone value in percent, using either the
 * G7 or the TR 015 formulas. The shared base methods turn the tone value into a luminance through
 * the virtual TV functions and then into a colour; for CMY the virtual YtoTarget adds the tint.
 * The two derived classes contribute just these formulas and the cyan to magenta and yellow
 * relation. No state is kept between calls apart from the G7 table, which is built once on first
 * use.
 */
#include "ZtModels/ZtGrayBalanceCurve.h"

#include <cmath>
#include <iterator>

#include "ZtColor/ZtCIEBaseConversion.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCurves/ZtLinearization.h"

namespace {

// Positions of Y in XYZ and of a* and b* in Lab. G7Constants has members named kA and kB too,
// which are weights and are reached through k.
constexpr int kY = 1;
constexpr int kA = 1;
constexpr int kB = 2;

// --- G7 ---------------------------------------------------------------------

struct G7Constants {
  double kA;
  double kB;
  double kS;
};
constexpr G7Constants kG7CMY = {2.744, -0.594, 25.2};
constexpr G7Constants kG7Black = {2.2295, -1.0395, 20.1};

double G7Luminance(double tv, double ySolid, double yPaper, const G7Constants& k) {
  const double u = tv / 100;
  // Both divisors equal their numerators at u = 1, so a and b vanish at tv 0 and 100 and the curve
  // meets paper and solid. In between they bend it: for CMY at tv 50, s is about 74.3, so paper Y
  // 80 and solid Y 5 give about 24.3.
  const double a = ((1 - std::pow(0.1, std::sin(u))) / 0.8559448 - u) * k.kA;
  const double b = ((0.1 - std::pow(0.1, std::cos(u))) / (-0.1882025) - u) * k.kB;
  const double s = (a + b) * k.kS + tv;
  return yPaper - (yPaper - ySolid) * s / 100;
}

constexpr double kG7Cyan[] = {0,    1.96, 3.92, 5.88, 7.84, 10.2, 14.9, 20.0, 25.1, 30.2, 34.9,  40.0, 45.1,
                              49.8, 54.9, 60.0, 65.1, 69.8, 74.9, 80.0, 85.1, 89.8, 94.9, 98.04, 100.0};
constexpr double kG7MagentaYellow[] = {0,     1.38,  2.77,  4.15,  5.61,  7.41,  11.0, 14.9, 18.8,
                                       22.91, 26.78, 30.98, 35.48, 39.89, 44.71, 49.8, 54.9, 60.16,
                                       66.07, 71.77, 78.06, 84.61, 92.2,  96.86, 100.0};
// Entries pair up by index, and the fill loop takes its count from the cyan list alone.
static_assert(std::size(kG7Cyan) == std::size(kG7MagentaYellow));
constexpr int kG7TableSamples = 256;

// Built and filled inside the one-time initialisation, so that a first use
// on two threads sees a complete table.
const ZtCurveLinearization& G7GrayBalanceTable() {
  static const ZtCurveLinearization table = [] {
    const int n = static_cast<int>(std::size(kG7Cyan));
    ZtVector x(n, 0), y(n, 0);
    for (int i = 0; i < n; ++i) {
      x[i] = kG7Cyan[i] / 100;
      y[i] = kG7MagentaYellow[i] / 100;
    }
    ZtCurveLinearization curve;
    curve.CalcSmoothCurve(x, y, 0, kG7TableSamples);
    return curve;
  }();
  return table;
}

// --- TR 015 -----------------------------------------------------------------

struct TR015Constants {
  double c1, c2, c3, c4, k, m;
};
constexpr TR015Constants kTR015CMY = {1.31587, -0.0221633, 0.000132926, -4.288e-07, -0.00956649, 0.956649};
constexpr TR015Constants kTR015Black = {0.967175, -0.0152545, 9.1347e-05, -3.552e-07, -0.00978223, 0.978223};

double TR015Luminance(double tv, double ySolid, double yPaper, const TR015Constants& k) {
  const double g = tv + k.c1 * tv + k.c2 * tv * tv + k.c3 * tv * tv * tv + k.c4 * tv * tv * tv * tv;
  double f = 1 + k.k * g;
  const double r = ySolid / yPaper;
  const double h = std::pow(0.3 * std::cbrt(r) + 0.7, 3);
  // Lighter tones keep the polynomial. At f = h the correction is 0, so the two parts join without
  // a jump. At tv 100 the CMY f is about 0.0434, the power is about 1, and subtracting d - k.m
  // leaves r, the solid's share of the paper luminance.
  if (!(f > h)) {
    const double d = 1 - r;
    f = f - std::pow((h - f) / (h - 1 + k.m), 0.5 * d + 1) * (d - k.m);
  }
  return yPaper * f;
}

}  // namespace

// --- Shared -----------------------------------------------------------------

ZtVector ZtGrayBalanceCurveBase::TVtoCMYTriplet(double tv) {
  // With the TR 015 relation, tv 50 gives about 50, 40, 40.
  const double m = CyanToMagentaYellow(tv);
  return ZtColor(ZtSpace::CMY, tv, m, m);
}

double ZtGrayBalanceCurveBase::YtoNPD(double y, double yPaper) {
  // A tenth of the paper luminance gives 1. Zero or negative luminance has no usable logarithm and
  // gets the fixed limit.
  return y > 0 ? std::log10(yPaper / y) : kDarkestNPD;
}

ZtVector ZtGrayBalanceCurveBase::CMYTarget(double tv, const ZtVector& solid, const ZtVector& paper,
                                           double grayLimit) {
  const ZtVector s = ZtColorConversion(ZtSpace::XYZ, solid);
  const ZtVector p = ZtColorConversion(ZtSpace::XYZ, paper);
  const double y = TVCMYtoY(tv, s[kY], p[kY]);
  ZtVector target = ZtColorConversion(ZtSpace::Lab, YtoTarget(y, tv, s, p));
  double limit = grayLimit;
  // Zero or a negative limit selects the default. The upper cap also guards the divisor 100 -
  // limit, so kHighestGrayLimit has to be below 100.
  if (limit <= 0) limit = kDefaultGrayLimit;
  if (limit > kHighestGrayLimit) limit = kHighestGrayLimit;
  if (tv > limit) {
    const ZtVector solidLab = ZtColorConversion(ZtSpace::Lab, solid);
    // With limit 50 and tv 75 the blend is 0.5, halfway to the solid's a* and b*; at 100 they are
    // reached. L* stays as the curve set it.
    const double blend = (tv - limit) / (100 - limit);
    target[kA] += blend * (solidLab[kA] - target[kA]);
    target[kB] += blend * (solidLab[kB] - target[kB]);
  }
  return target;
}

ZtVector ZtGrayBalanceCurveBase::BlackTarget(double tv, const ZtVector& solid, const ZtVector& paper) {
  const ZtVector s = ZtColorConversion(ZtSpace::XYZ, solid);
  const ZtVector p = ZtColorConversion(ZtSpace::XYZ, paper);
  const double y = TVBlacktoY(tv, s[kY], p[kY]);
  // Solid Y 2, paper Y 82 and y 42 give t = 0.5, and all three components take that share. The
  // result is XYZ, whereas CMYTarget returns Lab.
  const double t = (y - s[kY]) / (p[kY] - s[kY]);
  ZtVector target(3, ZtSpace::XYZ);
  for (int i = 0; i < 3; ++i) target[i] = s[i] + t * (p[i] - s[i]);
  return target;
}

// --- G7 ---------------------------------------------------------------------

double ZtG7Curve::TVCMYtoY(double tv, double yCMYSolid, double yPaper) {
  return G7Luminance(tv, yCMYSolid, yPaper, kG7CMY);
}

double ZtG7Curve::TVBlacktoY(double tv, double yKSolid, double yPaper) {
  return G7Luminance(tv, yKSolid, yPaper, kG7Black);
}

double ZtG7Curve::CyanToMagentaYellow(double c) {
  return 100 * G7GrayBalanceTable().Linearize(c / 100);
}

ZtVector ZtG7Curve::YtoTarget(double y, double tv, const ZtVector& /*solid*/, const ZtVector& paper) {
  ZtVector lab = ZtColorConversion(ZtSpace::Lab, paper);
  lab[0] = ZtCIEBaseConversion::Y2L(y);
  // The paper tint fades with the tone value: a paper b* of -4 becomes -3 at tv 25 and 0 at 100.
  const double tint = (100 - tv) / 100;
  lab[kA] *= tint;
  lab[kB] *= tint;
  return lab;
}

// --- TR 015 -----------------------------------------------------------------

double ZtTR015Curve::TVCMYtoY(double tv, double yCMYSolid, double yPaper) {
  return TR015Luminance(tv, yCMYSolid, yPaper, kTR015CMY);
}

double ZtTR015Curve::TVBlacktoY(double tv, double yKSolid, double yPaper) {
  return TR015Luminance(tv, yKSolid, yPaper, kTR015Black);
}

double ZtTR015Curve::CyanToMagentaYellow(double c) {
  // The coefficients make 100 map to 100 (74.7 - 4.1 + 29.4).
  return 0.747 * c - 0.00041 * c * c + 0.0000294 * c * c * c;
}

ZtVector ZtTR015Curve::YtoTarget(double y, double /*tv*/, const ZtVector& solid, const ZtVector& paper) {
  const ZtVector s = ZtColorConversion(ZtSpace::XYZ, solid);
  const ZtVector p = ZtColorConversion(ZtSpace::XYZ, paper);
  const ZtVector& d50 = D50XYZ();
  ZtVector target(3, ZtSpace::XYZ);
  target[kY] = y;
  // X and Z leave the D50 gray of luminance y by the paper's own departure
  // from it, scaled linearly from the full departure at the paper's
  // luminance to none at the solid's.
  for (int i : {0, 2}) {
    const double r = d50[i] / d50[kY];
    const double q = (p[i] - r * p[kY]) / ((p[kY] - s[kY]) * r);
    // Equals r * y + r * q * (y - s[kY]). With r 0.8, paper Y 80 and X 60, solid Y 5 and y 42.5,
    // the gray's 34 moves by half the paper's departure of -4, to 32.
    target[i] = (q + 1) * r * y - r * s[kY] * q;
  }
  return target;
}
