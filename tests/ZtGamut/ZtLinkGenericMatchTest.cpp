// Pixel matching through a sampled link: every kernel and entry point beside
// a scalar reference written here from the matching rules, the kernel choice,
// the cell-location edge cases, reuse of equal pixels, progress, resampling
// onto another grid size and several threads on one link. The tests that
// compare kernels with the reference run once per kernel form (scalar, SSE2,
// AVX2, AVX-512); a form this processor lacks is skipped, never passed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ZtGamut/ZtLinkGeneric.h"
#include "ZtGamut/ZtLinkKernelChoice.h"
#include "ZtIO/ZtProgress.h"
#include "support/ZtTestKit.h"

namespace ztlinkgenericmatch_test {

// --- The reference ----------------------------------------------------------------

// One pixel by the rules, written for clarity: input stage, cell location
// (shift form for 2^k + 1 points, division form for every other grid, two
// points included), simplex or black interpolation with 64-bit sums, output
// stage. reverseTies orders equal fractions the other way round; division
// asks for the division form on any grid (the division-form kernels).
std::vector<uint32_t> Reference(const ZtLinkGeneric& link, const std::vector<uint32_t>& raw, int inBits,
                                int outBits, bool withCurves = true, bool reverseTies = false,
                                bool division = false) {
  const int n = link.GetSrcDim();
  const int m = link.GetDstDim();
  const int g = link.GetGridSize();
  const int k = division ? 0 : link.GetGridOrder();
  const bool hasIn = withCurves && link.HasInLuts();
  const bool hasOut = withCurves && link.HasOutLuts();
  std::vector<uint64_t> x(n);
  for (int c = 0; c < n; ++c) {
    if (inBits == 8) {
      x[c] = link.Byte2WordLuts()[c * 256 + raw[c]];
    } else {
      x[c] = hasIn ? link.InLuts()[c * 4096 + (raw[c] >> 4)] : raw[c];
    }
  }
  uint64_t step;
  std::vector<uint64_t> cell(n), f(n);
  if (k >= 1) {
    const uint64_t mask = 65535u >> k;
    step = mask + 1;
    for (int c = 0; c < n; ++c) {
      cell[c] = x[c] >> (16 - k);
      f[c] = x[c] == 65535 ? step : (x[c] & mask);
    }
  } else {
    step = (65535 + g - 2) / (g - 1);
    for (int c = 0; c < n; ++c) {
      cell[c] = x[c] / step;
      f[c] = x[c] % step;
      if (cell[c] >= static_cast<uint64_t>(g - 1)) {
        cell[c] = g - 2;
        f[c] = step;
      }
    }
  }
  int64_t base = 0;
  for (int c = 0; c < n; ++c) base += link.GetGridOffset(c, static_cast<int>(cell[c]));

  const bool black = n >= 4;
  std::vector<int> order;
  for (int c = 0; c < n; ++c)
    if (!black || c != 3) order.push_back(c);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    if (f[a] != f[b]) return f[a] > f[b];
    return reverseTies ? a > b : a < b;
  });
  const int s = static_cast<int>(order.size());
  std::vector<uint64_t> w(s + 1);
  std::vector<int64_t> v(s + 1);
  if (s == 0) {
    w[0] = step;
  } else {
    w[0] = step - f[order[0]];
    for (int j = 1; j < s; ++j) w[j] = f[order[j - 1]] - f[order[j]];
    w[s] = f[order[s - 1]];
  }
  v[0] = base;
  for (int j = 1; j <= s; ++j) v[j] = v[j - 1] + link.GetGridStride(order[j - 1]);
  std::vector<uint64_t> upper(s + 1, 0);
  if (black) {
    const uint64_t fk = f[3];
    for (int j = 0; j <= s; ++j) upper[j] = fk == step ? w[j] : w[j] * fk / step;
  }
  const std::vector<uint16_t>& grid = link.WordCLut();
  std::vector<uint32_t> result(m);
  for (int o = 0; o < m; ++o) {
    uint64_t sum = 0;
    for (int j = 0; j <= s; ++j) {
      sum += (w[j] - upper[j]) * grid[v[j] + o];
      if (black && upper[j] != 0) sum += upper[j] * grid[v[j] + link.GetGridStride(3) + o];
    }
    const uint64_t r = k >= 1 ? sum >> (16 - k) : sum / step;
    if (outBits == 8) {
      result[o] = hasOut ? link.Word2ByteLuts()[o * 4096 + (r >> 4)] : static_cast<uint32_t>(r >> 8);
    } else {
      result[o] = hasOut ? link.OutLuts()[o * 4096 + (r >> 4)] : static_cast<uint32_t>(r);
    }
  }
  return result;
}

// --- Kernel forms -------------------------------------------------------------------

// A test run once per kernel form, the form switched on for the test and
// the one before restored after it.
class ZtLinkGenericMatchFormTest : public testing::TestWithParam<ZtLinkKernelChoice::Form> {
 protected:
  void SetUp() override {
    const ZtLinkKernelChoice::Form form = GetParam();
    if (!ZtLinkKernelChoice::Runs(form))
      GTEST_SKIP() << "not run: this processor (or build) has no " << ZtLinkKernelChoice::Name(form)
                   << " kernel form";
    mBefore = ZtLinkKernelChoice::Current();
    ASSERT_TRUE(ZtLinkKernelChoice::Use(form));
    mSwitched = true;
  }
  void TearDown() override {
    if (mSwitched) ZtLinkKernelChoice::Use(mBefore);
  }

 private:
  ZtLinkKernelChoice::Form mBefore = ZtLinkKernelChoice::kScalar;
  bool mSwitched = false;
};

INSTANTIATE_TEST_SUITE_P(KernelForms, ZtLinkGenericMatchFormTest,
                         testing::Values(ZtLinkKernelChoice::kScalar, ZtLinkKernelChoice::kSSE2,
                                         ZtLinkKernelChoice::kAVX2, ZtLinkKernelChoice::kAVX512),
                         [](const testing::TestParamInfo<ZtLinkKernelChoice::Form>& info) {
                           return std::string(ZtLinkKernelChoice::Name(info.param));
                         });

// --- Random links -----------------------------------------------------------------

struct Dims {
  int n;
  int m;
};

unsigned long RandomCodes16(uint16_t* in, uint16_t* out, void* context) {
  auto& rng = *static_cast<std::mt19937*>(context);
  (void)in;
  for (int c = 0; c < ZtLinkGeneric::kMaxProcCodes; ++c) out[c] = static_cast<uint16_t>(rng());
  return 0;
}

unsigned long RandomCodes8To16(uint8_t*, uint16_t* out, void* context) {
  auto& rng = *static_cast<std::mt19937*>(context);
  for (int c = 0; c < ZtLinkGeneric::kMaxProcCodes; ++c) out[c] = static_cast<uint16_t>(rng());
  return 0;
}

unsigned long RandomCodes16To8(uint16_t*, uint8_t* out, void* context) {
  auto& rng = *static_cast<std::mt19937*>(context);
  for (int c = 0; c < ZtLinkGeneric::kMaxProcCodes; ++c) out[c] = static_cast<uint8_t>(rng());
  return 0;
}

// A link of random tables; its curves apply when curves is set.
ZtLinkGeneric RandomLink(int n, int m, int grid, bool curves, std::mt19937& rng) {
  ZtLinkGeneric link;
  link.Init(n, m, grid);
  link.Build(curves ? RandomCodes16 : nullptr, RandomCodes8To16, RandomCodes16,
             curves ? RandomCodes16 : nullptr, RandomCodes16To8, &rng, nullptr);
  return link;
}

// Random pixels, or run-heavy ones: repeated pixels and channels that copy
// one another (equal fractions).
std::vector<uint32_t> RandomPixels(long count, int n, uint32_t maxCode, bool runs, std::mt19937& rng) {
  std::vector<uint32_t> pixels(count * n);
  for (long p = 0; p < count; ++p) {
    uint32_t* px = &pixels[p * n];
    if (runs && p > 0 && rng() % 3 != 0) {
      std::copy_n(px - n, n, px);
      continue;
    }
    for (int c = 0; c < n; ++c) {
      px[c] = rng() % (maxCode + 1);
      if (runs && c > 0 && rng() % 2 == 0) px[c] = px[c - 1];
      if (rng() % 8 == 0) px[c] = rng() % 2 ? maxCode : 0;
    }
  }
  return pixels;
}

// --- Running a kernel on planes ------------------------------------------------------

// Planes with odd steps: channel c's sample of pixel p at p * step(c), the
// samples between them filled with a sentinel that must stay.
template <class T>
struct Planes {
  std::vector<std::vector<T>> buffers;
  std::vector<T*> pointers;
  std::vector<long> steps;
  Planes(long count, int channels, T fill) {
    for (int c = 0; c < channels; ++c) {
      steps.push_back(1 + 2 * ((c + 1) % 3));
      buffers.emplace_back(static_cast<size_t>(count * steps.back()), fill);
    }
    for (auto& b : buffers) pointers.push_back(b.data());
  }
  T Get(int c, long p) const { return buffers[c][p * steps[c]]; }
};

using PlanarRun = std::function<void(const ZtLinkGeneric&, long, const void* const*, void* const*,
                                     const long*, const long*, ZtProgress*)>;

bool Ordered(const ZtLinkGeneric& l) {
  return l.GetGridOrder() >= 1 || l.GetGridSize() == 2;
}

using LinkTest = std::function<bool(const ZtLinkGeneric&)>;

struct KernelCase {
  const char* name;
  int inBits;
  int outBits;
  // Whether the kernel serves this link.
  LinkTest serves;
  PlanarRun run;
  // Whether it locates cells in the division form on this link.
  LinkTest division = [](const ZtLinkGeneric&) { return false; };
};

bool Always(const ZtLinkGeneric&) {
  return true;
}
// The 8 -> 16 entry point leaves the division form only for a fixed kernel.
bool DivisionFor816(const ZtLinkGeneric& l) {
  return !(Ordered(l) && l.GetDstDim() <= 8 && (l.GetSrcDim() == 3 || l.GetSrcDim() == 4));
}

template <class TIn, class TOut>
PlanarRun Typed(void (ZtLinkGeneric::*kernel)(long, const TIn* const*, TOut* const*, const long*, const long*,
                                              ZtProgress*) const) {
  return [kernel](const ZtLinkGeneric& l, long count, const void* const* in, void* const* out, const long* is,
                  const long* os, ZtProgress* progress) {
    (l.*kernel)(count, reinterpret_cast<const TIn* const*>(in), reinterpret_cast<TOut* const*>(out), is, os,
                progress);
  };
}

PlanarRun Fixed(void (ZtLinkGeneric::*kernel)(long, const void* const*, void* const*, const long*,
                                              const long*, int, int, ZtProgress*) const,
                int inBits, int outBits) {
  return [=](const ZtLinkGeneric& l, long count, const void* const* in, void* const* out, const long* is,
             const long* os,
             ZtProgress* progress) { (l.*kernel)(count, in, out, is, os, inBits, outBits, progress); };
}

std::vector<KernelCase> AllKernels() {
  using L = ZtLinkGeneric;
  auto low = [](const L& l) { return l.GetSrcDim() <= 3; };
  auto high = [](const L& l) { return l.GetSrcDim() >= 4; };
  auto lowOrdered = [](const L& l) { return l.GetSrcDim() <= 3 && Ordered(l); };
  auto highOrdered = [](const L& l) { return l.GetSrcDim() >= 4 && Ordered(l); };
  auto fixed3 = [](const L& l) { return l.GetSrcDim() == 3 && l.GetDstDim() <= 8 && Ordered(l); };
  auto fixed4 = [](const L& l) { return l.GetSrcDim() == 4 && l.GetDstDim() <= 8 && Ordered(l); };
  std::vector<KernelCase> cases = {
      {"Generic8bit", 8, 8, low, Typed(&L::MatchPlanesGeneric8bit), Always},
      {"Generic16bit", 16, 16, low, Typed(&L::MatchPlanesGeneric16bit), Always},
      {"Generic8To16bit", 8, 16, low, Typed(&L::MatchPlanesGeneric8To16bit), Always},
      {"GenericOrder16bit", 16, 16, lowOrdered, Typed(&L::MatchPlanesGenericOrder16bit)},
      {"GenericOrder8bit", 8, 8, lowOrdered, Typed(&L::MatchPlanesGenericOrder8bit)},
      {"Generic8bitBlack", 8, 8, high, Typed(&L::MatchPlanesGeneric8bitBlack), Always},
      {"Generic16bitBlack", 16, 16, high, Typed(&L::MatchPlanesGeneric16bitBlack), Always},
      {"Generic8To16bitBlack", 8, 16, high, Typed(&L::MatchPlanesGeneric8To16bitBlack), Always},
      {"GenericOrder16bitBlack", 16, 16, highOrdered, Typed(&L::MatchPlanesGenericOrder16bitBlack)},
      {"GenericOrder8bitBlack", 8, 8, highOrdered, Typed(&L::MatchPlanesGenericOrder8bitBlack)},
      {"Planes16bit", 16, 16, Always, Typed(&L::MatchPlanes16bit)},
      {"Planes8bit", 8, 8, Always, Typed(&L::MatchPlanes8bit)},
      {"Planes8To16bit", 8, 16, Always, Typed(&L::MatchPlanes8To16bit), DivisionFor816},
  };
  for (int inBits : {8, 16}) {
    for (int outBits : {8, 16}) {
      cases.push_back({"3x1To8", inBits, outBits, fixed3, Fixed(&L::MatchPlanes3x1To8, inBits, outBits)});
      cases.push_back(
          {"4x1To8Black", inBits, outBits, fixed4, Fixed(&L::MatchPlanes4x1To8Black, inBits, outBits)});
    }
  }
  return cases;
}

// The 4x1To8 kernel interpolates all four inputs in one simplex: its own
// reference is the three-input rule grown to four channels.
std::vector<uint32_t> ReferenceFourSimplex(const ZtLinkGeneric& link, const std::vector<uint32_t>& raw,
                                           int inBits, int outBits);

template <class TIn, class TOut>
void ExpectKernelMatches(const ZtLinkGeneric& link, const KernelCase& kernel,
                         const std::vector<uint32_t>& pixels, const std::string& what) {
  const int n = link.GetSrcDim();
  const int m = link.GetDstDim();
  const long count = static_cast<long>(pixels.size()) / n;
  Planes<TIn> in(count, n, 0);
  for (long p = 0; p < count; ++p)
    for (int c = 0; c < n; ++c) in.buffers[c][p * in.steps[c]] = static_cast<TIn>(pixels[p * n + c]);
  const TOut sentinel = static_cast<TOut>(0xA5A5);
  Planes<TOut> out(count, m, sentinel);
  std::vector<const void*> inPointers(in.pointers.begin(), in.pointers.end());
  std::vector<void*> outPointers(out.pointers.begin(), out.pointers.end());
  kernel.run(link, count, inPointers.data(), outPointers.data(), in.steps.data(), out.steps.data(), nullptr);
  for (long p = 0; p < count; ++p) {
    const std::vector<uint32_t> raw(pixels.begin() + p * n, pixels.begin() + (p + 1) * n);
    const bool division = kernel.division(link);
    const std::vector<uint32_t> want =
        Reference(link, raw, kernel.inBits, kernel.outBits, true, false, division);
    ASSERT_EQ(Reference(link, raw, kernel.inBits, kernel.outBits, true, true, division), want)
        << "ties matter " << what;
    for (int o = 0; o < m; ++o) {
      ASSERT_EQ(out.Get(o, p), want[o]) << kernel.name << " " << what << " pixel " << p << " output " << o;
      for (long gap = 1;
           gap < out.steps[o] && p * out.steps[o] + gap < static_cast<long>(out.buffers[o].size()); ++gap)
        ASSERT_EQ(out.buffers[o][p * out.steps[o] + gap], sentinel)
            << kernel.name << " wrote between samples";
    }
  }
}

void RunKernelCase(const ZtLinkGeneric& link, const KernelCase& kernel, const std::vector<uint32_t>& pixels,
                   const std::string& what) {
  if (kernel.inBits == 8 && kernel.outBits == 8)
    ExpectKernelMatches<uint8_t, uint8_t>(link, kernel, pixels, what);
  if (kernel.inBits == 8 && kernel.outBits == 16)
    ExpectKernelMatches<uint8_t, uint16_t>(link, kernel, pixels, what);
  if (kernel.inBits == 16 && kernel.outBits == 8)
    ExpectKernelMatches<uint16_t, uint8_t>(link, kernel, pixels, what);
  if (kernel.inBits == 16 && kernel.outBits == 16)
    ExpectKernelMatches<uint16_t, uint16_t>(link, kernel, pixels, what);
}

// Links of 1 to 5 inputs and 1 to 12 outputs on grids of 2, 3, 9, 10, 17 and
// 33 points (those whose grid stays below 100000 points), with and without
// curves, through every kernel that serves them, on random and run-heavy
// pixels (some runs long enough for the kernels' table of byte codes). Three
// and four inputs also go to every output count the fixed kernels serve.
TEST_P(ZtLinkGenericMatchFormTest, EveryKernelEqualsTheReferenceOnRandomLinks) {
  std::mt19937 rng(4401);
  const std::vector<KernelCase> kernels = AllKernels();
  int checked = 0;
  for (int n = 1; n <= 5; ++n) {
    for (int grid : {2, 3, 9, 10, 17, 33}) {
      double points = 1;
      for (int c = 0; c < n; ++c) points *= grid;
      if (points > 100000) continue;
      for (int m : {1, 2, 3, 4, 5, 6, 7, 8, 9, 12}) {
        const bool fixedOnly = m == 2 || (m >= 5 && m <= 7);
        if (fixedOnly && (n < 3 || n > 4 || grid == 33)) continue;
        const bool curves = (n + m + grid) % 2 == 0;
        const ZtLinkGeneric link = RandomLink(n, m, grid, curves, rng);
        for (const KernelCase& kernel : kernels) {
          if (!kernel.serves(link)) continue;
          for (bool runs : {false, true}) {
            const uint32_t maxCode = kernel.inBits == 8 ? 255 : 65535;
            // Long 8-bit runs of three and four inputs take each channel's
            // cell from a table of the 256 codes.
            // (both cell-location forms, with and without curves).
            const bool fixedSize = (n == 3 || n == 4) && (m == 3 || m == 4) && (grid == 10 || grid == 17);
            const long count = kernel.inBits == 8 && !runs && fixedSize ? 4100 : 97;
            const std::vector<uint32_t> pixels = RandomPixels(count, n, maxCode, runs, rng);
            const std::string what = std::to_string(n) + "->" + std::to_string(m) + " on " +
                                     std::to_string(grid) + (runs ? ", runs" : ", random");
            RunKernelCase(link, kernel, pixels, what);
            if (testing::Test::HasFatalFailure()) return;
            ++checked;
          }
        }
      }
    }
  }
  EXPECT_GT(checked, 300);
}

// The four-input simplex kernel (no entry point chooses it) against the
// three-input rule grown to four channels.
TEST(ZtLinkGenericMatchTest, TheFourInputSimplexKernelInterpolatesAllFourInputs) {
  std::mt19937 rng(4402);
  for (int grid : {2, 5, 9, 17}) {
    const ZtLinkGeneric link = RandomLink(4, 5, grid, true, rng);
    const long count = 64;
    const std::vector<uint32_t> pixels = RandomPixels(count, 4, 65535, false, rng);
    std::vector<uint16_t> in(pixels.begin(), pixels.end());
    std::vector<uint16_t> out(count * 5);
    const void* inPlanes[4] = {&in[0], &in[1], &in[2], &in[3]};
    void* outPlanes[5] = {&out[0], &out[1], &out[2], &out[3], &out[4]};
    const long inSteps[4] = {4, 4, 4, 4};
    const long outSteps[5] = {5, 5, 5, 5, 5};
    link.MatchPlanes4x1To8(count, inPlanes, outPlanes, inSteps, outSteps, 16, 16, nullptr);
    for (long p = 0; p < count; ++p) {
      const std::vector<uint32_t> raw(pixels.begin() + p * 4, pixels.begin() + p * 4 + 4);
      EXPECT_EQ(std::vector<uint32_t>(out.begin() + p * 5, out.begin() + p * 5 + 5),
                ReferenceFourSimplex(link, raw, 16, 16))
          << grid << " points, pixel " << p;
    }
  }
}

std::vector<uint32_t> ReferenceFourSimplex(const ZtLinkGeneric& link, const std::vector<uint32_t>& raw, int,
                                           int) {
  // The same rules with no black channel: a simplex over the four inputs.
  const int m = link.GetDstDim();
  const int k = link.GetGridOrder();
  const int g = link.GetGridSize();
  std::vector<uint64_t> x(4), cell(4), f(4);
  for (int c = 0; c < 4; ++c) x[c] = link.HasInLuts() ? link.InLuts()[c * 4096 + (raw[c] >> 4)] : raw[c];
  const uint64_t step = k >= 1 ? (65535u >> k) + 1 : (65535 + g - 2) / (g - 1);
  int64_t base = 0;
  for (int c = 0; c < 4; ++c) {
    cell[c] = k >= 1 ? x[c] >> (16 - k) : std::min<uint64_t>(x[c] / step, g - 2);
    f[c] = k >= 1 ? (x[c] == 65535 ? step : x[c] & (step - 1)) : x[c] - cell[c] * step;
    base += link.GetGridOffset(c, static_cast<int>(cell[c]));
  }
  std::vector<int> order = {0, 1, 2, 3};
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return f[a] > f[b]; });
  std::vector<uint32_t> result(m);
  for (int o = 0; o < m; ++o) {
    uint64_t sum = (step - f[order[0]]) * link.WordCLut()[base + o];
    int64_t v = base;
    for (int j = 1; j <= 4; ++j) {
      v += link.GetGridStride(order[j - 1]);
      const uint64_t w = j < 4 ? f[order[j - 1]] - f[order[j]] : f[order[3]];
      sum += w * link.WordCLut()[v + o];
    }
    const uint64_t r = k >= 1 ? sum >> (16 - k) : sum / step;
    result[o] = link.HasOutLuts() ? link.OutLuts()[o * 4096 + (r >> 4)] : static_cast<uint32_t>(r);
  }
  return result;
}

// --- Interleaved and in place ----------------------------------------------------------

// Interleaved with extra samples (left alone) and in place, for the three
// sample widths, against the reference.
TEST_P(ZtLinkGenericMatchFormTest, InterleavedWithExtraSamplesAndInPlace) {
  std::mt19937 rng(4403);
  struct Case {
    int n, m, grid, inExtra, outExtra;
  };
  for (const Case& c :
       {Case{3, 3, 17, 1, 2}, Case{3, 3, 33, 0, 0}, Case{4, 3, 9, 1, 2}, Case{4, 4, 17, 0, 1},
        Case{3, 10, 33, 1, 2}, Case{1, 2, 2, 1, 2}, Case{5, 4, 3, 1, 2}, Case{2, 6, 10, 1, 2}}) {
    const ZtLinkGeneric link = RandomLink(c.n, c.m, c.grid, true, rng);
    const long count = 150;
    for (bool runs : {false, true}) {
      const std::vector<uint32_t> pixels8 = RandomPixels(count, c.n, 255, runs, rng);
      const std::vector<uint32_t> pixels16 = RandomPixels(count, c.n, 65535, runs, rng);
      const int inExtra = c.inExtra;
      const int outExtra = c.outExtra;
      std::vector<uint8_t> in8(count * (c.n + inExtra), 0x77);
      std::vector<uint16_t> in16(count * (c.n + inExtra), 0x7777);
      for (long p = 0; p < count; ++p) {
        for (int ch = 0; ch < c.n; ++ch) {
          in8[p * (c.n + inExtra) + ch] = static_cast<uint8_t>(pixels8[p * c.n + ch]);
          in16[p * (c.n + inExtra) + ch] = static_cast<uint16_t>(pixels16[p * c.n + ch]);
        }
      }
      std::vector<uint8_t> out8(count * (c.m + outExtra), 0x5A);
      std::vector<uint16_t> out16(count * (c.m + outExtra), 0x5A5A);
      std::vector<uint16_t> out816(count * (c.m + outExtra), 0x5A5A);
      link.Match8bit(count, in8.data(), out8.data(), inExtra, outExtra, nullptr);
      link.Match16bit(count, in16.data(), out16.data(), inExtra, outExtra, nullptr);
      link.Match8To16bit(count, in8.data(), out816.data(), inExtra, outExtra, nullptr);

      // In place: one buffer whose pixels are wide enough for both sides.
      const int width = std::max(c.n, c.m) + 1;
      std::vector<uint16_t> place16(count * width, 0x3333);
      std::vector<uint8_t> place8(count * width, 0x33);
      for (long p = 0; p < count; ++p) {
        for (int ch = 0; ch < c.n; ++ch) {
          place16[p * width + ch] = static_cast<uint16_t>(pixels16[p * c.n + ch]);
          place8[p * width + ch] = static_cast<uint8_t>(pixels8[p * c.n + ch]);
        }
      }
      link.Match16bit(count, place16.data(), place16.data(), width - c.n, width - c.m, nullptr);
      link.Match8bit(count, place8.data(), place8.data(), width - c.n, width - c.m, nullptr);

      for (long p = 0; p < count; ++p) {
        const std::vector<uint32_t> raw8(pixels8.begin() + p * c.n, pixels8.begin() + (p + 1) * c.n);
        const std::vector<uint32_t> raw16(pixels16.begin() + p * c.n, pixels16.begin() + (p + 1) * c.n);
        const auto want8 = Reference(link, raw8, 8, 8);
        const auto want16 = Reference(link, raw16, 16, 16);
        const auto want816 = Reference(link, raw8, 8, 16, true, false, DivisionFor816(link));
        for (int o = 0; o < c.m; ++o) {
          ASSERT_EQ(out8[p * (c.m + outExtra) + o], want8[o]) << c.n << "->" << c.m << " pixel " << p;
          ASSERT_EQ(out16[p * (c.m + outExtra) + o], want16[o]) << c.n << "->" << c.m << " pixel " << p;
          ASSERT_EQ(out816[p * (c.m + outExtra) + o], want816[o]) << c.n << "->" << c.m << " pixel " << p;
          ASSERT_EQ(place16[p * width + o], want16[o]) << "in place " << c.n << "->" << c.m << " pixel " << p;
          ASSERT_EQ(place8[p * width + o], want8[o]) << "in place " << c.n << "->" << c.m << " pixel " << p;
        }
        for (int e = 0; e < outExtra; ++e) {
          ASSERT_EQ(out8[p * (c.m + outExtra) + c.m + e], 0x5A);
          ASSERT_EQ(out16[p * (c.m + outExtra) + c.m + e], 0x5A5A);
        }
        ASSERT_EQ(place16[p * width + width - 1], 0x3333) << "the extra sample of an in-place pixel";
      }
    }
  }
}

// --- Cell location -------------------------------------------------------------------

unsigned long GridRamp(uint16_t* in, uint16_t* out, void*) {
  out[0] = in[0];
  return 0;
}

// One input, one output, no curves; grid point j holds value(j).
ZtLinkGeneric OneChannelLink(int grid, const std::function<uint16_t(int)>& value) {
  ZtLinkGeneric link;
  link.Init(1, 1, grid);
  link.Build(nullptr, nullptr, GridRamp, nullptr, nullptr, nullptr, nullptr);
  for (int j = 0; j < grid; ++j) {
    const uint16_t v = value(j);
    link.SetWordCLutValue(&j, &v);
  }
  return link;
}

uint16_t Match1(const ZtLinkGeneric& link, uint16_t code) {
  uint16_t out = 0;
  link.Match16bit(1, &code, &out, 0, 0, nullptr);
  return out;
}

// Results computed here from the cell, fraction and step of each case.
TEST(ZtLinkGenericMatchTest, CellLocationAtTheEndsOfTheGrid) {
  auto grid = [](int j) { return static_cast<uint16_t>(1000 + 1931 * j); };
  struct Case {
    int points;
    uint16_t code;
    int cell;
    uint32_t fraction;
    uint32_t step;
  };
  const Case cases[] = {
      {33, 65535, 31, 2048, 2048},                               // shift form: the last grid point exactly
      {33, 65534, 31, 2046, 2048}, {4, 65535, 2, 21845, 21845},  // division form, G - 1 divides 65535
      {10, 65535, 8, 7279, 7282},                                // just short of the last grid point
      {10, 7282, 1, 0, 7282},
  };
  for (const Case& c : cases) {
    const ZtLinkGeneric link = OneChannelLink(c.points, grid);
    const uint64_t sum =
        uint64_t{c.step - c.fraction} * grid(c.cell) + uint64_t{c.fraction} * grid(c.cell + 1);
    EXPECT_EQ(Match1(link, c.code), sum / c.step) << c.points << " points, code " << c.code;
  }
  EXPECT_EQ(Match1(OneChannelLink(33, grid), 65535), grid(32));
  EXPECT_EQ(Match1(OneChannelLink(4, grid), 65535), grid(3));
}

// Two-point grids keep both ends and the middle (the shift form would give
// 65534 and 32767): 8-bit, 16-bit and 8 -> 16 alike.
TEST(ZtLinkGenericMatchTest, ATwoPointIdentityKeepsItsCodes) {
  const ZtLinkGeneric link = OneChannelLink(2, [](int j) { return static_cast<uint16_t>(j * 65535); });
  for (uint16_t code : {0, 1, 32767, 32768, 65534, 65535}) EXPECT_EQ(Match1(link, code), code);
  for (int code : {0, 1, 128, 254, 255}) {
    const uint8_t in = static_cast<uint8_t>(code);
    uint8_t out8 = 0;
    uint16_t out16 = 0;
    link.Match8bit(1, &in, &out8, 0, 0, nullptr);
    link.Match8To16bit(1, &in, &out16, 0, 0, nullptr);
    // The 8-bit codes reach the grid through the 8-to-16 tables.
    EXPECT_EQ(out16, link.Byte2WordLuts()[code]);
    EXPECT_EQ(out8, code);
  }
  // Three inputs on two points (the fixed kernel): the identity cube.
  ZtLinkGeneric cube;
  cube.Init(3, 3, 2);
  cube.Build(
      nullptr, nullptr,
      [](uint16_t* in, uint16_t* out, void*) -> unsigned long {
        std::copy_n(in, 3, out);
        return 0;
      },
      nullptr, nullptr, nullptr, nullptr);
  const uint16_t in[3] = {65535, 32768, 0};
  uint16_t out[3] = {};
  cube.Match16bit(1, in, out, 0, 0, nullptr);
  EXPECT_EQ(std::vector<uint16_t>(out, out + 3), std::vector<uint16_t>(in, in + 3));
}

// An 8-bit result without output curves is the high byte of the 16-bit one.
TEST(ZtLinkGenericMatchTest, EightBitOutputWithoutCurvesTakesTheHighByte) {
  const ZtLinkGeneric link = OneChannelLink(17, [](int) { return uint16_t{0x12FF}; });
  const uint8_t in = 77;
  uint8_t out = 0;
  link.Match8bit(1, &in, &out, 0, 0, nullptr);
  EXPECT_EQ(out, 0x12);
}

// Black fraction 0: only the lower plane counts; black 65535 on an ordered
// grid: only the upper one. Each plane is compared with a three-input link
// holding that plane alone.
TEST(ZtLinkGenericMatchTest, BlackAtAGridPlaneTakesThatPlaneAlone) {
  std::mt19937 rng(4404);
  const int grid = 9;
  const ZtLinkGeneric link = RandomLink(4, 3, grid, false, rng);
  for (int plane : {0, 3, grid - 1}) {
    ZtLinkGeneric cmy;
    cmy.Init(3, 3, grid);
    cmy.Build(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    for (int a = 0; a < grid; ++a)
      for (int b = 0; b < grid; ++b)
        for (int c = 0; c < grid; ++c) {
          const int at4[4] = {a, b, c, plane};
          const int at3[3] = {a, b, c};
          uint16_t values[3];
          link.GetWordCLutValue(at4, nullptr, values);
          cmy.SetWordCLutValue(at3, values);
        }
    const uint16_t black = ZtLinkGeneric::NodeCode(plane, grid);
    for (int i = 0; i < 50; ++i) {
      const uint16_t in4[4] = {static_cast<uint16_t>(rng()), static_cast<uint16_t>(rng()),
                               static_cast<uint16_t>(rng()), black};
      uint16_t out4[3], out3[3];
      link.Match16bit(1, in4, out4, 0, 0, nullptr);
      cmy.Match16bit(1, in4, out3, 0, 0, nullptr);
      ASSERT_EQ(std::vector<uint16_t>(out4, out4 + 3), std::vector<uint16_t>(out3, out3 + 3))
          << "black plane " << plane;
    }
  }
}

// --- Kernel choice -----------------------------------------------------------------------

// Records which kernel the entry points call, then lets it run.
class RecordingLink : public ZtLinkGeneric {
 public:
  mutable std::vector<std::string> calls;
#define ZT_RECORD_TYPED(Name, TIn, TOut)                                                        \
  void Name(long count, const TIn* const* in, TOut* const* out, const long* is, const long* os, \
            ZtProgress* progress) const override {                                              \
    calls.push_back(#Name);                                                                     \
    ZtLinkGeneric::Name(count, in, out, is, os, progress);                                      \
  }
  ZT_RECORD_TYPED(MatchPlanesGeneric8bit, uint8_t, uint8_t)
  ZT_RECORD_TYPED(MatchPlanesGeneric16bit, uint16_t, uint16_t)
  ZT_RECORD_TYPED(MatchPlanesGeneric8To16bit, uint8_t, uint16_t)
  ZT_RECORD_TYPED(MatchPlanesGenericOrder16bit, uint16_t, uint16_t)
  ZT_RECORD_TYPED(MatchPlanesGenericOrder8bit, uint8_t, uint8_t)
  ZT_RECORD_TYPED(MatchPlanesGeneric8bitBlack, uint8_t, uint8_t)
  ZT_RECORD_TYPED(MatchPlanesGeneric16bitBlack, uint16_t, uint16_t)
  ZT_RECORD_TYPED(MatchPlanesGeneric8To16bitBlack, uint8_t, uint16_t)
  ZT_RECORD_TYPED(MatchPlanesGenericOrder16bitBlack, uint16_t, uint16_t)
  ZT_RECORD_TYPED(MatchPlanesGenericOrder8bitBlack, uint8_t, uint8_t)
#undef ZT_RECORD_TYPED
#define ZT_RECORD_FIXED(Name)                                                                            \
  void Name(long count, const void* const* in, void* const* out, const long* is, const long* os, int ib, \
            int ob, ZtProgress* progress) const override {                                               \
    calls.push_back(std::string(#Name) + "(" + std::to_string(ib) + "," + std::to_string(ob) + ")");     \
    ZtLinkGeneric::Name(count, in, out, is, os, ib, ob, progress);                                       \
  }
  ZT_RECORD_FIXED(MatchPlanes3x1To8)
  ZT_RECORD_FIXED(MatchPlanes4x1To8)
  ZT_RECORD_FIXED(MatchPlanes4x1To8Black)
#undef ZT_RECORD_FIXED
};

TEST(ZtLinkGenericMatchTest, TheEntryPointsChooseTheirKernel) {
  struct Case {
    int n, m, grid;
    const char* k16;
    const char* k8;
    const char* k816;
  };
  const Case cases[] = {
      {1, 3, 10, "MatchPlanesGeneric16bit", "MatchPlanesGeneric8bit", "MatchPlanesGeneric8To16bit"},
      {3, 3, 10, "MatchPlanesGeneric16bit", "MatchPlanesGeneric8bit", "MatchPlanesGeneric8To16bit"},
      {2, 5, 33, "MatchPlanesGenericOrder16bit", "MatchPlanesGenericOrder8bit", "MatchPlanesGeneric8To16bit"},
      {1, 1, 2, "MatchPlanesGenericOrder16bit", "MatchPlanesGenericOrder8bit", "MatchPlanesGeneric8To16bit"},
      {3, 8, 17, "MatchPlanes3x1To8(16,16)", "MatchPlanes3x1To8(8,8)", "MatchPlanes3x1To8(8,16)"},
      {3, 3, 2, "MatchPlanes3x1To8(16,16)", "MatchPlanes3x1To8(8,8)", "MatchPlanes3x1To8(8,16)"},
      {3, 9, 17, "MatchPlanesGenericOrder16bit", "MatchPlanesGenericOrder8bit", "MatchPlanesGeneric8To16bit"},
      {4, 3, 10, "MatchPlanesGeneric16bitBlack", "MatchPlanesGeneric8bitBlack",
       "MatchPlanesGeneric8To16bitBlack"},
      {4, 3, 9, "MatchPlanes4x1To8Black(16,16)", "MatchPlanes4x1To8Black(8,8)",
       "MatchPlanes4x1To8Black(8,16)"},
      {4, 9, 9, "MatchPlanesGenericOrder16bitBlack", "MatchPlanesGenericOrder8bitBlack",
       "MatchPlanesGeneric8To16bitBlack"},
      {5, 2, 3, "MatchPlanesGenericOrder16bitBlack", "MatchPlanesGenericOrder8bitBlack",
       "MatchPlanesGeneric8To16bitBlack"},
      {5, 2, 6, "MatchPlanesGeneric16bitBlack", "MatchPlanesGeneric8bitBlack",
       "MatchPlanesGeneric8To16bitBlack"},
  };
  for (const Case& c : cases) {
    RecordingLink link;
    link.Init(c.n, c.m, c.grid);
    link.Build(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    std::vector<uint16_t> in16(c.n), out16(c.m);
    std::vector<uint8_t> in8(c.n), out8(c.m);
    link.Match16bit(1, in16.data(), out16.data(), 0, 0, nullptr);
    link.Match8bit(1, in8.data(), out8.data(), 0, 0, nullptr);
    link.Match8To16bit(1, in8.data(), out16.data(), 0, 0, nullptr);
    EXPECT_EQ(link.calls, (std::vector<std::string>{c.k16, c.k8, c.k816}))
        << c.n << "->" << c.m << " on " << c.grid << " points";
  }
}

// --- Failures ----------------------------------------------------------------------------

TEST(ZtLinkGenericMatchTest, ALinkWithoutTablesIsRefusedEvenForNoPixels) {
  const ZtLinkGeneric empty;
  uint16_t w[4] = {};
  uint8_t b[4] = {};
  const uint16_t* wIn[4] = {w, w, w, w};
  uint16_t* wOut[4] = {w, w, w, w};
  const uint8_t* bIn[4] = {b, b, b, b};
  uint8_t* bOut[4] = {b, b, b, b};
  const void* vIn[4] = {w, w, w, w};
  void* vOut[4] = {w, w, w, w};
  const long steps[4] = {1, 1, 1, 1};
  for (long count : {0L, 1L}) {
    EXPECT_ZT_ERROR(empty.Match16bit(count, w, w, 0, 0, nullptr), ZtErr::PtrInvalid);
    EXPECT_ZT_ERROR(empty.Match8bit(count, b, b, 0, 0, nullptr), ZtErr::PtrInvalid);
    EXPECT_ZT_ERROR(empty.Match8To16bit(count, b, w, 0, 0, nullptr), ZtErr::PtrInvalid);
    EXPECT_ZT_ERROR(empty.MatchPlanesGeneric16bit(count, wIn, wOut, steps, steps, nullptr),
                    ZtErr::PtrInvalid);
    EXPECT_ZT_ERROR(empty.MatchPlanesGenericOrder8bitBlack(count, bIn, bOut, steps, steps, nullptr),
                    ZtErr::PtrInvalid);
    EXPECT_ZT_ERROR(empty.MatchPlanes3x1To8(count, vIn, vOut, steps, steps, 8, 8, nullptr),
                    ZtErr::PtrInvalid);
    EXPECT_ZT_ERROR(empty.MatchPlanes4x1To8Black(count, vIn, vOut, steps, steps, 16, 16, nullptr),
                    ZtErr::PtrInvalid);
  }
}

TEST(ZtLinkGenericMatchTest, ACountBelowOneWritesNothing) {
  const ZtLinkGeneric link = OneChannelLink(17, [](int j) { return static_cast<uint16_t>(j * 4000); });
  const uint16_t in = 30000;
  for (long count : {0L, -5L}) {
    uint16_t out = 0xBEEF;
    link.Match16bit(count, &in, &out, 0, 0, nullptr);
    EXPECT_EQ(out, 0xBEEF);
  }
}

// More than eight outputs: the fixed kernels refuse instead of writing
// nothing and returning as if they had worked.
TEST(ZtLinkGenericMatchTest, FixedKernelsRefuseMoreThanEightOutputs) {
  std::mt19937 rng(4405);
  const ZtLinkGeneric link3 = RandomLink(3, 9, 9, false, rng);
  const ZtLinkGeneric link4 = RandomLink(4, 9, 5, false, rng);
  std::vector<uint16_t> buffer(9, 0);
  const void* in[4] = {buffer.data(), buffer.data(), buffer.data(), buffer.data()};
  std::vector<void*> out(9, buffer.data());
  const long steps[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_ZT_ERROR(link3.MatchPlanes3x1To8(1, in, out.data(), steps, steps, 16, 16, nullptr), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(link4.MatchPlanes4x1To8(1, in, out.data(), steps, steps, 16, 16, nullptr), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(link4.MatchPlanes4x1To8Black(1, in, out.data(), steps, steps, 8, 8, nullptr),
                  ZtErr::ArgErr);
}

// --- Reuse and progress ---------------------------------------------------------------------

class Recorder : public ZtProgress {
 public:
  void DoProgress(double fraction) override { fractions.push_back(fraction); }
  std::vector<double> fractions;
};

class Canceller : public ZtProgress {
 public:
  void DoProgress(double) override { ZT_THROW(ZtErr::Cancel); }
};

TEST(ZtLinkGenericMatchTest, ProgressAfterEvery65536thComputedPixel) {
  const ZtLinkGeneric link = OneChannelLink(17, [](int j) { return static_cast<uint16_t>(j * 4000); });
  struct Case {
    long count;
    bool lastTwoEqual;
    std::vector<double> want;
  };
  const Case cases[] = {
      {65536, false, {1.0}},
      {65537, false, {65535.0 / 65536.0}},
      {65537, true, {}},  // pixel 65536 is a reused one: no report
      {200000, false, {65535.0 / 199999, 131071.0 / 199999, 196607.0 / 199999}},
      {10, false, {}},
  };
  for (const Case& c : cases) {
    std::vector<uint16_t> in(c.count), out(c.count);
    for (long p = 0; p < c.count; ++p) in[p] = static_cast<uint16_t>(p);
    if (c.lastTwoEqual) in[c.count - 1] = in[c.count - 2];
    Recorder recorder;
    link.Match16bit(c.count, in.data(), out.data(), 0, 0, &recorder);
    EXPECT_EQ(recorder.fractions, c.want) << c.count << (c.lastTwoEqual ? " ending in a repeat" : "");
  }
}

// Every pixel of a run equals the first, and a run inside which the pixel
// index passes 65535 is not reported: the run is not computed again.
TEST(ZtLinkGenericMatchTest, ARunOfEqualPixelsReusesItsFirstResult) {
  const ZtLinkGeneric link = OneChannelLink(9, [](int j) { return static_cast<uint16_t>(j * 7000 + 3); });
  const long count = 70000;
  std::vector<uint16_t> in(count, 0);
  for (long p = 0; p < 100; ++p) in[p] = static_cast<uint16_t>(p * 600);
  std::fill(in.begin() + 100, in.end(), uint16_t{41234});
  std::vector<uint16_t> out(count, 0);
  Recorder recorder;
  link.Match16bit(count, in.data(), out.data(), 0, 0, &recorder);
  EXPECT_TRUE(recorder.fractions.empty());
  const uint16_t first = Match1(link, 41234);
  EXPECT_EQ(std::count(out.begin() + 100, out.end(), first), count - 100);
}

TEST(ZtLinkGenericMatchTest, ACancellingProgressEndsTheRunAtOnce) {
  const ZtLinkGeneric link = OneChannelLink(17, [](int j) { return static_cast<uint16_t>(j * 4000); });
  const long count = 200000;
  std::vector<uint16_t> in(count), out(count, 0xBEEF);
  for (long p = 0; p < count; ++p) in[p] = static_cast<uint16_t>(p);
  Canceller canceller;
  EXPECT_ZT_ERROR(link.Match16bit(count, in.data(), out.data(), 0, 0, &canceller), ZtErr::Cancel);
  EXPECT_NE(out[65535], 0xBEEF);
  EXPECT_EQ(out[65536], 0xBEEF);
}

// --- The kernel forms at their edges ----------------------------------------------------------------

// The coordinate 65535 on every input reaches the grid's last point, whose
// values end the grid: every output count the fixed kernels serve, three
// inputs and three with black.
TEST_P(ZtLinkGenericMatchFormTest, TheGridsLastPointForEveryOutputCount) {
  std::mt19937 rng(4409);
  for (int n : {3, 4}) {
    for (int m = 2; m <= 8; ++m) {
      for (int grid : {5, 17}) {
        const ZtLinkGeneric link = RandomLink(n, m, grid, false, rng);
        const long count = 200;
        std::vector<uint16_t> in(count * n);
        for (long p = 0; p < count; ++p)
          for (int c = 0; c < n; ++c) {
            const uint16_t edge[3] = {65535, 65534, 0};
            in[p * n + c] =
                p % 3 == 0 ? 65535 : (p % 3 == 1 ? edge[rng() % 3] : static_cast<uint16_t>(rng()));
          }
        std::vector<uint16_t> out(count * m);
        link.Match16bit(count, in.data(), out.data(), 0, 0, nullptr);
        for (long p = 0; p < count; ++p) {
          const std::vector<uint32_t> raw(in.begin() + p * n, in.begin() + (p + 1) * n);
          ASSERT_EQ(std::vector<uint32_t>(out.begin() + p * m, out.begin() + (p + 1) * m),
                    Reference(link, raw, 16, 16))
              << n << "->" << m << " on " << grid << " points, pixel " << p;
        }
      }
    }
  }
}

// Pixels in runs of 1 to 300 equal ones: every pixel of a run takes the
// result of its first, and progress hears p / (count - 1) after each pixel
// p whose low 16 bits are all set, unless pixel p + 1 repeats it.
TEST_P(ZtLinkGenericMatchFormTest, LongRunsReuseTheirFirstResultAndReportByTheRule) {
  std::mt19937 rng(4410);
  struct Case {
    int n, grid, bits;
  };
  for (const Case& c : {Case{3, 17, 8}, Case{3, 33, 16}, Case{4, 9, 8}, Case{4, 17, 16}}) {
    const ZtLinkGeneric link = RandomLink(c.n, 3, c.grid, true, rng);
    const long count = 200000;
    const uint32_t maxCode = c.bits == 8 ? 255 : 65535;
    std::vector<uint32_t> pixels(count * c.n);
    std::vector<long> starts;
    for (long p = 0; p < count;) {
      starts.push_back(p);
      long length = 1 + static_cast<long>(rng() % 300);
      // Pixel 65535 ends a run (reported), pixel 131071 lies inside one
      // (not reported).
      if (p <= 65535 && p + length > 65536) length = 65536 - p;
      if (p <= 131071 && p + length >= 131072) length = 131100 - p;
      std::vector<uint32_t> pixel(c.n);
      for (uint32_t& v : pixel) v = rng() % (maxCode + 1);
      for (long i = 0; i < length && p < count; ++i, ++p)
        std::copy(pixel.begin(), pixel.end(), &pixels[p * c.n]);
    }
    std::vector<double> want;
    for (long p = 0xFFFF; p < count; p += 0x10000) {
      const bool repeated =
          p + 1 < count && std::equal(&pixels[p * c.n], &pixels[(p + 1) * c.n], &pixels[(p + 1) * c.n]);
      if (!repeated) want.push_back(static_cast<double>(p) / static_cast<double>(count - 1));
    }
    Recorder recorder;
    std::vector<uint32_t> got(count * 3);
    if (c.bits == 8) {
      const std::vector<uint8_t> in(pixels.begin(), pixels.end());
      std::vector<uint8_t> out(count * 3);
      link.Match8bit(count, in.data(), out.data(), 0, 0, &recorder);
      got.assign(out.begin(), out.end());
    } else {
      const std::vector<uint16_t> in(pixels.begin(), pixels.end());
      std::vector<uint16_t> out(count * 3);
      link.Match16bit(count, in.data(), out.data(), 0, 0, &recorder);
      got.assign(out.begin(), out.end());
    }
    EXPECT_EQ(recorder.fractions, want) << c.n << " inputs, " << c.bits << " bits";
    starts.push_back(count);
    for (size_t r = 0; r + 1 < starts.size(); ++r) {
      const long first = starts[r];
      const std::vector<uint32_t> raw(&pixels[first * c.n], &pixels[(first + 1) * c.n]);
      const std::vector<uint32_t> result = Reference(link, raw, c.bits, c.bits);
      for (long p = first; p < starts[r + 1]; ++p)
        ASSERT_EQ(std::vector<uint32_t>(&got[p * 3], &got[(p + 1) * 3]), result)
            << c.n << " inputs, " << c.bits << " bits, pixel " << p << " of the run from " << first;
    }
  }
}

// A cancellation from the first report: the pixels up to the reported one
// are written, the rest are not.
TEST_P(ZtLinkGenericMatchFormTest, ACancelledRunWritesUpToTheReportedPixel) {
  std::mt19937 rng(4411);
  const ZtLinkGeneric link = RandomLink(3, 3, 17, true, rng);
  const long count = 100000;
  std::vector<uint8_t> in(count * 3);
  for (uint8_t& v : in) v = static_cast<uint8_t>(rng());
  in[65536 * 3] = static_cast<uint8_t>(in[65535 * 3] + 1);
  std::vector<uint8_t> out(count * 3, 0xA5), alone(count * 3);
  link.Match8bit(count, in.data(), alone.data(), 0, 0, nullptr);
  Canceller canceller;
  EXPECT_ZT_ERROR(link.Match8bit(count, in.data(), out.data(), 0, 0, &canceller), ZtErr::Cancel);
  EXPECT_TRUE(std::equal(out.begin(), out.begin() + 65536 * 3, alone.begin()));
  EXPECT_EQ(std::count(out.begin() + 65536 * 3, out.end(), 0xA5), (count - 65536) * 3);
}

// Planes that overlap: each pixel's outputs over the next pixel's inputs,
// and two outputs on one plane. Every form gives the scalar kernels'
// results (the vector forms, which read a block of pixels before writing,
// leave such planes to them).
TEST_P(ZtLinkGenericMatchFormTest, OverlappingPlanesGiveTheScalarResults) {
  std::mt19937 rng(4412);
  const ZtLinkGeneric link = RandomLink(3, 3, 17, true, rng);
  const long count = 500;
  std::vector<uint8_t> start((count + 1) * 3);
  for (uint8_t& v : start) v = static_cast<uint8_t>(rng() % 4 == 0 ? 7 : rng());
  auto shifted = [&] {
    std::vector<uint8_t> buffer = start;
    link.Match8bit(count, buffer.data(), buffer.data() + 3, 0, 0, nullptr);
    return buffer;
  };
  auto shared = [&] {
    std::vector<uint8_t> a(count, 0), b(count, 0);
    const uint8_t* in[3] = {start.data(), start.data() + 1, start.data() + 2};
    uint8_t* out[3] = {a.data(), a.data(), b.data()};
    const long inSteps[3] = {3, 3, 3};
    const long outSteps[3] = {1, 1, 1};
    link.MatchPlanes8bit(count, in, out, inSteps, outSteps, nullptr);
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::vector<uint8_t> gotShifted = shifted(), gotShared = shared();
  const ZtLinkKernelChoice::Form form = ZtLinkKernelChoice::Current();
  ASSERT_TRUE(ZtLinkKernelChoice::Use(ZtLinkKernelChoice::kScalar));
  const std::vector<uint8_t> wantShifted = shifted(), wantShared = shared();
  ZtLinkKernelChoice::Use(form);
  EXPECT_EQ(gotShifted, wantShifted);
  EXPECT_EQ(gotShared, wantShared);
}

// --- Resampling ---------------------------------------------------------------------------------

// The copy's grid is the source converted without its curves at the new node
// codes; its curves and tables are the source's.
TEST(ZtLinkGenericMatchTest, ACopyOntoAnotherGridSize) {
  std::mt19937 rng(4406);
  struct Case {
    int n, m, from, to;
  };
  for (const Case& c :
       {Case{3, 3, 33, 17}, Case{3, 4, 9, 10}, Case{4, 3, 9, 5}, Case{1, 2, 2, 33}, Case{2, 9, 10, 3}}) {
    const ZtLinkGeneric source = RandomLink(c.n, c.m, c.from, true, rng);
    ZtLinkGeneric copy;
    copy.Init(source, c.to);
    ASSERT_EQ(copy.GetGridSize(), c.to);
    EXPECT_EQ(copy.InLuts(), source.InLuts());
    EXPECT_EQ(copy.OutLuts(), source.OutLuts());
    EXPECT_EQ(copy.Byte2WordLuts(), source.Byte2WordLuts());
    EXPECT_EQ(copy.Word2ByteLuts(), source.Word2ByteLuts());
    EXPECT_EQ(copy.HasInLuts(), source.HasInLuts());
    EXPECT_EQ(copy.HasOutLuts(), source.HasOutLuts());
    // The source's flags are untouched by the resampling.
    EXPECT_TRUE(source.HasInLuts());
    std::vector<int> idx(c.n, 0);
    for (size_t point = 0; point < copy.WordCLut().size() / c.m; ++point) {
      size_t q = point;
      for (int ch = c.n - 1; ch >= 0; --ch) {
        idx[ch] = static_cast<int>(q % c.to);
        q /= c.to;
      }
      std::vector<uint32_t> nodes(c.n);
      for (int ch = 0; ch < c.n; ++ch) nodes[ch] = ZtLinkGeneric::NodeCode(idx[ch], c.to);
      const std::vector<uint32_t> want = Reference(source, nodes, 16, 16, false);
      std::vector<uint16_t> got(c.m);
      copy.GetWordCLutValue(idx.data(), nullptr, got.data());
      ASSERT_EQ(std::vector<uint32_t>(got.begin(), got.end()), want)
          << c.from << " -> " << c.to << " points, grid point " << point;
    }
  }
  ZtLinkGeneric self = RandomLink(3, 3, 9, true, rng);
  const ZtLinkGeneric before(self);
  self.Init(self, 17);
  ZtLinkGeneric expected;
  expected.Init(before, 17);
  EXPECT_EQ(self.WordCLut(), expected.WordCLut());
}

TEST(ZtLinkGenericMatchTest, TheGridProcedureRefusesNullPointers) {
  std::mt19937 rng(4407);
  const ZtLinkGeneric link = RandomLink(1, 1, 3, false, rng);
  uint16_t a = 0;
  EXPECT_EQ(ZtLinkGeneric::ZtLUTMatchProc16(nullptr, &a, const_cast<ZtLinkGeneric*>(&link)), 3u);
  EXPECT_EQ(ZtLinkGeneric::ZtLUTMatchProc16(&a, nullptr, const_cast<ZtLinkGeneric*>(&link)), 3u);
  EXPECT_EQ(ZtLinkGeneric::ZtLUTMatchProc16(&a, &a, nullptr), 3u);
}

// --- Threads --------------------------------------------------------------------------------------

// Four threads match one link at once (run under ThreadSanitizer in the TSAN
// build): each gets the result of matching alone.
TEST(ZtLinkGenericMatchTest, FourThreadsMatchOneLink) {
  std::mt19937 rng(4408);
  const ZtLinkGeneric link = RandomLink(4, 3, 9, true, rng);
  const long count = 20000;
  std::vector<uint16_t> in(count * 4);
  for (auto& v : in) v = static_cast<uint16_t>(rng());
  std::vector<uint16_t> alone(count * 3);
  link.Match16bit(count, in.data(), alone.data(), 0, 0, nullptr);
  std::vector<std::vector<uint16_t>> results(4, std::vector<uint16_t>(count * 3));
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] { link.Match16bit(count, in.data(), results[t].data(), 0, 0, nullptr); });
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(results[t], alone) << "thread " << t;
}

}  // namespace ztlinkgenericmatch_test
