/*
 * Carries a luminance-only run from its patch list to finished curves. InitData lays out the
 * patches, Start fits the targets to what the video card can do, and repeated calls of Continue
 * draw and measure the patch at mStepIndex. Column i of mPatchXYZ holds the result for column i of
 * mPatchRGB, so both must keep the same order. A state of -1 marks a completed run, and
 * SaveSettings and CalcCalibration do nothing in any other state.
 */
#include "MCLib/MCLumiCalibration.h"

#include "MCLib/MCProfilerOnlyCalibration.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtData/ZtDataBase.h"
#include "ZtDevices/ZtLumimeter2ColorimeterDevice.h"
#include "ZtModels/MonitorCalibrator.h"
#include "ZtModels/ZtMonitorCalibrationSettings.h"
#include "ZtModels/ZtMonitorTrafo.h"
#include "ZtSystem/ZtGamma.h"

namespace {

constexpr const char* kXYZKey = "MCLumiCalibrator/XYZValues";
constexpr int kCurveSamples = 32;

}  // namespace

MCLumiCalibration::MCLumiCalibration(ZtMonitorCalibrationSettings& settings, MonitorCalibrator& calibrator,
                                     ZtMonitorTrafo& model, bool linear, ZtCalibrationModes mode)
    : MCBaseCalibration(settings, calibrator, model, mode),
      mPatchRGB(3, kPatchCount, ZtSpace::RGB),
      mPatchXYZ(3, kPatchCount, ZtSpace::XYZ),
      mLinear(linear) {}

// A calibrator without a gamma table counts as unsupported, the same as a table that refuses
// curves.
bool MCLumiCalibration::GammaTableSupported() {
  ZtGamma* table = mCalibrator.GetGammaTable();
  return table && table->Supported();
}

ZtCalibrationModes MCLumiCalibration::GetCalibrationMode() {
  if (!GammaTableSupported()) return kZtCalibrationProfileOnly;
  return mLinear ? kZtCalibrationLumiLinear : kZtCalibrationLumi;
}

void MCLumiCalibration::InitData() {
  MCBaseCalibration::InitData();
  mPatchRGB = ZtMatrix(3, kPatchCount, ZtSpace::RGB);
  // Dividing by kRampSteps - 1 makes the ramp include both ends: step 0 is 0, step 10 is 127.5 and
  // step 20 is 255. The primaries take columns 21 to 23.
  for (int i = 0; i < kRampSteps; ++i) {
    const double v = 255.0 * i / (kRampSteps - 1);
    mPatchRGB.SetColVector(i, ZtVector(3, ZtSpace::RGB, v, v, v));
  }
  mPatchRGB.SetColVector(kRampSteps, ZtVector(3, ZtSpace::RGB, 255.0, 0.0, 0.0));
  mPatchRGB.SetColVector(kRampSteps + 1, ZtVector(3, ZtSpace::RGB, 0.0, 255.0, 0.0));
  mPatchRGB.SetColVector(kRampSteps + 2, ZtVector(3, ZtSpace::RGB, 0.0, 0.0, 255.0));
  mPatchXYZ = ZtMatrix(3, kPatchCount, ZtSpace::XYZ);
  mPatchXYZ.Fill(0.0);
  mStepsDone = 0;
  mStepsTotal = kPatchCount;
}

void MCLumiCalibration::Start() {
  const bool supported = GammaTableSupported();
  MCBaseCalibration::Start();
  // Without curves no target could be met, so the settings themselves are overwritten: white mode
  // 0, D50 as the white and full brightness.
  if (!supported) {
    mSettings.SetWhiteMode(0);
    mSettings.SetWhiteXYZ(D50XYZ());
    mSettings.SetBrightness(1.0);
    SendStatus(10040, "Gamma correction is not supported.");
  }
  if (mLinear) mCalibrator.SetLinearGammaTable();
}

void MCLumiCalibration::Continue() {
  if (mState <= 0) return;
  if (mState > 1) {
    mState = -1;
    Stop();
    return;
  }
  const ZtVector rgb = mPatchRGB.GetColVector(mStepIndex);
  DrawColor(rgb);
  // While the patch is still being drawn mStepIndex stays put, so the next call takes up the same
  // patch again.
  if (IsDrawing()) return;
  CountStep();
  const ZtVector reading = MeasureXYZ();
  // The patch's RGB goes in with the reading because the luminance alone does not tell its
  // chromaticity.
  mPatchXYZ.SetColVector(mStepIndex, ZtLumimeter2ColorimeterDevice::Transform(rgb, reading, D50XYZ()));
  if (++mStepIndex >= kPatchCount) DoNextStep();
}

void MCLumiCalibration::LoadSettings(ZtDataBase& db) {
  InitData();
  MCProfilerOnlyCalibration::LoadStoredXYZ(db, kXYZKey, kPatchCount, mPatchXYZ);
}

void MCLumiCalibration::SaveSettings(ZtDataBase& db) {
  if (mState != -1) return;
  db.SetString(kXYZKey, mPatchXYZ.GetString());
}

void MCLumiCalibration::CalcCalibration(ZtColorLinearization& lin) {
  if (mState != -1) return;
  mCalibrator.SetValid(true);
  CalcMeasCalibration(lin);
  if (!mLinear) {
    ZtColorLinearization loaded(ZtSpace::RGB);
    mCalibrator.GetCalibration(loaded);
    // The patches were measured through the loaded curves, so the new ones only correct what those
    // leave over; the two must be combined before they can replace the loaded set.
    lin.ApplyLinearization(loaded);
  }
  mCalibrator.SetValid(true);
}

void MCLumiCalibration::CalcMeasCalibration(ZtColorLinearization& lin) {
  CalcMonitorTrafo(mPatchRGB, mPatchXYZ, false, false);
  // The targets as they were, restored whole after the curves are made.
  const ZtMonitorCalibrationSettings targets = mSettings;
  if (!mLinear) {
    // The loaded curves already make the display's white and black: only
    // the tone curve is shaped.
    mSettings.SetWhiteMode(0);
    // White and black are read from the model, so it has to be built from the readings first.
    mSettings.SetWhiteXYZ(mModel.RGB2XYZ(ZtVector(3, ZtSpace::RGB, 255.0, 255.0, 255.0)));
    mSettings.SetBlackXYZ(mModel.RGB2XYZ(ZtVector(3, ZtSpace::RGB, 0.0, 0.0, 0.0)));
  }
  mCalibrator.TrafoToLinearization(mModel, lin, mSettings, kCurveSamples);
  if (!mLinear) mSettings = targets;
  mModel.SetCalibration(lin);
  // Taken once the model carries the new curves and before it is built again below, since the
  // second build uses these predicted values in place of the readings.
  const ZtMatrix predicted = mModel.ConvertMatrix(ZtSpace::XYZ, mPatchRGB);
  // The tone curves follow the readings through the new curves rather than
  // the model's prediction of them.
  SetResponse(mPatchRGB, mPatchXYZ, &lin);
  CalcMonitorTrafo(mPatchRGB, predicted, true, false);
}
