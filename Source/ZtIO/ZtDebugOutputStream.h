#ifndef ZTIO_ZTDEBUGOUTPUTSTREAM_H
#define ZTIO_ZTDEBUGOUTPUTSTREAM_H

#include "ZtIO/ZtStream.h"

// A stream whose writes become debug messages of level 0 (shown unless the
// debug level is negative). Plug-ins write through one to reach the host's
// debug output. Reading and positioning are not available. Answers as
// "ZtStream".
class ZtDebugOutputStream : public ZtStreamImplemented {
 public:
  // The text of the n bytes, up to the first 0 byte among them; written is
  // not set.
  void Write(const void* src, unsigned long count, unsigned long* written) override;
};

#endif
