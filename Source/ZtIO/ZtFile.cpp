/*
 * Wraps a C FILE as a stream that opens itself on demand, and recognises a file's kind from its
 * leading bytes. An operation first lets OpenOnDemand open the file if the stored mode permits it,
 * then RequireOpen rejects one that is still closed; reads and writes also pass through SwitchTo.
 * The mode and the last operation link these steps: Close zeroes the mode, which ends opening on
 * demand, and a seek resets the last operation. The appending stream uses a short-lived ZtFile for
 * each write, while the kind probe works on any positionable stream.
 */
#include "ZtIO/ZtFile.h"

#include <cstring>
#include <exception>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtIO/ZtFilePlatform.h"

// --- ZtFile -------------------------------------------------------------------

ZtFile::ZtFile() = default;

ZtFile::ZtFile(const ZtFileSpec& spec, eZtFileAccess mode) : mSpec(spec), mMode(mode) {}

// The result of closing is dropped here, so a caller that must learn of a failed flush has to call
// Close first.
ZtFile::~ZtFile() {
  if (mFile) std::fclose(mFile);
}

bool ZtFile::TryOpen(eZtFileAccess mode) {
  if (mFile) return true;
  mFile = ZtMacOpenFile(mSpec, mode);
  if (!mFile) return false;
  // Set only after success: a failed attempt leaves the stored mode alone, and a later operation
  // can try again.
  mMode = mode;
  mLastOp = LastOp::kNone;
  return true;
}

void ZtFile::Open(eZtFileAccess mode, bool /*flag*/) {
  if (!TryOpen(mode)) {
    const ZtString path = mSpec.GetFullName();
    ZT_THROW_FILE(ZtErr::FileNotOpen, (ZtString("FileNotOpen: ") + path).c_str(), path.c_str());
  }
}

bool ZtFile::IsPositionable() {
  if (!mFile && mMode != 0) {
    // Opening raises for a file that is missing: for the probe that is the
    // answer, not an error for the log.
    const ZtErrorLogPause quiet;
    try {
      if (!TryOpen(static_cast<eZtFileAccess>(mMode))) return false;
    } catch (const ZtError&) {
      return false;
    }
  }
  // Seeking by 0 moves nothing but fails on a pipe. It also counts as the positioning call between
  // output and input, hence the reset below.
  if (!mFile || std::fseek(mFile, 0, SEEK_CUR) != 0) return false;
  mLastOp = LastOp::kNone;
  return true;
}

void ZtFile::Close() {
  // Buffered bytes reach the disk only here: a full disk or a failing device
  // shows as a failed close, which is a short write, not a success. A write
  // error that Write reported already is not raised again.
  const bool lost = mFile && std::fclose(mFile) != 0 && mUnflushed;
  // Cleared before the throw below, since the FILE is gone even when closing failed and the
  // destructor must not close it twice.
  mFile = nullptr;
  mMode = 0;
  mUnflushed = false;
  if (lost) ZT_THROW(ZtErr::FileWriteFailed);
}

void ZtFile::OpenOnDemand(bool forRead, bool forWrite) {
  const bool reads = mMode == kZtReadAccess || mMode == kZtReadWriteAccess;
  const bool writes = mMode == kZtWriteAccess || mMode == kZtReadWriteAccess;
  // Neither flag set means a positioning call, for which any nonzero mode will do. A read on a
  // closed file in write mode matches none of the three cases, so it stays closed and RequireOpen
  // throws.
  const bool positions = !forRead && !forWrite && mMode != 0;
  if ((forRead && reads) || (forWrite && writes) || positions) Open(static_cast<eZtFileAccess>(mMode));
}

void ZtFile::RequireOpen() const {
  if (!mFile) ZT_THROW(ZtErr::FileNotOpen);
}

void ZtFile::SwitchTo(LastOp op) {
  // The C library asks for a positioning call between output and input on a
  // file open for update; without it reads after writes see stale buffers.
  if (mLastOp != LastOp::kNone && mLastOp != op) std::fseek(mFile, 0, SEEK_CUR);
  mLastOp = op;
}

void ZtFile::Read(void* dst, unsigned long count, unsigned long* got) {
  if (!dst) ZT_THROW(ZtErr::ArgErr);
  OpenOnDemand(true, false);
  RequireOpen();
  SwitchTo(LastOp::kRead);
  const size_t n = std::fread(dst, 1, count, mFile);
  if (got) *got = static_cast<unsigned long>(n);
}

void ZtFile::Write(const void* src, unsigned long count, unsigned long* written) {
  if (!src) ZT_THROW(ZtErr::ArgErr);
  OpenOnDemand(false, true);
  RequireOpen();
  SwitchTo(LastOp::kWrite);
  const size_t n = std::fwrite(src, 1, count, mFile);
  // Stored before the throw, so the caller learns how many bytes were accepted even when the write
  // falls short.
  if (written) *written = static_cast<unsigned long>(n);
  // A short write clears the flag because the throw below already reports it; Close then stays
  // silent about the same loss.
  mUnflushed = n == count;
  if (n < count) ZT_THROW(ZtErr::FileWriteFailed);
}

long ZtFile::GetPosition() {
  OpenOnDemand(false, false);
  RequireOpen();
  const long position = std::ftell(mFile);
  if (position < 0) ZT_THROW(ZtErr::FilePosFailed);
  return position;
}

void ZtFile::SetPosition(long offset, eZtFileSeekMode mode) {
  OpenOnDemand(false, false);
  RequireOpen();
  int result = 0;
  switch (mode) {
    case kZtSeekFromStart:
      result = std::fseek(mFile, offset, SEEK_SET);
      break;
    case kZtSeekRelative:
      result = std::fseek(mFile, offset, SEEK_CUR);
      break;
    case kZtSeekFromEnd: {
      long target = 0;
      // The offset counts back from the end: length 1000 and offset 100 seek to 900. An
      // overflowing subtraction becomes -1 and ends in the same error as a failed seek.
      result = __builtin_sub_overflow(Length(), offset, &target) ? -1 : std::fseek(mFile, target, SEEK_SET);
      break;
    }
    default:
      ZT_THROW(ZtErr::ArgErr);
  }
  if (result != 0) ZT_THROW(ZtErr::FileSeekFailed);
  mLastOp = LastOp::kNone;
}

// Measures by seeking to the end and back, so the caller's position survives a successful call. A
// file that cannot seek throws.
long ZtFile::Length() {
  OpenOnDemand(false, false);
  RequireOpen();
  const long position = std::ftell(mFile);
  if (position < 0 || std::fseek(mFile, 0, SEEK_END) != 0) ZT_THROW(ZtErr::FileLengthFailed);
  const long length = std::ftell(mFile);
  if (length < 0 || std::fseek(mFile, position, SEEK_SET) != 0) ZT_THROW(ZtErr::FileLengthFailed);
  mLastOp = LastOp::kNone;
  return length;
}

ZtString ZtFile::GetName() const {
  return ZtString("ZtFile\t") + mSpec.GetFullName();
}

void ZtFile::SetSpec(const ZtFileSpec& spec) {
  mSpec = spec;
}

void ZtFile::GetSpec(ZtFileSpec& spec) const {
  spec = mSpec;
}

ZtString ZtFile::ReadString() {
  const long rest = Length() - GetPosition();
  // Also covers a position beyond the end, where the difference is negative and must not become a
  // huge size.
  if (rest <= 0) return ZtString();
  std::vector<char> bytes;
  try {
    bytes.resize(static_cast<size_t>(rest));
  } catch (const std::exception&) {
    ZT_THROW(ZtErr::MemFullErr);  // a file larger than the memory
  }
  unsigned long got = 0;
  Read(bytes.data(), static_cast<unsigned long>(rest), &got);
  const bool binary = std::memchr(bytes.data(), 0, got) != nullptr;
  // Uses the count actually read, which can be smaller than the measured rest.
  return ZtString(bytes.data(), static_cast<long>(got), binary);
}

void ZtFile::WriteString(const ZtString& s) {
  Write(s.c_str(), static_cast<unsigned long>(s.length()), nullptr);
}

// --- ZtFlushFileStream --------------------------------------------------------

ZtFlushFileStream::ZtFlushFileStream(const ZtFileSpec& spec) : mSpec(spec) {}

void ZtFlushFileStream::Write(const void* src, unsigned long count, unsigned long* written) {
  unsigned long done = 0;
  try {
    ZtFile file(mSpec, kZtReadWriteAccess);
    file.Open(kZtReadWriteAccess);
    // Opening does not by itself place writes at the end; this seek makes the write an append.
    file.SetPosition(0, kZtSeekFromEnd);
    file.Write(src, count, &done);
    // Closed explicitly so that a failed flush throws into the handler below and resets the count;
    // the destructor would hide it.
    file.Close();
  } catch (...) {
    // A log write never throws; a file that cannot be written loses the text,
    // and none of it counts as written.
    done = 0;
  }
  if (written) *written = done;
}

// --- ZtFileInfo ---------------------------------------------------------------

ZtFileInfo::ZtFileInfo(const ZtFileSpec& spec)
    : ZtFileSpec(spec), mCreationDate(0, 0, 0, 0, 0, 0), mModificationDate(0, 0, 0, 0, 0, 0) {}

ZtFileInfo::ZtFileInfo(const ZtString& name)
    : ZtFileSpec(name, kZtFolderNone), mCreationDate(0, 0, 0, 0, 0, 0), mModificationDate(0, 0, 0, 0, 0, 0) {}

ZtFileInfo::~ZtFileInfo() = default;

// --- Kind of a file by content ---------------------------------------------------

namespace {

// Assembles the value byte by byte, so the result depends neither on the host's byte order nor on
// the alignment of the buffer.
uint32_t BigEndian32(const unsigned char* b) {
  return (static_cast<uint32_t>(b[0]) << 24) | (static_cast<uint32_t>(b[1]) << 16) |
         (static_cast<uint32_t>(b[2]) << 8) | static_cast<uint32_t>(b[3]);
}

// The array type admits only four characters plus the terminator, so a literal of another length
// does not compile.
constexpr uint32_t Sig(const char (&s)[5]) {
  return static_cast<uint32_t>(ZtFourCC(s));
}

// The kind that the first four bytes of a file decide; -1 when the
// profile signature at offset 36 must decide.
int KindOfLead(const unsigned char* lead) {
  const uint32_t value = BigEndian32(lead);
  // Has to precede the final test, which would report this small value as unknown.
  if (value == 12) return kZtFileTypeJPEG2000;
  if (value == Sig("%PDF")) return kZtFileTypePDF;
  if (value == Sig("8BPS")) return kZtFileTypePhotoshop;
  if (value == Sig("<htm")) return kZtFileTypeHTML;
  if (value == Sig("GIF8")) return kZtFileTypeGIF;
  // TIFF files start with a mark for their own byte order, so both forms are compared although the
  // lead is always assembled big-endian.
  if (value == 0x49492A00u || value == 0x4D4D002Au) return kZtFileTypeTIFF;
  if (value == 0x89504E47u) return kZtFileTypePNG;
  // Only the first three bytes are fixed; the mask lets FF D8 FF E0 and FF D8 FF E1 both match.
  if ((value & 0xFFFFFF00u) == 0xFFD8FF00u) return kZtFileTypeJPEG;
  // An ICC profile begins with its size, not a fixed signature. A lead of 3144 therefore returns
  // -1 and leads to the second check, while 100 or less is settled as unknown.
  return value <= 100 ? kZtFileTypeUnknown : -1;
}

}  // namespace

ZtFileType ZtStreamToFileType(ZtStream* s) {
  if (!s) return kZtFileTypeUnknown;
  try {
    const long position = s->GetPosition();
    unsigned char lead[4] = {0, 0, 0, 0};
    unsigned long got = 0;
    s->SetPosition(0, kZtSeekFromStart);
    s->Read(lead, sizeof lead, &got);
    int kind = got == sizeof lead ? KindOfLead(lead) : kZtFileTypeUnknown;
    if (kind < 0) {
      unsigned char signature[4] = {0, 0, 0, 0};
      // Reset so that a stream which leaves the count unset cannot pass the length test with the 4
      // from the first read.
      got = 0;
      s->SetPosition(36, kZtSeekFromStart);
      s->Read(signature, sizeof signature, &got);
      kind = (got == sizeof signature && BigEndian32(signature) == Sig("acsp")) ? kZtFileTypeICC
                                                                                : kZtFileTypeUnknown;
    }
    s->SetPosition(position, kZtSeekFromStart);
    return kind;
  } catch (...) {
    return kZtFileTypeUnknown;
  }
}

ZtFileType ZtFileSpecToFileType(const ZtFileSpec& spec) {
  const ZtFileType kind = spec.GetType();
  // The content is examined only if the type code says nothing and the file exists.
  if (kind != kZtFileTypeUnknown || !ZtFileExists(spec)) return kind;
  ZtFile* file = new ZtFile(spec, kZtReadAccess);
  const ZtFileType content = ZtStreamToFileType(file);
  // Reached even when probing fails, because ZtStreamToFileType catches every exception. The
  // constructor only stored the mode; the probe's first GetPosition opened the file.
  file->Delete();
  return content;
}
