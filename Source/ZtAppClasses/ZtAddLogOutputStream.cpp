/*
 * Turns written bytes into GUI messages, with an announcement before each write if asked for. Log
 * puts the tick count and the prefix before each line and passes the whole text to Write as one
 * message.
 */
#include "ZtAppClasses/ZtAddLogOutputStream.h"

#include <string>

#include "ZtAppClasses/ZtCommObject.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtCore/ZtFormat.h"
#include "ZtSystem/ZtSystem.h"

namespace {

// The sender of the stream's messages: the deliverable's CallUI.
long SendToUI(const ZtMessage& message) {
  ZtCommObject sender(0, false);
  return sender.CallUI(message);
}

}  // namespace

ZtAddLogOutputStream::~ZtAddLogOutputStream() = default;

void ZtAddLogOutputStream::Write(const void* bytes, unsigned long length, unsigned long* written) {
  if (!mActive) return;
  const ZtString text(static_cast<const char*>(bytes), static_cast<long>(length), false);
  if (mAnnounce) SendToUI(ZtMessage(ZtAnnounceLog, 0, 0, ZtString(), 0));
  SendToUI(ZtMessage(mCommand, static_cast<long>(mTarget), 0, text, 0));
  if (written) *written = length;
}

long ZtAddLogOutputStream::Log(const ZtString& text) {
  if (!mActive) return 0;
  std::string prefix;
  if (mTicks) prefix = ZtFormat("[%010d] ", static_cast<int>(ZtSystem::TickCount()));
  prefix.append(mPrefix.c_str(), static_cast<size_t>(mPrefix.length()));
  if (prefix.empty()) {
    Write(text.c_str(), static_cast<unsigned long>(text.length()), nullptr);
    return 0;
  }
  std::string out;
  const char* s = text.c_str();
  const long n = text.length();
  for (long i = 0; i < n; ++i) {
    // A prefix is added when a line's first character arrives, so a final newline gets none after
    // it: "a\nb\n" with prefix "X " becomes "X a\nX b\n".
    if (i == 0 || (s[i - 1] == '\n')) out += prefix;
    out += s[i];
  }
  Write(out.data(), static_cast<unsigned long>(out.size()), nullptr);
  return 0;
}
