#include "ZtMath/ZtRandom.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>

#include "ZtCore/ZtError.h"
#include "support/ZtMathTestKit.h"

namespace ztrandom_test {

TEST(ZtRandomTest, SequenceEqualsMinstdRand) {
  for (int seed : {1, 42, 123456789, 2147483646}) {
    ZtRandom r(seed);
    std::minstd_rand ref(static_cast<std::minstd_rand::result_type>(seed));
    for (int i = 0; i < 10000; ++i) ASSERT_EQ(static_cast<unsigned>(r.NextSeed()), ref()) << seed;
  }
}

TEST(ZtRandomTest, StaticStepMatchesGeneratorAndTouchesNothing) {
  ZtRandom r(7);
  int next = ZtRandom::Random(7);
  EXPECT_EQ(r.GetSeed(), 7);
  EXPECT_EQ(r.NextSeed(), next);
  r.SetSeed(1);
  EXPECT_EQ(r.NextSeed(), 48271);
}

TEST(ZtRandomTest, SetSeedTakesAbsoluteValueModulo) {
  ZtRandom a(0), b(0);
  a.SetSeed(-5);
  b.SetSeed(5);
  for (int i = 0; i < 20; ++i) ASSERT_EQ(a.NextSeed(), b.NextSeed());
  a.SetSeed(-2147483647 - 1);  // |INT_MIN| mod (2^31 - 1) = 1
  EXPECT_EQ(a.GetSeed(), 1);
  a.SetSeed(2147483647);
  EXPECT_EQ(a.GetSeed(), 0);
}

TEST(ZtRandomTest, MultipleOfModulusIsAFixedPoint) {
  ZtRandom r(1);
  r.SetSeed(0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(r.Random(), 1.0);
}

TEST(ZtRandomTest, UniformValuesStayInsideTheOpenInterval) {
  ZtRandom r(99);
  for (int i = 0; i < 10000; ++i) {
    double u = r.Random();
    ASSERT_GT(u, 0.0);
    ASSERT_LT(u, 1.0);
  }
}

// Variates with a count of zero answer their neutral value and draw nothing.
TEST(ZtRandomTest, EmptyVariatesDrawNothing) {
  ZtRandom r(1234);
  EXPECT_EQ(r.Binomial(0, 0.5), 0);
  EXPECT_EQ(r.Pascal(0, 0.5), 0);
  EXPECT_EQ(r.Erlang(0, 2.0), 0.0);
  EXPECT_EQ(r.Chisquare(0), 0.0);
  EXPECT_EQ(r.Poisson(0.0), -1);
  EXPECT_EQ(r.GetSeed(), 1234);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(r.Equilikely(3, 3), 3);
}

// Each variate is its formula over the uniform values of a twin generator.
TEST(ZtRandomTest, VariatesFollowTheirFormulas) {
  ZtRandom r(777), twin(777);
  double u = twin.Random();
  EXPECT_DOUBLE_EQ(r.Uniform(2.0, 5.0), 2.0 + 3.0 * u);
  u = twin.Random();
  EXPECT_DOUBLE_EQ(r.Exponential(3.0), -3.0 * std::log(1.0 - u));
  u = twin.Random();
  EXPECT_EQ(r.Equilikely(1, 6), 1 + static_cast<int>(6 * u));
  u = twin.Random();
  EXPECT_EQ(r.Geometric(0.5), static_cast<int>(std::log(1.0 - u) / std::log(0.5)));
  u = twin.Random();
  EXPECT_EQ(r.Bernoulli(0.3), u < 0.7 ? 0 : 1);
  EXPECT_EQ(r.GetSeed(), twin.GetSeed());
}

TEST(ZtRandomTest, NormalMatchesTheQuantileApproximation) {
  // u = 0.5 lies at the median: z is 0 within the approximation's accuracy.
  ZtRandom r(5);
  ZtRandom twin(5);
  double u = twin.Random();
  double z = r.Normal(0.0, 1.0);
  EXPECT_EQ(u < 0.5, z < 0.0);
  // Sample moments of many draws are those of N(10, 2).
  double sum = 0.0, sumSq = 0.0;
  const int n = 200000;
  for (int i = 0; i < n; ++i) {
    double x = r.Normal(10.0, 2.0);
    sum += x;
    sumSq += x * x;
  }
  double mean = sum / n;
  EXPECT_NEAR(mean, 10.0, 0.03);
  EXPECT_NEAR(std::sqrt(sumSq / n - mean * mean), 2.0, 0.03);
}

// Arguments without a representable answer are refused instead of looping
// without end or overflowing; the widest Equilikely range still works.
TEST(ZtRandomTest, VariatesRefuseArgumentsWithoutAnAnswer) {
  ZtRandom r(9);
  EXPECT_ZT_ERROR(r.Poisson(INFINITY), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(r.Poisson(3e9), ZtErr::ArgErr);
  for (double p : {0.0, 1.0, -0.5, 2.0, static_cast<double>(NAN)})
    EXPECT_ZT_ERROR(r.Geometric(p), ZtErr::ArgErr);
  EXPECT_EQ(r.Poisson(NAN), -1);
  bool negative = false, positive = false;
  for (int i = 0; i < 200; ++i) {
    int x = r.Equilikely(INT_MIN, INT_MAX);
    negative |= x < 0;
    positive |= x > 0;
  }
  EXPECT_TRUE(negative && positive);
  // From the fixed point every uniform value is 1: the count is capped.
  r.SetSeed(0);
  EXPECT_EQ(r.Geometric(0.5), INT_MAX);
}

TEST(ZtRandomTest, PoissonAndStudentDrawTheStatedCounts) {
  ZtRandom r(31), twin(31);
  // Student(n) draws n + 1 uniforms.
  r.Student(4);
  for (int i = 0; i < 5; ++i) twin.Random();
  EXPECT_EQ(r.GetSeed(), twin.GetSeed());
  double sum = 0.0;
  for (int i = 0; i < 50000; ++i) sum += r.Poisson(3.0);
  EXPECT_NEAR(sum / 50000, 3.0, 0.05);
}

TEST(ZtRandomTest, ClockSeedsDifferWithinOneSecond) {
  ZtRandom a(1), b(1);
  int before = ZtRandom::m_seedoffset;
  a.RandomSeed();
  b.RandomSeed();
  EXPECT_EQ(ZtRandom::m_seedoffset, before + 2);
  EXPECT_NE(a.GetSeed(), b.GetSeed());
  EXPECT_GE(a.GetSeed(), 0);
}

TEST(ZtRandomTest, SecureBytesComeFromTheSystem) {
  unsigned char a[32] = {}, b[32] = {};
  ZtSecureRandomBytes(a, sizeof(a));
  ZtSecureRandomBytes(b, sizeof(b));
  EXPECT_NE(0, memcmp(a, b, sizeof(a)));
  EXPECT_NO_THROW(ZtSecureRandomBytes(nullptr, 0));
  EXPECT_ZT_ERROR(ZtSecureRandomBytes(nullptr, 4), ZtErr::ArgErr);
}

}  // namespace ztrandom_test
