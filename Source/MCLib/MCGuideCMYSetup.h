#ifndef MCLIB_MCGUIDECMYSETUP_H
#define MCLIB_MCGUIDECMYSETUP_H

#include "MCLib/MCGuideMeasPanelBase.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtModels/ZtCMYQuality.h"

// The CMY set-up page: the user sets the display's own hue and saturation
// controls for the secondaries. After red, green and blue it measures the
// chosen secondary (cyan, magenta or yellow) on every heartbeat and shows how
// far its hue and chroma lie from those of its two primaries' sum (10384,
// 10385; value × 100 truncated, 0 for a value that is not a number).
class MCGuideCMYSetup : public MCGuideMeasPanelBase {
  ZT_DECLARE_CAST(MCGuideCMYSetup, MCGuideMeasPanelBase)

 public:
  static constexpr long kOpenCommand = MCCMYSetupPanel;
  static constexpr long kDrawCommand = MCCMYSetupColor;

  MCGuideCMYSetup(MCGuide& guide, long id);

  // Heartbeats, the start/stop button (10381) and the channel (10386),
  // while active.
  void DoMessage(const ZtMessage& message) override;
  // The reset hint on the page's first start only.
  void Start() override;
  // Only while measuring.
  void Stop() override;
  virtual void DoStatus();
  // States: 0 stopped, 1 red, 2 green, 3 blue, then 4 cyan, 5 magenta or
  // 6 yellow by the channel; any other state measures nothing.
  virtual void DoIdle();

  int GetState() const { return mState; }
  int GetChannel() const { return mChannel; }

 protected:
  int mState = 0;
  int mChannel = 0;
  ZtCMYQuality mQuality;
  bool mFirstStart = true;
};

#endif
