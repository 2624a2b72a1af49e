#ifndef ZTTOOLS_ZTDOCCREATOR_H
#define ZTTOOLS_ZTDOCCREATOR_H

#include "ZtCore/ZtObject.h"
#include "ZtCore/ZtString.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtData/ZtDataBase.h"
#include "ZtData/ZtList.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtIO/ZtStream.h"

class ZtDocCreator;
class ZtDocWriter;

// The words of one script command: the command name, then its arguments.
using ZtCmdWords = ZtList<ZtString>;

// An extension of the script interpreter: commands the interpreter does not
// know are offered to its handlers in the order they were added. A handler
// is attached to the interpreter for the run of one script (Init to Exit).
class ZtCmdHandler : public ZtObject {
 public:
  ZtCmdHandler();
  ~ZtCmdHandler() override;
  ZtCmdHandler(const ZtCmdHandler&) = delete;
  ZtCmdHandler& operator=(const ZtCmdHandler&) = delete;

  // Attaches to creator, holding one reference to it: with adopt the
  // caller's reference is taken over, else a new one is added.
  virtual void Init(ZtDocCreator* creator, bool adopt);
  // True when the command was this handler's and has been carried out.
  virtual bool ProcessCmd(ZtCmdWords& words) = 0;
  // Releases the interpreter.
  virtual void Exit();

 protected:
  ZtDocCreator* GetCreator() const { return mCreator; }

 private:
  ZtSmartPtr<ZtDocCreator> mCreator;
};

// Runs document scripts: one command a line, whose words drive a document
// writer, with three quotings ("…" expands variables, '…' and {…} keep
// everything), backslash escapes, "$name" variables in nested scopes,
// procedures with positional arguments "$0" to "$8", "include", "echo" and
// a command log. Commands it does not know go to its handlers.
//
// Every failure is a ZtError that ends the script at the failing command;
// what the commands before it did remains. Procedure calls and included
// files nest at most kMaxNesting levels deep. A word holds at most
// kMaxWordLength bytes and a command's words together at most
// kMaxCommandLength, expanded variables included, so a procedure that
// passes its arguments on doubled stops with "ZtOutOfRange" (naming the
// procedure) instead of building words of gigabytes on its way down.
class ZtDocCreator : public ZtObject {
  ZT_DECLARE_CAST(ZtDocCreator, ZtObject)

 public:
  static constexpr int kMaxNesting = 64;
  static constexpr long kMaxWordLength = 1L << 20;
  static constexpr long kMaxCommandLength = 4L << 20;

  ZtDocCreator();
  ~ZtDocCreator() override;
  ZtDocCreator(const ZtDocCreator&) = delete;
  ZtDocCreator& operator=(const ZtDocCreator&) = delete;

  // Appends a handler (not null: "ZtArgErr"); with adopt the caller's
  // reference is taken over.
  virtual void AddHandler(ZtCmdHandler* handler, bool adopt);
  // Runs a whole script: every handler's Init, the script, every handler's
  // Exit (also before an error passes on). The command counter starts at 0.
  virtual void ProcessScript(const ZtString& script);
  // The stream of "echo" and the command log, or none.
  virtual void SetOutput(ZtStream* stream, bool adopt);
  // ProcessScript with the document commands going to writer, which is
  // attached for this call only.
  virtual void WriteDoc(const ZtString& script, ZtDocWriter* writer);
  // Reads and carries out the commands of script in the current scopes.
  virtual void Process(const ZtString& script);
  // Carries out one command that is not a procedure call; "Undefined
  // command: " + name (code 1) when nothing knows it.
  virtual void ProcessCmd(ZtCmdWords& words);
  // Appends the words of the next command of script, from position on, and
  // moves position past it; no words at the end of the script.
  virtual void ReadCmd(const ZtString& script, long& position, ZtCmdWords& words);

  void Init();
  void Exit();

  bool ProcessGeneralCmd(ZtCmdWords& words);
  bool ProcessDocCreatorCmd(ZtCmdWords& words);
  bool ProcessSpecialCmd(ZtCmdWords& words);

  // "0" to "8" name the arguments of the current procedure call (empty when
  // missing); any other name is searched from the newest scope to the
  // oldest. A missing variable is code 52 with mustExist, else the default.
  ZtString GetVar(const ZtString& name, bool mustExist, const ZtString& defaultValue) const;
  bool Exists(const ZtString& name) const;
  // A name with a folder as it is; a bare name in the first folder of
  // "INCLUDE" (";"-separated) that holds it, else as it is.
  ZtFileSpec FindFile(const ZtString& name) const;

  // The number of commands read since the last Init or ProcessScript.
  int GetCommandCount() const { return mCounter; }

 private:
  struct NestingGuard;

  bool ProcessPDFCmd(ZtCmdWords& words);
  [[noreturn]] void ThrowTooLong(const char* what, long limit) const;
  void LogCommand(const ZtCmdWords& words);
  void CallProcedure(const ZtString& body, const ZtCmdWords& words);
  void SetVar(const ZtString& name, const ZtString& value);
  void Echo(const ZtCmdWords& words);
  void WriteOutput(const ZtString& text);

  ZtDocWriter* mWriter = nullptr;          // not owned; only during WriteDoc
  ZtList<ZtSmartPtr<ZtDataBase>> mScopes;  // newest last
  ZtList<ZtSmartPtr<ZtDataBase>> mFrames;  // newest last
  ZtDataBase mProcedures;                  // name -> body
  ZtSmartPtr<ZtStream> mOutput;
  int mCounter = 0;
  ZtList<ZtSmartPtr<ZtCmdHandler>> mHandlers;
  int mNesting = 0;
};

#endif
