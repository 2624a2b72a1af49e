/*
 * Supplies the interpolation weights of a point: it is first normalised by its colour type, then
 * weighted among the corners.
 */
#include "ZtCharts/ZtHyperSquareTrafoPointInterpolation.h"

#include "ZtColor/ZtColorTrafo.h"
#include "ZtCurves/ZtHyperSquareTrafo.h"

ZtHyperSquareTrafoPointInterpolation::~ZtHyperSquareTrafoPointInterpolation() = default;

ZtVector ZtHyperSquareTrafoPointInterpolation::CalcWeights(const ZtVector& point) {
  return ZtHyperSquareTrafo::NormVector2PyramidWeights(ZtColorTrafo::Any2Norm(point));
}
