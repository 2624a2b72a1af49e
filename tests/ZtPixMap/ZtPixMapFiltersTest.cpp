/*
 * Checks the pixel map's blur, sharpening, 5 x 5 matrix and channel transforms on small images
 * whose results can be worked out independently. The one-dimensional blur is compared with a slow
 * version written from its definition, and that same version then serves as the base for
 * recomputing the automatic sharpness. Seeded random images make two maps start out identical, and
 * byte snapshots taken before a call show what it changed. Further cases pin down what must stay
 * untouched: images under filters that have nothing to do, channels a transform does not address,
 * and both images after a rejected call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtGamut/ZtLinkGenericTrafo.h"
#include "ZtPixMap/ZtApplyChannelTrafo.h"
#include "ZtPixMap/ZtMergeChannelTrafo.h"
#include "ZtPixMap/ZtPixMap.h"
#include "ZtPixMap/ZtPixMapLines.h"
#include "ZtPixMap/ZtPixMapTiff.h"
#include "support/ZtTestKit.h"

namespace ztpixmapfilters_test {

using Bytes = std::vector<unsigned char>;
using Weights = std::vector<unsigned long>;

Bytes Samples8(const ZtPixMap& map) {
  // The bytes are copied out, so a snapshot keeps its values when the map is changed later. The
  // length counts one byte per sample, so it suits the 8-bit formats only.
  const auto* data = static_cast<const unsigned char*>(map.GetPixMapData());
  return Bytes(data, data + map.GetWidth() * map.GetHeight() * map.GetChannels());
}

// A w x h image of the type in format 1 with random samples.
void Random(ZtPixMap& map, unsigned long w, unsigned long h, unsigned long type, unsigned seed) {
  map.Alloc(w, h, type, ZtPixMap::kFormat8, 0, 0);
  // Each sample keeps the low 8 bits of one draw, so equal sizes, types and seeds give equal
  // images; the blur mode cases below depend on that.
  std::mt19937 rng(seed);
  auto* data = static_cast<unsigned char*>(map.GetPixMapData());
  for (unsigned long i = 0; i < w * h * map.GetChannels(); ++i) data[i] = static_cast<unsigned char>(rng());
}

// Blur1D by its definition: weights of the samples inside, renormalised.
Weights BlurByDefinition(const Weights& src, const unsigned long* w, unsigned long k) {
  Weights dst(src.size());
  const long n = static_cast<long>(src.size());
  for (long j = 0; j < n; ++j) {
    unsigned long sum = 0;
    unsigned long weights = 0;
    // The table is half a kernel with the centre at w[0], so offset d uses w[|d|] and a length of
    // k covers 2 * k - 1 samples.
    for (long d = -static_cast<long>(k) + 1; d < static_cast<long>(k); ++d) {
      // Samples beyond the line are left out of both sums, which is what renormalises the result
      // near the ends.
      if (j + d < 0 || j + d >= n) continue;
      sum += w[std::labs(d)] * src[static_cast<size_t>(j + d)];
      weights += w[std::labs(d)];
    }
    // A kernel of length 0 adds no terms, and the check avoids dividing by zero and gives 0.
    // Otherwise the division truncates, as the exact comparisons below require: 90 / 4 is 22.
    dst[static_cast<size_t>(j)] = weights == 0 ? sum : sum / weights;
  }
  return dst;
}

class ZtPixMapFiltersTest : public zttest::QuietTest {};

TEST_F(ZtPixMapFiltersTest, KernelWeightsAndLengths) {
  struct Case {
    bool gaussian;
    double radius;
    Weights leading;
    unsigned long length;
  };
  // The Gaussian entries follow 100 * exp(-d * d / (2 * r * r)), cut to whole numbers: radius 1
  // gives 100, 60.7, 13.5, 1.1 and 0.03, hence 100, 60, 13, 1, 0 and a length of 4. The triangle
  // first cuts its radius to a whole number, so 3.9 gives 3, 2, 1 and 0.5 gives an empty kernel,
  // as does a radius that is not a number.
  const std::vector<Case> cases = {
      {true, 1, {100, 60, 13, 1, 0}, 4}, {true, 0.05, {100, 0}, 1},
      {true, 20, {50, 49}, 56},  // scale 1000 / 20; zero once exp < 1 / 50
      {false, 3.9, {3, 2, 1, 0}, 3},     {false, 0.5, {0}, 0},
      {false, 1000, {255, 254}, 255},  // cut to the kernel's size
      {false, std::nan(""), {0}, 0},
  };
  for (const Case& c : cases) {
    // The table starts uninitialised, so an expected list that runs past the length, such as {100,
    // 0} with length 1, also checks that the function writes the zero itself.
    unsigned long w[255];
    const unsigned long k = c.gaussian ? ZtPixMap::CalcGaussianBlurWeights(w, c.radius)
                                       : ZtPixMap::CalcWeightedAverageWeights(w, c.radius);
    EXPECT_EQ(k, c.length) << c.gaussian << " " << c.radius;
    EXPECT_EQ(Weights(w, w + c.leading.size()), c.leading) << c.gaussian << " " << c.radius;
  }
}

TEST_F(ZtPixMapFiltersTest, Blur1DOfASpike) {
  const Weights spike = {0, 0, 90, 0, 0};
  const unsigned long w[255] = {2, 1};
  Weights dst(5);
  ZtPixMap::Blur1D(dst.data(), spike.data(), 5, w, 2);
  // The full kernel is 1, 2, 1 with sum 4: the centre gets 2 * 90 / 4 = 45 and its neighbours 90 /
  // 4 = 22, truncated.
  EXPECT_EQ(dst, (Weights{0, 22, 45, 22, 0}));
  Weights fast(5);
  // No weights are passed here: the length 2 alone stands for the triangle 2, 1.
  ZtPixMap::Blur1DWeightedAverageFast(fast.data(), spike.data(), 5, 2);
  EXPECT_EQ(fast, dst);
}

TEST_F(ZtPixMapFiltersTest, Blur1DAndRunningSumsAgreeWithTheDefinition) {
  std::mt19937 rng(7);
  // The lengths include a single sample and lines far shorter than the kernel, where both ends are
  // cut off at once.
  for (unsigned long n : {1ul, 2ul, 3ul, 7ul, 20ul, 61ul}) {
    Weights src(n);
    for (auto& v : src) v = rng() % 65536;
    // Radius 0 gives an empty kernel and 255 fills the whole table, so both extremes of the length
    // are covered.
    for (unsigned long r : {0ul, 1ul, 2ul, 3ul, 5ul, 30ul, 255ul}) {
      unsigned long tri[255];
      const unsigned long k = ZtPixMap::CalcWeightedAverageWeights(tri, static_cast<double>(r));
      Weights slow(n);
      ZtPixMap::Blur1D(slow.data(), src.data(), n, tri, k);
      EXPECT_EQ(slow, BlurByDefinition(src, tri, k)) << n << " r " << r;
      Weights fast(n);
      ZtPixMap::Blur1DWeightedAverageFast(fast.data(), src.data(), n, k);
      // The running sums must match to the last code, not nearly, since both methods divide the
      // same whole-number sums.
      EXPECT_EQ(fast, slow) << n << " r " << r;
    }
    unsigned long gauss[255];
    // The Gaussian has no running-sum variant here, so only Blur1D is held against the definition.
    const unsigned long k = ZtPixMap::CalcGaussianBlurWeights(gauss, 3.3);
    Weights dst(n);
    ZtPixMap::Blur1D(dst.data(), src.data(), n, gauss, k);
    EXPECT_EQ(dst, BlurByDefinition(src, gauss, k)) << n;
  }
}

TEST_F(ZtPixMapFiltersTest, BlurModesPickTheirKernels) {
  struct Case {
    double radius;
    int mode;
    double sameRadius;
    int sameMode;
  };
  // Mode 0 matches the Gaussian of mode 1 at radius 1.5 but a triangle at radius 2; 4.6 and 4
  // agree because the triangle drops the fraction. Mode 5 changes small radii and then acts as
  // mode 1: 0.5 becomes 0.4 * 0.67 / 0.9 + 0.33, about 0.628, and 0.05 becomes 0.165, while 3
  // stays as it is.
  const std::vector<Case> cases = {
      {1.5, 0, 1.5, 1},    {1.5, 2, 1.5, 1},
      {2, 0, 4.6, 3},  // triangle R = 4
      {2, 0, 4, 4},        {0.5, 5, (0.5 - 0.1) * (1 - 0.33) / 0.9 + 0.33, 1},
      {0.05, 5, 0.165, 1}, {3, 5, 3, 1},
  };
  for (const Case& c : cases) {
    ZtPixMap a;
    Random(a, 13, 9, ZtSpace::RGB, 3);
    ZtPixMap b;
    Random(b, 13, 9, ZtSpace::RGB, 3);
    const Bytes before = Samples8(a);
    a.Blur(c.radius, c.mode);
    b.Blur(c.sameRadius, c.sameMode);
    // Without this check two blurs that both did nothing would also compare equal.
    if (c.radius != 0.05) {  // 0.165 gives a kernel of length 1
      EXPECT_NE(Samples8(a), before) << c.radius << " " << c.mode;
    }
    EXPECT_EQ(Samples8(a), Samples8(b)) << c.radius << " " << c.mode;
  }
}

TEST_F(ZtPixMapFiltersTest, BlurBlursRowsThenColumns) {
  ZtPixMap map;
  map.Alloc(5, 5, ZtSpace::GRAY, ZtPixMap::kFormat16, 0, 0);
  // Index 12 is row 2, column 2 of the 5 x 5 image; everything else is 0 from the fill value.
  static_cast<unsigned short*>(map.GetPixMapData())[12] = 16000;  // the centre
  map.Blur(2, 3);                                                 // weights 2, 1
  const auto* got = static_cast<const unsigned short*>(map.GetPixMapData());
  // Rows: 4000, 8000, 4000 in the middle row; columns: each of those
  // spread the same way.
  const unsigned short expected[25] = {0,    0, 0, 0,    0,    0,    1000, 2000, 1000, 0, 0, 2000, 4000,
                                       2000, 0, 0, 1000, 2000, 1000, 0,    0,    0,    0, 0, 0};
  // The row pass gives 16000 * 2 / 4 = 8000 in the centre and 4000 beside it. The column pass then
  // leaves 8000 * 2 / 4 = 4000 in the centre, 2000 next to it and 4000 / 4 = 1000 in the corners.
  for (int i = 0; i < 25; ++i) EXPECT_EQ(got[i], expected[i]) << i;
  EXPECT_EQ(map.GetPixMapFormat(), ZtPixMap::kFormat16);
}

TEST_F(ZtPixMapFiltersTest, BlurThatDoesNothing) {
  // Unknown modes and kernels shorter than 2 leave even a module format.
  const std::vector<std::pair<double, int>> cases = {{3, 6}, {3, -1}, {0.05, 1}, {0.5, 3}, {0.9, 4}};
  for (auto [radius, mode] : cases) {
    ZtPixMapTiff map;
    map.Alloc(6, 6, ZtSpace::RGB, ZtPixMap::kFormatTiff8, 0, 0);
    // One bright sample in a black image would spread under a real blur, so unchanged bytes do
    // show that nothing ran.
    static_cast<unsigned char*>(map.GetPixMapData())[40] = 200;
    const Bytes before = Samples8(map);
    map.Blur(radius, mode);
    EXPECT_EQ(map.GetPixMapFormat(), ZtPixMap::kFormatTiff8) << radius << " " << mode;
    EXPECT_EQ(Samples8(map), before) << radius << " " << mode;
  }
}

TEST_F(ZtPixMapFiltersTest, SharpenWithoutAmountDoesNothing) {
  ZtPixMapTiff map;
  map.Alloc(6, 6, ZtSpace::RGB, ZtPixMap::kFormatTiff8, 0, 0);
  static_cast<unsigned char*>(map.GetPixMapData())[40] = 200;
  const Bytes before = Samples8(map);
  // Radius 2 would give a usable kernel, so it is the amount of 0 that has to stop the call, and
  // before the format is converted.
  map.Sharpen(2, 0, 0, 1);
  EXPECT_EQ(map.GetPixMapFormat(), ZtPixMap::kFormatTiff8);
  EXPECT_EQ(Samples8(map), before);
}

TEST_F(ZtPixMapFiltersTest, SharpenAddsTheDifferenceBeyondTheThreshold) {
  // An edge 100 | 150 in a gray row image: unsharp masking pushes the sides
  // apart; a threshold above the difference leaves it.
  for (double threshold : {0.0, 0.5}) {
    ZtPixMap map;
    map.Alloc(8, 3, ZtSpace::GRAY, ZtPixMap::kFormat8, 0, 0);
    auto* data = static_cast<unsigned char*>(map.GetPixMapData());
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 8; ++x) data[y * 8 + x] = x < 4 ? 100 : 150;
    ZtPixMap blurred;
    blurred.Copy(map);
    // The copy is blurred with the radius and mode that Sharpen gets below, so soft holds the
    // values the sharpening subtracts.
    blurred.Blur(1, 1);
    const Bytes soft = Samples8(blurred);
    const Bytes before = Samples8(map);
    map.Sharpen(1, 1, threshold, 1);
    const Bytes got = Samples8(map);
    for (int i = 0; i < 24; ++i) {
      // With an amount of 1, adding the difference gives before + (before - soft). Beside the edge
      // the 100 blurs to about 115 and sharpens to about 85, while the 150 blurs to about 135 and
      // sharpens to about 165. A threshold of 0.5 is about 127 codes, more than any difference
      // here.
      const int expected = threshold > 0 ? before[i] : std::clamp(2 * before[i] - soft[i], 0, 255);
      EXPECT_NEAR(got[i], expected, 1) << threshold << " " << i;
    }
  }
}

TEST_F(ZtPixMapFiltersTest, MaxSharpnessPercentageCountsHeadroom) {
  struct Case {
    Weights samples;
    Weights blurred;
    unsigned long threshold;
    int bin;  // -1: not counted
  };
  // The bin is the percentage of the difference d that fits before the sample would clip, capped
  // at 100: 250 over 240 has d = 10 and 5 codes left, so bin 50, and 5 under 25 has d = 20 and 5
  // left, so bin 25. A difference below the threshold goes into bin 100, while equal values are
  // neither counted nor binned.
  const std::vector<Case> cases = {
      {{250}, {240}, 0, 50},       // d 10, headroom 5
      {{20}, {30}, 0, 100},        // below: headroom 20 of d 10, capped
      {{5}, {25}, 0, 25},          // below: headroom 5 of d 20
      {{250}, {240}, 11, 100},     // under the threshold
      {{250}, {250}, 0, -1},       // equal: skipped
      {{60000}, {59000}, 0, 100},  // 16-bit maximum: headroom 5535
  };
  for (const Case& c : cases) {
    unsigned long histogram[101] = {};
    const long counted =
        ZtMaxSharpnessPercentage(histogram, c.samples.data(), c.blurred.data(), 1, c.threshold);
    EXPECT_EQ(counted, c.bin < 0 ? 0 : 1) << c.samples[0];
    for (int p = 0; p <= 100; ++p) EXPECT_EQ(histogram[p], p == c.bin ? 1u : 0u) << c.samples[0] << " " << p;
  }
}

// CalcAutoSharpness by its definition, for one channel of an 8-bit image.
double AutoSharpnessByDefinition(const ZtPixMap& map, long channel, double radius, double threshold) {
  unsigned long w[255];
  const unsigned long k = ZtPixMap::CalcGaussianBlurWeights(w, radius);
  const unsigned long width = map.GetWidth();
  const unsigned long height = map.GetHeight();
  const unsigned long ch = map.GetChannels();
  const Bytes s = Samples8(map);
  unsigned long histogram[101] = {};
  long total = 0;
  // Each line adds to the same histogram and total, so the percentage found at the end covers all
  // sampled rows and columns together. The threshold is turned into whole codes: 0.02 * 255 = 5.1
  // becomes 5.
  auto line = [&](Weights samples) {
    Weights blurred = BlurByDefinition(samples, w, k);
    total += ZtMaxSharpnessPercentage(histogram, samples.data(), blurred.data(), samples.size(),
                                      static_cast<unsigned long>(threshold * 255));
  };
  // The step is at least 1, so images under 11 rows have every row sampled. A height of 110 gives
  // step 10 and rows 5, 15 up to 105.
  const unsigned long rowStep = std::max(height / 11, 1ul);
  for (unsigned long y = rowStep / 2; y < height; y += rowStep) {
    Weights row;
    for (unsigned long x = 0; x < width; ++x) row.push_back(s[(y * width + x) * ch + channel]);
    line(row);
  }
  const unsigned long columnStep = std::max(width / 11, 1ul);
  for (unsigned long x = columnStep / 2; x < width; x += columnStep) {
    Weights column;
    for (unsigned long y = 0; y < height; ++y) column.push_back(s[(y * width + x) * ch + channel]);
    line(column);
  }
  // If no sample differs from its blur, the total is 0 and the test below would already hold at p
  // = 0. Raising it to 1 makes the search run through and return 101 instead.
  total = std::max(total, 1l);
  unsigned long sum = 0;
  for (int p = 0; p <= 100; ++p) {
    sum += histogram[p];
    // The answer is the lowest percentage at which at least one in a hundred counted samples has
    // been reached: with 500 counted, the bin where the running sum gets to 5.
    if (sum * 100 >= static_cast<unsigned long>(total)) return p;
  }
  return 101;
}

TEST_F(ZtPixMapFiltersTest, AutoSharpnessSamplesRowsAndColumns) {
  // The sizes cover both step rules: 10 x 10 samples every line, 23 x 110 uses steps of 2 and 10,
  // and 130 x 7 takes every row but only columns 5, 16 up to 126.
  for (auto [w, h] : {std::pair{10ul, 10ul}, std::pair{23ul, 110ul}, std::pair{130ul, 7ul}}) {
    ZtPixMap map;
    Random(map, w, h, ZtSpace::RGB, static_cast<unsigned>(w + h));
    // A dark, smooth image with a few bright sparks: small percentages.
    auto* data = static_cast<unsigned char*>(map.GetPixMapData());
    // Since 97 is not a multiple of 3, successive sparks move through the channels instead of all
    // landing in one.
    for (unsigned long i = 0; i < w * h * 3; ++i)
      data[i] = static_cast<unsigned char>(data[i] % 40 + (i % 97 == 0 ? 200 : 0));
    for (long channel : {0l, 2l}) {
      const double expected = AutoSharpnessByDefinition(map, channel, 1.5, 0.02);
      EXPECT_EQ(map.CalcAutoSharpness(channel, 1.5, 0.02), expected) << w << "x" << h << " " << channel;
    }
  }
}

TEST_F(ZtPixMapFiltersTest, AutoSharpnessOfUniformAndOfBadInput) {
  ZtPixMap map;
  map.Alloc(20, 20, ZtSpace::RGB, ZtPixMap::kFormat8, 0, 77);
  // In a uniform image the renormalised blur returns 77 everywhere, at the edges too, so no sample
  // is counted and the result is 101.
  EXPECT_EQ(map.CalcAutoSharpness(1, 2, 0), 101);
  EXPECT_EQ(map.CalcAutoSharpness(1, 0.05, 0), 0);  // kernel of length 1
  // The valid channels of an RGB map are 0 to 2, so 3 is the first one too high.
  for (long channel : {-1l, 3l, 1000l})
    EXPECT_ZT_ERROR(map.CalcAutoSharpness(channel, 2, 0), ZtErr::IndexError);
}

// --- ApplyMatrix -----------------------------------------------------------------------------

TEST_F(ZtPixMapFiltersTest, ApplyMatrixLeavesSmallImagesAndTheIdentity) {
  long identity[5][5] = {};
  identity[2][2] = 1;
  long box[5][5];
  for (auto& row : box)
    for (long& v : row) v = 1;
  ZtPixMap small;
  // Four rows are fewer than the kernel's five, so the map must stay as it is, although the box
  // would visibly change random samples.
  Random(small, 5, 4, ZtSpace::RGB, 1);
  const Bytes smallBefore = Samples8(small);
  small.ApplyMatrix(box, 25);
  EXPECT_EQ(Samples8(small), smallBefore);
  // With a divisor of 0 the identity must still return the image unchanged, just as with 1.
  for (long divisor : {1l, 0l}) {
    ZtPixMap map;
    Random(map, 9, 7, ZtSpace::RGB, 2);
    const Bytes before = Samples8(map);
    map.ApplyMatrix(identity, divisor);
    EXPECT_EQ(Samples8(map), before) << divisor;
  }
}

TEST_F(ZtPixMapFiltersTest, ApplyMatrixRepeatsTheEdgesAndReadsTheOriginal) {
  // A kernel that takes the pixel two up and two left, less the one two
  // down: shows which samples are read and that written rows are not.
  long kernel[5][5] = {};
  // The first index is the row and the second the column, both offset by 2, so [0][0] reads two up
  // and two left and [4][2] reads two straight down.
  kernel[0][0] = 2;
  kernel[4][2] = -1;
  ZtPixMap map;
  Random(map, 6, 5, ZtSpace::GRAY, 4);
  const Bytes s = Samples8(map);
  map.ApplyMatrix(kernel, 1);
  const Bytes got = Samples8(map);
  for (long y = 0; y < 5; ++y) {
    for (long x = 0; x < 6; ++x) {
      // Coordinates outside are clamped to the nearest edge sample: at (0, 0) the value is 2 *
      // s[0] - s[12]. Reading s, the snapshot from before the call, is what would reveal a filter
      // that picks up rows it has already written.
      const long v = 2 * s[std::max(y - 2, 0l) * 6 + std::max(x - 2, 0l)] - s[std::min(y + 2, 4l) * 6 + x];
      EXPECT_EQ(got[y * 6 + x], std::clamp(v, 0l, 255l)) << x << "," << y;
    }
  }
}

// --- Channel transforms --------------------------------------------------------------------------

TEST_F(ZtPixMapFiltersTest, ChannelOperationsAndBlendModes) {
  struct Apply {
    int mode;
    double amount;
    double p;
    double x;
    double expected;
  };
  // Modes 0 to 3 keep x, multiply by p, add p and raise to the power p. The amount mixes the
  // result with the input: half of the way from 0.5 to 0.25 is 0.375, and an amount of 0 leaves
  // 0.5.
  for (const Apply& c : std::vector<Apply>{{0, 1, 0, 0.3, 0.3},
                                           {1, 1, 2, 0.3, 0.6},
                                           {2, 1, 0.1, 0.3, 0.4},
                                           {3, 1, 2, 0.5, 0.25},
                                           {3, 0.5, 2, 0.5, 0.375},
                                           {3, 0, 2, 0.5, 0.5}}) {
    ZtApplyChannelTrafo t(c.amount, c.mode, ZtVector(1, 0, c.p));
    EXPECT_NEAR(t.Transform(ZtVector(1, 0, c.x))[0], c.expected, 1e-12) << c.mode << " " << c.amount;
  }
  struct Merge {
    int mode;
    double a;
    double s;
    double p;
    double expected;
  };
  // Several rows sit on limits: mode 5 gives 0.2 / (1 - 0.5) = 0.4 but caps 0.6 / 0.5 at 1, and
  // mode 6 gives 1 - 0.2 / 0.5 = 0.6 and returns 0 for s = 0 instead of dividing by it. In mode 17
  // p acts as a threshold: with a = 0.5 and p = 0.1, a difference of 0.05 adds nothing, 0.15 adds
  // 0.1 and 0.3 is added in full.
  for (const Merge& c : std::vector<Merge>{
           {0, 0.2, 0.7, 0, 0.7},     {1, 0.2, 0.7, 0, 0.2},     {2, 0.2, 0.7, 0, 0.7},
           {3, 0.2, 0.5, 0, 0.1},     {4, 0.2, 0.5, 0, 0.6},     {5, 0.2, 0.5, 0, 0.4},
           {5, 0.6, 0.5, 0, 1},       {5, 0, 0.5, 0, 0},         {6, 0.8, 0.5, 0, 0.6},
           {6, 0.2, 0.5, 0, 0},       {6, 0.2, 0, 0, 0},         {7, 0.2, 0.5, 0.1, 0.8},
           {7, 0.6, 0.5, 0, 1},       {8, 0.2, 0.5, 0, 0.3},     {8, 0.7, 0.5, 0, 0},
           {9, 0.6, 0.7, 0, 0.3},     {10, 0.2, 0.5, 0, 0.2},    {10, 0.75, 0.5, 0, 0.75},
           {11, 0.2, 0.75, 0, 0.6},   {11, 0.2, 0.25, 0, 0.1},   {12, 0.25, 1, 0, 0.5},
           {12, 0.5, 0, 0, 0.25},     {13, 0.5, 0.25, 0, 0},     {13, 0.5, 0.75, 0, 1},
           {13, 0.5, 0, 0, 0},        {13, 0.5, 1, 0, 1},        {14, 0.5, 0.75, 0, 1},
           {15, 0.2, 0.7, 0, 0.5},    {16, 0.5, 0.5, 0, 0.5},    {17, 0.5, 0.45, 0.1, 0.5},
           {17, 0.5, 0.35, 0.1, 0.6}, {17, 0.5, 0.65, 0.1, 0.4}, {17, 0.5, 0.2, 0.1, 0.8},
       }) {
    ZtMergeChannelTrafo t(1, c.mode, ZtVector(1, 0, c.p));
    EXPECT_NEAR(t.Transform(ZtVector(2, 0, c.a, c.s))[0], c.expected, 1e-12)
        << c.mode << " " << c.a << " " << c.s;
  }
  // Mode 0 yields the second input, and an amount of 0.5 goes half of the way to it: 0.2 + 0.5 *
  // (0.6 - 0.2) = 0.4.
  ZtMergeChannelTrafo half(0.5, 0, ZtVector());
  EXPECT_NEAR(half.Transform(ZtVector(2, 0, 0.2, 0.6))[0], 0.4, 1e-12);
  // An unknown mode passes the constructor and is reported only when Transform runs.
  ZtApplyChannelTrafo badApply(1, 4, ZtVector());
  EXPECT_ZT_ERROR(badApply.Transform(ZtVector(1, 0, 0.5)), ZtErr::ArgErr);
  ZtMergeChannelTrafo badMerge(1, 18, ZtVector());
  EXPECT_ZT_ERROR(badMerge.Transform(ZtVector(2, 0, 0.5, 0.5)), ZtErr::ArgErr);
}

TEST_F(ZtPixMapFiltersTest, ApplyChannelSquares) {
  ZtPixMap map;
  map.Alloc(2, 1, ZtSpace::RGB, ZtPixMap::kFormat8, 0, 128);
  map.ApplyChannel(0, 1, 3, ZtVector(1, 0, 2));
  const Bytes got = Samples8(map);
  // Squaring on the scale from 0 to 1 gives 128 * 128 / 255, about 64.3. Indices 0 and 3 are the
  // first channel of the two pixels.
  EXPECT_NEAR(got[0], 64, 1);
  EXPECT_NEAR(got[3], 64, 1);
  EXPECT_EQ(got[1], 128);
  EXPECT_EQ(got[2], 128);
  EXPECT_EQ(got[5], 128);
  // Every channel, 16 bits.
  ZtPixMap words;
  words.Alloc(1, 1, ZtSpace::RGB, ZtPixMap::kFormat16, 0, 0);
  // This pointer is read again after ApplyChannel, so the checks rely on the transform working in
  // the same buffer.
  auto* w = static_cast<unsigned short*>(words.GetPixMapData());
  w[0] = 32768;
  w[1] = 65535;
  w[2] = 0;
  // Channel -1 selects all channels. The square of 32768 is about 16384, with some room for the
  // link's interpolation, while both ends of the range must come out exactly.
  words.ApplyChannel(-1, 1, 3, ZtVector(1, 0, 2));
  EXPECT_NEAR(w[0], 16384, 64);
  EXPECT_EQ(w[1], 65535);
  EXPECT_EQ(w[2], 0);
}

TEST_F(ZtPixMapFiltersTest, MergeChannelMultiplyByTheMaximumKeepsTheChannel) {
  ZtPixMap map;
  Random(map, 16, 16, ZtSpace::RGB, 9);
  const Bytes before = Samples8(map);
  ZtPixMap white;
  white.Alloc(16, 16, ZtSpace::GRAY, ZtPixMap::kFormat8, 0, 255);
  map.MergeChannel(white, 1, 0, 1, 3, ZtVector());
  const Bytes got = Samples8(map);
  // Only channel 1 went through the link and may be off by one code; the other two must be
  // identical.
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], before[i], i % 3 == 1 ? 1 : 0) << i;
  // Multiplying by half of the maximum halves it.
  ZtPixMap half;
  half.Alloc(16, 16, ZtSpace::GRAY, ZtPixMap::kFormat8, 0, 128);
  // This merge goes into channel 2, which the first one left alone, so the samples in before are
  // still the right reference.
  map.MergeChannel(half, 2, 0, 1, 3, ZtVector());
  const Bytes halved = Samples8(map);
  for (size_t i = 2; i < got.size(); i += 3) EXPECT_NEAR(halved[i], before[i] * 128 / 255.0, 1.5) << i;
}

// The identity on three channels.
class Identity3 : public ZtTrafo {
 public:
  // Only the dimensions are overridden, and the mapping is left to the base class. The link built
  // from this type is meant to be accepted or refused by its channel counts.
  int GetSrcDim() const override { return 3; }
  int GetDstDim(int) const override { return 3; }
};

TEST_F(ZtPixMapFiltersTest, LinksAndChannelsAreCheckedBeforeAnySampleChanges) {
  // Three links with one input, two inputs and three inputs are built, so that each can be given
  // to a call expecting another shape.
  ZtApplyChannelTrafo one(1, 1, ZtVector(1, 0, 0.5));
  ZtLinkGenericTrafo oneToOne;
  oneToOne.Init(&one, nullptr, nullptr, ZtVector(1, 0, 0.0), ZtVector(1, 0, 1.0), ZtVector(1, 0, 0.0),
                ZtVector(1, 0, 1.0), 2, nullptr);
  ZtMergeChannelTrafo blend(1, 3, ZtVector());
  ZtLinkGenericTrafo twoToOne;
  twoToOne.Init(nullptr, &blend, nullptr, ZtVector(2, 0, 0.0, 0.0), ZtVector(2, 0, 1.0, 1.0),
                ZtVector(1, 0, 0.0), ZtVector(1, 0, 1.0), 9, nullptr);
  Identity3 identity3;
  ZtLinkGenericTrafo threeToThree;
  threeToThree.Init(nullptr, &identity3, nullptr, ZtVector(3, 0, 0.0, 0.0, 0.0),
                    ZtVector(3, 0, 1.0, 1.0, 1.0), ZtVector(3, 0, 0.0, 0.0, 0.0),
                    ZtVector(3, 0, 1.0, 1.0, 1.0), 5, nullptr);

  ZtPixMap map;
  Random(map, 4, 4, ZtSpace::RGB, 5);
  ZtPixMap gray;
  Random(gray, 4, 4, ZtSpace::GRAY, 6);
  ZtPixMap smaller;
  Random(smaller, 4, 3, ZtSpace::RGB, 7);
  const Bytes before = Samples8(map);
  const Bytes grayBefore = Samples8(gray);
  struct Case {
    const char* name;
    std::function<void()> call;
    unsigned long code;
  };
  // The calls are wrapped in functions so that they run one at a time inside the loop, with the
  // images compared after each. The smaller map has 12 pixels where 16 are needed, and modes 4 and
  // 18 are the first past the valid ranges.
  const std::vector<Case> cases = {
      {"three-input channel link", [&] { map.ApplyChannelTrafo(threeToThree, 0); }, ZtErr::FormatErr},
      {"channel 3 of RGB", [&] { map.ApplyChannelTrafo(oneToOne, 3); }, ZtErr::IndexError},
      {"RGB link on gray", [&] { gray.ApplyTrafo(threeToThree); }, ZtErr::FormatErr},
      {"empty link",
       [&] {
         ZtLinkGenericTrafo empty;
         map.ApplyTrafo(empty);
       },
       ZtErr::FormatErr},
      {"merge with one-input link", [&] { map.MergeChannelTrafo(map, oneToOne, 0, 0); }, ZtErr::FormatErr},
      {"merge channel 3", [&] { map.MergeChannelTrafo(gray, twoToOne, 3, 0); }, ZtErr::IndexError},
      {"merge channel -1", [&] { map.MergeChannelTrafo(gray, twoToOne, -1, 0); }, ZtErr::IndexError},
      {"merge other channel 1 of gray", [&] { map.MergeChannelTrafo(gray, twoToOne, 0, 1); },
       ZtErr::IndexError},
      {"merge with fewer pixels", [&] { map.MergeChannelTrafo(smaller, twoToOne, 0, 0); },
       ZtErr::DimMismatch},
      {"apply mode 4", [&] { map.ApplyChannel(0, 1, 4, ZtVector()); }, ZtErr::ArgErr},
      {"merge mode 18", [&] { map.MergeChannel(gray, 0, 0, 1, 18, ZtVector()); }, ZtErr::ArgErr},
      {"merge mode -1", [&] { map.MergeChannel(gray, 0, 0, 1, -1, ZtVector()); }, ZtErr::ArgErr},
  };
  for (const Case& c : cases) {
    EXPECT_ZT_ERROR(c.call(), c.code) << c.name;
    // An error is not enough: a call that wrote some samples before raising it would fail here,
    // and both images are checked because either can be the target.
    EXPECT_EQ(Samples8(map), before) << c.name;
    EXPECT_EQ(Samples8(gray), grayBefore) << c.name;
  }
}

TEST_F(ZtPixMapFiltersTest, ApplyTrafoLeavesTheChannelsBeyondTheLink) {
  // A two-input, one-output link on CMYK: cyan takes magenta's value, the
  // rest stays.
  ZtMergeChannelTrafo replace(1, 0, ZtVector());
  ZtLinkGenericTrafo link;
  link.Init(nullptr, &replace, nullptr, ZtVector(2, 0, 0.0, 0.0), ZtVector(2, 0, 1.0, 1.0),
            ZtVector(1, 0, 0.0), ZtVector(1, 0, 1.0), 9, nullptr);
  ZtPixMap map;
  Random(map, 5, 3, ZtSpace::CMYK, 8);
  const Bytes before = Samples8(map);
  map.ApplyTrafo(link);
  const Bytes got = Samples8(map);
  // Every fourth sample is cyan and is compared with the magenta sample right after it, within one
  // code for the link's interpolation. Magenta, yellow and black must match exactly, which also
  // shows that magenta is read but not written.
  for (size_t i = 0; i < got.size(); ++i)
    EXPECT_NEAR(got[i], i % 4 == 0 ? before[i + 1] : before[i], i % 4 == 0 ? 1 : 0) << i;
}

}  // namespace ztpixmapfilters_test
