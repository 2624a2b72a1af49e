#include "ZtModels/ZtMonitorTrafo.h"

#include <algorithm>
#include <vector>

#include "ZtCharts/IT8FormatWriter.h"
#include "ZtColor/ZtCIEBaseConversion.h"
#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtCurves/ZtLinearization.h"
#include "ZtGamut/ZtInvColorTrafo.h"
#include "ZtIO/ZtDebugStreamOutput.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtAverageData.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtTrafoList.h"
#include "ZtModels/ZtCalcColorLinearization.h"
#include "ZtModels/ZtOptimizeColorants.h"
#include "ZtModels/ZtRGBMinSqrCorrectionTrafo.h"
#include "ZtModels/ZtRGBXYZBaseTrafo.h"
#include "ZtModels/ZtRGBXYZTrafo.h"

namespace {

// Colours without a type are taken to be of the expected one.
ZtVector TypedAs(ZtVector v, unsigned long type) {
  if (v.GetType() == 0) v.SetType(type);
  return v;
}

// The measured colour of the column nearest to a device colour.
ZtVector MeasuredAt(const ZtMatrix& rgb, const ZtMatrix& xyz, const ZtVector& device) {
  return TypedAs(xyz.GetColVector(FindNextColVector(rgb, device, nullptr)), ZtSpace::XYZ);
}

// Patches whose channels differ by at most this much are neutral.
constexpr double kNeutralSpread = 0.5;
// More neutral patches than this are fitted by a smooth curve, fewer by a
// gamma curve.
constexpr int kSmoothCurveMinPatches = 10;
constexpr int kCurveSamples = 256;
// The steepness the fitted curves are kept within, relative to their average.
constexpr double kMinCurveSlope = 0.01;
constexpr double kMaxCurveSlope = 10.0;
// How far a patch may lie above the calibrated white and still be used.
constexpr double kCalibratedBoundSlack = 1.0;
constexpr int kTestFilePrecision = 5;

ZtVector AsVector(const std::vector<double>& values) {
  return ZtVector(static_cast<int>(values.size()), 0, values.data());
}

// Shifts values to start at 0 and scales them to end at 1; false (values
// unchanged) when they span no range.
bool NormalizeToUnit(std::vector<double>& values) {
  const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
  const double min = *lo, range = *hi - *lo;
  if (!(range > 0)) return false;
  for (double& v : values) v = (v - min) / range;
  return true;
}

// The folder of the debug log file, else the temporary folder: the model's
// test files go beside the log they belong to, never into the working folder.
ZtFileSpec TestFile(const char* name) {
  const ZtString log = ZtGetDebugOutputFileImpl();
  ZtFileSpec spec;
  if (log.length() > 0 && ZtFileSpec(log).GetPath().length() > 0)
    spec.SetPath(ZtFileSpec(log).GetPath());
  else
    spec.SetPath(kZtFolderTemporary);
  spec.SetName(name);
  return spec;
}

void WriteTestFile(const ZtMatrix& colours, const char* name) {
  IT8FormatMatrixWriter(colours, ZtMatrix(), ZtMatrix(), nullptr, kTestFilePrecision)
      .Write2File(TestFile(name));
}

ZtMatrix Columns(const std::vector<ZtVector>& columns, unsigned long type) {
  ZtMatrix m(3, static_cast<int>(columns.size()), type);
  for (int i = 0; i < m.Width(); ++i) m.SetColVector(i, columns[i]);
  return m;
}

}  // namespace

ZtMonitorTrafo::ZtMonitorTrafo() : ZtColorTrafo(ZtSpace::RGB, ZtSpace::XYZ) {
  Init();
}

ZtMonitorTrafo::~ZtMonitorTrafo() {
  // The inverse refers to the correction: it goes first.
  mInvCorrection = nullptr;
}

ZtVector ZtMonitorTrafo::RGB2XYZ(const ZtVector& rgb) const {
  // The calibration reads a typed colour itself; only an untyped one is
  // copied to be read as RGB.
  ZtVector v;
  if (!mCalibration)
    v = TypedAs(rgb, ZtSpace::RGB);
  else if (rgb.GetType() != 0)
    v = mCalibration->Transform(rgb);
  else
    v = mCalibration->Transform(TypedAs(rgb, ZtSpace::RGB));
  if (mCorrection) v = mCorrection->Transform(v);
  if (mCurve) v = mCurve->Transform(v);
  if (!mMatrix) return v;
  if (v.GetType() == 0) v.SetType(ZtSpace::RGB);
  // An RGB colour is the primaries' own step; other types are routed.
  if (v.GetType() == ZtSpace::RGB) {
    ZtVector xyz = mMatrix->RGB2XYZ(v);
    if (xyz.GetType() == ZtSpace::XYZ) return xyz;
  }
  return mMatrix->Transform(v);
}

ZtVector ZtMonitorTrafo::XYZ2RGB(const ZtVector& xyz) const {
  ZtVector v = TypedAs(xyz, ZtSpace::XYZ);
  if (mMatrix) v = mMatrix->Transform(v);
  if (mCurve) v = mCurve->DeLinearize(v);
  if (mInvCorrection) v = mInvCorrection->Transform(v);
  if (mCalibration) v = mCalibration->DeLinearize(v);
  return v;
}

void ZtMonitorTrafo::Init() {
  InitColorants();
  InitCurve();
  InitCorrection();
  InitCalibration();
}

void ZtMonitorTrafo::InitColorants() {
  if (!mMatrix) mMatrix.Set(new ZtRGBXYZMatrixTrafo(0, 0), true);
  if (mAdditiveBlack) {
    mMatrix->SetTrafo(new ZtRGBXYZMatrixBPCTrafo, true);
    mAdditiveBlack = false;
  }
  mMatrix->SetColorants(RedRGB(), GreenRGB(), BlueRGB());
  mMatrix->Scale2White(D50XYZ());
  mMatrix->SetBlack(ZeroXYZ());
}

ZtColorLinearization& ZtMonitorTrafo::ThreeChannels(ZtSmartPtr<ZtColorLinearization>& part) {
  if (!part) part.Set(new ZtColorLinearization(ZtSpace::RGB), true);
  part->SetDim(3);
  return *part;
}

void ZtMonitorTrafo::InitCurve() {
  SetCurve(2.0);
}

void ZtMonitorTrafo::InitCalibration() {
  SetCalibration(ZtVector(3, 0, 1.0, 1.0, 1.0));
}

void ZtMonitorTrafo::InitCorrection() {
  mInvCorrection = nullptr;
  mCorrection = nullptr;
}

void ZtMonitorTrafo::SetAdditiveBlack() {
  if (!mMatrix) return;
  mMatrix->SetTrafo(new ZtRGBXYZMatrixOffsetTrafo, true);
  mAdditiveBlack = true;
}

void ZtMonitorTrafo::SetColors(const ZtMatrix& rgb, const ZtMatrix& xyz) {
  const ZtVector red = MeasuredAt(rgb, xyz, RedRGB());
  const ZtVector green = MeasuredAt(rgb, xyz, GreenRGB());
  const ZtVector blue = MeasuredAt(rgb, xyz, BlueRGB());
  const ZtVector white = MeasuredAt(rgb, xyz, WhiteRGB());
  const ZtVector black = MeasuredAt(rgb, xyz, BlackRGB());
  if (mAdditiveBlack) {
    // Each primary holds the black's light: set over the black, they are
    // taken as measured (adding up to the white as measured, less twice the
    // black) and keep their own colours above it. Fitted to the white
    // before the black is known they would be scaled by W / (W + 2 black),
    // and tinted by the black once it is taken off.
    mMatrix->SetBlack(black);
    mMatrix->SetColorants(red, green, blue);
    mMatrix->Scale2White(white);
    return;
  }
  mMatrix->SetColorants(red, green, blue);
  mMatrix->Scale2White(white);
  mMatrix->SetBlack(black);
}

void ZtMonitorTrafo::CalcCurve(const ZtMatrix& rgb, const ZtMatrix& xyz) {
  std::vector<double> gray, channels[3];
  for (int i = 0; i < rgb.Width(); ++i) {
    const ZtVector device = rgb.GetColVector(i);
    if (device.Max() - device.Min() > kNeutralSpread) continue;
    ZtVector linear = ZtColorConversion(ZtSpace::XYZ, TypedAs(xyz.GetColVector(i), ZtSpace::XYZ));
    if (mMatrix) linear = mMatrix->Convert(ZtSpace::RGB, linear);
    gray.push_back(device.Average());
    for (int c = 0; c < 3; ++c) channels[c].push_back(linear[c]);
  }
  // Fewer than two neutral levels of different value give no curve: the
  // normalisation would divide by zero.
  if (gray.size() < 2) return;
  const double grayMax = *std::max_element(gray.begin(), gray.end());
  if (!(grayMax > *std::min_element(gray.begin(), gray.end())) || !(grayMax > 0)) return;
  for (auto& list : channels)
    if (!NormalizeToUnit(list)) return;
  for (double& g : gray) g /= grayMax;

  // Sorting each list on its own pairs the k-th smallest gray with the k-th
  // smallest channel value, which keeps the curves rising.
  std::sort(gray.begin(), gray.end());
  for (auto& list : channels) std::sort(list.begin(), list.end());

  ZtColorLinearization& curves = ThreeChannels(mCurve);
  const ZtVector x = AsVector(gray);
  const bool smooth = static_cast<int>(gray.size()) >= kSmoothCurveMinPatches;
  for (int c = 0; c < 3; ++c) {
    if (smooth)
      curves.GetCurve(c).CalcSmoothCurve(x, AsVector(channels[c]), 0, kCurveSamples);
    else
      curves.GetCurve(c).CalcGammaCurve(x, AsVector(channels[c]), kCurveSamples);
  }
  ZtCalcColorLinearization::LimitSlope(curves, kMinCurveSlope, kMaxCurveSlope);
}

void ZtMonitorTrafo::OptimizeColorants(const ZtMatrix& rgb, const ZtMatrix& xyz, bool flag) {
  if (rgb.Height() != 3 || !mMatrix) return;
  // The curves scale by the colour type: untyped patches are device RGB.
  ZtMatrix linear = rgb;
  if (linear.GetType() == 0) linear.SetType(ZtSpace::RGB);
  if (mCalibration) linear = mCalibration->TransformMatrix(linear, nullptr);
  if (mCurve) linear = mCurve->TransformMatrix(linear, nullptr);
  ZtOptimizeColorants().OptimizeColorants(*mMatrix, linear, xyz, flag);
}

void ZtMonitorTrafo::CalcCorrection(const ZtMatrix& rgb, const ZtMatrix& xyz) {
  if (rgb.Height() != 3) return;
  if (xyz.Width() != rgb.Width()) ZT_THROW_MSG(ZtErr::ArgErr, "device and measured patches differ in number");
  ZtVector bound = WhiteRGB();
  if (mCalibration) bound = mCalibration->Linearize(bound);

  std::vector<ZtVector> sources, targets;
  std::vector<int> used;
  for (int i = 0; i < rgb.Width(); ++i) {
    ZtVector device = TypedAs(rgb.GetColVector(i), ZtSpace::RGB);
    bool inside = true;
    for (int c = 0; c < 3; ++c) inside = inside && !(device[c] > bound[c] + kCalibratedBoundSlack);
    if (!inside) continue;
    used.push_back(i);
    // The correction takes what the calibration makes of the patch.
    if (mCalibration) device = mCalibration->Linearize(device);
    // The device RGB that the current curves and primaries would need to
    // give the measured colour.
    ZtVector target = TypedAs(xyz.GetColVector(i), ZtSpace::XYZ);
    if (mMatrix) target = mMatrix->Convert(ZtSpace::RGB, target);
    if (mCurve) target = mCurve->DeLinearize(target);
    sources.push_back(device);
    targets.push_back(target);
  }

  const ZtMatrix src = Columns(sources, ZtSpace::RGB);
  // Patches that all hold one value give the expansion no range to normalise
  // by: such a fit is as unusable as one from too few patches.
  if (static_cast<int>(sources.size()) < kMinCorrectionPatches || !(src.Max() > src.Min())) {
    InitCorrection();
    return;
  }
  ZtSmartPtr<ZtRGBMinSqrCorrectionTrafo> correction;
  correction.Set(new ZtRGBMinSqrCorrectionTrafo, true);
  correction->SetSrc2Param(new ZtRGBCorrectionParamTrafo, true);
  correction->CalcTrafo(src, Columns(targets, ZtSpace::RGB), ZtMatrix());

  InitCorrection();
  const double without = LargestPatchError(rgb, xyz, used);
  mCorrection = correction;
  ZtSmartPtr<ZtInvColorTrafo> inverse;
  inverse.Set(new ZtInvColorTrafo, true);
  inverse->SetRefTrafo(mCorrection, false);
  mInvCorrection = inverse;
  // The fit is made in device values through the inverse tone curves, which
  // are steep where a channel gives little light (a channel a far white
  // drives at a few steps): there a small difference of colour asks for a
  // large one of device value, and the fit can move the model's colours
  // away from the patches it was fitted to. Such a correction is dropped.
  const double with = LargestPatchError(rgb, xyz, used);
  if (with > without) InitCorrection();
}

double ZtMonitorTrafo::LargestPatchError(const ZtMatrix& rgb, const ZtMatrix& xyz,
                                         const std::vector<int>& columns) const {
  const ZtVector white = MeasuredAt(rgb, xyz, WhiteRGB());
  double largest = 0;
  for (int i : columns) {
    const ZtVector measured = ZtCIEBaseConversion::XYZ2Lab(TypedAs(xyz.GetColVector(i), ZtSpace::XYZ), white);
    const ZtVector modelled =
        ZtCIEBaseConversion::XYZ2Lab(RGB2XYZ(TypedAs(rgb.GetColVector(i), ZtSpace::RGB)), white);
    largest = std::max(largest, measured.Distance(modelled));
  }
  return largest;
}

void ZtMonitorTrafo::SetColorants(const ZtVector& red, const ZtVector& green, const ZtVector& blue) {
  mMatrix->SetColorants(red, green, blue);
}

void ZtMonitorTrafo::SetBlack(const ZtVector& black) {
  mMatrix->SetBlack(black);
}

void ZtMonitorTrafo::SetWhite(const ZtVector& white) {
  mMatrix->Scale2White(white);
}

void ZtMonitorTrafo::SetCurve(double code) {
  ZtColorLinearization& curves = ThreeChannels(mCurve);
  for (int c = 0; c < 3; ++c) curves.GetCurve(c).SetCurve(code);
}

void ZtMonitorTrafo::SetCurve(ZtCurveLinearization& curve) {
  const ZtVector samples = curve.GetInterpolationCurve();
  ZtColorLinearization& curves = ThreeChannels(mCurve);
  for (int c = 0; c < 3; ++c) curves.GetCurve(c).SetInterpolationCurve(samples);
}

void ZtMonitorTrafo::SetCurve(ZtColorLinearization& lin) {
  mCurve.Set(new ZtColorLinearization(lin), true);
}

void ZtMonitorTrafo::SetCalibration(ZtColorLinearization& lin) {
  mCalibration.Set(new ZtColorLinearization(lin), true);
}

void ZtMonitorTrafo::SetCalibration(const ZtVector& codes) {
  // All three codes are read before anything changes.
  const double red = codes[0], green = codes[1], blue = codes[2];
  ZtColorLinearization& curves = ThreeChannels(mCalibration);
  curves.GetCurve(0).SetCurve(red);
  curves.GetCurve(1).SetCurve(green);
  curves.GetCurve(2).SetCurve(blue);
}

void ZtMonitorTrafo::TestTrafo(const ZtMatrix& rgb, const ZtMatrix& xyz, bool writeFiles) {
  if (!writeFiles) return;
  ZtMatrix device = rgb;
  if (device.GetType() == 0) device.SetType(ZtSpace::RGB);
  ZtMatrix measured = xyz;
  if (measured.GetType() == 0) measured.SetType(ZtSpace::XYZ);

  // The model without and with the correction, each ending in Lab; absent
  // parts are left out.
  ZtSmartPtr<ZtCIETrafo> toLab;
  toLab.Set(new ZtCIETrafo(ZtSpace::XYZ, ZtSpace::Lab), true);
  ZtTrafoList plain, corrected;
  plain.AddBack(mCalibration, false);
  plain.AddBack(mCurve, false);
  plain.AddBack(mMatrix, false);
  plain.AddBack(toLab, false);
  corrected.AddBack(mCalibration, false);
  corrected.AddBack(mCorrection, false);
  corrected.AddBack(mCurve, false);
  corrected.AddBack(mMatrix, false);
  corrected.AddBack(toLab, false);

  WriteTestFile(device, "monitorRGBSet.txt");
  WriteTestFile(measured, "CIESet.txt");
  WriteTestFile(plain.TransformMatrix(device, nullptr), "noCorrCIE.txt");
  WriteTestFile(corrected.TransformMatrix(device, nullptr), "CorrCIE.txt");
}
