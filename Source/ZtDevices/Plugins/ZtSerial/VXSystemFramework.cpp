/*
 * Routes the serial layer's system calls through a table of function pointers held by one shared
 * object. The table starts with the C library's functions, and Replace swaps it as a whole, for
 * all users at once.
 */
#include "VXSystemFramework.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

namespace {

// The library's open takes variable arguments, so its address doesn't fit the table's type. No
// file mode is passed, so the flags must not ask for a file to be created.
int SystemOpen(const char* path, int flags) {
  return ::open(path, flags);
}

int SystemFcntl(int fd, int command, int argument) {
  return ::fcntl(fd, command, argument);
}

// errno belongs to the calling thread, so its address is fetched at each call and not stored.
int* SystemErrno() {
  return &errno;
}

}  // namespace

VXSystemFramework::VXSystemFramework() : mCalls(SystemCalls()) {}

VXSystemFramework& VXSystemFramework::Instance() {
  static VXSystemFramework framework;
  return framework;
}

VXSystemCalls VXSystemFramework::SystemCalls() {
  VXSystemCalls calls;
  calls.tcgetattr = ::tcgetattr;
  calls.tcsetattr = ::tcsetattr;
  calls.open = SystemOpen;
  calls.fcntl = SystemFcntl;
  calls.close = ::close;
  calls.write = ::write;
  calls.read = ::read;
  calls.error = SystemErrno;
  return calls;
}

VXSystemCalls VXSystemFramework::Replace(const VXSystemCalls& calls) {
  // Passing the returned table back to Replace restores the earlier state.
  const VXSystemCalls previous = mCalls;
  mCalls = calls;
  return previous;
}

int VXSystemFramework::tcgetattr(int fd, struct termios* settings) const {
  return mCalls.tcgetattr ? mCalls.tcgetattr(fd, settings) : -1;
}

int VXSystemFramework::tcsetattr(int fd, int when, const struct termios* settings) const {
  return mCalls.tcsetattr ? mCalls.tcsetattr(fd, when, settings) : -1;
}

int VXSystemFramework::open(const char* path, int flags) const {
  return mCalls.open ? mCalls.open(path, flags) : -1;
}

int VXSystemFramework::fcntl(int fd, int command, int argument) const {
  return mCalls.fcntl ? mCalls.fcntl(fd, command, argument) : -1;
}

int VXSystemFramework::close(int fd) const {
  return mCalls.close ? mCalls.close(fd) : -1;
}

ssize_t VXSystemFramework::write(int fd, const void* buffer, size_t length) const {
  return mCalls.write ? mCalls.write(fd, buffer, length) : -1;
}

ssize_t VXSystemFramework::read(int fd, void* buffer, size_t length) const {
  return mCalls.read ? mCalls.read(fd, buffer, length) : -1;
}

// Read it right after the failed call, since a later call may overwrite errno.
int VXSystemFramework::Myerrno() const {
  return mCalls.error ? *mCalls.error() : 0;
}
