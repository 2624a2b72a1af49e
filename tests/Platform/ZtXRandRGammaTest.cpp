/*
 * Checks that a gamma table resampled to another size keeps its end values and its curve. The
 * expected values come from formulas, a square curve and a straight ramp.
 */
#include "Platform/ZtXRandRGamma.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace ztxrandrgamma_test {

// Needs n of at least 2, as it divides by n - 1; Ramp(16) climbs in steps of 4369.
std::vector<uint16_t> Ramp(int n) {
  std::vector<uint16_t> ramp(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) ramp[static_cast<size_t>(i)] = static_cast<uint16_t>(i * 65535L / (n - 1));
  return ramp;
}

}  // namespace ztxrandrgamma_test

TEST(ZtXRandRGammaTest, ResamplingKeepsTheEndsAndTheShape) {
  // CRTCs of other sizes than 256: tables go out resampled and come back.
  for (int size : {16, 1024, 4096}) {
    SCOPED_TRACE(size);
    std::vector<uint16_t> table(256);
    for (int i = 0; i < 256; ++i) table[static_cast<size_t>(i)] = static_cast<uint16_t>(i * i);
    const std::vector<uint16_t> out = ZtXRandRGamma::Resample(table.data(), 256, size);
    ASSERT_EQ(out.size(), static_cast<size_t>(size));
    EXPECT_EQ(out.front(), 0);
    EXPECT_EQ(out.back(), 255 * 255);
    // Sixteen entries cannot carry 256 values back, so only the larger sizes make the round trip.
    if (size >= 256) {
      const std::vector<uint16_t> back = ZtXRandRGamma::Resample(out.data(), size, 256);
      for (int i = 0; i < 256; ++i)
        ASSERT_LE(std::abs(back[static_cast<size_t>(i)] - table[static_cast<size_t>(i)]), 1);
    }
  }
  const std::vector<uint16_t> linear = ztxrandrgamma_test::Ramp(16);
  const std::vector<uint16_t> wide = ZtXRandRGamma::Resample(linear.data(), 16, 256);
  for (int i = 0; i < 256; ++i) ASSERT_NEAR(wide[static_cast<size_t>(i)], i * 257, 1);
}
