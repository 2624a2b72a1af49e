#ifndef TESTS_FUZZ_ZTPDFCHAINFUZZCHECK_H
#define TESTS_FUZZ_ZTPDFCHAINFUZZCHECK_H

// What the PDF filter-chain fuzz target and its corpus test ask of any
// bytes: a header describes a Filter entry (a name or an array of up to
// three names, abbreviations and unknown names among them) and its
// DecodeParms; the chain is built the way stream values build it (the
// names through the dictionary lookup that expands abbreviations) and the
// rest of the bytes is decoded through it. Building either fails with a
// ZtError or gives a chain that delivers bytes or raises a ZtError; nothing
// crashes, hangs, throws anything else or leaves a PDF value or stream
// behind.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtPDF/PDFComplexObject.h"
#include "ZtPDF/PDFName.h"
#include "ZtPDF/PDFTools.h"
#include "fuzz/ZtPDFFilterFuzzCheck.h"

namespace ztpdfchainfuzz {

// The filter names a header byte picks; DCT and JPEG 2000 have a fuzz
// target of their own and are left out.
constexpr PDFN::Id kFilters[] = {PDFN::ASCIIHexDecode,  PDFN::AHx, PDFN::ASCII85Decode,  PDFN::A85,
                                 PDFN::FlateDecode,     PDFN::Fl,  PDFN::LZWDecode,      PDFN::LZW,
                                 PDFN::RunLengthDecode, PDFN::RL,  PDFN::CCITTFaxDecode, PDFN::Crypt};

// A parameter dictionary from four header bytes: which entries it has and
// their values (Predictor, Colors, Columns, BitsPerComponent, EarlyChange),
// some of them reals or names instead of integers.
inline PDFObj Parameters(const uint8_t* p) {
  if (p[0] % 4 == 0) return PDFObj::Null;
  PDFObj dict = PDFObj::NewDict(4);
  if (p[0] & 4) dict.DictPut(gNames[PDFN::Predictor], PDFObj::NewInteger(p[1] % 17), true);
  if (p[0] & 8) dict.DictPut(gNames[PDFN::Colors], PDFObj::NewInteger(p[2] % 6), true);
  if (p[0] & 16) dict.DictPut(gNames[PDFN::Columns], PDFObj::NewInteger(p[3] % 80), true);
  if (p[0] & 32) dict.DictPut(gNames[PDFN::BitsPerComponent], PDFObj::NewInteger(1 << (p[1] >> 5)), true);
  if (p[0] & 64) dict.DictPut(gNames[PDFN::EarlyChange], PDFObj::NewInteger(p[2] >> 7), true);
  if (p[0] & 128) dict.DictPut(gNames[PDFN::Predictor], PDFObj::NewFloat(12.0f), true);
  return dict;
}

// Header: byte 0 the shape (a name, or an array of 1 to 3; parameters as
// one dictionary, an array or none; inline data), then per filter one name
// byte and four parameter bytes.
constexpr size_t kHeaderSize = 1 + 3 * 5;

inline void DecodeThroughChain(const uint8_t* data, size_t size) {
  const uint8_t shape = data[0];
  const int count = shape % 3 + 1;
  const bool asName = (shape & 4) && count == 1;
  const int parmsForm = (shape >> 3) % 3;  // 0 none, 1 array, 2 the first filter's dictionary alone
  const bool inlineData = (shape & 32) != 0;
  PDFObj stream = PDFObj::NewDict(2);  // the stream dictionary that holds both entries
  PDFObj filters = asName ? PDFObj::NewName(gNames[kFilters[data[1] % std::size(kFilters)]], true)
                          : PDFObj::NewArray(count);
  PDFObj parms = parmsForm == 1 ? PDFObj::NewArray(count) : PDFObj::Null;
  for (int i = 0; i < count && !asName; ++i) {
    filters.ArrayAppend(PDFObj::NewName(gNames[kFilters[data[1 + 5 * i] % std::size(kFilters)]], true));
    if (parmsForm == 1) parms.ArrayAppend(Parameters(data + 2 + 5 * i));
  }
  if (parmsForm == 2) parms = Parameters(data + 2);
  stream.DictPut(gNames[PDFN::Filter], filters, true);
  stream.DictPut(gNames[PDFN::DecodeParms], parms, true);
  auto* source = new ZtBuffer(data + kHeaderSize, static_cast<unsigned long>(size - kHeaderSize));
  ZtStream* top = nullptr;
  try {
    top = PDFTools::BuildDecodingStream(source, PDFTools::DictGetInline(stream, gNames[PDFN::Filter], false),
                                        stream.DictGet(gNames[PDFN::DecodeParms]), inlineData);
  } catch (...) {
    // A chain that could not be built leaves the source with its caller.
    source->Delete();
    stream.Destroy(true);
    throw;
  }
  try {
    // Every chain built here has a filter on top.
    ztpdffilterfuzz::ReadAll(*ZtCastTo<ZtFilter>(top));
  } catch (...) {
    top->Delete();
    stream.Destroy(true);
    throw;
  }
  top->Delete();
  stream.Destroy(true);
}

// The fault found for data, or "" when there is none.
inline std::string CheckChainBytes(const uint8_t* data, size_t size) {
  if (size < kHeaderSize) return "";
  const int liveBefore = PDFComplexObject::gCount.load();
  try {
    DecodeThroughChain(data, size);
  } catch (const ZtError&) {
  } catch (...) {
    return "an exception other than ZtError";
  }
  if (PDFComplexObject::gCount.load() != liveBefore) return "PDF values left alive";
  return "";
}

}  // namespace ztpdfchainfuzz

#endif
