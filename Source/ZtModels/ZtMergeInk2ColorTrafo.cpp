/*
 * Predicts the colour of a base device printed together with extra inks. SetTrafo stores the base
 * transform and samples its white-to-black axis into a tone curve. Transform splits the channels,
 * runs the first ones through the base and lets the inherited MixSubstractive combine the others.
 * That calls back into CalcColorAmount here, which takes each tint from the measured ramp or from
 * the tone curve.
 */
#include "ZtModels/ZtMergeInk2ColorTrafo.h"

#include <algorithm>
#include <cmath>

#include "ZtCharts/ZtColorTools.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtArray.h"
#include "ZtCurves/ZtSpline.h"

namespace {

// Steps along the base device's white-to-black axis, and the samples of its
// tone curve.
constexpr int kAxisSteps = 20;
constexpr int kCurveSamples = 256;
constexpr double kSplineTolerance = 0.001;

ZtVector OutputXYZ(ZtTrafo& trafo, const ZtVector& device) {
  return ZtColorConversion(ZtSpace::XYZ, trafo.Transform(device));
}

}  // namespace

ZtMergeInk2ColorTrafo::~ZtMergeInk2ColorTrafo() = default;

void ZtMergeInk2ColorTrafo::SetTrafo(ZtTrafo* trafo, bool adopt) {
  mBase.Set(trafo, adopt);
  // The curve belongs to the stored base and has to be renewed with it; a null base resets it.
  CalcLinearization(mBase);
}

void ZtMergeInk2ColorTrafo::SetColors(const ZtMatrix& device, const ZtMatrix& measured) {
  mDevice = device;
  mMeasured = measured;
}

void ZtMergeInk2ColorTrafo::CalcLinearization(ZtTrafo* trafo) {
  if (!trafo) {
    mLinearization.Init();
    return;
  }
  const unsigned long type = trafo->GetSrcType();
  const ZtVector white = GetWhite(type);
  ZtVector black = GetBlack(type, 0);
  // With more than three channels the axis ends at channel 3 alone at 100, the other channels
  // staying as in white.
  if (trafo->GetSrcDim() > 3) {
    black = white;
    black[3] = 100;
  }
  const ZtVector whiteXYZ = OutputXYZ(*trafo, white);
  const ZtVector blackXYZ = OutputXYZ(*trafo, black);
  ZtVector x(kAxisSteps + 1), y(kAxisSteps + 1);
  for (int i = 0; i <= kAxisSteps; ++i) {
    const double t = static_cast<double>(i) / kAxisSteps;
    ZtVector c = white + (black - white) * t;
    c.SetType(type);
    const ZtVector xyz = OutputXYZ(*trafo, c);
    // Distances to both ends give the tone: a step 30 from white and 10 from black gets 0.75,
    // while white itself gets 0 and black 1.
    const double d1 = whiteXYZ.Distance(xyz);
    const double d2 = blackXYZ.Distance(xyz);
    x[i] = t;
    // A device whose white and black coincide has no tone curve: linear.
    y[i] = d1 + d2 > 0 ? d1 / (d1 + d2) : t;
  }
  mLinearization.CalcSmoothCurve(x, y, 0, kCurveSamples);
}

int ZtMergeInk2ColorTrafo::BaseDim() const {
  return mBase ? mBase->GetSrcDim() : 0;
}

int ZtMergeInk2ColorTrafo::GetSrcDim() const {
  return GetColorCount() + BaseDim();
}

int ZtMergeInk2ColorTrafo::GetDstDim(int srcDim) const {
  return mBase ? mBase->GetDstDim(0) : srcDim;
}

unsigned long ZtMergeInk2ColorTrafo::GetDstType(unsigned long srcType) const {
  return mBase ? mBase->GetDstType(0) : srcType;
}

bool ZtMergeInk2ColorTrafo::RampTint(int i, double amount, ZtVector& tint) const {
  // Amounts of 0 and 1 or beyond are left to the caller, and a NaN amount fails this test too.
  if (mDevice.Width() <= 2 || !(amount > 0 && amount < 1)) return false;
  // The extra inks follow the base channels in the rows of the device matrix; its columns are the
  // patches.
  const int channel = i + BaseDim();
  if (channel >= mDevice.Height()) return false;
  const ZtArray<int> ramp = ZtGetPrimaryPatches(mDevice, channel, true);
  const int n = ramp.GetCount();
  if (n <= 2) return false;
  ZtVector values(n);
  ZtMatrix colours(mMeasured.Height(), n, mMeasured.GetType());
  for (int j = 0; j < n; ++j) {
    values[j] = mDevice(channel, ramp[j]);
    colours.SetColVector(j, mMeasured.GetColVector(ramp[j]));
  }
  ZtBezierSpline spline;
  spline.Weights2BezierInterpolation(colours, kSplineTolerance);
  // The amount is relative to the last patch of the ramp: 0.5 with a last value of 100 looks up
  // 50, whose fractional position among the patches is where the spline is read.
  tint = spline.Interpolate(values.InterpolateIndex(amount * values[n - 1]));
  tint.SetType(mMeasured.GetType());
  return true;
}

ZtVector ZtMergeInk2ColorTrafo::CalcColorAmount(int i, double amount) const {
  // An explicitly chosen curve type bypasses both the measured ramp and the tone curve.
  if (GetCurveType() != kAutoCurve) return ZtMixInkTrafo::CalcColorAmount(i, amount);
  if (amount == 0) return GetWhiteBase();
  if (amount == 1) return GetColor(i);
  ZtVector tint;
  if (RampTint(i, amount, tint)) return tint;
  // A generalised power law between paper and solid along the base
  // device's tone curve.
  const double n = 2 + GetCurveCorrection();
  const double f = mLinearization.Linearize(amount);
  const ZtVector solid = ZtColorConversion(ZtSpace::Remission, GetColor(i));
  const ZtVector paper = ZtColorConversion(ZtSpace::Remission, GetWhiteBase());
  ZtVector result = solid;
  result.Clone();
  for (int k = 0; k < result.GetDim(); ++k) {
    // With no curve correction n is 2: f 0.5, solid 0.04 and paper 0.81 give (0.5 * 0.2 + 0.5 *
    // 0.9) squared, 0.3025.
    result[k] = std::pow(f * std::pow(solid[k], 1 / n) + (1 - f) * std::pow(paper[k], 1 / n), n);
  }
  return result;
}

ZtVector ZtMergeInk2ColorTrafo::Transform(const ZtVector& x) {
  const int m = BaseDim();
  ZtVector base = GetWhiteBase();
  if (mBase) {
    ZtVector first = x.SubVector(0, m);
    first.SetType(mBase->GetSrcType());
    base = mBase->Transform(first);
  }
  const ZtVector normalised = ZtColorTrafo::Any2Norm(x);
  const int extra = std::min(GetColorCount(), normalised.GetDim() - m);
  ZtVector amounts = extra > 0 ? normalised.SubVector(m, extra) : ZtVector();
  // The values are already 0..1 and no longer in ink units, and MixSubstractive normalises by type
  // once more.
  amounts.SetType(0);
  // Without any extra ink the base colour is returned as it is, spared the trip through the mixing
  // domain.
  if (amounts.GetDim() == 0 || !(amounts.Max() > 0)) return base;
  // The extra inks are first mixed over the paper, then that layer filters the base colour
  // relative to the same paper.
  const ZtVector mixed = Mix2InksSubstractive(base, MixSubstractive(amounts), GetWhiteBase());
  // Over the white base the mix stays in the mixing domain: a spectral
  // paper cannot be reached from XYZ inks.
  return mBase ? ZtColorConversion(base.GetType(), mixed) : mixed;
}
