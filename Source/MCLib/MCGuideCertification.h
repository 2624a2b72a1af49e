#ifndef MCLIB_MCGUIDECERTIFICATION_H
#define MCLIB_MCGUIDECERTIFICATION_H

#include "MCLib/MCGuideMeasPanelBase.h"
#include "ZtAppClasses/ZtMessageCodes.h"

// The certification page.
// Pages without the operations of their own yet: the page base's behaviour
// with their open and draw commands.
class MCGuideCertification : public MCGuideMeasPanelBase {
  ZT_DECLARE_CAST(MCGuideCertification, MCGuideMeasPanelBase)

 public:
  static constexpr long kOpenCommand = MCCertificationPanel;
  static constexpr long kDrawCommand = MCCertificationColor;
  MCGuideCertification(MCGuide& guide, long id)
      : MCGuideMeasPanelBase(guide, id, kOpenCommand, kDrawCommand) {}
};

#endif
