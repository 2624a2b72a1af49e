// Growth and indexed reads of the container templates beside std::vector.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <deque>
#include <vector>

#include "ZtCore/ZtArray.h"
#include "ZtCore/ZtString.h"
#include "ZtData/ZtList.h"

namespace {

// glibc adapts its trim and mmap thresholds to the blocks a program frees, so
// without fixed thresholds a container's figure would depend on the
// benchmarks that ran before it and measure page faults of memory handed
// back to the kernel between iterations. Fixed high thresholds keep freed
// memory in the process: every container is measured on the same footing.
bool FixAllocatorThresholds() {
  // The value is 1,073,741,824 bytes, the largest power of two that fits the int parameter of
  // mallopt. mallopt returns 1 on success, and the second threshold is only tried when the first
  // was accepted.
  constexpr int kKeep = 1 << 30;
  return mallopt(M_TRIM_THRESHOLD, kKeep) == 1 && mallopt(M_MMAP_THRESHOLD, kKeep) == 1;
}
// As a namespace-scope variable it is initialised before main runs, and so before the first
// benchmark allocates. Nothing reads the value, hence the attribute.
[[maybe_unused]] const bool kAllocatorFixed = FixAllocatorThresholds();

ZtString TextFor(int k) {
  ZtString text;
  text.printf("element %d", k);
  return text;
}

// The string benchmarks call this before their timed loop, so formatting the texts is not
// measured, only storing them in the container.
std::vector<ZtString> Texts(int n) {
  std::vector<ZtString> texts;
  for (int k = 0; k < n; ++k) texts.push_back(TextFor(k));
  return texts;
}

// --- Growth, one element at a time -------------------------------------------

void BM_ZtListAddBackInt(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // A new list in each iteration makes every run grow from empty. Its destruction falls inside
    // the timed loop as well, as it does for the other containers here.
    ZtList<int> list;
    for (int k = 0; k < n; ++k) list.AddBack(k);
    benchmark::DoNotOptimize(list);
    // The check guards against timing a list that lost or misplaced elements: after n additions
    // the last index must hold n - 1. It reads list[n - 1], so n must be at least 1; the smallest
    // size used is 64.
    if (list.GetCount() != n || list[n - 1] != n - 1) state.SkipWithError("wrong list");
  }
  state.SetItemsProcessed(state.iterations() * n);
}
// Range steps by its default factor of 8 and adds the upper limit, so the sizes are 64, 512, 4096,
// 32768 and 65536.
BENCHMARK(BM_ZtListAddBackInt)->Range(1 << 6, 1 << 16);

void BM_VectorPushBackInt(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::vector<int> vector;
    for (int k = 0; k < n; ++k) vector.push_back(k);
    benchmark::DoNotOptimize(vector.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_VectorPushBackInt)->Range(1 << 6, 1 << 16);

void BM_ZtListAddFrontInt(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    ZtList<int> list;
    for (int k = 0; k < n; ++k) list.AddFront(k);
    benchmark::DoNotOptimize(list);
    // Each addition at the front pushes the earlier ones back, so the last value added is at index
    // 0: with n = 64, list[0] is 63.
    if (list.GetCount() != n || list[0] != n - 1) state.SkipWithError("wrong list");
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ZtListAddFrontInt)->Range(1 << 6, 1 << 16);

void BM_DequePushFrontInt(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::deque<int> deque;
    for (int k = 0; k < n; ++k) deque.push_front(k);
    benchmark::DoNotOptimize(deque.front());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DequePushFrontInt)->Range(1 << 6, 1 << 16);

// Arrays keep no spare capacity: appending copies every element each time.
void BM_ZtArrayAppendInt(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    ZtArray<int> array;
    // Inserting at the current count means inserting behind the last element, which is an append.
    for (int k = 0; k < n; ++k) array.Insert(array.GetCount(), k);
    benchmark::DoNotOptimize(array);
    if (array.GetCount() != n || array[n - 1] != n - 1) state.SkipWithError("wrong array");
  }
  state.SetItemsProcessed(state.iterations() * n);
}
// The upper limit is lower than for the lists because the copying grows with the square of n: at
// 4096 elements, 0 + 1 + ... + 4095 comes to 8,386,560 element copies per iteration.
BENCHMARK(BM_ZtArrayAppendInt)->Range(1 << 6, 1 << 12);

void BM_ZtListAddBackString(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<ZtString> texts = Texts(n);
  for (auto _ : state) {
    ZtList<ZtString> list;
    for (int k = 0; k < n; ++k) list.AddBack(texts[k]);
    benchmark::DoNotOptimize(list);
    // Comparing with the source text checks the stored content as well as the count.
    if (list.GetCount() != n || list[n - 1] != texts[n - 1]) state.SkipWithError("wrong list");
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ZtListAddBackString)->Range(1 << 6, 1 << 16);

void BM_VectorPushBackString(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<ZtString> texts = Texts(n);
  for (auto _ : state) {
    std::vector<ZtString> vector;
    for (int k = 0; k < n; ++k) vector.push_back(texts[k]);
    benchmark::DoNotOptimize(vector.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_VectorPushBackString)->Range(1 << 6, 1 << 16);

void BM_ZtArrayAppendString(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<ZtString> texts = Texts(n);
  for (auto _ : state) {
    ZtArray<ZtString> array;
    for (int k = 0; k < n; ++k) array.Insert(array.GetCount(), texts[k]);
    benchmark::DoNotOptimize(array);
    if (array.GetCount() != n || array[n - 1] != texts[n - 1]) state.SkipWithError("wrong array");
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ZtArrayAppendString)->Range(1 << 6, 1 << 12);

// --- Indexed reads -------------------------------------------------------------

constexpr int kReadCount = 1 << 16;

void BM_ZtArrayIndexedRead(benchmark::State& state) {
  ZtArray<int> array(kReadCount);
  for (int k = 0; k < kReadCount; ++k) array[k] = k;
  for (auto _ : state) {
    // The values 0 to 65535 add up to 2,147,450,880, just below the largest 32-bit int, so a
    // greater kReadCount would need the wider type.
    long sum = 0;
    for (int k = 0; k < kReadCount; ++k) sum += array[k];
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kReadCount);
}
BENCHMARK(BM_ZtArrayIndexedRead);

// The list's elements wrap around the end of its storage, as after additions
// at the front.
void BM_ZtListIndexedRead(benchmark::State& state) {
  ZtList<int> list;
  for (int k = 0; k < kReadCount; ++k) {
    // Even numbers go to the front and odd ones to the back: after k = 5 the list reads 4, 2, 0,
    // 1, 3, 5. It holds the same values as the array and the vector, so the three loops add up the
    // same sum.
    if (k % 2) {
      list.AddBack(k);
    } else {
      list.AddFront(k);
    }
  }
  for (auto _ : state) {
    long sum = 0;
    for (int k = 0; k < kReadCount; ++k) sum += list[k];
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kReadCount);
}
BENCHMARK(BM_ZtListIndexedRead);

void BM_VectorIndexedRead(benchmark::State& state) {
  // The vector is sized and filled before the loop, so no growth is timed and this serves as the
  // baseline for both indexed reads above.
  std::vector<int> vector(kReadCount);
  for (int k = 0; k < kReadCount; ++k) vector[k] = k;
  for (auto _ : state) {
    long sum = 0;
    for (int k = 0; k < kReadCount; ++k) sum += vector[k];
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kReadCount);
}
BENCHMARK(BM_VectorIndexedRead);

}  // namespace
