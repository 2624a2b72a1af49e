/*
 * Predicts colours from device values in two separate ways. The class interpolates between corner
 * colours that Init samples from another transform, so Init has to run before Transform; GetVector
 * then supplies the stored corners. CalcModelAndCorrection instead fits a chain of transforms to
 * measured pairs: near-duplicate patches are merged, inks are linearized, and a least-squares fit
 * is made on the result. Unless noCorrection is set, the chain's remaining errors are then
 * corrected on a device grid.
 */
#include "ZtModels/ZtNeugebauerTrafo.h"

#include "ZtCharts/ZtColorGrid.h"
#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCurves/ZtFindInterpolationPoints.h"
#include "ZtCurves/ZtGeneralInterpolation.h"
#include "ZtCurves/ZtInterpolationPointSet.h"
#include "ZtCurves/ZtNeugebauerInterpolation.h"
#include "ZtIO/ZtProgress.h"
#include "ZtMath/ZtAverageData.h"
#include "ZtMath/ZtNumericTools.h"
#include "ZtMath/ZtTrafoList.h"
#include "ZtModels/ZtCalcColorLinearization.h"
#include "ZtModels/ZtColorInterpolationTrafo.h"
#include "ZtModels/ZtColorMinSqrTrafo.h"

namespace {

// Device values closer than this count as one patch.
constexpr double kSamePatch = 0.1;
// The correction's point search and interpolation.
constexpr double kSectorMargin = 0.1;
constexpr double kInterpolationLimit = 0.001;
constexpr int kInterpolationIterations = 100;

void Report(ZtProgress* progress, double fraction) {
  if (progress) progress->DoProgress(fraction);
}

// Grid steps per channel of the correction: fine for few channels, the
// corners alone beyond four.
int CorrectionGridSteps(int channels) {
  // The grid holds steps to the power of channels: 5 steps give 125 colours for three channels, 3
  // give 81 for four, and 2 give 64 for six.
  if (channels <= 3) return 5;
  if (channels == 4) return 3;
  return 2;
}

// The chain wrapped so that it passes through the measured points: the
// measured points are interpolated onto a device grid, and the chain's
// residuals there are interpolated multilinearly.
ZtTrafo* WrapInCorrection(ZtTrafo* chain, const ZtMatrix& device, const ZtMatrix& measured) {
  ZtSmartPtr<ZtInterpolationPointSet> measuredModel;
  measuredModel.Set(
      ZtNewPointSetModel(new ZtGeneralInterpolation(kInterpolationLimit, kInterpolationIterations),
                         kSectorMargin, device, measured),
      true);

  const ZtMatrix grid = ZtGetColorGrid(device.GetType(), CorrectionGridSteps(device.Height()));
  const ZtMatrix gridColours =
      ZtColorConversionMatrix(measured.GetType(), measuredModel->TransformMatrix(grid, nullptr));
  measuredModel = nullptr;

  ZtSmartPtr<ZtPointInterpolation> corners;
  corners.Set(new ZtNeugebauerInterpolation, true);
  ZtSmartPtr<ZtCombinedInterpolation> combined;
  combined.Set(new ZtCombinedInterpolation(corners, chain, false), true);
  // The local pointer drops its reference on return, so this extra one is what the returned model
  // holds on to.
  combined->NewRef();
  return ZtNewPointSetModel(combined, kSectorMargin, grid, gridColours);
}

}  // namespace

ZtNeugebauerTrafo::ZtNeugebauerTrafo() : ZtHyperSquareTrafo(0) {}

ZtNeugebauerTrafo::~ZtNeugebauerTrafo() = default;

void ZtNeugebauerTrafo::Init(ZtTrafo& device) {
  const int n = device.GetSrcDim();
  const unsigned long srcType = device.GetSrcType();
  const long corners = 1L << n;
  ZtMatrix sampled(device.GetDstDim(n), static_cast<int>(corners), device.GetDstType(srcType));
  for (long i = 0; i < corners; ++i) {
    // With three channels, i = 5 has the binary digits 1, 0, 1 and so samples the first and last
    // channels at full with the middle one at its minimum.
    ZtVector corner = ZtGetGridVector(i, n, 2);
    corner.SetType(ZtColorType::Dim2NormSpace(n));
    sampled.SetColVector(static_cast<int>(i), device.Transform(ZtColorTrafo::Norm2Any(corner, srcType)));
  }
  mSrcType = srcType;
  mCorners = sampled;
}

ZtVector ZtNeugebauerTrafo::GetVector(int corner) const {
  return mCorners.GetColVector(corner);
}

ZtVector ZtNeugebauerTrafo::Transform(const ZtVector& colour) {
  // The corners sit at 0 and 1 on each axis, so the colour has to be brought to the same scale
  // first.
  return ZtHyperSquareTrafo::Transform(ZtColorTrafo::Any2Norm(colour));
}

ZtTrafo* CalcModelAndCorrection(const ZtMatrix& deviceIn, const ZtMatrix& measuredIn, ZtProgress* progress,
                                int noCorrection) {
  Report(progress, 0);
  ZtMatrix device(deviceIn), measured(measuredIn);
  AverageRedundantColVectors(device, measured, kSamePatch, ZtAverageData(1), nullptr, nullptr, nullptr,
                             nullptr);
  RemoveRedundantColVectors(device, measured, kSamePatch);
  Report(progress, 0.1);

  const unsigned long deviceType = device.GetType();
  // Kept before linearization changes device: the correction wraps the whole chain, which takes
  // unlinearized values.
  const ZtMatrix original(device);
  ZtSmartPtr<ZtTrafoList> chain;
  chain.Set(new ZtTrafoList, true);
  chain->AddBack(new ZtDefaultColorTrafo(deviceType, 0), true);

  if (ZtColorType::IsInkSpace(deviceType)) {
    ZtSmartPtr<ZtColorLinearization> lin;
    lin.Set(new ZtColorLinearization, true);
    ZtCalcColorLinearization(device, measured).CalcCurves(*lin);
    ZtCalcColorLinearization::LimitSlope(*lin, 0.1, 10.0);
    ZtCalcColorLinearization::Smooth(*lin, 0.5);
    lin->Invert();
    // The same inverted curves serve the fit's input here and the chain below, so the fit later
    // meets the kind of values it was fitted on.
    device = lin->TransformMatrix(device, nullptr);
    chain->AddBack(lin, false);
  }
  Report(progress, 0.2);

  const unsigned long measuredType = measured.GetType();
  if (ZtColorType::IsCIESpace(measuredType) && !ZtColorType::IsSpectralSpace(measuredType))
    measured = ZtCIEConversionMatrix(ZtSpace::Lab, measured);

  ZtSmartPtr<ZtColorMinSqrTrafo> fit;
  fit.Set(new ZtColorMinSqrTrafo, true);
  fit->CalcSmoothTrafo(device, measured, 0);
  chain->AddBack(fit, false);
  Report(progress, 0.8);
  // The type is read after the possible change to Lab, so the last step names the space the fit
  // was made in.
  chain->AddBack(new ZtDefaultColorTrafo(0, measured.GetType()), true);

  ZtTrafo* result = nullptr;
  if (noCorrection == 0) {
    result = WrapInCorrection(chain, original, measured);
  } else {
    result = chain;
    // The chain's smart pointer releases its reference on return; this one belongs to the caller.
    result->NewRef();
  }
  Report(progress, 1.0);
  return result;
}
