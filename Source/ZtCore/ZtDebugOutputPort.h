#ifndef ZTCORE_ZTDEBUGOUTPUTPORT_H
#define ZTCORE_ZTDEBUGOUTPUTPORT_H

// Where the debug output's messages go beyond standard error. The core only
// formats and filters messages; streams and files sit in the layer above it,
// which implements this interface (ZtIO/ZtDebugStreamOutput) and installs it
// when a debug output stream or log file is first set up. Until then each
// message goes to standard error as the console streams write it.
class ZtDebugOutputPort {
 public:
  // Writes one whole message, its line feed included. Thread-safe; may throw
  // (the debug output drops the message then).
  virtual void WriteLine(const char* line, unsigned long length) = 0;

 protected:
  // Not deleted through this interface; trivial, so that an implementation
  // constant-initialised at namespace scope outlives the static destructors
  // that still log.
  ~ZtDebugOutputPort() = default;
};

// port receives every later message (not owned; it lives as long as the
// process or the deliverable that installed it). Null goes back to standard
// error.
void ZtSetDebugOutputPort(ZtDebugOutputPort* port);

#endif
