/*
 * Finds the primary opposite a colour by sending each sum of two primaries through the model and
 * keeping the nearest result.
 */
#include "ZtColor/ZtColorInterpolation.h"

#include "ZtColor/ZtColorDifference.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtMath/ZtTrafo.h"

int GetContraryPrimary(ZtTrafo* model, const ZtVector& colour) {
  if (!model) ZT_THROW(ZtErr::ArgErr);
  const unsigned long type = model->GetSrcType();
  const ZtVector primaries[3] = {GetPrimaryColor(type, 0), GetPrimaryColor(type, 1),
                                 GetPrimaryColor(type, 2)};
  const ZtColorDifference difference(kZtDeltaAuto);
  double best = 1000000.0;
  int contrary = 0;
  for (int left = 0; left < 3; ++left) {
    // For left = 1 the indices are 2 and 0, so the sum holds the two primaries other than left.
    const ZtVector secondary = primaries[(left + 1) % 3] + primaries[(left + 2) % 3];
    const double d = difference.Delta(colour, model->Transform(secondary));
    if (d < best) {
      best = d;
      contrary = left;
    }
  }
  return contrary;
}
