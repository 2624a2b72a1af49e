#ifndef TESTS_SUPPORT_ZTGUITESTENV_H
#define TESTS_SUPPORT_ZTGUITESTENV_H

// The GUI test environment of one program (files named *X11Test.cpp that
// drive real windows): Xvfb with one wide screen (3200 x 1200 x 24) and the
// openbox window manager, two simulated displays on it ("Left" 1920 x 1200
// at 0, 0 and "Right" 1280 x 1024 at 1920, 0) with "MonitorSimulation" on,
// in a private home, and the toolkit started once with a ZtwxApp whose
// forwarders the program's core calls. A toolkit assertion fails the running
// test. Test cases begin with ZT_REQUIRE_GUI(): without Xvfb, openbox or
// xdotool they skip on a developer's machine and fail in CI (CI=true).
//
// Helpers: RunEventsUntil (the toolkit's events until a condition holds),
// DialogAnswer (xdotool answers a window by its title from a second thread
// while the test's thread shows it modally) and ScriptedLibrary (the scripted
// application library in ../Frameworks of a temporary application layout,
// loaded through ZtLoadAPP).

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ZtAppClasses/ZtCommObject.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtSystem/ZtLibrary.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "framework/ZtwxApp.h"
#include "framework/ZtwxLink.h"
#include "framework/ZtwxToolkit.h"
#include "support/ZtScreenPixels.h"
#include "support/ZtTestKit.h"
#include "support/ZtXServer.h"

namespace zttest {

inline const bool kGuiScreenSet = (XServer::SetScreen("3200x1200x24"), true);

class GuiEnvironment : public ::testing::Environment {
 public:
  // Why the GUI cannot run: empty when it runs.
  static const std::string& Missing() { return State().missing; }
  static const TempHome& Home() { return *State().home; }
  // The window manager's process (openbox; -1 before it started).
  static pid_t WindowManager() { return State().wm; }

  void SetUp() override {
    Gui& g = State();
    const std::string tool = MissingTool({"Xvfb", "openbox", "xdotool", "xwininfo", "xprop"});
    if (!tool.empty()) {
      g.missing = tool + " is not installed (scripts/install-deps.sh installs it)";
      return;
    }
    if (XServer::Display().empty()) {
      g.missing = "no X server: " + XServer::Missing();
      return;
    }
    g.home = std::make_unique<TempHome>();
    g.home->WriteFile("home/data/Zeltra/MonitorSimulation.txt",
                      "Display0 = Left\nDisplay1 = Right\nRect0 = Left/Rect\nRect1 = Right/Rect\n"
                      "Left = \n{\n  Rect = \"0 0 1920 1200\"\n}\n"
                      "Right = \n{\n  Rect = \"1920 0 1280 1024\"\n}\n");
    ZtGlobalData::SetBool("MonitorSimulation", true);
    ZtMonitorMgr::Instance()->Init();
    std::string why;
    g.wm = StartOpenbox(&why);
    if (g.wm <= 0) {
      g.missing = why;
      return;
    }
    wxSetAssertHandler(&GuiEnvironment::OnAssert);
    wxApp::SetInstance(new ZtwxApp());
    static int argc = 1;
    static char name[] = "GuiTests";
    static char* argv[] = {name, nullptr};
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
      g.missing = "the toolkit did not start";
      return;
    }
    ZtwxInstallForwarders();
    g.missing.clear();
  }

  void TearDown() override {
    Gui& g = State();
    if (g.missing.empty()) {
      wxTheApp->OnExit();
      wxEntryCleanup();
    }
    ZtCommObject::SetCallFunctions(nullptr, nullptr);
    StopProcess(g.wm);
    ZtGlobalData::SetBool("MonitorSimulation", false);
    g.home.reset();
  }

 private:
  struct Gui {
    std::string missing = "the GUI environment has not started";
    std::unique_ptr<TempHome> home;
    pid_t wm = -1;
  };
  static Gui& State() {
    static Gui gui;
    return gui;
  }

  static void OnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                       const wxString& msg) {
    ADD_FAILURE() << "toolkit assertion " << cond.ToStdString() << " in " << func.ToStdString() << " ("
                  << file.ToStdString() << ":" << line << "): " << msg.ToStdString();
  }
};

inline const bool kGuiEnvironmentRegistered = (::testing::AddGlobalTestEnvironment(new GuiEnvironment()), true);

// How long a wait for something that must happen may take (the kit's
// generous deadline); a test that passes never waits that long.
constexpr int kGuiDeadlineMs = kDeadlineMs;

// Lets the toolkit process events until done() holds or timeoutMs passed;
// whether done() held.
inline bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs = kGuiDeadlineMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    wxTheApp->ProcessPendingEvents();
    wxYield();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    wxMilliSleep(5);
  }
}

// The X ids of the windows an xdotool search finds (criteria: its arguments
// after "search"), in xdotool's order. xdotool ends on an X error when a
// window it is looking into vanishes during the search (one an earlier step
// closed); such a search runs again, so that a window that is there is
// found.
inline std::vector<std::string> SearchWindows(const std::vector<std::string>& criteria) {
  std::vector<std::string> argv{"xdotool", "search"};
  argv.insert(argv.end(), criteria.begin(), criteria.end());
  std::vector<std::string> ids;
  for (int attempt = 0; attempt < 10; ++attempt) {
    const ToolResult found = RunTool(argv, std::string(), 10, true);
    if (found.err.find("X Error") != std::string::npos) continue;
    for (size_t start = 0; start < found.out.size();) {
      const size_t end = found.out.find('\n', start);
      const std::string id =
          found.out.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (!id.empty()) ids.push_back(id);
      start = end == std::string::npos ? found.out.size() : end + 1;
    }
    break;
  }
  return ids;
}

// The X window of a shown top-level window (0 when it has none yet).
inline unsigned long XWindowOf(wxWindow* window) {
  return ZtwxToolkit::XWindowOf(window).id;
}

// The name assistive technologies read for a control: its toolkit widget's
// accessible object's name, as a screen reader's bridge reads it ("" when
// it has none).
inline std::string AccessibleName(wxWindow* window) {
  return ZtwxToolkit::AccessibleName(window);
}

// The texts of the labels a screen reader says before a control's name (its
// relation "labelled by"), in order.
inline std::vector<std::string> AccessibleLabels(wxWindow* window) {
  return ZtwxToolkit::AccessibleLabels(window);
}

// How many objects a reader's request for a control's relations names as
// the group it is a member of (ATK_RELATION_MEMBER_OF), as a screen reader's
// bridge asks the toolkit; 0 for none.
inline int AccessibleGroupSize(wxWindow* window) {
  return ZtwxToolkit::AccessibleGroupSize(window);
}

// The window of top that holds the keyboard focus as the toolkit's GTK has
// it: the window whose widget is the focused widget or holds it (a
// choice's inner button counts as the choice); null when none has it.
inline wxWindow* FocusedWindow(wxTopLevelWindow* top) {
  if (!top) return nullptr;
  std::vector<wxWindow*> windows{top};
  for (size_t i = 0; i < windows.size(); ++i) {
    for (wxWindow* child : windows[i]->GetChildren()) {
      if (!child->IsTopLevel()) windows.push_back(child);
    }
  }
  for (WXWidget widget : ZtwxToolkit::FocusChain(top)) {
    for (wxWindow* window : windows) {
      if (window != top && window->GetHandle() == widget) return window;
    }
  }
  return nullptr;
}

// Presses a key or a chord by xdotool's names ("Tab", "shift+Tab", "space")
// on the X server, as a user does: it goes to the window with the input
// focus.
inline void PressKey(const std::string& key) {
  RunTool({"xdotool", "key", "--clearmodifiers", key}, std::string(), 10);
}

// The window manager makes top the window with the input focus, and the
// toolkit knows it; whether it did within the deadline.
inline bool ActivateForKeys(wxTopLevelWindow* top) {
  const std::string xid = std::to_string(XWindowOf(top));
  return RunEventsUntil([&] {
    if (top->IsActive()) return true;
    RunTool({"xdotool", "windowactivate", xid}, std::string(), 10);
    return RunEventsUntil([top] { return top->IsActive(); }, 1000);
  });
}

// The window of top with the keyboard focus after the key, once the focus
// has left before (before itself when it stays there up to the deadline).
inline wxWindow* FocusAfterKey(wxTopLevelWindow* top, const std::string& key, wxWindow* before) {
  PressKey(key);
  wxWindow* now = before;
  RunEventsUntil([&] {
    now = FocusedWindow(top);
    return now != before;
  });
  return now;
}

// Whether the window manager has taken the window on and carried out what
// the toolkit asked last: it is in the normal state and framed (its frame's
// extents are set), the toolkit counts the frame in the window's size, and
// the frame stands where and as large as the toolkit has it (the toolkit
// notes a move or resize at once, the window manager carries it out later).
inline bool ManagedByTheWindowManager(wxTopLevelWindow* window) {
  const unsigned long xid = XWindowOf(window);
  if (xid == 0) return false;
  const std::string id = std::to_string(xid);
  const std::string props = RunTool({"xprop", "-id", id, "WM_STATE", "_NET_FRAME_EXTENTS"}, std::string(), 10).out;
  int left = 0, right = 0, top = 0, bottom = 0;
  const size_t extents = props.find("_NET_FRAME_EXTENTS(CARDINAL) = ");
  if (props.find("window state: Normal") == std::string::npos || extents == std::string::npos ||
      std::sscanf(props.c_str() + extents, "_NET_FRAME_EXTENTS(CARDINAL) = %d, %d, %d, %d", &left, &right, &top,
                  &bottom) != 4)
    return false;
  if (window->GetSize().x != window->GetClientSize().x + left + right ||
      window->GetSize().y < window->GetClientSize().y + top + bottom)
    return false;
  const std::string info = RunTool({"xwininfo", "-id", id}, std::string(), 10).out;
  const auto number = [&](const std::string& key) {
    const size_t at = info.find(key);
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + key.size());
  };
  const wxRect frame(number("Absolute upper-left X:") - left, number("Absolute upper-left Y:") - top,
                     number("Width:") + left + right, number("Height:") + top + bottom);
  return frame == wxRect(window->GetScreenPosition(), window->GetSize());
}

// The size a window was last told of by a size event (the size it had
// before, until one comes), watched for a scope.
class SizeEventWatch {
 public:
  explicit SizeEventWatch(wxWindow* window) : mWindow(window), mTold(window->GetSize()) {
    mWindow->Bind(wxEVT_SIZE, &SizeEventWatch::OnSize, this);
  }
  ~SizeEventWatch() { mWindow->Unbind(wxEVT_SIZE, &SizeEventWatch::OnSize, this); }
  SizeEventWatch(const SizeEventWatch&) = delete;
  SizeEventWatch& operator=(const SizeEventWatch&) = delete;
  const wxSize& Told() const { return mTold; }

 private:
  void OnSize(wxSizeEvent& event) {
    mTold = event.GetSize();
    event.Skip();
  }
  wxWindow* mWindow;
  wxSize mTold;
};

// Shows a top-level window and waits until the window manager has taken it
// on and framed it where the toolkit has it, the toolkit knows the frame and
// has told the window of its size (the toolkit may note the frame's size
// well before the size event comes), and neither the window manager nor
// the window's own handlers move or resize it any more (its place and size
// unchanged over 100 ms of handled events), so that screen coordinates read
// from the toolkit hold. rightAfterShow runs as soon as the show returns,
// before any event is handled.
inline bool ShowSettled(wxTopLevelWindow* window, const std::function<void()>& rightAfterShow = {}) {
  using Clock = std::chrono::steady_clock;
  const SizeEventWatch sized(window);
  window->Show();
  if (rightAfterShow) rightAfterShow();
  wxRect last(-100000, -100000, 0, 0);
  auto since = Clock::now();
  auto asked = Clock::now() - std::chrono::seconds(1);
  bool managed = false;
  return RunEventsUntil([&] {
    if (!window->IsShownOnScreen()) return false;
    const wxRect now(window->GetScreenPosition(), window->GetSize());
    if (now != last || sized.Told() != now.GetSize()) {
      last = now;
      since = Clock::now();
      managed = false;
      return false;
    }
    // The window manager is asked at most every 100 ms (xprop and xwininfo
    // are processes).
    if (!managed && Clock::now() - asked >= std::chrono::milliseconds(100)) {
      asked = Clock::now();
      managed = ManagedByTheWindowManager(window);
    }
    return managed && Clock::now() - since >= std::chrono::milliseconds(100);
  });
}

// A loaded machine for a scope, on purpose: the calling thread is kept on
// the core it runs on, and busy loops share that core with it (and with the
// toolkit's work on that thread) until the scope ends.
class BusyCore {
 public:
  explicit BusyCore(int loops = 4) {
    pthread_getaffinity_np(pthread_self(), sizeof(mSaved), &mSaved);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(std::max(sched_getcpu(), 0), &one);
    pthread_setaffinity_np(pthread_self(), sizeof(one), &one);
    for (int i = 0; i < loops; ++i) {
      mLoops.emplace_back([this, one] {
        pthread_setaffinity_np(pthread_self(), sizeof(one), &one);
        while (!mStop.load(std::memory_order_relaxed)) {
        }
      });
    }
  }
  ~BusyCore() {
    mStop = true;
    for (std::thread& loop : mLoops) loop.join();
    pthread_setaffinity_np(pthread_self(), sizeof(mSaved), &mSaved);
  }
  BusyCore(const BusyCore&) = delete;
  BusyCore& operator=(const BusyCore&) = delete;

 private:
  cpu_set_t mSaved;
  std::atomic<bool> mStop{false};
  std::vector<std::thread> mLoops;
};

// The window manager stopped (its answers, its frames and its mapping of
// windows held back) from the construction until the time given has passed,
// when a thread of its own lets it go on, also while the test's thread waits
// inside the toolkit; at the latest at the scope's end.
class HeldWindowManager {
 public:
  explicit HeldWindowManager(int ms) : mPid(GuiEnvironment::WindowManager()) {
    if (mPid <= 0) return;
    kill(mPid, SIGSTOP);
    // The hold is the slow window manager being played, not a wait for an
    // event: it ends when its time is up or when the scope ends, whichever
    // comes first.
    mRelease = std::thread([this, ms] {
      std::unique_lock<std::mutex> lock(mMutex);
      mEnded.wait_for(lock, std::chrono::milliseconds(ms), [this] { return mScopeEnded; });
      kill(mPid, SIGCONT);
    });
  }
  ~HeldWindowManager() {
    {
      const std::lock_guard<std::mutex> lock(mMutex);
      mScopeEnded = true;
    }
    mEnded.notify_one();
    if (mRelease.joinable()) mRelease.join();
    if (mPid > 0) kill(mPid, SIGCONT);
  }
  HeldWindowManager(const HeldWindowManager&) = delete;
  HeldWindowManager& operator=(const HeldWindowManager&) = delete;

 private:
  pid_t mPid;
  std::mutex mMutex;
  std::condition_variable mEnded;
  bool mScopeEnded = false;
  std::thread mRelease;
};

// Where the keys "click:<window id>" of a DialogAnswer click: the controls of
// a top-level window, found by the toolkit (inside the dialog's modal loop)
// once the window is shown, as offsets from the window's client area, so
// that a window manager's late move does not matter.
class ClickPoint {
 public:
  static constexpr int kMaxControls = 4;

  static void Locate(const std::string& title, std::vector<long> windowIds) {
    Where& w = Point();
    w.set = false;
    for (int i = 0; i < kMaxControls; ++i) w.ids[i] = i < static_cast<int>(windowIds.size()) ? windowIds[static_cast<size_t>(i)] : 0;
    w.seenSince = -1;
    const int generation = ++w.generation;
    const wxLongLong deadline = wxGetLocalTimeMillis() + kGuiDeadlineMs;
    wxTheApp->CallAfter([title, generation, deadline] { Find(title, generation, deadline); });
  }
  // Waits for the points (up to the generous deadline); false when the
  // control was not found.
  static bool Get(long windowId, int& x, int& y) {
    PollUntil([] { return Point().set.load(); }, kGuiDeadlineMs);
    if (!Point().set) return false;
    for (int i = 0; i < kMaxControls; ++i) {
      if (Point().ids[i] != windowId) continue;
      x = Point().x[i];
      y = Point().y[i];
      return true;
    }
    return false;
  }

 private:
  struct Where {
    std::atomic<long> ids[kMaxControls] = {};
    std::atomic<int> x[kMaxControls] = {};
    std::atomic<int> y[kMaxControls] = {};
    std::atomic<bool> set{false};
    std::atomic<int> generation{0};
    // Toolkit thread only: the points of the previous look and since when
    // they have stayed the same.
    int seenX[kMaxControls] = {};
    int seenY[kMaxControls] = {};
    wxLongLong seenSince = -1;
  };
  // How long the points must stay the same before they count: a dialog may
  // still be laid out again just after it is shown.
  static constexpr int kSettleMs = 200;
  static Where& Point() {
    static Where where;
    return where;
  }
  // Looks again at every turn of the event loop until the deadline, unless a
  // later Locate took over.
  static void Find(const std::string& title, int generation, wxLongLong deadline) {
    Where& w = Point();
    if (generation != w.generation) return;
    for (wxWindow* top : wxTopLevelWindows) {
      if (top->GetLabel().ToStdString() != title || !top->IsShown()) continue;
      bool all = true;
      bool same = w.seenSince >= 0;
      for (int i = 0; i < kMaxControls && w.ids[i] != 0; ++i) {
        wxWindow* control = top->FindWindow(w.ids[i]);
        if (!control) {
          all = false;
          break;
        }
        const wxRect rect = control->GetScreenRect();
        const wxPoint offset = top->ScreenToClient(rect.GetPosition());
        const int x = offset.x + std::min(rect.width / 2, 8);
        const int y = offset.y + rect.height / 2;
        same = same && x == w.seenX[i] && y == w.seenY[i];
        w.seenX[i] = x;
        w.seenY[i] = y;
      }
      if (all) {
        const wxLongLong now = wxGetLocalTimeMillis();
        if (!same) w.seenSince = now;
        if (same && now - w.seenSince >= kSettleMs) {
          for (int i = 0; i < kMaxControls && w.ids[i] != 0; ++i) {
            w.x[i] = w.seenX[i];
            w.y[i] = w.seenY[i];
          }
          w.set = true;
          return;
        }
        break;
      }
    }
    if (wxGetLocalTimeMillis() < deadline) {
      wxTheApp->CallAfter([title, generation, deadline] {
        wxMilliSleep(5);
        Find(title, generation, deadline);
      });
    }
  }
};

// xdotool waits for a visible window whose title matches (a regular
// expression), notes its size, activates it and types keys ("type:<text>", "sleep:<ms>",
// "click:<window id>", "corner:<dx>,<dy>" or a key name), from a second thread; Wait() joins it
// and tells whether xdotool succeeded.
class DialogAnswer {
 public:
  // waitSeconds bounds the wait for the window (a test that expects none
  // keeps it short).
  DialogAnswer(const std::string& title, std::vector<std::string> keys, int delayMs = 300, int waitSeconds = 30) {
    mThread = std::thread([this, title, keys, delayMs, waitSeconds] {
      struct Ended {
        std::atomic<bool>& done;
        ~Ended() { done = true; }
      } ended{mDone};
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(waitSeconds);
      // The window may still be mapping, or a toolkit window of the same
      // title may come and go: search again until one takes the focus.
      bool active = false;
      std::string window;
      while (!active && std::chrono::steady_clock::now() < deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::seconds>(deadline - std::chrono::steady_clock::now());
        const ToolResult found = RunTool({"xdotool", "search", "--sync", "--onlyvisible", "--name", title},
                                         std::string(), std::max(1, static_cast<int>(left.count())));
        std::vector<std::string> ids;
        for (size_t start = 0; start < found.out.size();) {
          const size_t end = found.out.find('\n', start);
          ids.push_back(found.out.substr(start, end == std::string::npos ? std::string::npos : end - start));
          start = end == std::string::npos ? found.out.size() : end + 1;
        }
        for (auto id = ids.rbegin(); id != ids.rend() && !active; ++id) {
          active = !id->empty() && RunTool({"xdotool", "windowactivate", "--sync", *id}, std::string(), 5).exitCode == 0;
          if (active) window = *id;
        }
        if (!active) std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
      if (!active) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
      {
        // The size the window was shown with, before any key changes it.
        const std::string geometry = RunTool({"xdotool", "getwindowgeometry", window}, std::string(), 10).out;
        const size_t at = geometry.find("Geometry: ");
        if (at != std::string::npos) {
          mWidth = std::stoi(geometry.substr(at + 10));
          mHeight = std::stoi(geometry.substr(geometry.find('x', at) + 1));
        }
      }
      for (const std::string& key : keys) {
        if (key.rfind("corner:", 0) == 0) {
          // A click at an offset from the window's bottom-right corner (for
          // the toolkit's own dialogs, whose controls the test cannot find).
          const std::string geometry = RunTool({"xdotool", "getwindowgeometry", window}, std::string(), 10).out;
          const size_t at = geometry.find("Geometry: ");
          const size_t comma = key.find(',');
          if (at == std::string::npos || comma == std::string::npos) {
            mOK = false;
            continue;
          }
          const int width = std::stoi(geometry.substr(at + 10));
          const int height = std::stoi(geometry.substr(geometry.find('x', at) + 1));
          const int x = width - std::stoi(key.substr(7, comma - 7));
          const int y = height - std::stoi(key.substr(comma + 1));
          mOK = RunTool({"xdotool", "mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "1"},
                        std::string(), 10)
                    .exitCode == 0;
          std::this_thread::sleep_for(std::chrono::milliseconds(300));
        } else if (key.rfind("click:", 0) == 0) {
          int x = 0;
          int y = 0;
          mOK = ClickPoint::Get(std::stol(key.substr(6)), x, y) &&
                RunTool({"xdotool", "mousemove", "--window", window, std::to_string(x), std::to_string(y), "click",
                         "1"},
                        std::string(), 10)
                        .exitCode == 0;
          std::this_thread::sleep_for(std::chrono::milliseconds(200));
        } else if (key.rfind("type:", 0) == 0) {
          mOK = RunTool({"xdotool", "type", "--delay", "20", key.substr(5)}, std::string(), 20).exitCode == 0;
        } else if (key.rfind("sleep:", 0) == 0) {
          std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(key.substr(6))));
        } else {
          mOK = RunTool({"xdotool", "key", "--clearmodifiers", key}, std::string(), 10).exitCode == 0;
        }
      }
    });
  }
  ~DialogAnswer() { Wait(); }
  DialogAnswer(const DialogAnswer&) = delete;
  DialogAnswer& operator=(const DialogAnswer&) = delete;

  bool Wait() {
    if (mThread.joinable()) mThread.join();
    return mOK;
  }
  // The window's width and height as it was answered (0 before, or when
  // none came); read after Wait().
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  // Whether the answering thread has ended (the box answered, or none came
  // in time): for a box that comes from a later turn of the event loop,
  // which the test runs until then.
  bool Done() const { return mDone; }

 private:
  std::thread mThread;
  bool mOK = false;
  int mWidth = 0;
  int mHeight = 0;
  std::atomic<bool> mDone{false};
};

// One call the program made into the scripted library.
struct LibraryCall {
  long command;
  long data2;
  long data;
  long target;
  std::string text;
};

// The scripted application library (tests/apps/ZtScriptedAppLibrary.cpp,
// built as name) in ../Frameworks of a temporary application layout, the
// working folder being its bin/ while the object lives; loaded with
// ZtLoadAPP and the program's message function installed (unless told not
// to). Unloaded at the end.
class ScriptedLibrary {
 public:
  explicit ScriptedLibrary(const std::string& name = "ZtScriptedAppLibrary", bool attach = true) {
    std::filesystem::create_directories(mLayout.Path("bin"));
    std::filesystem::create_directories(mLayout.Path("Frameworks"));
    std::filesystem::copy_file(std::string(ZT_SCRIPTED_LIBRARY_DIR) + "/" + name + ".so",
                               mLayout.Path("Frameworks/" + name + ".so"));
    mPreviousFolder = std::filesystem::current_path();
    std::filesystem::current_path(mLayout.Path("bin"));
    mLibrary = ZtLoadAPP(("../Frameworks/" + name + ".so").c_str());
    if (!mLibrary) return;
    mPush = Resolve<void (*)(long, long, const char*, long, long)>("ScriptPush");
    mCount = Resolve<int (*)()>("ScriptCallCount");
    mCall = Resolve<void (*)(int, long*, char*, long)>("ScriptCall");
    mReentered = Resolve<int (*)()>("ScriptReentered");
    mClear = Resolve<void (*)()>("ScriptClear");
    mAnswerOn = Resolve<void (*)(long)>("ScriptAnswerOn");
    mFailOn = Resolve<void (*)(long, long)>("ScriptFailOn");
    mClear();
    if (attach) SetUICommFunc(&ZtwxCommFunc);
  }
  ~ScriptedLibrary() {
    if (mLibrary) {
      SetUICommFunc(nullptr);
      ZtUnLoadAPP(mLibrary);
    }
    std::filesystem::current_path(mPreviousFolder);
  }
  ScriptedLibrary(const ScriptedLibrary&) = delete;
  ScriptedLibrary& operator=(const ScriptedLibrary&) = delete;

  ZtLibrary* Library() const { return mLibrary; }
  const TempFolder& Layout() const { return mLayout; }

  // Queues a request that the library sends at the next Run().
  void Push(long command, long data = 0, const char* text = "", long target = 0, long data2 = 0) {
    mPush(command, data2, text, data, target);
  }
  // The program asks the library to send its queued requests.
  long Run() { return CallApp(ZtTestScriptRun, 0, "", 0, 0); }

  std::vector<LibraryCall> Calls() const {
    std::vector<LibraryCall> calls;
    for (int i = 0; i < mCount(); ++i) {
      long values[4];
      char text[4096];
      mCall(i, values, text, sizeof text);
      calls.push_back(LibraryCall{values[0], values[1], values[2], values[3], text});
    }
    return calls;
  }
  // The calls with one command.
  std::vector<LibraryCall> CallsOf(long command) const {
    std::vector<LibraryCall> found;
    for (const LibraryCall& c : Calls())
      if (c.command == command) found.push_back(c);
    return found;
  }
  int Reentered() const { return mReentered(); }
  // The queued requests are also sent when the program calls with command
  // (inside that call, as the library answers a read).
  void AnswerOn(long command) { mAnswerOn(command); }
  // Calls with the command answer code, as the library answers a request it
  // refused (after it has shown why); Clear ends it.
  void FailOn(long command, long code) { mFailOn(command, code); }
  void Clear() { mClear(); }

 private:
  template <class F>
  F Resolve(const char* name) {
    auto f = reinterpret_cast<F>(mLibrary->ResolveSymbol(name));
    if (!f) ADD_FAILURE() << "the scripted library lacks " << name;
    return f;
  }

  TempFolder mLayout;
  std::filesystem::path mPreviousFolder;
  ZtLibrary* mLibrary = nullptr;
  void (*mPush)(long, long, const char*, long, long) = nullptr;
  int (*mCount)() = nullptr;
  void (*mCall)(int, long*, char*, long) = nullptr;
  int (*mReentered)() = nullptr;
  void (*mClear)() = nullptr;
  void (*mAnswerOn)(long) = nullptr;
  void (*mFailOn)(long, long) = nullptr;
};

// The screen's pixels of rect() read again, the toolkit's events handled
// between reads, until shows(pixels) holds or the deadline passes (a
// repaint may come late on a loaded machine); the last read.
inline ScreenPixels ScreenPixelsWhen(const std::function<wxRect()>& rect,
                                     const std::function<bool(const ScreenPixels&)>& shows) {
  std::unique_ptr<ScreenPixels> shot;
  RunEventsUntil([&] {
    shot = std::make_unique<ScreenPixels>(rect());
    return shot->Ok() && shows(*shot);
  });
  return *shot;
}

// The screen's pixel at a point of a window once it is expected (see
// ScreenPixelsWhen); the last pixel read otherwise, for the failure.
inline std::string ScreenPixelOnce(wxWindow* window, const wxPoint& offset, const std::string& expected) {
  const auto rect = [&] { return wxRect(window->GetScreenPosition() + offset, wxSize(1, 1)); };
  return ScreenPixelsWhen(rect, [&](const ScreenPixels& p) { return p.At(0, 0) == expected; }).At(0, 0);
}

}  // namespace zttest

// Skips (on a developer's machine) or fails (in CI) a test when the GUI
// environment could not start, saying why.
#define ZT_REQUIRE_GUI()                                                            \
  do {                                                                              \
    if (!::zttest::GuiEnvironment::Missing().empty()) {                             \
      const char* ci = std::getenv("CI");                                           \
      if (ci && std::string(ci) == "true") FAIL() << ::zttest::GuiEnvironment::Missing(); \
      GTEST_SKIP() << ::zttest::GuiEnvironment::Missing();                          \
    }                                                                               \
  } while (0)

// An outside tool a GUI test needs: fails in CI, skips elsewhere.
#define ZT_REQUIRE_GUI_TOOL(tool)                                                        \
  do {                                                                                   \
    if (!::zttest::HaveTool(tool)) {                                                     \
      const char* ci = std::getenv("CI");                                                \
      if (ci && std::string(ci) == "true") FAIL() << tool << " is missing (scripts/install-deps.sh)"; \
      GTEST_SKIP() << tool << " is not installed";                                       \
    }                                                                                    \
  } while (0)

#endif
