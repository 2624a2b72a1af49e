#include "ZtIO/ZtDebugStreamOutput.h"

#include <mutex>

#include "ZtCore/ZtDebugOutputPort.h"
#include "ZtCore/ZtProcessRecord.h"
#include "ZtCore/ZtString.h"
#include "ZtIO/ZtFile.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtIO/ZtStdStream.h"

namespace {

// Guards the output stream and the log-file name. Recursive: releasing a
// stream under the lock may log, and that message is dropped, not deadlocked.
constinit ZtProcessRecord<std::recursive_mutex> gOutputLock;

std::recursive_mutex& OutputLock() {
  return gOutputLock.Get();
}

// The output stream, one reference held; null while none is set.
ZtStream* gOutput = nullptr;

// Drops the reference to the output stream when the records are released.
void ReleaseOutput(ZtProcessRelease& /*release*/) {
  ZtSetDebugOutputImpl(nullptr);
}

constinit ZtProcessRelease gOutputRelease(&ReleaseOutput);

// The default output stream is reference-counted: the record holds one.
void DropStream(ZtStdErrStream* stream) {
  stream->Delete();
}

constinit ZtProcessRecord<ZtStdErrStream, DropStream> gDefaultOutput;

constinit ZtProcessRecord<ZtString> gOutputFileName;

ZtString& OutputFileName() {
  return gOutputFileName.Get();
}

// The output stream, the default one when none is set; the caller holds the
// lock.
ZtStream* OutputLocked() {
  if (!gOutput) {
    gOutput = ZtGetDefaultOutputStream();
    gOutput->NewRef();
    gOutputRelease.Arm();
  }
  return gOutput;
}

// The debug output's messages, written whole to the output stream.
class DebugStreamPort : public ZtDebugOutputPort {
 public:
  void WriteLine(const char* line, unsigned long length) override {
    const std::lock_guard<std::recursive_mutex> hold(OutputLock());
    if (ZtStream* out = OutputLocked()) out->Write(line, length, nullptr);
  }
};

constinit DebugStreamPort gPort;

// From the first set-up on, messages go through the output stream.
void InstallPort() {
  ZtSetDebugOutputPort(&gPort);
}

}  // namespace

ZtStream* ZtGetDefaultOutputStream() {
  // Lives to the end of the process, or until the records are released.
  return &gDefaultOutput.Get();
}

ZtStream* ZtGetDebugOutputImpl() {
  InstallPort();
  const std::lock_guard<std::recursive_mutex> hold(OutputLock());
  return OutputLocked();
}

void ZtSetDebugOutputImpl(ZtStream* stream) {
  InstallPort();
  ZtStream* previous = nullptr;
  {
    const std::lock_guard<std::recursive_mutex> hold(OutputLock());
    if (stream == gOutput) return;
    previous = gOutput;
    gOutput = stream;
    if (stream) gOutputRelease.Arm();
  }
  if (previous) previous->Delete();
}

void ZtSetDebugOutputFileImpl(const ZtString& path) {
  InstallPort();
  // The name and the stream change together: no message lands between them.
  const std::lock_guard<std::recursive_mutex> hold(OutputLock());
  OutputFileName() = ZtString(path.c_str());  // a block of its own, not the caller's
  if (path.isEmpty()) {
    ZtSetDebugOutputImpl(nullptr);
  } else {
    ZtSetDebugOutputImpl(new ZtFlushFileStream(ZtFileSpec(path)));
  }
}

ZtString ZtGetDebugOutputFileImpl() {
  const std::lock_guard<std::recursive_mutex> hold(OutputLock());
  // A copy of its own: the name's block is not shared with another thread.
  return ZtString(OutputFileName().c_str());
}
