#ifndef TESTS_SUPPORT_ZTUIRECORDER_H
#define TESTS_SUPPORT_ZTUIRECORDER_H

// Records what the communication objects of this program send to the GUI
// (ZtCommObject::CallUI) while the recorder lives. One at a time.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "ZtAppClasses/ZtCommObject.h"

namespace zttest {

class UIRecorder {
 public:
  struct Message {
    long cmd = 0;
    long target = 0;
    long data = 0;
    std::string text;
    long data2 = 0;
    bool operator==(const Message&) const = default;
  };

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
  std::vector<Message> SentOf(long cmd) const {
    std::vector<Message> found;
    for (const Message& m : mSent) {
      if (m.cmd == cmd) found.push_back(m);
    }
    return found;
  }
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

inline std::ostream& operator<<(std::ostream& out, const UIRecorder::Message& m) {
  return out << "{" << m.cmd << ", target " << m.target << ", " << m.data << ", \"" << m.text << "\", "
             << m.data2 << "}";
}

}  // namespace zttest

#endif
