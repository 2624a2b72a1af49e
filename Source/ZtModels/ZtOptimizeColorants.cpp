#include "ZtModels/ZtOptimizeColorants.h"

#include <algorithm>

#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorDifference.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtCurves/ZtMinimizeHookePlus.h"
#include "ZtModels/ZtRGBXYZBaseTrafo.h"
#include "ZtModels/ZtRealColorTrafo.h"

namespace {

// With more than three samples the largest error, when it exceeds the sum of
// the next two, counts only as much as the second largest: one bad patch
// must not steer the whole fit. Answers mean + 2 x maximum and leaves
// errors as (mean, 2 x maximum).
double ScoreErrors(ZtVector& errors) {
  const int n = errors.GetDim();
  if (n == 0) {
    // Nothing to fit: a perfect score leaves the model as it is.
    errors = ZtVector(2, 0, 0.0, 0.0);
    return 0.0;
  }
  if (n > 3) {
    std::sort(&errors.Value(0), &errors.Value(0) + n);
    if (errors[n - 1] > errors[n - 2] + errors[n - 3]) errors[n - 1] = errors[n - 2];
  }
  const double mean = errors.Average();
  const double max = errors.Max();
  errors = ZtVector(2, 0, mean, 2.0 * max);
  return mean + 2.0 * max;
}

ZtVector ToXYZ(const ZtRGBXYZBaseTrafo& model, const ZtVector& rgb) {
  return model.Convert(ZtSpace::XYZ, rgb);
}

}  // namespace

void ZtOptimizeColorants::SetData(ZtRGBXYZBaseTrafo& model, const ZtMatrix& rgb, const ZtMatrix& xyz,
                                  bool zeroBlack) {
  if (rgb.Width() != xyz.Width())
    ZT_THROW_MSG(ZtErr::DimMismatch, "ZtOptimizeColorants: RGB and XYZ samples differ in number");
  mModel = &model;
  mRGB = rgb;
  mXYZ = xyz;
  mWhite = ToXYZ(model, WhiteRGB());
  mBlack = zeroBlack ? ZeroXYZ() : ToXYZ(model, BlackRGB());
}

void ZtOptimizeColorants::OptimizeColorants(ZtRGBXYZBaseTrafo& model, const ZtMatrix& rgb,
                                            const ZtMatrix& xyz, bool zeroBlack) {
  ZtMinimizeHookePlus minimizer;
  SetData(model, rgb, xyz, zeroBlack);
  ZtVector params = TrafoToParam();
  minimizer.MinimizeError(*this, params);
  ParamToTrafo(params);
}

double ZtOptimizeColorants::CalcError(ZtVector& errors, ZtVector& params) const {
  if (!mModel) ZT_THROW(ZtErr::UndefProc);
  ParamToTrafo(params);
  ZtCIETrafo cie(0, 0);
  cie.SetRefXYZ(mWhite, true);
  const ZtColorDifference difference(kZtDeltaE76);
  const int n = mRGB.Width();
  errors = ZtVector(n);
  for (int i = 0; i < n; ++i) {
    const ZtVector measured = cie.Convert(ZtSpace::Lab, mXYZ.GetColVector(i));
    const ZtVector modelled = cie.Convert(ZtSpace::Lab, ToXYZ(*mModel, mRGB.GetColVector(i)));
    errors[i] = difference.Delta(measured, modelled);
  }
  return ScoreErrors(errors);
}

ZtVector ZtOptimizeColorants::TrafoToParam() const {
  if (!mModel) return ZtVector();
  return ToXYZ(*mModel, RedRGB()).Append(ToXYZ(*mModel, GreenRGB())).Append(ToXYZ(*mModel, BlueRGB()));
}

void ZtOptimizeColorants::ParamToTrafo(const ZtVector& params) const {
  if (!mModel) return;
  mModel->SetColorants(ZtVector(3, ZtSpace::XYZ, params[0], params[1], params[2]),
                       ZtVector(3, ZtSpace::XYZ, params[3], params[4], params[5]),
                       ZtVector(3, ZtSpace::XYZ, params[6], params[7], params[8]));
  mModel->Scale2White(mWhite);
  mModel->SetBlack(mBlack);
}

void FindBlackWhite(const ZtMatrix& colours, ZtVector& black, ZtVector& white) {
  ZtCIETrafo cie(0, 0);
  int whiteIndex = 0;
  double whiteSum = cie.Convert(ZtSpace::XYZ, colours.GetColVector(0)).Sum();
  for (int i = 1; i < colours.Width(); ++i) {
    const double sum = cie.Convert(ZtSpace::XYZ, colours.GetColVector(i)).Sum();
    if (sum > whiteSum) {
      whiteSum = sum;
      whiteIndex = i;
    }
  }
  white = colours.GetColVector(whiteIndex);
  cie.SetRefXYZ(cie.Convert(ZtSpace::XYZ, white), true);

  // The darkest by lightness plus chroma: a dark saturated colour can lose
  // to a slightly lighter neutral one.
  auto darkness = [&cie](const ZtVector& c) {
    const ZtVector lch = cie.Convert(ZtSpace::LCh, c);
    return lch[0] + lch[1];
  };
  int blackIndex = 0;
  double blackValue = darkness(colours.GetColVector(0));
  for (int i = 1; i < colours.Width(); ++i) {
    const double value = darkness(colours.GetColVector(i));
    if (value < blackValue) {
      blackValue = value;
      blackIndex = i;
    }
  }
  black = colours.GetColVector(blackIndex);
}

void AdjustColorants(ZtVector& red, ZtVector& green, ZtVector& blue, const ZtVector& white) {
  const ZtVector w = ZtColorConversion(ZtSpace::XYZ, white);
  if (w[0] == 0 || w[1] == 0 || w[2] == 0)
    ZT_THROW_MSG(ZtErr::ArgErr, "AdjustColorants: the white has a zero component");
  ZtVector primaries[3] = {ZtColorConversion(ZtSpace::XYZ, red), ZtColorConversion(ZtSpace::XYZ, green),
                           ZtColorConversion(ZtSpace::XYZ, blue)};

  // Each primary scaled so that its real-colour version fits inside the
  // white.
  const ZtRealColorTrafo real;
  for (ZtVector& p : primaries) {
    const ZtVector shrunk = ZtColorConversion(ZtSpace::XYZ, real.ShrinkToRealColor(p));
    double largest = shrunk[0] / w[0];
    for (int k = 1; k < 3; ++k) largest = std::max(largest, shrunk[k] / w[k]);
    if (largest != 0) p *= 1.0 / largest;
  }

  // Then each raised to what the white still needs beside the other two.
  ZtVector adjusted[3] = {primaries[0], primaries[1], primaries[2]};
  for (int c = 0; c < 3; ++c)
    for (int k = 0; k < 3; ++k)
      adjusted[c][k] =
          std::max(primaries[c][k], w[k] - primaries[(c + 1) % 3][k] - primaries[(c + 2) % 3][k]);

  red = ZtColorConversion(red.GetType(), adjusted[0]);
  green = ZtColorConversion(green.GetType(), adjusted[1]);
  blue = ZtColorConversion(blue.GetType(), adjusted[2]);
}
