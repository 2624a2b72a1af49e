// Writing and reading the data-base text form: a nested base of 10,000
// entries (100 groups of 10 sub-groups of 10 entries), throughput in bytes
// per second.

#include <benchmark/benchmark.h>

#include "ZtCore/ZtFormat.h"
#include "ZtCore/ZtString.h"
#include "ZtData/ZtDataBase.h"

namespace {

void Fill(ZtDataBase& db) {
  for (int g = 0; g < 100; ++g) {
    // The base starts empty and the returned pointer is used at once, so Fill depends on GetDB,
    // called with true, supplying a group that does not exist yet.
    ZtDataBase* group = db.GetDB(ZtFormat("Group%d", g).c_str(), true);
    for (int s = 0; s < 10; ++s) {
      ZtDataBase* sub = group->GetDB(ZtFormat("Patch %d", s).c_str(), true);
      // Most of the sevenths have no finite decimal form, so the text contains long fractions as
      // well as short ones: g = 1, s = 2, e = 7 gives 3.125. The quotes inside Name add a string
      // whose content includes the quote character.
      for (int e = 0; e < 8; ++e)
        sub->SetDouble(ZtFormat("Value%d", e).c_str(), g * 0.125 + s + e / 7.0, nullptr);
      sub->SetString("Name", ZtFormat("Patch \"%d\" of group %d", s, g).c_str());
    }
  }
}

ZtString NestedText() {
  ZtDataBase db;
  Fill(db);
  return db.WriteToString();
}

void BM_DataBaseWrite(benchmark::State& state) {
  ZtDataBase db;
  Fill(db);
  long bytes = 0;
  for (auto _ : state) {
    const ZtString text = db.WriteToString();
    // The base does not change between iterations, so the last length multiplied by the iteration
    // count gives the total bytes.
    bytes = text.length();
    benchmark::DoNotOptimize(text.c_str());
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_DataBaseWrite)->Unit(benchmark::kMillisecond);

void BM_DataBaseParse(benchmark::State& state) {
  const ZtString text = NestedText();
  for (auto _ : state) {
    // A new base each time means that the text is always read into an empty one; creating and
    // destroying it is timed too.
    ZtDataBase db;
    db.ReadFromString(text);
    benchmark::DoNotOptimize(db.GetCount());
  }
  state.SetBytesProcessed(state.iterations() * text.length());
}
BENCHMARK(BM_DataBaseParse)->Unit(benchmark::kMillisecond);

}  // namespace
