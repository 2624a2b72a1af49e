#include "ZtColor/ZtColorLinearization.h"

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"

ZtColorLinearization::ZtColorLinearization(unsigned long type) : mType(type) {
  SetDim(ZtColorType::GetDim(type));
}

void ZtColorLinearization::SetType(unsigned long type) {
  mType = type;
  SetDim(ZtColorType::GetDim(type));
}

ZtVector ZtColorLinearization::Map(const ZtVector& colour, bool backward) const {
  const unsigned long type = colour.GetType();
  const bool scaled = ZtColorType::IsColorSpace(type);
  const ZtVector in = scaled ? ZtColorTrafo::Any2Norm(colour) : colour;
  const ZtVector out =
      backward ? ZtVectorLinearization::DeLinearize(in) : ZtVectorLinearization::Linearize(in);
  return scaled ? ZtColorTrafo::Norm2Any(out, type) : out;
}

ZtVector ZtColorLinearization::Linearize(const ZtVector& colour) const {
  return Map(colour, false);
}

ZtVector ZtColorLinearization::DeLinearize(const ZtVector& colour) const {
  return Map(colour, true);
}
