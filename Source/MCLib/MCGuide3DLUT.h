#ifndef MCLIB_MCGUIDE3DLUT_H
#define MCLIB_MCGUIDE3DLUT_H

#include "MCLib/MCGuidePanel.h"
#include "ZtAppClasses/ZtMessageCodes.h"

// The 3D-LUT simulation page.
// Pages without the operations of their own yet: the page base's behaviour
// with their open and draw commands.
class MCGuide3DLUT : public MCGuidePanel {
  ZT_DECLARE_CAST(MCGuide3DLUT, MCGuidePanel)

 public:
  static constexpr long kOpenCommand = MC3DLUTPanel;
  MCGuide3DLUT(MCGuide& guide, long id) : MCGuidePanel(guide, id, kOpenCommand, 0) {}
};

#endif
