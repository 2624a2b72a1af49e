#ifndef MCLIB_MCREMOTECALIBRATION_H
#define MCLIB_MCREMOTECALIBRATION_H

#include "MCLib/MCFuncCalibration.h"
#include "ZtAppClasses/ZtAppColorFrame.h"

// Calibration of a display that plays a patch strip on its own, with any
// delay: the expected patch is shown on the page and a reading is taken on
// every heartbeat, without waiting for the page to draw. A patch is kept
// only when the readings are steady and the change from the previous patch
// matches the strip's change better than the crossed pairing. The curves go
// into the profile's 'vcgt' tag, not into this computer's video card.
class MCRemoteCalibration : public MCFuncCalibration {
  ZT_DECLARE_CAST(MCRemoteCalibration, MCFuncCalibration)

 public:
  using MCFuncCalibration::MCFuncCalibration;

  // No video-card test and no linear curves: the display is not this
  // computer's.
  void Start() override;
  ZtCalibrationModes GetCalibrationMode() override { return kZtCalibrationRemote; }
  // The strip "MonitorRGBStrip.txt" of the resources folder as the patches
  // (the reader's error when it is missing), readings of 20.0; the page
  // shows the strip and the readings in its two colour frames.
  void InitData() override;
  void DoMeasureColor() override;
  // 'vcgt' from the curves computed for the targets, and the TRCs of the
  // display seen through them: its response as the strip measured it, with
  // its black.
  void SetProfileTRC(ZtICCProfileMntr& profile) override;

  // Whether measA belongs to refA and measB to refB rather than crossed:
  // every crossed pairing differs more than every straight one.
  static bool ColorsMatching(const ZtVector& refA, const ZtVector& refB, const ZtVector& measA,
                             const ZtVector& measB);
  // The strip shipped in the resources folder, as RGB columns.
  static ZtMatrix ReadStrip();

  // The latest readings, oldest first (at most kKeptReadings).
  const ZtMatrix& GetReadingLog() const { return mReadingLog; }
  long GetReadingCount() const { return mReadings; }

  // The comparison reads no further back than this.
  static constexpr int kKeptReadings = 5;
  // Readings that differ by this much (Delta-XYZ) are not yet steady.
  static constexpr double kSteadyLimit = 5.0;

 private:
  void AppendReading(const ZtVector& xyz);
  // Reading j back from the latest (0: the latest).
  ZtVector Reading(int back) const;
  // The strip and the kept readings to the page's frames; nothing without
  // a page, whose id the frames are sent to.
  void ShowFrames(bool strip);

  ZtMatrix mReadingLog;
  long mReadings = 0;
  ZtAppColorFrame mPatchFrame{0, 0};
  ZtAppColorFrame mMeasuredFrame{0, 0};
};

#endif
