// Searching, editing and word reading of ZtString.
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "ZtCore/ZtArray.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "ZtCore/ZtStringTools.h"

namespace {

// Whether needle's n bytes occur at hay, compared as strncmp does: up to n
// bytes or up to a NUL that both sides share.
bool MatchesAt(const char* hay, const char* needle, long n, bool ignoreCase) {
  // A NUL shared by both sides ends the comparison early with a match, so bytes behind a NUL in
  // needle play no part here.
  if (!ignoreCase) return std::strncmp(hay, needle, static_cast<size_t>(n)) == 0;
  return Ztstrincmp(hay, needle, static_cast<int>(std::min<long>(n, INT_MAX))) == 0;
}

// The first position from first on (up to len - n) where strncmp(hay + p,
// pat, n) is 0. strncmp compares up to pat's first NUL and that NUL itself,
// so that is the same as comparing the first min(n, strnlen(pat, n) + 1)
// bytes; memchr finds the candidates, so a long text costs one comparison
// per candidate instead of one strncmp call per position (slow on texts of
// many kilobytes, and very slow under sanitizers).
long FindBytes(const char* hay, long len, const char* pat, long n, long first) {
  // For "ab" with n 2 this is min(2, 3) = 2. For the three bytes a, NUL, b it is min(3, 2) = 2, so
  // the b is not compared.
  const long compared = std::min(n, static_cast<long>(strnlen(pat, static_cast<size_t>(n))) + 1);
  // Negative when pat is longer than hay, and then the loop does not run. A hit at or before last
  // leaves n bytes of hay to compare, so memcmp stays inside the text.
  const long last = len - n;
  for (long p = first; p <= last; ++p) {
    const void* hit = std::memchr(hay + p, pat[0], static_cast<size_t>(last - p + 1));
    if (!hit) return -1;
    // Jumps straight to the candidate; if it fails, the loop's ++p resumes one byte behind it, so
    // overlapping candidates are still tried. The callers must not pass an empty pat, as pat[0]
    // drives the search.
    p = static_cast<const char*>(hit) - hay;
    if (std::memcmp(hay + p, pat, static_cast<size_t>(compared)) == 0) return p;
  }
  return -1;
}

bool IsDefaultSeparator(char c) {
  return c == '\0' || c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

// Searches by length instead of up to a NUL, so a NUL is in the set only if it lies within the
// set's length. An empty set contains nothing.
bool InSet(char c, const ZtString& set) {
  return std::memchr(set.c_str(), c, static_cast<size_t>(set.length())) != nullptr;
}

// Only negative positions raise an error. A position past the end is left to the callers, which
// answer it with -1 or an empty string.
void CheckStart(long pos) {
  if (pos < 0) ZT_THROW(ZtErr::IndexError);
}

// Fills an array in one resize: arrays keep no spare room, so adding element
// by element would copy the array each time.
void StoreAll(ZtArray<ZtString>& array, const std::vector<ZtString>& items) {
  // The callers gather their items in a vector first, so the source text is no longer being read
  // when the old elements go.
  array.Clear();
  array.ReSize(static_cast<int>(items.size()));
  for (size_t k = 0; k < items.size(); ++k) array[static_cast<int>(k)] = items[k];
}

}  // namespace

// --- Searching -------------------------------------------------------------------

long ZtString::find(const ZtString& needle, long first, bool ignoreCase) const {
  CheckStart(first);
  const long len = length();
  const long n = needle.length();
  // An empty needle is found at first itself, the end included: in "abc" a start of 3 gives 3, a
  // start of 4 gives -1.
  if (n == 0) return first <= len ? first : -1;
  const char* hay = c_str();
  const char* pat = needle.c_str();
  if (!ignoreCase) return FindBytes(hay, len, pat, n, first);
  for (long p = first; p <= len - n; ++p) {
    if (MatchesAt(hay + p, pat, n, true)) return p;
  }
  return -1;
}

long ZtString::findreverse(const ZtString& needle, bool ignoreCase) const {
  const long len = length();
  const long n = needle.length();
  // An empty needle is found at the very end, the mirror of find.
  if (n == 0) return len;
  const char* hay = c_str();
  const char* pat = needle.c_str();
  for (long p = len - n; p >= 0; --p) {
    if (MatchesAt(hay + p, pat, n, ignoreCase)) return p;
  }
  return -1;
}

long ZtString::find(char c, long first) const {
  CheckStart(first);
  const long len = length();
  // Also keeps len - first from going negative, which would become a huge size_t in the memchr
  // call.
  if (first >= len) return -1;
  const char* hit =
      static_cast<const char*>(std::memchr(c_str() + first, c, static_cast<size_t>(len - first)));
  return hit ? hit - c_str() : -1;
}

long ZtString::findreverse(char c) const {
  const char* hit = static_cast<const char*>(memrchr(c_str(), c, static_cast<size_t>(length())));
  return hit ? hit - c_str() : -1;
}

long ZtString::containsChar(const ZtString& set) const {
  if (set.isEmpty()) return -1;
  const long len = length();
  const char* text = c_str();
  for (long p = 0; p < len; ++p) {
    if (InSet(text[p], set)) return p;
  }
  return -1;
}

bool ZtString::IsWhiteSpace(char c, const ZtString& set) const {
  // An empty set selects the default separators instead of meaning that nothing separates; the
  // word readers pass their delimiters through here.
  return set.isEmpty() ? IsDefaultSeparator(c) : InSet(c, set);
}

// --- Cutting and replacing ---------------------------------------------------------

ZtString ZtString::substr(long pos, long n) const {
  if (n < -1) ZT_THROW(ZtErr::ArgErr);
  // A negative pos moves to the start without shortening n: substr(-2, 3) of "abcdef" is "abc".
  if (pos < 0) pos = 0;
  const long len = length();
  const bool binary = mData && mData->binary;
  // Yields an empty block of the same kind, so a binary source gives a binary result even when
  // nothing is cut out.
  if (pos >= len || n == 0) return ZtString(NewStringData(nullptr, 0, binary));
  // Compares with len - pos, as pos + n could overflow for a large n. For "abcdef", pos 4 and n 9
  // leave n = 2.
  if (n == -1 || n > len - pos) n = len - pos;
  return ZtString(NewStringData(c_str() + pos, n, binary));
}

// One pass over the source: searching the edited text behind each inserted
// replacement finds the same matches as searching the source behind each
// replaced occurrence.
ZtString ZtString::replace(const ZtString& from, const ZtString& to, bool ignoreCase) const {
  // An empty from would match at pos again and again without moving on, and the loop below would
  // not end.
  if (from.isEmpty()) return *this;
  long match = find(from, 0, ignoreCase);
  if (match < 0) return *this;
  const long n = from.length();
  ZtString result(NewStringData(nullptr, 0, mData && mData->binary));
  long pos = 0;
  while (match >= 0) {
    result.CatStringData(c_str() + pos, match - pos);
    result.CatStringData(to.c_str(), to.length());
    // Continues behind the replaced source bytes, so matches do not overlap and the inserted text
    // is not searched: "aaa" with "aa" made "b" gives "ba".
    pos = match + n;
    match = find(from, pos, ignoreCase);
  }
  result.CatStringData(c_str() + pos, length() - pos);
  return result;
}

ZtString ZtString::replace_last(const ZtString& from, const ZtString& to, bool ignoreCase) const {
  // Without this, findreverse would report the end of the text and to would be appended.
  if (from.isEmpty()) return *this;
  long match = findreverse(from, ignoreCase);
  if (match < 0) return *this;
  ZtString result(NewStringData(nullptr, 0, mData && mData->binary));
  result.CatStringData(c_str(), match);
  result.CatStringData(to.c_str(), to.length());
  // For "a.b.c" with "." made "-", match is 3 and after is 4, so "a.b", "-" and "c" are joined to
  // "a.b-c".
  const long after = match + from.length();
  result.CatStringData(c_str() + after, length() - after);
  return result;
}

ZtString ZtString::replace(char from, char to) const {
  if (!mData) return *this;
  const long len = length();
  const bool binary = mData->binary;
  // The copy has a block of its own, so the loop can write to the bytes directly without touching
  // strings that share the source.
  ZtString result(NewStringData(c_str(), len, binary));
  char* bytes = result.mData->Bytes();
  for (long p = 0; p < len; ++p) {
    if (bytes[p] == from) bytes[p] = to;
  }
  // A NUL may now end the text earlier, so the known length no longer holds and the next reader
  // has to count again. A binary block keeps its explicit length.
  if (to == '\0' && !binary) result.mData->length = -1;
  return result;
}

ZtString ZtString::RmvFront(const ZtString& prefix, bool ignoreCase) const {
  const long n = prefix.length();
  const long len = length();
  // The length test comes first so that a prefix longer than the text is never compared. An empty
  // prefix matches and leaves the content unchanged.
  if (n > len || !MatchesAt(c_str(), prefix.c_str(), n, ignoreCase)) return *this;
  return substr(n);
}

ZtString ZtString::RmvBack(const ZtString& suffix, bool ignoreCase) const {
  const long n = suffix.length();
  const long len = length();
  if (len <= n || !MatchesAt(c_str() + len - n, suffix.c_str(), n, ignoreCase)) return *this;
  return substr(0, len - n);
}

ZtString ZtString::strip(const ZtString& set, bool front, bool back) const {
  if (set.isEmpty()) return *this;
  const char* text = c_str();
  long first = 0;
  long end = length();
  if (front) {
    while (first < end && InSet(text[first], set)) ++first;
  }
  // Stops at first, so a text made up entirely of set characters ends as an empty range and not a
  // negative one.
  if (back) {
    while (end > first && InSet(text[end - 1], set)) --end;
  }
  if (first == 0 && end == length()) return *this;
  return substr(first, end - first);
}

ZtString ZtString::CollapsedBlanks(const ZtString& blanks) const {
  const char* text = c_str();
  const long n = length();
  // Room for n bytes is enough: each blank written stands for at least one blank read, so the
  // result cannot outgrow the source.
  ZtString out(n);
  bool pending = false;
  for (long i = 0; i < n; ++i) {
    if (InSet(text[i], blanks)) {
      // A run is only remembered here and written when another character follows. Leading runs
      // find out still empty and trailing ones are never written: "  a  b " becomes "a b".
      pending = !out.isEmpty();
      continue;
    }
    if (pending) out += ' ';
    pending = false;
    out.CatStringData(text + i, 1);
  }
  return out;
}

ZtString ZtString::stripTrailingZeros() const {
  const long dot = find('.');
  // Without a dot the zeros are significant: "100" stays "100".
  if (dot < 0) return *this;
  const char* text = c_str();
  long end = length();
  while (end - 1 > dot && text[end - 1] == '0') --end;
  // Only zeros followed the dot, so the dot goes as well: "2.00" becomes "2", while "1.500" stops
  // at the 5 and becomes "1.5". For ".00" nothing would remain, hence the "0".
  if (end - 1 == dot) {
    if (dot == 0) return ZtString("0");
    --end;
  }
  return substr(0, end);
}

ZtString ZtString::Filter(const ZtString& set, bool remove) const {
  std::string kept;
  for (const char* p = c_str(); *p; ++p) {
    // With remove the characters outside the set are kept, without it those inside: "a-b" and the
    // set "-" give "ab" or "-". Reading ends at the first NUL.
    if (InSet(*p, set) != remove) kept += *p;
  }
  return ZtString(kept.c_str());
}

ZtString ZtString::adjustLineFeed(const ZtString& lineEnd) const {
  const long len = length();
  if (len == 0) return ZtString();
  const char* text = c_str();
  ZtString result(len);
  for (long p = 0; p < len; ++p) {
    char c = text[p];
    // A CR writes the line end at once, and an LF does so only when no CR stands before it, so a
    // CR LF pair counts as one break. The pair's LF and any NUL match neither branch and are
    // dropped.
    if (c == '\r' || (c == '\n' && (p == 0 || text[p - 1] != '\r'))) {
      result += lineEnd;
    } else if (c != '\n' && c != '\0') {
      result.CatStringData(&c, 1);
    }
  }
  return result;
}

ZtString ZtString::getLineFeed() const {
  const char* text = c_str();
  const long len = length();
  for (long p = 0; p < len; ++p) {
    if (text[p] == '\n') return ZtString("\n");
    // The first break found decides for the whole text, even if later ones differ; a text without
    // any falls through to "\r".
    if (text[p] == '\r') return ZtString(p + 1 < len && text[p + 1] == '\n' ? "\r\n" : "\r");
  }
  return ZtString("\r");
}

// --- Quoting -----------------------------------------------------------------------

ZtString ZtString::QuoteString() const {
  const long len = length();
  const char* text = c_str();
  std::string quoted;
  quoted.reserve(static_cast<size_t>(len) + 2);
  quoted += '"';
  for (long p = 0; p < len; ++p) {
    // Escaping the backslash as well as the quote lets UnQuoteString tell an escape from a
    // backslash of the content.
    if (text[p] == '"' || text[p] == '\\') quoted += '\\';
    quoted += text[p];
  }
  quoted += '"';
  return ZtString(quoted.data(), static_cast<long>(quoted.size()), false);
}

ZtString ZtString::UnQuoteString() const {
  const long len = length();
  const char* text = c_str();
  // The minimum of 2 keeps a lone quote from serving as both the opening and the closing one.
  if (len < 2 || text[0] != '"' || text[len - 1] != '"') return *this;
  std::string plain;
  const long close = len - 1;
  for (long p = 1; p < close; ++p) {
    if (text[p] == '\\' && p + 1 < close && (text[p + 1] == '"' || text[p + 1] == '\\')) ++p;
    plain += text[p];
  }
  return ZtString(plain.data(), static_cast<long>(plain.size()), false);
}

// --- Words ---------------------------------------------------------------------------

ZtString ZtString::ReadString(long& pos, bool quotes, const ZtString& delimiters) const {
  CheckStart(pos);
  const long len = length();
  const char* text = c_str();
  while (pos < len && IsWhiteSpace(text[pos], delimiters)) ++pos;
  // An empty result means that no word is left, since a word found below has at least one byte.
  // The loops of the other word methods end on this.
  if (pos >= len) return ZtString();
  // Steps over the first character now, so that an opening quote is not read as the closing one.
  const long start = pos++;
  if (quotes && text[start] == '"') {
    bool escaped = false;
    while (pos < len && text[pos] != '\0') {
      char c = text[pos++];
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        break;
      }
    }
    // The quotes and escapes stay in the word, and pos stands right behind the closing quote: for
    // "a b" in quotes followed by a blank, pos is 5. The blank is skipped by the next call.
    return substr(start, pos - start);
  }
  while (pos < len && !IsWhiteSpace(text[pos], delimiters)) ++pos;
  const long end = pos;
  if (pos < len) ++pos;  // the separator that ended the word is consumed
  return substr(start, end - start);
}

ZtString ZtString::ReadWord(int index, bool quotes, const ZtString& delimiters) const {
  if (index < 0) return ZtString();
  long pos = 0;
  for (int k = 0;; ++k) {
    ZtString word = ReadString(pos, quotes, delimiters);
    // Index counts from 0; when the words run out first, the empty word is returned.
    if (word.isEmpty() || k == index) return word;
  }
}

int ZtString::FindWord(const ZtString& word, bool quotes, const ZtString& delimiters) const {
  long pos = 0;
  for (int k = 0;; ++k) {
    ZtString next = ReadString(pos, quotes, delimiters);
    if (next.isEmpty()) return -1;
    // With quotes set, a quoted word still carries its quotes here, so word must include them to
    // match.
    if (next == word) return k;
  }
}

int ZtString::CountWords(bool quotes, const ZtString& delimiters) const {
  long pos = 0;
  int count = 0;
  while (!ReadString(pos, quotes, delimiters).isEmpty()) ++count;
  return count;
}

void ZtString::ReadStrings(ZtArray<ZtString>& words, const ZtString& delimiters) const {
  std::vector<ZtString> found;
  long pos = 0;
  for (;;) {
    ZtString word = ReadString(pos, true, delimiters);
    // Tested before unquoting, so a quoted empty word "" is stored as an empty element and does
    // not end the reading.
    if (word.isEmpty()) break;
    found.push_back(word.UnQuoteString());
  }
  StoreAll(words, found);
}

void ZtString::Split(ZtArray<ZtString>& pieces, char separator) const {
  std::vector<ZtString> found;
  const long len = length();
  const char* text = c_str();
  long start = 0;
  for (long p = 0; p < len; ++p) {
    if (text[p] == separator) {
      // Adjacent separators give an empty piece, unlike ReadString, which skips them: "a,,b"
      // splits into "a", "" and "b".
      found.push_back(substr(start, p - start));
      start = p + 1;
    }
  }
  // A separator at the very end adds no empty piece: "a," gives just "a", and an empty text gives
  // no pieces.
  if (start < len) found.push_back(substr(start));
  StoreAll(pieces, found);
}

ZtString& ZtString::MergeStrings(const ZtArray<ZtString>& pieces, const ZtString& separator) {
  // Built apart from this string, which may itself be one of the pieces or the separator.
  ZtString merged;
  for (int k = 0; k < pieces.GetCount(); ++k) {
    if (k > 0) merged += separator;
    const ZtString& piece = pieces[k];
    // A piece holding any one character of separator is quoted, so ReadStrings with those
    // characters as delimiters reads it back as one word. With ", " the piece "a b" is quoted for
    // its blank.
    merged += piece.containsChar(separator) >= 0 ? piece.QuoteString() : piece;
  }
  *this = merged;
  return *this;
}
