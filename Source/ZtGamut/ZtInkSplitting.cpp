/*
 * Builds a transform chain that spreads source inks over an equal or larger number of destination
 * inks and shapes them with curves. Init lays out the channel matrix and gives the curve set the
 * same ink type, the copy and curve methods fill both in, and GetTrafo strings them into a new
 * chain. Init replaces the matrix, so channel copies have to follow it.
 */
#include "ZtGamut/ZtInkSplitting.h"

#include <cmath>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtMath/ZtMatrixTrafo.h"
#include "ZtMath/ZtTrafoList.h"
#include "ZtModels/ZtTrafoToLinearization.h"

namespace {

constexpr int kCurveSamples = 256;

// The two curves of a split pair, or false when a sample would not be a
// finite number or the second ink's denominator 1 - d A reaches 0 (then the
// curve runs off to infinity or flips its sign there).
bool SplitCurves(double p1, double p2, double p3, double p4, ZtVector& first, ZtVector& second) {
  // With P = p3 / 100 and Q = p4 / 100, a solves a² - 4Pa + 4PQ = 0, which puts the maximum of A =
  // ax + qx² at P while A(1) = Q. For p3 = 50 and p4 = 0, a = 2 and q = -2, so A peaks at 0.5 for
  // x = 0.5.
  const double a = 0.02 * p3 + std::sqrt(0.0004 * p3 * p3 + (-0.0004 * p3) * p4);
  const double q = 0.01 * p4 - a;
  const double c = 0.01 * p2;
  // Makes x - dA vanish at x = p1 / 100: with a = 2, q = -2 and p1 = 30, d = 1 / 1.4 and A(0.3) =
  // 0.42, so dA = 0.3. At x = 1 numerator and rest are equal and B is c.
  const double d = 1 / (0.01 * q * p1 + a);
  first = ZtVector(kCurveSamples, 0);
  second = ZtVector(kCurveSamples, 0);
  for (int k = 0; k < kCurveSamples; ++k) {
    const double x = k / double(kCurveSamples - 1);
    const double A = a * x + q * x * x;
    const double rest = 1 - d * A;
    const double B = c * (x - d * A) / rest;
    if (!(rest > 0) || !std::isfinite(A) || !std::isfinite(B)) return false;
    first[k] = A;
    second[k] = B;
  }
  return true;
}

}  // namespace

ZtInkSplitting::ZtInkSplitting() : mCurves(ZtSpace::CMYK) {
  Init(0, 0);
}

ZtInkSplitting::~ZtInkSplitting() = default;

void ZtInkSplitting::Init(int n, int m) {
  const unsigned long type = ZtColorType::Dim2InkSpace(m);
  if (m < n || n < 0) ZT_THROW(ZtErr::ArgErr);
  ZtMatrix matrix(m, n, type);
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < n; ++i) matrix(j, i) = i == j ? 1.0 : 0.0;
  mMatrix = matrix;
  mCurves.SetType(type);
}

void ZtInkSplitting::CopyChannel(int i, int j) {
  mMatrix(j, i) = 1;
}

void ZtInkSplitting::CalcCurves(int i, int j, double p1, double p2, double p3, double p4) {
  for (double p : {p1, p2, p3, p4})
    if (!(p >= 0 && p <= 100)) ZT_THROW(ZtErr::ArgErr);
  // Both channels are looked up before either curve changes.
  ZtCurveLinearization& firstCurve = mCurves.GetCurve(i);
  ZtCurveLinearization& secondCurve = mCurves.GetCurve(j);
  ZtVector first, second;
  if (!SplitCurves(p1, p2, p3, p4, first, second)) ZT_THROW(ZtErr::ArgErr);
  firstCurve.SetInterpolationCurve(first);
  secondCurve.SetInterpolationCurve(second);
}

void ZtInkSplitting::CalcAllCurves(ZtTrafo& t) {
  if (t.GetSrcType() != mMatrix.GetType()) ZT_THROW(ZtErr::ArgErr);
  ZtTrafoToLinearization(mCurves, t);
}

// The matrix has to precede the curves, because it turns n channels into m and the curves are
// numbered by destination channel.
ZtTrafoList* ZtInkSplitting::GetTrafo() const {
  const unsigned long srcType = ZtColorType::Dim2InkSpace(mMatrix.Width());
  auto* chain = new ZtTrafoList;
  chain->AddBack(new ZtDefaultColorTrafo(srcType, srcType), true);
  chain->AddBack(new ZtMatrixTrafo(mMatrix), true);
  chain->AddBack(new ZtColorLinearization(mCurves), true);
  chain->AddBack(new ZtSetDimTypeTrafo(mMatrix.Height(), mMatrix.GetType()), true);
  return chain;
}
