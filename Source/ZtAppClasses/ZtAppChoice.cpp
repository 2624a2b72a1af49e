/*
 * Mirrors a list of texts and one selected index to the GUI. InitUI rebuilds the list in a fixed
 * order: clear, AddItems, the closing count, then ItemsComplete, where the preset variant sends
 * its selection. The set command runs both ways; an incoming one updates the stored index and is
 * not echoed.
 */
#include "ZtAppClasses/ZtAppChoice.h"

#include "ZtCore/ZtFormat.h"
#include "ZtTools/ZtPreset.h"

namespace {

// The data of the add command that closes the list.
constexpr long kListComplete = -2;

}  // namespace

ZtAppChoice::ZtAppChoice(int addCmd, int setCmd, int extra)
    : ZtCommObject(0, true), mAddCmd(addCmd), mSetCmd(setCmd), mExtra(extra) {}

ZtAppChoice::~ZtAppChoice() = default;

ZtString ZtAppChoice::GetSelectionString() const {
  if (mSelection < 0 || mSelection >= mItems.GetCount()) return ZtString();
  return mItems[mSelection];
}

long ZtAppChoice::Send(int cmd, long data, const ZtString& text) {
  return CallUI(ZtMessage(cmd, GetRefID(), data, text, mExtra));
}

void ZtAppChoice::AddItem(const ZtString& text) {
  // The count before AddBack is the new item's index, so the first item goes out as 0.
  Send(mAddCmd, mItems.GetCount(), text);
  mItems.AddBack(text);
}

void ZtAppChoice::AddItems() {}

void ZtAppChoice::ItemsComplete() {}

void ZtAppChoice::InitUI() {
  mItems.Clear();
  AddItems();
  // Three items go out as add commands with data 0, 1 and 2, then this one with data -2 and the
  // text "3".
  Send(mAddCmd, kListComplete, ZtFormat("%d", mItems.GetCount()).c_str());
  ItemsComplete();
}

void ZtAppChoice::SelectItem(int index) {
  mSelection = index;
  if (index < 0) return;
  // An index past the end is still kept and sent, with an empty text.
  const ZtString text = index < mItems.GetCount() ? mItems[index] : ZtString();
  Send(mSetCmd, index, text);
}

void ZtAppChoice::SelectString(const ZtString& text) {
  const int index = mItems.Find(text);
  if (index >= 0) mSelection = index;
  Send(mSetCmd, index >= 0 ? index : -1, text);
}

void ZtAppChoice::DoMessage(const ZtMessage& message) {
  if (message.GetCmd() == mSetCmd) mSelection = static_cast<int>(message.GetData());
}

// --- Preset choice ------------------------------------------------------------------------------

ZtAppPresetChoice::ZtAppPresetChoice(ZtPreset& preset, int addCmd, int setCmd, int extra)
    : ZtAppChoice(addCmd, setCmd, extra), mPreset(&preset) {}

ZtAppPresetChoice::~ZtAppPresetChoice() = default;

void ZtAppPresetChoice::AddItems() {
  const int selected = mPreset->GetSelection();
  const int count = mPreset->GetCount();
  for (int i = 0; i < count; ++i) {
    mPreset->SetSelection(i);
    AddItem(mPreset->GetOptionValue("Name", ZtString()));
  }
  // GetOptionValue reads the selected entry, so the loop had to move the selection; it is put back
  // here.
  mPreset->SetSelection(selected);
}

// The GUI selects in a complete list.
void ZtAppPresetChoice::ItemsComplete() {
  if (mPreset->GetCount() > 0) SelectItem(mPreset->GetSelection());
}

void ZtAppPresetChoice::DoMessage(const ZtMessage& message) {
  const int before = GetSelection();
  ZtAppChoice::DoMessage(message);
  if (GetSelection() != before) mPreset->SetSelection(GetSelection());
}
