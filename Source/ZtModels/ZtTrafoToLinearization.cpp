/*
 * Turns a gamma table or a transform into one curve per channel, by copying, sampling or fitting.
 * The gamma table and gray ramp functions write their curves straight into the output. The others
 * send a common set of patches through a transform and let a calculator fit curves to the results.
 * Calls share nothing but the constant ramp steps and sizes.
 */
#include "ZtModels/ZtTrafoToLinearization.h"

#include <iterator>
#include <memory>

#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtModels/ZtCalcColorLinearization.h"
#include "ZtSystem/ZtGamma.h"

namespace {

constexpr int kRampSamples = 256;
// Fractions of the way from white (0) to black (1), closer together near both ends than in the
// middle. The column count of the patches follows from the length of this list.
constexpr double kRampSteps[] = {0,   0.02, 0.03, 0.05, 0.07, 0.1,  0.15, 0.2,  0.25, 0.3, 0.4,
                                 0.5, 0.6,  0.7,  0.75, 0.8,  0.85, 0.9,  0.95, 0.98, 1};
constexpr int kStepCount = static_cast<int>(std::size(kRampSteps));
constexpr int kCombinedChannels = 3;

ZtColorLinearization FittedLinearization(ZtTrafo& trafo, const ZtMatrix& patches) {
  ZtColorLinearization lin;
  ZtCalcColorLinearization(patches, trafo.TransformMatrix(patches, nullptr)).CalcCurves(lin);
  return lin;
}

}  // namespace

void ZtGammaToLinearization(ZtColorLinearization& lin, ZtGamma& gamma) {
  lin.SetType(ZtSpace::RGB);
  ZtVector curve;
  for (int c = 0; c < 3; ++c) {
    gamma.GetCurve(c, curve);
    lin.GetCurve(c).SetInterpolationCurve(curve);
  }
}

void ZtTrafoToLinearization(ZtColorLinearization& lin, ZtTrafo& trafo) {
  const unsigned long type = trafo.GetSrcType();
  if (trafo.GetDstType(0) != type || !ZtColorType::IsDeviceSpace(type)) ZT_THROW(ZtErr::ArgErr);
  const ZtVector min = ZtColorType::GetMinValues(type, ZtColorType::kFloat);
  const ZtVector max = ZtColorType::GetMaxValues(type, ZtColorType::kFloat);
  // A transform that gives no source dimension takes the type's own. A dimension above the type's
  // is refused, since min and max would be read past their ends.
  const int dim = trafo.GetSrcDim() > 0 ? trafo.GetSrcDim() : min.GetDim();
  if (dim > min.GetDim()) ZT_THROW(ZtErr::ArgErr);

  ZtMatrix ramp(dim, kRampSamples, type);
  for (int e = 0; e < kRampSamples; ++e) {
    const double s = static_cast<double>(e) / (kRampSamples - 1);
    for (int i = 0; i < dim; ++i) ramp(i, e) = (1 - s) * min[i] + s * max[i];
  }
  const ZtMatrix response = trafo.TransformMatrix(ramp, nullptr);
  // Checked before lin is touched, so a refused response leaves the output as it was.
  if (response.Height() < dim || response.Width() != kRampSamples) ZT_THROW(ZtErr::ArgErr);

  lin.SetType(type);
  for (int i = 0; i < dim; ++i) {
    ZtVector curve(kRampSamples, 0);
    // Maps the channel's own range to 0..1: with a minimum of 0 and a maximum of 100, a response
    // of 40 becomes 0.4.
    const double scale = 1.0 / (max[i] - min[i]);
    for (int e = 0; e < kRampSamples; ++e) curve[e] = (response(i, e) - min[i]) * scale;
    lin.GetCurve(i).SetInterpolationCurve(curve);
  }
}

ZtMatrix ZtCalcLinearizationPatches(unsigned long type) {
  const int dim = ZtColorType::GetDim(type);
  const ZtVector white = GetWhite(type);
  const ZtVector black = GetBlack(type, 0);
  // Three channels give 21 x 4 = 84 columns: 63 for the single ramps and the last 21 for the
  // combined one.
  ZtMatrix patches(dim, kStepCount * (dim + 1), type);
  int column = 0;
  for (int c = 0; c < dim; ++c) {
    for (double s : kRampSteps) {
      ZtVector patch = white;
      patch[c] = white[c] + s * (black[c] - white[c]);
      patches.SetColVector(column++, patch);
    }
  }
  for (double s : kRampSteps) {
    ZtVector patch = white;
    // The test against dim keeps types with fewer than three channels within their patch.
    for (int c = 0; c < dim && c < kCombinedChannels; ++c) patch[c] = white[c] + s * (black[c] - white[c]);
    patches.SetColVector(column++, patch);
  }
  return patches;
}

void CalcSrc2DstLinearization(ZtColorLinearization& lin, ZtTrafo& src, ZtTrafo& dst) {
  const unsigned long type = src.GetSrcType();
  if (dst.GetSrcType() != type) ZT_THROW(ZtErr::WrongDataType);
  const ZtMatrix patches = ZtCalcLinearizationPatches(type);
  ZtColorLinearization srcLin = FittedLinearization(src, patches);
  ZtColorLinearization dstLin = FittedLinearization(dst, patches);
  // The order matters: a value goes back through the source's curve first and then through the
  // destination's.
  srcLin.Invert();
  srcLin.ApplyLinearization(dstLin);
  lin = srcLin;
}

void ZtColorTrafoToLinearization(ZtColorLinearization& lin, ZtTrafo& trafo, const ZtVector& inkLimits) {
  const ZtMatrix patches = ZtCalcLinearizationPatches(trafo.GetSrcType());
  const ZtMatrix measured = trafo.TransformMatrix(patches, nullptr);
  std::unique_ptr<ZtCalcColorLinearization> calculator;
  if (inkLimits.GetDim() > 0)
    calculator = std::make_unique<ZtCalcInkLimitColorLinearization>(patches, measured, inkLimits);
  else
    calculator = std::make_unique<ZtCalcColorLinearization>(patches, measured);
  calculator->CalcCurves(lin);
}
