#ifndef TESTS_FUZZ_IT8FORMATFUZZCHECK_H
#define TESTS_FUZZ_IT8FORMATFUZZCHECK_H

// What the IT8/CGATS fuzz target and its corpus test ask of any bytes: the
// header reader and the matrix reader (with any space, then with each space
// found) either read or raise a ZtError; a failed read leaves only complete
// rows; a set that reads is written in a form that reads back with the same
// count and type.

#include <cstddef>
#include <cstdint>
#include <string>

#include "ZtCharts/IT8FormatReader.h"
#include "ZtCharts/IT8FormatWriter.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtData/ZtDataBase.h"

namespace it8fuzz {

struct Outcome {
  int setsRead = 0;   // matrix reads that succeeded
  std::string fault;  // empty when nothing went wrong
};

// A matrix holds whole colours of its type, or nothing.
inline bool HoldsWholeColours(const ZtMatrix& m) {
  if (m.Width() == 0) return true;
  return m.GetType() != 0 && m.Height() == ZtColorType::GetDim(m.GetType());
}

// Transmission columns are named T_380 ..., which read as reflectance.
inline bool SameTypeAfterRewrite(unsigned long written, unsigned long read) {
  return written == read || (written == ZtSpace::Transmission && read == ZtSpace::Remission);
}

inline void CheckRewrite(const ZtMatrix& m, const ZtDataBase& info, Outcome& outcome) {
  if (m.Width() == 0) return;
  ZtString text;
  try {
    IT8FormatMatrixWriter writer(m, ZtMatrix(), ZtMatrix(), &info, 5);
    text = writer.Write2String();
  } catch (const ZtError& error) {
    outcome.fault = std::string("a set that reads is not written: ") + error.what();
    return;
  }
  ZtMatrix back;
  try {
    IT8Format2MatrixReader reader(back, 0, nullptr);
    reader.ReadFromString(text);
  } catch (const ZtError& error) {
    outcome.fault = std::string("what we write does not read: ") + error.what();
    return;
  }
  if (back.Width() != m.Width() || !SameTypeAfterRewrite(m.GetType(), back.GetType())) {
    outcome.fault = "what we write reads back with another count or type";
  }
}

inline bool ReadSet(const ZtString& text, unsigned long space, Outcome& outcome, bool rewrite) {
  ZtMatrix m;
  ZtDataBase info;
  try {
    IT8Format2MatrixReader reader(m, space, &info);
    reader.ReadFromString(text);
  } catch (const ZtError&) {
    if (!HoldsWholeColours(m)) outcome.fault = "a failed read leaves a part of a colour";
    return false;
  }
  if (!HoldsWholeColours(m)) outcome.fault = "a read leaves a part of a colour";
  ++outcome.setsRead;
  if (rewrite) CheckRewrite(m, info, outcome);
  return true;
}

inline Outcome CheckIT8Bytes(const uint8_t* data, size_t size) {
  Outcome outcome;
  const ZtString text(data, static_cast<long>(size), false);
  ZtArray<unsigned long> found;
  try {
    ZtDataBase info;
    IT8FormatInfoReader header(&info);
    header.ReadFromString(text);
    found = header.GetFoundTypes();
  } catch (const ZtError&) {
  }
  ReadSet(text, 0, outcome, true);
  for (int i = 0; i < found.GetCount() && outcome.fault.empty(); ++i) ReadSet(text, found[i], outcome, false);
  for (unsigned long space = ZtSpace::CIESpace; space <= ZtSpace::OtherSpace && outcome.fault.empty();
       ++space) {
    ReadSet(text, space, outcome, false);
  }
  return outcome;
}

}  // namespace it8fuzz

#endif
