#ifndef MCLIB_MCGUIDEWHITEPOINT_H
#define MCLIB_MCGUIDEWHITEPOINT_H

#include "MCLib/MCGuideMeasPanelBase.h"
#include "ZtAppClasses/ZtMessageCodes.h"

// The white-point pages.
// Pages without the operations of their own yet: the page base's behaviour
// with their open and draw commands.
class MCGuideWhitePoint : public MCGuideMeasPanelBase {
  ZT_DECLARE_CAST(MCGuideWhitePoint, MCGuideMeasPanelBase)

 public:
  static constexpr long kOpenCommand = MCWhitePointPanel;
  static constexpr long kDrawCommand = MCWPColor;
  MCGuideWhitePoint(MCGuide& guide, long id) : MCGuideMeasPanelBase(guide, id, kOpenCommand, kDrawCommand) {}
};

class MCGuideHWCalWhitePoint : public MCGuideMeasPanelBase {
  ZT_DECLARE_CAST(MCGuideHWCalWhitePoint, MCGuideMeasPanelBase)

 public:
  static constexpr long kOpenCommand = MCWhitePointPanel;
  static constexpr long kDrawCommand = MCWPColor;
  MCGuideHWCalWhitePoint(MCGuide& guide, long id)
      : MCGuideMeasPanelBase(guide, id, kOpenCommand, kDrawCommand) {}
};

#endif
