#ifndef TESTS_SUPPORT_ZTNANOFLANNCOLUMNS_H
#define TESTS_SUPPORT_ZTNANOFLANNCOLUMNS_H

// nanoflann over the columns of a matrix: the peer of our k-d tree searches.

#include <cstddef>
#include <nanoflann.hpp>

#include "ZtMath/ZtMatrix.h"

namespace zttest {

// The points of a matrix for nanoflann, one point per column.
struct NanoflannColumns {
  const ZtMatrix* m;
  size_t kdtree_get_point_count() const { return static_cast<size_t>(m->Width()); }
  double kdtree_get_pt(size_t index, size_t dim) const {
    return (*m)(static_cast<int>(dim), static_cast<int>(index));
  }
  template <class Box>
  bool kdtree_get_bbox(Box&) const {
    return false;
  }
};
using NanoflannTree =
    nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<double, NanoflannColumns>, NanoflannColumns>;

}  // namespace zttest

#endif
