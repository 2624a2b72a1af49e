// A scripted application library for the GUI framework's tests: it records
// every call the program makes through "CallApp", sends the program the
// requests a test queued when told to (ZtTestScriptRun), and counts calls
// that reach it where the library cannot take one: inside a call of its own
// that is not waiting for the program's answer, or, while it waits, any call
// but an answer. Built once whole and once without each entry function (the
// macro ZT_OMIT_<name>), for the loading cases. No copy of the core: the
// program's side alone is under test.
//
// A program run as its own process drives it through files in the folder
// ZT_SCRIPT_DIR names (when set): every entry call is written to "log", one
// line each ("AppInit <name>", "SetUICommFunc", "AppDeInit", "CallApp
// <command> <data> <target> <data2> <text>" with line feeds as "\\n", heartbeats
// left out, and "unload" when the library is unloaded); "script", read at
// AppInit, answers calls ("<command> return <value>"; "<command> send
// <command> <data> <target> <text>": sent inside that call, in order); and
// the requests of "inbox" ("<command> <data> <target> <text>" per line) are
// sent at the next heartbeat, the file deleted first.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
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
// A command whose calls answer with an error code, as the library answers a
// request it refused (ScriptFailOn).
[[maybe_unused]] long gFailing = 0;
[[maybe_unused]] long gFailCode = 0;

[[maybe_unused]] long SendUI(long command, long data2, const char* text, long data, long target) {
  if (!gUI) return 1;
  ++gWaiting;
  const long result = gUI(command, data2, text, data, target);
  --gWaiting;
  return result;
}

// --- Process mode ------------------------------------------------------------------------------
struct Answer {
  long trigger;
  bool returns;
  long value;
  Call send;
};
std::vector<Answer> gAnswers;

std::string ScriptDir() {
  const char* dir = std::getenv("ZT_SCRIPT_DIR");
  return dir ? dir : "";
}

[[maybe_unused]] void Log(const std::string& line) {
  const std::string dir = ScriptDir();
  if (dir.empty()) return;
  std::string escaped;
  for (char c : line) escaped += c == '\n' ? std::string("\\n") : std::string(1, c);
  std::ofstream(dir + "/log", std::ios::app) << escaped << "\n";
}

// "<command> <data> <target> <text>" (the text may hold blanks).
Call ParseRequest(std::istringstream& in) {
  Call c{0, 0, "", 0, 0};
  in >> c.command >> c.data >> c.target;
  std::getline(in, c.text);
  if (!c.text.empty() && c.text[0] == ' ') c.text.erase(0, 1);
  return c;
}

[[maybe_unused]] void ReadScript() {
  gAnswers.clear();
  const std::string dir = ScriptDir();
  if (dir.empty()) return;
  std::ifstream file(dir + "/script");
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream in(line);
    Answer a{0, false, 0, Call{0, 0, "", 0, 0}};
    std::string verb;
    if (!(in >> a.trigger >> verb)) continue;
    if (verb == "return") {
      a.returns = true;
      in >> a.value;
    } else if (verb == "send") {
      a.send = ParseRequest(in);
    } else {
      continue;
    }
    gAnswers.push_back(a);
  }
}

[[maybe_unused]] void SendInbox() {
  const std::string dir = ScriptDir();
  if (dir.empty()) return;
  const std::string path = dir + "/inbox";
  std::ifstream file(path);
  if (!file) return;
  std::vector<Call> requests;
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream in(line);
    requests.push_back(ParseRequest(in));
  }
  file.close();
  std::remove(path.c_str());
  for (const Call& r : requests) SendUI(r.command, r.data2, r.text.c_str(), r.data, r.target);
}

// Plays the script's answers to a call; its return value.
[[maybe_unused]] long PlayAnswers(long command) {
  long result = 0;
  for (const Answer& a : gAnswers) {
    if (a.trigger != command) continue;
    if (a.returns) {
      result = a.value;
    } else {
      SendUI(a.send.command, a.send.data2, a.send.text.c_str(), a.send.data, a.send.target);
    }
  }
  return result;
}

__attribute__((destructor)) void LogUnload() {
  Log("unload");
}

}  // namespace

extern "C" {

#ifndef ZT_OMIT_AppInit
ZT_EXPORT long AppInit(const char* name) {
  gAppName = name ? name : "";
  Log("AppInit " + gAppName);
  ReadScript();
  return 0;
}
#endif

#ifndef ZT_OMIT_AppDeInit
ZT_EXPORT long AppDeInit() {
  Log("AppDeInit");
  return 0;
}
#endif

#ifndef ZT_OMIT_SetUICommFunc
ZT_EXPORT CommFunc SetUICommFunc(CommFunc f) {
  Log("SetUICommFunc");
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
  if (!ScriptDir().empty()) {
    if (command == ZtHeartbeat) {
      SendInbox();
      return 0;
    }
    Log("CallApp " + std::to_string(command) + " " + std::to_string(data) + " " + std::to_string(target) +
        " " + std::to_string(data2) + " " + (text ? text : ""));
    return PlayAnswers(command);
  }
  if (gFailing != 0 && command == gFailing) return gFailCode;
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
ZT_EXPORT void ScriptFailOn(long command, long code) {
  gFailing = command;
  gFailCode = code;
}
ZT_EXPORT int ScriptReentered() {
  return gReentered;
}
ZT_EXPORT void ScriptClear() {
  gCalls.clear();
  gScript.clear();
  gReentered = 0;
  gTrigger = 0;
  gFailing = 0;
  gFailCode = 0;
}
ZT_EXPORT const char* ScriptAppName() {
  return gAppName.c_str();
}

}  // extern "C"
