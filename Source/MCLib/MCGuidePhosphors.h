#ifndef MCLIB_MCGUIDEPHOSPHORS_H
#define MCLIB_MCGUIDEPHOSPHORS_H

#include "MCLib/MCGuidePanel.h"
#include "ZtAppClasses/ZtMessageCodes.h"

// The phosphors page.
// Pages without the operations of their own yet: the page base's behaviour
// with their open and draw commands.
class MCGuidePhosphors : public MCGuidePanel {
  ZT_DECLARE_CAST(MCGuidePhosphors, MCGuidePanel)

 public:
  static constexpr long kOpenCommand = MCPhosphorsPanel;
  MCGuidePhosphors(MCGuide& guide, long id) : MCGuidePanel(guide, id, kOpenCommand, 0) {}
};

#endif
