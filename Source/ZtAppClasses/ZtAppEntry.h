#ifndef ZTAPPCLASSES_ZTAPPENTRY_H
#define ZTAPPCLASSES_ZTAPPENTRY_H

#include "ZtCore/ZtExport.h"

// The library side of the interface between the GUI program and an
// application library: two message functions (the GUI's, installed by the
// GUI; the application's, installed by the application object), each taking
// (cmd, data2, text, data, target). Calling a side without a function
// answers 1.
namespace ZtAppEntry {

using CommFunc = long (*)(long cmd, long data2, const char* text, long data, long target);

// Install a function (null removes it); answer the one installed before.
CommFunc SetUICommFunc(CommFunc function);
CommFunc SetAppCommFunc(CommFunc function);
// Forward the five values unchanged; 1 when no function is installed.
long CallUI(long cmd, long data2, const char* text, long data, long target);
long CallApp(long cmd, long data2, const char* text, long data, long target);
// Deletes the application object; answers 0.
long AppDeInit();

}  // namespace ZtAppEntry

// Defines the five standard exports of an application library (every one
// but AppInit, which each library writes itself). Used once, in the
// library's own source.
#define ZT_APP_LIBRARY_EXPORTS()                                                                      \
  extern "C" ZT_EXPORT long AppDeInit() {                                                             \
    return ZtAppEntry::AppDeInit();                                                                   \
  }                                                                                                   \
  extern "C" ZT_EXPORT ZtAppEntry::CommFunc SetUICommFunc(ZtAppEntry::CommFunc f) {                   \
    return ZtAppEntry::SetUICommFunc(f);                                                              \
  }                                                                                                   \
  extern "C" ZT_EXPORT long CallUI(long cmd, long data2, const char* text, long data, long target) {  \
    return ZtAppEntry::CallUI(cmd, data2, text, data, target);                                        \
  }                                                                                                   \
  extern "C" ZT_EXPORT ZtAppEntry::CommFunc SetAppCommFunc(ZtAppEntry::CommFunc f) {                  \
    return ZtAppEntry::SetAppCommFunc(f);                                                             \
  }                                                                                                   \
  extern "C" ZT_EXPORT long CallApp(long cmd, long data2, const char* text, long data, long target) { \
    return ZtAppEntry::CallApp(cmd, data2, text, data, target);                                       \
  }

#endif
