/*
 * Minimises without derivatives through a series of line searches. Powell calls linmin for each
 * column of the direction matrix; linmin reduces the function to one variable, has mnbrak bracket
 * a minimum and brent narrow it, and moves the point there. After a sweep, Powell may trade the
 * direction of largest gain for the sweep's total displacement. ZtMinimizePowell supplies the
 * wrapped error function and the scaled axes.
 */
#include "ZtMath/ZtMinimizePowell.h"

#include <cmath>
#include <utility>

#include "ZtCore/ZtError.h"

namespace {

constexpr double kGold = 1.618034;
constexpr double kGrowLimit = 100.0;
constexpr double kTiny = 1e-20;
constexpr double kGoldSection = 0.381966;
constexpr double kZeps = 1e-10;
constexpr int kBrentIterations = 100;

// A sign of 0 counts as positive, so a nonzero magnitude never yields a zero step or divisor.
double WithSign(double magnitude, double sign) {
  return sign >= 0.0 ? std::fabs(magnitude) : -std::fabs(magnitude);
}

}  // namespace

double ZtMinimize2VectorFunc::f(const ZtVector& x) {
  if (!mErrorFunc) ZT_THROW(ZtErr::PtrInvalid);
  ZtVector params(x);
  ZtVector errors;
  return mErrorFunc->CalcError(errors, params);
}

double ZtLinMin1DFunc::f(double t) {
  return mFunc->f(*mBase + *mDirection * t);
}

void mnbrak(double* ax, double* bx, double* cx, double* fa, double* fb, double* fc, Zt1DFunc& f) {
  *fa = f.f(*ax);
  *fb = f.f(*bx);
  // Orders the points so that a to b runs downhill. The axis may then run backwards, which is why
  // the range tests below use signs of products.
  if (*fb > *fa) {
    std::swap(*ax, *bx);
    std::swap(*fa, *fb);
  }
  *cx = *bx + kGold * (*bx - *ax);
  *fc = f.f(*cx);
  while (*fb > *fc) {
    // Parabolic extrapolation through a, b, c.
    double r = (*bx - *ax) * (*fb - *fc);
    double q = (*bx - *cx) * (*fb - *fa);
    // For (t - 3)^2 from a = 0 and b = 1, c is 2.618 and u comes out as 3, the exact minimum.
    // kTiny keeps the divisor from being zero when the points lie on a line.
    double u = *bx - ((*bx - *cx) * q - (*bx - *ax) * r) /
                         (2.0 * WithSign(std::fmax(std::fabs(q - r), kTiny), q - r));
    // The farthest a parabolic step may reach: 100 times the distance from b to c, measured from
    // b.
    double ulim = *bx + kGrowLimit * (*cx - *bx);
    double fu;
    if ((*bx - u) * (u - *cx) > 0.0) {
      fu = f.f(u);
      // u is below both b and c, so b, u, c is the bracket.
      if (fu < *fc) {
        *ax = *bx;
        *bx = u;
        *fa = *fb;
        *fb = fu;
        return;
      }
      // u is above b, so a, b, u is the bracket.
      if (fu > *fb) {
        *cx = u;
        *fc = fu;
        return;
      }
      u = *cx + kGold * (*cx - *bx);
      fu = f.f(u);
    } else if ((*cx - u) * (u - ulim) > 0.0) {
      fu = f.f(u);
      // Still falling beyond c: the points shift once here and again at the end of the loop, after
      // another golden step.
      if (fu < *fc) {
        *bx = *cx;
        *cx = u;
        u = *cx + kGold * (*cx - *bx);
        *fb = *fc;
        *fc = fu;
        fu = f.f(u);
      }
    } else if ((u - ulim) * (ulim - *cx) >= 0.0) {
      u = ulim;
      fu = f.f(u);
    } else {
      u = *cx + kGold * (*cx - *bx);
      fu = f.f(u);
    }
    *ax = *bx;
    *bx = *cx;
    *cx = u;
    *fa = *fb;
    *fb = *fc;
    *fc = fu;
  }
}

double brent(double ax, double bx, double cx, Zt1DFunc& f, double tol, double* xmin) {
  double a = std::fmin(ax, cx), b = std::fmax(ax, cx);
  // x is the best point so far, w the second best and v the previous w; a and b enclose the
  // minimum. e remembers the step before last.
  double x = bx, w = bx, v = bx;
  double fx = f.f(x), fw = fx, fv = fx;
  double d = 0.0, e = 0.0;
  for (int iter = 0; iter < kBrentIterations; ++iter) {
    double xm = 0.5 * (a + b);
    double tol1 = tol * std::fabs(x) + kZeps;
    double tol2 = 2.0 * tol1;
    // True once both ends of the bracket lie within tol2 of x.
    if (std::fabs(x - xm) <= tol2 - 0.5 * (b - a)) {
      *xmin = x;
      return fx;
    }
    if (std::fabs(e) > tol1) {
      // Try a parabolic step through x, v and w.
      double r = (x - w) * (fx - fv);
      double q = (x - v) * (fx - fw);
      double p = (x - v) * q - (x - w) * r;
      q = 2.0 * (q - r);
      if (q > 0.0) p = -p;
      q = std::fabs(q);
      double previous = e;
      e = d;
      // The parabolic step is refused unless it is shorter than half the step before last and
      // lands inside the bracket; a golden section of the larger part replaces it.
      if (std::fabs(p) >= std::fabs(0.5 * q * previous) || p <= q * (a - x) || p >= q * (b - x)) {
        e = x >= xm ? a - x : b - x;
        d = kGoldSection * e;
      } else {
        d = p / q;
        double u = x + d;
        if (u - a < tol2 || b - u < tol2) d = WithSign(tol1, xm - x);
      }
    } else {
      e = x >= xm ? a - x : b - x;
      d = kGoldSection * e;
    }
    // Points closer to x than tol1 are not evaluated, as their difference would be mostly
    // rounding.
    double u = std::fabs(d) >= tol1 ? x + d : x + WithSign(tol1, d);
    double fu = f.f(u);
    if (fu <= fx) {
      if (u >= x)
        a = x;
      else
        b = x;
      v = w;
      w = x;
      x = u;
      fv = fw;
      fw = fx;
      fx = fu;
    } else {
      if (u < x)
        a = u;
      else
        b = u;
      if (fu <= fw || w == x) {
        v = w;
        w = u;
        fv = fw;
        fw = fu;
      } else if (fu <= fv || v == x || v == w) {
        v = u;
        fv = fu;
      }
    }
  }
  *xmin = x;
  ZT_THROW(ZtErr::NotFound);
}

void linmin(ZtVector& p, ZtVector& xi, double* fret, ZtVectorFunc& f) {
  ZtLinMin1DFunc line(&f, &p, &xi);
  double ax = 0.0, xx = 1.0, bx = 0.0, fa = 0.0, fx = 0.0, fb = 0.0, xmin = 0.0;
  mnbrak(&ax, &xx, &bx, &fa, &fx, &fb, line);
  *fret = brent(ax, xx, bx, line, 2e-4, &xmin);
  // line points at p and xi, so neither may change until brent has finished.
  xi *= xmin;
  p += xi;
}

int Powell(ZtVectorFunc& f, double ftol, int itmax, ZtVector& p, double* fret, ZtMatrix& xi) {
  const int n = p.GetDim();
  *fret = f.f(p);
  ZtVector pt(p);
  double fp = *fret;
  for (int iter = 0;; ++iter) {
    double del = 0.0;
    int ibig = 0;
    for (int i = 0; i < n; ++i) {
      ZtVector xit = xi.GetColVector(i);
      double fptt = *fret;
      linmin(p, xit, fret, f);
      if (std::fabs(fptt - *fret) > del) {
        del = std::fabs(fptt - *fret);
        ibig = i;
      }
    }
    // A relative test on the whole sweep: with ftol 0.001, a fall from 1.0 to 0.9995 ends the run,
    // since 0.001 is below 0.0019995.
    if (2.0 * std::fabs(fp - *fret) <= ftol * (std::fabs(fp) + std::fabs(*fret))) return iter;
    if (iter >= itmax - 1) return itmax;  // also ends a run with no iterations allowed
    // ptt lies as far beyond p as the sweep moved. It and xit need the old pt, so both are formed
    // before pt is overwritten.
    ZtVector ptt = p * 2.0 - pt;
    ZtVector xit = p - pt;
    pt = p;
    double fptt = f.f(ptt);
    if (fptt < fp) {
      double a = fp - *fret - del;
      double b = fp - fptt;
      double t = 2.0 * (fp - 2.0 * *fret + fptt) * a * a - del * b * b;
      // Negative when the sweep's direction is worth adopting: fp = 10, fret = 6, del = 2 and fptt
      // = 4 give 16 - 72 = -56.
      if (t < 0.0) {
        linmin(p, xit, fret, f);
        // The last column fills the gap and the new direction goes last. When ibig is already the
        // last column, this copy changes nothing.
        xi.SetColVector(ibig, xi.GetColVector(n - 1));
        xi.SetColVector(n - 1, xit);
      }
    }
    fp = *fret;
  }
}

double ZtMinimizePowell::Minimize(ZtVector& x) {
  const int n = x.GetDim();
  ZtMatrix directions(n, n, 0);
  directions.Unit();
  // mnbrak first steps from t = 0 to t = 1, so the length of a column is the first trial step.
  directions *= mMaxDelta;
  ZtMinimize2VectorFunc wrapper(mErrorFunc);
  // 0.001 is the relative change that ends the run; the error limit plays no part once the search
  // has begun.
  mIterations = Powell(wrapper, 0.001, mMaxIterations, x, &mError, directions);
  return mError;
}
