/*
 * Splits a stream into words held in one shared buffer, so each word read overwrites the one
 * before and has to be tested or copied first. Bytes come through a single function that also
 * counts lines. The header, size and number readers all build on the word reader and so skip
 * comments too.
 */
#include "ZtMath/ZtTextBlockReader.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtStringTools.h"

ZtTextBlockReader::ZtTextBlockReader(ZtStream& stream) : mText(&stream, false) {}

namespace {

bool IsWordEnd(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\0';
}

}  // namespace

int ZtTextBlockReader::NextChar() {
  const int c = mText.ReadChar();
  // In CR LF the CR counts and the LF after it does not.
  if (c == '\r' || (c == '\n' && !mAfterCR)) ++mLine;
  mAfterCR = c == '\r';
  return c;
}

void ZtTextBlockReader::SkipLine() {
  for (int c = NextChar(); c >= 0 && c != '\n' && c != '\r';) c = NextChar();
}

const char* ZtTextBlockReader::NextWord() {
  for (;;) {
    int c = NextChar();
    while (c >= 0 && IsWordEnd(c)) c = NextChar();
    // Words are never empty: none is the end of the stream.
    if (c < 0) ZT_THROW_DETAIL(ZtErr::FormatErr, ("line " + std::to_string(mLine) + ": text block ends before END_DATA").c_str());
    // Taken here because the line break that ends the word already advances mLine.
    mWordLine = mLine;
    size_t n = 0;
    for (; c >= 0 && !IsWordEnd(c); c = NextChar()) {
      if (n + 1 >= sizeof mWord) ZT_THROW_DETAIL(ZtErr::BufferTooSmall, Detail("word too long").c_str());
      mWord[n++] = static_cast<char>(c);
    }
    mWord[n] = '\0';
    if (mWord[0] != '#') return mWord;
    // A break that ended the word is already consumed; skipping again would swallow the next line.
    if (c != '\n' && c != '\r' && c >= 0) SkipLine();
  }
}

std::string ZtTextBlockReader::Detail(const char* what) const {
  return "line " + std::to_string(mWordLine) + ": " + what;
}

bool ZtTextBlockReader::NextHeaderWord() {
  NextWord();
  return !Is("BEGIN_DATA");
}

bool ZtTextBlockReader::Is(const char* keyword) const {
  return Ztstricmp(mWord, keyword) == 0;
}

long ZtTextBlockReader::NextSize() {
  const char* word = NextWord();
  errno = 0;
  const long size = std::strtol(word, nullptr, 10);
  // On overflow strtol returns LONG_MAX or LONG_MIN, so the sign still tells the side.
  if (errno == ERANGE || size > INT_MAX) return size < 0 ? -1 : kMaxValues + 1;
  if (size < INT_MIN) return -1;
  return size;
}

long ZtTextBlockReader::NextLong() {
  return std::strtol(NextWord(), nullptr, 10);
}
