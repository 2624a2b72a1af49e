#ifndef MCLIB_MCGUIDEAMBIENTLIGHT_H
#define MCLIB_MCGUIDEAMBIENTLIGHT_H

#include <functional>

#include "MCLib/MCGuideMeasPanelBase.h"
#include "MCLib/MCLightBoxLevel.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtMath/ZtVector.h"

class ZtDataBase;
class ZtFileSpec;

class ZtJustDevice;

// The light box of the "JustDeviceName" setting (default "ZtJustDevice"),
// made by the module manager and owned by the caller (freed through its own
// Delete); "ZtUndefProc" when the manager knows no such class. The one way
// the library makes a light box.
ZtJustDevice* MCNewLightBox();
// Switches the light box of MCNewLightBox on (mode 1) with both lamps at
// brightness, back to mode 0 when asked, and closes and releases it. A box
// that was made is released (its Delete closes it) also when a step fails;
// the error then reaches the caller.
void MCSetLightBox(double brightness, bool backToMode0);
// MCSetLightBox with the log quiet: the light box is an extra, and a
// system without one is no error. Whether a light box took the level.
bool MCTrySetLightBox(double brightness, bool backToMode0);

// The ambient light and light box pages: they measure with the instrument in
// its ambient position and show no patches. Values that are not finite are
// sent as message data 0. An instrument without the ambient-light mode is
// said to have none (status text 267), and a running page stops.
//
// The ambient page reads the room light about once a second while running
// (instrument mode 4) and shows its colour temperature and illuminance,
// each with an indicator of how far it lies from 5000 K and from the band of
// 30 to 80 lux.
class MCGuideAmbientLight : public MCGuideMeasPanelBase {
  ZT_DECLARE_CAST(MCGuideAmbientLight, MCGuideMeasPanelBase)

 public:
  static constexpr long kOpenCommand = MCAmbientLightPanel;
  static constexpr long kDrawCommand = 0;

  MCGuideAmbientLight(MCGuide& guide, long id);

  // Heartbeats and the start/stop button (10452), while active.
  void DoMessage(const ZtMessage& message) override;
  void Start() override;
  // Only while started.
  void Stop() override;
  // A reading when more than a second has passed since the last; nothing
  // without an instrument.
  virtual void DoIdle();

  // The illuminance indicator: -0.1 … 0.1 inside 30 … 80 lux, -1 at 0 lux,
  // growing without limit above.
  static double LuxQuality(double lux);

  bool IsStarted() const { return mStarted != 0; }

 protected:
  int mStarted = 0;
  unsigned long mLastReading = 0;
};

// The light-box page drives the viewing light box beside the display: it
// opens the box when shown, sets its brightness on request (applied 2 s
// after the last request, so that a slider can be dragged), finds the
// brightness of a target luminance by a damped bisection over eleven
// readings and keeps that brightness in the 'Info' tag of the display's
// profile ("LightBoxBrightness").
//
// The page's light level is the one the user set, which the GUI's sliders
// show: it follows every request at once, and the box takes it when there
// is one. Save to Profile stores that level, Restore sets it (and the
// sliders) from the stored one; both work without a light box, which the
// page then says.
class MCGuideLightBox : public MCGuideMeasPanelBase {
  ZT_DECLARE_CAST(MCGuideLightBox, MCGuideMeasPanelBase)

 public:
  static constexpr long kOpenCommand = MCLightBoxPanel;
  static constexpr long kDrawCommand = 0;
  static constexpr int kLastStep = 10;
  static constexpr unsigned long kRequestPause = 2000;

  MCGuideLightBox(MCGuide& guide, long id);
  ~MCGuideLightBox() override;

  // The light-box requests (10570, 10572 to 10575) whether active or not;
  // the start/stop button (10562), a reading (10563) and heartbeats while
  // active.
  void DoMessage(const ZtMessage& message) override;
  // The base's activation, then the box opened and its hours sent; a failure
  // is said on the page (that no light box is connected and what would
  // connect one) and the page stays.
  void Activate() override;
  // Closes the box, then the base's deactivation.
  void DeActivate() override;
  void Start() override;
  // Only while running.
  void Stop() override;

  // Limited to 0 … 1, and the page's level; nothing more when the box has
  // that brightness already; "ZtUnexpectedErr" without a box.
  virtual void SetLBBrightness(double brightness);
  // One step of the bisection; the eleventh stops the page.
  virtual void DoOptimizeBrightness();
  // One reading in the page's mode, reported to the GUI; "ZtMeasDeviceNotFound"
  // without an instrument, "ZtIllegalMeasureMode" when the instrument has no
  // ambient mode.
  virtual ZtVector MeasureAmbientXYZ();
  // The box's operating hours (10572), when it keeps them.
  virtual void SendLightBoxInfo();
  // Makes the box when the page holds none ("ZtUndefProc" when it cannot be
  // made), connects it and sets its stored brightness (0.5 without one);
  // a box already held is only reopened. A box that does not connect is
  // released and the page holds none.
  virtual void OpenLightBox();
  virtual void CloseLightBox();
  // The brightness for a luminance: (L - 65) / 6.7 / 1000, unlimited.
  virtual double GetBrightnessFromLuminance(double luminance);
  // The level stored for the display's profile becomes the page's level,
  // the box's (when there is one) and the sliders': in the profile itself
  // for one of the user's own, else the one kept with the display's
  // settings, else the profile's; "ZtNotFound" without one. The profile's
  // record is read unscrambled when it was stored scrambled.
  virtual void LoadFromProfile();
  // The Restore button: LoadFromProfile, and the page says what it restored
  // (and when no light box shows it) or that nothing is stored.
  virtual void RestoreForTheUser();
  // Stores the page's level (the sliders') in the display's profile when it
  // lies in the user's own profile folder, keeping every other key of its
  // 'Info' record and the record's form (scrambled when it was), and making
  // its profile ID anew where it has one; a record that does not parse is
  // the reader's error and the profile stays as it was. Any other profile
  // is never written: the level is kept with the display's settings. The
  // page says which was done.
  virtual void SaveToProfile();
  // The brightness kept with the display's settings (-1: none).
  void LoadSettings(ZtDataBase& db) override;
  void SaveSettings(ZtDataBase& db) override;
  double GetKeptBrightness() const { return mKeptLevel.Get(); }
  // The light level the user set, which the sliders show.
  const MCLightBoxLevel& GetLevel() const { return mLevel; }
  // The level becomes the page's, the box's when there is one, and the
  // sliders'; a request still waiting for its pause is dropped.
  void SetLevel(const MCLightBoxLevel& level);

  int GetState() const { return mState; }
  int GetStep() const { return mStep; }
  double GetBrightness() const { return mBrightness; }
  double GetRequestedBrightness() const { return mRequested; }
  double GetTargetLuminance() const { return mTargetLuminance; }
  int GetMeasuringMode() const { return mMode; }
  bool HasLightBox() const { return mBox != nullptr; }

 protected:
  void HandleRequest(const ZtMessage& message);
  void ApplyPendingRequest();
  // The page's text line: no light box shows the level.
  void SayNoLightBoxShowsTheLevel();
  // Runs measure; an instrument without the measuring mode is told to the
  // user instead of failing, and a running optimisation stops.
  void MeasureOrTellWhyNot(const std::function<void()>& measure);
  MCLightBoxLevel StoredLevel(const ZtFileSpec& file) const;

  int mState = 0;
  int mStep = 0;
  ZtJustDevice* mBox = nullptr;
  double mTargetLuminance;
  int mMode = 4;
  double mBrightness = 0.0;
  double mRequested = 0.0;
  // What the sliders show; they start at 0.
  MCLightBoxLevel mLevel{0.0};
  // The level kept with the display's settings, for a profile that is not
  // the user's own.
  MCLightBoxLevel mKeptLevel;
  unsigned long mRequestTime = 0;
  // The bracket of the bisection.
  double mLower = 0.0;
  double mUpper = 1.0;
};

#endif
