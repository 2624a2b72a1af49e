// The pixel map's filters beside ImageMagick 6 on raw samples (blur,
// unsharp masking, 5 x 5 convolution) and its colour transform through a
// sampled link beside lcms2's transform of the same profile pair.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtGamut/ZtLinkGenericTrafo.h"
#include "ZtPixMap/ZtPixMap.h"
#include "support/ZtPixMapPeerKit.h"
#include "support/ZtTestKit.h"

namespace ztpixmapfilterspeer_test {

using zttest::kAdobeRGBProfile;
using zttest::kMagick6;
using zttest::kSRGBProfile;

using zttest::MagickRaw;
using zttest::RawSamples;

// The index counts samples, not bytes, so a wide sample sits at byte 2 * i and is read in the
// machine's own byte order.
int Sample(const std::string& raw, size_t i, bool wide) {
  // Going through unsigned char keeps codes above 127 from turning negative where char is signed.
  if (!wide) return static_cast<unsigned char>(raw[i]);
  unsigned short word;
  // Copying the bytes avoids reading an unsigned short through a char pointer that need not be
  // aligned for it.
  std::memcpy(&word, raw.data() + 2 * i, 2);
  return word;
}

// The largest difference in codes between two images' samples, leaving out
// a border of the given width (where our kernels renormalise and
// ImageMagick repeats the edge).
int WorstInside(const std::string& ours, const std::string& theirs, unsigned long w, unsigned long h,
                unsigned long border, bool wide) {
  EXPECT_EQ(ours.size(), theirs.size());
  // A size mismatch gives 1048576, far above the limits callers compare with, so they fail too and
  // the loops never index past the shorter string.
  if (ours.size() != theirs.size()) return 1 << 20;
  int worst = 0;
  // Adding the border to y instead of subtracting it from h keeps the unsigned arithmetic from
  // wrapping when the border exceeds the image; nothing is compared then and the result is 0. For
  // 64 x 48 with border 12, columns 12 to 51 and rows 12 to 35 count.
  for (unsigned long y = border; y + border < h; ++y)
    for (unsigned long x = border; x + border < w; ++x)
      for (size_t c = 0; c < 3; ++c) {
        const size_t i = (y * w + x) * 3 + c;
        worst = std::max(worst, std::abs(Sample(ours, i, wide) - Sample(theirs, i, wide)));
      }
  return worst;
}

// A picture with edges and texture: blocks over noise.
void Picture(ZtPixMap& map, unsigned long w, unsigned long h, int format, unsigned seed) {
  map.Alloc(w, h, ZtSpace::RGB, format, 0, 0);
  // The generator's sequence is fixed by the seed, so calls with the same size, format and seed
  // fill identical pictures.
  std::mt19937 rng(seed);
  const int top = format == ZtPixMap::kFormat16 ? 65535 : 255;
  for (unsigned long y = 0; y < h; ++y)
    for (unsigned long x = 0; x < w; ++x)
      for (unsigned long c = 0; c < 3; ++c) {
        // Blocks are 9 pixels wide and 7 high, at levels 0.1, 0.4 or 0.7, and the channel number
        // shifts the pattern so that the three channels have different levels at a pixel. The
        // noise adds between -0.1 and just under 0.1, so values run from 0 to just under 0.8.
        const double block = ((x / 9 + y / 7 + c) % 3) * 0.3 + 0.1;
        const double v = std::clamp(block + (static_cast<double>(rng() % 1000) / 1000 - 0.5) * 0.2, 0.0, 1.0);
        const auto code = static_cast<int>(std::lround(v * top));
        const size_t i = (y * w + x) * 3 + c;
        if (format == ZtPixMap::kFormat16) {
          static_cast<unsigned short*>(map.GetPixMapData())[i] = static_cast<unsigned short>(code);
        } else {
          static_cast<unsigned char*>(map.GetPixMapData())[i] = static_cast<unsigned char>(code);
        }
      }
}

// A one-dimensional kernel as ImageMagick's kernel text.
std::string KernelText(const std::vector<unsigned long>& w, bool vertical) {
  // The list is half a kernel with the centre weight first, and it is mirrored into 2 * k - 1
  // entries. Weights {2, 1} become "3x1:1,2,1" along rows and "1x3:1,2,1" along columns. At least
  // one weight is needed, since 2 * k - 1 would wrap for an empty list.
  const size_t k = w.size();
  std::string text = vertical ? "1x" + std::to_string(2 * k - 1) + ":" : std::to_string(2 * k - 1) + "x1:";
  for (size_t i = 0; i < 2 * k - 1; ++i) {
    const size_t d = i < k ? k - 1 - i : i - (k - 1);
    text += (i ? "," : "") + std::to_string(w[d]);
  }
  return text;
}

TEST(ZtPixMapFiltersPeerTest, BlurBesideImageMagick) {
  if (!zttest::HaveTool(kMagick6)) ZT_SKIP_WITHOUT_TOOL() << "ImageMagick 6 is not installed";
  for (int format : {ZtPixMap::kFormat8, ZtPixMap::kFormat16}) {
    const bool wide = format == ZtPixMap::kFormat16;
    // The Gaussian of mode 1 beside ImageMagick's Gaussians of the same
    // sigma: our weights are whole numbers of at most 100 and cut where
    // they fall below 1, which moves a result by a few codes of 255.
    for (double radius : {1.0, 2.5}) {
      for (const char* op : {"-gaussian-blur", "-blur"}) {
        ZtPixMap map;
        // Blur works in place, so each operator gets a freshly drawn picture; the same seed makes
        // it the same one.
        Picture(map, 64, 48, format, 11);
        char sigma[32];
        // A radius of 0 in front of the sigma lets ImageMagick choose the kernel's extent itself,
        // as in "0x2.5".
        std::snprintf(sigma, sizeof sigma, "0x%g", radius);
        const std::string theirs = MagickRaw(map, {op, sigma});
        map.Blur(radius, 1);
        const int worst = WorstInside(RawSamples(map), theirs, 64, 48, 12, wide);
        // One 8-bit code is 257 codes of 16 bits, since 255 * 257 = 65535; four of them make 1028.
        const int allowed = wide ? 4 * 257 : 4;
        std::printf("Blur(%g, 1), %d bits, beside %s %s: worst %d codes inside\n", radius, wide ? 16 : 8, op,
                    sigma, worst);
        EXPECT_LE(worst, allowed) << radius << " " << op;
      }
    }
    // The triangle of modes 3 and 4 as ImageMagick's normalised kernels
    // along rows and columns: the same weights, rounded where we truncate
    // after each pass.
    for (int mode : {3, 4}) {
      for (double radius : {2.0, 5.0}) {
        ZtPixMap map;
        Picture(map, 64, 48, format, 12);
        unsigned long w[255];
        // Radius 2 gives the weights 2, 1 and k = 2, radius 5 gives 5, 4, 3, 2, 1 and k = 5. The
        // same weights then go into ImageMagick's kernel text, so both sides use one kernel.
        const unsigned long k = ZtPixMap::CalcWeightedAverageWeights(w, radius);
        const std::vector<unsigned long> weights(w, w + k);
        const std::string theirs = MagickRaw(
            map, {"-define", "convolve:scale=!", "-morphology", "Convolve", KernelText(weights, false),
                  "-morphology", "Convolve", KernelText(weights, true)});
        map.Blur(radius, mode);
        // The kernel reaches k - 1 samples to each side, so a border of k leaves out every
        // renormalised result. The limit is 2 raw codes at both depths, not scaled by 257, because
        // the weights are identical and only rounding can differ.
        EXPECT_LE(WorstInside(RawSamples(map), theirs, 64, 48, k, wide), 2) << mode << " " << radius;
      }
    }
  }
}

TEST(ZtPixMapFiltersPeerTest, SharpenBesideImageMagicksUnsharp) {
  if (!zttest::HaveTool(kMagick6)) ZT_SKIP_WITHOUT_TOOL() << "ImageMagick 6 is not installed";
  for (int format : {ZtPixMap::kFormat8, ZtPixMap::kFormat16}) {
    const bool wide = format == ZtPixMap::kFormat16;
    for (double amount : {0.5, 1.5}) {
      ZtPixMap map;
      Picture(map, 64, 48, format, 13);
      char unsharp[64];
      std::snprintf(unsharp, sizeof unsharp, "0x1.5+%g+0", amount);
      // ImageMagick's result has to be taken before Sharpen overwrites the map.
      const std::string theirs = MagickRaw(map, {"-unsharp", unsharp});
      map.Sharpen(1.5, amount, 0, 1);
      const int worst = WorstInside(RawSamples(map), theirs, 64, 48, 12, wide);
      std::printf("Sharpen(1.5, %g, 0, 1), %d bits, beside -unsharp %s: worst %d codes inside\n", amount,
                  wide ? 16 : 8, unsharp, worst);
      // The blur's differences, amplified by 1 + amount, and the link's
      // interpolation between its 65 points.
      EXPECT_LE(worst, wide ? 8 * 257 : 8) << amount;
    }
  }
}

TEST(ZtPixMapFiltersPeerTest, ApplyMatrixBesideImageMagicksConvolution) {
  if (!zttest::HaveTool(kMagick6)) ZT_SKIP_WITHOUT_TOOL() << "ImageMagick 6 is not installed";
  struct Case {
    long kernel[5][5];
    long divisor;
  };
  // Each divisor is the sum of its kernel, 25, 5 - 4 = 1 and 3 + 1 + 2 + 1 + 4 = 11, so mean
  // brightness is kept. The first two kernels look the same after a half turn; the third does not,
  // and so shows up a wrong orientation.
  const std::vector<Case> cases = {
      {{{1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}}, 25},
      {{{0, 0, 0, 0, 0}, {0, 0, -1, 0, 0}, {0, -1, 5, -1, 0}, {0, 0, -1, 0, 0}, {0, 0, 0, 0, 0}}, 1},
      {{{3, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 2, 0, 0}, {0, 0, 0, 0, 1}, {0, 0, 0, 4, 0}}, 11},
  };
  for (int format : {ZtPixMap::kFormat8, ZtPixMap::kFormat16}) {
    for (const Case& c : cases) {
      ZtPixMap map;
      // The picture is drawn in 8 bits for both formats and widened afterwards, so both runs start
      // from the same codes.
      Picture(map, 41, 29, ZtPixMap::kFormat8, 14);
      if (format == ZtPixMap::kFormat16) map.ConvertPixMapFormat(ZtPixMap::kFormat16);
      ZtPixMap eight;
      // ImageMagick gets an 8-bit copy in either case, made before ApplyMatrix changes the map.
      eight.Copy(map);
      eight.ConvertPixMapFormat(ZtPixMap::kFormat8);
      // ImageMagick convolves (the kernel turned half round) where we
      // correlate.
      std::string text = "5x5:";
      // Both indices run backwards to turn the kernel half round: the third case starts with
      // 0,4,0,0,0, its last row reversed. The comma is dropped only after the final entry, where r
      // and col are both 0.
      for (int r = 4; r >= 0; --r)
        for (int col = 4; col >= 0; --col) text += std::to_string(c.kernel[r][col]) + (r || col ? "," : "");
      char scale[64];
      // Seventeen significant digits carry a double such as 1 / 11 through text without loss.
      std::snprintf(scale, sizeof scale, "convolve:scale=%.17g", 1.0 / static_cast<double>(c.divisor));
      const std::string theirs =
          MagickRaw(eight, {"-virtual-pixel", "Edge", "-define", scale, "-morphology", "Convolve", text});
      long kernel[5][5];
      std::memcpy(kernel, c.kernel, sizeof kernel);
      map.ApplyMatrix(kernel, c.divisor);
      // Format 2 keeps 8-bit precision: compare its high bytes.
      map.ConvertPixMapFormat(ZtPixMap::kFormat8);
      // ImageMagick is told to repeat the edge as ApplyMatrix does, so no border has to be left
      // out here.
      EXPECT_LE(WorstInside(RawSamples(map), theirs, 41, 29, 0, false), 1)
          << c.divisor << " format " << format;
    }
  }
}

TEST(ZtPixMapFiltersPeerTest, ApplyTrafoBesideLcms2) {
  if (!std::filesystem::exists(kSRGBProfile) || !std::filesystem::exists(kAdobeRGBProfile))
    ZT_SKIP_WITHOUT_TOOL() << "icc-profiles-free is not installed";
  ZtLinkGenericTrafo link;
  zttest::SRGBToAdobeRGBLink(link, 33);
  cmsHPROFILE a = cmsOpenProfileFromFile(kSRGBProfile.c_str(), "r");
  cmsHPROFILE b = cmsOpenProfileFromFile(kAdobeRGBProfile.c_str(), "r");
  for (int format : {ZtPixMap::kFormat8, ZtPixMap::kFormat16}) {
    const bool wide = format == ZtPixMap::kFormat16;
    cmsHTRANSFORM peer = cmsCreateTransform(a, wide ? TYPE_RGB_16 : TYPE_RGB_8, b,
                                            wide ? TYPE_RGB_16 : TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC, 0);
    ASSERT_NE(peer, nullptr);
    ZtPixMap map;
    map.Alloc(128, 96, ZtSpace::RGB, format, 0, 0);
    std::mt19937 rng(15);
    const size_t samples = 128 * 96 * 3;
    for (size_t i = 0; i < samples; ++i) {
      // The first 256 pixels are a gray ramp through every 8-bit code, and the rest is random.
      // Pixel 128 gets 128 in 8 bits and 128 * 257 = 32896 in 16 bits.
      const unsigned v =
          i < 256 * 3 ? static_cast<unsigned>(i / 3) * (wide ? 257 : 1) : rng() % (wide ? 65536 : 256);
      if (wide) {
        static_cast<unsigned short*>(map.GetPixMapData())[i] = static_cast<unsigned short>(v);
      } else {
        static_cast<unsigned char*>(map.GetPixMapData())[i] = static_cast<unsigned char>(v);
      }
    }
    std::string theirs(RawSamples(map).size(), '\0');
    // The count is in pixels, not samples. This has to come before ApplyTrafo, which replaces the
    // source samples in the map.
    cmsDoTransform(peer, map.GetPixMapData(), theirs.data(), 128 * 96);
    map.ApplyTrafo(link);
    const std::string ours = RawSamples(map);
    // The link follows the 1/2.2 toe of Adobe RGB linearly between its
    // points: in the darkest codes lcms2's own curve is steeper.
    const int toe = wide ? 24 * 257 : 24;
    int worst = 0;
    int worstAboveToe = 0;
    for (size_t i = 0; i < samples; ++i) {
      // Whether a sample counts as above the toe is decided by lcms2's output, not by the source
      // code value.
      const int d = std::abs(Sample(ours, i, wide) - Sample(theirs, i, wide));
      worst = std::max(worst, d);
      if (Sample(theirs, i, wide) >= toe) worstAboveToe = std::max(worstAboveToe, d);
    }
    // Differences are expressed in codes of 255, so 514 at 16 bits is reported as 2.00.
    const int unit = wide ? 257 : 1;
    std::printf(
        "ApplyTrafo sRGB -> Adobe RGB, %d bits: worst %.2f codes of 255 (target 2), from code 24 on %.2f\n",
        wide ? 16 : 8, worst / double(unit), worstAboveToe / double(unit));
    EXPECT_LE(worstAboveToe, 2 * unit) << format;
    EXPECT_LE(worst, 6 * unit) << format;
    // The transform is tied to one sample format and is freed in each round, while the two
    // profiles serve both rounds and are closed after the loop.
    cmsDeleteTransform(peer);
  }
  cmsCloseProfile(a);
  cmsCloseProfile(b);
}

}  // namespace ztpixmapfilterspeer_test
