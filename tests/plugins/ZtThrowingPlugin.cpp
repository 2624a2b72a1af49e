// A minimal plug-in for the tests: built like every plug-in (hidden symbols,
// its own copy of the core), it raises errors the host must catch.
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtExport.h"

extern "C" ZT_EXPORT void ZtTestPluginRaise(unsigned long code) {
  ZT_THROW(code);
}

// The plug-in's own last-error record, to show it is not the host's.
extern "C" ZT_EXPORT unsigned long ZtTestPluginLastError() {
  return ZtLastError().GetErr();
}
