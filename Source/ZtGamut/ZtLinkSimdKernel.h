#ifndef ZTGAMUT_ZTLINKSIMDKERNEL_H
#define ZTGAMUT_ZTLINKSIMDKERNEL_H

// The vector kernel of one form, included only by the form's own translation
// unit (ZtLinkSimdSSE2.cpp, ZtLinkSimdAVX2.cpp, ZtLinkSimdAVX512.cpp), which
// is compiled for that form's instruction set; the widest set the unit is
// compiled for decides the lane count of the set-up stage. Everything here
// sits in an unnamed namespace so that each unit keeps its own copy: a copy
// compiled for AVX2 must never be merged with one that an SSE2-only
// processor runs. Nothing from the standard library is used for the same
// reason.
//
// Pixels go in blocks of up to 64, in four stages:
//  A. per pixel: the input samples, then which pixels differ from the one
//     before them; only those are computed;
//  B. across the computed pixels, in vector lanes: their cells (the 8-bit
//     codes' from a table of the 256 codes, the 16-bit codes' after the
//     input curves), the order of the fractions, the vertex weights (and
//     their split by black);
//  C. per computed pixel, its outputs side by side: the vertices' grid
//     values are loaded four or eight outputs at a time, two vertices are
//     interleaved and multiplied by their two weights in one multiply-add of
//     16-bit pairs, then shifted to the output stage's index or sample;
//  D. per pixel: the output stage and the stores, a repeated pixel taking
//     the outputs of the one it repeats.
// A run of equal pixels that goes on past a block is copied pixel by pixel,
// as the scalar kernels do. Blocks end at the pixels whose progress may be
// reported, so progress is made at the same pixels, with the same outputs
// written, as in the scalar walk. Every input of a block is read before its
// first output is written; the caller makes sure that this is what the
// scalar walk gives (no output of a pixel lies on an input of a later pixel
// of its block, no two outputs share a place).
//
// The multiply-add is signed: the grid values are flipped into the signed
// range (v - 32768) and the weights' total (the step S) times 32768 is added
// back, which is exact as long as a weight fits in 15 bits (S <= 16384,
// grids of 2^k + 1 points with k >= 2). Every sum stays below 65535 * S <
// 2^31.

#if defined(__AVX512BW__) || defined(__AVX2__)
#include <immintrin.h>
#else
#include <emmintrin.h>
#endif

#include <cstdint>

#include "ZtGamut/ZtLinkSimd.h"

namespace {

constexpr int kCodes = 256;
constexpr int kCurveLength = 4096;
constexpr int kCurveShift = 4;
// Pixels per block at most.
constexpr int kBlock = 64;

// --- Lanes of the set-up stages ------------------------------------------------------

// The operations stages A and B need, on as many 32-bit lanes as the unit's
// instruction set holds. Fractions and weights are at most 16384, so the
// 16-bit maximum, minimum and multiply-add serve 32-bit lanes whose upper
// halves are zero. With kGathers the lanes look tables up themselves (AVX2
// and AVX-512 gathers); SSE2 fills them from scalar look-ups.
#if defined(__AVX512BW__)
struct Lanes {
  static constexpr int kCount = 16;
  static constexpr bool kGathers = true;
  __m512i v;
  static Lanes Load(const uint32_t* at) { return {_mm512_load_si512(at)}; }
  static Lanes LoadU(const uint32_t* at) { return {_mm512_loadu_si512(at)}; }
  static Lanes Set(uint32_t x) { return {_mm512_set1_epi32(static_cast<int>(x))}; }
  void Store(uint32_t* at) const { _mm512_store_si512(at, v); }
  friend Lanes operator+(Lanes a, Lanes b) { return {_mm512_add_epi32(a.v, b.v)}; }
  friend Lanes operator-(Lanes a, Lanes b) { return {_mm512_sub_epi32(a.v, b.v)}; }
  friend Lanes operator|(Lanes a, Lanes b) { return {_mm512_or_si512(a.v, b.v)}; }
  friend Lanes operator&(Lanes a, Lanes b) { return {_mm512_and_si512(a.v, b.v)}; }
  friend Lanes operator*(Lanes a, Lanes b) { return {_mm512_mullo_epi32(a.v, b.v)}; }
  friend Lanes Max(Lanes a, Lanes b) { return {_mm512_max_epi16(a.v, b.v)}; }
  friend Lanes Min(Lanes a, Lanes b) { return {_mm512_min_epi16(a.v, b.v)}; }
  // bits where a >= b, else 0
  friend Lanes AtLeast(Lanes a, Lanes b, uint32_t bits) {
    return {_mm512_maskz_set1_epi32(_mm512_cmpge_epi32_mask(a.v, b.v), static_cast<int>(bits))};
  }
  // 1 where a = b, else 0
  friend Lanes Ones(Lanes a, Lanes b) {
    return {_mm512_maskz_set1_epi32(_mm512_cmpeq_epi32_mask(a.v, b.v), 1)};
  }
  // Bit l set where lane l of a equals that of b.
  friend unsigned EqualBits(Lanes a, Lanes b) { return _mm512_cmpeq_epi32_mask(a.v, b.v); }
  friend Lanes Product(Lanes a, Lanes b) { return {_mm512_madd_epi16(a.v, b.v)}; }
  // The zero-masked shifts and gather: GCC 12 warns about the unmasked
  // ones' undefined pass-through operand.
  Lanes Up16() const { return {_mm512_maskz_slli_epi32(0xFFFF, v, 16)}; }
  Lanes Down(int shift) const { return {_mm512_maskz_srl_epi32(0xFFFF, v, _mm_cvtsi32_si128(shift))}; }
  static Lanes Gather(const uint32_t* table, Lanes index) {
    return {_mm512_mask_i32gather_epi32(_mm512_setzero_si512(), 0xFFFF, index.v,
                                        static_cast<const void*>(table), 4)};
  }
  friend Lanes ShiftRight(Lanes a, Lanes counts) { return {_mm512_maskz_srlv_epi32(0xFFFF, a.v, counts.v)}; }
  // Entry index of an eight-entry table, in every lane.
  static Lanes Pick8(const int32_t* table, Lanes index) {
    return {_mm512_maskz_permutexvar_epi32(0xFFFF, index.v, _mm512_maskz_loadu_epi32(0x00FF, table))};
  }
};
#elif defined(__AVX2__)
struct Lanes {
  static constexpr int kCount = 8;
  static constexpr bool kGathers = true;
  __m256i v;
  static Lanes Load(const uint32_t* at) { return {_mm256_load_si256(reinterpret_cast<const __m256i*>(at))}; }
  static Lanes LoadU(const uint32_t* at) {
    return {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at))};
  }
  static Lanes Set(uint32_t x) { return {_mm256_set1_epi32(static_cast<int>(x))}; }
  void Store(uint32_t* at) const { _mm256_store_si256(reinterpret_cast<__m256i*>(at), v); }
  friend Lanes operator+(Lanes a, Lanes b) { return {_mm256_add_epi32(a.v, b.v)}; }
  friend Lanes operator-(Lanes a, Lanes b) { return {_mm256_sub_epi32(a.v, b.v)}; }
  friend Lanes operator|(Lanes a, Lanes b) { return {_mm256_or_si256(a.v, b.v)}; }
  friend Lanes operator&(Lanes a, Lanes b) { return {_mm256_and_si256(a.v, b.v)}; }
  friend Lanes operator*(Lanes a, Lanes b) { return {_mm256_mullo_epi32(a.v, b.v)}; }
  friend Lanes Max(Lanes a, Lanes b) { return {_mm256_max_epi16(a.v, b.v)}; }
  friend Lanes Min(Lanes a, Lanes b) { return {_mm256_min_epi16(a.v, b.v)}; }
  friend Lanes AtLeast(Lanes a, Lanes b, uint32_t bits) {
    return {_mm256_andnot_si256(_mm256_cmpgt_epi32(b.v, a.v), _mm256_set1_epi32(static_cast<int>(bits)))};
  }
  friend Lanes Ones(Lanes a, Lanes b) { return {_mm256_srli_epi32(_mm256_cmpeq_epi32(a.v, b.v), 31)}; }
  friend unsigned EqualBits(Lanes a, Lanes b) {
    return static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(a.v, b.v))));
  }
  friend Lanes Product(Lanes a, Lanes b) { return {_mm256_madd_epi16(a.v, b.v)}; }
  Lanes Up16() const { return {_mm256_slli_epi32(v, 16)}; }
  Lanes Down(int shift) const { return {_mm256_srl_epi32(v, _mm_cvtsi32_si128(shift))}; }
  static Lanes Gather(const uint32_t* table, Lanes index) {
    return {_mm256_i32gather_epi32(reinterpret_cast<const int*>(table), index.v, 4)};
  }
  friend Lanes ShiftRight(Lanes a, Lanes counts) { return {_mm256_srlv_epi32(a.v, counts.v)}; }
  static Lanes Pick8(const int32_t* table, Lanes index) {
    return {
        _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(table)), index.v)};
  }
};
#else
struct Lanes {
  static constexpr int kCount = 4;
  static constexpr bool kGathers = false;
  __m128i v;
  static Lanes Load(const uint32_t* at) { return {_mm_load_si128(reinterpret_cast<const __m128i*>(at))}; }
  static Lanes LoadU(const uint32_t* at) { return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(at))}; }
  static Lanes Set(uint32_t x) { return {_mm_set1_epi32(static_cast<int>(x))}; }
  void Store(uint32_t* at) const { _mm_store_si128(reinterpret_cast<__m128i*>(at), v); }
  friend Lanes operator+(Lanes a, Lanes b) { return {_mm_add_epi32(a.v, b.v)}; }
  friend Lanes operator-(Lanes a, Lanes b) { return {_mm_sub_epi32(a.v, b.v)}; }
  friend Lanes operator|(Lanes a, Lanes b) { return {_mm_or_si128(a.v, b.v)}; }
  friend Lanes operator&(Lanes a, Lanes b) { return {_mm_and_si128(a.v, b.v)}; }
  friend Lanes Max(Lanes a, Lanes b) { return {_mm_max_epi16(a.v, b.v)}; }
  friend Lanes Min(Lanes a, Lanes b) { return {_mm_min_epi16(a.v, b.v)}; }
  friend Lanes AtLeast(Lanes a, Lanes b, uint32_t bits) {
    return {_mm_andnot_si128(_mm_cmpgt_epi32(b.v, a.v), _mm_set1_epi32(static_cast<int>(bits)))};
  }
  friend unsigned EqualBits(Lanes a, Lanes b) {
    return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(a.v, b.v))));
  }
  friend Lanes Product(Lanes a, Lanes b) { return {_mm_madd_epi16(a.v, b.v)}; }
  Lanes Up16() const { return {_mm_slli_epi32(v, 16)}; }
  Lanes Down(int shift) const { return {_mm_srl_epi32(v, _mm_cvtsi32_si128(shift))}; }
  static Lanes Pick8(const int32_t* table, Lanes index) {
    alignas(16) uint32_t at[kCount];
    index.Store(at);
    for (int l = 0; l < kCount; ++l) at[l] = static_cast<uint32_t>(table[at[l]]);
    return Load(at);
  }
};
#endif

// --- Loads of one vertex ----------------------------------------------------------------

// kW (4 or 8) outputs from a vertex's first grid value. Outputs beyond the
// link's count are neighbours' values, computed and dropped. A vertex other
// than the cell's far corner lies at least one grid point (m >= 2 values)
// before it, so its kW values stay inside the grid; the far corner may be
// the grid's last point and is loaded so that the load ends with its last
// value, then shifted into place.
template <int kW>
struct VertexLoad;

template <>
struct VertexLoad<4> {
  static __m128i Near(const uint16_t* at) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)); }
  static __m128i Far(const uint16_t* at, int m, __m128i gap) {
    return _mm_srl_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at + m - 4)), gap);
  }
};

template <>
struct VertexLoad<8> {
  static __m128i Near(const uint16_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }
  static __m128i Far(const uint16_t* at, int m, __m128i) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + m - 8));
    switch (m) {
      case 5:
        return _mm_srli_si128(v, 6);
      case 6:
        return _mm_srli_si128(v, 4);
      case 7:
        return _mm_srli_si128(v, 2);
      default:
        return v;
    }
  }
};

// The grid values of two vertices side by side, in the signed range, for
// outputs 0 to 3 (Low) and 4 to 7 (High).
inline __m128i PairLow(__m128i a, __m128i b) {
  return _mm_xor_si128(_mm_unpacklo_epi16(a, b), _mm_set1_epi16(static_cast<short>(0x8000)));
}
inline __m128i PairHigh(__m128i a, __m128i b) {
  return _mm_xor_si128(_mm_unpackhi_epi16(a, b), _mm_set1_epi16(static_cast<short>(0x8000)));
}
// Two 16-bit weights as stage B packed them, in every 32-bit lane.
inline __m128i Weights(uint32_t pair) {
#if defined(__AVX2__)
  // One broadcast from memory.
  return _mm_broadcastd_epi32(_mm_cvtsi32_si128(static_cast<int>(pair)));
#else
  return _mm_set1_epi32(static_cast<int>(pair));
#endif
}

// --- The kernel -----------------------------------------------------------------------------

// An entry of a 16-bit table in 32-bit lanes: the lanes read the pair of
// entries that starts at an even index (so never past the table's end) and
// keep the wanted half.
template <class L>
L Gather16(const uint16_t* table, L index) {
  const L one = L::Set(1);
  const L pair = L::Gather(reinterpret_cast<const uint32_t*>(table), index.Down(1));
  return ShiftRight(pair, (index & one).Up16().Down(12)) & L::Set(0xFFFF);
}

// The input codes of a block of pixels and which of them are computed: a
// type of its own per input count, so that the kernels of every sample
// width share it.
template <int kN>
struct BlockCodes {
  static constexpr int kLanes = Lanes::kCount;
  static int RoundUp(int k) { return (k + kLanes - 1) / kLanes * kLanes; }

  // Stage A: which pixels differ from the one before them (the
  // call's first pixel always does). Only those are computed; when some
  // repeat, the computed pixels' codes are packed into kept and start
  // notes where each one's run begins. Answers how many are computed.
  int Select(int pixels, bool first) {
    constexpr uint64_t kAll = (uint64_t{1} << kLanes) - 1;
    uint64_t equal = 0;
    for (int j = 0; j < pixels; j += kLanes) {
      uint64_t lanes = kAll;
      for (int c = 0; c < kN; ++c) lanes &= EqualBits(Lanes::LoadU(raw[c] + j), Lanes::LoadU(raw[c] + j + 1));
      equal |= lanes << j;
    }
    if (first) equal &= ~uint64_t{1};
    const uint64_t inside = pixels < kBlock ? (uint64_t{1} << pixels) - 1 : ~uint64_t{0};
    equal &= inside;
    packed = equal != 0;
    if (!packed) {
      for (int c = 0; c < kN; ++c) codes[c] = raw[c] + 1;
      return pixels;
    }
    int distinct = 0;
    for (uint64_t differ = ~equal & inside; differ; differ &= differ - 1, ++distinct) {
      const int j = __builtin_ctzll(differ);
      start[distinct] = static_cast<uint8_t>(j);
      for (int c = 0; c < kN; ++c) kept[c][distinct] = raw[c][j + 1];
    }
    start[distinct] = static_cast<uint8_t>(pixels);
    // Lanes after the last computed pixel repeat it and are dropped.
    for (int c = 0; c < kN; ++c) {
      for (int pad = distinct; pad < RoundUp(distinct); ++pad) kept[c][pad] = kept[c][distinct - 1];
      codes[c] = kept[c];
    }
    return distinct;
  }

  // Per channel: the last pixel of the block before (entry 0), then this
  // block's pixels and lanes that repeat its last one.
  uint32_t raw[kN][kBlock + 1];
  // Whether some pixels repeat: then the computed pixels' codes are packed
  // and each one's run begins at its start (the last followed by the
  // block's pixel count).
  bool packed = false;
  uint8_t start[kBlock + 1];
  uint32_t kept[kN][kBlock];
  // The codes stage B reads: this block's pixels, or the packed ones.
  const uint32_t* codes[kN];
};

// kM fixes the output count (3 or 4) at compile time, 0 takes the link's.
template <class TIn, class TOut, bool kBlack, int kW, int kM>
class BlockKernel {
 public:
  static constexpr int kN = kBlack ? 4 : 3;
  static constexpr int kLanes = Lanes::kCount;
  static constexpr int kGroups = kBlock / kLanes;

  explicit BlockKernel(const ZtLinkSimdTables& t) : mT(t), mM(kM > 0 ? kM : t.link.dstDim) {
    const bool curve = t.link.hasOutLuts;
    const int extra = curve ? kCurveShift : (sizeof(TOut) == 1 ? 8 : 0);
    mOutShift = _mm_cvtsi32_si128(t.shift + extra);
    mGap = _mm_cvtsi32_si128((kW - mM) * 16);
    mBias = _mm_set1_epi32(static_cast<int>(32768u * t.step));
    mRowsLow =
        curve ? _mm_setr_epi32(0, kCurveLength, 2 * kCurveLength, 3 * kCurveLength) : _mm_setzero_si128();
    mRowsHigh = curve ? _mm_setr_epi32(4 * kCurveLength, 5 * kCurveLength, 6 * kCurveLength, 7 * kCurveLength)
                      : _mm_setzero_si128();
    if (curve)
      mOutTable = sizeof(TOut) == 1 ? static_cast<const void*>(t.link.word2ByteLuts) : t.link.outLuts;
  }

  void Run(const ZtLinkSimdCall& call) {
    const long count = call.count;
    if (count < 1) return;
    const int m = Outputs();
    for (int c = 0; c < kN; ++c) {
      mIn[c] = static_cast<const TIn*>(call.inPlanes[c]);
      mInStep[c] = call.inSteps[c];
    }
    for (int o = 0; o < m; ++o) {
      mOut[o] = static_cast<TOut*>(call.outPlanes[o]);
      mOutStep[o] = call.outSteps[o];
    }
    mOutInterleaved = Interleaved(mOut, mOutStep, m);
    mInInterleaved = Interleaved(mIn, mInStep, kN);
#if defined(__AVX2__)
    // 8-bit pixels of three or four samples side by side are split into
    // their channels by byte shuffles.
    const long pitch = mInStep[0];
    mSplit = sizeof(TIn) == 1 && mInInterleaved && (pitch == 3 || pitch == 4);
    if (mSplit) {
      for (int c = 0; c < kN; ++c)
        for (int b = 0; b < 32; ++b)
          mShuffle[c][b] = static_cast<int8_t>(b % 4 == 0 ? (b % 16) / 4 * pitch + c : -1);
    }
#endif
    for (int c = 0; c < kN; ++c) mBlock.raw[c][0] = 0;
    for (long first = 0; first < count;) {
      // A run of pixels equal to the block's last goes on pixel by pixel.
      if (first > 0 && !NextDiffers(0)) {
        first = RunOn(first, call);
        continue;
      }
      // Blocks end at the pixels whose progress may be reported.
      long pixels = kBlock;
      if (count - first < pixels) pixels = count - first;
      if (0x10000 - (first & 0xFFFF) < pixels) pixels = 0x10000 - (first & 0xFFFF);
      const int n = static_cast<int>(pixels);
      ReadBlock(n, count - first);
      const int distinct = mBlock.Select(n, first == 0);
      OrderBlock(distinct);
      InterpolateBlock(distinct);
      WriteBlock(n, distinct);
      first += n;
      // Progress after a pixel whose successor is computed, or after the
      // last one.
      if (call.report && ((first - 1) & 0xFFFF) == 0xFFFF && (first == count || NextDiffers(n)))
        call.report(call.reportContext, first - 1, count);
      for (int c = 0; c < kN; ++c) mBlock.raw[c][0] = mBlock.raw[c][n];
    }
  }

 private:
  int Outputs() const {
    return kM > 0 ? kM : mM;
  }

  // Whether the planes are a pixel's samples side by side: channel c at
  // the first plane's address plus c, one pitch for all.
  template <class T>
  static bool Interleaved(T* const* planes, const long* steps, int channels) {
    for (int c = 1; c < channels; ++c)
      if (planes[c] != planes[0] + c || steps[c] != steps[0]) return false;
    return true;
  }
  static int RoundUp(int k) {
    return (k + kLanes - 1) / kLanes * kLanes;
  }

  // Stage A: the block's input samples, channel by channel,
  // after the last pixel of the block before (entry 0). The lanes after the
  // last pixel repeat it. The walk runs on local copies: byte stores may
  // alias anything, which would make the compiler reload the members.
  void ReadBlock(int pixels, [[maybe_unused]] long left) {
    const TIn* in[kN];
    long step[kN];
    for (int c = 0; c < kN; ++c) {
      in[c] = mIn[c];
      step[c] = mInStep[c];
    }
    int j = 1;
#if defined(__AVX2__)
    if constexpr (sizeof(TIn) == 1) {
      // Eight pixels at a time, as long as the two 16-byte loads (up to
      // 16 + 4 pitches past a group's first sample) stay inside the run.
      if (mSplit) {
        const long pitch = step[0];
        const uint8_t* at = in[0];
        for (; j + 8 <= pixels + 1 && left - (j - 1) >= 12; j += 8, at += 8 * pitch) {
          const __m256i bytes = _mm256_inserti128_si256(
              _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at))),
              _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 4 * pitch)), 1);
          for (int c = 0; c < kN; ++c) {
            const __m256i shuffle = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mShuffle[c]));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(mBlock.raw[c] + j),
                                _mm256_shuffle_epi8(bytes, shuffle));
          }
        }
        for (int c = 0; c < kN; ++c) in[c] += (j - 1) * pitch;
      }
    }
#endif
    if (mInInterleaved) {
      const long pitch = step[0];
      const TIn* at = in[0];
      for (; j <= pixels; ++j, at += pitch)
        for (int c = 0; c < kN; ++c) mBlock.raw[c][j] = at[c];
      for (int c = 0; c < kN; ++c) in[c] = at + c;
    } else {
      for (; j <= pixels; ++j) {
        for (int c = 0; c < kN; ++c) {
          mBlock.raw[c][j] = *in[c];
          in[c] += step[c];
        }
      }
    }
    for (int c = 0; c < kN; ++c) {
      mIn[c] = in[c];
      for (int pad = pixels + 1; pad <= RoundUp(pixels); ++pad) mBlock.raw[c][pad] = mBlock.raw[c][pixels];
    }
  }

  bool NextDiffers(int pixels) const {
    for (int c = 0; c < kN; ++c)
      if (*mIn[c] != mBlock.raw[c][pixels]) return true;
    return false;
  }

  // The pixels from first on that equal the last one computed take its
  // outputs, as long as they last; answers the first pixel after them. The
  // walk runs on local copies: byte stores may alias anything, which would
  // make the compiler reload the members after each.
  // Kept out of line: inlined into the block loop it runs short of
  // registers.
  __attribute__((noinline)) long RunOn(long first, const ZtLinkSimdCall& call) {
    const int m = Outputs();
    const long count = call.count;
    TIn last[kN];
    const TIn* in[kN];
    long inStep[kN];
    for (int c = 0; c < kN; ++c) {
      last[c] = static_cast<TIn>(mBlock.raw[c][0]);
      in[c] = mIn[c];
      inStep[c] = mInStep[c];
    }
    TOut value[kW];
    TOut* out[kW];
    long outStep[kW];
    for (int o = 0; o < m && o < kW; ++o) {
      value[o] = mLastOut[o];
      out[o] = mOut[o];
      outStep[o] = mOutStep[o];
    }
    long p = first;
    bool same = true;
    if (mInInterleaved && mOutInterleaved) {
      // Samples side by side: one pointer each way.
      const TIn* at = in[0];
      TOut* to = out[0];
      const long inPitch = inStep[0], outPitch = outStep[0];
      while (same) {
        for (int o = 0; o < m && o < kW; ++o) to[o] = value[o];
        to += outPitch;
        same = p + 1 < count;
        if (same) {
          at += inPitch;
          for (int c = 0; c < kN && same; ++c) same = at[c] == last[c];
        }
        if (call.report && (p & 0xFFFF) == 0xFFFF && !same) call.report(call.reportContext, p, count);
        ++p;
      }
      for (int c = 0; c < kN; ++c) in[c] = at + c;
      for (int o = 0; o < m && o < kW; ++o) out[o] = to + o;
    } else {
      while (same) {
        for (int o = 0; o < m && o < kW; ++o) {
          *out[o] = value[o];
          out[o] += outStep[o];
        }
        same = p + 1 < count;
        if (same) {
          for (int c = 0; c < kN; ++c) in[c] += inStep[c];
          for (int c = 0; c < kN && same; ++c) same = *in[c] == last[c];
        }
        if (call.report && (p & 0xFFFF) == 0xFFFF && !same) call.report(call.reportContext, p, count);
        ++p;
      }
    }
    for (int c = 0; c < kN; ++c) mIn[c] = in[c];
    for (int o = 0; o < m && o < kW; ++o) mOut[o] = out[o];
    return p;
  }

  // Stage B, a group of lanes at a time, on the computed pixels. The path
  // through a cell runs along the channel of the largest fraction first;
  // only the largest and the smallest choose vertices (by the index
  // `which`: bit 0 f0 >= f1, bit 1 f1 >= f2, bit 2 f0 >= f2). Black moves
  // floor(w * fK / S) of each weight to the upper plane.
  void OrderBlock(int distinct) {
    const Lanes step = Lanes::Set(mT.step);
    for (int j = 0; j < distinct; j += kLanes) {
      Lanes f0, f1, f2, f3;
      LocateGroup(j, f0, f1, f2, f3);
      const Lanes which = AtLeast(f0, f1, 1) | AtLeast(f1, f2, 2) | AtLeast(f0, f2, 4);
      Lanes::Pick8(mT.second, which).Store(mSecond + j);
      Lanes::Pick8(mT.third, which).Store(mThird + j);
      const Lanes high = Max(Max(f0, f1), f2), low = Min(Min(f0, f1), f2);
      const Lanes middle = f0 + f1 + f2 - high - low;
      Lanes w0 = step - high, w1 = high - middle, w2 = middle - low, w3 = low;
      if constexpr (kBlack) {
        const Lanes u0 = Product(w0, f3).Down(mT.shift), u1 = Product(w1, f3).Down(mT.shift);
        const Lanes u2 = Product(w2, f3).Down(mT.shift), u3 = Product(w3, f3).Down(mT.shift);
        (u0 | u1.Up16()).Store(mUpper01 + j);
        (u2 | u3.Up16()).Store(mUpper23 + j);
        w0 = w0 - u0;
        w1 = w1 - u1;
        w2 = w2 - u2;
        w3 = w3 - u3;
      }
      (w0 | w1.Up16()).Store(mLower01 + j);
      (w2 | w3.Up16()).Store(mLower23 + j);
    }
  }

  // The cells of a group's pixels: base offsets into mBase, fractions into
  // the lanes. 8-bit codes take theirs from the table of the 256 codes
  // (cell << 16 | fraction); 16-bit codes pass the input curves and are
  // located here.
  // (L is Lanes, a parameter so that the branch a unit does not compile
  // is not looked at.)
  template <class L = Lanes>
  void LocateGroup(int j, L& f0, L& f1, L& f2, L& f3) {
    L f[4];
    if constexpr (L::kGathers) {
      L base = L::Set(0);
      const L low16 = L::Set(0xFFFF);
      for (int c = 0; c < kN; ++c) {
        const L code = L::LoadU(mBlock.codes[c] + j);
        L cell;
        if constexpr (sizeof(TIn) == 1) {
          const L entry = L::Gather(mT.byteCells + c * kCodes, code);
          cell = entry.Down(16);
          f[c] = entry & low16;
        } else {
          const L x =
              mT.link.hasInLuts ? Gather16(mT.link.inLuts + c * kCurveLength, code.Down(kCurveShift)) : code;
          cell = x.Down(mT.shift);
          // The coordinate 65535 lies in the last cell with the fraction S
          // = mask + 1.
          f[c] = (x & L::Set(mT.mask)) + Ones(x, low16);
        }
        base = base + cell * L::Set(static_cast<uint32_t>(mT.strides[c]));
      }
      base.Store(reinterpret_cast<uint32_t*>(mBase + j));
    } else {
      alignas(16) uint32_t fraction[4][kLanes];
      for (int l = 0; l < kLanes; ++l) {
        int32_t base = 0;
        for (int c = 0; c < kN; ++c) {
          const uint32_t code = mBlock.codes[c][j + l];
          uint32_t cell;
          if constexpr (sizeof(TIn) == 1) {
            const uint32_t entry = mT.byteCells[c * kCodes + code];
            cell = entry >> 16;
            fraction[c][l] = entry & 0xFFFF;
          } else {
            const uint32_t x =
                mT.link.hasInLuts ? mT.link.inLuts[c * kCurveLength + (code >> kCurveShift)] : code;
            cell = x >> mT.shift;
            fraction[c][l] = x == 65535 ? mT.step : (x & mT.mask);
          }
          base += static_cast<int32_t>(mT.link.gridOffsets[c][cell]);
        }
        mBase[j + l] = base;
      }
      for (int c = 0; c < kN; ++c) f[c] = L::Load(fraction[c]);
    }
    f0 = f[0];
    f1 = f[1];
    f2 = f[2];
    f3 = kBlack ? f[3] : f[0];
  }

  // Stage C. Each pixel of a computed group, its outputs side by side,
  // shifted to the output stage's index (with its table row) or sample:
  // R >> 4 and R >> 8 of R = A >> shift are A >> (shift + 4) and
  // A >> (shift + 8). Lanes after the block's last pixel repeat it and are
  // dropped.
  void InterpolateBlock(int distinct) {
    // Locals, not members: the stores of the results would make the
    // compiler read the members again for every pixel.
    Vertices vertices;
    vertices.grid = mT.link.clut;
    vertices.all = mT.all;
    vertices.up = kBlack ? mT.strides[3] : 0;
    vertices.m = Outputs();
    const __m128i gap = mGap, bias = mBias, shift = mOutShift, rowsLow = mRowsLow, rowsHigh = mRowsHigh;
    for (int k = 0; k < distinct; ++k) {
      __m128i low, high;
      Interpolate(vertices, k, gap, low, high);
      uint32_t* r = mResult[k];
      _mm_store_si128(reinterpret_cast<__m128i*>(r),
                      _mm_add_epi32(_mm_srl_epi32(_mm_add_epi32(low, bias), shift), rowsLow));
      if constexpr (kW == 8) {
        _mm_store_si128(reinterpret_cast<__m128i*>(r + 4),
                        _mm_add_epi32(_mm_srl_epi32(_mm_add_epi32(high, bias), shift), rowsHigh));
      }
    }
  }

  struct Vertices {
    const uint16_t* grid;
    int32_t all;
    int32_t up;
    int m;
  };

  // The weighted sums of one pixel's outputs 0 to 3 (low) and 4 to 7
  // (high), in the signed range.
  void Interpolate(const Vertices& v, int k, __m128i gap, __m128i& low, __m128i& high) const {
    using Load = VertexLoad<kW>;
    const uint16_t* c0 = v.grid + mBase[k];
    const uint16_t* c1 = c0 + static_cast<int32_t>(mSecond[k]);
    const uint16_t* c2 = c0 + static_cast<int32_t>(mThird[k]);
    const uint16_t* c3 = c0 + v.all;
    const __m128i lower01 = Weights(mLower01[k]), lower23 = Weights(mLower23[k]);
    high = _mm_setzero_si128();
    if constexpr (kBlack) {
      const int32_t up = v.up;
      const __m128i v0 = Load::Near(c0), v1 = Load::Near(c1), v2 = Load::Near(c2), v3 = Load::Near(c3);
      const __m128i b0 = Load::Near(c0 + up), b1 = Load::Near(c1 + up), b2 = Load::Near(c2 + up);
      const __m128i b3 = Load::Far(c3 + up, v.m, gap);
      const __m128i upper01 = Weights(mUpper01[k]), upper23 = Weights(mUpper23[k]);
      low = _mm_add_epi32(
          _mm_add_epi32(_mm_madd_epi16(PairLow(v0, v1), lower01), _mm_madd_epi16(PairLow(v2, v3), lower23)),
          _mm_add_epi32(_mm_madd_epi16(PairLow(b0, b1), upper01), _mm_madd_epi16(PairLow(b2, b3), upper23)));
      if constexpr (kW == 8) {
        high = _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(PairHigh(v0, v1), lower01),
                                           _mm_madd_epi16(PairHigh(v2, v3), lower23)),
                             _mm_add_epi32(_mm_madd_epi16(PairHigh(b0, b1), upper01),
                                           _mm_madd_epi16(PairHigh(b2, b3), upper23)));
      }
    } else {
      const __m128i v0 = Load::Near(c0), v1 = Load::Near(c1), v2 = Load::Near(c2);
      const __m128i v3 = Load::Far(c3, v.m, gap);
      low = _mm_add_epi32(_mm_madd_epi16(PairLow(v0, v1), lower01), _mm_madd_epi16(PairLow(v2, v3), lower23));
      if constexpr (kW == 8)
        high = _mm_add_epi32(_mm_madd_epi16(PairHigh(v0, v1), lower01),
                             _mm_madd_epi16(PairHigh(v2, v3), lower23));
    }
  }

  // Stage D. Every pixel of the block, in order, its outputs in order; the
  // pixels of a run take the outputs of its first.
  void WriteBlock(int pixels, int distinct) {
    const int m = Outputs();
    const TOut* table = static_cast<const TOut*>(mOutTable);
    TOut* out[kW];
    long step[kW];
    for (int o = 0; o < m && o < kW; ++o) {
      out[o] = mOut[o];
      step[o] = mOutStep[o];
    }
    const bool interleaved = mOutInterleaved;
    TOut value[kW] = {};
    if (!mBlock.packed) {
      if (interleaved) {
        TOut* at = out[0];
        for (int j = 0; j < pixels; ++j, at += step[0]) {
          const uint32_t* r = mResult[j];
          for (int o = 0; o < m && o < kW; ++o) at[o] = table ? table[r[o]] : static_cast<TOut>(r[o]);
        }
        for (int o = 0; o < m && o < kW; ++o) out[o] = at + o;
      } else {
        for (int j = 0; j < pixels; ++j) {
          const uint32_t* r = mResult[j];
          for (int o = 0; o < m && o < kW; ++o) {
            *out[o] = table ? table[r[o]] : static_cast<TOut>(r[o]);
            out[o] += step[o];
          }
        }
      }
      const uint32_t* r = mResult[pixels - 1];
      for (int o = 0; o < m && o < kW; ++o) value[o] = table ? table[r[o]] : static_cast<TOut>(r[o]);
    } else {
      for (int k = 0; k < distinct; ++k) {
        const uint32_t* r = mResult[k];
        for (int o = 0; o < m && o < kW; ++o) value[o] = table ? table[r[o]] : static_cast<TOut>(r[o]);
        const int end = mBlock.start[k + 1];
        if (interleaved) {
          TOut* at = out[0];
          for (int j = mBlock.start[k]; j < end; ++j, at += step[0])
            for (int o = 0; o < m && o < kW; ++o) at[o] = value[o];
          for (int o = 0; o < m && o < kW; ++o) out[o] = at + o;
        } else {
          for (int j = mBlock.start[k]; j < end; ++j) {
            for (int o = 0; o < m && o < kW; ++o) {
              *out[o] = value[o];
              out[o] += step[o];
            }
          }
        }
      }
    }
    // The outputs of the block's last pixel, for a run that goes on.
    for (int o = 0; o < m && o < kW; ++o) {
      mOut[o] = out[o];
      mLastOut[o] = value[o];
    }
  }

  const ZtLinkSimdTables& mT;
  int mM;
  __m128i mOutShift;
  __m128i mGap;
  __m128i mBias;
  __m128i mRowsLow;
  __m128i mRowsHigh;
  const void* mOutTable = nullptr;
  const TIn* mIn[kN];
  long mInStep[kN];
  TOut* mOut[8];
  long mOutStep[8];
  bool mInInterleaved = false;
  bool mOutInterleaved = false;
#if defined(__AVX2__)
  // 8-bit inputs side by side: per channel, the byte shuffle that puts
  // four pixels' samples of a 16-byte lane into their 32-bit lanes.
  bool mSplit = false;
  int8_t mShuffle[4][32];
#endif
  // The outputs of the last pixel written.
  TOut mLastOut[kW] = {};
  BlockCodes<kN> mBlock;
  // Per pixel: cell, order, weights and results.
  alignas(64) int32_t mBase[kBlock];
  // The second and third vertex's offsets from the cell's base.
  alignas(64) uint32_t mSecond[kBlock];
  alignas(64) uint32_t mThird[kBlock];
  alignas(64) uint32_t mLower01[kBlock];
  alignas(64) uint32_t mLower23[kBlock];
  alignas(64) uint32_t mUpper01[kBlock];
  alignas(64) uint32_t mUpper23[kBlock];
  alignas(64) uint32_t mResult[kBlock][kW];
};

template <class TIn, class TOut, bool kBlack>
void RunOutputs(const ZtLinkSimdTables& t, const ZtLinkSimdCall& call) {
  if (t.link.dstDim == 3) {
    BlockKernel<TIn, TOut, kBlack, 4, 3>(t).Run(call);
  } else if (t.link.dstDim == 4) {
    BlockKernel<TIn, TOut, kBlack, 4, 4>(t).Run(call);
  } else if (t.link.dstDim < 4) {
    BlockKernel<TIn, TOut, kBlack, 4, 0>(t).Run(call);
  } else {
    BlockKernel<TIn, TOut, kBlack, 8, 0>(t).Run(call);
  }
}

template <class TIn, class TOut>
void RunInputs(const ZtLinkSimdTables& t, const ZtLinkSimdCall& call) {
  if (t.inputs == 4) {
    RunOutputs<TIn, TOut, true>(t, call);
  } else {
    RunOutputs<TIn, TOut, false>(t, call);
  }
}

// The four sample-width pairs.
void RunSimd(const ZtLinkSimdTables& t, const ZtLinkSimdCall& call) {
  if (call.inBits == 8) {
    if (call.outBits == 8) {
      RunInputs<uint8_t, uint8_t>(t, call);
    } else {
      RunInputs<uint8_t, uint16_t>(t, call);
    }
  } else if (call.outBits == 8) {
    RunInputs<uint16_t, uint8_t>(t, call);
  } else {
    RunInputs<uint16_t, uint16_t>(t, call);
  }
}

}  // namespace

#endif
