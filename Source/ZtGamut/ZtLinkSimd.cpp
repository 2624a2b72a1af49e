#include "ZtGamut/ZtLinkSimd.h"

#include <algorithm>
#include <climits>
#include <cstddef>

#include "ZtGamut/ZtLinkKernel.h"
#include "ZtGamut/ZtLinkKernelChoice.h"
#include "ZtIO/ZtProgress.h"

namespace {

constexpr int kCodes = 256;
// Pixels per block of the vector kernels (ZtLinkSimdKernel.h).
constexpr long kBlock = 64;
// Shorter runs go to the scalar kernels: the vector kernels' tables and
// blocks cost about as much as converting that many pixels.
constexpr long kMinPixels = 64;

void ReportProgress(void* context, long p, long count) {
  static_cast<ZtProgress*>(context)->DoProgress(static_cast<double>(p) / static_cast<double>(count - 1));
}

ZtLinkSimdRun KernelOf(ZtLinkKernelChoice::Form form) {
  switch (form) {
    case ZtLinkKernelChoice::kSSE2:
      return ZtLinkSimdSSE2();
    case ZtLinkKernelChoice::kAVX2:
      return ZtLinkSimdAVX2();
    case ZtLinkKernelChoice::kAVX512:
      return ZtLinkSimdAVX512();
    default:
      return nullptr;
  }
}

bool Serves(const ZtLinkView& v, int inputs) {
  if (v.srcDim != inputs || v.gridOrder < 2 || v.dstDim < 2 || v.dstDim > 8) return false;
  // Element offsets in 32 bits: channel 0's stride times its points is the
  // grid's size.
  return v.gridStrides[0] * v.gridSize < INT32_MAX;
}

void FillTables(const ZtLinkView& v, int inputs, ZtLinkSimdTables& t) {
  t.link = v;
  t.inputs = inputs;
  t.shift = 16 - v.gridOrder;
  t.mask = 65535u >> v.gridOrder;
  t.step = t.mask + 1;
  for (int c = 0; c < inputs; ++c) t.strides[c] = static_cast<int32_t>(v.gridStrides[c]);
  // The second vertex lies one step along the channel of the largest
  // fraction, the third one step short of the far corner along the channel
  // of the smallest.
  t.all = t.strides[0] + t.strides[1] + t.strides[2];
  for (unsigned which = 0; which < 8; ++which) {
    const bool a = which & 1, b = which & 2, c = which & 4;
    const int top = a && c ? 0 : (!a && b ? 1 : 2);
    const int bottom = b ? (c ? 2 : 0) : (a ? 1 : 0);
    t.second[which] = t.strides[top];
    t.third[which] = t.all - t.strides[bottom];
  }
}

// Each 8-bit code's cell: the 8-to-16 table and the cell location together.
void FillByteCells(const ZtLinkView& v, const ZtLinkSimdTables& t, uint32_t* cells) {
  for (int c = 0; c < t.inputs; ++c) {
    for (int code = 0; code < kCodes; ++code) {
      const uint32_t x = v.byte2WordLuts[c * kCodes + code];
      const uint32_t fraction = x == 65535 ? t.step : (x & t.mask);
      cells[c * kCodes + code] = (x >> t.shift) << 16 | fraction;
    }
  }
}

// One plane's samples: the first one's address, the distance from one
// pixel's sample to the next one's and a sample's size, in bytes.
struct Samples {
  int64_t start;
  int64_t pitch;
  int64_t size;
};

int64_t FloorDiv(int64_t a, int64_t b) {
  return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

// Whether some whole k in [low, high] has -sizeA < gap + k * pitch < sizeB:
// the sample of pixel j + k of one plane (gap bytes after the other's, per
// pixel pitch bytes further) on the sample of pixel j of the other.
bool SomeShiftMeets(int64_t gap, int64_t pitch, int64_t sizeA, int64_t sizeB, int64_t low, int64_t high) {
  if (low > high) return false;
  if (pitch == 0) return -sizeA < gap && gap < sizeB;
  if (pitch < 0) return SomeShiftMeets(gap, -pitch, sizeA, sizeB, -high, -low);
  const int64_t first = FloorDiv(-sizeA - gap, pitch) + 1;
  const int64_t last = -FloorDiv(gap - sizeB, pitch) - 1;
  return std::max(first, low) <= std::min(last, high);
}

// The bytes a plane's samples cover, from first to last pixel.
bool RangesMeet(const Samples& a, const Samples& b, long count) {
  const int64_t spanA = (count - 1) * a.pitch, spanB = (count - 1) * b.pitch;
  const int64_t a0 = a.start + std::min<int64_t>(0, spanA),
                a1 = a.start + std::max<int64_t>(0, spanA) + a.size;
  const int64_t b0 = b.start + std::min<int64_t>(0, spanB),
                b1 = b.start + std::max<int64_t>(0, spanB) + b.size;
  return a0 < b1 && b0 < a1;
}

// Whether a's pixel j + k meets b's pixel j for some k in [low, high].
bool Meet(const Samples& a, const Samples& b, long count, int64_t low, int64_t high) {
  if (!RangesMeet(a, b, count)) return false;
  if (a.pitch != b.pitch) return true;
  const int64_t reach = count - 1;
  return SomeShiftMeets(a.start - b.start, a.pitch, a.size, b.size, std::max(low, -reach),
                        std::min(high, reach));
}

// The vector kernels read every input of a block of pixels before they
// write its first output, and take a repeated pixel's outputs from the
// pixel they computed. Both give the scalar walk's results unless an output
// of a pixel lies on an input of a later pixel of its block, or two outputs
// share a place (an in-place conversion, each pixel's outputs over its own
// inputs, is fine).
bool BlocksAreSafe(long count, int inputs, int outputs, const void* const* inPlanes, void* const* outPlanes,
                   const long* inSteps, const long* outSteps, int inBytes, int outBytes) {
  if (count < 1) return true;
  Samples in[4], out[8];
  for (int c = 0; c < inputs; ++c)
    in[c] = {static_cast<int64_t>(reinterpret_cast<intptr_t>(inPlanes[c])), inSteps[c] * inBytes, inBytes};
  for (int o = 0; o < outputs; ++o)
    out[o] = {static_cast<int64_t>(reinterpret_cast<intptr_t>(outPlanes[o])), outSteps[o] * outBytes,
              outBytes};
  for (int o = 0; o < outputs; ++o) {
    for (int c = 0; c < inputs; ++c)
      if (Meet(in[c], out[o], count, 1, kBlock - 1)) return false;
    for (int other = o + 1; other < outputs; ++other)
      if (Meet(out[other], out[o], count, -(count - 1), count - 1)) return false;
  }
  return true;
}

}  // namespace

bool ZtLinkSimdMatch(const ZtLinkView& view, bool black, long count, const void* const* inPlanes,
                     void* const* outPlanes, const long* inSteps, const long* outSteps, int inBits,
                     int outBits, ZtProgress* progress) {
  const ZtLinkSimdRun run = KernelOf(ZtLinkKernelChoice::Current());
  const int inputs = black ? 4 : 3;
  if (!run || count < kMinPixels || !Serves(view, inputs)) return false;
  if (!BlocksAreSafe(count, inputs, view.dstDim, inPlanes, outPlanes, inSteps, outSteps, inBits == 8 ? 1 : 2,
                     outBits == 8 ? 1 : 2))
    return false;
  ZtLinkSimdTables tables;
  FillTables(view, inputs, tables);
  uint32_t cells[4 * kCodes];
  if (inBits == 8) {
    FillByteCells(view, tables, cells);
    tables.byteCells = cells;
  }
  ZtLinkSimdCall call;
  call.count = count;
  call.inPlanes = inPlanes;
  call.outPlanes = outPlanes;
  call.inSteps = inSteps;
  call.outSteps = outSteps;
  call.inBits = inBits == 8 ? 8 : 16;
  call.outBits = outBits == 8 ? 8 : 16;
  if (progress) {
    call.report = ReportProgress;
    call.reportContext = progress;
  }
  run(tables, call);
  return true;
}
