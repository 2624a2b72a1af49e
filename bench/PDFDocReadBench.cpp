// The file reader beside libqpdf: a file of 10 000 objects in object
// streams (written by libqpdf with generated object streams from our
// document), opened from memory and every object resolved
// (QPDF::processMemoryFile and getAllObjects, each object's type asked so
// that it is parsed).
// libqpdf 11 asks its users to choose how PointerHolder behaves.
#define POINTERHOLDER_TRANSITION 4
#include <benchmark/benchmark.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <memory>
#include <string>

#include "PDFBenchInputs.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtPDF/PDFDoc.h"
#include "ZtPDF/PDFName.h"

namespace {

constexpr int kObjects = 10000;

// Our document: a catalog whose array refers to kObjects small dictionaries,
// saved and rewritten by libqpdf with object streams.
const std::string& ObjStmFile() {
  static const std::string file = [] {
    const std::string bytes = OursItemsPDF(kObjects);
    QPDF pdf;
    pdf.processMemoryFile("ours", bytes.data(), bytes.size());
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.setObjectStreamMode(qpdf_o_generate);
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
  }();
  return file;
}

void BM_PDFDocOpenObjStmResolveAll(benchmark::State& state) {
  const std::string& file = ObjStmFile();
  int resolved = 0;
  for (auto _ : state) {
    PDFDocInterface* doc = NewPDFDoc();
    doc->Open(new ZtBuffer(file.data(), static_cast<unsigned long>(file.size())), true, false, false);
    resolved = 0;
    for (int n = 1; n < doc->GetObjectCount(); ++n) {
      if (doc->Resolve(n).GetType() != kPDFNull) ++resolved;
    }
    doc->Delete();
  }
  state.counters["objects"] = resolved;
}
BENCHMARK(BM_PDFDocOpenObjStmResolveAll)->Unit(benchmark::kMillisecond);

void BM_QpdfProcessObjStmGetAllObjects(benchmark::State& state) {
  const std::string& file = ObjStmFile();
  int resolved = 0;
  for (auto _ : state) {
    QPDF pdf;
    pdf.processMemoryFile("bench", file.data(), file.size());
    resolved = 0;
    for (QPDFObjectHandle& object : pdf.getAllObjects()) {
      if (!object.isNull()) ++resolved;
    }
  }
  state.counters["objects"] = resolved;
}
BENCHMARK(BM_QpdfProcessObjStmGetAllObjects)->Unit(benchmark::kMillisecond);

}  // namespace
