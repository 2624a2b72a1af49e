/*
 * Holds the two message functions as file-wide pointers, so every call in this library's copy goes
 * through whichever was installed last.
 */
#include "ZtAppClasses/ZtAppEntry.h"

#include "ZtAppClasses/ZtApplication.h"

namespace {

ZtAppEntry::CommFunc gUICommFunc = nullptr;
ZtAppEntry::CommFunc gAppCommFunc = nullptr;

}  // namespace

ZtAppEntry::CommFunc ZtAppEntry::SetUICommFunc(CommFunc function) {
  const CommFunc previous = gUICommFunc;
  gUICommFunc = function;
  return previous;
}

ZtAppEntry::CommFunc ZtAppEntry::SetAppCommFunc(CommFunc function) {
  const CommFunc previous = gAppCommFunc;
  gAppCommFunc = function;
  return previous;
}

long ZtAppEntry::CallUI(long cmd, long data2, const char* text, long data, long target) {
  // The installed function's answer comes back unchanged, so a caller can't tell its 1 from the 1
  // for no function.
  return gUICommFunc ? gUICommFunc(cmd, data2, text, data, target) : 1;
}

long ZtAppEntry::CallApp(long cmd, long data2, const char* text, long data, long target) {
  return gAppCommFunc ? gAppCommFunc(cmd, data2, text, data, target) : 1;
}

long ZtAppEntry::AppDeInit() {
  ZtApplication::DeleteInstance();
  return 0;
}
