#ifndef MCLIB_MCBASECALIBRATION_H
#define MCLIB_MCBASECALIBRATION_H

#include <cstdint>
#include <memory>

#include "MCLib/MCCalibrationBase.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"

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
  void SetMonitorProfile(const ZtFileSpec& file, ZtProgress* progress) override;
  void SetProfileTrafo(ZtICCProfileMntr& profile, int adaptation, int flags) override;
  void SetTableChange(const ZtColorLinearization* change) override;
  ZtCalibrationModes GetTargetCalibrationMode() override { return mTargetMode; }
  // The white of the measurements the display model was made from last.
  bool GetReachedWhite(ZtVector& xyz) override;

  // The page shows the colour ("255 255 255" or an RGB vector); without a
  // page "ZtUndefProc".
  virtual void DrawColor(const ZtString& rgb);
  virtual void DrawColor(const ZtVector& rgb);
  // Whether the page still draws its new patch (false without a page).
  virtual bool IsDrawing();
  // The XYZ of the patch the page shows. A white patch summing below 60 is
  // "ZtIllegalMeasurementData". Whatever the error, the calibrator and the
  // page are stopped before it goes on.
  virtual ZtVector MeasureXYZ();
  // The message goes to the GUI unchanged.
  virtual void CallUI(const ZtMessage& message);
  // Step index 0, next state.
  virtual void DoNextStep();
  // Counters: steps done 0, total 1, the settings' speed.
  virtual void InitData();
  // The display model from measured pairs (tone curves fitted, or following
  // the target curve for data of a calibrated display). Black and white
  // summing within 60 of each other: "ZtIllegalMeasurementData".
  virtual void CalcMonitorTrafo(const ZtMatrix& rgb, const ZtMatrix& xyz, bool calibrated, bool optimize);
  // The TRC tags from the model's curves (after the table change, when one
  // is set) and 'vcgt' from the gamma table; with a table that cannot be
  // loaded its current curves are folded into the TRCs and 'vcgt' is linear.
  virtual void SetProfileTRC(ZtICCProfileMntr& profile);

  int GetStepIndex() const { return mStepIndex; }
  uint64_t GetStepsDone() const { return mStepsDone; }
  uint64_t GetStepsTotal() const { return mStepsTotal; }
  int GetGuideType() const { return mGuideType; }

  // Status texts of the calibrators (string-table id, English default).
  void SendStatus(long textId, const char* text);

 protected:
  void CountStep() { ++mStepsDone; }
  // The tone curves after the table change (which must be set).
  ZtColorLinearization ChangedCurves(const ZtColorLinearization& curves) const;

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
};

#endif
