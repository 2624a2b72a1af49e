/*
 * Measures a set of RGB patches and fits the monitor model to the readings. InitData must come
 * first, since it sizes mPatchXYZ so that column i holds the reading of RGB column i. Each
 * Continue in state 1 handles at most one patch; a later state ends the run at -1, the only state
 * SaveSettings stores. From the same pairs CalcCalibration describes the display through the
 * loaded curves, while CalcMeasCalibration computes new ones.
 */
#include "MCLib/MCProfilerOnlyCalibration.h"

#include "ZtCharts/IT8FormatReader.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtData/ZtDataBase.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtModels/MonitorCalibrator.h"
#include "ZtModels/ZtMonitorTrafo.h"
#include "ZtSystem/ZtGamma.h"

namespace {

constexpr const char* kXYZKey = "MCProfiler/XYZValues";
constexpr int kCalibrationSamples = 11;

}  // namespace

ZtMatrix MCProfilerOnlyCalibration::ReadResourcePatches(const char* name) {
  ZtMatrix rgb(3, 0, ZtSpace::RGB);
  IT8Format2MatrixReader reader(rgb, ZtSpace::RGB, nullptr);
  reader.ReadFromFile(ZtFileSpec(name, kZtFolderResources));
  rgb.SetType(ZtSpace::RGB);
  return rgb;
}

ZtMatrix MCProfilerOnlyCalibration::ReadMonitorRGB() {
  return ReadResourcePatches("MonitorRGB.txt");
}

ZtMatrix MCProfilerOnlyCalibration::ZeroXYZMatrix(int columns) {
  ZtMatrix zeros(3, columns, ZtSpace::XYZ);
  zeros.Fill(0.0);
  return zeros;
}

void MCProfilerOnlyCalibration::InitData() {
  MCBaseCalibration::InitData();
  mPatchRGB = ReadMonitorRGB();
  mPatchXYZ = ZeroXYZMatrix(mPatchRGB.Width());
  mStepsTotal = static_cast<uint64_t>(mPatchRGB.Width());
}

void MCProfilerOnlyCalibration::Continue() {
  if (mState <= 0) return;
  if (mState == 1) {
    DoMeasureColor();
    return;
  }
  mState = -1;
  Stop();
}

void MCProfilerOnlyCalibration::DoMeasureColor() {
  DrawColor(mPatchRGB.GetColVector(mStepIndex));
  // While the patch is still being drawn nothing is counted or stored, so the next call comes back
  // to the same index and no reading is taken of the colour shown before.
  if (IsDrawing()) return;
  SendStatus(253, "Measuring colors for profiling...");
  CountStep();
  mPatchXYZ.SetColVector(mStepIndex, MeasureXYZ());
  // With 3 patches, the reading at index 2 raises the index to 3 and the step ends.
  if (++mStepIndex >= mPatchRGB.Width()) DoNextStep();
}

void MCProfilerOnlyCalibration::LoadStoredXYZ(const ZtDataBase& db, const char* key, int columns,
                                              ZtMatrix& xyz) {
  const ZtString text = db.GetString(key, ZtString());
  if (text.isEmpty()) return;
  // Parsed into a matrix of its own, so that neither a failing parse nor a wrong shape touches the
  // caller's xyz.
  ZtMatrix stored;
  try {
    stored.SetString(text);
  } catch (const ZtError&) {
    return;  // unreadable stored measurements are ignored like misshapen ones
  }
  if (stored.Height() == 3 && stored.Width() == columns && stored.GetType() == ZtSpace::XYZ) xyz = stored;
}

void MCProfilerOnlyCalibration::LoadSettings(ZtDataBase& db) {
  // Has to run first: the patch count it sets is the width the stored matrix must match, and its
  // zeros stay when nothing stored fits.
  InitData();
  LoadStoredXYZ(db, kXYZKey, mPatchRGB.Width(), mPatchXYZ);
}

void MCProfilerOnlyCalibration::SaveSettings(ZtDataBase& db) {
  if (mState != -1) return;
  db.SetString(kXYZKey, mPatchXYZ.GetString());
}

void MCProfilerOnlyCalibration::CalcCalibration(ZtColorLinearization& lin) {
  ZtGamma* table = mCalibrator.GetGammaTable();
  const bool loaded = table && table->Supported();
  // Without a supported table lin keeps the curves the caller passed in.
  if (loaded) {
    table->Get();
    for (int c = 0; c < 3; ++c) {
      ZtVector curve;
      table->GetCurve(c, curve);
      lin.GetCurve(c).SetInterpolationCurve(curve);
    }
  }
  // The patches were measured through the table the display keeps: the
  // model is of the display through it, as measured.
  if (loaded) {
    SetResponse(DriveThrough(lin, mPatchRGB), mPatchXYZ, &lin);
  } else {
    SetResponse(mPatchRGB, mPatchXYZ, nullptr);
  }
  CalcMonitorTrafo(mPatchRGB, mPatchXYZ, true, false);
  mCalibrator.SetValid(true);
}

void MCProfilerOnlyCalibration::CalcMeasCalibration(ZtColorLinearization& lin) {
  CalcMeasCalibrationFrom(mPatchRGB, mPatchXYZ, lin);
}

void MCProfilerOnlyCalibration::CalcMeasCalibrationFrom(const ZtMatrix& rgb, const ZtMatrix& xyz,
                                                        ZtColorLinearization& lin) {
  // This first model is fitted to the plain readings and serves to derive lin; the second call
  // below fits it again, to the readings predicted through those curves.
  CalcMonitorTrafo(rgb, xyz, false, false);
  mCalibrator.TrafoToLinearization(mModel, lin, mSettings, kCalibrationSamples);
  mModel.SetCalibration(lin);
  // The calibrated display is the measured one through the new curves: its
  // readings there, and its tone curves, follow from the readings and the
  // display's measured response rather than from the model fitted for the
  // curves, whose black blends in only near black.
  const ZtMatrix predicted = ReadingsThrough(lin, rgb, xyz);
  SetResponse(rgb, xyz, &lin);
  CalcMonitorTrafo(rgb, predicted, true, false);
}
