#ifndef TESTS_SUPPORT_ZTMATHTESTKIT_H
#define TESTS_SUPPORT_ZTMATHTESTKIT_H

// Vectors, matrices and transforms for tests of numeric code: literal
// builders, element-wise comparison with a tolerance, and a transform that
// counts its calls.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <initializer_list>
#include <utility>
#include <vector>

#include "ZtCore/ZtArray.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtMath/ZtDoubleBuffer.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtMath/ZtVector.h"
#include "support/ZtTestKit.h"

namespace zttest {

// The block behind values held in a pooled block (a vector of more than four
// values or a matrix), read through the block layout.
inline const ZtDoubleBuffer* BlockOf(const double* values) {
  return reinterpret_cast<const ZtDoubleBuffer*>(values) - 1;
}

// A vector of the given type holding values.
inline ZtVector Vec(std::initializer_list<double> values, unsigned long type = 0) {
  ZtVector v(static_cast<int>(values.size()), type);
  int i = 0;
  for (double x : values) v[i++] = x;
  return v;
}

// An int array holding values.
inline ZtArray<int> Ints(std::initializer_list<int> values) {
  ZtArray<int> a(static_cast<int>(values.size()));
  int i = 0;
  for (int x : values) a[i++] = x;
  return a;
}

// A rows x columns matrix from its elements, row by row.
inline ZtMatrix Mat(int rows, int columns, std::initializer_list<double> values, unsigned long type = 0) {
  ZtMatrix m(rows, columns, type);
  m.Fill(0);
  int i = 0;
  for (double x : values) {
    m(i / columns, i % columns) = x;
    ++i;
  }
  return m;
}

// A colour set as a list of colours, one per column of a matrix.
using ColumnList = std::vector<std::vector<double>>;

// A matrix of the type with one column per colour (all of one length).
inline ZtMatrix ColumnMatrix(unsigned long type, const ColumnList& columns) {
  const int rows = columns.empty() ? 0 : static_cast<int>(columns[0].size());
  ZtMatrix m(rows, static_cast<int>(columns.size()), type);
  for (size_t c = 0; c < columns.size(); ++c)
    for (int r = 0; r < rows; ++r) m(r, static_cast<int>(c)) = columns[c][r];
  return m;
}

// The columns of a matrix as a list of colours.
inline ColumnList ColumnsOf(const ZtMatrix& m) {
  ColumnList out(m.Width(), std::vector<double>(m.Height()));
  for (int c = 0; c < m.Width(); ++c)
    for (int r = 0; r < m.Height(); ++r) out[c][r] = m(r, c);
  return out;
}

// Equal dimensions and every value within tol.
inline ::testing::AssertionResult VectorNear(const ZtVector& actual, const ZtVector& expected, double tol) {
  if (actual.GetDim() != expected.GetDim())
    return ::testing::AssertionFailure()
           << "dimension " << actual.GetDim() << ", expected " << expected.GetDim();
  for (int i = 0; i < actual.GetDim(); ++i) {
    if (!(std::abs(actual[i] - expected[i]) <= tol))
      return ::testing::AssertionFailure() << "value " << i << " is " << actual[i] << ", expected "
                                           << expected[i] << " (tolerance " << tol << ")";
  }
  return ::testing::AssertionSuccess();
}

// The nearest column of each orthant (sector) around q, by a scan: bit i of
// a sector is set when the point lies strictly below q on axis i. Columns in
// sector order; the first of equally near columns stays.
inline std::vector<int> NearestPerOrthant(const ZtMatrix& points, const ZtVector& q) {
  const int d = points.Height();
  std::vector<int> best(1u << d, -1);
  std::vector<double> dist(1u << d, 0);
  for (int j = 0; j < points.Width(); ++j) {
    int sector = 0;
    double s = 0;
    for (int i = 0; i < d; ++i) {
      const double diff = points(i, j) - q[i];
      if (diff < 0) sector += 1 << i;
      s += diff * diff;
    }
    if (best[sector] < 0 || s < dist[sector]) {
      dist[sector] = s;
      best[sector] = j;
    }
  }
  std::vector<int> result;
  for (int j : best) {
    if (j >= 0) result.push_back(j);
  }
  return result;
}

// A transform given by a function, counting its Transform calls.
class CountingTrafo : public ZtTrafo {
 public:
  CountingTrafo(int srcDim, int dstDim, std::function<ZtVector(const ZtVector&)> f)
      : mSrcDim(srcDim), mDstDim(dstDim), mFunction(std::move(f)) {}

  int GetSrcDim() const override { return mSrcDim; }
  int GetDstDim(int) const override { return mDstDim; }
  ZtVector Transform(const ZtVector& v) override {
    ++calls;
    return mFunction(v);
  }

  int calls = 0;

 private:
  int mSrcDim;
  int mDstDim;
  std::function<ZtVector(const ZtVector&)> mFunction;
};

// The same with colour types: source type and destination type (answered
// for any argument of GetDstType).
class TypedTrafo : public CountingTrafo {
 public:
  TypedTrafo(unsigned long srcType, int srcDim, unsigned long dstType, int dstDim,
             std::function<ZtVector(const ZtVector&)> f)
      : CountingTrafo(srcDim, dstDim, std::move(f)), mSrcType(srcType), mDstType(dstType) {}

  unsigned long GetSrcType() const override { return mSrcType; }
  unsigned long GetDstType(unsigned long) const override { return mDstType; }

 private:
  unsigned long mSrcType;
  unsigned long mDstType;
};

// An n x n matrix of type 0 from its elements, row by row.
inline ZtMatrix Square(int n, std::initializer_list<double> values) {
  ZtMatrix m(n, n, 0);
  int i = 0;
  for (double x : values) {
    m(i / n, i % n) = x;
    ++i;
  }
  return m;
}

// The text block that Write gives for a vector or matrix.
template <class T>
std::string WrittenBlock(const T& value, const char* format = nullptr) {
  ZtBuffer buffer;
  value.Write(buffer, format);
  unsigned long size = 0;
  const char* bytes = buffer.GetBuffer(&size);
  return std::string(bytes ? bytes : "", size);
}

// A vector or matrix read from a text block.
template <class T>
T ReadBlock(const std::string& text) {
  ZtBuffer buffer(text.data(), text.size());
  T value;
  value.Read(buffer);
  return value;
}

}  // namespace zttest

#endif
