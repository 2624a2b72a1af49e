#include "ZtwxOrvAboutDialog.h"

#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/statbmp.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Orvane/ZtOrvPageTestKit.h"
#include "Orvane/ZtOrvTestGuide.h"
#include "ZtAppClasses/ZtCommObject.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "framework/ZtwxAnnouncer.h"
#include "support/ZtGuiTestEnv.h"

namespace ztwxorvaboutdialog_test {

// A working folder bin/ of a temporary layout, with or without the picture
// in ../Resources, for the scope.
class PictureFolder {
 public:
  explicit PictureFolder(bool withPicture) : mPrevious(std::filesystem::current_path()) {
    std::filesystem::create_directories(mLayout.Path("bin"));
    std::filesystem::create_directories(mLayout.Path("Resources"));
    if (withPicture) {
      std::filesystem::copy_file(std::string(ZT_ORVANE_DATA_DIR) + "/OrvAbout.jpg",
                                 mLayout.Path("Resources/OrvAbout.jpg"));
    }
    std::filesystem::current_path(mLayout.Path("bin"));
  }
  ~PictureFolder() { std::filesystem::current_path(mPrevious); }
  PictureFolder(const PictureFolder&) = delete;
  PictureFolder& operator=(const PictureFolder&) = delete;

 private:
  zttest::TempFolder mLayout;
  std::filesystem::path mPrevious;
};

bool Gone(wxWindow* window) {
  return zttest::RunEventsUntil([&] { return !wxPendingDelete.Member(window); });
}

TEST(ZtwxOrvAboutDialogTest, TheLineTheFlagAndAPictureClickThatCloses) {
  ZT_REQUIRE_GUI();
  const PictureFolder folder(true);
  auto* guide = new wxFrame(nullptr, wxID_ANY, "guide");
  guide->Show();
  bool open = false;
  auto* about = new ZtwxOrvAboutDialog(guide, 0, &open);
  // No name, version or build in the tables: a blank, " Build " and 11804.
  EXPECT_EQ(about->FindWindow(10124)->GetLabel(), "  Build 11804");
  EXPECT_EQ(about->FindWindow(10128)->GetLabel(), "Close");
  EXPECT_TRUE(open);
  EXPECT_FALSE(guide->IsEnabled());
  const wxBitmap picture = dynamic_cast<wxBitmapButton*>(about->FindWindow(10123))->GetBitmapLabel();
  EXPECT_EQ(picture.GetSize(), wxSize(400, 240));
  about->Show();
  wxCommandEvent click(wxEVT_BUTTON, 10123);
  click.SetEventObject(about->FindWindow(10123));
  about->FindWindow(10123)->ProcessWindowEvent(click);
  EXPECT_TRUE(Gone(about));
  EXPECT_FALSE(open);
  EXPECT_TRUE(guide->IsEnabled());
  guide->Destroy();
  Gone(guide);
}

// Titled with the application's name and tied to the guide window: the
// window manager sees it as the guide's transient.
TEST(ZtwxOrvAboutDialogTest, TheWindowIsTitledAndTiedToTheGuide) {
  ZT_REQUIRE_GUI();
  const PictureFolder folder(true);
  const zttest::ScopedStringTables tables("AppName = \n{\n  eng = \"Orvane\"\n}\n");
  auto* guide = new wxFrame(nullptr, wxID_ANY, "Tied guide");
  ASSERT_TRUE(zttest::ShowSettled(guide));
  bool open = false;
  auto* about = new ZtwxOrvAboutDialog(guide, 0, &open);
  EXPECT_EQ(about->GetTitle(), "About Orvane");
  ASSERT_TRUE(zttest::ShowSettled(about));
  const std::string guideId = zttest::VisibleWindow("Tied guide");
  const std::string aboutId = zttest::VisibleWindow("About Orvane");
  ASSERT_FALSE(guideId.empty());
  ASSERT_FALSE(aboutId.empty());
  const std::string transient = zttest::RunTool({"xprop", "-id", aboutId, "WM_TRANSIENT_FOR"}, "", 10).out;
  char hex[32];
  std::snprintf(hex, sizeof hex, "0x%lx", std::stoul(guideId));
  EXPECT_NE(transient.find(hex), std::string::npos) << transient << " guide " << hex;
  about->Destroy();
  Gone(about);
  guide->Destroy();
  Gone(guide);
}

// The keyboard starts on the Close button, which a screen reader names (the
// picture takes no focus), and Escape closes the window as Close does.
TEST(ZtwxOrvAboutDialogTest, TheFocusStartsOnCloseAndEscapeCloses) {
  ZT_REQUIRE_GUI();
  const PictureFolder folder(true);
  const zttest::ScopedStringTables tables("AppName = \n{\n  eng = \"Orvane\"\n}\n");
  auto* guide = new wxFrame(nullptr, wxID_ANY, "Escape guide");
  ASSERT_TRUE(zttest::ShowSettled(guide));
  bool open = false;
  auto* about = new ZtwxOrvAboutDialog(guide, 0, &open);
  ASSERT_TRUE(zttest::ShowSettled(about));
  ASSERT_TRUE(zttest::ActivateForKeys(about));
  wxWindow* focused = nullptr;
  EXPECT_TRUE(zttest::RunEventsUntil([&] {
    focused = zttest::FocusedWindow(about);
    return focused != nullptr;
  }));
  ASSERT_NE(focused, nullptr);
  EXPECT_EQ(focused->GetId(), 10128);
  EXPECT_EQ(zttest::AccessibleName(focused), "Close");
  zttest::PressKey("Escape");
  EXPECT_TRUE(zttest::RunEventsUntil([&] { return !open; }));
  EXPECT_TRUE(guide->IsEnabled());
  guide->Destroy();
  Gone(guide);
}

// A window opened over the guide is named by its own title, whatever the
// guide told a screen reader last: the toolkit makes a text the label of the
// next control that takes the keyboard, and the guide's notification, its
// last text, labels no window opened after it. The picture, a button without
// words, is named.
TEST(ZtwxOrvAboutDialogTest, ItIsNamedByItsTitleNotByTheGuidesLastNotification) {
  ZT_REQUIRE_GUI();
  const PictureFolder folder(true);
  const zttest::ScopedStringTables tables("AppName = \n{\n  eng = \"Orvane\"\n}\n");
  auto* guide = new wxFrame(nullptr, wxID_ANY, "Told guide");
  new wxButton(guide, wxID_ANY, "Go");
  ASSERT_TRUE(zttest::ShowSettled(guide));
  ZtwxAnnouncer::Say(guide, "Uniformity measured at 9 places.");
  ASSERT_TRUE(zttest::RunEventsUntil([&] {
    const ZtwxAnnouncer* announcer = ZtwxAnnouncer::Of(guide);
    return announcer && announcer->TellCount() == 1;
  }));
  bool open = false;
  auto* about = new ZtwxOrvAboutDialog(guide, 0, &open);
  ASSERT_TRUE(zttest::ShowSettled(about));
  // The toolkit orders the keyboard's way through the guide, and gives its
  // texts their controls, while it idles: a while of idling, then no label.
  zttest::RunEventsUntil([] { return false; }, 500);
  EXPECT_EQ(zttest::AccessibleLabels(about), std::vector<std::string>());
  EXPECT_EQ(zttest::AccessibleName(about), "About Orvane");
  EXPECT_EQ(zttest::AccessibleName(about->FindWindow(10123)), "Product picture (a click closes the window)");
  about->Destroy();
  Gone(about);
  guide->Destroy();
  Gone(guide);
}

// A user's click at a point of a shown window, in its client coordinates.
bool ClickAt(wxWindow* window, const wxPoint& point) {
  return zttest::RunTool({"xdotool", "mousemove", "--window", std::to_string(zttest::XWindowOf(window)),
                          std::to_string(point.x), std::to_string(point.y), "click", "1"},
                         "", 10)
             .exitCode == 0;
}

// Clicks at point in window until done() holds, up to the generous
// deadline: on a loaded machine the server may drop a synthetic click that
// comes while the window manager restacks a window.
bool ClickUntil(wxWindow* window, const wxPoint& point, const std::function<bool()>& done) {
  const wxLongLong deadline = wxGetLocalTimeMillis() + zttest::kGuiDeadlineMs;
  while (wxGetLocalTimeMillis() < deadline) {
    if (!ClickAt(window, point)) return false;
    if (zttest::RunEventsUntil(done, 5000)) return true;
  }
  return false;
}

// Closing the About window, by Escape or by a click on Close, gives the
// keyboard focus back to the guide's control that had it before the window
// opened (disabling the guide took it away, and none had it after); where
// that control is no longer shown, to the guide's first control.
TEST(ZtwxOrvAboutDialogTest, ClosingGivesTheFocusBackToTheGuidesControlThatHadIt) {
  ZT_REQUIRE_GUI();
  const PictureFolder folder(true);
  const zttest::ScopedStringTables tables("AppName = \n{\n  eng = \"Orvane\"\n}\n");
  auto* guide = new wxFrame(nullptr, wxID_ANY, "Focus guide", wxPoint(100, 100), wxSize(500, 300));
  auto* first = new wxButton(guide, wxID_ANY, "First", wxPoint(10, 10));
  auto* second = new wxButton(guide, wxID_ANY, "Second", wxPoint(10, 60));
  ASSERT_TRUE(zttest::ShowSettled(guide));
  ASSERT_TRUE(zttest::ActivateForKeys(guide));
  const struct {
    const char* how;
    bool hideSecond;  // the control that had the focus is hidden while the window is open
    wxWindow* expected;
  } cases[] = {{"Escape", false, second}, {"Close", false, second}, {"Escape", true, first}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.how) + (c.hideSecond ? ", hidden meanwhile" : ""));
    second->Show();
    ASSERT_TRUE(zttest::RunEventsUntil([&] {
      if (zttest::FocusedWindow(guide) != second) second->SetFocus();
      return zttest::FocusedWindow(guide) == second;
    }));
    bool open = false;
    auto* about = new ZtwxOrvAboutDialog(guide, 0, &open);
    ASSERT_TRUE(zttest::ShowSettled(about));
    ASSERT_TRUE(zttest::ActivateForKeys(about));
    if (c.hideSecond) second->Hide();
    if (std::string(c.how) == "Escape") {
      zttest::PressKey("Escape");
    } else {
      wxWindow* close = about->FindWindow(10128);
      ASSERT_TRUE(
          ClickUntil(close, wxPoint(close->GetSize().x / 2, close->GetSize().y / 2), [&] { return !open; }));
    }
    ASSERT_TRUE(zttest::RunEventsUntil([&] { return !open; }));
    wxWindow* focus = nullptr;
    EXPECT_TRUE(zttest::RunEventsUntil([&] {
      focus = zttest::FocusedWindow(guide);
      return focus == c.expected;
    })) << (focus ? focus->GetLabel().ToStdString() : std::string("no control"));
    ASSERT_TRUE(zttest::ActivateForKeys(guide));
  }
  guide->Destroy();
  Gone(guide);
}

TEST(ZtwxOrvAboutDialogTest, AMissingPictureLeavesABlankAreaAndTheWindowWorks) {
  ZT_REQUIRE_GUI();
  const PictureFolder folder(false);
  auto* guide = new wxFrame(nullptr, wxID_ANY, "guide");
  bool open = false;
  auto* about = new ZtwxOrvAboutDialog(guide, 0, &open);
  const wxBitmap picture = dynamic_cast<wxBitmapButton*>(about->FindWindow(10123))->GetBitmapLabel();
  EXPECT_EQ(picture.GetSize(), wxSize(400, 240));
  about->Show();
  // The library's close message closes it like its buttons.
  ZtCommObject::ProcessObjectList(ZtMessage(ZtClose, 0, 0, ZtString(), 0));
  EXPECT_TRUE(Gone(about));
  EXPECT_FALSE(open);
  EXPECT_TRUE(guide->IsEnabled());
  guide->Destroy();
  Gone(guide);
}

TEST(ZtwxOrvAboutDialogTest, WithoutAParentNothingIsDisabledAndTheFlagStaysClear) {
  ZT_REQUIRE_GUI();
  const PictureFolder folder(true);
  bool open = false;
  auto* about = new ZtwxOrvAboutDialog(nullptr, 0, &open);
  EXPECT_FALSE(open);
  about->Destroy();
  EXPECT_TRUE(Gone(about));
  EXPECT_FALSE(open);
}

// Whether the window manager has taken the window on and it is on the
// screen. (The toolkit's idea of a borderless window's place is not waited
// for: it may stay at 0, 0.)
bool Managed(wxWindow* window) {
  const std::vector<unsigned long> order = zttest::StackingOrder();
  const unsigned long id = zttest::XWindowOf(window);
  return std::find(order.begin(), order.end(), id) != order.end() &&
         zttest::RunTool({"xwininfo", "-id", std::to_string(id)}, "", 10).out.find("IsViewable") !=
             std::string::npos;
}

// A button filling the middle of a guide window, counting its clicks.
struct MiddleButtonGuide {
  explicit MiddleButtonGuide(const char* title) {
    window = new wxFrame(nullptr, wxID_ANY, title, wxPoint(100, 100), wxSize(700, 500));
    auto* panel = new wxPanel(window);
    button = new wxButton(panel, wxID_ANY, "Next", wxPoint(100, 100), wxSize(500, 300));
    button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ++clicks; });
  }
  ~MiddleButtonGuide() {
    window->Destroy();
    Gone(window);
  }
  // The guide's middle in the button's coordinates.
  wxPoint Middle() const {
    return button->ScreenToClient(window->GetScreenRect().GetPosition() + window->GetSize() / 2);
  }
  wxFrame* window = nullptr;
  wxButton* button = nullptr;
  int clicks = 0;
};

// The splash stands above its parent while the parent is hidden, until
// the close message to its id; as the parent is shown it leaves the screen
// at once and asks the library to end it, so that the first click on the
// guide's middle reaches the guide, not the splash.
TEST(ZtwxOrvAboutDialogTest, TheSplashEndsAsItsParentIsShownAndTheFirstClickReachesTheParent) {
  ZT_REQUIRE_GUI();
  zttest::ScriptedLibrary library;
  ASSERT_NE(library.Library(), nullptr);
  const PictureFolder folder(true);
  MiddleButtonGuide guide("Guide shown after the splash");
  auto* splash = new ZtwxOrvSplash(guide.window, 77, wxDefaultPosition, wxDefaultSize);
  splash->CentreOnParent();
  EXPECT_EQ(splash->GetClientSize(), wxSize(400, 240));
  EXPECT_NE(splash->GetWindowStyleFlag() & wxSTAY_ON_TOP, 0);
  splash->Show();
  ASSERT_TRUE(zttest::RunEventsUntil([&] { return Managed(splash); }));
  // A message to another id leaves it up.
  ZtCommObject::ProcessObjectList(ZtMessage(ZtClose, 78, 0, ZtString(), 0));
  EXPECT_TRUE(splash->IsShown());
  EXPECT_FALSE(wxPendingDelete.Member(splash));
  EXPECT_TRUE(library.CallsOf(ZtClose).empty());

  guide.window->Show();
  EXPECT_TRUE(zttest::RunEventsUntil([&] { return !splash->IsShown(); }));
  const std::vector<zttest::LibraryCall> asked = library.CallsOf(ZtClose);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].target, 77);
  ASSERT_TRUE(zttest::ShowSettled(guide.window));
  EXPECT_TRUE(ClickUntil(guide.button, guide.Middle(), [&] { return guide.clicks >= 1; }));
  EXPECT_FALSE(Managed(splash));
  // The library's answer closes it.
  ZtCommObject::ProcessObjectList(ZtMessage(ZtClose, 77, 0, ZtString(), 0));
  EXPECT_TRUE(Gone(splash));
  EXPECT_TRUE(guide.window->IsShown());
  EXPECT_TRUE(guide.window->IsEnabled());
}

// A splash asked for while its parent, the guide window, is shown (the
// program shows the guide as soon as the library has started) does not
// come up over it: the library is asked to end it, and the first click on
// the guide's middle reaches the guide. (It stood over the guide's middle
// for its time and took the first click.)
TEST(ZtwxOrvAboutDialogTest, ASplashOverTheShownGuideDoesNotShowAndTheFirstClickReachesTheGuide) {
  ZT_REQUIRE_GUI();
  zttest::ScriptedLibrary library;
  ASSERT_NE(library.Library(), nullptr);
  const PictureFolder folder(true);
  MiddleButtonGuide guide("Guide beneath the splash");
  ASSERT_TRUE(zttest::ShowSettled(guide.window));
  auto* splash = new ZtwxOrvSplash(guide.window, 77, wxDefaultPosition, wxDefaultSize);
  splash->CentreOnParent();
  splash->ShowWithoutActivating();
  EXPECT_FALSE(splash->IsShown());
  // The library is asked after its request to show the splash (which it
  // is still inside, in the program) has returned.
  EXPECT_TRUE(library.CallsOf(ZtClose).empty());
  EXPECT_TRUE(ClickUntil(guide.button, guide.Middle(), [&] { return guide.clicks >= 1; }));
  EXPECT_FALSE(Managed(splash));
  ASSERT_TRUE(zttest::RunEventsUntil([&] { return !library.CallsOf(ZtClose).empty(); }));
  const std::vector<zttest::LibraryCall> asked = library.CallsOf(ZtClose);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].target, 77);
  ZtCommObject::ProcessObjectList(ZtMessage(ZtClose, 77, 0, ZtString(), 0));
  EXPECT_TRUE(Gone(splash));
}

// A click on the splash asks the library to end it (1101 to its id); the
// window goes with the library's answer, as at the end of its time.
TEST(ZtwxOrvAboutDialogTest, AClickOnTheSplashAsksTheLibraryToEndIt) {
  ZT_REQUIRE_GUI();
  zttest::ScriptedLibrary library;
  ASSERT_NE(library.Library(), nullptr);
  const PictureFolder folder(true);
  auto* splash = new ZtwxOrvSplash(nullptr, 77, wxPoint(300, 300), wxDefaultSize);
  splash->Show();
  ASSERT_TRUE(zttest::RunEventsUntil([&] { return Managed(splash); }));
  ASSERT_TRUE(ClickAt(splash, wxPoint(200, 120)));
  ASSERT_TRUE(zttest::RunEventsUntil([&] { return !library.CallsOf(ZtClose).empty(); }));
  // Off the screen at once.
  EXPECT_FALSE(splash->IsShown());
  const std::vector<zttest::LibraryCall> asked = library.CallsOf(ZtClose);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].target, 77);
  EXPECT_FALSE(wxPendingDelete.Member(splash));
  ZtCommObject::ProcessObjectList(ZtMessage(ZtClose, 77, 0, ZtString(), 0));
  EXPECT_TRUE(Gone(splash));
}

}  // namespace ztwxorvaboutdialog_test
