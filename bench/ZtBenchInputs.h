#ifndef BENCH_ZTBENCHINPUTS_H
#define BENCH_ZTBENCHINPUTS_H

// What the colour benchmarks share: a fixed, evenly spread pseudo-random
// sequence of inputs, the same on every run, so that the figures of two runs
// (and ours beside the peer's) see the same colours; and the loop that runs
// them through a display model.

#include <random>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtMath/ZtVector.h"

namespace ztbench {

// Channel `channel` of colour i, on 0..1.
inline double SpreadInput(long i, int channel) {
  return static_cast<double>((i * 7919 + channel * 104729) % 10007) / 10006.0;
}

// `count` colours of three channels, interleaved, each on 0..scale.
inline std::vector<double> SpreadColours(long count, double scale) {
  std::vector<double> v(3 * count);
  for (long i = 0; i < count; ++i)
    for (int c = 0; c < 3; ++c) v[3 * i + c] = scale * SpreadInput(i, c);
  return v;
}

// The Y of `count` colours (interleaved in `in`) through a display model's
// RGB2XYZ, added up so that no call is optimised away.
template <class Model>
double SumOfRGB2XYZ(const Model& model, const std::vector<double>& in, long count) {
  double sum = 0;
  for (long i = 0; i < count; ++i)
    sum += model.RGB2XYZ(ZtVector(3, ZtSpace::RGB, in[3 * i], in[3 * i + 1], in[3 * i + 2]))[1];
  return sum;
}

// `count` pixels of `channels` channels, interleaved, random (mt19937 with
// the seed): each pixel on its own, or in runs of 1 to 64 equal pixels.
template <class T>
std::vector<T> RandomPixels(long count, int channels, bool runs, unsigned seed) {
  std::vector<T> pixels(static_cast<size_t>(count) * channels);
  std::mt19937 rng(seed);
  long p = 0;
  while (p < count) {
    T pixel[16];
    for (int c = 0; c < channels; ++c) pixel[c] = static_cast<T>(rng());
    const long length = runs ? 1 + static_cast<long>(rng() % 64) : 1;
    for (long i = 0; i < length && p < count; ++i, ++p)
      for (int c = 0; c < channels; ++c) pixels[p * channels + c] = pixel[c];
  }
  return pixels;
}

}  // namespace ztbench

#endif
