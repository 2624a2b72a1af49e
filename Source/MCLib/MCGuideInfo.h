#ifndef MCLIB_MCGUIDEINFO_H
#define MCLIB_MCGUIDEINFO_H

#include "MCLib/MCGuidePanel.h"
#include "ZtAppClasses/ZtMessageCodes.h"

// The display information page and the client calibration info page.
// Pages without the operations of their own yet: the page base's behaviour
// with their open and draw commands.
class MCGuideInfo : public MCGuidePanel {
  ZT_DECLARE_CAST(MCGuideInfo, MCGuidePanel)

 public:
  static constexpr long kOpenCommand = MCInfoPanel;
  MCGuideInfo(MCGuide& guide, long id) : MCGuidePanel(guide, id, kOpenCommand, 0) {}
};

class MCCalibrationInfoFendral : public MCGuidePanel {
  ZT_DECLARE_CAST(MCCalibrationInfoFendral, MCGuidePanel)

 public:
  static constexpr long kOpenCommand = MCInfoFendralPanel;
  MCCalibrationInfoFendral(MCGuide& guide, long id) : MCGuidePanel(guide, id, kOpenCommand, 0) {}
};

#endif
