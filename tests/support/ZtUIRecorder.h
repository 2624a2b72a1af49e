#ifndef TESTS_SUPPORT_ZTUIRECORDER_H
#define TESTS_SUPPORT_ZTUIRECORDER_H

// Records what the communication objects of this program send to the GUI
// (ZtCommObject::CallUI) while the recorder lives. One at a time. The
// message record and its filter serve the GUI stand-in of a loaded library
// (support/ZtGuiStandIn.h) too.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "ZtAppClasses/ZtCommObject.h"

namespace zttest {

// One message to the GUI: the command, the object it is for, and its data.
struct GuiMessage {
  long cmd = 0;
  long target = 0;
  long data = 0;
  std::string text;
  long data2 = 0;
  bool operator==(const GuiMessage&) const = default;
};

// The messages of one command, in the order they came.
inline std::vector<GuiMessage> MessagesOf(const std::vector<GuiMessage>& messages, long cmd) {
  std::vector<GuiMessage> found;
  for (const GuiMessage& m : messages) {
    if (m.cmd == cmd) found.push_back(m);
  }
  return found;
}

inline std::ostream& operator<<(std::ostream& out, const GuiMessage& m) {
  return out << "{" << m.cmd << ", target " << m.target << ", " << m.data << ", \"" << m.text << "\", "
             << m.data2 << "}";
}

class UIRecorder {
 public:
  using Message = GuiMessage;

  UIRecorder() {
    Current() = this;
    ZtCommObject::SetCallFunctions(nullptr, &UIRecorder::Receive);
  }
  ~UIRecorder() {
    ZtCommObject::SetCallFunctions(nullptr, nullptr);
    Current() = nullptr;
  }
  UIRecorder(const UIRecorder&) = delete;
  UIRecorder& operator=(const UIRecorder&) = delete;

  const std::vector<Message>& Sent() const { return mSent; }
  std::vector<Message> SentOf(long cmd) const { return MessagesOf(mSent, cmd); }
  void Clear() { mSent.clear(); }
  // Called for every message after it is recorded, to answer it as the GUI
  // would (for example a question's 1006 to its collector).
  std::function<void(const Message&)> onMessage;

 private:
  static UIRecorder*& Current() {
    static UIRecorder* current = nullptr;
    return current;
  }
  static long Receive(long cmd, long data2, const char* text, long data, long target) {
    if (UIRecorder* recorder = Current()) {
      recorder->mSent.push_back(Message{cmd, target, data, text ? text : "", data2});
      if (recorder->onMessage) recorder->onMessage(recorder->mSent.back());
    }
    return 0;
  }

  std::vector<Message> mSent;
};

}  // namespace zttest

#endif
