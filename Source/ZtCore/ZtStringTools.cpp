#include "ZtCore/ZtStringTools.h"

#include <cstring>
#include <string>
#include <vector>

#include "ZtCore/ZtCharacterWidth.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtCore/ZtString.h"
#include "ZtCore/ZtUTF8.h"

namespace {

char FoldAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Difference of two folded bytes as signed 8-bit values.
int FoldedDifference(char a, char b) {
  return static_cast<int>(static_cast<signed char>(FoldAscii(a))) -
         static_cast<int>(static_cast<signed char>(FoldAscii(b)));
}

int CompareNull(const char* a, const char* b) {
  if (a == b) return 0;
  return a ? 1 : -1;
}

}  // namespace

// --- Comparison --------------------------------------------------------------

int Ztstricmp(const char* a, const char* b) {
  if (!a || !b) return CompareNull(a, b);
  for (;; ++a, ++b) {
    int d = FoldedDifference(*a, *b);
    if (d != 0 || *a == '\0') return d;
  }
}

int Ztstrincmp(const char* a, const char* b, int n) {
  if (n <= 0) return 0;
  if (!a || !b) return CompareNull(a, b);
  for (int i = 0; i < n; ++i) {
    int d = FoldedDifference(a[i], b[i]);
    if (d != 0 || a[i] == '\0') return d;
  }
  return 0;
}

// --- Wildcard matching ---------------------------------------------------------

// Greedy matching with one point of return: on a mismatch the last star
// absorbs one more byte and matching resumes behind it. Earlier stars never
// need to be revisited, since the last star can absorb whatever they would.
bool StrMatch(const char* pattern, const char* text) {
  if (!pattern || !text) return false;
  if (pattern == text || std::strcmp(pattern, text) == 0) return true;
  const char* p = pattern;
  const char* t = text;
  const char* starPattern = nullptr;
  const char* starText = nullptr;
  while (*t) {
    if (*p == '*') {
      starPattern = ++p;
      starText = t;
    } else if (*p && (*p == '?' || *p == *t)) {
      ++p;
      ++t;
    } else if (starPattern) {
      p = starPattern;
      t = ++starText;
    } else {
      return false;
    }
  }
  while (*p == '*') ++p;
  return *p == '\0';
}

// The step rules, evaluated over every (pattern position, text position)
// pair from the ends backward, one row per pattern position. The budget left
// at a pair follows from the pair itself: the stars have absorbed the text
// bytes that non-star pattern bytes did not consume.
bool StrMatchMax(const char* pattern, const char* text, long budget) {
  if (!pattern || !text) return false;
  if (pattern == text) return true;
  const long np = static_cast<long>(std::strlen(pattern));
  const long nt = static_cast<long>(std::strlen(text));
  std::vector<long> nonStarBefore(static_cast<size_t>(np) + 1, 0);
  for (long i = 0; i < np; ++i) nonStarBefore[i + 1] = nonStarBefore[i] + (pattern[i] != '*' ? 1 : 0);

  // match[j] and equal[j] of the row below (pattern position i + 1) and of
  // the row being filled (pattern position i).
  std::vector<char> matchBelow(static_cast<size_t>(nt) + 2, 0), matchRow(static_cast<size_t>(nt) + 2, 0);
  std::vector<char> equalBelow(static_cast<size_t>(nt) + 2, 0), equalRow(static_cast<size_t>(nt) + 2, 0);
  for (long i = np; i >= 0; --i) {
    for (long j = nt; j >= 0; --j) {
      bool equal = (i == np) ? (j == nt) : (j < nt && pattern[i] == text[j] && equalBelow[j + 1]);
      equalRow[j] = equal;
      bool m;
      if (pattern + i == text + j) {
        m = true;
      } else if (i == np) {
        m = (j == nt);
      } else if (j == nt) {
        m = pattern[i] == '*' && matchBelow[j];
      } else if (budget - (j - nonStarBefore[i]) < 0) {
        m = false;
      } else if (equal) {
        m = true;
      } else if (pattern[i] == '*') {
        m = matchBelow[j] || matchRow[j + 1];
      } else if (pattern[i] == '?' || pattern[i] == text[j]) {
        m = matchBelow[j + 1];
      } else {
        m = false;
      }
      matchRow[j] = m;
    }
    matchBelow.swap(matchRow);
    equalBelow.swap(equalRow);
  }
  return matchBelow[0] != 0;
}

// --- ZtStringTools ----------------------------------------------------------------

ZtString ZtStringTools::DumpMemory(const void* bytes, unsigned long n) {
  ZtString dump;
  if (!bytes || n == 0) return dump;
  const auto* data = static_cast<const unsigned char*>(bytes);
  const unsigned long perLine = n <= 1024 ? 16 : 32;
  const char* offsetFormat = n <= 256 ? "0x%02lx:" : (n > 65536 ? "0x%08lx:" : "0x%04lx:");
  for (unsigned long start = 0; start < n; start += perLine) {
    std::string line = ZtFormat(offsetFormat, start);
    line += ' ';
    for (unsigned long k = 0; k < perLine; ++k) {
      if (k > 0 && k % 4 == 0) line += ' ';
      unsigned long pos = start + k;
      line += pos < n ? ZtFormat("%02X", data[pos]) : std::string("  ");
    }
    line += ' ';
    for (unsigned long k = 0; k < perLine; ++k) {
      unsigned long pos = start + k;
      if (pos >= n) {
        line += ' ';
      } else {
        unsigned char b = data[pos];
        line += (b >= 0x20 && b <= 0x7f) ? static_cast<char>(b) : '.';
      }
    }
    if (start + perLine < n) line += '\n';
    dump += line.c_str();
  }
  return dump;
}

namespace {

// The columns that bytes [from, to) of a path take on the screen.
long Columns(const ZtString& path, long from, long to) {
  return ZtCharacterWidth::OfText(path.c_str() + from, to - from);
}

// Where each character of text begins, and the end.
std::vector<long> CharacterStarts(const ZtString& text) {
  std::vector<long> starts;
  for (long at = 0; at < text.length(); at += ZtUTF8::At(text.c_str(), text.length(), at).length)
    starts.push_back(at);
  starts.push_back(text.length());
  return starts;
}

// The longest beginning of text that takes at most columns, whole
// characters only, the marks on its last letter with it.
ZtString LeadingColumns(const ZtString& text, long columns) {
  const std::vector<long> starts = CharacterStarts(text);
  size_t taken = 0;
  long used = 0;
  while (taken + 1 < starts.size()) {
    const long width = Columns(text, starts[taken], starts[taken + 1]);
    if (used + width > columns) break;
    used += width;
    ++taken;
  }
  return text.substr(0, starts[taken]);
}

// The longest end of text that takes at most columns, whole characters only,
// never a mark whose letter stays behind.
ZtString TrailingColumns(const ZtString& text, long columns) {
  const std::vector<long> starts = CharacterStarts(text);
  size_t first = starts.size() - 1;
  long used = 0;
  while (first > 0) {
    const long width = Columns(text, starts[first - 1], starts[first]);
    if (used + width > columns) break;
    used += width;
    --first;
  }
  while (first + 1 < starts.size() && Columns(text, starts[first], starts[first + 1]) == 0) ++first;
  return text.substr(starts[first]);
}

}  // namespace

ZtString ZtStringTools::ShortenPathStr(const ZtString& path, int maxLength) {
  if (maxLength < 0) ZT_THROW(ZtErr::ArgErr);
  const long length = path.length();
  if (Columns(path, 0, length) <= maxLength) return path;
  ZtString candidate = path;
  const long lastSlash = path.findreverse('/');
  if (lastSlash >= 0) {
    // Whole folders from the front and the back, the shorter side first,
    // as long as they and "..." between them fit; a slash is one byte, so
    // the cuts fall between characters.
    long front = 0;
    long back = lastSlash;
    for (;;) {
      long nextFront = front;
      long nextBack = back;
      if (Columns(path, 0, front) < Columns(path, back, length)) {
        const long slash = path.find('/', front + 1);
        nextFront = (slash >= 0 && slash < back) ? slash : back;
      } else {
        long slash = -1;
        for (long k = back - 1; k > front; --k) {
          if (path.c_str()[k] == '/') {
            slash = k;
            break;
          }
        }
        nextBack = slash >= 0 ? slash : front;
      }
      if (Columns(path, 0, nextFront + 1) + 3 + Columns(path, nextBack, length) > maxLength) break;
      front = nextFront;
      back = nextBack;
    }
    if (front == 0) {
      candidate = path.substr(lastSlash + 1);
    } else {
      candidate = path.substr(0, front + 1);
      candidate += "...";
      candidate += path.substr(back);
    }
  }
  if (Columns(candidate, 0, candidate.length()) <= maxLength) return candidate;
  if (maxLength <= 2) return LeadingColumns(candidate, maxLength);
  const long keep = maxLength / 2 - 2;
  ZtString cut = LeadingColumns(candidate, keep);
  cut += "...";
  cut += TrailingColumns(candidate, keep);
  return cut;
}

ZtString ZtPercentEncode(const ZtString& text, const char* keep) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string encoded;
  const long n = text.length();
  for (long k = 0; k < n; ++k) {
    const auto b = static_cast<unsigned char>(text.c_str()[k]);
    const bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                            b == '-' || b == '.' || b == '_' || b == '~';
    if (unreserved || (b != 0 && keep && std::strchr(keep, b))) {
      encoded += static_cast<char>(b);
    } else {
      encoded += '%';
      encoded += kDigits[b >> 4];
      encoded += kDigits[b & 0x0F];
    }
  }
  return ZtString(encoded.c_str());
}

long ZtLineOfOffset(const char* text, long length, long offset) {
  if (!text) return 1;
  const long end = offset < length ? offset : length;
  long line = 1;
  for (long k = 0; k < end; ++k) {
    if (text[k] == '\n' || (text[k] == '\r' && (k + 1 >= length || text[k + 1] != '\n'))) ++line;
  }
  return line;
}

std::string ZtLineDetail(const char* text, long length, long offset, const char* what) {
  return "line " + std::to_string(ZtLineOfOffset(text, length, offset)) + ": " + what;
}
