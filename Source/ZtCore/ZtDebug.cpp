#include "ZtCore/ZtDebug.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "ZtCore/ZtFormat.h"

int gDebugLevel = 0;

namespace {

void StdErrSink(const char* text) { std::fputs(text, stderr); }

ZtDebugSink gSink = StdErrSink;

}  // namespace

void ZtSetDebugLevelImpl(int level) { gDebugLevel = level; }

int ZtGetDebugLevelImpl() { return gDebugLevel; }

ZtDebugSink ZtSetDebugSink(ZtDebugSink sink) {
  ZtDebugSink previous = gSink;
  gSink = sink ? sink : StdErrSink;
  return previous;
}

void ZtDebugWriteImpl(int level, const char* text) {
  if (level > gDebugLevel || !text) return;
  // Messages raised while this one is written are dropped; the level comes
  // back on every path.
  const int saved = gDebugLevel;
  gDebugLevel = -1;
  std::string line(text);
  if (!line.empty() && line.back() != '\n') line += '\n';
  try {
    gSink(line.c_str());
  } catch (...) {
  }
  gDebugLevel = saved;
}

void ZtDebugPrintfImpl(int level, const char* format, ...) {
  if (level > gDebugLevel) return;
  va_list args;
  va_start(args, format);
  std::string message = ZtFormatV(format, args);
  va_end(args);
  ZtDebugWriteImpl(level, message.c_str());
}
