/*
 * Times a chain of three table stages run by ZtTrafoList over 8-bit pixels, and an MD5 digest over
 * a byte buffer. The inputs are filled by fixed formulas before the timed loops, so runs work on
 * the same data. Both report a rate, millions of pixels or of bytes per second, computed from the
 * work of one pass times the iterations.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "ZtMath/ZtMD5.h"
#include "ZtMath/ZtTrafoList.h"

namespace {

// A per-channel look-up table from inDim to outDim 8-bit components, the
// shape of the curve stages of device links.
class LutStage : public ZtTrafo {
 public:
  LutStage(int inDim, int outDim, int shift) : mIn(inDim), mOut(outDim) {
    // Wraps at 256: with shift 1, entry 40 is 281 & 0xFF = 25.
    for (int i = 0; i < 256; ++i) mTable[i] = static_cast<unsigned char>((i * 7 + shift) & 0xFF);
  }
  int GetSrcDim() const override { return mIn; }
  int GetDstDim(int) const override { return mOut; }
  bool CanMatch8() const override { return true; }
  void Match8(long count, unsigned char* src, unsigned char* dst, int srcExtra, int dstExtra,
              ZtProgress*) const override {
    for (long p = 0; p < count; ++p) {
      // The modulo lets a stage widen: from 3 to 4 components, the fourth output is looked up from
      // input 0.
      for (int k = 0; k < mOut; ++k) dst[k] = mTable[src[k % mIn]];
      // The extras are bytes to skip after a pixel's own components; with 0 the pixels lie packed.
      src += mIn + srcExtra;
      dst += mOut + dstExtra;
    }
  }

 private:
  int mIn, mOut;
  unsigned char mTable[256];
};

// RGB in, through a widened four-component stage, RGB out.
void BM_ChainMatch8Rgb(benchmark::State& state) {
  const long pixels = state.range(0);
  ZtTrafoList chain(new LutStage(3, 3, 1), new LutStage(3, 4, 2), new LutStage(4, 3, 3), nullptr, nullptr,
                    nullptr, true);
  std::vector<unsigned char> src(pixels * 3), dst(pixels * 3);
  for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<unsigned char>(i * 31);
  for (auto _ : state) {
    chain.Match8(pixels, src.data(), dst.data(), 0, 0, nullptr);
    benchmark::DoNotOptimize(dst.data());
  }
  state.counters["Mpixel/s"] =
      benchmark::Counter(static_cast<double>(pixels) * state.iterations() / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ChainMatch8Rgb)->Arg(1 << 20);

void BM_MD5(benchmark::State& state) {
  std::vector<unsigned char> data(state.range(0));
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 13);
  unsigned char digest[16];
  for (auto _ : state) {
    // The context is set up anew for an iteration, since MD5Final ends the digest it holds.
    MD5_CTX ctx;
    MD5Init(&ctx);
    MD5Update(&ctx, data.data(), static_cast<unsigned int>(data.size()));
    MD5Final(digest, &ctx);
    benchmark::DoNotOptimize(digest);
  }
  state.counters["MB/s"] = benchmark::Counter(static_cast<double>(data.size()) * state.iterations() / 1e6,
                                              benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MD5)->Arg(1 << 20);

}  // namespace
