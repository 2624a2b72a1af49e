#ifndef MCLIB_MCGUIDEMEASURECORRECTION_H
#define MCLIB_MCGUIDEMEASURECORRECTION_H

#include "MCLib/MCGuideMeasPanelBase.h"
#include "ZtAppClasses/ZtMessageCodes.h"

// The measurement-correction page.
// Pages without the operations of their own yet: the page base's behaviour
// with their open and draw commands.
class MCGuideMeasureCorrection : public MCGuideMeasPanelBase {
  ZT_DECLARE_CAST(MCGuideMeasureCorrection, MCGuideMeasPanelBase)

 public:
  static constexpr long kOpenCommand = MCMeasureCorrectionPanel;
  static constexpr long kDrawCommand = MCMeasureCorrectionColor;
  MCGuideMeasureCorrection(MCGuide& guide, long id)
      : MCGuideMeasPanelBase(guide, id, kOpenCommand, kDrawCommand) {}
};

#endif
