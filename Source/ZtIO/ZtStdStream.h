#ifndef ZTIO_ZTSTDSTREAM_H
#define ZTIO_ZTSTDSTREAM_H

#include <cstdio>

#include "ZtIO/ZtStream.h"

// Base of the console streams: counts the bytes that passed. They cannot be
// positioned. Answers as "ZtStream".
class ZtStdStream : public ZtStream {
 public:
  // Throws "ZtFileAccessErr".
  void SetPosition(long offset, eZtFileSeekMode mode) override;
  long GetPosition() override;
  // False, without trying.
  bool IsPositionable() override;

 protected:
  // Writes count bytes as text to out, line ends made those of the platform,
  // and flushes. The converted length is counted and added to *written.
  void WriteText(std::FILE* out, const void* src, unsigned long count, unsigned long* written);

  long mPosition = 0;
};

// Standard input, read only.
class ZtStdInStream : public ZtStdStream {
 public:
  // Reads up to count - 1 characters, stopping at the end of the input, and
  // writes a 0 byte after them; reports the characters read.
  void Read(void* dst, unsigned long count, unsigned long* got) override;
  // Throws "ZtFileAccessErr".
  void Write(const void* src, unsigned long count, unsigned long* written) override;

  // Accepts read access only ("ZtFileAccessErr" otherwise).
  virtual void Open(eZtFileAccess mode);
  virtual void Close();
};

// Standard output, write only.
class ZtStdOutStream : public ZtStdStream {
 public:
  // Throws "ZtFileAccessErr".
  void Read(void* dst, unsigned long count, unsigned long* got) override;
  void Write(const void* src, unsigned long count, unsigned long* written) override;

  // Accepts write access only ("ZtFileAccessErr" otherwise).
  virtual void Open(eZtFileAccess mode);
  virtual void Close();
  // The text with its terminating 0 byte; nothing for null.
  virtual void Write(const char* text);
};

// Standard error, write only.
class ZtStdErrStream : public ZtStdStream {
 public:
  // Throws "ZtFileAccessErr".
  void Read(void* dst, unsigned long count, unsigned long* got) override;
  void Write(const void* src, unsigned long count, unsigned long* written) override;

  // Accepts write access only ("ZtFileAccessErr" otherwise).
  virtual void Open(eZtFileAccess mode);
  virtual void Close();
  // The text with its terminating 0 byte; nothing for null.
  virtual void Write(const char* text);
};

#endif
