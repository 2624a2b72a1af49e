// Delivering messages through the registry of communication objects, beside
// plain virtual calls to the same objects.

#include <benchmark/benchmark.h>

#include <vector>

#include "ZtAppClasses/ZtCommObject.h"

namespace {

constexpr int kObjects = 100;
constexpr int kMessages = 10000;

// Adding up the data of each message gives delivery a visible result, which the benchmarks read at
// the end so that the work can't be dropped.
class Counter : public ZtCommObject {
 public:
  Counter() : ZtCommObject(0, true) {}
  void DoMessage(const ZtMessage& message) override { total += message.GetData(); }
  long total = 0;
};

void BM_ProcessObjectList(benchmark::State& state) {
  std::vector<Counter*> objects;
  for (int i = 0; i < kObjects; ++i) objects.push_back(new Counter());
  const ZtMessage message(2001, 0, 1);
  for (auto _ : state) {
    // The items counted are messages, not calls: in the plain loop below, 10,000 messages to 100
    // objects make 1,000,000 calls per iteration.
    for (int m = 0; m < kMessages; ++m) ZtCommObject::ProcessObjectList(message);
  }
  benchmark::DoNotOptimize(objects[0]->total);
  state.SetItemsProcessed(state.iterations() * kMessages);
  // The counters are made with new and released through their own Delete, not with a delete
  // expression.
  for (Counter* object : objects) object->Delete();
}

void BM_PlainVirtualCalls(benchmark::State& state) {
  std::vector<Counter*> objects;
  for (int i = 0; i < kObjects; ++i) objects.push_back(new Counter());
  std::vector<ZtCommObject*> targets(objects.begin(), objects.end());
  const ZtMessage message(2001, 0, 1);
  for (auto _ : state) {
    for (int m = 0; m < kMessages; ++m) {
      for (ZtCommObject* object : targets) {
        // This makes the compiler assume the pointer may have changed, so it can't work out the
        // object's type and replace the virtual call with a direct one.
        benchmark::DoNotOptimize(object);
        object->DoMessage(message);
      }
    }
  }
  benchmark::DoNotOptimize(objects[0]->total);
  state.SetItemsProcessed(state.iterations() * kMessages);
  for (Counter* object : objects) object->Delete();
}

BENCHMARK(BM_ProcessObjectList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainVirtualCalls)->Unit(benchmark::kMillisecond);

}  // namespace
