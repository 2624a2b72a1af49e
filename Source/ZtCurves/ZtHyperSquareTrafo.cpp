#include "ZtCurves/ZtHyperSquareTrafo.h"

#include <cmath>
#include <vector>

#include "ZtCore/ZtError.h"

namespace {

constexpr int kMaxDim = ZtHyperSquareTrafo::kMaxDim;

void CheckWeightDim(int n) {
  if (n < 1 || n > kMaxDim) ZT_THROW(ZtErr::ArgErr);
}

// 2^n weights: on the stack for up to 8 coordinates, on the heap beyond.
class WeightBuffer {
 public:
  explicit WeightBuffer(int n) : mCount(1 << n) {
    if (mCount > kLocal) {
      mHeap.resize(static_cast<size_t>(mCount));
      mData = mHeap.data();
    }
  }
  double* Data() { return mData; }
  int Count() const { return mCount; }
  ZtVector ToVector() const { return ZtVector(mCount, 0, mData); }

 private:
  static constexpr int kLocal = 256;
  int mCount;
  double mLocal[kLocal];
  std::vector<double> mHeap;
  double* mData = mLocal;
};

void ClearWeights(double* w, int n) {
  const int count = 1 << n;
  for (int i = 0; i < count; ++i) w[i] = 0;
}

int CornerBit(int n, int coordinate) {
  return 1 << (n - 1 - coordinate);
}

// Multilinear weights in the subtractive form: w[i] - x * w[i], not
// (1 - x) * w[i], so that every caller gets the same rounding.
void Neugebauer(const double* v, int n, double* w) {
  double x = v[n - 1];
  w[0] = 1 - x;
  w[1] = x;
  int a = 2;
  for (int k = n - 2; k >= 0; --k) {
    x = v[k];
    for (int i = 0; i < a; ++i) {
      w[a + i] = x * w[i];
      w[i] = w[i] - x * w[i];
    }
    a *= 2;
  }
}

// Exchange sort of the coordinate numbers into descending values; equal
// values keep their order. With blackLast, coordinate 3 goes to the end.
void SortCoordinates(const double* v, int n, int* order, bool blackLast) {
  for (int i = 0; i < n; ++i) order[i] = i;
  for (int i = 0; i < n - 1; ++i) {
    for (int j = i + 1; j < n; ++j) {
      const bool larger = v[order[j]] > v[order[i]];
      const bool swap = blackLast ? (larger && order[j] != 3) || order[i] == 3 : larger;
      if (swap) {
        const int t = order[i];
        order[i] = order[j];
        order[j] = t;
      }
    }
  }
}

void Triangle(const double* v, int n, double* w) {
  int order[kMaxDim];
  SortCoordinates(v, n, order, false);
  ClearWeights(w, n);
  w[0] = 1 - v[order[0]];
  int c = 0;
  for (int k = 0; k < n - 1; ++k) {
    c |= CornerBit(n, order[k]);
    w[c] = v[order[k]] - v[order[k + 1]];
  }
  w[(1 << n) - 1] = v[order[n - 1]];
}

void TriangleLinearForBlack(const double* v, int n, double* w) {
  if (n <= 3) {
    Triangle(v, n, w);
    return;
  }
  int order[kMaxDim];
  SortCoordinates(v, n, order, true);
  ClearWeights(w, n);
  w[0] = 1 - v[order[0]];
  int c = 0;
  for (int k = 0; k < n - 2; ++k) {
    c |= CornerBit(n, order[k]);
    w[c] = v[order[k]] - v[order[k + 1]];
  }
  const int black = CornerBit(n, 3);
  const int count = 1 << n;
  w[count - 1 - black] = v[order[n - 2]];
  const double k = v[3];
  for (int t = 0; t < count; ++t) {
    if (t & black) continue;
    w[t + black] = k * w[t];
    w[t] = (1 - k) * w[t];
  }
}

void LinearToBorder(const double* v, int n, double* w) {
  double m = v[0];
  for (int k = 1; k < n; ++k) {
    if (v[k] > m) m = v[k];
  }
  if (!(m > 0)) {
    Triangle(v, n, w);
    return;
  }
  double u[kMaxDim] = {};
  for (int k = 0; k < n; ++k) u[k] = v[k] / m;
  Neugebauer(u, n, w);
  const int count = 1 << n;
  for (int i = 0; i < count; ++i) w[i] *= m;
  w[0] = 1 - m;
}

// Splits the weights held at the multiples of 2^(n - first) multilinearly
// along the coordinates first ... n - 1.
void SplitMultilinear(const double* v, int n, int first, double* w) {
  const int count = 1 << n;
  for (int k = first; k < n; ++k) {
    const int stride = 1 << (n - k);
    const int half = stride / 2;
    for (int c = 0; c < count; c += stride) {
      const double d = w[c];
      w[c + half] = v[k] * d;
      w[c] = d - v[k] * d;
    }
  }
}

void Pyramid(const double* v, int n, double* w) {
  ClearWeights(w, n);
  if (n < 3) {
    w[0] = 1;
    SplitMultilinear(v, n, 0, w);
    return;
  }
  double p[8];
  ZtHyperSquareTrafo::ZtCubePyramidInterpolationWeights(v[0], v[1], v[2], p);
  const int step = 1 << (n - 3);
  for (int c = 0; c < 8; ++c) w[c * step] = p[c];
  SplitMultilinear(v, n, 3, w);
}

void MethodWeights(int method, const double* v, int n, double* w) {
  switch (method) {
    case 0:
      Neugebauer(v, n, w);
      break;
    case 1:
      Triangle(v, n, w);
      break;
    case 2:
      TriangleLinearForBlack(v, n, w);
      break;
    case 3:
      LinearToBorder(v, n, w);
      break;
    case 4:
      Pyramid(v, n, w);
      break;
    default:
      ZT_THROW(ZtErr::UndefProc);
  }
}

void CheckMethod(int method) {
  if (method < 0 || method > 4) ZT_THROW(ZtErr::UndefProc);
}

ZtVector StaticWeights(int method, const ZtVector& v) {
  const int n = v.GetDim();
  CheckWeightDim(n);
  WeightBuffer w(n);
  MethodWeights(method, v.Buffer(), n, w.Data());
  return w.ToVector();
}

// The pyramid over one face of the cube with the centre as apex: x is the
// coordinate across the face, p and q the two along it (in coordinate
// order) with their offsets dp, dq from the centre; bx, bp, bq are their bits
// in the corner number. The point is projected from the apex onto the face,
// which takes the share h; the apex share t goes to corners 0 and 7.
void FacePyramid(double x, double p, double q, double dp, double dq, int bx, int bp, int bq, double* w) {
  const bool low = x < 0.5;
  const double h = low ? 1 - 2 * x : 2 * x - 1;
  if (h > 0) {
    p = dp / h + 0.5;
    q = dq / h + 0.5;
  }
  const double t = low ? (x + x) * 0.5 : (1 - x) * 2 * 0.5;
  const int base = low ? 0 : bx;
  w[base] = (1 - p) * (1 - q) * h;
  w[base | bq] = (1 - p) * q * h;
  w[base | bp] = p * (1 - q) * h;
  w[base | bp | bq] = p * q * h;
  w[0] += t;
  w[7] += t;
}

}  // namespace

void ZtHyperSquareTrafo::CalcMethodWeights(int method, const double* v, int n, double* w) {
  CheckMethod(method);
  CheckWeightDim(n);
  MethodWeights(method, v, n, w);
}

ZtVector ZtHyperSquareTrafo::NormVector2NeugebauerWeights(const ZtVector& v) {
  return StaticWeights(0, v);
}

ZtVector ZtHyperSquareTrafo::NormVector2TriangleWeights(const ZtVector& v) {
  return StaticWeights(1, v);
}

ZtVector ZtHyperSquareTrafo::NormVector2TriangleLinearForBlackWeights(const ZtVector& v) {
  return StaticWeights(2, v);
}

ZtVector ZtHyperSquareTrafo::NormVector2LinearToBorder(const ZtVector& v) {
  return StaticWeights(3, v);
}

ZtVector ZtHyperSquareTrafo::NormVector2PyramidWeights(const ZtVector& v) {
  return StaticWeights(4, v);
}

ZtVector ZtHyperSquareTrafo::CalcWeights(const ZtVector& v) {
  CheckMethod(mMethod);
  return StaticWeights(mMethod, v);
}

ZtMatrix ZtHyperSquareTrafo::GetVectorSet(const ZtVector& v) const {
  const int n = v.GetDim();
  CheckWeightDim(n);
  const int count = 1 << n;
  const ZtVector first = GetVector(0);
  ZtMatrix m(first.GetDim(), count, first.GetType());
  m.SetColVector(0, first);
  for (int c = 1; c < count; ++c) m.SetColVector(c, GetVector(c));
  return m;
}

ZtVector ZtHyperSquareTrafo::Transform(const ZtVector& v) {
  CheckMethod(mMethod);
  const int n = v.GetDim();
  CheckWeightDim(n);
  WeightBuffer buffer(n);
  double* w = buffer.Data();
  MethodWeights(mMethod, v.Buffer(), n, w);
  const int count = buffer.Count();
  // Method 0 weights every corner, as the product of the whole corner set
  // with the weights would; the others skip corners of weight 0 (a NaN
  // weight is not 0).
  const bool all = mMethod == 0;
  ZtVector result = GetVector(0) * w[0];
  for (int c = 1; c < count; ++c) {
    if (all || w[c] != 0) result += GetVector(c) * w[c];
  }
  return result;
}

void ZtHyperSquareTrafo::ZtCubePyramidInterpolationWeights(double a, double b, double c, double* w) {
  const double d = a - 0.5;
  const double e = b - 0.5;
  const double f = c - 0.5;
  for (int i = 0; i < 8; ++i) w[i] = 0;
  // The base face lies across the coordinate farthest from the centre; ties
  // go to b before a and to c before both.
  if (std::fabs(d) > std::fabs(e) && std::fabs(d) > std::fabs(f)) {
    FacePyramid(a, b, c, e, f, 4, 2, 1, w);
  } else if (std::fabs(e) > std::fabs(f)) {
    FacePyramid(b, a, c, d, f, 2, 4, 1, w);
  } else {
    FacePyramid(c, a, b, d, e, 1, 4, 2, w);
  }
}

void ZtHyperSquareTrafo::ZtPyramidInterpolationWeights(double a, double b, double c, double* w) {
  const double d = 1 - 2 * c;
  if (d > 0) {
    a = (a - 0.5) / d + 0.5;
    b = (b - 0.5) / d + 0.5;
  }
  w[0] = (1 - a) * (1 - b) * d;
  w[1] = (1 - a) * b * d;
  w[2] = a * (1 - b) * d;
  w[3] = a * b * d;
  w[4] = c + c;
}

ZtMatrix ZtHyperSquareTrafo2::GetVectorSet(const ZtVector&) const {
  return mCorners;
}

ZtVector ZtHyperSquareTrafo2::GetVector(int corner) const {
  return mCorners.GetColVector(corner);
}
