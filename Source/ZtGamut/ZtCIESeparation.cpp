/*
 * Turns a CIE colour into ink percentages from what Setup learned about a device. Setup clears the
 * object, stores white, black, curves and the black channel, then fills two matrices in parallel:
 * column i of mDevColors is an ink mix and column i of mCIEColors is its Lab colour. Kind 1
 * interpolates over those columns, while kinds 2 to 4 weigh column i to get the amount of channel
 * i, so the primaries must be gathered in channel order. The results leave through ApplyCurves.
 * Callers hold a ZtCIESeparation, which creates one kind and forwards to it, and Setup has to run
 * before Transform.
 */
#include "ZtGamut/ZtCIESeparation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ZtCharts/ZtColorTools.h"
#include "ZtColor/ZtColorInterpolation.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtCurves/ZtShepardInterpolation.h"
#include "ZtGamut/ZtGamut.h"
#include "ZtModels/ZtCalcColorLinearization.h"
#include "ZtModels/ZtTrafoToLinearization.h"

namespace {

constexpr double kSmoothCurves = 0.5;
// Passed as minDistance for the extra-ink mixtures of kind 1; a mixture less than this far outside
// the gathered hull is dropped.
constexpr double kExtraInkDistance = 10.0;
constexpr double kInterpolationWidth = 20.0;

double Clamp01(double v) {
  return std::clamp(v, 0.0, 1.0);
}

// The hue distance on the circle, 0 to 180 degrees.
double HueDistance(double a, double e) {
  // Both hues must lie in 0 to 360. For 350 and 10 the plain difference is 340, so the way across
  // 0 wins with 20.
  const double d = std::fabs(a - e);
  return std::min(d, 360.0 - d);
}

// A weight below 0.5 bent to 0 near 0, rising to 0.5 at 0.5.
double SoftenLowWeight(double f) {
  // The curve meets the straight part without a step: at 0.5, t is 1 and the polynomial gives 2.4
  // - 1.2 - 0.2 = 1, so the result is 0.5. At 0.25 it gives 0.125, and below about 0.157 the clamp
  // makes it 0.
  if (f >= 0.5) return f;
  const double t = 2 * f;
  return 0.5 * Clamp01(2.4 * t * t - 1.2 * t * t * t - 0.2);
}

}  // namespace

// --- ZtCIESeparationBase ---------------------------------------------------

ZtCIESeparationBase::ZtCIESeparationBase() = default;

ZtCIESeparationBase::~ZtCIESeparationBase() = default;

void ZtCIESeparationBase::Init() {
  // Emptying both matrices brings GatheredCount back to 0, so the next AddDevColor takes its
  // first-colour branch and sets the matrix types anew.
  mCIEColors = ZtMatrix();
  mDevColors = ZtMatrix();
  mBlackChannel = 3;
}

void ZtCIESeparationBase::Setup(ZtTrafo* device) {
  Init();
  if (!device) return;
  const unsigned long type = device->GetSrcType();
  int cyan = -1, magenta = -1, yellow = -1, black = -1;
  GetPrimaries(*device, cyan, magenta, yellow, black);
  // A black in another position counts as no black: with -1, ApplyBlackRule does nothing and the
  // tests against the black channel skip no ink, so channel 3 is then treated as an extra ink.
  mBlackChannel = black == 3 ? 3 : -1;
  // White and black are kept in whatever type the device transform returns; KeepWhiteBlackIn
  // converts them later to the type a kind works in.
  mWhite = device->Transform(GetWhite(type));
  mBlack = device->Transform(GetBlack(type, 1));
  ZtColorTrafoToLinearization(mCurves, *device, ZtVector());
  ZtCalcColorLinearization::Smooth(mCurves, kSmoothCurves);
}

void ZtCIESeparationBase::AddDevColor(ZtTrafo* device, ZtVector devColor, double minDistance,
                                      double abScale) {
  if (!device) ZT_THROW(ZtErr::ArgErr);
  const ZtVector d = ZtColorConversion(device->GetSrcType(), devColor);
  ZtVector c = ZtColorConversion(ZtSpace::Lab, device->Transform(d));
  c[1] *= abScale;
  c[2] *= abScale;
  const int n = GatheredCount();
  // The first colour fixes height and type of both matrices and is taken without a hull test, as
  // there is nothing yet to measure against.
  if (n == 0) {
    mDevColors = ZtMatrix(d);
    mDevColors.SetType(d.GetType());
    mCIEColors = ZtMatrix(c);
    mCIEColors.SetType(c.GetType());
    return;
  }
  // With minDistance 0 the test is skipped and the colour is added in any case, which callers use
  // where a column must not go missing. Otherwise the hull is built again from the colours
  // gathered so far, so the order of calls decides which later colours still count as outside.
  if (minDistance > 0) {
    ZtGamut hull;
    hull.SetGamutPoints(mCIEColors);
    if (minDistance > hull.CalcBorderDistance(c, ZtVector(), nullptr)) return;
  }
  mDevColors.SetSize(mDevColors.Height(), n + 1);
  mCIEColors.SetSize(mCIEColors.Height(), n + 1);
  mDevColors.SetColVector(n, d);
  mCIEColors.SetColVector(n, c);
}

void ZtCIESeparationBase::GatherPrimaries(ZtTrafo* device) {
  if (!device) return;
  const unsigned long type = device->GetSrcType();
  // The 0 switches off the hull test. Were a primary dropped, the columns after it would shift and
  // kinds 2 to 4 would write the amount of one ink into the channel of another.
  for (int k = 0; k < device->GetSrcDim(); ++k) AddDevColor(device, GetPrimaryColor(type, k), 0, 1);
}

ZtVector ZtCIESeparationBase::Gathered(int i, unsigned long type) const {
  return ZtColorConversion(type, mCIEColors.GetColVector(i));
}

std::vector<ZtVector> ZtCIESeparationBase::AllGathered(unsigned long type) const {
  // Converted once per Transform, because the callers compare each ink with the others in a nested
  // loop.
  std::vector<ZtVector> colours(GatheredCount());
  for (int i = 0; i < GatheredCount(); ++i) colours[i] = Gathered(i, type);
  return colours;
}

// Overwrites the stored colours, so GetWhiteColor and GetBlackColor return the working type once a
// Transform of kinds 2 to 4 has run.
void ZtCIESeparationBase::KeepWhiteBlackIn(unsigned long type) {
  mWhite = ZtColorConversion(type, mWhite);
  mBlack = ZtColorConversion(type, mBlack);
}

// Component 0 of white and black is read as lightness, so KeepWhiteBlackIn has to run first. With
// white at 95, black at 15 and L at 55 the amount is 100 * (-40) / (-80) = 50, and a squared
// chroma of 2000 halves that to 25. At or above the white neither branch applies and the amount
// already in out is the one that gets scaled.
void ZtCIESeparationBase::ApplyBlackRule(ZtVector& out, double L, double chromaSqr) const {
  const int b = mBlackChannel;
  if (b < 0) return;
  const double whiteL = mWhite[0], blackL = mBlack[0];
  if (blackL > L)
    out[b] = 100;
  else if (whiteL > L)
    out[b] = 100 * (L - whiteL) / (blackL - whiteL);
  // Chromatic colours get less black: half at a chroma of about 44.7.
  out[b] = out[b] * 2000 / (chromaSqr + 2000);
}

ZtVector ZtCIESeparationBase::ApplyCurves(const ZtVector& out) const {
  if (mCurves.GetSrcType() == out.GetType()) return mCurves.Linearize(out);
  return out;
}

// --- Kind 1 ----------------------------------------------------------------

ZtCIESeparation1::ZtCIESeparation1() = default;

ZtCIESeparation1::~ZtCIESeparation1() = default;

void ZtCIESeparation1::Setup(ZtTrafo* device) {
  ZtCIESeparationBase::Setup(device);
  if (!device) return;
  const int m = device->GetSrcDim();
  if (m < 4) ZT_THROW(ZtErr::ArgErr);
  const unsigned long type = device->GetSrcType();
  auto primary = [type](int k) { return GetPrimaryColor(type, k); };
  // The primaries go in first, because Transform reads column k as the colour of ink k when it
  // caps the extra inks.
  for (int k = 0; k < m; ++k) AddDevColor(device, primary(k), 0, 1);
  AddDevColor(device, GetWhite(type), 0, 1);
  AddDevColor(device, primary(1) + primary(2), 0, 1);
  AddDevColor(device, primary(2) + primary(0), 0, 1);
  AddDevColor(device, primary(0) + primary(1), 0, 1);
  AddDevColor(device, GetBlack(type, 0), 0, 1);
  // Each extra ink mixed with the two chromatic primaries beside it, where
  // the mixture widens the gathered gamut.
  for (int k = 3; k < m; ++k) {
    if (k == mBlackChannel) continue;
    const int contrary = GetContraryPrimary(device, device->Transform(primary(k)));
    // The two indices are the chromatic channels other than the contrary one: contrary 0 gives 1
    // and 2, contrary 2 gives 0 and 1.
    const int i1 = (contrary + 1) % 3, i2 = (contrary + 2) % 3;
    AddDevColor(device, primary(k) + primary(i1), kExtraInkDistance, 1);
    AddDevColor(device, primary(k) + primary(i2), kExtraInkDistance, 1);
    AddDevColor(device, primary(k) + primary(i1) + primary(i2), kExtraInkDistance, 1);
  }
}

ZtVector ZtCIESeparation1::Transform(const ZtVector& colour) {
  ZtSmoothInterpolation interpolation(kInterpolationWidth);
  interpolation.Init(mCIEColors, mDevColors);
  ZtVector out = interpolation.Transform(ZtColorConversion(mCIEColors.GetType(), colour));
  const int m = out.GetDim();
  const ZtVector x = ZtColorConversion(ZtSpace::LCh, colour);
  const int b = mBlackChannel;

  // No extra ink beyond what the input's chroma asks of it.
  for (int k = 3; k < m; ++k) {
    if (k == b) continue;
    const double inkChroma = Gathered(k, ZtSpace::LCh)[1];
    // An input with half the chroma of the ink allows 1.1 * 0.5 - 0.1 = 0.45, so at most 45
    // percent; below a share of 1/11 the ink vanishes. An ink without chroma takes the -0.1
    // branch, which avoids the division and clears it.
    const double g = inkChroma > 0 ? 1.1 * x[1] / inkChroma - 0.1 : -0.1;
    out[k] = std::min(out[k], 100 * Clamp01(g));
  }
  if (m <= 3) return ApplyCurves(out);

  const double lo = std::min({out[0], out[1], out[2]});
  const double hi = out.Max();
  // Only the strongest extra ink keeps an amount, stretched back to hi.
  double first = lo, second = lo;
  // Finds the two largest extra amounts, with lo as the floor for both. For lo 10, hi 80 and extra
  // inks of 60 and 30, first becomes 60 and second 30.
  for (int k = 3; k < m; ++k) {
    if (k == b) continue;
    if (out[k] > first) {
      second = first;
      first = out[k];
    } else if (out[k] > second) {
      second = out[k];
    }
  }
  for (int k = 3; k < m; ++k) {
    if (k == b) continue;
    // In that example the inks become 30 and 0, and the stretch gives 30 * 80 / 50 = 48. An ink
    // that equals hi returns to hi exactly. When hi equals second the subtraction has already left
    // 0, so skipping the division loses nothing.
    out[k] = std::max(out[k] - second, 0.0);
    if (hi > second) out[k] = out[k] * hi / (hi - second);
  }
  return ApplyCurves(out);
}

// --- Kinds 2 and 4 ---------------------------------------------------------

ZtCIESeparation2::ZtCIESeparation2() = default;

ZtCIESeparation2::~ZtCIESeparation2() = default;

void ZtCIESeparation2::Setup(ZtTrafo* device) {
  ZtCIESeparationBase::Setup(device);
  GatherPrimaries(device);
}

ZtVector ZtCIESeparation2::Transform(const ZtVector& colour) {
  return WeighInks(colour, Bend::kind2);
}

ZtVector ZtCIESeparation2::WeighInks(const ZtVector& colour, Bend bend) {
  ZtVector out = GetWhite(DeviceType());
  const ZtVector x = ZtColorConversion(ZtSpace::Lcsh, colour);
  // Has to come before the lightness values are read here and in ApplyBlackRule.
  KeepWhiteBlackIn(ZtSpace::Lcsh);
  const double whiteL = mWhite[0], blackL = mBlack[0];
  const double xL = x[0], xC = x[1], xH = x[2];
  ApplyBlackRule(out, xL, xC * xC);

  const int n = GatheredCount();
  const int b = mBlackChannel;
  const std::vector<ZtVector> gathered = AllGathered(ZtSpace::Lcsh);
  for (int i = 0; i < n; ++i) {
    if (i == b) continue;
    const ZtVector& p = gathered[i];
    // Lightness: a tent from the black through the ink's lightness to the white.
    double fL = 0;
    // With white at 95 and the ink at 55, an input of 75 gets 20 / 40 = 0.5. The strict
    // comparisons keep both divisors above 0, even for an ink as light as the white or as dark as
    // the black.
    if (xL >= p[0] && whiteL > xL)
      fL = (whiteL - xL) / (whiteL - p[0]);
    else if (p[0] >= xL && xL > blackL)
      fL = (xL - blackL) / (p[0] - blackL);
    fL = Clamp01(fL);
    if (fL == 0) continue;
    // Chroma: the input's share of the ink's; an achromatic input gets none.
    double fC = 0;
    if (p[1] <= xC)
      fC = 1;
    else if (xC > 0)
      fC = xC / p[1];
    fC = Clamp01(fC);
    if (fC == 0) continue;
    // Hue: falling to 0 at the next gathered hue on the input's side.
    double fH = 1;
    // For an ink at hue 60 with a neighbour at 120, an input at 80 gets 40 / 60 = 0.67 and the
    // neighbour gets 0.33. An input at 200 is nearer to the neighbour and outside the gap, so the
    // ink gets 0. Two inks of the same hue have dPQ 0 and never reach the division.
    for (int j = 0; j < n && fH > 0; ++j) {
      if (j == i || j == b) continue;
      const double qH = gathered[j][2];
      const double dPQ = HueDistance(p[2], qH), dXP = HueDistance(xH, p[2]), dXQ = HueDistance(xH, qH);
      if (dXP < dPQ && dXQ < dPQ)
        fH = std::min(fH, dXQ / dPQ);
      else if (dXQ < dXP)
        fH = 0;
    }
    fH = Clamp01(fH);
    if (fH == 0) continue;
    if (i > 2) {
      // The bends map 1 to 1, so an input matching an extra ink still gets all of it. Kind 2 turns
      // a lightness weight of 0.5 into 0.75, keeps a chroma weight of 0.5 and turns a hue weight
      // of 0.5 into 0.7; chroma weights below about 0.22 become 0.
      if (bend == Bend::kind2) {
        fL = Clamp01(2 * fL - fL * fL);
        fC = Clamp01(2.5 * fC - fC * fC - 0.5);
        fH = Clamp01(2.4 * fH - 1.2 * fH * fH - 0.2);
      } else {
        // Kind 4 leaves the lightness weight alone, halves a chroma weight of 0.25 to 0.125 and
        // lifts a hue weight of 0.5 to 0.75.
        fC = Clamp01(SoftenLowWeight(fC));
        fH = Clamp01(2 * fH - fH * fH);
      }
    }
    out[i] = 100 * fL * fC * fH;
  }
  return ApplyCurves(out);
}

ZtCIESeparation4::ZtCIESeparation4() = default;

ZtCIESeparation4::~ZtCIESeparation4() = default;

ZtVector ZtCIESeparation4::Transform(const ZtVector& colour) {
  return WeighInks(colour, Bend::kind4);
}

// --- Kind 3 ----------------------------------------------------------------

ZtCIESeparation3::ZtCIESeparation3() = default;

ZtCIESeparation3::~ZtCIESeparation3() = default;

void ZtCIESeparation3::Setup(ZtTrafo* device) {
  ZtCIESeparationBase::Setup(device);
  GatherPrimaries(device);
}

ZtVector ZtCIESeparation3::Transform(const ZtVector& colour) {
  ZtVector out = GetWhite(DeviceType());
  KeepWhiteBlackIn(ZtSpace::Lcs);
  const ZtVector x = ZtColorConversion(ZtSpace::Lcs, colour);
  ApplyBlackRule(out, x[0], x[1] * x[1] + x[2] * x[2]);

  const int n = GatheredCount();
  const int b = mBlackChannel;
  const ZtVector w = mWhite;
  // White becomes the origin, so the inverse matrix below yields the shares of P, Q and black
  // directly. The differences make sense because white, black, input and gathered colours are all
  // in Lcs by now.
  const ZtVector toBlack = mBlack - w;
  const ZtVector toX = x - w;
  const std::vector<ZtVector> gathered = AllGathered(ZtSpace::Lcs);
  for (int i = 0; i < n; ++i) {
    if (i == b) continue;
    const ZtVector toP = gathered[i] - w;
    double f = 1;
    for (int j = 0; j < n && f > 0; ++j) {
      if (j == i || j == b) continue;
      const ZtVector toQ = gathered[j] - w;
      // The input's coordinates in the tetrahedron white, P, Q, black.
      ZtMatrix m(3, 3);
      m.SetColVector(0, toP);
      m.SetColVector(1, toQ);
      m.SetColVector(2, toBlack);
      const ZtVector beta = m.Inv(true) * toX;
      // A negative share of Q puts the input on the far side of P, where this pair says nothing
      // about the ink. Otherwise the smallest share of P over the pairs counts, and the loop ends
      // once it is 0 or less.
      if (beta[1] >= 0) f = std::min(f, beta[0]);
    }
    f = Clamp01(f);
    if (i > 2) f = SoftenLowWeight(f);
    out[i] = 100 * f;
  }
  out.Limit(0, 100, -1, -1);
  return ApplyCurves(out);
}

// --- The handle ------------------------------------------------------------

ZtCIESeparation::ZtCIESeparation(ZtCIESeparationBase* separation, bool adopt) {
  mSeparation.Set(separation, adopt);
}

ZtCIESeparation::ZtCIESeparation(int kind) {
  ZtCIESeparationBase* separation = nullptr;
  switch (kind) {
    case 1:
      separation = new ZtCIESeparation1();
      break;
    case 3:
      separation = new ZtCIESeparation3();
      break;
    case 4:
      separation = new ZtCIESeparation4();
      break;
    default:
      separation = new ZtCIESeparation2();
      break;
  }
  // The handle adopts the new object's reference, so nothing else has to release it.
  mSeparation.Set(separation, true);
}

ZtCIESeparation::~ZtCIESeparation() = default;

unsigned long ZtCIESeparation::GetDstType(unsigned long srcType) const {
  return mSeparation->GetDstType(srcType);
}

ZtVector ZtCIESeparation::Transform(const ZtVector& colour) {
  return mSeparation->Transform(colour);
}

void ZtCIESeparation::Setup(ZtTrafo* device) {
  mSeparation->Setup(device);
}
