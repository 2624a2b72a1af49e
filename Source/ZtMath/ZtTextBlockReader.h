#ifndef ZTMATH_ZTTEXTBLOCKREADER_H
#define ZTMATH_ZTTEXTBLOCKREADER_H

#include <string>

#include "ZtIO/ZtXStream.h"

class ZtStream;

// Reads the words of a vector or matrix text block ("DIM 3 ... BEGIN_DATA ...
// END_DATA"): white-space separated words in a 64-byte buffer, "#" comments
// skipped to the end of their line. Counts lines (CR, LF or CR LF end one),
// so that its errors say where they happened. The caller's reference on the
// stream is not taken over.
class ZtTextBlockReader {
 public:
  // The most values a block may announce: sizes are checked before anything
  // is allocated.
  static constexpr long kMaxValues = 1L << 24;

  explicit ZtTextBlockReader(ZtStream& stream);

  // The next word that is not a comment. The end of the stream before the
  // block is complete throws "ZtFormatErr"; a word of 64 bytes or more
  // "ZtBufferTooSmall".
  const char* NextWord();
  // Reads the next header word: false when it is "BEGIN_DATA" (any case).
  bool NextHeaderWord();
  // Whether the last word equals keyword, ASCII case ignored.
  bool Is(const char* keyword) const;
  // The next word as a size, read as atoi does (a text that is no number is
  // 0); beyond the int range it reads as kMaxValues + 1, or -1 below it.
  long NextSize();
  // The next word as a decimal long, read as atol does (saturating).
  long NextLong();

  // The line of the last word read (from 1).
  long Line() const { return mWordLine; }
  // "line N: what" for the last word read.
  std::string Detail(const char* what) const;

 private:
  // The next byte, -1 at the end; counts line ends.
  int NextChar();
  // Skips the rest of the line (after a comment word).
  void SkipLine();

  ZtXStream mText;
  char mWord[64] = {};
  long mLine = 1;
  long mWordLine = 1;
  bool mAfterCR = false;
};

#endif
