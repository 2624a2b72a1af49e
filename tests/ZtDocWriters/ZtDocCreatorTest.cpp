/*
 * Runs short scripts through the document interpreter and checks what comes out: the words read,
 * the calls reaching a writer, the variables left behind, the echoed text and the errors raised.
 * The fixture holds one interpreter per test, and its variables, procedures and handlers outlast a
 * single script, so the order of scripts within a test matters. CallList, Capture and Greeter
 * stand at the interpreter's three outlets (writer, output stream, command handler) and turn what
 * arrives there into plain strings. WriteDoc supplies a writer for the length of one script;
 * scripts run with Process or ProcessScript have none.
 */
#include "ZtDocWriters/ZtDocCreator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtDocWriters/ZtNullWriter.h"
#include "ZtDocWriters/ZtTextWriter.h"
#include "ZtIO/ZtStream.h"
#include "support/ZtTestKit.h"

namespace ztdoccreator_test {

using zttest::Bytes;

// A writer that lists the calls the script commands make, numbers as "%g".
class CallList : public ZtNullWriter {
 public:
  // One entry per call, in order, such as "Move(1.25,-2)". Commas inside an argument are not
  // escaped, so Text with "a,b" looks like a call with two arguments.
  std::vector<std::string> calls;

  void Cmd(const ZtString& c, const ZtString& a) override { Add("Cmd", {Bytes(c), Bytes(a)}); }
  void SetOption(const ZtString& n, const ZtString& v) override { Add("SetOption", {Bytes(n), Bytes(v)}); }
  void Text(const ZtString& t) override { Add("Text", {Bytes(t)}); }
  void BeginTable(int columns) override { Add("BeginTable", {N(columns)}); }
  void NewPage(int needed) override { Add("NewPage", {N(needed)}); }
  void BeginGraphic(double w, double h, double x, double y) override {
    Add("BeginGraphic", {N(w), N(h), N(x), N(y)});
  }
  void DrawRect(double x, double y, double w, double h) override {
    Add("DrawRect", {N(x), N(y), N(w), N(h)});
  }
  void DrawText(const ZtString& t, double x, double y) override { Add("DrawText", {Bytes(t), N(x), N(y)}); }
  void Move(double x, double y) override { Add("Move", {N(x), N(y)}); }
  void EndGraphic(int kind) override { Add("EndGraphic", {N(kind)}); }
  void ImageFile(const ZtFileSpec& f, double w, double h, double x, double y, const ZtString& o) override {
    Add("ImageFile", {Bytes(f.GetFullName()), N(w), N(h), N(x), N(y), Bytes(o)});
  }
  void BeginBox(double w, double h, double x, double y) override {
    Add("BeginBox", {N(w), N(h), N(x), N(y)});
  }
  void EndBox(int kind) override { Add("EndBox", {N(kind)}); }
  void EndLayer(const ZtString& n) override { Add("EndLayer", {Bytes(n)}); }
  void BeginForm(const ZtString& n) override { Add("BeginForm", {Bytes(n)}); }

 private:
  // Integers widen to double, so 3 and 3.0 both print as "3". "%g" keeps six significant digits,
  // which the small numbers in these scripts fit; a fraction still shows, so an expected "10" for
  // 10.7 proves that the interpreter cut it before the call.
  static std::string N(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
  }
  // A call with one empty argument and a call with none both give "Name()"; with two arguments the
  // comma still shows an empty second one, as in "Cmd(Separator,)".
  void Add(const std::string& name, const std::vector<std::string>& args) {
    std::string call = name + "(";
    for (size_t i = 0; i < args.size(); ++i) call += (i ? "," : "") + args[i];
    calls.push_back(call + ")");
  }
};

// The echo and log channel, kept as text.
class Capture : public ZtStreamImplemented {
 public:
  std::string text;
  // The bytes need no terminating zero, since count alone sets the length. The full count is
  // reported back, so the caller never sees a short write; written may be null.
  void Write(const void* src, unsigned long count, unsigned long* written) override {
    text.append(static_cast<const char*>(src), count);
    if (written) *written = count;
  }
};

// A handler that takes the command "hello" and lists what happens to it.
class Greeter : public ZtCmdHandler {
 public:
  // Only a reference is kept: the list belongs to the test and must be alive whenever a script
  // runs with this handler.
  explicit Greeter(std::vector<std::string>& events) : mEvents(events) {}
  // The base runs first and the event is noted after it, while Exit notes its event before the
  // base; a pair of "Init" and "Exit" therefore encloses the time the handler is attached.
  void Init(ZtDocCreator* creator, bool adopt) override {
    ZtCmdHandler::Init(creator, adopt);
    mEvents.push_back("Init");
  }
  // Returning false leaves the command unclaimed, and the interpreter then raises UndefProc. The
  // argument is read as variable "1", not from words, so a bare "hello" at the top of a script
  // gives "hello " with the empty default.
  bool ProcessCmd(ZtCmdWords& words) override {
    if (words[0] != "hello") return false;
    mEvents.push_back("hello " + Bytes(GetCreator()->GetVar("1", false, "")));
    return true;
  }
  void Exit() override {
    mEvents.push_back("Exit");
    ZtCmdHandler::Exit();
  }

 private:
  std::vector<std::string>& mEvents;
};

class ZtDocCreatorTest : public zttest::QuietTest {
 protected:
  // The smart pointer takes over the new object as its sole owner, which is why later tests can
  // expect a RefCount of 1.
  ZtDocCreatorTest() { mCreator.Set(new ZtDocCreator, true); }

  // The commands of a script as read, words joined by "|", one a line.
  std::string Read(const std::string& script) {
    // ReadCmd moves position past each command, and a command without words means the end of the
    // script. This works because ReadCmd itself skips blank and comment lines; if it returned them
    // as empty commands, the loop would stop too early.
    const ZtString text(script.data(), static_cast<long>(script.size()), false);
    std::string all;
    long position = 0;
    for (;;) {
      ZtCmdWords words;
      mCreator->ReadCmd(text, position, words);
      if (words.GetCount() == 0) return all;
      for (int i = 0; i < words.GetCount(); ++i) all += (i ? "|" : "") + Bytes(words[i]);
      all += "\n";
    }
  }
  // The writer calls a script makes.
  std::vector<std::string> Calls(const std::string& script) {
    // The list lives only for this call. When the script raises an error the calls made so far are
    // lost with it, so a test that wants them must pass a CallList of its own.
    CallList list;
    mCreator->WriteDoc(script.c_str(), &list);
    return list.calls;
  }

  ZtSmartPtr<ZtDocCreator> mCreator;
};

TEST_F(ZtDocCreatorTest, ReadingWords) {
  mCreator->Process("set name World\nset dir /tmp\n");
  struct Case {
    const char* script;
    const char* commands;
  };
  // Bare and double-quoted text expands variables and backslash escapes; single quotes and braces
  // keep "$" as it stands. Pieces that touch form one word: a, "b c", 'd e' and {f} give "ab cd
  // ef". Empty quotes still count as words, hence "Text|||" for three of them. A "#" starts a
  // comment even right after a word, but not inside braces, and CR, LF and CR LF each end a
  // command.
  const Case cases[] = {
      {"Text \"Hello $name and all\"\n", "Text|Hello World and all\n"},
      {"Text 'cost $5' next\n", "Text|cost $5|next\n"},
      {"define p {Text $1\n  NewLine\n}\n", "define|p|Text $1\n  NewLine\n\n"},
      {"Text a\"b c\"'d e'{f}\n", "Text|ab cd ef\n"},
      {"Text \"\" '' {}\n", "Text|||\n"},
      {"Text a\\ b \\\"q\\\" x\\ny\\tz \\\\\n", "Text|a b|\"q\"|x\ny\tz|\\\n"},
      {"Text \"say \\\"hi\\\"\"\n", "Text|say \"hi\"\n"},
      {"Text x # comment\nEnd\n", "Text|x\nEnd\n"},
      {"Text x#comment\r\nEnd", "Text|x\nEnd\n"},
      {"# only a comment\n\n  \t\nEnd\r", "End\n"},
      {"Text \"two\nlines\" 'a\rb'\n", "Text|two\nlines|a\rb\n"},
      {"Text $dir/file \"$name\"s $name$name\n", "Text|/tmp/file|Worlds|WorldWorld\n"},
      {"Text {$name #not a comment}\n", "Text|$name #not a comment\n"},
      {"Text $name", "Text|World\n"},
      {"a\rb\nc\r\nd", "a\nb\nc\nd\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(Read(c.script), c.commands);
  }
}

TEST_F(ZtDocCreatorTest, UndefinedVariableRaisesCode52) {
  mCreator->Process("noop\n");
  const ZtError e = zttest::ErrorOf([&] { Read("Text \"a $nope\"\n"); });
  EXPECT_EQ(e.GetErr(), ZtErr::ScriptVariableErr);
  EXPECT_STREQ(e.GetErrName(), "Undefined variable: \"nope\"");
  // Asked for through GetVar, a missing variable yields the caller's default instead of an error,
  // and asking does not create it.
  EXPECT_EQ(mCreator->GetVar("nope", false, "dflt"), "dflt");
  EXPECT_FALSE(mCreator->Exists("nope"));
}

TEST_F(ZtDocCreatorTest, ProceduresTakePositionalArguments) {
  // "$0" is the procedure's own name, and an argument not passed expands to nothing, so "[$2 ]"
  // becomes "[ ]". Procedures are looked up before document commands: once "Text" is defined,
  // "Text x" runs its body.
  const auto calls = Calls(
      "define show {Text $1\nText $0\nText \"[$2 ]\"}\n"
      "show first\n"
      "define Text {Cmd hidden $1}\n"
      "Text x\n");
  EXPECT_EQ(calls, (std::vector<std::string>{"Text(first)", "Text(show)", "Text([ ])", "Cmd(hidden,x)"}));
}

// "9" is no argument name: an ordinary variable.
TEST_F(ZtDocCreatorTest, NineIsAnOrdinaryVariable) {
  // Nine arguments are passed, yet "$9" stays undefined and raises the error. The procedure
  // survives that failed script, and "got", set inside it, can be read after the call.
  mCreator->Process("define p {set got $9}\n");
  EXPECT_EQ(mCreator->GetVar("8", true, ""), "");
  EXPECT_ZT_ERROR(mCreator->Process("p a b c d e f g h i\n"), ZtErr::ScriptVariableErr);
  mCreator->Process("set 9 nine\np\n");
  EXPECT_EQ(mCreator->GetVar("got", true, ""), "nine");
}

TEST_F(ZtDocCreatorTest, CommandNamesAreCaseSensitive) {
  for (const char* name : {"text", "TEXT", "tExt"}) {
    // The error repeats the name as the script spelled it.
    const ZtError e = zttest::ErrorOf([&] { Calls(std::string(name) + " x\n"); });
    EXPECT_EQ(e.GetErr(), ZtErr::UndefProc);
    EXPECT_EQ(std::string(e.GetErrName()), "Undefined command: " + std::string(name));
  }
}

TEST_F(ZtDocCreatorTest, DocumentCommands) {
  struct Case {
    const char* script;
    const char* call;
  };
  // Where whole numbers are wanted, fractions are cut toward zero (-3.9 gives -3, not -4) and
  // trailing letters are ignored (5x gives 5); graphic and box sizes keep theirs. Positions left
  // out become -1 and -4. EndGraphic sends 2 for 0 as well as for no argument, whereas EndBox
  // defaults to 0.
  const Case cases[] = {
      {"EndGraphic 0", "EndGraphic(2)"},
      {"EndGraphic", "EndGraphic(2)"},
      {"DrawText t 10.7 20.2", "DrawText(t,10,20)"},
      {"DrawText t -3.9 5x", "DrawText(t,-3,5)"},
      {"BeginGraphic 100 50", "BeginGraphic(100,50,-1,-4)"},
      {"BeginGraphic 1.5 2 3", "BeginGraphic(1.5,2,3,-4)"},
      {"BeginBox 10 20", "BeginBox(10,20,-1,-4)"},
      {"EndBox", "EndBox(0)"},
      {"EndBox 3.8", "EndBox(3)"},
      {"EndLayer", "EndLayer()"},
      {"BeginForm", "BeginForm()"},
      {"Cmd Separator", "Cmd(Separator,)"},
      {"BeginTable 3.9", "BeginTable(3)"},
      {"NewPage -1", "NewPage(-1)"},
      {"Option Color \"RGB 0 0 0\"", "SetOption(Color,RGB 0 0 0)"},
      {"Move 1.25 -2", "Move(1.25,-2)"},
      {"DrawRect 1 2 3 4", "DrawRect(1,2,3,4)"},
      {"Image /a/b.png 10 20 30 40", "ImageFile(/a/b.png,10,20,30,40,)"},
      {"Image /a/b.png 10 20 30 40 Fit", "ImageFile(/a/b.png,10,20,30,40,Fit)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(Calls(c.script), std::vector<std::string>{c.call});
  }
}

TEST_F(ZtDocCreatorTest, MissingArgumentsRaiseIndexError) {
  // Each script stops short of a required argument: DrawText needs a text and two positions, Image
  // a file and four numbers. EndLayer, BeginForm and EndBox are absent here because they have
  // defaults.
  for (const char* script : {"Text", "DrawText t 1", "Option a", "BeginGraphic 1", "Image f 1 2 3", "set",
                             "define", "include", "blend Normal 1 \"RGB 0 0 0\"", "BeginLayer"}) {
    SCOPED_TRACE(script);
    EXPECT_ZT_ERROR(Calls(script), ZtErr::IndexError);
  }
}

// PDF-only commands are accepted by other writers and do nothing.
TEST_F(ZtDocCreatorTest, PDFCommandsDoNothingOnOtherWriters) {
  // AddColorSpace without arguments and an ICC file that does not exist raise nothing, so the
  // arguments are not even checked. The expected text comes from a second writer driven directly
  // with the remaining calls.
  ZtTextWriter text;
  mCreator->WriteDoc(
      "Begin\nAddColorSpace Spot \"[/Separation /S /DeviceCMYK {}]\"\nAddColorSpace\n"
      "AddICCColorSpace P missing.icc\nSaveXY\nRestoreXY\nText x\nEnd\n",
      &text);
  ZtTextWriter plain;
  plain.Begin();
  plain.Text("x");
  plain.End();
  EXPECT_EQ(Bytes(text.GetText()), Bytes(plain.GetText()));
}

TEST_F(ZtDocCreatorTest, DocumentCommandsNeedAWriter) {
  EXPECT_ZT_ERROR(mCreator->ProcessScript("Text x\n"), ZtErr::UndefProc);
  // Commands before the failing one have already reached the writer and are not taken back.
  CallList list;
  EXPECT_ZT_ERROR(mCreator->WriteDoc("Text a\nfails\n", &list), ZtErr::UndefProc);
  EXPECT_EQ(list.calls, std::vector<std::string>{"Text(a)"});
  // The writer went with the failed script.
  EXPECT_ZT_ERROR(mCreator->ProcessScript("Text x\n"), ZtErr::UndefProc);
}

TEST_F(ZtDocCreatorTest, ScopesNestAndRestoreCanEmptyThem) {
  // save opens an inner scope where "a" hides the outer value; restore drops that scope together
  // with "b".
  mCreator->Process("set a outer\nsave\nset a inner\nset b only\n");
  EXPECT_EQ(mCreator->GetVar("a", true, ""), "inner");
  mCreator->Process("restore\n");
  EXPECT_EQ(mCreator->GetVar("a", true, ""), "outer");
  EXPECT_FALSE(mCreator->Exists("b"));
  // The first restore removes the last scope without complaint; the error comes from the next
  // command that needs one, here set, and below a second restore.
  EXPECT_ZT_ERROR(mCreator->Process("restore\nset a x\n"), ZtErr::IndexError);
  EXPECT_ZT_ERROR(mCreator->Process("restore\nrestore\n"), ZtErr::IndexError);
  // The next script starts with a fresh, empty scope.
  mCreator->Process("set c 1\n");
  EXPECT_EQ(mCreator->GetVar("c", true, ""), "1");
  EXPECT_FALSE(mCreator->Exists("a"));
}

TEST_F(ZtDocCreatorTest, EchoAndCommandLog) {
  // The stream is handed over to the interpreter, so out may be read only until another output
  // replaces it.
  Capture* out = new Capture;
  mCreator->SetOutput(out, true);
  mCreator->ProcessScript(
      "echo a   b \"c d\"\n"
      "define p {echo in $1}\n"
      "set LOGCMD 1\n"
      "p x\n"
      "set LOGCMD 0\n"
      "echo quiet\n");
  // Log lines carry the running command number and one tab per procedure level. Logging is decided
  // before a command runs: "set LOGCMD 1" is command 3 and missing, "set LOGCMD 0" is command 6
  // and still logged. The unlogged "echo quiet" brings the count to 7.
  EXPECT_EQ(out->text, "a b c d\n4. p x\n5. \techo in x\nin x\n6. set LOGCMD 0\nquiet\n");
  EXPECT_EQ(mCreator->GetCommandCount(), 7);
  // With no output, echo and logging must run without a stream to write to.
  mCreator->SetOutput(nullptr, false);
  mCreator->ProcessScript("echo nowhere\nset LOGCMD 1\nnoop\n");
}

TEST_F(ZtDocCreatorTest, PDFDebugCommentGoesBeforeEachDocumentCommand) {
  // The added comment holds the command's name without its arguments, and the set commands
  // themselves reach no writer.
  EXPECT_EQ(Calls("set PDFDEBUGCOMMENT 1\nText x\nset PDFDEBUGCOMMENT 0\nText y\n"),
            (std::vector<std::string>{"Cmd(PDFWrite,% Text)", "Text(x)", "Text(y)"}));
}

TEST_F(ZtDocCreatorTest, BlendSetsTheQuestionMark) {
  // Multiplying by white leaves the other colour: 255 * 255 / 255 = 255 and 255 * 0 / 255 = 0. The
  // result is stored with one decimal; colours of different kinds cannot be blended.
  EXPECT_EQ(Calls("blend Multiply 1 \"RGB 255 255 255\" \"RGB 255 0 0\"\nText $?\n"),
            std::vector<std::string>{"Text(RGB 255.0 0.0 0.0)"});
  EXPECT_ZT_ERROR(Calls("blend Normal 1 \"RGB 1 2 3\" \"CMYK 1 2 3 4\"\n"), ZtErr::UndefProc);
}

// Endless nesting stops with an error instead of running out of stack.
TEST_F(ZtDocCreatorTest, RecursionStopsAfterTheNestingLimit) {
  EXPECT_ZT_ERROR(mCreator->ProcessScript("define loop {loop}\nloop\n"), ZtErr::IndexError);
  zttest::TempFolder folder;
  // The file has to name itself by its full path, as no include folder is set here.
  const std::string self = folder.Path("self.zds");
  folder.WriteFile("self.zds", "echo again\ninclude " + self + "\n");
  EXPECT_ZT_ERROR(mCreator->ProcessScript(("include " + self + "\n").c_str()), ZtErr::IndexError);
  // Deep but finite nesting still runs, and the levels are free again.
  mCreator->ProcessScript("define d {set n x$1\n}\nd 1\n");
  EXPECT_EQ(mCreator->GetVar("n", true, ""), "x1");
}

// Arguments passed on doubled would grow to gigabytes over the nesting
// levels; the word and command bounds stop them early, naming where.
TEST_F(ZtDocCreatorTest, ExpansionStopsAtTheWordAndCommandBounds) {
  // Every call of p passes on 32 copies of its argument joined into one word, 2^5 times longer, so
  // within four levels the word is past 2^20 bytes, well before the nesting limit can act.
  std::string thirtyTwo = "define p {p ";
  for (int i = 0; i < 32; ++i) thirtyTwo += "$1";
  thirtyTwo += "}\np aaaaaaaaaaaaaaaa\n";
  // 2^19 and 2^20 bytes of "x".
  std::string halfWord = "set a x\n";
  for (int i = 0; i < 19; ++i) halfWord += "set a $a$a\n";
  const std::string fullWord = halfWord + "set a $a$a\n";
  struct Case {
    std::string script;
    const char* detail;  // empty: the script runs
  };
  // A word of exactly 1048576 bytes still passes and one more "/" does not. Seven words of 2^19
  // bytes make 3670016 and fit in a command; eight make 4194304, so the name "echo" alone takes it
  // over. The last case joins two of them into one word that is still allowed, so the command
  // bound must catch it. The message names the procedure being run, or "script" at the top.
  const Case cases[] = {
      {thirtyTwo, "procedure \"p\": a word grows past 1048576 bytes"},
      {"define para {para +\tx $3$3\"}t\npara", "procedure \"para\": a word grows past 1048576 bytes"},
      {fullWord + "echo $a\n", ""},
      {fullWord + "echo $a/\n", "script: a word grows past 1048576 bytes"},
      {fullWord + "define w {echo $1/}\nw $a\n", "procedure \"w\": a word grows past 1048576 bytes"},
      {halfWord + "echo $a $a $a $a $a $a $a\n", ""},
      {halfWord + "echo $a $a $a $a $a $a $a $a\n", "script: a command grows past 4194304 bytes"},
      {halfWord + "echo $a $a $a $a $a $a $a$a\n", "script: a command grows past 4194304 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script.substr(0, 40));
    const ZtError e = zttest::ErrorOf([&] { mCreator->ProcessScript(c.script.c_str()); });
    // ErrorOf gives an error with code None when nothing was raised.
    if (*c.detail == '\0') {
      EXPECT_EQ(e.GetErr(), ZtErr::None) << e.what();
    } else {
      EXPECT_EQ(e.GetErr(), ZtErr::OutOfRange) << e.what();
      EXPECT_STREQ(e.GetDetail(), c.detail);
    }
  }
  // The levels and frames are left again: the next script runs at the top.
  mCreator->ProcessScript("define d {set n $0$1\n}\nd 1\n");
  EXPECT_EQ(mCreator->GetVar("n", true, ""), "d1");
}

TEST_F(ZtDocCreatorTest, IncludeSearchesTheIncludeFolders) {
  zttest::TempFolder folder;
  folder.WriteFile("one/other.zds", "set from one\n");
  folder.WriteFile("two/part.zds", "set from two\nText \"$from\"\n");
  // Folders are separated by ";" and tried in order: the first does not exist and the second lacks
  // part.zds, so the third supplies it.
  const std::string include = folder.Path("none") + ";" + folder.Path("one") + ";" + folder.Path("two");
  EXPECT_EQ(Calls("set INCLUDE \"" + include + "\"\ninclude part.zds\n"),
            std::vector<std::string>{"Text(two)"});
  // INCLUDE is still set after WriteDoc. A name found nowhere comes back unchanged, so FindFile
  // raises nothing and the error is left to include.
  EXPECT_EQ(Bytes(mCreator->FindFile("part.zds").GetFullName()), folder.Path("two") + "/part.zds");
  EXPECT_EQ(Bytes(mCreator->FindFile("sub/part.zds").GetFullName()), "sub/part.zds");
  EXPECT_EQ(Bytes(mCreator->FindFile("absent.zds").GetFullName()), "absent.zds");
  EXPECT_NE(zttest::ErrorOf([&] { mCreator->ProcessScript("include absent.zds\n"); }).GetErr(), 0u);
}

// Handlers take the commands nothing else knows, between Init and Exit,
// and Exit also runs when the script fails.
TEST_F(ZtDocCreatorTest, HandlersSeeUnknownCommandsAndAlwaysExit) {
  std::vector<std::string> events;
  mCreator->AddHandler(new Greeter(events), true);
  EXPECT_ZT_ERROR(mCreator->AddHandler(nullptr, false), ZtErr::ArgErr);
  mCreator->ProcessScript("define greet {hello $1}\ngreet you\n");
  EXPECT_EQ(events, (std::vector<std::string>{"Init", "hello you", "Exit"}));
  // The interpreter owns the handler, so a reference kept by the handler after Exit would hold
  // both in memory for good.
  EXPECT_EQ(mCreator->RefCount(), 1);

  events.clear();
  // The handler is attached anew for this second script. It declines "unknown", which ends the
  // script, so the last "hello" leaves no event.
  EXPECT_ZT_ERROR(mCreator->ProcessScript("hello\nunknown\nhello\n"), ZtErr::UndefProc);
  EXPECT_EQ(events, (std::vector<std::string>{"Init", "hello ", "Exit"}));
  EXPECT_EQ(mCreator->RefCount(), 1);
}

// A handler whose Init fails.
class Refuser : public ZtCmdHandler {
 public:
  // Raises before the base Init has run, so this handler never receives the interpreter.
  void Init(ZtDocCreator*, bool) override { ZT_THROW(ZtErr::ArgErr); }
  bool ProcessCmd(ZtCmdWords&) override { return false; }
};

// No handler stays attached to the interpreter when another's Init fails.
TEST_F(ZtDocCreatorTest, FailingInitStillExitsEveryHandler) {
  std::vector<std::string> events;
  // The order matters: Greeter is initialised before Refuser fails and so has something to undo.
  // No "hello" event follows, because the script itself never starts.
  mCreator->AddHandler(new Greeter(events), true);
  mCreator->AddHandler(new Refuser, true);
  EXPECT_ZT_ERROR(mCreator->ProcessScript("hello\n"), ZtErr::ArgErr);
  EXPECT_EQ(events, (std::vector<std::string>{"Init", "Exit"}));
  EXPECT_EQ(mCreator->RefCount(), 1);
}

}  // namespace ztdoccreator_test
