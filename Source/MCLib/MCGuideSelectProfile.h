#ifndef MCLIB_MCGUIDESELECTPROFILE_H
#define MCLIB_MCGUIDESELECTPROFILE_H

#include "MCLib/MCGuidePanel.h"
#include "ZtAppClasses/ZtMessageCodes.h"

// The profile selection pages and the recalibration reminder page.
// Pages without the operations of their own yet: the page base's behaviour
// with their open and draw commands.
class MCGuideSelectProfile : public MCGuidePanel {
  ZT_DECLARE_CAST(MCGuideSelectProfile, MCGuidePanel)

 public:
  static constexpr long kOpenCommand = MCSelectProfilePanel;
  MCGuideSelectProfile(MCGuide& guide, long id) : MCGuidePanel(guide, id, kOpenCommand, 0) {}
};

class MCGuideRemoteSelectProfile : public MCGuideSelectProfile {
  ZT_DECLARE_CAST(MCGuideRemoteSelectProfile, MCGuideSelectProfile)

 public:
  MCGuideRemoteSelectProfile(MCGuide& guide, long id) : MCGuideSelectProfile(guide, id) {}
};

class MCFendralReminder : public MCGuideSelectProfile {
  ZT_DECLARE_CAST(MCFendralReminder, MCGuideSelectProfile)

 public:
  MCFendralReminder(MCGuide& guide, long id) : MCGuideSelectProfile(guide, id) {}
};

#endif
