// Triangle meshes of Type 4 and 5 shadings: the largest edge error and the
// refinement that divides every triangle into four.

#include "ZtPDF/PDFTriangleMesh.h"

#include <gtest/gtest.h>

#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtMath/ZtTrafo.h"
#include "support/ZtTestKit.h"

namespace pdftrianglemesh_test {
using PDFShadingTools::PDFShadingVertex;

class SameTrafo : public ZtTrafo {
 public:
  ZtVector Transform(const ZtVector& v) override { return v; }
};

// Squares L of a Lab colour: the error of an edge from L 0 to L 100 is
// |2500 - 5000|.
class SquareLTrafo : public ZtTrafo {
 public:
  ZtVector Transform(const ZtVector& v) override {
    ZtVector out = v;
    out[0] = v[0] * v[0];
    return out;
  }
};

PDFShadingVertex Vertex(int flag, double x, double y, double l = 50) {
  PDFShadingVertex v;
  v.flag = static_cast<uint8_t>(flag);
  v.x = x;
  v.y = y;
  v.color = ZtVector(3, ZtSpace::Lab, l, 0.0, 0.0);
  return v;
}

ZtList<PDFShadingVertex> List(const std::vector<PDFShadingVertex>& vertices) {
  ZtList<PDFShadingVertex> list;
  for (const PDFShadingVertex& v : vertices) list.AddBack(v);
  return list;
}

// A lattice of rows x columns at (column, row), L = 10 x column.
ZtList<PDFShadingVertex> Lattice(int rows, int columns, int extra = 0) {
  ZtList<PDFShadingVertex> list;
  for (int r = 0; r < rows; ++r) {
    for (int i = 0; i < columns; ++i) list.AddBack(Vertex(0, i, r, 10.0 * i));
  }
  for (int e = 0; e < extra; ++e) list.AddBack(Vertex(0, 99, 99));
  return list;
}

TEST(PDFTriangleMeshTest, FewerThanThreeVerticesHaveNoTriangle) {
  SquareLTrafo square;
  ZtList<PDFShadingVertex> two = List({Vertex(0, 0, 0, 0), Vertex(0, 1, 0, 100)});
  EXPECT_EQ(PDFShadingTools::CalcMaxDEType4(two, &square), 0);
  PDFShadingTools::RefineTrianglesType4(two);
  EXPECT_EQ(two.GetCount(), 0);
}

TEST(PDFTriangleMeshTest, EdgeErrorsAreCIELABDistancesOfConvertedMidpoints) {
  SameTrafo same;
  SquareLTrafo square;
  ZtList<PDFShadingVertex> triangle = List({Vertex(0, 0, 0, 0), Vertex(0, 1, 0, 100), Vertex(0, 0, 1, 0)});
  EXPECT_EQ(PDFShadingTools::CalcMaxDEType4(triangle, &same), 0);
  EXPECT_DOUBLE_EQ(PDFShadingTools::EdgeDE(triangle[0], triangle[1], &square), 2500.0 * 2500.0);
  EXPECT_DOUBLE_EQ(PDFShadingTools::CalcMaxDEType4(triangle, &square), 2500);

  // Colours without a colour type count as CIELAB.
  PDFShadingVertex a = triangle[0], b = triangle[1];
  a.color.SetType(0);
  b.color.SetType(0);
  EXPECT_DOUBLE_EQ(PDFShadingTools::EdgeDE(a, b, &square), 2500.0 * 2500.0);

  int perRow = 2;
  ZtList<PDFShadingVertex> lattice = List({Vertex(0, 0, 0, 0), Vertex(0, 1, 0, 0), Vertex(0, 0, 1, 0),
                                           Vertex(0, 1, 1, 100)});
  EXPECT_DOUBLE_EQ(PDFShadingTools::CalcMaxDEType5(lattice, perRow, &square), 2500);
  ZtList<PDFShadingVertex> row = Lattice(1, 4);
  EXPECT_EQ(PDFShadingTools::CalcMaxDEType5(row, perRow = 4, &square), 0);
}

TEST(PDFTriangleMeshTest, EachTriangleBecomesFourWithFlags) {
  ZtList<PDFShadingVertex> mesh = List({Vertex(0, 0, 0, 0), Vertex(0, 4, 0, 40), Vertex(0, 0, 4, 80)});
  PDFShadingTools::RefineTrianglesType4(mesh);
  ASSERT_EQ(mesh.GetCount(), 8);
  const int flags[8] = {0, 0, 0, 0, 0, 0, 1, 1};
  // va, mab, mca, vb, mab, mbc, mca, vc.
  const double xs[8] = {0, 2, 0, 4, 2, 2, 0, 0};
  const double ls[8] = {0, 20, 40, 40, 20, 60, 40, 80};
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(mesh[k].flag, flags[k]) << k;
    EXPECT_EQ(mesh[k].x, xs[k]) << k;
    EXPECT_EQ(mesh[k].color[0], ls[k]) << k;
  }
  PDFShadingTools::RefineTrianglesType4(mesh);
  EXPECT_EQ(mesh.GetCount(), 32);
}

TEST(PDFTriangleMeshTest, StripsFansAndUnknownFlagsOfType4) {
  // Flags 1 and 2 continue from the previous triangle; 7 is passed over
  // and repeats the current triangle.
  ZtList<PDFShadingVertex> strip =
      List({Vertex(0, 0, 0), Vertex(0, 1, 0), Vertex(0, 0, 1), Vertex(7, 5, 5), Vertex(1, 1, 1), Vertex(2, 2, 2)});
  PDFShadingTools::RefineTrianglesType4(strip);
  ASSERT_EQ(strip.GetCount(), 32);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(strip[8 + k].x, strip[k].x) << k;
  // (vb, vc, v4) = (1,0) (0,1) (1,1), then (va, vc, v5) = (1,0) (1,1) (2,2).
  EXPECT_EQ(strip[16].x, 1);
  EXPECT_EQ(strip[16].y, 0);
  EXPECT_EQ(strip[23].x, 1);  // vc of the third triangle
  EXPECT_EQ(strip[23].y, 1);
  EXPECT_EQ(strip[31].x, 2);  // vc of the fan triangle
  EXPECT_EQ(strip[31].y, 2);
  EXPECT_EQ(strip[24].x, 1);  // va of the fan triangle
  EXPECT_EQ(strip[24].y, 0);
  EXPECT_EQ(strip[27].x, 1);  // vb: the strip triangle's vc
  EXPECT_EQ(strip[27].y, 1);

  // A flag-0 vertex without two more ends the walk.
  ZtList<PDFShadingVertex> cut = List({Vertex(0, 0, 0), Vertex(0, 1, 0), Vertex(0, 0, 1), Vertex(0, 3, 3),
                                       Vertex(0, 4, 4)});
  PDFShadingTools::RefineTrianglesType4(cut);
  EXPECT_EQ(cut.GetCount(), 8);
}

TEST(PDFTriangleMeshTest, LatticesDoubleTheirRowsAndColumns) {
  struct Case {
    int rows, columns, extra;
    int newRows, newColumns;
  };
  const Case cases[] = {
      {1, 4, 0, 1, 7},  // one row: only the columns
      {2, 2, 0, 3, 3},
      {2, 3, 1, 3, 5},  // the seventh vertex is not part of the lattice
      {3, 1, 0, 5, 1},
  };
  for (const Case& c : cases) {
    ZtList<PDFShadingVertex> lattice = Lattice(c.rows, c.columns, c.extra);
    int perRow = c.columns;
    PDFShadingTools::RefineTrianglesType5(lattice, perRow);
    EXPECT_EQ(perRow, c.newColumns) << c.rows << "x" << c.columns;
    ASSERT_EQ(lattice.GetCount(), c.newRows * c.newColumns) << c.rows << "x" << c.columns;
    for (int r = 0; r < c.newRows; ++r) {
      for (int i = 0; i < c.newColumns; ++i) {
        EXPECT_EQ(lattice[r * perRow + i].y, r / 2.0) << r << ", " << i;
        // On a regular grid the diagonal's middle lies at the cell's centre.
        EXPECT_EQ(lattice[r * perRow + i].x, i / 2.0) << r << ", " << i;
      }
    }
  }

  // The centre of a refined 2 x 2 lattice is the midpoint of V(0, 1) and
  // V(1, 0).
  ZtList<PDFShadingVertex> square = List({Vertex(0, 0, 0, 0), Vertex(0, 1, 0, 30), Vertex(0, 0, 1, 50),
                                          Vertex(0, 1, 1, 90)});
  int perRow = 2;
  PDFShadingTools::RefineTrianglesType5(square, perRow);
  EXPECT_EQ(square[4].color[0], 40);
  EXPECT_EQ(square[4].x, 0.5);
  EXPECT_EQ(square[4].y, 0.5);
}

}  // namespace pdftrianglemesh_test
