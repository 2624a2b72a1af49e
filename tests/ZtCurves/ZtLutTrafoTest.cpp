#include "ZtCurves/ZtTrafoLutTrafo.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <vector>

#include "ZtMath/ZtRandom.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztluttrafo_test {

using zttest::CountingTrafo;
using zttest::Ints;
using zttest::Vec;
using zttest::VectorNear;
using ZtLutTrafoTest = zttest::QuietTest;

// A linear map of three inputs to two outputs, reproduced by every method.
ZtVector Linear3(const ZtVector& v) {
  return Vec({0.2 + v[0] - 0.5 * v[1] + 0.25 * v[2], 0.1 * v[0] + v[1] + 2 * v[2]});
}

// Counting transforms live on the heap, as tables hold references to them.
CountingTrafo* NewLinear3() {
  return new CountingTrafo(3, 2, Linear3);
}

// A grid table of its own with fixed sizes, whose nodes are their numbers.
class FixedGridTable : public ZtLutTrafo {
 public:
  explicit FixedGridTable(ZtArray<int> sizes) : ZtLutTrafo(1), mSizes(std::move(sizes)) {}
  int GetGridSize(int dim) const override { return mSizes[dim]; }
  ZtVector GetLutVector(int64_t node) const override { return Vec({static_cast<double>(node)}); }

 private:
  ZtArray<int> mSizes;
};

TEST_F(ZtLutTrafoTest, CellSearch) {
  struct Case {
    ZtVector p;
    ZtArray<int> sizes;
    int64_t base;
    ZtVector frac;
  } cases[] = {
      {Vec({0.5}), Ints({3}), 1, Vec({0})},
      {Vec({1}), Ints({3}), 1, Vec({1})},
      {Vec({1.7}), Ints({3}), 1, Vec({1})},
      {Vec({-0.2}), Ints({3}), 0, Vec({0})},
      {Vec({0.25}), Ints({5}), 1, Vec({0})},
      {Vec({1, 0.25}), Ints({2, 3}), 0, Vec({1, 0.5})},
      {Vec({0.5, 0.75}), Ints({3, 3}), 4, Vec({0, 0.5})},
  };
  for (const Case& c : cases) {
    int64_t base = -1;
    ZtVector frac;
    ZtLutTrafo::GetBaseIndexAndFrac(c.p, c.sizes, base, frac);
    EXPECT_EQ(base, c.base);
    EXPECT_TRUE(VectorNear(frac, c.frac, 1e-15));
  }
  // A grid line of one point has no cell: refused, nothing changed.
  int64_t base = 7;
  ZtVector frac = Vec({9});
  EXPECT_ZT_ERROR(ZtLutTrafo::GetBaseIndexAndFrac(Vec({0.5, 0.5}), Ints({3, 1}), base, frac), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(ZtLutTrafo::GetBaseIndexAndFrac(Vec({0.5, 0.5}), Ints({3}), base, frac), ZtErr::IndexError);
  EXPECT_EQ(base, 7);
  EXPECT_EQ(frac, Vec({9}));
  // A derived table with such a grid refuses in its Transform.
  FixedGridTable flat(Ints({1, 4}));
  EXPECT_ZT_ERROR(flat.Transform(Vec({0.5, 0.5})), ZtErr::ArgErr);
  FixedGridTable plain(Ints({2, 3}));
  EXPECT_ZT_ERROR(plain.SetLutVector(0, Vec({1})), ZtErr::UndefProc);
}

TEST_F(ZtLutTrafoTest, CornersOfTheCellFound) {
  FixedGridTable table(Ints({2, 3}));
  table.SetInterpolationMethod(0);
  // (1, 0.25): the last grid line of the first dimension belongs to cell 0.
  EXPECT_NEAR(table.Transform(Vec({1, 0.25}))[0], 3.5, 1e-15);
  EXPECT_EQ(table.GetVector(0)[0], 0);
  EXPECT_EQ(table.GetVector(3)[0], 4);  // grid position (1, 1)
  EXPECT_ZT_ERROR(table.Transform(Vec({0.5, 0.5, 0.5})), ZtErr::IndexError);
  EXPECT_EQ(table.GetVector(3)[0], 4);  // the refused call kept the last cell
}

TEST_F(ZtLutTrafoTest, InputBounds) {
  ZtTrafoLutTrafo table(1);
  table.InitInLutBounds(Vec({0, 0, 0}), Vec({100, 255, 255}));
  CountingTrafo* f = NewLinear3();
  table.Init(f, Ints({2, 2, 2}), 0);
  f->Delete();
  EXPECT_EQ(table.GetLutInVector(7), Vec({100, 255, 255}));
  EXPECT_EQ(table.GetIndexedLutInVector(Ints({1, 0, 1})), Vec({100, 0, 255}));
  // The table maps the bounds back: its output at a node's input is the
  // node itself.
  const ZtVector in = Vec({50, 127.5, 25.5});
  EXPECT_TRUE(VectorNear(table.Transform(in), Linear3(in), 1e-12));

  // Equal bounds in one coordinate keep scale 1 there.
  ZtTrafoLutTrafo flat(1);
  flat.InitInLutBounds(Vec({0, 5, 0}), Vec({10, 5, 1}));
  CountingTrafo* g = new CountingTrafo(3, 2, [](const ZtVector& v) {
    return Linear3(Vec({v[0] / 10, v[1] - 5, v[2]}));
  });
  flat.Init(g, Ints({3, 3, 3}), 1);
  g->Delete();
  EXPECT_EQ(flat.GetIndexedLutInVector(Ints({2, 1, 0})), Vec({10, 5.5, 0}));
  EXPECT_TRUE(VectorNear(flat.Transform(Vec({5, 5.25, 0.5})), Linear3(Vec({0.5, 0.25, 0.5})), 1e-12));
}

// Mode 0 computes a node once, on first use, and only the nodes of non-zero
// weight; mode 2 computes every node it reads, every time.
TEST_F(ZtLutTrafoTest, SampledTransformCallsPerMode) {
  CountingTrafo* f = NewLinear3();
  ZtTrafoLutTrafo lazy(1);
  lazy.Init(f, Ints({5, 5, 5}), 0);
  EXPECT_EQ(f->calls, 0);
  const ZtVector inCell = Vec({0.3, 0.6, 0.1});
  EXPECT_TRUE(VectorNear(lazy.Transform(inCell), Linear3(inCell), 1e-12));
  EXPECT_EQ(f->calls, 4);  // n + 1 corners
  lazy.Transform(inCell);
  lazy.Transform(Vec({0.26, 0.74, 0.24}));  // same cell, same simplex
  EXPECT_EQ(f->calls, 4);
  EXPECT_EQ(lazy.GetLutVector(0), lazy.GetLutVector(0));
  EXPECT_EQ(f->calls, 5);
  lazy.SetInterpolationMethod(0);
  lazy.Transform(inCell);
  EXPECT_EQ(f->calls, 9);  // the other four corners of the cell

  CountingTrafo* g = NewLinear3();
  ZtTrafoLutTrafo direct(1);
  direct.Init(g, Ints({2, 2, 2}), 2);
  direct.Transform(Vec({0.5, 0.5, 0.5}));
  EXPECT_EQ(g->calls, 2);  // corners 0 and 7
  direct.Transform(Vec({0.5, 0.5, 0.5}));
  EXPECT_EQ(g->calls, 4);
  direct.SetInterpolationMethod(0);
  direct.Transform(Vec({0.5, 0.5, 0.5}));
  EXPECT_EQ(g->calls, 12);
  EXPECT_ZT_ERROR(direct.SetLutVector(0, Vec({1, 1})), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(direct.SetIndexedLutVector(Ints({0, 0, 0}), Vec({1, 1})), ZtErr::ArgErr);

  CountingTrafo* h = NewLinear3();
  ZtTrafoLutTrafo full(1);
  full.Init(h, Ints({3, 4, 5}), 1);
  EXPECT_EQ(h->calls, 60);
  EXPECT_EQ(h->RefCount(), 1);  // the filled table let its transform go
  EXPECT_ZT_ERROR(full.CalcLutValue(0), ZtErr::PtrInvalid);
  EXPECT_EQ(lazy.GetSrcDim(), 3);
  EXPECT_EQ(lazy.GetDstDim(0), 2);
  EXPECT_EQ(f->RefCount(), 2);
  f->Delete();
  g->Delete();
  h->Delete();
}

// Every method interpolates a table of a linear map exactly; method 0 also
// reproduces a multilinear one.
TEST_F(ZtLutTrafoTest, InterpolatesLinearData) {
  ZtRandom random(3);
  for (int method = 0; method <= 4; ++method) {
    for (int mode = 0; mode <= 2; ++mode) {
      CountingTrafo* f = NewLinear3();
      ZtTrafoLutTrafo table(method);
      table.Init(f, Ints({4, 3, 5}), mode);
      f->Delete();
      for (int i = 0; i < 20; ++i) {
        const ZtVector v = Vec({random.Uniform(0, 1), random.Uniform(0, 1), random.Uniform(0, 1)});
        ASSERT_TRUE(VectorNear(table.Transform(v), Linear3(v), 1e-12)) << method << " " << mode;
      }
      // Outside the bounds the input is pinned to the border.
      EXPECT_TRUE(VectorNear(table.Transform(Vec({1.5, -1, 0.5})), Linear3(Vec({1, 0, 0.5})), 1e-12));
    }
  }
  auto bilinear = [](const ZtVector& v) { return Vec({v[0] * v[1] + v[2]}); };
  CountingTrafo* g = new CountingTrafo(3, 1, bilinear);
  ZtTrafoLutTrafo table(0);
  table.Init(g, Ints({2, 2, 2}), 1);
  g->Delete();
  EXPECT_NEAR(table.Transform(Vec({0.3, 0.7, 0.2}))[0], 0.41, 1e-15);
}

// Stored tables weight their nodes straight from memory, mode 2 fetches them
// corner by corner: both give the same numbers, bit for bit.
TEST_F(ZtLutTrafoTest, ModesAgreeExactly) {
  ZtRandom random(29);
  auto curved = [](const ZtVector& v) { return Vec({std::sin(3 * v[0]) * v[1], v[2] * v[2] + v[0], 0.5}); };
  for (int method = 0; method <= 4; ++method) {
    ZtTrafoLutTrafo tables[3] = {ZtTrafoLutTrafo(method), ZtTrafoLutTrafo(method), ZtTrafoLutTrafo(method)};
    for (int mode = 0; mode <= 2; ++mode) {
      CountingTrafo* f = new CountingTrafo(3, 3, curved);
      tables[mode].Init(f, Ints({4, 5, 3}), mode);
      f->Delete();
    }
    for (int i = 0; i < 50; ++i) {
      const ZtVector v = Vec({random.Uniform(-0.1, 1.1), random.Uniform(0, 1), random.Uniform(0, 1)});
      const ZtVector direct = tables[2].Transform(v);
      EXPECT_EQ(tables[0].Transform(v), direct) << method;
      EXPECT_EQ(tables[1].Transform(v), direct) << method;
    }
  }
}

TEST_F(ZtLutTrafoTest, RejectionsLeaveTheTableAsItWas) {
  CountingTrafo* f = NewLinear3();
  ZtTrafoLutTrafo table(1);
  EXPECT_ZT_ERROR(table.Transform(Vec({0.5, 0.5, 0.5})), ZtErr::IndexError);  // before Init
  EXPECT_ZT_ERROR(table.GetLutVector(0), ZtErr::IndexError);
  EXPECT_ZT_ERROR(table.UpScaleLUT(1, 0), ZtErr::IndexError);
  table.Init(f, Ints({3, 3, 3}), 1);
  const ZtVector probe = Vec({0.4, 0.2, 0.9});
  const ZtVector before = table.Transform(probe);

  EXPECT_ZT_ERROR(table.Init(nullptr, Ints({3, 3, 3}), 0), ZtErr::PtrInvalid);
  EXPECT_ZT_ERROR(table.Init(f, Ints({3, 3, 3}), 3), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(table.Init(f, Ints({3, 1, 3}), 0), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(table.Init(f, Ints({3, 0, 3}), 0), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(table.Init(f, ZtArray<int>(), 0), ZtErr::ArgErr);
  ZtArray<int> tooMany(ZtHyperSquareTrafo::kMaxDim + 1);
  for (int k = 0; k < tooMany.GetCount(); ++k) tooMany[k] = 2;
  EXPECT_ZT_ERROR(table.Init(f, tooMany, 2), ZtErr::ArgErr);
  // Sizes whose node count, or node count times the values of a node,
  // overflows are refused before anything is allocated.
  EXPECT_ZT_ERROR(table.Init(f, Ints({1 << 30, 1 << 30, 1 << 30}), 0), ZtErr::MemFullErr);
  EXPECT_ZT_ERROR(table.Init(f, Ints({1 << 20, 1 << 20, 1 << 20}), 0), ZtErr::MemFullErr);
  CountingTrafo* failing = new CountingTrafo(3, 2, [](const ZtVector& v) {
    if (v[0] > 0.5) ZT_THROW(ZtErr::MathErr);
    return Linear3(v);
  });
  EXPECT_ZT_ERROR(table.Init(failing, Ints({3, 3, 3}), 1), ZtErr::MathErr);
  failing->Delete();

  EXPECT_EQ(table.Transform(probe), before);
  EXPECT_EQ(table.GetGridPoints().GetCount(), 3);
  EXPECT_EQ(table.GetMode(), 1);
  EXPECT_ZT_ERROR(table.Transform(Vec({0.5, 0.5, 0.5, 0.5})), ZtErr::IndexError);
  EXPECT_ZT_ERROR(table.GetLutVector(27), ZtErr::IndexError);
  EXPECT_ZT_ERROR(table.GetLutVector(-1), ZtErr::IndexError);
  EXPECT_ZT_ERROR(table.SetLutVector(27, Vec({0, 0})), ZtErr::IndexError);
  EXPECT_ZT_ERROR(table.SetLutVector(0, Vec({0})), ZtErr::IndexError);
  EXPECT_ZT_ERROR(table.GetIndexedLutVector(Ints({0, 3, 0})), ZtErr::IndexError);
  EXPECT_ZT_ERROR(table.GetIndexedLutVector(Ints({0, 0})), ZtErr::IndexError);
  EXPECT_EQ(table.Transform(probe), before);
  f->Delete();
}

TEST_F(ZtLutTrafoTest, CopiesShareTheTransformAndOwnTheirNodes) {
  CountingTrafo* f = NewLinear3();
  ZtTrafoLutTrafo table(1);
  table.Init(f, Ints({3, 3, 3}), 0);
  table.Transform(Vec({0.1, 0.2, 0.3}));
  ZtTrafoLutTrafo copy(table);
  EXPECT_EQ(f->RefCount(), 3);
  const int calls = f->calls;
  copy.Transform(Vec({0.1, 0.2, 0.3}));
  EXPECT_EQ(f->calls, calls);  // the computed nodes came along
  copy.SetLutVector(0, Vec({5, 5}));
  EXPECT_EQ(copy.GetLutVector(0), Vec({5, 5}));
  EXPECT_EQ(table.GetLutVector(0), Linear3(Vec({0, 0, 0})));
  ZtTrafoLutTrafo assigned(0);
  assigned = copy;
  EXPECT_EQ(assigned.GetLutVector(0), Vec({5, 5}));
  EXPECT_EQ(assigned.GetInterpolationMethod(), 1);
  EXPECT_EQ(assigned.GetCLUT().GetData() != copy.GetCLUT().GetData(), true);
  EXPECT_EQ(f->RefCount(), 4);
  f->Delete();
}

TEST_F(ZtLutTrafoTest, UpScaleOneDimension) {
  // Nodes c, a, b, d at 0, 1/3, 2/3, 1.
  const double c = 1, a = 2, b = 4, d = 3;
  CountingTrafo* f = new CountingTrafo(1, 1, [&](const ZtVector& v) {
    const double nodes[4] = {c, a, b, d};
    return Vec({nodes[static_cast<int>(std::lround(v[0] * 3))]});
  });
  struct Case {
    double curvature;
    int rule;
    double middle;  // the new node between a and b
    double first;   // the new node between c and a
  } cases[] = {
      {1, 0, (-c + 9 * a + 9 * b - d) / 16, (c + a) / 2 + (2 * a - c - b) / 16},
      {1, 1, (-c + 9 * a + 9 * b - d) / 16, (c + a) / 2},
      {0.5, 1, (a + b) / 2 + 0.5 * ((2 * a - c - b) + (2 * b - a - d)) / 16, (c + a) / 2},
      {1, 2, (a + b) / 2, (c + a) / 2},
      {0, 0, (a + b) / 2, (c + a) / 2},
  };
  for (const Case& k : cases) {
    ZtTrafoLutTrafo table(1);
    table.Init(f, Ints({4}), 0);
    table.UpScaleLUT(k.curvature, k.rule);
    EXPECT_EQ(table.GetGridSize(0), 7);
    EXPECT_EQ(table.GetMode(), 1);
    EXPECT_ZT_ERROR(table.CalcLutValue(0), ZtErr::PtrInvalid);
    EXPECT_EQ(table.GetLutVector(0)[0], c);
    EXPECT_EQ(table.GetLutVector(2)[0], a);
    EXPECT_EQ(table.GetLutVector(4)[0], b);
    EXPECT_EQ(table.GetLutVector(6)[0], d);
    EXPECT_NEAR(table.GetLutVector(3)[0], k.middle, 1e-14) << k.rule << " " << k.curvature;
    EXPECT_NEAR(table.GetLutVector(1)[0], k.first, 1e-14) << k.rule << " " << k.curvature;
  }
  EXPECT_EQ(f->RefCount(), 1);
  f->Delete();
}

TEST_F(ZtLutTrafoTest, UpScaleTwoDimensions) {
  auto bilinear = [](const ZtVector& v) { return Vec({3 * v[0] * v[1] + v[0] - 2 * v[1]}); };
  CountingTrafo* f = new CountingTrafo(2, 1, bilinear);
  ZtTrafoLutTrafo table(0);
  table.Init(f, Ints({3, 3}), 2);
  f->Delete();
  table.UpScaleLUT(0, 0);
  EXPECT_EQ(table.GetGridSize(0), 5);
  EXPECT_EQ(table.GetGridSize(1), 5);
  // Curvature 0 is the old table's (here exact) interpolation everywhere.
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 5; ++j) {
      EXPECT_NEAR(table.GetIndexedLutVector(Ints({i, j}))[0], bilinear(Vec({i / 4.0, j / 4.0}))[0], 1e-14);
    }
  }
  // A face centre (two odd coordinates) averages the corrections of its
  // dimensions, read from the edge midpoints of the earlier pass.
  auto quadratic = [](const ZtVector& v) { return Vec({v[0] * v[0]}); };
  CountingTrafo* g = new CountingTrafo(2, 1, quadratic);
  ZtTrafoLutTrafo curved(0);
  curved.Init(g, Ints({3, 3}), 1);
  g->Delete();
  curved.UpScaleLUT(1, 0);
  // Edge midpoint (1, 0): a = 0, b = 0.25, upper d = 1 at position 4.
  const double edge = 0.125 + (2 * 0.25 - 0 - 1) / 16.0;
  EXPECT_NEAR(curved.GetIndexedLutVector(Ints({1, 0}))[0], edge, 1e-15);
  // Face centre (1, 1): interpolated 0.125, corrections along dimension 0
  // (a = (0,1) node 0, b = (2,1) node 0.25, d = (4,1) node 1) and along
  // dimension 1 (a = (1,0) = edge, b = (1,2) = edge, d = (1,4) = edge).
  const double alongRows = (2 * 0.25 - 0 - 1) / 16.0;
  const double alongColumns = (2 * edge - edge - edge) / 16.0;
  EXPECT_NEAR(curved.GetIndexedLutVector(Ints({1, 1}))[0], 0.125 + (alongRows + alongColumns) / 2, 1e-15);
}

// Method 1 is the tetrahedral interpolation of lcms2's float CLUT stage, and
// the table's node order is the stage's.
TEST_F(ZtLutTrafoTest, SimplexMethodMatchesLcms2) {
  ZtRandom random(17);
  const int sizes[3] = {5, 7, 6};
  const int nodes = sizes[0] * sizes[1] * sizes[2];
  CountingTrafo* zero = new CountingTrafo(3, 3, [](const ZtVector&) { return Vec({0, 0, 0}); });
  for (int round = 0; round < 3; ++round) {
    ZtTrafoLutTrafo table(1);
    table.Init(zero, Ints({sizes[0], sizes[1], sizes[2]}), 1);
    std::vector<cmsFloat32Number> theirs(static_cast<size_t>(nodes) * 3);
    for (int node = 0; node < nodes; ++node) {
      ZtVector v(3, 0);
      for (int k = 0; k < 3; ++k) {
        // Values a float holds exactly, so that both tables hold the same.
        const float x = static_cast<float>(random.Uniform(0, 1));
        theirs[static_cast<size_t>(node) * 3 + k] = x;
        v[k] = x;
      }
      table.SetLutVector(node, v);
    }
    const cmsUInt32Number grid[3] = {5, 7, 6};
    cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 3, 3);
    ASSERT_NE(pipeline, nullptr);
    ASSERT_TRUE(cmsPipelineInsertStage(pipeline, cmsAT_END,
                                       cmsStageAllocCLutFloatGranular(nullptr, grid, 3, 3, theirs.data())));
    for (int i = 0; i < 500; ++i) {
      float in[3];
      for (float& x : in) x = static_cast<float>(random.Uniform(-0.05, 1.05));
      if (i < 8) {  // the cube's corners and borders
        for (int k = 0; k < 3; ++k) in[k] = (i >> k) & 1;
      }
      float out[3];
      cmsPipelineEvalFloat(in, out, pipeline);
      const ZtVector ours = table.Transform(Vec({in[0], in[1], in[2]}));
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(ours[k], out[k], 1e-6) << i;
    }
    cmsPipelineFree(pipeline);
  }
  zero->Delete();
}

}  // namespace ztluttrafo_test
