// ZtPixMap: turns, mirroring, transposition, resampling, cut-outs and
// pasting.

#include <algorithm>
#include <cstring>
#include <memory>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtPixMap/ZtPixMap.h"
#include "ZtPixMap/ZtPixMapLines.h"

namespace {

// Bytes per sample of the formats whose samples can be moved; "ZtFormatErr"
// for a format without a sample size.
unsigned long MovableSampleBytes(int format) {
  switch (format) {
    case ZtPixMap::kFormat8:
    case ZtPixMap::kFormatTiff8:
    case ZtPixMap::kFormatJpeg8:
    case ZtPixMap::kFormatReserved:
      return 1;
    case ZtPixMap::kFormat16:
    case ZtPixMap::kFormatTiff16:
      return 2;
    default:
      ZT_THROW(ZtErr::FormatErr);
  }
}

// Exchanges two pixels of size bytes.
inline void SwapPixels(unsigned char* a, unsigned char* b, unsigned long size) {
  std::swap_ranges(a, a + size, b);
}

// Integer weights of a cubic method at the step t (fifteenths from s1
// towards s2; beyond 15 when reducing); returns the divisor.
long CubicWeights(int method, long t, long c[4]) {
  const long t2 = t * t;
  const long t3 = t2 * t;
  switch (method) {
    case 4:  // cubic B-spline
      c[0] = -t3 + 45 * t2 - 675 * t + 3375;
      c[1] = 3 * t3 - 90 * t2 + 13500;
      c[2] = -3 * t3 + 45 * t2 + 675 * t + 3375;
      c[3] = t3;
      return 20250;
    case 6:
    case 7:  // Mitchell-Netravali, B = C = 1/3
      c[0] = -7 * t3 + 225 * t2 - 2025 * t + 3375;
      c[1] = 21 * t3 - 540 * t2 + 54000;
      c[2] = -21 * t3 + 405 * t2 + 2025 * t + 3375;
      c[3] = 7 * t3 - 90 * t2;
      return 60750;
    default:  // 0 and 5: Catmull-Rom
      c[0] = -3 * t3 + 90 * t2 - 675 * t;
      c[1] = 9 * t3 - 225 * t2 + 20250;
      c[2] = -9 * t3 + 180 * t2 + 675 * t;
      c[3] = 3 * t3 - 45 * t2;
      return 20250;
  }
}

// The four neighbours s0..s3 around position q (s2 = src[q]), clamped to
// the a samples.
inline void Neighbours(const long* src, long a, long q, long s[4]) {
  s[0] = src[std::max(q - 2, 0L)];
  s[1] = src[std::max(q - 1, 0L)];
  s[2] = src[std::min(q, a - 1)];
  s[3] = src[std::min(q + 1, a - 1)];
}

inline long Weighted(const long c[4], const long s[4]) {
  return c[0] * s[0] + c[1] * s[1] + c[2] * s[2] + c[3] * s[3];
}

void Enlarge(long* dst, long n, const long* src, long a, int method) {
  for (long i = 0; i < n; ++i) {
    if (method == 1) {
      dst[i] = src[i * a / n];
      continue;
    }
    // Output i sits r/n of the way from sample q - 1 to sample q.
    const long p = n / 2 + i * a;
    const long q = p / n;
    const long r = p % n;
    if (method == 2) {
      if (q == 0) {
        dst[i] = src[0];
      } else if (q >= a) {
        dst[i] = src[a - 1];
      } else if (r == 0) {
        dst[i] = src[q - 1];
      } else {
        dst[i] = ((n - r) * src[q - 1] + r * src[q]) / n;
      }
      continue;
    }
    long s[4];
    Neighbours(src, a, q, s);
    long c[4];
    long divisor = 0;
    if (method == 3) {
      const long f = 31 * r / n;
      c[0] = c[3] = f * f - 31 * f;
      c[1] = 1922 - 31 * f - f * f;
      c[2] = 93 * f - f * f;
      divisor = 1922;
    } else {
      divisor = CubicWeights(method, 15 * r / n, c);
    }
    dst[i] = Weighted(c, s) / divisor;
  }
}

// Each output the mean over its share of a / n inputs; an input on a
// boundary is split between the two outputs.
void BoxReduce(long* dst, long n, const long* src, long a) {
  std::fill(dst, dst + n, 0L);
  long acc = 0;
  long k = 0;
  for (long i = 0; i < n;) {
    acc += n;
    if (acc < a) {
      dst[i] += n * src[k];
    } else {
      acc -= a;
      dst[i] = ((n - acc) * src[k] + dst[i]) / a;
      ++i;
      if (i < n) dst[i] += acc * src[k];
    }
    if (k < a - 1) ++k;
  }
}

void TentReduce(long* dst, long n, const long* src, long a) {
  for (long i = 0; i < n; ++i) {
    long sum = 0;
    long weights = 0;
    const long last = std::min((i + 1) * a / n, a - 1);
    for (long k = i * a / n; k <= last; ++k) {
      const long w = 2 * a - std::labs(2 * k * n - (2 * i + 1) * a);
      if (w <= 0) continue;
      sum += w * src[k];
      weights += w;
    }
    dst[i] = weights == 0 ? 0 : sum / weights;
  }
}

void Reduce(long* dst, long n, const long* src, long a, int method) {
  if (method == 1) {
    for (long i = 0; i < n; ++i)
      dst[i] = n == 1 ? src[a / 2] : src[std::min(a / (2 * n) + i * (a - 1) / (n - 1), a - 1)];
    return;
  }
  if (method == 2) return BoxReduce(dst, n, src, a);
  if (method == 3) return TentReduce(dst, n, src, a);
  for (long i = 0; i < n; ++i) {
    const auto m = static_cast<long>((i + 0.5) / static_cast<double>(n) * static_cast<double>(a));
    const long t = ((a - n) / 2 + i * a - std::max(m - 1, 0L) * n) * 15 / n;
    long s[4];
    Neighbours(src, a, m, s);
    long c[4];
    const long divisor = CubicWeights(method, t, c);
    dst[i] = Weighted(c, s) / divisor;
  }
}

// Reads channel c of count pixels stepping by stride samples into line;
// writes them back clamped to 0..maximum.
template <class T>
void ReadLine(const T* samples, unsigned long count, unsigned long stride, long* line) {
  for (unsigned long k = 0; k < count; ++k) line[k] = samples[k * stride];
}

template <class T>
void WriteLine(T* samples, unsigned long count, unsigned long stride, const long* line, long maximum) {
  for (unsigned long k = 0; k < count; ++k)
    samples[k * stride] = static_cast<T>(std::clamp(line[k], 0L, maximum));
}

// Resamples the channels of the source (width sw, height sh) into result,
// rows first (rows of width pixels), then columns in place.
template <class T>
void RescaleSamples(const T* src, unsigned long sw, unsigned long sh, unsigned long channels, T* result,
                    unsigned long width, unsigned long height, int method, long* first, long* second) {
  const long maximum = sizeof(T) == 1 ? 255 : 65535;
  const unsigned long srcRow = sw * channels;
  const unsigned long dstRow = width * channels;
  for (unsigned long c = 0; c < channels; ++c) {
    for (unsigned long y = 0; y < sh; ++y) {
      ReadLine(src + y * srcRow + c, sw, channels, first);
      ZtRescale1D(second, static_cast<long>(width), first, static_cast<long>(sw), method);
      WriteLine(result + y * dstRow + c, width, channels, second, maximum);
    }
    for (unsigned long x = 0; x < width; ++x) {
      T* column = result + x * channels + c;
      ReadLine(column, sh, dstRow, first);
      ZtRescale1D(second, static_cast<long>(height), first, static_cast<long>(sh), method);
      WriteLine(column, height, dstRow, second, maximum);
    }
  }
}

}  // namespace

void ZtRescale1D(long* dst, long n, const long* src, long a, int method) {
  if (n < 1) return;
  if (a < 1) {
    std::fill(dst, dst + n, 0L);
    return;
  }
  if (a == n) {
    std::copy(src, src + n, dst);
    return;
  }
  if (method < 0 || method > 7) ZT_THROW(ZtErr::ArgErr);
  if (a < n) {
    Enlarge(dst, n, src, a, method);
  } else {
    Reduce(dst, n, src, a, method);
  }
}

// --- Mirroring, turns and transposition -------------------------------------------------

void ZtPixMap::MirrorHorizontal() {
  const unsigned long pixel = mChannels * MovableSampleBytes(mFormat);
  if (!mPixMapData || pixel == 0 || mWidth == 0) return;
  const unsigned long row = RowBytes();
  for (unsigned long y = 0; y < mHeight; ++y) {
    unsigned char* left = mPixMapData + y * row;
    unsigned char* right = left + row - pixel;
    for (; left < right; left += pixel, right -= pixel) SwapPixels(left, right, pixel);
  }
}

void ZtPixMap::MirrorVertical() {
  MovableSampleBytes(mFormat);
  if (!mPixMapData) return;
  const unsigned long row = RowBytes();
  for (unsigned long y = 0; y < mHeight / 2; ++y)
    SwapPixels(mPixMapData + y * row, mPixMapData + (mHeight - 1 - y) * row, row);
}

void ZtPixMap::Rotate180() {
  MovableSampleBytes(mFormat);
  if (!mPixMapData) return;
  if (mFormat != kFormat8 && mFormat != kFormat16) ConvertPixMapFormat(kFormat16);
  const unsigned long pixel = mChannels * MovableSampleBytes(mFormat);
  if (pixel == 0) return;
  unsigned char* first = mPixMapData;
  unsigned char* last = mPixMapData + DataBytes() - pixel;
  for (; first < last; first += pixel, last -= pixel) SwapPixels(first, last, pixel);
}

void ZtPixMap::SwapRowsColumns() {
  MovableSampleBytes(mFormat);
  if (mPixMapData) {
    // A module format becomes its plain format first, so that the samples
    // keep their meaning under the plain label the new buffer gets.
    ConvertPixMapFormat(kFormatPlain);
    const unsigned long pixel = mChannels * MovableSampleBytes(mFormat);
    std::unique_ptr<unsigned char[]> swapped(static_cast<unsigned char*>(AllocPixMapData(DataBytes())));
    const unsigned char* src = mPixMapData;
    for (unsigned long y = 0; y < mHeight; ++y) {
      for (unsigned long x = 0; x < mWidth; ++x, src += pixel)
        std::memcpy(swapped.get() + (x * mHeight + y) * pixel, src, pixel);
    }
    SetPixMapData(swapped.release(), mFormat);
  }
  std::swap(mWidth, mHeight);
  std::swap(mHRes, mVRes);
}

void ZtPixMap::Rotate90() {
  SwapRowsColumns();
  MirrorVertical();
}

void ZtPixMap::Rotate270() {
  SwapRowsColumns();
  MirrorHorizontal();
}

// --- Resampling ---------------------------------------------------------------------------

void ZtPixMap::Rescale(unsigned long width, unsigned long height, int method) {
  ConvertPixMapFormat(kFormatPlain);
  Rescale(*this, width, height, method);
}

void ZtPixMap::Rescale(const ZtPixMap& source, unsigned long width, unsigned long height, int method) {
  if (mWidth == width && mHeight == height) return;
  const int format = source.GetDataFormat();
  if (format != kFormat8 && format != kFormat16) ZT_THROW(ZtErr::FormatErr);
  const unsigned long sw = source.GetWidth();
  const unsigned long sh = source.GetHeight();
  const unsigned long channels = source.GetChannels();
  const void* src = source.GetPixMapData();
  if (!src && sw != 0 && sh != 0 && channels != 0) ZT_THROW(ZtErr::BufferError);
  const unsigned long bytes = format == kFormat16 ? 2 : 1;
  // Sized before anything is allocated: products that overflow raise
  // "ZtArgErr" with the image unchanged.
  const unsigned long resultBytes = ImageBytes(width, std::max(height, sh), channels, bytes);
  ImageBytes(sw, sh, channels, bytes);
  const unsigned long line = std::max({width, height, sw, sh});
  ImageBytes(line, 2, sizeof(long), 1);
  std::unique_ptr<long[]> first(new long[line]);
  std::unique_ptr<long[]> second(new long[line]);
  std::unique_ptr<unsigned char[]> result(static_cast<unsigned char*>(AllocPixMapData(resultBytes)));
  if (format == kFormat8) {
    RescaleSamples(static_cast<const unsigned char*>(src), sw, sh, channels, result.get(), width, height,
                   method, first.get(), second.get());
  } else {
    RescaleSamples(static_cast<const unsigned short*>(src), sw, sh, channels,
                   reinterpret_cast<unsigned short*>(result.get()), width, height, method, first.get(),
                   second.get());
  }
  // A target of another channel count takes the source's colour type, so
  // that the buffer and the sizes agree.
  if (mChannels != channels) {
    mColorType = source.GetType();
    mChannels = channels;
  }
  SetPixMapData(result.release(), format);
  mWidth = width;
  mHeight = height;
}

// --- Cut-out and pasting ------------------------------------------------------------------------

void ZtPixMap::Set(const ZtPixMap& source, long x, long y, long w, long h) {
  // Negative positions would copy from before the source's buffer.
  if (x < 0 || y < 0 || w < 0 || h < 0) ZT_THROW(ZtErr::ArgErr);
  const unsigned long bytes = MovableSampleBytes(source.GetDataFormat());
  const unsigned long sw = source.GetWidth();
  const unsigned long sh = source.GetHeight();
  const unsigned long left = std::min(static_cast<unsigned long>(x), sw);
  const unsigned long top = std::min(static_cast<unsigned long>(y), sh);
  const unsigned long width = std::min(static_cast<unsigned long>(w), sw - left);
  const unsigned long height = std::min(static_cast<unsigned long>(h), sh - top);
  const unsigned long channels = source.GetChannels();
  const auto* src = static_cast<const unsigned char*>(source.GetPixMapData());
  if (!src && width != 0 && height != 0 && channels != 0) ZT_THROW(ZtErr::BufferError);
  // The cut-out is built before this image changes: the source may be this
  // image itself.
  const unsigned long rowBytes = ImageBytes(width, 1, channels, bytes);
  std::unique_ptr<unsigned char[]> data(
      static_cast<unsigned char*>(AllocPixMapData(ImageBytes(width, height, channels, bytes))));
  const unsigned long srcRow = sw * channels * bytes;
  for (unsigned long r = 0; r < height; ++r)
    std::memcpy(data.get() + r * rowBytes, src + (top + r) * srcRow + left * channels * bytes, rowBytes);
  SetParams(width, height, source.GetType(), source.GetDataFormat());
  SetPixMapData(data.release(), source.GetDataFormat());
}

namespace {

// The pasted pixel by the paste mode: s the source pixel, d the destination
// pixel (modes 1 to 8), type the destination's colour type.
ZtVector PastedPixel(const ZtVector& s, const ZtVector& d, unsigned long type, int mode) {
  if (mode < 0 || mode > 8) return s;
  if (mode == 6 || mode == 7 || mode == 8) {
    const double g = ZtColorConversion(ZtSpace::GRAY, s)[0];
    ZtVector r = d;
    if (mode == 6 || mode == 7) {
      const double f = mode == 6 ? 0.01 * g : 1 - 0.01 * g;
      for (int k = 0; k < r.GetDim(); ++k) r[k] = d[k] * f;
      return r;
    }
    // Darkening by the source's fourth value (its black) or its gray.
    const double f = 1 - 0.01 * (s.GetDim() >= 4 ? s[3] : g);
    if (r.GetDim() >= 4) {
      r[3] = 100 - (100 - d[3]) * f;
      return r;
    }
    const bool ink = ZtColorType::IsInkSpace(type);
    for (int k = 0; k < r.GetDim(); ++k) r[k] = ink ? 100 - (100 - d[k]) * f : f * d[k];
    return r;
  }
  ZtVector c = ZtColorConversion(type, s);
  for (int k = 0; k < c.GetDim() && mode != 0; ++k) {
    switch (mode) {
      case 1:
        c[k] = std::min(c[k], d[k]);
        break;
      case 2:
        c[k] = std::max(c[k], d[k]);
        break;
      case 3:
        c[k] = 0.5 * c[k] + 0.5 * d[k];
        break;
      case 4:
        if (c[k] <= 0) c[k] = d[k];
        break;
      default:  // 5
        if (d[k] > 0) c[k] = d[k];
        break;
    }
  }
  return c;
}

}  // namespace

void ZtPixMap::PastePixmap(long x, long y, const ZtPixMap& source, int mode) {
  const long sw = static_cast<long>(source.GetWidth());
  const long sh = static_cast<long>(source.GetHeight());
  const long width = static_cast<long>(mWidth);
  const long height = static_cast<long>(mHeight);
  // Source columns and rows left of or above the destination are skipped.
  const long firstColumn = x >= 0 ? 0 : x < -sw ? sw : -x;
  const long firstRow = y >= 0 ? 0 : y < -sh ? sh : -y;
  for (long i = firstColumn; i < sw && x + i < width; ++i) {
    for (long j = firstRow; j < sh && y + j < height; ++j) {
      const ZtVector s = source.GetPixel(i, j);
      const ZtVector d = mode >= 1 && mode <= 8 ? GetPixel(x + i, y + j) : ZtVector();
      SetPixel(x + i, y + j, PastedPixel(s, d, mColorType, mode));
    }
  }
}
