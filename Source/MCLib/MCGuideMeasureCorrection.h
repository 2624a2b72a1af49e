#ifndef MCLIB_MCGUIDEMEASURECORRECTION_H
#define MCLIB_MCGUIDEMEASURECORRECTION_H

#include "MCLib/MCGuideMeasPanelBase.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtCore/ZtString.h"
#include "ZtMath/ZtVector.h"

// The measurement-correction page: measures the display's red, green and
// blue with the instrument's own correction off and stores them, with the
// primaries the display's EDID states scaled to the measured luminance as
// reference, as a correction of the instrument for this display.
class MCGuideMeasureCorrection : public MCGuideMeasPanelBase {
  ZT_DECLARE_CAST(MCGuideMeasureCorrection, MCGuideMeasPanelBase)

 public:
  static constexpr long kOpenCommand = MCMeasureCorrectionPanel;
  static constexpr long kDrawCommand = MCMeasureCorrectionColor;
  MCGuideMeasureCorrection(MCGuide& guide, long id)
      : MCGuideMeasPanelBase(guide, id, kOpenCommand, kDrawCommand) {}

  void DoMessage(const ZtMessage& message) override;
  // The base, then the display's and the instrument's information.
  void Activate() override;
  // The base measurement with the instrument's correction off; its state is
  // restored afterwards, also when the measurement fails.
  ZtVector DoMeasurement() override;
  void Start() override;
  void Stop() override;
  // One primary per heartbeat; after blue the correction is stored.
  virtual void DoIdle();
  // EDID primaries, white and name of the guide's display, to the GUI.
  virtual void GetDisplayInfo();
  // The instrument's name and serial, to the GUI; 39 without instrument.
  virtual void GetDeviceInfo();
  // Stores the correction in the user's correction file. 28 when the EDID
  // primaries or the measurements give no finite scale.
  virtual void DoCalcCorrection();

  int GetStep() const { return mStep; }
  // "<device>(<serial>) - <display>", without "(…)" when there is no serial.
  ZtString CorrectionName() const;

 protected:
  int mStep = 0;
  ZtVector mEDIDRed;
  ZtVector mEDIDGreen;
  ZtVector mEDIDBlue;
  ZtVector mEDIDWhite;
  ZtVector mMeasuredRed;
  ZtVector mMeasuredGreen;
  ZtVector mMeasuredBlue;
  ZtString mDisplayName;
  ZtString mDisplaySerial;
  ZtString mInstrumentName;
  ZtString mInstrumentSerial;

 private:
  void SetChromaticity(ZtVector& target, const ZtString& text);
  // The instrument's correction state read and the correction switched off.
  ZtString SwitchCorrectionOff(ZtMeasDevice* device);
  void RestoreCorrection(ZtMeasDevice* device, const ZtString& state);
};

#endif
