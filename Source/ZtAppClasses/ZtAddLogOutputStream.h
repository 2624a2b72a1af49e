#ifndef ZTAPPCLASSES_ZTADDLOGOUTPUTSTREAM_H
#define ZTAPPCLASSES_ZTADDLOGOUTPUTSTREAM_H

#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtCore/ZtString.h"
#include "ZtIO/ZtStream.h"

// A stream whose text goes to the GUI's log view as messages (3001
// "ZtAddLog" unless another id is given), optionally announced by message
// 3000. Inactive until Activate(true): an inactive stream sends nothing.
class ZtAddLogOutputStream : public ZtStreamImplemented {
 public:
  ZtAddLogOutputStream(bool announce, int command, unsigned long target)
      : mAnnounce(announce), mCommand(command == 0 ? ZtAddLog : command), mTarget(target) {}
  ~ZtAddLogOutputStream() override;

  void Activate(bool active) { mActive = active; }
  // Lines begin with "[<tick count>] " (ten digits).
  void LogTicks(bool on) { mTicks = on; }
  void SetPrefix(const ZtString& prefix) { mPrefix = prefix; }

  void Write(const void* bytes, unsigned long length, unsigned long* written) override;
  // Writes the text with the prefixes before every line; 0.
  long Log(const ZtString& text);

 private:
  bool mAnnounce;
  int32_t mCommand;
  unsigned long mTarget;
  bool mTicks = false;
  ZtString mPrefix;
  bool mActive = false;
};

#endif
