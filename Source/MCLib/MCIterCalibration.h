#ifndef MCLIB_MCITERCALIBRATION_H
#define MCLIB_MCITERCALIBRATION_H

#include <memory>
#include <vector>

#include "MCLib/MCFuncCalibration.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtModels/ZtIterateRGB.h"
#include "ZtModels/ZtRGBXYZBaseTrafo.h"

// Iterative software calibration through the video card: eleven
// characteristic patches give a first model; the white is searched, the
// native black measured and, for a raised black target, the black searched;
// then the gray levels are corrected one by one until each measures as its
// target. The corrected levels become the three video-card curves, which are
// uploaded; the display is finally measured through them with the profiling
// patches.
//
// States: 1 characteristic patches, 4 white towards the target, 5 white at
// the brightest of the target chromaticity, 2 native black, 3 black search,
// 6 gray levels, 7 upload, 8 verification, 999 finished (-1 on the next
// Continue).
class MCIterCalibration : public MCFuncCalibration {
  ZT_DECLARE_CAST(MCIterCalibration, MCFuncCalibration)

 public:
  MCIterCalibration(ZtMonitorCalibrationSettings& settings, MonitorCalibrator& calibrator,
                    ZtMonitorTrafo& model, ZtCalibrationModes mode);

  // The characteristic patches' XYZ; after a successful run also the gray
  // levels and the verification. Stored gray data of the wrong shape ends
  // the load silently.
  void LoadSettings(ZtDataBase& db) override;
  void SaveSettings(ZtDataBase& db) override;
  void Continue() override;
  ZtCalibrationModes GetCalibrationMode() override;
  // Only after a successful run: the curves the run uploaded (after a
  // restart: curves through the stored gray levels, which stay as they
  // are); the model is rebuilt from the verification.
  void CalcCalibration(ZtColorLinearization& lin) override;
  void DoNextStep() override;
  // Gray levels by speed, characteristic patches, the verification patches
  // from the resources folder (the reader's error when missing).
  void InitData() override;

  virtual void DoNativeBlack();
  virtual void DoBlackIteration();
  virtual void DoWhiteIteration(bool maxWhite);
  virtual void DoGrayIteration();
  virtual void DoMeasureLinear();
  virtual void DoMeasureCalibrated();
  // The target XYZ of every gray level from the target tone curve between
  // the measured black and the target white.
  virtual void CalcGrayTargetValues();
  virtual void ApplyWhite(const ZtVector& rgb);
  // Predicts the RGB of the levels not yet corrected from those that are.
  virtual void UpdateGray();
  // The levels skipped below the darkest corrected one, from the display
  // model's shape scaled to that level's drive.
  void PredictSkippedLevels();
  virtual void DoUploadSWCalibration();

  int GetGrayCount() const { return mGrayCount; }
  int GetPass() const { return mPass; }
  const ZtMatrix& GetNominalGray() const { return mNominalGray; }
  const ZtMatrix& GetCurrentGray() const { return mCurrentGray; }
  const ZtMatrix& GetGrayXYZ() const { return mGrayXYZ; }
  const ZtVector& GetTargetWhite() const { return mTargetWhite; }
  const ZtVector& GetNativeBlack() const { return mNativeBlack; }
  const ZtMatrix& GetVerificationRGB() const { return mVerificationRGB; }
  const ZtMatrix& GetVerificationXYZ() const { return mVerificationXYZ; }
  ZtIterateRGB& GetIterator(int i) { return mIterators[static_cast<size_t>(i)]; }

  // The settle time of the display before its white is measured again.
  static constexpr long kWhiteSettleMs = 2000;

 protected:
  bool OwnBlack(ZtVector& xyz) const override;
  // The measured XYZ of the characteristic patch nearest to white.
  ZtVector MeasuredPatchWhite() const;
  // Shows a black candidate as the calibration's table will show it: RGB 0
  // with the card's entries at its drive (0 to 255 per channel, fractions
  // kept), where a patch of whole values would show another colour; without
  // a card's table, the patch itself. Whether the display still draws.
  bool ShowBlack(const ZtVector& drive);
  // Shows gray column i (the white is column 1) the same way: the patch of
  // its nominal level, the card's entry there at the column's drive.
  bool ShowGray(int column);
  // The patch of a gray level through a card whose entry for it holds the
  // drive (for black, every entry below the drive too); linear elsewhere.
  bool ShowThroughCard(int level, const ZtVector& drive);
  // The card linear again after a search that loaded its own entries.
  void LinearCardAgain();
  // The black search's end: the card linear again, the next step.
  void EndBlackIteration();
  // Whether a gray level's target lies below the skip level, which is given
  // for a white of 100 cd/m² and follows the white measured.
  bool BelowSkipLevel(const ZtVector& target) const;
  // The columns of a, then those of b (both of height 3), of a's type.
  static ZtMatrix Joined(const ZtMatrix& a, const ZtMatrix& b);
  // The vectors as the columns of a matrix of the type.
  static ZtMatrix Columns(const std::vector<ZtVector>& columns, unsigned long type);
  // Keeps a reading of the gray search with the drive the display received.
  void KeepSearchReading(const ZtVector& drive, const ZtVector& xyz);
  // The levels the search corrected with their drives (the black's among
  // them), joined by every level between two corrected ones: the drive the display's response
  // gives for the level's target, moved by the part of the two ends' own
  // differences from their response drives. Without readings of the
  // search, the corrected levels alone.
  void AddModelledLevels(ZtMatrix& levels, ZtMatrix& drives) const;
  void LoadGrayData(ZtDataBase& db);

  int mGrayCount = 0;
  ZtMatrix mNominalGray;
  ZtMatrix mCurrentGray;
  ZtMatrix mGrayXYZ;
  ZtVector mTargetWhite;
  ZtVector mNativeBlack;
  bool mNativeBlackMeasured = false;
  std::vector<ZtIterateRGB> mIterators;
  // The levels left to the prediction (below the skip level).
  std::vector<bool> mSkipped;
  int mPass = 0;
  double mStopThreshold = 1.0;
  double mSkipLevel = 1.0;
  ZtMatrix mVerificationRGB;
  ZtMatrix mVerificationXYZ;
  // Every reading of the gray search: the drives the display received
  // and what it showed, readings of its own response between the levels
  // the patch set measures.
  std::vector<ZtVector> mSearchDrive;
  std::vector<ZtVector> mSearchXYZ;
  // The grays' targets (absolute XYZ by level) the search aimed at.
  std::unique_ptr<ZtRGBXYZCurveTrafo> mGrayTarget;
  // The curves this run uploaded into the video card; none before the
  // upload and after a restart. A curve made again through the gray levels
  // the upload set to its own values would be smoothed a second time, and
  // differ from the card's where the curves are steep.
  std::unique_ptr<ZtColorLinearization> mUploaded;
  // The level whose entry the card holds at a search's drive (-1 while it
  // is linear) and that drive.
  int mLoadedLevel = -1;
  ZtVector mLoadedDrive;
};

#endif
