/*
 * Builds calibration curves by asking an inverse search through the process model which inks give
 * a target gray at each of a fixed set of tone values. The solids and the paper come from the
 * model, the target curve turns them and a tone value into a target colour, and the inks found are
 * normalized and fitted as smooth curves. Ink limits are shared state: the curve builders first
 * call Prepare to complete them, because the solids and the curve ends read them. A model, and for
 * the searches a target curve, must be set beforehand.
 */
#include "ZtModels/ZtCalcGrayBalance.h"

#include <algorithm>
#include <iterator>

#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtGamut/ZtParametricInvColorTrafo.h"
#include "ZtMath/ZtSortVector.h"
#include "ZtModels/ZtTrafoToLinearization.h"

namespace ztcalcgraybalance_detail {

// Ascending percentages from 0 to 100, closer together in the highlights. The searches take them
// as they are; the curves get them stretched to 0..1, so 62.5 becomes 0.625.
constexpr double kToneValues[] = {0, 5, 10, 20, 30, 40, 50, 62.5, 75, 87.5, 100};
constexpr int kToneCount = static_cast<int>(std::size(kToneValues));
constexpr int kCurveSamples = 256;
constexpr int kNPDValues = 101;
constexpr double kNPDScale = 0.1;
constexpr double kSearchStep = 10;

// The two low bits of the flags hold a number, not two switches. Mode 3 has no constant: it is
// what remains once the other three are ruled out.
constexpr int kModeLinear = 0;
constexpr int kModeCyanFixed = 1;
constexpr int kModeNPDMean = 2;
constexpr int kFlagBlack = 4;
constexpr int kFlagExtraInks = 8;

// Runs a search from start (reference and start colour) to target.
ZtVector Search(ZtParametricInvColorTrafo& search, ZtTrafo* model, const ZtVector& start,
                const ZtVector& target) {
  // The false leaves the caller's reference to the model alone.
  search.SetRefTrafo(model, false);
  search.SetMaxDelta(kSearchStep);
  search.SetRefColor(start);
  search.SetStartColor(start, 0);
  return search.Transform(target);
}

}  // namespace ztcalcgraybalance_detail

ZtCalcGrayBalance::ZtCalcGrayBalance(ZtTrafo* model, bool adopt) {
  mModel.Set(model, adopt);
}

ZtCalcGrayBalance::~ZtCalcGrayBalance() = default;

void ZtCalcGrayBalance::SetTrafo(ZtTrafo* model, bool adopt) {
  ZtStoreCounted(mModel, model, adopt);
}

// Nothing is checked or filled in here. Prepare later adds limits for missing channels and
// replaces them altogether for an RGB model.
void ZtCalcGrayBalance::SetLimits(double grayLimit, const ZtVector& inkLimits) {
  mGrayLimit = grayLimit;
  mInkLimits = inkLimits;
}

void ZtCalcGrayBalance::InitG7() {
  mTargetCurve.Set(new ZtG7Curve, true);
}

void ZtCalcGrayBalance::InitTR015() {
  mTargetCurve.Set(new ZtTR015Curve, true);
}

// Returns a borrowed pointer; the member keeps its reference, so callers must not release it.
ZtTrafo* ZtCalcGrayBalance::Model() const {
  ZtTrafo* model = mModel;
  if (!model || model->RefCount() < 1) ZT_THROW(ZtErr::PtrInvalid);
  return model;
}

ZtGrayBalanceCurve* ZtCalcGrayBalance::TargetCurve() const {
  ZtGrayBalanceCurve* curve = mTargetCurve;
  if (!curve || curve->RefCount() < 1) ZT_THROW(ZtErr::PtrInvalid);
  return curve;
}

void ZtCalcGrayBalance::Prepare() {
  ZtTrafo* model = mModel;
  // A missing model is passed over quietly here, whereas Model() throws.
  if (!model) return;
  const unsigned long type = model->GetSrcType();
  if (type == ZtSpace::RGB) {
    mInkLimits = ZtVector(3, ZtSpace::CMY, 100, 100, 100);
    return;
  }
  const int n = model->GetSrcDim();
  const int had = mInkLimits.GetDim();
  // Limits that already cover the model's channels stay untouched, extra ones included. Shorter
  // ones are padded with 100: 90, 95, 80 for a four-channel model becomes 90, 95, 80, 100.
  if (had >= n) return;
  ZtVector limits(n, type);
  for (int i = 0; i < n; ++i) limits[i] = i < had ? mInkLimits[i] : 100;
  mInkLimits = limits;
}

void ZtCalcGrayBalance::Normalize(ZtVector& v, double max) {
  const int n = v.GetDim();
  if (n < 2) return;
  // Sorting makes the values rise steadily even when neighbouring searches came out in the wrong
  // order. With max 0.9, the values 2, 5, 4 become 2, 4, 5, then 0, 2, 3 and finally 0, 0.6, 0.9.
  ZtSortVector(v, false).Sort();
  v -= v[0];
  if (v[n - 1] > 0) {
    v *= max / v[n - 1];
  } else {
    // All values were equal, so there is no range to divide by.
    for (int i = 0; i < n; ++i) v[i] = i * max / (n - 1);
  }
}

ZtVector ZtCalcGrayBalance::Paper() const {
  ZtTrafo* model = Model();
  return model->Transform(GetWhite(model->GetSrcType()));
}

ZtVector ZtCalcGrayBalance::ThreeInkSolid() const {
  ZtTrafo* model = Model();
  const unsigned long type = model->GetSrcType();
  ZtVector solid = GetBlack(type, 3);
  // The limits are inks: an RGB model's three-ink solid is its black.
  if (type != ZtSpace::RGB && mInkLimits.GetType() != ZtSpace::RGB)
    for (int i = 0; i < 3 && i < mInkLimits.GetDim() && i < solid.GetDim(); ++i) solid[i] = mInkLimits[i];
  return model->Transform(solid);
}

// With fewer than four channels there is no black to set, and the result is the paper colour.
ZtVector ZtCalcGrayBalance::BlackSolid() const {
  ZtTrafo* model = Model();
  ZtVector device = GetWhite(model->GetSrcType());
  if (device.GetDim() > 3) device[3] = mInkLimits.GetDim() > 3 ? mInkLimits[3] : 100;
  return model->Transform(device);
}

// Starting from the curve's own balance puts the search near its goal, and channel 0 already
// carries v for the search that holds cyan.
ZtVector ZtCalcGrayBalance::GrayStart(double v) const {
  ZtVector start = GetWhite(Model()->GetSrcType());
  const double my = TargetCurve()->CyanToMagentaYellow(v);
  start[0] = v;
  start[1] = my;
  start[2] = my;
  return start;
}

ZtVector ZtCalcGrayBalance::CalcCMYGrayBalance(double v) {
  const ZtVector target = TargetCurve()->CMYTarget(v, ThreeInkSolid(), Paper(), mGrayLimit);
  ZtInvColorTrafoChannels search;
  // Channels 1 and 2 are the free ones, so cyan stays at v. Two free inks can meet two conditions,
  // which is why the difference counts a* and b* and leaves lightness out.
  search.AddVariableChannel(1);
  search.AddVariableChannel(2);
  search.SetColorDifference(kZtDeltaab);
  return ztcalcgraybalance_detail::Search(search, Model(), GrayStart(v), target);
}

ZtVector ZtCalcGrayBalance::CalcCMYGrayBalanceNPDC(double v) {
  const ZtVector target = TargetCurve()->CMYTarget(v, ThreeInkSolid(), Paper(), mGrayLimit);
  ZtInvColorTrafoNoBlack search;
  return ztcalcgraybalance_detail::Search(search, Model(), GrayStart(v), target);
}

ZtVector ZtCalcGrayBalance::CalcBlackNPDC(double v) {
  const ZtVector target = TargetCurve()->BlackTarget(v, BlackSolid(), Paper());
  ZtVector start = GetWhite(Model()->GetSrcType());
  if (start.GetDim() > 3) start[3] = v;
  ZtInvColorTrafoOptimizeBlack search;
  return ztcalcgraybalance_detail::Search(search, Model(), start, target);
}

void ZtCalcGrayBalance::CalcCurves(ZtColorLinearization& lin, int flags) {
  using namespace ztcalcgraybalance_detail;
  // Zero turns into mode 3 with black and extra inks. Linear chromatic curves therefore need a
  // nonzero value with the two low bits clear, such as 4, which searches black alone.
  if (flags == 0) flags = 0xFFFF;
  ZtTrafo* model = Model();
  const int n = model->GetSrcDim();
  const unsigned long type = model->GetSrcType();
  // Must precede the searches and the indexing of mInkLimits below, as both rely on a limit for
  // each channel of the model.
  Prepare();

  ZtVector x(kToneCount, 0, kToneValues);
  // The results start as the nominal tone values, so a curve that is not searched keeps them.
  ZtVector xMY(x), yC(x), yM(x), yY(x), yK(x);
  // RGB models skip this and keep xMY equal to x, so linear mode needs no target curve for them.
  if (type != ZtSpace::RGB)
    for (int i = 0; i < kToneCount; ++i) xMY[i] = 0.01 * TargetCurve()->CyanToMagentaYellow(x[i]);

  const int mode = flags & 3;
  for (int i = 0; i < kToneCount; ++i) {
    if (mode != kModeLinear) {
      const ZtVector d = mode == kModeCyanFixed ? CalcCMYGrayBalance(x[i]) : CalcCMYGrayBalanceNPDC(x[i]);
      if (mode == kModeNPDMean) {
        yC[i] = yM[i] = yY[i] = (d[0] + d[1] + d[2]) / 3;
      } else {
        yC[i] = d[0];
        yM[i] = d[1];
        yY[i] = d[2];
      }
    }
    if (n >= 4 && (flags & kFlagBlack)) yK[i] = CalcBlackNPDC(x[i])[3];
  }

  // Has to wait until the loop is done, since the searches need x in percent. From here on x runs
  // from 0 to 1.
  Normalize(x, 1);
  Normalize(xMY, 1);
  // Each curve ends at its ink limit as a fraction: a limit of 90 gives 0.9.
  Normalize(yC, 0.01 * mInkLimits[0]);
  Normalize(yM, 0.01 * mInkLimits[1]);
  Normalize(yY, 0.01 * mInkLimits[2]);
  if (n > 3) Normalize(yK, 0.01 * mInkLimits[3]);

  lin.SetType(type);
  lin.SetDim(n);
  lin.GetCurve(0).CalcSmoothCurve(x, yC, 0, kCurveSamples);
  // Magenta and yellow are plotted over the balancing tone values that belong to each cyan value,
  // not over the cyan value itself.
  lin.GetCurve(1).CalcSmoothCurve(xMY, yM, 0, kCurveSamples);
  lin.GetCurve(2).CalcSmoothCurve(xMY, yY, 0, kCurveSamples);
  if (n >= 4) lin.GetCurve(3).CalcSmoothCurve(x, yK, 0, kCurveSamples);

  if (n > 4 && (flags & kFlagExtraInks)) {
    ZtColorLinearization own;
    // The further inks have no part in the gray, so their curves come from the model's own
    // linearization under the same limits.
    ZtColorTrafoToLinearization(own, *model, mInkLimits);
    for (int c = 4; c < n && c < own.GetDim(); ++c)
      lin.GetCurve(c).SetInterpolationCurve(own.GetCurve(c).GetInterpolationCurve());
  }
}

void ZtCalcGrayBalance::CalcNPDCCurves(ZtColorLinearization& lin) {
  using namespace ztcalcgraybalance_detail;
  ZtTrafo* model = Model();
  ZtGrayBalanceCurve* curve = TargetCurve();
  Prepare();
  const unsigned long type = model->GetSrcType();
  const int n = model->GetSrcDim();
  // Element 1 of XYZ is Y, the luminance the density formulas work on.
  const double paperY = ZtColorConversion(ZtSpace::XYZ, model->Transform(GetWhite(type)))[1];
  // The solids here are taken at full ink; unlike ThreeInkSolid, the ink limits do not enter.
  const double cmyY = ZtColorConversion(ZtSpace::XYZ, model->Transform(GetBlack(type, 3)))[1];
  const double blackY = n > 3 ? ZtColorConversion(ZtSpace::XYZ, model->Transform(GetBlack(type, 2)))[1] : 0;

  ZtVector cmy(kNPDValues, 0), k(kNPDValues, 0);
  for (int tv = 0; tv < kNPDValues; ++tv) {
    // Tone value to luminance, then to density relative to paper, so a density of 1.5 is stored as
    // 0.15. The index is the tone value in percent.
    cmy[tv] = kNPDScale * curve->YtoNPD(curve->TVCMYtoY(tv, cmyY, paperY), paperY);
    if (n > 3) k[tv] = kNPDScale * curve->YtoNPD(curve->TVBlacktoY(tv, blackY, paperY), paperY);
  }
  lin.SetType(type);
  lin.SetDim(n);
  for (int c = 0; c < n; ++c) lin.GetCurve(c).SetInterpolationCurve(c == 3 ? k : cmy);
}
