// Paint time of the graph pane at 600 x 600: the command text of 10^3, 10^4
// and 10^5 line commands (polylines of 100 segments) replayed into the
// off-screen bitmap as a paint does, beside cairo stroking the same
// polylines into an image surface without antialiasing. Needs an X display
// (xvfb-run).
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/panel.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ZtCore/ZtString.h"
#include "framework/ZtwxGraphPane.h"

namespace {

// Width and height in pixels, used for the pane and for the cairo surface alike.
constexpr int kSize = 600;
constexpr int kSegments = 100;

// Polylines in world units 0..1: a deterministic walk.
std::vector<std::vector<double>> Polylines(int commands) {
  // The seed is fixed, so a given size yields the same polylines for the pane and for cairo.
  std::vector<std::vector<double>> lines;
  unsigned state = 12345;
  const auto next = [&state] {
    // Unsigned arithmetic wraps by definition, which the generator relies on. Bits 8 to 23 of the
    // state become a value from 0 to 1, both ends included.
    state = state * 1103515245u + 12345u;
    return double((state >> 8) & 0xFFFF) / 65535.0;
  };
  // A step makes 100 line commands: 1000 commands give 10 polylines, and 150 would round up to 2.
  for (int done = 0; done < commands; done += kSegments) {
    std::vector<double> points;
    // 101 points for 100 segments, since the first is the starting point.
    for (int i = 0; i <= kSegments; ++i) {
      points.push_back(next());
      points.push_back(next());
    }
    lines.push_back(points);
  }
  return lines;
}

std::string CommandText(const std::vector<std::vector<double>>& lines) {
  std::string text = "grid off clear c 255 0 0";
  char buffer[64];
  for (const std::vector<double>& points : lines) {
    // One move to the first point; the remaining points follow as line commands. Six decimals are
    // written for a coordinate.
    std::snprintf(buffer, sizeof buffer, " m %f %f", points[0], points[1]);
    text += buffer;
    for (size_t i = 2; i < points.size(); i += 2) {
      std::snprintf(buffer, sizeof buffer, " l %f %f", points[i], points[i + 1]);
      text += buffer;
    }
  }
  return text;
}

// Built on the first call and then shared by the sizes, because the wx application is started once
// per process. The application must be running before a window is made, and the arguments are
// static so that they outlive this call.
ZtwxGraphPane* Pane() {
  static ZtwxGraphPane* pane = [] {
    static int argc = 1;
    static char name[] = "ZtwxGraphPaneBench";
    static char* argv[] = {name, nullptr};
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) std::abort();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench");
    auto* panel = new wxPanel(frame, wxID_ANY);
    return new ZtwxGraphPane(panel, wxID_ANY, wxSize(kSize, kSize), 1);
  }();
  return pane;
}

void BM_GraphPanePaint(benchmark::State& state) {
  ZtwxGraphPane* pane = Pane();
  // The pane is shared between runs, so it is cleared before it gets this run's commands.
  pane->Clear();
  pane->GraphCmd(ZtString(CommandText(Polylines(int(state.range(0)))).c_str()));
  for (auto _ : state) {
    wxBitmap bitmap = pane->RenderBitmap();
    benchmark::DoNotOptimize(bitmap);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GraphPanePaint)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_CairoPolylines(benchmark::State& state) {
  const std::vector<std::vector<double>> lines = Polylines(int(state.range(0)));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSize, kSize);
  for (auto _ : state) {
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    // The surface is reused, so the white fill is repeated to cover the previous iteration's
    // lines.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_set_line_width(cr, 1);
    for (const std::vector<double>& points : lines) {
      // World y points up and image y down: (0.25, 0.75) lands at (150.5, 150.5). The half moves
      // the point to the centre of a pixel.
      cairo_move_to(cr, points[0] * kSize + 0.5, (1 - points[1]) * kSize + 0.5);
      for (size_t i = 2; i < points.size(); i += 2)
        cairo_line_to(cr, points[i] * kSize + 0.5, (1 - points[i + 1]) * kSize + 0.5);
      // cairo_stroke also clears the path, so the next polyline starts empty.
      cairo_stroke(cr);
    }
    cairo_destroy(cr);
    // Finishes pending drawing before the pixels are looked at.
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
  }
  cairo_surface_destroy(surface);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CairoPolylines)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
