// PDF values beside libqpdf's object handles, and name interning beside
// std::unordered_set<std::string>.
// libqpdf 11 asks its users to choose how PointerHolder behaves.
#define POINTERHOLDER_TRANSITION 4
#include <benchmark/benchmark.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <string>
#include <unordered_set>
#include <vector>

#include "ZtPDF/PDFDoc.h"
#include "ZtPDF/PDFName.h"

namespace {

// Runs three workloads, each written once for the Zt library and once for a peer: interning names,
// filling and reading a Kids array, and filling and reading a resource dictionary. Both sides of a
// pair take their sizes from these constants and check their result inside the loop, so a run that
// loses entries is reported as an error instead of a good time. The documents and tables are made
// and torn down in every iteration, and that cost is part of the figures. The texts are built
// once, before the loops that use them.
constexpr int kNames = 100000;
constexpr int kKids = 10000;
constexpr int kResources = 10000;

// Names that share a long first part, as generated resource names do.
const std::vector<std::string>& PrefixedNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> texts;
    texts.reserve(kNames);
    // All names share their first 20 characters and differ in the digits after them, so comparing
    // two of them has to pass the whole common part first.
    for (int i = 0; i < kNames; ++i) texts.push_back("ZtResourceFontSubset" + std::to_string(i));
    return texts;
  }();
  return names;
}

// --- Interning: every name once, then every name again -----------------------

void BM_PDFInternPrefixedNames(benchmark::State& state) {
  const std::vector<std::string>& names = PrefixedNames();
  for (auto _ : state) {
    // The first pass adds the names and the second finds them again, so one iteration covers both
    // the miss and the hit.
    for (const std::string& name : names) benchmark::DoNotOptimize(PDFString2Name(name.c_str(), false));
    for (const std::string& name : names) benchmark::DoNotOptimize(PDFString2Name(name.c_str(), false));
    // A lower bound, because the table is shared by the process and may hold other names too. The
    // set in the peer benchmark starts empty and can be checked for the exact count.
    if (PDFStringCount() < kNames) state.SkipWithError("names missing");
    // Without this the next iteration would find every name already present, and its first pass
    // would no longer measure adding.
    PDFClearNameList();
  }
  // Each name is passed in twice, so one iteration counts as 200000 items.
  state.SetItemsProcessed(state.iterations() * 2 * kNames);
}
BENCHMARK(BM_PDFInternPrefixedNames)->Unit(benchmark::kMillisecond);

void BM_UnorderedSetInternPrefixedNames(benchmark::State& state) {
  const std::vector<std::string>& names = PrefixedNames();
  for (auto _ : state) {
    std::unordered_set<std::string> table;
    // For a name already present, insert returns the existing element, so both passes yield the
    // same pointer, as interning should.
    for (const std::string& name : names) benchmark::DoNotOptimize(table.insert(name).first->c_str());
    for (const std::string& name : names) benchmark::DoNotOptimize(table.insert(name).first->c_str());
    if (table.size() != kNames) state.SkipWithError("names missing");
  }
  state.SetItemsProcessed(state.iterations() * 2 * kNames);
}
BENCHMARK(BM_UnorderedSetInternPrefixedNames)->Unit(benchmark::kMillisecond);

// --- A Kids array of indirect page dictionaries: build, then read back ------

void BM_PDFKidsArray(benchmark::State& state) {
  // The three names are fetched by index before the loop, so no text is looked up while the array
  // is built or read.
  char* type = gNames[PDFN::Type];
  char* page = gNames[PDFN::Page];
  char* kidsKey = gNames[PDFN::Kids];
  for (auto _ : state) {
    PDFDocInterface* doc = NewPDFDoc();
    const PDFObj pages = doc->NewDict(true, 0);
    const PDFObj kids = doc->NewArray(false, 0);
    pages.DictPut(kidsKey, kids, true);
    for (int i = 0; i < kKids; ++i) {
      const PDFObj kid = doc->NewDict(true, 0);
      kid.DictPut(type, doc->NewName(false, page, true), true);
      kids.ArrayAppend(kid);
    }
    int found = 0;
    // Fetches the array again through its parent, so the read-back also covers the dictionary
    // lookup.
    const PDFObj list = pages.DictGet(kidsKey);
    for (int i = 0; i < list.ArrayGetLength(); ++i)
      found += list.ArrayGet(i).DictGet(type).IsName(page) ? 1 : 0;
    if (found != kKids) state.SkipWithError("kids missing");
    doc->Delete();
  }
  state.SetItemsProcessed(state.iterations() * kKids);
}
BENCHMARK(BM_PDFKidsArray)->Unit(benchmark::kMillisecond);

void BM_QpdfKidsArray(benchmark::State& state) {
  for (auto _ : state) {
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle pages = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    pages.replaceKey("/Kids", QPDFObjectHandle::newArray());
    // The handle refers to the array stored in pages, so the kids appended through it show up when
    // the list is read back below.
    QPDFObjectHandle kids = pages.getKey("/Kids");
    for (int i = 0; i < kKids; ++i) {
      QPDFObjectHandle kid = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
      kid.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
      kids.appendItem(kid);
    }
    int found = 0;
    QPDFObjectHandle list = pages.getKey("/Kids");
    for (int i = 0; i < list.getArrayNItems(); ++i) {
      found += list.getArrayItem(i).getKey("/Type").isNameAndEquals("/Page") ? 1 : 0;
    }
    if (found != kKids) state.SkipWithError("kids missing");
  }
  state.SetItemsProcessed(state.iterations() * kKids);
}
BENCHMARK(BM_QpdfKidsArray)->Unit(benchmark::kMillisecond);

// --- A resource dictionary of 10 000 keys: build, then look every key up ----

const std::vector<std::string>& ResourceKeys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> texts;
    for (int i = 0; i < kResources; ++i) texts.push_back("F" + std::to_string(i));
    return texts;
  }();
  return keys;
}

void BM_PDFResourceDict(benchmark::State& state) {
  const std::vector<std::string>& keys = ResourceKeys();
  for (auto _ : state) {
    PDFDocInterface* doc = NewPDFDoc();
    const PDFObj fonts = doc->NewDict(true, 0);
    for (int i = 0; i < kResources; ++i) {
      // The name is interned here and again for the lookup below, so the time includes turning
      // text into a key on both passes.
      fonts.DictPut(PDFString2Name(keys[i].c_str(), false), doc->NewInteger(false, i), true);
    }
    long sum = 0;
    for (int i = 0; i < kResources; ++i)
      sum += fonts.DictGet(PDFString2Name(keys[i].c_str(), false)).GetInt();
    // Key i holds the value i, so the sum must be 10000 * 9999 / 2 = 49995000. The cast comes
    // before the multiplication because an int product would overflow from 46342 keys on.
    if (sum != static_cast<long>(kResources) * (kResources - 1) / 2) state.SkipWithError("keys missing");
    doc->Delete();
  }
  state.SetItemsProcessed(state.iterations() * kResources);
}
BENCHMARK(BM_PDFResourceDict)->Unit(benchmark::kMillisecond);

void BM_QpdfResourceDict(benchmark::State& state) {
  std::vector<std::string> keys;
  // libqpdf writes names with their slash; adding it here keeps the string building out of the
  // timed loop.
  for (const std::string& key : ResourceKeys()) keys.push_back("/" + key);
  for (auto _ : state) {
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle fonts = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    for (int i = 0; i < kResources; ++i) fonts.replaceKey(keys[i], QPDFObjectHandle::newInteger(i));
    long sum = 0;
    for (int i = 0; i < kResources; ++i) sum += fonts.getKey(keys[i]).getIntValueAsInt();
    if (sum != static_cast<long>(kResources) * (kResources - 1) / 2) state.SkipWithError("keys missing");
  }
  state.SetItemsProcessed(state.iterations() * kResources);
}
BENCHMARK(BM_QpdfResourceDict)->Unit(benchmark::kMillisecond);

}  // namespace
