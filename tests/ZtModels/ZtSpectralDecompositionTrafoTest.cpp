/*
 * Checks that a spectrum is split into the weights of three basis spectra. Basis supplies the
 * matrix the transform is built from. The tests then mix spectra from its columns and expect the
 * weights back, or pass a spectrum outside the basis and test the residual.
 */
#include "ZtModels/ZtSpectralDecompositionTrafo.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ZtColor/ZtColorType.h"
#include "support/ZtTestKit.h"

namespace ztspectraldecompositiontrafo_test {

// Rows are 380 to 730 nm in steps of 10. The bells are wide enough to overlap, so the columns are
// not orthogonal and plain dot products with them would not give the weights.
ZtMatrix Basis() {
  const double peaks[3] = {610, 545, 450};
  ZtMatrix m(36, 3, ZtSpace::Emission);
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 36; ++i) {
      const double nm = 380 + 10 * i;
      m(i, c) = std::exp(-(nm - peaks[c]) * (nm - peaks[c]) / (2 * 40.0 * 40.0));
    }
  return m;
}

TEST(ZtSpectralDecompositionTrafoTest, BasisColumnsAndMixturesDecompose) {
  const ZtMatrix basis = Basis();
  ZtSpectralDecompositionTrafo split(basis);
  EXPECT_EQ(split.GetSrcType(), ZtSpace::Emission);
  EXPECT_EQ(split.GetSrcDim(), 36);
  EXPECT_EQ(split.GetDstDim(36), 3);
  EXPECT_EQ(split.GetDstType(0), ZtSpace::Norm(3));
  // The last case shows that weights are neither clamped to 0..1 nor scaled to a sum of 1.
  const struct {
    double w[3];
  } cases[] = {{{1, 0, 0}}, {{0, 1, 0}}, {{0, 0, 1}}, {{0.3, 0.5, 0.2}}, {{2, -0.5, 0}}};
  for (const auto& c : cases) {
    ZtVector spectrum(36, ZtSpace::Emission);
    for (int i = 0; i < 36; ++i)
      spectrum[i] = c.w[0] * basis(i, 0) + c.w[1] * basis(i, 1) + c.w[2] * basis(i, 2);
    const ZtVector weights = split.Transform(spectrum);
    EXPECT_EQ(weights.GetType(), ZtSpace::Norm(3));
    ASSERT_EQ(weights.GetDim(), 3);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(weights[k], c.w[k], 1e-9) << c.w[0] << ' ' << c.w[1] << ' ' << k;
  }
}

// A spectrum outside the basis gets the least-squares weights: its residual
// is orthogonal to every basis spectrum.
TEST(ZtSpectralDecompositionTrafoTest, OtherSpectraGetTheLeastSquaresWeights) {
  const ZtMatrix basis = Basis();
  ZtSpectralDecompositionTrafo split(basis);
  ZtVector spectrum(36, ZtSpace::Emission);
  for (int i = 0; i < 36; ++i) spectrum[i] = 1 + 0.01 * i;
  const ZtVector w = split.Transform(spectrum);
  for (int c = 0; c < 3; ++c) {
    double dot = 0;
    for (int i = 0; i < 36; ++i) {
      const double fitted = w[0] * basis(i, 0) + w[1] * basis(i, 1) + w[2] * basis(i, 2);
      dot += (spectrum[i] - fitted) * basis(i, c);
    }
    // Up to a factor of -2 this is the slope of the squared error in weight c, so zero for all
    // three marks the minimum.
    EXPECT_NEAR(dot, 0, 1e-9) << c;
  }
}

}  // namespace ztspectraldecompositiontrafo_test
