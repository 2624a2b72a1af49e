/*
 * Measures how far transforms lie from a target, from given data or from each other, and samples
 * their shape. The comparisons gather one distance per column and restart the statistic with them;
 * the random and path versions only build the points and leave the rest to Compare. The curve and
 * Jacobian functions probe a single transform. The error function needs its transform set before
 * the first evaluation.
 */
#include "ZtMath/ZtTrafoTools.h"

#include <climits>
#include <cstdlib>

#include "ZtCore/ZtError.h"
#include "ZtMath/ZtStatistic.h"

namespace {

// Position i of n evenly spaced points; a single point sits at the start.
double PathPosition(int i, int n) {
  // Both ends are included: n = 5 gives 0, 0.25, 0.5, 0.75 and 1.
  return n > 1 ? static_cast<double>(i) / (n - 1) : 0.0;
}

}  // namespace

ZtTrafoErrorFunc::~ZtTrafoErrorFunc() {
  mTarget = ZtVector();
  mTrafo = nullptr;
}

double ZtTrafoErrorFunc::CalcError(ZtVector& err, ZtVector& x) const {
  if (!static_cast<ZtTrafo*>(mTrafo)) ZT_THROW(ZtErr::PtrInvalid);
  err = mTarget - static_cast<ZtTrafo*>(mTrafo)->Transform(x);
  return err.Length(-1, -1);
}

void ZtTrafoErrorFunc::SetTrafo(ZtTrafo* trafo, bool adopt) {
  ZtStoreCounted<ZtTrafo>(mTrafo, trafo, adopt);
}

void ZtTrafoErrorFunc::SetTarget(const ZtVector& target) {
  mTarget = target;
}

void ZtTrafoTools::CompareData(ZtTrafo& trafo, const ZtMatrix& src, const ZtMatrix& dst, ZtStatistic& stat) {
  ZtVector errors(src.Width(), 0);
  // src sets the number of comparisons, so dst needs at least as many columns.
  for (int i = 0; i < src.Width(); ++i) {
    errors[i] = trafo.Transform(src.GetColVector(i)).Distance(dst.GetColVector(i));
  }
  ZtErrorStatistic(errors, stat);
}

void ZtTrafoTools::Compare(ZtTrafo& t1, ZtTrafo& t2, const ZtMatrix& src, ZtStatistic& stat) {
  ZtVector errors(src.Width(), 0);
  for (int i = 0; i < src.Width(); ++i) {
    ZtVector column = src.GetColVector(i);
    errors[i] = t1.Transform(column).Distance(t2.Transform(column));
  }
  ZtErrorStatistic(errors, stat);
}

void ZtTrafoTools::CompareRandom(ZtTrafo& t1, ZtTrafo& t2, ZtVector& lo, ZtVector& hi, unsigned long n,
                                 ZtStatistic& stat) {
  // The matrix width is an int, so n must fit one before the casts below.
  if (n > static_cast<unsigned long>(INT_MAX)) ZT_THROW_MSG(ZtErr::ArgErr, "too many points");
  // Every point has the input dimension of t1, in a matrix of lo's height.
  const int dim = t1.GetSrcDim();
  if (dim != lo.GetDim()) ZT_THROW(ZtErr::IndexError);
  ZtMatrix points(lo.GetDim(), static_cast<int>(n), lo.GetType());
  for (int c = 0; c < static_cast<int>(n); ++c) {
    for (int k = 0; k < dim; ++k) {
      double r = rand() / 2147483647.0;
      // Each component draws its own r, which spreads the points over the box and not just its
      // diagonal. With lo 10, hi 20 and r 0.25 the component is 12.5.
      points(k, c) = r * hi[k] + (1.0 - r) * lo[k];
    }
  }
  Compare(t1, t2, points, stat);
}

void ZtTrafoTools::ComparePath(ZtTrafo& t1, ZtTrafo& t2, ZtVector& a, ZtVector& b, int n, ZtStatistic& stat) {
  ZtMatrix points(a.GetDim(), n > 0 ? n : 0, a.GetType());
  for (int i = 0; i < n; ++i) {
    double s = PathPosition(i, n);
    points.SetColVector(i, b * s + a * (1.0 - s));
  }
  Compare(t1, t2, points, stat);
}

ZtVector ZtTrafoTools::CalcTrafoCurve(ZtTrafo& trafo, const ZtVector& a, const ZtVector& b, int n) {
  ZtVector ya = trafo.Transform(a);
  ZtVector yb = trafo.Transform(b);
  ZtVector curve(n > 0 ? n : 0, 0);
  if (n > 0) curve.Fill(0.0, -1, -1);
  for (int i = 0; i < n; ++i) {
    double s = PathPosition(i, n);
    ZtVector y = trafo.Transform(b * s + a * (1.0 - s));
    double da = y.Distance(ya);
    double db = y.Distance(yb);
    // Distances 1 and 3 give 0.25. Where both are 0 the position is undefined and the filled-in 0
    // stays.
    if (da + db > 0) curve[i] = da / (da + db);
  }
  return curve;
}

ZtMatrix ZtTrafoTools::CalcJakobiMatrix(ZtTrafo& trafo, double h, const ZtVector& v) {
  ZtVector y0 = trafo.Transform(v);
  const int inputs = trafo.GetSrcDim();
  ZtMatrix jacobian(y0.GetDim(), inputs, 0);
  for (int i = 0; i < inputs; ++i) {
    ZtVector w(v);
    // With h = 0.01, a component of 0.995 is probed at 0.985, so the step does not carry it past
    // 1. Dividing by the signed step keeps the derivative's sign right.
    double step = v[i] > 1.0 - h ? -h : h;
    w[i] += step;
    jacobian.SetColVector(i, (trafo.Transform(w) - y0) / step);
  }
  return jacobian;
}
