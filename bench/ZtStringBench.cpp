// ZtString beside std::string: appending single bytes and chunks, and copies
// (a count increment for ZtString, a byte copy for std::string).
#include <benchmark/benchmark.h>

#include <string>

#include "ZtCore/ZtString.h"

namespace {

// A benchmark whose result is wrong measures nothing: it stops with an error.
template <class S>
void CheckLength(benchmark::State& state, const S& s, long expected) {
  // The length is cast to long so that both sides of the comparison are signed.
  if (static_cast<long>(s.length()) != expected) state.SkipWithError("wrong length");
}

// The string is made inside the timed loop, so an iteration pays for the growth from empty to n
// characters and for the release.
void BM_ZtStringAppendChar(benchmark::State& state) {
  const long n = state.range(0);
  for (auto _ : state) {
    ZtString s;
    // The letters run from a to z and start again, so k = 27 appends 'b'.
    for (long k = 0; k < n; ++k) s += static_cast<char>('a' + k % 26);
    // Without a use of the result the compiler could drop the appends.
    benchmark::DoNotOptimize(s.c_str());
    CheckLength(state, s, n);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// Must do the same work as BM_ZtStringAppendChar, or the two rates can't be compared.
void BM_StdStringAppendChar(benchmark::State& state) {
  const long n = state.range(0);
  for (auto _ : state) {
    std::string s;
    for (long k = 0; k < n; ++k) s += static_cast<char>('a' + k % 26);
    benchmark::DoNotOptimize(s.data());
    CheckLength(state, s, n);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// 32 characters and the closing NUL, so sizeof is 33 and the length used below is sizeof kChunk -
// 1.
const char kChunk[] = "a chunk of text, 32 bytes long..";

// For n = 16 the finished string holds 16 * 32 = 512 bytes.
void BM_ZtStringAppendChunk(benchmark::State& state) {
  const long n = state.range(0);
  for (auto _ : state) {
    ZtString s;
    for (long k = 0; k < n; ++k) s += kChunk;
    benchmark::DoNotOptimize(s.c_str());
    CheckLength(state, s, n * static_cast<long>(sizeof kChunk - 1));
  }
  // Counts bytes, not appends, so the reported rate is in bytes per second.
  state.SetBytesProcessed(state.iterations() * n * (sizeof kChunk - 1));
}

void BM_StdStringAppendChunk(benchmark::State& state) {
  const long n = state.range(0);
  for (auto _ : state) {
    std::string s;
    for (long k = 0; k < n; ++k) s += kChunk;
    benchmark::DoNotOptimize(s.data());
    CheckLength(state, s, n * static_cast<long>(sizeof kChunk - 1));
  }
  state.SetBytesProcessed(state.iterations() * n * (sizeof kChunk - 1));
}

// The source is built before the timed loop. The std::string is a temporary that only supplies the
// run of x's.
void BM_ZtStringCopy(benchmark::State& state) {
  const ZtString source(std::string(static_cast<size_t>(state.range(0)), 'x').c_str());
  for (auto _ : state) {
    ZtString copy(source);
    benchmark::DoNotOptimize(copy.c_str());
  }
}

// Common implementations keep 8 characters inside the object, while 256 and 65536 need a heap
// block.
void BM_StdStringCopy(benchmark::State& state) {
  const std::string source(static_cast<size_t>(state.range(0)), 'x');
  for (auto _ : state) {
    std::string copy(source);
    benchmark::DoNotOptimize(copy.data());
  }
}

// A copy that is then written: the first write copies the shared block.
void BM_ZtStringCopyThenWrite(benchmark::State& state) {
  const ZtString source(std::string(static_cast<size_t>(state.range(0)), 'x').c_str());
  for (auto _ : state) {
    ZtString copy(source);
    // The source stays alive through the loop, so the copy isn't the sole holder when it is
    // written.
    copy[0L] = 'y';
    benchmark::DoNotOptimize(copy.c_str());
  }
  // Checked once after the loop, outside the timing: a write that reached the source would leave
  // 'y' here.
  if (source.c_str()[0] != 'x') state.SkipWithError("the source changed");
}

void BM_StdStringCopyThenWrite(benchmark::State& state) {
  const std::string source(static_cast<size_t>(state.range(0)), 'x');
  for (auto _ : state) {
    std::string copy(source);
    copy[0] = 'y';
    benchmark::DoNotOptimize(copy.data());
  }
  if (source[0] != 'x') state.SkipWithError("the source changed");
}

}  // namespace

BENCHMARK(BM_ZtStringAppendChar)->Arg(16)->Arg(1024)->Arg(65536);
BENCHMARK(BM_StdStringAppendChar)->Arg(16)->Arg(1024)->Arg(65536);
BENCHMARK(BM_ZtStringAppendChunk)->Arg(16)->Arg(1024)->Arg(16384);
BENCHMARK(BM_StdStringAppendChunk)->Arg(16)->Arg(1024)->Arg(16384);
BENCHMARK(BM_ZtStringCopy)->Arg(8)->Arg(256)->Arg(65536);
BENCHMARK(BM_StdStringCopy)->Arg(8)->Arg(256)->Arg(65536);
BENCHMARK(BM_ZtStringCopyThenWrite)->Arg(8)->Arg(256)->Arg(65536);
BENCHMARK(BM_StdStringCopyThenWrite)->Arg(8)->Arg(256)->Arg(65536);
