#include "ZtModels/ZtColorMinSqrTrafo.h"

#include <gtest/gtest.h>

#include <eigen3/Eigen/Dense>
#include <random>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "support/ZtTestKit.h"

namespace ztcolorminsqrtrafo_test {

// Samples spread over the channels' range 0..255, the same for every call.
ZtMatrix Samples(int channels, int count, unsigned long type = 0) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> value(0, 255);
  ZtMatrix m(channels, count, type);
  for (int j = 0; j < count; ++j)
    for (int i = 0; i < channels; ++i) m(i, j) = value(random);
  return m;
}

// The number of monomials of n variables up to the order: C(n + order, n).
int MonomialCount(int n, int order) {
  double c = 1;
  for (int k = 1; k <= n; ++k) c = c * (order + k) / k;
  return static_cast<int>(c + 0.5);
}

// The order rule from its definition: the highest order whose monomial count
// is not above a tenth of the samples, capped by the dimension; up to 2 one
// more.
int ExpectedOrder(int channels, int samples) {
  const int budget = samples / 10;
  int fitting = 0;
  while (fitting < 100 && MonomialCount(channels, fitting + 1) <= budget) ++fitting;
  if (fitting <= 2) return fitting + 1;
  const int cap = channels <= 3 ? 5 : (channels <= 5 ? 4 : 3);
  return std::min(fitting, cap);
}

TEST(ZtColorMinSqrTrafoTest, OrderFollowsSamplesAndDimension) {
  const struct {
    int channels;
    int samples;
    int order;
  } cases[] = {
      {3, 9, 1},      // a = 0: nothing fits, order 1
      {3, 39, 1},     // a = 3 below the 4 terms of order 1
      {3, 40, 2},     // only order 1 fits: one more
      {3, 100, 3},    // orders 1 and 2 fit (c = 2): order 3
      {3, 199, 3},    // still c = 2
      {3, 200, 3},    // order 3 fits itself
      {3, 1200, 5},   // up to order 7 fits: capped at 5
      {1, 5000, 5},   // one channel, many orders fit
      {4, 3300, 4},   // four channels capped at 4
      {5, 10000, 4},  // five channels capped at 4
      {6, 17160, 3},  // six channels, orders up to 7 fit: capped at 3
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExpectedOrder(c.channels, c.samples), c.order) << c.channels << " x " << c.samples;
    EXPECT_EQ(ZtColorMinSqrTrafo::ChooseOrder(Samples(c.channels, c.samples)), c.order)
        << c.channels << " x " << c.samples;
  }
}

TEST(ZtColorMinSqrTrafoTest, FitInstallsTheChosenPolynomial) {
  const struct {
    int samples;
    int order;
  } cases[] = {{9, 1}, {100, 3}, {1200, 5}};
  for (const auto& c : cases) {
    const ZtMatrix src = Samples(3, c.samples, ZtSpace::RGB);
    const ZtMatrix dst = ZtColorConversionMatrix(ZtSpace::Lab, src);
    ZtColorMinSqrTrafo fit;
    fit.CalcTrafo(src, dst, ZtMatrix());
    EXPECT_EQ(fit.GetSrc2ParamMatrix().Width(), MonomialCount(3, c.order)) << c.samples;
    EXPECT_EQ(fit.GetSrc2ParamMatrix().Height(), 3);
    EXPECT_EQ(fit.GetDstType(0), ZtSpace::Lab);
  }
}

// A smooth colour function is reproduced by the order-5 fit far better than
// by the order-1 fit a small sample set gets.
TEST(ZtColorMinSqrTrafoTest, LargeSampleFitFollowsTheColourFunction) {
  const ZtMatrix src = Samples(3, 1200, ZtSpace::RGB);
  ZtColorMinSqrTrafo fit;
  fit.CalcTrafo(src, ZtColorConversionMatrix(ZtSpace::Lab, src), ZtMatrix());
  const ZtMatrix probes = Samples(3, 50, ZtSpace::RGB);
  double worst = 0;
  for (int j = 0; j < probes.Width(); ++j) {
    const ZtVector rgb = probes.GetColVector(j);
    const ZtVector lab = ZtColorConversion(ZtSpace::Lab, rgb);
    const ZtVector fitted = fit.Transform(rgb);
    for (int i = 0; i < 3; ++i) worst = std::max(worst, std::fabs(fitted[i] - lab[i]));
  }
  EXPECT_LT(worst, 3.0);
}

// Eigen's least-squares solve of the same expansion gives the same
// coefficients.
TEST(ZtColorMinSqrTrafoTest, CoefficientsAgreeWithEigen) {
  const ZtMatrix src = Samples(3, 300, ZtSpace::RGB);
  const ZtMatrix dst = ZtColorConversionMatrix(ZtSpace::Lab, src);
  ZtColorMinSqrTrafo fit;
  fit.CalcTrafo(src, dst, ZtMatrix());
  const ZtMatrix coefficients = fit.GetSrc2ParamMatrix();

  const int order = ExpectedOrder(3, 300);
  ZtPolynomSrc2ParamTrafo expansion(order);
  expansion.SetSrcData(src);
  const int params = expansion.GetDstDim(0);
  ASSERT_EQ(coefficients.Width(), params);
  Eigen::MatrixXd a(src.Width(), params);
  for (int j = 0; j < src.Width(); ++j) {
    const ZtVector e = expansion.Transform(src.GetColVector(j));
    for (int k = 0; k < params; ++k) a(j, k) = e[k];
  }
  const Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(a);
  for (int i = 0; i < dst.Height(); ++i) {
    Eigen::VectorXd b(src.Width());
    for (int j = 0; j < src.Width(); ++j) b(j) = dst(i, j);
    const Eigen::VectorXd c = qr.solve(b);
    for (int k = 0; k < params; ++k)
      EXPECT_NEAR(coefficients(i, k), c(k), 1e-6 * (1 + std::fabs(c(k)))) << i << ' ' << k;
  }
}

// The same fit through monomials of the raw values built here: the function
// space is the same, so the fitted values agree whatever the basis.
TEST(ZtColorMinSqrTrafoTest, FittedValuesAgreeWithEigenOnOwnMonomials) {
  const ZtMatrix src = Samples(3, 200, ZtSpace::RGB);
  const ZtMatrix dst = ZtColorConversionMatrix(ZtSpace::Lab, src);
  ZtColorMinSqrTrafo fit;
  fit.CalcTrafo(src, dst, ZtMatrix());
  const int order = ExpectedOrder(3, 200);
  auto monomials = [order](const ZtVector& v) {
    std::vector<double> terms;
    for (int i = 0; i <= order; ++i)
      for (int j = 0; i + j <= order; ++j)
        for (int k = 0; i + j + k <= order; ++k)
          terms.push_back(std::pow(v[0] / 255, i) * std::pow(v[1] / 255, j) * std::pow(v[2] / 255, k));
    return terms;
  };
  const int params = static_cast<int>(monomials(src.GetColVector(0)).size());
  Eigen::MatrixXd a(src.Width(), params);
  Eigen::MatrixXd b(src.Width(), 3);
  for (int j = 0; j < src.Width(); ++j) {
    const std::vector<double> t = monomials(src.GetColVector(j));
    for (int k = 0; k < params; ++k) a(j, k) = t[k];
    for (int i = 0; i < 3; ++i) b(j, i) = dst(i, j);
  }
  const Eigen::MatrixXd c = a.colPivHouseholderQr().solve(b);
  const ZtMatrix probes = Samples(3, 20, ZtSpace::RGB);
  for (int j = 0; j < probes.Width(); ++j) {
    const std::vector<double> t = monomials(probes.GetColVector(j));
    const ZtVector ours = fit.Transform(probes.GetColVector(j));
    for (int i = 0; i < 3; ++i) {
      double theirs = 0;
      for (int k = 0; k < params; ++k) theirs += c(k, i) * t[k];
      EXPECT_NEAR(ours[i], theirs, 1e-6) << j << ' ' << i;
    }
  }
}

}  // namespace ztcolorminsqrtrafo_test
