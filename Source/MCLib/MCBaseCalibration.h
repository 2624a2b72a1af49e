#ifndef MCLIB_MCBASECALIBRATION_H
#define MCLIB_MCBASECALIBRATION_H

#include <cstdint>
#include <memory>

#include "MCLib/MCCalibrationBase.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"

class ZtDisplayResponse;
class ZtMessage;
class ZtString;

// What every calibrator shares: patches shown and measured through the
// measuring page, status texts to the GUI, step counting for the progress
// bar, the measured display model built from RGB/XYZ pairs, and the display
// profile filled from it.
class MCBaseCalibration : public MCCalibrationBase {
  ZT_DECLARE_CAST(MCBaseCalibration, MCCalibrationBase)

 public:
  MCBaseCalibration(ZtMonitorCalibrationSettings& settings, MonitorCalibrator& calibrator,
                    ZtMonitorTrafo& model, ZtCalibrationModes mode);
  ~MCBaseCalibration() override;
  MCBaseCalibration(const MCBaseCalibration&) = delete;
  MCBaseCalibration& operator=(const MCBaseCalibration&) = delete;

  void LoadSettings(ZtDataBase& db) override;
  void SaveSettings(ZtDataBase& db) override;
  // Debug header, system colour management off for the display, InitData,
  // the monitor calibrator invalid, then the first step (state 1).
  void Start() override;
  void Stop() override;
  int GetState() override { return mState; }
  // done / total while done < total, else 1.
  double GetProgress() override;
  // Keeps the page without a reference: the page that runs the calibrator
  // owns it and hands over null before it goes.
  void SetMeasPanel(MCGuideMeasPanelBase* page) override;
  void SetGuideType(int type) override { mGuideType = type; }
  void SetMonitorProfile(const ZtICCProfileCopy& profile, ZtProgress* progress) override;
  void SetProfileTrafo(ZtICCProfileMntr& profile, int adaptation, int flags) override;
  void SetTableChange(const ZtColorLinearization* change) override;
  ZtCalibrationModes GetTargetCalibrationMode() override { return mTargetMode; }
  // The white of the measurements the display model was made from last.
  bool GetReachedWhite(ZtVector& xyz) override;
  bool GetReachedBlack(ZtVector& xyz) override;
  // Every level's gray (a gray patch measured for the profile as measured,
  // the others as the display model made from those patches gives them),
  // against the tone curve from its black to the white reached.
  bool GetReachedGrays(MCReachedGrays& grays) override;

  // The page shows the colour ("255 255 255" or an RGB vector); without a
  // page "ZtUndefProc".
  virtual void DrawColor(const ZtString& rgb);
  virtual void DrawColor(const ZtVector& rgb);
  // The colour drawn again after the video card's table changed under it.
  virtual void DrawColorAgain(const ZtVector& rgb);
  // Whether the page still draws its new patch (false without a page).
  virtual bool IsDrawing();
  // The XYZ of the patch the page shows. A white patch whose luminance lies
  // below LeastPlausibleWhite is "ZtIllegalMeasurementData", in words that
  // give both. Whatever the error, the calibrator and the page are stopped
  // before it goes on.
  virtual ZtVector MeasureXYZ();
  // The message goes to the GUI unchanged.
  virtual void CallUI(const ZtMessage& message);
  // Step index 0, next state.
  virtual void DoNextStep();
  // Counters: steps done 0, total 1, the settings' speed.
  virtual void InitData();
  // The display model from measured pairs. Tone curves of a display's own
  // drive are fitted to its grays; those of a calibrated display are its
  // measured response seen through the calibration's table (SetResponse),
  // not the target curve the calibration aimed at, which the display follows
  // only where it could be corrected, and its black adds to every colour (as
  // the response was measured). A white whose luminance stands less than
  // LeastPlausibleContrast above the black's: "ZtIllegalMeasurementData".
  virtual void CalcMonitorTrafo(const ZtMatrix& rgb, const ZtMatrix& xyz, bool calibrated, bool optimize);
  // What the targets make plausible of a reading, in cd/m2: a white (shown
  // at full drive, through the card) no dimmer than half the dimmest white
  // the targets can leave on a display (the luminance asked, or a display
  // that cannot reach it, down to the lowest luminance a target may ask; a
  // relative brightness of that lowest luminance), and standing above the
  // black by no less than half of what separates that white from the black
  // the targets ask.
  double LeastPlausibleWhite() const;
  double LeastPlausibleContrast() const;
  // The TRC tags from the model's curves (after the table change, when one
  // is set), the model's black carried in them (so that a matrix profile
  // shows the display's black), and 'vcgt' from the gamma table; with a
  // table that cannot be loaded its current curves are folded into the TRCs
  // and 'vcgt' is linear.
  virtual void SetProfileTRC(ZtICCProfileMntr& profile);

  int GetStepIndex() const { return mStepIndex; }
  uint64_t GetStepsDone() const { return mStepsDone; }
  uint64_t GetStepsTotal() const { return mStepsTotal; }
  int GetGuideType() const { return mGuideType; }

  // Status texts of the calibrators (string-table id, English default).
  void SendStatus(long textId, const char* text);

 protected:
  // The display's own black, measured before the calibration moved it;
  // false where this calibrator does not measure it on its own.
  virtual bool OwnBlack(ZtVector& xyz) const {
    (void)xyz;
    return false;
  }
  // A gray (RGB) through the calibration: measured, or by the model.
  ZtVector ReachedGray(const ZtVector& rgb) const;
  // The display's own response, fitted on the readings of SetResponse;
  // false without them.
  bool FitResponse(ZtDisplayResponse& response) const;
  void CountStep() { ++mStepsDone; }
  // What a model of the calibrated display is made of: readings of the
  // display at the drive values it received (driveRGB, the table applied to
  // what was shown) and the table the model describes the display through
  // (null: none, the drive is the colour). The calibrators give them before
  // CalcMonitorTrafo with calibrated data; without them the calibrated data
  // are taken as readings of the display through no table.
  void SetResponse(const ZtMatrix& driveRGB, const ZtMatrix& xyz, const ZtColorLinearization* table);
  // The drive values a table makes of colours (rows R, G, B, 0..255).
  static ZtMatrix DriveThrough(const ZtColorLinearization& table, const ZtMatrix& rgb);
  // What readings of the display at rgb (through no table) become through
  // a table: each reading moved by the change its measured response gives
  // between the two drives, so that black, primaries and white are the
  // display's own through the table and each reading keeps what sets it
  // apart from the response.
  static ZtMatrix ReadingsThrough(const ZtColorLinearization& table, const ZtMatrix& rgb,
                                  const ZtMatrix& xyz);
  // The tone curves after the table change (which must be set).
  ZtColorLinearization ChangedCurves(const ZtColorLinearization& curves) const;
  // The calibrated display's tone curves: the response fitted to the
  // readings of SetResponse, through its table.
  void CalibratedCurves(const ZtMatrix& rgb, const ZtMatrix& xyz, ZtColorLinearization& curves) const;
  // The TRC tags of the curves with the model's black carried in them; the
  // black in units of the primaries is kept for the colorants.
  void AddBlackCarryingTRCs(ZtICCProfileMntr& profile, const ZtColorLinearization& curves);
  // 'rXYZ', 'gXYZ', 'bXYZ' for curves that carry the black: the primaries
  // above black, adapted to D50 and scaled to add up to it.
  void SetColorantsAboveBlack(ZtICCProfileMntr& profile, int adaptation) const;

  MCGuideMeasPanelBase* mPage = nullptr;
  ZtMonitorCalibrationSettings& mSettings;
  MonitorCalibrator& mCalibrator;
  ZtMonitorTrafo& mModel;
  int mGuideType = 0;
  int mSpeed = 0;
  int mState = 0;
  int mStepIndex = 0;
  uint64_t mStepsDone = 0;
  uint64_t mStepsTotal = 0;
  ZtMatrix mModelRGB;
  ZtMatrix mModelXYZ;
  ZtCalibrationModes mTargetMode;
  bool mModelCalibrated = false;
  // The change of the table the profile carries; none while empty.
  std::unique_ptr<ZtColorLinearization> mTableChange;
  // The readings and table of SetResponse; none set while the matrices are
  // empty.
  ZtMatrix mResponseRGB;
  ZtMatrix mResponseXYZ;
  std::unique_ptr<ZtColorLinearization> mResponseTable;
  // The black in units of the primaries that the last TRCs carry; empty when
  // they carry none.
  ZtVector mTRCBlack;
};

#endif
