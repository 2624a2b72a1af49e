#include "framework/ZtwxCommObject.h"

#include <gtest/gtest.h>
#include <wx/panel.h>

#include <string>
#include <thread>
#include <vector>

#include "ZtAppClasses/ZtLanguage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "framework/ZtwxApp.h"
#include "framework/ZtwxFrame.h"
#include "framework/ZtwxLink.h"
#include "support/ZtGuiTestEnv.h"

namespace ztwxcommobject_test {

// A frame whose destruction the test can see, with a control that takes
// the keyboard focus.
class Frame : public ZtwxFrame {
 public:
  Frame(long id, const wxString& title, bool* destroyed = nullptr, const wxString& name = "endpoint")
      : ZtwxFrame(id, nullptr, wxID_ANY, title, wxPoint(200, 200), wxSize(300, 200), wxDEFAULT_FRAME_STYLE,
                  name),
        mDestroyed(destroyed) {
    new wxPanel(this, wxID_ANY);
  }
  ~Frame() override {
    if (mDestroyed) *mDestroyed = true;
  }

 private:
  bool* mDestroyed;
};

// The same over the plain top-level window.
class Dialog : public ZtwxDialog {
 public:
  Dialog(long id, const wxString& title, bool* destroyed)
      : ZtwxDialog(id, nullptr, wxID_ANY, title, wxPoint(200, 200), wxSize(300, 200)), mDestroyed(destroyed) {
    new wxPanel(this, wxID_ANY);
  }
  ~Dialog() override { *mDestroyed = true; }

 private:
  bool* mDestroyed;
};

// Records what reaches one id.
class Recorder : public ZtCommObject {
 public:
  explicit Recorder(long id) : ZtCommObject(id) {}
  void DoMessage(const ZtMessage& message) override { messages.push_back(message); }
  std::vector<ZtMessage> Of(long command) const {
    std::vector<ZtMessage> found;
    for (const ZtMessage& m : messages)
      if (m.GetCmd() == command) found.push_back(m);
    return found;
  }
  std::vector<ZtMessage> messages;
};

// The X window of a visible window by its title; "" when there is none. With
// wait, it is looked for until the kit's deadline (only from a thread other
// than the toolkit's).
std::string WindowId(const std::string& title, bool wait = false) {
  std::string id;
  const auto find = [&] {
    const std::vector<std::string> ids =
        zttest::SearchWindows({"--onlyvisible", "--name", "^" + title + "$"});
    id = ids.empty() ? std::string() : ids.front();
    return !id.empty();
  };
  if (wait)
    zttest::PollUntil(find);
  else
    find();
  return id;
}

// Windows closed by earlier cases are deleted (and leave the registry).
void DeleteClosedWindows() {
  while (!wxPendingDelete.empty()) wxTheApp->ProcessIdle();
}

void ShowAndWait(wxTopLevelWindow* window) {
  window->Show();
  const std::string title = window->GetTitle().ToStdString();
  ASSERT_TRUE(zttest::RunEventsUntil([&] { return !WindowId(title).empty(); })) << title;
}

struct CloseCase {
  long id;
  bool dialog;
  bool closesAtOnce;
};

TEST(ZtwxCommObjectTest, TheCloseBoxAsksTheLibraryUnlessTheIdIsZero) {
  ZT_REQUIRE_GUI();
  ZT_REQUIRE_GUI_TOOL("wmctrl");
  for (const CloseCase& c : {CloseCase{7, false, false}, CloseCase{0, false, true}, CloseCase{7, true, false},
                             CloseCase{0, true, true}}) {
    const std::string title = std::string(c.dialog ? "Dialog " : "Frame ") + std::to_string(c.id);
    SCOPED_TRACE(title);
    zttest::ScriptedLibrary library;
    bool destroyed = false;
    wxTopLevelWindow* frame = nullptr;
    if (c.dialog) {
      frame = new Dialog(c.id, title, &destroyed);
    } else {
      frame = new Frame(c.id, title, &destroyed);
    }
    ShowAndWait(frame);
    // The window manager's close request, as the close box sends it.
    EXPECT_EQ(zttest::RunTool({"wmctrl", "-c", title}, "", 10).exitCode, 0);
    zttest::RunEventsUntil([&] { return destroyed || !library.CallsOf(ZtClose).empty(); });
    EXPECT_EQ(destroyed, c.closesAtOnce);
    if (c.closesAtOnce) {
      EXPECT_TRUE(library.CallsOf(ZtClose).empty());
      continue;
    }
    const auto asked = library.CallsOf(ZtClose);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].target, 7);
    EXPECT_EQ(asked[0].data, 0);
    EXPECT_EQ(asked[0].text, "");
    EXPECT_TRUE(frame->IsShown());
    // Ctrl+W asks the same way.
    wxCommandEvent menu(wxEVT_MENU, 1101);
    frame->GetEventHandler()->ProcessEvent(menu);
    EXPECT_EQ(library.CallsOf(ZtClose).size(), 2u);
    EXPECT_FALSE(destroyed);
    // The library agrees: its 1101 to the window's id closes it.
    library.Push(ZtClose, 0, "", 7);
    library.Run();
    EXPECT_TRUE(zttest::RunEventsUntil([&] { return destroyed; }));
  }
}

TEST(ZtwxCommObjectTest, MessagesForOtherTargetsAreNotDeliveredAndQuitCloses) {
  ZT_REQUIRE_GUI();
  zttest::ScriptedLibrary library;
  bool destroyed = false;
  auto* frame = new Frame(7, "Targets", &destroyed);
  library.Push(ZtWindowTitle, 0, "For another window", 8);
  library.Push(ZtClose, 0, "", 8);
  library.Run();
  EXPECT_EQ(frame->GetTitle(), "Targets");
  zttest::RunEventsUntil([] { return true; });
  EXPECT_FALSE(destroyed);
  library.Push(ZtQuit, 0, "", 7);
  library.Run();
  EXPECT_TRUE(zttest::RunEventsUntil([&] { return destroyed; }));
}

TEST(ZtwxCommObjectTest, TitlesFollowMessage1103) {
  ZT_REQUIRE_GUI();
  zttest::ScriptedLibrary library;
  auto* frame = new Frame(9, "Untitled");
  ShowAndWait(frame);
  const std::string id = WindowId("Untitled");
  struct Title {
    long target;
    std::string text;
  };
  for (const Title& t : {Title{9, "Calibration"}, Title{0, "To every window"}, Title{9, ""}}) {
    SCOPED_TRACE(t.text);
    library.Push(ZtWindowTitle, 0, t.text.c_str(), t.target);
    library.Run();
    EXPECT_EQ(frame->GetTitle().ToStdString(), t.text);
    // The window manager sees it too.
    std::string shown;
    EXPECT_TRUE(zttest::RunEventsUntil(
        [&] {
          shown = zttest::RunTool({"xprop", "-id", id, "_NET_WM_NAME"}, "", 10).out;
          // xprop prints an empty title as nothing after " = ".
          const std::string value =
              shown.substr(shown.find(" = ") == std::string::npos ? 0 : shown.find(" = ") + 3);
          return value == (t.text.empty() ? "\n" : "\"" + t.text + "\"\n");
        }))
        << shown;
  }
  frame->DoClose();
}

// A title or name of bytes that are no UTF-8 (a file name in Latin-1) is
// read as the library reads text, each such byte its Latin-1 character,
// not dropped as a whole.
TEST(ZtwxCommObjectTest, ATitleOrNameThatIsNoUTF8ShowsItsLatin1Characters) {
  ZT_REQUIRE_GUI();
  zttest::ScriptedLibrary library;
  // The link hands library text on unchanged, as the program has it.
  const int encoding = ZtLanguage::Instance()->GetEncoding();
  ZtLanguage::Instance()->SetEncoding(ZtLanguage::kEncodingUTF8);
  auto* frame = new Frame(9, "Untitled");
  ShowAndWait(frame);
  library.Push(ZtWindowTitle, 0, "Caf\xe9 \xe2\x80\x93 Report.txt", 9);
  library.Run();
  ZtLanguage::Instance()->SetEncoding(encoding);
  EXPECT_EQ(frame->GetTitle().utf8_string(), "Caf\xc3\xa9 \xe2\x80\x93 Report.txt");
  frame->SetUniqueName("Caf\xe9 Window");
  EXPECT_EQ(frame->GetName().utf8_string(), "Caf\xc3\xa9-Window");
  frame->DoClose();
}

TEST(ZtwxCommObjectTest, AQuestionToTheWindowsIdBelongsToTheWindow) {
  ZT_REQUIRE_GUI();
  zttest::ScriptedLibrary library;
  auto* frame = new Frame(7, "Asking window");
  ShowAndWait(frame);
  const std::string frameId = WindowId("Asking window");
  ASSERT_FALSE(frameId.empty());
  // The box's WM_TRANSIENT_FOR names its parent; read before answering.
  std::string transient;
  std::thread answer([&] {
    const std::string box = WindowId("Question", true);
    transient = zttest::RunTool({"xprop", "-id", box, "WM_TRANSIENT_FOR"}, "", 10).out;
    zttest::RunTool({"xdotool", "windowactivate", "--sync", box}, "", 10);
    zttest::RunTool({"xdotool", "key", "--clearmodifiers", "Return"}, "", 10);
  });
  library.Push(ZtQuestion, 55, "Go on?", 7);
  library.Run();
  answer.join();
  const std::string hex =
      transient.substr(transient.find("0x") == std::string::npos ? 0 : transient.find("0x"));
  EXPECT_EQ(std::stoul(hex, nullptr, 16), std::stoul(frameId)) << transient;
  auto answers = library.CallsOf(ZtAnswer);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].target, 55);
  // Target 0 is the application object's: the window shows no box of its
  // own, so one answer comes, not two.
  library.Clear();
  {
    zttest::DialogAnswer reply("^Question$", {"Escape"});
    library.Push(ZtQuestion, 56, "For nobody?", 0);
    library.Run();
    EXPECT_TRUE(reply.Wait());
  }
  answers = library.CallsOf(ZtAnswer);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].target, 56);
  frame->DoClose();
}

TEST(ZtwxCommObjectTest, ATranslationToEveryWindowIsDispatchedOncePerWindow) {
  ZT_REQUIRE_GUI();
  DeleteClosedWindows();
  zttest::ScriptedLibrary library;
  auto* first = new Frame(3, "First");
  auto* second = new Frame(4, "Second");
  Recorder receiver(0);
  library.Push(ZtTranslationString, 4711, "Hello %1\tWorld", 0);
  library.Run();
  const auto got = receiver.Of(4711);
  ASSERT_EQ(got.size(), 2u);
  for (const ZtMessage& m : got) {
    EXPECT_EQ(m.GetStr(), ZtString("Hello World"));
    EXPECT_EQ(m.GetTarget(), 0);
  }
  // To one window: that window alone.
  receiver.messages.clear();
  library.Push(ZtTranslationString, 4711, "Once", 4);
  library.Run();
  EXPECT_EQ(receiver.Of(4711).size(), 0u);  // dispatched with target 4, which the recorder (0) does not take
  Recorder atFour(4);
  library.Push(ZtTranslationString, 4711, "Once", 4);
  library.Run();
  EXPECT_EQ(atFour.Of(4711).size(), 1u);
  first->DoClose();
  second->DoClose();
}

TEST(ZtwxCommObjectTest, F1AsksForHelpWithTheTitle) {
  ZT_REQUIRE_GUI();
  zttest::ScriptedLibrary library;
  auto* frame = new Frame(5, "Help topic");
  ShowAndWait(frame);
  zttest::DialogAnswer keys("^Help topic$", {"F1"});
  EXPECT_TRUE(zttest::RunEventsUntil([&] { return !library.CallsOf(ZtHelpTopic).empty(); }));
  EXPECT_TRUE(keys.Wait());
  const auto help = library.CallsOf(ZtHelpTopic);
  ASSERT_EQ(help.size(), 1u);
  EXPECT_EQ(help[0].text, "Help topic");
  EXPECT_EQ(help[0].target, 0);
  frame->DoClose();
}

TEST(ZtwxCommObjectTest, UniqueNamesGetANumberedSuffix) {
  ZT_REQUIRE_GUI();
  auto* existing = new Frame(0, "Existing", nullptr, "Main-Window");
  auto* fresh = new Frame(0, "Fresh");
  fresh->SetUniqueName("Main Window");
  EXPECT_EQ(fresh->GetName(), "Main-Window-2");
  auto* third = new Frame(0, "Third");
  third->SetUniqueName("Main Window");
  EXPECT_EQ(third->GetName(), "Main-Window-3");
  third->SetUniqueName("Alone here");
  EXPECT_EQ(third->GetName(), "Alone-here");
  for (Frame* f : {existing, fresh, third}) f->DoClose();
}

TEST(ZtwxCommObjectTest, GeometryTextsApplyOnlyToTheirWindowAndOnlyWhenComplete) {
  ZT_REQUIRE_GUI();
  auto* frame = new Frame(6, "Placed", nullptr, "Placed-Window");
  ShowAndWait(frame);
  struct Case {
    std::string text;
    wxRect expected;
  };
  const Case cases[] = {
      {"Placed-Window 300 240 420 310", wxRect(300, 240, 420, 310)},
      {"Other-Window 50 60 500 400", wxRect(300, 240, 420, 310)},   // another name
      {"Placed-Window 80 90", wxRect(300, 240, 420, 310)},          // width and height 0
      {"Placed-Window 100 120 x 300", wxRect(300, 240, 420, 310)},  // width not a number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    frame->DoMessage(ZtMessage(ZtWindowGeometry, 0, 0, c.text.c_str()));
    EXPECT_TRUE(zttest::RunEventsUntil([&] { return frame->GetRect() == c.expected; }))
        << frame->GetRect().x;
  }
  frame->DoClose();
}

TEST(ZtwxCommObjectTest, DroppedFilesBecomeOneMessageEach) {
  ZT_REQUIRE_GUI();
  zttest::ScriptedLibrary library;
  auto* frame = new Frame(0, "Drops");
  ZtwxSetFileDropMssg(frame, 4242, 3, 5, 6);
  ZtwxSetFileDropMssg(nullptr, 4242, 3, 5, 6);  // nothing
  auto* target = dynamic_cast<ZtwxFileDropTarget*>(frame->GetDropTarget());
  ASSERT_NE(target, nullptr);
  wxArrayString files;
  for (const char* f : {"/tmp/b.icc", "/tmp/a.icc", "/tmp/with blank.icc"}) files.Add(f);
  EXPECT_TRUE(target->OnDropFiles(10, 10, files));
  const auto sent = library.CallsOf(4242);
  ASSERT_EQ(sent.size(), 3u);
  for (size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(sent[i].text, files[i].ToStdString());
    EXPECT_EQ(sent[i].target, 3);
    EXPECT_EQ(sent[i].data, 5);
    EXPECT_EQ(sent[i].data2, 6);
  }
  EXPECT_FALSE(wxIsBusy());
  frame->DoClose();
}

TEST(ZtwxCommObjectTest, AMovedWindowNamesItsDisplay) {
  ZT_REQUIRE_GUI();
  zttest::ScriptedLibrary library;
  auto* frame = new Frame(0, "Moving");
  ASSERT_TRUE(zttest::ShowSettled(frame));
  frame->Move(2200, 300);  // on the right display (from x 1920)
  // Where the server has the window, not where the toolkit asked it to go.
  ASSERT_TRUE(zttest::RunEventsUntil([&] { return frame->ClientToScreen(wxPoint(0, 0)).x >= 1920; }));
  ZtWindowMovedMessageToApp(frame, 12);
  ZtWindowMovedMessageToApp(nullptr, 12);
  const auto moved = library.CallsOf(ZtWindowMoved);
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0].data, 1);
  EXPECT_EQ(moved[0].target, 12);
  frame->DoClose();
}

}  // namespace ztwxcommobject_test
