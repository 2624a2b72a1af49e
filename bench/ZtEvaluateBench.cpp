// The two formulas the application runs over Lab colours, through the
// formula transform, beside muparser doing the same work on the same
// columns.

#include <benchmark/benchmark.h>
#include <muParser.h>

#include "ZtMath/ZtMatrix.h"
#include "ZtTools/ZtEvaluateTrafo.h"

namespace {

constexpr int kColumns = 100000;

const char* const kFormulas[] = {"x0=50+0.25*x0\nx1=0.25*x1\nx2=0.25*x2", "x1=0;x2=0;"};
// Entry i must express the same formulas as kFormulas[i], because the benchmark argument indexes
// both arrays. Here commas join the assignments into one expression, so a single Eval carries out
// all of them.
const char* const kMuParserFormulas[] = {"x0=50+0.25*x0, x1=0.25*x1, x2=0.25*x2", "x1=0, x2=0"};

ZtMatrix LabColumns() {
  ZtMatrix lab(3, kColumns, 0);
  for (int c = 0; c < kColumns; ++c) {
    // The rows cover 0 to 100, -128 to 128 and -127 to 127. Their periods 101, 257 and 255 share
    // no factor, so no two of the 100,000 columns are equal.
    lab(0, c) = (c % 101);
    lab(1, c) = (c % 257) - 128;
    lab(2, c) = 127 - (c % 255);
  }
  return lab;
}

void BM_EvaluateTrafo(benchmark::State& state) {
  const ZtMatrix lab = LabColumns();
  ZtEvaluateTrafo trafo(kFormulas[state.range(0)]);
  for (auto _ : state) benchmark::DoNotOptimize(trafo.TransformMatrix(lab, nullptr));
  state.SetItemsProcessed(state.iterations() * kColumns);
}

void BM_MuParser(benchmark::State& state) {
  const ZtMatrix lab = LabColumns();
  double x[3] = {0, 0, 0};
  mu::Parser parser;
  // The parser keeps these addresses: Eval reads its inputs from x and writes its assignments back
  // there, so x must stay in place while the parser is used.
  parser.DefineVar("x0", &x[0]);
  parser.DefineVar("x1", &x[1]);
  parser.DefineVar("x2", &x[2]);
  parser.SetExpr(kMuParserFormulas[state.range(0)]);
  for (auto _ : state) {
    ZtMatrix result(3, kColumns, 0);
    for (int c = 0; c < kColumns; ++c) {
      // All three values are reloaded for every column because Eval overwrites them. A component
      // without an assignment passes through, as x0 does in the second formula. With the first
      // formula, column 1 turns (1, -127, 126) into (50.25, -31.75, 31.5).
      for (int k = 0; k < 3; ++k) x[k] = lab(k, c);
      parser.Eval();
      for (int k = 0; k < 3; ++k) result(k, c) = x[k];
    }
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations() * kColumns);
}

BENCHMARK(BM_EvaluateTrafo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MuParser)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
