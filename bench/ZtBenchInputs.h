#ifndef BENCH_ZTBENCHINPUTS_H
#define BENCH_ZTBENCHINPUTS_H

// The inputs the colour benchmarks share: a fixed, evenly spread
// pseudo-random sequence, the same on every run, so that the figures of two
// runs (and ours beside the peer's) see the same colours.

#include <vector>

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

}  // namespace ztbench

#endif
