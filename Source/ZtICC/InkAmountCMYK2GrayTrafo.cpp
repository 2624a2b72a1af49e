/*
 * Multiplying the component sum by 0.25 averages four inks: 40, 30, 20 and 10 give 25.
 */
#include "ZtICC/InkAmountCMYK2GrayTrafo.h"

InkAmountCMYK2GrayTrafo::~InkAmountCMYK2GrayTrafo() = default;

ZtVector InkAmountCMYK2GrayTrafo::Transform(const ZtVector& cmyk) {
  ZtVector gray(1);
  gray[0] = cmyk.Sum() * 0.25;
  gray.SetType(ZtSpace::GRAY);
  return gray;
}
