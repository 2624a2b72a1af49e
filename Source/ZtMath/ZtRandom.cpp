#include "ZtMath/ZtRandom.h"

#include <sys/random.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "ZtCore/ZtError.h"

namespace {

constexpr int32_t kMultiplier = 48271;
constexpr int32_t kQuotient = ZtRandom::kModulus / kMultiplier;   // 44488
constexpr int32_t kRemainder = ZtRandom::kModulus % kMultiplier;  // 3399

// |x| mod 2^31 - 1 without overflow for the most negative int.
int32_t ReduceSeed(int64_t x) {
  return static_cast<int32_t>(std::llabs(x) % ZtRandom::kModulus);
}

}  // namespace

int ZtRandom::m_seedoffset = 0;

ZtRandom::ZtRandom(int seed) : mState(seed) {}

void ZtRandom::SetSeed(int seed) {
  mState = ReduceSeed(seed);
}

int ZtRandom::Random(int x) {
  // Schrage's method keeps every intermediate value inside 32 bits.
  int32_t next = kMultiplier * (x % kQuotient) - kRemainder * (x / kQuotient);
  if (next <= 0) next += kModulus;
  return next;
}

int ZtRandom::NextSeed() {
  mState = Random(mState);
  return mState;
}

double ZtRandom::Random() {
  return NextSeed() / static_cast<double>(kModulus);
}

void ZtRandom::RandomSeed() {
  ++m_seedoffset;
  int32_t s = Random(ReduceSeed(m_seedoffset));
  // The sum wraps as a signed 32-bit value.
  uint32_t sum = static_cast<uint32_t>(s) + static_cast<uint32_t>(static_cast<int32_t>(time(nullptr)));
  mState = ReduceSeed(static_cast<int32_t>(sum));
}

double ZtRandom::Uniform(double a, double b) {
  return a + (b - a) * Random();
}

double ZtRandom::Exponential(double m) {
  return -m * std::log(1.0 - Random());
}

int ZtRandom::Bernoulli(double p) {
  return Random() < 1.0 - p ? 0 : 1;
}

int ZtRandom::Binomial(int n, double p) {
  int sum = 0;
  for (int i = 0; i < n; ++i) sum += Bernoulli(p);
  return sum;
}

int ZtRandom::Equilikely(int a, int b) {
  // The offset of the widest range, INT_MIN to INT_MAX, needs more than 32 bits.
  const int64_t offset = static_cast<int64_t>((static_cast<double>(b) - a + 1.0) * Random());
  return static_cast<int>(a + offset);
}

int ZtRandom::Geometric(double p) {
  // Outside (0, 1) the logarithm of p is 0 or undefined: no count results.
  if (!(p > 0.0 && p < 1.0)) ZT_THROW_MSG(ZtErr::ArgErr, "Geometric needs 0 < p < 1");
  // p near 1 makes counts beyond the int range likely; they end at its top.
  const double count = std::log(1.0 - Random()) / std::log(p);
  return count < INT_MAX ? static_cast<int>(count) : INT_MAX;
}

int ZtRandom::Pascal(int n, double p) {
  int sum = 0;
  for (int i = 0; i < n; ++i) sum += Geometric(p);
  return sum;
}

int ZtRandom::Poisson(double m) {
  // Each draw adds at most about 21.5 to the sum, so the count grows with m:
  // a mean beyond the int range would loop without end or overflow the count.
  if (m > INT_MAX) ZT_THROW_MSG(ZtErr::ArgErr, "Poisson mean beyond the int range");
  int count = 0;
  double t = 0.0;
  while (t < m) {
    if (count == INT_MAX) ZT_THROW_MSG(ZtErr::ArgErr, "Poisson count beyond the int range");
    t += Exponential(1.0);
    ++count;
  }
  return count - 1;
}

double ZtRandom::Erlang(int n, double b) {
  double sum = 0.0;
  for (int i = 0; i < n; ++i) sum += Exponential(b);
  return sum;
}

double ZtRandom::Normal(double m, double s) {
  // Odeh and Evans' rational approximation of the normal quantile.
  const double p0 = 0.322232431088, p1 = 1.0, p2 = 0.342242088547, p3 = 0.0204231210245,
               p4 = 0.0000453642210148;
  const double q0 = 0.099348462606, q1 = 0.588581570495, q2 = 0.531103462366, q3 = 0.10353775285,
               q4 = 0.0038560700634;
  double u = Random();
  double t = u < 0.5 ? std::sqrt(-2.0 * std::log(u)) : std::sqrt(-2.0 * std::log(1.0 - u));
  double p = p0 + t * (p1 + t * (p2 + t * (p3 + t * p4)));
  double q = q0 + t * (q1 + t * (q2 + t * (q3 + t * q4)));
  double z = u < 0.5 ? p / q - t : t - p / q;
  return m + s * z;
}

double ZtRandom::Lognormal(double a, double b) {
  return std::exp(a + b * Normal(0.0, 1.0));
}

double ZtRandom::Chisquare(int n) {
  double sum = 0.0;
  for (int i = 0; i < n; ++i) {
    double z = Normal(0.0, 1.0);
    sum += z * z;
  }
  return sum;
}

double ZtRandom::Student(int n) {
  double z = Normal(0.0, 1.0);
  return z / std::sqrt(Chisquare(n) / n);
}

void ZtSecureRandomBytes(void* buffer, long len) {
  if (len <= 0) return;
  if (!buffer) ZT_THROW(ZtErr::ArgErr);
  unsigned char* out = static_cast<unsigned char*>(buffer);
  long done = 0;
  while (done < len) {
    ssize_t got = getrandom(out + done, static_cast<size_t>(len - done), 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      ZtError::ThrowSysError(errno, "getrandom");
    }
    done += got;
  }
}
