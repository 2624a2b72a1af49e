#ifndef MCLIB_MCGUIDEBRIGHTNESS_H
#define MCLIB_MCGUIDEBRIGHTNESS_H

#include "MCLib/MCGuideMeasPanelBase.h"
#include "MCLib/MCGuidePanel.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtMath/ZtVector.h"
#include "ZtModels/ZtMCBrightnessQuality.h"
#include "ZtModels/ZtMCContrastQuality.h"

// The brightness and contrast pages: the user turns the display's own
// controls until the darkest shades stay apart from black and the lightest
// from white. The measuring pages show their patches with a linear
// video-card table, rate the readings on every heartbeat while running and
// stop by themselves once the ratings have settled inside ±0.2; the picture
// pages only show a test picture on the display without calibration.
//
// Indicators go to the GUI as value × 100 truncated toward zero; a rating
// that is not a number is sent as 0 and never counts as settled.
class MCGuideBrightness : public MCGuideMeasPanelBase {
  ZT_DECLARE_CAST(MCGuideBrightness, MCGuideMeasPanelBase)

 public:
  static constexpr long kOpenCommand = MCBrightnessPanel;
  static constexpr long kDrawCommand = MCBrightnessColor;
  // States: 0 stopped, 1 white, 2 25 % gray, 3 black, 4 dark gray (3 and 4
  // alternate once both were measured).
  static constexpr int kHistory = 4;

  MCGuideBrightness(MCGuide& guide, long id);

  // Heartbeats and the start/stop button (10124), while active.
  void DoMessage(const ZtMessage& message) override;
  // The base's activation, then black on the display (10123).
  void Activate() override;
  void Start() override;
  // Only while running.
  void Stop() override;
  // One measurement and, once two ratings exist, the indicator and the text.
  virtual void DoIdle();

  int GetState() const { return mState; }
  int GetCount() const { return mCount; }
  bool IsSettled() const { return mSettled; }
  const ZtVector& GetHistory() const { return mHistory; }

 protected:
  void Evaluate();

  ZtMCBrightnessQuality mQuality;
  int mState = 0;
  ZtVector mHistory;
  bool mSettled = false;
  int mCount = 0;
};

class MCGuideContrast : public MCGuideMeasPanelBase {
  ZT_DECLARE_CAST(MCGuideContrast, MCGuideMeasPanelBase)

 public:
  static constexpr long kOpenCommand = MCContrastPanel;
  static constexpr long kDrawCommand = MCContrastColor;
  // States: 0 stopped, 1 white, 2 light gray.
  static constexpr int kHistory = 2;

  MCGuideContrast(MCGuide& guide, long id);

  // Heartbeats and the start/stop button (10144), while active.
  void DoMessage(const ZtMessage& message) override;
  void Start() override;
  // Only while running.
  void Stop() override;
  virtual void DoIdle();

  int GetState() const { return mState; }
  int GetCount() const { return mCount; }
  bool IsSettled() const { return mSettled; }
  const ZtVector& GetHistory() const { return mHistory; }

 protected:
  void Evaluate();

  ZtMCContrastQuality mQuality;
  int mState = 0;
  ZtVector mHistory;
  bool mSettled = false;
  int mCount = 0;
};

// The picture pages: the display's own response (linear video-card table)
// under the GUI's test picture.
class MCGuideBrightnessPict : public MCGuidePanel {
  ZT_DECLARE_CAST(MCGuideBrightnessPict, MCGuidePanel)

 public:
  static constexpr long kOpenCommand = MCBrightnessPictPanel;
  MCGuideBrightnessPict(MCGuide& guide, long id) : MCGuidePanel(guide, id, kOpenCommand, 0) {}
  // The display without its calibration while the page is shown; leaving
  // the page loads the calibration back.
  void Activate() override;
  void DeActivate() override;
};

class MCGuideContrastPict : public MCGuidePanel {
  ZT_DECLARE_CAST(MCGuideContrastPict, MCGuidePanel)

 public:
  static constexpr long kOpenCommand = MCContrastPictPanel;
  MCGuideContrastPict(MCGuide& guide, long id) : MCGuidePanel(guide, id, kOpenCommand, 0) {}
  void Activate() override;
  void DeActivate() override;
};

#endif
