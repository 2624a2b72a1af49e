// ZtPixMap: blurring, sharpening, the sharpening estimate, the 5 x 5
// convolution and colour transforms through sampled links.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtGamut/ZtLinkGenericTrafo.h"
#include "ZtPixMap/ZtApplyChannelTrafo.h"
#include "ZtPixMap/ZtMergeChannelTrafo.h"
#include "ZtPixMap/ZtPixMap.h"
#include "ZtPixMap/ZtPixMapLines.h"

namespace {

// Capacity of a weight table. A table holds the centre weight and one side only, since the kernels
// are symmetric, so the widest kernel spans 2 * 255 - 1 = 509 samples.
constexpr unsigned long kKernelSize = 255;

// Counts the weights before the first zero. Both weight builders produce values that never rise
// with distance, so everything after that zero is zero too and can be skipped.
unsigned long KernelLength(const unsigned long* w) {
  unsigned long k = 0;
  while (k < kKernelSize && w[k] != 0) ++k;
  return k;
}

// The radius as the kernels take it: at least 0.1 (NaN too).
double KernelRadius(double radius) {
  // The comparison is written so that NaN fails it and takes the 0.1 branch; std::max would depend
  // on the order of its arguments.
  return radius >= 0.1 ? radius : 0.1;
}

// The radius of the Gaussian kernel that blur mode 5 uses: small radii are
// widened so that even they blur visibly.
double SoftRadius(double radius) {
  // The pieces meet at both joints: 0.1 gives 0.33 from either formula, and 1 gives 1. In between,
  // 0.5 becomes 0.4 * 0.67 / 0.9 + 0.33, about 0.63. At 0.33 the Gaussian weights are 100 and 1,
  // just enough for a neighbour to count.
  if (radius < 0.1) return radius * 3.3;
  if (radius < 1) return (radius - 0.1) * (1 - 0.33) / 0.9 + 0.33;
  return radius;
}

// Reads the count samples of one channel stepping by stride into line, and
// writes them back.
template <class T>
void GatherSamples(const T* samples, unsigned long count, unsigned long stride, unsigned long* line) {
  // The stride counts samples, not bytes: the channel count walks along a row, a whole row's
  // samples walk down a column.
  for (unsigned long k = 0; k < count; ++k) line[k] = samples[k * stride];
}

// The cast does not clamp, so the values in line must fit T. Weighted means of T samples do.
template <class T>
void ScatterSamples(T* samples, unsigned long count, unsigned long stride, const unsigned long* line) {
  for (unsigned long k = 0; k < count; ++k) samples[k * stride] = static_cast<T>(line[k]);
}

// Blurs every row, then every column, of each channel in place.
template <class T, class LineBlur>
void BlurPlanes(T* data, unsigned long width, unsigned long height, unsigned long channels, LineBlur blur) {
  // One pair of lines, sized for the longer side, serves both passes. The blur needs separate
  // input and output because it still reads neighbours after writing a sample.
  std::vector<unsigned long> in(std::max(width, height));
  std::vector<unsigned long> out(in.size());
  const unsigned long row = width * channels;
  for (unsigned long c = 0; c < channels; ++c) {
    for (unsigned long y = 0; y < height; ++y) {
      T* samples = data + y * row + c;
      GatherSamples(samples, width, channels, in.data());
      blur(out.data(), in.data(), width);
      ScatterSamples(samples, width, channels, out.data());
    }
    // The column pass reads what the row pass has written, which makes the two one-dimensional
    // blurs act as one two-dimensional blur. It must therefore start after all rows of the channel
    // are done.
    for (unsigned long x = 0; x < width; ++x) {
      T* samples = data + x * channels + c;
      GatherSamples(samples, height, row, in.data());
      blur(out.data(), in.data(), height);
      ScatterSamples(samples, height, row, out.data());
    }
  }
}

// Adds the sharpening percentages of the sampled rows and columns of one
// channel to histogram; returns the number of samples that differ.
template <class T>
long SampleSharpness(const T* data, unsigned long width, unsigned long height, unsigned long channels,
                     const unsigned long* w, unsigned long k, unsigned long threshold,
                     unsigned long* histogram) {
  std::vector<unsigned long> in(std::max(width, height));
  std::vector<unsigned long> blurred(in.size());
  const unsigned long row = width * channels;
  long total = 0;
  // Lines are spread evenly and start half a step in. A height of 1100 gives step 100 and rows 50,
  // 150 to 1050, eleven in all; below 22 the step is 1 and every row is used.
  const unsigned long rowStep = std::max(height / 11, 1UL);
  for (unsigned long y = rowStep / 2; y < height; y += rowStep) {
    GatherSamples(data + y * row, width, channels, in.data());
    ZtPixMap::Blur1D(blurred.data(), in.data(), width, w, k);
    total += ZtMaxSharpnessPercentage(histogram, in.data(), blurred.data(), width, threshold);
  }
  // Columns are blurred from the original samples, not from the blurred rows, so each line is
  // judged by a one-dimensional blur of its own.
  const unsigned long columnStep = std::max(width / 11, 1UL);
  for (unsigned long x = columnStep / 2; x < width; x += columnStep) {
    GatherSamples(data + x * channels, height, row, in.data());
    ZtPixMap::Blur1D(blurred.data(), in.data(), height, w, k);
    total += ZtMaxSharpnessPercentage(histogram, in.data(), blurred.data(), height, threshold);
  }
  return total;
}

// The pixel count as the links take it; "ZtArgErr" beyond their range.
long PixelCount(unsigned long width, unsigned long height) {
  // The first test catches a product that wraps, the second one that fits unsigned long but would
  // turn negative in the signed count.
  unsigned long n = 0;
  if (__builtin_mul_overflow(width, height, &n) || n > static_cast<unsigned long>(INT64_MAX))
    ZT_THROW(ZtErr::ArgErr);
  return static_cast<long>(n);
}

// The 0..1 bounds of a link of the given dimension.
ZtVector Bounds(int dim, double value) {
  ZtVector v(dim);
  for (int i = 0; i < dim; ++i) v[i] = value;
  return v;
}

}  // namespace

// --- Kernels ------------------------------------------------------------------------------

unsigned long ZtPixMap::CalcGaussianBlurWeights(unsigned long* w, double radius) {
  const double sigma = KernelRadius(radius);
  // The centre weight is 100 up to radius 10 and shrinks beyond it, never below 1. Rounding down
  // ends the kernel: radius 2 gives 100, 88, 60, 32, 13, 4, 1 and then 0, so the returned length
  // is 7.
  const double scale = std::clamp(1000 / sigma, 1.0, 100.0);
  for (unsigned long d = 0; d < kKernelSize; ++d) {
    const double x = static_cast<double>(d);
    w[d] = static_cast<unsigned long>(std::floor(scale * std::exp(-x * x / (2 * sigma * sigma))));
  }
  return KernelLength(w);
}

unsigned long ZtPixMap::CalcWeightedAverageWeights(unsigned long* w, double radius) {
  // Radii beyond the kernel's size are cut to it before the conversion.
  const auto r = static_cast<unsigned long>(std::min(std::floor(KernelRadius(radius)), double(kKernelSize)));
  // A triangle: r = 3 gives 3, 2, 1 and length 3. The length thus equals r, which Blur relies on
  // when it hands it to the fast variant as the radius. Radii below 1 give length 0.
  for (unsigned long d = 0; d < kKernelSize; ++d) w[d] = d < r ? r - d : 0;
  return KernelLength(w);
}

void ZtPixMap::Blur1D(unsigned long* dst, const unsigned long* src, unsigned long n, const unsigned long* w,
                      unsigned long k) {
  // The cap keeps the reads of w inside a table of kKernelSize entries. The weight at distance d
  // is w[d], so the farthest neighbour used lies k - 1 samples away.
  k = std::min(k, kKernelSize);
  const unsigned long reach = k == 0 ? 0 : k - 1;
  // Near the ends only the weights of samples inside count.
  auto edge = [&](unsigned long j) {
    unsigned long sum = 0;
    unsigned long weights = 0;
    const unsigned long lo = j >= reach ? j - reach : 0;
    const unsigned long hi = std::min(j + reach, n - 1);
    for (unsigned long m = lo; m <= hi && k != 0; ++m) {
      const unsigned long weight = w[m > j ? m - j : j - m];
      sum += weight * src[m];
      weights += weight;
    }
    // Dividing by the weights actually used keeps the ends from darkening: a constant line stays
    // constant up to its first and last sample.
    return weights == 0 ? sum : sum / weights;
  };
  if (n == 0) return;
  // Here no sample has a full window on both sides, or n - reach below could wrap around, so each
  // output goes through the slower edge path.
  if (n <= 2 * reach) {
    for (unsigned long j = 0; j < n; ++j) dst[j] = edge(j);
    return;
  }
  // The full divisor counts each side weight twice: 3, 2, 1 gives 3 + 4 + 2 = 9. It is the same
  // for all inner samples, so it is computed once.
  unsigned long full = k == 0 ? 0 : w[0];
  for (unsigned long d = 1; d < k; ++d) full += 2 * w[d];
  for (unsigned long j = 0; j < reach; ++j) dst[j] = edge(j);
  for (unsigned long j = reach; j < n - reach; ++j) {
    unsigned long sum = w[0] * src[j];
    for (unsigned long d = 1; d < k; ++d) sum += w[d] * (src[j - d] + src[j + d]);
    dst[j] = full == 0 ? sum : sum / full;
  }
  for (unsigned long j = n - reach; j < n; ++j) dst[j] = edge(j);
}

void ZtPixMap::Blur1DWeightedAverageFast(unsigned long* dst, const unsigned long* src, unsigned long n,
                                         unsigned long r) {
  if (n == 0) return;
  const auto count = static_cast<long>(n);
  const auto radius = static_cast<long>(r);
  // Samples outside the line read as 0 and count 0, so sum and weights cover only what lies
  // inside. The result matches Blur1D with triangular weights, at a cost per sample that does not
  // grow with r.
  auto at = [&](long m) -> long { return m >= 0 && m < count ? static_cast<long>(src[m]) : 0; };
  auto inside = [&](long m) -> long { return m >= 0 && m < count ? 1 : 0; };
  // Output 0 directly; then, one step right, the weighted sum gains the r
  // samples right of the centre and loses the r samples up to it.
  long sum = 0;
  long weights = 0;
  long right = 0;
  long rightCount = 0;
  long left = 0;
  long leftCount = 0;
  for (long d = 1 - radius; d < radius; ++d) {
    sum += (radius - std::labs(d)) * at(d);
    weights += (radius - std::labs(d)) * inside(d);
  }
  for (long m = 1; m <= radius; ++m) {
    right += at(m);
    rightCount += inside(m);
  }
  for (long m = 1 - radius; m <= 0; ++m) {
    left += at(m);
    leftCount += inside(m);
  }
  for (long j = 0;; ++j) {
    dst[j] = static_cast<unsigned long>(weights == 0 ? sum : sum / weights);
    if (j + 1 == count) break;
    // With r = 2 and samples 10, 20, 30, 40, output 0 has sum 2 * 10 + 20 = 40 and weights 3,
    // giving 13. Then right is 50 and left is 10, so the sum becomes 80 and the weights 4, giving
    // 20. This must precede the sliding below, as it needs the windows of the old centre.
    sum += right - left;
    weights += rightCount - leftCount;
    if (radius == 0) continue;
    // Slide both windows one sample to the right.
    right += at(j + radius + 1) - at(j + 1);
    rightCount += inside(j + radius + 1) - inside(j + 1);
    left += at(j + 1) - at(j + 1 - radius);
    leftCount += inside(j + 1) - inside(j + 1 - radius);
  }
}

// Finds for each sample how strong sharpening may get before the value hits the end of its range,
// and counts that percentage in histogram, which needs 101 entries. Results add up over calls, so
// the caller clears it first.
long ZtMaxSharpnessPercentage(unsigned long* histogram, const unsigned long* samples,
                              const unsigned long* blurred, unsigned long n, unsigned long threshold) {
  // The upper end is taken from this line's samples: 255 if none is higher, otherwise 65535.
  const unsigned long maximum =
      std::all_of(samples, samples + n, [](unsigned long s) { return s <= 255; }) ? 255 : 65535;
  long differing = 0;
  for (unsigned long i = 0; i < n; ++i) {
    const unsigned long o = samples[i];
    const unsigned long b = blurred[i];
    if (o == b) continue;
    const unsigned long d = b < o ? o - b : b - o;
    // Sharpening moves a sample away from its blurred value, so the room is measured upwards if it
    // is the brighter one and down to 0 if not. With 230 against 180 the room is 25 and the
    // difference 50, which counts as 50 percent.
    const unsigned long headroom = b < o ? maximum - std::min(o, maximum) : o;
    ++differing;
    // Differences below the threshold go to the top bin, as if they set no limit. The division
    // below cannot meet zero, since equal samples were skipped above.
    if (d < threshold) {
      ++histogram[100];
    } else {
      ++histogram[std::min(headroom * 100 / d, 100UL)];
    }
  }
  return differing;
}

// --- Blur and sharpening ------------------------------------------------------------------------

void ZtPixMap::Blur(double radius, int mode) {
  // Modes 0 and 2 choose by radius. From 2 on they take the running-sum triangle, widened so that
  // radius 3 becomes 6.9 and the weights run from 6 to 1; below that they take the softened
  // Gaussian of mode 5.
  if (mode == 0 || mode == 2) {
    if (radius >= 2) {
      radius *= 2.3;
      mode = 4;
    } else {
      mode = 5;
    }
  }
  if (mode == 5) {
    radius = SoftRadius(radius);
    mode = 1;
  }
  // An unknown mode leaves the image alone without raising an error. Mode 3 uses the same triangle
  // as mode 4, but through Blur1D and without the widening.
  if (mode != 1 && mode != 3 && mode != 4) return;
  unsigned long w[kKernelSize];
  const unsigned long k =
      mode == 1 ? CalcGaussianBlurWeights(w, radius) : CalcWeightedAverageWeights(w, radius);
  // A kernel of the centre alone changes nothing, so the image returns before even its format is
  // converted.
  if (k < 2) return;
  ConvertPixMapFormat(kFormatPlain);
  if (mFormat != kFormat8 && mFormat != kFormat16) ZT_THROW(ZtErr::FormatErr);
  if (!mPixMapData) return;
  auto blur = [&](unsigned long* out, const unsigned long* in, unsigned long n) {
    if (mode == 4) {
      Blur1DWeightedAverageFast(out, in, n, k);
    } else {
      Blur1D(out, in, n, w, k);
    }
  };
  if (mFormat == kFormat8) {
    BlurPlanes(mPixMapData, mWidth, mHeight, mChannels, blur);
  } else {
    BlurPlanes(reinterpret_cast<unsigned short*>(mPixMapData), mWidth, mHeight, mChannels, blur);
  }
}

void ZtPixMap::Sharpen(double radius, double amount, double threshold, int mode) {
  // Comes before the conversion, so an amount of 0 leaves the sample format untouched as well.
  if (amount == 0) return;
  ConvertPixMapFormat(kFormatPlain);
  if (mFormat != kFormat8 && mFormat != kFormat16) ZT_THROW(ZtErr::FormatErr);
  if (!mPixMapData) return;
  // Copied after the conversion, because MergeChannelTrafo accepts only a plain 8 or 16 bit second
  // image and cannot convert it.
  ZtPixMap blurred;
  blurred.Copy(*this);
  blurred.Blur(radius, mode);
  ZtMergeChannelTrafo step(amount, ZtMergeChannelTrafo::kSharpen, ZtVector(1, 0, threshold));
  ZtLinkGenericTrafo link;
  link.Init(nullptr, &step, nullptr, Bounds(2, 0), Bounds(2, 1), Bounds(1, 0), Bounds(1, 1), 65, nullptr);
  for (unsigned long c = 0; c < mChannels; ++c)
    MergeChannelTrafo(blurred, link, static_cast<long>(c), static_cast<long>(c));
}

double ZtPixMap::CalcAutoSharpness(long channel, double radius, double threshold) {
  // A channel outside the image would read past the buffer.
  if (channel < 0 || static_cast<unsigned long>(channel) >= mChannels) ZT_THROW(ZtErr::IndexError);
  // Although this method only measures, it may change the sample format of the image.
  ConvertPixMapFormat(kFormatPlain);
  if (mFormat != kFormat8 && mFormat != kFormat16) ZT_THROW(ZtErr::FormatErr);
  unsigned long w[kKernelSize];
  const unsigned long k = CalcGaussianBlurWeights(w, radius);
  if (k < 2 || !mPixMapData) return 0;
  unsigned long histogram[101] = {};
  const double t = std::floor(threshold * 255);
  // Negative and NaN thresholds become 0. The cap of 65536 exceeds every 16 bit difference, so a
  // huge threshold sends all differing samples to bin 100 and the cast stays in range.
  const auto minimum = static_cast<unsigned long>(t > 0 ? std::min(t, 65536.0) : 0.0);
  long total = 0;
  if (mFormat == kFormat8) {
    total = SampleSharpness(mPixMapData + channel, mWidth, mHeight, mChannels, w, k, minimum, histogram);
  } else {
    total = SampleSharpness(reinterpret_cast<const unsigned short*>(mPixMapData) + channel, mWidth, mHeight,
                            mChannels, w, k, minimum, histogram);
  }
  total = std::max(total, 1L);
  unsigned long cumulated = 0;
  for (int p = 0; p <= 100; ++p) {
    cumulated += histogram[p];
    // Returns the smallest percentage whose bins up to it hold at least one percent of the
    // differing samples: with 500 of them, the fifth decides.
    if (cumulated * 100 >= static_cast<unsigned long>(total)) return p;
  }
  // Reached only when no sampled value differs from its blur: the total was raised to 1 while the
  // histogram is empty. Otherwise the bins add up to the total and the loop returns by 100.
  return 101;
}

// --- Convolution --------------------------------------------------------------------------------

void ZtPixMap::ApplyMatrix(long kernel[5][5], long divisor) {
  // An image with a side of 4 or less stays unchanged.
  if (mWidth <= 4 || mHeight <= 4) return;
  const auto width = static_cast<long>(mWidth);
  const auto height = static_cast<long>(mHeight);
  const auto channels = static_cast<long>(mChannels);
  const unsigned long rowSamples = ImageBytes(mWidth, 1, mChannels, 1);
  // Rows y - 2 .. y + 2 in a ring; rows beyond the edges repeat them.
  std::vector<std::vector<unsigned char>> ring(5, std::vector<unsigned char>(rowSamples));
  // The second modulo brings negative rows into range: row -2 goes to slot 3 and row -1 to slot 4.
  // Row 3 later overwrites slot 3, when row -2 is no longer needed.
  auto slot = [&](long logical) -> std::vector<unsigned char>& { return ring[((logical % 5) + 5) % 5]; };
  for (long logical = -2; logical <= 1; ++logical)
    GetPixels8(0, std::clamp(logical, 0L, height - 1), width, 1, slot(logical).data());
  std::vector<unsigned char> out(rowSamples);
  for (long y = 0; y < height; ++y) {
    // Read before row y is written back. The ring keeps the original values of the rows above, so
    // results never feed into later sums.
    GetPixels8(0, std::min(y + 2, height - 1), width, 1, slot(y + 2).data());
    for (long x = 0; x < width; ++x) {
      for (long c = 0; c < channels; ++c) {
        long sum = 0;
        for (long r = 0; r < 5; ++r) {
          const unsigned char* row = slot(y - 2 + r).data();
          for (long col = 0; col < 5; ++col)
            sum += kernel[r][col] * row[std::clamp(x - 2 + col, 0L, width - 1) * channels + c];
        }
        // A divisor of 0 means no division. Clamping follows, since negative kernel entries or a
        // small divisor can push the sum outside a byte.
        if (divisor != 0) sum /= divisor;
        out[static_cast<unsigned long>(x * channels + c)] =
            static_cast<unsigned char>(std::clamp(sum, 0L, 255L));
      }
    }
    SetPixels8(0, y, width, 1, out.data());
  }
}

// --- Transforms through sampled links ----------------------------------------------------------

void ZtPixMap::ApplyTrafo(ZtLinkGenericTrafo& link) {
  const int in = link.GetSrcDim();
  const int out = link.GetDstDim(0);
  const auto channels = static_cast<long>(mChannels);
  if (in < 1 || out < 1 || in > channels || out > channels) ZT_THROW(ZtErr::FormatErr);
  const long n = PixelCount(mWidth, mHeight);
  ConvertPixMapFormat(kFormatPlain);
  if (mFormat != kFormat8 && mFormat != kFormat16) ZT_THROW(ZtErr::FormatErr);
  if (!mPixMapData || n == 0) return;
  // Pixels keep their spacing of channels samples while the link handles fewer. With 4 channels
  // and a link from 3 to 1, the source skip is 1 and the destination skip is 3.
  const auto srcSkip = static_cast<int>(channels - in);
  const auto dstSkip = static_cast<int>(channels - out);
  if (mFormat == kFormat8) {
    link.Match8(n, mPixMapData, mPixMapData, srcSkip, dstSkip, nullptr);
  } else {
    auto* words = reinterpret_cast<unsigned short*>(mPixMapData);
    link.Match16(n, words, words, srcSkip, dstSkip, nullptr);
  }
}

// A negative channel means all of them: the same link then runs over each channel in turn, in
// place.
void ZtPixMap::ApplyChannelTrafo(ZtLinkGenericTrafo& link, long channel) {
  if (link.GetSrcDim() != 1 || link.GetDstDim(0) != 1) ZT_THROW(ZtErr::FormatErr);
  // A channel outside the image would write past the buffer.
  if (channel >= 0 && static_cast<unsigned long>(channel) >= mChannels) ZT_THROW(ZtErr::IndexError);
  const long n = PixelCount(mWidth, mHeight);
  ConvertPixMapFormat(kFormatPlain);
  if (mFormat != kFormat8 && mFormat != kFormat16) ZT_THROW(ZtErr::FormatErr);
  if (!mPixMapData || n == 0) return;
  const auto skip = static_cast<int>(mChannels - 1);
  const unsigned long first = channel < 0 ? 0 : static_cast<unsigned long>(channel);
  const unsigned long last = channel < 0 ? mChannels : first + 1;
  for (unsigned long c = first; c < last; ++c) {
    if (mFormat == kFormat8) {
      link.Match8(n, mPixMapData + c, mPixMapData + c, skip, skip, nullptr);
    } else {
      unsigned short* words = reinterpret_cast<unsigned short*>(mPixMapData) + c;
      link.Match16(n, words, words, skip, skip, nullptr);
    }
  }
}

void ZtPixMap::MergeChannelTrafo(const ZtPixMap& other, ZtLinkGenericTrafo& link, long channel,
                                 long otherChannel) {
  if (link.GetSrcDim() != 2 || link.GetDstDim(0) != 1) ZT_THROW(ZtErr::FormatErr);
  // Channels outside either image, or an other image with fewer pixels,
  // would read or write past a buffer.
  if (channel < 0 || static_cast<unsigned long>(channel) >= mChannels) ZT_THROW(ZtErr::IndexError);
  if (otherChannel < 0 || static_cast<unsigned long>(otherChannel) >= other.GetChannels())
    ZT_THROW(ZtErr::IndexError);
  const long n = PixelCount(mWidth, mHeight);
  // Pixels are paired by running index, so the counts are compared, not the sides. The other image
  // may be larger; its extra pixels are not used.
  if (PixelCount(other.GetWidth(), other.GetHeight()) < n) ZT_THROW(ZtErr::DimMismatch);
  if (n == 0) return;
  if (!mPixMapData || !other.GetPixMapData()) ZT_THROW(ZtErr::BufferError);
  const int format = other.GetPixMapFormat();
  if (format != kFormat8 && format != kFormat16) ZT_THROW(ZtErr::FormatErr);
  // This image follows the format of the other, which is const. The plane pointers are formed only
  // afterwards, because the conversion can change the sample size and with it the buffer.
  ConvertPixMapFormat(format);
  if (mFormat != format) ZT_THROW(ZtErr::FormatErr);
  // Steps count samples from pixel to pixel, separately for each input, so the two images may
  // differ in channel count.
  const long inSteps[2] = {static_cast<long>(mChannels), static_cast<long>(other.GetChannels())};
  const long outSteps[1] = {static_cast<long>(mChannels)};
  if (format == kFormat8) {
    const uint8_t* in[2] = {mPixMapData + channel,
                            static_cast<const uint8_t*>(other.GetPixMapData()) + otherChannel};
    // The result replaces this image's own channel, which is also the first input; the other image
    // is only read.
    uint8_t* out[1] = {mPixMapData + channel};
    link.MatchPlanes8(n, in, out, inSteps, outSteps, nullptr);
  } else {
    auto* words = reinterpret_cast<uint16_t*>(mPixMapData);
    const uint16_t* in[2] = {words + channel,
                             static_cast<const uint16_t*>(other.GetPixMapData()) + otherChannel};
    uint16_t* out[1] = {words + channel};
    link.MatchPlanes16(n, in, out, inSteps, outSteps, nullptr);
  }
}

void ZtPixMap::ApplyChannel(long channel, double amount, int mode, const ZtVector& params) {
  // Checked before the link is built: the link reports errors of the
  // transforms it samples under a code of its own.
  if (!ZtApplyChannelTrafo::KnownMode(mode)) ZT_THROW(ZtErr::ArgErr);
  // The link gets the address of this object, so it is declared first and outlives the link.
  ZtApplyChannelTrafo operation(amount, mode, params);
  ZtLinkGenericTrafo link;
  link.Init(&operation, nullptr, nullptr, Bounds(1, 0), Bounds(1, 1), Bounds(1, 0), Bounds(1, 1), 2, nullptr);
  ApplyChannelTrafo(link, channel);
}

void ZtPixMap::MergeChannel(const ZtPixMap& other, long channel, long otherChannel, double amount, int mode,
                            const ZtVector& params) {
  if (!ZtMergeChannelTrafo::KnownMode(mode)) ZT_THROW(ZtErr::ArgErr);
  ZtMergeChannelTrafo blend(amount, mode, params);
  ZtLinkGenericTrafo link;
  // Two inputs and one output are what MergeChannelTrafo demands of the link; this image's sample
  // comes first, the other's second.
  link.Init(nullptr, &blend, nullptr, Bounds(2, 0), Bounds(2, 1), Bounds(1, 0), Bounds(1, 1), 65, nullptr);
  MergeChannelTrafo(other, link, channel, otherChannel);
}
