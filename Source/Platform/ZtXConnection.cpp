/*
 * Holds one Xlib connection and uses it to read and write byte properties of the root window. Xlib
 * queues requests and their errors arrive later, so the installed handler only counts them and
 * SyncFailed waits for the server before it looks at the count. Handler and count are
 * process-wide: close overlapping connections in reverse order of opening, or the wrong handler is
 * restored.
 */
#include "Platform/ZtXConnection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <atomic>
#include <cstdlib>

namespace {

// Errors of the requests made through any open connection since the last
// SyncFailed; the handler is process-wide, so the count is too.
std::atomic<int> gXErrors{0};

int RecordError(Display*, XErrorEvent*) {
  ++gXErrors;
  return 0;
}

using Handler = int (*)(Display*, XErrorEvent*);

}  // namespace

ZtXConnection::ZtXConnection() {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return;
  mDisplay = XOpenDisplay(nullptr);
  if (mDisplay) {
    // The cast fits the header's Xlib-free member type; the destructor casts back before use.
    mPreviousHandler = reinterpret_cast<int (*)(_XDisplay*, void*)>(XSetErrorHandler(RecordError));
    gXErrors = 0;
  }
}

ZtXConnection::~ZtXConnection() {
  if (!mDisplay) return;
  // Flushes out late errors while RecordError is still installed.
  XSync(mDisplay, False);
  XCloseDisplay(mDisplay);
  XSetErrorHandler(reinterpret_cast<Handler>(mPreviousHandler));
}

bool ZtXConnection::SyncFailed() {
  // False keeps queued events. Needs an open display.
  XSync(mDisplay, False);
  return gXErrors.exchange(0) != 0;
}

bool ZtXConnection::GetRootProperty(const char* name, std::vector<unsigned char>& bytes) {
  bytes.clear();
  if (!mDisplay) return false;
  // True looks the name up without creating it; None means that no such atom exists.
  const Atom atom = XInternAtom(mDisplay, name, True);
  if (atom == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // Profiles are a few MB at most; ask for up to 64 MB (in 32-bit units).
  const int status = XGetWindowProperty(mDisplay, DefaultRootWindow(mDisplay), atom, 0, 16L * 1024 * 1024,
                                        False, AnyPropertyType, &type, &format, &count, &after, &data);
  // Format 8 makes count a number of bytes.
  const bool found = status == Success && type != None && format == 8 && data;
  if (found) bytes.assign(data, data + count);
  if (data) XFree(data);
  return found;
}

bool ZtXConnection::SetRootProperty(const char* name, const std::vector<unsigned char>& bytes) {
  if (!mDisplay) return false;
  const Atom atom = XInternAtom(mDisplay, name, False);
  const Window root = DefaultRootWindow(mDisplay);
  if (bytes.empty()) {
    XDeleteProperty(mDisplay, root, atom);
  } else {
    XChangeProperty(mDisplay, root, atom, XA_CARDINAL, 8, PropModeReplace, bytes.data(),
                    static_cast<int>(bytes.size()));
  }
  return !SyncFailed();
}
