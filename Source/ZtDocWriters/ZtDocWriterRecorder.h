#ifndef ZTTOOLS_ZTDOCWRITERRECORDER_H
#define ZTTOOLS_ZTDOCWRITERRECORDER_H

#include "ZtDocWriters/ZtDocWriter.h"

// A writer that records the calls made on it, one log entry per call, and
// plays them back into any other writer. It writes no document of its own.
//
// The log is a data base with one top-level entry per call, keyed by its
// index in decimal ("0", "1" ...), whose value is the command name; the
// arguments (up to six) sit in a sub-base under "1" to "6" as text: strings
// as they are, integers in decimal, real numbers with two decimals ("%.2f"),
// a file as its full path. An empty first argument drops all of them.
//
// Option calls also change the recorder's own option state, so GetOption
// answers during recording as it would on the target.
class ZtDocWriterRecorder : public ZtDocWriter {
  ZT_DECLARE_CAST(ZtDocWriterRecorder, ZtDocWriter)

 public:
  ZtDocWriterRecorder();
  ~ZtDocWriterRecorder() override;

  // A text file while "DocWriterRecorderText" is set gets the simple form;
  // otherwise the recording is played into a new PDF (type 12), HTML (15)
  // or text writer (every other type) and that writer's text is written as
  // it is. A failing playback leaves the file untouched.
  void WriteToFile(const ZtFileSpec& file) override;
  void SetOption(const ZtString& name, const ZtString& value) override;
  void SaveState() override;
  void RestoreState() override;
  void Cmd(const ZtString& command, const ZtString& argument) override;
  void Begin() override;
  void End() override;
  void Text(const ZtString& text) override;
  void BeginTable(int columns) override;
  void BeginTableCell() override;
  void EndTableCell() override;
  void EndTable() override;
  void NewPage(int needed) override;
  void BeginGraphic(double width, double height, double x, double y) override;
  void DrawRect(double x, double y, double width, double height) override;
  void DrawText(const ZtString& text, double posX, double posY) override;
  void FillRect(double x, double y, double width, double height) override;
  void DrawCircle(double x, double y, double radius) override;
  void FillCircle(double x, double y, double radius) override;
  void Move(double x, double y) override;
  void Line(double x, double y) override;
  void EndGraphic(int kind) override;
  void ImageFile(const ZtFileSpec& file, double width, double height, double x, double y,
                 const ZtString& options) override;
  void ShortenPath(const ZtString& path) override;
  void Label(const ZtString& name, const ZtString& text) override;
  void Link(const ZtString& target, const ZtString& text) override;
  void NewLine() override;
  // Empties the buffer and the log.
  void Clear() override;

  // Replays the recorded entries, in order, into writer (which may be a
  // recorder itself). A null writer raises "ZtArgErr"; an unknown command
  // "ZtUnexpectedErr", after the entries before it have been played.
  virtual void Playback(ZtDocWriter* writer);
  // Form 0: the log in the data-base text form; 1: the simple form
  // (WriteSimpleFormat); any other form writes nothing.
  virtual void SaveToFile(const ZtFileSpec& file, int form);
  // Replaces the log with form 0 or 1 of the file (any other form: an empty
  // log) and sets the number of recorded calls to its entries. On a failure
  // the log and the count stay as they were.
  virtual void LoadFromFile(const ZtFileSpec& file, int form);
  // Writes the entry with key index (made at the end of the log when missing);
  // the number of recorded calls is not changed.
  virtual void SetLog(long index, const ZtString& command, const ZtString& arg1 = ZtString(),
                      const ZtString& arg2 = ZtString(), const ZtString& arg3 = ZtString(),
                      const ZtString& arg4 = ZtString(), const ZtString& arg5 = ZtString(),
                      const ZtString& arg6 = ZtString());
  // The entry at log position index; arguments that are not stored read as
  // empty. A position outside the log raises "ZtIndexError".
  virtual void GetLog(long index, ZtString& command, ZtString& arg1, ZtString& arg2, ZtString& arg3,
                      ZtString& arg4, ZtString& arg5, ZtString& arg6);
  // Sets the log entries 0, 1 ... from the lines of the simple form; the
  // number of recorded calls is not changed (LoadFromFile sets it). A line
  // of more than seven words raises "ZtIndexError" and changes nothing.
  virtual void ReadSimpleFormat(const ZtFileSpec& file);
  // Creates or replaces the file with the recorded calls, one a line: the
  // command and its arguments up to the first empty one, separated by a
  // blank, the line ended by LF (the reader takes CR and CR LF as well). A
  // word with a blank, tab or line end, or one that begins with "#", is put
  // in double quotes; a double quote inside a word is written as backslash
  // and double quote.
  virtual void WriteSimpleFormat(const ZtFileSpec& file);

  // The number of recorded calls, which Playback replays.
  long GetCount() const { return mCount; }

 private:
  // Records one call at the next index.
  void Record(const ZtString& command, const ZtString& arg1 = ZtString(), const ZtString& arg2 = ZtString(),
              const ZtString& arg3 = ZtString(), const ZtString& arg4 = ZtString(),
              const ZtString& arg5 = ZtString(), const ZtString& arg6 = ZtString());
  // The log position of the entry with key index, made when missing.
  int LogPosition(long index);
  void PlayEntry(ZtDocWriter* writer, const ZtString& command, const ZtString (&args)[6]);
  // Whether the entry at every log position i has the key i.
  bool LogKeysInOrder() const;

  ZtDataBase mLog;
  long mCount = 0;
  // True while the entry at each log position i has the key i, so that an
  // entry is found (or known missing) without searching the log.
  bool mLogInOrder = true;
};

#endif
