/*
 * Interprets a line-based script language that drives a document writer. ProcessScript attaches
 * the handlers and runs Process, which takes one command at a time from ReadCmd, with quotes and
 * variables already resolved, and gives it to a procedure of that name or else to the built-in
 * groups and then the handlers. Variables live in a stack of scopes that "save" and "restore" push
 * and pop; call arguments live in a separate stack of frames. Procedure bodies and included files
 * go through Process again, so every level shares the writer, the scopes and the procedures.
 */
#include "ZtDocWriters/ZtDocCreator.h"

#include <cstdio>
#include <filesystem>

#include "ZtCore/ZtArray.h"
#include "ZtCore/ZtError.h"
#include "ZtDocWriters/ZtDocWriter.h"
#include "ZtDocWriters/ZtPDFWriter.h"
#include "ZtIO/ZtFile.h"
#include "ZtPDF/PDFTools.h"

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
bool IsLineEnd(char c) {
  return c == '\r' || c == '\n';
}
// The characters that end a name after "$". Others, such as "." and "#", belong to the name:
// "$dir/a.txt" reads the variable dir, while "$base.txt" looks for one called "base.txt".
bool EndsVariableName(char c) {
  return IsBlank(c) || IsLineEnd(c) || c == '"' || c == '\'' || c == '$' || c == '/' || c == '\\';
}

// Variable and procedure names are keys of one level, taken as they are
// ("/" is no path separator here).
void SetKey(ZtDataBase& db, const ZtString& key, const ZtString& value) {
  const int index = db.GetIndex(key);
  if (index >= 0) {
    db.SetIndexedValue(index, value);
    return;
  }
  // The value goes in under the placeholder "key", and the only item of this temporary database is
  // then renamed by index, so a name such as "a/b" never passes through SetString.
  ZtDataBase entry;
  entry.SetString("key", value);
  entry.SetIndexedName(0, key);
  db.MergeDB(&entry, true);
}

// Argument i of a command (the command name is word 0); a missing one is
// "ZtIndexError".
const ZtString& Arg(const ZtCmdWords& words, int i) {
  if (i >= words.GetCount()) {
    ZtString detail;
    detail.printf("%s: argument %d is missing", words[0].c_str(), i);
    ZT_THROW_DETAIL(ZtErr::IndexError, detail.c_str());
  }
  return words[i];
}
ZtString OptionalArg(const ZtCmdWords& words, int i, const ZtString& defaultValue) {
  return i < words.GetCount() ? words[i] : defaultValue;
}
double RealArg(const ZtCmdWords& words, int i) {
  return Arg(words, i).atof();
}
double OptionalRealArg(const ZtCmdWords& words, int i, double defaultValue) {
  return i < words.GetCount() ? words[i].atof() : defaultValue;
}
// The leading sign and digits; a fraction is cut off.
int IntArg(const ZtCmdWords& words, int i) {
  return static_cast<int>(Arg(words, i).atol());
}

ZtString ReadScriptFile(const ZtFileSpec& file) {
  ZtFile in(file, kZtReadAccess);
  in.Open(kZtReadAccess);
  ZtString text = in.ReadString();
  in.Close();
  return text;
}

}  // namespace

// --- ZtCmdHandler ---------------------------------------------------------------------------

ZtCmdHandler::ZtCmdHandler() = default;
ZtCmdHandler::~ZtCmdHandler() = default;

void ZtCmdHandler::Init(ZtDocCreator* creator, bool adopt) {
  mCreator.Set(creator, adopt);
}

// Must be harmless on a handler whose Init did not run: after a failed Init, ProcessScript calls
// Exit on every handler, including those not yet reached.
void ZtCmdHandler::Exit() {
  mCreator.Set(nullptr, false);
}

// --- Set-up ---------------------------------------------------------------------------------

// Counts the levels of Process: a procedure that calls itself or a file
// that includes itself stops with "ZtIndexError" instead of exhausting the
// stack.
struct ZtDocCreator::NestingGuard {
  explicit NestingGuard(ZtDocCreator& creator) : mCreator(creator) {
    // Tested before the increment: when a constructor throws, the destructor does not run, so the
    // count must still be unchanged at that point.
    if (mCreator.mNesting >= kMaxNesting)
      ZT_THROW_DETAIL(ZtErr::IndexError, "procedure calls or included files nest too deep");
    ++mCreator.mNesting;
  }
  ~NestingGuard() { --mCreator.mNesting; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;

  ZtDocCreator& mCreator;
};

ZtDocCreator::ZtDocCreator() = default;
ZtDocCreator::~ZtDocCreator() = default;

void ZtDocCreator::AddHandler(ZtCmdHandler* handler, bool adopt) {
  if (!handler) ZT_THROW(ZtErr::ArgErr);
  ZtSmartPtr<ZtCmdHandler> held;
  held.Set(handler, adopt);
  mHandlers.AddBack(held);
}

void ZtDocCreator::SetOutput(ZtStream* stream, bool adopt) {
  mOutput.Set(stream, adopt);
}

void ZtDocCreator::Init() {
  mCounter = 0;
  for (int i = 0; i < mHandlers.GetCount(); ++i) mHandlers[i]->Init(this, false);
}

void ZtDocCreator::Exit() {
  for (int i = 0; i < mHandlers.GetCount(); ++i) mHandlers[i]->Exit();
}

// Only the counter and the handlers are reset. Scopes and procedures stay, so a later script run
// by the same object sees what this one set or defined.
void ZtDocCreator::ProcessScript(const ZtString& script) {
  // A handler whose Init fails is left like the others: no handler stays
  // attached (and holding this interpreter) after the script.
  try {
    Init();
    mCounter = 0;
    Process(script);
  } catch (...) {
    Exit();
    throw;
  }
  Exit();
}

// The writer is held as a plain pointer and stays the caller's; it must live until the call
// returns. A WriteDoc started inside another one gives the outer writer back at its end.
void ZtDocCreator::WriteDoc(const ZtString& script, ZtDocWriter* writer) {
  // Restored in any case, so no writer stays attached after a failure.
  struct Attach {
    ZtDocWriter*& slot;
    ZtDocWriter* previous;
    ~Attach() { slot = previous; }
  } attach{mWriter, mWriter};
  mWriter = writer;
  ProcessScript(script);
}

// --- Reading commands -----------------------------------------------------------------------

void ZtDocCreator::ReadCmd(const ZtString& script, long& position, ZtCmdWords& words) {
  enum class State { kPlain, kDoubleQuote, kSingleQuote, kBrace, kComment };
  const char* text = script.c_str();
  const long length = script.length();
  State state = State::kPlain;
  ZtString word;
  // Tells an empty word from no word: a pair of quotes with nothing between them, or a variable
  // with an empty value, still counts as an argument, while a run of blanks adds none.
  bool started = false;
  long commandLength = 0;  // the bytes of the words appended so far
  // The word with extra bytes still to come stays inside both bounds.
  const auto checkLength = [&](long extra) {
    // With 10 bytes in the word and a value of 5 to come, 15 is compared with the word limit, and
    // 15 plus the finished words with the command limit.
    if (word.length() + extra > kMaxWordLength) ThrowTooLong("a word", kMaxWordLength);
    if (commandLength + word.length() + extra > kMaxCommandLength)
      ThrowTooLong("a command", kMaxCommandLength);
  };
  const auto endWord = [&] {
    if (!started) return;
    checkLength(0);
    commandLength += word.length();
    words.AddBack(word);
    word = ZtString();
    started = false;
  };
  // "n" and "t" are LF and tab; any other character stands for itself.
  const auto escape = [&] {
    started = true;
    if (position >= length) return;
    const char c = text[position++];
    word += c == 'n' ? '\n' : c == 't' ? '\t' : c;
  };
  // The name runs to its terminating character, which is read again in the
  // present state. Expansions are what can make a word far longer than the
  // script, so the bounds are checked before the value is copied.
  const auto expand = [&] {
    started = true;
    const long start = position;
    while (position < length && !EndsVariableName(text[position])) ++position;
    // An unknown name throws here. The value is appended as it is and not read again, so blanks or
    // quotes in it do not split the word: with a set to "x y", $a gives one argument.
    const ZtString value = GetVar(ZtString(text + start, position - start, false), true, ZtString());
    checkLength(value.length());
    word += value;
  };

  while (position < length) {
    const char c = text[position++];
    switch (state) {
      case State::kPlain:
        if (IsBlank(c)) {
          endWord();
        } else if (IsLineEnd(c)) {
          endWord();
          // Blank lines are passed over, so the function returns without words only at the end of
          // the script; Process takes that as its signal to stop.
          if (words.GetCount() > 0) return;
        } else if (c == '"' || c == '\'' || c == '{') {
          state = c == '"' ? State::kDoubleQuote : c == '\'' ? State::kSingleQuote : State::kBrace;
          // Quotes change the state without ending the word, so quoted and plain pieces join: a"b
          // c"d is the single word "ab cd".
          started = true;
        } else if (c == '\\') {
          escape();
        } else if (c == '$') {
          expand();
        } else if (c == '#') {
          // This holds inside a plain word too: foo#bar gives the word foo, which is ended by the
          // line end after the comment.
          state = State::kComment;
        } else {
          word += c;
          started = true;
        }
        break;
      case State::kDoubleQuote:
        if (c == '"') {
          state = State::kPlain;
        } else if (c == '\\') {
          escape();
        } else if (c == '$') {
          expand();
        } else {
          word += c;
        }
        break;
      case State::kSingleQuote:
      case State::kBrace:
        // Neither form expands "$", but both resolve backslashes. Braces do not nest: an inner "{"
        // is ordinary text and the first bare "}" closes the word, so an inner one needs a
        // backslash: {a {b\} c} gives "a {b} c". Line ends are kept, which lets a procedure body
        // span several lines.
        if (c == (state == State::kSingleQuote ? '\'' : '}')) {
          state = State::kPlain;
        } else if (c == '\\') {
          escape();
        } else {
          word += c;
        }
        break;
      case State::kComment:
        if (IsLineEnd(c)) {
          endWord();
          if (words.GetCount() > 0) return;
          state = State::kPlain;
        }
        break;
    }
  }
  // The last command needs no line end. A quote or brace still open here also ends, without an
  // error, and its text becomes the last word.
  endWord();
}

// Names the procedure whose body is being read (its frame's "0"), or the
// script at the top level.
void ZtDocCreator::ThrowTooLong(const char* what, long limit) const {
  // An included file adds no frame, so an error in a file included by a procedure also names that
  // procedure. The bottom frame holds no arguments, which makes "0" empty at the top level.
  const ZtString procedure = GetVar("0", false, ZtString());
  ZtString detail;
  if (procedure.isEmpty()) {
    detail.printf("script: %s grows past %ld bytes", what, limit);
  } else {
    detail.printf("procedure \"%s\": %s grows past %ld bytes", procedure.c_str(), what, limit);
  }
  ZT_THROW_DETAIL(ZtErr::OutOfRange, detail.c_str());
}

// --- Running commands -----------------------------------------------------------------------

void ZtDocCreator::Process(const ZtString& script) {
  NestingGuard nesting(*this);
  // The bottom scope and the bottom frame are made on first use and then kept; nested calls of
  // Process find them in place and add none.
  if (mScopes.GetCount() == 0) mScopes.AddBack(ZtSmartPtr<ZtDataBase>());
  if (!mScopes.Back()) {
    mScopes.Back().Set(new ZtDataBase, true);
  }
  if (mFrames.GetCount() == 0) {
    mFrames.AddBack(ZtSmartPtr<ZtDataBase>());
    mFrames.Back().Set(new ZtDataBase, true);
  }
  long position = 0;
  ZtCmdWords words;
  for (;;) {
    words.Clear();
    ReadCmd(script, position, words);
    if (words.GetCount() == 0) return;
    ++mCounter;
    LogCommand(words);
    // Procedures come first, so one can hide a built-in command.
    const int procedure = mProcedures.GetIndex(words[0]);
    // Since this lookup comes before everything else, a procedure named like a built-in command
    // cannot reach that command from its own body: the name calls the procedure again, until
    // NestingGuard stops it.
    if (procedure >= 0) {
      CallProcedure(mProcedures.GetIndexedValue(procedure), words);
    } else {
      ProcessCmd(words);
    }
  }
}

// Stores the command's words under "0", "1" and so on, "0" being the procedure's name, for GetVar
// to read as $0, $1 and so on. No variable scope is pushed: what the body sets stays visible to
// the caller unless the body uses "save" and "restore" itself.
void ZtDocCreator::CallProcedure(const ZtString& body, const ZtCmdWords& words) {
  ZtSmartPtr<ZtDataBase> frame;
  frame.Set(new ZtDataBase, true);
  ZtString key;
  for (int i = 0; i < words.GetCount(); ++i) frame->SetString(key.ltoa(i), words[i]);
  mFrames.AddBack(frame);
  // The frame goes also when the body fails, so later commands see the
  // arguments of their own level.
  struct PopFrame {
    ZtList<ZtSmartPtr<ZtDataBase>>& frames;
    ~PopFrame() { frames.RmvBack(); }
  } pop{mFrames};
  Process(body);
}

void ZtDocCreator::LogCommand(const ZtCmdWords& words) {
  if (!mOutput || GetVar("LOGCMD", false, "0") != "1") return;
  ZtString line;
  line.ltoa(mCounter);
  line += ". ";
  // One tab for each procedure call in progress, not counting the bottom frame: command 12, run
  // inside one procedure, is logged as "12. ", a tab and its words.
  for (int i = 1; i < mFrames.GetCount(); ++i) line += '\t';
  for (int i = 0; i < words.GetCount(); ++i) {
    if (i > 0) line += ' ';
    line += words[i];
  }
  line += '\n';
  WriteOutput(line);
}

// Needs an output stream; LogCommand and Echo both test for one before they call.
void ZtDocCreator::WriteOutput(const ZtString& text) {
  mOutput->Write(text.c_str(), static_cast<unsigned long>(text.length()), nullptr);
}

void ZtDocCreator::ProcessCmd(ZtCmdWords& words) {
  // The first taker ends the search, so a handler cannot replace a built-in command. Among the
  // handlers, the one added first is asked first.
  if (ProcessGeneralCmd(words) || ProcessDocCreatorCmd(words) || ProcessSpecialCmd(words)) return;
  for (int i = 0; i < mHandlers.GetCount(); ++i) {
    if (mHandlers[i]->ProcessCmd(words)) return;
  }
  const ZtString message = "Undefined command: " + words[0];
  ZT_THROW_MSG(ZtErr::UndefProc, message.c_str());
}

bool ZtDocCreator::ProcessGeneralCmd(ZtCmdWords& words) {
  const ZtString& name = words[0];
  if (name == "breakpoint") {
    std::fputs("breakpoint\n", stdout);
  } else if (name == "noop") {
  } else if (name == "echo") {
    Echo(words);
  } else if (name == "include") {
    // The file runs in the current scope and frame: it can set the caller's variables, and inside
    // a procedure it sees that procedure's arguments.
    Process(ReadScriptFile(FindFile(Arg(words, 1))));
  } else if (name == "save") {
    ZtSmartPtr<ZtDataBase> scope;
    scope.Set(new ZtDataBase, true);
    mScopes.AddBack(scope);
  } else if (name == "restore") {
    // Even the bottom scope can be dropped. A "set" after that throws until Process is entered
    // again and makes a new one.
    if (mScopes.GetCount() == 0) ZT_THROW_DETAIL(ZtErr::IndexError, "restore: no variable scope left");
    mScopes.RmvBack();
  } else if (name == "set") {
    SetVar(Arg(words, 1), OptionalArg(words, 2, ZtString()));
  } else if (name == "define") {
    // The body is kept as text and read when the procedure is called. In braces, $1 therefore
    // means the argument of the call; in double quotes it would be replaced now, at the
    // definition. A body is read twice, so a backslash meant for the second reading has to be
    // doubled.
    SetKey(mProcedures, Arg(words, 1), OptionalArg(words, 2, ZtString()));
  } else {
    return false;
  }
  return true;
}

void ZtDocCreator::Echo(const ZtCmdWords& words) {
  // The words were expanded before this point, so an undefined variable stops the script even when
  // there is no output.
  if (!mOutput) return;
  ZtString line;
  for (int i = 1; i < words.GetCount(); ++i) {
    if (i > 1) line += ' ';
    line += words[i];
  }
  line += '\n';
  WriteOutput(line);
}

void ZtDocCreator::SetVar(const ZtString& name, const ZtString& value) {
  if (mScopes.GetCount() == 0) ZT_THROW_DETAIL(ZtErr::IndexError, "set: no variable scope left");
  // Writes to the innermost scope only. If a is 1, then after "save" and "set a 2" it reads 2, and
  // after "restore" it reads 1 again, because the outer value was hidden and not changed.
  SetKey(*mScopes.Back(), name, value);
}

bool ZtDocCreator::ProcessDocCreatorCmd(ZtCmdWords& words) {
  ZtDocWriter* const w = mWriter;
  // Without a writer, document commands are not taken here; they go on to the handlers and, if
  // none accepts them, end as undefined commands.
  if (!w) return false;
  const ZtString& name = words[0];
  // This comes before the name is tested, so the comment is also written for "blend" and for
  // commands that a handler takes, but not for the general commands, which never get this far.
  if (GetVar("PDFDEBUGCOMMENT", false, "0") == "1") w->Cmd("PDFWrite", "% " + name);

  if (name == "Option") {
    w->SetOption(Arg(words, 1), Arg(words, 2));
  } else if (name == "SaveState") {
    w->SaveState();
  } else if (name == "RestoreState") {
    w->RestoreState();
  } else if (name == "Begin") {
    w->Begin();
  } else if (name == "End") {
    w->End();
  } else if (name == "Text") {
    w->Text(Arg(words, 1));
  } else if (name == "BeginTable") {
    w->BeginTable(IntArg(words, 1));
  } else if (name == "BeginTableCell") {
    w->BeginTableCell();
  } else if (name == "EndTableCell") {
    w->EndTableCell();
  } else if (name == "EndTable") {
    w->EndTable();
  } else if (name == "NewPage") {
    w->NewPage(IntArg(words, 1));
  } else if (name == "BeginGraphic") {
    w->BeginGraphic(RealArg(words, 1), RealArg(words, 2), OptionalRealArg(words, 3, -1),
                    OptionalRealArg(words, 4, -4));
  } else if (name == "DrawRect") {
    w->DrawRect(RealArg(words, 1), RealArg(words, 2), RealArg(words, 3), RealArg(words, 4));
  } else if (name == "FillRect") {
    w->FillRect(RealArg(words, 1), RealArg(words, 2), RealArg(words, 3), RealArg(words, 4));
  } else if (name == "DrawText") {
    w->DrawText(Arg(words, 1), IntArg(words, 2), IntArg(words, 3));
  } else if (name == "Move") {
    w->Move(RealArg(words, 1), RealArg(words, 2));
  } else if (name == "Line") {
    w->Line(RealArg(words, 1), RealArg(words, 2));
  } else if (name == "EndGraphic") {
    w->EndGraphic(2);
  } else if (name == "Image") {
    w->ImageFile(FindFile(Arg(words, 1)), RealArg(words, 2), RealArg(words, 3), RealArg(words, 4),
                 RealArg(words, 5), OptionalArg(words, 6, ZtString()));
  } else if (name == "ShortenPath") {
    w->ShortenPath(Arg(words, 1));
  } else if (name == "NewLine") {
    w->NewLine();
  } else if (name == "Cmd") {
    w->Cmd(Arg(words, 1), OptionalArg(words, 2, ZtString()));
  } else if (name == "BeginBox") {
    w->BeginBox(RealArg(words, 1), RealArg(words, 2), OptionalRealArg(words, 3, -1),
                OptionalRealArg(words, 4, -4));
  } else if (name == "EndBox") {
    w->EndBox(words.GetCount() > 1 ? IntArg(words, 1) : 0);
  } else if (name == "BeginLayer") {
    w->BeginLayer(Arg(words, 1));
  } else if (name == "EndLayer") {
    w->EndLayer(OptionalArg(words, 1, ZtString()));
  } else if (name == "BeginForm") {
    w->BeginForm(OptionalArg(words, 1, ZtString()));
  } else if (name == "EndForm") {
    w->EndForm();
  } else if (name == "PlaceForm") {
    w->PlaceForm(Arg(words, 1));
  } else {
    return ProcessPDFCmd(words);
  }
  return true;
}

// Commands only the PDF writer carries out; with another writer they are
// accepted and their arguments are not read.
bool ZtDocCreator::ProcessPDFCmd(ZtCmdWords& words) {
  // Keep this table and the branches below in step: the last branch has no test of its own, so a
  // name added only here would run RestoreXY.
  static constexpr const char* kPDFCommands[] = {"AddColorSpace", "AddICCColorSpace", "AddResource",
                                                 "AddPageObject", "SaveXY",           "RestoreXY"};
  const ZtString& name = words[0];
  bool known = false;
  for (const char* command : kPDFCommands) known = known || name == command;
  if (!known) return false;
  ZtPDFWriter* const pdf = ZtCastTo<ZtPDFWriter>(mWriter);
  if (!pdf) return true;
  if (name == "AddColorSpace") {
    pdf->AddColorSpace(Arg(words, 1), Arg(words, 2), ZtString());
  } else if (name == "AddICCColorSpace") {
    pdf->AddICCColorSpace(Arg(words, 1), FindFile(Arg(words, 2)), ZtString());
  } else if (name == "AddResource") {
    pdf->AddResource(Arg(words, 1), Arg(words, 2), Arg(words, 3));
  } else if (name == "AddPageObject") {
    pdf->AddPageObject(Arg(words, 1), Arg(words, 2));
  } else if (name == "SaveXY") {
    pdf->SaveXY();
  } else {
    pdf->RestoreXY();
  }
  return true;
}

bool ZtDocCreator::ProcessSpecialCmd(ZtCmdWords& words) {
  if (words[0] != "blend") return false;
  // The result is left in the variable "?" of the innermost scope, where the script reads it as
  // $?. The next "blend" in that scope overwrites it, and a "restore" discards it with the scope.
  SetVar("?", PDFTools::CalcTransparency(Arg(words, 1), RealArg(words, 2), Arg(words, 3), Arg(words, 4)));
  return true;
}

// --- Variables and files --------------------------------------------------------------------

ZtString ZtDocCreator::GetVar(const ZtString& name, bool mustExist, const ZtString& defaultValue) const {
  // The names "0" to "8" read the words of the current call and ignore both mustExist and the
  // default: $3 in a call with two arguments is empty and no error. "9" and longer names such as
  // "10" are ordinary variables, searched from the innermost scope outwards.
  if (name.length() == 1 && name[0L] >= '0' && name[0L] <= '8') {
    if (mFrames.GetCount() == 0 || !mFrames.Back()) return ZtString();
    return mFrames.Back()->GetString(name, ZtString());
  }
  for (int i = mScopes.GetCount() - 1; i >= 0; --i) {
    const int index = mScopes[i]->GetIndex(name);
    if (index >= 0) return mScopes[i]->GetIndexedValue(index);
  }
  if (!mustExist) return defaultValue;
  ZtString message;
  message.printf("Undefined variable: \"%s\"", name.c_str());
  ZT_THROW_MSG(ZtErr::ScriptVariableErr, message.c_str());
}

// Looks at the scopes only, so an argument that $1 would deliver does not count as existing.
bool ZtDocCreator::Exists(const ZtString& name) const {
  for (int i = 0; i < mScopes.GetCount(); ++i) {
    if (mScopes[i]->GetIndex(name) >= 0) return true;
  }
  return false;
}

ZtFileSpec ZtDocCreator::FindFile(const ZtString& name) const {
  // Only a bare name is searched for, in the order of the folders in INCLUDE: with "a;b", a file
  // in a hides one of the same name in b. A name with "/" is used as given, and so is one found
  // nowhere, so a missing file shows up only when the caller opens it.
  if (name.find('/') < 0) {
    ZtArray<ZtString> folders;
    GetVar("INCLUDE", false, ZtString()).Split(folders, ';');
    for (int i = 0; i < folders.GetCount(); ++i) {
      if (folders[i].isEmpty()) continue;
      ZtFileSpec candidate;
      candidate.Compose(folders[i], name);
      // The overload with an error code does not throw for a folder that is missing or cannot be
      // read; the search goes on to the next one.
      std::error_code error;
      if (std::filesystem::is_regular_file(candidate.GetFullName().c_str(), error)) return candidate;
    }
  }
  return ZtFileSpec(name);
}
