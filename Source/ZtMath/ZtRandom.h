#ifndef ZTMATH_ZTRANDOM_H
#define ZTMATH_ZTRANDOM_H

#include <cstdint>

// The Lehmer minimal standard generator (multiplier 48271, modulus 2^31 - 1)
// with the usual random variates. Its sequence depends on the seed only, so it
// serves reproducible work (patch order of charts, the particle swarm). It is
// predictable: nothing secret may be drawn from it, see ZtSecureRandomBytes.
class ZtRandom {
 public:
  static constexpr int32_t kModulus = 2147483647;

  explicit ZtRandom(int seed);

  // The state becomes |seed| mod 2^31 - 1.
  void SetSeed(int seed);
  int GetSeed() const { return mState; }

  // One step; answers the new state.
  int NextSeed();
  // One step; answers the new state / (2^31 - 1).
  double Random();
  // The state one step after x; touches no generator.
  static int Random(int x);
  // Seeds from the calendar clock and a process-wide counter, so that two
  // calls in the same second start differently.
  void RandomSeed();

  double Uniform(double a, double b);
  double Exponential(double m);
  int Bernoulli(double p);
  int Binomial(int n, double p);
  int Equilikely(int a, int b);
  // p outside (0, 1) is ZtArgErr (so is it for Pascal with n >= 1).
  int Geometric(double p);
  int Pascal(int n, double p);
  // A mean beyond the int range is ZtArgErr.
  int Poisson(double m);
  double Erlang(int n, double b);
  double Normal(double m, double s);
  double Lognormal(double a, double b);
  double Chisquare(int n);
  double Student(int n);

  // Makes successive clock seeds differ; only grows.
  static int m_seedoffset;

 private:
  int32_t mState;
};

// Fills buffer with len bytes from the operating system's random source
// (getrandom). This is the one source for keys and other secrets; it throws
// ZtSystemError when the system cannot deliver.
void ZtSecureRandomBytes(void* buffer, long len);

#endif
