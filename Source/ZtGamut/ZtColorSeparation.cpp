/*
 * Splits CMY colours into CMYK and joins them back, with a family of strategies that differ in how
 * much black takes over the grey part of a colour. Two of them count black fully into each ink;
 * the others share a product model in which a black intensity below 1 makes full black weaker than
 * full CMY plus black. In the ink-limited ones CMY2CMYK asks CalcBlack for the black, shifts the
 * colour towards the black point, solves the model for the inks and clips the total. SetBlackPoint
 * prepares the state both directions rely on, so it must run before colours are converted. Ink
 * amounts are percentages, and a factory picks the strategy by name.
 */
#include "ZtGamut/ZtColorSeparation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ZtCharts/ZtReferenceCharts.h"
#include "ZtColor/ZtColorLutTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtArray.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "ZtCurves/ZtSmoothCurve.h"
#include "ZtGamut/ZtInkLimitTrafo.h"
#include "ZtMath/ZtAverageData.h"
#include "ZtMath/ZtNumericTools.h"
#include "ZtMath/ZtTrafoList.h"
#include "ZtModels/ZtColorInterpolationTrafo.h"
#include "ZtModels/ZtStandardRGBTrafo.h"

namespace {

using namespace ZtSpace;

// The fractions of a CMY colour: minimum, middle, maximum and average.
struct InkFractions {
  double n, m, x, a;
};

// The middle value is what remains of the sum once both extremes are taken off, so no sort is
// needed: (20, 50, 80) gives 0.2, 0.5, 0.8 and the average 0.5.
InkFractions FractionsOf(const ZtVector& cmy) {
  const double c = cmy[0] / 100, mg = cmy[1] / 100, y = cmy[2] / 100;
  const double lo = std::min(c, std::min(mg, y));
  const double hi = std::max(c, std::max(mg, y));
  return {lo, c + mg + y - hi - lo, hi, (c + mg + y) / 3};
}

// x clamped between a and b whatever their order.
double ClampBetween(double x, double a, double b) {
  // std::clamp requires its lower bound not to exceed the upper one, and callers pass computed
  // limits such as MinK and MaxK that may cross, so the bounds are ordered first.
  return std::clamp(x, std::min(a, b), std::max(a, b));
}

ZtVector Clamped(ZtVector v) {
  v.Limit(0, 100);
  return v;
}

// Black counted fully into each colour ink, as the additive models have it.
ZtVector BlackAddedToInks(const ZtVector& cmyk) {
  const double k = cmyk[3];
  return Clamped(ZtVector(3, CMY, cmyk[0] + k, cmyk[1] + k, cmyk[2] + k));
}

// How far a colour lies from the grey axis: 1 on it, falling with the spread
// of the channels around their average.
double GreyWidthFactor(const InkFractions& f, double width) {
  // For (20, 50, 80) the squared deviations sum to 0.18, so v = 0.46, and a width of 50 gives
  // 0.46^1.5, about 0.31. A single full ink makes v = -1, which must become 0 before pow sees a
  // negative base. At width 100 the exponent is 0 and the factor 1, which is why callers skip this
  // step from 100 on.
  const double v = 1 - 3 * ((f.n - f.a) * (f.n - f.a) + (f.m - f.a) * (f.m - f.a) + (f.x - f.a) * (f.x - f.a));
  return v <= 0 ? 0 : std::pow(v, 3 - 0.03 * width);
}

ZtVector FullBlackPoint() {
  return ZtVector(4, CMYK, 100.0, 100.0, 100.0, 100.0);
}

}  // namespace

// --- No black ----------------------------------------------------------------

ZtNoKSeparation::ZtNoKSeparation(unsigned long srcType, unsigned long dstType)
    : ZtColorSeparationBase(srcType, dstType) {}
ZtNoKSeparation::~ZtNoKSeparation() = default;

// MinK and MaxK are both 0, leaving no freedom in the choice of black.
double ZtNoKSeparation::MinK(const ZtVector&) const {
  return 0;
}

double ZtNoKSeparation::MaxK(const ZtVector&) const {
  return 0;
}

// The black argument is ignored. The way back counts existing black into the inks, so a CMYK
// colour with black returns from a round trip as pure CMY.
ZtVector ZtNoKSeparation::CalcCMY2CMYK(const ZtVector& cmy, double) const {
  return ZtVector(4, CMYK, cmy[0], cmy[1], cmy[2], 0.0);
}

ZtVector ZtNoKSeparation::CalcCMYK2CMY(const ZtVector& cmyk) const {
  return BlackAddedToInks(cmyk);
}

// --- Full under-colour removal -------------------------------------------------

ZtFullUCRSeparation::ZtFullUCRSeparation(unsigned long srcType, unsigned long dstType)
    : ZtColorSeparationBase(srcType, dstType) {}
ZtFullUCRSeparation::~ZtFullUCRSeparation() = default;

// MinK equals MaxK, so exactly one black is allowed: the whole grey part. (70, 50, 30) with black
// 30 becomes (40, 20, 0, 30), and CalcCMYK2CMY restores it by adding the 30 again.
double ZtFullUCRSeparation::MinK(const ZtVector& cmy) const {
  return cmy.Min();
}

double ZtFullUCRSeparation::MaxK(const ZtVector& cmy) const {
  return cmy.Min();
}

ZtVector ZtFullUCRSeparation::CalcCMY2CMYK(const ZtVector& cmy, double black) const {
  return Clamped(ZtVector(4, CMYK, cmy[0] - black, cmy[1] - black, cmy[2] - black, black));
}

ZtVector ZtFullUCRSeparation::CalcCMYK2CMY(const ZtVector& cmyk) const {
  return BlackAddedToInks(cmyk);
}

// --- Product model -------------------------------------------------------------

ZtColorSeparation::ZtColorSeparation(unsigned long srcType, unsigned long dstType)
    : ZtColorSeparationBase(srcType, dstType) {}
ZtColorSeparation::~ZtColorSeparation() = default;

// In fractions each ink becomes c(1 - sk) + sk - (1 - s)(1 - k)cmy, where s is the black intensity
// and the last product is shared by the three inks. With s = 0.5, black alone and full CMY without
// black both give (50, 50, 50); only the two together reach (100, 100, 100).
ZtVector ZtColorSeparation::ProductCMYK2CMY(const ZtVector& cmyk) const {
  const double s = GetBlackIntensity();
  const double K = cmyk[3];
  const double P = cmyk[0] * cmyk[1] * cmyk[2] / 1e4;
  const double h = s * K - (1 - s) * (P - 0.01 * P * K);
  const double g = 1 - 0.01 * s * K;
  return ZtVector(3, CMY, cmyk[0] * g + h, cmyk[1] * g + h, cmyk[2] * g + h);
}

ZtVector ZtColorSeparation::CalcCMYK2CMY(const ZtVector& cmyk) const {
  return ProductCMYK2CMY(cmyk);
}

// Inverts ProductCMYK2CMY for a given black. The part t that the model adds equally to all inks is
// unknown, because it depends on the product of the resulting inks; inserting c = (c' - t) / q for
// each ink yields the cubic in t solved here. Once t is known the inks follow directly. At full
// black w is 0, the cubic shrinks to a linear equation and t = s.
ZtVector ZtColorSeparation::CalcCMY2CMYK(const ZtVector& cmy, double black) const {
  const double s = GetBlackIntensity();
  const double c = cmy[0] / 100, m = cmy[1] / 100, y = cmy[2] / 100;
  const double n = std::min(c, std::min(m, y));
  const double k = std::clamp(black / 100, 0.0, 1.0);
  const double q = 1 - s * k, w = 1 - k, r = 1 - s;
  const double q3r = q * q * q / r;
  double roots[3] = {0, 0, 0};
  const int count = ZtSolveCubicEquation(w, -w * (c + m + y), w * (c * m + c * y + m * y) - q3r,
                                         k * s * q3r - w * c * m * y, &roots[0], &roots[1], &roots[2]);
  // The root nearest the input minimum: the grey component cannot exceed it.
  double t = roots[0];
  // The solver reports how many roots it found, so the second and third are considered only when
  // they count.
  if (count == 3 && std::fabs(roots[2] - n) < std::fabs(t - n)) t = roots[2];
  if (count >= 2 && std::fabs(roots[1] - n) < std::fabs(t - n)) t = roots[1];
  // Capping t at the smallest input keeps that ink from going negative. If more black was asked
  // for than the colour can hold, the result no longer maps back exactly.
  t = std::min(t, n);
  ZtVector cmyk(4, CMYK, 100 * (c - t) / q, 100 * (m - t) / q, 100 * (y - t) / q, 100 * k);
  return Clamped(cmyk);
}

// Finds the least black that keeps the largest ink within 100. Setting that ink to exactly 100
// fixes t = hi - q with q = 1 - sk, which turns the product model into a cubic in q.
double ZtColorSeparation::MinK(const ZtVector& cmy) const {
  const double s = GetBlackIntensity();
  double f[3] = {cmy[0] / 100, cmy[1] / 100, cmy[2] / 100};
  std::sort(f, f + 3);
  const double lo = f[0], mid = f[1], hi = f[2];
  // Without black, a full ink still gives 1 - (1 - s) times the other two, which is at least s. A
  // largest value at or below s is therefore reachable with no black.
  if (lo <= 0 || hi <= s) return 0;
  const double h = 2 - s - 1 / s;
  const double g = lo + mid - 2 * hi;
  const double l = (hi - mid) * (hi - lo);
  const double v = 1 - 1 / s;
  double roots[3] = {0, 0, 0};
  const int count = ZtSolveCubicEquation(v, (1 - hi - h) + g * v, l * v - h * g, -h * l, &roots[0], &roots[1],
                                         &roots[2]);
  // The largest q means the smallest black. For (100, 100, 100) and s = 0.5 the cubic has the
  // roots 0.5 and 0, so K = (100 / 0.5) * (1 - 0.5) = 100.
  double K = 0;
  if (count > 0) {
    const double t = *std::max_element(roots, roots + std::min(count, 3));
    K = (100 / s) * (1 - t);
  }
  // Black alone already contributes s * K to each ink, and that share must not exceed the smallest
  // one.
  K = std::min(K, 100 * lo / s);
  return std::clamp(K, 0.0, 100.0);
}

// --- Ink-limit separation -------------------------------------------------------

ZtInkLimitSeparation::ZtInkLimitSeparation(const ZtVector& blackPoint, double totalInk)
    : ZtColorSeparation(0, CMYK), mBlackPoint(blackPoint), mTotalInk(totalInk) {
  SetBlackPoint(blackPoint, totalInk);
}

ZtInkLimitSeparation::~ZtInkLimitSeparation() = default;

// A black point with fewer than four channels stands for full ink in all four. Its CMY equivalent
// is computed here once, since CMY2CMYK and CMYK2CMY both scale with it and must agree.
void ZtInkLimitSeparation::SetBlackPoint(const ZtVector& blackPoint, double totalInk) {
  mBlackPoint = blackPoint.GetDim() < 4 ? FullBlackPoint() : blackPoint;
  mBlackPointCMY =
      ProductCMYK2CMY(ZtVector(4, CMYK, mBlackPoint[0], mBlackPoint[1], mBlackPoint[2], mBlackPoint[3]));
  // Only totals strictly between 0 and 400 can restrict four inks; for other values the clip is
  // dropped, and CMY2CMYK then skips the step. An existing clip is reused with new limits.
  if (totalInk > 0 && totalInk < 400) {
    if (!mClip) mClip.Set(new ZtClipInkLimitTrafo, true);
    mClip->SetInkLimits(ZtVector(4, CMYK, 100.0, 100.0, 100.0, mBlackPoint[3]));
    mClip->SetTotalInk(totalInk, ZtInkLimitTrafo::kShiftGrey | ZtInkLimitTrafo::kCurvedLimit);
  } else {
    mClip.Set(nullptr, false);
  }
}

double ZtInkLimitSeparation::CalcBlack(const ZtVector& cmy) const {
  return MaxK(cmy) * BlackPointK() / 100;
}

// Black is taken from the unshifted colour, and the clip runs last, so the final inks may be lower
// than CalcBlack and the model asked for.
ZtVector ZtInkLimitSeparation::CMY2CMYK(const ZtVector& cmy) const {
  const double black = CalcBlack(cmy);
  ZtVector adjusted(3, CMY, cmy[0], cmy[1], cmy[2]);
  // CMY (100, 100, 100) lands on the black point's CMY.
  const double f = adjusted.Min() / 100;
  // The shift grows with the smallest ink, so colours lacking one ink stay untouched. With a black
  // point CMY of (90, 90, 90), (50, 60, 80) has f = 0.5 and becomes (45, 55, 75).
  if (f > 0)
    for (int i = 0; i < 3; ++i) adjusted[i] -= (100 - mBlackPointCMY[i]) * f;
  ZtVector cmyk = CalcCMY2CMYK(adjusted, black);
  if (mClip) cmyk = mClip->Transform(cmyk);
  return cmyk;
}

// Recovers the factor f of CMY2CMYK as the smallest quotient of colour and black point. The
// channel that held the minimum gives exactly f, the others at least f: (45, 55, 75) against (90,
// 90, 90) gives 0.5, and adding 5 restores (50, 60, 80). Ink removed by the clip cannot be
// recovered.
ZtVector ZtInkLimitSeparation::CMYK2CMY(const ZtVector& cmyk) const {
  ZtVector r = CalcCMYK2CMY(cmyk);
  // A black point without some ink has no quotient for that channel: it is
  // left out rather than divided by 0.
  bool any = false;
  double d = 0;
  for (int i = 0; i < 3; ++i) {
    if (mBlackPointCMY[i] == 0) continue;
    const double q = r[i] / mBlackPointCMY[i];
    d = any ? std::min(d, q) : q;
    any = true;
  }
  if (d > 0)
    for (int i = 0; i < 3; ++i) r[i] += (100 - mBlackPointCMY[i]) * d;
  return r;
}

ZtVector ZtInkLimitSeparation::GetBlackPoint(double& total) const {
  total = mTotalInk;
  return mBlackPoint;
}

// --- GCR and smooth GCR ---------------------------------------------------------

ZtGCRSeparation::ZtGCRSeparation(const ZtVector& blackPoint, double amount, double blackStart, double blackWidth,
                                 double totalInk)
    : ZtInkLimitSeparation(blackPoint, totalInk), mAmount(amount), mBlackStart(blackStart), mBlackWidth(blackWidth) {}

ZtGCRSeparation::~ZtGCRSeparation() = default;

// On a grey, the smallest ink times this factor is the grey value to the power of the amount, so a
// larger amount means later and less black.
double ZtGCRSeparation::GreyFactor(double middle, double) const {
  return std::pow(middle, mAmount - 1);
}

// The start value is subtracted as a threshold and the rest rescaled so that full CMY still
// reaches 1. For grey 50, amount 2 and start 20, t = 0.04 and e = 0.21 / 0.96 = 0.219; the fade-in
// below multiplies by 0.857, giving 0.1875 of the black point's black.
double ZtGCRSeparation::CalcBlack(const ZtVector& cmy) const {
  const InkFractions f = FractionsOf(cmy);
  const double p = mAmount, b = mBlackStart / 100;
  double e = 0;
  if (f.n > 0 && b < 1) {
    // Amounts up to 1 all behave alike here: the smallest ink is used as it is, without the grey
    // factor.
    if (p <= 1) {
      const double t = (1 - (f.x - f.n)) * b;
      e = (f.n - t) / (1 - t);
    } else {
      const double t = (1 - (f.x - f.n)) * std::pow(b, p);
      e = (f.n * GreyFactor(f.m, f.x) - t) / (1 - t);
    }
    if (e > 0 && b > 0) {
      // Fades black in from the start value: the multiplier is 0 at u = 0, rises steeply to about
      // 0.53 at u = 0.1 and reaches 1 at u = 1.
      const double u = (f.x - b) / (1 - b);
      e = e * 10 * u / (9 * u + 1);
    }
    if (e > 0 && mBlackWidth < 100) e *= GreyWidthFactor(f, mBlackWidth);
  }
  // Below the start e can be negative; CalcCMY2CMYK clamps such a black to 0.
  return std::min(MaxK(cmy), BlackPointK() * e);
}

ZtSmoothSeparation::ZtSmoothSeparation(const ZtVector& blackPoint, double amount, double blackStart,
                                       double blackWidth, double totalInk)
    : ZtGCRSeparation(blackPoint, amount, blackStart, blackWidth, totalInk) {}

ZtSmoothSeparation::~ZtSmoothSeparation() = default;

// Uses the geometric mean of the middle and largest ink in place of the middle one alone. Greys
// get the same factor as in the plain version.
double ZtSmoothSeparation::GreyFactor(double middle, double largest) const {
  return std::pow(middle * largest, (GetGCR() - 1) / 2);
}

// --- Linear K --------------------------------------------------------------------

ZtLinearKSeparation::ZtLinearKSeparation(const ZtVector& blackPoint, double blackStart, double blackWidth,
                                         double totalInk)
    : ZtInkLimitSeparation(blackPoint, totalInk), mBlackStart(blackStart), mBlackWidth(blackWidth) {}

ZtLinearKSeparation::~ZtLinearKSeparation() = default;

double ZtLinearKSeparation::CalcBlack(const ZtVector& cmy) const {
  const InkFractions f = FractionsOf(cmy);
  // A high middle ink with little of the third pulls the start below the configured one; with the
  // middle at 90 and the smallest at 30 it is at most 0.217.
  const double t = std::min(mBlackStart / 100, 1 - f.m * f.m + f.n * f.n * f.n);
  double h = 0;
  if (t < f.n && t < 1) {
    const double e = (std::sqrt(f.n * f.a) - t) / (1 - t);
    if (e > 0) {
      // The curve is straight up to 0.5 and then bends upward to reach 1. The added square has
      // value and slope 0 at 0.5, so the join is smooth. Grey 60 with start 20 gives e = 0.5 and h
      // = 0.3.
      h = e < 0.5 ? 0.6 * e : e < 1 ? 0.6 * e + 0.4 * (2 * e - 1) * (2 * e - 1) : 1.0;
      if (mBlackWidth < 100) h *= GreyWidthFactor(f, mBlackWidth);
    }
  }
  return std::min(MaxK(cmy), BlackPointK() * h);
}

// --- Minimal, maximal, much and preferred black -----------------------------------

ZtMinKSeparation::ZtMinKSeparation(const ZtVector& blackPoint, double totalInk)
    : ZtInkLimitSeparation(blackPoint, totalInk) {}

ZtMinKSeparation::~ZtMinKSeparation() = default;

double ZtMinKSeparation::CalcBlack(const ZtVector& cmy) const {
  return MinK(cmy) * BlackPointK() / 100;
}

ZtMaxKSeparation::ZtMaxKSeparation(const ZtVector& blackPoint, double totalInk, double blackThreshold)
    : ZtInkLimitSeparation(blackPoint, totalInk), mThreshold(blackThreshold) {}

ZtMaxKSeparation::~ZtMaxKSeparation() = default;

// The black is limited by u, which grows only half as fast as the smallest ink N, and is then
// rescaled so that it starts at the threshold. With s = 0.5, black point (50, 50, 50, 80) and N =
// 40, u = 20 gives black 40 at threshold 0, and (40 - 20) * 100 / 80 = 25 at threshold 20.
double ZtMaxKSeparation::CalcBlack(const ZtVector& cmy) const {
  const double s = GetBlackIntensity();
  const double T = mThreshold, N = std::min(cmy[0], std::min(cmy[1], cmy[2]));
  double k = 0;
  if (T < N && T < 100) {
    const double B = std::min(mBlackPoint[0], std::min(mBlackPoint[1], mBlackPoint[2]));
    const double u = (N / 2 + 50) - (100 - (0.2 * B + s * BlackPointK()));
    const double v = std::min(N, u);
    k = (v / s - T) * 100 / (100 - T);
  }
  return ClampBetween(k, 0, BlackPointK());
}

ZtMuchKSeparation::ZtMuchKSeparation(const ZtVector& blackPoint, double totalInk, double blackStart)
    : ZtInkLimitSeparation(blackPoint, totalInk), mBlackStart(blackStart) {}

ZtMuchKSeparation::~ZtMuchKSeparation() = default;

double ZtMuchKSeparation::CalcBlack(const ZtVector& cmy) const {
  const double s = GetBlackIntensity();
  const InkFractions f = FractionsOf(cmy);
  const double N = 100 * f.n, mid = 100 * f.m, Kbp = BlackPointK();
  // Black alone contributes s * k to each ink, so N / s is the most the smallest ink can hold; the
  // curves below only lower it.
  double k = N / s;
  // A strong middle ink brings the start forward: at 90 it is at most 19, and at 100 it is 0,
  // which selects the first branch.
  const double start = std::min(mBlackStart, 100 - 0.01 * mid * mid);
  if (start <= 0) {
    const double from = std::max(0.0, 2 * s * Kbp - 100);
    if (from < k) k = std::min(k, ZtSmoothCurve(from, from, 100 / s, Kbp, 1, 1, 0.5).x2y(k));
  } else if (start <= N) {
    k = std::min(k, ZtSmoothCurve(start, 0, 100, Kbp, 0, 1, 0.1).x2y(N));
  } else {
    k = 0;
  }
  return ClampBetween(k, 0, Kbp);
}

ZtPreferKSeparation::ZtPreferKSeparation(const ZtVector& blackPoint, double preferBlack, double totalInk)
    : ZtInkLimitSeparation(blackPoint, totalInk), mPreferBlack(preferBlack) {}

ZtPreferKSeparation::~ZtPreferKSeparation() = default;

double ZtPreferKSeparation::CalcBlack(const ZtVector& cmy) const {
  // The preferred black yields to what the colour needs and can hold, and the black point's limit
  // has the last word.
  return std::min(ClampBetween(mPreferBlack, MinK(cmy), MaxK(cmy)), BlackPointK());
}

// --- Learned black ------------------------------------------------------------------

ZtCustomSeparation::ZtCustomSeparation(const ZtVector& blackPoint, double totalInk)
    : ZtInkLimitSeparation(blackPoint, totalInk) {}

ZtCustomSeparation::~ZtCustomSeparation() = default;

// Until a table has been learned, this falls back to the scaled maximum black of the base
// strategy. A learned value is only an interpolation, so it is held within what the colour allows.
double ZtCustomSeparation::CalcBlack(const ZtVector& cmy) const {
  if (!mBlackGeneration) return MaxK(cmy) * BlackPointK() / 100;
  const double k = mBlackGeneration->Transform(ZtVector(3, CMY, cmy[0], cmy[1], cmy[2]))[0];
  return ClampBetween(k, 0, MaxK(cmy));
}

// Learns black as a function of CMY from sample CMYK columns. The samples go through this object's
// own CMYK2CMY, so the black point must be final before this runs; a later change would leave the
// table out of step.
void ZtCustomSeparation::InitBlackGeneration(const ZtMatrix& cmyk) {
  const int n = cmyk.Width();
  ZtMatrix grey(1, n, GRAY);
  ZtMatrix cmy(3, n, CMY);
  for (int j = 0; j < n; ++j) {
    const ZtVector column = cmyk.GetColVector(j);
    grey(0, j) = column[3];
    cmy.SetColVector(j, CMYK2CMY(ZtVector(4, CMYK, column[0], column[1], column[2], column[3])));
  }
  ZtSmartPtr<ZtTrafo> model;
  model.Set(ColorInterpolationTrafo(cmy, grey, 0, nullptr), true);
  // The interpolation model is sampled into a 17 x 17 x 17 table, so later lookups do not evaluate
  // the model. The smart pointer takes the table before Init, so it is released if Init throws.
  auto* table = new ZtColorLutTrafo(0);
  ZtSmartPtr<ZtTrafo> held;
  held.Set(table, true);
  ZtArray<int> grid(3);
  for (int i = 0; i < 3; ++i) grid[i] = 17;
  table->Init(model, grid, 0);
  mBlackGeneration = held;
}

// Takes over the black behaviour of an existing Lab-to-CMYK transform by running reference colours
// through it. The old table is dropped first, so a null transform leaves the fallback in
// CalcBlack.
void ZtCustomSeparation::Init(ZtTrafo* trafo, const ZtVector& blackPoint, double totalInk) {
  mBlackGeneration.Set(nullptr, false);
  if (!trafo) return;
  ZtStandardRGBTrafo srgb(RGB, Lab, 1);
  const ZtMatrix rgbLab = ZtColorConversionMatrix(Lab, srgb.TransformMatrix(ZtGetReference(5, nullptr), nullptr));
  const ZtMatrix device = trafo->TransformMatrix(MergeColVectors(rgbLab, ZtGetReference(24, nullptr)), nullptr);
  const ZtVector black = blackPoint.GetDim() < 4 ? trafo->Transform(BlackLab()) : blackPoint;
  // The limit is raised to the heaviest ink sum among the black point and the samples, so the clip
  // does not cut into colours the transform itself produces.
  double total = std::max(totalInk, black.Sum());
  for (int j = 0; j < device.Width(); ++j) total = std::max(total, device.GetColVector(j).Sum());
  SetBlackPoint(black, total);
  InitBlackGeneration(device);
}

// --- Factory ---------------------------------------------------------------------------

ZtColorSeparationBase* ZtColorSeparationBase::New(const char* name, const ZtVector& blackPoint, double p1,
                                                  double p2, double totalInk) {
  struct Gcr {
    const char* name;
    double amount;
    bool smooth;
  };
  // With start 0 and full width, amounts 3, 2, 1.5 and 1 turn grey 50 into 12.5, 25, about 35 and
  // 50 percent of the black point's black, unless MaxK is lower.
  static const Gcr kGcr[] = {{"UCR", 3, false},      {"GCR", 2, false},       {"GCR2", 1.5, false},
                             {"GCRMax", 1, false},   {"UCRSmooth", 3, true},  {"GCRSmooth", 2, true},
                             {"GCR2Smooth", 1.5, true}, {"GCRMaxSmooth", 1, true}, {"Auto", 2, true}};
  const char* n = name ? name : "";
  if (!*n || !std::strcmp(n, "InkLimit")) return new ZtInkLimitSeparation(blackPoint, totalInk);
  for (const Gcr& g : kGcr) {
    if (std::strcmp(n, g.name)) continue;
    if (g.smooth) return new ZtSmoothSeparation(blackPoint, g.amount, p1, p2, totalInk);
    return new ZtGCRSeparation(blackPoint, g.amount, p1, p2, totalInk);
  }
  if (!std::strcmp(n, "LinK")) return new ZtLinearKSeparation(blackPoint, p1, p2, totalInk);
  if (!std::strcmp(n, "PreferK")) return new ZtPreferKSeparation(blackPoint, p1, totalInk);
  if (!std::strcmp(n, "NoK")) return new ZtNoKSeparation(0, CMYK);
  // A total of 400 lies outside the range for which a clip is made, so totalInk has no effect
  // here.
  if (!std::strcmp(n, "MinK")) return new ZtMinKSeparation(blackPoint, 400);
  if (!std::strcmp(n, "MaxK")) return new ZtMaxKSeparation(blackPoint, totalInk, p1);
  if (!std::strcmp(n, "MuchK")) return new ZtMuchKSeparation(blackPoint, totalInk, p1);
  if (!std::strcmp(n, "FullUCR")) return new ZtFullUCRSeparation(0, CMYK);
  // Other names are read as a number whose sign selects the variant: "1.8" is plain GCR with
  // amount 1.8, "-1.8" the smooth one. Zero and NaN are rejected with ArgErr.
  const double amount = ZtString(n).atof();
  if (amount == 0 || std::isnan(amount)) ZT_THROW(ZtErr::ArgErr);
  if (amount > 0) return new ZtGCRSeparation(blackPoint, amount, p1, p2, totalInk);
  return new ZtSmoothSeparation(blackPoint, -amount, p1, p2, totalInk);
}
