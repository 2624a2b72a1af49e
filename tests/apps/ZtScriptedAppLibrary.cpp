// A scripted application library for the GUI framework's tests: it records
// every call the program makes through "CallApp", sends the program the
// requests a test queued when told to (ZtTestScriptRun), and counts calls
// that reach it where the library cannot take one: inside a call of its own
// that is not waiting for the program's answer, or, while it waits, any call
// but an answer. Built once whole and once without each entry function (the
// macro ZT_OMIT_<name>), for the loading cases. No copy of the core: the
// program's side alone is under test.
#include <cstring>
#include <string>
#include <vector>

#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtCore/ZtExport.h"

namespace {

using CommFunc = long (*)(long, long, const char*, long, long);

struct Call {
  long command;
  long data2;
  std::string text;
  long data;
  long target;
};

CommFunc gUI = nullptr;
std::vector<Call> gCalls;
std::vector<Call> gScript;
[[maybe_unused]] int gDepth = 0;
[[maybe_unused]] int gWaiting = 0;
[[maybe_unused]] int gReentered = 0;
[[maybe_unused]] std::string gAppName;
// A command whose arrival plays the queued script too (0: none), so that a
// test can answer a request inside the call that brought it.
[[maybe_unused]] long gTrigger = 0;

[[maybe_unused]] long SendUI(long command, long data2, const char* text, long data, long target) {
  if (!gUI) return 1;
  ++gWaiting;
  const long result = gUI(command, data2, text, data, target);
  --gWaiting;
  return result;
}

}  // namespace

extern "C" {

#ifndef ZT_OMIT_AppInit
ZT_EXPORT long AppInit(const char* name) {
  gAppName = name ? name : "";
  return 0;
}
#endif

#ifndef ZT_OMIT_AppDeInit
ZT_EXPORT long AppDeInit() {
  return 0;
}
#endif

#ifndef ZT_OMIT_SetUICommFunc
ZT_EXPORT CommFunc SetUICommFunc(CommFunc f) {
  const CommFunc previous = gUI;
  gUI = f;
  return previous;
}
#endif

#ifndef ZT_OMIT_CallUI
ZT_EXPORT long CallUI(long command, long data2, const char* text, long data, long target) {
  return SendUI(command, data2, text, data, target);
}
#endif

#ifndef ZT_OMIT_SetAppCommFunc
ZT_EXPORT CommFunc SetAppCommFunc(CommFunc f) {
  return f;
}
#endif

#ifndef ZT_OMIT_CallApp
ZT_EXPORT long CallApp(long command, long data2, const char* text, long data, long target) {
  const bool answer = command == ZtAnswer || command == ZtTranslate;
  if (gDepth > 0 && (gWaiting == 0 || !answer)) ++gReentered;
  gCalls.push_back(Call{command, data2, text ? text : "(null)", data, target});
  if (command != ZtTestScriptRun && (gTrigger == 0 || command != gTrigger)) return 0;
  ++gDepth;
  std::vector<Call> script;
  script.swap(gScript);
  for (const Call& request : script) {
    SendUI(request.command, request.data2, request.text == "(null)" ? nullptr : request.text.c_str(), request.data,
           request.target);
  }
  --gDepth;
  return 0;
}
#endif

// --- The test's handle on the script -----------------------------------------------------------
ZT_EXPORT void ScriptPush(long command, long data2, const char* text, long data, long target) {
  gScript.push_back(Call{command, data2, text ? text : "(null)", data, target});
}
ZT_EXPORT int ScriptCallCount() {
  return static_cast<int>(gCalls.size());
}
// Call index: its five values; the text is copied into buffer (size bytes).
ZT_EXPORT void ScriptCall(int index, long* values, char* buffer, long size) {
  const Call& c = gCalls[static_cast<size_t>(index)];
  values[0] = c.command;
  values[1] = c.data2;
  values[2] = c.data;
  values[3] = c.target;
  std::strncpy(buffer, c.text.c_str(), static_cast<size_t>(size - 1));
  buffer[size - 1] = '\0';
}
ZT_EXPORT void ScriptAnswerOn(long command) {
  gTrigger = command;
}
ZT_EXPORT int ScriptReentered() {
  return gReentered;
}
ZT_EXPORT void ScriptClear() {
  gCalls.clear();
  gScript.clear();
  gReentered = 0;
  gTrigger = 0;
}
ZT_EXPORT const char* ScriptAppName() {
  return gAppName.c_str();
}

}  // extern "C"
