#include "ZtMath/ZtTextBlockReader.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtStringTools.h"

ZtTextBlockReader::ZtTextBlockReader(ZtStream& stream) : mText(&stream, false) {}

const char* ZtTextBlockReader::NextWord() {
  for (;;) {
    char delim = 0;
    mText.ReadWord(mWord, sizeof mWord, &delim, false);
    // Words are never empty: an empty one is the end of the stream.
    if (mWord[0] == '\0') ZT_THROW_MSG(ZtErr::FormatErr, "Text block ends before END_DATA");
    if (mWord[0] != '#') return mWord;
    if (delim != '\n' && delim != '\r') mText.ReadLine(nullptr, 1000);
  }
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
  if (errno == ERANGE || size > INT_MAX) return size < 0 ? -1 : kMaxValues + 1;
  if (size < INT_MIN) return -1;
  return size;
}

long ZtTextBlockReader::NextLong() {
  return std::strtol(NextWord(), nullptr, 10);
}
