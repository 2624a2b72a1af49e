/*
 * Calls the ZtwxSelect functions on real wx controls and compares the items and selection left
 * behind. One index argument carries several commands: a position to write or select, -1 to clear,
 * -2 to cut the list to a count given as text. The tests pin where combo boxes and list controls
 * depart from what choices and list boxes do. The fixture builds all the controls on one hidden
 * frame, anew for each test.
 */
#include "framework/ZtwxSelect.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>

#include <string>
#include <vector>

#include "support/ZtGuiTestEnv.h"
#include "support/ZtTestKit.h"

namespace ztwxselect_test {

std::vector<std::string> Items(const wxControlWithItems* items) {
  std::vector<std::string> texts;
  for (unsigned i = 0; i < items->GetCount(); ++i) texts.push_back(items->GetString(i).ToStdString());
  return texts;
}

class ZtwxSelectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without a GUI the pointers stay null, so each test starts with ZT_REQUIRE_GUI() and
    // TearDown() tests the frame.
    if (!zttest::GuiEnvironment::Missing().empty()) return;
    frame = new wxFrame(nullptr, wxID_ANY, "Lists");
    choice = new wxChoice(frame, wxID_ANY);
    listBox = new wxListBox(frame, wxID_ANY);
    combo = new wxComboBox(frame, wxID_ANY);
    listCtrl = new wxListCtrl(frame, wxID_ANY, wxDefaultPosition, wxSize(200, 60), wxLC_REPORT);
    listCtrl->InsertColumn(0, "Name");
  }
  void TearDown() override {
    // Destroy() deletes a top-level window later, from the event loop, and its child controls go
    // with it.
    if (frame) frame->Destroy();
    zttest::RunEventsUntil([] { return true; });
  }

  // The selection is set last, since Clear() drops it and an index needs its item; -1 leaves
  // nothing selected.
  void Fill(wxControlWithItems* items, std::vector<const char*> texts, int selected = -1) {
    items->Clear();
    for (const char* t : texts) items->Append(t);
    if (selected >= 0) items->SetSelection(selected);
  }

  wxFrame* frame = nullptr;
  wxChoice* choice = nullptr;
  wxListBox* listBox = nullptr;
  wxComboBox* combo = nullptr;
  wxListCtrl* listCtrl = nullptr;
};

// A list at the start, one call, and the list and selection after it.
struct SelectCase {
  const char* name;
  std::vector<const char*> before;
  int selected;
  int index;
  const char* text;
  std::vector<std::string> after;
  int selectedAfter;
};

TEST_F(ZtwxSelectTest, ChoicesAndListBoxesFollowTheIndexConvention) {
  ZT_REQUIRE_GUI();
  // With -2 a count of 0 empties the list, while a negative one or one past the end changes
  // nothing. A position past the end is reached with blanks: index 2 in an empty list gives blanks
  // at 0 and 1, X at 2, and selects item 0. With empty text only the blanks are added: index 3
  // after P and Q adds one, and the selection stays.
  const SelectCase cases[] = {
      {"keep 1", {"P", "Q", "R"}, -1, -2, "1", {"P"}, -1},
      {"keep 3", {"P", "Q", "R"}, -1, -2, "3", {"P", "Q", "R"}, -1},
      {"keep 9", {"P", "Q", "R"}, -1, -2, "9", {"P", "Q", "R"}, -1},
      {"keep 0", {"P", "Q", "R"}, -1, -2, "0", {}, -1},
      {"keep -1", {"P", "Q", "R"}, -1, -2, "-1", {"P", "Q", "R"}, -1},
      {"clear", {"P", "Q", "R"}, 1, -1, "", {}, -1},
      {"other negative", {"P", "Q", "R"}, 1, -3, "X", {"P", "Q", "R"}, 1},
      {"fill up", {}, -1, 2, "X", {" ", " ", "X"}, 0},
      {"replace selected", {"P", "Q"}, 1, 1, "Q2", {"P", "Q2"}, 1},
      {"same text", {"P", "Q"}, 0, 1, "Q", {"P", "Q"}, 0},
      {"select", {"P", "Q", "R"}, 0, 2, "", {"P", "Q", "R"}, 2},
      {"append", {"P"}, 0, 1, "Q", {"P", "Q"}, 0},
      {"select past the end", {"P", "Q"}, 0, 3, "", {"P", "Q", " "}, 0},
      {"huge index", {"P"}, 0, 2000000000, "X", {"P"}, 0},
  };
  for (wxControlWithItems* items : {static_cast<wxControlWithItems*>(choice), static_cast<wxControlWithItems*>(listBox)}) {
    for (const SelectCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (items == choice ? " (choice)" : " (list box)"));
      Fill(items, c.before, c.selected);
      if (items == choice) {
        ZtwxSelectChoice(choice, c.index, c.text);
      } else {
        ZtwxSelectListBox(listBox, c.index, c.text);
      }
      EXPECT_EQ(Items(items), c.after);
      EXPECT_EQ(items->GetSelection(), c.selectedAfter);
    }
  }
  // Null controls are ignored.
  ZtwxSelectChoice(nullptr, 0, "x");
  ZtwxSelectListBox(nullptr, 0, "x");
  ZtwxSelectComboBox(nullptr, 0, "x");
  ZtwxSelectListCtrl(nullptr, 0, "x");
  ZtwxListCtrlSetSelection(nullptr, 0);
}

TEST_F(ZtwxSelectTest, AHugeFillIsRefusedAndLogged) {
  ZT_REQUIRE_GUI();
  zttest::DebugCapture log;
  Fill(choice, {"P"});
  // One item is there, so this index would need kZtwxMaxFill + 1 blanks before X, one more than
  // the limit.
  ZtwxSelectChoice(choice, kZtwxMaxFill + 2, "X");
  EXPECT_EQ(choice->GetCount(), 1u);
  EXPECT_NE(log.Text().find("past the end"), std::string::npos);
}

TEST_F(ZtwxSelectTest, ComboBoxesEmptyOnEveryNegativeIndex) {
  ZT_REQUIRE_GUI();
  // A choice would keep P for -2 with "1" and ignore -5; a combo box is emptied by both.
  for (int index : {-1, -2, -5}) {
    SCOPED_TRACE(index);
    Fill(combo, {"P", "Q", "R"});
    ZtwxSelectComboBox(combo, index, "1");
    EXPECT_TRUE(Items(combo).empty());
  }
  // The loop left the combo box empty, so index 1 puts a blank at 0, which becomes the selection.
  ZtwxSelectComboBox(combo, 1, "Q");
  EXPECT_EQ(Items(combo), (std::vector<std::string>{" ", "Q"}));
  EXPECT_EQ(combo->GetSelection(), 0);
}

TEST_F(ZtwxSelectTest, ListControlsInsertWithoutFillingAndSelectOneRow) {
  ZT_REQUIRE_GUI();
  const auto rows = [this] {
    std::vector<std::string> texts;
    for (int i = 0; i < listCtrl->GetItemCount(); ++i) texts.push_back(listCtrl->GetItemText(i).ToStdString());
    return texts;
  };
  // Collects every selected row, since this control is made without wxLC_SINGLE_SEL and could hold
  // several.
  const auto selected = [this] {
    std::vector<int> found;
    for (int i = 0; i < listCtrl->GetItemCount(); ++i)
      if (listCtrl->GetItemState(i, wxLIST_STATE_SELECTED)) found.push_back(i);
    return found;
  };
  for (const char* t : {"P", "Q", "R"}) ZtwxSelectListCtrl(listCtrl, listCtrl->GetItemCount(), t);
  // Three rows are there, so S lands at row 3 without blanks, and the index asked for, 5, is kept
  // as its item data.
  ZtwxSelectListCtrl(listCtrl, 5, "S");
  EXPECT_EQ(rows(), (std::vector<std::string>{"P", "Q", "R", "S"}));
  EXPECT_EQ(listCtrl->GetItemData(3), 5u);
  EXPECT_TRUE(selected().empty());
  ZtwxSelectListCtrl(listCtrl, 0, "P2");
  EXPECT_EQ(rows()[0], "P2");
  // Row 0 gets both states so that selecting row 1 has to take both away.
  listCtrl->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  ZtwxSelectListCtrl(listCtrl, 1, "");
  EXPECT_EQ(selected(), std::vector<int>{1});
  EXPECT_EQ(listCtrl->GetItemState(0, wxLIST_STATE_FOCUSED), 0);
  ZtwxListCtrlSetSelection(listCtrl, 17);  // outside: every row deselected
  EXPECT_TRUE(selected().empty());
  ZtwxSelectListCtrl(listCtrl, -2, "-4");  // a negative k: nothing
  EXPECT_EQ(listCtrl->GetItemCount(), 4);
  ZtwxSelectListCtrl(listCtrl, -2, "2");
  EXPECT_EQ(rows(), (std::vector<std::string>{"P2", "Q"}));
  ZtwxSelectListCtrl(listCtrl, -7, "");
  EXPECT_EQ(listCtrl->GetItemCount(), 2);
  ZtwxSelectListCtrl(listCtrl, -1, "");
  EXPECT_EQ(listCtrl->GetItemCount(), 0);
}

}  // namespace ztwxselect_test
