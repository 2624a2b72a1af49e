#ifndef MCLIB_MCGUIDEMEASGAMMA_H
#define MCLIB_MCGUIDEMEASGAMMA_H

#include "MCLib/MCGuideMeasPanelBase.h"
#include "MCLib/MCGuidePanel.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtMath/ZtVector.h"

class ZtColorLinearization;
class ZtMonitorTrafo;

// The gamma measuring page: black, 50 % gray and white measured over and
// over with a linear video-card table; after each white the display's gamma
// (10364) and how far it lies from the target's (10365, ±100 at 0.2).
class MCGuideMeasGamma : public MCGuideMeasPanelBase {
  ZT_DECLARE_CAST(MCGuideMeasGamma, MCGuideMeasPanelBase)

 public:
  static constexpr long kOpenCommand = MCMeasGammaPanel;
  static constexpr long kDrawCommand = MCMeasGammaColor;
  MCGuideMeasGamma(MCGuide& guide, long id);

  // Heartbeats and the start/stop button (10361), while active.
  void DoMessage(const ZtMessage& message) override;
  void Start() override;
  void Stop() override;
  virtual void DoStatus();
  // States: 0 stopped, 1 black, 2 gray, 3 white.
  virtual void DoIdle();

  int GetState() const { return mState; }
  // ln((S(gray) - S(black)) / (S(white) - S(black))) / ln(128 / 255), S the
  // sum X + Y + Z; not finite when gray is not brighter than black.
  static double GammaOf(const ZtVector& black, const ZtVector& gray, const ZtVector& white);

 protected:
  int mState = 0;
  ZtVector mBlack;
  ZtVector mGray;
  ZtVector mWhite;
};

// The instrument-free gamma page: the user moves a slider until a gray patch
// matches its background; the slider gives the display's gamma, from which
// the page computes video-card curves (CalcCalibration).
class MCGuideGammaManual : public MCGuidePanel {
  ZT_DECLARE_CAST(MCGuideGammaManual, MCGuidePanel)

 public:
  static constexpr long kOpenCommand = MCGammaManualPanel;
  MCGuideGammaManual(MCGuide& guide, long id);

  // 10282 slider position (gamma = n x 0.02 + 0.25, then the guide's
  // calibration; under the automatic gamma the patch anew), 10283 flat
  // panel; whether active or not.
  void DoMessage(const ZtMessage& message) override;
  // Shows the page, its controls, then loads the calibration.
  void Activate() override;
  void LoadSettings(ZtDataBase& db) override;
  void SaveSettings(ZtDataBase& db) override;
  // Patch and background colours, slider position, flat-panel box.
  virtual void UpdateUI();
  // Curves that bring a display of the set gamma with the guide's primaries
  // to the targets; marks the guide's calibration model valid.
  virtual void CalcCalibration(ZtColorLinearization& curves);

  double GetGamma() const { return mGamma; }
  bool IsFlatPanel() const { return mFlatPanel; }

 protected:
  // The patch (index 0) and the background (index 1, 255 or 153 on a flat
  // panel).
  void SendPatchAndBackground();
  // The patch level (0..1) whose light under the target curve is half the
  // background's: a gamma by its power law, a named curve by the
  // calibrator's target for the display of the set gamma.
  double PatchLevel(double background);
  double HalfLightLevelOfTarget(double background);
  // Whether the target depends on the slider's gamma (the automatic gamma).
  bool FollowsTheSlider();
  // The display of the set gamma with the guide's primaries.
  void ModelSetGamma(ZtMonitorTrafo& model);

  double mGamma = 1.0;
  bool mFlatPanel = false;
};

#endif
