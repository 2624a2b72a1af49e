#include "wxZtOrvSetupRMDialog.h"

#include <gtest/gtest.h>
#include <wx/dnd.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "Orvane/ZtOrvTestGuide.h"
#include "ZtCore/ZtUTF8.h"
#include "ZtwxOrvGuideDlg.h"
#include "framework/ZtwxBook.h"
#include "framework/ZtwxToolkit.h"
#include "support/ZtGuiTestEnv.h"
#include "support/ZtTestKit.h"

namespace wxztorvsetuprmdialog_test {

using zttest::M;
using Sent = std::vector<std::string>;

// icc-profiles-free's sRGB profile, a reference the user may choose.
constexpr const char* kSRGB = "/usr/share/color/icc/sRGB.icc";

// Answers the toolkit's file dialog the page opens, through the dialog
// itself rather than keys typed into it: keys depend on the window manager
// giving the dialog the focus in time and on the dialog's folder loading and
// name completion, which run in the background and lag on a loaded machine.
// With a path, the dialog is pointed at it and accepts it once it has chosen
// it; without one, the dialog is cancelled once shown. A dialog still open
// after the deadline is cancelled, so that a failed answer fails the test
// instead of blocking it. The toolkit's file dialog is in no window list of
// the library's: the modal-dialog hook sees it open.
class FileDialogAnswer : public wxModalDialogHook {
 public:
  explicit FileDialogAnswer(std::string path) : mPath(std::move(path)) {
    Register();
    mPoll.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Answer(); });
  }
  ~FileDialogAnswer() override { Unregister(); }
  FileDialogAnswer(const FileDialogAnswer&) = delete;
  FileDialogAnswer& operator=(const FileDialogAnswer&) = delete;

  // Whether the dialog was answered as asked before the deadline.
  bool Answered() const { return mAnswered; }

 protected:
  int Enter(wxDialog* dialog) override {
    auto* files = dynamic_cast<wxFileDialog*>(dialog);
    if (!files) return wxID_NONE;
    mOpen = files;
    if (!mPath.empty()) files->SetPath(mPath);
    mDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(zttest::kGuiDeadlineMs);
    mPoll.Start(50);
    return wxID_NONE;
  }
  void Exit(wxDialog* dialog) override {
    if (dialog != mOpen) return;
    mOpen = nullptr;
    mPoll.Stop();
  }

 private:
  void Answer() {
    if (!mOpen) return;
    if (std::chrono::steady_clock::now() > mDeadline) {
      mPoll.Stop();
      mOpen->EndModal(wxID_CANCEL);
      return;
    }
    if (!mOpen->IsShownOnScreen()) return;
    if (mPath.empty()) {
      mPoll.Stop();
      mAnswered = true;
      ZtwxToolkit::RespondToDialog(mOpen, false);
    } else if (ZtwxToolkit::ChosenFile(mOpen) == mPath) {
      mPoll.Stop();
      mAnswered = true;
      ZtwxToolkit::RespondToDialog(mOpen, true);
    }
  }

  const std::string mPath;
  wxDialog* mOpen = nullptr;
  wxTimer mPoll;
  std::chrono::steady_clock::time_point mDeadline;
  bool mAnswered = false;
};

struct RemoteMode {
  RemoteMode() {
    page =
        dynamic_cast<wxZtOrvSetupRMDialog*>(guide.window->Book()->GetPage(ZtwxOrvGuideDlg::kRemoteModePage));
  }
  std::string Shown() const { return page->FindWindow(10089)->GetLabel().ToStdString(); }
  std::string ShownUTF8() const { return page->FindWindow(10089)->GetLabel().utf8_string(); }
  // A copy of sRGB.icc in a folder deep enough for a path of more than 50
  // characters.
  std::string DeepProfile() const {
    const std::string folder =
        guide.library.Layout().Path("profiles/of/the/office/displays/calibrated/today");
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(kSRGB, folder + "/Office Left.icc");
    return folder + "/Office Left.icc";
  }

  zttest::TestGuide guide;
  wxZtOrvSetupRMDialog* page = nullptr;
};

TEST(wxZtOrvSetupRMDialogTest, ShowingPressesReferenceModeAndSendsNothing) {
  ZT_REQUIRE_GUI();
  RemoteMode rm;
  ASSERT_NE(rm.page, nullptr);
  rm.guide.window->DoChangeSelection(ZtwxOrvGuideDlg::kRemoteModePage, 0, 0, 0);
  for (int id : {10066, 10067, 10068, 10069}) {
    auto* toggle = dynamic_cast<wxToggleButton*>(rm.page->FindWindow(id));
    EXPECT_EQ(toggle->GetValue(), id == 10069) << id;
    EXPECT_EQ(toggle->IsEnabled(), id != 10069) << id;
  }
  EXPECT_EQ(dynamic_cast<wxTextCtrl*>(rm.guide.window->FindWindow(10172))->GetValue(),
            "Reference Mode Setup");
  // Only the instrument's laser and sensor, as for every page.
  EXPECT_EQ(rm.guide.Sent(), (Sent{M(ZtMDDeviceCommand, 0, 0, "SetLaser\n0"),
                                   M(ZtMDDeviceCommand, 0, 0, "SetSensorActive\n0")}));
}

TEST(wxZtOrvSetupRMDialogTest, TheLibrarysReferenceIsShownShortenedToFiftyCharacters) {
  ZT_REQUIRE_GUI();
  RemoteMode rm;
  const std::string fifty = "/home/user/profiles/" + std::string(26, 'd') + ".icc";
  ASSERT_EQ(fifty.size(), 50u);
  const std::string longPath = "/home/user/Documents/Calibration/Profiles/Displays/Studio/Office Left.icc";
  const struct {
    std::string path;
    bool unchanged;
  } cases[] = {
      {"/usr/share/color/icc/sRGB.icc", true}, {fifty, true}, {fifty + "x", false}, {longPath, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    rm.guide.Deliver(MCSettingsSetRefProfile, 1, c.path.c_str());
    const std::string shown = rm.Shown();
    if (c.unchanged) {
      EXPECT_EQ(shown, c.path);
      continue;
    }
    EXPECT_LE(shown.size(), 50u);
    EXPECT_NE(shown.find("..."), std::string::npos);
    EXPECT_EQ(shown.substr(0, 6), "/home/");
    const std::string file = c.path.substr(c.path.rfind('/'));
    EXPECT_EQ(shown.substr(shown.size() - file.size()), file);
  }
  // A name in another script is shortened by characters, never inside one:
  // what the label shows is text, its file name's end whole.
  const std::string arabic =
      "/home/user/Documents/\u0634\u0627\u0634\u0629 \u0627\u0644\u0645\u0643\u062a\u0628 "
      "\u0627\u0644\u0631\u0626\u064a\u0633\u064a\u0629 (calibrated Dec 2026).icc";
  rm.guide.Deliver(MCSettingsSetRefProfile, 1, arabic.c_str());
  const std::string shownArabic = rm.ShownUTF8();
  EXPECT_EQ(ZtUTF8::FirstMalformed(shownArabic.data(), static_cast<long>(shownArabic.size())), -1)
      << shownArabic;
  EXPECT_LE(ZtUTF8::CharacterCount(shownArabic.data(), static_cast<long>(shownArabic.size())), 50);
  EXPECT_EQ(shownArabic.substr(shownArabic.size() - std::min<size_t>(shownArabic.size(), 9)), "2026).icc");
  rm.guide.Deliver(MCSettingsSetRefProfile, 1, longPath.c_str());
  EXPECT_EQ(rm.Shown(), "/home/user/Documents/.../Studio/Office Left.icc");
  // Any other data leaves the label as it is.
  for (long data : {0L, 2L, -1L}) {
    rm.guide.Deliver(MCSettingsSetRefProfile, data, "/other/Reference.icc");
    EXPECT_EQ(rm.Shown(), "/home/user/Documents/.../Studio/Office Left.icc") << data;
  }
  EXPECT_TRUE(rm.guide.Sent().empty());
}

TEST(wxZtOrvSetupRMDialogTest, AProfileChosenInTheFileDialogIsSentToUseThenToKeep) {
  ZT_REQUIRE_GUI();
  if (!std::filesystem::exists(kSRGB)) ZT_SKIP_WITHOUT_TOOL() << "icc-profiles-free is not installed";
  RemoteMode rm;
  const std::string profile = rm.DeepProfile();
  FileDialogAnswer answer(profile);
  zttest::TestGuide::Fire(rm.guide.window, 10090);
  EXPECT_TRUE(answer.Answered());
  EXPECT_EQ(rm.guide.Sent(),
            (Sent{M(MCSettingsSetRefProfile, 42, 1, profile), M(MCSettingsSetRefProfile, 42, -1, profile)}));
  EXPECT_LE(rm.Shown().size(), 50u);
  EXPECT_NE(rm.Shown().find("..."), std::string::npos);
  EXPECT_TRUE(rm.Shown().size() >= 16 && rm.Shown().substr(rm.Shown().size() - 16) == "/Office Left.icc")
      << rm.Shown();

  // Cancelled: nothing sent, the label kept.
  const std::string before = rm.Shown();
  rm.guide.library.Clear();
  FileDialogAnswer cancel("");
  zttest::TestGuide::Fire(rm.guide.window, 10090);
  EXPECT_TRUE(cancel.Answered());
  EXPECT_TRUE(rm.guide.Sent().empty());
  EXPECT_EQ(rm.Shown(), before);
}

// A file the library refuses (it answers with the error it has shown) is
// neither shown as the reference nor sent again to be kept.
TEST(wxZtOrvSetupRMDialogTest, AFileTheLibraryRefusesIsNeitherShownNorKept) {
  ZT_REQUIRE_GUI();
  RemoteMode rm;
  const std::string empty = rm.guide.library.Layout().WriteFile("empty.icc", "");
  rm.guide.Deliver(MCSettingsSetRefProfile, 1, "/before.icc");
  rm.guide.library.Clear();
  rm.guide.library.FailOn(MCSettingsSetRefProfile, 19);
  FileDialogAnswer answer(empty);
  zttest::TestGuide::Fire(rm.guide.window, 10090);
  EXPECT_TRUE(answer.Answered());
  EXPECT_EQ(rm.guide.Sent(), (Sent{M(MCSettingsSetRefProfile, 42, 1, empty)}));
  EXPECT_EQ(rm.Shown(), "/before.icc");
}

TEST(wxZtOrvSetupRMDialogTest, EveryDroppedFileIsSentWhateverItIs) {
  ZT_REQUIRE_GUI();
  RemoteMode rm;
  auto* target = dynamic_cast<wxFileDropTarget*>(rm.page->GetDropTarget());
  ASSERT_NE(target, nullptr);
  const std::string folder = rm.guide.library.Layout().Root();
  zttest::WriteFile(folder + "/notes.txt", "not a profile");
  wxArrayString files;
  for (const std::string& f : {std::string(kSRGB), folder + "/notes.txt", folder + "/missing.icm"})
    files.Add(f);
  rm.guide.Deliver(MCSettingsSetRefProfile, 1, "/before.icc");
  EXPECT_TRUE(target->OnDropFiles(10, 10, files));
  EXPECT_EQ(rm.guide.Sent(), (Sent{M(MCSettingsSetRefProfile, 42, 1, kSRGB),
                                   M(MCSettingsSetRefProfile, 42, 1, folder + "/notes.txt"),
                                   M(MCSettingsSetRefProfile, 42, 1, folder + "/missing.icm")}));
  // The label waits for the library's answer.
  EXPECT_EQ(rm.Shown(), "/before.icc");
}

}  // namespace wxztorvsetuprmdialog_test
