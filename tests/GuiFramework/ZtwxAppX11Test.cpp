#include "framework/ZtwxApp.h"

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <filesystem>
#include <functional>
#include <map>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "ZtAppClasses/ZtCommObject.h"
#include "ZtAppClasses/ZtLanguage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtCore/ZtError.h"
#include "ZtData/ZtDataBase.h"
#include "framework/ZtwxDialogs.h"
#include "framework/ZtwxLink.h"
#include "framework/ZtwxToolkit.h"
#include "support/ZtGuiStandIn.h"
#include "support/ZtGuiTestEnv.h"

namespace ztwxapp_test {

// An endpoint that keeps what reaches it, and may act on one command.
class Endpoint : public ZtCommObject {
 public:
  explicit Endpoint(long id) : ZtCommObject(id, true) {}
  void DoMessage(const ZtMessage& message) override {
    received.push_back(message);
    if (onMessage) onMessage(message);
  }
  std::vector<ZtMessage> Of(long command) const {
    std::vector<ZtMessage> found;
    for (const ZtMessage& m : received)
      if (m.GetCmd() == command) found.push_back(m);
    return found;
  }
  std::vector<ZtMessage> received;
  std::function<void(const ZtMessage&)> onMessage;
};

// The string tables of the program's language service for one test.
class ScopedStrings {
 public:
  explicit ScopedStrings(std::initializer_list<std::pair<const char*, const char*>> entries) {
    Clear();
    ZtDataBase db;
    for (const auto& [path, text] : entries) db.SetString(path, text);
    ZtLanguage::Instance()->LoadFromStrings(db.WriteToString(), "", "", false);
    ZtLanguage::Instance()->SetLanguage(0);
  }
  ~ScopedStrings() { Clear(); }
  static void Clear() {
    ZtLanguage* language = ZtLanguage::Instance();
    for (ZtStringDB* table : {&language->MainTable(), &language->CustomTable(), &language->CustomTable2()})
      table->DB()->Clear();
  }
  ScopedStrings(const ScopedStrings&) = delete;
  ScopedStrings& operator=(const ScopedStrings&) = delete;
};

class ZtwxAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!zttest::GuiEnvironment::Missing().empty()) return;
    ZtwxApp::Instance()->InitLanguage();
  }
};

TEST_F(ZtwxAppTest, StartsItsHeartbeatAndSpeaksUTF8) {
  ZT_REQUIRE_GUI();
  ASSERT_NE(ZtwxApp::Instance(), nullptr);
  EXPECT_TRUE(ZtwxApp::Instance()->Heartbeat().IsRunning());
  EXPECT_EQ(ZtwxApp::Instance()->Heartbeat().GetInterval(), 250);
  EXPECT_EQ(ZtLanguage::Instance()->GetEncoding(), ZtLanguage::kEncodingUTF8);
  zttest::ScriptedLibrary library;
  ASSERT_TRUE(zttest::RunEventsUntil([&] { return library.CallsOf(ZtHeartbeat).size() >= 2; }));
  const zttest::LibraryCall beat = library.CallsOf(ZtHeartbeat)[0];
  EXPECT_EQ(beat.data, 0);
  EXPECT_EQ(beat.data2, 0);
  EXPECT_EQ(beat.target, 0);
  EXPECT_EQ(beat.text, "");
}

// A question answered by a key, and the reply the library gets.
struct QuestionCase {
  long command;
  const char* key;
  long answer;
};

TEST_F(ZtwxAppTest, QuestionsAreAnsweredInsideTheRequestWhileTheHeartbeatRests) {
  ZT_REQUIRE_GUI();
  const QuestionCase cases[] = {
      {ZtQuestion, "Return", 1},
      {ZtQuestion, "Escape", 0},
      // A question before a step that replaces data: Return answers No.
      {ZtQuestionDefaultNo, "Return", 0},
      {ZtQuestionDefaultNo, "Escape", 0},
      {ZtQuestionDefaultNo, "alt+y", 1},
      {ZtQuestionOKCancel, "Return", 1},
      {ZtQuestionOKCancel, "Escape", 0},
  };
  zttest::ScriptedLibrary library;
  for (const QuestionCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.command) + " " + c.key);
    library.Clear();
    library.Push(c.command, 4711, "Go on?");
    // The box stays up for more than a heartbeat period.
    zttest::DialogAnswer answer("^Question$", {"sleep:600", c.key});
    library.Run();
    EXPECT_TRUE(answer.Wait());
    const auto replies = library.CallsOf(ZtAnswer);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].target, 4711);
    EXPECT_EQ(replies[0].data, c.answer);
    EXPECT_EQ(replies[0].data2, 0);
    EXPECT_EQ(replies[0].text, "");
    // No heartbeat, nor any other call, while the box waited.
    EXPECT_EQ(library.Reentered(), 0);
    EXPECT_TRUE(ZtwxApp::Instance()->Heartbeat().IsRunning());
    EXPECT_EQ(ZtwxApp::Instance()->Heartbeat().GetInterval(), 250);
  }
  // After the answer the heartbeat resumes.
  library.Clear();
  EXPECT_TRUE(zttest::RunEventsUntil([&] { return !library.CallsOf(ZtHeartbeat).empty(); }));
}

TEST_F(ZtwxAppTest, BoxesWithoutTextShowNothingAndRequestsForOtherTargetsAreLeft) {
  ZT_REQUIRE_GUI();
  zttest::ScriptedLibrary library;
  for (long command : {ZtInfoBox, ZtAlertBox, ZtErrorBox}) library.Push(command, 0, "");
  library.Push(ZtQuestion, 12, "Nobody here?", 99);  // no window has id 99
  library.Push(ZtChoiceDialog, 13, "", 0);          // no options: cancelled at once
  // Anything that did show up is closed, and the test fails.
  zttest::DialogAnswer unexpected("^(Information|Alert|Error|Question|test box)$", {"Escape"}, 100, 3);
  library.Run();
  const bool appeared = unexpected.Wait();
  EXPECT_FALSE(appeared);
  const auto replies = library.CallsOf(ZtAnswer);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].target, 13);
  EXPECT_EQ(replies[0].data, 0);
  EXPECT_EQ(replies[0].text, "");
}

TEST_F(ZtwxAppTest, BoxesAreTitledAndWordedFromTheTables) {
  ZT_REQUIRE_GUI();
  const ScopedStrings strings({{"Alert/eng", "Careful"}, {"10027/eng", "Table text"}});
  zttest::ScriptedLibrary library;
  library.Push(ZtAlertBox, 10027, "Message text");
  zttest::DialogAnswer answer("^Careful$", {"Return"});
  library.Run();
  EXPECT_TRUE(answer.Wait());
  EXPECT_TRUE(library.CallsOf(ZtAnswer).empty());
}

// A box whose text holds a word longer than a line (a path, a long file
// name) fits a 1024-pixel screen: the word breaks across lines instead of
// widening the box past the screen's edge with its OK button. The text is
// shown as it is: the path a user reads or copies from the box is the path.
TEST_F(ZtwxAppTest, ABoxWithAWordLongerThanALineFitsTheScreen) {
  ZT_REQUIRE_GUI();
  zttest::ScriptedLibrary library;
  const std::string path = "/home/user/.local/share/icc/" + std::string(300, 'x') + ".icc";
  std::vector<std::string> shown;
  wxTimer probe;
  probe.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    const std::vector<std::string> now = ZtwxToolkit::MessageBoxTexts();
    if (!now.empty()) shown = now;
  });
  probe.Start(20);
  library.Push(ZtAlertBox, 0, ("The file or folder cannot be used.\nFile: " + path).c_str());
  zttest::DialogAnswer answer("^Alert$", {"Return"});
  library.Run();
  EXPECT_TRUE(answer.Wait());
  probe.Stop();
  EXPECT_GT(answer.Width(), 0);
  EXPECT_LE(answer.Width(), 1000);
  EXPECT_LE(answer.Height(), 700);
  const std::string all = std::accumulate(shown.begin(), shown.end(), std::string());
  EXPECT_NE(all.find("File: " + path), std::string::npos) << all;
}

// A question whose default is No shows the focus frame on its buttons from
// the start (the toolkit hides it until a key is pressed): the user sees
// which button Return presses.
TEST_F(ZtwxAppTest, AQuestionShowsItsFocusFrameFromTheStart) {
  ZT_REQUIRE_GUI();
  zttest::ScriptedLibrary library;
  std::vector<bool> seen;
  wxTimer probe;
  // What the box shows while it waits, as last seen before the answer.
  probe.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    const std::vector<bool> now = ZtwxToolkit::MessageBoxesShowingFocus();
    if (!now.empty()) seen = now;
  });
  probe.Start(100);
  library.Push(ZtQuestionDefaultNo, 4711, "Go on?");
  zttest::DialogAnswer answer("^Question$", {"sleep:800", "Escape"});
  library.Run();
  EXPECT_TRUE(answer.Wait());
  probe.Stop();
  EXPECT_EQ(seen, std::vector<bool>{true});
}

// An alert raised inside a handler that froze its window (a page change
// whose library call fails): while the box waits, the window and its
// separately frozen child are thawed, so they paint; afterwards both are
// frozen as often as before.
TEST_F(ZtwxAppTest, WindowsFrozenByTheCallerPaintBehindAnAlert) {
  ZT_REQUIRE_GUI();
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Frozen behind");
  auto* panel = new wxPanel(frame, wxID_ANY);
  ASSERT_TRUE(zttest::ShowSettled(frame));
  frame->Freeze();
  panel->Freeze();
  ASSERT_TRUE(panel->IsFrozen());
  std::vector<bool> seen;
  wxTimer probe;
  probe.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { seen = {frame->IsFrozen(), panel->IsFrozen()}; });
  probe.StartOnce(200);
  zttest::ScriptedLibrary library;
  library.Push(ZtAlertBox, 0, "The page failed", 0);
  zttest::DialogAnswer answer("^Alert$", {"sleep:800", "Return"});
  library.Run();
  EXPECT_TRUE(answer.Wait());
  EXPECT_EQ(seen, (std::vector<bool>{false, false}));
  // Frozen again: the frame once, the panel once more on its own.
  EXPECT_TRUE(frame->IsFrozen());
  frame->Thaw();
  EXPECT_TRUE(panel->IsFrozen());
  panel->Thaw();
  EXPECT_FALSE(panel->IsFrozen());
  frame->Destroy();
}

// Alerts of errors under one code: each shows its own text, not the first
// one's (which the tables would hold had the numbered key been added); a
// number the tables hold shows the tables' text.
TEST_F(ZtwxAppTest, EachAlertShowsItsOwnTextUnderAKeyTheTablesLack) {
  ZT_REQUIRE_GUI();
  const ScopedStrings strings({{"10027/eng", "Table text"}});
  zttest::ScriptedLibrary library;
  for (const char* text : {"Error=19 (File /tmp/empty.icc, 110)", "Error=19 (File /tmp/text.icc, 110)"}) {
    library.Clear();
    library.Push(ZtAlertBox, 10019, text);
    zttest::DialogAnswer answer("^Alert$", {"sleep:300", "Return"});
    library.Run();
    EXPECT_TRUE(answer.Wait());
  }
  // The number was not learnt with the first text.
  EXPECT_EQ(std::string(ZtLanguage::Instance()->GetString("10019", "<none>", false).c_str()), "<none>");
  EXPECT_EQ(std::string(ZtwxApp::BoxText("10019", "Error=19 (FormatErr, 156)").c_str()),
            "Error=19 (FormatErr, 156)");
  EXPECT_EQ(std::string(ZtwxApp::BoxText("10027", "Message text").c_str()), "Table text");
  // A text that is its own key is added for translators, as before.
  EXPECT_EQ(std::string(ZtwxApp::BoxText("Plain text", "Plain text").c_str()), "Plain text");
  EXPECT_EQ(std::string(ZtLanguage::Instance()->GetString("Plain text", "<none>", false).c_str()), "Plain text");
}

// An error that escapes a toolkit handler is shown in words: what is wrong
// and the file it concerns, not the code and the line.
TEST_F(ZtwxAppTest, AnEscapedErrorIsShownInWords) {
  ZT_REQUIRE_GUI();
  const ScopedStrings strings({});
  const auto textOf = [](const std::function<void()>& raise) {
    try {
      raise();
    } catch (...) {
      return std::string(ZtwxApp::CurrentErrorText().c_str());
    }
    return std::string("nothing raised");
  };
  EXPECT_EQ(
      textOf([] { ZT_THROW_FILE(ZtErr::FileNotOpen, "FileNotOpen (for reading): /a/b.icc", "/a/b.icc"); }),
      "The file could not be opened.\nFile: /a/b.icc");
  EXPECT_EQ(textOf([] { throw std::runtime_error("disk on fire"); }), "disk on fire");
  EXPECT_EQ(textOf([] { throw 3; }), "Unknown error");
}

TEST_F(ZtwxAppTest, TranslationsAreRepliedToTargetZero) {
  ZT_REQUIRE_GUI();
  const ScopedStrings strings({{"Greeting/eng", "Hallo"}});
  zttest::ScriptedLibrary library;
  library.Push(ZtTranslate, 55, "Greeting");
  library.Push(ZtTranslate, 0, "Not in the tables");
  library.Run();
  const auto replies = library.CallsOf(ZtTranslate);
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_EQ(replies[0].text, "Hallo");
  EXPECT_EQ(replies[0].target, 0);
  EXPECT_EQ(replies[0].data, 0);
  EXPECT_EQ(replies[1].text, "Not in the tables");
  EXPECT_EQ(library.Reentered(), 0);
}

// A file request, what is typed into the dialog, and the reply.
struct FileCase {
  const char* name;
  long command;
  std::string request;
  std::vector<std::string> keys;
  long data;
  std::string file;  // the chosen file's name when data is 1
  long filter;
};

TEST_F(ZtwxAppTest, FileDialogsReplyWithThePathAndFilter) {
  ZT_REQUIRE_GUI();
  zttest::ScriptedLibrary library;
  const std::string folder = library.Layout().Path("docs");
  std::filesystem::create_directories(folder);
  zttest::WriteFile(folder + "/Existing.pdf", "%PDF-1.4\n");
  std::filesystem::create_directories(folder + "/sub");
  const std::string report = "Save the report\tReport.pdf\t"
                             "PDF files (*.pdf)|*.pdf|HTML files (*.html)|*.html|Text files (*.txt)|*.txt\t" +
                             folder;
  const FileCase cases[] = {
      {"save as proposed", ZtSaveFileDialog, report, {"Return"}, 1, "Report.pdf", 0},
      {"cancelled", ZtSaveFileDialog, report, {"Escape"}, 0, "", 0},
      // The filter list (bottom right) offers the three filters in order; the
      // second, HTML, replies filter index 1, and the name takes its
      // extension as it is chosen. Then Save.
      {"HTML filter",
       ZtSaveFileDialog,
       report,
       {"corner:93,75", "Down", "Return", "sleep:300", "corner:51,29"},
       1,
       "Report.html",
       1},
      // A name typed without an extension gets the chosen filter's.
      {"HTML filter, a name typed",
       ZtSaveFileDialog,
       report,
       {"corner:93,75", "Down", "Return", "sleep:300", "alt+n", "ctrl+a", "type:rep-html", "Return"},
       1,
       "rep-html.html",
       1},
      {"a name typed", ZtSaveFileDialog, report, {"ctrl+a", "type:rep", "Return"}, 1, "rep.pdf", 0},
      // A name with a folder part and no extension is saved on the first
      // Return, in that folder, with the filter's extension (the Escapes
      // after it would only end a dialog that stayed).
      {"a name with a folder part typed",
       ZtSaveFileDialog,
       report,
       {"ctrl+a", "type:sub/rep", "Return", "sleep:1500", "Escape", "sleep:300", "Escape"},
       1,
       "sub/rep.pdf",
       0},
      // A folder's name opens the folder, as it does in any chooser: the
      // dialog stays (no "sub.pdf" is chosen) until it is cancelled.
      {"a folder typed",
       ZtSaveFileDialog,
       report,
       {"ctrl+a", "type:sub", "Return", "sleep:500", "Escape"},
       0,
       "",
       0},
      // An existing file is taken without a question of the chooser's (the
      // program asks its own where it writes the file), under the name the
      // filter gives it.
      {"an existing file, the filter's name",
       ZtSaveFileDialog,
       report,
       {"ctrl+a", "type:Existing", "Return"},
       1,
       "Existing.pdf",
       0},
      {"an existing file",
       ZtSaveFileDialog,
       report,
       {"ctrl+a", "type:Existing.pdf", "Return"},
       1,
       "Existing.pdf",
       0},
      // The open dialog takes the same file without asking.
      {"open",
       ZtOpenFileDialog,
       "Open\t\t\t" + folder,
       {"ctrl+l", "type:Existing.pdf", "Return"},
       1,
       "Existing.pdf",
       0},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    library.Clear();
    library.Push(c.command, 321, c.request.c_str());
    zttest::DialogAnswer answer(c.command == ZtSaveFileDialog ? "^Save the report$" : "^Open$", c.keys, 600);
    library.Run();
    EXPECT_TRUE(answer.Wait());
    const auto replies = library.CallsOf(ZtAnswer);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].target, 321);
    EXPECT_EQ(replies[0].data, c.data);
    EXPECT_EQ(replies[0].text, c.data ? folder + "/" + c.file : std::string());
    EXPECT_EQ(replies[0].data2, c.filter);
  }
}

// The name a save dialog gives its file for the filter chosen.
TEST(ZtwxNameForFilterTest, TheNameTakesTheExtensionOfTheFilterChosen) {
  const wxString report = "PDF files (*.pdf)|*.pdf|HTML files (*.html)|*.html|Text files (*.txt)|*.txt";
  const wxString profiles = "Profiles (*.icc;*.icm)|*.icc;*.icm|All files (*)|*";
  struct Case {
    const char* name;
    const wxString* wildcard;
    int filter;
    const char* named;
  };
  const Case cases[] = {
      {"rep-html", &report, 1, "rep-html.html"},
      {"Report.pdf", &report, 1, "Report.html"},  // another filter's extension is replaced
      {"Report.PDF", &report, 0, "Report.PDF"},   // the filter's own, in any case, stays
      {"my.report", &report, 2, "my.report.txt"},
      {"x.", &report, 0, "x.pdf"},
      {".hidden", &report, 0, ".hidden.pdf"},
      {"sub.d/rep", &report, 1, "sub.d/rep.html"},
      {"sub/", &report, 1, "sub/"},
      {"", &report, 0, ""},
      {"display.icm", &profiles, 0, "display.icm"},
      {"display", &profiles, 0, "display.icc"},
      {"anything.bin", &profiles, 1, "anything.bin"},  // all files: no extension
      {"rep", &report, 3, "rep"},                       // no such filter
      {"rep", &report, -1, "rep"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZtwxNameForFilter(c.name, *c.wildcard, c.filter), c.named) << c.name << " " << c.filter;
  }
}

// A file request's fields as the dialog takes them.
struct RequestCase {
  const char* request;
  const char* message;
  const char* file;
  const char* wildcard;  // empty: the toolkit's "all files"
  const char* folder;    // empty: the home folder
};

// One dialog of each kind is kept and filled anew for every request (the
// table's later requests must not show the earlier ones' fields).
TEST_F(ZtwxAppTest, FileRequestsFillTheDialog) {
  ZT_REQUIRE_GUI();
  const wxFileDialog* const keptSave = &ZtwxFileChooser(true, "Prompt", nullptr);
  const wxFileDialog* const keptOpen = &ZtwxFileChooser(false, "Prompt", nullptr);
  EXPECT_NE(keptSave, keptOpen);
  const RequestCase cases[] = {
      {"Prompt\tname.txt", "Prompt", "name.txt", "", ""},
      {"Prompt", "Prompt", "", "", ""},
      {"Prompt\tn.txt\tText (*.txt)|*.txt\t/tmp", "Prompt", "n.txt", "Text (*.txt)|*.txt", "/tmp"},
      {"Prompt\tn.txt\tText (*.txt)|*.txt\t/tmp\textra", "", "", "", ""},  // more than four: none used
  };
  for (const RequestCase& c : cases) {
    SCOPED_TRACE(c.request);
    for (bool save : {true, false}) {
      wxFileDialog& dialog = ZtwxFileChooser(save, c.request, nullptr);
      EXPECT_EQ(dialog.GetMessage(), c.message);
      EXPECT_EQ(dialog.GetFilename(), c.file);
      EXPECT_EQ(dialog.GetWildcard(),
                *c.wildcard ? wxString(c.wildcard) : wxString(wxFileSelectorDefaultWildcardStr));
      // Without a folder: the user's home, not the program's working folder.
      EXPECT_EQ(dialog.GetDirectory(), *c.folder ? wxString(c.folder) : wxGetHomeDir());
      // The program asks its own question before replacing: the chooser never.
      EXPECT_FALSE(dialog.HasFlag(wxFD_OVERWRITE_PROMPT));
      EXPECT_EQ(dialog.HasFlag(wxFD_SAVE), save);
      EXPECT_EQ(dialog.GetFilterIndex(), 0);
      EXPECT_EQ(&dialog, save ? keptSave : keptOpen);
    }
  }
}

// A profile chooser opens in the user's profile folder.
TEST_F(ZtwxAppTest, ProfileChoosersOpenInTheUsersProfileFolder) {
  ZT_REQUIRE_GUI();
  zttest::TempHome home;
  EXPECT_EQ(ZtwxUserProfileFolder().ToStdString(), home.Path("home/data/icc"));
}

TEST_F(ZtwxAppTest, ChoicesReplyWithTheOptionAndItsIndex) {
  ZT_REQUIRE_GUI();
  const ScopedStrings strings({{"green/eng", "Green"}});
  struct ChoiceCase {
    long preselected;
    std::vector<std::string> keys;
    long data;
    const char* text;
    long index;
  };
  const ChoiceCase cases[] = {
      {5, {"click:5100"}, 1, "red", 0},   // outside the options: the first
      {1, {"click:5100"}, 1, "Green", 1},  // translated option, as shown
      {0, {"click:1002", "click:5100"}, 1, "blue", 2},
      {2, {"click:1002", "click:5101"}, 0, "", 0},  // chosen, then cancelled
  };
  zttest::ScriptedLibrary library;
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.preselected);
    library.Clear();
    library.Push(ZtChoiceDialog, 77, "red\tgreen\tblue", 0, c.preselected);
    zttest::ClickPoint::Locate("test box", {1002, wxID_OK, wxID_CANCEL});  // the third option, OK, Cancel
    zttest::DialogAnswer answer("^test box$", c.keys);
    library.Run();
    EXPECT_TRUE(answer.Wait());
    const auto replies = library.CallsOf(ZtAnswer);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].target, 77);
    EXPECT_EQ(replies[0].data, c.data);
    EXPECT_EQ(replies[0].text, c.text);
    EXPECT_EQ(replies[0].data2, c.index);
  }
}

// A translation with arguments and what reaches the window addressed.
struct TranslationCase {
  const char* text;
  long data2;
  const char* expected;
};

TEST_F(ZtwxAppTest, TranslationsWithArgumentsFillTheirPlaceholdersOnce) {
  ZT_REQUIRE_GUI();
  const ScopedStrings strings({{"Hi%1/eng", "Hallo %1"}, {"10500/eng", "%2 of %1"}});
  const TranslationCase cases[] = {
      {"%1 and %2\tA\tB", 0, "A and B"},
      {"%1 leads\tX", 0, "X leads"},
      {"%10 stays, %1 goes\tA", 0, "%10 stays, A goes"},
      {"%1%2%3%4%5%6%7%8%9%10|%1\ta\tb\tc\td\te\tf\tg\th\ti\tJ", 0, "abcdefghiJ|a"},
      {"%1 %2\t%2\tB", 0, "%2 B"},  // inserted text is not scanned again
      {"Hi%1\tWorld", 0, "Hallo World"},
      {"unused\tA\tB", 10500, "B of A"},
      {"", 0, ""},
      {"no arguments %1", 0, "no arguments %1"},
  };
  Endpoint window(7);
  Endpoint other(8);
  for (const TranslationCase& c : cases) {
    SCOPED_TRACE(c.text);
    window.received.clear();
    ZtwxApp::Instance()->DoStdTranslation(ZtMessage(ZtTranslationString, 7, ZtTestGreeting, c.text, c.data2), "\t");
    const auto delivered = window.Of(ZtTestGreeting);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_STREQ(delivered[0].GetStr().c_str(), c.expected);
    EXPECT_EQ(delivered[0].GetData(), c.data2);
    EXPECT_EQ(delivered[0].GetData2(), 0);
  }
  EXPECT_TRUE(other.Of(ZtTestGreeting).empty());
}

// A question (or a dialog) asked through a translation carries in its
// second data the id that receives the answer, not a text's number: each
// question says its own text, however often an answer's receiver gets the
// same id, and no answer's id becomes a key of the string tables.
TEST_F(ZtwxAppTest, EachQuestionAskedThroughATranslationSaysItsOwnText) {
  ZT_REQUIRE_GUI();
  const ScopedStrings strings({{"Do you really want to activate %1?/eng", "Really activate %1?"}});
  Endpoint window(7);
  const struct {
    long command;
    const char* text;
    const char* shown;
  } asked[] = {
      {ZtQuestionDefaultNo, "Do you really want to activate %1?\tsRGB.icc", "Really activate sRGB.icc?"},
      {ZtQuestionDefaultNo, "Do you really want to activate %1?\tBluish.icc", "Really activate Bluish.icc?"},
      {ZtQuestion, "The calibration is not saved.", "The calibration is not saved."},
      {ZtQuestion, "The finetuning is not saved.", "The finetuning is not saved."},
      {ZtSaveFileDialog, "Report.pdf", "Report.pdf"},
  };
  constexpr long kReceiver = 4242;
  for (const auto& a : asked) {
    SCOPED_TRACE(a.text);
    window.received.clear();
    ZtwxApp::Instance()->DoStdTranslation(ZtMessage(ZtTranslationString, 7, a.command, a.text, kReceiver),
                                          "\t");
    const auto delivered = window.Of(a.command);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_STREQ(delivered[0].GetStr().c_str(), a.shown);
    EXPECT_EQ(delivered[0].GetData(), kReceiver);
  }
  EXPECT_TRUE(ZtLanguage::Instance()->GetString(ZtString("4242"), ZtString(), false).isEmpty());
}

TEST_F(ZtwxAppTest, QuitEndsTheMainLoopWithoutWindows) {
  ZT_REQUIRE_GUI();
  for (wxWindow* window : wxTopLevelWindows) ASSERT_FALSE(window->IsShown());
  wxTheApp->CallAfter([] { ZtwxCommFunc(ZtQuit, 0, "", 0, 0); });
  // A guard that ends a loop that would not end, failing the test.
  bool guarded = false;
  wxTimer guard;
  guard.Bind(wxEVT_TIMER, [&guarded](wxTimerEvent&) {
    guarded = true;
    wxTheApp->ExitMainLoop();
  });
  guard.StartOnce(zttest::kGuiDeadlineMs);
  wxTheApp->MainLoop();
  guard.Stop();
  EXPECT_FALSE(guarded) << "message 12 did not end the main loop";
}

TEST_F(ZtwxAppTest, AnErrorInAnEventHandlerIsShownAndTheProgramGoesOn) {
  ZT_REQUIRE_GUI();
  int fired = 0;
  wxTimer failing;
  failing.Bind(wxEVT_TIMER, [&fired](wxTimerEvent&) {
    ++fired;
    wxBeginBusyCursor();
    ZT_THROW(ZtErr::IndexError);
  });
  zttest::DialogAnswer answer("^Error$", {"Return"});
  failing.StartOnce(20);
  ASSERT_TRUE(zttest::RunEventsUntil([&fired] { return fired > 0; }));
  EXPECT_TRUE(answer.Wait()) << "no error box";
  EXPECT_FALSE(wxIsBusy());
  // The program goes on: the next event is handled as usual.
  bool next = false;
  wxTimer later;
  later.Bind(wxEVT_TIMER, [&next](wxTimerEvent&) { next = true; });
  later.StartOnce(20);
  EXPECT_TRUE(zttest::RunEventsUntil([&next] { return next; }));
}

TEST_F(ZtwxAppTest, CallsMadeWhileUpdatingTheUIWaitForTheLibrarysStep) {
  ZT_REQUIRE_GUI();
  zttest::ScriptedLibrary library;
  Endpoint page(0);
  bool nested = true;
  page.onMessage = [&nested](const ZtMessage& m) {
    if (m.GetCmd() != ZtTestUpdateUI) return;
    // Long enough for the heartbeat to come due while the toolkit runs.
    const wxLongLong start = wxGetLocalTimeMillis();
    while (wxGetLocalTimeMillis() - start < 400) {
      ZtwxUpdateUI();
      wxMilliSleep(10);
    }
  };
  // A user's click and close, pending when the library's step begins.
  wxTheApp->CallAfter([&nested] {
    nested = ZtwxUpdateUI();
    CallApp(ZtClose, 0, "", 0, 5);
  });
  library.Push(ZtTestUpdateUI);
  library.Run();
  EXPECT_FALSE(nested);  // an update inside an update does not yield
  EXPECT_EQ(library.Reentered(), 0);
  EXPECT_TRUE(library.CallsOf(ZtClose).empty());
  // Once the step has returned, the close reaches the library.
  ASSERT_TRUE(zttest::RunEventsUntil([&] { return !library.CallsOf(ZtClose).empty(); }));
  EXPECT_EQ(library.CallsOf(ZtClose)[0].target, 5);
  EXPECT_EQ(library.Reentered(), 0);
}

TEST_F(ZtwxAppTest, TheTestLibraryGetsTheStandInsRepliesFromTheDialogs) {
  ZT_REQUIRE_GUI();
  zttest::TempHome home;
  std::filesystem::create_directories(home.Path("App/Frameworks"));
  std::filesystem::copy_file(ZT_TEST_APP_LIBRARY, home.Path("App/Frameworks/ZtTestAppLibrary.so"));
  home.WriteFile("App/Resources/TestAppStrings-UTF8.txt", "");
  home.WriteFile("App/Out/name.txt", "");
  std::filesystem::create_directories(home.Path("App/bin"));
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(home.Path("App/bin"));
  struct Reply {
    long data;
    std::string text;
    long data2;
  };
  std::map<long, Reply> gui;
  {
    ZtLibrary* library = ZtLoadAPP("../Frameworks/ZtTestAppLibrary.so");
    ASSERT_NE(library, nullptr);
    Endpoint program(0);
    SetUICommFunc(&ZtwxCommFunc);
    ASSERT_EQ(AppInit("Orvane3"), 0);
    {
      zttest::DialogAnswer answer("^Question$", {"Return"});
      CallApp(ZtTestAsk, 0, "", 0, 0);
      EXPECT_TRUE(answer.Wait());
    }
    {
      zttest::DialogAnswer answer("^Save$", {"Escape"});
      CallApp(ZtTestAskFile, 0, "", 0, 0);
      EXPECT_TRUE(answer.Wait());
    }
    {
      zttest::ClickPoint::Locate("test box", {1002, wxID_OK});
      zttest::DialogAnswer answer("^test box$", {"click:1002", "click:5100"});
      CallApp(ZtTestAskChoice, 0, "", 0, 0);
      EXPECT_TRUE(answer.Wait());
    }
    Endpoint translated(5);
    // The window addressed translates, as window endpoints do.
    translated.onMessage = [](const ZtMessage& m) {
      if (m.GetCmd() == ZtTranslationString) ZtwxApp::Instance()->DoStdTranslation(m, "\t");
    };
    CallApp(ZtTestSendTranslated, 0, "", 0, 0);
    for (long command : {ZtTestAnswered, ZtTestFileAnswer, ZtTestChoiceAnswer}) {
      const auto got = program.Of(command);
      ASSERT_EQ(got.size(), 1u) << command;
      gui[command] = Reply{got[0].GetData(), got[0].GetStr().c_str(), got[0].GetData2()};
    }
    const auto simple = translated.Of(ZtSimpleText);
    ASSERT_EQ(simple.size(), 1u);
    gui[ZtSimpleText] = Reply{simple[0].GetData(), simple[0].GetStr().c_str(), simple[0].GetData2()};
    SetUICommFunc(nullptr);
    AppDeInit();
    ZtUnLoadAPP(library);
  }
  // The stand-in, given the same answers.
  zttest::GuiStandIn standIn(home.Path("App/Frameworks/ZtTestAppLibrary.so"));
  ASSERT_TRUE(standIn.Loaded());
  ASSERT_EQ(standIn.AppInit("Orvane3"), 0);
  standIn.AnswerQuestions(1);
  standIn.AnswerChoices(2, "blue");
  standIn.CallApp(ZtTestAsk);
  standIn.CallApp(ZtTestAskFile);
  standIn.CallApp(ZtTestAskChoice);
  standIn.CallApp(ZtTestSendTranslated);
  for (long command : {ZtTestAnswered, ZtTestFileAnswer, ZtTestChoiceAnswer}) {
    SCOPED_TRACE(command);
    const auto expected = standIn.ReceivedOf(command);
    ASSERT_EQ(expected.size(), 1u);
    EXPECT_EQ(gui[command].data, expected[0].data);
    EXPECT_EQ(gui[command].text, expected[0].text);
    EXPECT_EQ(gui[command].data2, expected[0].data2);
  }
  ASSERT_EQ(standIn.Delivered().size(), 1u);
  EXPECT_EQ(gui[ZtSimpleText].text, standIn.Delivered()[0].text);
  std::filesystem::current_path(previous);
}

}  // namespace ztwxapp_test
