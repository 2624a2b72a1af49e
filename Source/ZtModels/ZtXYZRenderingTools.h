#ifndef ZTMODELS_ZTXYZRENDERINGTOOLS_H
#define ZTMODELS_ZTXYZRENDERINGTOOLS_H

#include <algorithm>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtIO/ZtProgress.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"
#include "ZtSystem/ZtSystem.h"

// The three values of a colour already converted to XYZ; another number of
// values (an untyped vector of four, say) throws "ZtDimMismatch".
inline void ZtGetXYZValues(const ZtVector& xyz, double* out) {
  if (xyz.GetDim() != 3) ZT_THROW(ZtErr::DimMismatch);
  for (int i = 0; i < 3; ++i) out[i] = xyz.Value(i);
}

// A colour already converted to XYZ mapped through map(double* xyz) on its
// three raw values; the result is typed XYZ.
template <class Map>
ZtVector ZtMapXYZColour(const ZtVector& xyz, Map&& map) {
  double v[3];
  ZtGetXYZValues(xyz, v);
  map(v);
  return ZtVector(3, ZtSpace::XYZ, v[0], v[1], v[2]);
}

// Whether a matrix holds plain XYZ colours (three rows, typed XYZ or untyped)
// that a rendering can map column by column on raw values.
inline bool ZtIsXYZColumns(const ZtMatrix& colours) {
  const unsigned long type = colours.GetType();
  return colours.Width() > 0 && colours.Height() == 3 && (type == ZtSpace::XYZ || type == 0) &&
         colours.Buffer();
}

// Maps every column of a plain XYZ matrix through map(double* xyz) into
// a new XYZ matrix, reporting progress every 200 ms or so, looked at after
// blocks of columns. The caller checks ZtIsXYZColumns first.
template <class Map>
ZtMatrix ZtMapXYZColumns(const ZtMatrix& colours, ZtProgress* progress, Map&& map) {
  constexpr unsigned long kProgressIntervalMs = 200;
  constexpr int kProgressBlock = 1 << 16;
  const int n = colours.Width();
  ZtMatrix result(3, n, ZtSpace::XYZ);
  // Rows of the row-major matrices: X, Y and Z of every column.
  const double* in[3] = {colours.Buffer(), colours.Buffer() + n, colours.Buffer() + 2L * n};
  double* out[3] = {&result.Value(0, 0), &result.Value(1, 0), &result.Value(2, 0)};
  unsigned long start = ZtSystem::TickCount();
  for (int first = 0; first < n; first += kProgressBlock) {
    if (progress && first > 0 && ZtSystem::TickCountSince(start) > kProgressIntervalMs) {
      progress->DoProgress(static_cast<double>(first) / (n - 1));
      start = ZtSystem::TickCount();
    }
    const int end = std::min(n, first + kProgressBlock);
    for (int i = first; i < end; ++i) {
      double xyz[3] = {in[0][i], in[1][i], in[2][i]};
      map(xyz);
      for (int r = 0; r < 3; ++r) out[r][i] = xyz[r];
    }
  }
  return result;
}

#endif
