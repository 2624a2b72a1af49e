/*
 * Finds, for 21 gray levels, the amounts of three device channels that print or show neutral, and
 * stores them as linearization curves. Both CalcCurves versions fit lin to the device, establish
 * white and black, derive a target gray per level, search the device colour for it and pass the
 * collected tables to SetBalanceCurves. The base class starts from the device ramp and corrects
 * its a* and b*, while ZtCIEGrayBalance starts from lightness steps and searches from an inverse
 * interpolation. SetBalanceCurves ends in the virtual CalcLinearizationCurve, through which
 * ZtOptimizeGrayBalance composes the balance with existing curves instead of replacing them.
 */
#include "ZtModels/ZtGrayBalance.h"

#include <iterator>

#include "ZtColor/ZtCIEBaseConversion.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtCurves/ZtGeneralInterpolation.h"
#include "ZtCurves/ZtInterpolationPointSet.h"
#include "ZtGamut/ZtParametricInvColorTrafo.h"
#include "ZtMath/ZtAverageData.h"
#include "ZtModels/ZtColorInterpolationTrafo.h"
#include "ZtModels/ZtCompressionTrafoBase.h"

namespace ztgraybalance_detail {

// Both ends are included, so neighbouring levels lie 1/20 = 0.05 apart.
constexpr int kGrayLevels = 21;
constexpr int kBalancedChannels = 3;
// Length of the intermediate balance curve in ZtOptimizeGrayBalance; the curve it is composed with
// keeps its own length.
constexpr int kCurveSamples = 256;
constexpr double kMinCurveStep = 0.001;
// The point interpolations of the samples.
constexpr double kInterpolationLimit = 0.001;
constexpr int kInterpolationIterations = 100;
constexpr double kSectorMargin = 0.01;
// A sample closer than this to a built-in corner stands for it.
constexpr double kCornerDistance = 0.1;
// The balancing search's largest step, a share of the first channel's range.
constexpr double kBalanceStepShare = 0.025;

// The CMY corners (percent) and their colours (Lab) that charts without
// them get.
struct Corner {
  double cmy[3];
  double lab[3];
};
constexpr Corner kCorners[] = {
    {{100, 0, 0}, {57.72, -41.66, -49.55}}, {{0, 100, 0}, {49.51, 78.3, -1.92}},
    {{0, 0, 100}, {93.48, -5.1, 99.61}},    {{0, 100, 100}, {49.61, 71.13, 47.86}},
    {{100, 0, 100}, {50.87, -70.13, 30.5}}, {{100, 100, 0}, {25.88, 16.55, -46.76}},
};

// The black of the type with channels from the fourth on at the white's.
ZtVector ThreeChannelBlack(unsigned long type) {
  // The balanced gray consists of three channels, so its dark end is their overprint: for CMYK the
  // fourth channel goes back to the white's 0, whatever GetBlack puts there.
  const ZtVector white = GetWhite(type);
  ZtVector black = GetBlack(type, 0);
  for (int i = kBalancedChannels; i < black.GetDim() && i < white.GetDim(); ++i) black[i] = white[i];
  return black;
}

void AppendColumn(ZtMatrix& m, const ZtVector& v) {
  const int column = m.Width();
  // An empty matrix has no height yet and takes the vector's. Appending relies on SetSize keeping
  // the columns already there.
  m.SetSize(m.Height() > 0 ? m.Height() : v.GetDim(), column + 1);
  m.SetColVector(column, v);
}

}  // namespace ztgraybalance_detail

// --- ZtGrayBalance ----------------------------------------------------------

ZtGrayBalance::ZtGrayBalance(const ZtMatrix& deviceValues, const ZtMatrix& measuredValues)
    : ZtCalcColorLinearization(deviceValues, measuredValues) {}

// The base class gets empty matrices, so CalcCurves has to work from mModel. With a null model it
// takes the sample branch instead and throws ZtErr::ArgErr for the missing samples.
ZtGrayBalance::ZtGrayBalance(ZtTrafo* model, bool adopt) : ZtCalcColorLinearization(ZtMatrix(), ZtMatrix()) {
  mModel.Set(model, adopt);
}

ZtGrayBalance::~ZtGrayBalance() = default;

ZtTrafo* ZtGrayBalance::Checked(ZtTrafo* model) {
  if (!model) ZT_THROW(ZtErr::ArgErr);
  if (model->RefCount() < 1) ZT_THROW(ZtErr::PtrInvalid);
  return model;
}

ZtTrafo* ZtGrayBalance::HeldModel() const {
  return Checked(mModel);
}

void ZtGrayBalance::AdjustLinearization(ZtColorLinearization& lin, unsigned long type, int channels) {
  // Another type is replaced together with the channel count. With the same type the dimension
  // only grows: a linearization of six channels stays at six for a device of four.
  if (lin.GetSrcType() != type) {
    lin.SetType(type);
    lin.SetDim(channels);
  }
  if (lin.GetDim() < channels) lin.SetDim(channels);
}

ZtVector ZtGrayBalance::GetMeasWhite(ZtTrafo* model) const {
  ZtTrafo* m = Checked(model);
  return m->Transform(GetWhite(m->GetSrcType()));
}

ZtVector ZtGrayBalance::GetMeasBlack(ZtTrafo* model) const {
  ZtTrafo* m = Checked(model);
  return m->Transform(ztgraybalance_detail::ThreeChannelBlack(m->GetSrcType()));
}

ZtVector ZtGrayBalance::GetMeasWhite(const ZtMatrix& device, const ZtMatrix& measured) const {
  return InterpolateColor(device, measured, GetWhite(device.GetType()));
}

ZtVector ZtGrayBalance::GetMeasBlack(const ZtMatrix& device, const ZtMatrix& measured) const {
  return InterpolateColor(device, measured, ztgraybalance_detail::ThreeChannelBlack(device.GetType()));
}

// Each call builds a model and drops it on return, so for many colours of one pair a single
// CalcTrafo model is cheaper. The direction is free: CalcRefColor passes the measured values as
// from to get device values.
ZtVector ZtGrayBalance::InterpolateColor(const ZtMatrix& from, const ZtMatrix& to,
                                         const ZtVector& colour) const {
  ZtSmartPtr<ZtTrafo> model;
  model.Set(CalcTrafo(from, to), true);
  return model->Transform(colour);
}

ZtTrafo* ZtGrayBalance::CalcTrafo(const ZtMatrix& device, const ZtMatrix& measured) const {
  using namespace ztgraybalance_detail;
  return ZtNewPointSetModel(new ZtGeneralInterpolation(kInterpolationLimit, kInterpolationIterations),
                            kSectorMargin, device, measured);
}

void ZtGrayBalance::ExtractSamples(ZtMatrix& outDevice, ZtMatrix& outMeasured) const {
  using ztgraybalance_detail::kBalancedChannels;
  const ZtMatrix& device = DeviceValues();
  const ZtMatrix& measured = MeasuredValues();
  // A CMYK device therefore yields CMY samples, and a model built from them differs from the
  // linearization in type and channel count.
  const unsigned long type = device.GetType() == ZtSpace::RGB ? ZtSpace::RGB : ZtSpace::CMY;
  const int rows = device.Height();
  outDevice = ZtMatrix(kBalancedChannels, 0, type);
  outMeasured = ZtMatrix(measured.Height(), 0, measured.GetType());
  int kept = 0;
  for (int c = 0; c < device.Width(); ++c) {
    bool threeChannel = true;
    // The comparison is exact, so a patch with even 0.01 of black is dropped. Devices of up to
    // three channels keep every patch, and rows they lack are filled with 0 below.
    for (int r = kBalancedChannels; r < rows && threeChannel; ++r) threeChannel = device(r, c) == 0;
    if (!threeChannel) continue;
    outDevice.SetSize(kBalancedChannels, kept + 1);
    outMeasured.SetSize(measured.Height(), kept + 1);
    for (int r = 0; r < kBalancedChannels; ++r) outDevice(r, kept) = r < rows ? device(r, c) : 0;
    outMeasured.SetColVector(kept, measured.GetColVector(c));
    ++kept;
  }
}

void ZtGrayBalance::AddCorners(ZtMatrix& device, ZtMatrix& measured) const {
  using namespace ztgraybalance_detail;
  for (const Corner& corner : kCorners) {
    const ZtVector cmy(3, ZtSpace::CMY, corner.cmy[0], corner.cmy[1], corner.cmy[2]);
    const ZtVector deviceCorner = ZtColorConversion(device.GetType(), cmy);
    double distance = 0;
    // A negative index counts as no neighbour, and the corner is then added.
    if (FindNextColVector(device, deviceCorner, &distance) >= 0 && !(distance > kCornerDistance)) continue;
    const ZtVector lab(3, ZtSpace::Lab, corner.lab[0], corner.lab[1], corner.lab[2]);
    AppendColumn(device, deviceCorner);
    // Device and measured values grow in the same pass, since column i of one belongs to column i
    // of the other.
    AppendColumn(measured, ZtColorConversion(measured.GetType(), lab));
  }
}

void ZtGrayBalance::BalanceRefColor(const ZtVector& target, ZtVector& deviceColour, ZtTrafo* model) const {
  using namespace ztgraybalance_detail;
  ZtInvColorTrafoBalanceColorants balance(false);
  balance.SetRefTrafo(Checked(model), false);
  // Lightness does not enter this difference, so the result may be lighter or darker than the
  // target.
  balance.SetColorDifference(kZtDeltaab);
  // For a channel that runs from 0 to 100 the largest step is 2.5.
  balance.SetMaxDelta(kBalanceStepShare * ZtColorType::GetMaxValue(model->GetSrcType(), 0));
  // The incoming device colour is the starting point of the search and is then overwritten by its
  // result.
  balance.SetRefColor(deviceColour);
  deviceColour = balance.Transform(target);
}

void ZtGrayBalance::SetBalanceCurves(const ZtVector& x, ZtVector* channels, ZtColorLinearization& lin) {
  using namespace ztgraybalance_detail;
  for (int c = 0; c < kBalancedChannels; ++c) {
    // The tables are cleaned in place before the fit, so the caller's arrays change. The next call
    // is virtual and decides whether a curve is replaced or composed.
    CleanupCurve(channels[c], kMinCurveStep);
    CalcLinearizationCurve(c, x, channels[c], lin);
  }
}

void ZtGrayBalance::CalcCurves(ZtColorLinearization& lin) {
  using namespace ztgraybalance_detail;
  const bool own = static_cast<ZtTrafo*>(mModel) != nullptr;
  ZtSmartPtr<ZtTrafo> model;
  if (own) model = HeldModel();
  const unsigned long type = own ? model->GetSrcType() : DeviceValues().GetType();
  const int channels = own ? model->GetSrcDim() : DeviceValues().Height();
  // Tested before AdjustLinearization, so that a run without samples throws with lin still
  // unchanged.
  if (!own && DeviceValues().Width() == 0) ZT_THROW(ZtErr::ArgErr);
  AdjustLinearization(lin, type, channels);
  if (!own) {
    // The ramp of the black-free samples' own three-channel model.
    ZtMatrix device, measured;
    ExtractSamples(device, measured);
    AddCorners(device, measured);
    model.Set(CalcTrafo(device, ZtCIEConversionMatrix(ZtSpace::Lab, measured)), true);
  }
  const ZtVector white = ZtColorConversion(ZtSpace::Lab, GetMeasWhite(model));
  const ZtVector black = ZtColorConversion(ZtSpace::Lab, GetMeasBlack(model));

  // Read from the model again: for CMYK samples the model made above is a CMY one, while type
  // still names the device.
  const unsigned long modelType = model->GetSrcType();
  const ZtVector lo = GetMinColor(modelType);
  ZtVector hi = GetMaxColor(modelType);
  // Beyond four channels the fourth ramps with the first three and the
  // others stay at their minimum.
  for (int i = 4; i < hi.GetDim(); ++i) hi[i] = lo[i];

  ZtRelCompressionTrafo compression(1);
  // Carries the axis from BlackLab to WhiteLab onto the range between the measured black and
  // white, so the grays mixed in the loop become targets the device can relate to.
  compression.Init(BlackLab(), WhiteLab(), black, white);

  ZtVector x(kGrayLevels, 0), levels[kBalancedChannels];
  for (ZtVector& level : levels) level = ZtVector(kGrayLevels, 0);
  for (int i = 0; i < kGrayLevels; ++i) {
    const double s = static_cast<double>(i) / (kGrayLevels - 1);
    ZtVector d = hi * s + lo * (1 - s);
    d.SetType(modelType);
    const ZtVector m = ZtColorConversion(ZtSpace::Lab, model->Transform(d));
    // The lightness of the ramp colour decides which gray to aim at. With white at L* 95, black at
    // 20 and the ramp at 57.5, t is 37.5 / 75 = 0.5, halfway between WhiteLab and BlackLab. It
    // works for ink and RGB ramps alike, but white and black must differ in L*.
    const double t = (white[0] - m[0]) / (white[0] - black[0]);
    ZtVector gray = BlackLab() * t + WhiteLab() * (1 - t);
    gray.SetType(ZtSpace::Lab);
    const ZtVector target = ZtColorConversion(ZtSpace::Lab, compression.Transform(gray));
    // The ramp colour d goes in as the start and comes back balanced.
    BalanceRefColor(target, d, model);
    x[i] = s;
    // Stored as a share of the channel's maximum, 45 of 100 as 0.45. A fourth channel that ramped
    // along is not stored.
    for (int c = 0; c < kBalancedChannels; ++c) levels[c][i] = d[c] / hi[c];
  }
  SetBalanceCurves(x, levels, lin);
}

void ZtGrayBalance::CalcLinearizationCurve(int channel, const ZtVector& x, const ZtVector& y,
                                           ZtColorLinearization& lin) {
  SetLinearizationCurve(channel, x, y, lin);
}

// --- ZtCIEGrayBalance -------------------------------------------------------

ZtCIEGrayBalance::ZtCIEGrayBalance(const ZtMatrix& deviceValues, const ZtMatrix& measuredValues)
    : ZtGrayBalance(deviceValues, measuredValues) {}

ZtCIEGrayBalance::~ZtCIEGrayBalance() = default;

void ZtCIEGrayBalance::CalcCurves(ZtColorLinearization& lin) {
  using namespace ztgraybalance_detail;
  const unsigned long type = DeviceValues().GetType();
  // The linearization follows the whole device, while the samples extracted next have three
  // channels.
  AdjustLinearization(lin, type, DeviceValues().Height());
  ZtMatrix device, measured;
  ExtractSamples(device, measured);
  AddCorners(device, measured);
  measured = ZtCIEConversionMatrix(ZtSpace::Lab, measured);

  // White and black come from the complete data, not from the cut samples with their added
  // corners.
  const ZtVector white = ZtColorConversion(ZtSpace::XYZ, GetMeasWhite(DeviceValues(), MeasuredValues()));
  const ZtVector black = ZtColorConversion(ZtSpace::XYZ, GetMeasBlack(DeviceValues(), MeasuredValues()));
  const double whiteL = ZtColorConversion(ZtSpace::Lab, white)[0];
  const double blackL = ZtColorConversion(ZtSpace::Lab, black)[0];
  const ZtVector hi = GetMaxColor(device.GetType());

  ZtPercCompressionTrafo compression(1);
  // Sends zero to the measured black and leaves white in place, so k = 0 in the loop ends at black
  // and k = 1 at white.
  compression.Init(ZeroXYZ(), white, black, white);

  const bool rgb = device.GetType() == ZtSpace::RGB;
  ZtVector x(kGrayLevels, 0), levels[kBalancedChannels];
  for (ZtVector& level : levels) level = ZtVector(kGrayLevels, 0);
  for (int i = 0; i < kGrayLevels; ++i) {
    const double t = static_cast<double>(i) / (kGrayLevels - 1);
    // RGB level 0 is the darkest gray, ink level 0 the paper.
    const double s = rgb ? 1 - t : t;
    // Levels are spaced evenly in L* and only then turned into luminance: white at 95 and black at
    // 15 give steps of 4, with 55 in the middle.
    const double y = ZtCIEBaseConversion::L2Y(s * blackL + (1 - s) * whiteL);
    // k is the luminance as a share of the way from black to white, whose Y must differ. Scaling
    // white by it keeps the white's chromaticity at each level.
    const double k = (y - black[1]) / (white[1] - black[1]);
    ZtVector gray = white * k;
    gray.SetType(ZtSpace::XYZ);
    const ZtVector target = ZtColorConversion(ZtSpace::Lab, compression.Transform(gray));
    const ZtVector d = CalcRefColor(device, measured, target);
    x[i] = t;
    for (int c = 0; c < kBalancedChannels; ++c) levels[c][i] = d[c] / hi[c];
  }
  SetBalanceCurves(x, levels, lin);
}

// Builds two point-set models per call, the forward one here and the inverse one inside
// InterpolateColor, so a CalcCurves run makes 42 of them for its 21 levels.
ZtVector ZtCIEGrayBalance::CalcRefColor(const ZtMatrix& device, const ZtMatrix& measured,
                                        const ZtVector& target) const {
  using namespace ztgraybalance_detail;
  ZtSmartPtr<ZtTrafo> model;
  model.Set(ZtNewPointSetModel(new ZtGeneralExtrapolation(kInterpolationLimit, kInterpolationIterations),
                               kSectorMargin, device, measured),
            true);
  // Interpolating from colour back to device values gives a start near the solution; the search
  // then refines it against the forward model.
  const ZtVector start = InterpolateColor(measured, device, target);
  ZtInvColorTrafoKeepSeparation search;
  // The search refers to model, which is declared earlier and so is destroyed after it.
  search.SetRefTrafo(model, false);
  search.SetRefColor(start);
  return search.Transform(target);
}

// --- ZtOptimizeGrayBalance --------------------------------------------------

ZtOptimizeGrayBalance::ZtOptimizeGrayBalance(const ZtMatrix& deviceValues, const ZtMatrix& measuredValues)
    : ZtGrayBalance(deviceValues, measuredValues) {}

ZtOptimizeGrayBalance::~ZtOptimizeGrayBalance() = default;

void ZtOptimizeGrayBalance::CalcLinearizationCurve(int channel, const ZtVector& x, const ZtVector& y,
                                                   ZtColorLinearization& lin) {
  using ztgraybalance_detail::kCurveSamples;
  ZtCurveLinearization& existing = lin.GetCurve(channel);
  const ZtVector table = existing.GetInterpolationCurve();
  const int n = table.GetDim();
  // An identity curve has no table to carry the balance.
  if (n < 2) return;
  ZtCurveLinearization balance;
  balance.CalcSmoothCurve(x, y, 0, kCurveSamples);
  const ZtCurveLinearization old = existing;
  ZtVector composed(n, 0);
  // The balance runs first and the old curve second: in a table of 5 entries, entry 2 stands for
  // 0.5, and if the balance gives 0.45 there, the entry becomes old(0.45).
  for (int i = 0; i < n; ++i)
    composed[i] = old.Linearize(balance.Linearize(static_cast<double>(i) / (n - 1)));
  // Replaced only after the loop, so no entry is computed from an already balanced one. Another
  // run on the same linearization applies the balance once more.
  existing.SetInterpolationCurve(composed);
}
