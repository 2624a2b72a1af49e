#ifndef TESTS_ZTTESTSUPPORT_H
#define TESTS_ZTTESTSUPPORT_H

// Helpers every test folder uses.

#include <string>
#include <utility>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtString.h"
#include "ZtIO/ZtBuffer.h"

namespace zttest {

// The code of the ZtError that f raises; 0 when it raises none.
template <class F>
unsigned long ErrorCode(F&& f) {
  try {
    std::forward<F>(f)();
  } catch (const ZtError& e) {
    return e.GetErr();
  }
  return 0;
}

// The content bytes of s, NULs included.
inline std::string Bytes(const ZtString& s) { return std::string(s.c_str(), static_cast<size_t>(s.length())); }

// Sends the debug output to memory for the object's lifetime; afterwards the
// default output (standard error) is used again.
class DebugCapture {
 public:
  DebugCapture() : mBuffer(new ZtBuffer()) {
    mBuffer->NewRef();  // one reference for the debug output, one kept here
    ZtSetDebugOutputImpl(mBuffer);
  }
  ~DebugCapture() {
    ZtSetDebugOutputImpl(nullptr);
    mBuffer->Delete();
  }
  DebugCapture(const DebugCapture&) = delete;
  DebugCapture& operator=(const DebugCapture&) = delete;

  // Everything written so far.
  std::string Text() const {
    unsigned long size = 0;
    const char* bytes = mBuffer->GetBuffer(&size);
    return bytes ? std::string(bytes, size) : std::string();
  }

  // The same, one entry per line (line feed included).
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    const std::string text = Text();
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      end = end == std::string::npos ? text.size() : end + 1;
      lines.push_back(text.substr(start, end - start));
      start = end;
    }
    return lines;
  }

 private:
  ZtBuffer* mBuffer;
};

}  // namespace zttest

#endif
