// The PDF file writer and the tolerant reader beside libqpdf: a 50-page
// document with 10 MB of Flate streams saved into memory (QPDFWriter to
// memory), and a 50 MB QDF file read whole (QPDF::processFile with every
// object resolved).
// libqpdf 11 asks its users to choose how PointerHolder behaves.
#define POINTERHOLDER_TRANSITION 4
#include <benchmark/benchmark.h>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ZtIO/ZtBuffer.h"
#include "ZtPDF/PDFDoc.h"
#include "ZtPDF/PDFName.h"
#include "ZtPDF/PDFTools.h"

namespace {

// Both documents take their page count from here, and the per-page sizes divide by it, so changing
// it keeps the total volume nearly the same.
constexpr int kPages = 50;

// A page's content: drawing operators with changing numbers, as a report
// page holds, bytes long.
std::string PageContent(int page, size_t bytes) {
  // The loop stops once the length is reached, so the last line can overshoot. A line is at most
  // 19 bytes, as in "599 799 96 12 re f" with its newline, and the 64 spare bytes absorb that
  // without a reallocation.
  std::string content;
  content.reserve(bytes + 64);
  for (int i = 0; content.size() < bytes; ++i) {
    // Only the first number depends on the page, which is enough to make the pages differ: i = 1
    // gives "39 11 1" on page 2 and "40 11 1" on page 3.
    content += std::to_string((i * 37 + page) % 600) + " " + std::to_string((i * 11) % 800) + " " +
               std::to_string(i % 97) + " 12 re f\n";
  }
  // The cut may fall inside an operator. That does no harm here, since the content is stored and
  // compressed but never drawn.
  content.resize(bytes);
  return content;
}

// Our document: catalog, page tree, pages with one content stream each
// (Flate when flate is set, held plain until saved).
PDFDocInterface* OurDocument(size_t pageBytes, bool flate) {
  // The caller owns the result and ends it with Delete().
  PDFDocInterface* doc = NewPDFDoc();
  const PDFObj catalog = doc->NewDict(true, 2);
  doc->SetRoot(catalog);
  // The page tree node has to exist before the loop, because each page names it as its Parent.
  const PDFObj pages = doc->NewDict(true, 4);
  catalog.DictPut(gNames[PDFN::Type], doc->NewName(false, gNames[PDFN::Catalog], true), true);
  catalog.DictPut(gNames[PDFN::Pages], pages, true);
  pages.DictPut(gNames[PDFN::Type], doc->NewName(false, gNames[PDFN::Pages], true), true);
  pages.DictPut(gNames[PDFN::MediaBox], doc->Text2Object("[0 0 612 792]"), true);
  PDFObj kids = doc->NewArray(false, kPages);
  for (int i = 0; i < kPages; ++i) {
    const PDFObj page = doc->NewDict(true, 3);
    page.DictPut(gNames[PDFN::Type], doc->NewName(false, gNames[PDFN::Page], true), true);
    page.DictPut(gNames[PDFN::Parent], pages, true);
    const std::string content = PageContent(i, pageBytes);
    page.DictPut(gNames[PDFN::Contents],
                 PDFTools::NewStreamFromMemory(doc, content.data(), static_cast<int>(content.size()), flate),
                 true);
    kids.ArrayAppend(page);
  }
  pages.DictPut(gNames[PDFN::Kids], kids, true);
  pages.DictPut(gNames[PDFN::Count], doc->NewInteger(false, kPages), true);
  return doc;
}

// The same document in libqpdf: plain stream data, compressed by the writer.
std::unique_ptr<QPDF> QpdfDocument(size_t pageBytes) {
  auto pdf = std::make_unique<QPDF>();
  // This gives the QPDF object its catalog and empty page tree, which makeIndirectObject and
  // addPage build on.
  pdf->emptyPDF();
  QPDFPageDocumentHelper pages(*pdf);
  for (int i = 0; i < kPages; ++i) {
    QPDFObjectHandle page = pdf->makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] /Resources << >> >>"));
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(pdf.get(), PageContent(i, pageBytes)));
    // false appends the page at the end, so the pages keep the order of i.
    pages.addPage(page, false);
  }
  return pdf;
}

// The division rounds down: 10485760 / 50 gives 209715 bytes a page, 10485750 in all.
constexpr size_t kSaveBytes = 10u * 1024 * 1024 / kPages;

void BM_PDFSave50PagesFlate(benchmark::State& state) {
  // Built once outside the timed loop, so an iteration measures the save with its compression and
  // the growth of a fresh buffer.
  PDFDocInterface* doc = OurDocument(kSaveBytes, true);
  size_t written = 0;
  for (auto _ : state) {
    ZtBuffer out;
    out.Open(kZtWriteAccess);
    doc->Save(&out, false, true, false);
    written = out.GetSize();
  }
  // The compressed size of the last save, to be read beside the speed, as a faster run may simply
  // compress less.
  state.counters["bytes"] = static_cast<double>(written);
  // Throughput counts the plain content and not the output, so both writers are rated on the same
  // number of bytes.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kSaveBytes) * kPages);
  doc->Delete();
}
BENCHMARK(BM_PDFSave50PagesFlate)->Unit(benchmark::kMillisecond);

void BM_QpdfWriter50PagesFlate(benchmark::State& state) {
  std::unique_ptr<QPDF> pdf = QpdfDocument(kSaveBytes);
  size_t written = 0;
  for (auto _ : state) {
    // A QPDFWriter writes one file only, hence a new one for each iteration over the shared
    // document.
    QPDFWriter writer(*pdf);
    writer.setOutputMemory();
    writer.setCompressStreams(true);
    writer.setStreamDataMode(qpdf_s_compress);
    writer.write();
    // The buffer is available only after write().
    written = writer.getBufferSharedPointer()->getSize();
  }
  state.counters["bytes"] = static_cast<double>(written);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kSaveBytes) * kPages);
}
BENCHMARK(BM_QpdfWriter50PagesFlate)->Unit(benchmark::kMillisecond);

// A QDF file of about 50 MB (written by libqpdf from our plain document),
// kept in a temporary file for both readers.
const std::string& QdfPath() {
  // The static initialiser runs on the first call alone. Both readers call this before their
  // loops, so the building is never timed.
  static const std::string path = [] {
    PDFDocInterface* doc = OurDocument(50u * 1024 * 1024 / kPages, false);
    ZtBuffer plain;
    plain.Open(kZtWriteAccess);
    doc->Save(&plain, false, false, false);
    doc->Delete();
    unsigned long size = 0;
    // processMemoryFile does not copy its input, so plain must outlive pdf; being declared
    // earlier, it is destroyed later.
    const char* bytes = plain.GetBuffer(&size);
    QPDF pdf;
    pdf.processMemoryFile("plain.pdf", bytes, size);
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    // QDF mode leaves the streams uncompressed, which keeps the file near 50 MB.
    writer.setQDFMode(true);
    writer.write();
    std::shared_ptr<Buffer> qdf = writer.getBufferSharedPointer();
    std::string file = "/tmp/zt-pdfdoc-bench-qdf.pdf";
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is handed out.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(qdf->getBuffer()), static_cast<std::streamsize>(qdf->getSize()));
    return file;
  }();
  return path;
}

std::string ReadWhole(const std::string& path) {
  // Stream buffer iterators take the bytes as they are, whereas formatted reading would skip white
  // space.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void BM_PDFReadEasyQdf50MB(benchmark::State& state) {
  const std::string path = QdfPath();
  size_t bytes = 0;
  int objects = 0;
  for (auto _ : state) {
    // Reading from disk is timed on purpose, because processFile on the other side also works from
    // the file.
    const std::string file = ReadWhole(path);
    bytes = file.size();
    auto* data = new ZtBuffer(file.data(), file.size());
    PDFDocInterface* doc = NewPDFDoc();
    doc->ReadEasy(data);
    data->Delete();
    objects = doc->GetObjectCount();
    // The loop body still runs on after this, so doc is deleted in the failing case too.
    if (doc->GetRoot().IsReference() == false) state.SkipWithError("no catalog");
    doc->Delete();
  }
  state.counters["objects"] = objects;
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_PDFReadEasyQdf50MB)->Unit(benchmark::kMillisecond);

void BM_QpdfProcessFileQdf50MB(benchmark::State& state) {
  const std::string path = QdfPath();
  size_t objects = 0;
  for (auto _ : state) {
    QPDF pdf;
    pdf.processFile(path.c_str());
    std::vector<QPDFObjectHandle> all = pdf.getAllObjects();
    // libqpdf can load objects lazily; asking for the type forces each one to be parsed, and
    // DoNotOptimize keeps the call from being dropped.
    for (QPDFObjectHandle& object : all) benchmark::DoNotOptimize(object.getTypeCode());
    objects = all.size();
  }
  state.counters["objects"] = static_cast<double>(objects);
  // The file is read here only for its size, after the timing has ended.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(ReadWhole(path).size()));
}
BENCHMARK(BM_QpdfProcessFileQdf50MB)->Unit(benchmark::kMillisecond);

}  // namespace
