#ifndef TESTS_MCLIB_MCFINETUNEDEFINITION_H
#define TESTS_MCLIB_MCFINETUNEDEFINITION_H

// The finetuning from its definition, for the tests to compute what the
// card must hold: each channel takes, at each input, its own curve's value
// at a shifted input. The shift is 0 at black and a point's value (in 255ths
// of the tone axis) at each fifth, straight between; a run of shifted inputs
// stays between the unshifted inputs around it (1 above the last) and never
// falls.

#include <algorithm>
#include <array>
#include <vector>

namespace mcfinetunedefinition {

using Points = std::array<double, 5>;

// The shift at input x (0 to 1).
inline double Shift(const Points& points, double x) {
  const double at = x * 5;
  const int k = std::min(static_cast<int>(at), 4);
  const double from = k == 0 ? 0 : points[static_cast<size_t>(k - 1)];
  const double to = points[static_cast<size_t>(k)];
  return (from + (to - from) * (at - k)) / 255.0;
}

// The shifted input of each of the 256 entries.
inline std::vector<double> ShiftedInputs(const Points& points) {
  std::vector<double> inputs(256);
  for (size_t i = 0; i < 256; ++i) inputs[i] = static_cast<double>(i) / 255.0;
  size_t i = 0;
  while (i < 256) {
    if (Shift(points, inputs[i]) == 0) {
      ++i;
      continue;
    }
    const size_t first = i;
    while (i < 256 && Shift(points, static_cast<double>(i) / 255.0) != 0) ++i;
    const double low = first > 0 ? static_cast<double>(first - 1) / 255.0 : 0.0;
    const double high = i < 256 ? static_cast<double>(i) / 255.0 : 1.0;
    for (size_t k = first; k < i; ++k) {
      const double x = static_cast<double>(k) / 255.0;
      const double moved = std::clamp(x + Shift(points, x), low, high);
      inputs[k] = k > first ? std::max(inputs[k - 1], moved) : moved;
    }
  }
  return inputs;
}

// The curve's value (256 samples) at input x, between its samples.
inline double At(const std::vector<double>& curve, double x) {
  const double at = std::clamp(x, 0.0, 1.0) * 255;
  const size_t i = std::min(static_cast<size_t>(at), size_t{254});
  return curve[i] + (curve[i + 1] - curve[i]) * (at - static_cast<double>(i));
}

// One channel (256 samples) with the points' finetuning.
inline std::vector<double> Finetuned(const std::vector<double>& curve, const Points& points) {
  const std::vector<double> inputs = ShiftedInputs(points);
  std::vector<double> tuned(256);
  for (size_t i = 0; i < 256; ++i) tuned[i] = At(curve, inputs[i]);
  return tuned;
}

}  // namespace mcfinetunedefinition

#endif
