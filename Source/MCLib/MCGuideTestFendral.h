#ifndef MCLIB_MCGUIDETESTFENDRAL_H
#define MCLIB_MCGUIDETESTFENDRAL_H

#include "MCLib/MCGuideMeasPanelBase.h"
#include "ZtAppClasses/ZtMessageCodes.h"

// The short display test of the client edition guides.
// Pages without the operations of their own yet: the page base's behaviour
// with their open and draw commands.
class MCGuideTestFendral : public MCGuideMeasPanelBase {
  ZT_DECLARE_CAST(MCGuideTestFendral, MCGuideMeasPanelBase)

 public:
  static constexpr long kOpenCommand = MCTestFendralPanel;
  static constexpr long kDrawCommand = MCTestFendralColor;
  MCGuideTestFendral(MCGuide& guide, long id) : MCGuideMeasPanelBase(guide, id, kOpenCommand, kDrawCommand) {}
};

#endif
