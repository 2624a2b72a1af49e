// Black-point detection of ZtICCProfile: the plain round trip of XYZ zero, and
// the source and destination blacks of black point compensation (the device
// black taken to the PCS; the L* axis sent through the profile and back, with
// a quadratic fit where that round trip is not nearly straight).

#include <algorithm>
#include <cmath>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtMath/ZtTrafoList.h"

namespace {

constexpr double kSourceBlackClip = 50.0;   // L* of the darkest source black accepted
constexpr double kStraightThreshold = 0.2;  // share of the L* range above the darkest
constexpr double kStraightTolerance = 4.0;  // L* units off the identity
constexpr int kSamples = 101;               // L* = 0, 1, ..., 100

// A new transform, released when the holder goes.
ZtSmartPtr<ZtTrafo> Held(ZtTrafo* trafo) {
  ZtSmartPtr<ZtTrafo> holder;
  holder.Set(trafo, true);
  return holder;
}

ZtVector LabBlack(double lightness) {
  return ZtVector(3, ZtSpace::Lab, lightness, 0.0, 0.0);
}

// The L* of a neutral colour of that lightness after the round trip.
double RoundTripL(ZtTrafo& roundTrip, double lightness) {
  return ZtColorConversion(ZtSpace::Lab, roundTrip.Transform(LabBlack(lightness)))[0];
}

// Whether the L* round trip keeps within the tolerance of the identity
// wherever it lies above the threshold share of its range.
bool IsStraight(ZtTrafo& roundTrip) {
  const double minL = RoundTripL(roundTrip, 0.0);
  const double maxL = RoundTripL(roundTrip, 100.0);
  const double threshold = minL + kStraightThreshold * (maxL - minL);
  for (int l = 0; l < kSamples; ++l) {
    const double r = RoundTripL(roundTrip, l);
    if (r > threshold && std::fabs(r - l) > kStraightTolerance) return false;
  }
  return true;
}

// The root of the least-squares parabola through (i, y[i]) for i = first..last;
// false when the fit is constant.
bool QuadraticRoot(const double* y, int first, int last, double& root) {
  // Normal equations of y = c0 + c1 x + c2 x^2.
  double s[5] = {0, 0, 0, 0, 0};
  double t[3] = {0, 0, 0};
  for (int i = first; i <= last; ++i) {
    double p = 1.0;
    for (int k = 0; k < 5; ++k) {
      s[k] += p;
      if (k < 3) t[k] += p * y[i];
      p *= i;
    }
  }
  const double m[3][3] = {{s[0], s[1], s[2]}, {s[1], s[2], s[3]}, {s[2], s[3], s[4]}};
  auto det = [](const double a[3][3]) {
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  };
  double c[3] = {0, 0, 0};
  const double d = det(m);
  if (d != 0.0) {
    for (int col = 0; col < 3; ++col) {
      double replaced[3][3];
      for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) replaced[r][k] = k == col ? t[r] : m[r][k];
      c[col] = det(replaced) / d;
    }
  } else if (first == last) {
    c[0] = y[first];  // one point: a constant
  }
  // A near-zero quadratic term left by rounding is a straight line.
  const double scale = std::max({std::fabs(c[0]), std::fabs(c[1]) * last, 1e-300});
  if (std::fabs(c[2]) * last * last < 1e-12 * scale) c[2] = 0.0;
  if (c[2] != 0.0) {
    const double discriminant = c[1] * c[1] - 4.0 * c[2] * c[0];
    const double s2 = discriminant > 0.0 ? std::sqrt(discriminant) : 0.0;
    root = (s2 - c[1]) / (2.0 * c[2]);
    return true;
  }
  if (c[1] != 0.0) {
    root = -c[0] / c[1];
    return true;
  }
  return false;
}

}  // namespace

ZtVector ZtICCProfile::CalcPCSBlackPoint(int toDevice, int toPCS) const {
  if (!ZtColorType::IsCIESpace(GetPCS())) return ZeroXYZ();
  try {
    const ZtSmartPtr<ZtTrafo> back = Held(GetPCS2DCSTrafo(toDevice));
    const ZtSmartPtr<ZtTrafo> forward = Held(GetDCS2PCSTrafo(toPCS, kUnsampled));
    return forward->Transform(back->Transform(ZeroXYZ()));
  } catch (...) {
    return ZeroXYZ();
  }
}

ZtVector ZtICCProfile::CalcDCSBlackPoint(int intent) const {
  if (!ZtColorType::IsCIESpace(GetPCS())) return ZeroXYZ();
  try {
    return Held(GetPCS2DCSTrafo(intent))->Transform(ZeroXYZ());
  } catch (...) {
    return GetBlack(GetDCS(), 1);
  }
}

ZtVector ZtICCProfile::CalcSrcBlackPointAdobe(int intent, ZtVector* device) const {
  if (!ZtColorType::IsCIESpace(GetPCS())) return ZeroXYZ();
  ZtVector black = ZeroXYZ();
  try {
    ZtVector ink;
    if (GetDeviceClass() == ZtICCSig("prtr") && GetDCS() == ZtICCSig("CMYK")) {
      // The darkest ink the perceptual table separates black into.
      ink = Held(GetPCS2DCSTrafo(0))->Transform(ZeroXYZ());
    } else {
      ink = GetBlack(GetDCS(), 1);
    }
    if (device) *device = ink;
    black = Held(GetDCS2PCSTrafo(intent, kUnsampled))->Transform(ink);
  } catch (...) {
    black = ZeroXYZ();
  }
  ZtVector lab = ZtColorConversion(ZtSpace::Lab, black);
  return LabBlack(std::min(lab[0], kSourceBlackClip));
}

ZtVector ZtICCProfile::CalcDstBlackPointAdobe(int intent, ZtVector* device) const {
  if (!CheckedTag(GetDCS2PCSTag(intent))) return CalcSrcBlackPointAdobe(intent, device);
  if (!ZtColorType::IsCIESpace(GetPCS())) return ZeroXYZ();
  const ZtVector initial = intent == 1 ? CalcSrcBlackPointAdobe(1, device) : LabBlack(0.0);

  ZtSmartPtr<ZtTrafoList> chain;
  chain.Set(new ZtTrafoList(), true);
  ZtTrafoList& roundTrip = *chain;
  ZtTrafo* toDevice = GetPCS2DCSTrafo(intent);
  roundTrip.AddBack(toDevice, true);
  roundTrip.AddFront(new ZtDefaultColorTrafo(ZtSpace::Lab, toDevice->GetSrcType()), true);
  roundTrip.AddBack(GetDCS2PCSTrafo(1, kUnsampled), true);
  roundTrip.AddBack(new ZtDefaultColorTrafo(0, ZtSpace::Lab), true);

  ZtVector black = initial;
  if (!IsStraight(roundTrip)) {
    double y[kSamples];
    for (int i = 0; i < kSamples; ++i) y[i] = RoundTripL(roundTrip, i);
    const double low = y[0], range = y[kSamples - 1] - y[0];
    for (double& v : y) v = (v - low) / range;
    const double lo = intent == 1 ? 0.1 : 0.03;
    const double hi = intent == 1 ? 0.5 : 0.25;
    int first = -1, last = -1;
    for (int i = 0; i < kSamples; ++i) {
      if (y[i] >= lo && y[i] <= hi) {
        if (first < 0) first = i;
        last = i;
      }
    }
    // A flat round trip leaves no sample to fit.
    if (first < 0) ZT_THROW_MSG(ZtErr::IndexError, "no L* sample in the fit range");
    double root = 0.0;
    if (QuadraticRoot(y, first, last, root) && root >= 0.0 && root <= std::max(2.0, 2.0 * initial.Value(0)))
      black = LabBlack(root);
  }
  if (device) *device = toDevice->Transform(ZtColorConversion(toDevice->GetSrcType(), black));
  return black;
}
