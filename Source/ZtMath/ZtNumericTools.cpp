/*
 * Stateless helpers for geometry, coordinate changes, polynomial roots, grid indexing and integer
 * arithmetic. The cubic solver takes its roots from a trigonometric form when all are real;
 * otherwise it finds one and leaves the remaining factor to the quadratic solver. The grid
 * functions read an index as a number whose last digit varies fastest, and the vector forms scale
 * each digit to the range 0 to 1.
 */
#include "ZtMath/ZtNumericTools.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "ZtCore/ZtError.h"

ZtVector ProjectionOnLine(const ZtVector& p0, const ZtVector& p1, const ZtVector& q) {
  ZtVector d = p1 - p0;
  double dd = d * d;
  // t is not clamped, so the result may lie outside the segment from p0 to p1. Coinciding points
  // answer p0.
  double t = dd > 0.0 ? ((q - p0) * d) / dd : 0.0;
  return p0 + d * t;
}

// Crosses v with each axis and keeps the longest product, which avoids an axis nearly parallel to
// v. (0, 0, 2) gives (0, 2, 0): the x axis wins the tie by coming first. The result is not
// normalised, and a zero v gives a zero vector.
ZtVector ZtFindPerpendicularVector3D(const ZtVector& v) {
  ZtVector best;
  double bestLength = -1.0;
  for (int axis = 0; axis < 3; ++axis) {
    ZtVector e(3, 0, 0.0, 0.0, 0.0);
    e[axis] = 1.0;
    ZtVector cross = CrossProduct(v, e);
    double length = cross.LengthSqr(-1, -1);
    if (length > bestLength) {
      bestLength = length;
      best = cross;
    }
  }
  return best;
}

bool ZtInsideHyperRect(const ZtVector& v, const ZtVector& lower, const ZtVector& upper) {
  for (int i = 0; i < v.GetDim(); ++i) {
    if (v[i] < lower[i] || v[i] > upper[i]) return false;
  }
  return true;
}

// One factor scales all components, so the direction is kept: (4, 1) with limits (2, 2) and
// factors 0.1 to 1 becomes (2, 0.5). minFactor takes precedence over the limits, and a missing or
// non-positive limit selects it outright.
ZtVector ScaleToLimits(const ZtVector& v, const ZtVector& limits, double minFactor, double maxFactor) {
  double f = maxFactor;
  if (limits.GetDim() < 1 || limits.Min(-1, -1) <= 0.0) {
    f = minFactor;
  } else {
    for (int i = 0; i < v.GetDim(); ++i) {
      if (v[i] > limits[i]) f = std::min(f, limits[i] / v[i]);
    }
    f = std::max(f, minFactor);
  }
  return v * f;
}

int Ztccw(double x1, double y1, double x2, double y2, double x3, double y3) {
  double dx1 = x2 - x1, dy1 = y2 - y1;
  double dx2 = x3 - x1, dy2 = y3 - y1;
  if (dx1 * dy2 > dy1 * dx2) return 1;
  if (dx1 * dy2 < dy1 * dx2) return -1;
  // The three points are collinear from here on: -1 when the third lies behind the first, 1 when
  // it lies beyond the second, 0 when it is on the segment between them.
  if (dx1 * dx2 < 0 || dy1 * dy2 < 0) return -1;
  if (dx1 * dx1 + dy1 * dy1 < dx2 * dx2 + dy2 * dy2) return 1;
  return 0;
}

void Polar2Cartesian(double r, double phi, double& x, double& y) {
  x = r * std::cos(phi);
  y = r * std::sin(phi);
}

void Cartesian2Polar(double x, double y, double& r, double& phi) {
  r = std::sqrt(x * x + y * y);
  phi = std::atan2(y, x);
}

void Sphere2Cartesian(double r, double phi, double theta, double& x, double& y, double& z) {
  x = r * std::cos(phi) * std::sin(theta);
  y = r * std::sin(phi) * std::sin(theta);
  z = r * std::cos(theta);
}

void Cartesian2Sphere(double x, double y, double z, double& r, double& phi, double& theta) {
  r = std::sqrt(x * x + y * y + z * z);
  phi = std::atan2(y, x);
  // At the origin the angle is undefined and z / r would be 0 / 0; 0 is answered instead.
  theta = r > 0.0 ? std::acos(z / r) : 0.0;
}

namespace {

void Store(double* out, double value) {
  if (out) *out = value;
}

}  // namespace

int ZtSolveQuadraticEquation(double a, double b, double c, double* x1, double* x2) {
  if (a != 0.0) {
    // With b not negative, b and the square root add without cancellation. For x^2 - 3x + 2 the
    // signs flip to -1, 3, -2, q is -2, and the roots are 2 and 1.
    if (b < 0.0) {
      a = -a;
      b = -b;
      c = -c;
    }
    double disc = b * b - 4.0 * a * c;
    if (disc >= 0.0) {
      double q = -0.5 * (b + std::sqrt(disc));
      Store(x1, q / a);
      // q is 0 only when b and c are: then both roots are 0.
      Store(x2, q != 0.0 ? c / q : 0.0);
      return disc == 0.0 ? 1 : 2;
    }
    // Without real roots the outputs receive the real and imaginary parts of the complex pair, so
    // the count must be checked before they are used as roots.
    Store(x1, -b / (2.0 * a));
    Store(x2, std::sqrt(-disc) / (2.0 * a));
    return 0;
  }
  if (b != 0.0) {
    Store(x1, -c / b);
    Store(x2, -c / b);
    return 1;
  }
  // A nonzero constant has no root and leaves the outputs untouched; the all-zero equation reports
  // the single root 0.
  if (c != 0.0) return 0;
  Store(x1, 0.0);
  Store(x2, 0.0);
  return 1;
}

int ZtSolveCubicEquation(double a, double b, double c, double d, double* x1, double* x2, double* x3) {
  if (a == 0.0) return ZtSolveQuadraticEquation(b, c, d, x1, x2);
  if (d == 0.0) {
    Store(x1, 0.0);
    // x factors out, and its root 0 is counted on top of the quadratic's: x^3 - x answers 3.
    return 1 + ZtSolveQuadraticEquation(a, b, c, x2, x3);
  }
  const double a1 = b / a, a2 = c / a, a3 = d / a;
  const double q = (a1 * a1 - 3.0 * a2) / 9.0;
  const double r = (2.0 * a1 * a1 * a1 - 9.0 * a1 * a2 + 27.0 * a3) / 54.0;
  // All roots are real here. x^3 - 6x^2 + 11x - 6 has q = 1/3 and r = 0, so theta is a quarter
  // turn and the roots come out as 1, 3, 2. h = 0 is the triple root, counted once.
  if (q * q * q - r * r >= 0.0) {
    const double s = std::sqrt(q);
    const double h = s * s * s;
    const double theta = h != 0.0 ? std::acos(std::clamp(r / h, -1.0, 1.0)) : 0.0;
    Store(x1, -2.0 * s * std::cos(theta / 3.0) - a1 / 3.0);
    Store(x2, -2.0 * s * std::cos((theta + 6.283185307179586) / 3.0) - a1 / 3.0);
    Store(x3, -2.0 * s * std::cos((theta + 12.566370614359172) / 3.0) - a1 / 3.0);
    return h == 0.0 ? 1 : 3;
  }
  const double w = std::pow(std::fabs(r) + std::sqrt(r * r - q * q * q), 0.3333333333333333);
  const double root = (r >= 0.0 ? -(q / w + w) : (q / w + w)) - a1 / 3.0;
  Store(x1, root);
  // Dividing out the root leaves this quadratic. If it has no real roots, x2 and x3 hold the real
  // and imaginary parts and the answer is 1.
  return 1 + ZtSolveQuadraticEquation(1.0, a1 + root, a2 + root * (a1 + root), x2, x3);
}

namespace {

// Grid axes with fewer points than a computation divides by would divide by
// zero (a crash for integers, NaN for doubles).
void CheckSteps(long steps, long least) {
  if (steps < least) ZT_THROW_MSG(ZtErr::ArgErr, "too few points on a grid axis");
}

void CheckSizes(const ZtArray<int>& sizes, int least) {
  for (int i = 0; i < sizes.GetCount(); ++i) CheckSteps(sizes[i], least);
}

void CheckDigits(const ZtArray<int>& sizes, const ZtArray<int>& digits) {
  if (digits.GetCount() < sizes.GetCount()) ZT_THROW(ZtErr::IndexError);
}

}  // namespace

// Answers whether index fits in n digits of base steps. With n = 2 and steps = 3, index 5 gives
// digits 1, 2 and true; index 9 gives 0, 0 and false.
bool ZtGetGridIndex(int* digits, long index, long n, long steps) {
  if (index < 0) return false;
  if (n > 0) CheckSteps(steps, 1);
  for (long i = n - 1; i >= 0; --i) {
    // Without digits to write, the answer is known once nothing is left.
    if (!digits && index == 0) break;
    if (digits) digits[i] = static_cast<int>(index % steps);
    index /= steps;
  }
  return index == 0;
}

ZtVector ZtGetGridVector(long index, long n, long steps) {
  ZtVector v(static_cast<int>(n), 0);
  if (n < 1) return v;
  CheckSteps(steps, 2);
  // The digits of ZtGetGridIndex (all 0 for a negative index), written
  // straight into the vector: this runs once per grid point of every table
  // filled, and a digit array per call cost more than the digits.
  if (index < 0) index = 0;
  // The highest digit maps to exactly 1.0, which is why at least 2 steps are required: index 5
  // with n = 2 and steps = 3 gives (0.5, 1.0).
  const double last = static_cast<double>(steps - 1);
  for (long i = n - 1; i >= 0; --i) {
    v.Value(static_cast<int>(i)) = static_cast<double>(index % steps) / last;
    index /= steps;
  }
  return v;
}

int ZtCalcGridIndex(const ZtArray<int>& sizes, const ZtArray<int>& digits) {
  CheckDigits(sizes, digits);
  // 32-bit arithmetic that wraps instead of overflowing.
  uint32_t index = 0;
  // The first axis is the most significant: sizes (2, 3) with digits (1, 2) give 1 * 3 + 2 = 5.
  // ZtCalcGridIndexVector reverses this.
  for (int i = 0; i < sizes.GetCount(); ++i)
    index = index * static_cast<uint32_t>(sizes[i]) + static_cast<uint32_t>(digits[i]);
  return static_cast<int>(index);
}

void ZtCalcGridIndexVector(int index, const ZtArray<int>& sizes, ZtArray<int>& digits) {
  CheckDigits(sizes, digits);
  CheckSizes(sizes, 1);
  // Once the place value passes the 32-bit range every further digit of a
  // 32-bit index is 0; it stops growing there, so it never wraps to 0.
  int64_t place = 1;
  for (int i = sizes.GetCount() - 1; i >= 0; --i) {
    digits[i] = static_cast<int>((index / place) % sizes[i]);
    if (place <= INT32_MAX) place *= sizes[i];
  }
}

ZtVector ZtCalcGridVector(int index, const ZtArray<int>& sizes) {
  CheckSizes(sizes, 2);
  ZtArray<int> digits(sizes.GetCount());
  ZtCalcGridIndexVector(index, sizes, digits);
  ZtVector v(sizes.GetCount(), 0);
  for (int i = 0; i < sizes.GetCount(); ++i) v[i] = digits[i] / static_cast<double>(sizes[i] - 1);
  return v;
}

int ZtBinomialCoefficient(int n, int k) {
  if (n > 30) ZT_THROW(ZtErr::UndefProc);
  if (n == 0 || k == 0 || k == n) return 1;
  if (n < k || k < 0) return 0;
  // Multiplying before dividing keeps every partial result an exact binomial
  // coefficient; 64 bits hold the largest product for n <= 30.
  k = std::min(k, n - k);
  int64_t result = 1;
  // For n = 5 and k = 3, k becomes 2 and the result runs 4, then 4 * 5 / 2 = 10.
  for (int i = 1; i <= k; ++i) result = result * (n - k + i) / i;
  return static_cast<int>(result);
}

// The term C(n, i) * x^i * (1 - x)^(n - i). n above 30 fails in the binomial coefficient.
double ZtBernsteinPolynom(int n, int i, double x) {
  double left = i < 1 ? 1.0 : std::pow(x, i);
  double right = i >= n ? 1.0 : std::pow(1.0 - x, n - i);
  return ZtBinomialCoefficient(n, i) * left * right;
}

void Long2Factors(long x, int& count, int capacity, long* factors) {
  count = 0;
  if (!factors) return;
  int32_t value32 = static_cast<int32_t>(x);
  // Only the low 32 bits count and the sign is dropped; 64 bits hold the negation of the smallest
  // 32-bit value.
  int64_t rest = value32 < 0 ? -static_cast<int64_t>(value32) : value32;
  // The bound stays that of the full number, since at most one prime factor can exceed its square
  // root; the remainder after the loop is that factor. 12 gives 2, 2, 3, while 1 gives none and 0
  // gives the single factor 0.
  const int64_t limit = static_cast<int64_t>(std::sqrt(static_cast<double>(rest)));
  for (int64_t divisor = 2; divisor <= limit; ++divisor) {
    while (rest % divisor == 0 && rest != 0) {
      if (count >= capacity) ZT_THROW(ZtErr::BufferTooSmall);
      factors[count++] = static_cast<long>(divisor);
      rest /= divisor;
    }
  }
  if (rest != 1) {
    if (count >= capacity) ZT_THROW(ZtErr::BufferTooSmall);
    factors[count++] = static_cast<long>(rest);
  }
}

long ZtCheckSum(long value, long base) {
  if (base < 2 || value == 0) return 0;
  long sum = 0;
  while (value != 0) {
    // The remainder takes the sign of value, so a negative number yields a negative digit sum.
    sum += value % base;
    value /= base;
  }
  return sum;
}

// Repeats the digit sum until one digit is left: 1234 in base 10 goes to 10, then 1. It terminates
// because the digit sum of a value of at least base is smaller than the value. Negative values are
// returned unchanged.
long ZtRepeatedCheckSum(long value, long base) {
  if (base < 2) return 0;
  while (value >= base) value = ZtCheckSum(value, base);
  return value;
}
