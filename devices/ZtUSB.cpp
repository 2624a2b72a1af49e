/*
 * Holds the process-wide choice of USB backend and the optional log sink; a look-up falls back to
 * libusb while no backend is installed.
 */
#include "ZtUSB.h"

#include <syslog.h>

#include <cstdarg>
#include <cstdio>

ZtUSBBackend& ZtUSBLibusbBackend();

namespace {
ZtUSBBackend* gInstalled = nullptr;
ZtUSBLogSink gSink = nullptr;
}  // namespace

ZtUSBBackend& ZtUSBCurrentBackend() {
  return gInstalled ? *gInstalled : ZtUSBLibusbBackend();
}

ZtUSBBackend* ZtUSBSetBackend(ZtUSBBackend* backend) {
  ZtUSBBackend* previous = gInstalled;
  gInstalled = backend;
  return previous;
}

void ZtUSBLog(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  // Cuts a longer message to 511 characters, so both outputs get a terminated line.
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  syslog(LOG_DEBUG, "%s", line);
  if (gSink) gSink(line);
}

ZtUSBLogSink ZtUSBSetLogSink(ZtUSBLogSink sink) {
  ZtUSBLogSink previous = gSink;
  gSink = sink;
  return previous;
}
