#include "MCLib/MCRemoteCalibration.h"

#include <algorithm>

#include "MCLib/MCGuideMeasPanelBase.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtCIEBaseConversion.h"
#include "ZtColor/ZtColorDifference.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtDebug.h"
#include "ZtICC/ZtICCProfileMntr.h"
#include "ZtModels/ZtMonitorTrafo.h"
#include "ZtSystem/ZtGamma.h"

namespace {

constexpr double kStartReading = 20.0;

ZtVector StripXYZ(const ZtVector& rgb) {
  const ZtDefaultColorTrafo toXYZ(ZtSpace::RGB, ZtSpace::XYZ);
  ZtVector xyz = toXYZ.Convert(ZtSpace::XYZ, rgb);
  xyz.SetType(ZtSpace::XYZ);
  return xyz;
}

// XYZ scaled from its white to D50 (adaptation type 0).
ZtVector ToD50(const ZtVector& xyz, const ZtVector& white) {
  ZtVector adapted = ZtCIEBaseConversion::XYZ2XYZ(xyz, white, D50XYZ());
  adapted.SetType(ZtSpace::XYZ);
  return adapted;
}

double DeltaXYZ(const ZtVector& a, const ZtVector& b) {
  return ZtColorDifference(kZtDeltaXYZ).Delta(a, b);
}

}  // namespace

ZtMatrix MCRemoteCalibration::ReadStrip() {
  return ReadResourcePatches("MonitorRGBStrip.txt");
}

void MCRemoteCalibration::Start() {
  mReadingLog = ZtMatrix(3, 0, ZtSpace::XYZ);
  mReadings = 0;
  MCBaseCalibration::Start();
}

void MCRemoteCalibration::InitData() {
  MCProfilerOnlyCalibration::InitData();
  mPatchRGB = ReadStrip();
  mPatchXYZ = ZtMatrix(3, mPatchRGB.Width(), ZtSpace::XYZ);
  mPatchXYZ.Fill(kStartReading);
  mStepsDone = 0;
  mStepsTotal = static_cast<uint64_t>(mPatchRGB.Width());
  ShowFrames(true);
}

void MCRemoteCalibration::ShowFrames(bool strip) {
  if (!mPage) return;
  // The chart tools' strip size for the count (0).
  if (strip) {
    mPatchFrame.SetCmd(mPage->GetRefID(), ZtColorSetData);
    mMeasuredFrame.SetCmd(mPage->GetRefID(), ZtColorSetCmpData);
    mPatchFrame.SetColors(mPatchRGB, 0, ZtMatrix());
  }
  mMeasuredFrame.SetColors(mPatchXYZ, 0, ZtMatrix());
}

void MCRemoteCalibration::AppendReading(const ZtVector& xyz) {
  // Only the last readings are ever compared: a display that shows no
  // transition for hours must not grow the log without end.
  const int kept = std::min(mReadingLog.Width(), kKeptReadings - 1);
  ZtMatrix log(3, kept + 1, ZtSpace::XYZ);
  for (int i = 0; i < kept; ++i)
    log.SetColVector(i, mReadingLog.GetColVector(mReadingLog.Width() - kept + i));
  log.SetColVector(kept, xyz);
  mReadingLog = log;
  ++mReadings;
}

ZtVector MCRemoteCalibration::Reading(int back) const {
  ZtVector xyz = mReadingLog.GetColVector(mReadingLog.Width() - 1 - back);
  xyz.SetType(ZtSpace::XYZ);
  return xyz;
}

void MCRemoteCalibration::DoMeasureColor() {
  const int n = mPatchRGB.Width();
  int i = mStepIndex;
  DrawColor(mPatchRGB.GetColVector(std::min(i, n - 1)));
  const long k = mReadings;
  AppendReading(MeasureXYZ());
  if (k == 2) CountStep();
  if (k > 3) {
    const int a = i == 0 ? 0 : i - 1, b = i == 0 ? 1 : i;
    ZtVector readingWhite, first, second;
    if (i == 0) {
      readingWhite = first = Reading(4);
      second = Reading(3);
    } else {
      readingWhite = mPatchXYZ.GetColVector(0);
      first = second = mPatchXYZ.GetColVector(i - 1);
    }
    readingWhite.SetType(ZtSpace::XYZ);
    first.SetType(ZtSpace::XYZ);
    second.SetType(ZtSpace::XYZ);
    const ZtVector latest = Reading(0);
    const bool steady = DeltaXYZ(first, second) < kSteadyLimit && DeltaXYZ(Reading(1), latest) < kSteadyLimit;
    if (steady) {
      const ZtVector refWhite = StripXYZ(mPatchRGB.GetColVector(0));
      const ZtVector refA = ToD50(StripXYZ(mPatchRGB.GetColVector(a)), refWhite);
      const ZtVector refB = ToD50(StripXYZ(mPatchRGB.GetColVector(b)), refWhite);
      if (ColorsMatching(refA, refB, ToD50(first, readingWhite), ToD50(latest, readingWhite))) {
        if (i == 0) {
          mPatchXYZ.SetColVector(0, Reading(4));
          mPatchXYZ.SetColVector(1, latest);
          i = 2;
        } else {
          mPatchXYZ.SetColVector(i, latest);
          ++i;
        }
        CountStep();
        ShowFrames(false);
        ZtDebugPrintfImpl(1, "RemoteCalibration: patch %d kept\n", i - 1);
      }
    }
  }
  mStepIndex = i;
  if (i >= n) DoNextStep();
}

bool MCRemoteCalibration::ColorsMatching(const ZtVector& refA, const ZtVector& refB, const ZtVector& measA,
                                         const ZtVector& measB) {
  const auto d = [](const ZtVector& x, const ZtVector& y) {
    return std::min(ZtColorDifference(kZtDeltaE94).Delta(x, y), DeltaXYZ(x, y));
  };
  return std::min(d(refB, measA), d(refA, measB)) > std::max(d(refA, measA), d(refB, measB));
}

void MCRemoteCalibration::SetProfileTRC(ZtICCProfileMntr& profile) {
  // The strip was read from the display as it is, and the display will be
  // shown through the curves the 'vcgt' carries: computing them gives the
  // model the readings seen through them, and its tone curves (the
  // display's black carried in them) are what the display does, not the
  // target curve, which it follows only where the curves could correct it.
  ZtColorLinearization lin(ZtSpace::RGB);
  CalcMeasCalibration(lin);
  if (ZtColorLinearization* curves = mModel.GetCurveTrafo()) AddBlackCarryingTRCs(profile, *curves);
  ZtGamma* gamma = ZtGamma::New();
  if (!gamma) return;
  try {
    gamma->Fill(&lin);
    profile.SetGammaTable(*gamma);
  } catch (...) {
    gamma->Delete();
    throw;
  }
  gamma->Delete();
}
