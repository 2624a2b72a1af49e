#ifndef MCLIB_MCGUIDEMEASPANEL_H
#define MCLIB_MCGUIDEMEASPANEL_H

#include "MCLib/MCGuideMeasPanelBase.h"
#include "ZtAppClasses/ZtMessageCodes.h"

// The chart measuring page and the control-strip validation page.
// Pages without the operations of their own yet: the page base's behaviour
// with their open and draw commands.
class MCGuideMeasPanel : public MCGuideMeasPanelBase {
  ZT_DECLARE_CAST(MCGuideMeasPanel, MCGuideMeasPanelBase)

 public:
  static constexpr long kOpenCommand = MCMeasurePanel;
  static constexpr long kDrawCommand = MCMeasureColor;
  MCGuideMeasPanel(MCGuide& guide, long id) : MCGuideMeasPanelBase(guide, id, kOpenCommand, kDrawCommand) {}
};

class MCGuideSWOPMeasPanel : public MCGuideMeasPanel {
  ZT_DECLARE_CAST(MCGuideSWOPMeasPanel, MCGuideMeasPanel)

 public:
  MCGuideSWOPMeasPanel(MCGuide& guide, long id) : MCGuideMeasPanel(guide, id) {}
};

#endif
