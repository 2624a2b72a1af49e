// Throughput of the ASCII hex, ASCII base-85 and run-length codecs, encoding
// into and decoding from a ZtBuffer.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "ZtIO/ZtASCII85Filter.h"
#include "ZtIO/ZtASCIIHexFilter.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtRunLengthFilter.h"

namespace {

constexpr unsigned long kDataSize = 1 << 20;

// Image-like data: runs of equal bytes between stretches of noise, so that
// the run-length coder sees both records and base-85 sees some zero groups.
const std::string& Data() {
  static const std::string data = [] {
    std::mt19937 random(42);
    std::string bytes;
    bytes.reserve(kDataSize);
    while (bytes.size() < kDataSize) {
      const unsigned length = 1 + random() % 64;
      if (random() % 2) {
        bytes.append(length, static_cast<char>(random() % 3 == 0 ? 0 : random()));
      } else {
        for (unsigned i = 0; i < length; ++i) bytes += static_cast<char>(random());
      }
    }
    bytes.resize(kDataSize);
    return bytes;
  }();
  return data;
}

std::string Encode(ZtFilter& encoder, const std::string& bytes) {
  ZtBuffer* out = new ZtBuffer;
  encoder.Attach(out, true);
  encoder.Write(bytes.data(), bytes.size(), nullptr);
  encoder.End();
  unsigned long size = 0;
  const char* text = out->GetBuffer(&size);
  std::string result(text, size);
  encoder.Detach();
  return result;
}

// The output buffer is reused, emptied but keeping its memory, so that the
// numbers show the codecs rather than the allocator's page faults.
template <class Encoder>
void BM_Encode(benchmark::State& state) {
  const std::string& data = Data();
  ZtBuffer* out = new ZtBuffer;
  for (auto _ : state) {
    out->SetSize(0);
    Encoder encoder;
    encoder.Attach(out, false);
    encoder.Write(data.data(), data.size(), nullptr);
    encoder.End();
    benchmark::DoNotOptimize(out->GetSize());
  }
  out->Delete();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}

template <class Encoder, class Decoder>
void BM_Decode(benchmark::State& state) {
  Encoder encoder;
  const std::string encoded = Encode(encoder, Data());
  std::vector<char> bytes(4096);
  ZtBuffer out;
  ZtBuffer* source = new ZtBuffer(encoded.data(), encoded.size());
  for (auto _ : state) {
    source->SetPosition(0, kZtSeekFromStart);
    out.SetSize(0);
    Decoder decoder;
    decoder.Attach(source, false);
    unsigned long got = 0;
    do {
      decoder.Read(bytes.data(), bytes.size(), &got);
      out.Write(bytes.data(), got, nullptr);
    } while (got == bytes.size());
    benchmark::DoNotOptimize(out.GetSize());
  }
  source->Delete();
  // Decoded bytes per second, so that the numbers compare with the encoders'.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Data().size()));
}

BENCHMARK(BM_Encode<ASCIIHexEncode>)->Name("ASCIIHexEncode")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode<ASCIIHexEncode, ASCIIHexDecode>)->Name("ASCIIHexDecode")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode<ASCII85Encode>)->Name("ASCII85Encode")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode<ASCII85Encode, ASCII85Decode>)->Name("ASCII85Decode")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode<RunLengthEncode>)->Name("RunLengthEncode")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode<RunLengthEncode, RunLengthDecode>)
    ->Name("RunLengthDecode")
    ->Unit(benchmark::kMillisecond);

}  // namespace
