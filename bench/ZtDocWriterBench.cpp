// Writing a report of 2,000 rows of 5 columns, a header row of white-on-gray
// cells and coloured cells in every row (a verdict colour behind the text, or
// a text colour), through the text, HTML (plain and style-sheet) and XML
// writers, and recorded first and then played back into each of them; the
// figure is rows per second. No outside program writes these reports, so the
// figures stand alone.

#include <benchmark/benchmark.h>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtFormat.h"
#include "ZtMath/ZtVector.h"
#include "ZtDocWriters/ZtDocWriterRecorder.h"
#include "ZtDocWriters/ZtHTMLWriter.h"
#include "ZtDocWriters/ZtTextWriter.h"
#include "ZtDocWriters/ZtXMLWriter.h"

namespace {

constexpr int kRows = 2000;
constexpr int kColumns = 5;

ZtVector RGB(double r, double g, double b) {
  return ZtVector(3, ZtSpace::RGB, r, g, b);
}

void WriteReport(ZtDocWriter& w) {
  const ZtVector white = RGB(255, 255, 255);
  const ZtVector gray = RGB(128, 128, 128);
  const ZtVector verdicts[] = {RGB(0, 192, 0), RGB(192, 0, 0), RGB(255, 192, 0)};
  w.Begin();
  w.Headline("Evaluation");
  w.SaveState();
  w.SetOption("CellAlign", "Left Right Right Right Center");
  w.BeginTable(kColumns);
  for (const char* title : {"Patch", "L*", "a*", "b*", "dE"}) w.ColoredTableCell(title, white, gray);
  for (int row = 0; row < kRows; ++row) {
    w.TableCell(ZtFormat("Patch %d", row).c_str());
    w.ColoredTableCell(ZtFormat("%.2f", row * 0.05).c_str(), ZtVector(), verdicts[row % 3]);
    w.ColoredTableCell(ZtFormat("%.2f", -row * 0.01).c_str(), ZtVector(), RGB(row % 256, 200, 40));
    w.ColoredTableCell(ZtFormat("%.2f", row * 0.02).c_str(), verdicts[(row + 1) % 3], white);
    w.ColoredTableCell(row % 7 == 0 ? "failed" : "passed", verdicts[row % 7 == 0 ? 1 : 0], white);
  }
  w.EndTable();
  w.RestoreState();
  w.End();
}

ZtDocWriter* NewWriter(int kind) {
  switch (kind) {
    case 0:
      return new ZtTextWriter;
    case 1:
      return new ZtHTMLWriter;
    case 2: {
      ZtDocWriter* w = new ZtHTMLWriter;
      w->SetOption("StyleSheet", "td { border: 1px solid black }\n");
      return w;
    }
    default:
      return new ZtXMLWriter;
  }
}

const char* const kKinds[] = {"text", "html", "html-stylesheet", "xml"};

void BM_DocWriterDirect(benchmark::State& state) {
  ZtDocWriter* w = NewWriter(static_cast<int>(state.range(0)));
  state.SetLabel(kKinds[state.range(0)]);
  for (auto _ : state) {
    WriteReport(*w);
    benchmark::DoNotOptimize(w->GetText().length());
  }
  state.counters["rows/s"] = benchmark::Counter(kRows, benchmark::Counter::kIsIterationInvariantRate);
  w->Delete();
}
BENCHMARK(BM_DocWriterDirect)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_DocWriterRecordThenPlayback(benchmark::State& state) {
  ZtDocWriter* w = NewWriter(static_cast<int>(state.range(0)));
  state.SetLabel(kKinds[state.range(0)]);
  for (auto _ : state) {
    ZtDocWriterRecorder recorder;
    WriteReport(recorder);
    recorder.Playback(w);
    benchmark::DoNotOptimize(w->GetText().length());
  }
  state.counters["rows/s"] = benchmark::Counter(kRows, benchmark::Counter::kIsIterationInvariantRate);
  w->Delete();
}
BENCHMARK(BM_DocWriterRecordThenPlayback)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
