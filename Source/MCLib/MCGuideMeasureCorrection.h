#ifndef MCLIB_MCGUIDEMEASURECORRECTION_H
#define MCLIB_MCGUIDEMEASURECORRECTION_H

#include "MCLib/MCGuideMeasPanelBase.h"

// The measurement-correction page.
// Pages without the operations of their own yet: the page base's behaviour
// with their open and draw commands.
class MCGuideMeasureCorrection : public MCGuideMeasPanelBase {
  ZT_DECLARE_CAST(MCGuideMeasureCorrection, MCGuideMeasPanelBase)

 public:
  static constexpr long kOpenCommand = 10700;
  static constexpr long kDrawCommand = 10701;
  MCGuideMeasureCorrection(MCGuide& guide, long id)
      : MCGuideMeasPanelBase(guide, id, kOpenCommand, kDrawCommand) {}
};

#endif
