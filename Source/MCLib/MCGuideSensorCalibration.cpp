/*
 * Measures a display's response patch by patch and turns it into video-card curves. Start unloads
 * the card's table and opens a run; while the page is active each heartbeat stores one patch, and
 * the heartbeat after the last patch ends the run, calibrates and saves. mComplete ties these
 * steps together: without it neither curves nor saved measurements come out. The automatic variant
 * first derives the primaries' intensities from the same measurements.
 */
#include "MCLib/MCGuideSensorCalibration.h"

#include <cmath>

#include "MCLib/MCGuide.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorText.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtData/ZtDataBase.h"

namespace {

// Multiples of 1/15, so times 255 they are whole: 13/15 gives 221, 14/15 gives 238. The patches
// therefore sit exactly at the levels the curves are fitted against.
constexpr double kLevelValues[MCGuideSensorCalibration::kLevels] = {0.0, 0.2,       0.4,       0.6,
                                                                    0.8, 13.0 / 15, 14.0 / 15, 1.0};

ZtString ColorKey(int index) {
  return ZtString(ZtFormat("MCGuideSensor/Color%d", index).c_str());
}

}  // namespace

MCGuideSensorCalibration::MCGuideSensorCalibration(MCGuide& guide, long id, int curveAdjustment)
    : MCGuideMeasPanelBase(guide, id, kOpenCommand, kDrawCommand),
      mLevels(kLevels, 0, kLevelValues),
      mCurveAdjustment(curveAdjustment) {
  for (ZtVector& m : mMeasurements) m = ZtVector(3, ZtSpace::XYZ, 0.0, 0.0, 0.0);
}

// Index 13 is series 1, level 5: green alone at 221. Series 3 lights all three channels.
ZtVector MCGuideSensorCalibration::PatchColor(int index) {
  const int series = index / kLevels;
  const double level = std::round(kLevelValues[index % kLevels] * 255);
  ZtVector rgb(3, ZtSpace::RGB, 0.0, 0.0, 0.0);
  for (int c = 0; c < 3; ++c) {
    if (series == c || series == 3) rgb[c] = level;
  }
  return rgb;
}

void MCGuideSensorCalibration::DoMessage(const ZtMessage& message) {
  MCGuideMeasPanelBase::DoMessage(message);
  if (!IsActive()) return;
  switch (message.GetCmd()) {
    case ZtHeartbeat:
      DoIdle();
      return;
    case MCAutoStartStop:
      ToggleRunning();
      return;
    default:
      return;
  }
}

void MCGuideSensorCalibration::Start() {
  mGuide.UnloadCardTable();
  mStep = 1;
  mIndex = 0;
  mComplete = false;
  SendRunButton(MCAutoStartStopName, true);
  MCGuideMeasPanelBase::Start();
}

void MCGuideSensorCalibration::Stop() {
  if (!EndRun(mStep, MCAutoStartStopName)) return;
  MCGuideMeasPanelBase::Stop();
  if (mComplete) CallUI(ZtMessage(ZtInfoBox, GetRefID(), 204, ZtString("The calibration was successful.")));
}

void MCGuideSensorCalibration::DoIdle() {
  if (mStep != 1) return;
  if (mIndex < kPatches) {
    // The index moves on only after the measurement has returned, so an error keeps the same patch
    // current.
    mMeasurements[mIndex] = MeasureXYZ(PatchColor(mIndex));
    ++mIndex;
    return;
  }
  // Set before the calls below: Stop reports success, and CalcCalibration and SaveSettings do
  // their work, only with it set.
  mComplete = true;
  Stop();
  DoCalibration();
  mGuide.SaveSettings();
}

void MCGuideSensorCalibration::SaveSettings(ZtDataBase& db) {
  if (!mComplete) return;
  for (int i = 0; i < kPatches; ++i) {
    const ZtVector xyz = ZtCIEConversion(ZtSpace::XYZ, mMeasurements[i]);
    db.SetString(ColorKey(i), ZtColor2ZtString(xyz, "%7.2f", false));
  }
}

// Leaves mComplete alone, so loaded measurements can be read but give no curves until a new run
// completes.
void MCGuideSensorCalibration::LoadSettings(ZtDataBase& db) {
  for (int i = 0; i < kPatches; ++i) {
    const ZtString text = db.GetString(ColorKey(i), ZtString());
    ZtVector xyz;
    try {
      xyz = ZtString2ZtColor(ZtSpace::XYZ, text);
    } catch (const ZtError&) {
      // A value that is no colour ends the loading; what came before stays.
      return;
    }
    if (xyz.GetDim() != 3) return;
    mMeasurements[i] = xyz;
  }
}

ZtVector MCGuideSensorCalibration::NormalizedRamp(int channel, double gamma) const {
  const int first = mCurveAdjustment == kWhiteRamp ? 3 * kLevels : channel * kLevels;
  ZtVector v(kLevels);
  for (int k = 0; k < kLevels; ++k) {
    const ZtVector& m = mMeasurements[first + k];
    v[k] = m[0] + m[1] + m[2];
  }
  // Taking off the smallest sum removes the light common to all levels, in line with the zero
  // black CalcCalibration gives the model.
  const double low = v.Min();
  v -= low;
  const double span = v.Max();
  // A sensor that saw nothing gives a flat ramp: dividing by its zero span
  // would put NaN curves into the video card.
  if (!(span > 0) || !std::isfinite(span)) {
    ZT_THROW_MSG(ZtErr::IllegalMeasurementData, "MCGuideSensorCalibration: a measured ramp does not rise");
  }
  // With gamma 2, a level of 0.4 measured at 0.16 of the span becomes 0.4: a display already on
  // target gives a straight ramp.
  for (int k = 0; k < kLevels; ++k) v[k] = std::pow(v[k] / span, 1.0 / gamma);
  return v;
}

void MCGuideSensorCalibration::CalcCalibration(ZtColorLinearization& curves) {
  if (!mComplete) return;
  try {
    ZtMonitorCalibrationSettings& settings = mGuide.GetSettings();
    const double gamma = settings.GetCurveParam();
    if (!(gamma > 0))
      ZT_THROW_MSG(ZtErr::UnexpectedErr, "MCGuideSensorCalibration: target gamma not above 0");
    mGuide.GetCalibrator().SetValid(true);
    ZtVector red;
    ZtVector green;
    ZtVector blue;
    mGuide.GetColorants().GetColorants(red, green, blue);
    ZtMonitorTrafo& model = mGuide.GetMonitorTrafo();
    model.SetColorants(red, green, blue);
    model.SetBlack(ZtVector(3, ZtSpace::XYZ, 0.0, 0.0, 0.0));
    model.SetCurve(gamma);
    ZtColorLinearization ramps(ZtSpace::RGB);
    for (int c = 0; c < 3; ++c) ramps.GetCurve(c).CalcGammaCurve(mLevels, NormalizedRamp(c, gamma), 256);
    model.SetCalibration(ramps);
    ZtColorLinearization result(ZtSpace::RGB);
    mGuide.GetCalibrator().TrafoToLinearization(model, result, settings, 11);
    curves = result;
  } catch (...) {
    // Keeps SaveSettings from storing a run that gave no curves.
    mComplete = false;
    throw;
  }
}

void MCGuideAutoSensorCalibration::CalcCalibration(ZtColorLinearization& curves) {
  if (!mComplete) return;
  // Patches 7, 15 and 23 are the full-level red, green and blue; component 1 is Y.
  const double r = mMeasurements[7][1];
  const double g = mMeasurements[15][1];
  const double b = mMeasurements[23][1];
  const double sum = r + g + b;
  if (!(sum > 0)) {
    // This throw lies outside the base method's try block, so the flag is reset here.
    mComplete = false;
    ZT_THROW_MSG(ZtErr::IllegalMeasurementData,
                 "MCGuideAutoSensorCalibration: the primaries have no luminance");
  }
  // Luminances 40, 140 and 20 become 20, 70 and 10. This must precede the base method, which reads
  // its primaries from the same colorants object.
  mGuide.GetColorants().SetPhosphorIntensity(ZtVector(3, 0, r * 100 / sum, g * 100 / sum, b * 100 / sum));
  MCGuideSensorCalibration::CalcCalibration(curves);
}
