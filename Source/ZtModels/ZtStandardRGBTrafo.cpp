/*
 * Presets the curve display model from a table of primaries and curves. Init picks a row, then
 * loads black, primaries, white and curve through the inherited setters, which keep the inner
 * mapping up to date.
 */
#include "ZtModels/ZtStandardRGBTrafo.h"

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtCurves/ZtLinearization.h"

namespace {

struct Space {
  double red[3];
  double green[3];
  double blue[3];
  double curve;  // a gamma, or a curve code of ZtCurveLinearization
};

// Rows 1 to 5; row 0 takes the library's default primaries.
constexpr Space kSpaces[ZtStandardRGBTrafo::kSpaceCount] = {
    {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 2.0},
    {{65.03, 32.03, 0}, {17.80, 60.21, 6.78}, {13.59, 7.77, 75.71}, 1.8},
    {{60.97, 31.11, 1.95}, {20.53, 62.57, 6.09}, {14.92, 6.32, 74.46}, 2.2},
    {{43.61, 22.25, 1.39}, {38.51, 71.69, 9.71}, {14.31, 6.06, 71.41}, ZtCurveLinearization::kSRGBDecode},
    {{65.03, 32.03, 0}, {17.80, 60.21, 6.78}, {13.59, 7.77, 75.71}, ZtCurveLinearization::kLStar},
    {{67.13, 30.33, 0}, {17.46, 66.38, 4.07}, {11.83, 3.29, 78.42}, 2.2},
};

ZtVector XYZ(const double (&v)[3]) {
  return ZtVector(3, ZtSpace::XYZ, v[0], v[1], v[2]);
}

}  // namespace

ZtStandardRGBTrafo::ZtStandardRGBTrafo(unsigned long srcType, unsigned long dstType, int index)
    : ZtRGBXYZCurveTrafo(srcType, dstType) {
  Init(index);
}

void ZtStandardRGBTrafo::Init(int index) {
  // The cast turns a negative index into a huge value, so one comparison covers both ends, before
  // any setter runs.
  if (static_cast<unsigned>(index) >= static_cast<unsigned>(kSpaceCount)) ZT_THROW(ZtErr::ArgErr);
  const Space& space = kSpaces[index];
  ZtVector red = XYZ(space.red);
  ZtVector green = XYZ(space.green);
  ZtVector blue = XYZ(space.blue);
  if (index == 0) {
    red = ZtColorConversion(ZtSpace::XYZ, RedRGB());
    green = ZtColorConversion(ZtSpace::XYZ, GreenRGB());
    blue = ZtColorConversion(ZtSpace::XYZ, BlueRGB());
  }
  ZtCurveLinearization curve;
  curve.SetCurve(space.curve);
  // Comes before the primaries, because a new black keeps the old white and so would alter
  // primaries already loaded.
  SetBlack(ZeroXYZ());
  SetColorants(red, green, blue);
  // Needs the primaries in place. Table values are rounded, for example row 3 adds up to 96.43,
  // 100.00, 82.51, and scaling removes the remainder.
  Scale2White(D50XYZ());
  SetCurve(curve);
}
