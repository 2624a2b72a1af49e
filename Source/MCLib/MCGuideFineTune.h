#ifndef MCLIB_MCGUIDEFINETUNE_H
#define MCLIB_MCGUIDEFINETUNE_H

#include "MCLib/MCGuideMeasPanelBase.h"
#include "ZtAppClasses/ZtMessageCodes.h"

// The fine tuning page.
// Pages without the operations of their own yet: the page base's behaviour
// with their open and draw commands.
class MCGuideFineTune : public MCGuideMeasPanelBase {
  ZT_DECLARE_CAST(MCGuideFineTune, MCGuideMeasPanelBase)

 public:
  static constexpr long kOpenCommand = MCFinetunePanel;
  static constexpr long kDrawCommand = MCFinetuneColor;
  MCGuideFineTune(MCGuide& guide, long id) : MCGuideMeasPanelBase(guide, id, kOpenCommand, kDrawCommand) {}
};

#endif
