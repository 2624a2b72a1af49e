#ifndef MCLIB_MCGUIDECMYSETUP_H
#define MCLIB_MCGUIDECMYSETUP_H

#include "MCLib/MCGuideMeasPanelBase.h"
#include "ZtAppClasses/ZtMessageCodes.h"

// The CMY set-up page.
// Pages without the operations of their own yet: the page base's behaviour
// with their open and draw commands.
class MCGuideCMYSetup : public MCGuideMeasPanelBase {
  ZT_DECLARE_CAST(MCGuideCMYSetup, MCGuideMeasPanelBase)

 public:
  static constexpr long kOpenCommand = MCCMYSetupPanel;
  static constexpr long kDrawCommand = MCCMYSetupColor;
  MCGuideCMYSetup(MCGuide& guide, long id) : MCGuideMeasPanelBase(guide, id, kOpenCommand, kDrawCommand) {}
};

#endif
