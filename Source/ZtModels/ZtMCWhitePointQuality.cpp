/*
 * Rates a measured display white against a target by turning both into RGB through one reference
 * model and scaling the channel differences. The setters convert colours to XYZ before they store
 * or compare them. GetQuality then reads the target, white, gray and model that were stored last.
 */
#include "ZtModels/ZtMCWhitePointQuality.h"

#include <algorithm>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"

namespace {

ZtVector ToXYZ(const ZtVector& colour) {
  return ZtColorConversion(ZtSpace::XYZ, colour);
}

}  // namespace

ZtMCWhitePointQuality::ZtMCWhitePointQuality()
    : mTarget(D50XYZ()), mWhite(ZeroXYZ()), mGray95(ZeroXYZ()), mReference(0, 0) {}

void ZtMCWhitePointQuality::Init() {
  mTarget = D50XYZ();
  mWhite = ZeroXYZ();
  mGray95 = ZeroXYZ();
}

void ZtMCWhitePointQuality::TargetXYZ(const ZtVector& target) {
  const ZtVector xyz = ToXYZ(target);
  // A rejected target leaves the former one in place, which keeps the Y that GetQuality divides by
  // away from zero.
  if (xyz[1] > 1.0) mTarget = xyz;
}

void ZtMCWhitePointQuality::WhiteMeasurement(const ZtVector& white) {
  mWhite = ToXYZ(white);
}

void ZtMCWhitePointQuality::Gray95Measurement(const ZtVector& gray) {
  mGray95 = ToXYZ(gray);
}

void ZtMCWhitePointQuality::SetReferenceData(const ZtVector& red, const ZtVector& green, const ZtVector& blue,
                                             const ZtVector& gray) {
  const ZtVector r = ToXYZ(red);
  const ZtVector g = ToXYZ(green);
  const ZtVector b = ToXYZ(blue);
  const ZtVector k = ToXYZ(gray);
  if (r.Distance(g) >= 10.0 && r.Distance(b) >= 10.0 && r.Distance(k) >= 10.0) {
    mReference.SetColorants(r, g, b);
    mReference.SetGammaByGray50(k);
    return;
  }
  // Primaries this close were not measured on a working display.
  mReference.SetColorants(ToXYZ(RedRGB()), ToXYZ(GreenRGB()), ToXYZ(BlueRGB()));
  mReference.SetGammaByGray50(ToXYZ(GrayRGB()));
}

ZtVector ZtMCWhitePointQuality::GetQuality(bool withGray) {
  ZtVector target = mTarget;
  // The target takes the luminance of the measured white, so the difference shows a colour cast
  // and not a brightness error.
  if (target[1] != 0.0) target *= mWhite[1] / target[1];
  // Positive means too much of a channel: 25 steps too much red give 0.5.
  ZtVector quality = (mReference.XYZ2RGB(mWhite) - mReference.XYZ2RGB(target)) * 0.02;
  if (withGray) {
    double shift = 0.0;
    for (int i = 0; i < 3; ++i) {
      const double ratio = mWhite[i] != 0.0 ? mGray95[i] / mWhite[i] : 0.0;
      // The largest of the three components decides: a ratio of 0.98 gives 0.2, and from 0.9875 on
      // the shift stays at 0.5.
      shift = std::max(shift, std::clamp((ratio - 0.975) * 40.0, 0.0, 0.5));
    }
    quality += shift;
  }
  for (int i = 0; i < 3; ++i) quality[i] = std::clamp(quality[i], -1.0, 1.0);
  return quality;
}
