/*
 * Moves the L* of a colour, converted to Lab first, along one straight line that keeps 100 fixed;
 * the second class runs the same line backwards and inherits the type answers.
 */
#include "ZtModels/ZtICC4ToZeroLScalingTrafo.h"

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtMath/ZtValueConversion.h"

unsigned long ZtICC4ToZeroLScalingTrafo::GetSrcType() const {
  return ZtSpace::Lab;
}

unsigned long ZtICC4ToZeroLScalingTrafo::GetDstType(unsigned long /*srcType*/) const {
  return ZtSpace::Lab;
}

ZtVector ZtICC4ToZeroLScalingTrafo::Transform(const ZtVector& colour) {
  ZtVector lab = ZtColorConversion(ZtSpace::Lab, colour);
  // L* 50 becomes (50 - 3.137) / 96.863 * 100, about 48.4.
  lab[0] = InterpolateLinear(kICC4BlackL, 0, 100, 100, lab[0]);
  return lab;
}

ZtVector ZtZeroToICC4LScalingTrafo::Transform(const ZtVector& colour) {
  ZtVector lab = ZtColorConversion(ZtSpace::Lab, colour);
  lab[0] = InterpolateLinear(0, kICC4BlackL, 100, 100, lab[0]);
  return lab;
}
