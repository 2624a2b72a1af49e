#ifndef ZTAPPCLASSES_MCGUIDESETTINGS_H
#define ZTAPPCLASSES_MCGUIDESETTINGS_H

#include "ZtAppClasses/MCGuidePanel.h"

// The targets page of every guide: what the display is calibrated to. Built
// bare here; its operations come with the targets page.
// Pages without the operations of their own yet: the page base's behaviour
// with their open and draw commands.
class MCGuideSettings : public MCGuidePanel {
  ZT_DECLARE_CAST(MCGuideSettings, MCGuidePanel)

 public:
  static constexpr long kOpenCommand = 10100;
  MCGuideSettings(MCGuide& guide, long id) : MCGuidePanel(guide, id, kOpenCommand, 0) {}
};

#endif
