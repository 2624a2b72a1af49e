/*
 * Tests how the start page settles on a measurement method and a correction from three sources:
 * the user's clicks, the library's messages and the display's stored settings. Start installs
 * string tables, builds the guide on them and clears the messages recorded so far. Click, Tick and
 * PickCorrection act as the user; Deliver hands the page one library message, while Push queues
 * messages that Run, or a call named by AnswerOn, plays back. Checks then read the controls, the
 * window's shared fields such as mCalibrationModeMask and mStartMode, and the sent messages. The
 * last test uses the device record alone.
 */
#include "wxZtOrvStartDialog.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>

#include <string>
#include <vector>

#include "Orvane/ZtOrvPageTestKit.h"
#include "Orvane/ZtOrvTestGuide.h"
#include "ZtwxOrvGuideDlg.h"
#include "framework/ZtwxBook.h"
#include "framework/ZtwxItem.h"
#include "support/ZtGuiTestEnv.h"

namespace wxztorvstartdialog_test {

using zttest::M;
using Sent = std::vector<std::string>;

// Three corrections and one pattern more than corrections.
const std::string kCorrectionTables =
    zttest::TableEntry("Wide Gamut Optimizations", "Alpha LED,Beta CCFL,Gamma QD") +
    zttest::TableEntry("Wide Gamut EDID Name Mask", "*alpha*,*beta*,*GAMMA?PRO*,*delta*");

// The guide over string tables with the corrections, on its start page.
struct Start {
  Start() : tables(kCorrectionTables) {
    // The start page is the book's page 0; the cast would give null for a page of another type.
    page = dynamic_cast<wxZtOrvStartDialog*>(guide.window->Book()->GetPage(0));
    // Drops whatever was sent while the window was being built, so tests see only their own
    // messages.
    guide.library.Clear();
  }
  wxWindow* Find(int id) const { return guide.window->FindWindow(id); }
  bool Shown(int id) const { return Find(id)->IsShown(); }
  bool Enabled(int id) const { return Find(id)->IsEnabled(); }
  bool Selected(int id) const { return dynamic_cast<wxRadioButton*>(Find(id))->GetValue(); }
  wxChoice* Corrections() const { return dynamic_cast<wxChoice*>(Find(10108)); }
  bool Ticked() const { return dynamic_cast<wxCheckBox*>(Find(10107))->GetValue(); }
  std::vector<wxString> Items() const {
    std::vector<wxString> items;
    for (const wxString& s : Corrections()->GetStrings()) items.push_back(s);
    return items;
  }
  // The user clicks a method, ticks the correction or picks one.
  void Click(int radio) {
    // Selecting one button clears the others of its group but emits no event, so the page learns
    // of the click from Fire.
    dynamic_cast<wxRadioButton*>(Find(radio))->SetValue(true);
    zttest::TestGuide::Fire(guide.window, radio, wxEVT_RADIOBUTTON);
  }
  void Tick(bool on) {
    dynamic_cast<wxCheckBox*>(Find(10107))->SetValue(on);
    zttest::TestGuide::Fire(guide.window, 10107, wxEVT_CHECKBOX);
  }
  void PickCorrection(int index) {
    Corrections()->SetSelection(index);
    zttest::TestGuide::Fire(guide.window, 10108, wxEVT_CHOICE);
  }
  // The selected method radio button (0: none).
  int SelectedMethod() const {
    // Relies on the six method buttons having consecutive ids, 10099 to 10104.
    for (int id = 10099; id <= 10104; ++id)
      if (Selected(id)) return id;
    return 0;
  }
  // The messages expected for a correction, in sending order: the selection by name with index -1,
  // then the on/off flag, then the name. Settings travel as key, tab and value in one string, so
  // the flag is text, "1" or "0".
  Sent Params(const std::string& name, const char* enabled) const {
    return {M(ZtMDSelectCorrection, 42, -1, name),
            M(MCSettingsParam, 42, 0, std::string("OrvOptimizationEnabled\t") + enabled),
            M(MCSettingsParam, 42, 0, "OrvOptimization\t" + name)};
  }

  // Declared before guide on purpose: members are built in this order and destroyed in reverse, so
  // the tables are in place before the window is created and outlast it.
  zttest::ScopedStringTables tables;
  zttest::TestGuide guide;
  wxZtOrvStartDialog* page = nullptr;
};

// What one method button must produce. The code alone doesn't identify a method: 10101, 10102 and
// 10103 all send 2 and differ in mask (109, 45, 1581) and stored name. A new method therefore
// needs its own mask and name here even if it shares a code.
struct MethodCase {
  int radio;
  long code;
  int mask;
  bool settings, brightness, gamma, whitePoint, finetuning;
  const char* label;
  const char* stored;  // the method's name in the display's stored settings
};

TEST(wxZtOrvStartDialogTest, AMethodSetsTheModesAndTheNavigationEntries) {
  ZT_REQUIRE_GUI();
  const MethodCase cases[] = {
      {10099, 4, 2045, true, false, false, false, false, "Calibration", "USBHardware"},
      {10100, 10, 110, true, false, false, false, false, "Calibration", "DDCHardware"},
      {10101, 2, 109, true, false, false, true, true, "Calibration", "Factory"},
      {10102, 2, 45, true, false, true, true, true, "Calibration", "SoftwareTFT"},
      {10103, 2, 1581, true, true, false, true, true, "Calibration", "SoftwareCRT"},
      {10104, 0, 16, false, false, false, false, false, "Profiling", "Profiling"},
  };
  // One page goes through all the rows, so each click must also undo the previous method. Entry
  // 10144, for example, appears for 10103 and has to be gone again after 10104.
  Start s;
  for (const MethodCase& c : cases) {
    SCOPED_TRACE(c.radio);
    s.guide.library.Clear();
    s.Click(c.radio);
    // Stored first, so that the library's answer to the method gives it back.
    EXPECT_EQ(s.guide.Sent(), (Sent{M(MCSettingsParam, 42, 0, std::string("OrvMethod\t") + c.stored),
                                    M(MCSettingsSetCalibrationMode, 42, c.code)}));
    EXPECT_EQ(s.guide.window->mCalibrationModeMask, c.mask);
    EXPECT_EQ(s.guide.window->mStartMode, c.radio);
    EXPECT_TRUE(s.page->MethodChosen());
    // The first six entries depend on the method, the next six are on for each method, and the
    // last two stay hidden and disabled.
    const std::pair<int, bool> entries[] = {{10142, c.settings}, {10143, c.settings},   {10144, c.brightness},
                                            {10146, c.gamma},    {10148, c.whitePoint}, {10153, c.finetuning},
                                            {10140, true},       {10151, true},         {10154, true},
                                            {10158, true},       {10159, true},         {10170, true},
                                            {10164, false},      {10163, false}};
    for (const auto& [id, on] : entries) {
      EXPECT_EQ(s.Shown(id), on) << id;
      EXPECT_EQ(s.Enabled(id), on) << id;
    }
    // Entry 10151 is relabelled, not replaced: "Profiling" for 10104 and "Calibration" for the
    // other methods.
    EXPECT_EQ(ZtwxItem(s.guide.window, 10151).GetText(), c.label);
  }
}

// One proposal from the library and the state it must leave. With selected at 0 the proposal must
// change no button, so the selection found beforehand is the expected result.
struct ProposalCase {
  int boardType;  // by message 1112
  int before;     // the method selected before (0: the toolkit's default)
  long proposal;
  int selected;  // afterwards (0: none)
  int board;     // board type afterwards
};

TEST(wxZtOrvStartDialogTest, TheLibraryProposesTheMethod) {
  ZT_REQUIRE_GUI();
  // Proposal 2 selects 10101, yet leaves 10102 or 10103 alone when one of them is already
  // selected, since they share that code. Proposal 4 depends on the board type: 6 gives 10100, 3
  // gives 10099, and 0 changes nothing. Proposal 3 selects 10099 and also sets the board type to
  // 100.
  const ProposalCase cases[] = {
      {0, 0, 0, 10104, 0},   {0, 0, 2, 10101, 0},  {0, 10103, 2, 10103, 0}, {0, 10102, 2, 10102, 0},
      {0, 0, 3, 10099, 100}, {0, 0, 4, 0, 0},      {6, 0, 4, 10100, 6},     {3, 0, 4, 10099, 3},
      {0, 0, 10, 10100, 0},  {0, 0, 13, 10100, 0}, {0, 0, 7, 0, 0},         {0, 0, -3, 0, 0},
  };
  for (const ProposalCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.proposal) + " board " + std::to_string(c.boardType));
    Start s;
    // The board type must arrive before the proposal, because proposal 4 is resolved with it.
    s.guide.Deliver(ZtNamedDeviceCommand, c.boardType, "VonrikBoardType");
    // Set without firing an event, so the page sees a selected button but no click by the user.
    if (c.before != 0) dynamic_cast<wxRadioButton*>(s.Find(c.before))->SetValue(true);
    const int initial = s.SelectedMethod();  // the group's first button unless set
    s.guide.Deliver(MCSettingsSetCalibrationMode, c.proposal);
    // A proposal that selects nothing is compared with the initial selection, not with 0, because
    // the toolkit may preselect a button of the group.
    EXPECT_EQ(s.SelectedMethod(), c.selected != 0 ? c.selected : initial);
    EXPECT_EQ(s.page->BoardType(), c.board);
    if (c.selected != 0) {
      EXPECT_EQ(s.guide.window->mStartMode, c.selected);
      // The simulation board's entry.
      EXPECT_EQ(s.Shown(10164), c.board == 100);
    }
    EXPECT_TRUE(s.guide.Sent().empty());
  }
}

TEST(wxZtOrvStartDialogTest, TheUsersChoiceHoldsAgainstProposals) {
  ZT_REQUIRE_GUI();
  Start s;
  s.Click(10102);
  // Proposal 0 would select 10104 and set mask 16 on a page without a user's choice; here 10102
  // and its mask 45 must remain.
  s.guide.Deliver(MCSettingsSetCalibrationMode, 0);
  EXPECT_EQ(s.SelectedMethod(), 10102);
  EXPECT_EQ(s.guide.window->mCalibrationModeMask, 45);
}

// "Update" asks the library again; what the library answers inside that
// call (the methods' availability, then its proposal) decides, but the
// user's method stays while the display allows it.
TEST(wxZtOrvStartDialogTest, UpdateKeepsTheUsersMethodWhileTheDisplayAllowsIt) {
  ZT_REQUIRE_GUI();
  // In the first row the user chose 10104 and the library proposes 2, which alone would select
  // 10101. The page keeps 10104 and sends its code 0 back. In the third row flag "0" withdraws
  // 10102, so proposal 0 selects 10104, nothing is sent back and the method no longer counts as
  // the user's.
  const struct {
    int chosen;            // clicked before (0: none)
    const char* software;  // availability of the software methods in the answer
    long proposal;         // the library's first available mode
    int selected;          // afterwards
    bool held;             // the method is the user's afterwards
    Sent after;            // sent after the update's two requests
  } cases[] = {
      {10104, "1", 2, 10104, true, {M(MCSettingsSetCalibrationMode, 42, 0)}},
      {10103, "1", 2, 10103, true, {M(MCSettingsSetCalibrationMode, 42, 2)}},
      {10102, "0", 0, 10104, false, {}},  // no longer allowed: the proposal
      {0, "1", 2, 10101, false, {}},      // never chosen: the proposal
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    Start s;
    if (c.chosen != 0) s.Click(c.chosen);
    s.guide.library.Clear();
    // Availability is queued ahead of the proposal: the page has to know whether the user's method
    // is still allowed when the proposal arrives.
    s.guide.library.Push(MCSettingsCalibrationModeEnable, 2, c.software, 42);
    s.guide.library.Push(MCSettingsSetCalibrationMode, c.proposal, "", 42);
    // Ties the queued answers to this request, so they reach the page while its own call is still
    // running, before it sends the second request's follow-up.
    s.guide.library.AnswerOn(MCUpdateCalibrationModes);
    zttest::TestGuide::Fire(s.guide.window, 10105);
    // Two requests go out whatever was chosen; only the messages after them differ by row.
    Sent expected{M(MCUpdateCalibrationModes, 0, 7), M(MCSettingsSetCalibrationMode, 0, -3)};
    expected.insert(expected.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(s.guide.Sent(), expected);
    EXPECT_EQ(s.SelectedMethod(), c.selected);
    EXPECT_EQ(s.page->MethodChosen(), c.held);
    EXPECT_EQ(s.guide.window->mStartMode, c.selected);
    // The line says what was done.
    EXPECT_EQ(zttest::Label(s.guide.window, 10172)
                  .rfind("The measurement methods and instruments were looked for "
                         "again",
                         0),
              0u)
        << zttest::Label(s.guide.window, 10172);
  }
}

// The method chosen at an earlier start comes back with the display's
// stored settings: chosen again (and sent to the library, which starts in
// its first available mode) once the display allows it; a method the user
// chose since, or an unknown name, is left alone.
TEST(wxZtOrvStartDialogTest, TheStoredMethodIsChosenAgainOnceAllowed) {
  ZT_REQUIRE_GUI();
  Start s;
  // Flag "0" for code 0 disables the profiling method 10104, so the stored name below can't be
  // applied yet.
  s.guide.Deliver(MCSettingsCalibrationModeEnable, 0, "0");
  // Gives the page a selection by proposal, 10101, which doesn't count as chosen and so may still
  // be replaced by the stored method.
  s.guide.Deliver(MCSettingsSetCalibrationMode, 2);
  s.guide.Deliver(MCSettingsParam, 0, "OrvMethod\tProfiling");  // not allowed yet
  EXPECT_EQ(s.SelectedMethod(), 10101);
  EXPECT_FALSE(s.page->MethodChosen());
  s.guide.Deliver(MCSettingsCalibrationModeEnable, 0, "1");
  // The same stored setting as before, now with the method allowed. It is queued and played by
  // Run, which adds its own ZtTestScriptRun entry at the head of the record.
  s.guide.library.Push(MCSettingsParam, 0, "OrvMethod\tProfiling", 42);
  s.guide.library.Run();
  // Only the mode is sent. A click would also send the OrvMethod setting first, but here the name
  // has just come from the stored settings.
  EXPECT_EQ(s.guide.Sent(), (Sent{M(ZtTestScriptRun, 0, 0), M(MCSettingsSetCalibrationMode, 42, 0)}));
  EXPECT_EQ(s.SelectedMethod(), 10104);
  EXPECT_TRUE(s.page->MethodChosen());
  EXPECT_EQ(s.guide.window->mCalibrationModeMask, 16);
  EXPECT_EQ(ZtwxItem(s.guide.window, 10151).GetText(), "Profiling");
  s.guide.library.Clear();
  s.guide.Deliver(MCSettingsSetCalibrationMode, 2);  // a proposal: ignored
  // A second stored name comes too late: 10104 already counts as chosen, so "SoftwareCRT" must not
  // replace it.
  s.guide.Deliver(MCSettingsParam, 0, "OrvMethod\tSoftwareCRT");
  EXPECT_EQ(s.SelectedMethod(), 10104);

  Start fresh;
  // Two values that lead to no method: a name that isn't known, and the key without a tab or
  // value. Neither may choose a method or send anything.
  fresh.guide.library.Push(MCSettingsParam, 0, "OrvMethod\tNoSuchMethod", 42);
  fresh.guide.library.Push(MCSettingsParam, 0, "OrvMethod", 42);
  fresh.guide.library.Run();
  EXPECT_FALSE(fresh.page->MethodChosen());
  EXPECT_EQ(fresh.guide.Sent(), (Sent{M(ZtTestScriptRun, 0, 0)}));
}

TEST(wxZtOrvStartDialogTest, AvailabilityFollowsTheBoardType) {
  ZT_REQUIRE_GUI();
  const struct {
    const char* boardName;
    int boardType;
    long method;
    const char* flag;
    std::vector<int> on;   // enabled afterwards
    std::vector<int> off;  // disabled afterwards
  } cases[] = {
      {"VonrikBoardType", 6, 4, "1", {10100}, {10099}},
      {"VonrikBoardType", 3, 4, "1", {10099}, {10100}},
      {"VonrikBoardType", 0, 4, "1", {}, {10099, 10100}},
      {"OtherBoardType", 3, 4, "1", {}, {10099, 10100}},  // another name: no board type
      {"VonrikBoardType", 0, 10, "1", {10100}, {10099}},
      {"VonrikBoardType", 0, 13, "0", {}, {10099, 10100}},
      {"VonrikBoardType", 0, 3, "1", {10099}, {10100}},
      {"VonrikBoardType", 0, 3, "0", {}, {10099, 10100}},
      {"VonrikBoardType", 0, 2, "0", {10104}, {10101, 10102, 10103}},
      {"VonrikBoardType", 0, 0, "0", {10101, 10102, 10103}, {10104}},
      {"VonrikBoardType", 6, 7, "0", {10100, 10104}, {}},  // other data: nothing changes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.method) + " " + c.flag + " board " + std::to_string(c.boardType));
    Start s;
    // The board type goes first, since the availability message for code 4 is read against it.
    s.guide.Deliver(ZtNamedDeviceCommand, c.boardType, c.boardName);
    s.guide.Deliver(MCSettingsCalibrationModeEnable, c.method, c.flag);
    for (int id : c.on) EXPECT_TRUE(s.Enabled(id)) << id;
    for (int id : c.off) EXPECT_FALSE(s.Enabled(id)) << id;
  }
}

TEST(wxZtOrvStartDialogTest, TheTorviksOwnCorrectionsLeaveOutSeparatorsIdentityAndDisplays) {
  ZT_REQUIRE_GUI();
  Start s;
  s.guide.Deliver(ZtMDSelectDevice, 0, "TORVIK");
  const std::pair<long, const char*> entries[] = {
      {-1, ""},           {0, "---"},           {1, "Factory"}, {2, "NEC P221W"}, {3, "__IDENTITY__"},
      {4, "EIZO CG243W"}, {5, "No correction"}, {6, ""},        {-2, "Other"},
  };
  for (const auto& [index, name] : entries) s.guide.Deliver(ZtMDCorrectionEntry, index, name);
  // Of the nine entries, only those at 1 and 5 survive. They close up to items 0 and 1, so a
  // position in the list isn't the library's index. The text may differ too: the list shows
  // "Device not connected!" where the record keeps "No correction".
  EXPECT_EQ(s.Items(), (std::vector<wxString>{"Factory", "Device not connected!"}));
  EXPECT_TRUE(s.Ticked());
  EXPECT_FALSE(s.Enabled(10107));
  EXPECT_TRUE(s.Enabled(10108));
  ASSERT_EQ(s.page->Device().corrections.GetCount(), 2);
  EXPECT_EQ(s.page->Device().corrections[1], "No correction");
  // A new list starts with -1.
  s.guide.Deliver(ZtMDCorrectionEntry, -1, "Native");
  EXPECT_TRUE(s.Items().empty());
  EXPECT_EQ(s.page->Device().corrections.GetCount(), 0);
  // The internal correction by its index; the text of the record's entry.
  s.guide.Deliver(ZtMDCorrectionEntry, 0, "Factory");
  s.guide.Deliver(ZtMDCorrectionEntry, 1, "Studio");
  s.guide.library.Clear();
  // Item 1 is looked up in the device's record, which holds "Studio" there, and that name is what
  // gets sent.
  s.PickCorrection(1);
  EXPECT_EQ(s.guide.Sent(), s.Params("Studio", "1"));
  EXPECT_EQ(s.page->Device().selectedCorrection, 1);
}

TEST(wxZtOrvStartDialogTest, ADeviceWithoutItsOwnCorrectionsTakesTheTablesList) {
  ZT_REQUIRE_GUI();
  Start s;
  EXPECT_EQ(s.Items(), (std::vector<wxString>{"Alpha LED", "Beta CCFL", "Gamma QD"}));
  s.guide.Deliver(ZtMDSelectDevice, 0, "Virtual Device");
  // This device has no corrections of its own, so the entry's name is not used and the table's
  // three names stay.
  s.guide.Deliver(ZtMDCorrectionEntry, 0, "Whatever the library has");
  EXPECT_EQ(s.Items(), (std::vector<wxString>{"Alpha LED", "Beta CCFL", "Gamma QD"}));
  EXPECT_TRUE(s.Enabled(10107));
  // Without the choice, a correction entry does nothing.
  s.Corrections()->Destroy();
  s.guide.Deliver(ZtMDCorrectionEntry, 1, "Later");
  EXPECT_EQ(s.guide.window->FindWindow(10108), nullptr);
}

TEST(wxZtOrvStartDialogTest, TheDisplayNameSelectsItsCorrectionByPattern) {
  ZT_REQUIRE_GUI();
  const struct {
    const char* display;
    bool enabled;
    int selected;  // -1: as before
  } cases[] = {
      {"Vendor Gamma-Pro 27", true, 2},  // the third pattern, in lower case
      {"BETA view", true, 1},
      {"Plain Office", false, -1},
      {"Delta One", true, -1},  // a pattern without its correction: no selection
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.display);
    Start s;
    s.guide.Deliver(ZtMDSelectDevice, 0, "Virtual Device");
    // Remembered because two rows must leave the selection as it was, whatever the toolkit set at
    // first.
    const int before = s.Corrections()->GetSelection();
    s.guide.Deliver(MCInfoMonitorDetails, 1, c.display);
    EXPECT_EQ(s.Enabled(10108), c.enabled);
    EXPECT_EQ(s.Ticked(), c.enabled);
    EXPECT_EQ(s.Corrections()->GetSelection(), c.selected >= 0 ? c.selected : before);
    EXPECT_EQ(s.guide.window->mDisplayName, c.display);
    EXPECT_NE(s.guide.window->GetTitle().Find(c.display), wxNOT_FOUND);
  }
  Start s;
  // The data tells what the text is: 1 the display's name, 3 its serial number. Text sent with 2
  // must not reach the title.
  s.guide.Deliver(MCInfoMonitorDetails, 3, "SN-42");
  s.guide.Deliver(MCInfoMonitorDetails, 2, "ignored");
  EXPECT_EQ(s.guide.window->mDisplaySerial, "SN-42");
  EXPECT_NE(s.guide.window->GetTitle().Find("<SN-42>"), wxNOT_FOUND);
  EXPECT_EQ(s.guide.window->GetTitle().Find("ignored"), wxNOT_FOUND);
}

TEST(wxZtOrvStartDialogTest, TheChosenCorrectionGoesToTheLibrary) {
  ZT_REQUIRE_GUI();
  Start s;
  s.guide.Deliver(ZtMDSelectDevice, 0, "Virtual Device");
  s.guide.Deliver(ZtMDCorrectionEntry, 0, "");
  s.Tick(false);
  s.guide.library.Clear();
  // With the box unticked the picked item doesn't matter: "No Correction" is sent with flag "0"
  // instead of "Beta CCFL".
  s.PickCorrection(1);
  EXPECT_EQ(s.guide.Sent(), s.Params("No Correction", "0"));
  s.guide.library.Clear();
  // Ticking sends the item selected earlier, number 1, at once; no new pick is needed.
  s.Tick(true);
  EXPECT_EQ(s.guide.Sent(), s.Params("Beta CCFL", "1"));
  EXPECT_TRUE(s.Enabled(10108));
  // The library names one: found from item 1 on, selected, sent back.
  s.guide.library.Clear();
  s.guide.Deliver(ZtMDSelectCorrection, 0, "Gamma QD");
  EXPECT_EQ(s.Corrections()->GetSelection(), 2);
  // "Alpha LED" is item 0, which the search skips, so the selection stays at 2 and "Gamma QD" is
  // what the page sends.
  s.guide.library.Push(ZtMDSelectCorrection, 0, "Alpha LED", 42);
  s.guide.library.Run();
  Sent expected{M(ZtTestScriptRun, 0, 0)};
  for (const std::string& m : s.Params("Gamma QD", "1")) expected.push_back(m);
  EXPECT_EQ(s.guide.Sent(), expected);  // item 0 is not compared: the selection stays
}

TEST(wxZtOrvStartDialogTest, StoredSettingsTickAndRewriteTheCorrection) {
  ZT_REQUIRE_GUI();
  Start s;
  // A new device's corrections come from the table once the library lists its own.
  s.guide.Deliver(ZtMDSelectDevice, 0, "Virtual Device");
  s.guide.Deliver(ZtMDCorrectionEntry, 0, "");
  s.guide.Deliver(MCSettingsParam, 0, "OrvOptimizationEnabled\t1");
  EXPECT_TRUE(s.Ticked());
  EXPECT_TRUE(s.Enabled(10108));
  s.guide.Deliver(MCSettingsParam, 0, "OrvOptimizationEnabled\t0");
  EXPECT_FALSE(s.Ticked());
  EXPECT_FALSE(s.Enabled(10108));
  // This key is the beginning of OrvOptimizationEnabled, so the two must be told apart by the
  // whole key. The name alone neither ticks the box nor changes the list.
  s.guide.Deliver(MCSettingsParam, 0, "OrvOptimization\tBeta CCFL");
  s.guide.Deliver(MCSettingsParam, 0, "OtherKey\t1");
  EXPECT_EQ(s.Items(), (std::vector<wxString>{"Alpha LED", "Beta CCFL", "Gamma QD"}));
  EXPECT_FALSE(s.Ticked());
  // The TORVIK's own corrections are always on.
  s.guide.Deliver(ZtMDSelectDevice, 1, "TORVIK");
  // The stored "0" unticked the box for the previous device but must have no effect on this one.
  s.guide.Deliver(MCSettingsParam, 0, "OrvOptimizationEnabled\t0");
  EXPECT_TRUE(s.Ticked());
  EXPECT_TRUE(s.guide.Sent().empty());
}

TEST(wxZtOrvStartDialogTest, AnotherDeviceChosenByTheUserClearsTheCorrections) {
  ZT_REQUIRE_GUI();
  Start s;
  s.guide.Deliver(ZtMDDeviceEntry, 0, "TORVIK");
  s.guide.Deliver(ZtMDDeviceEntry, 1, "Virtual Device");
  s.guide.Deliver(ZtMDSelectDevice, 0, "TORVIK");
  s.guide.Deliver(ZtMDCorrectionEntry, 0, "Factory");
  auto* devices = dynamic_cast<wxChoice*>(s.Find(10106));
  // Item 1 is "Virtual Device", by the index it was delivered with above.
  devices->SetSelection(1);
  s.guide.library.Clear();
  zttest::TestGuide::Fire(s.guide.window, 10106, wxEVT_CHOICE);
  // Only the device request goes out; no correction messages may follow, as the old device's list
  // no longer applies.
  EXPECT_EQ(s.guide.Sent(), (Sent{M(ZtMDSelectDevice, 42, 1, "Virtual Device")}));
  EXPECT_TRUE(s.Items().empty());
  EXPECT_FALSE(s.Enabled(10107));
  EXPECT_FALSE(s.Enabled(10108));
  // The record is emptied and doesn't take the new name from the user's pick.
  EXPECT_EQ(s.page->Device().name, "");
}

// Exercises the device record directly, without a guide window, so there is no GUI requirement at
// the start.
TEST(MeasDeviceInfoTest, CorrectionsAndInternalDevices) {
  MeasDeviceInfo info;
  EXPECT_EQ(info.selectedCorrection, -1);
  EXPECT_EQ(info.getCorrectionName(), "");
  for (const char* name : {"eye-one display 3", "TORVIK", "Spyder 4"}) {
    info.name = name;
    EXPECT_TRUE(info.hasInternalCorrections()) << name;
  }
  // Names are compared exactly: "torvik" fails on case alone, and one differing digit is enough to
  // fail.
  for (const char* name : {"torvik", "Spyder 3", ""}) {
    info.name = name;
    EXPECT_FALSE(info.hasInternalCorrections()) << name;
  }
  info.excludedNames.AddBack("Skip");
  // The result tells whether the entry was added. An excluded name is refused even with a valid
  // index, and index -2 is refused whatever its name.
  EXPECT_TRUE(info.doDeviceCorrections(ZtMessage(7004, 0, 0, "A", 0)));
  EXPECT_FALSE(info.doDeviceCorrections(ZtMessage(7004, 0, 1, "Skip", 0)));
  EXPECT_FALSE(info.doDeviceCorrections(ZtMessage(7004, 0, -2, "B", 0)));
  EXPECT_TRUE(info.doDeviceCorrections(ZtMessage(7004, 0, 1, "B", 0)));
  // Refused entries take no place, so the record holds "A" and "B" and index 1 gives "B".
  info.selectedCorrection = 1;
  EXPECT_EQ(info.getCorrectionName(), "B");
  // Index -1 starts a new list: it returns false, adds nothing and removes what was there, after
  // which the correction name must be empty instead of reading past the end.
  EXPECT_FALSE(info.doDeviceCorrections(ZtMessage(7004, 0, -1, "C", 0)));
  EXPECT_EQ(info.corrections.GetCount(), 0);
  EXPECT_EQ(info.getCorrectionName(), "");
}

}  // namespace wxztorvstartdialog_test
