#include "ZtColor/ZtColorLinearization.h"

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"

namespace {

// The most channels of a normalised type.
constexpr int kMaxNormChannels = 15;

}  // namespace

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
  if (scaled && MapsInOnePass(colour)) return MapInOnePass(colour, backward);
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

// A colour with as many values as its type has channels, at least one value
// per curve and no more than a normalised type holds, of a type that is not
// itself normalised: the normalising, the curves and the spreading over the
// type's ranges then run channel by channel.
bool ZtColorLinearization::MapsInOnePass(const ZtVector& colour) const {
  const unsigned long type = colour.GetType();
  const int dim = colour.GetDim();
  return dim >= 1 && dim <= kMaxNormChannels && dim == ZtColorType::GetDim(type) && GetDim() <= dim &&
         ZtColorType::GetColorSpaceClass(type) != ZtSpace::NormSpace;
}

// ZtColorTrafo::Any2Norm, the curves and ZtColorTrafo::Norm2Any in one loop,
// with the same arithmetic, and the type's ranges looked up once.
ZtVector ZtColorLinearization::MapInOnePass(const ZtVector& colour, bool backward) const {
  const unsigned long type = colour.GetType();
  const int dim = colour.GetDim();
  double min[kMaxNormChannels], max[kMaxNormChannels];
  ZtColorType::GetMinMaxValues(type, dim, min, max);
  const int curves = GetDim();
  ZtVector r(dim, type);
  for (int i = 0; i < dim; ++i) {
    double x = (colour[i] - min[i]) / (max[i] - min[i]);
    if (i < curves) x = backward ? GetCurve(i).DeLinearize(x) : GetCurve(i).Linearize(x);
    r.Value(i) = min[i] + x * (max[i] - min[i]);
  }
  return r;
}
