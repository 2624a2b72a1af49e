// The PDF writer beside cairo's PDF surface, in one run: a 50-page report of
// 20 000 shapes (rectangles, circles and lines, in turn, with a colour change
// every tenth shape), from Begin to the bytes of the file in memory. Both
// report the file's size as the counter "bytes".
//
// And a table of 2 000 rows of 5 columns with a coloured background behind
// every cell (about 35 pages), written
// through the writer's table calls and drawn by cairo with the same cell
// boxes, backgrounds, grid lines and texts in Times (cairo's Nimbus Roman,
// the metric twin that fontconfig gives for "Times", embedded as a subset).
#include <benchmark/benchmark.h>

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "ZtCore/ZtString.h"
#include "ZtDocWriters/ZtPDFWriter.h"

namespace {

constexpr int kPages = 50;
constexpr int kShapes = 20000;
constexpr int kShapesPerPage = kShapes / kPages;

// Shape i: its kind (0 rectangle, 1 circle, 2 line), place and colour, the
// same for both writers.
struct Shape {
  int kind;
  double x, y;
  int red;
};

Shape ShapeAt(int i) {
  return Shape{i % 3, 20.0 + (i * 37) % 400, 20.0 + (i * 53) % 650, (i / 10 * 40) % 256};
}

void BM_ZtPDFWriter(benchmark::State& state) {
  size_t bytes = 0;
  for (auto _ : state) {
    ZtPDFWriter* w = new ZtPDFWriter();
    w->Begin();
    for (int page = 0; page < kPages; ++page) {
      if (page > 0) w->NewPage(-1);
      w->BeginGraphic(495, 742, 0, 0);
      for (int n = 0; n < kShapesPerPage; ++n) {
        const int i = page * kShapesPerPage + n;
        const Shape s = ShapeAt(i);
        if (i % 10 == 0) {
          const ZtString color = ZtString().printf("RGB %d 0 128", s.red);
          w->SetOption("FillColor", color);
          w->SetOption("StrokeColor", color);
        }
        if (s.kind == 0) {
          w->FillRect(s.x, s.y, 30, 20);
        } else if (s.kind == 1) {
          w->DrawCircle(s.x, s.y, 10);
        } else {
          w->Move(s.x, s.y);
          w->Line(s.x + 40, s.y + 25);
        }
      }
      w->EndGraphic(0);
    }
    w->End();
    const ZtString pdf = w->GetText();
    bytes = static_cast<size_t>(pdf.length());
    benchmark::DoNotOptimize(pdf.c_str());
    w->Delete();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ZtPDFWriter)->Unit(benchmark::kMillisecond);

cairo_status_t Collect(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void BM_CairoPDFSurface(benchmark::State& state) {
  size_t bytes = 0;
  for (auto _ : state) {
    std::string pdf;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(Collect, &pdf, 595.22, 842);
    cairo_pdf_surface_restrict_to_version(surface, CAIRO_PDF_VERSION_1_4);
    cairo_t* cr = cairo_create(surface);
    cairo_set_line_width(cr, 1);
    for (int page = 0; page < kPages; ++page) {
      for (int n = 0; n < kShapesPerPage; ++n) {
        const int i = page * kShapesPerPage + n;
        const Shape s = ShapeAt(i);
        if (i % 10 == 0) cairo_set_source_rgb(cr, s.red / 255.0, 0, 128 / 255.0);
        // cairo's y grows downwards: the shapes are placed as the writer's
        // would be on the page.
        const double x = 50 + s.x;
        const double y = 842 - (50 + s.y);
        if (s.kind == 0) {
          cairo_rectangle(cr, x, y - 20, 30, 20);
          cairo_fill(cr);
        } else if (s.kind == 1) {
          cairo_arc(cr, x, y, 10, 0, 2 * M_PI);
          cairo_stroke(cr);
        } else {
          cairo_move_to(cr, x, y);
          cairo_line_to(cr, x + 40, y - 25);
          cairo_stroke(cr);
        }
      }
      cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    bytes = pdf.size();
    benchmark::DoNotOptimize(pdf.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CairoPDFSurface)->Unit(benchmark::kMillisecond);

constexpr int kTableRows = 2000;
constexpr int kTableColumns = 5;

// The text and background of cell (row, column), the same for both writers.
std::string CellText(int row, int column) {
  char text[32];
  if (column == 0)
    std::snprintf(text, sizeof text, "Patch %d", row);
  else
    std::snprintf(text, sizeof text, "%.2f", row * 0.05 * column);
  return text;
}

void CellColor(int row, int column, int rgb[3]) {
  rgb[0] = (row * 7 + column * 40) % 256;
  rgb[1] = 200;
  rgb[2] = (row * 3) % 256;
}

void BM_ZtPDFWriterTable(benchmark::State& state) {
  size_t bytes = 0;
  for (auto _ : state) {
    ZtPDFWriter* w = new ZtPDFWriter();
    w->Begin();
    w->BeginTable(kTableColumns);
    for (int row = 0; row < kTableRows; ++row) {
      for (int column = 0; column < kTableColumns; ++column) {
        int rgb[3];
        CellColor(row, column, rgb);
        w->SetOption("TableCellColor", ZtString().printf("%d %d %d", rgb[0], rgb[1], rgb[2]));
        w->TableCell(CellText(row, column).c_str());
      }
    }
    w->EndTable();
    w->End();
    const ZtString pdf = w->GetText();
    bytes = static_cast<size_t>(pdf.length());
    benchmark::DoNotOptimize(pdf.c_str());
    w->Delete();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ZtPDFWriterTable)->Unit(benchmark::kMillisecond);

void BM_CairoPDFTable(benchmark::State& state) {
  size_t bytes = 0;
  const double width = 99;  // 495 points in five columns
  for (auto _ : state) {
    std::string pdf;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(Collect, &pdf, 595.22, 842);
    cairo_pdf_surface_restrict_to_version(surface, CAIRO_PDF_VERSION_1_4);
    cairo_t* cr = cairo_create(surface);
    cairo_select_font_face(cr, "Times", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 10);
    cairo_set_line_width(cr, 0.5);
    double top = 40;  // cairo's y grows downwards: the table's top at 802
    for (int row = 0; row < kTableRows; ++row) {
      if (top > 842 - 50) {
        cairo_show_page(cr);
        top = 40;
      }
      for (int column = 0; column < kTableColumns; ++column) {
        const double x = 50 + column * width;
        int rgb[3];
        CellColor(row, column, rgb);
        cairo_set_source_rgb(cr, rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0);
        cairo_rectangle(cr, x, top, width, 13);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_rectangle(cr, x, top, width, 13);
        cairo_stroke(cr);
        const std::string text = CellText(row, column);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, text.c_str(), &extents);
        cairo_move_to(cr, x + (width - extents.x_advance) / 2, top + 11);
        cairo_show_text(cr, text.c_str());
      }
      top += 13;
    }
    cairo_show_page(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    bytes = pdf.size();
    benchmark::DoNotOptimize(pdf.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CairoPDFTable)->Unit(benchmark::kMillisecond);

}  // namespace
