#ifndef TESTS_SUPPORT_ZTMATHTESTKIT_H
#define TESTS_SUPPORT_ZTMATHTESTKIT_H

// Helpers of the vector and matrix tests: short ways to make values and to
// see their text form.

#include <initializer_list>
#include <string>

#include "ZtIO/ZtBuffer.h"
#include "ZtMath/ZtDoubleBuffer.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"
#include "support/ZtTestKit.h"

namespace zttest {

// The block behind values held in a pooled block (a vector of more than four
// values or a matrix), read through the block layout.
inline const ZtDoubleBuffer* BlockOf(const double* values) {
  return reinterpret_cast<const ZtDoubleBuffer*>(values) - 1;
}

// A vector of type 0 holding values.
inline ZtVector Vec(std::initializer_list<double> values) {
  ZtVector v(static_cast<int>(values.size()), 0);
  int i = 0;
  for (double x : values) v[i++] = x;
  return v;
}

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
