/*
 * Checks how a choice list talks to the GUI, with a recorder in place of the GUI. InitUI fills the
 * list through AddItems and sends one add message per item, then a closing one. Selections made in
 * code are sent out as set messages, while a set message coming in through ProcessObjectList
 * changes the selection without an echo. The recorder accumulates messages, so tests clear it
 * before comparing the whole list of a later step.
 */
#include "ZtAppClasses/ZtAppChoice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtTools/ZtPreset.h"
#include "support/ZtTestKit.h"
#include "support/ZtUIRecorder.h"

namespace ztappchoice_test {

using Msg = zttest::UIRecorder::Message;

// Handed to each choice's constructor and expected back unchanged as the last field of the
// messages compared.
constexpr int kExtra = 7;

// A choice of its own items.
class ColourChoice : public ZtAppChoice {
 public:
  ColourChoice() : ZtAppChoice(ZtTestChoiceAdd, ZtTestChoiceSet, kExtra) { SetRefID(55); }

 protected:
  void AddItems() override {
    for (const char* name : {"red", "green", "blue"}) AddItem(name);
  }
};

void AddPreset(ZtPreset& preset, const char* id, const char* name) {
  // Selecting comes first because SetOption takes no id and writes to the selected preset. The
  // preset added last therefore stays selected.
  preset.SetSelection(id);
  preset.SetOption("Name", name);
}

// Plays the GUI's part: the choice's own RefID addresses the message, and the data field carries
// the index.
void Choose(const ZtAppChoice& choice, long index) {
  ZtCommObject::ProcessObjectList(ZtMessage(ZtTestChoiceSet, choice.GetRefID(), index));
}

class ZtAppChoiceTest : public zttest::QuietTest {
 protected:
  zttest::UIRecorder ui;
};

TEST_F(ZtAppChoiceTest, InitUIListsTheItemsAndClosesTheList) {
  ColourChoice choice;
  EXPECT_EQ(choice.GetSelection(), -1);
  EXPECT_EQ(choice.GetSelectionString(), ZtString());
  choice.InitUI();
  // The data field counts items from 0; the closing entry has -2 there and the number of items as
  // its text.
  const std::vector<Msg> expected = {{ZtTestChoiceAdd, 55, 0, "red", kExtra},
                                     {ZtTestChoiceAdd, 55, 1, "green", kExtra},
                                     {ZtTestChoiceAdd, 55, 2, "blue", kExtra},
                                     {ZtTestChoiceAdd, 55, -2, "3", kExtra}};
  EXPECT_EQ(ui.Sent(), expected);

  // A second fill starts from an empty list again.
  ui.Clear();
  choice.InitUI();
  EXPECT_EQ(ui.Sent().front().data, 0);
  // Had the first three items been kept, this text would be "6".
  EXPECT_EQ(ui.Sent().back(), (Msg{ZtTestChoiceAdd, 55, -2, "3", kExtra}));
}

TEST_F(ZtAppChoiceTest, SelectingByIndexAndByText) {
  ColourChoice choice;
  choice.InitUI();
  ui.Clear();

  choice.SelectItem(2);
  EXPECT_EQ(ui.Sent(), (std::vector<Msg>{{ZtTestChoiceSet, 55, 2, "blue", kExtra}}));
  EXPECT_EQ(choice.GetSelectionString(), ZtString("blue"));

  ui.Clear();
  choice.SelectString("green");
  EXPECT_EQ(ui.Sent(), (std::vector<Msg>{{ZtTestChoiceSet, 55, 1, "green", kExtra}}));
  EXPECT_EQ(choice.GetSelection(), 1);

  // A text that is not listed: the GUI hears -1, the selection stays.
  ui.Clear();
  choice.SelectString("purple");
  EXPECT_EQ(ui.Sent(), (std::vector<Msg>{{ZtTestChoiceSet, 55, -1, "purple", kExtra}}));
  EXPECT_EQ(choice.GetSelection(), 1);

  // A negative index: no selection, nothing sent.
  ui.Clear();
  choice.SelectItem(-1);
  EXPECT_TRUE(ui.Sent().empty());
  // Unlike an unlisted text, a negative index does drop the earlier selection of 1.
  EXPECT_EQ(choice.GetSelection(), -1);
  EXPECT_EQ(choice.GetSelectionString(), ZtString());
}

TEST_F(ZtAppChoiceTest, TheUsersChoiceIsTakenSilently) {
  ColourChoice choice;
  choice.InitUI();
  ui.Clear();
  Choose(choice, 2);
  EXPECT_EQ(choice.GetSelectionString(), ZtString("blue"));
  // Another command does not change it.
  ZtCommObject::ProcessObjectList(ZtMessage(ZtTestChoiceAdd, 55, 0));
  // Data 0 would have selected "red" if the command were not checked.
  EXPECT_EQ(choice.GetSelection(), 2);
  EXPECT_TRUE(ui.Sent().empty());
}

TEST_F(ZtAppChoiceTest, PresetChoiceListsThePresetsAndSelectsTheirSelection) {
  ZtPreset preset;
  AddPreset(preset, "p0", "Office");
  AddPreset(preset, "p1", "Studio");
  AddPreset(preset, "p2", "Print room");
  // Index 1 is neither the first preset nor the last one listed, so a selection left over from
  // listing would show.
  preset.SetSelection(1);
  ZtAppPresetChoice choice(preset, ZtTestChoiceAdd, ZtTestChoiceSet, kExtra);
  choice.InitUI();
  // No SetRefID call here, so the target is 0. The set message follows the closing entry.
  const std::vector<Msg> expected = {{ZtTestChoiceAdd, 0, 0, "Office", kExtra},
                                     {ZtTestChoiceAdd, 0, 1, "Studio", kExtra},
                                     {ZtTestChoiceAdd, 0, 2, "Print room", kExtra},
                                     {ZtTestChoiceAdd, 0, -2, "3", kExtra},
                                     {ZtTestChoiceSet, 0, 1, "Studio", kExtra}};
  EXPECT_EQ(ui.Sent(), expected);
  EXPECT_EQ(preset.GetSelection(), 1);  // restored after listing

  // The user's choice reaches the preset set.
  Choose(choice, 2);
  EXPECT_EQ(preset.GetSelection(), 2);
  EXPECT_EQ(choice.GetSelectionString(), ZtString("Print room"));
}

TEST_F(ZtAppChoiceTest, PresetChoiceOfAnEmptySetSelectsNothing) {
  ZtPreset preset;
  ZtAppPresetChoice choice(preset, ZtTestChoiceAdd, ZtTestChoiceSet, kExtra);
  choice.InitUI();
  // With no presets only the closing entry goes out, counting "0", and no set message follows.
  EXPECT_EQ(ui.Sent(), (std::vector<Msg>{{ZtTestChoiceAdd, 0, -2, "0", kExtra}}));
  EXPECT_EQ(choice.GetSelection(), -1);
}

}  // namespace ztappchoice_test
