// The PDF tools: blend-mode colours (1 M CalcTransparency calls per mode
// family, calls/s), and decoding a 100 MB [/A85 /Fl] stream through the
// filter chain beside zlib's uncompress of its Flate part alone, in one run.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "ZtCore/ZtString.h"
#include "ZtIO/ZtASCII85Filter.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtPDF/PDFName.h"
#include "ZtPDF/PDFTools.h"

namespace {

// Measures stream decoding against bare zlib, and blend-mode arithmetic on colours given as text.
// Input makes the test data once: it generates plain bytes, deflates them, then encodes the result
// as ASCII85. The chain benchmark decodes the ASCII85 form back to the plain size, while the zlib
// benchmark inflates the compressed form alone, so the difference between them includes the
// ASCII85 step. Both report decoded bytes and fail on a wrong total.
constexpr size_t kPlainSize = 100u << 20;
constexpr unsigned long kReadBlock = 1 << 20;

// Report-like page data compressed by zlib, and the same as ASCII85 text.
struct ChainInput {
  std::string plain;
  std::string compressed;
  std::string ascii85;
};

const ChainInput& Input() {
  static const ChainInput input = [] {
    ChainInput in;
    // The fixed seed repeats the same sequence of random numbers in each run.
    std::mt19937 random(7);
    in.plain.reserve(kPlainSize);
    while (in.plain.size() < kPlainSize) {
      // Mixes text that packs well, runs of 0 to 199 equal bytes, and blocks of 64 random bytes
      // that hardly shrink, so the inflater meets different kinds of data.
      const unsigned kind = random() % 3;
      if (kind == 0) in.plain += "0.5 0.5 0.5 rg 72 720 m 540 720 l S BT /F1 9 Tf (Delta E 0.42) Tj ET\n";
      if (kind == 1) in.plain.append(random() % 200, static_cast<char>(random()));
      if (kind == 2)
        for (int i = 0; i < 64; ++i) in.plain += static_cast<char>(random());
    }
    // The last piece usually overshoots; both decoders compare against exactly kPlainSize, so the
    // surplus is cut off.
    in.plain.resize(kPlainSize);
    uLongf size = compressBound(static_cast<uLong>(in.plain.size()));
    in.compressed.resize(size);
    compress(reinterpret_cast<Bytef*>(in.compressed.data()), &size,
             reinterpret_cast<const Bytef*>(in.plain.data()), static_cast<uLong>(in.plain.size()));
    in.compressed.resize(size);
    auto* out = new ZtBuffer;
    out->Open(kZtReadWriteAccess);
    ASCII85Encode encoder;
    encoder.Attach(out, false);
    encoder.Write(in.compressed.data(), static_cast<unsigned long>(in.compressed.size()), nullptr);
    // ASCII85 works on groups of four bytes, and the last group may be short, so it can be
    // finished only once the end of the data is known. That has to happen while the encoder is
    // still attached to out.
    encoder.End();
    encoder.Detach();
    unsigned long bytes = 0;
    const char* text = out->GetBuffer(&bytes);
    // Copies the text before out is deleted, since the pointer leads into its buffer.
    in.ascii85.assign(text, bytes);
    out->Delete();
    return in;
  }();
  return input;
}

void BM_ChainA85FlateDecode(benchmark::State& state) {
  const ChainInput& in = Input();
  const PDFObj filter = PDFObj::NewArray(2);
  // PDF lists filters in decoding order: the ASCII85 layer was added last and comes off first.
  filter.ArrayAppend(PDFObj::NewName(gNames[PDFN::ASCII85Decode], true));
  filter.ArrayAppend(PDFObj::NewName(gNames[PDFN::FlateDecode], true));
  std::vector<char> block(kReadBlock);
  for (auto _ : state) {
    auto* source = new ZtBuffer(in.ascii85.data(), static_cast<unsigned long>(in.ascii85.size()));
    ZtStream* top = PDFTools::BuildDecodingStream(source, filter, PDFObj::Null, false);
    size_t total = 0;
    unsigned long got = 0;
    do {
      top->Read(block.data(), kReadBlock, &got);
      total += got;
    } while (got == kReadBlock);
    top->Delete();
    if (total != kPlainSize) state.SkipWithError("wrong size");
  }
  // The array was made without a document, so no document's Delete releases it.
  PDFObj(filter).Destroy(true);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kPlainSize));
}

void BM_ZlibUncompressFlatePart(benchmark::State& state) {
  const ChainInput& in = Input();
  std::vector<Bytef> out(kPlainSize);
  for (auto _ : state) {
    // uncompress overwrites size with the length it wrote, so the capacity is set again for each
    // call.
    uLongf size = static_cast<uLongf>(out.size());
    uncompress(out.data(), &size, reinterpret_cast<const Bytef*>(in.compressed.data()),
               static_cast<uLong>(in.compressed.size()));
    benchmark::DoNotOptimize(out.data());
    if (size != kPlainSize) state.SkipWithError("wrong size");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kPlainSize));
}

// One mode of each family: separable with a plain product, separable with a
// branch and a root, non-separable, and a name outside the table.
void BM_CalcTransparency(benchmark::State& state, const char* mode, const char* backdrop,
                         const char* source) {
  // The texts are converted before the loop, which leaves the call and its result as the timed
  // work.
  const ZtString modeText(mode);
  const ZtString backdropText(backdrop);
  const ZtString sourceText(source);
  for (auto _ : state) {
    ZtString result = PDFTools::CalcTransparency(modeText, 0.75, backdropText, sourceText);
    benchmark::DoNotOptimize(result);
  }
  state.counters["calls/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_ChainA85FlateDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibUncompressFlatePart)->Unit(benchmark::kMillisecond);
// The second argument becomes part of the benchmark's name, and the strings after it are passed on
// as mode, backdrop and source.
BENCHMARK_CAPTURE(BM_CalcTransparency, SeparableMultiplyRGB, "Multiply", "RGB 51 102 153", "RGB 204 77 128")
    ->Iterations(1000000);
BENCHMARK_CAPTURE(BM_CalcTransparency, SeparableSoftLightRGB, "SoftLight", "RGB 51 102 153", "RGB 204 77 128")
    ->Iterations(1000000);
BENCHMARK_CAPTURE(BM_CalcTransparency, NonSeparableHueRGB, "Hue", "RGB 51 102 153", "RGB 204 77 128")
    ->Iterations(1000000);
BENCHMARK_CAPTURE(BM_CalcTransparency, NonSeparableLuminosityCMYK, "Luminosity", "CMYK 10 20 30 40",
                  "CMYK 50 0 20 10")
    ->Iterations(1000000);
BENCHMARK_CAPTURE(BM_CalcTransparency, UnknownModeRGB, "Plus", "RGB 51 102 153", "RGB 204 77 128")
    ->Iterations(1000000);
