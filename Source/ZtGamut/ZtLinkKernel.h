#ifndef ZTGAMUT_ZTLINKKERNEL_H
#define ZTGAMUT_ZTLINKKERNEL_H

// The pixel kernels of the sampled link, generated from one template: input
// stage, cell location, simplex (or black) interpolation in the grid, output
// stage, with reuse of equal pixels and progress. Internal to ZtGamut.
//
// Every sum fits in 32 bits: the vertex weights of a pixel add up to the step
// S <= 65535 and every grid value is at most 65535, so S * 65535 < 2^32.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "ZtGamut/ZtLinkView.h"
#include "ZtIO/ZtProgress.h"

namespace ztlinkkernel {

constexpr int kMaxIn = 16;
constexpr int kMaxOut = 36;
constexpr int kCurveShift = 4;  // a 16-bit code indexes a 4096-entry curve by its top 12 bits
constexpr int kCurveLength = 4096;
constexpr int kByteCodes = 256;

// Cell location. The shift form serves grids of 2^k + 1 points (k >= 1);
// every other grid, two points included, uses the division form, whose step
// S = ceil(65535 / (G - 1)) keeps both ends and the middle of a two-point grid.
template <bool kShift>
struct Cells {
  uint32_t step;      // S: fraction units per cell
  uint32_t mask;      // shift form: S - 1
  int shift;          // shift form: 16 - k
  uint32_t lastCell;  // division form: G - 2
  explicit Cells(const ZtLinkView& v) {
    if constexpr (kShift) {
      mask = 65535u >> v.gridOrder;
      step = mask + 1;
      shift = 16 - v.gridOrder;
      lastCell = 0;
    } else {
      step = static_cast<uint32_t>((65535 + v.gridSize - 2) / (v.gridSize - 1));
      mask = 0;
      shift = 0;
      lastCell = static_cast<uint32_t>(v.gridSize - 2);
    }
  }
  void Locate(uint32_t x, uint32_t& cell, uint32_t& fraction) const {
    if constexpr (kShift) {
      cell = x >> shift;
      fraction = x == 65535 ? step : (x & mask);
    } else {
      cell = x / step;
      if (cell <= lastCell) {
        fraction = x % step;
      } else {
        cell = lastCell;
        fraction = step;
      }
    }
  }
  uint32_t Scale(uint32_t sum) const {
    if constexpr (kShift) {
      return sum >> shift;
    } else {
      return sum / step;
    }
  }
};

template <class T>
struct Sample;
template <>
struct Sample<uint8_t> {
  static uint32_t In(const ZtLinkView& v, int c, uint8_t s) { return v.byte2WordLuts[c * kByteCodes + s]; }
  static uint8_t Out(const ZtLinkView& v, int o, uint32_t r) {
    return v.hasOutLuts ? v.word2ByteLuts[o * kCurveLength + (r >> kCurveShift)]
                        : static_cast<uint8_t>(r >> 8);
  }
};
template <>
struct Sample<uint16_t> {
  static uint32_t In(const ZtLinkView& v, int c, uint16_t s) {
    return v.hasInLuts ? v.inLuts[c * kCurveLength + (s >> kCurveShift)] : s;
  }
  static uint16_t Out(const ZtLinkView& v, int o, uint32_t r) {
    return v.hasOutLuts ? v.outLuts[o * kCurveLength + (r >> kCurveShift)] : static_cast<uint16_t>(r);
  }
};

// The simplex of one pixel: up to n + 1 vertices, their weights and, for the
// black form, the weights on the upper black plane.
struct Simplex {
  int vertices = 0;
  uint32_t lower[kMaxIn + 1];
  uint32_t upper[kMaxIn + 1];
  int64_t offset[kMaxIn + 1];
  bool hasUpper = false;
};

// Orders channels by non-increasing fraction; with kBlack channel 3 goes
// last. Any order of equal fractions gives the same result: the vertex
// between two equal fractions gets weight 0.
template <bool kBlack>
inline void Order(int n, const uint32_t* f, int* pi) {
  for (int c = 0; c < n; ++c) pi[c] = c;
  for (int a = 0; a + 1 < n; ++a) {
    for (int j = a + 1; j < n; ++j) {
      bool swap;
      if constexpr (kBlack) {
        swap = (f[pi[a]] < f[pi[j]] && pi[j] != 3) || pi[a] == 3;
      } else {
        swap = f[pi[a]] < f[pi[j]];
      }
      if (swap) {
        const int t = pi[a];
        pi[a] = pi[j];
        pi[j] = t;
      }
    }
  }
}

// kN and kM fix the input and output counts at compile time (0: the link's),
// so the common sizes get their loops unrolled.
template <class TIn, class TOut, bool kShift, bool kBlack, int kN, int kM = 0>
class Kernel {
 public:
  Kernel(const ZtLinkView& v) : mView(v), mCells(v), mN(kN > 0 ? kN : v.srcDim), mM(kM > 0 ? kM : v.dstDim) {
    if constexpr (kFast) PrepareSimplexTable();
  }

  void Run(long count, const TIn* const* inPlanes, TOut* const* outPlanes, const long* inSteps,
           const long* outSteps, ZtProgress* progress) {
    if (count < 1) return;
    const TIn* in[kMaxIn];
    TOut* out[kMaxOut];
    long inStep[kMaxIn];
    long outStep[kMaxOut];
    const int n = kN > 0 ? kN : mN;
    const int m = kM > 0 ? kM : mM;
    for (int c = 0; c < n; ++c) {
      in[c] = inPlanes[c];
      inStep[c] = inSteps[c];
    }
    for (int o = 0; o < m; ++o) {
      out[o] = outPlanes[o];
      outStep[o] = outSteps[o];
    }
    if constexpr (kByteCells) {
      if (count >= kByteCellsFrom) PrepareByteCells();
    }
    TIn raw[kMaxIn];
    Compute(in, out, raw);
    long p = 0;
    for (;;) {
      if (p + 1 == count) {
        Report(progress, p, count);
        return;
      }
      bool same = true;
      for (int c = 0; c < n; ++c) {
        in[c] += inStep[c];
        if (same && *in[c] != raw[c]) same = false;
      }
      if (same) {
        // A repeated pixel takes the result of the one before it.
        for (int o = 0; o < m; ++o) {
          const TOut* previous = out[o];
          out[o] += outStep[o];
          *out[o] = *previous;
        }
        ++p;
        continue;
      }
      for (int o = 0; o < m; ++o) out[o] += outStep[o];
      Report(progress, p, count);
      ++p;
      Compute(in, out, raw);
    }
  }

 private:
  // Per-channel scratch: exactly kN entries when the size is fixed.
  static constexpr int kSlots = kN > 0 ? kN : kMaxIn;
  // Three inputs in one simplex, or three and black, onto a fixed number of
  // outputs: weights and vertices stay in registers, and no branch depends
  // on the fractions. The path through the cell runs from the base corner
  // along the channel of the largest fraction first and reaches the far
  // corner last, so only the channels of the largest and the smallest
  // fraction choose vertices; ties pick either (the vertex between equal
  // fractions weighs 0). Black takes floor(w * fK / S) of each weight to the
  // upper black plane: all of it when fK = S, none when fK = 0.
  static constexpr bool kFast = kM > 0 && ((!kBlack && kN == 3) || (kBlack && kN == 4));

  // 8-bit inputs of the fixed sizes look up each channel's cell offset and
  // fraction (input curve and cell location together) in a table of the 256
  // codes, once a run is long enough to pay for filling it.
  static constexpr bool kByteCells = kFast && sizeof(TIn) == 1;
  static constexpr long kByteCellsFrom = 4096;
  struct ByteCell {
    int32_t offset;  // filled only when every grid offset fits
    uint32_t fraction;
  };
  struct NoByteCells {};
  using ByteCells = std::conditional_t<kByteCells, ByteCell[kSlots][kByteCodes], NoByteCells>;

  void PrepareByteCells() {
    if constexpr (kByteCells) {
      // Channel 0 has the largest stride; stride times points is the grid's
      // size, which bounds every offset.
      if (mView.gridStrides[0] * mView.gridSize > INT32_MAX) return;
      for (int c = 0; c < kN; ++c) {
        for (int code = 0; code < kByteCodes; ++code) {
          uint32_t cell;
          mCells.Locate(Sample<TIn>::In(mView, c, static_cast<TIn>(code)), cell,
                        mByteCells[c][code].fraction);
          mByteCells[c][code].offset = static_cast<int32_t>(mView.gridOffsets[c][cell]);
        }
      }
      mByteCellsReady = true;
    }
  }

  // The simplex's inner vertices by the order of the first three fractions:
  // index bit 0 is f0 >= f1, bit 1 f1 >= f2, bit 2 f0 >= f2. The second
  // vertex lies one step along the channel of the largest fraction, the
  // third one step short of the far corner along the channel of the
  // smallest; looking them up keeps the choice free of branches.
  void PrepareSimplexTable() {
    const int64_t* strides = mView.gridStrides;
    mAll = strides[0] + strides[1] + strides[2];
    for (unsigned which = 0; which < 8; ++which) {
      const bool a = which & 1, b = which & 2, c = which & 4;
      const int top = a && c ? 0 : (!a && b ? 1 : 2);
      const int bottom = b ? (c ? 2 : 0) : (a ? 1 : 0);
      mSecond[which] = strides[top];
      mThird[which] = mAll - strides[bottom];
    }
  }

  // One channel's cell offset and fraction.
  void LocateChannel(int c, TIn code, int64_t& base, uint32_t& fraction) const {
    if constexpr (kByteCells) {
      if (mByteCellsReady) {
        const ByteCell& cell = mByteCells[c][code];
        base += cell.offset;
        fraction = cell.fraction;
        return;
      }
    }
    uint32_t cell;
    mCells.Locate(Sample<TIn>::In(mView, c, code), cell, fraction);
    base += mView.gridOffsets[c][cell];
  }

  void ComputeFast(const TIn* const* in, TOut* const* out, TIn* raw) const {
    const ZtLinkView& v = mView;
    for (int c = 0; c < kN; ++c) raw[c] = *in[c];
    int64_t base = 0;
    uint32_t f0, f1, f2, f3 = 0;
    LocateChannel(0, raw[0], base, f0);
    LocateChannel(1, raw[1], base, f1);
    LocateChannel(2, raw[2], base, f2);
    if constexpr (kBlack) LocateChannel(3, raw[3], base, f3);
    const unsigned which = static_cast<unsigned>(f0 >= f1) | static_cast<unsigned>(f1 >= f2) << 1 |
                           static_cast<unsigned>(f0 >= f2) << 2;
    const uint32_t high = std::max(std::max(f0, f1), f2);
    const uint32_t low = std::min(std::min(f0, f1), f2);
    const uint32_t middle = f0 + f1 + f2 - high - low;
    uint32_t w0 = mCells.step - high, w1 = high - middle, w2 = middle - low, w3 = low;
    const uint16_t* c0 = v.clut + base;
    const uint16_t* c1 = c0 + mSecond[which];
    const uint16_t* c2 = c0 + mThird[which];
    const uint16_t* c3 = c0 + mAll;
    uint32_t u0 = 0, u1 = 0, u2 = 0, u3 = 0;
    if constexpr (kBlack) {
      u0 = mCells.Scale(w0 * f3);
      u1 = mCells.Scale(w1 * f3);
      u2 = mCells.Scale(w2 * f3);
      u3 = mCells.Scale(w3 * f3);
      w0 -= u0;
      w1 -= u1;
      w2 -= u2;
      w3 -= u3;
    }
    const int64_t up = kBlack ? v.gridStrides[3] : 0;
    uint32_t result[kM];
    for (int o = 0; o < kM; ++o) {
      uint32_t sum = w0 * c0[o] + w1 * c1[o] + w2 * c2[o] + w3 * c3[o];
      if constexpr (kBlack) sum += u0 * c0[up + o] + u1 * c1[up + o] + u2 * c2[up + o] + u3 * c3[up + o];
      result[o] = mCells.Scale(sum);
    }
    // The view's fields are read before the first store: a byte store may
    // alias anything, which would make the compiler read them again.
    if (v.hasOutLuts) {
      TOut value[kM];
      for (int o = 0; o < kM; ++o) value[o] = Sample<TOut>::Out(v, o, result[o]);
      for (int o = 0; o < kM; ++o) *out[o] = value[o];
    } else {
      for (int o = 0; o < kM; ++o)
        *out[o] = static_cast<TOut>(sizeof(TOut) == 1 ? result[o] >> 8 : result[o]);
    }
  }

  static void Report(ZtProgress* progress, long p, long count) {
    if (progress && (p & 0xFFFF) == 0xFFFF)
      progress->DoProgress(static_cast<double>(p) / static_cast<double>(count - 1));
  }

  // Reads every input sample first, so a pixel converted in place is whole
  // before its first output is written.
  void Compute(const TIn* const* in, TOut* const* out, TIn* raw) const {
    if constexpr (kFast) {
      ComputeFast(in, out, raw);
      return;
    }
    const ZtLinkView& v = mView;
    const int n = kN > 0 ? kN : mN;
    const int m = kM > 0 ? kM : mM;
    uint32_t f[kSlots] = {};
    int64_t base = 0;
    for (int c = 0; c < n; ++c) {
      raw[c] = *in[c];
      uint32_t cell;
      mCells.Locate(Sample<TIn>::In(v, c, raw[c]), cell, f[c]);
      base += v.gridOffsets[c][cell];
    }
    Simplex s;
    MakeSimplex(f, base, s);
    const uint16_t* clut = v.clut;
    const int64_t upperStep = kBlack ? v.gridStrides[3] : 0;
    for (int o = 0; o < m; ++o) {
      uint32_t sum = 0;
      for (int j = 0; j < s.vertices; ++j) sum += s.lower[j] * clut[s.offset[j] + o];
      if (kBlack && s.hasUpper)
        for (int j = 0; j < s.vertices; ++j) sum += s.upper[j] * clut[s.offset[j] + upperStep + o];
      *out[o] = Sample<TOut>::Out(v, o, mCells.Scale(sum));
    }
  }

  void MakeSimplex(const uint32_t* f, int64_t base, Simplex& s) const {
    const int n = kN > 0 ? kN : mN;
    const uint32_t step = mCells.step;
    const int64_t* strides = mView.gridStrides;
    int pi[kSlots] = {};
    Order<kBlack>(n, f, pi);
    // The simplex runs over all channels, or over all but black.
    const int k = kBlack ? n - 1 : n;
    s.vertices = k + 1;
    s.offset[0] = base;
    if (k == 0) {
      s.lower[0] = step;
    } else {
      s.lower[0] = step - f[pi[0]];
      for (int j = 1; j < k; ++j) s.lower[j] = f[pi[j - 1]] - f[pi[j]];
      s.lower[k] = f[pi[k - 1]];
    }
    for (int j = 1; j <= k; ++j) s.offset[j] = s.offset[j - 1] + strides[pi[j - 1]];
    if constexpr (kBlack) {
      const uint32_t black = f[3];
      s.hasUpper = black != 0;
      if (!s.hasUpper) return;
      for (int j = 0; j <= k; ++j) {
        const uint32_t w = s.lower[j];
        const uint32_t u = black == step ? w : mCells.Scale(w * black);
        s.upper[j] = u;
        s.lower[j] = w - u;
      }
    }
  }

  const ZtLinkView& mView;
  Cells<kShift> mCells;
  int mN;
  int mM;
  int64_t mAll = 0;
  int64_t mSecond[8] = {};
  int64_t mThird[8] = {};
  bool mByteCellsReady = false;
  [[no_unique_address]] ByteCells mByteCells;
};

}  // namespace ztlinkkernel

#endif
