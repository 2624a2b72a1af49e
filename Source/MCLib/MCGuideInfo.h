#ifndef MCLIB_MCGUIDEINFO_H
#define MCLIB_MCGUIDEINFO_H

#include "MCLib/MCGuidePanel.h"
#include "ZtAppClasses/ZtMessageCodes.h"

class ZtICCProfileMntr;
class ZtMessage;

// The display information page: the display's name, rectangle and EDID
// texts, its current profile with creator, date and text tags, and on NEC
// displays the controller's details. The user may add, change or remove a
// text tag of the current profile.
class MCGuideInfo : public MCGuidePanel {
  ZT_DECLARE_CAST(MCGuideInfo, MCGuidePanel)

 public:
  static constexpr long kOpenCommand = MCInfoPanel;
  MCGuideInfo(MCGuide& guide, long id);
  ~MCGuideInfo() override;

  // 10515: a non-empty text sets the 'text' tag of the data's signature, an
  // empty one deletes it, and the profile is written back. Only signatures
  // that are absent or hold a 'text' tag: others "ZtArgErr", file untouched.
  void DoMessage(const ZtMessage& message) override;
  void Activate() override;

  // Display, profile and NEC details, each step on its own: an error ends
  // that step only.
  virtual void UpdateUI();

 private:
  void SendDisplay(long index);
  void SendProfile(long index);
  void SendTextTags(ZtICCProfileMntr& profile);
  void SendNECDetails(long index);
  void EditTag(unsigned long signature, const ZtString& text);
};

// The information page of the client edition guides: the page base only;
// the validation page fills its panel.
class MCCalibrationInfoFendral : public MCGuidePanel {
  ZT_DECLARE_CAST(MCCalibrationInfoFendral, MCGuidePanel)

 public:
  static constexpr long kOpenCommand = MCInfoFendralPanel;
  MCCalibrationInfoFendral(MCGuide& guide, long id) : MCGuidePanel(guide, id, kOpenCommand, 0) {}
};

#endif
