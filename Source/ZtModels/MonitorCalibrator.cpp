#include "ZtModels/MonitorCalibrator.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "ZtCharts/ZtGrayGamma.h"
#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtArray.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "ZtCurves/ZtCurve.h"
#include "ZtCurves/ZtLinearization.h"
#include "ZtCurves/ZtMinimizeHookePlus.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtSortVector.h"
#include "ZtModels/ZtDICOMConversion.h"
#include "ZtModels/ZtMonitorCalibrationSettings.h"
#include "ZtModels/ZtMonitorTrafo.h"
#include "ZtModels/ZtOptimizeColorants.h"
#include "ZtModels/ZtRGBXYZBaseTrafo.h"
#include "ZtModels/ZtToneCurves.h"
#include "ZtModels/ZtWhiteXYZTrafo.h"
#include "ZtSystem/ZtGamma.h"

namespace {

constexpr int kCurveSamples = 256;
// The least step of a calibration curve, as a slope (the identity's is 1),
// and as a part of the channel's own mean step.
constexpr double kLeastStep = 0.1;
constexpr double kLeastStepOfMean = 0.02;
// 1 / 0.45, the exponent of the video transfer functions.
constexpr double kVideoGamma = 2.2222222222222223;

ZtVector GrayRGB(double level) {
  return ZtVector(3, ZtSpace::RGB, level, level, level);
}

// Whether a channel's points (x rising in 0..1) are lit at their top only:
// no point between the ends above 0.
bool DarkBetweenEnds(const ZtVector& x, const ZtVector& y) {
  if (!(y.Max() > 0)) return false;
  for (int k = 0; k < x.GetDim(); ++k) {
    if (x[k] > 0 && x[k] < 1 && y[k] > 0) return false;
  }
  return true;
}

// n samples over 0..1 of the straight lines between the points (x rising).
ZtVector ThroughPoints(const ZtVector& x, const ZtVector& y, int n) {
  ZtVector samples(n);
  for (int i = 0; i < n; ++i) samples[i] = y.InterpolateValue(x.InterpolateIndex(i / double(n - 1)));
  return samples;
}

// The white scaled to the brightness target, or else to the luminance
// target: up or down, or (without scaleUp) only down.
void ScaleToTarget(ZtVector& white, const ZtMonitorCalibrationSettings& s, bool scaleUp) {
  if (s.GetBrightness() > 0) {
    white *= s.GetBrightness();
  } else if (s.GetLuminance() > 0 && white[1] > 0 && (scaleUp || white[1] > s.GetLuminance())) {
    white *= s.GetLuminance() / white[1];
  }
}

// The Rec. 709 transfer function (from video level to light).
ZtVector Rec709Table() {
  ZtVector table(kCurveSamples);
  for (int i = 0; i < kCurveSamples; ++i) {
    const double v = static_cast<double>(i) / (kCurveSamples - 1);
    table[i] = v < 0.081 ? v / 4.5 : std::pow((v + 0.099) / 1.099, kVideoGamma);
  }
  return table;
}

// The DICOM display function between the luminances of black and white,
// normalised to 0..1. Equal ends have no curve between them.
ZtVector DICOMTable(double blackY, double whiteY) {
  const double jb = ZtCdm2ToDICOMJND(blackY);
  const double jw = ZtCdm2ToDICOMJND(whiteY);
  const double lb = ZtDICOMJNDToCdm2(jb);
  const double lw = ZtDICOMJNDToCdm2(jw);
  if (lw == lb) ZT_THROW_MSG(ZtErr::ArgErr, "the target black is as bright as the white");
  ZtVector table(kCurveSamples);
  for (int i = 0; i < kCurveSamples; ++i) {
    const double j = jb + static_cast<double>(i) / (kCurveSamples - 1) * (jw - jb);
    table[i] = (ZtDICOMJNDToCdm2(j) - lb) / (lw - lb);
  }
  return table;
}

// CIECAM02 lightness along the neutral axis for a surround given as
// (adapting luminance, background, F, c, Nc).
ZtVector CIECAM02Table(const ZtVector& viewing) {
  ZtCIETrafo trafo(ZtSpace::Jab, ZtSpace::XYZ);
  trafo.SetRefXYZ(NormXYZ(), true);
  trafo.SetCIECAM02Param(viewing);
  ZtVector black(3, ZtSpace::Jab, 0, 0, 0);
  ZtVector white(3, ZtSpace::Jab, 100, 0, 0);
  return ZtTrafoToCurve(&trafo, black, white, kCurveSamples);
}

// The display's own gray gamma, to one decimal, within [1, 3].
double AutomaticGamma(ZtColorTrafo& model) {
  const double gamma = TrafoToAvgGrayGamma(model).Average();
  return std::clamp(std::trunc(10 * gamma + 0.5) / 10, 1.0, 3.0);
}

// The target tone curve of a curve parameter, as the table of tone curves
// says: a gamma, or the curve of the parameter's code.
void SetTargetCurve(ZtCurveLinearization& curve, double parameter, const ZtVector& black,
                    const ZtVector& white, ZtColorTrafo& model) {
  using Shape = ZtToneCurves::Shape;
  switch (ZtToneCurves::ShapeOf(parameter)) {
    case Shape::kGamma:
      curve.SetCurve(parameter);
      break;
    case Shape::kLStar:
      curve.SetCurve(ZtCurveLinearization::kLStar);
      break;
    case Shape::kInverseLStar:
      curve.SetCurve(ZtCurveLinearization::kInverseLStar);
      break;
    case Shape::kSRGB:
      curve.SetCurve(ZtCurveLinearization::kSRGBDecode);
      break;
    case Shape::kInverseSRGB:
      curve.SetCurve(ZtCurveLinearization::kSRGBEncode);
      break;
    case Shape::kAutomaticGamma:
      curve.SetCurve(AutomaticGamma(model));
      break;
    case Shape::kCIECAM02Average:
      curve.SetInterpolationCurve(CIECAM02Table(ZtVector(5, 0, 4, 20, 1.0, 0.69, 1.0)));
      break;
    case Shape::kCIECAM02Dim:
      curve.SetInterpolationCurve(CIECAM02Table(ZtVector(5, 0, 4, 20, 0.9, 0.59, 0.95)));
      break;
    case Shape::kCIECAM02Dark:
      curve.SetInterpolationCurve(CIECAM02Table(ZtVector(5, 0, 4, 20, 0.8, 0.525, 0.8)));
      break;
    case Shape::kDICOM:
      curve.SetInterpolationCurve(DICOMTable(black[1], white[1]));
      break;
    case Shape::kRec709:
      curve.SetInterpolationCurve(Rec709Table());
      break;
    case Shape::kVideoGamma:
      curve.SetCurve(kVideoGamma);
      break;
  }
}

// The primaries of the emulated gamut, adapted to the target white: from a
// text with the marker "RGBWxy" followed by the chromaticities of red,
// green, blue and white (TAB-separated, or blank-separated when that gives
// fewer than 7 parts). Without an emulation, or without 8 numbers after the
// marker, the primaries stay as they are.
void SetEmulatedPrimaries(const ZtMonitorCalibrationSettings& s, const ZtVector& targetWhite, ZtVector& red,
                          ZtVector& green, ZtVector& blue) {
  ZtString text;
  if (s.GetEmulationGamut(text) == 0) return;
  ZtArray<ZtString> parts;
  text.Split(parts, '\t');
  if (parts.GetCount() < 7) text.Split(parts, ' ');
  int marker = 0;
  while (marker < parts.GetCount() && !(parts[marker] == "RGBWxy")) ++marker;
  if (marker + 8 >= parts.GetCount()) return;
  double v[8];
  for (int k = 0; k < 8; ++k) v[k] = parts[marker + 1 + k].atof();
  auto primary = [](double x, double y) {
    return ZtCIEConversion(ZtSpace::XYZ, ZtVector(3, ZtSpace::Yxy, 100 * y, x, y));
  };
  ZtVector r = primary(v[0], v[1]);
  ZtVector g = primary(v[2], v[3]);
  ZtVector b = primary(v[4], v[5]);
  const ZtVector white = ZtCIEConversion(ZtSpace::XYZ, ZtVector(3, ZtSpace::Yxy, 100, v[6], v[7]));
  AdjustColorants(r, g, b, white);
  ZtWhiteXYZTrafo adapt(white, ZtCIEConversion(ZtSpace::XYZ, targetWhite), ZtWhiteXYZTrafo::kBradford);
  red = adapt.Transform(r);
  green = adapt.Transform(g);
  blue = adapt.Transform(b);
}

ZtVector Sorted(ZtVector v) {
  ZtSortVector(v, false).Sort();
  return v;
}

struct GammaDeleter {
  void operator()(ZtGamma* gamma) const { gamma->Delete(); }
};

}  // namespace

// --- MonitorCalibrator -------------------------------------------------------------

MonitorCalibrator::MonitorCalibrator() = default;

MonitorCalibrator::~MonitorCalibrator() {
  if (mGamma) mGamma->Delete();
}

ZtVector MonitorCalibrator::GetTargetWhite(const ZtVector& nativeWhite,
                                           const ZtMonitorCalibrationSettings& s) {
  const ZtVector w = s.GetWhiteXYZ();
  ZtVector result = w;
  if (ZtColorType::IsCIESpace(nativeWhite.GetType())) {
    const ZtVector n = ZtCIEConversion(ZtSpace::XYZ, nativeWhite);
    if (s.GetWhiteMode() == 0) {
      result = n;
    } else if (w[1] > 0) {
      result = w * (n[1] / w[1]);
    }
  }
  ScaleToTarget(result, s, true);
  return result;
}

ZtVector MonitorCalibrator::GetTargetBlack(const ZtVector& nativeBlack,
                                           const ZtMonitorCalibrationSettings& s) const {
  const ZtVector t = s.GetBlackXYZ();
  const ZtVector n = ZtCIEConversion(ZtSpace::XYZ, nativeBlack);
  const ZtVector w = s.GetWhiteXYZ();
  if (t[1] < 0) return nativeBlack;
  if (t[1] >= n[1]) return t;
  // Darker than the display: the chromaticity of the target (or of the
  // white) at the native black's level, in the least-squares sense.
  if (t[1] > 0) return t * ((n * t) / (t * t));
  if (w[1] > 0) return w * ((n * w) / (w * w));
  return nativeBlack;
}

ZtVector MonitorCalibrator::GetTargetBlackAtWhite(const ZtVector& nativeBlack,
                                                  const ZtMonitorCalibrationSettings& s,
                                                  const ZtVector& targetWhite) const {
  const ZtVector w = ZtCIEConversion(ZtSpace::XYZ, targetWhite);
  if (!(w[1] > 0)) return GetTargetBlack(nativeBlack, s);
  const ZtVector t = s.GetBlackXYZ();
  const ZtVector n = ZtCIEConversion(ZtSpace::XYZ, nativeBlack);
  if (t[1] < 0) return nativeBlack;
  // A black above the display's: its luminance at the white's chromaticity.
  if (t[1] > n[1]) return w * (t[1] / w[1]);
  // The display's own black, as the settings name it.
  if (t[1] > 0 && t[1] == n[1]) return t;
  // Darker than the display: the white's chromaticity at the native black's
  // level, in the least-squares sense.
  return w * ((n * w) / (w * w));
}

ZtVector MonitorCalibrator::CalcTargetWhite(ZtColorTrafo& model, const ZtMonitorCalibrationSettings& s) {
  ZtVector rgb = GrayRGB(255);
  if (s.GetWhiteMode() != 0) {
    ZtWhiteRGBErrorFunc error(&model, ZtCIEConversion(ZtSpace::XYZ, s.GetWhiteXYZ()));
    ZtMinimizeHookePlus search;
    search.SetMaxDelta(25);
    search.SetMinDelta(0.25);
    search.MinimizeError(error, rgb);
    // The point as the error function saw it: largest channel at 255.
    ZtVector ignored;
    error.CalcError(ignored, rgb);
  }
  ZtVector result = model.Convert(ZtSpace::XYZ, rgb);
  ScaleToTarget(result, s, false);
  return result;
}

void MonitorCalibrator::CalcTargetTrafo(ZtRGBXYZCurveTrafo& target, ZtColorTrafo& model,
                                        const ZtMonitorCalibrationSettings& s) {
  const ZtVector white = CalcTargetWhite(model, s);
  const ZtVector black = GetTargetBlackAtWhite(model.Convert(ZtSpace::XYZ, GrayRGB(0)), s, white);
  ZtCurveLinearization curve;
  SetTargetCurve(curve, s.GetCurveParam(), black, white, model);
  ZtVector red = RedRGB(), green = GreenRGB(), blue = BlueRGB();
  SetEmulatedPrimaries(s, white, red, green, blue);
  // Everything that can fail is done: now the target changes.
  target.SetCurve(curve);
  target.SetColors(target);
  target.SetColorants(red, green, blue);
  target.Scale2White(white);
  target.SetBlack(black);
}

void MonitorCalibrator::CalcCurve(ZtCurveLinearization& curve, const ZtVector& x, const ZtVector& y) {
  if (x.GetDim() > 9) {
    curve.CalcSmoothCurve(x, y, 0, kCurveSamples);
  } else if (x.GetDim() > 2 && DarkBetweenEnds(x, y)) {
    // A white far from the display's own can leave a channel unlit at every
    // gray below it: no exponent fits, and the curve follows the points.
    curve.SetInterpolationCurve(ThroughPoints(x, y, kCurveSamples));
  } else {
    curve.CalcGammaCurve(x, y, kCurveSamples);
  }
  const ZtVector table = curve.GetInterpolationCurve();
  const int n = table.GetDim();
  if (n < 2) return;
  // The least step keeps the curve rising at a fiftieth of the channel's own
  // mean step (at most a tenth of the identity's): a dim or warm white
  // drives a channel's dark grays far below the identity's slope, and a
  // steep tone curve drives every channel's dark grays at a small power of
  // the level; a larger least step would lift them off their gray,
  // lightening and tinting it. A channel that rises only a few steps of 255
  // (blue at 2000 K) is curved the same.
  const double rise = table[n - 1] - table[0];
  const double mean = rise / (n - 1);
  const double least = std::max(0.0, std::min(kLeastStep / n, kLeastStepOfMean * mean));
  curve.SetInterpolationCurve(ZtCurve::LimitDelta(table, least, 10.0 / n));
}

void MonitorCalibrator::TrafoToLinearization(ZtMonitorTrafo& model, ZtColorLinearization& lin,
                                             const ZtMonitorCalibrationSettings& s, int count) {
  if (count < 2) ZT_THROW_MSG(ZtErr::ArgErr, "a linearization needs at least 2 samples");
  ZtRGBXYZCurveTrafo target(0, 0);
  CalcTargetTrafo(target, model, s);
  ZtVector t(count);
  ZtVector levels[3] = {ZtVector(count), ZtVector(count), ZtVector(count)};
  for (int i = 0; i < count; ++i) {
    t[i] = static_cast<double>(i) / (count - 1);
    const ZtVector xyz = target.Convert(ZtSpace::XYZ, GrayRGB(255 * t[i]));
    const ZtVector rgb = model.Convert(ZtSpace::RGB, xyz);
    for (int c = 0; c < 3; ++c) levels[c][i] = rgb[c] / 255;
  }
  lin.SetDim(3);
  lin.SetType(ZtSpace::RGB);
  for (int c = 0; c < 3; ++c) CalcCurve(lin.GetCurve(c), t, levels[c]);
}

void MonitorCalibrator::PointsToLinearization(const ZtMatrix& levels, ZtMatrix& rgb,
                                              ZtColorLinearization& lin, bool apply) {
  if (levels.Width() != rgb.Width())
    ZT_THROW_MSG(ZtErr::DimMismatch, "levels and RGB values differ in number");
  ZtVector x[3], y[3];
  for (int c = 0; c < 3; ++c) {
    x[c] = Sorted(levels.GetRowVector(c));
    y[c] = Sorted(rgb.GetRowVector(c));
    if (x[c].GetDim() == 0 || !(x[c].Max() > 0))
      ZT_THROW_MSG(ZtErr::ArgErr, "a channel has no level above 0");
  }
  lin.SetType(ZtSpace::RGB);
  lin.SetDim(3);
  for (int c = 0; c < 3; ++c) {
    x[c] /= x[c].Max();
    y[c] /= 255;
    x[c].Limit(0, 1);
    y[c].Limit(0, 1);
    CalcCurve(lin.GetCurve(c), x[c], y[c]);
  }
  if (!apply) return;
  for (int i = 0; i < levels.Width(); ++i) rgb.SetColVector(i, lin.Linearize(levels.GetColVector(i)));
}

ZtGamma* MonitorCalibrator::GetGammaTable() {
  if (!mGamma) mGamma = ZtGamma::New();
  return mGamma;
}

void MonitorCalibrator::SetMonitorIndex(long index) {
  ZtGamma* gamma = GetGammaTable();
  if (gamma && gamma->GetMonitorIndex() != index) gamma->SetMonitorIndex(static_cast<int>(index));
}

long MonitorCalibrator::GetMonitorIndex() {
  const ZtGamma* gamma = GetGammaTable();
  return gamma ? gamma->GetMonitorIndex() : 0;
}

void MonitorCalibrator::ApplyCalibration(ZtColorLinearization& lin) {
  ZtGamma* gamma = GetGammaTable();
  if (!gamma) return;
  gamma->Fill(&lin);
  gamma->Set();
}

void MonitorCalibrator::GetCalibration(ZtColorLinearization& lin) {
  ZtGamma* gamma = GetGammaTable();
  if (!gamma) return;
  gamma->Get();
  lin.SetDim(3);
  for (int c = 0; c < 3; ++c) {
    ZtVector curve;
    gamma->GetCurve(c, curve);
    lin.GetCurve(c).SetInterpolationCurve(curve);
  }
}

void MonitorCalibrator::SetLinearGammaTable() {
  const std::unique_ptr<ZtGamma, GammaDeleter> linear(ZtGamma::New());
  if (!linear) return;
  const ZtGamma* gamma = GetGammaTable();
  if (!gamma) return;
  linear->SetMonitorIndex(gamma->GetMonitorIndex());
  try {
    linear->Set();
  } catch (const ZtError& e) {
    // A display without a video-card table simply stays as it is.
    if (e.GetErr() != static_cast<unsigned long>(ZtErr::VideocardHasNoGammaTable)) throw;
  }
}

// --- ZtWhiteRGBErrorFunc -----------------------------------------------------------

ZtWhiteRGBErrorFunc::ZtWhiteRGBErrorFunc(ZtColorTrafo* model, const ZtVector& targetWhite)
    : mTarget(targetWhite) {
  mModel = model;
}

ZtWhiteRGBErrorFunc::~ZtWhiteRGBErrorFunc() = default;

double ZtWhiteRGBErrorFunc::CalcError(ZtVector& err, ZtVector& rgb) const {
  if (!mModel) ZT_THROW(ZtErr::PtrInvalid);
  rgb += 255 - rgb.Max();
  rgb.Limit(0, 255);
  ZtVector device = rgb;
  device.SetType(ZtSpace::RGB);
  ZtVector xyz = mModel->Convert(ZtSpace::XYZ, device);
  if (xyz[1] > 0) xyz *= mTarget[1] / xyz[1];
  err = mTarget - xyz;
  return err.Length();
}
