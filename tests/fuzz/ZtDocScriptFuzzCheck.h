#ifndef TESTS_FUZZ_ZTDOCSCRIPTFUZZCHECK_H
#define TESTS_FUZZ_ZTDOCSCRIPTFUZZCHECK_H

// What the script fuzz target and its corpus test ask of any text run as a
// document script into a null writer: it runs or raises a ZtError, with
// every handler's Exit called either way and the writer detached again.
//
// The check keeps the run to the script itself: "include" is hidden by a
// procedure of the same name (procedures come before commands), so no file
// of the machine is read, and the command log counts the commands and their
// words and stops a script whose procedures call one another in an ever
// wider tree or whose words double at every command.

#include <cstddef>
#include <cstdint>
#include <string>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtDocWriters/ZtDocCreator.h"
#include "ZtDocWriters/ZtNullWriter.h"
#include "ZtIO/ZtStream.h"

namespace ztdocscriptfuzz {

struct Outcome {
  bool ran = false;
  unsigned long error = ZtErr::None;  // the code of the ZtError that ended it
  std::string detail;                 // and its detail
  std::string fault;
};

// The command log and "echo": counts the lines and their bytes and raises
// "ZtCancel" past either budget (a word that doubles itself at every
// command is logged each time, so its growth is stopped too).
class BudgetStream : public ZtStreamImplemented {
 public:
  static constexpr long kLines = 200000;
  static constexpr unsigned long kBytes = 64ul << 20;
  void Write(const void*, unsigned long count, unsigned long* written) override {
    mBytes += count;
    if (++mLines > kLines || mBytes > kBytes) ZT_THROW(ZtErr::Cancel);
    if (written) *written = count;
  }

 private:
  long mLines = 0;
  unsigned long mBytes = 0;
};

// Counts Init and Exit, and takes the command "handled".
class CountingHandler : public ZtCmdHandler {
 public:
  int inits = 0;
  int exits = 0;
  void Init(ZtDocCreator* creator, bool adopt) override {
    ++inits;
    ZtCmdHandler::Init(creator, adopt);
  }
  bool ProcessCmd(ZtCmdWords& words) override { return words[0] == "handled"; }
  void Exit() override {
    ++exits;
    ZtCmdHandler::Exit();
  }
};

inline Outcome CheckScriptBytes(const uint8_t* data, size_t size) {
  Outcome outcome;
  ZtSmartPtr<ZtDocCreator> creator;
  creator.Set(new ZtDocCreator, true);
  ZtSmartPtr<CountingHandler> handler;
  handler.Set(new CountingHandler, true);
  creator->AddHandler(handler, false);
  creator->SetOutput(new BudgetStream, true);
  creator->Process("define include {noop}\nset LOGCMD 1\n");
  ZtSmartPtr<ZtNullWriter> writer;
  writer.Set(new ZtNullWriter, true);
  try {
    creator->WriteDoc(ZtString(data, static_cast<long>(size), false), writer);
    outcome.ran = true;
  } catch (const ZtError& e) {
    outcome.error = e.GetErr();
    outcome.detail = e.GetDetail();
  }
  if (handler->inits != 1 || handler->exits != 1) outcome.fault = "handler not initialised and left once";
  if (handler->RefCount() != 2 || creator->RefCount() != 1) outcome.fault = "references left behind";
  // The writer is detached: document commands are unknown again (asked of
  // the document commands themselves, which no procedure of the script
  // hides).
  ZtCmdWords words;
  words.AddBack("NewLine");
  if (creator->ProcessDocCreatorCmd(words)) outcome.fault = "the writer stayed attached";
  return outcome;
}

}  // namespace ztdocscriptfuzz

#endif
