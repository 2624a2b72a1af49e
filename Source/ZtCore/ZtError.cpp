/*
 * Builds the error objects that are thrown, logs them and keeps a process-wide copy of the latest.
 * The ZtRaise functions find or take a name and throw; the constructor trims name and file, fills
 * the object through Set, writes a debug message at level 0 and then updates the last-error record
 * under a lock. The readable text is composed only when what() is called.
 */
#include "ZtCore/ZtError.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtProcessRecord.h"

namespace {

struct CodeName {
  unsigned long code;
  const char* name;
};

// A code without an entry here gets a null name from ZtErrorName, which Set then turns into
// "Unknown".
constexpr CodeName kCodeNames[] = {
    {ZtErr::UndefProc, "ZtUndefProc"},
    {ZtErr::UnexpectedErr, "ZtUnexpectedErr"},
    {ZtErr::ArgErr, "ZtArgErr"},
    {ZtErr::MemFullErr, "ZtMemFullErr"},
    {ZtErr::BufferError, "ZtBufferError"},
    {ZtErr::BufferTooSmall, "ZtBufferTooSmall"},
    {ZtErr::IndexError, "ZtIndexError"},
    {ZtErr::EOFReached, "ZtEOFReached"},
    {ZtErr::NotFound, "ZtNotFound"},
    {ZtErr::WrongDataType, "ZtWrongDataType"},
    {ZtErr::FileNotOpen, "ZtFileNotOpen"},
    {ZtErr::FileLengthFailed, "ZtFileLengthFailed"},
    {ZtErr::FileSeekFailed, "ZtFileSeekFailed"},
    {ZtErr::FilePosFailed, "ZtFilePosFailed"},
    {ZtErr::FileWriteFailed, "ZtFileWriteFailed"},
    {ZtErr::FileAccessErr, "ZtFileAccessErr"},
    {ZtErr::FormatErr, "ZtFormatErr"},
    {ZtErr::PtrInvalid, "ZtPtrInvalid"},
    {ZtErr::DivZero, "ZtDivZero"},
    {ZtErr::DimMismatch, "ZtDimMismatch"},
    {ZtErr::SingularMatrixErr, "ZtSingularMatrixErr"},
    {ZtErr::LibraryNLoadErr, "ZtLibraryNLoadErr"},
    {ZtErr::CreateObjectErr, "ZtCreateObjectErr"},
    {ZtErr::IllegalMeasurementData, "ZtIllegalMeasurementData"},
    {ZtErr::InvalidGammaTable, "ZtInvalidGammaTable"},
    {ZtErr::InvalidICCTag, "ZtInvalidICCTag"},
    {ZtErr::MissingICCTag, "ZtMissingICCTag"},
    {ZtErr::MissingICCTagData, "ZtMissingICCTagData"},
    {ZtErr::InvalidTrafo, "ZtInvalidTrafo"},
    {ZtErr::TrafoCreationErr, "ZtTrafoCreationErr"},
    {ZtErr::IllegalMeasureMode, "ZtIllegalMeasureMode"},
    {ZtErr::MeasDeviceNotFound, "ZtMeasDeviceNotFound"},
    {ZtErr::VideocardHasNoGammaTable, "ZtVideocardHasNoGammaTable"},
    {ZtErr::CalibrationFailed, "ZtCalibrationFailed"},
    {ZtErr::GeneralErr, "ZtGeneralErr"},
    {ZtErr::IOErr, "ZtIOErr"},
    {ZtErr::MathErr, "ZtMathErr"},
    {ZtErr::OutOfRange, "ZtOutOfRange"},
    {ZtErr::Cancel, "ZtCancel"},
    {ZtErr::NoMeasurementData, "ZtNoMeasurementData"},
    {ZtErr::MeasureCommunicationError, "ZtMeasureCommunicationError"},
    {ZtErr::MeasureUnexpectedReply, "ZtMeasureUnexpectedReply"},
    {ZtErr::VersionErr, "ZtVersionErr"},
    {ZtErr::DecodeErr, "ZtDecodeErr"},
    {ZtErr::MonitorNotFound, "ZtMonitorNotFound"},
    {ZtErr::SystemError, "ZtSystemError"},
    {ZtErr::DirCreationError, "ZtDirCreationError"},
};

// The text after the last '/' or '\\'.
const char* BaseName(const char* path) {
  // The result points into path. A path without a separator comes back whole, and one ending in a
  // separator gives an empty string.
  const char* base = path;
  for (const char* p = path; *p; ++p) {
    if (*p == '/' || *p == '\\') base = p + 1;
  }
  return base;
}

bool IsVowel(char c) {
  switch (c) {
    case 'a': case 'e': case 'i': case 'o': case 'u':
    case 'A': case 'E': case 'I': case 'O': case 'U':
      return true;
    default:
      return false;
  }
}

// Drops a leading "Zt" (any case) unless a vowel follows it: "ZtFormatErr"
// reads "FormatErr", "ZtIndexError" stays.
const char* WithoutPrefix(const char* text) {
  // The && chain stops at the terminating 0, so texts of one character or none are not read past
  // their end.
  if ((text[0] == 'Z' || text[0] == 'z') && (text[1] == 'T' || text[1] == 't') && !IsVowel(text[2])) {
    return text + 2;
  }
  return text;
}

// Pauses of the error log in this thread (ZtErrorLogPause).
thread_local int tLogPauses = 0;

// Guards the last-error record: errors are raised in worker threads too.
constinit ZtProcessRecord<std::mutex> gLastErrorLock;

std::mutex& LastErrorLock() {
  return gLastErrorLock.Get();
}

// constinit rules out run-time initialisation, so an error raised from another file's static
// initialiser finds this record already set up.
constinit ZtProcessRecord<ZtError> gLastError;

}  // namespace

const char* ZtErrorName(unsigned long code) {
  for (const CodeName& entry : kCodeNames) {
    if (entry.code == code) return entry.name;
  }
  return nullptr;
}

ZtError::ZtError() = default;

ZtError::ZtError(unsigned long code, const char* name, const char* file, int line)
    : ZtError(code, name, nullptr, file, line) {}

ZtError::ZtError(unsigned long code, const char* name, const char* detail, const char* file, int line) {
  const char* shownName = name ? WithoutPrefix(name) : nullptr;
  const char* shownFile = file ? WithoutPrefix(BaseName(file)) : nullptr;
  // Set clears mDetail, so the detail has to be stored after it.
  Set(code, shownName, shownFile, line);
  if (detail) mDetail = detail;
  // These errors are filled in and can be thrown like others, but they leave no log line and the
  // last-error record keeps the error before them.
  if (code == ZtErr::None || code == ZtErr::Cancel || tLogPauses > 0) return;
  if (mDetail.empty()) {
    ZtDebugPrintfImpl(0, "Error: %d \"%s\", file \"%s\", line %d", static_cast<int>(code), GetErrName(),
                      GetFileName(), line);
  } else {
    ZtDebugPrintfImpl(0, "Error: %d \"%s\", file \"%s\", line %d: %s", static_cast<int>(code), GetErrName(),
                      GetFileName(), line, mDetail.c_str());
  }
  // Locked only after the message is written: writing it can raise errors whose constructor comes
  // through here too, and std::mutex is not recursive, so holding it earlier could deadlock.
  const std::lock_guard<std::mutex> hold(LastErrorLock());
  ZtError& last = ZtLastError();
  if (&last != this) {
    last.Set(code, GetErrName(), GetFileName(), line);
    last.mDetail = mDetail;
  }
}

ZtError::ZtError(const ZtError& other) { *this = other; }

ZtError& ZtError::operator=(const ZtError& other) {
  if (this != &other) {
    mCode = other.mCode;
    mName = other.mName;
    mFile = other.mFile;
    mLine = other.mLine;
    mDetail = other.mDetail;
    mConcernedFile = other.mConcernedFile;
    // The composed text is not copied, since what() rebuilds it from the parts.
    mWhat.clear();
  }
  return *this;
}

ZtError::~ZtError() = default;

void ZtError::Set(unsigned long code, const char* name, const char* file, int line) {
  mCode = code;
  if (name) {
    mName = name;
  } else {
    // Only a null name is replaced; an empty one is kept, and what() then shows the number alone.
    mName = code != ZtErr::None ? "Unknown" : "";
  }
  mFile = file ? file : "";
  mLine = line;
  mDetail.clear();
  mConcernedFile.clear();
  mWhat.clear();
}

void ZtError::SetConcernedFile(const char* path) {
  // The first non-empty path stays until Set or an assignment replaces it, so a handler further
  // out cannot overwrite the path named closer to the failure.
  if (!mConcernedFile.empty() || !path) return;
  mConcernedFile = path;
  mWhat.clear();
}

const char* ZtError::GetErrName() const { return mName.c_str(); }

const char* ZtError::GetFileName() const { return mFile.c_str(); }

const char* ZtError::what() const {
  if (mCode == ZtErr::None) return "No Error";
  char head[64];
  if (mName.empty()) {
    std::snprintf(head, sizeof head, "Error=%ld", static_cast<long>(mCode));
    mWhat = head;
  } else if (mCode == ZtErr::Message) {
    // For Message the name is the whole text, so number, line, detail and concerned file are all
    // left out.
    mWhat = mName;
  } else if (mLine < 1) {
    // A line below 1 means no source position is known, as in ThrowSysError, which passes 0.
    std::snprintf(head, sizeof head, "Error=%ld (", static_cast<long>(mCode));
    mWhat = head + mName + ")";
  } else {
    std::snprintf(head, sizeof head, "Error=%ld (", static_cast<long>(mCode));
    mWhat = head + mName + ", " + std::to_string(mLine) + ")";
  }
  if (!mDetail.empty() && mCode != ZtErr::Message) mWhat += ": " + mDetail;
  if (!mConcernedFile.empty() && mCode != ZtErr::Message) mWhat += " (file " + mConcernedFile + ")";
  return mWhat.c_str();
}

void ZtError::ThrowSysError(int osError, const char* detail) {
  // The number and detail travel in the name, not in mDetail: osError 2 with detail "open" gives
  // the name "System error: 2 open".
  std::string message = "System error: " + std::to_string(osError);
  if (detail && *detail) {
    message += ' ';
    message += detail;
  }
  throw ZtError(ZtErr::SystemError, message.c_str(), nullptr, 0);
}

// The reference comes without the lock; where other threads may raise errors, read through
// ZtLastErrorCopy instead.
ZtError& ZtLastError() {
  // Made on first use, thread-safe.
  return gLastError.Get();
}

// A count rather than a flag lets pauses nest: when an inner one ends, the outer still holds. The
// count is per thread, so a pause must end in the thread that began it.
ZtErrorLogPause::ZtErrorLogPause() { ++tLogPauses; }

ZtErrorLogPause::~ZtErrorLogPause() { --tLogPauses; }

ZtError ZtLastErrorCopy() {
  // The returned copy is complete before the lock is released, so it cannot mix two errors.
  const std::lock_guard<std::mutex> hold(LastErrorLock());
  return ZtLastError();
}

void ZtRaise(unsigned long code, const char* file, int line) {
  throw ZtError(code, ZtErrorName(code), file, line);
}

void ZtRaiseMessage(unsigned long code, const char* message, const char* file, int line) {
  // The message takes the name's place and is trimmed like one, losing a leading "Zt" that no
  // vowel follows.
  throw ZtError(code, message, file, line);
}

void ZtRaiseDetail(unsigned long code, const char* detail, const char* file, int line) {
  throw ZtError(code, ZtErrorName(code), detail, file, line);
}

void ZtRaiseFile(unsigned long code, const char* message, const char* concerned, const char* file, int line) {
  // Logging and recording happen in this constructor, before the path is attached, so the path is
  // carried by the thrown object but not by the log line or the last-error record. Copying the
  // error for the throw does not log it again.
  ZtError error(code, message, file, line);
  error.SetConcernedFile(concerned);
  throw error;
}
