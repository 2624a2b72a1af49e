#ifndef PLATFORM_ZTXCONNECTION_H
#define PLATFORM_ZTXCONNECTION_H

// A short-lived connection to the X display named by $DISPLAY, for the
// display services (display list, video-card gamma, profile atoms). While it
// is open, X protocol errors are recorded instead of ending the process.

#include <string>
#include <vector>

struct _XDisplay;

class ZtXConnection {
 public:
  ZtXConnection();
  ~ZtXConnection();
  ZtXConnection(const ZtXConnection&) = delete;
  ZtXConnection& operator=(const ZtXConnection&) = delete;

  // Null when no X display could be opened.
  _XDisplay* Get() const { return mDisplay; }
  explicit operator bool() const { return mDisplay != nullptr; }
  // Waits for the server to handle every request sent so far and answers
  // whether any of them failed since the last call.
  bool SyncFailed();

  // The root window's property of type CARDINAL or any type, format 8: its
  // bytes; false when it is missing.
  bool GetRootProperty(const char* name, std::vector<unsigned char>& bytes);
  // Sets (or, with no bytes, removes) the property as CARDINAL, format 8.
  bool SetRootProperty(const char* name, const std::vector<unsigned char>& bytes);

 private:
  _XDisplay* mDisplay = nullptr;
  int (*mPreviousHandler)(_XDisplay*, void*) = nullptr;
};

#endif
