#ifndef ZTCORE_ZTSTRINGTOOLS_H
#define ZTCORE_ZTSTRINGTOOLS_H

#include <string>

class ZtDataBase;
class ZtString;

// Wildcard match: '*' matches any run of bytes (also none), '?' exactly one
// byte, every other byte itself (case-sensitive); there is no escape. Texts
// that are equal byte for byte match at once; a null pattern or text matches
// nothing. Runs in time proportional to pattern length times text length at
// worst, however many stars the pattern holds.
bool StrMatch(const char* pattern, const char* text);

// The matcher with a limit on the bytes the stars may absorb in total, as
// the step-by-step rules have it: a path fails once the budget is below 0
// while text remains. StrMatch passes the exact number the stars must absorb.
bool StrMatchMax(const char* pattern, const char* text, long budget);

// The line (from 1) that holds byte offset of text; a line ends at CR, LF or
// CR LF. An offset past the text counts up to the text's end.
long ZtLineOfOffset(const char* text, long length, long offset);
// "line N: what", the detail of a reader's error at offset of text.
std::string ZtLineDetail(const char* text, long length, long offset, const char* what);

// Case-insensitive comparisons folding only 'A' to 'Z': 0 when equal, else
// the difference of the first differing folded bytes taken as signed 8-bit
// values. Ztstrincmp compares at most n bytes (n <= 0 gives 0). A null text
// equals only the same null pointer.
int Ztstricmp(const char* a, const char* b);
int Ztstrincmp(const char* a, const char* b, int n);

// Strict percent-encoding (RFC 3986): every byte but the unreserved ones
// (letters, digits, "-._~") and those in keep becomes "%XX" (upper case).
ZtString ZtPercentEncode(const ZtString& text, const char* keep);

class ZtStringTools {
 public:
  // A hexadecimal dump, 16 bytes per line (32 above 1024 bytes), each line
  // with its offset, the bytes in groups of four and the bytes as text.
  static ZtString DumpMemory(const void* bytes, unsigned long n);

  // A path that takes more than maxLength columns on the screen (as
  // ZtCharacterWidth counts them: a Chinese character two, a mark none)
  // with "..." in place of its middle folders, cut in the middle when even
  // the file name is too long; cut between whole characters, never inside
  // one or between a letter and its marks.
  static ZtString ShortenPathStr(const ZtString& path, int maxLength);

  // $name substitution from a data base, for the document writers and the
  // string tables.
  //
  // Each '$' followed by a name (delimiter bytes right after the '$' are
  // skipped; the name ends before the next blank, TAB, line end, '.', ',', '#',
  // '+', '-', '*', '/', '(', ')', '[', ']', '{', '}', '\\', '!', '"', 0xa7, '$',
  // '%', '&', '=', '?', '<', '>' or '_') is replaced by the value that values
  // holds under that key path, and the replacement is scanned again, so that it
  // may hold further $names. A name that values lacks raises "ZtNotFound" with
  // "$" and the name as its message when strict is set, and is left as it
  // stands otherwise. Expansion is bounded: a value that leads back to its own
  // name raises "ZtFormatErr" instead of growing without end.
  // (Built beside the data base, in ZtData/ZtReplaceArgs.cpp.)
  static ZtString ReplaceArgs(const ZtString& text, const ZtDataBase& values, bool strict);
  // The same for the value of every entry of target's top level, in index order.
  static void ReplaceArgs(ZtDataBase& target, const ZtDataBase& values, bool strict);
};

#endif
