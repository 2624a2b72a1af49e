#ifndef MCLIB_MCGUIDETAVEC_H
#define MCLIB_MCGUIDETAVEC_H

#include "MCLib/MCGuidePanel.h"
#include "ZtAppClasses/ZtMessageCodes.h"

// The DICOM and certification-tool pages.
// Pages without the operations of their own yet: the page base's behaviour
// with their open and draw commands.
class MCGuideTavec : public MCGuidePanel {
  ZT_DECLARE_CAST(MCGuideTavec, MCGuidePanel)

 public:
  static constexpr long kOpenCommand = MCTavecPanel;
  MCGuideTavec(MCGuide& guide, long id) : MCGuidePanel(guide, id, kOpenCommand, 0) {}
};

class MCGuideDicom : public MCGuidePanel {
  ZT_DECLARE_CAST(MCGuideDicom, MCGuidePanel)

 public:
  static constexpr long kOpenCommand = MCDicomPanel;
  MCGuideDicom(MCGuide& guide, long id) : MCGuidePanel(guide, id, kOpenCommand, 0) {}
};

#endif
