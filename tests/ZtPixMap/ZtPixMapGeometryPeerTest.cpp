// The pixel map's geometry beside ImageMagick 6 on raw samples: turns,
// mirrors and transposition pixel for pixel, resampling beside its filters
// within a stated PSNR; and resampling exactly against a transcription of
// the line resampler's definition.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtPixMap/ZtPixMap.h"
#include "support/ZtPixMapPeerKit.h"
#include "support/ZtTestKit.h"

namespace ztpixmapgeometrypeer_test {

using zttest::kMagick6;

using zttest::MagickRaw;
using zttest::RawSamples;

// Alloc comes first because it sets the size and layout; the byte count is then taken from
// RawSamples, so one loop serves both formats. In the 16-bit format each word gets two random
// bytes and can take any code. A given seed yields the same picture on every run, so a mismatch
// can be reproduced.
void Random(ZtPixMap& map, unsigned long w, unsigned long h, unsigned long type, int format, unsigned seed) {
  map.Alloc(w, h, type, format, 0, 0);
  std::mt19937 rng(seed);
  auto* data = static_cast<unsigned char*>(map.GetPixMapData());
  const size_t bytes = RawSamples(map).size();
  for (size_t i = 0; i < bytes; ++i) data[i] = static_cast<unsigned char>(rng());
}

// A smooth picture: slow waves of different phase per channel.
void Smooth(ZtPixMap& map, unsigned long w, unsigned long h, int format) {
  map.Alloc(w, h, ZtSpace::RGB, format, 0, 0);
  const double top = format == ZtPixMap::kFormat16 ? 65535 : 255;
  for (unsigned long y = 0; y < h; ++y) {
    for (unsigned long x = 0; x < w; ++x) {
      for (int c = 0; c < 3; ++c) {
        // v stays between 0.05 and 0.95, so no wave is clipped at either end: in 8 bits the codes
        // lie between 13 and 242. Clipping would put kinks into a picture meant to be smooth.
        const double v = 0.5 + 0.45 * std::sin(x * 0.21 + c) * std::cos(y * 0.17 - c * 0.5);
        const auto code = static_cast<unsigned long>(std::lround(v * top));
        if (format == ZtPixMap::kFormat16) {
          static_cast<unsigned short*>(map.GetPixMapData())[(y * w + x) * 3 + c] =
              static_cast<unsigned short>(code);
        } else {
          static_cast<unsigned char*>(map.GetPixMapData())[(y * w + x) * 3 + c] =
              static_cast<unsigned char>(code);
        }
      }
    }
  }
}

// The samples of raw bytes.
std::vector<double> Values(const std::string& raw, bool wide) {
  std::vector<double> v;
  // With wide set the length must be even, as each step reads two bytes. Words are taken in the
  // machine's own byte order.
  for (size_t i = 0; i < raw.size(); i += wide ? 2 : 1) {
    if (wide) {
      unsigned short word;
      std::memcpy(&word, raw.data() + i, 2);
      v.push_back(word);
    } else {
      v.push_back(static_cast<unsigned char>(raw[i]));
    }
  }
  return v;
}

// Peak signal to noise ratio in dB, with the format's highest code as the peak. An error of one
// code in every 8-bit sample gives 10 log10(255 x 255) = 48.1 dB.
double Psnr(const std::string& ours, const std::string& theirs, bool wide) {
  const std::vector<double> a = Values(ours, wide);
  const std::vector<double> b = Values(theirs, wide);
  // Pictures of different size, or empty ones, score 0 and so fail every minimum in the filter
  // test, the lowest of which is 26.
  if (a.size() != b.size() || a.empty()) return 0;
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
  const double top = wide ? 65535 : 255;
  // Equal pictures leave no error to divide by; 99 stands for them and passes the highest minimum,
  // 60.
  return sum == 0 ? 99 : 10 * std::log10(top * top * a.size() / sum);
}

TEST(ZtPixMapGeometryPeerTest, TurnsAndMirrorsMatchImageMagick) {
  if (!zttest::HaveTool(kMagick6)) ZT_SKIP_WITHOUT_TOOL() << "ImageMagick 6 is not installed";
  struct Op {
    const char* name;
    std::function<void(ZtPixMap&)> ours;
    std::vector<std::string> theirs;
  };
  const std::vector<Op> ops = {
      {"MirrorVertical", [](ZtPixMap& m) { m.MirrorVertical(); }, {"-flip"}},
      {"MirrorHorizontal", [](ZtPixMap& m) { m.MirrorHorizontal(); }, {"-flop"}},
      {"SwapRowsColumns", [](ZtPixMap& m) { m.SwapRowsColumns(); }, {"-transpose"}},
      {"Rotate180", [](ZtPixMap& m) { m.Rotate180(); }, {"-rotate", "180"}},
      // ImageMagick turns clockwise; Rotate90 turns counter-clockwise.
      {"Rotate90", [](ZtPixMap& m) { m.Rotate90(); }, {"-rotate", "270"}},
      {"Rotate270", [](ZtPixMap& m) { m.Rotate270(); }, {"-rotate", "90"}},
  };
  unsigned seed = 1;
  for (const Op& op : ops) {
    for (int format : {ZtPixMap::kFormat8, ZtPixMap::kFormat16}) {
      for (unsigned long type : {ZtSpace::RGB, ZtSpace::GRAY}) {
        ZtPixMap map;
        // The sides are unequal, so an operation that mixes up width and height shows; both are
        // odd, so there is a middle line to keep in place.
        Random(map, 37, 23, type, format, ++seed);
        // ImageMagick gets the picture first, because op.ours then changes the same map in place.
        const std::string theirs = MagickRaw(map, op.theirs);
        op.ours(map);
        EXPECT_EQ(RawSamples(map), theirs)
            << op.name << " format " << format << " channels " << map.GetChannels();
      }
    }
  }
}

// --- Resampling ----------------------------------------------------------------------------

// The line resampler transcribed from its definition, output by output.
long Cubic(int method, long t, const long s[4]) {
  const long t2 = t * t, t3 = t2 * t;
  if (method == 4)
    return ((-t3 + 45 * t2 - 675 * t + 3375) * s[0] + (3 * t3 - 90 * t2 + 13500) * s[1] +
            (-3 * t3 + 45 * t2 + 675 * t + 3375) * s[2] + t3 * s[3]) /
           20250;
  if (method == 6 || method == 7)
    return ((-7 * t3 + 225 * t2 - 2025 * t + 3375) * s[0] + (21 * t3 - 540 * t2 + 54000) * s[1] +
            (-21 * t3 + 405 * t2 + 2025 * t + 3375) * s[2] + (7 * t3 - 90 * t2) * s[3]) /
           60750;
  // Catmull-Rom weights, reached by methods 0 and 5. At t = 0 they return s[1] itself. Between
  // samples the outer two are negative, so a result can leave the range of its inputs, which is
  // why ResampleImage clamps.
  return ((-3 * t3 + 90 * t2 - 675 * t) * s[0] + (9 * t3 - 225 * t2 + 20250) * s[1] +
          (-9 * t3 + 180 * t2 + 675 * t) * s[2] + (3 * t3 - 45 * t2) * s[3]) /
         20250;
}

std::vector<long> Resample(const std::vector<long>& src, long n, int method) {
  const long a = static_cast<long>(src.size());
  std::vector<long> dst(static_cast<size_t>(n));
  // Equal lengths copy the line whatever the method, so even method 4, which blurs at t = 0,
  // leaves it alone.
  if (a == n) return src;
  // Neighbours beyond either end repeat the end sample; src must therefore hold at least one.
  auto at = [&](long k) { return src[static_cast<size_t>(std::clamp(k, 0L, a - 1))]; };
  if (a < n) {
    for (long i = 0; i < n; ++i) {
      // Output i lies at i a / n - 1/2, which is input q - 1 plus r / n. With a = 2 and n = 4,
      // output 2 has p = 6, q = 1 and r = 2: half way from input 0 to input 1, so method 2 makes
      // 50 from {0, 100}.
      const long p = n / 2 + i * a, q = p / n, r = p % n;
      const long s[4] = {at(q - 2), at(q - 1), at(q), at(q + 1)};
      long& out = dst[static_cast<size_t>(i)];
      if (method == 1) {
        out = src[static_cast<size_t>(i * a / n)];
      } else if (method == 2) {
        out = q == 0 ? src[0] : q >= a ? src.back() : r == 0 ? s[1] : ((n - r) * s[1] + r * s[2]) / n;
      } else if (method == 3) {
        // f is the fraction in 31 steps and 1922 = 2 x 31 x 31. The four weights add up to 1922
        // for each f, and f = 0 returns s[1].
        const long f = 31 * r / n;
        out = ((f * f - 31 * f) * (s[0] + s[3]) + (1922 - 31 * f - f * f) * s[1] + (93 * f - f * f) * s[2]) /
              1922;
      } else {
        out = Cubic(method, 15 * r / n, s);
      }
    }
    return dst;
  }
  for (long i = 0; i < n; ++i) {
    long& out = dst[static_cast<size_t>(i)];
    if (method == 1) {
      // A single output takes the middle input, which also avoids dividing by n - 1 = 0. For a = 4
      // and n = 2 the outputs take input 1 and then 1 + 3 = 4, which the clamp in at pulls back to
      // 3.
      out = n == 1 ? src[static_cast<size_t>(a / 2)] : at(a / (2 * n) + i * (a - 1) / (n - 1));
    } else if (method == 2) {
      // The mean of the input span [i a / n, (i + 1) a / n) in units of 1 / n.
      long sum = 0;
      // Each input counts once for every n-th of it inside the span, which avoids fractions: for a
      // = 3 and n = 2, output 0 adds input 0 twice and input 1 once, then divides by 3.
      for (long u = i * a; u < (i + 1) * a; ++u) sum += src[static_cast<size_t>(u / n)];
      out = sum / a;
    } else if (method == 3) {
      long sum = 0, weights = 0;
      for (long k = i * a / n; k <= std::min((i + 1) * a / n, a - 1); ++k) {
        // A tent around the output's centre, scaled by 2 n to stay in integers. For a = 4 and n =
        // 2, output 0 weighs inputs 0, 1, 2 by 4, 8, 4, while output 1 has only inputs 2 and 3
        // with 4 and 8. Dividing by the weights really used keeps the level at such a cut edge.
        const long w = 2 * a - std::labs(2 * k * n - (2 * i + 1) * a);
        if (w > 0) sum += w * src[static_cast<size_t>(k)], weights += w;
      }
      out = weights ? sum / weights : 0;
    } else {
      // m is the input under the output's centre. For a = 7, n = 3 and i = 0 this gives m = 1 and
      // t = 2 x 15 / 3 = 10.
      const long m = static_cast<long>((i + 0.5) / n * a);
      const long t = ((a - n) / 2 + i * a - std::max(m - 1, 0L) * n) * 15 / n;
      const long s[4] = {at(m - 2), at(m - 1), at(m), at(m + 1)};
      out = Cubic(method, t, s);
    }
  }
  return dst;
}

// The image resampled by the transcription: rows, then columns, clamped.
std::vector<long> ResampleImage(const std::vector<double>& src, long w, long h, long c, long nw, long nh,
                                int method, long top) {
  // The first pass leaves whole, clamped numbers for the second to read, so swapping the passes
  // could change samples.
  std::vector<long> rows(static_cast<size_t>(nw * h * c));
  for (long k = 0; k < c; ++k)
    for (long y = 0; y < h; ++y) {
      std::vector<long> line;
      for (long x = 0; x < w; ++x)
        line.push_back(static_cast<long>(src[static_cast<size_t>((y * w + x) * c + k)]));
      const std::vector<long> out = Resample(line, nw, method);
      for (long x = 0; x < nw; ++x)
        rows[static_cast<size_t>((y * nw + x) * c + k)] = std::clamp(out[x], 0L, top);
    }
  std::vector<long> result(static_cast<size_t>(nw * nh * c));
  for (long k = 0; k < c; ++k)
    for (long x = 0; x < nw; ++x) {
      std::vector<long> line;
      for (long y = 0; y < h; ++y) line.push_back(rows[static_cast<size_t>((y * nw + x) * c + k)]);
      const std::vector<long> out = Resample(line, nh, method);
      for (long y = 0; y < nh; ++y)
        result[static_cast<size_t>((y * nw + x) * c + k)] = std::clamp(out[y], 0L, top);
    }
  return result;
}

TEST(ZtPixMapGeometryPeerTest, RescaleFollowsTheLineResamplersDefinition) {
  // From 29 x 23 the first and third sizes enlarge both sides and the second reduces both. The
  // last reduces the width to one column while it enlarges the height, so the n == 1 case of
  // Resample runs too.
  const std::vector<std::pair<unsigned long, unsigned long>> sizes = {{53, 41}, {17, 9}, {31, 40}, {1, 60}};
  for (int format : {ZtPixMap::kFormat8, ZtPixMap::kFormat16}) {
    for (int method = 0; method <= 7; ++method) {
      for (auto [nw, nh] : sizes) {
        ZtPixMap map;
        Random(map, 29, 23, ZtSpace::RGB, format, static_cast<unsigned>(method * 10 + nw));
        const bool wide = format == ZtPixMap::kFormat16;
        // Computed before Rescale, which replaces the samples in the map.
        const std::vector<long> expected =
            ResampleImage(Values(RawSamples(map), wide), 29, 23, 3, static_cast<long>(nw),
                          static_cast<long>(nh), method, wide ? 65535 : 255);
        map.Rescale(nw, nh, method);
        const std::vector<double> got = Values(RawSamples(map), wide);
        ASSERT_EQ(got.size(), expected.size());
        // Mismatches are counted, so a failing combination gives one message instead of one per
        // sample.
        size_t wrong = 0;
        for (size_t i = 0; i < got.size(); ++i) wrong += got[i] != static_cast<double>(expected[i]);
        EXPECT_EQ(wrong, 0u) << "method " << method << " to " << nw << "x" << nh << " format " << format;
      }
    }
  }
}

TEST(ZtPixMapGeometryPeerTest, RescaleBesideImageMagicksFilters) {
  if (!zttest::HaveTool(kMagick6)) ZT_SKIP_WITHOUT_TOOL() << "ImageMagick 6 is not installed";
  struct Case {
    int method;
    const char* enlarging;
    const char* reducing;
    double psnrUp;  // dB at least, on a smooth picture
    double psnrDown;
  };
  // Enlarging places output i at i a / n - 1/2 input samples, ImageMagick at
  // (i + 1/2) a / n - 1/2: a quarter sample apart at twice the size, which
  // holds the smooth methods near 36 dB. Reducing, the cubic methods take
  // four samples where ImageMagick widens its filter.
  const std::vector<Case> cases = {
      {0, "Catrom", "Catrom", 34, 41}, {1, "Point", "Point", 60, 26},
      {2, "Triangle", "Box", 34, 37},  {3, "Quadratic", "Triangle", 34, 32},
      {4, "Spline", "Spline", 34, 38}, {6, "Mitchell", "Mitchell", 34, 40},
  };
  // Methods 5 and 7 have no case: Cubic gives them the weights of 0 and 6, and the definition test
  // runs them. The 60 dB for Point allow a mean squared error of just 0.065 in 8 bits; at twice
  // the size both placements pick input i / 2 for output i.
  for (const Case& c : cases) {
    for (int format : {ZtPixMap::kFormat8, ZtPixMap::kFormat16}) {
      for (auto [w, h, up] : {std::tuple{96ul, 70ul, true}, std::tuple{29ul, 19ul, false}}) {
        ZtPixMap map;
        Smooth(map, 48, 35, format);
        // The ! makes ImageMagick take the size as given. Keeping the aspect ratio, it would fit
        // 48 x 35 into 29 x 19 as 26 x 19, and Psnr would return 0 for the unequal sizes.
        const std::string theirs = MagickRaw(map, {"-filter", up ? c.enlarging : c.reducing, "-resize",
                                                   std::to_string(w) + "x" + std::to_string(h) + "!"});
        map.Rescale(w, h, c.method);
        const double psnr = Psnr(RawSamples(map), theirs, format == ZtPixMap::kFormat16);
        // Printed on success too, so the margin over the minimum can be read.
        std::printf("Rescale method %d %s to %lux%lu, %d bits, beside -filter %s: PSNR %.1f dB\n", c.method,
                    up ? "up" : "down", w, h, format == ZtPixMap::kFormat16 ? 16 : 8,
                    up ? c.enlarging : c.reducing, psnr);
        EXPECT_GE(psnr, up ? c.psnrUp : c.psnrDown) << c.method << " " << (up ? "up" : "down");
      }
    }
  }
}

}  // namespace ztpixmapgeometrypeer_test
