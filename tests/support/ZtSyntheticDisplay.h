#ifndef TESTS_SUPPORT_ZTSYNTHETICDISPLAY_H
#define TESTS_SUPPORT_ZTSYNTHETICDISPLAY_H

// A noiseless synthetic display, as real displays are, for the display-profile
// tests and the application road: sRGB primaries and tone curve, a black of
// 0.1 cd/m² and a white of 120.0 cd/m², both at x, y = 0.3200, 0.3360:
// XYZ(r, g, b) = 120 x sum of T(c_i) P_i with T(c) = k + (1 - k) f_sRGB(c),
// k = 0.1 / 120, the primaries P_i adding up to the white at Y 1. It can be
// seen through a video-card table (three channels of 16-bit entries, used as
// they are: no requantising), as a calibrated display is measured.

#include <algorithm>
#include <cmath>
#include <vector>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtMath/ZtVector.h"

namespace zttest {

class SyntheticDisplay : public ZtColorTrafo {
 public:
  static constexpr double kWhiteX = 0.3200;
  static constexpr double kWhiteY = 0.3360;
  static constexpr double kWhiteLuminance = 120.0;
  static constexpr double kBlackLuminance = 0.1;

  SyntheticDisplay() : ZtColorTrafo(ZtSpace::RGB, ZtSpace::XYZ) {
    const double xy[3][2] = {{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}};
    // The primaries make the light above the black.
    const ZtVector white = AtChromaticity(kWhiteLuminance - kBlackLuminance);
    double p[3][3];  // primaries at Y = 1, one per column
    for (int c = 0; c < 3; ++c) {
      p[0][c] = xy[c][0] / xy[c][1];
      p[1][c] = 1.0;
      p[2][c] = (1 - xy[c][0] - xy[c][1]) / xy[c][1];
    }
    // Scale the primaries so that they add up to the white.
    const double det = Det(p);
    for (int c = 0; c < 3; ++c) {
      double q[3][3];
      for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < 3; ++k) q[r][k] = k == c ? white[r] : p[r][k];
      }
      const double scale = Det(q) / det;
      for (int r = 0; r < 3; ++r) mPrimaries[r][c] = p[r][c] * scale;
    }
    mBlack = AtChromaticity(kBlackLuminance);
  }

  // The table the display is seen through (channel after channel, equal
  // lengths); empty: none.
  void SetCardTable(const std::vector<unsigned short>& entries) { mCard = entries; }

  // XYZ (cd/m²) of RGB 0..255.
  ZtVector RGB2XYZ(const ZtVector& rgb) const override {
    double linear[3];
    for (int c = 0; c < 3; ++c) linear[c] = SRGBDecode(ThroughCard(c, rgb[c] / 255.0));
    ZtVector xyz(3, ZtSpace::XYZ);
    for (int r = 0; r < 3; ++r) {
      xyz[r] = mBlack[r];
      for (int c = 0; c < 3; ++c) xyz[r] += mPrimaries[r][c] * linear[c];
    }
    return xyz;
  }

  ZtVector Measure(const ZtVector& rgb) const { return RGB2XYZ(rgb); }

  // Light of the white's chromaticity at that luminance (the black alone
  // at kBlackLuminance).
  static ZtVector AtChromaticity(double luminance) {
    return ZtVector(3, ZtSpace::XYZ, kWhiteX / kWhiteY * luminance, luminance,
                    (1 - kWhiteX - kWhiteY) / kWhiteY * luminance);
  }

  static double SRGBDecode(double v) {
    v = std::fmin(std::fmax(v, 0.0), 1.0);
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  }

 private:
  static double Det(const double m[3][3]) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  }

  // The card's output for a channel input in [0, 1], interpolated linearly
  // between its entries.
  double ThroughCard(int channel, double v) const {
    if (mCard.empty()) return v;
    const int n = static_cast<int>(mCard.size() / 3);
    const double position = std::fmin(std::fmax(v, 0.0), 1.0) * (n - 1);
    const int i = std::min(static_cast<int>(position), n - 2);
    const double f = position - i;
    const unsigned short* table = mCard.data() + channel * n;
    return ((1 - f) * table[i] + f * table[i + 1]) / 65535.0;
  }

  double mPrimaries[3][3];
  ZtVector mBlack;
  std::vector<unsigned short> mCard;
};

// An additive display defined here: the sRGB primaries (Y of the white 100
// above black) with a power law per channel over a black of the white's
// chromaticity, or of another one when blackTint scales its X, Y and Z:
// XYZ = black + sum of primary x (drive / 255)^exponent.
struct PowerDisplay {
  double exponent[3];
  double black;  // cd/m2
  double blackTint[3] = {1, 1, 1};

  ZtVector Black() const {
    const double white[3] = {95.05, 100.0, 108.9};
    return ZtVector(3, ZtSpace::XYZ, black * blackTint[0] * white[0] / 100.0, black * blackTint[1],
                    black * blackTint[2] * white[2] / 100.0);
  }

  ZtVector Measure(const ZtVector& rgb) const {
    // sRGB's primaries scaled to a D65 white of Y 100 (columns R, G, B).
    const double p[3][3] = {{41.24, 35.76, 18.05}, {21.26, 71.52, 7.22}, {1.93, 11.92, 95.05}};
    ZtVector xyz = Black();
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) xyz[r] += p[r][c] * std::pow(std::fmax(rgb[c], 0.0) / 255.0, exponent[c]);
    }
    return xyz;
  }
};

}  // namespace zttest

#endif
