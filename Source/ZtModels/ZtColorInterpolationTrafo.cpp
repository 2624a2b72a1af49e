/*
 * Turns the patches of a measured chart into a transform from device values to colours. One path
 * builds the model from the chart alone: it adds missing device corners, linearizes the channels,
 * interpolates or fits, and converts to the requested type. The other path starts from an existing
 * model, moves its white to the measured paper and interpolates what the model still misses.
 * Throughout, column i of the source matrix belongs to column i of the measurements, so both must
 * grow together. Helpers that create objects return them with one reference for the caller to
 * adopt.
 */
#include "ZtModels/ZtColorInterpolationTrafo.h"

#include <atomic>

#include "ZtCharts/ZtColorGrid.h"
#include "ZtCharts/ZtColorTools.h"
#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtColor/ZtDeviceFuncTrafo.h"
#include "ZtCore/ZtError.h"
#include "ZtCurves/ZtFindInterpolationPoints.h"
#include "ZtCurves/ZtGeneralInterpolation.h"
#include "ZtCurves/ZtHyperSquareTrafo.h"
#include "ZtCurves/ZtInterpolationPointSet.h"
#include "ZtMath/ZtAverageData.h"
#include "ZtMath/ZtNumericTools.h"
#include "ZtMath/ZtTrafoList.h"
#include "ZtModels/ZtCalcColorLinearization.h"
#include "ZtModels/ZtColorMinSqrTrafo.h"
#include "ZtModels/ZtGrayBalance.h"
#include "ZtModels/ZtMixInkTrafo.h"
#include "ZtModels/ZtNeugebauerTrafo.h"
#include "ZtModels/ZtPaperXYZTrafo.h"

namespace ztcolorinterpolationtrafo_detail {

// Read when corners are estimated, so a change affects charts completed afterwards, not models
// already built.
std::atomic<bool> gDisplayEvaluationCorners{false};

// The point search of the models and its interpolation's iterations.
constexpr double kSectorMargin = 0.1;
constexpr int kIterations = 100;
// The refinement of OptimizeColorTrafo.
constexpr double kOptimizeLimit = 0.001;
constexpr double kOptimizeMargin = 0.01;
// A patch closer than this to a corner or the white stands for it.
constexpr double kCornerDistance = 0.1;
// The least-squares estimate of the corners needs this many patches per
// channel.
constexpr int kPatchesPerChannelForFit = 50;

// Method 2 has no constant: like any unlisted number it ends in the last branch, the fitted
// function with residuals.
constexpr int kMethodPointsOrFunction = 0;
constexpr int kMethodPoints = 1;
constexpr int kMethodCorners = 3;
constexpr int kMethodDeviceModel = 4;
constexpr int kMethodSpectralPoints = 5;

// The per-channel device linearization of a chart, inverted: it takes
// device values to positions that grow evenly in the measurements.
ZtColorLinearization* NewInverseLinearization(const ZtMatrix& device, const ZtMatrix& measured) {
  // The smart pointer owns the object while it is being computed, so an exception releases it.
  ZtSmartPtr<ZtColorLinearization> lin;
  lin.Set(new ZtColorLinearization, true);
  if (device.GetType() == ZtSpace::RGB)
    ZtCIEGrayBalance(device, measured).CalcCurves(*lin);
  else
    ZtCalcColorLinearization(device, measured).CalcCurves(*lin);
  // Limiting has to come before Invert: a flat stretch has no usable inverse, and a slope of 0.1
  // turns into 10 when inverted.
  ZtCalcColorLinearization::LimitSlope(*lin, 0.1, 10.0);
  ZtCalcColorLinearization::Smooth(*lin, 0.5);
  lin->Invert();
  ZtColorLinearization* result = lin;
  // The count goes from 1 to 2 here and back to 1 when lin goes out of scope, which leaves the
  // caller one reference.
  result->NewRef();
  return result;
}

// A fitted function with the residuals it leaves at the points interpolated.
ZtTrafo* NewFunctionWithResiduals(const ZtMatrix& src, ZtMatrix& dst, double errLimit) {
  ZtSmartPtr<ZtTrafo> func;
  if (ZtColorType::IsDeviceSpace(src.GetType()) && ZtColorType::IsDeviceSpace(dst.GetType())) {
    auto* fit = new ZtDeviceFuncTrafo;
    func.Set(fit, true);
    fit->CalcTrafo(src, dst, ZtMatrix());
  } else {
    // dst is the caller's matrix, so the caller sees the change to Lab too. Points and function
    // values must share one space, or their differences would mean nothing.
    if (ZtColorType::IsCIESpace(dst.GetType())) dst = ZtCIEConversionMatrix(ZtSpace::Lab, dst);
    auto* fit = new ZtColorMinSqrTrafo;
    func.Set(fit, true);
    fit->CalcTrafo(src, dst, ZtMatrix());
  }
  ZtSmartPtr<ZtPointInterpolation> points;
  points.Set(new ZtGeneralInterpolation(errLimit, kIterations), true);
  ZtSmartPtr<ZtCombinedInterpolation> combined;
  // The false here and for the set below leaves each smart pointer its own reference, to be
  // released at the end of the function.
  combined.Set(new ZtCombinedInterpolation(points, func, false), true);
  ZtSmartPtr<ZtFindInterpolationPoints> search;
  search.Set(new ZtFindNextSectorPoints(kSectorMargin), true);
  ZtSmartPtr<ZtCombinedInterpolationPointSet> set;
  set.Set(new ZtCombinedInterpolationPointSet(combined, search, false), true);
  set->SetSrcPoints(src);
  set->SetDstPoints(dst);
  // The set now holds, for the same columns, the measured colour and the colour the function
  // predicts; the gap between them is what gets interpolated.
  set->SetFuncPoints(func->TransformMatrix(src, nullptr));
  ZtTrafo* result = set;
  result->NewRef();
  return result;
}

// The device corners sampled through the point interpolation and
// interpolated between them (normalised device values in, simplex weights
// with the fourth channel linear). Two members are appended to chain.
void AppendCornerModel(ZtTrafoList& chain, const ZtMatrix& src, const ZtMatrix& dst, unsigned long deviceType,
                       double errLimit) {
  ZtSmartPtr<ZtInterpolationPointSet> points;
  points.Set(ZtNewPointSetModel(new ZtGeneralInterpolation(errLimit, kIterations), kSectorMargin, src, dst),
             true);
  // Two steps per channel give the corners alone: 16 for four channels.
  const ZtMatrix corners = points->TransformMatrix(ZtGetColorGrid(deviceType, 2), nullptr);
  // The sampled colours live on in corners, so the point model is no longer needed.
  points = nullptr;
  // Must stand before the corner interpolation, which expects normalised values.
  chain.AddBack(new ZtDefaultColorTrafo(0, 3), true);
  chain.AddBack(new ZtHyperSquareTrafo2(2, corners), true);
}

// The estimate of a chart's missing corners and its black-corner flag.
ZtTrafo* NewCornerEstimate(const ZtMatrix& src, const ZtMatrix& dst, long& flag) {
  const unsigned long srcType = src.GetType(), dstType = dst.GetType();
  // Stays 0 unless the fit below is chosen; only that estimate asks for the black corners to be
  // left out.
  flag = 0;
  if (ZtColorType::IsDeviceSpace(srcType) && ZtColorType::IsDeviceSpace(dstType))
    return new ZtDefaultColorTrafo(srcType, dstType);
  // The comparison is strict: a four-channel chart needs at least 201 patches for the fit, and
  // with 200 it goes to the mixing model.
  if (src.Height() <= 4 && src.Width() > kPatchesPerChannelForFit * src.Height()) {
    ZtSmartPtr<ZtColorMinSqrTrafo> fit;
    fit.Set(new ZtColorMinSqrTrafo, true);
    fit->CalcSmoothTrafo(src, ZtCIEConversionMatrix(ZtSpace::Lab, dst), 0.0);
    flag = 1;
    ZtColorMinSqrTrafo* result = fit;
    result->NewRef();
    return result;
  }
  ZtSmartPtr<ZtMixInkTrafo> mix;
  if (ZtColorType::IsInkSpace(srcType))
    mix.Set(new ZtSubstractiveInkTrafo, true);
  else
    mix.Set(new ZtAdditiveInkTrafo, true);
  for (int i = 0; i < src.Height(); ++i) {
    // The nearest patch is taken however far it lies from the pure primary, so a chart without
    // solids still yields an estimate. Colours are added in channel order.
    const int nearest = FindNextColVector(src, GetPrimaryColor(srcType, i), nullptr);
    if (nearest < 0) ZT_THROW(ZtErr::DimMismatch);
    mix->AddColor(dst.GetColVector(nearest));
  }
  ZtMixInkTrafo* result = mix;
  result->NewRef();
  return result;
}

// The model's own per-channel curves and the measurement's inverted ones put
// in front of chain, so that a device value passes the inverted measured
// curves, the model's curves and then the model.
void PrependLinearizations(ZtTrafoList& chain, const ZtMatrix& src, const ZtMatrix& dst) {
  ZtSmartPtr<ZtColorLinearization> modelLin, measuredLin;
  modelLin.Set(new ZtColorLinearization, true);
  measuredLin.Set(new ZtColorLinearization, true);
  // Both curve sets are computed before anything is put in front of chain, because this call runs
  // the patches through the chain as it stands.
  ZtCalcColorLinearization(src, chain.TransformMatrix(src, nullptr)).CalcCurves(*modelLin);
  ZtCalcColorLinearization(src, dst).CalcCurves(*measuredLin);
  ZtCalcColorLinearization::LimitSlope(*modelLin, 0.1, 10.0);
  ZtCalcColorLinearization::LimitSlope(*measuredLin, 0.1, 10.0);
  measuredLin->Invert();
  // Each AddFront goes before what is already there, so the measured curves, added last, are
  // passed first.
  chain.AddFront(modelLin, false);
  chain.AddFront(measuredLin, false);
}

// The model's paper white moved onto the measured white, when the chart
// holds a white patch.
void AppendPaperWhite(ZtTrafoList& chain, const ZtMatrix& src, const ZtMatrix& dst) {
  const unsigned long type = src.GetType();
  const ZtVector white = GetWhite(type);
  double distance = 0;
  const int patch = FindNextColVector(src, white, &distance);
  // Written as a negation so that a distance that is not a number also counts as no white patch.
  // The chain is then left as it was.
  if (patch < 0 || !(distance < kCornerDistance)) return;
  // Both samples must be taken before the chain grows. The same black is given for the source and
  // the target range, so the two differ in their white alone.
  const ZtVector black = chain.Transform(GetBlack(type, 1));
  const ZtVector modelWhite = chain.Transform(white);
  ZtSmartPtr<ZtPaperXYZTrafo> paper;
  paper.Set(new ZtPaperXYZTrafo, true);
  paper->Init(black, modelWhite, black, dst.GetColVector(patch));
  chain.AddBack(paper, false);
  // Brings the result to the type of the measurements, with which it is compared later.
  chain.AddBack(new ZtCIETrafo(0, dst.GetType()), true);
}

// Adds a reference that outlives the smart pointer, for returning an object or passing it to a
// function that adopts it.
template <class T>
T* Handed(const ZtSmartPtr<T>& held) {
  T* object = held;
  object->NewRef();
  return object;
}

}  // namespace ztcolorinterpolationtrafo_detail

void ZtSetDisplayEvaluationCorners(bool on) {
  // Relaxed order is enough because the flag stands alone: no other data is published through it.
  ztcolorinterpolationtrafo_detail::gDisplayEvaluationCorners.store(on, std::memory_order_relaxed);
}

bool ZtGetDisplayEvaluationCorners() {
  return ztcolorinterpolationtrafo_detail::gDisplayEvaluationCorners.load(std::memory_order_relaxed);
}

ZtInterpolationPointSet* ZtNewPointSetModel(ZtPointInterpolation* interpolation, double margin,
                                            const ZtMatrix& src, const ZtMatrix& dst) {
  ZtSmartPtr<ZtInterpolationPointSet> set;
  // The true hands over both the interpolation and the new search, so a caller that wants to keep
  // its interpolation must pass an extra reference.
  set.Set(new ZtInterpolationPointSet(interpolation, new ZtFindNextSectorPoints(margin), true), true);
  set->SetSrcPoints(src);
  set->SetDstPoints(dst);
  return ztcolorinterpolationtrafo_detail::Handed(set);
}

ZtTrafoList* ColorInterpolationTrafo(const ZtMatrix& src, const ZtMatrix& dst, int method,
                                     ZtProgress* progress) {
  using namespace ztcolorinterpolationtrafo_detail;
  // Charts of more than four channels get a limit ten times looser.
  const double errLimit = src.Height() > 4 ? 0.1 : 0.01;
  // Working copies, as the steps below append columns, change types and replace device values.
  ZtMatrix S(src), D(dst);
  ZtSmartPtr<ZtTrafoList> chain;
  chain.Set(new ZtTrafoList, true);

  if (method != kMethodSpectralPoints) {
    if (ZtColorType::IsSpectralSpace(S.GetType())) S = ZtColorConversionMatrix(ZtSpace::Lab, S);
    if (ZtColorType::IsSpectralSpace(D.GetType())) D = ZtColorConversionMatrix(ZtSpace::Lab, D);
  }
  const bool deviceChart = ZtColorType::IsDeviceSpace(S.GetType()) && ZtColorType::IsCIESpace(D.GetType());
  // Corners are added before the linearization so that they pass through it with the measured
  // patches.
  if (deviceChart && !HasColorCorners(S)) AddColorCorners(S, D);
  if (deviceChart && S.Height() <= 4) {
    ZtSmartPtr<ZtColorLinearization> lin;
    lin.Set(NewInverseLinearization(S, D), true);
    // The model is built on linearized positions, and the same curves go into the chain first, so
    // later inputs reach it in those positions. One without the other would shift the colours.
    S = lin->TransformMatrix(S, nullptr);
    chain->AddBack(lin, false);
  }

  // Method 0 depends on the channel count: five or more take the points, four or fewer fall
  // through to the fitted function.
  const bool points = method == kMethodPoints || method == kMethodSpectralPoints ||
                      (method == kMethodPointsOrFunction && S.Height() > 4);
  if (points) {
    chain->AddBack(ZtNewPointSetModel(new ZtGeneralInterpolation(errLimit, kIterations), kSectorMargin, S, D),
                   true);
  } else if (method == kMethodCorners) {
    AppendCornerModel(*chain, S, D, src.GetType(), errLimit);
  } else if (method == kMethodDeviceModel) {
    chain->AddBack(CalcModelAndCorrection(S, D, progress, 0), true);
  } else {
    chain->AddBack(NewFunctionWithResiduals(S, D, errLimit), true);
  }

  // Taken from dst, not D, which may have become Lab on the way. For XYZ measurements under method
  // 2 the function is fitted in Lab and a conversion to XYZ is appended. A spectral type is left
  // out, as Lab cannot be turned back into a spectrum.
  const unsigned long wanted = dst.GetType();
  if (chain->GetDstType(S.GetType()) != wanted && !ZtColorType::IsSpectralSpace(wanted))
    chain->AddBack(new ZtDefaultColorTrafo(0, wanted), true);
  return Handed(chain);
}

void AddColorCorners(ZtTrafo* model, ZtMatrix& src, ZtMatrix& dst, long blackCornerFlag) {
  using namespace ztcolorinterpolationtrafo_detail;
  if (!model) return;
  const unsigned long type = src.GetType();
  const int n = ZtColorType::GetDim(type);
  const ZtVector min = GetMinColor(type), max = GetMaxColor(type);
  // Bit patterns 0 to 2^n - 1 name the corners, 16 for four channels. Each grid element is 0 or 1
  // and picks the channel's minimum or maximum.
  for (long k = 0; k < (1L << n); ++k) {
    const ZtVector g = ZtGetGridVector(k, n, 2);
    // For four channels this drops 8 of the 16 corners.
    if (blackCornerFlag == 1 && n > 3 && g[3] == 1) continue;
    ZtVector corner = min;
    for (int i = 0; i < n; ++i) corner[i] = min[i] + g[i] * (max[i] - min[i]);
    double distance = 0;
    // A measured patch near the corner takes precedence over an estimate.
    if (FindNextColVector(src, corner, &distance) >= 0 && distance < kCornerDistance) continue;
    const ZtVector colour = ZtColorConversion(dst.GetType(), model->Transform(corner));
    const int column = src.Width();
    // An empty matrix has no height yet and takes it from the colour space. Both matrices gain a
    // column in the same pass, which keeps their columns paired.
    src.SetSize(src.Height() > 0 ? src.Height() : n, column + 1);
    src.SetColVector(column, corner);
    dst.SetSize(dst.Height() > 0 ? dst.Height() : colour.GetDim(), column + 1);
    dst.SetColVector(column, colour);
  }
}

void AddColorCorners(ZtMatrix& src, ZtMatrix& dst) {
  using namespace ztcolorinterpolationtrafo_detail;
  long flag = 0;
  ZtSmartPtr<ZtTrafo> estimate;
  // The estimate is complete before the matrices grow, so the added corners do not influence it.
  estimate.Set(NewCornerEstimate(src, dst, flag), true);
  if (ZtGetDisplayEvaluationCorners()) flag = 0;
  AddColorCorners(estimate, src, dst, flag);
}

ZtTrafo* OptimizeColorTrafo(ZtTrafo* model, const ZtMatrix& src, const ZtMatrix& dst) {
  using namespace ztcolorinterpolationtrafo_detail;
  if (!model) return ColorInterpolationTrafo(src, dst, kMethodPointsOrFunction, nullptr);
  // Both matrices have to be empty for the model to be returned as it is; the extra reference lets
  // the caller release the result like a newly built one.
  if (src.Width() == 0 && dst.Width() == 0) {
    model->NewRef();
    return model;
  }
  if (src.GetType() != model->GetSrcType()) ZT_THROW(ZtErr::WrongDataType);
  ZtMatrix S(src);
  // Measurements move to the model's output space, where their differences from the model are
  // formed.
  ZtMatrix D = ZtCIEConversionMatrix(model->GetDstType(0), dst);
  ZtSmartPtr<ZtTrafoList> chain;
  chain.Set(new ZtTrafoList, true);
  chain->AddBack(model, false);
  // Comes before the corners so that their predicted colours already include the measured paper.
  AppendPaperWhite(*chain, S, D);
  // Missing corners take the chain's own prediction, so the edges of the device space follow the
  // model instead of being extrapolated from distant patches.
  if (!HasColorCorners(S)) AddColorCorners(chain, S, D, 0);

  int single = 0, surface = 0, interior = 0;
  ZtCountChartColors(S, single, surface, interior);
  // A four-channel chart needs a single count of at least 8 here; below that its channel curves
  // would rest on too few points.
  if (ZtColorType::IsInkSpace(S.GetType()) && single >= 2 * S.Height()) PrependLinearizations(*chain, S, D);

  ZtSmartPtr<ZtPointInterpolation> points;
  points.Set(new ZtGeneralInterpolation(kOptimizeLimit, kIterations), true);
  ZtSmartPtr<ZtCombinedInterpolation> combined;
  combined.Set(new ZtCombinedInterpolation(points, chain, false), true);
  // The point set adopts what it is given while combined still releases its own reference on
  // return, hence the additional one.
  return ZtNewPointSetModel(Handed(combined), kOptimizeMargin, S, D);
}
