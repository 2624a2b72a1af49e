#ifndef ZTCORE_ZTDEBUG_H
#define ZTCORE_ZTDEBUG_H

// Process-wide, level-filtered debug output. Messages of a level up to the
// debug level are written; the default level is 0, -1 silences everything.
//
// Until the stream-based output exists, messages go to a sink function:
// standard error by default, replaceable (tests capture messages this way).

extern int gDebugLevel;

void ZtSetDebugLevelImpl(int level);
int ZtGetDebugLevelImpl();

void ZtDebugWriteImpl(int level, const char* text);
void ZtDebugPrintfImpl(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The sink receives each finished message, line feed included. Null restores
// the standard-error sink. Answers the previous sink.
using ZtDebugSink = void (*)(const char* text);
ZtDebugSink ZtSetDebugSink(ZtDebugSink sink);

#endif
