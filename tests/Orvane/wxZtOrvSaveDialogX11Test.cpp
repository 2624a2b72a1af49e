#include "wxZtOrvSaveDialog.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/radiobut.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MCLib/MCCalibrationRecord.h"
#include "Orvane/ZtOrvPageTestKit.h"
#include "ZtAppClasses/ZtCommObject.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtwxOrvGuideDlg.h"
#include "support/ZtGuiTestEnv.h"

namespace wxztorvsavedialog_test {

using zttest::M;
using Sent = std::vector<std::string>;

struct Fixture {
  explicit Fixture(bool created = true) {
    page = zttest::GuidePage<wxZtOrvSaveDialog>(guide, ZtwxOrvGuideDlg::kSavePage);
    guide.Deliver(MCUnsavedWork,
                  created ? MCCalibrationRecord::kCalibration | MCCalibrationRecord::kProfileToSave : 0);
  }
  Sent Calls() const { return zttest::SentBut7006(guide); }
  wxChoice* Adaptation() const { return dynamic_cast<wxChoice*>(page->FindWindow(10132)); }

  zttest::ScopedStringTables tables;
  zttest::TestGuide guide;
  wxZtOrvSaveDialog* page = nullptr;
};

TEST(wxZtOrvSaveDialogTest, TheNameShownGetsAnICCExtensionWithoutFolders) {
  ZT_REQUIRE_GUI();
  Fixture f;
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"Display 6500K", "Display 6500K.icc"},
      {"Display.txt", "Display.icc"},
      {"Display.icm", "Display.icm"},
      {"Display.icc", "Display.icc"},
      {"/home/user/icc/Office/Display.icc", "Display.icc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    f.guide.Deliver(MCProfileName, 0, c.text);
    EXPECT_EQ(zttest::Label(f.page, 10133), c.shown);
  }
}

TEST(wxZtOrvSaveDialogTest, WithoutACalibratedProfileTheNameSaysSoAndSaveIsDisabled) {
  ZT_REQUIRE_GUI();
  Fixture f(false);
  f.guide.Deliver(MCProfileName, 0, "Display.icc");
  // The name field holds no note that could be taken for a name, and is off.
  EXPECT_EQ(zttest::Label(f.page, 10133), "");
  EXPECT_FALSE(f.page->FindWindow(10133)->IsEnabled());
  // The status line says why there is nothing to save (after a restart too),
  // in words as true after a calibration that was saved and a profile
  // activated since as at the start: no claim that no calibration ran.
  const std::string status = zttest::Label(f.guide.window, 10172);
  EXPECT_EQ(status,
            "Nothing to save: the display has not changed since its profile was saved or activated. A new "
            "profile is made by calibrating the display.");
  f.page->Show(true);
  EXPECT_FALSE(f.page->FindWindow(10134)->IsEnabled());
  // After a restart a finetuning in force is something to save too.
  f.guide.Deliver(MCUnsavedWork, MCCalibrationRecord::kFinetuning | MCCalibrationRecord::kProfileToSave);
  f.page->Show(true);
  EXPECT_TRUE(f.page->FindWindow(10134)->IsEnabled());
  EXPECT_TRUE(f.page->FindWindow(10133)->IsEnabled());
  f.guide.Deliver(MCProfileName, 0, "Display.icc");
  EXPECT_EQ(zttest::Label(f.page, 10133), "Display.icc");
}

// A save that leaves nothing to save (a finetuning saved into its profile)
// turns Save off at once and empties the name field, while the status line
// keeps what the save said; a calibration's profile saved can be saved
// again under the name shown.
TEST(wxZtOrvSaveDialogTest, NothingLeftToSaveTurnsSaveOffAtOnce) {
  ZT_REQUIRE_GUI();
  Fixture f;
  f.guide.window->DoChangeSelection(ZtwxOrvGuideDlg::kSavePage, 0, 0, 0);
  f.guide.Deliver(MCProfileName, 0, "P3");
  ASSERT_TRUE(f.page->FindWindow(10134)->IsEnabled());
  f.guide.Deliver(MCUnsavedWork, MCCalibrationRecord::kProfileToSave);
  f.guide.Deliver(ZtInfoBox, 7, "ICC-Profile saved successfully!");
  EXPECT_TRUE(f.page->FindWindow(10134)->IsEnabled());
  EXPECT_EQ(zttest::Label(f.page, 10133), "P3.icc");
  f.guide.Deliver(MCUnsavedWork, 0);
  EXPECT_FALSE(f.page->FindWindow(10134)->IsEnabled());
  EXPECT_FALSE(f.page->FindWindow(10133)->IsEnabled());
  EXPECT_EQ(zttest::Label(f.page, 10133), "");
  EXPECT_EQ(zttest::Label(f.guide.window, 10172), "ICC-Profile saved successfully!");
}

// A finetuning saved into its profile leaves nothing to save: Save goes
// off, and the name field, off too, names the file saved, as after a
// calibration's save; the status line keeps what the save said.
TEST(wxZtOrvSaveDialogTest, AfterAFinetuningsSaveTheNameFieldNamesTheFileSaved) {
  ZT_REQUIRE_GUI();
  Fixture f;
  f.guide.Deliver(MCUnsavedWork, MCCalibrationRecord::kFinetuning | MCCalibrationRecord::kProfileToSave);
  f.guide.window->DoChangeSelection(ZtwxOrvGuideDlg::kSavePage, 0, 0, 0);
  f.guide.Deliver(MCProfileName, 0, "P1");
  f.guide.library.Push(MCUnsavedWork, 0, "", zttest::TestGuide::kId);
  f.guide.library.Push(ZtInfoBox, 7, "ICC-Profile saved successfully!", zttest::TestGuide::kId);
  f.guide.library.Push(MCSavedFullProfileName, 0, "/home/user/icc/P1.icc", zttest::TestGuide::kId);
  f.guide.library.Push(MCProfileName, 0, "P1", zttest::TestGuide::kId);
  f.guide.library.AnswerOn(MCSaveProfile);
  zttest::TestGuide::Fire(f.page, 10134);
  EXPECT_EQ(zttest::Label(f.page, 10133), "P1.icc");
  EXPECT_FALSE(f.page->FindWindow(10133)->IsEnabled());
  EXPECT_FALSE(f.page->FindWindow(10134)->IsEnabled());
  EXPECT_EQ(zttest::Label(f.guide.window, 10172), "ICC-Profile saved successfully!");
}

TEST(wxZtOrvSaveDialogTest, TheWhitePointSwitchesTheAdaptationAndTypeAndAdaptationFollowTheLibrary) {
  ZT_REQUIRE_GUI();
  Fixture f;
  EXPECT_EQ(f.Adaptation()->GetStringSelection(), "Bradford");  // before any message
  f.guide.Deliver(MCSettingsKelvin, 5000);
  EXPECT_FALSE(f.Adaptation()->IsEnabled());
  f.guide.Deliver(MCSettingsKelvin, 6500);
  EXPECT_TRUE(f.Adaptation()->IsEnabled());
  f.guide.Deliver(MCSetChromaticAdaptation, 4);
  EXPECT_EQ(f.Adaptation()->GetStringSelection(), "CAT02");
  for (int type : {2, 0, 1}) {
    f.guide.Deliver(MCSetProfileType, type);
    for (int radio = 0; radio < 3; ++radio) {
      EXPECT_EQ(dynamic_cast<wxRadioButton*>(f.page->FindWindow(10129 + radio))->GetValue(), radio == type);
    }
  }
}

TEST(wxZtOrvSaveDialogTest, TheUsersChoicesAndSaveAreSent) {
  ZT_REQUIRE_GUI();
  Fixture f;
  dynamic_cast<wxRadioButton*>(f.page->FindWindow(10130))->SetValue(true);
  zttest::TestGuide::Fire(f.page, 10130, wxEVT_RADIOBUTTON);
  f.Adaptation()->SetSelection(3);
  zttest::TestGuide::Fire(f.page, 10132, wxEVT_CHOICE);
  EXPECT_EQ(f.Calls(), (Sent{M(MCSetProfileType, 42, 1), M(MCSetChromaticAdaptation, 42, 3)}));
  f.guide.library.Clear();
  zttest::TypeInto(f.page, 10133, "Office.icc");
  zttest::TestGuide::Fire(f.page, 10134);
  const long vrtq = ('V' << 24) | ('r' << 16) | ('t' << 8) | 'q';
  EXPECT_EQ(f.Calls(), (Sent{M(MCProfileName, 42, 0, "Office.icc"),
                             M(MCSaveProfileCopyright, 42, 0, "Copyright Zeltra. All rights reserved."),
                             M(MCSaveProfileCreator, 42, vrtq), M(MCSaveProfile, 42, 0)}));
}

// Reads the guide's status line whenever the library sends it a message.
class StatusReader : public ZtCommObject {
 public:
  static constexpr long kId = 77;
  explicit StatusReader(wxWindow* guide) : ZtCommObject(kId, true), mGuide(guide) {}
  void DoMessage(const ZtMessage&) override { seen.push_back(zttest::Label(mGuide, 10172)); }
  std::vector<std::string> seen;

 private:
  wxWindow* mGuide;
};

// The status line says "Saving profile ..." while the save runs; a save in
// which the library named no file written (the user kept the existing
// file, or the library refused it) says the profile was not saved, also
// where the line still held an earlier save's success; a saved one keeps
// the library's announcement.
TEST(wxZtOrvSaveDialogTest, TheStatusLineSaysSavingWhileTheSaveRunsAndWhetherItSaved) {
  ZT_REQUIRE_GUI();
  enum class End { kKept, kSaved, kRefused };
  const struct {
    const char* what;
    const char* before;
    End end;
    const char* after;
  } cases[] = {
      {"the existing file kept", "Name the profile.", End::kKept, "The profile was not saved."},
      {"saved", "Name the profile.", End::kSaved, "ICC-Profile saved successfully!"},
      {"refused by the library", "Name the profile.", End::kRefused, "The profile was not saved."},
      {"refused after an earlier save", "ICC-Profile saved successfully!", End::kRefused,
       "The profile was not saved."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    f.guide.window->DoChangeSelection(ZtwxOrvGuideDlg::kSavePage, 0, 0, 0);
    StatusReader reader(f.guide.window);
    f.guide.Deliver(ZtInfoBox, 0, c.before);
    // A refused save answers with its error code and sends nothing.
    if (c.end == End::kRefused) {
      f.guide.library.FailOn(MCSaveProfile, 18);
    } else {
      f.guide.library.Push(ZtHeartbeat, 0, "", StatusReader::kId);
      if (c.end == End::kSaved) {
        f.guide.library.Push(ZtInfoBox, 7, "ICC-Profile saved successfully!", zttest::TestGuide::kId);
        f.guide.library.Push(MCSavedFullProfileName, 0, "/home/user/icc/Display.icc", zttest::TestGuide::kId);
      }
      f.guide.library.AnswerOn(MCSaveProfile);
    }
    zttest::TestGuide::Fire(f.page, 10134);
    const std::vector<std::string> during =
        c.end == End::kRefused ? std::vector<std::string>{} : std::vector<std::string>{"Saving profile ..."};
    EXPECT_EQ(reader.seen, during);
    EXPECT_EQ(zttest::Label(f.guide.window, 10172), c.after);
    f.guide.library.Clear();
  }
}

// Return in the name field saves the name typed, as the Save button does.
TEST(wxZtOrvSaveDialogTest, ReturnInTheNameFieldSaves) {
  ZT_REQUIRE_GUI();
  Fixture f;
  ASSERT_TRUE(zttest::ShowSettled(f.guide.window));
  f.guide.window->DoChangeSelection(ZtwxOrvGuideDlg::kSavePage, 0, 0, 0);
  wxWindow* name = f.page->FindWindow(10133);
  zttest::TypeInto(f.page, 10133, "Office");
  ASSERT_TRUE(zttest::ActivateForKeys(f.guide.window));
  name->SetFocus();
  ASSERT_TRUE(zttest::RunEventsUntil([&] { return zttest::FocusedWindow(f.guide.window) == name; }));
  f.guide.library.Clear();
  zttest::PressKey("Return");
  const std::string save = M(MCSaveProfile, 42, 0);
  EXPECT_TRUE(zttest::RunEventsUntil([&] {
    const Sent calls = f.Calls();
    return std::find(calls.begin(), calls.end(), save) != calls.end();
  }));
  const Sent calls = f.Calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), M(MCProfileName, 42, 0, "Office")), calls.end());
  EXPECT_EQ(std::count(calls.begin(), calls.end(), save), 1);
}

TEST(wxZtOrvSaveDialogTest, TheLibrarysAnswersDuringASaveArriveBeforeItReturns) {
  ZT_REQUIRE_GUI();
  Fixture f;
  f.guide.library.Push(MCUnsavedWork, MCCalibrationRecord::kProfileToSave, "", zttest::TestGuide::kId);
  f.guide.library.Push(MCProfileName, 0, "Saved Display.icc", zttest::TestGuide::kId);
  f.guide.library.AnswerOn(MCSaveProfile);
  zttest::TestGuide::Fire(f.page, 10134);
  EXPECT_EQ(f.guide.window->mUnsavedWork, MCCalibrationRecord::kProfileToSave);
  EXPECT_EQ(zttest::Label(f.page, 10133), "Saved Display.icc");
}

}  // namespace wxztorvsavedialog_test
