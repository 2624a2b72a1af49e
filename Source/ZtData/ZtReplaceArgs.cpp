#include "ZtCore/ZtStringTools.h"

#include <string>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "ZtData/ZtDataBase.h"

namespace {

// Nesting of replacements inside replacements, and replacements in all: far
// beyond what texts and string tables use, small enough that a value that
// refers to itself fails quickly.
constexpr size_t kMaxNesting = 64;
constexpr long kMaxExpansions = 100000;

bool IsNameDelimiter(unsigned char c) {
  static const bool* table = [] {
    static bool t[256] = {};
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(" \t\n\r.,#+-*/()[]{}\\!\"$%&=?<>_");
         *p; ++p)
      t[*p] = true;
    t[0xa7] = true;
    return t;
  }();
  return table[c];
}

}  // namespace

// The text still to scan is kept reversed, so that putting a replacement in
// front of it costs only the replacement's length. Each replacement opens a
// region that ends when the scan has passed it; the open regions give the
// nesting depth.
ZtString ZtStringTools::ReplaceArgs(const ZtString& text, const ZtDataBase& values, bool strict) {
  const char* bytes = text.c_str();
  std::string rest(bytes, static_cast<size_t>(text.length()));
  rest.assign(rest.rbegin(), rest.rend());
  std::string out;
  out.reserve(rest.size());
  std::vector<size_t> regionEnds;
  long expansions = 0;

  while (!rest.empty()) {
    const char c = rest.back();
    rest.pop_back();
    if (c != '$') {
      out += c;
      continue;
    }
    size_t k = rest.size();
    while (k > 0 && IsNameDelimiter(static_cast<unsigned char>(rest[k - 1]))) --k;
    const size_t nameEnd = k;
    while (k > 0 && !IsNameDelimiter(static_cast<unsigned char>(rest[k - 1]))) --k;
    std::string name(rest, k, nameEnd - k);
    name.assign(name.rbegin(), name.rend());
    const ZtString key(name.data(), static_cast<long>(name.size()), false);

    if (!values.Exists(key)) {
      if (strict) ZT_THROW_MSG(ZtErr::NotFound, ("$" + name).c_str());
      // The text stays as it stands; the scan goes on after the '$'.
      out += '$';
      continue;
    }
    while (!regionEnds.empty() && regionEnds.back() >= k) regionEnds.pop_back();
    if (regionEnds.size() >= kMaxNesting || ++expansions > kMaxExpansions)
      ZT_THROW_MSG(ZtErr::FormatErr, ("ReplaceArgs: expansion without end at $" + name).c_str());
    const ZtString value = values.GetString(key, ZtString());
    rest.resize(k);
    regionEnds.push_back(k);
    const char* v = value.c_str();
    for (long i = value.length(); i > 0; --i) rest += v[i - 1];
  }
  return ZtString(out.data(), static_cast<long>(out.size()), false);
}

// Each value is stored back into its own entry, also when keys repeat or
// hold "/".
void ZtStringTools::ReplaceArgs(ZtDataBase& target, const ZtDataBase& values, bool strict) {
  const int count = target.GetCount();
  for (int i = 0; i < count; ++i)
    target.SetIndexedValue(i, ReplaceArgs(target.GetIndexedValue(i), values, strict));
}
