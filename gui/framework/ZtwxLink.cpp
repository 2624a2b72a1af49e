/*
 * Passes calls between the program and a loaded application library, converting texts between the
 * program's encoding and UTF-8. Loading binds the function pointers; while one is null, its
 * forwarder answers 0 or null. Calls go down through CallApp, and the library's own come back
 * through CallUI to the function registered with SetUICommFunc. A shared depth count shows when a
 * call arrives inside a running one, and those made during a UI update are queued and replayed
 * later.
 */
#include "framework/ZtwxLink.h"

#include <wx/app.h>

#include <string>
#include <utility>
#include <vector>

#include "ZtAppClasses/ZtCommObject.h"
#include "ZtAppClasses/ZtLanguage.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtCore/ZtString.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtSystem/ZtLibrary.h"
#include "framework/ZtwxApp.h"

int (*AppInitPtr)(const char*) = nullptr;
int (*AppDeInitPtr)() = nullptr;
ZtwxMessageFunc (*SetUICommFuncPtr)(ZtwxMessageFunc) = nullptr;
ZtwxMessageFunc CallUIPtr = nullptr;
ZtwxMessageFunc (*SetAppCommFuncPtr)(ZtwxMessageFunc) = nullptr;
ZtwxMessageFunc CallAppPtr = nullptr;

namespace {

// A library call that arrived while the toolkit processed events inside a
// running library call (ZtwxUpdateUI): it waits until the outermost call has
// returned, since the library cannot take a call within its own step.
struct DeferredCall {
  long command;
  long data2;
  // An owned copy, since the caller's pointer need not outlive its call; still in the program's
  // encoding, because the replay through CallApp converts it.
  std::string text;
  long data;
  long target;
};

int gLibraryDepth = 0;
std::vector<DeferredCall> gDeferred;
bool gFlushPosted = false;

// The flag is cleared and the list swapped out before the replay, so a call deferred again
// meanwhile lands in a fresh list, can post its own flush and does not disturb the loop.
void FlushDeferred() {
  gFlushPosted = false;
  std::vector<DeferredCall> calls;
  calls.swap(gDeferred);
  for (const DeferredCall& call : calls) CallApp(call.command, call.data2, call.text.c_str(), call.data, call.target);
}

// Keeps at most one flush pending. CallAfter runs it from the event loop, once the outer caller
// has its result; without an application object the list is replayed at once.
void PostFlush() {
  if (gDeferred.empty() || gFlushPosted) return;
  if (!wxTheApp) {
    FlushDeferred();
    return;
  }
  gFlushPosted = true;
  wxTheApp->CallAfter(&FlushDeferred);
}

class DepthGuard {
 public:
  DepthGuard() { ++gLibraryDepth; }
  ~DepthGuard() { --gLibraryDepth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
};

template <class F>
F Resolve(ZtLibrary* library, const char* name) {
  return reinterpret_cast<F>(library->ResolveSymbol(name));
}

ZtString ToLibrary(const char* text) {
  const ZtString s(text ? text : "");
  switch (ZtwxLinkEncoding()) {
    case ZtLanguage::kEncodingUTF8:
      return s;
    case 2:
      return s.ISO8859_1ToUTF8();
    default:
      return s.MacRomanToUTF8();
  }
}

ZtString FromLibrary(const char* text) {
  const ZtString s(text ? text : "");
  switch (ZtwxLinkEncoding()) {
    case ZtLanguage::kEncodingUTF8:
      return s;
    case 2:
      return s.UTF8ToISO8859_1();
    default:
      return s.UTF8ToMacRoman();
  }
}

}  // namespace

int ZtwxLinkEncoding() {
  return ZtLanguage::Instance()->GetEncoding();
}

ZtLibrary* ZtLoadAPP(const ZtString& path) {
  ZtLibrary* library = ZtLibrary::New(ZtFileSpec(path));
  if (!library) library = ZtLibrary::New(path, 0);
  if (!library) return nullptr;
  auto appInit = Resolve<int (*)(const char*)>(library, "AppInit");
  auto appDeInit = Resolve<int (*)()>(library, "AppDeInit");
  auto setUICommFunc = Resolve<ZtwxMessageFunc (*)(ZtwxMessageFunc)>(library, "SetUICommFunc");
  auto callApp = Resolve<ZtwxMessageFunc>(library, "CallApp");
  // Without these the program would run with every call answered "handled"
  // and no window: such a library counts as not found.
  if (!appInit || !appDeInit || !setUICommFunc || !callApp) {
    library->Delete();
    return nullptr;
  }
  AppInitPtr = appInit;
  AppDeInitPtr = appDeInit;
  SetUICommFuncPtr = setUICommFunc;
  // May stay null, as it is not among the four required functions; SetUICommFunc later puts the
  // program's function here.
  CallUIPtr = Resolve<ZtwxMessageFunc>(library, "CallUI");
  SetAppCommFuncPtr = Resolve<ZtwxMessageFunc (*)(ZtwxMessageFunc)>(library, "SetAppCommFunc");
  CallAppPtr = callApp;
  return library;
}

void ZtUnLoadAPP(ZtLibrary* library) {
  if (library) library->Delete();
  AppInitPtr = nullptr;
  AppDeInitPtr = nullptr;
  SetUICommFuncPtr = nullptr;
  CallUIPtr = nullptr;
  SetAppCommFuncPtr = nullptr;
  CallAppPtr = nullptr;
  gDeferred.clear();
}

void ZtwxInstallForwarders() {
  ZtCommObject::SetCallFunctions(&CallApp, &CallUI);
}

long ZtwxCommFunc(long command, long data2, const char* text, long data, long target) {
  try {
    ZtCommObject::ProcessObjectList(ZtMessage(command, target, data, ZtString(text ? text : ""), data2));
  } catch (...) {
    // Errors never cross into the library.
  }
  return 0;
}

extern "C" {

long AppInit(const char* applicationName) {
  if (!AppInitPtr) return 0;
  const DepthGuard depth;
  return AppInitPtr(applicationName ? applicationName : "");
}

long AppDeInit() {
  if (!AppDeInitPtr) return 0;
  return AppDeInitPtr();
}

ZtwxMessageFunc SetUICommFunc(ZtwxMessageFunc function) {
  if (!SetUICommFuncPtr) return nullptr;
  // The program's function is kept here and the library is handed the CallUI forwarder, so texts
  // it sends that way are converted first.
  CallUIPtr = function;
  return SetUICommFuncPtr(&CallUI);
}

long CallUI(long command, long data2, const char* text, long data, long target) {
  if (!CallUIPtr) return 0;
  const ZtString converted = FromLibrary(text);
  return CallUIPtr(command, data2, converted.c_str(), data, target);
}

long CallApp(long command, long data2, const char* text, long data, long target) {
  if (!CallAppPtr) return 0;
  // The caller gets 0 at once, not the library's result. Nested calls outside a UI update still go
  // straight through.
  if (gInWXUpdateUI && gLibraryDepth > 0) {
    gDeferred.push_back(DeferredCall{command, data2, text ? text : "", data, target});
    return 0;
  }
  const ZtString converted = ToLibrary(text);
  long result = 0;
  {
    const DepthGuard depth;
    result = CallAppPtr(command, data2, converted.c_str(), data, target);
  }
  // Tested after the inner scope has released its guard: the outermost call sees 0, while a nested
  // one (2 during the call, 1 here) leaves the queue to the call around it.
  if (gLibraryDepth == 0) PostFlush();
  return result;
}

}  // extern "C"
