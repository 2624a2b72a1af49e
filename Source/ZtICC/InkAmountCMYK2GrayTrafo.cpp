#include "ZtICC/InkAmountCMYK2GrayTrafo.h"

InkAmountCMYK2GrayTrafo::~InkAmountCMYK2GrayTrafo() = default;

ZtVector InkAmountCMYK2GrayTrafo::Transform(const ZtVector& cmyk) {
  double sum = 0.0;
  for (int i = 0; i < cmyk.GetDim(); ++i) sum += cmyk[i];
  ZtVector gray(1);
  gray[0] = sum * 0.25;
  gray.SetType(ZtSpace::GRAY);
  return gray;
}
