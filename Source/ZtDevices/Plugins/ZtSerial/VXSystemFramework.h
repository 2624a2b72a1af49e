#ifndef ZTDEVICES_PLUGINS_ZTSERIAL_VXSYSTEMFRAMEWORK_H
#define ZTDEVICES_PLUGINS_ZTSERIAL_VXSYSTEMFRAMEWORK_H

// The system calls of the serial layer, reached through one table that tests
// can replace. A missing (null) entry makes its wrapper answer a fixed
// failure value instead: -1 for the terminal and file calls, 0 for errno.

#include <sys/types.h>
#include <termios.h>

struct VXSystemCalls {
  int (*tcgetattr)(int fd, struct termios* settings) = nullptr;
  int (*tcsetattr)(int fd, int when, const struct termios* settings) = nullptr;
  int (*open)(const char* path, int flags) = nullptr;
  int (*fcntl)(int fd, int command, int argument) = nullptr;
  int (*close)(int fd) = nullptr;
  ssize_t (*write)(int fd, const void* buffer, size_t length) = nullptr;
  ssize_t (*read)(int fd, void* buffer, size_t length) = nullptr;
  int* (*error)() = nullptr;  // the address of the current errno
};

class VXSystemFramework {
 public:
  // The process-wide wrappers, made on first use and kept to the end.
  static VXSystemFramework& Instance();
  // The C library's functions.
  static VXSystemCalls SystemCalls();
  // Replaces the table; answers the previous one.
  VXSystemCalls Replace(const VXSystemCalls& calls);

  int tcgetattr(int fd, struct termios* settings) const;
  int tcsetattr(int fd, int when, const struct termios* settings) const;
  int open(const char* path, int flags) const;
  int fcntl(int fd, int command, int argument) const;
  int close(int fd) const;
  ssize_t write(int fd, const void* buffer, size_t length) const;
  ssize_t read(int fd, void* buffer, size_t length) const;
  int Myerrno() const;

 private:
  VXSystemFramework();

  VXSystemCalls mCalls;
};

#endif
