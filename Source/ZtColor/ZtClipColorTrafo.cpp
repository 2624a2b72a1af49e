/*
 * Clips a copy of the colour, so the caller's vector keeps its values.
 */
#include "ZtColor/ZtClipColorTrafo.h"

#include "ZtColor/ZtColorText.h"

ZtClipColorTrafo::~ZtClipColorTrafo() = default;

ZtVector ZtClipColorTrafo::Transform(const ZtVector& colour) {
  ZtVector clipped = colour;
  ClipZtColor(clipped, 0.0);
  return clipped;
}
