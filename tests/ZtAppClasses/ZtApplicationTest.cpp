/*
 * Drives the application object as a GUI would: messages go in through ZtAppEntry::CallApp, and
 * what the library sends comes back through RecordingUI into gSent. The fixture installs that
 * function before it creates the application and removes both after each test, because they are
 * reached through static calls. Errors thrown by a handler take the same way and come out as a
 * result and an alert. Preferences, support data and logs are checked as files in a temporary home
 * folder.
 */
#include "ZtAppClasses/ZtApplication.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ZtAppClasses/ZtAddLogOutputStream.h"
#include "ZtAppClasses/ZtAppEntry.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtData/ZtDataBase.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtIO/ZtDebugStreamOutput.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtSystem/ZtSystem.h"
#include "ZtTools/ZtModuleMgr.h"
#include "ZtTools/ZtResourceMgr.h"
#include "support/ZtKeptFileChecks.h"
#include "support/ZtTestKit.h"

namespace ztapplication_test {

namespace fs = std::filesystem;

// Takes the bytes by length, so a zero byte inside the string would not cut it short, and gives
// gtest a type it can compare and print.
std::string Str(const ZtString& s) {
  return std::string(s.c_str(), static_cast<size_t>(s.length()));
}

// The GUI side for the tests: records every message the library sends and
// answers translations.
struct SentMessage {
  // The members stand in the order of the GUI function's parameters, because RecordingUI fills the
  // struct by position. Changing one order without the other would swap values silently, as
  // several of them are long.
  long cmd, data2;
  std::string text;
  long data, target;
};
std::vector<SentMessage> gSent;
// While this is empty, the GUI leaves requests for a translation unanswered.
std::string gTranslation;

// A null text is recorded as an empty string. A translation is answered by calling back into the
// library before this function returns, so the answer is there when the library's call to the GUI
// comes back.
long RecordingUI(long cmd, long data2, const char* text, long data, long target) {
  gSent.push_back({cmd, data2, text ? text : "", data, target});
  if (cmd == ZtTranslate && !gTranslation.empty())
    ZtAppEntry::CallApp(ZtTranslate, 0, gTranslation.c_str(), 0, 0);
  return 0;
}

// The error that command 5003 throws.
ZtError gToThrow;

// A handler the tests make throw.
class Thrower : public ZtCommObject {
 public:
  // The object registers itself for as long as it lives on the test's stack, and so receives what
  // the tests send to target 0.
  Thrower() : ZtCommObject(77, true) {}
  void DoMessage(const ZtMessage& message) override {
    // Covers the kinds of exception a handler can raise: a library error with the code from the
    // message's data (5000) or prepared in gToThrow (5003), a standard exception (5001), and an
    // int (5002), which just a catch-all can stop.
    switch (message.GetCmd()) {
      case 5000:
        ZT_THROW(static_cast<unsigned long>(message.GetData()));
      case 5003:
        throw gToThrow;
      case 5001:
        throw std::runtime_error("disk on fire");
      case 5002:
        throw 3;
      default:
        break;
    }
  }
};

class ZtApplicationTest : public zttest::QuietTest {
 protected:
  void SetUp() override {
    gSent.clear();
    gTranslation.clear();
    ZtAppEntry::SetUICommFunc(RecordingUI);
    // The application is created before any object of a test and therefore gets each message
    // first. The quit test relies on this order.
    app = new ZtApplication();
  }
  void TearDown() override {
    // The GUI function goes first, so nothing the application sends while it is deleted reaches
    // the recorder. DeleteInstance can write the preferences; the temporary home is a member and
    // still exists at this point. It must also cope with a test that has already deleted the
    // application.
    ZtAppEntry::SetUICommFunc(nullptr);
    ZtApplication::DeleteInstance();
    ZtModuleMgr::SetApplicationStruct(nullptr);
  }
  // Returns what the library answers, which is the error code when a handler throws. The data2
  // parameter is fixed at 0.
  long Send(long cmd, long data = 0, const std::string& text = "", long target = 0) {
    return ZtAppEntry::CallApp(cmd, 0, text.c_str(), data, target);
  }

  zttest::TempHome home;
  ZtApplication* app = nullptr;
};

// Uses no fixture, since it needs the state without a GUI function and without an application. A
// call with no receiver answers 1, and SetUICommFunc returns the function it replaces, so a caller
// could put it back.
TEST(ZtAppEntryTest, CallsWithoutFunctionsAnswerOne) {
  EXPECT_EQ(ZtAppEntry::CallUI(1, 0, "x", 0, 0), 1);
  EXPECT_EQ(ZtAppEntry::CallApp(1, 0, "x", 0, 0), 1);
  EXPECT_EQ(ZtAppEntry::SetUICommFunc(RecordingUI), nullptr);
  EXPECT_EQ(ZtAppEntry::SetUICommFunc(nullptr), RecordingUI);
  EXPECT_EQ(ZtApplication::Instance(), nullptr);
}

// The expected outcome of one throw: the value CallApp returns, whether an alert is sent, and the
// alert's data, which is compared just when there is an alert.
struct ErrorCase {
  long command;
  long code;
  long result;
  bool alert;
  long alertData;
};

TEST_F(ZtApplicationTest, HandlerErrorsBecomeResultsAndAlerts) {
  Thrower thrower;
  // A library error returns its own code. Code 27 also sends an alert with data 10000 + 27 =
  // 10027, while 56 and 0 stay silent. Codes 10001 and 72 send an alert with data 0. Exceptions
  // that are not library errors return -1 and use 10002.
  const ErrorCase cases[] = {
      {5000, 27, 27, true, 10027},   {5000, 56, 56, false, 0}, {5000, 0, 0, false, 0},
      {5000, 10001, 10001, true, 0}, {5000, 72, 72, true, 0},  {5001, 0, -1, true, 10002},
      {5002, 0, -1, true, 10002},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.command) + "/" + std::to_string(c.code));
    gSent.clear();
    EXPECT_EQ(Send(c.command, c.code), c.result);
    // Must be an assertion: without an entry, gSent[0] below would read past the end of the
    // vector.
    ASSERT_EQ(gSent.size(), c.alert ? 1u : 0u);
    if (!c.alert) continue;
    EXPECT_EQ(gSent[0].cmd, ZtAlertBox);
    EXPECT_EQ(gSent[0].target, 0);
    EXPECT_EQ(gSent[0].data, c.alertData);
  }
  gSent.clear();
  Send(5000, 27);
  // The alert carries the plain code in data2, beside the shifted one in data.
  EXPECT_EQ(gSent[0].data2, 27);
  gSent.clear();
  Send(5001);
  EXPECT_EQ(gSent[0].text, "An unexpected error occurred.\ndisk on fire");
  gSent.clear();
  Send(5002);
  EXPECT_NE(gSent[0].text.find("Unknown error"), std::string::npos) << gSent[0].text;
}

// An error as the raising place and the reader's caller leave it.
struct AlertCase {
  unsigned long code;
  const char* name;
  const char* detail;
  // Null leaves the concerned file unset, while an empty string sets a file that has no name; the
  // alert shows no File line in either case.
  const char* file;
  const char* text;
  // The code plus 10000, or 0 for the codes 72 and 10001.
  long data;
};

// The user reads what went wrong in words, the file it concerns and what
// the raising place said; never the code, the source or the line.
TEST_F(ZtApplicationTest, AlertsSayInWordsWhatIsWrongAndNameTheFile) {
  Thrower thrower;
  // The expected text has up to three parts joined by line feeds: words for the code, a File line,
  // and what the raising place said. For the last part a filled detail is preferred to the name:
  // "ZtFormatErr" with the detail "Noise" ends in "Noise". With an empty detail, as for code 3,
  // the name is used if it says more than the code does.
  const AlertCase cases[] = {
      // The alerts: a reference profile cut short, a function the
      // instrument lacks, an entry that does not exist.
      {31, "ICC tag element beyond the end", nullptr, "/home/u/icc/Cut.icc",
       "The ICC profile is damaged: a part of it is missing or not valid.\nFile: /home/u/icc/Cut.icc\n"
       "ICC tag element beyond the end",
       10031},
      {1, "ZtUndefProc", nullptr, nullptr,
       "This function is not available with the present instrument, display or settings.", 10001},
      {7, "ZtIndexError", nullptr, nullptr, "An entry that was asked for does not exist.", 10007},
      // The code's name in its short spelling, with a reader's detail.
      {19, "ZtFormatErr", "line 8: \"zz\" is no number", "/tmp/chart.txt",
       "The data is not in the expected format, or it is damaged.\nFile: /tmp/chart.txt\n"
       "line 8: \"zz\" is no number",
       10019},
      {19, "ZtFormatErr", "Noise", nullptr,
       "The data is not in the expected format, or it is damaged.\nNoise", 10019},
      // A name that only restates the code and the file gives way to the
      // file's line; a file that has no name leaves the words alone.
      {12, "FileNotOpen (for reading): /a/b.icc", nullptr, "/a/b.icc",
       "The file could not be opened.\nFile: /a/b.icc", 10012},
      {12, "FileNotOpen (for reading): ", nullptr, "", "The file could not be opened.", 10012},
      {18, "/x/missing/p.icc", nullptr, "/x/missing/p.icc",
       "The file or folder cannot be used: check that it exists and that you may write to it.\n"
       "File: /x/missing/p.icc",
       10018},
      // A page's own message under the code of the error it caught.
      {18, "Save profile failed!", nullptr, "/x/missing/p.icc",
       "The file or folder cannot be used: check that it exists and that you may write to it.\n"
       "File: /x/missing/p.icc\nSave profile failed!",
       10018},
      {3, "GetMaxRGB: the target needs three positive components", "", nullptr,
       "A value is outside the range this function accepts.\nGetMaxRGB: the target needs three positive "
       "components",
       10003},
      // Placeholders instead of a message, codes without words of their own.
      {2, "err", nullptr, nullptr, "An unexpected error occurred.", 10002},
      {42, "ZtGeneralErr", nullptr, nullptr, "The operation failed.", 10042},
      {4711, nullptr, nullptr, nullptr, "The operation failed.", 10000 + 4711},
      {10001, "e", nullptr, "/a/b.txt", "The operation failed.\nFile: /a/b.txt", 0},
      // A message error is a finished text; the GUI translates it by itself.
      {72, "Please connect the instrument.", nullptr, nullptr, "Please connect the instrument.", 0},
  };
  for (const AlertCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " " + (c.name ? c.name : "null"));
    // A source path and a line number are passed on purpose: the exact comparison of the text
    // below shows that neither of them reaches the user.
    gToThrow = ZtError(c.code, c.name, c.detail, "/src/Source/ZtICC/ZtICCProfileBasicFile.cpp", 78);
    if (c.file) gToThrow.SetConcernedFile(c.file);
    gSent.clear();
    EXPECT_EQ(Send(5003), static_cast<long>(c.code));
    ASSERT_EQ(gSent.size(), 1u);
    EXPECT_EQ(gSent[0].cmd, ZtAlertBox);
    EXPECT_EQ(gSent[0].text, c.text);
    EXPECT_EQ(gSent[0].data, c.data);
    EXPECT_EQ(gSent[0].data2, static_cast<long>(c.code));
  }
}

TEST_F(ZtApplicationTest, InstanceAndLifecycle) {
  EXPECT_EQ(ZtApplication::Instance(), app);
  EXPECT_EQ(Str(app->GetName()), "ZeltraApp");
  // A second application does not take over the place of the first. It is registered like other
  // objects, and deleting it must leave Instance() pointing to the first.
  auto* second = new ZtApplication();
  EXPECT_EQ(ZtApplication::Instance(), app);
  EXPECT_TRUE(second->IsRegistered());
  second->Delete();
  EXPECT_EQ(ZtApplication::Instance(), app);
  EXPECT_EQ(Send(4711), 0);  // the message function is still installed
  // Removes the application and the message function together, so the next call answers 1, as it
  // does before an application exists.
  ZtAppEntry::AppDeInit();
  EXPECT_EQ(ZtApplication::Instance(), nullptr);
  EXPECT_EQ(Send(4711), 1);
}

TEST_F(ZtApplicationTest, InitFillsThePluginRecord) {
  // One name given to Init serves as application name, as name of the preferences and as a global
  // value.
  app->Init("Orvane3");
  EXPECT_EQ(Str(app->GetName()), "Orvane3");
  EXPECT_EQ(Str(app->GetPreferencesName()), "Orvane3");
  EXPECT_EQ(Str(ZtGlobalData::GetString("ApplicationName", "")), "Orvane3");
  // The record is what plug-ins get to see of the application. They call back through the function
  // pointers in it, so these must be the library's own functions and not null.
  ApplicationStruct* record = ZtApplication::GetApplicationStruct();
  EXPECT_EQ(record->version, 2);
  EXPECT_EQ(record->createObject, &ZtModuleMgr::CreateObjectFunc);
  ASSERT_NE(record->debugStream, nullptr);
  EXPECT_EQ(record->readWrite, &ZtApplication::ApplicationReadWriteFunc);
}

// After start-up, matrix resources are read as CGATS files.
TEST_F(ZtApplicationTest, InitLetsResourcesLoadMatrices) {
  // The reader is static and may be left from an Init in an earlier test. Without this reset the
  // UndefProc check below would depend on the order of the tests.
  ZtResourceMgr::SetMatrixReader(nullptr);
  auto* db = new ZtDataBase();
  db->SetString("Charts/Gray", "GRAY\nNUMBER_OF_FIELDS 2\nBEGIN_DATA_FORMAT\nSAMPLE_ID GRAY\nEND_DATA_FORMAT\n"
                               "NUMBER_OF_SETS 2\nBEGIN_DATA\n1 10\n2 20\nEND_DATA\n");
  ZtResourceMgr resources(db);
  // The test gives up its own hold on the data base here; the resource manager still finds the
  // chart afterwards.
  db->Delete();
  EXPECT_ZT_ERROR(resources.LoadMatrix("Charts", "Gray"), ZtErr::UndefProc);
  app->Init("ZtTestApp");
  // The width is the number of data fields, SAMPLE_ID and GRAY, so the sample number counts as a
  // column.
  EXPECT_EQ(resources.LoadMatrix("Charts", "Gray").Width(), 2);
  // Leaves no reader behind for the tests that follow.
  ZtResourceMgr::SetMatrixReader(nullptr);
}

TEST_F(ZtApplicationTest, ValuesAreSetAndAnswered) {
  // Data 1 stores a "key = value" text and data 0 asks for a key; other data is ignored. Storing
  // sends nothing back.
  Send(ZtPreferenceValue, 1, "Language = ger");
  Send(ZtPreferenceValue, 1, "Flag");
  Send(ZtPreferenceValue, 2, "Language = eng");  // other data: nothing
  EXPECT_TRUE(gSent.empty());
  Send(ZtPreferenceValue, 0, "Language");
  Send(ZtPreferenceValue, 0, "Flag");
  ASSERT_EQ(gSent.size(), 2u);
  EXPECT_EQ(gSent[0].cmd, ZtPreferenceValue);
  EXPECT_EQ(gSent[0].text, "Language = ger");
  // A text without an equals sign stores the key with an empty value, so the answer still has the
  // form "key = ".
  EXPECT_EQ(gSent[1].text, "Flag = ");
  // Application values and global values follow the same rule, but end up in different stores.
  Send(ZtApplicationValue, 1, "Shipped = yes");
  Send(ZtGlobalValue, 1, "ZtTestGlobal = 5");
  EXPECT_EQ(Str(app->GetApplicationData()->GetString("Shipped", "")), "yes");
  EXPECT_EQ(Str(ZtGlobalData::GetString("ZtTestGlobal", "")), "5");
  gSent.clear();
  Send(ZtGlobalValue, 0, "ZtTestGlobal");
  EXPECT_EQ(gSent.at(0).cmd, ZtGlobalValue);
  EXPECT_EQ(gSent.at(0).text, "ZtTestGlobal = 5");
}

TEST_F(ZtApplicationTest, WindowGeometryRoundTrips) {
  // Data 0 stores the geometry under the first word of the text, 1 asks for one window and -1 for
  // all of them. An unknown window is answered with its name and a blank, so the GUI gets a reply
  // it can read as "nothing stored". Of the five messages three are answered.
  Send(ZtWindowGeometry, 0, "MainWindow 10 20 300 400");
  Send(ZtWindowGeometry, 1, "MainWindow");
  Send(ZtWindowGeometry, 1, "Unknown");
  Send(ZtWindowGeometry, -2, "MainWindow");  // other negative modes: nothing
  Send(ZtWindowGeometry, -1, "");
  ASSERT_EQ(gSent.size(), 3u);
  EXPECT_EQ(gSent[0].text, "MainWindow 10 20 300 400");
  EXPECT_EQ(gSent[1].text, "Unknown ");
  EXPECT_EQ(gSent[2].data, -1);
  EXPECT_NE(gSent[2].text.find("MainWindow"), std::string::npos);
}

TEST_F(ZtApplicationTest, QuitClosesOnTheNextHeartbeat) {
  std::vector<long> closes;
  // Logs every command it receives and does nothing on ZtClose, so it stays registered and also
  // sees what is delivered after the closing.
  class Window : public ZtCommObject {
   public:
    explicit Window(std::vector<long>& log) : ZtCommObject(9, true), mLog(log) {}
    void DoMessage(const ZtMessage& m) override { mLog.push_back(m.GetCmd()); }

   private:
    std::vector<long>& mLog;
  } window(closes);
  // With data 1 the request is just noted. The GUI hears of it on the next heartbeat, when the
  // message that asked for it has been fully handled.
  Send(ZtQuit, 1);
  EXPECT_TRUE(gSent.empty());
  EXPECT_TRUE(app->QuitRequested());
  Send(ZtHeartbeat);
  ASSERT_EQ(gSent.size(), 1u);
  EXPECT_EQ(gSent[0].cmd, ZtQuit);
  // The application object (the first slot) closes everything inside the
  // heartbeat's delivery.
  EXPECT_EQ(closes, std::vector<long>({ZtQuit, ZtClose, ZtHeartbeat}));
  gSent.clear();
  closes.clear();
  Send(ZtQuit, 0);  // at once
  EXPECT_EQ(gSent.size(), 1u);
  // The order is the reverse of the delayed case: the application handles ZtQuit first and sends
  // ZtClose to everything from inside its handler, before the same ZtQuit moves on to this window.
  EXPECT_EQ(closes, std::vector<long>({ZtClose, ZtQuit}));
}

TEST_F(ZtApplicationTest, DiagnosticsOnlyForDataThree) {
  Send(ZtDiagnostics, 2);
  EXPECT_TRUE(gSent.empty());
  Send(ZtDiagnostics, 3);
  ASSERT_EQ(gSent.size(), 1u);
  EXPECT_EQ(gSent[0].data, 3);
  // The dump names the registered objects under this heading; the data repeats the 3 of the
  // request.
  EXPECT_NE(gSent[0].text.find("ZtCommObjects\n"), std::string::npos);
}

TEST_F(ZtApplicationTest, TranslateAsksTheGUI) {
  // With no answer the text itself is returned, so a missing translation shows the original words
  // instead of an empty label.
  EXPECT_EQ(Str(app->Translate("Cancel")), "Cancel");  // the GUI does not answer
  gTranslation = "Abbrechen %1 / %2";
  // The arguments replace %1 and %2 in the translated text, not in the original, which here has no
  // placeholders at all.
  EXPECT_EQ(Str(app->TranslateWithArgs("Cancel", "A", "B")), "Abbrechen A / B");
  ZtAppEntry::SetUICommFunc(nullptr);
  EXPECT_EQ(Str(app->Translate("Cancel")), "Cancel");
}

TEST_F(ZtApplicationTest, HelpTopicsOpenEncoded) {
  // Stands in for the desktop's opener: it writes its first argument, without a line feed, to the
  // file named in the environment.
  const std::string script = "#!/bin/sh\nprintf '%s' \"$1\" > \"$ZT_LAUNCH_RECORD\"\n";
  home.WriteFile("bin/xdg-open", script);
  fs::permissions(home.Path("bin/xdg-open"), fs::perms::owner_all);
  const char* path = std::getenv("PATH");
  // The script's folder is placed in front, so it is found before an installed xdg-open, and the
  // rest of the path still serves other programs.
  home.Set("PATH", home.Path("bin") + ":" + (path ? path : "/usr/bin:/bin"));
  home.Set("ZT_LAUNCH_RECORD", home.Path("launched"));
  ZtGlobalData::SetString("OnlineDokuBaseURL", "https://help.example/x?n=");
  // Blanks and the tab become %20. The control characters and the two bytes beyond ASCII are
  // dropped, so the topic ends after "Now".
  Send(ZtHelpTopic, 0, "Getting Started\tNow\x01\x7f\xc3\xbc");
  EXPECT_EQ(zttest::ReadFile(home.Path("launched")), "https://help.example/x?n=Getting%20Started%20Now");
  // The record of the first call has to go, or the check below would find it and could not tell
  // that nothing was opened.
  fs::remove(home.Path("launched"));
  Send(ZtHelpTopic, 0, "\x01\x02");  // nothing left: nothing opened
  EXPECT_FALSE(fs::exists(home.Path("launched")));
}

TEST_F(ZtApplicationTest, ReadWriteRequestsOfPlugins) {
  ZtGlobalData::SetString("Four", "abcd");
  ZtGlobalData::SetString("Five", "abcde");
  char buffer[16] = "garbage";
  zttest::ScopedDebugLevel level(0);
  zttest::DebugCapture capture;
  // The length counts the closing zero: "abcd" needs five bytes and just fits. "abcde" would need
  // six, so the buffer is emptied and the request is logged; a value is not handed over cut short.
  EXPECT_EQ(ZtApplication::ApplicationReadWriteFunc("GetGlobalData", "Four", buffer, 5), buffer);
  EXPECT_STREQ(buffer, "abcd");
  EXPECT_TRUE(capture.Text().empty());
  ZtApplication::ApplicationReadWriteFunc("GetGlobalData", "Five", buffer, 5);
  EXPECT_STREQ(buffer, "");
  EXPECT_NE(capture.Text().find("cmdStr = GetGlobalData, cmdDataStr = Five, maxLen = 5"), std::string::npos);
  // Filled again, so that an empty buffer afterwards is the work of the unknown command and not
  // left over from the call before.
  std::strcpy(buffer, "garbage");
  ZtApplication::ApplicationReadWriteFunc("Other", nullptr, buffer, 10);
  EXPECT_STREQ(buffer, "");
  EXPECT_NE(capture.Text().find("cmdStr = Other, cmdDataStr = NULL, maxLen = 10"), std::string::npos);
  // Null for everything must not crash: nothing is written, the null buffer is returned, and the
  // log shows NULL in place of the command.
  EXPECT_EQ(ZtApplication::ApplicationReadWriteFunc(nullptr, nullptr, nullptr, 0), nullptr);
  EXPECT_NE(capture.Text().find("cmdStr = NULL"), std::string::npos);
  app->GetApplicationData()->SetString("Shipped", "x");
  ZtApplication::ApplicationReadWriteFunc("GetApplicationData", "Shipped", buffer, 10);
  EXPECT_STREQ(buffer, "x");
}

TEST_F(ZtApplicationTest, PreferencesLiveInAFileOrWithTheGUI) {
  app->Init("ZtTestApp");
  app->GetPreferences()->SetString("Key", "Value");
  // Before the mode is changed, the preferences go to a file named after the application in the
  // configuration folder of the temporary home.
  app->SavePreferences();
  const std::string file = home.Path("home/config/ZtTestApp.prefs");
  EXPECT_NE(zttest::ReadFile(file).find("Value"), std::string::npos);

  // In mode 1 the GUI keeps the preferences: saving sends them as one text.
  app->SetPreferencesMode(1);
  app->SavePreferences();
  ASSERT_EQ(gSent.size(), 1u);
  EXPECT_EQ(gSent[0].cmd, ZtPreferencesText);
  EXPECT_NE(gSent[0].text.find("Key"), std::string::npos);
  // The file gets a different value on purpose; if loading read it in this mode, Key would become
  // FromFile.
  zttest::WriteFile(file, "Key = FromFile\n");
  app->LoadPreferences();  // mode 1 does not touch the file
  EXPECT_EQ(Str(app->GetPreferences()->GetString("Key", "")), "Value");

  // The text from the GUI replaces all preferences and is not merged into them, so Key is gone
  // afterwards.
  Send(ZtPreferencesText, 0, "Other = 1\n");
  EXPECT_EQ(Str(app->GetPreferences()->GetString("Other", "")), "1");
  EXPECT_FALSE(app->GetPreferences()->Exists("Key"));
}

TEST_F(ZtApplicationTest, AnUnreadablePreferencesFileIsKept) {
  const std::string file = home.Path("home/config/ZtTestApp.prefs");
  const std::string broken = "= not readable\n";
  zttest::WriteFile(file, broken);
  app->Init("ZtTestApp");
  zttest::ScopedDebugLevel level(0);
  zttest::DebugCapture capture;
  // The file is read when the preferences are first asked for, not in Init; this is why the
  // capture set up after Init still gets the message. The unreadable content is copied aside and
  // the application goes on with empty preferences.
  EXPECT_EQ(app->GetPreferences()->GetCount(), 0);
  EXPECT_EQ(zttest::ReadFile(file + ".unreadable"), broken);
  EXPECT_NE(capture.Text().find("could not be read"), std::string::npos) << capture.Text();
  ZtApplication::DeleteInstance();  // saves over the file: the backup stays
  EXPECT_EQ(zttest::ReadFile(file + ".unreadable"), broken);
}

TEST_F(ZtApplicationTest, SupportDataIsAscii85OfTheDataBase) {
  app->Init("ZtTestApp");
  app->GetPreferences()->SetString("Key", "Value");
  app->GetApplicationData()->SetString("Shipped", "yes");
  const std::string out = home.Path("support.txt");
  EXPECT_EQ(Send(ZtSaveSupportData, 0, out), 0);
  const std::string encoded = zttest::ReadFile(out);
  ASSERT_GE(encoded.size(), 2u);
  // These two characters end Ascii85 data in Adobe's form, which the decoder below is told to
  // expect.
  EXPECT_EQ(encoded.substr(encoded.size() - 2), "~>");
  if (!zttest::HaveTool("python3")) ZT_SKIP_WITHOUT_TOOL() << "python3 is not installed";
  const zttest::ToolResult decoded = zttest::RunTool(
      {"python3", "-c",
       "import sys,base64; sys.stdout.buffer.write(base64.a85decode(sys.stdin.buffer.read(), adobe=True))"},
      encoded, 30);
  ASSERT_EQ(decoded.exitCode, 0);
  // The decoded text is read back as a data base, so the check covers the encoding and the content
  // in one pass.
  ZtDataBase support;
  support.ReadFromString(zttest::Text(decoded.out));
  EXPECT_EQ(Str(support.GetString("SupportDataVersion", "")), "1");
  EXPECT_EQ(Str(support.GetString("Name", "")), "ZtTestApp");
  EXPECT_EQ(Str(support.GetString("BuildVersion", "")), "11804");
  EXPECT_EQ(Str(support.GetString("Current Preferences/Key", "")), "Value");
  EXPECT_EQ(Str(support.GetString("ApplicationData.Shipped", "")), "yes");
  EXPECT_EQ(Str(support.GetString("System", "")), Str(ZtSystem::GetSystemVersionStr()));

  // Calls the handler directly, since CallApp would turn the exception into a result and an alert.
  // The missing folder must not be created on the way.
  const ZtError unwritable = zttest::ErrorOf(
      [&] { app->DoMessage(ZtMessage(ZtSaveSupportData, 0, 0, home.Path("none/x.txt").c_str())); });
  EXPECT_NE(unwritable.GetErr(), 0u);
  EXPECT_FALSE(fs::exists(home.Path("none")));
}

// The file written is the one asked for when that names a text file,
// whatever the letter case of its extension; another name gets ".txt".
TEST_F(ZtApplicationTest, SupportDataGoesToTheTextFileNamed) {
  app->Init("ZtTestApp");
  const std::pair<const char*, const char*> cases[] = {
      {"SupportData.txt", "SupportData.txt"}, {"Notes.TXT", "Notes.TXT"}, {"Support", "Support.txt"}};
  for (const auto& [asked, written] : cases) {
    // A folder for each case, so that the listing shows exactly what this one request wrote,
    // including a file under the wrong name or a leftover temporary one.
    const std::string folder = home.Path(asked + std::string(".d"));
    fs::create_directories(folder);
    EXPECT_EQ(Send(ZtSaveSupportData, 0, folder + "/" + asked), 0);
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{written}) << asked;
  }
}

// Support data that cannot be written whole (a file size limit stands for
// a full disk) leaves the earlier file of that name as it was; the failure
// is raised.
TEST_F(ZtApplicationTest, SupportDataThatCannotBeWrittenWholeLeavesTheEarlierFile) {
  app->Init("ZtTestApp");
  // Two hundred entries make the data larger than the 1000 bytes allowed below, so the write is
  // sure to fail part of the way.
  for (int i = 0; i < 200; ++i) app->GetApplicationData()->SetString(ZtFormat("Key%d", i).c_str(), "a value");
  const std::string path = home.Path("support/SupportData.txt");
  const zttest::FailedWrite failed =
      zttest::WriteOverWithLimit(path, "the earlier support data\n", 1000,
                                 [&] { app->DoMessage(ZtMessage(ZtSaveSupportData, 0, 0, path.c_str())); });
  // All three matter: the failure is reported, the earlier content is unchanged, and no
  // half-written second file stays in the folder.
  EXPECT_EQ(failed.error.GetErr(), ZtErr::FileWriteFailed) << failed.error.what();
  EXPECT_EQ(failed.content, "the earlier support data\n");
  EXPECT_EQ(failed.names, std::vector<std::string>{"SupportData.txt"});
}

// A log whose cut cannot be written whole (a file size limit stands for a
// full disk) stays as it was, and the run goes on logging.
TEST_F(ZtApplicationTest, ALogWhoseCutCannotBeWrittenStaysWhole) {
  zttest::ScopedDebugLevel level(0);
  const std::string folder = home.Path("logs");
  // Longer than the limit of 1,000,000 given below, so a cut is tried. The part to keep is 500,000
  // bytes, more than the 200,000 that can be written.
  const std::string log(1500000, 'x');
  zttest::FailedWrite failed;
  failed = zttest::WriteOverWithLimit(folder + "/FullLog.txt", log, 200000,
                                      [&] { ZtApplication::InitDebugFile("Full", folder.c_str(), 1000000); });
  EXPECT_EQ(failed.error.GetErr(), 0u) << failed.error.what();
  // Just the beginning is compared, because the new run may add its own lines after the old log.
  EXPECT_EQ(failed.content.substr(0, log.size()), log);
  EXPECT_EQ(failed.names, std::vector<std::string>{"FullLog.txt"});
  EXPECT_EQ(Str(ZtGlobalData::GetString("DebugFile", "")), folder + "/FullLog.txt");
  ZtApplication::InitDebugFile("", folder.c_str(), 0);  // off
}

TEST_F(ZtApplicationTest, TheDebugLogIsCutAtARunsStart) {
  zttest::ScopedDebugLevel level(0);
  const std::string folder = home.Path("logs");
  const std::string separator(43, '-');
  // 1,500,000 bytes; a run starts at byte 1,200,000.
  std::string log(1500000, 'x');
  // The replacement is as long as what it replaces, so the size stays at 1,500,000. The last
  // 500,000 bytes, half the limit, start at 1,000,000; the cut moves on from there to the next
  // separator at 1,200,000, so the log starts with a whole run and 300,000 old bytes remain.
  log.replace(1200000, separator.size(), separator);
  zttest::WriteFile(folder + "/CutLog.txt", log);
  ZtApplication::InitDebugFile("Cut", folder.c_str(), 1000000);
  std::string after = zttest::ReadFile(folder + "/CutLog.txt");
  EXPECT_EQ(after.rfind(separator, 0), 0u);
  EXPECT_EQ(after.substr(0, 300000), log.substr(1200000));
  // The new run's header ends the file.
  const std::string header = "\n" + separator + "\nCut, build 11804, ";
  // Searched from byte 300,000, where the kept part ends, so that the old separator at the start
  // cannot be taken for the new header.
  EXPECT_NE(after.find(header, 300000), std::string::npos);
  EXPECT_EQ(Str(ZtGlobalData::GetString("DebugFile", "")), folder + "/CutLog.txt");

  // No separator after the cut point: exactly the last half.
  zttest::WriteFile(folder + "/PlainLog.txt", std::string(1500000, 'y'));
  ZtApplication::InitDebugFile("Plain", folder.c_str(), 1000000);
  // The first byte that is not y starts the new run's header, so its position is the number of old
  // bytes kept: half of the limit, not half of the file.
  EXPECT_EQ(zttest::ReadFile(folder + "/PlainLog.txt").find_first_not_of('y'), 500000u);
  // Small logs and no limit: untouched.
  zttest::WriteFile(folder + "/SmallLog.txt", std::string(900000, 'z'));
  ZtApplication::InitDebugFile("Small", folder.c_str(), 1000000);
  // 900,000 bytes are below the limit, so all of them are still there in front of the new header.
  EXPECT_EQ(zttest::ReadFile(folder + "/SmallLog.txt").find_first_not_of('z'), 900000u);
  ZtApplication::InitDebugFile("", folder.c_str(), 0);  // off
  // An empty name turns the log file off, so later tests do not write into this temporary folder.
  EXPECT_TRUE(ZtGetDebugOutputFileImpl().isEmpty());
}

TEST_F(ZtApplicationTest, LogStreamSendsLinesToTheGUI) {
  // The 42 is the target its log messages carry. The stream starts inactive, and what is logged
  // before Activate is dropped, not kept for later.
  auto* stream = new ZtAddLogOutputStream(true, 0, 42);
  stream->Log("ignored while inactive");
  EXPECT_TRUE(gSent.empty());
  stream->Activate(true);
  stream->SetPrefix("A");
  stream->Log("x\ny\n");
  ASSERT_EQ(gSent.size(), 2u);
  EXPECT_EQ(gSent[0].cmd, ZtAnnounceLog);
  EXPECT_EQ(gSent[1].cmd, ZtAddLog);
  EXPECT_EQ(gSent[1].target, 42);
  // The prefix is set before every line of the text, not just once per call. A line feed at the
  // end does not start another, empty line.
  EXPECT_EQ(gSent[1].text, "Ax\nAy\n");
  gSent.clear();
  stream->LogTicks(true);
  stream->Log("z");
  ASSERT_EQ(gSent.size(), 2u);
  // The tick count is ten digits in brackets and changes from run to run, so the length is
  // compared, and then the text from index 11, where the closing bracket stands. No line feed is
  // added to "z".
  EXPECT_EQ(gSent[1].text.size(), std::string("[0000000000] Az").size());
  EXPECT_EQ(gSent[1].text.substr(11), "] Az");
  stream->Delete();
}

}  // namespace ztapplication_test
