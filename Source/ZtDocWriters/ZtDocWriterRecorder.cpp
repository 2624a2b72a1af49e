/*
 * Keeps a log of the calls made on it, in place of a document, and repeats them later on another
 * writer. Each override turns its arguments into text and hands them to Record, which stores them
 * through SetLog under the next index: the command name as the entry's value, its arguments in a
 * sub-base under "1" to "6". Playback reads the entries back in order with GetLog, and PlayEntry
 * makes the matching call. A new command therefore needs its override, a Kind with its row in
 * KindOf, and a case in PlayEntry, all agreeing on name and argument order.
 */
#include "ZtDocWriters/ZtDocWriterRecorder.h"

#include <cstring>

#include "ZtCore/ZtError.h"
#include "ZtIO/ZtFileLocation.h"

namespace {

// Two decimals are what survives a recording: 10.256 is played back as 10.26. A -1 becomes "-1.00"
// and reads back as -1, so a size or position left to the writer stays so. Zero becomes "0.00",
// which is not empty and so is not taken for a missing argument by SetLog.
ZtString Number(double value) {
  ZtString text;
  text.printf("%.2f", value);
  return text;
}

// Serves both for integer arguments and for the keys of the log and its argument bases, so writing
// and reading must both go through it.
ZtString Integer(long value) {
  return ZtString().ltoa(value);
}

// The commands Playback knows, by what their arguments are.
enum class Kind {
  kOption,
  kSaveState,
  kRestoreState,
  kCmd,
  kBegin,
  kEnd,
  kText,
  kBeginTable,
  kBeginTableCell,
  kEndTableCell,
  kEndTable,
  kNewPage,
  kBeginGraphic,
  kDrawRect,
  kFillRect,
  kDrawText,
  kDrawCircle,
  kFillCircle,
  kMove,
  kLine,
  kEndGraphic,
  kImage,
  kShortenPath,
  kLabel,
  kLink,
  kNewLine,
  // The result for a name without a row in the table; PlayEntry turns it into an error.
  kUnknown,
};

Kind KindOf(const ZtString& command) {
  // The names must equal the strings the overrides pass to Record. One that is missing here is
  // still recorded without complaint and fails only at playback.
  static constexpr struct {
    const char* name;
    Kind kind;
  } kCommands[] = {
      {"Option", Kind::kOption},
      {"SaveState", Kind::kSaveState},
      {"RestoreState", Kind::kRestoreState},
      {"Cmd", Kind::kCmd},
      {"Begin", Kind::kBegin},
      {"End", Kind::kEnd},
      {"Text", Kind::kText},
      {"BeginTable", Kind::kBeginTable},
      {"BeginTableCell", Kind::kBeginTableCell},
      {"EndTableCell", Kind::kEndTableCell},
      {"EndTable", Kind::kEndTable},
      {"NewPage", Kind::kNewPage},
      {"BeginGraphic", Kind::kBeginGraphic},
      {"DrawRect", Kind::kDrawRect},
      {"FillRect", Kind::kFillRect},
      {"DrawText", Kind::kDrawText},
      {"DrawCircle", Kind::kDrawCircle},
      {"FillCircle", Kind::kFillCircle},
      {"Move", Kind::kMove},
      {"Line", Kind::kLine},
      {"EndGraphic", Kind::kEndGraphic},
      {"Image", Kind::kImage},
      {"ShortenPath", Kind::kShortenPath},
      {"Label", Kind::kLabel},
      {"Link", Kind::kLink},
      {"NewLine", Kind::kNewLine},
  };
  for (const auto& entry : kCommands) {
    if (command == entry.name) return entry.kind;
  }
  return Kind::kUnknown;
}

}  // namespace

ZtDocWriterRecorder::ZtDocWriterRecorder() = default;
ZtDocWriterRecorder::~ZtDocWriterRecorder() = default;

// --- Recorded calls ---------------------------------------------------------------------------

void ZtDocWriterRecorder::SetOption(const ZtString& name, const ZtString& value) {
  // The option is also kept in the base class, so GetOption gives current values while recording.
  // It is logged under the name as given: a prefixed name such as "HTML.TextSize" is played whole,
  // and the writer that receives it decides whether the prefix is its own.
  ZtDocWriter::SetOption(name, value);
  Record("Option", name, value);
}

void ZtDocWriterRecorder::SaveState() {
  ZtDocWriter::SaveState();
  Record("SaveState");
}

void ZtDocWriterRecorder::RestoreState() {
  // Logged as well as done, so the pairs in a recording should balance: a RestoreState without its
  // SaveState would, when played, drop an option set of the receiving writer.
  ZtDocWriter::RestoreState();
  Record("RestoreState");
}

void ZtDocWriterRecorder::Cmd(const ZtString& command, const ZtString& argument) {
  Record("Cmd", command, argument);
}
void ZtDocWriterRecorder::Begin() {
  Record("Begin");
}
void ZtDocWriterRecorder::End() {
  Record("End");
}
void ZtDocWriterRecorder::Text(const ZtString& text) {
  Record("Text", text);
}
// Refused when recorded, as every writer would refuse it when played.
void ZtDocWriterRecorder::BeginTable(int columns) {
  // Comes before Record, so a refused table leaves no entry in the log.
  CheckColumns(columns);
  Record("BeginTable", Integer(columns));
}
void ZtDocWriterRecorder::BeginTableCell() {
  Record("BeginTableCell");
}
void ZtDocWriterRecorder::EndTableCell() {
  Record("EndTableCell");
}
void ZtDocWriterRecorder::EndTable() {
  Record("EndTable");
}
void ZtDocWriterRecorder::NewPage(int needed) {
  Record("NewPage", Integer(needed));
}

void ZtDocWriterRecorder::BeginGraphic(double width, double height, double x, double y) {
  Record("BeginGraphic", Number(width), Number(height), Number(x), Number(y));
}
void ZtDocWriterRecorder::DrawRect(double x, double y, double width, double height) {
  Record("DrawRect", Number(x), Number(y), Number(width), Number(height));
}
void ZtDocWriterRecorder::DrawText(const ZtString& text, double posX, double posY) {
  Record("DrawText", text, Number(posX), Number(posY));
}
void ZtDocWriterRecorder::FillRect(double x, double y, double width, double height) {
  Record("FillRect", Number(x), Number(y), Number(width), Number(height));
}
void ZtDocWriterRecorder::DrawCircle(double x, double y, double radius) {
  Record("DrawCircle", Number(x), Number(y), Number(radius));
}
void ZtDocWriterRecorder::FillCircle(double x, double y, double radius) {
  Record("FillCircle", Number(x), Number(y), Number(radius));
}
void ZtDocWriterRecorder::Move(double x, double y) {
  Record("Move", Number(x), Number(y));
}
void ZtDocWriterRecorder::Line(double x, double y) {
  Record("Line", Number(x), Number(y));
}
void ZtDocWriterRecorder::EndGraphic(int kind) {
  Record("EndGraphic", Integer(kind));
}

void ZtDocWriterRecorder::ImageFile(const ZtFileSpec& file, double width, double height, double x, double y,
                                    const ZtString& options) {
  // Logs the file's name and not its content, so the file must still be there when the recording
  // is played. This command fills all six argument places, the options last.
  Record("Image", file.GetFullName(), Number(width), Number(height), Number(x), Number(y), options);
}

void ZtDocWriterRecorder::ShortenPath(const ZtString& path) {
  Record("ShortenPath", path);
}
void ZtDocWriterRecorder::Label(const ZtString& name, const ZtString& text) {
  Record("Label", name, text);
}
void ZtDocWriterRecorder::Link(const ZtString& target, const ZtString& text) {
  Record("Link", target, text);
}
void ZtDocWriterRecorder::NewLine() {
  Record("NewLine");
}

void ZtDocWriterRecorder::Clear() {
  ZtDocWriter::Clear();
  // The log, the count and the order flag belong together and are reset as one. An old count over
  // an empty log would give the next entry an index that is not its position, and Playback would
  // ask for entries that do not exist. Options and styles stay as they are.
  mLog.Clear();
  mCount = 0;
  mLogInOrder = true;
}

// --- The log ----------------------------------------------------------------------------------

void ZtDocWriterRecorder::Record(const ZtString& command, const ZtString& arg1, const ZtString& arg2,
                                 const ZtString& arg3, const ZtString& arg4, const ZtString& arg5,
                                 const ZtString& arg6) {
  // The count moves on only after the entry is stored, so an error in SetLog does not make
  // Playback expect an entry that was never finished.
  SetLog(mCount, command, arg1, arg2, arg3, arg4, arg5, arg6);
  ++mCount;
}

// Recording appends entry after entry: while the log is in order, the entry
// for an index is at that position or missing, found without a search (the
// data base would otherwise search all its keys for every new entry).
int ZtDocWriterRecorder::LogPosition(long index) {
  const int count = mLog.GetCount();
  if (mLogInOrder) {
    // In an ordered log of three entries, index 1 is simply position 1, and index 3 is the next
    // new one.
    if (index >= 0 && index < count) return static_cast<int>(index);
  } else {
    const int position = mLog.GetIndex(Integer(index));
    if (position >= 0) return position;
  }
  // An index that leaves a gap ends the direct lookup: with two entries, index 5 is stored at
  // position 2. From then on entries are found by their key, until Clear starts a new log.
  if (index != count) mLogInOrder = false;
  ZtDataBase entry;
  entry.SetString(Integer(index), ZtString());
  mLog.MergeDB(&entry, true);
  // The old count is the position of the new entry, which was added behind the existing ones.
  return count;
}

void ZtDocWriterRecorder::SetLog(long index, const ZtString& command, const ZtString& arg1,
                                 const ZtString& arg2, const ZtString& arg3, const ZtString& arg4,
                                 const ZtString& arg5, const ZtString& arg6) {
  const int position = LogPosition(index);
  mLog.SetIndexedValue(position, command);
  // Without a first argument the others are dropped too.
  if (arg1.isEmpty()) return;
  // An index written before may already have its argument base, which is then filled again;
  // otherwise a new one is handed over to the log.
  ZtDataBase* arguments = mLog.GetIndexedDB(position);
  if (!arguments) {
    mLog.SetIndexedDB(position, new ZtDataBase, true);
    arguments = mLog.GetIndexedDB(position);
  }
  arguments->SetString("1", arg1);
  const ZtString* later[] = {&arg2, &arg3, &arg4, &arg5, &arg6};
  for (int k = 0; k < 5; ++k) {
    // Empty arguments are left out but the others keep their number: "a", "", "c" is stored under
    // "1" and "3", and GetLog returns the second as empty text. The first element here is arg2,
    // hence k + 2.
    if (!later[k]->isEmpty()) arguments->SetString(Integer(k + 2), *later[k]);
  }
}

void ZtDocWriterRecorder::GetLog(long index, ZtString& command, ZtString& arg1, ZtString& arg2,
                                 ZtString& arg3, ZtString& arg4, ZtString& arg5, ZtString& arg6) {
  // The index is used directly as a position, which holds for a log filled by Record alone, where
  // entry n is the n-th one stored.
  if (index < 0 || index >= mLog.GetCount()) ZT_THROW(ZtErr::IndexError);
  const int position = static_cast<int>(index);
  command = mLog.GetIndexedValue(position);
  const ZtDataBase* arguments = mLog.GetIndexedDB(position);
  // All six are written every time, empty where nothing was stored. Playback reuses the same
  // strings for each entry, so an argument left untouched would carry over from the entry before.
  ZtString* out[] = {&arg1, &arg2, &arg3, &arg4, &arg5, &arg6};
  for (int k = 0; k < 6; ++k)
    *out[k] = arguments ? arguments->GetString(Integer(k + 1), ZtString()) : ZtString();
}

// --- Playback ---------------------------------------------------------------------------------

void ZtDocWriterRecorder::Playback(ZtDocWriter* writer) {
  if (!writer) ZT_THROW(ZtErr::ArgErr);
  // Counted at the start: a recorder played into itself records as it plays.
  const long count = mCount;
  ZtString command;
  ZtString args[6];
  for (long i = 0; i < count; ++i) {
    GetLog(i, command, args[0], args[1], args[2], args[3], args[4], args[5]);
    // An error from the writer ends the playback here; what the earlier entries did to that writer
    // remains.
    PlayEntry(writer, command, args);
  }
}

void ZtDocWriterRecorder::PlayEntry(ZtDocWriter* writer, const ZtString& command, const ZtString (&args)[6]) {
  // A missing argument is empty text and reads as 0 in both helpers.
  const auto number = [&args](int k) { return args[k].atof(); };
  const auto integer = [&args](int k) { return static_cast<int>(args[k].atol()); };
  // The argument numbers count from 0 in the order the override recorded them. Move(10, 20.5) is
  // logged as "Move", "10.00", "20.50", and number(0) and number(1) give the two values back.
  switch (KindOf(command)) {
    case Kind::kOption:
      writer->SetOption(args[0], args[1]);
      break;
    case Kind::kSaveState:
      writer->SaveState();
      break;
    case Kind::kRestoreState:
      writer->RestoreState();
      break;
    case Kind::kCmd:
      writer->Cmd(args[0], args[1]);
      break;
    case Kind::kBegin:
      writer->Begin();
      break;
    case Kind::kEnd:
      writer->End();
      break;
    case Kind::kText:
      writer->Text(args[0]);
      break;
    case Kind::kBeginTable:
      writer->BeginTable(integer(0));
      break;
    case Kind::kBeginTableCell:
      writer->BeginTableCell();
      break;
    case Kind::kEndTableCell:
      writer->EndTableCell();
      break;
    case Kind::kEndTable:
      writer->EndTable();
      break;
    case Kind::kNewPage:
      // A -1 comes back as -1, so a forced page break is still forced when played.
      writer->NewPage(integer(0));
      break;
    case Kind::kBeginGraphic:
      writer->BeginGraphic(number(0), number(1), number(2), number(3));
      break;
    case Kind::kDrawRect:
      writer->DrawRect(number(0), number(1), number(2), number(3));
      break;
    case Kind::kFillRect:
      writer->FillRect(number(0), number(1), number(2), number(3));
      break;
    case Kind::kDrawText:
      writer->DrawText(args[0], number(1), number(2));
      break;
    case Kind::kDrawCircle:
      writer->DrawCircle(number(0), number(1), number(2));
      break;
    case Kind::kFillCircle:
      writer->FillCircle(number(0), number(1), number(2));
      break;
    case Kind::kMove:
      writer->Move(number(0), number(1));
      break;
    case Kind::kLine:
      writer->Line(number(0), number(1));
      break;
    case Kind::kEndGraphic:
      writer->EndGraphic(integer(0));
      break;
    case Kind::kImage:
      // Played as ImageFile although the logged name is "Image". The file location is rebuilt from
      // the logged name.
      writer->ImageFile(ZtFileSpec(args[0]), number(1), number(2), number(3), number(4), args[5]);
      break;
    case Kind::kShortenPath:
      writer->ShortenPath(args[0]);
      break;
    case Kind::kLabel:
      writer->Label(args[0], args[1]);
      break;
    case Kind::kLink:
      writer->Link(args[0], args[1]);
      break;
    case Kind::kNewLine:
      writer->NewLine();
      break;
    case Kind::kUnknown:
      // Raised and not skipped, so a call that cannot be repeated does not silently vanish from
      // the document.
      ZT_THROW_DETAIL(ZtErr::UnexpectedErr, ("unknown recorded command " + command).c_str());
  }
}
