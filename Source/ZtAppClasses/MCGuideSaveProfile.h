#ifndef ZTAPPCLASSES_MCGUIDESAVEPROFILE_H
#define ZTAPPCLASSES_MCGUIDESAVEPROFILE_H

#include "ZtAppClasses/MCGuidePanel.h"

// The profile page: builds, saves and installs the display profile.
// Pages without the operations of their own yet: the page base's behaviour
// with their open and draw commands.
class MCGuideSaveProfile : public MCGuidePanel {
  ZT_DECLARE_CAST(MCGuideSaveProfile, MCGuidePanel)

 public:
  static constexpr long kOpenCommand = 10200;
  // The flag is 1 in guide type 10007, 0 elsewhere.
  MCGuideSaveProfile(MCGuide& guide, long id, int flag = 0)
      : MCGuidePanel(guide, id, kOpenCommand, 0), mFlag(flag) {}
  int GetFlag() const { return mFlag; }

 private:
  int mFlag;
};

class MCGuideSaveRemoteProfile : public MCGuideSaveProfile {
  ZT_DECLARE_CAST(MCGuideSaveRemoteProfile, MCGuideSaveProfile)

 public:
  static constexpr long kOpenCommand = 10200;
  MCGuideSaveRemoteProfile(MCGuide& guide, long id) : MCGuideSaveProfile(guide, id) {}
};

#endif
