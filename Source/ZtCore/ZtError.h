#ifndef ZTCORE_ZTERROR_H
#define ZTCORE_ZTERROR_H

#include <string>

#include "ZtCore/ZtExport.h"

// The error codes of the system. Each code travels with the name that
// ZtErrorName() gives; a few raising places pass a message text instead.
namespace ZtErr {
enum : unsigned long {
  None = 0,
  UndefProc = 1,
  UnexpectedErr = 2,
  ArgErr = 3,
  MemFullErr = 4,
  BufferError = 5,
  BufferTooSmall = 6,
  IndexError = 7,
  EOFReached = 8,
  NotFound = 9,
  WrongDataType = 10,
  FileNotOpen = 12,
  FileLengthFailed = 13,
  FileSeekFailed = 14,
  FilePosFailed = 15,
  FileWriteFailed = 17,
  FileAccessErr = 18,
  FormatErr = 19,
  PtrInvalid = 20,
  FormulaErr = 21,
  DivZero = 22,
  DimMismatch = 23,
  SingularMatrixErr = 24,
  LibraryNLoadErr = 26,
  CreateObjectErr = 27,
  IllegalMeasurementData = 28,
  InvalidGammaTable = 29,
  InvalidICCTag = 31,
  MissingICCTag = 32,
  MissingICCTagData = 33,
  InvalidTrafo = 34,
  TrafoCreationErr = 35,
  IllegalMeasureMode = 38,
  MeasDeviceNotFound = 39,
  VideocardHasNoGammaTable = 40,
  CalibrationFailed = 41,
  GeneralErr = 42,
  IOErr = 43,
  MathErr = 44,
  OutOfRange = 51,
  ScriptVariableErr = 52,
  Cancel = 56,
  ResourceErr = 58,
  NoMeasurementData = 59,
  MeasureCommunicationError = 60,
  MeasureUnexpectedReply = 61,
  PDFErr = 62,
  VersionErr = 63,
  DecodeErr = 64,
  MonitorNotFound = 66,
  SystemError = 68,
  DirCreationError = 69,
  Message = 72,
};
}  // namespace ZtErr

// The name that belongs to an error code ("ZtIndexError" for 7), or null for
// a code that has no name of its own.
const char* ZtErrorName(unsigned long code);

// The one exception type of the system: a code, a name (or a free message),
// the base name of the raising source file and the line. Thrown by value,
// caught by reference. Not derived from std::exception on purpose: handlers
// catch ZtError and look at the code.
class ZT_EXPORT ZtError {
 public:
  ZtError();
  ZtError(unsigned long code, const char* name, const char* file, int line);
  ZtError(const ZtError& other);
  ZtError& operator=(const ZtError& other);
  ~ZtError();

  // The same, with a detail text that says where in its input a reader
  // failed ("line 3: ..."); the name stays the code's own.
  ZtError(unsigned long code, const char* name, const char* detail, const char* file, int line);

  void Set(unsigned long code, const char* name, const char* file, int line);

  unsigned long GetErr() const { return mCode; }
  const char* GetErrName() const;
  const char* GetFileName() const;
  int GetLine() const { return mLine; }
  // The detail text; "" when there is none.
  const char* GetDetail() const { return mDetail.c_str(); }

  // The path of the file the error concerns ("" when none is known): the
  // file a reader failed on, named by the reader or by the caller that chose
  // the file, so that the user's alert can say which file it is. A file named
  // first stays: the innermost reader knows best which file failed.
  void SetConcernedFile(const char* path);
  const char* GetConcernedFile() const { return mConcernedFile.c_str(); }

  // The error as one line of text for the log: "Error=<code> (<name>,
  // <line>)", then ": <detail>" and " (file <path>)" where known. Each error
  // owns its text, so the pointer stays valid as long as the error does and
  // is unchanged by other errors.
  const char* what() const;

  // Raises code 68 for an operating-system error number; detail is appended
  // after a blank when not empty.
  [[noreturn]] static void ThrowSysError(int osError, const char* detail);

 private:
  unsigned long mCode = 0;
  std::string mName;
  std::string mFile;
  int mLine = 0;
  std::string mDetail;
  std::string mConcernedFile;
  mutable std::string mWhat;
};

// While one lives, errors raised in this thread are neither logged nor
// recorded as the last error: for probes that answer a question by trying
// an operation whose failure is an expected answer.
class ZT_EXPORT ZtErrorLogPause {
 public:
  ZtErrorLogPause();
  ~ZtErrorLogPause();
  ZtErrorLogPause(const ZtErrorLogPause&) = delete;
  ZtErrorLogPause& operator=(const ZtErrorLogPause&) = delete;
};

// The process-wide record of the last logged error. Every raised error sets
// it under a lock; ZtLastErrorCopy reads it under the same lock, for readers
// while other threads may raise.
ZT_EXPORT ZtError& ZtLastError();
ZT_EXPORT ZtError ZtLastErrorCopy();

// The one way the system raises an error: the code's own name, the source file
// and the line of the raising place.
[[noreturn]] void ZtRaise(unsigned long code, const char* file, int line);
// The same with a message text in place of the name.
[[noreturn]] void ZtRaiseMessage(unsigned long code, const char* message, const char* file, int line);

// The code's own name and a detail text (where a reader failed).
[[noreturn]] void ZtRaiseDetail(unsigned long code, const char* detail, const char* file, int line);

// A message text in place of the name, naming the file the error concerns.
[[noreturn]] void ZtRaiseFile(unsigned long code, const char* message, const char* concerned,
                              const char* file, int line);

#define ZT_THROW(code) ::ZtRaise((code), __FILE__, __LINE__)
#define ZT_THROW_MSG(code, message) ::ZtRaiseMessage((code), (message), __FILE__, __LINE__)
#define ZT_THROW_DETAIL(code, detail) ::ZtRaiseDetail((code), (detail), __FILE__, __LINE__)
#define ZT_THROW_FILE(code, message, concerned) \
  ::ZtRaiseFile((code), (message), (concerned), __FILE__, __LINE__)

#endif
