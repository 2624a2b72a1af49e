// Image samples and patch meshes: a 4-bit RGB image of 20 megapixels read
// into a pixmap beside libqpdf decoding the same image stream
// (getStreamData), and a Coons patch refined to 10 000 patches.

#include <benchmark/benchmark.h>
#include <zlib.h>

// libqpdf's own smart pointer is not used here.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <memory>
#include <string>

#include "ZtColor/ZtColorType.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtPDF/PDFDoc.h"
#include "ZtPDF/PDFName.h"
#include "ZtPDF/PDFTools.h"
#include "ZtPDF/PDFTyppe6or7Shading.h"
#include "ZtPixMap/ZtPixMap.h"

namespace {

// Times image decoding and mesh refinement, each in a loop that builds and releases its results
// inside the measured time. CompressedImage packs one synthetic picture on first use, and both
// image benchmarks wrap those same bytes in a stream dictionary before their loops start. The mesh
// benchmark refines one square patch, with SquareTrafo as the conversion and SameTrafo as the
// measure. The width and height are repeated as text in both dictionaries, so all three places
// must change together.
constexpr int kWidth = 5000;
constexpr int kHeight = 4000;

// The Flate-compressed samples of a 4-bit RGB image with a varied pattern.
const std::string& CompressedImage() {
  static const std::string compressed = [] {
    const long size = PDFTools::CalcImageBytes(kWidth, kHeight, 4, 3);
    std::string raw(static_cast<size_t>(size), '\0');
    // Keeps bits 24 to 31 of the product, so neighbouring bytes differ widely: i = 1 gives 158 and
    // i = 2 gives 60.
    for (long i = 0; i < size; ++i) raw[i] = static_cast<char>((i * 2654435761u) >> 24);
    uLongf out = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(out, '\0');
    // out goes in as the capacity and comes back as the packed length, which the resize below
    // needs to cut off the unused tail.
    compress2(reinterpret_cast<Bytef*>(packed.data()), &out, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), 1);
    packed.resize(out);
    return packed;
  }();
  return compressed;
}

void PDFImage2PixMap4Bit(benchmark::State& state) {
  PDFDocInterface* doc = NewPDFDoc();
  const std::string& data = CompressedImage();
  PDFObj dict = doc->Text2Object(
      "<< /Type /XObject /Subtype /Image /Width 5000 /Height 4000 /BitsPerComponent 4 /ColorSpace /DeviceRGB "
      "/Filter /FlateDecode >>");
  auto* buffer = new ZtBuffer(data.data(), static_cast<unsigned long>(data.size()));
  const PDFObj image = doc->NewStream(true, buffer, true, 0, true, dict, false, PDFObj::Null, -1, false);
  for (auto _ : state) {
    ZtPixMap* pixmap = PDFTools::PDFImage2PixMap(image);
    benchmark::DoNotOptimize(pixmap->GetPixMapData());
    pixmap->Delete();
  }
  state.counters["pixels/s"] =
      benchmark::Counter(static_cast<double>(kWidth) * kHeight, benchmark::Counter::kIsIterationInvariantRate);
  doc->Delete();
}
BENCHMARK(PDFImage2PixMap4Bit)->Unit(benchmark::kMillisecond);

void QpdfGetStreamData4Bit(benchmark::State& state) {
  QPDF pdf;
  pdf.emptyPDF();
  QPDFObjectHandle image = QPDFObjectHandle::newStream(&pdf, CompressedImage());
  // The Filter entry makes getStreamData inflate the bytes; without it they would come back still
  // compressed.
  image.replaceDict(QPDFObjectHandle::parse(
      "<< /Type /XObject /Subtype /Image /Width 5000 /Height 4000 /BitsPerComponent 4 /ColorSpace /DeviceRGB "
      "/Filter /FlateDecode >>"));
  for (auto _ : state) {
    std::shared_ptr<Buffer> samples = image.getStreamData(qpdf_dl_generalized);
    benchmark::DoNotOptimize(samples->getBuffer());
  }
  state.counters["pixels/s"] =
      benchmark::Counter(static_cast<double>(kWidth) * kHeight, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(QpdfGetStreamData4Bit)->Unit(benchmark::kMillisecond);

// Squares each value: a conversion that is not linear anywhere, so every
// patch keeps splitting.
class SquareTrafo : public ZtTrafo {
 public:
  ZtVector Transform(const ZtVector& v) override {
    ZtVector out = v;
    // Halfway between 0 and 1 this yields 0.25, while the mean of the converted ends is 0.5; that
    // gap is the curvature.
    for (int i = 0; i < v.GetDim(); ++i) out[i] = v[i] * v[i];
    return out;
  }
};

class SameTrafo : public ZtTrafo {
 public:
  ZtVector Transform(const ZtVector& v) override { return v; }
};

void RefineTo10000Patches(benchmark::State& state) {
  PDFShadingTools::PDFShadingPatch square;
  constexpr int kI[12] = {0, 0, 0, 0, 1, 2, 3, 3, 3, 3, 2, 1};
  constexpr int kJ[12] = {0, 1, 2, 3, 3, 3, 3, 2, 1, 0, 0, 0};
  for (int k = 0; k < 12; ++k) {
    // Walks the outline of the unit square in thirds, with corners at k = 0, 3, 6 and 9; k = 4
    // gives (1/3, 1). Dividing by 3.0 avoids integer division.
    square.x[k] = kI[k] / 3.0;
    square.y[k] = kJ[k] / 3.0;
  }
  square.pointCount = 12;
  square.colorCount = 4;
  const double corners[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1}};
  for (int c = 0; c < 4; ++c) square.colors[c] = ZtVector(3, ZtSpace::RGB, corners[c][0], corners[c][1], corners[c][2]);
  SquareTrafo conversion;
  SameTrafo measure;
  long patches = 0;
  for (auto _ : state) {
    PDFShadingTools::PDFTyppe6or7Shading mesh;
    // Each iteration needs a new mesh, because Refine leaves its result in patches.
    mesh.patches.AddBack(square);
    mesh.Refine(0, 10000, &conversion, &measure);
    // Adds the count really reached, not the 10000 asked for, so the rate stays true if Refine
    // stops elsewhere.
    patches += mesh.patches.GetCount();
  }
  state.counters["patches/s"] = benchmark::Counter(static_cast<double>(patches), benchmark::Counter::kIsRate);
}
BENCHMARK(RefineTo10000Patches)->Unit(benchmark::kMillisecond);

}  // namespace
