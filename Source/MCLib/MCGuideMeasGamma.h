#ifndef MCLIB_MCGUIDEMEASGAMMA_H
#define MCLIB_MCGUIDEMEASGAMMA_H

#include "MCLib/MCGuideMeasPanelBase.h"
#include "MCLib/MCGuidePanel.h"
#include "ZtAppClasses/ZtMessageCodes.h"

// The gamma measuring page and the manual gamma page.
// Pages without the operations of their own yet: the page base's behaviour
// with their open and draw commands.
class MCGuideMeasGamma : public MCGuideMeasPanelBase {
  ZT_DECLARE_CAST(MCGuideMeasGamma, MCGuideMeasPanelBase)

 public:
  static constexpr long kOpenCommand = MCMeasGammaPanel;
  static constexpr long kDrawCommand = MCMeasGammaColor;
  MCGuideMeasGamma(MCGuide& guide, long id) : MCGuideMeasPanelBase(guide, id, kOpenCommand, kDrawCommand) {}
};

class MCGuideGammaManual : public MCGuidePanel {
  ZT_DECLARE_CAST(MCGuideGammaManual, MCGuidePanel)

 public:
  static constexpr long kOpenCommand = MCGammaManualPanel;
  MCGuideGammaManual(MCGuide& guide, long id) : MCGuidePanel(guide, id, kOpenCommand, 0) {}
};

#endif
