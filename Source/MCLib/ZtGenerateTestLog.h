#ifndef MCLIB_ZTGENERATETESTLOG_H
#define MCLIB_ZTGENERATETESTLOG_H

#include "ZtCore/ZtString.h"

class ZtDDCDevice;
class ZtNECDevice;

// The support test log: a plain text of the program version, the system and
// its displays, and what the NEC and DDC/CI display controllers report for
// each display. Blocks are "<Name>" ... "</Name>" lines with their content
// one tab deeper; top-level blocks end with an empty line. Nothing of it
// throws: controller errors are written into the log as text.
class ZtGenerateTestLog {
 public:
  ZtGenerateTestLog() = default;
  // Frees the controllers the log created through their own Delete, while
  // their plug-ins are still loaded.
  virtual ~ZtGenerateTestLog();
  ZtGenerateTestLog(const ZtGenerateTestLog&) = delete;
  ZtGenerateTestLog& operator=(const ZtGenerateTestLog&) = delete;

  const ZtString& GetLogStr() const { return mLog; }
  // Appends the indent, then text.
  void SetLogStr(const ZtString& text);
  // One tab less.
  void DecLogLevel();

  void LogVersion();
  void LogSystemInfo();
  void LogNECInfo();
  void LogDDCInfo();
  // The text as a block of its own, each of its lines after the first
  // indented; protect scrambles it first.
  void LogDebugInfo(const ZtString& text, bool protect);

  // The support data's log: version, system, NEC and DDC blocks with the
  // debug output captured in memory meanwhile, then that captured text as
  // an unprotected block. The previous debug output is restored.
  static ZtString Generate();

 protected:
  // One tab more.
  void IncLogLevel() { mIndent += '\t'; }

 private:
  void OpenBlock(const ZtString& name);
  void CloseBlock(const ZtString& name, bool topLevel);
  template <class Controller>
  void LogControllerInfo(Controller*& controller, const char* family,
                         void (ZtGenerateTestLog::*logMonitor)(int));
  // The NEC controller's block of one display.
  void LogNECMonitor(int index);
  void LogDDCMonitor(int index);
  // EDID lines common to both controllers.
  void LogEDID(const unsigned char (&edid)[256], long connection, bool necControl);
  ZtString IndentedLines(const ZtString& text) const;

  ZtString mLog;
  ZtString mIndent;
  ZtNECDevice* mNEC = nullptr;
  ZtDDCDevice* mDDC = nullptr;
};

#endif
