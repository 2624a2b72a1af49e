#include "ZtColor/ZtColorLinearization.h"

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"

ZtColorLinearization::ZtColorLinearization(unsigned long type) {
  ZtColorLinearization::SetType(type);
}

void ZtColorLinearization::SetType(unsigned long type) {
  mType = type;
  SetDim(ZtColorType::GetDim(type));
  mTypeOnePassChannels = OnePassChannels(type);
  ZtColorType::GetMinMaxValues(type, mTypeOnePassChannels, mTypeMin, mTypeMax);
}

ZtVector ZtColorLinearization::Map(const ZtVector& colour, bool backward) const {
  const unsigned long type = colour.GetType();
  const int dim = colour.GetDim();
  // At least one value per curve: a shorter colour fails in the curves.
  if (type == mType && mTypeOnePassChannels) {
    if (dim == mTypeOnePassChannels && GetDim() <= dim)
      return MapInOnePass(colour, backward, mTypeMin, mTypeMax);
  } else if (const int channels = OnePassChannels(type)) {
    if (dim == channels && GetDim() <= dim) {
      double min[kMaxNormChannels], max[kMaxNormChannels];
      ZtColorType::GetMinMaxValues(type, dim, min, max);
      return MapInOnePass(colour, backward, min, max);
    }
  }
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

// A known type that is not itself normalised, of no more channels than a
// normalised type holds: colours of as many values (and at least one per
// curve) normalise, pass the curves and spread over the type's ranges again
// channel by channel.
int ZtColorLinearization::OnePassChannels(unsigned long type) {
  if (!ZtColorType::IsColorSpace(type) || ZtColorType::GetColorSpaceClass(type) == ZtSpace::NormSpace)
    return 0;
  const int dim = ZtColorType::GetDim(type);
  return dim >= 1 && dim <= kMaxNormChannels ? dim : 0;
}

// ZtColorTrafo::Any2Norm, the curves and ZtColorTrafo::Norm2Any in one loop,
// with the same arithmetic.
ZtVector ZtColorLinearization::MapInOnePass(const ZtVector& colour, bool backward, const double* min,
                                            const double* max) const {
  const int dim = colour.GetDim();
  const int curves = GetDim();
  ZtVector r(dim, colour.GetType());
  for (int i = 0; i < dim; ++i) {
    double x = (colour[i] - min[i]) / (max[i] - min[i]);
    if (i < curves) x = backward ? GetCurve(i).DeLinearize(x) : GetCurve(i).Linearize(x);
    r.Value(i) = min[i] + x * (max[i] - min[i]);
  }
  return r;
}
