/*
 * Compares a table sampled from a polynomial expansion with the expansion itself. At grid nodes
 * both must agree, between nodes the table may only approximate, and the buffer call must return
 * what the vector call returns. The helpers build the expansion, which the table either borrows or
 * adopts depending on its second constructor argument. The last test watches the global object
 * count to show that an adopted expansion is released, even when construction is refused.
 */
#include "ZtModels/ZtLutSrc2ParamTrafo.h"

#include <gtest/gtest.h>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "support/ZtTestKit.h"

namespace ztlutsrc2paramtrafo_test {

// Samples are columns: (0, 0, 0) and (255, 255, 255), so each channel spans 0 to 255.
ZtMatrix CornerSamples() {
  ZtMatrix m(3, 2, ZtSpace::RGB);
  for (int i = 0; i < 3; ++i) {
    m(i, 0) = 0;
    m(i, 1) = 255;
  }
  return m;
}

// The caller owns the returned object and must hand it to a smart pointer or to an adopting table.
ZtPolynomSrc2ParamTrafo* Expansion(int order) {
  auto* e = new ZtPolynomSrc2ParamTrafo(order);
  e->SetSrcData(CornerSamples());
  return e;
}

TEST(ZtLutSrc2ParamTrafoTest, NodesHoldTheExpansionAndQueriesAreItsOwn) {
  ZtSmartPtr<ZtPolynomSrc2ParamTrafo> expansion;
  expansion.Set(Expansion(3), true);
  // With false the smart pointer stays the owner, so the expansion can still be queried below.
  // Three grid points per channel put nodes at 0, 127.5 and 255.
  ZtLutSrc2ParamTrafo table(expansion, false, 3);
  EXPECT_EQ(table.GetSrcDim(), 3);
  // A cubic in three variables has 1 + 3 + 6 + 10 = 20 terms, the constant included.
  EXPECT_EQ(table.GetDstDim(0), 20);
  EXPECT_EQ(table.GetSrcType(), ZtSpace::RGB);
  for (double r : {0.0, 127.5, 255.0}) {
    for (double b : {0.0, 255.0}) {
      const ZtVector node(3, ZtSpace::RGB, r, 127.5, b);
      const ZtVector expected = expansion->Transform(node);
      const ZtVector got = table.Transform(node);
      ASSERT_EQ(got.GetDim(), expected.GetDim());
      for (int k = 0; k < got.GetDim(); ++k)
        EXPECT_NEAR(got[k], expected[k], 1e-9) << r << ' ' << b << ' ' << k;
    }
  }
  // Between nodes the table interpolates: the squared and cubic terms are off.
  const ZtVector between(3, ZtSpace::RGB, 60.0, 127.5, 0.0);
  const ZtVector interpolated = table.Transform(between);
  const ZtVector exact = expansion->Transform(between);
  double off = 0;
  // Absolute differences are summed so that errors of opposite sign cannot cancel.
  for (int k = 0; k < exact.GetDim(); ++k) off += std::fabs(interpolated[k] - exact[k]);
  EXPECT_GT(off, 1e-3);
}

// The buffer path that fits use gives the table's own lookup, inside the
// grid and clamped outside it; colours of another type take the vector path.
TEST(ZtLutSrc2ParamTrafoTest, BufferedTermsEqualTheTableLookup) {
  ZtLutSrc2ParamTrafo table(Expansion(5), true, 7);
  double terms[100];
  const ZtVector colours[] = {
      ZtVector(3, ZtSpace::RGB, 12.5, 200.0, 99.0), ZtVector(3, ZtSpace::RGB, 255.0, 0.0, 128.0),
      ZtVector(3, ZtSpace::RGB, 300.0, -5.0, 60.0), ZtVector(3, ZtSpace::RGB, 36.4, 72.9, 109.3)};
  for (const ZtVector& c : colours) {
    const ZtVector expected = table.Transform(c);
    ASSERT_EQ(table.ExpandInto(c, terms, 100), expected.GetDim());
    for (int k = 0; k < expected.GetDim(); ++k) EXPECT_NEAR(terms[k], expected[k], 1e-12) << c[0] << ' ' << k;
  }
  // Order 5 gives 56 terms, so a buffer of 55 is one too small and is refused with -1.
  EXPECT_EQ(table.ExpandInto(colours[0], terms, 55), -1);
  EXPECT_EQ(table.ExpandInto(ZtVector(3, ZtSpace::CMY, 1.0, 2.0, 3.0), terms, 100), -1);
}

TEST(ZtLutSrc2ParamTrafoTest, RefusalsReleaseAnAdoptedExpansion) {
  {
    // The sampling chain and the expansion go with the table.
    const int live = ZtObject::gCount.load();
    { ZtLutSrc2ParamTrafo table(Expansion(2), true, 3); }
    EXPECT_EQ(ZtObject::gCount.load(), live);
  }
  EXPECT_ZT_ERROR(ZtLutSrc2ParamTrafo(nullptr, true, 9), ZtErr::PtrInvalid);
  for (int grid : {1, 0, 300}) {
    const int live = ZtObject::gCount.load();
    // The expansion already exists when the constructor refuses the grid, so the count returns to
    // its old value only if the refusal path deletes it.
    EXPECT_ZT_ERROR(ZtLutSrc2ParamTrafo(Expansion(5), true, grid), ZtErr::ArgErr) << grid;
    EXPECT_EQ(ZtObject::gCount.load(), live) << grid;
  }
}

}  // namespace ztlutsrc2paramtrafo_test
