#ifndef MCLIB_MCGAMUTPICT_H
#define MCLIB_MCGAMUTPICT_H

#include "MCLib/MCGuidePanel.h"
#include "ZtAppClasses/ZtMessageCodes.h"

// The gamut picture pages.
// Pages without the operations of their own yet: the page base's behaviour
// with their open and draw commands.
class MCGamutPict : public MCGuidePanel {
  ZT_DECLARE_CAST(MCGamutPict, MCGuidePanel)

 public:
  static constexpr long kOpenCommand = MCGamutPanel;
  MCGamutPict(MCGuide& guide, long id) : MCGuidePanel(guide, id, kOpenCommand, 0) {}
};

class MCGamutCurvesPict : public MCGamutPict {
  ZT_DECLARE_CAST(MCGamutCurvesPict, MCGamutPict)

 public:
  MCGamutCurvesPict(MCGuide& guide, long id) : MCGamutPict(guide, id) {}
};

#endif
