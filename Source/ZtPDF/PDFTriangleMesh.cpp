#include "ZtPDF/PDFTriangleMesh.h"

#include <cmath>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtMath/ZtTrafo.h"

namespace PDFShadingTools {

namespace {

PDFShadingVertex Midpoint(const PDFShadingVertex& a, const PDFShadingVertex& b) {
  PDFShadingVertex m;
  m.x = (a.x + b.x) / 2;
  m.y = (a.y + b.y) / 2;
  m.color = (a.color + b.color) / 2;
  return m;
}

// Walks the triangles of a Type 4 mesh in data order, calling visit on each
// (a flag other than 0, 1, 2 is passed over and the current triangle is
// visited again).
template <class Visit>
void WalkType4(const ZtList<PDFShadingVertex>& vertices, Visit visit) {
  const int count = vertices.GetCount();
  if (count < 3) return;
  int a = 0, b = 1, c = 2;
  int next = 3;
  for (;;) {
    visit(vertices[a], vertices[b], vertices[c]);
    if (next >= count) return;
    switch (vertices[next].flag) {
      case 0:
        if (next + 2 >= count) return;
        a = next;
        b = next + 1;
        c = next + 2;
        next += 3;
        break;
      case 1:
        a = b;
        b = c;
        c = next++;
        break;
      case 2:
        b = c;
        c = next++;
        break;
      default:
        ++next;
        break;
    }
  }
}

// The vertex of row r, column i of a lattice.
const PDFShadingVertex& At(const ZtList<PDFShadingVertex>& vertices, int perRow, int r, int i) {
  return vertices[r * perRow + i];
}

}  // namespace

double EdgeDE(const PDFShadingVertex& a, const PDFShadingVertex& b, ZtTrafo* trafo) {
  ZtDefaultColorTrafo toLab(ZtSpace::Lab, ZtSpace::Lab);
  // A colour without a colour type is taken for CIELAB already.
  auto lab = [&toLab](const ZtVector& c) { return c.GetType() == 0 ? c : toLab.Transform(c); };
  const ZtVector la = lab(trafo->Transform(a.color));
  const ZtVector lb = lab(trafo->Transform(b.color));
  const ZtVector lm = lab(trafo->Transform((a.color + b.color) / 2));
  return lm.DistanceSqr((la + lb) / 2);
}

double CalcMaxDEType4(ZtList<PDFShadingVertex>& vertices, ZtTrafo* trafo) {
  double m = 0;
  WalkType4(vertices, [&](const PDFShadingVertex& va, const PDFShadingVertex& vb, const PDFShadingVertex& vc) {
    for (const double e : {EdgeDE(va, vb, trafo), EdgeDE(vb, vc, trafo), EdgeDE(vc, va, trafo)}) {
      if (e > m) m = e;
    }
  });
  return std::sqrt(m);
}

double CalcMaxDEType5(ZtList<PDFShadingVertex>& vertices, int& verticesPerRow, ZtTrafo* trafo) {
  const int n = verticesPerRow;
  if (n < 1) ZT_THROW(ZtErr::ArgErr);
  const int rows = vertices.GetCount() / n;
  double m = 0;
  for (int r = 1; r < rows; ++r) {
    for (int i = 0; i + 1 < n; ++i) {
      const PDFShadingVertex& v00 = At(vertices, n, r - 1, i);
      const PDFShadingVertex& v01 = At(vertices, n, r - 1, i + 1);
      const PDFShadingVertex& v10 = At(vertices, n, r, i);
      const PDFShadingVertex& v11 = At(vertices, n, r, i + 1);
      for (const double e : {EdgeDE(v00, v01, trafo), EdgeDE(v01, v11, trafo), EdgeDE(v11, v10, trafo),
                             EdgeDE(v10, v00, trafo), EdgeDE(v01, v10, trafo)}) {
        if (e > m) m = e;
      }
    }
  }
  return std::sqrt(m);
}

void RefineTrianglesType4(ZtList<PDFShadingVertex>& vertices) {
  ZtList<PDFShadingVertex> refined;
  WalkType4(vertices, [&](const PDFShadingVertex& va, const PDFShadingVertex& vb, const PDFShadingVertex& vc) {
    const PDFShadingVertex mab = Midpoint(va, vb);
    const PDFShadingVertex mbc = Midpoint(vb, vc);
    const PDFShadingVertex mca = Midpoint(vc, va);
    // (va, mab, mca), (vb, mab, mbc), then by flag 1 (mab, mbc, mca) and
    // (mbc, mca, vc).
    const PDFShadingVertex* order[8] = {&va, &mab, &mca, &vb, &mab, &mbc, &mca, &vc};
    for (int k = 0; k < 8; ++k) {
      PDFShadingVertex v = *order[k];
      v.flag = k < 6 ? 0 : 1;
      refined.AddBack(v);
    }
  });
  vertices = refined;
}

void RefineTrianglesType5(ZtList<PDFShadingVertex>& vertices, int& verticesPerRow) {
  const int n = verticesPerRow;
  if (n < 1) ZT_THROW(ZtErr::ArgErr);
  const int rows = vertices.GetCount() / n;
  if (rows == 0) {
    vertices = ZtList<PDFShadingVertex>();
    return;
  }

  // Each row gains the midpoints between its neighbours.
  ZtList<PDFShadingVertex> wide;
  for (int r = 0; r < rows; ++r) {
    for (int i = 0; i < n; ++i) {
      wide.AddBack(At(vertices, n, r, i));
      if (i < n - 1) wide.AddBack(Midpoint(At(vertices, n, r, i), At(vertices, n, r, i + 1)));
    }
  }
  vertices = wide;
  const int wideN = wide.GetCount() / rows;
  verticesPerRow = wideN;

  // A row of midpoints between each two rows: straight down at even
  // columns, the middle of the cell's diagonal at odd ones.
  ZtList<PDFShadingVertex> tall;
  for (int r = 0; r < rows; ++r) {
    for (int k = 0; k < wideN; ++k) tall.AddBack(At(wide, wideN, r, k));
    if (r == rows - 1) break;
    for (int k = 0; k < wideN; ++k) {
      if (k % 2 == 0) {
        tall.AddBack(Midpoint(At(wide, wideN, r, k), At(wide, wideN, r + 1, k)));
      } else {
        tall.AddBack(Midpoint(At(wide, wideN, r, k + 1), At(wide, wideN, r + 1, k - 1)));
      }
    }
  }
  vertices = tall;
}

}  // namespace PDFShadingTools
