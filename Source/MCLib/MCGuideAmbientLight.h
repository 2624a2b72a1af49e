#ifndef MCLIB_MCGUIDEAMBIENTLIGHT_H
#define MCLIB_MCGUIDEAMBIENTLIGHT_H

#include "MCLib/MCGuideMeasPanelBase.h"
#include "ZtAppClasses/ZtMessageCodes.h"

// The ambient light and light box pages: they measure with the instrument in
// its ambient position and show no patches.
// Pages without the operations of their own yet: the page base's behaviour
// with their open and draw commands.
class MCGuideAmbientLight : public MCGuideMeasPanelBase {
  ZT_DECLARE_CAST(MCGuideAmbientLight, MCGuideMeasPanelBase)

 public:
  static constexpr long kOpenCommand = MCAmbientLightPanel;
  static constexpr long kDrawCommand = 0;
  MCGuideAmbientLight(MCGuide& guide, long id) : MCGuideMeasPanelBase(guide, id, kOpenCommand, kDrawCommand) {
    SetDeviceUse(kAmbient);
  }
};

class MCGuideLightBox : public MCGuideMeasPanelBase {
  ZT_DECLARE_CAST(MCGuideLightBox, MCGuideMeasPanelBase)

 public:
  static constexpr long kOpenCommand = MCLightBoxPanel;
  static constexpr long kDrawCommand = 0;
  MCGuideLightBox(MCGuide& guide, long id) : MCGuideMeasPanelBase(guide, id, kOpenCommand, kDrawCommand) {
    SetDeviceUse(kAmbient);
  }
};

#endif
