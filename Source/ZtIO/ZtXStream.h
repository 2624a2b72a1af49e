#ifndef ZTIO_ZTXSTREAM_H
#define ZTIO_ZTXSTREAM_H

#include <cstdarg>
#include <cstddef>

#include "ZtIO/ZtFilter.h"

class ZtString;

// The text layer over a byte stream: single characters, white-space separated
// words (optionally in double quotes), lines with any of the three line ends
// and word searches; texts and formatted output, optionally wrapped at a line
// length. White space is blank, TAB, LF, CR and the NUL byte. Reading goes
// byte by byte through the attached stream; put a buffering filter below a
// stream that is slow per call. Answers as "ZtFilter".
class ZtXStream : public ZtFilter {
 public:
  static constexpr int kMaxSavedPositions = 10;

  // adopt true hands the caller's reference on stream to the text stream.
  ZtXStream(ZtStream* stream, bool adopt);

  // Passed to the attached stream; "ZtEOFReached" without one.
  void Read(void* dst, unsigned long count, unsigned long* got) override;
  void SetPosition(long offset, eZtFileSeekMode mode) override;
  long GetPosition() override;
  // Without a stream nothing is written (written becomes 0). Keeps the output
  // column while a line length is set.
  void Write(const void* src, unsigned long count, unsigned long* written) override;
  // Empties the stack of saved positions, then attaches as a filter does.
  void Attach(ZtStream* stream, bool adopt) override;

  // One byte as 0 to 255; -1 at the end of the stream or on a read error.
  virtual int ReadChar();
  // A stack of up to ten positions; "ZtBufferError" beyond ten or when empty.
  virtual void SavePosition();
  virtual void RestorePosition();
  // Reads words until one equals word; the stream is then after it and the
  // byte that ended it. "ZtNotFound" when the stream ends first or a read
  // fails, "ZtArgErr" for a null word.
  virtual void Search(const char* word);
  // Reads one word into buf (n bytes of room, terminator included; null buf
  // skips the word). delim, when given, receives the white-space byte that
  // ended the word (0 when the stream was at its end before any byte). With
  // quoted, a word that begins with a double quote runs to the closing one,
  // keeps its quotes and drops the backslashes of its escapes. A word of n or
  // more bytes raises "ZtBufferTooSmall".
  virtual void ReadWord(void* buf, unsigned long n, char* delim, bool quoted);
  // Reads one line into buf (CR, LF, CR LF and LF CR end it and are not
  // stored). Answers the bytes stored, or -1 when the stream was at its end
  // before the first byte (buf then holds an empty text). A line of n or more
  // bytes raises "ZtBufferTooSmall"; with buf null the line is skipped, at
  // most n bytes of it.
  virtual long ReadLine(void* buf, unsigned long n);
  // Writes text, first a line feed when a line length is set and the text
  // would not fit on the present line.
  virtual void WriteString(const char* text);
  // printf-style text (C locale, any length), written as WriteString does.
  virtual void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  virtual void vPrintf(const char* format, va_list args);
  // The string's bytes, never wrapped.
  virtual void WriteStr(const ZtString& text);
  // 0 (the default) means no wrapping and no column tracking.
  virtual void SetLineLength(unsigned long n);
  virtual long GetColumn() const;

 private:
  void WriteWrapped(const char* text, size_t length);
  // One byte from the attached stream; false at its end.
  bool ReadByte(unsigned char& c);
  void SkipLineEndPartner(unsigned char lineEnd);

  long mSaved[kMaxSavedPositions] = {};
  int mSavedCount = 0;
  unsigned long mLineLength = 0;
  long mColumn = 0;
};

#endif
