/*
 * Turns an emission spectrum into XYZ by handing it to the spectral conversion with the stored
 * filter.
 */
#include "ZtModels/ZtMeasureTrafo.h"

#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtSpectralConversion.h"

ZtMeasureTrafo::ZtMeasureTrafo() : ZtColorTrafo(ZtSpace::Emission, ZtSpace::XYZ) {}

ZtVector ZtMeasureTrafo::Transform(const ZtVector& spectrum) {
  return ZtSpectralConversion::Emission2XYZ(spectrum, mFilter);
}
