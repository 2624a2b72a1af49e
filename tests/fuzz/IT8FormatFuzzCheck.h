#ifndef TESTS_FUZZ_IT8FORMATFUZZCHECK_H
#define TESTS_FUZZ_IT8FORMATFUZZCHECK_H

// What the IT8/CGATS fuzz target and its corpus test ask of any bytes: the
// header reader and the matrix reader (with any space, then with each space
// found) either read or raise a ZtError; a failed read leaves only complete
// rows; a set that reads is written in a form that reads back with the same
// count, type and values (to the decimals written), the same header keys and
// values and the same sample texts.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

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

inline std::string Bytes(const ZtString& s) {
  return std::string(s.c_str(), static_cast<size_t>(s.length()));
}

inline bool IgnoringCase(const ZtString& name, const char* word) {
  return name.cmpIgnoreCase(word) == 0;
}

// Header entries by key path (keys joined by "/", which no key holds); an
// entry that only holds nested ones is no entry of its own. Depth first
// without recursion: a key with many "/" nests thousands of levels deep.
using Entries = std::map<std::string, std::string>;

inline void Flatten(const ZtDataBase& base, const std::string& prefix, Entries& out) {
  struct Level {
    const ZtDataBase* base;
    int next;
    size_t pathLength;
  };
  std::string path = prefix;
  std::vector<Level> levels{{&base, 0, path.size()}};
  while (!levels.empty()) {
    Level& level = levels.back();
    if (level.next >= level.base->GetCount()) {
      levels.pop_back();
      continue;
    }
    const int i = level.next++;
    path.resize(level.pathLength);
    if (levels.size() > 1 || !prefix.empty()) path += '/';
    path += Bytes(level.base->GetIndexedName(i));
    const ZtDataBase* sub = level.base->GetIndexedDB(i);
    const std::string value = Bytes(level.base->GetIndexedValue(i));
    if (!value.empty() || !sub || sub->GetCount() == 0) out[path] = value;
    if (sub) levels.push_back({sub, 0, path.size()});
  }
}

// Top-level keys the writer makes from the data itself or leaves out.
inline bool IsDataKey(const ZtString& name) {
  if (name.isEmpty() || name[0L] == '.') return true;
  for (const char* key : {"CGATS.17", "IS12642", "SAMPLE_ID", "SAMPLE_NAME", "SAMPLE_LOC", "NUMBER_OF_FIELDS",
                          "NUMBER_OF_SETS"}) {
    if (IgnoringCase(name, key)) return true;
  }
  return false;
}

// What the header of the rewritten text must hold: every entry read, except
// the keys that describe the data; the keywords without the empty ones,
// counted again from 0; a row length as the whole number it starts with.
inline Entries ExpectedHeader(const ZtDataBase& read) {
  Entries out;
  for (int i = 0; i < read.GetCount(); ++i) {
    const ZtString name = read.GetIndexedName(i);
    const std::string value = Bytes(read.GetIndexedValue(i));
    const ZtDataBase* sub = read.GetIndexedDB(i);
    if (IsDataKey(name)) continue;
    if (name == "KEYWORD") {
      int n = 0;
      for (int k = 0; sub && k < sub->GetCount(); ++k) {
        const std::string keyword = Bytes(sub->GetIndexedValue(k));
        if (!keyword.empty()) out["KEYWORD/" + std::to_string(n++)] = keyword;
      }
      if (!value.empty()) out["KEYWORD"] = value;
      continue;
    }
    const long rowLength = read.GetIndexedValue(i).atol();
    if (IgnoringCase(name, "LGOROWLENGTH") && rowLength != 0) {
      out["LGOROWLENGTH"] = std::to_string(rowLength);
    } else if (!value.empty() || !sub || sub->GetCount() == 0) {
      out[Bytes(name)] = value;
    }
    if (sub) Flatten(*sub, Bytes(name), out);
  }
  return out;
}

// The header read back, without what the writer adds of its own.
inline Entries RewrittenHeader(const ZtDataBase& back, const ZtDataBase& read) {
  Entries out;
  Flatten(back, "", out);
  for (auto it = out.begin(); it != out.end();) {
    const std::string first = it->first.substr(0, it->first.find('/'));
    const ZtString top(first.data(), static_cast<long>(first.size()), false);
    const bool added =
        (top == "ORIGINATOR" || top == "FILE_DESCRIPTOR" || top == "CREATED") && !read.Exists(top);
    it = added || IsDataKey(top) ? out.erase(it) : std::next(it);
  }
  return out;
}

// The sample texts come back where the writer writes their column: an empty
// one as the set's number.
inline bool SameSampleTexts(const ZtDataBase& read, const ZtDataBase& back, long count) {
  for (const char* column : {"SAMPLE_ID", "SAMPLE_NAME", "SAMPLE_LOC"}) {
    const ZtDataBase* texts = read.GetDB(column);
    if (!texts || texts->GetCount() != count) continue;
    for (long i = 0; i < count; ++i) {
      const std::string key = std::string(column) + "/" + std::to_string(i);
      std::string expected = Bytes(read.GetString(key.c_str(), ZtString()));
      if (expected.empty()) expected = std::to_string(i);
      if (Bytes(back.GetString(key.c_str(), ZtString())) != expected) return false;
    }
  }
  return true;
}

// Values are written with five decimals (three for spaces other than the
// normalised, Yxy, Yuv, XYZN and spectral ones); half a unit of the last.
inline bool SameValues(const ZtMatrix& written, const ZtMatrix& back) {
  const unsigned long t = written.GetType();
  bool fine = t == ZtSpace::XYZN || t == ZtSpace::Yuv || t == ZtSpace::Yxy || t == ZtSpace::Remission ||
              t == ZtSpace::Transmission;
  for (int n = 1; n <= 15; ++n) fine = fine || t == ZtSpace::Norm(n);
  const double step = fine ? 1e-5 : 1e-3;
  for (int c = 0; c < written.Width(); ++c) {
    for (int r = 0; r < written.Height(); ++r) {
      const double a = written.Value(r, c);
      const double b = back.Value(r, c);
      if (std::isnan(a) || std::isnan(b)) {
        if (std::isnan(a) != std::isnan(b)) return false;
      } else if (a != b && !(std::abs(a - b) <= 0.5 * step + 1e-12 * std::abs(a))) {
        return false;
      }
    }
  }
  return true;
}

// A value read from Latin-1 grows as UTF-8; in quotes it may no longer fit
// in what the reader takes (a token or the rest of a line below 9999
// characters, a TAB included after a quoted key). The writer refuses it.
inline bool HoldsTooLongAValue(const ZtDataBase& info) {
  Entries all;
  Flatten(info, "", all);
  for (const auto& [path, value] : all) {
    size_t quoted = value.size() + 2;
    for (char c : value) quoted += c == '"' || c == '\\' ? 1 : 0;
    if (quoted + 1 >= static_cast<size_t>(IT8FormatReader::kMaxTokenLength)) return true;
  }
  return false;
}

inline void CheckRewrite(const ZtMatrix& m, const ZtDataBase& info, Outcome& outcome) {
  if (m.Width() == 0) return;
  ZtString text;
  try {
    IT8FormatMatrixWriter writer(m, ZtMatrix(), ZtMatrix(), &info, 5);
    text = writer.Write2String();
  } catch (const ZtError& error) {
    if (error.GetErr() == ZtErr::BufferTooSmall && HoldsTooLongAValue(info)) return;
    outcome.fault = std::string("a set that reads is not written: ") + error.what();
    return;
  }
  ZtMatrix back;
  ZtDataBase backInfo;
  try {
    IT8Format2MatrixReader reader(back, 0, &backInfo);
    reader.ReadFromString(text);
  } catch (const ZtError& error) {
    outcome.fault = std::string("what we write does not read: ") + error.what();
    return;
  }
  if (back.Width() != m.Width() || !SameTypeAfterRewrite(m.GetType(), back.GetType())) {
    outcome.fault = "what we write reads back with another count or type";
  } else if (!SameValues(m, back)) {
    outcome.fault = "what we write reads back with other values";
  } else if (ExpectedHeader(info) != RewrittenHeader(backInfo, info)) {
    outcome.fault = "what we write reads back with other header keys or values";
  } else if (!SameSampleTexts(info, backInfo, m.Width())) {
    outcome.fault = "what we write reads back with other sample texts";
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
