#ifndef ZTAPPCLASSES_ZTAPPCHOICE_H
#define ZTAPPCLASSES_ZTAPPCHOICE_H

#include "ZtAppClasses/ZtCommObject.h"
#include "ZtCore/ZtString.h"
#include "ZtData/ZtList.h"

class ZtPreset;

// A list choice of the GUI held in step by messages: the add command fills
// the GUI's list one item at a time (data = the item's index, -2 with the
// item count once the list is complete), the set command shows or reports
// the selection. Every message carries the extra value as data2 and the
// object's id (0 unless its owner sets one) as target.
class ZtAppChoice : public ZtCommObject {
 public:
  ZtAppChoice(int addCmd, int setCmd, int extra);
  ~ZtAppChoice() override;

  int GetAddCmd() const { return mAddCmd; }
  int GetSetCmd() const { return mSetCmd; }
  // -1 when nothing is selected.
  int GetSelection() const { return mSelection; }
  // Empty when nothing is selected.
  ZtString GetSelectionString() const;

  // Tells the GUI, then keeps the item.
  void AddItem(const ZtString& text);
  // Refills the GUI's list from AddItems and tells it the list is complete.
  void InitUI();
  // A negative index clears the selection and tells the GUI nothing.
  void SelectItem(int index);
  // The first equal item becomes the selection; without one the GUI hears
  // -1 and the selection stays.
  void SelectString(const ZtString& text);

  // The set command from the GUI: the user's choice.
  void DoMessage(const ZtMessage& message) override;

 protected:
  // Adds the items with AddItem; the base adds none.
  virtual void AddItems();
  // After the GUI heard that the list is complete; the base does nothing.
  virtual void ItemsComplete();
  long Send(int cmd, long data, const ZtString& text);

 private:
  int mAddCmd;
  int mSetCmd;
  int mExtra;
  int mSelection = -1;
  ZtList<ZtString> mItems;
};

// A choice that lists the entries of a preset set by their option "Name",
// shows the preset's selection once the list is complete and selects the
// preset that the user picks. The preset is not owned.
class ZtAppPresetChoice : public ZtAppChoice {
 public:
  ZtAppPresetChoice(ZtPreset& preset, int addCmd, int setCmd, int extra);
  ~ZtAppPresetChoice() override;

  void DoMessage(const ZtMessage& message) override;

 protected:
  void AddItems() override;
  void ItemsComplete() override;

 private:
  ZtPreset* mPreset;
};

#endif
