#ifndef MCLIB_MCGUIDEFINETUNE_H
#define MCLIB_MCGUIDEFINETUNE_H

#include "MCLib/MCGuideMeasPanelBase.h"
#include "MCLib/MCWhitePointAdjustment.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtMath/ZtVector.h"

class ZtDDCDevice;
class ZtNECDevice;
class ZtSornDevice;

// The fine tuning page: red, green and blue offsets, a change of the white's
// luminance and a colour-temperature shift previewed at once in the video
// card (the brightness through the display's controller where the guide
// drives one); the measured white can become the targets page's new white
// and luminance. Leaving the page restores the table and brightness found
// at activation.
//
// Through the card the luminance slider changes the white's luminance by
// its per cent (-5 lowers it by 5 %) through the display's tone response
// near its white; it raises the white as far as the calibrated white drive
// leaves headroom, and says how far that is when asked for more.
class MCGuideFineTune : public MCGuideMeasPanelBase {
  ZT_DECLARE_CAST(MCGuideFineTune, MCGuideMeasPanelBase)

 public:
  static constexpr long kOpenCommand = MCFinetunePanel;
  static constexpr long kDrawCommand = MCFinetuneColor;

  MCGuideFineTune(MCGuide& guide, long id);

  // The sliders, Measure, Apply and Revert; whether active or not.
  void DoMessage(const ZtMessage& message) override;
  // Reads the card's table and the controller's brightness, then Revert.
  void Activate() override;
  // Revert, the guide's calibration, the controllers' brightness back.
  void DeActivate() override;

  virtual void Revert();
  // The gains (and brightness) loaded: the base table scaled per channel.
  virtual void Preview();
  virtual void Measure();
  // The measured white as the targets' white (10102) and luminance (10106).
  virtual void Apply();

  // The per-channel gains of the current offsets (the largest is 1), with
  // the luminance scaling when no controller takes the brightness. The
  // colour-temperature shift starts at the targets' white.
  ZtVector Gains() const;
  // The largest luminance change (tenths of a per cent, whole per cent)
  // the card can give the white of the other corrections: the headroom the
  // base table's white drive leaves. 0 when it drives a channel at full.
  long LuminanceHeadroom() const;
  // The correction in force.
  const MCWhitePointAdjustment& GetAdjustment() const { return mAdjustment; }
  // Takes the correction and previews it.
  void SetAdjustment(const MCWhitePointAdjustment& adjustment);
  // The colour temperature of the targets' white (the correlated one of a
  // white given otherwise), which the slider's kelvin are counted from.
  double BaseTemperature() const;
  const ZtColorLinearization& GetBaseTable() const { return mBaseTable; }
  double GetBaseBrightness() const { return mBaseBrightness; }
  bool HasController() const { return mNEC || mDDC || mBoard; }
  // Forgets the brightness last sent to a controller (one value per process).
  static void ResetSentBrightness();

 protected:
  void TakeController();
  // The gains of the colour corrections alone (the largest is 1).
  ZtVector ColourGains() const;
  // The largest channel's drive of the white through the base table and
  // the colour corrections, 0 … 1.
  double WhiteDrive() const;
  // A luminance raise beyond the headroom is lowered to it, and the page
  // says why.
  void KeepLuminanceInReach();
  void SendBrightness(double brightness);
  void SendValues();
  void ReleaseControllers();

  MCWhitePointAdjustment mAdjustment;
  ZtNECDevice* mNEC = nullptr;
  ZtDDCDevice* mDDC = nullptr;
  ZtSornDevice* mBoard = nullptr;
  double mBaseBrightness = 0;
  ZtColorLinearization mBaseTable;
  ZtVector mMeasuredWhite;
};

#endif
