#ifndef ZTIO_ZTFILE_H
#define ZTIO_ZTFILE_H

#include <cstdio>

#include "ZtCore/ZtString.h"
#include "ZtData/ZtDate.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtIO/ZtStream.h"

// The stream over a file, named by a spec and opened in an access mode. The
// file opens itself on the first operation that needs it: reading in modes 1
// and 3, writing in modes 2 and 3, positioning whenever it has a mode. After
// Close it has no mode and every operation but Open throws "ZtFileNotOpen".
class ZtFile : public ZtStream {
  ZT_DECLARE_CAST(ZtFile, ZtStream)

 public:
  ZtFile();
  // Stores spec and mode without opening.
  ZtFile(const ZtFileSpec& spec, eZtFileAccess mode);
  ~ZtFile() override;

  // The end of the file is a short read, not an error.
  void Read(void* dst, unsigned long count, unsigned long* got) override;
  // "ZtFileWriteFailed" when fewer bytes than asked were written.
  void Write(const void* src, unsigned long count, unsigned long* written) override;
  void SetPosition(long offset, eZtFileSeekMode mode) override;
  long GetPosition() override;
  // Whether SetPosition(0, relative) would succeed, found without raising:
  // opens on demand as SetPosition does; a pipe or a file that does not open
  // answers false.
  bool IsPositionable() override;
  // "ZtFile\t" followed by the full name.
  ZtString GetName() const override;

  // Copy the full name and both codes in or out; the file is not reopened.
  virtual void SetSpec(const ZtFileSpec& spec);
  virtual void GetSpec(ZtFileSpec& spec) const;
  // Nothing when open already; the flag is not used.
  virtual void Open(eZtFileAccess mode, bool flag = false);
  // Closes an open file; the mode becomes 0 in any case. "ZtFileWriteFailed"
  // when written bytes could not be flushed to the file.
  virtual void Close();
  virtual long Length();
  // From the position to the end; a binary string when a byte is 0.
  virtual ZtString ReadString();
  virtual void WriteString(const ZtString& s);

 private:
  enum class LastOp { kNone, kRead, kWrite };

  // Opens in mode unless open; false when the file does not open.
  bool TryOpen(eZtFileAccess mode);
  void OpenOnDemand(bool forRead, bool forWrite);
  void RequireOpen() const;
  void SwitchTo(LastOp op);

  std::FILE* mFile = nullptr;
  ZtFileSpec mSpec;
  int mMode = 0;
  // A file open for update must be positioned between a write and a read.
  LastOp mLastOp = LastOp::kNone;
  // Bytes were written since the file was opened and no write error was
  // reported for them yet.
  bool mUnflushed = false;
};

// A stream that appends every write to its file and closes the file again at
// once, so the file is complete on disk after each write. Writes never throw:
// a failed write is dropped. Reading and positioning are not available.
class ZtFlushFileStream : public ZtStreamImplemented {
 public:
  explicit ZtFlushFileStream(const ZtFileSpec& spec);

  void Write(const void* src, unsigned long count, unsigned long* written) override;

 private:
  ZtFileSpec mSpec;
};

// A spec with the dates, size and file-or-folder flag of the item it names,
// as a directory walk reports them.
class ZtFileInfo : public ZtFileSpec {
 public:
  // Both dates ZtDate(0, 0, 0, 0, 0, 0), a file, size 0.
  explicit ZtFileInfo(const ZtFileSpec& spec);
  explicit ZtFileInfo(const ZtString& name);
  ~ZtFileInfo() override;

  const ZtDate& GetCreationDate() const { return mCreationDate; }
  void SetCreationDate(const ZtDate& date) { mCreationDate = date; }
  const ZtDate& GetModificationDate() const { return mModificationDate; }
  void SetModificationDate(const ZtDate& date) { mModificationDate = date; }
  // Whether the item is a file rather than a folder.
  bool IsFile() const { return mIsFile; }
  void SetIsFile(bool isFile) { mIsFile = isFile; }
  unsigned long GetSize() const { return mSize; }
  void SetSize(unsigned long size) { mSize = size; }

 private:
  ZtDate mCreationDate;
  ZtDate mModificationDate;
  bool mIsFile = true;
  unsigned long mSize = 0;
};

// The kind of a stream's content from its first bytes (PDF, TIFF, ICC
// profile ...); 0 when unknown, for a null stream and on any error. The
// position is restored.
ZtFileType ZtStreamToFileType(ZtStream* s);
// The file spec's kind from its type code; when that is unknown and the file
// exists, the kind of its content.
ZtFileType ZtFileSpecToFileType(const ZtFileSpec& spec);

#endif
