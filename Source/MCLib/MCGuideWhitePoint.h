#ifndef MCLIB_MCGUIDEWHITEPOINT_H
#define MCLIB_MCGUIDEWHITEPOINT_H

#include "MCLib/MCGuideMeasPanelBase.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtMath/ZtIterateValue.h"
#include "ZtMath/ZtVector.h"
#include "ZtModels/ZtMCWhitePointQuality.h"

class ZtSornDevice;

// The white-point pages (page id 10160, one GUI panel for both): they bring
// the display's white to the target white. The software page measures the
// white over and over while the user turns the display's gain controls and
// shows how far each channel is off; the hardware page turns the controller
// board's backlight and gains itself. Both send the channel deviations
// (10161 to 10163), the luminance deviation from the target luminance
// (10168) and the white's temperature and luminance (10167); "fine" (210)
// once the white lies inside ±0.05. A deviation that is not a number is sent
// as 0 and never counts as settled.
class MCGuideWhitePoint : public MCGuideMeasPanelBase {
  ZT_DECLARE_CAST(MCGuideWhitePoint, MCGuideMeasPanelBase)

 public:
  static constexpr long kOpenCommand = MCWhitePointPanel;
  static constexpr long kDrawCommand = MCWPColor;
  static constexpr int kHistory = 12;
  // Test flags: measure the light gray too and let it take part in the
  // rating; take primaries and gray from the nominal RGB space.
  static constexpr int kWithGray = 1;
  static constexpr int kNominalReference = 2;

  MCGuideWhitePoint(MCGuide& guide, long id);

  // Heartbeats, the start/stop button (10166) and the test flags (10169),
  // while active.
  void DoMessage(const ZtMessage& message) override;
  // The base's activation, then the test flags (10169).
  void Activate() override;
  void Start() override;
  // Only while measuring.
  void Stop() override;
  // States: 0 stopped, 1 red, 2 green, 3 blue, 4 gray, 5 light gray, 6 white.
  virtual void DoIdle();

  int GetState() const { return mState; }
  int GetCount() const { return mCount; }
  bool IsSettled() const { return mSettled; }
  int GetTestFlags() const { return mTestFlags; }
  void SetTestFlags(int flags) { mTestFlags = flags; }
  const ZtVector& GetHistory() const { return mHistory; }

 protected:
  // The XYZ of a reference colour: nominal with flag bit 1, else measured.
  ZtVector ReferenceXYZ(const ZtVector& rgb);
  void Evaluate(const ZtVector& white, const ZtVector& quality);

  ZtMCWhitePointQuality mQuality;
  int mState = 0;
  ZtVector mRed;
  ZtVector mGreen;
  ZtVector mBlue;
  ZtVector mGray;
  ZtVector mHistory;
  ZtVector mPreviousQuality;
  bool mSettled = false;
  int mCount = 0;
  int mTestFlags = kWithGray;
};

class MCGuideHWCalWhitePoint : public MCGuideMeasPanelBase {
  ZT_DECLARE_CAST(MCGuideHWCalWhitePoint, MCGuideMeasPanelBase)

 public:
  static constexpr long kOpenCommand = MCWhitePointPanel;
  static constexpr long kDrawCommand = MCWPColor;

  MCGuideHWCalWhitePoint(MCGuide& guide, long id);

  // Heartbeats and the start/stop button (10166), while active.
  void DoMessage(const ZtMessage& message) override;
  // Initialises the board (see InitHW); its failure is thrown.
  void Start() override;
  // Only while measuring.
  void Stop() override;
  // One white reading, its rating and one step of the board.
  virtual void DoIdle();
  // Reads the board's brightness and gains into the channel drives; nothing
  // without a board. A board that fails stops the page: "ZtMonitorNotFound".
  virtual void InitHW();
  // One bracketing step per channel towards the target white; a drive above
  // 0.5 is made up by the backlight, so drive = gain × (1 + brightness).
  // Nothing without a board.
  virtual void HWOptimize(ZtVector& whiteXYZ);

  int GetState() const { return mState; }
  int GetCount() const { return mCount; }
  bool IsSettled() const { return mSettled; }
  double GetDrive(int channel) const { return mDrive[channel].GetVal(); }

 protected:
  ZtSornDevice* Board();

  ZtMCWhitePointQuality mQuality;
  bool mSettled = false;
  int mCount = 0;
  int mState = 0;
  ZtIterateValue mDrive[3];
};

#endif
