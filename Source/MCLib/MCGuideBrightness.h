#ifndef MCLIB_MCGUIDEBRIGHTNESS_H
#define MCLIB_MCGUIDEBRIGHTNESS_H

#include "MCLib/MCGuideMeasPanelBase.h"
#include "MCLib/MCGuidePanel.h"
#include "ZtAppClasses/ZtMessageCodes.h"

// The brightness and contrast pages: the measuring ones and the picture ones.
// Pages without the operations of their own yet: the page base's behaviour
// with their open and draw commands.
class MCGuideBrightness : public MCGuideMeasPanelBase {
  ZT_DECLARE_CAST(MCGuideBrightness, MCGuideMeasPanelBase)

 public:
  static constexpr long kOpenCommand = MCBrightnessPanel;
  static constexpr long kDrawCommand = MCBrightnessColor;
  MCGuideBrightness(MCGuide& guide, long id) : MCGuideMeasPanelBase(guide, id, kOpenCommand, kDrawCommand) {}
};

class MCGuideContrast : public MCGuideMeasPanelBase {
  ZT_DECLARE_CAST(MCGuideContrast, MCGuideMeasPanelBase)

 public:
  static constexpr long kOpenCommand = MCContrastPanel;
  static constexpr long kDrawCommand = MCContrastColor;
  MCGuideContrast(MCGuide& guide, long id) : MCGuideMeasPanelBase(guide, id, kOpenCommand, kDrawCommand) {}
};

class MCGuideBrightnessPict : public MCGuidePanel {
  ZT_DECLARE_CAST(MCGuideBrightnessPict, MCGuidePanel)

 public:
  static constexpr long kOpenCommand = MCBrightnessPictPanel;
  MCGuideBrightnessPict(MCGuide& guide, long id) : MCGuidePanel(guide, id, kOpenCommand, 0) {}
};

class MCGuideContrastPict : public MCGuidePanel {
  ZT_DECLARE_CAST(MCGuideContrastPict, MCGuidePanel)

 public:
  static constexpr long kOpenCommand = MCContrastPictPanel;
  MCGuideContrastPict(MCGuide& guide, long id) : MCGuidePanel(guide, id, kOpenCommand, 0) {}
};

#endif
